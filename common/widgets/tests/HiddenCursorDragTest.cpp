// The hidden-cursor drag against a made-up display: the cursor, its clip, the
// monitors and the show count are this file's, so no real pointer moves.
#include "HiddenCursorDrag.h"

#include <gtest/gtest.h>

#include <vector>

#include "AnimTimers.h"
#include "FakeCursor.h"
#include "QuickDispMetrics.h"

namespace {

// Display's constructor starts the unit and its destructor stops it. TearDown runs before that
// destructor, so the show count is checked before the stop could end a forgotten drag.
class HiddenCursorDrag : public ::testing::Test {
protected:
  void TearDown() override { EXPECT_EQ(Display.Shown, 0) << "every hide has its show"; }
  // Takes one sample by hand, so no timer has to run.
  void MoveTo(int X, int Y) {
    Display.Cursor = POINT{X, Y};
    UpdateHiddenCursorDrag();
  }
  TFakeCursor Display;
};

TEST_F(HiddenCursorDrag, DeltasAreTheMotionTimesTheMultiplier) {
  // A delta is the last position minus the new one, times 1 for the mouse or 3 for pen and touch:
  // up 10 gives 10 or 30, right 4 gives -4 or -12. It covers only the motion since the last
  // sample, so the other axis returns to 0.
  const struct {
    TShiftState Shift;
    int32_t Up10, Right4;
  } Cases[] = {{0, 10, -4}, {ssLeft | ssCtrl, 10, -4}, {ssPen, 30, -12}, {ssTouch, 30, -12}};
  for (const auto& C : Cases) {
    Display.Cursor = POINT{400, 300};
    ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, POINT{400, 300}, C.Shift));
    EXPECT_EQ(Display.Shown, -1) << "hidden while dragging";
    MoveTo(400, 290);
    EXPECT_EQ(DragDelta.y, C.Up10) << C.Shift;
    EXPECT_EQ(DragDelta.x, 0);
    MoveTo(404, 290);
    EXPECT_EQ(DragDelta.x, C.Right4) << C.Shift;
    EXPECT_EQ(DragDelta.y, 0);
    EXPECT_TRUE(EndHiddenCursorDrag());
    EXPECT_EQ(Display.Shown, 0);
  }
}

TEST_F(HiddenCursorDrag, WrapsInsideTheShrunkMonitorAndKeepsTheTrueDelta) {
  Display.Cursor = POINT{760, 300};
  ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, Display.Cursor, 0));
  // The 800 x 600 monitor loses 32 on each side, which leaves a clip 736 wide and 536 high.
  EXPECT_EQ(DragClip.left, 32);
  EXPECT_EQ(DragClip.right, 768);
  MoveTo(775, 300);  // past the right edge of 32..768
  EXPECT_EQ(DragDelta.x, -15);
  ASSERT_EQ(Display.Moves.size(), 1u);
  EXPECT_EQ(Display.Moves[0].x, 775 - 736) << "moved left by the clip width";
  EXPECT_EQ(Display.Moves[0].y, 300);
  // The next motion is measured from the wrapped place: 39 to 44 gives -5. Measured from 775 it
  // would be a jump of hundreds.
  MoveTo(Display.Cursor.x + 5, 300);
  EXPECT_EQ(DragDelta.x, -5) << "the wrap itself is no motion";
  MoveTo(Display.Cursor.x, 20);  // above the top edge
  EXPECT_EQ(DragDelta.y, 280);
  EXPECT_EQ(Display.Cursor.y, 20 + 536);
  // Forgets the wraps, so that the one move left is the return to the press point.
  Display.Moves.clear();
  EXPECT_TRUE(EndHiddenCursorDrag());
  ASSERT_EQ(Display.Moves.size(), 1u);
  EXPECT_EQ(Display.Moves[0].x, 760) << "back at the press point";
  EXPECT_EQ(Display.Moves[0].y, 300);
}

TEST_F(HiddenCursorDrag, TheCursorClipNarrowsTheSafeRectangle) {
  Display.Clip = RECT{100, 50, 500, 400};
  // The clip lies inside the monitor, so the margin of 32 is taken from the clip: 100 + 32 = 132,
  // 500 - 32 = 468.
  ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, POINT{300, 200}, 0));
  EXPECT_EQ(DragClip.left, 132);
  EXPECT_EQ(DragClip.top, 82);
  EXPECT_EQ(DragClip.right, 468);
  EXPECT_EQ(DragClip.bottom, 368);
  EndHiddenCursorDrag();
}

TEST_F(HiddenCursorDrag, NoSafeRectangleNoWrap) {
  // A monitor under twice the margin shrinks to an inverted rectangle.
  Display.Monitor = Display.Clip = RECT{0, 0, 50, 40};
  // 50 wide less 32 on each side gives left 32 and right 18. Wrapping by that negative width would
  // be senseless, so the cursor is left alone.
  ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, POINT{25, 20}, 0));
  MoveTo(49, 39);
  MoveTo(0, 0);
  EXPECT_TRUE(Display.Moves.empty());
  EXPECT_EQ(DragDelta.x, 49);
  EndHiddenCursorDrag();
}

TEST_F(HiddenCursorDrag, TouchAndPenNeverMoveTheCursor) {
  for (TShiftState Shift : {ssTouch, ssPen}) {
    Display.Cursor = POINT{760, 300};
    ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, Display.Cursor, Shift));
    // 790 is past the edge at 768, where a mouse drag would wrap. The end does not put the cursor
    // back either.
    MoveTo(790, 599);
    EXPECT_TRUE(EndHiddenCursorDrag());
    EXPECT_TRUE(Display.Moves.empty()) << Shift;
  }
}

TEST_F(HiddenCursorDrag, OneDragAtATime) {
  ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, POINT{100, 100}, 0));
  // A pen start would have set the multiplier to 3, so the 1 below shows that the refusal changed
  // no state.
  EXPECT_FALSE(BeginHiddenCursorDrag(nullptr, POINT{200, 200}, ssPen));
  EXPECT_EQ(DragStart.x, 100) << "the first drag is kept";
  EXPECT_EQ(DragMultiplier, 1);
  EXPECT_EQ(Display.Shown, -1) << "the refused start hid nothing";
  EXPECT_TRUE(EndHiddenCursorDrag());
  EXPECT_FALSE(EndHiddenCursorDrag()) << "ending without a drag does nothing";
  EXPECT_EQ(Display.Shown, 0);
}

TEST_F(HiddenCursorDrag, UnitEndEndsARunningDrag) {
  ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, POINT{100, 100}, 0));
  HiddenCursorDragStop();
  EXPECT_FALSE(HiddenCursorDragging());
  EXPECT_EQ(Display.Shown, 0);
  // Started again so that the stop in Display's destructor has its start.
  HiddenCursorDragStart();
}

TEST_F(HiddenCursorDrag, TheDisplaySettingsReachTheSetters) {
  // Static so that the lambda without captures can reach it; cleared because it outlives a
  // repeated run of the test.
  static std::vector<int32_t> Fades;
  Fades.clear();
  const int32_t Saved = FancyAnimationLevel, SavedRate = AnimationRate;
  ApplyFancyAnimations(0);  // no menu: nothing to call
  PopupMenuFadeHook = [](int32_t Mode) { Fades.push_back(Mode); };
  // The level is 0 at this point. Five of the seven calls change it: -1, 0 and 2 send mode 0,
  // while 3 and 5 send mode 2. The level itself is stored as given.
  for (int32_t Level : {-1, 0, 0, 2, 3, 3, 5}) ApplyFancyAnimations(Level);
  EXPECT_EQ(Fades, (std::vector<int32_t>{0, 0, 0, 2, 2})) << "an open menu is told on each change, not on a repeat";
  EXPECT_EQ(FancyAnimationLevel, 5);
  ApplyAnimationRate(0);
  EXPECT_EQ(AnimationRate, 0);
  EXPECT_EQ(AnimationSmoothingStep, 1.0f) << "the step follows the rate at once";
  ApplyAnimationRate(256);
  EXPECT_LT(AnimationSmoothingStep, 1.0f);
  // Taken off before the saved level is restored, so that the hook does not hear of it.
  PopupMenuFadeHook = nullptr;
  ApplyFancyAnimations(Saved);
  ApplyAnimationRate(SavedRate);
  HiddenCursorDragStop();
  EXPECT_EQ(AnimationSettingSetters.SetFancyAnimations, nullptr) << "the unit's end takes them back";
  ApplyFancyAnimations(1);
  EXPECT_EQ(FancyAnimationLevel, 1) << "stored without the controls";
  ApplyFancyAnimations(Saved);
  HiddenCursorDragStart();
}

}  // namespace
