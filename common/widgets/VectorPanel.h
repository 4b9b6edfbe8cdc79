// The vector panel: the library's scrollable, collapsible container. It paints its
// background (colour, vertical gradient or partial alpha), optionally a sober frame
// with a caption tab and a collapse arrow, and scrolls its children by pixels with
// up to two number bars laid out by the window-free rules of VectorPanelRules.
// Middle-button panning, X1/X2 to a bar, wheel routing, a form-sizer grip, key
// forwarding to the parent, an animated collapse and a focus glow.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "NumB.h"
#include "QuickControls.h"
#include "QuickFrames.h"
#include "VectorPanelRules.h"

enum TQuickScrollBoxOption : int32_t {
  sbScrollChildren, sbInvalidate, sbPan, sbAutoHMax, sbAutoVMax, sbPages, sbEndless, sbElastic, sbInertia,
  sbCollapsible, sbCollapseArrowOnly, sbCollapseNoMoveChildren, sbCollapseNoHideChildren, sbFullCaption,
  sbAutoPadding, sbFormSizer, sbCaptionParentCol, sbParentAlpha, sbParentAlphaAlt, sbSolidBorder, sbForwardKeys
};
using TQuickScrollBoxOptions = uint32_t;
constexpr TQuickScrollBoxOptions SbBit(TQuickScrollBoxOption O) { return 1u << O; }

enum class TVectorPanelStyle { psDefault, psSober, psSoberFocus, psNoPaint };

// A panel's bar: no touch of its own, no context menu.
class TQuickScrollBoxScroller : public TNumBar {
public:
  explicit TQuickScrollBoxScroller(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
  using TQuickScroller::PointerDown;
};

class TCustomVectorPanel;
using TOnAdjustScroller = std::function<void(TObject* Sender, TNumBar* Scroller)>;

class TCustomVectorPanel : public TExtraQuickCustomControl {
public:
  explicit TCustomVectorPanel(TComponent* AOwner);
  ~TCustomVectorPanel() override;

  // Axis 0 horizontal, 1 vertical.
  int32_t GetScrollMax(int Axis) const { return FMax[Axis & 1]; }
  void SetScrollMax(int Axis, int32_t Value);
  int32_t GetScrollPos(int Axis) const { return FPos[Axis & 1]; }
  void SetScrollPos(int Axis, int32_t Value);
  void ScrollAxis(int Axis, int32_t Value, uint8_t Flags);
  int32_t GetHMax() const { return FMax[0]; }
  void SetHMax(int32_t V) { SetScrollMax(0, V); }
  int32_t GetVMax() const { return FMax[1]; }
  void SetVMax(int32_t V) { SetScrollMax(1, V); }
  int32_t GetHPos() const { return FPos[0]; }
  void SetHPos(int32_t V) { SetScrollPos(0, V); }
  int32_t GetVPos() const { return FPos[1]; }
  void SetVPos(int32_t V) { SetScrollPos(1, V); }
  // Makes a content rectangle (unscrolled coordinates) visible.
  void ScrollInView(const TRect& R);

  // The bar of an axis, nil while that axis has no content size.
  TQuickScrollBoxScroller* GetScroller(int Axis) const { return FBars[Axis & 1]; }
  bool IsScrollerShowing(int Axis) const;
  bool IsScrollerActive(int Axis) const;
  void FinishScrollers();
  void StopScrollersInertia();

  int32_t GetHScrollerSize() const { return FBarSize[0]; }
  int32_t GetVScrollerSize() const { return FBarSize[1]; }
  // Bits 1 horizontal, 2 vertical.
  void SetScrollerSizes(int Which, int32_t Value);
  void SetHScrollerSize(int32_t V) { SetScrollerSizes(1, V); }
  void SetVScrollerSize(int32_t V) { SetScrollerSizes(2, V); }
  void SetScrollerSize(int32_t V) { SetScrollerSizes(3, V); }
  TColor GetScrollerColor() const { return FScrollerColor; }
  void SetScrollerColor(TColor V);
  TBtnFrameStyle GetScrollerBtnStyle() const { return FScrollerBtnStyle; }
  void SetScrollerBtnStyle(TBtnFrameStyle V);
  TQuickScrollerStyle GetScrollerStyle() const { return FScrollerStyle; }
  void SetScrollerStyle(TQuickScrollerStyle V);
  TQuickScrollBoxOptions GetScrollOptions() const { return FScrollOptions; }
  void SetScrollOptions(TQuickScrollBoxOptions V);
  bool Has(TQuickScrollBoxOption O) const { return (FScrollOptions & SbBit(O)) != 0; }

  TQuickBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TQuickBorderStyle V);
  TVectorPanelStyle GetStyle() const { return FStyle; }
  void SetStyle(TVectorPanelStyle V);
  int32_t GetBorderWidth() const { return FBorderWidth; }
  int32_t GetTextLeft() const { return FTextLeft; }
  void SetTextLeft(int32_t V);
  int32_t GetCaptionHeight() const { return FCaptionHeight; }
  void SetCaptionHeight(int32_t V);
  int32_t GetAlpha() const { return FAlpha; }
  void SetAlpha(int32_t V);
  TColor GetGradColor() const { return FGradColor; }
  void SetGradColor(TColor V);
  int32_t GetCaptionDarken() const { return FCaptionDarken; }
  void SetCaptionDarken(int32_t V);
  int32_t GetBorderDarken() const { return FBorderDarken; }
  void SetBorderDarken(int32_t V);
  TColor GetFocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor V) { FFocusColor = V; Invalidate(); }

  bool GetCollapsed() const { return FCollapsed; }
  void SetCollapsed(bool Value);
  float GetCollapseLevel() const { return FCollapseLevel; }
  float GetFocusLevel() const { return FFocusLevel; }
  int32_t GetExpandedHeight() const { return FExpandedHeight; }
  const TRect& GetCaptionRect() const { return FCaptionRect; }
  bool IsPanning() const { return FPanning; }

  virtual void ScrollerChange(TObject* Sender);
  virtual void UpdateScrollers();
  virtual void GetContentRect(TRect& R);
  virtual void UpdateCaptionRect();
  void GetVisibleRect(TRect& R);
  void InvalidateContent();

  TOnAdjustScroller OnAdjustScroller;
  TNotifyEvent OnResize;

  void Paint() override;
  // The painted extent reaches the border width beyond the bounds; an opaque
  // panel with a frame covers its frame line too.
  TRect GetPaintRect() override;
  TRect GetOpaqueRect() override;
  void Loaded() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

  // The class library's handlers, for tests and the gallery.
  void PointerDown(TMouseButton B, TShiftState S, int X, int Y) { MouseDown(B, S, X, Y); }
  void PointerMove(TShiftState S, int X, int Y) { MouseMove(S, X, Y); }
  void PointerUp(TMouseButton B, TShiftState S, int X, int Y) { MouseUp(B, S, X, Y); }
  bool Wheel(TShiftState S, int Delta) { return DoMouseWheel(S, Delta, TPoint{0, 0}); }

protected:
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool TouchProximityRect(TRect& R) override;
  // Auto size: the height follows the bottom of the children, not while the
  // panel is collapsed or collapsing, aligned to the client or without children.
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  bool ChildrenBottom(int32_t& Bottom);
  void AlignControls(TControl* AControl, TRect& Rect) override;

  int32_t ThinLine();
  int32_t CaptionBottom() const { return FCaptionRect.Bottom; }
  void StyleScroller(int Axis);
  void LinkScrollers();
  void UpdateBorderWidth();
  void UpdateColors();
  void ApplyCollapse(float Prev);
  void UpdateAutoMax();
  bool OnArrow(int X, int Y);
  bool OnGrip(int X, int Y);
  bool PaintsFrame() const;
  void PaintFrame(TDIB& S, float Focus, uint32_t Frame);
  void PaintCaption(TDIB& S, uint32_t Frame);

  static void CollapseTick(void* Panel);
  static void FocusTick(void* Panel);

  TRect FCaptionRect{0, 0, 0, 0};
  TQuickScrollBoxScroller* FBars[2] = {nullptr, nullptr};
  int32_t FBarSize[2] = {17, 17};
  int32_t FPos[2] = {0, 0};
  int32_t FMax[2] = {-1, -1};
  int32_t FTextLeft = 3, FCaptionHeight = 0, FExpandedHeight = 0, FBorderWidth = 0;
  float FFocusLevel = 0, FCollapseLevel = 0;
  int32_t FAlpha = 256;
  TColor FScrollerColor, FFocusColor = TColor(0x1FFFFFFF), FGradColor = TColor(0x1FFFFFFF);
  uint32_t FBackColor = 0, FBackColor2 = 0, FCaptionColor = 0;  // surface colours
  TColorRef FParentColor = 0;
  int32_t FCaptionDarken = -23, FBorderDarken = 60;
  TCursor FSavedCursor = 0;
  bool FCursorOwned = false;
  TQuickScrollBoxOptions FScrollOptions = SbBit(sbScrollChildren);
  bool FCollapsed = false;
  TBtnFrameStyle FScrollerBtnStyle = FS_VectorTransparent;
  TQuickScrollerStyle FScrollerStyle = TQuickScrollerStyle::ssSimple;
  TQuickBorderStyle FBorderStyle = TQuickBorderStyle::bsSingle;
  TVectorPanelStyle FStyle = TVectorPanelStyle::psDefault;
  TPoint FPanAnchor{0, 0};
  bool FPanning = false;
  bool FApplying = false;

private:
  void SetHoverCursor(TCursor C);
};

// The published panel.
class TVectorPanel : public TCustomVectorPanel {
public:
  using TCustomVectorPanel::TCustomVectorPanel;
};
