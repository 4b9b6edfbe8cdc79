#pragma once
// The controls unit of our class library: windowless and windowed controls, their
// window procedure and notifications, mouse, keyboard and focus routing, the
// control canvas, the screen's cursors and the mouse. Windows builds only.
//
// Every window of a control belongs to a class registered by this module alone
// (never a global class), whose one static window procedure finds the control
// through a window property: two modules of one host process keep their classes
// and their controls apart. Keys are routed inside the window procedure, as the
// message loop belongs to the host.
#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

class TWinControl;
class TControl;

// ---------------------------------------------------------------------------
// Messages

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// The library's own notifications (CM_) and the reflected system messages (CN_).
enum : UINT {
  CM_BASE = 0xB000,
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_GOTFOCUS = CM_BASE + 2,
  CM_LOSTFOCUS = CM_BASE + 3,
  CM_CANCELMODE = CM_BASE + 4,
  CM_DIALOGKEY = CM_BASE + 5,
  CM_DIALOGCHAR = CM_BASE + 6,
  CM_FOCUSCHANGED = CM_BASE + 7,
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9,
  CM_HITTEST = CM_BASE + 10,
  CM_VISIBLECHANGED = CM_BASE + 11,
  CM_ENABLEDCHANGED = CM_BASE + 12,
  CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
  CM_SHOWINGCHANGED = CM_BASE + 25,
  CM_ENTER = CM_BASE + 26,
  CM_EXIT = CM_BASE + 27,
  CM_WANTSPECIALKEY = CM_BASE + 30,
  CM_RELEASE = CM_BASE + 33,
  CM_SHOWHINTCHANGED = CM_BASE + 34,
  CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
  CM_TABSTOPCHANGED = CM_BASE + 40,
  CM_CONTROLLISTCHANGE = CM_BASE + 44,
  CM_CHILDKEY = CM_BASE + 46,
  CM_INVALIDATE = CM_BASE + 52,
  CM_CONTROLCHANGE = CM_BASE + 54,
  CM_MOUSEWHEEL = CM_BASE + 67,
  CM_PARENTTABLETOPTIONSCHANGED = CM_BASE + 80,

  CN_BASE = 0xBC00,
  CN_COMMAND = CN_BASE + WM_COMMAND,
  CN_NOTIFY = CN_BASE + WM_NOTIFY,
  CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
  CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM,
  CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX,
  CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
  CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
  CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
  CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG,
  CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR,
  CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC,
  CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
  CN_KEYUP = CN_BASE + WM_KEYUP,
  CN_CHAR = CN_BASE + WM_CHAR,
  CN_DEADCHAR = CN_BASE + WM_DEADCHAR,
  CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
  CN_SYSKEYUP = CN_BASE + WM_SYSKEYUP,
  CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
  CN_SYSDEADCHAR = CN_BASE + WM_SYSDEADCHAR,
  CN_UNICHAR = CN_BASE + WM_UNICHAR,
};

// ---------------------------------------------------------------------------
// Styles, states, input

using TControlStyle = uint32_t;
enum : TControlStyle {
  csAcceptsControls = 1u << 0,
  csCaptureMouse = 1u << 1,
  csClickEvents = 1u << 3,
  csFramed = 1u << 4,
  csSetCaption = 1u << 5,
  csOpaque = 1u << 6,
  csDoubleClicks = 1u << 7,
  csFixedWidth = 1u << 8,
  csFixedHeight = 1u << 9,
  csReplicatable = 1u << 11,
  csNoStdEvents = 1u << 12,
  csReflector = 1u << 14,
  csParentBackground = 1u << 18,
  csPannable = 1u << 19,
  csGestures = 1u << 21,
  csTouchAware = 1u << 24,   // the control handles touch input itself
  csSeeThrough = 1u << 25,   // the control shows its parent behind it
};

using TControlState = uint32_t;
enum : TControlState {
  csLButtonDown = 1u << 0,
  csClicked = 1u << 1,
  csFocusing = 1u << 5,
  csCreating = 1u << 6,
  csPaintCopy = 1u << 7,
  csCustomPaint = 1u << 8,
  csDestroyingHandle = 1u << 9,
  csRecreating = 1u << 13,
  csAligning = 1u << 14,
  csAnchorMove = 1u << 20,    // a bounds change leaves the anchors as they are
  csWheelReentry = 1u << 21,  // a wheel message is being handled by this control
};

using TShiftState = uint32_t;
enum : TShiftState {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
  ssTouch = 1u << 7,
  ssPen = 1u << 8,
  ssCommand = 1u << 9,
  ssHorizontal = 1u << 10,
  ssX1 = 1u << 11,
  ssX2 = 1u << 12,
};

enum TMouseButton { mbLeft, mbRight, mbMiddle, mbX1, mbX2 };

// The shift state of a mouse message: its key flags (MK_*), plus the touch or pen
// flag that the message's extra information carries for input from those devices.
TShiftState MouseShiftState(WPARAM KeyFlags, LPARAM ExtraInfo);
// The keys held now (GetKeyState), plus the flags that KeyData (a key message's
// lParam) says: Alt down (bit 29).
TShiftState KeyboardShiftState(LPARAM KeyData = 0);

using TCursor = int;
enum : TCursor {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
};

enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };

// The hot key of a caption: the character after a single "&" ("&&" is a plain
// "&"), 0 when there is none.
wchar_t GetHotkey(const String& Caption);
// The caption without its "&" marks ("&&" becomes "&").
String StripHotkey(const String& Caption);
// True when Key (a character or virtual-key code) is the caption's hot key, letter
// case ignored.
bool IsAccel(WPARAM Key, const String& Caption);

// ---------------------------------------------------------------------------
// Alignment, touch

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

using TAnchors = uint32_t;
enum : TAnchors { akLeft = 1u << 0, akTop = 1u << 1, akRight = 1u << 2, akBottom = 1u << 3 };

// Four widths around a rectangle: a control's margins (outside it, kept free by
// the alignment when AlignWithMargins is set) or a parent's padding (inside it).
class TMargins : public TPersistent {
public:
  TMargins(int ALeft, int ATop, int ARight, int ABottom) : FLeft(ALeft), FTop(ATop), FRight(ARight), FBottom(ABottom) {}
  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetRight() const { return FRight; }
  int GetBottom() const { return FBottom; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FRight, FBottom); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FRight, FBottom); }
  void SetRight(int Value) { SetBounds(FLeft, FTop, Value, FBottom); }
  void SetBottom(int Value) { SetBounds(FLeft, FTop, FRight, Value); }
  void SetBounds(int ALeft, int ATop, int ARight, int ABottom);
  void Assign(const TPersistent* Source) override;
  TNotifyEvent OnChange;

private:
  int FLeft, FTop, FRight, FBottom;
};
using TPadding = TMargins;

// What the alignment passes to a custom placement.
struct TAlignInfo {
  std::vector<TControl*>* AlignList;
  int ControlIndex;
  TAlign Align;
};

// Interactive gestures, their options and the tablet options a control asks of
// the system (the GC_ and TABLET_DISABLE_ bits are the system's).
using TInteractiveGestures = uint32_t;
enum : TInteractiveGestures {
  igZoom = 1u << 0,
  igPan = 1u << 1,
  igRotate = 1u << 2,
  igTwoFingerTap = 1u << 3,
  igPressAndTap = 1u << 4,
};
using TInteractiveGestureOptions = uint32_t;
enum : TInteractiveGestureOptions {
  igoPanSingleFingerHorizontal = 1u << 0,
  igoPanSingleFingerVertical = 1u << 1,
  igoPanInertia = 1u << 2,
  igoPanGutter = 1u << 3,
  igoParentPassthrough = 1u << 4,
};
using TTabletOptions = uint32_t;
enum : TTabletOptions {
  toPressAndHold = 1u << 0,
  toPenTapFeedback = 1u << 1,
  toPenBarrel = 1u << 2,
  toTouchUIForceOn = 1u << 3,
  toTouchUIForceOff = 1u << 4,
  toTouchSwitch = 1u << 5,
  toFlicks = 1u << 6,
  toSmoothScrolling = 1u << 7,
  toFlickFallbackKeys = 1u << 8,
};

class TTouchManager : public TPersistent {
public:
  explicit TTouchManager(TControl* AControl) : FControl(AControl) {}
  TInteractiveGestures GetInteractiveGestures() const { return FInteractiveGestures; }
  void SetInteractiveGestures(TInteractiveGestures Value) { FInteractiveGestures = Value; }
  TInteractiveGestureOptions GetInteractiveGestureOptions() const { return FInteractiveGestureOptions; }
  void SetInteractiveGestureOptions(TInteractiveGestureOptions Value) { FInteractiveGestureOptions = Value; }
  // The control's own options, or with ParentTabletOptions its parent's.
  TTabletOptions GetTabletOptions() const;
  void SetTabletOptions(TTabletOptions Value);
  bool GetParentTabletOptions() const { return FParentTabletOptions; }
  void SetParentTabletOptions(bool Value);
  TControl* GetControl() const { return FControl; }

private:
  TControl* FControl;
  TInteractiveGestures FInteractiveGestures = igPan | igPressAndTap;
  TInteractiveGestureOptions FInteractiveGestureOptions =
      igoPanSingleFingerHorizontal | igoPanSingleFingerVertical | igoPanInertia | igoPanGutter | igoParentPassthrough;
  TTabletOptions FTabletOptions = toPressAndHold | toFlicks;
  bool FParentTabletOptions = true;
};

enum TGestureID { igiFirst = 256, igiBegin = 257, igiEnd, igiZoom, igiPan, igiRotate, igiTwoFingerTap, igiPressAndTap };
using TInteractiveGestureFlags = uint32_t;
enum : TInteractiveGestureFlags { gfBegin = 1u << 0, gfInertia = 1u << 1, gfEnd = 1u << 2 };

// One step of a gesture, decoded from the system's record: Location in the
// control's client coordinates, Distance (zoom: between the fingers; pan, press
// and tap: the second point's offset length), Angle in radians (rotate).
struct TGestureEventInfo {
  TGestureID GestureID = igiFirst;
  TPoint Location{};
  TInteractiveGestureFlags Flags = 0;
  int Distance = 0;
  double Angle = 0;
  TPoint InertiaVector{};
  TPoint TapLocation{};
};

// ---------------------------------------------------------------------------
// Events

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;
using TConstrainedResizeEvent =
    std::function<void(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight)>;
using TAlignPositionEvent = std::function<void(TWinControl* Sender, TControl* Control, int& NewLeft, int& NewTop,
                                               int& NewWidth, int& NewHeight, TRect& AlignRect, TAlignInfo AlignInfo)>;
using TAlignInsertBeforeEvent = std::function<bool(TWinControl* Sender, TControl* C1, TControl* C2)>;
using TGestureEvent = std::function<void(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)>;

// The popup menu classes come with the forms; they put the showing of a menu here.
// Without it a control's popup menu is not shown and the context menu goes on to
// the default handling.
extern bool (*ShowPopupMenu)(TComponent* Menu, TControl* PopupComponent, TPoint ScreenPos);
// An exception that reached a window procedure; the procedure then answers with
// the default handling. Without it the message goes to the debug output.
extern void (*WindowProcException)(const String& Message);
// A key-down that reached the focused control Control, before its KeyDown: the
// forms put their key preview and the menu shortcuts here. True when it was used.
extern bool (*KeyDownHook)(TWinControl* Control, WORD& Key, TShiftState Shift);
// A windowed control got the keyboard focus: the forms make it their active control.
extern void (*FocusChangedHook)(TWinControl* Control);
// The gesture record of a WM_GESTURE: the system's GetGestureInfo, bound by name
// (systems without it give none); a test may put its own source here.
extern BOOL(WINAPI* GestureInfoSource)(HGESTUREINFO Handle, PGESTUREINFO Info);
// True when the message being handled came from a touch screen, not a mouse.
bool CurrentInputIsTouch();
// The part of a hint before "|" (the short hint) and after it (the long hint;
// the whole text when there is no "|").
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

// ---------------------------------------------------------------------------
// TControl

class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* GetParent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  virtual TRect GetClientRect();
  int GetClientWidth() { return GetClientRect().Right; }
  int GetClientHeight() { return GetClientRect().Bottom; }
  // The screen point of the client area's top left corner.
  virtual TPoint GetClientOrigin();
  TPoint ClientToScreen(TPoint P);
  TPoint ScreenToClient(TPoint P);

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool GetEnabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* GetFont() { return FFont; }
  void SetFont(const TFont* Value) { FFont->Assign(Value); }
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // A windowed control's text is its window's while the window exists.
  String GetText() const;
  void SetText(const String& Value);
  String GetCaption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  const String& GetHint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool GetParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // A popup menu component; cleared when that component is freed. The context menu
  // shows what the virtual GetPopupMenu answers.
  TComponent* GetPopupMenuProp() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  virtual TComponent* GetPopupMenu() { return FPopupMenu; }

  TControlStyle GetControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState GetControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  // The canvas slot: the control owns what is put there (the old one is freed).
  TCanvas* GetCanvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value);
  // 0 (not drawn) .. 256 (opaque).
  int GetOpacity() const { return FOpacity; }
  void SetOpacity(int Value) { FOpacity = Value < 0 ? 0 : Value > 256 ? 256 : Value; }

  // Drag and dock settings, kept for the code that reads them.
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TDragKind GetDragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  int GetUndockWidth() const { return FUndockWidth; }
  void SetUndockWidth(int Value) { FUndockWidth = Value; }
  int GetUndockHeight() const { return FUndockHeight; }
  void SetUndockHeight(int Value) { FUndockHeight = Value; }

  // Sends a message to this control's WndProc and answers its result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void WndProc(TMessage& Message);
  // Where Dispatch sends a message that no handler takes.
  virtual void DefaultHandler(TMessage& Message);
  // Runs the handler of Message.Msg: each class takes the messages it handles and
  // passes on the others; what no class takes goes to DefaultHandler.
  virtual void Dispatch(TMessage& Message);

  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool TopMost);
  // Moves the control to Position in its parent's list of its kind (0 = bottom).
  virtual void SetZOrderPosition(int Position);

  virtual void Paint() {}
  virtual TRect GetOpaqueRect();
  virtual TRect GetPaintRect() { return Rect(0, 0, FWidth, FHeight); }
  virtual HRGN CreatePaintRegion();

  // The control's mouse capture: while on, its mouse messages come whatever the point.
  bool GetMouseCapture();
  void SetMouseCapture(bool Value);
  // True when the control or a parent is the window that holds the focus.
  virtual bool Focused() { return false; }

  // Alignment inside the parent. A direct change of Left or Top (or any bounds)
  // outside an alignment updates the anchor rules; UpdateAnchorRules does it for
  // code that stored the bounds by other means.
  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TMargins* GetMargins() { return &FMargins; }
  bool GetAlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  void UpdateAnchorRules();
  // Asks the parent to align this control again.
  virtual void RequestAlign();
  bool GetAutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);
  // Scales the bounds by M / D (and the font and margins, and the children's
  // for a windowed control); M or D not above 0 changes nothing.
  void ScaleBy(int M, int D);
  virtual void ChangeScale(int M, int D);

  // Touch and gestures.
  TTouchManager* GetTouch() { return &FTouch; }
  // Called by a touch engine when contacts of this control changed; the engine
  // hands them out while it runs.
  virtual void TouchHook() {}
  TGestureEvent OnGesture;
  TConstrainedResizeEvent OnConstrainedResize;

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelUp, OnMouseWheelDown;
  TContextPopupEvent OnContextPopup;

  virtual void Click();
  virtual void DblClick();
  // Hands a wheel message to the handler of the control; the base performs
  // CM_MOUSEWHEEL on itself.
  virtual void MouseWheelHandler(TMessage& Message);
  // True when the wheel turn was handled.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);

protected:
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  // The size limits for a new size (0: none); the base asks OnConstrainedResize.
  virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
  // True when the control may take the new size (which it may change).
  virtual bool CanResize(int& /*NewWidth*/, int& /*NewHeight*/) { return true; }
  // The size AutoSize asks for; false keeps the size.
  virtual bool CanAutoSize(int& /*NewWidth*/, int& /*NewHeight*/) { return false; }
  void AdjustSize();
  // A decoded gesture step; the base asks OnGesture.
  virtual void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled);
  // The size after the limits and CanResize.
  void ApplyConstraints(int& AWidth, int& AHeight);
  void BoundsChanged(bool Sized);
  // After a move: a place set from outside an alignment is the new anchor rule,
  // and the siblings are aligned again.
  void Placed();
  virtual void Resize();
  virtual void FontChanged();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // Invalidates Rect (control coordinates) in the parent's window.
  void InvalidateControl(const TRect& R);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true, FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont* FFont;
  bool FParentFont = true;
  String FText, FHint;
  bool FShowHint = false, FParentShowHint = true;
  TCursor FCursor = crDefault;
  TComponent* FPopupMenu = nullptr;
  TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  TControlState FControlState = 0;
  TCanvas* FCanvas = nullptr;
  int FOpacity = 256;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  int FUndockWidth = 0, FUndockHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  TMargins FMargins{3, 3, 3, 3};
  bool FAlignWithMargins = false, FAutoSize = false;
  // The bounds and the parent's client size when the anchor rules were taken.
  TRect FAnchorBounds{};
  TPoint FAnchorParentSize{};
  TTouchManager FTouch{this};

private:
  friend class TWinControl;
  void MouseButtonMessage(TMessage& Message, TMouseButton Button, bool Down, bool Double);
  void ContextMenuMessage(TMessage& Message);
  void SetShowHintFromParent(bool Value);
  bool FUpdatingFont = false;
  int FWheelAccumulator = 0;
};

// ---------------------------------------------------------------------------
// TWinControl

struct TCreateParams {
  String Caption;
  DWORD Style = 0, ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  WNDCLASSW WindowClass{};
  String WinClassName;
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window, made on first use together with the parent's.
  HWND GetHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void RecreateWnd();
  // A window outside the library to live in when there is no parent control.
  HWND GetParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);

  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() override;
  TPoint GetClientOrigin() override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;

  // Children: the windowless ones first, then the windowed ones, each in z order
  // from the bottom.
  int GetControlCount() const { return int(FControls.size() + FWinControls.size()); }
  TControl* GetControls(int Index) const;
  const std::vector<TControl*>& GetGraphicControls() const { return FControls; }
  const std::vector<TWinControl*>& GetWinControls() const { return FWinControls; }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // Sets the child's z-order position.
  void SetChildOrder(TComponent* Child, int Order);
  // The topmost visible child at Pos (client coordinates) that takes the hit test;
  // windowed children only with AllowWinControls, the children's children with
  // AllLevels.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false, bool AllLevels = false);
  // Tells every child of Msg.
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);

  // The background colour that children with ParentColor take.
  virtual TColor GetBackgroundColor() { return FColor; }
  // Invalidates R (this control's client coordinates) on behalf of the windowless
  // child Child; a painting that buffers its children replaces it.
  virtual void InvalidateChildRect(TControl* Child, const TRect& R, bool Erase);

  // Paints this control and its children into DC with the control's top left at
  // (X, Y): the way to draw it into a bitmap.
  void PaintTo(HDC DC, int X, int Y);
  TBrush* GetBrush() { return &FBrush; }

  // Focus and tab order.
  bool Focused() override;
  virtual bool CanFocus();
  virtual void SetFocus();
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  int GetTabOrder() const;
  void SetTabOrder(int Value);
  // The tab-stop order below this control: each child in its tab order, followed by
  // its own list.
  virtual void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  bool GetDockSite() const { return FDockSite; }
  void SetDockSite(bool Value) { FDockSite = Value; }
  bool GetUseDockManager() const { return FUseDockManager; }
  void SetUseDockManager(bool Value) { FUseDockManager = Value; }

  // Alignment of the children: Realign places them all, within the client rect
  // less the padding; DisableAlign/EnableAlign bracket many changes (counted).
  TPadding* GetPadding() { return &FPadding; }
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();
  // Aligns the children with Control, whose bounds just changed, taking
  // precedence among those of its alignment (nil: none).
  void AlignControl(TControl* Control);
  // The union of the bounds of the children that are not aligned (client coords).
  virtual TRect GetControlExtents();
  void ChangeScale(int M, int D) override;
  TAlignPositionEvent OnAlignPosition;
  TAlignInsertBeforeEvent OnAlignInsertBefore;

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

protected:
  virtual void CreateParams(TCreateParams& Params);
  // Puts a system class (BUTTON, EDIT, ...) under the control: its window procedure
  // becomes the default handling.
  void CreateSubClass(TCreateParams& Params, const wchar_t* ClassName);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateHandle();
  void DestroyHandle();
  virtual void PaintWindow(HDC DC);
  void PaintHandler(HDC DC);
  void PaintControls(HDC DC);
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  virtual void KeyPress(wchar_t& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // The root of this control tree: the control that has no parent.
  TWinControl* GetTopParent();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  // A custom placement: the base asks OnAlignPosition.
  virtual void CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                   TRect& AlignRect, TAlignInfo AlignInfo);
  // True when C2 goes before C1 among the custom-aligned children.
  virtual bool CustomAlignInsertBefore(TControl* C1, TControl* C2);
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  // A WM_GESTURE message: decoded and handed to the control under its point.
  void GestureMessage(TMessage& Message);
  // WM_GESTURENOTIFY: tells the system the gestures of the control under the point.
  void GestureNotifyMessage(TMessage& Message);
  // WM_TABLET_QUERYSYSTEMGESTURESTATUS: the tablet options of the control there.
  void TabletQueryMessage(TMessage& Message);

  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  TBrush FBrush;
  TPadding FPadding{0, 0, 0, 0};
  int FAlignLevel = 0;
  bool FRealignPending = false;
  bool FTabStop = false;
  bool FDockSite = false, FUseDockManager = false;

private:
  friend class TControl;
  friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
  void ReflectMessage(TMessage& Message, HWND Child);
  bool RouteMouse(TMessage& Message);
  void TrackMouse(TPoint Pos);
  void SetCursorMessage(TMessage& Message);
  bool DialogKey(TMessage& Message);
  void DetachWindow();

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  WNDPROC FDefWndProc = nullptr;
};

// The control behind a window of this module in this process, or nil.
TWinControl* FindControl(HWND Handle);
// The control at a screen point: the window there and its child under the point.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);

// The control that holds the mouse capture (it may be windowless), nil for none.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// ---------------------------------------------------------------------------
// The control canvas and the two painted control classes

// A canvas over a control: during Paint over the DC of the paint message; outside
// it, over a DC of the control's window (a windowless control's area of its
// parent's), taken on first use and given back by FreeHandle.
class TControlCanvas : public TCanvas {
public:
  ~TControlCanvas() override;
  TControl* GetControl() const { return FControl; }
  void SetControl(TControl* Value);
  void FreeHandle();

protected:
  void CreateHandle() override;

private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// A windowless control painted by its parent into the parent's window.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
  TControlCanvas* GetControlCanvas() const { return dynamic_cast<TControlCanvas*>(FCanvas); }
};

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* AOwner);

protected:
  void PaintWindow(HDC DC) override;
};

// ---------------------------------------------------------------------------
// Screen and mouse

class TCustomForm;

// A display: its rectangle and work area in virtual-screen coordinates.
struct TMonitor {
  HMONITOR Handle = nullptr;
  int MonitorNum = 0;
  TRect BoundsRect{};
  TRect WorkareaRect{};
  bool Primary = false;
  int PixelsPerInch = 96;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen : public TObject {
public:
  // The forms of the program, the active one and its active control; the forms
  // unit keeps them.
  int GetFormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* GetForms(int Index) const { return FForms.at(Index); }
  TCustomForm* GetActiveForm() const { return FActiveForm; }
  TCustomForm* GetActiveCustomForm() const { return FActiveForm; }
  TWinControl* GetActiveControl() const { return FActiveControl; }
  // The displays, taken from the system on first use and again after a display
  // change; SetMonitors puts a made-up set in their place (empty: the system's).
  int GetMonitorCount();
  const TMonitor& GetMonitors(int Index);
  void SetMonitors(const std::vector<TMonitor>& Monitors);
  const TMonitor* MonitorFromPoint(TPoint P, TMonitorDefaultTo Default = mdNearest);
  const TMonitor* MonitorFromRect(const TRect& R, TMonitorDefaultTo Default = mdNearest);
  const TMonitor* MonitorFromWindow(HWND Wnd, TMonitorDefaultTo Default = mdNearest);
  const TMonitor* GetPrimaryMonitor();
  // The primary display's work area; the union of all displays.
  TRect GetWorkAreaRect();
  TRect GetDesktopRect();
  int GetPixelsPerInch() const;
  // The displays changed (WM_DISPLAYCHANGE): they are taken again on next use.
  void DisplayChanged();

  // The cursor of an id: the standard ones (crArrow .. crSizeAll) from the system,
  // the program's own (set here) as set; an unknown id gives the arrow.
  HCURSOR GetCursors(TCursor Index);
  // Sets a program cursor (ids above 0; nil removes it); the caller keeps the
  // cursor's ownership, and the standard ids stay as they are.
  void SetCursors(TCursor Index, HCURSOR Cursor);
  // Puts a cursor of the program's own in place of a standard one (ids 0 and
  // below); nil brings the system's back. The caller keeps the ownership.
  void ReplaceStandardCursor(TCursor Index, HCURSOR Cursor);
  bool HasCursor(TCursor Index);
  // The cursor over the whole program (crDefault: each control's own).
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // Raised by every change of Cursor; the forms read it as the program being busy.
  int GetCursorCount() const { return FCursorCount; }
  int GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
  int GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

private:
  void LoadStandardCursors();
  friend class TCustomForm;
  void LoadMonitors();
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  std::vector<TMonitor> FMonitors;
  bool FMonitorsLoaded = false, FMonitorsReplaced = false;
  std::map<TCursor, HCURSOR> FCursors;
  std::map<TCursor, HCURSOR> FSystemCursors;  // the standard ones as the system gave them
  TCursor FCursor = crDefault;
  int FCursorCount = 0;
  bool FStandardLoaded = false;
};

class TMouse : public TObject {
public:
  TPoint GetCursorPos() const;
  void SetCursorPos(TPoint Value) const { ::SetCursorPos(Value.X, Value.Y); }
  HWND GetCapture() const { return ::GetCapture(); }
  void SetCapture(HWND Value) const;
  int GetDragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int Value) { FDragThreshold = Value; }
  int GetWheelScrollLines() const;
  bool GetWheelPresent() const { return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0; }

private:
  int FDragThreshold = 5;
};

extern TScreen Screen;
extern TMouse Mouse;

// ---------------------------------------------------------------------------
// Helpers

// A hidden message-only window of this module whose messages go to Method, which
// answers each one (DefWindowProc for those it does not take); the window property
// finds the method, as with the controls. An exception in Method is reported and
// the message gets DefWindowProc's answer.
using TWndMethod = std::function<void(TMessage& Message)>;
HWND AllocateHWnd(TWndMethod Method);
// The same as a hidden top-level window (which can own windows and menus and
// hears the messages sent to all top-level windows).
HWND AllocateTopLevelHWnd(TWndMethod Method, DWORD ExStyle = 0, HWND Owner = nullptr);
void DeallocateHWnd(HWND Wnd);
