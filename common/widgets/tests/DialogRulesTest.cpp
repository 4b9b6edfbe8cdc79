// The folder dialog's flags and placement, the favourite list and the save
// dialog's extension rule.
#include "DialogRules.h"

#include <gtest/gtest.h>

namespace {


TEST(FolderDialogFlags, OptionsToBrowseFlags) {
  const struct {
    TFolderDialogOptions Options;
    uint32_t Flags;
  } Cases[] = {
      // The default: file-system folders, status text, edit box; no new-folder
      // button and the new style, as the two inverted options are off.
      {DefaultFolderDialogOptions, 0x1 | 0x4 | 0x10 | 0x200 | 0x40},
      {0, 0x200 | 0x40},
      {FolderOption(bfNewFolderButton) | FolderOption(bfOldStyle), 0},
      {FolderOption(bfDontGoBelowDomain), 0x2 | 0x240},
      {FolderOption(bfFileSysAncestors), 0x8 | 0x240},
      {FolderOption(bfBrowseForComputer), 0x1000 | 0x240},
      {FolderOption(bfBrowseForPrinter), 0x2000 | 0x240},
      {FolderOption(bfBrowseIncludeFiles), 0x4000 | 0x240},
      {FolderOption(bfBrowseIncludeURLs), 0x80 | 0x240},
      // Placement and the custom-button options pass nothing to the system.
      {FolderOption(bfShowPathInStatusArea) | FolderOption(bfSyncCustomButton) | FolderOption(bfAlignCustomButton) |
           FolderOption(bfScreenCenter) | FolderOption(bfParentCenter) | FolderOption(bfResizeCustomButton),
       0x240},
  };
  for (const auto& C : Cases) EXPECT_EQ(FolderDialogFlags(C.Options), C.Flags) << C.Options;
  EXPECT_EQ(DefaultFolderDialogOptions,
            FolderOption(bfFileSysDirsOnly) | FolderOption(bfStatusText) | FolderOption(bfShowPathInStatusArea) |
                FolderOption(bfSyncCustomButton) | FolderOption(bfAlignCustomButton) |
                FolderOption(bfParentCenter) | FolderOption(bfEditBox));
}

TEST(FolderDialogPlacement, OverTheOwnerAQuarterDown) {
  // Owner 400 x 300 at (100, 50); dialog 201 x 150 anywhere.
  EXPECT_EQ(ParentCenterPosition({100, 50, 500, 350}, {7, 9, 208, 159}), (TDialogPoint{100 + 200 - 100, 50 + 75}));
  // Odd sizes divide towards zero.
  EXPECT_EQ(ParentCenterPosition({0, 0, 301, 303}, {0, 0, 101, 10}), (TDialogPoint{150 - 50, 75}));
  // An owner left of the screen's origin.
  EXPECT_EQ(ParentCenterPosition({-800, -20, -400, 380}, {0, 0, 200, 100}), (TDialogPoint{-700, 80}));
}

TEST(FolderDialogPlacement, ScreenCentreAThirdDown) {
  EXPECT_EQ(ScreenCenterPosition({0, 0, 1024, 768}, 424, 368), (TDialogPoint{300, 133}));
  // A second monitor to the right.
  EXPECT_EQ(ScreenCenterPosition({1920, 0, 3200, 1024}, 280, 424), (TDialogPoint{1920 + 500, 200}));
}

TEST(Favorites, TrailingBackslashAndCaseDuplicates) {
  TStringList L;
  AddFavoriteTo(L, L"C:\\Data\\", true, 16);
  ASSERT_EQ(L.GetCount(), 1);
  EXPECT_EQ(L.Get(0), L"C:\\Data");
  AddFavoriteTo(L, L"D:\\Takes", true, 16);
  AddFavoriteTo(L, L"c:\\data", true, 16);
  ASSERT_EQ(L.GetCount(), 2);
  EXPECT_EQ(L.Get(0), L"c:\\data");
  EXPECT_EQ(L.Get(1), L"D:\\Takes");
  // Empty entries, also a lone backslash, are not added.
  AddFavoriteTo(L, L"", false, 16);
  AddFavoriteTo(L, L"\\", false, 16);
  EXPECT_EQ(L.GetCount(), 2);
}

TEST(Favorites, TheSeventeenthDropsTheLast) {
  TStringList L;
  for (int I = 0; I < 16; ++I) AddFavoriteTo(L, L"C:\\F" + std::to_wstring(I), false, 16);
  ASSERT_EQ(L.GetCount(), 16);
  AddFavoriteTo(L, L"C:\\New", true, 16);
  ASSERT_EQ(L.GetCount(), 16);
  EXPECT_EQ(L.Get(0), L"C:\\New");
  EXPECT_EQ(L.Get(15), L"C:\\F14");
}

TEST(Favorites, AssigningKeepsTheFirstMaxCount) {
  TStringList Source;
  for (int I = 0; I < 20; ++I) Source.Add(L"C:\\F" + std::to_wstring(I) + L"\\");
  TStringList L;
  AssignFavorites(L, Source, 16);
  ASSERT_EQ(L.GetCount(), 16);
  EXPECT_EQ(L.Get(0), L"C:\\F0");
  EXPECT_EQ(L.Get(15), L"C:\\F15");
  // A list given itself stays as it is.
  AssignFavorites(L, L, 16);
  EXPECT_EQ(L.GetCount(), 16);
  EXPECT_EQ(L.Get(15), L"C:\\F15");
}

TEST(Favorites, AnyMaxCountEnds) {
  for (int Max : {0, -1, -2147483647 - 1}) {
    TStringList L;
    L.Add(L"C:\\A");
    L.Add(L"C:\\B");
    AddFavoriteTo(L, L"C:\\C", true, Max);
    ASSERT_EQ(L.GetCount(), 1) << Max;
    EXPECT_EQ(L.Get(0), L"C:\\C");
  }
}

TEST(Favorites, StoredCountIsBounded) {
  const struct {
    int64_t Stored;
    int Max, Loaded;
  } Cases[] = {{3, 16, 3}, {16, 16, 16}, {2147483647, 16, 16}, {0, 16, 0}, {-5, 16, 0}, {5, 0, 0}, {5, -3, 0}};
  for (const auto& C : Cases) EXPECT_EQ(FavoriteLoadCount(C.Stored, C.Max), C.Loaded) << C.Stored << " " << C.Max;
}

TEST(SaveDialogExtension, TheChosenFilterRenamesTheTypedName) {
  const String Filter = L"Wave files|*.wav|MP3 files|*.mp3|Audio|*.wav;*.mp3|All files|*.*|Takes|take?.ogg|Broken";
  EXPECT_EQ(FilterExtension(Filter, 1), L".wav");
  EXPECT_EQ(NameForFilter(L"take1.wav", Filter, 2), L"take1.mp3");
  EXPECT_EQ(NameForFilter(L"take1", Filter, 2), L"take1.mp3");
  // Several patterns, a wildcard extension, a missing pattern or filter: the name stays.
  for (int Index : {3, 4, 6, 7, 0, -1})
    EXPECT_EQ(NameForFilter(L"take1.wav", Filter, Index), L"take1.wav") << Index;
  // "take?.ogg" has a plain extension.
  EXPECT_EQ(NameForFilter(L"take1.wav", Filter, 5), L"take1.ogg");
  EXPECT_EQ(NameForFilter(L"", Filter, 2), L"");
  EXPECT_EQ(FilterExtension(L"Any|*", 1), L"");
}

}  // namespace
