#include "ToolkitUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RgbToArgb, SwapsRedAndBlueAndKeepsOpaqueJustBelowFull) {
  struct Case {
    uint32_t rgb;
    std::optional<uint8_t> alpha;
    uint32_t argb;
  };
  const Case cases[] = {
      {0xFFFFFF, {}, 0xFEFFFFFF},  {0xFFFFFF, 255, 0xFEFFFFFF}, {0xFFFFFF, 210, 0xD2FFFFFF},
      {0x0000FF, 0, 0x00FF0000},   {0xFF0000, {}, 0xFE0000FF},  {0x123456, 0x80, 0x80563412},
      {0xAB123456, 1, 0x01563412},  // the unused top byte of a window colour is dropped
  };
  for (const auto& c : cases) EXPECT_EQ(RgbToArgb(c.rgb, c.alpha), c.argb) << std::hex << c.rgb;
}

TEST(FloatToInt, TruncatesTowardZero) {
  EXPECT_EQ(FloatToInt(-2.7), -2);
  EXPECT_EQ(FloatToInt(2.7), 2);
  EXPECT_EQ(FloatToInt(-0.5), 0);
  EXPECT_EQ(FloatToInt(4e15 + 0.5), 4000000000000000);
}

TEST(FloatToInt, OutOfRangeGivesTheIndefiniteValue) {
  EXPECT_EQ(FloatToInt(std::nan("")), INT64_MIN);
  EXPECT_EQ(FloatToInt(1e19), INT64_MIN);
  EXPECT_EQ(FloatToInt(-1e19), INT64_MIN);
  EXPECT_EQ(FloatToInt(std::numeric_limits<double>::infinity()), INT64_MIN);
}

TEST(CompareText, NullCountsAsEmptyAndOrderIsByUnit) {
  EXPECT_EQ(CompareText(nullptr, L""), 0);
  EXPECT_EQ(CompareText(L"", nullptr), 0);
  EXPECT_EQ(CompareText(nullptr, L"a"), -1);
  EXPECT_EQ(CompareText(L"abc", L"abc"), 0);
  EXPECT_EQ(CompareText(L"abc", L"abd"), -1);
  EXPECT_EQ(CompareText(L"abcd", L"abc"), 1);
  EXPECT_EQ(CompareText(L"Z", L"a"), -1);           // no case folding
  EXPECT_EQ(CompareText(L"\u5b8b", L"a"), 1);       // units compare unsigned
  EXPECT_EQ(CompareText(Text(L"a\0b", 3), Text(L"a\0c", 3)), -1);  // a text may hold zeros
}

TEST(SameBytes, GivesTheSignOfTheFirstDifferenceWhateverTheAlignment) {
  alignas(4) uint8_t a[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  alignas(4) uint8_t b[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(SameBytes(a, b, 12), 0);
  b[4] = 4;  // lower first, but a higher byte follows in the same word
  b[7] = 200;
  EXPECT_EQ(SameBytes(a, b, 12), 1);
  EXPECT_EQ(SameBytes(b, a, 12), -1);
  EXPECT_EQ(SameBytes(a + 1, b + 1, 11), 1);
  EXPECT_EQ(SameBytes(a, b, 4), 0);
  EXPECT_EQ(SameBytes(a, b, 0), 0);
}

TEST(Join, PutsThePartsInOrder) {
  EXPECT_EQ(JoinTexts({L"C:\\Loomwave", L"\\QV.EXE"}), L"C:\\Loomwave\\QV.EXE");
  EXPECT_EQ(JoinTexts({}), L"");
  const ByteSet a{1, 2}, none, b{3};
  EXPECT_EQ(JoinByteSets({a, none, b}), (ByteSet{1, 2, 3}));
  EXPECT_TRUE(JoinByteSets({none, none}).empty());
}

TEST(RawMemory, ReadsAndWritesUnalignedAndBounded) {
  uint8_t buffer[9] = {};
  EXPECT_EQ(WriteInt(buffer + 1, -2), buffer + 1);
  EXPECT_EQ(ReadInt(buffer + 1), -2);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[5], 0);

  uint8_t target[4] = {9, 9, 9, 9};
  WriteBytesAt(target, ByteSet{1, 2, 3}, 2);
  EXPECT_EQ(target[1], 2);
  EXPECT_EQ(target[2], 9);  // stops at the given length
  WriteBytesAt(target, ByteSet{5, 6}, 10);
  EXPECT_EQ(target[1], 6);
  EXPECT_EQ(target[2], 9);  // a longer length never reads past the bytes
}

TEST(WideText, RoundTripsWithOneTerminatingZero) {
  const Text text = L"安装 Loomwave";
  const ByteSet wide = TextToWide(text);
  ASSERT_EQ(wide.size(), (text.size() + 1) * 2);
  EXPECT_EQ(wide[wide.size() - 1], 0);
  EXPECT_EQ(wide[wide.size() - 2], 0);
  EXPECT_EQ(wide[0], 0x89);  // 安 is U+5B89, little-endian
  EXPECT_EQ(wide[1], 0x5B);
  EXPECT_EQ(WideToText(wide), text);
}

TEST(WideText, ReadingStopsAtTheZeroOrTheEndOfTheData) {
  const ByteSet unterminated{'a', 0, 'b', 0};
  EXPECT_EQ(WideToText(unterminated), L"ab");
  const ByteSet odd{'a', 0, 'b'};
  EXPECT_EQ(WideToText(odd), L"a");
  const ByteSet early{'a', 0, 0, 0, 'c', 0};
  EXPECT_EQ(WideToText(early), L"a");
  EXPECT_EQ(WideToText(ByteSet{}), L"");
}
