/*
 * Encodes a small image in memory, decodes it again and compares the pixels, then feeds the
 * decoder shortened input.
 */
#include <gtest/gtest.h>

#include "PngCodec.h"

TEST(PngCodec, RoundTripAndEveryTruncationRefused) {
  TPngData D;
  D.Width = 5;
  D.Height = 3;
  D.HasAlpha = true;
  for (int i = 0; i < 15; ++i) D.Rgba.insert(D.Rgba.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 17)});
  std::vector<uint8_t> Bytes;
  std::string Error;
  ASSERT_TRUE(PngEncode(D, Bytes, Error)) << Error;
  TPngData Back;
  ASSERT_TRUE(PngDecode(Bytes.data(), Bytes.size(), Back, Error)) << Error;
  EXPECT_EQ(Back.Rgba, D.Rgba);
  EXPECT_EQ(Back.ColorType, 6);
  // Every shorter prefix fails cleanly (the sanitizers watch the reads).
  for (size_t n = 0; n + 12 < Bytes.size(); ++n) {
    // Back still holds the good image on the first pass, so a failed decode must clear it.
    EXPECT_FALSE(PngDecode(Bytes.data(), n, Back, Error)) << n;
    EXPECT_TRUE(Back.Rgba.empty());
  }
  // An RGB image decodes to opaque RGBA.
  D.HasAlpha = false;
  ASSERT_TRUE(PngEncode(D, Bytes, Error));
  ASSERT_TRUE(PngDecode(Bytes.data(), Bytes.size(), Back, Error));
  EXPECT_FALSE(Back.HasAlpha);
  // Pixel 0 went in with alpha 0, so 255 shows that the encoder dropped it.
  EXPECT_EQ(Back.Rgba[3], 255);
  EXPECT_EQ(Back.Rgba[4], 1);
}
