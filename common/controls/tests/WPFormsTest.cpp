// Wallpaper panels and borderless forms on real windows (the harness's display).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "DIBmp.h"
#include "Foundation.h"
#include "QuickFrames.h"
#include "TouchInput.h"
#include "WPControl.h"

inline bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}
inline std::ostream& operator<<(std::ostream& O, const TRect& R) {
  return O << "(" << R.Left << "," << R.Top << ")-(" << R.Right << "," << R.Bottom << ")";
}

namespace {

class TWPEnvironment : public ::testing::Environment {
public:
  void SetUp() override { FoundationStart(); }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TWPEnvironment());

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

// Two displays side by side; the second one's work area is the whole display.
struct TTwoMonitors {
  TTwoMonitors() {
    TMonitor A, B;
    A.MonitorNum = 0, A.Primary = true, A.BoundsRect = {0, 0, 800, 600}, A.WorkareaRect = {0, 0, 800, 560};
    B.MonitorNum = 1, B.BoundsRect = {800, 0, 1600, 600}, B.WorkareaRect = {800, 0, 1600, 600};
    Screen.SetMonitors({A, B});
  }
  ~TTwoMonitors() { Screen.SetMonitors({}); }
};

// A plain host form for docked panels and forms.
std::unique_ptr<TForm> HostForm(int W, int H) {
  auto F = std::make_unique<TForm>(nullptr);
  F->SetBorderStyle(bsNone);
  F->SetBounds(20, 20, W, H);
  F->Show();
  return F;
}

LRESULT SendSizing(TCustomWPForm* F, int Edge, TRect& R) {
  RECT Rc{R.Left, R.Top, R.Right, R.Bottom};
  const LRESULT Res = SendMessageW(F->GetHandle(), WM_SIZING, WPARAM(Edge), LPARAM(&Rc));
  R = {Rc.left, Rc.top, Rc.right, Rc.bottom};
  return Res;
}

}  // namespace

// A bitmap whose pixels name their own coordinates, tiled with bands of 10.
TEST(WPForms, TilingMapsEveryPixelIntoADIBAndOnADC) {
  TDIBmp B(100, 100, 32, false);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) B.SetPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
  TWallPaperTile T;
  T.Bitmap = &B;
  SetTileBorder(T, {10, 10, 10, 10});
  auto SourceX = [](int x) { return x < 90 ? x : x < 170 ? x - 80 : x < 240 ? x - 160 : x - 150; };
  for (bool OnDC : {false, true}) {
    SCOPED_TRACE(OnDC ? "DC" : "DIB");
    TDIB D(250, 100, 32, false);
    if (OnDC)
      PaintWallPaperDC(T, D.GetCanvas()->GetHandle(), 250, 100);
    else
      PaintWallPaperDIB(T, &D, 250, 100, 256);
    GdiFlush();
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 250; ++x)
        ASSERT_EQ(D.GetPixel(x, y) & 0xFFFFFF, uint32_t(SourceX(x)) << 8 | uint32_t(y)) << x << "," << y;
  }
  // No bitmap: the owner's colour, blended by the alpha; nothing below 1.
  TWPControl Owner(nullptr);
  Owner.SetColor(TColor(0x00336699));
  TWallPaperTile Empty;
  Empty.Owner = &Owner;
  TDIB D(4, 4, 32, false);
  PaintWallPaperDIB(Empty, &D, 4, 4, 0);
  EXPECT_EQ(D.GetPixel(1, 1), 0u);
  PaintWallPaperDIB(Empty, &D, 4, 4, 256);
  EXPECT_EQ(D.GetPixel(1, 1), 0xFF996633u);
}

// A window border of 4 without wallpaper: the client 192 × 92, one black frame and
// a bevel in a shade of the panel's colour.
TEST(WPForms, WindowBorderFrameAndBevel) {
  auto Host = HostForm(260, 160);
  TWPControl P(nullptr);
  P.SetColor(TColor(0x00808080));
  P.SetWindowBorder({4, 4, 4, 4});
  P.SetBounds(10, 10, 200, 100);
  P.SetParent(Host.get());
  SetWindowPos(P.GetHandle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  RECT C;
  GetClientRect(P.GetHandle(), &C);
  EXPECT_EQ(C.right, 192);
  EXPECT_EQ(C.bottom, 92);
  RedrawWindow(P.GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Application.ProcessMessages();

  // Read the window's pixels back.
  TDIB Shot(200, 100, 32, false);
  HDC W = GetWindowDC(P.GetHandle());
  BitBlt(Shot.GetCanvas()->GetHandle(), 0, 0, 200, 100, W, 0, 0, SRCCOPY);
  ReleaseDC(P.GetHandle(), W);
  GdiFlush();
  ColorShade S;
  ColorShade::Init(S, 0x00808080, 86);
  auto At = [&](int X, int Y) { return SwapRedBlue(Shot.GetPixel(X, Y)) & 0xFFFFFF; };
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(At(199, 50), 0u);
  EXPECT_EQ(At(100, 99), 0u);
  EXPECT_EQ(At(1, 50), S.Lighter);
  EXPECT_EQ(At(100, 1), S.Lighter);
  EXPECT_EQ(At(198, 50), S.Darker);
  EXPECT_EQ(At(100, 98), S.Darker);
  EXPECT_EQ(At(2, 50), 0x00808080u);
  EXPECT_EQ(At(100, 3), 0x00808080u);
  P.SetParent(nullptr);
}

// A panel resized from 400 to 500 wide: a form on its right edge moves with it;
// with wpSnapHResize one on both edges stretches. Unsnappable, aligned and
// maximised ones stay.
TEST(WPForms, DockedFormsFollowThePanelsEdges) {
  auto Host = HostForm(720, 420);
  TWPControl P(nullptr);
  P.SetOptions(wpSnapChildren);
  P.SetBounds(0, 0, 400, 300);
  P.SetParent(Host.get());
  std::vector<std::unique_ptr<TWPForm>> Forms;
  auto Docked = [&](int L, int T, int W, int H, bool Snap) {
    Forms.push_back(std::make_unique<TWPForm>(nullptr));
    TWPForm* F = Forms.back().get();
    F->SetBounds(L, T, W, H);
    F->SetScreenSnap(Snap);
    F->SetParent(&P);
    F->Show();
    return F;
  };
  TWPForm* Right = Docked(250, 10, 150, 50, true);
  TWPForm* Unsnappable = Docked(250, 130, 150, 50, false);
  TWPForm* Aligned = Docked(250, 190, 150, 40, true);
  Aligned->SetAlign(alCustom);
  TWPForm* Maxed = Docked(0, 0, 100, 50, true);
  Maxed->SetMaximizedBorder({1, 1, 1, 1});
  Maxed->SetWindowBorder({3, 3, 3, 3});
  Maxed->SetMaximized(true);
  Application.ProcessMessages();
  EXPECT_TRUE(Maxed->GetMaximized());
  EXPECT_EQ(Maxed->GetBoundsRect(), (TRect{0, 0, 400, 300}));
  EXPECT_EQ(Maxed->GetNCBorder(), (TRect{1, 1, 1, 1}));
  const TRect AlignedBefore = Aligned->GetBoundsRect();

  P.SetBounds(0, 0, 500, 300);
  Application.ProcessMessages();
  EXPECT_EQ(Right->GetBoundsRect(), (TRect{350, 10, 500, 60}));
  EXPECT_EQ(Unsnappable->GetBoundsRect(), (TRect{250, 130, 400, 180}));
  EXPECT_EQ(Aligned->GetBoundsRect(), AlignedBefore);
  EXPECT_EQ(Maxed->GetBoundsRect(), (TRect{0, 0, 400, 300}));

  P.SetOptions(wpSnapChildren | wpSnapHResize);
  TWPForm* Both = Docked(0, 70, 500, 50, true);
  P.SetBounds(0, 0, 600, 300);
  Application.ProcessMessages();
  EXPECT_EQ(Both->GetBoundsRect(), (TRect{0, 70, 600, 120}));
  for (auto& F : Forms) F->SetParent(nullptr);
  P.SetParent(nullptr);
}

namespace {
int HostKeys = 0;
LRESULT CALLBACK HostProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_KEYDOWN) ++HostKeys;
  return DefWindowProcW(W, Msg, WP, LP);
}
}  // namespace

TEST(WPForms, PanelFormForwardsKeysButNotKeyZero) {
  WNDCLASSW WC{};
  WC.lpfnWndProc = HostProc;
  WC.hInstance = GetModuleHandleW(nullptr);
  WC.lpszClassName = L"VxWPKeyHost";
  RegisterClassW(&WC);
  HWND Host = CreateWindowExW(0, WC.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                              WC.hInstance, nullptr);
  {
    TWPControlForm F(nullptr);
    F.SetBounds(0, 0, 100, 100);
    TWPControl::SetDockParent(&F, Host, nullptr);
    F.HandleNeeded();
    ASSERT_EQ(GetParent(F.GetHandle()), Host);
    HostKeys = 0;
    SendMessageW(F.GetHandle(), WM_KEYDOWN, 0, 0);
    EXPECT_EQ(HostKeys, 0);
    SendMessageW(F.GetHandle(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(HostKeys, 1);
    F.SetParentWindow(nullptr);
  }
  DestroyWindow(Host);
}

TEST(WPForms, HitTestWithFixedWidthHasNoSideCodes) {
  TWPForm F(nullptr);
  F.SetPosition(poDesigned);
  F.SetWindowBorder({4, 4, 4, 4});
  F.SetBounds(100, 100, 108, 108);
  F.SetMinMax({100, 20, 100, 300});
  F.Show();
  RECT W;
  GetWindowRect(F.GetHandle(), &W);
  auto Hit = [&](int X, int Y) {
    return SendMessageW(F.GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(W.left + X, W.top + Y));
  };
  EXPECT_EQ(Hit(1, 50), HTCLIENT);
  EXPECT_EQ(Hit(106, 50), HTCLIENT);
  EXPECT_EQ(Hit(1, 1), HTTOP);
  EXPECT_EQ(Hit(106, 106), HTBOTTOM);
  F.SetMinMax({0, 0, 8192, 8192});
  EXPECT_EQ(Hit(1, 50), HTLEFT);
  EXPECT_EQ(Hit(106, 106), HTBOTTOMRIGHT);
}

TEST(WPForms, SizingSnapsToTheGridAndTheCaption) {
  TWPForm F(nullptr);
  F.SetWindowBorder({2, 2, 2, 2});
  F.SetBounds(100, 100, 204, 104);
  F.SetMinMax({80, 50, 8192, 8192});
  EXPECT_EQ(F.GetCaptionSize().Y, 50);  // setting the limits resets the caption size
  F.SetCaptionSize({80, 16});
  F.SetSizingSnap({1, 10});
  F.Show();
  TRect R{100, 100, 304, 130};
  EXPECT_NE(SendSizing(&F, WMSZ_BOTTOM, R), 0);
  EXPECT_EQ(R.Height(), 20);
  R = {100, 100, 304, 158};
  SendSizing(&F, WMSZ_BOTTOM, R);
  EXPECT_EQ(R.Height(), 54);
  EXPECT_EQ(R.Top, 100);
}

TEST(WPForms, AltStopsSnappingToFormsAndEdges) {
  TTwoMonitors Monitors;
  TWPForm Other(&Application);
  Other.SetPosition(poDesigned);
  Other.SetScreenSnap(true);
  Other.SetBounds(400, 100, 100, 100);
  Other.ShowNoActivate();
  TWPForm F(&Application);
  F.SetPosition(poDesigned);
  F.SetScreenSnap(true);
  F.SetBounds(100, 100, 200, 100);
  F.ShowNoActivate();
  BYTE Keys[256];
  GetKeyboardState(Keys);
  for (bool Alt : {false, true}) {
    SCOPED_TRACE(Alt);
    Keys[VK_MENU] = Alt ? 0x80 : 0;
    SetKeyboardState(Keys);
    TRect R{100, 100, 395, 200};  // 5 short of the other form's left edge
    SendSizing(&F, WMSZ_RIGHT, R);
    EXPECT_EQ(R.Right, Alt ? 395 : 400);
    TRect B{100, 100, 300, 556};  // 4 short of the work area's bottom
    SendSizing(&F, WMSZ_BOTTOM, B);
    EXPECT_EQ(B.Bottom, Alt ? 556 : 560);
  }
  Keys[VK_MENU] = 0;
  SetKeyboardState(Keys);
}

TEST(WPForms, MaximisingFillsTheWorkAreaWithTheMaximizedBorder) {
  TTwoMonitors Monitors;
  TWPForm F(nullptr);
  F.SetPosition(poDesigned);
  F.SetWindowBorder({5, 5, 5, 5});
  F.SetMaximizedBorder({0, 2, 0, 0});
  F.SetBounds(900, 100, 200, 100);
  F.ShowNoActivate();
  F.SetMaximized(true);
  Application.ProcessMessages();
  EXPECT_TRUE(F.GetMaximized());
  EXPECT_EQ(F.GetBoundsRect(), (TRect{800, 0, 1600, 600}));
  EXPECT_EQ(F.GetNCBorder(), (TRect{0, 2, 0, 0}));
  F.SetMaximized(false);
  Application.ProcessMessages();
  EXPECT_EQ(F.GetNCBorder(), (TRect{5, 5, 5, 5}));
  EXPECT_EQ(F.GetBoundsRect().Width(), 200);
}

TEST(WPForms, PositionKeepsPartOfTheFormOnTheDesktop) {
  TTwoMonitors Monitors;
  const TRect D = Screen.GetDesktopRect();
  TWPForm F(nullptr);
  F.SetPosition(poDesigned);
  F.SetBounds(0, 0, 200, 100);
  F.ShowNoActivate();
  F.SetBounds(-5000, 5000, 200, 100);
  EXPECT_EQ(F.GetLeft(), D.Left - 200 + 32);
  EXPECT_EQ(F.GetTop(), D.Bottom - 16);
  F.SetBounds(5000, -5000, 200, 100);
  EXPECT_EQ(F.GetLeft(), D.Right - 32);
  EXPECT_EQ(F.GetTop(), D.Top - 16);
}

// The flicker-free sizing lock goes back after the posted message, and with a form
// destroyed before that message arrives.
TEST(WPForms, SizingLockIsAlwaysReleased) {
  auto Host = HostForm(400, 300);
  HWND Probe = Host->GetHandle();
  for (bool DestroyFirst : {false, true}) {
    SCOPED_TRACE(DestroyFirst);
    auto F = std::make_unique<TWPForm>(nullptr);
    F->SetOptions(F->GetOptions() | wpNoFlickerSizing);
    F->SetBounds(10, 10, 100, 80);
    F->SetParent(Host.get());
    F->Show();
    TRect R{10, 10, 150, 90};
    SendSizing(F.get(), WMSZ_RIGHT, R);
    EXPECT_FALSE(LockWindowUpdate(Probe));  // the form holds it
    if (DestroyFirst) F.reset();
    ASSERT_TRUE(PumpUntil([&] {
      if (!LockWindowUpdate(Probe)) return false;
      LockWindowUpdate(nullptr);
      return true;
    }));
    if (F) F->SetParent(nullptr);
  }
}

namespace {
TCustomForm* ModalProbe = nullptr;
int Presses = 0;
// A user's right press on the form's left border, through the system's input (the
// hook sees only that); again on each tick until the modal loop ends, in case a
// window of another program was in the way the first time.
void CALLBACK PressBorder(HWND, UINT, UINT_PTR, DWORD) {
  if (!ModalProbe || !ModalProbe->GetActive()) return;
  HWND W = ModalProbe->GetHandle();
  SetWindowPos(W, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RECT R;
  GetWindowRect(W, &R);
  SetCursorPos(R.left + 3, (R.top + R.bottom) / 2);
  INPUT In[2] = {};
  In[0].type = In[1].type = INPUT_MOUSE;
  In[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  In[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, In, sizeof(INPUT));
  ++Presses;
}
void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) {
  if (ModalProbe) ModalProbe->SetModalResult(mrAbort);
}
}  // namespace

// A right press on a non-client area while a modal form is up cancels it.
TEST(WPForms, RightPressOutsideTheClientCancelsTheModalForm) {
  TWPForm F(nullptr);
  F.SetPosition(poDesigned);
  F.SetWindowBorder({8, 8, 8, 8});
  F.SetBounds(200, 200, 160, 120);
  ModalProbe = &F;
  Presses = 0;
  const UINT_PTR Press = SetTimer(nullptr, 0, 150, PressBorder);
  const UINT_PTR Bound = SetTimer(nullptr, 0, 10000, GiveUp);  // a bound, not a pause
  EXPECT_EQ(F.ShowModal(), mrCancel);
  KillTimer(nullptr, Press);
  KillTimer(nullptr, Bound);
  ModalProbe = nullptr;
  EXPECT_GE(Presses, 1);
  EXPECT_FALSE(WPControl::MouseHookInstalled());
}

TEST(WPForms, ScalingScalesLimitsBorderCaptionAndSnapBuffer) {
  TWPForm F(nullptr);
  F.SetPosition(poDesigned);
  F.SetBounds(10, 10, 204, 104);
  F.SetMinMax({100, 50, 400, 300});
  F.SetCaptionSize({100, 20});
  F.SetWindowBorder({2, 2, 2, 2});
  F.ChangeScale(2, 1);
  EXPECT_EQ(F.GetMinMax(), (TRect{200, 100, 800, 600}));
  EXPECT_EQ(F.GetWindowBorder(), (TRect{4, 4, 4, 4}));
  EXPECT_EQ(F.GetCaptionSize().X, 200);
  EXPECT_EQ(F.GetCaptionSize().Y, 40);  // not the minimum that SetMinMax put there
  EXPECT_EQ(F.GetSnapBuffer(), 16);
  EXPECT_FALSE(F.GetControlState() & csPaintCopy);
}

namespace {
std::vector<HWND> TouchWindows;
BOOL WINAPI RecordTouchWindow(HWND W, ULONG) {
  TouchWindows.push_back(W);
  return TRUE;
}
// Scores by the distance from the touch point to the box; 0 inside.
BOOL WINAPI EvaluateByDistance(const RECT* Box, const TTouchHitTestingInput* In,
                               TTouchHitTestingProximityEvaluation* E) {
  const LONG Dx = std::max({Box->left - In->point.x, 0L, In->point.x - (Box->right - 1)});
  const LONG Dy = std::max({Box->top - In->point.y, 0L, In->point.y - (Box->bottom - 1)});
  E->score = UINT16(std::min(4095L, Dx + Dy));
  E->adjustedPoint = {std::clamp(In->point.x, Box->left, Box->right - 1), std::clamp(In->point.y, Box->top, Box->bottom - 1)};
  return TRUE;
}
TTouchHitTestingProximityEvaluation Packed{};
LRESULT WINAPI PackEvaluation(const TTouchHitTestingInput*, const TTouchHitTestingProximityEvaluation* E) {
  Packed = *E;
  return 1;
}
}  // namespace

// The window registers for touch hit testing where the entry point is bound; a
// touch near a sizeable form's border is drawn onto the border band.
TEST(WPForms, TouchHitTestingOfTheBorderBands) {
  auto* SavedRegister = RegisterTouchHitTestingWindowProc;
  auto* SavedEvaluate = EvaluateProximityToRectProc;
  auto* SavedPack = PackTouchHitTestingProximityEvaluationProc;
  RegisterTouchHitTestingWindowProc = RecordTouchWindow;
  EvaluateProximityToRectProc = EvaluateByDistance;
  PackTouchHitTestingProximityEvaluationProc = PackEvaluation;
  TouchWindows.clear();
  {
    TWPForm F(nullptr);
    F.SetPosition(poDesigned);
    F.SetWindowBorder({6, 6, 6, 6});
    F.SetBounds(300, 300, 200, 100);
    F.ShowNoActivate();
    EXPECT_NE(std::find(TouchWindows.begin(), TouchWindows.end(), F.GetHandle()), TouchWindows.end());
    RECT W;
    GetWindowRect(F.GetHandle(), &W);
    TTouchHitTestingInput In{};
    In.point = {W.left - 3, W.top + 50};  // 3 pixels left of the window
    EXPECT_EQ(SendMessageW(F.GetHandle(), WM_TOUCHHITTESTING, 0, LPARAM(&In)), 1);
    EXPECT_EQ(Packed.score, 3);                   // the left band is the nearest
    EXPECT_EQ(Packed.adjustedPoint.x, W.left);    // and the point moves onto it
    EXPECT_EQ(Packed.adjustedPoint.y, W.top + 50);
    // Fixed in both directions, and neither solid nor a touch target: not a candidate.
    F.SetMinMax({188, 88, 188, 88});
    F.SetQuickOptions(0);
    EXPECT_EQ(SendMessageW(F.GetHandle(), WM_TOUCHHITTESTING, 0, LPARAM(&In)), 0);
  }
  RegisterTouchHitTestingWindowProc = SavedRegister;
  EvaluateProximityToRectProc = SavedEvaluate;
  PackTouchHitTestingProximityEvaluationProc = SavedPack;
}
