#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FolderPicker.h"
#include "TestSupport.h"

using namespace rt;
using namespace vxtest;

namespace {

struct TSeen {
  bool ownerDisabled = false;
  bool otherDisabled = false;
  bool hasEdit = false;
  bool hasTitle = false;
};

BOOL CALLBACK Inspect(HWND child, LPARAM param) {
  auto& seen = *reinterpret_cast<TSeen*>(param);
  wchar_t cls[64], text[256];
  GetClassNameW(child, cls, 64);
  GetWindowTextW(child, text, 256);
  if (lstrcmpiW(cls, L"Edit") == 0) seen.hasEdit = true;
  if (Text(text) == L"请选择Loomwave 12安装目录") seen.hasTitle = true;
  return TRUE;
}

HWND MakeWindow(const wchar_t* caption) {
  HWND w = CreateWindowExW(0, L"STATIC", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  return w;
}

// Waits for the browse dialog owned by `owner`, looks at it and the windows
// around it, then closes it, choosing `choose` first when it is given.
std::thread Driver(HWND owner, HWND other, TSeen& seen, const Text& choose) {
  return std::thread([=, &seen] {
    HWND dialog = nullptr;
    for (int i = 0; i < 600 && !dialog; ++i) {  // the shell takes seconds to fill the dialog
      Sleep(50);
      for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr))
        if (GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w)) dialog = w;
    }
    if (!dialog) return;
    seen.ownerDisabled = !IsWindowEnabled(owner);
    seen.otherDisabled = !IsWindowEnabled(other);
    EnumChildWindows(dialog, Inspect, reinterpret_cast<LPARAM>(&seen));
    if (!choose.empty()) {
      // The dialog fills its tree and selects its first folder after it shows;
      // a selection made before that is overwritten, so it is made until the
      // edit box names the folder.
      const Text leaf = choose.substr(choose.rfind(L'\\') + 1);
      HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
      wchar_t shown[MAX_PATH] = L"";
      for (int i = 0; i < 100 && leaf != shown; ++i) {
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(choose.c_str()));
        Sleep(100);
        GetWindowTextW(edit, shown, MAX_PATH);
      }
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    } else {
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  });
}

class FolderPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = MakeWindow(L"owner");
    other_ = MakeWindow(L"other");
    SetActiveWindow(owner_);
    ASSERT_EQ(owner_, GetActiveWindow());
  }
  void TearDown() override {
    DestroyWindow(owner_);
    DestroyWindow(other_);
  }
  HWND owner_ = nullptr, other_ = nullptr;
};

TEST_F(FolderPickerTest, CancelGivesNothingAndRestoresTheWindows) {
  TSeen seen;
  std::thread driver = Driver(owner_, other_, seen, L"");
  const Text chosen = BrowseForFolder(L"请选择Loomwave 12安装目录");
  driver.join();
  EXPECT_EQ(L"", chosen);
  EXPECT_TRUE(seen.ownerDisabled);
  EXPECT_TRUE(seen.otherDisabled);
  EXPECT_TRUE(seen.hasEdit);
  EXPECT_TRUE(seen.hasTitle);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(IsWindowEnabled(other_));
}

TEST_F(FolderPickerTest, GivesTheChosenFolder) {
  TScratchFolder folder;
  TSeen seen;
  std::thread driver = Driver(owner_, other_, seen, folder.Path());
  const Text chosen = BrowseForFolder(L"请选择Loomwave 12安装目录");
  driver.join();
  EXPECT_EQ(0, lstrcmpiW(folder.Path().c_str(), chosen.c_str())) << chosen;
}

}  // namespace
