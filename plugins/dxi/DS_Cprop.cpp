/*
 * Runs an OLE property page around a form. The factory has its form class make a form and puts it
 * into a new page object; the host then calls the IPropertyPage part, which turns each call into
 * one on the form. In the other direction a user change goes from the form through its back
 * pointer to the page, which turns dirty and tells the site. The page owns the form and holds
 * counted references to the site, as the form does to its object. SetObjects has to come before
 * Activate for the form to get its PageActivate call.
 */
#include "DS_Cprop.h"

#include <cstring>
#include <new>

#include "SysUtils.h"

namespace {

// No exception leaves a page method: one that carries a COM failure gives it,
// any other gives E_UNEXPECTED.
template <class F>
HRESULT PageCall(F&& Body) {
  try {
    return Body();
  } catch (const EOleSysError& E) {
    // An exception that carries a success code must not make the failed call look successful, so
    // it becomes E_UNEXPECTED.
    return FAILED(E.ErrorCode) ? HRESULT(E.ErrorCode) : E_UNEXPECTED;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

// --- the form ------------------------------------------------------------------------

TPluginPropertyForm::TPluginPropertyForm(TComponent* AOwner) : TForm(AOwner) { SetBorderStyle(bsNone); }

TPluginPropertyForm::~TPluginPropertyForm() {
  if (FObject) FObject->Release();
}

void TPluginPropertyForm::SetObject(IUnknown* Object) {
  // Counted before the old one is released: when the same object is set again, the release could
  // otherwise drop its last reference.
  if (Object) Object->AddRef();
  if (FObject) FObject->Release();
  FObject = Object;
}

void TPluginPropertyForm::Changed() {
  if (FPage) FPage->FormChanged();
}

// --- the page's implementation ---------------------------------------------------------

TPluginPropertyPageImpl::TPluginPropertyPageImpl(IUnknown* Outer, TPluginPropertyForm* Form)
    : FOuter(Outer), FForm(Form) {
  FForm->FPage = this;
}

TPluginPropertyPageImpl::~TPluginPropertyPageImpl() {
  // An exception that left a destructor would end the process. The site is released last, so a
  // change reported while the form goes still finds it.
  try {
    delete FForm;
  } catch (...) {
  }
  if (FSite) FSite->Release();
}

void TPluginPropertyPageImpl::FormChanged() {
  // Set before the site is told, so a site that asks IsPageDirty from inside the notice gets S_OK.
  FDirty = true;
  if (FSite) FSite->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

HRESULT TPluginPropertyPageImpl::SetPageSite(IPropertyPageSite* Site) {
  return PageCall([&] {
    if (Site) Site->AddRef();
    if (FSite) FSite->Release();
    FSite = Site;
    return S_OK;
  });
}

HRESULT TPluginPropertyPageImpl::Activate(HWND Parent, LPCRECT Rect, BOOL) {
  if (!Rect) return E_POINTER;
  return PageCall([&] {
    // A window the form made before (a top-level one) is made again inside the frame.
    const bool Remake = FForm->HandleAllocated() && FForm->GetParentWindow() != Parent;
    FForm->SetParentWindow(Parent);
    if (Remake) FForm->RecreateWnd();
    // The rectangle holds edges, SetBounds wants sizes: left 10 and right 284 give a width of 274.
    FForm->SetBounds(Rect->left, Rect->top, Rect->right - Rect->left, Rect->bottom - Rect->top);
    if (FForm->GetObject()) FForm->PageActivate();
    FActive = true;
    // Cleared after PageActivate, so that changes the form reports while it loads its values do
    // not leave the page dirty.
    FDirty = false;
    FForm->Show();
    return S_OK;
  });
}

HRESULT TPluginPropertyPageImpl::Deactivate() {
  return PageCall([&] {
    FForm->Hide();
    FForm->SetParentWindow(nullptr);
    FActive = false;
    return S_OK;
  });
}

HRESULT TPluginPropertyPageImpl::GetPageInfo(PROPPAGEINFO* Info) {
  if (!Info) return E_POINTER;
  return PageCall([&] {
    *Info = PROPPAGEINFO{};
    Info->cb = sizeof(PROPPAGEINFO);
    const String Caption = FForm->GetCaption();
    // Counts the terminator too: a caption of 19 characters takes 20 * 2 = 40 bytes. The caller
    // frees the title with CoTaskMemFree.
    const size_t Bytes = (Caption.size() + 1) * sizeof(wchar_t);
    auto* Title = static_cast<LPOLESTR>(CoTaskMemAlloc(Bytes));
    if (!Title) return E_OUTOFMEMORY;
    std::memcpy(Title, Caption.c_str(), Bytes);
    Info->pszTitle = Title;
    Info->size = {FForm->GetClientWidth(), FForm->GetClientHeight()};
    return S_OK;
  });
}

HRESULT TPluginPropertyPageImpl::SetObjects(ULONG Count, IUnknown** Objects) {
  // Only the first object is used; a count of 0 clears the form's object.
  if (Count > 0 && (!Objects || !Objects[0])) return E_POINTER;
  return PageCall([&] {
    FForm->SetObject(Count > 0 ? Objects[0] : nullptr);
    return S_OK;
  });
}

HRESULT TPluginPropertyPageImpl::Show(UINT CmdShow) {
  return PageCall([&] {
    if (CmdShow == SW_HIDE)
      FForm->Hide();
    else
      FForm->Show();
    return S_OK;
  });
}

HRESULT TPluginPropertyPageImpl::Move(LPCRECT Rect) {
  if (!Rect) return E_POINTER;
  return PageCall([&] {
    FForm->SetBounds(Rect->left, Rect->top, Rect->right - Rect->left, Rect->bottom - Rect->top);
    return S_OK;
  });
}

HRESULT TPluginPropertyPageImpl::Apply() {
  return PageCall([&] {
    FForm->Apply();
    // Reached only when the form's Apply returns; if it throws, the page stays dirty.
    FDirty = false;
    return S_OK;
  });
}

// --- the page object and its factory ----------------------------------------------------

HRESULT TPluginPropertyPage::QueryOwn(REFIID Iid, void** Obj) {
  // The page object answers for IUnknown and the aggregated part for IPropertyPage. That part
  // forwards its own IUnknown calls here, so both pointers lead to one identity.
  if (Iid == IID_IUnknown) return Give(static_cast<IUnknown*>(this), Obj);
  if (Iid == IID_IPropertyPage) return Give(static_cast<IPropertyPage*>(&FImpl), Obj);
  return E_NOINTERFACE;
}

HRESULT TPluginPropertyPageFactory::CreateInstance(IUnknown* Outer, REFIID Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = nullptr;
  if (Outer) return CLASS_E_NOAGGREGATION;
  return PageCall([&] {
    TPluginPropertyForm* Form = FFormClass();
    TPluginPropertyPage* Page;
    try {
      Page = new TPluginPropertyPage(Form);
    } catch (...) {
      delete Form;
      throw;
    }
    // Holds the page through the query; afterwards the reference given to the caller keeps it
    // alive.
    Page->DoAddRef();
    const HRESULT Hr = Page->QueryInterface(Iid, Obj);
    Page->DoRelease();
    return Hr;
  });
}

HRESULT TPluginPropertyPageFactory::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == IID_IClassFactory) return Give(static_cast<IClassFactory*>(this), Obj);
  return E_NOINTERFACE;
}
