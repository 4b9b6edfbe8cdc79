#include <gtest/gtest.h>

#include <algorithm>

#include "DIBFills.h"
#include "support/TestSurface.h"

namespace {

int Byte(uint32_t V, int I) { return int((V >> (8 * I)) & 0xFF); }

// What one pixel of FillSurfaceRect becomes, byte by byte.
uint32_t ExpectedFill(uint32_t D, uint32_t C, int Mode, int Alpha, int Bits, int Channel) {
  if (Alpha <= 0 || Mode > 3) return D;
  const int A = std::min(Alpha, 256), N = Bits / 8;
  uint32_t Out = D;
  for (int i = 0; i < N; ++i) {
    const int d = Byte(D, i), c = Byte(C, i);
    int v = d;
    switch (Mode) {
      case 0: v = A == 256 ? c : Bits == 32 ? (d * (256 - A) + c * A) >> 8 : ((d * (256 - A)) >> 8) + ((c * A) >> 8); break;
      case 1: v = std::min(255, d + std::min(255, (c * A) >> 8)); break;
      case 2: v = std::max(0, d - std::min(255, (c * A) >> 8)); break;
      default:
        if (i != Channel) continue;
        v = Bits == 32 ? (d * (256 - A) + c * A) >> 8 : ((d * (256 - A)) >> 8) + ((c * A) >> 8);
    }
    Out = (Out & ~(0xFFu << (8 * i))) | uint32_t(v) << (8 * i);
  }
  return Out;
}

}  // namespace

TEST(DIBFills, FillTableOverModesFormatsAndAlphas) {
  const uint32_t Color = 0xC0A06020, Ground = 0x40C08010;
  for (int Bits : {24, 32})
    for (int Mode = 0; Mode <= 4; ++Mode)
      for (int Alpha : {0, 1, 128, 255, 256, 300})
        for (int W : {1, 5}) {
          TTestSurface T(6, 3, Bits);
          for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) T.Set(x, y, Ground);
          T.S.Channel = 1;
          SurfaceSetBlendMode(T.S, uint8_t(Mode));
          FillSurfaceRect(T.S, {1, 1, 1 + W, 2}, Color, Alpha);
          const uint32_t Mask = Bits == 32 ? 0xFFFFFFFFu : 0xFFFFFFu;
          const uint32_t Want = ExpectedFill(Ground & Mask, Color, Mode, Alpha, Bits, 1);
          for (int x = 1; x < 1 + W; ++x)
            EXPECT_EQ(T.At(x, 1), Want) << Bits << " bits, mode " << Mode << ", alpha " << Alpha << ", x " << x;
          EXPECT_EQ(T.At(0, 1), Ground & Mask);
          EXPECT_EQ(T.At(1, 0), Ground & Mask);
        }
}

TEST(DIBFills, FramesAndBevels) {
  // A width past half the height: the bands overlap, nothing outside is touched.
  TTestSurface T(12, 8, 32);
  DrawFrameRect(T.S, {2, 2, 10, 6}, 0xFFFFFFFF, 256, 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool In = x >= 2 && x < 10 && y >= 2 && y < 6;
      EXPECT_EQ(T.At(x, y), In ? 0xFFFFFFFFu : 0u) << x << "," << y;
    }
  // The bevel: a 1 × 1 rectangle only gets the dark edge; on 3 × 3 the top-right
  // and bottom-left corners are dark.
  TTestSurface B(4, 4, 32);
  DrawBevelRect(B.S, {0, 0, 1, 1}, 0xFF0000FF, 0xFFFF0000, 256);
  EXPECT_EQ(B.At(0, 0), 0xFFFF0000u);
  TTestSurface C(3, 3, 32);
  DrawBevelRect(C.S, {0, 0, 3, 3}, 0xFF0000FF, 0xFFFF0000, 256);
  const uint32_t L = 0xFF0000FF, D = 0xFFFF0000;
  const uint32_t Want[3][3] = {{L, L, D}, {L, 0, D}, {D, D, D}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(C.At(x, y), Want[y][x]) << x << "," << y;
  // The framed rectangle fills what the frame leaves.
  TTestSurface F(6, 6, 32);
  DrawFramedRect(F.S, {0, 0, 6, 6}, 0xFF111111, 0xFF222222, 256, 2);
  EXPECT_EQ(F.At(1, 1), 0xFF111111u);
  EXPECT_EQ(F.At(2, 3), 0xFF222222u);
  EXPECT_EQ(F.At(4, 4), 0xFF111111u);
}

TEST(DIBFills, DitheredGradientRows) {
  // One row: n = 1, t = 0, colour 1 within the dither's step.
  TTestSurface T(8, 4, 32);
  FillDitheredGradient(T.S, {0, 1, 8, 2}, 0xFF604020, 0xFF000000, 256, 0);
  for (int x = 0; x < 8; ++x) {
    const uint32_t P = T.At(x, 1);
    EXPECT_NEAR(Byte(P, 0), 0x20, 1);
    EXPECT_NEAR(Byte(P, 1), 0x40, 1);
    EXPECT_NEAR(Byte(P, 2), 0x60, 1);
  }
  EXPECT_EQ(T.At(0, 0), 0u);
  // Without the outer rows the first row is colour 1 and the last colour 2; with
  // them both are one step inside.
  TTestSurface G(4, 9, 32), O(4, 9, 32);
  FillDitheredGradient(G.S, {0, 0, 4, 9}, 0xFF000000, 0xFFFFFFFF, 256, 0);
  FillDitheredGradient(O.S, {0, 0, 4, 9}, 0xFF000000, 0xFFFFFFFF, 256, dgOuterRows);
  for (int x = 0; x < 4; ++x) {
    EXPECT_LE(Byte(G.At(x, 0), 0), 1);
    EXPECT_GE(Byte(G.At(x, 8), 0), 254);
    EXPECT_NEAR(Byte(O.At(x, 0), 0), 255 / 10, 1);
    EXPECT_NEAR(Byte(O.At(x, 8), 0), 255 * 9 / 10, 1);
  }
  // The dither origin: reset afterwards, kept with dgKeepOrigin, left at the
  // rectangle's corner when nothing is visible.
  SurfaceSetDitherOrigin(G.S, 3, 2);
  FillDitheredGradient(G.S, {1, 1, 3, 3}, 0xFF000000, 0xFFFFFFFF, 128, dgKeepOrigin);
  EXPECT_EQ(G.S.DitherX, 3);
  FillDitheredGradient(G.S, {1, 1, 3, 3}, 0xFF000000, 0xFFFFFFFF, 128, 0);
  EXPECT_EQ(G.S.DitherX, 0);
  FillDitheredGradient(G.S, {21, 22, 30, 30}, 0xFF000000, 0xFFFFFFFF, 128, 0);
  EXPECT_EQ(G.S.DitherX, 21);
  EXPECT_EQ(G.S.DitherY, 22);
  // Partial alpha scales what is there and adds the scaled colour.
  TTestSurface P(4, 1, 32, 0xFF);
  FillDitheredGradient(P.S, {0, 0, 4, 1}, 0x00000000, 0x00000000, 64, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(P.At(x, 0), 0xBFBFBFBFu);
}

TEST(DIBFills, AdjacentPatternFillsJoin) {
  for (int Kind = 0; Kind <= 5; ++Kind)
    for (int Mode : {0, 1}) {
      TTestSurface One(13, 11, 32, 0x10), Four(13, 11, 32, 0x10);
      for (TTestSurface* T : {&One, &Four}) {
        SurfaceSetDitherOrigin(T->S, 1, 2);
        SurfaceSetBlendMode(T->S, uint8_t(Mode));
      }
      FillPatternRect(One.S, {1, 1, 12, 10}, 0xFF102030, 0xFF405060, 0xFF708090, Kind);
      for (const TRect& R : {TRect{1, 1, 6, 4}, TRect{6, 1, 12, 4}, TRect{1, 4, 7, 10}, TRect{7, 4, 12, 10}})
        FillPatternRect(Four.S, R, 0xFF102030, 0xFF405060, 0xFF708090, Kind);
      EXPECT_EQ(One.Mem, Four.Mem) << "kind " << Kind << ", mode " << Mode;
    }
  // The checkerboard alternates along rows and columns.
  TTestSurface C(4, 4, 32);
  FillPatternRect(C.S, {0, 0, 4, 4}, 0xFF000001, 0xFF000002, 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(C.At(x, y), ((x + y) & 1) ? 0xFF000002u : 0xFF000001u);
  // Kind 4 draws its table from the dither origin: rows 1 and 2 hold the inner colours.
  TTestSurface K(4, 4, 32);
  FillPatternRect(K.S, {0, 0, 4, 4}, 1, 2, 3, 4);
  EXPECT_EQ(K.At(1, 1), 2u);
  EXPECT_EQ(K.At(2, 2), 3u);
  EXPECT_EQ(K.At(0, 1), 1u);
}

TEST(DIBFills, CoverageCurves) {
  BuildCoverageCurves();
  for (int i = 0; i <= 256; ++i) {
    EXPECT_EQ(CoverageCurves[0][i], i);
    for (int k = 1; k < 4; ++k) {
      EXPECT_GE(CoverageCurves[k][i], CoverageCurves[k - 1][i]) << k << "," << i;
      if (i) {
        EXPECT_GE(CoverageCurves[k][i], CoverageCurves[k][i - 1]);
      }
    }
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(CoverageCurves[k][0], 0);
    EXPECT_EQ(CoverageCurves[k][256], 256);
  }
  EXPECT_EQ(CoverageCurves[1][128], 144);  // 256 · 0.5^0.8333333 = 143.68
  EXPECT_EQ(CoverageCurves[2][128], 161);  // 161.27
  EXPECT_EQ(CoverageCurves[3][64], 128);
  EXPECT_EQ(CoverageCurves[3][1], 16);
}

TEST(DIBFills, SoftFrameAndThreeToneBand) {
  // W1 is limited to half the smaller side: the first frame fills all, the second
  // has nothing left inside.
  TTestSurface A(10, 6, 32), B(10, 6, 32);
  DrawSoftFrame(A.S, {0, 0, 10, 6}, 100, 2, 0xFFFFFFFF, 256);
  FillSurfaceRect(B.S, {0, 0, 10, 6}, 0xFFFFFFFF, 256);
  EXPECT_EQ(A.Mem, B.Mem);
  // Two bands, the inner at half the alpha.
  TTestSurface C(10, 10, 32);
  DrawSoftFrame(C.S, {0, 0, 10, 10}, 1, 1, 0xFFFFFFFF, 256);
  EXPECT_EQ(C.At(0, 5), 0xFFFFFFFFu);
  EXPECT_EQ(C.At(1, 5), 0x7F7F7F7Fu);
  EXPECT_EQ(C.At(2, 5), 0u);
  // Flat rows: C1 at the top, C2 at the top and bottom of the halves' seam, C3 at the bottom.
  TTestSurface T(3, 10, 32);
  FillThreeToneBand(T.S, {0, 0, 3, 10}, 0xFF000000, 0xFF808080, 0xFFFFFFFF, false);
  EXPECT_EQ(T.At(1, 0), 0xFF000000u);
  EXPECT_EQ(T.At(1, 4), 0xFF808080u);
  EXPECT_EQ(T.At(1, 5), 0xFF808080u);
  EXPECT_EQ(T.At(1, 9), 0xFFFFFFFFu);
  for (int y = 1; y < 10; ++y) EXPECT_GE(Byte(T.At(0, y), 0), Byte(T.At(0, y - 1), 0));
  // Dithered: the same ramp within the dither's step.
  TTestSurface D(3, 10, 32);
  FillThreeToneBand(D.S, {0, 0, 3, 10}, 0xFF000000, 0xFF808080, 0xFFFFFFFF, true);
  for (int y = 0; y < 10; ++y) EXPECT_NEAR(Byte(D.At(1, y), 1), Byte(T.At(1, y), 1), 1) << y;
}
