// Unit WPControl: the wallpaper panels (a windowed panel that tiles a bitmap over
// its whole window, with a non-client border of its own, and keeps docked child
// forms on its edges) and the borderless forms (a form that draws its own border,
// sizes and snaps itself, stays reachable, maximises to its work area or parent,
// and rolls up to its caption). All of it runs on the user-interface thread.
#pragma once
#include <windows.h>

#include <cstdint>

#include "DIBmp.h"
#include "Forms.h"
#include "QuickControls.h"
#include "WPControlGeometry.h"

using TWPControlOptions = uint16_t;
enum : TWPControlOptions {
  wpPlainBackground = 1u << 0,
  wpNoFlickerSizing = 1u << 1,  // a docked child locks its parent's updates while the parent moves it
  wpWheelOnCapture = 1u << 2,
  wpSnapChildren = 1u << 3,     // docked child forms stay on the panel's edges when it is resized
  wpNoBorderAnimOnShow = 1u << 4,
  wpNoFocusAnim = 1u << 5,
  wpNoGlass = 1u << 6,
  wpNoBlur = 1u << 7,
  wpNoMaximizedBorder = 1u << 8,
  wpSnapHResize = 1u << 9,      // a child on both side edges is stretched with the panel
  wpSnapVResize = 1u << 10,
  wpMovable = 1u << 11,
  wpNoMoveFromClient = 1u << 12,
};

// The library's message that completes a flicker-free sizing of a docked form.
constexpr UINT WM_WPSIZINGDONE = WM_USER + 364;

// While set, neither panels nor forms snap (both only read it).
extern bool WPSnapSuppressed;

// How a bitmap covers an area: its edge bands (Border) frame the area once, its
// middle repeats; the bitmap starts at (OffsetX, OffsetY).
struct TWallPaperTile {
  TDIBmp* Bitmap = nullptr;  // not owned
  bool HasBorder = false;    // Border is not empty
  TRect Border{};
  int32_t OffsetX = 0, OffsetY = 0;
  TControl* Owner = nullptr;  // its colour fills the area when there is no bitmap
};
void SetTileBorder(TWallPaperTile& Tile, const TRect& Border);

// The tiling on a device context (clipped to its clip box) and into a DIB (clipped
// to its clip; the fallback fill blended with Alpha).
void PaintWallPaperDC(const TWallPaperTile& Tile, HDC DC, int32_t Width, int32_t Height);
void PaintWallPaperDIB(const TWallPaperTile& Tile, TDIB* DIB, int32_t Width, int32_t Height, int32_t Alpha);
// The non-client painting of a control's window: the area outside the client (and
// inside UpdateRegion, screen coordinates, when given) tiled, or without a bitmap
// FrameCount black frames and a bevel in a shade of BaseColour.
void PaintWindowBorder(TWinControl* Control, HRGN UpdateRegion, const TWallPaperTile& Tile, int32_t FrameCount,
                       TColor BaseColour);

class TCustomWPForm;

// ---------------------------------------------------------------------------
// Wallpaper panels

class TWPControl : public TExtraQuickCustomControl {
public:
  explicit TWPControl(TComponent* AOwner);
  ~TWPControl() override;

  TDIBmp* GetWallPaper() const { return FWallPaper; }
  // Copies Value; a change of the bitmap invalidates the panel.
  void SetWallPaper(const TDIBmp* Value);
  TWPControlOptions GetOptions() const { return FOptions; }
  void SetOptions(TWPControlOptions Value) { FOptions = Value; }
  const TRect& GetBorder() const { return FTile.Border; }
  void SetBorder(const TRect& Value);
  const TRect& GetWindowBorder() const { return FWindowBorder; }
  // The non-client size follows at the next frame calculation.
  void SetWindowBorder(const TRect& Value);
  const TWallPaperTile& GetTile() const { return FTile; }

  // Control leaves its parent control; its window becomes a child of WindowOwner's
  // window when one is given, else of ParentHandle.
  static void SetDockParent(TWinControl* Control, HWND ParentHandle, TWinControl* WindowOwner);

  TNotifyEvent OnMove, OnPaint;

  void Paint() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  // Keeps docked child forms on the edges while the size changes.
  void SnapChildren(const WINDOWPOS& Pos);

  TDIBmp* FWallPaper;
  TWPControlOptions FOptions = 0;
  TRect FWindowBorder{};
  TWallPaperTile FTile;
};

// A panel that acts as a form for the keyboard: its keys also go to the host
// window, and it paints its whole tree itself.
class TWPControlForm : public TWPControl {
public:
  explicit TWPControlForm(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
  void MouseWheelHandler(TMessage& Message) override;

private:
  bool FInWheel = false;  // the forwarded notification can come back here
};

// ---------------------------------------------------------------------------
// Borderless forms

// What a form needs of its caption bar: the caption keeps the text and the focus
// look, and gives the colour the border's bevel is shaded from.
class INewCaptionLink {
public:
  virtual void CaptionTextChanged(const String& Text) = 0;
  virtual void SetFocusLevel(int Level) = 0;
  virtual TColor GetCaptionColor() = 0;

protected:
  ~INewCaptionLink() = default;
};

class TCustomWPForm : public TCustomForm {
public:
  explicit TCustomWPForm(TComponent* AOwner);
  ~TCustomWPForm() override;

  virtual void RecalcFrame();
  virtual void SetBorderShown(bool Value);
  // Keeps the client size and centre.
  virtual void SetWindowBorder(const TRect& Value);
  virtual void RememberRestoreSize();
  // The client rectangle in window coordinates.
  virtual void GetInnerRect(TRect& R);
  virtual void UpdateWindowStyle();
  virtual bool GetSolid();
  virtual bool IsShownForActivation();
  virtual void SetMaximized(bool Value);
  virtual void ConstrainPosition(int& X, int& Y, int Width);
  virtual void NoteActivation();

  const TRect& GetWindowBorder() const { return FWindowBorder; }
  const TRect& GetMaximizedBorder() const { return FMaximizedBorder; }
  void SetMaximizedBorder(const TRect& Value) { FMaximizedBorder = Value; }
  const TRect& GetNCBorder() const { return FNCBorder; }
  bool GetBorderShown() const { return FBorderShown; }
  const TRect& GetMinMax() const { return FMinMax; }
  // Stores the limits (maxima at most 8192) and takes the minimum as CaptionSize.
  void SetMinMax(const TRect& Value);
  TRect& DirectMinMax() { return FMinMax; }
  TPoint GetSizingSnap() const { return FSizingSnap; }
  void SetSizingSnap(TPoint Value) { FSizingSnap = Value; }
  TPoint GetCaptionSize() const { return FCaptionSize; }
  void SetCaptionSize(TPoint Value) { FCaptionSize = Value; }
  TPoint GetRestoreSize() const { return FRestoreSize; }
  TWPControlOptions GetOptions() const { return FOptions; }
  void SetOptions(TWPControlOptions Value) { FOptions = Value; }
  uint32_t GetQuickOptions() const { return FQuickOptions; }
  void SetQuickOptions(uint32_t Value);
  bool GetNoActivateOnShow() const { return FNoActivateOnShow; }
  void SetNoActivateOnShow(bool Value) { FNoActivateOnShow = Value; }

  // Inner (client) bounds as position and size; 2147483647 keeps a coordinate.
  void GetInnerBounds(TRect& R);
  void SetInnerBounds(int X, int Y, int W, int H);
  // The inner bounds of the normal state; 2 when maximised, else 0.
  int GetNormalInnerBounds(TRect& R);
  void SetNormalInnerBounds(int X, int Y, int W, int H);
  static void ResetSizeLimits(TCustomWPForm* Form);
  static void FixSizeLimitsToCurrent(TCustomWPForm* Form);

  bool GetCaptionized();
  void SetCaptionized(bool Value) { SetCaptionizedEx(Value, false); }
  void SetCaptionizedEx(bool Value, bool KeepRight);
  bool GetMaximized();

  int SnapWidth(int W);
  int SnapHeight(int H);
  // Edge 0 moving, 1..8 the system's sizing edges.
  void ApplySizingSnap(int Edge, TRect& R);
  TPoint SnapPosition(TPoint P);
  void ShowNoActivate();
  bool IsDocked() const { return FParent || FParentWindow; }

  void SetZOrder(bool TopMost) override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void WMNCHitTest(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMSizing(TMessage& Message) override;
  void WMGetMinMaxInfo(TMessage& Message) override;
  void WMWindowPosChanging(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  virtual void ShowingChanged(TMessage& Message);
  void MouseWheel(TMessage& Message);
  void TouchHitTest(TMessage& Message);
  TFormSizing Sizing();
  // The reference area of the form's snapping and maximising: the parent's client
  // area when docked, else the work area of the monitor of R.
  TRect ReferenceArea(const TRect& R);
  // Locks the parent's window updates for a flicker-free sizing.
  void BeginNoFlickerSizing();

  TRect FWindowBorder{}, FMaximizedBorder{}, FNCBorder{};
  bool FBorderShown = true, FRedrawFramePending = false;
  TRect FMinMax{0, 0, 8192, 8192};
  TPoint FSizingSnap{1, 1}, FCaptionSize{0, 0}, FRestoreSize{0, 0};
  TWPControlOptions FOptions = wpPlainBackground | wpMovable;
  uint32_t FQuickOptions = 0x200;
  bool FNoActivateOnShow = false;
  bool FHoldsUpdateLock = false;
};

// Activation for forms docked inside other windows, and the caption link.
class TUnpaintedWPForm : public TCustomWPForm {
public:
  explicit TUnpaintedWPForm(TComponent* AOwner);
  ~TUnpaintedWPForm() override;
  INewCaptionLink* GetCaption() const { return FCaption; }
  void SetCaption(INewCaptionLink* Value) { FCaption = Value; }
  void NoteActivation() override;
  void SetFocus() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  TModalResult ShowModal() override;
  void Dispatch(TMessage& Message) override;

protected:
  void DoShow() override;
  void DoHide() override;
  void Activate() override;
  void Deactivate() override;

  INewCaptionLink* FCaption = nullptr;
};

// The borderless form that paints a wallpaper and a framed border.
class TWPForm : public TUnpaintedWPForm {
public:
  explicit TWPForm(TComponent* AOwner);
  TWallPaperTile& GetTile() { return FTile; }
  TDIBmp* GetBmp() const { return FTile.Bitmap; }
  void SetBmp(TDIBmp* Value);
  int GetFrameCount() const { return FFrameCount; }
  void SetFrameCount(int Value) { FFrameCount = Value; }
  void SetWindowBorder(const TRect& Value) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  TNotifyEvent OnPaint;

protected:
  void WMNCPaint(TMessage& Message) override;
  void WMNCActivate(TMessage& Message) override;

  TWallPaperTile FTile;
  int FFrameCount = 1;
};

namespace WPControl {
// The last borderless form that was active (nil: none or freed).
TCustomWPForm* LastActiveForm();
// The control library's stop removes the mouse hook of the forms.
void RemoveMouseHook();
bool MouseHookInstalled();
}  // namespace WPControl
