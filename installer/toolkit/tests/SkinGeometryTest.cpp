#include "SkinGeometry.h"

#include <gtest/gtest.h>

TEST(EdgeCode, NamesTheEdgeUnderThePoint) {
  // A 600 x 400 window: the top and left bands are 8 pixels deep, the bottom
  // and right ones 10, and the corners reach 10 pixels along the top and bottom.
  struct Case {
    int x, y, code;
  };
  const Case cases[] = {
      {5, 5, 4},     {9, 7, 4},     {10, 7, 3},    {300, 0, 3},   {590, 7, 3},   {591, 7, 5},
      {599, 0, 5},   {300, 8, 0},   {7, 200, 1},   {8, 200, 0},   {590, 200, 0}, {591, 200, 2},
      {300, 390, 0}, {300, 391, 6}, {9, 391, 7},   {10, 391, 6},  {591, 399, 8}, {300, 200, 0},
      {0, 8, 1},     {599, 390, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(EdgeCode(c.x, c.y, 600, 400), c.code) << c.x << "," << c.y;
}

TEST(CaptionButtonPlaces, CloseSitsRightmostAndTheOthersFollowToItsLeft) {
  const auto places = CaptionButtonPlaces(cfClose | cfMaximize | cfMinimize | cfIcon | cfTitle, 600);
  ASSERT_EQ(places.size(), 3u);
  const int kinds[] = {cfClose, cfMaximize, cfMinimize}, xs[] = {549, 521, 493}, widths[] = {39, 28, 28};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(places[i].kind, kinds[i]);
    EXPECT_EQ(places[i].x, xs[i]);
    EXPECT_EQ(places[i].width, widths[i]);
    EXPECT_EQ(places[i].y, 7);
    EXPECT_EQ(places[i].height, 19);
  }
}

TEST(CaptionButtonPlaces, ExtraKindsComeAfterTheBuiltInOnes) {
  const auto places = CaptionButtonPlaces(cfExtra4 | cfExtra1 | cfMinimize, 300);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].kind, cfMinimize);
  EXPECT_EQ(places[0].x, 260);
  EXPECT_EQ(places[1].kind, cfExtra1);
  EXPECT_EQ(places[1].x, 232);
  EXPECT_EQ(places[2].kind, cfExtra4);
  EXPECT_EQ(places[2].x, 204);
  EXPECT_TRUE(CaptionButtonPlaces(cfIcon | cfTitle | cfAttached, 300).empty());
}

TEST(CaptionTitleRect, RunsFromTheIconToTheButtons) {
  const ElementRect withIcon = CaptionTitleRect(cfIcon | cfTitle | cfClose, 600);
  EXPECT_FLOAT_EQ(withIcon.x, 33);
  EXPECT_FLOAT_EQ(withIcon.x + withIcon.width, 549 - 4);
  const ElementRect bare = CaptionTitleRect(cfTitle, 600);
  EXPECT_FLOAT_EQ(bare.x, 9);
  EXPECT_FLOAT_EQ(bare.x + bare.width, 588 - 4);
  EXPECT_GE(CaptionTitleRect(cfTitle | cfClose, 20).width, 1.0f);
}

TEST(MinTrackSize, LeavesRoomForTheCaptionButtons) {
  struct Case {
    int flags, buttons, width, height;
  };
  const Case cases[] = {
      {0, 0, 21, 20},
      {cfAttached, 0, 21, 20},  // the attach's own bit is no caption
      {cfClose | cfAttached, 1, 28 + 11 + 36, 38},
      {cfTitle | cfClose | cfMaximize | cfMinimize, 3, 3 * 28 + 11 + 36, 38},
      {cfTitle | cfMinimize, 1, 28 + 36, 38},
  };
  for (const auto& c : cases) {
    const TrackSize s = MinTrackSize(c.flags, c.buttons);
    EXPECT_EQ(s.width, c.width) << std::hex << c.flags;
    EXPECT_EQ(s.height, c.height) << std::hex << c.flags;
  }
}

TEST(RectGeometry, MeetsWithTheToleranceAndCoversWholePixels) {
  const ElementRect a{0, 0, 10, 10};
  EXPECT_TRUE(RectsMeet(a, {9.5f, 9.5f, 5, 5}));
  EXPECT_FALSE(RectsMeet(a, {10, 0, 5, 5}));  // touching edges share no area
  EXPECT_FALSE(RectsMeet(a, {0, 10, 5, 5}));
  EXPECT_TRUE(SameRect(a, {1e-8f, 0, 10, 10}));
  EXPECT_FALSE(SameRect(a, {0.001f, 0, 10, 10}));
  const PixelRect p = ToPixels({1.5f, 2.2f, 3.0f, 1.0f});
  EXPECT_EQ(p.left, 1);
  EXPECT_EQ(p.top, 2);
  EXPECT_EQ(p.right, 5);
  EXPECT_EQ(p.bottom, 4);
  const ElementRect u = UnionRect({0, 0, 2, 2}, {5, 1, 1, 4});
  EXPECT_FLOAT_EQ(u.width, 6);
  EXPECT_FLOAT_EQ(u.height, 5);
}
