/*
 * Runs the vector drawing helpers on small surfaces and checks what comes out. Helpers that draw
 * through a renderer are judged by the text of the calls they make or by the gradient tables they
 * fill; FillRectSubpixel is judged by its pixels. TRecorded does the set-up the first kind needs:
 * it installs the recording renderer, builds the tables and then asks the surface for its
 * renderer. Factory and display PPI are globals, so a test that changes one puts it back at its
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DIBFills.h"
#include "DIBVector.h"
#include "VectorRaster.h"
#include "support/RecordingRenderer.h"
#include "support/TestSurface.h"

namespace {

using TCalls = std::vector<std::string>;

// A surface whose renderer records; Calls holds what came after its creation.
struct TRecorded {
  TTestSurface T{16, 16, 32};
  TRecordingRenderer* R;
  TRecorded() {
    TRecordingRenderer::Install();
    BuildCoverageCurves();
    DIBVectorStart();
    // The cast holds only because Install ran first: the renderer is made on this request, by
    // whatever factory is set then.
    R = static_cast<TRecordingRenderer*>(GetSurfaceRenderer(T.S, &T.S));
    R->Calls.clear();
  }
  ~TRecorded() {
    // The renderer goes while T is still alive, since members are destroyed after this body, and
    // before the recording factory is taken away.
    DropRenderer(T.S);
    TRecordingRenderer::Uninstall();
  }
  // Entry I of table Index as blue, green, red, alpha.
  std::vector<int> Entry(int Index, int I) const {
    // An entry is four int16_t, so entry 255 starts at element 1020. A channel is stored times
    // 128: 255 * 128 = 32640 still fits in 16 bits.
    const int16_t* E = R->Tables[Index] + I * 4;
    return {E[0], E[1], E[2], E[3]};
  }
};

IVectorRenderer* VX_RENDERER_CALL FailingFactory(void*) { return nullptr; }

// Gives the four corners the same radii, factor and kind; a case then changes single elements.
// Index 0 is the top-left corner and index 3 the bottom-left, the last one the path reaches.
FrameCorners Corners(float L, float T, float R, float B, float Rx, float Ry, float F, uint8_t Kind) {
  return {L, T, R, B, {Rx, Rx, Rx, Rx}, {Ry, Ry, Ry, Ry}, {F, F, F, F}, {Kind, Kind, Kind, Kind}};
}

}  // namespace

TEST(DIBVector, FramePathCoordinates) {
  struct TCase {
    const char* Name;
    FrameCorners C;
    TCalls Want;
  };
  // The curve from (0,4) ends at (10,0), which is also where the top-right corner starts, so no
  // LineTo(10,0) may appear. Its control points are 0.44771525 of the radius from the corner: 4
  // gives 1.79086 and 10 gives 4.47715.
  FrameCorners Entry = Corners(0, 0, 10, 10, 0, 0, 1, 0);
  Entry.Rx[0] = 10;  // the top-left corner ends where the top-right one begins
  Entry.Ry[0] = 4;
  Entry.Kind[0] = 1;
  FrameCorners Odd = Corners(0, 0, 20, 10, 4, 4, 1, 0);
  Odd.Kind[0] = 200;  // no such kind: a cut
  Odd.Ry[0] = 5;
  // 10 - 5.00001 is 4.99999, which the six-digit call text would show. Want has LineTo(0,5), so
  // the end point must be replaced by the start point itself.
  Odd.Ry[3] = 5.00001f;  // the last edge ends within 2^-16 of the start: it closes there exactly
  // Factor 0 puts both control points on the corner, as in CubicTo(0,0,0,0,4,0). Kinds 2 and 6
  // take two curves a corner, and kind 6 leaves the frame sideways: x runs from -4 to 54 on a
  // width of 50.
  const TCase Cases[] = {
      {"plain rectangle", Corners(1, 2, 11, 8, 0, 0, 1, 0),
       {"ResetPath", "MoveTo(1,2)", "LineTo(11,2)", "LineTo(11,8)", "LineTo(1,8)", "ClosePath"}},
      {"round, factor 0", Corners(0, 0, 20, 10, 4, 4, 0, 1),
       {"ResetPath", "MoveTo(0,4)", "CubicTo(0,0,0,0,4,0)", "LineTo(16,0)", "CubicTo(20,0,20,0,20,4)",
        "LineTo(20,6)", "CubicTo(20,10,20,10,16,10)", "LineTo(4,10)", "CubicTo(0,10,0,10,0,6)", "ClosePath"}},
      {"entry at the current point", Entry,
       {"ResetPath", "MoveTo(0,4)", "CubicTo(0,1.79086,4.47715,0,10,0)", "LineTo(10,10)", "LineTo(0,10)", "ClosePath"}},
      {"kind 2", Corners(0, 0, 40, 30, 8, 8, 1, 2),
       {"ResetPath", "MoveTo(0,8)", "CubicTo(0,4,0,4,0,2)", "CubicTo(0,0,0,0,8,0)", "LineTo(32,0)",
        "CubicTo(40,0,40,0,40,2)", "CubicTo(40,4,40,4,40,8)", "LineTo(40,22)", "CubicTo(40,26,40,26,40,28)",
        "CubicTo(40,30,40,30,32,30)", "LineTo(8,30)", "CubicTo(0,30,0,30,0,28)", "CubicTo(0,26,0,26,0,22)",
        "ClosePath"}},
      {"kind 6", Corners(0, 0, 50, 40, 12, 8, 0.5f, 6),
       {"ResetPath", "MoveTo(0,8)", "CubicTo(-4,8,-4,8,4,6)", "CubicTo(12,4,12,4,12,0)", "LineTo(38,0)",
        "CubicTo(38,4,38,4,46,6)", "CubicTo(54,8,54,8,50,8)", "LineTo(50,32)", "CubicTo(54,32,54,32,46,34)",
        "CubicTo(38,36,38,36,38,40)", "LineTo(12,40)", "CubicTo(12,36,12,36,4,34)", "CubicTo(-4,32,-4,32,0,32)",
        "ClosePath"}},
      {"kind 200", Odd,
       {"ResetPath", "MoveTo(0,5)", "LineTo(4,0)", "LineTo(16,0)", "LineTo(20,4)", "LineTo(20,6)", "LineTo(16,10)",
        "LineTo(4,10)", "LineTo(0,5)", "ClosePath"}},
  };
  for (const TCase& C : Cases) {
    // A new surface for each case, so no path or transform is carried over from the one before.
    TRecorded S;
    BuildFramePath(S.T.S, C.C);
    EXPECT_EQ(S.R->Calls, C.Want) << C.Name;
    // The forward of the control library's name builds the same.
    S.R->Calls.clear();
    BuildCornerPath(S.T.S, C.C);
    EXPECT_EQ(S.R->Calls, C.Want) << C.Name;
  }
}

TEST(DIBVector, TransformsAboutAPointAndTheRing) {
  TRecorded S;
  SurfaceMoveOrigin(S.T.S, 3, 4, 1);
  // The centre is taken relative to the moved origin: (10,20) plus (3,4) gives Translate(-13,-24).
  // The way back adds the last two arguments as well, here 1 and 1, giving Translate(14,25).
  // RotateAround follows the same pattern with 0 and 2, hence Translate(13,26).
  ScaleAround(S.T.S, 10, 20, 2, 3, 1, 1);
  ScaleRendererAbout(S.T.S, 0, 0, 1, 1, 0, 0);
  RotateAround(S.T.S, 10, 20, 0.5, 0, 2);
  const TCalls Want = {"ResetTransform", "Translate(3,4)", "Translate(-13,-24)", "Scale(2,3)", "Translate(14,25)",
                       "Translate(-3,-4)", "Scale(1,1)", "Translate(3,4)", "Translate(-13,-24)", "Rotate(0.5)",
                       "Translate(13,26)"};
  EXPECT_EQ(S.R->Calls, Want);
  S.R->Calls.clear();
  // The ring's outer radius is radius plus width, 5 + 2 = 7, and its inner one is the radius less
  // 0.70711, 4.29289. The disc drawn afterwards has the full radius 5, so it overlaps the ring and
  // leaves no gap. The centre is passed without the origin, which the transform already holds.
  DrawRing(S.T.S, 10, 20, 5, 2);
  DrawBevelRing(S.T.S, 1, 2, 3, 4);
  const TCalls Ring = {"ResetPath", "AddEllipse(10,20,7,7,1)", "AddEllipse(10,20,4.29289,4.29289,0)", "DrawPath(3)",
                       "ResetPath", "AddEllipse(10,20,5,5,1)", "DrawPath(0)",
                       "ResetPath", "AddEllipse(1,2,7,7,1)", "AddEllipse(1,2,2.29289,2.29289,0)", "DrawPath(3)",
                       "ResetPath", "AddEllipse(1,2,3,3,1)", "DrawPath(0)"};
  EXPECT_EQ(S.R->Calls, Ring);
  // Release clears the surface's pointer. The destructor of S still calls DropRenderer afterwards,
  // so that call has to accept a surface without a renderer.
  ReleaseSurfaceRenderer(S.T.S);
  EXPECT_EQ(S.T.S.Renderer, nullptr);
}

// The hint is 288 divided by the display PPI: 288 / 145 = 1.98621 and 288 / 192 = 1.5. At exactly
// 144 there is none yet.
TEST(DIBVector, ScaleHintOnlyAboveTheThreshold) {
  const int32_t Saved = RendererDisplayPPI;
  struct TCase {
    int32_t PPI;
    const char* Hint;
  };
  for (const TCase& C : {TCase{96, nullptr}, TCase{144, nullptr}, TCase{145, "SetScaleHint(1.98621)"},
                         TCase{192, "SetScaleHint(1.5)"}}) {
    // Set before GetSurfaceRenderer, because the hint is given while the renderer is being made.
    RendererDisplayPPI = C.PPI;
    TRecordingRenderer::Install();
    TTestSurface T(4, 4, 32);
    auto* R = static_cast<TRecordingRenderer*>(GetSurfaceRenderer(T.S, &T.S));
    const TCalls Hints = R->Matching("SetScaleHint");
    EXPECT_EQ(Hints, C.Hint ? TCalls{C.Hint} : TCalls{}) << C.PPI;
    if (C.Hint) {
      EXPECT_EQ(R->Calls[1], C.Hint);  // first, before the renderer is attached
    }
    DropRenderer(T.S);
    TRecordingRenderer::Uninstall();
  }
  RendererDisplayPPI = Saved;
  // The built-in renderer keeps the hint and draws as before.
  auto* B = static_cast<TVectorRaster*>(CreateBuiltinRenderer(nullptr));
  B->SetScaleHint(1.5);
  EXPECT_EQ(B->ScaleHint(), 1.5);
  B->Release();
}

TEST(DIBVector, RendererIsNeverNil) {
  TTestSurface T(4, 4, 32);
  const TRendererFactory Saved = VectorRendererFactory;
  VectorRendererFactory = nullptr;
  IVectorRenderer* R = GetSurfaceRenderer(T.S, &T.S);
  ASSERT_NE(R, nullptr);
  // dynamic_cast of a null pointer gives null, so this check covers both a missing renderer and
  // one of another class.
  EXPECT_NE(dynamic_cast<TVectorRaster*>(R), nullptr);
  // Without the drop the surface would still hold the first renderer, and the next request would
  // not try the new factory.
  DropRenderer(T.S);
  VectorRendererFactory = &FailingFactory;  // a library that makes nothing
  R = GetSurfaceRenderer(T.S, &T.S);
  EXPECT_NE(dynamic_cast<TVectorRaster*>(R), nullptr);
  DropRenderer(T.S);
  VectorRendererFactory = Saved;
}

// The last argument of these setters picks the table, 0 or 1, and Entry reads that same table
// back.
TEST(DIBVector, GradientSettersSwapRedAndBlueAndClamp) {
  TRecorded S;
  // Renderer colours: red in the low byte; the tables: blue, green, red, alpha.
  SetGradientRamp(S.T.S, 0xFF0000FF, 0x8000FF00, 0, 0, 1);
  EXPECT_EQ(S.Entry(1, 0), (std::vector<int>{0, 0, 255 * 128, 255 * 128}));
  // The colour is not multiplied by its alpha: green stays 255 * 128 although alpha is only 128 *
  // 128.
  EXPECT_EQ(S.Entry(1, 255), (std::vector<int>{0, 255 * 128, 0, 128 * 128}));
  EXPECT_EQ(S.R->Matching("GradientTable"), TCalls{"GradientTable(1)"});
  DrawGradientRow2(S.T.S, 0xFF000000, 0xFFFF0000, 0, 0, 0);
  EXPECT_EQ(S.Entry(0, 255), (std::vector<int>{255 * 128, 0, 0, 255 * 128}));
  // Three colours: a ramp of n entries ends on its end colour, so both sides of Middle hold C2.
  const uint32_t C1 = 0xFF000000, C2 = 0xFF102030, C3 = 0xFFFFFFFF;
  // C2 is 0xFF102030 with red in the low byte, so blue is 0x10, green 0x20 and red 0x30, listed
  // here in table order.
  const std::vector<int> Mid = {0x10 * 128, 0x20 * 128, 0x30 * 128, 255 * 128};
  // Middle 128 splits the table into entries 0 to 127 for C1 to C2 and 128 to 255 for C2 to C3.
  // The first half ends on C2 and the second begins with it.
  SetGradientRamp3(S.T.S, C1, C2, C3, 128, 0.5f, 1, 0, 0);
  EXPECT_EQ(S.Entry(0, 127), Mid);
  EXPECT_EQ(S.Entry(0, 128), Mid);
  EXPECT_EQ(S.Entry(0, 0), (std::vector<int>{0, 0, 0, 255 * 128}));
  EXPECT_EQ(S.Entry(0, 255), (std::vector<int>{255 * 128, 255 * 128, 255 * 128, 255 * 128}));
  SetGradientRamp3(S.T.S, C1, C2, C3, 300, 0, 0, 0, 0);  // Middle taken as 256: C1 to C2 only
  EXPECT_EQ(S.Entry(0, 255), Mid);
  SetGradientRamp3(S.T.S, C1, C2, C3, -5, 0, 0, 0, 0);  // Middle taken as 0: C2 to C3 only
  EXPECT_EQ(S.Entry(0, 0), Mid);
  // Levels: the colour shifted on blue, green and red, the alpha kept.
  SetLevelRamp(S.T.S, 0xFF604020, 10, 50, 0, 0, 0);
  EXPECT_EQ(S.Entry(0, 0), (std::vector<int>{(0x60 + 10) * 128, (0x40 + 10) * 128, (0x20 + 10) * 128, 255 * 128}));
  EXPECT_EQ(S.Entry(0, 255), (std::vector<int>{(0x60 + 50) * 128, (0x40 + 50) * 128, (0x20 + 50) * 128, 255 * 128}));
  // Entries up to Start, here 100, keep the unshifted colour, and the shift then grows to 100 at
  // entry 255.
  DrawLevelRampRowFrom(S.T.S, 0xFF604020, 0, 100, 100, 1, 1);
  const std::vector<int> First = {0x60 * 128, 0x40 * 128, 0x20 * 128, 255 * 128};
  for (int i : {0, 50, 99, 100}) EXPECT_EQ(S.Entry(1, i), First) << i;
  EXPECT_EQ(S.Entry(1, 255), (std::vector<int>{(0x60 + 100) * 128, (0x40 + 100) * 128, (0x20 + 100) * 128, 255 * 128}));
  // One step of a linear ramp is 100 / 155, about 0.65 of a level. The table's 128 steps per level
  // make that visible where whole bytes would not.
  EXPECT_NE(S.Entry(1, 101), First);
  SetLevelRampFrom(S.T.S, 0xFF604020, 0, 100, 999, 1, 1);  // Start taken as 255: one entry, the start colour
  for (int i : {0, 255}) EXPECT_EQ(S.Entry(1, i), First) << i;
  DrawLevelRampRow(S.T.S, 0xFF604020, 0, 0, 0, 0, 1);
  EXPECT_EQ(S.Entry(1, 200), First);
}

TEST(DIBVector, FillRectSubpixelEdges) {
  BuildCoverageCurves();
  // Whole-pixel edges: inside Alpha, the left column and top row K[255], the
  // top-left corner K[254], the right column and bottom row nothing.
  {
    TTestSurface T(8, 8, 32);
    FillRectSubpixel(T.S, {1, 1, 5, 4}, 0xFFFFFFFF, 256, 0);
    // White over black at coverage W gives 255 * W >> 8 in all four bytes; the multiplication
    // copies the byte into each. W = 255 gives 254 and W = 254 gives 253, so edge, corner and
    // inside can be told apart.
    auto Weight = [](int W) { return uint32_t(255 * W >> 8) * 0x01010101u; };
    EXPECT_EQ(T.At(3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(T.At(1, 2), Weight(255));
    EXPECT_EQ(T.At(3, 1), Weight(255));
    EXPECT_EQ(T.At(1, 1), Weight(254));
    EXPECT_EQ(T.At(5, 2), 0u);
    EXPECT_EQ(T.At(3, 4), 0u);
    // The last pixel inside: right 5 and bottom 4 are exclusive, so (4,3) is covered in full.
    EXPECT_EQ(T.At(4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(T.At(0, 2), 0u);
  }
  // (1.25, 1.5)–(3.75, 2.5) with curve 0 (the identity): L 1, T 1, R 3, B 2; left
  // coverage 191, top 127, right 192, bottom 128. Weights on black, white at Alpha 256:
  // (1,1) 191·127>>8 = 94, (2,1) 127, (3,1) 192·127>>8 = 95,
  // (1,2) 191·128>>8 = 95, (2,2) 128, (3,2) 192·128>>8 = 96; a pixel gets 255·w>>8.
  {
    TTestSurface T(6, 5, 32);
    FillRectSubpixel(T.S, {1.25f, 1.5f, 3.75f, 2.5f}, 0xFFFFFFFF, 256, 0);
    // Rows are y 1 and 2, columns x 1 to 3. For (1,1) the weight 94 gives 255 * 94 >> 8 = 93, so
    // the pixel is 0x5D5D5D5D.
    const int Want[2][3] = {{94, 127, 95}, {95, 128, 96}};
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool In = x >= 1 && x <= 3 && y >= 1 && y <= 2;
        EXPECT_EQ(T.At(x, y), In ? uint32_t(255 * Want[y - 1][x - 1] >> 8) * 0x01010101u : 0u) << x << "," << y;
      }
  }
  // Curves outside 0..3 and coordinates far beyond the surface are clamped, not overflowed.
  {
    TTestSurface T(4, 4, 32);
    // A float this large does not fit an integer and converting it is undefined in C++, so the
    // limits have to be applied before the conversion.
    FillRectSubpixel(T.S, {-1e30f, -1e30f, 1e30f, 1e30f}, 0xFF204060, 256, 99);
    // This fill stays around pixel (2,2), so the corners read below still show the first colour.
    FillRectSubpixel(T.S, {2, 2, 2.5f, 3}, 0xFFFFFFFF, 256, -7);
    EXPECT_EQ(T.At(0, 0), 0xFF204060u);
    EXPECT_EQ(T.At(3, 3), 0xFF204060u);
  }
}

TEST(DIBVector, StartConstantsAndSmallRoutines) {
  DIBVectorStart();
  EXPECT_FLOAT_EQ(RoundCornerK, 0.44771525f);
  EXPECT_DOUBLE_EQ(OneMinusKappa, 1 - (std::sqrt(2.0) - 1) * 4 / 3);
  EXPECT_NEAR(InvSinQuarterPi, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(GammaTable[0], 0.0f);
  EXPECT_FLOAT_EQ(GammaTable[255], 255.0f);
  // About 97.2: entry i is i / 255 raised to 1.4, times 255.
  EXPECT_FLOAT_EQ(GammaTable[128], std::pow(128.0f / 255.0f, 1.4f) * 255.0f);
  // The table runs one entry past the byte range, and that entry continues the curve instead of
  // repeating 255.
  EXPECT_GT(GammaTable[256], 255.0f);
  EXPECT_FLOAT_EQ(InverseGamma, 1 / 1.4f);
  // |X| > 2^-16.
  EXPECT_FALSE(FloatDiffers(0));
  // Exactly 2^-16, which does not count as different because the comparison is strict.
  EXPECT_FALSE(FloatDiffers(1.52587890625e-5f));
  EXPECT_FALSE(FloatDiffers(-1.52587890625e-5f));
  EXPECT_TRUE(FloatDiffers(1.6e-5f));
  EXPECT_TRUE(FloatDiffers(-1.6e-5f));
  const TFloat4 C = ColorToFloats(0x80402010);
  // Lowest byte first: 0x10, 0x20, 0x40, 0x80. ColorToFloats128 gives the same order times 128.
  EXPECT_EQ(std::vector<float>(C.V, C.V + 4), (std::vector<float>{16, 32, 64, 128}));
  const TFloat4 D = ColorToFloats128(0x80402010);
  EXPECT_EQ(std::vector<float>(D.V, D.V + 4), (std::vector<float>{2048, 4096, 8192, 16384}));
  // The routines with 3 in their name leave the fourth value alone. C * 2 is 32, 64, 128, 256;
  // less C + 1, which is 17, 33, 65, 128, leaves 15, 31, 63, 128; adding 0.5 to the first three
  // gives the result.
  const TFloat4 E = Float4Add3(Float4Sub(Float4Scale(C, 2), Float4Add(C, Float4Set3(1))), 0.5f);
  EXPECT_EQ(std::vector<float>(E.V, E.V + 4), (std::vector<float>{15.5f, 31.5f, 63.5f, 128}));
}
