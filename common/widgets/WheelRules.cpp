/*
 * Does the arithmetic of a wheel control: option text, ranges, dragging, stepping, auto-repeat and
 * animation levels. Pauses are handled in two ways: a drag runs in fine units where each pause
 * occupies extra width, while steps work on plain values and stop at a pause they cross. A drag
 * starts with BeginDragUnits, and its TDragUnits is then carried through each DragUnitsBy call.
 * Dragging and jumping need the pauses in ascending order.
 */
#include "WheelRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A name's index is its option's bit number, so the order matters: wwRight at index 2 sets the
// value 4.
const std::string_view WheelOptionNames[] = {
    "wwAutoSize",        "wwCentered",       "wwRight",         "wwEndless",          "wwPause",
    "wwRulerPauses",     "wwRulerPauses_Small", "wwShowDisabled", "wwNoMouseRelocation", "wwSmoothing",
    "wwTweakSmoothing",  "wwBorder",         "wwNoPress",       "wwIncMode",          "wwSliderIncMode",
    "wwNeedRelease",     "wwDelayedChange",  "wwNoVisSmoothing", "wwInvalidateHandle", "wwKnobBeforeMask",
    "wwFixedMoveSpeed",  "wwFlipOrientation", "wwBigLine",      "wwShadow",
};

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

int32_t Sign(int64_t V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }

// Value and N lie on two sides of P, N possibly on it.
bool Crosses(int64_t Value, int64_t N, int64_t P) { return (Value < P && N >= P) || (Value > P && N <= P); }

}  // namespace

bool ParseWheelOptions(std::string_view Text, TWheelOptions& Options) {
  Text = Trimmed(Text);
  if (Text.size() >= 2 && Text.front() == '[' && Text.back() == ']') Text = Text.substr(1, Text.size() - 2);
  TWheelOptions Set = 0;
  if (!Trimmed(Text).empty()) {
    for (;;) {
      const size_t Comma = Text.find(',');
      const std::string_view Name = Trimmed(Text.substr(0, Comma));
      const auto* Found = std::find(std::begin(WheelOptionNames), std::end(WheelOptionNames), Name);
      // An unknown name fails the whole text and leaves Options untouched, since the bits are
      // gathered in Set. An empty item, as after a trailing comma, fails too, while empty text or
      // [] gives no options.
      if (Found == std::end(WheelOptionNames)) return false;
      Set |= 1u << (Found - std::begin(WheelOptionNames));
      if (Comma == std::string_view::npos) break;
      Text.remove_prefix(Comma + 1);
    }
  }
  Options = Set;
  return true;
}

double RangeScaleOf(int32_t Min, int32_t Max) {
  const int64_t Range = int64_t(Max) - Min;
  return Range < 1 ? 0.0 : 1.0 / double(Range);
}

double PositionScaleOf(int32_t Min, int32_t Max, bool Endless) {
  // An endless range has one more step, from Max back to Min: 0..9 gives 1/10 instead of 1/9.
  const int64_t Range = int64_t(Max) + (Endless ? 1 : 0) - Min;
  return Range < 1 ? 0.0 : 1.0 / double(Range);
}

// With Min above Max the result is Max, where std::clamp would be undefined.
int32_t ClampValue(int32_t V, int32_t Min, int32_t Max) { return std::min(Max, std::max(Min, V)); }

int32_t WrapEndless(int32_t V, int32_t Min, int32_t Max) {
  const int64_t N = int64_t(Max) - Min + 1;
  if (N <= 0) return V;
  int64_t R = (int64_t(V) - Min) % N;
  // The remainder takes the sign of the dividend: in 0..9, -1 leaves -1 and becomes 9.
  if (R < 0) R += N;
  return static_cast<int32_t>(Min + R);
}

int64_t Nearest(double X) {
  // Written as a negation so that NaN also lands here, giving the minimum; converting such values
  // to an integer would be undefined.
  if (!(X > -9.2e18 && X < 9.2e18)) return X > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::nearbyint(X));
}

int32_t SaturateValue(int64_t V) {
  return static_cast<int32_t>(std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

double TWheelUnits::ValueToUnits(int32_t V) const { return (double(V) - Min) * SlowMotionDiv * 16; }

double TWheelUnits::PauseWidth() const { return double(MoveSpeed) * 20 * SlowMotionDiv; }

TDragUnits BeginDragUnits(const TWheelUnits& W, int32_t Value) {
  TDragUnits D{W.ValueToUnits(Value), false};
  if (W.FineMode) return D;
  const double V = W.ValueToUnits(Value);
  for (int32_t P : W.Pauses) {
    const double Q = W.ValueToUnits(P);
    // A value on a pause starts at the pause's upper end, so an upward drag leaves it at once;
    // OnPause lets DragUnitsBy do the same downward.
    if (V >= Q) D.Units += W.PauseWidth();
    if (V == Q) D.OnPause = true;
  }
  return D;
}

int32_t DragUnitsBy(const TWheelUnits& W, TDragUnits& D, double Delta, bool SlowMotion) {
  double Step = Delta * W.MoveSpeed;
  if (!SlowMotion) Step *= W.SlowMotionDiv;
  D.Units += Step;
  const double PauseWidth = W.PauseWidth();
  if (W.Endless) {
    double Period = (double(W.Max) - W.Min + 1) * W.SlowMotionDiv * 16;
    if (!W.FineMode) Period += double(W.Pauses.size()) * PauseWidth;
    // A degenerate range has no period to go round.
    if (Period > 0) {
      D.Units -= std::floor(D.Units / Period) * Period;
      // Rounding can make a tiny negative position come out as exactly Period, which must count as
      // 0.
      if (D.Units >= Period || D.Units < 0) D.Units = 0;
    }
  }
  if (D.OnPause) {
    // Skips the pause's width on the first downward move. With MoveSpeed 16, SlowMotionDiv 1, Min
    // 0 and a pause at 10, the drag starts at 480 units; a Delta of -1 gives 464, less 320 is 144,
    // which is value 9.
    if (Step < 0) D.Units -= PauseWidth;
    D.OnPause = false;
  }
  double P = D.Units;
  if (!W.FineMode) {
    for (int32_t Pause : W.Pauses) {
      const double Q = W.ValueToUnits(Pause);
      // Takes the width of each passed pause off P, so that P compares with the next pause in
      // plain value units. Inside a pause P is held at its value.
      if (P < Q + PauseWidth) {
        if (P >= Q) P = Q;
        break;
      }
      P -= PauseWidth;
    }
  }
  const double PerValue = double(W.SlowMotionDiv) * 16;
  // Saturates to 32 bits only; the result is not clamped to Min..Max here.
  return SaturateValue(int64_t(W.Min) + (PerValue > 0 ? Nearest(P / PerValue) : 0));
}

int32_t StepTarget(int32_t Value, int32_t S, int32_t MoveSpeed, std::span<const int32_t> Pauses) {
  // A small product still moves by 1: speed 4 and S 3 give 12 >> 4 = 0, raised to 1. S of 0 stays
  // put through Sign. The nearest crossed pause then wins in whatever order they come.
  const int64_t Step = std::max<int64_t>(1, (int64_t(MoveSpeed) * std::abs(int64_t(S))) >> 4);
  int64_t N = int64_t(Value) + Step * Sign(S);
  // A pause that the step passes over (or lands on) holds it; the wheel leaves a
  // pause that it is on.
  for (int32_t P : Pauses)
    if (Crosses(Value, N, P) && std::abs(int64_t(P) - Value) < std::abs(N - Value)) N = P;
  return SaturateValue(N);
}

std::optional<int32_t> JumpToPauseTarget(int32_t Value, int32_t D, int32_t Min, int32_t Max, bool Endless,
                                         std::span<const int32_t> Pauses) {
  const int64_t Count = static_cast<int64_t>(Pauses.size());
  int64_t I;
  if (D < 1) {
    I = -1;
    for (int64_t K = 0; K < Count; ++K)
      if (Pauses[K] < Value) I = K;
  } else {
    I = Count;
    for (int64_t K = Count - 1; K >= 0; --K)
      if (Pauses[K] > Value) I = K;
  }
  if (Endless) {
    if (Count == 0) return std::nullopt;
    // Index -1 wraps to the last pause and Count to the first.
    return Pauses[(I + Count) % Count];
  }
  if (I < 0) return Min;
  if (I >= Count) return Max;
  return Pauses[I];
}

int32_t RepeatInterval(bool First, bool SmallRange) {
  if (SmallRange) return First ? 240 : 60;
  return 30;
}

TRepeatStep RepeatStepTarget(int32_t Interval, int32_t S, double DisplayScale, int32_t MoveSpeed, int32_t Value,
                             int32_t DragStartValue) {
  int64_t SignedStep = Sign(S);
  const int64_t Abs = std::abs(int64_t(S));
  if (Abs > 1) {
    const double Scale = DisplayScale > 0 ? DisplayScale : 1.0;
    // The interval halves for every 32 scaled pixels of distance: at scale 1, 30 becomes 15 at S =
    // 33. Below 6 the loop doubles interval and step together, keeping the speed: S = 129 gives
    // 1.875, then 7.5 with a fourfold step.
    double F = std::max(1.0, Interval * std::exp2((1.0 - double(Abs)) / (32 * Scale)));
    while (F < 6) {
      F *= 2;
      SignedStep *= 2;
    }
    Interval = SaturateValue(Nearest(F));
  }
  const int64_t Step = std::max<int64_t>(1, (int64_t(MoveSpeed) * std::abs(SignedStep)) >> 4);
  int64_t N = int64_t(Value) + Step * Sign(SignedStep);
  // Repeating stops once at the value where the drag began; the next step leaves it, as Crosses
  // ignores a point equal to Value.
  if (DragStartValue != NoDragStartValue && Crosses(Value, N, DragStartValue)) N = DragStartValue;
  return {Interval, SaturateValue(N)};
}

int32_t IncrementZoneStepOf(int32_t Cd, int32_t Top, int32_t Bottom, const TDispMetrics& M, bool Dragging) {
  const int32_t H = Bottom - Top;
  const int32_t Min4 = M.ScaleRound(4);
  const int32_t Zone = std::max(Min4, H / 3), Inner = std::max(Min4, H / 8);
  if (Cd < Top + Zone) {
    // Unscaled, with Top 0 and Bottom 96, the zone is 32 and Inner 12: Cd 0 gives 12 and Cd 12
    // gives 0. The rest of the zone gives 0, or 1 while dragging.
    const int32_t R = SaturateValue(Nearest(M.Unscale(double(Top) + Inner - Cd)));
    return std::max(R, Dragging ? 1 : 0);
  }
  if (Cd > Bottom - Zone - 1) {
    const int32_t R = SaturateValue(Nearest(M.Unscale(double(Bottom) - Inner - Cd - 1)));
    return std::min(R, Dragging ? -1 : 0);
  }
  return 0;
}

bool SmoothStep(double& Shown, double Target, double Step, bool Endless) {
  double D = Target - Shown;
  // Dropping whole turns picks the shorter way round: from 0.9 to 0.1 the difference -0.8 becomes
  // 0.2.
  if (Endless) D -= double(Nearest(D));
  if (std::abs(D) < 0.0005) {
    Shown = Target;
    return true;
  }
  const double P = Shown + D * Step;
  if (Endless) {
    const double Q = P + 1;
    Shown = Q - std::floor(Q);
  } else {
    Shown = std::clamp(P, 0.0, 1.0);
  }
  return false;
}

bool HighlightStep(float& Level, bool& On, const THighlightFrame& F) {
  if (On) {
    Level = static_cast<float>((Level - 1) * F.DecayOn + 1);
    if (Level >= 0.984375f) {
      // Blinking turns round here, before the level settles, and returns false so that the
      // animation goes on. With BlinkIn also set and ShowDisabled clear, the level keeps swinging
      // between the two thresholds.
      if (F.BlinkOut) {
        On = false;
      } else if (Level >= 0.99951171875f) {
        Level = 1;
        return true;
      }
    }
    return false;
  }
  Level = static_cast<float>(Level * F.DecayOff);
  if (Level <= 0.015625f) {
    if (!F.ShowDisabled && F.BlinkIn) {
      On = true;
    } else if (Level <= 0.00048828125f) {
      Level = 0;
      return true;
    }
  }
  return false;
}
