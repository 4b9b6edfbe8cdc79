// The popup menu open on the screen: its modal loop driven by input posted from
// its own handlers, the commands it posts, its submenus, the clicks that close
// it, the one-open rule and the ways out of the loop.
#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "Forms.h"
#include "Foundation.h"
#include "HiddenCursorDrag.h"
#include "LaterCall.h"
#include "QuickControls.h"
#include "QuickFont.h"
#include "QuickPopup.h"

namespace {

class TTrackEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
    AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
    ::SetFancyAnimations(1);
  }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TTrackEnvironment());

// Pumps messages until Done, at most a generous time; answers Done().
bool PumpUntil(const std::function<bool()>& Done, int Ms = 5000) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > End) return false;
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&M);
      DispatchMessageW(&M);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

void PostKey(TQuickPopupMenuWindow* W, WPARAM Key) { PostMessageW(W->GetHandle(), WM_KEYDOWN, Key, 0); }

// A client point of an item of a window, as a mouse message's lParam.
LPARAM ItemPoint(TQuickPopupMenuWindow* W, const TMenuItem* Item) {
  const int I = W->IndexOf(Item);
  const TRect R = W->GetLayout().ItemRects[I];
  return MAKELPARAM((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// The menus open at (700, 500), away from the top-left corner where the other
// tests of the display show their windows and move the pointer: a real move
// over a menu would change its highlight under the posted input.
class QuickPopupTrack : public ::testing::Test {
protected:
  void SetUp() override {
    SetCursorPos(0, 0);
    for (const wchar_t* C : {L"&First", L"Second", L"-", L"Third"})
      Items.push_back(NewQuickMenuItem(Menu.GetItems(), -1, C, [this, C](TObject*) { Clicked.push_back(C); }));
  }
  TQuickPopupMenu Menu{nullptr};
  std::vector<TMenuItem*> Items;
  std::vector<String> Clicked;
};

TEST_F(QuickPopupTrack, KeysRunOneCommandAfterTheMenuCloses) {
  std::vector<TMenuItem*> Selected;
  Menu.OnSelectItem = [&](TObject*, TMenuItem* I) { Selected.push_back(I); };
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    for (WPARAM K : {VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}) PostKey(W, K);
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_FALSE(QuickPopup::IsPopupActive());
  EXPECT_TRUE(Clicked.empty());  // the click comes from the posted command
  EXPECT_TRUE(PumpUntil([&] { return !Clicked.empty(); }));
  PumpUntil([] { return false; }, 100);  // a second command would have arrived by now
  EXPECT_EQ(Clicked, std::vector<String>{L"Second"});
  ASSERT_GE(Selected.size(), 3u);
  EXPECT_EQ(Selected[0], Items[0]);
  EXPECT_EQ(Selected[1], Items[1]);
  EXPECT_EQ(Selected.back(), nullptr);  // the last window went
}

TEST_F(QuickPopupTrack, AcceleratorsEscapeAltAndTheNavigationCommands) {
  // The only item of accelerator F runs at once.
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) { PostKey(W, 'F'); };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return !Clicked.empty(); }));
  EXPECT_EQ(Clicked, std::vector<String>{L"&First"});

  // Escape at the root closes the menu; Alt released does too.
  for (auto Post : std::vector<std::function<void(HWND)>>{
           [](HWND H) { PostMessageW(H, WM_KEYDOWN, VK_ESCAPE, 0); },
           [](HWND H) { PostMessageW(H, WM_SYSKEYUP, VK_MENU, 0); }}) {
    Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) { Post(W->GetHandle()); };
    Menu.PopupAt(700, 500, nullptr, nullptr);
    EXPECT_FALSE(QuickPopup::IsPopupActive());
  }

  // The workstation's commands move the highlight of the open menu.
  std::vector<int32_t> Answers;
  TMenuItem* HotAfter = nullptr;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    Later([&, W] {
      Answers.push_back(QuickPopup::ManagerQuery(1, 2));   // down: First
      Answers.push_back(QuickPopup::ManagerQuery(1, 2));   // down: Second
      Answers.push_back(QuickPopup::ManagerQuery(1, -2));  // up: First
      Answers.push_back(QuickPopup::ManagerQuery(12, 1));  // not a navigation command
      HotAfter = W->GetHotItem();
      Answers.push_back(QuickPopup::ManagerQuery(11, 1));  // Escape
    });
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_EQ(Answers, (std::vector<int32_t>{1, 1, 1, 0, 1}));
  EXPECT_EQ(HotAfter, Items[0]);
  EXPECT_EQ(QuickPopup::ManagerQuery(1, 1), 0);
  Clicked.clear();
  PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(Clicked.empty());
}

TEST_F(QuickPopupTrack, SubmenuOpensOnHoverAndALeafClickRunsIt) {
  TMenuItem* Sub = NewQuickMenuItem(Menu.GetItems(), -1, L"More", nullptr);
  TMenuItem* Leaf = NewQuickMenuItem(Sub, -1, L"Leaf", [&](TObject*) { Clicked.push_back(L"Leaf"); });
  NewQuickMenuItem(Sub, -1, L"Other", nullptr);
  int Opened = 0;
  QuickPopup::SubmenuDelay = 30;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    ++Opened;
    if (W->GetLevel() == 0) {
      Later([=] { PostMessageW(W->GetHandle(), WM_MOUSEMOVE, 0, ItemPoint(W, Sub)); });
    } else {
      Later([&, W] {
        // The submenu sits at the item's right edge.
        const TRect R = Menu.Windows()[0]->ItemScreenRect(Sub);
        EXPECT_GE(W->GetBoundsRect().Left, R.Right - 1) << W->GetLayout().Bounds.Left << " " << W->GetLeft();
        const LPARAM P = ItemPoint(W, Leaf);
        PostMessageW(W->GetHandle(), WM_MOUSEMOVE, 0, P);
        PostMessageW(W->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, P);
        PostMessageW(W->GetHandle(), WM_LBUTTONUP, 0, P);
      });
    }
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  QuickPopup::SubmenuDelay = 300;
  EXPECT_EQ(Opened, 2);
  EXPECT_TRUE(PumpUntil([&] { return !Clicked.empty(); }));
  EXPECT_EQ(Clicked, std::vector<String>{L"Leaf"});
}

// Hovering a plain sibling of an open submenu's item closes the submenu after
// half as long again as the submenu delay; the root stays open.
TEST_F(QuickPopupTrack, APlainSiblingClosesAnOpenSubmenuLater) {
  TMenuItem* Sub = NewQuickMenuItem(Menu.GetItems(), -1, L"More", nullptr);
  NewQuickMenuItem(Sub, -1, L"Leaf", nullptr);
  QuickPopup::SubmenuDelay = 40;
  std::chrono::steady_clock::time_point Hovered{}, Closed{};
  size_t OpenAfter = 0;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    if (W->GetLevel() == 0) {
      Later([=] { PostMessageW(W->GetHandle(), WM_MOUSEMOVE, 0, ItemPoint(W, Sub)); });
      return;
    }
    Later([&] {
      TQuickPopupMenuWindow* Root = Menu.Windows()[0];
      Hovered = std::chrono::steady_clock::now();
      PostMessageW(Root->GetHandle(), WM_MOUSEMOVE, 0, ItemPoint(Root, Items[1]));
    });
  };
  Menu.OnCloseWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    if (W->GetLevel() != 1 || Closed != std::chrono::steady_clock::time_point{}) return;
    Closed = std::chrono::steady_clock::now();
    Later([&] {
      OpenAfter = Menu.Windows().size();
      QuickPopup::CloseActivePopup();
    });
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  QuickPopup::SubmenuDelay = 300;
  EXPECT_EQ(OpenAfter, 1u) << "the root stays";
  EXPECT_GE(Closed - Hovered, std::chrono::milliseconds(60));
}

// A window that records the clicks it is given.
struct TClickSink {
  HWND Wnd = nullptr;
  int Downs = 0;
  WPARAM LastW = 0;
  static LRESULT CALLBACK Proc(HWND H, UINT M, WPARAM W, LPARAM L) {
    auto* S = reinterpret_cast<TClickSink*>(GetWindowLongPtrW(H, GWLP_USERDATA));
    if (S && M == WM_LBUTTONDOWN) {
      ++S->Downs;
      S->LastW = W;
    }
    return DefWindowProcW(H, M, W, L);
  }
  TClickSink() {
    WNDCLASSW C{};
    C.lpfnWndProc = Proc;
    C.hInstance = GetModuleHandleW(nullptr);
    C.lpszClassName = L"QuickPopupTrackSink";
    RegisterClassW(&C);
    Wnd = CreateWindowExW(0, C.lpszClassName, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, C.hInstance, nullptr);
    SetWindowLongPtrW(Wnd, GWLP_USERDATA, LONG_PTR(this));
  }
  ~TClickSink() { DestroyWindow(Wnd); }
};

TEST_F(QuickPopupTrack, ClicksOutsideCloseAndArePassedOnUnlessEaten) {
  struct {
    TQuickPopupOptions Options;
    int Passed;
  } Cases[] = {{DefaultQuickPopupOptions, 1}, {DefaultQuickPopupOptions | PopupOption(poEatClicks), 0}};
  for (const auto& C : Cases) {
    TClickSink Sink;
    Menu.SetOptions(C.Options);
    Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow*) {
      PostMessageW(Sink.Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    };
    Menu.PopupAt(700, 500, nullptr, nullptr);
    EXPECT_FALSE(QuickPopup::IsPopupActive());
    PumpUntil([&] { return Sink.Downs >= C.Passed && C.Passed > 0; }, C.Passed ? 5000 : 50);
    EXPECT_EQ(Sink.Downs, C.Passed) << C.Options;
    if (C.Passed) EXPECT_EQ(Sink.LastW, WPARAM(MK_LBUTTON));
  }
  EXPECT_TRUE(Clicked.empty());
}

TEST_F(QuickPopupTrack, OneOpenMenuAndTheWaysOutOfTheLoop) {
  // A second menu opened while the first is open closes the first.
  TQuickPopupMenu Other(nullptr);
  NewQuickMenuItem(Other.GetItems(), -1, L"Else", nullptr);
  bool OtherOpen = false, Refused = true;
  Other.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    OtherOpen = QuickPopup::ActivePopup == &Other && Menu.Windows().empty();
    PostKey(W, VK_ESCAPE);
  };
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow*) { Other.PopupAt(720, 520, nullptr, nullptr); };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_TRUE(OtherOpen);
  EXPECT_FALSE(QuickPopup::IsPopupActive());

  // From its own handler the open menu is not opened again.
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    Menu.PopupAt(10, 10, nullptr, nullptr);
    Refused = Menu.Windows().size() == 1 && Menu.Windows()[0] == W;
    PostKey(W, VK_ESCAPE);
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_TRUE(Refused);

  // The application's activation closes the menu (through the thread hook).
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    Later([W] { SendMessageW(W->GetHandle(), WM_ACTIVATEAPP, FALSE, 0); });
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_FALSE(QuickPopup::IsPopupActive());

  // WM_QUIT ends the loop and reaches the loop outside with its code.
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow*) { PostQuitMessage(7); };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  MSG M{};
  bool Quit = false;
  PumpUntil([&] {
    if (PeekMessageW(&M, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) Quit = true;
    return Quit;
  });
  EXPECT_TRUE(Quit);
  EXPECT_EQ(M.wParam, WPARAM(7));

  // A disabled item opens nothing; an item without visible children neither.
  Items[0]->SetEnabled(false);
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow*) { ADD_FAILURE() << "opened"; };
  Menu.PopupAt(700, 500, nullptr, Items[0]);
  Menu.PopupAt(700, 500, nullptr, Items[1]);
  EXPECT_FALSE(QuickPopup::IsPopupActive());
}

TEST_F(QuickPopupTrack, LayoutOfTheOpenWindow) {
  Items[3]->SetRadioItem(true);
  NewQuickMenuItem(Menu.GetItems(), -1, L"Cut", nullptr)->SetShortCut(ShortCut('X', ssCtrl));
  Items[1]->SetDefault(true);
  TRect Bounds{};
  TMenuItem* Hot = nullptr;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) { PostKey(W, VK_ESCAPE); };
  Menu.OnSelectItem = [&](TObject*, TMenuItem* I) {
    if (!Hot && I) Hot = I;
    if (!Menu.Windows().empty()) Bounds = Menu.Windows()[0]->GetBoundsRect();
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  // The Default item is the first highlight; the window is at the point.
  EXPECT_EQ(Hot, Items[1]);
  EXPECT_EQ(Bounds.Left, 700);
  EXPECT_EQ(Bounds.Top, 500);
  EXPECT_GT(Bounds.Width(), 40);
}

// The application's message handler sees the loop's messages first and may drop
// them; its idle handler runs while the loop waits.
TEST_F(QuickPopupTrack, TheApplicationsMessageAndIdleHandlersRun) {
  int Seen = 0, Idle = 0;
  Application.OnMessage = [&](MSG& M, bool& Handled) {
    if (M.message != WM_KEYDOWN) return;
    ++Seen;
    Handled = M.wParam == VK_DOWN;  // the highlight never moves: Enter runs nothing
  };
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    for (WPARAM K : {VK_DOWN, VK_RETURN}) PostKey(W, K);
    Application.OnIdle = [&, W](TObject*, bool& Done) {
      if (++Idle == 1) PostKey(W, VK_ESCAPE);
      Done = true;
    };
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  Application.OnMessage = nullptr;
  Application.OnIdle = nullptr;
  EXPECT_FALSE(QuickPopup::IsPopupActive());
  EXPECT_EQ(Seen, 3);
  EXPECT_GE(Idle, 1);
  PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(Clicked.empty());
}

// F1 asks the application's help for the highlighted item's context, else the
// first of the shown item and its parents, else the menu's.
TEST_F(QuickPopupTrack, F1AsksForTheHelpOfTheMoment) {
  Items[0]->SetHelpContext(11);
  TMenuItem* More = NewQuickMenuItem(Menu.GetItems(), -1, L"More", nullptr);
  More->SetHelpContext(7);
  NewQuickMenuItem(More, -1, L"Leaf", nullptr);
  Menu.SetHelpContext(3);
  std::vector<intptr_t> Asked;
  Application.OnHelp = [&](uint16_t Command, intptr_t Data, bool&) {
    if (Command == HELP_CONTEXT) Asked.push_back(Data);
    return true;
  };
  struct {
    const char* Name;
    std::vector<WPARAM> Keys;
    intptr_t Context;
  } const Cases[] = {
      {"nothing highlighted", {}, 3},
      {"an item of its own", {VK_DOWN}, 11},
      {"from the submenu's item", {VK_UP, VK_RIGHT, VK_DOWN}, 7},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Asked.clear();
    Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
      if (W->GetLevel() > 0) return;
      for (WPARAM K : C.Keys) PostKey(W, K);
      PostMessageW(W->GetHandle(), 0x4D, 0, 0);  // the help key's message
      Later([] { QuickPopup::CloseActivePopup(); });
    };
    Menu.PopupAt(700, 500, nullptr, nullptr);
    EXPECT_EQ(Asked, std::vector<intptr_t>{C.Context});
  }
  Application.OnHelp = nullptr;
}

// The highlighted item's long hint goes to the application while the menu is up.
TEST_F(QuickPopupTrack, TheHighlightedItemsHintGoesToTheApplication) {
  Items[1]->SetHint(L"Second|Saves the second take");
  std::vector<String> Hints;
  Application.OnHint = [&](TObject*) { Hints.push_back(Application.GetHint()); };
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    for (WPARAM K : {VK_DOWN, VK_DOWN, VK_ESCAPE}) PostKey(W, K);
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  Application.OnHint = nullptr;
  EXPECT_EQ(Hints, std::vector<String>{L"Saves the second take"});
  Application.SetHint(L"");
}

// Dragging a draggable item out of the menu runs it once and leaves its
// picture and the grab point for the caller; no fade follows a drag.
TEST_F(QuickPopupTrack, DraggingAnItemLeavesItsPicture) {
  static_cast<TQuickMenuItem*>(Items[1])->SetFlags(MenuItemFlag(qmfDraggable));
  TRect R{};
  POINT Grab{};
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    Later([&, W] {
      R = W->ItemScreenRect(Items[1]);
      const LPARAM P = ItemPoint(W, Items[1]);
      Grab = {W->GetLeft() + GET_X_LPARAM(P), W->GetTop() + GET_Y_LPARAM(P)};
      PostMessageW(W->GetHandle(), WM_MOUSEMOVE, 0, P);
      PostMessageW(W->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, P);
      PostMessageW(W->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(GET_X_LPARAM(P) + 12, GET_Y_LPARAM(P)));
    });
  };
  const int Fading = QuickPopup::FadingWindowCount();  // earlier tests' fades may still run
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_FALSE(QuickPopup::IsPopupActive());
  EXPECT_TRUE(Menu.GetDragged());
  ASSERT_NE(Menu.GetDragBitmap(), nullptr);
  EXPECT_EQ(Menu.GetDragBitmap()->GetWidth(), R.Width());
  EXPECT_EQ(Menu.GetDragBitmap()->GetHeight(), R.Height());
  EXPECT_EQ(Menu.GetDragOffset().X, Grab.x + 12 - R.Left + 1);
  EXPECT_EQ(Menu.GetDragOffset().Y, Grab.y - R.Top + 1);
  EXPECT_LE(QuickPopup::FadingWindowCount(), Fading);
  EXPECT_TRUE(PumpUntil([&] { return !Clicked.empty(); }));
  EXPECT_EQ(Clicked, std::vector<String>{L"Second"});
}

}  // namespace

// With the number bar shown the wheel scrolls the columns through the bar; the
// highlight stays where it was.
TEST(QuickPopupTrackBar, TheWheelGoesToAShownNumberBar) {
  TQuickPopupMenu Menu(nullptr);
  RECT Work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
  const int W = (Work.right - Work.left) / 4, H = (Work.bottom - Work.top) * 6 / 10;
  for (int I = 0; I < 8; ++I)
    NewQuickMenuItem(Menu.GetItems(), -1, L"Item " + IntToStr(I), nullptr)->OnMeasureItem =
        [=](TObject*, TCanvas*, int& MW, int& MH) { MW = W, MH = H; };
  bool Shown = false;
  int Position = -1;
  TMenuItem* Hot = nullptr;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* Win) {
    Later([&, Win] {
      Shown = Win->GetScrollBar()->GetVisible();
      Hot = Win->GetHotItem();
      const TRect B = Win->GetBoundsRect();
      PostMessageW(Win->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(B.Left + 20, B.Top + 20));
      Later([&, Win] {
        Position = Win->GetScrollBar()->GetPosition();
        EXPECT_EQ(Win->GetHotItem(), Hot);
        PostKey(Win, VK_ESCAPE);
      });
    });
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_FALSE(QuickPopup::IsPopupActive());
  EXPECT_TRUE(Shown);
  EXPECT_GT(Position, 0) << "the bar scrolled";
  EXPECT_EQ(Position % 50, 0) << "by whole lines";
}
