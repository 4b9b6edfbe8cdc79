#include "WaveTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mt19937.h"

float SineTable[WaveTableSize];
float TriangleTable[WaveTableSize];
float SquareTable[WaveTableSize];
float SawTable[WaveTableSize];
float CurveTable[WaveTableSize];
float NoiseTable[WaveTableSize];

namespace {
constexpr int Half = WaveTableSize / 2, Quarter = WaveTableSize / 4;
constexpr int CurveRise = 7600, CurveHigh = 13653;
}  // namespace

void WaveTablesStart() {
  for (int i = 0; i < WaveTableSize; ++i) {
    SineTable[i] = float(std::sin(2 * std::numbers::pi * i / WaveTableSize));
    TriangleTable[(i + 3 * Quarter) % WaveTableSize] =
        i < Half ? float(4.0 * i / WaveTableSize - 1) : float(1 - 4.0 * (i - Half) / WaveTableSize);
    SquareTable[i] = i < Half ? 1.0f : -1.0f;
    SawTable[i] = float(2.0 * i / WaveTableSize - 1);
  }

  // The charge 32768 - 2k reaches 32768 once k is small enough to vanish in the
  // subtraction, which as a 16-bit value would drop the curve to -1; it is taken in
  // double and held at 32767 instead.
  float k = 32768.0f;
  for (int i = 0; i < WaveTableSize; ++i) {
    if (i < CurveRise) {
      const double Level = std::min(std::trunc(32768.0 - 2.0 * double(k)), 32767.0);
      CurveTable[i] = float(Level / 32768);
      k = float(double(k) * 0.997);
    } else
      CurveTable[i] = i < CurveHigh ? 1.0f : -1.0f;
  }

  Tmt19937 Noise(NoiseTableSeed);
  for (float& Sample : NoiseTable) Sample = float(Noise.Next() * 2.3283064370807974e-10 * 2 - 1);
}
