#pragma once
// Runs of the system's dialogs inside a test: a thread timer that the dialogs'
// own message loops dispatch cancels the first dialog of this thread it finds,
// after Delay ms (a watchdog when the test means to close the dialog itself).
#include <windows.h>

#include <string>

class TDialogCanceller {
public:
  explicit TDialogCanceller(DWORD DelayMs) : FDeadline(GetTickCount() + DelayMs) {
    Current = this;
    FTimer = SetTimer(nullptr, 0, 50, Tick);
  }
  ~TDialogCanceller() {
    KillTimer(nullptr, FTimer);
    Current = nullptr;
  }
  // Whether it had to cancel a dialog.
  bool Fired() const { return FFired; }

private:
  static BOOL CALLBACK Find(HWND W, LPARAM L) {
    wchar_t Class[16] = {};
    GetClassNameW(W, Class, 16);
    if (IsWindowVisible(W) && std::wstring(Class) == L"#32770") {
      *reinterpret_cast<HWND*>(L) = W;
      return FALSE;
    }
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TDialogCanceller* C = Current;
    if (!C || static_cast<LONG>(GetTickCount() - C->FDeadline) < 0) return;
    HWND Dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&Dialog));
    if (!Dialog) return;
    C->FFired = true;
    PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
  }
  static inline TDialogCanceller* Current = nullptr;
  DWORD FDeadline;
  UINT_PTR FTimer = 0;
  bool FFired = false;
};

// A folder of its own on the system drive, removed at the end (outside the
// user's profile, which the folder browser shows as a shortcut of its own).
class TScratchFolder {
public:
  explicit TScratchFolder(const wchar_t* Tag) {
    wchar_t Windows[MAX_PATH] = {};
    GetWindowsDirectoryW(Windows, MAX_PATH);
    FPath = std::wstring(Windows, 3) + L"vx-" + Tag + L"-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(GetTickCount());
    CreateDirectoryW(FPath.c_str(), nullptr);
    GetCurrentDirectoryW(MAX_PATH, FWorking);
  }
  // The file dialogs move the process's working folder as they browse; a folder
  // that is the working one cannot be removed.
  ~TScratchFolder() {
    SetCurrentDirectoryW(FWorking);
    RemoveDirectoryW(FPath.c_str());
  }
  const std::wstring& Path() const { return FPath; }

private:
  std::wstring FPath;
  wchar_t FWorking[MAX_PATH] = {};
};
