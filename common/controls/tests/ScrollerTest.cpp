// The scroll bar as a control on a form that is never shown: its buttons and
// layout, drags by the mouse handlers, the hidden-cursor drag on a made-up cursor,
// keys, the wheel, the linked bar's free notification and the look.
#include <gtest/gtest.h>

#include <memory>

#include "ControlsTesting.h"
#include "DIBBlits.h"
#include "FakeCursor.h"
#include "Forms.h"
#include "NumB.h"
#include "QuickScroller.h"

namespace {

// Gives tests a way to call Loaded, so that a bar built in code can go through the step that ends
// loading from a form.
class TTestScroller : public TQuickScroller {
public:
  using TQuickScroller::TQuickScroller;
  void Finish() { Loaded(); }
};

using TTestNumBar = TNumBarOf<TTestScroller>;

// A global because ScrollerClock is a plain function pointer, and a lambda can only convert to one
// if it captures nothing. It is not reset between tests, so a test that depends on times sets it
// before the first press.
uint32_t ManualClock = 0;

// Puts a bar of 200 by 16 on a hidden form, with the clock, the cursor and the animation timer all
// driven by the test. The bars are created with the form as owner and kept as raw pointers.
// Changes and Releases are shared by the bars that Make creates, so a test with a second bar
// counts the events of both.
class Scroller : public ::testing::Test {
protected:
  void SetUp() override {
    SavedClock = ScrollerClock;
    ScrollerClock = [] { return ManualClock; };
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    // Creates the window without showing the form, which the screen coordinates and the message
    // tests rely on.
    Form->GetHandle();
    S = Make<TTestScroller>(10, 10, 200, 16);
  }
  void TearDown() override {
    // The form goes first, while the manual clock, the fake cursor and the manual timer are still
    // in place for whatever its controls do as they are destroyed. The clock is put back last so
    // that later tests get the real one.
    Form.reset();
    ScrollerClock = SavedClock;
  }
  template <class T>
  T* Make(int X, int Y, int W, int H) {
    // The handlers are attached only after the bounds and the parent are set, so events from that
    // set-up are not counted. UpdateLayout then places the knob at once, and tests can read its
    // position without painting or handling messages.
    auto* B = new T(Form.get());
    B->SetBounds(X, Y, W, H);
    B->SetParent(Form.get());
    B->OnChange = [this](TObject*) { ++Changes; };
    B->OnRelease = [this](TObject*) { ++Releases; };
    B->UpdateLayout();
    return B;
  }

  uint32_t (*SavedClock)() = nullptr;
  TFakeCursor Cursor;
  TManualAnimTimer Timer{16};
  TAnimTimerScope TimerScope{&Timer};
  std::unique_ptr<TForm> Form;
  TTestScroller* S = nullptr;
  int Changes = 0, Releases = 0;
};

}  // namespace

TEST_F(Scroller, DefaultsAndButtons) {
  EXPECT_EQ(S->GetOptions(), NbBit(nbHideArrows) | NbBit(nbSlideKnob));
  EXPECT_EQ(S->GetArrowsWidth(), 23);
  EXPECT_EQ(S->GetMax(), 100);
  EXPECT_EQ(S->GetSelMin(), 0);
  EXPECT_EQ(S->GetBtnStyle(), FS_GolFlat2);
  EXPECT_EQ(S->GetColor(), TColor(0xC0C0C0));
  ASSERT_NE(S->GetKnob(), nullptr);
  EXPECT_EQ(S->GetKnob()->GetTag(), -2);
  // With nbHideArrows set the arrow buttons do not exist at all, so GetArrow returns null and has
  // to be tested before use.
  EXPECT_EQ(S->GetArrow(0), nullptr);
  EXPECT_TRUE(S->GetKnob()->GetVisible());

  S->SetOptions(0);
  ASSERT_NE(S->GetArrow(0), nullptr);
  EXPECT_EQ(S->GetArrow(0)->GetTag(), 0);
  EXPECT_EQ(S->GetArrow(1)->GetTag(), 1);
  EXPECT_TRUE(S->GetArrow(0)->GetVisible());
  EXPECT_EQ(S->GetArrow(1)->GetLeft(), 200 - 23);
  EXPECT_EQ(S->GetArrow(0)->GetWidth(), 23);
  S->SetOrientation(TTrackBarOrientation::trVertical);
  // The index passed to GetArrow stays 0 or 1 for the start and end arrow; the tag tells the
  // direction, 0 and 1 on a horizontal bar, 2 and 3 on a vertical one.
  EXPECT_EQ(S->GetArrow(0)->GetTag(), 2);
  EXPECT_EQ(S->GetArrow(1)->GetTag(), 3);
  S->SetOrientation(TTrackBarOrientation::trHorizontal);

  // An empty range disables the bar: neither arrows nor knob.
  S->SetRange(5, 5, 0);
  EXPECT_FALSE(S->GetEnabled());
  EXPECT_FALSE(S->GetArrow(0)->GetVisible());
  EXPECT_FALSE(S->GetKnob()->GetVisible());
  S->SetRange(0, 100, 0);
  EXPECT_TRUE(S->GetKnob()->GetVisible());

  S->SetOptions(NbBit(nbHideArrows));
  EXPECT_EQ(S->GetArrow(0), nullptr);
}

TEST_F(Scroller, ArrowsStepAndRepeatOnTheSharedTimer) {
  S->SetOptions(0);
  TQuickScrollerBtn* End = S->GetArrow(1);
  End->SetDown(true);
  // The press itself makes the first step. No messages are handled in this test, so no repeat tick
  // can add another and the value is exactly 1.
  EXPECT_EQ(S->GetPosition(), 1);
  EXPECT_EQ(S->GetRepeatStep(), 1);
  End->SetDown(false);
  EXPECT_EQ(S->GetRepeatStep(), 0);
  S->GetArrow(0)->SetDown(true);
  EXPECT_EQ(S->GetPosition(), 0);
  S->GetArrow(0)->SetDown(false);
}

TEST_F(Scroller, KnobDragByTheMouse) {
  // 200 pixels, knob 22: 178 pixels for the range.
  TQuickScrollerHandle* K = S->GetKnob();
  const int X0 = K->GetLeft();
  K->PointerDown(mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(S->ScrollDragMode(), 1);
  EXPECT_TRUE(K->GetDown());
  // The press went to the knob in its own coordinates, but moves arrive at the bar in the bar's,
  // hence X0 + 5 for the grip point. 89 is half of the 178 free pixels, so the value is about 50;
  // one pixel is worth 0.56, which the tolerance allows for.
  S->PointerMove(ssLeft, X0 + 5 + 89, 5);
  EXPECT_NEAR(S->GetPosition(), 50, 0.6);
  // Far beyond the bar's end the value stops at Max.
  S->PointerMove(ssLeft, 1000, 5);
  EXPECT_EQ(S->GetPosition(), 100);
  S->PointerUp(mbLeft, 0, 1000, 5);
  EXPECT_EQ(S->ScrollDragMode(), -1);
  EXPECT_FALSE(K->GetDown());
  EXPECT_EQ(Releases, 1);
  EXPECT_GT(Changes, 0);

  // A press on the track centres the knob on the pointer.
  S->PointerDown(mbLeft, ssLeft, 100, 5);
  S->PointerUp(mbLeft, 0, 100, 5);
  // The knob is 22 wide, so its left edge has to land on 89.
  EXPECT_EQ(S->GetKnob()->GetLeft() + S->GetKnob()->GetWidth() / 2, 100);
}

TEST_F(Scroller, SelectionEdgesAndCtrlDrag) {
  S->SetOptions(NbBit(nbCanSelect) | NbBit(nbHideArrows));
  S->SetSelRange(20, 40, false, 0);
  TQuickScrollerHandle* K = S->GetKnob();
  // The end edge: the start stays.
  K->PointerDown(mbLeft, ssLeft, K->GetWidth() - 2, 5);
  EXPECT_EQ(S->ScrollDragMode(), 5);
  S->PointerMove(ssLeft, 150, 5);
  S->PointerUp(mbLeft, 0, 150, 5);
  EXPECT_EQ(S->GetPosition(), 20);
  // Pixel 150 is worth about 75 on this track, so with the start held at 20 the length becomes
  // about 55.
  EXPECT_GT(S->GetSelLength(), 40);
  // The start edge: the end stays.
  const double End = S->GetPosition() + S->GetSelLength();
  K->PointerDown(mbLeft, ssLeft, 1, 5);
  EXPECT_EQ(S->ScrollDragMode(), 4);
  S->PointerMove(ssLeft, 1, 5);
  S->PointerUp(mbLeft, 0, 1, 5);
  EXPECT_DOUBLE_EQ(S->GetPosition() + S->GetSelLength(), End);
  // Ctrl on the track: a new span from the press.
  S->PointerDown(mbLeft, ssLeft | ssCtrl, 50, 5);
  EXPECT_EQ(S->ScrollDragMode(), 3);
  S->PointerMove(ssLeft | ssCtrl, 100, 5);
  S->PointerUp(mbLeft, ssCtrl, 100, 5);
  // Track 1..199 for 0..100: pixel p is (p - 1) × 100 / 198.
  EXPECT_DOUBLE_EQ(S->GetPosition(), 49 * 100 / 198.0);
  // Pixel 50 gives 24.75 and pixel 100 gives 99 × 100 / 198 = 50, so the span runs from 24.75 to
  // 50.
  EXPECT_DOUBLE_EQ(S->GetSelLength(), 50 - 49 * 100 / 198.0);
}

TEST_F(Scroller, HiddenCursorDragMovesByTheDelta) {
  S->SetPosition(50);
  const TPoint P = S->ClientToScreen(TPoint{10, 5});
  // The drag measures how far the cursor itself has moved, so the fake one has to start at the
  // screen position of the press.
  Cursor.Cursor = POINT{P.X, P.Y};
  S->PointerDown(mbRight, ssRight, 10, 5);
  EXPECT_EQ(S->ScrollDragMode(), 2);
  EXPECT_TRUE(HiddenCursorDragging());
  EXPECT_LT(Cursor.Shown, 0);
  Cursor.MoveBy(-6, 0);  // to the left: the delta is +6, the value falls
  // The coordinates equal those of the press; the change from 50 to 44 comes from the cursor's 6
  // pixels alone.
  S->PointerMove(ssRight, 10, 5);
  EXPECT_EQ(S->GetPosition(), 44);
  S->PointerUp(mbRight, 0, 10, 5);
  EXPECT_FALSE(HiddenCursorDragging());
  // Hiding and showing have to balance: a count left below zero would keep the cursor invisible
  // after the drag.
  EXPECT_EQ(Cursor.Shown, 0);
  EXPECT_EQ(Releases, 1);
}

TEST_F(Scroller, SideButtonsPressTheArrows) {
  S->SetOptions(0);
  S->SetPosition(50);
  S->PointerDown(mbX2, 0, 100, 5);  // horizontal: X2 the end arrow
  EXPECT_TRUE(S->GetArrow(1)->GetDown());
  EXPECT_EQ(S->GetPosition(), 51);
  // The release reaches the arrow rather than the bar, and as the left button although X2 made the
  // press. It still has to let the arrow up and stop the repeat.
  S->GetArrow(1)->PointerUp(mbLeft, 0, 1, 1);
  EXPECT_FALSE(S->GetArrow(1)->GetDown());
  EXPECT_EQ(S->GetRepeatStep(), 0);
}

TEST_F(Scroller, KeysAndWheel) {
  S->SetPosition(50);
  S->Key(VK_RIGHT, true);
  EXPECT_EQ(S->GetPosition(), 51);
  S->Key(VK_RIGHT, false);
  EXPECT_EQ(Releases, 1);
  // Up and Down belong to vertical bars, so a horizontal one ignores them.
  S->Key(VK_UP, true);
  EXPECT_EQ(S->GetPosition(), 51);
  S->Key(VK_INSERT, true);
  EXPECT_EQ(S->GetPosition(), 50);
  // A line of 10 is stepped once for a notch of 120, from 50 to 40, where a line of 1 would be
  // stepped several times, as many as the lines given for a notch.
  S->LineSize = 10;
  EXPECT_TRUE(S->Wheel(0, 120));
  EXPECT_EQ(S->GetPosition(), 40);
  // ssDouble reverses the wheel: the same delta now raises the value.
  S->Wheel(ssDouble, 120);
  EXPECT_EQ(S->GetPosition(), 50);
}

TEST_F(Scroller, NumberBarControl) {
  auto* N = new TNumBar(Form.get());
  N->SetParent(Form.get());
  N->SetBounds(10, 80, 200, 16);
  N->SetOptions(NbBit(nbCanSelect));
  // A number bar always adds nbInteger and drops nbCanSelect, so the stored options differ from
  // those set.
  EXPECT_EQ(N->GetOptions(), NbBit(nbInteger));
  N->SetPosition(int32_t(7));
  // ScrollTo takes a fraction even on a number bar, and the integer option rounds 2.6 to 3.
  N->ScrollTo(2.6, false, 0);
  EXPECT_EQ(N->GetPosition(), 3);
  EXPECT_FALSE(N->GetArrow(0) == nullptr);  // the arrows come with the options
}

TEST_F(Scroller, SmoothScrollingOnTheAnimationTimer) {
  auto* N = Make<TTestNumBar>(10, 40, 200, 16);
  N->SetOptions(0);
  N->SetPosition(10);
  N->SetSmoothingTime(200);
  // Clears what the set-up calls above may have counted, leaving only the events of the animation.
  Changes = 0;
  N->ScrollTo(90, true, sfAnimate);
  // The value jumps to its target at once; only the shown value travels, one step for each timer
  // frame.
  EXPECT_EQ(N->GetPosition(), 90);
  EXPECT_EQ(N->GetShownValue(), 10);
  Timer.RunFrames(3);
  EXPECT_GT(N->GetShownValue(), 10);
  EXPECT_LT(N->GetShownValue(), 90);
  // The bound on the frames turns an animation that never ends into a failed check instead of a
  // hanging test.
  for (int I = 0; I < 400 && N->Animating(); ++I) Timer.RunFrames(1);
  EXPECT_FALSE(N->Animating());
  EXPECT_EQ(N->GetShownValue(), 90);
  // The steps raise the change events, so a smooth scroll gives several of them rather than one.
  EXPECT_GT(Changes, 3);
}

TEST_F(Scroller, InertiaAfterAFling) {
  S->SetInertiaTime(400);
  TQuickScrollerHandle* K = S->GetKnob();
  // Set before the press so that the two samples are 40 ms apart, at 1000 and 1040. The model
  // drops a sample that follows within 24 ms, and the release would then find no speed to carry on
  // with.
  ManualClock = 1000;
  K->PointerDown(mbLeft, ssLeft, 5, 5);
  S->PointerMove(ssLeft, 5 + 10, 5);  // the first sample
  ManualClock = 1040;
  S->PointerMove(ssLeft, 5 + 50, 5);  // 40 ms later
  S->PointerUp(mbLeft, 0, 5 + 50, 5);
  ASSERT_TRUE(S->InertiaRunning());
  const double AtRelease = S->GetPosition();
  Timer.RunFrames(5);
  // The pointer moved to the right before the release, so the value has to go on rising without
  // any further input.
  EXPECT_GT(S->GetPosition(), AtRelease);
  for (int I = 0; I < 2000 && S->InertiaRunning(); ++I) Timer.RunFrames(1);
  EXPECT_FALSE(S->InertiaRunning());
}

TEST_F(Scroller, FreedLinkedBarLeavesNoReference) {
  auto* Other = Make<TTestScroller>(10, 60, 200, 16);
  S->SetLinkedScroller(Other);
  EXPECT_EQ(S->GetLinkedScroller(), Other);
  // Other is deleted directly while its owner, the form, lives on. S has to hear of it and clear
  // its link, or the drag below would follow a dangling pointer.
  delete Other;
  EXPECT_EQ(S->GetLinkedScroller(), nullptr);
  // A hidden-cursor drag afterwards touches nothing freed.
  S->PointerDown(mbMiddle, ssMiddle, 10, 5);
  S->PointerMove(ssMiddle, 10, 5);
  S->PointerUp(mbMiddle, 0, 10, 5);
}

TEST_F(Scroller, StylesOfTheButtons) {
  S->SetBtnStyle(FS_Transparent);
  EXPECT_EQ(S->GetBtnStyle(), FS_VectorTransparent);
  // Changing the bar's button style reaches buttons that already exist, in the stored form of the
  // style.
  EXPECT_EQ(S->GetKnob()->GetStyle(), FS_VectorTransparent);
  S->SetOptions(0);
  S->SetBtnStyle(FS_Sober);
  S->SetStyle(TQuickScrollerStyle::ssArrowEnds);
  EXPECT_TRUE(S->GetTransparent());
  // Fetched only now, since the arrows exist only after the options above stopped hiding them.
  TQuickScrollerBtn* A0 = S->GetArrow(0);
  TQuickScrollerBtn* A1 = S->GetArrow(1);
  // Corners are numbered clockwise from the top left, so 0 and 3 are the left side of the start
  // arrow and 1 and 2 the right side of the end arrow. The inner corners and the knob's keep their
  // own shape, otherwise the ends would not look like ends.
  EXPECT_EQ(A0->GetCorner(0), BC_Arrow_Out_H);
  EXPECT_EQ(A0->GetCorner(3), BC_Arrow_Out_H);
  EXPECT_EQ(A1->GetCorner(1), BC_Arrow_Out_H);
  EXPECT_EQ(A1->GetCorner(2), BC_Arrow_Out_H);
  EXPECT_NE(A0->GetCorner(1), BC_Arrow_Out_H);
  EXPECT_NE(S->GetKnob()->GetCorner(0), BC_Arrow_Out_H);
  S->SetStyle(TQuickScrollerStyle::ssDefault);
  EXPECT_FALSE(S->GetTransparent());
}

TEST_F(Scroller, CustomPaintingOnlyWhereAHandlerAndItsOptionMeet) {
  // The parts are numbered like the button tags: -2 the knob, 0 and up the arrows, with -1 for the
  // background. A part is custom painted only if its option is set and OnPaintKnob is assigned,
  // one handler serving every part.
  EXPECT_FALSE(S->CustomPaints(-2));
  S->SetOptions(S->GetOptions() | NbBit(nbPaint_Background));
  EXPECT_FALSE(S->CustomPaints(-1)) << "no handler";
  int Painted = 0;
  S->OnPaintKnob = [&](TObject*, TCanvas*, TRect, int32_t, int32_t) { ++Painted; };
  EXPECT_TRUE(S->CustomPaints(-1));
  EXPECT_FALSE(S->CustomPaints(-2));
  EXPECT_FALSE(S->CustomPaints(0));
  // With the handler assigned, loading also turns on the options for the knob and the arrows, so
  // the parts that were false above become true without a call to SetOptions.
  S->Finish();  // loading adds the knob and the arrows
  EXPECT_TRUE(S->CustomPaints(-2));
  EXPECT_TRUE(S->CustomPaints(1));
}

TEST_F(Scroller, SimpleStylesCoverTheBackgroundOrLeaveIt) {
  struct Case {
    TQuickScrollerStyle Style;
    bool Covered;
  } Cases[] = {{TQuickScrollerStyle::ssSimpleTransparent, false}, {TQuickScrollerStyle::ssSimple, true}};
  for (const Case& C : Cases) {
    S->SetStyle(C.Style);
    S->SetColor(TColor(0xFFFFFF));
    TDIB D(200, 16, 32, false);
    // Opaque black shows through wherever the style paints nothing, so a pixel still 0 proves that
    // the background was left alone.
    FillSurfaceRect(D, D.GetBounds(), 0xFF000000u, 256);
    // Hidden so that the pixel read below can only come from the track.
    S->GetKnob()->SetVisible(false);
    QuickControls::PaintControlToDIB(S, &D, 0, 0);
    const uint32_t P = D.GetPixel(100, 8) & 0xFFFFFF;
    if (C.Covered)
      EXPECT_NEAR(int(P & 0xFF), 224, 2) << int(C.Style);
    else
      EXPECT_EQ(P, 0u) << int(C.Style);
  }
}

TEST_F(Scroller, HeldArrowRepeatsUntilReleased) {
  S->SetOptions(0);
  TQuickScrollerBtn* End = S->GetArrow(1);
  End->SetDown(true);
  // The repeat runs on a real timer through the message queue, so neither the manual clock nor the
  // manual animation timer can drive it. The limit of ten seconds keeps a repeat that never comes
  // from hanging the test.
  const DWORD Until = GetTickCount() + 10000;
  while (S->GetPosition() < 4 && GetTickCount() < Until) {
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
    // Sleeps until a message arrives or 20 ms pass, so the loop does not spin between ticks.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  // One step from the press and three from ticks, due after 240 ms and then every 30 ms, so
  // normally about 300 ms in all.
  EXPECT_GE(S->GetPosition(), 4);
  End->SetDown(false);
  EXPECT_EQ(S->GetRepeatStep(), 0);
}

TEST_F(Scroller, EveryStyleAndButtonStyleBuilds) {
  // Eight bar styles, four button styles and both orientations make 64 bars. The loop casts the
  // number to the enum, so a new bar style needs a higher bound here. Painting only has to run
  // through; the pixels are not looked at.
  for (int R = 0; R < 8; ++R)
    for (TBtnFrameStyle B : {FS_GolFlat2, FS_Sober, FS_VectorTransparent, FS_SoberLight})
      for (bool V : {false, true}) {
        auto* N = Make<TTestScroller>(10, 40, V ? 16 : 150, V ? 110 : 16);
        N->SetColor(TColor(0x00C8B8A8));
        N->SetOrientation(V ? TTrackBarOrientation::trVertical : TTrackBarOrientation::trHorizontal);
        N->SetOptions(0);
        N->SetStyle(TQuickScrollerStyle(R));
        N->SetBtnStyle(B);
        N->SetPosition(30);
        TDIB D(V ? 16 : 150, V ? 110 : 16, 32, false);
        QuickControls::PaintControlToDIB(N, &D, 0, 0);
        EXPECT_TRUE(N->GetKnob()->GetVisible()) << R << " " << int(B) << " " << V;
        // Frees each bar at once so that they do not pile up on the form.
        delete N;
      }
}

TEST_F(Scroller, KnobDragByWindowMessages) {
  // The knob is windowless: the bar's window routes the press to it.
  const HWND W = S->GetHandle();
  TQuickScrollerHandle* K = S->GetKnob();
  const int X = K->GetLeft() + K->GetWidth() / 2;
  SendMessageW(W, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, 8));
  EXPECT_EQ(S->ScrollDragMode(), 1);
  // The same half of the 178 free pixels as in KnobDragByTheMouse, this time in the client
  // coordinates of the bar's window.
  SendMessageW(W, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X + 89, 8));
  EXPECT_NEAR(S->GetPosition(), 50, 0.6);
  SendMessageW(W, WM_LBUTTONUP, 0, MAKELPARAM(X + 89, 8));
  EXPECT_EQ(S->ScrollDragMode(), -1);
  EXPECT_EQ(Releases, 1);
  // The capture taken for the drag has to be given up with the button, or later mouse messages
  // would still go to this window.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Scroller, HighlightedArrowGlyphTurnsToTheFontColour) {
  // Over a mid grey with no face drawn, the glyph of a fully highlighted arrow is
  // all that is dark or bright in the arrow's square.
  struct Case {
    // TColor(-1) is expected to give a dark glyph like black, and clWindowText follows the
    // system's colours, so its case counts on a dark window text.
    TColor Font;
    bool Dark;
  } Cases[] = {{TColor(-1), true}, {clBlack, true}, {clWindowText, true}, {clWhite, false}};
  S->SetOptions(0);
  S->SetColor(TColor(0x00C8B8A8));
  S->SetStyle(TQuickScrollerStyle::ssSimpleTransparent);
  S->SetBtnStyle(FS_VectorTransparent);
  TQuickScrollerBtn* A = S->GetArrow(0);
  A->StartFX(true, false);
  // Below full level the glyph's colour would be a blend, and the limits on dark and bright pixels
  // would no longer hold.
  ASSERT_EQ(A->FXLevel(), 1.0);
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Font));
    S->GetQuickFont()->SetColor(C.Font);
    TDIB D(200, 16, 32, false);
    // Grey 0x80 lies between the limits 0x40 and 0xC0, so untouched pixels count as neither dark
    // nor bright.
    FillSurfaceRect(D, D.GetBounds(), 0xFF808080u, 256);
    QuickControls::PaintControlToDIB(A, &D, 0, 0);
    int Dark = 0, Bright = 0;
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < A->GetWidth(); ++X) {
        const uint32_t G = D.GetPixel(X, Y) & 0xFF;
        Dark += G < 0x40;
        Bright += G > 0xC0;
      }
    EXPECT_EQ(Dark > 0, C.Dark) << Dark;
    EXPECT_EQ(Bright > 0, !C.Dark) << Bright;
  }
}

TEST_F(Scroller, SoberOpaqueTrackIsAGroovedBand) {
  // Inside the frame, across the bar: light near the first side, the darkest tone
  // in the middle, lighter again near the other side; soft lines along both sides
  // and a darker band where the track meets the knob.
  for (bool V : {false, true}) {
    SCOPED_TRACE(V);
    auto* N = Make<TTestScroller>(10, 40, V ? 16 : 200, V ? 200 : 16);
    N->SetOrientation(V ? TTrackBarOrientation::trVertical : TTrackBarOrientation::trHorizontal);
    N->SetColor(TColor(0x00A0A0A0));
    N->SetStyle(TQuickScrollerStyle::ssSoberOpaque);
    N->SetPosition(50);
    TDIB D(V ? 16 : 200, V ? 200 : 16, 32, false);
    // Magenta has no green, and the checks read only green, so a pixel the track missed reads as
    // 0.
    FillSurfaceRect(D, D.GetBounds(), 0xFFFF00FFu, 256);
    QuickControls::PaintControlToDIB(N, &D, 0, 0);
    TQuickScrollerHandle* K = N->GetKnob();
    ASSERT_TRUE(K->GetVisible());
    const int32_t KnobStart = V ? K->GetTop() : K->GetLeft();
    // Green of the pixel at Along on the axis and Across from the bar's side.
    auto At = [&](int32_t Along, int32_t Across) {
      return int32_t((V ? D.GetPixel(Across, Along) : D.GetPixel(Along, Across)) >> 8 & 0xFF);
    };
    const int32_t Fill = int32_t(N->GetShades().Base >> 8 & 0xFF);
    // Far enough past the start of the track to read the plain band, without the darker end.
    const int32_t A = N->GetLayout().TrackStart + 4;
    // The factors are parts of 256 of the base shade. A base of 160 would give 151 in the middle,
    // 169 near the first side and 158 near the other, so the first side is lighter than the base
    // itself.
    EXPECT_NEAR(At(A, 8), Fill * 242 / 256, 1);
    EXPECT_NEAR(At(A, 2), Fill * 271 / 256, 4);
    EXPECT_NEAR(At(A, 13), Fill * 253 / 256, 2);
    EXPECT_GT(At(A, 2), At(A, 13));
    EXPECT_GT(At(A, 13), At(A, 8));
    EXPECT_LT(At(A, 1), At(A, 2) - 8) << "edge line";
    EXPECT_LT(At(A, 14), At(A, 13) - 8) << "edge line";
    EXPECT_LT(At(KnobStart - 1, 8), At(KnobStart - 3, 8) - 16) << "end band at the knob";
    // Runs over the full width of 16, edges included, both in the plain band and right beside the
    // knob.
    for (int32_t Along : {A, KnobStart - 1})
      for (int32_t Across = 0; Across < 16; ++Across) EXPECT_NE(At(Along, Across), 0) << "unpainted at " << Across;
    delete N;
  }
}

TEST_F(Scroller, SelectorKnobIsHitBeyondItsEnds) {
  // The bar's window routes each press; the knob of a selection takes it up to
  // S(2) beyond either end, S(24) with touch input, a plain knob only on itself.
  const int32_t SavedDevice = InputDeviceType;
  struct Case {
    bool CanSelect, Vertical;
    int32_t Device, Offset;  // from the knob's start (negative) or past its end
    bool AtEnd;
    int Mode;  // the drag the press starts: 1 the track's centring, 4 and 5 an edge
  } Cases[] = {
      {true, false, 0, -2, false, 4},  {true, false, 0, -3, false, 1},  {true, false, 0, 2, true, 5},
      {true, false, 0, 3, true, 1},    {true, false, 2, -24, false, 4}, {true, false, 2, -25, false, 1},
      {true, false, 2, 24, true, 5},   {true, false, 2, 25, true, 1},   {true, true, 0, -2, false, 4},
      {true, true, 0, 2, true, 5},     {true, true, 0, 3, true, 1},     {false, false, 2, -1, false, 1},
  };
  for (const Case& C : Cases) {
    InputDeviceType = C.Device;
    auto* B = C.Vertical ? Make<TTestScroller>(250, 10, 16, 200) : Make<TTestScroller>(10, 40, 200, 16);
    if (C.Vertical) B->SetOrientation(TTrackBarOrientation::trVertical);
    B->SetOptions((C.CanSelect ? NbBit(nbCanSelect) : 0) | NbBit(nbHideArrows));
    B->SetSelRange(40, 60, false, 0);
    TQuickScrollerHandle* K = B->GetKnob();
    const int32_t Start = C.Vertical ? K->GetTop() : K->GetLeft();
    const int32_t Length = C.Vertical ? K->GetHeight() : K->GetWidth();
    // Offsets past the end count from the knob's last pixel. A knob at 80 with length 40 ends at
    // 119, so offset 2 presses at 121 and offset 3 at 122.
    const int32_t A = C.AtEnd ? Start + Length - 1 + C.Offset : Start + C.Offset;
    const LPARAM At = C.Vertical ? MAKELPARAM(8, A) : MAKELPARAM(A, 8);
    SendMessageW(B->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
    EXPECT_EQ(B->ScrollDragMode(), C.Mode) << C.CanSelect << C.Vertical << " device " << C.Device << " at "
                                           << C.Offset << (C.AtEnd ? " past the end" : " before the start");
    // Ends the drag before the bar is deleted, so that no case leaves a drag or the mouse capture
    // to the next.
    SendMessageW(B->GetHandle(), WM_LBUTTONUP, 0, At);
    delete B;
  }
  InputDeviceType = SavedDevice;
}
