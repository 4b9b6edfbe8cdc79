// The panel's window-free rules: its bars' places and ranges, the maxima from
// the children, the collapse and its steps, the caption's dots, the arrow and grip
// areas, the wheel's bar and the frame's width.
#include "VectorPanelRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TPanelScrollInput Panel(int W, int H, int HMax, int VMax) {
  return {{0, 0, W, H}, 0, false, 17, 17, HMax, VMax, 0};
}

TEST(VectorPanelRules, TheHorizontalBar) {
  TPanelScrollLayout L = LayoutPanelScrollers(Panel(300, 200, 1000, -1));
  EXPECT_TRUE(L.H.Exists);
  EXPECT_TRUE(L.H.Visible);
  EXPECT_EQ(L.H.Range, 700);
  EXPECT_EQ(L.H.Left, 0);
  EXPECT_EQ(L.H.Top, 183);
  EXPECT_EQ(L.H.Width, 300);
  EXPECT_EQ(L.H.Height, 17);
  EXPECT_FALSE(L.V.Exists);
  EXPECT_FALSE(L.V.Visible);
  // No bar without a maximum; content that fits gives a hidden bar of range 0.
  L = LayoutPanelScrollers(Panel(300, 200, -1, -1));
  EXPECT_FALSE(L.H.Exists || L.H.Visible);
  L = LayoutPanelScrollers(Panel(300, 200, 250, -1));
  EXPECT_TRUE(L.H.Exists);
  EXPECT_EQ(L.H.Range, 0);
  EXPECT_FALSE(L.H.Visible);
}

TEST(VectorPanelRules, BothBarsTakeASecondPass) {
  const TPanelScrollLayout L = LayoutPanelScrollers(Panel(300, 200, 1000, 1000));
  EXPECT_EQ(L.V.Range, 1000 - 183) << "the vertical bar ends on the horizontal one";
  EXPECT_EQ(L.V.Left, 283);
  EXPECT_EQ(L.V.Top, 0);
  EXPECT_EQ(L.V.Height, 183);
  EXPECT_EQ(L.H.Range, 1000 - 283) << "and the horizontal range counts the vertical bar";
  EXPECT_TRUE(L.H.Visible && L.V.Visible);
}

TEST(VectorPanelRules, ShortBarsHideAndCaptions) {
  // Only a bar longer than one and a half times its thickness shows.
  EXPECT_FALSE(LayoutPanelScrollers(Panel(100, 25, -1, 1000)).V.Visible);
  EXPECT_TRUE(LayoutPanelScrollers(Panel(100, 26, -1, 1000)).V.Visible);
  // A caption: the vertical bar starts below it; a collapsed panel whose caption is
  // taller than the panel leaves a horizontal bar of no height, hidden.
  TPanelScrollInput In = Panel(300, 200, 1000, 1000);
  In.HasCaption = true, In.CaptionBottom = 22;
  TPanelScrollLayout L = LayoutPanelScrollers(In);
  EXPECT_EQ(L.V.Top, 22);
  EXPECT_EQ(L.V.Height, 183 - 22);
  In = Panel(300, 19, 1000, -1);
  In.HasCaption = true, In.CaptionBottom = 22;
  L = LayoutPanelScrollers(In);
  EXPECT_EQ(L.H.Height, 0);
  EXPECT_EQ(L.H.Top, 19);
  EXPECT_FALSE(L.H.Visible);
  // Tiny sizes are at least four pixels; a bordered panel's bars cover its frame line.
  In = Panel(300, 200, 1000, -1);
  In.HScrollerSize = 1, In.Inset = 1;
  L = LayoutPanelScrollers(In);
  EXPECT_EQ(L.H.Height, 4);
  EXPECT_EQ(L.H.Left, -1);
  EXPECT_EQ(L.H.Width, 302);
  EXPECT_EQ(L.H.Top, 201 - 4);
  EXPECT_EQ(L.H.Range, 1000 - 301);
  // The widest content does not overflow.
  EXPECT_EQ(LayoutPanelScrollers({{-100, 0, 200, 100}, 0, false, 17, 17, INT32_MAX, -1, 0}).H.Range,
            INT32_MAX - 200);
}

TEST(VectorPanelRules, AutoMaxima) {
  EXPECT_EQ(AutoScrollMax(false, 500, 20, 4), -1);
  EXPECT_EQ(AutoScrollMax(true, 480, 20, 4), 504);
}

TEST(VectorPanelRules, CollapseAndItsSteps) {
  // 200 high, caption bottom 20, thin line 1: collapsed 19, the caption less the line.
  EXPECT_EQ(CollapsedHeight(200, 20, 1, 0), 200);
  EXPECT_EQ(CollapsedHeight(200, 20, 1, 1), 19);
  EXPECT_EQ(CollapsedHeight(200, 20, 1, 0.5), 110);  // 90.5 rounds to even
  // Frames of 16 ms: 0.01 after 300 ms collapsing, after 200 ms expanding.
  const double D300 = std::pow(0.01, 16.0 / 300), D200 = std::pow(0.01, 16.0 / 200);
  float Level = 0;
  int Frames = 0;
  while (!CollapseLevelStep(Level, true, D300, D200)) ++Frames;
  EXPECT_EQ(Level, 1.0f);
  EXPECT_NEAR(Frames * 16, 300 * std::log(4096.0) / std::log(100.0), 32) << "1/4096 left in 300 ms decays";
  Frames = 0;
  while (!CollapseLevelStep(Level, false, D300, D200)) ++Frames;
  EXPECT_EQ(Level, 0.0f);
  EXPECT_NEAR(Frames * 16, 200 * std::log(4096.0) / std::log(100.0), 32);
  // One dot above 1/6, two from 0.5, three above 5/6.
  const struct {
    double Level;
    int Dots;
  } Dots[] = {{0, 0}, {0.16, 0}, {0.17, 1}, {0.5, 2}, {0.83, 2}, {5.0 / 6, 2}, {0.84, 3}, {1, 3}};
  for (const auto& D : Dots) EXPECT_EQ(CollapseDots(D.Level), D.Dots) << D.Level;
}

TEST(VectorPanelRules, ArrowGripWheelAndFrame) {
  // 200 wide, caption bottom 20, line width 1: the arrow is the caption's last 20
  // pixels above row 19; collapsed, the whole caption unless only the arrow counts.
  EXPECT_TRUE(InCollapseArrow(190, 5, 200, 20, 1, false, false));
  EXPECT_FALSE(InCollapseArrow(180, 5, 200, 20, 1, false, false));
  EXPECT_FALSE(InCollapseArrow(190, 19, 200, 20, 1, false, false));
  EXPECT_TRUE(InCollapseArrow(10, 5, 200, 20, 1, true, false));
  EXPECT_FALSE(InCollapseArrow(10, 5, 200, 20, 1, true, true));
  EXPECT_TRUE(InSizerGrip(199, 99, 200, 100, 16));
  EXPECT_FALSE(InSizerGrip(184, 99, 200, 100, 16));
  EXPECT_FALSE(InSizerGrip(199, 84, 200, 100, 16));

  const struct {
    int VMax, HMax;
    bool Alt, Double;
    int Axis;
  } Wheel[] = {{500, 300, false, false, 1}, {500, 300, true, false, 0}, {500, 300, false, true, 0},
               {0, 300, false, false, 0},   {-1, 300, false, false, 0}, {500, -1, true, false, -1},
               {0, 0, false, false, -1}};
  for (const auto& W : Wheel) EXPECT_EQ(WheelScrollAxis(W.VMax, W.HMax, W.Alt, W.Double), W.Axis);

  EXPECT_EQ(PanelBorderLines(TQuickBorderStyle::bsNone), 0);
  EXPECT_EQ(PanelBorderLines(TQuickBorderStyle::bsRaised), 0);
  EXPECT_EQ(PanelBorderLines(TQuickBorderStyle::bsRounded), 1);
  EXPECT_EQ(PanelBorderLines(TQuickBorderStyle::bsSingle), 1);
  EXPECT_EQ(PanelBorderLines(TQuickBorderStyle::bsRoomSingle), 1);
  EXPECT_EQ(PanelBorderLines(TQuickBorderStyle::bsDouble), 2);
  EXPECT_EQ(PanelBorderLines(TQuickBorderStyle::bsOpaqueDoubleAlt), 2);
}

}  // namespace
