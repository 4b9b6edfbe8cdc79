#include "DSP_Smoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Samples until the smoother, reset at 0 and fed 1, is within 1 % of the step.
int SettleSamples(const TSmootherSettings& S, int Limit = 1000000) {
  TSmootherState St;
  SmootherReset(St, 0);
  for (int n = 1; n <= Limit; ++n)
    if (SmootherProcess(S, St, 1.0) >= 0.99) return n;
  return -1;
}

TEST(Smoother, ZeroOrBadTimeIsAPassThrough) {
  for (int32_t Mode : {0, 1, 2, 3, 4}) {
    for (double Time : {0.0, -5.0, std::nan("")}) {
      TSmootherSettings S;
      SmootherSetTime(S, Mode, Time, 2);
      EXPECT_EQ(S.Mode, smOff);
      TSmootherState St;
      SmootherReset(St, 3);
      EXPECT_EQ(SmootherProcess(S, St, 0.25), 0.25);
    }
  }
}

TEST(Smoother, OneStageLeavesOnePerCentAfterTheTime) {
  for (double T : {1.0, 10.0, 480.0, 44100.0}) {
    TSmootherSettings S;
    SmootherSetTime(S, smOneStage, T, 1);
    TSmootherState St;
    SmootherReset(St, 0);
    double Y = 0;
    for (int n = 0; n < static_cast<int>(T); ++n) Y = SmootherProcess(S, St, 1.0);
    EXPECT_NEAR(Y, 0.99, 1e-9) << "time " << T;
  }
}

TEST(Smoother, CascadesSettleNearTheirTime) {
  // The stage factors scale each stage so that the whole cascade takes about the
  // given time; the discrete cascade lands within a few per cent of it.
  for (int32_t Mode : {smThreeStages, smTwoStages, smParallel}) {
    TSmootherSettings S;
    SmootherSetTime(S, Mode, 2000, 1);
    const int N = SettleSamples(S);
    EXPECT_GT(N, 1800) << "mode " << Mode;
    EXPECT_LT(N, 2200) << "mode " << Mode;
  }
}

// A time so long that the slowest coefficient rounds to 1.
constexpr double Endless = std::numeric_limits<double>::infinity();

// Every mode with every kind of stage argument: the output never leaves the range
// of what went in, and a step is reached in the end.
TEST(Smoother, EveryModeIsStable) {
  struct TCase {
    int32_t Mode;
    double Time, Stages;
  };
  const TCase Cases[] = {
      {smParallel, 100, 1},     {smParallel, 100, 0.999}, {smParallel, 100, 0.5},
      {smParallel, 100, 1.5},   {smParallel, 100, 50},    {smParallel, 5, 3},
      {smParallel, 100, 0},     {smParallel, 100, -2},    {smParallel, 100, 1e-200},
      {smParallel, 1e7, 1.001}, {smParallel, Endless, 1}, {smParallel, Endless, 0.5},
      {smParallel, 9e16, 1.5},  {smThreeStages, 0.3, 0},  {smTwoStages, 1e6, 0},
      {smOneStage, 0.01, 0},    {smFractional, 100, 1.5}, {smFractional, 100, 1.0},
      {smFractional, 100, 2.0}, {smFractional, 100, 3.7}, {smFractional, 100, 0.2},
      {smFractional, 100, -1},  {smFractional, 100, std::nan("")},
  };
  std::mt19937 Gen(7);
  std::uniform_real_distribution<double> Noise(-1, 1);
  for (const auto& C : Cases) {
    SCOPED_TRACE("mode " + std::to_string(C.Mode) + " time " + std::to_string(C.Time) +
                 " stages " + std::to_string(C.Stages));
    TSmootherSettings S;
    SmootherSetTime(S, C.Mode, C.Time, C.Stages);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(std::isfinite(S.C[k]));
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(S.C[k], 0.0);
      EXPECT_LT(S.C[k], 1.0);
      EXPECT_GE(S.C[3 + k], 0.0);  // the parallel weights (0 in the other modes)
    }
    TSmootherState St;
    SmootherReset(St, 0);
    for (int n = 0; n < 20000; ++n) {
      const double Y = SmootherProcess(S, St, Noise(Gen));
      ASSERT_LE(std::fabs(Y), 1 + 1e-9) << "sample " << n;
    }
    SmootherReset(St, -1);
    double Y = 0;
    for (int n = 0; n < 20000000 && std::fabs(Y - 1) > 1e-6; ++n) Y = SmootherProcess(S, St, 1);
    if (C.Time < 1e6) {
      EXPECT_NEAR(Y, 1, 1e-6);
    }
  }
}

TEST(Smoother, AnEndlessTimeHoldsTheValue) {
  // Whatever comes in, every mode keeps the value it was reset to, the parallel
  // sections too (their ratio of 1 or more leaves none faster than the time).
  struct TCase {
    int32_t Mode;
    double Stages;
  };
  const TCase Cases[] = {{smParallel, 1},   {smParallel, 1.5}, {smThreeStages, 0},
                         {smTwoStages, 0},  {smOneStage, 0},   {smFractional, 1.5}};
  for (double Time : {Endless, 1e17}) {
    for (const auto& C : Cases) {
      TSmootherSettings S;
      SmootherSetTime(S, C.Mode, Time, C.Stages);
      TSmootherState St;
      SmootherReset(St, 0.375);
      double Y = 0;
      for (int n = 0; n < 1000; ++n) Y = SmootherProcess(S, St, n % 2 ? 1.0 : -0.8);
      EXPECT_NEAR(Y, 0.375, 1e-12) << "mode " << C.Mode << " time " << Time;
    }
  }
}

TEST(Smoother, FractionalStagesEndInTwoStages) {
  TSmootherSettings S;
  SmootherSetTime(S, smFractional, 100, 1.0);
  EXPECT_EQ(S.Mode, smTwoStages);
  // One stage over the whole time; the second passes its input through.
  EXPECT_DOUBLE_EQ(S.C[0], std::exp(AnimationDecayConstant / 100));
  EXPECT_EQ(S.C[1], 0.0);
  // 1.5 stages: two stages of half the time, the last one scaled by 0.5.
  SmootherSetTime(S, smFractional, 100, 1.5);
  EXPECT_DOUBLE_EQ(S.C[0], std::exp(AnimationDecayConstant / 50));
  EXPECT_DOUBLE_EQ(S.C[1], std::exp(AnimationDecayConstant / 25));
}

TEST(Smoother, ResetHoldsTheValue) {
  for (int32_t Mode : {0, 1, 2, 3}) {
    TSmootherSettings S;
    SmootherSetTime(S, Mode, 50, 1);
    TSmootherState St;
    SmootherReset(St, 0.375);
    EXPECT_DOUBLE_EQ(SmootherProcess(S, St, 0.375), 0.375) << "mode " << Mode;
  }
}

TEST(BlockSmoother, RiseAndFallCoefficients) {
  TBlockSmoother B;
  BlockSmootherSetTimes(B, 10, 10);
  EXPECT_TRUE(B.Same);
  float Step[10];
  std::fill(std::begin(Step), std::end(Step), 1.0f);
  BlockSmootherProcess(B, Step, 10);
  EXPECT_NEAR(Step[9], 0.99f, 1e-5);

  // Fast rise, no fall smoothing (time 0 follows at once).
  BlockSmootherSetTimes(B, 1, 0);
  EXPECT_FALSE(B.Same);
  B.Value = 0;
  float Up[1] = {1};
  BlockSmootherProcess(B, Up, 1);
  EXPECT_NEAR(Up[0], 0.99f, 1e-6);
  float Down[1] = {0.25f};
  BlockSmootherProcess(B, Down, 1);
  EXPECT_EQ(Down[0], 0.25f);

  // A value that has decayed to nothing is stored as 0.
  B.Value = 1e-9f;
  BlockSmootherProcess(B, Down, 0);
  EXPECT_EQ(B.Value, 0.0f);
}

TEST(StereoRamp, UnityGainsArePlainAddition) {
  TStereoRamp R;
  StereoRampInit(R, smOneStage, 100, 1, 1);
  const float Src[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  float Dst[6] = {1, 2, 3, 4, 5, 6};
  SmoothStereoRamp(Dst, Src, 3, 1, 1, R);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Dst[i], (i + 1) + Src[i]);
}

TEST(StereoRamp, GainChangeRampsAcrossTheBlock) {
  TStereoRamp R;
  StereoRampInit(R, smOff, 0, 0, 1);
  const float Src[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float Dst[8] = {};
  // No smoothing: the block ramps linearly from the old gains to the new.
  SmoothStereoRamp(Dst, Src, 4, 1, 0, R);
  const float WantL[4] = {0, 0.25f, 0.5f, 0.75f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(Dst[2 * i], WantL[i]);
    EXPECT_FLOAT_EQ(Dst[2 * i + 1], 1 - WantL[i]);
  }
  // The next block starts where this one was heading: constant gains now.
  std::fill(std::begin(Dst), std::end(Dst), 0.0f);
  SmoothStereoRamp(Dst, Src, 4, 1, 0, R);
  EXPECT_EQ(Dst[0], 1);
  EXPECT_EQ(Dst[1], 0);
  EXPECT_EQ(Dst[7], 0);

  // Both gains 0: nothing is added.
  StereoRampInit(R, smOff, 0, 0, 0);
  std::fill(std::begin(Dst), std::end(Dst), 2.0f);
  SmoothStereoRamp(Dst, Src, 4, 0, 0, R);
  EXPECT_EQ(Dst[5], 2);

  // The mono form adds one source into both sides.
  StereoRampInit(R, smOff, 0, 0.5f, 2);
  std::fill(std::begin(Dst), std::end(Dst), 0.0f);
  SmoothMonoStereoRamp(Dst, Src, 4, 0.5f, 2, R);
  EXPECT_EQ(Dst[6], 0.5f);
  EXPECT_EQ(Dst[7], 2);
}

}  // namespace
