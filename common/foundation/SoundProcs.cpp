#include "SoundProcs.h"

#include <cmath>

void TriangleWave(const float* Source, float* Destination, int Count, float Frequency, float Amplitude) {
  for (int i = 0; i < Count; ++i) {
    float t = Source[i] * Frequency;
    // The fraction below t, also for negative t: the wave keeps its period and its
    // amplitude on both sides of 0.
    Destination[i] = std::fabs(2 * (t - std::floor(t)) - 1) * Amplitude;
  }
}

void BellCurveArray(const float* Source, float* Destination, int Count) {
  for (int i = 0; i < Count; ++i) {
    float x = Source[i], y = x - 2;
    Destination[i] = x * x * y * y;
  }
}

void ExpApproachCurve(float* Destination, int Count, float A, float R) {
  float g = A;
  for (int i = 0; i < Count; ++i) {
    Destination[i] = 1.0f - g;
    g *= R;
  }
}
