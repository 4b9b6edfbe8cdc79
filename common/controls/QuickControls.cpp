/*
 * Supplies the windowless and windowed base controls that paint through a shared buffer, with the
 * free functions they use for options, metrics, capture, opacity and child order. Each control
 * keeps its quick options itself and copies them to its canvas, whose paint list records what a
 * painting parent draws. Changes to place, order or visibility therefore clear the pending paint
 * and invalidate through the painting parent. Dimming fades run as timer callbacks that turn a
 * signed level into an opacity. Capture and context menu ownership are file-wide pointers, which
 * the destructors must clear.
 */
#include "QuickControls.h"

#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include <windowsx.h>

#include "CommonQuickControls2.h"
#include "NameEdit.h"
#include "Forms.h"
#include "GenericAnim.h"
#include "HiddenCursorDrag.h"
#include "QuickPopup.h"
#include "QuickMemo.h"
#include "QuickControlsGeometry.h"
#include "SoundKernels.h"
#include "TouchInput.h"
#include "WaveTables.h"
#include "mt19937.h"

// These hooks serve controls outside the two quick base classes. Each may be null and is tested
// before use.
bool (*FormQuickOptionsGetter)(TControl* Control, uint32_t& Value) = nullptr;
bool (*FormQuickOptionsSetter)(TControl* Control, uint32_t Value) = nullptr;
bool (*PopupBlocksGestures)(TCustomForm* Form) = nullptr;

namespace {

// Canvases made before the display metrics exist (a test without the foundation's
// start) scale by 1.
TDispMetrics UnscaledMetrics;

// The control that last took the mouse through QuickControls::SetCaptureControl; WM_CAPTURECHANGED
// compares against it.
TControl* CaptureOwner = nullptr;
// The windowless control that took the last right button press; only that one lets WM_CONTEXTMENU
// through.
TControl* ContextMenuOwner = nullptr;

constexpr int32_t MaxCoord = 2147483647;
// Stands for the whole control and must be clipped before any arithmetic: its width, or a shift by
// a positive offset, would overflow 32 bits.
const TRect MaxRect{-MaxCoord, -MaxCoord, MaxCoord, MaxCoord};

int32_t RoundEven(double V) { return int32_t(std::nearbyint(V)); }

// The sign of Level gives only the direction, so it is dropped here. Level 0 gives 256, 0.5 gives
// 178, and 1 or -1 gives 100.
int32_t FadeOpacity(float Level) { return 256 - RoundEven(std::fabs(Level) * 156.0); }

// One frame of a dimming fade on Level: the remaining distance shrinks to 1 % in
// 600 ms fading in and 300 ms fading out. True when the fade ended. Without a
// timer, or with fades switched off, it ends at once.
bool FadeLevelStep(float& Level) {
  // Dividing the duration by the frame period makes the decay per frame depend on the frame rate,
  // so the fade takes the same time at any rate.
  const double I = AnimTimers::FramePeriod();
  const bool Jump = !AnimTimers::HasTimer() || FancyAnimationLevel < 2;
  // Levels from 0 up move toward 1, which is dimmed; negative levels move toward 0, which is full
  // opacity.
  if (Level >= 0) {
    Level = Jump ? 1.0f : float((Level - 1) * std::exp(AnimationDecayConstant / (600.0 / I)) + 1);
    // An exponential approach never quite arrives, so the last opacity step is snapped: 1 / 156 of
    // the level is one unit of the 156 in FadeOpacity.
    if (Level >= 1 - 1 / 156.0) {
      Level = 1;
      return true;
    }
  } else {
    Level = Jump ? 0.0f : float(Level * std::exp(AnimationDecayConstant / (300.0 / I)));
    if (Level >= -1 / 156.0) {
      Level = 0;
      return true;
    }
  }
  return false;
}

// Built in one place so that Add and RemoveCallback receive the same object and function.
TAnimCallback GraphicFadeCallback(TQuickGraphicControl* C) {
  return {C, [](void* O) { static_cast<TQuickGraphicControl*>(O)->FadeStep(); }};
}
TAnimCallback CustomFadeCallback(TQuickCustomControl* C) {
  return {C, [](void* O) { static_cast<TQuickCustomControl*>(O)->FadeStep(); }};
}

// The quick font's scaling: |height x M / D| within 1..1000.
void ScaleQuickFont(TQuickFont* F, bool ParentFont, int M, int D) {
  // A font that follows the parent is left alone here, because it is copied from the parent's font
  // instead.
  if (!F || ParentFont || D == 0) return;
  const float H = float(std::clamp(std::fabs(double(F->GetHeight()) * M / D), 1.0, 1000.0));
  if (H != F->GetHeight()) F->SetHeight(H);
}

// Looks at the direct parent only. Null means there is no quick font to follow, and the control's
// own font then counts as stored.
TQuickFont* ParentQuickFont(TControl* C) {
  auto* P = dynamic_cast<TQuickWinControl*>(C->GetParent());
  return P && P->HasQuickFont() ? P->GetQuickFont() : nullptr;
}

bool Loading(TControl* C) { return C->GetComponentState() & (csLoading | csReading); }

// What the windowless and the windowed bases do alike.
void MirrorTransparent(TControlStyle& Style, uint32_t Options) {
  // The two style bits are kept opposite: a control is either opaque or see-through.
  if (Options & qoTransparent) Style = (Style & ~csOpaque) | csSeeThrough;
  else Style = (Style | csOpaque) & ~csSeeThrough;
}

TQuickFont* NewQuickFont(TControl* Owner, std::function<void()> Changed) {
  TQuickFont* F = TQuickFont::CreatePreset(Owner);
  // The handler is attached after the preset is made, so creating the font does not count as a
  // change by the user.
  F->OnChange = [Changed = std::move(Changed)](TObject*) { Changed(); };
  return F;
}

void QuickFontChangedOf(TControl* C, bool& ParentFont) {
  // A change outside reading makes the font the control's own. While properties are being read,
  // the flag keeps its value.
  if (!(C->GetComponentState() & csReading)) ParentFont = false;
  C->Perform(CM_FONTCHANGED);
}

// The parent's font changed: a child that follows it copies the parent's quick font.
void FollowParentQuickFont(TControl* C, TQuickFont* Font, bool& ParentFont) {
  if (!ParentFont || Loading(C) || !Font) return;
  if (TQuickFont* P = ParentQuickFont(C)) {
    Font->Assign(P);
    // A change notice raised by Assign would clear the flag through QuickFontChangedOf, so it is
    // set again afterwards.
    ParentFont = true;
  }
}

void LoadQuickFont(TControl* C, TQuickFont* Font, bool ParentFont, const TFont* ClassFont) {
  if (!Font) return;
  // An own quick font starts from the class font. A following one is refreshed by the message,
  // which leads to FollowParentQuickFont.
  if (!ParentFont) Font->InitFromFont(ClassFont);
  else C->Perform(CM_PARENTFONTCHANGED);
}

// Flicks that fall back to keys leave no gestures to the control.
void DropFlickGestures(TTouchManager& Touch) {
  if (!(Touch.GetTabletOptions() & toFlickFallbackKeys)) return;
  Touch.SetInteractiveGestures(0);
  Touch.SetInteractiveGestureOptions(Touch.GetInteractiveGestureOptions() & ~igoParentPassthrough);
}

}  // namespace

// ---------------------------------------------------------------------------
// The buffered canvas

TQuickControlCanvasEx::TQuickControlCanvasEx(TControl* Control)
    : FDispMetrics(DefaultDispMetrics ? DefaultDispMetrics : &UnscaledMetrics) {
  SetControl(Control);
  // The canvas takes a copy of the options; later changes reach it only through SetOptions. The
  // casts already work here because each base creates its canvas in its own constructor body.
  if (auto* G = dynamic_cast<TQuickGraphicControl*>(Control)) FOptions = G->GetQuickOptions();
  else if (auto* W = dynamic_cast<TQuickWinControl*>(Control)) FOptions = W->GetQuickOptions();
  else if (FormQuickOptionsGetter) FormQuickOptionsGetter(Control, FOptions);
}

TQuickControlCanvasEx::~TQuickControlCanvasEx() { delete FPaintList; }

TQuickPaintList* TQuickControlCanvasEx::GetPaintList() {
  // Created on first use and owned by the canvas, so callers get a valid list and must not delete
  // it.
  if (!FPaintList) FPaintList = new TQuickPaintList;
  return FPaintList;
}

// ---------------------------------------------------------------------------
// TQuickGraphicControl

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle |= csOpaque;
  SetCanvas(new TQuickControlCanvasEx(this));
  // The client rectangle is the paint rectangle, where the control is also hit:
  // a control that is never moved covers its default size.
  CalcPaintRect();
}

TQuickGraphicControl::~TQuickGraphicControl() {
  // The timer goes first, so no fade step can reach a control that is being taken apart.
  AnimTimers::Remove(this);
  if (ContextMenuOwner == this) ContextMenuOwner = nullptr;
  if (CaptureOwner == this) CaptureOwner = nullptr;
  delete FQuickFont;
  FQuickFont = nullptr;
  SetCanvas(nullptr);
}

void TQuickGraphicControl::SetQuickOptions(uint32_t Value) {
  // The options live in three places that must agree: this field, the control style bits and the
  // canvas copy.
  FQuickOptions = Value;
  MirrorTransparent(FControlStyle, Value);
  if (auto* C = dynamic_cast<TQuickControlCanvasEx*>(FCanvas)) C->SetOptions(Value);
}

void TQuickGraphicControl::SetSolid(bool Value) {
  SetOptionBit(qoSolid, Value);
  // A control that is not solid also gives up the standard mouse events, matching CM_HITTEST,
  // which answers HTNOWHERE for it.
  if (Value) FControlStyle &= ~csNoStdEvents;
  else FControlStyle |= csNoStdEvents;
}

void TQuickGraphicControl::SetHotMargins(bool Value) {
  SetOptionBit(qoHotMargins, Value);
  CalcPaintRect();
}

void TQuickGraphicControl::CalcPaintRect() {
  // With hot margins the rectangle reaches past the bounds: a width of 100 with margins of 3 left
  // and 5 right spans -3 to 105.
  if (FQuickOptions & qoHotMargins)
    FPaintRect = {-FMargins.GetLeft(), -FMargins.GetTop(), FWidth + FMargins.GetRight(), FHeight + FMargins.GetBottom()};
  else FPaintRect = {0, 0, FWidth, FHeight};
}

TRect TQuickGraphicControl::GetOpaqueRect() {
  // Hot margins are left out, and any opacity below 256 makes the rectangle empty, since what lies
  // behind then shows through.
  return (FControlStyle & csOpaque) && FOpacity == 256 ? Rect(0, 0, FWidth, FHeight) : Rect(0, 0, 0, 0);
}

void TQuickGraphicControl::SetShowDisabled(bool Value) {
  if (Value == (FFadeLevel > 0)) return;
  // A hidden control jumps straight to the end state and drops any running fade, as nobody would
  // see the steps.
  if (IsHidden()) {
    FFadeLevel = Value ? 1.0f : 0.0f;
    QuickControls::SetOpacity(this, FadeOpacity(FFadeLevel));
    AnimTimers::RemoveCallback(GraphicFadeCallback(this));
    return;
  }
  // Flipping the sign reverses a running fade from its present level: 0.4 becomes -0.4, and the
  // opacity does not jump.
  FFadeLevel = Value ? std::fabs(FFadeLevel) : -std::fabs(FFadeLevel);
  AnimTimers::Add(GraphicFadeCallback(this), false);
}

TAnimCallback TQuickGraphicControl::GetFadeCallback() { return GraphicFadeCallback(this); }

void TQuickGraphicControl::FadeStep() {
  if (FadeLevelStep(FFadeLevel)) AnimTimers::RemoveCallback(GraphicFadeCallback(this));
  // Set on the final step too, so the snapped end level reaches the screen.
  QuickControls::SetOpacity(this, FadeOpacity(FFadeLevel));
}

TQuickFont* TQuickGraphicControl::EnsureQuickFont() {
  if (!FQuickFont) FQuickFont = NewQuickFont(this, [this] { QuickFontChanged(); });
  return FQuickFont;
}

void TQuickGraphicControl::SetQuickFont(const TQuickFont* Value) {
  EnsureQuickFont()->Assign(Value);
  Invalidate();
}

void TQuickGraphicControl::QuickFontChanged() { QuickFontChangedOf(this, FParentFont); }

// The font needs no storing only while it follows a parent that really has a quick font.
bool TQuickGraphicControl::IsQuickFontStored() { return !(FParentFont && ParentQuickFont(this)); }

TDispMetrics* TQuickGraphicControl::GetDispMetrics() {
  auto* C = dynamic_cast<TQuickControlCanvasEx*>(FCanvas);
  return C ? C->GetDispMetrics() : nullptr;
}

namespace {
void ResetFormMetrics(TCustomForm* Form, TDispMetrics* Metrics) {
  if (!Form || !Metrics) return;
  auto* C = QuickControls::QuickCanvasOf(Form);
  // The metrics already being set means the form was scaled before; without this test a second
  // call would scale it again.
  if (C && C->GetDispMetrics() == Metrics) return;
  QuickControls::SetDispMetrics(Form, Metrics);
  if (Metrics->PPI == 96) return;
  QuickControls::BeginAlignUpdate(Form);
  // Takes the layout to be at 96 PPI: metrics of 144 enlarge it by 1.5. Alignment is held back
  // until the whole form is scaled.
  Form->ScaleBy(Metrics->PPI, 96);
  QuickControls::EndAlignUpdate(Form);
}
}  // namespace

void TQuickGraphicControl::ResetDispMetricsToDefault(TCustomForm* Form) { ResetFormMetrics(Form, MainDispMetrics); }
void TQuickGraphicControl::ResetDispMetricsToSecond(TCustomForm* Form) { ResetFormMetrics(Form, SecondDispMetrics); }

void TQuickGraphicControl::ScaleFromDefaultPPI(TControl* Control) {
  auto* C = QuickControls::QuickCanvasOf(Control);
  // Nothing records that the scaling was done, so call this once per control: two calls at 144 PPI
  // would enlarge it by 2.25.
  if (C && C->GetDispMetrics() && C->GetDispMetrics()->PPI != 96) Control->ScaleBy(C->GetDispMetrics()->PPI, 96);
}

bool TQuickGraphicControl::IsHidden() {
  if ((FComponentState & csReading) || !FParent || !FVisible || !FParent->HandleAllocated()) return true;
  // There is no window of its own, so the parent's window decides; IsWindowVisible also takes that
  // window's ancestors into account.
  return !IsWindowVisible(FParent->GetHandle());
}

void TQuickGraphicControl::ClearPendingPaint() { QuickControls::ClearPendingPaint(this); }
void TQuickGraphicControl::ClearParentPendingPaint() {
  if (FParent) QuickControls::ClearPendingPaint(FParent);
}

TColor TQuickGraphicControl::GetParentQuickColor() {
  return FParent ? FParent->GetBackgroundColor() : TColor(0xFF000000);
}

void TQuickGraphicControl::UpdateCursorIfUnderMouse() {
  // A control holding the capture decides the cursor, wherever the pointer is.
  TControl* Under = GetCaptureControl();
  if (!Under) Under = FindDragTarget(Mouse.GetCursorPos(), false);
  if (Under == this) ::SetCursor(Screen.GetCursors(FCursor));
}

void TQuickGraphicControl::InvalidateRect(const TRect& R) {
  if (!FParent) return;
  TRect X;
  // Clipping comes before the shift into parent coordinates, because Invalidate passes MaxRect and
  // shifting that could overflow.
  if (!IntersectRectOf(X, R, GetPaintRect())) return;
  QuickControls::InvalidateControlRect(FParent, this, OffsetRectOf(X, FLeft, FTop));
}

void TQuickGraphicControl::Invalidate() { InvalidateRect(MaxRect); }

void TQuickGraphicControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Constraints are applied first, so the comparison below uses the size that will really be set.
  ApplyConstraints(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The old area has to be invalidated while the fields still describe it; the new area follows
  // after the move.
  if (FVisible) QuickControls::InvalidateInPaintingParent(this);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (auto* C = GetControlCanvas()) C->FreeHandle();  // its origin was the old place's
  // Leads to CalcPaintRect, so the later invalidation works with the new paint rectangle.
  Perform(WM_WINDOWPOSCHANGED);
  Placed();
  if (FParent) {
    ClearParentPendingPaint();
    if (FVisible) QuickControls::InvalidateInPaintingParent(this);
  }
  if (!(FComponentState & csLoading)) Resize();
}

void TQuickGraphicControl::SetZOrderPosition(int Position) {
  // Stale first: the invalidation after the move sees the new order.
  ClearParentPendingPaint();
  TGraphicControl::SetZOrderPosition(Position);
  ClearParentPendingPaint();
}

void TQuickGraphicControl::RequestAlign() {
  TGraphicControl::RequestAlign();
  CalcPaintRect();
}

void TQuickGraphicControl::ChangeScale(int M, int D) {
  if (M <= 0 || D <= 0) return;
  // Keeps how far the paint rectangle reaches past the bounds, since the base call changes the
  // size. With a right overhang of 5, a width of 100 scaled by 3 / 2 ends at 150 + 7 = 157.
  const TRect Noted{FPaintRect.Left, FPaintRect.Top, FPaintRect.Right - FWidth, FPaintRect.Bottom - FHeight};
  ScaleQuickFont(FQuickFont, FParentFont, M, D);
  TGraphicControl::ChangeScale(M, D);
  FPaintRect = {Noted.Left * M / D, Noted.Top * M / D, FWidth + Noted.Right * M / D, FHeight + Noted.Bottom * M / D};
}

void TQuickGraphicControl::Loaded() {
  // The base comes first because FollowParentQuickFont does nothing while the loading flags are
  // set.
  TGraphicControl::Loaded();
  LoadQuickFont(this, FQuickFont, FParentFont, FFont);
}

void TQuickGraphicControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT:
      PaintMessage(reinterpret_cast<HDC>(M.WParam), nullptr);
      M.Result = 0;
      return;
    case WM_WINDOWPOSCHANGED: CalcPaintRect(); return;
    case WM_RBUTTONDOWN:
      // A right press that comes from touch on a touch-aware control does not claim the context
      // menu.
      if (!((FControlStyle & csTouchAware) && CurrentInputIsTouch())) ContextMenuOwner = this;
      break;
    case WM_CONTEXTMENU:
      // A menu request without a right press on this control is reported as handled and goes no
      // further.
      if (ContextMenuOwner != this) {
        M.Result = 1;
        return;
      }
      break;
    case CM_HITTEST: M.Result = (FQuickOptions & qoSolid) ? HTCLIENT : HTNOWHERE; return;
    case CM_VISIBLECHANGED:
      // The list did not know the control shown now: it is painted in full.
      ClearParentPendingPaint();
      if (FVisible) QuickControls::InvalidateInPaintingParent(this);
      break;
    case CM_CURSORCHANGED: UpdateCursorIfUnderMouse(); return;
    case CM_PARENTFONTCHANGED:
      // The base handles the ordinary font first; the quick font is then copied from the parent.
      TGraphicControl::Dispatch(M);
      FollowParentQuickFont(this, FQuickFont, FParentFont);
      return;
    case CM_PARENTTABLETOPTIONSCHANGED:
      // The base may take over the parent's tablet options, so they are examined only afterwards.
      TGraphicControl::Dispatch(M);
      DropFlickGestures(FTouch);
      return;
  }
  TGraphicControl::Dispatch(M);
}

// ---------------------------------------------------------------------------
// TQuickWinControl

TQuickWinControl::TQuickWinControl(TComponent* AOwner) : TWinControl(AOwner) { FControlStyle |= csOpaque; }

TQuickWinControl::~TQuickWinControl() {
  if (ContextMenuOwner == this) ContextMenuOwner = nullptr;
  if (CaptureOwner == this) CaptureOwner = nullptr;
  delete FQuickFont;
  FQuickFont = nullptr;
}

void TQuickWinControl::SetQuickOptions(uint32_t Value) {
  FQuickOptions = Value;
  MirrorTransparent(FControlStyle, Value);
  // The window style depends on the options as well, so it is brought up to date here.
  UpdateWindowStyle();
}

void TQuickWinControl::UpdateWindowStyle() {
  // Without a window there is nothing to update; CreateWnd calls this again once the handle
  // exists.
  if (!FHandle) return;
  const LONG_PTR Style = GetWindowLongPtrW(FHandle, GWL_STYLE);
  // A control that paints itself loses WS_CLIPCHILDREN, so its drawing is not cut out where child
  // windows lie.
  const LONG_PTR Wanted = (FQuickOptions & qoPaintsItself) ? Style & ~LONG_PTR(WS_CLIPCHILDREN) : Style | WS_CLIPCHILDREN;
  if (Wanted != Style) SetWindowLongPtrW(FHandle, GWL_STYLE, Wanted);
  // Registered wherever the system has the call (its version number says too little).
  if (((FControlStyle & csAcceptsControls) || (FQuickOptions & qoTouchTarget)) && RegisterTouchHitTestingWindowProc)
    RegisterTouchHitTestingWindowProc(FHandle, 1);  // TOUCH_HIT_TESTING_CLIENT
}

void TQuickWinControl::SetTransparentSolid(bool Value) {
  // Turns transparency on in either case; Value decides only the solid bit.
  SetQuickOptions(((FQuickOptions | qoTransparent) & ~qoSolid) | (Value ? qoSolid : 0u));
  Invalidate();
}

TQuickFont* TQuickWinControl::EnsureQuickFont() {
  if (!FQuickFont) FQuickFont = NewQuickFont(this, [this] { QuickFontChanged(); });
  return FQuickFont;
}

void TQuickWinControl::SetQuickFont(const TQuickFont* Value) {
  EnsureQuickFont()->Assign(Value);
  Invalidate();
}

void TQuickWinControl::QuickFontChanged() { QuickFontChangedOf(this, FParentFont); }

bool TQuickWinControl::IsQuickFontStored() { return !(FParentFont && ParentQuickFont(this)); }

bool TQuickWinControl::IsHidden() {
  if ((FComponentState & csReading) || !FVisible || !FHandle) return true;
  return !IsWindowVisible(FHandle);
}

void TQuickWinControl::KillFocusToParent() {
  // Acts only when this very window has the focus; a focused child window is left alone.
  if (!FHandle || GetFocus() != FHandle) return;
  // Going through the form keeps its active control in step with the real focus.
  if (TCustomForm* F = GetParentForm(this)) F->SetActiveControl(nullptr);
  else ::SetFocus(nullptr);
}

void TQuickWinControl::InvalidateClientRect(const TRect& R) {
  TRect X;
  if (IntersectRectOf(X, R, GetPaintRect())) QuickControls::InvalidateControlRect(this, this, X);
}

void TQuickWinControl::InvalidateClient() { InvalidateClientRect(MaxRect); }

// Unlike InvalidateClient, which marks this control's own surface, this goes through the parent.
void TQuickWinControl::Invalidate() { QuickControls::InvalidateRectInParent(this, MaxRect); }

void TQuickWinControl::Update() {
  TWinControl* PP = QuickControls::GetPaintingParent(this);
  // The comparison with this prevents endless recursion when the control is its own painting
  // parent.
  if (PP && PP != this) PP->Update();
  else TWinControl::Update();
}

void TQuickWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // A minimized window or one without a handle is left to the base, because the direct move below
  // needs a normal window.
  if (!FHandle || IsIconic(FHandle)) return TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  const bool Visible = FVisible && IsWindowVisible(FHandle);
  if (Visible) QuickControls::InvalidateInPaintingParent(this);
  UINT Flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // Copied pixels would carry the old background along with a transparent control.
  if (FQuickOptions & qoTransparent) Flags |= SWP_NOCOPYBITS;
  if (AWidth == FWidth && AHeight == FHeight) Flags |= SWP_NOSIZE;
  SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, Flags);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Placed();
  QuickControls::ClearPendingPaint(this);
  if (!Visible) return;
  if (FQuickOptions & qoTransparent) QuickControls::InvalidateInPaintingParent(this);
  else {
    const TRect P = GetPaintRect(), C = GetClientRect();
    // An opaque control needs the parent only when it paints beyond its client area; Windows
    // repaints the rest.
    if (P.Left != C.Left || P.Top != C.Top || P.Right != C.Right || P.Bottom != C.Bottom)
      QuickControls::InvalidateInPaintingParent(this);
  }
}

void TQuickWinControl::SetZOrderPosition(int Position) {
  TWinControl::SetZOrderPosition(Position);
  if (FParent) QuickControls::ClearPendingPaint(FParent);
}

TRect TQuickWinControl::GetControlExtents() {
  TRect R;
  QuickControls::GetChildrenBounds(this, R, 1);
  return R;
}

void TQuickWinControl::ChangeScale(int M, int D) {
  if (M <= 0 || D <= 0) return;
  ScaleQuickFont(FQuickFont, FParentFont, M, D);
  TWinControl::ChangeScale(M, D);
}

void TQuickWinControl::Loaded() {
  TWinControl::Loaded();
  LoadQuickFont(this, FQuickFont, FParentFont, FFont);
}

void TQuickWinControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WindowClass.hCursor = nullptr;  // the control sets its cursor itself
}

void TQuickWinControl::CreateWnd() {
  // A recreated window starts with fresh style bits, so they are applied after every creation.
  TWinControl::CreateWnd();
  UpdateWindowStyle();
}

void TQuickWinControl::AlignControls(TControl* AControl, TRect& R) {
  TQuickPaintList* L = nullptr;
  if (auto* C = QuickControls::QuickCanvasOf(QuickControls::GetPaintingParent(this))) L = C->GetPaintList();
  // A count, not a flag, because aligning one control can start aligning others that share the
  // list. The State reset below makes the list stale, as the children may have moved.
  if (L) ++L->LockCount;
  TWinControl::AlignControls(AControl, R);
  if (L) {
    --L->LockCount;
    L->State = 0;
  }
}

void TQuickWinControl::TouchMessage(TMessage& M) {
  TouchEngine().ProcessTouch(this, M);
  // The default handler still sees the message; that is where Windows releases the touch input
  // handle.
  DefaultHandler(M);
}

void TQuickWinControl::ConfigureGestures(TMessage& M) {
  if (PopupBlocksGestures && PopupBlocksGestures(GetParentForm(this))) {
    // Identifier 0 with a block value of 1 switches off all gestures for the window.
    GESTURECONFIG Config{0, 0, 1};
    SetGestureConfig(FHandle, 0, 1, &Config, sizeof(Config));
    M.Result = 1;
    return;
  }
  TWinControl::Dispatch(M);
}

void TQuickWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ERASEBKGND:
      if (FQuickOptions & qoEraseBackground) break;
      // Claiming the background as erased avoids a flash before the real painting.
      M.Result = 1;
      return;
    case WM_CAPTURECHANGED:
      // When the capture goes elsewhere, a release at -1, -1 ends a press in progress outside the
      // control.
      if (CaptureOwner != this) MouseUp(mbLeft, 0, -1, -1);
      break;
    case WM_GESTURENOTIFY: return ConfigureGestures(M);
    case WM_TOUCH: return TouchMessage(M);
    case CM_VISIBLECHANGED:
      TWinControl::Dispatch(M);
      QuickControls::ClearPendingPaint(this);
      QuickControls::InvalidateInPaintingParent(this);
      return;
    case CM_CONTROLCHANGE: {
      TWinControl::Dispatch(M);
      auto* Child = reinterpret_cast<TControl*>(M.WParam);
      QuickControls::ClearPendingPaint(this);
      // A nonzero LParam means the child was inserted. It takes over this canvas's metrics, except
      // for forms, and its area is invalidated.
      if (Child && M.LParam) {
        if (!dynamic_cast<TCustomForm*>(Child))
          if (auto* C = QuickControls::QuickCanvasOf(this)) QuickControls::SetDispMetrics(Child, C->GetDispMetrics());
        QuickControls::InvalidateInPaintingParent(Child);
      }
      return;
    }
    case CM_PARENTFONTCHANGED:
      TWinControl::Dispatch(M);
      FollowParentQuickFont(this, FQuickFont, FParentFont);
      return;
    case CM_PARENTTABLETOPTIONSCHANGED:
      TWinControl::Dispatch(M);
      DropFlickGestures(FTouch);
      return;
  }
  TWinControl::Dispatch(M);
}

// ---------------------------------------------------------------------------
// TQuickCustomControl

TQuickCustomControl::TQuickCustomControl(TComponent* AOwner) : TQuickWinControl(AOwner) {
  SetCanvas(new TQuickControlCanvasEx(this));
}

TQuickCustomControl::~TQuickCustomControl() {
  // The fade callback holds a bare pointer to this control, so it must not outlive it.
  AnimTimers::Remove(this);
  SetCanvas(nullptr);
}

void TQuickCustomControl::SetQuickOptions(uint32_t Value) {
  TQuickWinControl::SetQuickOptions(Value);
  if (auto* C = dynamic_cast<TQuickControlCanvasEx*>(FCanvas)) C->SetOptions(Value);
}

TAnimCallback TQuickCustomControl::GetFadeCallback() { return CustomFadeCallback(this); }

void TQuickCustomControl::FadeStep() {
  if (FadeLevelStep(FFadeLevel)) AnimTimers::RemoveCallback(CustomFadeCallback(this));
  QuickControls::SetOpacity(this, FadeOpacity(FFadeLevel));
}

void TQuickCustomControl::PaintWindow(HDC DC) {
  if (FQuickOptions & qoNoSelfPaint) return;
  auto* C = dynamic_cast<TControlCanvas*>(FCanvas);
  if (!C) return;
  // The device context is only borrowed: any previous handle is freed first, and the canvas lets
  // go of DC after painting.
  C->FreeHandle();
  C->SetHandle(DC);
  Paint();
  C->SetHandle(nullptr);
}

bool TQuickCustomControl::TouchProximityRect(TRect& R) {
  R = Rect(0, 0, FWidth, FHeight);
  // Both bits are required. R is filled in even when the answer is false.
  return (FQuickOptions & (qoSolid | qoTouchTarget)) == (qoSolid | qoTouchTarget);
}

void TQuickCustomControl::TouchHitTest(TMessage& M) {
  const auto* Input = reinterpret_cast<const TTouchHitTestingInput*>(M.LParam);
  TTouchHitTestingProximityEvaluation Best{};
  if (!Input || !EvaluateProximityToRectProc || !PackTouchHitTestingProximityEvaluationProc)
    return TQuickWinControl::Dispatch(M);
  // Lower scores are nearer, and 4095 is the farthest, so any candidate can replace the starting
  // value.
  Best.score = 4095;
  Best.adjustedPoint = Input->point;
  auto Evaluate = [&](TControl* C, const TRect& R) {
    // The evaluation works in screen coordinates: a rectangle of 0..20 in a control at 300 becomes
    // 300..320.
    const TPoint O = C->GetClientOrigin();
    RECT S{R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y};
    TTouchHitTestingProximityEvaluation E{};
    // A tie goes to the later candidate, so a child wins over this control, and a later child over
    // an earlier one.
    if (EvaluateProximityToRectProc(&S, Input, &E) && E.score <= Best.score) Best = E;
  };
  if (TRect Own; TouchProximityRect(Own)) Evaluate(this, Own);
  for (TControl* C : GetGraphicControls())
    if (QuickControls::IsHitTestable(C)) Evaluate(C, C->GetClientRect());
  M.Result = PackTouchHitTestingProximityEvaluationProc(Input, &Best);
}

void TQuickCustomControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT:
      QuickControls::PaintWindowTree(this, reinterpret_cast<HDC>(M.WParam), nullptr);
      M.Result = 0;
      return;
    // HTTRANSPARENT passes the mouse on to the window beneath when the control is not solid.
    case WM_NCHITTEST: M.Result = (FQuickOptions & qoSolid) ? HTCLIENT : HTTRANSPARENT; return;
    case WM_TOUCHHITTESTING: return TouchHitTest(M);
  }
  TQuickWinControl::Dispatch(M);
}

// ---------------------------------------------------------------------------
// TExtraQuickCustomControl

TExtraQuickCustomControl::TExtraQuickCustomControl(TComponent* AOwner) : TQuickCustomControl(AOwner) {}

void TExtraQuickCustomControl::SetOnDropFiles(TOnDropFilesEvent Value) {
  FOnDropFiles = std::move(Value);
  // Without a window the choice is only remembered; CreateWnd applies it.
  if (FHandle) DragAcceptFiles(FHandle, FOnDropFiles ? TRUE : FALSE);
}

void TExtraQuickCustomControl::CreateWnd() {
  TQuickCustomControl::CreateWnd();
  DragAcceptFiles(FHandle, FOnDropFiles ? TRUE : FALSE);
}

void TExtraQuickCustomControl::DropFiles(TMessage& M) {
  auto* Drop = reinterpret_cast<HDROP>(M.WParam);
  // Each name is read whole in UTF-16, its length asked first: names in any script
  // and paths beyond MAX_PATH arrive intact.
  const UINT Count = DragQueryFileW(Drop, 0xFFFFFFFF, nullptr, 0);
  if (Count > 0 && FOnDropFiles) {
    TStringList Files;
    for (UINT I = 0; I < Count; ++I) {
      const UINT Length = DragQueryFileW(Drop, I, nullptr, 0);
      String Name(Length + 1, L'\0');
      // The returned length excludes the terminator: a name of 12 units uses a buffer of 13 and is
      // cut back to 12.
      Name.resize(DragQueryFileW(Drop, I, Name.data(), Length + 1));
      Files.Add(Name);
    }
    POINT P{0, 0};
    DragQueryPoint(Drop, &P);
    // The list is local, so a handler that needs the names later must copy them.
    FOnDropFiles(this, &Files, TPoint{P.x, P.y});
  }
  // The drop handle is released even when there is no handler or no file.
  DragFinish(Drop);
  M.Result = 0;
}

void TExtraQuickCustomControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_DROPFILES) return DropFiles(M);
  TQuickCustomControl::Dispatch(M);
}

// ---------------------------------------------------------------------------
// Free operations

namespace QuickControls {

TQuickControlCanvasEx* QuickCanvasOf(TControl* Control) {
  return Control ? dynamic_cast<TQuickControlCanvasEx*>(Control->GetCanvas()) : nullptr;
}

bool IsBuffered(TControl* Control) {
  auto* C = QuickCanvasOf(Control);
  return C && !(C->GetOptions() & qoPaintsItself);
}

uint32_t GetQuickOptions(TControl* Control) {
  auto* C = QuickCanvasOf(Control);
  return C ? C->GetOptions() : 0;
}

void SetAnyQuickOptions(TControl* Control, uint32_t Value) {
  if (auto* G = dynamic_cast<TQuickGraphicControl*>(Control)) G->SetQuickOptions(Value);
  else if (auto* W = dynamic_cast<TQuickWinControl*>(Control)) W->SetQuickOptions(Value);
  else if (FormQuickOptionsSetter) FormQuickOptionsSetter(Control, Value);
}

namespace {
uint32_t OptionsOf(TControl* Control) {
  if (auto* G = dynamic_cast<TQuickGraphicControl*>(Control)) return G->GetQuickOptions();
  if (auto* W = dynamic_cast<TQuickWinControl*>(Control)) return W->GetQuickOptions();
  // For other controls the canvas copy is the starting value, which the form hook may replace.
  uint32_t V = GetQuickOptions(Control);
  if (FormQuickOptionsGetter) FormQuickOptionsGetter(Control, V);
  return V;
}
}  // namespace

void SetPaintsItself(TControl* Control, bool Enable) {
  const uint32_t Old = OptionsOf(Control);
  // Turning the option off leaves qoNoFlicker set, so switching on and off again need not restore
  // the old options.
  const uint32_t New = Enable ? Old | qoNoFlicker | qoPaintsItself : Old & ~qoPaintsItself;
  if (New == Old) return;
  ClearPendingPaint(Control);
  SetAnyQuickOptions(Control, New);
  // The option decides whether the control is buffered, so the pending paint is cleared under both
  // the old and the new setting.
  ClearPendingPaint(Control);
}

void SetDispMetrics(TControl* Control, TDispMetrics* Metrics) {
  if (auto* C = QuickCanvasOf(Control)) C->SetDispMetrics(Metrics);
  if (auto* W = dynamic_cast<TWinControl*>(Control))
    for (int I = 0; I < W->GetControlCount(); ++I) SetDispMetrics(W->GetControls(I), Metrics);
}

TPoint ConvertClientPoint(TControl* ToControl, TControl* FromControl, TPoint P) {
  return ToControl->ScreenToClient(FromControl->ClientToScreen(P));
}

void MoveChildNear(TWinControl* Control, TWinControl* Sibling, bool After) {
  TWinControl* Parent = Control->GetParent();
  if (!Parent || !Sibling || Sibling->GetParent() != Parent || Sibling == Control) return;
  const auto& List = Parent->GetWinControls();
  const int From = int(std::find(List.begin(), List.end(), Control) - List.begin());
  int To = int(std::find(List.begin(), List.end(), Sibling) - List.begin());
  // Taking Control out first shifts the siblings above it down by one.
  if (From < To) --To;
  if (After) ++To;
  // Positions count the graphic children first, so the index among windowed children is shifted by
  // their number.
  Parent->SetChildOrder(Control, To + int(Parent->GetGraphicControls().size()));
}

void SetBoundsAligned(TControl* Control, int Left, int Top, int Width, int Height) {
  TWinControl* Parent = Control->GetParent();
  if (!Parent || !Parent->AlignDisabled()) return Control->SetBounds(Left, Top, Width, Height);
  const TControlState OldC = Control->GetControlState(), OldP = Parent->GetControlState();
  Control->SetControlState(OldC | csAnchorMove);
  Parent->SetControlState(OldP | csAligning);
  Control->SetBounds(Left, Top, Width, Height);
  // Only this one bit returns to its earlier value; other state changes made during SetBounds are
  // kept.
  Control->SetControlState((Control->GetControlState() & ~csAnchorMove) | (OldC & csAnchorMove));
  Parent->SetControlState((Parent->GetControlState() & ~csAligning) | (OldP & csAligning));
}

void GetChildrenBounds(TWinControl* Parent, TRect& R, int Mode) {
  // Mode 1 keeps the right and bottom edges from falling below 0. With no child counted, left and
  // top stay at MaxCoord, so the result is inverted and callers must expect that.
  R = {MaxCoord, MaxCoord, Mode == 1 ? 0 : -MaxCoord, Mode == 1 ? 0 : -MaxCoord};
  for (int I = 0; I < Parent->GetControlCount(); ++I) {
    TControl* C = Parent->GetControls(I);
    if (!C->GetVisible() || (OptionsOf(C) & qoNoScroll)) continue;
    TMargins* M = C->GetMargins();
    R.Left = std::min(R.Left, C->GetLeft() - M->GetLeft());
    R.Top = std::min(R.Top, C->GetTop() - M->GetTop());
    R.Right = std::max(R.Right, C->GetLeft() + C->GetWidth() + M->GetRight());
    R.Bottom = std::max(R.Bottom, C->GetTop() + C->GetHeight() + M->GetBottom());
  }
}

int GetGraphicChildCount(TWinControl* Parent) { return Parent ? int(Parent->GetGraphicControls().size()) : 0; }

const std::vector<TControl*>* GetGraphicChildList(TWinControl* Parent) {
  return Parent ? &Parent->GetGraphicControls() : nullptr;
}

bool CanScrollChild(TControl* Control) {
  return !(OptionsOf(Control) & qoNoScroll) && Control->GetAlign() == alNone;
}

bool IsHitTestable(TControl* Control) {
  return (OptionsOf(Control) & (qoSolid | qoTouchTarget)) == (qoSolid | qoTouchTarget) && Control->GetVisible() &&
         Control->GetEnabled();
}

void SetCaptureControl(TControl* Control) {
  if (::GetCaptureControl() != Control) ::SetCaptureControl(Control);
  CaptureOwner = Control;
}

void ReleaseCaptureIfOwner(TControl* Control) {
  if (!Control || CaptureOwner != Control) return;
  // Cleared before the release, so a control told of the lost capture no longer finds itself the
  // owner.
  CaptureOwner = nullptr;
  ::SetCaptureControl(nullptr);
}

TControl* GetCaptureOwner() { return CaptureOwner; }

bool IsTouchInput(TControl* Control, TShiftState Shift) {
  // States from TouchShiftState carry ssCommand as well, so they do not count as touch input here.
  return (Control->GetControlStyle() & csTouchAware) && (Shift & ssTouch) && !(Shift & ssCommand);
}

TShiftState TouchShiftState() { return KeyboardShiftState() | ssLeft | ssTouch | ssCommand; }

void ForwardMouseWheel(TControl* Control, TMessage& M, bool AsNotification) {
  // The coordinates are read as signed values, because screens left of or above the primary one
  // have negative positions.
  const TPoint P{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  TControl* Target = FindDragTarget(P, false);
  // Forwarding to the control itself would bring the message straight back here.
  if (!Target || Target == Control) return;
  if (AsNotification) {
    M.Result = Target->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
    return;
  }
  const TShiftState Shift = MouseShiftState(GET_KEYSTATE_WPARAM(M.WParam), 0);
  if (Target->DoMouseWheel(Shift, GET_WHEEL_DELTA_WPARAM(M.WParam), P)) M.Result = 1;
}

void DefaultContextMenu(TControl* Control, TMessage& M) {
  TMessage Copy = M;
  // The qualified call skips the overrides in derived classes. It works on a copy, and only the
  // result is taken back.
  Control->TControl::Dispatch(Copy);
  M.Result = Copy.Result;
}

TControl* GetContextMenuOwner() { return ContextMenuOwner; }

void SetOpacity(TControl* Control, int Value) {
  const int Old = Control->GetOpacity();
  Control->SetOpacity(Value);
  // Read back rather than taken from Value, so the comparison uses what the control really stored.
  const int New = Control->GetOpacity();
  if (New == Old) return;
  // Crossing 256 or 1 changes whether the control covers its background or shows at all, so the
  // parent's list is cleared. Going from 256 to 180 does that; going from 180 to 120 only
  // repaints.
  if (((Old >= 256) != (New >= 256) || (Old >= 1) != (New >= 1)) &&
      (Control->GetControlStyle() & (csOpaque | csAcceptsControls)) && Control->GetParent())
    ClearPendingPaint(Control->GetParent());
  InvalidateInPaintingParent(Control);
}

}  // namespace QuickControls

// ---------------------------------------------------------------------------
// The library's start and stop

void ControlsStart() {
  // The animation timers start first and stop last, so the other parts can rely on them
  // throughout.
  AnimTimersStart();
  TouchInputStart();
  HiddenCursorDragStart();
  mt19937Start();
  WaveTablesStart();
  QuickPopup::QuickPopupStart();
  QuickMemo::QuickMemoStart();
  GenericAnimStart();
}

void ControlsStop() {
  // Parts started in ControlsStart are stopped here in reverse order; keep the two lists matched
  // when adding one.
  GenericAnimStop();
  LayeredControlsStop();
  QuickComboStop();
  NameEditStop();
  QuickMemo::QuickMemoStop();
  QuickPopup::QuickPopupStop();
  mt19937Stop();
  HiddenCursorDragStop();
  TouchInputStop();
  AnimTimersStop();
}
