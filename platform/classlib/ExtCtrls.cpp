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
  OnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (FRunning) KillTimer(FWindow, 1);
  FRunning = false;
  if (!FEnabled || FInterval == 0 || !OnTimer || !FWindow) return;
  if (!SetTimer(FWindow, 1, FInterval, nullptr)) RaiseLastOSError();
  FRunning = true;
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
