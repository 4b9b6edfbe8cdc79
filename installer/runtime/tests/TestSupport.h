#pragma once
// Helpers shared by the Windows tests of the installer (run time, toolkit and
// program): a scratch folder of the test's own that is removed afterwards,
// small file utilities and the message pump.
#include <windows.h>

#include <atomic>
#include <map>
#include <string>

#include "RuntimeWindow.h"
#include "ValueForms.h"

namespace vxtest {

inline Text Widen(const std::string& s) { return Text(s.begin(), s.end()); }

// A Unix path of the build machine as Wine sees it.
inline Text WinePath(const std::string& unixPath) {
  Text p = L"Z:" + Widen(unixPath);
  for (auto& c : p)
    if (c == L'/') c = L'\\';
  return p;
}

inline Text UniqueName(const wchar_t* prefix) {
  static std::atomic<int> counter{0};
  return prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-" +
         std::to_wstring(++counter);
}

inline bool Exists(const Text& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs what is queued for this thread, for at least ms milliseconds (0: what
// waits now). A WM_QUIT stays queued for the loop that waits for it.
inline void PumpMessages(int ms = 0) {
  const DWORD until = GetTickCount() + DWORD(ms);
  do {
    rt::ProcessPendingMessages();
    if (ms) Sleep(1);
  } while (int(until - GetTickCount()) > 0);
}

inline bool WriteBytes(const Text& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(h);
  return ok;
}

inline std::string ReadBytes(const Text& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
}

inline void RemoveTree(const Text& path) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const Text name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const Text child = path + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(h, &found));
    FindClose(h);
  }
  RemoveDirectoryW(path.c_str());
}

// Every file and folder under `root`, by relative path, with its contents
// (folders as "<dir>"): a snapshot to compare before and after.
inline void ListTree(const Text& root, const Text& relative, std::map<Text, std::string>& out) {
  WIN32_FIND_DATAW found;
  const Text base = relative.empty() ? root : root + L"\\" + relative;
  HANDLE h = FindFirstFileW((base + L"\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const Text name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const Text rel = relative.empty() ? name : relative + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out[rel] = "<dir>";
      ListTree(root, rel, out);
    } else {
      out[rel] = ReadBytes(root + L"\\" + rel);
    }
  } while (FindNextFileW(h, &found));
  FindClose(h);
}

inline std::map<Text, std::string> Snapshot(const Text& root) {
  std::map<Text, std::string> out;
  ListTree(root, L"", out);
  return out;
}

// A folder of the test's own under the temporary folder, gone afterwards.
class TScratchFolder {
 public:
  TScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = Text(temp) + UniqueName(L"vxtest-");
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TScratchFolder() { RemoveTree(path_); }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const Text& Path() const { return path_; }
  Text operator/(const Text& name) const { return path_ + L"\\" + name; }

 private:
  Text path_;
};

}  // namespace vxtest
