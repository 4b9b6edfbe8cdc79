#pragma once
// Sample-level building blocks shared by the plugin code: the renderer's
// sample-rate constants, pitch and level constants, the block kernels (gain, mix,
// pan ramp, downmix), second-order filters, the denormal cleaner, the shaping
// kernels and the double split kernels. Audio is 32-bit float; stereo is
// interleaved (left, right).
//
// Nothing here needs the Windows API, so it builds and is tested natively too.
#include <cstdint>

// ---------------------------------------------------------------------------
// Constants (ln = natural logarithm)

namespace SoundConst {
inline constexpr double LN2 = 0.69314718055994530942;
inline constexpr double InvLN2 = 1.0 / LN2;
inline constexpr double HalfLN2 = LN2 / 2;
inline constexpr double LN601 = 6.39859493453520690;
inline constexpr double LN11 = 2.39789527279837054;
inline constexpr double InvLN11 = 1.0 / LN11;
inline constexpr double LN3 = 1.09861228866810969;
inline constexpr double InvLN3 = 1.0 / LN3;
inline constexpr double LN7 = 1.94591014905531331;
// ln of 10^(1/20): a level in dB times this is the natural-log gain.
inline constexpr double DBFactor = 2.30258509299404568 * 0.05;
inline constexpr double Semitone = LN2 / 12;
inline constexpr double Cent = Semitone / 100;
inline constexpr double InvSemitone = 1.0 / Semitone;
// log2(440): A4 = 440 Hz is note 57.
inline constexpr double PitchReference = 8.78135971352465980;
inline constexpr double EqualPowerGain = 0.70710678118654752;  // sin(pi/4)
inline constexpr double InvEqualPowerGain = 1.0 / EqualPowerGain;
// Below this magnitude a filter state is flushed to zero (2^-24).
inline constexpr float DenormalThreshold = 5.9604644775390625e-8f;
}  // namespace SoundConst

// ln(0.01): the coefficient exp(K / T) leaves 1 % of the distance after T steps.
inline constexpr double AnimationDecayConstant = -4.60517018598809136804;

// The one-pole coefficient for a time of T samples (T > 0).
double SmoothingCoefficient(double TimeInSamples);

// ---------------------------------------------------------------------------
// TAudioRenderer: the sample-rate dependent constants of one plugin instance.

class TAudioRenderer {
public:
  // Without a source the renderer starts at 44100 Hz.
  explicit TAudioRenderer(const TAudioRenderer* Source = nullptr);
  // Stores the rate and recomputes every derived value. A rate below 1 Hz would
  // turn the constants into infinities; it is refused and the old rate kept.
  virtual void SetSampleRate(int32_t Rate);
  virtual ~TAudioRenderer() = default;

  int32_t SampleRate() const { return FSampleRate; }
  double RateReciprocal() const { return FRateReciprocal; }  // 1 / rate
  double RateRatio() const { return FRateRatio; }            // 44100 / rate
  double TwoPiByRate() const { return FTwoPiByRate; }
  float Nyquist() const { return FNyquist; }                 // rate x 0.4999
  float MsFactor() const { return FMsFactor; }               // rate ratio x 0.001
  float MsFactor10() const { return FMsFactor10; }
  float MsFactor32768() const { return FMsFactor32768; }
  // One-pole coefficient of a 15 ms smoothing time.
  double Smoothing15ms() const { return FSmoothing15ms; }
  double MsToSamples(double Ms) const { return Ms * 0.001 * FSampleRate; }

private:
  int32_t FSampleRate = 0;
  double FRateReciprocal = 0, FRateRatio = 0, FTwoPiByRate = 0;
  float FNyquist = 0, FMsFactor = 0, FMsFactor10 = 0, FMsFactor32768 = 0;
  double FSmoothing15ms = 0;
};

// ---------------------------------------------------------------------------
// Block kernels. Counts of 0 or less process nothing; no argument is checked.
// The stereo forms return the source pointer advanced past what they read.
// Ramped forms use the gain g0 + i x step at frame i, so that the vector path,
// which computes several frames at once, gives exactly the one-by-one result.

// Gains of the 2x2 matrix: outL = inL x LL + inR x RL, outR = inL x LR + inR x RR.
struct TMatrixGains {
  float LL, RL, LR, RR;
  float StepLL, StepRL, StepLR, StepRR;
};

struct TSoundKernels {
  // dst[2i] += src[2i]; dst[2i+1] += src[2i+1]
  const float* (*StereoAdd)(const float* Src, float* Dst, int32_t Frames);
  // dst[2i] += src[2i] x gainL; dst[2i+1] += src[2i+1] x gainR
  const float* (*StereoMix)(const float* Src, float* Dst, int32_t Frames, float GainL, float GainR);
  const float* (*StereoMixRamped)(const float* Src, float* Dst, int32_t Frames, float GainL,
                                  float GainR, float StepL, float StepR);
  // dst[2i] += src[i] x gainL; dst[2i+1] += src[i] x gainR
  const float* (*MonoToStereoMix)(const float* Src, float* Dst, int32_t Frames, float GainL,
                                  float GainR);
  const float* (*MonoToStereoMixRamped)(const float* Src, float* Dst, int32_t Frames, float GainL,
                                        float GainR, float StepL, float StepR);
  // dst[i] += src[i] x gain
  void (*MonoMix)(const float* Src, float* Dst, int32_t Count, float Gain);
  // dst[i] = src[i] x gain
  void (*MonoScale)(const float* Src, float* Dst, int32_t Count, float Gain);
  void (*MonoScaleRamped)(const float* Src, float* Dst, int32_t Count, float Gain, float Step);
  // dst = src x (gainL, gainR)
  const float* (*StereoScale)(const float* Src, float* Dst, int32_t Frames, float GainL, float GainR);
  // both gains grow by the one step
  const float* (*StereoScaleRamped)(const float* Src, float* Dst, int32_t Frames, float GainL,
                                    float GainR, float Step);
  // dst[i] = src[2i] + src[2i+1]
  void (*StereoToMono)(const float* Src, float* Dst, int32_t Frames);
  // dst[i] = (src[2i] + src[2i+1]) x gain
  void (*StereoToMonoGain)(const float* Src, float* Dst, int32_t Frames, float Gain);
  // dst = matrix x src, frame by frame (src = dst allowed); gains ramp by their steps
  const float* (*MatrixMix)(const float* Src, float* Dst, int32_t Frames, const TMatrixGains& G);
  // dst[i] = (src[2i] + src[2i+1]) x 0.5
  void (*PairAverage)(const double* Src, double* Dst, int32_t Pairs);
};

// The table the program uses: the vector forms where the processor has them.
const TSoundKernels& SoundKernels();
// Both forms, so that they can be held against each other.
const TSoundKernels& ScalarSoundKernels();
const TSoundKernels& VectorSoundKernels();

// ---------------------------------------------------------------------------
// Second-order filters: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, in double
// precision. After each block the state is cleaned of values below
// SoundConst::DenormalThreshold.

struct TBiquadCoeffs {
  double B0, B1, B2, A1, A2;
};
struct TBiquadState {
  double X1, X2, Y1, Y2;
};

void BiquadMono(const float* Src, float* Dst, int32_t Count, const TBiquadCoeffs& C, TBiquadState& S);
// Interleaved stereo, one state per channel (State[0] left, State[1] right).
void BiquadStereo(const float* Src, float* Dst, int32_t Frames, const TBiquadCoeffs& C,
                  TBiquadState State[2]);

// Sets every value whose magnitude is below SoundConst::DenormalThreshold to 0.
void CleanDenormals(double* Values, int32_t Count);

// ---------------------------------------------------------------------------
// Shaping kernels. Counts of 0 or less process nothing; Src = Dst is allowed.

// dst[i] = |2 d - C| x Scale, d the distance of src[i] x Rate to its nearest
// integer: with C = 1 a triangle from 1 at whole numbers to 0 half-way between.
void TriangleShaper(const float* Src, float* Dst, int32_t Count, float Rate, float C, float Scale);
// dst[i] = (src[i] - C)^2 x src[i]^2
void SquaredEnvelope(const float* Src, float* Dst, int32_t Count, float C);
// dst[i] = A - g, with g starting at Gain and multiplied by Factor after each sample.
void ExpDecayFill(float* Dst, int32_t Count, float A, float Gain, float Factor);

// ---------------------------------------------------------------------------
// Double split: n = trunc(x), x -= n, Out = n (SplitDoubles) or
// (n << Shift) + Offset (SplitDoublesShifted). A value beyond the 64-bit range is
// taken as the nearest representable integer and NaN as 0, so the split never
// meets an undefined conversion.

void SplitDoubles(double* X, int64_t* Out, int32_t Count);
void SplitDoublesShifted(double* X, int64_t* Out, int32_t Count, int32_t Shift, int64_t Offset);

// ---------------------------------------------------------------------------
// Name tables

inline constexpr const wchar_t* SampleFormatNames[3] = {L"16Bit int", L"32Bit float", L"64Bit float"};
inline constexpr const wchar_t* ChannelLayoutNames[2] = {L"mono", L"stereo"};
