#include "VersionFunc.h"

#include <cwchar>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <vector>
#endif

TVersionRec ParseVersionString(const std::wstring& Text) {
  TVersionRec v{};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= Text.size(); ++i) {
    size_t dot = Text.find(L'.', start);
    std::wstring part = Text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
    // A part that is not wholly a number, or one that no 16-bit part can hold (a
    // sign, an overflow), counts as 0 rather than wrapping round.
    wchar_t* end = nullptr;
    long n = part.empty() ? 0 : std::wcstol(part.c_str(), &end, 10);
    v.Number[i] = (part.empty() || *end || n < 0 || n > 65535) ? 0 : uint16_t(n);
    if (dot == std::wstring::npos) break;
    start = dot + 1;
  }
  return v;
}

std::wstring VersionToString(const std::wstring& Text) {
  TVersionRec v = ParseVersionString(Text);
  std::wstring r = std::to_wstring(v.Number[0]) + L"." + std::to_wstring(v.Number[1]);
  if (v.Number[2] || v.Number[3]) r += L"." + std::to_wstring(v.Number[2]);
  if (v.Number[3]) r += L"." + std::to_wstring(v.Number[3]);
  return r;
}

std::wstring NormalizeVersionText(const std::wstring& Text, int Flags, wchar_t DecimalSeparator) {
  std::wstring t = Text;
  if (Flags & 2) {
    std::wstring n;
    for (wchar_t c : t)
      if (c == L',' || c == DecimalSeparator)
        n += L'.';
      else if (c != L' ')
        n += c;
    t = n;
  }
  // No version text is no version, not "0.0".
  if ((Flags & 1) && !t.empty()) t = VersionToString(t);
  return t;
}

#ifdef _WIN32

std::wstring GetVersionInfoValue(const std::wstring& FileName, int KeyIndex) {
  static const char* const Keys[] = {"CompanyName",      "FileDescription", "FileVersion", "InternalName",
                                     "LegalCopyright",   "LegalTradeMarks", "OriginalFilename",
                                     "ProductName",      "ProductVersion",  "Comments"};
  if (KeyIndex < 1 || KeyIndex > 10) return {};
  DWORD handle = 0, size = GetFileVersionInfoSizeW(FileName.c_str(), &handle);
  if (size == 0) return {};
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(FileName.c_str(), 0, size, data.data())) return {};
  WORD* trans = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&trans), &len) ||
      len < 4)
    return {};
  wchar_t path[260];
  std::swprintf(path, 260, L"\\StringFileInfo\\%08x\\%hs", (unsigned(trans[0]) << 16) | trans[1], Keys[KeyIndex - 1]);
  wchar_t* value = nullptr;
  if (!VerQueryValueW(data.data(), path, reinterpret_cast<void**>(&value), &len) || !value || len == 0) return {};
  // The length counts characters and may include the terminating zero.
  return std::wstring(value, wcsnlen(value, len));
}

std::wstring GetFileVersionText(const std::wstring& FileName, int Flags) {
  wchar_t sep[4] = L".";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 4);
  return NormalizeVersionText(GetVersionInfoValue(FileName, 3), Flags, sep[0]);
}

#endif
