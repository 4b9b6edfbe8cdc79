#include "FolderPicker.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace rt {
namespace {

TFolderPicker& Replacement() {
  static TFolderPicker picker;
  return picker;
}

BOOL CALLBACK DisableOne(HWND window, LPARAM param) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  }
  return TRUE;
}

Text ShowDialog(const Text& title, bool includeFiles) {
  // The shell dialog needs COM on this thread; balance only what we started.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND owner = GetActiveWindow();
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));

  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | (includeFiles ? BIF_BROWSEINCLUDEFILES : 0);
  Text chosen;
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH];
    if (SHGetPathFromIDListW(item, path)) chosen = path;
    CoTaskMemFree(item);
  }

  for (HWND window : disabled)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

}  // namespace

Text BrowseForFolder(const Text& title, bool includeFiles) {
  if (Replacement()) return Replacement()(title, includeFiles);
  return ShowDialog(title, includeFiles);
}

TFolderPicker SetFolderPicker(TFolderPicker picker) {
  TFolderPicker previous = std::move(Replacement());
  Replacement() = std::move(picker);
  return previous;
}

}  // namespace rt
