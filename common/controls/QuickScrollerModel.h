// The value model of the scroll bar, without the Windows API: the range, the
// movement range and the selection, clamping and wrapping, smooth scrolling,
// inertia after a fling with an elastic overshoot at the ends, page snapping, the
// track layout and knob mapping, and the arithmetic of the drags, keys, wheel and
// arrow repeat. The scroll bar control derives from it and answers its hooks
// (clock, animation timer, repeat timer, events, knob placement); tests answer
// them with fakes.
#pragma once
#include <cstdint>

#include "DSP_Smoothing.h"

// The scroll bar's options; member n is bit n.
enum TNumBarOption : int32_t {
  nbInteger, nbCanSelect, nbEndless, nbPages, nbSnapToPage, nbElastic, nbAutoElastic, nbHideArrows,
  nbArrowsOnly, nbShowNumber, nbNoGrip, nbNotPressed, nbSlideKnob, nbSlideKnobOnly, nbUpdateOnChange,
  nbSnapKnobWidth, nb1To1KnobWidth, nbPaint_Arrows, nbPaint_Handle, nbPaint_Background
};
using TNumBarOptions = uint32_t;
constexpr TNumBarOptions NbBit(TNumBarOption O) { return TNumBarOptions(1) << O; }

// The flags of ApplySelection.
enum : uint8_t {
  sfAnimate = 1,       // smooth scrolling may run
  sfInertiaSample = 2, // take an inertia sample
  sfKeepInertia = 4,   // leave a running inertia alone
  sfRelease = 8,       // end the interaction afterwards
  sfMoveRange = 16,    // clamp start and end into the movement range first
};

// The marker of "no animation" in the shown position and length.
constexpr double ScrollerNoValue = 2147483647.0;

enum class TTrackBarOrientation : int32_t { trHorizontal, trVertical };

// Keys the scroll bar reacts to (the Windows virtual-key codes).
enum : uint16_t {
  skPageUp = 0x21, skPageDown = 0x22, skEnd = 0x23, skHome = 0x24, skLeft = 0x25, skUp = 0x26,
  skRight = 0x27, skDown = 0x28, skInsert = 0x2D
};

class TScrollerModel {
public:
  TScrollerModel();
  virtual ~TScrollerModel() = default;
  TScrollerModel(const TScrollerModel&) = delete;
  TScrollerModel& operator=(const TScrollerModel&) = delete;

  // --- values
  double GetMin() const { return FMin; }
  double GetMax() const { return FMax; }
  double GetSelMin() const { return FSelMin; }
  double GetMoveMin() const { return FMoveMin; }
  double GetMoveMax() const { return FMoveMax; }
  double GetPosition() const { return FPosition; }
  double GetSelLength() const { return FSelLength; }
  void SetMin(double V);
  void SetMax(double V);
  void SetMoveMin(double V);
  void SetMoveMax(double V);
  void SetSelMin(double V);
  void SetSelLength(double V);
  // Clamps and stores at once and places the knob; never notifies or animates.
  void SetPosition(double V);
  void SetRange(double AMin, double AMax, double ASelMin);
  void SetMoveRange(double AMoveMin, double AMoveMax);
  void SetSelRange(double A, double B, bool Notify, uint8_t Flags);
  void ScrollTo(double Value, bool Notify, uint8_t Flags);
  // The one path of every user-driven change (flags sf*).
  void ApplySelection(double APos, double ALength, bool Notify, uint8_t Flags);
  // Rounds (nbInteger) and wraps (nbEndless) or limits V into Min..Max - SelLength.
  void ClampValue(double& V) const;
  // The value as displayed: animated and rubber-banded.
  double GetShownPosition() const;
  double GetShownLength() const { return FShownLength; }
  bool Animating() const { return FShownPosition != ScrollerNoValue; }

  double LineSize = 1.0;
  double PageSize = 10.0;
  float MoveSpeed = 1.0f;

  int32_t GetSmoothingTime() const { return FSmoothingTime; }
  void SetSmoothingTime(int32_t V);
  int32_t GetInertiaTime() const { return FInertiaTime; }
  void SetInertiaTime(int32_t V);

  TNumBarOptions GetOptions() const { return FOptions; }
  bool Has(TNumBarOption O) const { return (FOptions & NbBit(O)) != 0; }
  // The value part of the options setter: the selection bounds follow nbCanSelect.
  virtual void SetOptions(TNumBarOptions Value);

  // --- interaction
  // Ends a user interaction: OnRelease, inertia or spring-back, page snapping.
  void Release();
  void StopInertia();
  void SnapBack();
  void SnapToPage();
  // Pages of nbPages: Round(Max / PageSize) + 1, or 0 without a PageSize above 0.
  int32_t PageCount() const;
  // The animation timer's callbacks: Frames is the number of frames due.
  void AnimationStep(int32_t Frames);
  void InertiaStep();
  void FinishAnimation(bool Notify);
  bool InertiaRunning() const { return FInertiaOn; }
  double GetVelocity() const { return FLastPos; }

  // --- layout (along the axis: Length; across: Cross; U the line width)
  struct TLayout {
    bool ArrowsVisible = false;
    int32_t ArrowsWidth = 0;  // each arrow's length along the axis
    int32_t TrackStart = 0, TrackLength = 0;
    int32_t PageCell = 0;
    int32_t U = 1;         // the line width of the last layout
    bool Enabled = false;  // the bar was enabled at the last layout
  };
  // Steps 1-3 of the layout; HasArrows: the arrow buttons exist, KnobBorderNone:
  // the knob's border style is none. ArrowsWidth may change (nbPages, nbArrowsOnly).
  void Layout(int32_t Length, int32_t Cross, int32_t U, bool Enabled, bool HasArrows, bool KnobBorderNone);
  const TLayout& GetLayout() const { return FLayout; }
  int32_t ArrowsWidth = 23;
  // The knob length from the range and the last layout. Sets KnobPixels,
  // KnobLength and KnobVisible, then re-applies the position.
  void UpdateKnobSize();
  int32_t ValueToPixel(double V) const;
  // Keeps the position when the knob fills the track.
  double PixelToValue(int32_t P) const;
  int32_t KnobPixels = 0, KnobLength = 0, KnobStart = 0;
  bool KnobVisible = false;
  // The knob's start and length along the axis for the current position.
  void PlaceKnobArithmetic(int32_t U);

  // --- drags (coordinates along the axis)
  int32_t ScrollDragMode() const { return FDragMode; }
  int32_t DragOffset = 0;
  double DragValue = 0;
  // Steps 4-5 of a press: the drag mode and its anchors. Part: 0 middle, 1 start
  // edge, 2 end edge, -1 the track. Answers whether the hidden-cursor mode starts.
  bool BeginDrag(int32_t Part, bool Ctrl, bool HiddenCursor, int32_t AxisCoord);
  // A mouse move of a running drag: P the coordinate along the axis (before the
  // drag offset); A, C the hidden-cursor delta along and across the axis (mode 2).
  void DragMove(int32_t P, int32_t A, int32_t C, bool Ctrl);
  // The part of a selector's knob (length N) at A along it: 2 the end edge, 1 the
  // start edge, 0 the middle; M is the edge's grip (smaller on short knobs).
  // Always 0 without CanSelect.
  static int32_t KnobPart(int32_t A, int32_t N, int32_t M, bool CanSelect);
  // The library cursor over that part: 200 / 201 (202 / 203 vertical) at the
  // edges, 0 (the default) in the middle.
  static int32_t KnobPartCursor(int32_t Part, bool Vertical);
  // Ends the drag (mode -1) and releases; answers whether one was running.
  bool EndDrag();
  TScrollerModel* LinkedScroller = nullptr;

  // --- keys, wheel, arrows
  // Answers whether the key was handled (consumed).
  bool KeyDown(uint16_t Key);
  void KeyUp(uint16_t Key);
  void FocusChanged(bool Gained);
  // One wheel move of Delta (120 a notch) with the system's wheel lines (a
  // negative number: one page a notch); Reverse is the ssDouble flag. Answers
  // the steps (> 0: the start arrow flashes, < 0 the end arrow).
  double Wheel(int32_t Delta, int32_t WheelLines, bool Reverse);
  // An arrow's Down changed: Direction -1 start arrow, +1 end arrow.
  void ArrowPress(int32_t Direction, bool Down);
  void ArrowRepeatTick();
  int32_t GetRepeatStep() const { return FRepeatStep; }

  TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;

protected:
  // --- hooks
  virtual uint32_t ScrollerNow() = 0;                 // timeGetTime
  virtual int32_t ScrollerInterval() = 0;         // the animation interval in ms
  virtual bool ScrollerAnimationsOn() = 0;            // AnimationRate > 0
  virtual int32_t ScrollerRate() = 0;             // AnimationRate
  virtual bool ScrollerFancyOn() = 0;                 // FancyAnimationLevel > 0
  virtual int32_t ScrollerScale(double V) = 0;       // S(V)
  // The animation callbacks (AnimationStep, InertiaStep) with the shared timer.
  virtual void StartScrollerAnimation() = 0;
  virtual void StopScrollerAnimation() = 0;
  virtual void StartInertiaTimer() = 0;  // with the call-at-once flag
  virtual void StopInertiaTimer() = 0;
  // The shared repeat timer: attach with an interval, change it, detach.
  virtual void AttachRepeat(uint32_t Interval) = 0;
  virtual void SetRepeatInterval(uint32_t Interval) = 0;
  virtual void DetachRepeat() = 0;
  virtual void ScrollerChanged() {}         // OnChange
  virtual void ScrollerReleased() {}        // OnRelease
  virtual void ScrollerUpdateNow() {}       // nbUpdateOnChange: repaint at once
  virtual void ScrollerPlaced() {}  // the knob follows the position
  virtual void ScrollerEnabled(bool) {}
  virtual int32_t ScrollerNumberWidth() { return 0; }  // nbShowNumber: the widest number
  virtual void ScrollerKnobWidth(int32_t&) {}           // OnSetKnobWidth
  virtual bool ScrollerCanSizeKnob() { return true; }      // the control has a parent
  virtual bool ScrollerSnapsKnobWidth() { return true; }   // nbSnapKnobWidth applies (ssDefault)

  double Tolerance() const { return Has(nbInteger) ? 0.5 : 1.0 / 1048576.0; }

  double FMin = 0, FMax = 0, FSelMin = 0, FSelMax = ScrollerNoValue;
  double FMoveMin = 0, FMoveMax = 0, FPosition = 0;
  double FShownPosition = ScrollerNoValue, FSelLength = 0, FShownLength = ScrollerNoValue;
  double FDragStartLength = 0, FSmootherTime = 0;
  int32_t FSmoothingTime = 0;
  TSmootherSettings FSmoother{};
  TSmootherState FPosFilter{}, FLenFilter{};
  int32_t FInertiaTime = 0;
  double FLastPos = 0;  // the last sample's position; the velocity once released
  uint32_t FLastTime = 0;
  bool FHasLast = false;
  double FPrevPos = 0;
  uint32_t FPrevTime = 0;
  bool FInertiaOn = false;
  int32_t FZoom = 0;
  int32_t FRepeatStep = 0;
  int32_t FDragMode = -1;
  TNumBarOptions FOptions = NbBit(nbHideArrows) | NbBit(nbSlideKnob);
  bool FKeyScrolling = false;
  bool FAnimRegistered = false;
  TLayout FLayout;

  void UpdateSmootherTime();
};
