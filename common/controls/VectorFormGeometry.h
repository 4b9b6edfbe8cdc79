// The arithmetic of the vector forms, without the Windows API: the border's hit
// test, the sizing drag's rectangle, the animation step of a level, the colours
// the border is painted in and the decisions of the glass frame and its blur.
#pragma once
#include <cstdint>

#include "BaseUtils.h"
#include "Types.h"

// The process-wide distance a pending move must pass before the form moves (1 at
// the start; the display settings may change it).
extern int32_t FormDragThreshold;

// Edge codes of a vector form's border: -2 nothing, 0 move, 1..8 sizing (left,
// right, top, top-left, top-right, bottom, bottom-left, bottom-right), with the
// size grip's flag.
constexpr int32_t VFEdgeNone = -2;
constexpr int32_t VFGripFlag = 0x100;

// What the hit test needs of a form: its size, the border in force, whether it can
// change width and height at all, and the flags that stop it.
struct TVectorHitForm {
  int32_t Width = 0, Height = 0;
  TRect Border{};          // the non-client border in force
  TRect WindowBorder{};    // the normal state's border
  bool FixedWidth = false, FixedHeight = false;
  bool Maximized = false;
  bool NoMoveFromClient = false;
  int32_t Grip = 12;       // the scaled zone width
};
int32_t VectorHitTestBorder(const TVectorHitForm& F, int32_t X, int32_t Y);

// The outer rectangle of a sizing drag on Edge (1..8) with the moving edges at P
// minus Start (Start is taken from the right/bottom for those edges); with Square a
// corner drag keeps the rectangle square on its width.
TRect VectorSizingRect(const TRect& Bounds, int32_t Edge, TPoint P, TPoint Start, bool Square);
// The drag start a press at screen point P records for Edge on a form at Bounds.
TPoint VectorDragStart(const TRect& Bounds, int32_t Edge, TPoint P);

// One animation step of Level toward Target (0 or 1) over a frame of Interval ms
// (at least 1) with the durations of the way up and down; it lands on the target
// within 1/4096.
float VectorAnimStep(float Level, bool Target, int32_t Interval, int32_t UpMs, int32_t DownMs);

// The form's colour lightened by Round((1 - Focus) x Lighten) on each channel.
TColorRef VectorFocusColor(TColorRef Color, float Focus, int32_t Lighten);
// The border's colour: the colour darkened by 76/256 of its luminance, blended
// toward Accent by Round(Focus x 256).
TColorRef VectorBorderColor(TColorRef Color, TColorRef Accent, float Focus);
// The opacity of the form's fill: 256, or with the glass extended 250 +
// Round((Focus - 1) x 8).
int32_t VectorFillOpacity(bool Glass, float Focus);
// The two accent colours of a form colour (same hue; lightness 0.7 and 0.8,
// saturation at least 0.9 and 0.8).
void VectorAccentColors(TColorRef Color, TColorRef& Accent1, TColorRef& Accent2);

// Whether the glass frame is wanted, and whether blur behind the window is.
bool VectorGlassWanted(bool Maximized, bool Docked, int32_t AnimationLevel, bool NoGlass);
bool VectorBlurWanted(bool NoBlur, int32_t AnimationLevel, uint32_t Major, uint32_t Minor);
