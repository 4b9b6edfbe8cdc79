/*
 * Turns a label's options and alignment into renderer flags and into the rectangles used to size,
 * lay out and draw its caption. The functions keep no state. The alignment has to pass through
 * LabelAlignment before the others get it, because they do not look at loHCenter themselves.
 */
#include "QuickLabelRules.h"

#include <algorithm>
#include <cmath>

namespace {
bool Has(TQuickLabelOptions Options, TQuickLabelOption O) { return Options & LabelOption(O); }
bool AutoSized(TQuickLabelOptions Options) { return Has(Options, loAutoSize) || Has(Options, loAutoWidth); }
}  // namespace

TAlignment LabelAlignment(TQuickLabelOptions Options, TAlignment Alignment) {
  return Has(Options, loHCenter) ? taCenter : Alignment;
}

uint32_t LabelTextFlags(TQuickLabelOptions Options, TAlignment Alignment) {
  uint32_t F = Alignment == taRightJustify ? 0x8001 : Alignment == taCenter ? 0x8002 : 0x8000;
  if (Has(Options, loWordWrap)) F |= 0x800;
  if (Has(Options, loEndEllipsis)) F |= 0x40;
  if (Has(Options, loPathEllipsis)) F |= 0x100;
  // The upper mode wins when both vertical options are set. loVCenter with a centred alignment
  // gives 0x8002 | 0x18 = 0x801A.
  if (Has(Options, loVCenterUpper)) F |= 0x20;
  else if (Has(Options, loVCenter)) F |= 0x18;
  // A centred text is placed by its centre; keeping it inside would shift it.
  if (Has(Options, loKeepInside) && Alignment != taCenter) F |= 0x2000000;
  return F;
}

// For Left 100, Width 60 and NewWidth 80 the result is 80 when right-justified (the right edge
// stays at 160), 90 when centred and 100 otherwise.
int32_t LabelAutoLeft(TAlignment Alignment, int32_t Left, int32_t Width, int32_t NewWidth) {
  switch (Alignment) {
    case taRightJustify: return Left + Width - NewWidth;
    case taCenter: return Left - (NewWidth - Width) / 2;
    default: return Left;
  }
}

void LabelLayoutFrame(const TRect& R, uint32_t TextFlags, TAlignment Alignment, double (&Frame)[4]) {
  Frame[0] = R.Left, Frame[1] = R.Top, Frame[2] = R.Right, Frame[3] = R.Bottom;
  // A centred text opens both sides by the same amount, which leaves its centre where it was.
  if (Alignment != taLeftJustify) Frame[0] -= LabelOpenEdge;
  if (Alignment != taRightJustify) Frame[2] += LabelOpenEdge;
  const uint32_t Vertical = TextFlags & 0x38;
  if (Vertical != 0) Frame[1] -= LabelOpenEdge;     // not top: the top is free
  if (Vertical != 0x10) Frame[3] += LabelOpenEdge;  // not bottom: the bottom is free
}

// Floor and ceil also hold for negative sides: -0.3 to 40.2 becomes -1 to 41.
TRect RoundOutwards(const double (&Box)[4]) {
  return {int32_t(std::floor(Box[0])), int32_t(std::floor(Box[1])), int32_t(std::ceil(Box[2])),
          int32_t(std::ceil(Box[3]))};
}

TRect LabelPaintFrame(TQuickLabelOptions Options, TAlignment Alignment, int32_t Width, int32_t Height) {
  TRect R{0, 0, Width, Height};
  // The side the text grows towards is opened, so the measured width does not confine it. A
  // left-justified 80 x 16 label with loAutoSize and loShowDisabled gives left 0, top -1, right
  // 1048576, bottom 15.
  if (AutoSized(Options)) {
    if (Alignment == taRightJustify) R.Left = -LabelOpenEdge;
    else if (Alignment == taLeftJustify) R.Right = LabelOpenEdge;
  }
  if (Has(Options, loShowDisabled)) --R.Bottom;  // room for the light shadow below
  if (!Has(Options, loNoMoveUp)) --R.Top;
  return R;
}

TRect UnionOf(const TRect& A, const TRect& B) {
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}
