#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "SysUtils.h"

TEST(Round, HalvesGoToTheEvenNeighbour) {
  const struct {
    double In;
    int64_t Out;
  } Cases[] = {{0.5, 0},      {1.5, 2},       {2.5, 2},           {3.5, 4},     {-0.5, 0},
               {-1.5, -2},    {-2.5, -2},     {2.4999999, 2},     {2.5000001, 3}, {-2.5000001, -3},
               {0.49999999999999994, 0},      {4503599627370495.5, 4503599627370496},
               {1e15 + 0.5, 1000000000000000}, {-9223372036854775808.0, INT64_MIN}};
  for (auto& C : Cases) EXPECT_EQ(Round(C.In), C.Out) << C.In;
}

TEST(Round, IgnoresTheFloatingPointRoundingMode) {
  const int Old = std::fegetround();
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(-3.5), -4);
  std::fesetround(FE_DOWNWARD);
  EXPECT_EQ(Round(3.5), 4);
  std::fesetround(Old);
}

TEST(Random, StaysInRangeAndCoversItEvenly) {
  const uint32_t Saved = RandSeed;
  RandSeed = 12345;
  int Counts[10] = {};
  double Min = 1, Max = 0;
  for (int I = 0; I < 20000; ++I) {
    const int R = Random(10);
    ASSERT_GE(R, 0);
    ASSERT_LT(R, 10);
    ++Counts[R];
    const double F = Random();
    Min = std::min(Min, F);
    Max = std::max(Max, F);
  }
  for (int C : Counts) EXPECT_NEAR(C, 2000, 200);
  EXPECT_GE(Min, 0.0);
  EXPECT_LT(Max, 1.0);
  EXPECT_LT(Min, 0.01);
  EXPECT_GT(Max, 0.99);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  // The same seed gives the same sequence.
  RandSeed = 7;
  const int A = Random(1000);
  RandSeed = 7;
  EXPECT_EQ(Random(1000), A);
  RandSeed = Saved;
}

TEST(Round, RefusesWhatHasNoIntegerValue) {
  for (double V : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), 9223372036854775808.0, -1e19})
    EXPECT_THROW(Round(V), EInvalidOp) << V;
}

TEST(Format, Specifiers) {
  const int64_t Big = -1;
  EXPECT_EQ(Format(L"%s|vstid=%d", L"C:\\a.dll", -12), L"C:\\a.dll|vstid=-12");
  EXPECT_EQ(Format(L"ProcessingMode=%.8x", 0x1F), L"ProcessingMode=0000001F");
  EXPECT_EQ(Format(L"%x %x", -1, Big), L"FFFFFFFF FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Format(L"%u", -1), L"4294967295");
  EXPECT_EQ(Format(L"%u", 4000000000u), L"4000000000");
  EXPECT_EQ(Format(L"%d", 18446744073709551615ull), L"18446744073709551615");
  EXPECT_EQ(Format(L"[%5d][%-5d][%05d][%.3d]", 42, 42, -42, -5), L"[   42][42   ][-0042][-005]");
  EXPECT_EQ(Format(L"[%6s][%-6s][%.2s]", L"ab", L"ab", L"abc"), L"[    ab][ab    ][ab]");
  EXPECT_EQ(Format(L"%s-%s", AnsiString("narrow"), L'W'), L"narrow-W");
  EXPECT_EQ(Format(L"%f %.1f %7.3f", 3.14159, -0.04, 1.5), L"3.14 0.0   1.500");
  EXPECT_EQ(Format(L"100%%"), L"100%");
  EXPECT_EQ(Format(L"%d %D %X", 1, 2, 255), L"1 2 FF");
  EXPECT_EQ(Format(L"%p", static_cast<void*>(nullptr)), String(sizeof(void*) * 2, L'0'));
  EXPECT_EQ(Format(L"extra args are ignored", 1, 2), L"extra args are ignored");
  const wchar_t* Null = nullptr;
  EXPECT_EQ(Format(L"[%s]", Null), L"[]");
}

TEST(Format, EightBitForm) {
  EXPECT_EQ(Format("Create (%dbit)", 64), "Create (64bit)");
  EXPECT_EQ(Format("%s says: %s", "Wrapper", L"hi"), "Wrapper says: hi");
}

TEST(Format, UsesTheDecimalSeparatorOfTheSettings) {
  FormatSettings.DecimalSeparator = L',';
  String S = Format(L"%.2f", 1.25);
  FormatSettings.DecimalSeparator = L'.';
  EXPECT_EQ(S, L"1,25");
}

TEST(Format, RaisesOnMissingOrMismatchedArguments) {
  EXPECT_THROW(Format(L"%d"), EConvertError);
  EXPECT_THROW(Format(L"%s %s", L"one"), EConvertError);
  EXPECT_THROW(Format(L"%d", L"text"), EConvertError);
  EXPECT_THROW(Format(L"%s", 5), EConvertError);
  EXPECT_THROW(Format(L"%f", 5), EConvertError);
  EXPECT_THROW(Format(L"%q", 5), EConvertError);
  EXPECT_THROW(Format(L"trailing %"), EConvertError);
  EXPECT_THROW(Format(L"%999999999d", 1), EConvertError);
  try {
    Format(L"%d", L"x");
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), L"Format '%d' invalid or incompatible with argument");
  }
}

TEST(StrToInt, ParsesDecimalAndHexadecimal) {
  const struct {
    const wchar_t* In;
    bool Ok;
    int32_t Out;
  } Cases[] = {{L"42", true, 42},           {L"  -7", true, -7},        {L"+3", true, 3},
               {L"$40B6F6", true, 0x40B6F6}, {L"0x10", true, 16},        {L"$FFFFFFFF", true, -1},
               {L"-2147483648", true, INT32_MIN}, {L"2147483648", false, 0}, {L"$100000000", false, 0},
               {L"12a", false, 0},          {L"1 ", false, 0},          {L"", false, 0},
               {L"-", false, 0},            {L"$", false, 0},           {L"99999999999999999999999", false, 0}};
  for (auto& C : Cases) {
    int32_t V = 0;
    EXPECT_EQ(TryStrToInt(C.In, V), C.Ok) << C.In;
    if (C.Ok) {
      EXPECT_EQ(V, C.Out) << C.In;
    }
    EXPECT_EQ(StrToIntDef(C.In, -99), C.Ok ? C.Out : -99) << C.In;
  }
  EXPECT_THROW(StrToInt(L"abc"), EConvertError);
  EXPECT_EQ(StrToInt64(L"-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64Def(L"9223372036854775808", 5), 5);
  EXPECT_EQ(IntToStr(INT64_MIN), L"-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), L"00FF");
  EXPECT_EQ(IntToHex(-1, 2), L"FFFFFFFF");
}

TEST(Texts, CaseAndOrdinalComparison) {
  EXPECT_EQ(UpperCase(String(L"abc\u00e4z")), L"ABC\u00e4Z");  // letters beyond ASCII stay as they are
  EXPECT_EQ(LowerCase(AnsiString("MiXeD")), "mixed");
  EXPECT_LT(CompareStr(L"Z", L"a"), 0);
  EXPECT_GT(CompareStr(L"\uffff", L"a"), 0);  // code units compare unsigned
  EXPECT_LT(CompareStr(L"ab", L"abc"), 0);
  EXPECT_EQ(CompareText(L"Loomwave", L"LOOMWAVE"), 0);
  EXPECT_GT(CompareText(L"b", L"A"), 0);
  EXPECT_TRUE(SameText(L"Shared DLLs", L"shared dlls"));
  EXPECT_FALSE(SameText(L"a", L"ab"));
  EXPECT_EQ(Trim(String(L" \t x y \r\n")), L"x y");
  EXPECT_EQ(StringReplace(L"a\\b/c|d", L"\\", L"-", rfReplaceAll), L"a-b/c|d");
  EXPECT_EQ(StringReplace(L"xAxa", L"a", L"_", rfReplaceAll | rfIgnoreCase), L"x_x_");
  EXPECT_EQ(StringReplace(L"aaa", L"a", L"b", 0), L"baa");
}

TEST(Texts, UnicodeConversionsRoundTrip) {
  const String S = L"\u6c49\u5316 Loomwave \U0001F600 \u00e9";
  EXPECT_EQ(UTF8ToString(UTF8Encode(S)), S);
  EXPECT_EQ(UTF16ToString(StringToUTF16(S)), S);
  EXPECT_EQ(UTF8Encode(L"\u6c49"), "\xe6\xb1\x89");
  EXPECT_EQ(StringToUTF16(L"\U0001F600"), std::u16string(u"\xD83D\xDE00"));
  // Broken input becomes replacement characters and never stops the conversion.
  EXPECT_EQ(UTF8ToString("a\xff" "b\xe6\xb1"), L"a\ufffdb\ufffd\ufffd");
  EXPECT_EQ(UTF8ToString("\xc0\xaf"), L"\ufffd");  // overlong form
  EXPECT_EQ(AnsiToString(StringToAnsi(L"plain ASCII")), L"plain ASCII");
  EXPECT_STREQ(Exception(L"\u6c49").what(), "\xe6\xb1\x89");
  EXPECT_THROW(AbstractError(), EAbstractError);
}

TEST(FileNames, PartsOfWindowsPaths) {
  const struct {
    const wchar_t *In, *Path, *Dir, *Name, *Ext;
  } Cases[] = {
      {L"C:\\Program Files\\QV\\QVEngine.dll", L"C:\\Program Files\\QV\\", L"C:\\Program Files\\QV", L"QVEngine.dll", L".dll"},
      {L"C:\\a.b\\noext", L"C:\\a.b\\", L"C:\\a.b", L"noext", L""},
      {L"C:file.txt", L"C:", L"C:", L"file.txt", L".txt"},
      {L"C:\\", L"C:\\", L"C:\\", L"", L""},
      {L"\\\\server\\share\\x.vst3", L"\\\\server\\share\\", L"\\\\server\\share", L"x.vst3", L".vst3"},
      {L"plain", L"", L"", L"plain", L""},
  };
  for (auto& C : Cases) {
    EXPECT_EQ(ExtractFilePath(C.In), C.Path) << C.In;
    EXPECT_EQ(ExtractFileDir(C.In), C.Dir) << C.In;
    EXPECT_EQ(ExtractFileName(C.In), C.Name) << C.In;
    EXPECT_EQ(ExtractFileExt(C.In), C.Ext) << C.In;
  }
  EXPECT_EQ(ChangeFileExt(L"dsp_kern.dll", L"_x64.dll"), L"dsp_kern_x64.dll");
  EXPECT_EQ(ChangeFileExt(L"C:\\a.b\\name", L".dll"), L"C:\\a.b\\name.dll");
  EXPECT_EQ(IncludeTrailingPathDelimiter(L"C:\\x"), L"C:\\x\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(L"C:\\x\\"), L"C:\\x\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(L"C:\\x\\"), L"C:\\x");
}
