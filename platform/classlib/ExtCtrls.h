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

// A plain container of other controls, filled with its colour.
class TPanel : public TCustomControl {
public:
  explicit TPanel(TComponent* AOwner);
};

// A bar between two aligned controls that the user drags to resize the one
// before it (the control it is aligned against); the resize is live.
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;
class TSplitter : public TGraphicControl {
public:
  explicit TSplitter(TComponent* AOwner);
  int GetMinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = Value; }
  // The control that the splitter resizes (nil when none lies against it).
  TControl* FindControl() const;
  // Gives Control the new size (along the splitter's direction) within MinSize
  // and what OnCanResize allows; the drag calls it.
  void ResizeTo(int NewSize);
  TCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

private:
  bool Horizontal() const { return FAlign == alLeft || FAlign == alRight; }
  int FMinSize = 30;
  TControl* FDragControl = nullptr;
  int FDownPos = 0, FDownSize = 0;
};
