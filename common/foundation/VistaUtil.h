// Entry points that older systems lack, bound by name at start; nil when missing,
// and each caller falls back to the classic call.
#pragma once
#include <windows.h>
#include <dwmapi.h>

extern HRESULT(WINAPI* pDwmEnableBlurBehindWindow)(HWND, const DWM_BLURBEHIND*);
extern HRESULT(WINAPI* pDwmIsCompositionEnabled)(BOOL*);
extern HRESULT(WINAPI* pDwmGetCompositionTimingInfo)(HWND, DWM_TIMING_INFO*);
extern BOOL(WINAPI* pIsProcessDPIAware)();
extern BOOL(WINAPI* pLogicalToPhysicalPoint)(HWND, POINT*);
extern BOOL(WINAPI* pPhysicalToLogicalPoint)(HWND, POINT*);
extern BOOL(WINAPI* pGetPhysicalCursorPos)(POINT*);
extern BOOL(WINAPI* pSetPhysicalCursorPos)(int, int);
extern BOOL(WINAPI* pUpdateLayeredWindowIndirect)(HWND, const UPDATELAYEREDWINDOWINFO*);
extern HRESULT(WINAPI* pGetDpiForMonitor)(HMONITOR, int, UINT*, UINT*);

void VistaUtilInit();
void VistaUtilDone();

bool DwmBound();
bool IsDwmCompositionEnabled();
// Region 0 or 1 means no blur region.
bool DwmEnableBlurBehind(HWND Window, bool Enable, bool TransitionOnMaximized, HRGN Region);
bool DwmEnableBlur(HWND Window, bool Enable);
HRESULT GetCompositionTimingInfo(HWND Window, DWM_TIMING_INFO& Info);
