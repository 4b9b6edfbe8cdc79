#include "LayeredControls.h"

#include <mmsystem.h>

#include "AnimTimers.h"
#include "Controls.h"
#include "FpuControl.h"
#include "QuickTimers.h"
#include "Threads.h"
#include "VistaUtil.h"

DWORD(WINAPI* LayeredClock)() = timeGetTime;

namespace {

bool ClassReady = false;

// Registers the class once; a class of that name held by another procedure is
// registered again with ours.
void RegisterLayeredClass(WNDPROC Proc) {
  HINSTANCE Instance = GetModuleHandleW(nullptr);
  WNDCLASSW Existing{};
  if (GetClassInfoW(Instance, TLightweightLayeredControl::ClassName, &Existing)) {
    if (Existing.lpfnWndProc == Proc) {
      ClassReady = true;
      return;
    }
    UnregisterClassW(TLightweightLayeredControl::ClassName, Instance);
  }
  WNDCLASSW WC{};
  WC.lpfnWndProc = Proc;
  WC.hInstance = Instance;
  WC.lpszClassName = TLightweightLayeredControl::ClassName;
  ClassReady = RegisterClassW(&WC) != 0;
}

const wchar_t UtilityClassName[] = L"TLayeredControlRelease";
bool UtilityClassReady = false;

void RegisterUtilityClass(WNDPROC Proc) {
  if (UtilityClassReady) return;
  WNDCLASSW WC{};
  WC.lpfnWndProc = Proc;
  WC.hInstance = GetModuleHandleW(nullptr);
  WC.lpszClassName = UtilityClassName;
  UtilityClassReady = RegisterClassW(&WC) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

TLightweightLayeredControl::TLightweightLayeredControl(TComponent* AOwner) : TComponent(AOwner) {
  RegisterLayeredClass(InitialProc);
}

TLightweightLayeredControl::~TLightweightLayeredControl() { DestroyHandle(); }

LRESULT CALLBACK TLightweightLayeredControl::InitialProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_NCCREATE) {
    // The object comes with the creation parameters; from here on the window's
    // data leads to it (no generated code between the system and the object).
    auto* Self = static_cast<TLightweightLayeredControl*>(reinterpret_cast<CREATESTRUCTW*>(LP)->lpCreateParams);
    Self->FHandle = W;
    SetWindowLongPtrW(W, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Self));
    SetWindowLongPtrW(W, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ObjectProc));
    return 1;
  }
  return DefWindowProcW(W, Msg, WP, LP);
}

LRESULT CALLBACK TLightweightLayeredControl::ObjectProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  auto* Self = reinterpret_cast<TLightweightLayeredControl*>(GetWindowLongPtrW(W, GWLP_USERDATA));
  if (!Self) return DefWindowProcW(W, Msg, WP, LP);
  return Self->WindowProc(Msg, WP, LP);
}

LRESULT TLightweightLayeredControl::WindowProc(UINT Msg, WPARAM WP, LPARAM LP) {
  switch (Msg) {
    case WM_PAINT: {
      PAINTSTRUCT PS;
      BeginPaint(FHandle, &PS);
      EndPaint(FHandle, &PS);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CREATE: return 1;
    case WM_WINDOWPOSCHANGING:
      reinterpret_cast<WINDOWPOS*>(LP)->hwndInsertAfter = HWND_TOP;
      return 0;
    case WM_WINDOWPOSCHANGED: return 0;
    case CM_RELEASE:
      // Only the release the object asked for frees it.
      if (FReleased) delete this;
      return 0;
    default: return DefWindowProcW(FHandle, Msg, WP, LP);
  }
}

void TLightweightLayeredControl::SetVisible(bool Value) {
  FVisible = Value;
  if (!FHandle) return;
  if (Value) {
    ShowWindow(FHandle, SW_SHOWNOACTIVATE);
    UpdateLayered();
  } else {
    ShowWindow(FHandle, SW_HIDE);
  }
}

void TLightweightLayeredControl::HandleCreated() {
  SetBounds(FBoundsRect, true);
  SetVisible(true);
}

void TLightweightLayeredControl::Redraw() {
  PaintFrame();
  UpdateLayered();
}

void TLightweightLayeredControl::Release() {
  if (FReleased) return;
  FReleased = true;
  if (FHandle)
    PostMessageW(FHandle, CM_RELEASE, 0, 0);
  else
    delete this;
}

void TLightweightLayeredControl::Start() { CreateHandle(); }

void TLightweightLayeredControl::SetBounds(TRect R, bool Update) {
  if (R.Right < R.Left + 1) R.Right = R.Left + 1;
  if (R.Bottom < R.Top + 1) R.Bottom = R.Top + 1;
  FBoundsRect = R;
  const int32_t W = R.Right - R.Left, H = R.Bottom - R.Top;
  if (!FBitmap)
    FBitmap = new TDIBmp(W, H, 32, false);
  else if (FBitmap->GetWidth() != W || FBitmap->GetHeight() != H)
    FBitmap->Reallocate(W, H, 32);
  if (Update) Redraw();
}

void TLightweightLayeredControl::MoveToCursor(TPoint Offset) {
  POINT P;
  if (FAlpha <= 0 || !GetCursorPos(&P)) return;
  const int32_t W = FBoundsRect.Right - FBoundsRect.Left, H = FBoundsRect.Bottom - FBoundsRect.Top;
  const TRect R{P.x + Offset.X, P.y + Offset.Y, P.x + Offset.X + W, P.y + Offset.Y + H};
  SetBounds(R, true);
}

void TLightweightLayeredControl::UpdateLayered() {
  if (!FHandle || !FVisible || !FBitmap || !IsWindowVisible(FHandle)) return;
  POINT Dst{FBoundsRect.Left, FBoundsRect.Top}, Src{0, 0};
  SIZE Size{FBitmap->GetWidth(), FBitmap->GetHeight()};
  BLENDFUNCTION Blend{AC_SRC_OVER, 0, BYTE(FAlpha), AC_SRC_ALPHA};
  FBitmap->EnsureDIBSection();
  HDC SrcDC = FBitmap->GetDC();
  if (pUpdateLayeredWindowIndirect) {
    // The record's own size: 40 bytes on 32-bit Windows, 80 on 64-bit.
    UPDATELAYEREDWINDOWINFO Info{};
    Info.cbSize = sizeof(Info);
    Info.pptDst = &Dst;
    Info.psize = &Size;
    Info.hdcSrc = SrcDC;
    Info.pptSrc = &Src;
    Info.pblend = &Blend;
    Info.dwFlags = ULW_ALPHA;
    pUpdateLayeredWindowIndirect(FHandle, &Info);
  } else {
    UpdateLayeredWindow(FHandle, nullptr, &Dst, &Size, SrcDC, &Src, 0, &Blend, ULW_ALPHA);
  }
}

void TLightweightLayeredControl::CreateHandle() {
  if (FHandle || !ClassReady) return;
  const DWORD ExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST |
                        WS_EX_NOPARENTNOTIFY;
  CreateWindowExW(ExStyle, ClassName, L"", WS_POPUP, FBoundsRect.Left, FBoundsRect.Top,
                  FBoundsRect.Right - FBoundsRect.Left, FBoundsRect.Bottom - FBoundsRect.Top, nullptr, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (FHandle)
    HandleCreated();
  else
    DestroyHandle();
}

void TLightweightLayeredControl::DestroyHandle() {
  if (FHandle) {
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
    FHandle = nullptr;
  }
  delete FBitmap;
  FBitmap = nullptr;
}

// ---- the threaded control

// Owns the control's window on a thread of its own, below normal priority so
// that the frames never crowd out the window thread.
class TLayeredControlThread : public TThread {
public:
  explicit TLayeredControlThread(TThreadedLayeredControl* Control) : FControl(Control) {}

  // Ends the loop and waits. A WM_QUIT posted before the thread made its queue is
  // lost, so it is posted again until the thread has ended.
  ~TLayeredControlThread() override {
    Terminate();
    if (HANDLE H = GetHandle()) {
      do PostThreadMessageW(GetThreadID(), WM_QUIT, 0, 0);
      while (WaitForSingleObject(H, 10) == WAIT_TIMEOUT);
    }
  }

protected:
  void Execute() override {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    ResetFpuState();
    MSG M;
    PeekMessageW(&M, nullptr, 0, 0, PM_NOREMOVE);
    // Checked again now that the queue exists: a release right after the start
    // has either set it already or its WM_QUIT will reach the loop.
    if (GetTerminated()) return;
    FControl->CreateHandle();
    if (!FControl->GetHandle()) return;
    {
      TQuickTimerParasite Parasite(nullptr);
      Parasite.SetTargetWindow(FControl->GetHandle());
      TThreadedLayeredControl* Control = FControl;
      Parasite.OnTimer = [Control](TObject*) { Control->Step(); };
      IQFAnimTimer* Timer = AnimTimers::SharedTimer();
      Parasite.AttachTo(Timer);
      while (GetMessageW(&M, nullptr, 0, 0) > 0) {
        if (Parasite.ProcessTimerMessage(M)) continue;
        TranslateMessage(&M);
        DispatchMessageW(&M);
      }
      Parasite.DetachFrom(Timer);
    }
    FControl->DestroyHandle();
  }

private:
  TThreadedLayeredControl* FControl;
};

TThreadedLayeredControl::TThreadedLayeredControl(TComponent* AOwner) : TLightweightLayeredControl(AOwner) {
  RegisterUtilityClass(UtilityProc);
}

TThreadedLayeredControl::~TThreadedLayeredControl() {
  FReleased = true;
  EndThread();
  if (FUtilityWindow) {
    SetWindowLongPtrW(FUtilityWindow, GWLP_USERDATA, 0);
    DestroyWindow(FUtilityWindow);
    FUtilityWindow = nullptr;
  }
  AnimTimers::Remove(this);
}

void TThreadedLayeredControl::EndThread() {
  delete FThread;  // its loop ends and the window goes on its own thread
  FThread = nullptr;
}

DWORD TThreadedLayeredControl::GetFrameThreadID() const {
  if (FThread) return FThread->GetThreadID();
  return FHandle ? GetWindowThreadProcessId(FHandle, nullptr) : 0;
}

LRESULT CALLBACK TThreadedLayeredControl::UtilityProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  auto* Self = reinterpret_cast<TThreadedLayeredControl*>(GetWindowLongPtrW(W, GWLP_USERDATA));
  if (Msg == CM_RELEASE) {
    if (Self && Self->FReleased) {
      Self->EndThread();
      delete Self;
    }
    return 0;
  }
  return DefWindowProcW(W, Msg, WP, LP);
}

LRESULT TThreadedLayeredControl::WindowProc(UINT Msg, WPARAM WP, LPARAM LP) {
  // Threaded, the window lives on the wrong thread to free the object.
  if (Msg == CM_RELEASE && Threaded) return 0;
  return TLightweightLayeredControl::WindowProc(Msg, WP, LP);
}

void TThreadedLayeredControl::ResetClock() {
  FStartTime = LayeredClock();
  FElapsed = 0;
}

void TThreadedLayeredControl::Step() {
  const int32_t T = int32_t(LayeredClock() - FStartTime);
  FDelta = T - FElapsed;
  FElapsed = T;
  AnimateFrame();
}

void TThreadedLayeredControl::StepProc(void* Object) { static_cast<TThreadedLayeredControl*>(Object)->Step(); }

void TThreadedLayeredControl::HandleCreated() {
  ResetClock();
  TLightweightLayeredControl::HandleCreated();
}

void TThreadedLayeredControl::Start() {
  if (FHandle || FThread || FReleased) return;
  if (!Threaded) {
    CreateHandle();
    if (FHandle) AnimTimers::Add(TAnimCallback{this, StepProc}, true);
    return;
  }
  CreateAnimTimers();
  FUtilityWindow = CreateWindowExW(0, UtilityClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  if (FUtilityWindow) SetWindowLongPtrW(FUtilityWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FThread = new TLayeredControlThread(this);
  FThread->Start();
}

void TThreadedLayeredControl::Release() {
  if (!FThread) {
    TLightweightLayeredControl::Release();
    return;
  }
  if (FReleased) return;
  FReleased = true;
  if (FUtilityWindow)
    PostMessageW(FUtilityWindow, CM_RELEASE, 0, 0);
  else
    delete this;
}

void LayeredControlsStop() {
  const HINSTANCE Instance = GetModuleHandleW(nullptr);
  if (ClassReady) UnregisterClassW(TLightweightLayeredControl::ClassName, Instance);
  if (UtilityClassReady) UnregisterClassW(UtilityClassName, Instance);
  ClassReady = UtilityClassReady = false;
}
