/*
 * Takes an audio sample at an input pin, lets a subclass's Transform work on it and passes the
 * same sample on to the main output pin. The pins leave questions of format to the owning filter,
 * and an output neither accepts nor offers a type until the input is connected. Further outputs
 * are fed through DeliverCopy with samples of their own. The second half is the COM server: a
 * class factory over the caller's table, the unload test and the registry entries.
 */
#include "DShowFilter.h"

#include <dxi/Dxi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>

// --- pins ---------------------------------------------------------------------------

TDShowTransformInput::TDShowTransformInput(TDShowTransformFilter* Filter, const wchar_t* Name)
    : TDShowInputPin(Filter, Name), FOwner(Filter) {}

HRESULT TDShowTransformInput::CheckMediaType(const AM_MEDIA_TYPE* Type) { return FOwner->CheckInputType(Type); }

HRESULT TDShowTransformInput::Receive(IMediaSample* Sample) {
  if (!Sample) return E_POINTER;
  if (FOwner->GetFilterState() == State_Stopped) return VFW_E_WRONG_STATE;
  return FOwner->Receive(Sample);
}

HRESULT TDShowTransformInput::CompleteConnect(IPin*) { return FOwner->SetMediaType(PINDIR_INPUT, &GetType()); }

// Each connected output gets the call, even after another has failed; the first failure is what
// the caller sees.
HRESULT TDShowTransformInput::EndOfStream() {
  HRESULT Hr = S_OK;
  for (int I = 0; I < FOwner->OutputCount(); ++I)
    if (IPin* Next = FOwner->GetOutput(I)->GetConnected()) {
      const HRESULT Sent = Next->EndOfStream();
      if (SUCCEEDED(Hr)) Hr = Sent;
    }
  return Hr;
}

TDShowTransformOutput::TDShowTransformOutput(TDShowTransformFilter* Filter, const wchar_t* Name)
    : TDShowOutputPin(Filter, Name), FOwner(Filter) {}

HRESULT TDShowTransformOutput::CheckMediaType(const AM_MEDIA_TYPE* Type) {
  if (!FOwner->GetInput()->IsConnected()) return S_FALSE;
  return FOwner->CheckOutputType(Type);
}

HRESULT TDShowTransformOutput::GetMediaType(int Index, AM_MEDIA_TYPE* Type) {
  // One type is on offer, at index 0. S_FALSE ends the caller's enumeration and also holds the
  // type back until the input has one to copy.
  if (Index != 0 || !FOwner->GetInput()->IsConnected()) return S_FALSE;
  return CopyMediaType(Type, &FOwner->GetInput()->GetType());
}

HRESULT TDShowTransformOutput::CompleteConnect(IPin* Receiver) {
  const HRESULT Hr = TDShowOutputPin::CompleteConnect(Receiver);
  return FAILED(Hr) ? Hr : FOwner->SetMediaType(PINDIR_OUTPUT, &GetType());
}

// Raises the request and never lowers it: at least two buffers of at least 65536 bytes, more when
// the request or the filter's block needs it.
HRESULT TDShowTransformOutput::DecideBufferSize(ALLOCATOR_PROPERTIES& Request) {
  if (Request.cBuffers < 2) Request.cBuffers = 2;
  Request.cbBuffer = std::max<LONG>({Request.cbBuffer, 65536, FOwner->DeliveryBufferSize()});
  return S_OK;
}

HRESULT TDShowTransformOutput::DeliverCopy(IMediaSample* Like, const void* Data, LONG Bytes) {
  if (!IsConnected() || !Data || Bytes <= 0) return S_FALSE;
  IMediaSample* Out = nullptr;
  HRESULT Hr = GetDeliveryBuffer(&Out);
  if (FAILED(Hr) || !Out) return FAILED(Hr) ? Hr : E_FAIL;
  REFERENCE_TIME Start = 0, End = 0;
  const HRESULT Timed = Like->GetTime(&Start, &End);
  if (Timed == S_OK || Timed == VFW_S_NO_STOP_TIME) Out->SetTime(&Start, Timed == S_OK ? &End : nullptr);
  Out->SetSyncPoint(Like->IsSyncPoint() == S_OK);
  Out->SetDiscontinuity(Like->IsDiscontinuity() == S_OK);
  Out->SetPreroll(Like->IsPreroll() == S_OK);
  // Whole frames of what was rendered, never past the buffer: a downstream pin
  // gets no frames that were not filled for this block.
  const auto* Format = reinterpret_cast<const WAVEFORMATEX*>(GetType().pbFormat);
  const LONG Align = Format && GetType().cbFormat >= sizeof(WAVEFORMATEX) && Format->nBlockAlign ? Format->nBlockAlign : 1;
  BYTE* Target = nullptr;
  LONG Length = std::min(Bytes, Out->GetSize());
  // With 4100 bytes and a block align of 8, 4100 % 8 = 4 bytes are cut and 4096 go out. Align is 1
  // when the format gives none, so the remainder is never taken by zero.
  Length -= Length % Align;
  if (SUCCEEDED(Out->GetPointer(&Target)) && Target && Length > 0) {
    std::memcpy(Target, Data, size_t(Length));
    Out->SetActualDataLength(Length);
    Hr = Deliver(Out);
  } else {
    Hr = S_FALSE;
  }
  Out->Release();
  return Hr;
}

// --- TDShowTransformFilter ------------------------------------------------------------

TDShowTransformFilter::TDShowTransformFilter(const CLSID& ClassId, const wchar_t* InputName,
                                             const wchar_t* OutputName)
    : TDShowBaseFilter(ClassId) {
  FInput = new TDShowTransformInput(this, InputName);
  AddPin(FInput);
  FOutput = AddOutput(OutputName);
}

TDShowTransformOutput* TDShowTransformFilter::AddOutput(const wchar_t* Name) {
  auto* Pin = new TDShowTransformOutput(this, Name);
  AddPin(Pin);
  FOutputs.push_back(Pin);
  return Pin;
}

HRESULT TDShowTransformFilter::CheckOutputType(const AM_MEDIA_TYPE* Type) {
  // A count of 0 means that the input has no usable type; without the first test it would match an
  // output type that also gives 0.
  const int In = FloatAudioChannels(&FInput->GetType(), 0);
  return In && FloatAudioChannels(Type, 0) == In ? S_OK : S_FALSE;
}

HRESULT TDShowTransformFilter::Receive(IMediaSample* Sample) {
  // A failure holds the sample back, while a success code such as S_FALSE still lets it go to the
  // main output.
  const HRESULT Hr = Transform(Sample);
  if (FAILED(Hr)) return Hr;
  return FOutput->Deliver(Sample);
}

// --- the class factory ----------------------------------------------------------------

namespace {

std::atomic<LONG> ServerLocks{0};

// Makes objects of one table entry. It keeps a reference to that entry, so the caller's table must
// live as long as the factory.
class TDShowClassFactory final : public TDShowObject, public IClassFactory {
public:
  explicit TDShowClassFactory(const TDShowClassEntry& Entry) : FEntry(Entry) {}
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* Outer, REFIID Iid, void** Obj) override {
    if (!Obj) return E_POINTER;
    *Obj = nullptr;
    if (Outer) return CLASS_E_NOAGGREGATION;
    IUnknown* Object = FEntry.Create();
    if (!Object) return E_OUTOFMEMORY;
    // Create returns an object without references. With one held around QueryInterface, a refused
    // Iid ends in Release giving up the last reference, and a granted one leaves just the
    // caller's.
    Object->AddRef();
    const HRESULT Hr = Object->QueryInterface(Iid, Obj);
    Object->Release();
    return Hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL Lock) override {
    Lock ? ++ServerLocks : --ServerLocks;
    return S_OK;
  }

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    if (Iid == IID_IUnknown || Iid == IID_IClassFactory) return Give(static_cast<IClassFactory*>(this), Obj);
    return E_NOINTERFACE;
  }

private:
  const TDShowClassEntry& FEntry;
};

bool SetText(HKEY Key, const wchar_t* Name, const wchar_t* Value) {
  return RegSetValueExW(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value),
                        static_cast<DWORD>((wcslen(Value) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Creates Path under Root with its default value Value (when given).
bool WriteKey(HKEY Root, const wchar_t* Path, const wchar_t* Value, HKEY* Opened = nullptr) {
  HKEY Key;
  if (RegCreateKeyExW(Root, Path, 0, nullptr, 0, KEY_WRITE, nullptr, &Key, nullptr) != ERROR_SUCCESS) return false;
  const bool Ok = !Value || SetText(Key, nullptr, Value);
  // On success the open key passes to a caller that asked for it, who must close it; otherwise it
  // is closed below.
  if (Opened && Ok) {
    *Opened = Key;
    return true;
  }
  RegCloseKey(Key);
  return Ok;
}

}  // namespace

// The text has 32 digits, 4 hyphens and 2 braces, 38 characters, so 39 with the terminator.
void GuidText(const GUID& Id, wchar_t (&Text)[39]) {
  if (StringFromGUID2(Id, Text, 39) == 0) Text[0] = 0;
}

HRESULT DShowGetClassObject(const TDShowClassEntry* Classes, int Count, REFCLSID ClassId, REFIID Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = nullptr;
  for (int i = 0; i < Count; ++i)
    if (*Classes[i].ClassId == ClassId) {
      auto* Factory = new TDShowClassFactory(Classes[i]);
      Factory->AddRef();
      const HRESULT Hr = Factory->QueryInterface(Iid, Obj);
      Factory->Release();
      return Hr;
    }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DShowCanUnloadNow() { return DShowLiveObjects() == 0 && ServerLocks == 0 ? S_OK : S_FALSE; }

HRESULT DShowRegisterServer(HMODULE Module, const TDShowClassEntry* Classes, int Count, bool Register) {
  wchar_t Path[MAX_PATH];
  const DWORD Length = GetModuleFileNameW(Module, Path, MAX_PATH);
  // A length of MAX_PATH means that the path was cut, and a cut path must not be registered.
  if (Length == 0 || Length >= MAX_PATH) return SELFREG_E_CLASS;
  HRESULT Result = S_OK;
  for (int i = 0; i < Count; ++i) {
    wchar_t Id[39];
    GuidText(*Classes[i].ClassId, Id);
    const std::wstring ClassKey = std::wstring(L"CLSID\\") + Id;
    const std::wstring SynthKey = std::wstring(dxi::SoftSynthKey) + L"\\" + Id;
    if (!Register) {
      // The results are ignored, so removing a class that was never registered still succeeds.
      RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey.c_str());
      if (Classes[i].SoftSynth) RegDeleteTreeW(HKEY_LOCAL_MACHINE, SynthKey.c_str());
      continue;
    }
    HKEY Server = nullptr;
    bool Ok = WriteKey(HKEY_CLASSES_ROOT, ClassKey.c_str(), Classes[i].Name) &&
              WriteKey(HKEY_CLASSES_ROOT, (ClassKey + L"\\InprocServer32").c_str(), Path, &Server);
    if (Server) {
      Ok = SetText(Server, L"ThreadingModel", L"Both") && Ok;
      RegCloseKey(Server);
    }
    if (Ok && Classes[i].SoftSynth) Ok = WriteKey(HKEY_LOCAL_MACHINE, SynthKey.c_str(), Classes[i].Name);
    // One class that fails does not keep the others from being registered; the failure shows in
    // the result.
    if (!Ok) Result = SELFREG_E_CLASS;
  }
  return Result;
}
