/*
 * Computes tab places, page choices and slide steps from plain values, without touching a window
 * or keeping state. ArrangeTabs runs the same width calculation in up to three passes, to find the
 * widest tab, then the room to share out, then the final places. The page functions search lists
 * in display order and return -1 when no page is enabled. The slide functions advance a position
 * between -1 and 1, where 0 is rest.
 */
#include "QuickTabSelectorRules.h"

#include <algorithm>
#include <cmath>

namespace {

// Round half to even.
int32_t Round(double X) { return static_cast<int32_t>(std::nearbyint(X)); }

constexpr int TL = 0, TR = 1, BR = 2, BL = 3;

// Called with the effective style, so the one hybrid tab at the end of a tsAltNormal row counts as
// shaped while its neighbours don't.
bool IsShaped(TTabSelectorStyle S) { return S != tsNormal && S != tsAltNormalLeft && S != tsAltNormalRight; }

}  // namespace

// Taking differences of running totals makes the shares add up to F exactly for K from 1 to N: 10
// over three tabs gives 3, 4 and 3.
int32_t FillShare(int32_t F, int32_t K, int32_t N) {
  if (N < 1) return 0;
  return int32_t(int64_t(F) * (K + 1) / N - int64_t(F) * K / N);
}

TTabArrangement ArrangeTabs(const TTabArrangeInput& In, const std::vector<TTabMeasure>& Tabs) {
  TTabArrangement Out;
  Out.Tabs.resize(Tabs.size());
  const TTabSelectorOptions O = In.Options;
  const int32_t LW = In.LineWidth;
  const bool BottomUp = HasTabOption(O, tsBottomUp);
  // Neighbouring vector borders overlap by the border's width.
  const int32_t Gap = In.VectorStyle ? In.BtnGap - In.BtnBorderWidth * LW : In.BtnGap + 1;
  Out.Gap = Gap;
  const int32_t H = In.ClientHeight + (HasTabOption(O, tsConnectToPanel) ? LW : 0);
  const int32_t MinW = H * 3 / 4;

  int32_t First = -1, Last = -1, N = 0;
  for (size_t I = 0; I < Tabs.size(); ++I) {
    if (!Tabs[I].Visible) continue;
    if (First < 0) First = int32_t(I);
    Last = int32_t(I);
    ++N;
  }
  Out.VisibleCount = N;
  if (N == 0) return Out;

  const TTabSelectorStyle Style = In.Style;
  // Subtracting just under a half before rounding amounts to rounding down: scale 1.5 gives 7, not
  // 8.
  const int32_t FiveScaled = Round(5 * double(In.Scale) - 0.4999999701976776);
  TBtnCornerStyle Skew;
  if (Style == tsClassic || Style == tsClassicClipped) Skew = BC_Skew_H;
  else if (Style == tsAltClassic) Skew = BC_AltSkew_H;
  else if (In.BtnGap < FiveScaled) Skew = BC_SharpSkew_H;
  else Skew = Style == tsAltItalic ? BC_AltSkew_H : BC_Skew_H;
  const TBtnCornerStyle LastSkew = Style == tsAltItalic ? BC_AltSkew_H : BC_Skew_H;
  // The corners of the edge the shapes sit on: the top, or the bottom with tsBottomUp.
  const int EdgeLeft = BottomUp ? BL : TL, EdgeRight = BottomUp ? BR : TR;
  const int OtherLeft = BottomUp ? TL : BL;

  int32_t Widest = 0, F = 0;
  const bool Fixed = HasTabOption(O, tsFixedWidth), Fill = HasTabOption(O, tsFillWidth);
  int32_t X = 0;
  // Pass 0 runs for tsFixedWidth, pass 1 for tsFillWidth, and pass 2 always; it alone writes to
  // Out.Tabs.
  for (int Pass = 0; Pass < 3; ++Pass) {
    if ((Pass == 0 && !Fixed) || (Pass == 1 && !Fill)) continue;
    X = 0;
    int32_t K = 0;
    for (size_t I = 0; I < Tabs.size(); ++I) {
      const TTabMeasure& T = Tabs[I];
      if (!T.Visible) continue;
      ++K;
      const int32_t Index = int32_t(I);
      const int32_t B = T.BorderLines * (In.VectorStyle ? LW : 1);
      // A text of 40 with borders of 1 and a spacing of 10 needs 52; at height 24 no tab is
      // narrower than 18.
      const int32_t W = std::max(T.TextWidth + 2 * B + In.TextSpacing, MinW);
      const double D = H - 2 * B;
      TTabSelectorStyle Eff = Style;
      if (Style == tsAltNormalLeft && Index == Last) Eff = tsHybridLeft;
      if (Style == tsAltNormalRight && Index == 0) Eff = tsHybridRight;

      TCornerSet C{{BC_Square, BC_Square, BC_Square, BC_Square}};
      int32_t Width = W, Pull = 0;
      switch (Eff) {
        case tsRoundEnds:
          if (Index == 0) C.Corner[TL] = C.Corner[BL] = BC_Rounded_Rel_Light;
          if (Index == Last) C.Corner[TR] = C.Corner[BR] = BC_Rounded_Rel_Light;
          break;
        case tsItalic:
        case tsAltItalic: {
          const double Half = D * 0.5;
          double E = Half * 0.6 + 1.0;
          // A tab slanted on both sides needs twice the extra width: with D 20 the first tab gains
          // 7 and later ones 14.
          if (Index != First) {
            C.Corner[OtherLeft] = Skew;
            E *= 2;
          }
          Width = W + Round(E);
          if (Index != Last) {
            // Pull lets the next tab start inside this one's slant: D 20 and a line width of 1
            // give 8.
            Pull = Round(Half - double(LW) * 1.3333333333333333 - 0.49999999999999994);
            C.Corner[EdgeRight] = Skew;
          } else {
            C.Corner[EdgeRight] = LastSkew;
          }
          break;
        }
        case tsClassic:
        case tsClassicClipped:
        case tsAltClassic:
          if (!(Style == tsClassicClipped && Index == 0)) C.Corner[EdgeLeft] = Skew;
          if (!(Style == tsClassicClipped && Index == Last)) C.Corner[EdgeRight] = Skew;
          Width = W + Round(D * 2 / 3) + 2;
          break;
        case tsHybridLeft:
        case tsHybrid2Left:
          Width = W + Round(Round(D * 0.5 - 0.49999999999999994) * 0.6) + 1;
          C.Corner[EdgeRight] = BC_AltSkew_H;
          if (Style == tsHybridLeft) C.Corner[EdgeLeft] = BC_Rounded_Medium;
          break;
        case tsHybridRight:
        case tsHybrid2Right:
          Width = W + Round(Round(D * 0.5 - 0.49999999999999994) * 0.6) + 1;
          C.Corner[EdgeLeft] = BC_Skew_H;
          if (Style == tsHybridRight) C.Corner[EdgeRight] = BC_Rounded_Medium;
          break;
        case tsArrow:
        case tsArrowEndless: {
          const double Half = D * 0.5;
          double E = 0;
          if (Index != First) {
            C.Corner[TL] = C.Corner[BL] = BC_Arrow_In_H;
            E = Round(Half * 0.371);
          }
          if (Index != Last || Style == tsArrowEndless) {
            C.Corner[TR] = C.Corner[BR] = BC_Arrow_Out_H;
            const double Q = Half * 0.25;
            E += Q;
            // The next tab moves in under the point. With D 20 a first tab gains 2, since 2.5
            // rounds to even, and the next is pulled by 2; the last tab has no neighbour to pull,
            // even with tsArrowEndless.
            if (Index != Last) Pull = Round(Q);
          }
          Width = W + Round(E);
          break;
        }
        default:
          break;
      }
      // Needs the result of pass 0, which has seen every visible tab.
      if (Fixed && Pass > 0) Width = Widest;
      if (Pass == 0) Widest = std::max(Widest, Width);
      if (Pass == 2) {
        if (Fill) Width += FillShare(F, K, N);
        TTabPlace& P = Out.Tabs[I];
        P.Placed = true;
        P.Left = X;
        P.Width = Width;
        P.Height = H;
        P.Corners = C;
        P.PreciseHitTest = IsShaped(Eff) && !HasTabOption(O, tsRoughHitTest);
      }
      X += Width + Gap - Pull;
    }
    if (Pass == 1) {
      // Without MaxWidth the tabs stretch or shrink to the client width. With it they just shrink:
      // a limit of 200 gives -30 for 230 used and 0 for 180.
      const int32_t Used = X - Gap;
      if (In.MaxWidth < 1) F = In.ClientWidth - Used;
      else F = In.MaxWidth - Used < 1 ? In.MaxWidth - Used : 0;
    }
  }
  Out.EndX = X;
  Out.FillExtra = F;
  return Out;
}

int32_t NextEnabledPage(const std::vector<bool>& Enabled, int32_t From, int32_t Delta) {
  const int32_t N = int32_t(Enabled.size());
  if (N == 0) return -1;
  int32_t P = From;
  for (int32_t Tries = 0; Tries < N; ++Tries) {
    // The second modulo handles negative values: from 0 by -1 among four pages gives 3. From -1,
    // no active page, a step of 1 gives 0.
    P = int32_t(((int64_t(P) + Delta) % N + N) % N);
    if (Enabled[size_t(P)]) return P;
  }
  return -1;
}

int32_t FirstEnabledPageFrom(const std::vector<bool>& Enabled, int32_t Index) {
  const int32_t N = int32_t(Enabled.size());
  if (N == 0) return -1;
  if (Index < 0 || Index >= N) Index = 0;
  for (int32_t Tries = 0; Tries < N; ++Tries) {
    const int32_t P = (Index + Tries) % N;
    if (Enabled[size_t(P)]) return P;
  }
  return -1;
}

// A page goes before those with an equal index: 3 into {1, 3, 3} gives position 1.
int32_t SheetInsertPosition(const std::vector<int32_t>& SheetIndexes, int32_t Index) {
  for (size_t I = 0; I < SheetIndexes.size(); ++I)
    if (SheetIndexes[I] >= Index) return int32_t(I);
  return int32_t(SheetIndexes.size());
}

bool SlideInStep(float& Pos, float Step) {
  const float A = std::fabs(Pos);
  // Limiting the move to the remaining distance keeps a long frame from overshooting zero.
  const float Move = std::min(Step, A);
  Pos += Pos > 0 ? -Move : Move;
  if (std::fabs(Pos) < 0.00390625f) {
    Pos = 0;
    return true;
  }
  return false;
}

bool SlideOutStep(float& Pos, float Step, int32_t Dir) {
  Pos += Dir < 0 ? -Step : Step;
  if (std::fabs(Pos) > 0.99609375f) {
    // The position returns to rest once the page is out, so its next show starts a full slide.
    Pos = 0;
    return true;
  }
  return false;
}

// Squaring drops the sign and fades fast at first: 1 gives 256, and 0.5 or -0.5 gives 64.
int32_t SlideSnapshotAlpha(float Pos) { return Round(double(Pos) * Pos * 256); }
