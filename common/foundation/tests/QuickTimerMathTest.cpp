/*
 * Checks the timer arithmetic on invented timing values, so no clock, window or message loop is
 * involved. The frame period is tried over its sources, from the compositor's rate through the
 * display setting to a fixed estimate. The video delay and the resolution clamp follow with worked
 * numbers.
 */
#include <gtest/gtest.h>

#include "QuickTimerMath.h"

namespace {

TFrameTiming Composed(uint32_t Num, uint32_t Den, uint32_t DisplayHz = 0) {
  TFrameTiming t;
  t.Composition = true;
  t.RefreshNumerator = Num;
  t.RefreshDenominator = Den;
  t.DisplaySettings = DisplayHz != 0;
  t.DisplayFrequency = DisplayHz;
  return t;
}

TFrameTiming Display(uint32_t Hz) {
  TFrameTiming t;
  t.DisplaySettings = true;
  t.DisplayFrequency = Hz;
  return t;
}

}  // namespace

TEST(FramePeriod, TableOfSources) {
  // N counts the frames beyond the first, and flooring comes after multiplying: two frames at 60
  // Hz give 33, not 2 × 16 = 32. Want is positive when the composition rate supplied it and
  // negative when the display setting or the 60 Hz estimate did.
  struct Case { const char* What; TFrameTiming Timing; int32_t N; int32_t Want; };
  const Case cases[] = {
      {"60 Hz composed: 16.67 floored", Composed(60, 1), 0, 16},
      {"59.94 Hz composed", Composed(60000, 1001), 0, 16},
      {"144 Hz composed: 6 doubled to 12", Composed(144, 1), 0, 12},
      {"two frames at 60 Hz", Composed(60, 1), 1, 33},
      {"30 Hz composed is above 20 ms: the display's 30 Hz is below 50", Composed(30, 1), 0, -16},
      {"30 Hz composed, display at 75 Hz", Composed(30, 1, 75), 0, -13},
      {"numerator 0 falls through to the display", Composed(0, 1, 60), 0, -16},
      {"144 Hz display halved to 72", Display(144), 0, -13},
      {"240 Hz display halved twice to 60", Display(240), 0, -16},
      {"display below 50 Hz: the 60 Hz estimate", Display(40), 0, -16},
      {"nothing known", TFrameTiming{}, 0, -16},
      {"nothing known, three frames", TFrameTiming{}, 2, -50},
  };
  for (const Case& c : cases) EXPECT_EQ(FramePeriodFromTiming(c.Timing, c.N), c.Want) << c.What;
}

TEST(VideoRephase, LandsTwoMillisecondsAfterTheBlankNearestOneInterval) {
  const int64_t Freq = 1000000;  // µs ticks
  const int64_t P = 16667;       // 60 Hz
  // The 16 ms interval in ticks, 16000. With the last blank 5000 ticks ago the next ones lie 11667
  // and 28334 ahead; the first is nearer to 16000, and 2 ms more make 13667 ticks, floored to 13
  // ms.
  const int64_t Phase = Freq * 16 / 1000;
  // The last blank was 5 ms ago: the next lies 11.67 ms ahead, within half a period of 16 ms.
  EXPECT_EQ(VideoRephaseDelay(-5000, 0, P, Phase, Freq, 16), 13u);
  // A blank far in the past counts forward by whole periods.
  EXPECT_EQ(VideoRephaseDelay(-5000 - 100 * P, 0, P, Phase, Freq, 16), 13u);
  // Capped at 1.5 intervals, at least 1.
  EXPECT_EQ(VideoRephaseDelay(30000, 0, 100000, 0, Freq, 10), 15u);
  EXPECT_GE(VideoRephaseDelay(-16000, 0, P, 0, Freq, 16), 1u);
  // No timing: the interval itself.
  EXPECT_EQ(VideoRephaseDelay(0, 0, 0, Phase, Freq, 16), 16u);
}

TEST(TimerResolution, ClampsToTheCaps) {
  EXPECT_EQ(ClampTimerPeriod(0, 1, 1000000), 1u);
  EXPECT_EQ(ClampTimerPeriod(4, 1, 1000000), 4u);
  EXPECT_EQ(ClampTimerPeriod(5, 1, 3), 3u);
}
