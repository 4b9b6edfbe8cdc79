/*
 * Runs a scroll bar built from child buttons: a knob and, unless hidden, two arrows, over a track
 * that the bar paints itself. Presses on the children are translated into the bar's coordinates
 * and go through MouseDownCore to the drag code of TScrollerModel, which calls back through the
 * Scroller hooks to place the knob, run timers and fire events. UpdateLayout feeds client size,
 * line width and arrow state to the model, then ScrollerPlaced moves the knob to the result.
 * Colours flow from the bar's colour to FShades and from there, by StyleButton, to the buttons, so
 * the shades have to be built before styling.
 */
#include "QuickScroller.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>

#include "AnimTimers.h"
#include "DIBFills.h"
#include "HiddenCursorDrag.h"
#include "QuickTimers.h"
#include "SysUtils.h"

// The clock of the inertia samples; tests put a manual one here.
uint32_t (*ScrollerClock)() = [] { return uint32_t(timeGetTime()); };

namespace {
// The same -2 that CustomPaints and OnPaintKnob take for the knob. Arrows carry 2 * orientation +
// index, and -1 stands for the background.
constexpr intptr_t KnobTag = -2;
}  // namespace

// ---------------------------------------------------------------------------
// Knob

TQuickScrollerHandle::TQuickScrollerHandle(TComponent* AOwner, TQuickScroller* Bar) : TQuickBtn(AOwner), FBar(Bar) {
  SetTag(KnobTag);
}

// The base handler is not called: the bar takes the capture and sets the knob's pressed look
// itself in MouseDownCore.
void TQuickScrollerHandle::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // While a drag runs, a second button must not change DragOffset, or the knob would jump under
  // the pointer.
  if (FBar->ScrollDragMode() >= 0) return;
  const bool V = FBar->GetOrientation() == TTrackBarOrientation::trVertical;
  const int32_t A = V ? Y : X, N = V ? GetHeight() : GetWidth();
  const int32_t U = FBar->LineWidth();
  // Pointer plus DragOffset gives KnobStart, which lies U beyond the knob's own edge. With U 1 and
  // a grab 12 pixels into the knob the offset is -11, so the knob stays where it was taken. Ctrl
  // or a missing nbSlideKnob takes the knob by its middle instead.
  if (FBar->Has(nbSlideKnob) && !(Shift & ssCtrl))
    FBar->DragOffset = U - A;
  else
    FBar->DragOffset = -FBar->KnobPixels / 2;
  // Depth of the zone at both ends where a selection edge is taken. MouseMove uses the same 24 and
  // 7, so the cursor shown agrees with what a press will grab.
  const int32_t M = FBar->Metrics()->ScaleRound(QuickControls::IsTouchInput(this, Shift) ? 24 : 7);
  const int32_t Part = TScrollerModel::KnobPart(A, N, M, FBar->Has(nbCanSelect));
  FBar->MouseDownCore(Button, Shift, X + GetLeft(), Y + GetTop(), Part);
}

// The paint rectangle is computed again just when the widening differs, as ScrollerPlaced sets it
// on every placement.
void TQuickScrollerHandle::SetHitWidening(int32_t Value) {
  if (Value == FHitWidening) return;
  FHitWidening = Value;
  CalcPaintRect();
}

void TQuickScrollerHandle::CalcPaintRect() {
  // The base call comes first, since the widening is added to the rectangle it leaves.
  TQuickBtn::CalcPaintRect();
  if (FBar->GetOrientation() == TTrackBarOrientation::trVertical)
    FPaintRect.Top -= FHitWidening, FPaintRect.Bottom += FHitWidening;
  else
    FPaintRect.Left -= FHitWidening, FPaintRect.Right += FHitWidening;
}

void TQuickScrollerHandle::MouseMove(TShiftState Shift, int X, int Y) {
  // A drag belongs to the bar, so a move that arrives here is passed on in the bar's coordinates
  // and the button's own hover handling is skipped.
  if (FBar->ScrollDragMode() >= 0) {
    FBar->PointerMove(Shift, X + GetLeft(), Y + GetTop());
    return;
  }
  if (FBar->Has(nbCanSelect)) {
    // The edges that can be dragged show it.
    const bool V = FBar->GetOrientation() == TTrackBarOrientation::trVertical;
    const int32_t M = FBar->Metrics()->ScaleRound(QuickControls::IsTouchInput(this, Shift) ? 24 : 7);
    const int32_t Part = TScrollerModel::KnobPart(V ? Y : X, V ? GetHeight() : GetWidth(), M, true);
    SetCursor(TCursor(TScrollerModel::KnobPartCursor(Part, V)));
  }
  TQuickBtn::MouseMove(Shift, X, Y);
}

// ---------------------------------------------------------------------------
// Arrows

TQuickScrollerBtn::TQuickScrollerBtn(TComponent* AOwner, TQuickScroller* Bar) : TQuickBtn(AOwner), FBar(Bar) {}

// The state is compared before and after the base call, so ArrowPress hears of real changes and a
// repeated SetDown(true) does not start a second press.
void TQuickScrollerBtn::SetDown(bool Value) {
  const bool Was = GetDown();
  TQuickBtn::SetDown(Value);
  if (GetDown() != Was) FBar->ArrowPress(Direction(), GetDown());
}

void TQuickScrollerBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Other buttons do not press the arrow. The bar treats them as a press with no knob part (-1),
  // and the highlight goes because the bar takes over the pointer.
  if (Button != mbLeft) {
    SetHot(false);
    FBar->MouseDownCore(Button, Shift, X + GetLeft(), Y + GetTop(), -1);
    return;
  }
  if (FBar->GetTabStop() && FBar->CanFocus()) FBar->SetFocus();
  TQuickBtn::MouseDown(Button, Shift, X, Y);
}

void TQuickScrollerBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Asked before the base handler runs, because that one may clear the down state.
  if (GetDown()) FBar->ArrowReleased();
  TQuickBtn::MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// The bar

TQuickScroller::TQuickScroller(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
  SetQuickOptions(GetQuickOptions() | 1 | 0x400);
  SetControlStyle((GetControlStyle() & ~(csAcceptsControls | csSetCaption)));
  SetColor(TColor(0xC0C0C0));
  // Built from the same colour as above, so that StyleButton finds the shades ready when
  // SetBtnStyle runs below.
  ColorShade::Init(FShades, 0xC0C0C0, 86);
  FKnob = new TQuickScrollerHandle(this, this);
  // Sized by the bar, not by a picture.
  FKnob->SetOptions((FKnob->GetOptions() & ~BtnOption(tbAutoSize)) | BtnOption(tbNoLostFocus) | BtnOption(tbBorder));
  FKnob->SetStayDown(false);
  FKnob->SetParent(this);
  CreateAnimTimers();
  ArrowsWidth = 23;
  LineSize = 1.0;
  PageSize = 10.0;
  SetRange(0, 100, 1.0 / 65536);
  // The selection starts at its smallest length, read after the range has been set.
  SetSelLength(GetSelMin());
  // Has to come before SetStyle, which applies the stored FBtnStyle again. Just the knob is styled
  // here, as the arrows are made later by SetOptions and styled in MakeArrows.
  SetBtnStyle(FS_GolFlat2);
  SetStyle(TQuickScrollerStyle::ssDefault);
}

// The timers hold this bar as a raw pointer, so its callbacks are withdrawn before the object
// goes. Clearing the link also takes back the free notification asked of the other bar.
TQuickScroller::~TQuickScroller() {
  DetachRepeat();
  AnimTimers::Remove(this);
  SetLinkedScroller(nullptr);
}

// Falls back to the default metrics when there is no canvas or the canvas has none, so callers
// need no null test.
TDispMetrics* TQuickScroller::Metrics() {
  TQuickControlCanvasEx* C = QuickControls::QuickCanvasOf(this);
  TDispMetrics* M = C ? C->GetDispMetrics() : nullptr;
  return M ? M : DefaultDispMetrics;
}

// Never below 1, so frames and the knob's overlap with them do not vanish at small scales.
int32_t TQuickScroller::LineWidth() { return std::max(1, Metrics()->LW); }

// Brings the children in line with the option bits: arrows are made or deleted, and the knob's
// caption is emptied. With nbShowNumber the closing layout writes the number again through
// ScrollerPlaced.
void TQuickScroller::SetOptions(TNumBarOptions Value) {
  TScrollerModel::SetOptions(Value);
  if (Has(nbHideArrows))
    FreeArrows();
  else
    MakeArrows();
  FKnob->SetCaption(String());
  TTransBtnOptions O = FKnob->GetOptions() & ~BtnOption(tbTextCenterUpper);
  if (Has(nbShowNumber)) O |= BtnOption(tbTextCenterUpper);
  FKnob->SetOptions(O);
  UpdateLayout();
}

void TQuickScroller::MakeArrows() {
  for (int32_t I = 0; I < 2; ++I) {
    // Arrows that exist are kept, so setting the options again does not replace a button that may
    // be pressed.
    if (FArrows[I]) continue;
    auto* A = new TQuickScrollerBtn(this, this);
    A->SetOptions((A->GetOptions() & ~BtnOption(tbAutoSize)) | BtnOption(tbNoLostFocus) | BtnOption(tbBorder));
    A->SetStayDown(false);
    // Bit 0 tells start from end and the rest is the orientation. StyleButton reads that bit, so
    // the tag is set before it is called.
    A->SetTag(2 * int32_t(Orientation) + I);
    A->SetParent(this);
    FArrows[I] = A;
    StyleButton(A);
  }
}

// Emptied slots are what layout, styling and input test for before they touch an arrow.
void TQuickScroller::FreeArrows() {
  for (auto*& A : FArrows) {
    delete A;
    A = nullptr;
  }
}

void TQuickScroller::SetOrientation(TTrackBarOrientation Value) {
  Orientation = Value;
  // The tags hold the orientation and choose the arrow glyph in Paint, so they must follow it.
  for (int32_t I = 0; I < 2; ++I)
    if (FArrows[I]) FArrows[I]->SetTag(2 * int32_t(Orientation) + I);
  UpdateLayout();
}

void TQuickScroller::SetArrowsWidth(int32_t Value) {
  ArrowsWidth = Value;
  UpdateLayout();
}

void TQuickScroller::SetLinkedScroller(TQuickScroller* Value) {
  // The old bar's notification is withdrawn before the pointer is replaced. Notification clears
  // the link should the linked bar be destroyed first.
  if (auto* Old = GetLinkedScroller()) Old->RemoveFreeNotification(this);
  LinkedScroller = Value;
  if (Value) Value->FreeNotification(this);
}

void TQuickScroller::Notification(TComponent* AComponent, TOperation Operation) {
  TQuickBorderedControl::Notification(AComponent, Operation);
  // A component being destroyed is taken out of every slot that points to it. This covers the
  // linked bar and the child buttons, so later layouts and styling see null and not a dead object.
  if (Operation != opRemove) return;
  if (AComponent == GetLinkedScroller()) LinkedScroller = nullptr;
  if (AComponent == FKnob) FKnob = nullptr;
  for (auto*& A : FArrows)
    if (AComponent == A) A = nullptr;
}

String TQuickScroller::GetText() const { return FKnob ? FKnob->GetCaption() : String(); }
void TQuickScroller::SetText(const String& Value) {
  if (FKnob) FKnob->SetCaption(Value);
}

// Computes the places of all parts and moves the children there. It does nothing while loading or
// without a window handle, as the client size is not usable then; Loaded and WM_SIZE call it
// again.
void TQuickScroller::UpdateLayout() {
  if ((GetComponentState() & csLoading) || !HandleAllocated() || !FKnob) return;
  const bool V = Vertical();
  const int32_t W = GetClientWidth(), H = GetClientHeight();
  const int32_t Length = V ? H : W, Cross = V ? W : H, U = LineWidth();
  const bool HasArrows = FArrows[0] && FArrows[1];
  // The knob's border style is an input of the layout, which is why SetBtnStyle lays out again
  // after styling.
  Layout(Length, Cross, U, GetEnabled(), HasArrows, FKnob->GetBorderStyle() == TQuickBorderStyle::bsNone);
  const TLayout& L = GetLayout();
  if (HasArrows) {
    for (int32_t I = 0; I < 2; ++I) {
      FArrows[I]->SetVisible(L.ArrowsVisible);
      if (!L.ArrowsVisible) continue;
      // The end arrow is set back from the far edge: with a length of 200 and arrows of 23 it
      // starts at 177.
      const int32_t A = I == 0 ? 0 : Length - L.ArrowsWidth;
      if (V)
        FArrows[I]->SetBounds(0, A, Cross, L.ArrowsWidth);
      else
        FArrows[I]->SetBounds(A, 0, L.ArrowsWidth, Cross);
    }
  }
  ScrollerPlaced();
}

// Turns the model's KnobStart and KnobLength into the knob's bounds and repaints what the move
// uncovered. UpdateLayout ends with it.
void TQuickScroller::ScrollerPlaced() {
  if (!FKnob || !HandleAllocated()) return;
  const int32_t U = LineWidth();
  const int32_t Cross = Vertical() ? GetClientWidth() : GetClientHeight();
  // KnobStart is counted from inside the knob's edge line, so the button begins U earlier. With U
  // 1, KnobStart 24 and KnobLength 30 it covers 23 to 53.
  const int32_t Start = KnobStart - U;
  // Kept before FKnobRect is overwritten, since the old place has to be painted again too.
  const TRect Old = FKnobRect;
  if (Vertical())
    FKnobRect = Rect(0, Start, Cross, Start + KnobLength);
  else
    FKnobRect = Rect(Start, 0, Start + KnobLength, Cross);
  FKnob->SetVisible(KnobVisible);
  // A selection's edges are easier to take: its knob is hit a little beyond
  // both ends, and a finger's width beyond them with touch input.
  FKnob->SetHitWidening(Has(nbCanSelect) ? Metrics()->ScaleRound(InputDeviceType == 2 ? 24 : 2) : 0);
  FKnob->SetBounds(FKnobRect.Left, FKnobRect.Top, FKnobRect.Right - FKnobRect.Left, FKnobRect.Bottom - FKnobRect.Top);
  if (Has(nbShowNumber)) FKnob->SetCaption(IntToStr(int64_t(Round(GetPosition()))));
  if (FKnob->GetStyle() == FS_GolFlat2) {
    // Only the old and new knob places are painted again.
    auto Wide = [&](TRect R) {
      // Grown by one line width at both ends along the axis: a knob at 23 to 53 with U 1 repaints
      // 22 to 54.
      return Vertical() ? Rect(R.Left, R.Top - U, R.Right, R.Bottom + U) : Rect(R.Left - U, R.Top, R.Right + U, R.Bottom);
    };
    InvalidateClientRect(Wide(Old));
    InvalidateClientRect(Wide(FKnobRect));
  } else {
    InvalidateClient();
  }
}

void TQuickScroller::ScrollerEnabled(bool Value) {
  // A change comes back as CM_ENABLEDCHANGED, which lays the bar out again. The test keeps an
  // unchanged value from starting that round.
  if (Value != GetEnabled()) SetEnabled(Value);
}

// Measures the end of the range with the larger magnitude, so a range of -250 to 100 is measured
// as 250.
int32_t TQuickScroller::ScrollerNumberWidth() {
  int32_t W = 0, H = 0;
  const String T = IntToStr(int64_t(Round(std::max(std::abs(GetMin()), std::abs(GetMax())))));
  GetQuickFont()->MeasureText(T, W, H, 0x8000);
  return W;
}

void TQuickScroller::ScrollerKnobWidth(int32_t& K) {
  // K is passed by reference, so the handler can replace the proposed knob size.
  if (OnSetKnobWidth) OnSetKnobWidth(this, K);
}

// ---------------------------------------------------------------------------
// Hooks of the model

uint32_t TQuickScroller::ScrollerNow() { return ScrollerClock(); }
// An interval of 0 or less becomes 1.
int32_t TQuickScroller::ScrollerInterval() { return std::max(1, AnimationInterval); }
bool TQuickScroller::ScrollerAnimationsOn() { return AnimationRate > 0; }
int32_t TQuickScroller::ScrollerRate() { return AnimationRate; }
bool TQuickScroller::ScrollerFancyOn() { return FancyAnimationLevel > 0; }
int32_t TQuickScroller::ScrollerScale(double V) { return Metrics()->ScaleRound(V); }

void TQuickScroller::AnimationTick(void* Bar) {
  auto* S = static_cast<TQuickScroller*>(Bar);
  S->AnimationStep(AnimTimers::PendingFrames());
}

void TQuickScroller::InertiaTick(void* Bar) { static_cast<TQuickScroller*>(Bar)->InertiaStep(); }

void TQuickScroller::RepeatTick(void* Bar) {
  auto* S = static_cast<TQuickScroller*>(Bar);
  // The tick may end the repeat or change the interval, so both are read after it. A repeat step
  // of 0 means no new registration, and the repeat ends there.
  S->ArrowRepeatTick();
  // The shared timer fires once a registration: armed again with the interval now set.
  if (S->GetRepeatStep() != 0) AddSharedTimerClient(int32_t(S->FRepeatInterval), TAnimCallback{S, RepeatTick});
}

void TQuickScroller::StartScrollerAnimation() {
  // Without a timer the step runs once at once and the value arrives.
  if (!AnimTimers::Add(TAnimCallback{this, AnimationTick}, false)) FinishAnimation(true);
}

void TQuickScroller::StopScrollerAnimation() { AnimTimers::RemoveCallback(TAnimCallback{this, AnimationTick}); }

void TQuickScroller::StartInertiaTimer() {
  // With no timer to drive it the inertia is stopped at once, or it would stay marked as running
  // without ever moving.
  if (!AnimTimers::Add(TAnimCallback{this, InertiaTick}, true)) StopInertia();
}

void TQuickScroller::StopInertiaTimer() { AnimTimers::RemoveCallback(TAnimCallback{this, InertiaTick}); }

void TQuickScroller::AttachRepeat(uint32_t Interval) {
  FRepeatInterval = Interval;
  AddSharedTimerClient(int32_t(Interval), TAnimCallback{this, RepeatTick});
}

// Stores the value and leaves the pending registration alone. The new interval counts from the
// next time RepeatTick arms the timer.
void TQuickScroller::SetRepeatInterval(uint32_t Interval) { FRepeatInterval = Interval; }

void TQuickScroller::DetachRepeat() { RemoveSharedTimerClient(TAnimCallback{this, RepeatTick}); }

void TQuickScroller::ScrollerChanged() {
  if (OnChange) OnChange(this);
}

void TQuickScroller::ScrollerReleased() {
  if (OnRelease) OnRelease(this);
}

// Paints the invalidated areas now, without waiting for the next paint message.
void TQuickScroller::ScrollerUpdateNow() { Update(); }

// ---------------------------------------------------------------------------
// Input

void TQuickScroller::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press on the track needs a visible knob to move, and one during a drag is ignored.
  if (ScrollDragMode() >= 0 || !FKnob || !FKnob->GetVisible()) return;
  const int32_t U = LineWidth();
  const int32_t A = Vertical() ? Y : X;
  // With nbSlideKnobOnly the knob keeps its distance from the pointer. With U 1, the knob at 40
  // and a press at 90 the offset is -49, so pointer plus offset is 41, the present KnobStart, and
  // nothing jumps. Otherwise the knob is centred on the pointer: a length of 30 gives -14.
  if (Has(nbSlideKnobOnly) && !(Shift & ssCtrl))
    DragOffset = U - A + (Vertical() ? FKnob->GetTop() : FKnob->GetLeft());
  else
    DragOffset = -(KnobLength - 2 * U) / 2;
  MouseDownCore(Button, Shift, X, Y, -1);
  // Done here as well because MouseDownCore skips the highlight with nbNotPressed. MouseUp takes
  // it off again for touch.
  if (Shift & ssTouch) FKnob->SetHot(true);
}

// The common path of presses on the track, the knob and, for other buttons than the left, the
// arrows. X and Y are in the bar's coordinates. The knob and the track set DragOffset before they
// call it, since the move at the end uses it.
void TQuickScroller::MouseDownCore(TMouseButton Button, TShiftState Shift, int X, int Y, int32_t Part) {
  // With a popup menu present the right button is left to it and starts no drag.
  if (Button == mbRight && GetPopupMenu()) return;
  if (GetTabStop() && CanFocus()) SetFocus();
  if (Button == mbX1 || Button == mbX2) {
    // The side buttons press an arrow: on a vertical bar X2 the start one.
    const bool Start = Vertical() ? Button == mbX2 : Button == mbX1;
    if (TQuickScrollerBtn* Arrow = FArrows[Start ? 0 : 1]) {
      // The arrow gets the capture before the press, so the release reaches it as well. It is
      // shown a left press at a point inside itself, with the real button flags removed, because
      // it reacts to the left button alone.
      QuickControls::SetCaptureControl(Arrow);
      Arrow->PointerDown(mbLeft, (Shift & ~(ssLeft | ssRight | ssMiddle)) | ssLeft, 1, 1);
    }
    return;
  }
  // The press may have begun on a child; from here on the bar receives the moves and the release.
  QuickControls::SetCaptureControl(this);
  const bool Hidden = Button == mbRight || Button == mbMiddle || (Shift & ssAlt);
  const int32_t A = Vertical() ? Y : X;
  // The right button, the middle button or Alt asks for a drag with a hidden cursor. It is begun
  // when BeginDrag agrees, from the pointer's place on the screen.
  if (BeginDrag(Part, (Shift & ssCtrl) != 0, Hidden, A)) {
    const TPoint P = ClientToScreen(TPoint{X, Y});
    BeginHiddenCursorDrag(this, POINT{P.X, P.Y}, Shift);
  }
  if (!Has(nbNotPressed)) {
    FKnob->SetHot(true);
    FKnob->SetDownImmediate(true);
  }
  // Runs one move at the place of the press, so the drag takes effect without waiting for the
  // pointer to move.
  MouseMove(Shift, X, Y);
}

void TQuickScroller::MouseMove(TShiftState Shift, int X, int Y) {
  if (ScrollDragMode() < 0) {
    TQuickBorderedControl::MouseMove(Shift, X, Y);
    return;
  }
  int32_t DA = 0, DC = 0;
  // With the cursor hidden the pointer's position says nothing, so the movement is taken from
  // DragDelta. It is zeroed once read, or the next move would count it again. DA runs along the
  // bar and DC across it.
  if (ScrollDragMode() == 2 && HiddenCursorDragging()) {
    UpdateHiddenCursorDrag();
    DA = Vertical() ? DragDelta.y : DragDelta.x;
    DC = Vertical() ? DragDelta.x : DragDelta.y;
    DragDelta = POINT{0, 0};
  }
  DragMove(Vertical() ? Y : X, DA, DC, (Shift & ssCtrl) != 0);
}

// The knob is raised before the drag ends, then the capture and the hidden cursor are given back.
// These last steps run without a drag too, so a stray release leaves nothing held.
void TQuickScroller::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (ScrollDragMode() >= 0) {
    if (FKnob) {
      FKnob->SetDownImmediate(false);
      if (Shift & ssTouch) FKnob->SetHot(false);
    }
    EndDrag();
  }
  QuickControls::ReleaseCaptureIfOwner(this);
  if (HiddenCursorDragging()) EndHiddenCursorDrag();
  TQuickBorderedControl::MouseUp(Button, Shift, X, Y);
}

void TQuickScroller::KeyDown(WORD& Key, TShiftState Shift) {
  if (TScrollerModel::KeyDown(Key))
    Key = 0;
  else
    TQuickBorderedControl::KeyDown(Key, Shift);
}

void TQuickScroller::KeyUp(WORD& Key, TShiftState Shift) {
  TScrollerModel::KeyUp(Key);
  TQuickBorderedControl::KeyUp(Key, Shift);
}

bool TQuickScroller::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint) {
  // Three lines stay in force if the system query fails.
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  // Page scrolling is passed as -1. Other counts are cut at 1000, so they fit the signed type.
  const int32_t L = Lines == WHEEL_PAGESCROLL ? -1 : int32_t(std::min<UINT>(Lines, 1000));
  const double Steps = TScrollerModel::Wheel(WheelDelta, L, (Shift & ssDouble) != 0);
  // Positive steps flash the start arrow and others the end one. The wheel is reported as handled
  // in either case.
  if (TQuickScrollerBtn* Arrow = FArrows[Steps > 0 ? 0 : 1]) Arrow->StartFX(true, true);
  return true;
}

void TQuickScroller::Loaded() {
  TQuickBorderedControl::Loaded();
  // The base call has ended the loading state, so UpdateLayout no longer returns early.
  UpdateLayout();
  // Turns on custom painting of the arrows and the knob, which takes effect once OnPaintKnob is
  // set. The same call makes the arrows unless they are hidden.
  SetOptions(GetOptions() | NbBit(nbPaint_Arrows) | NbBit(nbPaint_Handle));
}

// Equal values change nothing, and a zero divisor is refused before the division.
void TQuickScroller::ChangeScale(int M, int D) {
  TQuickBorderedControl::ChangeScale(M, D);
  if (M == D || D == 0) return;
  const int32_t U = LineWidth();
  // The line width is left out of the scaling, since the metrics already supply it. A width of 23
  // with U 1 scaled by 3/2 becomes 22 * 3 / 2 + 1 = 34.
  SetArrowsWidth((ArrowsWidth - U) * M / D + U);
  // The two arrows share one line in the middle: two of 34 with U 1 make a width of 67.
  if (Has(nbArrowsOnly)) SetWidth(2 * ArrowsWidth - U);
}

void TQuickScroller::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Without this answer a dialog would use the arrow keys to move the focus and KeyDown would
      // not see them.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_CONTEXTMENU:
      QuickControls::DefaultContextMenu(this, Message);
      return;
    case WM_SIZE:
      // The base handles the message first, so the layout reads the new size.
      TQuickBorderedControl::Dispatch(Message);
      UpdateLayout();
      return;
    case CM_ENABLEDCHANGED:
      TQuickBorderedControl::Dispatch(Message);
      UpdateLayout();
      return;
    case CM_COLORCHANGED: {
      TQuickBorderedControl::Dispatch(Message);
      const TColor C = TColor(ColorToRGB(GetColor()));
      // The shades are rebuilt before the buttons are styled, as StyleButton takes its colours
      // from them.
      ColorShade::Init(FShades, C, 86);
      if (FKnob) StyleButton(FKnob);
      for (auto* A : FArrows)
        if (A) StyleButton(A);
      return;
    }
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Entering anywhere on the bar highlights the knob, not just entering the knob itself.
      if (FKnob) FKnob->SetHot(Message.Msg == CM_MOUSEENTER);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusChanged(Message.Msg == WM_SETFOCUS);
      // The track is painted differently with the focus, so a bar that can be tabbed to is drawn
      // again.
      if (GetTabStop()) InvalidateClient();
      break;
    default: break;
  }
  TQuickBorderedControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Look

void TQuickScroller::SetBtnStyle(TBtnFrameStyle Value) {
  FBtnStyle = StoredScrollerBtnStyle(Value);
  if (FKnob) StyleButton(FKnob);
  for (auto* A : FArrows)
    if (A) StyleButton(A);
  UpdateLayout();
}

void TQuickScroller::SetStyle(TQuickScrollerStyle Value) {
  FStyle = Value;
  // Set before SetBtnStyle, because StyleButton reads the transparency to choose the look.
  SetTransparent(ScrollerStyleTransparent(Value));
  SetBtnStyle(FBtnStyle);
}

// Applies the look chosen for a button's role: -1 for the knob, 0 for the start arrow and 1 for
// the end arrow. It can be run again at any time.
void TQuickScroller::StyleButton(TQuickBtn* Button) {
  if (!Button) return;
  const int32_t Arrow = Button == FKnob ? -1 : (Button->GetTag() & 1);
  const TScrollerButtonLook L = ScrollerButtonLook(FBtnStyle, FStyle, GetTransparent(), Vertical(), Arrow);
  Button->SetColor(L.ShadeColor ? TColor(ColorShade::At(FShades, 1.35f)) : GetColor());
  Button->SetStyle(L.Style);
  // The bit is cleared first, so a look without it does not inherit it from the one before.
  TTransBtnOptions O = Button->GetOptions() & ~BtnOption(tbShowPressed);
  if (L.ShowPressed) O |= BtnOption(tbShowPressed);
  Button->SetOptions(O);
  Button->SetBorderStyle(L.Border);
  if (L.ColorFX) {
    Button->SetFXType(FX_Color);
    Button->SetFXWhen(FX_OnOver);
    Button->SetFXAttack(96);
    Button->SetFXRelease(48);
  }
  for (int32_t I = 0; I < 4; ++I)
    if (L.CornerMask & (1 << I)) Button->SetCorner(I, TBtnCornerStyle(L.EndCorner));
  Button->SetTransparent(L.Transparent);
}

// Callers add the opaque alpha byte themselves.
uint32_t TQuickScroller::GetKnobColor(double FXLevel) {
  // A font without a colour of its own writes black, as the buttons' captions do;
  // its -1 taken as a colour would turn every highlighted glyph white.
  const TColor Font = GetQuickFont()->GetColor();
  return ScrollerKnobColor(uint32_t(ColorToRGB(GetColor())), uint32_t(ColorToRGB(Font == TColor(-1) ? clBlack : Font)),
                           FXLevel);
}

// True needs both a handler and the paint option of that part, so callers can call OnPaintKnob
// without testing it. DrawWhat is -1 for the background, -2 for the knob and otherwise an arrow's
// tag.
bool TQuickScroller::CustomPaints(int32_t DrawWhat) const {
  if (!OnPaintKnob) return false;
  const TNumBarOption O = DrawWhat == -1 ? nbPaint_Background : DrawWhat == -2 ? nbPaint_Handle : nbPaint_Arrows;
  return Has(O);
}

void TQuickScroller::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* Surface = Canvas ? Canvas->GetDIB() : nullptr;
  if (!Surface) return;
  const TRect Client = GetClientRect();
  // A handler replaces the whole track. Its last argument is the focus here and the pressed state
  // for the buttons.
  if (CustomPaints(-1)) {
    OnPaintKnob(this, Canvas, Client, -1, Focused() ? 1 : 0);
    return;
  }
  PaintTrack(*Surface, Client);
}

void TQuickScroller::PaintTrack(TDIB& Surface, const TRect& Client) {
  const int32_t U = LineWidth();
  const TLayout& L = GetLayout();
  const bool V = Vertical();
  // The track along the axis, the full size across.
  auto Along = [&](int32_t A0, int32_t A1) {
    return V ? Rect(Client.Left, Client.Top + A0, Client.Right, Client.Top + A1)
             : Rect(Client.Left + A0, Client.Top, Client.Left + A1, Client.Bottom);
  };
  // One line width longer at both ends than the layout's track, so the frame lies outside the
  // usable length.
  const TRect Track = Along(L.TrackStart - U, L.TrackStart + L.TrackLength + U);
  const int32_t K0 = V ? FKnobRect.Top : FKnobRect.Left, K1 = V ? FKnobRect.Bottom : FKnobRect.Right;
  const bool Focus = Focused();
  const uint32_t Base = uint32_t(FShades.Base);
  switch (FStyle) {
    case TQuickScrollerStyle::ssDefault: {
      DrawFrameRect(Surface, Track, SwapRedBlue(0), 256, U);
      const uint32_t Fill = Focus ? uint32_t(ColorShade::At(FShades, -0.5f)) : uint32_t(FShades.Darker);
      const uint32_t Frame = ColorScale256(Fill, 220);
      const int32_t T0 = L.TrackStart, T1 = L.TrackStart + L.TrackLength;
      const bool Knob = FKnob && FKnob->GetVisible();
      // The track is filled in two pieces that reach U under the knob. A track of 24 to 176 with a
      // knob at 60 to 90 and U 1 gives 24 to 61 and 89 to 176. Without a knob both limits are the
      // track's end, so the first piece covers everything and the second is empty.
      const int32_t A = Knob ? std::max(T0, K0 + U) : T1, B = Knob ? std::min(T1, K1 - U) : T1;
      TRect In = Along(T0, A);
      // Pulled in across the bar, so the filling stays inside the long sides of the frame.
      In = Rect(In.Left + (V ? U : 0), In.Top + (V ? 0 : U), In.Right - (V ? U : 0), In.Bottom - (V ? 0 : U));
      if (A > T0) DrawFramedRect(Surface, In, SwapRedBlue(Frame), SwapRedBlue(Fill), 256, 1);
      TRect Out = Along(B, T1);
      Out = Rect(Out.Left + (V ? U : 0), Out.Top + (V ? 0 : U), Out.Right - (V ? U : 0), Out.Bottom - (V ? 0 : U));
      if (T1 > B) DrawFramedRect(Surface, Out, SwapRedBlue(Frame), SwapRedBlue(Fill), 256, 1);
      break;
    }
    case TQuickScrollerStyle::ssSimple:
    case TQuickScrollerStyle::ssSimpleOpaque: {
      // 256 is full coverage; 224 lets an eighth of the background through.
      const int32_t Alpha = FStyle == TQuickScrollerStyle::ssSimple ? 224 : 256;
      if (GetBorderStyle() == TQuickBorderStyle::bsBlack)
        DrawFramedRect(Surface, Client, SwapRedBlue(0), SwapRedBlue(Base), Alpha, U);
      else
        FillSurfaceRect(Surface, Client, SwapRedBlue(Base), Alpha);
      break;
    }
    case TQuickScrollerStyle::ssSimpleTransparent: break;
    case TQuickScrollerStyle::ssSoberOpaque: {
      const uint32_t Edge =
          SwapRedBlue(GetBorderStyle() == TQuickBorderStyle::bsBlack ? 0 : uint32_t(ColorShade::At(FShades, -1.2f)));
      const uint32_t Fill = SwapRedBlue(Focus ? uint32_t(ColorShade::At(FShades, 0.5f)) : Base) | 0xFF000000u;
      DrawFrameRect(Surface, Client, Edge, 256, U);
      const TRect Inner{Client.Left + U, Client.Top + U, Client.Right - U, Client.Bottom - U};
      const bool Knob = FKnob && FKnob->GetVisible();
      const int32_t T0 = L.TrackStart - U, T1 = L.TrackStart + L.TrackLength + U;
      const bool Dither = Metrics()->Scale > 1;
      // The place of the knob is left out of the bands: one ends where the knob begins, the other
      // starts where it ends.
      PaintSoberBand(Surface, Inner, T0, Knob ? K0 : T1, Fill, Edge, Dither);
      if (Knob) PaintSoberBand(Surface, Inner, K1, T1, Fill, Edge, Dither);
      break;
    }
    default: {
      // A frame needs more than two line widths each way, so smaller bars draw none.
      if (Client.Right - Client.Left <= 2 * U || Client.Bottom - Client.Top <= 2 * U) break;
      TFrameDesc D;
      D.Rect = TFloatRect{float(Client.Left), float(Client.Top), float(Client.Right), float(Client.Bottom)};
      D.Style = FKnob ? FKnob->GetStyle() : FBtnStyle;
      ::SetAllCorners(D.Corners, Has(nbHideArrows) ? BC_Square : BC_Rounded_Light);
      D.Color = Focus ? uint32_t(ColorShade::At(FShades, 0.5f)) : Base;
      D.ExtraColor = uint32_t(GetColor());
      RenderFrameStyle(D, Surface);
      break;
    }
  }
  if (Has(nbPages) && (FStyle == TQuickScrollerStyle::ssSimple || FStyle == TQuickScrollerStyle::ssSimpleOpaque ||
                       FStyle == TQuickScrollerStyle::ssSimpleTransparent)) {
    const int32_t Cross = V ? Client.Right - Client.Left : Client.Bottom - Client.Top;
    for (int32_t I = 0, N = PageCount(); I < N; ++I) {
      const TScrollerPageDot Dot = ScrollerPageDot(L.PageCell, I, U);
      const float A = float(L.TrackStart + Dot.Centre), C = Cross / 2.0f;
      // A ring between the two radii, black at 7/32 coverage.
      if (IVectorRenderer* Rn = Surface.Renderer) {
        Rn->ResetPath();
        Rn->SetLineColor(uint32_t(Round(0.21875 * 255)) << 24);
        // A line as wide as the difference of the radii, drawn at their mean, fills exactly the
        // space between them. Radii 3 and 5 give radius 4 and width 2.
        Rn->SetLineWidth(Dot.Outer - Dot.Inner);
        const double Mid = (Dot.Outer + Dot.Inner) / 2;
        Rn->AddEllipse(V ? C : A, V ? A : C, Mid, Mid, 0);
        Rn->DrawPath(1);
      }
    }
  }
}

// Paints one stretch of the groove. A0 and A1 are measured from the bar's outer edge, which is why
// U is taken off Inner first; the result is clipped to Inner.
void TQuickScroller::PaintSoberBand(TDIB& Surface, const TRect& Inner, int32_t A0, int32_t A1, uint32_t Fill,
                                    uint32_t Edge, bool Dither) {
  const int32_t U = LineWidth();
  const bool V = Vertical();
  // The part of the track from A0 to A1 along the axis, inside the frame.
  const TRect P = V ? TRect{Inner.Left, std::max(Inner.Top, Inner.Top - U + A0), Inner.Right,
                            std::min(Inner.Bottom, Inner.Top - U + A1)}
                    : TRect{std::max(Inner.Left, Inner.Left - U + A0), Inner.Top,
                            std::min(Inner.Right, Inner.Left - U + A1), Inner.Bottom};
  // A knob at the end of its travel leaves no band on that side.
  if (P.Right <= P.Left || P.Bottom <= P.Top) return;
  // Light near the first long side, darkest in the middle, a little lighter again
  // near the other: a shallow groove across the bar.
  const uint32_t Tones[3] = {ColorScale256(Fill, 271), ColorScale256(Fill, 242), ColorScale256(Fill, 253)};
  if (!V) {
    FillThreeToneBand(Surface, P, Tones[0], Tones[1], Tones[2], Dither);
  } else {
    // Across a vertical bar is along x: the band's ramp, one colour per column.
    const int32_t Mid = P.Left + (P.Right - P.Left) / 2;
    for (int32_t X = P.Left; X < P.Right; ++X) {
      const bool First = X < Mid;
      // N is one less than the columns of the half, so its last column reaches the target tone
      // exactly. For 20 columns the first half runs over 0 to 9 with N 9, and column 10 starts
      // from the middle tone. A half of one column would divide by zero without the limit.
      const int32_t From = First ? P.Left : Mid, N = std::max(1, (First ? Mid : P.Right) - From - 1);
      const uint32_t A = Tones[First ? 0 : 1], B = Tones[First ? 1 : 2];
      uint32_t C = 0;
      for (int I = 0; I < 32; I += 8) {
        // Each byte, alpha included, is blended as a signed number, since the second tone may be
        // the darker one.
        const int32_t Ca = int32_t((A >> I) & 0xFF), Cb = int32_t((B >> I) & 0xFF);
        C |= uint32_t(Ca + (Cb - Ca) * (X - From) / N) << I;
      }
      FillSurfaceRect(Surface, TRect{X, P.Top, X + 1, P.Bottom}, C, 256);
    }
  }
  // One-pixel lines along both long sides, bands of U across both ends.
  const TRect Lines[2] = {V ? TRect{P.Left, P.Top, P.Left + 1, P.Bottom} : TRect{P.Left, P.Top, P.Right, P.Top + 1},
                          V ? TRect{P.Right - 1, P.Top, P.Right, P.Bottom}
                            : TRect{P.Left, P.Bottom - 1, P.Right, P.Bottom}};
  for (const TRect& R : Lines) FillSurfaceRect(Surface, R, Edge, 80);
  // The end bands are clipped to the stretch, so one shorter than U is not painted beyond.
  const TRect Ends[2] = {V ? TRect{P.Left, P.Top, P.Right, std::min(P.Bottom, P.Top + U)}
                           : TRect{P.Left, P.Top, std::min(P.Right, P.Left + U), P.Bottom},
                         V ? TRect{P.Left, std::max(P.Top, P.Bottom - U), P.Right, P.Bottom}
                           : TRect{std::max(P.Left, P.Right - U), P.Top, P.Right, P.Bottom}};
  for (const TRect& R : Ends) FillSurfaceRect(Surface, R, Edge, 132);
}

// Draws the knob in one of three ways: by the handler, as a plain vector shape, or as the button's
// own face with a grip on top.
void TQuickScrollerHandle::Paint() {
  if (FBar->CustomPaints(-2)) {
    TRect R;
    GetLocalClientRect(R);
    FBar->OnPaintKnob(FBar, QuickControls::QuickCanvasOf(this), R, -2, GetDown() ? 1 : 0);
    return;
  }
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* Surface = Canvas ? Canvas->GetDIB() : nullptr;
  if (!Surface) return;
  TRect R;
  GetLocalClientRect(R);
  const bool V = FBar->GetOrientation() == TTrackBarOrientation::trVertical;
  const int32_t Length = V ? R.Bottom - R.Top : R.Right - R.Left, Cross = V ? R.Right - R.Left : R.Bottom - R.Top;
  const bool Caption = !GetCaption().empty();
  TDispMetrics* M = GetDispMetrics();
  // This style needs no button face, so the shape is drawn alone. With a caption the base has to
  // draw the text, and the code goes on below.
  if (GetStyle() == FS_VectorTransparent && !Caption) {
    TFrameDesc D;
    double Inset;
    if (FBar->Has(nbPages)) {
      Inset = ScrollerPageKnobInset(Cross, FBar->GetLayout().PageCell, M->ScaleRound(3));
      D.Rect = TFloatRect{float(R.Left + Inset), float(R.Top + Inset), float(R.Right - Inset), float(R.Bottom - Inset)};
      ::SetAllCorners(D.Corners, BC_Rounded_Full);
    } else {
      Inset = ScrollerKnobInset(Cross, M->ScaleF(2.0), M->ScaleF(2.5));
      D.Rect = V ? TFloatRect{float(R.Left + Inset), float(R.Top), float(R.Right - Inset), float(R.Bottom)}
                 : TFloatRect{float(R.Left), float(R.Top + Inset), float(R.Right), float(R.Bottom - Inset)};
      ::SetAllCorners(D.Corners, V ? BC_Drop_V : BC_Drop_H);
    }
    // Made on first use: a surface that nothing has drawn vectors on yet has none.
    if (IVectorRenderer* Rn = Surface->GetRenderer()) {
      BuildFrameShapePath(D, *Surface);
      Rn->SetFillColor(FBar->GetKnobColor(FXLevel()) | 0xFF000000u);
      Rn->DrawPath(0);
    }
    return;
  }
  TQuickBtn::Paint();
  // A grip would run through the caption, so a knob showing its number has none.
  if (FBar->Has(nbNoGrip) || Caption) return;
  const int32_t U = FBar->LineWidth();
  if (GetStyle() == FS_GolFlat2) {
    const ColorShade& S = FBar->GetShades();
    // Each ridge is a dark line with a light one beside it, three pixels apart from 4 on: 4, 7,
    // 10. A pressed knob leaves out the light lines, which flattens them.
    for (int32_t I = 0, N = ScrollerRidgeCount(Length); I < N; ++I) {
      const int32_t P = 4 + 3 * I;
      auto Ridge = [&](int32_t A, uint32_t C) {
        const TRect Rr = V ? Rect(R.Left + 3, R.Top + A, R.Right - 3, R.Top + A + 1)
                           : Rect(R.Left + A, R.Top + 3, R.Left + A + 1, R.Bottom - 3);
        FillSurfaceRect(*Surface, Rr, SwapRedBlue(C), 256);
      };
      Ridge(P, uint32_t(S.Darker));
      if (!GetDown()) Ridge(P + 1, uint32_t(S.Lighter));
    }
    return;
  }
  const TScrollerGrip G = ScrollerGripBars(Length, Cross, U, FBar->Has(nbCanSelect), FXLevel(), M->ScaleRound(2),
                                           M->ScaleRound(3), M->ScaleRound(4), M->ScaleRound(14));
  // Zero coverage means there is no grip to draw at this size or highlight level.
  if (G.Coverage <= 0) return;
  const uint32_t C = ScrollerGripColor(uint32_t(GetColor()), GetDown(), GetStyle() == FS_SoberLight);
  for (int32_t A : {G.A1, G.A2}) {
    const TRect B = V ? Rect(R.Left + G.Inset, R.Top + A, R.Right - G.Inset, R.Top + A + G.Thickness)
                      : Rect(R.Left + A, R.Top + G.Inset, R.Left + A + G.Thickness, R.Bottom - G.Inset);
    FillSurfaceRect(*Surface, B, SwapRedBlue(C), G.Coverage);
  }
}

// The tag tells the handler which arrow it draws. Without a handler the button's face is painted
// first and the glyph over it.
void TQuickScrollerBtn::Paint() {
  TRect R;
  GetLocalClientRect(R);
  if (FBar->CustomPaints(int32_t(GetTag()))) {
    FBar->OnPaintKnob(FBar, QuickControls::QuickCanvasOf(this), R, int32_t(GetTag()), GetDown() ? 1 : 0);
    return;
  }
  TQuickBtn::Paint();
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* Surface = Canvas ? Canvas->GetDIB() : nullptr;
  if (!Surface) return;
  const bool V = FBar->GetOrientation() == TTrackBarOrientation::trVertical;
  const int32_t Extent = V ? R.Bottom - R.Top : R.Right - R.Left, Across = V ? R.Right - R.Left : R.Bottom - R.Top;
  TDispMetrics* M = GetDispMetrics();
  const int32_t U = FBar->LineWidth();
  const TScrollerArrowGlyph G =
      ScrollerArrowGlyph(int32_t(GetTag()), Extent, Across, FXLevel(), U, M->ScaleRound(6), GetStyle(), GetDown(),
                         HasOption(tbShowPressed));
  // A pressed glyph moves down on both orientations, by half the scale rounded up: 1 at scales 1
  // and 2, 2 at scale 3.
  const int32_t Press = GetDown() && HasOption(tbShowPressed) ? (M->IntScale + 1) / 2 : 0;
  // The middle of the pixel row and not of the width: 23 pixels across give 11.
  const float A = float(G.Centre), C = (Across - 1) / 2.0f;
  const float X = float(R.Left) + (V ? C : A), Y = float(R.Top) + (V ? A : C) + Press;
  const uint32_t Colour = FBar->GetKnobColor(FXLevel()) | 0xFF000000u;
  // A white copy one pixel lower goes under the glyph, so it is drawn first. It fades as the
  // highlight grows: alpha 64 at level 0, 32 at one half and none at 1.
  if (GetStyle() == FS_Sober && U > 1) {
    const uint32_t Alpha = uint32_t(64 - Round(64 * FXLevel()));
    DrawArrowGlyph(*Surface, X, Y + 1, float(G.Size), 1, float(G.Stroke), float(G.Angle), 0xFFFFFF | Alpha << 24,
                   G.Filled ? 2 : 3);
  }
  DrawArrowGlyph(*Surface, X, Y, float(G.Size), 1, float(G.Stroke), float(G.Angle), Colour, G.Filled ? 2 : 3);
}
