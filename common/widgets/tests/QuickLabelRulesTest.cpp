// The label's window-free rules: layout flags by options and alignment, the left
// edge of an auto-sized label, the layout and paint frames.
#include "QuickLabelRules.h"

#include <gtest/gtest.h>

// EXPECT_EQ on rectangles needs this. Inside the unnamed namespace below, googletest's templates
// would not find it by argument type.
inline bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

namespace {

// Folds the listed options into one bit set, so a table row can name them; the order does not
// matter and a repeated one changes nothing.
constexpr TQuickLabelOptions O(std::initializer_list<TQuickLabelOption> Members) {
  TQuickLabelOptions S = 0;
  for (TQuickLabelOption M : Members) S |= LabelOption(M);
  return S;
}

// The bits add up independently, apart from the exceptions noted in the rows. The last row is
// 0x8000 with wrap 0x800, ellipsis 0x40, centring 0x18, right 0x1 and keep-inside 0x2000000,
// together 0x2008859.
TEST(QuickLabelRules, TextFlagsByOptionsAndAlignment) {
  const struct {
    TQuickLabelOptions Options;
    TAlignment Alignment;
    uint32_t Flags;
  } Cases[] = {
      {O({loAutoSize}), taLeftJustify, 0x8000},
      {0, taRightJustify, 0x8001},
      {0, taCenter, 0x8002},
      {O({loWordWrap}), taLeftJustify, 0x8800},
      {O({loEndEllipsis}), taLeftJustify, 0x8040},
      {O({loPathEllipsis}), taRightJustify, 0x8101},
      {O({loVCenter}), taLeftJustify, 0x8018},
      {O({loVCenterUpper}), taLeftJustify, 0x8020},
      {O({loVCenter, loVCenterUpper}), taLeftJustify, 0x8020},  // the upper variant wins
      {O({loKeepInside}), taLeftJustify, 0x2008000},
      {O({loKeepInside}), taRightJustify, 0x2008001},
      {O({loKeepInside}), taCenter, 0x8002},  // a centred text is not kept inside
      // Options that do not reach the renderer.
      {O({loAutoSize, loAutoWidth, loTransparent, loNoFlicker, loNoClicks, loShowDisabled, loNoMoveUp}),
       taLeftJustify, 0x8000},
      {O({loWordWrap, loEndEllipsis, loVCenter, loKeepInside}), taRightJustify, 0x2008859},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(LabelTextFlags(C.Options, C.Alignment), C.Flags) << std::hex << C.Options << " " << C.Alignment;

  EXPECT_EQ(LabelAlignment(O({loHCenter}), taRightJustify), taCenter);
  EXPECT_EQ(LabelAlignment(O({loAutoSize}), taRightJustify), taRightJustify);
  // loHCenter with loKeepInside: the forced centre drops the keep-inside bit.
  const TQuickLabelOptions H = O({loHCenter, loKeepInside});
  EXPECT_EQ(LabelTextFlags(H, LabelAlignment(H, taLeftJustify)), 0x8002u);
  // Measuring drops the alignment, wrap, ellipsis and vertical bits (0x859 here), keeps 0x8000 and
  // the keep-inside bit, and adds 0x300000.
  EXPECT_EQ(LabelMeasureFlags(0x2008859), 0x2308000u);
  EXPECT_EQ(LabelMeasureFlags(0x8002), 0x308000u);
}

// The arguments are the old left edge, the old width and the new width. Right alignment moves the
// left edge by the whole change, 10 + 64 - 30 = 44, and centring by half of it.
TEST(QuickLabelRules, AutoSizedLeftKeepsTheAlignedEdge) {
  EXPECT_EQ(LabelAutoLeft(taLeftJustify, 10, 64, 30), 10);
  EXPECT_EQ(LabelAutoLeft(taRightJustify, 10, 64, 30), 44);  // right edge 74 stays
  EXPECT_EQ(LabelAutoLeft(taCenter, 10, 64, 30), 27);        // centre 42 stays
  EXPECT_EQ(LabelAutoLeft(taCenter, 10, 64, 31), 26);        // an odd change divides toward zero
  // Growth moves the edge left, below zero if need be: 10 + (30 - 64) / 2 = -7.
  EXPECT_EQ(LabelAutoLeft(taCenter, 10, 30, 64), -7);
}

// A side that the alignment holds stays on the rectangle, and a free side moves out by
// LabelOpenEdge. Left-aligned text at the top therefore keeps its left and top edges and is open
// to the right and below; centring opens both sides of its axis.
TEST(QuickLabelRules, LayoutFrameOpensWhatTheAlignmentLeavesFree) {
  constexpr double E = LabelOpenEdge;
  const TRect R{0, 0, 40, 20};
  const struct {
    uint32_t Flags;
    TAlignment Alignment;
    double Frame[4];
  } Cases[] = {
      {0x8000, taLeftJustify, {0, 0, 40 + E, 20 + E}},
      {0x8001, taRightJustify, {-E, 0, 40, 20 + E}},
      {0x8002, taCenter, {-E, 0, 40 + E, 20 + E}},
      {0x8010, taLeftJustify, {0, -E, 40 + E, 20}},   // bottom: the bottom edge holds
      {0x8018, taLeftJustify, {0, -E, 40 + E, 20 + E}},
      {0x8020, taRightJustify, {-E, -E, 40, 20 + E}},
  };
  for (const auto& C : Cases) {
    double F[4];
    LabelLayoutFrame(R, C.Flags, C.Alignment, F);
    for (int I = 0; I < 4; ++I) EXPECT_EQ(F[I], C.Frame[I]) << std::hex << C.Flags << " side " << I;
  }
  const double Box[4] = {0.125, -0.5, 21.875, 14.0};
  // Left and top round down, right and bottom round up, so no part of the box is lost: -0.5
  // becomes -1 and 21.875 becomes 22, while a whole 14.0 stays.
  EXPECT_EQ(RoundOutwards(Box), (TRect{0, -1, 22, 14}));
}

// Without loNoMoveUp the top is -1, and loShowDisabled takes a row off the bottom, 16 to 15. Auto
// sizing opens the side away from the aligned edge, but a centred label keeps its own width.
TEST(QuickLabelRules, PaintFrame) {
  constexpr int E = LabelOpenEdge;
  const struct {
    TQuickLabelOptions Options;
    TAlignment Alignment;
    TRect Frame;
  } Cases[] = {
      {O({loNoMoveUp}), taLeftJustify, {0, 0, 64, 16}},
      {0, taLeftJustify, {0, -1, 64, 16}},
      {O({loAutoSize, loNoMoveUp}), taLeftJustify, {0, 0, E, 16}},
      {O({loAutoWidth, loNoMoveUp}), taRightJustify, {-E, 0, 64, 16}},
      {O({loAutoSize, loNoMoveUp}), taCenter, {0, 0, 64, 16}},
      {O({loShowDisabled}), taCenter, {0, -1, 64, 15}},
  };
  for (const auto& C : Cases) EXPECT_EQ(LabelPaintFrame(C.Options, C.Alignment, 64, 16), C.Frame) << C.Options;
}

}  // namespace
