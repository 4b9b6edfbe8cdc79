/*
 * Tests a live scroll bar on a skinned window: an empty range, an arrow held down and a dragged
 * thumb. Mouse messages use window coordinates, so each point is the bar's position plus an offset
 * within the bar. OnChange reports each new position, and the repeat of a held arrow needs Pump to
 * run its timer.
 */
#include "ScrollBar.h"

#include "WidgetWindow.h"

namespace {

using ScrollBarTest = WidgetWindowTest;

TEST_F(ScrollBarTest, MaximumZeroGivesTheLeastThumbAtTheStart) {
  ScrollBar bar;
  ScrollBarOptions o;
  o.maximum = 0;
  ASSERT_NE(bar.Create(window, {20, 300, 200, 10}, o), nullptr);
  EXPECT_EQ(bar.ThumbLength(), kMinThumbLength);
  EXPECT_FLOAT_EQ(bar.ThumbOffset(), 0);
  EXPECT_EQ(bar.PositionFromPixel(150), 0);
  // With a maximum of 0 every position is held at 0.
  bar.SetPosition(5);
  EXPECT_EQ(bar.Position(), 0);
  // Shorter than its arrows: the track has no room at all.
  bar.Move(20, 300, 15, 10);
  // 15 pixels cannot hold two arrows of 10, so the length left for the track is below zero and
  // must not lead to a wrong position.
  EXPECT_EQ(bar.PositionFromPixel(12), 0);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAndStopsAtTheEnd) {
  ScrollBar bar;
  ScrollBarOptions o;
  o.maximum = 3;
  o.position = 1;
  ASSERT_NE(bar.Create(window, {20, 300, 200, 10}, o), nullptr);
  std::vector<int> seen;
  bar.OnChange = [&](Element*, int position) { seen.push_back(position); };
  const ElementRect second = bar.Parts().secondArrow;
  const LPARAM at = At(20 + second.x + 4, 300 + second.y + 4);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(bar.PressedPart(), 2);
  // Time for about twenty repeats although two steps reach the end, so a bar that failed to stop
  // would show here.
  Pump(20 * ScrollBar::kRepeatInterval);
  EXPECT_EQ(bar.Position(), 3);
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  // The repeat timer is gone although the arrow is still held.
  EXPECT_FALSE(KillTimer(window, reinterpret_cast<UINT_PTR>(&bar)));
  SendMessageW(window, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(bar.PressedPart(), 0);
}

TEST_F(ScrollBarTest, DraggedThumbMovesThePositionAndTellsTheOwner) {
  ScrollBar bar;
  ScrollBarOptions o;
  o.horizontal = false;
  o.maximum = 100;
  ASSERT_NE(bar.Create(window, {400, 50, 10, 140}, o), nullptr);
  int last = -1;
  bar.OnChange = [&](Element*, int position) { last = position; };
  // The thumb's start can travel only the track less the thumb's own length; that distance stands
  // for the whole range.
  const float track = bar.Parts().track.height, room = track - bar.ThumbLength();
  // Presses 2 pixels into the thumb, which starts right after the 10 pixel arrow. The later moves
  // keep this offset, so moving by room / 2 means half the range.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(405, 50 + 10 + 2));
  EXPECT_EQ(bar.PressedPart(), 3);
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(405, 50 + 10 + 2 + room / 2));
  EXPECT_NEAR(bar.Position(), 50, 1);
  // y = 400 is far below the bar's end at 190. The drag goes on outside the bar and the position
  // is held at the maximum.
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(405, 400));
  SendMessageW(window, WM_LBUTTONUP, 0, At(405, 400));
  EXPECT_EQ(bar.Position(), 100);
  EXPECT_EQ(last, 100);
  EXPECT_EQ(skin->FocusElement(), nullptr);  // a scroll bar never takes the focus
}

}  // namespace
