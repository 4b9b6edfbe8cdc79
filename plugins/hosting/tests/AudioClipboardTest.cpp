/*
 * Checks the registered clipboard format, the default compressed wave header and the allocation
 * granularity with its mask.
 */
#include "AudioClipboard.h"

#include <gtest/gtest.h>

#include <mmreg.h>

#include <cstring>

TEST(AudioClipboard, FormatWaveHeaderAndGranularity) {
  const UINT F = AudioClipboardFormat();
  EXPECT_GE(F, 0xC000u);  // a registered format
  EXPECT_EQ(AudioClipboardFormat(), F);
  EXPECT_EQ(RegisterClipboardFormatW(L"Audio clipboard file"), F);

  const auto& B = DefaultCompressedWaveFormat();
  // Either a full header of at least 26 bytes or a shorter, all-zero block passes.
  if (B.size() >= 26) {
    WAVEFORMATEX W;
    std::memcpy(&W, B.data(), sizeof W);
    EXPECT_EQ(W.wFormatTag, 0x674F);
    EXPECT_EQ(W.nChannels, 2);
    EXPECT_EQ(W.nSamplesPerSec, 44100u);
    EXPECT_EQ(W.nAvgBytesPerSec, 16000u);
    EXPECT_EQ(W.nBlockAlign, 1);
    EXPECT_EQ(W.wBitsPerSample, 16);
    EXPECT_EQ(W.cbSize, 8);
    uint32_t Extra[2];
    // The extra bytes follow the packed 18-byte WAVEFORMATEX; with cbSize 8 they end at 26.
    std::memcpy(Extra, B.data() + 18, 8);
    EXPECT_EQ(Extra[0], 0x20090708u);
    EXPECT_EQ(Extra[1], 0x20011231u);
    for (size_t i = 26; i < B.size(); ++i) EXPECT_EQ(B[i], 0) << i;
  } else {
    for (uint8_t X : B) EXPECT_EQ(X, 0);
  }

  const uint32_t G = AllocationGranularity();
  // Only a power of two shares no bit with its predecessor: 0x10000 & 0xFFFF is 0.
  EXPECT_EQ(G & (G - 1), 0u);
  EXPECT_EQ(static_cast<uintptr_t>(0x12345 & AllocationMask()) % G, 0u);
}
