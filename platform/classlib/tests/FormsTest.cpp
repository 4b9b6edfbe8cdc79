// Forms, the application, menus, dialogs, timers and the clipboard, driven as the
// system drives them: messages posted and sent to the windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "Clipbrd.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "PngImage.h"

inline bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}
inline bool operator==(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }
inline std::ostream& operator<<(std::ostream& O, const TRect& R) {
  return O << "(" << R.Left << "," << R.Top << ")-(" << R.Right << "," << R.Bottom << ")";
}
inline std::ostream& operator<<(std::ostream& O, const TPoint& P) { return O << "(" << P.X << "," << P.Y << ")"; }

namespace {

// Handles messages until Done holds, within a generous bound.
template <class F>
bool PumpUntil(F&& Done, int Seconds = 10) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > End) return false;
    Application.ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// A coloured box with its name written in it.
class TBox : public TCustomControl {
public:
  TBox(TComponent* AOwner, TWinControl* AParent, const String& AName, TColor AColor, TAlign AAlign) : TCustomControl(AOwner) {
    SetName(AName);
    SetColor(AColor);
    SetBounds(0, 0, 40, 30);
    SetAlign(AAlign);
    SetParent(AParent);
  }

protected:
  void Paint() override {
    TCanvas* C = GetCanvas();
    C->GetBrush()->SetColor(GetColor());
    C->FillRect(GetClientRect());
    C->GetFont()->SetColor(clBlack);
    C->TextOut(3, 3, GetName());
  }
};

class Forms : public ::testing::Test {
protected:
  void SetUp() override {
    Application.OnException = [this](TObject*, const String& M) { Errors.push_back(M); };
  }
  void TearDown() override {
    Application.OnException = nullptr;
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : UTF8Encode(Errors.front()));
  }
  std::vector<String> Errors;
};

TRect BoundsOf(TControl* C) { return C->GetBoundsRect(); }

TEST_F(Forms, AlignedAndAnchoredChildrenFollowTheParentsSize) {
  auto F = std::make_unique<TForm>(nullptr);
  F->SetBorderStyle(bsNone);
  F->SetBounds(60, 60, 300, 200);
  F->GetPadding()->SetBounds(2, 2, 2, 2);
  auto* Top = new TBox(F.get(), F.get(), L"Top", clYellow, alTop);
  auto* Bottom = new TBox(F.get(), F.get(), L"Bottom", clSilver, alBottom);
  auto* Left = new TBox(F.get(), F.get(), L"Left", clBlue, alLeft);
  auto* Right = new TBox(F.get(), F.get(), L"Right", clLime, alRight);
  Right->SetAlignWithMargins(true);
  Right->GetMargins()->SetBounds(5, 5, 5, 5);
  auto* Client = new TBox(F.get(), F.get(), L"Client", clWhite, alClient);
  // A second top box placed below the first keeps its place in the stack.
  auto* Top2 = new TBox(F.get(), nullptr, L"Top2", clMaroon, alNone);
  Top2->SetBounds(0, 100, 40, 20);
  Top2->SetParent(F.get());
  Top2->SetAlign(alTop);
  auto* Corner = new TBox(F.get(), F.get(), L"Corner", clRed, alNone);
  Corner->SetBounds(250, 150, 30, 20);
  Corner->SetAnchors(akRight | akBottom);
  auto* Wide = new TBox(F.get(), F.get(), L"Wide", clGray, alNone);
  // Anchored left and right it stretches; anchored neither top nor bottom its
  // centre keeps its share of the height.
  Wide->SetBounds(100, 90, 60, 10);
  Wide->SetAnchors(akLeft | akRight);
  F->Show();

  struct TRow {
    int W, H;
    TRect Top, Top2, Bottom, Left, Right, Client, Corner, Wide;
  };
  const TRow Rows[] = {
      {300, 200, Bounds(2, 2, 296, 30), Bounds(2, 32, 296, 20), Bounds(2, 168, 296, 30), Bounds(2, 52, 40, 116),
       Bounds(253, 57, 40, 106), Bounds(42, 52, 206, 116), Bounds(250, 150, 30, 20), Bounds(100, 90, 60, 10)},
      {400, 260, Bounds(2, 2, 396, 30), Bounds(2, 32, 396, 20), Bounds(2, 228, 396, 30), Bounds(2, 52, 40, 176),
       Bounds(353, 57, 40, 166), Bounds(42, 52, 306, 176), Bounds(350, 210, 30, 20), Bounds(100, 119, 160, 10)},
      {250, 150, Bounds(2, 2, 246, 30), Bounds(2, 32, 246, 20), Bounds(2, 118, 246, 30), Bounds(2, 52, 40, 66),
       Bounds(203, 57, 40, 56), Bounds(42, 52, 156, 66), Bounds(200, 100, 30, 20), Bounds(100, 66, 10, 10)},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.W << "x" << R.H);
    F->SetBounds(60, 60, R.W, R.H);
    ASSERT_EQ(F->GetClientWidth(), R.W);
    EXPECT_EQ(BoundsOf(Top), R.Top);
    EXPECT_EQ(BoundsOf(Top2), R.Top2);
    EXPECT_EQ(BoundsOf(Bottom), R.Bottom);
    EXPECT_EQ(BoundsOf(Left), R.Left);
    EXPECT_EQ(BoundsOf(Right), R.Right);
    EXPECT_EQ(BoundsOf(Client), R.Client);
    EXPECT_EQ(BoundsOf(Corner), R.Corner);
    EXPECT_EQ(BoundsOf(Wide), R.Wide);
  }

  // A direct move is the anchored control's new rule; a hidden aligned control
  // gives its room to the others.
  Corner->SetLeft(100);
  F->SetBounds(60, 60, 300, 200);
  EXPECT_EQ(BoundsOf(Corner), Bounds(150, 150, 30, 20));
  Bottom->Hide();
  EXPECT_EQ(BoundsOf(Client), Bounds(42, 52, 206, 146));
  Bottom->Show();

  // Alignment held back while many changes are made, done once at the end.
  F->DisableAlign();
  Top->SetHeight(50);
  EXPECT_EQ(BoundsOf(Client).Top, 52);
  F->EnableAlign();
  EXPECT_EQ(BoundsOf(Client).Top, 72);
  Top->SetHeight(30);

  // A custom alignment places the control where the handler says.
  F->OnAlignPosition = [](TWinControl*, TControl*, int& L, int& T, int& W, int& H, TRect& R, TAlignInfo) {
    L = R.Right - 10;
    T = R.Top;
    W = 10;
    H = 10;
  };
  Wide->SetAlign(alCustom);
  EXPECT_EQ(BoundsOf(Wide), Bounds(238, 52, 10, 10));
  Wide->Hide();

  if (const char* Dir = std::getenv("VX_ARTIFACTS")) {
    TBitmap Bmp;
    Bmp.SetPixelFormat(pf32bit);
    Bmp.SetSize(300, 200);
    F->PaintTo(Bmp.GetCanvas()->GetHandle(), 0, 0);
    TPngImage Png;
    Png.Assign(&Bmp);
    Png.SaveToFile(L"Z:" + UTF8ToString(Dir) + L"/classlib-forms.png");
  }
}

TEST(Alignment, AutoSizeTakesTheChildrensExtentWithinTheLimits) {
  TForm F(nullptr);
  auto* Panel = new TBox(&F, &F, L"Panel", clWhite, alNone);
  Panel->GetPadding()->SetBounds(0, 0, 4, 4);
  auto* C = new TBox(&F, Panel, L"C", clWhite, alNone);
  C->SetBounds(10, 10, 50, 20);
  Panel->SetAutoSize(true);
  EXPECT_EQ(BoundsOf(Panel), Bounds(0, 0, 64, 34));
  C->SetWidth(80);
  EXPECT_EQ(Panel->GetWidth(), 94);
  Panel->OnConstrainedResize = [](TObject*, int&, int&, int& MaxWidth, int&) { MaxWidth = 70; };
  C->SetWidth(90);
  EXPECT_EQ(Panel->GetWidth(), 70);
}

TEST_F(Forms, ScaleByScalesBoundsFontsAndMarginsAndIgnoresBadFactors) {
  auto F = std::make_unique<TForm>(nullptr);
  F->SetBounds(10, 20, 200, 100);
  F->GetFont()->SetHeight(-12);
  auto* Child = new TBox(F.get(), F.get(), L"Child", clWhite, alNone);
  Child->SetBounds(10, 10, 50, 20);
  Child->GetMargins()->SetBounds(2, 2, 2, 2);
  auto* OwnFont = new TBox(F.get(), F.get(), L"Own", clWhite, alNone);
  OwnFont->GetFont()->SetHeight(-10);
  F->ScaleBy(144, 96);
  EXPECT_EQ(BoundsOf(F.get()), Bounds(10, 20, 300, 150));  // a form keeps its place
  EXPECT_EQ(BoundsOf(Child), Bounds(15, 15, 75, 30));
  EXPECT_EQ(F->GetFont()->GetHeight(), -18);
  EXPECT_EQ(Child->GetFont()->GetHeight(), -18);  // through its parent's font
  EXPECT_EQ(OwnFont->GetFont()->GetHeight(), -15);
  EXPECT_EQ(Child->GetMargins()->GetLeft(), 3);
  EXPECT_EQ(F->GetPixelsPerInch(), Screen.GetPixelsPerInch() * 3 / 2);
  for (auto [M, D] : {std::pair{0, 96}, std::pair{96, 0}, std::pair{-1, 96}}) {
    F->ScaleBy(M, D);
    EXPECT_EQ(BoundsOf(Child), Bounds(15, 15, 75, 30));
  }
}

// A form that ends its modal loop with mrOk when a posted message says so,
// noting what it saw meanwhile.
class TModalProbe : public TForm {
public:
  using TForm::TForm;
  static constexpr UINT WM_FINISH = WM_APP + 1;
  HWND Other = nullptr;
  bool OtherWasEnabled = true;
  int LevelSeen = 0;

  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_FINISH) {
      OtherWasEnabled = IsWindowEnabled(Other);
      LevelSeen = Application.GetModalLevel();
      SetModalResult(mrOk);
      return;
    }
    TForm::Dispatch(M);
  }
};

TEST_F(Forms, ShowModalRunsItsOwnLoopAndDisablesTheOtherWindows) {
  auto Other = std::make_unique<TForm>(nullptr);
  Other->SetBorderStyle(bsNone);
  Other->SetBounds(0, 0, 50, 50);
  Other->Show();
  auto F = std::make_unique<TModalProbe>(nullptr);
  F->Other = Other->GetHandle();
  int Closes = 0;
  F->OnClose = [&](TObject*, TCloseAction&) { ++Closes; };
  F->OnShow = [&](TObject*) { PostMessageW(F->GetHandle(), TModalProbe::WM_FINISH, 0, 0); };
  EXPECT_EQ(F->ShowModal(), mrOk);
  EXPECT_EQ(F->GetModalResult(), 1);
  EXPECT_FALSE(F->OtherWasEnabled);
  EXPECT_EQ(F->LevelSeen, 1);
  EXPECT_TRUE(IsWindowEnabled(Other->GetHandle()));
  EXPECT_EQ(Application.GetModalLevel(), 0);
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(F->GetVisible());
  EXPECT_THROW(Other->ShowModal(), EInvalidOperation);  // it is visible

  // A close refused by OnCloseQuery keeps the loop running; the window's close
  // button ends it with mrCancel.
  int Queries = 0;
  F->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++Queries > 1; };
  F->OnShow = [&](TObject*) {
    PostMessageW(F->GetHandle(), TModalProbe::WM_FINISH, 0, 0);
    PostMessageW(F->GetHandle(), WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(F->ShowModal(), mrCancel);
  EXPECT_EQ(Queries, 2);
  F->OnCloseQuery = nullptr;

  // A quit met by the loop ends it and is posted again for the outer loop.
  F->OnShow = [](TObject*) { PostQuitMessage(7); };
  EXPECT_EQ(F->ShowModal(), mrCancel);
  EXPECT_TRUE(IsWindowEnabled(Other->GetHandle()));
  MSG Msg;
  ASSERT_TRUE(PeekMessageW(&Msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(Msg.wParam, 7u);
}

// Runs Then once from the message loop running at the time.
std::function<void()> PendingTick;
void CALLBACK PendingTickProc(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (auto F = std::move(PendingTick)) F();
}
void AfterTicks(std::function<void()> Then) {
  PendingTick = std::move(Then);
  SetTimer(nullptr, 0, 1, PendingTickProc);
}

TEST_F(Forms, ShowModalEnablesTheOtherWindowsWhenTheFormIsFreedDuringItsRun) {
  auto Other = std::make_unique<TForm>(nullptr);
  Other->SetBorderStyle(bsNone);
  Other->SetBounds(0, 0, 50, 50);
  Other->Show();
  auto* F = new TForm(nullptr);
  F->SetBounds(60, 0, 50, 50);
  bool Disabled = false;
  F->OnShow = [&](TObject*) {
    AfterTicks([&, F] {
      Disabled = !IsWindowEnabled(Other->GetHandle());
      delete F;
    });
  };
  EXPECT_EQ(F->ShowModal(), mrCancel);
  EXPECT_TRUE(Disabled);
  EXPECT_TRUE(IsWindowEnabled(Other->GetHandle()));
  EXPECT_EQ(Application.GetModalLevel(), 0);
}

TEST_F(Forms, ReleaseFreesLaterAndAForeignReleaseDoesNothing) {
  bool Gone = false;
  auto* F = new TForm(nullptr);
  F->OnDestroy = [&](TObject*) { Gone = true; };
  PostMessageW(F->GetHandle(), CM_RELEASE, 0, 0);
  Application.ProcessMessages();
  EXPECT_FALSE(Gone);
  F->OnClick = [&](TObject*) {
    F->Release();
    EXPECT_FALSE(Gone);  // not while its handler runs
  };
  F->Click();
  EXPECT_FALSE(Gone);
  EXPECT_TRUE(PumpUntil([&] { return Gone; }));
  // A form closed with caFree goes the same way.
  Gone = false;
  F = new TForm(nullptr);
  F->OnDestroy = [&](TObject*) { Gone = true; };
  F->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
  F->Close();
  EXPECT_TRUE(PumpUntil([&] { return Gone; }));
}

TEST_F(Forms, ScreenListsTheFormsAndFollowsActivation) {
  auto A = std::make_unique<TForm>(nullptr);
  auto B = std::make_unique<TForm>(nullptr);
  const int Count = Screen.GetFormCount();
  EXPECT_GE(Count, 2);
  A->SetBounds(20, 20, 120, 80);
  B->SetBounds(160, 20, 120, 80);
  auto* Edit = new TBox(A.get(), A.get(), L"Edit", clWhite, alNone);
  Edit->SetTabStop(true);
  int Activations = 0;
  A->OnActivate = [&](TObject*) { ++Activations; };
  A->Show();
  EXPECT_TRUE(PumpUntil([&] { return Screen.GetActiveForm() == A.get(); }));
  A->SetActiveControl(Edit);
  EXPECT_TRUE(PumpUntil([&] { return Screen.GetActiveControl() == Edit; }));
  B->Show();
  EXPECT_TRUE(PumpUntil([&] { return Screen.GetActiveForm() == B.get() && !A->GetActive(); }));
  A->SetFocus();
  EXPECT_TRUE(PumpUntil([&] { return Screen.GetActiveForm() == A.get(); }));
  EXPECT_GE(Activations, 2);
  // The active control gets the focus back with its form, and leaves no trace when freed.
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Edit->GetHandle(); }));
  const TWinControl* Freed = Edit;
  delete Edit;
  EXPECT_EQ(A->GetActiveControl(), nullptr);
  EXPECT_NE(Screen.GetActiveControl(), Freed);
  B.reset();
  EXPECT_EQ(Screen.GetFormCount(), Count - 1);
}

TEST_F(Forms, DockedFormsLiveInAControlOrAForeignWindow) {
  auto Host = std::make_unique<TForm>(nullptr);
  Host->SetBorderStyle(bsNone);
  Host->SetPosition(poDesigned);
  Host->SetBounds(30, 30, 200, 100);
  Host->Show();
  auto* Docked = new TForm(nullptr);  // freed with its parent
  Docked->SetParent(Host.get());
  Docked->SetAlign(alClient);
  int Shows = 0, Activations = 0;
  Docked->OnShow = [&](TObject*) { ++Shows; };
  Docked->OnActivate = [&](TObject*) { ++Activations; };
  Docked->Show();
  EXPECT_TRUE(IsChild(Host->GetHandle(), Docked->GetHandle()));
  EXPECT_EQ(Shows, 1);
  EXPECT_EQ(BoundsOf(Docked), Bounds(0, 0, 200, 100));
  auto* Edit = new TBox(Docked, Docked, L"Edit", clWhite, alNone);
  Edit->SetTabStop(true);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == Host->GetHandle(); }));
  Edit->SetFocus();
  // The focus entering a docked form is its activation.
  EXPECT_TRUE(PumpUntil([&] { return Screen.GetActiveForm() == Docked; }));
  EXPECT_TRUE(Docked->GetActive());
  EXPECT_EQ(Docked->GetActiveControl(), Edit);
  EXPECT_EQ(Activations, 1);

  HWND Foreign = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 250, 30, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(Foreign, nullptr);
  auto InForeign = std::make_unique<TForm>(nullptr);
  InForeign->SetParentWindow(Foreign);
  InForeign->SetBounds(10, 10, 50, 50);
  InForeign->Show();
  EXPECT_EQ(GetParent(InForeign->GetHandle()), Foreign);
  EXPECT_TRUE(IsWindowVisible(InForeign->GetHandle()));
  InForeign.reset();
  DestroyWindow(Foreign);
}

TEST_F(Forms, ReplacedMonitorsAnswerTheNearestOne) {
  TMonitor Left, Right;
  Left.BoundsRect = Rect(0, 0, 1000, 800);
  Left.WorkareaRect = Rect(0, 0, 1000, 760);
  Left.Primary = true;
  Right.BoundsRect = Rect(1000, 100, 2000, 700);
  Right.WorkareaRect = Right.BoundsRect;
  Screen.SetMonitors({Left, Right});
  EXPECT_EQ(Screen.GetMonitorCount(), 2);
  EXPECT_EQ(Screen.MonitorFromPoint({1500, 300})->MonitorNum, 1);
  EXPECT_EQ(Screen.MonitorFromPoint({2500, 50})->MonitorNum, 1);  // off every screen: the nearest
  EXPECT_EQ(Screen.MonitorFromPoint({2500, 50}, mdNull), nullptr);
  EXPECT_EQ(Screen.MonitorFromPoint({2500, 50}, mdPrimary)->MonitorNum, 0);
  EXPECT_EQ(Screen.MonitorFromRect(Rect(900, 200, 1200, 300))->MonitorNum, 1);  // the larger share
  EXPECT_EQ(Screen.GetDesktopRect(), Rect(0, 0, 2000, 800));
  EXPECT_EQ(Screen.GetWorkAreaRect(), Rect(0, 0, 1000, 760));
  Screen.SetMonitors({});
  EXPECT_GE(Screen.GetMonitorCount(), 1);
  EXPECT_EQ(Screen.GetDesktopRect().Right, GetSystemMetrics(SM_CXSCREEN));
}

GESTUREINFO Fake;
BOOL WINAPI FakeGestureInfo(HGESTUREINFO, PGESTUREINFO Info) {
  *Info = Fake;
  return TRUE;
}

TEST_F(Forms, AGestureReachesTheControlUnderItsPoint) {
  auto F = std::make_unique<TForm>(nullptr);
  F->SetBorderStyle(bsNone);
  F->SetBounds(30, 30, 200, 100);
  auto* Box = new TBox(F.get(), F.get(), L"Box", clWhite, alNone);
  Box->SetBounds(100, 20, 80, 60);
  F->Show();
  std::vector<TGestureEventInfo> Seen;
  Box->OnGesture = [&](TObject*, const TGestureEventInfo& E, bool& Handled) {
    Seen.push_back(E);
    Handled = true;
  };
  Fake = {};
  Fake.cbSize = sizeof(Fake);
  Fake.dwID = GID_ZOOM;
  Fake.dwFlags = GF_BEGIN;
  const TPoint At = Box->ClientToScreen({5, 7});
  Fake.ptsLocation = {static_cast<SHORT>(At.X), static_cast<SHORT>(At.Y)};
  Fake.ullArguments = 120;
  const auto Saved = GestureInfoSource;
  GestureInfoSource = FakeGestureInfo;
  SendMessageW(F->GetHandle(), WM_GESTURE, GID_ZOOM, 1);
  Fake.dwID = GID_ROTATE;
  Fake.dwFlags = GF_END;
  Fake.ullArguments = GID_ROTATE_ANGLE_TO_ARGUMENT(1.0);
  SendMessageW(F->GetHandle(), WM_GESTURE, GID_ROTATE, 1);
  GestureInfoSource = Saved;
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].GestureID, igiZoom);
  EXPECT_EQ(Seen[0].Location, (TPoint{5, 7}));
  EXPECT_EQ(Seen[0].Distance, 120);
  EXPECT_EQ(Seen[0].Flags, gfBegin);
  EXPECT_EQ(Seen[1].GestureID, igiRotate);
  EXPECT_NEAR(Seen[1].Angle, 1.0, 0.001);
  EXPECT_EQ(Seen[1].Flags, gfEnd);
  // The tablet asks for the options of the control under the point.
  Box->GetTouch()->SetTabletOptions(toPressAndHold);
  const LRESULT R = SendMessageW(F->GetHandle(), 0x02CC, 0, MAKELPARAM(At.X, At.Y));
  EXPECT_EQ(R & 0x1, 0);        // press and hold stays
  EXPECT_EQ(R & 0x10000, 0x10000);  // flicks are off
}

TEST(ShortCuts, TextsRoundTrip) {
  const std::pair<TShortCut, const wchar_t*> Table[] = {
      {ShortCut(VK_DELETE, ssCtrl), L"Ctrl+Del"},
      {ShortCut(VK_UP, ssCtrl), L"Ctrl+Up"},
      {ShortCut(VK_F2, 0), L"F2"},
      {ShortCut('A', ssShift | ssCtrl | ssAlt), L"Shift+Ctrl+Alt+A"},
      {ShortCut(VK_RETURN, ssAlt), L"Alt+Enter"},
      {ShortCut(VK_F12, ssShift), L"Shift+F12"},
  };
  for (const auto& [S, Text] : Table) {
    EXPECT_EQ(ShortCutToText(S), Text);
    EXPECT_EQ(TextToShortCut(Text), S) << UTF8Encode(Text);
  }
  EXPECT_EQ(TextToShortCut(L"ctrl+del"), ShortCut(VK_DELETE, ssCtrl));
  for (const wchar_t* Bad : {L"", L"Ctrl+", L"Hyper+X", L"Ctrl+Nothing"}) EXPECT_EQ(TextToShortCut(Bad), 0);
  EXPECT_EQ(ShortCutToText(0), L"");
}

// A popup menu that notes where it was asked to show in place of showing.
class TNotingPopup : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  std::vector<TPoint> Shown;
  void Popup(int X, int Y) override {
    FPopupPoint = {X, Y};
    DoPopup();
    Shown.push_back({X, Y});
  }
};

class TKeyLog : public TBox {
public:
  using TBox::TBox;
  std::vector<String>* Log = nullptr;

protected:
  void KeyDown(WORD& Key, TShiftState Shift) override {
    Log->push_back(L"keydown " + IntToStr(Key));
    TBox::KeyDown(Key, Shift);
  }
};

TEST_F(Forms, MenusRunTheirItemsFromCommandsShortcutsAndTheContextMenu) {
  auto F = std::make_unique<TForm>(nullptr);
  F->SetBorderStyle(bsNone);
  F->SetBounds(30, 30, 200, 100);
  auto* Box = new TKeyLog(F.get(), F.get(), L"Box", clWhite, alNone);
  Box->SetBounds(20, 20, 80, 40);
  std::vector<String> Log;
  Box->Log = &Log;
  auto* Menu = new TNotingPopup(F.get());
  TMenuItem* Delete = Menu->GetItems()->Add(L"Delete");
  Delete->SetShortCut(TextToShortCut(L"Ctrl+Del"));
  Delete->OnClick = [&](TObject*) { Log.push_back(L"delete"); };
  TMenuItem* Sub = Menu->GetItems()->Add(L"More");
  TMenuItem* Check = Sub->Add(L"Check");
  Check->SetAutoCheck(true);
  Check->OnClick = [&](TObject*) { Log.push_back(L"check"); };
  Box->SetPopupMenu(Menu);
  F->Show();

  // A posted command id runs its item once; an id of no item does nothing.
  PostMessageW(MenuCommands::Window(), WM_COMMAND, Check->GetCommand(), 0);
  const UINT Gone = [] {
    TMenuItem T(nullptr);
    return T.GetCommand();
  }();
  PostMessageW(MenuCommands::Window(), WM_COMMAND, Gone, 0);
  Application.ProcessMessages();
  EXPECT_EQ(Log, std::vector<String>{L"check"});
  EXPECT_TRUE(Check->GetChecked());
  Log.clear();

  // Ctrl+Del goes to the focused control's menu before its KeyDown; a plain Del
  // is the control's.
  BYTE Keys[256];
  GetKeyboardState(Keys);
  BYTE Held[256];
  std::copy(std::begin(Keys), std::end(Keys), Held);
  Held[VK_CONTROL] = 0x80;
  SetKeyboardState(Held);
  SendMessageW(Box->GetHandle(), WM_KEYDOWN, VK_DELETE, 0);
  SetKeyboardState(Keys);
  SendMessageW(Box->GetHandle(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Log, (std::vector<String>{L"delete", L"keydown 46"}));
  // A disabled item's shortcut is no shortcut.
  Log.clear();
  Delete->SetEnabled(false);
  SetKeyboardState(Held);
  SendMessageW(Box->GetHandle(), WM_KEYDOWN, VK_DELETE, 0);
  SetKeyboardState(Keys);
  EXPECT_EQ(Log, std::vector<String>{L"keydown 46"});
  // The form that previews keys sees them first, and may take them.
  Log.clear();
  F->SetKeyPreview(true);
  F->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
    Log.push_back(L"form " + IntToStr(Key));
    if (Key == VK_ESCAPE) Key = 0;
  };
  SendMessageW(Box->GetHandle(), WM_KEYDOWN, VK_DELETE, 0);
  SendMessageW(Box->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(Log, (std::vector<String>{L"form 46", L"keydown 46", L"form 27"}));

  // The context menu opens at the point with the control as its popup component.
  const TPoint At = Box->ClientToScreen({10, 10});
  SendMessageW(Box->GetHandle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Box->GetHandle()), MAKELPARAM(At.X, At.Y));
  ASSERT_EQ(Menu->Shown.size(), 1u);
  EXPECT_EQ(Menu->Shown[0], At);
  EXPECT_EQ(Menu->GetPopupComponent(), Box);
  EXPECT_EQ(Menu->GetPopupPoint(), At);
  Menu->SetAutoPopup(false);
  SendMessageW(Box->GetHandle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Box->GetHandle()), MAKELPARAM(At.X, At.Y));
  EXPECT_EQ(Menu->Shown.size(), 1u);
  // Freeing the component clears the menu's reference.
  delete Box;
  EXPECT_EQ(Menu->GetPopupComponent(), nullptr);
}

TEST(MenuItems, RadioItemsAndTheSystemMenu) {
  TPopupMenu Menu(nullptr);
  TMenuItem* A = Menu.GetItems()->Add(L"A");
  TMenuItem* B = Menu.GetItems()->Add(L"B");
  Menu.GetItems()->Add(L"-");
  for (TMenuItem* I : {A, B}) {
    I->SetRadioItem(true);
    I->SetAutoCheck(true);
  }
  A->SetChecked(true);
  B->Click();
  EXPECT_FALSE(A->GetChecked());
  EXPECT_TRUE(B->GetChecked());
  EXPECT_TRUE(Menu.GetItems()->GetItems(2)->IsLine());
  B->SetShortCut(TextToShortCut(L"F2"));
  HMENU H = Menu.GetHandle();
  ASSERT_EQ(GetMenuItemCount(H), 3);
  wchar_t Text[64] = {};
  GetMenuStringW(H, B->GetCommand(), Text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(Text, L"B\tF2");
  EXPECT_EQ(GetMenuState(H, B->GetCommand(), MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(Menu.GetItems()->FindByCommand(B->GetCommand()), B);
  delete B;
  EXPECT_EQ(Menu.GetItems()->GetCount(), 2);
}

TEST_F(Forms, DialogsCloseFromOnShow) {
  auto Cancel = [](TObject* Sender) {
    PostMessageW(static_cast<TCommonDialog*>(Sender)->GetHandle(), WM_COMMAND, IDCANCEL, 0);
  };
  TOpenDialog Open(nullptr);
  Open.SetFilter(L"Text files|*.txt|All files|*.*");
  Open.SetFilterIndex(2);
  TSaveDialog Save(nullptr);
  TColorDialog Colour(nullptr);
  Colour.SetOptions(cdFullOpen);
  for (TCommonDialog* D : std::initializer_list<TCommonDialog*>{&Open, &Save, &Colour}) {
    int Shows = 0, Closes = 0;
    D->OnShow = [&](TObject* S) {
      ++Shows;
      EXPECT_TRUE(IsWindow(static_cast<TCommonDialog*>(S)->GetHandle()));
      Cancel(S);
    };
    D->OnClose = [&](TObject*) { ++Closes; };
    EXPECT_FALSE(D->Execute(nullptr));
    EXPECT_EQ(Shows, 1);
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(D->GetHandle(), nullptr);
  }
}

TEST(ColorDialog, CustomColorLines) {
  TStringList L;
  L.SetText(L"ColorA=FF\ncolorb=00112233\nColorP=ABCDEF\nColorQ=1\nColorC=123456789\nColorD=XYZ\nColorE=\nFoo=1");
  COLORREF C[16];
  for (COLORREF& X : C) X = 7;
  ReadCustomColors(&L, C);
  EXPECT_EQ(C[0], 0xFFu);
  EXPECT_EQ(C[1], 0x00112233u);
  EXPECT_EQ(C[15], 0xABCDEFu);
  for (int I : {2, 3, 4, 5}) EXPECT_EQ(C[I], 7u) << I;
}

TEST_F(Forms, ApplicationHintsSplitAtTheBar) {
  auto F = std::make_unique<TForm>(nullptr);
  auto* Box = new TBox(F.get(), F.get(), L"Box", clWhite, alNone);
  Box->SetHint(L"缩放|Zoom the view");
  Box->SetShowHint(true);
  int Hints = 0;
  Application.OnHint = [&](TObject*) { ++Hints; };
  Application.HintMouseMessage(Box);
  EXPECT_EQ(Application.GetHint(), L"Zoom the view");
  EXPECT_EQ(Application.GetMouseControl(), Box);
  EXPECT_EQ(Hints, 1);
  EXPECT_EQ(GetShortHint(Box->GetHint()), L"缩放");
  EXPECT_EQ(GetLongHint(L"|^^Escape^Close"), L"^^Escape^Close");
  // Our program shows the short hint in a tooltip after the pause.
  Application.SetHintPause(1);
  Application.CancelHint();
  Application.SetMouseControl(nullptr);
  Application.HintMouseMessage(Box);
  EXPECT_TRUE(PumpUntil([] { return Application.GetHintWindow() && IsWindowVisible(Application.GetHintWindow()); }));
  delete Box;
  EXPECT_EQ(Application.GetMouseControl(), nullptr);
  EXPECT_FALSE(IsWindowVisible(Application.GetHintWindow()));
  Application.OnHint = nullptr;
  Application.SetHint(L"");
}

// A control whose handler fails.
class TFailing : public TBox {
public:
  using TBox::TBox;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_APP + 2) throw EInvalidOperation(L"handler failed");
    TBox::Dispatch(M);
  }
};

TEST_F(Forms, WindowProcedureExceptionsReachTheApplication) {
  auto F = std::make_unique<TForm>(nullptr);
  auto* Box = new TFailing(F.get(), F.get(), L"Box", clWhite, alNone);
  SendMessageW(Box->GetHandle(), WM_APP + 2, 0, 0);
  EXPECT_EQ(Errors, std::vector<String>{L"handler failed"});
  Errors.clear();
}

TEST_F(Forms, MinimizeInALibraryTakesOnlyOurTopLevelForms) {
  auto F = std::make_unique<TForm>(nullptr);
  F->SetBounds(20, 20, 100, 60);
  F->Show();
  HWND HostWindow = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 20, 100, 60, nullptr,
                                    nullptr, nullptr, nullptr);
  Application.SetIsLibrary(true);
  Application.Minimize();
  Application.SetIsLibrary(false);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(F->GetHandle()) != 0; }));
  EXPECT_EQ(F->GetWindowState(), wsMinimized);
  EXPECT_FALSE(IsIconic(HostWindow));
  DestroyWindow(HostWindow);
}

TEST_F(Forms, TimerTicksAndStops) {
  TTimer Clock(nullptr), T(nullptr);
  int Ticks = 0, ClockTicks = 0;
  T.SetInterval(10);
  T.SetOnTimer([&](TObject*) { ++Ticks; });
  EXPECT_TRUE(PumpUntil([&] { return Ticks >= 3; }));
  T.SetInterval(0);
  const int Stopped = Ticks;
  Clock.SetInterval(10);
  Clock.SetOnTimer([&](TObject*) { ++ClockTicks; });
  EXPECT_TRUE(PumpUntil([&] { return ClockTicks >= 5; }));
  EXPECT_EQ(Ticks, Stopped);
  T.SetInterval(10);
  EXPECT_TRUE(PumpUntil([&] { return Ticks > Stopped; }));
  T.SetEnabled(false);
}

TEST(Clipboard, ChineseTextRoundTripsAndABlockWithoutTerminatorEndsWithIt) {
  const String Text = L"简体中文：音量 ♪";
  Clipboard()->SetAsText(Text);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
  EXPECT_EQ(Clipboard()->GetAsText(), Text);
  // A block without its terminator ends with the block.
  const wchar_t Block[] = {L'中', L'文', L'字', L'!'};
  EXPECT_EQ(ClipboardText(Block, 3 * sizeof(wchar_t)), L"中文字");
  EXPECT_EQ(ClipboardText(Block, 7), L"中文字");  // an odd byte is no character
  const wchar_t Short[] = {L'a', 0, L'b'};
  EXPECT_EQ(ClipboardText(Short, sizeof(Short)), L"a");
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
  EXPECT_EQ(Clipboard()->GetAsText(), L"");
}

}  // namespace
