// Folders of the Windows tests' fixtures, found from the test program's own place.
#pragma once
#include <windows.h>

#include <string>

inline std::wstring TestDir(const wchar_t* Relative) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir(exe);
  dir.erase(dir.find_last_of(L'\\') + 1);
  wchar_t full[MAX_PATH];
  GetFullPathNameW((dir + Relative).c_str(), MAX_PATH, full, nullptr);
  std::wstring r(full);
  if (r.back() != L'\\') r += L'\\';
  return r;
}

inline std::wstring FixturePath(const wchar_t* Name) { return TestDir(VX_FIXTURE_DIR) + Name; }

// An export of a fixture, as the function type the test calls it by.
template <class T>
T ExportOf(HMODULE Lib, const char* Name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(Lib, Name)));
}

inline HMODULE LoadFixture() { return LoadLibraryW(FixturePath(L"fixture_foreign.dll").c_str()); }

// A folder of its own under the temporary folder, removed with what it holds.
class TTempFolder {
 public:
  TTempFolder() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    FPath = std::wstring(tmp) + L"vxf_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++Serial) +
            L"\\";
    CreateDirectoryW(FPath.c_str(), nullptr);
  }
  ~TTempFolder() {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((FPath + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do DeleteFileW((FPath + fd.cFileName).c_str());
      while (FindNextFileW(h, &fd));
      FindClose(h);
    }
    RemoveDirectoryW(FPath.c_str());
  }
  const std::wstring& Path() const { return FPath; }
  std::wstring Write(const wchar_t* Name, const void* Data, size_t Size) const {
    std::wstring p = FPath + Name;
    HANDLE f = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD w = 0;
    WriteFile(f, Data, DWORD(Size), &w, nullptr);
    CloseHandle(f);
    return p;
  }

 private:
  static inline int Serial = 0;
  std::wstring FPath;
};
