// Texts of a file's version resource and version-number formatting.
#pragma once
#include <cstdint>
#include <string>

struct TVersionRec {
  uint16_t Number[4];  // major, minor, release, build
};

// At most four "."-separated parts, each as a 16-bit number (0 when not a number); missing parts are 0.
TVersionRec ParseVersionString(const std::wstring& Text);
// "major.minor", then ".release" when release or build is non-zero, then ".build" when build is non-zero.
std::wstring VersionToString(const std::wstring& Text);
// Flag 2 turns "," and the decimal separator into "." and drops spaces; flag 1 then formats with VersionToString.
std::wstring NormalizeVersionText(const std::wstring& Text, int Flags, wchar_t DecimalSeparator);

#ifdef _WIN32
// Key index 1..10: CompanyName, FileDescription, FileVersion, InternalName,
// LegalCopyright, LegalTradeMarks, OriginalFilename, ProductName, ProductVersion,
// Comments. Empty on any failure.
std::wstring GetVersionInfoValue(const std::wstring& FileName, int KeyIndex);
std::wstring GetFileVersionText(const std::wstring& FileName, int Flags);
#endif
