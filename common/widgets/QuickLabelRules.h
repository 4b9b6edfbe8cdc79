#pragma once
// The label's rules that need no window: the option set, the text renderer's
// layout flags, where an auto-sized label goes, and the frames its caption is laid
// out and drawn in. Every build.
#include <cstdint>

#include "Classes.h"
#include "Types.h"

// TQuickLabelOption: member n is bit n of TQuickLabelOptions.
enum TQuickLabelOption {
  loAutoSize, loAutoWidth, loKeepInside, loVCenter, loVCenterUpper, loWordWrap, loEndEllipsis,
  loPathEllipsis, loTransparent, loNoFlicker, loNoClicks, loShowDisabled, loNoMoveUp, loHCenter,
};
using TQuickLabelOptions = uint16_t;
constexpr TQuickLabelOptions LabelOption(TQuickLabelOption O) { return TQuickLabelOptions(1u << O); }

enum TTextLayout { tlTop, tlCenter, tlBottom };

// Half the extent of the plane the renderer lays text out in: a side this far
// away is open.
constexpr int32_t LabelOpenEdge = 1048576;

// The alignment the options leave: loHCenter centres.
TAlignment LabelAlignment(TQuickLabelOptions Options, TAlignment Alignment);
// The renderer's flags for the options and the (already forced) alignment.
uint32_t LabelTextFlags(TQuickLabelOptions Options, TAlignment Alignment);
// The flags the caption is measured with for auto sizing.
inline uint32_t LabelMeasureFlags(uint32_t TextFlags) { return (TextFlags & 0x2000000) | 0x308000; }

// The left edge of a label resized from Width to NewWidth: the left, the right
// edge or the centre stays by alignment.
int32_t LabelAutoLeft(TAlignment Alignment, int32_t Left, int32_t Width, int32_t NewWidth);
// The frame around R (left, top, right, bottom) that CalcTextRect lays the caption
// out in: open on the sides the alignment and the vertical mode leave free.
void LabelLayoutFrame(const TRect& R, uint32_t TextFlags, TAlignment Alignment, double (&Frame)[4]);
// A laid-out extent rounded outwards to whole pixels.
TRect RoundOutwards(const double (&Box)[4]);
// The rectangle Paint draws the caption in, for a label of Width x Height.
TRect LabelPaintFrame(TQuickLabelOptions Options, TAlignment Alignment, int32_t Width, int32_t Height);
// The smallest rectangle holding A and B.
TRect UnionOf(const TRect& A, const TRect& B);
