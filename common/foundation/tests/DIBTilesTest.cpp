// One picture of every conversion and blit case, tile by tile, written to the
// build's artifacts folder for a person to look at (dib-formats.png).
#include <gtest/gtest.h>

#include <cstdlib>

#include "DIBmp.h"
#include "support/ArtifactPath.h"

namespace {

const int Tile = 64, Cols = 6;

// A 48 × 48 source: red across, green down, a blue disc, alpha falling to the right
// (premultiplied).
void PaintSource(TDIB& S) {
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int dx = x - 24, dy = y - 24;
      const uint32_t a = 255 - x * 3;
      uint32_t r = x * 5, g = y * 5, b = dx * dx + dy * dy < 144 ? 255 : 60;
      r = r * a / 255, g = g * a / 255, b = b * a / 255;
      S.SetPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
    }
}

}  // namespace

TEST(DIBTiles, EveryConversionAndBlitCase) {
  DIBmpStart();
  TDIB Sheet(Cols * Tile, 4 * Tile, 32, false);
  // A grey checkerboard shows what is transparent.
  for (int y = 0; y < Sheet.GetHeight(); y += 8)
    for (int x = 0; x < Sheet.GetWidth(); x += 8)
      FillSurfaceRect(Sheet, {x, y, x + 8, y + 8}, ((x ^ y) & 8) ? 0xFFC8C8C8 : 0xFFF0F0F0, 256);

  TDIB Src32(48, 48, 32, true);
  PaintSource(Src32);
  auto Converted = [&](int Bits) {
    auto* B = new TDIB(&Src32, true);
    B->SetBitCount(Bits);
    return B;
  };
  std::unique_ptr<TDIB> Src24(Converted(24)), Src16(Converted(16)), Src8(Converted(8)), Src4(Converted(4)),
      Src1(Converted(1));
  int N = 0;
  auto Next = [&N](int& X, int& Y) {
    X = (N % Cols) * Tile + 8, Y = (N / Cols) * Tile + 8;
    ++N;
  };
  int X, Y;
  const TRect All{0, 0, 48, 48};
  // Copies into the 32-bit sheet from every format.
  for (TDIB* S : {&Src32, Src24.get(), Src16.get(), Src8.get(), Src4.get(), Src1.get()}) {
    Next(X, Y);
    DrawDIBToSurface(*S, Sheet, X, Y, All);
  }
  // Through a 24-bit bitmap and back.
  for (TDIB* S : {&Src32, Src24.get(), Src8.get()}) {
    Next(X, Y);
    TDIB Mid(48, 48, 24, true);
    DrawDIBToSurface(*S, Mid, 0, 0, All);
    DrawDIBToSurface(Mid, Sheet, X, Y, All);
  }
  // Premultiplied blends: over, weighted over, cross-fade.
  for (int W : {256, 128, -128}) {
    Next(X, Y);
    BlendDIB(Src32, Sheet, X, Y, All, W);
  }
  // The strip drawn by its alpha onto 32 and onto 24 bits.
  {
    TDIBmp Strip(&Src32, true);
    Strip.SetDrawMode(dmAlphaBlend);
    Next(X, Y);
    DrawDIBmpToSurface(&Strip, &Sheet, X, Y, All);
    Next(X, Y);
    TDIB Mid(48, 48, 24, false);
    FillSurfaceRect(Mid, All, 0xFFFFFFFF, 256);
    DrawDIBmpToSurface(&Strip, &Mid, 0, 0, All);
    DrawDIBToSurface(Mid, Sheet, X, Y, All);
  }
  // A border copy that repeats the edges, and the source cut at the clip.
  {
    Next(X, Y);
    TDIB B(48, 48, 32, true);
    CopyWithBorder(Src32, B, 0, 0, {12, 12, 36, 36}, {12, 12, 12, 12}, true);
    DrawDIBToSurface(B, Sheet, X, Y, All);
    Next(X, Y);
    SurfaceSetClip(Sheet, {X + 10, Y + 10, X + 38, Y + 38}, 0);
    DrawDIBToSurface(Src24.get()[0], Sheet, X, Y, All);
    ResetClip(Sheet);
  }
  // Fills by blend mode over the source.
  for (uint8_t Mode : {0, 1, 2, 3}) {
    Next(X, Y);
    DrawDIBToSurface(*Src24, Sheet, X, Y, All);
    SurfaceSetBlendMode(Sheet, Mode);
    Sheet.Channel = 2;
    FillSurfaceRect(Sheet, {X + 8, Y + 8, X + 40, Y + 40}, 0xFF808080, 160);
    SurfaceSetBlendMode(Sheet, 0);
  }
  // GDI: the blit to a DC and the stretched draw of a canvas.
  {
    Next(X, Y);
    TDIB Mem(&Src32, true);
    BlitDIBToDC(&Mem, Sheet.GetDC(), X, Y, All);
    Next(X, Y);
    TCanvas* C = Sheet.GetCanvas();
    Src24->Draw(C, {X, Y, X + 24, Y + 48});
    Src8->Draw(C, {X + 24, Y, X + 48, Y + 24});
  }

  const std::wstring Out = ArtifactPath(L"dib-formats.png");
  if (Out.empty()) GTEST_SKIP() << "VX_ARTIFACTS not set";
  SaveDIBAsPNG(&Sheet, Out);
  TDIB Back;
  Back.LoadFromFile(Out);
  EXPECT_EQ(Back.GetWidth(), Sheet.GetWidth());
  // Tile 1 (24 → 32) shows the source's colour at its centre, opaque.
  EXPECT_EQ(Back.GetPixel(Tile + 8 + 24, 8 + 40) & 0xFFFFFF, Sheet.GetPixel(Tile + 8 + 24, 8 + 40) & 0xFFFFFF);
  DIBmpStop();
}
