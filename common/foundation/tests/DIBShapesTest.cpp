#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DIBFills.h"
#include "DIBShapes.h"
#include "SoundProcs.h"
#include "support/KernelGallery.h"
#include "support/TestSurface.h"

namespace {

// Counts the calls of the surface's pixel routines and passes them on.
struct TSpy {
  static inline int Puts = 0, Blends = 0;
  static inline TPutPixelProc Put = nullptr;
  static inline TBlendPixelProc Blend = nullptr;
  static void Attach(TDIBSurface& S) {
    Puts = Blends = 0;
    Put = S.PutPixel, Blend = S.BlendPixel;
    S.PutPixel = [](TDIBSurface& S, int32_t X, int32_t Y, uint32_t C) { ++Puts, Put(S, X, Y, C); };
    S.BlendPixel = [](TDIBSurface& S, int32_t X, int32_t Y, uint32_t C, int32_t W) { ++Blends, Blend(S, X, Y, C, W); };
  }
};

// The blue byte of a pixel: white shapes on black show their weight there.
int Level(const TTestSurface& T, int X, int Y) { return int(T.At(X, Y) & 0xFF); }

}  // namespace

TEST(DIBShapes, LineOpacityDecidesWhetherPixelsArePut) {
  for (float S : {0.9f, 1.0f}) {
    TTestSurface T(40, 40, 32);
    TSpy::Attach(T.S);
    DrawLineAA(T.S, 5.2f, 6.1f, 33.7f, 30.4f, 3.0f, 0xFFFFFFFF, 0, S);
    EXPECT_GT(TSpy::Blends, 0);
    if (S < 1)
      EXPECT_EQ(TSpy::Puts, 0);
    else
      EXPECT_GT(TSpy::Puts, 0);
  }
}

TEST(DIBShapes, HorizontalLineHasRoundCaps) {
  TTestSurface T(40, 20, 32);
  DrawLineAA(T.S, 10, 10, 30, 10, 3.0f, 0xFFFFFFFF, 0, 1.0f);
  EXPECT_EQ(Level(T, 8, 10), 255);  // 2 beyond the end on the axis: inside the cap
  EXPECT_EQ(Level(T, 10, 8), 255);
  const int Corner = Level(T, 8, 8);  // 2.83 from the end: partly covered, a square cap would fill it
  EXPECT_GT(Corner, 20);
  EXPECT_LT(Corner, 80);
  EXPECT_EQ(Level(T, 7, 7), 0);
  EXPECT_EQ(Level(T, 7, 10), 0);
  // A line just steep enough to leave the flat band (dy a little above 2^-16)
  // draws the same pixels within rounding, instead of a band far wider than
  // the bitmap.
  TTestSurface N(40, 20, 32);
  DrawLineAA(N.S, 10, 10, 30, 10.00002f, 3.0f, 0xFFFFFFFF, 0, 1.0f);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_NEAR(Level(N, x, y), Level(T, x, y), 1) << x << "," << y;
}

TEST(DIBShapes, CapBytesShortenTheEndsButNotPastTheMiddle) {
  // Caps 255 at both ends shorten each by the half width.
  TTestSurface A(60, 40, 32), B(60, 40, 32);
  DrawLineAA(A.S, 10, 20, 50, 20, 5.0f, 0xFFFFFFFF, 0xFF00FF00u, 1.0f);
  DrawLineAA(B.S, 15, 20, 45, 20, 5.0f, 0xFFFFFFFF, 0, 1.0f);
  EXPECT_EQ(A.Mem, B.Mem);
  // A half width beyond half the length: both ends stop at the midpoint (a disc).
  TTestSurface C(60, 60, 32), D(60, 60, 32);
  DrawLineAA(C.S, 20, 30, 40, 30, 15.0f, 0xFFFFFFFF, 0xFF00FF00u, 1.0f);
  DrawLineAA(D.S, 30, 30, 30, 30, 15.0f, 0xFFFFFFFF, 0, 1.0f);
  EXPECT_EQ(C.Mem, D.Mem);
  // Only the start's byte: the end stays.
  TTestSurface E(60, 40, 32), F(60, 40, 32);
  DrawLineAA(E.S, 10, 20, 50, 20, 4.0f, 0xFFFFFFFF, 0x0000FF00u, 1.0f);
  DrawLineAA(F.S, 14, 20, 50, 20, 4.0f, 0xFFFFFFFF, 0, 1.0f);
  EXPECT_EQ(E.Mem, F.Mem);
}

TEST(DIBShapes, LineAndItsReverseGiveOneImage) {
  struct TSeg {
    float X1, Y1, X2, Y2, W;
  };
  for (const TSeg& L : {TSeg{4, 5, 40, 33, 2.5f}, TSeg{30, 2, 8, 38, 1.0f}, TSeg{5, 20, 44, 21, 4.0f},
                        TSeg{20, 3, 20, 37, 3.0f}, TSeg{-10, -4, 60, 50, 6.0f}}) {
    TTestSurface A(48, 40, 32), B(48, 40, 32);
    DrawLineAA(A.S, L.X1, L.Y1, L.X2, L.Y2, L.W, 0xFFFFFFFF, 0, 0.8f);
    DrawLineAA(B.S, L.X2, L.Y2, L.X1, L.Y1, L.W, 0xFFFFFFFF, 0, 0.8f);
    EXPECT_EQ(A.Mem, B.Mem) << L.X1 << "," << L.Y1;
  }
}

TEST(DIBShapes, DiscPathsFollowTheCoverageFormula) {
  // Radius 16 takes the per-pixel path (every pixel of its box blended), 17 the
  // span path (edges only, the inside filled). Both give S·(ro² − d²)/(2ro): the
  // first truncated, the second rounded; inside, exactly the colour.
  const float Cx = 40.3f, Cy = 39.6f;
  for (float Ro : {16.0f, 17.0f}) {
    TTestSurface T(80, 80, 32);
    TSpy::Attach(T.S);
    FillRingAA(T.S, Cx, Cy, 0, Ro, 0xFFFFFFFF, 1.0f);
    auto Side = [Ro](float C) {
      return int(std::nearbyint(C + Ro + 0.5f)) - int(std::nearbyint(C - Ro - 0.5f)) - 1;
    };
    const int Box = Side(Cx) * Side(Cy);
    if (Ro == 16)
      EXPECT_EQ(TSpy::Blends, Box);
    else
      EXPECT_LT(TSpy::Blends, Box / 2);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const float D = std::hypot(float(x) - Cx, float(y) - Cy);
        const float W = 256.0f * std::clamp((Ro * Ro - D * D) / (2 * Ro), 0.0f, 1.0f);
        const int V = Level(T, x, y);
        if (D < Ro - 1.2f)
          EXPECT_EQ(V, 255) << x << "," << y;
        else
          EXPECT_NEAR(V, (255 * int(Ro == 16 ? std::floor(W) : std::nearbyint(W))) >> 8, 1) << Ro << ": " << x << "," << y;
      }
  }
}

TEST(DIBShapes, ThinRingSpansFollowTheCoverageFormula) {
  // Above 24 and thinner than a quarter of its radius a ring takes the span path:
  // S·min(1, (ro² − d²)/(2ro))·min(1, (d² − r1²)/(2r1)), r1 = ri − 1, rounded;
  // the rows at the box's edges (where ro² < dy²) stay empty, not undefined.
  TTestSurface A(80, 80, 32);
  TSpy::Attach(A.S);
  FillRingAA(A.S, 40.5f, 40.25f, 26, 30, 0xFFFFFFFF, 1.0f);
  EXPECT_LT(TSpy::Blends, 61 * 61 / 2);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      const float D = std::hypot(float(x) - 40.5f, float(y) - 40.25f);
      const float O = std::clamp((900 - D * D) / 60, 0.0f, 1.0f), I = std::clamp((D * D - 625) / 50, 0.0f, 1.0f);
      EXPECT_NEAR(Level(A, x, y), 255.0f * O * I, 1.5f) << x << "," << y;
    }
}

TEST(DIBShapes, SubpixelRingShiftsTheChannelsAndLeavesModeZero) {
  TTestSurface T(40, 40, 32);
  SurfaceSetBlendMode(T.S, sbmAdd);
  FillRingSubpixelAA(T.S, 20, 20, 0, 8, 0xFFFFFFFF, 1.0f);
  EXPECT_EQ(T.S.BlendMode, sbmNormal);
  // Blue sits a third of a pixel left of red: the left edge is bluer, the right redder.
  const uint32_t L = T.At(12, 20), R = T.At(28, 20);
  EXPECT_GT(L & 0xFF, (L >> 16) & 0xFF);
  EXPECT_GT((R >> 16) & 0xFF, R & 0xFF);
  EXPECT_EQ(L >> 24, 0u);  // the alpha byte is no channel of the ring
}

TEST(DIBShapes, RoundFrameEdgeCases) {
  // r = 0 gives DrawFrameRect's pixels.
  TTestSurface A(24, 20, 32), B(24, 20, 32);
  DrawRoundFrame(A.S, {2, 3, 22, 17}, 0, 3, 0xFF80FF40, 256);
  DrawFrameRect(B.S, {2, 3, 22, 17}, 0xFF80FF40, 256, 3);
  EXPECT_EQ(A.Mem, B.Mem);
  // t ≥ half the smaller side: the whole rounded rectangle, corners anti-aliased.
  TTestSurface C(24, 20, 32);
  DrawRoundFrame(C.S, {2, 3, 22, 17}, 4, 7, 0xFFFFFFFF, 256);
  for (int y = 3; y < 17; ++y)
    for (int x = 2; x < 22; ++x) {
      const bool CornerX = x < 6 || x >= 18, CornerY = y < 7 || y >= 13;
      if (!(CornerX && CornerY)) {
        EXPECT_EQ(C.At(x, y), 0xFFFFFFFFu) << x << "," << y;
      }
    }
  EXPECT_EQ(C.At(5, 6), 0xFFFFFFFFu);  // next to the corner's centre
  EXPECT_LT(Level(C, 2, 3), 128);      // the corner pixel itself is cut
  EXPECT_EQ(C.At(1, 3), 0u);
  EXPECT_EQ(C.At(22, 16), 0u);
  // Side 1 fills, an empty rectangle draws nothing.
  TTestSurface D(4, 4, 32);
  DrawRoundFrame(D.S, {1, 1, 2, 4}, 3, 1, 0xFFFFFFFF, 256);
  DrawRoundFrame(D.S, {3, 0, 3, 4}, 3, 1, 0xFFFFFFFF, 256);
  EXPECT_EQ(D.At(1, 3), 0xFFFFFFFFu);
  EXPECT_EQ(D.At(3, 0), 0u);
}

TEST(DIBShapes, ConicRingCentreRowAndNegativeAngles) {
  // The centre row (dy = 0) is finite and continues its neighbours.
  TTestSurface T(41, 41, 32);
  FillConicRingAA(T.S, 20, 20, 0, 18, 0xFFFFFFFF, 1.0f, 2, crLinearWave, 0, 0, 0, 0);
  for (int x = 3; x < 38; ++x) {
    if (std::abs(x - 20) < 5) continue;
    EXPECT_NEAR(Level(T, x, 20), (Level(T, x, 19) + Level(T, x, 21)) / 2, 40) << x;
  }
  // One turn more or less of the offset gives the same image, also below 0.
  TTestSurface A(41, 41, 32), B(41, 41, 32);
  const float TwoPi = 6.2831853f;
  FillConicRingAA(A.S, 20.5f, 20.5f, 6, 18, 0xFFFFFFFF, 1.0f, 1, crRadialFade, -10.0f, 0, 0, 0);
  FillConicRingAA(B.S, 20.5f, 20.5f, 6, 18, 0xFFFFFFFF, 1.0f, 1, crRadialFade, -10.0f + 2 * TwoPi, 0, 0, 0);
  for (size_t i = 0; i < A.Mem.size(); ++i) ASSERT_NEAR(A.Mem[i], B.Mem[i], 1) << i;
  // Added grey rows add what BlendPixel would add.
  TTestSurface G(41, 41, 32, 0x10), H(41, 41, 32, 0x10);
  SurfaceSetBlendMode(G.S, sbmAdd);
  SurfaceSetBlendMode(H.S, sbmAdd);
  FillConicRingAA(G.S, 20.5f, 20.5f, 0, 18, 0x80808080, 1.0f, 3, crBell | crRings, 0.3f, 0.5f, 0.4f, 0.1f);
  FillConicRingAA(H.S, 20.5f, 20.5f, 0, 18, 0x80808081, 1.0f, 3, crBell | crRings, 0.3f, 0.5f, 0.4f, 0.1f);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) ASSERT_EQ(G.At(x, y) >> 8, H.At(x, y) >> 8) << x << "," << y;
}

TEST(DIBShapes, GlowRingFalloff) {
  TTestSurface T(44, 44, 32);
  FillGlowRing(T.S, 20, 20, 5, 15, 0xFFFFFFFF, 1.0f, 4.0f);
  EXPECT_EQ(Level(T, 35, 20), 0);   // d = ro
  EXPECT_GT(Level(T, 34, 20), 0);   // just inside
  EXPECT_EQ(Level(T, 25, 20), 255); // d = ri
  EXPECT_EQ(Level(T, 20, 20), 0);   // well inside ri
  EXPECT_EQ(Level(T, 24, 20), 0);   // d = ri − 1: the inner edge's last pixel
  // Falloff 0 and below is the linear limit, not a division by 0 or a NaN.
  TTestSurface L(44, 44, 32), M(44, 44, 32);
  FillGlowRing(L.S, 20, 20, 5, 15, 0xFFFFFFFF, 1.0f, 0.0f);
  FillGlowRing(M.S, 20, 20, 5, 15, 0xFFFFFFFF, 1.0f, -3.0f);
  EXPECT_EQ(L.Mem, M.Mem);
  EXPECT_EQ(Level(L, 30, 20), 127);  // halfway: weight 128
}

TEST(DIBShapes, EllipseGlowSymmetryAndNoise) {
  TTestSurface T(41, 41, 32);
  FillEllipseGlow(T.S, 20, 20, 16, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) {
      ASSERT_EQ(T.At(x, y), T.At(y, x));
      ASSERT_EQ(T.At(x, y), T.At(40 - x, y));
    }
  EXPECT_EQ(Level(T, 28, 20), 127);  // linear: half at rx/2
  // With the noise dither two draws give the same pixels, and the noise averages
  // out to the undithered weights.
  TTestSurface A(41, 41, 32), B(41, 41, 32), C(41, 41, 32);
  A.S.NoiseDither = B.S.NoiseDither = 1;
  FillEllipseGlow(A.S, 20.3f, 19.8f, 18, 0.7f, 0xFFFFFFFF, 1.0f, 3.0f);
  FillEllipseGlow(B.S, 20.3f, 19.8f, 18, 0.7f, 0xFFFFFFFF, 1.0f, 3.0f);
  FillEllipseGlow(C.S, 20.3f, 19.8f, 18, 0.7f, 0xFFFFFFFF, 1.0f, 3.0f);
  EXPECT_EQ(A.Mem, B.Mem);
  EXPECT_NE(A.Mem, C.Mem);
  long SumA = 0, SumC = 0;
  for (size_t i = 0; i < A.Mem.size(); i += 4) SumA += A.Mem[i], SumC += C.Mem[i];
  EXPECT_NEAR(double(SumA), double(SumC), 0.02 * double(SumC));
}

TEST(DIBShapes, EllipseGlowShadowWeightsTheClip) {
  // Blend mode 4: every pixel of the clip multiplied by (f·S + alpha)/256.
  TTestSurface T(32, 32, 32, 0xC0);
  SurfaceSetBlendMode(T.S, 4);
  SurfaceSetClip(T.S, {2, 2, 30, 30}, 0);
  FillEllipseGlow(T.S, 16, 16, 8, 1.0f, 0x80000000, -0.5f, 0.0f);
  EXPECT_EQ(T.At(0, 0), 0xC0C0C0C0u);  // outside the clip
  EXPECT_EQ(Level(T, 16, 16), 0);      // f = 1: (−128 + 128)/256
  EXPECT_EQ(Level(T, 24, 16), 0x60);   // f = 0: alpha 128 halves
  EXPECT_EQ(Level(T, 16, 20), 0x30);   // f = 1/2: a quarter
}

TEST(DIBShapes, RadialRampStaysClearInsideTheInnerRadius) {
  for (bool Quartic : {false, true}) {
    TTestSurface T(40, 40, 32);
    FillRadialRamp(T.S, 20, 20, 8, 16, 0xFFFFFFFF, 1.0f, Quartic);
    EXPECT_EQ(Level(T, 20, 20), 0);
    EXPECT_EQ(Level(T, 28, 20), 0);
    EXPECT_GT(Level(T, 35, 20), Quartic ? 140 : 215);
    EXPECT_EQ(Level(T, 37, 20), 0);
  }
}

TEST(DIBShapes, DitherNoiseTablesAndRepeatability) {
  // The threshold matrix: the multiples of 4 below 64 once each, stored twice.
  bool Seen[16] = {};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(DitherMatrix4[i] % 4, 0);
    Seen[DitherMatrix4[i] / 4] = true;
    EXPECT_EQ(DitherMatrix4[i], DitherMatrix4[i + 16]);
  }
  for (bool B : Seen) EXPECT_TRUE(B);
  // Whole values pass unchanged (the noise stays below one step), halves round
  // about half of the time, and the same seeds give the same results.
  alignas(16) float V[256], W[256];
  uint32_t S1[256], S2[256];
  for (int i = 0; i < 256; ++i) {
    V[i] = W[i] = i < 128 ? 3.0f : 0.5f;
    S1[i] = S2[i] = uint32_t(i) * 2654435761u;
  }
  DitherNoise(S1, V, 64, NoiseMul1, NoiseXor, NoiseMul2, 256.0f);
  DitherNoise(S2, W, 64, NoiseMul1, NoiseXor, NoiseMul2, 256.0f);
  EXPECT_EQ(0, std::memcmp(V, W, sizeof V));
  EXPECT_EQ(0, std::memcmp(S1, S2, sizeof S1));
  int Ones = 0;
  for (int i = 0; i < 256; ++i) {
    int32_t Out;
    std::memcpy(&Out, &V[i], 4);
    if (i < 128) {
      EXPECT_EQ(Out, 3);
    } else {
      Ones += Out;
      EXPECT_TRUE(Out == 0 || Out == 1);
    }
    EXPECT_EQ(S1[i], ((uint32_t(i) * 2654435761u * NoiseMul1) ^ NoiseXor) * NoiseMul2);
  }
  EXPECT_GT(Ones, 40);
  EXPECT_LT(Ones, 88);
}

TEST(DIBShapes, WidgetNamesForward) {
  TTestSurface A(30, 30, 32), B(30, 30, 32);
  SurfaceSetBlendMode(A.S, sbmSubtract);
  FillRingAAEx(A.S, 15, 15, 4, 10, 0xFFFFFFFF, 1.0f, sbmAdd);
  EXPECT_EQ(A.S.BlendMode, sbmSubtract);  // restored
  SurfaceSetBlendMode(B.S, sbmAdd);
  DrawSurfaceRing(B.S, 15, 15, 4, 10, 0xFFFFFFFF, 1.0f);
  EXPECT_EQ(A.Mem, B.Mem);
  TTestSurface C(30, 30, 32), D(30, 30, 32);
  DrawGlowAA(C.S, 15, 15, 12, 0xFFFFFFFF, 0.5f, 16);
  FillEllipseGlow(D.S, 15, 15, 12, 1.0f, 0xFFFFFFFF, 0.5f, 16);
  EXPECT_EQ(C.Mem, D.Mem);
}

TEST(DIBShapes, GalleryMatchesTheRecordedPixels) {
  // The arithmetic is our own, so the pixels are the same on every build; a
  // change to any kernel's rounding shows here (look at kernels-gallery.png).
  TTestSurface T(GalleryWidth, GalleryHeight, 32);
  DrawKernelGallery(T.S);
  EXPECT_EQ(SurfaceHash(T.S), KernelGalleryHash);
}
