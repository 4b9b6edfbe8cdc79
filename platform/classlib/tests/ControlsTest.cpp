// The visual layer driven by messages sent to the windows, as the system sends them.
#include <gtest/gtest.h>

#include <windowsx.h>

#include <cstdlib>
#include <memory>

#include "Controls.h"
#include "PngImage.h"

namespace {

using TLog = std::vector<String>;

// The one top-level window of the program: the children under test live on a
// panel inside it, made and freed by each test (the X server takes its time to
// withdraw a top-level window; a child window goes at once).
class TTop : public TWinControl {
public:
  using TWinControl::TWinControl;

protected:
  void CreateParams(TCreateParams& P) override {
    TWinControl::CreateParams(P);
    P.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    P.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    P.WndParent = nullptr;
  }
};

TTop* TopWindow() {
  static TTop* Top = [] {
    auto* T = new TTop(nullptr);
    T->SetBounds(40, 40, 200, 100);
    T->HandleNeeded();
    return T;
  }();
  return Top;
}

class THost : public TCustomControl {
public:
  explicit THost(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 200, 100);
    SetColor(clYellow);
    SetParent(TopWindow());
  }
  TLog* Log = nullptr;

protected:
  void Paint() override {
    GetCanvas()->GetBrush()->SetColor(GetColor());
    GetCanvas()->FillRect(GetClientRect());
  }
  void MouseEnter() override {
    if (Log) Log->push_back(L"enter host");
  }
  void MouseLeave() override {
    if (Log) Log->push_back(L"leave host");
  }
};

// A child of either kind that writes what reaches it into a log.
template <class TBase>
class TLogged : public TBase {
public:
  TLogged(TComponent* AOwner, TWinControl* AParent, const String& AName, TRect R, TLog* ALog)
      : TBase(AOwner), FLog(ALog) {
    this->SetName(AName);
    this->SetBoundsRect(R);
    this->SetParent(AParent);
  }

protected:
  void Log(const String& S) {
    if (FLog) FLog->push_back(S);
  }
  void Paint() override {
    TCanvas* C = this->GetCanvas();
    C->GetBrush()->SetColor(this->GetColor());
    C->FillRect(this->GetClientRect());
  }
  void MouseEnter() override { Log(L"enter " + this->GetName()); }
  void MouseLeave() override { Log(L"leave " + this->GetName()); }

private:
  TLog* FLog;
};

// A windowless child that paints its colour, framed while the mouse is over it.
class TProbe : public TLogged<TGraphicControl> {
public:
  using TLogged::TLogged;
  bool Solid = true;
  bool Hot = false;
  int LoadedCount = 0;
  TColor ColorAtLoaded = 0;

  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_HITTEST) {
      M.Result = Solid ? HTCLIENT : 0;
      return;
    }
    if (M.Msg == CM_DIALOGCHAR && IsAccel(M.WParam, GetCaption())) {
      Click();
      M.Result = 1;
      return;
    }
    TGraphicControl::Dispatch(M);
  }

protected:
  void Paint() override {
    TLogged::Paint();
    if (Hot) {
      GetCanvas()->GetBrush()->SetColor(clBlack);
      GetCanvas()->FrameRect(GetClientRect());
      GetCanvas()->FrameRect(Rect(1, 1, GetWidth() - 1, GetHeight() - 1));
    }
  }
  void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
    Log(Format(L"down %d %d,%d %s", int(B), X, Y, GetName()) + ((S & ssDouble) ? L" double" : L""));
  }
  void MouseUp(TMouseButton B, TShiftState, int X, int Y) override {
    Log(Format(L"up %d %d,%d %s", int(B), X, Y, GetName()));
  }
  void MouseMove(TShiftState, int X, int Y) override { Log(Format(L"move %d,%d %s", X, Y, GetName())); }
  void Click() override { Log(L"click " + GetName()); }
  void DblClick() override { Log(L"dblclick " + GetName()); }
  void MouseEnter() override {
    Hot = true;
    TLogged::MouseEnter();
  }
  void MouseLeave() override {
    Hot = false;
    TLogged::MouseLeave();
  }
  void Loaded() override {
    TGraphicControl::Loaded();
    ++LoadedCount;
    ColorAtLoaded = GetColor();
  }
};

// A windowed child with its dialog code and its key events in the log.
class TWinProbe : public TLogged<TCustomControl> {
public:
  TWinProbe(TComponent* AOwner, TWinControl* AParent, const String& AName, TRect R, TLog* ALog)
      : TLogged(AOwner, AParent, AName, R, ALog) {
    SetTabStop(true);
  }
  UINT DlgCode = 0;
  bool Throw = false;

  void Dispatch(TMessage& M) override {
    switch (M.Msg) {
      case WM_GETDLGCODE: M.Result = DlgCode; return;
      case CN_KEYDOWN: Log(Format(L"cn %d %s", int(M.WParam), GetName())); break;
      case WM_USER + 1:
        if (Throw) throw EInvalidOperation(L"thrown in a handler");
        M.Result = 7;
        return;
      case WM_DESTROY: Log(L"destroy " + GetName()); break;
    }
    TCustomControl::Dispatch(M);
  }

protected:
  void KeyDown(WORD& Key, TShiftState) override { Log(Format(L"key %d %s", int(Key), GetName())); }
  void KeyPress(wchar_t& Key) override { Log(L"char " + String(1, Key) + L" " + GetName()); }
  void DoEnter() override { Log(L"focus " + GetName()); }
};

// A system edit box under a control.
class TEditProbe : public TWinControl {
public:
  using TWinControl::TWinControl;
  int Commands = 0;
  void Dispatch(TMessage& M) override {
    if (M.Msg == CN_COMMAND) ++Commands;
    TWinControl::Dispatch(M);
  }

protected:
  void CreateParams(TCreateParams& P) override {
    TWinControl::CreateParams(P);
    CreateSubClass(P, L"EDIT");
  }
};

// What a windows test leaves in its thread's queue (leave notices, real moves of
// the pointer) goes before the next one starts.
void DrainMessages() {
  MSG Msg;
  while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
}

LRESULT Send(TWinControl* W, UINT Msg, WPARAM WP, LPARAM LP) { return SendMessageW(W->GetHandle(), Msg, WP, LP); }
LPARAM At(int X, int Y) { return MAKELPARAM(X, Y); }

class Controls : public ::testing::Test {
protected:
  void SetUp() override {
    Host = std::make_unique<THost>(nullptr);
    Host->Log = &Log;
    A = new TProbe(Host.get(), Host.get(), L"A", Bounds(10, 10, 50, 50), &Log);
    B = new TProbe(Host.get(), Host.get(), L"B", Bounds(40, 10, 50, 50), &Log);
    A->SetColor(clRed);
    B->SetColor(clBlue);
    Host->HandleNeeded();
    DrainMessages();
    Log.clear();
  }
  void TearDown() override {
    Host.reset();
    DrainMessages();
  }
  // A left press at Down released at Up: what the log says of it, cleared after.
  TLog Press(TPoint Down, TPoint Up, UINT DownMsg = WM_LBUTTONDOWN) {
    Send(Host.get(), DownMsg, MK_LBUTTON, At(Down.X, Down.Y));
    Send(Host.get(), WM_LBUTTONUP, 0, At(Up.X, Up.Y));
    TLog L;
    L.swap(Log);
    return L;
  }
  TLog Log;
  std::unique_ptr<THost> Host;
  TProbe *A = nullptr, *B = nullptr;
};

}  // namespace

TEST_F(Controls, AClickReachesTheTopmostWindowlessChildThatTakesTheHitTest) {
  EXPECT_EQ(Press({45, 20}, {45, 20}), (TLog{L"down 0 5,10 B", L"click B", L"up 0 5,10 B"}));
  // A child that answers 0 to the hit test is passed for the one below it.
  B->Solid = false;
  EXPECT_EQ(Press({45, 20}, {45, 20}), (TLog{L"down 0 35,10 A", L"click A", L"up 0 35,10 A"}));
  // Released outside the control: no click.
  EXPECT_EQ(Press({15, 20}, {150, 90}), (TLog{L"down 0 5,10 A", L"up 0 140,80 A"}));
}

TEST_F(Controls, EnterAndLeaveComeInPairsBetweenChildrenAndOnLeavingTheWindow) {
  Send(Host.get(), WM_MOUSEMOVE, 0, At(150, 80));
  Send(Host.get(), WM_MOUSEMOVE, 0, At(15, 20));
  Send(Host.get(), WM_MOUSEMOVE, 0, At(45, 20));
  Send(Host.get(), WM_MOUSEMOVE, 0, At(46, 20));
  Send(Host.get(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Log, (TLog{L"enter host", L"leave host", L"enter A", L"move 5,10 A", L"leave A", L"enter B",
                       L"move 5,10 B", L"move 6,10 B", L"leave B"}));
  // Into a windowed child: the parent's leave notice, which comes after, leaves it be.
  auto* W = new TWinProbe(Host.get(), Host.get(), L"W", Bounds(120, 20, 60, 60), &Log);
  Log.clear();
  Send(Host.get(), WM_MOUSEMOVE, 0, At(45, 20));
  Send(W, WM_MOUSEMOVE, 0, At(5, 5));
  Send(Host.get(), WM_MOUSELEAVE, 0, 0);
  Send(W, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Log, (TLog{L"enter B", L"move 5,10 B", L"leave B", L"enter W", L"leave W"}));
}

TEST_F(Controls, AWindowlessCaptureControlGetsMovesOutsideItselfAndTheWindow) {
  Send(Host.get(), WM_LBUTTONDOWN, MK_LBUTTON, At(15, 20));
  EXPECT_EQ(GetCaptureControl(), A);
  EXPECT_EQ(GetCapture(), Host->GetHandle());
  Log.clear();
  Send(Host.get(), WM_MOUSEMOVE, MK_LBUTTON, At(45, 20));   // over B
  Send(Host.get(), WM_MOUSEMOVE, MK_LBUTTON, At(-20, 300));  // outside the window
  Send(Host.get(), WM_LBUTTONUP, 0, At(-20, 300));
  EXPECT_EQ(Log, (TLog{L"enter B", L"move 35,10 A", L"leave B", L"move -30,290 A", L"up 0 -30,290 A"}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  // Another window taking the capture ends the control's.
  SetCaptureControl(A);
  HWND Other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  SetCapture(Other);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  ReleaseCapture();
  DestroyWindow(Other);
}

TEST_F(Controls, DoubleClicksOnlyWithTheStyleAndTheExtraButtons) {
  A->SetControlStyle(A->GetControlStyle() & ~csDoubleClicks);
  EXPECT_EQ(Press({15, 20}, {15, 20}, WM_LBUTTONDBLCLK), (TLog{L"down 0 5,10 A", L"click A", L"up 0 5,10 A"}));
  EXPECT_EQ(Press({45, 20}, {45, 20}, WM_LBUTTONDBLCLK),
            (TLog{L"dblclick B", L"down 0 5,10 B double", L"up 0 5,10 B"}));
  EXPECT_EQ(Send(Host.get(), WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), At(45, 20)), TRUE);
  EXPECT_EQ(Send(Host.get(), WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), At(15, 20)), TRUE);
  EXPECT_EQ(Log, (TLog{L"down 4 5,10 B", L"up 3 5,10 A"}));
}

TEST(MouseShiftState, KeysButtonsAndTheDeviceFromTheExtraInformation) {
  struct {
    WPARAM Keys;
    LPARAM Extra;
    TShiftState Shift;
  } Cases[] = {
      {MK_SHIFT | MK_LBUTTON, 0, ssShift | ssLeft},
      {MK_CONTROL | MK_RBUTTON | MK_MBUTTON, 0, ssCtrl | ssRight | ssMiddle},
      {MK_XBUTTON1 | MK_XBUTTON2, 0, ssX1 | ssX2},
      {MK_LBUTTON, LPARAM(0xFF515780u), ssLeft | ssTouch},
      {MK_LBUTTON, LPARAM(0xFF515700u), ssLeft | ssPen},
      {0, LPARAM(0x12345680u), 0},  // no signature: a mouse
  };
  for (auto& C : Cases) EXPECT_EQ(MouseShiftState(C.Keys, C.Extra) & ~ssAlt, C.Shift) << C.Keys << " " << C.Extra;
}

TEST_F(Controls, TheWheelGoesThroughTheHandlerAndOnToTheParentWhenUnhandled) {
  auto* W = new TWinProbe(Host.get(), Host.get(), L"W", Bounds(100, 10, 50, 50), &Log);
  std::vector<int> Deltas;
  int Downs = 0;
  W->OnMouseWheel = [&](TObject*, TShiftState S, int Delta, TPoint P, bool& Handled) {
    Deltas.push_back(Delta);
    EXPECT_TRUE(S & ssCtrl);
    EXPECT_EQ(P.X, 300);
    Handled = Delta > 0;
  };
  W->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) { Handled = ++Downs > 0; };
  EXPECT_EQ(Send(W, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -240), At(300, 200)), 1);
  EXPECT_EQ(Downs, 2);
  EXPECT_EQ(Send(W, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), At(300, 200)), 1);
  EXPECT_EQ(Deltas, (std::vector<int>{-240, 120}));
  // Unhandled: the system's default handling passes it to the parent window.
  int HostTurns = 0;
  Host->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& Handled) { Handled = ++HostTurns > 0; };
  W->OnMouseWheel = nullptr;
  W->OnMouseWheelDown = nullptr;
  Send(W, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), At(300, 200));
  EXPECT_EQ(HostTurns, 1);
}

TEST_F(Controls, KeysGoAsNotificationsFirstThenTabOrderArrowsAndKeyDown) {
  auto* E1 = new TWinProbe(Host.get(), Host.get(), L"E1", Bounds(100, 10, 20, 20), &Log);
  auto* E2 = new TWinProbe(Host.get(), Host.get(), L"E2", Bounds(130, 10, 20, 20), &Log);
  auto* E3 = new TWinProbe(Host.get(), Host.get(), L"E3", Bounds(160, 10, 20, 20), &Log);
  E3->SetTabOrder(1);  // E1, E3, E2
  EXPECT_EQ(E2->GetTabOrder(), 2);
  E2->DlgCode = DLGC_WANTARROWS;
  E1->SetFocus();
  ASSERT_TRUE(E1->Focused());
  Log.clear();
  Send(E1, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(E3->Focused());
  Send(E3, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(E2->Focused());
  Send(E2, WM_KEYDOWN, 'A', 0);
  Send(E2, WM_KEYDOWN, VK_RIGHT, 0);  // E2 wants the arrows
  EXPECT_TRUE(E2->Focused());
  EXPECT_EQ(Log, (TLog{L"cn 9 E1", L"focus E3", L"cn 9 E3", L"focus E2", L"cn 65 E2", L"key 65 E2",
                       L"cn 39 E2", L"key 39 E2"}));
  // E3 does not: the arrow moves to the next sibling in tab order, tab stop or not.
  E3->SetFocus();
  E2->SetTabStop(false);
  Send(E3, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_TRUE(E2->Focused());
  // A disabled control is passed over by Tab.
  E3->SetEnabled(false);
  E2->SetTabStop(true);
  E2->SetFocus();
  Send(E2, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(E1->Focused());
}

TEST_F(Controls, AnUnwantedCharacterReachesTheAcceleratorThroughDialogChar) {
  auto* E = new TWinProbe(Host.get(), Host.get(), L"E", Bounds(100, 10, 20, 20), &Log);
  A->SetCaption(L"&Save");
  B->SetCaption(L"Save && &Quit");
  E->SetFocus();
  Log.clear();
  Send(E, WM_CHAR, 'q', 0);
  Send(E, WM_CHAR, 'S', 0);
  Send(E, WM_CHAR, 'x', 0);  // nobody's hot key: a plain character
  EXPECT_EQ(Log, (TLog{L"click B", L"click A", L"char x E"}));
  Log.clear();
  E->DlgCode = DLGC_WANTCHARS;
  Send(E, WM_CHAR, 'q', 0);
  EXPECT_EQ(Log, (TLog{L"char q E"}));
}

TEST(Hotkeys, TheAmpersandRules) {
  struct {
    const wchar_t* Caption;
    wchar_t Key;
    const wchar_t* Stripped;
  } Cases[] = {
      {L"&Open", L'O', L"Open"},         {L"Save && &Quit", L'Q', L"Save & Quit"},
      {L"A&&B", 0, L"A&B"},              {L"Trailing&", 0, L"Trailing"},
      {L"", 0, L""},                     {L"&&&X", L'X', L"&X"},
  };
  for (auto& C : Cases) {
    EXPECT_EQ(GetHotkey(C.Caption), C.Key) << C.Caption;
    EXPECT_EQ(StripHotkey(C.Caption), C.Stripped) << C.Caption;
  }
  EXPECT_TRUE(IsAccel('q', L"Save && &Quit"));
  EXPECT_TRUE(IsAccel('Q', L"&quit"));
  EXPECT_FALSE(IsAccel('S', L"Save && &Quit"));
}

TEST_F(Controls, ParentFontAndParentColorFollowUntilSet) {
  Host->SetColor(clGreen);
  EXPECT_EQ(A->GetColor(), clRed);  // set in SetUp
  auto* C = new TProbe(Host.get(), Host.get(), L"C", Bounds(0, 0, 5, 5), &Log);
  EXPECT_EQ(C->GetColor(), clGreen);
  Host->SetColor(clNavy);
  EXPECT_EQ(C->GetColor(), clNavy);
  EXPECT_TRUE(C->GetParentColor());
  C->SetColor(clLime);
  EXPECT_FALSE(C->GetParentColor());
  Host->SetColor(clMaroon);
  EXPECT_EQ(C->GetColor(), clLime);
  C->SetParentColor(true);
  EXPECT_EQ(C->GetColor(), clMaroon);

  Host->GetFont()->SetHeight(-20);
  EXPECT_EQ(C->GetFont()->GetHeight(), -20);
  EXPECT_TRUE(C->GetParentFont());
  C->GetFont()->SetHeight(-9);
  EXPECT_FALSE(C->GetParentFont());
  Host->GetFont()->SetName(L"Courier New");
  EXPECT_EQ(C->GetFont()->GetName(), L"Tahoma");
  C->SetParentFont(true);
  EXPECT_EQ(C->GetFont()->GetName(), L"Courier New");
  EXPECT_EQ(C->GetFont()->GetHeight(), -20);
}

TEST_F(Controls, ATreeBuiltInCodeGetsOneLoadedPerControlAfterItsProperties) {
  TLog L;
  TWinProbe Root(nullptr, nullptr, L"Root", Bounds(0, 0, 10, 10), &L);
  Root.SetColor(clNavy);
  Root.BeginLoading();
  auto* P = new TProbe(&Root, nullptr, L"P", Bounds(0, 0, 5, 5), &L);
  auto* Q = new TProbe(&Root, nullptr, L"Q", Bounds(0, 0, 5, 5), &L);
  EXPECT_TRUE(P->GetComponentState() & csLoading);
  P->SetParent(&Root);
  Q->SetParent(&Root);
  P->SetColor(clRed);
  Root.EndLoading();
  for (TProbe* C : {P, Q}) {
    EXPECT_EQ(C->LoadedCount, 1) << C->GetName();
    EXPECT_FALSE(C->GetComponentState() & (csLoading | csReading));
  }
  EXPECT_EQ(P->ColorAtLoaded, clRed);
  EXPECT_EQ(Q->ColorAtLoaded, clNavy);  // the parent's, taken when loaded
  EXPECT_FALSE(Root.GetComponentState() & csLoading);
}

TEST_F(Controls, PopupMenuIsClearedWhenItsComponentGoesAndShownOnContextMenu) {
  auto* Menu = new TComponent(nullptr);
  A->SetPopupMenu(Menu);
  static TControl* Shown;
  Shown = nullptr;
  ShowPopupMenu = [](TComponent* M, TControl* C, TPoint P) {
    Shown = C;
    return M != nullptr && P.X == 55;
  };
  const TPoint S = Host->ClientToScreen({15, 20});
  EXPECT_EQ(Send(Host.get(), WM_CONTEXTMENU, 0, At(S.X, S.Y)), 1);
  EXPECT_EQ(Shown, A);
  delete Menu;
  EXPECT_EQ(A->GetPopupMenuProp(), nullptr);
  ShowPopupMenu = nullptr;
}

TEST_F(Controls, PaintWithADcPaintsTheWindowAndItsWindowlessChildren) {
  auto* W = new TWinProbe(Host.get(), Host.get(), L"W", Bounds(120, 20, 60, 60), &Log);
  W->SetColor(clGreen);
  TBitmap Bmp;
  Bmp.SetPixelFormat(pf32bit);
  Bmp.SetSize(200, 100);
  HDC DC = Bmp.GetCanvas()->GetHandle();
  Send(Host.get(), WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  auto Pixel = [&](int X, int Y) { return static_cast<uint32_t*>(Bmp.GetScanLine(Y))[X] & 0xFFFFFF; };
  EXPECT_EQ(Pixel(5, 5), 0xFFFF00u);   // the host's yellow
  EXPECT_EQ(Pixel(20, 30), 0xFF0000u);  // A's red (B, G, R in memory)
  EXPECT_EQ(Pixel(45, 30), 0x0000FFu);  // B's blue, above A
  // PaintTo draws the windowed children too, and a hovered child framed: the picture.
  Send(Host.get(), WM_MOUSEMOVE, 0, At(80, 40));
  Host->PaintTo(DC, 0, 0);
  EXPECT_EQ(Pixel(150, 50), 0x008000u);
  EXPECT_EQ(Pixel(40, 10), 0x000000u);  // B's frame
  if (const char* Dir = std::getenv("VX_ARTIFACTS")) {
    TPngImage Png;
    Png.Assign(&Bmp);
    // The build tree's Unix path, through the drive that Wine maps to the root.
    Png.SaveToFile(L"Z:" + UTF8ToString(Dir) + L"/classlib-controls.png");
  }
}

TEST_F(Controls, SetCursorComesFromTheControlUnderTheMouse) {
  A->SetCursor(crHandPoint);
  const TPoint S = Host->ClientToScreen({15, 20});
  Mouse.SetCursorPos(S);
  ASSERT_EQ(Mouse.GetCursorPos().X, S.X);
  EXPECT_EQ(Send(Host.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Host->GetHandle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  // The screen's cursor stands over every control's.
  Screen.SetCursor(crHourGlass);
  Send(Host.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Host->GetHandle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  Screen.SetCursor(crDefault);
}

TEST(Screen, StandardAndProgramCursors) {
  EXPECT_EQ(Screen.GetCursors(crSizeWE), LoadCursorW(nullptr, IDC_SIZEWE));    // -9
  EXPECT_EQ(Screen.GetCursors(crSizeNS), LoadCursorW(nullptr, IDC_SIZENS));    // -7
  EXPECT_EQ(Screen.GetCursors(crSizeNWSE), LoadCursorW(nullptr, IDC_SIZENWSE));  // -8
  EXPECT_EQ(Screen.GetCursors(crSizeNESW), LoadCursorW(nullptr, IDC_SIZENESW));  // -6
  EXPECT_EQ(Screen.GetCursors(205), LoadCursorW(nullptr, IDC_ARROW));  // not set: the arrow
  HCURSOR Cross = LoadCursorW(nullptr, IDC_CROSS);
  Screen.SetCursors(205, Cross);
  EXPECT_TRUE(Screen.HasCursor(205));
  EXPECT_EQ(Screen.GetCursors(205), Cross);
  Screen.SetCursors(205, nullptr);
  EXPECT_FALSE(Screen.HasCursor(205));
  Screen.SetCursors(crArrow, Cross);  // the standard ones stay
  EXPECT_EQ(Screen.GetCursors(crArrow), LoadCursorW(nullptr, IDC_ARROW));
  // ... unless replaced on purpose, and nil brings the system's back.
  Screen.ReplaceStandardCursor(crArrow, Cross);
  Screen.ReplaceStandardCursor(crDefault, Cross);
  EXPECT_EQ(Screen.GetCursors(crArrow), Cross);
  EXPECT_EQ(Screen.GetCursors(crDefault), Cross);
  Screen.ReplaceStandardCursor(crArrow, nullptr);
  Screen.ReplaceStandardCursor(crDefault, nullptr);
  EXPECT_EQ(Screen.GetCursors(crArrow), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(Screen.GetCursors(crDefault), LoadCursorW(nullptr, IDC_ARROW));
  Screen.ReplaceStandardCursor(205, Cross);  // program ids go through SetCursors
  EXPECT_FALSE(Screen.HasCursor(205));
  const int Count = Screen.GetCursorCount();
  Screen.SetCursor(crHourGlass);
  Screen.SetCursor(crDefault);
  EXPECT_EQ(Screen.GetCursorCount(), Count + 2);
  EXPECT_GT(Mouse.GetWheelScrollLines(), 0);
}

TEST_F(Controls, AThrowingHandlerLeavesTheProgramRunning) {
  auto* W = new TWinProbe(Host.get(), Host.get(), L"W", Bounds(120, 20, 60, 60), &Log);
  EXPECT_EQ(Send(W, WM_USER + 1, 0, 0), 7);
  W->Throw = true;
  EXPECT_EQ(Send(W, WM_USER + 1, 0, 0), 0);  // the default handling's answer
  static String Reported;
  WindowProcException = [](const String& Message) { Reported = Message; };
  EXPECT_EQ(Send(W, WM_USER + 1, 0, 0), 0);
  WindowProcException = nullptr;
  EXPECT_EQ(Reported, L"thrown in a handler");
  W->Throw = false;
  EXPECT_EQ(Send(W, WM_USER + 1, 0, 0), 7);
  // Reflected messages whose record is missing get the default handling.
  for (UINT Msg : {WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_WINDOWPOSCHANGED}) Send(Host.get(), Msg, 0, 0);
  EXPECT_TRUE(Host->HandleAllocated());
}

TEST_F(Controls, WindowsOfTheModuleFindTheirControlsUntilTheyGo) {
  auto* W = new TWinProbe(Host.get(), Host.get(), L"W", Bounds(120, 20, 60, 60), &Log);
  HWND H = W->GetHandle();
  EXPECT_EQ(FindControl(H), W);
  EXPECT_EQ(FindControl(GetDesktopWindow()), nullptr);
  // The class is this module's own, not a global one.
  EXPECT_EQ(GetClassLongPtrW(H, GCL_STYLE) & CS_GLOBALCLASS, 0u);
  EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrW(H, GCLP_HMODULE)), GetModuleHandleW(nullptr));
  // Freed: the property goes first, so the window's end reaches no handler of it.
  delete W;
  EXPECT_FALSE(IsWindow(H));
  EXPECT_EQ(Log, TLog{});
  // A window destroyed by someone else's hand leaves the controls without handles.
  auto* V = new TWinProbe(Host.get(), Host.get(), L"V", Bounds(120, 20, 60, 60), &Log);
  V->HandleNeeded();
  DestroyWindow(Host->GetHandle());
  EXPECT_FALSE(Host->HandleAllocated());
  EXPECT_FALSE(V->HandleAllocated());
  V->HandleNeeded();  // made again, with the parent's
  EXPECT_TRUE(Host->HandleAllocated());
  EXPECT_EQ(GetParent(V->GetHandle()), Host->GetHandle());
  // A control without a parent control can live in a window outside the library.
  HWND Foreign = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, TopWindow()->GetHandle(),
                                 nullptr, nullptr, nullptr);
  TWinProbe X(nullptr, nullptr, L"X", Bounds(5, 5, 20, 20), &Log);
  EXPECT_THROW(X.HandleNeeded(), EInvalidOperation);  // no parent window at all
  X.SetParentWindow(Foreign);
  EXPECT_EQ(GetParent(X.GetHandle()), Foreign);
  X.SetParentWindow(nullptr);
  EXPECT_FALSE(X.HandleAllocated());
  DestroyWindow(Foreign);
}

TEST_F(Controls, HitsDisabledChildrenOnlyWhenAsked) {
  // Outside a paint a windowless control's canvas draws in its own place of the
  // parent's window.
  HDC DC = A->GetCanvas()->GetHandle();
  POINT Org;
  GetWindowOrgEx(DC, &Org);
  EXPECT_EQ(Org.x, -10);
  EXPECT_EQ(Org.y, -10);
  A->SetLeft(12);  // moved: the old DC goes back
  EXPECT_FALSE(A->GetCanvas()->HandleAllocated());
  A->SetLeft(10);
  A->SetEnabled(false);
  EXPECT_EQ(Host->ControlAtPos({15, 20}, false), nullptr);
  EXPECT_EQ(Host->ControlAtPos({15, 20}, true), A);
  auto* W = new TWinProbe(Host.get(), Host.get(), L"W", Bounds(120, 20, 60, 60), &Log);
  W->HandleNeeded();
  EXPECT_EQ(Host->ControlAtPos({130, 30}, false), nullptr);
  EXPECT_EQ(Host->ControlAtPos({130, 30}, false, true), W);
  W->SetEnabled(false);
  const TPoint S = Host->ClientToScreen({130, 30});
  if (WindowFromPoint({S.X, S.Y}) == Host->GetHandle()) {  // nothing of another test on top
    EXPECT_EQ(FindDragTarget(S, false), Host.get());
    EXPECT_EQ(FindDragTarget(S, true), W);
  }
}

TEST_F(Controls, SystemClassesTheirNotificationsReflectedAndZOrder) {
  auto* E = new TEditProbe(Host.get());
  E->SetBounds(100, 10, 80, 20);
  E->SetParent(Host.get());
  E->SetText(L"ab");
  Send(E, WM_CHAR, 'c', 0);
  SendMessageW(E->GetHandle(), EM_SETSEL, 3, 3);
  Send(E, WM_CHAR, 'd', 0);
  EXPECT_EQ(E->GetText().back(), L'd');  // the system's edit box took the characters
  EXPECT_GT(E->Commands, 0);              // its EN_CHANGE came back as CN_COMMAND
  const String Typed = E->GetText();
  E->RecreateWnd();  // a new window with what was typed in the old one
  EXPECT_TRUE(E->HandleAllocated());
  EXPECT_EQ(E->GetText(), Typed);
  E->GetBrush()->SetColor(clLime);
  HDC DC = GetDC(E->GetHandle());
  EXPECT_EQ(Send(Host.get(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(E->GetHandle())),
            reinterpret_cast<LRESULT>(E->GetBrush()->GetHandle()));
  ReleaseDC(E->GetHandle(), DC);
  // Z order: A to the top, B under it.
  A->BringToFront();
  EXPECT_EQ(Host->ControlAtPos({45, 20}, false), A);
  EXPECT_EQ(Host->GetControls(0), B);
  B->BringToFront();
  EXPECT_EQ(Host->ControlAtPos({45, 20}, false), B);
}

TEST(AllocateHWnd, MessagesReachTheMethodAndAThrowIsCaught) {
  int Seen = 0;
  HWND H = AllocateHWnd([&](TMessage& M) {
    if (M.Msg == WM_USER + 5) {
      ++Seen;
      M.Result = 42;
    }
    if (M.Msg == WM_USER + 6) throw Exception(L"boom");
  });
  EXPECT_EQ(SendMessageW(H, WM_USER + 5, 0, 0), 42);
  EXPECT_EQ(SendMessageW(H, WM_USER + 6, 0, 0), 0);
  EXPECT_EQ(Seen, 1);
  DeallocateHWnd(H);
  EXPECT_FALSE(IsWindow(H));
}
