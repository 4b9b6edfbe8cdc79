#pragma once
// The value arithmetic of the selectors and wheels that needs no window: range
// scales, clamping and the endless wrap, drag units with their pauses, mouse-wheel
// steps and jumps, repeat stepping, increment zones, and the smoothing and
// highlight steps. Every build.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "QuickDispMetrics.h"

// The selector's "no default" value: every reset path is off.
constexpr int32_t NoDefaultValue = INT32_MAX;
// DragStartValue when no drag or gesture runs.
constexpr int32_t NoDragStartValue = INT32_MAX;

// TWheelOption: member n is bit n of TWheelOptions.
enum TWheelOption {
  wwAutoSize, wwCentered, wwRight, wwEndless, wwPause, wwRulerPauses, wwRulerPauses_Small, wwShowDisabled,
  wwNoMouseRelocation, wwSmoothing, wwTweakSmoothing, wwBorder, wwNoPress, wwIncMode, wwSliderIncMode,
  wwNeedRelease, wwDelayedChange, wwNoVisSmoothing, wwInvalidateHandle, wwKnobBeforeMask, wwFixedMoveSpeed,
  wwFlipOrientation, wwBigLine, wwShadow,
};
using TWheelOptions = uint32_t;
constexpr TWheelOptions WheelOption(TWheelOption O) { return 1u << O; }
constexpr bool HasWheelOption(TWheelOptions Set, TWheelOption O) { return (Set & WheelOption(O)) != 0; }
// A stored set such as "[wwSmoothing, wwBorder, wwIncMode]" (brackets optional);
// false, and Options untouched, when a name is not a member.
bool ParseWheelOptions(std::string_view Text, TWheelOptions& Options);

// 1 / (Max - Min), or 0 below a range of 1.
double RangeScaleOf(int32_t Min, int32_t Max);
// The same over Max + 1 for an endless wheel.
double PositionScaleOf(int32_t Min, int32_t Max, bool Endless);
int32_t ClampValue(int32_t V, int32_t Min, int32_t Max);
// Min + ((V - Min) floor-mod (Max - Min + 1)); V unchanged when that count is not
// positive.
int32_t WrapEndless(int32_t V, int32_t Min, int32_t Max);
// Halves to even.
int64_t Nearest(double X);
// Into the 32-bit range.
int32_t SaturateValue(int64_t V);

// What the drag arithmetic reads of a wheel. One value step is SlowMotionDiv x 16
// drag units; a pause is a dead zone of 20 pixels at normal speed.
struct TWheelUnits {
  int32_t Min = 0, Max = 0;
  int32_t MoveSpeed = 32;
  int32_t SlowMotionDiv = 4;
  bool Endless = false;
  bool FineMode = false;  // pauses are ignored
  std::span<const int32_t> Pauses;

  double ValueToUnits(int32_t V) const;
  double PauseWidth() const;
};

// The drag position of a running drag.
struct TDragUnits {
  double Units = 0;
  bool OnPause = false;  // the drag started exactly on a pause
};
TDragUnits BeginDragUnits(const TWheelUnits& W, int32_t Value);
// Moves by Delta pixels of the primary axis (not 0) and answers the value to show
// (before the endless wrap). SlowMotion: the slow-motion keys or buttons are held.
int32_t DragUnitsBy(const TWheelUnits& W, TDragUnits& D, double Delta, bool SlowMotion);

// The mouse-wheel step by S: at least one value, stopping on a pause it crosses.
int32_t StepTarget(int32_t Value, int32_t S, int32_t MoveSpeed, std::span<const int32_t> Pauses);
// Alt + wheel: the next pause below (D < 1) or above Value, past the last one Min
// or Max (an endless wheel goes round its pauses). None for an endless wheel
// without pauses.
std::optional<int32_t> JumpToPauseTarget(int32_t Value, int32_t D, int32_t Min, int32_t Max, bool Endless,
                                         std::span<const int32_t> Pauses);

// The stepping timer's interval: slow for small ranges.
int32_t RepeatInterval(bool First, bool SmallRange);
struct TRepeatStep {
  int32_t Interval;
  int32_t Value;  // before the endless wrap
};
// One step of stepping by S (not 0): a larger |S| steps sooner and, once the
// interval would be under 6 ms, by more; a step never passes DragStartValue.
TRepeatStep RepeatStepTarget(int32_t Interval, int32_t S, double DisplayScale, int32_t MoveSpeed, int32_t Value,
                             int32_t DragStartValue);
// The signed step of an increment zone for coordinate Cd of a wheel whose paint
// rectangle spans Top..Bottom: positive in the upper third, negative in the lower.
int32_t IncrementZoneStepOf(int32_t Cd, int32_t Top, int32_t Bottom, const TDispMetrics& M, bool Dragging);

// One frame of value smoothing towards Target; true when it arrived (Shown is
// then Target). An endless wheel takes the shorter way round.
bool SmoothStep(double& Shown, double Target, double Step, bool Endless);

// One frame of the hover highlight. The inputs are the per-frame decays of 300 and
// 900 ms and what the wheel's state says of blinking.
struct THighlightFrame {
  double DecayOn, DecayOff;
  bool BlinkOut;    // a full highlight fades out again
  bool BlinkIn;     // an empty highlight fades in again
  bool ShowDisabled;
};
// Answers true when the highlight has settled (its tick can go).
bool HighlightStep(float& Level, bool& On, const THighlightFrame& F);
