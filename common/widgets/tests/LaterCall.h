#pragma once
// Runs a function from the thread's message queue, once the loop that dispatches
// it gets there (a menu window's layout follows its OnOpenWindow, a dialog's
// modal loop runs its own messages). For the widgets' tests.
#include <windows.h>

#include <functional>
#include <memory>

inline LRESULT CALLBACK LaterCallProc(HWND H, UINT M, WPARAM W, LPARAM L) {
  if (M == WM_APP + 1) {
    std::unique_ptr<std::function<void()>> Fn(reinterpret_cast<std::function<void()>*>(L));
    (*Fn)();
    return 0;
  }
  return DefWindowProcW(H, M, W, L);
}

inline void Later(std::function<void()> F) {
  static HWND Wnd = [] {
    WNDCLASSW C{};
    C.lpfnWndProc = LaterCallProc;
    C.hInstance = GetModuleHandleW(nullptr);
    C.lpszClassName = L"WidgetsTestLater";
    RegisterClassW(&C);
    return CreateWindowExW(0, C.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, C.hInstance, nullptr);
  }();
  PostMessageW(Wnd, WM_APP + 1, 0, LPARAM(new std::function<void()>(std::move(F))));
}
