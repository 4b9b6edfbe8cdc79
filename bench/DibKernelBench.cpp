// The drawing kernels against memory baselines measured in this run:
//   tools/wine-run build/win64 build/win64/bench/dib_kernel_bench.exe
// Baselines: memset (write only), memcpy (one read, one write) and a triad loop
// (two reads, one write) over the destination's bytes. Rectangle fills, the
// dithered gradient, BlendDIB and AlphaBlendDIB run with the vector row kernels
// and with the scalar ones forced, at 256 × 256 (cycles per pixel, vector/scalar
// speed-up) and 4096 × 4096 (GB/s of destination bytes, ratio to the baseline).
// Goals at 64 MiB: opaque fills ≥ 0.8 × memset, partial fills ≥ 0.7 × memcpy,
// blends and composition ≥ 0.7 × triad. The shape kernels and the Lanczos resize
// are given in megapixels per second of their box, beside nearest neighbour.
#include <emmintrin.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "BenchTiming.h"
#include "DIBCompose.h"
#include "DIBFills.h"
#include "DIBShapes.h"
#include "DIBmp.h"
#include "RowKernels.h"

namespace {

void Fill(TDIB& B, uint32_t Seed) {
  auto* P = reinterpret_cast<uint32_t*>(B.GetImage()->Bits);
  const int64_t N = B.GetImage()->ImageSize / 4;
  for (int64_t i = 0; i < N; ++i) {
    // Premultiplied pixels of varied alpha: the blends take their general paths.
    const uint32_t A = uint32_t(i * 7 + Seed) & 0xFF, C = uint32_t(i * 13 + Seed) % (A + 1);
    P[i] = A << 24 | C << 16 | C << 8 | C;
  }
}

// The triad baseline, d = a + b over 32-bit lanes, 16 bytes a step: a loop that
// any compiler must not make slower than it is.
__attribute__((target("sse2"))) void Triad(const uint32_t* A, const uint32_t* B, uint32_t* D, size_t N) {
  size_t i = 0;
  for (; i + 4 <= N; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i), _mm_add_epi32(a, b));
  }
  for (; i < N; ++i) D[i] = A[i] + B[i];
}

}  // namespace

int main() {
  std::printf("%-24s %5s %7s %9s %9s %7s %6s %8s\n", "case", "side", "path", "cyc/px", "GB/s", "ref", "ratio",
              "goal");
  for (int Side : {256, 4096}) {
    const int Runs = Side == 256 ? 101 : 7;
    const double Pixels = double(Side) * Side, Bytes = Pixels * 4;
    TDIB Src(Side, Side, 32, true), Dst(Side, Side, 32, true);
    Fill(Src, 1);
    Fill(Dst, 2);
    std::vector<uint32_t> A(size_t(Pixels), 1), B(size_t(Pixels), 2), D(size_t(Pixels), 3);
    const double MemsetMs = TimeRuns(Runs, [&] { std::memset(D.data(), 0x5A, size_t(Bytes)); }).Ms;
    const double MemcpyMs = TimeRuns(Runs, [&] { std::memcpy(D.data(), A.data(), size_t(Bytes)); }).Ms;
    const double TriadMs = TimeRuns(Runs, [&] { Triad(A.data(), B.data(), D.data(), size_t(Pixels)); }).Ms;
    const double GBs = Bytes / 1e6;  // bytes per millisecond → GB/s
    std::printf("%-24s %5d %7s %9s %9.2f\n", "memset", Side, "", "", GBs / MemsetMs);
    std::printf("%-24s %5d %7s %9s %9.2f\n", "memcpy", Side, "", "", GBs / MemcpyMs);
    std::printf("%-24s %5d %7s %9s %9.2f\n", "triad", Side, "", "", GBs / TriadMs);
    struct TCase {
      const char* Name;
      const char* Ref;
      double RefMs, Goal;
      std::function<void()> Body;
    };
    const TRect All{0, 0, Side, Side};
    const TCase Cases[] = {
        {"FillSurfaceRect opaque", "memset", MemsetMs, 0.8, [&] { FillSurfaceRect(Dst, All, 0xFF336699, 256); }},
        {"FillSurfaceRect 128", "memcpy", MemcpyMs, 0.7, [&] { FillSurfaceRect(Dst, All, 0xFF336699, 128); }},
        {"FillDitheredGradient", "memset", MemsetMs, 0.8,
         [&] { FillDitheredGradient(Dst, All, 0xFF102030, 0xFFA0B0C0, 256, 0); }},
        {"BlendDIB 256", "triad", TriadMs, 0.7, [&] { BlendDIB(Src, Dst, 0, 0, All, 256); }},
        {"BlendDIB 128", "triad", TriadMs, 0.7, [&] { BlendDIB(Src, Dst, 0, 0, All, 128); }},
        {"BlendDIB -128", "triad", TriadMs, 0.7, [&] { BlendDIB(Src, Dst, 0, 0, All, -128); }},
        {"AlphaBlendDIB 128", "triad", TriadMs, 0.7, [&] { AlphaBlendDIB(&Src, &Dst, 0, 0, All, 128); }},
    };
    for (const TCase& C : Cases) {
      double VectorMs = 0;
      for (bool Scalar : {false, true}) {
        UseScalarRowKernels(Scalar);
        const TTiming T = TimeRuns(Runs, C.Body);
        if (!Scalar) VectorMs = T.Ms;
        const double Ratio = C.RefMs / T.Ms;
        if (Side == 256)
          std::printf("%-24s %5d %7s %9.2f %9.2f %7s %6.2f %8s\n", C.Name, Side, Scalar ? "scalar" : "vector",
                      T.Cycles / Pixels, GBs / T.Ms, C.Ref, Ratio, Scalar ? "" : "");
        else
          std::printf("%-24s %5d %7s %9.2f %9.2f %7s %6.2f %8.2f\n", C.Name, Side, Scalar ? "scalar" : "vector",
                      T.Cycles / Pixels, GBs / T.Ms, C.Ref, Ratio, C.Goal);
        if (Scalar) std::printf("%-24s %5d %7s speed-up vector/scalar %.2f\n", "", Side, "", T.Ms / VectorMs);
      }
      UseScalarRowKernels(false);
    }
  }

  // Shapes and resampling, megapixels of their box (or destination) per second.
  std::printf("\n%-32s %12s\n", "shape kernel (256 x 256 surface)", "Mpx/s");
  TDIB Surface(256, 256, 32, true), Small(128, 128, 32, true), Large(256, 256, 32, true);
  Fill(Surface, 3);
  Fill(Small, 4);
  struct TShape {
    const char* Name;
    double BoxPixels;
    std::function<void()> Body;
  };
  const TShape Shapes[] = {
      {"FillRingAA disc r 100 (spans)", 201.0 * 201, [&] { FillRingAA(Surface, 128.3f, 127.6f, 0, 100, 0xFFFFFFFF, 1); }},
      {"FillRingAA ring 12..16 (pixels)", 33.0 * 33, [&] { FillRingAA(Surface, 60.3f, 60.6f, 12, 16, 0xFFFFFFFF, 1); }},
      {"DrawLineAA 200 long, w 3", 209.0 * 209,
       [&] { DrawLineAA(Surface, 20.2f, 24.7f, 220.5f, 230.1f, 3, 0xFFFFFFFF, 0, 1); }},
      {"FillConicRingAA disc r 100", 201.0 * 201,
       [&] { FillConicRingAA(Surface, 128.3f, 127.6f, 0, 100, 0xFFFFFFFF, 0.5f, 2, crBell, 0.3f, 1, 0.2f, 0.1f); }},
      {"Resize 128 -> 256 Lanczos", 256.0 * 256,
       [&] { ResizeDIBRect(Small, Large, {0, 0, 128, 128}, {0, 0, 256, 256}, 2, 2, 0, 0, 16); }},
      {"Resize 128 -> 256 nearest", 256.0 * 256,
       [&] { ResizeDIBRect(Small, Large, {0, 0, 128, 128}, {0, 0, 256, 256}, 2, 2, 0, 0, 1); }},
  };
  for (const TShape& S : Shapes) {
    const TTiming T = TimeRuns(21, S.Body);
    std::printf("%-32s %12.1f\n", S.Name, S.BoxPixels / (T.Ms * 1e3));
  }
  std::printf("ratio = reference time / case time at the same destination bytes (1.00: as fast as the reference)\n");
  return 0;
}
