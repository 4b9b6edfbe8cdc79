#include "RuntimeWindow.h"

namespace rt {
namespace {

const wchar_t kClassName[] = L"LochsetStartWindow";
// The window's object travels in a property of its own: the toolkit that dresses
// the window later may use the window's user data.
const wchar_t kSelfProperty[] = L"LochsetStartWindow.Self";

bool registerClass(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

void UnitTimer::SetInterval(unsigned milliseconds) {
  FInterval = milliseconds;
  Apply();
}

void UnitTimer::Apply() {
  if (!FWindow) return;
  if (FInterval)
    SetTimer(FWindow, FId, FInterval, StartWindow::TimerProc);
  else
    KillTimer(FWindow, FId);
}

StartWindow::StartWindow(StartWindowDef def) : FDef(std::move(def)) {
  AdShowTimer.FId = 1;
  AdHideTimer.FId = 2;
}

StartWindow::~StartWindow() {
  if (FHandle) DestroyWindow(FHandle);
}

bool StartWindow::Show() {
  if (FHandle) return true;
  if (!registerClass(WndProc)) return false;
  if (!CreateWindowExW(0, kClassName, FDef.Caption.c_str(), FDef.Style, FDef.Left, FDef.Top,
                       FDef.Width, FDef.Height, nullptr, nullptr, GetModuleHandleW(nullptr), this))
    return false;
  for (UnitTimer* t : {&AdShowTimer, &AdHideTimer}) {
    t->FWindow = FHandle;
    t->Apply();
  }
  ShowWindow(FHandle, SW_SHOWNORMAL);
  UpdateWindow(FHandle);
  if (OnCreated) OnCreated();
  return true;
}

int StartWindow::Width() const {
  RECT r;
  return FHandle && GetWindowRect(FHandle, &r) ? int(r.right - r.left) : FDef.Width;
}

int StartWindow::Height() const {
  RECT r;
  return FHandle && GetWindowRect(FHandle, &r) ? int(r.bottom - r.top) : FDef.Height;
}

void StartWindow::SetWidth(int width) { SetSize(width, Height()); }
void StartWindow::SetHeight(int height) { SetSize(Width(), height); }

void StartWindow::SetSize(int width, int height) {
  if (!FHandle) {
    FDef.Width = width;
    FDef.Height = height;
    return;
  }
  SetWindowPos(FHandle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// noexcept: an exception from an event handler ends the program here instead
// of unwinding through the system's dispatch code.
LRESULT CALLBACK StartWindow::WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  if (msg == WM_NCCREATE) {
    auto self = static_cast<StartWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->FHandle = w;
    SetPropW(w, kSelfProperty, self);
  }
  auto self = static_cast<StartWindow*>(GetPropW(w, kSelfProperty));
  if (self && msg == WM_DESTROY) {
    RemovePropW(w, kSelfProperty);
    self->FHandle = nullptr;
    self->AdShowTimer.FWindow = self->AdHideTimer.FWindow = nullptr;
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// The timers' messages go straight here, past the window procedure: the toolkit
// that dresses the window takes the timer ids it sees there for its elements.
void CALLBACK StartWindow::TimerProc(HWND w, UINT, UINT_PTR id, DWORD) noexcept {
  auto self = static_cast<StartWindow*>(GetPropW(w, kSelfProperty));
  if (!self) return;
  for (UnitTimer* t : {&self->AdShowTimer, &self->AdHideTimer})
    if (id == t->FId && t->OnTimer) t->OnTimer();
}

int RunMessageLoop() {
  MSG msg;
  for (;;) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return int(msg.wParam);
    if (got == -1) return -1;  // the queue is unusable; waiting on it would never end
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace rt
