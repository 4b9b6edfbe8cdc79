#include <gtest/gtest.h>

#include <climits>
#include <array>
#include <cmath>
#include <cstdlib>

#include "BaseUtils.h"

TEST(ColorTools, SaturatingChannelArithmetic) {
  struct Case { const char* Name; TColorRef Got, Want; };
  const Case cases[] = {
      {"add clamps each channel at 0, alpha kept", ColorAddSaturate(0x80102030, -0x40), 0x80000000},
      {"add clamps at 255", ColorAddSaturate(0x00F0F0F0, 0x40), 0x00FFFFFF},
      {"add", ColorAddSaturate(0x00102030, 0x10), 0x00203040},
      {"scale halves R,G,B only", ColorScale256(0x40FF8010, 128), 0x407F4008},
      {"scale saturates", ColorScale256(0x40FF8010, 512), 0x40FFFF20},
      {"multiply scales alpha too", ColorMultiply(0x80FF8010, 128), 0x407F4008},
      {"blend weight 256 is A with B's alpha", BlendColors(0x00123456, 0xAB654321, 256), 0xAB123456},
      {"blend weight 0 is B", BlendColors(0x00123456, 0xAB654321, 0), 0xAB654321},
      {"blend truncates", BlendColors(0x00FF0000, 0x11000000, 128), 0x117F0000},
      {"blend rounds toward minus infinity", BlendColors(0x00000000, 0x000000FF, 1), 0x000000FE},
      {"darken with no fractions keeps C", DarkenForContrast(0x808080, 0x808080, 0, 0), 0xFF808080},
      {"darken by half its own luminance", DarkenForContrast(0x808080, 0xFFFFFF, 128, 0), 0xFF404040},
      {"darken below the reference", DarkenForContrast(0x808080, 0x404040, 0, 0), 0xFF404040},
      {"HLS pure red", HLSToColor(0.0f, 0.5f, 1.0f), 0x000000FF},
      {"HLS pure green", HLSToColor(1.0f / 3, 0.5f, 1.0f), 0x0000FF00},
      {"HLS grey", HLSToColor(0.7f, 0.5f, 0.0f), 0x00808080},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want) << c.Name;
  EXPECT_EQ(ColorScaleWide(0x80FF8010, 512), 0x010001FE01000020ull);
  EXPECT_EQ(ColorMulWide(0x01020304, 0x100), 0x0100020003000400ull);
  EXPECT_EQ(ColorLuminance(0xFFFFFF), 255);
  EXPECT_EQ(ColorLuminance(0x000000FF), 76);
}

TEST(ColorTools, ShadesAndHlsRoundTrip) {
  TColorRef dark, light;
  EXPECT_FLOAT_EQ(ColorShadePair(0x808080, dark, light, 64), 32.0f);
  EXPECT_EQ(dark, 0x606060u);
  EXPECT_EQ(light, 0xA0A0A0u);
  ColorShade s;
  ColorShade::Init(s, 0x808080, 64);
  EXPECT_EQ(ColorShade::At(s, 0.5f), 0x909090u);
  EXPECT_EQ(ColorShade::At(s, -1.0f), 0x606060u);
  ColorShadePairEx(0x808080, dark, light, 64, 32);
  EXPECT_EQ(dark, 0x606060u);
  EXPECT_EQ(light, 0x909090u);
  for (TColorRef c : {0x00336699u, 0x00FF00FFu, 0x00102030u, 0x00FEFEFEu, 0x00000000u}) {
    float h, l, sat;
    ColorToHLS(c, h, l, sat);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, 1.0f);
    EXPECT_EQ(HLSToColor(h, l, sat), c);
  }
}

TEST(GeometryTools, EdgesAreExclusive) {
  TRect r{10, 10, 20, 20};
  EXPECT_TRUE(PointInRect(r, {10, 10}));
  EXPECT_FALSE(PointInRect(r, {20, 15}));
  EXPECT_FALSE(PointInRect(r, {15, 20}));
  EXPECT_FALSE(RectsIntersect(r, {20, 10, 30, 20}));
  EXPECT_TRUE(RectsIntersect(r, {19, 19, 30, 30}));
  InflateRectXY(r, 2, 3);
  OffsetRectBy(r, 1, -1);
  EXPECT_EQ((std::array<int, 4>{r.Left, r.Top, r.Right, r.Bottom}), (std::array<int, 4>{9, 6, 23, 22}));
}

TEST(GeometryTools, SnapRectSticksToTheNearEdges) {
  const TRect target{100, 100, 200, 200};
  TRect m{205, 103, 255, 153};
  int32_t sx = 10, sy = 10;
  SnapRect(m, target, sx, sy);
  EXPECT_EQ((std::array<int, 4>{m.Left, m.Top, m.Right, m.Bottom}), (std::array<int, 4>{200, 100, 250, 150}));
  EXPECT_EQ(sx, 5);
  EXPECT_EQ(sy, 3);
  TRect below{140, 196, 190, 246};  // above-edge snap, then left edges aligned
  sx = 10, sy = 10;
  SnapRect(below, target, sx, sy);
  EXPECT_EQ((std::array<int, 4>{below.Left, below.Top}), (std::array<int, 4>{140, 200}));
  TRect far{300, 300, 350, 350};
  sx = 10, sy = 10;
  SnapRect(far, target, sx, sy);
  EXPECT_EQ(far.Left, 300);
  EXPECT_EQ(sx, 10);
}

TEST(GeometryTools, AngleOfVectorStaysBelowTwoPi) {
  EXPECT_NEAR(AngleOfVector(0, 1), 4.712389f, 1e-6);
  EXPECT_NEAR(AngleOfVector(0, -1), 1.5707964f, 1e-6);
  EXPECT_NEAR(AngleOfVector(-1, 0), 3.1415927f, 1e-6);
}

TEST(IntegerTools, RangesAndWideMulDiv) {
  EXPECT_EQ(EnsureRange(300, 0, 255), 255);
  EXPECT_EQ(EnsureRange(-5, 0, 255), 0);
  EXPECT_EQ(EnsureRange(5, 10, 0), 0);  // the upper bound is applied last
  EXPECT_TRUE(InRange(5, 5, 5));
  EXPECT_FALSE(InRange(6, 0, 5));
  EXPECT_EQ(MulDiv64(INT64_MAX, 4, 8), INT64_MAX / 2);
  EXPECT_EQ(MulDiv64(-7, 3, 2), -10);
  EXPECT_EQ(MulDiv64(7, -3, -2), 10);
  EXPECT_EQ(MulDiv64(INT64_MIN, 1, -1 - 0), INT64_MIN);  // |min| survives the magnitude step
  EXPECT_EQ(MulDiv64(3037000500LL, 3037000500LL, 3037000500LL), 3037000500LL);
  EXPECT_FLOAT_EQ(MinOf3(3, -1, 2), -1);
  EXPECT_FLOAT_EQ(MaxOf3(3, -1, 4), 4);
  volatile int32_t v = 5;
  EXPECT_EQ(InterlockedIncrement32(v), 6);
  EXPECT_EQ(InterlockedDecrement32(v), 5);
  EXPECT_EQ(InterlockedExchange32(v, 9), 5);
  EXPECT_EQ(v, 9);
}

TEST(TextTools, TokensNamesAndLookups) {
  std::wstring s = L"a,b,c";
  EXPECT_EQ(SplitFirstToken(s), L"a");
  EXPECT_EQ(s, L"b,c");
  s = L"abc";
  EXPECT_EQ(SplitFirstToken(s), L"abc");
  EXPECT_EQ(s, L"");
  const std::wstring names[] = {L"x", L"Y", L"y"};
  EXPECT_EQ(IndexOfText(L"y", names, 2), 2);
  EXPECT_EQ(IndexOfText(L"z", names, 2), -1);
  EXPECT_EQ(IndexOfText(L"x", nullptr, -1), -1);
  EXPECT_EQ(ExtractFileNameNoExt(L"C:\\x\\y.tar.gz"), L"y.tar");
  EXPECT_EQ(ExtractFileNameNoExt(L"C:\\dir.d\\file"), L"file");
  EXPECT_EQ(ExtractFileNameNoExt(L"plain"), L"plain");
}

TEST(ByteTools, MoveBytesHandlesOverlapBothWays) {
  char buf[] = "0123456789";
  MoveBytes(buf, buf + 2, 6);
  EXPECT_STREQ(buf, "0101234589");
  MoveBytes(buf + 2, buf, 6);
  EXPECT_STREQ(buf, "0123454589");
  ZeroBytes(buf + 8, 2);
  EXPECT_EQ(buf[8], 0);
  TBufferRec rec{std::malloc(8), 8};
  FreeBuffer(rec);
  EXPECT_EQ(rec.Data, nullptr);
  EXPECT_EQ(rec.Size, 0);
}
