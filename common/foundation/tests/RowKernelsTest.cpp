/*
 * Holds the SSE4.1 row kernels to the scalar ones, and blends and colour ramps to worked numbers.
 * The comparison calls both namespaces directly on equal buffers of repeatable noise, whatever
 * path is switched on. The blend test calls the unqualified functions instead, where
 * UseScalarRowKernels picks the path; that setting outlasts the call, so the test turns it off
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "RowKernels.h"
#include "RowKernelsImpl.h"

namespace {

// Bytes with the edge values (0, 1, 254, 255) often, so saturation and rounding show.
std::vector<uint8_t> Noise(size_t N, unsigned Seed) {
  // A fixed seed gives the same bytes in each run, so a failure can be repeated from the n and
  // shift it reports.
  std::mt19937 G(Seed);
  std::vector<uint8_t> V(N);
  const uint8_t Edges[] = {0, 1, 127, 128, 254, 255};
  for (auto& b : V) b = (G() & 3) == 0 ? Edges[G() % 6] : uint8_t(G());
  return V;
}

// Runs a kernel through both paths on copies of the same buffers, at byte offset
// Shift of each buffer and n pixels, and compares the destinations byte for byte.
// Kernels on whole pixels (uint32_t) are tried at every pixel alignment, the
// others at byte offsets as well.
template <class TKernel>
void Compare(const char* Name, TKernel Kernel, int Step = 1) {
  // 0 to 33 pixels cover the empty row, rows shorter than a vector, and whole vectors with a
  // remainder.
  for (int n = 0; n <= 33; ++n)
    for (int Shift = 0; Shift < 16; Shift += Step) {
      // Room for two rows of n pixels at 4 bytes, plus 64. With Shift at most 15, at least 49
      // bytes follow the rows; whole buffers are compared, so a write past the end by one path
      // alone shows up.
      const size_t Bytes = size_t(n) * 4 * 2 + 64;
      const auto Src = Noise(Bytes, unsigned(n * 31 + Shift));
      const auto Dst0 = Noise(Bytes, unsigned(n * 17 + Shift + 5));
      auto A = Dst0, B = Dst0;
      Kernel(false, Src.data() + Shift, A.data() + Shift, n);
      Kernel(true, Src.data() + Shift, B.data() + Shift, n);
      ASSERT_EQ(A, B) << Name << " n=" << n << " shift=" << Shift;
    }
}

}  // namespace

TEST(RowKernels, VectorPathsEqualScalarByteForByte) {
  // The vector kernels would stop at an illegal instruction on a processor without SSE4.1.
  if (!CpuHasSse41()) GTEST_SKIP() << "no SSE4.1";
  const uint16_t Add[4] = {200 * 100, 3, 65000, 0}, Mul[4] = {56, 256, 1, 255};
  uint16_t Add16[16];
  for (int i = 0; i < 16; ++i) Add16[i] = uint16_t(i * 4099);
  const uint32_t P[4] = {0x01020304, 0xFFFFFFFF, 0x80808080, 0x00FF00FF};
  for (int w : {0, 1, 77, 128, 255}) {
    Compare("BlendPremulRowsWeighted", [w](bool V, const uint8_t* S, uint8_t* D, int n) {
      (V ? RowSse41::BlendPremulRowsWeighted : RowScalar::BlendPremulRowsWeighted)(S, D, n, 2, n * 4, n * 4, w);
    });
  }
  // The weights go past 255 here, so the two paths must also agree on 256 and above.
  for (int w : {0, 1, 128, 255, 256, 300}) {
    Compare("InterpolateRows", [w](bool V, const uint8_t* S, uint8_t* D, int n) {
      (V ? RowSse41::InterpolateRows : RowScalar::InterpolateRows)(S, D, n, 2, n * 4, n * 4, w);
    });
    Compare("ScaleRow", [w](bool V, const uint8_t* S, uint8_t* D, int n) {
      (V ? RowSse41::ScaleRow : RowScalar::ScaleRow)(S, D, n, w);
    });
  }
  Compare("BlendPremulRows", [](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::BlendPremulRows : RowScalar::BlendPremulRows)(S, D, n, 2, n * 4, n * 4);
  });
  Compare("CopyRow24To32", [](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::CopyRow24To32 : RowScalar::CopyRow24To32)(S, D, n);
  });
  Compare("CopyRow32To24", [](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::CopyRow32To24 : RowScalar::CopyRow32To24)(S, D, n);
  });
  Compare("MulAddShiftRow", [&](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::MulAddShiftRow : RowScalar::MulAddShiftRow)(S, D, n, Add, Mul);
  });
  auto U32 = [](const uint8_t* P) { return reinterpret_cast<const uint32_t*>(P); };
  auto W32 = [](uint8_t* P) { return reinterpret_cast<uint32_t*>(P); };
  Compare("AddPatternRow", [&](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::AddPatternRow : RowScalar::AddPatternRow)(U32(S), W32(D), n, P);
  }, 4);
  Compare("SubPatternRow", [&](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::SubPatternRow : RowScalar::SubPatternRow)(U32(S), W32(D), n, P);
  }, 4);
  Compare("FillPatternRow", [&](bool V, const uint8_t*, uint8_t* D, int n) {
    (V ? RowSse41::FillPatternRow : RowScalar::FillPatternRow)(P, W32(D), n);
  }, 4);
  Compare("FillRow", [&](bool V, const uint8_t*, uint8_t* D, int n) {
    (V ? RowSse41::FillRow : RowScalar::FillRow)(W32(D), 0xDEADBEEF, n);
  }, 4);
  std::vector<int32_t> Levels(40);
  // The levels fall below 0 as well as above 255: entry 0 is -200, entry 5 is 285. The two
  // extremes set next would overflow a plain 32-bit addition.
  for (size_t i = 0; i < Levels.size(); ++i) Levels[i] = int32_t(i * 97 % 700) - 200;
  Levels[3] = INT32_MIN, Levels[4] = INT32_MAX;
  Compare("AddLevelRow", [&](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::AddLevelRow : RowScalar::AddLevelRow)(U32(S), W32(D), n, Levels.data());
  }, 4);
  std::vector<float> Weights(40);
  for (size_t i = 0; i < Weights.size(); ++i) Weights[i] = float(i) * 1733.5f - 3000.0f;
  // Values that conversion to an integer treats specially: not a number, beyond 32 bits, and
  // halves. 2.5 tells rounding to even (2) from rounding up (3). At such low indexes they fall in
  // the remainder of a short row and in the whole vectors of a longer one.
  Weights[1] = NAN, Weights[2] = 1e12f, Weights[5] = 2.5f, Weights[6] = 3.5f, Weights[7] = 65535.4f;
  Compare("WeightRow", [&](bool V, const uint8_t* S, uint8_t* D, int n) {
    (V ? RowSse41::WeightRow : RowScalar::WeightRow)(S, D, n, Weights.data(), Add16);
  });
}

TEST(RowKernels, ScalarSwitchAndBlendEdges) {
  UseScalarRowKernels(true);
  EXPECT_FALSE(VectorRowKernelsActive());
  // A fully transparent source leaves D + 1 scaled by 255/256: 255 and 0 stay.
  uint8_t S[8] = {0}, D[8] = {255, 255, 255, 255, 0, 0, 0, 0};
  // With alpha 0 the factor is 255: (255 + 1) × 255 >> 8 = 255 and (0 + 1) × 255 >> 8 = 0.
  BlendPremulRows(S, D, 2, 1, 8, 8);
  EXPECT_EQ(D[0], 255);
  EXPECT_EQ(D[4], 0);
  UseScalarRowKernels(false);
  EXPECT_EQ(VectorRowKernelsActive(), CpuHasSse41());
  // An opaque source replaces; a half one over white.
  uint8_t S2[4] = {10, 20, 30, 255}, D2[4] = {200, 200, 200, 200};
  BlendPremulRows(S2, D2, 1, 1, 4, 4);
  EXPECT_EQ(D2[0], 10);
  EXPECT_EQ(D2[3], 255);
  uint8_t S3[4] = {64, 64, 64, 128}, D3[4] = {255, 255, 255, 255};
  BlendPremulRows(S3, D3, 1, 1, 4, 4);
  // Alpha 128 leaves a factor of 127, so the result is 64 + 127 = 191.
  EXPECT_EQ(D3[0], 64 + ((256 * 127) >> 8));
}

TEST(RowKernels, ColorRampEdges) {
  // Four interleaved channels at 128 per colour level, so 255 is 32640 and still fits int16_t.
  // Delta is end minus start: the second channel goes from 10 to 110, the third from 255 to 0.
  const float Start[4] = {0, 128 * 10, 128 * 255, 128 * 255};
  const float Delta[4] = {128 * 255, 128 * 100, -128 * 255, 0};
  std::vector<int16_t> D(256 * 4);
  MakeColorRamp(D.data(), 256, Start, Delta, 0, 0);
  EXPECT_EQ(D[0], 0);
  EXPECT_EQ(D[255 * 4], 128 * 255);
  EXPECT_EQ(D[255 * 4 + 1], 128 * 110);
  EXPECT_EQ(D[255 * 4 + 2], 0);
  // Curve 0 stays linear with the exponential flag (no 0 × ∞).
  std::vector<int16_t> E(256 * 4);
  MakeColorRamp(E.data(), 256, Start, Delta, 0, 2);
  EXPECT_EQ(E, D);
  // A ramp of n entries ends exactly on its end colour, whatever its shape.
  for (float Curve : {1.0f, -1.0f, 0.5f})
    for (uint32_t Flags : {0u, 1u, 2u}) {
      std::vector<int16_t> F(128 * 4);
      MakeColorRamp(F.data(), 128, Start, Delta, Curve, Flags);
      EXPECT_EQ(F[0], 0) << Curve << "/" << Flags;
      EXPECT_EQ(F[127 * 4], 128 * 255) << Curve << "/" << Flags;
    }
  // One entry: the start colour.
  int16_t One[4];
  // A single entry has no span to divide into steps, so n - 1 = 0 must not become a divisor.
  MakeColorRamp(One, 1, Start, Delta, 1, 2);
  EXPECT_EQ(One[1], 128 * 10);
  EXPECT_EQ(One[2], 128 * 255);
  float T[3] = {0, 0.5f, 1}, U[3] = {0, 0.5f, 1};
  ShapeRamp(T, 3, 0);
  EXPECT_EQ(T[1], 0.5f);
  ShapeRamp(U, 3, 1);
  // 0.125 is 0.5 cubed: curve 1 pulls the middle of the ramp down.
  EXPECT_EQ(U[1], 0.125f);
}
