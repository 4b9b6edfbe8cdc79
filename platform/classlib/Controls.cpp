/*
 * Runs the windows, messages, painting, mouse, focus and keys of the controls. A message enters at
 * ControlWindowProc and passes through WndProc and Dispatch to DefaultHandler, which for a
 * windowed control calls the procedure of its system class. A control without a window lives in
 * its parent's: the parent routes mouse messages and painting to it in shifted coordinates.
 * Capture and hover are pointers shared by the module and must be cleared when a control or its
 * window goes. Windows are made on demand, parent before child, and may be destroyed and made
 * again while the control lives on.
 */
#include "Controls.h"

#include <windowsx.h>

#include <algorithm>
#include <mutex>

namespace {

// ---------------------------------------------------------------------------
// Module, classes and the window property

HINSTANCE ModuleHandle() {
  // The address of this function tells the module that holds it, so inside a DLL this is the DLL's
  // handle and not the executable's. The reference count is left unchanged, so there is nothing to
  // free.
  static const HINSTANCE Module = [] {
    HMODULE M = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleHandle), &M);
    return M;
  }();
  return Module;
}

// The property names carry the module, so that a control of one module is never
// taken for one of another module living in the same process.
const wchar_t* ControlProp() {
  static const String Name = L"VxControl." + IntToHex(int64_t(uintptr_t(ModuleHandle())), 8);
  return Name.c_str();
}
const wchar_t* MethodProp() {
  static const String Name = L"VxWndMethod." + IntToHex(int64_t(uintptr_t(ModuleHandle())), 8);
  return Name.c_str();
}

// The default window procedure of each class this module registered, by class atom:
// a window whose control is gone still gets its class's default handling.
std::mutex ClassLock;
std::map<ATOM, WNDPROC> ClassProcs;

WNDPROC ClassDefaultProc(HWND Wnd) {
  const ATOM Atom = static_cast<ATOM>(GetClassWord(Wnd, GCW_ATOM));
  std::lock_guard<std::mutex> Lock(ClassLock);
  auto It = ClassProcs.find(Atom);
  return It == ClassProcs.end() ? DefWindowProcW : It->second;
}

// ClassDefaultProc has released its lock by the time the procedure runs. That matters because the
// procedure may send messages that come back here, and the mutex cannot be taken twice by one
// thread.
LRESULT DefaultProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  return CallWindowProcW(ClassDefaultProc(Wnd), Wnd, Msg, W, L);
}

// The control whose window CreateWindowEx is making on this thread: it is bound to
// the window at the window's first message.
thread_local TWinControl* CreationControl = nullptr;

void ReportException(const wchar_t* Where, const String& What) {
  if (WindowProcException) WindowProcException(What);
  else OutputDebugStringW((String(Where) + L": " + What + L"\n").c_str());
}

// Runs Body and answers whether it came to its end. Exceptions are reported and stopped here,
// because they must not unwind through the system code that called the window procedure; on false
// the callers fall back on the default handling.
template <class F>
bool Guarded(const wchar_t* Where, F&& Body) {
  try {
    Body();
    return true;
  } catch (const Exception& E) {
    ReportException(Where, E.Message());
  } catch (const std::exception& E) {
    ReportException(Where, UTF8ToString(E.what()));
  } catch (...) {
    ReportException(Where, L"unknown exception");
  }
  return false;
}

// ---------------------------------------------------------------------------
// Mouse state shared by every control of the module

TControl* CaptureControl = nullptr;
TControl* MouseControl = nullptr;  // the control under the mouse, as the last move saw it

bool IsWindowed(const TControl* C) { return dynamic_cast<const TWinControl*>(C) != nullptr; }

// The window a control shows in, without making one.
HWND WindowOf(TControl* C) {
  // A windowed control answers with its own window, another one with its parent's. HandleAllocated
  // is asked first because GetHandle would make the window.
  if (auto* W = dynamic_cast<TWinControl*>(C)) return W->HandleAllocated() ? W->GetHandle() : nullptr;
  return C && C->GetParent() && C->GetParent()->HandleAllocated() ? C->GetParent()->GetHandle() : nullptr;
}

TPoint PointOf(LPARAM L) { return {GET_X_LPARAM(L), GET_Y_LPARAM(L)}; }
// Packs each coordinate into 16 bits: -5 becomes 0xFFFB, and PointOf extends the sign and gives -5
// again. The range is therefore -32768 to 32767.
LPARAM LParamOf(TPoint P) { return MAKELPARAM(static_cast<WORD>(P.X), static_cast<WORD>(P.Y)); }

bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

void FreeCanvasDC(TControl* C) {
  if (auto* CC = dynamic_cast<TControlCanvas*>(C->GetCanvas())) CC->FreeHandle();
}

// Moves the DC's drawing origin by (DX, DY), as a child's own coordinates need it.
void MoveWindowOrg(HDC DC, int DX, int DY) {
  // Works from the present origin, so nested shifts add up. From origin 0 a child at 30 sets it to
  // -30, and the child's own 0 is then drawn at 30.
  POINT Org;
  GetWindowOrgEx(DC, &Org);
  SetWindowOrgEx(DC, Org.x - DX, Org.y - DY, nullptr);
}

// A canvas bound to the DC of a paint for the length of a Paint call.
class TPaintScope {
public:
  // A DC the canvas fetched for itself is given back first, before the paint's DC takes its place.
  // The paint's DC stays the caller's: the destructor detaches it and releases nothing, also when
  // Paint throws.
  TPaintScope(TCanvas* C, HDC DC) : FCanvas(C) {
    if (auto* CC = dynamic_cast<TControlCanvas*>(C)) CC->FreeHandle();
    if (FCanvas) FCanvas->SetHandle(DC);
  }
  ~TPaintScope() {
    if (FCanvas) FCanvas->SetHandle(nullptr);
  }

private:
  TCanvas* FCanvas;
};

UINT NextChildId() {
  static UINT Id = 0;
  // Runs from 1 to 0xFFF0 and starts over at 1, so 0 is never given out. The handling of
  // WM_MEASUREITEM finds a child by this number.
  Id = Id % 0xFFF0 + 1;
  return Id;
}

}  // namespace

// These four hooks are null until another unit sets them; the calls here test for that and go on
// without them.
bool (*ShowPopupMenu)(TComponent* Menu, TControl* PopupComponent, TPoint ScreenPos) = nullptr;
void (*WindowProcException)(const String& Message) = nullptr;
bool (*KeyDownHook)(TWinControl* Control, WORD& Key, TShiftState Shift) = nullptr;
void (*FocusChangedHook)(TWinControl* Control) = nullptr;

// ---------------------------------------------------------------------------
// Input helpers

TShiftState MouseShiftState(WPARAM KeyFlags, LPARAM ExtraInfo) {
  TShiftState S = 0;
  if (KeyFlags & MK_SHIFT) S |= ssShift;
  if (KeyFlags & MK_CONTROL) S |= ssCtrl;
  if (KeyFlags & MK_LBUTTON) S |= ssLeft;
  if (KeyFlags & MK_RBUTTON) S |= ssRight;
  if (KeyFlags & MK_MBUTTON) S |= ssMiddle;
  if (KeyFlags & MK_XBUTTON1) S |= ssX1;
  if (KeyFlags & MK_XBUTTON2) S |= ssX2;
  // Alt is not among the flags of a mouse message, so it is asked of the keyboard state.
  if (GetKeyState(VK_MENU) < 0) S |= ssAlt;
  // Mouse messages made from pen or touch input carry the system's signature in
  // their extra information; bit 7 tells touch from pen.
  if ((static_cast<uint32_t>(ExtraInfo) & 0xFFFFFF00u) == 0xFF515700u) S |= (ExtraInfo & 0x80) ? ssTouch : ssPen;
  return S;
}

TShiftState KeyboardShiftState(LPARAM KeyData) {
  TShiftState S = 0;
  if (GetKeyState(VK_SHIFT) < 0) S |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) S |= ssCtrl;
  // Bit 29 of a key message's data is set while Alt is held; the key state covers the messages
  // that do not carry it.
  if ((KeyData & (1 << 29)) || GetKeyState(VK_MENU) < 0) S |= ssAlt;
  return S;
}

wchar_t GetHotkey(const String& Caption) {
  // Stops one short of the end, so a closing "&" names no key. In "Save && E&xit" the pair is
  // stepped over and the result is "x".
  for (size_t I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != L'&') continue;
    if (Caption[I + 1] != L'&') return Caption[I + 1];
    ++I;  // "&&" is a plain "&"
  }
  return 0;
}

String StripHotkey(const String& Caption) {
  String R;
  for (size_t I = 0; I < Caption.size(); ++I) {
    // The mark is dropped and the character behind it kept as it stands: "A && &B&" becomes "A &
    // B", the closing mark going without a successor.
    if (Caption[I] == L'&') {
      if (I + 1 >= Caption.size()) break;
      ++I;
    }
    R += Caption[I];
  }
  return R;
}

bool IsAccel(WPARAM Key, const String& Caption) {
  const wchar_t H = GetHotkey(Caption);
  // CharUpperW takes a single character in place of a pointer and returns it in upper case, so "x"
  // and "X" match. A key above 0xFFFF is refused beforehand, since the cast would cut it down to
  // some other character.
  return H && Key <= 0xFFFF && CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(H))) ==
                                   CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(static_cast<wchar_t>(Key))));
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont()) {
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  Destroying();
  // These pointers are shared by the module; left in place, the next mouse message would go to a
  // freed object.
  if (CaptureControl == this) SetCaptureControl(nullptr);
  if (MouseControl == this) MouseControl = nullptr;
  SetPopupMenu(nullptr);
  // A windowed control has left its parent before this point, in ~TWinControl. Here the object is
  // no longer a TWinControl, so RemoveControl would look for it in the list of windowless
  // children.
  if (FParent) FParent->RemoveControl(this);
  delete FCanvas;
  delete FFont;
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation(L"A control cannot have itself as its parent");
  // RemoveControl and InsertControl change FParent along with the parent's lists, so the two
  // cannot come apart.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The limits are applied before the comparison, so a size that they bring back to the present
  // one counts as no change.
  ApplyConstraints(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool Sized = AWidth != FWidth || AHeight != FHeight;
  // Invalidate works from the stored bounds: this call marks the old place and the one after the
  // assignments marks the new one.
  if (FVisible) Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  FreeCanvasDC(this);  // its origin and clipping were those of the old place
  if (FVisible) Invalidate();
  BoundsChanged(Sized);
}

// After a change of the stored bounds: the children and the siblings are aligned
// again.
void TControl::BoundsChanged(bool Sized) {
  if (Sized)
    if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
  Placed();
  if (Sized && !(FComponentState & csLoading)) Resize();
}

void TControl::Placed() {
  // A move made by the alignment itself, or marked csAnchorMove, leaves the anchor rules as they
  // are. Taking them anew there would replace the rules by the outcome of the alignment.
  if (!(FControlState & csAnchorMove) && !(FParent && (FParent->FControlState & csAligning))) UpdateAnchorRules();
  RequestAlign();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

TPoint TControl::GetClientOrigin() {
  if (!FParent) throw EInvalidOperation(Format(L"Control '%s' has no parent window", GetName()));
  // The sum climbs from parent to parent until a windowed one asks the system. A parent whose
  // client area starts at (100, 50) on the screen and a control at (10, 5) give (110, 55).
  TPoint P = FParent->GetClientOrigin();
  return {P.X + FLeft, P.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) {
  TPoint O = GetClientOrigin();
  return {P.X + O.X, P.Y + O.Y};
}

TPoint TControl::ScreenToClient(TPoint P) {
  TPoint O = GetClientOrigin();
  return {P.X - O.X, P.Y - O.Y};
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  if (!Value && FVisible) Invalidate();
  FVisible = Value;
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->HandleAllocated())
    ShowWindow(W->GetHandle(), Value ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (Value) Invalidate();
  // A control that can no longer be seen must not go on receiving the mouse messages of the whole
  // window.
  if (!Value && CaptureControl == this) SetCaptureControl(nullptr);
  Perform(CM_VISIBLECHANGED, Value);
  if (FAlign != alNone) RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (!Value && CaptureControl == this) SetCaptureControl(nullptr);
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // While the properties are being read nothing is taken from the parent; Loaded catches up on it.
  if (Value && FParent && !(FComponentState & csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent && !(FComponentState & csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged() {
  // A font set on the control itself stops it following its parent's.
  if (!FUpdatingFont) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

String TControl::GetText() const {
  if (auto* W = dynamic_cast<const TWinControl*>(this); W && W->HandleAllocated()) {
    HWND H = const_cast<TWinControl*>(W)->GetHandle();
    // While there is a window, it holds the valid text, which the user may have changed. The
    // length it reports can be more than the text needs, so the string is cut to what was really
    // copied.
    const int N = GetWindowTextLengthW(H);
    String S(N, L'\0');
    S.resize(GetWindowTextW(H, S.data(), N + 1));
    return S;
  }
  return FText;
}

void TControl::SetText(const String& Value) {
  // The comparison is with the live text. Setting the old value again after the user has typed
  // over it therefore still takes effect.
  if (GetText() == Value) return;
  FText = Value;
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->HandleAllocated())
    SetWindowTextW(W->GetHandle(), Value.c_str());
  Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool Value) {
  FParentShowHint = false;
  if (FShowHint == Value) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

// Changes the value as SetShowHint does but leaves FParentShowHint alone, so the control goes on
// following its parent.
void TControl::SetShowHintFromParent(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (Value && FParent) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TComponent* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // The menu tells this control when it is freed, and Notification then clears FPopupMenu; without
  // that the pointer would outlive the menu.
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Loaded() {
  TComponent::Loaded();
  // What follows the parent was not followed while the properties were being set.
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
  }
  // Nor was the alignment: the children and this control take their places now.
  UpdateAnchorRules();
  if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
  RequestAlign();
}

void TControl::SetCanvas(TCanvas* Value) {
  if (FCanvas == Value) return;
  // The control owns its canvas: a replaced one is deleted here, the last one in the destructor.
  delete FCanvas;
  FCanvas = Value;
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Goes straight to WndProc, so it works without a window. There is no guard on this path: an
  // exception in a handler reaches the caller of Perform.
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& Message) {
  // A control that does not take double clicks sees a second press as a press.
  if (!(FControlStyle & csDoubleClicks)) {
    switch (Message.Msg) {
      case WM_LBUTTONDBLCLK: Message.Msg = WM_LBUTTONDOWN; break;
      case WM_RBUTTONDBLCLK: Message.Msg = WM_RBUTTONDOWN; break;
      case WM_MBUTTONDBLCLK: Message.Msg = WM_MBUTTONDOWN; break;
      case WM_XBUTTONDBLCLK: Message.Msg = WM_XBUTTONDOWN; break;
    }
  }
  Dispatch(Message);
}

void TControl::DefaultHandler(TMessage& Message) { Message.Result = 0; }

void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN: return MouseButtonMessage(M, mbLeft, true, false);
    case WM_LBUTTONDBLCLK: return MouseButtonMessage(M, mbLeft, true, true);
    case WM_LBUTTONUP: return MouseButtonMessage(M, mbLeft, false, false);
    case WM_RBUTTONDOWN: return MouseButtonMessage(M, mbRight, true, false);
    case WM_RBUTTONDBLCLK: return MouseButtonMessage(M, mbRight, true, true);
    case WM_RBUTTONUP: return MouseButtonMessage(M, mbRight, false, false);
    case WM_MBUTTONDOWN: return MouseButtonMessage(M, mbMiddle, true, false);
    case WM_MBUTTONDBLCLK: return MouseButtonMessage(M, mbMiddle, true, true);
    case WM_MBUTTONUP: return MouseButtonMessage(M, mbMiddle, false, false);
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP: {
      // The number of the X button is in the high word of WParam; a value other than XBUTTON2 is
      // taken as the first one.
      const TMouseButton B = GET_XBUTTON_WPARAM(M.WParam) == XBUTTON2 ? mbX2 : mbX1;
      MouseButtonMessage(M, B, M.Msg != WM_XBUTTONUP, M.Msg == WM_XBUTTONDBLCLK);
      M.Result = TRUE;  // the system asks a handled X button for TRUE
      return;
    }
    case WM_MOUSEMOVE:
      DefaultHandler(M);
      if (!(FControlStyle & csNoStdEvents))
        MouseMove(MouseShiftState(M.WParam, GetMessageExtraInfo()), GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
      return;
    case WM_MOUSEWHEEL: {
      // A parent's default handling can bring the same wheel message back here.
      if (FControlState & csWheelReentry) return DefaultHandler(M);
      FControlState |= csWheelReentry;
      struct TClear {
        TControlState& S;
        ~TClear() { S &= ~csWheelReentry; }
      } Clear{FControlState};
      MouseWheelHandler(M);
      // An unused wheel message goes on to the default handling, by which the system hands it to
      // the parent window; that is how a list inside a scrolling area can leave the wheel to the
      // area.
      if (M.Result == 0) DefaultHandler(M);
      return;
    }
    case CM_MOUSEWHEEL:
      // WParam holds the keys in its low word and the signed delta in its high word. The point is
      // in screen coordinates, unlike that of the other mouse messages.
      M.Result = DoMouseWheel(MouseShiftState(GET_KEYSTATE_WPARAM(M.WParam), 0), GET_WHEEL_DELTA_WPARAM(M.WParam),
                              PointOf(M.LParam));
      return;
    case WM_CONTEXTMENU: return ContextMenuMessage(M);
    case WM_CANCELMODE:
      if (CaptureControl == this) SetCaptureControl(nullptr);
      return DefaultHandler(M);
    // ControlAtPos asks this of a control whose rectangle holds the point. A descendant that
    // answers 0 there lets the mouse through to what lies behind it.
    case CM_HITTEST: M.Result = HTCLIENT; return;
    case CM_MOUSEENTER: MouseEnter(); return;
    case CM_MOUSELEAVE: MouseLeave(); return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent) {
        SetColor(FParent->GetBackgroundColor());
        // SetColor has just cleared the flag, as it does for a colour set by hand. Without this
        // line the control would follow its parent once and then stop.
        FParentColor = true;
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        // Assign makes the font report a change to FontChanged. The flag tells it that the change
        // is the parent's, so FParentFont stays set; the guard object clears it even if Assign
        // throws.
        FUpdatingFont = true;
        struct TClear {
          bool& B;
          ~TClear() { B = false; }
        } Clear{FUpdatingFont};
        FFont->Assign(FParent->GetFont());
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) SetShowHintFromParent(FParent->GetShowHint());
      return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      Invalidate();
      return;
    case CM_CURSORCHANGED:
      // The control under the mouse shows its new cursor at once.
      if (MouseControl == this && Screen.GetCursor() == crDefault && FCursor != crDefault)
        ::SetCursor(Screen.GetCursors(FCursor));
      return;
    default: DefaultHandler(M);
  }
}

void TControl::MouseButtonMessage(TMessage& M, TMouseButton Button, bool Down, bool Double) {
  // The system's own control (for a windowed one) sees the button first.
  DefaultHandler(M);
  // The X button messages use the high word of WParam for the button, so only the low word may be
  // read as key flags.
  const WPARAM Keys = M.Msg >= WM_XBUTTONDOWN && M.Msg <= WM_XBUTTONDBLCLK ? GET_KEYSTATE_WPARAM(M.WParam) : M.WParam;
  TShiftState Shift = MouseShiftState(Keys, GetMessageExtraInfo());
  const int X = GET_X_LPARAM(M.LParam), Y = GET_Y_LPARAM(M.LParam);
  if (Down) {
    if (Button == mbLeft) {
      // With the capture, moves and the release still arrive here after the mouse has left the
      // control.
      if (FControlStyle & csCaptureMouse) SetMouseCapture(true);
      FControlState |= csLButtonDown;
      // A double click is its own event; the release after it is no click.
      if (FControlStyle & csClickEvents) {
        if (Double) DblClick();
        else FControlState |= csClicked;
      }
    }
    if (Double) Shift |= ssDouble;
    if (!(FControlStyle & csNoStdEvents)) MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft) {
    // Given back before Click runs, so that a handler which opens a dialog finds the mouse free.
    if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
    FControlState &= ~csLButtonDown;
    // A click needs a press that set csClicked and a release inside the client area: in a control
    // 80 wide, X 79 clicks and X 80 does not. The flag is cleared before the call, so a handler
    // that runs its own message loop causes no second click.
    if (FControlState & csClicked) {
      FControlState &= ~csClicked;
      if (X >= 0 && Y >= 0 && X < GetClientRect().Right && Y < GetClientRect().Bottom) Click();
    }
  }
  if (!(FControlStyle & csNoStdEvents)) MouseUp(Button, Shift, X, Y);
}

void TControl::ContextMenuMessage(TMessage& M) {
  if (M.Result) return;
  TPoint Pt = PointOf(M.LParam);
  // A menu asked for by the keyboard carries (-1, -1) and not a place. The event gets that pair as
  // it is; the menu itself then opens at the control's top left corner.
  const bool FromKeyboard = Pt.X == -1 && Pt.Y == -1;
  bool Handled = false;
  DoContextPopup(FromKeyboard ? Pt : ScreenToClient(Pt), Handled);
  if (Handled) {
    M.Result = 1;
    return;
  }
  if (TComponent* Menu = GetPopupMenu(); Menu && ShowPopupMenu) {
    if (FromKeyboard) Pt = ClientToScreen({0, 0});
    if (ShowPopupMenu(Menu, this, Pt)) {
      M.Result = 1;
      return;
    }
  }
  // For a windowless control this sets Result to 0, which makes the parent try its own event and
  // menu next. For a windowed one the system passes the message on to the parent window.
  DefaultHandler(M);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}
void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::MouseWheelHandler(TMessage& Message) {
  Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  // A handler that takes the message also keeps its delta out of the accumulator below.
  if (Handled) return true;
  // Fine-grained wheels send parts of a notch; whole notches make the steps.
  FWheelAccumulator += WheelDelta;
  bool Result = false;
  // A notch is 120. Three messages of 50 make the sum 50, 100 and 150: the third gives one step up
  // and leaves 30 for later. Result is the answer to the last step; when no step was due it is
  // false and the message goes on to the default handling.
  while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
    const bool Down = FWheelAccumulator < 0;
    FWheelAccumulator += Down ? WHEEL_DELTA : -WHEEL_DELTA;
    Result = Down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  }
  return Result;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

void TControl::InvalidateControl(const TRect& R) {
  if (!FParent) return;
  // The rectangle is moved into the parent's coordinates. The background is erased only if the
  // control claims no opaque area, since an opaque one paints over what was there and erasing
  // would flicker.
  FParent->InvalidateChildRect(this, {R.Left + FLeft, R.Top + FTop, R.Right + FLeft, R.Bottom + FTop},
                               IsEmpty(GetOpaqueRect()));
}

void TControl::Invalidate() { InvalidateControl(GetClientRect()); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  // Positions count from the bottom, so 0 is the lowest place; the large number is cut to the end
  // of the list, which is the top.
  SetZOrderPosition(TopMost ? 0x7FFFFFFF : 0);
}

void TControl::SetZOrderPosition(int Position) {
  if (!FParent) return;
  auto Move = [&](auto& List, auto* Item) {
    auto It = std::find(List.begin(), List.end(), Item);
    if (It == List.end()) return -1;
    List.erase(It);
    // Measured after the item is taken out, so P may equal the size and put it last. In A, B, C,
    // moving A to 2 leaves B, C and gives B, C, A.
    const int P = std::clamp(Position, 0, static_cast<int>(List.size()));
    List.insert(List.begin() + P, Item);
    return P;
  };
  if (auto* W = dynamic_cast<TWinControl*>(this)) {
    auto& List = FParent->FWinControls;
    const int P = Move(List, W);
    if (P < 0 || !W->HandleAllocated()) return;
    // Windows keeps its z order from the top: the window goes just below the one
    // above it in the list.
    HWND After = HWND_TOP;
    // Siblings that have no window yet are passed over; if none above has one, the window goes to
    // the top.
    for (size_t I = P + 1; I < List.size(); ++I)
      if (List[I]->HandleAllocated()) {
        After = List[I]->GetHandle();
        break;
      }
    SetWindowPos(W->GetHandle(), After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    if (Move(FParent->FControls, this) >= 0) Invalidate();
  }
}

TRect TControl::GetOpaqueRect() {
  // PaintHandler leaves this area out of the parent's painting, so it may be claimed only by a
  // control that covers every pixel of it. An opacity below 256 lets the background through and
  // gives an empty rectangle.
  return (FControlStyle & csOpaque) && FOpacity == 256 ? GetClientRect() : Rect(0, 0, 0, 0);
}

HRGN TControl::CreatePaintRegion() {
  const TRect R = GetPaintRect();
  // A new GDI region is made at each call, and it is the caller's to free or to hand over.
  return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
}

bool TControl::GetMouseCapture() { return CaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
  // Releasing has an effect only for the control that holds the capture, so a late button release
  // cannot take it from another one.
  if (GetMouseCapture() != Value) SetCaptureControl(Value ? this : nullptr);
}

// ---------------------------------------------------------------------------
// Capture and lookup

TControl* GetCaptureControl() { return CaptureControl; }

void SetCaptureControl(TControl* Control) {
  // Releasing tells the old window (WM_CAPTURECHANGED) while the old control is
  // still recorded, so that it can end what it was doing.
  if (GetCapture()) ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  // A windowless control captures through its parent's window. The system knows just the window;
  // CaptureControl is what tells RouteMouse which control the messages are for.
  HWND W = nullptr;
  if (auto* WC = dynamic_cast<TWinControl*>(Control)) W = WC->GetHandle();
  else if (Control->GetParent()) W = Control->GetParent()->GetHandle();
  if (!W) return;
  SetCapture(W);
  CaptureControl = Control;
}

TWinControl* FindControl(HWND Handle) {
  if (!Handle) return nullptr;
  DWORD Pid = 0;
  GetWindowThreadProcessId(Handle, &Pid);
  // A property of another process's window is a number of that process, not a pointer.
  if (Pid != GetCurrentProcessId()) return nullptr;
  return static_cast<TWinControl*>(GetPropW(Handle, ControlProp()));
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* W = FindControl(WindowFromPoint({Pos.X, Pos.Y}));
  if (!W) return nullptr;
  // WindowFromPoint passes over disabled windows; the control tree finds them.
  if (TControl* C = W->ControlAtPos(W->ScreenToClient(Pos), AllowDisabled, true, true)) return C;
  return W;
}

// ---------------------------------------------------------------------------
// The window procedure

LRESULT CALLBACK ControlWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* C = static_cast<TWinControl*>(GetPropW(Wnd, ControlProp()));
  // The first message comes from inside CreateWindowExW, before that has returned a handle. The
  // waiting control is bound here and the pointer cleared at once, so that a window made while
  // this message is handled does not get the same control.
  if (!C && CreationControl) {
    C = CreationControl;
    CreationControl = nullptr;
    C->FHandle = Wnd;
    SetPropW(Wnd, ControlProp(), C);
  }
  if (!C) return DefaultProc(Wnd, Msg, W, L);
  if (Msg == WM_NCDESTROY) {
    // The window goes (with its parent, or by someone else's hand): the control
    // forgets it first and can make a new one later.
    C->DetachWindow();
    return DefaultProc(Wnd, Msg, W, L);
  }
  // A control on its way out answers nothing of its own.
  if (C->GetComponentState() & csDestroying) return DefaultProc(Wnd, Msg, W, L);
  TMessage M{Msg, W, L, 0};
  // After a failure the default handling gets the message as it came in, not the copy in M, which
  // the handler may have changed halfway.
  if (!Guarded(L"Window procedure", [&] { C->WndProc(M); })) return DefaultProc(Wnd, Msg, W, L);
  return M.Result;
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { FBrush.SetColor(FColor); }

TWinControl::~TWinControl() {
  Destroying();
  // Out of the parent's lists while this is still a windowed control.
  if (FParent) FParent->RemoveControl(this);
  // The window goes while the children still exist: the system destroys their windows with it, and
  // each bound child hears WM_NCDESTROY and forgets its own in DetachWindow.
  DestroyHandle();
  while (!FControls.empty() || !FWinControls.empty()) {
    TControl* C = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    // Taken out of the lists before it is deleted, which shortens them; the loop reads the lists
    // anew at each turn and so never holds on to an old place.
    RemoveControl(C);
    delete C;
  }
}

HWND TWinControl::GetHandle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // Making the parent's window also makes those of its windowed children, this one among them.
  // FHandle is therefore looked at again below; otherwise the control would get a second window.
  if (FParent) FParent->HandleNeeded();
  if (!FHandle) CreateHandle();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Windowed children follow at once, each bringing its own children the same way.
  for (TWinControl* C : FWinControls) C->CreateHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  FControlState |= csDestroyingHandle;
  DestroyWnd();
  FControlState &= ~csDestroyingHandle;
}

void TWinControl::CreateParams(TCreateParams& P) {
  P.Caption = FText;
  P.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle & csAcceptsControls) P.Style |= WS_CLIPCHILDREN;
  if (FVisible) P.Style |= WS_VISIBLE;
  if (!FEnabled) P.Style |= WS_DISABLED;
  if (FTabStop) P.Style |= WS_TABSTOP;
  P.X = FLeft;
  P.Y = FTop;
  P.Width = FWidth;
  P.Height = FHeight;
  P.WndParent = FParent ? FParent->GetHandle() : FParentWindow;
  P.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  P.WindowClass.lpfnWndProc = DefWindowProcW;
  P.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The window class is named after the control's class, so CreateWnd registers it with the first
  // window and finds it again for the later ones.
  P.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& P, const wchar_t* SystemClass) {
  WNDCLASSW WC{};
  if (!GetClassInfoW(nullptr, SystemClass, &WC)) RaiseLastOSError();
  // The class keeps its own styles, cursor and extra bytes; its procedure becomes
  // the default handling behind ours.
  P.WindowClass = WC;
}

void TWinControl::CreateWnd() {
  TCreateParams P;
  CreateParams(P);
  if ((P.Style & WS_CHILD) && !P.WndParent)
    throw EInvalidOperation(Format(L"Control '%s' has no parent window", GetName()));
  // Kept as the default behind ControlWindowProc: DefaultHandler calls it while the control is
  // bound, and DefaultProc finds the class's one in ClassProcs when there is no control.
  FDefWndProc = P.WindowClass.lpfnWndProc ? P.WindowClass.lpfnWndProc : DefWindowProcW;
  const HINSTANCE Module = ModuleHandle();
  WNDCLASSEXW Existing{};
  Existing.cbSize = sizeof(Existing);
  if (const ATOM Atom = static_cast<ATOM>(GetClassInfoExW(Module, P.WinClassName.c_str(), &Existing))) {
    // A class of this name with another procedure would never bind its windows to a control, so it
    // is refused instead of used.
    if (Existing.lpfnWndProc != ControlWindowProc)
      throw EInvalidOperation(L"Window class " + P.WinClassName + L" is not a control class");
    // A class left by an earlier load of this module at the same address.
    std::lock_guard<std::mutex> Lock(ClassLock);
    ClassProcs.emplace(Atom, FDefWndProc);
  } else {
    WNDCLASSW WC = P.WindowClass;
    WC.lpfnWndProc = ControlWindowProc;
    WC.hInstance = Module;
    WC.lpszClassName = P.WinClassName.c_str();
    // The class is meant for this module alone. One copied from a system class by CreateSubClass
    // can carry the global flag, which would make it known to the whole process.
    WC.style &= ~CS_GLOBALCLASS;
    const ATOM New = RegisterClassW(&WC);
    if (!New) RaiseLastOSError();
    std::lock_guard<std::mutex> Lock(ClassLock);
    // Assigned and not just added, so that a freshly registered class replaces an entry left under
    // the same atom.
    ClassProcs[New] = FDefWndProc;
  }
  CreationControl = this;
  HMENU Id = (P.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(NextChildId())) : nullptr;
  HWND H = CreateWindowExW(P.ExStyle, P.WinClassName.c_str(), P.Caption.c_str(), P.Style, P.X, P.Y, P.Width,
                           P.Height, P.WndParent, Id, Module, nullptr);
  // Creation can fail before a first message has taken the pointer. Left set, it would bind this
  // control to some later window made on the thread.
  CreationControl = nullptr;
  if (!H) {
    FHandle = nullptr;
    RaiseLastOSError();
  }
  FHandle = H;
  SendMessageW(H, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 0);
}

void TWinControl::DestroyWnd() {
  FText = GetText();  // what the user typed outlives the window
  FreeCanvasDC(this);
  // The canvases of the windowless children hold DCs of this window too. They are given back while
  // the handle is still valid.
  for (TControl* C : FControls) FreeCanvasDC(C);
  HWND H = FHandle;
  // The property goes first: what the window hears while it is destroyed gets the
  // default handling and never reaches a control on its way out.
  RemovePropW(H, ControlProp());
  FHandle = nullptr;
  // FHandle is already null, so WindowOf finds no window for this control or for a windowless
  // child of it, and the hover pointer is dropped in both cases.
  if (MouseControl && WindowOf(MouseControl) == nullptr) MouseControl = nullptr;
  if (CaptureControl && (CaptureControl == this || CaptureControl->GetParent() == this)) CaptureControl = nullptr;
  DestroyWindow(H);
}

void TWinControl::DetachWindow() {
  // The window is already being destroyed here, so unlike in DestroyWnd there is no DestroyWindow
  // and the text is not read back: FText keeps what it last held.
  FreeCanvasDC(this);
  for (TControl* C : FControls) FreeCanvasDC(C);
  RemovePropW(FHandle, ControlProp());
  FHandle = nullptr;
  if (MouseControl == this || (MouseControl && MouseControl->GetParent() == this)) MouseControl = nullptr;
  if (CaptureControl && (CaptureControl == this || CaptureControl->GetParent() == this)) CaptureControl = nullptr;
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // Marks both halves, destruction and creation, so that code running in between can tell this
  // from a final end. The text survives: DestroyWnd reads it into FText and CreateParams hands it
  // to the new window.
  FControlState |= csRecreating;
  DestroyHandle();
  struct TClear {
    TControlState& S;
    ~TClear() { S &= ~csRecreating; }
  } Clear{FControlState};
  // Without a window of the parent none is made now; HandleNeeded makes it when it is asked for.
  if (!FParent || FParent->HandleAllocated()) CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A parent control takes precedence: the bare window handle counts only for a control without
  // one.
  if (FParent || FParentWindow == Value) return;
  FParentWindow = Value;
  if (FHandle) {
    if (Value) ::SetParent(FHandle, Value);
    else DestroyHandle();
  }
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  TControl::SetParent(AParent);
  // The lists are in order by now and the window follows them: it moves under the new parent, or
  // under FParentWindow, or is destroyed if neither is there to hold it.
  if (FHandle) {
    if (FParent) ::SetParent(FHandle, FParent->GetHandle());
    else if (FParentWindow) ::SetParent(FHandle, FParentWindow);
    else DestroyHandle();
  } else if (FParent && FParent->HandleAllocated()) {
    CreateHandle();
  }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!FHandle) return TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  ApplyConstraints(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The window reports its new place (WM_WINDOWPOSCHANGED), which stores it and
  // aligns the children.
  SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos sends its messages before it returns, so the new place is already stored when the
  // anchors and the alignment are worked out from it.
  Placed();
}

TRect TWinControl::GetClientRect() {
  if (!FHandle) return TControl::GetClientRect();
  RECT R;
  ::GetClientRect(FHandle, &R);
  return {R.left, R.top, R.right, R.bottom};
}

TPoint TWinControl::GetClientOrigin() {
  // Unlike GetClientRect this makes the window if there is none, since only a window has a place
  // on the screen.
  POINT P{0, 0};
  ::ClientToScreen(GetHandle(), &P);
  return {P.x, P.y};
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !(FControlStyle & csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::InvalidateChildRect(TControl*, const TRect& R, bool Erase) {
  if (!FHandle) return;
  RECT W{R.Left, R.Top, R.Right, R.Bottom};
  InvalidateRect(FHandle, &W, Erase);
}

TControl* TWinControl::GetControls(int Index) const {
  if (Index < 0 || Index >= GetControlCount()) throw EListError(Format(L"List index out of bounds (%d)", Index));
  const int N = static_cast<int>(FControls.size());
  // The index runs through the windowless children first and the windows after them: with three
  // and two of them, index 4 is FWinControls[1].
  return Index < N ? FControls[Index] : FWinControls[Index - N];
}

void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  if (AControl->FParent) AControl->FParent->RemoveControl(AControl);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    // The two lists start alike but mean different things. FWinControls is the z order with the
    // last on top, changed by SetZOrderPosition; FTabList is the tab order, changed by
    // SetTabOrder.
    FWinControls.push_back(W);
    FTabList.push_back(W);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
  // FParent is set before these notices because their handling reads from it. A control still
  // being read gets them from Loaded instead.
  if (!(AControl->GetComponentState() & csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  }
  if (!IsWindowed(AControl) && AControl->FVisible) AControl->Invalidate();
  AControl->UpdateAnchorRules();
  // Sent with 1 after a control has joined the lists and with 0 before it leaves them, so a
  // handler finds it among the children both times.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  if (AControl->FAlign != alNone) AlignControl(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  if (CaptureControl == AControl) SetCaptureControl(nullptr);
  if (MouseControl == AControl) MouseControl = nullptr;
  // Invalidate reaches the window through FParent, and the canvas holds a DC of that window; both
  // have to be dealt with before the parent is cleared below.
  if (!IsWindowed(AControl) && AControl->FVisible) AControl->Invalidate();
  FreeCanvasDC(AControl);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), W), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), W), FTabList.end());
  } else {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  AControl->FParent = nullptr;
  // The remaining children take the room that an aligned control leaves; for a parent being
  // destroyed that would be wasted work.
  if (AControl->FAlign != alNone && !(FComponentState & csDestroying)) Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
  // The walk starts at the control itself, so a control counts as containing itself.
  for (TControl* C = Control; C; C = C->FParent)
    if (C == this) return true;
  return false;
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* C = dynamic_cast<TControl*>(Child);
  if (!C || C->FParent != this) return;
  // Order counts as in GetControls, windowless children first, while SetZOrderPosition counts
  // within one list. With three windowless children, order 4 is place 1 among the windows.
  C->SetZOrderPosition(IsWindowed(C) ? Order - static_cast<int>(FControls.size()) : Order);
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  auto Hit = [&](TControl* C) {
    if (!C->FVisible || (!C->FEnabled && !AllowDisabled)) return false;
    const TPoint P{Pos.X - C->FLeft, Pos.Y - C->FTop};
    // A windowless control is hit within its client rectangle, which may reach
    // beyond its bounds (a wider hot area) or stay inside them; a window within
    // its bounds.
    const TRect R = IsWindowed(C) ? Rect(0, 0, C->FWidth, C->FHeight) : C->GetClientRect();
    // The right and bottom edges do not belong to the area, so neighbours that touch never both
    // claim a point.
    if (P.X < R.Left || P.Y < R.Top || P.X >= R.Right || P.Y >= R.Bottom) return false;
    return C->Perform(CM_HITTEST, 0, LParamOf(P)) != 0;
  };
  // Windows lie above every windowless sibling.
  if (AllowWinControls)
    for (auto It = FWinControls.rbegin(); It != FWinControls.rend(); ++It)
      if (Hit(*It)) {
        if (AllLevels)
          if (TControl* Deeper =
                  (*It)->ControlAtPos({Pos.X - (*It)->FLeft, Pos.Y - (*It)->FTop}, AllowDisabled, true, true))
            return Deeper;
        return *It;
      }
  // Searched from the back, because the last in the list is painted last and so lies on top.
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (Hit(*It)) return *It;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // A copy: a handler may add or remove children.
  std::vector<TControl*> All(FControls.begin(), FControls.end());
  All.insert(All.end(), FWinControls.begin(), FWinControls.end());
  for (TControl* C : All) {
    // One message is shared by the whole round, and the first answer other than 0 ends it: a hot
    // key taken by one child is not offered to the next. Windowed children pass CM_DIALOGCHAR on
    // to their own children the same way.
    C->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage M{Msg, 0, 0, 0};
  Broadcast(M);
}

TWinControl* TWinControl::GetTopParent() {
  TWinControl* W = this;
  while (W->FParent) W = W->FParent;
  return W;
}

// ---------------------------------------------------------------------------
// Focus and tab order

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

bool TWinControl::CanFocus() {
  // One hidden or disabled ancestor is enough to rule the control out.
  for (TControl* C = this; C; C = C->FParent)
    if (!C->FVisible || !C->FEnabled) return false;
  return true;
}

void TWinControl::SetFocus() { ::SetFocus(GetHandle()); }

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    const LONG_PTR S = GetWindowLongPtrW(FHandle, GWL_STYLE);
    SetWindowLongPtrW(FHandle, GWL_STYLE, Value ? S | WS_TABSTOP : S & ~LONG_PTR(WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

int TWinControl::GetTabOrder() const {
  if (!FParent) return -1;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!FParent) return;
  auto& L = FParent->FTabList;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  // Value is a place in the list without this control: with A, B, C, setting A to 1 gives B, A, C.
  // Values outside the list mean its first or last place.
  L.insert(L.begin() + std::clamp(Value, 0, static_cast<int>(L.size())), this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* C : FTabList) {
    List.push_back(C);
    // Depth first: the descendants of a control come before its next sibling, so Tab goes through
    // a panel before it leaves it.
    C->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> List;
  GetTabOrderList(List);
  if (List.empty()) return nullptr;
  const int N = static_cast<int>(List.size());
  int Start = static_cast<int>(std::find(List.begin(), List.end(), CurControl) - List.begin());
  // A control that is not in the list, or none, starts where the first step lands at the proper
  // end. With four controls, forward starts at 3 and tries (3 + 1) % 4 = 0; backward starts at 0
  // and tries 3.
  if (Start == N) Start = GoForward ? N - 1 : 0;
  int I = Start;
  // The start is tried last, so a control that is the only candidate finds itself and the loop
  // still ends.
  do {
    I = GoForward ? (I + 1) % N : (I + N - 1) % N;
    TWinControl* C = List[I];
    if (C->CanFocus() && (!CheckTabStop || C->FTabStop) && (!CheckParent || C->FParent == this)) return C;
  } while (I != Start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // With CheckTabStop, as for Tab, the search covers all levels but stops only at tab stops.
  // Without it, as for the arrows, it stays among the direct children and ignores the tab stop
  // setting.
  if (TWinControl* C = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) C->SetFocus();
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(wchar_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// The root's answer to a dialog key: Tab moves through the tab order, the arrows
// among the focused control's siblings. The forms put their own in place.
bool TWinControl::DialogKey(TMessage& M) {
  TWinControl* Focus = FindControl(GetFocus());
  // A focus outside this control's tree counts as none, so Tab then begins at the start or the end
  // of the order.
  if (Focus && !ContainsControl(Focus)) Focus = nullptr;
  const TShiftState Shift = KeyboardShiftState(M.LParam);
  switch (M.WParam) {
    case VK_TAB:
      if (Shift & ssCtrl) return false;
      SelectNext(Focus, !(Shift & ssShift), true);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (!Focus || !Focus->FParent) return false;
      Focus->FParent->SelectNext(Focus, M.WParam == VK_RIGHT || M.WParam == VK_DOWN, false);
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Messages of windowed controls

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_MOUSEMOVE:
      // Comes before the routing, so a control hears that the mouse entered it before it gets its
      // first move.
      TrackMouse(PointOf(M.LParam));
      if (RouteMouse(M)) return;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
      if (RouteMouse(M)) return;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      // The focused control sees the key as a notification first; an answer other
      // than 0 means it was used (a dialog key, a shortcut) and goes no further.
      if (Perform(CN_BASE + M.Msg, M.WParam, M.LParam) != 0) {
        M.Result = 0;
        return;
      }
      break;
  }
  TControl::WndProc(M);
}

bool TWinControl::RouteMouse(TMessage& M) {
  TControl* Target = nullptr;
  // While this window holds the capture the position does not count: the windowless child that
  // took it gets the message, and if there is no such child the window keeps it for itself.
  if (CaptureControl && GetCapture() == FHandle) {
    if (CaptureControl->FParent == this && !IsWindowed(CaptureControl)) Target = CaptureControl;
  } else {
    Target = ControlAtPos(PointOf(M.LParam), false);
  }
  if (!Target) return false;
  const TPoint P = PointOf(M.LParam);
  // The child gets its own coordinates: (120, 40) over a child at (100, 30) arrives as (20, 10).
  // Under capture they can be negative or beyond its size.
  TMessage Child{M.Msg, M.WParam, LParamOf({P.X - Target->FLeft, P.Y - Target->FTop}), 0};
  Target->WndProc(Child);
  M.Result = Child.Result;
  return true;
}

void TWinControl::TrackMouse(TPoint Pos) {
  const TRect R = GetClientRect();
  TControl* Under = nullptr;
  // Under capture, moves also arrive from outside the client area; then nothing here counts as
  // lying under the mouse.
  if (Pos.X >= 0 && Pos.Y >= 0 && Pos.X < R.Right && Pos.Y < R.Bottom) {
    Under = ControlAtPos(Pos, false);
    if (!Under) Under = this;
  }
  if (Under != MouseControl) {
    TControl* Old = MouseControl;
    MouseControl = Under;
    if (Old) Old->Perform(CM_MOUSELEAVE);
    // MouseControl was changed before either notice, so handlers see the new state. The handler of
    // the leave may change it again, for instance by removing the control; entry is reported only
    // if it still holds.
    if (Under && MouseControl == Under) Under->Perform(CM_MOUSEENTER);
  }
  if (Under) {
    // The system forgets this request once it has sent WM_MOUSELEAVE, so it is made again with
    // each move.
    TRACKMOUSEEVENT T{sizeof(T), TME_LEAVE, FHandle, 0};
    TrackMouseEvent(&T);
  }
}

void TWinControl::SetCursorMessage(TMessage& M) {
  // Messages that a child window passed up, or that concern the frame, are left to the default
  // handling.
  if (reinterpret_cast<HWND>(M.WParam) == FHandle && LOWORD(M.LParam) == HTCLIENT) {
    // The screen-wide cursor comes first, then that of the windowless child which has the capture
    // or lies under the mouse, then this control's. If all are crDefault, the window class
    // decides.
    TCursor Cur = Screen.GetCursor();
    if (Cur == crDefault) {
      TControl* C = nullptr;
      if (CaptureControl && CaptureControl->FParent == this && !IsWindowed(CaptureControl)) C = CaptureControl;
      else C = ControlAtPos(ScreenToClient(Mouse.GetCursorPos()), false);
      Cur = C ? C->FCursor : crDefault;
      if (Cur == crDefault) Cur = FCursor;
    }
    if (Cur != crDefault) {
      ::SetCursor(Screen.GetCursors(Cur));
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

void TWinControl::ReflectMessage(TMessage& M, HWND Child) {
  TWinControl* C = FindControl(Child);
  // Windows tells the parent about a control's notifications; this sends them back to the control
  // concerned, with CN_BASE added to the number so that they differ from its own messages. A
  // window without a control gets the default handling.
  if (C && C != this) M.Result = C->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
  else DefaultHandler(M);
}

void TWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT: {
      HDC DC = reinterpret_cast<HDC>(M.WParam);
      PAINTSTRUCT PS;
      // A DC in WParam belongs to the sender, as in PaintTo. Only without one does this open a
      // paint of its own, and the guard object then closes it also when painting throws.
      if (!DC) {
        if (!FHandle) return;
        DC = BeginPaint(FHandle, &PS);
      }
      struct TEnd {
        TWinControl* W;
        bool Own;
        PAINTSTRUCT& PS;
        ~TEnd() {
          if (Own) EndPaint(W->FHandle, &PS);
        }
      } End{this, M.WParam == 0, PS};
      PaintHandler(DC);
      M.Result = 0;
      return;
    }
    case WM_ERASEBKGND: {
      const TRect R = GetClientRect();
      RECT W{R.Left, R.Top, R.Right, R.Bottom};
      FillRect(reinterpret_cast<HDC>(M.WParam), &W, FBrush.GetHandle());
      M.Result = 1;
      return;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* WP = reinterpret_cast<const WINDOWPOS*>(M.LParam);
      if (!WP) return;  // nothing to store, and nothing for the default handling to read
      bool Sized = false;
      // A flag that is set means that the field was not part of the change, so the stored value
      // stays.
      if (!(WP->flags & SWP_NOMOVE)) {
        FLeft = WP->x;
        FTop = WP->y;
      }
      if (!(WP->flags & SWP_NOSIZE) && (WP->cx != FWidth || WP->cy != FHeight)) {
        FWidth = WP->cx;
        FHeight = WP->cy;
        Sized = true;
      }
      for (TControl* C : FControls) FreeCanvasDC(C);
      // The system class reacts first, since WM_SIZE is sent from its default handling; the
      // children are aligned and Resize is called after that.
      DefaultHandler(M);
      if (Sized) Realign();
      if (Sized && !(FComponentState & csLoading)) Resize();
      return;
    }
    case WM_COMMAND:
      // A null LParam means a menu or an accelerator, so there is no child to send it back to.
      if (M.LParam) return ReflectMessage(M, reinterpret_cast<HWND>(M.LParam));
      break;
    case WM_NOTIFY:
      if (M.LParam) return ReflectMessage(M, reinterpret_cast<NMHDR*>(M.LParam)->hwndFrom);
      break;
    case WM_DRAWITEM: {
      const auto* D = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
      if (D && D->CtlType != ODT_MENU) return ReflectMessage(M, D->hwndItem);
      break;
    }
    case WM_MEASUREITEM: {
      const auto* Item = reinterpret_cast<const MEASUREITEMSTRUCT*>(M.LParam);
      // This message names the child by its number and not by its window, hence the search. Menu
      // items have no control and go on to the default handling.
      if (Item && Item->CtlType != ODT_MENU)
        for (TWinControl* C : FWinControls)
          if (C->FHandle && GetDlgCtrlID(C->FHandle) == static_cast<int>(Item->CtlID))
            return ReflectMessage(M, C->FHandle);
      break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return ReflectMessage(M, reinterpret_cast<HWND>(M.LParam));
    case WM_SETCURSOR: return SetCursorMessage(M);
    case WM_MOUSELEAVE:
      // A windowed child under the mouse is its own window's to leave: the mouse
      // entering it is what made this window's leave notice.
      if (MouseControl && (MouseControl == this || (MouseControl->FParent == this && !IsWindowed(MouseControl)))) {
        TControl* Old = MouseControl;
        MouseControl = nullptr;
        Old->Perform(CM_MOUSELEAVE);
      }
      return DefaultHandler(M);
    case WM_CAPTURECHANGED:
      // LParam is the window that gets the capture. If that is this window itself, nothing was
      // lost and the record stays.
      if (CaptureControl && reinterpret_cast<HWND>(M.LParam) != FHandle &&
          (CaptureControl == this || CaptureControl->FParent == this)) {
        TControl* Lost = CaptureControl;
        // Cleared before the control hears of it, so that a capture which the handler takes anew
        // is not wiped out afterwards.
        CaptureControl = nullptr;
        // A windowless control loses the capture with its window (another window took it,
        // or the capture was released): it is told, so that a drag it runs can end.
        if (Lost != this) Lost->Perform(WM_CAPTURECHANGED, 0, M.LParam);
      }
      return DefaultHandler(M);
    case WM_CONTEXTMENU: {
      const TPoint P = PointOf(M.LParam);
      if (!(P.X == -1 && P.Y == -1))
        if (TControl* C = ControlAtPos(ScreenToClient(P), false)) M.Result = C->Perform(WM_CONTEXTMENU, M.WParam, M.LParam);
      if (M.Result == 0) TControl::Dispatch(M);
      return;
    }
    case WM_SETFOCUS:
      if (FocusChangedHook) FocusChangedHook(this);
      Perform(CM_ENTER);
      return DefaultHandler(M);
    case WM_KILLFOCUS:
      Perform(CM_EXIT);
      return DefaultHandler(M);
    case CM_ENTER: DoEnter(); return;
    case WM_GESTURE: return GestureMessage(M);
    case WM_GESTURENOTIFY: return GestureNotifyMessage(M);
    case 0x02CC: return TabletQueryMessage(M);  // WM_TABLET_QUERYSYSTEMGESTURESTATUS
    case CM_EXIT: DoExit(); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD Key = static_cast<WORD>(M.WParam);
      const TShiftState Shift = KeyboardShiftState(M.LParam);
      if (M.Msg == WM_KEYDOWN || M.Msg == WM_SYSKEYDOWN) KeyDown(Key, Shift);
      else KeyUp(Key, Shift);
      // The handlers get the key by reference. Setting it to 0 ends its way here; another value
      // goes to the default handling in place of the one pressed.
      if (Key == 0) return;
      M.WParam = Key;
      return DefaultHandler(M);
    }
    case WM_CHAR: {
      wchar_t Key = static_cast<wchar_t>(M.WParam);
      KeyPress(Key);
      if (Key == 0) return;
      M.WParam = Key;
      return DefaultHandler(M);
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      // Starts as used, so the early returns below all stop the key. Only the way to the end sets
      // 0, which lets WndProc hand the key to KeyDown.
      M.Result = 1;
      if (KeyDownHook) {
        WORD Key = static_cast<WORD>(M.WParam);
        if (KeyDownHook(this, Key, KeyboardShiftState(M.LParam)) || Key == 0) return;
        M.WParam = Key;
      }
      if (Perform(CM_CHILDKEY, M.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
      // Mask is the dialog code by which a control claims the key, such as DLGC_WANTTAB for Tab.
      // Return goes to the top parent unless CM_WANTSPECIALKEY answers other than 0 or the control
      // reports DLGC_WANTALLKEYS. Keys that leave the mask 0 skip this step.
      UINT Mask = 0;
      switch (M.WParam) {
        case VK_TAB: Mask = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: Mask = DLGC_WANTARROWS; break;
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL: Mask = DLGC_WANTALLKEYS; break;
      }
      // A key the control does not want is the dialog's: Tab, the arrows, Return.
      if (Mask && Perform(CM_WANTSPECIALKEY, M.WParam, M.LParam) == 0 &&
          !(Perform(WM_GETDLGCODE) & (Mask | DLGC_WANTALLKEYS)) &&
          GetTopParent()->Perform(CM_DIALOGKEY, M.WParam, M.LParam) != 0)
        return;
      M.Result = 0;
      return;
    }
    case CN_CHAR:
      // A character the control does not take may be a hot key of another one.
      M.Result = !(Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) &&
                 GetTopParent()->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0;
      return;
    case CN_SYSCHAR:
      // Alt+Space is kept out because it belongs to the system: it opens the window's menu.
      M.Result = M.WParam != VK_SPACE && GetTopParent()->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0;
      return;
    case CN_KEYUP:
    case CN_SYSKEYUP:
    case CM_CHILDKEY:
    case CM_WANTSPECIALKEY: M.Result = 0; return;
    case CM_DIALOGKEY:
      // CN_KEYDOWN sends this to the top parent; a control that has a parent leaves the key alone.
      M.Result = !FParent && DialogKey(M);
      return;
    case CM_DIALOGCHAR: return Broadcast(M);
    case CM_COLORCHANGED:
      // The brush fills the background and answers the colour requests of system controls, so it
      // has to change before anything is drawn again. The children are told next, and those with
      // FParentColor set take the colour over.
      FBrush.SetColor(FColor);
      NotifyControls(CM_PARENTCOLORCHANGED);
      Invalidate();
      return;
    case CM_FONTCHANGED:
      if (FHandle) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 0);
      NotifyControls(CM_PARENTFONTCHANGED);
      Invalidate();
      return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    case CM_ENABLEDCHANGED:
      if (FHandle) EnableWindow(FHandle, FEnabled);
      Invalidate();
      return;
  }
  TControl::Dispatch(M);
}

void TWinControl::DefaultHandler(TMessage& M) {
  // A colour request reflected by the parent ends here, so the control answers with its own font
  // and brush. The system uses the returned brush without freeing it, so it stays the property of
  // FBrush.
  if (M.Msg >= CN_CTLCOLORMSGBOX && M.Msg <= CN_CTLCOLORSTATIC) {
    HDC DC = reinterpret_cast<HDC>(M.WParam);
    SetTextColor(DC, ColorToRGB(FFont->GetColor()));
    SetBkColor(DC, ColorToRGB(FBrush.GetColor()));
    M.Result = reinterpret_cast<LRESULT>(FBrush.GetHandle());
    return;
  }
  // The library's own notifications mean nothing to a system class.
  if (!FHandle || (M.Msg >= CM_BASE && M.Msg < 0xC000)) {
    M.Result = 0;
    return;
  }
  M.Result = CallWindowProcW(FDefWndProc ? FDefWndProc : DefWindowProcW, FHandle, M.Msg, M.WParam, M.LParam);
}

// ---------------------------------------------------------------------------
// Painting

void TWinControl::PaintWindow(HDC DC) {
  TMessage M{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  // Goes to the system class's procedure directly. Through Perform, the message would reach
  // PaintHandler again, which calls this method.
  DefaultHandler(M);
}

void TWinControl::PaintHandler(HDC DC) {
  // What the windowless children cover fully is left out of this control's own
  // painting: they paint it themselves, and nothing flickers under them.
  int Clip = SIMPLEREGION;
  const int Saved = SaveDC(DC);
  for (TControl* C : FControls) {
    if (!C->FVisible || C->FOpacity == 0) continue;
    const TRect O = C->GetOpaqueRect();
    if (IsEmpty(O)) continue;
    Clip = ExcludeClipRect(DC, C->FLeft + O.Left, C->FTop + O.Top, C->FLeft + O.Right, C->FTop + O.Bottom);
    // Once nothing is left to paint, further exclusions change nothing, and the control's own
    // painting is skipped altogether.
    if (Clip == NULLREGION) break;
  }
  if (Clip != NULLREGION) PaintWindow(DC);
  // Lifts the exclusions before the children are painted; otherwise the opaque ones would be
  // clipped away themselves.
  RestoreDC(DC, Saved);
  PaintControls(DC);
}

void TWinControl::PaintControls(HDC DC) {
  // Goes from the bottom of the z order to the top, so later children paint over earlier ones.
  for (size_t I = 0; I < FControls.size(); ++I) {
    TControl* C = FControls[I];
    if (!C->FVisible || C->FOpacity == 0) continue;
    RECT R{C->FLeft, C->FTop, C->FLeft + C->FWidth, C->FTop + C->FHeight};
    if (!RectVisible(DC, &R)) continue;
    // The child gets the DC with its own origin and clipped to its bounds. Restoring it after each
    // child keeps the shifts and clips from adding up.
    const int Saved = SaveDC(DC);
    MoveWindowOrg(DC, C->FLeft, C->FTop);
    IntersectClipRect(DC, 0, 0, C->FWidth, C->FHeight);
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, Saved);
  }
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
  const int Saved = SaveDC(DC);
  // Shifts add up on the way down: a control painted at (100, 100) with a child window at (10, 10)
  // puts the child at (110, 110).
  MoveWindowOrg(DC, X, Y);
  const TRect R = GetClientRect();
  IntersectClipRect(DC, 0, 0, R.Right, R.Bottom);
  // Lets paint code tell a copy into another DC from painting on the screen; the guard object
  // takes it back however the call ends.
  FControlState |= csPaintCopy;
  struct TClear {
    TControlState& S;
    ~TClear() { S &= ~csPaintCopy; }
  } Clear{FControlState};
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (TWinControl* C : FWinControls)
    if (C->FVisible) C->PaintTo(DC, C->FLeft, C->FTop);
  RestoreDC(DC, Saved);
}

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::FreeHandle() {
  // FDeviceContext is set only for a DC that this canvas fetched itself. One lent by TPaintScope
  // is not recorded here and so is not released.
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  auto* W = dynamic_cast<TWinControl*>(FControl);
  TWinControl* Host = W ? W : FControl->GetParent();
  if (!Host) return;
  // Makes the window if needed. It is remembered because ReleaseDC wants the window along with the
  // DC.
  FWindowHandle = Host->GetHandle();
  FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!FDeviceContext) return;
  if (!W) {
    // The windowless control's own coordinates, clipped to its area.
    SetWindowOrgEx(FDeviceContext, -FControl->GetLeft(), -FControl->GetTop(), nullptr);
    IntersectClipRect(FDeviceContext, 0, 0, FControl->GetWidth(), FControl->GetHeight());
  }
  SetHandle(FDeviceContext);
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  auto* C = new TControlCanvas();
  C->SetControl(this);
  // FCanvas takes the canvas over, and ~TControl deletes it.
  FCanvas = C;
}

void TGraphicControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_PAINT) {
    // A message without a DC is answered but paints nothing: this control has no window to open a
    // paint on, and PaintControls always passes one.
    if (M.WParam) {
      TPaintScope Scope(FCanvas, reinterpret_cast<HDC>(M.WParam));
      Paint();
    }
    M.Result = 0;
    return;
  }
  TControl::Dispatch(M);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  auto* C = new TControlCanvas();
  C->SetControl(this);
  FCanvas = C;
}

void TCustomControl::PaintWindow(HDC DC) {
  // The canvas draws on the paint's DC for this call alone, so Paint replaces the drawing of the
  // system class.
  TPaintScope Scope(FCanvas, DC);
  Paint();
}

// ---------------------------------------------------------------------------
// Screen and mouse

// Made before and freed after the objects of the other units (the forms list
// their forms here to the last).
TScreen Screen __attribute__((init_priority(200)));
TMouse Mouse __attribute__((init_priority(200)));

void TScreen::LoadStandardCursors() {
  if (FStandardLoaded) return;
  FStandardLoaded = true;
  static const struct {
    TCursor Id;
    const wchar_t* Name;
  } Table[] = {
      {crArrow, IDC_ARROW},       {crCross, IDC_CROSS},   {crIBeam, IDC_IBEAM},       {crSizeNESW, IDC_SIZENESW},
      {crSizeNS, IDC_SIZENS},     {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE}, {crUpArrow, IDC_UPARROW},
      {crHourGlass, IDC_WAIT},    {crDrag, IDC_ARROW},    {crNoDrop, IDC_NO},         {crHSplit, IDC_SIZEWE},
      {crVSplit, IDC_SIZENS},     {crNo, IDC_NO},         {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},
      {crHandPoint, IDC_HAND},    {crSizeAll, IDC_SIZEALL},
  };
  for (auto& E : Table) FCursors[E.Id] = LoadCursorW(nullptr, E.Name);
  // Null is a real entry here, as setting a null cursor hides it. The lookups therefore ask
  // whether the entry exists and not whether the handle is null.
  FCursors[crNone] = nullptr;
  // This copy lets ReplaceStandardCursor put the system's cursor back when it is given null.
  FSystemCursors = FCursors;
}

HCURSOR TScreen::GetCursors(TCursor Index) {
  LoadStandardCursors();
  auto It = FCursors.find(Index);
  return It != FCursors.end() ? It->second : FCursors[crArrow];
}

void TScreen::SetCursors(TCursor Index, HCURSOR Cursor) {
  // Numbers above 0 are for cursors added by the program. The standard ones, 0 and below, change
  // through ReplaceStandardCursor.
  if (Index <= 0) return;
  if (Cursor) FCursors[Index] = Cursor;
  else FCursors.erase(Index);
}

void TScreen::ReplaceStandardCursor(TCursor Index, HCURSOR Cursor) {
  if (Index > 0) return;
  LoadStandardCursors();
  const auto System = FSystemCursors.find(Index);
  if (Cursor) FCursors[Index] = Cursor;
  else if (System != FSystemCursors.end()) FCursors[Index] = System->second;
  else FCursors.erase(Index);
}

bool TScreen::HasCursor(TCursor Index) {
  LoadStandardCursors();
  return Index == crDefault || FCursors.count(Index) != 0;
}

void TScreen::SetCursor(TCursor Value) {
  // Counts calls, not changes: it goes up even when the value stays the same.
  ++FCursorCount;
  if (Value == FCursor) return;
  FCursor = Value;
  if (Value != crDefault) {
    ::SetCursor(GetCursors(Value));
    return;
  }
  // Back to each control's own: the window of this thread under the mouse sets it.
  POINT P;
  if (!::GetCursorPos(&P)) return;
  HWND W = WindowFromPoint(P);
  // Windows of other threads are left alone: sending to them would wait until that thread answers.
  if (!W || GetWindowThreadProcessId(W, nullptr) != GetCurrentThreadId()) return;
  // Repeats what the system does when the mouse moves, a hit test and then WM_SETCURSOR, so the
  // control's own cursor shows at once and not only at the next move. FCursor is already crDefault
  // here, which makes SetCursorMessage look at the controls.
  const LRESULT Hit = SendMessageW(W, WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y));
  SendMessageW(W, WM_SETCURSOR, reinterpret_cast<WPARAM>(W), MAKELPARAM(Hit, WM_MOUSEMOVE));
}

TPoint TMouse::GetCursorPos() const {
  POINT P{0, 0};
  ::GetCursorPos(&P);
  return {P.x, P.y};
}

void TMouse::SetCapture(HWND Value) const {
  if (Value) ::SetCapture(Value);
  else ReleaseCapture();
}

int TMouse::GetWheelScrollLines() const {
  // Stays 3 if the system does not answer. The setting for scrolling by whole pages is the largest
  // UINT, which comes out as -1.
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  return static_cast<int>(Lines);
}

// ---------------------------------------------------------------------------
// Utility windows

namespace {

LRESULT CALLBACK UtilWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // The property is missing during creation and again after DeallocateHWnd has taken it off;
  // messages at those times get the default handling.
  auto* Method = static_cast<TWndMethod*>(GetPropW(Wnd, MethodProp()));
  if (!Method) return DefWindowProcW(Wnd, Msg, W, L);
  TMessage M{Msg, W, L, 0};
  if (!Guarded(L"Utility window", [&] { (*Method)(M); })) return DefWindowProcW(Wnd, Msg, W, L);
  return M.Result;
}

const wchar_t* UtilClass() {
  // The class is registered once, at the first use. N only has to live through the call, because
  // the system keeps its own copy of the name.
  static const String Name = [] {
    String N = L"VxUtilWindow";
    WNDCLASSW WC{};
    WC.lpfnWndProc = UtilWindowProc;
    WC.hInstance = ModuleHandle();
    WC.lpszClassName = N.c_str();
    RegisterClassW(&WC);
    return N;
  }();
  return Name.c_str();
}

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
  // A message-only window: it is never shown and gets no broadcast messages.
  HWND H = CreateWindowExW(0, UtilClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleHandle(), nullptr);
  if (!H) RaiseLastOSError();
  // The copy on the heap belongs to the window until DeallocateHWnd frees it. It is attached after
  // creation, so the method does not see the creation messages.
  if (Method) SetPropW(H, MethodProp(), new TWndMethod(std::move(Method)));
  return H;
}

HWND AllocateTopLevelHWnd(TWndMethod Method, DWORD ExStyle, HWND Owner) {
  // A real top-level window, which broadcasts can reach and which can have an owner; it starts
  // hidden and without size.
  HWND H = CreateWindowExW(ExStyle, UtilClass(), L"", WS_POPUP, 0, 0, 0, 0, Owner, nullptr, ModuleHandle(), nullptr);
  if (!H) RaiseLastOSError();
  if (Method) SetPropW(H, MethodProp(), new TWndMethod(std::move(Method)));
  return H;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  // Taken off first, so that the messages of the destruction no longer reach the method. It is
  // deleted once the window is gone.
  auto* Method = static_cast<TWndMethod*>(RemovePropW(Wnd, MethodProp()));
  DestroyWindow(Wnd);
  delete Method;
}
