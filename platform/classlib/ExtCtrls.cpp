/*
 * Drives timers through a window of their own and lets the user drag a bar that resizes its
 * neighbour. The TTimer setters end in UpdateTimer, which stops the system timer and starts it
 * again if the fields call for one. TSplitter notes the neighbour, the mouse position and the size
 * when the button goes down, works out each new size from those, and forgets the neighbour when
 * the button comes up.
 */
#include "ExtCtrls.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FWindow = AllocateHWnd([this](TMessage& M) {
    if (M.Msg == WM_TIMER) {
      Timer();
      M.Result = 0;
    } else {
      M.Result = DefWindowProcW(FWindow, M.Msg, M.WParam, M.LParam);
    }
  });
  UpdateTimer();
}

TTimer::~TTimer() {
  // With FEnabled false UpdateTimer just kills the timer, which has to happen while the window
  // still exists.
  FEnabled = false;
  UpdateTimer();
  DeallocateHWnd(FWindow);
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  // Writing OnTimer directly skips UpdateTimer, so a timer that had no handler would stay stopped.
  OnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Killing first makes a changed interval count from now.
  if (FRunning) KillTimer(FWindow, 1);
  FRunning = false;
  if (!FEnabled || FInterval == 0 || !OnTimer || !FWindow) return;
  if (!SetTimer(FWindow, 1, FInterval, nullptr)) RaiseLastOSError();
  FRunning = true;
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle |= csAcceptsControls | csSetCaption | csOpaque;
  FWidth = 185;
  FHeight = 41;
  FColor = clBtnFace;
  FBrush.SetColor(FColor);
  FParentColor = false;
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FAlign = alLeft;
  FWidth = 3;
  FHeight = 100;
  FCursor = crHSplit;
}

TControl* TSplitter::FindControl() const {
  if (!FParent) return nullptr;
  // The visible sibling of the same alignment whose edge touches the splitter's.
  for (int I = 0; I < FParent->GetControlCount(); ++I) {
    TControl* C = FParent->GetControls(I);
    if (C == this || !C->GetVisible() || C->GetAlign() != FAlign) continue;
    // For alLeft, a sibling that spans 0 to 100 matches a splitter whose FLeft is 100.
    const TRect B = C->GetBoundsRect();
    switch (FAlign) {
      case alLeft: if (B.Right == FLeft) return C; break;
      case alRight: if (B.Left == FLeft + FWidth) return C; break;
      case alTop: if (B.Bottom == FTop) return C; break;
      case alBottom: if (B.Top == FTop + FHeight) return C; break;
      default: break;
    }
  }
  return nullptr;
}

void TSplitter::ResizeTo(int NewSize) {
  TControl* C = FDragControl ? FDragControl : FindControl();
  if (!C) return;
  if (NewSize < FMinSize) NewSize = FMinSize;
  bool Accept = true;
  // The handler gets the size after the minimum was applied and may change it through the
  // reference.
  if (OnCanResize) OnCanResize(this, NewSize, Accept);
  if (!Accept) return;
  if (Horizontal()) C->SetWidth(NewSize);
  else C->SetHeight(NewSize);
  if (OnMoved) OnMoved(this);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FDragControl = FindControl();
  if (!FDragControl) return;
  const TPoint P = ClientToScreen({X, Y});
  FDownPos = Horizontal() ? P.X : P.Y;
  FDownSize = Horizontal() ? FDragControl->GetWidth() : FDragControl->GetHeight();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragControl || !(FControlState & csLButtonDown)) return;
  // Screen coordinates: the splitter itself moves while it is dragged.
  const TPoint P = ClientToScreen({X, Y});
  int Delta = (Horizontal() ? P.X : P.Y) - FDownPos;
  // A control on the right or bottom grows as the bar moves towards smaller coordinates: dragged
  // from 500 to 480, Delta is -20 and a width of 200 becomes 220.
  if (FAlign == alRight || FAlign == alBottom) Delta = -Delta;
  // Measured from the press and not from the last move, so steps that were clamped or refused do
  // not add up to an offset.
  ResizeTo(FDownSize + Delta);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FDragControl = nullptr;
}

void TSplitter::Paint() {
  RECT R{0, 0, FWidth, FHeight};
  FillRect(FCanvas->GetHandle(), &R, GetSysColorBrush(COLOR_BTNFACE));
}
