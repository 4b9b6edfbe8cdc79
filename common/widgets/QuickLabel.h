#pragma once
// TQuickLabel: the windowless label of the control library. One caption drawn with
// the quick font into the painting parent's surface, sized to its text, aligned,
// with ellipsis and wrapping choices, an optional background and an engraved look.
#include "QuickControls.h"
#include "QuickLabelRules.h"

class TQuickLabel : public TQuickGraphicControl {
public:
  explicit TQuickLabel(TComponent* AOwner);

  TQuickLabelOptions GetOptions() const { return FOptions; }
  void SetOptions(TQuickLabelOptions Value);
  bool HasOption(TQuickLabelOption O) const { return FOptions & LabelOption(O); }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout GetLayout() const { return FLayout; }
  void SetLayout(TTextLayout Value);

  uint32_t GetTextFlags() const { return FTextFlags; }
  int32_t GetTextAlpha() const { return FTextAlpha; }
  void SetTextAlpha(int32_t Value) { FTextAlpha = Value; }
  const TRect& GetTextRect() const { return FTextRect; }

  // Sizes the label to its caption (with loAutoSize or loAutoWidth), then lays the
  // caption out again.
  void AdjustBounds();
  // The area the caption covers, which may reach outside the bounds.
  void CalcTextRect();

  TRect GetPaintRect() override { return FTextRect; }
  void Paint() override;
  void Loaded() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

protected:
  void Resize() override;
  void RefreshLayout();

  uint32_t FTextFlags = 0x8000;
  int32_t FTextAlpha = 272;  // the shadow of the engraved look is drawn with 256
  TRect FTextRect{};
  TQuickLabelOptions FOptions = 0;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
};
