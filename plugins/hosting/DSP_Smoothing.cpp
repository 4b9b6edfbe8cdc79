#include "DSP_Smoothing.h"

#include <algorithm>
#include <cmath>

namespace {
// The cascades stretch or shrink each stage's time so that the whole cascade, not
// each stage, leaves about 1 % of a step after the given time: n equal one-pole
// stages of time constant tau reach 99 % at 4.61, 6.64 and 8.41 tau for n = 1, 2, 3.
constexpr double OneStageFactor = 1.0;
constexpr double TwoStageFactor = 4.60517 / 6.63835;
constexpr double ThreeStageFactor = 4.60517 / 8.40595;

// Parallel sections below this coefficient would lose their weight to a log of 0.
constexpr double MinSectionCoefficient = 1e-9;

double Coefficient(double Time) { return SmoothingCoefficient(std::max(Time, 1.0)); }

void SetParallel(TSmootherSettings& S, double Time, double Stages) {
  const double A = 1 - 4.8 / std::max(Time, 10.0);
  // The sections are a, a x stages and a x stages^2. A ratio above 1 would put a
  // coefficient at or above 1, a section that never settles and grows without
  // bound; no section may be slower than the first, which the time sets.
  if (!(Stages > 0)) Stages = 1;
  double Norm = 0;
  for (int k = 0; k < 3; ++k) {
    const double C = std::clamp(A * std::pow(Stages, k), MinSectionCoefficient, A);
    if (C < 1) {
      S.C[k] = C;
      S.C[3 + k] = -std::log(C);
      Norm += S.C[3 + k] / (1 - C);
    } else {
      // A time so long that a rounds to 1: the section would never move. It gets
      // weight 0, its limit share 1 of the norm (-ln c / (1 - c) tends to 1), and
      // coefficient 0, so that its unused memory does not sum the input forever.
      S.C[k] = 0;
      S.C[3 + k] = 0;
      Norm += 1;
    }
  }
  // A section s = c s + d settles at d / (1 - c): weights in proportion to -ln c,
  // scaled so that the mix of the settled sections is exactly the step.
  for (int k = 0; k < 3; ++k) S.C[3 + k] /= Norm;
  S.Mode = smParallel;
}

void SetFractional(TSmootherSettings& S, double Time, double Stages) {
  // Mode 2 runs two stages: the count is taken between 1 and 2; a stage beyond the
  // count gets coefficient 0, which passes its input through.
  const double Count = std::clamp(std::isnan(Stages) ? 1.0 : Stages, 1.0, 2.0);
  const int N = static_cast<int>(std::nearbyint(Count));
  const double StageTime = Time / N;
  const double LastScale = 1 - (N - Count);
  for (int k = 0; k < N; ++k) S.C[k] = Coefficient(k == N - 1 ? StageTime * LastScale : StageTime);
  S.Mode = smTwoStages;
}
}  // namespace

void SmootherSetTime(TSmootherSettings& Settings, int32_t Mode, double TimeInSamples, double Stages) {
  Settings = {};
  Settings.Mode = smOff;
  if (!(TimeInSamples > 0)) return;
  switch (Mode) {
    case smOneStage:
      Settings.C[0] = Coefficient(TimeInSamples * OneStageFactor);
      Settings.Mode = smOneStage;
      break;
    case smTwoStages:
      Settings.C[0] = Settings.C[1] = Coefficient(TimeInSamples * TwoStageFactor);
      Settings.Mode = smTwoStages;
      break;
    case smThreeStages:
      Settings.C[0] = Settings.C[1] = Settings.C[2] = Coefficient(TimeInSamples * ThreeStageFactor);
      Settings.Mode = smThreeStages;
      break;
    case smParallel:
      SetParallel(Settings, TimeInSamples, Stages);
      break;
    case smFractional:
      SetFractional(Settings, TimeInSamples, Stages);
      break;
    default:
      break;
  }
}

void SmootherReset(TSmootherState& State, double Value) {
  State.S[0] = State.S[1] = State.S[2] = 0;
  State.Ref = Value;
}

double SmootherProcess(const TSmootherSettings& Settings, TSmootherState& State, double Input) {
  const double* C = Settings.C;
  double* S = State.S;
  switch (Settings.Mode) {
    case smOneStage:
      State.Ref = Input + (State.Ref - Input) * C[0];
      return State.Ref;
    case smTwoStages:
    case smThreeStages: {
      const double D = Input - State.Ref;
      S[0] = D + (S[0] - D) * C[0];
      S[1] = S[0] + (S[1] - S[0]) * C[1];
      if (Settings.Mode == smTwoStages) return State.Ref + S[1];
      S[2] = S[1] + (S[2] - S[1]) * C[2];
      return State.Ref + S[2];
    }
    case smParallel: {
      const double D = Input - State.Ref;
      for (int k = 0; k < 3; ++k) S[k] = C[k] * S[k] + D;
      return State.Ref + C[3] * S[0] + C[4] * S[1] + C[5] * S[2];
    }
    default:
      return Input;
  }
}

// ---------------------------------------------------------------------------
// Block smoother

void BlockSmootherSetTimes(TBlockSmoother& S, double RiseTime, double FallTime) {
  S.Rise = RiseTime > 0 ? static_cast<float>(SmoothingCoefficient(RiseTime)) : 0.0f;
  S.Fall = FallTime > 0 ? static_cast<float>(SmoothingCoefficient(FallTime)) : 0.0f;
  S.Same = S.Rise == S.Fall;
}

void BlockSmootherProcess(TBlockSmoother& S, float* Block, int32_t Count) {
  float Y = S.Value;
  if (S.Same) {
    for (int32_t i = 0; i < Count; ++i) {
      const float X = Block[i];
      Y = X + (Y - X) * S.Rise;
      Block[i] = Y;
    }
  } else {
    for (int32_t i = 0; i < Count; ++i) {
      const float X = Block[i];
      Y = (Y - X) * (X >= Y ? S.Rise : S.Fall) + X;
      Block[i] = Y;
    }
  }
  S.Value = std::fabs(Y) < SoundConst::DenormalThreshold ? 0.0f : Y;
}

// ---------------------------------------------------------------------------
// Stereo ramps

void StereoRampInit(TStereoRamp& Ramp, int32_t Mode, double TimeInSamples, float GainL, float GainR) {
  SmootherSetTime(Ramp.Settings, Mode, TimeInSamples, 1);
  SmootherReset(Ramp.Left, GainL);
  SmootherReset(Ramp.Right, GainR);
  Ramp.GainL = GainL;
  Ramp.GainR = GainR;
}

namespace {
struct TRampBlock {
  float StartL, StartR, StepL, StepR;
};

TRampBlock NextRamp(TStereoRamp& Ramp, int32_t Frames, float GainL, float GainR) {
  const float EndL = static_cast<float>(SmootherProcess(Ramp.Settings, Ramp.Left, GainL));
  const float EndR = static_cast<float>(SmootherProcess(Ramp.Settings, Ramp.Right, GainR));
  const TRampBlock B{Ramp.GainL, Ramp.GainR, (EndL - Ramp.GainL) / Frames, (EndR - Ramp.GainR) / Frames};
  Ramp.GainL = EndL;
  Ramp.GainR = EndR;
  return B;
}
}  // namespace

void SmoothStereoRamp(float* Dst, const float* Src, int32_t Frames, float GainL, float GainR,
                      TStereoRamp& Ramp) {
  if (Frames <= 0) return;
  const TRampBlock B = NextRamp(Ramp, Frames, GainL, GainR);
  const TSoundKernels& K = SoundKernels();
  if (B.StepL != 0 || B.StepR != 0)
    K.StereoMixRamped(Src, Dst, Frames, B.StartL, B.StartR, B.StepL, B.StepR);
  else if (B.StartL == 1 && B.StartR == 1)
    K.StereoAdd(Src, Dst, Frames);
  else if (B.StartL != 0 || B.StartR != 0)
    K.StereoMix(Src, Dst, Frames, B.StartL, B.StartR);
}

void SmoothMonoStereoRamp(float* Dst, const float* Src, int32_t Frames, float GainL, float GainR,
                          TStereoRamp& Ramp) {
  if (Frames <= 0) return;
  const TRampBlock B = NextRamp(Ramp, Frames, GainL, GainR);
  const TSoundKernels& K = SoundKernels();
  if (B.StepL != 0 || B.StepR != 0)
    K.MonoToStereoMixRamped(Src, Dst, Frames, B.StartL, B.StartR, B.StepL, B.StepR);
  else if (B.StartL != 0 || B.StartR != 0)
    K.MonoToStereoMix(Src, Dst, Frames, B.StartL, B.StartR);
}
