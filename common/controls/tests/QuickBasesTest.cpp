// The quick control bases: option words and what they switch, the dimming fade on
// the manual timer, bounds and font scaling, the context-menu owner, dropped files
// and touch hit testing.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ControlsTestSupport.h"
#include "ControlsTesting.h"
#include "TouchInput.h"

namespace {

// A windowless control that reports its context popups.
class TPopupProbe : public TQuickGraphicControl {
public:
  using TQuickGraphicControl::TQuickGraphicControl;
  int Popups = 0;

protected:
  // The count is what tells a delivered popup from one that was swallowed before it got here.
  void DoContextPopup(TPoint, bool& Handled) override {
    ++Popups;
    Handled = true;
  }
};

}  // namespace

// Checks the option word on both sides, in the control and in its canvas, because painting and hit
// testing can ask either one. The later steps reuse the same control, so each block starts from
// the state the previous one left.
TEST(QuickBases, DefaultWordsAndTheBitsTheySwitch) {
  THostForm H;
  auto* G = new TQuickGraphicControl(H.Form);
  G->SetParent(H.Root);
  auto* W = new TQuickWinControl(H.Form);
  EXPECT_EQ(G->GetQuickOptions(), 0x600u);
  EXPECT_EQ(W->GetQuickOptions(), 0x200u);
  EXPECT_EQ(QuickControls::GetQuickOptions(G), 0x600u) << "the canvas keeps a copy";
  EXPECT_EQ(QuickControls::GetQuickOptions(W), 0u) << "a plain windowed base has no quick canvas";
  EXPECT_EQ(QuickControls::GetQuickOptions(H.Root), uint32_t(qoSolid | qoNoFlicker | qoPaintsItself));
  EXPECT_TRUE(G->GetControlStyle() & csOpaque);
  EXPECT_EQ(G->Perform(CM_HITTEST), HTCLIENT);

  // Each row pairs a setter with the single bit it may touch. The functions capture G by reference
  // and are used only while it exists.
  const struct {
    const char* Name;
    std::function<void(bool)> Set;
    uint32_t Bit;
  } Bits[] = {
      {"Transparent", [&](bool V) { G->SetTransparent(V); }, qoTransparent},
      {"Solid", [&](bool V) { G->SetSolid(V); }, qoSolid},
      {"NoScroll", [&](bool V) { G->SetNoScroll(V); }, qoNoScroll},
      {"PreciseHitTest", [&](bool V) { G->SetPreciseHitTest(V); }, qoPreciseHitTest},
      {"HotMargins", [&](bool V) { G->SetHotMargins(V); }, qoHotMargins},
      {"NoFlicker", [&](bool V) { G->SetNoFlicker(V); }, qoNoFlicker},
  };
  for (const auto& B : Bits) {
    const uint32_t Before = G->GetQuickOptions();
    // Switching to the opposite of the current state works for bits that start set as well as for
    // those that start clear. The XOR below also proves that no other bit changed.
    B.Set(!(Before & B.Bit));
    EXPECT_EQ(G->GetQuickOptions(), Before ^ B.Bit) << B.Name;
    EXPECT_EQ(QuickControls::GetQuickOptions(G), G->GetQuickOptions()) << B.Name;
    B.Set(Before & B.Bit);
    EXPECT_EQ(G->GetQuickOptions(), Before) << B.Name;
  }

  // Transparency flips two style flags in opposite directions: csOpaque goes off when csSeeThrough
  // comes on, and back again.
  G->SetTransparent(true);
  EXPECT_FALSE(G->GetControlStyle() & csOpaque);
  EXPECT_TRUE(G->GetControlStyle() & csSeeThrough);
  G->SetTransparent(false);
  EXPECT_TRUE(G->GetControlStyle() & csOpaque);
  EXPECT_FALSE(G->GetControlStyle() & csSeeThrough);

  // A control that is not solid lets the mouse through: it answers HTNOWHERE, gives up the
  // standard mouse events and drops out of hit testing.
  G->SetSolid(false);
  EXPECT_EQ(G->Perform(CM_HITTEST), HTNOWHERE);
  EXPECT_TRUE(G->GetControlStyle() & csNoStdEvents);
  EXPECT_FALSE(QuickControls::IsHitTestable(G));
  G->SetSolid(true);
  EXPECT_FALSE(G->GetControlStyle() & csNoStdEvents);
  EXPECT_TRUE(QuickControls::IsHitTestable(G));
  G->SetEnabled(false);
  EXPECT_FALSE(QuickControls::IsHitTestable(G));

  // G is still disabled from the check above, which shows that being disabled does not stop a
  // child from scrolling.
  EXPECT_TRUE(QuickControls::CanScrollChild(G));
  G->SetNoScroll(true);
  EXPECT_FALSE(QuickControls::CanScrollChild(G));
  G->SetNoScroll(false);
  // An aligned child gets its place from the alignment, so scrolling must leave it alone.
  G->SetAlign(alTop);
  EXPECT_FALSE(QuickControls::CanScrollChild(G));
}

TEST(QuickBases, WindowedOptionsReachTheWindow) {
  THostForm H;
  auto* C = new TFillWin(H.Form);
  C->SetBounds(10, 10, 50, 40);
  C->SetParent(H.Root);
  const HWND Wnd = C->GetHandle();
  // Read from the window each time, since the options have to change the style of a handle that
  // already exists.
  auto Style = [&] { return GetWindowLongPtrW(Wnd, GWL_STYLE); };
  EXPECT_TRUE(Style() & WS_CLIPCHILDREN);
  EXPECT_FALSE(GetWindowLongPtrW(H.Root->GetHandle(), GWL_STYLE) & WS_CLIPCHILDREN) << "a painting root";
  // A window with WS_CLIPCHILDREN cannot draw over the area of its children. One that paints its
  // whole tree itself therefore has to lose the style and get it back when it stops.
  QuickControls::SetPaintsItself(C, true);
  EXPECT_EQ(C->GetQuickOptions() & (qoNoFlicker | qoPaintsItself), uint32_t(qoNoFlicker | qoPaintsItself));
  EXPECT_FALSE(Style() & WS_CLIPCHILDREN);
  QuickControls::SetPaintsItself(C, false);
  EXPECT_EQ(C->GetQuickOptions() & (qoNoFlicker | qoPaintsItself), uint32_t(qoNoFlicker)) << "NoFlicker stays";
  EXPECT_TRUE(Style() & WS_CLIPCHILDREN);
  EXPECT_EQ(QuickControls::GetQuickOptions(C), C->GetQuickOptions());

  EXPECT_EQ(SendMessageW(Wnd, WM_NCHITTEST, 0, 0), HTCLIENT);
  // HTTRANSPARENT makes Windows offer the mouse to the windows underneath in the same thread.
  C->SetSolid(false);
  EXPECT_EQ(SendMessageW(Wnd, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  // Sets both bits in one call, so it also undoes the SetSolid(false) above.
  C->SetTransparentSolid(true);
  EXPECT_EQ(C->GetQuickOptions() & (qoTransparent | qoSolid), uint32_t(qoTransparent | qoSolid));
  EXPECT_FALSE(C->GetControlStyle() & csOpaque);

  HDC DC = GetDC(Wnd);
  EXPECT_EQ(SendMessageW(Wnd, WM_ERASEBKGND, WPARAM(DC), 0), 1) << "answered without erasing";
  ReleaseDC(Wnd, DC);
}

TEST(QuickBases, ShowDisabledOnAHiddenControlDimsAtOnce) {
  TManualAnimTimer Timer;
  TAnimTimerScope Scope(&Timer);
  // Without a parent there is nothing on screen to animate, so the opacity jumps to its end value
  // and no callback is registered.
  TQuickGraphicControl G(nullptr);
  G.SetShowDisabled(true);
  EXPECT_EQ(G.GetOpacity(), 100);
  EXPECT_TRUE(G.GetShowDisabled());
  EXPECT_EQ(Timer.CallbackCount(), 0);
  G.SetShowDisabled(false);
  EXPECT_EQ(G.GetOpacity(), 256);
}

// The opacity is 256 minus the fade level times 156, so full depth gives 100. The distance left
// shrinks by elapsed time and not by frame, and the fade ends once less than one step of 156
// remains.
TEST(QuickBases, ShowDisabledFadesToExactly100InTheSameTimeAtAnyFrameRate) {
  THostForm H;
  for (const int Period : {8, 16, 33}) {
    TManualAnimTimer Timer(Period);
    TAnimTimerScope Scope(&Timer);
    // G has no owner and is declared after the timer and its scope, so it is destroyed before
    // either of them.
    auto G = std::make_unique<TFillBox>(nullptr);
    G->SetBounds(5, 5, 20, 20);
    G->SetParent(H.Root);
    G->SetShowDisabled(true);
    int Last = G->GetOpacity();
    EXPECT_EQ(Last, 256);
    int Frames = 0;
    // The cap of 1000 frames lets a fade that never ends fail the checks below instead of hanging
    // the test.
    while (Timer.CallbackCount() > 0 && Frames < 1000) {
      Timer.RunFrames(1);
      ++Frames;
      EXPECT_LE(G->GetOpacity(), Last) << Period;
      Last = G->GetOpacity();
    }
    EXPECT_EQ(G->GetOpacity(), 100) << Period;
    EXPECT_EQ(G->GetFadeLevel(), 1.0f);
    // 1 % of the distance is left after 600 ms; 1/156 of it after about 658 ms.
    EXPECT_GE(Timer.Elapsed(), 657) << Period;
    // The end falls on the first frame past about 658 ms, so it can be late by up to one period.
    // At 16 ms, for example, 41 frames make 656 ms and are too few, and 42 make 672 ms.
    EXPECT_LE(Timer.Elapsed(), 658 + Period) << Period;
    G->SetParent(nullptr);
  }
}

TEST(QuickBases, ShowDisabledReversesFromTheCurrentDepth) {
  THostForm H;
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  auto* G = new TFillBox(H.Form);
  G->SetBounds(5, 5, 20, 20);
  G->SetParent(H.Root);
  G->SetShowDisabled(true);
  // Ten frames are 160 ms, well inside the fade, so the opacity is strictly between both ends when
  // the direction changes.
  Timer.RunFrames(10);
  const int Mid = G->GetOpacity();
  const float Depth = G->GetFadeLevel();
  ASSERT_GT(Mid, 100);
  ASSERT_LT(Mid, 256);
  G->SetShowDisabled(false);
  // The sign of the level is the direction and its size is the depth: positive while dimming,
  // negative while brightening. Reversing only flips the sign, which is why the opacity stays put.
  EXPECT_FLOAT_EQ(G->GetFadeLevel(), -Depth);
  EXPECT_EQ(G->GetOpacity(), Mid) << "no jump when the direction changes";
  // Brightening runs at twice the speed. One frame leaves 0.01 to the power of 16 / 300, about 78
  // % of the depth reached so far.
  Timer.RunFrames(1);
  // One frame of the fade-out from that depth (1 % left after 300 ms).
  EXPECT_EQ(G->GetOpacity(), 256 - int(std::nearbyint(Depth * std::pow(0.01, 16 / 300.0) * 156)));
  // 1600 ms is ample, as a fade-out from full depth needs only about 329 ms. At its end the level
  // is exactly 0 and the callback is gone.
  Timer.RunFrames(100);
  EXPECT_EQ(G->GetOpacity(), 256);
  EXPECT_EQ(G->GetFadeLevel(), 0.0f);
  EXPECT_EQ(Timer.CallbackCount(), 0);
}

TEST(QuickBases, ShowDisabledEndsAtOnceWithoutTimerOrWithFadesOff) {
  THostForm H;
  auto* G = new TFillBox(H.Form);
  G->SetBounds(5, 5, 20, 20);
  G->SetParent(H.Root);
  {
    // The null scope gets a block of its own, so that it has ended before the manual timer's scope
    // begins.
    TAnimTimerScope Scope(nullptr);
    G->SetShowDisabled(true);
    EXPECT_EQ(G->GetOpacity(), 100);
    G->SetShowDisabled(false);
    EXPECT_EQ(G->GetOpacity(), 256);
  }
  TManualAnimTimer Timer;
  TAnimTimerScope Scope(&Timer);
  const int32_t Saved = FancyAnimationLevel;
  // At this level the fade still goes through the timer but reaches its end on the first frame.
  // The setting is global, so it is put back at the end for the tests that follow.
  FancyAnimationLevel = 1;
  G->SetShowDisabled(true);
  EXPECT_EQ(Timer.CallbackCount(), 1) << "registered whatever the level";
  Timer.RunFrames(1);
  EXPECT_EQ(G->GetOpacity(), 100);
  EXPECT_EQ(Timer.CallbackCount(), 0);
  FancyAnimationLevel = Saved;
}

TEST(QuickBases, UnchangedBoundsChangeNothing) {
  THostForm H;
  auto* G = new TFillBox(H.Form);
  G->SetBounds(10, 10, 30, 20);
  G->SetParent(H.Root);
  H.Settle();
  const int Resizes = G->Resizes;
  // Setting the same bounds again must return early: no repaint becomes due and the resize count
  // stays as it was.
  G->SetBounds(10, 10, 30, 20);
  EXPECT_EQ(UpdateRegionOf(H.Root->GetHandle()), nullptr);
  EXPECT_EQ(G->Resizes, Resizes);
  // Moving by two pixels makes both places due, 10 to 40 and 12 to 42, so the box around them runs
  // from 10 to 42. The resize count goes up although only the position changed.
  G->SetBounds(12, 10, 30, 20);
  HRGN U = UpdateRegionOf(H.Root->GetHandle());
  ASSERT_NE(U, nullptr);
  RECT Box;
  GetRgnBox(U, &Box);
  EXPECT_EQ(Box.left, 10);
  EXPECT_EQ(Box.right, 42) << "the old and the new place";
  DeleteObject(U);
  EXPECT_EQ(G->Resizes, Resizes + 1);
}

// The paint rectangle grows outwards from the control's bounds: 20 by 10 with margins 2, 3, 4, 5
// becomes (-2, -3) to (24, 15). The client rectangle widens in the same way.
TEST(QuickBases, HotMarginsWidenThePaintRectAndScaleWithIt) {
  TQuickGraphicControl G(nullptr);
  G.SetBounds(0, 0, 20, 10);
  G.GetMargins()->SetBounds(2, 3, 4, 5);
  G.SetHotMargins(true);
  const TRect P = G.GetPaintRect();
  EXPECT_EQ(P.Left, -2);
  EXPECT_EQ(P.Top, -3);
  EXPECT_EQ(P.Right, 24);
  EXPECT_EQ(P.Bottom, 15);
  EXPECT_EQ(G.GetClientRect().Right, 24);
  // Scaling by 2 / 1 doubles the size and the margins alike, so each edge of the paint rectangle
  // doubles.
  G.ScaleBy(2, 1);
  const TRect S = G.GetPaintRect();
  EXPECT_EQ(S.Left, -4);
  EXPECT_EQ(S.Top, -6);
  EXPECT_EQ(S.Right, 48);
  EXPECT_EQ(S.Bottom, 30);
  // Without hot margins only the doubled width remains, from 0 to 40.
  G.SetHotMargins(false);
  EXPECT_EQ(G.GetPaintRect().Left, 0);
  EXPECT_EQ(G.GetPaintRect().Right, 40);
}

// Heights stay within 1 to 1000: 0.5 comes out as 1, and 900 doubled is cut to 1000. A divisor of
// 0 leaves the height unchanged, and so does ParentFont, where the height is the parent's
// business.
TEST(QuickBases, QuickFontHeightsScaleWithinTheirLimits) {
  const struct {
    float Height;
    int M, D;
    bool ParentFont;
    float Expected;
  } Cases[] = {
      {0.5f, 1, 1, false, 1.0f}, {900, 2, 1, false, 1000}, {12, 3, 2, false, 18}, {12, 1, 0, false, 12},
      {12, 2, 1, true, 12},
  };
  for (const auto& C : Cases) {
    TQuickGraphicControl G(nullptr);
    TQuickWinControl W(nullptr);
    // The heights are set before ParentFont because changing a quick font clears that flag.
    for (TQuickFont* F : {G.EnsureQuickFont(), W.EnsureQuickFont()}) F->SetHeight(C.Height);
    G.SetParentFont(C.ParentFont);
    W.SetParentFont(C.ParentFont);
    G.ChangeScale(C.M, C.D);
    W.ChangeScale(C.M, C.D);
    EXPECT_EQ(G.GetQuickFont()->GetHeight(), C.Expected) << C.Height << " x " << C.M << "/" << C.D;
    EXPECT_EQ(W.GetQuickFont()->GetHeight(), C.Expected) << C.Height << " x " << C.M << "/" << C.D;
  }
}

TEST(QuickBases, AChildFollowsItsParentsQuickFont) {
  THostForm H;
  auto* G = new TQuickGraphicControl(H.Form);
  G->SetParent(H.Root);
  H.Root->EnsureQuickFont()->SetHeight(21);
  G->EnsureQuickFont()->SetHeight(9);
  EXPECT_FALSE(G->GetParentFont()) << "changing the quick font clears ParentFont";
  EXPECT_TRUE(G->IsQuickFontStored());
  // Turning ParentFont back on replaces the child's own height of 9 with the parent's 21. The font
  // then counts as inherited and is no longer stored.
  G->SetParentFont(true);
  EXPECT_EQ(G->GetQuickFont()->GetHeight(), 21.0f);
  EXPECT_TRUE(G->GetParentFont());
  EXPECT_FALSE(G->IsQuickFontStored());
}

TEST(QuickBases, OnlyTheOwnerOfTheLastRightPressGetsItsContextMenu) {
  THostForm H;
  auto* A = new TPopupProbe(H.Form);
  auto* B = new TPopupProbe(H.Form);
  A->SetBounds(0, 0, 20, 20);
  B->SetBounds(30, 0, 20, 20);
  A->SetParent(H.Root);
  B->SetParent(H.Root);
  const TPoint P = A->ClientToScreen({5, 5});
  // The right press is what makes A the owner. The same screen point then goes to both controls,
  // so ownership alone decides which one reacts.
  A->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(QuickControls::GetContextMenuOwner(), A);
  EXPECT_EQ(B->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(P.X, P.Y)), 1) << "swallowed";
  EXPECT_EQ(B->Popups, 0);
  A->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(P.X, P.Y));
  EXPECT_EQ(A->Popups, 1);
  // The owner is remembered in a global place, so the control has to clear it when it is
  // destroyed.
  delete A;
  EXPECT_EQ(QuickControls::GetContextMenuOwner(), nullptr) << "no reference to a freed owner";
}

TEST(QuickBases, DroppedFilesArriveWholeInAnyScript) {
  THostForm H;
  auto* C = new TExtraQuickCustomControl(H.Form);
  C->SetBounds(0, 0, 60, 60);
  C->SetParent(H.Root);
  EXPECT_EQ(C->GetFillAlpha(), 256);
  std::vector<String> Got;
  TPoint At{-1, -1};
  // The handler writes to this test's locals by reference, so it is taken off again before they go
  // out of scope.
  C->SetOnDropFiles([&](TObject*, TStrings* Files, TPoint P) {
    for (int I = 0; I < Files->GetCount(); ++I) Got.push_back(Files->Get(I));
    At = P;
  });
  // Assigning a handler switches the window's WS_EX_ACCEPTFILES on, and assigning null switches it
  // off again, as the last check shows.
  EXPECT_TRUE(GetWindowLongPtrW(C->GetHandle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // A path past MAX_PATH with Chinese names, and a short one.
  String Long = L"C:\\";
  while (Long.size() < 300) Long += L"混音工程文件夹\\";
  Long += L"人声.wav";
  const String Short = L"C:\\鼓.wav";
  // The name list ends each name with a null and the whole list with one more: the long name plus
  // 1, the short name plus 2. GHND clears the block, so these nulls are there without being
  // written.
  const size_t Chars = Long.size() + 1 + Short.size() + 2;
  HGLOBAL Mem = GlobalAlloc(GHND, sizeof(DROPFILES) + Chars * sizeof(wchar_t));
  auto* D = static_cast<DROPFILES*>(GlobalLock(Mem));
  // pFiles is the offset from the start of the block to the first name, which here follows the
  // header directly.
  D->pFiles = sizeof(DROPFILES);
  D->pt = {7, 9};
  D->fWide = TRUE;
  auto* Names = reinterpret_cast<wchar_t*>(D + 1);
  wcscpy(Names, Long.c_str());
  wcscpy(Names + Long.size() + 1, Short.c_str());
  GlobalUnlock(Mem);
  PostMessageW(C->GetHandle(), WM_DROPFILES, WPARAM(Mem), 0);
  // The message is posted and not sent, so it arrives only when this thread pumps its queue.
  ASSERT_TRUE(PumpUntil([&] { return !Got.empty(); }));
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0], Long);
  EXPECT_EQ(Got[1], Short);
  EXPECT_EQ(At.X, 7);
  EXPECT_EQ(At.Y, 9);
  C->SetOnDropFiles(nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(C->GetHandle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST(QuickBases, TouchHitTestingPicksTheNearestTarget) {
  THostForm H;
  auto* C = new TFillWin(H.Form);
  C->SetBounds(0, 0, 100, 50);
  C->SetParent(H.Root);
  const TPoint O = C->ClientToScreen({0, 0});
  TTouchHitTestingInput In{};
  // Touch points arrive in screen coordinates, so the offset of the client area is added. In the
  // answer the low word is the score, where 0 is a direct hit and 4095 the farthest, and the high
  // word is the x of the point proposed.
  auto Test = [&](int X, int Y) {
    In.point = {O.X + X, O.Y + Y};
    return SendMessageW(C->GetHandle(), WM_TOUCHHITTESTING, 0, LPARAM(&In));
  };
  {
    const auto Saved = EvaluateProximityToRectProc;
    EvaluateProximityToRectProc = nullptr;  // as on systems without the call
    EXPECT_EQ(Test(5, 5), 0) << "the default handling";
    EvaluateProximityToRectProc = Saved;
  }
  TFakeProximityEvaluator Fake;
  EXPECT_EQ(Test(5, 5) & 0xFFFF, 4095) << "no target: the farthest score";
  // With this option the control is a target itself, so a touch anywhere inside it scores 0.
  C->SetQuickOptions(C->GetQuickOptions() | qoTouchTarget);
  EXPECT_EQ(Test(5, 5) & 0xFFFF, 0);
  EXPECT_EQ(Test(5, 5) >> 16, O.X & 0xFFFF);
  // Two hit-testable children with the same score: the later one wins.
  auto* A = new TQuickGraphicControl(H.Form);
  auto* B = new TQuickGraphicControl(H.Form);
  A->SetBounds(60, 10, 10, 10);
  B->SetBounds(60, 10, 10, 10);
  A->SetParent(C);
  B->SetParent(C);
  // As a target of its own C would score 0 everywhere inside and compete with its children, so the
  // option is taken off before they are tested.
  C->SetQuickOptions(C->GetQuickOptions() & ~qoTouchTarget);
  EXPECT_EQ(Test(64, 14) >> 16, (O.X + 60) & 0xFFFF);
  EXPECT_EQ(Test(64, 14) & 0xFFFF, 0);
  B->SetSolid(false);  // no longer hit-testable
  A->SetLeft(62);
  EXPECT_EQ(Test(64, 14) >> 16, (O.X + 62) & 0xFFFF);
  // A now covers 62 to 71 across and the touch is level with it, so the score is the plain
  // distance from its last column, 90 - 71 = 19.
  EXPECT_EQ(Test(90, 14) & 0xFFFF, 90 - 71);
}

TEST(QuickBases, ChildOrderBoundsAndPoints) {
  THostForm H;
  TFillWin* W[3];
  for (int I = 0; I < 3; ++I) {
    W[I] = new TFillWin(H.Form);
    W[I]->SetBounds(10 + I * 30, 10, 20, 20);
    W[I]->SetParent(H.Root);
  }
  auto* G = new TQuickGraphicControl(H.Form);  // windowless children count first
  G->SetBounds(5, 100, 10, 10);
  G->SetParent(H.Root);
  auto Order = [&] { return H.Root->GetWinControls(); };
  // The last argument picks the side: false puts the child directly before the reference, true
  // directly after it. Starting from 0, 1, 2, moving 0 before 2 gives 1, 0, 2.
  QuickControls::MoveChildNear(W[0], W[2], false);
  EXPECT_EQ(Order(), (std::vector<TWinControl*>{W[1], W[0], W[2]}));
  QuickControls::MoveChildNear(W[2], W[1], false);
  EXPECT_EQ(Order(), (std::vector<TWinControl*>{W[2], W[1], W[0]}));
  QuickControls::MoveChildNear(W[2], W[0], true);
  EXPECT_EQ(Order(), (std::vector<TWinControl*>{W[1], W[0], W[2]}));
  QuickControls::MoveChildNear(W[1], H.Root, true);  // not a sibling: nothing
  EXPECT_EQ(Order(), (std::vector<TWinControl*>{W[1], W[0], W[2]}));

  // With its margin W[2] would reach to 93. Leaving it out makes W[1] the rightmost child at 60 +
  // 3 = 63.
  W[2]->SetNoScroll(true);  // left out of the content bounds
  G->GetMargins()->SetBounds(1, 2, 3, 4);
  TRect R;
  QuickControls::GetChildrenBounds(H.Root, R, 0);
  // Each child's bounds grown by its margins (3 by default; G's 1, 2, 3, 4).
  EXPECT_EQ(R.Left, 4);
  // The top comes from the windows, 10 - 3 = 7, while the left and the bottom come from G: 5 - 1 =
  // 4 and 110 + 4 = 114.
  EXPECT_EQ(R.Top, 7);
  EXPECT_EQ(R.Right, 63);
  EXPECT_EQ(R.Bottom, 114);
  const TRect E = H.Root->GetControlExtents();
  EXPECT_EQ(E.Left, 4);
  EXPECT_EQ(E.Bottom, 114);

  // Turns a point of the second control into the coordinates of the first. W[1] is at 40 and W[0]
  // at 10, so x becomes 1 + 40 - 10 = 31. Both have the same top, so y stays.
  const TPoint P = QuickControls::ConvertClientPoint(W[0], W[1], {1, 2});
  EXPECT_EQ(P.X, 1 + W[1]->GetLeft() - W[0]->GetLeft());
  EXPECT_EQ(P.Y, 2);
}

TEST(QuickBases, ShowDisabledRunsOnTheSharedTimerOfTheFontCache) {
  // The library is chosen by pointer size, since a process can only load a DLL of its own bitness.
  const std::wstring Name =
      std::wstring(VX_GLYPHHOLD_DIR) + (sizeof(void*) == 8 ? L"\\Glyphhold_x64.dll" : L"\\Glyphhold.dll");
  HMODULE Lib = LoadLibraryW(Name.c_str());
  ASSERT_NE(Lib, nullptr);
  auto Acquire = reinterpret_cast<TAcquireSharedAnimTimer>(
      reinterpret_cast<void*>(GetProcAddress(Lib, "AcquireSharedAnimTimer")));
  ASSERT_NE(Acquire, nullptr);
  // The timer lives in the library, which dictates the order at the end: first the form and the
  // scope go with the inner block, then the timer is released, and only then is the library
  // unloaded.
  IQFAnimTimer* Shared = Acquire();
  {
    TAnimTimerScope Scope(Shared);
    THostForm H;
    auto* G = new TFillBox(H.Form);
    G->SetBounds(5, 5, 20, 20);
    G->SetParent(H.Root);
    AnimTimers::SetInterval(10);
    G->SetShowDisabled(true);
    // This timer runs in real time, so the test waits by pumping messages until the fade has
    // reached its end value.
    EXPECT_TRUE(PumpUntil([&] { return G->GetOpacity() == 100; })) << "frames come on this thread";
    EXPECT_EQ(Shared->CallbackCount(), 0) << "the fade removed itself at its end";
  }
  Shared->Release();  // the tick thread ends before the library goes
  FreeLibrary(Lib);
}

TEST(QuickBases, ADescendantStartsTheWindowedFade) {
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  THostForm H;
  // Fading out from full depth: the step removes its own callback at the end.
  struct TFading : TFillWin {
    using TFillWin::TFillWin;
    void Start() {
      // A level of -1 means full depth on the way out, the state a finished dimming has right
      // after it is reversed.
      FFadeLevel = -1;
      AnimTimers::Add(GetFadeCallback(), true);
    }
  };
  auto* C = new TFading(H.Form);
  C->SetBounds(0, 0, 30, 30);
  C->SetParent(H.Root);
  C->Start();
  // Adding the callback with true runs one step at once, so the first frame has already passed:
  // about 0.782 * 156 rounds to 122, and 256 - 122 = 134.
  EXPECT_EQ(C->GetOpacity(), 256 - int(std::nearbyint(std::pow(0.01, 16 / 300.0) * 156)));
  Timer.RunFrames(100);
  EXPECT_EQ(C->GetOpacity(), 256);
  EXPECT_EQ(C->GetFadeLevel(), 0.0f);
  // The step takes its own callback off the timer when the level reaches 0, while the timer is
  // still running its frames.
  EXPECT_EQ(Timer.CallbackCount(), 0);
}
