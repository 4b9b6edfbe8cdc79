/*
 * Runs a borderless form that handles its own border, dragging and painting. Mouse and touch input
 * reach BeginDrag, DragMove and EndDrag, which share FDragMode and FDragStart and turn pointer
 * positions into new bounds. Activation, hover and showing only set targets or restart a progress
 * value; a shared timer then moves the levels frame by frame in AnimationStep, which invalidates
 * what changed, and Paint draws from those levels. Border changes go through SetWindowBorder and
 * SetBorderShown, which move the children and the window together so that the content stays put.
 * UpdateGlass needs a window handle, so CreateWnd calls it again once there is one.
 */
#include "WPVectorForm.h"

#include <dwmapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "AnimTimers.h"
#include "BaseUtils.h"
#include "DIBBlits.h"
#include "QuickFrames.h"
#include "QuickDispMetrics.h"

#ifndef WM_TABLET_QUERYSYSTEMGESTURESTATUS
#define WM_TABLET_QUERYSYSTEMGESTURESTATUS 0x02CC
#endif

namespace {

// Halves go to the even neighbour under the default rounding mode: 1.5 and 2.5 both give 2.
int32_t RoundEven(double V) { return int32_t(std::nearbyint(V)); }
inline bool RectZero(const TRect& R) { return !R.Left && !R.Top && !R.Right && !R.Bottom; }

// The cursor of each edge code 0..8.
constexpr TCursor EdgeCursors[9] = {crDefault, crSizeWE, crSizeWE, crSizeNS, crSizeNWSE,
                                    crSizeNESW, crSizeNS, crSizeNESW, crSizeNWSE};

// All the tablet's gestures off: a press on the border is a drag, not a gesture.
constexpr LRESULT NoTabletGestures = 1671961;

void Tick(void* Object) { static_cast<TVectorForm*>(Object)->AnimationStepFromTimer(); }

// Adding and removing the callback both build the pair here, so the two always name the same
// object and function.
TAnimCallback CallbackOf(TVectorForm* F) { return {F, Tick}; }

// The library handle is not released, which keeps the bound addresses valid for the life of the
// process. An entry that isn't found stays null, and UpdateGlass tests each pointer before calling
// it.
TDwmSeam BindDwm() {
  TDwmSeam S;
  if (HMODULE M = LoadLibraryW(L"dwmapi.dll")) {
    S.IsCompositionEnabled = reinterpret_cast<decltype(S.IsCompositionEnabled)>(
        reinterpret_cast<void*>(GetProcAddress(M, "DwmIsCompositionEnabled")));
    S.ExtendFrameIntoClientArea = reinterpret_cast<decltype(S.ExtendFrameIntoClientArea)>(
        reinterpret_cast<void*>(GetProcAddress(M, "DwmExtendFrameIntoClientArea")));
    S.EnableBlurBehindWindow = reinterpret_cast<decltype(S.EnableBlurBehindWindow)>(
        reinterpret_cast<void*>(GetProcAddress(M, "DwmEnableBlurBehindWindow")));
  }
  OSVERSIONINFOW V{sizeof(V)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (GetVersionExW(&V)) S.MajorVersion = V.dwMajorVersion, S.MinorVersion = V.dwMinorVersion;
#pragma GCC diagnostic pop
  return S;
}

}  // namespace

// Binding happens once, on the first call. The result is a reference, so a change made through it
// is seen by every later UpdateGlass.
TDwmSeam& DwmSeam() {
  static TDwmSeam Seam = BindDwm();
  return Seam;
}

TVectorForm::TVectorForm(TComponent* AOwner) : TUnpaintedWPForm(AOwner) {
  SetQuickOptions(GetQuickOptions() | qoClipRects);
  GetTouch()->SetParentTabletOptions(false);
  GetTouch()->SetInteractiveGestures(0);
  GetTouch()->SetInteractiveGestureOptions(0);
  UpdateAccents();
}

void TVectorForm::UpdateAccents() {
  TColorRef A1, A2;
  VectorAccentColors(ColorToRGB(FColor), A1, A2);
  FAccentColors[0] = A1, FAccentColors[1] = A2;
}

TVectorForm::~TVectorForm() {
  // No tick may reach a form that is going.
  AnimTimers::Remove(this);
  QuickControls::ReleaseCaptureIfOwner(this);
}

void TVectorForm::CreateParams(TCreateParams& Params) {
  TUnpaintedWPForm::CreateParams(Params);
  // A change of size redraws the whole window, because the right and bottom borders and the size
  // grip move with the far edges.
  Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
  // With a class cursor the system would put that cursor back on each mouse move, against the one
  // SetEdgeCursor chose.
  Params.WindowClass.hCursor = nullptr;
}

void TVectorForm::CreateWnd() {
  TUnpaintedWPForm::CreateWnd();
  UpdateGlass();
}

// Kind 1 gives a thin border and a caption offset; any other kind gives neither in the normal
// state. At a scale of 1.5 the border is RoundEven(1.5) = 2 pixels and the offset RoundEven(3) =
// 3. The normal offset is stored before SetWindowBorder is called, so that the new border is never
// combined with the old offset.
void TVectorForm::ApplyBorderKind(TVectorForm* F, int Kind) {
  const double S = F->Metrics()->Scale;
  const int One = RoundEven(S);
  F->SetMaximizedBorder({0, 0, 0, 0});
  if (Kind == 1) {
    F->FCaptionOffset[0] = {RoundEven(2 * S), RoundEven(2 * S)};
    F->SetWindowBorder({One, One, One, One});
  } else {
    F->FCaptionOffset[0] = {0, 0};
    F->SetWindowBorder({0, 0, 0, 0});
  }
  const TRect& MB = F->GetMaximizedBorder();
  F->FCaptionOffset[1] = {-MB.Left, -MB.Top};
  if (!(F->GetOptions() & wpNoMaximizedBorder)) {
    F->FCaptionOffset[1].X += RoundEven(2 * S);
    F->FCaptionOffset[1].Y += RoundEven(S);
  }
  FixSizeLimitsToCurrent(F);
}

void TVectorForm::GetInnerRect(TRect& R) {
  R = {FNCBorder.Left, FNCBorder.Top, FWidth - FNCBorder.Right, FHeight - FNCBorder.Bottom};
}

// The border lies inside the client area, since WM_NCCALCSIZE takes nothing off the window.
// Aligned children are kept clear of it by the padding that SetBorderShown sets.
TRect TVectorForm::GetClientRect() { return {0, 0, FWidth, FHeight}; }

void TVectorForm::SetBorderShown(bool Value) {
  // This must be a copy, because the inherited call may change FNCBorder and the shift below needs
  // both values.
  const TRect Old = FNCBorder;
  TUnpaintedWPForm::SetBorderShown(Value);
  const TRect& B = FNCBorder;
  TPadding* P = GetPadding();
  if (P->GetLeft() != B.Left || P->GetTop() != B.Top || P->GetRight() != B.Right || P->GetBottom() != B.Bottom) {
    DisableAlign();
    P->SetBounds(B.Left, B.Top, B.Right, B.Bottom);
    EnableAlign();
  }
  // With a caption bar the children's origin sits below the caption offset too.
  IVectorCaptionLink* C = VectorCaption();
  const TPoint O = FCaptionOffset[GetMaximized() ? 1 : 0];
  const int OffsetY = C ? O.Y : 0;
  // FCaptionOriginY is the part of the children's position that came from the last caption offset,
  // so only the difference is scrolled. Going from no border and no offset to a border of 1 and an
  // offset of 2 gives DX = 1 and DY = (1 + 2) - (0 + 0) = 3. Repeating the call with nothing
  // changed gives 0 and moves nothing.
  const int DX = B.Left - Old.Left, DY = (B.Top + OffsetY) - (Old.Top + FCaptionOriginY);
  FCaptionOriginY = OffsetY;
  if (!(FControlState & csPaintCopy) && (DX || DY))
    QuickControls::ScrollChildren(this, DX, DY, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (C) C->CaptionControl()->GetMargins()->SetBounds(O.X, O.Y, O.X, 0);
  UpdateGlass();
}

int TVectorForm::CaptionExtent() {
  IVectorCaptionLink* C = VectorCaption();
  if (!C) return 0;
  return FCaptionOriginY + C->CaptionControl()->GetHeight();
}

void TVectorForm::SetWindowBorder(const TRect& Value) {
  // The part of the form below the caption bar keeps its place and size on the
  // screen; the window grows or shrinks around it.
  TRect R;
  GetNormalInnerBounds(R);
  const int Before = CaptionExtent();
  DisableAlign();
  TUnpaintedWPForm::SetWindowBorder(Value);
  // The extent is read before and after the inherited call, as the caption's offset or height may
  // change in between. If it grows from 30 to 32, the top goes up by 2 and the height grows by 2,
  // so both the content's top and its bottom stay where they were.
  const int Moved = CaptionExtent() - Before;
  SetNormalInnerBounds(R.Left, R.Top - Moved, R.Width(), R.Height() + Moved);
  EnableAlign();
}

TDispMetrics* TVectorForm::Metrics() {
  auto* Q = QuickControls::QuickCanvasOf(this);
  TDispMetrics* D = Q ? Q->GetDispMetrics() : nullptr;
  return D ? D : DefaultDispMetrics;
}

// Gives null both without a caption and for a caption that doesn't implement the interface, so
// callers must test the result.
IVectorCaptionLink* TVectorForm::VectorCaption() { return dynamic_cast<IVectorCaptionLink*>(FCaption); }

TColor TVectorForm::FocusColor() {
  return TColor(VectorFocusColor(ColorToRGB(FColor), FFocusLevel, FInactiveLighten) & 0xFFFFFF);
}

void TVectorForm::SetStyle(TVectorFormStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Glass

void TVectorForm::UpdateGlass() {
  if (!FHandle) return;
  TDwmSeam& D = DwmSeam();
  const bool Wanted =
      VectorGlassWanted(GetMaximized(), IsDocked(), FancyAnimationLevel, (FOptions & wpNoGlass) != 0);
  bool Extended = false;
  if (D.ExtendFrameIntoClientArea) {
    MARGINS M{0, 0, 0, 0};
    if (Wanted) {
      if (GetGlassFrame().SheetOfGlass) {
        // Margins of -1 extend the glass over the whole window.
        M = {-1, -1, -1, -1};
      } else {
        int Bottom = FNCBorder.Top;
        if (FCaption)
          if (IVectorCaptionLink* C = VectorCaption()) {
            TControl* B = C->CaptionControl();
            Bottom = B->GetTop() + B->GetHeight();
          }
        // MARGINS is ordered left, right, top, bottom, unlike TRect. The top margin reaches down
        // to the caption bar's lower edge, or covers just the top border when there is no such
        // bar.
        M = {FNCBorder.Left, FNCBorder.Right, Bottom, FNCBorder.Bottom};
      }
    }
    Extended = Wanted && SUCCEEDED(D.ExtendFrameIntoClientArea(FHandle, &M));
  }
  // Bit 1 says that the frame is extended, and Paint picks its fill opacity by it. Bit 2 says that
  // blur is switched on.
  FGlassFlags = uint8_t((FGlassFlags & ~1u) | (Extended ? 1u : 0u));
  BOOL Composition = FALSE;
  if (Extended && D.IsCompositionEnabled && FAILED(D.IsCompositionEnabled(&Composition))) Composition = FALSE;
  const bool Blur = Extended && Composition &&
                    VectorBlurWanted((FOptions & wpNoBlur) != 0, FancyAnimationLevel, D.MajorVersion, D.MinorVersion);
  // The switch is made once per change and what came of it kept.
  if (Blur != ((FGlassFlags & 2) != 0) && D.EnableBlurBehindWindow) {
    DWM_BLURBEHIND B{};
    B.dwFlags = DWM_BB_ENABLE;
    B.fEnable = Blur;
    const bool Done = SUCCEEDED(D.EnableBlurBehindWindow(FHandle, &B));
    // The bit changes only on success, so after a failed call the next UpdateGlass still sees a
    // difference and tries again.
    if (Done) FGlassFlags = uint8_t((FGlassFlags & ~2u) | (Blur ? 2u : 0u));
  }
}

// ---------------------------------------------------------------------------
// Animations

void TVectorForm::StartAnimation() {
  if (FHandle) AnimTimers::Add(CallbackOf(this), false);
}

void TVectorForm::AnimationStepFromTimer() { AnimationStep(); }

void TVectorForm::AnimationStep() {
  // At least 1, so that the progress below advances even if the timer reports a period of 0.
  const int32_t I = std::max<int32_t>(1, AnimTimers::FramePeriod());
  const float OldFocus = FFocusLevel;
  FHoverLevel = VectorAnimStep(FHoverLevel, FHover, I, 200, 300);
  if (FOptions & wpNoFocusAnim)
    FFocusLevel = FNCActive ? 1.0f : 0.0f;
  else
    FFocusLevel = VectorAnimStep(FFocusLevel, FNCActive, I, 300, 600);
  // Runs from 0 to 1 over 900 units of the frame period: with a period of 15 that takes about 60
  // frames.
  FShowProgress = std::min(1.0f, FShowProgress + float(I) / 900);
  // The focus level is part of the background colour, so a change repaints the whole form and
  // passes the new colour to the children. Hover and show progress affect only the edges and the
  // caption band, for which InvalidateBands is enough.
  if (FFocusLevel != OldFocus) {
    Invalidate();
    if (IVectorCaptionLink* C = VectorCaption())
      C->SetFocusLevelF(FFocusLevel);
    else if (FCaption)
      FCaption->SetFocusLevel(FFocusLevel >= 0.5f ? 1 : 0);
    const TColor Colour = FocusColor();
    for (int K = 0; K < GetControlCount(); ++K) GetControls(K)->Perform(CM_PARENTCOLORCHANGED, 1, LPARAM(Colour));
    if (OnFocusFX) OnFocusFX(this);
  } else {
    InvalidateBands();
  }
  // The comparison is exact: the callback stays registered until each level equals its end value.
  // A later change of target has to call StartAnimation again.
  const bool Rest = FHoverLevel == (FHover ? 1.0f : 0.0f) && FFocusLevel == (FNCActive ? 1.0f : 0.0f) &&
                    FShowProgress >= 1;
  if (Rest) AnimTimers::RemoveCallback(CallbackOf(this));
}

void TVectorForm::InvalidateBands() {
  if (!FHandle) return;
  const int Caption = Metrics()->CaptionHeight;
  // One thickness serves the left, right and bottom bands. It is at least the caption height, so
  // it covers the borders wherever they are thinner than that.
  const int Band = std::max({FNCBorder.Right, FNCBorder.Bottom, Caption});
  const RECT Bands[4] = {{0, 0, FWidth, Caption},
                         {0, FHeight - Band, FWidth, FHeight},
                         {0, 0, Band, FHeight},
                         {FWidth - Band, 0, FWidth, FHeight}};
  for (const RECT& R : Bands) InvalidateRect(FHandle, &R, FALSE);
}

void TVectorForm::WMNCActivate(TMessage& M) {
  FNCActive = M.WParam != 0;
  // Activating a modal form replays the border highlight from the start.
  if (FNCActive && FancyAnimationLevel >= 2 && IsModal()) FShowProgress = 0;
  TUnpaintedWPForm::WMNCActivate(M);
  // Set after the inherited handler so that its result can't replace this one; a result of 0 on
  // deactivation would stop the system from changing the activation.
  M.Result = 1;
  StartAnimation();
}

void TVectorForm::ShowingChanged(TMessage& M) {
  TUnpaintedWPForm::ShowingChanged(M);
  if (FVisible) {
    if (FancyAnimationLevel >= 3 && !(FOptions & wpNoBorderAnimOnShow) && !GetMaximized() && FNCBorder.Top > 0) {
      FShowProgress = 0;
      StartAnimation();
    }
  } else {
    AnimTimers::RemoveCallback(CallbackOf(this));
    // Hiding resets the fields directly. SetHoverTarget would start the timer again, and below
    // animation level 2 it would leave FHover as it was.
    FHover = false;
    FHoverLevel = FFocusLevel = 0;
    FShowProgress = 1;
  }
}

// ---------------------------------------------------------------------------
// Dragging

int TVectorForm::HitTestBorder(int X, int Y) {
  TVectorHitForm F;
  F.Width = FWidth, F.Height = FHeight;
  F.Border = FNCBorder, F.WindowBorder = FWindowBorder;
  // A minimum equal to the maximum means that the form can't be sized in that direction.
  F.FixedWidth = FMinMax.Left == FMinMax.Right;
  F.FixedHeight = FMinMax.Top == FMinMax.Bottom;
  F.Maximized = GetMaximized();
  F.NoMoveFromClient = (FOptions & wpNoMoveFromClient) != 0;
  F.Grip = Metrics()->ScaleRound(12);
  return VectorHitTestBorder(F, X, Y);
}

void TVectorForm::SetEdgeCursor(int Edge) {
  Edge &= ~VFGripFlag;
  // Paint reads this to choose which border bands to highlight, so it has to follow the cursor.
  FSizingCursorEdge = Edge;
  SetCursor(Edge >= 0 && Edge <= 8 ? EdgeCursors[Edge] : crDefault);
}

// FDragMode holds the state of the drag: VFEdgeNone is idle, 0 a press that hasn't moved far
// enough yet, -1 a move under way, and 1 to 8 sizing by that edge. X and Y are relative to Source,
// which may be a caption bar, and are turned into screen coordinates before use.
void TVectorForm::BeginDrag(TControl* Source, TShiftState Shift, int X, int Y, int Edge) {
  if (IsDragging()) {
    if (Source != this) QuickControls::ReleaseCaptureIfOwner(Source);
    return;
  }
  const TPoint P = Source->ClientToScreen({X, Y});
  FDragMode = Edge & ~VFGripFlag;
  const TRect B = GetBoundsRect();
  const bool Sizeable = !GetMaximized() && !(FMinMax.Left == FMinMax.Right && FMinMax.Top == FMinMax.Bottom);
  // Pressing the grip of a captionized form only opens it again; no drag follows.
  if ((Edge & VFGripFlag) && GetCaptionized()) {
    SetCaptionizedEx(false, false);
    FDragMode = VFEdgeNone;
  } else if (FDragMode >= 1 && FDragMode <= 8 && Sizeable) {
    FDragStart = VectorDragStart(B, FDragMode, P);
    SetEdgeCursor(FDragMode);
    SetHoverTarget(true);
  } else if (FDragMode == 0 && (FOptions & wpMovable) && !GetMaximized()) {
    FDragStart = VectorDragStart(B, 0, P);
    // Touch skips the movement threshold and begins moving at once.
    if (QuickControls::IsTouchInput(this, Shift) || (Shift & ssTouch)) FDragMode = -1;
  } else {
    FDragMode = VFEdgeNone;
  }
  if (!IsDragging())
    QuickControls::ReleaseCaptureIfOwner(Source);
  else if (Source != this)
    QuickControls::SetCaptureControl(this);
}

void TVectorForm::DragMove(TControl* Source, TShiftState Shift, int X, int Y) {
  if (!IsDragging()) return;
  const TPoint P = Source->ClientToScreen({X, Y});
  if (FDragMode >= 1) {
    TRect R = VectorSizingRect(GetBoundsRect(), FDragMode, P, FDragStart, (Shift & ssShift) != 0);
    // The snap comes before the position limit, which can therefore still correct a snapped edge.
    // The limit changes only the left and top; the snapped width and height are kept.
    ApplySizingSnap(FDragMode, R);
    int L = R.Left, T = R.Top;
    ConstrainPosition(L, T, R.Width());
    SetBounds(L, T, R.Width(), R.Height());
    // Paints at once instead of waiting for the queue to empty, so the picture keeps up with the
    // edge being dragged.
    if (FOptions & wpNoFlickerSizing) UpdateWindow(FHandle);
    SetEdgeCursor(FDragMode);
    return;
  }
  // For a move, FDragStart is the pointer's distance from the form's corner. A pointer at 500 with
  // a distance of 100 puts the left side at 400.
  const TPoint N{P.X - FDragStart.X, P.Y - FDragStart.Y};
  if (FDragMode == 0) {
    // Either axis alone is enough to pass the threshold. The call that passes it doesn't move the
    // form yet; the next one does.
    if (std::abs(N.X - FLeft) >= FormDragThreshold || std::abs(N.Y - FTop) >= FormDragThreshold) FDragMode = -1;
    return;
  }
  const TPoint S = SnapPosition(N);
  SetBounds(S.X, S.Y, FWidth, FHeight);
}

void TVectorForm::EndDrag(TControl* Source) {
  if (!IsDragging()) return;
  if (FDragMode >= 1) {
    SetCursor(crDefault);
    FSizingCursorEdge = 0;
    SetHoverTarget(false);
    RememberRestoreSize();
  }
  // Must be reset before the capture is released. Releasing it sends WM_CAPTURECHANGED, whose
  // handler calls EndDrag again, and that nested call then returns at the first test.
  FDragMode = VFEdgeNone;
  (void)Source;
  QuickControls::ReleaseCaptureIfOwner(this);
}

void TVectorForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The second press of a touch double tap starts no drag; a mouse double click still does.
  if (Button == mbLeft && (Shift & (ssDouble | ssTouch)) != (ssDouble | ssTouch))
    BeginDrag(this, Shift, X, Y, HitTestBorder(X, Y));
  TUnpaintedWPForm::MouseDown(Button, Shift, X, Y);
}

void TVectorForm::MouseMove(TShiftState Shift, int X, int Y) {
  if (IsDragging())
    DragMove(this, Shift, X, Y);
  else {
    const int Edge = HitTestBorder(X, Y) & ~VFGripFlag;
    SetEdgeCursor(Edge);
    SetHoverTarget(Edge >= 1 && Edge <= 8);
  }
  TUnpaintedWPForm::MouseMove(Shift, X, Y);
}

void TVectorForm::SetHoverTarget(bool Value) {
  if (FHover == Value || FancyAnimationLevel < 2) return;
  FHover = Value;
  StartAnimation();
}

void TVectorForm::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  EndDrag(this);
  TUnpaintedWPForm::MouseUp(Button, Shift, X, Y);
}

void TVectorForm::DoGesture(const TGestureEventInfo& E, bool& Handled) {
  const TDispMetrics* Dm = Metrics();
  if (E.GestureID == igiPan) {
    if (E.Flags & gfBegin) {
      const int Left = std::min<int>(Dm->ScaleRound2(96), FWidth / 3);
      // A pan that begins near a side sizes the form by its top-left (4) or top-right (5) corner,
      // and one in the middle moves it. The side zones are limited to a third of the width, so a
      // middle always remains: at a width of 240 they are at most 80 wide, leaving 80 to 159 for
      // moving.
      const int Edge = E.Location.X < Left ? 4 : E.Location.X >= FWidth - Left ? 5 : 0;
      BeginDrag(this, QuickControls::TouchShiftState(), E.Location.X, E.Location.Y, Edge);
    } else if (E.Flags & gfEnd) {
      EndDrag(this);
    } else {
      DragMove(this, QuickControls::TouchShiftState(), E.Location.X, E.Location.Y);
    }
    Handled = true;
    return;
  }
  if (E.GestureID == igiTwoFingerTap) {
    // Fingers close together toggle the maximized state, though only if neither maximum is below
    // 8192; a limited form ignores the tap but still reports it as handled. Fingers further apart
    // close the form.
    if (E.Distance < Dm->ScaleRound2(125)) {
      if (FMinMax.Right >= 8192 && FMinMax.Bottom >= 8192) SetMaximized(!GetMaximized());
    } else {
      Close();
    }
    Handled = true;
    return;
  }
  TUnpaintedWPForm::DoGesture(E, Handled);
}

// ---------------------------------------------------------------------------
// Paint

void TVectorForm::Paint() {
  auto* Q = QuickControls::QuickCanvasOf(this);
  TDIB* D = Q ? Q->GetDIB() : nullptr;
  if (!D || SurfaceClipEmpty(*D)) return;
  const bool Glass = FGlassFlags & 1;
  // A colour reference has red in its low byte while the surface has blue there, so the two are
  // swapped before each fill.
  const TColorRef Fill = SwapRedBlue(ColorToRGB(FocusColor()));
  FillSurfaceRect(*D, {0, 0, FWidth, FHeight}, Fill | 0xFF000000u, VectorFillOpacity(Glass, FFocusLevel));
  const int Caption = Metrics()->CaptionHeight;
  if (FStyle == fsSober && FShowProgress > 0 && (FNCBorder.Top > 0 || FParent)) {
    // A soft light at the top of the caption band that fades downward.
    for (int Y = 0; Y < Caption && Y < FHeight; ++Y) {
      const int A = int(24 * (1.0 - double(Y) / Caption) * FShowProgress);
      if (A > 0) FillSurfaceRect(*D, {0, Y, FWidth, Y + 1}, 0xFFFFFFFFu, A);
    }
  }
  TRect I;
  GetInnerRect(I);
  const TRect Clip = SurfaceGetClip(*D);
  // When the area to repaint lies wholly within the inner rectangle, no border pixel can show and
  // the bands are left out.
  const bool InsideInner = Clip.Left >= I.Left && Clip.Top >= I.Top && Clip.Right <= I.Right && Clip.Bottom <= I.Bottom;
  if (!RectZero(FNCBorder) && !InsideInner) {
    const TColorRef Border =
        SwapRedBlue(VectorBorderColor(ColorToRGB(FColor), FAccentColors[0] & 0xFFFFFF, FFocusLevel)) | 0xFF000000u;
    const TRect& B = FNCBorder;
    // The side bands stop short of the top and bottom ones. No pixel belongs to two bands, so a
    // corner highlight isn't blended twice where they meet.
    const TRect Bands[4] = {{0, 0, FWidth, B.Top},
                            {0, FHeight - B.Bottom, FWidth, FHeight},
                            {0, B.Top, B.Left, FHeight - B.Bottom},
                            {FWidth - B.Right, B.Top, FWidth, FHeight - B.Bottom}};
    for (const TRect& R : Bands)
      if (R.Right > R.Left && R.Bottom > R.Top) FillSurfaceRect(*D, R, Border, 256);
    // While focused the edge a drag would move stands out.
    if ((FFocusLevel > 0 || FShowProgress < 1) && FSizingCursorEdge >= 1 && FSizingCursorEdge <= 8) {
      const TColorRef Hi = SwapRedBlue(FAccentColors[1] & 0xFFFFFF) | 0xFF000000u;
      // The stronger of hover and the rest of the show animation wins. A show progress of 0.25
      // without hover gives 0.75 × 256 = 192.
      const int A = RoundEven(std::max(FHoverLevel, 1.0f - FShowProgress) * 256);
      const int E = FSizingCursorEdge;
      // Corner codes light two bands: 4 (top-left) matches here and in the test for the top band,
      // 8 (bottom-right) lights the right and bottom bands.
      if (E == 1 || E == 4 || E == 7) FillSurfaceRect(*D, Bands[2], Hi, A);
      if (E == 2 || E == 5 || E == 8) FillSurfaceRect(*D, Bands[3], Hi, A);
      if (E >= 3 && E <= 5) FillSurfaceRect(*D, Bands[0], Hi, A);
      if (E >= 6) FillSurfaceRect(*D, Bands[1], Hi, A);
    }
  }
  const bool Sizeable = !GetMaximized() && !(FMinMax.Left == FMinMax.Right && FMinMax.Top == FMinMax.Bottom) &&
                        !RectZero(FNCBorder);
  if (Sizeable) {
    // Three short diagonals of dots at the lower right inside the border.
    const int G = std::max(1, std::min(FNCBorder.Right, FNCBorder.Bottom)) * 3;
    const TColorRef Dot = SwapRedBlue(ColorAddSaturate(ColorToRGB(FColor), 48)) | 0xFF000000u;
    const int X0 = FWidth - FNCBorder.Right, Y0 = FHeight - FNCBorder.Bottom;
    for (int K = 1; K <= 3; ++K)
      for (int J = 0; J < K; ++J) {
        // Diagonal K has K dots, six in all, forming a triangle in the corner. With borders of 1
        // the step G is 3 and a dot is 3 / 2 + 1 = 2 pixels wide; for K = 3 the dots start 3, 6
        // and 9 to the left of X0 and 9, 6 and 3 above Y0.
        const int X = X0 - (J + 1) * G, Y = Y0 - (K - J) * G;
        FillSurfaceRect(*D, {X, Y, X + G / 2 + 1, Y + G / 2 + 1}, Dot, 160);
      }
  }
}

// ---------------------------------------------------------------------------

void TVectorForm::ChangeScale(int M, int D) {
  if (D != 0) {
    FPixelsPerInch = FPixelsPerInch * M / D;
    // Multiplying before dividing keeps the precision, but the result is still truncated: an
    // offset of 2 scaled by 120 / 96 stays 2, and by 144 / 96 it becomes 3.
    for (TPoint& P : FCaptionOffset) P = {P.X * M / D, P.Y * M / D};
  }
  TUnpaintedWPForm::ChangeScale(M, D);
}

void TVectorForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    // No non-client area is taken off and each point counts as client, so presses on the border
    // arrive as ordinary mouse messages for MouseDown.
    case WM_NCCALCSIZE: M.Result = 0; return;
    case WM_NCHITTEST: M.Result = HTCLIENT; return;
    case WM_NCACTIVATE: return WMNCActivate(M);
    case WM_CAPTURECHANGED:
      // A lost release must not leave the form stuck to the pointer.
      if (HWND(M.LParam) != FHandle) EndDrag(nullptr);
      break;
    case CM_COLORCHANGED: UpdateAccents(); break;
    case CM_MOUSELEAVE:
      // During a drag the pointer may leave the form, and the highlighted edge must remain until
      // EndDrag.
      if (!IsDragging()) {
        FSizingCursorEdge = 0;
        SetHoverTarget(false);
      }
      break;
    case WM_TABLET_QUERYSYSTEMGESTURESTATUS: {
      // The message carries screen coordinates. They are extracted with their sign, as they can be
      // negative on a monitor to the left of or above the primary one.
      const TPoint P = ScreenToClient({GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)});
      if (HitTestBorder(P.X, P.Y) != 0 && !ControlAtPos(P, true, true)) {
        M.Result = NoTabletGestures;
        return;
      }
      break;
    }
  }
  TUnpaintedWPForm::Dispatch(M);
}
