#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "NumB.h"
#include "QuickScrollerModel.h"

namespace {

// The model with a manual clock, a 16 ms animation interval and timers that only
// record what was asked of them.
class TFakeScroller : public TScrollerModel {
public:
  uint32_t Clock = 1000;
  int32_t Interval = 16, Rate = 256;
  bool Fancy = true;
  bool AnimOn = false, InertiaOn = false;
  int32_t InertiaStarts = 0;
  std::vector<uint32_t> Repeat;  // intervals asked of the repeat timer
  bool RepeatAttached = false;
  int32_t Changes = 0, Releases = 0;
  int32_t KnobWidthOverride = -1;

  // A bar 200 pixels long and 16 across, line width 1, no arrows.
  void Lay(int32_t Length = 200, bool Arrows = false) { Layout(Length, 16, 1, GetMin() < GetMax(), Arrows, false); }

protected:
  uint32_t ScrollerNow() override { return Clock; }
  int32_t ScrollerInterval() override { return Interval; }
  bool ScrollerAnimationsOn() override { return Rate > 0; }
  int32_t ScrollerRate() override { return Rate; }
  bool ScrollerFancyOn() override { return Fancy; }
  int32_t ScrollerScale(double V) override { return int32_t(std::lround(V)); }
  void StartScrollerAnimation() override { AnimOn = true; }
  void StopScrollerAnimation() override { AnimOn = false; }
  void StartInertiaTimer() override {
    InertiaOn = true;
    ++InertiaStarts;
  }
  void StopInertiaTimer() override { InertiaOn = false; }
  void AttachRepeat(uint32_t I) override {
    RepeatAttached = true;
    Repeat.push_back(I);
  }
  void SetRepeatInterval(uint32_t I) override { Repeat.push_back(I); }
  void DetachRepeat() override { RepeatAttached = false; }
  void ScrollerChanged() override { ++Changes; }
  void ScrollerReleased() override { ++Releases; }
  void ScrollerKnobWidth(int32_t& K) override {
    if (KnobWidthOverride >= 0) K = KnobWidthOverride;
  }
};

using TFakeNumBar = TNumBarOf<TFakeScroller>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(ScrollerModel, ClampingAndWrapping) {
  struct Case {
    TNumBarOptions Options;
    double To, Expect;
  } Cases[] = {
      {0, 150, 100},
      {0, -1, 0},
      {0, 42.25, 42.25},
      {NbBit(nbEndless), 150, 0},
      {NbBit(nbEndless), -1, 100},
      {NbBit(nbInteger), 2.6, 3},
      {NbBit(nbInteger), 2.5, 2},
  };
  for (const Case& C : Cases) {
    TFakeScroller S;
    S.SetOptions(C.Options);
    S.Lay();
    S.ScrollTo(C.To, true, 0);
    EXPECT_EQ(S.GetPosition(), C.Expect) << C.To << " options " << C.Options;
  }
}

TEST(ScrollerModel, SelectionBoundsFollowTheSelectOption) {
  TFakeScroller S;
  S.Lay();
  S.SetSelMin(5);
  EXPECT_EQ(S.GetSelMin(), 0);  // not a range selector
  S.SetSelLength(20);
  EXPECT_EQ(S.GetSelLength(), 0);

  S.SetOptions(NbBit(nbCanSelect));
  S.SetRange(0, 4, 0);
  S.SetSelMin(5);
  EXPECT_EQ(S.GetSelMin(), 4);  // no more than the range

  TFakeScroller R;
  R.SetOptions(NbBit(nbCanSelect));
  R.Lay();
  R.SetSelRange(10, 4, true, 0);
  EXPECT_EQ(R.GetPosition(), 4);
  EXPECT_EQ(R.GetSelLength(), 6);
  R.SetSelMin(8);
  R.SetSelRange(10, 4, true, 0);  // too short: centred on 7
  EXPECT_EQ(R.GetPosition(), 3);
  EXPECT_EQ(R.GetSelLength(), 8);
  // A selection reaching past the end ends at Max.
  R.SetSelRange(90, 130, true, 0);
  EXPECT_EQ(R.GetPosition(), 90);
  EXPECT_EQ(R.GetSelLength(), 10);
}

TEST(ScrollerModel, MovementRangeEnds) {
  TFakeScroller S;
  S.Lay();
  S.SetMoveMin(20);
  S.SetMoveMax(60);
  EXPECT_EQ(S.GetMoveMin(), 20);
  EXPECT_EQ(S.GetMoveMax(), 60);
  S.SetMoveMin(-50);  // cut to Min, the other end kept
  EXPECT_EQ(S.GetMoveMin(), 0);
  EXPECT_EQ(S.GetMoveMax(), 60);
  S.SetMoveMax(500);
  EXPECT_EQ(S.GetMoveMin(), 0);
  EXPECT_EQ(S.GetMoveMax(), 100);
  // Crossed: collapses onto its start, and the knob mapping stays defined.
  S.SetMoveRange(70, 30);
  EXPECT_EQ(S.GetMoveMin(), 70);
  EXPECT_EQ(S.GetMoveMax(), 70);
  EXPECT_EQ(S.ValueToPixel(50), S.GetLayout().TrackStart);
  // Min raised past Max: Max follows, the bar is empty.
  S.SetMin(150);
  EXPECT_EQ(S.GetMax(), 150);
}

TEST(ScrollerModel, NonFiniteValuesChangeNothing) {
  TFakeScroller S;
  S.SetOptions(NbBit(nbCanSelect));
  S.Lay();
  S.SetSelRange(20, 30, true, 0);
  S.SetMoveRange(10, 90);
  const int32_t Changes = S.Changes;
  for (double Bad : {NaN, Inf, -Inf}) {
    S.SetPosition(Bad);
    S.ScrollTo(Bad, true, 1);
    S.SetRange(Bad, 100, 0);
    S.SetRange(0, Bad, 0);
    S.SetSelRange(Bad, 30, true, 0);
    S.SetSelRange(20, Bad, true, 0);
    S.SetMoveRange(Bad, 90);
    S.SetMoveMax(Bad);
    S.SetSelLength(Bad);
    S.SetSelMin(Bad);
    S.SetMin(Bad);
    S.SetMax(Bad);
  }
  EXPECT_EQ(S.GetPosition(), 20);
  EXPECT_EQ(S.GetSelLength(), 10);
  EXPECT_EQ(S.GetMin(), 0);
  EXPECT_EQ(S.GetMax(), 100);
  EXPECT_EQ(S.GetMoveMin(), 10);
  EXPECT_EQ(S.GetMoveMax(), 90);
  EXPECT_EQ(S.Changes, Changes);
}

TEST(ScrollerModel, PagingWithoutAPageSizeDoesNothing) {
  for (double Page : {0.0, -10.0, NaN}) {
    TFakeScroller S;
    S.SetOptions(NbBit(nbPages) | NbBit(nbSnapToPage));
    S.PageSize = Page;
    S.Lay();
    EXPECT_EQ(S.PageCount(), 0);
    S.ScrollTo(37, true, 0);
    S.Release();
    EXPECT_EQ(S.GetPosition(), 37) << Page;
  }
  TFakeScroller P;
  P.SetOptions(NbBit(nbSnapToPage));
  P.Lay();
  P.ScrollTo(37, true, 0);
  P.Release();
  EXPECT_EQ(P.GetPosition(), 40);
  EXPECT_EQ(P.PageCount(), 11);
}

TEST(ScrollerModel, ChangesNotifyOnlyWhenAskedAndWhenSomethingChanged) {
  TFakeScroller S;
  S.Lay();
  S.SetPosition(30);  // from code: no event
  EXPECT_EQ(S.Changes, 0);
  S.ScrollTo(30, true, 0);  // nothing changed
  EXPECT_EQ(S.Changes, 0);
  S.ScrollTo(31, false, 0);
  EXPECT_EQ(S.Changes, 0);
  S.ScrollTo(32, true, 0);
  EXPECT_EQ(S.Changes, 1);
  S.ScrollTo(32, true, sfRelease);  // unchanged, yet the interaction ends
  EXPECT_EQ(S.Releases, 1);
  S.ScrollTo(150, true, sfMoveRange);
  EXPECT_EQ(S.GetPosition(), 100);
}

TEST(ScrollerModel, SmoothScrollingAnimatesTheShownValue) {
  TFakeNumBar S;
  S.SetOptions(0);
  S.Lay();
  S.SetPosition(10);
  S.SetSmoothingTime(200);
  S.ScrollTo(90, true, sfAnimate);
  EXPECT_TRUE(S.AnimOn);
  EXPECT_EQ(S.GetPosition(), 90);  // the value is there at once
  EXPECT_EQ(S.GetShownValue(), 10);
  EXPECT_EQ(S.Changes, 0);         // the steps notify
  int32_t Last = 10, Steps = 0;
  while (S.Animating() && Steps < 1000) {
    S.AnimationStep(1);
    ++Steps;
    EXPECT_GE(S.GetShownValue(), Last);
    Last = S.GetShownValue();
  }
  EXPECT_FALSE(S.AnimOn);
  EXPECT_GT(Steps, 3);
  EXPECT_LT(Steps, 1000);
  EXPECT_EQ(S.GetShownValue(), 90);
  EXPECT_EQ(S.Changes, Steps);

  // Animations off: no smoothing.
  TFakeScroller Off;
  Off.Rate = 0;
  Off.Lay();
  Off.SetSmoothingTime(200);
  Off.ScrollTo(50, true, sfAnimate);
  EXPECT_FALSE(Off.Animating());
  EXPECT_EQ(Off.Changes, 1);
}

TEST(ScrollerModel, ElasticOvershootIsARubberBand) {
  TFakeScroller S;
  S.SetOptions(NbBit(nbElastic));
  S.Lay();
  S.SetMoveRange(100, 100);
  EXPECT_NEAR(S.GetShownPosition(), 100 - std::atan(4.0) * 12.5, 1e-9);  // position 0
  EXPECT_NEAR(S.GetShownPosition(), 83.43, 0.005);

  TFakeScroller E;
  E.SetOptions(NbBit(nbElastic));
  E.Lay();
  E.SetMoveRange(0, 80);
  E.SetPosition(100);
  EXPECT_NEAR(E.GetShownPosition(), 80 + std::atan(4.0) * 2.5, 1e-9);
  // Released out of range, it springs back.
  E.Release();
  EXPECT_EQ(E.GetPosition(), 80);
}

TEST(ScrollerModel, InertiaVelocityFromTheSampleAge) {
  struct Case {
    uint32_t Age;     // ms between the previous sample and the release
    double Divisor;   // 0: no inertia
  } Cases[] = {{40, 40}, {200, 2600}, {50, 50}, {23, 0}};
  for (const Case& C : Cases) {
    TFakeScroller S;
    S.Lay();
    S.SetInertiaTime(500);
    S.ScrollTo(10, true, sfInertiaSample);  // previous and last sample at 1000
    S.Clock += C.Age;
    S.ScrollTo(30, true, sfInertiaSample);  // dropped when closer than 24 ms
    S.Release();
    if (C.Divisor == 0) {
      EXPECT_FALSE(S.InertiaRunning()) << C.Age;
      continue;
    }
    ASSERT_TRUE(S.InertiaRunning()) << C.Age;
    EXPECT_NEAR(S.GetVelocity(), 20.0 / C.Divisor * 16, 1e-12) << C.Age;
  }
}

TEST(ScrollerModel, InertiaDecaysAndEnds) {
  TFakeScroller S;
  S.Lay();
  S.SetInertiaTime(500);
  S.ScrollTo(10, true, sfInertiaSample);
  S.Clock += 40;
  S.ScrollTo(30, true, sfInertiaSample);
  S.Release();
  ASSERT_TRUE(S.InertiaOn);
  const double V0 = S.GetVelocity();
  S.InertiaStep();
  EXPECT_NEAR(S.GetVelocity(), V0 * double(float(std::pow(0.01, 16.0 / 500))), 1e-12);
  int32_t Steps = 1;
  while (S.InertiaRunning() && Steps < 10000) {
    S.InertiaStep();
    ++Steps;
  }
  EXPECT_FALSE(S.InertiaOn);
  EXPECT_LT(Steps, 10000);
  EXPECT_GT(S.GetPosition(), 30);

  // A user move stops a running inertia; a negative time never starts one.
  TFakeScroller N;
  N.Lay();
  N.SetInertiaTime(-500);
  N.ScrollTo(10, true, sfInertiaSample);
  N.Clock += 40;
  N.ScrollTo(30, true, sfInertiaSample);
  N.Release();
  EXPECT_EQ(N.InertiaStarts, 0);
  // Fancy animations off: none either.
  TFakeScroller F;
  F.Fancy = false;
  F.Lay();
  F.SetInertiaTime(500);
  F.ScrollTo(10, true, sfInertiaSample);
  F.Clock += 40;
  F.ScrollTo(30, true, sfInertiaSample);
  F.Release();
  EXPECT_EQ(F.InertiaStarts, 0);
}

TEST(ScrollerModel, LayoutAndKnobMapping) {
  TFakeScroller S;
  S.ArrowsWidth = 23;
  S.Lay(200, true);
  EXPECT_TRUE(S.GetLayout().ArrowsVisible);
  EXPECT_EQ(S.GetLayout().ArrowsWidth, 23);
  EXPECT_EQ(S.GetLayout().TrackStart, 23);
  EXPECT_EQ(S.GetLayout().TrackLength, 200 - 46);
  // Knob: Round((154 + 2) / 101) = 2, raised to the minimum min(22, 104) = 22.
  EXPECT_EQ(S.KnobLength, 22);
  EXPECT_EQ(S.KnobPixels, 20);
  EXPECT_TRUE(S.KnobVisible);
  EXPECT_EQ(S.ValueToPixel(0), 23);
  EXPECT_EQ(S.ValueToPixel(100), 23 + 154 - 20);
  EXPECT_DOUBLE_EQ(S.PixelToValue(23 + 67), 50);
  // Too short for the arrows: hidden, the track takes the whole length.
  S.Lay(40, true);
  EXPECT_FALSE(S.GetLayout().ArrowsVisible);
  EXPECT_EQ(S.GetLayout().TrackStart, 1);
  // A disabled (empty) bar shows neither.
  TFakeScroller D;
  D.SetRange(5, 5, 0);
  D.Lay(200, true);
  EXPECT_FALSE(D.GetLayout().ArrowsVisible);
  EXPECT_FALSE(D.KnobVisible);
  // A knob filling the track: the mapping keeps the position.
  TFakeScroller F;
  F.KnobWidthOverride = 1000;
  F.Lay(200);
  F.SetPosition(40);
  EXPECT_EQ(F.PixelToValue(150), 40);
  // Pages: eleven cells of the cross size, the arrows share the rest.
  TFakeScroller P;
  P.SetOptions(NbBit(nbPages));
  P.Layout(300, 16, 1, true, true, false);
  EXPECT_EQ(P.ArrowsWidth, (300 - 11 * 16) / 2);
  EXPECT_EQ(P.GetLayout().TrackLength, 11 * 16);
  EXPECT_EQ(P.KnobLength, 16);
}

TEST(ScrollerModel, SelectionKnobSpansTheSelection) {
  TFakeScroller S;
  S.SetOptions(NbBit(nbCanSelect));
  S.Lay(202);  // track 1..201, 200 pixels for 100 units
  S.SetSelRange(25, 50, false, 0);
  EXPECT_EQ(S.KnobPixels, 0);
  EXPECT_EQ(S.KnobStart, 1 + 50);
  EXPECT_EQ(S.KnobLength, 50 + 2);
  // An empty selection still shows a knob of three line widths.
  S.SetSelRange(60, 60, false, 0);
  EXPECT_EQ(S.KnobLength, 3 + 2);
}

TEST(ScrollerModel, Drags) {
  // Mode 1: the knob follows the pointer.
  TFakeScroller K;
  K.Lay(202);
  K.KnobWidthOverride = 2;  // knob pixels 0: 2 pixels a unit
  K.UpdateKnobSize();
  EXPECT_FALSE(K.BeginDrag(0, false, false, 0));
  EXPECT_EQ(K.ScrollDragMode(), 1);
  K.DragMove(1 + 60, 0, 0, false);
  EXPECT_EQ(K.GetPosition(), 30);
  EXPECT_TRUE(K.EndDrag());
  EXPECT_EQ(K.ScrollDragMode(), -1);
  EXPECT_EQ(K.Releases, 1);

  // Modes 3 to 5 on a selector: a new span from the press, the start edge, the end edge.
  TFakeScroller S;
  S.SetOptions(NbBit(nbCanSelect));
  S.Lay(202);
  S.SetSelRange(20, 40, false, 0);
  S.BeginDrag(0, true, false, 1 + 100);
  EXPECT_EQ(S.ScrollDragMode(), 3);
  S.DragMove(1 + 60, 0, 0, true);
  EXPECT_EQ(S.GetPosition(), 30);
  EXPECT_EQ(S.GetSelLength(), 20);
  S.EndDrag();
  S.DragOffset = 0;
  S.BeginDrag(1, false, false, 0);
  EXPECT_EQ(S.ScrollDragMode(), 4);
  S.DragMove(1 + 20, 0, 0, false);  // the end stays at 50
  EXPECT_EQ(S.GetPosition(), 10);
  EXPECT_EQ(S.GetSelLength(), 40);
  S.EndDrag();
  S.DragOffset = 0;
  S.BeginDrag(2, false, false, 0);
  EXPECT_EQ(S.ScrollDragMode(), 5);
  EXPECT_EQ(S.DragOffset, S.KnobLength - 2);
  S.DragMove(1 + 180 - S.DragOffset, 0, 0, false);  // the start stays at 10
  EXPECT_EQ(S.GetPosition(), 10);
  EXPECT_EQ(S.GetSelLength(), 80);
  S.EndDrag();

  // Endless is off during a drag.
  TFakeScroller E;
  E.SetOptions(NbBit(nbEndless));
  E.Lay(202);
  E.KnobWidthOverride = 2;
  E.UpdateKnobSize();
  E.BeginDrag(0, false, false, 0);
  E.DragMove(500, 0, 0, false);
  EXPECT_EQ(E.GetPosition(), 100);
  EXPECT_TRUE(E.Has(nbEndless));
}

TEST(ScrollerModel, SelectorKnobParts) {
  struct Case {
    int32_t A, N, M;
    bool CanSelect;
    int32_t Part;
  } Cases[] = {
      {0, 60, 7, true, 1},  {6, 60, 7, true, 1},  {7, 60, 7, true, 0},  {52, 60, 7, true, 0},
      {53, 60, 7, true, 2}, {59, 60, 7, true, 2}, {3, 12, 7, true, 1},  {4, 12, 7, true, 0},  // a third
      {8, 12, 7, true, 2},  {1, 2, 7, true, 2},   {0, 60, 7, false, 0}, {59, 60, 7, false, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TScrollerModel::KnobPart(C.A, C.N, C.M, C.CanSelect), C.Part) << C.A << " of " << C.N;
  EXPECT_EQ(TScrollerModel::KnobPartCursor(0, false), 0);
  EXPECT_EQ(TScrollerModel::KnobPartCursor(1, false), 200);
  EXPECT_EQ(TScrollerModel::KnobPartCursor(2, false), 201);
  EXPECT_EQ(TScrollerModel::KnobPartCursor(1, true), 202);
  EXPECT_EQ(TScrollerModel::KnobPartCursor(2, true), 203);
}

TEST(ScrollerModel, HiddenCursorDrags) {
  // Plain: the value moves against the delta by MoveSpeed a pixel.
  TFakeScroller S;
  S.Lay();
  S.SetPosition(50);
  S.MoveSpeed = 0.5f;
  EXPECT_TRUE(S.BeginDrag(0, false, true, 0));
  EXPECT_EQ(S.ScrollDragMode(), 2);
  S.DragMove(0, 10, 99, false);
  EXPECT_EQ(S.GetPosition(), 45);
  S.EndDrag();

  // Linked: the cross movement drives the other bar, which is released too.
  TFakeScroller A, B;
  A.Lay();
  B.Lay();
  A.SetPosition(50);
  B.SetPosition(20);
  A.LinkedScroller = &B;
  A.BeginDrag(0, false, true, 0);
  A.DragMove(0, -4, -6, false);
  EXPECT_EQ(A.GetPosition(), 54);
  EXPECT_EQ(B.GetPosition(), 26);
  A.EndDrag();
  EXPECT_EQ(B.Releases, 1);

  // Zoom on a selector: moving across doubles or halves the span round its centre.
  TFakeScroller Z;
  Z.SetOptions(NbBit(nbCanSelect));
  Z.Lay();
  Z.SetSelRange(40, 60, false, 0);
  Z.BeginDrag(0, false, true, 0);
  Z.DragMove(0, 0, -1, false);  // accumulator 1: twice as long
  EXPECT_EQ(Z.GetPosition(), 30);
  EXPECT_EQ(Z.GetSelLength(), 40);
  Z.DragMove(0, 0, 2, false);  // accumulator -1: half
  EXPECT_EQ(Z.GetPosition(), 45);
  EXPECT_EQ(Z.GetSelLength(), 10);
  Z.DragMove(0, 4, 0, false);  // moved by a × min(range / 4, half)
  EXPECT_EQ(Z.GetPosition(), 25);
  Z.DragMove(0, 0, -1000, false);  // a span beyond doubles: nothing breaks
  EXPECT_TRUE(std::isfinite(Z.GetPosition()));
  EXPECT_LE(Z.GetPosition() + Z.GetSelLength(), 100);
}

TEST(ScrollerModel, KeysWheelAndArrows) {
  TFakeScroller S;
  S.Lay();
  S.SetPosition(50);
  struct Case {
    uint16_t Key;
    bool Handled;
    double Expect;
  } Keys[] = {{skLeft, true, 49}, {skRight, true, 50}, {skPageDown, true, 60}, {skPageUp, true, 50},
              {skUp, false, 50},  {skDown, false, 50}, {skEnd, true, 100},     {skHome, true, 0},
              {skInsert, true, 50}};
  for (const Case& C : Keys) {
    EXPECT_EQ(S.KeyDown(C.Key), C.Handled) << C.Key;
    EXPECT_EQ(S.GetPosition(), C.Expect) << C.Key;
  }
  S.KeyUp(skInsert);
  EXPECT_EQ(S.Releases, 1);
  S.KeyDown(skLeft);
  S.FocusChanged(false);  // losing the focus mid-scroll ends it
  EXPECT_EQ(S.Releases, 2);

  struct Wheel {
    double Line;
    int32_t Delta, Lines;
    bool Reverse;
    double Expect;
  } Wheels[] = {
      {1, 120, 3, false, 47},  {1, -120, 3, false, 53}, {1, 120, 3, true, 53},
      {10, 120, 3, false, 40}, {10, 360, 3, false, 40},  // a line a notch however far
      {1, 120, -1, false, 40},                           // one page a notch
      {1, 60, 3, false, 48.5},
  };
  for (const Wheel& W : Wheels) {
    TFakeScroller B;
    B.Lay();
    B.SetPosition(50);
    B.LineSize = W.Line;
    const double Steps = B.Wheel(W.Delta, W.Lines, W.Reverse);
    EXPECT_EQ(B.GetPosition(), W.Expect) << W.Line << " " << W.Delta << " " << W.Lines;
    EXPECT_EQ(Steps > 0, W.Expect < 50);
    EXPECT_EQ(B.Releases, 1);
  }

  // Holding an arrow: a step at the press, after 240 ms, then every 30 ms.
  TFakeScroller A;
  A.Lay();
  A.ArrowPress(+1, true);
  EXPECT_EQ(A.GetPosition(), 1);
  ASSERT_EQ(A.Repeat, std::vector<uint32_t>{240});
  A.ArrowRepeatTick();
  A.ArrowRepeatTick();
  EXPECT_EQ(A.GetPosition(), 3);
  EXPECT_EQ(A.Repeat, (std::vector<uint32_t>{240, 30, 30}));
  A.ArrowPress(-1, false);  // the other arrow's release ends nothing
  EXPECT_TRUE(A.RepeatAttached);
  A.ArrowPress(+1, false);
  EXPECT_FALSE(A.RepeatAttached);
  EXPECT_EQ(A.GetRepeatStep(), 0);
}

TEST(NumBarModel, IntegerFace) {
  TFakeNumBar N;
  N.SetOptions(0);
  EXPECT_EQ(N.GetOptions(), NbBit(nbInteger));
  N.SetOptions(NbBit(nbCanSelect) | NbBit(nbPages));
  EXPECT_EQ(N.GetOptions(), NbBit(nbInteger) | NbBit(nbPages));
  N.SetOptions(0);
  N.Lay();
  N.LineSize = 2.5;
  EXPECT_EQ(N.GetLineSize(), 2);
  N.LineSize = 3.5;
  EXPECT_EQ(N.GetLineSize(), 4);
  N.SetMax(50);
  N.SetMoveMin(5);
  N.SetPosition(7);
  EXPECT_EQ(N.GetMax(), 50);
  EXPECT_EQ(N.GetMoveMin(), 5);
  EXPECT_EQ(N.GetPosition(), 7);
  EXPECT_EQ(N.Changes, 0);

  // PageSize is stored as it is: the snap that follows uses it, not before.
  TFakeNumBar P;
  P.SetOptions(NbBit(nbSnapToPage));
  P.Lay();
  P.SetPosition(37);
  P.SetPageSize(25);
  EXPECT_EQ(P.GetPosition(), 37);
  P.Release();
  EXPECT_EQ(P.GetPosition(), 25);
}
