/*
 * Draws a caption into the parent's surface and keeps two extents in step: the bounds, which
 * follow the measured text when an auto-size option is set, and FTextRect, the area to repaint. A
 * change of options, alignment, caption or font ends in RefreshLayout, which sizes the label and
 * then works out FTextRect. Paint changes neither and relies on the text flags that SetOptions has
 * derived.
 */
#include "QuickLabel.h"

#include <vector>

#include "BaseUtils.h"
#include "DIBBlits.h"

namespace {

// The surface's pixels are $AARRGGBB; class-library colours keep red low.
uint32_t SurfaceColor(TColorRef C) { return (C & 0xFF00u) | (C & 0xFFu) << 16 | (C >> 16 & 0xFFu) | 0xFF000000u; }

bool SameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

// A font without a face name counts as none: measuring and layout are skipped for it.
bool HasFace(TQuickFont* F) { return F && !F->GetName().empty(); }

}  // namespace

TQuickLabel::TQuickLabel(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  EnsureQuickFont();
  FColor = TColor(-16777211);  // the system's window colour
  SetNoFlicker(true);
  SetBounds(FLeft, FTop, 64, 16);
  // Last, because it derives the alignment and text flags and sizes the label, which needs the
  // font from above.
  SetOptions(LabelOption(loAutoSize));
}

void TQuickLabel::SetOptions(TQuickLabelOptions Value) {
  FOptions = Value;
  SetTransparent(HasOption(loTransparent));
  SetSolid(!HasOption(loNoClicks));
  // The alignment comes before the flags, which are built from it. It is stored back, so a label
  // centred by loHCenter stays centred after that option is cleared.
  FAlignment = LabelAlignment(FOptions, FAlignment);
  FTextFlags = LabelTextFlags(FOptions, FAlignment);
  RefreshLayout();
}

void TQuickLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // The unchanged options are passed again to derive the flags anew, so SetOptions must not return
  // early on an equal value. With loHCenter set, the new alignment is replaced by taCenter.
  SetOptions(FOptions);
}

void TQuickLabel::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TQuickLabel::RefreshLayout() {
  if (!HasQuickFont()) return;
  Invalidate();
  AdjustBounds();
}

void TQuickLabel::AdjustBounds() {
  // While the form is being read the size is left alone; Loaded makes up for it.
  if ((FComponentState & csReading) || !HasFace(FQuickFont)) return;
  if (HasOption(loAutoSize) || HasOption(loAutoWidth)) {
    int32_t W = 0, H = 0;
    FQuickFont->MeasureText(GetCaption(), W, H, LabelMeasureFlags(FTextFlags));
    // The engraved look's shadow needs a row more, but only when the height
    // follows the text: a kept height would grow by one on every adjustment.
    if (!HasOption(loAutoSize)) H = FHeight;
    else if (HasOption(loShowDisabled)) ++H;
    const int32_t L = LabelAutoLeft(FAlignment, FLeft, FWidth, W);
    if (L != FLeft || W != FWidth || H != FHeight) QuickControls::SetBoundsAligned(this, L, FTop, W, H);
  }
  // Needed even when the bounds stay, since another caption of the same size can cover another
  // area.
  CalcTextRect();
}

void TQuickLabel::CalcTextRect() {
  const TRect Old = FTextRect;
  const TRect R{0, 0, FWidth, FHeight};
  const String Caption = GetCaption();
  TRect T{R.Left - 1, R.Top, R.Right + 1, R.Bottom};
  if ((HasOption(loAutoSize) || HasOption(loAutoWidth)) && !Caption.empty() && HasFace(FQuickFont)) {
    double Frame[4];
    LabelLayoutFrame(R, FTextFlags, FAlignment, Frame);
    std::vector<TQFCharPos> Positions(Caption.size() + 1);
    const uint32_t Measure = HasOption(loAutoSize) ? 0x300000 : 0x200000;
    // Frame goes in as the space to lay out in and comes back as the extent of the text.
    FQuickFont->LayoutCharPositions(Caption, Positions.data(), Frame, FTextFlags | 0x80000 | Measure);
    T = RoundOutwards(Frame);
    if (HasOption(loShowDisabled)) ++T.Bottom;
  }
  // An opaque label also paints its background, so the repaint area must hold the whole bounds.
  if (!HasOption(loTransparent)) T = UnionOf(T, R);
  if (SameRect(T, Old)) return;
  Invalidate();  // the old extent, while it is still the paint rectangle
  // GetPaintRect returns this field, so the second Invalidate covers the new extent.
  FTextRect = T;
  ClearParentPendingPaint();
  Invalidate();
}

void TQuickLabel::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* DIB = Canvas ? Canvas->GetDIB() : nullptr;
  if (!DIB) return;
  const TColorRef C = ColorToRGB(FColor);
  if (!HasOption(loTransparent)) FillSurfaceRect(*DIB, Rect(0, 0, FWidth, FHeight), SurfaceColor(C), 256);
  TQuickFont* Font = EnsureQuickFont();
  const TRect P = LabelPaintFrame(FOptions, FAlignment, FWidth, FHeight);
  double R[4] = {double(P.Left), double(P.Top), double(P.Right), double(P.Bottom)};
  // An unset font colour draws black.
  TColorRef Text = Font->GetColor() == TColor(-1) ? 0 : ColorToRGB(Font->GetColor());
  const String Caption = GetCaption();
  if (HasOption(loShowDisabled)) {
    TColorRef Dark, Light;
    ColorShadePairEx(C, Dark, Light, 86, 60);
    // The light copy goes first, two thirds of a pixel right and one down, and the dark text over
    // it. Both shades come from the background colour, so the font's colour has no part in this
    // look.
    double Shadow[4] = {R[0] + 2.0 / 3, R[1] + 1, R[2] + 2.0 / 3, R[3] + 1};
    DrawQuickText(*DIB, Font, Caption, Shadow, FTextFlags, SurfaceColor(Light), 256);
    Text = Dark;
  }
  DrawQuickText(*DIB, Font, Caption, R, FTextFlags, SurfaceColor(Text), FTextAlpha);
}

void TQuickLabel::Loaded() {
  TQuickGraphicControl::Loaded();
  AdjustBounds();
}

void TQuickLabel::ChangeScale(int M, int D) {
  // The font scales before the bounds do; sizing to the text in between would
  // take the new font with the old place.
  const TQuickLabelOptions Kept = FOptions;
  // Set directly, not through SetOptions, so that nothing is laid out here. A font message during
  // the scaling then finds no auto-size option and leaves the bounds alone.
  FOptions &= TQuickLabelOptions(~(LabelOption(loAutoSize) | LabelOption(loAutoWidth)));
  TQuickGraphicControl::ChangeScale(M, D);
  FOptions = Kept;
  AdjustBounds();
}

void TQuickLabel::Resize() {
  TQuickGraphicControl::Resize();
  CalcTextRect();
}

void TQuickLabel::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // The base class goes first, so that the layout measures with the new caption or font.
      TQuickGraphicControl::Dispatch(M);
      RefreshLayout();
      return;
  }
  TQuickGraphicControl::Dispatch(M);
}
