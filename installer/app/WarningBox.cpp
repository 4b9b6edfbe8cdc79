#include "WarningBox.h"

#include "LochsetSettings.h"
#include "SkinMessageBox.h"

namespace {

// With the test log on, the box closes itself: every visible window of this
// thread that has an owner is a box (the main window has none).
BOOL CALLBACK CloseOwnedWindow(HWND window, LPARAM) {
  if (IsWindowVisible(window) && GetWindow(window, GW_OWNER)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EnumThreadWindows(GetCurrentThreadId(), CloseOwnedWindow, 0);
}

}  // namespace

void ShowWarningBox(HWND owner, const Text& text) {
  TTestLog& log = TTestLog::Instance();
  if (log.Active()) {
    log.Write(L"box " + text);
    SetTimer(nullptr, 0, log.AnswerDelayMs(), AnswerBox);
  }
  MessageBoxOptions options;
  options.buttons = 0;
  options.title = L"警告";
  options.kind = MB_ICONWARNING;
  options.colour = 0xFFFFFF;
  options.alpha = 100;
  ShowMessageBox(owner, text, options);
  if (log.Active()) log.Write(L"answered " + text);
}
