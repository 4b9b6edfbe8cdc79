/*
 * Provides the sample loops for mixing, scaling, channel conversion, filtering and shaping, plus
 * the rate-dependent factors of a renderer. The mixing and scaling loops exist twice, as plain
 * scalar code and as SSE2 code, and are reached through two tables of function pointers with the
 * same layout. A vector kernel handles whole blocks and passes the index where it stopped to the
 * scalar loop, which finishes the remainder. Both forms must perform the same operations in the
 * same order, or their results drift apart. Filters keep their history in a state supplied by the
 * caller, so consecutive blocks must pass the same one.
 */
#include "SoundKernels.h"

#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VX_HAVE_SSE2 1
#endif

// The result raised to the power TimeInSamples is exp(AnimationDecayConstant), so a value
// multiplied by it once a sample decays by the same share over the given time, whatever the sample
// rate.
double SmoothingCoefficient(double TimeInSamples) {
  return std::exp(AnimationDecayConstant / TimeInSamples);
}

// ---------------------------------------------------------------------------
// TAudioRenderer

TAudioRenderer::TAudioRenderer(const TAudioRenderer* Source) {
  SetSampleRate(Source ? Source->SampleRate() : 44100);
}

// Recomputes every factor derived from the rate, so they cannot disagree with each other. At 44100
// the rate ratio is 1 and the millisecond factor 0.001; at 88200 both are halved.
void TAudioRenderer::SetSampleRate(int32_t Rate) {
  // A rate of zero or less is ignored and the previous factors stay, which also keeps the
  // divisions below defined.
  if (Rate < 1) return;
  FSampleRate = Rate;
  FRateReciprocal = 1.0 / Rate;
  FRateRatio = 44100.0 / Rate;
  FTwoPiByRate = 2 * 3.14159265358979323846 / Rate;
  FNyquist = static_cast<float>(Rate * 0.4999);
  FMsFactor = static_cast<float>(FRateRatio * 0.001);
  FMsFactor10 = FMsFactor * 10;
  FMsFactor32768 = FMsFactor * 32768;
  // 15 ms expressed in samples, 661.5 at 44100.
  FSmoothing15ms = SmoothingCoefficient(15 * 0.001 * Rate);
}

// ---------------------------------------------------------------------------
// Scalar kernels: the reference for the vector forms below, and the remainder
// loop that finishes their blocks. The vector forms call them with offsets, so
// the ramped ones take the index of their first frame.

namespace {

// The gain is computed from the frame index instead of being accumulated. Rounding errors do not
// build up, and a vector lane or a remainder loop can start at any frame and get the same value.
inline float Ramp(float Gain, float Step, int32_t I) { return Gain + static_cast<float>(I) * Step; }

// S and D point to the start of the block, not to frame From. The index i therefore stays the
// frame number within the block, which the ramped variants need for their gain.
void StereoAddFrom(const float* S, float* D, int32_t From, int32_t Frames) {
  for (int32_t i = From; i < Frames; ++i) {
    D[2 * i] += S[2 * i];
    D[2 * i + 1] += S[2 * i + 1];
  }
}
void StereoMixFrom(const float* S, float* D, int32_t From, int32_t Frames, float GL, float GR) {
  for (int32_t i = From; i < Frames; ++i) {
    D[2 * i] += S[2 * i] * GL;
    D[2 * i + 1] += S[2 * i + 1] * GR;
  }
}
void StereoMixRampedFrom(const float* S, float* D, int32_t From, int32_t Frames, float GL, float GR,
                         float SL, float SR) {
  for (int32_t i = From; i < Frames; ++i) {
    D[2 * i] += S[2 * i] * Ramp(GL, SL, i);
    D[2 * i + 1] += S[2 * i + 1] * Ramp(GR, SR, i);
  }
}
// S and D must be separate buffers: if they were the same, writing D[0] would change S[0] before
// the right channel reads it.
void MonoToStereoMixFrom(const float* S, float* D, int32_t From, int32_t Frames, float GL, float GR) {
  for (int32_t i = From; i < Frames; ++i) {
    D[2 * i] += S[i] * GL;
    D[2 * i + 1] += S[i] * GR;
  }
}
void MonoToStereoMixRampedFrom(const float* S, float* D, int32_t From, int32_t Frames, float GL,
                               float GR, float SL, float SR) {
  for (int32_t i = From; i < Frames; ++i) {
    D[2 * i] += S[i] * Ramp(GL, SL, i);
    D[2 * i + 1] += S[i] * Ramp(GR, SR, i);
  }
}
void MonoMixFrom(const float* S, float* D, int32_t From, int32_t Count, float G) {
  for (int32_t i = From; i < Count; ++i) D[i] += S[i] * G;
}
// The scale loops overwrite D, whereas the mix loops add to it, so D needs no earlier content
// here.
void MonoScaleFrom(const float* S, float* D, int32_t From, int32_t Count, float G) {
  for (int32_t i = From; i < Count; ++i) D[i] = S[i] * G;
}
void MonoScaleRampedFrom(const float* S, float* D, int32_t From, int32_t Count, float G, float St) {
  for (int32_t i = From; i < Count; ++i) D[i] = S[i] * Ramp(G, St, i);
}
void StereoScaleFrom(const float* S, float* D, int32_t From, int32_t Frames, float GL, float GR) {
  for (int32_t i = From; i < Frames; ++i) {
    D[2 * i] = S[2 * i] * GL;
    D[2 * i + 1] = S[2 * i + 1] * GR;
  }
}
// Both channels share one step but start from their own gains, so the difference between the two
// gains stays constant over the ramp.
void StereoScaleRampedFrom(const float* S, float* D, int32_t From, int32_t Frames, float GL, float GR,
                           float St) {
  for (int32_t i = From; i < Frames; ++i) {
    D[2 * i] = S[2 * i] * Ramp(GL, St, i);
    D[2 * i + 1] = S[2 * i + 1] * Ramp(GR, St, i);
  }
}
// Output i is written after inputs 2i and 2i + 1 are read and never lands on an input still to
// come, so D may be S. The plain sum can reach twice the input level.
void StereoToMonoFrom(const float* S, float* D, int32_t From, int32_t Frames) {
  for (int32_t i = From; i < Frames; ++i) D[i] = S[2 * i] + S[2 * i + 1];
}
void StereoToMonoGainFrom(const float* S, float* D, int32_t From, int32_t Frames, float G) {
  for (int32_t i = From; i < Frames; ++i) D[i] = (S[2 * i] + S[2 * i + 1]) * G;
}
void PairAverageFrom(const double* S, double* D, int32_t From, int32_t Pairs) {
  for (int32_t i = From; i < Pairs; ++i) D[i] = (S[2 * i] + S[2 * i + 1]) * 0.5;
}

// A negative count runs no loop, and this keeps the returned source pointer from moving backwards
// in that case.
inline int32_t Count0(int32_t N) { return N > 0 ? N : 0; }

// Returns the source position after the consumed frames, so a caller can continue with the next
// block from there. The stereo kernels advance two floats a frame, the mono-to-stereo ones one.
const float* ScStereoAdd(const float* S, float* D, int32_t N) {
  StereoAddFrom(S, D, 0, N);
  return S + 2 * Count0(N);
}
const float* ScStereoMix(const float* S, float* D, int32_t N, float GL, float GR) {
  StereoMixFrom(S, D, 0, N, GL, GR);
  return S + 2 * Count0(N);
}
const float* ScStereoMixRamped(const float* S, float* D, int32_t N, float GL, float GR, float SL,
                               float SR) {
  StereoMixRampedFrom(S, D, 0, N, GL, GR, SL, SR);
  return S + 2 * Count0(N);
}
const float* ScMonoToStereoMix(const float* S, float* D, int32_t N, float GL, float GR) {
  MonoToStereoMixFrom(S, D, 0, N, GL, GR);
  return S + Count0(N);
}
const float* ScMonoToStereoMixRamped(const float* S, float* D, int32_t N, float GL, float GR,
                                     float SL, float SR) {
  MonoToStereoMixRampedFrom(S, D, 0, N, GL, GR, SL, SR);
  return S + Count0(N);
}
void ScMonoMix(const float* S, float* D, int32_t N, float G) { MonoMixFrom(S, D, 0, N, G); }
void ScMonoScale(const float* S, float* D, int32_t N, float G) { MonoScaleFrom(S, D, 0, N, G); }
void ScMonoScaleRamped(const float* S, float* D, int32_t N, float G, float St) {
  MonoScaleRampedFrom(S, D, 0, N, G, St);
}
const float* ScStereoScale(const float* S, float* D, int32_t N, float GL, float GR) {
  StereoScaleFrom(S, D, 0, N, GL, GR);
  return S + 2 * Count0(N);
}
const float* ScStereoScaleRamped(const float* S, float* D, int32_t N, float GL, float GR, float St) {
  StereoScaleRampedFrom(S, D, 0, N, GL, GR, St);
  return S + 2 * Count0(N);
}
void ScStereoToMono(const float* S, float* D, int32_t N) { StereoToMonoFrom(S, D, 0, N); }
void ScStereoToMonoGain(const float* S, float* D, int32_t N, float G) {
  StereoToMonoGainFrom(S, D, 0, N, G);
}
void ScPairAverage(const double* S, double* D, int32_t N) { PairAverageFrom(S, D, 0, N); }

// The matrix has no vector form: it is one kernel in both tables. Both inputs of a
// frame are read before its outputs are written, so src = dst works.
const float* MatrixMixAll(const float* S, float* D, int32_t N, const TMatrixGains& G) {
  const bool Still = G.StepLL == 0 && G.StepRL == 0 && G.StepLR == 0 && G.StepRR == 0;
  // Unity gains without a ramp change nothing in place, so the loop is skipped. With separate
  // buffers it still has to run, because it does the copying.
  if (Still && S == D && G.LL == 1 && G.RL == 0 && G.LR == 0 && G.RR == 1) return S + 2 * Count0(N);
  for (int32_t i = 0; i < N; ++i) {
    const float L = S[2 * i], R = S[2 * i + 1];
    // RL carries the right input into the left output, and LR the left input into the right
    // output.
    D[2 * i] = L * Ramp(G.LL, G.StepLL, i) + R * Ramp(G.RL, G.StepRL, i);
    D[2 * i + 1] = L * Ramp(G.LR, G.StepLR, i) + R * Ramp(G.RR, G.StepRR, i);
  }
  return S + 2 * Count0(N);
}

// The entries are matched to the fields of TSoundKernels by position. A kernel that is added or
// moved must take the same place in the vector table, or a call reaches the wrong function.
const TSoundKernels ScalarTable = {
    ScStereoAdd,        ScStereoMix,       ScStereoMixRamped, ScMonoToStereoMix,
    ScMonoToStereoMixRamped, ScMonoMix,    ScMonoScale,       ScMonoScaleRamped,
    ScStereoScale,      ScStereoScaleRamped, ScStereoToMono,  ScStereoToMonoGain,
    MatrixMixAll,       ScPairAverage,
};

#if VX_HAVE_SSE2
// ---------------------------------------------------------------------------
// Vector kernels: 8 floats (4 stereo frames) a round; the scalar loop finishes.
// Each lane performs the same single-precision operations as the scalar loop, so
// the results are bit for bit the same.

inline __m128 Ld(const float* P) { return _mm_loadu_ps(P); }
// Loads and stores are the unaligned forms, so the buffers may begin at any float.
inline void St(float* P, __m128 V) { _mm_storeu_ps(P, V); }
// Frame indices of a stereo register holding frames i and i+1: (i, i, i+1, i+1).
inline __m128 StereoIdx(int32_t I) {
  // _mm_set_epi32 takes the highest lane first, so the arguments read backwards compared with
  // memory order.
  return _mm_cvtepi32_ps(_mm_set_epi32(I + 1, I + 1, I, I));
}
inline __m128 MonoIdx(int32_t I) { return _mm_cvtepi32_ps(_mm_set_epi32(I + 3, I + 2, I + 1, I)); }

const float* VcStereoAdd(const float* S, float* D, int32_t N) {
  int32_t i = 0;
  // With N = 10 the rounds start at frames 0 and 4, and the scalar loop does frames 8 and 9. For N
  // below 4 the scalar loop does everything.
  for (; i + 4 <= N; i += 4) {
    St(D + 2 * i, _mm_add_ps(Ld(D + 2 * i), Ld(S + 2 * i)));
    St(D + 2 * i + 4, _mm_add_ps(Ld(D + 2 * i + 4), Ld(S + 2 * i + 4)));
  }
  StereoAddFrom(S, D, i, N);
  return S + 2 * Count0(N);
}
const float* VcStereoMix(const float* S, float* D, int32_t N, float GL, float GR) {
  // The gains alternate in the order of the interleaved samples, so one register covers two
  // frames.
  const __m128 G = _mm_setr_ps(GL, GR, GL, GR);
  int32_t i = 0;
  for (; i + 4 <= N; i += 4) {
    St(D + 2 * i, _mm_add_ps(Ld(D + 2 * i), _mm_mul_ps(Ld(S + 2 * i), G)));
    St(D + 2 * i + 4, _mm_add_ps(Ld(D + 2 * i + 4), _mm_mul_ps(Ld(S + 2 * i + 4), G)));
  }
  StereoMixFrom(S, D, i, N, GL, GR);
  return S + 2 * Count0(N);
}
const float* VcStereoMixRamped(const float* S, float* D, int32_t N, float GL, float GR, float SL,
                               float SR) {
  const __m128 G = _mm_setr_ps(GL, GR, GL, GR), Sp = _mm_setr_ps(SL, SR, SL, SR);
  int32_t i = 0;
  for (; i + 4 <= N; i += 4) {
    // Index times step, then plus gain, is the order Ramp uses. Adding a step register each round
    // instead would round differently and no longer match the scalar results.
    const __m128 G0 = _mm_add_ps(G, _mm_mul_ps(StereoIdx(i), Sp));
    const __m128 G1 = _mm_add_ps(G, _mm_mul_ps(StereoIdx(i + 2), Sp));
    St(D + 2 * i, _mm_add_ps(Ld(D + 2 * i), _mm_mul_ps(Ld(S + 2 * i), G0)));
    St(D + 2 * i + 4, _mm_add_ps(Ld(D + 2 * i + 4), _mm_mul_ps(Ld(S + 2 * i + 4), G1)));
  }
  StereoMixRampedFrom(S, D, i, N, GL, GR, SL, SR);
  return S + 2 * Count0(N);
}
const float* VcMonoToStereoMix(const float* S, float* D, int32_t N, float GL, float GR) {
  const __m128 G = _mm_setr_ps(GL, GR, GL, GR);
  int32_t i = 0;
  for (; i + 4 <= N; i += 4) {
    // Four mono samples a, b, c, d become a, a, b, b and c, c, d, d, so each one meets both the
    // left and the right gain.
    const __m128 M = Ld(S + i);
    St(D + 2 * i, _mm_add_ps(Ld(D + 2 * i), _mm_mul_ps(_mm_unpacklo_ps(M, M), G)));
    St(D + 2 * i + 4, _mm_add_ps(Ld(D + 2 * i + 4), _mm_mul_ps(_mm_unpackhi_ps(M, M), G)));
  }
  MonoToStereoMixFrom(S, D, i, N, GL, GR);
  return S + Count0(N);
}
const float* VcMonoToStereoMixRamped(const float* S, float* D, int32_t N, float GL, float GR,
                                     float SL, float SR) {
  const __m128 G = _mm_setr_ps(GL, GR, GL, GR), Sp = _mm_setr_ps(SL, SR, SL, SR);
  int32_t i = 0;
  for (; i + 4 <= N; i += 4) {
    const __m128 M = Ld(S + i);
    const __m128 G0 = _mm_add_ps(G, _mm_mul_ps(StereoIdx(i), Sp));
    const __m128 G1 = _mm_add_ps(G, _mm_mul_ps(StereoIdx(i + 2), Sp));
    St(D + 2 * i, _mm_add_ps(Ld(D + 2 * i), _mm_mul_ps(_mm_unpacklo_ps(M, M), G0)));
    St(D + 2 * i + 4, _mm_add_ps(Ld(D + 2 * i + 4), _mm_mul_ps(_mm_unpackhi_ps(M, M), G1)));
  }
  MonoToStereoMixRampedFrom(S, D, i, N, GL, GR, SL, SR);
  return S + Count0(N);
}
void VcMonoMix(const float* S, float* D, int32_t N, float Gs) {
  const __m128 G = _mm_set1_ps(Gs);
  int32_t i = 0;
  // A mono register holds four frames, so the two registers of a round cover eight samples instead
  // of four.
  for (; i + 8 <= N; i += 8) {
    St(D + i, _mm_add_ps(Ld(D + i), _mm_mul_ps(Ld(S + i), G)));
    St(D + i + 4, _mm_add_ps(Ld(D + i + 4), _mm_mul_ps(Ld(S + i + 4), G)));
  }
  MonoMixFrom(S, D, i, N, Gs);
}
void VcMonoScale(const float* S, float* D, int32_t N, float Gs) {
  const __m128 G = _mm_set1_ps(Gs);
  int32_t i = 0;
  for (; i + 8 <= N; i += 8) {
    St(D + i, _mm_mul_ps(Ld(S + i), G));
    St(D + i + 4, _mm_mul_ps(Ld(S + i + 4), G));
  }
  MonoScaleFrom(S, D, i, N, Gs);
}
void VcMonoScaleRamped(const float* S, float* D, int32_t N, float Gs, float Sts) {
  const __m128 G = _mm_set1_ps(Gs), Sp = _mm_set1_ps(Sts);
  int32_t i = 0;
  for (; i + 8 <= N; i += 8) {
    // The second register of the round starts four samples later, hence the index i + 4 in its
    // ramp.
    St(D + i, _mm_mul_ps(Ld(S + i), _mm_add_ps(G, _mm_mul_ps(MonoIdx(i), Sp))));
    St(D + i + 4, _mm_mul_ps(Ld(S + i + 4), _mm_add_ps(G, _mm_mul_ps(MonoIdx(i + 4), Sp))));
  }
  MonoScaleRampedFrom(S, D, i, N, Gs, Sts);
}
const float* VcStereoScale(const float* S, float* D, int32_t N, float GL, float GR) {
  const __m128 G = _mm_setr_ps(GL, GR, GL, GR);
  int32_t i = 0;
  for (; i + 4 <= N; i += 4) {
    St(D + 2 * i, _mm_mul_ps(Ld(S + 2 * i), G));
    St(D + 2 * i + 4, _mm_mul_ps(Ld(S + 2 * i + 4), G));
  }
  StereoScaleFrom(S, D, i, N, GL, GR);
  return S + 2 * Count0(N);
}
const float* VcStereoScaleRamped(const float* S, float* D, int32_t N, float GL, float GR, float Sts) {
  // The step register holds one value in all lanes, in contrast to the ramped mixes, where left
  // and right have their own steps.
  const __m128 G = _mm_setr_ps(GL, GR, GL, GR), Sp = _mm_set1_ps(Sts);
  int32_t i = 0;
  for (; i + 4 <= N; i += 4) {
    St(D + 2 * i, _mm_mul_ps(Ld(S + 2 * i), _mm_add_ps(G, _mm_mul_ps(StereoIdx(i), Sp))));
    St(D + 2 * i + 4,
       _mm_mul_ps(Ld(S + 2 * i + 4), _mm_add_ps(G, _mm_mul_ps(StereoIdx(i + 2), Sp))));
  }
  StereoScaleRampedFrom(S, D, i, N, GL, GR, Sts);
  return S + 2 * Count0(N);
}
// Sums of neighbouring pairs of two registers (frames i..i+3).
inline __m128 PairSums(const float* S) {
  // A holds L0 R0 L1 R1 and B holds L2 R2 L3 R3. The first shuffle collects the four left samples,
  // the second the four right ones, and the addition gives the mono sums in frame order.
  const __m128 A = Ld(S), B = Ld(S + 4);
  return _mm_add_ps(_mm_shuffle_ps(A, B, _MM_SHUFFLE(2, 0, 2, 0)),
                    _mm_shuffle_ps(A, B, _MM_SHUFFLE(3, 1, 3, 1)));
}
void VcStereoToMono(const float* S, float* D, int32_t N) {
  int32_t i = 0;
  for (; i + 8 <= N; i += 8) {
    St(D + i, PairSums(S + 2 * i));
    St(D + i + 4, PairSums(S + 2 * i + 8));
  }
  StereoToMonoFrom(S, D, i, N);
}
void VcStereoToMonoGain(const float* S, float* D, int32_t N, float Gs) {
  const __m128 G = _mm_set1_ps(Gs);
  int32_t i = 0;
  for (; i + 8 <= N; i += 8) {
    // The gain is applied to the finished sum, as in the scalar loop; scaling left and right
    // separately could round differently.
    St(D + i, _mm_mul_ps(PairSums(S + 2 * i), G));
    St(D + i + 4, _mm_mul_ps(PairSums(S + 2 * i + 8), G));
  }
  StereoToMonoGainFrom(S, D, i, N, Gs);
}
void VcPairAverage(const double* S, double* D, int32_t N) {
  const __m128d Half = _mm_set1_pd(0.5);
  int32_t i = 0;
  for (; i + 4 <= N; i += 4) {
    // A register holds only two doubles, so the four pairs of a round take two passes.
    for (int32_t k = 0; k < 4; k += 2) {
      const __m128d A = _mm_loadu_pd(S + 2 * (i + k)), B = _mm_loadu_pd(S + 2 * (i + k) + 2);
      // With A = (s0, s1) and B = (s2, s3) the unpacked registers are (s0, s2) and (s1, s3), and
      // their sum is (s0 + s1, s2 + s3).
      const __m128d Sum = _mm_add_pd(_mm_unpacklo_pd(A, B), _mm_unpackhi_pd(A, B));
      _mm_storeu_pd(D + i + k, _mm_mul_pd(Sum, Half));
    }
  }
  PairAverageFrom(S, D, i, N);
}

// Follows the field order of the scalar table, and shares its matrix kernel.
const TSoundKernels VectorTable = {
    VcStereoAdd,        VcStereoMix,       VcStereoMixRamped, VcMonoToStereoMix,
    VcMonoToStereoMixRamped, VcMonoMix,    VcMonoScale,       VcMonoScaleRamped,
    VcStereoScale,      VcStereoScaleRamped, VcStereoToMono,  VcStereoToMonoGain,
    MatrixMixAll,       VcPairAverage,
};
#endif

}  // namespace

const TSoundKernels& ScalarSoundKernels() { return ScalarTable; }

// The choice is made when the code is built, with no processor check at run time. Without SSE2
// both accessors return the same scalar table.
const TSoundKernels& VectorSoundKernels() {
#if VX_HAVE_SSE2
  return VectorTable;
#else
  return ScalarTable;
#endif
}

const TSoundKernels& SoundKernels() { return VectorSoundKernels(); }

// ---------------------------------------------------------------------------
// Second-order filters

namespace {
// Computes one output from the current input, the last two inputs and the last two outputs. The A
// coefficients are subtracted: with B0 = 1, A1 = -0.5 and the rest 0, the input 1, 0, 0 gives 1,
// 0.5, 0.25.
inline float BiquadStep(float In, const TBiquadCoeffs& C, TBiquadState& S) {
  const double X = In;
  const double Y = C.B0 * X + C.B1 * S.X1 + C.B2 * S.X2 - C.A1 * S.Y1 - C.A2 * S.Y2;
  // The older value must be moved before the newer one is overwritten, otherwise both would hold
  // the same sample.
  S.X2 = S.X1;
  S.X1 = X;
  S.Y2 = S.Y1;
  // The feedback keeps the double value; only the returned sample is rounded to float, so that
  // rounding does not feed back into the filter.
  S.Y1 = Y;
  return static_cast<float>(Y);
}
inline void CleanState(TBiquadState& S) {
  double V[4] = {S.X1, S.X2, S.Y1, S.Y2};
  CleanDenormals(V, 4);
  // The braces fill the state in declaration order, so this relies on TBiquadState declaring X1,
  // X2, Y1, Y2 in that order.
  S = {V[0], V[1], V[2], V[3]};
}
}  // namespace

void BiquadMono(const float* Src, float* Dst, int32_t Count, const TBiquadCoeffs& C, TBiquadState& S) {
  // Each sample is read before its output is written, so Src and Dst may be the same buffer.
  for (int32_t i = 0; i < Count; ++i) Dst[i] = BiquadStep(Src[i], C, S);
  // A decaying tail would otherwise leave ever smaller numbers in the history, which many
  // processors handle slowly. Doing this once a block keeps the check out of the sample loop.
  CleanState(S);
}

void BiquadStereo(const float* Src, float* Dst, int32_t Frames, const TBiquadCoeffs& C,
                  TBiquadState State[2]) {
  // The channels share the coefficients but each has its own history; using one state for both
  // would mix left into right.
  for (int32_t i = 0; i < Frames; ++i) {
    Dst[2 * i] = BiquadStep(Src[2 * i], C, State[0]);
    Dst[2 * i + 1] = BiquadStep(Src[2 * i + 1], C, State[1]);
  }
  CleanState(State[0]);
  CleanState(State[1]);
}

void CleanDenormals(double* Values, int32_t Count) {
  // Values exactly at the threshold stay, and so does NaN, for which the comparison is false.
  for (int32_t i = 0; i < Count; ++i)
    if (std::fabs(Values[i]) < SoundConst::DenormalThreshold) Values[i] = 0;
}

// ---------------------------------------------------------------------------
// Shaping kernels

void TriangleShaper(const float* Src, float* Dst, int32_t Count, float Rate, float C, float Scale) {
  for (int32_t i = 0; i < Count; ++i) {
    const float T = Src[i] * Rate;
    // The distance to the nearest integer runs from 0 to 0.5 and forms a triangle over T. For T =
    // 0.75 it is 0.25, so C = 1 and Scale = 1 give 0.5. Halfway values give 0.5 whichever way they
    // are rounded.
    const float D = std::fabs(T - std::nearbyint(T));
    Dst[i] = std::fabs(2 * D - C) * Scale;
  }
}

void SquaredEnvelope(const float* Src, float* Dst, int32_t Count, float C) {
  for (int32_t i = 0; i < Count; ++i) {
    // The output is the square of X times (X - C), so it is zero at X = 0 and X = C and never
    // negative. X = 0.5 with C = 1 gives 0.0625.
    const float X = Src[i], D = X - C;
    Dst[i] = D * D * (X * X);
  }
}

void ExpDecayFill(float* Dst, int32_t Count, float A, float Gain, float Factor) {
  // The value is stored before the gain shrinks, so the first output is A - Gain. A = 1, Gain = 1
  // and Factor = 0.5 give 0, 0.5, 0.75. Gain is a copy, so a caller that continues the curve must
  // work out the next start gain itself.
  for (int32_t i = 0; i < Count; ++i) {
    Dst[i] = A - Gain;
    Gain *= Factor;
  }
}

// ---------------------------------------------------------------------------
// Double split

namespace {
// Converting a NaN or an out-of-range double to an integer is undefined in C++, so these cases are
// settled before the cast.
int64_t TruncSaturated(double X) {
  if (std::isnan(X)) return 0;
  constexpr double Limit = 9223372036854775808.0;  // 2^63
  // 2^63 itself does not fit in int64_t, so the upper test includes it. -2^63 does fit, so the
  // lower test leaves it to the cast.
  if (X >= Limit) return std::numeric_limits<int64_t>::max();
  if (X < -Limit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(X);
}
}  // namespace

void SplitDoubles(double* X, int64_t* Out, int32_t Count) {
  SplitDoublesShifted(X, Out, Count, 0, 0);
}

// Splits each X into its integer part, which goes shifted and offset to Out, and the remainder,
// which stays in X. X = -2.75 with Shift 32 and Offset 5 leaves -0.75 in X and stores -2 * 2^32 +
// 5. Only the low six bits of Shift count, so 64 acts as 0, and bits shifted out at the top are
// lost.
void SplitDoublesShifted(double* X, int64_t* Out, int32_t Count, int32_t Shift, int64_t Offset) {
  for (int32_t i = 0; i < Count; ++i) {
    const int64_t N = TruncSaturated(X[i]);
    // Truncation goes towards zero, so the remainder has the sign of the input. For a saturated
    // input it is what lies beyond the limit, not a fraction, and NaN stays NaN.
    X[i] -= static_cast<double>(N);
    // Shifting the bit pattern keeps the fixed-point meaning for negative values
    // without the undefined shift of a negative number.
    Out[i] = static_cast<int64_t>((static_cast<uint64_t>(N) << (Shift & 63)) +
                                  static_cast<uint64_t>(Offset));
  }
}
