#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>

#include "FontInstall.h"
#include "TestSupport.h"

using namespace rt;
using namespace vxtest;

namespace {

bool Listed(const Text& family) {
  const auto families = InstalledFontFamilies();
  return std::find(families.begin(), families.end(), family) != families.end();
}

// The test font under a family name of this run's own, so that its installation
// is seen and undone without touching a font that someone else relies on: the
// family's name records are rewritten in place with a name of the same length.
std::string Renamed(std::string font, const std::string& from, const std::string& to) {
  auto replaceAll = [&](const std::string& a, const std::string& b) {
    for (size_t at = font.find(a); at != std::string::npos; at = font.find(a, at + b.size())) font.replace(at, a.size(), b);
  };
  auto utf16be = [](const std::string& s) {
    std::string out;
    for (char c : s) out += '\0', out += c;
    return out;
  };
  replaceAll(from, to);
  replaceAll(utf16be(from), utf16be(to));
  return font;
}

TEST(FontInstall, InstallsTheTestFontAndItsFamilyIsListed) {
  const std::string font = ReadBytes(WinePath(VX_TEST_FONT));
  ASSERT_EQ(std::string("\0\1\0\0", 4), font.substr(0, 4));
  // As long as the test font's own family name, "Tahoma".
  std::string family = "Vx";
  for (uint32_t h = GetCurrentProcessId() * 2654435761u ^ GetTickCount(); family.size() < 6; h /= 26)
    family += char('A' + h % 26);
  const Text wideFamily = Widen(family);
  ASSERT_FALSE(Listed(wideFamily));

  TScratchFolder scratch;
  const Text fileName = wideFamily + L".TTF";
  const Text source = scratch / fileName;
  ASSERT_TRUE(WriteBytes(source, Renamed(font, "Tahoma", family)));

  wchar_t fonts[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, 0, fonts)));
  const Text installed = Text(fonts) + L"\\" + fileName;

  const int added = InstallFont(source);
  const bool listed = Listed(wideFamily);
  const bool copied = ReadBytes(installed) == ReadBytes(source);
  // Installing the same file again never replaces what the font folder holds.
  const int again = InstallFont(source);

  RemoveFontResourceW(installed.c_str());
  DeleteFileW(installed.c_str());
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                    KEY_SET_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, (wideFamily + L" (TrueType)").c_str()));
    RegCloseKey(key);
  }

  EXPECT_GE(added, 1);
  EXPECT_TRUE(listed);
  EXPECT_TRUE(copied);
  EXPECT_EQ(0, again);
  EXPECT_FALSE(Exists(installed));
}

TEST(FontInstall, GivesZeroForAFileThatIsNoFont) {
  TScratchFolder scratch;
  const Text name = UniqueName(L"VxNoFont") + L".TTF";
  ASSERT_TRUE(WriteBytes(scratch / name, "not a font"));
  wchar_t fonts[MAX_PATH];
  SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, 0, fonts);
  EXPECT_EQ(0, InstallFont(scratch / name));
  EXPECT_FALSE(Exists(Text(fonts) + L"\\" + name));
  EXPECT_EQ(0, InstallFont(scratch / L"missing.ttf"));
}

}  // namespace
