// The bitmap-class side of the drawing kernels: GDI composition, scaling of
// bitmaps and strips, pixels per inch, and the kernel gallery written to the
// build's artifacts folder (kernels-gallery.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "DIBmp.h"
#include "support/ArtifactPath.h"
#include "support/KernelGallery.h"

namespace {

class TKernelsEnvironment : public ::testing::Environment {
public:
  void SetUp() override { DIBmpStart(); }
  void TearDown() override { DIBmpStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TKernelsEnvironment());

void Paint(TDIB& B, uint32_t C) {
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x) B.SetPixel(x, y, C);
}

}  // namespace

TEST(DIBKernelsWin, AlphaBlendAcrossFormatsGoesThroughGDI) {
  // 32 → 24: the source's own alpha (premultiplied) and the constant alpha.
  TDIB S(4, 4, 32, false), D(4, 4, 24, false);
  Paint(S, 0x80808080);  // half-transparent premultiplied white
  Paint(D, 0x000000);
  AlphaBlendDIB(&S, &D, 0, 0, {0, 0, 4, 4}, 300);
  EXPECT_NEAR(int(D.GetPixel(1, 1) & 0xFF), 0x80, 2);
  // 24 → 32: no per-pixel alpha, constant 128.
  TDIB T(4, 4, 24, false), E(4, 4, 32, false);
  Paint(T, 0xFFFFFF);
  Paint(E, 0x00000000);
  AlphaBlendDIB(&T, &E, 1, 1, {0, 0, 4, 4}, 128);
  EXPECT_NEAR(int(E.GetPixel(2, 2) & 0xFF), 0x80, 2);
  EXPECT_EQ(E.GetPixel(0, 0) & 0xFFFFFF, 0u);
  // Equal formats take the portable path.
  TDIB F(2, 2, 32, true), G(2, 2, 32, true);
  Paint(F, 0xFFFFFFFF);
  AlphaBlendDIB(&F, &G, 0, 0, {0, 0, 2, 2}, 255);
  EXPECT_EQ(G.GetPixel(1, 1), 0xFFFFFFFFu);
}

TEST(DIBKernelsWin, AlphaBlendToDCNegativeAlphaIgnoresThePixelAlpha) {
  // A source of colour with alpha 0: with its alpha it adds fully (premultiplied
  // "over" keeps the destination and adds the colour); without it, it mixes by
  // the constant alpha.
  TDIB S(4, 4, 32, false), A(4, 4, 32, false), B(4, 4, 32, false);
  Paint(S, 0x00C8C8C8);
  Paint(A, 0xFF404040);
  Paint(B, 0xFF404040);
  AlphaBlendDIBToDC(&S, A.GetCanvas()->GetHandle(), 0, 0, {0, 0, 4, 4}, 128);
  AlphaBlendDIBToDC(&S, B.GetCanvas()->GetHandle(), 0, 0, {0, 0, 4, 4}, -128);
  GdiFlush();
  EXPECT_NEAR(int(A.GetPixel(1, 1) & 0xFF), 0x40 + 0xC8 / 2, 2);
  EXPECT_NEAR(int(B.GetPixel(1, 1) & 0xFF), (0x40 + 0xC8) / 2, 2);
  // Alpha 0 draws nothing.
  TDIB C(4, 4, 32, false);
  AlphaBlendDIBToDC(&S, C.GetCanvas()->GetHandle(), 0, 0, {0, 0, 4, 4}, 0);
  GdiFlush();
  EXPECT_EQ(C.GetPixel(1, 1), 0u);
}

TEST(DIBKernelsWin, ScaleStripImageByImage) {
  // Four images of 16 pixels, each its own colour, by 1.5: four of 24, none
  // taking a colour from its neighbour.
  TDIBmp M(64, 8, 32, true);
  M.SetILCount(4);
  const uint32_t Colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (int i = 0; i < 4; ++i)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) M.SetPixel(16 * i + x, y, Colors[i]);
  ScaleDIB(&M, 1.5, 1.5, 0);
  ASSERT_EQ(M.GetWidth(), 96);
  ASSERT_EQ(M.GetHeight(), 12);
  EXPECT_EQ(M.GetImageWidth(), 24);
  for (int i = 0; i < 4; ++i)
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_EQ(M.GetPixel(24 * i + x, y), Colors[i]) << i << ": " << x << "," << y;
  // A width per image follows the new width.
  TDIBmp N(32, 4, 32, true);
  N.SetILCount(-8);
  ScaleDIB(&N, 0.5, 0.5, 0);
  EXPECT_EQ(N.GetWidth(), 16);
  EXPECT_EQ(N.GetILCount(), -4);
  // A size that rounds to 0 and a bad factor leave the bitmap as it is.
  TDIB B(4, 4, 32, true);
  ScaleDIB(&B, 0.1, 1.0, 0);
  ScaleDIB(&B, std::nan(""), 1.0, 0);
  EXPECT_EQ(B.GetWidth(), 4);
  // Nearest neighbour keeps 8-bit indices; smaller formats become 24 bits first.
  TDIB P(4, 4, 8, true);
  P.GetBits()[0] = 7;
  ScaleDIB(&P, 2, 2, sfNearest);
  EXPECT_EQ(P.GetBitCount(), 8);
  EXPECT_EQ(P.GetBits()[1], 7);
  TDIB Q(4, 4, 16, true);
  ScaleDIB(&Q, 2, 2, sfNearest);
  EXPECT_EQ(Q.GetBitCount(), 24);
  EXPECT_EQ(Q.GetWidth(), 8);
}

TEST(DIBKernelsWin, SetPixelsPerInch) {
  TDIB B(10, 6, 32, true);
  B.PixelsPerInch = 96;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) B.SetPixel(x, y, 0xFF000000u | uint32_t(x * 20 + y));
  TDIB Before(&B, true);
  // Below 96 counts as 96: factor 1, the same size and pixels.
  B.SetPixelsPerInch(72, sfNearest);
  EXPECT_EQ(B.PixelsPerInch, 96);
  ASSERT_EQ(B.GetWidth(), 10);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(B.GetPixel(x, y), Before.GetPixel(x, y));
  B.SetPixelsPerInch(192, sfNearest);
  EXPECT_EQ(B.PixelsPerInch, 192);
  EXPECT_EQ(B.GetWidth(), 20);
  EXPECT_EQ(B.GetHeight(), 12);
  EXPECT_EQ(B.GetPixel(7, 5), Before.GetPixel(3, 2));
}

TEST(DIBKernelsWin, GalleryPicture) {
  TDIB G(GalleryWidth, GalleryHeight, 32, false);
  DrawKernelGallery(G);
  EXPECT_EQ(SurfaceHash(G), KernelGalleryHash);
  SetOpaqueAlpha(G, {0, 0, GalleryWidth, GalleryHeight});
  const std::wstring Out = ArtifactPath(L"kernels-gallery.png");
  if (!Out.empty()) SaveDIBAsPNG(&G, Out);
}
