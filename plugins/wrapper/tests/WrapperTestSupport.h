#pragma once
// Helpers shared by the wrapper's Windows tests: the stand-in's call trace and
// the options in the registry.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wxtest {

// How many lines of the trace hold Part.
inline int Count(const std::vector<std::string>& Lines, const std::string& Part) {
  return int(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Part) != std::string::npos; }));
}

inline bool Contains(const std::vector<std::string>& Lines, const std::string& Part) { return Count(Lines, Part) > 0; }

// Whether the key exists under HKEY_CURRENT_USER.
inline bool KeyExists(const std::wstring& Key) {
  HKEY K;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS) return false;
  RegCloseKey(K);
  return true;
}

// Handles this thread's window messages until Done answers true or Ms pass; true
// when it did.
template <class F>
bool PumpUntil(F Done, DWORD Ms) {
  const ULONGLONG End = GetTickCount64() + Ms;
  while (!Done()) {
    if (GetTickCount64() >= End) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
  }
  return true;
}

}  // namespace wxtest
