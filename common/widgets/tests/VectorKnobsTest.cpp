// The vector knob's model: defaults, colours and derived colours, ruler pauses,
// direct hits, the disc hit test, increment zones, scaling, the measured paint
// bounds, the cache image and the random look.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DIBBlits.h"
#include "SysUtils.h"
#include "VectorKnobs.h"
#include "mt19937.h"
#include "support/ArtifactPath.h"

inline bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

namespace {

LPARAM At(int X, int Y) { return MAKELPARAM(WORD(X), WORD(Y)); }

// A knob whose paint reaches Reach pixels beyond its sides while measuring and
// otherwise fills (5, 5, 20, 20), noting what the cache rendering changed.
class TProbeKnob : public TVectorWheel {
public:
  using TVectorWheel::TVectorWheel;
  int Reach = 0;
  int Paints = 0, Measures = 0;
  bool SawCaching = false;
  TVectorWheelPointerStyle PointerSeen = VWP_Dot;
  float HighlightSeen = -1;
  void Paint() override {
    auto* C = QuickControls::QuickCanvasOf(this);
    ASSERT_TRUE(C && C->GetDIB());
    if (FMeasuring) {
      ++Measures;
      FPaintBounds = {-Reach, -Reach, FWidth + Reach, FHeight + Reach};
      return;
    }
    ++Paints;
    SawCaching = FCaching;
    PointerSeen = FPointerStyle;
    HighlightSeen = FHighlightLevel;
    FillSurfaceRect(*C->GetDIB(), Rect(5, 5, 20, 20), 0xFF336699, 256);
  }
};

TEST(VectorKnobs, ANewKnob) {
  TVectorWheel K(nullptr);
  EXPECT_EQ(K.GetPauseStepStyle(), VWPS_Dot);
  EXPECT_EQ(K.GetRailStyle(), VWR_Gauge);
  EXPECT_EQ(K.GetGearStyle(), VWG_None);
  EXPECT_EQ(K.GetGearTexture(), VWGT_Glossy);
  EXPECT_EQ(K.GetCapStyle(), VWC_SoftBump);
  EXPECT_EQ(K.GetPointerStyle(), VWP_Dot);
  EXPECT_EQ(K.GetRailColor(), TColor(0x4D483F));
  EXPECT_EQ(K.GetGearColor(), TColor(0x4D483F));
  EXPECT_EQ(K.GetCapColor(), TColor(0x4D483F));
  EXPECT_EQ(K.GetFillColor(), TColor(0x30A8FF));
  EXPECT_EQ(K.GetFillPressedColor(), TColor(0x30A8FF));
  EXPECT_EQ(K.GetCapPressedColor(), VectorWheelNoColor);
  EXPECT_EQ(K.GetGearOutColor(), 0u);
  EXPECT_FLOAT_EQ(K.GetStartAngle(), 4.2635899f);
  EXPECT_FLOAT_EQ(K.GetEndAngle(), 5.1611881f);
  EXPECT_FLOAT_EQ(K.GetGearSize(), 0.9f);
  EXPECT_FLOAT_EQ(K.GetCapSize(), 1.0f);
  EXPECT_FLOAT_EQ(K.GetGearShadowSize(), 0.1f);
  EXPECT_FLOAT_EQ(K.GetCapShadowSize(), 0.2f);
  EXPECT_FLOAT_EQ(K.GetDentSize(), 0.1f);
  EXPECT_EQ(K.GetPointerDentSize(), 0);
  EXPECT_EQ(K.GetDentGap(), 0);
  EXPECT_EQ(K.GetDentCount(), 7);
  EXPECT_EQ(K.GetRulerBigSteps(), 8);
  EXPECT_EQ(K.GetRulerSmallSteps(), 4);
  EXPECT_TRUE(K.GetRuler().empty()) << "the ruler is built when the knob is loaded";
  EXPECT_EQ(K.GetVectorOptions(), 0);
  EXPECT_EQ(K.GetQuickOptions() & (qoNoFlicker | qoNoCanvasHandle | qoTransparent),
            uint32_t(qoNoFlicker | qoNoCanvasHandle | qoTransparent));
  EXPECT_FALSE(K.GetPreciseHitTest());
  // Measured at the base's size: the markers and edges reach a little beyond it.
  const TRect B = K.GetPaintRect();
  EXPECT_TRUE(B.Left <= 0 && B.Top <= 0 && B.Right >= K.GetWidth() && B.Bottom >= K.GetHeight());
  EXPECT_LT(B.Right - B.Left, 2 * K.GetWidth());
  EXPECT_EQ(K.GetCacheMode(), 0);
  K.Loaded();
  EXPECT_EQ(K.GetRuler().size(), 33u);
}

TEST(VectorKnobs, ColoursAndTheirDerivedOutlines) {
  TVectorWheel K(nullptr);
  K.SetGearColor(TColor(0x123456));
  EXPECT_EQ(uint32_t(K.GetGearColor()), 0xFF123456u);
  K.SetColor(TColor(0x102030));
  EXPECT_EQ(K.GetRailColor(), TColor(0x102030));
  EXPECT_EQ(uint32_t(K.GetGearColor()), 0xFF102030u);
  EXPECT_EQ(K.GetCapColor(), TColor(0x102030));
  EXPECT_EQ(K.GetColor(), K.GetCapColor());
  K.SetCapColor(TColor(0x445566));
  EXPECT_EQ(K.GetColor(), TColor(0x445566));
  // The rail darkens the outline by up to 80 levels; its light companion follows.
  K.SetRailColor(TColor(0x808080));
  TColorRef Out, Light;
  DerivedGearColors(ShiftByLuminance(0x808080, -80), Out, Light);
  EXPECT_EQ(K.GetGearOutColor(), Out);
  EXPECT_EQ(K.GetGearOutLightColor(), Light);
  EXPECT_EQ(K.GetGearOutColor(), 0xFF585858u);
  // Slots out of range change nothing.
  K.SetColorSlot(5, TColor(1));
  K.SetColorSlot(-1, TColor(1));
  EXPECT_EQ(K.GetColorSlot(5), TColor(0));
  EXPECT_EQ(K.GetFillColor(), TColor(0x30A8FF));
}

TEST(VectorKnobs, ColoursFromTheParent) {
  auto Parent = std::make_unique<TQuickCustomControl>(nullptr);
  Parent->SetColor(TColor(0xFFFFFF));
  auto* K = new TVectorWheel(Parent.get());
  K->SetVectorOptions(VectorWheelOption(vwAutoRailColor) | VectorWheelOption(vwAutoGearOutColor));
  K->SetParent(Parent.get());
  EXPECT_EQ(K->GetRailColor(), TColor(0xF8F8F8));
  EXPECT_FALSE(K->IsRailColorStored());
  // Gauge rail without a gear: the cap's outline is set off against the rail.
  TColorRef Out, Light;
  DerivedGearColors(DarkenForContrast(0x4D483F, 0xF8F8F8, 60, 90), Out, Light);
  EXPECT_EQ(K->GetGearOutColor(), Out);
  // With a gear, against the parent.
  K->SetGearStyle(VWG_Cog);
  Parent->SetColor(TColor(0x204060));
  K->Perform(CM_PARENTCOLORCHANGED);
  DerivedGearColors(DarkenForContrast(0x4D483F, 0x204060, 100, 60), Out, Light);
  EXPECT_EQ(K->GetRailColor(), TColor(ShiftByLuminance(0x204060, -8)));
  EXPECT_EQ(K->GetGearOutColor(), Out);
}

TEST(VectorKnobs, RulerPauses) {
  TVectorWheel K(nullptr);
  K.SetMax(100);
  K.SetOptions(K.GetOptions() | WheelOption(wwRulerPauses));
  K.SetRulerStep(0, 8);
  EXPECT_EQ(K.GetPauses(), (std::vector<int32_t>{12, 25, 38, 50, 62, 75, 88}));
  EXPECT_EQ(K.PauseMarkState(), 2);
  K.SetPauseStepStyle(VWPS_InRuler);
  EXPECT_EQ(K.PauseMarkState(), 0);
  K.SetOptions((K.GetOptions() & ~WheelOption(wwRulerPauses)) | WheelOption(wwRulerPauses_Small));
  K.SetRulerStep(1, 2);  // 8 x 2: every tick is a pause but the ends
  EXPECT_EQ(K.GetPauses().size(), 15u);
  K.BuildRuler(0, 0, 0);
  EXPECT_TRUE(K.GetRuler().empty());
  EXPECT_TRUE(K.GetPauses().empty()) << "no ruler, no pauses";
  EXPECT_EQ(K.PauseMarkState(), 0);
}

TEST(VectorKnobs, DirectHitsAndTheDiscHitTest) {
  TVectorWheel K(nullptr);
  K.SetBounds(0, 0, 31, 31);
  K.SetMax(100);
  int32_t V = -1;
  EXPECT_EQ(K.HitTestValue(15, 0, V), 1u);
  EXPECT_EQ(V, 50);
  // A right-button press in the gap at the bottom selects Max at once.
  int Changes = 0;
  K.OnChange = [&](TObject*) { ++Changes; };
  K.PointerDown(mbRight, 0, 15, 29);
  K.PointerUp(mbRight, 0, 15, 29);
  EXPECT_EQ(K.GetValue(), 100);
  EXPECT_EQ(Changes, 1);

  EXPECT_EQ(K.Perform(CM_HITTEST, 0, At(0, 0)), HTCLIENT) << "a square without the precise test";
  K.SetPreciseHitTest(true);
  EXPECT_EQ(K.Perform(CM_HITTEST, 0, At(0, 0)), HTNOWHERE);
  EXPECT_EQ(K.Perform(CM_HITTEST, 0, At(2, 2)), HTNOWHERE);
  EXPECT_EQ(K.Perform(CM_HITTEST, 0, At(15, 0)), HTCLIENT);
  EXPECT_EQ(K.Perform(CM_HITTEST, 0, At(31, 15)), HTCLIENT) << "Radius + 1 from the centre";
  EXPECT_EQ(K.Perform(CM_HITTEST, 0, At(32, 15)), HTNOWHERE);
  K.SetHotSideX(2);
  EXPECT_EQ(K.Perform(CM_HITTEST, 0, At(33, 15)), HTCLIENT);
}

TEST(VectorKnobs, IncrementZonesInRawPixels) {
  TVectorWheel K(nullptr);
  K.SetBounds(0, 0, 30, 30);
  EXPECT_EQ(K.IncrementZoneStep(0), 0) << "without wwIncMode";
  K.SetOptions(K.GetOptions() | WheelOption(wwIncMode));
  EXPECT_EQ(K.IncrementZoneStep(0), 4);
  EXPECT_EQ(K.IncrementZoneStep(29), -4);
  EXPECT_EQ(K.IncrementZoneStep(15), 0);
  EXPECT_EQ(K.GetDragStartValue(), NoDragStartValue);
  K.SetVertical(false);  // no axis test on a knob
  EXPECT_EQ(K.IncrementZoneStep(0), 4);
}

TEST(VectorKnobs, ScalingKeepsTheWidthsParity) {
  // The class library scales the edges, so the left edge can change the width's
  // parity; the height then takes the width's parity too.
  const struct {
    int Left, Size, M, D, Width, Height;
  } Cases[] = {
      {1, 31, 3, 2, 47, 47},  // 46 scaled
      {0, 31, 3, 2, 47, 47},
      {1, 30, 3, 2, 44, 44},  // 45 scaled
      {1, 29, 2, 1, 59, 59},
      {1, 31, 1, 2, 15, 16},  // the width kept its parity: nothing is set again
  };
  for (const auto& C : Cases) {
    TVectorWheel K(nullptr);
    K.SetBounds(C.Left, 0, C.Size, C.Size);
    K.ScaleBy(C.M, C.D);
    EXPECT_EQ(K.GetWidth(), C.Width) << C.Size << " x " << C.M << "/" << C.D;
    EXPECT_EQ(K.GetHeight(), C.Height) << C.Size << " x " << C.M << "/" << C.D;
  }
}

TEST(VectorKnobs, RaisedCapAndDentCount) {
  TVectorWheel K(nullptr);
  K.SetCapSize(0.5f);
  K.SetVectorOptions(VectorWheelOption(vwRaiseCap));
  K.SetBounds(0, 0, 40, 40);
  EXPECT_FLOAT_EQ(K.GetDentSize(), -1);
  K.SetBounds(0, 0, 0, 0);
  EXPECT_FLOAT_EQ(K.GetDentSize(), 1) << "an empty knob divides by one";
  for (const auto& [In, Out] : {std::pair{0, 1}, {7, 7}, {28, 28}, {40, 28}, {-3, 1}}) {
    K.SetDentCount(In);
    EXPECT_EQ(K.GetDentCount(), Out) << In;
  }
}

TEST(VectorKnobs, PaintBoundsByAMeasuringPaint) {
  TProbeKnob K(nullptr);
  K.Reach = 3;
  K.SetBounds(0, 0, 40, 40);
  EXPECT_EQ(K.GetPaintRect(), Rect(-3, -3, 43, 43));
  EXPECT_FALSE(K.GetMeasuring());
  EXPECT_EQ(K.Paints, 0) << "measuring draws nothing";
  const int Measured = K.Measures;
  // Styles and colours only repaint; pauses, size and the ruler measure again.
  K.Reach = 5;
  K.SetCapStyle(VWC_Chrome);
  K.SetFillColor(TColor(0x112233));
  EXPECT_EQ(K.Measures, Measured);
  const int32_t One[] = {3};
  K.SetPauses(One);
  EXPECT_EQ(K.GetPaintRect(), Rect(-5, -5, 45, 45));
  K.Reach = 1;
  K.BuildRuler(4, 4, 0);
  EXPECT_EQ(K.GetPaintRect(), Rect(-1, -1, 41, 41));
  K.Reach = 2;
  K.SetBounds(0, 0, 30, 30);
  EXPECT_EQ(K.GetPaintRect(), Rect(-2, -2, 32, 32));
  // Nothing to measure on an empty knob.
  const int Before = K.Measures;
  K.SetBounds(0, 0, 0, 30);
  EXPECT_EQ(K.Measures, Before);
  EXPECT_EQ(K.GetPaintRect(), Rect(0, 0, 0, 30));
}

TEST(VectorKnobs, CacheImage) {
  TProbeKnob K(nullptr);
  K.Reach = 4;
  K.SetBounds(0, 0, 30, 30);
  K.SetPointerStyle(VWP_LongLine);
  K.PrepareCache(1);
  ASSERT_NE(K.GetCache(), nullptr);
  EXPECT_EQ(K.GetCacheMode(), 0x81);
  EXPECT_TRUE(K.SawCaching);
  EXPECT_EQ(K.PointerSeen, VWP_None) << "the image holds no pointer";
  EXPECT_EQ(K.HighlightSeen, 0);
  EXPECT_EQ(K.GetPointerStyle(), VWP_LongLine);
  EXPECT_EQ(K.GetPauseStepStyle(), VWPS_Dot);
  EXPECT_FALSE(K.GetCaching());
  // Painted at the paint bounds' corner and trimmed to what was drawn.
  TDIBmp* C = K.GetCache();
  EXPECT_EQ(C->GetWidth(), 15);
  EXPECT_EQ(C->GetHeight(), 15);
  EXPECT_EQ(C->TrimX, -4 + 9);
  EXPECT_EQ(C->TrimY, -4 + 9);
  K.PrepareCache(2);
  EXPECT_EQ(K.GetCacheMode(), 0x82);
  EXPECT_EQ(K.HighlightSeen, 1);
  EXPECT_EQ(K.GetHighlightLevel(), 0) << "the level comes back";
  K.PrepareCache(0);
  EXPECT_EQ(K.GetCache(), nullptr);
  EXPECT_EQ(K.GetCacheMode(), 0);
}

TEST(VectorKnobs, RandomLookStaysInRangeAndLeavesTheProcessGeneratorAlone) {
  mt19937Start();
  const Tmt19937 Copy = *ProcessGenerator;
  RandSeed = 12345;
  TVectorWheel K(nullptr);
  for (int I = 0; I < 300; ++I) {
    K.RandomizeLook();
    ASSERT_LE(K.GetPauseStepStyle(), VWPS_Ruler);
    ASSERT_LE(K.GetRailStyle(), VWR_Line);
    ASSERT_LE(K.GetGearStyle(), VWG_Dented);
    ASSERT_LE(K.GetGearTexture(), VWGT_BevelledGlossy);
    ASSERT_LE(K.GetCapStyle(), VWC_LEDRing);
    ASSERT_LE(K.GetPointerStyle(), VWP_Hole);
    ASSERT_GT(K.GetGearSize(), 0.5f - 1e-6f);
    ASSERT_LE(K.GetGearSize(), 0.9f);
    ASSERT_GT(K.GetCapSize(), 0.8f - 1e-6f);
    ASSERT_GE(K.GetDentGap(), -1);
    ASSERT_LT(K.GetDentGap(), 1);
    ASSERT_GE(K.GetDentCount(), 3);
    ASSERT_LE(K.GetDentCount(), 12);
    const size_t Ticks = K.GetRuler().size();
    ASSERT_TRUE(Ticks == 17 || Ticks == 15 || Ticks == 16 || Ticks == 13 || Ticks == 11 || Ticks == 9) << Ticks;
    ASSERT_EQ(uint32_t(K.GetFillPressedColor()), ColorAddSaturate(TColorRef(K.GetFillColor()), 64));
  }
  Tmt19937 Expected = Copy;
  EXPECT_EQ(ProcessGenerator->Next(), Expected.Next());
  mt19937Stop();
}

}  // namespace

namespace {

// A knob whose highlight the test sets.
class TLitKnob : public TVectorWheel {
public:
  using TVectorWheel::TVectorWheel;
  void SetHighlight(float Level) { FHighlightLevel = Level; }
};

// Paints the knob with its origin at (X, Y) of Surface, unclipped, as the
// painting parent would but without the paint rectangle's clip.
void PaintAt(TVectorWheel& K, TDIB& Surface, int X, int Y) {
  SurfaceMoveOrigin(Surface, X, Y, 1);
  QuickControls::QuickCanvasOf(&K)->SetDIB(&Surface);
  K.Paint();
  QuickControls::QuickCanvasOf(&K)->SetDIB(nullptr);
  SurfaceMoveOrigin(Surface, -X, -Y, 1);
}
void PaintUnclipped(TVectorWheel& K, TDIB& Surface, int Off) { PaintAt(K, Surface, Off, Off); }

// One knob of the style table: every axis at its default but the one given.
struct TStyle {
  const char* Axis;
  int Value;
};
void ApplyStyle(TVectorWheel& K, const TStyle& S) {
  const std::string A = S.Axis;
  if (A == "pause") K.SetPauseStepStyle(TVectorWheelPauseStepStyle(S.Value));
  if (A == "rail") K.SetRailStyle(TVectorWheelRailStyle(S.Value));
  if (A == "gear") K.SetGearStyle(TVectorWheelGearStyle(S.Value));
  if (A == "texture") K.SetGearStyle(VWG_Smooth), K.SetGearTexture(TVectorWheelGearTexture(S.Value));
  if (A == "cap") K.SetCapStyle(TVectorWheelCapStyle(S.Value));
  if (A == "capgear") K.SetGearStyle(VWG_Cog), K.SetCapStyle(TVectorWheelCapStyle(S.Value));
  if (A == "pointer") K.SetPointerStyle(TVectorWheelPointerStyle(S.Value));
  if (A == "pointergear") K.SetGearStyle(VWG_Dented), K.SetPointerStyle(TVectorWheelPointerStyle(S.Value));
}
std::vector<TStyle> AllStyles() {
  std::vector<TStyle> L;
  for (int V = 0; V <= VWPS_Ruler; ++V) L.push_back({"pause", V});
  for (int V = 0; V <= VWR_Line; ++V) L.push_back({"rail", V});
  for (int V = 0; V <= VWG_Dented; ++V) L.push_back({"gear", V});
  for (int V = 0; V <= VWGT_BevelledGlossy; ++V) L.push_back({"texture", V});
  for (int V = 0; V <= VWC_LEDRing; ++V) L.push_back({"cap", V}), L.push_back({"capgear", V});
  for (int V = 0; V <= VWP_Hole; ++V) L.push_back({"pointer", V}), L.push_back({"pointergear", V});
  return L;
}

void SetUpKnob(TLitKnob& K, int Size, bool Endless, const TStyle& S) {
  K.SetOptions(K.GetOptions() | WheelOption(wwRulerPauses) | (Endless ? WheelOption(wwEndless) : 0));
  K.SetMax(100);
  if (Endless) K.SetAngles(0);
  K.SetBounds(0, 0, Size, Size);
  K.SetVectorOptions(VectorWheelOption(vwFillRuler));
  K.SetColor(TColor(0x605850));
  K.SetDentSize(0.2f);
  K.SetPointerDentSize(0.5f);
  K.BuildRuler(8, 4, 0);
  K.SetValue(50);  // on a pause: the marker lights
  ApplyStyle(K, S);
}

TEST(VectorKnobPaint, NothingOutsideTheMeasuredBounds) {
  const std::vector<TStyle> Styles = AllStyles();
  int Painted = 0;
  for (int Size : {16, 29, 64})
    for (bool Endless : {false, true})
      for (float Level : {0.0f, 1.0f})
        for (const TStyle& S : Styles) {
          TLitKnob K(nullptr);
          SetUpKnob(K, Size, Endless, S);
          K.SetHighlight(Level);
          K.ParamsChanged();  // the styles were set after the size
          const TRect B = K.GetPaintRect();
          const int Off = Size, Side = 3 * Size;
          TDIB D(Side, Side, 32, true);
          FillSurfaceRect(D, {0, 0, Side, Side}, 0, 256);
          PaintUnclipped(K, D, Off);
          int Ink = 0;
          for (int Y = 0; Y < Side; ++Y)
            for (int X = 0; X < Side; ++X) {
              if (!D.GetPixel(X, Y)) continue;
              ++Ink;
              const int Kx = X - Off, Ky = Y - Off;
              ASSERT_TRUE(Kx >= B.Left && Kx < B.Right && Ky >= B.Top && Ky < B.Bottom)
                  << S.Axis << " " << S.Value << " at " << Size << " px, endless " << Endless << ", highlight "
                  << Level << ": " << Kx << "," << Ky << " outside " << B.Left << "," << B.Top << "," << B.Right
                  << "," << B.Bottom;
            }
          Painted += Ink > 0;
        }
  // Every style paints something (the rail at least).
  EXPECT_EQ(Painted, int(Styles.size()) * 12);
}

TEST(VectorKnobPaint, DisabledPieAndPointer) {
  // A flat gauge on a black face, a pure red fill, a dot pointer on a cap that
  // draws nothing: the pie and the dot show the fill at their opacity.
  auto Paint = [](bool Disabled, int X, int Y) {
    TLitKnob K(nullptr);
    K.SetBounds(0, 0, 64, 64);
    K.SetMax(100);
    K.SetOptions(Disabled ? K.GetOptions() | WheelOption(wwShowDisabled) : K.GetOptions());
    K.SetRailStyle(VWR_FlatGauge);
    K.SetRailColor(TColor(0));
    K.SetCapStyle(VWC_Nothing);
    K.SetFillColor(TColor(0x0000FF));
    K.SetValue(100);
    TDIB D(64, 64, 32, true);
    FillSurfaceRect(D, {0, 0, 64, 64}, 0, 256);
    PaintUnclipped(K, D, 0);
    return D.GetPixel(X, Y);
  };
  // Left of the centre, inside the pie, above the cap's shadow.
  const uint32_t Full = Paint(false, 12, 26), Dim = Paint(true, 12, 26);
  EXPECT_GE(Full >> 16 & 0xFF, 0xF0u) << std::hex << Full;
  EXPECT_NEAR(int(Dim >> 16 & 0xFF), 0x60, 0x10) << std::hex << Dim;
  // The dot at the top of the cap (value 100 points lower right; the pointer
  // dot sits on that side).
  TLitKnob K(nullptr);
  K.SetBounds(0, 0, 64, 64);
  K.SetMax(100);
  K.SetValue(50);  // straight up
  K.SetRailStyle(VWR_FlatGauge);
  K.SetRailColor(TColor(0));
  K.SetCapStyle(VWC_Nothing);
  K.SetFillColor(TColor(0x0000FF));
  for (bool Disabled : {false, true}) {
    const TWheelOptions Others = K.GetOptions() & ~WheelOption(wwShowDisabled);
    K.SetOptions(Disabled ? Others | WheelOption(wwShowDisabled) : Others);
    TDIB D(64, 64, 32, true);
    FillSurfaceRect(D, {0, 0, 64, 64}, 0, 256);
    PaintUnclipped(K, D, 0);
    int Brightest = 0;
    for (int Y = 0; Y < 32; ++Y) Brightest = std::max(Brightest, int(D.GetPixel(32, Y) >> 16 & 0xFF));
    if (Disabled) EXPECT_NEAR(Brightest, 0x60, 0x14) << "the pie at $60 under a dot at a third";
    else EXPECT_GE(Brightest, 0xF0);
  }
  // No surface: nothing drawn, nothing broken.
  K.Paint();
}

// An opaque cap looks the same from the image (a translucent one is mixed once
// more when the image is drawn).
TEST(VectorKnobPaint, TheCacheImageStandsInForTheCap) {
  for (TVectorWheelCapStyle Cap : {VWC_SoftBump, VWC_Chrome, VWC_LEDRing}) {
    TLitKnob K(nullptr);
    SetUpKnob(K, 40, false, {"capgear", Cap});
    auto Picture = [&](TDIB& D) {
      FillSurfaceRect(D, {0, 0, 80, 80}, 0xFF808080, 256);
      PaintAt(K, D, 20, 20);
    };
    TDIB Drawn(80, 80, 32, true), Cached(80, 80, 32, true);
    Picture(Drawn);
    K.PrepareCache(1);
    Picture(Cached);
    int Far = 0;
    for (int Y = 0; Y < 80; ++Y)
      for (int X = 0; X < 80; ++X) {
        const uint32_t A = Drawn.GetPixel(X, Y), B = Cached.GetPixel(X, Y);
        for (int Shift : {0, 8, 16})
          if (std::abs(int(A >> Shift & 0xFF) - int(B >> Shift & 0xFF)) > 24) {
            ++Far;
            break;
          }
      }
    EXPECT_LT(Far, 40) << "cap style " << int(Cap);
  }
}

// Every style at 29 pixels, idle and highlighted, and a few at 64: quick-knobs.png.
TEST(VectorKnobPaint, Picture) {
  const std::vector<TStyle> Styles = AllStyles();
  const int Cell = 36, Cols = 20, Rows = int(Styles.size() + Cols - 1) / Cols;
  const int BigTop = 8 + Rows * Cell * 2;
  TDIB Sheet(Cols * Cell + 8, BigTop + 80, 32, true);
  FillSurfaceRect(Sheet, {0, 0, Sheet.GetWidth(), Sheet.GetHeight()}, 0xFFD8D4D0, 256);
  for (size_t I = 0; I < Styles.size(); ++I)
    for (float Level : {0.0f, 1.0f}) {
      TLitKnob K(nullptr);
      SetUpKnob(K, 29, false, Styles[I]);
      K.SetValue(30 + int(I % 7) * 10);
      K.SetHighlight(Level);
      PaintAt(K, Sheet, 8 + int(I % Cols) * Cell, 8 + int(I / Cols) * Cell * 2 + (Level > 0 ? Cell : 0));
    }
  const TStyle Big[] = {{"rail", VWR_Gauge},     {"texture", VWGT_Glossy}, {"capgear", VWC_Chrome},
                        {"rail", VWR_RulerOut},  {"pointergear", VWP_LongLine}, {"cap", VWC_GearGlass},
                        {"rail", VWR_SolidRulerOut}, {"capgear", VWC_LEDRing}, {"pause", VWPS_Arrow}};
  for (size_t I = 0; I < std::size(Big); ++I) {
    TLitKnob K(nullptr);
    SetUpKnob(K, 64, false, Big[I]);
    K.SetValue(62);
    PaintAt(K, Sheet, 8 + int(I) * 76, BigTop + 8);
  }
  SetOpaqueAlpha(Sheet, {0, 0, Sheet.GetWidth(), Sheet.GetHeight()});
  const std::wstring Out = ArtifactPath(L"quick-knobs.png");
  if (!Out.empty()) SaveDIBAsPNG(&Sheet, Out);
}

}  // namespace
