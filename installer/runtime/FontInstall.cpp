#include "FontInstall.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "Registry64.h"

namespace rt {
namespace {

int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) {
  auto& families = *reinterpret_cast<std::vector<Text>*>(param);
  Text name = font->lfFaceName;
  if (std::find(families.begin(), families.end(), name) == families.end()) families.push_back(std::move(name));
  return 1;
}

Text FileName(const Text& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == Text::npos ? path : path.substr(slash + 1);
}

Text FontsFolder() {
  wchar_t folder[MAX_PATH];
  return SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, folder)) ? folder : L"";
}

// Registered fonts are loaded again at every start; the value's name is what
// the font list shows beside the file.
void RegisterFontFile(const Text& fileName) {
  const Text title = fileName.substr(0, fileName.rfind(L'.')) + L" (TrueType)";
  WriteRegistryText(rrLocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\" + title, fileName);
}

}  // namespace

std::vector<Text> InstalledFontFamilies() {
  std::vector<Text> families;
  HDC dc = GetDC(nullptr);
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &query, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
  ReleaseDC(nullptr, dc);
  return families;
}

int InstallFont(const Text& fontFile) {
  const Text folder = FontsFolder();
  const Text name = FileName(fontFile);
  if (folder.empty() || name.empty()) return 0;
  const Text installed = folder + L'\\' + name;
  if (!CopyFileW(fontFile.c_str(), installed.c_str(), TRUE)) return 0;
  const int added = AddFontResourceW(installed.c_str());
  if (added == 0) {
    DeleteFileW(installed.c_str());
    return 0;
  }
  RegisterFontFile(name);
  SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
  return added;
}

}  // namespace rt
