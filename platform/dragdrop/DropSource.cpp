#include "DropSource.h"

#include <shlobj.h>

#include <atomic>
#include <cstring>

namespace {

// The data of the drag: one format, CF_HDROP on an HGLOBAL.
// One interface with its reference count; the object frees itself at the last release.
template <class I>
class TUnknownOf : public I {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Out) override {
    if (!Out) return E_POINTER;
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, __uuidof(I))) {
      *Out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *Out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG R = --FRefs;
    if (R == 0) delete this;
    return R;
  }

protected:
  virtual ~TUnknownOf() = default;

private:
  std::atomic<ULONG> FRefs{1};
};

class TFileDataObject : public TUnknownOf<IDataObject> {
public:
  explicit TFileDataObject(std::vector<String> Files) : FFiles(std::move(Files)) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* Format, STGMEDIUM* Medium) override {
    if (!Format || !Medium) return E_INVALIDARG;
    if (QueryGetData(Format) != S_OK) return DV_E_FORMATETC;
    HGLOBAL G = MakeHDrop(FFiles);
    if (!G) return E_OUTOFMEMORY;
    Medium->tymed = TYMED_HGLOBAL;
    Medium->hGlobal = G;
    Medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* Format) override {
    if (!Format) return E_INVALIDARG;
    if (Format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
    if (!(Format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    if (Format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* Out) override {
    if (Out) Out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Out) override {
    if (!Out) return E_POINTER;
    if (Direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC F{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &F, Out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
  std::vector<String> FFiles;
};

// The drag goes on while the left button is held; Escape or the right button
// cancels it; the system's cursors show the effect.
class TFileDropSource : public TUnknownOf<IDropSource> {
public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL Escape, DWORD KeyState) override {
    if (Escape || (KeyState & MK_RBUTTON)) return DRAGDROP_S_CANCEL;
    if (!(KeyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

HGLOBAL MakeHDrop(const std::vector<String>& Files) {
  size_t Chars = 1;
  for (const String& F : Files) Chars += F.size() + 1;
  HGLOBAL G = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + Chars * sizeof(wchar_t));
  if (!G) return nullptr;
  auto* D = static_cast<DROPFILES*>(GlobalLock(G));
  D->pFiles = sizeof(DROPFILES);
  D->fWide = TRUE;
  auto* P = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(D) + sizeof(DROPFILES));
  for (const String& F : Files) {
    std::memcpy(P, F.c_str(), F.size() * sizeof(wchar_t));
    P += F.size() + 1;
  }
  GlobalUnlock(G);
  return G;
}

TDropFileSource::TDropFileSource(TComponent* AOwner) : TComponent(AOwner) {}

TDragResult TDropFileSource::Execute() {
  if (FInProgress || FFiles.GetCount() == 0) return drUnknown;
  std::vector<String> Files;
  for (int I = 0; I < FFiles.GetCount(); ++I) Files.push_back(FFiles.Get(I));
  auto* Data = new TFileDataObject(std::move(Files));
  auto* Source = new TFileDropSource();
  FInProgress = true;
  DWORD Effect = 0;
  const HRESULT R = DoDragDrop(Data, Source, DROPEFFECT_COPY, &Effect);
  FInProgress = false;
  Source->Release();
  Data->Release();
  if (R == DRAGDROP_S_DROP) return (Effect & DROPEFFECT_COPY) ? drDropCopy : drCancel;
  if (R == DRAGDROP_S_CANCEL) return drCancel;
  return R == E_OUTOFMEMORY ? drOutMemory : drUnknown;
}
