// The controls' side of the vector renderer: every anti-aliased shape of the
// control library (frames, arrows, knobs, forms) is drawn by the renderer that the
// bitmap unit keeps per surface (IVectorRenderer, made by the DSP library's factory
// or the built-in class). This unit adds no interface of its own: it names the
// modes the controls pass and gives them the renderer of a surface.
//
// Colours go to the renderer as control colours (red in the low byte) with the
// opacity in the top byte; coordinates are doubles in surface pixels.
#pragma once
#include <cstdint>

#include "DIBSurface.h"

// DrawPath modes.
enum : int32_t {
  vdFill = 0,           // the path filled with the fill colour or gradient table 0
  vdOutline = 1,        // its outline band in the line colour or gradient
  vdFillLineColor = 3,  // filled with the line colour
  vdFillOutline = 5,    // filled and outlined
};

// SetLineJoin: miter, the join of filled arrow glyphs, round (the default that
// every frame drawing leaves behind).
enum : int32_t { vjMiter = 0, vjArrow = 1, vjRound = 2 };
// SetLineCap.
enum : int32_t { vcRound = 1, vcSquare = 2 };
// The two gradient tables that SetLinearGradient, SetRadialGradient and
// SetEllipticGradient name and that the ramp routines fill.
enum : int32_t { vgTable0 = 0, vgTable1 = 1 };

// The renderer of the surface, made on first use; never nil. A surface that
// belongs to a bitmap object hands that object to the factory.
inline IVectorRenderer* SurfaceRenderer(TDIBSurface& S) {
  return S.Renderer ? S.Renderer : GetSurfaceRenderer(S, S.Owner ? S.Owner : &S);
}
