/*
 * Feeds the surface's vector renderer with paths, gradient tables and transforms, and fills
 * fractional rectangles without it, through the surface's own pixel routines. DIBVectorStart must
 * run first, because round corners read RoundCornerK, which is 0 until then. The path and gradient
 * routines leave their result in the renderer: BuildFramePath only builds the outline, while
 * DrawRing also draws. The gradient setters turn renderer colours into a start and a difference,
 * scaled by 128.
 */
#include "DIBVector.h"

#include <algorithm>
#include <cmath>

#include "DIBBlits.h"
#include "DIBFills.h"
#include "RowKernels.h"

double OneMinusKappa = 0;
float RoundCornerK = 0;
double InvSinQuarterPi = 0;
float GammaTable[257] = {};
float InverseGamma = 1;

void BuildGammaTable(float Gamma) {
  // The extra entry lets a weight of 256 index the table. Gamma must not be 0, since its
  // reciprocal is stored too.
  for (int i = 0; i <= 256; ++i) GammaTable[i] = std::pow(float(i) / 255.0f, Gamma) * 255.0f;
  InverseGamma = 1.0f / Gamma;
}

void DIBVectorStart() {
  // Gives about 0.4477: the control points of a quarter circle with radius 10 lie 4.48 from the
  // corner point.
  OneMinusKappa = 1.0 - (std::sqrt(2.0) - 1.0) * 4.0 / 3.0;
  RoundCornerK = float(OneMinusKappa);
  InvSinQuarterPi = 1.0 / std::sin(3.14159265358979323846 / 4);
  BuildGammaTable(1.4f);
}

namespace {

// The surface's renderer, made for the bitmap that holds the surface (a bare surface stands for itself).
IVectorRenderer* RendererOf(TDIBSurface& S) {
  return S.Renderer ? S.Renderer : GetSurfaceRenderer(S, S.Owner ? S.Owner : &S);
}

// Renderer colours have red in the low byte, the tables blue first.
uint32_t SwapRedBlue(uint32_t C) { return (C & 0xFF00FF00u) | ((C & 0xFF) << 16) | ((C >> 16) & 0xFF); }

// A length of 0 is normal: SetGradientRamp3 passes it for one half when Middle is 0 or 256, and
// then nothing may be written.
void Ramp(int16_t* T, int N, const TFloat4& Start, const TFloat4& Delta, float Curve, uint32_t Flags) {
  if (N > 0) MakeColorRamp(T, N, Start.V, Delta.V, Curve, Flags);
}

// A ramp between two renderer colours.
void RampBetween(int16_t* T, int N, uint32_t C1, uint32_t C2, float Curve, uint32_t Flags) {
  // The ramp wants a start and a difference, not two ends. At scale 128 a full channel is 255 ×
  // 128 = 32640, which still fits the table's int16_t.
  const TFloat4 A = ColorToFloats128(SwapRedBlue(C1));
  Ramp(T, N, A, Float4Sub(ColorToFloats128(SwapRedBlue(C2)), A), Curve, Flags);
}

// Only the colour lanes move; opacity has a difference of 0. From −20 to 20 starts 2560 below the
// scaled colour and rises by 5120.
void LevelStart(uint32_t C, float From, float To, TFloat4& Start, TFloat4& Delta) {
  Start = Float4Add3(ColorToFloats128(SwapRedBlue(C)), From * 128);
  Delta = Float4Set3((To - From) * 128);
}

}  // namespace

TFloat4 ColorToFloats(uint32_t C) {
  return {{float(C & 0xFF), float((C >> 8) & 0xFF), float((C >> 16) & 0xFF), float(C >> 24)}};
}
TFloat4 ColorToFloats128(uint32_t C) { return Float4Scale(ColorToFloats(C), 128); }
TFloat4 Float4Add(const TFloat4& A, const TFloat4& B) {
  return {{A.V[0] + B.V[0], A.V[1] + B.V[1], A.V[2] + B.V[2], A.V[3] + B.V[3]}};
}
TFloat4 Float4Sub(const TFloat4& A, const TFloat4& B) {
  return {{A.V[0] - B.V[0], A.V[1] - B.V[1], A.V[2] - B.V[2], A.V[3] - B.V[3]}};
}
TFloat4 Float4Scale(const TFloat4& A, float K) { return {{A.V[0] * K, A.V[1] * K, A.V[2] * K, A.V[3] * K}}; }
TFloat4 Float4Set3(float V) { return {{V, V, V, 0}}; }
TFloat4 Float4Add3(const TFloat4& A, float V) { return {{A.V[0] + V, A.V[1] + V, A.V[2] + V, A.V[3]}}; }

// ---------------------------------------------------------------------------
// Frame outline path

const float CornerShapes[12][6] = {
    {1, 0.5f, 0, 0, 1, 0.5f}, {0.5f, 1, 0, 0, 0.5f, 1}, {0, 1, 0, -1, 0, 1}, {1, 0, -1, 0, 1, 0},
    {0, 0, 1, -1, 0, 0},      {0, 0, -1, 1, 0, 0},      {1, 0.5f, 0, 0, 1, 0.5f}, {0.5f, 1, 0, 0, 0.5f, 1},
    {1, 0, 0, 0, 1, 0},       {0, 1, 0, 0, 0, 1},       {1, 1, 0, 0, 1, 1},       {1, 1, 0, 0, 0, 0},
};

namespace {

// The outline's current point: steps that end on it are left out.
struct TFramePen {
  IVectorRenderer* R;
  float X, Y;
  bool Moves(float Tx, float Ty) const { return FloatDiffers(Tx - X) || FloatDiffers(Ty - Y); }
  void LineTo(float Tx, float Ty) {
    if (!Moves(Tx, Ty)) return;
    R->LineTo(Tx, Ty);
    X = Tx;
    Y = Ty;
  }
  // Only the end point decides, so a corner with both radii 0 disappears whatever its control
  // points are.
  void CurveTo(float C1x, float C1y, float C2x, float C2y, float Tx, float Ty) {
    if (!Moves(Tx, Ty)) return;
    R->CubicTo(C1x, C1y, C2x, C2y, Tx, Ty);
    X = Tx;
    Y = Ty;
  }
};

// A corner in its own coordinates: X inward along the horizontal edge, Y inward
// along the vertical one, from the corner point (Ox, Oy).
struct TCornerFrame {
  // Sx and Sy are 1 or −1 and mirror the corner inward. At the top right, with Sx = −1, the local
  // point (Rx, 0) becomes (Right − Rx, Top).
  float Ox, Oy, Sx, Sy;
  float X(float Cx) const { return Ox + Sx * Cx; }
  float Y(float Cy) const { return Oy + Sy * Cy; }
};

// Expects the pen at the corner's start: (0, Ry) in corner coordinates going forward, with the end
// at (Rx, 0); Reverse swaps them. Kinds 2 to 13 are two cubics joined at a middle point.
void AddCorner(TFramePen& Pen, const TCornerFrame& F, float Rx, float Ry, float Factor, uint8_t Kind, bool Reverse,
               float EndX, float EndY) {
  struct TP {
    float X, Y;
  };
  auto Curve = [&](TP C1, TP C2, TP P) { Pen.CurveTo(F.X(C1.X), F.Y(C1.Y), F.X(C2.X), F.Y(C2.Y), F.X(P.X), F.Y(P.Y)); };
  // The last point of the corner is given in surface coordinates (the outline's close).
  auto Last = [&](TP C1, TP C2) { Pen.CurveTo(F.X(C1.X), F.Y(C1.Y), F.X(C2.X), F.Y(C2.Y), EndX, EndY); };
  if (Kind == 1) {
    const float K = Factor * RoundCornerK;
    if (Reverse)
      Last({Rx * K, 0}, {0, Ry * K});
    else
      Last({0, Ry * K}, {Rx * K, 0});
    return;
  }
  if (Kind < 2 || Kind > 13) {
    Pen.LineTo(EndX, EndY);
    return;
  }
  const float* T = CornerShapes[Kind - 2];
  // The smaller radius sets the scale. Kind 12 with radii 10 and Factor 1 gives M = 10, and A, B
  // and Mid all fall on (0, 0): the outline runs through the corner point, a square corner.
  const float M = std::min(std::fabs(Rx), std::fabs(Ry)) * Factor;
  const TP A{Rx - M * T[0], Ry - M * T[1]}, B{-M * T[2], -M * T[3]};
  const TP Mid{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  if (!Reverse) {
    Curve({-M * T[2], Ry - M * T[5]}, {-M * T[2], Ry - M * T[1]}, Mid);
    Last({Rx - M * T[0], -M * T[3]}, {Rx - M * T[4], -M * T[3]});
  } else {
    Curve({Rx - M * T[4], -M * T[3]}, {Rx - M * T[0], -M * T[3]}, Mid);
    Last({-M * T[2], Ry - M * T[1]}, {-M * T[2], Ry - M * T[5]});
  }
}

}  // namespace

void BuildFramePath(TDIBSurface& S, const FrameCorners& C) {
  IVectorRenderer* R = RendererOf(S);
  R->ResetPath();
  TFramePen Pen{R, C.Left, C.Top + C.Ry[0]};
  R->MoveTo(Pen.X, Pen.Y);
  const TCornerFrame Frames[4] = {
      {C.Left, C.Top, 1, 1}, {C.Right, C.Top, -1, 1}, {C.Right, C.Bottom, -1, -1}, {C.Left, C.Bottom, 1, -1}};
  // Entry points on the edges of the corners after the first.
  const float EntryX[4] = {0, C.Right - C.Rx[1], C.Right, C.Left + C.Rx[3]};
  const float EntryY[4] = {0, C.Top, C.Bottom - C.Ry[2], C.Bottom};
  // Walking clockwise, corners 0 and 2 are entered from a vertical edge and 1 and 3 from a
  // horizontal one, hence the alternating direction.
  for (int i = 0; i < 4; ++i) {
    if (i > 0) Pen.LineTo(EntryX[i], EntryY[i]);
    const bool Reverse = i == 1 || i == 3;
    const TCornerFrame& F = Frames[i];
    // Where the corner ends: H going forward, V in reverse; the last one closes exactly.
    float EndX = Reverse ? F.X(0) : F.X(C.Rx[i]), EndY = Reverse ? F.Y(C.Ry[i]) : F.Y(0);
    // Snaps the end to the exact starting height, so that rounding leaves no sliver for ClosePath
    // to bridge.
    if (i == 3 && !FloatDiffers(EndY - (C.Top + C.Ry[0]))) EndY = C.Top + C.Ry[0];
    AddCorner(Pen, F, C.Rx[i], C.Ry[i], C.Factor[i], C.Kind[i], Reverse, EndX, EndY);
  }
  R->ClosePath();
}

// ---------------------------------------------------------------------------
// Sub-pixel rectangle fill

void FillRectSubpixel(TDIBSurface& S, const TFloatRect& R, uint32_t Color, int32_t Alpha, int32_t Curve) {
  // Beyond ±2^23 the 8.8 fixed point would not fit (and no surface is that large).
  auto Fixed = [](float V) {
    if (!(V > -8388608.0f)) V = -8388608.0f;  // NaN too
    if (V > 8388608.0f) V = 8388608.0f;
    // Rounds to 1/256 pixel: 10.25 becomes 2624, that is column 10 and fraction 64. As a left edge
    // this covers column 10 with 255 − 64 = 191, and the full inside starts at column 11.
    return int64_t(std::nearbyint(V * 256.0f - 0.49999997f));
  };
  const int64_t Fl = Fixed(R.Left), Ft = Fixed(R.Top), Fr = Fixed(R.Right), Fb = Fixed(R.Bottom);
  const int32_t L = int32_t(Fl >> 8), T = int32_t(Ft >> 8), Rt = int32_t(Fr >> 8), B = int32_t(Fb >> 8);
  int32_t CovL = 255 - int32_t(Fl & 255), CovT = 255 - int32_t(Ft & 255);
  int32_t FracR = int32_t(Fr & 255), FracB = int32_t(Fb & 255);
  const int32_t* K = CoverageCurves[std::clamp(Curve, 0, 3)];
  Alpha = std::min(Alpha, 256);  // the edge weights are products with it
  FillSurfaceRect(S, {L + 1, T + 1, Rt, B}, Color, Alpha);
  // Within one column (or row) the two edges' coverages meet in that one.
  if (Rt < L + 1) {
    // A rectangle from 10.25 to 10.75 has both edges in column 10: (191 + 192) & 255 = 127, about
    // half. FracR is cleared so the right edge does not count again.
    CovL = (CovL + FracR) & 255;
    FracR = 0;
  }
  if (B < T + 1) {
    CovT = (CovT + FracB) & 255;
    FracB = 0;
  }
  const TRect& Clip = S.Clip;
  const bool TopVisible = T >= Clip.Top && T < Clip.Bottom, BottomVisible = B >= Clip.Top && B < Clip.Bottom;
  // BlendPixel does not clip, so the column and its two corner pixels are tested against Clip
  // here. A corner pixel takes the product of its two coverages.
  auto Column = [&](int32_t X, int32_t Cov) {
    if (X < Clip.Left || X >= Clip.Right) return;
    FillSurfaceRect(S, {X, T + 1, X + 1, B}, Color, K[Cov] * Alpha >> 8);
    if (TopVisible) S.BlendPixel(S, X, T, Color, K[Cov * CovT >> 8] * Alpha >> 8);
    if (BottomVisible) S.BlendPixel(S, X, B, Color, K[Cov * FracB >> 8] * Alpha >> 8);
  };
  Column(L, CovL);
  Column(Rt, FracR);
  if (TopVisible) FillSurfaceRect(S, {L + 1, T, Rt, T + 1}, Color, K[CovT] * Alpha >> 8);
  if (BottomVisible) FillSurfaceRect(S, {L + 1, B, Rt, B + 1}, Color, K[FracB] * Alpha >> 8);
}

// ---------------------------------------------------------------------------
// Gradient tables

void SetGradientRamp(TDIBSurface& S, uint32_t C1, uint32_t C2, float Curve, uint32_t Flags, int32_t Index) {
  RampBetween(RendererOf(S)->GradientTable(Index), 256, C1, C2, Curve, Flags);
}

void SetGradientRamp3(TDIBSurface& S, uint32_t C1, uint32_t C2, uint32_t C3, int32_t Middle, float Curve1,
                      float Curve2, uint32_t Flags, int32_t Index) {
  int16_t* T = RendererOf(S)->GradientTable(Index);
  // Middle counts table entries of four int16_t each: at 64 the second ramp starts at T + 256 and
  // fills 192 entries.
  Middle = std::clamp(Middle, 0, 256);
  RampBetween(T, Middle, C1, C2, Curve1, Flags);
  RampBetween(T + Middle * 4, 256 - Middle, C2, C3, Curve2, Flags);
}

void SetLevelRamp(TDIBSurface& S, uint32_t C, float From, float To, float Curve, uint32_t Flags, int32_t Index) {
  TFloat4 Start, Delta;
  LevelStart(C, From, To, Start, Delta);
  Ramp(RendererOf(S)->GradientTable(Index), 256, Start, Delta, Curve, Flags);
}

void SetLevelRampFrom(TDIBSurface& S, uint32_t C, float From, float To, int32_t Start, float Curve, int32_t Index) {
  int16_t* T = RendererOf(S)->GradientTable(Index);
  Start = std::clamp(Start, 0, 255);
  TFloat4 S0, Delta;
  LevelStart(C, From, To, S0, Delta);
  Ramp(T + Start * 4, 256 - Start, S0, Delta, Curve, 2);
  for (int i = 0; i < Start; ++i) std::copy(T + Start * 4, T + Start * 4 + 4, T + i * 4);
}

// ---------------------------------------------------------------------------
// Transforms about a point and the ring

void ScaleAround(TDIBSurface& S, double Cx, double Cy, double Sx, double Sy, double Ox, double Oy) {
  IVectorRenderer* R = RendererOf(S);
  // The origin is added because the renderer's transform already includes it. With no offset P
  // stays fixed: Cx = 10, OriginX = 5 and Sx = 2 keep x = 15 and send 17 to 19.
  const double Px = Cx + S.OriginX, Py = Cy + S.OriginY;
  R->Translate(-Px, -Py);
  R->Scale(Sx, Sy);
  R->Translate(Px + Ox, Py + Oy);
}

void RotateAround(TDIBSurface& S, double Cx, double Cy, double Angle, double Ox, double Oy) {
  IVectorRenderer* R = RendererOf(S);
  const double Px = Cx + S.OriginX, Py = Cy + S.OriginY;
  R->Translate(-Px, -Py);
  R->Rotate(Angle);
  R->Translate(Px + Ox, Py + Oy);
}

// Replaces whatever path the renderer held and leaves the disc's path behind. The ring must be
// drawn first, since the disc then covers its inner rim.
void DrawRing(TDIBSurface& S, double Cx, double Cy, double R, double W) {
  IVectorRenderer* V = RendererOf(S);
  V->ResetPath();
  V->AddEllipse(Cx, Cy, R + W, R + W, 1);
  // Just inside the disc, so that the disc's anti-aliased edge lies on the ring.
  V->AddEllipse(Cx, Cy, R - 0.70710678118, R - 0.70710678118, 0);
  V->DrawPath(3);
  V->ResetPath();
  V->AddEllipse(Cx, Cy, R, R, 1);
  V->DrawPath(0);
}
