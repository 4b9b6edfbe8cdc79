/*
 * Runs real popup menus and steers them with posted input. Popup does not return until the menu
 * has closed, so each test does its work in OnCreated: it posts keys or mouse messages there, and
 * the menu's own loop then reads them. Results are collected in local variables and checked after
 * Popup returns. Submenus are opened by their parent and report through their own OnCreated.
 */
#include "PopupMenu.h"

#include "PopupMenuItem.h"
#include "WidgetWindow.h"

namespace {

using PopupMenuTest = WidgetWindowTest;

MenuEntry Command(const Text& text, int id) {
  MenuEntry e;
  e.text = text;
  e.byMessage = true;
  e.commandId = id;
  return e;
}

// The entry keeps only a pointer, so the submenu object has to outlive the menu that opens it.
MenuEntry Opens(const Text& text, PopupMenu& sub) {
  MenuEntry e;
  e.text = text;
  e.kind = mkSubmenu;
  e.submenu = &sub;
  return e;
}

// Counts from 1, as the menu's own indexes do. Past the last item the walk ends on null, and so
// does the cast.
PopupMenuItem* ItemAt(HWND menuWindow, int index) {
  Element* e = SkinWindow::FromWindow(menuWindow)->FirstElement();
  for (int i = 1; e && i < index; ++i) e = e->NextSibling();
  return dynamic_cast<PopupMenuItem*>(e);
}

LPARAM Centre(const Element* e) {
  const ElementRect r = e->Rect();
  return MAKELPARAM(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
}

TEST_F(PopupMenuTest, CommandFromASubmenuClosesTheChainAndArrivesOnce) {
  PopupMenu top, sub;
  MenuEntry hidden = Command(L"隐藏", 1);
  hidden.state = msHidden;
  top.AddEntry(Command(L"普通", 2));
  top.AddEntry(hidden);
  top.AddEntry(Opens(L"更多", sub));
  MenuEntry off = Command(L"不可用(&D)", 3);
  off.state = msDisabled;
  sub.AddEntry(off);
  sub.AddEntry(Command(L"命令(&G)", 0x4321));
  HWND topWindow = nullptr, subWindow = nullptr;
  top.OnCreated = [&](HWND w, bool topLevel) {
    EXPECT_TRUE(topLevel);
    topWindow = w;
    // The second Down must skip the hidden entry to land on the submenu entry, which Right then
    // opens.
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RIGHT}) PostMessageW(w, WM_KEYDOWN, key, 0);
  };
  sub.OnCreated = [&](HWND w, bool topLevel) {
    EXPECT_FALSE(topLevel);
    subWindow = w;
    EXPECT_EQ(GetPropW(w, L"Lk_SkinUI_Host"), topWindow);
    EXPECT_EQ(GetPropW(topWindow, L"Lk_SkinUI_Sub"), w);
    // D belongs to the disabled entry and must do nothing. The first G chooses the command; the
    // second arrives when the choice is already made and must not send it again.
    for (WPARAM key : {'D', 'G', 'G'}) PostMessageW(w, WM_KEYDOWN, key, 0);
  };
  std::vector<WPARAM> commands;
  onMessage = [&](UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(w);
    return -1;
  };
  top.Popup(window, 300, 200);
  // Lets a command that is still queued reach the owner window, and would also bring out a second
  // one.
  Pump(100);
  EXPECT_EQ(commands, (std::vector<WPARAM>{0x4321}));
  ASSERT_NE(subWindow, nullptr);
  EXPECT_FALSE(IsWindow(topWindow));
  EXPECT_FALSE(IsWindow(subWindow));
  EXPECT_EQ(top.Window(), nullptr);
}

TEST_F(PopupMenuTest, NearTheRightEdgeBothMenusOpenToTheLeft) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  PopupMenu top, sub;
  top.SetWidth(30);
  top.AddEntry(Command(L"一", 1));
  MenuEntry line;
  line.kind = mkSeparator;
  top.AddEntry(line);
  top.AddEntry(Opens(L"二", sub));
  int chosen = 0;
  MenuEntry action;
  action.text = L"执行";
  action.action = [&] { ++chosen; };
  sub.AddEntry(action);
  RECT topRect{}, subRect{};
  top.OnCreated = [&](HWND w, bool) {
    GetWindowRect(w, &topRect);
    // The mouse comes onto the sub-menu entry and rests there: its timer
    // fires (sooner than it would, so that the display's focus has no time
    // to wander off the menu).
    PostMessageW(w, WM_MOUSEMOVE, 0, Centre(ItemAt(w, 3)));
    // The item's address serves as its timer id, so this message stands for the end of the hover
    // delay.
    PostMessageW(w, WM_TIMER, reinterpret_cast<WPARAM>(ItemAt(w, 3)), 0);
  };
  sub.OnCreated = [&](HWND w, bool) {
    GetWindowRect(w, &subRect);
    const LPARAM at = Centre(ItemAt(w, 1));
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(w, WM_LBUTTONUP, 0, at);
  };
  const MenuSize size = top.Measure();
  // The width of 30 asked for above is not enough: the menu measures 50 + 15 = 65. In height, two
  // entries of 22, a separator of 3 and 16 more make 63.
  EXPECT_EQ(size.width, 50 + 15);
  EXPECT_EQ(size.height, 22 + 3 + 22 + 16);
  top.Popup(window, work.right - 20, 200);
  EXPECT_EQ(chosen, 1);
  // Opened rightwards from 20 pixels before the edge, 65 would not fit, so the menu's right side
  // is put at the requested point.
  EXPECT_EQ(topRect.left, work.right - 20 - size.width);
  EXPECT_EQ(topRect.bottom - topRect.top, size.height);
  // The submenu also opens leftwards and overlaps its parent by 10 pixels. Its top is that of the
  // third entry, 8 + 22 + 3 = 33, less 7.
  EXPECT_EQ(subRect.left, topRect.left - (subRect.right - subRect.left) + 10);
  EXPECT_EQ(subRect.top, topRect.top + 8 + 22 + 3 - 7);
}

TEST_F(PopupMenuTest, QuitWhileOpenEndsTheMenuAndReachesTheOuterLoop) {
  PopupMenu menu;
  menu.AddEntry(Command(L"一", 1));
  HWND shown = nullptr;
  menu.OnCreated = [&](HWND w, bool) {
    shown = w;
    // The menu's own loop takes this quit message out of the queue. It has to be posted again with
    // the same code, or the outer loop would never learn of it.
    PostQuitMessage(7);
  };
  menu.Popup(window, 300, 200);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(TakeQuit(), 7);
}

TEST_F(PopupMenuTest, EntriesByIndex) {
  PopupMenu menu;
  // Entries added afterwards carry this value in value10.
  menu.SetBackgroundValue(0x123456);
  EXPECT_EQ(menu.AddEntry(Command(L"一", 1)), 1);
  menu.AddEntry(Command(L"二", 2));
  menu.SetEntryState(2, msDisabled);
  menu.SetEntryState(9, msDisabled);  // no such entry: nothing
  EXPECT_EQ(menu.EntryState(2), msDisabled);
  EXPECT_EQ(menu.Entry(1)->value10, 0x123456);
  EXPECT_EQ(menu.EntryText(0), L"");
  // Removal shifts the later entries down, so the second one is then found at index 1. An index
  // past the end leaves the list as it is.
  menu.RemoveEntry(1);
  menu.RemoveEntry(5);
  EXPECT_EQ(menu.EntryCount(), 1);
  EXPECT_EQ(menu.EntryText(1), L"二");
}

}  // namespace
