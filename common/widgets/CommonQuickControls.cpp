#include "CommonQuickControls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HiddenCursorDrag.h"
#include "QuickTimers.h"
#include "TouchInput.h"

double WheelGestureAccumulator = 0;

namespace {

// The program cursors of stepping: horizontal negative and positive, vertical
// positive and negative.
// GetDCEx: the window DC clipped as the window style says.
constexpr DWORD DCX_UseStyle = 0x10000;

constexpr TCursor crStepLeft = 200, crStepRight = 201, crStepUp = 202, crStepDown = 203;

int32_t SignOf(int32_t V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }

bool AltDown() { return GetKeyState(VK_MENU) < 0; }

}  // namespace

// ---------------------------------------------------------------------------
// TCustomSelector

TCustomSelector::TCustomSelector(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  FDefaultValue = NoDefaultValue;
}

void TCustomSelector::SetDefaultValue(int32_t Value) { FDefaultValue = Value; }

void TCustomSelector::SetMinMax(bool IsMax, int32_t Value) {
  (IsMax ? FMax : FMin) = Value;
  FRangeScale = RangeScaleOf(FMin, FMax);
}

void TCustomSelector::ResetToDefault() {
  if (FDefaultValue == NoDefaultValue) return;
  SetValueEx(FDefaultValue, true);
  DoRelease();
}

// ---------------------------------------------------------------------------
// TCustomWheel

TCustomWheel::TCustomWheel(TComponent* AOwner) : TCustomSelector(AOwner) {
  SetQuickOptions(GetQuickOptions() | qoNoFlicker);
  FOptions = WheelOption(wwAutoSize);
  SetBounds(FLeft, FTop, 29, 29);
  SetMinMax(true, 65536);
  FMoveSpeed = 32;
  FSlowMotionDiv = 4;
  SetMouseButton(mbLeft);
  FVertical = true;
  SetParentColor(true);
  FFXWhen = FX_OnPress;
  FFXBlink = FX_NoBlink;
  FTouch.SetInteractiveGestures(igZoom | igRotate | igTwoFingerTap);
  FTouch.SetInteractiveGestureOptions(igoParentPassthrough);
  FTouch.SetTabletOptions(toPressAndHold);
}

TCustomWheel::~TCustomWheel() {
  // A wheel freed in the middle of a drag ends it: the cursor comes back.
  if (FPressed) MouseUp(mbLeft, 0, 0, 0);
  SharedTimerRelease(this);
  AnimTimers::Remove(this);
}

void TCustomWheel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomSelector::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinkedWheel) FLinkedWheel = nullptr;
}

void TCustomWheel::SetLinkedWheel(TCustomWheel* Value) {
  if (Value == this) Value = nullptr;
  if (FLinkedWheel) FLinkedWheel->RemoveFreeNotification(this);
  FLinkedWheel = Value;
  if (FLinkedWheel) FLinkedWheel->FreeNotification(this);
}

void TCustomWheel::SetOptions(TWheelOptions Value) {
  if (Value == FOptions) return;
  const bool PauseChanged = HasWheelOption(Value ^ FOptions, wwPause);
  FOptions = Value;
  if (PauseChanged) SetDefaultValue(FDefaultValue);
  SetMinMax(false, FMin);
  Invalidate();
}

void TCustomWheel::SetSlowMotionDiv(int32_t Value) { FSlowMotionDiv = std::clamp(Value, 1, 256); }

void TCustomWheel::SetMouseButton(TMouseButton Value) {
  FMouseButton = Value;
  FSlowMotionMask = Value == mbLeft ? (ssCtrl | ssRight) : (ssCtrl | ssLeft);
}

void TCustomWheel::SetHotSideX(int32_t Value) {
  FHotSideX = Value;
  CalcPaintRect();
}

void TCustomWheel::SetHotSideY(int32_t Value) {
  FHotSideY = Value;
  CalcPaintRect();
}

void TCustomWheel::CalcPaintRect() {
  TCustomSelector::CalcPaintRect();
  FPaintRect.Left -= FHotSideX;
  FPaintRect.Right += FHotSideX;
  FPaintRect.Top -= FHotSideY;
  FPaintRect.Bottom += FHotSideY;
}

void TCustomWheel::ChangeScale(int M, int D) {
  if (M > 0 && D > 0) {
    FHotSideX = FHotSideX * M / D;
    FHotSideY = FHotSideY * M / D;
  }
  TCustomSelector::ChangeScale(M, D);
}

void TCustomWheel::Loaded() {
  TCustomSelector::Loaded();
  if (!IsSmallRange()) FOptions |= WheelOption(wwSmoothing);
  UpdateShownPosition();
}

bool TCustomWheel::IsOnPause() const { return std::find(FPauses.begin(), FPauses.end(), FValue) != FPauses.end(); }

double TCustomWheel::DisplayScale() {
  const TDispMetrics* M = GetDispMetrics();
  return M && M->Scale > 0 ? M->Scale : 1.0;
}

TWheelUnits TCustomWheel::Units() const {
  return TWheelUnits{FMin, FMax, FMoveSpeed, FSlowMotionDiv, HasOption(wwEndless), FFineMode, FPauses};
}

void TCustomWheel::SetDefaultValue(int32_t Value) {
  TCustomSelector::SetDefaultValue(Value);
  if (HasOption(wwPause) && FDefaultValue != NoDefaultValue) {
    const int32_t One[1] = {FDefaultValue};
    SetPauses(One);
  }
}

void TCustomWheel::SetMinMax(bool IsMax, int32_t Value) {
  TCustomSelector::SetMinMax(IsMax, Value);
  FPositionScale = PositionScaleOf(FMin, FMax, HasOption(wwEndless));
}

void TCustomWheel::SetValueEx(int32_t Value, bool Notify) {
  Value = ClampValue(Value, FMin, FMax);
  if (Value != FValue) {
    FValue = Value;
    UpdateShownPosition();
    if (Notify && OnChange) OnChange(this);
  } else {
    UpdateShownPosition();
  }
}

void TCustomWheel::SetValueLimited(int32_t Value, bool Notify, bool Smooth) {
  if (HasOption(wwEndless)) Value = WrapEndless(Value, FMin, FMax);
  const TWheelOptions Saved = FOptions;
  if (!Smooth) FOptions &= ~WheelOption(wwSmoothing);
  SetValueEx(Value, Notify);
  FOptions = Saved;
}

void TCustomWheel::UpdateShownPosition() {
  const double Target = TargetPosition();
  if (Target == FShownPosition) return;
  // Without the shared timer there are no frames to smooth in.
  CreateAnimTimers();
  if (HasOption(wwSmoothing) && AnimationRate >= 1 && !IsHidden() && AnimTimers::HasTimer())
    AnimTimers::Add(TAnimCallback{this, SmoothTick}, false);
  else
    SetShownPosition(Target);
}

void TCustomWheel::SmoothTick(void* Object) {
  auto* W = static_cast<TCustomWheel*>(Object);
  const int32_t Frames = std::max(1, AnimTimers::PendingFrames());
  for (int32_t I = 0; I < Frames; ++I) {
    double Shown = W->FShownPosition;
    const double Target = W->TargetPosition();
    if (SmoothStep(Shown, Target, AnimationSmoothingStep, W->HasOption(wwEndless))) {
      AnimTimers::RemoveCallback(TAnimCallback{W, SmoothTick});
      W->SetShownPosition(Target);
      return;
    }
    W->SetShownPosition(Shown);
  }
}

void TCustomWheel::StopSmoothing() {
  if (AnimTimers::RemoveCallback(TAnimCallback{this, SmoothTick})) SetShownPosition(TargetPosition());
}

void TCustomWheel::SetShownPosition(double Position) {
  FShownPosition = Position;
  RefreshWheel();
}

void TCustomWheel::SetPauses(std::span<const int32_t> Values) {
  FPauses.assign(Values.begin(), Values.end());
  RefreshWheel();
}

void TCustomWheel::BeginValueDrag() {
  FDragStartValue = FValue;
  FDrag = BeginDragUnits(Units(), FValue);
}

void TCustomWheel::DragBy(double Delta, TShiftState Shift) {
  if (Delta == 0) return;
  const bool Slow = (Shift & FSlowMotionMask) != 0;
  const int32_t V = DragUnitsBy(Units(), FDrag, Delta, Slow);
  SetValueLimited(V, true, (Shift & ssTouch) != 0 || HasOption(wwTweakSmoothing));
  if (HasOption(wwDelayedChange)) {
    const TAnimCallback Delayed{this, DelayedChangeTick};
    RemoveSharedTimerClient(Delayed);
    AddSharedTimerClient(60, Delayed);
  }
}

void TCustomWheel::DelayedChangeTick(void* Object) {
  auto* W = static_cast<TCustomWheel*>(Object);
  RemoveSharedTimerClient(TAnimCallback{W, DelayedChangeTick});
  W->DoRelease();
}

void TCustomWheel::SetPressed(bool Value) {
  if (Value != FPressed) FPressed = Value;
  if (FFXWhen == FX_OnPress || (FFXWhen == FX_OnOver && FFXBlink != FX_NoBlink)) Highlight(FPressed);
}

int32_t TCustomWheel::GetRepeatInterval(bool First) { return RepeatInterval(First, IsSmallRange()); }

void TCustomWheel::RepeatStep(int32_t& Interval) {
  if (FStepDirection == 0) return;
  const TRepeatStep R =
      RepeatStepTarget(Interval, FStepDirection, DisplayScale(), FMoveSpeed, FValue, FDragStartValue);
  Interval = R.Interval;
  SetValueLimited(R.Value, true, HasOption(wwTweakSmoothing));
  if (!HasOption(wwTweakSmoothing)) StopSmoothing();
}

void TCustomWheel::RepeatTick(void* Object) {
  auto* W = static_cast<TCustomWheel*>(Object);
  int32_t Interval = W->GetRepeatInterval(false);
  W->RepeatStep(Interval);
  // Re-arming the one shared timer with the new interval.
  if (W->FDragState >= wdsZoneStep) AddSharedTimerClient(Interval, TAnimCallback{W, RepeatTick});
}

int32_t TCustomWheel::IncrementZoneStep(int32_t Coordinate) {
  FDragStartValue = NoDragStartValue;
  // Zones work on a vertical effective axis only.
  if (!HasOption(wwIncMode) || HorizontalAxis()) return 0;
  return IncrementZoneStepOf(Coordinate, FPaintRect.Top, FPaintRect.Bottom, *GetDispMetrics(),
                             FDragState != wdsIdle);
}

void TCustomWheel::StepBy(int32_t Steps) { SetValueLimited(StepTarget(FValue, Steps, FMoveSpeed, FPauses), true, true); }

uint32_t TCustomWheel::HitTestValue(int, int, int32_t&) { return 0; }

void TCustomWheel::SetSteppingCursor() {
  TCursor C = FSavedCursor;
  if (FStepDirection != 0) {
    if (HorizontalAxis())
      C = FStepDirection > 0 ? crStepRight : crStepLeft;
    else
      C = FStepDirection > 0 ? crStepUp : crStepDown;
  }
  if (C == GetCursor()) return;
  FSettingStepCursor = FStepDirection != 0;
  SetCursor(C);
  FSettingStepCursor = false;
}

void TCustomWheel::Highlight(bool On) {
  if (On && HasOption(wwShowDisabled)) return;
  if (On == FHighlightOn) return;
  FHighlightOn = On;
  CreateAnimTimers();
  if (FancyAnimationLevel < 1 || !AnimTimers::HasTimer()) FHighlightLevel = On ? 1.0f : 0.0f;
  AnimTimers::Add(TAnimCallback{this, HighlightTick}, true);
}

void TCustomWheel::HighlightTick(void* Object) {
  auto* W = static_cast<TCustomWheel*>(Object);
  const THighlightFrame F{
      AnimTimers::DecayPerFrame(300),
      AnimTimers::DecayPerFrame(900),
      W->FFXBlink != FX_NoBlink && (!W->FPressed || W->FFXWhen == FX_OnDemand),
      (W->FFXBlink == FX_BlinkOnOver && W->FMouseOver) || (W->FPressed && W->FFXWhen != FX_OnDemand),
      W->HasOption(wwShowDisabled),
  };
  if (HighlightStep(W->FHighlightLevel, W->FHighlightOn, F)) AnimTimers::RemoveCallback(TAnimCallback{W, HighlightTick});
  W->RefreshWheel();
}

void TCustomWheel::ReleaseIfChanged() {
  if (FValue != FDragStartValue || HasOption(wwNeedRelease)) DoRelease();
}

void TCustomWheel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (QuickControls::IsTouchInput(this, Shift)) return;
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  if (FDragState != wdsIdle || (Button == mbRight && GetPopupMenuProp())) return;

  const bool HasDefault = FDefaultValue != NoDefaultValue;
  if (Button == mbMiddle ||
      (HasDefault && Button == mbLeft &&
       ((Shift & ssAlt) || ((Shift & ssDouble) && (Shift & ssTouch))))) {
    ResetToDefault();
    MouseUp(Button, Shift, X, Y);
    QuickControls::ReleaseCaptureIfOwner(this);
    return;
  }
  FFineMode = (Shift & (ssShift | ssCtrl)) != 0;

  if (Button == mbRight || ((Shift & ssCtrl) && (FStepDirection != 0 || GetKeyState(VK_RCONTROL) < 0))) {
    int32_t V = 0;
    const uint32_t Flags = HitTestValue(X, Y, V);
    if (Flags & 1) {
      SetValueEx(V, true);
      MouseMove(0, X, Y);
      FFineMode = false;
      DoRelease();
      if (!(Flags & 2)) return;
      FSlowMotionMask = 0;
      FStepDirection = 0;
    }
  }
  if (Button != mbLeft) QuickControls::SetCaptureControl(this);
  if (FFineMode && PauseMarkState() > 0) RefreshWheel();
  SetPressed(true);
  WheelGestureAccumulator = 0;

  if (Button == mbX1 || Button == mbX2) {
    FStepDirection = Button == mbX1 ? -1 : 1;
    if (Shift & ssShift)
      FStepDirection += static_cast<int32_t>(Nearest(FStepDirection * 32 * DisplayScale()));
    FDragState = wdsDrag;
  } else if ((Shift & ssShift) ||
             ((Shift & ssTouch) && (FTouch.GetTabletOptions() & toPressAndHold))) {
    FStepDirection = 0;
  }

  if (FStepDirection == 0) {
    const TPoint P = ClientToScreen(TPoint{X, Y});
    // Another control's drag runs: this press does not begin one (and is not left
    // pressed).
    if (!BeginHiddenCursorDrag(this, POINT{P.X, P.Y}, Shift)) {
      SetPressed(false);
      return;
    }
    FOwnsCursorDrag = true;
    if (HasOption(wwFixedMoveSpeed)) DragMultiplier = 1;
    FDragTouchOrPen = (Shift & (ssTouch | ssPen)) != 0;
    FDragState = wdsDrag;
    SetControlStyle(GetControlStyle() | csDoubleClicks);
    BeginValueDrag();
    if (FLinkedWheel) FLinkedWheel->BeginValueDrag();
  } else {
    FFineMode = true;
    FDragState += 2;
    SetControlStyle(GetControlStyle() & ~csDoubleClicks);
    if (FDragState == wdsZoneStep) {
      SetSteppingCursor();
    } else {
      const TPoint P = ClientToScreen(TPoint{X, Y});
      FOwnsCursorDrag = BeginHiddenCursorDrag(this, POINT{P.X, P.Y}, Shift);
    }
    int32_t Interval = GetRepeatInterval(true);
    RepeatStep(Interval);
    AddSharedTimerClient(Interval, TAnimCallback{this, RepeatTick});
  }
  if (FFXWhen == FX_OnOver) Highlight(true);
}

void TCustomWheel::MouseMove(TShiftState Shift, int X, int Y) {
  if (QuickControls::IsTouchInput(this, Shift)) return;
  if (FDragState == wdsDrag) {
    UpdateHiddenCursorDrag();
    const double K = 1 / DisplayScale();
    double Primary = DragDelta.y * K, Perp = -DragDelta.x * K;
    if (HorizontalAxis()) std::swap(Primary, Perp);
    if (FDragTouchOrPen && !FLinkedWheel) {
      // Moving sideways makes a finger or pen drag finer.
      WheelGestureAccumulator += Perp;
      const double A = std::abs(WheelGestureAccumulator / std::max(DragMultiplier, 1)) - 12;
      if (A > 0) Primary *= std::exp2(-A / 100);
    }
    DragBy(Primary, Shift);
    if (FLinkedWheel) FLinkedWheel->DragBy(Perp, Shift);
  } else if (FDragState == wdsIdle || FDragState == wdsZoneStep) {
    FStepDirection = IncrementZoneStep(HorizontalAxis() ? X : Y);
    SetSteppingCursor();
  }
  TCustomSelector::MouseMove(Shift, X, Y);
}

void TCustomWheel::EndPointerDrag() {
  // Only the drag this wheel began: another control's goes on.
  if (FOwnsCursorDrag) EndHiddenCursorDrag();
  FOwnsCursorDrag = false;
  if (FDragState >= wdsZoneStep) {
    FStepDirection = 0;
    SetSteppingCursor();
    RemoveSharedTimerClient(TAnimCallback{this, RepeatTick});
  }
  if (HasOption(wwDelayedChange)) RemoveSharedTimerClient(TAnimCallback{this, DelayedChangeTick});
}

void TCustomWheel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (QuickControls::IsTouchInput(this, Shift)) return;
  if (FDragState > wdsIdle) {
    const bool Stepped = FDragState >= wdsZoneStep;
    EndPointerDrag();
    if (Stepped || HasOption(wwNeedRelease) || FValue != FDragStartValue) DoRelease();
    SetPressed(false);
    FDragState = wdsIdle;
    FDragTouchOrPen = false;
    if (FFineMode && PauseMarkState() > 0) RefreshWheel();
    FFineMode = false;
    SetMouseButton(FMouseButton);
    if (FFXWhen == FX_OnOver && ((Shift & ssTouch) || !FMouseOver)) Highlight(false);
    QuickControls::ReleaseCaptureIfOwner(this);
  }
  TCustomSelector::MouseUp(Button, Shift, X, Y);
}

bool TCustomWheel::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint) {
  if (FDragState != wdsIdle || GetCapture()) return true;
  int32_t D = SignOf(WheelDelta);
  if (!FVertical) D = -D;
  if (!(Shift & ssAlt)) {
    D *= 8;
    if (Shift & ssCtrl)
      D /= 2;
    else if (Shift & ssShift)
      D *= 2;
    StepBy(D);
  } else if (auto Target = JumpToPauseTarget(FValue, D, FMin, FMax, HasOption(wwEndless), FPauses)) {
    SetValueLimited(*Target, true, true);
  }
  DoRelease();
  return true;
}

void TCustomWheel::DoGesture(const TGestureEventInfo& Info, bool& Handled) {
  if (Info.GestureID == igiTwoFingerTap) {
    Handled = true;
    ResetToDefault();
    return;
  }
  if (Info.GestureID != igiZoom && Info.GestureID != igiRotate) {
    TCustomSelector::DoGesture(Info, Handled);
    return;
  }
  Handled = true;
  if (Info.Flags & gfBegin) {
    SetPressed(true);
    BeginValueDrag();
    WheelGestureAccumulator = Info.GestureID == igiZoom ? Info.Distance : 0;
    return;
  }
  if (Info.GestureID == igiRotate) {
    DragBy((WheelGestureAccumulator - Info.Angle) * 64, 0);
    WheelGestureAccumulator = Info.Angle;
  } else {
    DragBy((Info.Distance - WheelGestureAccumulator) * 0.5, 0);
    WheelGestureAccumulator = Info.Distance;
  }
  if (Info.Flags & gfEnd) {
    ReleaseIfChanged();
    SetPressed(false);
  }
}

void TCustomWheel::TouchHook() {
  TCustomSelector::TouchHook();
  TTouchContact* C = TouchEngine().GetTouchContact(0);
  if (!C) return;
  // The contact's private bytes keep where it was at the last step.
  auto SaveLast = [C] {
    std::memcpy(C->Private, &C->X, sizeof(float));
    std::memcpy(C->Private + 4, &C->Y, sizeof(float));
  };
  if (IsContactDown(C)) {
    if (FDragState != wdsIdle) return;
    if (AltDown() && FDefaultValue != NoDefaultValue) {
      ResetToDefault();
      return;
    }
    ResetContactStart(C);
    SetPressed(true);
    FDragState = wdsTouch;
    BeginValueDrag();
    if (FLinkedWheel) FLinkedWheel->BeginValueDrag();
    SaveLast();
    if (FFXWhen == FX_OnOver) Highlight(true);
  } else if (IsContactUp(C)) {
    if (FDragState != wdsTouch) return;
    ReleaseIfChanged();
    SetPressed(false);
    FDragState = wdsIdle;
    if (FFXWhen == FX_OnOver) Highlight(false);
  } else if (FDragState == wdsTouch) {
    float LastX, LastY;
    std::memcpy(&LastX, C->Private, sizeof(float));
    std::memcpy(&LastY, C->Private + 4, sizeof(float));
    const double Scale = DisplayScale();
    const double K = 2 / Scale;
    double Primary = (double(LastY) - C->Y) * K, Perp = (double(C->X) - LastX) * K;
    SaveLast();
    if (HorizontalAxis()) std::swap(Primary, Perp);
    if (!FLinkedWheel) {
      const double Distance = std::abs(double(C->X) - C->StartX) / Scale;
      if (Distance > 12) Primary *= std::exp2(-(Distance - 12) / 200);
    }
    DragBy(Primary, ssTouch);
    if (FLinkedWheel) FLinkedWheel->DragBy(Perp, ssTouch);
  }
}

void TCustomWheel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CAPTURECHANGED:
      // The capture went elsewhere mid-drag (another window came up): the drag ends as on a
      // release, so the pointer is shown and unclipped again and the wheel takes input.
      if (FDragState > wdsIdle) MouseUp(mbLeft, 0, -1, -1);
      break;
    case CM_CURSORCHANGED:
      if (!FSettingStepCursor) FSavedCursor = GetCursor();
      break;
    case CM_MOUSEENTER:
      FMouseOver = GetEnabled();
      if (FFXWhen == FX_OnOver) {
        const HWND Capture = GetCapture();
        if (!Capture || (GetParent() && GetParent()->HandleAllocated() && Capture == GetParent()->GetHandle()))
          Highlight(FMouseOver);
      }
      break;
    case CM_MOUSELEAVE:
      FMouseOver = false;
      if (FFXWhen == FX_OnOver) {
        RefreshWheel();
        Highlight(FPressed);
      }
      FStepDirection = 0;
      break;
    default:
      break;
  }
  TCustomSelector::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TQuickBorderedControl

namespace {

// Painted into by a buffered painting root: no border of its own.
bool HasBufferedCanvas(TQuickBorderedControl* C) {
  return QuickControls::IsBuffered(C) && QuickControls::GetPaintingParent(C) != C;
}

}  // namespace

int32_t QuickBorderWidth(TQuickBorderStyle Style) {
  static const int8_t Widths[QuickBorderStyleCount] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
  const int I = static_cast<int>(Style);
  return I >= 0 && I < QuickBorderStyleCount ? Widths[I] : 0;
}

TQuickBorderedControl::TQuickBorderedControl(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
  FBorderStyle = TQuickBorderStyle::bsNone;
  FBevelDepth = 86;
}

void TQuickBorderedControl::SetBorderStyle(TQuickBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HasBufferedCanvas(this) || !HandleAllocated()) return;
  // The frame is computed again; the window, its children and handles stay.
  SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TQuickBorderedControl::SetBevelDepth(int32_t Value) {
  FBevelDepth = Value;
  const TColor Parent = GetParent() ? GetParent()->GetBackgroundColor() : TColor(0xFF000000);
  ColorShade::Init(FBorderShades, Parent, FBevelDepth);
  Invalidate();
}

TRect TQuickBorderedControl::GetContentRect(TRect& Rect) {
  Rect = TWinControl::GetClientRect();
  return Rect;
}

void TQuickBorderedControl::NCPaint(TMessage& Message) {
  if (FBorderStyle == TQuickBorderStyle::bsNone || HasBufferedCanvas(this) || !HandleAllocated()) return;
  const HWND Wnd = GetHandle();
  HDC DC = GetDCEx(Wnd, nullptr, DCX_WINDOW | DCX_UseStyle);
  if (!DC) return;
  RECT Window, Client;
  GetWindowRect(Wnd, &Window);
  ::GetClientRect(Wnd, &Client);
  POINT Origin{0, 0};
  ::ClientToScreen(Wnd, &Origin);
  const int OffX = Origin.x - Window.left, OffY = Origin.y - Window.top;
  const RECT ClientW{Client.left + OffX, Client.top + OffY, Client.right + OffX, Client.bottom + OffY};
  const HRGN Update = reinterpret_cast<HRGN>(Message.WParam);
  bool Paint = true;
  if (Update != nullptr && Update != reinterpret_cast<HRGN>(1)) {
    // What the update leaves outside the client area, in window coordinates.
    HRGN Rest = CreateRectRgn(0, 0, 0, 0);
    HRGN ClientScreen = CreateRectRgn(Origin.x, Origin.y, Origin.x + Client.right, Origin.y + Client.bottom);
    if (CombineRgn(Rest, Update, ClientScreen, RGN_DIFF) == NULLREGION) {
      Paint = false;
    } else {
      OffsetRgn(Rest, -Window.left, -Window.top);
      ExtSelectClipRgn(DC, Rest, RGN_AND);
    }
    DeleteObject(ClientScreen);
    DeleteObject(Rest);
  } else {
    ExcludeClipRect(DC, ClientW.left, ClientW.top, ClientW.right, ClientW.bottom);
  }
  if (Paint) {
    TCanvas* Canvas = GetCanvas();
    const TRect WinR = Rect(0, 0, Window.right - Window.left, Window.bottom - Window.top);
    if (Canvas) {
      const HDC Saved = Canvas->HandleAllocated() ? Canvas->GetHandle() : nullptr;
      Canvas->SetHandle(DC);
      DrawClassicBorderCanvas(FBorderStyle, Canvas, WinR, FBorderShades);
      Canvas->SetHandle(Saved);
    }
  }
  ReleaseDC(Wnd, DC);
}

void TQuickBorderedControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      if (HasBufferedCanvas(this)) break;
      {
        auto* R = reinterpret_cast<RECT*>(Message.LParam);
        const int32_t W = QuickBorderWidth(FBorderStyle);
        InflateRect(R, -W, -W);
        Message.Result = 0;
      }
      return;
    case WM_NCHITTEST:
      // The border is client area for the mouse.
      Message.Result = HTCLIENT;
      return;
    case WM_NCPAINT:
      if (HasBufferedCanvas(this)) break;
      NCPaint(Message);
      Message.Result = 0;
      return;
    case CM_PARENTCOLORCHANGED:
      TExtraQuickCustomControl::Dispatch(Message);
      SetBevelDepth(FBevelDepth);
      return;
    default:
      break;
  }
  TExtraQuickCustomControl::Dispatch(Message);
}
