#pragma once
// The start window, its two timers and the message loop.
#include "ValueForms.h"

#include <windows.h>

#include <functional>

namespace rt {

class StartWindow;

// A timer component of the start window. Interval 0 stops it; a new interval
// restarts it. Set before the window exists, it starts with the window.
// Timers belong to the window's thread: set them there.
class UnitTimer {
 public:
  std::function<void()> OnTimer;

  void SetInterval(unsigned milliseconds);
  unsigned Interval() const { return FInterval; }

 private:
  friend class StartWindow;
  void Apply();

  HWND FWindow = nullptr;
  UINT_PTR FId = 0;
  unsigned FInterval = 0;
};

struct StartWindowDef {
  int Left = 50, Top = 50, Width = 600, Height = 400;
  Text Caption = L"Loomwave 12.0.2汉化程序 V1.0.0";
  DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
};

// The program's one top-level window. Destroying it ends the message loop.
class StartWindow {
 public:
  explicit StartWindow(StartWindowDef def = {});
  ~StartWindow();
  StartWindow(const StartWindow&) = delete;
  StartWindow& operator=(const StartWindow&) = delete;

  // Creates and shows the window, then raises OnCreated. False when the
  // window could not be created.
  bool Show();
  HWND Handle() const { return FHandle; }

  // The outer size in pixels; before the window exists, the definition's.
  int Width() const;
  int Height() const;
  void SetWidth(int width);
  void SetHeight(int height);

  UnitTimer AdShowTimer;
  UnitTimer AdHideTimer;
  std::function<void()> OnCreated;

 private:
  friend class UnitTimer;
  static LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept;
  static void CALLBACK TimerProc(HWND w, UINT msg, UINT_PTR id, DWORD time) noexcept;
  void SetSize(int width, int height);

  StartWindowDef FDef;
  HWND FHandle = nullptr;
};

// Runs the thread's message loop until WM_QUIT and gives its exit code.
int RunMessageLoop();
// Dispatches the messages that are waiting and returns. A WM_QUIT met on the way
// is put back for the message loop.
void ProcessPendingMessages();

}  // namespace rt
