#pragma once
// The quick button's rules that need no window: its option sets, the press state
// machine, the effect engine, the picture strip's offsets and cell size, and the
// caption's text-format word. Every build.
#include <cstdint>

#include "QuickFrames.h"
#include "Types.h"

// TTransBtnOption: member n is bit n of TTransBtnOptions.
enum TTransBtnOption {
  tbDirectClick, tbNoRelease, tbNoLostFocus, tbShowPressed, tbShowDisabled, tbOnOver, tbHasDownGlyph,
  tbHasDisabledGlyph, tbHasOnOverGlyph, tbAutoOnOverGlyph, tbAutoDisabledGlyph, tbAutoSize, tbBorder,
  tbFocusParent, tbTransparent, tbOwnPopupProp, tbFlatCornersOnPopup, tbHiddenAnim, tbDownArrow, tbHighlight,
  tbCanEdit, tbSplitList, tbGlyphFromValue, tbNoText, tbLeftPopupAlign, tbTextFillWidth, tbTextCenterUpper,
  tbTextCenterGlyph, tbTextMidEllipsis, tbNoAutoMargins, tbTrashGlyph,
};
using TTransBtnOptions = uint32_t;
constexpr TTransBtnOptions BtnOption(TTransBtnOption O) { return 1u << O; }
constexpr bool HasBtnOption(TTransBtnOptions Set, TTransBtnOption O) { return (Set & BtnOption(O)) != 0; }

// The second option set has one member.
enum TTransBtnOption2 { tbStayDown };
using TTransBtnOptions2 = uint32_t;

enum TPopupAlign { Popup_Right, Popup_Bottom, Popup_Normal, Popup_Left, Popup_Top };

// The corners while a menu drops from an edge of the button with
// tbFlatCornersOnPopup: square on the popup's side (right, bottom or top), unless
// a corner is square already or a bulge or outward arrow that has no square form.
TCornerSet PopupSideCorners(TCornerSet Corners, TPopupAlign Align);

// ---- press, move, release (left button)

// Press: 0 or 1 = Down when the current left press began; 2 = no press.
constexpr int32_t NoPress = 2;
struct TBtnPress {
  int32_t Press = NoPress;
  bool Down = false;
  bool Hot = false;
};
// What the button does besides taking Down and Hot from the record, in this order.
enum : uint32_t {
  baFocusParent = 1u << 0,
  baOneShot = 1u << 1,  // StartFX(on, one-shot) before the click
  baClick = 1u << 2,
  baReleaseCapture = 1u << 3,
};
struct TBtnPressContext {
  TTransBtnOptions Options = 0;
  bool StayDown = false;
  bool Touch = false;    // the event comes from a touch contact
  bool FXOnOver = false; // FXWhen is FX_OnOver
};
uint32_t BtnPressDown(TBtnPress& P, const TBtnPressContext& C);
// Inside: the point lies in the client rectangle (right and bottom exclusive).
void BtnPressMove(TBtnPress& P, TTransBtnOptions Options, bool Inside);
// A release in two steps: the click (baOneShot, baClick) first; then, once the
// click and the mouse-up event ran and unless the button is disabled by then, the
// end of the press. Left: the left button was released.
uint32_t BtnReleaseClick(const TBtnPress& P, const TBtnPressContext& C, bool Left);
uint32_t BtnReleaseEnd(TBtnPress& P, const TBtnPressContext& C, bool Left);

// ---- the effect engine

constexpr int32_t FXFull = 12288;
struct TBtnEffect {
  int32_t Position = 0;  // 0..FXFull
  bool On = false;       // direction
  bool OneShot = false;
  float Fade = 0;        // 0..1
};
enum TEffectStart {
  esIgnored,  // the other direction while a one-shot is pending
  esAnimate,  // register the step
  esJumped,   // the effect is at its end at once: repaint
};
TEffectStart StartEffect(TBtnEffect& E, bool On, bool OneShot, bool CanAnimate);
struct TEffectFrame {
  int32_t Dt;             // the timer's frame period, ms
  int32_t Attack, Release; // 1..12288 per ms
  bool Blink;             // the blink conditions of the button hold
  double FadeDecay;       // per frame, for 650 ms
};
// One frame; true when nothing moves any more (the step removes itself).
bool EffectStep(TBtnEffect& E, const TEffectFrame& F);

// ---- the picture strip

// Offsets from ILIndex of the down, disabled and hover images (0: none). The strip
// holds normal, down, disabled, hover, without the absent ones; without a down
// image the hover image serves as the down one.
struct TGlyphOffsets {
  int32_t Down = 0, Disabled = 0, Hover = 0;
};
TGlyphOffsets GlyphOffsetsOf(TTransBtnOptions Options);
// The strip image for the state: disabled, else down, else hover, else normal.
int32_t GlyphIndexFor(int32_t ILIndex, const TGlyphOffsets& O, bool Enabled, bool Down, bool Hot);
// One image of the strip in device pixels: Width x Height at the control's PPI
// from the picture's (which counts as at least 96).
struct TCellSize {
  int32_t Width = 0, Height = 0;
};
TCellSize CellSizeOf(int32_t ImageWidth, int32_t Height, int32_t ControlPPI, int32_t PicturePPI);

// ---- caption

enum TCaptionHAlign { chLeft, chCentre, chRight };
enum TCaptionVAlign { cvTop, cvCentre, cvBottom };
uint32_t CaptionTextFormat(TTransBtnOptions Options, TCaptionHAlign H, TCaptionVAlign V);

// The picture and caption rectangles of a button's content rectangle Rc for a
// picture of W x H, and the caption's alignment.
struct TBtnLayout {
  TRect Picture;
  TRect Caption;
  TCaptionHAlign H;
  TCaptionVAlign V;
};
TBtnLayout LayoutButton(const TRect& Rc, int32_t W, int32_t H, int32_t Spacing, TTextAlign Align);
