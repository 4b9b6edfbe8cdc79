/*
 * Checks version texts, shell folders and file search against real files and the real Windows
 * folders. The search test builds its own temporary tree, runs FindFilesByExtension on it and
 * sorts each list before comparing, so the order in which the file system returns entries does not
 * matter.
 */
#include <gtest/gtest.h>

#include "Classes.h"
#include "ShellUtil.h"
#include "TestPaths.h"
#include "UIHelpers.h"
#include "VersionFunc.h"

TEST(VersionResource, ReadsTheFixturesTexts) {
  std::wstring dll = FixturePath(L"fixture_foreign.dll");
  EXPECT_EQ(GetVersionInfoValue(dll, 1), L"Vexo fixtures");
  EXPECT_EQ(GetFileVersionText(dll, 3), L"1.2.3.4");
  EXPECT_EQ(GetFileVersionText(dll, 0), L"1, 2, 3, 4");
  EXPECT_EQ(GetVersionInfoValue(dll, 10), L"");  // no Comments
  EXPECT_EQ(GetVersionInfoValue(dll, 11), L"");
  EXPECT_EQ(GetFileVersionText(FixturePath(L"no_such.dll"), 3), L"");
}

TEST(ShellFolders, EndWithABackslash) {
  for (const std::wstring& f : {GetMyDocumentsFolder(), GetAppDataFolder(), GetCommonAppDataFolder()}) {
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), L'\\');
    EXPECT_NE(GetFileAttributesW(f.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST(FileSearch, FindsByExtensionInAnyLetterCase) {
  TTempFolder tmp;
  tmp.Write(L"One.vstpreset", "x", 1);
  tmp.Write(L"TWO.VSTPRESET", "x", 1);
  tmp.Write(L"three.vstpreset.bak", "x", 1);
  tmp.Write(L".vstpreset", "x", 1);  // no name before the extension
  CreateDirectoryW((tmp.Path() + L"sub").c_str(), nullptr);
  tmp.Write(L"sub\\Deep.vstpreset", "x", 1);
  TStringList flat, deep;
  FindFilesByExtension(tmp.Path(), L".VSTPRESET", ffNoExtension, flat);
  flat.Sort();
  ASSERT_EQ(flat.GetCount(), 2);
  EXPECT_EQ(flat.Get(0), L"One");
  EXPECT_EQ(flat.Get(1), L"TWO");
  FindFilesByExtension(tmp.Path().substr(0, tmp.Path().size() - 1), L".vstpreset", ffSubFolders, deep);
  // The three entries are One, sub\Deep and TWO. Index 1 is sub\Deep only if the sort ignores
  // letter case, because by character code the capital T would come before the small s.
  deep.Sort();
  ASSERT_EQ(deep.GetCount(), 3);
  EXPECT_EQ(deep.Get(1), L"sub\\Deep.vstpreset");
  // RemoveDirectoryW removes only an empty folder, so the file inside goes first.
  DeleteFileW((tmp.Path() + L"sub\\Deep.vstpreset").c_str());
  RemoveDirectoryW((tmp.Path() + L"sub").c_str());
  TStringList none;
  FindFilesByExtension(tmp.Path() + L"missing", L".vstpreset", 0, none);
  EXPECT_EQ(none.GetCount(), 0);
}
