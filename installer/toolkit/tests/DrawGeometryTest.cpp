#include "DrawGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void ExpectRect(const ElementRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}
}  // namespace

TEST(NineGrid, CornersKeepTheirSizeAndTheRestStretches) {
  const auto parts = NineGridParts(30, 30, {5, 5, 100, 50}, 10, 8, 6, 4);
  ASSERT_EQ(parts.size(), 9u);
  ExpectRect(parts[0].source, 0, 0, 10, 8);
  ExpectRect(parts[0].destination, 5, 5, 10, 8);
  ExpectRect(parts[4].source, 10, 8, 14, 18);  // the centre
  ExpectRect(parts[4].destination, 15, 13, 84, 38);
  ExpectRect(parts[8].source, 24, 26, 6, 4);  // bottom-right corner
  ExpectRect(parts[8].destination, 99, 51, 6, 4);
}

TEST(NineGrid, MarginsLargerThanTheRoomAreCutBack) {
  // Margins of 20 on a 30-pixel image and a 16-pixel destination.
  const auto parts = NineGridParts(30, 30, {0, 0, 16, 16}, 20, 20, 20, 20);
  for (const auto& p : parts) {
    EXPECT_GT(p.source.width, 0);
    EXPECT_GT(p.destination.width, 0);
    EXPECT_LE(p.source.x + p.source.width, 30.0f);
    EXPECT_LE(p.destination.x + p.destination.width, 16.0f);
    EXPECT_LE(p.destination.y + p.destination.height, 16.0f);
  }
  // No margins at all: one part, the whole image over the whole destination.
  const auto whole = NineGridParts(30, 20, {0, 0, 90, 60}, 0, 0, 0, 0);
  ASSERT_EQ(whole.size(), 1u);
  ExpectRect(whole[0].source, 0, 0, 30, 20);
  ExpectRect(whole[0].destination, 0, 0, 90, 60);
}

TEST(PicturePlacement, EachDrawModeHasItsGeometry) {
  ExpectRect(*PicturePlacement(dmNatural, 100, 80, 30, 20), 0, 0, 30, 20);
  ExpectRect(*PicturePlacement(dmStretch, 100, 80, 30, 20), 0, 0, 100, 80);
  ExpectRect(*PicturePlacement(dmCentre, 100, 80, 30, 20), 35, 30, 30, 20);
  ExpectRect(*PicturePlacement(dmCentre, 11, 11, 4, 4), 4, 4, 4, 4);  // 3.5 rounds to 4
  ExpectRect(*PicturePlacement(dmCentre, 20, 20, 40, 40), -10, -10, 40, 40);
  ExpectRect(*PicturePlacement(dmNineGrid, 100, 80, 30, 20), 0, 0, 100, 80);
  EXPECT_FALSE(PicturePlacement(4, 100, 80, 30, 20));
  EXPECT_FALSE(PicturePlacement(-1, 100, 80, 30, 20));
}

TEST(MarchStep, RunsRoundTheFaceInWholeStepsTopRightBottomLeft) {
  MarchPoint p;
  std::vector<int> order{p.state};
  for (int i = 0; i < 40; ++i) {
    const MarchPoint next = MarchStep(p, 40, 20);
    const float moved = std::abs(next.x - p.x) + std::abs(next.y - p.y);
    EXPECT_FLOAT_EQ(moved, 6.0f);
    // It moves along one axis only, the one of the state it was in.
    if (p.state == 1 || p.state == 3) EXPECT_FLOAT_EQ(next.y, p.y);
    else EXPECT_FLOAT_EQ(next.x, p.x);
    if (next.state != order.back()) order.push_back(next.state);
    p = next;
  }
  ASSERT_GE(order.size(), 6u);
  for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], order[i - 1] % 4 + 1);
  // Along the top it turns only once it has passed the width - 2.
  MarchPoint top{1, 30, 0};
  EXPECT_EQ(MarchStep(top, 40, 20).state, 1);
  EXPECT_EQ(MarchStep(MarchStep(top, 40, 20), 40, 20).state, 2);
}

TEST(Colours, LightMeansWeightedBrightnessAbove192) {
  EXPECT_TRUE(IsLightColour(0xFFFFFFFF));
  EXPECT_FALSE(IsLightColour(0xFFC0C0C0));  // exactly 192 is not above
  EXPECT_TRUE(IsLightColour(0xFFC1C1C1));
  EXPECT_FALSE(IsLightColour(0xFF0000FF));  // blue counts little
  EXPECT_TRUE(IsLightColour(0x00FFFF00));   // the alpha does not count
  const ColourParts c = SplitColour(0x80112233);
  EXPECT_EQ(c.a, 0x80);
  EXPECT_EQ(c.r, 0x11);
  EXPECT_EQ(c.g, 0x22);
  EXPECT_EQ(c.b, 0x33);
  EXPECT_EQ(JoinColour(c), 0x80112233u);
  EXPECT_EQ(WithAlpha(0x80112233, 0xFF), 0xFF112233u);
}

TEST(ProgressFill, FollowsThePositionWithinTheRange) {
  EXPECT_FLOAT_EQ(ProgressFillWidth(200, 50, 0, 100), 100);
  EXPECT_FLOAT_EQ(ProgressFillWidth(200, 0, 0, 100), 0);
  EXPECT_FLOAT_EQ(ProgressFillWidth(200, 100, 0, 100), 200);
  EXPECT_FLOAT_EQ(ProgressFillWidth(200, 150, 0, 100), 200);
  EXPECT_FLOAT_EQ(ProgressFillWidth(200, -5, 0, 100), 0);
  EXPECT_FLOAT_EQ(ProgressFillWidth(200, 15, 10, 20), 100);
  EXPECT_FLOAT_EQ(ProgressFillWidth(200, 5, 10, 10), 0);  // empty range
}

TEST(WindowEffects, CloseFramesStartWholeAndEndInvisible) {
  struct Case {
    int kind;
    size_t frames;
  };
  for (const Case c : {Case{0, 11}, Case{1, 11}, Case{2, 12}, Case{3, 14}, Case{4, 14}, Case{7, 11}, Case{99, 11}}) {
    SCOPED_TRACE(c.kind);
    const auto frames = CloseEffectFrames(c.kind, 600, 400);
    ASSERT_EQ(frames.size(), c.frames);
    EXPECT_EQ(frames.front().alpha, 255);
    ExpectRect(frames.front().rect, 0, 0, 600, 400);
    EXPECT_EQ(frames.back().alpha, 0);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_LE(frames[i].alpha, frames[i - 1].alpha);
  }
  ExpectRect(CloseEffectFrames(2, 600, 400).back().rect, -150, -100, 900, 600);
  ExpectRect(CloseEffectFrames(3, 600, 400).back().rect, 300, 0, 0, 400);
  ExpectRect(CloseEffectFrames(4, 600, 400).back().rect, 0, 200, 600, 0);

  const auto show = ShowEffectFrames(3, 200, 100, 5);
  ASSERT_EQ(show.size(), 5u);
  ExpectRect(show[0].rect, 80, 0, 40, 100);
  ExpectRect(show.back().rect, 0, 0, 200, 100);
  EXPECT_EQ(ShowEffectFrames(1, 200, 100, 4).front().alpha, 64);
  EXPECT_EQ(ShowEffectFrames(1, 200, 100, 4).back().alpha, 255);
  EXPECT_TRUE(ShowEffectFrames(0, 200, 100, 4).empty());
}

TEST(WindowEffects, BlurNeedsALayeredWindowOnSixWithComposition) {
  struct Case {
    int os, parameter, alpha;
    bool composition, wanted;
  };
  const Case cases[] = {
      {6, 7, 200, true, true},   {6, 7, 0, true, true},      {6, 7, -1, true, false}, {6, 1, 200, true, false},
      {6, 7, 200, false, false}, {10, 7, 200, true, false}, {5, 7, 200, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WantsBlurBehind(c.os, c.parameter, c.alpha, c.composition), c.wanted)
        << c.os << " " << c.parameter << " " << c.alpha << " " << c.composition;
}

TEST(WindowRegion, InsetAndOneBeyondOnTheFarSides) {
  const PixelRect plain = RoundRegionRect(600, 400, 3, false);
  EXPECT_EQ(plain.left, 3);
  EXPECT_EQ(plain.top, 3);
  EXPECT_EQ(plain.right, 598);
  EXPECT_EQ(plain.bottom, 398);
  const PixelRect zoomed = RoundRegionRect(600, 400, 3, true);
  EXPECT_EQ(zoomed.left, 2);
  EXPECT_EQ(zoomed.top, 2);
  EXPECT_EQ(zoomed.right, 599);
  EXPECT_EQ(zoomed.bottom, 399);
}
