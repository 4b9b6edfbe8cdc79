// Unit WPControl, vector forms: the borderless form whose whole window is client
// area, that draws its border, caption shading and size grip into its own DIB,
// moves and sizes itself from its mouse and touch input, and follows the window's
// focus with short animations. Glass and blur go through a seam bound at run time.
#pragma once
#include <windows.h>

#include <dwmapi.h>

#include "VectorFormGeometry.h"
#include "WPControl.h"

enum TVectorFormStyle { fsSober, fsFlat };

// A caption bar that follows the form's focus level smoothly (the caption link
// itself takes only whole levels).
class IVectorCaptionLink {
public:
  virtual void SetFocusLevelF(float Level) = 0;
  virtual TControl* CaptionControl() = 0;

protected:
  ~IVectorCaptionLink() = default;
};

// The desktop composition calls the glass frame uses; nil entries do nothing.
struct TDwmSeam {
  HRESULT(WINAPI* IsCompositionEnabled)(BOOL* Enabled) = nullptr;
  HRESULT(WINAPI* ExtendFrameIntoClientArea)(HWND Wnd, const MARGINS* Margins) = nullptr;
  HRESULT(WINAPI* EnableBlurBehindWindow)(HWND Wnd, const DWM_BLURBEHIND* Blur) = nullptr;
  uint32_t MajorVersion = 0, MinorVersion = 0;
};
// The seam in force (bound from the system's library on first use).
TDwmSeam& DwmSeam();

class TVectorForm : public TUnpaintedWPForm {
public:
  explicit TVectorForm(TComponent* AOwner);
  ~TVectorForm() override;

  virtual int HitTestBorder(int X, int Y);
  virtual void DragMove(TControl* Source, TShiftState Shift, int X, int Y);
  void BeginDrag(TControl* Source, TShiftState Shift, int X, int Y, int Edge);
  void EndDrag(TControl* Source);
  bool IsDragging() const { return FDragMode != VFEdgeNone; }
  int GetDragMode() const { return FDragMode; }

  static void ApplyBorderKind(TVectorForm* Form, int Kind);

  TColor FocusColor();
  float GetFocusLevel() const { return FFocusLevel; }
  float GetHoverLevel() const { return FHoverLevel; }
  float GetShowProgress() const { return FShowProgress; }
  bool GetHover() const { return FHover; }
  uint8_t GetGlassFlags() const { return FGlassFlags; }
  TColorRef GetAccentColor(int I) const { return FAccentColors[I & 1]; }
  int GetInactiveLighten() const { return FInactiveLighten; }
  void SetInactiveLighten(int Value) { FInactiveLighten = Value; }
  TVectorFormStyle GetStyle() const { return FStyle; }
  void SetStyle(TVectorFormStyle Value);
  TPoint GetCaptionOffset(bool Maximized) const { return FCaptionOffset[Maximized ? 1 : 0]; }
  void SetCaptionOffset(bool Maximized, TPoint Value) { FCaptionOffset[Maximized ? 1 : 0] = Value; }
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  // Starts the animation callback (after an activation, hover or show change).
  void StartAnimation();
  // Updates the glass frame and the blur behind the window for the present state.
  void UpdateGlass();
  // The shared timer's frame.
  void AnimationStepFromTimer();

  // The gesture handling, for a caption bar that forwards its gestures here.
  void Gesture(const TGestureEventInfo& EventInfo, bool& Handled) { DoGesture(EventInfo, Handled); }

  TNotifyEvent OnFocusFX;

  void GetInnerRect(TRect& R) override;
  TRect GetClientRect() override;
  void RecalcFrame() override {}
  void SetBorderShown(bool Value) override;
  // Keeps the area below the caption bar where it is on the screen.
  void SetWindowBorder(const TRect& Value) override;
  TColor GetBackgroundColor() override { return FocusColor(); }
  void Paint() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  void WMNCHitTest(TMessage& Message) override { Message.Result = HTCLIENT; }
  void WMNCCalcSize(TMessage& Message) override { Message.Result = 0; }
  void WMNCActivate(TMessage& Message) override;
  void ShowingChanged(TMessage& Message) override;
  // One frame of the hover, focus and show animations.
  void AnimationStep();
  void SetEdgeCursor(int Edge);
  // The hover animation's target (it changes only at animation level 2 and up).
  void SetHoverTarget(bool Value);
  // The caption bar's offset from the top border plus its height; 0 without one.
  int CaptionExtent();
  void InvalidateBands();
  IVectorCaptionLink* VectorCaption();
  TDispMetrics* Metrics();
  void UpdateAccents();

  bool FHover = false;
  uint8_t FGlassFlags = 0;
  int FSizingCursorEdge = 0;
  TPoint FCaptionOffset[2]{};
  TPoint FDragStart{};
  int FDragMode = VFEdgeNone;
  TVectorFormStyle FStyle = fsSober;
  TColorRef FAccentColors[2]{};  // opaque
  float FHoverLevel = 0, FFocusLevel = 0, FShowProgress = 1;
  int FInactiveLighten = 4;
  int FPixelsPerInch = 96;
  int FCaptionOriginY = 0;  // the caption offset's y the children's origin now includes
  bool FNCActive = false;  // the window's activation as the system last told it
};
