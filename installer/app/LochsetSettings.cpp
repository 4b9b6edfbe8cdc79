#include "LochsetSettings.h"

#include <windows.h>

#include <mutex>
#include <string>

#include "InstallSettings.h"

namespace {

Text Environment(const wchar_t* name) {
  wchar_t buffer[2048];
  const DWORD n = GetEnvironmentVariableW(name, buffer, DWORD(std::size(buffer)));
  return n > 0 && n < std::size(buffer) ? Text(buffer, n) : Text();
}

std::mutex logLock;

}  // namespace

Text AdConfigUrl() {
  const Text url = Environment(L"LOCHSET_AD_CONFIG_URL");
  return url.empty() ? Text(kAdConfigUrl) : url;
}

TTestLog& TTestLog::Instance() {
  static TTestLog log;
  return log;
}

TTestLog::TTestLog() {
#ifdef LOCHSET_TEST_BUILD
  FPath = Environment(L"LOCHSET_TEST_LOG");
  const Text ms = Environment(L"LOCHSET_TEST_ANSWER_MS");
  FAnswerMs = ms.empty() ? 200 : unsigned(std::wcstoul(ms.c_str(), nullptr, 10));
  if (FAnswerMs > 60000) FAnswerMs = 60000;
#endif
}

void TTestLog::Write(const Text& line) {
  if (!Active()) return;
  const Text withEnd = line + L"\n";
  const int n = WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), int(withEnd.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), int(withEnd.size()), utf8.data(), n, nullptr, nullptr);
  std::lock_guard<std::mutex> hold(logLock);
  HANDLE f = CreateFileW(FPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, utf8.data(), DWORD(utf8.size()), &written, nullptr);
  CloseHandle(f);
}
