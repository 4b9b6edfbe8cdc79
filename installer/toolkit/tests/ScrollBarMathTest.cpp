#include "ScrollBarMath.h"

#include <gtest/gtest.h>

TEST(ScrollBarLayout, ArrowsAtTheEndsAndTheTrackBetween) {
  const ScrollBarParts h = ScrollBarLayout(true, 200, 10);
  EXPECT_FLOAT_EQ(h.secondArrow.x, 191);
  EXPECT_FLOAT_EQ(h.track.x, 10);
  EXPECT_FLOAT_EQ(h.track.width, 180);
  const ScrollBarParts v = ScrollBarLayout(false, 10, 120);
  EXPECT_FLOAT_EQ(v.secondArrow.y, 111);
  EXPECT_FLOAT_EQ(v.track.height, 100);
  EXPECT_FLOAT_EQ(v.track.width, 8);
}

TEST(ScrollThumb, LengthIsProportionalAndNeverBelowThirty) {
  EXPECT_EQ(ScrollThumbLength(100, 0), 30);    // nothing to scroll
  EXPECT_EQ(ScrollThumbLength(200, 200), 100);
  EXPECT_EQ(ScrollThumbLength(100, 10000), 30);
  EXPECT_EQ(ScrollThumbLength(20, 0), 30);     // a track shorter than the least thumb
  EXPECT_EQ(ScrollThumbLength(0, 0), 30);      // no track at all
  EXPECT_EQ(ScrollThumbLength(-5, -5), 30);
}

TEST(ScrollThumb, OffsetFollowsThePosition) {
  EXPECT_FLOAT_EQ(ScrollThumbOffset(50, 0, 100, 130, 30), 50);
  EXPECT_FLOAT_EQ(ScrollThumbOffset(100, 0, 100, 130, 30), 100);
  EXPECT_FLOAT_EQ(ScrollThumbOffset(7, 0, 0, 130, 30), 0);   // maximum 0
  EXPECT_FLOAT_EQ(ScrollThumbOffset(7, 0, 100, 20, 30), 0);  // thumb longer than the track
}

TEST(ScrollPositionFromPixel, MapsTheTrackOntoTheRange) {
  struct Case {
    float pixel, start, track;
    int thumb, minimum, maximum, position;
  };
  const Case cases[] = {
      {5, 10, 130, 30, 0, 100, 0},      // before the track
      {60, 10, 130, 30, 0, 100, 50},
      {110, 10, 130, 30, 0, 100, 100},  // the thumb at the end of the track
      {500, 10, 130, 30, 0, 100, 100},
      {60, 10, 130, 30, 20, 120, 70},   // a range that does not start at 0
      {60, 10, 130, 30, 0, 0, 0},       // maximum 0
      {60, 10, 20, 30, 0, 100, 0},      // no room for the thumb to move
      {60, 10, 30, 30, 0, 100, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollPositionFromPixel(c.pixel, c.start, c.track, c.thumb, c.minimum, c.maximum), c.position)
        << c.pixel << " " << c.track << " " << c.maximum;
}
