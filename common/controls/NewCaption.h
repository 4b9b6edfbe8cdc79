// Unit NewCaption: the title bar of the borderless forms. It shows the form's text
// in a quick font, follows the form's activation with a colour or an opacity,
// moves the form when dragged (a vector form moves itself), maximises or restores
// it on a double click and holds the caption buttons.
#pragma once
#include "QuickControls.h"
#include "WPControl.h"
#include "WPVectorForm.h"

enum TNewCaptionStyle { CS_Normal, CS_OwnerDraw, CS_Sober, CS_SoberAlt };
using TNewCaptionOptions = uint8_t;
enum : TNewCaptionOptions { NC_NoTextAnim = 1u << 0 };

class TNewCaption : public TQuickCustomControl, public INewCaptionLink, public IVectorCaptionLink {
public:
  explicit TNewCaption(TComponent* AOwner);
  ~TNewCaption() override;

  TColor GetActiveColor() const { return FActiveColor; }
  void SetActiveColor(TColor Value);
  TColor GetInactiveColor() const { return FInactiveColor; }
  void SetInactiveColor(TColor Value);
  TColor GetTextActiveColor() const { return FTextActiveColor; }
  void SetTextActiveColor(TColor Value);
  TColor GetTextInactiveColor() const { return FTextInactiveColor; }
  void SetTextInactiveColor(TColor Value);
  TNewCaptionOptions GetOptions() const { return FOptions; }
  void SetOptions(TNewCaptionOptions Value) { FOptions = Value; }
  bool GetEasyMove() const { return FEasyMove; }
  void SetEasyMove(bool Value) { FEasyMove = Value; }
  TNewCaptionStyle GetStyle() const { return FStyle; }
  void SetStyle(TNewCaptionStyle Value);
  int GetTextLeft() const { return FTextLeft; }
  void SetTextLeft(int Value);
  int GetTextTop() const { return FTextTop; }
  void SetTextTop(int Value);
  int GetTextRightGap() const { return FTextRightGap; }
  void SetTextRightGap(int Value) { FTextRightGap = Value; }
  float GetFocusLevel() const { return FFocusLevel; }
  TNotifyEvent OnPaint;

  // Applies the owner form's activation (all styles but CS_Sober), or with
  // CS_Sober only the active text colour.
  void UpdateColors();
  void SetFocusLevelF(float Level) override;
  // The module's own drag for owners that are not vector forms: one at a time.
  static void BeginCaptionDrag(int X, int Y);
  static void CaptionMouseMove(TCustomForm* Form, TWinControl* Source, TShiftState Shift, int X, int Y);

  // The caption link of the borderless forms.
  void CaptionTextChanged(const String& Text) override { SetText(Text); }
  void SetFocusLevel(int Level) override { SetFocusLevelF(float(Level)); }
  TColor GetCaptionColor() override { return FColor; }
  TControl* CaptionControl() override { return this; }

  bool CanFocus() override { return false; }
  void Paint() override;
  void Loaded() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  TCustomForm* OwnerForm() const;
  // Sets the quick font's colour, signalling the change only when it differs.
  void SetFontColor(TColor Value);

  TColor FActiveColor, FInactiveColor, FTextActiveColor, FTextInactiveColor;
  TNewCaptionOptions FOptions = 0;
  bool FEasyMove = true;
  TNewCaptionStyle FStyle = CS_Normal;
  int FTextLeft = 20, FTextTop = 0, FTextRightGap = 0;
  float FFocusLevel = 0;
};
