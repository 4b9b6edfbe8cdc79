#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DIBCompose.h"
#include "support/TestSurface.h"

namespace {

void Paint(TTestSurface& T, uint32_t C) {
  for (int y = 0; y < T.S.Height; ++y)
    for (int x = 0; x < T.S.Width; ++x) T.Set(x, y, C);
}

}  // namespace

TEST(DIBCompose, AlphaBlendConstantAlpha) {
  TTestSurface S(2, 2, 32), D(2, 2, 32);
  Paint(S, 0xFFFFFFFF);
  Paint(D, 0x00000000);
  // 128: (255·128 + 0·127)/255 rounded.
  AlphaBlendDIB(S.S, D.S, 0, 0, {0, 0, 2, 2}, 128);
  EXPECT_EQ(D.At(1, 1), 0x80808080u);
  // Above 255 composes as 255 (the source replaces), 0 and below draw nothing.
  TTestSurface E(2, 2, 32), F(2, 2, 32);
  Paint(E, 0x20304050);
  AlphaBlendDIB(S.S, E.S, 0, 0, {0, 0, 2, 2}, 300);
  Paint(F, 0x20304050);
  AlphaBlendDIB(S.S, F.S, 0, 0, {0, 0, 2, 2}, 255);
  EXPECT_EQ(E.Mem, F.Mem);
  EXPECT_EQ(E.At(0, 0), 0xFFFFFFFFu);
  TTestSurface G(2, 2, 32);
  AlphaBlendDIB(S.S, G.S, 0, 0, {0, 0, 2, 2}, 0);
  AlphaBlendDIB(S.S, G.S, 0, 0, {0, 0, 2, 2}, -40);
  EXPECT_EQ(G.At(0, 0), 0u);
  // 24 bits; clipped to the destination; a pair of formats left to GDI draws nothing here.
  TTestSurface S24(3, 3, 24), D24(2, 2, 24), D32(2, 2, 32);
  Paint(S24, 0xFFFFFF);
  AlphaBlendDIB(S24.S, D24.S, 1, 1, {0, 0, 3, 3}, 255);
  EXPECT_EQ(D24.At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(D24.At(0, 0), 0u);
  AlphaBlendDIB(S24.S, D32.S, 0, 0, {0, 0, 3, 3}, 255);
  EXPECT_EQ(D32.At(0, 0), 0u);
}

TEST(DIBCompose, AlphaBlendRoundsAsTheDivision) {
  // Every source and destination byte against (s·255a + d·255(255 − a) + 255²/2)/255²,
  // in rows whose length is no multiple of the vector step.
  for (int A : {1, 77, 128, 254}) {
    TTestSurface S(255, 64, 32), D(255, 64, 32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 255; ++x) {
        uint32_t Sv = 0, Dv = 0;
        for (int c = 0; c < 4; ++c) Sv |= uint32_t((x + 64 * c) & 255) << (8 * c), Dv |= uint32_t((y * 4 + c) & 255) << (8 * c);
        S.Set(x, y, Sv), D.Set(x, y, Dv);
      }
    TTestSurface Before = D;
    AlphaBlendDIB(S.S, D.S, 0, 0, {0, 0, 255, 64}, A);
    for (size_t i = 0; i < D.Mem.size(); ++i) {
      const int Want = (S.Mem[i] * 255 * A + Before.Mem[i] * 255 * (255 - A) + 65025 / 2) / 65025;
      ASSERT_EQ(D.Mem[i], Want) << A << ": " << i;
    }
  }
}

TEST(DIBCompose, CompositeReadsTheSecondSourceOnlyWhereItIs) {
  // The second source is smaller than the rectangle: only the part it holds is
  // composed (the sanitizer sees any read past it).
  TTestSurface A(8, 8, 32), B(3, 3, 32), D(8, 8, 32);
  Paint(A, 0xFFFFFFFF);
  Paint(B, 0x80808080);
  CompositeDIB3(A.S, B.S, -1, -1, D.S, 0, 0, {0, 0, 8, 8}, 5 /* plus */, 64, 255);
  EXPECT_EQ(D.At(0, 0), 0u);           // B's (−1, −1)
  EXPECT_EQ(D.At(1, 1), 0xC0C0C0C0u);  // plus: 255·64/255 + 128·255/255
  EXPECT_EQ(D.At(3, 3), 0xC0C0C0C0u);
  EXPECT_EQ(D.At(4, 4), 0u);           // past B's right and bottom
  // The destination point clips the first source; the second follows the offset.
  TTestSurface E(8, 8, 32);
  CompositeDIB3(A.S, B.S, 0, 0, E.S, -1, -1, {0, 0, 4, 4}, 5, 64, 255);
  EXPECT_EQ(E.At(0, 0), 0xC0C0C0C0u);  // A (1, 1) with B (1, 1)
  EXPECT_EQ(E.At(1, 1), 0xC0C0C0C0u);
  EXPECT_EQ(E.At(2, 2), 0u);
  // A first source that is not premultiplied uses the rule's premultiplied form.
  A.S.PremultiplyAlpha = 1;
  TTestSurface P(1, 1, 32), Q(1, 1, 32);
  CompositeDIB3(A.S, B.S, 0, 0, P.S, 0, 0, {0, 0, 1, 1}, 0, 128, 128);
  A.S.PremultiplyAlpha = 0;
  CompositeDIB3(A.S, B.S, 0, 0, Q.S, 0, 0, {0, 0, 1, 1}, 0, 128, 128);
  // over, not premultiplied: (255·128·255 + 128·128·127)/255²; premultiplied: (255·255 + 128·127)/255
  EXPECT_EQ(P.At(0, 0), 0xA0A0A0A0u);
  EXPECT_EQ(Q.At(0, 0), 0xFFFFFFFFu);
}

TEST(DIBCompose, ResizeNearestAndConstantImages) {
  // Nearest neighbour × 2 repeats each pixel into a 2 × 2 block.
  TTestSurface S(3, 2, 32), D(6, 4, 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) S.Set(x, y, 0xFF000000u | uint32_t(y * 3 + x + 1) * 0x111111u);
  ResizeDIBRect(S.S, D.S, {0, 0, 3, 2}, {0, 0, 6, 4}, 2, 2, 0, 0, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(D.At(x, y), S.At(x / 2, y / 2)) << x << "," << y;
  // Lanczos up and super-sampling down keep a constant image constant, in every format.
  for (int Bits : {8, 24, 32}) {
    TTestSurface C(10, 10, Bits, 0x5A), Up(25, 25, Bits), Down(4, 4, Bits);
    ResizeDIBRect(C.S, Up.S, {0, 0, 10, 10}, {0, 0, 25, 25}, 2.5, 2.5, 0, 0, 16);
    ResizeDIBRect(C.S, Down.S, {0, 0, 10, 10}, {0, 0, 4, 4}, 0.4, 0.4, 0, 0, 8);
    for (TTestSurface* T : {&Up, &Down})
      for (int y = 0; y < T->S.Height; ++y)
        for (int i = 0; i < T->S.Width * T->S.BytesPerPixel; ++i)
          ASSERT_EQ(T->S.Bits[y * T->S.Stride + i], 0x5A) << Bits << " bits, " << i << "," << y;
  }
}

TEST(DIBCompose, ResizeBordersAndRefusals) {
  // A replicated border keeps the edges of a constant image; a constant (zero)
  // border darkens them.
  TTestSurface C(8, 8, 32, 0xC8), Rep(16, 16, 32), Zero(16, 16, 32);
  ResizeDIBRect(C.S, Rep.S, {0, 0, 8, 8}, {0, 0, 16, 16}, 2, 2, 0, 0, 16 | rfReplicateBorder);
  ResizeDIBRect(C.S, Zero.S, {0, 0, 8, 8}, {0, 0, 16, 16}, 2, 2, 0, 0, 16 | rfConstBorder);
  EXPECT_EQ(Rep.At(0, 0), 0xC8C8C8C8u);
  EXPECT_EQ(Rep.At(15, 8), 0xC8C8C8C8u);
  EXPECT_LT(Zero.At(0, 8) & 0xFF, 0xC0u);
  EXPECT_EQ(Zero.At(8, 8), 0xC8C8C8C8u);
  // Factors ≤ 0 or not finite draw nothing; a destination rectangle past the
  // bitmap writes only inside it.
  TTestSurface D(4, 4, 32);
  for (double F : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
    ResizeDIBRect(C.S, D.S, {0, 0, 8, 8}, {0, 0, 4, 4}, F, 0.5, 0, 0, 8);
  EXPECT_EQ(D.At(0, 0), 0u);
  ResizeDIBRect(C.S, D.S, {0, 0, 8, 8}, {-8, -8, 40, 40}, 6, 6, 0, 0, 1);
  EXPECT_EQ(D.At(3, 3), 0xC8C8C8C8u);
  // Formats must match and be 8, 24 or 32 bits.
  TTestSurface E(4, 4, 24);
  ResizeDIBRect(C.S, E.S, {0, 0, 8, 8}, {0, 0, 4, 4}, 0.5, 0.5, 0, 0, 8);
  EXPECT_EQ(E.At(0, 0), 0u);
}
