// Musical time for plugins: bar start, time signature and the next MIDI clock.
#include "HostTiming.h"

#include <gtest/gtest.h>

TEST(HostTiming, BarStartInDoublePrecision) {
  const struct {
    double Quarters;
    int32_t StepsPerBar;
    bool Valid;
    double Bar;
  } Cases[] = {
      {0.0, 16, true, 0.0},
      {33.5, 16, true, 32.0},
      // Just before a bar line: single precision would round the quotient up to 2.
      {31.999999, 16, true, 16.0},
      {-3.0, 16, true, -0.0},
      {10.0, 0, false, -1.0},
      {10.0, -4, false, -1.0},
  };
  for (const auto& C : Cases) {
    double Bar = -1.0;
    EXPECT_EQ(BarStartPosition(C.Quarters, C.StepsPerBar, Bar), C.Valid) << C.Quarters;
    EXPECT_DOUBLE_EQ(Bar, C.Bar) << C.Quarters;
  }
}

TEST(HostTiming, TimeSignatureAndClock) {
  int32_t Num = -1, Den = -1;
  EXPECT_TRUE(TimeSignatureOf(16, 4, Num, Den));
  EXPECT_EQ(Num, 4);
  EXPECT_EQ(Den, 4);
  EXPECT_TRUE(TimeSignatureOf(14, 4, Num, Den));  // rounded up
  EXPECT_EQ(Num, 4);
  EXPECT_FALSE(TimeSignatureOf(16, 0, Num, Den));

  // 44100 Hz at 120 bpm: a clock every 919 samples (918.75 rounded).
  EXPECT_EQ(SamplesToNextClock(44100, 120, 0), 0);
  EXPECT_EQ(SamplesToNextClock(44100, 120, 100), 819);
  EXPECT_EQ(SamplesToNextClock(44100, 120, 919), 919);
  EXPECT_EQ(SamplesToNextClock(44100, 0, 100), 0);
  EXPECT_EQ(SamplesToNextClock(44100, -5, 100), 0);
}
