// The vector renderer's pictures: small scenes, each drawn into a surface of
// SceneWidth × SceneHeight through the surface's renderer (origin-relative), that
// the tests compare with their golden PNGs, and the gallery of all of them.
#pragma once
#include <cstdint>

#include "DIBBlits.h"
#include "DIBVector.h"

constexpr int SceneWidth = 128, SceneHeight = 96;

inline IVectorRenderer* SceneRenderer(TDIBSurface& S, uint32_t Background) {
  FillSurfaceRect(S, {0, 0, SceneWidth, SceneHeight}, Background, 256);
  IVectorRenderer* R = GetSurfaceRenderer(S, &S);
  R->SetBlendMode(16);
  R->SetLineJoin(2);
  R->SetLineCap(0);
  R->SetLineWidth(1);
  return R;
}

// An outer disc with an inner one of the other winding (a ring), and one of the same winding (no hole).
inline void SceneRings(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF202830);
  R->SetFillColor(0xFFFFC040);
  R->ResetPath();
  R->AddEllipse(40, 48, 30, 30, 0);
  R->AddEllipse(40, 48, 15.5, 15.5, 1);
  R->DrawPath(0);
  R->SetFillColor(0xC04080FF);
  R->ResetPath();
  R->AddEllipse(98, 48, 24, 20, 1);
  R->AddEllipse(98, 48, 12, 10, 1);
  R->DrawPath(0);
}

// A rectangle on half-pixel edges: every edge pixel half covered.
inline void SceneHalfPixel(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF000000);
  R->SetFillColor(0xFFFFFFFF);
  R->ResetPath();
  R->MoveTo(10.5, 10.5);
  R->LineTo(60.5, 10.5);
  R->LineTo(60.5, 40.5);
  R->LineTo(10.5, 40.5);
  R->ClosePath();
  R->DrawPath(0);
  // An outline of width 1 on whole pixels: one pixel row at half on each side.
  R->SetLineColor(0xFF40FF40);
  R->ResetPath();
  R->MoveTo(70, 10);
  R->LineTo(120, 10);
  R->LineTo(120, 86);
  R->LineTo(70, 86);
  R->ClosePath();
  R->DrawPath(1);
}

// The three caps (butt, round, square) between guides, and the three joins (miter, arrow, round).
inline void SceneStrokes(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF303030);
  R->SetLineColor(0xFF4040FF);
  R->SetLineWidth(1);
  R->DrawLine(16.5, 4, 16.5, 54);
  R->DrawLine(100.5, 4, 100.5, 54);
  R->SetLineColor(0xFFE0E0E0);
  R->SetLineWidth(9);
  const int Caps[3] = {0, 1, 2};
  for (int k = 0; k < 3; ++k) {
    R->SetLineCap(Caps[k]);
    R->DrawLine(16.5, 14 + 16 * k, 100.5, 14 + 16 * k);
  }
  R->SetLineCap(0);
  R->SetLineWidth(7);
  R->SetLineColor(0xFF40C0FF);
  for (int k = 0; k < 3; ++k) {
    R->SetLineJoin(k);
    R->ResetPath();
    R->MoveTo(8 + 40 * k, 90);
    R->LineTo(24 + 40 * k, 62);
    R->LineTo(40 + 40 * k, 90);
    R->DrawPath(1);
  }
}

// Linear, radial and elliptic gradients, each with a table of its own ramp.
inline void SceneGradients(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF101010);
  auto Box = [R](double L, double T, double Rt, double B) {
    R->ResetPath();
    R->MoveTo(L, T);
    R->LineTo(Rt, T);
    R->LineTo(Rt, B);
    R->LineTo(L, B);
    R->ClosePath();
  };
  R->SetLinearGradient(4, 8, 40, 88, 0);
  SetGradientRamp(S, 0xFF0000FF, 0xFFFF8000, 0, 0, 0);
  Box(4, 8, 40, 88);
  R->DrawPath(0);
  R->SetRadialGradient(62, 48, 26, 0);
  SetGradientRamp3(S, 0xFFFFFFFF, 0xFF00C0FF, 0x00000000, 128, 0, 1, 0, 0);
  Box(44, 8, 80, 88);
  R->DrawPath(0);
  R->SetEllipticGradient(104, 48, 30, 4, 0.6, 0);
  SetLevelRamp(S, 0xFF406080, 100, -60, 1, 0, 0);
  Box(84, 8, 124, 88);
  R->DrawPath(0);
}

// The fourteen corner kinds as outlines, a round frame of each kind.
inline void SceneCorners(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF181C20);
  R->SetLineColor(0xFFFFFFFF);
  R->SetLineWidth(1.5);
  for (int k = 0; k < 14; ++k) {
    const float L = 3.0f + float(k % 5) * 25.0f, T = 4.0f + float(k / 5) * 31.0f;
    FrameCorners C{L, T, L + 21, T + 26, {8, 8, 8, 8}, {8, 8, 8, 8}, {1, 1, 1, 1},
                   {uint8_t(k), uint8_t(k), uint8_t(k), uint8_t(k)}};
    BuildFramePath(S, C);
    R->DrawPath(1);
  }
}

// Shapes reaching past a clip on every side, one of them from left of it.
inline void SceneClip(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF402020);
  const TRect Saved = SurfaceGetClip(S);
  SurfaceSetClip(S, {20, 16, 108, 80}, 1);
  FillSurfaceRect(S, {20, 16, 108, 80}, 0xFF204020, 256);
  R->SetFillColor(0xFF80FFFF);
  R->ResetPath();
  R->AddEllipse(64, 48, 50, 44, 0);
  R->AddEllipse(64, 48, 20, 20, 1);
  R->DrawPath(0);
  R->SetFillColor(0xA0FF40FF);
  R->ResetPath();
  R->MoveTo(-40, 20);
  R->LineTo(40, 40);
  R->LineTo(-40, 60);
  R->ClosePath();
  R->DrawPath(0);
  SurfaceSetClip(S, Saved, 1);
}

// Transforms about a point, arcs and quadratic curves, and the additive blend.
inline void SceneTransforms(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF000000);
  R->SetBlendMode(28);
  const uint32_t Colors[3] = {0xFF0000C0, 0xFF00C000, 0xFFC00000};
  for (int k = 0; k < 3; ++k) {
    R->SetFillColor(Colors[k]);
    R->ResetPath();
    R->AddEllipse(26 + 12 * (k == 1) - 6 * (k == 2) + 6 * (k == 0), 30 + 14 * (k != 1), 16, 16, 0);
    R->DrawPath(0);
  }
  R->SetBlendMode(16);
  SyncRendererOrigin(S);
  RotateAround(S, 92, 30, 0.5, 0, 0);
  ScaleAround(S, 92, 30, 1.4, 0.7, 0, 0);
  R->SetFillColor(0xFF30A0FF);
  R->SetLineColor(0xFFFFFFFF);
  R->SetLineWidth(2);
  R->ResetPath();
  R->MoveTo(80, 18);
  R->LineTo(104, 18);
  R->LineTo(104, 42);
  R->LineTo(80, 42);
  R->ClosePath();
  R->DrawPath(5);
  SyncRendererOrigin(S);
  R->SetFillColor(0xFF40FF80);
  R->ResetPath();
  R->MoveTo(80, 88);
  R->LineTo(80, 60);
  R->ArcTo(20, 20, 0, 0, 1, 108, 88);
  R->ClosePath();
  R->DrawPath(0);
  R->SetLineColor(0xFFFFD040);
  R->SetLineWidth(3);
  R->SetLineCap(1);
  R->ResetPath();
  R->MoveTo(6, 90);
  R->QuadTo(36, 40, 66, 90);
  R->DrawPath(1);
  R->SetLineCap(0);
}

// Framed buttons as the frame styles draw them: a body moved inward by an outline
// band under a vertical gradient, an outline moved outward, a hit test per frame.
inline void SceneBands(TDIBSurface& S) {
  IVectorRenderer* R = SceneRenderer(S, 0xFF282828);
  const FrameCorners Frames[2] = {
      {8, 10, 120, 42, {10, 10, 10, 10}, {10, 10, 10, 10}, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {8, 54, 120, 86, {12, 4, 12, 4}, {12, 4, 12, 4}, {1, 1, 1, 1}, {1, 3, 1, 3}},
  };
  for (int k = 0; k < 2; ++k) {
    const FrameCorners& F = Frames[k];
    BuildFramePath(S, F);
    R->SetLineJoin(k == 0 ? 2 : 0);
    R->SetLinearGradient(F.Left, F.Top, F.Left, F.Bottom, 0);
    SetLevelRamp(S, 0xFF705840, 60, -30, 0.5f, 0, 0);
    R->SetOutlineBand(-2, 2.70710678118);
    R->DrawPath(0);
    R->SetLineColor(k == 0 ? 0xFFFFC080 : 0xC080FFC0);
    R->SetLineWidth(1);
    R->SetOutlineBand(0.5, 1.20710678118);
    R->DrawPath(1);
  }
  R->SetLineJoin(2);
}

struct TVectorScene {
  const char* Name;
  void (*Draw)(TDIBSurface&);
};
inline const TVectorScene VectorScenes[] = {
    {"rings", SceneRings},   {"halfpixel", SceneHalfPixel}, {"strokes", SceneStrokes},       {"gradients", SceneGradients},
    {"corners", SceneCorners}, {"clip", SceneClip},         {"transforms", SceneTransforms}, {"bands", SceneBands},
};
constexpr int VectorSceneCount = int(sizeof(VectorScenes) / sizeof(VectorScenes[0]));
constexpr int GalleryColumns = 4;

// All scenes side by side on one surface of GalleryColumns × 2 scene cells, each
// drawn at its own origin and clip.
inline void DrawVectorGallery(TDIBSurface& S) {
  FillSurfaceRect(S, {0, 0, S.Width, S.Height}, 0xFF000000, 256);
  for (int i = 0; i < VectorSceneCount; ++i) {
    const int X = (i % GalleryColumns) * SceneWidth, Y = (i / GalleryColumns) * SceneHeight;
    SurfaceMoveOrigin(S, X - S.OriginX, Y - S.OriginY, 1);
    SurfaceSetClip(S, {0, 0, SceneWidth, SceneHeight}, 1);
    VectorScenes[i].Draw(S);
  }
  SurfaceMoveOrigin(S, -S.OriginX, -S.OriginY, 1);
  ResetClip(S);
}
