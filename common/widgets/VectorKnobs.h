#pragma once
// The rotary knobs drawn with vectors: TBaseVectorWheel adds the ruler of tick
// marks, the pauses taken from it and the rail colour to the wheel; TVectorWheel
// adds the styles and colours of rail, gear, cap, pointer and pause markers, the
// angles of the scale, the mapping between points and values, the disc hit test,
// the paint bounds that reach beyond the control, an optional pre-rendered image
// and a random look.
#include "CommonQuickControls.h"
#include "VectorKnobRules.h"

class TBaseVectorWheel : public TCustomWheel {
public:
  explicit TBaseVectorWheel(TComponent* AOwner);

  TVectorWheelOptions GetVectorOptions() const { return FVectorOptions; }
  void SetVectorOptions(TVectorWheelOptions Value);
  bool HasVectorOption(TVectorWheelOption O) const { return FVectorOptions & VectorWheelOption(O); }
  int32_t GetRulerBigSteps() const { return FRulerBigSteps; }
  int32_t GetRulerSmallSteps() const { return FRulerSmallSteps; }
  // Index 0 the big steps, 1 the small steps per big one; builds the ruler again.
  void SetRulerStep(int32_t Index, int32_t Value);
  TColor GetRailColor() const { return FRailColor; }
  // Stored in forms only while the rail does not follow the control's colour.
  bool IsRailColorStored() const { return !HasVectorOption(vwAutoRailColor); }
  const std::vector<TRulerTick>& GetRuler() const { return FRuler; }

  virtual void SetRailColor(TColor Value);
  // Takes pauses from the ruler when the options ask for it, then repaints.
  virtual void RulerChanged();
  virtual void RandomizeLook() = 0;
  virtual void ParamsChanged() {}

  void BuildRuler(int32_t Big, int32_t Small, int32_t Shape);
  // Threshold 0: the big ticks; 1000: all ticks.
  void PausesFromRuler(float Threshold);
  void SetPauses(std::span<const int32_t> Values) override;
  void Dispatch(TMessage& Message) override;

protected:
  void Resize() override;

  TVectorWheelOptions FVectorOptions = 0;
  int32_t FRulerBigSteps = 8, FRulerSmallSteps = 4;
  TColor FRailColor = 0;
  std::vector<TRulerTick> FRuler;
};

// The fill colour a paint is about to use; a handler of OnAdjustParams may change it.
struct TParams_VectorWheel {
  uint32_t FillNow;
};
using TOnAdjustParams_VectorWheel = std::function<void(TObject* Sender, TParams_VectorWheel& Params)>;

// The colour slots, in SetColorSlot's index order.
enum TVectorWheelColorSlot { vwsFill, vwsFillPressed, vwsGear, vwsCap, vwsCapPressed };
// CapPressedColor's "the pressed cap keeps CapColor".
constexpr TColor VectorWheelNoColor = TColor(0x1FFFFFFF);

class TVectorWheel : public TBaseVectorWheel {
public:
  explicit TVectorWheel(TComponent* AOwner);
  ~TVectorWheel() override;

  TOnAdjustParams_VectorWheel OnAdjustParams;

  TVectorWheelPauseStepStyle GetPauseStepStyle() const { return FPauseStepStyle; }
  void SetPauseStepStyle(TVectorWheelPauseStepStyle Value) { Repainted(FPauseStepStyle, Value); }
  TVectorWheelRailStyle GetRailStyle() const { return FRailStyle; }
  void SetRailStyle(TVectorWheelRailStyle Value) { Repainted(FRailStyle, Value); }
  TVectorWheelGearStyle GetGearStyle() const { return FGearStyle; }
  void SetGearStyle(TVectorWheelGearStyle Value) { Repainted(FGearStyle, Value); }
  TVectorWheelGearTexture GetGearTexture() const { return FGearTexture; }
  void SetGearTexture(TVectorWheelGearTexture Value) { Repainted(FGearTexture, Value); }
  TVectorWheelCapStyle GetCapStyle() const { return FCapStyle; }
  void SetCapStyle(TVectorWheelCapStyle Value) { Repainted(FCapStyle, Value); }
  TVectorWheelPointerStyle GetPointerStyle() const { return FPointerStyle; }
  void SetPointerStyle(TVectorWheelPointerStyle Value) { Repainted(FPointerStyle, Value); }

  TColor GetColorSlot(int32_t Index) const { return Index >= 0 && Index < 5 ? FColors[Index] : 0; }
  // The gear's colour is stored opaque and recomputes the derived colours.
  void SetColorSlot(int32_t Index, TColor Value);
  TColor GetFillColor() const { return FColors[vwsFill]; }
  TColor GetFillPressedColor() const { return FColors[vwsFillPressed]; }
  TColor GetGearColor() const { return FColors[vwsGear]; }
  TColor GetCapColor() const { return FColors[vwsCap]; }
  TColor GetCapPressedColor() const { return FColors[vwsCapPressed]; }
  void SetFillColor(TColor V) { SetColorSlot(vwsFill, V); }
  void SetFillPressedColor(TColor V) { SetColorSlot(vwsFillPressed, V); }
  void SetGearColor(TColor V) { SetColorSlot(vwsGear, V); }
  void SetCapColor(TColor V) { SetColorSlot(vwsCap, V); }
  void SetCapPressedColor(TColor V) { SetColorSlot(vwsCapPressed, V); }
  // The knob's colour is its cap's; setting it colours rail, gear and cap.
  TColor GetColor() const { return FColors[vwsCap]; }
  void SetColor(TColor Value);
  TColorRef GetGearOutColor() const { return FGearOutColor; }
  TColorRef GetGearOutLightColor() const { return FGearOutLightColor; }
  void SetDerivedColors(TColorRef Base);

  // The float writers only store.
  float GetGearSize() const { return FGearSize; }
  void SetGearSize(float V) { FGearSize = V; }
  float GetCapSize() const { return FCapSize; }
  void SetCapSize(float V) { FCapSize = V; }
  float GetDentSize() const { return FDentSize; }
  void SetDentSize(float V) { FDentSize = V; }
  float GetPointerDentSize() const { return FPointerDentSize; }
  void SetPointerDentSize(float V) { FPointerDentSize = V; }
  float GetDentGap() const { return FDentGap; }
  void SetDentGap(float V) { FDentGap = V; }
  float GetGearShadowSize() const { return FGearShadowSize; }
  void SetGearShadowSize(float V) { FGearShadowSize = V; }
  float GetCapShadowSize() const { return FCapShadowSize; }
  void SetCapShadowSize(float V) { FCapShadowSize = V; }
  TVectorWheelDentCount GetDentCount() const { return FDentCount; }
  // Within 1..28, from code as from a form.
  void SetDentCount(int32_t Value);
  float GetStartAngle() const { return FAngles.Start; }
  void SetStartAngle(float V) { FAngles.Start = V; }
  float GetEndAngle() const { return FAngles.End; }
  void SetEndAngle(float V) { FAngles.End = V; }
  const TKnobAngles& GetAngles() const { return FAngles; }
  // HalfGap in units of pi: the gap at the bottom is 2 x HalfGap x pi wide.
  void SetAngles(double HalfGap);

  const TRect& GetPaintBounds() const { return FPaintBounds; }
  bool GetMeasuring() const { return FMeasuring; }
  bool GetCaching() const { return FCaching; }
  TDIBmp* GetCache() const { return FCache; }
  int32_t GetCacheMode() const { return FCacheMode; }
  // Mode 0 releases the image; 1 renders the idle look, 2 the highlighted look.
  void PrepareCache(int32_t Mode);
  // The value under a point of the control.
  int32_t ValueFromPoint(int X, int Y) const;

  void SetRailColor(TColor Value) override;
  void RandomizeLook() override;
  void ParamsChanged() override;
  TRect GetPaintRect() override { return FPaintBounds; }
  int32_t PauseMarkState() override;
  void SetPressed(bool Value) override;
  int32_t IncrementZoneStep(int32_t Coordinate) override;
  uint32_t HitTestValue(int X, int Y, int32_t& Value) override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

  void Paint() override;

protected:
  friend class TVectorWheelPainter;
  // The style writers: store, then repaint.
  template <class T>
  void Repainted(T& Field, T Value) {
    Field = Value;
    Invalidate();
  }
  void Resize() override;
  // Measures the paint's extent with a dry-run paint, and repaints what changed.
  void UpdatePaintBounds();
  void ParentColorChanged();

  TRect FPaintBounds{};
  bool FMeasuring = false, FCaching = false;
  TVectorWheelPauseStepStyle FPauseStepStyle = VWPS_Dot;
  TVectorWheelRailStyle FRailStyle = VWR_Gauge;
  TVectorWheelGearStyle FGearStyle = VWG_None;
  TVectorWheelGearTexture FGearTexture = VWGT_Glossy;
  TVectorWheelCapStyle FCapStyle = VWC_SoftBump;
  TVectorWheelPointerStyle FPointerStyle = VWP_Dot;
  TColor FColors[5] = {};
  TColorRef FGearOutColor = 0;
  float FGearSize = 0.9f, FCapSize = 1.0f, FDentSize = 0.1f, FPointerDentSize = 0, FDentGap = 0;
  float FGearShadowSize = 0.1f, FCapShadowSize = 0.2f;
  TVectorWheelDentCount FDentCount = 7;
  TKnobAngles FAngles{};
  TColorRef FGearOutLightColor = 0;
  TDIBmp* FCache = nullptr;
  int32_t FCacheMode = 0;
};
