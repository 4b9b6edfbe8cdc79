/*
 * Decides how a button reacts to presses, how its effect moves and where its picture and caption
 * go, on plain records without touching a window. The press functions share one TBtnPress and
 * return action bits for the caller to carry out; the release click has to be asked for before the
 * release end, which clears the press it tests. StartEffect sets a direction on a TBtnEffect and
 * EffectStep then moves it frame by frame until it reports rest. Offsets from GlyphOffsetsOf feed
 * GlyphIndexFor, and the alignments LayoutButton picks are the ones CaptionTextFormat turns into
 * bits.
 */
#include "QuickBtnRules.h"

#include <algorithm>

uint32_t BtnPressDown(TBtnPress& P, const TBtnPressContext& C) {
  uint32_t Actions = 0;
  if (HasBtnOption(C.Options, tbFocusParent)) Actions |= baFocusParent;
  // Latches the state before the press. A second press-down without a release keeps the first
  // latch, so it does not toggle twice.
  if (P.Press == NoPress) P.Press = P.Down ? 1 : 0;
  const bool NewDown = P.Press == 0;
  if (HasBtnOption(C.Options, tbNoRelease) && !NewDown) {
    // Radio-like: a down button is not released by pressing it again.
    P.Press = NoPress;
    return Actions | baReleaseCapture;
  }
  P.Down = NewDown;
  P.Hot = true;
  if (HasBtnOption(C.Options, tbDirectClick)) {
    // The click happens on the press here. Dropping the latch for a staying button keeps later
    // moves from undoing the new state.
    if (C.StayDown)
      P.Press = NoPress;
    else if (C.Touch && C.FXOnOver)
      Actions |= baOneShot;
    Actions |= baClick;
  }
  return Actions;
}

void BtnPressMove(TBtnPress& P, TTransBtnOptions Options, bool Inside) {
  if (HasBtnOption(Options, tbNoLostFocus) || P.Press == NoPress) return;
  // Inside shows the toggled state, outside the latched one: with Press 1, Down is false inside
  // and true again once the pointer leaves.
  P.Down = (P.Press == 1) != Inside;
  P.Hot = Inside;
}

uint32_t BtnReleaseClick(const TBtnPress& P, const TBtnPressContext& C, bool Left) {
  // Only the release of a press this button took clicks: a press that tbNoRelease
  // refused ended there.
  if (!Left || HasBtnOption(C.Options, tbDirectClick) || !P.Hot || P.Press == NoPress) return 0;
  return (!C.StayDown && C.Touch && C.FXOnOver) ? baOneShot | baClick : baClick;
}

uint32_t BtnReleaseEnd(TBtnPress& P, const TBtnPressContext& C, bool Left) {
  // Another button's release matters only while a press is latched; it then ends that press
  // without a click.
  if (!Left && P.Press == NoPress) return 0;
  P.Press = NoPress;
  if (!C.StayDown && !HasBtnOption(C.Options, tbOnOver)) P.Down = false;
  if (C.Touch) P.Hot = false;
  return baReleaseCapture;
}

TEffectStart StartEffect(TBtnEffect& E, bool On, bool OneShot, bool CanAnimate) {
  // A pending one-shot must finish its way out and back, so a request for the opposite direction
  // is dropped.
  if (E.OneShot && On != E.On) return esIgnored;
  E.OneShot = OneShot;
  E.On = On;
  if (CanAnimate) return esAnimate;
  // A one-shot ends where it began: an unanimated one with On true flips to off and lands at
  // position 0.
  if (E.OneShot) {
    E.On = !E.On;
    E.OneShot = false;
  }
  E.Position = E.On ? FXFull : 0;
  return esJumped;
}

bool EffectStep(TBtnEffect& E, const TEffectFrame& F) {
  bool Settled = false;
  const int64_t Dt = std::max(F.Dt, 0);
  if (E.On) {
    // 64-bit arithmetic keeps rate times time from overflowing. With Attack 85 and Dt 16 a frame
    // adds 1360, so 0 reaches 12288 in the tenth frame.
    const int64_t P = E.Position + int64_t(F.Attack) * Dt;
    if (P >= FXFull) {
      E.Position = FXFull;
      // Turning round is not rest. Clearing OneShot lets the way back settle, while Blink keeps
      // reversing for as long as it holds.
      if (F.Blink || E.OneShot) {
        E.On = false;
        E.OneShot = false;
      } else {
        Settled = true;
      }
    } else {
      E.Position = static_cast<int32_t>(P);
    }
  } else {
    const int64_t P = E.Position - int64_t(F.Release) * Dt;
    if (P < 1) {
      E.Position = 0;
      if (F.Blink || E.OneShot) {
        E.On = true;
        E.OneShot = false;
      } else {
        Settled = true;
      }
    } else {
      E.Position = static_cast<int32_t>(P);
    }
  }
  if (E.Fade > 0) {
    E.Fade = static_cast<float>(E.Fade * F.FadeDecay);
    // Multiplying alone only approaches zero, so a small remainder is cut to 0; otherwise the test
    // below could hold the step on the timer long after the position settled.
    if (E.Fade <= 1.0f / 4096) E.Fade = 0;
  }
  return Settled && E.Fade == 0;
}

TGlyphOffsets GlyphOffsetsOf(TTransBtnOptions Options) {
  TGlyphOffsets O;
  int32_t Next = 1;
  if (HasBtnOption(Options, tbHasDownGlyph)) O.Down = Next++;
  if (HasBtnOption(Options, tbHasDisabledGlyph)) O.Disabled = Next++;
  if (HasBtnOption(Options, tbHasOnOverGlyph)) O.Hover = Next++;
  // Has to follow the hover assignment. With disabled and hover images only, Disabled is 1 and
  // both Hover and Down are 2.
  if (!HasBtnOption(Options, tbHasDownGlyph)) O.Down = O.Hover;
  return O;
}

int32_t GlyphIndexFor(int32_t ILIndex, const TGlyphOffsets& O, bool Enabled, bool Down, bool Hot) {
  // An offset of 0 means no such image and falls through, so a disabled button without a disabled
  // image can still show its down or hover one.
  if (!Enabled && O.Disabled) return ILIndex + O.Disabled;
  if (Down && O.Down) return ILIndex + O.Down;
  if (Hot && O.Hover) return ILIndex + O.Hover;
  return ILIndex;
}

TCellSize CellSizeOf(int32_t ImageWidth, int32_t Height, int32_t ControlPPI, int32_t PicturePPI) {
  // The division truncates: a 17 pixel image at 96 PPI becomes 21 on a 120 PPI control (21.25).
  const int64_t From = std::max(PicturePPI, 96);
  return {static_cast<int32_t>(int64_t(ImageWidth) * ControlPPI / From),
          static_cast<int32_t>(int64_t(Height) * ControlPPI / From)};
}

uint32_t CaptionTextFormat(TTransBtnOptions Options, TCaptionHAlign H, TCaptionVAlign V) {
  uint32_t F = 0x100000;
  F |= HasBtnOption(Options, tbTextMidEllipsis) ? 0x100 : 0x40;
  if (HasBtnOption(Options, tbTextFillWidth)) F |= 0x2000;
  if (H == chRight) F |= 1;
  if (H == chCentre) F |= 2;
  if (V == cvBottom) F |= 16;
  if (V == cvCentre) {
    // Left and top add no bits. For vertical centring tbTextCenterGlyph wins over
    // tbTextCenterUpper when both are set.
    if (HasBtnOption(Options, tbTextCenterGlyph))
      F |= 0x28;
    else if (HasBtnOption(Options, tbTextCenterUpper))
      F |= 0x20;
    else
      F |= 0x18;
  }
  return F;
}

TBtnLayout LayoutButton(const TRect& Rc, int32_t W, int32_t H, int32_t Spacing, TTextAlign Align) {
  TBtnLayout L{};
  int32_t Y, X;
  switch (Align) {
    case ttaBottomRight:
    case ttaBottom:
    case ttaBottomLeft: Y = Rc.Top + Spacing; break;
    case ttaTopLeft:
    case ttaTop:
    case ttaTopRight: Y = Rc.Bottom - H - Spacing; break;
    default: Y = Rc.Top + (Rc.Height() - H) / 2; break;
  }
  switch (Align) {
    case ttaLeft:
    case ttaBitmapLeft: X = Rc.Right - W - Spacing; break;
    case ttaRight:
    case ttaBitmapRight: X = Rc.Left + Spacing; break;
    default: X = Rc.Left + (Rc.Width() - W) / 2; break;
  }
  L.Picture = Rect(X, Y, X + W, Y + H);
  L.Caption = Rect(Rc.Left + Spacing, Rc.Top + Spacing, Rc.Right - Spacing, Rc.Bottom - Spacing);
  // Only these alignments cut the caption back to clear the picture; the others keep the whole
  // inset rectangle. For Rc 0,0,100,40, a 16 x 16 picture, spacing 2 and ttaBitmapLeft, the
  // picture starts at X 82 and the caption ends at 80.
  switch (Align) {
    case ttaTopLeft:
    case ttaTop:
    case ttaTopRight: L.Caption.Bottom = L.Picture.Top - Spacing; break;
    case ttaBitmapLeft: L.Caption.Right = L.Picture.Left - Spacing; break;
    case ttaBitmapRight: L.Caption.Left = L.Picture.Right + Spacing; break;
    default: break;
  }
  // Both tables are indexed by the TTextAlign value, so their entries must stay in that enum's
  // order.
  static const TCaptionHAlign HAlign[13] = {chLeft,   chCentre, chRight,  chRight, chRight,  chCentre, chLeft,
                                            chLeft,   chCentre, chRight,  chLeft,  chCentre, chCentre};
  static const TCaptionVAlign VAlign[13] = {cvTop,    cvTop,    cvTop,    cvCentre, cvBottom, cvBottom, cvBottom,
                                            cvCentre, cvCentre, cvCentre, cvCentre, cvCentre, cvCentre};
  const int I = Align <= ttaBitmapBottom ? Align : ttaCenter;
  L.H = HAlign[I];
  L.V = VAlign[I];
  return L;
}

// Works on a copy, so the caller's own corner set keeps its shapes.
TCornerSet PopupSideCorners(TCornerSet C, TPopupAlign Align) {
  // Corner order: top-left, top-right, bottom-right, bottom-left.
  int Side[2];
  switch (Align) {
    case Popup_Right: Side[0] = 1, Side[1] = 2; break;
    case Popup_Bottom: Side[0] = 2, Side[1] = 3; break;
    case Popup_Top: Side[0] = 0, Side[1] = 1; break;
    default: return C;
  }
  for (int I : Side)
    if (C.Corner[I] != BC_Bulge_H && C.Corner[I] != BC_Arrow_Out_H) C.Corner[I] = BC_Square;
  return C;
}
