// DxivaneWide.dll: the engine host with a record of three output pairs, so that
// the tests play the extra output pins through the engine stand-in. It is never
// registered: the tests take its class object from DllGetClassObject.
#include <windows.h>

#include "DShowFilter.h"
#include "TestPlug.h"

namespace {

// {5E1A3C2D-7B94-4F0E-A861-2D93C04B7F15}
constexpr CLSID WideId = {0x5E1A3C2D, 0x7B94, 0x4F0E, {0xA8, 0x61, 0x2D, 0x93, 0xC0, 0x4B, 0x7F, 0x15}};

IUnknown* CreateWide() {
  // Built at the first call: the engine host's record is another unit's static.
  static const TDxivaneRecord Record = [] {
    TDxivaneRecord R = TestPlugRecord;
    R.FilterId = WideId;
    R.Info.NumOutputs = 6;
    return R;
  }();
  try {
    return static_cast<IBaseFilter*>(new TTestPlug(Record));
  } catch (...) {
    return nullptr;
  }
}

const TDShowClassEntry Classes[] = {{&WideId, L"Dxivane, three pairs", CreateWide, false}};

}  // namespace

extern "C" {
__declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID ClassId, REFIID Iid, void** Obj) {
  return DShowGetClassObject(Classes, 1, ClassId, Iid, Obj);
}
__declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return DShowCanUnloadNow(); }
}
