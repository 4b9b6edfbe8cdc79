#include "WrapperCopyOperations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The host buffers: Default for every pin unless a pin has its own.
class TTestProcessor : public TWrapperProcessInterface {
public:
  float* GetInputBuffer(int32_t, float* Default, bool) override { return Default; }
  float* GetOutputBuffer(int32_t Index, float* Default, bool) override {
    return Index < int32_t(Own.size()) && Own[Index] ? Own[Index] : Default;
  }
  void ReleaseInputBuffer(int32_t, float*, bool) override { ++InputReleases; }
  void ReleaseOutputBuffer(int32_t, float*, bool) override { ++OutputReleases; }
  void ShowMessage(const String& Text) override { Messages.push_back(Text); }
  std::vector<float*> Own;
  std::vector<String> Messages;
  int InputReleases = 0, OutputReleases = 0;
};

constexpr int32_t N = 5;

std::vector<float> Stereo(float L, float R) {
  std::vector<float> V(2 * N);
  for (int32_t f = 0; f < N; ++f) {
    V[2 * f] = L;
    V[2 * f + 1] = R;
  }
  return V;
}

TEST(WrapperCopyOperations, InputsPerChannelStayInsideTheChannelBuffers) {
  TTestProcessor P;
  // A mono pin, a stereo pin, and a stereo pin that the channel count cuts off.
  P.SetPins({{1, true}, {2, true}, {2, true}}, {}, true);
  std::vector<float> Src = Stereo(0.25f, 0.75f);
  std::vector<float> C0(N, 9), C1(N, 9), C2(N, 9), C3(N, 9);
  float* Channels[4] = {C0.data(), C1.data(), C2.data(), C3.data()};
  P.CopyInputsSplit(Src.data(), Channels, 4, N);
  for (int32_t f = 0; f < N; ++f) {
    EXPECT_FLOAT_EQ(C0[f], 0.5f);  // (L + R) x 0.5
    EXPECT_EQ(C1[f], 0.25f);
    EXPECT_EQ(C2[f], 0.75f);
    EXPECT_EQ(C3[f], 0.25f);  // left side only: the buffers end there
  }
  EXPECT_EQ(P.InputReleases, 3);
}

TEST(WrapperCopyOperations, OutputsAddAtUnityGainAndHostOutIsClearedForEffects) {
  TTestProcessor P;
  P.SetPins({{2, true}}, {{1, true}, {4, false}, {2, false}}, true);
  std::vector<float> M(N, 0.5f), A(N, 1), B(N, 2), C(N, 3), D(N, 4), L(N, 0.125f), R(N, 0.0625f);
  float* Channels[7] = {M.data(), A.data(), B.data(), C.data(), D.data(), L.data(), R.data()};
  std::vector<float> Out = Stereo(100, 100);
  P.CopyOutputsSplit(Channels, Out.data(), 7, N);
  // Inactive pins still count while inactive outputs are processed (the default).
  for (int32_t f = 0; f < N; ++f) {
    EXPECT_FLOAT_EQ(Out[2 * f], 0.5f + 10 + 0.125f);
    EXPECT_FLOAT_EQ(Out[2 * f + 1], 0.5f + 10 + 0.0625f);
  }
  P.SetProcessInactiveOutputs(false);
  Out = Stereo(100, 100);
  P.CopyOutputsSplit(Channels, Out.data(), 7, N);
  for (int32_t f = 0; f < N; ++f) EXPECT_FLOAT_EQ(Out[2 * f], 0.5f);

  // An instrument's host buffer is added to, not cleared.
  TTestProcessor I;
  I.SetPins({}, {{2, true}}, true);
  Out = Stereo(1, 1);
  I.CopyOutputsSplit(&Channels[5], Out.data(), 2, N);
  EXPECT_FLOAT_EQ(Out[0], 1.125f);
  EXPECT_FLOAT_EQ(Out[1], 1.0625f);
}

TEST(WrapperCopyOperations, StereoPinBuffersAndUnexpectedChannelCounts) {
  TTestProcessor P;
  P.SetPins({{1, true}, {2, true}, {3, true}}, {{2, true}, {3, true}}, false);
  std::vector<float> Src = Stereo(0.2f, 0.4f);
  std::vector<float> Mono(N), Pair(2 * N), Odd(3 * N, 7);
  float* Pins[3] = {Mono.data(), Pair.data(), Odd.data()};
  P.CopyInputs(Src.data(), Pins, N);
  EXPECT_FLOAT_EQ(Mono[0], 0.3f);
  EXPECT_EQ(Pair, Src);
  EXPECT_EQ(Odd[0], 7);  // left out
  ASSERT_EQ(P.Messages.size(), 1u);
  EXPECT_EQ(P.Messages[0], L"wrapper TODO 4 - let us know!!!");
  EXPECT_EQ(P.InputReleases, 3);  // released all the same

  std::vector<float> Out = Stereo(5, 5);
  float* OutPins[2] = {Pair.data(), Odd.data()};
  P.CopyOutputs(OutPins, Out.data(), N);
  EXPECT_EQ(Out, Src);
  ASSERT_EQ(P.Messages.size(), 2u);
  EXPECT_EQ(P.Messages[1], L"wrapper TODO 2 - let us know!!!");
  EXPECT_EQ(P.OutputReleases, 2);

  // A pin with a host buffer of its own is summed there, not into the default.
  std::vector<float> Own = Stereo(1, 1);
  P.Own = {Own.data()};
  Out = Stereo(5, 5);
  P.CopyOutputs(OutPins, Out.data(), N);
  EXPECT_FLOAT_EQ(Own[0], 1.2f);
  EXPECT_EQ(Out[0], 0.0f);
}

}  // namespace

TEST(WrapperCopyOperations, AnEffectsHostOutIsTheClearedBufferPlusItsPinsBitForBit) {
  TTestProcessor P;
  P.SetPins({{2, true}}, {{2, true}, {1, true}}, true);
  std::vector<float> L = {-0.0f, 1e-40f, 0.1f, -3.5f, -0.0f}, R = {0.0f, -1e-40f, -0.2f, 7.0f, 2.5f};
  std::vector<float> M(N, 0.25f);
  float* Channels[3] = {L.data(), R.data(), M.data()};
  std::vector<float> Out = Stereo(100, 100);
  P.SetPins({{2, true}}, {{2, true}}, true);
  P.CopyOutputsSplit(Channels, Out.data(), 2, N);
  for (int32_t f = 0; f < N; ++f) {
    const float WantL = 0.0f + L[f], WantR = 0.0f + R[f];  // a negative zero sums to +0
    EXPECT_EQ(std::memcmp(&Out[2 * f], &WantL, 4), 0) << f;
    EXPECT_EQ(std::memcmp(&Out[2 * f + 1], &WantR, 4), 0) << f;
  }
  // The first pin into HostOut writes it, the next adds.
  P.SetPins({{2, true}}, {{2, true}, {1, true}}, true);
  Out = Stereo(100, 100);
  P.CopyOutputsSplit(Channels, Out.data(), 3, N);
  for (int32_t f = 0; f < N; ++f) EXPECT_EQ(Out[2 * f], (0.0f + L[f]) + 0.25f) << f;
  // Pins with buffers of their own leave HostOut cleared all the same.
  std::vector<float> Own = Stereo(1, 1);
  P.Own = {Own.data(), Own.data()};
  Out = Stereo(100, 100);
  P.CopyOutputsSplit(Channels, Out.data(), 3, N);
  for (float V : Out) EXPECT_EQ(V, 0.0f);
  EXPECT_EQ(Own[4], (1.0f + 0.1f) + 0.25f);  // frame 2, left
}
