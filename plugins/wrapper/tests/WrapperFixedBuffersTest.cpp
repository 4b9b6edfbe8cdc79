#include "WrapperFixedBuffers.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Copies the fixed block through, so that the output shows the lag.
class TPassThrough : public TFixedBlockProcessor {
public:
  void ProcessFixedBlock(float* Source, float* Dest, int32_t Frames) override {
    ++Blocks;
    for (int32_t i = 0; i < 2 * Frames; ++i) Dest[i] = Source ? Source[i] : 1.0f;
  }
  int Blocks = 0;
};

// A ramp of Frames stereo frames: frame f holds f + 1 on both sides.
std::vector<float> Ramp(int32_t Frames) {
  std::vector<float> V(size_t(Frames) * 2);
  for (int32_t f = 0; f < Frames; ++f) V[2 * f] = V[2 * f + 1] = float(f + 1);
  return V;
}

TEST(WrapperFixedBuffers, OutputLagsTheInputByTwoFixedBlocksForAnyHostBlock) {
  for (int32_t HostBlock : {1, 7, 32, 96, 100, 500}) {
    TWrapperFixedBuffers F;
    F.Setup(96, 1, 1);
    ASSERT_EQ(F.Latency(), 192);
    TPassThrough P;
    const int32_t Total = 2000;
    const std::vector<float> In = Ramp(Total);
    std::vector<float> Out(In.size(), -1.0f);
    for (int32_t At = 0; At < Total; At += HostBlock) {
      const int32_t N = std::min(HostBlock, Total - At);
      F.Render(In.data() + 2 * At, Out.data() + 2 * At, N, true, P);
    }
    // Until two blocks were processed the effect's input stands in Dest.
    for (int32_t f = 0; f < Total; ++f) {
      const float Want = f < 192 ? float(f + 1) : float(f + 1 - 192);
      ASSERT_EQ(Out[2 * f], Want) << "host block " << HostBlock << " frame " << f;
      ASSERT_EQ(Out[2 * f + 1], Want);
    }
    EXPECT_EQ(F.BlocksProcessed(), 20);
    EXPECT_EQ(P.Blocks, Total / 96);
  }
}

TEST(WrapperFixedBuffers, InPlaceRenderingAndAnInstrumentsUntouchedDest) {
  TWrapperFixedBuffers F;
  F.Setup(8, 1, 1);
  TPassThrough P;
  std::vector<float> Buf = Ramp(40);
  const std::vector<float> In = Buf;
  F.Render(Buf.data(), Buf.data(), 40, true, P);
  for (int32_t f = 16; f < 40; ++f) EXPECT_EQ(Buf[2 * f], In[2 * (f - 16)]) << f;

  // No inputs: nothing is written before two blocks, then the plugin's output adds.
  TWrapperFixedBuffers G;
  G.Setup(8, 0, 1);
  std::vector<float> Dest(80, 0.5f);
  G.Render(In.data(), Dest.data(), 40, false, P);
  for (int32_t f = 0; f < 16; ++f) EXPECT_EQ(Dest[2 * f], 0.5f) << f;
  for (int32_t f = 16; f < 40; ++f) EXPECT_EQ(Dest[2 * f], 1.5f) << f;
}

TEST(WrapperFixedBuffers, ScratchGrowsForALongerBlockAndSizesAreBounded) {
  TWrapperFixedBuffers F;
  F.Setup(4, 1, 1);
  TPassThrough P;
  // In place: the scratch keeps the input while the block is written.
  std::vector<float> InOut(2 * 300);
  F.Render(InOut.data(), InOut.data(), 300, true, P);
  EXPECT_EQ(F.ScratchFrames(), 448);  // (300 + 128) raised to a multiple of 32
  F.Render(InOut.data(), InOut.data(), 10, true, P);
  EXPECT_EQ(F.ScratchFrames(), 448);

  for (int32_t Bad : {0, -4, MaxFixedBlockSize + 1}) {
    TWrapperFixedBuffers B;
    B.Setup(Bad, 1, 1);
    EXPECT_FALSE(B.Active()) << Bad;
  }
  EXPECT_EQ(F.InputAt(1), nullptr);
  EXPECT_EQ(F.OutputAt(-1), nullptr);
}

}  // namespace
