/*
 * Hosts a DirectShow audio filter, effect or soft synth, as a plugin that works block by block.
 * OpenFilter creates the filter, collects its pins and interfaces and probes its formats;
 * StartGraph then picks the in-place interface or connects our source and renderer pins around the
 * filter. Process hands queued MIDI to the synth, copies the input to the outputs and pushes one
 * reusable sample through the filter, whose results arrive in OnRendererSample. FConnectMode tells
 * which path is in use, and a crash in the filter sets FFailed. TDShowPluginUnknown is what the
 * filter sees of the host.
 */
#include "DShowPlug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "CallGuard.h"
#include "ComStreams.h"
#include "DShowPlugEditor.h"
#include "Foundation.h"

namespace {

// Room for a name or a text a filter fills: terminated by us whatever it writes.
constexpr int NameChars = 256;
constexpr int PresetChars = 1024;

template <class I>
void ReleaseAndClear(I*& Interface) {
  if (Interface) Interface->Release();
  Interface = nullptr;
}

// Takes at most Max characters, so a text that a filter left without a terminator is not read past
// its end.
String WideText(const wchar_t* Text, size_t Max) {
  size_t n = 0;
  while (n < Max && Text[n]) ++n;
  return String(Text, n);
}

String AnsiText(const char* Text, size_t Max) {
  size_t n = 0;
  while (n < Max && Text[n]) ++n;
  return AnsiToString(AnsiString(Text, n));
}

}  // namespace

// --- TMfxMultiDataQueue -------------------------------------------------------------

TMfxMultiDataQueue::TMfxMultiDataQueue(int Capacity) { FEvents.reserve(std::max(Capacity, 1)); }

HRESULT TMfxMultiDataQueue::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == dxi::IID_IMfxDataQueue) return Give(static_cast<dxi::IMfxDataQueue*>(this), Obj);
  return E_NOINTERFACE;
}

// The queue is read-only for the synth that receives it; our side fills it with Append.
HRESULT TMfxMultiDataQueue::Add(const dxi::MfxData&) { return E_NOTIMPL; }

HRESULT TMfxMultiDataQueue::GetCount(int* Count) {
  if (!Count) return E_POINTER;
  *Count = static_cast<int>(FEvents.size());
  return S_OK;
}

HRESULT TMfxMultiDataQueue::GetAt(int Index, dxi::MfxData* Data) {
  if (!Data) return E_POINTER;
  if (Index < 0 || Index >= static_cast<int>(FEvents.size())) return E_FAIL;
  *Data = FEvents[Index];
  return S_OK;
}

void TMfxMultiDataQueue::Append(LONG Time, uint32_t Message) {
  dxi::MfxData D{};
  D.m_lTime = Time;
  D.m_dwShortMsg = Message & 0xFFFFFF;  // three bytes of message, the fourth unused
  FEvents.push_back(D);
}

// --- the event record as MIDI ---------------------------------------------------------

uint32_t MfxEventToMidi(const dxi::MfxEvent& Event, HRESULT& Result) {
  Result = S_OK;
  const uint32_t Channel = Event.m_byChan & 15;
  // Packs the status and the two data bytes from the low end up. Control 7 at value 100 on channel
  // 2 gives 0xB2 | 7 << 8 | 100 << 16 = 0x6407B2.
  auto Short = [&](uint32_t Status, uint32_t Data1, uint32_t Data2) {
    return (Status + Channel) | ((Data1 & 127) << 8) | ((Data2 & 127) << 16);
  };
  switch (Event.m_eType) {
    case dxi::MfxKeyAft: return Short(0xA0, Event.m_byKey, Event.m_byVel);
    case dxi::MfxControl: return Short(0xB0, Event.m_byNum, Event.m_byVal);
    case dxi::MfxPatch: return Short(0xC0, Event.m_byPatch, 0);
    case dxi::MfxChanAft: return Short(0xD0, Event.m_byAmt, 0);
    case dxi::MfxWheel: {
      // The record's centre is 0 (-8191..+8191), MIDI's is 8192.
      const int32_t Value = std::clamp<int32_t>(Event.m_nWheel + 8192, 0, 16383);
      // The low seven bits go first: a centred wheel is 8192 and gives the data bytes 0 and 64,
      // while -8191 becomes 1 and gives 1 and 0.
      return Short(0xE0, Value & 127, Value >> 7);
    }
    // This message is already packed and keeps the channel it carries; m_byChan is not applied.
    case dxi::MfxShortMsg: return Event.m_dwShortMsg;
    default:
      // The remaining types below MfxShortMsg are refused, and types outside that range pass with
      // S_OK. Both return 0, which OnEvent takes as nothing to send.
      if (Event.m_eType >= 0 && Event.m_eType < dxi::MfxShortMsg) Result = E_FAIL;
      return 0;
  }
}

// --- TDShowPluginUnknown ---------------------------------------------------------------

HRESULT TDShowPluginUnknown::QueryOwn(REFIID Iid, void** Obj) {
  using namespace dxi;
  // COM wants the same IUnknown pointer each time it is asked for, so it is tied to one of the
  // many bases.
  if (Iid == IID_IUnknown || Iid == IID_IMfxTimeConverter) return Give(static_cast<IMfxTimeConverter*>(this), Obj);
  if (Iid == IID_IMfxInputCallback) return Give(static_cast<IMfxInputCallback*>(this), Obj);
  if (Iid == IID_IMfxNotifyHost) return Give(static_cast<IMfxNotifyHost*>(this), Obj);
  if (Iid == IID_IMfxInputPulse) return Give(static_cast<IMfxInputPulse*>(this), Obj);
  if (Iid == IID_IMfxNameList) return Give(static_cast<IMfxNameList*>(this), Obj);
  if (Iid == IID_IMfxNameListSet) return Give(static_cast<IMfxNameListSet*>(this), Obj);
  if (Iid == IID_IMfxInstruments) return Give(static_cast<IMfxInstruments*>(this), Obj);
  if (Iid == IID_IMfxKeySigMap) return Give(static_cast<IMfxKeySigMap*>(this), Obj);
  if (Iid == IID_IMfxMeterMap) return Give(static_cast<IMfxMeterMap*>(this), Obj);
  if (Iid == IID_IMfxTempoMap) return Give(static_cast<IMfxTempoMap*>(this), Obj);
  if (Iid == IID_IMfxDataQueue) return Give(static_cast<IMfxDataQueue*>(this), Obj);
  if (Iid == IID_IMfxBufferFactory) return Give(static_cast<IMfxBufferFactory*>(this), Obj);
  if (Iid == IID_IMfxEventQueue2 || Iid == IID_IMfxEventQueue) return Give(static_cast<IMfxEventQueue2*>(this), Obj);
  return E_NOINTERFACE;
}

HRESULT TDShowPluginUnknown::ConvertMfxTime(dxi::MFX_TIME* Time, int32_t NewFormat) {
  using namespace dxi;
  if (!Time) return E_POINTER;
  // TF_NULL asks for an empty time. It is answered first because it needs neither a known old
  // format nor an owner.
  if (NewFormat == TF_NULL) {
    *Time = {};
    return S_OK;
  }
  const int32_t From = Time->timeFormat;
  const bool Known = From >= TF_SECONDS && From <= TF_UTICKS && NewFormat >= TF_SECONDS && NewFormat <= TF_UTICKS;
  // The plugin's destructor cuts the owner off while a filter may still hold this object, so
  // FOwner has to be tested before use.
  if (!Known || !FOwner) return E_FAIL;
  if (From == NewFormat) return S_OK;
  const double Rate = FOwner->GetSampleRate();
  if (Rate <= 0) return E_FAIL;
  // Ticks and ticks x 65536 go straight across; everything else through samples.
  if (From == TF_TICKS && NewFormat == TF_UTICKS) {
    Time->llUTicks = static_cast<LONGLONG>(Time->lTicks) * 65536;
  } else if (From == TF_UTICKS && NewFormat == TF_TICKS) {
    // 480 ticks are 480 * 65536 = 31457280 in the finer unit. Half a tick more, 31490048, gives
    // 480.5 and rounds away from zero to 481.
    const LONGLONG Ticks = std::llround(static_cast<double>(Time->llUTicks) / 65536.0);
    Time->llRaw = 0;
    Time->lTicks = static_cast<LONG>(std::clamp<LONGLONG>(Ticks, INT32_MIN, INT32_MAX));
  } else {
    double Samples = 0;
    switch (From) {
      case TF_SECONDS: Samples = Time->dSeconds * Rate; break;
      case TF_SAMPLES: Samples = static_cast<double>(Time->llSamples); break;
      case TF_TICKS: Samples = FOwner->SamplesOf(Time->lTicks); break;
      case TF_UTICKS: Samples = FOwner->SamplesOf(std::round(static_cast<double>(Time->llUTicks) / 65536.0)); break;
    }
    // The old value has been read into Samples by now, so the raw field can be cleared before a
    // value of another width is written.
    Time->llRaw = 0;
    switch (NewFormat) {
      case TF_SECONDS: Time->dSeconds = Samples / Rate; break;
      case TF_SAMPLES: Time->llSamples = std::llround(Samples); break;
      case TF_TICKS: Time->lTicks = FOwner->TicksOf(Samples); break;
      case TF_UTICKS: Time->llUTicks = static_cast<LONGLONG>(FOwner->TicksOf(Samples)) * 65536; break;
    }
  }
  Time->timeFormat = NewFormat;
  return S_OK;
}

HRESULT TDShowPluginUnknown::OnEvent(dxi::IMfxInputPort*, const dxi::MfxEvent& Event) {
  HRESULT Result;
  const uint32_t Message = MfxEventToMidi(Event, Result);
  if (Message && FOwner) FOwner->SendMidi(Message);
  return Result;
}

// Like many of the methods below, this one has nothing to offer. The output is cleared before the
// answer, so a filter that ignores the result reads zero or null and no leftovers.
HRESULT TDShowPluginUnknown::GetPulseInterval(LONG* Msecs) {
  if (Msecs) *Msecs = 0;
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::GetMaxNames(int* Count) {
  if (Count) *Count = 0;
  return S_OK;
}

// One override answers for each base interface that declares GetCount with this signature. The
// count of 0 agrees with the GetAt overloads, which fail for every index.
HRESULT TDShowPluginUnknown::GetCount(int* Count) {
  if (Count) *Count = 0;
  return S_OK;
}

HRESULT TDShowPluginUnknown::GetAt(int, dxi::IMfxNameList** List) {
  if (List) *List = nullptr;
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::GetThePatchNameLists(dxi::IMfxNameListSet** Set) {
  if (Set) *Set = nullptr;
  return E_FAIL;
}
HRESULT TDShowPluginUnknown::GetTheNoteNameLists(dxi::IMfxNameListSet** Set) { return GetThePatchNameLists(Set); }
HRESULT TDShowPluginUnknown::GetTheControllerNameLists(dxi::IMfxNameListSet** Set) { return GetThePatchNameLists(Set); }

HRESULT TDShowPluginUnknown::GetKeySigAt(int, int* Measure, int* KeySig) {
  if (Measure) *Measure = 0;
  if (KeySig) *KeySig = 0;
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::TicksToMBT(LONG, int* Measure, int* Beat, int* Tick) {
  if (Measure) *Measure = 0;
  if (Beat) *Beat = 0;
  if (Tick) *Tick = 0;
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::GetMeterAt(int, int* Measure, int* Top, int32_t* Bottom) {
  if (Measure) *Measure = 0;
  if (Top) *Top = 0;
  if (Bottom) *Bottom = 0;
  return E_FAIL;
}

LONG TDShowPluginUnknown::TicksToMsecs(LONG Ticks) {
  if (!FOwner || FOwner->GetSampleRate() <= 0) return 0;
  // The way goes through samples: ticks that lie at sample 22050 give 22050 / 44100 * 1000 = 500
  // ms at a rate of 44100. The test above keeps the division from being by zero.
  const double Ms = FOwner->SamplesOf(Ticks) / FOwner->GetSampleRate() * 1000.0;
  return static_cast<LONG>(std::clamp(std::round(Ms), double(INT32_MIN), double(INT32_MAX)));
}

LONG TDShowPluginUnknown::MsecsToTicks(LONG Msecs) {
  if (!FOwner) return 0;
  return FOwner->TicksOf(std::round(Msecs / 1000.0 * FOwner->GetSampleRate()));
}

int TDShowPluginUnknown::GetTicksPerQuarterNote() { return FOwner ? FOwner->GetTiming().TicksPerBeat : 0; }

// The tempo goes out in hundredths, so 120.5 becomes 12050. Both outputs are zeroed before the
// index is tested, and a failure leaves them at 0.
HRESULT TDShowPluginUnknown::GetTempoAt(int Index, LONG* Ticks, int* Tempo) {
  if (!Ticks || !Tempo) return E_POINTER;
  *Ticks = 0;
  *Tempo = 0;
  // One tempo, at tick 0: index 0 is a success.
  if (Index != 0 || !FOwner) return E_FAIL;
  *Tempo = static_cast<int>(std::lround(FOwner->GetTempo() * 100.0));
  return S_OK;
}

HRESULT TDShowPluginUnknown::GetAt(int, dxi::MfxData* Data) {
  if (Data) std::memset(Data, 0, sizeof *Data);
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::Create(DWORD, dxi::MFX_HBUFFER* Buffer) {
  if (Buffer) *Buffer = nullptr;
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::CreateCopy(dxi::MFX_HBUFFER, DWORD, dxi::MFX_HBUFFER* Buffer) { return Create(0, Buffer); }

HRESULT TDShowPluginUnknown::GetPointer(dxi::MFX_HBUFFER, void** Data, DWORD* Length) {
  if (Data) *Data = nullptr;
  if (Length) *Length = 0;
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::GetAt(int, dxi::MfxEvent* Event) {
  if (Event) std::memset(Event, 0, sizeof *Event);
  return E_FAIL;
}

HRESULT TDShowPluginUnknown::GetBufferFactory(dxi::IMfxBufferFactory** Factory) {
  if (Factory) *Factory = nullptr;
  return E_FAIL;
}

// --- TDShowPlugin: creation ----------------------------------------------------------------

void TDShowPlugin::Fail(const wchar_t* What, const TGuardFault& Fault) {
  // The mode is set directly and not through StopGraph, which would call Stop and Disconnect on
  // the filter that has just crashed.
  FFailed = true;
  FConnectMode = cmStopped;
  Log(Format(L"DirectX plugin crashed in %s (exception %.8x at %p); it is disabled", What, Fault.Code, Fault.Address), 2);
  FHost->OnProcessingDisabled(0);
}

TDShowPlugin::TDShowPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo,
                           const TAudioPluginSettings& Settings)
    : TBaseAudioPlugin(AHost, AInfo, Settings) {
  // Only a successful CoInitialize is undone at the end, on this same thread.
  FComInitialized = SUCCEEDED(CoInitialize(nullptr));
  FMidiQueue.resize(16);
  // The host object and the renderer must exist before OpenFilter, which passes the first to a
  // synth's Connect and creates its pins on the second.
  FHostObject = new TDShowPluginUnknown(this);
  FHostObject->DoAddRef();
  FSourceRenderer = new TDShowSourceRenderer;
  FSourceRenderer->DoAddRef();
  OpenFilter(FInfo.ClassId);
  if (FOpen) {
    // The editors are added before UpdateInfo, which takes FHasEditor from their count.
    for (const GUID& Page : FPages) AddEditor(new TDShowPluginEditor(this, Page));
    FEditorsCreated = true;
    UpdateInfo();
  }
  FDisplayName = AnsiText(FInfo.Name, 260);
}

TDShowPlugin::~TDShowPlugin() {
  // The pages let go of the filter before it goes.
  CloseAllEditors();
  for (TBaseAudioPluginEditor* E : FEditors) delete E;
  FEditors.clear();
  if (FOpen) CloseFilter();
  {
    std::lock_guard<std::mutex> Guard(FMidiLock);
    FMidiQueue.clear();
    FMidiCount = 0;
  }
  FPages.clear();
  if (FSourceRenderer) {
    FSourceRenderer->ClearPins();
    FSourceRenderer->DoRelease();
  }
  // A filter may still hold references to the host object. Once cut off from the plugin, it
  // answers without an owner and does not call a deleted one.
  FHostObject->ClearOwner();
  FHostObject->DoRelease();
  // This comes last because the releases above still need COM on this thread.
  if (FComInitialized) CoUninitialize();
}

void TDShowPlugin::SampleReleased(void* Context, TDShowMediaSampleX* Sample) {
  // A filter let go of our sample one reference too many: make a new one.
  auto* Self = static_cast<TDShowPlugin*>(Context);
  // The comparison keeps a callback for some other sample from replacing the current one.
  if (Self->FSample == Sample) {
    Self->FSample = nullptr;
    Self->CreateMediaSample();
  }
}

void TDShowPlugin::CreateMediaSample() {
  // The sample starts without memory of its own; ProcessDirectX points it at the host's output
  // buffer for each block.
  FSample = new TDShowMediaSampleX(nullptr, nullptr, 0);
  FSample->AddRef();
  FSample->SetReleaseCallback(&TDShowPlugin::SampleReleased, this);
}

void TDShowPlugin::ReleaseMediaSample() {
  if (!FSample) return;
  // The order matters: with the callback removed and FSample cleared first, the final Release
  // cannot lead SampleReleased to create a replacement.
  FSample->SetReleaseCallback(nullptr, nullptr);
  TDShowMediaSampleX* Sample = FSample;
  FSample = nullptr;
  Sample->Release();
}

void TDShowPlugin::OpenFilter(const GUID& ClassId) {
  if (FOpen) CloseFilter();
  ReleaseMediaSample();
  CreateMediaSample();
  FSourceRenderer->SetRate(FSampleRate);
  HRESULT Hr = E_FAIL;
  CallFilter(L"CoCreateInstance", [&] {
    Hr = CoCreateInstance(ClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&FFilter));
  });
  if (FAILED(Hr) || !FFilter) {
    FFilter = nullptr;
    Log(L"DirectX plugin: the filter cannot be created", 1);
    return;
  }
  FOpen = FOpened = true;

  // The pins, as far as an enumerator that never ends is read.
  IEnumPins* Enum = nullptr;
  CallFilter(L"EnumPins", [&] {
    if (FAILED(FFilter->EnumPins(&Enum))) Enum = nullptr;
    if (Enum) Enum->Reset();
  });
  // Cleared when the enumerator comes to its end. If DShowMaxEnum pins are read before that, it
  // stays true and the list counts as endless.
  bool Endless = Enum != nullptr;
  for (int i = 0; Enum && i < DShowMaxEnum && !FFailed; ++i) {
    IPin* Pin = nullptr;
    ULONG Fetched = 0;
    HRESULT Next = S_FALSE;
    CallFilter(L"IEnumPins.Next", [&] { Next = Enum->Next(1, &Pin, &Fetched); });
    if (Next != S_OK || Fetched != 1 || !Pin) {
      Endless = false;
      break;
    }
    PIN_DIRECTION Direction = PINDIR_INPUT;
    bool Known = false;
    CallFilter(L"QueryDirection", [&] { Known = SUCCEEDED(Pin->QueryDirection(&Direction)); });
    if (!Known) {
      CallFilter(L"IPin.Release", [&] { Pin->Release(); });
      continue;
    }
    // The first input pin with IMemInputPin is taken, since blocks are pushed through that
    // interface. A pin we keep also keeps the reference from Next; continue skips the release at
    // the foot of the loop.
    if (Direction == PINDIR_INPUT && !FInputPin) {
      CallFilter(L"QueryInterface", [&] {
        if (FAILED(Pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&FMemInput)))) FMemInput = nullptr;
      });
      if (FMemInput) {
        FInputPin = Pin;
        continue;
      }
    } else if (Direction == PINDIR_OUTPUT && std::find(FOutputPins.begin(), FOutputPins.end(), Pin) == FOutputPins.end()) {
      // A pin that is already listed falls through to the release instead, so it is neither
      // connected nor dropped twice.
      FOutputPins.push_back(Pin);
      continue;
    }
    CallFilter(L"IPin.Release", [&] { Pin->Release(); });
  }
  if (Enum) CallFilter(L"IEnumPins.Release", [&] { Enum->Release(); });
  if (FFailed) return;

  FSourcePin = FSourceRenderer->CreateSourcePin();
  FSourcePin->SetBufferSizeCallback([](void* C) { return static_cast<TDShowPlugin*>(C)->SourceBufferSize(); }, this);
  // FRendererPins[i] is the partner of FOutputPins[i]. ConnectGraph and StopGraph walk both lists
  // with one index, so their length and order must agree.
  for (size_t i = 0; i < FOutputPins.size(); ++i) {
    TDShowRendererPin* Pin = FSourceRenderer->CreateRendererPin(static_cast<int>(i));
    Pin->SetSampleCallback(
        [](void* C, int Index, IMediaSample* S) { static_cast<TDShowPlugin*>(C)->OnRendererSample(Index, S); }, this);
    FRendererPins.push_back(Pin);
  }

  // A filter whose pins never end would hold the system's graph in an endless
  // walk over them: it gets no graph, and so runs nothing.
  if (Endless) Log(L"DirectX plugin: its pin list does not end; it is not run", 1);
  if (!Endless && FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&FGraph))))
    FGraph = nullptr;
  if (FGraph) CallFilter(L"AddFilter", [&] { FGraph->AddFilter(FFilter, L"filter"); });

  // Without a graph, or without pins on both sides, the interfaces below are not asked for and no
  // format is probed. The filter is then open but shows no parameters, programs or pins.
  if (FGraph && FSourcePin && !FRendererPins.empty() && FInputPin && !FOutputPins.empty()) {
    auto Query = [&](REFIID Iid, auto*& Interface) {
      CallFilter(L"QueryInterface", [&] {
        if (FAILED(FFilter->QueryInterface(Iid, reinterpret_cast<void**>(&Interface)))) Interface = nullptr;
      });
    };
    Query(dxi::IID_IStaticFilterPreset, FPresets);
    Query(IID_IPersistStream, FPersist);
    Query(dxi::IID_IMediaParamInfo, FParamInfo);
    Query(dxi::IID_IMediaParams, FParams);
    Query(dxi::IID_IInPlaceFilter2, FInPlace);
    Query(dxi::IID_IMfxSoftSynth, FSynth);
    if (FSynth) {
      HRESULT Connected = E_FAIL;
      CallFilter(L"IMfxSoftSynth.Connect", [&] {
        Connected = FSynth->Connect(static_cast<dxi::IMfxTimeConverter*>(FHostObject));
      });
      // A synth that refuses the host object is closed again. FOpen is then false, and the
      // constructor adds no editors.
      if (FAILED(Connected)) {
        CloseFilter();
        return;
      }
      Query(dxi::IID_IMfxInputPort, FInputPort);
      if (FInputPort)
        CallFilter(L"IMfxInputPort.SetInputCallback", [&] {
          FInputPort->SetInputCallback(static_cast<dxi::IMfxInputCallback*>(FHostObject));
        });
      Query(dxi::IID_IMfxSoftSynth2, FSynth2);
    }
    ProbeFormats();
  }

  FClassId = ClassId;
  ISpecifyPropertyPages* Specify = nullptr;
  CallFilter(L"QueryInterface", [&] {
    if (FAILED(FFilter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&Specify)))) Specify = nullptr;
  });
  if (Specify) {
    CAUUID Pages{};
    HRESULT Got = E_FAIL;
    CallFilter(L"GetPages", [&] { Got = Specify->GetPages(&Pages); });
    if (SUCCEEDED(Got) && Pages.pElems) {
      // GetPages allocates the array and leaves it to the caller to free, so the pages are copied
      // into FPages first, DShowMaxEnum of them at most.
      const ULONG Count = std::min<ULONG>(Pages.cElems, DShowMaxEnum);
      FPages.assign(Pages.pElems, Pages.pElems + Count);
    }
    if (SUCCEEDED(Got)) CoTaskMemFree(Pages.pElems);
    CallFilter(L"Release", [&] { Specify->Release(); });
  }
}

void TDShowPlugin::CloseFilter() {
  // The order counts: processing stops, the synth is cut off from the host object, the interfaces
  // go, and the filter itself is released after the graph has let go of it.
  if (FConnectMode != cmStopped) StopGraph();
  if (FInPlace) {
    CallFilter(L"IInPlaceFilter2 close", [&] { FInPlace->Reset(0, 0, 0); });
    CallFilter(L"IInPlaceFilter2 close", [&] { FInPlace->Reset(0, 0, 0); });
  }
  if (FSynth) CallFilter(L"IMfxSoftSynth.Disconnect", [&] { FSynth->Disconnect(); });
  if (FInputPort) CallFilter(L"IMfxInputPort", [&] { FInputPort->SetInputCallback(nullptr); });
  // What a failed filter holds is let go without calling it: its references leak.
  auto Drop = [&](auto*& Interface) {
    if (Interface && !FFailed) CallFilter(L"Release", [&] { Interface->Release(); });
    Interface = nullptr;
  };
  Drop(FSynth);
  Drop(FSynth2);
  Drop(FInputPort);
  Drop(FPresets);
  Drop(FPersist);
  Drop(FParamInfo);
  Drop(FParams);
  Drop(FInPlace);
  Drop(FMemInput);
  Drop(FInputPin);
  for (IPin*& Pin : FOutputPins) Drop(Pin);
  FOutputPins.clear();
  if (FGraph) {
    // The system's graph holds the filter and would call it as it goes.
    if (FFailed) {
      FGraph = nullptr;
    } else {
      CallFilter(L"RemoveFilter", [&] { FGraph->RemoveFilter(FFilter); });
      ReleaseAndClear(FGraph);
    }
  }
  Drop(FFilter);
  if (FFailed) FSourceRenderer->AbandonPeers();
  FSourceRenderer->ClearPins();
  FSourcePin = nullptr;
  FRendererPins.clear();
  ReleaseMediaSample();
  FFormatCaps = 0;
  FPages.clear();
  FOpen = FOpened = false;
  FEditorsCreated = false;
}

// --- formats and the graph -----------------------------------------------------------------

void TDShowPlugin::ProbeFormats() {
  // Tries stereo and mono and notes in FFormatCaps which pairs of input and output are taken. The
  // caller must have found an input pin and at least one output pin, as the first output is asked
  // below.
  FFormatCaps = 0;
  TAudioMediaType Stereo, Mono;
  BuildMediaType(Stereo, FSampleRate, 2);
  BuildMediaType(Mono, FSampleRate, 1);
  HRESULT StereoOk = S_FALSE, MonoOk = S_FALSE;
  CallFilter(L"QueryAccept", [&] {
    StereoOk = FInputPin->QueryAccept(&Stereo.Type);
    MonoOk = FInputPin->QueryAccept(&Mono.Type);
  });
  // An output may judge a type only while its input is connected, as TDShowTransformOutput does,
  // so this runs between Connect and Disconnect. QueryAccept can refuse with S_FALSE, which is a
  // success code, so the results are compared with S_OK.
  auto Outputs = [&](uint8_t IfStereo, uint8_t IfMono) {
    HRESULT S = S_FALSE, M = S_FALSE;
    CallFilter(L"QueryAccept", [&] {
      S = FOutputPins[0]->QueryAccept(&Stereo.Type);
      M = FOutputPins[0]->QueryAccept(&Mono.Type);
    });
    if (S == S_OK) FFormatCaps |= IfStereo;
    if (M == S_OK) FFormatCaps |= IfMono;
  };
  auto Disconnect = [&] {
    FSourcePin->Disconnect();
    CallFilter(L"Disconnect", [&] { FInputPin->Disconnect(); });
  };
  if (StereoOk == S_OK && !FFailed) {
    HRESULT Hr = E_FAIL;
    CallFilter(L"Connect", [&] { Hr = FSourcePin->Connect(FInputPin, &Stereo.Type); });
    if (SUCCEEDED(Hr)) {
      Outputs(fcStereoStereo, fcStereoMono);
      Disconnect();
    }
  }
  if (MonoOk == S_OK && !FFailed) {
    HRESULT Hr = E_FAIL;
    CallFilter(L"Connect", [&] { Hr = FSourcePin->Connect(FInputPin, &Mono.Type); });
    if (SUCCEEDED(Hr)) {
      Outputs(fcMonoStereo, fcMonoMono);
      Disconnect();
    }
  }
  // These bits join those found through the pins, and StartGraph and UpdateLayout look at them
  // first.
  if (FInPlace && !FFailed) {
    BOOL S = FALSE, M = FALSE;
    CallFilter(L"IInPlaceFilter2", [&] {
      S = FInPlace->CheckFormat(&Stereo.Format);
      M = FInPlace->CheckFormat(&Mono.Format);
    });
    if (S) FFormatCaps |= fcInPlaceStereo;
    if (M) FFormatCaps |= fcInPlaceMono;
  }
}

bool TDShowPlugin::ConnectGraph(bool StereoIn, bool StereoOut) {
  // Our pins take the rate the plugin runs at now.
  FSourceRenderer->SetRate(FSampleRate);
  BuildMediaType(FMediaType, FSampleRate, StereoIn ? 2 : 1);
  HRESULT Hr = E_FAIL;
  CallFilter(L"Connect", [&] { Hr = FSourcePin->Connect(FInputPin, &FMediaType.Type); });
  if (FAILED(Hr)) {
    FConnectMode = cmStopped;
    return false;
  }
  BuildMediaType(FMediaType, FSampleRate, StereoOut ? 2 : 1);
  for (size_t i = 0; i < FOutputPins.size(); ++i) {
    Hr = E_FAIL;
    CallFilter(L"Connect", [&] { Hr = FOutputPins[i]->Connect(FRendererPins[i], &FMediaType.Type); });
    // A filter may connect with a type of its own: only ours is run.
    if (SUCCEEDED(Hr) && !FloatAudioChannels(&FRendererPins[i]->GetType(), FSampleRate)) Hr = VFW_E_TYPE_NOT_ACCEPTED;
    if (FAILED(Hr)) {
      // StopGraph can undo the connections made so far because StartGraph set FConnectMode
      // beforehand; with cmStopped it would return at once.
      StopGraph();
      return false;
    }
  }
  return true;
}

bool TDShowPlugin::StartGraph(bool StereoIn, bool StereoOut) {
  if (!FOpen || FFailed) return false;
  // The in-place interface wins over the graph, whatever channels were asked for. Without it,
  // stereo in and mono out gives cmStereoMono.
  if (FFormatCaps & fcInPlaceStereo)
    FConnectMode = cmInPlaceStereo;
  else if (FFormatCaps & fcInPlaceMono)
    FConnectMode = cmInPlaceMono;
  else
    FConnectMode = StereoIn ? (StereoOut ? cmStereoStereo : cmStereoMono) : (StereoOut ? cmMonoStereo : cmMonoMono);
  // In-place modes connect no pins; ConfigureSample sets the filter up for them.
  if (FConnectMode >= cmInPlaceStereo) return true;
  if (!FSourcePin || !FInputPin || FOutputPins.empty() || !ConnectGraph(StereoIn, StereoOut)) {
    FConnectMode = cmStopped;
    return false;
  }
  HRESULT Hr = E_FAIL;
  CallFilter(L"Run", [&] { Hr = FFilter->Run(0); });
  if (FAILED(Hr)) {
    StopGraph();
    return false;
  }
  FSourceRenderer->Run(0);
  FStartTime = timeGetTime();
  return true;
}

void TDShowPlugin::StopGraph() {
  if (FConnectMode == cmStopped) return;
  const bool ThroughGraph = FConnectMode < cmInPlaceStereo;
  // The mode is cleared before the pins are taken apart, so a second call on the way returns at
  // the top.
  FConnectMode = cmStopped;
  if (!ThroughGraph) return;
  FSourceRenderer->Stop();
  CallFilter(L"Stop", [&] { FFilter->Stop(); });
  FSourcePin->Disconnect();
  CallFilter(L"Disconnect", [&] { FInputPin->Disconnect(); });
  for (size_t i = 0; i < FOutputPins.size(); ++i) {
    CallFilter(L"Disconnect", [&] { FOutputPins[i]->Disconnect(); });
    FRendererPins[i]->Disconnect();
  }
}

void TDShowPlugin::RestartGraph() {
  if (FConnectMode == cmStopped) return;
  const uint8_t Mode = FConnectMode;
  // StopGraph clears the mode, so the channels have to be read from it first. StartGraph then
  // connects with the present rate and block size, and ConfigureSample gives the sample its type
  // anew.
  const bool StereoIn = Mode == cmStereoMono || Mode == cmStereoStereo || Mode == cmInPlaceStereo;
  const bool StereoOut = Mode == cmMonoStereo || Mode == cmStereoStereo || Mode == cmInPlaceStereo;
  StopGraph();
  StartGraph(StereoIn, StereoOut);
  ConfigureSample();
}

void TDShowPlugin::ConfigureSample() {
  // Stopped and in-place modes get 0 channels because they do not send the sample. In stereo a
  // frame takes 2 * 4 = 8 bytes.
  FChannels = FConnectMode == cmMonoMono ? 1 : FConnectMode >= cmStereoMono && FConnectMode <= cmStereoStereo ? 2 : 0;
  FBytesPerFrame = FChannels * 4;
  if (FConnectMode >= cmMonoMono && FConnectMode <= cmStereoStereo && FSample) {
    BuildMediaType(FMediaType, FSampleRate, FChannels);
    FSample->SetMediaType(&FMediaType.Type);
    FSample->SetSyncPoint(FALSE);
    REFERENCE_TIME Zero = 0, Zero2 = 0;
    FSample->SetTime(&Zero, &Zero2);
    LONGLONG M0 = 0, M1 = 0;
    FSample->SetMediaTime(&M0, &M1);
    // Marks a break in the stream; ProcessDirectX takes the mark off again after the next block it
    // sends.
    FSample->SetDiscontinuity(TRUE);
    FDiscontinuity = true;
  } else if ((FConnectMode == cmInPlaceStereo || FConnectMode == cmInPlaceMono) && FInPlaceSetupDue && FInPlace) {
    BuildMediaType(FMediaType, FSampleRate, FConnectMode == cmInPlaceStereo ? 2 : 1);
    BOOL Ok = FALSE;
    // The chain ends at the first refusal. FInPlaceSetupDue then stays set, and the next
    // ConfigureSample in an in-place mode tries again.
    CallFilter(L"IInPlaceFilter2 set-up", [&] {
      Ok = FInPlace->CheckFormat(&FMediaType.Format) && FInPlace->SetFormat(&FMediaType.Format) &&
           FInPlace->Initialize(0, 0, 0) && FInPlace->Prepare();
    });
    if (Ok) FInPlaceSetupDue = false;
  }
}

// --- processing ---------------------------------------------------------------------------

LONG TDShowPlugin::SourceBufferSize() {
  const int32_t Channels = FConnectMode == cmStopped || FConnectMode == cmMonoMono || FConnectMode == cmInPlaceMono ? 1 : 2;
  // With property 0 set, a stereo block of 512 frames gets 2 * 4096 = 8192 bytes; without it, the
  // size is 512 * 2 * 4 = 4096.
  if (FBlockSize < 1024 && GetProperties(0)) return Channels * 4096;
  // A frame has at most 8 bytes, so MaxBufferSize / 8 frames still fit the allocator's limit. The
  // lower bound keeps the size above zero when no block size is known.
  return std::clamp<LONG>(FBlockSize, 1, TDShowMemAllocator::MaxBufferSize / 8) * Channels * 4;
}

void TDShowPlugin::OnRendererSample(int PinIndex, IMediaSample* Sample) {
  // FOutputs is set just while ProcessDirectX is sending a block, so a sample that arrives at
  // another time is dropped here.
  if (PinIndex < 0 || PinIndex >= static_cast<int>(FReceived.size()) || !FOutputs) return;
  BYTE* Data = nullptr;
  if (FAILED(Sample->GetPointer(&Data)) || !Data) return;
  const LONG Size = Sample->GetSize(), Length = Sample->GetActualDataLength();
  if (Size <= 0 || Length <= 0 || Length > Size) return;
  // Counts floats, not frames, for each pin, as a filter may deliver a block in pieces. A block of
  // 256 stereo frames has room for 512; with 400 received, a sample of 256 floats is cut to 112.
  const int32_t Room = std::max(0, FBlockFrames * FChannels - FReceived[PinIndex]);
  const int32_t Floats = std::min<int32_t>(Length / 4, Room);
  if (Floats <= 0) return;
  // Our own sample was worked on where it lies: nothing to copy.
  if (Sample != static_cast<IMediaSample*>(FSample) && FOutputs[PinIndex])
    std::memcpy(FOutputs[PinIndex] + FReceived[PinIndex], Data, static_cast<size_t>(Floats) * 4);
  FReceived[PinIndex] += Floats;
}

int32_t TDShowPlugin::ProcessDirectX(float** Outputs, int32_t Bytes, int32_t Frames) {
  FLastBlock = Frames;
  if (FFailed) return -1;
  if (!Outputs[0]) return 0;
  if (FConnectMode == cmInPlaceStereo || FConnectMode == cmInPlaceMono) {
    BOOL Ok = FALSE;
    CallFilter(L"IInPlaceFilter2 process", [&] { Ok = FInPlace->ProcessInPlace(FSongPosition, Outputs[0], Frames); });
    if (Ok) return Bytes;
    FConnectMode = cmStopped;  // silent until restarted
    return -1;
  }
  if (FConnectMode == cmStopped || !FSample || !FMemInput) return 0;
  FBlockFrames = Frames;
  FReceived.assign(FOutputPins.size(), 0);
  FOutputs = Outputs;
  // The filter works directly in the host's first output buffer, which Process has filled with the
  // input. Pointer and length are set for each block, as the sample owns no memory.
  FSample->SetPointer(reinterpret_cast<BYTE*>(Outputs[0]), Bytes);
  FSample->SetActualDataLength(std::min(Bytes, Frames * FBytesPerFrame));
  REFERENCE_TIME Start = TicksOf(FSongPosition), End = TicksOf(double(FSongPosition) + Frames - 1);
  FSample->SetTime(&Start, &End);
  HRESULT Hr = E_FAIL;
  // If the filter releases our sample once too often during the call, SampleReleased puts another
  // one into FSample. The local pointer keeps the argument the same, and FSample is tested again
  // afterwards.
  IMediaSample* Sample = FSample;
  CallFilter(L"Receive", [&] { Hr = FMemInput->Receive(Sample); });
  if (FDiscontinuity && FSample) {
    FSample->SetDiscontinuity(FALSE);
    FDiscontinuity = false;
  }
  FOutputs = nullptr;
  if (FAILED(Hr) || FFailed) return -1;
  return FReceived.empty() ? 0 : FReceived[0];
}

void TDShowPlugin::Process(float** Inputs, float** Outputs, int32_t Frames) {
  if (!FProcessingEnabled || !Outputs || Frames <= 0) return;
  // The events go first, so the synth has them before it renders this block.
  FlushMidiToSynth();
  const int32_t Mode = FConnectMode;
  // A stereo frame is two floats: 512 frames take 512 * 8 = 4096 bytes, and 2048 in mono. While
  // stopped, Bytes is 0 and nothing is copied below.
  const int32_t Bytes = Mode >= cmStereoMono && Mode <= cmInPlaceStereo ? Frames * 8
                        : Mode == cmMonoMono || Mode == cmInPlaceMono   ? Frames * 4
                                                                        : 0;
  if (Inputs && Inputs[0] && Bytes)
    for (size_t i = 0; i < std::max<size_t>(FOutputPins.size(), 1); ++i)
      if (Outputs[i] && Outputs[i] != Inputs[0]) std::memcpy(Outputs[i], Inputs[0], Bytes);
  ProcessDirectX(Outputs, Bytes, Frames);
}

void TDShowPlugin::SetActive(bool Active) {
  if (!Active) {
    StopGraph();
    TBaseAudioPlugin::SetActive(false);
    return;
  }
  if (!FOpen || FFailed) {
    TBaseAudioPlugin::SetActive(false);
    return;
  }
  // In-place stereo is tried first, then stereo in and out, then mono in and out. A failed
  // StartGraph leaves cmStopped behind, so the mode at the end tells the base class whether the
  // plugin is active.
  if (FFormatCaps & fcInPlaceStereo)
    FConnectMode = cmInPlaceStereo;
  else if (!StartGraph(true, true))
    StartGraph(false, false);
  ConfigureSample();
  if ((FFormatCaps & fcInPlaceStereo) && FConnectMode == cmStopped) {
    StartGraph(true, true);
    ConfigureSample();
  }
  TBaseAudioPlugin::SetActive(FConnectMode != cmStopped);
}

void TDShowPlugin::SetProperties(int32_t Index, bool Value) {
  const bool Changed = GetProperties(Index) != Value;
  TBaseAudioPlugin::SetProperties(Index, Value);
  // Property 0 changes what SourceBufferSize returns, and buffers are agreed on when pins connect,
  // so the graph is taken down and set up again.
  if (Index == 0 && Changed) RestartGraph();
}

void TDShowPlugin::Reset() {
  TBaseAudioPlugin::Reset();
  UpdateInfo();
  if (FSample) {
    FSample->SetDiscontinuity(TRUE);
    FDiscontinuity = true;
  }
}

void TDShowPlugin::SetSampleRate(int32_t Rate) {
  TBaseAudioPlugin::SetSampleRate(Rate);
  if (FConnectMode == cmInPlaceStereo || FConnectMode == cmInPlaceMono) {
    CallFilter(L"IInPlaceFilter2", [&] {
      FInPlace->Reset(Rate, 0, 0);
      FInPlace->Prepare();
    });
  } else {
    // The rate is part of the connected types, so the pins must be connected again. While stopped
    // there is nothing to do, and the next start uses the new rate.
    RestartGraph();
  }
  ConfigureSample();
}

void TDShowPlugin::SetBlockSize(int32_t Size) {
  TBaseAudioPlugin::SetBlockSize(Size);
  if (FConnectMode == cmInPlaceStereo || FConnectMode == cmInPlaceMono) {
    CallFilter(L"IInPlaceFilter2", [&] {
      FInPlace->Reset(Size, 0, 0);
      FInPlace->Prepare();
    });
  } else {
    RestartGraph();
  }
  ConfigureSample();
}

// --- MIDI and transport ---------------------------------------------------------------------

int32_t TDShowPlugin::TicksOf(double Samples) {
  // ConvertTime takes 32 bits. A position beyond them is held at the nearest limit, as a plain
  // cast could not represent it.
  const double Bounded = std::clamp(std::round(Samples), double(INT32_MIN), double(INT32_MAX));
  return ConvertTime(true, static_cast<int32_t>(Bounded));
}

double TDShowPlugin::SamplesOf(double Ticks) {
  const double Bounded = std::clamp(std::round(Ticks), double(INT32_MIN), double(INT32_MAX));
  return ConvertTime(false, static_cast<int32_t>(Bounded));
}

void TDShowPlugin::AddMidiEvent(int32_t, uint32_t Message, int32_t) {
  if (!FWantsMidi) return;
  std::lock_guard<std::mutex> Guard(FMidiLock);
  // FMidiCount, not the vector's size, tells how many messages are waiting; the slots beyond it
  // are spare. A full vector of 16 grows to 24.
  if (FMidiCount == FMidiQueue.size()) FMidiQueue.resize(FMidiQueue.size() + 8);
  FMidiQueue[FMidiCount++] = Message;
}

void TDShowPlugin::FlushMidiToSynth() {
  if (!FSynth || FFailed) return;
  TMfxMultiDataQueue* Queue = nullptr;
  {
    std::lock_guard<std::mutex> Guard(FMidiLock);
    if (FMidiCount == 0) return;
    // The messages of one flush share a single tick, that of the present song position.
    const LONG Tick = TicksOf(FSongPosition);
    Queue = new TMfxMultiDataQueue(static_cast<int>(FMidiCount));
    Queue->DoAddRef();
    for (size_t i = 0; i < FMidiCount; ++i) Queue->Append(Tick, FMidiQueue[i]);
    FMidiCount = 0;
    // The vector goes back to 8 slots after a flush, so a burst of events does not hold its memory
    // for good.
    if (FMidiQueue.size() > 8) {
      FMidiQueue.resize(8);
      FMidiQueue.shrink_to_fit();
    }
  }
  // The lock is free by now, so a slow synth does not hold up AddMidiEvent. Our reference keeps
  // the queue alive during the call; a synth that wants it longer takes its own.
  CallFilter(L"IMfxSoftSynth.OnInput", [&] { FSynth->OnInput(0, Queue); });
  Queue->DoRelease();
}

void TDShowPlugin::SetPlaying(bool Playing) {
  TBaseAudioPlugin::SetPlaying(Playing);
  if (!FSynth) return;
  if (Playing) {
    const LONG Tick = TicksOf(FSongPosition);
    CallFilter(L"IMfxSoftSynth.OnStart", [&] { FSynth->OnStart(Tick); });
  } else {
    // The stop falls on the last sample of the last block: at position 1000 with a block of 512,
    // that is 1000 + 512 - 1 = 1511.
    const LONG Tick = TicksOf(double(FSongPosition) + FLastBlock - 1);
    CallFilter(L"IMfxSoftSynth.OnStop", [&] { FSynth->OnStop(Tick); });
  }
}

void TDShowPlugin::SetSongPosition(int32_t Position, bool Jumped) {
  TBaseAudioPlugin::SetSongPosition(Position, Jumped);
  // Steady progress is not reported; the synth hears of a new position when it jumps during
  // playback.
  if (FSynth && FPlaying && Jumped) {
    const LONG Restart = TicksOf(Position), Stop = TicksOf(double(Position) - 1);
    CallFilter(L"IMfxSoftSynth.OnLoop", [&] { FSynth->OnLoop(Restart, Stop); });
  }
}

String TDShowPlugin::GetNoteName(int32_t Note) {
  if (!FSynth) return String();
  dxi::IMfxNameList2* List = nullptr;
  // The names of the instrument come first. The synth's own list is asked for when there is no
  // instrument or it gives no list.
  if (FSynth2) {
    dxi::IMfxInstrument* Instrument = nullptr;
    CallFilter(L"IMfxSoftSynth2.GetInstrument", [&] {
      if (FAILED(FSynth2->GetInstrument(0, &Instrument))) Instrument = nullptr;
    });
    if (Instrument) {
      CallFilter(L"IMfxInstrument.GetNoteNames", [&] {
        if (FAILED(Instrument->GetNoteNames(0, 0, &List))) List = nullptr;
        Instrument->Release();
      });
    }
  }
  if (!List)
    CallFilter(L"IMfxSoftSynth.GetNoteNames", [&] {
      if (FAILED(FSynth->GetNoteNames(0, 0, &List))) List = nullptr;
    });
  if (!List) return String();
  char Name[NameChars] = {};
  bool Ok = false;
  CallFilter(L"IMfxNameList.GetAt", [&] {
    // The filter is told one character less than the array holds, and the array starts as zeros.
    // The list is released in the same call, whether or not a name was found.
    Ok = SUCCEEDED(List->GetAt(Note, Name, NameChars - 1));
    List->Release();
  });
  return Ok ? AnsiText(Name, NameChars - 1) : String();
}

// --- parameters, programs, state -----------------------------------------------------------

bool TDShowPlugin::ParamInfo(int32_t Index, MP_PARAMINFO& Info) {
  if (!FParamInfo || Index < 0 || Index >= FParamCount) return false;
  Info = {};
  HRESULT Hr = E_FAIL;
  CallFilter(L"GetParamInfo", [&] { Hr = FParamInfo->GetParamInfo(Index, &Info); });
  // Both arrays hold 32 characters. The last is set to zero because a filter may have filled them
  // without a terminator.
  Info.szUnitText[31] = 0;
  Info.szLabel[31] = 0;
  return SUCCEEDED(Hr) && !FFailed;
}

bool TDShowPlugin::ParamRaw(int32_t Index, float& Value) {
  if (!FParams || Index < 0 || Index >= FParamCount) return false;
  HRESULT Hr = E_FAIL;
  Value = 0;
  CallFilter(L"IMediaParams.GetParam", [&] { Hr = FParams->GetParam(Index, &Value); });
  // NaN and infinity count as no value, so GetParamDisplay and GetParamValue need no test of their
  // own for the raw number.
  return SUCCEEDED(Hr) && !FFailed && std::isfinite(Value);
}

String TDShowPlugin::GetParamName(int32_t Index) {
  if (!FParamInfo || Index < 0 || Index >= FParamCount) return String();
  WCHAR* Text = nullptr;
  CallFilter(L"GetParamText", [&] {
    if (FAILED(FParamInfo->GetParamText(Index, &Text))) Text = nullptr;
  });
  if (Text) {
    // The first of its zero-terminated texts is the name; bounded as MP_PARAMINFO's.
    String Name = WideText(Text, 255);
    CoTaskMemFree(Text);
    return Name;
  }
  // Without a text from the filter, the label in the parameter's record serves as the name.
  MP_PARAMINFO Info;
  return ParamInfo(Index, Info) ? WideText(Info.szLabel, 32) : String();
}

String TDShowPlugin::GetParamDisplay(int32_t Index, bool) {
  float Value;
  MP_PARAMINFO Info;
  if (!ParamRaw(Index, Value) || !ParamInfo(Index, Info)) return String();
  switch (Info.mpType) {
    case MPT_INT:
    // Whole numbers and enum choices travel as floats too, so they are rounded and not cut: 2.6
    // shows as 3.
    case MPT_ENUM: return Format(L"%d", static_cast<int>(std::lround(Value)));
    case MPT_FLOAT: {
      // General form, as many digits as a float holds.
      wchar_t Text[32];
      swprintf(Text, 32, L"%.7g", static_cast<double>(Value));
      return Text;
    }
    case MPT_BOOL: return Value == 0.0f ? L"False" : L"True";
    default: return String();
  }
}

String TDShowPlugin::GetParamLabel(int32_t Index) {
  MP_PARAMINFO Info;
  return ParamInfo(Index, Info) ? WideText(Info.szUnitText, 32) : String();
}

float TDShowPlugin::GetParamValue(int32_t Index) {
  float Value;
  MP_PARAMINFO Info;
  if (!ParamRaw(Index, Value) || !ParamInfo(Index, Info)) return 0.0f;
  const float Range = Info.mpdMaxValue - Info.mpdMinValue;
  // In this form the test also catches a NaN, along with an empty or reversed range. With limits
  // of -24 and 24, a raw value of 12 gives 36 / 48 = 0.75.
  if (!(Range > 0) || !std::isfinite(Range)) return 0.0f;
  return std::clamp((Value - Info.mpdMinValue) / Range, 0.0f, 1.0f);
}

void TDShowPlugin::SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) {
  MP_PARAMINFO Info;
  if (ParamInfo(Index, Info) && FParams) {
    // The inverse of GetParamValue: with limits of -24 and 24, 0.75 * 48 - 24 = 12. Value is not
    // clamped here, only a result that is not finite is held back.
    const float Raw = Value * (Info.mpdMaxValue - Info.mpdMinValue) + Info.mpdMinValue;
    if (std::isfinite(Raw)) CallFilter(L"IMediaParams.SetParam", [&] { FParams->SetParam(Index, Raw); });
  }
  // The base class gets the value even when the filter could not be given it.
  TBaseAudioPlugin::SetParamValue(Index, Value, Notify, FromPlugin);
}

String TDShowPlugin::GetProgramName(int32_t Index, bool) {
  if (!FPresets || Index < 0 || Index >= FProgramCount) return String();
  wchar_t Name[PresetChars] = {};
  HRESULT Hr = E_FAIL;
  CallFilter(L"IStaticFilterPreset.GetPresetName", [&] { Hr = FPresets->GetPresetName(Index, Name, PresetChars); });
  return SUCCEEDED(Hr) && !FFailed ? WideText(Name, PresetChars - 1) : String();
}

void TDShowPlugin::SetProgram(int32_t Index) {
  if (!FPresets || Index < 0 || Index >= FProgramCount) return;
  HRESULT Hr = E_FAIL;
  CallFilter(L"IStaticFilterPreset.UsePreset", [&] { Hr = FPresets->UsePreset(Index); });
  // FCurrentProgram moves only when the filter has taken the preset, so it keeps naming the one in
  // use after a refusal.
  if (SUCCEEDED(Hr) && !FFailed) {
    FCurrentProgram = Index;
    StateChanged();
  }
}

void TDShowPlugin::SaveState(TStream* Stream, int32_t Mode, int32_t) {
  if (!Stream || !FOpen || !FPersist) return;
  // With soReference the stream stays the caller's, and releasing the adapter does not free it.
  // Mode 0 loads the filter's state from the stream; other modes write it there.
  auto* Adapter = new TStreamAdapter(Stream, soReference);
  if (Mode == 0) {
    CallFilter(L"IPersistStream.Load", [&] { FPersist->Load(Adapter); });
  } else {
    CallFilter(L"IPersistStream.Save", [&] { FPersist->Save(Adapter, TRUE); });
    StateChanged();
  }
  Adapter->Release();
}

// --- information ---------------------------------------------------------------------------

bool TDShowPlugin::MatchesPlugin(const TPluginInfoRecord& Info) {
  // FClassId is set by OpenFilter and outlives CloseFilter, so FOpen has to be asked as well.
  return (Info.Kind == pkDxEffect || Info.Kind == pkDxGenerator) && Info.ClassId == FClassId && FOpen;
}

String TDShowPlugin::GetCategory() {
  if (FInfo.Kind == pkDxEffect) return L"effect";
  if (FInfo.Kind == pkDxGenerator) return L"synth";
  return String();
}

void TDShowPlugin::UpdateLayout() {
  if (FFormatCaps == 0) {
    SetPins({}, {});
    FInputBuffers.clear();
    return;
  }
  // In-place formats decide first, as in StartGraph: with fcInPlaceMono and no fcInPlaceStereo the
  // input is mono, even if the pins take stereo.
  const bool MonoOnly = !(FFormatCaps & fcInPlaceStereo) &&
                        ((FFormatCaps & fcInPlaceMono) || !(FFormatCaps & (fcStereoMono | fcStereoStereo)));
  std::vector<TPinRecord> Inputs{{MonoOnly ? 1 : 2, true}};
  std::vector<TPinRecord> Outputs;
  for (size_t i = 0; i < FOutputPins.size(); ++i) Outputs.push_back({2, true});
  // Several outputs are listed as stereo whatever the formats are; a single one follows them, and
  // so does the one listed when there is none.
  if (Outputs.size() <= 1) {
    const bool Stereo = (FFormatCaps & fcInPlaceStereo) ||
                        (!(FFormatCaps & fcInPlaceMono) && (FFormatCaps & (fcMonoStereo | fcStereoStereo)));
    Outputs.assign(1, {Stereo ? 2 : 1, true});
  }
  FInputBuffers.assign((Inputs.size() + Outputs.size()) * 2, 0.0f);
  SetPins(std::move(Inputs), std::move(Outputs));
}

void TDShowPlugin::UpdateInfo() {
  FCapabilities = 0;
  TBaseAudioPlugin::UpdateInfo();
  if (!FOpen) return;
  int32_t Caps = 0;
  DWORD Count = 0;
  if (FParamInfo && FParams)
    CallFilter(L"GetParamCount", [&] {
      if (FAILED(FParamInfo->GetParamCount(&Count))) Count = 0;
    });
  // The limit is applied before the cast, so a huge count cannot turn negative. ParamInfo and
  // ParamRaw refuse indexes from this count on.
  FParamCount = static_cast<int32_t>(std::min<DWORD>(Count, 4096));
  UpdateLayout();
  if (FOutputPins.size() > 1) Caps |= 0x40;
  FHasEditor = GetEditorCount() > 0;
  // The interface the filter really offers decides here, not the kind it was listed under.
  // FWantsMidi in turn lets AddMidiEvent queue messages.
  FIsSynth = FSynth != nullptr;
  FIsEffect = !FIsSynth;
  FWantsMidi = FIsSynth;
  if (FFormatCaps || FInPlace) Caps |= 0x400;
  Caps |= 0x100;
  long Programs = 0;
  if (FPresets)
    CallFilter(L"GetPresetCount", [&] {
      if (FAILED(FPresets->GetPresetCount(&Programs))) Programs = 0;
    });
  // The lower bound catches a negative count from the filter, and GetProgramName and SetProgram
  // check their index against the result.
  FProgramCount = std::clamp<long>(Programs, 0, 4096);
  FCapabilities = Caps | 0x202020;
}
