#include "RuntimeFiles.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

namespace rt {
namespace {

bool writeAll(HANDLE file, ByteView bytes) {
  // WriteFile counts in 32 bits; large payloads go in slices.
  constexpr size_t kSlice = 1u << 24;
  for (size_t done = 0; done < bytes.size();) {
    DWORD want = DWORD(std::min(kSlice, bytes.size() - done)), wrote = 0;
    if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

Text withBackslash(Text path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

// For the calls that give the length they would have needed when the buffer is short.
template <class Call> Text askGrowing(Call call) {
  Text buf(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    UINT n = call(buf.data(), UINT(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return withBackslash(buf.substr(0, n));
    buf.assign(size_t(n) + 1, L'\0');
  }
  return {};
}

}  // namespace

bool FileExists(const Text& pathOrPattern) {
  if (pathOrPattern.empty()) return false;
  // A plain path: also a drive root or a folder given with its trailing "\",
  // which a search does not match.
  if (GetFileAttributesW(pathOrPattern.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(pathOrPattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                              nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

bool FileWrite(const Text& path, std::initializer_list<ByteView> parts) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = std::all_of(parts.begin(), parts.end(), [&](ByteView p) { return writeAll(file, p); });
  return CloseHandle(file) && ok;
}

bool FileWrite(const Text& path, ByteView bytes) { return FileWrite(path, {bytes}); }

bool FileDelete(const Text& path) { return DeleteFileW(path.c_str()) != 0; }

Text SpecialFolderPath(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::Windows: return askGrowing(GetWindowsDirectoryW);
    case SpecialFolder::System: return askGrowing(GetSystemDirectoryW);
    case SpecialFolder::Temp:
      return askGrowing([](wchar_t* b, UINT n) { return UINT(GetTempPathW(n, b)); });
    default: break;
  }
  static const int csidl[] = {CSIDL_PERSONAL,  CSIDL_FAVORITES, CSIDL_DESKTOPDIRECTORY,
                              CSIDL_FONTS,     CSIDL_STARTMENU, CSIDL_PROGRAMS,
                              CSIDL_STARTUP,   CSIDL_APPDATA};
  int code = int(folder);
  if (code < 1 || code > 8) return {};
  wchar_t buf[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl[code - 1], nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
  return withBackslash(buf);
}

}  // namespace rt
