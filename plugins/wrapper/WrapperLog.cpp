/*
 * Opens, appends to and closes the log file within each call, so no handle stays open between
 * lines.
 */
#include "WrapperLog.h"

#include <windows.h>

#include <mutex>

namespace {
std::mutex LogLock;
}

void WrapperLog(const String& Line) {
  OutputDebugStringW((Line + L"\n").c_str());
  wchar_t Path[MAX_PATH + 1] = {};
  const DWORD N = GetEnvironmentVariableW(L"VEXO_WRAPPER_LOG", Path, MAX_PATH);
  // 0 means unset or empty; MAX_PATH or more means the value did not fit, so Path is unusable.
  if (N == 0 || N >= MAX_PATH) return;
  const AnsiString Text = UTF8Encode(Line + L"\r\n");
  std::lock_guard<std::mutex> G(LogLock);
  HANDLE F = CreateFileW(Path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (F == INVALID_HANDLE_VALUE) return;
  DWORD Put = 0;
  WriteFile(F, Text.data(), DWORD(Text.size()), &Put, nullptr);
  CloseHandle(F);
}
