/*
 * Checks the audio kernels and their helpers against a second implementation or against numbers
 * worked out by hand. The scalar and vector kernel tables run on identical noise and must agree
 * bit for bit; a second test pins several scalar kernels to literal results, which through the
 * first test binds their vector forms too. The remaining tests cover in-place and negative-count
 * calls, constants that depend on the sample rate, biquad filters, shapers and the splitting of
 * doubles. Buffers and objects are local to each test, so no test relies on another having run
 * first.
 */
#include "SoundKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "DSP_Smoothing.h"

namespace {

// The explicit seed makes a failing case repeat with the same data. Values run from -1.5 to 1.5,
// so some samples lie beyond a full scale of 1.
std::vector<float> Noise(size_t N, uint32_t Seed) {
  std::mt19937 Gen(Seed);
  std::uniform_real_distribution<float> D(-1.5f, 1.5f);
  std::vector<float> V(N);
  for (auto& X : V) X = D(Gen);
  return V;
}

// One kernel call on fresh buffers: source and destination of 2 x N floats plus a
// guard zone that no kernel may touch.
struct TKernelCase {
  const char* Name;
  // Gives back the source pointer as the kernel advanced it, or nullptr where there is no such
  // pointer to compare.
  std::function<const void*(const TSoundKernels&, const float* Src, float* Dst, int32_t N)> Run;
  // A 0 switches the pointer check off and goes with the cases whose Run gives nullptr.
  int SrcPerFrame;  // floats read per frame, for the advanced pointer
  // Floats by which the buffers are moved off their 16-byte alignment (doubles
  // keep their own alignment of 8).
  int Offset = 1;
};

// All eight values are nonzero, unlike in the in-place test below, so a vector form that ignored
// one of the last four would show up in the comparison.
const TMatrixGains Matrix{0.9f, 0.2f, -0.3f, 1.1f, 0.001f, -0.002f, 0.003f, 0.0005f};

// Left and right get different gains wherever a kernel takes two, so a vector form that swapped
// the sides could not pass.
std::vector<TKernelCase> KernelCases() {
  return {
      {"StereoAdd", [](auto& K, auto S, auto D, int32_t N) { return K.StereoAdd(S, D, N); }, 2},
      {"StereoMix", [](auto& K, auto S, auto D, int32_t N) { return K.StereoMix(S, D, N, 0.7f, -1.3f); }, 2},
      {"StereoMixRamped",
       [](auto& K, auto S, auto D, int32_t N) {
         return K.StereoMixRamped(S, D, N, 0.25f, 1.0f, 0.0137f, -0.021f);
       }, 2},
      {"MonoToStereoMix",
       [](auto& K, auto S, auto D, int32_t N) { return K.MonoToStereoMix(S, D, N, 0.6f, 0.45f); }, 1},
      {"MonoToStereoMixRamped",
       [](auto& K, auto S, auto D, int32_t N) {
         return K.MonoToStereoMixRamped(S, D, N, 0.1f, 0.9f, 0.031f, -0.017f);
       }, 1},
      {"MonoMix", [](auto& K, auto S, auto D, int32_t N) { K.MonoMix(S, D, N, 0.33f); return nullptr; }, 0},
      {"MonoScale", [](auto& K, auto S, auto D, int32_t N) { K.MonoScale(S, D, N, -2.5f); return nullptr; }, 0},
      {"MonoScaleRamped",
       [](auto& K, auto S, auto D, int32_t N) { K.MonoScaleRamped(S, D, N, 0.5f, 0.0173f); return nullptr; }, 0},
      {"StereoScale", [](auto& K, auto S, auto D, int32_t N) { return K.StereoScale(S, D, N, 1.7f, 0.3f); }, 2},
      {"StereoScaleRamped",
       [](auto& K, auto S, auto D, int32_t N) { return K.StereoScaleRamped(S, D, N, 0.2f, 0.8f, 0.011f); }, 2},
      {"StereoToMono", [](auto& K, auto S, auto D, int32_t N) { K.StereoToMono(S, D, N); return nullptr; }, 0},
      {"StereoToMonoGain",
       [](auto& K, auto S, auto D, int32_t N) { K.StereoToMonoGain(S, D, N, 0.5f); return nullptr; }, 0},
      {"MatrixMix", [](auto& K, auto S, auto D, int32_t N) { return K.MatrixMix(S, D, N, Matrix); }, 2},
      {"PairAverage",
       [](auto& K, auto S, auto D, int32_t N) {
         // PairAverage counts pairs of doubles, hence N / 2. One pair takes 4 floats of source
         // space, so 33 frames give 16 pairs, or 64 of the 66 floats in the block, and an odd N
         // never reads past it. Its Offset of 2 floats is 8 bytes, which keeps the doubles
         // aligned.
         K.PairAverage(reinterpret_cast<const double*>(S), reinterpret_cast<double*>(D), N / 2);
         return nullptr;
       }, 0, 2},
  };
}

// The counts sit on and next to multiples of 8 and 16, so the empty call, leftovers alone, whole
// blocks and blocks with leftovers all occur.
constexpr int32_t Lengths[] = {0, 1, 7, 8, 15, 16, 17, 33};
constexpr size_t Guard = 16;

TEST(SoundKernels, VectorFormsGiveTheScalarResultsBitForBit) {
  const TSoundKernels& Sc = ScalarSoundKernels();
  const TSoundKernels& Vc = VectorSoundKernels();
  for (const auto& C : KernelCases()) {
    for (int32_t N : Lengths) {
      // Offset by one float, so that the vector loop also runs on unaligned data.
      const int Off = C.Offset;
      // Source and destination use separate seed ranges (1 to 34 and 100 to 133), so they never
      // hold the same noise.
      const auto Src = Noise(2 * N + Guard + Off, 1 + N);
      const auto Dst0 = Noise(2 * N + Guard + Off, 100 + N);
      // Both runs start from the same destination content because the mixing kernels add to what
      // is already there.
      auto DS = Dst0, DV = Dst0;
      const void* RS = C.Run(Sc, Src.data() + Off, DS.data() + Off, N);
      const void* RV = C.Run(Vc, Src.data() + Off, DV.data() + Off, N);
      SCOPED_TRACE(std::string(C.Name) + " frames " + std::to_string(N));
      // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would differ. The range
      // takes in the offset and the guard zone, so the two checks against Dst0 below need to look
      // at the scalar buffer only.
      EXPECT_EQ(0, std::memcmp(DS.data(), DV.data(), DS.size() * sizeof(float)));
      EXPECT_EQ(RS, RV);
      if (C.SrcPerFrame) {
        // The returned pointer must stand just behind the last frame read: 7 frames advance it by
        // 14 floats for a stereo source and by 7 for a mono one. With 0 frames it is the source
        // itself.
        EXPECT_EQ(RS, Src.data() + Off + C.SrcPerFrame * N);
      }
      // Nothing outside the block is written.
      const size_t Used = Off + 2 * N;
      EXPECT_EQ(0, std::memcmp(DS.data() + Used, Dst0.data() + Used, Guard * sizeof(float)));
      EXPECT_EQ(0, std::memcmp(DS.data(), Dst0.data(), Off * sizeof(float)));
    }
  }
}

// The inputs are small integers and the gains binary fractions, so each result is exact and can be
// compared with EXPECT_EQ.
TEST(SoundKernels, ScalarFormsComputeTheirFormulas) {
  const TSoundKernels& K = ScalarSoundKernels();
  const float Src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  float D[8];
  auto Fill = [&](float V) { for (auto& X : D) X = V; };

  Fill(10);
  // The mix adds to the destination: 10 + 1 * 2 = 12 on the left, 10 + 2 * -1 = 8 on the right,
  // and 10 + 8 * -1 = 2 in the last frame.
  K.StereoMix(Src, D, 4, 2, -1);
  EXPECT_EQ(D[0], 12);
  EXPECT_EQ(D[1], 8);
  EXPECT_EQ(D[7], 2);

  // Ramped: frame i uses gain + i x step, each side its own step.
  Fill(0);
  K.StereoMixRamped(Src, D, 4, 1, 0, 0.5f, 0.25f);
  // Frame 3 has the gains 1 + 3 * 0.5 = 2.5 and 0 + 3 * 0.25 = 0.75.
  EXPECT_EQ(D[6], 7 * 2.5f);
  EXPECT_EQ(D[7], 8 * 0.75f);

  Fill(0);
  K.MonoToStereoMix(Src, D, 4, 1, 3);
  EXPECT_EQ(D[2], 2);
  EXPECT_EQ(D[3], 6);

  Fill(0);
  // One step serves both sides here: by frame 2 the gains 1 and 2 have grown to 3 and 4.
  K.StereoScaleRamped(Src, D, 4, 1, 2, 1);
  EXPECT_EQ(D[4], 5 * 3);
  EXPECT_EQ(D[5], 6 * 4);

  // D still holds the previous results, so this also shows that the kernel overwrites: (1 + 2) *
  // 0.5 = 1.5, with nothing added from before.
  K.StereoToMonoGain(Src, D, 4, 0.5f);
  EXPECT_EQ(D[0], 1.5f);
  EXPECT_EQ(D[3], 7.5f);

  const double Pairs[4] = {1, 2, -3, 10};
  double Avg[2];
  K.PairAverage(Pairs, Avg, 2);
  EXPECT_EQ(Avg[0], 1.5);
  EXPECT_EQ(Avg[1], 3.5);
}

TEST(SoundKernels, MatrixMixInPlace) {
  const TSoundKernels& K = SoundKernels();
  float B[4] = {1, 2, 3, 4};
  // Identity on itself: nothing changes.
  K.MatrixMix(B, B, 2, TMatrixGains{1, 0, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(B[0], 1);
  EXPECT_EQ(B[3], 4);
  // Swapping the sides in place needs both inputs of a frame read first.
  K.MatrixMix(B, B, 2, TMatrixGains{0, 1, 1, 0, 0, 0, 0, 0});
  // If the new left value were stored before the old one was read, B[1] would come out as 2
  // instead of 1.
  EXPECT_EQ(B[0], 2);
  EXPECT_EQ(B[1], 1);
  EXPECT_EQ(B[2], 4);
  EXPECT_EQ(B[3], 3);
}

TEST(SoundKernels, NegativeCountsProcessNothing) {
  const TSoundKernels& K = SoundKernels();
  float S[4] = {1, 1, 1, 1}, D[4] = {0, 0, 0, 0};
  // The source pointer must come back unmoved; advancing it by -5 frames would place it before the
  // array.
  EXPECT_EQ(K.StereoMix(S, D, -5, 1, 1), S);
  K.MonoScale(S, D, -1, 2);
  EXPECT_EQ(D[0], 0);
}

TEST(AudioRenderer, ConstantsFollowTheRate) {
  TAudioRenderer R;
  EXPECT_EQ(R.SampleRate(), 44100);
  EXPECT_DOUBLE_EQ(R.RateRatio(), 1.0);
  EXPECT_FLOAT_EQ(R.MsFactor(), 0.001f);
  EXPECT_FLOAT_EQ(R.MsFactor10(), 0.01f);
  EXPECT_FLOAT_EQ(R.MsFactor32768(), 32.768f);
  EXPECT_NEAR(R.MsToSamples(10), 441, 1e-9);

  // Setting the rate must refresh every derived constant, so the checks after it cover values that
  // the default rate of 44100 could not tell apart from fixed ones.
  R.SetSampleRate(48000);
  EXPECT_DOUBLE_EQ(R.RateReciprocal(), 1.0 / 48000);
  EXPECT_DOUBLE_EQ(R.RateRatio(), 44100.0 / 48000);
  EXPECT_DOUBLE_EQ(R.TwoPiByRate(), 2 * std::numbers::pi / 48000);
  EXPECT_FLOAT_EQ(R.Nyquist(), 48000 * 0.4999f);
  // After 15 ms one per cent of a step is left.
  EXPECT_NEAR(std::pow(R.Smoothing15ms(), 0.015 * 48000), 0.01, 1e-12);

  TAudioRenderer Copy(&R);
  EXPECT_EQ(Copy.SampleRate(), 48000);

  // A rate of 0 or below would make every constant infinite: it is refused.
  for (int32_t Bad : {0, -44100}) {
    R.SetSampleRate(Bad);
    // The last good rate stays in force, and with it the constants derived from it.
    EXPECT_EQ(R.SampleRate(), 48000);
    EXPECT_TRUE(std::isfinite(R.RateRatio()));
  }
}

TEST(SoundConstants, MatchTheirDefinitions) {
  EXPECT_DOUBLE_EQ(SoundConst::LN601, std::log(601.0));
  EXPECT_DOUBLE_EQ(SoundConst::LN11, std::log(11.0));
  EXPECT_DOUBLE_EQ(SoundConst::LN3, std::log(3.0));
  EXPECT_DOUBLE_EQ(SoundConst::LN7, std::log(7.0));
  // Multiplying decibels by this factor gives the natural logarithm of the gain: 20 dB becomes ln
  // 10, a gain of 10.
  EXPECT_DOUBLE_EQ(SoundConst::DBFactor, std::log(10.0) * 0.05);
  EXPECT_DOUBLE_EQ(SoundConst::PitchReference, std::log2(440.0));
  EXPECT_DOUBLE_EQ(SoundConst::EqualPowerGain, std::sin(std::numbers::pi / 4));
  // A power of two is exact in a float, so this one is compared without tolerance.
  EXPECT_EQ(SoundConst::DenormalThreshold, std::ldexp(1.0f, -24));
  EXPECT_DOUBLE_EQ(AnimationDecayConstant, std::log(0.01));
}

TEST(Biquad, FiltersAndFlushesDecayedState) {
  // y = 0.5 x + 0.5 x1: a two-tap average.
  const TBiquadCoeffs Avg{0.5, 0.5, 0, 0, 0};
  TBiquadState S{};
  const float In[4] = {2, 4, 4, 0};
  float Out[4];
  BiquadMono(In, Out, 4, Avg, S);
  // From a zero state the outputs are 0.5 * 2 = 1, then 0.5 * 4 + 0.5 * 2 = 3, then 4, and finally
  // 0.5 * 0 + 0.5 * 4 = 2.
  EXPECT_EQ(Out[0], 1);
  EXPECT_EQ(Out[1], 3);
  EXPECT_EQ(Out[2], 4);
  EXPECT_EQ(Out[3], 2);

  // A decaying resonance: once the state is below 2^-24 it is exactly 0.
  const TBiquadCoeffs Decay{1, 0, 0, -0.5, 0.1};
  TBiquadState St[2] = {};
  float Imp[2] = {1, -1}, Y[2];
  BiquadStereo(Imp, Y, 1, Decay, St);
  float Zero[64] = {}, Sink[64];
  // Each block is 32 stereo frames, which fills the 64 floats of Zero. St carries over from call
  // to call, so the impulse gets 256 silent frames to die away.
  for (int Block = 0; Block < 8; ++Block) BiquadStereo(Zero, Sink, 32, Decay, St);
  for (const auto& Ch : St) {
    EXPECT_EQ(Ch.Y1, 0.0);
    EXPECT_EQ(Ch.Y2, 0.0);
  }
  double V[3] = {1e-9, -1e-9, 1e-3};
  // The magnitude decides, not the sign: 1e-9 and -1e-9 lie below 2^-24, about 6e-8, and become 0,
  // while 1e-3 must stay exactly as it was.
  CleanDenormals(V, 3);
  EXPECT_EQ(V[0], 0.0);
  EXPECT_EQ(V[1], 0.0);
  EXPECT_EQ(V[2], 1e-3);
}

TEST(ShapingKernels, ComputeTheirFormulasInPlace) {
  // Each case runs alone on a buffer that is both source and destination.
  struct TShaperCase {
    float X, Rate, C, Scale, Want;
  };
  // The wanted values are |C - 2 * d| * Scale, where d is the distance from X * Rate to the
  // nearest integer. For X 0.7 and Rate 2, 1.4 lies 0.4 from 1, giving |0 - 0.8| * 1 = 0.8. Scale
  // is applied after the absolute value, so a negative one gives a negative result.
  const TShaperCase Shaper[] = {
      {0, 1, 1, 2, 2},        {0.25f, 1, 1, 2, 1},    {0.5f, 1, 1, 2, 0},
      // The distance to the nearest integer is the same on both sides of 0.
      {-0.25f, 1, 1, 2, 1},   {-1.75f, 1, 1, 2, 1},   {0.7f, 2, 0, 1, 0.8f},
      {1.75f, 1, 0.25f, -4, -1}, {0.1f, 1, 1.5f, 1, 1.3f},
  };
  for (const auto& C : Shaper) {
    float B = C.X;
    TriangleShaper(&B, &B, 1, C.Rate, C.C, C.Scale);
    EXPECT_FLOAT_EQ(B, C.Want) << "x " << C.X << " rate " << C.Rate << " c " << C.C;
  }

  struct TEnvelopeCase {
    float X, C, Want;
  };
  // The wanted values are (X * (C - X)) squared: 0.5 * 1.5 = 0.75 gives 0.5625, and 3 * (-1 - 3) =
  // -12 gives 144.
  const TEnvelopeCase Envelope[] = {
      {0, 2, 0}, {1, 2, 1}, {2, 2, 0}, {0.5f, 2, 0.5625f}, {-1, 1, 4}, {3, -1, 144},
  };
  for (const auto& C : Envelope) {
    float B = C.X;
    SquaredEnvelope(&B, &B, 1, C.C);
    EXPECT_FLOAT_EQ(B, C.Want) << "x " << C.X << " c " << C.C;
  }

  struct TDecayCase {
    float A, Gain, Factor, Want[4];
  };
  // Sample i is A - Gain * Factor^i. The first row closes in on 1 by halves, a negative Factor
  // alternates around A, and a Factor of 1 stays constant.
  const TDecayCase Decay[] = {
      {1, 0.5f, 0.5f, {0.5f, 0.75f, 0.875f, 0.9375f}},
      {0, -2, -0.5f, {2, -1, 0.5f, -0.25f}},
      {0.25f, 1, 1, {-0.75f, -0.75f, -0.75f, -0.75f}},
  };
  for (const auto& C : Decay) {
    float B[4];
    ExpDecayFill(B, 4, C.A, C.Gain, C.Factor);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(B[i], C.Want[i]) << "a " << C.A << " sample " << i;
  }

  // Counts of 0 or less write nothing.
  float Untouched[2] = {7, 7};
  // A single processed sample would show, as the 7 would turn into 1, 1764 or -1, depending on the
  // function.
  for (int32_t N : {0, -3}) {
    TriangleShaper(Untouched, Untouched, N, 1, 1, 1);
    SquaredEnvelope(Untouched, Untouched, N, 1);
    ExpDecayFill(Untouched, N, 0, 1, 1);
  }
  EXPECT_EQ(Untouched[0], 7);
  EXPECT_EQ(Untouched[1], 7);
}

TEST(DoubleSplit, IntegerAndFractionParts) {
  double X[5] = {2.75, -2.75, std::nan(""), 1e300, -1e300};
  int64_t N[5];
  // The integer parts go to N while X is overwritten with the fractions. Rounding is towards zero
  // and the fraction keeps its sign, so -2.75 splits into -2 and -0.75, not -3 and 0.25.
  SplitDoubles(X, N, 5);
  EXPECT_EQ(N[0], 2);
  EXPECT_EQ(X[0], 0.75);
  EXPECT_EQ(N[1], -2);
  EXPECT_EQ(X[1], -0.75);
  // Values with no 64-bit integer part stay defined.
  EXPECT_EQ(N[2], 0);
  // Converting an out-of-range double to an integer with a plain cast is undefined in C++, so the
  // limits expected here have to come from explicit handling.
  EXPECT_EQ(N[3], std::numeric_limits<int64_t>::max());
  EXPECT_EQ(N[4], std::numeric_limits<int64_t>::min());

  double Y[2] = {5.5, -3.25};
  int64_t M[2];
  // The integer part is shifted left by 4 and then moved by 100: 5 gives 80 + 100 = 180, and -3
  // gives -48 + 100 = 52. The fractions are left in Y as before.
  SplitDoublesShifted(Y, M, 2, 4, 100);
  EXPECT_EQ(M[0], (5 << 4) + 100);
  EXPECT_EQ(M[1], -3 * 16 + 100);
  EXPECT_EQ(Y[1], -0.25);
}

}  // namespace
