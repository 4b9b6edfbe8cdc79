// The gallery of the drawing kernels: knobs, rings, glows, frames, gradients and
// patterns on one 32-bit surface of GalleryWidth × GalleryHeight. The kernel
// tests compare its pixels with the recorded ones; the Windows test also writes
// it as artifacts/kernels-gallery.png.
#pragma once
#include <cstdint>

#include "DIBFills.h"
#include "DIBShapes.h"

constexpr int GalleryWidth = 384, GalleryHeight = 256;
// SurfaceHash of the gallery as the kernels draw it.
constexpr uint64_t KernelGalleryHash = 4374042589240428401ull;

// FNV-1a over the pixel bytes, row by row.
inline uint64_t SurfaceHash(const TDIBSurface& S) {
  uint64_t H = 14695981039346656037ull;
  for (int y = 0; y < S.Height; ++y)
    for (int i = 0; i < S.Width * S.BytesPerPixel; ++i) H = (H ^ S.Bits[y * S.Stride + i]) * 1099511628211ull;
  return H;
}

inline void DrawKernelGallery(TDIBSurface& S) {
  SurfaceSetBlendMode(S, sbmNormal);
  FillDitheredGradient(S, {0, 0, GalleryWidth, GalleryHeight}, 0xFF3A4048, 0xFF15181C, 256, 0);
  // Row 1: three knobs, each a body, a conic light ring added on it and a pointer.
  // The pointer's angle, with its sine and cosine written out (no library's rounding).
  const float Angles[3] = {-2.2f, 0.3f, 2.0f};
  const float Sines[3] = {-0.8084964f, 0.2955202f, 0.9092974f}, Cosines[3] = {-0.5885011f, 0.9553365f, -0.4161468f};
  for (int k = 0; k < 3; ++k) {
    const float Cx = 64.0f + 128.0f * float(k), Cy = 64.0f;
    FillGlowRing(S, Cx, Cy + 3, 38, 54, 0xFF000000, 0.6f, 3.0f);
    FillRingAA(S, Cx, Cy, 0, 40, 0xFF101214, 1.0f);
    FillRingAA(S, Cx, Cy, 0, 37, 0xFF5A6270, 1.0f);
    SurfaceSetBlendMode(S, sbmAdd);
    FillConicRingAA(S, Cx, Cy, 30, 37, 0xFFFFFFFF, 0.35f, 2, crLinearWave | crSquare | crRadialFade, 0.45f, 1, 0.2f,
                    0);
    FillConicRingAA(S, Cx, Cy, 0, 30, 0xFFFFFFFF, 0.12f, 5, crBell, Angles[k], 1, 0.2f, 0.3f);
    SurfaceSetBlendMode(S, sbmNormal);
    const float Sn = Sines[k], Cs = Cosines[k];
    DrawLineAA(S, Cx + 8 * Sn, Cy - 8 * Cs, Cx + 30 * Sn, Cy - 30 * Cs, 2.2f, 0xFFF0A030, 0xFF00FF00u, 1.0f);
  }
  // Row 2: rings of both paths, the sub-pixel ring, a glow and an LED.
  FillRingAA(S, 40.5f, 168.25f, 10, 14, 0xFF60C0FF, 1.0f);
  FillRingAA(S, 104.0f, 168.0f, 26, 30, 0xFF60C0FF, 0.8f);
  FillRingSubpixelAA(S, 168.3f, 168.0f, 6, 12, 0xFFFFFFFF, 1.0f);
  SurfaceSetBlendMode(S, sbmAdd);
  S.NoiseDither = 1;
  FillEllipseGlow(S, 232.0f, 168.0f, 28, 0.6f, 0xFF606060, 1.0f, 4.0f);
  S.NoiseDither = 0;
  DrawGlowAA(S, 300.0f, 168.0f, 22, 0xFF30FF60, 0.5f, 16);
  SurfaceSetBlendMode(S, sbmNormal);
  FillRingAA(S, 300.0f, 168.0f, 0, 6, 0xFF30FF60, 1.0f);
  FillRadialRamp(S, 352.0f, 168.0f, 8, 20, 0xFF000000, 0.8f, true);
  // Row 3: frames, a bevel, a three-tone band and the patterns.
  DrawRoundFrame(S, {8, 208, 72, 248}, 8, 3, 0xFFD0D0D0, 200);
  DrawSoftFrame(S, {80, 208, 144, 248}, 2, 2, 0xFF80A0FF, 160);
  DrawBevelRect(S, {152, 208, 200, 248}, 0xFFFFFFFF, 0xFF000000, 256);
  FillThreeToneBand(S, {153, 209, 199, 247}, 0xFF707880, 0xFF404850, 0xFF202428, true);
  for (int k = 0; k < 5; ++k)
    FillPatternRect(S, {208 + 34 * k, 208, 238 + 34 * k, 248}, 0xFF202020, 0xFF909090, 0xFF505050, k);
}
