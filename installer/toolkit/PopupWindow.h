#pragma once
// What the toolkit's popup windows share: the message box and the popup
// menus are windows of the toolkit's class, made by CreateToolkitWindow, run
// by a modal loop of their own, and closed by the same hook on Esc and, for
// menus, on lost activation.
#include <windows.h>

#include <optional>

#include "ValueForms.h"

// "Lk_Wnd_Flags" of a popup window.
enum PopupWindowFlag : int { pwMenu = 1, pwSelfClosing = 2, pwMessageBox = 3 };

struct ToolkitWindowOptions {
  HWND parent = nullptr;
  Text title;
  std::optional<int> x, y;  // not given: centred on the work area
  int width = 380, height = 250;
  const wchar_t* className = L"Lk_SkinUI";
  DWORD style = 0x820B0000;  // WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU
  DWORD exStyle = 0;
  bool show = false;
};
// A window of the toolkit's class with the icons of its class.
HWND CreateToolkitWindow(const ToolkitWindowOptions& options);

// The message hook of popup windows, by their "Lk_Wnd_Flags". Always -1: the
// message goes on.
LRESULT PopupWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the thread's messages until the window is gone. holdInput drops the
// keyboard and mouse messages of every other window meanwhile. A WM_QUIT
// ends the loop and is posted again for the loop outside; false then, and
// the window still exists.
bool RunModalLoop(HWND window, bool holdInput);

// The window property that holds an integer.
void SetWindowValue(HWND window, const wchar_t* name, intptr_t value);
intptr_t WindowValue(HWND window, const wchar_t* name);
