// Frames: the portable part (tables, geometry, the vector frame renderer, the
// arrow glyph, the classic borders in pixels).
#include "QuickFrames.h"

#include <algorithm>
#include <cmath>

#include "DIBBlits.h"
#include "DIBFills.h"
#include "FloatFuncs.h"
#include "VectorRenderer.h"

namespace {

// Round half to even, as every rounding of the frames does.
inline double RoundEven(double V) { return std::nearbyint(V); }
// The limits are symmetric, so the result can be negated without overflow. Halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
inline int32_t RoundInt(double V) {
  const double R = RoundEven(V);
  if (!(R > -2147483647.0)) return -2147483647;  // NaN too
  return R < 2147483647.0 ? int32_t(R) : 2147483647;
}
// Clamping before the cast keeps a large shift at full strength; a bare cast could wrap it to the
// opposite sign.
inline int16_t ClampShift(int32_t N) { return int16_t(std::clamp(N, -32767, 32767)); }
// Colour plus (or minus) Round(N) on red, green and blue, saturated; the top byte kept.
inline uint32_t Plus(uint32_t C, double N) { return ColorAddSaturate(C, ClampShift(RoundInt(N))); }
// A is clamped first, so 300 gives opacity 255 and -5 gives 0 instead of wrapping round.
inline uint32_t WithOpacity(uint32_t C, int32_t A) {
  return (C & 0x00FFFFFFu) | uint32_t(std::clamp(A, 0, 255)) << 24;
}
// Red sits in the lowest byte and blue in the third, the reverse of what DrawClassicBorder hands
// to the pixel routines through SwapRedBlue.
inline int Red(uint32_t C) { return int(C & 0xFF); }
inline int Green(uint32_t C) { return int(C >> 8 & 0xFF); }
inline int Blue(uint32_t C) { return int(C >> 16 & 0xFF); }

// The description's own metrics win, then the global default, then a default-constructed set. A
// reference comes back, so the chosen metrics must outlive its use.
const TDispMetrics& MetricsOf(const TFrameDesc& D) {
  static const TDispMetrics Plain;
  if (D.Metrics) return *D.Metrics;
  return DefaultDispMetrics ? *DefaultDispMetrics : Plain;
}

}  // namespace

// ---------------------------------------------------------------------------
// Corner sets and border styles

void SetAllCorners(TCornerSet& Corners, uint8_t Style) {
  for (auto& C : Corners.Corner) C = Style;
}
// Index runs clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
// An index outside that range is ignored.
void SetCorner(TCornerSet& Corners, int Index, uint8_t Style) {
  if (Index >= 0 && Index < 4) Corners.Corner[Index] = Style;
}
void ClearCorners(TCornerSet& Corners) { SetAllCorners(Corners, BC_Square); }

namespace {
// Indexed by the enumerator's value, so the rows must stay in the order of TQuickBorderStyle; a
// new style needs its row at the same place.
const TQuickBorderStyleEx BorderTable[QuickBorderStyleCount] = {
    0,                                  // bsNone
    0,                                  // bsUnknown
    bsxOldRaised,                       // bsRaised
    bsxSingle | bsxOldRounded,          // bsRounded
    bsxSingle | bsxBlackFill,           // bsBlack
    bsxSingle,                          // bsSingle
    bsxSingle | bsxOldFlat,             // bsFlatSingle
    bsxSingle | bsxOpaque,              // bsOpaqueSingle
    bsxSingle | bsxMiter,               // bsMiterSingle
    bsxSingle | bsxOpaque | bsxMiter,   // bsOpaqueMiterSingle
    bsxSingle | bsxColor,               // bsColorSingle
    bsxSingle | bsxColor | bsxMiter,    // bsColorMiterSingle
    bsxSingle | bsxRoom,                // bsRoomSingle
    bsxDouble,                          // bsDouble
    bsxDouble | bsxOldFlat,             // bsFlatDouble
    bsxDouble | bsxOpaque,              // bsOpaqueDouble
    bsxDouble | bsxMiter,               // bsMiterDouble
    bsxDouble | bsxColor,               // bsColorDouble
    bsxDoubleOutline | bsxOpaque,       // bsOutlineDouble
    bsxDoubleAlt | bsxOpaque,           // bsOpaqueDoubleAlt
};
}  // namespace

// A value outside the table gives 0, the same flags as bsNone.
TQuickBorderStyleEx BorderStyleToEx(TQuickBorderStyle Style) {
  const int I = int(Style);
  return I >= 0 && I < QuickBorderStyleCount ? BorderTable[I] : 0;
}

// The whole flag set has to match, so one extra flag such as bsxGradient gives bsUnknown. The
// first match wins: 0 comes back as bsNone, and bsUnknown therefore does not survive a round trip
// through the flags.
TQuickBorderStyle BorderStyleFromEx(TQuickBorderStyleEx Ex) {
  for (int I = 0; I < QuickBorderStyleCount; ++I)
    if (BorderTable[I] == Ex) return TQuickBorderStyle(I);
  return TQuickBorderStyle::bsUnknown;
}

// A single line is tested first and wins if flags for both kinds are set.
int BorderLineCount(TQuickBorderStyleEx Ex) {
  if (Ex & bsxSingle) return 1;
  return Ex & bsxDoubleKinds ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Geometry

void ComputeCornerGeometry(const TFrameDesc& Desc, TCornerGeometry& G) {
  // Turns the four corner styles into radii, weights and kinds for BuildCornerPath. G starts as
  // the description's rectangle and may be narrowed in the loop; Desc itself is not changed.
  const TDispMetrics& M = MetricsOf(Desc);
  G.Left = Desc.Rect.Left;
  G.Top = Desc.Rect.Top;
  G.Right = Desc.Rect.Right;
  G.Bottom = Desc.Rect.Bottom;
  const float W = Desc.Rect.Right - Desc.Rect.Left, H = Desc.Rect.Bottom - Desc.Rect.Top;
  // These half sizes come from the description's rectangle and stay fixed through the loop, unlike
  // W2 and H2, which follow the body as it narrows.
  const float hw = W * 0.5f, hh = H * 0.5f, m = std::min(hw, hh);
  const double Scale = M.Scale;
  // S scales without rounding, while P goes through the metrics' own rounding.
  auto S = [&](double V) { return float(V * Scale); };
  auto P = [&](double V) { return float(M.ScaleRound(V)); };
  const double TwoThirds = 2.0 / 3.0;
  for (int i = 0; i < 4; ++i) {
    // Sizes as they are when this corner is reached: an earlier inward corner may have narrowed them.
    const double W2 = double(G.Right) - G.Left, H2 = double(G.Bottom) - G.Top;
    // A case that sets no weight or kind of its own keeps weight 1 and kind 1.
    float Rx = 0, Ry = 0, Wt = 1;
    uint8_t Kind = 1;
    switch (Desc.Corners.Corner[i]) {
      case BC_Rounded_Light: Rx = Ry = float(Scale / 3); break;
      case BC_Rounded_Medium: Rx = Ry = float(Scale * 3.5); break;
      case BC_Rounded_Full:
      case BC_Rounded_Full_MoreRoom: Rx = Ry = m; break;
      case BC_Rounded_Full_H: Rx = Ry = hh; break;
      case BC_Rounded_Full_V: Rx = Ry = hw; break;
      case BC_Rounded_Rel_Light: Rx = Ry = float(m * 0.0625); break;
      case BC_Balloon_Light: Rx = Ry = float(double(m) / 3), Wt = 0; break;
      case BC_Balloon_Medium: Rx = Ry = float(m * TwoThirds), Wt = 0; break;
      case BC_Balloon_Full: Rx = hw, Ry = hh, Wt = 0.5f; break;
      case BC_CRT: Rx = hw, Ry = hh, Wt = 0; break;
      case BC_Pad_Soft: Rx = Ry = m - P(1), Kind = 12, Wt = 0.92f; break;
      case BC_Pad_Light: Rx = Ry = m - P(1), Kind = 13, Wt = 0.92f; break;
      case BC_Pad_Medium: Rx = Ry = m - P(1), Kind = 13, Wt = 0.84f; break;
      case BC_Pad_Full: Rx = Ry = m - P(1), Kind = 13, Wt = 0.76f; break;
      case BC_Pad_Cut: Rx = Ry = float(m * 0.4), Kind = 12, Wt = float(1.0 / 3); break;
      case BC_Bulge_H: Rx = P(4), Ry = m, Wt = float(TwoThirds); break;
      case BC_Bulge_V: Rx = m, Ry = P(4), Wt = float(TwoThirds); break;
      // The narrow radius is two thirds of the other one, capped at half the side. A 100 by 30
      // frame has hw 50 and hh 15, giving Rx 10 and Ry 15.
      case BC_Drop_H: Rx = std::min(hw, float(hh * TwoThirds)), Ry = hh; break;
      case BC_Drop_V: Rx = hw, Ry = std::min(hh, float(hw * TwoThirds)); break;
      case BC_Bean: Rx = hw, Ry = hh, Wt = 0.15f; break;
      case BC_Bean_H: Rx = std::min(hw, float(hh * TwoThirds)), Ry = hh, Wt = 0.15f; break;
      case BC_Bean_V: Rx = hw, Ry = std::min(hh, float(hw * TwoThirds)), Wt = 0.15f; break;
      // A fixed scaled size of 11, capped by the half sizes so that small frames do not get
      // corners larger than themselves.
      case BC_Bean_Alt_H: Rx = std::min(S(11), m), Ry = std::min(S(11), hh), Wt = 0.15f; break;
      case BC_Cushion_Light_H: Rx = std::min(hw, float(hh * 0.4)), Ry = hh, Wt = 0; break;
      case BC_Cushion_Medium_H: Rx = std::min(hw, float(hh * 0.5)), Ry = hh, Wt = 0.1f; break;
      // A negative radius marks a corner that cuts inward. The narrowing after the switch relies
      // on this sign.
      case BC_Drop_In_H: Rx = -std::min(hw, float(hh * TwoThirds)), Ry = hh; break;
      // The radius is rounded before 0.15 is added, so it stays off the whole pixel. With hh 15
      // the product is about -5.56, which rounds to -6 and gives Rx -5.85.
      case BC_Arrow_In_H: Rx = float(RoundEven(hh * -0.3709171875) + 0.15), Ry = hh, Kind = 4, Wt = 0.45f; break;
      case BC_Arrow_In_V: Rx = hw, Ry = float(RoundEven(hw * -0.3709171875) + 0.15), Kind = 5, Wt = 0.45f; break;
      case BC_Arrow_Out_H: Rx = float(RoundEven(hh * 0.8242604166666667)), Ry = hh, Kind = 2, Wt = 0.225f; break;
      case BC_Arrow_Out_V: Rx = hw, Ry = float(RoundEven(hw * 0.8242604166666667)), Kind = 3, Wt = 0.225f; break;
      // The skews take the full current height or width, not half of it, so one corner spans the
      // whole side. With H2 at 30, Rx is about 19.8.
      case BC_Skew_H: Rx = float(H2 * 0.6590990257655), Ry = float(H2), Kind = 8, Wt = 0.3f; break;
      case BC_Skew_V: Rx = float(W2), Ry = float(W2 * 0.6590990257655), Kind = 9, Wt = 0.3f; break;
      case BC_AltSkew_H: Rx = float(H2 * 0.712132034354), Ry = float(H2), Kind = 10, Wt = 0.3f; break;
      case BC_AltSkew_V: Rx = float(W2), Ry = float(W2 * 0.712132034354), Kind = 11, Wt = 0.3f; break;
      // Shares kind 0 with the square corner but has real radii, so kind 0 alone does not mean
      // that the corner is square.
      case BC_SharpSkew_H: Rx = float(H2 * 0.5), Ry = float(H2), Kind = 0; break;
      case BC_SharpSkew_V: Rx = float(W2), Ry = float(W2 * 0.5), Kind = 0; break;
      default: Kind = 0; break;  // BC_Square and values that name no style
    }
    G.Rx[i] = Rx;
    G.Ry[i] = Ry;
    G.Factor[i] = Wt;
    G.Kind[i] = Kind;
    // An inward corner narrows the body so that its point reaches back to the
    // description's edge; each takes the maximum, so two on one side narrow once.
    const uint8_t Style = Desc.Corners.Corner[i];
    const bool LeftCorner = i == 0 || i == 3, TopCorner = i == 0 || i == 1;
    // Rx is negative here, so subtracting it moves the left edge right and adding it moves the
    // right edge left. For the 100 by 30 frame with BC_Drop_In_H, Rx is -10 and each affected side
    // moves in by 10.
    if (Style == BC_Drop_In_H || Style == BC_Arrow_In_H) {
      if (LeftCorner)
        G.Left = std::max(G.Left, Desc.Rect.Left - Rx);
      else
        G.Right = std::min(G.Right, Desc.Rect.Right + Rx);
    } else if (Style == BC_Arrow_In_V) {
      if (TopCorner)
        G.Top = std::max(G.Top, Desc.Rect.Top - Ry);
      else
        G.Bottom = std::min(G.Bottom, Desc.Rect.Bottom + Ry);
    }
  }
}

// Moves the rectangle in place, away from the corners. The insets are estimates of what a caption
// must avoid, smaller than the radii for many styles; styles without a case, such as the balloons
// and pads, add none.
void ShrinkToContentRect(TFrameDesc& Desc) {
  TFloatRect& R = Desc.Rect;
  const float W = R.Right - R.Left, H = R.Bottom - R.Top;
  const float hw = W * 0.5f, hh = H * 0.5f, m = std::min(hw, hh);
  double InX[4] = {}, InY[4] = {};
  for (int i = 0; i < 4; ++i) {
    double X = 0, Y = 0;
    switch (Desc.Corners.Corner[i]) {
      // A quarter of the radius is enough here: at 100 by 40, m is 20 and each side gives up 5,
      // leaving about 90 by 30.
      case BC_Rounded_Full: X = Y = m * 0.25; break;
      case BC_Rounded_Full_MoreRoom: X = Y = m * 0.1; break;
      case BC_Rounded_Full_H:
      case BC_Arrow_Out_H: X = hh * 0.25; break;
      case BC_Rounded_Full_V:
      case BC_Arrow_Out_V: Y = double(hw) / 3; break;
      case BC_Drop_H: X = m * (2.0 / 3.0) * 0.25; break;
      case BC_Drop_V: Y = m * (2.0 / 3.0) * 0.25; break;
      case BC_Drop_In_H: X = m * (2.0 / 3.0); break;
      // Uses the same factor and rounding as the corner's radius in ComputeCornerGeometry, without
      // the 0.15. The two must change together or captions will drift from the notch.
      case BC_Arrow_In_H: X = RoundEven(hh * 0.3709171875); break;
      case BC_Arrow_In_V: Y = RoundEven(hw * 0.3709171875); break;
      case BC_Skew_H:
      case BC_AltSkew_H:
      case BC_SharpSkew_H: X = H * 0.3; break;
      case BC_Skew_V:
      case BC_AltSkew_V:
      case BC_SharpSkew_V: Y = W * 0.3; break;
      default: break;
    }
    InX[i] = float(X);
    InY[i] = float(Y);
  }
  // Each side moves in by this sliver as well, even when the corners are square.
  const double Eps = 1.0 / 65536;
  // Two corners share each side and the larger inset decides, so a side with one round and one
  // square corner still clears the round one.
  R.Left = float(R.Left + std::max(InX[0], InX[3]) + Eps);
  R.Right = float(R.Right - std::max(InX[1], InX[2]) - Eps);
  R.Top = float(R.Top + std::max(InY[0], InY[1]) + Eps);
  R.Bottom = float(R.Bottom - std::max(InY[2], InY[3]) - Eps);
}

// Gives the stretch along one axis that is clear of the corners. Vertical must be exactly 1 for
// the vertical axis; other values mean horizontal. The vertical span reads the right-hand corners
// 1 and 2, the horizontal one the bottom corners 3 and 2.
void GetContentSpan(const TFrameDesc& Desc, int Vertical, float& Start, float& Stop) {
  TCornerGeometry G;
  ComputeCornerGeometry(Desc, G);
  const bool V = Vertical == 1;
  auto Clearance = [&](int i) -> float {
    const float R = V ? G.Ry[i] : G.Rx[i];
    switch (Desc.Corners.Corner[i]) {
      case BC_Bean:
      case BC_Bean_H:
      case BC_Bean_V:
      // The bean styles count as no obstacle. The radius of BC_Bean is half the side, so taking it
      // off at both ends would leave no span at all.
      case BC_Bean_Alt_H: return 0;
      case BC_Arrow_Out_H: return float(R * 0.85);
      default: return R;
    }
  };
  if (V) {
    Start = Desc.Rect.Top + Clearance(1);
    Stop = Desc.Rect.Bottom - Clearance(2);
  } else {
    Start = Desc.Rect.Left + Clearance(3);
    Stop = Desc.Rect.Right - Clearance(2);
  }
}

// ---------------------------------------------------------------------------
// Vector frames

namespace {

// A negative D grows the rectangle, which SetContentRect uses.
inline TFloatRect Shrunk(const TFloatRect& R, float D) { return {R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// The content rectangle of a frame whose ring is Inset wide: inside the line, clear
// of the corners, then grown by the line again so that captions may touch it.
void SetContentRect(TFrameDesc& Desc, const TFloatRect& From, float LWF, int32_t Inset) {
  // The corner insets are worked out on the already reduced rectangle. With square corners the two
  // LWF steps cancel and the net move is Inset plus the sliver: LWF 1 and Inset 1 go in by 2 and
  // back out by 1.
  Desc.Rect = Shrunk(From, LWF + float(Inset));
  ShrinkToContentRect(Desc);
  Desc.Rect = Shrunk(Desc.Rect, -LWF);
}

// The weights add up to 16384, so a grey of 200 gives 200 * 16384, and white still fits easily in
// 32 bits.
int32_t Luma16384(uint32_t C) { return 4899 * Red(C) + 9617 * Green(C) + 1868 * Blue(C); }

// The ring colour against the colour behind: the behind colour F darkened until its
// luminance falls below both its own (by D2) and the shaded face's (by D1).
struct TRingShade {
  uint32_t F;
  int64_t YF, Dk;
};
// Dk is the needed darkening in units of 1/(16384 * 256), and it is not negative because T never
// exceeds YF * (256 - D2). Two greys of 200 with both D at 60 give Dk = YF * 60. Swap makes the
// face the colour that is darkened; D2 then applies to the face and D1 to the colour behind.
TRingShade RingShade(uint32_t Behind, uint32_t Face, bool Swap, int D1, int D2) {
  uint32_t F = Behind, B = Face;
  if (Swap) std::swap(F, B);
  const int64_t YF = Luma16384(F), YB = Luma16384(B);
  const int64_t T = std::min(YF * (256 - D2), YB * (256 - D1));
  return {F, YF, YF * 256 - T};
}
uint32_t OpaqueRing(const TRingShade& R) {
  // The shift by 22 turns Dk into steps of a colour channel. In the case of two greys of 200 it is
  // 200 * 60 / 256, cut to 46, so the ring is a grey of 154.
  return WithOpacity(ColorAddSaturate(R.F, ClampShift(-int32_t(R.Dk >> 22))), 255);
}

}  // namespace

// Desc.Rect is both input and output: it comes in as the outer frame and normally leaves as the
// content rectangle. A caller that needs the outer rectangle afterwards, for FrameHitTest or a
// second pass, must keep a copy.
void RenderFrameStyle(TFrameDesc& Desc, TDIBSurface& Surface) {
  const TDispMetrics& M = MetricsOf(Desc);
  const int32_t LW = M.LW;
  const float LWF = M.LWF;
  const uint32_t Color = Desc.Color;
  const TQuickBorderStyleEx Ex = Desc.BorderEx;
  const float Amount = Desc.Amount;
  const bool On = Amount > 0;
  const TBtnFrameStyle Style = Desc.Style;
  // The three weights add up to 1/256, so Lm runs from 0 for black to about 3.84 for white. Bevels
  // and ramps scaled by Lm are therefore weaker on dark colours and vanish on black.
  double Lm = (Red(Color) * 0.00116796875 + Green(Color) * 0.00229296875 + Blue(Color) * 0.0004453125) * 3.85;
  uint32_t Fc = WithOpacity(Color, 255);
  // Pad is the width of the bevel band around the body. Styles that set it to 0 get a body without
  // a bevel further down.
  float Pad = LWF;
  int32_t Inset = LW;
  bool HasRing = false, HasRing2 = false;
  uint32_t Ring = 0, Ring2 = 0;
  uint32_t F = Desc.ExtraColor;
  float BorderWidth = LWF, Shift = 0;
  int D1 = 60, D2 = 60;
  float Bevel = 0, Bevel2 = 0, A = 0;
  bool RingDone = false;  // step 2 is skipped

  const float W = Desc.Rect.Right - Desc.Rect.Left, H = Desc.Rect.Bottom - Desc.Rect.Top;
  switch (Style) {
    case FS_Pad:
      // Only thick lines leave a difference to add to Pad. At LWF 1 the width rounds to 1 and Pad
      // is 1.15; at LWF 3 it rounds to 2, and Pad grows from 3.15 to 4.15 with Amount.
      BorderWidth = float(RoundEven(LWF * 0.8));
      if (!(Ex & bsxDoubleKinds)) {
        Pad = float(LWF + RoundEven(LWF - BorderWidth) * Amount + 0.15);
        Ring = Plus(Fc, -RoundEven(Lm * (Amount * 4 + 20)));
      } else {
        // With a double border the bevel grows with the longer side: 100 pixels at LWF 1 give 99 *
        // 0.04, rounded to 4, and Pad 5.
        Pad = float(LWF + RoundEven((std::max(W, H) - LWF) * 0.04));
        Ring = Plus(Fc, -RoundEven(Lm * (Amount * 18 + 6)));
      }
      HasRing = true;
      RingDone = true;
      break;
    case FS_TitleBar:
      Pad = 0, BorderWidth = 0, Inset = 0;
      RingDone = true;
      break;
    case FS_SoberOutline:
    case FS_SoberOutlineColor:
    case FS_SoberOutlineTransparent:
    case FS_SoberOutlineSwitch:
    case FS_SoberOutlineFill:
      // Without a border these styles have nothing to draw, and Desc.Rect stays exactly as it came
      // in.
      if (Ex == 0) return;
      if (Style == FS_SoberOutline) {
        Fc = WithOpacity(Fc, 255 - RoundInt(Amount * 160));
      } else if (Style != FS_SoberOutlineColor) {
        if (!On) {
          // Nothing is drawn at rest, but the content rectangle is still set, with the same Inset
          // of 0 as in the drawn state, so a caption does not move when the outline appears.
          SetContentRect(Desc, Desc.Rect, LWF, 0);
          return;
        }
        Fc = WithOpacity(Fc, RoundInt(Amount * 255));
      }
      Pad = Ex & bsxDouble ? float(M.ScaleF(1.6) - 0.70710678118) : float(LWF - 0.40710678118);
      BorderWidth = 0, Inset = 0;
      RingDone = true;
      break;
    case FS_SoberPlainFadeIn:
      if (!On) {
        SetContentRect(Desc, Desc.Rect, LWF, 0);
        return;
      }
      Fc = WithOpacity(Fc, RoundInt(Amount * 255));
      Pad = 0;
      break;
    case FS_SoberCombo:
      A = Amount * 16;
      Bevel2 = float((A + 43.44) * Lm);
      Bevel = float((A + 19.7) * Lm);
      D1 = D2 = 50;
      break;
    case FS_SoberDarkBottom:
      D1 = Ex & bsxGradient ? 85 : 35;
      if (On) {
        // When on, the bevel offsets turn dark and the band gets a fifth of a line wider; at rest
        // Bevel2 is a light offset and Bevel a dark one.
        Bevel2 = float(Lm * -18), Bevel = float(Lm * -26), Pad = Pad + LWF * 0.2f;
      } else {
        A = -5, Bevel2 = float(Lm * 18.4), Bevel = float(Lm * -22), Pad = std::max(Pad, 1.1f);
      }
      break;
    case FS_SoberFlat:
      if (On) {
        Fc = Plus(Fc, -RoundEven(Lm * 5)), Bevel = float(Lm * -14), D1 = 35;
      } else {
        Bevel = float(Lm * 14.4);
      }
      break;
    case FS_SoberLight:
      if (On) {
        Fc = Plus(Fc, Lm * 10 * Amount);
        // The face is brightened with the old Lm first; only the bevel sees the larger one. At
        // Amount 1 that is half as much again.
        Lm = Lm * (Amount * 0.5 + 1);
      }
      Bevel = float(Lm * 14.4);
      break;
    case FS_SoberLightFill:
      // The factor goes from 256 at rest to 384 at Amount 1. It is clamped before the cast to 16
      // bits so that an extreme Amount cannot wrap.
      Fc = ColorMultiply(Fc, uint16_t(std::clamp(RoundInt(Amount * 128) + 256, 0, 65535)));
      Pad = 0;
      break;
    case FS_SoberGlass:
      Pad = float(LWF - 0.60710678118);
      Fc = Plus(Fc, Amount * 20);
      Bevel = float(Lm * 14.4);
      break;
    case FS_SoberPlain:
      Fc = Plus(Fc, Amount * -5 * Lm);
      Pad = 0;
      break;
    case FS_DigiWheel:
    case FS_SoberSunken: Bevel = float(Lm * -20); break;
    case FS_Channel:
      D2 = 70;
      if (On) {
        Bevel2 = float(Lm * -20.4), Bevel = float(Lm * -23.6), Pad = Pad + LWF * 0.2f;
      } else {
        A = -5, Bevel2 = float(Lm * 11.2), Bevel = float(Lm * -19.4);
      }
      break;
    case FS_PanelTab:
      Pad = 0;
      // A smaller D1 asks for less contrast with the face, so the ring can stay lighter at rest.
      if (!On) D1 = 43;
      break;
    // Styles not named above land here as well and look like FS_Sober, both now and in the body's
    // switch.
    default:  // FS_Sober
      if (On) {
        Bevel2 = float(Lm * -18), Bevel = float(Lm * -22), D1 = 35, Pad = Pad + LWF * 0.1f;
      } else {
        A = -5, Bevel2 = float(Lm * 18.4), Bevel = float(Lm * -6);
      }
      break;
  }

  if (!RingDone) {
    if (Ex == 0) {
      BorderWidth = 0, Inset = 0;
    } else if (Ex & (bsxRoom | bsxBlackFill)) {
      BorderWidth = LWF * float(BorderLineCount(Ex));
      if (Ex & bsxBlackFill) {
        const TFloatRect& R = Desc.Rect;
        // The black goes down before the body, which then covers the middle and leaves black in
        // the border margin and outside the rounded corners.
        FillSurfaceRect(Surface, {RoundInt(R.Left), RoundInt(R.Top), RoundInt(R.Right), RoundInt(R.Bottom)},
                        0xFF000000u, 256);
      }
    } else {
      const bool Swap = Ex & bsxColor;
      // The ring is compared with the face after Bevel is applied, because that edge shade, not
      // the plain face, is what it borders on.
      const TRingShade S = RingShade(Desc.ExtraColor, Plus(Fc, Bevel), Swap, D1, D2);
      F = S.F;
      HasRing = true;
      if (Ex & (bsxOpaque | bsxColor)) {
        Ring = OpaqueRing(S);
        if (Ex & bsxGradient) {
          Ring2 = OpaqueRing(RingShade(Desc.ExtraColor, Plus(Fc, Bevel2), Swap, D1, D2));
          HasRing2 = true;
        }
      } else {
        // A translucent ring is black with the darkening as its opacity. With two greys of 200
        // this is 60, close to the opaque result. Black behind gives Dk 0, and the divisor of at
        // least 1 then yields a fully transparent ring. This branch ignores bsxGradient.
        Ring = uint32_t(std::min<int64_t>(255, S.Dk / std::max<int64_t>(S.YF, 1))) << 24;
      }
      BorderWidth = LWF;
      if (Ex & bsxDoubleKinds) {
        Inset = 2 * LW;
        if (Ex & bsxDoubleOutline) {
          BorderWidth = 2 * LWF;
        } else if (!On || Style == FS_SoberCombo) {
          // In both variants BorderWidth plus Shift is two lines, the same as Inset, so the inner
          // line stays within the margin. When on, Shift stays 0 for the other styles and the
          // inner line is not drawn.
          if (Ex & bsxDoubleAlt)
            BorderWidth = LWF * 1.2f, Shift = LWF * 0.8f;
          else
            BorderWidth = LWF * 1.75f, Shift = LWF * 0.25f;
        }
      }
    }
  }

  // Step 3: the shape and the content rectangle.
  const TFloatRect Saved = Desc.Rect;
  // The path lies Pad plus Inset inside the frame, which leaves room around it for the bevel and
  // the ring. Saved is needed because SetContentRect overwrites Desc.Rect below.
  const TFloatRect ShapeRect = Shrunk(Saved, Pad + float(Inset));
  // With NoShape no path is built here, yet the drawing below still runs, on the path the renderer
  // already holds. A caller using NoShape must have set that path first.
  if (!Desc.Corners.NoShape()) {
    TFrameDesc ShapeDesc = Desc;
    ShapeDesc.Rect = ShapeRect;
    TCornerGeometry G;
    ComputeCornerGeometry(ShapeDesc, G);
    BuildCornerPath(Surface, G);
  }
  // From here on C refers to the content rectangle, which the elliptic gradients use, while the
  // ring's gradient spans Saved.
  SetContentRect(Desc, Saved, LWF, Inset);
  IVectorRenderer* R = SurfaceRenderer(Surface);
  const TFloatRect& C = Desc.Rect;

  // The ramps below are named by what they colour: the ring's for the outline
  // band, the body's for the fill. The renderer fills from table 0 and outlines
  // from table 1, so a ring's gradient lives in table 1 and a body's in table 0.
  constexpr int32_t RingTable = vgTable1, BodyTable = vgTable0;
  auto VerticalGradient = [&](int32_t Table) {
    R->SetLinearGradient(Saved.Left, Saved.Top, Saved.Left, Saved.Bottom, Table);
  };
  // Step 4: the ring.
  if (HasRing) {
    const bool Double = Ex & bsxDoubleKinds;
    if (Ex & bsxDoubleOutline) {
      // These weights add up to 65536, so the shift is 120/256 of the brightness: a grey of 100
      // becomes about 147. This outline is lighter than its base colour, whereas the other rings
      // are darker.
      const int64_t Y16 = 19595 * Red(F) + 38470 * Green(F) + 7471 * Blue(F);
      R->SetLineColor(WithOpacity(Plus(F, double(MulDiv64(Y16, 120, 16777216))), 255));
      R->SetOutlineBand(BorderWidth + Pad, BorderWidth + Shift + 4.70710678118);
      R->DrawPath(vdOutline);
    } else {
      const bool Miter = Ex & bsxMiter;
      if (Miter && !Double) R->SetLineJoin(vjMiter);
      if (Shift > 0) {
        // The inner line in three eighths of the ring's opacity; a translucent ring
        // itself drops to three quarters so that the two add up.
        auto Inner = [](uint32_t& Rc) {
          // A ring of opacity 60 gives an inner line of 22 and drops to 45 itself; an opaque ring
          // gives 95 and stays at 255.
          const uint32_t a = Rc >> 24;
          const uint32_t IC = WithOpacity(Rc, int32_t(a * 3 >> 3));
          if (a < 255) Rc = WithOpacity(Rc, int32_t(a * 3 >> 2));
          return IC;
        };
        // Inner also lowers the ring it is given, so it has to run before the main ring is drawn
        // with that colour.
        const uint32_t IC = Inner(Ring);
        if (!HasRing2) {
          R->SetLineColor(IC);
        } else {
          const uint32_t IC2 = Inner(Ring2);
          VerticalGradient(RingTable);
          DrawGradientRow2(Surface, IC2, IC, 0.0f, 0, RingTable);
        }
        R->SetOutlineBand(BorderWidth + Pad, BorderWidth + Shift + 0.70710678118);
        // The inner line is the same path moved down by Shift. The origin must be put back before
        // the ring and the body are drawn, or they would be moved too.
        R->Translate(0, Shift);
        R->DrawPath(vdOutline);
        SyncRendererOrigin(Surface);
      }
      // For a double border the miter join is set after the inner line, so it affects the main
      // ring and not the inner one.
      if (Miter && Double) R->SetLineJoin(vjMiter);
    }
    if (Style == FS_SoberCombo && On) {
      VerticalGradient(RingTable);
      // An active combo runs from the ring colour to a dark shade of the face, and this takes
      // precedence over the ring's second colour.
      DrawGradientRow2(Surface, Ring, Plus(Fc, Lm * -48), 1.0f, 2, RingTable);
    } else if (!HasRing2) {
      R->SetLineColor(Ring);
    } else {
      VerticalGradient(RingTable);
      DrawGradientRow2(Surface, Ring2, Ring, 0.0f, 0, RingTable);
    }
    R->SetOutlineBand(LWF + Pad, LWF + 0.70710678118);
    R->DrawPath(vdOutline);
  }

  // The body. Brightness ramps of Fc fill the gradient tables.
  auto Ramp = [&](double From, double To, double Shape, int32_t Table) {
    DrawLevelRampRow(Surface, Fc, float(From), float(To), float(Shape), 0, Table);
  };
  auto ShapeGradient = [&](int32_t Table) {
    // The ramp reaches half a Pad beyond the shape at both ends, so it also covers part of the
    // bevel band.
    R->SetLinearGradient(ShapeRect.Left, ShapeRect.Top - Pad * 0.5, ShapeRect.Left, ShapeRect.Bottom + Pad * 0.5,
                         Table);
  };
  // Elliptic: over the content rectangle, Pad narrowing the half sizes.
  auto Elliptic = [&](float P, int32_t Table, bool AtLeftEdge = false, double AspectFactor = 1) {
    const double hw = (double(C.Right) - C.Left) * 0.5, hh = (double(C.Bottom) - C.Top) * 0.5;
    // A radius of h2 times the root of 2 makes the ellipse pass through the rectangle's corners.
    // At 100 by 30 with P 0, Aspect is 3.33 and the radius 21.2.
    const double h2 = hh - P * 0.5, Aspect = (hw - P * 0.5) / h2 * AspectFactor;
    const double Cx = AtLeftEdge ? C.Left : (double(C.Left) + C.Right) * 0.5, Cy = (double(C.Top) + C.Bottom) * 0.5;
    R->SetEllipticGradient(Cx, Cy, h2 * std::sqrt(2.0), 0, Aspect, Table);
  };
  if (Pad == 0) {
    if (Style == FS_TitleBar) {
      Elliptic(0, BodyTable);
      // At Amount 0 both ends are -24 * Lm, a flat darker face; at Amount 1 the ramp runs from 40
      // * Lm to 0.
      Ramp((Amount * 64 - 24) * Lm, (Amount - 1) * 24 * Lm, 0.4, BodyTable);
      R->DrawPath(vdFill);
    } else {
      R->SetFillColor(Fc);
      R->DrawPath(vdFill);
    }
  } else {
    R->SetOutlineBand(Pad, Pad + 0.70710678118);
    switch (Style) {
      case FS_SoberCombo:
        ShapeGradient(RingTable);
        ShapeGradient(BodyTable);
        Ramp(Bevel2, Bevel, 0, RingTable);
        // At rest A is 0 and the body runs from 9 to -9 times Lm; at Amount 1 A is 16 and the same
        // slope is lifted to 25 and 7.
        Ramp((A + 9) * Lm, (A - 9) * Lm, 0, BodyTable);
        R->SetLineJoin(vjMiter);
        R->DrawPath(vdFillOutline);
        break;
      case FS_SoberFlat:
      case FS_SoberLight:
        R->SetFillColor(Fc);
        R->SetLineColor(Plus(Fc, Bevel));
        R->SetLineJoin(vjMiter);
        R->DrawPath(vdFillOutline);
        break;
      case FS_SoberGlass:
        R->SetFillColor(WithOpacity(Fc, 192));
        // The bevel uses the opaque face colour, not the translucent fill, and grows from a third
        // of Bevel at rest to five sixths at Amount 1.
        R->SetLineColor(Plus(Fc, Bevel * (Amount * 0.5 + 1.0 / 3)));
        R->SetLineJoin(vjMiter);
        R->DrawPath(vdFillOutline);
        break;
      case FS_Pad:
        Elliptic(Pad, RingTable);
        Elliptic(Pad, BodyTable);
        Ramp((Amount * 24 + 24) * Lm, Lm * -6, 1.0 / 3, BodyTable);
        if (!(Ex & bsxDouble))
          Ramp((Amount * (Ex & bsxSingle ? 172 : 32) + 32) * Lm, (Amount * 11 - 14) * Lm, 0, RingTable);
        else
          Ramp((Amount * 132 + 56) * Lm, (Amount - 1) * -26 * Lm, 0, RingTable);
        R->DrawPath(vdFillOutline);
        break;
      case FS_DigiWheel: {
        const float Amount2 = Desc.Amount2;
        // The gradient starts at the left edge, so its aspect is doubled to span the full width
        // instead of half of it.
        Elliptic(Pad, BodyTable, true, 2);
        DrawLevelRampRow(Surface, Fc, Amount2 * 12 + 18, 0, 0, 0, BodyTable);
        if (Amount2 == 0) {
          R->SetLineColor(Plus(Fc, Bevel));
        } else {
          Elliptic(Pad, RingTable);
          // The first offset moves from Bevel towards Amount * 16 + 16 with the square of Amount2,
          // and reaches it at Amount2 1, where Bevel cancels out.
          DrawLevelRampRowFrom(Surface, Fc, Bevel + ((Amount * 16 - Bevel) + 16) * Amount2 * Amount2, Bevel, 179,
                               Amount2 * -1.5f, RingTable);
        }
        R->SetLineJoin(vjMiter);
        R->DrawPath(vdOutline);
        R->DrawPath(vdFill);
        break;
      }
      case FS_SoberSunken: {
        Elliptic(Pad, BodyTable);
        // Mv is added to both the body and the bevel, so the whole frame darkens with Amount while
        // the contrast between them stays the same.
        const double Mv = Amount * -4 * Lm;
        Ramp(Mv + Lm * 6, Mv, 0, BodyTable);
        R->SetLineColor(Plus(Fc, Mv + Bevel));
        R->SetLineJoin(vjMiter);
        R->DrawPath(vdFillOutline);
        break;
      }
      case FS_SoberOutline:
      case FS_SoberOutlineColor:
      case FS_SoberOutlineTransparent:
      case FS_SoberOutlineSwitch:
        R->SetLineJoin(vjMiter);
        R->SetOutlineBand(Pad - Amount * LWF, Pad + 0.70710678118);
        R->SetLineColor(Fc);
        R->DrawPath(vdOutline);
        break;
      case FS_SoberOutlineFill:
        R->SetLineJoin(vjMiter);
        R->SetOutlineBand(-Amount * LWF, -1.0);
        // The colour comes from ExtraColor but the opacity from Fc, which follows Amount, so the
        // inside and the line fade in together.
        R->SetLineColor((Desc.ExtraColor & 0x00FFFFFFu) | (Fc & 0xFF000000u));
        R->DrawPath(vdOutline);
        R->SetOutlineBand(Pad - Amount * LWF, Pad + 0.70710677);
        R->SetLineColor(Fc);
        R->DrawPath(vdOutline);
        break;
      case FS_Channel:
        ShapeGradient(BodyTable);
        ShapeGradient(RingTable);
        if (On) {
          Ramp(Bevel2, Bevel, -0.1, RingTable);
          Ramp(Lm * -6.4, Lm * -13.6, 0.2, BodyTable);
        } else {
          Ramp(Bevel2, Bevel, 0, RingTable);
          // A is -5 here, so the body runs from 0.4 to -10.4 times Lm.
          Ramp((A + 5.4) * Lm, (A - 5.4) * Lm, 0, BodyTable);
          R->SetLineJoin(vjMiter);
        }
        R->DrawPath(vdFillOutline);
        break;
      default:  // FS_Sober, FS_SoberDarkBottom
        ShapeGradient(RingTable);
        ShapeGradient(BodyTable);
        if (On) {
          Ramp(Bevel2, Bevel, -0.1, RingTable);
          Ramp(Lm * -4, Lm * -16, 0.2, BodyTable);
        } else {
          Ramp(Bevel2, Bevel, -0.2, RingTable);
          // With A at -5 the body runs from 4 to -14 times Lm; when on, it is darker at both ends,
          // -4 to -16.
          Ramp((A + 9) * Lm, (A - 9) * Lm, 0.1, BodyTable);
          R->SetLineJoin(vjMiter);
        }
        R->DrawPath(vdFillOutline);
        break;
    }
  }
  // The renderer belongs to the surface and is shared with later drawing, so the round join is put
  // back for the next user.
  R->SetLineJoin(vjRound);
}

// Uses Desc.Rect as it stands, without Pad or Inset, so the path follows the outer edge when given
// the description from before rendering.
void BuildFrameShapePath(const TFrameDesc& Desc, TDIBSurface& Surface) {
  TCornerGeometry G;
  ComputeCornerGeometry(Desc, G);
  BuildCornerPath(Surface, G);
}

// X and Y are in the same coordinates as Desc.Rect. The test works through the surface's renderer
// and leaves the shape's path in it, so do not call it between building another path and drawing
// it.
bool FrameHitTest(const TFrameDesc& Desc, TDIBSurface& Surface, float X, float Y) {
  BuildFrameShapePath(Desc, Surface);
  return SurfaceRenderer(Surface)->PathContainsPoint(X, Y, 0) != 0;
}

// ---------------------------------------------------------------------------
// The arrow glyph

void DrawArrowGlyph(TDIBSurface& Surface, float X, float Y, float Size, float WidthFactor, float Bend, float Angle,
                    uint32_t Colour, uint8_t Flags) {
  // Flag 1 strokes an open arrow instead of filling it, flag 2 keeps the size unrounded, and flag
  // 4 draws with the colour already set in the renderer.
  double h, y0;
  if (Flags & 2) {
    h = Size * 0.5;
    y0 = -h * 0.5;
  } else {
    // A whole-pixel height keeps the tip and the base on pixel centres.
    const int32_t hi = RoundInt(double(Size) + 1) / 2;
    h = hi;
    // The integer division is intended. Size 7 gives hi 4, with y0 at -1.5 and the tip at 2.5
    // before the half-pixel move below.
    y0 = -0.5 - (hi - 1) / 2;
  }
  const double w = h * WidthFactor;
  struct TP {
    double X, Y;
  };
  // 0 is the tip, 1 and 3 are the ends of the base, 2 and 4 pull the sides in close to the tip,
  // and 5 bends the base towards the tip by the fraction Bend.
  TP P[6] = {{0, y0 + h}, {-w, y0}, {-0.12 * w, y0 + h}, {w, y0}, {0.12 * w, y0 + h}, {0, y0 + h * Bend}};
  float sn, cs;
  // Angle is in radians. The offset of three quarters of a turn makes 0 point right, while an
  // Angle equal to the offset points down, the way the points are laid out above.
  FloatSinCos(float(Angle - 4.71238898038469), sn, cs);
  // Both new coordinates are computed from the old ones before Q is assigned; splitting this into
  // two assignments would feed the new X into Y.
  for (TP& Q : P) Q = {X + 0.5 - cs * Q.X + sn * Q.Y, Y + 0.5 + sn * Q.X + cs * Q.Y};
  IVectorRenderer* R = SurfaceRenderer(Surface);
  R->ResetPath();
  R->MoveTo(P[3].X, P[3].Y);
  R->CubicTo(P[4].X, P[4].Y, P[4].X, P[4].Y, P[0].X, P[0].Y);
  R->CubicTo(P[2].X, P[2].Y, P[2].X, P[2].Y, P[1].X, P[1].Y);
  // The colour goes over in the renderer's own order, as the frames' does, so an
  // arrow and a frame of one colour look alike.
  if (!(Flags & 1)) {
    // With Bend 0 the control point would lie on the base itself, so a straight line gives the
    // same edge.
    if (Bend == 0)
      R->LineTo(P[3].X, P[3].Y);
    else
      R->QuadTo(P[5].X, P[5].Y, P[3].X, P[3].Y);
    R->ClosePath();
    R->SetLineJoin(vjArrow);
    if (!(Flags & 4)) R->SetFillColor(Colour);
    R->DrawPath(vdFill);
    R->SetLineJoin(vjRound);
  } else {
    // In stroke mode Bend is the line width, not a curve, and the path stays open, so the base is
    // not drawn.
    R->SetLineWidth(Bend);
    if (!(Flags & 4)) R->SetLineColor(Colour);
    R->DrawPath(vdOutline);
  }
}

// ---------------------------------------------------------------------------
// Classic borders in pixels

void DrawClassicBorder(TQuickBorderStyle Border, TDIBSurface& S, TRect R, const ColorShade& Shades) {
  using B = TQuickBorderStyle;
  // The shades hold red and blue the other way round from the pixel routines, so each colour is
  // swapped on its way out.
  auto Px = [](uint32_t C) { return SwapRedBlue(C); };
  switch (Border) {
    case B::bsRaised:
      DrawBevelRect(S, R, Px(Shades.Lighter), Px(Shades.Darker), 256);
      // The corner where the edges meet is overwritten with a stronger shade, so this must follow
      // the bevel.
      SurfacePutPixel(S, R.Left, R.Top, Px(ColorShade::At(Shades, 1.75f)));
      break;
    case B::bsSingle:
    case B::bsDouble:
      DrawBevelRect(S, R, Px(Shades.Darker), Px(Shades.Lighter), 256);
      // Right and Bottom are exclusive, hence the -1 to reach the last pixel of the sunken border.
      SurfacePutPixel(S, R.Right - 1, R.Bottom - 1, Px(ColorShade::At(Shades, 1.75f)));
      break;
    case B::bsFlatSingle:
    case B::bsFlatDouble: DrawBevelRect(S, R, Px(Shades.Lighter), Px(Shades.Lighter), 256); break;
    default: break;
  }
  if (Border == B::bsBlack || Border == B::bsDouble || Border == B::bsFlatDouble) {
    // R is a copy, so shrinking it does not reach the caller. Double borders get their black line
    // one pixel inside the bevel; bsBlack has no bevel and keeps the line on the outer edge.
    if (Border != B::bsBlack) InflateRectBy(R, -1);
    DrawFrameRect(S, R, 0xFF000000u, 256, 1);
  }
}
