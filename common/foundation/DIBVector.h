// The bitmap unit's entry points into the surface's vector renderer: the frame
// outline path of the corner styles, the sub-pixel rectangle fill, the setters of
// the renderer's gradient tables, transforms about a point, the bevel ring, and
// the unit's constants and gamma table. No Windows API.
//
// Each routine takes the surface's renderer (GetSurfaceRenderer, made on first
// use, never nil). Renderer colours and the colours of the gradient setters are
// 0xAABBGGRR (red in the low byte, the opacity on top); the tables hold blue,
// green, red, alpha, so the setters swap red and blue. FillRectSubpixel draws
// with the surface's own pixel routines and takes 0xAARRGGBB.
#pragma once
#include <cstdint>

#include "DIBSurface.h"

// ---------------------------------------------------------------------------
// Constants of the unit's start

// 1 − (√2 − 1)·4/3: from a corner point to the Bézier controls of a quarter
// circle, as a fraction of the radius.
extern double OneMinusKappa;
extern float RoundCornerK;
extern double InvSinQuarterPi;  // 1 / sin(π/4)
// G[i] = (i/255)^Gamma × 255 for i = 0..256; InverseGamma = 1/Gamma.
extern float GammaTable[257];
extern float InverseGamma;
void BuildGammaTable(float Gamma);
// The constants above and the gamma table of 1.4; repeats are harmless.
void DIBVectorStart();

// ---------------------------------------------------------------------------
// Small routines

struct TFloat4 {
  float V[4];
};
// |X| > 2^-16.
inline bool FloatDiffers(float X) { return X > 1.52587890625e-5f || X < -1.52587890625e-5f; }
// One float per byte of the colour, lowest byte first (0..255), and the same × 128.
TFloat4 ColorToFloats(uint32_t Color);
TFloat4 ColorToFloats128(uint32_t Color);
TFloat4 Float4Add(const TFloat4& A, const TFloat4& B);
TFloat4 Float4Sub(const TFloat4& A, const TFloat4& B);
TFloat4 Float4Scale(const TFloat4& A, float K);
// {V, V, V, 0}, and V added to the first three lanes.
TFloat4 Float4Set3(float V);
TFloat4 Float4Add3(const TFloat4& A, float V);

// ---------------------------------------------------------------------------
// Frame outline path

// The geometry of a framed outline: a rectangle, and per corner (top-left,
// top-right, bottom-right, bottom-left) the radii, a roundness or size factor and
// a kind: 0 cut, 1 round, 2..13 shaped; other kinds draw as 0.
struct FrameCorners {
  float Left, Top, Right, Bottom;
  float Rx[4];
  float Ry[4];
  float Factor[4];
  uint8_t Kind[4];
};
// Control-point factors t0..t5 of the shaped corners, kinds 2..13.
extern const float CornerShapes[12][6];
// One closed outline in the surface's renderer: ResetPath, MoveTo, then straight
// edges and the corners clockwise, ClosePath. A step to the current point is left out.
void BuildFramePath(TDIBSurface& S, const FrameCorners& C);

// ---------------------------------------------------------------------------
// Sub-pixel rectangle fill

struct TFloatRect {
  float Left, Top, Right, Bottom;
};
// Fills R (origin-relative, fractional edges) with Color at Alpha (0..256): the
// inside at Alpha, the edge columns and rows at their coverage through coverage
// curve Curve (0..3; others are clamped). Coordinates beyond ±2^23 are clamped.
void FillRectSubpixel(TDIBSurface& S, const TFloatRect& R, uint32_t Color, int32_t Alpha, int32_t Curve);

// ---------------------------------------------------------------------------
// Gradient tables (GradientTable(Index) of the surface's renderer)

// 256 entries from C1 to C2 (MakeColorRamp's Curve and Flags).
void SetGradientRamp(TDIBSurface& S, uint32_t C1, uint32_t C2, float Curve, uint32_t Flags, int32_t Index);
// Entries 0..Middle − 1 from C1 to C2 (Curve1), Middle..255 from C2 to C3 (Curve2);
// Middle is clamped to 0..256.
void SetGradientRamp3(TDIBSurface& S, uint32_t C1, uint32_t C2, uint32_t C3, int32_t Middle, float Curve1,
                      float Curve2, uint32_t Flags, int32_t Index);
// C shifted in brightness from From to To (colour-channel units) over the 256 entries.
void SetLevelRamp(TDIBSurface& S, uint32_t C, float From, float To, float Curve, uint32_t Flags, int32_t Index);
// The same ramp, exponential, over entries Start..255 (Start clamped to 0..255);
// the entries before Start repeat entry Start.
void SetLevelRampFrom(TDIBSurface& S, uint32_t C, float From, float To, int32_t Start, float Curve, int32_t Index);

// ---------------------------------------------------------------------------
// Transforms about a point and the ring

// With P = (Cx + OriginX, Cy + OriginY): Translate(−P), Scale(Sx, Sy), Translate(P + (Ox, Oy)).
void ScaleAround(TDIBSurface& S, double Cx, double Cy, double Sx, double Sy, double Ox, double Oy);
// The same with Rotate(Angle) (radians).
void RotateAround(TDIBSurface& S, double Cx, double Cy, double Angle, double Ox, double Oy);
// A ring of width W outside radius R in the line colour over the fill, then the
// disc of radius R in the fill colour.
void DrawRing(TDIBSurface& S, double Cx, double Cy, double R, double W);

// The control library's names of the same routines.
inline void DrawGradientRow2(TDIBSurface& S, uint32_t C1, uint32_t C2, float Shape, uint32_t Flags, int32_t Table) {
  SetGradientRamp(S, C1, C2, Shape, Flags, Table);
}
inline void DrawLevelRampRow(TDIBSurface& S, uint32_t C, float From, float To, float Shape, uint32_t Flags,
                             int32_t Table) {
  SetLevelRamp(S, C, From, To, Shape, Flags, Table);
}
inline void DrawLevelRampRowFrom(TDIBSurface& S, uint32_t C, float From, float To, int32_t FromIndex, float Shape,
                                 int32_t Table) {
  SetLevelRampFrom(S, C, From, To, FromIndex, Shape, Table);
}
inline void ScaleRendererAbout(TDIBSurface& S, double Cx, double Cy, double Sx, double Sy, double Ox, double Oy) {
  ScaleAround(S, Cx, Cy, Sx, Sy, Ox, Oy);
}
inline void DrawBevelRing(TDIBSurface& S, double Cx, double Cy, double R, double W) { DrawRing(S, Cx, Cy, R, W); }
inline void ReleaseSurfaceRenderer(TDIBSurface& S) { DropRenderer(S); }
inline void BuildCornerPath(TDIBSurface& S, const FrameCorners& C) { BuildFramePath(S, C); }
