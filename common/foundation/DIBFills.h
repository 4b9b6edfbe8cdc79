// Rectangle kernels of the drawing code beside FillSurfaceRect (DIBBlits.h):
// frames and bevels made of rectangle fills, the dithered vertical gradient, the
// 4 × 4 stipple patterns and the coverage curves of the sub-pixel fills and text.
// Rectangles are origin-relative, Right and Bottom exclusive; every kernel clips a
// copy against the surface's Clip and leaves the caller's rectangle alone. Alphas
// run 0..256 (256 and above opaque, 0 or less nothing); the surface's blend mode
// picks the arithmetic as for FillSurfaceRect, and a mode outside 0..3 draws
// nothing. Nothing is reported. No Windows API.
#pragma once
#include <cstdint>

#include "DIBBlits.h"

// Four fills, in this order: top (L, T, R, min(T + W, B)); bottom (L, max(T, B − W),
// R, B); left (L, T + W, min(L + W, R), B − W); right (max(L, R − W), T + W, R, B − W).
// A W beyond half the height makes top and bottom overlap and the sides empty;
// nothing outside the rectangle is touched.
void DrawFrameRect(TDIBSurface& S, const TRect& R, uint32_t Color, int32_t Alpha, int32_t W);
// One-pixel edges in this order: top (L, T, R − 1, T + 1) light; bottom (L, B − 1, R,
// B) dark; left (L, T + 1, L + 1, B − 1) light; right (R − 1, T, R, B − 1) dark. The
// top-right and bottom-left corners thus are dark; a 1 × 1 rectangle is only dark.
void DrawBevelRect(TDIBSurface& S, const TRect& R, uint32_t Light, uint32_t Dark, int32_t Alpha);
// DrawFrameRect, then the rectangle deflated by W on every side filled with Fill.
void DrawFramedRect(TDIBSurface& S, const TRect& R, uint32_t Frame, uint32_t Fill, int32_t Alpha, int32_t W);

// Flags of FillDitheredGradient.
enum : uint32_t {
  dgOuterRows = 1,    // the ramp runs from the row above R to the row below it
  dgQuadratic = 2,    // t² in place of t
  dgKeepOrigin = 4,   // keep the surface's dither origin (else it is R's corner while drawing)
};
// A vertical gradient from C1 (top row) to C2 (bottom row), each row's colour
// spread over four pixels by a 4 × 4 ordered dither (always dithered) and laid
// along the row by the blend mode (0: scaled by 256 − Alpha, then added; opaque:
// copied; 1 added; 2 subtracted; 3 nothing). Without dgOuterRows, y0 = Top and
// n = max(1, height − 1): the first row is C1 and the last C2; with it, y0 = Top − 1
// and n = max(1, Bottom − y0), so the first and last rows are one step inside.
// Without dgKeepOrigin the dither origin is (L, T) while drawing and 0, 0 after,
// also when the clipped rectangle is empty. Alpha above 256 counts as 256. 32-bit
// surfaces only.
void FillDitheredGradient(TDIBSurface& S, const TRect& R, uint32_t C1, uint32_t C2, int32_t Alpha,
                          uint32_t Flags);
// A 4 × 4 stipple of C1, C2, C3 written by the blend mode (0 copied, 1 added, 2
// subtracted, 3 nothing). Kind 1 diagonal stripes, 2-4 three tables, any other a
// checkerboard of C1 and C2. Phases are taken from the dither origin, so fills of
// adjacent rectangles join into one pattern. 32-bit surfaces only.
void FillPatternRect(TDIBSurface& S, const TRect& R, uint32_t C1, uint32_t C2, uint32_t C3, int32_t Kind);

// Four tables of 257 entries: CoverageCurves[k][i] = Round(256 × (i/256)^p_k),
// p = 1, 0.8333333, 0.6666667, 0.5 (table 0 the identity), rounded half to even.
// Built by BuildCoverageCurves, which the bitmap unit's start calls; repeats are
// harmless.
extern int32_t CoverageCurves[4][257];
void BuildCoverageCurves();

// The ordered-dither threshold row: 0.25, 0, 0.75, 0.5.
extern const float DitherRow4[4];

// The widget code's names of the same routines.
inline void FillVerticalGradient(TDIBSurface& S, const TRect& R, uint32_t Top, uint32_t Bottom, int32_t Alpha,
                                 uint32_t Flags) {
  FillDitheredGradient(S, R, Top, Bottom, Alpha, Flags);
}
// A frame of two bands along the inside of R: DrawFrameRect with W1 (limited to
// 0..half the smaller side) at Mode, then one with W2 inside it at Mode div 2.
// Mode is the alpha of FillSurfaceRect.
void DrawSoftFrame(TDIBSurface& S, const TRect& R, int32_t W1, int32_t W2, uint32_t Color, int32_t Mode);
// The upper half of R from C1 to C2, the lower half from C2 to C3: dithered by
// FillDitheredGradient, or in flat rows (one colour per row) without Dither.
void FillThreeToneBand(TDIBSurface& S, const TRect& R, uint32_t C1, uint32_t C2, uint32_t C3, bool Dither);
