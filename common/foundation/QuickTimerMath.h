// The arithmetic of the timers, apart from the system: the animation frame period
// from the compositor's or the display's timing, the video re-phase and the
// resolution clamp. No Windows API, so it is tested natively.
#pragma once
#include <cstdint>

// What the system told about the display; each source is used only when valid.
struct TFrameTiming {
  bool Composition = false;       // composition on and its timing query succeeded
  uint32_t RefreshNumerator = 0;  // the compositor's refresh rate as a fraction
  uint32_t RefreshDenominator = 0;
  bool DisplaySettings = false;   // the current display settings were read
  uint32_t DisplayFrequency = 0;  // Hz
};

// The period of N + 1 frames in ms: positive from the compositor's timing (video
// mode is possible), negative as an estimate from the display frequency or 60 Hz.
// A rate with numerator 0 tells nothing and falls through to the display settings.
int32_t FramePeriodFromTiming(const TFrameTiming& Timing, int32_t N);

// The video timer's next due time in ms: the vertical blank that lies within half
// a refresh period of one interval (Phase, in counter ticks) from now, plus 2 ms,
// at most 1.5 intervals. Without a refresh period (0) the plain interval.
uint32_t VideoRephaseDelay(int64_t VBlank, int64_t Now, int64_t RefreshPeriod, int64_t Phase,
                           int64_t Frequency, uint32_t Interval);

// The period that a request for V ms applies on a system with the given caps.
inline uint32_t ClampTimerPeriod(int32_t V, uint32_t PeriodMin, uint32_t PeriodMax) {
  uint32_t p = V < 0 ? 0u : static_cast<uint32_t>(V);
  if (p < PeriodMin) p = PeriodMin;
  if (p > PeriodMax) p = PeriodMax;
  return p;
}
