// The wheel as a control: defaults, the pointer drag through the hidden cursor,
// pauses, resets, the mouse wheel, stepping, smoothing, gestures and the release
// event, on a form that is never shown and a made-up cursor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CommonQuickControls.h"
#include "ControlsTesting.h"
#include "FakeCursor.h"
#include "Forms.h"
#include "Menus.h"

namespace {

// Loaded is what the class library calls once a component has been read from its form; Finish lets
// a test reach that moment without any stream.
class TTestWheel : public TCustomWheel {
public:
  using TCustomWheel::TCustomWheel;
  void Finish() { Loaded(); }
};

// Tests call the pointer methods directly and move the made-up cursor themselves, so a drag needs
// no real mouse. Changes and Releases count the two events of W for the whole test.
class Wheel : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 200, 200);
    // Creates the window without showing it, so that client points can be converted to the screen.
    Form->GetHandle();
    // The form owns the wheel; W is a plain pointer that is valid as long as the form lives,
    // unless a test deletes the wheel itself.
    W = new TTestWheel(Form.get());
    W->SetParent(Form.get());
    W->OnChange = [this](TObject*) { ++Changes; };
    W->OnRelease = [this](TObject*) { ++Releases; };
  }
  // The form goes first, so that wheels freed with it can still end a running drag on the made-up
  // cursor. Shown is a balance, 0 for visible and -1 for hidden, and one hide without its show
  // would leave it off zero.
  void TearDown() override {
    Form.reset();
    EXPECT_EQ(Cursor.Shown, 0) << "the pointer is shown again";
  }
  // A left press at (10, 10) with the pointer there.
  void Press(TShiftState Shift, TCustomWheel* On = nullptr) {
    On = On ? On : W;
    const TPoint P = On->ClientToScreen(TPoint{10, 10});
    // The cursor has to stand at the press point before the press, since the drag measures its
    // motion from there.
    Cursor.Cursor = POINT{P.X, P.Y};
    On->PointerDown(mbLeft, Shift | ssLeft, 10, 10);
  }
  // A left-button drag: press, moves of (0, -Up) each, release.
  void Drag(TShiftState Shift, std::initializer_list<int> Ups) {
    Press(Shift);
    for (int Up : Ups) {
      // The motion comes from the cursor's position; the point handed to PointerMove stays at (10,
      // 10). Screen y grows downwards, hence the minus for up.
      Cursor.MoveBy(0, -Up);
      W->PointerMove(Shift | ssLeft, 10, 10);
    }
    W->PointerUp(mbLeft, Shift, 10, 10);
  }

  // Members are destroyed in reverse order, so the cursor and the timer outlive the form and its
  // wheels.
  TFakeCursor Cursor;
  TManualAnimTimer Timer{16};
  TAnimTimerScope TimerScope{&Timer};
  std::unique_ptr<TForm> Form;
  TTestWheel* W = nullptr;
  int Changes = 0, Releases = 0;
};

TEST_F(Wheel, Defaults) {
  EXPECT_EQ(W->GetWidth(), 29);
  EXPECT_EQ(W->GetHeight(), 29);
  EXPECT_EQ(W->GetMin(), 0);
  EXPECT_EQ(W->GetMax(), 65536);
  EXPECT_EQ(W->GetValue(), 0);
  // A marker for no default at all, which leaves the resets with nothing to return to.
  EXPECT_EQ(W->GetDefaultValue(), NoDefaultValue);
  EXPECT_EQ(W->GetMoveSpeed(), 32);
  EXPECT_EQ(W->GetSlowMotionDiv(), 4);
  EXPECT_EQ(W->GetOptions(), WheelOption(wwAutoSize));
  EXPECT_EQ(W->GetMouseButton(), mbLeft);
  EXPECT_TRUE(W->GetVertical());
  EXPECT_EQ(W->GetFXWhen(), FX_OnPress);
  EXPECT_DOUBLE_EQ(W->GetPositionScale(), 1.0 / 65536);
}

// Both events are kept for user input, so code can set values in a handler without starting it
// again. With no smoothing among the default options the shown position follows at once: 32768 /
// 65536 = 0.5.
TEST_F(Wheel, CodeSetValuesMoveThePositionButFireNothing) {
  W->SetValue(32768);
  EXPECT_DOUBLE_EQ(W->GetShownPosition(), 0.5);
  W->SetValue(100000);
  EXPECT_EQ(W->GetValue(), 65536) << "clamped";
  W->SetMin(10);
  W->SetValue(-5);
  EXPECT_EQ(W->GetValue(), 10);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Releases, 0);
}

TEST_F(Wheel, APointerDragHidesTheCursorAndMovesTwoStepsAPixel) {
  W->SetValue(1000);
  Press(0);
  EXPECT_EQ(W->GetDragState(), wdsDrag);
  EXPECT_EQ(Cursor.Shown, -1);
  Cursor.MoveBy(0, -10);
  W->PointerMove(ssLeft, 10, 10);
  EXPECT_EQ(W->GetValue(), 1020);
  // Ctrl counts from this move on and leaves the earlier ones as they were: 1020 + 4 * 0.5 = 1022.
  Cursor.MoveBy(0, -4);
  W->PointerMove(ssLeft | ssCtrl, 10, 10);
  EXPECT_EQ(W->GetValue(), 1022) << "half a step a pixel with Ctrl";
  EXPECT_EQ(Changes, 2);
  // DragStart belongs to the hidden-cursor drag that all wheels share, not to W, so it is copied
  // while this drag still runs.
  const POINT Start = DragStart;
  W->PointerUp(mbLeft, 0, 10, 10);
  EXPECT_EQ(Releases, 1);
  EXPECT_EQ(W->GetDragState(), wdsIdle);
  EXPECT_EQ(Cursor.Shown, 0);
  ASSERT_FALSE(Cursor.Moves.empty());
  EXPECT_EQ(Cursor.Moves.back().x, Start.x) << "back at the press point";
  EXPECT_EQ(Cursor.Moves.back().y, Start.y);
}

// An empty list makes Drag a plain click that changes no value. With wwNeedRelease even that click
// reports its release.
TEST_F(Wheel, ReleaseFiresOnlyOnAChangeUnlessAskedFor) {
  Drag(0, {});
  EXPECT_EQ(Releases, 0);
  W->SetOptions(W->GetOptions() | WheelOption(wwNeedRelease));
  Drag(0, {});
  EXPECT_EQ(Releases, 1);
}

TEST_F(Wheel, APauseHoldsTheDragUnlessShiftIsHeld) {
  W->SetMax(100);
  // With wwPause the default value itself becomes a pause, so no list has to be set here.
  W->SetOptions(W->GetOptions() | WheelOption(wwPause));
  W->SetDefaultValue(50);
  ASSERT_EQ(W->GetPauses(), std::vector<int32_t>{50});
  W->SetValue(40);
  Press(0);
  for (int Up : {5, 19}) {
    Cursor.MoveBy(0, -Up);
    W->PointerMove(ssLeft, 10, 10);
    EXPECT_EQ(W->GetValue(), 50);
  }
  // The hold has now lasted 19 + 2 = 21 pixels; the one beyond 20 moves two values.
  Cursor.MoveBy(0, -2);
  W->PointerMove(ssLeft, 10, 10);
  EXPECT_EQ(W->GetValue(), 52) << "out after 20 pixels";
  W->PointerUp(mbLeft, 0, 10, 10);

  W->SetValue(40);
  Press(ssShift);
  EXPECT_TRUE(W->GetFineMode());
  Cursor.MoveBy(0, -6);
  // The move no longer carries ssShift: fine mode is settled at the press and lasts until the
  // release. 40 + 6 * 2 = 52 passes 50 without stopping.
  W->PointerMove(ssLeft, 10, 10);
  EXPECT_EQ(W->GetValue(), 52) << "no pause in fine mode";
  W->PointerUp(mbLeft, 0, 10, 10);
  EXPECT_FALSE(W->GetFineMode());
}

TEST_F(Wheel, ResetsReturnToTheDefault) {
  // Without a default a middle click does nothing and Alt+click drags.
  W->SetValue(7);
  W->PointerDown(mbMiddle, ssMiddle, 10, 10);
  EXPECT_EQ(W->GetDragState(), wdsIdle);
  EXPECT_EQ(W->GetValue(), 7);
  EXPECT_EQ(Releases, 0);
  W->PointerDown(mbLeft, ssLeft | ssAlt, 10, 10);
  EXPECT_EQ(W->GetDragState(), wdsDrag);
  // This drag changed nothing, so Releases is still 0 when the resets below are counted.
  W->PointerUp(mbLeft, 0, 10, 10);

  W->SetDefaultValue(500);
  W->PointerDown(mbMiddle, ssMiddle, 10, 10);
  EXPECT_EQ(W->GetValue(), 500);
  EXPECT_EQ(W->GetDragState(), wdsIdle) << "a middle press never drags";
  EXPECT_EQ(Releases, 1);
  // A reset counts as user input and fires OnChange, while the SetValue calls around it do not.
  EXPECT_EQ(Changes, 1);

  W->SetValue(9);
  W->PointerDown(mbLeft, ssLeft | ssAlt, 10, 10);
  EXPECT_EQ(W->GetValue(), 500);
  EXPECT_EQ(Releases, 2);

  // Moves the value off the default again, so that the tap has something to change.
  W->SetValue(9);
  bool Handled = false;
  TGestureEventInfo Tap;
  Tap.GestureID = igiTwoFingerTap;
  W->Gesture(Tap, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(W->GetValue(), 500);
  EXPECT_EQ(Releases, 3);
  EXPECT_EQ(Cursor.Shown, 0) << "no reset starts a drag";
}

TEST_F(Wheel, ARightClickWithAPopupMenuLeavesTheValue) {
  auto* Menu = new TPopupMenu(Form.get());
  W->SetPopupMenu(Menu);
  W->SetValue(5);
  W->PointerDown(mbRight, ssRight, 10, 10);
  EXPECT_EQ(W->GetDragState(), wdsIdle);
  EXPECT_EQ(W->GetValue(), 5);
  // The menu needs a visible pointer, so this press must not hide it.
  EXPECT_EQ(Cursor.Shown, 0);
}

TEST_F(Wheel, MouseWheelStepsAndAltJumpsToPauses) {
  W->SetMax(100);
  W->SetValue(30);
  const int32_t Pauses[] = {20, 50};
  W->SetPauses(Pauses);
  // Each row starts from the value the row above left behind, so the order matters. A delta of 120
  // is one notch: 16 values plain, 32 with Shift. Alt ignores distances and visits 50, 20 and then
  // the bound 0, and on the way back 20, 50 and 100.
  const struct {
    TShiftState Shift;
    int Delta;
    int32_t Value;
  } Steps[] = {
      {0, 120, 46},  {ssCtrl, 120, 50}, {ssShift, 120, 82}, {0, -120, 66},
      {ssAlt, -120, 50}, {ssAlt, -120, 20}, {ssAlt, -120, 0}, {ssAlt, 120, 20}, {ssAlt, 120, 50}, {ssAlt, 120, 100},
  };
  int Expected = 0;
  for (const auto& S : Steps) {
    EXPECT_TRUE(W->DoMouseWheel(S.Shift, S.Delta, TPoint{0, 0}));
    EXPECT_EQ(W->GetValue(), S.Value) << S.Shift << " " << S.Delta;
    // A notch is complete in itself, so each row brings exactly one release.
    EXPECT_EQ(Releases, ++Expected);
  }
  W->SetOptions(W->GetOptions() | WheelOption(wwEndless));
  W->SetPauses({});
  W->SetValue(30);
  W->DoMouseWheel(ssAlt, 120, TPoint{0, 0});
  EXPECT_EQ(W->GetValue(), 30) << "an endless wheel without pauses has nowhere to jump";
  // Not while a drag runs.
  W->PointerDown(mbLeft, ssLeft, 10, 10);
  // A wheel step during the drag would move the value underneath it, so the notch must neither
  // change the value nor report a release.
  const int Before = Releases;
  W->DoMouseWheel(0, 120, TPoint{0, 0});
  EXPECT_EQ(W->GetValue(), 30);
  EXPECT_EQ(Releases, Before);
  W->PointerUp(mbLeft, 0, 10, 10);
}

TEST_F(Wheel, EndlessSmoothingTakesTheShorterWay) {
  W->SetMax(9);
  W->SetOptions(WheelOption(wwEndless) | WheelOption(wwSmoothing));
  Form->Show();  // hidden wheels skip smoothing
  W->SetValue(9);
  // The value set from code glides as well, so it has to settle at 9 / 10 = 0.9 before the drag
  // starts.
  Timer.RunFrames(200);
  EXPECT_NEAR(W->GetShownPosition(), 0.9, 1e-9);
  // Drives the drag without any pointer; half a pixel is one value, which takes 9 round to 0.
  W->BeginValueDrag();
  W->DragBy(0.5, ssTouch);  // touch input smooths
  EXPECT_EQ(W->GetValue(), 0);
  double Last = W->GetShownPosition();
  for (int I = 0; I < 100 && W->GetShownPosition() != 0.0; ++I) {
    Timer.RunFrames(1);
    // The last frame drops from just under 1.0 to exactly 0.0, so it is left out of the
    // comparison.
    if (W->GetShownPosition() != 0.0) {
      EXPECT_GE(W->GetShownPosition(), Last) << "on towards 1.0";
      Last = W->GetShownPosition();
    }
  }
  EXPECT_EQ(W->GetShownPosition(), 0.0);
  EXPECT_GT(Last, 0.99);
}

// Hovering alone picks the direction and swaps the cursor; the press then steps at once, and the
// release undoes both.
TEST_F(Wheel, StepsFromTheIncrementZones) {
  W->SetOptions(W->GetOptions() | WheelOption(wwIncMode));
  W->SetValue(100);
  W->PointerMove(0, 10, 0);  // hovering the upper third
  EXPECT_GT(W->GetStepDirection(), 0);
  EXPECT_EQ(W->GetCursor(), 202) << "the upward stepping cursor";
  W->PointerDown(mbLeft, ssLeft, 10, 0);
  EXPECT_EQ(W->GetDragState(), wdsZoneStep);
  EXPECT_GT(W->GetValue(), 100) << "the first step at the press";
  EXPECT_EQ(Cursor.Shown, 0) << "stepping keeps the pointer";
  int32_t Interval = W->GetRepeatInterval(false);
  EXPECT_EQ(Interval, 30);
  W->PointerUp(mbLeft, 0, 10, 0);
  EXPECT_EQ(W->GetStepDirection(), 0);
  EXPECT_EQ(W->GetCursor(), crDefault) << "the user's cursor comes back";
  EXPECT_EQ(Releases, 1) << "stepping always releases";
  // The repeat rate depends on the range: 0..20 counts as small and waits 240 ms before the first
  // repeat, then 60 ms, where the default range uses 30.
  W->SetMax(20);
  EXPECT_EQ(W->GetRepeatInterval(true), 240);
  EXPECT_EQ(W->GetRepeatInterval(false), 60);
}

// First a range of the single value 5, then one with Max below Min. The second pass also begins
// with the crossed bounds the first one left. Most calls have no expectation of their own: getting
// through them without a division by zero is the test.
TEST_F(Wheel, DegenerateRangesDoNotCrash) {
  for (TWheelOptions O : {TWheelOptions(0), WheelOption(wwEndless)}) {
    W->SetOptions(O);
    W->SetMin(5);
    W->SetMax(5);
    W->SetValue(9);
    EXPECT_EQ(W->GetValue(), 5);
    Drag(0, {10, -30});
    W->DoMouseWheel(ssAlt, 120, TPoint{0, 0});
    W->DoMouseWheel(0, -120, TPoint{0, 0});
    W->StepBy(3);
    EXPECT_EQ(W->GetShownPosition(), O ? 0.0 : 0.0);
    W->SetMax(4);
    W->SetValue(100);
    Drag(0, {10});
    W->StepBy(-3);
  }
}

// The decision is made in Loaded, when the range is final, so Small needs its Max before Finish.
// The range 0..65536 gets smoothing, 0..32 does not.
TEST_F(Wheel, LoadingALargeRangeSwitchesSmoothingOn) {
  W->Finish();
  EXPECT_TRUE(W->HasOption(wwSmoothing));
  auto* Small = new TTestWheel(Form.get());
  Small->SetMax(32);
  Small->Finish();
  EXPECT_FALSE(Small->HasOption(wwSmoothing));
}

TEST_F(Wheel, TheLinkedWheelTakesTheSidewaysMotion) {
  auto* Pan = new TTestWheel(Form.get());
  Pan->SetParent(Form.get());
  W->SetLinkedWheel(Pan);
  W->SetValue(100);
  Pan->SetValue(100);
  Press(0);
  // One motion feeds both wheels: 3 pixels up give W 6 values, 5 pixels to the right give Pan 10.
  Cursor.MoveBy(5, -3);
  W->PointerMove(ssLeft, 10, 10);
  W->PointerUp(mbLeft, 0, 10, 10);
  EXPECT_EQ(W->GetValue(), 106);
  EXPECT_EQ(Pan->GetValue(), 110);
  delete Pan;
  EXPECT_EQ(W->GetLinkedWheel(), nullptr) << "not owned: a freed one is let go";
}

TEST_F(Wheel, AWheelFreedWhilePressedEndsItsDrag) {
  W->PointerDown(mbLeft, ssLeft, 10, 10);
  ASSERT_EQ(Cursor.Shown, -1);
  // The form owned this wheel, so the delete must also take it off the form's list, or TearDown
  // would free it twice. The hidden cursor is shared state: a drag that outlived its wheel would
  // keep the pointer hidden and block later drags.
  delete W;
  W = nullptr;
  EXPECT_EQ(Cursor.Shown, 0);
  EXPECT_FALSE(HiddenCursorDragging());
}

TEST_F(Wheel, LosingTheCaptureMidDragEndsTheDrag) {
  W->SetValue(1000);
  Press(0);
  SetCaptureControl(W);  // as the class library does on a real press
  ASSERT_EQ(GetCaptureControl(), W);
  Cursor.MoveBy(0, -10);
  W->PointerMove(ssLeft, 10, 10);
  // Another window takes the capture before the release arrives.
  TForm Other(nullptr);
  // Windows tells the window that loses the capture, and that notice is all the wheel gets here,
  // since no PointerUp follows.
  SetCapture(Other.GetHandle());
  EXPECT_EQ(W->GetDragState(), wdsIdle);
  EXPECT_FALSE(HiddenCursorDragging());
  EXPECT_EQ(Cursor.Shown, 0);
  EXPECT_EQ(W->GetValue(), 1020);
  // The lost capture counts as a release: the value reached so far stays and the event fires once.
  EXPECT_EQ(Releases, 1);
  ReleaseCapture();
  // A new press drags again.
  Press(0);
  EXPECT_EQ(W->GetDragState(), wdsDrag);
  W->PointerUp(mbLeft, 0, 10, 10);
}

// The begin event sets the distance to measure from. The end event still applies its own change
// before it ends the drag: 10 more between the fingers are 5 pixels, or 10 values.
TEST_F(Wheel, ZoomAndRotateGesturesDrag) {
  W->SetValue(1000);
  bool Handled = false;
  TGestureEventInfo G;
  G.GestureID = igiZoom;
  G.Flags = gfBegin;
  G.Distance = 100;
  W->Gesture(G, Handled);
  EXPECT_TRUE(W->GetPressed());
  G.Flags = gfEnd;
  G.Distance = 110;  // 5 pixels
  W->Gesture(G, Handled);
  EXPECT_EQ(W->GetValue(), 1010);
  EXPECT_FALSE(W->GetPressed());
  EXPECT_EQ(Releases, 1);
}

}  // namespace

namespace {

// Touch reaches a touch-aware wheel through the touch engine of its window.
TEST_F(Wheel, ATouchDragMovesByTwiceTheFingersMotion) {
  auto* Panel = new TQuickCustomControl(Form.get());
  Panel->SetBounds(0, 0, 150, 150);
  Panel->SetParent(Form.get());
  W->SetParent(Panel);
  W->SetBounds(20, 20, 29, 60);
  W->SetControlStyle(W->GetControlStyle() | csTouchAware);
  W->SetValue(1000);
  // The engine finds the control under the finger on the screen: no other test's
  // window may cover it.
  Form->Show();
  SetWindowPos(Form->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Touch input gives its coordinates in hundredths of a pixel, which is why the screen points
  // below are multiplied by 100.
  TTouchFeed Feed;
  const TPoint P = W->ClientToScreen(TPoint{14, 40});
  Feed.Send(Panel, {TTouchFeed::Input(7, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, P.X * 100, P.Y * 100)});
  EXPECT_EQ(W->GetDragState(), wdsTouch);
  EXPECT_TRUE(W->GetPressed());
  Feed.Send(Panel, {TTouchFeed::Input(7, TOUCHEVENTF_MOVE | TOUCHEVENTF_PRIMARY, P.X * 100, (P.Y - 10) * 100)});
  // The doubled motion still goes through the usual two values a pixel: 1000 + 20 * 2 = 1040.
  EXPECT_EQ(W->GetValue(), 1040) << "10 pixels count as 20";
  Feed.Send(Panel, {TTouchFeed::Input(7, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, P.X * 100, (P.Y - 10) * 100)});
  EXPECT_EQ(W->GetDragState(), wdsIdle);
  EXPECT_FALSE(W->GetPressed());
  EXPECT_EQ(Releases, 1);
  EXPECT_EQ(Cursor.Shown, 0) << "a finger never hides or moves the pointer";
  EXPECT_TRUE(Cursor.Moves.empty());
  // The mouse messages the system makes of the same touch are left alone.
  W->PointerDown(mbLeft, ssLeft | ssTouch, 14, 40);
  EXPECT_EQ(W->GetDragState(), wdsIdle);
}

}  // namespace

namespace {

// Pumps the thread's messages until Done or the bound; answers Done().
bool PumpUntil(const std::function<bool()>& Done, DWORD BoundMs = 5000) {
  const DWORD Start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps round to zero.
  while (!Done() && GetTickCount() - Start < BoundMs) {
    // Waits for no handle, just for messages, and wakes after 20 ms at the latest, so Done is
    // asked again even when nothing arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Application.ProcessMessages();
  }
  return Done();
}

// The shared timer repeats the steps: slowly at first for a small range.
TEST_F(Wheel, SteppingRepeatsOnTheSharedTimer) {
  W->SetMax(20);
  W->SetOptions(W->GetOptions() | WheelOption(wwIncMode));
  W->SetValue(2);
  W->PointerMove(0, 10, 0);
  W->PointerDown(mbLeft, ssLeft, 10, 0);
  const DWORD Pressed = GetTickCount();
  ASSERT_EQ(W->GetValue(), 4) << "the first step at the press";
  ASSERT_TRUE(PumpUntil([&] { return W->GetValue() >= 6; }));
  const DWORD Second = GetTickCount();
  // The bound lies below 240 because the tick count is coarse and Pressed is read after the press.
  EXPECT_GE(Second - Pressed, 200u) << "240 ms before the first repeat";
  ASSERT_TRUE(PumpUntil([&] { return W->GetValue() >= 10; }));
  W->PointerUp(mbLeft, 0, 10, 0);
  const int32_t Stopped = W->GetValue();
  // A condition that is never true simply pumps for 200 ms, room for three more repeats of 60 ms.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(W->GetValue(), Stopped) << "the release stops the timer";
}

TEST_F(Wheel, ADelayedChangeReleasesDuringTheDrag) {
  W->SetOptions(W->GetOptions() | WheelOption(wwDelayedChange));
  Press(0);
  Cursor.MoveBy(0, -5);
  W->PointerMove(ssLeft, 10, 10);
  ASSERT_TRUE(PumpUntil([&] { return Releases > 0; }, 3000)) << "60 ms after the last move";
  EXPECT_EQ(Releases, 1);
  EXPECT_EQ(W->GetDragState(), wdsDrag) << "still dragging";
  W->PointerUp(mbLeft, 0, 10, 10);
  // The end of the drag reports once more, although the value has not moved since the delayed
  // event.
  EXPECT_EQ(Releases, 2);
}

}  // namespace

namespace {

// The hidden cursor serves one drag at a time. If Other could take it over, its release would show
// the pointer in the middle of W's drag.
TEST_F(Wheel, ASecondWheelLeavesTheRunningDragAlone) {
  auto* Other = new TTestWheel(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(60, 10, 29, 29);
  Press(0);
  ASSERT_TRUE(HiddenCursorDragging());
  // An extra button steps with a hidden cursor: refused while the drag runs.
  Other->PointerDown(mbX2, ssX2, 10, 10);
  Other->PointerUp(mbX2, 0, 10, 10);
  EXPECT_TRUE(HiddenCursorDragging()) << "the first drag goes on";
  Press(0, Other);
  EXPECT_EQ(Other->GetDragState(), wdsIdle);
  EXPECT_FALSE(Other->GetPressed());
  W->PointerUp(mbLeft, 0, 10, 10);
  EXPECT_FALSE(HiddenCursorDragging());
}

// Smoothing is on, the form is visible and the input is touch, so the missing timer is the one
// thing that prevents a glide. With no frames to come, the position must be set at once or it
// would stay behind.
TEST_F(Wheel, WithoutATimerTheShownPositionJumps) {
  TAnimTimerScope None(nullptr);
  W->SetOptions(W->GetOptions() | WheelOption(wwSmoothing));
  Form->Show();
  W->BeginValueDrag();
  W->DragBy(10, ssTouch);
  EXPECT_DOUBLE_EQ(W->GetShownPosition(), W->GetValue() / 65536.0);
}

}  // namespace

namespace {

// The drag converts a control's point with its top window (a window is needed).
TEST_F(Wheel, TheDragsPointIsMadePhysicalWithTheTopWindow) {
  auto* Child = new TQuickCustomControl(Form.get());
  Child->SetParent(Form.get());
  // Static, so that the lambda can reach it without a capture, and cleared by hand because it
  // keeps its value when the test is repeated.
  static HWND Seen = nullptr;
  Seen = nullptr;
  HiddenCursorSystem.LogicalToPhysical = [](HWND Window, POINT& P) {
    Seen = Window;
    P.x *= 2;
    P.y *= 2;
    return true;
  };
  ASSERT_TRUE(BeginHiddenCursorDrag(Child, POINT{100, 50}, 0));
  EXPECT_EQ(Seen, Form->GetHandle()) << "the top control's window";
  EXPECT_EQ(DragStart.x, 200);
  EXPECT_EQ(DragStart.y, 100);
  // The first drag has to end before the next can begin, as one running drag refuses another.
  EXPECT_TRUE(EndHiddenCursorDrag());
  ASSERT_TRUE(BeginHiddenCursorDrag(nullptr, POINT{100, 50}, 0));
  EXPECT_EQ(DragStart.x, 100) << "no control: no conversion";
  EndHiddenCursorDrag();
}

}  // namespace
