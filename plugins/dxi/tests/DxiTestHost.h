// A small DXi host for the adapter, shared by its tests and the demonstration:
// a host context of ours (a constant tempo map, the time converter, the notice
// host and the host transport), an MFX event queue, and the adapter created by
// class id in a small DirectShow host: the adapter in the system's filter
// graph, the layer's source pin feeding "Input" with stereo float blocks and
// their times, "Master Output" feeding a renderer pin that captures what comes out.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <ocidl.h>
#include <dxi/Dxi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DSPins.h"
#include "DShowTypes.h"

namespace dxitest {

constexpr CLSID FilterId = {0x1989C251, 0xCAF3, 0x4B79, {0xBD, 0xBF, 0x4F, 0xDB, 0x82, 0xAE, 0xF3, 0x83}};
constexpr CLSID PageId = {0x1A1D8395, 0x2D96, 0x4C24, {0x95, 0x36, 0x29, 0x9C, 0x40, 0x0A, 0x6B, 0x01}};
constexpr int kRate = 48000, kBlock = 512;

inline std::string WinPath(const char* Unix) {
  std::string P = std::string("Z:") + Unix;
  for (char& C : P) if (C == '/') C = '\\';
  return P;
}
#ifdef VX_QVENGINE_DIR
inline std::string EngineDir(const char* Variant) { return WinPath(VX_QVENGINE_DIR) + "\\" + Variant; }
#endif

// The trace of the engine module loaded under Name ("" when none).
inline std::string EngineTrace(const char* Module = "QVEngine.dll", bool Clear = true) {
  HMODULE M = GetModuleHandleA(Module);
  if (!M) return "";
  using TTrace = const char*(STDMETHODCALLTYPE*)(int32_t);
  auto Fn = reinterpret_cast<TTrace>(reinterpret_cast<void*>(GetProcAddress(M, "QVEngineTrace")));
  return Fn ? Fn(Clear) : "";
}

// 125 BPM at 960 ticks a quarter: two ticks a millisecond, 24 samples a tick at 48 kHz.
class TFakeHost final : public TDShowObject,
                        public dxi::IMfxTempoMap,
                        public dxi::IMfxTimeConverter,
                        public dxi::IMfxNotifyHost,
                        public dxi::IHostTransport {
public:
  DSHOW_UNKNOWN
  LONG STDMETHODCALLTYPE TicksToMsecs(LONG Ticks) override { return Ticks / 2; }
  LONG STDMETHODCALLTYPE MsecsToTicks(LONG Ms) override { return Ms * 2; }
  int STDMETHODCALLTYPE GetTicksPerQuarterNote() override { return 960; }
  int STDMETHODCALLTYPE GetTempoIndexForTime(LONG) override { return 0; }
  int STDMETHODCALLTYPE GetTempoCount() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTempoAt(int, LONG* Ticks, int* Tempo) override {
    if (Ticks) *Ticks = 0;
    if (Tempo) *Tempo = 12500;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ConvertMfxTime(dxi::MFX_TIME* T, int32_t Format) override {
    if (!T || T->timeFormat != 2 || Format != 3) return E_INVALIDARG;
    const LONGLONG S = T->llSamples;
    T->timeFormat = 3;
    T->llRaw = 0;
    T->lTicks = LONG(S / 24);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnMfxNotifyHost(UINT, IUnknown*, LPARAM) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTransportState(int32_t, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTransportState(int32_t State, BOOL* Value) override {
    if (!Value) return E_POINTER;
    *Value = State == dxi::TransportStateLoop && Looping;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTransportTime(int32_t, dxi::MFX_TIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTransportTime(int32_t Time, dxi::MFX_TIME* T) override {
    if (!T || T->timeFormat != 3) return E_INVALIDARG;
    T->lTicks = Time == dxi::TransportTimeLoopIn ? LoopIn : Time == dxi::TransportTimeLoopOut ? LoopOut : 0;
    return S_OK;
  }
  bool Looping = false;
  LONG LoopIn = 0, LoopOut = 0;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    if (Iid == IID_IUnknown || Iid == dxi::IID_IMfxTempoMap) return Give(static_cast<dxi::IMfxTempoMap*>(this), Obj);
    if (Iid == dxi::IID_IMfxTimeConverter) return Give(static_cast<dxi::IMfxTimeConverter*>(this), Obj);
    if (Iid == dxi::IID_IMfxNotifyHost) return Give(static_cast<dxi::IMfxNotifyHost*>(this), Obj);
    if (Iid == dxi::IID_IHostTransport) return Give(static_cast<dxi::IHostTransport*>(this), Obj);
    return E_NOINTERFACE;
  }
};

// One event queue of MFX events for OnEvents.
class TEventQueue final : public TDShowObject, public dxi::IMfxEventQueue {
public:
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE Add(const dxi::MfxEvent& E) override {
    Events.push_back(E);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCount(int* N) override {
    *N = int(Events.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAt(int I, dxi::MfxEvent* E) override {
    if (I < 0 || I >= int(Events.size())) return E_INVALIDARG;
    *E = Events[size_t(I)];
    return S_OK;
  }
  void Note(LONG Time, BYTE Key, BYTE Velocity, DWORD Duration) {
    dxi::MfxEvent E{};
    E.m_lTime = Time;
    E.m_eType = dxi::MfxNote;
    E.m_byKey = Key;
    E.m_byVel = Velocity;
    E.m_dwDuration = Duration;
    Events.push_back(E);
  }
  std::vector<dxi::MfxEvent> Events;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    if (Iid == IID_IUnknown || Iid == dxi::IID_IMfxEventQueue) return Give(static_cast<dxi::IMfxEventQueue*>(this), Obj);
    return E_NOINTERFACE;
  }
};

template <class T>
inline T* New() {
  T* P = new T;
  P->AddRef();
  return P;
}

// The adapter in a small DirectShow host, its engine picked by the current folder.
struct TAdapter {
  IBaseFilter* Filter = nullptr;
  IGraphBuilder* Graph = nullptr;
  dxi::IMfxSoftSynth* Synth = nullptr;
  TFakeHost* Host = nullptr;
  TDShowSourceRenderer* Host2 = nullptr;
  TDShowSourcePin* Source = nullptr;
  TDShowMediaSampleX* Sample = nullptr;
  std::vector<float> Captured;
  bool Running = false;

  explicit TAdapter(const std::string& EngineFolder) {
    SetCurrentDirectoryA(EngineFolder.c_str());
    if (FAILED(CoCreateInstance(FilterId, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&Filter))))
      Filter = nullptr;
    if (Filter) Filter->QueryInterface(dxi::IID_IMfxSoftSynth, reinterpret_cast<void**>(&Synth));
    Host = New<TFakeHost>();
    if (Synth) Synth->Connect(static_cast<dxi::IMfxTempoMap*>(Host));
  }
  ~TAdapter() {
    if (Running) {
      Filter->Stop();
      Host2->Stop();
    }
    // Connected pins hold each other's filters: both ends let go.
    for (int I = 0; Host2 && I < Host2->PinCount(); ++I) {
      TDShowPin* P = Host2->GetPin(I);
      if (IPin* Peer = P->GetConnected()) {
        Peer->Disconnect();
        P->Disconnect();
      }
    }
    if (Graph) {
      Graph->RemoveFilter(Filter);
      Graph->Release();
    }
    if (Sample) Sample->Release();
    if (Synth) {
      Synth->Disconnect();
      Synth->Release();
    }
    if (Filter) Filter->Release();
    if (Host2) Host2->Release();
    Host->Release();
  }
  template <class I>
  I* Query(REFIID Iid) {
    I* P = nullptr;
    if (Filter) Filter->QueryInterface(Iid, reinterpret_cast<void**>(&P));
    return P;
  }
  IPin* Pin(const wchar_t* Name) {
    IPin* P = nullptr;
    Filter->FindPin(Name, &P);
    return P;
  }
  // Connects source → Input and "Master Output" → renderer, and runs both filters.
  bool Play() {
    Host2 = new TDShowSourceRenderer;
    Host2->AddRef();
    Host2->SetRate(kRate);
    Source = Host2->CreateSourcePin();
    Source->SetBufferSizeCallback([](void*) { return LONG(kBlock * 8); }, nullptr);
    TDShowRendererPin* Renderer = Host2->CreateRendererPin(0);
    Renderer->SetSampleCallback(
        [](void* C, int, IMediaSample* S) {
          BYTE* P = nullptr;
          S->GetPointer(&P);
          const LONG N = S->GetActualDataLength() / 4;
          auto& Out = static_cast<TAdapter*>(C)->Captured;
          Out.insert(Out.end(), reinterpret_cast<float*>(P), reinterpret_cast<float*>(P) + N);
        },
        this);
    TAudioMediaType Type;
    BuildMediaType(Type, kRate, 2);
    IPin* In = Pin(L"Input");
    IPin* Out = Pin(L"Master Output");
    // The adapter joins the system's filter graph, as in a DXi host. Our source and
    // renderer pins belong to one filter, which that graph would take for a cycle:
    // it stays outside, and the pins connect directly.
    HRESULT HrIn = E_FAIL, HrOut = E_FAIL;
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&Graph))) &&
        SUCCEEDED(Graph->AddFilter(Filter, L"adapter")) && In && Out) {
      HrIn = Source->Connect(In, &Type.Type);
      if (SUCCEEDED(HrIn)) HrOut = Out->Connect(Renderer, &Type.Type);
    }
    const bool Ok = HrIn == S_OK && HrOut == S_OK;
    if (!Ok) std::fprintf(stderr, "dxi host: connections %08lx %08lx\n", HrIn, HrOut);
    if (In) In->Release();
    if (Out) Out->Release();
    if (!Ok) return false;
    Sample = new TDShowMediaSampleX(nullptr, nullptr, 0);
    Sample->AddRef();
    Running = Filter->Run(0) == S_OK && Host2->Run(0) == S_OK;
    return Running;
  }
  // Pushes Blocks silent blocks, each with its start time in ticks.
  void Push(int Blocks) {
    std::vector<float> Buffer(kBlock * 2);
    for (int B = 0; B < Blocks; ++B) {
      std::fill(Buffer.begin(), Buffer.end(), 0.0f);
      const LONGLONG Samples = LONGLONG(Pushed) * kBlock;
      REFERENCE_TIME Start = Samples / 24, End = (Samples + kBlock) / 24;
      Sample->SetPointer(reinterpret_cast<BYTE*>(Buffer.data()), LONG(Buffer.size() * 4));
      Sample->SetActualDataLength(LONG(Buffer.size() * 4));
      Sample->SetTime(&Start, &End);
      Source->Deliver(Sample);
      ++Pushed;
    }
  }
  int Pushed = 0;
  float Left(int Frame) const { return Captured[size_t(Frame) * 2]; }
  float Right(int Frame) const { return Captured[size_t(Frame) * 2 + 1]; }
  int FirstSound(int From = 0) const {
    for (size_t I = size_t(From); I * 2 + 1 < Captured.size(); ++I)
      if (Captured[I * 2 + 1] != 0.0f) return int(I);
    return -1;
  }
  std::vector<int> Markers() const {
    std::vector<int> M;
    for (size_t I = 0; I * 2 < Captured.size(); ++I)
      if (Captured[I * 2] == 1.0f) M.push_back(int(I));
    return M;
  }
};

}  // namespace dxitest
