// The test server's property page, its class table and its exports.
#include <ocidl.h>
#include <olectl.h>

#include <cstdio>

#include "VxtDShow.h"

namespace {

// Set once, when the library is attached to the process. The property page uses it as the instance
// of its window, and both registration exports pass it on.
HMODULE ServerModule = nullptr;
// One record for the whole module, shared by the filters through VxtRecord and by a test through
// VxtDShowRecord. Nothing in these exports clears it, so its counts run on from one test to the
// next and a reader compares against a value taken earlier.
TVxtDShowRecord Record{};

// A child window that shows the gain of the filter it was given.
class TGainPage final : public TDShowObject, public IPropertyPage {
public:
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* Site) override {
    // The new site is referenced before the old one is released, so setting the same site again
    // can't drop its last reference in between.
    if (Site) Site->AddRef();
    if (FSite) FSite->Release();
    FSite = Site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Activate(HWND Parent, LPCRECT Rect, BOOL) override {
    if (!Rect) return E_POINTER;
    // A page holds one window at a time. Replacing FWindow here would lose the old handle, so a
    // host has to call Deactivate before it activates again.
    if (FWindow) return E_UNEXPECTED;
    wchar_t Text[64];
    // The gain is read once, as the window is made. A later change of the filter shows only after
    // Deactivate and a new Activate.
    swprintf(Text, 64, L"Gain %.2f", VxtGainOf(FFilter));
    // WS_VISIBLE is left out, so the window stays hidden until Show is called. The edges of Rect
    // become a size: left 10 and right 250 give a width of 240.
    FWindow = CreateWindowExW(0, L"STATIC", Text, WS_CHILD | SS_CENTER | SS_CENTERIMAGE, Rect->left, Rect->top,
                              Rect->right - Rect->left, Rect->bottom - Rect->top, Parent, nullptr, ServerModule, nullptr);
    return FWindow ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE Deactivate() override {
    if (FWindow) DestroyWindow(FWindow);
    FWindow = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* Info) override {
    if (!Info) return E_POINTER;
    if (Info->cb != sizeof(PROPPAGEINFO)) return E_INVALIDARG;  // a host that sized it for another bitness
    static const wchar_t Title[] = L"Gain";
    // The caller frees the title with CoTaskMemFree, so it must come from the matching allocator.
    // The size is in bytes: four letters and the zero, two bytes each, make 10.
    Info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof Title));
    if (Info->pszTitle) memcpy(Info->pszTitle, Title, sizeof Title);
    Info->size = {240, 100};
    Info->pszDocString = nullptr;
    Info->pszHelpFile = nullptr;
    Info->dwHelpContext = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG Count, IUnknown** Objects) override {
    if (FFilter) FFilter->Release();
    FFilter = nullptr;
    // Only the first object is kept, with a reference of its own. A count of zero just lets go of
    // the filter, which is how the destructor uses this method.
    if (Count && Objects && Objects[0]) {
      FFilter = Objects[0];
      FFilter->AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Show(UINT Command) override {
    if (FWindow) ShowWindow(FWindow, Command);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Move(LPCRECT Rect) override {
    if (!Rect) return E_POINTER;
    if (FWindow) MoveWindow(FWindow, Rect->left, Rect->top, Rect->right - Rect->left, Rect->bottom - Rect->top, TRUE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsPageDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Apply() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    // Both ids give the same IPropertyPage pointer, which keeps the identity COM expects of
    // IUnknown.
    if (Iid == IID_IUnknown || Iid == IID_IPropertyPage) return Give(static_cast<IPropertyPage*>(this), Obj);
    return E_NOINTERFACE;
  }

private:
  ~TGainPage() override {
    Deactivate();
    SetObjects(0, nullptr);
    SetPageSite(nullptr);
  }
  IPropertyPageSite* FSite = nullptr;
  IUnknown* FFilter = nullptr;
  HWND FWindow = nullptr;
};

// Both class lookup and registration take this table, so a new row serves the two at once.
const TDShowClassEntry Classes[] = {
    {&CLSID_VxtGain, L"Vxt DirectX Gain", CreateVxtGain, false},
    {&CLSID_VxtMono, L"Vxt DirectX Mono", CreateVxtMono, false},
    {&CLSID_VxtReject, L"Vxt DirectX Reject", CreateVxtReject, false},
    {&CLSID_VxtTwoSamples, L"Vxt DirectX Two Samples", CreateVxtTwoSamples, false},
    {&CLSID_VxtInPlace, L"Vxt DirectX In Place", CreateVxtInPlace, false},
    {&CLSID_VxtSynth, L"Vxt DXi Synth", CreateVxtSynth, true},
    {&CLSID_VxtBadFormats, L"Vxt DirectX Bad Formats", CreateVxtBadFormats, false},
    {&CLSID_VxtLongSample, L"Vxt DirectX Long Sample", CreateVxtLongSample, false},
    {&CLSID_VxtCrashReceive, L"Vxt DirectX Crash", CreateVxtCrashReceive, false},
    {&CLSID_VxtEndlessPins, L"Vxt DirectX Endless Pins", CreateVxtEndlessPins, false},
    {&CLSID_VxtNullRenderer, L"Vxt Null Audio Renderer", CreateVxtNullRenderer, false},
    {&CLSID_VxtGainPage, L"Vxt DirectX Gain Page", CreateVxtGainPage, false},
};
constexpr int ClassCount = sizeof Classes / sizeof Classes[0];

}  // namespace

TVxtDShowRecord& VxtRecord() { return Record; }

IUnknown* CreateVxtGainPage() { return static_cast<IPropertyPage*>(new TGainPage); }

extern "C" {

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
  if (Reason == DLL_PROCESS_ATTACH) ServerModule = Instance;
  return TRUE;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID ClassId, REFIID Iid, void** Obj) {
  return DShowGetClassObject(Classes, ClassCount, ClassId, Iid, Obj);
}
__declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return DShowCanUnloadNow(); }
__declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
  return DShowRegisterServer(ServerModule, Classes, ClassCount, true);
}
__declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return DShowRegisterServer(ServerModule, Classes, ClassCount, false);
}
__declspec(dllexport) TVxtDShowRecord* WINAPI VxtDShowRecord() {
  // The live count is refreshed only by this call, so a caller who wants a current one must call
  // again. The other fields can be read through the pointer, which belongs to this module and ends
  // when the module is unloaded.
  Record.LiveObjects = DShowLiveObjects();
  return &Record;
}
}
