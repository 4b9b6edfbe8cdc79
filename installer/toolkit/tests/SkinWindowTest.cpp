#include "SkinWindow.h"

#include <gtest/gtest.h>

#include "CaptionButton.h"
#include "ImportHook.h"
#include "PictureElement.h"
#include "TextElement.h"
#include "ToolkitDrawing.h"
#include "ToolkitFixture.h"
#include "ToolkitSystem.h"
#include "ToolkitUtils.h"

using SkinWindowTest = SkinnedWindowTest;

namespace {
// Hook calls as "name element".
struct HookLog {
  std::vector<std::pair<std::string, Element*>> calls;
  SkinHook Recorder(const char* name) {
    return [this, name](HWND, Element* e, WPARAM, LPARAM, int) { calls.emplace_back(name, e); };
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c.first == name;
    return n;
  }
};

void HookAll(SkinWindow& skin, HookLog& log) {
  skin.OnButtonDown = log.Recorder("down");
  skin.OnButtonUp = log.Recorder("up");
  skin.OnClick = log.Recorder("click");
  skin.OnDoubleClick = log.Recorder("double");
  skin.OnHoverEntered = log.Recorder("enter");
  skin.OnHoverLeft = log.Recorder("leave");
  skin.OnFocusGained = log.Recorder("focus");
  skin.OnFocusLost = log.Recorder("blur");
  skin.OnRightDown = log.Recorder("rdown");
  skin.OnRightUp = log.Recorder("rup");
}
}  // namespace

TEST_F(SkinWindowTest, AttachTakesTheFrameAwayAndDetachGivesTheWindowBack) {
  MakeWindow();
  const auto original = GetWindowLongPtrW(window, GWLP_WNDPROC);
  EXPECT_FALSE(skin.AttachSkin(nullptr));
  EXPECT_FALSE(skin.AttachSkin(reinterpret_cast<HWND>(0x4711)));
  ASSERT_TRUE(skin.AttachSkin(window));
  EXPECT_FALSE(skin.AttachSkin(window));  // twice on the same window
  SkinWindow second;
  EXPECT_FALSE(second.AttachSkin(window));  // one skin per window
  EXPECT_EQ(GetPropW(window, L"Lk_Wnd_Control"), &skin);
  EXPECT_EQ(SkinWindow::FromWindow(window), &skin);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_THICKFRAME);  // resizable, as the window was
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_TRUE(skin.Resizable());
  EXPECT_EQ(skin.Composed().width, 600);
  EXPECT_EQ(skin.Background().height, 400);

  skin.DetachSkin();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
  EXPECT_EQ(GetPropW(window, L"Lk_Wnd_Control"), nullptr);
  EXPECT_EQ(SkinWindow::FromWindow(window), nullptr);
  EXPECT_EQ(skin.Window(), nullptr);
  ASSERT_TRUE(skin.AttachSkin(window));  // and can be attached again
  DestroyWindow(window);
  EXPECT_EQ(skin.Window(), nullptr);
}

TEST_F(SkinWindowTest, CaptionFlagsDecideTheCaptionElements) {
  Skinned(Options(0), 300, 200, WS_POPUP);
  EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU);
  EXPECT_EQ(skin.IconElement(), nullptr);
  EXPECT_EQ(skin.TitleElement(), nullptr);
  EXPECT_TRUE(skin.CaptionButtons().empty());
  EXPECT_EQ(skin.FirstElement(), nullptr);
  DestroyWindow(window);

  Skinned(Options(std::nullopt));  // not given: from the window's own styles
  EXPECT_EQ(skin.CaptionFlags() & kCaptionBits, cfIcon | cfTitle | cfClose | cfMaximize | cfMinimize);
  ASSERT_NE(skin.IconElement(), nullptr);
  EXPECT_FLOAT_EQ(skin.IconElement()->Rect().x, 11);
  EXPECT_FALSE(skin.IconElement()->Focusable());
  ASSERT_NE(skin.TitleElement(), nullptr);
  EXPECT_EQ(skin.TitleElement()->GetText(), L"Loomwave 测试");
  EXPECT_EQ(skin.TitleElement()->TextColour(), RgbToArgb(0xFFFFFF, 250));
  EXPECT_EQ(skin.CaptionButtons().size(), 3u);
  DestroyWindow(window);

  Skinned(Options(std::nullopt), 300, 200, WS_POPUP | WS_SYSMENU);
  EXPECT_EQ(skin.CaptionFlags() & kCaptionBits, cfIcon | cfTitle | cfClose);
  ASSERT_EQ(skin.CaptionButtons().size(), 1u);
  EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
  EXPECT_FALSE(skin.Resizable());
}

TEST_F(SkinWindowTest, CaptionButtonsSitAtTheRightOfTheCaption) {
  Skinned(Options(cfClose | cfMaximize | cfMinimize));
  const auto& buttons = skin.CaptionButtons();
  ASSERT_EQ(buttons.size(), 3u);
  const int kinds[] = {cfClose, cfMaximize, cfMinimize};
  const float xs[] = {549, 521, 493}, widths[] = {39, 28, 28};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons[i]->Kind(), kinds[i]);
    const ElementRect r = buttons[i]->Rect();
    EXPECT_FLOAT_EQ(r.x, xs[i]);
    EXPECT_FLOAT_EQ(r.y, 7);
    EXPECT_FLOAT_EQ(r.width, widths[i]);
    EXPECT_FLOAT_EQ(r.height, 19);
  }
  // A resize keeps them at the right edge.
  SetWindowPos(window, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(skin.Composed().width, 500);
  EXPECT_FLOAT_EQ(buttons[0]->Rect().x, 449);
  EXPECT_FLOAT_EQ(buttons[2]->Rect().x, 393);
}

TEST_F(SkinWindowTest, AClickCountsOnlyOverTheElementItWentDownOn) {
  Skinned(Options(0));
  HookLog hooks;
  HookAll(skin, hooks);
  ProbeElement& a = Probe(10, 10, 50, 50);
  ProbeElement& b = Probe(100, 10, 50, 50);

  Click(20, 20);
  EXPECT_EQ(a.Count(emClick), 1);
  EXPECT_EQ(hooks.Count("click"), 1);
  EXPECT_EQ(hooks.Count("down"), 1);
  EXPECT_EQ(hooks.Count("up"), 1);
  EXPECT_FALSE(skin.ButtonHeld());
  EXPECT_EQ(GetCapture(), nullptr);

  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
  EXPECT_TRUE(skin.ButtonHeld());
  EXPECT_EQ(skin.PressedElement(), &a);
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(110, 20));
  EXPECT_EQ(a.Last(WM_MOUSEMOVE).message, static_cast<UINT>(WM_MOUSEMOVE));  // moves go to the pressed element
  SendMessageW(window, WM_LBUTTONUP, 0, At(110, 20));
  EXPECT_EQ(a.Count(emClick), 1);
  EXPECT_EQ(b.Count(emClick), 0);
  EXPECT_EQ(hooks.Count("click"), 1);
  EXPECT_EQ(a.Last(emMouseLeave).message, static_cast<UINT>(emMouseLeave));
  EXPECT_EQ(b.Count(emMouseEnter), 1);
  EXPECT_EQ(skin.HoverElement(), &b);

  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
  SendMessageW(window, WM_LBUTTONUP, 0, At(300, 300));  // released over nothing
  EXPECT_EQ(a.Count(emClick), 1);
}

TEST_F(SkinWindowTest, PressingMovesTheFocusWhenTheElementLetsIt) {
  Skinned(Options(0));
  HookLog hooks;
  HookAll(skin, hooks);
  ProbeElement& a = Probe(10, 10, 50, 50);
  ProbeElement& b = Probe(100, 10, 50, 50);
  ProbeElement& keeps = Probe(200, 10, 50, 50);
  keeps.answers[emMouseDown] = 0;  // takes presses, never the focus

  Click(20, 20);
  EXPECT_EQ(skin.FocusElement(), &a);
  Click(110, 20);
  EXPECT_EQ(skin.FocusElement(), &b);
  EXPECT_EQ(a.Last(emFocusLost).lParam, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(b.Last(emFocusGained).lParam, reinterpret_cast<LPARAM>(&a));
  EXPECT_EQ(hooks.Count("focus"), 2);
  EXPECT_EQ(hooks.Count("blur"), 1);
  Click(210, 20);
  EXPECT_EQ(skin.FocusElement(), &b);
  EXPECT_EQ(keeps.Count(emClick), 1);

  b.SetDisabled(true);  // the focus leaves a disabled element
  EXPECT_EQ(skin.FocusElement(), nullptr);
  Pump();
  EXPECT_EQ(b.Count(emFocusLost), 1);
  Click(110, 20);  // a disabled element whose class answers -1 still takes the press
  EXPECT_EQ(skin.FocusElement(), nullptr);
  b.answers[emMouseDown] = 0;
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(110, 20));
  EXPECT_FALSE(skin.ButtonHeld());
}

TEST_F(SkinWindowTest, HoverFollowsTheMouse) {
  Skinned(Options(0));
  HookLog hooks;
  HookAll(skin, hooks);
  ProbeElement& a = Probe(10, 10, 50, 50);
  SendMessageW(window, WM_MOUSEMOVE, 0, At(20, 20));
  EXPECT_EQ(skin.HoverElement(), &a);
  EXPECT_EQ(a.Count(emMouseEnter), 1);
  SendMessageW(window, WM_MOUSEMOVE, 0, At(25, 25));
  EXPECT_EQ(a.Count(emMouseEnter), 1);
  SendMessageW(window, WM_MOUSEMOVE, 0, At(300, 300));
  EXPECT_EQ(skin.HoverElement(), nullptr);
  EXPECT_EQ(a.Count(emMouseLeave), 1);
  EXPECT_EQ(hooks.Count("enter"), 1);
  EXPECT_EQ(hooks.Count("leave"), 1);
  SendMessageW(window, WM_RBUTTONDOWN, 0, At(20, 20));
  SendMessageW(window, WM_RBUTTONUP, 0, At(20, 20));
  EXPECT_EQ(hooks.Count("rdown"), 1);
  EXPECT_EQ(hooks.Count("rup"), 1);
}

TEST_F(SkinWindowTest, EdgesOfAResizableWindowSizeIt) {
  Skinned(Options(0));
  std::vector<WPARAM> commands;
  skin.OnMessage = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m != WM_SYSCOMMAND) return -1;
    commands.push_back(w);
    return 0;  // no modal sizing loop inside the test
  };
  ProbeElement& corner = Probe(0, 0, 30, 30);
  SendMessageW(window, WM_MOUSEMOVE, 0, At(5, 5));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZENWSE));
  EXPECT_EQ(skin.HoverElement(), nullptr);  // the edge wins over the element under it
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(595, 200));
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(300, 395));
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_SIZE | 4, SC_SIZE | 2, SC_SIZE | 6}));
  EXPECT_EQ(corner.Count(emMouseDown), 0);
  EXPECT_FALSE(skin.ButtonHeld());

  Click(20, 20);  // inside: the element's
  EXPECT_EQ(corner.Count(emClick), 1);
  EXPECT_EQ(commands.size(), 3u);
}

TEST_F(SkinWindowTest, DoubleClickOnTheTopBackgroundMaximisesAndRestores) {
  Skinned(Options(cfClose | cfMaximize));
  int moves = 0;
  skin.OnMessage = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_NCLBUTTONDOWN && w == HTCAPTION) return ++moves, 0;  // no modal move loop
    return -1;
  };
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(300, 40));  // below the caption band
  Pump(20);
  EXPECT_FALSE(IsZoomed(window));
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(300, 15));
  Pump(50);
  EXPECT_TRUE(IsZoomed(window));
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(300, 15));
  Pump(50);
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_EQ(moves, 2);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(300, 200));  // a plain press drags
  EXPECT_EQ(moves, 3);
}

TEST_F(SkinWindowTest, CaptionButtonsActOnTheWindow) {
  Skinned(Options(cfClose | cfMaximize | cfMinimize));
  std::vector<std::pair<UINT, WPARAM>> posted;
  skin.OnMessage = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_CLOSE || m == WM_SYSCOMMAND) return posted.emplace_back(m, w), 0;
    return -1;
  };
  Click(560, 15);
  Click(530, 15);
  Click(500, 15);
  Pump();
  EXPECT_EQ(posted, (std::vector<std::pair<UINT, WPARAM>>{
                        {WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_MAXIMIZE}, {WM_SYSCOMMAND, SC_MINIMIZE}}));
  EXPECT_EQ(skin.FocusElement(), nullptr);  // caption buttons never take the focus
  skin.CaptionButtons()[0]->SetDisabled(true);
  posted.clear();
  Click(560, 15);
  Pump();
  EXPECT_TRUE(posted.empty());

  // An iconic window is not minimised again; a zoomed one is restored.
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(window));
  Click(500, 15);
  Pump();
  EXPECT_TRUE(posted.empty());
  ShowWindow(window, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(window));
  Pump();
  for (const auto& b : skin.CaptionButtons())
    if (b->Kind() == cfMaximize) Click(static_cast<int>(b->Rect().x) + 5, static_cast<int>(b->Rect().y) + 5);
  Pump();
  EXPECT_EQ(posted, (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCOMMAND, SC_RESTORE}}));
}

TEST_F(SkinWindowTest, TheMaximiseButtonShowsRestoreWhileZoomed) {
  Skinned(Options(cfClose | cfMaximize));
  CaptionButton* maximise = nullptr;
  for (const auto& b : skin.CaptionButtons())
    if (b->Kind() == cfMaximize) maximise = b.get();
  ASSERT_NE(maximise, nullptr);
  auto picture = [&] {
    std::vector<ARGB> pixels;
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 28; ++x) pixels.push_back(GetPixel(maximise->Canvas(), x, y));
    return pixels;
  };
  const auto restored = picture();
  ShowWindow(window, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(window));
  Pump();
  EXPECT_NE(picture(), restored);  // the window told it (0x2811), and it drew the restore cell
  ShowWindow(window, SW_RESTORE);
  Pump();
  EXPECT_EQ(picture(), restored);
  // Hover and pressed are cells of their own; drawing the same state again is skipped.
  maximise->Paint(1);
  EXPECT_EQ(maximise->PaintedState(), 1);
  EXPECT_NE(picture(), restored);
}

TEST_F(SkinWindowTest, ANewWindowTextReachesTheTitleWhole) {
  Skinned(Options(std::nullopt));
  const wchar_t title[] = L"安装程序 — Loomwave 中文版";
  SetWindowTextW(window, title);
  EXPECT_EQ(skin.TitleElement()->GetText(), title);
}

TEST_F(SkinWindowTest, KeysClickAndMoveTheFocus) {
  Skinned(Options(0));
  ProbeElement& a = Probe(10, 10, 50, 50);
  ProbeElement& b = Probe(100, 10, 50, 50);
  ProbeElement& c = Probe(200, 10, 50, 50);
  a.answers[emCanFocus] = b.answers[emCanFocus] = 1;  // c may not take the focus
  EXPECT_EQ(SendMessageW(window, emRegisterMnemonic, 'S', reinterpret_cast<LPARAM>(&b)), 1);
  EXPECT_EQ(SendMessageW(window, emRegisterMnemonic, 'S', 0x1234), 0);
  EXPECT_EQ(SendMessageW(window, WM_SYSCHAR, 's', 0), 0);
  EXPECT_EQ(b.Count(emClick), 1);

  SendMessageW(window, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(skin.FocusElement(), &a);
  SendMessageW(window, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(skin.FocusElement(), &b);
  SendMessageW(window, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(skin.FocusElement(), &a);
  SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(a.Count(emClick), 1);
  EXPECT_EQ(a.Last(WM_KEYDOWN).wParam, static_cast<WPARAM>(VK_RETURN));  // offered to the element first
  a.answers[WM_KEYDOWN] = 0;                                            // it keeps its keys
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(a.Count(emClick), 1);
  SendMessageW(window, WM_CHAR, 'x', 0);
  EXPECT_EQ(a.Last(WM_CHAR).wParam, static_cast<WPARAM>('x'));
  EXPECT_EQ(c.Count(WM_CHAR), 0);
}

namespace {
int gLayeredUpdates = 0;
ImportHook* gLayeredHook = nullptr;
using UlwFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
BOOL WINAPI CountingUlw(HWND w, HDC d, POINT* p, SIZE* s, HDC src, POINT* sp, COLORREF k, BLENDFUNCTION* b,
                        DWORD f) {
  ++gLayeredUpdates;
  return gLayeredHook->Original<UlwFn>()(w, d, p, s, src, sp, k, b, f);
}
}  // namespace

TEST_F(SkinWindowTest, ALayeredWindowKeepsItsAlphaAndPresentsOncePerChange) {
  Skinned(Options(0, 0x000000, 200));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(Pixel(300, 300) >> 24, 200u);  // the background carries the window's alpha
  ProbeElement& e = Probe(10, 10, 20, 20);
  EXPECT_EQ(Pixel(15, 15), e.colour);

  ImportHook hook("user32.dll", "UpdateLayeredWindow", reinterpret_cast<void*>(&CountingUlw));
  gLayeredHook = &hook;
  ASSERT_TRUE(hook.Installed());
  gLayeredUpdates = 0;
  e.Invalidate();
  Pump();
  EXPECT_EQ(gLayeredUpdates, 1);
  gLayeredUpdates = 0;
  e.Move(100, 100, 0, 0, mvX | mvY);  // the old and the new area, one update
  EXPECT_EQ(gLayeredUpdates, 1);
  EXPECT_EQ(Pixel(15, 15) >> 24, 200u);
  gLayeredUpdates = 0;
  e.SetColour(0xFF00FF00);  // a repaint
  EXPECT_EQ(gLayeredUpdates, 1);
  gLayeredHook = nullptr;
}
