/*
 * Checks the scalar float helpers and the array kernels against small values worked out by hand or
 * taken from the C++ math library. The kernels get the same array as input and output, so each
 * must read an element before overwriting it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FloatFuncs.h"
#include "QuickFont_Def.h"
#include "SoundProcs.h"

TEST(FloatFuncs, PowerTakesItsFastPathsInOrder) {
  struct Case { float Base, Exp, Want; };
  for (Case c : {Case{0, 0, 1}, Case{0, 3, 0}, Case{-2, 3, -8}, Case{4, 0.5f, 2}, Case{2, -1, 0.5f}, Case{3, 4, 81},
                 Case{-2, 2, 4}, Case{2, 10, 1024}})
    EXPECT_NEAR(FloatPower(c.Base, c.Exp), c.Want, 1e-6) << c.Base << "^" << c.Exp;
  EXPECT_TRUE(std::isnan(FloatPower(-2, 0.5f)));
}

TEST(FloatFuncs, RoundingAndTrigonometry) {
  EXPECT_EQ(AddHalfTrunc(2.5f), 3.0f);
  // Half is added and the sum cut toward zero: -1.7 + 0.5 = -1.2 gives -1, where rounding to
  // nearest would give -2.
  EXPECT_EQ(AddHalfTrunc(-1.7f), -1.0f);
  EXPECT_EQ(AddHalfTrunc(-0.4f), 0.0f);
  float s, c;
  FloatSinCos(1.0f, s, c);
  EXPECT_FLOAT_EQ(s, float(std::sin(1.0)));
  EXPECT_FLOAT_EQ(c, float(std::cos(1.0)));
  EXPECT_FLOAT_EQ(FloatTan(0.5f), float(std::tan(0.5)));
}

TEST(GlyphCodes, PrivateUseRanges) {
  struct Case { wchar_t Ch; int Class; };
  for (Case c : {Case{0xE3FF, 0}, Case{0xE400, 1}, Case{0xE4FF, 1}, Case{0xE500, 2}, Case{0xE5FF, 2},
                 Case{0xE600, 0}, Case{L'A', 0}})
    EXPECT_EQ(GlyphCodeRange(c.Ch), c.Class) << int(c.Ch);
}

TEST(SoundKernels, TriangleBellAndApproachInPlace) {
  float v[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
  // Period 1 and peak 2: the wave is 2 at whole numbers and 0 halfway, so 0.25 gives 1 and 1.25
  // repeats it.
  TriangleWave(v, v, 6, 1.0f, 2.0f);
  const float tri[] = {2, 1, 0, 1, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i], tri[i]) << i;
  // Below 0 the wave keeps its amplitude and period (no weights above it).
  float n[] = {-0.25f, -0.5f, -0.75f, -1.0f};
  TriangleWave(n, n, 4, 1.0f, 2.0f);
  const float neg[] = {1, 0, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(n[i], neg[i]) << i;
  float b[] = {0, 1, 2, 0.5f};
  BellCurveArray(b, b, 4);
  EXPECT_FLOAT_EQ(b[0], 0);
  EXPECT_FLOAT_EQ(b[1], 1);
  EXPECT_FLOAT_EQ(b[2], 0);
  EXPECT_FLOAT_EQ(b[3], 0.25f * 2.25f);
  float e[4];
  // Each step halves what is left to 1: 0.5, 0.25, 0.125, 0.0625.
  ExpApproachCurve(e, 4, 0.5f, 0.5f);
  const float app[] = {0.5f, 0.75f, 0.875f, 0.9375f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(e[i], app[i]);
}
