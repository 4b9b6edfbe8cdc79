// A small DXi host for the adapter, shared by its tests and the demonstration:
// a host context of ours (a constant tempo map, the time converter, the notice
// host and the host transport), an MFX event queue, and the adapter created by
// class id in a small DirectShow host: the adapter in the system's filter
// graph, the layer's source pin feeding "Input" with stereo float blocks and
// their times, "Master Output" (and any further output pins) feeding renderer
// pins that capture what comes out.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <ocidl.h>
#include <dxi/Dxi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

// What one renderer pin received: the audio, and each sample's times, flags and sizes.
struct TDelivered {
  REFERENCE_TIME Start = 0, End = 0;
  bool Timed = false, Sync = false, Discontinuity = false, Preroll = false;
  LONG Length = 0, Size = 0;
  bool operator==(const TDelivered& O) const {
    return Start == O.Start && End == O.End && Timed == O.Timed && Sync == O.Sync &&
           Discontinuity == O.Discontinuity && Preroll == O.Preroll && Length == O.Length;
  }
};

struct TCapture {
  std::vector<float> Audio;
  std::vector<TDelivered> Samples;
  // The first frame whose right channel sounds, or -1.
  int FirstSound(int From = 0) const {
    for (size_t I = size_t(From); I * 2 + 1 < Audio.size(); ++I)
      if (Audio[I * 2 + 1] != 0.0f) return int(I);
    return -1;
  }
  // The frames whose left channel holds a marker of Level.
  std::vector<int> Markers(float Level = 1.0f) const {
    std::vector<int> M;
    for (size_t I = 0; I * 2 < Audio.size(); ++I)
      if (Audio[I * 2] == Level) M.push_back(int(I));
    return M;
  }
};

// The adapter in a small DirectShow host, its engine picked by the current folder.
struct TAdapter {
  static constexpr int kMaxOutputs = 8;
  IBaseFilter* Filter = nullptr;
  IGraphBuilder* Graph = nullptr;
  dxi::IMfxSoftSynth* Synth = nullptr;
  TFakeHost* Host = nullptr;
  TDShowSourceRenderer* Host2 = nullptr;
  TDShowSourcePin* Source = nullptr;
  TDShowMediaSampleX* Sample = nullptr;
  // By renderer pin: 0 renders "Master Output", the others the pins Play names.
  TCapture Outputs[kMaxOutputs];
  std::vector<float>& Captured = Outputs[0].Audio;
  bool Running = false;

  explicit TAdapter(const std::string& EngineFolder, const CLSID& Id = FilterId) {
    SetCurrentDirectoryA(EngineFolder.c_str());
    if (FAILED(CoCreateInstance(Id, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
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
  static void Capture(void* C, int Index, IMediaSample* S) {
    if (Index < 0 || Index >= kMaxOutputs) return;
    TCapture& Out = static_cast<TAdapter*>(C)->Outputs[Index];
    BYTE* P = nullptr;
    S->GetPointer(&P);
    TDelivered D;
    D.Timed = S->GetTime(&D.Start, &D.End) == S_OK;
    D.Sync = S->IsSyncPoint() == S_OK;
    D.Discontinuity = S->IsDiscontinuity() == S_OK;
    D.Preroll = S->IsPreroll() == S_OK;
    D.Length = S->GetActualDataLength();
    D.Size = S->GetSize();
    Out.Samples.push_back(D);
    Out.Audio.insert(Out.Audio.end(), reinterpret_cast<float*>(P), reinterpret_cast<float*>(P) + D.Length / 4);
  }
  // Connects source → Input, "Master Output" → renderer pin 0 and each of Extra
  // → renderer pin 1, 2, …, and runs both filters.
  bool Play(std::initializer_list<const wchar_t*> Extra = {}) {
    Host2 = new TDShowSourceRenderer;
    Host2->AddRef();
    Host2->SetRate(kRate);
    Source = Host2->CreateSourcePin();
    Source->SetBufferSizeCallback([](void*) { return LONG(kBlock * 8); }, nullptr);
    TAudioMediaType Type;
    BuildMediaType(Type, kRate, 2);
    IPin* In = Pin(L"Input");
    // The adapter joins the system's filter graph, as in a DXi host. Our source and
    // renderer pins belong to one filter, which that graph would take for a cycle:
    // it stays outside, and the pins connect directly.
    HRESULT Hr = E_FAIL;
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&Graph))) &&
        SUCCEEDED(Graph->AddFilter(Filter, L"adapter")) && In)
      Hr = Source->Connect(In, &Type.Type);
    if (In) In->Release();
    int Index = 0;
    std::vector<const wchar_t*> Names{L"Master Output"};
    Names.insert(Names.end(), Extra.begin(), Extra.end());
    for (const wchar_t* Name : Names) {
      if (FAILED(Hr) || Index >= kMaxOutputs) break;
      TDShowRendererPin* Renderer = Host2->CreateRendererPin(Index++);
      Renderer->SetSampleCallback(Capture, this);
      IPin* Out = Pin(Name);
      Hr = Out ? Out->Connect(Renderer, &Type.Type) : VFW_E_NOT_FOUND;
      if (Out) Out->Release();
    }
    if (Hr != S_OK) {
      std::fprintf(stderr, "dxi host: connection %d: %08lx\n", Index, Hr);
      return false;
    }
    Sample = new TDShowMediaSampleX(nullptr, nullptr, 0);
    Sample->AddRef();
    Running = Filter->Run(0) == S_OK && Host2->Run(0) == S_OK;
    return Running;
  }
  // Pushes Blocks silent blocks of Frames frames, each with its start time in
  // ticks; Actual frames of each hold data (all when -1). The first failure of
  // the adapter's input, else S_OK.
  HRESULT Push(int Blocks, int Frames = kBlock, int Actual = -1, bool Discontinuity = false) {
    std::vector<float> Buffer(size_t(Frames) * 2);
    HRESULT Result = S_OK;
    for (int B = 0; B < Blocks; ++B) {
      std::fill(Buffer.begin(), Buffer.end(), 0.0f);
      const int Length = Actual < 0 ? Frames : Actual;
      REFERENCE_TIME Start = PushedFrames / 24, End = (PushedFrames + Length) / 24;
      Sample->SetPointer(reinterpret_cast<BYTE*>(Buffer.data()), LONG(Buffer.size() * 4));
      Sample->SetActualDataLength(LONG(Length) * 8);
      Sample->SetTime(&Start, &End);
      Sample->SetDiscontinuity(Discontinuity && B == 0);
      Sample->SetSyncPoint(B == 0);
      const HRESULT Hr = Source->Deliver(Sample);
      if (SUCCEEDED(Result) && FAILED(Hr)) Result = Hr;
      PushedFrames += Length;
    }
    return Result;
  }
  LONGLONG PushedFrames = 0;
  float Left(int Frame) const { return Captured[size_t(Frame) * 2]; }
  float Right(int Frame) const { return Captured[size_t(Frame) * 2 + 1]; }
  int FirstSound(int From = 0) const { return Outputs[0].FirstSound(From); }
  std::vector<int> Markers() const { return Outputs[0].Markers(); }
};

// The adapter's saved state (the dirty flag cleared).
inline std::vector<uint8_t> SaveOf(TAdapter& A) {
  auto* P = A.Query<IPersistStream>(IID_IPersistStream);
  IStream* S = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &S);
  const bool Saved = SUCCEEDED(P->Save(S, TRUE));
  STATSTG St{};
  S->Stat(&St, STATFLAG_NONAME);
  std::vector<uint8_t> B(size_t(St.cbSize.QuadPart));
  LARGE_INTEGER Zero{};
  S->Seek(Zero, STREAM_SEEK_SET, nullptr);
  ULONG Done = 0;
  S->Read(B.data(), ULONG(B.size()), &Done);
  S->Release();
  P->Release();
  return Saved ? B : std::vector<uint8_t>{};
}

inline HRESULT LoadInto(TAdapter& A, const std::vector<uint8_t>& B) {
  auto* P = A.Query<IPersistStream>(IID_IPersistStream);
  IStream* S = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &S);
  ULONG Done = 0;
  S->Write(B.data(), ULONG(B.size()), &Done);
  LARGE_INTEGER Zero{};
  S->Seek(Zero, STREAM_SEEK_SET, nullptr);
  const HRESULT Hr = P->Load(S);
  S->Release();
  P->Release();
  return Hr;
}

// The time offset in a state saved by the engine host.
inline int32_t OffsetOf(const std::vector<uint8_t>& Saved) {
  int32_t V;
  std::memcpy(&V, Saved.data() + 12 + 512 + 4, 4);  // marker, version, empty blob, map, flag
  return V;
}

}  // namespace dxitest
