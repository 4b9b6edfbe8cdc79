/*
 * Works out a rotary knob's geometry, ruler, increment steps and colours in functions that keep no
 * state of their own. Scale angles give a sweep, which turns a point's angle into a 0..1 position
 * and then a value; that mapping and the hit test share one disc. Ruler ticks are built first,
 * then read for pauses, which also moves them.
 */
#include "VectorKnobRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "WheelRules.h"

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;
}

TVectorWheelDentCount ClampDentCount(int32_t Count) {
  return TVectorWheelDentCount(std::clamp(Count, MinDentCount, MaxDentCount));
}

std::vector<TRulerTick> BuildRulerTicks(int32_t Big, int32_t Small, int32_t Shape) {
  std::vector<TRulerTick> Ruler;
  if (Big < 1 && Small < 1) return Ruler;
  // The product is 64-bit so that two large counts cannot overflow it. Big 3 and Small 2 give N =
  // 6: seven ticks, the big ones at 0, 2, 4 and 6.
  const int64_t B = std::max(Big, 1), S = std::max(Small, 1), N = B * S;
  Ruler.reserve(size_t(N + 1));
  for (int64_t I = 0; I <= N; ++I) {
    TRulerTick T{float(double(I) / double(N)), 1};
    if (Big > 0 && I % S == 0) T.Length = -1;
    if (Shape & 1) T.Length *= std::fabs(T.Position) * 0.9f + 0.1f;
    if (Shape & 2) T.Length *= std::fabs(2 * T.Position - 1) * 0.9f + 0.1f;
    Ruler.push_back(T);
  }
  return Ruler;
}

std::vector<int32_t> PausesFromRulerTicks(std::vector<TRulerTick>& Ruler, float Threshold, int32_t Min, int32_t Max,
                                          bool Endless) {
  std::vector<int32_t> Pauses;
  const int64_t Span = int64_t(Max) + (Endless ? 1 : 0) - Min;
  const double Scale = PositionScaleOf(Min, Max, Endless);
  for (TRulerTick& T : Ruler) {
    if (!(T.Length < Threshold)) continue;
    // On a range of 0 to 100 that is not endless, a tick at 1/3 gives 33 and moves to 0.33. The
    // ticks at both ends are placed too but add no pause.
    const int64_t V = Min + Nearest(double(T.Position) * double(Span));
    T.Position = float(double(V - Min) * Scale);
    if ((V > Min || Endless) && V < Max) Pauses.push_back(int32_t(V));
  }
  return Pauses;
}

TKnobAngles KnobAnglesOf(double HalfGap) {
  return {float((1.5 - HalfGap) * std::numbers::pi), float((1.5 + HalfGap) * std::numbers::pi)};
}

double KnobSweep(const TKnobAngles& A) { return (TwoPi - A.End) + A.Start; }

double KnobAngleAt(const TKnobAngles& A, double T) { return A.Start - T * KnobSweep(A); }

TKnobDisc KnobDiscOf(int32_t Width, int32_t Height) {
  const double Cx = (double(Width) - 1) / 2;
  return {Cx, Cx, std::max(0.0, std::min(Cx, (double(Height) - 1) / 2))};
}

int32_t KnobValueFromPoint(int32_t X, int32_t Y, int32_t Width, int32_t Height, const TKnobAngles& A, int32_t Min,
                           int32_t Max) {
  const double Sweep = KnobSweep(A);
  if (!(Sweep > 0)) return Min;  // no scale to place the point on (also NaN angles)
  const TKnobDisc D = KnobDiscOf(Width, Height);
  const double Angle = AngleOfVector(float(X - D.Cx), float(Y - D.Cy));
  // The scale runs against the direction in which angles grow, hence the subtraction. With a
  // HalfGap of 1/7 the sweep is 12/7 pi; straight down gives -1/7 pi, wraps to 13/7 pi and is
  // clamped to 1.
  double T = A.Start - Angle;
  if (T < 0) T += TwoPi;
  T = std::clamp(T / Sweep, 0.0, 1.0);
  return SaturateValue(Min + Nearest(T * (double(Max) - double(Min))));
}

bool KnobDiscHit(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t HotSideX, int32_t HotSideY) {
  const TKnobDisc D = KnobDiscOf(Width, Height);
  const double DX = std::max(std::fabs(X - D.Cx) - HotSideX, 0.0);
  const double DY = std::max(std::fabs(Y - D.Cy) - HotSideY, 0.0);
  return std::sqrt(DX * DX + DY * DY) <= D.Radius + 1;
}

int32_t KnobIncrementZoneStep(int32_t Y, int32_t Width, int32_t Height, int32_t HotSideY, bool Dragging) {
  const int32_t S = std::min(Width, Height);
  const int32_t Top = -HotSideY, Bottom = S + HotSideY;
  const int32_t H = Bottom - Top;
  const int32_t Zone = std::max(4, H / 3), Inner = std::max(4, H / 8);
  // For a 60 x 60 knob with no hot side, Zone is 20 and Inner 7: row 0 gives 7, row 6 gives 1, and
  // rows 7 to 19 give 0, or 1 during a drag.
  if (Y < Top + Zone) return std::max(Top + Inner - Y, Dragging ? 1 : 0);
  if (Bottom - Zone - Y - 1 >= 0) return 0;
  return std::min(Bottom - Inner - Y - 1, Dragging ? -1 : 0);
}

float RaisedCapDentSize(int32_t Width, float CapSize) {
  // At least 1, as it is the divisor below. Width 100 and CapSize 0.8 give 80 and a depth of
  // -0.25; the negative sign raises the cap.
  const double Cw = double(std::max<int64_t>(1, Nearest(double(Width) * CapSize)));
  return float((Cw - Width) / Cw);
}

int64_t KnobLuminance(TColorRef C) {
  return int64_t(C & 0xFF) * 19595 + int64_t(C >> 8 & 0xFF) * 38470 + int64_t(C >> 16 & 0xFF) * 7471;
}

TColorRef ShiftByLuminance(TColorRef C, int32_t Levels) {
  // The shift scales with brightness: a grey of 128 moves by half of Levels, black not at all.
  return ColorAddSaturate(C, int16_t(MulDiv64(KnobLuminance(C), Levels, 1 << 24)));
}

void DerivedGearColors(TColorRef Base, TColorRef& Out, TColorRef& OutLight) {
  Out = Base | 0xFF000000u;
  float H, L, S;
  ColorToHLS(ShiftByLuminance(Out, 112), H, L, S);
  OutLight = HLSToColor(H, L, std::min(S * 1.5f, 1.0f)) | 0xFF000000u;
}
