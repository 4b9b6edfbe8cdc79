// The wheels' value arithmetic: scales, the endless wrap, drag units and pauses,
// wheel steps and jumps, stepping, increment zones, smoothing and the highlight.
#include "WheelRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Both scales are factors that turn a distance in values into a share of the range, so a range
// without width has to give 0 and not a division by zero.
TEST(WheelScales, GuardedBelowARangeOfOne) {
  EXPECT_DOUBLE_EQ(RangeScaleOf(0, 65536), 1.0 / 65536);
  EXPECT_EQ(RangeScaleOf(5, 5), 0.0);
  EXPECT_EQ(RangeScaleOf(5, -3), 0.0);
  EXPECT_DOUBLE_EQ(RangeScaleOf(INT_MIN, INT_MAX), 1.0 / 4294967295.0) << "no 32-bit overflow";
  // An endless wheel divides by the number of values, 10 for 0..9, because the step from 9 back to
  // 0 takes room too. A plain wheel divides by the distance, 9, so that its last value lands on
  // 1.0.
  EXPECT_DOUBLE_EQ(PositionScaleOf(0, 9, true), 0.1);
  EXPECT_DOUBLE_EQ(PositionScaleOf(0, 9, false), 1.0 / 9);
  EXPECT_DOUBLE_EQ(PositionScaleOf(3, 3, true), 1.0) << "one value: an endless wheel still has a period";
  EXPECT_EQ(PositionScaleOf(3, 3, false), 0.0);
  EXPECT_EQ(ClampValue(70000, 0, 65536), 65536);
  EXPECT_EQ(ClampValue(-1, 0, 65536), 0);
}

// The C++ remainder keeps the sign of the dividend, so -1 % 10 is -1, while the wheel needs 9. For
// 26 in 5..14 the offset 21 leaves 1 in a period of 10, giving 5 + 1 = 6. The period of
// INT_MIN..INT_MAX is 2^32, which needs more than 32 bits.
TEST(WheelScales, EndlessWrapIsAFloorModulo) {
  const struct {
    int32_t V, Min, Max, Wrapped;
  } Cases[] = {
      {10, 0, 9, 0},          {-1, 0, 9, 9},        {-100000001, 0, 9, 9}, {26, 5, 14, 6},
      {INT_MIN, 0, 9, 2},     {INT_MAX, 0, 9, 7},   {INT_MAX, INT_MIN, INT_MAX, INT_MAX},
      {7, 5, 3, 7},  // no values between the bounds: no modulo by zero or less
      {7, 5, 4, 7},
  };
  for (const auto& C : Cases) EXPECT_EQ(WrapEndless(C.V, C.Min, C.Max), C.Wrapped) << C.V << " in " << C.Min << ".." << C.Max;
}

// The units keep running in D, so each delta counts from the previous call and not from the start:
// 1000 + 2 + 1 - 20 = 983.
TEST(WheelDrag, DefaultSpeedsAndSlowMotion) {
  TWheelUnits W{0, 65536, 32, 4, false, false, {}};
  TDragUnits D = BeginDragUnits(W, 1000);
  EXPECT_EQ(DragUnitsBy(W, D, 1, false), 1002) << "2 steps per pixel";
  EXPECT_EQ(DragUnitsBy(W, D, 2, true), 1003) << "half a step per pixel in slow motion";
  EXPECT_EQ(DragUnitsBy(W, D, -10, false), 983);
  EXPECT_DOUBLE_EQ(W.PauseWidth(), 2560);
}

TEST(WheelDrag, APauseHoldsForTwentyPixels) {
  const std::vector<int32_t> Pauses{50};
  TWheelUnits W{0, 100, 32, 4, false, false, {}};
  W.Pauses = Pauses;
  TDragUnits D = BeginDragUnits(W, 40);
  EXPECT_FALSE(D.OnPause);
  EXPECT_EQ(DragUnitsBy(W, D, 5, false), 50);
  EXPECT_EQ(DragUnitsBy(W, D, 19, false), 50) << "held";
  EXPECT_EQ(DragUnitsBy(W, D, 0.75, false), 50);
  EXPECT_EQ(DragUnitsBy(W, D, 0.75, false), 51) << "out after 20 pixels";
  EXPECT_EQ(DragUnitsBy(W, D, -1.5, false), 50);

  W.FineMode = true;  // Shift or Ctrl at the press
  D = BeginDragUnits(W, 40);
  EXPECT_EQ(DragUnitsBy(W, D, 5, false), 50);
  EXPECT_EQ(DragUnitsBy(W, D, 1, false), 52) << "no pause in fine mode";
}

// Without the OnPause mark set at the start, the first 20 pixels of such a drag would be swallowed
// by the pause the value already rests on. A fresh D for each direction keeps the two runs apart.
TEST(WheelDrag, ADragStartingOnAPauseLeavesItAtOnce) {
  const std::vector<int32_t> Pauses{20, 50};
  TWheelUnits W{0, 100, 32, 4, false, false, {}};
  W.Pauses = Pauses;
  for (double Delta : {1.0, -1.0}) {
    TDragUnits D = BeginDragUnits(W, 50);
    EXPECT_TRUE(D.OnPause);
    EXPECT_EQ(DragUnitsBy(W, D, Delta, false), Delta > 0 ? 52 : 48);
    EXPECT_FALSE(D.OnPause);
  }
}

// The period is 10, so 9 + 1 becomes 0, and 500 pixels are 1000 values or 100 whole turns, which
// end where they began.
TEST(WheelDrag, EndlessWrapsBothWays) {
  TWheelUnits W{0, 9, 32, 4, false, false, {}};
  W.Endless = true;
  TDragUnits D = BeginDragUnits(W, 9);
  EXPECT_EQ(DragUnitsBy(W, D, 0.5, false), 0) << "one step up from 9";
  EXPECT_EQ(DragUnitsBy(W, D, -0.5, false), 9);
  EXPECT_EQ(DragUnitsBy(W, D, 500, false), 9) << "many turns at once";
  // Half-way past 9 the units round to 10, which the endless wrap makes 0.
  EXPECT_EQ(WrapEndless(DragUnitsBy(W, D, 0.25, false), 0, 9), 0);
  // A period of nothing: the units do not loop.
  TWheelUnits Empty{5, 3, 32, 4, false, false, {}};
  Empty.Endless = true;
  D = BeginDragUnits(Empty, 5);
  // Neither wrapped nor clamped: 5 + 3 * 2 = 11 although Max is 3.
  EXPECT_EQ(DragUnitsBy(Empty, D, 3, false), 11);
}

// The full step is worked out first and then cut back to the first pause on the way. From 40 the
// target 56 crosses 45 and 50, so 45 wins; from 60 down to 44 it is 50. A pause at the starting
// value does not count, or the wheel could never leave it. The sum near INT_MAX saturates.
TEST(WheelSteps, MouseWheelStopsOnCrossedPauses) {
  const std::vector<int32_t> Pauses{45, 50};
  const struct {
    int32_t Value, S, Target;
  } Cases[] = {
      {40, 8, 45},  // 16 values, the nearest crossed pause holds
      {45, 8, 50},  // leaves the pause it is on
      {50, 8, 66},   {60, -8, 50}, {46, -8, 45}, {100, 4, 108}, {100, -16, 68}, {100, 1, 102},
      {INT_MAX - 1, 8, INT_MAX},
  };
  for (const auto& C : Cases) EXPECT_EQ(StepTarget(C.Value, C.S, 32, Pauses), C.Target) << C.Value << " by " << C.S;
  EXPECT_EQ(StepTarget(10, 1, 1, {}), 11) << "at least one value";
}

// With no pause left in the direction of D, a plain wheel falls back on its bound, while an
// endless one goes round to the pause at the far side: from 50 upwards to 20.
TEST(WheelSteps, AltJumpsBetweenPauses) {
  const std::vector<int32_t> Pauses{20, 50};
  const struct {
    int32_t Value, D;
    bool Endless;
    int32_t Target;
  } Cases[] = {
      {30, 1, false, 50}, {50, 1, false, 100}, {30, -1, false, 20}, {20, -1, false, 0},
      {50, 1, true, 20},  {20, -1, true, 50},  {10, -1, true, 50},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(JumpToPauseTarget(C.Value, C.D, 0, 100, C.Endless, Pauses), C.Target) << C.Value << " " << C.D;
  EXPECT_EQ(JumpToPauseTarget(30, 1, 0, 100, false, {}), 100);
  EXPECT_EQ(JumpToPauseTarget(30, -1, 0, 100, false, {}), 0);
  EXPECT_FALSE(JumpToPauseTarget(30, 1, 0, 100, true, {})) << "endless without pauses: nothing";
}

// The first flag asks for the wait before the first repeat, the second stands for a small range. A
// large range repeats at 30 ms from the beginning.
TEST(WheelStepping, IntervalsAndSteps) {
  EXPECT_EQ(RepeatInterval(true, true), 240);
  EXPECT_EQ(RepeatInterval(false, true), 60);
  EXPECT_EQ(RepeatInterval(true, false), 30);
  EXPECT_EQ(RepeatInterval(false, false), 30);
  // NoDragStartValue turns off the stop at the drag's starting value. Doubling interval and step
  // together keeps the speed: 16 values every 8 ms are as fast as 2 every 1 ms.
  const struct {
    int32_t Interval, S, Value, DragStart, NewInterval, NewValue;
  } Cases[] = {
      {30, 1, 100, NoDragStartValue, 30, 102},
      {30, -1, 100, NoDragStartValue, 30, 98},
      // Far out: the interval falls under 6 ms, so it doubles and the step with it.
      {30, 200, 100, NoDragStartValue, 8, 116},
      {240, 33, 100, NoDragStartValue, 120, 102},
      {30, 1, 100, 101, 30, 101},  // never past where the drag began
      {30, -1, 100, 99, 30, 99},
  };
  for (const auto& C : Cases) {
    const TRepeatStep R = RepeatStepTarget(C.Interval, C.S, 1.0, 32, C.Value, C.DragStart);
    EXPECT_EQ(R.Interval, C.NewInterval) << C.S;
    EXPECT_EQ(R.Value, C.NewValue) << C.S;
  }
}

// A length of 30 gives thirds of 10: the first steps up, the last steps down and the middle rests.
// With the drag flag 5 already steps, without it the same place gives 0 and only positions nearer
// the end count.
TEST(WheelStepping, IncrementZones) {
  TDispMetrics M;
  const struct {
    int32_t Cd;
    bool Dragging;
    int32_t Step;
  } Cases[] = {
      {0, false, 4},  {5, false, 0},   {5, true, 1},  {9, true, 1},  {10, true, 0},
      {15, true, 0},  {19, true, 0},   {20, true, -1}, {25, false, 0}, {29, false, -4},
  };
  for (const auto& C : Cases) EXPECT_EQ(IncrementZoneStepOf(C.Cd, 0, 30, M, C.Dragging), C.Step) << C.Cd;
  M.Set(192, 192);
  EXPECT_EQ(IncrementZoneStepOf(0, 0, 30, M, false), 4) << "steps in logical pixels";
  // A third of 16 is 5, so 7 lies in the upper zone only through the minimum of 8.
  EXPECT_EQ(IncrementZoneStepOf(7, 0, 16, M, true), 1) << "zones at least 8 device pixels";
  EXPECT_EQ(IncrementZoneStepOf(0, 0, 0, M, true), 4) << "an empty wheel does not crash";
}

// From 0.9 to 0.0 the way up is 0.1 and the way down 0.9. The frame limit turns a motion that
// never settles into a failure instead of a hang.
TEST(WheelSmoothing, EndlessTakesTheShorterWay) {
  double Shown = 0.9;
  double Last = Shown;
  int Frames = 0;
  while (!SmoothStep(Shown, 0.0, 0.3, true)) {
    ASSERT_LT(++Frames, 100);
    EXPECT_GT(Shown, Last) << "on towards 1.0, not back across the range";
    EXPECT_LT(Shown, 1.0);
    Last = Shown;
  }
  EXPECT_GT(Last, 0.999);
  EXPECT_EQ(Shown, 0.0) << "arriving at 1.0 is arriving at 0";

  // A factor of 1.0 covers the whole way in one call, yet that call still answers false. Arrival
  // is reported by the next call, so a caller needs one more frame.
  Shown = 0;
  EXPECT_FALSE(SmoothStep(Shown, 1.0, 1.0, false));
  EXPECT_EQ(Shown, 1.0);
  EXPECT_TRUE(SmoothStep(Shown, 1.0, 1.0, false));
}

// On is the direction of the fade and is passed by reference, because a blink turns it round when
// Level reaches an end.
TEST(WheelHighlight, FadesSettleOrBlink) {
  float Level = 0;
  bool On = true;
  THighlightFrame F{0.5, 0.5, false, false, false};
  int Frames = 0;
  while (!HighlightStep(Level, On, F)) ASSERT_LT(++Frames, 100);
  EXPECT_EQ(Level, 1.0f);
  EXPECT_TRUE(On);

  F.BlinkOut = true;
  Level = 0.98f;
  HighlightStep(Level, On, F);
  EXPECT_FALSE(On) << "a blink fades out again at the top";

  // On is still false from the step before, so the level is on its way down here.
  F = {0.5, 0.5, false, true, false};
  Level = 0.02f;
  HighlightStep(Level, On, F);
  EXPECT_TRUE(On) << "and in again at the bottom";

  // The blink flag from the last frame is still set; ShowDisabled overrules it, so the fade
  // settles at 0 and On stays false.
  F.ShowDisabled = true;
  On = false;
  Level = 0.02f;
  Frames = 0;
  while (!HighlightStep(Level, On, F)) ASSERT_LT(++Frames, 100);
  EXPECT_FALSE(On);
  EXPECT_EQ(Level, 0.0f);
}

TEST(WheelOptions, StoredSetsByMemberName) {
  // The odd starting value must vanish: a parsed set replaces the old one and is not merged into
  // it.
  TWheelOptions O = 123;
  ASSERT_TRUE(ParseWheelOptions("[wwSmoothing, wwBorder, wwIncMode]", O));
  EXPECT_EQ(O, WheelOption(wwSmoothing) | WheelOption(wwBorder) | WheelOption(wwIncMode));
  ASSERT_TRUE(ParseWheelOptions("[wwNoMouseRelocation,wwShadow,wwAutoSize,wwRulerPauses_Small]", O));
  EXPECT_EQ(O, WheelOption(wwNoMouseRelocation) | WheelOption(wwShadow) | WheelOption(wwAutoSize) |
                   WheelOption(wwRulerPauses_Small));
  ASSERT_TRUE(ParseWheelOptions("[]", O));
  EXPECT_EQ(O, 0u);
  // The first string begins with a valid name, so an unchanged O means that nothing is stored
  // before the whole text has been accepted.
  O = 7;
  EXPECT_FALSE(ParseWheelOptions("[wwSmoothing, wwSmoothingg]", O));
  EXPECT_FALSE(ParseWheelOptions("[wwSmoothing,]", O));
  EXPECT_EQ(O, 7u) << "untouched";
}

}  // namespace
