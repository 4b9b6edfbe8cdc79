#pragma once
// TVectorDigiWheel: a wheel that shows its value as text in a framed box with
// optional up and down arrows. It is changed like a wheel (drag, mouse wheel, the
// upper and lower thirds) and, while pressed, by typing digits.
#include "CommonQuickControls.h"
#include "DigiWheelRules.h"

// Replaces the drawing of the text; R is the text rectangle (left, top, right, bottom).
using TOnVectorDigiPaint = std::function<void(TObject* Sender, double (&R)[4])>;

class TVectorDigiWheel : public TCustomWheel {
public:
  explicit TVectorDigiWheel(TComponent* AOwner);

  TOnVectorDigiPaint OnPaint;
  TOnVectorDigiGetText OnGetText;

  // The writers other than SetNullValue only store.
  int32_t GetNumDigits() const { return FNumDigits; }
  void SetNumDigits(int32_t V) { FNumDigits = V; }
  int32_t GetNullValue() const { return FNullValue; }
  void SetNullValue(int32_t Value);
  TVectorDigiWheelStyle GetStyle() const { return FStyle; }
  void SetStyle(TVectorDigiWheelStyle V) { FStyle = V; }
  TVectorDigiWheelArrowStyle GetArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TVectorDigiWheelArrowStyle V) { FArrowStyle = V; }
  TQuickBorderStyleEx GetBorderStyleEx() const { return FBorderStyleEx; }
  void SetBorderStyleEx(TQuickBorderStyleEx V) { FBorderStyleEx = V; }
  TTextAlign GetTextAlign() const { return FTextAlign; }
  void SetTextAlign(TTextAlign V) { FTextAlign = V; }
  int32_t GetArrowGutter() const { return FArrowGutter; }
  void SetArrowGutter(int32_t V) { FArrowGutter = V; }
  TVectorDigiOptions GetVectorOptions() const { return FVectorOptions; }
  void SetVectorOptions(TVectorDigiOptions V) { FVectorOptions = V; }
  // Top-left, top-right, bottom-right, bottom-left.
  uint8_t GetCorner(int Index) const { return FCorners.Corner[Index & 3]; }
  void SetCorner(int Index, TBtnCornerStyle V) { FCorners.Corner[Index & 3] = V; }
  float GetTextOffset() const { return FTextOffset; }
  const String& GetTyped() const { return FTyped; }

  // The caption from the value (or the null mark) through OnGetText, then a repaint.
  void UpdateText();

  void SetValueEx(int32_t Value, bool Notify) override;
  void SetPressed(bool Value) override;
  int32_t GetRepeatInterval(bool First) override { return First ? 240 : 60; }
  void StepBy(int32_t Steps) override;
  void Paint() override;
  void Loaded() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

protected:
  void PaintArrows(TDIB& Surface, const TFloatRect& Column, TColorRef Back, float H);

  int32_t FNumDigits = 3;
  int32_t FNullValue = -1;
  float FTextOffset = 0;
  TVectorDigiWheelStyle FStyle = VDWS_Default;
  TVectorDigiWheelArrowStyle FArrowStyle = VDWA_Default;
  TQuickBorderStyleEx FBorderStyleEx = 0;
  TTextAlign FTextAlign = ttaRight;
  int32_t FArrowGutter = 9;
  TVectorDigiOptions FVectorOptions = VectorDigiOption(vdVCenterUpper);
  String FTyped;
  TCornerSet FCorners{{BC_Square, BC_Square, BC_Square, BC_Square}};
};
