/*
 * Asks the shell for a folder's item list, turns it into a path and frees the list whether or not
 * that worked; the named getters only choose the CSIDL.
 */
#include "ShellUtil.h"

#include <windows.h>
#include <shlobj.h>

std::wstring GetSpecialFolderPath(int Csidl) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, Csidl, &list)) || !list) return {};
  wchar_t path[MAX_PATH + 1] = L"";
  bool ok = SHGetPathFromIDListW(list, path);
  CoTaskMemFree(list);
  if (!ok) return {};
  std::wstring r(path);
  // A drive root already ends in a backslash.
  if (r.empty() || r.back() != L'\\') r += L'\\';
  return r;
}

std::wstring GetMyDocumentsFolder() { return GetSpecialFolderPath(CSIDL_PERSONAL); }
std::wstring GetAppDataFolder() { return GetSpecialFolderPath(CSIDL_APPDATA); }
std::wstring GetCommonAppDataFolder() { return GetSpecialFolderPath(CSIDL_COMMON_APPDATA); }
