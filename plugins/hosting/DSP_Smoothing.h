#pragma once
// One-pole smoothing filters (one to three cascaded stages, or three parallel
// sections) that glide a control value towards its target, a block smoother with
// separate rise and fall coefficients, and the stereo ramps that apply a gain
// change across a block without clicks. Platform-free.
#include <cstdint>

#include "SoundKernels.h"  // SmoothingCoefficient

// Smoother modes.
enum : int32_t {
  smOff = -1,        // pass-through
  smParallel = 0,    // three parallel one-pole sections mixed by three weights
  smThreeStages = 1, // three cascaded stages
  smTwoStages = 2,   // two cascaded stages
  smOneStage = 3,    // one stage
  smFractional = 4,  // on entry only: a fractional stage count, ends as smTwoStages
};

struct TSmootherSettings {
  double C[6];  // coefficients; in smParallel C[0..2] the sections, C[3..5] their weights
  int32_t Mode;
};

struct TSmootherState {
  double S[3];  // stage memories
  double Ref;   // reference value
};

// Sets the smoother for Mode with a time in samples; Stages is the ratio between
// the parallel sections (smParallel) or the fractional stage count (smFractional).
// A time that is not above 0 gives a pass-through smoother. Every mode comes out
// with coefficients in [0, 1], so no setting makes the filter grow without bound;
// 1 comes only from a time so long (about 9e16 samples or more, or +infinity)
// that the coefficient rounds to it: the stages then hold their value. In
// smParallel the section that the time sets holds likewise (it adds nothing), and
// sections made faster by a ratio below 1 still follow.
void SmootherSetTime(TSmootherSettings& Settings, int32_t Mode, double TimeInSamples, double Stages);
void SmootherReset(TSmootherState& State, double Value);
double SmootherProcess(const TSmootherSettings& Settings, TSmootherState& State, double Input);

// ---------------------------------------------------------------------------
// Block smoother: one channel, smoothed in place block by block.

struct TBlockSmoother {
  float Rise = 0;      // coefficient while the value rises
  float Fall = 0;      // coefficient while it falls
  float Value = 0;     // current value
  bool Same = true;    // one coefficient (Rise) both ways
};

// Sets the two coefficients from times in samples (a time not above 0 follows at once).
void BlockSmootherSetTimes(TBlockSmoother& S, double RiseTime, double FallTime);
void BlockSmootherProcess(TBlockSmoother& S, float* Block, int32_t Count);

// ---------------------------------------------------------------------------
// Stereo ramps. Each side's gain goes through its own smoother once a block; the
// block then ramps linearly from the old gain to the smoothed one.

struct TStereoRamp {
  TSmootherSettings Settings;
  TSmootherState Left, Right;
  float GainL, GainR;  // the gains reached at the end of the last block
};

// Sets the ramp's smoother (mode and time as SmootherSetTime) and starts it at the gains.
void StereoRampInit(TStereoRamp& Ramp, int32_t Mode, double TimeInSamples, float GainL, float GainR);

// Adds the stereo Src into the stereo Dst with the gains ramped towards (GainL, GainR).
void SmoothStereoRamp(float* Dst, const float* Src, int32_t Frames, float GainL, float GainR,
                      TStereoRamp& Ramp);
// The same for a mono Src added into both sides of the stereo Dst.
void SmoothMonoStereoRamp(float* Dst, const float* Src, int32_t Frames, float GainL, float GainR,
                          TStereoRamp& Ramp);
