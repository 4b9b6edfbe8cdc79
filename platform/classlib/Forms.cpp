/*
 * Ties forms to their windows, runs the message loops and hints, and keeps the list of displays.
 * ProcessMessage and ShowModal take messages from the queue and hand them to DispatchOne, which
 * catches what handlers throw; a form's messages end up in TCustomForm::Dispatch. Forms and
 * Application share Screen's form list, active form and active control, which have to be cleared
 * whenever a form or control goes. Inside a host program, marked by FIsLibrary, Application shows
 * no hints or message boxes and posts no quit message.
 */
#include "Forms.h"

#include <windowsx.h>

#include <algorithm>

#include "Menus.h"

TApplication Application;

namespace {

// The library's own exceptions carry their text as a String; the text of others is read as UTF-8.
String MessageOf(const std::exception& E) {
  if (const auto* X = dynamic_cast<const Exception*>(&E)) return X->Message();
  return UTF8ToString(E.what());
}

TRect RectOf(const RECT& R) { return {R.left, R.top, R.right, R.bottom}; }

// The key preview of the focused control's form, then the menu shortcuts.
bool FormsKeyDown(TWinControl* Control, WORD& Key, TShiftState Shift) {
  // A form that has the focus itself gets no preview.
  if (TCustomForm* F = GetParentForm(Control); F && F->GetKeyPreview() && F != Control) {
    F->PreviewKeyDown(Key, Shift);
    // The preview swallows a key by setting it to 0; no menu shortcut is looked up then.
    if (Key == 0) return true;
  }
  return IsMenuKey(Control, Key, Shift);
}

void FormsFocusChanged(TWinControl* Control) {
  if (TCustomForm* F = GetParentForm(Control)) F->SetFocusedControl(Control);
}

void FormsException(const String& Message) { Application.HandleException(Message); }

struct TDisableState {
  HWND Except;
  std::vector<HWND> List;
};

BOOL CALLBACK NoteEnabledWindow(HWND W, LPARAM L) {
  auto* S = reinterpret_cast<TDisableState*>(L);
  // Windows that are disabled already stay off the list. With nested modal forms the inner one
  // therefore does not enable what the outer one disabled.
  if (W != S->Except && IsWindowVisible(W) && IsWindowEnabled(W)) S->List.push_back(W);
  return TRUE;
}

// The enabled visible top-level windows of this thread but Except, disabled.
std::vector<HWND> DisableThreadWindows(HWND Except) {
  // The windows are collected first and disabled afterwards, and the list goes back to the caller,
  // which must enable the same ones again.
  TDisableState S{Except, {}};
  EnumThreadWindows(GetCurrentThreadId(), NoteEnabledWindow, reinterpret_cast<LPARAM>(&S));
  for (HWND W : S.List) EnableWindow(W, FALSE);
  return S.List;
}

void CALLBACK HintTimerProc(HWND, UINT, UINT_PTR, DWORD) { Application.ShowHintWindow(); }

BOOL CALLBACK NoteMonitor(HMONITOR H, HDC, LPRECT, LPARAM L) {
  auto* List = reinterpret_cast<std::vector<TMonitor>*>(L);
  MONITORINFO MI{};
  MI.cbSize = sizeof(MI);
  // Returning TRUE skips this display and goes on with the next; FALSE would end the enumeration.
  if (!GetMonitorInfoW(H, &MI)) return TRUE;
  TMonitor M;
  M.Handle = H;
  M.MonitorNum = static_cast<int>(List->size());
  M.BoundsRect = RectOf(MI.rcMonitor);
  M.WorkareaRect = RectOf(MI.rcWork);
  M.Primary = (MI.dwFlags & MONITORINFOF_PRIMARY) != 0;
  HDC DC = GetDC(nullptr);
  // Read from the DC of the whole screen, so all entries of the list get the same density.
  M.PixelsPerInch = GetDeviceCaps(DC, LOGPIXELSY);
  ReleaseDC(nullptr, DC);
  List->push_back(M);
  return TRUE;
}

// Set by ShowHintWindow before it measures and shows the window; PaintHint draws from it at any
// later repaint.
String HintWindowText;

void PaintHint(HWND Wnd) {
  PAINTSTRUCT PS;
  // BeginPaint also marks the window as painted; without it the system would keep sending
  // WM_PAINT.
  HDC DC = BeginPaint(Wnd, &PS);
  RECT R;
  GetClientRect(Wnd, &R);
  FillRect(DC, &R, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(DC, &R, GetSysColorBrush(COLOR_INFOTEXT));
  InflateRect(&R, -3, -1);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, GetSysColor(COLOR_INFOTEXT));
  HGDIOBJ Old = SelectObject(DC, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(DC, HintWindowText.c_str(), -1, &R, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(DC, Old);
  EndPaint(Wnd, &PS);
}

}  // namespace

TCustomForm* GetParentForm(TControl* Control) {
  // The search starts at Control itself, so a form gives itself, and a control in a docked form
  // gives the docked form and not the outer one.
  for (TControl* C = Control; C; C = C->GetParent())
    if (auto* F = dynamic_cast<TCustomForm*>(C)) return F;
  return nullptr;
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FControlStyle |= csAcceptsControls;
  FParentColor = false;
  FParentFont = false;
  SetColor(clBtnFace);
  TControl::SetBounds(0, 0, 320, 240);
  FPixelsPerInch = Screen.GetPixelsPerInch();
  // The destructor takes the form out again. WMActivate relies on the form being in this list.
  Screen.FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  // A modal loop that runs this form hears that it has gone.
  if (FModalGone) *FModalGone = true;
  Destroying();
  // OnDestroy runs while the form is still in Screen's list and its active control is still set.
  if (OnDestroy) OnDestroy(this);
  auto& Forms = Screen.FForms;
  Forms.erase(std::remove(Forms.begin(), Forms.end(), this), Forms.end());
  if (Screen.FActiveForm == this) Screen.FActiveForm = nullptr;
  // Screen would otherwise keep a pointer to a control that goes with this form.
  if (Screen.FActiveControl && ContainsControl(Screen.FActiveControl)) Screen.FActiveControl = nullptr;
  if (Application.GetMainForm() == this) Application.SetMainForm(nullptr);
  if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
}

// SetActiveControl and SetFocusedControl ask for this call with FreeNotification, so a control
// that is freed leaves no dangling pointer here or in Screen.
void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == Screen.FActiveControl) Screen.FActiveControl = nullptr;
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // A form made at another screen density takes this one's.
  if (FScaled && FPixelsPerInch != Screen.GetPixelsPerInch()) ScaleBy(Screen.GetPixelsPerInch(), FPixelsPerInch);
  // OnCreate comes after the scaling, so its handler sees the final sizes.
  DoCreate();
}

void TCustomForm::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WindowClass.style |= CS_DBLCLKS;
  // A docked form keeps the child window's style that TWinControl set up; the rest is for windows
  // of their own.
  if (!IsTopLevel()) return;
  P.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  P.ExStyle = 0;
  bool Icons = true;
  switch (FBorderStyle) {
    case bsNone:
      P.Style |= WS_POPUP;
      Icons = false;
      break;
    case bsSingle: P.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: P.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      P.Style |= WS_POPUP | WS_CAPTION;
      P.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      P.Style |= WS_CAPTION;
      P.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      P.Style |= WS_CAPTION | WS_THICKFRAME;
      P.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (Icons && (FBorderIcons & biSystemMenu)) {
    P.Style |= WS_SYSMENU;
    if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
      if (FBorderIcons & biMinimize) P.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons & biMaximize) P.Style |= WS_MAXIMIZEBOX;
    }
    // The system shows the help button on a caption that has no minimise or maximise box.
    if (FBorderIcons & biHelp) P.ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (FFormStyle == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
  if (!FEnabled) P.Style |= WS_DISABLED;
  // CW_USEDEFAULT leaves the choice to the system; CreateWnd reads the result back into the
  // fields.
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) P.X = P.Y = CW_USEDEFAULT;
  if (FPosition == poDefault || FPosition == poDefaultSizeOnly) P.Width = P.Height = CW_USEDEFAULT;
  // Our program's main form has its own task-bar button; the other forms, and
  // every form inside a library, are owned by the application's main window.
  if (Application.GetMainForm() == this) P.WndParent = Application.GetIsLibrary() ? Application.GetHandle() : nullptr;
  else P.WndParent = Application.GetMainFormHandle();
  // A host's stale window owns nothing.
  if (P.WndParent && (P.WndParent == FHandle || !IsWindow(P.WndParent))) P.WndParent = nullptr;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // The icon belongs to the window and not to the form, so each new window has to be given it
  // again.
  if (FIcon) SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
  RECT R;
  GetWindowRect(FHandle, &R);
  // GetWindowRect answers in screen coordinates, which would be wrong for a docked form, whose
  // position counts from its parent.
  if (IsTopLevel()) {
    // The system's default place, when it chose one.
    FLeft = R.left;
    FTop = R.top;
    FWidth = R.right - R.left;
    FHeight = R.bottom - R.top;
    // A form that was visible when its window was made anew comes back without taking the
    // activation.
    if (FVisible) ShowWindow(FHandle, SW_SHOWNA);
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border goes into the style in CreateParams, so the window is made again to show the
  // change.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  // Unlike the border, topmost can be changed on a live window. Without a window the field is
  // enough, as CreateParams reads it.
  if (FHandle && IsTopLevel())
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TCustomForm::GetWindowState() {
  // The window is asked because the user can minimise or maximise it without SetWindowState; the
  // field answers while there is no window.
  if (FHandle && IsTopLevel()) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // Kept for a hidden form too: VisibleChanged picks its show command from it.
  FWindowState = Value;
  if (FHandle && FVisible && IsTopLevel())
    ShowWindow(FHandle, Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

TRect TCustomForm::GetRestoredBounds() {
  WINDOWPLACEMENT WP{};
  WP.length = sizeof(WP);
  if (FHandle && IsTopLevel() && GetWindowPlacement(FHandle, &WP)) return RectOf(WP.rcNormalPosition);
  return GetBoundsRect();
}

// The frame is the difference between the two widths: 320 outside and 304 inside make 16, so a
// client width of 400 asks for 416.
void TCustomForm::SetClientWidth(int Value) { SetWidth(Value + FWidth - GetClientWidth()); }
void TCustomForm::SetClientHeight(int Value) { SetHeight(Value + FHeight - GetClientHeight()); }

const TMonitor* TCustomForm::GetMonitor() { return Screen.MonitorFromWindow(GetHandle()); }

void TCustomForm::PlaceOnFirstShow() {
  // Later shows leave the form where the user put it.
  if (FPlaced) return;
  FPlaced = true;
  TRect Area;
  switch (FPosition) {
    case poScreenCenter: Area = Screen.GetWorkAreaRect(); break;
    case poDesktopCenter: Area = Screen.GetDesktopRect(); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* Other = FPosition == poMainFormCenter ? Application.GetMainForm() : dynamic_cast<TCustomForm*>(FOwner);
      // A form that is missing, hidden, without a window or this one itself cannot serve as the
      // centre; the work area replaces it.
      if (Other && Other != this && Other->HandleAllocated() && Other->GetVisible()) {
        RECT R;
        GetWindowRect(Other->GetHandle(), &R);
        Area = RectOf(R);
      } else {
        Area = Screen.GetWorkAreaRect();
      }
      break;
    }
    // The remaining positions keep the bounds that the form or the system chose.
    default: return;
  }
  // In an area of 1920 by 1040 at the origin a form of 320 by 240 goes to 800, 400.
  SetBounds(Area.Left + (Area.Width() - FWidth) / 2, Area.Top + (Area.Height() - FHeight) / 2, FWidth, FHeight);
}

void TCustomForm::VisibleChanged() {
  if (FVisible) {
    HandleNeeded();
    if (IsTopLevel()) {
      // Placed before ShowWindow, so that the form does not appear in one place and jump to
      // another.
      PlaceOnFirstShow();
      const int Cmd = FWindowState == wsMaximized   ? SW_SHOWMAXIMIZED
                      : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                                    : SW_SHOWNORMAL;
      ShowWindow(FHandle, Cmd);
    }
    DoShow();
  } else {
    if (Screen.FActiveForm == this) Screen.FActiveForm = nullptr;
    DoHide();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (!FHandle) return;
  if (IsTopLevel()) {
    // A form that was visible already gets no new show command, so it is raised here.
    SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(FHandle);
  } else {
    BringToFront();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

// Asks CloseQuery first, then lets OnClose change the action from caHide; caNone keeps the form
// open.
void TCustomForm::Close() {
  // A modal form just gets a result here. The loop in ShowModal then asks CloseQuery and DoClose,
  // so they are not asked twice.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) return;
  // Closing the main form ends the program whatever the action is, unless it is caNone.
  if (Application.GetMainForm() == this) return Application.Terminate();
  switch (Action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

// The delete waits for a posted message, so a form may call this from its own handler and still
// finish that handler.
void TCustomForm::Release() {
  FReleasing = true;
  PostMessageW(GetHandle(), CM_RELEASE, 0, 0);
}

TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FModal || !IsTopLevel())
    throw EInvalidOperation(L"Cannot make a visible window modal");
  // A drag or menu that holds the mouse is told to stop, or it would go on in a window that is
  // about to be disabled.
  if (HWND C = GetCapture()) SendMessageW(C, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  // Noted before the windows are disabled, since that can change which one is active.
  const HWND Previous = GetActiveWindow();
  // The window must exist by now: DisableThreadWindows spares it by its handle, and a null handle
  // would spare none.
  HandleNeeded();
  FModal = true;
  Application.ModalStarted();
  const std::vector<HWND> Disabled = DisableThreadWindows(FHandle);
  // The destructor sets this flag through FModalGone. It lives on this stack frame, so it can
  // still be read when the form is gone, and it is tested after calls that may free the form,
  // before a member is touched.
  bool Gone = false;
  FModalGone = &Gone;
  // Its destructor runs on each way out, exceptions included, so the other windows do not stay
  // disabled.
  struct TEnd {
    TCustomForm* F;
    const std::vector<HWND>& Disabled;
    HWND Previous;
    const bool& Gone;
    ~TEnd() {
      // The windows come back before the form goes, so the system activates one of
      // them; also when a handler freed the form during the loop.
      for (HWND W : Disabled)
        if (IsWindow(W)) EnableWindow(W, TRUE);
      if (!Gone) {
        F->FModalGone = nullptr;
        F->Hide();
        F->FModal = false;
      }
      Application.ModalFinished();
      if (Previous && IsWindow(Previous)) SetActiveWindow(Previous);
    }
  } End{this, Disabled, Previous, Gone};
  // Cleared before Show, so that a result set by an OnShow handler is kept and the loop ends
  // before its first turn.
  FModalResult = mrNone;
  Show();
  while (FModalResult == mrNone) {
    MSG Msg;
    if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      // An OnIdle handler may free the form, hence the test that follows.
      Application.Idle();
      if (Gone) return mrCancel;
      continue;
    }
    // PeekMessageW has taken the quit message out of the queue, so it is posted again for the
    // outer loop.
    if (Msg.message == WM_QUIT) {
      // The loop that asked for the end hears of it too.
      PostQuitMessage(static_cast<int>(Msg.wParam));
      FModalResult = mrCancel;
      break;
    }
    Application.DispatchOne(Msg);
    if (Gone) return mrCancel;
    // A result set by a handler is a request: if CloseQuery refuses or OnClose answers caNone, it
    // goes back to mrNone and the loop goes on.
    if (FModalResult != mrNone) {
      TCloseAction Action = caHide;
      if (!CloseQuery()) Action = caNone;
      else DoClose(Action);
      if (Gone) return mrCancel;
      if (Action == caNone) FModalResult = mrNone;
    }
    // A handler may hide the form without giving a result; without this line the loop would run on
    // with nothing on the screen to end it.
    if (!FVisible && FModalResult == mrNone) FModalResult = mrCancel;
  }
  return FModalResult;
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (FActiveControl == Value) return;
  // Null is allowed and clears the active control.
  if (Value && (Value == this || !ContainsControl(Value)))
    throw EInvalidOperation(L"Invalid active control: it is not a control of this form");
  if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = Value;
  if (Value) Value->FreeNotification(this);
  // In an inactive form the control is just remembered; WMActivate gives it the focus later.
  if (Value && FActive && Value->CanFocus()) Value->SetFocus();
}

// Records a focus that has already moved, so it sets none itself. FormsFocusChanged calls it with
// the control's nearest form.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (Control != this && Control != FActiveControl && ContainsControl(Control)) {
    if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = Control;
    Control->FreeNotification(this);
  }
  Screen.FActiveControl = Control;
  if (Screen.FActiveForm != this && !IsTopLevel()) {
    // A docked form gets no activation of its own: the focus entering it is one.
    TCustomForm* Old = Screen.FActiveForm;
    // The form left behind is told here only if it is docked; a window of its own gets WM_ACTIVATE
    // from the system.
    if (Old && !Old->IsTopLevel() && Old->FActive) {
      Old->FActive = false;
      Old->Deactivate();
    }
    Screen.FActiveForm = this;
    FActive = true;
    Activate();
  }
  return true;
}

void TCustomForm::SetFocus() {
  if (!IsTopLevel()) return TWinControl::SetFocus();
  SetForegroundWindow(GetHandle());
  SetActiveWindow(FHandle);
  // Comes last, so that the focus ends on the control and not on the form's window.
  if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
}

void TCustomForm::ChangeScale(int M, int D) {
  if (M <= 0 || D <= 0 || M == D) return;
  // A window of its own keeps its place on the screen.
  const int L = FLeft, T = FTop;
  TWinControl::ChangeScale(M, D);
  if (IsTopLevel()) SetBounds(L, T, FWidth, FHeight);
  // Going from 96 to 144 gives MulDiv(96, 144, 96) = 144. The form then matches the screen, and
  // Loaded does not scale it a second time.
  FPixelsPerInch = MulDiv(FPixelsPerInch, M, D);
}

void TCustomForm::WMActivate(TMessage& M) {
  // The system's own answer to an activation puts the focus on the form's window, so it has to
  // come before the active control gets the focus below.
  DefaultHandler(M);
  if (LOWORD(M.WParam) == WA_INACTIVE) {
    // Deactivate runs once, even if the system reports the loss again.
    if (!FActive) return;
    FActive = false;
    Deactivate();
    return;
  }
  FActive = true;
  Screen.FActiveForm = this;
  auto& Forms = Screen.FForms;
  // Moves this form to the front and keeps the order of the others: with A, B, C in the list,
  // activating C gives C, A, B. The + 1 needs the form to be in the list.
  std::rotate(Forms.begin(), std::find(Forms.begin(), Forms.end(), this), std::find(Forms.begin(), Forms.end(), this) + 1);
  Activate();
  if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
}

void TCustomForm::WMWindowPosChanging(TMessage& M) {
  auto* WP = reinterpret_cast<WINDOWPOS*>(M.LParam);
  if (WP && FScreenSnap && IsTopLevel() && !(WP->flags & SWP_NOMOVE)) {
    // Edges near the work area's go onto them.
    const TMonitor* Mon = Screen.MonitorFromRect(Bounds(WP->x, WP->y, FWidth, FHeight));
    if (Mon) {
      const TRect A = Mon->WorkareaRect;
      // With SWP_NOSIZE the message's cx and cy carry no size, so the current one counts.
      const int W = (WP->flags & SWP_NOSIZE) ? FWidth : WP->cx, H = (WP->flags & SWP_NOSIZE) ? FHeight : WP->cy;
      // With a buffer of 10 and a work area that starts at 0, an x of 7 becomes 0. The right edge
      // is tried when the left one is not near, and the vertical axis is handled apart from this.
      if (std::abs(WP->x - A.Left) <= FSnapBuffer) WP->x = A.Left;
      else if (std::abs(WP->x + W - A.Right) <= FSnapBuffer) WP->x = A.Right - W;
      if (std::abs(WP->y - A.Top) <= FSnapBuffer) WP->y = A.Top;
      else if (std::abs(WP->y + H - A.Bottom) <= FSnapBuffer) WP->y = A.Bottom - H;
    }
  }
  // Passed on after the change, so the default handling sees the snapped position.
  DefaultHandler(M);
}

void TCustomForm::WMSetCursor(TMessage& M) { TWinControl::Dispatch(M); }

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ACTIVATE: return WMActivate(M);
    case WM_MOUSEACTIVATE: return WMMouseActivate(M);
    case WM_NCACTIVATE: return WMNCActivate(M);
    case WM_NCCALCSIZE: return WMNCCalcSize(M);
    case WM_NCHITTEST: return WMNCHitTest(M);
    case WM_NCPAINT: return WMNCPaint(M);
    case WM_SIZING: return WMSizing(M);
    case WM_GETMINMAXINFO: return WMGetMinMaxInfo(M);
    case WM_WINDOWPOSCHANGING: return WMWindowPosChanging(M);
    case WM_SETCURSOR: return WMSetCursor(M);
    case WM_CLOSE:
      // Not passed on, because the system's default answer to WM_CLOSE destroys the window without
      // asking the form.
      Close();
      M.Result = 0;
      return;
    case CM_RELEASE:
      // Only a form that asked goes; the message from anyone else means nothing.
      if (FReleasing) delete this;
      // Nothing may touch the form after the delete, so the method ends here.
      return;
    case CM_VISIBLECHANGED: return VisibleChanged();
    case WM_DISPLAYCHANGE:
      Screen.DisplayChanged();
      return DefaultHandler(M);
  }
  TWinControl::Dispatch(M);
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication() : TComponent(nullptr) {
  // These hooks let the control layer report exceptions, keys, focus changes and popup menus
  // upwards.
  WindowProcException = FormsException;
  KeyDownHook = FormsKeyDown;
  FocusChangedHook = FormsFocusChanged;
  ShowPopupMenu = ShowControlPopupMenu;
}

TApplication::~TApplication() {
  // The hooks go first, so that nothing calls into the object while the rest of it is taken down.
  WindowProcException = nullptr;
  KeyDownHook = nullptr;
  FocusChangedHook = nullptr;
  ShowPopupMenu = nullptr;
  CancelHint();
  DestroyComponents();
  DeallocateHWnd(FHintWindow);
  DeallocateHWnd(FOwnWindow);
}

HWND TApplication::GetHandle() {
  // A handle set from outside comes first; otherwise the application makes a window of its own on
  // the first call and keeps it.
  if (FHandle) return FHandle;
  if (!FOwnWindow)
    FOwnWindow = AllocateTopLevelHWnd([this](TMessage& M) {
      if (M.Msg == WM_DISPLAYCHANGE) Screen.DisplayChanged();
      M.Result = DefWindowProcW(FOwnWindow, M.Msg, M.WParam, M.LParam);
    });
  return FOwnWindow;
}

HWND TApplication::GetMainFormHandle() {
  // The callback is asked first; if there is none or it gives null, the main form's window
  // follows, and then the application's own.
  if (OnGetMainFormHandle)
    if (HWND H = OnGetMainFormHandle()) return H;
  if (FMainForm && FMainForm->HandleAllocated()) return FMainForm->GetHandle();
  return GetHandle();
}

void TApplication::DispatchOne(MSG& Msg) {
  // The catch lies inside the loops that call this, so a handler that throws costs one message and
  // not the loop.
  try {
    bool Handled = false;
    if (OnMessage) OnMessage(Msg, Handled);
    // A message that OnMessage handled is neither translated nor dispatched, and starts no hint.
    if (Handled) return;
    if (Msg.message == WM_MOUSEMOVE && !FIsLibrary) HintMouseMessage(FindDragTarget(Mouse.GetCursorPos(), true));
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  } catch (const std::exception& E) {
    HandleException(MessageOf(E));
  }
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // The quit message counts as processed, so false means just that the queue was empty.
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  DispatchOne(Msg);
  return true;
}

void TApplication::ProcessMessages() {
  MSG Msg;
  while (ProcessMessage(Msg)) {
  }
}

void TApplication::Idle() {
  bool Done = true;
  if (OnIdle) {
    try {
      OnIdle(this, Done);
    } catch (const std::exception& E) {
      HandleException(MessageOf(E));
    }
  }
  // Sleeps until a new message comes. A handler that sets Done to false is called again as soon as
  // the queue is empty, which keeps the processor busy.
  if (Done) WaitMessage();
}

void TApplication::HandleMessage() {
  MSG Msg;
  if (!ProcessMessage(Msg)) Idle();
}

void TApplication::Run() {
  if (FMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() {
  // The flag ends Run's loop; the quit message wakes a loop that sleeps in Idle and also ends a
  // modal one.
  FTerminated = true;
  // The host's loop is not ours to end.
  if (!FIsLibrary) PostQuitMessage(0);
}

void TApplication::BringToFront() {
  TCustomForm* F = Screen.GetActiveForm() ? Screen.GetActiveForm() : FMainForm;
  // The active form may be docked, and then it is the window around it that has to come forward.
  if (F && F->HandleAllocated() && F->GetVisible()) SetForegroundWindow(GetAncestor(F->GetHandle(), GA_ROOT));
}

void TApplication::Minimize() {
  if (!FIsLibrary) {
    if (FMainForm) FMainForm->SetWindowState(wsMinimized);
    return;
  }
  // In a library there may be no main form to stand for the rest, so each visible form with a
  // window of its own is minimised.
  for (int I = 0; I < Screen.GetFormCount(); ++I) {
    TCustomForm* F = Screen.GetForms(I);
    if (F->IsTopLevel() && F->GetVisible() && F->HandleAllocated()) F->SetWindowState(wsMinimized);
  }
}

void TApplication::HandleException(const String& Message) {
  // An assigned handler replaces both the message box and the debug output.
  if (OnException) return OnException(this, Message);
  // Inside a host a box would stop the host's loop: the debug output gets it.
  if (FIsLibrary) {
    OutputDebugStringW((Message + L"\n").c_str());
    return;
  }
  MessageBoxW(nullptr, Message.c_str(), FTitle.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMouseControl) FMouseControl = nullptr;
  // CancelHint also stops the pending timer, which would otherwise show a hint for a control that
  // has gone.
  if (AComponent == FHintControl) CancelHint();
  if (AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::SetMouseControl(TControl* Value) {
  if (FMouseControl == Value) return;
  // One free notification serves both FMouseControl and FHintControl, so it is kept while the hint
  // still points at this control. CancelHint makes the opposite test.
  if (FMouseControl && FMouseControl != FHintControl) FMouseControl->RemoveFreeNotification(this);
  FMouseControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TApplication::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

namespace {
// The hint of a control, or of the nearest parent that has one.
String HintOf(TControl* C) {
  for (; C; C = C->GetParent())
    if (!C->GetHint().empty()) return C->GetHint();
  return {};
}
}  // namespace

void TApplication::HintMouseMessage(TControl* Control) {
  // Moves within one control stop here, so the pause counts from the moment the mouse came in and
  // is not restarted.
  if (Control == FMouseControl) return;
  SetMouseControl(Control);
  CancelHint();
  const String H = HintOf(Control);
  // The long part goes out through OnHint even where no hint window may be shown; the conditions
  // for the window follow.
  SetHint(GetLongHint(H));
  if (FIsLibrary || !FShowHint || !Control || !Control->GetShowHint() || GetShortHint(H).empty()) return;
  // Needs no free notification of its own, as SetMouseControl has just asked for one for the same
  // control.
  FHintControl = Control;
  FHintText = GetShortHint(H);
  // A timer without a window ignores the given number and returns a new one, which KillTimer needs
  // later. A pause of 0 or less becomes 1 ms.
  FHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(std::max(FHintPause, 1)), HintTimerProc);
}

void TApplication::ShowHintWindow() {
  // A system timer repeats until it is killed, and the hint needs one tick.
  if (FHintTimer) KillTimer(nullptr, FHintTimer);
  FHintTimer = 0;
  if (!FHintControl) return;
  HintWindowText = FHintText;
  // Made on the first hint, then hidden and used again. HTTRANSPARENT lets the mouse through to
  // the window beneath, and WS_EX_NOACTIVATE keeps the activation where it is.
  if (!FHintWindow)
    FHintWindow = AllocateTopLevelHWnd(
        [this](TMessage& M) {
          if (M.Msg == WM_PAINT) PaintHint(FHintWindow);
          else if (M.Msg == WM_NCHITTEST) M.Result = HTTRANSPARENT;
          else M.Result = DefWindowProcW(FHintWindow, M.Msg, M.WParam, M.LParam);
        },
        WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, GetHandle());
  HDC DC = GetDC(FHintWindow);
  HGDIOBJ Old = SelectObject(DC, GetStockObject(DEFAULT_GUI_FONT));
  RECT R{0, 0, 300, 0};
  // DT_CALCRECT draws nothing: it breaks the text at 300 pixels and sets R to the size it needs.
  DrawTextW(DC, HintWindowText.c_str(), -1, &R, DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(DC, Old);
  ReleaseDC(FHintWindow, DC);
  const TPoint P = Mouse.GetCursorPos();
  // The extra space holds the border and the inset that PaintHint takes off: a text of 100 by 13
  // gets a window of 108 by 17, which leaves 102 by 15 inside. The 20 pixels put it below the
  // pointer.
  SetWindowPos(FHintWindow, HWND_TOPMOST, P.X, P.Y + 20, R.right + 8, R.bottom + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // A window that keeps its size and place would otherwise go on showing the last text.
  InvalidateRect(FHintWindow, nullptr, TRUE);
}

void TApplication::CancelHint() {
  if (FHintTimer) KillTimer(nullptr, FHintTimer);
  FHintTimer = 0;
  // The notification stays if the mouse is still over this control, because FMouseControl needs
  // it.
  if (FHintControl && FHintControl != FMouseControl) FHintControl->RemoveFreeNotification(this);
  FHintControl = nullptr;
  if (FHintWindow) ShowWindow(FHintWindow, SW_HIDE);
}

// ---------------------------------------------------------------------------
// TScreen: forms and displays

void TScreen::LoadMonitors() {
  // The list is read once and kept until DisplayChanged clears the mark.
  if (FMonitorsLoaded) return;
  FMonitorsLoaded = true;
  FMonitors.clear();
  EnumDisplayMonitors(nullptr, nullptr, NoteMonitor, reinterpret_cast<LPARAM>(&FMonitors));
  if (FMonitors.empty()) {
    // A system that lists none: the screen as one display.
    TMonitor M;
    M.BoundsRect = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT W;
    M.WorkareaRect = SystemParametersInfoW(SPI_GETWORKAREA, 0, &W, 0) ? RectOf(W) : M.BoundsRect;
    M.Primary = true;
    FMonitors.push_back(M);
  }
}

int TScreen::GetMonitorCount() {
  LoadMonitors();
  return static_cast<int>(FMonitors.size());
}

const TMonitor& TScreen::GetMonitors(int Index) {
  LoadMonitors();
  // The upper bound is tested too, so an index equal to the count throws.
  if (Index < 0 || Index >= static_cast<int>(FMonitors.size()))
    throw EListError(Format(L"List index out of bounds (%d)", Index));
  return FMonitors[Index];
}

// Puts a given list in place of the system's and numbers it from 0. An empty list goes back to the
// system's, which is read at the next query.
void TScreen::SetMonitors(const std::vector<TMonitor>& Monitors) {
  FMonitorsReplaced = !Monitors.empty();
  FMonitors = Monitors;
  for (size_t I = 0; I < FMonitors.size(); ++I) FMonitors[I].MonitorNum = static_cast<int>(I);
  FMonitorsLoaded = FMonitorsReplaced;
}

void TScreen::DisplayChanged() {
  // Clears the mark and leaves the reading to the next query, so several forms may report the same
  // change at little cost. A replaced list is not affected. Pointers to monitors should not be
  // kept across this, as the new reading rebuilds the vector.
  if (!FMonitorsReplaced) FMonitorsLoaded = false;
}

const TMonitor* TScreen::GetPrimaryMonitor() {
  LoadMonitors();
  for (const TMonitor& M : FMonitors)
    if (M.Primary) return &M;
  // If no entry is marked as primary, as a given list may have it, the first one stands in.
  return FMonitors.empty() ? nullptr : &FMonitors.front();
}

// Takes the display that shares the largest area with R. If none does, Default decides between
// null, the primary display and the nearest one.
const TMonitor* TScreen::MonitorFromRect(const TRect& R, TMonitorDefaultTo Default) {
  LoadMonitors();
  const TMonitor* Best = nullptr;
  int64_t BestArea = 0, BestDistance = INT64_MAX;
  const TMonitor* Nearest = nullptr;
  for (const TMonitor& M : FMonitors) {
    const TRect& B = M.BoundsRect;
    const int64_t W = std::min(R.Right, B.Right) - std::max(R.Left, B.Left);
    const int64_t H = std::min(R.Bottom, B.Bottom) - std::max(R.Top, B.Top);
    // Both sides must be positive, or two negative ones would multiply to a false overlap. Of two
    // equal areas the earlier display wins.
    if (W > 0 && H > 0 && W * H > BestArea) {
      BestArea = W * H;
      Best = &M;
    }
    // The distance between the rectangles along each axis (0 when they overlap).
    const int64_t DX = std::max<int64_t>({0, B.Left - R.Right, R.Left - B.Right});
    const int64_t DY = std::max<int64_t>({0, B.Top - R.Bottom, R.Top - B.Bottom});
    // The squares are enough for comparing: 30 to the right and 40 below gives 900 + 1600 = 2500,
    // and no root is needed.
    if (DX * DX + DY * DY < BestDistance) {
      BestDistance = DX * DX + DY * DY;
      Nearest = &M;
    }
  }
  // A point (an empty rectangle) on a display's edge lies on it.
  if (!Best && BestDistance == 0) Best = Nearest;
  if (Best) return Best;
  switch (Default) {
    case mdNull: return nullptr;
    case mdPrimary: return GetPrimaryMonitor();
    // Nearest is null only if the list is empty.
    default: return Nearest;
  }
}

const TMonitor* TScreen::MonitorFromPoint(TPoint P, TMonitorDefaultTo Default) {
  LoadMonitors();
  for (const TMonitor& M : FMonitors) {
    const TRect& B = M.BoundsRect;
    // The right and bottom edges are left out, so with displays from 0 to 1920 and from 1920 to
    // 3840 an x of 1920 belongs to the second alone.
    if (P.X >= B.Left && P.X < B.Right && P.Y >= B.Top && P.Y < B.Bottom) return &M;
  }
  // A point on no display becomes a square of one pixel, so the same rules for Default apply.
  return MonitorFromRect(Rect(P.X, P.Y, P.X + 1, P.Y + 1), Default);
}

const TMonitor* TScreen::MonitorFromWindow(HWND Wnd, TMonitorDefaultTo Default) {
  RECT R;
  // Without a window or a rectangle there is nothing to be nearest to, so both other choices give
  // the primary display.
  if (!Wnd || !GetWindowRect(Wnd, &R)) return Default == mdNull ? nullptr : GetPrimaryMonitor();
  return MonitorFromRect(RectOf(R), Default);
}

TRect TScreen::GetWorkAreaRect() {
  const TMonitor* M = GetPrimaryMonitor();
  return M ? M->WorkareaRect : TRect{};
}

TRect TScreen::GetDesktopRect() {
  LoadMonitors();
  // Starts from a real display and not from zeros, which would pull the origin into the union even
  // if no display lay there.
  TRect R = FMonitors.empty() ? TRect{} : FMonitors.front().BoundsRect;
  for (const TMonitor& M : FMonitors) {
    R.Left = std::min(R.Left, M.BoundsRect.Left);
    R.Top = std::min(R.Top, M.BoundsRect.Top);
    R.Right = std::max(R.Right, M.BoundsRect.Right);
    R.Bottom = std::max(R.Bottom, M.BoundsRect.Bottom);
  }
  return R;
}

int TScreen::GetPixelsPerInch() const {
  HDC DC = GetDC(nullptr);
  const int PPI = GetDeviceCaps(DC, LOGPIXELSY);
  ReleaseDC(nullptr, DC);
  // 96 is the system's standard density and stands in if the query gives nothing; callers use this
  // value as a divisor or a scale.
  return PPI > 0 ? PPI : 96;
}
