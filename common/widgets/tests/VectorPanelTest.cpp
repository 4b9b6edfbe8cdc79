// The vector panel on a form that is never shown: its bars and their ranges, the
// children scrolled by the positions, the collapse on a manual animation timer,
// panning and the extra buttons by posted mouse messages, the wheel's bar and
// the keys handed to the parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTesting.h"
#include "DIBBlits.h"
#include "Forms.h"
#include "QuickLabel.h"
#include "TouchInput.h"
#include "VectorPanel.h"
#include "WPVectorForm.h"

namespace {

// A parent that takes the key notifications it is offered.
class TKeyTaker : public TVectorPanel {
public:
  using TVectorPanel::TVectorPanel;
  void Dispatch(TMessage& M) override {
    if (M.Msg == CN_KEYDOWN) {
      ++Offered;
      M.Result = Takes ? 1 : 0;
      if (Takes) return;
    }
    TVectorPanel::Dispatch(M);
  }
  int Offered = 0;
  bool Takes = true;
};

class TKeyPanel : public TVectorPanel {
public:
  using TVectorPanel::TVectorPanel;
  // The panel's own handling of a key notification starts by offering it to
  // itself as a child key.
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_CHILDKEY) ++Keys;
    TVectorPanel::Dispatch(M);
  }
  int Keys = 0;
};

class VectorPanel : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 500, 400);
    Form->GetHandle();
    P = new TVectorPanel(Form.get());
    P->SetBounds(10, 10, 300, 200);
    P->SetParent(Form.get());
    P->GetHandle();
  }
  void TearDown() override { Form.reset(); }
  // Delivers what was posted to the form's windows.
  static void Pump() {
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&M);
      DispatchMessageW(&M);
    }
  }
  void Post(UINT Msg, WPARAM W, int X, int Y) {
    PostMessageW(P->GetHandle(), Msg, W, MAKELPARAM(X, Y));
    Pump();
  }

  TManualAnimTimer Timer{16};
  TAnimTimerScope TimerScope{&Timer};
  std::unique_ptr<TForm> Form;
  TVectorPanel* P = nullptr;
};

}  // namespace

TEST_F(VectorPanel, BarsFollowTheMaxima) {
  EXPECT_EQ(P->GetScroller(0), nullptr);
  EXPECT_EQ(P->GetHScrollerSize(), 17);
  P->SetHMax(1000);
  auto* H = P->GetScroller(0);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetMin(), 0);
  EXPECT_EQ(H->GetMax(), 700);
  EXPECT_TRUE(H->GetVisible());
  EXPECT_EQ(H->GetTop(), 200 - 17);
  EXPECT_EQ(H->GetWidth(), 300);
  EXPECT_TRUE(P->IsScrollerActive(0));
  EXPECT_FALSE(P->IsScrollerActive(1));

  // Beyond the end it stops at the bar's maximum.
  P->SetHPos(5000);
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 700);

  // A vertical range: the horizontal bar now ends at the vertical one, which ends
  // at the horizontal one, and each is linked to the other.
  P->SetVMax(500);
  auto* V = P->GetScroller(1);
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->GetLeft(), 300 - 17);
  EXPECT_EQ(V->GetHeight(), 200 - 17);
  EXPECT_EQ(V->GetMax(), 500 - (200 - 17));
  EXPECT_EQ(H->GetMax(), 1000 - (300 - 17));
  EXPECT_EQ(H->GetWidth(), 300);
  EXPECT_EQ(H->GetLinkedScroller(), V);
  EXPECT_EQ(V->GetLinkedScroller(), H);

  P->SetHMax(-1);
  EXPECT_EQ(P->GetScroller(0), nullptr);
  EXPECT_EQ(P->GetHPos(), 0);
  EXPECT_EQ(V->GetLinkedScroller(), nullptr);
}

TEST_F(VectorPanel, ShortBarHidden) {
  // 25 px is not above 1.5 x 17; 26 px is.
  for (const auto& [Height, Shown] : {std::pair{25, false}, std::pair{26, true}}) {
    P->SetBounds(10, 10, 300, Height);
    P->SetVMax(1000);
    ASSERT_NE(P->GetScroller(1), nullptr);
    EXPECT_EQ(P->GetScroller(1)->GetVisible(), Shown) << Height;
    EXPECT_EQ(P->IsScrollerShowing(1), Shown) << Height;
  }
}

TEST_F(VectorPanel, ChildrenMoveByThePositions) {
  auto* L = new TQuickLabel(Form.get());
  L->SetBounds(10, 50, 40, 16);
  L->SetParent(P);
  auto* W = new TVectorPanel(Form.get());
  W->SetBounds(20, 80, 50, 30);
  W->SetParent(P);
  P->SetHMax(1000);
  P->SetVMax(800);
  auto* H = P->GetScroller(0);
  auto* V = P->GetScroller(1);
  const int HTop = H->GetTop(), VLeft = V->GetLeft();

  P->SetHPos(100);
  P->SetVPos(40);
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 100);
  EXPECT_EQ(P->GetVPos(), 40);
  EXPECT_EQ(L->GetLeft(), 10 - 100);
  EXPECT_EQ(L->GetTop(), 50 - 40);
  EXPECT_EQ(W->GetLeft(), 20 - 100);
  EXPECT_EQ(W->GetTop(), 80 - 40);
  // The bars stay where they are.
  EXPECT_EQ(H->GetTop(), HTop);
  EXPECT_EQ(V->GetLeft(), VLeft);

  // Removing the bar takes the children back to offset 0 on that axis.
  P->SetHMax(-1);
  EXPECT_EQ(L->GetLeft(), 10);
  EXPECT_EQ(W->GetLeft(), 20);
  EXPECT_EQ(L->GetTop(), 50 - 40);
}

TEST_F(VectorPanel, AutoMaximaFromTheChildren) {
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbAutoHMax) | SbBit(sbAutoVMax));
  EXPECT_EQ(P->GetHMax(), -1);
  auto* L = new TQuickLabel(Form.get());
  L->SetParent(P);
  L->SetBounds(400, 30, 40, 250);
  P->Realign();
  EXPECT_EQ(P->GetHMax(), 440);
  EXPECT_EQ(P->GetVMax(), 280);
  ASSERT_NE(P->GetScroller(0), nullptr);
  ASSERT_NE(P->GetScroller(1), nullptr);
}

TEST_F(VectorPanel, WheelPicksTheBar) {
  P->SetHMax(1000);
  // Only a horizontal range: the wheel scrolls it.
  EXPECT_TRUE(P->Wheel(0, -120));
  P->FinishScrollers();
  EXPECT_GT(P->GetHPos(), 0);
  const int H = P->GetHPos();

  P->SetVMax(1000);
  EXPECT_TRUE(P->Wheel(0, -120));
  P->FinishScrollers();
  EXPECT_GT(P->GetVPos(), 0);
  EXPECT_EQ(P->GetHPos(), H);
  // Alt or a double turn take the horizontal bar.
  for (TShiftState S : {TShiftState(ssAlt), TShiftState(ssDouble)}) {
    const int Before = P->GetHPos(), VBefore = P->GetVPos();
    EXPECT_TRUE(P->Wheel(S, -120));
    P->FinishScrollers();
    EXPECT_GT(P->GetHPos(), Before) << S;
    EXPECT_EQ(P->GetVPos(), VBefore) << S;
  }
  // No content size: not handled.
  P->SetHMax(-1);
  P->SetVMax(-1);
  EXPECT_FALSE(P->Wheel(0, -120));
}

TEST_F(VectorPanel, MiddleButtonPans) {
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbPan));
  P->SetHMax(1000);
  P->SetVMax(800);
  Post(WM_MBUTTONDOWN, MK_MBUTTON, 150, 100);
  EXPECT_TRUE(P->IsPanning());
  EXPECT_EQ(P->GetCursor(), TCursor(-22));
  Post(WM_MOUSEMOVE, MK_MBUTTON, 100, 70);
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 50);
  EXPECT_EQ(P->GetVPos(), 30);
  // Past the start it stops at 0.
  Post(WM_MOUSEMOVE, MK_MBUTTON, 250, 180);
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 0);
  EXPECT_EQ(P->GetVPos(), 0);
  Post(WM_MBUTTONUP, 0, 250, 180);
  EXPECT_FALSE(P->IsPanning());
  EXPECT_EQ(P->GetCursor(), crDefault);

  // Without the option the middle button does nothing.
  P->SetScrollOptions(SbBit(sbScrollChildren));
  Post(WM_MBUTTONDOWN, MK_MBUTTON, 150, 100);
  EXPECT_FALSE(P->IsPanning());
  Post(WM_MBUTTONUP, 0, 150, 100);
}

TEST_F(VectorPanel, ExtraButtonsStepTheVerticalBar) {
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbPan));
  P->SetHMax(1000);
  P->SetVMax(800);
  Post(WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), 50, 50);
  Post(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 50, 50);
  P->FinishScrollers();
  EXPECT_EQ(P->GetVPos(), 32);
  EXPECT_EQ(P->GetHPos(), 0);
  Post(WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), 50, 50);
  Post(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 50, 50);
  P->FinishScrollers();
  EXPECT_EQ(P->GetVPos(), 0);
  // Alt hands it to the horizontal bar.
  P->PointerDown(mbX2, ssAlt, 50, 50);
  P->PointerUp(mbX2, ssAlt, 50, 50);
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 32);
}

TEST_F(VectorPanel, CollapseAnimates) {
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbCollapsible));
  P->SetCaptionHeight(19);
  ASSERT_EQ(P->GetCaptionRect().Bottom, 20);
  auto* L = new TQuickLabel(Form.get());
  L->SetBounds(10, 50, 40, 16);
  L->SetParent(P);

  P->SetCollapsed(true);
  EXPECT_EQ(P->GetExpandedHeight(), 200);
  // The first step runs at once; the 300 ms decay at 16 ms per frame arrives
  // within 2^-12 after 34 frames.
  EXPECT_GT(P->GetCollapseLevel(), 0);
  EXPECT_LT(P->GetHeight(), 200);
  Timer.RunFrames(32);
  EXPECT_LT(P->GetCollapseLevel(), 1);
  EXPECT_NE(Timer.CallbackCount(), 0);
  Timer.RunFrames(1);
  EXPECT_EQ(P->GetCollapseLevel(), 1);
  EXPECT_EQ(P->GetHeight(), 20 - 1);
  EXPECT_EQ(CollapseDots(P->GetCollapseLevel()), 3);
  // The children moved up by the caption less the line.
  EXPECT_EQ(L->GetTop(), 50 - 19);

  // Expanding decays over 200 ms: 23 frames including the one at once.
  P->SetCollapsed(false);
  Timer.RunFrames(21);
  EXPECT_GT(P->GetCollapseLevel(), 0);
  Timer.RunFrames(1);
  EXPECT_EQ(P->GetCollapseLevel(), 0);
  EXPECT_EQ(P->GetHeight(), 200);
  EXPECT_EQ(L->GetTop(), 50);
  EXPECT_EQ(Timer.CallbackCount(), 0);
}

// The caption tab reaches 0.65 of the caption's height past the text; a height of
// 8 and two lines make that 6.5 pixels, which rounds half to even.
TEST_F(VectorPanel, CaptionTabWidthRoundsHalfToEven) {
  P->SetCaption(L"");
  P->SetCaptionHeight(8);
  EXPECT_EQ(P->GetCaptionRect().Right, P->GetTextLeft() + 6 - 1);
  EXPECT_EQ(P->GetCaptionRect().Bottom, 10 - 1);
}

TEST_F(VectorPanel, ArrowClickToggles) {
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbCollapsible));
  P->SetCaptionHeight(19);
  FancyAnimationLevel = 0;
  P->PointerDown(mbLeft, 0, 295, 5);  // on the arrow
  EXPECT_TRUE(P->GetCollapsed());
  EXPECT_EQ(P->GetHeight(), 19);
  // Collapsed, the whole caption expands again unless only the arrow may.
  P->PointerDown(mbLeft, 0, 20, 5);
  EXPECT_FALSE(P->GetCollapsed());
  EXPECT_EQ(P->GetHeight(), 200);
  P->PointerDown(mbLeft, 0, 20, 5);  // not the arrow while expanded
  EXPECT_FALSE(P->GetCollapsed());
  FancyAnimationLevel = 2;
}

TEST_F(VectorPanel, KeysGoToTheParentFirst) {
  auto* Parent = new TKeyTaker(Form.get());
  Parent->SetBounds(0, 0, 200, 200);
  Parent->SetParent(Form.get());
  auto* K = new TKeyPanel(Form.get());
  K->SetBounds(0, 0, 100, 100);
  K->SetParent(Parent);
  K->GetHandle();

  EXPECT_EQ(K->Perform(CN_KEYDOWN, 'A', 0), 0);
  EXPECT_EQ(Parent->Offered, 0);
  EXPECT_EQ(K->Keys, 1);

  K->SetScrollOptions(SbBit(sbForwardKeys));
  EXPECT_EQ(K->Perform(CN_KEYDOWN, 'A', 0), 1);
  EXPECT_EQ(Parent->Offered, 1);
  EXPECT_EQ(K->Keys, 1);
  // Not taken: the panel handles it.
  Parent->Takes = false;
  K->Perform(CN_KEYDOWN, 'A', 0);
  EXPECT_EQ(Parent->Offered, 2);
  EXPECT_EQ(K->Keys, 2);
}

TEST_F(VectorPanel, PaintsItsBackgroundFrameAndCaption) {
  auto Paint = [&](TDIB& D) {
    FillSurfaceRect(D, D.GetBounds(), 0xFF000000u, 256);
    QuickControls::PaintControlToDIB(P, &D, 0, 0);
  };
  P->SetColor(TColor(0x00204080));
  TDIB Plain(300, 200, 32, false);
  Paint(Plain);
  EXPECT_EQ(Plain.GetPixel(150, 100) & 0xFFFFFFu, 0x804020u);  // the surface holds blue low
  EXPECT_EQ(Plain.GetPixel(0, 0) & 0xFFFFFFu, 0x804020u);       // no frame without the sober look

  // A vertical gradient towards GradColor.
  P->SetGradColor(TColor(0x00FFFFFF));
  TDIB Grad(300, 200, 32, false);
  Paint(Grad);
  const uint32_t Top = Grad.GetPixel(150, 0) & 0xFF, Bottom = Grad.GetPixel(150, 199) & 0xFF;
  EXPECT_LE(Top, 0x24u);
  EXPECT_GE(Bottom, 0xF0u);
  P->SetGradColor(TColor(0x1FFFFFFF));

  // The sober look, painted with room around it: the frame line lies just outside
  // the bounds, where the bars cover it; the caption tab is darker than the
  // background and its right end slants down, so the top of that end shows the
  // background and the bottom the tab.
  P->SetStyle(TVectorPanelStyle::psSober);
  P->SetCaptionHeight(19);
  TDIB Sober(308, 208, 32, false);
  FillSurfaceRect(Sober, Sober.GetBounds(), 0xFF000000u, 256);
  QuickControls::PaintControlToDIB(P, &Sober, 4, 4);
  auto Sum = [](uint32_t C) { return (C & 0xFF) + (C >> 8 & 0xFF) + (C >> 16 & 0xFF); };
  auto At = [&](int X, int Y) { return Sober.GetPixel(X + 4, Y + 4) & 0xFFFFFFu; };
  const uint32_t Back = Sum(At(150, 100));
  EXPECT_GT(Sum(At(-1, 100)), 0u);  // the frame, over the black around the panel
  EXPECT_LT(Sum(At(-1, 100)), Back);
  EXPECT_EQ(At(0, 100), 0x804020u);
  EXPECT_EQ(At(-2, 100), 0u);  // a single border reaches one line out
  const TRect Tab = P->GetCaptionRect();
  ASSERT_GT(Tab.Right, 10);
  EXPECT_LT(Sum(At(2, 8)), Back);
  EXPECT_EQ(At(Tab.Right - 3, 1), 0x804020u);
  EXPECT_LT(Sum(At(Tab.Right - 6, Tab.Bottom - 3)), Back);
  EXPECT_EQ(At(Tab.Right + 2, 8), 0x804020u);  // past the caption's tab
  // The painted extent reaches the border's width out; an opaque panel with a
  // frame also hides what lies under its frame line.
  auto Same = [](const TRect& A, const TRect& B) {
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
  };
  EXPECT_TRUE(Same(P->GetPaintRect(), Rect(-1, -1, 301, 201)));
  EXPECT_TRUE(Same(P->GetOpaqueRect(), Rect(-1, -1, 301, 201)));
  P->SetStyle(TVectorPanelStyle::psSoberFocus);
  EXPECT_TRUE(Same(P->GetPaintRect(), Rect(-3, -3, 303, 203)));
  P->SetStyle(TVectorPanelStyle::psDefault);
  EXPECT_TRUE(Same(P->GetOpaqueRect(), Rect(0, 0, 300, 200)));
  P->SetStyle(TVectorPanelStyle::psSober);
  // With a full caption the tab reaches across, its end straight.
  P->SetScrollOptions(P->GetScrollOptions() | SbBit(sbFullCaption));
  FillSurfaceRect(Sober, Sober.GetBounds(), 0xFF000000u, 256);
  QuickControls::PaintControlToDIB(P, &Sober, 4, 4);
  EXPECT_LT(Sum(At(290, 1)), Back);
  EXPECT_LT(Sum(At(290, 15)), Back);
}

TEST_F(VectorPanel, ScrollInViewReachesEitherEdge) {
  P->SetHMax(1000);
  P->SetVMax(800);
  // The visible part is 283 x 183 beside the bars.
  P->ScrollInView(Rect(500, 10, 540, 30));
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 540 - 283);
  EXPECT_EQ(P->GetVPos(), 0);
  P->ScrollInView(Rect(10, 300, 20, 320));
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 10);
  EXPECT_EQ(P->GetVPos(), 320 - 183);
  // Already visible: nothing moves.
  P->ScrollInView(Rect(20, 200, 40, 220));
  P->FinishScrollers();
  EXPECT_EQ(P->GetHPos(), 10);
  EXPECT_EQ(P->GetVPos(), 320 - 183);
}

namespace {
// Glass that the system always extends.
HRESULT WINAPI ExtendGlass(HWND, const MARGINS*) { return S_OK; }
}  // namespace

TEST(VectorPanelAlpha, TakesOverTheGlassFormsOpacity) {
  const TDwmSeam SavedSeam = DwmSeam();
  const int32_t SavedLevel = FancyAnimationLevel;
  TDwmSeam Glass;
  Glass.ExtendFrameIntoClientArea = ExtendGlass;
  DwmSeam() = Glass;
  FancyAnimationLevel = 3;
  {
    TVectorForm Form(nullptr);
    Form.SetBounds(100, 100, 300, 200);
    Form.GetHandle();
    Form.UpdateGlass();
    ASSERT_EQ(Form.GetGlassFlags() & 1, 1);  // an unfocused glass form fills at 242 of 256
    auto* P = new TVectorPanel(&Form);
    P->SetBounds(10, 10, 100, 80);
    P->SetParent(&Form);
    P->SetColor(TColor(0x00204080));
    P->SetStyle(TVectorPanelStyle::psSober);
    P->SetCaptionHeight(19);
    const uint32_t Back = 0xFF804020u;
    struct Case {
      TQuickScrollBoxOptions Options;
      int32_t Alpha;
      uint32_t Fill;  // the colour and opacity the panel's background is filled with
      int32_t FillAlpha;
      int Caption;  // 1 opaque, 2 see-through, 0 not looked at
    } Cases[] = {
        {0, 256, Back, 256, 1},
        {SbBit(sbParentAlpha), 256, ColorMultiply(Back, 242), 256, 0},
        {SbBit(sbParentAlpha), 128, ColorMultiply(Back, 242), 128, 0},
        // The alternative: the form's 242 and half of the 14 it lets through, filled whole.
        {SbBit(sbParentAlphaAlt), 128, ColorMultiply(Back, 249), 256, 0},
        {SbBit(sbParentAlphaAlt), 0, ColorMultiply(Back, 242), 256, 0},
        {SbBit(sbParentAlpha) | SbBit(sbCaptionParentCol), 256, ColorMultiply(Back, 242), 256, 2},
    };
    for (const Case& C : Cases) {
      P->SetScrollOptions(C.Options);
      P->SetAlpha(C.Alpha);
      TDIB D(100, 80, 32, false), Want(1, 1, 32, false);
      FillSurfaceRect(D, D.GetBounds(), 0, 256);
      FillSurfaceRect(Want, Want.GetBounds(), 0, 256);
      QuickControls::PaintControlToDIB(P, &D, 0, 0);
      FillSurfaceRect(Want, Want.GetBounds(), C.Fill, C.FillAlpha);
      EXPECT_EQ(D.GetPixel(50, 50), Want.GetPixel(0, 0)) << std::hex << C.Options << " alpha " << std::dec << C.Alpha;
      // The caption: opaque on an opaque panel, see-through in the form's colour.
      if (C.Caption) EXPECT_EQ(D.GetPixel(10, 8) >> 24 < 0xFF, C.Caption == 2) << std::hex << C.Options;
    }
  }
  DwmSeam() = SavedSeam;
  FancyAnimationLevel = SavedLevel;
}

TEST_F(VectorPanel, TouchFindsTheCaptionOrTheWholeTarget) {
  TFakeProximityEvaluator Fake;
  const TPoint O = P->ClientToScreen({0, 0});
  auto Score = [&](int X, int Y) {
    TTouchHitTestingInput In{};
    In.point = {O.X + X, O.Y + Y};
    return SendMessageW(P->GetHandle(), WM_TOUCHHITTESTING, 0, LPARAM(&In)) & 0xFFFF;
  };
  // Without a caption nothing of the panel itself is offered.
  EXPECT_EQ(Score(150, 100), 4095);
  // With one only the caption (bottom 20): a point 30 below it is 30 away.
  P->SetCaptionHeight(19);
  EXPECT_EQ(Score(10, 5), 0);
  EXPECT_EQ(Score(10, 49), 30);
  // A child is found as everywhere.
  auto* L = new TQuickLabel(Form.get());
  L->SetBounds(100, 100, 40, 16);
  L->SetParent(P);
  EXPECT_EQ(Score(110, 105), 0);
  // A solid touch target offers the whole panel.
  P->SetQuickOptions(P->GetQuickOptions() | qoSolid | qoTouchTarget);
  EXPECT_EQ(Score(10, 190), 0);
}

namespace {
std::vector<std::string>* GestureLog = nullptr;
bool LogGestureSetUp(TCustomForm*) {
  GestureLog->push_back("set-up");
  return false;
}
}  // namespace

TEST_F(VectorPanel, GestureNotifyReleasesTheBarsThenSetsUp) {
  std::vector<std::string> Log;
  GestureLog = &Log;
  const auto SavedHook = PopupBlocksGestures;
  PopupBlocksGestures = LogGestureSetUp;
  P->SetHMax(1000);
  P->SetVMax(1000);
  for (int A = 0; A < 2; ++A)
    P->GetScroller(A)->OnRelease = [&Log, A](TObject*) { Log.push_back(A ? "release V" : "release H"); };
  GESTURENOTIFYSTRUCT N{};
  N.cbSize = sizeof(N);
  const TPoint S = P->ClientToScreen({150, 100});
  N.ptsLocation = {SHORT(S.X), SHORT(S.Y)};
  PostMessageW(P->GetHandle(), WM_GESTURENOTIFY, 0, LPARAM(&N));
  Pump();
  EXPECT_EQ(Log, (std::vector<std::string>{"release H", "release V", "set-up"}));
  PopupBlocksGestures = SavedHook;
  GestureLog = nullptr;
}

TEST_F(VectorPanel, AutoSizeFollowsTheChildren) {
  P->SetAutoSize(true);
  EXPECT_EQ(P->GetHeight(), 200) << "no children: the size stays";
  P->SetHMax(1000);  // a bar is no content
  auto* L = new TQuickLabel(Form.get());
  L->SetBounds(10, 50, 40, 16);
  L->SetParent(P);
  EXPECT_EQ(P->GetHeight(), 66);
  L->SetTop(80);
  EXPECT_EQ(P->GetHeight(), 96);
  EXPECT_EQ(P->GetScroller(0)->GetTop(), 96 - 17);
  // Collapsed, the caption's height holds.
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbCollapsible));
  P->SetCaptionHeight(19);
  FancyAnimationLevel = 0;
  P->SetCollapsed(true);
  EXPECT_EQ(P->GetHeight(), 19);
  L->SetHeight(30);
  EXPECT_EQ(P->GetHeight(), 19);
  // Expanded again to the children's new bottom.
  P->SetCollapsed(false);
  EXPECT_EQ(P->GetHeight(), 80 + 30);
  FancyAnimationLevel = 2;
}

TEST_F(VectorPanel, PagesOrLinesOnTheBars) {
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbPages) | SbBit(sbEndless));
  P->SetHMax(1000);
  auto* H = P->GetScroller(0);
  ASSERT_NE(H, nullptr);
  EXPECT_TRUE(H->Has(nbPages));
  EXPECT_TRUE(H->Has(nbEndless));
  // A page is as wide as the bar's client rectangle.
  EXPECT_EQ(H->GetLineSize(), H->GetClientRect().Width());
  EXPECT_EQ(H->GetPageSize(), H->GetLineSize());
  P->SetScrollOptions(SbBit(sbScrollChildren));
  EXPECT_FALSE(H->Has(nbPages));
  EXPECT_EQ(H->GetLineSize(), 32);
  EXPECT_EQ(H->GetPageSize(), 128);
  EXPECT_EQ(H->GetArrowsWidth(), 17);
}

TEST_F(VectorPanel, ChangeScaleScalesTheUnscrolledLayout) {
  P->SetCaptionHeight(19);
  P->SetHMax(1000);
  auto* L = new TQuickLabel(Form.get());
  L->SetBounds(10, 50, 40, 16);
  L->SetParent(P);
  P->SetHPos(100);
  P->FinishScrollers();
  ASSERT_EQ(L->GetLeft(), 10 - 100);
  P->ChangeScale(2, 1);
  // The children are scaled where they lie unscrolled; the scroll starts over.
  EXPECT_EQ(L->GetLeft(), 20);
  EXPECT_EQ(L->GetTop(), 100);
  EXPECT_EQ(P->GetHPos(), 0);
  EXPECT_EQ(P->GetHMax(), 2000);
  EXPECT_EQ(P->GetHScrollerSize(), 34);
  EXPECT_EQ(P->GetVScrollerSize(), 34);
  EXPECT_EQ(P->GetTextLeft(), 6);
  EXPECT_EQ(P->GetCaptionHeight(), 38);
  EXPECT_EQ(P->GetCaptionRect().Bottom, 38 + 2 - 1);
  auto* H = P->GetScroller(0);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetHeight(), 34);
  EXPECT_EQ(H->GetMax(), 2000 - 600);

  // A collapsed panel collapses anew to the scaled caption and expands to the
  // scaled height.
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbCollapsible));
  FancyAnimationLevel = 0;
  P->SetCollapsed(true);
  P->ChangeScale(1, 2);
  EXPECT_EQ(P->GetHeight(), P->GetCaptionRect().Bottom - 1);
  P->SetCollapsed(false);
  EXPECT_EQ(P->GetHeight(), 200);
  FancyAnimationLevel = 2;
}

namespace {
// A panel whose focus the test decides, so that no window of another test loses it.
class TFocusPanel : public TVectorPanel {
public:
  using TVectorPanel::TVectorPanel;
  bool Focused() override { return HasFocus; }
  void Focus(bool Value) {
    HasFocus = Value;
    Perform(Value ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
  }
  bool HasFocus = false;
};
}  // namespace

TEST_F(VectorPanel, FocusGlowAnimatesAroundTheFrame) {
  auto* G = new TFocusPanel(Form.get());
  G->SetBounds(10, 10, 300, 200);
  G->SetParent(Form.get());
  G->SetStyle(TVectorPanelStyle::psSoberFocus);
  G->SetFocusColor(TColor(0x0000FF));
  ASSERT_EQ(G->GetBorderWidth(), 1 + 2);
  auto Paint = [&](int X) {
    TDIB D(308, 208, 32, false);
    FillSurfaceRect(D, D.GetBounds(), 0xFF000000u, 256);
    QuickControls::PaintControlToDIB(G, &D, 4, 4);
    return D.GetPixel(X + 4, 100) & 0xFFFFFFu;
  };
  const uint32_t Line = Paint(-1);
  EXPECT_EQ(Paint(-3), 0u) << "no glow without focus";
  G->Focus(true);
  // Towards 1 by the 300 ms decay at 16 ms a frame: there within 1/256 after 23.
  Timer.RunFrames(22);
  EXPECT_LT(G->GetFocusLevel(), 1);
  EXPECT_GT(G->GetFocusLevel(), 0.9f);
  Timer.RunFrames(1);
  EXPECT_EQ(G->GetFocusLevel(), 1);
  EXPECT_EQ(Timer.CallbackCount(), 0);
  // Focused: the border's width of glow in the focus colour, over the frame line.
  for (int X : {-3, -2, -1}) EXPECT_EQ(Paint(X), 0xFF0000u) << X;
  EXPECT_EQ(Paint(-4), 0u);
  G->Focus(false);
  Timer.RunFrames(22);
  EXPECT_GT(G->GetFocusLevel(), 0);
  Timer.RunFrames(1);
  EXPECT_EQ(G->GetFocusLevel(), 0);
  EXPECT_EQ(Paint(-1), Line);
  EXPECT_EQ(Paint(-3), 0u);
}

TEST(VectorPanelGrip, SizesTheVectorFormFromItsCorner) {
  TVectorForm Form(nullptr);
  Form.SetBounds(100, 100, 300, 200);
  Form.GetHandle();
  auto* P = new TVectorPanel(&Form);
  P->SetBounds(0, 0, 300, 200);
  P->SetParent(&Form);
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbFormSizer));
  const TCursor Saved = P->GetCursor();
  P->PointerMove(0, 290, 190);
  EXPECT_EQ(P->GetCursor(), crSizeNWSE);
  P->PointerMove(0, 280, 180);  // 16 pixels: outside
  EXPECT_EQ(P->GetCursor(), Saved);
  // A press on the grip starts the form's own sizing from the bottom right.
  const HWND W = P->GetHandle();
  PostMessageW(W, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(290, 190));
  MSG M;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
  EXPECT_EQ(Form.GetDragMode(), 8);
  Form.DragMove(P, ssLeft, 310, 220);
  EXPECT_EQ(Form.GetWidth(), 320);
  EXPECT_EQ(Form.GetHeight(), 230);
  Form.EndDrag(P);
  // Beside the grip nothing sizes.
  P->PointerDown(mbLeft, ssLeft, 100, 100);
  EXPECT_FALSE(Form.IsDragging());
  P->PointerUp(mbLeft, 0, 100, 100);
}
