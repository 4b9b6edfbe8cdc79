/*
 * Carries audio between interleaved stereo host buffers and the plugin's buffers, laid out either
 * per pin or per channel (the Split methods). SetPins stores the pin lists that the copies walk,
 * and its per-channel choice has to be in place before SetBlockSize, which reads it. For a pin it
 * handles, a copy asks GetInputBuffer or GetOutputBuffer for the stereo side, offering the
 * caller's buffer as the default, and gives it back through the matching release call. Output pins
 * are summed: with inputs present the result replaces what the host buffer held, without inputs it
 * is added on top.
 */
#include "WrapperCopyOperations.h"

#include <algorithm>
#include <cstring>

#include "SoundKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Interleaved stereo frames to one buffer per channel, and back (written, or
// added to what D holds). The vector rounds do the same single-precision
// operations as the scalar loop, so the results are the same bit for bit.
void SplitStereo(const float* S, float* L, float* R, int32_t Frames) {
  int32_t f = 0;
#if defined(__SSE2__)
  // Takes only whole groups of four frames; f carries on into the scalar loop. With 10 frames, 0
  // to 7 go here and 8 and 9 below.
  for (; f + 4 <= Frames; f += 4) {
    const __m128 A = _mm_loadu_ps(S + 2 * f), B = _mm_loadu_ps(S + 2 * f + 4);
    // A holds L0 R0 L1 R1 and B holds L2 R2 L3 R3, so the even elements give L0 to L3 and the odd
    // ones R0 to R3.
    _mm_storeu_ps(L + f, _mm_shuffle_ps(A, B, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(R + f, _mm_shuffle_ps(A, B, _MM_SHUFFLE(3, 1, 3, 1)));
  }
#endif
  for (; f < Frames; ++f) {
    L[f] = S[2 * f];
    R[f] = S[2 * f + 1];
  }
}

// Without Add, D is never read, so it may hold anything beforehand. L and R may be the same
// buffer, which puts a mono channel on both sides.
void JoinStereo(const float* L, const float* R, float* D, int32_t Frames, bool Add) {
  int32_t f = 0;
#if defined(__SSE2__)
  for (; f + 4 <= Frames; f += 4) {
    const __m128 A = _mm_loadu_ps(L + f), B = _mm_loadu_ps(R + f);
    __m128 Lo = _mm_unpacklo_ps(A, B), Hi = _mm_unpackhi_ps(A, B);
    if (Add) {
      Lo = _mm_add_ps(_mm_loadu_ps(D + 2 * f), Lo);
      Hi = _mm_add_ps(_mm_loadu_ps(D + 2 * f + 4), Hi);
    } else {
      // Adding zero turns -0 into +0, as adding to a cleared buffer would; a plain store would
      // keep the -0.
      Lo = _mm_add_ps(Lo, _mm_setzero_ps());
      Hi = _mm_add_ps(Hi, _mm_setzero_ps());
    }
    _mm_storeu_ps(D + 2 * f, Lo);
    _mm_storeu_ps(D + 2 * f + 4, Hi);
  }
#endif
  for (; f < Frames; ++f) {
    if (Add) {
      D[2 * f] += L[f];
      D[2 * f + 1] += R[f];
    } else {
      D[2 * f] = L[f] + 0.0f;
      D[2 * f + 1] = R[f] + 0.0f;
    }
  }
}

}  // namespace

void TWrapperProcessInterface::SetPins(std::vector<TWrapperPin> Inputs, std::vector<TWrapperPin> Outputs,
                                       bool PerChannel) {
  FInputs = std::move(Inputs);
  FOutputs = std::move(Outputs);
  FPerChannel = PerChannel;
}

void TWrapperProcessInterface::SetBlockSize(int32_t Frames) {
  if (FPerChannel) FScratch.assign(size_t(std::max(Frames, 0)) * 2, 0.0f);
}

// Only ever grows the scratch, so a block longer than the one announced still fits, at the cost of
// an allocation during that copy. A negative count compares as zero and never reaches the resize.
void TWrapperProcessInterface::EnsureBlockSize(int32_t Frames) {
  if (FScratch.size() < size_t(std::max(Frames, 0)) * 2) FScratch.resize(size_t(Frames) * 2);
}

int32_t TWrapperProcessInterface::ChannelTotal(const std::vector<TWrapperPin>& Pins) {
  int32_t N = 0;
  for (const TWrapperPin& P : Pins) N += std::max(P.Channels, 0);
  return N;
}

void TWrapperProcessInterface::CopyInputs(float* Default, float* const* PinBuffers, int32_t Frames) {
  const TSoundKernels& K = SoundKernels();
  for (int32_t i = 0; i < int32_t(FInputs.size()); ++i) {
    float* Source = GetInputBuffer(i, Default, true);
    if (Copies(FInputs[i])) {
      if (FInputs[i].Channels == 1)
        K.StereoToMonoGain(Source, PinBuffers[i], Frames, 0.5f);
      else if (FInputs[i].Channels == 2)
        std::memcpy(PinBuffers[i], Source, size_t(Frames) * 2 * sizeof(float));
      else
        ShowMessage(L"wrapper TODO 4 - let us know!!!");
    }
    ReleaseInputBuffer(i, Source, true);
  }
}

void TWrapperProcessInterface::CopyInputsSplit(float* Default, float* const* ChannelBuffers, int32_t ChannelCount,
                                               int32_t Frames) {
  const TSoundKernels& K = SoundKernels();
  // c is the pin's first channel and i the pin. The step reads the current pin's width before
  // moving i, and runs for uncopied pins too, so later pins keep their places. Pins of 2, 1 and 2
  // channels with ChannelCount 4 start at 0, 2 and 3; the last has room for its left side only.
  for (int32_t c = 0, i = 0; c < ChannelCount && i < int32_t(FInputs.size()); c += std::max(FInputs[i].Channels, 0), ++i) {
    const TWrapperPin& Pin = FInputs[i];
    float* Source = GetInputBuffer(i, Default, true);
    if (Copies(Pin)) {
      if (Pin.Channels == 1) {
        K.StereoToMonoGain(Source, ChannelBuffers[c], Frames, 0.5f);
      } else if (Pin.Channels == 2) {
        // A stereo pin at the last channel keeps its left side only: the channel
        // buffers end there.
        float* L = ChannelBuffers[c];
        float* R = c + 1 < ChannelCount ? ChannelBuffers[c + 1] : nullptr;
        if (R) {
          SplitStereo(Source, L, R, Frames);
        } else {
          for (int32_t f = 0; f < Frames; ++f) L[f] = Source[2 * f];
        }
      } else {
        ShowMessage(L"wrapper TODO 3 - let us know!!!");
      }
    }
    ReleaseInputBuffer(i, Source, true);
  }
}

void TWrapperProcessInterface::CopyOutputs(float* const* PinBuffers, float* HostOut, int32_t Frames) {
  const TSoundKernels& K = SoundKernels();
  // Has to precede the loop, since the pins below mix into the buffer. With no inputs the earlier
  // content stays and is added to.
  if (!FInputs.empty()) std::memset(HostOut, 0, size_t(Frames) * 2 * sizeof(float));
  for (int32_t o = 0; o < int32_t(FOutputs.size()); ++o) {
    float* Target = GetOutputBuffer(o, HostOut, true);
    if (FOutputs[o].Channels == 1)
      K.MonoToStereoMix(PinBuffers[o], Target, Frames, 1.0f, 1.0f);
    else if (FOutputs[o].Channels == 2)
      K.StereoAdd(PinBuffers[o], Target, Frames);
    else
      ShowMessage(L"wrapper TODO 2 - let us know!!!");
    ReleaseOutputBuffer(o, Target, true);
  }
}

void TWrapperProcessInterface::CopyOutputsSplit(float* const* ChannelBuffers, float* HostOut, int32_t ChannelCount,
                                                int32_t Frames) {
  const TSoundKernels& K = SoundKernels();
  const size_t HostBytes = size_t(Frames) * 2 * sizeof(float);
  // HostOut is cleared when the plugin has inputs. The first stereo or mono pin
  // that goes there writes it whole in place of clearing and adding: x + 0 is
  // what the cleared buffer plus x gives, the sign of a zero included.
  bool Clear = !FInputs.empty();
  for (int32_t c = 0, o = 0; c < ChannelCount && o < int32_t(FOutputs.size()); c += std::max(FOutputs[o].Channels, 0), ++o) {
    const TWrapperPin& Pin = FOutputs[o];
    // Skipping still advances c by the pin's width, so the following pins read their own channels.
    if (Pin.Channels < 1 || !Copies(Pin)) continue;
    // Only the channels that the buffers hold take part.
    const int32_t Have = std::min(Pin.Channels, ChannelCount - c);
    float* Target = GetOutputBuffer(o, HostOut, true);
    // A wide pin is first summed into the scratch, each channel on both sides, then added to the
    // target in one go. That add needs valid content, so a pending clear happens here first.
    if (Pin.Channels > 2) {
      if (Clear && Target == HostOut) {
        std::memset(HostOut, 0, HostBytes);
        Clear = false;
      }
      EnsureBlockSize(Frames);
      // Fetched after EnsureBlockSize because growing the vector can move its storage.
      float* Scratch = FScratch.data();
      std::memset(Scratch, 0, HostBytes);
      for (int32_t k = 0; k < Have; ++k) K.MonoToStereoMix(ChannelBuffers[c + k], Scratch, Frames, 1.0f, 1.0f);
      K.StereoAdd(Scratch, Target, Frames);
    } else {
      const float* L = ChannelBuffers[c];
      // A mono pin, or a stereo pin with only one channel left, sends that channel to both sides.
      const float* R = Pin.Channels == 2 && Have == 2 ? ChannelBuffers[c + 1] : L;
      const bool Add = !(Clear && Target == HostOut);
      JoinStereo(L, R, Target, Frames, Add);
      if (!Add) Clear = false;
    }
    ReleaseOutputBuffer(o, Target, true);
  }
  // Still set when no pin has written to HostOut, for example when all were skipped or had other
  // targets; the host then gets silence.
  if (Clear) std::memset(HostOut, 0, HostBytes);
}
