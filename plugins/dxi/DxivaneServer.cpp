// Dxivane.dll: the adapter's COM server. Two classes: the filter, and the
// property page that shows the editor form. Registration writes the COM classes,
// the DirectShow filter with its two pins and the DXi soft-synth entry.
#include <windows.h>
#include <dshow.h>
#include <olectl.h>

#include <new>

#include "DShowFilter.h"
#include "DXSynthForm.h"
#include "Forms.h"
#include "SynthRes.h"
#include "TestPlug.h"

namespace {

HMODULE ServerModule = nullptr;
const wchar_t* const FilterName = L"KX Loomwave DXi";

// A factory called from COM must not let an exception out, so a failed construction becomes null.
IUnknown* CreateTestPlug() {
  try {
    return static_cast<IBaseFilter*>(new TTestPlug);
  } catch (...) {
    return nullptr;
  }
}

// The filter must stay first: registration uses both entries, while DllGetClassObject passes on
// only the first. The page has no create function, because its factory is made there.
const TDShowClassEntry Classes[] = {
    {&TestPlugRecord.FilterId, FilterName, CreateTestPlug, true},
    {&TestPlugRecord.PageId, L"TLoomwaveDXSynthEditorForm property page", nullptr, false},
};

// Size is in bytes and, for text, includes the closing zero.
bool SetValue(HKEY Key, const wchar_t* Name, DWORD Type, const void* Data, DWORD Size) {
  return RegSetValueExW(Key, Name, 0, Type, static_cast<const BYTE*>(Data), Size) == ERROR_SUCCESS;
}

HRESULT WriteSoftSynthValues() {
  // A GUID in braces takes 38 characters, plus the zero.
  wchar_t Id[39];
  GuidText(TestPlugRecord.FilterId, Id);
  const std::wstring Path = std::wstring(dxi::SoftSynthKey) + L"\\" + Id;
  HKEY Key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &Key, nullptr) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  const DWORD Topic = 1;
  // Stops at the first value that fails; the key is closed either way.
  const bool Ok = SetValue(Key, L"Description", REG_SZ, FilterName, DWORD((wcslen(FilterName) + 1) * 2)) &&
                  SetValue(Key, L"HelpFilePath", REG_SZ, L" ", 4) &&
                  SetValue(Key, L"HelpFileTopic", REG_DWORD, &Topic, 4);
  RegCloseKey(Key);
  return Ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT MapFilter(bool Register) {
  IFilterMapper* Mapper = nullptr;
  HRESULT Hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper,
                                reinterpret_cast<void**>(&Mapper));
  if (FAILED(Hr)) return Hr;
  const CLSID& Id = TestPlugRecord.FilterId;
  if (!Register) {
    Hr = Mapper->UnregisterFilter(Id);
  } else {
    // Arrays rather than literals, because the mapper takes pointers to writable text.
    wchar_t In[] = L"Input", Out[] = L"Master Output";
    // The filter goes in before its pins, and each pin before its media type; the first failure
    // skips the rest. GUID_NULL as subtype accepts any audio format.
    Hr = Mapper->RegisterFilter(Id, FilterName, 0x200000);
    if (SUCCEEDED(Hr)) Hr = Mapper->RegisterPin(Id, In, FALSE, FALSE, FALSE, FALSE, GUID_NULL, Out);
    if (SUCCEEDED(Hr)) Hr = Mapper->RegisterPinType(Id, In, MEDIATYPE_Audio, GUID_NULL);
    if (SUCCEEDED(Hr)) Hr = Mapper->RegisterPin(Id, Out, FALSE, TRUE, FALSE, FALSE, GUID_NULL, In);
    if (SUCCEEDED(Hr)) Hr = Mapper->RegisterPinType(Id, Out, MEDIATYPE_Audio, GUID_NULL);
  }
  Mapper->Release();
  return Hr;
}

HRESULT Registration(bool Register) {
  // The mapper needs COM on this thread. CoInitialize fails if the thread already uses another
  // threading model; only a successful call is paired with CoUninitialize.
  const HRESULT Init = CoInitialize(nullptr);
  HRESULT Hr;
  try {
    Hr = DShowRegisterServer(ServerModule, Classes, 2, Register);
    // Runs even when the first step returned a failure, so unregistering removes as much as it
    // can; the earlier error is the one returned.
    const HRESULT Mapped = MapFilter(Register);
    if (SUCCEEDED(Hr)) Hr = Mapped;
    if (Register && SUCCEEDED(Hr)) Hr = WriteSoftSynthValues();
  } catch (...) {
    Hr = SELFREG_E_CLASS;
  }
  if (SUCCEEDED(Init)) CoUninitialize();
  return Hr;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
  if (Reason == DLL_PROCESS_ATTACH) {
    // Kept for Registration, which passes it to DShowRegisterServer.
    ServerModule = Instance;
    DisableThreadLibraryCalls(Instance);
  }
  return TRUE;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID ClassId, REFIID Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = nullptr;
  if (ClassId != TestPlugRecord.PageId) return DShowGetClassObject(Classes, 1, ClassId, Iid, Obj);
  try {
    // The forms live in a host's process, under its message loop.
    Application.SetIsLibrary(true);
    auto* Factory = new TPluginPropertyPageFactory(TLoomwaveDXSynthEditorForm::Make);
    // Held during the query: if it fails, Release frees the factory; if it succeeds, the caller's
    // reference keeps it alive.
    Factory->AddRef();
    const HRESULT Hr = Factory->QueryInterface(Iid, Obj);
    Factory->Release();
    return Hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
// The editors' pictures go when the server may go.
__declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  const HRESULT Hr = DShowCanUnloadNow();
  // On any other answer editors may still be drawing with the shared pictures.
  if (Hr == S_OK) SynthRes::TSynthResModule::FreeShared();
  return Hr;
}
__declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() { return Registration(true); }
__declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() { return Registration(false); }
}
