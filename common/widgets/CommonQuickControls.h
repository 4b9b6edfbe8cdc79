// Unit CommonQuickControls: the value selector base of buttons and wheels, the
// wheel behind every knob and slider (its value model and the way pointer, mouse
// wheel, touch and gestures change it; it draws nothing), the windowed control
// with a classic border in its non-client area, and the effect enumerations that
// the buttons share.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "QuickControls.h"
#include "QuickFrames.h"
#include "WheelRules.h"

enum TFXType { FX_None, FX_Blend, FX_Color, FX_HRasterBlend };
enum TFXWhen { FX_OnPress, FX_OnOver, FX_OnDemand };
enum TFXBlink { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };
using TFXSpeed = int32_t;  // 1..12288
constexpr TFXSpeed FXSpeedMin = 1, FXSpeedMax = 12288;

// Formats a value for display: ThisText receives the text.
using TOnVectorDigiGetText = std::function<void(TObject* Sender, int32_t ThisValue, String& ThisText)>;

// ---------------------------------------------------------------------------
// The selector: a windowless control that selects an integer value.

class TCustomSelector : public TQuickGraphicControl {
public:
  explicit TCustomSelector(TComponent* AOwner);

  // A user action changed the value / a user action on the control ended.
  TNotifyEvent OnChange, OnRelease;

  int32_t GetMin() const { return FMin; }
  int32_t GetMax() const { return FMax; }
  void SetMin(int32_t Value) { SetMinMax(false, Value); }
  void SetMax(int32_t Value) { SetMinMax(true, Value); }
  int32_t GetValue() const { return FValue; }
  // Values set from code never fire OnChange.
  void SetValue(int32_t Value) { SetValueEx(Value, false); }
  int32_t GetDefaultValue() const { return FDefaultValue; }
  double GetRangeScale() const { return FRangeScale; }

  virtual void SetDefaultValue(int32_t Value);
  // Stores a bound and the scale; neither clamps the value nor repaints.
  virtual void SetMinMax(bool IsMax, int32_t Value);
  virtual void SetValueEx(int32_t Value, bool Notify) = 0;
  // SetValueEx(DefaultValue, true) and OnRelease, when a default is defined.
  virtual void ResetToDefault();

protected:
  void DoRelease() {
    if (OnRelease) OnRelease(this);
  }

  int32_t FMin = 0, FMax = 0, FValue = 0;
  int32_t FDefaultValue = NoDefaultValue;
  double FRangeScale = 0;
};

// ---------------------------------------------------------------------------
// The wheel

// What a wheel is doing with the pointer.
enum : int32_t {
  wdsTouch = -1,
  wdsIdle = 0,
  wdsDrag = 1,       // pointer drag, or an extra-button press
  wdsZoneStep = 2,   // stepping from an increment zone
  wdsButtonStep = 3, // stepping by an extra mouse button
};

class TCustomWheel : public TCustomSelector {
public:
  explicit TCustomWheel(TComponent* AOwner);
  ~TCustomWheel() override;

  TWheelOptions GetOptions() const { return FOptions; }
  void SetOptions(TWheelOptions Value);
  bool HasOption(TWheelOption O) const { return HasWheelOption(FOptions, O); }
  int32_t GetMoveSpeed() const { return FMoveSpeed; }
  void SetMoveSpeed(int32_t Value) { FMoveSpeed = Value; }
  int32_t GetSlowMotionDiv() const { return FSlowMotionDiv; }
  // Within 1..256.
  void SetSlowMotionDiv(int32_t Value);
  TCustomWheel* GetLinkedWheel() const { return FLinkedWheel; }
  void SetLinkedWheel(TCustomWheel* Value);
  TMouseButton GetMouseButton() const { return FMouseButton; }
  void SetMouseButton(TMouseButton Value);
  int32_t GetHotSideX() const { return FHotSideX; }
  int32_t GetHotSideY() const { return FHotSideY; }
  void SetHotSideX(int32_t Value);
  void SetHotSideY(int32_t Value);
  bool GetVertical() const { return FVertical; }
  void SetVertical(bool Value) { FVertical = Value; }
  TFXWhen GetFXWhen() const { return FFXWhen; }
  void SetFXWhen(TFXWhen Value) { FFXWhen = Value; }
  TFXBlink GetFXBlink() const { return FFXBlink; }
  void SetFXBlink(TFXBlink Value) { FFXBlink = Value; }

  const std::vector<int32_t>& GetPauses() const { return FPauses; }
  double GetShownPosition() const { return FShownPosition; }
  int32_t GetDragState() const { return FDragState; }
  int32_t GetStepDirection() const { return FStepDirection; }
  int32_t GetDragStartValue() const { return FDragStartValue; }
  float GetHighlightLevel() const { return FHighlightLevel; }
  bool GetPressed() const { return FPressed; }
  bool GetFineMode() const { return FFineMode; }
  bool GetMouseOver() const { return FMouseOver; }
  double GetPositionScale() const { return FPositionScale; }
  bool IsSmallRange() const { return int64_t(FMax) - FMin < 33; }
  bool IsOnPause() const;

  void SetDefaultValue(int32_t Value) override;
  void SetMinMax(bool IsMax, int32_t Value) override;
  void SetValueEx(int32_t Value, bool Notify) override;
  // The path of every user action: the endless wrap, and smoothing only when
  // Smooth says so.
  void SetValueLimited(int32_t Value, bool Notify, bool Smooth);

  virtual void BeginValueDrag();
  virtual void DragBy(double Delta, TShiftState Shift);
  virtual void SetShownPosition(double Position);
  // How pause marks are drawn (0 here); above 0 a fine-mode press repaints.
  virtual int32_t PauseMarkState() { return 0; }
  virtual void RefreshWheel() { Invalidate(); }
  virtual void SetPressed(bool Value);
  virtual int32_t GetRepeatInterval(bool First);
  virtual void RepeatStep(int32_t& Interval);
  virtual int32_t IncrementZoneStep(int32_t Coordinate);
  virtual void StepBy(int32_t Steps);
  // Bit 0: the point selects Value directly; bit 1: go on with a normal press.
  virtual uint32_t HitTestValue(int X, int Y, int32_t& Value);
  virtual void SetPauses(std::span<const int32_t> Values);

  void CalcPaintRect() override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void TouchHook() override;
  void Dispatch(TMessage& Message) override;

  // For tests and the gallery: the pointer handlers as the class library calls them.
  void PointerDown(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseDown(Button, Shift, X, Y); }
  void PointerMove(TShiftState Shift, int X, int Y) { MouseMove(Shift, X, Y); }
  void PointerUp(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseUp(Button, Shift, X, Y); }
  void Gesture(const TGestureEventInfo& Info, bool& Handled) { DoGesture(Info, Handled); }

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void UpdateShownPosition();
  void StopSmoothing();
  void Highlight(bool On);
  void SetSteppingCursor();
  double TargetPosition() const { return (double(FValue) - FMin) * FPositionScale; }
  double DisplayScale();
  TWheelUnits Units() const;
  // (not Vertical) xor wwFlipOrientation: the primary axis is horizontal.
  bool HorizontalAxis() const { return !FVertical != HasOption(wwFlipOrientation); }
  void ReleaseIfChanged();

  TCustomWheel* FLinkedWheel = nullptr;
  int32_t FHotSideX = 0, FHotSideY = 0;
  std::vector<int32_t> FPauses;
  double FShownPosition = 0;
  int32_t FDragState = wdsIdle;
  int32_t FStepDirection = 0;
  int32_t FDragStartValue = NoDragStartValue;
  float FHighlightLevel = 0;
  TCursor FSavedCursor = crDefault;
  double FPositionScale = 0;
  TDragUnits FDrag;
  int32_t FMoveSpeed = 32;
  bool FVertical = true;
  int32_t FSlowMotionDiv = 4;
  TWheelOptions FOptions = WheelOption(wwAutoSize);
  bool FPressed = false, FFineMode = false, FMouseOver = false, FHighlightOn = false;
  TFXWhen FFXWhen = FX_OnPress;
  TFXBlink FFXBlink = FX_NoBlink;
  TShiftState FSlowMotionMask = ssCtrl | ssRight;
  TMouseButton FMouseButton = mbLeft;

private:
  static void SmoothTick(void* Wheel);
  static void HighlightTick(void* Wheel);
  static void RepeatTick(void* Wheel);
  static void DelayedChangeTick(void* Wheel);
  void EndPointerDrag();
  bool FSettingStepCursor = false;
  bool FDragTouchOrPen = false;
  bool FOwnsCursorDrag = false;
};

// The one gesture accumulator of all wheels (one drag at a time).
extern double WheelGestureAccumulator;

// ---------------------------------------------------------------------------
// The bordered control: a windowed control with a classic border outside its
// client area, painted into the window's non-client area.

class TQuickBorderedControl : public TExtraQuickCustomControl {
public:
  explicit TQuickBorderedControl(TComponent* AOwner);

  TQuickBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TQuickBorderStyle Value);
  int32_t GetBevelDepth() const { return FBevelDepth; }
  void SetBevelDepth(int32_t Value);
  const ColorShade& GetBorderShades() const { return FBorderShades; }
  // The window's client area: where a descendant would narrow its content.
  virtual TRect GetContentRect(TRect& Rect);

  void Dispatch(TMessage& Message) override;

protected:
  TQuickBorderStyle FBorderStyle = TQuickBorderStyle::bsNone;
  int32_t FBevelDepth = 86;
  ColorShade FBorderShades{};

private:
  void NCPaint(TMessage& Message);
};

// The non-client width of each border style, in member order.
int32_t QuickBorderWidth(TQuickBorderStyle Style);
