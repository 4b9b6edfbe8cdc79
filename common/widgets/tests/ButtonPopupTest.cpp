// A quick button's popup menus: the point at each edge, the button down while
// its menu is open, the menu's alignment and look taken from the button, the
// width from the button, and a popup at the cursor closing an open menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "Forms.h"
#include "Foundation.h"
#include "QuickBtn.h"
#include "QuickControls.h"
#include "QuickPopup.h"

namespace {

class TButtonPopupEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
  }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TButtonPopupEnvironment());

class ButtonPopup : public ::testing::Test {
protected:
  void SetUp() override {
    SetCursorPos(0, 0);
    Form.SetBounds(100, 100, 300, 200);
    Button = new TQuickBtn(&Form);
    Button->SetParent(&Form);
    Button->SetBounds(40, 30, 120, 24);
    Button->SetPopupMenu(&Menu);
    Button->SetPopupButton(mbLeft);
    Button->Loaded();
    NewQuickMenuItem(Menu.GetItems(), -1, L"One", nullptr);
    NewQuickMenuItem(Menu.GetItems(), -1, L"Two", nullptr);
    Form.Show();
    Application.ProcessMessages();
    // Every opening records what the menu saw and closes it again.
    Menu.OnOpenWindow = [this](TObject*, TQuickPopupMenuWindow* W) {
      Point = Menu.GetPopupPoint();
      Align = Menu.GetPopupAlign();
      DownWhileOpen = Button->GetDown();
      Props = *W->GetProps();
      MinWidth = W->GetProps()->MinWidth;
      ++Opened;
      PostMessageW(W->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
  }
  TForm Form{nullptr};
  TQuickPopupMenu Menu{&Form};
  TQuickBtn* Button = nullptr;
  TPoint Point{};
  TPopupAlign Align = Popup_Normal;
  bool DownWhileOpen = false;
  TQuickMenuLook Props;
  int MinWidth = -1, Opened = 0;
};

TEST_F(ButtonPopup, PointsPerEdgeAndTheButtonDown) {
  const TPoint Origin = Button->ClientToScreen(TPoint{0, 0});
  const int W = Button->GetWidth(), H = Button->GetHeight();
  // Without a border the inner margin and the border are 0.
  struct {
    TPopupAlign Align;
    TPopupAlignment Alignment;
    int X, Y;
  } Cases[] = {
      {Popup_Bottom, paLeft, 0, H}, {Popup_Bottom, paRight, W - 1, H}, {Popup_Bottom, paCenter, W / 2, H},
      {Popup_Top, paLeft, 0, 0},    {Popup_Right, paLeft, W, 0},
  };
  for (const auto& C : Cases) {
    Menu.SetAlignment(C.Alignment);
    Button->SetPopupAlign(C.Align);
    Button->DropDownPopup(&Menu, C.Align, 0);
    EXPECT_EQ(Point.X, Origin.X + C.X) << C.Align << " " << C.Alignment;
    EXPECT_EQ(Point.Y, Origin.Y + C.Y) << C.Align << " " << C.Alignment;
    EXPECT_EQ(Align, C.Align);
    EXPECT_TRUE(DownWhileOpen);
    EXPECT_FALSE(Button->GetDown());
  }
  EXPECT_EQ(Opened, 5);
  EXPECT_EQ(Menu.GetPopupComponent(), Button);
}

TEST_F(ButtonPopup, WidthAndLookFromTheButton) {
  Button->DropDownPopup(&Menu, Popup_Bottom, 1);
  EXPECT_EQ(MinWidth, Button->GetWidth());
  EXPECT_EQ(QuickPopup::DefaultProps()->MinWidth, 0);  // put back

  const TColorRef DefaultColor = QuickPopup::DefaultProps()->Color;
  Button->SetOptions(Button->GetOptions() | BtnOption(tbOwnPopupProp));
  int Theirs = 0;
  Menu.OnOpenWindow = [&, Inner = Menu.OnOpenWindow](TObject* S, TQuickPopupMenuWindow* W) {
    ++Theirs;
    Inner(S, W);
  };
  Button->DropDownPopup(&Menu, Popup_Bottom, 0);
  EXPECT_EQ(Theirs, 1);  // the menu's own handler still runs, after the look
  EXPECT_EQ(Props.Alpha, 236);
  EXPECT_NE(Props.Color, DefaultColor);
  const TColorRef Text = Props.TextColor;
  Button->SetOptions(Button->GetOptions() | BtnOption(tbShowDisabled));
  Button->DropDownPopup(&Menu, Popup_Bottom, 0);
  EXPECT_EQ(Props.TextColor, BlendColors(Text, Props.Color, 160));
}

TEST_F(ButtonPopup, AtTheCursorClosesAnOpenMenuFirst) {
  SetCursorPos(150, 160);
  Button->PopupAtCursor(true);
  EXPECT_EQ(Opened, 1);
  POINT C;
  GetCursorPos(&C);
  EXPECT_EQ(Point.X, C.x);
  EXPECT_EQ(Point.Y, C.y);

  // With a menu open the call only closes it.
  TQuickPopupMenu Other(nullptr);
  NewQuickMenuItem(Other.GetItems(), -1, L"Else", nullptr);
  bool ClosedIt = false;
  Other.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow*) {
    Button->PopupAtCursor(true);
    ClosedIt = Other.Windows().empty();
  };
  Other.PopupAt(200, 200, nullptr, nullptr);
  EXPECT_TRUE(ClosedIt);
  EXPECT_EQ(Opened, 1);
  SetCursorPos(0, 0);
}

// With tbFlatCornersOnPopup the corners on the menu's side are square while it
// is open; an over effect stays on meanwhile, whatever the pointer does; both go
// back afterwards.
TEST_F(ButtonPopup, CornersAndOverEffectWhileOpen) {
  Button->SetOptions(Button->GetOptions() | BtnOption(tbFlatCornersOnPopup));
  Button->SetAllCorners(BC_Rounded_Full);
  Button->SetFXType(FX_Blend);
  Button->SetFXWhen(FX_OnOver);
  uint32_t CornersOpen = 0;
  bool EffectOpen = false;
  Menu.OnOpenWindow = [&, Inner = Menu.OnOpenWindow](TObject* S, TQuickPopupMenuWindow* W) {
    CornersOpen = uint32_t(Button->GetCorner(0)) | Button->GetCorner(1) << 8 | Button->GetCorner(2) << 16 |
                  Button->GetCorner(3) << 24;
    EffectOpen = Button->GetEffect().On;
    Inner(S, W);
  };
  Button->DropDownPopup(&Menu, Popup_Bottom, 0);
  EXPECT_EQ(CornersOpen, TCornerSet({{BC_Rounded_Full, BC_Rounded_Full, BC_Square, BC_Square}}).Value());
  EXPECT_TRUE(EffectOpen);
  for (int I = 0; I < 4; ++I) EXPECT_EQ(Button->GetCorner(I), BC_Rounded_Full);
  EXPECT_FALSE(Button->GetEffect().On);
  EXPECT_EQ(Button->GetFXWhen(), FX_OnOver);
}

// A button whose memory is scribbled over when it is freed: touching it after its
// end reads nonsense.
class TScribbledBtn : public TQuickBtn {
public:
  using TQuickBtn::TQuickBtn;
  static void operator delete(void* P, size_t N) {
    std::memset(P, 0xDD, N);  // kept, never reused: any later use is wild
  }
};

// A handler that frees the button while its menu is open: the popup ends without
// touching the button again.
TEST_F(ButtonPopup, AButtonFreedWhileItsMenuIsOpen) {
  auto* Doomed = new TScribbledBtn(&Form);
  Doomed->SetParent(&Form);
  Doomed->SetBounds(40, 80, 120, 24);
  Doomed->SetOptions(Doomed->GetOptions() | BtnOption(tbFlatCornersOnPopup));
  Doomed->SetAllCorners(BC_Rounded_Full);
  Doomed->SetFXType(FX_Blend);
  Doomed->SetFXWhen(FX_OnOver);
  Doomed->Loaded();
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    delete Doomed;
    PostMessageW(W->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  Doomed->DropDownPopup(&Menu, Popup_Bottom, 1);
  EXPECT_EQ(Menu.GetPopupComponent(), nullptr);
  EXPECT_EQ(QuickPopup::DefaultProps()->MinWidth, 0) << "the defaults are put back all the same";
}

}  // namespace
