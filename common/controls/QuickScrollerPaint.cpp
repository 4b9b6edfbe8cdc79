/*
 * Pure arithmetic and style tables for painting a scroll bar: each function works from its
 * arguments alone, keeps no state and draws nothing. ScrollerButtonLook is the start for knob and
 * arrows, and it normalises the button style and adds the end shape for an arrow. Its ShowPressed
 * result matters again in ScrollerArrowGlyph, which thickens a pressed arrow when the frame does
 * not show the press. The other functions turn pixel sizes, scaled by the caller, into colours,
 * offsets, insets and radii.
 */
#include "QuickScrollerPaint.h"

#include <algorithm>
#include <cmath>

#include "BaseUtils.h"
#include "SysUtils.h"

TBtnFrameStyle StoredScrollerBtnStyle(TBtnFrameStyle Value) {
  return Value == FS_Transparent ? FS_VectorTransparent : Value;
}

bool ScrollerStyleTransparent(TQuickScrollerStyle Style) {
  return Style != TQuickScrollerStyle::ssDefault && Style != TQuickScrollerStyle::ssSimpleOpaque &&
         Style != TQuickScrollerStyle::ssSoberOpaque;
}

uint8_t ScrollerEndCorner(TQuickScrollerStyle Style, bool Vertical) {
  if (Style == TQuickScrollerStyle::ssArrowEnds) return Vertical ? BC_Arrow_Out_V : BC_Arrow_Out_H;
  if (Style == TQuickScrollerStyle::ssRoundedEnds) return Vertical ? BC_Rounded_Full_V : BC_Rounded_Full_H;
  return 255;
}

TScrollerButtonLook ScrollerButtonLook(TBtnFrameStyle BtnStyle, TQuickScrollerStyle Style, bool BarTransparent,
                                       bool Vertical, int32_t Arrow) {
  TScrollerButtonLook L;
  // Mapped first, so FS_Transparent takes the FS_VectorTransparent branches below and gets no
  // border.
  BtnStyle = StoredScrollerBtnStyle(BtnStyle);
  L.ShadeColor = Style != TQuickScrollerStyle::ssDefault;
  L.Style = BtnStyle;
  if (BtnStyle == FS_GolFlat2) {
    L.Border = TQuickBorderStyle::bsBlack;
    L.ShowPressed = true;
  } else {
    L.ColorFX = true;
    if (BtnStyle == FS_VectorTransparent)
      L.Border = TQuickBorderStyle::bsNone;
    else if (BtnStyle == FS_SoberGlass)
      L.Border = TQuickBorderStyle::bsRoomSingle;
    else
      L.Border = BarTransparent ? TQuickBorderStyle::bsMiterSingle : TQuickBorderStyle::bsRoomSingle;
    L.ShowPressed = BtnStyle != FS_SoberLight && BtnStyle != FS_SoberLightFill;
  }
  L.EndCorner = ScrollerEndCorner(Style, Vertical);
  // The knob passes -1 and keeps an empty CornerMask, even though EndCorner is set for it too.
  if (Arrow >= 0 && L.EndCorner != 255) {
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    if (!Vertical)
      L.CornerMask = Arrow == 0 ? (1 | 8) : (2 | 4);
    else
      L.CornerMask = Arrow == 0 ? (1 | 2) : (4 | 8);
  }
  L.Transparent = BtnStyle > 13;
  return L;
}

namespace {
// The weights sum to 65536, so the result is the luminance 0..255 in 16.16 fixed point.
int64_t Luminance16(uint32_t C) {
  return int64_t(C & 0xFF) * 19595 + int64_t((C >> 8) & 0xFF) * 38470 + int64_t((C >> 16) & 0xFF) * 7471;
}
}  // namespace

uint32_t ScrollerKnobColor(uint32_t Color, uint32_t FontColor, double FXLevel) {
  // The shift gives 0..255 before halving: white passes -127 for the channels.
  uint32_t K = ColorAddSaturate(Color, int16_t(-(Luminance16(Color) >> 16) / 2));
  if (FXLevel != 0 && std::isfinite(FXLevel))
    K = BlendColors(FontColor, K, int(Round(256 * std::max(0.0, std::min(1.0, FXLevel)))));
  return K;
}

// F is in 256ths of the luminance. For white, 55 adds 54, while the pressed factor 55 - 135 = -80
// darkens by about 80; the SoberLight factors 60 and 125 brighten in both states.
uint32_t ScrollerGripColor(uint32_t KnobColor, bool Down, bool SoberLight) {
  const int32_t F = SoberLight ? 60 + 65 * Down : 55 - 135 * Down;
  return ColorAddSaturate(KnobColor, int16_t((Luminance16(KnobColor) * F) >> 24));
}

TScrollerGrip ScrollerGripBars(int32_t Length, int32_t Cross, int32_t U, bool CanSelect, double FXLevel, int32_t S2,
                               int32_t S3, int32_t S4, int32_t S14) {
  TScrollerGrip G;
  G.Thickness = S2;
  G.Inset = std::max(int32_t(Round(Cross / 3.0)), S3);
  if (CanSelect) {
    // Marks at the edges that can be dragged.
    G.A1 = S3;
    G.A2 = Length - S3 - S2;
  } else {
    // The bars lie 2 * U apart around the middle: Length 40, U 1, S2 2 gives starts 17 and 21.
    G.A1 = Length / 2 - U - S2;
    G.A2 = Length / 2 + U;
  }
  // Fades the bars out on short knobs: with S14 14 and S4 4, length 18 gives full coverage, 16
  // half, and 14 or less none.
  const double Fit = S4 > 0 ? std::min(1.0, double(Length - S14) / S4) : 0;
  G.Coverage = std::max(0, int32_t(Round(FXLevel * Fit * 256)));
  return G;
}

// Length 20 gives (12 + 2) / 3 = 4 ridges, at 4, 7, 10 and 13; length 8 or less gives none.
int32_t ScrollerRidgeCount(int32_t Length) { return Length - 4 > 4 ? (Length - 4 - 4 + 2) / 3 : 0; }

TScrollerArrowGlyph ScrollerArrowGlyph(int32_t Tag, int32_t Extent, int32_t CrossExtent, double FXLevel, int32_t U,
                                       int32_t S6, TBtnFrameStyle Style, bool Down, bool ShowPressed) {
  static const double Angles[4] = {3.14159265358979324, 0, 3.14159265358979324 / 2, 3 * 3.14159265358979324 / 2};
  TScrollerArrowGlyph A;
  A.Size = std::max(double(S6), std::min(Extent, CrossExtent) / 3.0);
  // Measured from the outer end: it moves outwards by up to U while highlighted.
  const double FromOuter = double(Round(0.95 * (Extent - 1) * 0.5)) - FXLevel * U;
  // Even tags are start arrows, odd tags end arrows, mirrored. Extent 23 without highlight gives
  // centres 10 and 12; full highlight with U 1 gives 9 and 13.
  A.Centre = (Tag & 1) == 0 ? FromOuter : Extent - 1 - FromOuter;
  A.Angle = Angles[Tag & 3];
  A.Filled = Style == FS_GolFlat2;
  A.Stroke = std::max(1.1, A.Size * 0.15) * (Down && !ShowPressed ? 1.25 : 1.0) * (1 + FXLevel / 4);
  return A;
}

// The second limit keeps the knob at least Scaled2_5 thick: with 2 and 2.5, Cross 10 gives
// min(4.1, 3.75) = 3.75. On a very narrow bar Scaled2 wins, as for Cross 4.
double ScrollerKnobInset(int32_t Cross, double Scaled2, double Scaled2_5) {
  if (Scaled2 > 0.41 * Cross) return Scaled2;
  return std::min(0.41 * Cross, (Cross - Scaled2_5) / 2);
}

// Leaves a knob reaching PageCell / 3 - S3 either side of the middle, so it fits inside the dot's
// outer radius.
double ScrollerPageKnobInset(int32_t Cross, int32_t PageCell, int32_t S3) {
  return Cross / 2.0 - PageCell / 3.0 + S3;
}

TScrollerPageDot ScrollerPageDot(int32_t Cell, int32_t I, double U) {
  TScrollerPageDot D;
  // Half a pixel less, since pixel centres count as whole numbers: a cell of 24 covers 0..23 and
  // has its centre at 11.5.
  D.Centre = Cell * (I + 0.5) - 0.5;
  D.Outer = Cell / 3.0 + 0.5;
  D.Inner = D.Outer - 1.2 * U;
  return D;
}
