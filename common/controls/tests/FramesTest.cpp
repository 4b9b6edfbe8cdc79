#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DIBFills.h"
#include "QuickFrames.h"
#include "VectorRaster.h"
#include "support/RecordingRenderer.h"
#include "support/TestSurface.h"

namespace {

using TCalls = std::vector<std::string>;
using B = TQuickBorderStyle;

TDispMetrics MetricsAt(int PPI) {
  TDispMetrics M;
  M.Set(PPI, PPI);
  return M;
}

TFrameDesc Desc(float L, float T, float R, float Bt, uint8_t Corner, const TDispMetrics* M) {
  TFrameDesc D;
  D.Rect = {L, T, R, Bt};
  SetAllCorners(D.Corners, Corner);
  D.Metrics = M;
  return D;
}

// A surface whose renderer records; Calls holds what came after its creation.
struct TRecorded {
  TTestSurface T{64, 40, 32};
  TRecordingRenderer* R;
  TRecorded() {
    TRecordingRenderer::Install();
    BuildCoverageCurves();
    DIBVectorStart();
    R = static_cast<TRecordingRenderer*>(GetSurfaceRenderer(T.S, &T.S));
    R->Calls.clear();
  }
  ~TRecorded() {
    DropRenderer(T.S);
    TRecordingRenderer::Uninstall();
  }
  TCalls Modes() const { return R->Matching("DrawPath"); }
  bool Has(const std::string& Call) const {
    for (const auto& C : R->Calls)
      if (C == Call) return true;
    return false;
  }
};

// A surface with the built-in renderer, for what the drawing looks like.
struct TRastered {
  TTestSurface T;
  TRastered(int W, int H) : T(W, H, 32) {
    BuildCoverageCurves();
    DIBVectorStart();
    SurfaceSetBlendMode(T.S, 0);
    DropRenderer(T.S);
    T.S.Renderer = CreateBuiltinRenderer(nullptr);
    T.S.Renderer->Attach(T.S.Bits, W, H, int32_t(T.S.Stride));
    T.S.Renderer->SetClip(0, 0, W, H);
  }
  ~TRastered() { DropRenderer(T.S); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Corner geometry

// Every corner style on a 100 × 40 rectangle (half sizes 50 and 20), all four
// corners alike, at 96 and 144 pixels per inch.
TEST(Frames, CornerGeometryOfEveryStyle) {
  struct TRow {
    uint8_t Style;
    float Rx, Ry;
    uint8_t Kind;
    float Weight;
    float Rx15 = NAN, Ry15 = NAN;  // at scale 1.5 when it differs
  };
  const float T3 = 2.0f / 3;
  const TRow Rows[] = {
      {BC_Square, 0, 0, 0, 1},
      {BC_Rounded_Light, 1.0f / 3, 1.0f / 3, 1, 1, 0.5f, 0.5f},
      {BC_Rounded_Medium, 3.5f, 3.5f, 1, 1, 5.25f, 5.25f},
      {BC_Rounded_Full, 20, 20, 1, 1},
      {BC_Rounded_Full_MoreRoom, 20, 20, 1, 1},
      {BC_Rounded_Full_H, 20, 20, 1, 1},
      {BC_Rounded_Full_V, 50, 50, 1, 1},
      {BC_Rounded_Rel_Light, 1.25f, 1.25f, 1, 1},
      {BC_Balloon_Light, 20.0f / 3, 20.0f / 3, 1, 0},
      {BC_Balloon_Medium, 40.0f / 3, 40.0f / 3, 1, 0},
      {BC_Balloon_Full, 50, 20, 1, 0.5f},
      {BC_CRT, 50, 20, 1, 0},
      {BC_Pad_Soft, 19, 19, 12, 0.92f},
      {BC_Pad_Light, 19, 19, 13, 0.92f},
      {BC_Pad_Medium, 19, 19, 13, 0.84f},
      {BC_Pad_Full, 19, 19, 13, 0.76f},
      {BC_Pad_Cut, 8, 8, 12, 1.0f / 3},
      {BC_Bulge_H, 4, 20, 1, T3, 6, 20},
      {BC_Bulge_V, 20, 4, 1, T3, 20, 6},
      {BC_Drop_H, 40.0f / 3, 20, 1, 1},
      {BC_Drop_V, 50, 20, 1, 1},
      {BC_Bean, 50, 20, 1, 0.15f},
      {BC_Bean_H, 40.0f / 3, 20, 1, 0.15f},
      {BC_Bean_V, 50, 20, 1, 0.15f},
      {BC_Bean_Alt_H, 11, 11, 1, 0.15f, 16.5f, 16.5f},
      {BC_Cushion_Light_H, 8, 20, 1, 0},
      {BC_Cushion_Medium_H, 10, 20, 1, 0.1f},
      {BC_Drop_In_H, -40.0f / 3, 20, 1, 1},
      {BC_Arrow_In_H, -6.85f, 20, 4, 0.45f},
      {BC_Arrow_In_V, 50, -18.85f, 5, 0.45f},
      {BC_Arrow_Out_H, 16, 20, 2, 0.225f},
      {BC_Arrow_Out_V, 50, 41, 3, 0.225f},
      {BC_Skew_H, 40 * 0.6590990257655f, 40, 8, 0.3f},
      {BC_Skew_V, 100, 100 * 0.6590990257655f, 9, 0.3f},
      {BC_AltSkew_H, 40 * 0.712132034354f, 40, 10, 0.3f},
      {BC_AltSkew_V, 100, 100 * 0.712132034354f, 11, 0.3f},
      {BC_SharpSkew_H, 20, 40, 0, 1},
      {BC_SharpSkew_V, 100, 50, 0, 1},
      {255, 0, 0, 0, 1},  // the no-shape bytes name no style
  };
  ASSERT_EQ(std::size(Rows), size_t(CornerStyleCount + 1));
  for (int PPI : {96, 144}) {
    const TDispMetrics M = MetricsAt(PPI);
    for (const TRow& Row : Rows) {
      SCOPED_TRACE("style " + std::to_string(Row.Style) + " at " + std::to_string(PPI));
      TCornerGeometry G;
      ComputeCornerGeometry(Desc(10, 20, 110, 60, Row.Style, &M), G);
      const bool Scaled = PPI == 144 && !std::isnan(Row.Rx15);
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(G.Rx[i], Scaled ? Row.Rx15 : Row.Rx, 1e-4);
        EXPECT_NEAR(G.Ry[i], Scaled ? Row.Ry15 : Row.Ry, 1e-4);
        EXPECT_EQ(G.Kind[i], Row.Kind);
        EXPECT_FLOAT_EQ(G.Factor[i], Row.Weight);
      }
    }
  }
}

TEST(Frames, InwardCornersNarrowOnceAndLaterCornersSeeIt) {
  const TDispMetrics M = MetricsAt(96);
  struct TCase {
    const char* Name;
    uint8_t C[4];
    float L, T, R, Bt;
    int Corner;  // the corner whose radii follow
    float Rx, Ry;
  };
  const TCase Cases[] = {
      // Two drops on the left take the maximum: the edge moves once.
      {"two drops left", {BC_Drop_In_H, 0, 0, BC_Drop_In_H}, 10 + 40.0f / 3, 20, 110, 60, 3, -40.0f / 3, 20},
      {"drops both sides", {BC_Drop_In_H, BC_Drop_In_H, 0, 0}, 10 + 40.0f / 3, 20, 110 - 40.0f / 3, 60, 1,
       -40.0f / 3, 20},
      {"arrows in", {BC_Arrow_In_H, 0, BC_Arrow_In_H, 0}, 16.85f, 20, 103.15f, 60, 2, -6.85f, 20},
      {"arrows in vertical", {BC_Arrow_In_V, 0, 0, BC_Arrow_In_V}, 10, 38.85f, 110, 41.15f, 0, 50, -18.85f},
      // A skew after a drop sees the narrowed width...
      {"skew after drop", {BC_Drop_In_H, BC_Skew_V, 0, 0}, 10 + 40.0f / 3, 20, 110, 60, 1, 110 - (10 + 40.0f / 3),
       (110 - (10 + 40.0f / 3)) * 0.6590990257655f},
      // ...and after an inward arrow at the top, the narrowed height.
      {"skew after arrow", {BC_Arrow_In_V, BC_AltSkew_H, 0, 0}, 10, 38.85f, 110, 60, 1,
       (60 - 38.85f) * 0.712132034354f, 60 - 38.85f},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFrameDesc D = Desc(10, 20, 110, 60, 0, &M);
    for (int i = 0; i < 4; ++i) D.Corners.Corner[i] = C.C[i];
    TCornerGeometry G;
    ComputeCornerGeometry(D, G);
    EXPECT_NEAR(G.Left, C.L, 1e-4);
    EXPECT_NEAR(G.Top, C.T, 1e-4);
    EXPECT_NEAR(G.Right, C.R, 1e-4);
    EXPECT_NEAR(G.Bottom, C.Bt, 1e-4);
    EXPECT_NEAR(G.Rx[C.Corner], C.Rx, 1e-4);
    EXPECT_NEAR(G.Ry[C.Corner], C.Ry, 1e-4);
  }
}

TEST(Frames, PadRadiiTurnNegativeOnNarrowShapes) {
  for (int PPI : {96, 144, 192}) {
    const TDispMetrics M = MetricsAt(PPI);
    TCornerGeometry G;
    ComputeCornerGeometry(Desc(0, 0, 1.5f, 10, BC_Pad_Full, &M), G);
    EXPECT_FLOAT_EQ(G.Rx[0], 0.75f - float(M.ScaleRound(1))) << PPI;
    EXPECT_LT(G.Rx[0], 0) << PPI;
  }
}

TEST(Frames, ContentRectangleKeepsClearOfCorners) {
  const TDispMetrics M = MetricsAt(96);
  const float E = 1.0f / 65536;
  struct TCase {
    const char* Name;
    uint8_t C[4];
    float L, T, R, Bt;
  };
  // 100 × 40 at (10, 20): m = hh = 20, hw = 50.
  const TCase Cases[] = {
      {"square", {0, 0, 0, 0}, 10 + E, 20 + E, 110 - E, 60 - E},
      {"no shape", {255, 255, 255, 255}, 10 + E, 20 + E, 110 - E, 60 - E},
      {"rounded full", {BC_Rounded_Full, 0, BC_Rounded_Full_MoreRoom, 0}, 15, 25, 108, 58},
      {"horizontal ends", {BC_Rounded_Full_H, BC_Arrow_In_H, BC_Skew_H, BC_Drop_In_H}, 10 + 40.0f / 3, 20, 98, 60},
      {"vertical ends", {BC_Rounded_Full_V, BC_Arrow_Out_V, BC_Drop_V, BC_SharpSkew_V}, 10, 20 + 50.0f / 3, 110,
       30},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFrameDesc D = Desc(10, 20, 110, 60, 0, &M);
    for (int i = 0; i < 4; ++i) D.Corners.Corner[i] = C.C[i];
    ShrinkToContentRect(D);
    EXPECT_NEAR(D.Rect.Left, C.L, 2e-5);
    EXPECT_NEAR(D.Rect.Top, C.T, 2e-5);
    EXPECT_NEAR(D.Rect.Right, C.R, 2e-5);
    EXPECT_NEAR(D.Rect.Bottom, C.Bt, 2e-5);
  }
}

TEST(Frames, ContentSpanAlongEachAxis) {
  const TDispMetrics M = MetricsAt(96);
  TFrameDesc D = Desc(10, 20, 110, 60, 0, &M);
  const uint8_t C[4] = {BC_Square, BC_Rounded_Full, BC_Bean, BC_Arrow_Out_H};
  for (int i = 0; i < 4; ++i) D.Corners.Corner[i] = C[i];
  float Start, Stop;
  GetContentSpan(D, 0, Start, Stop);  // bottom-left arrow 16 × 0.85, bottom-right bean 0
  EXPECT_FLOAT_EQ(Start, 10 + 16 * 0.85f);
  EXPECT_FLOAT_EQ(Stop, 110);
  GetContentSpan(D, 1, Start, Stop);  // top-right rounded 20, bottom-right bean 0
  EXPECT_FLOAT_EQ(Start, 40);
  EXPECT_FLOAT_EQ(Stop, 60);
  D.Corners.Corner[2] = BC_Rounded_Full_V;
  GetContentSpan(D, 1, Start, Stop);
  EXPECT_FLOAT_EQ(Stop, 10);
  GetContentSpan(D, 2, Start, Stop);  // anything but 1 is horizontal
  EXPECT_FLOAT_EQ(Stop, 60);
}

// ---------------------------------------------------------------------------
// Border styles

TEST(Frames, BorderStylesRoundTrip) {
  const uint16_t Words[QuickBorderStyleCount] = {0x0000, 0x0000, 0x0400, 0x1001, 0x0101, 0x0001, 0x0801,
                                                 0x0021, 0x0081, 0x00A1, 0x0041, 0x00C1, 0x0011, 0x0002,
                                                 0x0802, 0x0022, 0x0082, 0x0042, 0x0028, 0x0024};
  for (int I = 0; I < QuickBorderStyleCount; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(BorderStyleToEx(B(I)), Words[I]);
    // bsUnknown has no set of its own: it reads back as bsNone.
    EXPECT_EQ(BorderStyleFromEx(Words[I]), I == int(B::bsUnknown) ? B::bsNone : B(I));
  }
  EXPECT_EQ(BorderStyleFromEx(bsxSingle | bsxDouble), B::bsUnknown);
  EXPECT_EQ(BorderStyleFromEx(0), B::bsNone);
  struct {
    TQuickBorderStyleEx Ex;
    int Lines;
  } Counts[] = {{bsxSingle | bsxDouble, 1}, {bsxDouble, 2}, {bsxDoubleAlt | bsxOpaque, 2}, {bsxDoubleOutline, 2},
                {bsxRoom | bsxOpaque, 0}, {0, 0}};
  for (const auto& C : Counts) EXPECT_EQ(BorderLineCount(C.Ex), C.Lines) << C.Ex;
}

TEST(Frames, CornerSetHelpers) {
  TCornerSet C;
  SetAllCorners(C, 255);
  EXPECT_TRUE(C.NoShape());
  SetCorner(C, 2, BC_Bean);
  SetCorner(C, 4, BC_Bean);  // no fifth corner
  EXPECT_EQ(C.Value(), 0xFF15FFFFu);
  ClearCorners(C);
  EXPECT_EQ(C.Value(), 0u);
}

// The pixel borders: bsDouble is a sunken bevel with a light corner, then a black frame inside.
TEST(Frames, ClassicBorderInPixels) {
  ColorShade Sh;
  ColorShade::Init(Sh, 0x00604020, 64);
  TTestSurface T(6, 5, 32, 0x11);
  DrawClassicBorder(B::bsDouble, T.S, {0, 0, 6, 5}, Sh);
  auto Px = [](uint32_t C) { return SwapRedBlue(C); };
  EXPECT_EQ(T.At(0, 0), Px(Sh.Darker));
  EXPECT_EQ(T.At(0, 3), Px(Sh.Darker));
  EXPECT_EQ(T.At(3, 4), Px(Sh.Lighter));
  EXPECT_EQ(T.At(5, 2), Px(Sh.Lighter));
  EXPECT_EQ(T.At(5, 4), Px(ColorShade::At(Sh, 1.75f)));
  for (int X = 1; X <= 4; ++X) EXPECT_EQ(T.At(X, 1), 0xFF000000u) << X;
  EXPECT_EQ(T.At(1, 3), 0xFF000000u);
  EXPECT_EQ(T.At(2, 2), 0x11111111u);  // inside untouched

  TTestSurface U(4, 4, 32, 0x11);
  DrawClassicBorder(B::bsOpaqueSingle, U.S, {0, 0, 4, 4}, Sh);  // no classic look
  EXPECT_EQ(U.At(0, 0), 0x11111111u);
}

// ---------------------------------------------------------------------------
// Vector frames

TEST(Frames, DrawPathModesPerStyle) {
  const TDispMetrics M = MetricsAt(96);
  struct TCase {
    TBtnFrameStyle Style;
    TQuickBorderStyleEx Ex;
    TCalls Modes;
  };
  const TCalls Ring5 = {"DrawPath(1)", "DrawPath(5)"}, Ring0 = {"DrawPath(1)", "DrawPath(0)"};
  const TQuickBorderStyleEx One = bsxSingle | bsxOpaque;
  const TCase Cases[] = {
      {FS_Sober, One, Ring5},
      {FS_SoberCombo, One, Ring5},
      {FS_SoberCombo, bsxDouble | bsxOpaque, {"DrawPath(1)", "DrawPath(1)", "DrawPath(5)"}},
      {FS_SoberDarkBottom, One, Ring5},
      {FS_SoberFlat, One, Ring5},
      {FS_SoberLight, One, Ring5},
      {FS_SoberLightFill, One, Ring0},
      {FS_SoberGlass, One, Ring5},
      {FS_SoberPlain, One, Ring0},
      {FS_Pad, bsxSingle, Ring5},
      {FS_TitleBar, One, {"DrawPath(0)"}},
      {FS_DigiWheel, One, {"DrawPath(1)", "DrawPath(1)", "DrawPath(0)"}},
      {FS_SoberSunken, One, Ring5},
      {FS_SoberOutline, One, {"DrawPath(1)"}},
      {FS_SoberOutlineColor, One, {"DrawPath(1)"}},
      {FS_SoberOutlineTransparent, One, {"DrawPath(1)"}},
      {FS_SoberOutlineSwitch, One, {"DrawPath(1)"}},
      {FS_SoberOutlineFill, One, {"DrawPath(1)", "DrawPath(1)"}},
      {FS_SoberPlainFadeIn, One, Ring0},
      {FS_Channel, One, Ring5},
      {FS_PanelTab, One, Ring0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Style) + " " + std::to_string(C.Ex));
    TRecorded Rec;
    TFrameDesc D = Desc(2, 2, 50, 30, BC_Rounded_Medium, &M);
    D.Color = 0x00808080;
    D.ExtraColor = 0x00C0C0C0;
    D.Amount = 1;
    D.Style = C.Style;
    D.BorderEx = C.Ex;
    RenderFrameStyle(D, Rec.T.S);
    EXPECT_EQ(Rec.Modes(), C.Modes);
    ASSERT_FALSE(Rec.R->Calls.empty());
    EXPECT_EQ(Rec.R->Calls.back(), "SetLineJoin(2)");  // the renderer's default join comes back
    EXPECT_EQ(Rec.R->Matching("ResetPath").size(), 1u);
  }
}

// FS_Sober without a border: no ring, the body Pad = 1.1 LWF in when pressed (LWF
// when not) with a vertical gradient, and the content rectangle the frame's own.
TEST(Frames, SoberWithoutBorderIsBodyOnly) {
  const TDispMetrics M = MetricsAt(96);
  for (float Amount : {0.0f, 1.0f}) {
    SCOPED_TRACE(Amount);
    TRecorded Rec;
    TFrameDesc D = Desc(2, 4, 42, 24, BC_Square, &M);
    D.Color = 0x00808080;
    D.Amount = Amount;
    RenderFrameStyle(D, Rec.T.S);
    const float Pad = Amount > 0 ? 1.1f : 1.0f;
    EXPECT_EQ(Rec.Modes(), TCalls{"DrawPath(5)"});
    char Buf[96];
    std::snprintf(Buf, sizeof(Buf), "MoveTo(%g,%g)", 2 + Pad, 4.0 + Pad);
    EXPECT_TRUE(Rec.Has(Buf)) << Buf;
    std::snprintf(Buf, sizeof(Buf), "SetLinearGradient(%g,%g,%g,%g,0)", 2 + Pad, 4 + Pad - Pad * 0.5, 2 + Pad,
                  24 - Pad + Pad * 0.5);
    EXPECT_TRUE(Rec.Has(Buf)) << Buf;
    std::snprintf(Buf, sizeof(Buf), "SetOutlineBand(%g,%g)", Pad, Pad + 0.70710678118);
    EXPECT_TRUE(Rec.Has(Buf)) << Buf;
    EXPECT_NEAR(D.Rect.Left, 2, 1e-4);
    EXPECT_NEAR(D.Rect.Bottom, 24, 1e-4);
  }
}

TEST(Frames, RingBandsAndColours) {
  const TDispMetrics M = MetricsAt(96);
  TRecorded Rec;
  TFrameDesc D = Desc(0, 0, 40, 20, BC_Square, &M);
  D.Color = 0x00336699;
  D.ExtraColor = 0x00FFFFFF;
  D.Style = FS_SoberFlat;
  D.BorderEx = bsxSingle | bsxOpaque;
  RenderFrameStyle(D, Rec.T.S);
  // The ring outside the path by LWF + Pad, the body's edge at Pad.
  EXPECT_EQ(Rec.R->Matching("SetOutlineBand"), (TCalls{"SetOutlineBand(2,1.70711)", "SetOutlineBand(1,1.70711)"}));
  // The face colour reaches the renderer in control-colour order, opaque.
  EXPECT_TRUE(Rec.Has("SetFillColor(FF336699)"));
  // The shape lies Pad + Inset inside: 1 + 1.
  EXPECT_TRUE(Rec.Has("MoveTo(2,2)"));
}

TEST(Frames, RingOpacityAndRoles) {
  const TDispMetrics M = MetricsAt(96);
  auto RingColour = [&](uint32_t Face, uint32_t Behind, TQuickBorderStyleEx Ex) {
    TRecorded Rec;
    TFrameDesc D = Desc(0, 0, 40, 20, BC_Square, &M);
    D.Color = Face;
    D.ExtraColor = Behind;
    D.Style = FS_SoberPlain;  // no bevel: the shaded face is the face
    D.BorderEx = Ex;
    RenderFrameStyle(D, Rec.T.S);
    const TCalls L = Rec.R->Matching("SetLineColor");
    return L.empty() ? std::string() : L.back();
  };
  // Translucent black rings: nothing over black, opaque when the face is black.
  EXPECT_EQ(RingColour(0x00808080, 0, bsxSingle), "SetLineColor(00000000)");
  EXPECT_EQ(RingColour(0, 0x00FFFFFF, bsxSingle), "SetLineColor(FF000000)");
  // Opaque rings darken the colour behind; bsxColor darkens the face in its place.
  const std::string Behind = RingColour(0x000000FF, 0x00FF0000, bsxSingle | bsxOpaque);
  const std::string Face = RingColour(0x000000FF, 0x00FF0000, bsxSingle | bsxColor);
  EXPECT_EQ(Behind.substr(0, 15), "SetLineColor(FF") << Behind;
  EXPECT_EQ(Behind.substr(17), "0000)") << Behind;  // blue only
  EXPECT_NE(Behind.substr(15, 2), "FF") << Behind;   // and darker
  EXPECT_EQ(Face.substr(0, 19), "SetLineColor(FF0000") << Face;  // red only
}

TEST(Frames, DoubleAltInnerLineOnlyAtRest) {
  const TDispMetrics M = MetricsAt(96);
  for (float Amount : {0.0f, 1.0f}) {
    SCOPED_TRACE(Amount);
    TRecorded Rec;
    TFrameDesc D = Desc(0, 0, 40, 20, BC_Square, &M);
    D.Color = 0x00808080;
    D.ExtraColor = 0x00C0C0C0;
    D.Amount = Amount;
    D.BorderEx = bsxDoubleAlt | bsxOpaque;
    RenderFrameStyle(D, Rec.T.S);
    const bool AtRest = Amount == 0;
    EXPECT_EQ(Rec.Has("Translate(0,0.8)"), AtRest);
    EXPECT_EQ(Rec.Modes().size(), AtRest ? 3u : 2u);
    // Inset 2 LW either way; Pad is LWF at rest, 1.1 LWF pressed.
    EXPECT_TRUE(Rec.Has(AtRest ? "MoveTo(3,3)" : "MoveTo(3.1,3.1)"));
  }
}

TEST(Frames, EarlyExitsAndNoShape) {
  const TDispMetrics M = MetricsAt(96);
  {
    // An outline style without a border set: nothing drawn, the rectangle kept.
    TRecorded Rec;
    TFrameDesc D = Desc(0, 0, 40, 20, BC_Rounded_Full, &M);
    D.Style = FS_SoberOutline;
    RenderFrameStyle(D, Rec.T.S);
    EXPECT_TRUE(Rec.R->Calls.empty());
    EXPECT_EQ(D.Rect.Right, 40);
  }
  {
    // At rest the transparent outline draws nothing but still gives the content rectangle.
    TRecorded Rec;
    TFrameDesc D = Desc(0, 0, 40, 20, BC_Rounded_Full, &M);
    D.Style = FS_SoberOutlineTransparent;
    D.BorderEx = bsxSingle;
    RenderFrameStyle(D, Rec.T.S);
    EXPECT_TRUE(Rec.R->Calls.empty());
    // Shrunk by LWF, cleared of the corners (m 9 × 0.25), grown by LWF again.
    EXPECT_NEAR(D.Rect.Left, 2.25, 1e-4);
    EXPECT_NEAR(D.Rect.Bottom, 17.75, 1e-4);
  }
  {
    // No-shape corners: no outline is built, the drawing uses the current path.
    TRecorded Rec;
    TFrameDesc D = Desc(0, 0, 40, 20, 255, &M);
    D.Color = 0x00808080;
    D.BorderEx = bsxSingle | bsxOpaque;
    RenderFrameStyle(D, Rec.T.S);
    EXPECT_TRUE(Rec.R->Matching("ResetPath").empty());
    EXPECT_TRUE(Rec.R->Matching("MoveTo").empty());
    EXPECT_EQ(Rec.Modes().size(), 2u);
  }
}

TEST(Frames, BlackFillComesFirstAndHasNoRing) {
  const TDispMetrics M = MetricsAt(96);
  TRecorded Rec;
  TTestSurface& T = Rec.T;
  TFrameDesc D = Desc(1.4f, 1.6f, 10.5f, 8.2f, BC_Square, &M);
  D.Color = 0x00808080;
  D.BorderEx = bsxSingle | bsxBlackFill;
  RenderFrameStyle(D, T.S);
  EXPECT_EQ(Rec.Modes(), TCalls{"DrawPath(5)"});
  // Each side rounded to a whole pixel: (1, 2, 10, 8); 10.5 rounds to even.
  EXPECT_EQ(T.At(1, 2), 0xFF000000u);
  EXPECT_EQ(T.At(9, 7), 0xFF000000u);
  EXPECT_EQ(T.At(10, 7), 0u);
  EXPECT_EQ(T.At(1, 1), 0u);
}

TEST(Frames, HitTestFollowsTheShape) {
  const TDispMetrics M = MetricsAt(96);
  TRastered R(48, 48);
  TFrameDesc D = Desc(0, 0, 40, 40, BC_Rounded_Full, &M);
  EXPECT_FALSE(FrameHitTest(D, R.T.S, 1, 1));
  EXPECT_FALSE(FrameHitTest(D, R.T.S, 39, 39));
  EXPECT_TRUE(FrameHitTest(D, R.T.S, 20, 20));
  EXPECT_TRUE(FrameHitTest(D, R.T.S, 20, 1));
  // The no-shape bytes give square corners here.
  SetAllCorners(D.Corners, 255);
  EXPECT_TRUE(FrameHitTest(D, R.T.S, 1, 1));
}

// ---------------------------------------------------------------------------
// The arrow glyph

TEST(Frames, ArrowGlyphPointsAtItsAngle) {
  // Size 9: h = 5, the base 2.5 behind the centre and the tip 2.5 ahead.
  struct TCase {
    float Angle;
    const char* Move;  // the base end P3
    const char* Tip;   // the end of the first curve
  };
  const double Pi = 3.14159265358979;
  const TCase Cases[] = {
      {0, "MoveTo(8,15.5)", ",13,10.5)"},
      {float(Pi / 2), "MoveTo(15.5,13)", ",10.5,8)"},
      {float(Pi), "MoveTo(13,5.5)", ",8,10.5)"},
      {float(Pi * 1.5), "MoveTo(5.5,8)", ",10.5,13)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Angle);
    TRecorded Rec;
    DrawArrowGlyph(Rec.T.S, 10, 10, 9, 1, 0, C.Angle, 0x800000FF, 0);
    const TCalls& K = Rec.R->Calls;
    ASSERT_EQ(K.size(), 10u);
    EXPECT_EQ(K[0], "ResetPath");
    EXPECT_EQ(K[1], C.Move);
    EXPECT_NE(K[2].find(C.Tip), std::string::npos) << K[2];
    EXPECT_EQ(K[4], "LineTo" + std::string(C.Move).substr(6));  // closes on the base end
    EXPECT_EQ(K[5], "ClosePath");
    EXPECT_EQ(K[6], "SetLineJoin(1)");
    EXPECT_EQ(K[7], "SetFillColor(800000FF)");  // unswapped, opacity kept
    EXPECT_EQ(K[8], "DrawPath(0)");
    EXPECT_EQ(K[9], "SetLineJoin(2)");
  }
}

TEST(Frames, ArrowGlyphVariants) {
  {
    // WidthFactor 0: every point on the axis.
    TRecorded Rec;
    DrawArrowGlyph(Rec.T.S, 10, 10, 9, 0, 0, 0, 0xFF000000, 0);
    for (const auto& C : Rec.R->Calls) {
      if (C.rfind("MoveTo", 0) == 0 || C.rfind("LineTo", 0) == 0 || C.rfind("CubicTo", 0) == 0) {
        EXPECT_NE(C.find(",10.5)"), std::string::npos) << C;
      }
    }
  }
  {
    // Flag 4 keeps the renderer's colour; a bend closes with a curve.
    TRecorded Rec;
    DrawArrowGlyph(Rec.T.S, 10, 10, 9, 1, 0.5f, 0, 0xFF000000, 4);
    EXPECT_TRUE(Rec.R->Matching("SetFillColor").empty());
    EXPECT_EQ(Rec.R->Matching("QuadTo"), TCalls{"QuadTo(10.5,10.5,8,15.5)"});
  }
  {
    // Outline: open path, Bend as the line width, the line colour.
    TRecorded Rec;
    DrawArrowGlyph(Rec.T.S, 10, 10, 9, 1, 1.5f, 0, 0xFF00FF00, 1);
    EXPECT_TRUE(Rec.R->Matching("ClosePath").empty());
    EXPECT_EQ(Rec.R->Matching("SetLineWidth"), TCalls{"SetLineWidth(1.5)"});
    EXPECT_EQ(Rec.R->Matching("SetLineColor"), TCalls{"SetLineColor(FF00FF00)"});
    EXPECT_EQ(Rec.Modes(), TCalls{"DrawPath(1)"});
  }
  {
    // Flag 2: the exact height, h = Size / 2.
    TRecorded Rec;
    DrawArrowGlyph(Rec.T.S, 10, 10, 9, 1, 0, 0, 0xFF000000, 2);
    EXPECT_EQ(Rec.R->Calls[1], "MoveTo(8.25,15)");
  }
}

// A red arrow beside a red frame: both reach the pixels in one colour.
TEST(Frames, ArrowAndFrameOfOneColourMatch) {
  const TDispMetrics M = MetricsAt(96);
  TRastered R(60, 30);
  TFrameDesc D = Desc(0, 0, 30, 30, BC_Square, &M);
  D.Color = 0x000020E0;  // a red with some green
  D.Style = FS_SoberPlain;
  RenderFrameStyle(D, R.T.S);
  DrawArrowGlyph(R.T.S, 45, 15, 21, 1, 0, 0, D.Color | 0xFF000000u, 0);
  const uint32_t Frame = R.T.At(15, 15), Arrow = R.T.At(44, 15);
  EXPECT_EQ(Frame, 0xFFE02000u);  // 0xAARRGGBB in the pixels
  EXPECT_EQ(Arrow, Frame);
}

// What the built-in renderer makes of each body: the face keeps the control's
// colour near the middle (its ramps only shade it), and a gradient ring runs from
// its top colour to its bottom one rather than taking a colour left from before.
TEST(Frames, BodiesAndRingsTakeTheirOwnGradients) {
  const TDispMetrics M = MetricsAt(96);
  struct TCase {
    TBtnFrameStyle Style;
    TQuickBorderStyleEx Ex;
    float Amount, Amount2;
  } Cases[] = {
      {FS_TitleBar, bsxSingle | bsxOpaque, 0, 0},   {FS_TitleBar, bsxSingle | bsxOpaque, 1, 0},
      {FS_DigiWheel, bsxSingle | bsxOpaque, 0, 0},  {FS_DigiWheel, bsxSingle | bsxOpaque, 1, 0.5f},
      {FS_SoberSunken, bsxSingle | bsxOpaque, 0, 0}, {FS_Sober, bsxSingle | bsxOpaque, 0, 0},
      {FS_Sober, bsxSingle | bsxOpaque, 1, 0},      {FS_SoberCombo, bsxSingle | bsxOpaque, 0, 0},
      {FS_Channel, bsxSingle | bsxOpaque, 0, 0},    {FS_Pad, bsxSingle, 0, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Style) + " amount " + std::to_string(C.Amount));
    TRastered R(64, 40);
    // A colour left behind by earlier drawing must not show through.
    R.T.S.Renderer->SetFillColor(0xFF000000u);
    R.T.S.Renderer->SetLineColor(0xFF000000u);
    TFrameDesc D = Desc(2, 2, 62, 38, BC_Rounded_Medium, &M);
    D.Color = 0x00808080;
    D.ExtraColor = 0x00C0C0C0;
    D.Style = C.Style;
    D.BorderEx = C.Ex;
    D.Amount = C.Amount;
    D.Amount2 = C.Amount2;
    RenderFrameStyle(D, R.T.S);
    const uint32_t Mid = R.T.At(32, 20);
    for (int Shift : {0, 8, 16}) {
      const int Channel = int(Mid >> Shift & 0xFF);
      EXPECT_GT(Channel, 0x80 - 0x40) << std::hex << Mid;
      EXPECT_LT(Channel, 0x80 + 0x70) << std::hex << Mid;
    }
  }

  // A two-colour ring: lighter at the top than at the bottom, never the black left behind.
  TRastered R(64, 40);
  R.T.S.Renderer->SetLineColor(0xFF000000u);
  TFrameDesc D = Desc(2, 2, 62, 38, BC_Square, &M);
  D.Color = 0x00808080;
  D.ExtraColor = 0x00C0C0C0;
  D.Style = FS_Sober;
  D.BorderEx = bsxSingle | bsxOpaque | bsxGradient;
  RenderFrameStyle(D, R.T.S);
  const uint32_t Top = R.T.At(32, 2), Bottom = R.T.At(32, 37);
  EXPECT_GT(Top & 0xFF, Bottom & 0xFF) << std::hex << Top << " " << Bottom;
  EXPECT_GT(Bottom & 0xFF, 0x20u) << std::hex << Bottom;
}
