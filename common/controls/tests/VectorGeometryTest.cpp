#include <gtest/gtest.h>

#include <cmath>

#include "VectorFormGeometry.h"

namespace {
TVectorHitForm Form300x200() {
  TVectorHitForm F;
  F.Width = 300, F.Height = 200;
  F.Border = F.WindowBorder = {1, 1, 1, 1};
  return F;
}
}  // namespace

// Zones of 12 pixels inside the 1-pixel border: sides, corners, the grip at the
// lower right, and the client's move.
TEST(VectorGeometry, HitTestBorderZones) {
  const TVectorHitForm F = Form300x200();
  struct Case {
    int X, Y, Edge;
  } Cases[] = {
      {0, 0, 4},     {299, 0, 5},   {0, 199, 7},   {299, 199, 8 | VFGripFlag}, {288, 188, 8 | VFGripFlag},
      {150, 0, 3},   {150, 199, 6}, {0, 100, 1},   {299, 100, 2},              {12, 12, 4},
      {13, 13, 0},   {150, 100, 0}, {286, 100, 0}, {287, 100, 2},              {150, 187, 6},
  };
  for (const Case& C : Cases) EXPECT_EQ(VectorHitTestBorder(F, C.X, C.Y), C.Edge) << C.X << "," << C.Y;
  TVectorHitForm NoMove = F;
  NoMove.NoMoveFromClient = true;
  EXPECT_EQ(VectorHitTestBorder(NoMove, 150, 100), VFEdgeNone);
  EXPECT_EQ(VectorHitTestBorder(NoMove, 0, 0), 4);
  // The zones shrink to a quarter of a small inner size.
  TVectorHitForm Small = F;
  Small.Width = Small.Height = 22;  // inner 20: zones of 5
  EXPECT_EQ(VectorHitTestBorder(Small, 5, 10), 1);
  EXPECT_EQ(VectorHitTestBorder(Small, 6, 10), 0);
}

// Maximised, fixed-size and borderless forms have only the client's answer; a
// fixed width has no side codes.
TEST(VectorGeometry, HitTestBorderOfFormsThatDoNotSize) {
  for (bool NoMove : {false, true}) {
    TVectorHitForm Fixed = Form300x200(), Max = Fixed, Bare = Fixed;
    Fixed.FixedWidth = Fixed.FixedHeight = true;
    Max.Maximized = true;
    Bare.Border = {};
    for (TVectorHitForm* F : {&Fixed, &Max, &Bare}) {
      F->NoMoveFromClient = NoMove;
      for (int Y : {0, 5, 100, 195, 199})
        for (int X : {0, 5, 150, 295, 299}) EXPECT_EQ(VectorHitTestBorder(*F, X, Y), NoMove ? VFEdgeNone : 0);
    }
  }
  TVectorHitForm W = Form300x200();
  W.FixedWidth = true;
  EXPECT_EQ(VectorHitTestBorder(W, 0, 100), 0);
  EXPECT_EQ(VectorHitTestBorder(W, 0, 0), 3);
  EXPECT_EQ(VectorHitTestBorder(W, 299, 199), 6 | VFGripFlag);  // the grip still expands a rolled-up form
}

// The start keeps the pointer's offset from the dragged edge; Shift squares a
// corner drag on its width.
TEST(VectorGeometry, SizingRectFollowsTheEdgesAndKeepsCornersSquare) {
  const TRect B{100, 100, 400, 300};
  struct Case {
    int Edge;
    TPoint Press, Move;
    bool Square;
    TRect Want;
  } Cases[] = {
      {8, {399, 299}, {449, 299}, false, {100, 100, 450, 300}},
      {8, {399, 299}, {449, 299}, true, {100, 100, 450, 450}},
      {7, {100, 299}, {50, 299}, true, {50, 100, 400, 450}},
      {5, {399, 100}, {449, 100}, true, {100, -50, 450, 300}},
      {4, {100, 100}, {150, 120}, true, {150, 50, 400, 300}},
      {1, {100, 200}, {80, 250}, true, {80, 100, 400, 300}},  // a side is never squared
      {6, {250, 299}, {260, 320}, false, {100, 100, 400, 321}},
  };
  for (const Case& C : Cases) {
    const TPoint S = VectorDragStart(B, C.Edge, C.Press);
    const TRect R = VectorSizingRect(B, C.Edge, C.Move, S, C.Square);
    EXPECT_EQ(R.Left, C.Want.Left) << C.Edge;
    EXPECT_EQ(R.Top, C.Want.Top) << C.Edge;
    EXPECT_EQ(R.Right, C.Want.Right) << C.Edge;
    EXPECT_EQ(R.Bottom, C.Want.Bottom) << C.Edge;
  }
}

// The focus comes in over 300 ms and goes over 600 ms whatever the frame interval,
// and lands exactly on its target.
TEST(VectorGeometry, AnimationStepIsIndependentOfTheFrameInterval) {
  auto Run = [](float L, bool Target, int Interval, int Ms) {
    for (int T = 0; T < Ms; T += Interval) L = VectorAnimStep(L, Target, Interval, 300, 600);
    return L;
  };
  for (int I : {10, 30}) {
    EXPECT_NEAR(Run(0, true, I, 300), 0.99f, 1e-4) << I;
    EXPECT_NEAR(Run(1, false, I, 600), 0.01f, 1e-4) << I;
    EXPECT_EQ(Run(0, true, I, 600), 1.0f);
    EXPECT_EQ(Run(1, false, I, 1200), 0.0f);
  }
  // A zero interval counts as 1 ms, never a division by zero or a standstill.
  EXPECT_LT(VectorAnimStep(1, false, 0, 300, 600), 1.0f);
  EXPECT_EQ(VectorAnimStep(1, true, 16, 300, 600), 1.0f);
}

TEST(VectorGeometry, FocusBorderAndFillColours) {
  const TColorRef C = 0x3B3731;  // RGB 49, 55, 59
  EXPECT_EQ(VectorFocusColor(C, 1, 4), C);
  EXPECT_EQ(VectorFocusColor(C, 0, 4), 0x3F3B35u);
  EXPECT_EQ(VectorFocusColor(C, 0.5f, 4), 0x3D3933u);
  const TColorRef Dark = ColorAddSaturate(C, int16_t(-(ColorLuminance(C) * 76 / 256))) & 0xFFFFFF;
  EXPECT_EQ(VectorBorderColor(C, 0x00FF00, 0), Dark);
  EXPECT_EQ(VectorBorderColor(C, 0x00FF00, 1), 0x00FF00u);
  EXPECT_EQ(VectorBorderColor(C, 0x00FF00, 0.5f), BlendColors(0x00FF00, Dark, 128) & 0xFFFFFF);
  EXPECT_EQ(VectorFillOpacity(false, 0), 256);
  EXPECT_EQ(VectorFillOpacity(true, 1), 250);
  EXPECT_EQ(VectorFillOpacity(true, 0), 242);
  EXPECT_EQ(VectorFillOpacity(true, 0.5f), 246);
  EXPECT_EQ(VectorFillOpacity(true, 0.9375f), 250);  // -0.5 rounds to even
}

TEST(VectorGeometry, AccentColoursKeepTheHue) {
  for (TColorRef C : {TColorRef(0x3B3731), TColorRef(0x2850E8), TColorRef(0xE0A010)}) {
    float H, L, S, H1, L1, S1, H2, L2, S2;
    ColorToHLS(C, H, L, S);
    TColorRef A1, A2;
    VectorAccentColors(C, A1, A2);
    EXPECT_EQ(A1 >> 24, 0xFFu);
    ColorToHLS(A1 & 0xFFFFFF, H1, L1, S1);
    ColorToHLS(A2 & 0xFFFFFF, H2, L2, S2);
    EXPECT_NEAR(H1, H, 0.02f);
    EXPECT_NEAR(L1, 0.7f, 0.01f);
    EXPECT_NEAR(L2, 0.8f, 0.01f);
    EXPECT_GE(S1, 0.88f);
    EXPECT_GE(S2, 0.78f);
  }
}

TEST(VectorGeometry, GlassAndBlurDecisions) {
  EXPECT_TRUE(VectorGlassWanted(false, false, 2, false));
  EXPECT_FALSE(VectorGlassWanted(true, false, 3, false));
  EXPECT_FALSE(VectorGlassWanted(false, true, 3, false));
  EXPECT_FALSE(VectorGlassWanted(false, false, 1, false));
  EXPECT_FALSE(VectorGlassWanted(false, false, 3, true));
  struct Case {
    bool NoBlur;
    int Level;
    uint32_t Major, Minor;
    bool Want;
  } Cases[] = {{false, 3, 6, 0, true}, {false, 3, 6, 1, true}, {false, 3, 6, 2, false}, {false, 3, 7, 0, false},
               {false, 3, 10, 0, false}, {false, 3, 5, 1, true}, {false, 2, 6, 0, false}, {true, 3, 6, 0, false}};
  for (const Case& C : Cases)
    EXPECT_EQ(VectorBlurWanted(C.NoBlur, C.Level, C.Major, C.Minor), C.Want) << C.Major << "." << C.Minor;
}
