#include "RuntimeText.h"

#include <gtest/gtest.h>

using namespace rt;
using Pieces = std::vector<Text>;

TEST(RuntimeText, SplitKeepsInnerEmptyPiecesAndDropsAnEmptyRemainder) {
  const Text sep = L"###:###";
  struct Case { Text in; int max; Pieces out; } cases[] = {
      {L"hanhua###:###http://a/b.png###:###http://a###:###120###:###5000###:###3000", -1,
       {L"hanhua", L"http://a/b.png", L"http://a", L"120", L"5000", L"3000"}},
      {L"a###:###b###:###", -1, {L"a", L"b"}},        // separator at the end: no empty last piece
      {L"a###:######:###b", -1, {L"a", L"", L"b"}},   // two in a row: an empty piece between
      {L"###:###a", -1, {L"", L"a"}},
      {L"no separator", -1, {L"no separator"}},
      {L"", -1, {}},
      {L"a###:###b###:###c", 2, {L"a", L"b"}},
      {L"a###:###b", 0, {}},
      {L"汉化###:###程序", -1, {L"汉化", L"程序"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.in, sep, c.max), c.out) << c.in;
  // Lines end in "\r\n" only: a lone "\n" does not separate.
  EXPECT_EQ(Split(L"one\r\ntwo\nthree\r\n", L"\r\n"), (Pieces{L"one", L"two\nthree"}));
  EXPECT_EQ(Split(L"abc", L""), Pieces{L"abc"});
}

TEST(RuntimeText, FindIgnoresAsciiCaseOnlyWhenAsked) {
  const Text path = L"C:\\Program Files\\Loomwave 12\\QV.EXE";
  EXPECT_EQ(Find(path, L"loomwave 12", 1, Case::Ignore), 18);
  EXPECT_EQ(Find(path, L"loomwave 12"), -1);
  EXPECT_EQ(Find(path, L"\\", 4), 17);
  EXPECT_EQ(Find(path, L"\\", 40), -1);
  EXPECT_EQ(Find(path, L"C:", -5), 1);
  EXPECT_EQ(Find(path, L""), -1);
  EXPECT_EQ(Find(L"ab", L"abc"), -1);
  // Chinese text has no case: it is matched exactly in both modes.
  EXPECT_EQ(Find(L"请选择Loomwave 12安装目录", L"安装", 1, Case::Ignore), 15);
  EXPECT_EQ(Find(L"ＡＢ", L"ａｂ", 1, Case::Ignore), -1);

  EXPECT_EQ(FindBack(L"a\\b\\c", L"\\"), 4);
  EXPECT_EQ(FindBack(L"a\\b\\c", L"\\", 3), 2);
  EXPECT_EQ(FindBack(L"a\\b\\c", L"\\", 1), -1);
  EXPECT_EQ(FindBack(L"xQVqv", L"QV", INT_MAX, Case::Ignore), 4);
  EXPECT_EQ(FindBack(L"abc", L"", 3), -1);
}

TEST(RuntimeText, ReplaceRemovesTheProgramNameInAnyCase) {
  EXPECT_EQ(Replace(L"D:\\Loomwave 12\\qv.ExE", L"\\QV.exe", {}, 1, -1, Case::Ignore),
            L"D:\\Loomwave 12");
  EXPECT_EQ(Replace(L"D:\\Loomwave 12\\qv.ExE", L"\\QV.exe"), L"D:\\Loomwave 12\\qv.ExE");
  EXPECT_EQ(Replace(L"a-a-a-a", L"-", L"+", 3, 2), L"a-a+a+a");
  EXPECT_EQ(Replace(L"a-a", L"-", L"+", 10), L"a-a");
  EXPECT_EQ(Replace(L"aaa", L"a", L"aa"), L"aaaaaa");  // never inside a replacement
  EXPECT_EQ(Replace(L"abc", L"", L"x"), L"abc");       // nothing to look for, nothing done
  EXPECT_EQ(Replace(L"汉化程序", L"化", L"字"), L"汉字程序");
}

TEST(RuntimeText, SlicesAreClippedToTheValue) {
  const Text s = L"汉化abc";
  EXPECT_EQ(Left(s, 2), L"汉化");
  EXPECT_EQ(Left(s, 99), s);
  EXPECT_EQ(Left(s, -1), L"");
  EXPECT_EQ(Right(s, 3), L"abc");
  EXPECT_EQ(Right(s, 99), s);
  EXPECT_EQ(Mid(s, 2, 2), L"化a");
  EXPECT_EQ(Mid(s, 4, 99), L"bc");
  EXPECT_EQ(Mid(s, 6, 1), L"");
  EXPECT_EQ(Mid(s, 0, 1), L"汉");

  const ByteSet b = {1, 2, 3, 4};
  EXPECT_EQ(Left(b, 2), (ByteSet{1, 2}));
  EXPECT_EQ(Right(b, 9), b);
  EXPECT_EQ(Mid(b, 3, 9), (ByteSet{3, 4}));
  EXPECT_EQ(Find(b, ByteSet{3, 4}), 3);
  EXPECT_EQ(Find(b, ByteSet{3, 4}, 4), -1);
  EXPECT_EQ(ReplaceRange(b, 2, 2, {9}), (ByteSet{1, 9, 4}));
  EXPECT_EQ(ReplaceRange(b, 4, 9, {}), (ByteSet{1, 2, 3}));
  EXPECT_EQ(ReplaceRange(b, 9, 1, {7}), (ByteSet{1, 2, 3, 4, 7}));
}

TEST(RuntimeText, CompareIsExactUnlessCaseIsIgnored) {
  EXPECT_NE(CompareText(L"Hanhua", L"hanhua"), 0);  // the advertising key is case-sensitive
  EXPECT_EQ(CompareText(L"Hanhua", L"hanhua", Case::Ignore), 0);
  EXPECT_EQ(CompareText(L"Microsoft JhengHei", L"Microsoft JhengHei"), 0);
  EXPECT_LT(CompareText(L"abc", L"abd"), 0);
  EXPECT_GT(CompareText(L"abc", L"ab"), 0);
  EXPECT_LT(CompareText(L"", L"a"), 0);
  EXPECT_EQ(LowerText(L"QV.EXE 汉化 ＡＢ"), L"qv.exe 汉化 ＡＢ");
}

TEST(RuntimeText, ToIntegerReadsTheLeadingNumber) {
  struct Case { Text in; int32_t out; } cases[] = {
      {L"120", 120},          {L"5000ms", 5000},      {L"abc", 0},
      {L"", 0},               {L"１２０", 120},        {L"1２3", 123},
      {L"  -42", -42},        {L"－７", -7},           {L"+8", 8},
      {L"- 5", 0},            {L"3.9", 3},            {L"2147483647", INT32_MAX},
      {L"99999999999999999999", INT32_MAX},           {L"-99999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInteger(c.in), c.out) << c.in;
}

TEST(RuntimeText, BlanksAndRepeats) {
  EXPECT_EQ(BlankText(3), L"   ");
  EXPECT_EQ(BlankText(-2), L"");
  EXPECT_EQ(RepeatText(3, L"汉"), L"汉汉汉");
  EXPECT_EQ(RepeatText(0, L"x"), L"");
  EXPECT_EQ(BlankBytes(2), (ByteSet{0, 0}));
  EXPECT_TRUE(BlankBytes(0).empty());
}
