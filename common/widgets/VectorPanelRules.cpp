/*
 * Works out a scrolling panel's geometry from plain numbers: bar bounds and ranges, content
 * maxima, collapse steps, hit areas and the caption tab. LayoutPanelScrollers runs PlaceBars once
 * or twice and then Finish on each bar. Nothing is kept between calls; the collapse level belongs
 * to the caller, who passes it back to CollapseLevelStep for each frame. Sums that could overflow
 * are taken in 64 bits and clamped.
 */
#include "VectorPanelRules.h"

#include <algorithm>
#include <cmath>

#include "WheelRules.h"

namespace {

// Steps 2 and 3 of the layout: the horizontal bar against the vertical bar's left
// edge VLeft, then the vertical bar against it.
void PlaceBars(const TPanelScrollInput& In, const TRect& R, int32_t VLeft, TPanelScrollLayout& L) {
  const int32_t Height = In.Client.Height();
  // A caption taller than the panel (collapsed) leaves no room, not a negative bar.
  const int32_t h = std::max(0, std::min(std::max(In.HScrollerSize, 4), Height - In.CaptionBottom));
  L.H.Left = R.Left, L.H.Top = R.Bottom - h, L.H.Width = R.Right - R.Left, L.H.Height = h;
  // The range may be negative here and must stay so until Finish, since its sign decides below
  // whether the horizontal bar takes height from the vertical one.
  L.H.Range = int32_t(std::clamp<int64_t>(int64_t(In.HMax) - VLeft, INT32_MIN, INT32_MAX));
  const int32_t w = std::max(In.VScrollerSize, 4);
  const int32_t Bottom = L.H.Range > 0 && In.HScrollerSize > 0 ? L.H.Top : In.Client.Bottom;
  L.V.Range = int32_t(std::clamp<int64_t>(int64_t(In.VMax) - Bottom, INT32_MIN, INT32_MAX));
  const int32_t Top = In.HasCaption ? In.CaptionBottom : R.Top;
  L.V.Left = R.Right - w, L.V.Top = Top, L.V.Width = w, L.V.Height = Bottom + In.Inset - Top;
}

void Finish(TPanelBar& B, bool Exists, int32_t Size, int32_t Length) {
  B.Exists = Exists;
  B.Range = std::max(B.Range, 0);
  // A bar needs more than one and a half times its thickness in length: at thickness 17 it shows
  // from 26 pixels.
  B.Visible = Exists && B.Range > 0 && Size > 0 && Length > 1.5 * Size;
}

}  // namespace

TPanelScrollLayout LayoutPanelScrollers(const TPanelScrollInput& In) {
  TRect R = In.Client;
  R.Left -= In.Inset, R.Top -= In.Inset, R.Right += In.Inset, R.Bottom += In.Inset;
  TPanelScrollLayout L{};
  // The first pass assumes no vertical bar. With a 200 by 100 client, bars of 17, no inset or
  // caption and maxima 190 and 300, it finds ranges -10 and 200; the second pass measures against
  // 183, so the horizontal range becomes 7 and the vertical one 217.
  PlaceBars(In, R, R.Right, L);
  // With a vertical range the horizontal bar ends at the vertical one.
  if (L.V.Range > 0) PlaceBars(In, R, L.V.Left, L);
  Finish(L.H, In.HMax >= 0, L.H.Height, L.H.Width);
  Finish(L.V, In.VMax >= 0, L.V.Width, L.V.Height);
  return L;
}

int32_t AutoScrollMax(bool HasChildren, int32_t ChildrenFarEdge, int32_t Pos, int32_t Padding) {
  if (!HasChildren) return -1;
  return int32_t(std::clamp<int64_t>(int64_t(ChildrenFarEdge) + Pos + Padding, INT32_MIN, INT32_MAX));
}

bool CollapseLevelStep(float& Level, bool Collapsing, double Decay300, double Decay200) {
  constexpr double Near = 1.0 / 4096;
  if (Collapsing) {
    // The distance to the end shrinks by a factor and would only creep toward it, so the level
    // snaps once within 1/4096.
    Level = float((Level - 1) * Decay300 + 1);
    if (Level >= 1 - Near) {
      Level = 1;
      return true;
    }
  } else {
    Level = float(Level * Decay200);
    if (Level <= Near) {
      Level = 0;
      return true;
    }
  }
  return false;
}

int32_t CollapsedHeight(int32_t ExpandedHeight, int32_t CaptionBottom, double ThinLine, double Level) {
  const double D = ExpandedHeight - CaptionBottom + ThinLine;
  return int32_t(ExpandedHeight - Nearest(D * Level));
}

int32_t CollapseDots(double Level) { return int32_t(Nearest(3 * Level)); }

bool InCollapseArrow(int32_t X, int32_t Y, int32_t Width, int32_t CaptionBottom, int32_t LineWidth, bool Collapsed,
                     bool ArrowOnly) {
  if (Y >= CaptionBottom - LineWidth) return false;
  return (Collapsed && !ArrowOnly) || X > Width - CaptionBottom;
}

bool InSizerGrip(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t Side) {
  return X > Width - Side && Y > Height - Side;
}

int32_t WheelScrollAxis(int32_t VBarMax, int32_t HBarMax, bool Alt, bool Double) {
  if (VBarMax > 0 && !Alt && !Double) return 1;
  if (HBarMax >= 1) return 0;
  return -1;
}

int32_t PanelBorderLines(TQuickBorderStyle Style) {
  // Relies on the declaration order of the border styles.
  if (Style <= TQuickBorderStyle::bsRaised) return 0;
  return Style < TQuickBorderStyle::bsDouble ? 1 : 2;
}

TCaptionTab CaptionTabShape(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t LineWidth,
                            bool SolidBorder, bool FullCaption, double CollapseLevel) {
  TCaptionTab T{};
  T.Left = SolidBorder ? Left : Left - 5.0 * LineWidth;
  T.Top = Top, T.Right = Right, T.Bottom = Bottom;
  // The slant takes the room the caption's width keeps for it after the text.
  const double Depth =
      FullCaption ? 0.0 : 0.65 * std::max(Bottom - Top, 0) * (1.0 - std::min(1.0, 1.4 * std::max(CollapseLevel, 0.0)));
  // A caption 20 high at level 0 slants over 13 pixels; from a level of about 0.71 the slant is
  // gone.
  T.SlantStart = Right - Depth;
  T.Control1 = Right - Depth * 0.45;
  T.Control2 = Right - Depth * 0.55;
  return T;
}
