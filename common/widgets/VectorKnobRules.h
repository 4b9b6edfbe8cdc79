#pragma once
// The vector knob's rules that need no window: the option set and style
// enumerations, the ruler and the pauses taken from it, the angles of the scale,
// the point-to-value mapping, the disc hit test, the increment zones, the raised
// cap, the width's parity under scaling and the derived colours. Every build.
#include <cstdint>
#include <vector>

#include "BaseUtils.h"

// TVectorWheelOption: member n is bit n of TVectorWheelOptions.
enum TVectorWheelOption {
  vwPointerOnCap, vwFillRuler, vwReflection, vwSnapRuler, vwSnapHandle, vwFillRail, vwAutoRailColor,
  vwAutoGearOutColor, vwRaiseCap, vwAltRulerPan,
};
using TVectorWheelOptions = uint16_t;
constexpr TVectorWheelOptions VectorWheelOption(TVectorWheelOption O) { return TVectorWheelOptions(1u << O); }

enum TVectorWheelPauseStepStyle : uint8_t { VWPS_InRuler, VWPS_None, VWPS_Dot, VWPS_Arc, VWPS_Arrow, VWPS_Ruler };
enum TVectorWheelRailStyle : uint8_t {
  VWR_None, VWR_RulerIn, VWR_RulerOut, VWR_InterFillIn, VWR_InterFill, VWR_SolidRulerIn, VWR_SolidRulerOut,
  VWR_Gauge, VWR_FlatGauge, VWR_Line,
};
enum TVectorWheelGearStyle : uint8_t { VWG_None, VWG_Smooth, VWG_Cog, VWG_Dented };
enum TVectorWheelGearTexture : uint8_t {
  VWGT_Glossy, VWGT_AltGlossy, VWGT_BrightGlossy, VWGT_HardGlossy, VWGT_SmoothGlossy, VWGT_MidGlossy,
  VWGT_LinearGlossy, VWGT_UnderColor, VWGT_Glass, VWGT_Glow, VWGT_Plain, VWGT_BevelledGlossy,
};
enum TVectorWheelCapStyle : uint8_t {
  VWC_None, VWC_Nothing, VWC_SoftBump, VWC_SoftBump2, VWC_GearBumpIn, VWC_GearBumpOut, VWC_GearHole,
  VWC_GearChrome, VWC_SofterBump, VWC_Bevelled, VWC_GearGlow, VWC_GearGlass, VWC_GearOutline, VWC_Chrome,
  VWC_Chrome2, VWC_Chrome3, VWC_Chrome4, VWC_Chrome5, VWC_Chrome6, VWC_ColorRing, VWC_LEDRing,
};
enum TVectorWheelPointerStyle : uint8_t {
  VWP_None, VWP_Dot, VWP_GlowDot, VWP_ShortLine, VWP_LongLine, VWP_LongestLine, VWP_BevelledLine, VWP_Hole,
};
// The gear's teeth.
using TVectorWheelDentCount = uint8_t;
constexpr int32_t MinDentCount = 1, MaxDentCount = 28;
TVectorWheelDentCount ClampDentCount(int32_t Count);

// One mark of the ruler: Position 0..1 along the scale; a negative Length marks
// a big tick, |Length| is the relative length.
struct TRulerTick {
  float Position;
  float Length;
};

// Big x Small divisions (each at least 1) and one tick more; with both below 1 no
// ruler. Shape bit 0 grows the ticks along the scale, bit 1 from the middle out.
std::vector<TRulerTick> BuildRulerTicks(int32_t Big, int32_t Small, int32_t Shape);
// The values under the ticks shorter than Threshold (0: the big ones, 1000: all),
// each tick moved to sit exactly on its value; Min only on an endless knob, Max
// never.
std::vector<int32_t> PausesFromRulerTicks(std::vector<TRulerTick>& Ruler, float Threshold, int32_t Min, int32_t Max,
                                          bool Endless);

// Angles in radians: 0 points right, pi/2 up. The scale runs clockwise from Start
// through the top; the gap of 2 x HalfGap x pi sits at the bottom.
struct TKnobAngles {
  float Start, End;
};
TKnobAngles KnobAnglesOf(double HalfGap);
// (2pi - End) + Start; Start = End is a full circle.
double KnobSweep(const TKnobAngles& A);
// The angle of position T (0..1) on the scale.
double KnobAngleAt(const TKnobAngles& A, double T);

// The knob's disc in a W x H control: centre x and y both (W - 1) / 2, so a tall
// knob sits at the top; the radius is never negative.
struct TKnobDisc {
  double Cx, Cy, Radius;
};
TKnobDisc KnobDiscOf(int32_t Width, int32_t Height);
// The value under the point: its angle along the scale, every point of the gap
// giving Max; Min when the scale has no sweep.
int32_t KnobValueFromPoint(int32_t X, int32_t Y, int32_t Width, int32_t Height, const TKnobAngles& A, int32_t Min,
                           int32_t Max);
// Whether the point lies on the disc stretched by the hot sides, one pixel of slack.
bool KnobDiscHit(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t HotSideX, int32_t HotSideY);
// The signed step of the increment zones for pointer row Y, in raw pixels of the
// square part: positive in the upper third, negative in the lower.
int32_t KnobIncrementZoneStep(int32_t Y, int32_t Width, int32_t Height, int32_t HotSideY, bool Dragging);

// The dent depth that lifts a cap of CapSize x Width to the knob's full width.
float RaisedCapDentSize(int32_t Width, float CapSize);
// Value with its lowest bit replaced by Parity's.
inline int32_t WithParityOf(int32_t Value, int32_t Parity) { return (Value & ~1) | (Parity & 1); }

// R x 19595 + G x 38470 + B x 7471 (0 .. 2^24) of a class-library colour.
int64_t KnobLuminance(TColorRef C);
// C lighter (positive) or darker by up to Levels levels, by its luminance.
TColorRef ShiftByLuminance(TColorRef C, int32_t Levels);
// The outline colours of gear and cap from Base: Base opaque, and a lighter, more
// saturated companion.
void DerivedGearColors(TColorRef Base, TColorRef& Out, TColorRef& OutLight);
