// The tab layout over measured widths: widths, places and corners of every style,
// the fill and fixed widths, MaxWidth, the gaps of vector tabs; the page searches
// with wrap-around and the order of new pages; the slide's frame steps.
#include <gtest/gtest.h>

#include <numeric>

#include "QuickTabSelectorRules.h"

namespace {

constexpr uint8_t S_ = BC_Square;

// Three tabs of text 40, 60 and 50 on a 20 px strip: natural widths 50, 70, 60.
std::vector<TTabMeasure> ThreeTabs() { return {{true, 40, 0}, {true, 60, 0}, {true, 50, 0}}; }

// The 400 px client width only takes effect with tsFillWidth. Without it the tabs keep their
// natural widths, so the expected places below do not depend on it.
TTabArrangeInput Plain(TTabSelectorStyle Style, TTabSelectorOptions Options = 0) {
  TTabArrangeInput In;
  In.Style = Style;
  In.Options = Options;
  In.ClientWidth = 400;
  In.ClientHeight = 20;
  return In;
}

// Expected corners in the order top-left, top-right, bottom-right, bottom-left. It stays an
// aggregate so that the tables can write it as nested braces.
struct TCorners {
  uint8_t C[4];
};
// The length comes from A.Corner alone, so TCorners must hold at least as many entries as a
// TCornerSet or the comparison reads past its end.
bool operator==(const TCornerSet& A, const TCorners& B) {
  return std::equal(std::begin(A.Corner), std::end(A.Corner), std::begin(B.C));
}

// One row of the style table, with three values per tab in input order. EndX includes the gap
// after the last tab: for the normal style 122 + 60 + 1 = 183.
struct TStyleCase {
  const char* Name;
  TTabSelectorStyle Style;
  int32_t Left[3], Width[3];
  TCorners Corners[3];
  bool Precise[3];
  int32_t EndX;
};

}  // namespace

// A tab's left is the previous left plus width plus gap, less what the shape pulls back so that
// slanted edges interlock. Italic: 0 + 57 + 1 - 8 = 50, then 50 + 84 + 1 - 8 = 127. Arrow pulls
// back only its point of 2: 0 + 52 + 1 - 2 = 51, then 51 + 76 + 1 - 2 = 126. The classic and
// hybrid shapes pull nothing back: 0 + 65 + 1 = 66.
TEST(TabArrange, WidthsPlacesAndCornersPerStyle) {
  // Gap 1 (classic face, BtnGap 0); D = 20; corners top-left, top-right, bottom-right, bottom-left.
  const TStyleCase Cases[] = {
      {"normal", tsNormal, {0, 51, 122}, {50, 70, 60}, {{S_, S_, S_, S_}, {S_, S_, S_, S_}, {S_, S_, S_, S_}},
       {false, false, false}, 183},
      {"round ends", tsRoundEnds, {0, 51, 122}, {50, 70, 60},
       {{BC_Rounded_Rel_Light, S_, S_, BC_Rounded_Rel_Light}, {S_, S_, S_, S_},
        {S_, BC_Rounded_Rel_Light, BC_Rounded_Rel_Light, S_}},
       {true, true, true}, 183},
      // E = 10 x 0.6 + 1 = 7, doubled after the first; each but the last pulls back 8;
      // BtnGap 0 is below 5 scaled px: the sharp skew, the last tab's own corner.
      {"italic", tsItalic, {0, 50, 127}, {57, 84, 74},
       {{S_, BC_SharpSkew_H, S_, S_}, {S_, BC_SharpSkew_H, S_, BC_SharpSkew_H}, {S_, BC_Skew_H, S_, BC_SharpSkew_H}},
       {true, true, true}, 202},
      {"alt italic", tsAltItalic, {0, 50, 127}, {57, 84, 74},
       {{S_, BC_SharpSkew_H, S_, S_}, {S_, BC_SharpSkew_H, S_, BC_SharpSkew_H},
        {S_, BC_AltSkew_H, S_, BC_SharpSkew_H}},
       {true, true, true}, 202},
      // + Round(20 x 2 / 3) + 2 = 15.
      {"classic", tsClassic, {0, 66, 152}, {65, 85, 75},
       {{BC_Skew_H, BC_Skew_H, S_, S_}, {BC_Skew_H, BC_Skew_H, S_, S_}, {BC_Skew_H, BC_Skew_H, S_, S_}},
       {true, true, true}, 228},
      {"classic clipped", tsClassicClipped, {0, 66, 152}, {65, 85, 75},
       {{S_, BC_Skew_H, S_, S_}, {BC_Skew_H, BC_Skew_H, S_, S_}, {BC_Skew_H, S_, S_, S_}},
       {true, true, true}, 228},
      {"alt classic", tsAltClassic, {0, 66, 152}, {65, 85, 75},
       {{BC_AltSkew_H, BC_AltSkew_H, S_, S_}, {BC_AltSkew_H, BC_AltSkew_H, S_, S_},
        {BC_AltSkew_H, BC_AltSkew_H, S_, S_}},
       {true, true, true}, 228},
      // + Round(Round(9.5) x 0.6) + 1 = 7.
      {"hybrid left", tsHybridLeft, {0, 58, 136}, {57, 77, 67},
       {{BC_Rounded_Medium, BC_AltSkew_H, S_, S_}, {BC_Rounded_Medium, BC_AltSkew_H, S_, S_},
        {BC_Rounded_Medium, BC_AltSkew_H, S_, S_}},
       {true, true, true}, 204},
      {"hybrid 2 left", tsHybrid2Left, {0, 58, 136}, {57, 77, 67},
       {{S_, BC_AltSkew_H, S_, S_}, {S_, BC_AltSkew_H, S_, S_}, {S_, BC_AltSkew_H, S_, S_}},
       {true, true, true}, 204},
      {"hybrid right", tsHybridRight, {0, 58, 136}, {57, 77, 67},
       {{BC_Skew_H, BC_Rounded_Medium, S_, S_}, {BC_Skew_H, BC_Rounded_Medium, S_, S_},
        {BC_Skew_H, BC_Rounded_Medium, S_, S_}},
       {true, true, true}, 204},
      {"hybrid 2 right", tsHybrid2Right, {0, 58, 136}, {57, 77, 67},
       {{BC_Skew_H, S_, S_, S_}, {BC_Skew_H, S_, S_, S_}, {BC_Skew_H, S_, S_, S_}},
       {true, true, true}, 204},
      // Only the last tab takes the hybrid shape, without the rounded corner.
      {"alt normal left", tsAltNormalLeft, {0, 51, 122}, {50, 70, 67},
       {{S_, S_, S_, S_}, {S_, S_, S_, S_}, {S_, BC_AltSkew_H, S_, S_}},
       {false, false, true}, 190},
      {"alt normal right", tsAltNormalRight, {0, 58, 129}, {57, 70, 60},
       {{BC_Skew_H, S_, S_, S_}, {S_, S_, S_, S_}, {S_, S_, S_, S_}},
       {true, false, false}, 190},
      // Half 10: in 4 (Round(3.71)), out 2.5 (Round(2.5) = 2, Round(6.5) = 6, half to even).
      {"arrow", tsArrow, {0, 51, 126}, {52, 76, 64},
       {{S_, BC_Arrow_Out_H, BC_Arrow_Out_H, S_}, {BC_Arrow_In_H, BC_Arrow_Out_H, BC_Arrow_Out_H, BC_Arrow_In_H},
        {BC_Arrow_In_H, S_, S_, BC_Arrow_In_H}},
       {true, true, true}, 191},
      // The last tab points out too, and pulls nothing back.
      {"arrow endless", tsArrowEndless, {0, 51, 126}, {52, 76, 66},
       {{S_, BC_Arrow_Out_H, BC_Arrow_Out_H, S_}, {BC_Arrow_In_H, BC_Arrow_Out_H, BC_Arrow_Out_H, BC_Arrow_In_H},
        {BC_Arrow_In_H, BC_Arrow_Out_H, BC_Arrow_Out_H, BC_Arrow_In_H}},
       {true, true, true}, 193},
  };
  // Ties the table to the enum: when TabSelectorStyleCount grows, this stops compiling until the
  // new style has a row of expected numbers.
  static_assert(sizeof(Cases) / sizeof(Cases[0]) == TabSelectorStyleCount);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TTabArrangement A = ArrangeTabs(Plain(C.Style), ThreeTabs());
    // Stops the row here if the count is wrong, because the loop below reads three tabs by index.
    ASSERT_EQ(A.VisibleCount, 3);
    EXPECT_EQ(A.Gap, 1);
    EXPECT_EQ(A.EndX, C.EndX);
    for (int I = 0; I < 3; ++I) {
      SCOPED_TRACE(I);
      const TTabPlace& P = A.Tabs[size_t(I)];
      EXPECT_TRUE(P.Placed);
      EXPECT_EQ(P.Left, C.Left[I]);
      EXPECT_EQ(P.Width, C.Width[I]);
      EXPECT_EQ(P.Height, 20);
      EXPECT_TRUE(P.Corners == C.Corners[I]);
      EXPECT_EQ(P.PreciseHitTest, C.Precise[I]);
    }
  }
}

// Bottom-up mirrors each shape vertically: top-left swaps with bottom-left and top-right with
// bottom-right. The second italic tab goes from square, sharp, square, sharp to sharp, square,
// sharp, square. An arrow has the same corner above and below on each side, so the swap leaves it
// unchanged.
TEST(TabArrange, BottomUpMovesTheShapesDownAndRoughHitTestsByRectangle) {
  const auto Opt = TabOption(tsBottomUp) | TabOption(tsRoughHitTest);
  const TTabArrangement I = ArrangeTabs(Plain(tsItalic, Opt), ThreeTabs());
  EXPECT_TRUE(I.Tabs[1].Corners == (TCorners{{BC_SharpSkew_H, S_, BC_SharpSkew_H, S_}}));
  EXPECT_TRUE(I.Tabs[2].Corners == (TCorners{{BC_SharpSkew_H, S_, BC_Skew_H, S_}}));
  const TTabArrangement C = ArrangeTabs(Plain(tsClassic, Opt), ThreeTabs());
  EXPECT_TRUE(C.Tabs[0].Corners == (TCorners{{S_, S_, BC_Skew_H, BC_Skew_H}}));
  // The style table expects a precise hit test for every classic tab, so false here comes from
  // tsRoughHitTest alone.
  for (const auto& P : C.Tabs) EXPECT_FALSE(P.PreciseHitTest);
  // The arrows have no top or bottom.
  EXPECT_EQ(ArrangeTabs(Plain(tsArrow, Opt), ThreeTabs()).Tabs[1].Corners.Value(),
            ArrangeTabs(Plain(tsArrow), ThreeTabs()).Tabs[1].Corners.Value());
}

TEST(TabArrange, WideGapsUseTheStylesOwnSkew) {
  // From Round(5 x scale) px of gap on, the italic styles take their own skew.
  for (const auto& [Scale, Gap, Expected] :
       {std::tuple{1.f, 4, BC_SharpSkew_H}, std::tuple{1.f, 5, BC_Skew_H}, std::tuple{2.f, 9, BC_SharpSkew_H},
        std::tuple{2.f, 10, BC_Skew_H}}) {
    // The threshold grows with the scale: at scale 2 it is Round(5 x 2) = 10, so a gap of 9 is
    // still sharp and 10 is not. The top-right corner of the first tab is enough to show which
    // skew was chosen.
    TTabArrangeInput In = Plain(tsItalic);
    In.Scale = Scale;
    In.BtnGap = Gap;
    EXPECT_EQ(ArrangeTabs(In, ThreeTabs()).Tabs[0].Corners.Corner[1], Expected) << Scale << " " << Gap;
  }
  TTabArrangeInput In = Plain(tsAltItalic);
  In.BtnGap = 5;
  // Bottom-left of the second tab, which is a sharp skew in the style table where the gap is 0.
  // With a gap of 5 the alternate italic takes its own alternate skew here.
  EXPECT_EQ(ArrangeTabs(In, ThreeTabs()).Tabs[1].Corners.Corner[3], BC_AltSkew_H);
}

TEST(TabArrange, HiddenTabsAreSkippedAndTheFirstAndLastAreTheVisibleOnes) {
  auto Tabs = ThreeTabs();
  // With a hidden tab at each end, a test for index 0 or for the last index would pick the wrong
  // ends. The result still has an entry for each hidden tab, so its indexes match those of the
  // input.
  Tabs.push_back({false, 30, 0});
  Tabs[0].Visible = false;
  const TTabArrangement A = ArrangeTabs(Plain(tsArrow), Tabs);
  EXPECT_EQ(A.VisibleCount, 2);
  EXPECT_FALSE(A.Tabs[0].Placed);
  EXPECT_FALSE(A.Tabs[3].Placed);
  // Tab 1 is the first visible one: no arrow in; tab 2 the last: no arrow out.
  EXPECT_EQ(A.Tabs[1].Left, 0);
  EXPECT_TRUE(A.Tabs[1].Corners == (TCorners{{S_, BC_Arrow_Out_H, BC_Arrow_Out_H, S_}}));
  EXPECT_TRUE(A.Tabs[2].Corners == (TCorners{{BC_Arrow_In_H, S_, S_, BC_Arrow_In_H}}));

  for (auto& T : Tabs) T.Visible = false;
  // Filling with no visible tab leaves nobody to share the width among, so the count of sharers is
  // zero. The call must still return, with nothing placed.
  const TTabArrangement None = ArrangeTabs(Plain(tsNormal, TabOption(tsFillWidth)), Tabs);
  EXPECT_EQ(None.VisibleCount, 0);
  for (const auto& P : None.Tabs) EXPECT_FALSE(P.Placed);
  EXPECT_EQ(ArrangeTabs(Plain(tsNormal), {}).VisibleCount, 0);
}

// Whatever is left over or missing is split into whole pixels, and the rounding must not lose any.
// The right edge of the last tab has to land on the client width in each combination, including
// styles whose tabs overlap.
TEST(TabArrange, FillWidthSharesAddUpToTheStripExactly) {
  for (const auto Style : {tsNormal, tsItalic, tsArrow, tsClassic}) {
    // The widths go from 1 px, far too narrow, past the normal style's natural 182 up to 997, so
    // the amount shared is negative, zero and positive.
    for (const int32_t Client : {1, 30, 150, 182, 183, 190, 200, 401, 997}) {
      for (const bool Fixed : {false, true}) {
        TTabArrangeInput In = Plain(Style, TabOption(tsFillWidth) | (Fixed ? TabOption(tsFixedWidth) : 0));
        In.ClientWidth = Client;
        const TTabArrangement A = ArrangeTabs(In, ThreeTabs());
        const TTabPlace& Last = A.Tabs[2];
        EXPECT_EQ(Last.Left + Last.Width, Client) << Style << " " << Client << " " << Fixed;
        EXPECT_EQ(A.EndX - A.Gap, Client);
      }
    }
  }
  // 8 px over three tabs: 3, 3, 2.
  TTabArrangeInput In = Plain(tsNormal, TabOption(tsFillWidth));
  // The natural strip is 50 + 1 + 70 + 1 + 60 = 182, which leaves 190 - 182 = 8. Check: 53 + 1 +
  // 73 + 1 + 62 = 190.
  In.ClientWidth = 190;
  const TTabArrangement A = ArrangeTabs(In, ThreeTabs());
  EXPECT_EQ(A.FillExtra, 8);
  EXPECT_EQ(A.Tabs[0].Width, 53);
  EXPECT_EQ(A.Tabs[1].Width, 73);
  EXPECT_EQ(A.Tabs[2].Width, 62);
}

// FillShare gives the part of F that goes to sharer K of N, with K counted from 1. The parts must
// add up to F exactly and differ by at most one pixel, for a shortage as well: 17 over 3 has to be
// two sixes and a five, and -9 over 2 a -4 and a -5.
TEST(TabArrange, FillShareTable) {
  for (const int32_t N : {1, 2, 3, 7, 16}) {
    for (const int32_t F : {0, 1, 5, 17, 100, -1, -9, -101}) {
      // The extremes start reversed so that the first share replaces both. N is at least 1 in the
      // table, so Hi - Lo is never taken from the starting values.
      int32_t Sum = 0, Lo = INT32_MAX, Hi = INT32_MIN;
      for (int32_t K = 1; K <= N; ++K) {
        const int32_t S = FillShare(F, K, N);
        Sum += S, Lo = std::min(Lo, S), Hi = std::max(Hi, S);
      }
      EXPECT_EQ(Sum, F) << F << " over " << N;
      EXPECT_LE(Hi - Lo, 1) << F << " over " << N;
    }
  }
  // Zero or fewer sharers give a share of 0 instead of a division by zero.
  EXPECT_EQ(FillShare(10, 1, 0), 0);
  EXPECT_EQ(FillShare(10, 1, -3), 0);
}

TEST(TabArrange, MaxWidthOnlyShrinks) {
  // Natural width 182.
  for (const auto& [Max, Right] : {std::pair{300, 182}, std::pair{183, 182}, std::pair{182, 182},
                                   std::pair{150, 150}, std::pair{100, 100}}) {
    TTabArrangeInput In = Plain(tsNormal, TabOption(tsFillWidth));
    In.MaxWidth = Max;
    // The client is wider than each maximum in the table, so it cannot be what limits the strip.
    // With a maximum of 300 the tabs also stay at 182 instead of growing into the 500 px, and with
    // 150 they have to give up 32 px.
    In.ClientWidth = 500;
    const TTabArrangement A = ArrangeTabs(In, ThreeTabs());
    EXPECT_EQ(A.Tabs[2].Left + A.Tabs[2].Width, Right) << Max;
    EXPECT_LE(A.FillExtra, 0);
  }
  // Without tsFillWidth MaxWidth plays no part.
  TTabArrangeInput In = Plain(tsNormal);
  In.MaxWidth = 100;
  EXPECT_EQ(ArrangeTabs(In, ThreeTabs()).EndX, 183);
}

TEST(TabArrange, FixedWidthGivesEveryTabTheWidest) {
  // The widest classic tab is 70 + 15 = 85, and each step is 85 plus the gap of 1, so the third
  // tab starts at 2 x 86 = 172.
  const TTabArrangement A = ArrangeTabs(Plain(tsClassic, TabOption(tsFixedWidth)), ThreeTabs());
  for (const auto& P : A.Tabs) EXPECT_EQ(P.Width, 85);
  EXPECT_EQ(A.Tabs[2].Left, 172);
  // A short caption still gets three quarters of the height.
  TTabArrangeInput In = Plain(tsNormal);
  // The text of 5 px without spacing would give a far narrower tab, so the minimum decides: 40 x 3
  // / 4 = 30.
  In.ClientHeight = 40;
  In.TextSpacing = 0;
  EXPECT_EQ(ArrangeTabs(In, {{true, 5, 0}}).Tabs[0].Width, 30);
}

// Vector tabs share their border lines, so the gap may be negative and neighbours overlap: 1 - 2 x
// 2 = -3. Being connected to the panel makes the tab 22 px high on a strip of 20.
TEST(TabArrange, VectorBordersOverlapAndTheConnectedTabReachesDown) {
  TTabArrangeInput In = Plain(tsClassic, TabOption(tsConnectToPanel));
  In.VectorStyle = true;
  In.BtnBorderWidth = 2;
  In.BtnGap = 1;
  In.LineWidth = 2;
  // Each tab draws a single line of 2 px: B = 2, D = 22 - 4 = 18.
  std::vector<TTabMeasure> Tabs = {{true, 40, 1}, {true, 60, 0}};
  const TTabArrangement A = ArrangeTabs(In, Tabs);
  EXPECT_EQ(A.Gap, 1 - 4);
  EXPECT_EQ(A.Tabs[0].Height, 22);
  // Text 40, two borders of 2, spacing 10, then the classic slant of Round(18 x 2 / 3) = 12 plus
  // 2, in all 68. The second tab's third measure is 0, so it loses no height to borders and its
  // slant is Round(22 x 2 / 3) = 15.
  EXPECT_EQ(A.Tabs[0].Width, 40 + 4 + 10 + 12 + 2);
  EXPECT_EQ(A.Tabs[1].Width, 60 + 10 + 15 + 2);
  EXPECT_EQ(A.Tabs[1].Left, A.Tabs[0].Width - 3);
  // Classic faces keep one pixel between tabs and count borders unscaled.
  In.VectorStyle = false;
  // The same input with classic faces: the gap is 1 + 1 = 2. The border now adds 1 px on each
  // side, so the slant comes from 22 - 2 = 20: Round(20 x 2 / 3) = 13.
  const TTabArrangement B = ArrangeTabs(In, Tabs);
  EXPECT_EQ(B.Gap, 2);
  EXPECT_EQ(B.Tabs[0].Width, 40 + 2 + 10 + 13 + 2);
}

// The delta moves the index itself and does not count enabled pages: from 0 by 3 lands on page 3,
// although that is only the second enabled page after page 0. A disabled landing place is passed
// over in the direction of travel: from 3 by 1 comes 4, disabled, then 0.
TEST(SheetPages, NextEnabledPageWrapsAndSkips) {
  const std::vector<bool> E = {true, false, true, true, false};
  const struct {
    int32_t From, Delta, Expected;
  } Cases[] = {
      {0, 1, 2}, {2, 1, 3}, {3, 1, 0},   // forward, wrapping past the disabled last page
      {0, -1, 3}, {2, -1, 0}, {3, -1, 2},  // wheel up: the previous enabled page, wrapping to the end
      {-1, 1, 0}, {-1, -1, 3},            // from no page
      {0, 3, 3}, {0, -7, 3},              // steps of more than one
  };
  for (const auto& C : Cases) EXPECT_EQ(NextEnabledPage(E, C.From, C.Delta), C.Expected) << C.From << " " << C.Delta;
  // With no enabled page, or no pages at all, the search has to end and report -1 instead of
  // circling.
  EXPECT_EQ(NextEnabledPage({false, false, false}, 1, 1), -1);
  EXPECT_EQ(NextEnabledPage({}, -1, 1), -1);
  // The only enabled page is found again after a full round.
  EXPECT_EQ(NextEnabledPage({false, true}, 1, 1), 1);
}

// The search includes the index itself and goes upwards. An index outside the list starts at page
// 0, so 4 and -5 both give page 1.
TEST(SheetPages, FirstEnabledPageFromAnIndex) {
  const std::vector<bool> E = {false, true, false, true};
  for (const auto& [Index, Expected] :
       {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 3}, std::pair{4, 1}, std::pair{-5, 1}})
    EXPECT_EQ(FirstEnabledPageFrom(E, Index), Expected) << Index;
  // Nothing is enabled from page 2 on, so the search wraps round to the pages before it.
  EXPECT_EQ(FirstEnabledPageFrom({true, false, false}, 2), 0);
  EXPECT_EQ(FirstEnabledPageFrom({false, false}, 0), -1);
  EXPECT_EQ(FirstEnabledPageFrom({}, 0), -1);
}

TEST(SheetPages, NewPagesGoInOrderAndBeforeTheirEquals) {
  std::vector<int32_t> Order;
  std::vector<char> Names;
  const std::pair<char, int32_t> Arrivals[] = {{'a', 5}, {'b', 1}, {'c', 5}, {'d', 9}, {'e', 0}, {'f', 1}};
  for (const auto& [Name, Index] : Arrivals) {
    // A new page goes before the first entry that is not smaller, which keeps the list sorted. The
    // order grows as a, ba, bca, bcad, ebcad, and then f with index 1 goes before b: efbcad.
    const int32_t P = SheetInsertPosition(Order, Index);
    Order.insert(Order.begin() + P, Index);
    Names.insert(Names.begin() + P, Name);
  }
  EXPECT_EQ(Order, (std::vector<int32_t>{0, 1, 1, 5, 5, 9}));
  EXPECT_EQ(std::string(Names.begin(), Names.end()), "efbcad");
}

// The position runs from 1 or -1 to 0 and the step functions return true on the frame that ends
// the slide. Since a frame is a whole period, the length can miss 150 ms by up to one period: at
// 16 ms ten frames take 160 ms.
TEST(SheetSlide, ASlideLasts150Milliseconds) {
  for (const int32_t Period : {10, 16, 33}) {
    for (const float Start : {1.f, -1.f}) {
      float Pos = Start;
      // LastAlpha starts one above the full alpha of 256, so the strict comparison also holds for
      // the first frame.
      int Frames = 0, LastAlpha = 257;
      while (!SlideInStep(Pos, SlideFrameStep(Period))) {
        ++Frames;
        const int A = SlideSnapshotAlpha(Pos);
        EXPECT_LT(A, LastAlpha);
        LastAlpha = A;
        ASSERT_LT(Frames, 100);
      }
      // The step that ends the slide leaves the loop before its body runs, so it is counted here.
      ++Frames;
      EXPECT_EQ(Pos, 0.f);
      EXPECT_EQ(SlideSnapshotAlpha(Pos), 0);
      EXPECT_GE(Frames * Period, 150 - Period) << Period;
      EXPECT_LE(Frames * Period, 150 + Period) << Period;
    }
    for (const int32_t Dir : {1, -1}) {
      float Pos = 0;
      int Frames = 0;
      // Sliding out starts at 0, moves towards the sign of Dir and is set back to 0 by the ending
      // step, which leaves the page ready for its next use. The sign check holds only for the
      // frames in between.
      while (!SlideOutStep(Pos, SlideFrameStep(Period), Dir)) {
        EXPECT_GT(Pos * float(Dir), 0.f);
        ASSERT_LT(++Frames, 100);
      }
      EXPECT_EQ(Pos, 0.f);
      EXPECT_LE((Frames + 1) * Period, 150 + Period);
    }
  }
  EXPECT_EQ(SlideSnapshotAlpha(1.f), 256);
  // The alpha falls with the square of the distance and ignores its sign: 256 x 0.5 x 0.5 = 64.
  EXPECT_EQ(SlideSnapshotAlpha(-0.5f), 64);
}
