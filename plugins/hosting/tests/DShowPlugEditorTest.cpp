// A DirectX plugin's property page as an editor, in a window of its own.
#include <gtest/gtest.h>

#include "DShowPlug.h"
#include "DShowPlugEditor.h"
#include "VxtDShowIds.h"

#include <cstring>

#include "EditorTestSupport.h"

namespace {

const TAudioPluginSettings Settings{44100, 256, 120.0, {16, 4, 960}};

// COM is started before the plugin is made and ended after it is deleted. The plugin goes before
// the window, so an editor still open is not left with a destroyed parent.
struct TRig {
  explicit TRig(const CLSID& Id) {
    CoInitialize(nullptr);
    Info.Kind = pkDxEffect;
    Info.ClassId = Id;
    Plugin = new TDShowPlugin(nullptr, &Info, Settings);
    Window = CreateWindowExW(0, L"STATIC", L"DirectX page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~TRig() {
    delete Plugin;
    DestroyWindow(Window);
    CoUninitialize();
  }
  // The cast is unchecked; the tests first assert that there is one editor.
  TDShowPluginEditor* Editor() { return static_cast<TDShowPluginEditor*>(Plugin->GetEditors(0)); }
  TPluginInfoRecord Info{};
  TDShowPlugin* Plugin;
  HWND Window;
};

TEST(DShowPluginEditor, ThePageShowsInAPanelOfItsSizeAndGoesWithClose) {
  TRig Rig(CLSID_VxtGain);
  ASSERT_EQ(1, Rig.Plugin->GetEditorCount());
  TDShowPluginEditor* E = Rig.Editor();
  ASSERT_TRUE(E->GetCreated());
  EXPECT_EQ(L"Gain", E->GetTitle());
  EXPECT_EQ(240, E->GetWidth());
  EXPECT_EQ(100, E->GetHeight());

  ASSERT_TRUE(E->Open(Rig.Window, 20, 30));
  const HWND Panel = E->WindowHandle();
  ASSERT_NE(nullptr, Panel);
  EXPECT_EQ(Rig.Window, GetParent(Panel));
  RECT R;
  GetWindowRect(Panel, &R);
  // A RECT is two points in a row, so a count of 2 maps both corners from screen to client
  // coordinates.
  MapWindowPoints(nullptr, Rig.Window, reinterpret_cast<POINT*>(&R), 2);
  EXPECT_EQ(20, R.left);
  EXPECT_EQ(30, R.top);
  EXPECT_EQ(240, R.right - R.left);
  EXPECT_EQ(100, R.bottom - R.top);
  const HWND Page = GetWindow(Panel, GW_CHILD);
  ASSERT_NE(nullptr, Page);
  EXPECT_TRUE(IsWindowVisible(Page));
  wchar_t Text[64] = {};
  GetWindowTextW(Page, Text, 64);
  EXPECT_STREQ(L"Gain 0.50", Text);
  // SaveShot copies from the screen, so the window has to be painted before it.
  Paint(Rig.Window);
  SaveShot(Rig.Window, L"dx-property-page.png");

  E->Move(50, 10);
  GetWindowRect(Panel, &R);
  MapWindowPoints(nullptr, Rig.Window, reinterpret_cast<POINT*>(&R), 2);
  EXPECT_EQ(50, R.left);

  E->Close();
  // Panel and Page were fetched while open, so their old handles can show that Close destroyed the
  // windows and did not just hide them.
  EXPECT_FALSE(IsWindow(Panel));
  EXPECT_FALSE(IsWindow(Page));
  EXPECT_EQ(nullptr, E->WindowHandle());
  EXPECT_FALSE(E->GetOpen());
}

// The plugin still lists one editor here, but with the title Default and GetCreated false. Open
// has to fail without leaving a panel behind in the parent.
TEST(DShowPluginEditor, APageThatCannotBeCreatedOpensNothing) {
  TRig Rig(CLSID_VxtMono);
  ASSERT_EQ(1, Rig.Plugin->GetEditorCount());
  TDShowPluginEditor* E = Rig.Editor();
  EXPECT_FALSE(E->GetCreated());
  EXPECT_EQ(L"Default", E->GetTitle());
  EXPECT_FALSE(E->Open(Rig.Window, 0, 0));
  EXPECT_EQ(nullptr, E->WindowHandle());
  EXPECT_EQ(nullptr, GetWindow(Rig.Window, GW_CHILD));
}

}  // namespace
