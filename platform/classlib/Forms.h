#pragma once
// The forms unit of our class library: forms (top level, docked in a control or
// in a foreign window) and modal forms, the application object and what the
// screen knows of forms and displays. Windows builds only.
//
// The application needs no message loop of its own: inside a host the host's
// loop runs, and a modal form runs its own while it is up.
#include "Controls.h"

class TCustomForm;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderIcons = uint32_t;
enum : TBorderIcons { biSystemMenu = 1u << 0, biMinimize = 1u << 1, biMaximize = 1u << 2, biHelp = 1u << 3 };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter,
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
enum : TModalResult {
  mrNone = 0,
  mrOk = IDOK,
  mrCancel = IDCANCEL,
  mrAbort = IDABORT,
  mrRetry = IDRETRY,
  mrIgnore = IDIGNORE,
  mrYes = IDYES,
  mrNo = IDNO,
  mrClose = 8,
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// The glass frame's settings, kept for the code that reads them.
struct TGlassFrame {
  bool Enabled = false;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool SheetOfGlass = false;
};

// The form that holds Control (the nearest form among it and its parents), nil
// when it is on none.
TCustomForm* GetParentForm(TControl* Control);

class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  // OnCreate: run by Application.CreateForm and after loading; a form made by
  // plain construction runs it when its handlers are in place.
  virtual void DoCreate();

  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons GetBorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle GetFormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState GetWindowState();
  void SetWindowState(TWindowState Value);
  // The normal-state bounds, whatever the window state (the window placement).
  TRect GetRestoredBounds();

  void SetClientWidth(int Value);
  void SetClientHeight(int Value);

  void Show();
  void Hide() { SetVisible(false); }
  // Asks CloseQuery and OnClose: a modal form ends with mrCancel, the main form
  // ends the application, others do what OnClose's action says (hide by default).
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the handlers running now have returned.
  void Release();
  virtual TModalResult ShowModal();
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool IsModal() const { return FModal; }

  bool GetActive() const { return FActive; }
  TWinControl* GetActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value);
  // The control that got the focus: it becomes the active control.
  virtual bool SetFocusedControl(TWinControl* Control);
  void SetFocus() override;
  bool GetKeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // Runs OnKeyDown for a key the form previews.
  void PreviewKeyDown(WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); }

  bool GetScreenSnap() const { return FScreenSnap; }
  void SetScreenSnap(bool Value) { FScreenSnap = Value; }
  int GetSnapBuffer() const { return FSnapBuffer; }
  void SetSnapBuffer(int Value) { FSnapBuffer = Value; }
  TGlassFrame& GetGlassFrame() { return FGlassFrame; }
  const TMonitor* GetMonitor();
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  bool GetScaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }

  // Stored only.
  TComponent* GetMenu() const { return FMenu; }
  void SetMenu(TComponent* Value) { FMenu = Value; }
  TComponent* GetWindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(TComponent* Value) { FWindowMenu = Value; }
  HICON GetIcon() const { return FIcon; }
  void SetIcon(HICON Value) { FIcon = Value; }
  const String& GetHelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }

  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void Dispatch(TMessage& Message) override;
  void ChangeScale(int M, int D) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  // The message handlers that descendants replace (each one's default handling
  // is the window's).
  virtual void WMActivate(TMessage& Message);
  virtual void WMMouseActivate(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMNCActivate(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMNCCalcSize(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMNCHitTest(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMNCPaint(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMSizing(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMGetMinMaxInfo(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMWindowPosChanging(TMessage& Message);
  virtual void WMSetCursor(TMessage& Message);

  TModalResult FModalResult = mrNone;

private:
  friend class TApplication;
  bool IsTopLevel() const { return !FParent && !FParentWindow; }
  void PlaceOnFirstShow();
  void VisibleChanged();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDefaultPosOnly;
  TWindowState FWindowState = wsNormal;
  bool FModal = false, FActive = false, FKeyPreview = false, FReleasing = false, FPlaced = false;
  bool* FModalGone = nullptr;  // set while ShowModal runs
  bool FScreenSnap = false, FScaled = true;
  int FSnapBuffer = 10, FPixelsPerInch = 96;
  TWinControl* FActiveControl = nullptr;
  TGlassFrame FGlassFrame;
  TComponent* FMenu = nullptr;
  TComponent* FWindowMenu = nullptr;
  HICON FIcon = nullptr;
  String FHelpFile;
};

class TForm : public TCustomForm {
public:
  using TCustomForm::TCustomForm;
};

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
// Command is HELP_CONTEXT for a context number in Data; the answer: handled.
using THelpEvent = std::function<bool(uint16_t Command, intptr_t Data, bool& CallHelp)>;
using TExceptionEvent = std::function<void(TObject* Sender, const String& Message)>;

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // The application's window: the host's inside a host, else a hidden window
  // of this module made on first use. Our top-level forms are owned by it.
  HWND GetHandle();
  void SetHandle(HWND Value) { FHandle = Value; }
  TCustomForm* GetMainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value) { FMainForm = Value; }
  // The form's handle that owns our top-level forms: the main-form-handle event's
  // answer, the main form's, or the application's window.
  HWND GetMainFormHandle();
  const String& GetTitle() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // The components run inside a library; ... that a host has created a plugin from.
  bool GetIsLibrary() const { return FIsLibrary; }
  void SetIsLibrary(bool Value) { FIsLibrary = Value; }
  bool GetInHost() const { return FInHost; }
  void SetInHost(bool Value) { FInHost = Value; }

  // Makes a form, runs its OnCreate; the first one becomes the main form.
  template <class T>
  T* CreateForm(TComponent* AOwner = nullptr) {
    T* F = new T(AOwner ? AOwner : this);
    if (!FMainForm) FMainForm = F;
    F->DoCreate();
    return F;
  }
  // Shows the main form and handles messages until Terminate.
  void Run();
  void ProcessMessages();
  // Handles one message, or idles and waits for the next when there is none.
  void HandleMessage();
  void Terminate();
  bool GetTerminated() const { return FTerminated; }
  void BringToFront();
  // Our program: the main form. Inside a library: our visible top-level forms,
  // never a window of the host.
  void Minimize();
  // An exception that reached a window procedure or the message loop.
  void HandleException(const String& Message);
  // The number of modal forms up now.
  int GetModalLevel() const { return FModalLevel; }
  void ModalStarted() { ++FModalLevel; }
  void ModalFinished() {
    if (FModalLevel > 0) --FModalLevel;
  }

  // Hints: the control under the mouse and its hint text. A new hint fires OnHint.
  TControl* GetMouseControl() const { return FMouseControl; }
  void SetMouseControl(TControl* Value);
  const String& GetHint() const { return FHint; }
  void SetHint(const String& Value);
  // Takes the hint for the control under the mouse: its long hint goes to Hint,
  // and in our programs (not a library) a tooltip shows the short hint.
  void HintMouseMessage(TControl* Control);
  void CancelHint();
  // Shows the tooltip of the hint control now (the end of the pause).
  void ShowHintWindow();
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  int GetHintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  // The tooltip's window while one is up (nil otherwise).
  HWND GetHintWindow() const { return FHintWindow; }
  // Help on a context number: OnHelp's answer (there is no help system of its own).
  bool HelpContext(int Context) {
    bool CallHelp = true;
    return OnHelp && OnHelp(HELP_CONTEXT, Context, CallHelp);
  }
  // What the host asks of the application inside it.
  intptr_t HostQuery() { return OnHostQuery ? OnHostQuery() : 0; }

  TMessageEvent OnMessage;
  TIdleEvent OnIdle;
  THelpEvent OnHelp;
  TExceptionEvent OnException;
  TNotifyEvent OnHint;
  std::function<HWND()> OnGetMainFormHandle;
  std::function<intptr_t()> OnHostQuery;

private:
  friend class TCustomForm;
  bool ProcessMessage(MSG& Msg);
  void DispatchOne(MSG& Msg);
  void Idle();
  void Notification(TComponent* AComponent, TOperation Operation) override;

  HWND FHandle = nullptr, FOwnWindow = nullptr, FHintWindow = nullptr;
  TCustomForm* FMainForm = nullptr;
  String FTitle, FHint, FHintText;
  bool FIsLibrary = false, FInHost = false, FTerminated = false, FShowHint = true;
  int FModalLevel = 0, FHintPause = 500;
  TControl* FMouseControl = nullptr;
  TControl* FHintControl = nullptr;
  UINT_PTR FHintTimer = 0;
};

extern TApplication Application;
