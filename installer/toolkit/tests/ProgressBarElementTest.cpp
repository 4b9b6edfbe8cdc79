/*
 * Checks the bar's filled width, colours and range, and that a position set on another thread
 * takes effect only on the window's thread. The first test reads pixels from the Canvas after
 * direct calls; the second needs Pump to deliver the change.
 */
#include "ProgressBarElement.h"

#include <gtest/gtest.h>

#include <thread>

#include "ToolkitDrawing.h"
#include "ToolkitFixture.h"

using ProgressBarElementTest = SkinnedWindowTest;

namespace {
const ProgressColours kColours{0xFF414756, 0xFF45C7DB, 0xFF414756, 0xFF808080};
}

TEST_F(ProgressBarElementTest, HalfWayFillsHalfTheBar) {
  Skinned(Options(0));
  ProgressBarElement bar;
  ASSERT_NE(bar.Create(window, 10, 370, 580, 20, 0, 0, 100, kColours), nullptr);
  EXPECT_EQ(bar.FilledWidth(), 0.0f);
  EXPECT_EQ(GetPixel(bar.Canvas(), 100, 10), kColours.track);

  bar.SetPosition(50);
  EXPECT_EQ(bar.Position(), 50);
  // Half of 580 is 290, so the pixel at x = 280 is still filled and the one at 300 shows the
  // track.
  EXPECT_FLOAT_EQ(bar.FilledWidth(), 290.0f);
  // Below the gloss the filled part is the bar colour.
  EXPECT_EQ(GetPixel(bar.Canvas(), 100, 15) & 0xFFFFFF, kColours.bar & 0xFFFFFF);
  EXPECT_EQ(GetPixel(bar.Canvas(), 280, 15) & 0xFFFFFF, kColours.bar & 0xFFFFFF);
  EXPECT_EQ(GetPixel(bar.Canvas(), 300, 10), kColours.track);
  EXPECT_EQ(GetPixel(bar.Canvas(), 0, 0), kColours.frame);

  // Out of the range: held at its ends.
  bar.SetPosition(250);
  EXPECT_EQ(bar.Position(), 100);
  bar.SetPosition(-5);
  EXPECT_EQ(bar.Position(), 0);
}

TEST_F(ProgressBarElementTest, APositionFromAnotherThreadArrivesOnTheWindowsThread) {
  Skinned(Options(0));
  ProgressBarElement bar;
  bar.Create(window, 10, 10, 200, 20, 0, 0, 100, kColours);
  std::thread worker([&] { bar.SetPosition(75); });
  // The join proves that the setter does not wait for this thread, which is not pumping at that
  // moment.
  worker.join();
  EXPECT_EQ(bar.Position(), 0);  // not yet: only the window's thread changes it
  Pump();
  EXPECT_EQ(bar.Position(), 75);
  // 75 of 100 on a bar 200 wide fills 150.
  EXPECT_FLOAT_EQ(bar.FilledWidth(), 150.0f);
}
