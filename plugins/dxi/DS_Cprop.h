// The adapter's editor as an OLE property page: a COM object made by
// TPluginPropertyPageFactory, whose IPropertyPage is an aggregated
// TPluginPropertyPageImpl that shows a borderless form of a given class in the
// frame the host gives it.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "DShowBase.h"
#include "Forms.h"

class TPluginPropertyPageImpl;

// The form a page shows. It keeps the object the page was given (counted).
class TPluginPropertyForm : public TForm {
public:
  explicit TPluginPropertyForm(TComponent* AOwner);
  ~TPluginPropertyForm() override;

  // The object of the page; nil clears it.
  virtual void SetObject(IUnknown* Object);
  // The page's apply.
  virtual void Apply() {}
  // The page was activated while it has an object.
  virtual void PageActivate() {}
  IUnknown* GetObject() const { return FObject; }
  // Something the user changed: the page turns dirty and its site hears of it.
  void Changed();

private:
  friend class TPluginPropertyPageImpl;
  TPluginPropertyPageImpl* FPage = nullptr;
  IUnknown* FObject = nullptr;
};

// IPropertyPage on a form; its IUnknown is the page object's.
class TPluginPropertyPageImpl final : public IPropertyPage {
public:
  // Takes the form.
  TPluginPropertyPageImpl(IUnknown* Outer, TPluginPropertyForm* Form);
  ~TPluginPropertyPageImpl();
  TPluginPropertyPageImpl(const TPluginPropertyPageImpl&) = delete;
  TPluginPropertyPageImpl& operator=(const TPluginPropertyPageImpl&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Obj) override { return FOuter->QueryInterface(Iid, Obj); }
  ULONG STDMETHODCALLTYPE AddRef() override { return FOuter->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return FOuter->Release(); }

  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* Site) override;
  HRESULT STDMETHODCALLTYPE Activate(HWND Parent, LPCRECT Rect, BOOL Modal) override;
  HRESULT STDMETHODCALLTYPE Deactivate() override;
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* Info) override;
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG Count, IUnknown** Objects) override;
  HRESULT STDMETHODCALLTYPE Show(UINT CmdShow) override;
  HRESULT STDMETHODCALLTYPE Move(LPCRECT Rect) override;
  HRESULT STDMETHODCALLTYPE IsPageDirty() override { return FDirty ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE Apply() override;
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

private:
  friend class TPluginPropertyForm;
  void FormChanged();

  IUnknown* FOuter;
  TPluginPropertyForm* FForm;
  IPropertyPageSite* FSite = nullptr;
  bool FActive = false, FDirty = false;
};

// The form class a page is made for.
using TPluginPropertyFormClass = TPluginPropertyForm* (*)();

class TPluginPropertyPage final : public TDShowObject, public IUnknown {
public:
  explicit TPluginPropertyPage(TPluginPropertyForm* Form) : FImpl(this, Form) {}
  DSHOW_UNKNOWN

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  ~TPluginPropertyPage() override = default;
  TPluginPropertyPageImpl FImpl;
};

class TPluginPropertyPageFactory final : public TDShowObject, public IClassFactory {
public:
  explicit TPluginPropertyPageFactory(TPluginPropertyFormClass FormClass) : FFormClass(FormClass) {}
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* Outer, REFIID Iid, void** Obj) override;
  // A locked factory is a live object of the server, which then stays loaded.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL Lock) override {
    Lock ? DoAddRef() : DoRelease();
    return S_OK;
  }

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  TPluginPropertyFormClass FFormClass;
};
