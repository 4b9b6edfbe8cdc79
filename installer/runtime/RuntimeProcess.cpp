#include "RuntimeProcess.h"

#include <tlhelp32.h>
#include <process.h>

#include <memory>

namespace rt {
namespace {

// noexcept: an exception escaping the installer's own thread code ends the
// program here instead of unwinding into the system's thread start.
unsigned __stdcall threadStart(void* arg) noexcept {
  std::unique_ptr<std::function<void()>> entry(static_cast<std::function<void()>*>(arg));
  (*entry)();
  return 0;
}

}  // namespace

DWORD CurrentProcessId() { return GetCurrentProcessId(); }

bool StartThread(std::function<void()> entry, HANDLE* handle) {
  auto* owned = new std::function<void()>(std::move(entry));
  auto h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, threadStart, owned, 0, nullptr));
  if (!h) {
    delete owned;
    return false;
  }
  if (handle)
    *handle = h;
  else
    CloseHandle(h);
  return true;
}

bool TerminateProcessById(DWORD processId) {
  HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (!h) return false;
  bool ok = TerminateProcess(h, 0) != 0;
  CloseHandle(h);
  return ok;
}

bool TerminateProcessByName(const Text& name) {
  if (name.empty()) return false;
  if (HWND w = FindWindowW(nullptr, name.c_str())) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid) return TerminateProcessById(pid);
  }
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool done = false;
  for (BOOL more = Process32FirstW(snap, &entry); more && !done; more = Process32NextW(snap, &entry)) {
    if (CompareStringOrdinal(entry.szExeFile, -1, name.c_str(), int(name.size()), TRUE) == CSTR_EQUAL)
      done = TerminateProcessById(entry.th32ProcessID);
  }
  CloseHandle(snap);
  return done;
}

uint32_t TickCount() { return GetTickCount(); }

void SleepMs(int milliseconds) { Sleep(milliseconds > 0 ? DWORD(milliseconds) : 0); }

}  // namespace rt
