// What the page tests hand a property page: a page site that counts its
// references and records the status changes it is told of, and objects that
// count their references (the tests own them; the count starts at 1).
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <vector>

namespace dxitest {

// An object of the test's own with one interface I (and IUnknown), counting its
// references; the test owns it.
template <class I, const GUID& Iid>
struct TCountedObject : I {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Asked, void** Obj) override {
    if (!Obj) return E_POINTER;
    *Obj = Asked == IID_IUnknown || Asked == Iid ? static_cast<I*>(this) : nullptr;
    if (!*Obj) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++Refs); }
  ULONG STDMETHODCALLTYPE Release() override { return ULONG(--Refs); }
  LONG Refs = 1;
};
using TCounted = TCountedObject<IUnknown, IID_IUnknown>;

class TTestPageSite final : public IPropertyPageSite {
public:
  static TTestPageSite* Make() { return new TTestPageSite; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Obj) override {
    if (!Obj) return E_POINTER;
    *Obj = nullptr;
    if (Iid != IID_IUnknown && Iid != IID_IPropertyPageSite) return E_NOINTERFACE;
    *Obj = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&Refs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG N = InterlockedDecrement(&Refs);
    if (N == 0) delete this;
    return ULONG(N);
  }
  HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD Flags) override {
    Status.push_back(Flags);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* Locale) override {
    if (!Locale) return E_POINTER;
    *Locale = LOCALE_USER_DEFAULT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** Container) override {
    if (Container) *Container = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

  LONG Refs = 1;
  std::vector<DWORD> Status;

private:
  ~TTestPageSite() = default;
};

}  // namespace dxitest
