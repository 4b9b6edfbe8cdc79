#include <gtest/gtest.h>

#include <vector>

#include "DIBSurface.h"
#include "QuickDispMetrics.h"

namespace {

struct DispMetricsTest : ::testing::Test {
  void SetUp() override {
    CreateDispMetrics();
    ScreenMetrics = {96, 1080, 0};
    PPIFlags = 1;
  }
  void TearDown() override {
    FreeDispMetrics();
    RebuildCursorsHook = nullptr;
    PopupMenuLookHook = nullptr;
    PopupMenuFadeHook = nullptr;
    InputDeviceType = 0;
  }
};

}  // namespace

TEST_F(DispMetricsTest, SetQuantisesScaleAndLineWidths) {
  struct Case { int32_t In; uint32_t Flags; int32_t PPI; float Scale; int32_t LW, TW, IntScale; };
  const Case cases[] = {
      {96, 1, 96, 1.0f, 1, 1, 1},
      {120, 1, 120, 1.25f, 1, 1, 1},     // w 1.25: 0.75 rounds to 1, 0.19 to 0 and then 1
      {150, 1, 144, 1.5f, 1, 1, 1},      // 1.5625 to quarter steps; 1.5 floors to 1
      {150, 0, 144, 1.5f, 1, 1, 1},      // w = max(0.75, 1)
      {250, 1, 240, 2.5f, 2, 1, 2},      // half steps; 2.0000 and 0.875 rounds to 1
      {500, 1, 384, 4.0f, 4, 2, 4},      // 3.5 rounds half-even to 4
      {10, 1, 96, 1.0f, 1, 1, 1},
  };
  for (const Case& c : cases) {
    PPIFlags = c.Flags;
    TDispMetrics M;
    M.Set(c.In, 96);
    EXPECT_EQ(M.PPI, c.PPI) << c.In;
    EXPECT_FLOAT_EQ(M.Scale, c.Scale) << c.In;
    EXPECT_FLOAT_EQ(M.InvScale, 1 / c.Scale) << c.In;
    EXPECT_EQ(M.LW, c.LW) << c.In << " flags " << c.Flags;
    EXPECT_EQ(M.TW, c.TW) << c.In << " flags " << c.Flags;
    EXPECT_EQ(M.IntScale, c.IntScale) << c.In;
    EXPECT_EQ(M.RoundScale, (M.PPI + 48) / 96);
  }
}

TEST_F(DispMetricsTest, ScaleRoundFloorsAndTheExtraFields) {
  TDispMetrics M;
  M.Set(120, 144);
  EXPECT_EQ(M.ScaleRound(10), 12);  // 12.5 - 0.4999 rounds to 12
  EXPECT_EQ(M.ScaleRound(2), 2);    // 2.5 - 0.4999: just above 2
  EXPECT_EQ(M.CaptionHeight, 32);   // 32.5 floored
  EXPECT_EQ(M.CaptionOffset, M.CaptionHeight);
  EXPECT_FLOAT_EQ(M.TrueScale, 1.5f);
  EXPECT_EQ(M.ScaleRound2B(2.0), 3);
  EXPECT_DOUBLE_EQ(M.ScaleBy(4), 5);
  EXPECT_NEAR(M.Unscale(5), 4, 1e-6);
}

TEST_F(DispMetricsTest, ApplyPPIDefaultsLimitsAndRounds) {
  ScreenMetrics = {120, 1080, 0};
  ApplyPPI(0, 0, 0, 130, 0);
  EXPECT_EQ(MainDispMetrics->PPI, 120);       // the screen's
  EXPECT_EQ(SecondDispMetrics->PPI, 120);     // main's
  EXPECT_EQ(RoundedDispMetrics->PPI, 96);     // 130 to the nearest multiple of 96
  EXPECT_EQ(MainDispMetrics->TruePPI, 120);   // none measured: main
  EXPECT_EQ(DefaultDispMetrics->PPI, 120);
  EXPECT_EQ(RendererDisplayPPI, 120);

  ApplyPPI(96, 192, 0, 150, 0);
  EXPECT_EQ(RoundedDispMetrics->PPI, 192);
  EXPECT_EQ(SecondDispMetrics->PPI, 192);
  EXPECT_EQ(ToolbarDispMetrics->PPI, 96);

  ScreenMetrics = {96, 768, 110};
  ApplyPPI(250, 200, 300, 0, 0);  // 768 * 96 / 512 = 144
  EXPECT_EQ(MainDispMetrics->PPI, 144);
  EXPECT_EQ(SecondDispMetrics->PPI, 144);
  EXPECT_EQ(ToolbarDispMetrics->PPI, 144);
  EXPECT_EQ(MainDispMetrics->TruePPI, 110);  // the measured one

  ApplyPPI(96, 0, 0, 0, 100000);  // an outside True PPI stays within 400
  EXPECT_EQ(MainDispMetrics->TruePPI, 400);
  EXPECT_EQ(ClampSettingPPI(5000), 400);
  EXPECT_EQ(ClampSettingPPI(0), 0);
}

TEST_F(DispMetricsTest, InputDeviceTypeSettingsAndRebuild) {
  static int Rebuilds = 0;
  Rebuilds = 0;
  RebuildCursorsHook = [] { ++Rebuilds; };
  SetInputDeviceType(2, 0);
  EXPECT_EQ(Rebuilds, 1);
  EXPECT_EQ(TouchSettingA, -1);
  EXPECT_EQ(TouchSettingB, 79);
  SetInputDeviceType(1, 1);  // Flags bit 0: no rebuild
  EXPECT_EQ(Rebuilds, 1);
  EXPECT_EQ(TouchSettingA, 1);
  EXPECT_EQ(TouchSettingB, 59);
  SetInputDeviceType(1, 0);  // unchanged: no rebuild
  EXPECT_EQ(Rebuilds, 1);
}

// The fancy-animation setter and its fade modes are the control library's (its
// hidden-cursor drag unit's test); here the input device type's look.
TEST_F(DispMetricsTest, SettersReachAnOpenPopupMenu) {
  SetInputDeviceType(0, 1);
  static int Looks = 0;
  Looks = 0;
  PopupMenuLookHook = [] { ++Looks; };
  SetInputDeviceType(2, 1);
  SetInputDeviceType(2, 0);  // unchanged: the menu's look is applied all the same
  EXPECT_EQ(Looks, 2);
}
