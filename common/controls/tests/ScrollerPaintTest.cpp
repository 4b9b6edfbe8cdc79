/*
 * Checks the functions that choose the looks, colours and geometry of the scroll bar's buttons,
 * knob, arrows and page dots. They take plain numbers and styles and return colours or small
 * structs, so the tests need no window, canvas or fixture and share no state. Most tests run a
 * table of cases or compare single calls against results worked out by hand. Changing a constant
 * in the drawing rules means working those numbers out again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QuickScrollerPaint.h"

using S = TQuickScrollerStyle;

TEST(ScrollerPaint, ButtonLooks) {
  EXPECT_EQ(StoredScrollerBtnStyle(FS_Transparent), FS_VectorTransparent);
  EXPECT_EQ(StoredScrollerBtnStyle(FS_Sober), FS_Sober);
  for (S St : {S::ssDefault, S::ssSimpleOpaque, S::ssSoberOpaque}) EXPECT_FALSE(ScrollerStyleTransparent(St));
  for (S St : {S::ssSimple, S::ssSimpleTransparent, S::ssSober, S::ssArrowEnds, S::ssRoundedEnds})
    EXPECT_TRUE(ScrollerStyleTransparent(St));

  // FS_Sober takes its border from the bar, mitred on a transparent one and bsRoomSingle on an
  // opaque one, while FS_SoberGlass keeps bsRoomSingle even on a transparent bar. The two light
  // sober styles are the ones expected to show no pressed face.
  struct Case {
    TBtnFrameStyle Btn;
    bool BarTransparent;
    TQuickBorderStyle Border;
    bool ShowPressed, ColorFX, Transparent;
  } Cases[] = {
      {FS_GolFlat2, false, TQuickBorderStyle::bsBlack, true, false, false},
      {FS_Transparent, false, TQuickBorderStyle::bsNone, true, true, true},
      {FS_SoberGlass, true, TQuickBorderStyle::bsRoomSingle, true, true, true},
      {FS_Sober, true, TQuickBorderStyle::bsMiterSingle, true, true, true},
      {FS_Sober, false, TQuickBorderStyle::bsRoomSingle, true, true, true},
      {FS_SoberLight, false, TQuickBorderStyle::bsRoomSingle, false, true, true},
      {FS_SoberLightFill, true, TQuickBorderStyle::bsMiterSingle, false, true, true},
      {FS_Glass, false, TQuickBorderStyle::bsRoomSingle, true, true, false},
  };
  for (const Case& C : Cases) {
    const TScrollerButtonLook L = ScrollerButtonLook(C.Btn, S::ssSober, C.BarTransparent, false, -1);
    EXPECT_EQ(L.Border, C.Border) << int(C.Btn);
    EXPECT_EQ(L.ShowPressed, C.ShowPressed) << int(C.Btn);
    EXPECT_EQ(L.ColorFX, C.ColorFX) << int(C.Btn);
    EXPECT_EQ(L.Transparent, C.Transparent) << int(C.Btn);
    EXPECT_TRUE(L.ShadeColor);
  }
  // Same button style and opaque bar as in the table, so ShadeColor depends on the bar's style
  // alone here.
  EXPECT_FALSE(ScrollerButtonLook(FS_Sober, S::ssDefault, false, false, -1).ShadeColor);
}

TEST(ScrollerPaint, OuterCornersOfTheArrows) {
  struct Case {
    S Style;
    bool Vertical;
    int32_t Arrow;
    // The mask has one bit for each corner, clockwise from the top left: 1, 2, 4, 8. A style
    // without shaped ends gives mask 0 and corner 255. The knob, arrow -1, also gets mask 0,
    // though EndCorner still names the style's shape.
    uint8_t Mask, Corner;
  } Cases[] = {
      {S::ssArrowEnds, false, 0, 1 | 8, BC_Arrow_Out_H},   // top-left, bottom-left
      {S::ssArrowEnds, false, 1, 2 | 4, BC_Arrow_Out_H},   // top-right, bottom-right
      {S::ssArrowEnds, true, 0, 1 | 2, BC_Arrow_Out_V},    // the top ones
      {S::ssRoundedEnds, true, 1, 4 | 8, BC_Rounded_Full_V},
      {S::ssRoundedEnds, false, -1, 0, BC_Rounded_Full_H},  // the knob keeps its corners
      {S::ssDefault, false, 0, 0, 255},
      {S::ssSober, true, 1, 0, 255},
  };
  for (const Case& C : Cases) {
    const TScrollerButtonLook L = ScrollerButtonLook(FS_Sober, C.Style, true, C.Vertical, C.Arrow);
    EXPECT_EQ(L.CornerMask, C.Mask) << int(C.Style) << " " << C.Arrow;
    EXPECT_EQ(L.EndCorner, C.Corner) << int(C.Style) << " " << C.Arrow;
  }
}

TEST(ScrollerPaint, KnobAndGripColours) {
  // Grey 192: luminance 192, less 96 on each channel.
  EXPECT_EQ(ScrollerKnobColor(0xC0C0C0, 0xFFFFFF, 0), 0x606060u);
  EXPECT_EQ(ScrollerKnobColor(0xC0C0C0, 0xFFFFFF, 1), 0xFFFFFFu);
  // Black has nothing left to take away, so the channels stay at 0 instead of wrapping round.
  EXPECT_EQ(ScrollerKnobColor(0x000000, 0xFFFFFF, 0), 0u);
  // Halfway, the colour has to lie strictly between the plain 0x60 and the highlight 0xFF; the
  // exact rounding is left open.
  const uint32_t Half = ScrollerKnobColor(0xC0C0C0, 0xFFFFFF, 0.5);
  EXPECT_GT(Half & 0xFF, 0x60u);
  EXPECT_LT(Half & 0xFF, 0xFFu);
  // Brighter up, darker down; the light sober style brightens both ways.
  EXPECT_GT(ScrollerGripColor(0x808080, false, false) & 0xFF, 0x80u);
  EXPECT_LT(ScrollerGripColor(0x808080, true, false) & 0xFF, 0x80u);
  EXPECT_GT(ScrollerGripColor(0x808080, true, true) & 0xFF, ScrollerGripColor(0x808080, false, true) & 0xFF);
}

TEST(ScrollerPaint, GripBars) {
  // Highlighted knob 40 × 16: one bar each side of the centre, 2 line widths apart.
  TScrollerGrip G = ScrollerGripBars(40, 16, 1, false, 1, 2, 3, 4, 14);
  // Bars of 2 pixels at 17 and 21 leave pixels 19 and 20 free, which puts the gap round the centre
  // of 40.
  EXPECT_EQ(G.A1, 17);
  EXPECT_EQ(G.A2, 21);
  EXPECT_EQ(G.Thickness, 2);
  EXPECT_EQ(G.Inset, 5);
  EXPECT_EQ(G.Coverage, 256);
  // At the edges of a selector knob.
  G = ScrollerGripBars(40, 16, 1, true, 1, 2, 3, 4, 14);
  EXPECT_EQ(G.A1, 3);
  // The second bar covers 35 and 36, so 3 pixels stay free at either end.
  EXPECT_EQ(G.A2, 35);
  // Coverage grows with the highlight, 0.5 giving 128 of 256, and fades out as the knob gets
  // short: fully highlighted it is 128 at length 16 and 0 from 14 down, never negative.
  struct Case {
    int32_t Length;
    double FX;
    int32_t Coverage;
  } Cases[] = {{40, 0, 0}, {40, 0.5, 128}, {16, 1, 128}, {14, 1, 0}, {13, 1, 0}, {6, 1, 0}};
  for (const Case& C : Cases)
    EXPECT_EQ(ScrollerGripBars(C.Length, 16, 1, false, C.FX, 2, 3, 4, 14).Coverage, C.Coverage) << C.Length;
  EXPECT_EQ(ScrollerRidgeCount(20), 4);  // 4, 7, 10, 13
  EXPECT_EQ(ScrollerRidgeCount(8), 0);
}

TEST(ScrollerPaint, ArrowGlyphs) {
  const double Pi = 3.14159265358979324;
  TScrollerArrowGlyph A = ScrollerArrowGlyph(0, 23, 16, 0, 1, 6, FS_GolFlat2, false, true);
  EXPECT_DOUBLE_EQ(A.Size, 6);
  EXPECT_DOUBLE_EQ(A.Centre, 10);
  EXPECT_DOUBLE_EQ(A.Angle, Pi);
  EXPECT_TRUE(A.Filled);
  // Highlighted, it moves outwards by the line width: left for the start arrow, right for the end one.
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(0, 23, 16, 1, 1, 6, FS_Sober, false, true).Centre, 9);
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(1, 23, 16, 1, 1, 6, FS_Sober, false, true).Centre, 13);
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(1, 23, 16, 0, 1, 6, FS_Sober, false, true).Angle, 0);
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(2, 23, 16, 0, 1, 6, FS_Sober, false, true).Angle, Pi / 2);
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(3, 23, 16, 0, 1, 6, FS_Sober, false, true).Angle, 3 * Pi / 2);
  // Outlined: 0.15 of the size, at least 1.1; thicker pressed without a pressed face, and highlighted.
  A = ScrollerArrowGlyph(0, 60, 60, 0, 1, 6, FS_Sober, false, true);
  // A 60 pixel square gives a third, 20. At 16 across a third would be 5.33, and the size expected
  // above is the 6 passed in.
  EXPECT_DOUBLE_EQ(A.Size, 20);
  EXPECT_DOUBLE_EQ(A.Stroke, 3);
  // Both emphasised cases widen the stroke of 3 by a quarter, to 3.75.
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(0, 60, 60, 0, 1, 6, FS_Sober, true, false).Stroke, 3.75);
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(0, 60, 60, 1, 1, 6, FS_Sober, false, true).Stroke, 3.75);
  // 0.15 of size 6 is 0.9, so the lower bound of 1.1 applies.
  EXPECT_DOUBLE_EQ(ScrollerArrowGlyph(0, 23, 16, 0, 1, 6, FS_Sober, false, true).Stroke, 1.1);
}

TEST(ScrollerPaint, VectorKnobInsetAndPageDots) {
  EXPECT_DOUBLE_EQ(ScrollerKnobInset(4, 2, 2.5), 2);  // 2 above 0.41 × 4
  // 0.41 × 16 is 6.56, just under the cap of (16 - 2.5) / 2 = 6.75 that keeps 2.5 pixels of knob
  // between the two insets.
  EXPECT_DOUBLE_EQ(ScrollerKnobInset(16, 2, 2.5), std::min(0.41 * 16, (16 - 2.5) / 2));
  EXPECT_DOUBLE_EQ(ScrollerKnobInset(40, 2, 2.5), 0.41 * 40);
  EXPECT_DOUBLE_EQ(ScrollerPageKnobInset(18, 18, 3), 9 - 6 + 3);
  const TScrollerPageDot D = ScrollerPageDot(18, 2, 1);
  // The index counts from 0: dot 2 sits in the middle of the third 18 pixel cell, at 45, less half
  // a pixel.
  EXPECT_DOUBLE_EQ(D.Centre, 18 * 2.5 - 0.5);
  EXPECT_DOUBLE_EQ(D.Outer, 6.5);
  EXPECT_DOUBLE_EQ(D.Inner, 5.3);
}
