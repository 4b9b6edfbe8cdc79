/*
 * Holds the scalar arithmetic of the pixel row kernels, the run-time choice between it and the
 * SSE4.1 paths, and the kernels that have one path only. A kernel with two paths goes through
 * VX_PICK, which reads the shared flag Vector at each call and forwards the arguments unchanged.
 * The scalar bodies also finish the pixels that the vector loops leave over, so a change to their
 * rounding or clamping has to be made in the SSE4.1 step as well. MakeColorRamp builds a curve
 * from 0 to 1 and hands it to RampToColors.
 */
#include "RowKernels.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "DspIpp.h"
#include "RowKernelsImpl.h"

namespace {

inline uint8_t Sat(int V) { return uint8_t(V < 0 ? 0 : V > 255 ? 255 : V); }
inline int ClampWeight(int w) { return w < 0 ? 0 : w > 256 ? 256 : w; }

// Set during static initialisation and false until then, so a kernel that runs earlier takes the
// scalar path.
bool Vector = CpuHasSse41();

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
bool CpuHasSse41() {
  // Called from a static initialiser, before the run time has looked at the processor.
  __builtin_cpu_init();
  // The vector paths also use the SSSE3 byte shuffle, which processors with SSE4.1 have too, so
  // one test covers both.
  return __builtin_cpu_supports("sse4.1");
}
#else
bool CpuHasSse41() { return false; }
#endif

// Passing false asks the processor again instead of just setting the flag, so the vector paths
// can't be switched on where they would not run.
void UseScalarRowKernels(bool Scalar) { Vector = !Scalar && CpuHasSse41(); }
bool VectorRowKernelsActive() { return Vector; }

// ---------------------------------------------------------------------------
// Scalar paths: the arithmetic that the vector paths reproduce exactly.

namespace RowScalar {

void BlendPremulRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride) {
  for (int y = 0; y < rows; ++y, S += SStride, D += DStride)
    for (int i = 0; i < n; ++i) {
      const uint8_t* s = S + i * 4;
      uint8_t* d = D + i * 4;
      const int inv = 255 - s[3];
      // The + 1 keeps D exact under a source alpha of 0: d = 100 gives (101 × 255) >> 8 = 100,
      // where 100 × 255 would give 99. The clamp matters only when a colour byte exceeds its
      // alpha.
      for (int c = 0; c < 4; ++c) d[c] = Sat(s[c] + (((d[c] + 1) * inv) >> 8));
    }
}

void BlendPremulRowsWeighted(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride,
                             int w) {
  for (int y = 0; y < rows; ++y, S += SStride, D += DStride)
    for (int i = 0; i < n; ++i) {
      const uint8_t* s = S + i * 4;
      uint8_t* d = D + i * 4;
      // inv comes from the weighted, truncated alpha, so colour and coverage fade together: alpha
      // 255 at w = 128 gives 127 and inv 128. w isn't clamped here; the caller keeps it in range.
      const int inv = 255 - ((s[3] * w) >> 8);
      for (int c = 0; c < 4; ++c) d[c] = Sat(((s[c] * w) >> 8) + (((d[c] + 1) * inv) >> 8));
    }
}

void InterpolateRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride, int w) {
  w = ClampWeight(w);
  // The shift rounds towards minus infinity: at w = 128, going from 1 towards 0 gives 0, but going
  // from 0 towards 1 stays 0. w = 256 gives exactly S.
  for (int y = 0; y < rows; ++y, S += SStride, D += DStride)
    for (int i = 0; i < n * 4; ++i) D[i] = Sat(D[i] + (((S[i] - D[i]) * w) >> 8));
}

void ScaleRow(const uint8_t* S, uint8_t* D, int n, int w) {
  w = ClampWeight(w);
  for (int i = 0; i < n * 4; ++i) D[i] = uint8_t((S[i] * w) >> 8);
}

void MulAddShiftRow(const uint8_t* S, uint8_t* D, int n, const uint16_t Add[4], const uint16_t Mul[4]) {
  // The cast drops what passes 16 bits before the shift, as the vector lanes do. Add counts in
  // 1/256 steps: S = 200, Mul 256 and Add 128 give 51328 >> 8 = 200.
  for (int i = 0; i < n * 4; ++i) D[i] = uint8_t(uint16_t(S[i] * Mul[i & 3] + Add[i & 3]) >> 8);
}

void FillRow(uint32_t* D, uint32_t Value, int n) {
  for (int i = 0; i < n; ++i) D[i] = Value;
}

void CopyRow24To32(const uint8_t* S, uint8_t* D, int n) {
  for (int i = 0; i < n; ++i, S += 3, D += 4) D[0] = S[0], D[1] = S[1], D[2] = S[2], D[3] = 255;
}

void CopyRow32To24(const uint8_t* S, uint8_t* D, int n) {
  for (int i = 0; i < n; ++i, S += 4, D += 3) D[0] = S[0], D[1] = S[1], D[2] = S[2];
}

void AddPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]) {
  for (int i = 0; i < n; ++i) {
    uint32_t s = S[i], p = P[i & 3], r = 0;
    // Each byte is summed by itself so that no carry reaches the next channel: 0xF0 + 0x20 stops
    // at 0xFF.
    for (int c = 0; c < 32; c += 8) r |= uint32_t(Sat(int((s >> c) & 0xFF) + int((p >> c) & 0xFF))) << c;
    D[i] = r;
  }
}

void SubPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]) {
  for (int i = 0; i < n; ++i) {
    uint32_t s = S[i], p = P[i & 3], r = 0;
    for (int c = 0; c < 32; c += 8) r |= uint32_t(Sat(int((s >> c) & 0xFF) - int((p >> c) & 0xFF))) << c;
    D[i] = r;
  }
}

void FillPatternRow(const uint32_t P[4], uint32_t* D, int n) {
  for (int i = 0; i < n; ++i) D[i] = P[i & 3];
}

void AddLevelRow(const uint32_t* S, uint32_t* D, int n, const int32_t* L) {
  for (int i = 0; i < n; ++i) {
    // A negative level becomes 0 and leaves the pixel as it was, so this kernel never darkens.
    const int g = Sat(L[i]);
    uint32_t s = S[i], r = 0;
    for (int c = 0; c < 32; c += 8) r |= uint32_t(Sat(int((s >> c) & 0xFF) + g)) << c;
    D[i] = r;
  }
}

void WeightRow(const uint8_t* S, uint8_t* D, int n, const float* W, const uint16_t Add[16]) {
  for (int i = 0; i < n; ++i) {
    float x = W[i] > 0 ? W[i] : 0.0f;  // NaN gives 0, as the vector path's max does
    x = x < 65535.0f ? x : 65535.0f;
    const uint32_t w = uint32_t(std::nearbyint(x));
    for (int c = 0; c < 4; ++c) {
      // A weight of 16384 with Add 0 returns the byte itself: (200 × 16384) >> 8 = 12800, and
      // 12800 >> 6 = 200.
      const uint16_t t = uint16_t(((S[i * 4 + c] * w) >> 8) + Add[(i & 3) * 4 + c]);
      D[i * 4 + c] = uint8_t(t >> 6 > 255 ? 255 : t >> 6);
    }
  }
}

}  // namespace RowScalar

// ---------------------------------------------------------------------------
// The public kernels

#define VX_PICK(name, ...) (Vector ? RowSse41::name(__VA_ARGS__) : RowScalar::name(__VA_ARGS__))

// The namespace that VX_PICK puts before the name keeps each of these wrappers from calling
// itself.
void BlendPremulRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride) {
  VX_PICK(BlendPremulRows, S, D, n, rows, SStride, DStride);
}
void BlendPremulRowsWeighted(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride,
                             int w) {
  VX_PICK(BlendPremulRowsWeighted, S, D, n, rows, SStride, DStride, w);
}
void InterpolateRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride, int w) {
  VX_PICK(InterpolateRows, S, D, n, rows, SStride, DStride, w);
}
void ScaleRow(const uint8_t* S, uint8_t* D, int n, int w) { VX_PICK(ScaleRow, S, D, n, w); }
void MulAddShiftRow(const uint8_t* S, uint8_t* D, int n, const uint16_t Add[4], const uint16_t Mul[4]) {
  VX_PICK(MulAddShiftRow, S, D, n, Add, Mul);
}
void FillRow(uint32_t* D, uint32_t Value, int n) { VX_PICK(FillRow, D, Value, n); }
void CopyRow24To32(const uint8_t* S, uint8_t* D, int n) { VX_PICK(CopyRow24To32, S, D, n); }
void CopyRow32To24(const uint8_t* S, uint8_t* D, int n) { VX_PICK(CopyRow32To24, S, D, n); }
void AddPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]) {
  VX_PICK(AddPatternRow, S, D, n, P);
}
void SubPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]) {
  VX_PICK(SubPatternRow, S, D, n, P);
}
void FillPatternRow(const uint32_t P[4], uint32_t* D, int n) { VX_PICK(FillPatternRow, P, D, n); }
void AddLevelRow(const uint32_t* S, uint32_t* D, int n, const int32_t* L) { VX_PICK(AddLevelRow, S, D, n, L); }
void WeightRow(const uint8_t* S, uint8_t* D, int n, const float* W, const uint16_t Add[16]) {
  VX_PICK(WeightRow, S, D, n, W, Add);
}
#undef VX_PICK

void FillColumn(uint32_t* D, uint32_t Value, int n, intptr_t Stride) {
  auto* P = reinterpret_cast<uint8_t*>(D);
  for (int i = 0; i < n; ++i, P += Stride) std::memcpy(P, &Value, 4);
}

void ScaleAddRow24(const uint8_t* S, uint8_t* D, int n, const uint16_t Add[4], const uint16_t Mul[4]) {
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      // Add comes after the shift, so it counts in whole colour steps, unlike in MulAddShiftRow: S
      // = 200, Mul 256 and Add 100 give 300, clamped to 255. The product is cut to 16 bits first,
      // so it can wrap once Mul exceeds 257.
      const int v = (uint16_t(S[i * 3 + c] * Mul[c]) >> 8) + Add[c];
      D[i * 3 + c] = uint8_t(v > 255 ? 255 : v);
    }
}

void RampToColors(const float* T, int16_t* D, int n, const float Start[4], const float Delta[4]) {
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 4; ++c) {
      float v = T[i] * Delta[c] + Start[c];
      v = v > -32768.0f ? v : -32768.0f;  // NaN goes to the low end
      v = v < 32767.0f ? v : 32767.0f;
      // The clamps must come first, since converting a float outside the int16 range is undefined.
      D[i * 4 + c] = int16_t(std::nearbyint(v));
    }
}

void ShapeRamp(float* T, int n, float k) {
  // T = 0 and T = 1 stay where they are, so the ramp keeps its end colours. With k = 1 the result
  // is the cube: 0.5 becomes 0.125.
  for (int i = 0; i < n; ++i) T[i] = T[i] + (T[i] * T[i] * T[i] - T[i]) * k;
}

void MakeColorRamp(int16_t* D, int n, const float Start[4], const float Delta[4], float Curve, uint32_t Flags) {
  if (n <= 0) return;
  // The zeros are all that n = 1 needs: the division by n − 1 is skipped and RampToColors gives
  // Start.
  std::vector<float> T(n, 0.0f);
  if (n > 1) {
    const float Step = n == 256 ? 1.0f / 255.0f : 1.0f / float(n - 1);
    if (Curve == 0) {
      ippsVectorSlope_32f(T.data(), n, 0, Step);
    } else if (Flags & 2) {
      // T[i] is 1 − f^i, later divided by its last entry so that the ramp ends at 1. With n = 3
      // and Curve = −0.5, f is about 0.368, giving 0, 0.632, 0.865 and then 0, 0.731, 1.
      const float f = std::exp(Curve * 4 * Step);
      float p = 1;
      for (int i = 0; i < n; ++i, p *= f) T[i] = 1 - p;
      // A Curve so small that the last entry rounds to 0, or so large that it overflows, can't be
      // normalised and falls back to the straight line.
      if (T[n - 1] != 0 && std::isfinite(T[n - 1]))
        ippsMulC_32f_I(1 / T[n - 1], T.data(), n);
      else
        ippsVectorSlope_32f(T.data(), n, 0, Step);
    } else if (Curve > 0) {
      ippsVectorSlope_32f(T.data(), n, 0, Step);
      ShapeRamp(T.data(), n, Curve);
    } else {
      // Mirrors the positive case by shaping a falling ramp and subtracting it from 1: with Curve
      // = −1 the midpoint 0.5 becomes 0.125, then 0.875.
      ippsVectorSlope_32f(T.data(), n, 1, -Step);
      ShapeRamp(T.data(), n, -Curve);
      ippsSubCRev_32f_I(1, T.data(), n);
    }
    // Runs after any of the curves, the straight one included. It keeps 0 and 1, flattens the
    // slope at both ends and lifts 0.5 to 0.5625.
    if (Flags & 1)
      for (float& t : T) t = t * t * (t - 2) * (t - 2);
  }
  RampToColors(T.data(), D, n, Start, Delta);
}
