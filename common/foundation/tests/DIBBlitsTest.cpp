#include <gtest/gtest.h>

#include "DIBBlits.h"
#include "RowKernels.h"
#include "support/TestSurface.h"

TEST(DIBBlits, DrawDIBToSurfaceFormatPairs) {
  // 24 → 32: colours copied, alpha 255 on the copied rectangle only.
  TTestSurface S24(3, 2, 24), D32(4, 4, 32);
  S24.Set(0, 0, 0x102030), S24.Set(2, 1, 0x405060);
  DrawDIBToSurface(S24.S, D32.S, 1, 1, {0, 0, 3, 2});
  EXPECT_EQ(D32.At(1, 1), 0xFF102030u);
  EXPECT_EQ(D32.At(3, 2), 0xFF405060u);
  EXPECT_EQ(D32.At(0, 0), 0u);
  EXPECT_EQ(D32.At(1, 3), 0u);
  // 32 → 24 drops alpha; 32 → 32 keeps it; 24 → 24.
  TTestSurface D24(4, 4, 24);
  DrawDIBToSurface(D32.S, D24.S, 0, 0, {0, 0, 4, 4});
  EXPECT_EQ(D24.At(3, 2), 0x405060u);
  TTestSurface E32(4, 4, 32);
  DrawDIBToSurface(D32.S, E32.S, 0, 0, {1, 1, 4, 3});
  EXPECT_EQ(E32.At(0, 0), 0xFF102030u);
  TTestSurface E24(4, 4, 24);
  DrawDIBToSurface(D24.S, E24.S, -1, -1, {0, 0, 4, 4});
  EXPECT_EQ(E24.At(2, 1), 0x405060u);

  // 8 bits → 32 through the colours, honouring the destination's origin and clip.
  TTestSurface S8(2, 1, 8);
  S8.Colors[1] = 0x00AABBCC, S8.Colors[2] = 0x00112233;
  S8.Mem[0] = 1, S8.Mem[1] = 2;
  TTestSurface F32(6, 6, 32);
  SurfaceMoveOrigin(F32.S, 2, 2, 0);
  SurfaceSetClip(F32.S, {0, 0, 1, 3}, 0);
  DrawDIBToSurface(S8.S, F32.S, 0, 1, {0, 0, 2, 1});
  EXPECT_EQ(F32.At(2, 3), 0xFFAABBCCu);
  EXPECT_EQ(F32.At(3, 3), 0u);  // outside the clip
  // 16 bits (5-5-5) → 24.
  TTestSurface S16(1, 1, 16);
  S16.Set(0, 0, 0x7C00);
  DrawDIBToSurface(S16.S, E24.S, 3, 3, {0, 0, 1, 1});
  EXPECT_EQ(E24.At(3, 3), 0xFFFFFFu & UnpackPixel(MakeBitMasks(5, 5, 5), 0x7C00));
  // 4 bits → 4 bits, pixel by pixel.
  TTestSurface S4(3, 1, 4), D4(3, 1, 4);
  S4.Mem[0] = 0x12, S4.Mem[1] = 0x30;
  DrawDIBToSurface(S4.S, D4.S, 1, 0, {0, 0, 2, 1});
  EXPECT_EQ(D4.Mem[0], 0x01);
  EXPECT_EQ(D4.Mem[1], 0x20);
}

TEST(DIBBlits, CopyWithBorderAndMarginsCheckWhatTheyWrite) {
  TTestSurface S(2, 2, 32), D(4, 4, 32, 0x77);
  S.Set(0, 0, 1), S.Set(1, 0, 2), S.Set(0, 1, 3), S.Set(1, 1, 4);
  CopyWithBorder(S.S, D.S, 0, 0, {0, 0, 2, 2}, {1, 1, 1, 1}, true);
  EXPECT_EQ(D.At(0, 0), 1u);
  EXPECT_EQ(D.At(3, 0), 2u);
  EXPECT_EQ(D.At(3, 3), 4u);
  CopyWithBorder(S.S, D.S, 0, 0, {0, 0, 2, 2}, {1, 1, 1, 1}, false);
  EXPECT_EQ(D.At(0, 0), 0u);
  EXPECT_EQ(D.At(1, 1), 1u);
  // Past the destination or the source: nothing written.
  TTestSurface G(4, 4, 32, 0x55);
  CopyWithBorder(S.S, G.S, 1, 1, {0, 0, 2, 2}, {1, 1, 2, 1}, true);
  CopyWithBorder(S.S, G.S, 0, 0, {0, 0, 3, 2}, {0, 0, 0, 0}, true);
  EXPECT_EQ(G.Mem, std::vector<uint8_t>(64, 0x55));

  // Margins by repetition.
  TTestSurface M(4, 3, 32);
  M.Set(1, 1, 9), M.Set(2, 1, 8);
  FillMargins(M.S, {1, 1, 1, 1}, 1, 0);
  EXPECT_EQ(M.At(0, 1), 9u);
  EXPECT_EQ(M.At(3, 1), 8u);
  EXPECT_EQ(M.At(0, 0), 9u);
  EXPECT_EQ(M.At(3, 2), 8u);
  TTestSurface N(4, 3, 32, 0x11);
  FillMargins(N.S, {2, 0, 2, 0}, 1, 0);  // no inner column left: nothing
  FillMargins(N.S, {0, 3, 0, 0}, 1, 0);
  EXPECT_EQ(N.Mem, std::vector<uint8_t>(48, 0x11));
  FillMargins(N.S, {1, 0, 0, 1}, 0, 0xFF000000);
  EXPECT_EQ(N.At(0, 0), 0xFF000000u);
  EXPECT_EQ(N.At(2, 2), 0xFF000000u);
  EXPECT_EQ(N.At(1, 1), 0x11111111u);
}

TEST(DIBBlits, PremultiplyUnpremultiplyAndBoxBlurBounds) {
  TTestSurface T(2, 1, 32);
  T.Set(0, 0, 0x80FF8040), T.Set(1, 0, 0x00FFFFFF);
  PremultiplyRect(T.S, {-5, -5, 50, 50});
  EXPECT_EQ(T.At(0, 0) >> 24, 0x80u);
  EXPECT_EQ((T.At(0, 0) >> 16) & 0xFF, 0x80u);
  EXPECT_EQ(T.At(1, 0), 0u);
  UnpremultiplyRect(T.S, {0, 0, 2, 1});
  EXPECT_EQ((T.At(0, 0) >> 16) & 0xFF, 0xFFu);

  // A 3 × 3 box blur over the whole bitmap filters only the inner pixels.
  TTestSurface B(5, 5, 32);
  B.Set(2, 2, 0x09090909);
  BoxBlurRect(B.S, {0, 0, 5, 5}, {3, 3}, {1, 1});
  EXPECT_EQ(B.At(1, 1), 0x01010101u);
  EXPECT_EQ(B.At(0, 0), 0u);
  TTestSurface C(5, 5, 32, 7);
  BoxBlurRect(C.S, {-1, 0, 5, 5}, {3, 3}, {1, 1});  // reaches outside: nothing
  BoxBlurRect(C.S, {0, 0, 2, 2}, {3, 3}, {1, 1});   // nothing left inside
  EXPECT_EQ(C.Mem, std::vector<uint8_t>(100, 7));
}

TEST(DIBBlits, FillSurfaceRectModes) {
  // Width 1 at full alpha goes down the column path and gives what the row path gives.
  TTestSurface A(3, 4, 32), B(3, 4, 32);
  FillSurfaceRect(A.S, {1, 0, 2, 4}, 0xFF336699, 256);
  for (int y = 0; y < 4; ++y) B.Set(1, y, 0xFF336699);
  EXPECT_EQ(A.Mem, B.Mem);
  // Partial alpha: d = (d × (256 − a) + c × a) >> 8 on all four bytes.
  TTestSurface P(1, 1, 32, 0xFF);
  FillSurfaceRect(P.S, {0, 0, 1, 1}, 0x00000000, 64);
  EXPECT_EQ(P.At(0, 0), 0xBFBFBFBFu);
  TTestSurface Q(1, 1, 24, 0xFF);
  FillSurfaceRect(Q.S, {0, 0, 1, 1}, 0x00000000, 64);
  EXPECT_EQ(Q.At(0, 0), 0xBFBFBFu);
  // Add and subtract the colour scaled by alpha.
  TTestSurface R(1, 1, 32, 0x10);
  SurfaceSetBlendMode(R.S, 1);
  FillSurfaceRect(R.S, {0, 0, 1, 1}, 0x80808080, 128);
  EXPECT_EQ(R.At(0, 0), 0x50505050u);
  SurfaceSetBlendMode(R.S, 2);
  FillSurfaceRect(R.S, {0, 0, 1, 1}, 0xFFFFFFFF, 256);
  EXPECT_EQ(R.At(0, 0), 0u);
  // Channel mode: only that byte; an alpha past 256 counts as 256.
  TTestSurface C(1, 1, 32, 0x20);
  C.S.Channel = 2;
  SurfaceSetBlendMode(C.S, 3);
  FillSurfaceRect(C.S, {0, 0, 1, 1}, 0x00FF0000, 1000);
  EXPECT_EQ(C.At(0, 0), 0x20FF2020u);
  // Clipped, alpha 0 and unknown modes draw nothing.
  TTestSurface Z(2, 2, 32);
  SurfaceSetClip(Z.S, {0, 0, 1, 1}, 0);
  FillSurfaceRect(Z.S, {-3, -3, 9, 9}, 0xFFFFFFFF, 256);
  FillSurfaceRect(Z.S, {0, 0, 2, 2}, 0x12345678, 0);
  SurfaceSetBlendMode(Z.S, 9);
  FillSurfaceRect(Z.S, {0, 0, 2, 2}, 0x12345678, 256);
  EXPECT_EQ(Z.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Z.At(1, 1), 0u);
}

TEST(DIBBlits, BlendDIBWeights) {
  TTestSurface S(2, 1, 32), D(2, 1, 32, 0xFF);
  S.Set(0, 0, 0xFF102030);  // opaque: replaces
  S.Set(1, 0, 0x00000000);  // transparent: leaves
  TTestSurface Over = D;
  SurfaceBind(Over.S, Over.Mem.data(), 2, 1, 8, 32, &Over.Masks, Over.Colors);
  BlendDIB(S.S, Over.S, 0, 0, {0, 0, 2, 1}, 256);
  EXPECT_EQ(Over.At(0, 0), 0xFF102030u);
  EXPECT_EQ(Over.At(1, 0), 0xFFFFFFFFu);
  // The weight-256 blend is the "over" kernel exactly.
  std::vector<uint8_t> K = D.Mem;
  BlendPremulRows(S.Mem.data(), K.data(), 2, 1, 8, 8);
  EXPECT_EQ(Over.Mem, K);
  // A negative weight cross-fades: −128 halves the way to the source.
  TTestSurface F(1, 1, 32, 0xFF), Src(1, 1, 32);
  BlendDIB(Src.S, F.S, 0, 0, {0, 0, 1, 1}, -128);
  EXPECT_EQ(F.At(0, 0), 0x7F7F7F7Fu);
  // Weight 0 and other formats: nothing.
  TTestSurface G(1, 1, 32, 0x33), H24(1, 1, 24);
  BlendDIB(Src.S, G.S, 0, 0, {0, 0, 1, 1}, 0);
  BlendDIB(H24.S, G.S, 0, 0, {0, 0, 1, 1}, 256);
  EXPECT_EQ(G.At(0, 0), 0x33333333u);
}
