#include "VistaUtil.h"

HRESULT(WINAPI* pDwmEnableBlurBehindWindow)(HWND, const DWM_BLURBEHIND*) = nullptr;
HRESULT(WINAPI* pDwmIsCompositionEnabled)(BOOL*) = nullptr;
HRESULT(WINAPI* pDwmGetCompositionTimingInfo)(HWND, DWM_TIMING_INFO*) = nullptr;
BOOL(WINAPI* pIsProcessDPIAware)() = nullptr;
BOOL(WINAPI* pLogicalToPhysicalPoint)(HWND, POINT*) = nullptr;
BOOL(WINAPI* pPhysicalToLogicalPoint)(HWND, POINT*) = nullptr;
BOOL(WINAPI* pGetPhysicalCursorPos)(POINT*) = nullptr;
BOOL(WINAPI* pSetPhysicalCursorPos)(int, int) = nullptr;
BOOL(WINAPI* pUpdateLayeredWindowIndirect)(HWND, const UPDATELAYEREDWINDOWINFO*) = nullptr;
HRESULT(WINAPI* pGetDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;

namespace {

HMODULE DwmLib = nullptr;
HMODULE ShCoreLib = nullptr;

template <class T>
void Bind(T& Proc, HMODULE Lib, const char* Name) {
  Proc = Lib ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(Lib, Name))) : nullptr;
}

}  // namespace

void VistaUtilInit() {
  DwmLib = LoadLibraryW(L"dwmapi");
  Bind(pDwmEnableBlurBehindWindow, DwmLib, "DwmEnableBlurBehindWindow");
  Bind(pDwmIsCompositionEnabled, DwmLib, "DwmIsCompositionEnabled");
  Bind(pDwmGetCompositionTimingInfo, DwmLib, "DwmGetCompositionTimingInfo");
  HMODULE user = GetModuleHandleW(L"user32");
  Bind(pIsProcessDPIAware, user, "IsProcessDPIAware");
  Bind(pLogicalToPhysicalPoint, user, "LogicalToPhysicalPoint");
  Bind(pPhysicalToLogicalPoint, user, "PhysicalToLogicalPoint");
  Bind(pGetPhysicalCursorPos, user, "GetPhysicalCursorPos");
  Bind(pSetPhysicalCursorPos, user, "SetPhysicalCursorPos");
  Bind(pUpdateLayeredWindowIndirect, user, "UpdateLayeredWindowIndirect");
  ShCoreLib = LoadLibraryW(L"SHCore.dll");
  Bind(pGetDpiForMonitor, ShCoreLib, "GetDpiForMonitor");
}

void VistaUtilDone() {
  pDwmEnableBlurBehindWindow = nullptr;
  pDwmIsCompositionEnabled = nullptr;
  pDwmGetCompositionTimingInfo = nullptr;
  pIsProcessDPIAware = nullptr;
  pLogicalToPhysicalPoint = nullptr;
  pPhysicalToLogicalPoint = nullptr;
  pGetPhysicalCursorPos = nullptr;
  pSetPhysicalCursorPos = nullptr;
  pUpdateLayeredWindowIndirect = nullptr;
  pGetDpiForMonitor = nullptr;
  if (DwmLib) FreeLibrary(DwmLib);
  if (ShCoreLib) FreeLibrary(ShCoreLib);
  DwmLib = ShCoreLib = nullptr;
}

bool DwmBound() { return pDwmIsCompositionEnabled != nullptr; }

bool IsDwmCompositionEnabled() {
  if (!pDwmIsCompositionEnabled) return false;
  BOOL on = FALSE;
  return pDwmIsCompositionEnabled(&on) >= 0 && on;
}

bool DwmEnableBlurBehind(HWND Window, bool Enable, bool TransitionOnMaximized, HRGN Region) {
  if (!pDwmEnableBlurBehindWindow || !IsDwmCompositionEnabled()) return false;
  DWM_BLURBEHIND bb{};
  bb.dwFlags = DWM_BB_ENABLE | DWM_BB_TRANSITIONONMAXIMIZED;
  bb.fEnable = Enable;
  bb.fTransitionOnMaximized = TransitionOnMaximized;
  if (Region != HRGN(0) && Region != HRGN(1)) {
    bb.dwFlags |= DWM_BB_BLURREGION;
    bb.hRgnBlur = Region;
  }
  return pDwmEnableBlurBehindWindow(Window, &bb) >= 0;
}

bool DwmEnableBlur(HWND Window, bool Enable) { return DwmEnableBlurBehind(Window, Enable, false, HRGN(1)); }

HRESULT GetCompositionTimingInfo(HWND Window, DWM_TIMING_INFO& Info) {
  if (!pDwmGetCompositionTimingInfo) return E_NOTIMPL;
  return pDwmGetCompositionTimingInfo(Window, &Info);
}
