/*
 * Builds the editor panel and carries values between its controls and the filter. SetObject finds
 * the filter behind the page's object and registers the form with it; from then on the wheel and
 * the layer button send commands, and showing or hiding the form switches the filter's timer.
 * Values from the filter are applied at once on the form's own thread; from another thread they
 * wait in atomic slots until the refresh message is dispatched. The filter's pointer to the form
 * is not counted, so ReleaseFilter has to run before the form goes.
 */
#include "DXSynthForm.h"

#include <algorithm>

#include "QuickControls.h"
#include "SynthRes.h"

// The constructing thread becomes the form's thread, against which WindowHandle and SetValue
// compare the caller's.
TLoomwaveDXSynthEditorForm::TLoomwaveDXSynthEditorForm(TComponent* AOwner)
    : TPluginPropertyForm(AOwner), FThread(GetCurrentThreadId()) {
  // The atomic arrays have no initializer in the class, so they get their starting state here.
  for (int I = 0; I < 2; ++I) {
    FPendingValue[I] = 0;
    FPending[I] = false;
  }
  // The controls need the foundation, which the shared module starts.
  SynthRes::TSynthResModule::Acquire();
  SetName(L"LoomwaveDXSynthEditorForm");
  SetCaption(L"Loomwave DXi Editor");
  SetClientWidth(274);
  SetClientHeight(82);
  SetKeyPreview(true);

  SynthPanel = new TWPControl(this);
  SynthPanel->SetName(L"SynthPanel");
  SynthPanel->SetParent(this);
  SynthPanel->SetBounds(0, 0, 274, 82);

  ShowBtn = new TQuickBtn(this);
  ShowBtn->SetName(L"ShowBtn");
  ShowBtn->SetParent(SynthPanel);
  ShowBtn->SetStayDown(false);
  ShowBtn->SetBounds(201, 9, 63, 63);
  ShowBtn->SetHint(L"|Layer with selected channels");
  ShowBtn->SetShowHint(true);
  ShowBtn->OnClick = [this](TObject* Sender) { ShowBtnClick(Sender); };

  LogoBtn = new TQuickBtn(this);
  LogoBtn->SetName(L"LogoBtn");
  LogoBtn->SetParent(SynthPanel);
  LogoBtn->SetBounds(134, 17, 48, 20);

  TimeOfsSelect = new TDigiWheel(this);
  TimeOfsSelect->SetName(L"TimeOfsSelect");
  TimeOfsSelect->SetParent(SynthPanel);
  TimeOfsSelect->SetBounds(162, 61, 25, 16);
  // The flag picks the bound: false the lower, true the upper. ApplyValue clamps to the same
  // range, so the two must change together.
  TimeOfsSelect->SetMinMax(false, -64);
  TimeOfsSelect->SetMinMax(true, 64);
  TimeOfsSelect->SetDefaultValue(0);
  TimeOfsSelect->SetNullValue(-100);
  TimeOfsSelect->SetMoveSpeed(2);
  TimeOfsSelect->SetSlowMotionDiv(8);
  TimeOfsSelect->OnChange = [this](TObject* Sender) { TimeOfsSelectChange(Sender); };

  // Assigned in the constructor because Make runs the create event right after it.
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
}

TLoomwaveDXSynthEditorForm::~TLoomwaveDXSynthEditorForm() { ReleaseFilter(); }

TPluginPropertyForm* TLoomwaveDXSynthEditorForm::Make() {
  auto* Form = new TLoomwaveDXSynthEditorForm(nullptr);
  try {
    Form->DoCreate();
  } catch (...) {
    // The caller gets no pointer when this throws, so nobody else could delete the form.
    delete Form;
    throw;
  }
  return Form;
}

void TLoomwaveDXSynthEditorForm::FormCreate(TObject*) {
  SynthRes::TSynthResModule& Res = SynthRes::TSynthResModule::Acquire();
  SynthPanel->SetWallPaper(Res.BackIL->GetGlyph());
  ShowBtn->SetBmpList(Res.BtnIL);
  LogoBtn->SetBmpList(Res.LogoIL);
  // Disabled first: disabling a button lets it up.
  LogoBtn->SetEnabled(false);
  LogoBtn->SetDown(true);
  TimeOfsSelect->SetDigits(Res.Digits11IL);
}

void TLoomwaveDXSynthEditorForm::ReleaseFilter() {
  if (!FFilter) return;
  IDxivanein* Filter = FFilter;
  // Cleared first, so that an event raised during the calls below finds no filter and a nested
  // call returns at once. The reference itself is dropped last, since the filter must outlive
  // those calls.
  FFilter = nullptr;
  Filter->EditorTimer(FALSE);
  Filter->ReleaseEditor();
  Filter->Release();
}

void TLoomwaveDXSynthEditorForm::SetObject(IUnknown* Object) {
  // The old filter lets go of the form before the base class releases the old object.
  ReleaseFilter();
  TPluginPropertyForm::SetObject(Object);
  IDxivanein* Filter = nullptr;
  if (Object && SUCCEEDED(Object->QueryInterface(IID_IDxivanein, reinterpret_cast<void**>(&Filter))) && Filter) {
    // Keeps the reference that QueryInterface counted; ReleaseFilter gives it back.
    FFilter = Filter;
    FFilter->SetEditor(static_cast<ISynthEditorForm*>(this));
    // A form already on screen gets no further show event, so its timer is started here.
    if (GetVisible()) FFilter->EditorTimer(TRUE);
  }
}

void TLoomwaveDXSynthEditorForm::FormShow(TObject*) {
  BringToFront();
  // Posted, not called, so the refresh runs from the message loop once the show has finished.
  PostMessageW(GetHandle(), WM_SYNTHEDITOR_REFRESH, 0, 0);
  if (FFilter) FFilter->EditorTimer(TRUE);
}

void TLoomwaveDXSynthEditorForm::FormHide(TObject*) {
  if (FFilter) FFilter->EditorTimer(FALSE);
}

void TLoomwaveDXSynthEditorForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SYNTHEDITOR_REFRESH) {
    Refresh();
    Message.Result = 0;
    return;
  }
  // The window may also go with its parent's.
  if (Message.Msg == WM_DESTROY) FWindow = nullptr;
  // A press on the panel takes the keyboard focus into the page, so that the
  // mouse wheel comes here (the frame's own controls hold it before).
  if (Message.Msg == WM_PARENTNOTIFY) {
    // The low word of WParam names the child's event. The focus moves only if no child of the form
    // holds it already.
    const UINT Event = LOWORD(Message.WParam);
    if ((Event == WM_LBUTTONDOWN || Event == WM_RBUTTONDOWN || Event == WM_MBUTTONDOWN) && HandleAllocated() &&
        !IsChild(GetHandle(), ::GetFocus()))
      ::SetFocus(GetHandle());
  }
  TPluginPropertyForm::Dispatch(Message);
}

void TLoomwaveDXSynthEditorForm::MouseWheelHandler(TMessage& Message) {
  // The wheel goes to the control under the pointer, not to the focused window.
  QuickControls::ForwardMouseWheel(this, Message, true);
  if (Message.Result == 0) TPluginPropertyForm::MouseWheelHandler(Message);
}

void TLoomwaveDXSynthEditorForm::Refresh() {
  // The exchange reads and clears the flag in one step, so a value set just afterwards raises it
  // again for the next refresh.
  for (int I = 0; I < 2; ++I)
    if (FPending[I].exchange(false)) ApplyValue(I, FPendingValue[I]);
  // FormCreate leaves the logo down; this lets it up, after the waiting values, so it ends up
  // released whatever waited for index 1.
  LogoBtn->SetDown(false);
  BringToFront();
  SynthPanel->Repaint();
}

// Without a filter (no object, or one that is not the adapter) input does nothing.
void TLoomwaveDXSynthEditorForm::TimeOfsSelectChange(TObject*) {
  if (FFilter) FFilter->Command(0, TimeOfsSelect->GetValue());
}

void TLoomwaveDXSynthEditorForm::ShowBtnClick(TObject*) {
  if (FFilter) FFilter->Command(1, 0);
}

// Hands out the pointer without counting, in line with AddRef and Release, which keep no count.
HRESULT TLoomwaveDXSynthEditorForm::QueryInterface(REFIID Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = Iid == IID_IUnknown || Iid == IID_ISynthEditorForm ? static_cast<ISynthEditorForm*>(this) : nullptr;
  return *Obj ? S_OK : E_NOINTERFACE;
}

HWND TLoomwaveDXSynthEditorForm::WindowHandle() {
  // A window belongs to the thread that creates it, so only the form's thread may take the path
  // that can make one.
  if (GetCurrentThreadId() == FThread) return GetHandle();
  return FWindow;
}

void TLoomwaveDXSynthEditorForm::CreateWnd() {
  TPluginPropertyForm::CreateWnd();
  FWindow = HandleAllocated() ? GetHandle() : nullptr;
}

void TLoomwaveDXSynthEditorForm::DestroyWnd() {
  // Cleared before the window goes, so other threads stop picking up a handle that is about to
  // die.
  FWindow = nullptr;
  TPluginPropertyForm::DestroyWnd();
}

// Reads the controls themselves: a value still waiting from another thread does not show here
// until the refresh.
int32_t TLoomwaveDXSynthEditorForm::GetValue(int32_t Index) {
  if (Index == 0) return TimeOfsSelect->GetValue();
  if (Index == 1) return LogoBtn->GetDown() ? 1 : 0;
  return 0;
}

void TLoomwaveDXSynthEditorForm::SetValue(int32_t Index, int32_t Value) {
  if (Index != 0 && Index != 1) return;
  if (GetCurrentThreadId() == FThread) {
    ApplyValue(Index, Value);
    return;
  }
  // The value goes in before its flag, so a refresh that sees the flag finds this value or a newer
  // one. For example, 100 for index 0 waits here unclamped, and ApplyValue then sets the wheel to
  // 64.
  FPendingValue[Index] = Value;
  FPending[Index] = true;
}

void TLoomwaveDXSynthEditorForm::ApplyValue(int32_t Index, int32_t Value) {
  if (Index == 0)
    TimeOfsSelect->SetValue(std::clamp(Value, -64, 64));  // no change notice
  else
    LogoBtn->SetDown(Value != 0);
}
