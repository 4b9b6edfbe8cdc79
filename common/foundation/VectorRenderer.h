// The vector renderer seam: anti-aliased paths, transforms and gradients on a
// 32-bit bitmap are drawn by a renderer object that the DSP library makes
// ("AggCreateInstance"). One interface for the foundation, the controls and the
// DSP stand-in. The object crosses a DLL boundary by slot number: no virtual
// destructor (Release frees it), the slot order below is the contract, and every
// slot is __stdcall on i686.
//
// Coordinates are doubles in bitmap pixels before the transform; colours are
// 32-bit values with red in the low byte and the opacity in the top byte.
#pragma once
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define VX_RENDERER_CALL __stdcall
#else
#define VX_RENDERER_CALL
#endif

class IVectorRenderer {
public:
  /* 0 */ virtual void VX_RENDERER_CALL Release() = 0;
  // Draw into this buffer from now on: 32-bit pixels, row 0 first (top-down),
  // Stride bytes per row. Called after creation and whenever the bitmap's pixels move.
  /* 1 */ virtual void VX_RENDERER_CALL Attach(void* Bits, int32_t Width, int32_t Height, int32_t Stride) = 0;
  // Transforms compose so that the operation called first acts first on a point.
  /* 2 */ virtual void VX_RENDERER_CALL ResetTransform() = 0;
  /* 3 */ virtual void VX_RENDERER_CALL Rotate(double Angle) = 0;
  /* 4 */ virtual void VX_RENDERER_CALL Scale(double Sx, double Sy) = 0;
  /* 5 */ virtual void VX_RENDERER_CALL Translate(double Dx, double Dy) = 0;
  /* 6 */ virtual void VX_RENDERER_CALL ResetPath() = 0;
  /* 7 */ virtual void VX_RENDERER_CALL MoveTo(double X, double Y) = 0;
  /* 8 */ virtual void VX_RENDERER_CALL LineTo(double X, double Y) = 0;
  /* 9 */ virtual void VX_RENDERER_CALL CubicTo(double C1x, double C1y, double C2x, double C2y, double X,
                                                double Y) = 0;
  // Direction 1 and 0 wind opposite ways: an inner ellipse of the other winding cuts a hole.
  /* 10 */ virtual void VX_RENDERER_CALL AddEllipse(double Cx, double Cy, double Rx, double Ry,
                                                    int32_t Direction) = 0;
  /* 11 */ virtual void VX_RENDERER_CALL ClosePath() = 0;
  // 0 fill with the fill colour or gradient 0; 1 outline with the line colour;
  // 3 fill with the line colour; 5 fill and outline.
  /* 12 */ virtual void VX_RENDERER_CALL DrawPath(int32_t Mode) = 0;
  // Gradient table Index (0 or 1): 256 entries of four int16 (blue, green, red,
  // alpha) in 1/128 colour steps, filled by the caller.
  /* 13 */ virtual int16_t* VX_RENDERER_CALL GradientTable(int32_t Index) = 0;
  // In bitmap pixels (not origin-relative); nothing is drawn outside.
  /* 14 */ virtual void VX_RENDERER_CALL SetClip(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) = 0;
  /* 15 */ virtual void VX_RENDERER_CALL SetScaleHint(double Value) = 0;
  /* 16 */ virtual void VX_RENDERER_CALL SetFillColor(uint32_t Color) = 0;
  /* 17 */ virtual void VX_RENDERER_CALL SetLineColor(uint32_t Color) = 0;
  /* 18 */ virtual void VX_RENDERER_CALL SetNoLine() = 0;
  /* 19 */ virtual void VX_RENDERER_CALL SetLineWidth(double Width) = 0;
  // Cap: 1 round, 2 square. Join: 0 miter, 1 the join of filled arrow glyphs, 2 round.
  /* 20 */ virtual void VX_RENDERER_CALL SetLineCap(int32_t Cap) = 0;
  /* 21 */ virtual void VX_RENDERER_CALL SetLineJoin(int32_t Join) = 0;
  /* 22 */ virtual void VX_RENDERER_CALL SetBlendMode(int32_t Mode) = 0;
  /* 23 */ virtual void VX_RENDERER_CALL DrawLine(double X1, double Y1, double X2, double Y2) = 0;
  /* 24 */ virtual void VX_RENDERER_CALL DrawEllipse(double Cx, double Cy, double Rx, double Ry) = 0;
  /* 25 */ virtual void VX_RENDERER_CALL HorLineTo(double X) = 0;
  // An elliptical arc with the meaning of the SVG arc command.
  /* 26 */ virtual void VX_RENDERER_CALL ArcTo(double Rx, double Ry, double Rotation, int32_t LargeArc,
                                               int32_t Sweep, double X, double Y) = 0;
  /* 27 */ virtual void VX_RENDERER_CALL QuadTo(double Cx, double Cy, double X, double Y) = 0;
  /* 28 */ virtual void VX_RENDERER_CALL SetLinearGradient(double X1, double Y1, double X2, double Y2,
                                                           int32_t Table) = 0;
  /* 29 */ virtual void VX_RENDERER_CALL SetRadialGradient(double Cx, double Cy, double R, int32_t Table) = 0;
  /* 30 */ virtual void VX_RENDERER_CALL SetEllipticGradient(double Cx, double Cy, double R, double P1,
                                                             double Aspect, int32_t Table) = 0;
  // For the next DrawPath: Distance1 moves the edge outward (negative inward),
  // Distance2 bounds its anti-aliased edge.
  /* 31 */ virtual void VX_RENDERER_CALL SetOutlineBand(double Distance1, double Distance2) = 0;
  /* 32 */ virtual int32_t VX_RENDERER_CALL PathContainsPoint(double X, double Y, int32_t Flags) = 0;

protected:
  ~IVectorRenderer() = default;
};

// The factory, "AggCreateInstance" of the DSP library: takes the bitmap (opaque to
// the renderer's maker) and returns a new renderer. The variable is empty until the
// bitmap unit's start finds the export; tests put their own in. (The variable has a
// name of its own, so that the library's sources can define the export beside it.)
using TRendererFactory = IVectorRenderer*(VX_RENDERER_CALL*)(void* Bitmap);
extern TRendererFactory VectorRendererFactory;
