/*
 * Turns display timing into whole milliseconds: a frame period whose sign tells its source, and a
 * delay that holds a timer to the vertical blank.
 */
#include "QuickTimerMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Round(x - 0.49999999999999994): a floor for positive values, as the periods want.
int32_t RoundDown(double X) { return static_cast<int32_t>(std::nearbyint(X - 0.49999999999999994)); }

}  // namespace

int32_t FramePeriodFromTiming(const TFrameTiming& Timing, int32_t N) {
  const int32_t K = N + 1;
  if (Timing.Composition && Timing.RefreshNumerator != 0) {
    int32_t P = RoundDown(K * 1000.0 * Timing.RefreshDenominator / Timing.RefreshNumerator);
    // At 144 Hz with N = 0, P is 6 and doubles to 12; at 30 Hz, 33 exceeds 20 and the display
    // settings are tried.
    if (P > 0) {
      while (P < 8 * K) P *= 2;
      if (P <= 20 * K) return P;
    }
  }
  if (Timing.DisplaySettings && Timing.DisplayFrequency >= 50) {
    uint32_t F = Timing.DisplayFrequency;
    while (F >= 120) F >>= 1;
    return -RoundDown(1000.0 / F * K);
  }
  return -RoundDown(K * 16.666666666666668);
}

uint32_t VideoRephaseDelay(int64_t VBlank, int64_t Now, int64_t RefreshPeriod, int64_t Phase,
                           int64_t Frequency, uint32_t Interval) {
  if (RefreshPeriod <= 0 || Frequency <= 0) return Interval;
  int64_t D = VBlank - Now;
  // Adds whole refresh periods until D is near Phase: period 16, Phase 20 and D = -5 add 32 and
  // give 27.
  D += RefreshPeriod * ((Phase + RefreshPeriod / 2 - D) / RefreshPeriod);
  const int64_t Ms = D * 1000 / Frequency;
  const int64_t Cap = static_cast<int64_t>((Interval * 3u) >> 1);
  return static_cast<uint32_t>(std::min(Cap, std::max<int64_t>(Ms + 2, 1)));
}
