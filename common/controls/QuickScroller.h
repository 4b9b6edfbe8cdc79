// The owner-drawn scroll bar: a bordered window with a knob and, unless hidden,
// two arrow buttons, on the value model of QuickScrollerModel and the look of
// QuickScrollerPaint. Drag mode 2 runs through the hidden-cursor drag, the arrow
// repeat through the foundation's shared timer, smoothing and inertia through the
// shared animation timer.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "CommonQuickControls.h"
#include "QuickBtn.h"
#include "QuickScrollerModel.h"
#include "QuickScrollerPaint.h"

class TQuickScroller;

// The clock of the inertia samples (timeGetTime); tests put a manual one here.
extern uint32_t (*ScrollerClock)();

using TSetKnobWidth = std::function<void(TObject* Sender, int32_t& KnobWidth)>;
// DrawWhat: -1 the background, -2 the knob, an arrow's Tag (0..3) for an arrow.
using TOnPaintEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, TRect ARect, int32_t DrawWhat, int32_t State)>;

// The knob; its Tag is -2.
class TQuickScrollerHandle : public TQuickBtn {
public:
  TQuickScrollerHandle(TComponent* AOwner, TQuickScroller* Bar);
  void Paint() override;
  double FXLevel() const { return GetEffect().Position / double(FXFull); }
  using TCustomQuickBtn::SetHot;
  // Pixels by which the hit rectangle reaches beyond both ends along the bar.
  int32_t GetHitWidening() const { return FHitWidening; }
  void SetHitWidening(int32_t Value);
  void CalcPaintRect() override;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  TQuickScroller* FBar;
  int32_t FHitWidening = 0;
};

// An arrow: Tag 2 x Orientation + i, i = 0 the start arrow, 1 the end arrow.
class TQuickScrollerBtn : public TQuickBtn {
public:
  TQuickScrollerBtn(TComponent* AOwner, TQuickScroller* Bar);
  void Paint() override;
  void SetDown(bool Value) override;
  double FXLevel() const { return GetEffect().Position / double(FXFull); }
  int32_t Direction() const { return (GetTag() & 1) ? 1 : -1; }
  using TCustomQuickBtn::SetHot;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  TQuickScroller* FBar;
};

class TQuickScroller : public TQuickBorderedControl, public TScrollerModel {
public:
  explicit TQuickScroller(TComponent* AOwner);
  ~TQuickScroller() override;

  void SetOptions(TNumBarOptions Value) override;
  TTrackBarOrientation GetOrientation() const { return Orientation; }
  void SetOrientation(TTrackBarOrientation Value);
  int32_t GetArrowsWidth() const { return ArrowsWidth; }
  void SetArrowsWidth(int32_t Value);
  TBtnFrameStyle GetBtnStyle() const { return FBtnStyle; }
  void SetBtnStyle(TBtnFrameStyle Value);
  TQuickScrollerStyle GetStyle() const { return FStyle; }
  void SetStyle(TQuickScrollerStyle Value);
  // Held with a free notification: a freed linked bar leaves no reference.
  TQuickScroller* GetLinkedScroller() const { return static_cast<TQuickScroller*>(LinkedScroller); }
  void SetLinkedScroller(TQuickScroller* Value);
  String GetText() const;
  void SetText(const String& Value);

  TQuickScrollerHandle* GetKnob() const { return FKnob; }
  // 0 the start arrow, 1 the end arrow; nil with nbHideArrows.
  TQuickScrollerBtn* GetArrow(int32_t I) const { return FArrows[I & 1]; }
  void StyleButton(TQuickBtn* Button);
  uint32_t GetKnobColor(double FXLevel);
  const ColorShade& GetShades() const { return FShades; }
  int32_t LineWidth();
  // The metrics of the bar's canvas, else the default ones.
  TDispMetrics* Metrics();
  void UpdateLayout();
  void MouseDownCore(TMouseButton Button, TShiftState Shift, int X, int Y, int32_t Part);
  // An arrow's press ended: the interaction ends.
  void ArrowReleased() { Release(); }

  TNotifyEvent OnChange, OnRelease;
  TSetKnobWidth OnSetKnobWidth;
  TOnPaintEvent OnPaintKnob;

  void Paint() override;
  void Loaded() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

  // The class library's handlers, for tests and the gallery.
  void PointerDown(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseDown(Button, Shift, X, Y); }
  void PointerMove(TShiftState Shift, int X, int Y) { MouseMove(Shift, X, Y); }
  void PointerUp(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseUp(Button, Shift, X, Y); }
  void Key(WORD Key, bool Down) {
    if (Down)
      KeyDown(Key, 0);
    else
      KeyUp(Key, 0);
  }
  bool Wheel(TShiftState Shift, int Delta) { return DoMouseWheel(Shift, Delta, TPoint{0, 0}); }
  // Whether OnPaintKnob paints that element (-1 background, -2 knob, else arrows).
  bool CustomPaints(int32_t DrawWhat) const;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  uint32_t ScrollerNow() override;
  int32_t ScrollerInterval() override;
  bool ScrollerAnimationsOn() override;
  int32_t ScrollerRate() override;
  bool ScrollerFancyOn() override;
  int32_t ScrollerScale(double V) override;
  void StartScrollerAnimation() override;
  void StopScrollerAnimation() override;
  void StartInertiaTimer() override;
  void StopInertiaTimer() override;
  void AttachRepeat(uint32_t Interval) override;
  void SetRepeatInterval(uint32_t Interval) override;
  void DetachRepeat() override;
  void ScrollerChanged() override;
  void ScrollerReleased() override;
  void ScrollerUpdateNow() override;
  void ScrollerPlaced() override;
  void ScrollerEnabled(bool Value) override;
  int32_t ScrollerNumberWidth() override;
  void ScrollerKnobWidth(int32_t& K) override;
  bool ScrollerCanSizeKnob() override { return GetParent() != nullptr; }
  bool ScrollerSnapsKnobWidth() override { return FStyle == TQuickScrollerStyle::ssDefault; }

  void PaintTrack(TDIB& Surface, const TRect& Client);
  // The sober opaque track from A0 to A1 along the axis (from the client's start),
  // clipped to Inner: a three-tone band with soft edge lines and end bands in Edge.
  void PaintSoberBand(TDIB& Surface, const TRect& Inner, int32_t A0, int32_t A1, uint32_t Fill, uint32_t Edge,
                      bool Dither);
  bool Vertical() const { return Orientation == TTrackBarOrientation::trVertical; }
  void MakeArrows();
  void FreeArrows();

  TQuickScrollerHandle* FKnob = nullptr;
  TQuickScrollerBtn* FArrows[2] = {nullptr, nullptr};
  TBtnFrameStyle FBtnStyle = FS_GolFlat2;
  TQuickScrollerStyle FStyle = TQuickScrollerStyle::ssDefault;
  ColorShade FShades{};
  uint32_t FRepeatInterval = 0;
  TRect FKnobRect{0, 0, 0, 0};

private:
  static void AnimationTick(void* Bar);
  static void InertiaTick(void* Bar);
  static void RepeatTick(void* Bar);
};
