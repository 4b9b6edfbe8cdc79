// Unit QuickControls: the bases of the library's owner-drawn controls (windowless,
// windowed, buffered windowed, and the one with dropped files and a fill opacity),
// their option word, quick font, display metrics and dimming fade; and the
// buffered painting of a window tree into one DIB through a cached paint list,
// with invalidation clipped by that list, paint locks and child scrolling.
// Everything runs on the user-interface thread; nothing is raised to the caller.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "AnimTimers.h"
#include "Classes.h"
#include "Controls.h"
#include "DIBmp.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "QuickLists.h"

class TCustomForm;

// ---------------------------------------------------------------------------
// The quick option word

using TQuickOptions = uint32_t;
enum : TQuickOptions {
  qoNoFlicker = 0x1,        // paint through an off-screen DIB
  qoClipRects = 0x2,        // Paint once per rectangle of the clip region
  qoNoCanvasHandle = 0x4,   // the canvas is not attached to the DC while painting
  qoTransparent = 0x8,      // the parent shows through
  qoPaintsItself = 0x10,    // a painting root
  qoNoSelfPaint = 0x20,     // the control's own Paint is not called
  qoOverlayPaint = 0x40,    // Paint once more after the children, as an overlay
  qoEraseBackground = 0x80, // windowed: erasing left to the class library
  qoDesignGrip = 0x100,     // design time: the lower part takes the designer's mouse
  qoSolid = 0x200,          // hit by the mouse
  qoTouchTarget = 0x400,    // takes part in touch hit testing
  qoPreciseHitTest = 0x800, // hits tested against the exact shape
  qoNoScroll = 0x1000,      // stays in place when the parent scrolls its children
  qoHotMargins = 0x2000,    // graphic: the paint rectangle widened by the margins
};

// ---------------------------------------------------------------------------
// The paint list

// Item flags.
enum : uint32_t {
  pifWindowed = 1,     // a windowed child, painted by the tree painter
  pifOwner = 2,        // the list's owner itself (its Opacity is ignored)
  pifOverlay = 4,      // the overlay pass
  pifNoOcclusion = 8,  // hides nothing behind it
};

struct TQuickPaintItem {
  TControl* Control;
  int32_t OffsetX, OffsetY;  // the control's position in the owner's coordinates
  TRect Rect;                // bounding box of the visible part, owner coordinates
  HRGN Region;               // the visible part when not a plain rectangle (owned)
  uint32_t Flags;
};

// The visible descendants of a control in painting order (front to back), each with
// the part of it that nothing opaque in front hides.
class TQuickPaintList : public TBufList {
public:
  TQuickPaintList();
  ~TQuickPaintList() override;
  TQuickPaintItem* Items(int Index) const { return static_cast<TQuickPaintItem*>(Get(Index)); }
  // Appends an item for the part of R (owner coordinates) still in Remaining; unless
  // Flags has 1 or 8 the control's opaque rectangle leaves Remaining.
  void AddItem(TControl* Control, TPoint Offset, const TRect& R, HRGN Remaining, HRGN Scratch, uint32_t Flags);
  // Deletes every item's region and the clip region.
  void ClearItems();
  // Clips R (owner coordinates) to Control's item. 0: no item; 1: R is the result
  // (empty when nothing is left); 2: *Region receives a new region (R is its box).
  int ClipToItem(TControl* Control, TRect& R, HRGN* Region);
  int IndexOfControl(const TControl* Control) const;

  uint16_t State = 0;      // 1 valid, 0 stale
  uint16_t LockCount = 0;  // while above 0 the list is not used for invalidation
  HRGN ClipRegion = nullptr;  // what the root may paint; foreign child windows cut out
};

// ---------------------------------------------------------------------------
// The buffered control canvas

class TQuickControlCanvasEx : public TControlCanvas {
public:
  // Bound to Control: takes its option word and the default display metrics.
  explicit TQuickControlCanvasEx(TControl* Control);
  ~TQuickControlCanvasEx() override;
  TDIB* GetDIB() const { return FDIB; }
  void SetDIB(TDIB* Value) { FDIB = Value; }
  TQuickPaintList* GetPaintList();
  bool HasPaintList() const { return FPaintList != nullptr; }
  uint32_t GetOptions() const { return FOptions; }
  void SetOptions(uint32_t Value) { FOptions = Value; }
  TDispMetrics* GetDispMetrics() const { return FDispMetrics; }
  void SetDispMetrics(TDispMetrics* Value) { FDispMetrics = Value; }
  uint8_t GetOverlayFlags() const { return FOverlayFlags; }
  void SetOverlayFlags(uint8_t Value) { FOverlayFlags = Value; }

private:
  TDIB* FDIB = nullptr;
  TQuickPaintList* FPaintList = nullptr;
  uint32_t FOptions = 0;
  TDispMetrics* FDispMetrics;
  uint8_t FOverlayFlags = 0;
};

// The borderless form base keeps an option word of its own; its unit puts here the
// reader and the setter of that word (each answers false for a control that is
// not such a form).
extern bool (*FormQuickOptionsGetter)(TControl* Control, uint32_t& Value);
extern bool (*FormQuickOptionsSetter)(TControl* Control, uint32_t Value);
// True while a quick popup menu is open that does not close on outside input and
// whose window is not Form; set by the popup menu unit (none open without it).
extern bool (*PopupBlocksGestures)(TCustomForm* Form);

// ---------------------------------------------------------------------------
// The windowless base

class TQuickGraphicControl : public TGraphicControl {
public:
  explicit TQuickGraphicControl(TComponent* AOwner);
  ~TQuickGraphicControl() override;

  uint32_t GetQuickOptions() const { return FQuickOptions; }
  void SetQuickOptions(uint32_t Value);
  bool GetNoFlicker() const { return FQuickOptions & qoNoFlicker; }
  void SetNoFlicker(bool Value) { SetOptionBit(qoNoFlicker, Value); }
  bool GetTransparent() const { return FQuickOptions & qoTransparent; }
  void SetTransparent(bool Value) { SetOptionBit(qoTransparent, Value); }
  bool GetSolid() const { return FQuickOptions & qoSolid; }
  void SetSolid(bool Value);
  bool GetNoScroll() const { return FQuickOptions & qoNoScroll; }
  void SetNoScroll(bool Value) { SetOptionBit(qoNoScroll, Value); }
  bool GetPreciseHitTest() const { return FQuickOptions & qoPreciseHitTest; }
  void SetPreciseHitTest(bool Value) { SetOptionBit(qoPreciseHitTest, Value); }
  bool GetHotMargins() const { return FQuickOptions & qoHotMargins; }
  void SetHotMargins(bool Value);

  float GetFadeLevel() const { return FFadeLevel; }
  bool GetShowDisabled() const { return FFadeLevel > 0; }
  void SetShowDisabled(bool Value);
  // One frame of the dimming fade, and the callback by which the timer runs it.
  virtual void FadeStep();
  TAnimCallback GetFadeCallback();

  // The paint rectangle, kept by CalcPaintRect.
  const TRect& GetPaintRectField() const { return FPaintRect; }
  virtual void CalcPaintRect();
  TRect GetPaintRect() override { return FPaintRect; }
  TRect GetClientRect() override { return FPaintRect; }
  void GetLocalClientRect(TRect& R) const { R = Rect(0, 0, FWidth, FHeight); }

  // The quick font: created on first use.
  TQuickFont* EnsureQuickFont();
  TQuickFont* GetQuickFont() { return EnsureQuickFont(); }
  bool HasQuickFont() const { return FQuickFont != nullptr; }
  virtual void SetQuickFont(const TQuickFont* Value);
  bool IsQuickFontStored();

  TDispMetrics* GetDispMetrics();
  static void ResetDispMetricsToDefault(TCustomForm* Form);
  static void ResetDispMetricsToSecond(TCustomForm* Form);
  static void ScaleFromDefaultPPI(TControl* Control);

  bool IsHidden();
  void ClearPendingPaint();
  void ClearParentPendingPaint();
  TColor GetParentQuickColor();
  void UpdateCursorIfUnderMouse();

  void InvalidateRect(const TRect& R);
  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetZOrderPosition(int Position) override;
  void RequestAlign() override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  void Paint() override {}
  void Dispatch(TMessage& Message) override;
  // Paints into DC, or with Target into that DIB (DC its context). The system's
  // paint message reaches it with its DC only.
  void PaintMessage(HDC DC, TDIB* Target);
  TRect GetOpaqueRect() override;

protected:
  void SetOptionBit(uint32_t Bit, bool Value) { SetQuickOptions(Value ? FQuickOptions | Bit : FQuickOptions & ~Bit); }
  void QuickFontChanged();

  uint32_t FQuickOptions = qoSolid | qoTouchTarget;
  float FFadeLevel = 0;
  TRect FPaintRect{};
  TQuickFont* FQuickFont = nullptr;
};

// ---------------------------------------------------------------------------
// The windowed bases

class TQuickWinControl : public TWinControl {
public:
  explicit TQuickWinControl(TComponent* AOwner);
  ~TQuickWinControl() override;

  uint32_t GetQuickOptions() const { return FQuickOptions; }
  virtual void SetQuickOptions(uint32_t Value);
  // After window creation and after each option change: the clip-children style
  // and the touch hit-test registration.
  virtual void UpdateWindowStyle();
  bool GetNoFlicker() const { return FQuickOptions & qoNoFlicker; }
  void SetNoFlicker(bool Value) { SetOptionBit(qoNoFlicker, Value); }
  bool GetTransparent() const { return FQuickOptions & qoTransparent; }
  void SetTransparent(bool Value) { SetOptionBit(qoTransparent, Value); }
  bool GetSolid() const { return FQuickOptions & qoSolid; }
  void SetSolid(bool Value) { SetOptionBit(qoSolid, Value); }
  bool GetNoScroll() const { return FQuickOptions & qoNoScroll; }
  void SetNoScroll(bool Value) { SetOptionBit(qoNoScroll, Value); }
  // Transparent on, Solid by Value, then invalidated.
  void SetTransparentSolid(bool Value);

  TQuickFont* EnsureQuickFont();
  TQuickFont* GetQuickFont() { return EnsureQuickFont(); }
  bool HasQuickFont() const { return FQuickFont != nullptr; }
  virtual void SetQuickFont(const TQuickFont* Value);
  bool IsQuickFontStored();

  bool IsHidden();
  void KillFocusToParent();
  void InvalidateClientRect(const TRect& R);
  void InvalidateClient();
  // Scrolls R (client coordinates) by (DX, DY). Flags: 1 keep pending invalid areas
  // with the content, 2 only invalidate, 4 do not clip R to the visible part.
  void ScrollArea(TRect R, int DX, int DY, uint32_t Flags);

  void Invalidate() override;
  void Update() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetZOrderPosition(int Position) override;
  TRect GetControlExtents() override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

protected:
  void SetOptionBit(uint32_t Bit, bool Value) { SetQuickOptions(Value ? FQuickOptions | Bit : FQuickOptions & ~Bit); }
  void QuickFontChanged();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void ConstrainedResize(int&, int&, int&, int&) override {}
  // The touch message: the touch engine first, then the default handling.
  virtual void TouchMessage(TMessage& Message);
  virtual void ConfigureGestures(TMessage& Message);

  uint32_t FQuickOptions = qoSolid;
  TQuickFont* FQuickFont = nullptr;
};

// A windowed control painted through the buffered painting; it can fade.
class TQuickCustomControl : public TQuickWinControl {
public:
  explicit TQuickCustomControl(TComponent* AOwner);
  ~TQuickCustomControl() override;
  void SetQuickOptions(uint32_t Value) override;
  float GetFadeLevel() const { return FFadeLevel; }
  // One frame of the fade on FadeLevel (a descendant sets the level and adds the
  // callback to the animation timer), and that callback.
  virtual void FadeStep();
  TAnimCallback GetFadeCallback();
  void Paint() override {}
  void Dispatch(TMessage& Message) override;

protected:
  void PaintWindow(HDC DC) override;
  // The system's touch hit-testing message.
  void TouchHitTest(TMessage& Message);
  // The control's own rectangle that touch hit testing evaluates (besides its
  // windowless children), in client coordinates; false for none. The whole
  // control when it is both solid and a touch target.
  virtual bool TouchProximityRect(TRect& R);

  float FFadeLevel = 0;
};

// A method taking the dropped files and the drop point (client coordinates).
using TOnDropFilesEvent = std::function<void(TObject* Sender, TStrings* FileList, TPoint DropPoint)>;

// Adds dropped files and a fill opacity: the base of panels and bordered controls.
class TExtraQuickCustomControl : public TQuickCustomControl {
public:
  explicit TExtraQuickCustomControl(TComponent* AOwner);
  const TOnDropFilesEvent& GetOnDropFiles() const { return FOnDropFiles; }
  // Stores the event; an existing window accepts dropped files exactly while one is set.
  void SetOnDropFiles(TOnDropFilesEvent Value);
  int32_t GetFillAlpha() const { return FFillAlpha; }
  void SetFillAlpha(int32_t Value) { FFillAlpha = Value; }
  void Dispatch(TMessage& Message) override;

protected:
  void CreateWnd() override;
  void DropFiles(TMessage& Message);

  TOnDropFilesEvent FOnDropFiles;
  int32_t FFillAlpha = 256;
};

// ---------------------------------------------------------------------------
// The unit's free operations

namespace QuickControls {
// The word from the control's canvas; 0 when it is not a quick canvas.
uint32_t GetQuickOptions(TControl* Control);
// The setter that fits the control's class.
void SetAnyQuickOptions(TControl* Control, uint32_t Value);
// Enable sets NoFlicker and qoPaintsItself; otherwise clears qoPaintsItself only.
void SetPaintsItself(TControl* Control, bool Enable);
// Sets the metrics of the control's canvas and, for windowed ones, of every child.
void SetDispMetrics(TControl* Control, TDispMetrics* Metrics);
TQuickControlCanvasEx* QuickCanvasOf(TControl* Control);
bool IsBuffered(TControl* Control);

TPoint ConvertClientPoint(TControl* ToControl, TControl* FromControl, TPoint P);
void MoveChildNear(TWinControl* Control, TWinControl* Sibling, bool After);
void SetBoundsAligned(TControl* Control, int Left, int Top, int Width, int Height);
// Mode 1 starts from (MaxInt, MaxInt, 0, 0), else from (MaxInt, MaxInt, -MaxInt, -MaxInt).
void GetChildrenBounds(TWinControl* Parent, TRect& R, int Mode);
int GetGraphicChildCount(TWinControl* Parent);
const std::vector<TControl*>* GetGraphicChildList(TWinControl* Parent);
bool CanScrollChild(TControl* Control);
bool IsHitTestable(TControl* Control);

void SetCaptureControl(TControl* Control);
void ReleaseCaptureIfOwner(TControl* Control);
TControl* GetCaptureOwner();
bool IsTouchInput(TControl* Control, TShiftState Shift);
TShiftState TouchShiftState();
void ForwardMouseWheel(TControl* Control, TMessage& Message, bool AsNotification);
void DefaultContextMenu(TControl* Control, TMessage& Message);
// The control that took the last right-button press (none: nil).
TControl* GetContextMenuOwner();
void SetOpacity(TControl* Control, int Value);

// Painting.
// The nearest of Control and its ancestors that paints itself (else Control), and
// Control's offset in it.
TWinControl* GetPaintingParent(TControl* Control, TPoint* Offset = nullptr);
// Paints Control's window and its buffered descendants: into DC (none: the window's
// own paint), or with Target into that DIB (DC its context).
void PaintWindowTree(TWinControl* Control, HDC DC, TDIB* Target);
void PaintItem(TControl* Control, uint32_t Flags);
void PaintControlToDIB(TControl* Control, TDIB* DIB, int X, int Y);
void PaintParentBackground(TControl* Control, TDIB* DIB, int X, int Y);
void BuildPaintList(TWinControl* Control, HRGN ClipRgn, HRGN Remaining, const TRect& R);
void RebuildPaintList(TWinControl* Control);
void EnsurePaintList(TWinControl* Control);
bool CanUsePaintList(TWinControl* Control);
// Marks the list of Control's painting parent stale (creating it when there is none).
void ClearPendingPaint(TControl* Control);
void BeginAlignUpdate(TWinControl* Control);
void EndAlignUpdate(TWinControl* Control);

void InvalidateInPaintingParent(TControl* Control);
void InvalidateControlRect(TWinControl* Parent, TControl* Control, TRect R);
void InvalidateRectInParent(TQuickWinControl* Control, TRect R);
void ClipRectToPaintItem(TControl* Control, TRect& R);

void ScrollChildren(TWinControl* Parent, int DX, int DY, uint32_t Flags);
HRGN GetClipRegionOfDC(HDC DC, TPoint Origin, bool SystemRegion);
// The region's rectangles (RGNDATA) in a block the caller frees with delete[], or nil.
RGNDATA* GetRegionRects(HRGN Region);
}  // namespace QuickControls

// The control library's start and stop (the animation timer's interval, the touch
// binding and engine, the hidden-cursor drag, the process-wide random generator,
// the wave tables): one step of the foundation's counted start, which each
// component that shows controls puts before its own steps.
void ControlsStart();
void ControlsStop();
