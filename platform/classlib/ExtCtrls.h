#pragma once
// Timers of our class library. Windows builds only.
#include "Controls.h"

// Runs OnTimer every Interval milliseconds on the thread that made it, from that
// thread's message loop, while Enabled; an Interval of 0 stops it.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  unsigned GetInterval() const { return FInterval; }
  void SetInterval(unsigned Value);
  // Assigning the handler through here starts a timer that waited for one.
  void SetOnTimer(TNotifyEvent Value);
  TNotifyEvent OnTimer;

protected:
  virtual void Timer();

private:
  void UpdateTimer();
  HWND FWindow = nullptr;
  bool FEnabled = true, FRunning = false;
  unsigned FInterval = 1000;
};
