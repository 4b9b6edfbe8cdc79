// Alignment, anchors, scaling and the gesture routing of the controls unit.
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "Controls.h"

namespace {

// The system's gesture functions, bound by name: systems before 7 have none.
template <class F>
F UserProc(const char* Name) {
  // The casts drop all type checking, so F must match the export's real signature and calling
  // convention. A name that user32 does not export gives null, and the callers here test for it
  // before the call.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), Name)));
}

// Has the signature of GestureInfoSource so that it can serve as its default. The lookup runs
// once, on the first call, and a null result is kept too; FALSE then makes GestureMessage pass the
// message to DefaultHandler.
BOOL WINAPI SystemGestureInfo(HGESTUREINFO Handle, PGESTUREINFO Info) {
  using TProc = BOOL(WINAPI*)(HGESTUREINFO, PGESTUREINFO);
  static const TProc Proc = UserProc<TProc>("GetGestureInfo");
  return Proc ? Proc(Handle, Info) : FALSE;
}

void CloseGesture(HGESTUREINFO Handle) {
  using TProc = BOOL(WINAPI*)(HGESTUREINFO);
  static const TProc Proc = UserProc<TProc>("CloseGestureInfoHandle");
  // Only handles that came from the system's own function are given back to it. With another
  // GestureInfoSource in place the handle may be no system handle at all, so nothing is closed.
  if (Proc && GestureInfoSource == SystemGestureInfo) Proc(Handle);
}

// A frame of the alignment: the control's bounds with its margins when it aligns
// with them.
TRect FrameOf(TControl* C) {
  TRect R = C->GetBoundsRect();
  if (C->GetAlignWithMargins()) {
    TMargins* M = C->GetMargins();
    // The margins widen the bounds: a control 20 high with top and bottom margins of 3 has a frame
    // 26 high. AlignControls takes the margins off again before it sets the bounds.
    R = {R.Left - M->GetLeft(), R.Top - M->GetTop(), R.Right + M->GetRight(), R.Bottom + M->GetBottom()};
  }
  return R;
}

int Scaled(int V, int M, int D) { return MulDiv(V, M, D); }

}  // namespace

// A replaceable pointer: GestureMessage reads gestures through it and treats null like a failed
// read. CloseGesture compares it with the default to decide who owns the handle.
BOOL(WINAPI* GestureInfoSource)(HGESTUREINFO, PGESTUREINFO) = SystemGestureInfo;

// GetMessageExtraInfo speaks of the last message this thread took from its queue, so the answer
// only fits while that input message is being handled.
bool CurrentInputIsTouch() { return (MouseShiftState(0, GetMessageExtraInfo()) & ssTouch) != 0; }

String GetShortHint(const String& Hint) {
  // Only the first bar splits: "Open|Opens a file" gives "Open" here and "Opens a file" in
  // GetLongHint. With "a|b|c" the long hint is "b|c", and without a bar both functions return the
  // whole text.
  const size_t Bar = Hint.find(L'|');
  return Bar == String::npos ? Hint : Hint.substr(0, Bar);
}

String GetLongHint(const String& Hint) {
  const size_t Bar = Hint.find(L'|');
  return Bar == String::npos ? Hint : Hint.substr(Bar + 1);
}

// ---------------------------------------------------------------------------
// TMargins, TTouchManager

void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  // Equal values leave early, so OnChange fires once for a real change of all four sides together
  // and not at all for a repeated one.
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (OnChange) OnChange(this);
}

void TMargins::Assign(const TPersistent* Source) {
  // Goes through SetBounds, so copying from other margins notifies OnChange just like a direct
  // change. A null or foreign source falls through to the base class.
  if (const auto* M = dynamic_cast<const TMargins*>(Source)) return SetBounds(M->FLeft, M->FTop, M->FRight, M->FBottom);
  TPersistent::Assign(Source);
}

TTabletOptions TTouchManager::GetTabletOptions() const {
  // Climbs the parents until one has options of its own or has no parent; that one's
  // FTabletOptions is the answer. The local field is ignored while the flag is set and a parent
  // exists.
  if (FParentTabletOptions && FControl->GetParent()) return FControl->GetParent()->GetTouch()->GetTabletOptions();
  return FTabletOptions;
}

void TTouchManager::SetTabletOptions(TTabletOptions Value) {
  FTabletOptions = Value;
  // Without dropping the flag the getter would go on returning the parent's options and the new
  // value would have no effect.
  FParentTabletOptions = false;
}

void TTouchManager::SetParentTabletOptions(bool Value) {
  // On leaving the parent's options, the inherited value is frozen into the field, so the
  // effective options stay the same. This must come before the flag is cleared, since the getter
  // follows the flag.
  if (!Value && FParentTabletOptions) FTabletOptions = GetTabletOptions();
  FParentTabletOptions = Value;
}

// ---------------------------------------------------------------------------
// TControl: alignment and scaling

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign Old = FAlign;
  FAlign = Value;
  // Left to itself again, it keeps its place from now on.
  if (Value == alNone && Old != alNone) UpdateAnchorRules();
  // Comes after the anchor rules are renewed: a control with alNone is placed by the anchor step
  // of AlignControls, which would otherwise pull it back to the bounds of an older rule.
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  // The present bounds and parent size become the new base, so changing the anchors does not
  // itself move the control; only later changes of the parent's size do.
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

// Records the pair that AlignControls compares with the parent's later client size. Without a
// parent only the bounds are renewed and the former parent size stays.
void TControl::UpdateAnchorRules() {
  FAnchorBounds = GetBoundsRect();
  if (FParent) {
    const TRect R = FParent->GetClientRect();
    FAnchorParentSize = {R.Width(), R.Height()};
  }
}

void TControl::RequestAlign() {
  // A parent in the middle of AlignControls is left alone, so a child changed during the pass does
  // not start another one from inside it.
  if (FParent && !(FParent->FControlState & csAligning) && !(FComponentState & (csLoading | csDestroying)))
    FParent->AlignControl(this);
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  if (!FAutoSize || (FComponentState & (csLoading | csDestroying))) return;
  int W = FWidth, H = FHeight;
  // CanAutoSize may rewrite W and H. AlignControl calls AdjustSize after each pass, so the
  // comparison lets a control that already fits stop here instead of setting its bounds again.
  if (CanAutoSize(W, H) && (W != FWidth || H != FHeight)) SetBounds(FLeft, FTop, W, H);
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

// Takes the wished size and changes it in place. A maximum of 0 means no limit. The minimum is
// applied last and so wins a conflict: with a maximum of 50 and a minimum of 80 the result is 80.
// If CanResize refuses, both sides fall back to the current size, not just the one that changed.
void TControl::ApplyConstraints(int& AWidth, int& AHeight) {
  int MinW = 0, MinH = 0, MaxW = 0, MaxH = 0;
  ConstrainedResize(MinW, MinH, MaxW, MaxH);
  if (MaxW > 0) AWidth = std::min(AWidth, MaxW);
  if (MaxH > 0) AHeight = std::min(AHeight, MaxH);
  AWidth = std::max(AWidth, MinW);
  AHeight = std::max(AHeight, MinH);
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
}

void TControl::ScaleBy(int M, int D) { ChangeScale(M, D); }

void TControl::ChangeScale(int M, int D) {
  if (M <= 0 || D <= 0 || M == D) return;
  const int L = Scaled(FLeft, M, D), T = Scaled(FTop, M, D);
  // The far edges are scaled and the size is their distance, so neighbours that touched still
  // touch. At 3/2, a control at 3 with width 3 goes to 5 and its right edge 6 to 9, giving width
  // 4; a neighbour at 6 also starts at 9. Scaling the width by itself would give 5 and an overlap
  // of 1.
  const int W = Scaled(FLeft + FWidth, M, D) - L, H = Scaled(FTop + FHeight, M, D) - T;
  FMargins.SetBounds(Scaled(FMargins.GetLeft(), M, D), Scaled(FMargins.GetTop(), M, D),
                     Scaled(FMargins.GetRight(), M, D), Scaled(FMargins.GetBottom(), M, D));
  // A font taken from the parent is left out, as it is the parent's to scale.
  if (!FParentFont) FFont->SetHeight(Scaled(FFont->GetHeight(), M, D));
  // The anchor rules scale with the bounds and the parent's size.
  FAnchorBounds = {Scaled(FAnchorBounds.Left, M, D), Scaled(FAnchorBounds.Top, M, D),
                   Scaled(FAnchorBounds.Right, M, D), Scaled(FAnchorBounds.Bottom, M, D)};
  FAnchorParentSize = {Scaled(FAnchorParentSize.X, M, D), Scaled(FAnchorParentSize.Y, M, D)};
  // The flag covers just this SetBounds. Its former state is kept and put back, so a caller that
  // had already set it finds it still set.
  const TControlState Kept = FControlState & csAnchorMove;
  FControlState |= csAnchorMove;
  SetBounds(L, T, W, H);
  FControlState = (FControlState & ~csAnchorMove) | Kept;
}

void TControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  if (OnGesture) OnGesture(this, EventInfo, Handled);
}

// ---------------------------------------------------------------------------
// TWinControl: alignment of the children

void TWinControl::EnableAlign() {
  // Calls nest with DisableAlign; only the one that brings the level to 0 runs the postponed pass.
  // A surplus call cannot take the level below 0.
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FRealignPending) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* Control) {
  if (FComponentState & (csLoading | csDestroying)) return;
  if (FAlignLevel > 0) {
    // Any number of requests while disabled shrink to one flag. Which control asked is not
    // remembered: Realign passes null, so no control gets precedence among its equals in the later
    // pass.
    FRealignPending = true;
    return;
  }
  FRealignPending = false;
  TRect R = GetClientRect();
  AlignControls(Control, R);
  // Follows the alignment because the automatic size is computed from where the children have
  // ended up.
  AdjustSize();
}

void TWinControl::AdjustClientRect(TRect& R) {
  R.Left += FPadding.GetLeft();
  R.Top += FPadding.GetTop();
  R.Right -= FPadding.GetRight();
  R.Bottom -= FPadding.GetBottom();
}

void TWinControl::CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                      TRect& AlignRect, TAlignInfo AlignInfo) {
  if (OnAlignPosition) OnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect, AlignInfo);
}

bool TWinControl::CustomAlignInsertBefore(TControl* C1, TControl* C2) {
  return OnAlignInsertBefore ? OnAlignInsertBefore(this, C1, C2) : false;
}

// Aligned children are laid out first, each cutting its strip off Rect, then the anchored ones are
// placed from their stored rules. Rect comes in as the client area and leaves as what remained of
// it.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (GetControlCount() == 0) return;
  const TControlState Kept = FControlState & csAligning;
  FControlState |= csAligning;
  // The destructor puts the flag back on each way out, exceptions included. If an outer pass had
  // set it, Kept leaves it set, so a nested pass does not end the outer one's protection.
  struct TClear {
    TControlState& S;
    TControlState Kept;
    ~TClear() { S = (S & ~csAligning) | Kept; }
  } Clear{FControlState, Kept};
  AdjustClientRect(Rect);

  // The loops run over a copy, so a handler that changes the child lists does not invalidate the
  // iteration. The controls themselves must stay alive until the pass ends.
  std::vector<TControl*> All;
  All.insert(All.end(), FControls.begin(), FControls.end());
  All.insert(All.end(), FWinControls.begin(), FWinControls.end());

  // True when C1 goes before C2 among the controls of one alignment.
  auto InsertBefore = [&](TControl* C1, TControl* C2, TAlign A) {
    const TRect F1 = FrameOf(C1), F2 = FrameOf(C2);
    switch (A) {
      case alTop: return F1.Top < F2.Top;
      case alBottom: return F1.Bottom > F2.Bottom;
      case alLeft: return F1.Left < F2.Left;
      case alRight: return F1.Right > F2.Right;
      case alCustom: return CustomAlignInsertBefore(C2, C1);
      default: return false;
    }
  };

  // The order decides who gets the corners: top and bottom take the full width, left and right
  // only the height that is left. In a 200 by 100 client area with a 20 high top control, a left
  // one becomes 80 high. alClient fills the remainder without reducing it, so several such
  // controls cover the same area.
  for (const TAlign A : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) {
    // The control that was just moved keeps its new place among its equals.
    std::vector<TControl*> List;
    if (AControl && AControl->FAlign == A && AControl->FVisible && AControl->FParent == this) List.push_back(AControl);
    for (TControl* C : All) {
      if (C == AControl || C->FAlign != A || !C->FVisible) continue;
      size_t J = 0;
      while (J < List.size() && !InsertBefore(C, List[J], A)) ++J;
      // J stops at the first entry that C must precede. The tests for the four sides are strict,
      // so equal positions keep list order and the moved control, already in the list, stays ahead
      // of its equals.
      List.insert(List.begin() + J, C);
    }
    for (size_t I = 0; I < List.size(); ++I) {
      TControl* C = List[I];
      const TRect F = FrameOf(C);
      // W and H still include the margins here, which lets the right and bottom cases measure back
      // from the edge. With Rect.Right at 200, a width of 50 and side margins of 4, W is 58 and L
      // is 142; the margins then turn this into L 146 and W 50, leaving 4 free at the right.
      int L = Rect.Left, T = Rect.Top, W = F.Width(), H = F.Height();
      switch (A) {
        case alTop: W = Rect.Width(); break;
        case alBottom:
          T = Rect.Bottom - H;
          W = Rect.Width();
          break;
        case alLeft: H = Rect.Height(); break;
        case alRight:
          L = Rect.Right - W;
          H = Rect.Height();
          break;
        case alClient:
          W = Rect.Width();
          H = Rect.Height();
          break;
        default: break;
      }
      int ML = 0, MT = 0, MR = 0, MB = 0;
      if (C->FAlignWithMargins) {
        ML = C->FMargins.GetLeft();
        MT = C->FMargins.GetTop();
        MR = C->FMargins.GetRight();
        MB = C->FMargins.GetBottom();
      }
      L += ML;
      T += MT;
      // Margins larger than the space left would give a negative size, so it stops at 0.
      W = std::max(W - ML - MR, 0);
      H = std::max(H - MT - MB, 0);
      if (A == alCustom) {
        // The handler starts from the control's own bounds, not from the computed ones. It may
        // also change Rect, which the next custom control then receives. The list in TAlignInfo is
        // a local of this pass, so the handler must not keep the pointer.
        L = C->FLeft;
        T = C->FTop;
        W = C->FWidth;
        H = C->FHeight;
        CustomAlignPosition(C, L, T, W, H, Rect, TAlignInfo{&List, static_cast<int>(I), A});
      }
      C->SetBounds(L, T, W, H);
      // What the control took (its limits may differ from what it was given).
      const int TW = C->FWidth + ML + MR, TH = C->FHeight + MT + MB;
      switch (A) {
        case alTop: Rect.Top += TH; break;
        case alBottom: Rect.Bottom -= TH; break;
        case alLeft: Rect.Left += TW; break;
        case alRight: Rect.Right -= TW; break;
        default: break;
      }
    }
  }

  // The anchored controls follow the parent's size as their rules say.
  const TRect Client = GetClientRect();
  for (TControl* C : All) {
    // Left and top anchors alone mean a fixed place, so there is nothing to follow. Hidden
    // controls are not skipped, so they are in the right place when shown again.
    if (C->FAlign != alNone || C->FAnchors == (akLeft | akTop)) continue;
    const TRect& B = C->FAnchorBounds;
    // Handles one axis. For a control at 50 with size 40 and a parent growing from 200 to 300:
    // both anchors stretch it to 140, the far one alone moves it to 150, and with neither its
    // centre goes from 70 to 105, so it lands at 85. An old parent size of 0 leaves the unanchored
    // case in place, avoiding a division by zero.
    auto Follow = [](bool Near, bool Far, int Pos, int Size, int OldParent, int NewParent, int& NewPos, int& NewSize) {
      NewPos = Pos;
      NewSize = Size;
      if (Near && Far) NewSize = std::max(Size + NewParent - OldParent, 0);
      else if (Far) NewPos = Pos + NewParent - OldParent;
      else if (!Near && OldParent > 0) NewPos = MulDiv(Pos + Size / 2, NewParent, OldParent) - Size / 2;
    };
    int L, T, W, H;
    Follow(C->FAnchors & akLeft, C->FAnchors & akRight, B.Left, B.Width(), C->FAnchorParentSize.X, Client.Width(), L, W);
    Follow(C->FAnchors & akTop, C->FAnchors & akBottom, B.Top, B.Height(), C->FAnchorParentSize.Y, Client.Height(), T,
           H);
    C->SetBounds(L, T, W, H);
  }
}

TRect TWinControl::GetControlExtents() {
  TRect R{0, 0, 0, 0};
  bool Any = false;
  for (int I = 0; I < GetControlCount(); ++I) {
    TControl* C = GetControls(I);
    // Aligned children take their size from this control, so counting them would make the
    // automatic size depend on itself.
    if (!C->FVisible || C->FAlign != alNone) continue;
    const TRect B = FrameOf(C);
    // The first control seeds the result; starting from the zero rectangle would always pull the
    // origin in. With no control to count, the zeros remain.
    if (!Any) R = B;
    R = {std::min(R.Left, B.Left), std::min(R.Top, B.Top), std::max(R.Right, B.Right), std::max(R.Bottom, B.Bottom)};
    Any = true;
  }
  return R;
}

bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (GetControlCount() == 0) return false;
  const TRect E = GetControlExtents();
  // The window's frame (border, caption) comes on top of the client area.
  const TRect Client = GetClientRect();
  const int FrameW = FWidth - Client.Width(), FrameH = FHeight - Client.Height();
  // Uses the right edge, not the width of the extents, so the space left of the children is kept.
  // With the rightmost edge at 150, padding 8, and a window 216 wide around a client area of 200,
  // the result is 150 + 8 + 16 = 174.
  NewWidth = E.Right + FPadding.GetRight() + FrameW;
  NewHeight = E.Bottom + FPadding.GetBottom() + FrameH;
  return true;
}

void TWinControl::ChangeScale(int M, int D) {
  if (M <= 0 || D <= 0 || M == D) return;
  // Holds back alignment while children and parent are at different scales. The guard's destructor
  // enables it again on return, so the requests made meanwhile end in a single pass over the final
  // sizes.
  DisableAlign();
  struct TEnable {
    TWinControl* W;
    ~TEnable() { W->EnableAlign(); }
  } Enable{this};
  FPadding.SetBounds(Scaled(FPadding.GetLeft(), M, D), Scaled(FPadding.GetTop(), M, D),
                     Scaled(FPadding.GetRight(), M, D), Scaled(FPadding.GetBottom(), M, D));
  // A copy again, so changes to the child lists during scaling do not disturb the loop.
  const std::vector<TControl*> Children = [&] {
    std::vector<TControl*> L(FControls.begin(), FControls.end());
    L.insert(L.end(), FWinControls.begin(), FWinControls.end());
    return L;
  }();
  for (TControl* C : Children) C->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
}

// ---------------------------------------------------------------------------
// Gestures

void TWinControl::GestureMessage(TMessage& M) {
  GESTUREINFO GI{};
  GI.cbSize = sizeof(GI);
  const auto Handle = reinterpret_cast<HGESTUREINFO>(M.LParam);
  // Begin and end messages carry no gesture to route and belong to the default handler, as do
  // messages whose details cannot be read.
  if (!GestureInfoSource || !GestureInfoSource(Handle, &GI) || GI.dwID == GID_BEGIN || GI.dwID == GID_END)
    return DefaultHandler(M);
  TGestureEventInfo E;
  const TPoint Screen{GI.ptsLocation.x, GI.ptsLocation.y};
  // The argument is 64 bits wide: the low half holds the distance, angle or offset, and the high
  // half the inertia of a pan, as two signed 16-bit numbers. The casts to int16_t restore the
  // sign, so 0xFFF6 reads as -10.
  const auto Low = static_cast<uint32_t>(GI.ullArguments), High = static_cast<uint32_t>(GI.ullArguments >> 32);
  switch (GI.dwID) {
    case GID_ZOOM:
      E.GestureID = igiZoom;
      E.Distance = static_cast<int>(Low);
      break;
    case GID_PAN:
      E.GestureID = igiPan;
      E.Distance = static_cast<int>(Low);
      if (GI.dwFlags & GF_INERTIA) E.InertiaVector = {static_cast<int16_t>(High & 0xFFFF), static_cast<int16_t>(High >> 16)};
      break;
    case GID_ROTATE:
      E.GestureID = igiRotate;
      E.Angle = GID_ROTATE_ANGLE_FROM_ARGUMENT(Low);
      break;
    case GID_TWOFINGERTAP:
      E.GestureID = igiTwoFingerTap;
      E.Distance = static_cast<int>(Low);
      break;
    case GID_PRESSANDTAP: {
      // The second finger's offset from the first.
      E.GestureID = igiPressAndTap;
      const int DX = static_cast<int16_t>(Low & 0xFFFF), DY = static_cast<int16_t>(Low >> 16);
      // Straight-line distance, rounded: an offset of 30 and 40 gives 50.
      E.Distance = static_cast<int>(std::lround(std::hypot(DX, DY)));
      E.TapLocation = {Screen.X + DX, Screen.Y + DY};
      break;
    }
    default: return DefaultHandler(M);
  }
  if (GI.dwFlags & GF_BEGIN) E.Flags |= gfBegin;
  if (GI.dwFlags & GF_INERTIA) E.Flags |= gfInertia;
  if (GI.dwFlags & GF_END) E.Flags |= gfEnd;
  // The control under the point takes it first, then its parents.
  TControl* Target = ControlAtPos(ScreenToClient(Screen), false, true, true);
  // With no child under the point the window handles the gesture itself.
  if (!Target) Target = this;
  bool Handled = false;
  // Location is recomputed for each control in its own coordinates. The climb ends when a control
  // handles the gesture, when its options lack igoParentPassthrough, or at this window, whose own
  // parents are not asked.
  for (TControl* C = Target; C && !Handled; C = C->GetParent()) {
    E.Location = C->ScreenToClient(Screen);
    C->DoGesture(E, Handled);
    if (C == this || !(C->GetTouch()->GetInteractiveGestureOptions() & igoParentPassthrough)) break;
  }
  if (!Handled) return DefaultHandler(M);
  // A handled message does not reach the default handler, so the handle has to be closed here. On
  // the other paths DefaultHandler receives the message with the handle still open, and closing it
  // first would hand on a dead one.
  CloseGesture(Handle);
  M.Result = 0;
}

// Arrives before a gesture starts and sets which gestures the window will report. The settings
// belong to the window while the options belong to the control under the finger, so they are set
// anew each time.
void TWinControl::GestureNotifyMessage(TMessage& M) {
  const auto* N = reinterpret_cast<const GESTURENOTIFYSTRUCT*>(M.LParam);
  if (!N) return DefaultHandler(M);
  const TPoint Screen{N->ptsLocation.x, N->ptsLocation.y};
  TControl* Target = ControlAtPos(ScreenToClient(Screen), false, true, true);
  if (!Target) Target = this;
  const TTouchManager* T = Target->GetTouch();
  const TInteractiveGestures G = T->GetInteractiveGestures();
  const TInteractiveGestureOptions O = T->GetInteractiveGestureOptions();
  auto Config = [&](DWORD ID, bool Want, DWORD WantBits) {
    // Bits go either to the wanted or to the blocked field, never both; an unwanted gesture is
    // blocked explicitly.
    return GESTURECONFIG{ID, Want ? WantBits : 0, Want ? 0 : WantBits};
  };
  // Each pan option lands in one of the two masks, so together they hold all four bits. With igPan
  // off, both masks are therefore blocked along with GC_PAN.
  DWORD Pan = 0, PanBlock = 0;
  (O & igoPanSingleFingerVertical ? Pan : PanBlock) |= GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
  (O & igoPanSingleFingerHorizontal ? Pan : PanBlock) |= GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
  (O & igoPanGutter ? Pan : PanBlock) |= GC_PAN_WITH_GUTTER;
  (O & igoPanInertia ? Pan : PanBlock) |= GC_PAN_WITH_INERTIA;
  GESTURECONFIG C[] = {
      Config(GID_ZOOM, G & igZoom, GC_ZOOM),
      (G & igPan) ? GESTURECONFIG{GID_PAN, GC_PAN | Pan, PanBlock} : GESTURECONFIG{GID_PAN, 0, GC_PAN | Pan | PanBlock},
      Config(GID_ROTATE, G & igRotate, GC_ROTATE),
      Config(GID_TWOFINGERTAP, G & igTwoFingerTap, GC_TWOFINGERTAP),
      Config(GID_PRESSANDTAP, G & igPressAndTap, GC_PRESSANDTAP),
  };
  using TProc = BOOL(WINAPI*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT);
  static const TProc SetConfig = UserProc<TProc>("SetGestureConfig");
  if (SetConfig && FHandle) SetConfig(FHandle, 0, static_cast<UINT>(std::size(C)), C, sizeof(GESTURECONFIG));
  M.Result = 0;
}

void TWinControl::TabletQueryMessage(TMessage& M) {
  // These macros keep the sign, which matters on monitors left of or above the primary one, where
  // screen coordinates are negative.
  const TPoint Screen{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  // Without a window handle no point is converted and the control answers with its own options.
  TControl* Target = FHandle ? ControlAtPos(ScreenToClient(Screen), false, true, true) : nullptr;
  if (!Target) Target = this;
  const TTabletOptions O = Target->GetTouch()->GetTabletOptions();
  // The system asks which of its gesture behaviours to turn off.
  LRESULT R = 0;
  if (!(O & toPressAndHold)) R |= 0x00000001;       // TABLET_DISABLE_PRESSANDHOLD
  if (!(O & toPenTapFeedback)) R |= 0x00000008;     // TABLET_DISABLE_PENTAPFEEDBACK
  if (!(O & toPenBarrel)) R |= 0x00000010;          // TABLET_DISABLE_PENBARRELFEEDBACK
  if (O & toTouchUIForceOn) R |= 0x00000100;        // TABLET_DISABLE_TOUCHUIFORCEON
  if (O & toTouchUIForceOff) R |= 0x00000200;       // TABLET_DISABLE_TOUCHUIFORCEOFF
  if (!(O & toTouchSwitch)) R |= 0x00008000;        // TABLET_DISABLE_TOUCHSWITCH
  if (!(O & toFlicks)) R |= 0x00010000;             // TABLET_DISABLE_FLICKS
  if (!(O & toSmoothScrolling)) R |= 0x00080000;    // TABLET_DISABLE_SMOOTHSCROLLING
  if (!(O & toFlickFallbackKeys)) R |= 0x00100000;  // TABLET_DISABLE_FLICKFALLBACKKEYS
  // For example, with toFlicks as the only option the result is 0x188019; without it, the flicks
  // bit makes it 0x198019.
  M.Result = R;
}
