// The folder dialog run on the system's folder browser.
#include "FoldrDlg.h"

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(FolderDialog, PreselectedFolderIsConfirmed) {
  TScratchFolder Folder(L"folder");
  TFolderDialog D(nullptr);
  EXPECT_EQ(D.GetOptions(), 19333u);
  EXPECT_EQ(D.GetTitle(), L"Browse for folder");
  D.SetTitle(L"Pick the takes folder");
  // The trailing backslash is the caller's; the browser is given the folder without it.
  D.SetDirectory(Folder.Path() + L"\\");
  int Shown = 0, Changed = 0;
  std::wstring Caption;
  D.OnShow = [&](TObject*) {
    ++Shown;
    wchar_t Text[128] = {};
    GetWindowTextW(D.GetHandle(), Text, 128);
    Caption = Text;
    PostMessageW(D.GetHandle(), WM_COMMAND, IDOK, 0);
  };
  D.OnChange = [&](TObject*) { ++Changed; };
  TDialogCanceller Watchdog(20000);
  ASSERT_TRUE(D.Execute());
  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_EQ(Shown, 1);
  EXPECT_GE(Changed, 1);
  EXPECT_EQ(Caption, L"Pick the takes folder");
  EXPECT_EQ(CompareStringOrdinal(D.GetDirectory().c_str(), -1, Folder.Path().c_str(), -1, TRUE), CSTR_EQUAL)
      << D.GetDirectory();
  EXPECT_FALSE(D.GetDisplayName().empty());
  EXPECT_EQ(D.GetHandle(), nullptr);
}

TEST(FolderDialog, CancelClearsDirectoryAndTheNextRunHasNoCallback) {
  TScratchFolder Folder(L"cancel");
  TFolderDialog D(nullptr);
  D.SetDirectory(Folder.Path());
  int Shown = 0, Changed = 0;
  D.OnShow = [&](TObject*) {
    ++Shown;
    PostMessageW(D.GetHandle(), WM_COMMAND, IDCANCEL, 0);
  };
  D.OnChange = [&](TObject*) { ++Changed; };
  {
    TDialogCanceller Watchdog(20000);
    EXPECT_FALSE(D.Execute());
    EXPECT_FALSE(Watchdog.Fired());
  }
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(D.GetDirectory().empty());
  // Without a directory the browser runs without our callback: no show event, no
  // change event; only the canceller ends it.
  Shown = Changed = 0;
  TDialogCanceller Canceller(300);
  EXPECT_FALSE(D.Execute());
  EXPECT_TRUE(Canceller.Fired());
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(Changed, 0);
}

TEST(FolderDialog, SettersSendNothingWhileClosed) {
  TFolderDialog D(nullptr);
  D.SetStatusText(L"status");
  D.SetDirectory(L"C:\\nowhere");
  D.SetRootFolder(sfoMyComputer);
  EXPECT_EQ(D.GetStatusText(), L"C:\\nowhere");
  EXPECT_EQ(D.GetRootFolder(), sfoMyComputer);
  EXPECT_EQ(ShellFolderCsidl(sfoDesktopExpanded), -1);
  EXPECT_EQ(ShellFolderCsidl(sfoDesktopDirectory), 16);
  EXPECT_EQ(ShellFolderCsidl(sfoPrintHood), 27);
}

TEST(FolderDialog, MultiThreadedApartmentSurvivesTheDialog) {
  HRESULT First = E_FAIL, Again = E_FAIL;
  std::thread T([&] {
    First = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    delete new TFolderDialog(nullptr);
    // Still in the apartment: a second initialisation only counts up.
    Again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(Again)) CoUninitialize();
    if (SUCCEEDED(First)) CoUninitialize();
  });
  T.join();
  EXPECT_EQ(First, S_OK);
  EXPECT_EQ(Again, S_FALSE);
}

}  // namespace
