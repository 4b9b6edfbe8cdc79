/*
 * Turns drags, keys, wheel steps and arrow presses into a clamped position and selection, and
 * turns those into the knob's pixels. ScrollTo and SetSelRange both end in ApplySelection, which
 * stores the target at once and then either reports it or starts an animation whose steps report
 * it. The stored value and the shown value are therefore separate, and the knob follows the shown
 * one. Layout supplies the track geometry that the pixel mappings read, so it has to run before
 * they mean anything. Release ends an interaction and starts inertia or the snapping. Timers,
 * repainting and events are reached through the Scroller hooks.
 */
#include "QuickScrollerModel.h"

#include <algorithm>
#include <cmath>

#include "SysUtils.h"

namespace {

// Round half to even into the integer range: layout values come from doubles that
// a caller may have made huge, and the library's Round raises outside 64 bits.
int32_t RoundI(double V) {
  // NaN is sorted out first because the comparisons below are false for it, and it would come out
  // as the upper bound.
  if (V != V) return 0;
  V = std::max(-2147483000.0, std::min(2147483000.0, V));
  return int32_t(Round(V));
}

bool Finite(double V) { return std::isfinite(V); }

double Clamp(double V, double Lo, double Hi) { return V < Lo ? Lo : V > Hi ? Hi : V; }

}  // namespace

TScrollerModel::TScrollerModel() {
  // The range 0..100 without a selection; the setters' hooks are not called from
  // here, the control applies the range once it exists.
  FMax = 100;
  FMoveMax = 100;
  FSelMax = 0;  // nbCanSelect is off
  SmootherSetTime(FSmoother, smThreeStages, 0, 0.999);
}

// ---------------------------------------------------------------------------
// Values

void TScrollerModel::ClampValue(double& V) const {
  // Rounding comes before the limits, so a value rounded past an end is still caught. With
  // nbEndless a value beyond one end lands exactly on the other and the excess is dropped: in
  // 0..100 without a selection, 103 becomes 0, not 3.
  if (Has(nbInteger)) V = double(Round(V));
  if (V < FMin)
    V = Has(nbEndless) ? FMax - FSelLength : FMin;
  if (V > FMax - FSelLength) V = Has(nbEndless) ? FMin : FMax - FSelLength;
}

// Stores and places without ScrollerChanged; ApplySelection compares the old and new values and
// does the reporting. During an animation the knob stays at the shown position although FPosition
// already holds the target.
void TScrollerModel::SetPosition(double V) {
  if (!Finite(V)) return;
  ClampValue(V);
  FPosition = V;
  PlaceKnobArithmetic(FLayout.U);
  ScrollerPlaced();
}

// Goes through SetRange, which also resets the movement range to the full range, so a narrower
// movement range has to be set again afterwards. An unchanged value leaves it alone.
void TScrollerModel::SetMin(double V) {
  if (Finite(V) && V != FMin) SetRange(V, FMax, FSelMin);
}

void TScrollerModel::SetMax(double V) {
  if (Finite(V) && V != FMax) SetRange(FMin, V, FSelMin);
}

void TScrollerModel::SetMoveMin(double V) { SetMoveRange(V, FMoveMax); }
void TScrollerModel::SetMoveMax(double V) { SetMoveRange(FMoveMin, V); }

void TScrollerModel::SetSelMin(double V) {
  if (!Finite(V)) return;
  if (!Has(nbCanSelect)) V = 0;
  if (V == FSelMin) return;
  FSelMin = std::min(V, FMax - FMin);
  // Applying the current selection again widens it if it is now shorter than the new minimum.
  SetSelRange(FPosition, FPosition + FSelLength, true, sfAnimate);
}

void TScrollerModel::SetSelLength(double V) {
  if (Finite(V)) SetSelRange(FPosition, FPosition + V, true, sfAnimate);
}

void TScrollerModel::SetRange(double AMin, double AMax, double ASelMin) {
  if (!Finite(AMin) || !Finite(AMax) || !Finite(ASelMin)) return;
  if (!Has(nbCanSelect)) ASelMin = 0;
  FSelMin = ASelMin;
  FMin = AMin;
  // FSelMin is stored first because the range must have room for the shortest selection; a smaller
  // or crossed maximum is raised to fit.
  FMax = std::max(AMax, FMin + FSelMin);
  // Must precede the widening below: the movement range keeps the requested limits and the added
  // margin becomes overshoot room. With a scaled margin of 300, 0..100 becomes -300..400 while
  // movement stays 0..100.
  SetMoveRange(FMin, FMax);
  if (Has(nbAutoElastic) && FMin < FMax && ScrollerFancyOn()) {
    const double D = ScrollerScale(300);
    FMin -= D;
    FMax += D;
  }
  if (Animating()) {
    const double Lo = FMin, Hi = std::max(FMin, FMax - FSelMin);
    if (FShownPosition < Lo || FShownPosition > Hi) {
      FShownPosition = Clamp(FShownPosition, Lo, Hi);
      // The filter is reset along with the shown value; otherwise its next step would continue
      // from a state outside the new range.
      SmootherReset(FPosFilter, FShownPosition);
    }
    if (FShownLength != ScrollerNoValue && FShownPosition + FShownLength > FMax) {
      FShownLength = std::max(0.0, FMax - FShownPosition);
      SmootherReset(FLenFilter, FShownLength);
    }
  }
  ScrollerEnabled(FMin < FMax);
}

void TScrollerModel::SetMoveRange(double AMoveMin, double AMoveMax) {
  if (!Finite(AMoveMin) || !Finite(AMoveMax)) return;
  FMoveMin = Clamp(AMoveMin, FMin, FMax);
  FMoveMax = Clamp(AMoveMax, FMin, FMax);
  // A crossed range collapses onto its start: no mapping divides by a negative span.
  if (FMoveMax < FMoveMin) FMoveMax = FMoveMin;
  // No sfAnimate here, so a value changed by the new limits jumps there and ends a running
  // animation.
  SetSelRange(FPosition, FPosition + FSelLength, true, 0);
  UpdateKnobSize();
}

void TScrollerModel::SetSelRange(double A, double B, bool Notify, uint8_t Flags) {
  if (!Finite(A) || !Finite(B)) return;
  const double Saved = FSelLength;
  // ClampValue subtracts the selection length from the upper limit. A length of zero lets both
  // ends reach FMax.
  FSelLength = 0;
  ClampValue(A);
  ClampValue(B);
  if (A > B) std::swap(A, B);
  double L = B - A;
  if (L < FSelMin) {
    L = FSelMin;
    // A selection that is too short grows around its centre: 40..44 with a minimum of 10 becomes
    // 37..47.
    const double C = (A + B) / 2;
    A = C - FSelMin / 2;
    B = C + FSelMin / 2;
  }
  FSelLength = L;
  ClampValue(A);
  // The old length is put back because ApplySelection compares against it to see whether the
  // length changed.
  FSelLength = Saved;
  ApplySelection(A, B - A, Notify, Flags);
}

void TScrollerModel::ScrollTo(double Value, bool Notify, uint8_t Flags) {
  ApplySelection(Value, FSelLength, Notify, Flags);
}

// The common end of value changes. The target is stored immediately; smoothing only delays what is
// shown and reported. Non-finite input changes nothing, and it also skips the release asked for by
// sfRelease.
void TScrollerModel::ApplySelection(double P, double L, bool Notify, uint8_t Flags) {
  if (!Finite(P) || !Finite(L)) return;
  if (Flags & sfMoveRange) {
    // Both ends are clamped separately, so a selection that sticks out is cut, not shifted: 95
    // with length 10 in a movement range of 0..100 becomes 95 with length 5.
    const double E = Clamp(P + L, FMoveMin, FMoveMax);
    P = Clamp(P, FMoveMin, FMoveMax);
    L = E - P;
  }
  const double OldPos = FPosition, OldLen = FSelLength;
  // The length goes first, since SetPosition limits the position to FMax less this length.
  FSelLength = Clamp(L, FSelMin, FSelMax);
  SetPosition(P);
  const bool PosChanged = FPosition != OldPos, LenChanged = FSelLength != OldLen;
  if (PosChanged || LenChanged) {
    // A change from elsewhere stops running inertia; InertiaStep passes sfKeepInertia so that its
    // own scrolling does not.
    if (FInertiaTime > 0 && !(Flags & sfKeepInertia)) {
      StopInertia();
      if (Flags & sfInertiaSample) {
        const uint32_t T = ScrollerNow();
        // Samples are kept at least 24 ms apart, so the previous one is old enough for Release to
        // get a usable speed. The unsigned difference stays right when the clock wraps.
        if (!FHasLast || T - FLastTime >= 24) {
          if (FHasLast) {
            FPrevPos = FLastPos;
            FPrevTime = FLastTime;
          } else {
            FPrevPos = FPosition;
            FPrevTime = T;
          }
          FLastPos = FPosition;
          FLastTime = T;
          FHasLast = true;
        }
      }
    }
    // A negative smoothing time animates position and length together. A positive one animates the
    // position alone, so a change of length then takes effect at once and ends the animation.
    if ((FSmoothingTime < 0 || !LenChanged) && (Flags & sfAnimate)) {
      if (FSmoothingTime != 0 && (PosChanged || FSmoothingTime < 0) && ScrollerAnimationsOn()) {
        // An animation already running keeps its filter state and simply heads for the new target.
        // A new one starts from the old value, so the knob does not jump.
        if (!Animating()) {
          UpdateSmootherTime();
          FShownPosition = OldPos;
          SmootherReset(FPosFilter, OldPos);
          if (FSmoothingTime < 0) {
            FShownLength = OldLen;
            SmootherReset(FLenFilter, OldLen);
          }
          FAnimRegistered = true;
          StartScrollerAnimation();
        }
        // AnimationStep reports the change from here on.
        Notify = false;
      }
    } else {
      FinishAnimation(false);
    }
    if (Has(nbUpdateOnChange)) ScrollerUpdateNow();
    if (Notify) ScrollerChanged();
  }
  if (Flags & sfRelease) Release();
}

// Beyond the movement range an elastic bar shows only part of the overshoot: about half at first,
// then less and less. With 300 units of margin, an overshoot of 300 is shown as atan(4) * 0.125 *
// 300, about 50.
double TScrollerModel::GetShownPosition() const {
  double S = Animating() ? Clamp(FShownPosition, FMin, FMax) : FPosition;
  if (Has(nbElastic)) {
    if (S < FMoveMin) {
      const double Span = FMoveMin - FMin;
      if (Span > 0) S = FMoveMin - std::atan(4 * (FMoveMin - S) / Span) * 0.125 * Span;
    } else if (S > FMoveMax) {
      const double Span = FMax - FMoveMax;
      if (Span > 0) S = FMoveMax - std::atan(4 * (FMoveMax - S) / Span) * 0.125 * Span;
    }
  }
  return S;
}

void TScrollerModel::SetSmoothingTime(int32_t V) {
  if (V == FSmoothingTime) return;
  // The animation ends before the new value is stored, because the sign of the time decides
  // whether the length takes part.
  FinishAnimation(true);
  FSmoothingTime = V;
  UpdateSmootherTime();
}

void TScrollerModel::SetInertiaTime(int32_t V) {
  if (V == FInertiaTime) return;
  StopInertia();
  FInertiaTime = V;
}

void TScrollerModel::SetOptions(TNumBarOptions Value) {
  FOptions = Value;
  if (!Has(nbCanSelect)) {
    FSelMin = 0;
    // With both limits at zero, the clamp in ApplySelection brings any length to 0.
    FSelMax = 0;
  } else {
    FSelMax = ScrollerNoValue;
  }
}

// ---------------------------------------------------------------------------
// Animation, inertia, snapping

void TScrollerModel::UpdateSmootherTime() {
  const int32_t Interval = std::max(1, ScrollerInterval());
  // Converts the time to filter steps, with a rate of 256 as normal speed: 160 at an interval of
  // 16 gives 10 steps, and a rate of 512 gives 20. The sign is only a mode, hence the absolute
  // value.
  const double Frames = std::abs(double(FSmoothingTime)) * ScrollerRate() / (Interval * 256.0);
  if (Frames == FSmootherTime) return;
  FSmootherTime = Frames;
  SmootherSetTime(FSmoother, smThreeStages, Frames, 0.999);
}

void TScrollerModel::AnimationStep(int32_t Frames) {
  if (!Animating()) return;
  const bool LenAnim = FShownLength != ScrollerNoValue;
  const double OldShown = FShownPosition, OldLen = FShownLength;
  // One filter step per elapsed frame, so a late tick catches up instead of slowing the animation.
  for (int32_t I = 0; I < Frames; ++I) {
    FShownPosition = SmootherProcess(FSmoother, FPosFilter, FPosition);
    if (LenAnim) FShownLength = SmootherProcess(FSmoother, FLenFilter, FSelLength);
  }
  const bool Moved = FShownPosition != OldShown, LenMoved = LenAnim && FShownLength != OldLen;
  const double Tol = Tolerance();
  // The filter only approaches its target, so the rest within the tolerance is closed here. The
  // finish is silent because the report follows below, after the knob is placed.
  if (std::abs(FShownPosition - FPosition) <= Tol && (!LenAnim || std::abs(FShownLength - FSelLength) <= Tol))
    FinishAnimation(false);
  PlaceKnobArithmetic(FLayout.U);
  ScrollerPlaced();
  if (Moved || !LenAnim || LenMoved) ScrollerChanged();
}

void TScrollerModel::FinishAnimation(bool Notify) {
  if (!Animating()) return;
  if (FAnimRegistered) {
    FAnimRegistered = false;
    StopScrollerAnimation();
  }
  // Has to be worked out before the shown values are dropped in the next lines.
  const bool Differed = FShownPosition != FPosition || (FShownLength != ScrollerNoValue && FShownLength != FSelLength);
  FShownPosition = ScrollerNoValue;
  FShownLength = ScrollerNoValue;
  if (Notify && Differed) ScrollerChanged();
}

// Ends an interaction: the release hook first, then inertia or the snap back, then the page snap.
// The scrolls started here do not carry sfRelease, so Release does not call itself.
void TScrollerModel::Release() {
  ScrollerReleased();
  if (FInertiaTime > 0 && ScrollerFancyOn()) {
    double Velocity = 0;
    if (FHasLast) {
      const uint32_t Dt = ScrollerNow() - FPrevTime;
      if (Dt >= 24) {
        // Samples older than 50 ms count quadratically less.
        double X = double(Dt) - 50;
        // Up to 50 ms the divisor is the real time; beyond that it grows faster. A sample 60 ms
        // old gives X = 10, then 30, and so divides by 80. Multiplying by the interval makes the
        // speed a distance per tick.
        if (X > 0) X = ((1 + 0.1 * X) * (1 + 0.1 * X) - 1) * 10;
        Velocity = (FPosition - FPrevPos) / (X + 50) * std::max(1, ScrollerInterval());
      }
    }
    FHasLast = false;
    // From here until the inertia ends, FLastPos holds the speed per tick instead of a position.
    // FHasLast is cleared so that it is not taken for a sample.
    FLastPos = Velocity;
    if (std::abs(Velocity) > Tolerance()) {
      FInertiaOn = true;
      StartInertiaTimer();
    } else {
      SnapBack();
    }
  } else {
    SnapBack();
  }
  SnapToPage();
}

void TScrollerModel::InertiaStep() {
  if (!FInertiaOn) return;
  double T = FInertiaTime;
  // In the elastic margin the speed dies away within 250 at most, so the bar soon turns back.
  if (Has(nbElastic) && (FPosition < FMoveMin || FPosition > FMoveMax)) T = std::min(T, 250.0);
  // The speed falls to one hundredth over T: with T = 1000 and an interval of 10, each tick keeps
  // about 95.5 percent.
  const float Decay = float(std::pow(0.01, std::max(1, ScrollerInterval()) / T));
  FLastPos *= Decay;
  ScrollTo(FPosition + FLastPos, true, sfAnimate | sfKeepInertia);
  if (std::abs(FLastPos) < Tolerance()) {
    StopInertia();
    SnapToPage();
  }
}

void TScrollerModel::StopInertia() {
  if (!FInertiaOn) return;
  // Cleared before SnapBack, whose scroll can come back here through ApplySelection; the second
  // call then returns at once.
  FInertiaOn = false;
  StopInertiaTimer();
  FHasLast = false;
  SnapBack();
}

void TScrollerModel::SnapBack() {
  if (!Has(nbElastic)) return;
  if (FPosition < FMoveMin)
    ScrollTo(FMoveMin, true, sfAnimate);
  else if (FPosition > FMoveMax)
    ScrollTo(FMoveMax, true, sfAnimate);
}

void TScrollerModel::SnapToPage() {
  // The negated comparison turns away a NaN page size as well as zero and negative ones.
  if (!(Has(nbPages) || Has(nbSnapToPage)) || !(PageSize > 0)) return;
  const double Q = FPosition / PageSize;
  // Keeps the quotient within the 64 bits that Round can return. A tie goes to the even page: 25
  // with pages of 10 snaps to 20.
  if (!Finite(Q) || std::abs(Q) > 4e18) return;
  ScrollTo(double(Round(Q)) * PageSize, true, sfAnimate | sfKeepInertia);
}

// Counts the stops from 0 up to FMax, both included: 40 with pages of 10 gives 5.
int32_t TScrollerModel::PageCount() const {
  if (!(PageSize > 0)) return 0;
  // Bounded: the cells are laid out one by one.
  return std::max(0, std::min(RoundI(FMax / PageSize), 65535)) + 1;
}

// ---------------------------------------------------------------------------
// Layout and the knob

void TScrollerModel::Layout(int32_t Length, int32_t Cross, int32_t U, bool Enabled, bool HasArrows,
                            bool KnobBorderNone) {
  TLayout& L = FLayout;
  L.U = U;
  L.Enabled = Enabled;
  const int32_t Pages = Has(nbPages) ? PageCount() : 0;
  if (Has(nbPages)) {
    L.PageCell = Cross;
    // The arrows share what the page cells leave over: a length of 200 with 5 cells of 20 gives 50
    // each.
    ArrowsWidth = (Length - Pages * Cross) / 2;
  } else if (Has(nbArrowsOnly)) {
    ArrowsWidth = (Length + U) / 2;
  }
  L.ArrowsWidth = ArrowsWidth;
  L.TrackStart = U;
  L.ArrowsVisible = false;
  if (HasArrows) {
    // The two arrows may overlap by U, which the arrows-only width above relies on: length 101
    // with U = 1 gives 51 each, and 101 >= 102 - 1 holds.
    L.ArrowsVisible = Enabled && (Has(nbCanSelect) || Length >= 2 * ArrowsWidth - U);
    if (L.ArrowsVisible) L.TrackStart = KnobBorderNone ? ArrowsWidth + U : ArrowsWidth;
  }
  if (Has(nbPages))
    L.TrackLength = Pages * Cross - (KnobBorderNone ? 2 * U : 0);
  else
    L.TrackLength = Length - 2 * L.TrackStart;
  // Runs after the track fields are filled in, because placing the knob reads them. The knob size
  // follows, as it depends on the track length.
  SetPosition(FPosition);
  UpdateKnobSize();
}

void TScrollerModel::UpdateKnobSize() {
  if (!ScrollerCanSizeKnob()) return;
  const int32_t U = FLayout.U, T = FLayout.TrackLength + 2 * U;
  if (Has(nbCanSelect)) {
    // With a selection the knob's length comes from the values in PlaceKnobArithmetic, so the
    // mappings use the whole track.
    KnobPixels = 0;
    KnobVisible = true;
  } else {
    int32_t K, Minimum = 0;
    if (Has(nbPages)) {
      K = std::max(FLayout.PageCell, 0);
    } else {
      // One to one, the knob leaves one pixel of travel per unit: T = 200 and a span of 100 give a
      // knob of 100. Otherwise it takes the share of one unit in the span plus one, usually raised
      // by the minimum below.
      K = Has(nb1To1KnobWidth) ? T - RoundI(FMoveMax - FMoveMin) : RoundI(T / (FMoveMax - FMoveMin + 1));
      Minimum = std::max(std::min(ScrollerScale(22), RoundI(T * 2.0 / 3)), ScrollerScale(11));
      if (Has(nbShowNumber))
        K = std::max(K, ScrollerScale(ScrollerNumberWidth() + 16));
      else
        K = std::max(K, Minimum);
    }
    // The hook sees the width after the minimum and may go below it; the limit to T comes
    // afterwards, so no answer outgrows the track.
    ScrollerKnobWidth(K);
    K = std::min(K, T);
    const int32_t S3 = ScrollerScale(3);
    // The width plus 2 * U is rounded down to a multiple of S3: 20 with U = 1 and S3 = 3 becomes
    // 21 - 2 = 19.
    if (Has(nbSnapKnobWidth) && ScrollerSnapsKnobWidth() && S3 > 0) K = ((K + 2 * U) / S3) * S3 - 2 * U;
    KnobPixels = K - 2 * U;
    KnobLength = K;
    KnobVisible = FLayout.Enabled && FLayout.TrackLength > Minimum;
  }
  ScrollTo(FPosition, true, sfAnimate);
  // The knob's length changed even when the value did not.
  PlaceKnobArithmetic(U);
  ScrollerPlaced();
}

int32_t TScrollerModel::ValueToPixel(double V) const {
  // An empty movement range has no slope and would divide by zero.
  if (FMoveMax == FMoveMin) return FLayout.TrackStart;
  return RoundI((FLayout.TrackLength - KnobPixels) / (FMoveMax - FMoveMin) * (V - FMoveMin)) + FLayout.TrackStart;
}

// The inverse of ValueToPixel: with track start 20, length 160, a 40 pixel knob and 0..100, pixel
// 80 gives 50. A knob that fills the track returns the current position, so dragging it changes
// nothing.
double TScrollerModel::PixelToValue(int32_t P) const {
  const int32_t D = FLayout.TrackLength - KnobPixels;
  if (D <= 0) return FPosition;
  return FMoveMin + double(P - FLayout.TrackStart) * (FMoveMax - FMoveMin) / D;
}

void TScrollerModel::PlaceKnobArithmetic(int32_t U) {
  // The knob shows the displayed value; with nbElastic it may overshoot the
  // movement range by its rubber band.
  double V = GetShownPosition();
  if (!Has(nbElastic)) V = Clamp(V, FMoveMin, FMoveMax);
  if (Has(nbCanSelect)) {
    const double Len = FShownLength != ScrollerNoValue ? FShownLength : FSelLength;
    // The start stops 3 * U before the track's end, so a tiny selection at the far end still has a
    // knob that can be grabbed.
    KnobStart = std::min(ValueToPixel(V), FLayout.TrackStart + FLayout.TrackLength - 3 * U);
    KnobLength = std::max(ValueToPixel(std::min(FMoveMax, V + Len)) - KnobStart, 3 * U) + 2 * U;
  } else {
    KnobStart = ValueToPixel(V);
  }
}

// ---------------------------------------------------------------------------
// Drags

bool TScrollerModel::BeginDrag(int32_t Part, bool Ctrl, bool HiddenCursor, int32_t AxisCoord) {
  const int32_t U = FLayout.U;
  if (HiddenCursor || !(Has(nbCanSelect) && (Part > 0 || Ctrl))) {
    if (!HiddenCursor) {
      FDragMode = 1;
      return false;
    }
    DragValue = FPosition;
    if (LinkedScroller) {
      LinkedScroller->DragValue = LinkedScroller->FPosition;
    } else {
      FDragStartLength = FSelLength;
      // Without a linked bar DragValue is the selection's centre, because zooming grows and
      // shrinks around it.
      DragValue += FSelLength / 2;
      FZoom = 0;
    }
    FDragMode = 2;
    return true;
  }
  if (Ctrl) {
    DragOffset = 0;
    DragValue = PixelToValue(AxisCoord);
    FDragMode = 3;
  } else {
    FDragMode = Part + 3;
    if (Part == 2) {
      // Shifts the grip from the knob's start to its end, the edge being moved; the start stays
      // fixed in DragValue.
      DragOffset += KnobLength - 2 * U;
      DragValue = FPosition;
    } else {
      DragValue = FPosition + FSelLength;
    }
  }
  return false;
}

void TScrollerModel::DragMove(int32_t AxisCoord, int32_t A, int32_t C, bool Ctrl) {
  if (FDragMode < 0) return;
  // A drag stops at the ends: nbEndless is off for the call.
  const TNumBarOptions Saved = FOptions;
  FOptions &= ~NbBit(nbEndless);
  const int32_t P = AxisCoord + DragOffset;
  switch (FDragMode) {
    case 1: ScrollTo(PixelToValue(P), true, sfAnimate | sfInertiaSample); break;
    case 3: SetSelRange(DragValue, PixelToValue(P), true, sfAnimate); break;
    // The moved edge stops FSelMin short of the fixed one, so it cannot push that edge along or
    // cross it.
    case 4: SetSelRange(std::min(PixelToValue(P), DragValue - FSelMin), DragValue, true, sfAnimate); break;
    case 5: SetSelRange(DragValue, std::max(PixelToValue(P), DragValue + FSelMin), true, sfAnimate); break;
    case 2:
      if (LinkedScroller) {
        // Movement across the bar drives the linked bar, movement along it drives this one. The
        // running values keep fractions that the bars may round away.
        LinkedScroller->DragValue -= C * double(LinkedScroller->MoveSpeed);
        LinkedScroller->ScrollTo(LinkedScroller->DragValue, true, sfAnimate | sfInertiaSample);
        DragValue -= A * double(MoveSpeed);
        ScrollTo(DragValue, true, sfAnimate | sfInertiaSample);
      } else if (Has(nbCanSelect)) {
        if (Orientation == TTrackBarOrientation::trVertical) C = -C;
        FZoom -= C;
        // The length is always worked out from the one at the drag's start, so moving back
        // restores it. With MoveSpeed 0.01, a zoom of 100 doubles it.
        const double Half = std::max(FDragStartLength * std::exp2(FZoom * double(MoveSpeed)), FSelMin) / 2;
        // Leaves only the switch, so the options are still restored below.
        if (!Finite(Half)) break;
        if (!Ctrl) {
          // The step scales with the selection's half length, up to a quarter of the range, so a
          // deep zoom pans finely. Ctrl holds the centre while zooming.
          DragValue -= A * std::min((FMax - FMin) / 4, Half) * double(MoveSpeed);
          DragValue = Clamp(DragValue, FMin - Half, FMax + Half);
        }
        DragValue = FMin + Half <= FMax - Half ? Clamp(DragValue, FMin + Half, FMax - Half) : (FMin + FMax) / 2;
        SetSelRange(DragValue - Half, DragValue + Half, true, FSmoothingTime < 0 ? sfAnimate : 0);
      } else {
        DragValue -= A * double(MoveSpeed);
        ScrollTo(DragValue, true, sfAnimate | sfInertiaSample);
      }
      break;
    default: break;
  }
  // Only the nbEndless bit is put back; other options changed by a handler during the drag
  // survive.
  FOptions = (FOptions & ~NbBit(nbEndless)) | (Saved & NbBit(nbEndless));
}

int32_t TScrollerModel::KnobPart(int32_t A, int32_t N, int32_t M, bool CanSelect) {
  if (!CanSelect) return 0;
  // Each edge zone takes at most a third of the knob, but at least one pixel if M allows: N = 9
  // and M = 5 give 3. The end is tested first, so it wins on a one-pixel knob.
  const int32_t Edge = std::min(M, std::max(N / 3, 1));
  return A >= N - Edge ? 2 : A < Edge ? 1 : 0;
}

int32_t TScrollerModel::KnobPartCursor(int32_t Part, bool Vertical) {
  if (Part <= 0) return 0;
  return 200 + (Part - 1) + (Vertical ? 2 : 0);
}

bool TScrollerModel::EndDrag() {
  if (FDragMode < 0) return false;
  if (FDragMode == 2 && LinkedScroller) LinkedScroller->Release();
  // The mode is cleared before the hooks run, so they find the drag already over.
  FDragMode = -1;
  if (Has(nbUpdateOnChange)) ScrollerUpdateNow();
  Release();
  return true;
}

// ---------------------------------------------------------------------------
// Keys, wheel, arrows

bool TScrollerModel::KeyDown(uint16_t Key) {
  double To;
  switch (Key) {
    case skLeft: To = FPosition - std::abs(LineSize); break;
    case skRight: To = FPosition + std::abs(LineSize); break;
    case skPageUp: To = FPosition - PageSize; break;
    case skPageDown: To = FPosition + PageSize; break;
    case skHome: To = FMin; break;
    case skEnd: To = FMax; break;
    case skInsert: To = (FMin + FMax) / 2; break;
    default: return false;
  }
  ScrollTo(To, true, sfAnimate);
  // Remembered so that losing the focus with a key held still ends the interaction; that key's
  // release may go to another window.
  FKeyScrolling = true;
  return true;
}

void TScrollerModel::KeyUp(uint16_t Key) {
  switch (Key) {
    case skPageUp: case skPageDown: case skEnd: case skHome: case skLeft: case skRight: case skInsert:
      Release();
      FKeyScrolling = false;
      break;
    default: break;
  }
}

void TScrollerModel::FocusChanged(bool Gained) {
  if (Gained) {
    FKeyScrolling = false;
  } else if (FKeyScrolling) {
    FKeyScrolling = false;
    Release();
  }
}

double TScrollerModel::Wheel(int32_t Delta, int32_t WheelLines, bool Reverse) {
  double Steps, Amount;
  // Coarse steps move one line per event whatever the delta; for FMax = 100 that starts at a line
  // size of 6.25.
  if (Has(nbPages) || LineSize >= FMax * 0.0625 || LineSize < 0) {
    Steps = Delta > 0 ? 1 : Delta < 0 ? -1 : 0;
    Amount = Steps * std::abs(LineSize);
  } else if (WheelLines < 0) {
    // The system's "one screen a notch": one page.
    Steps = Delta / 120.0;
    Amount = Steps * PageSize;
  } else {
    Steps = Delta * double(WheelLines) / 120.0;
    Amount = Steps * std::abs(LineSize);
  }
  if (Reverse) {
    Steps = -Steps;
    Amount = -Amount;
  }
  ScrollTo(FPosition - Amount, true, sfAnimate);
  // A wheel has no button-up to wait for, so each event is a complete interaction.
  Release();
  return Steps;
}

void TScrollerModel::ArrowPress(int32_t Direction, bool Down) {
  if (Down) {
    FRepeatStep = Direction;
    ScrollTo(FPosition + std::abs(LineSize) * Direction, true, sfAnimate);
    AttachRepeat(240);
  } else if (FRepeatStep == Direction) {
    DetachRepeat();
    FRepeatStep = 0;
  }
}

void TScrollerModel::ArrowRepeatTick() {
  // The first tick comes after the longer delay of 240 set by ArrowPress; from then on the steps
  // follow every 30.
  SetRepeatInterval(30);
  ScrollTo(FPosition + std::abs(LineSize) * FRepeatStep, true, sfAnimate);
}
