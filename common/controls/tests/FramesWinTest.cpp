// The classic faces and the GDI fills, on DIB sections.
#include <gtest/gtest.h>

#include "DIBmp.h"
#include "QuickFrames.h"

namespace {

class TFramesEnvironment : public ::testing::Environment {
public:
  void SetUp() override { DIBmpStart(); }
  void TearDown() override { DIBmpStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TFramesEnvironment());

constexpr uint32_t Sentinel = 0x5A123456;

void Paint(TDIB& B, uint32_t C) {
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x) B.SetPixel(x, y, C);
}
// The colour of a pixel as a control colour (GDI leaves the top byte 0).
uint32_t ColourAt(TDIB& B, int X, int Y) { return SwapRedBlue(B.GetPixel(X, Y)) & 0x00FFFFFF; }

ColorShade Shades(uint32_t Base) {
  ColorShade S;
  ColorShade::Init(S, Base, 64);
  return S;
}

}  // namespace

TEST(FramesWin, RaisedFaceIsABevelAroundTheBase) {
  const ColorShade S = Shades(0x00604020);
  for (int Mode : {0, 1}) {
    SCOPED_TRACE(Mode);
    TDIB B(6, 4, 32, false);
    Paint(B, Sentinel);
    PaintClassicFace(FS_Raised, B, {0, 0, 6, 4}, S, Mode);
    const uint32_t TL = Mode ? S.Darker : S.Lighter, BR = Mode ? S.Lighter : S.Darker;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        // Top row and left column first; the bottom row and right column over them.
        uint32_t Want = S.Base;
        if (y == 0 || x == 0) Want = TL;
        if (y == 3 || x == 5) Want = BR;
        EXPECT_EQ(ColourAt(B, x, y), Want) << x << "," << y;
      }
    }
  }
}

// A painting root moves the surface's origin and the DC's window origin together; the face
// lands once at the moved place, not twice moved (outside the clip, so not at all).
TEST(FramesWin, FaceInsideAMovedSurfaceAndDCLandsAtTheOrigin) {
  // The pressed old flat face is drawn with GDI: dark left column and top row over the base.
  const ColorShade S = Shades(0x00604020);
  TDIB B(8, 6, 32, false);
  Paint(B, Sentinel);
  SurfaceMoveOrigin(B, 3, 2, 0);
  POINT Old;
  SetWindowOrgEx(B.GetCanvas()->GetHandle(), -3, -2, &Old);
  PaintClassicFace(FS_GolFlatOld, B, {0, 0, 3, 3}, S, 1);
  SetWindowOrgEx(B.GetCanvas()->GetHandle(), Old.x, Old.y, nullptr);
  SurfaceMoveOrigin(B, -3, -2, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      if (x >= 3 && x < 6 && y >= 2 && y < 5) EXPECT_EQ(ColourAt(B, x, y), x == 3 || y == 2 ? S.Darker : S.Base);
      else EXPECT_EQ(B.GetPixel(x, y), Sentinel);
    }
}

TEST(FramesWin, PlainFaceFillsOpaquePixels) {
  TDIB B(5, 3, 32, false);
  Paint(B, Sentinel);
  PaintClassicFace(FS_Plain, B, {1, 0, 4, 3}, Shades(0x00336699), 0);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(B.GetPixel(0, y), Sentinel);
    for (int x = 1; x < 4; ++x) EXPECT_EQ(B.GetPixel(x, y), 0xFF996633u) << x << "," << y;
    EXPECT_EQ(B.GetPixel(4, y), Sentinel);
  }
}

// The glass rows: c0 = base; every row of a two-row face is an edge row, and a
// single row is one too (its level is that of the top row).
TEST(FramesWin, GlassFaceOnTwoRowsAndOneRow) {
  const ColorShade S = Shades(0x00604020);
  auto Px = [](uint32_t C, int N) { return SwapRedBlue(ColorAddSaturate(C, int16_t(N))) | 0xFF000000u; };
  {
    TDIB B(5, 2, 32, false);
    Paint(B, Sentinel);
    PaintClassicFace(FS_Glass, B, {0, 0, 5, 2}, S, 0);
    // Row 0: level 0, ends −16 + 28, middle −16 + 34 + 10 + 2 − 18; row 1: level 12, the same steps.
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(B.GetPixel(x, 0), Px(S.Base, 12)) << x;
      EXPECT_EQ(B.GetPixel(x, 1), Px(S.Base, 0)) << x;
    }
  }
  {
    TDIB B(5, 1, 32, false);
    Paint(B, Sentinel);
    PaintClassicFace(FS_Glass, B, {0, 0, 5, 1}, S, 0);
    EXPECT_EQ(B.GetPixel(0, 0), Px(S.Base, 12));
    EXPECT_EQ(B.GetPixel(4, 0), Px(S.Base, 12));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(B.GetPixel(x, 0), Px(S.Base, 2)) << x;
  }
  {
    // Pressed: c0 = base + 16, six darker.
    TDIB B(3, 1, 32, false);
    PaintClassicFace(FS_Glass, B, {0, 0, 3, 1}, S, 1);
    EXPECT_EQ(B.GetPixel(0, 0), Px(S.Base, 16 - 16 + 28 - 6));
  }
}

TEST(FramesWin, FacesWithoutAClassicLookDrawNothing) {
  for (TBtnFrameStyle Style : {FS_Bitmap, FS_Transparent, FS_VectorTransparent, FS_Sober}) {
    TDIB B(4, 4, 32, false);
    Paint(B, Sentinel);
    PaintClassicFace(Style, B, {0, 0, 4, 4}, Shades(0x00808080), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(B.GetPixel(x, y), Sentinel) << int(Style);
  }
}

// Every classic face keeps inside its rectangle, normal and pressed, also when tiny.
TEST(FramesWin, ClassicFacesStayInsideTheirRectangle) {
  for (int Style = FS_Gol3D; Style <= FS_GolFlatOld; ++Style) {
    for (int Mode : {0, 1}) {
      for (TRect R : {TRect{2, 2, 12, 10}, TRect{2, 2, 3, 3}, TRect{2, 2, 2, 2}}) {
        TDIB B(14, 12, 32, false);
        Paint(B, Sentinel);
        PaintClassicFace(TBtnFrameStyle(Style), B, R, Shades(0x00808080), Mode);
        for (int y = 0; y < 12; ++y) {
          for (int x = 0; x < 14; ++x) {
            if (x < R.Left || x >= R.Right || y < R.Top || y >= R.Bottom) {
              ASSERT_EQ(B.GetPixel(x, y), Sentinel) << Style << " mode " << Mode << " at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

TEST(FramesWin, FrameAndFill) {
  TDIB B(5, 5, 32, false);
  Paint(B, Sentinel);
  FrameAndFillRect(B.GetCanvas(), {1, 1, 1, 4}, 0x000000FF, 0x0000FF00);  // empty: nothing
  EXPECT_EQ(B.GetPixel(1, 1), Sentinel);
  FrameAndFillRect(B.GetCanvas(), {0, 0, 4, 4}, 0x000000FF, 0x0000FF00);
  GdiFlush();
  EXPECT_EQ(ColourAt(B, 0, 0), 0x000000FFu);
  EXPECT_EQ(ColourAt(B, 3, 2), 0x000000FFu);
  EXPECT_EQ(ColourAt(B, 1, 1), 0x0000FF00u);
  EXPECT_EQ(ColourAt(B, 2, 2), 0x0000FF00u);
  EXPECT_EQ(B.GetPixel(4, 4), Sentinel);

  HBRUSH Brush = nullptr;
  ReplaceSolidBrush(Brush, 0x00FF0000);
  ASSERT_NE(Brush, nullptr);
  ReplaceSolidBrush(Brush, 0x000000FF);
  LOGBRUSH L;
  ASSERT_EQ(GetObject(Brush, sizeof(L), &L), int(sizeof(L)));
  EXPECT_EQ(L.lbColor, COLORREF(0x000000FF));
  DeleteObject(Brush);
}
