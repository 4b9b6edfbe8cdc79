#include "TestChild.h"

TestChild::~TestChild() {
  if (!Info.hProcess) return;
  if (Wait(0) == STILL_ACTIVE) TerminateProcess(Info.hProcess, 1);
  CloseHandle(Info.hThread);
  CloseHandle(Info.hProcess);
}

bool TestChild::Start(const Text& exe, const Text& arguments) {
  Text line = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &Info) != 0;
}

DWORD TestChild::Wait(DWORD ms) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(Info.hProcess, ms) == WAIT_OBJECT_0) GetExitCodeProcess(Info.hProcess, &code);
  return code;
}

Text ProbePath() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  Text path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"runtime_probe.exe";
}

Text UniqueName(const Text& stem) {
  return stem + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount());
}
