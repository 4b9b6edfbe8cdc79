// The memo's edit menu opened on the screen by a right click: the states of its
// items as the moment gives them, and an item chosen from it.
#include <gtest/gtest.h>

#include "QuickMemoTestSupport.h"

namespace {

const auto* const Env = ::testing::AddGlobalTestEnvironment(new TMemoEnvironment());

// Closes the open menu from the menu's own loop.
void CALLBACK LaterTimer(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  QuickPopup::CloseActivePopup();
}

}  // namespace

TEST_F(MemoWindowTest, RightClickOpensTheMenuWithTheStatesOfTheMoment) {
  M->SetText(L"right click");
  M->SetSelection(5, 0, 5);
  const String Clip = L"x";
  SetClipboardNow(&Clip);
  TQuickPopupMenu* Menu = M->BuildContextMenu();
  std::vector<String> Enabled, Shown;
  int Opened = 0;
  Menu->OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    ++Opened;
    for (int I = 0; I < Menu->GetItems()->GetCount(); ++I) {
      TMenuItem* Item = Menu->GetItems()->GetItems(I);
      if (Item->IsLine() && Item->GetCaption() == L"-") continue;
      if (Item->GetVisible()) Shown.push_back(Item->GetCaption());
      if (Item->GetVisible() && Item->GetEnabled() && !Item->IsLine()) Enabled.push_back(Item->GetCaption());
    }
    (void)W;
    SetTimer(nullptr, 0, 200, LaterTimer);
  };
  const HWND H = M->GetHandle();
  PostMessageW(H, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
  PostMessageW(H, WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
  ASSERT_TRUE(PumpUntil([&] { return Opened > 0 && !QuickPopup::IsPopupActive(); }));
  // The selection survives the right press; nothing to undo yet.
  EXPECT_EQ(M->GetSelText(), L"right");
  EXPECT_EQ(Enabled, (std::vector<String>{L"Cut", L"Copy", L"Paste", L"Clear", L"Select all", L"Character map", L"Edit",
                                          L"Zoom in", L"Zoom out"}));
  EXPECT_EQ(Shown, (std::vector<String>{L"Undo", L"Cut", L"Copy", L"Paste", L"Clear", L"Select all", L"Character map",
                                        L"Edit", L"-View", L"Zoom in", L"Zoom out"}));

  // A single-line read-only field: no editing items, no zoom, the title stays.
  auto* Edit = MakeMemo<TQuickEdit>(Root, 10, 140, 200, 24);
  Edit->SetAccessMode(qmReadOnly);
  Edit->SetText(L"field");
  TQuickPopupMenu* EditMenu = Edit->BuildContextMenu();
  Enabled.clear(), Shown.clear(), Opened = 0;
  EditMenu->OnOpenWindow = Menu->OnOpenWindow;
  Menu = EditMenu;
  PostMessageW(Edit->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
  PostMessageW(Edit->GetHandle(), WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
  ASSERT_TRUE(PumpUntil([&] { return Opened > 0 && !QuickPopup::IsPopupActive(); }));
  EXPECT_EQ(Enabled, (std::vector<String>{L"Select all"}));
  EXPECT_EQ(Shown, (std::vector<String>{L"Undo", L"Cut", L"Copy", L"Paste", L"Clear", L"Select all", L"-View"}));
}

TEST_F(MemoWindowTest, AnItemChosenFromTheOpenMenuRuns) {
  M->SetText(L"choose");
  TQuickPopupMenu* Menu = M->BuildContextMenu();
  Menu->OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    W->SetHotItem(Menu->GetItems()->GetItems(mmiSelectAll), false, true);
    PostMessageW(W->GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
  };
  PostMessageW(M->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
  PostMessageW(M->GetHandle(), WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
  EXPECT_TRUE(PumpUntil([&] { return M->GetSelText() == L"choose"; }));
}
