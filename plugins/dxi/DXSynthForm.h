// The adapter's editor: a small panel with the layer button, the logo and the
// time-offset wheel, shown as the filter's property page. It talks to the filter
// through IDxivanein; the filter reaches it through ISynthEditorForm.
#pragma once

#include <atomic>

#include "BaseDxivane.h"
#include "DS_Cprop.h"
#include "DigiWheel.h"
#include "QuickBtn.h"
#include "WPControl.h"

class TLoomwaveDXSynthEditorForm final : public TPluginPropertyForm, public ISynthEditorForm {
public:
  explicit TLoomwaveDXSynthEditorForm(TComponent* AOwner);
  ~TLoomwaveDXSynthEditorForm() override;
  // The page factory's form class: a new form, its create event run.
  static TPluginPropertyForm* Make();

  void SetObject(IUnknown* Object) override;
  void Dispatch(TMessage& Message) override;
  void MouseWheelHandler(TMessage& Message) override;

  // The form lives as long as its page: the filter's references are not counted.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Obj) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // On the form's thread the window is made when there is none; elsewhere only
  // an existing one is told.
  HWND STDMETHODCALLTYPE WindowHandle() override;
  int32_t STDMETHODCALLTYPE GetValue(int32_t Index) override;
  // From another thread (a state load on the host's streaming thread) the value
  // waits for the refresh message, which the filter posts after it.
  void STDMETHODCALLTYPE SetValue(int32_t Index, int32_t Value) override;

  TWPControl* SynthPanel;
  TQuickBtn* ShowBtn;
  TQuickBtn* LogoBtn;
  TDigiWheel* TimeOfsSelect;

protected:
  void CreateWnd() override;
  void DestroyWnd() override;

private:
  void FormCreate(TObject*);
  void FormShow(TObject*);
  void FormHide(TObject*);
  void TimeOfsSelectChange(TObject*);
  void ShowBtnClick(TObject*);
  void Refresh();
  void ApplyValue(int32_t Index, int32_t Value);
  void ReleaseFilter();

  IDxivanein* FFilter = nullptr;
  DWORD FThread;
  // The window as other threads may read it.
  std::atomic<HWND> FWindow{nullptr};
  // Values set from another thread, for the next refresh.
  std::atomic<int32_t> FPendingValue[2];
  std::atomic<bool> FPending[2];
};
