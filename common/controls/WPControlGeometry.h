// The arithmetic of the wallpaper panels and the borderless forms, without the
// Windows API: the wallpaper's tiling, the forms' non-client hit test, size grid,
// sizing snap and the limits that keep a form reachable.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "Types.h"

// ---------------------------------------------------------------------------
// Tiling

// The bitmap (W × H, edge bands Border: left, top, right, bottom widths) laid over
// the area (0, 0, Width, Height) with its corner at (OX, OY) (OX, OY ≤ 0 start it
// under a window border): the edge bands frame the area once, the middle repeats.
// Draw gets each cell that meets Clip: the source rectangle and where it goes. A
// middle band that is not above 0 is not repeated, so no bitmap loops or draws a
// negative size.
using TWallPaperCellProc = std::function<void(const TRect& Src, int32_t X, int32_t Y)>;
void ForEachWallPaperCell(int32_t W, int32_t H, const TRect& Border, int32_t OX, int32_t OY, int32_t Width,
                          int32_t Height, const TRect& Clip, const TWallPaperCellProc& Draw);

// ---------------------------------------------------------------------------
// Borderless forms

// The non-client hit test of a form W × H with the border B in force, at (X, Y) in
// window coordinates: client (1), the sides (10 left, 11 right, 12 top, 15 bottom)
// and corners (13, 14, 16, 17). A fixed width has no left or right codes, a fixed
// height no top or bottom ones.
int32_t FormHitTest(int32_t X, int32_t Y, int32_t W, int32_t H, const TRect& B, bool FixedWidth, bool FixedHeight);

// What sizes a form: the inner limits (MinMax: minimum width, minimum height,
// maximum width, maximum height), the captionized inner size, the size grid and
// the non-client border in force.
struct TFormSizing {
  TRect MinMax{0, 0, 8192, 8192};
  TPoint CaptionSize{0, 0};
  TPoint Grid{1, 1};
  TRect Border{0, 0, 0, 0};
};

// V brought down onto the grid counted from Min, then limited to [Min, Max].
int32_t SnapToGrid(int32_t V, int32_t Min, int32_t Max, int32_t Grid);
// The outer size limited to [captionized, maximum] plus the borders, unless the
// minimum equals the maximum in both directions.
void LimitFormSize(const TFormSizing& S, int32_t& W, int32_t& H);

// The sizing snap of a proposed outer rectangle. Edge 0 moves the form; 1..8 are
// the system's sizing edges (left, right, top, top-left, top-right, bottom,
// bottom-left, bottom-right). With Snap, R is snapped within SnapBuffer pixels to
// the edges of Others and to the outside of Area (the parent's client area or the
// monitor's work area); sizing then takes the grid.
void ApplyFormSizingSnap(int32_t Edge, TRect& R, const TFormSizing& S, bool Snap, const std::vector<TRect>& Others,
                         const TRect& Area, int32_t SnapBuffer);

// Keeps 32 pixels of a form of Width across inside Area horizontally and its top
// within 16 pixels of Area's top and bottom.
void ConstrainFormPosition(int32_t& X, int32_t& Y, int32_t Width, const TRect& Area);
