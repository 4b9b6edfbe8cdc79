#pragma once
// The vector panel's rules that need no window: where its scroll bars go and what
// they range over, the content maxima taken from the children, the collapse and
// its animation steps, the caption's dots, the collapse arrow and sizer grip
// areas, the mouse wheel's bar and the frame's width. Every build.
#include <cstdint>

#include "QuickFrames.h"
#include "Types.h"

// The bars' layout inputs: the client rectangle, the caption's bottom (0 without
// a caption), the bars' thickness, the content maxima (-1: no bar on that axis)
// and Inset, the width by which a bordered panel's bars cover its frame line.
struct TPanelScrollInput {
  TRect Client;
  int32_t CaptionBottom;
  bool HasCaption;
  int32_t HScrollerSize, VScrollerSize;
  int32_t HMax, VMax;
  int32_t Inset;
};
// One bar: its bounds (left, top, width, height), range 0..Range and whether it shows.
struct TPanelBar {
  bool Exists;
  int32_t Left, Top, Width, Height;
  int32_t Range;
  bool Visible;
};
struct TPanelScrollLayout {
  TPanelBar H, V;
};
TPanelScrollLayout LayoutPanelScrollers(const TPanelScrollInput& In);

// A content maximum from the children's far edge (right or bottom, in scrolled
// coordinates), the scroll position and the padding; -1 without children.
int32_t AutoScrollMax(bool HasChildren, int32_t ChildrenFarEdge, int32_t Pos, int32_t Padding);

// One frame of the collapse: toward 1 with the per-frame factor of 300 ms while
// collapsing, toward 0 with that of 200 ms while expanding. True when it arrived.
bool CollapseLevelStep(float& Level, bool Collapsing, double Decay300, double Decay200);
// The panel's height at collapse level Level (0 expanded .. 1 collapsed).
int32_t CollapsedHeight(int32_t ExpandedHeight, int32_t CaptionBottom, double ThinLine, double Level);
// The dots after the caption text while collapsing.
int32_t CollapseDots(double Level);

// Whether (X, Y) lies on the collapse arrow; a collapsed panel without
// sbCollapseArrowOnly takes its whole caption.
bool InCollapseArrow(int32_t X, int32_t Y, int32_t Width, int32_t CaptionBottom, int32_t LineWidth, bool Collapsed,
                     bool ArrowOnly);
// Whether (X, Y) lies on the form-sizer grip of side Side in the bottom right corner.
bool InSizerGrip(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t Side);

// Which bar a mouse-wheel turn scrolls: 1 the vertical, 0 the horizontal, -1 none.
// The maxima are the bars' (negative when there is no bar).
int32_t WheelScrollAxis(int32_t VBarMax, int32_t HBarMax, bool Alt, bool Double);

// The frame's width in thin lines by border style.
int32_t PanelBorderLines(TQuickBorderStyle Style);

// The caption tab's outline: along the top from Left to SlantStart, then down to
// (Right, Bottom), curved through the two control abscissas when SlantStart is
// left of Right, else straight; back along the bottom. Its left end lies five
// line widths beyond the caption's unless the border is solid, so no side shows
// there; the slant shrinks as the panel collapses and is gone with a full caption.
struct TCaptionTab {
  double Left, Top, Right, Bottom;
  double SlantStart, Control1, Control2;
};
TCaptionTab CaptionTabShape(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t LineWidth,
                            bool SolidBorder, bool FullCaption, double CollapseLevel);
