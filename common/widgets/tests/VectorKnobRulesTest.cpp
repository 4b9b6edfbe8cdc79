// The knob's window-free rules: the ruler and its pauses, the scale's angles, the
// point-to-value mapping, the disc hit test, the increment zones, the raised cap,
// the width's parity and the derived colours.
#include "VectorKnobRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
double Degrees(double Radians) { return Radians * 180 / Pi; }

TEST(VectorKnobRules, RulerTicks) {
  const struct {
    int Big, Small;
    size_t Count;
    int BigEvery;  // 0: none big, 1: all big
  } Cases[] = {{8, 4, 33, 4}, {0, 5, 6, 0}, {3, 0, 4, 1}, {4, 4, 17, 4}, {1, 1, 2, 1}, {0, 0, 0, 0}, {-3, -1, 0, 0}};
  for (const auto& C : Cases) {
    const auto R = BuildRulerTicks(C.Big, C.Small, 0);
    ASSERT_EQ(R.size(), C.Count) << C.Big << " x " << C.Small;
    for (size_t I = 0; I < R.size(); ++I) {
      EXPECT_FLOAT_EQ(R[I].Position, float(I) / float(C.Count - 1)) << I;
      const bool Big = C.BigEvery && I % C.BigEvery == 0;
      EXPECT_EQ(R[I].Length, Big ? -1.0f : 1.0f) << C.Big << " x " << C.Small << " tick " << I;
    }
  }
  // Shapes: growing along the scale, long at both ends, both in turn.
  const auto Grow = BuildRulerTicks(2, 2, 1);
  EXPECT_FLOAT_EQ(Grow[0].Length, -0.1f);
  EXPECT_FLOAT_EQ(Grow[1].Length, 0.325f);
  EXPECT_FLOAT_EQ(Grow[4].Length, -1.0f);
  const auto Ends = BuildRulerTicks(2, 2, 2);
  EXPECT_FLOAT_EQ(Ends[0].Length, -1.0f);
  EXPECT_FLOAT_EQ(Ends[2].Length, -0.1f);
  EXPECT_FLOAT_EQ(Ends[4].Length, -1.0f);
  const auto Both = BuildRulerTicks(2, 2, 3);
  EXPECT_FLOAT_EQ(Both[1].Length, 0.325f * 0.55f);
}

TEST(VectorKnobRules, PausesFromTheRuler) {
  auto R = BuildRulerTicks(8, 4, 0);
  EXPECT_EQ(PausesFromRulerTicks(R, 0, 0, 100, false), (std::vector<int32_t>{12, 25, 38, 50, 62, 75, 88}));
  EXPECT_FLOAT_EQ(R[4].Position, 0.12f) << "the tick sits on its value";
  EXPECT_FLOAT_EQ(R[12].Position, 0.38f);
  EXPECT_FLOAT_EQ(R[1].Position, 1.0f / 32) << "small ticks stay where they are at threshold 0";

  auto All = BuildRulerTicks(8, 4, 0);
  const auto Every = PausesFromRulerTicks(All, 1000, 0, 100, false);
  ASSERT_EQ(Every.size(), 31u);
  EXPECT_EQ(Every.front(), 3);  // 3.125
  EXPECT_EQ(Every.back(), 97);  // 96.875

  // An endless knob counts Max + 1 values and admits Min.
  auto E = BuildRulerTicks(4, 1, 0);
  EXPECT_EQ(PausesFromRulerTicks(E, 0, 0, 7, true), (std::vector<int32_t>{0, 2, 4, 6}));
  EXPECT_FLOAT_EQ(E[1].Position, 0.25f);

  // No ruler, no range.
  std::vector<TRulerTick> None;
  EXPECT_TRUE(PausesFromRulerTicks(None, 0, 0, 100, false).empty());
  auto Flat = BuildRulerTicks(8, 4, 0);
  EXPECT_TRUE(PausesFromRulerTicks(Flat, 1000, 5, 5, false).empty());
  EXPECT_EQ(Flat[8].Position, 0.0f);
  // The widest range does not overflow.
  auto Wide = BuildRulerTicks(2, 1, 0);
  EXPECT_EQ(PausesFromRulerTicks(Wide, 0, INT32_MIN, INT32_MAX, false), (std::vector<int32_t>{0}));
}

TEST(VectorKnobRules, TheDefaultScale) {
  const TKnobAngles A = KnobAnglesOf(1.0 / 7);
  EXPECT_FLOAT_EQ(A.Start, 4.2635899f);
  EXPECT_FLOAT_EQ(A.End, 5.1611881f);
  EXPECT_NEAR(Degrees(KnobSweep(A)), 308.571, 1e-3);
  EXPECT_NEAR(Degrees(KnobAngleAt(A, 0)), 244.286, 1e-3);
  EXPECT_NEAR(Degrees(KnobAngleAt(A, 0.5)), 90, 1e-4);  // the top
  EXPECT_NEAR(Degrees(KnobAngleAt(A, 1)), -64.286, 1e-3);
  EXPECT_NEAR(KnobSweep({1.0f, 1.0f}), 2 * Pi, 1e-6) << "equal angles: a full circle";
}

TEST(VectorKnobRules, ValueFromPoint) {
  const TKnobAngles A = KnobAnglesOf(1.0 / 7);
  const struct {
    int X, Y;
    int32_t Value;
  } Cases[] = {
      {15, 0, 50},     // top
      {15, 30, 100},   // in the gap at the bottom: Max
      {12, 30, 100},
      {30, 15, 79},    // right: 244.3 degrees of the sweep's 308.6
      {0, 15, 21},     // left
      {15, 15, 100},   // the centre itself points straight down
      {-30, 105, 0},   // just inside the scale's start, lower left
      {-26, 105, 100}, // just outside it, in the gap
      {-400, 200, 13},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(KnobValueFromPoint(C.X, C.Y, 31, 31, A, 0, 100), C.Value) << C.X << "," << C.Y;
  // A tall knob keeps its centre at the top: the point (15, 15) of a 31 x 80 knob is
  // its centre, (15, 60) lies below it, in the gap.
  EXPECT_EQ(KnobValueFromPoint(15, 60, 31, 80, A, 0, 100), 100);
  EXPECT_EQ(KnobValueFromPoint(15, 0, 31, 80, A, -10, 10), 0);

  // No sweep: every point is Min, whatever the angles.
  const TKnobAngles Closed{1.0f, float(1.0 + 2 * Pi)};
  EXPECT_EQ(KnobValueFromPoint(30, 15, 31, 31, Closed, 7, 100), 7);
  EXPECT_EQ(KnobValueFromPoint(30, 15, 31, 31, {NAN, 1.0f}, 7, 100), 7);
  // The widest range stays inside 32 bits.
  EXPECT_EQ(KnobValueFromPoint(15, 30, 31, 31, A, INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST(VectorKnobRules, DiscHitTest) {
  // 31 x 31: centre (15, 15), radius 15, one pixel of slack.
  const struct {
    int X, Y, HotX, HotY;
    bool Hit;
  } Cases[] = {
      {0, 0, 0, 0, false},   // a corner of the square
      {30, 30, 0, 0, false},
      {31, 15, 0, 0, true},  // exactly Radius + 1 from the centre
      {15, -1, 0, 0, true},
      {32, 15, 0, 0, false},
      {15, 15, 0, 0, true},
      {34, 15, 3, 0, true},  // the hot sides stretch the disc
      {35, 15, 3, 0, false},
      {15, 34, 0, 3, true},
      {0, 0, 5, 5, true},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(KnobDiscHit(C.X, C.Y, 31, 31, C.HotX, C.HotY), C.Hit) << C.X << "," << C.Y << " hot " << C.HotX;
  // Empty knobs have no negative radius.
  EXPECT_EQ(KnobDiscOf(0, 0).Radius, 0);
  EXPECT_EQ(KnobDiscOf(31, 0).Radius, 0);
  EXPECT_EQ(KnobDiscOf(31, 80).Radius, 15);
}

TEST(VectorKnobRules, IncrementZones) {
  // 30 x 30: zones of 10 rows, inner parts of 4.
  const struct {
    int Y, HotY;
    bool Dragging;
    int32_t Step;
  } Cases[] = {
      {0, 0, false, 4},    {3, 0, false, 1},   {5, 0, false, 0}, {5, 0, true, 1},  {9, 0, true, 1},
      {10, 0, true, 0},    {19, 0, true, 0},   {20, 0, false, 0}, {20, 0, true, -1}, {29, 0, false, -4},
      {-6, 6, false, 5},   {35, 6, false, -5}, {-20, 0, false, 24},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(KnobIncrementZoneStep(C.Y, 30, 30, C.HotY, C.Dragging), C.Step) << C.Y << " hot " << C.HotY;
  // The square part of a tall knob; tiny knobs keep zones of four rows.
  EXPECT_EQ(KnobIncrementZoneStep(29, 30, 90, 0, false), -4);
  EXPECT_EQ(KnobIncrementZoneStep(3, 6, 6, 0, false), 1);
  EXPECT_EQ(KnobIncrementZoneStep(2, 6, 6, 0, false), 2);
}

TEST(VectorKnobRules, RaisedCapParityAndDents) {
  EXPECT_FLOAT_EQ(RaisedCapDentSize(40, 0.5f), -1);
  EXPECT_FLOAT_EQ(RaisedCapDentSize(40, 1.0f), 0);
  EXPECT_FLOAT_EQ(RaisedCapDentSize(31, 0.9f), (28 - 31) / 28.0f);
  EXPECT_FLOAT_EQ(RaisedCapDentSize(0, 0.9f), 1) << "no division by a zero cap";
  EXPECT_EQ(WithParityOf(46, 31), 47);
  EXPECT_EQ(WithParityOf(47, 30), 46);
  EXPECT_EQ(WithParityOf(48, 30), 48);
  for (const auto& [In, Out] : {std::pair{0, 1}, {-5, 1}, {7, 7}, {28, 28}, {29, 28}, {255, 28}})
    EXPECT_EQ(ClampDentCount(In), Out) << In;
}

TEST(VectorKnobRules, DerivedColours) {
  EXPECT_EQ(ShiftByLuminance(0xFFFFFF, -8), 0xF8F8F8u);  // truncated toward zero
  EXPECT_EQ(ShiftByLuminance(0x000000, -8), 0x000000u);
  EXPECT_EQ(ShiftByLuminance(0x12808080, -80), 0x12585858u) << "the top byte stays";
  EXPECT_EQ(KnobLuminance(0xFFFFFF), int64_t(255) * 65536);

  TColorRef Out, Light;
  DerivedGearColors(0x4D483F, Out, Light);
  EXPECT_EQ(Out, 0xFF4D483Fu);
  EXPECT_EQ(Light >> 24, 0xFFu);
  float H0, L0, S0, H1, L1, S1;
  ColorToHLS(Out, H0, L0, S0);
  ColorToHLS(Light, H1, L1, S1);
  EXPECT_GT(L1, L0);
  EXPECT_GT(S1, S0);
  // A grey has no hue to saturate: its companion is the lighter grey.
  DerivedGearColors(0x404040, Out, Light);
  EXPECT_EQ(Light, 0xFF000000u | ShiftByLuminance(0x404040, 112));
}

}  // namespace
