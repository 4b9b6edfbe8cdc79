// Copies between bitmaps of the drawing code against memcpy of the same bytes,
// measured in this run: DrawDIBToSurface 32→32, 24→24, 24→32, 32→24 and
// CopyWithBorder (32 bits, 8-pixel replicated border), each with the vector row
// kernels and with the scalar ones forced, at 256 × 256 and 4096 × 4096.
//   tools/wine-run build/win64 build/win64/bench/dib_blit_bench.exe
// Goals at 4096 × 4096 (64 MiB of 32-bit pixels): same-format copies ≥ 0.8 × memcpy,
// format-changing ones ≥ 0.7.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "BenchTiming.h"
#include "DIBmp.h"
#include "RowKernels.h"

namespace {

void Fill(TDIB& B) {
  uint8_t* P = B.GetImage()->Bits;
  for (int64_t i = 0; i < B.GetImage()->ImageSize; ++i) P[i] = uint8_t(i * 7 + (i >> 9));
}

}  // namespace

int main() {
  std::printf("%-26s %6s %10s %10s %8s %8s\n", "case", "size", "ms", "memcpy ms", "ratio", "goal");
  for (int Side : {256, 4096}) {
    const int Runs = Side == 256 ? 201 : 9;
    TDIB S32(Side, Side, 32, true), S24(Side, Side, 24, true), D32(Side, Side, 32, true), D24(Side, Side, 24, true);
    TDIB B32(Side + 16, Side + 16, 32, true);
    for (TDIB* B : {&S32, &S24, &D32, &D24, &B32}) Fill(*B);
    const TRect All{0, 0, Side, Side};
    struct TCase {
      const char* Name;
      TDIB *Src, *Dst;
      bool Border;
      double Goal;
    };
    const TCase Cases[] = {
        {"32 -> 32", &S32, &D32, false, 0.8}, {"24 -> 24", &S24, &D24, false, 0.8},
        {"24 -> 32", &S24, &D32, false, 0.7}, {"32 -> 24", &S32, &D24, false, 0.7},
        {"CopyWithBorder 32", &S32, &B32, true, 0.8},
    };
    for (const TCase& C : Cases) {
      const size_t Bytes = size_t(C.Dst->GetImage()->ImageSize);
      std::vector<uint8_t> From(Bytes, 1), To(Bytes, 2);
      const double Base = TimeRuns(Runs, [&] { std::memcpy(To.data(), From.data(), Bytes); }).Ms;
      for (bool Scalar : {false, true}) {
        UseScalarRowKernels(Scalar);
        const double Ms = TimeRuns(Runs, [&] {
          if (C.Border)
            CopyWithBorder(*C.Src, *C.Dst, 0, 0, All, {8, 8, 8, 8}, true);
          else
            DrawDIBToSurface(*C.Src, *C.Dst, 0, 0, All);
        }).Ms;
        char Name[64];
        std::snprintf(Name, sizeof(Name), "%s %s", C.Name, Scalar ? "scalar" : "vector");
        std::printf("%-26s %6d %10.3f %10.3f %8.2f %8.2f\n", Name, Side, Ms, Base, Base / Ms, C.Goal);
      }
      UseScalarRowKernels(false);
    }
  }
  std::printf("ratio = memcpy time / case time (1.00: as fast as memcpy of the destination's bytes)\n");
  return 0;
}
