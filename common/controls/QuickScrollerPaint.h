// The look of the scroll bar without the Windows API: how its knob and arrow
// buttons are styled from the bar's button style and style, the knob's colour,
// the grip marks, the arrow glyphs, the vector knob's inset and the page dots.
// The control paints with these; the tests check them as tables.
#pragma once
#include <cstdint>

#include "QuickFrames.h"
#include "Types.h"

enum class TQuickScrollerStyle : uint8_t {
  ssDefault, ssSimple, ssSimpleOpaque, ssSimpleTransparent, ssSober, ssSoberOpaque, ssArrowEnds, ssRoundedEnds
};

// FS_Transparent is kept as FS_VectorTransparent.
TBtnFrameStyle StoredScrollerBtnStyle(TBtnFrameStyle Value);
// The bar lets its parent show through with every style but the opaque ones.
bool ScrollerStyleTransparent(TQuickScrollerStyle Style);
// The shape of the bar's outer ends; 255: none.
uint8_t ScrollerEndCorner(TQuickScrollerStyle Style, bool Vertical);

// What the knob (Arrow -1) or an arrow (0 start, 1 end) takes from the bar.
struct TScrollerButtonLook {
  bool ShadeColor = false;  // the bar's shade at +1.35, else the bar's colour
  TBtnFrameStyle Style = FS_GolFlat2;
  TQuickBorderStyle Border = TQuickBorderStyle::bsBlack;
  bool ShowPressed = false;
  bool ColorFX = false;  // FX_Color on hover, attack 96, release 48
  uint8_t CornerMask = 0;  // corners (bit i: TCornerSet index i) that take EndCorner
  uint8_t EndCorner = 255;
  bool Transparent = false;
};
TScrollerButtonLook ScrollerButtonLook(TBtnFrameStyle BtnStyle, TQuickScrollerStyle Style, bool BarTransparent,
                                       bool Vertical, int32_t Arrow);

// The knob's colour ($00BBGGRR): the bar colour less half its luminance, blended
// towards the font colour by the highlight level (0..1).
uint32_t ScrollerKnobColor(uint32_t Color, uint32_t FontColor, double FXLevel);
// The grip bars' colour: the knob button's colour brightened by its luminance.
uint32_t ScrollerGripColor(uint32_t KnobColor, bool Down, bool SoberLight);

// Two grip bars of the vector styles along a knob of Length × Cross (axis first):
// their offsets along the axis, thickness and inset across, and the coverage
// (0: no bars). S3, S2, S4, S14: the scaled 3, 2, 4 and 14.
struct TScrollerGrip {
  int32_t A1 = 0, A2 = 0;  // start of each bar along the axis
  int32_t Thickness = 0, Inset = 0;
  int32_t Coverage = 0;  // 0..256
};
TScrollerGrip ScrollerGripBars(int32_t Length, int32_t Cross, int32_t U, bool CanSelect, double FXLevel, int32_t S2,
                               int32_t S3, int32_t S4, int32_t S14);
// The ridges of the FS_GolFlat2 knob: offsets 4, 7, ... below Length - 4.
int32_t ScrollerRidgeCount(int32_t Length);

// The arrow glyph of an arrow button Extent × CrossExtent (axis first), Tag 0..3.
struct TScrollerArrowGlyph {
  double Size = 0;
  double Centre = 0;  // along the axis, from the button's start
  double Angle = 0;
  bool Filled = false;
  double Stroke = 0;
};
TScrollerArrowGlyph ScrollerArrowGlyph(int32_t Tag, int32_t Extent, int32_t CrossExtent, double FXLevel, int32_t U,
                                       int32_t S6, TBtnFrameStyle Style, bool Down, bool ShowPressed);

// The inset across the axis of the vector-transparent knob (Scaled2, Scaled2_5:
// 2.0 and 2.5 scaled as floats), and with pages its inset on every side.
double ScrollerKnobInset(int32_t Cross, double Scaled2, double Scaled2_5);
double ScrollerPageKnobInset(int32_t Cross, int32_t PageCell, int32_t S3);

// The dot of page I: its centre along the axis from the track start and its radii.
struct TScrollerPageDot {
  double Centre = 0, Outer = 0, Inner = 0;
};
TScrollerPageDot ScrollerPageDot(int32_t Cell, int32_t I, double U);
