/*
 * Builds the VST 3 test modules: a gain effect, a sine instrument, their controllers with an
 * editor view, a single object that is both halves, and the factories that make them. A factory
 * export calls FactoryOf with a class table, whose Make functions give TCounted objects that start
 * with one reference. Component and controller share no gain value; it travels through the host as
 * state, parameter changes or program data. Side file options choose the failures. The module-wide
 * Counters record calls, live objects and held host references, and Vxt3ExitDll leaves a summary
 * of them in an environment variable.
 */
#include "Vxt3Plug.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "VxtEditorWindow.h"
#include "VxtOptions.h"

using namespace vst3;

namespace {

// Shared by all objects of the module and raised from whatever thread the host calls on, hence
// atomic. As a static array it starts at zero.
std::atomic<int32_t> Counters[vcAllCounters];

const TVxtOptions& Options() {
  // Read once, at the first call, and kept until the module unloads; a later change of the side
  // file has no effect on a loaded module.
  static const TVxtOptions Values = TVxtOptions::ForThisModule();
  return Values;
}

// The address comes through a volatile so that the compiler cannot see the fault
// coming and drop the call.
volatile int* volatile NoWhere = nullptr;

[[gnu::noinline]] void Crash() { *NoWhere = 1; }

// A C++ exception that leaves the module. 32-bit GCC code unwinds its own throws and
// ends the process when no frame of its module catches them; the plugins that hosts
// meet are MSVC builds, whose throw is this system exception.
[[noreturn]] void Throw() {
#ifdef _WIN64
  throw std::runtime_error("getState went wrong");
#else
  const ULONG_PTR Args[3] = {0x19930520, 0, 0};
  RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 3, Args);
  // The compiler does not know that RaiseException stays away here; abort keeps the promise of
  // noreturn.
  std::abort();
#endif
}

// Clears the whole field, then copies at most Size - 1 characters, so a zero always ends the text:
// 70 characters into a field of 64 leave 63 and the zero. Size must be at least 1.
void CopyField(char* Field, size_t Size, const std::string& Text) {
  std::memset(Field, 0, Size);
  std::memcpy(Field, Text.data(), std::min(Size - 1, Text.size()));
}

// Reference counting and the live-object counter for the most derived class; Base
// answers which of its interfaces an id names (Find).
template <class Base>
class TCounted final : public Base {
 public:
  template <class... A>
  explicit TCounted(A&&... Args) : Base(std::forward<A>(Args)...) { ++Counters[vcLiveObjects]; }
  // Runs for every object TCounted wraps, views and the factory included, so vcLiveObjects is 0
  // only when the host has released everything.
  ~TCounted() { --Counters[vcLiveObjects]; }
  tresult VST3CALL queryInterface(const TUID Iid, void** Obj) override {
    if (!Obj) return kInvalidArgument;
    *Obj = Base::Find(Iid);
    // Find returns a pointer already cast to the interface asked for. With several interface bases
    // these pointers differ, so the object's own address would not do. On failure the caller's
    // pointer has been set to null.
    if (!*Obj) return kNoInterface;
    addRef();
    return kResultOk;
  }
  uint32 VST3CALL addRef() override { return ++FRefs; }
  // The new count is kept in a local, because the member is gone after the delete. The one
  // override serves the release of every interface base.
  uint32 VST3CALL release() override {
    const uint32 N = --FRefs;
    if (N == 0) delete this;
    return N;
  }

 private:
  // A new object belongs to its maker, who must release this first reference or pass it on.
  std::atomic<uint32> FRefs{1};
};

// A host object the module keeps a reference to.
template <class I>
void Hold(I*& Slot, I* Object) {
  // The new object gets its reference before the old one loses its own, so setting the same object
  // again cannot destroy it in between. A null Object just empties the slot, and vcHostRefs stays
  // equal to the number of filled slots.
  if (Object) {
    Object->addRef();
    ++Counters[vcHostRefs];
  }
  if (Slot) {
    Slot->release();
    --Counters[vcHostRefs];
  }
  Slot = Object;
}

// Reads from the stream's present position until a read fails or gives nothing. A state of 600
// bytes arrives as 256, 256 and 88. A null stream gives an empty vector, the same as an empty
// state.
std::vector<uint8_t> ReadAll(IBStream* S) {
  std::vector<uint8_t> Bytes;
  uint8_t Buffer[256];
  int32 Got = 0;
  while (S && S->read(Buffer, sizeof Buffer, &Got) == kResultOk && Got > 0) Bytes.insert(Bytes.end(), Buffer, Buffer + Got);
  return Bytes;
}

tresult WriteAll(IBStream* S, std::vector<uint8_t>& Bytes) {
  if (!S) return kInvalidArgument;
  int32 Put = 0;
  // Nothing to write counts as success and leaves the stream untouched.
  return Bytes.empty() ? kResultOk : S->write(Bytes.data(), int32(Bytes.size()), &Put);
}

// --- component and processor ----------------------------------------------------------

struct TBusLayout {
  int32 AudioIns, AudioOuts, EventIns;
};

// A gain state is these four bytes followed by the eight bytes of a double, 12 in all; GainState
// and ReadGain must agree on that layout.
const char GainMagic[4] = {'V', 'X', 'G', '1'};
// Runs parallel to ProgramNames: the index the controller names is the index getProgramData reads
// here.
const ParamValue ProgramGains[3] = {0.25, 0.5, 1.0};
const char16_t* const ProgramNames[3] = {u"Quiet", u"Half", u"Full"};
const ProgramListID ProgramList = 1;
// Bounds the log of parameter changes, which grows for the component's whole life: 1048576
// entries. Later changes still act on the gain but are not logged.
const size_t MaxChanges = size_t(1) << 20;

// Size counts characters, not bytes, and must be at least 1. Text that is too long is cut so that
// the zero fits; what lies after the zero is left as it was.
void CopyText16(TChar* Field, size_t Size, const char16_t* Text) {
  size_t i = 0;
  for (; Text[i] && i + 1 < Size; ++i) Field[i] = Text[i];
  Field[i] = 0;
}

std::vector<uint8_t> GainState(ParamValue Gain) {
  std::vector<uint8_t> Bytes(GainMagic, GainMagic + 4);
  const uint8_t* G = reinterpret_cast<const uint8_t*>(&Gain);
  Bytes.insert(Bytes.end(), G, G + sizeof Gain);
  return Bytes;
}

bool ReadGain(const std::vector<uint8_t>& Bytes, ParamValue& Gain) {
  // Length and mark must both match exactly; otherwise Gain keeps the caller's value, and the
  // callers treat the bytes as some other state.
  if (Bytes.size() != 4 + sizeof Gain || std::memcmp(Bytes.data(), GainMagic, 4) != 0) return false;
  std::memcpy(&Gain, Bytes.data() + 4, sizeof Gain);
  return true;
}

// One sounding note of the instrument.
struct TVoice {
  // A negative pitch marks a free voice; Play searches for it and note-off sets it.
  int16 Pitch = -1;
  // Both in radians, Step being the advance for one sample.
  double Phase = 0, Step = 0;
  float Level = 0;
};

// The connection of a component with its controller; the peer is not held (the
// host connects and disconnects both sides).
class TConnection : public IConnectionPoint {
 public:
  tresult VST3CALL connect(IConnectionPoint* Other) override {
    // One peer at a time: a second connect is refused until the first peer is disconnected, so
    // vcConnections counts each link side once.
    if (!Other || FPeer) return kResultFalse;
    FPeer = Other;
    ++Counters[vcConnections];
    return kResultOk;
  }
  tresult VST3CALL disconnect(IConnectionPoint* Other) override {
    if (!Other || Other != FPeer) return kResultFalse;
    FPeer = nullptr;
    --Counters[vcConnections];
    return kResultOk;
  }
  tresult VST3CALL notify(IMessage*) override { return kResultOk; }

 protected:
  void Disconnect() {
    // Only compares and clears the pointer and never calls the peer, so it works even when the
    // peer has been destroyed first.
    if (FPeer) disconnect(FPeer);
  }

 private:
  IConnectionPoint* FPeer = nullptr;
};

// Component and processor in one object, used for both the gain and the instrument; the bus layout
// given to the constructor decides which. The process call takes no lock, so the gain and FRaw,
// which the state calls also use, are atomic.
class TComponent : public IComponent, public IAudioProcessor, public TConnection, public IProgramListData,
                   public IVxt3Probe {
 public:
  // A null ControllerId means that no separate controller class exists, as in TSingle.
  TComponent(const TIID* ControllerId, TBusLayout Buses) : FControllerId(ControllerId), FBuses(Buses) {}
  void* Find(const TUID Iid) {
    // Several bases carry an FUnknown of their own. COM identity wants the same pointer for every
    // FUnknown query, so the way through IComponent is fixed here.
    if (SameIID(Iid, IComponent::iid) || SameIID(Iid, IPluginBase::iid) || SameIID(Iid, FUnknown::iid))
      return static_cast<IComponent*>(this);
    // With processor=none the object still loads as a component but denies that it can process.
    if (SameIID(Iid, IAudioProcessor::iid) && Options().Get("processor") != "none")
      return static_cast<IAudioProcessor*>(this);
    if (SameIID(Iid, IConnectionPoint::iid)) return static_cast<IConnectionPoint*>(this);
    if (SameIID(Iid, IProgramListData::iid)) return static_cast<IProgramListData*>(this);
    if (SameIID(Iid, IVxt3Probe::iid)) return static_cast<IVxt3Probe*>(this);
    return nullptr;
  }
  tresult VST3CALL initialize(FUnknown* Context) override {
    // The context is held before the option is looked at, so after a failing answer too the
    // reference stays until terminate or the destructor.
    Hold(FContext, Context);
    return Options().Get("initialize") == "fail" ? kResultFalse : kResultOk;
  }
  tresult VST3CALL terminate() override {
    ++Counters[vcTerminates];
    DropComponent();
    return kResultOk;
  }
  tresult VST3CALL getControllerClassId(TUID ClassId) override {
    // The refusal tells the host to ask the component itself for the controller interface.
    if (!FControllerId) return kResultFalse;
    std::memcpy(ClassId, FControllerId->Bytes, 16);
    return kResultOk;
  }
  tresult VST3CALL setIoMode(IoMode) override { return kResultOk; }
  int32 VST3CALL getBusCount(MediaType Type, BusDirection Dir) override {
    if (Type == kAudio) return Dir == kInput ? FBuses.AudioIns : FBuses.AudioOuts;
    // Every type but kAudio is answered as events, and there are no event outputs.
    return Dir == kInput ? FBuses.EventIns : 0;
  }
  tresult VST3CALL getBusInfo(MediaType Type, BusDirection Dir, int32 Index, BusInfo* Bus) override {
    // The count check also covers absent buses: the gain has no event input, so index 0 is refused
    // there.
    if (!Bus || Index < 0 || Index >= getBusCount(Type, Dir)) return kInvalidArgument;
    *Bus = BusInfo{};
    Bus->mediaType = Type;
    Bus->direction = Dir;
    Bus->channelCount = Type == kAudio ? Options().GetInt("channels", 2) : 16;
    const char16_t Name[] = u"Main";
    // sizeof takes in the closing zero: five characters, ten bytes.
    std::memcpy(Bus->name, Name, sizeof Name);
    Bus->busType = kMain;
    Bus->flags = kDefaultActive;
    return kResultOk;
  }
  tresult VST3CALL getRoutingInfo(RoutingInfo*, RoutingInfo*) override { return kNotImplemented; }
  tresult VST3CALL activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
  tresult VST3CALL setActive(TBool) override { return kResultOk; }
  // Bytes that are not a gain state are kept as they came and getState gives them back unchanged,
  // while the gain stays as it was. So three arbitrary bytes come back as the same three bytes,
  // and an empty state comes back empty.
  tresult VST3CALL setState(IBStream* State) override {
    std::lock_guard<std::mutex> Guard(FLock);
    FState = ReadAll(State);
    ParamValue Gain = 1.0;
    FRaw = !ReadGain(FState, Gain);
    if (!FRaw) FGain = Gain;
    return kResultOk;
  }
  tresult VST3CALL getState(IBStream* State) override {
    // Fires only after a block has been processed, so a host can still read the state of a fresh
    // component. It comes before the lock is taken, so the exception leaves no mutex held.
    if (Options().Get("throw") == "getState" && FRecord.Blocks > 0) Throw();
    std::lock_guard<std::mutex> Guard(FLock);
    std::vector<uint8_t> Bytes = FRaw ? FState : GainState(FGain);
    return WriteAll(State, Bytes);
  }

  tresult VST3CALL setBusArrangements(SpeakerArrangement*, int32 NumIns, SpeakerArrangement*, int32 NumOuts) override {
    // Only the bus counts are compared; the arrangements themselves are not looked at.
    return NumIns == FBuses.AudioIns && NumOuts == FBuses.AudioOuts ? kResultOk : kResultFalse;
  }
  tresult VST3CALL getBusArrangement(BusDirection, int32, SpeakerArrangement* Arrangement) override {
    if (!Arrangement) return kInvalidArgument;
    *Arrangement = 3;  // left and right
    return kResultOk;
  }
  // PassThrough and Play use the 32-bit channel buffers alone, so double precision has to be
  // refused here.
  tresult VST3CALL canProcessSampleSize(int32 Size) override { return Size == kSample32 ? kResultOk : kResultFalse; }
  uint32 VST3CALL getLatencySamples() override { return 0; }
  tresult VST3CALL setupProcessing(ProcessSetup* Setup) override {
    if (!Setup) return kInvalidArgument;
    // A copy, since Play needs the sample rate long after this call.
    FSetup = *Setup;
    return kResultOk;
  }
  tresult VST3CALL setProcessing(TBool) override { return kResultOk; }
  tresult VST3CALL process(ProcessData* Data) override {
    if (!Data) return kInvalidArgument;
    // A crashing block never reaches Record, so the block count does not include it. The windows
    // are broken first because Crash does not come back.
    if (Options().Get("crash") == "process") {
      if (Options().Get("window") == "fault") VxtBreakEditorWindows();
      Crash();
    }
    Record(*Data);
    if (IParameterChanges* Changes = Data->inputParameterChanges)
      for (int32 q = 0; q < Changes->getParameterCount(); ++q) {
        IParamValueQueue* Queue = Changes->getParameterData(q);
        // A missing queue or a point that cannot be read is skipped, and the rest of the changes
        // still count.
        if (!Queue) continue;
        for (int32 p = 0; p < Queue->getPointCount(); ++p) {
          TVxt3Change C{Queue->getParameterId(), 0, 0};
          if (Queue->getPoint(p, &C.Offset, &C.Value) != kResultOk) continue;
          if (FChanges.size() < MaxChanges) FChanges.push_back(C);
          // Offsets are logged but not applied: the last point read sets the gain for the whole
          // block. Points 0.2 at offset 0 and 0.8 at offset 256 give 0.8 from the first sample.
          if (C.Id == 0) {
            FGain = C.Value;
            // An edited gain replaces any foreign state, so getState writes the 12-byte form
            // again.
            FRaw = false;
          }
        }
      }
    if (Data->outputParameterChanges && Options().GetInt("outparams", 0)) {
      // With outparams set, each block reports a value for the read-only Level parameter that
      // moves with the block count: block 37 gives 0.37, block 100 starts again at 0.
      const ParamID Level = 2;
      int32 Index = 0;
      if (IParamValueQueue* Queue = Data->outputParameterChanges->addParameterData(&Level, &Index))
        Queue->addPoint(0, (FRecord.Blocks % 100) / 100.0, &Index);
    }
    const float Gain = float(FGain.load());
    // An audio input makes it an effect; without one it is the instrument, which fills its outputs
    // from events.
    if (FBuses.AudioIns > 0)
      PassThrough(*Data, Gain);
    else
      Play(*Data, Gain);
    return kResultOk;
  }
  uint32 VST3CALL getTailSamples() override { return kNoTail; }


  tresult VST3CALL programDataSupported(ProgramListID Id) override { return Id == ProgramList ? kResultOk : kResultFalse; }
  tresult VST3CALL getProgramData(ProgramListID Id, int32 Index, IBStream* Data) override {
    if (Id != ProgramList || Index < 0 || Index >= 3 || !Data) return kInvalidArgument;
    // The program data is the bare eight-byte double without the mark of a gain state, which is
    // exactly the size setUnitProgramData of the controller accepts.
    ParamValue Gain = ProgramGains[Index];
    int32 Put = 0;
    return Data->write(&Gain, sizeof Gain, &Put);
  }
  tresult VST3CALL setProgramData(ProgramListID, int32, IBStream*) override { return kNotImplemented; }

  // The record is plain memory that process rewrites without a lock, so ask for it while no block
  // is running. The same holds for getChanges.
  tresult VST3CALL getLastProcess(TVxt3ProcessRecord* Out) override {
    if (!Out) return kInvalidArgument;
    *Out = FRecord;
    return kResultOk;
  }
  int32 VST3CALL getChanges(TVxt3Change* Out, int32 Max) override {
    // The answer is the full number logged, whatever Max is, so a caller can pass null first to
    // learn how much room it needs.
    for (int32 i = 0; Out && i < Max && size_t(i) < FChanges.size(); ++i) Out[i] = FChanges[i];
    return int32(FChanges.size());
  }
  int32 VST3CALL getCounter(int32 Which) override { return Which >= 0 && Which < vcAllCounters ? int32(Counters[Which]) : -1; }

 protected:
  // Covers a host that releases without terminate. After a terminate it finds empty slots and does
  // nothing. The destructor is protected because objects end through release.
  ~TComponent() { DropComponent(); }
  void DropComponent() {
    TConnection::Disconnect();
    Hold(FContext, static_cast<FUnknown*>(nullptr));
  }

 private:
  void Record(const ProcessData& Data) {
    // The block number is saved across the reset; everything else in the record describes the
    // latest block only.
    const int32 Blocks = FRecord.Blocks + 1;
    FRecord = TVxt3ProcessRecord{};
    FRecord.Blocks = Blocks;
    FRecord.ProcessMode = Data.processMode;
    FRecord.SampleSize = Data.symbolicSampleSize;
    FRecord.NumSamples = Data.numSamples;
    FRecord.NumInputs = Data.numInputs;
    FRecord.NumOutputs = Data.numOutputs;
    // The record has room for four buses each way; the totals above stay true when there are more.
    for (int32 i = 0; i < 4; ++i) {
      if (i < Data.numInputs) {
        FRecord.InChannels[i] = Data.inputs[i].numChannels;
        FRecord.InSilence[i] = Data.inputs[i].silenceFlags;
      }
      if (i < Data.numOutputs) {
        FRecord.OutChannels[i] = Data.outputs[i].numChannels;
        FRecord.OutSilence[i] = Data.outputs[i].silenceFlags;
      }
    }
    if (Data.processContext) {
      FRecord.HasContext = 1;
      FRecord.Context = *Data.processContext;
    }
    if (Data.inputEvents) {
      FRecord.EventCount = Data.inputEvents->getEventCount();
      // At most eight events are copied, though EventCount keeps the real number.
      for (int32 i = 0; i < std::min(FRecord.EventCount, 8); ++i) Data.inputEvents->getEvent(i, &FRecord.Events[i]);
    }
  }
  // Input times gain, channel by channel; a missing input channel gives silence.
  static void PassThrough(ProcessData& Data, float Gain) {
    for (int32 Bus = 0; Bus < Data.numOutputs; ++Bus) {
      AudioBusBuffers& Out = Data.outputs[Bus];
      for (int32 Ch = 0; Ch < Out.numChannels; ++Ch) {
        // A mono input on a stereo output leaves the right channel silent rather than copying the
        // left one.
        const float* In = Bus < Data.numInputs && Ch < Data.inputs[Bus].numChannels
                              ? Data.inputs[Bus].channelBuffers32[Ch] : nullptr;
        float* O = Out.channelBuffers32[Ch];
        // Each sample is read before its own place is written, so a host may give the same buffer
        // for input and output.
        for (int32 i = 0; i < Data.numSamples; ++i) O[i] = In ? In[i] * Gain : 0.0f;
      }
    }
  }
  // A sine per note, from the sample offset of its note-on to that of its note-off.
  void Play(ProcessData& Data, float Gain) {
    const int32 Count = Data.inputEvents ? Data.inputEvents->getEventCount() : 0;
    int32 Next = 0;
    Event E{};
    // A host that never called setupProcessing leaves the rate at 0, which would make the step
    // infinite.
    const double Rate = FSetup.sampleRate > 0 ? FSetup.sampleRate : 44100.0;
    for (int32 i = 0; i < Data.numSamples; ++i) {
      // Takes every event due by this sample, several at one offset included. It relies on events
      // being sorted by offset: one that is not yet due holds back all that follow it. An
      // unreadable event also stops the loop, and is tried again at the next sample.
      while (Next < Count && Data.inputEvents->getEvent(Next, &E) == kResultOk && E.sampleOffset <= i) {
        ++Next;
        if (E.type == kNoteOnEvent) {
          TVoice* V = std::find_if(std::begin(FVoices), std::end(FVoices), [](const TVoice& V) { return V.Pitch < 0; });
          // With all 16 voices sounding, the new note takes the place of the first voice.
          if (V == std::end(FVoices)) V = &FVoices[0];
          // Tuning is in cents, so 50 adds half a semitone. Pitch 69 without tuning gives 440 Hz,
          // a step of about 0.0627 at 44100 Hz; pitch 81 gives twice that. Velocity 0.8 gives
          // level 0.2.
          const double Pitch = E.noteOn.pitch + E.noteOn.tuning / 100.0;
          *V = TVoice{E.noteOn.pitch, 0.0, 2 * 3.14159265358979 * 440.0 * std::pow(2.0, (Pitch - 69) / 12) / Rate,
                      0.25f * E.noteOn.velocity};
        } else if (E.type == kNoteOffEvent) {
          // Ends every voice of that pitch, so a note started twice needs just one note-off.
          for (TVoice& V : FVoices)
            if (V.Pitch == E.noteOff.pitch) V.Pitch = -1;
        }
      }
      float Sum = 0;
      for (TVoice& V : FVoices)
        if (V.Pitch >= 0) {
          Sum += V.Level * float(std::sin(V.Phase));
          V.Phase += V.Step;
        }
      // All channels of all output buses get the same sample, overwriting what the host left
      // there.
      for (int32 Bus = 0; Bus < Data.numOutputs; ++Bus)
        for (int32 Ch = 0; Ch < Data.outputs[Bus].numChannels; ++Ch)
          Data.outputs[Bus].channelBuffers32[Ch][i] = Sum * Gain;
    }
  }

  const TIID* FControllerId;
  TBusLayout FBuses;
  FUnknown* FContext = nullptr;
  ProcessSetup FSetup{};
  // Guards FState between setState and getState.
  std::mutex FLock;
  std::vector<uint8_t> FState;
  // True while FState holds bytes that were not a gain state and must be given back as they are.
  std::atomic<bool> FRaw{false};
  std::atomic<ParamValue> FGain{1.0};
  TVxt3ProcessRecord FRecord{};
  std::vector<TVxt3Change> FChanges;
  TVoice FVoices[16];
};

// --- controller --------------------------------------------------------------------

class TController : public IEditController, public IUnitInfo, public IMidiMapping, public TConnection,
                    public IVxt3Command {
 public:
  // The controller fixes its FUnknown pointer through IEditController, for the same identity rule
  // as the component.
  void* Find(const TUID Iid) {
    if (SameIID(Iid, IEditController::iid) || SameIID(Iid, IPluginBase::iid) || SameIID(Iid, FUnknown::iid))
      return static_cast<IEditController*>(this);
    if (SameIID(Iid, IUnitInfo::iid)) return static_cast<IUnitInfo*>(this);
    if (SameIID(Iid, IMidiMapping::iid)) return static_cast<IMidiMapping*>(this);
    if (SameIID(Iid, IConnectionPoint::iid)) return static_cast<IConnectionPoint*>(this);
    if (SameIID(Iid, IVxt3Command::iid)) return static_cast<IVxt3Command*>(this);
    return nullptr;
  }
  tresult VST3CALL initialize(FUnknown* Context) override {
    Hold(FContext, Context);
    return kResultOk;
  }
  tresult VST3CALL terminate() override {
    ++Counters[vcTerminates];
    DropController();
    return kResultOk;
  }
  tresult VST3CALL setComponentState(IBStream* State) override {
    ++Counters[vcSetComponentState];
    FComponentState = ReadAll(State);
    ParamValue Gain = 1.0;
    // Only a state in the gain layout moves the parameter; any other is accepted and leaves the
    // value alone.
    if (ReadGain(FComponentState, Gain)) FValues[0] = Gain;
    return kResultOk;
  }
  tresult VST3CALL setState(IBStream* State) override {
    // The controller's own state is opaque: whatever bytes are set come back from getState.
    FState = ReadAll(State);
    return kResultOk;
  }
  tresult VST3CALL getState(IBStream* State) override { return WriteAll(State, FState); }
  int32 VST3CALL getParameterCount() override { return 3; }
  tresult VST3CALL getParameterInfo(int32 Index, ParameterInfo* Info) override {
    static const char16_t* const Titles[3] = {u"Gain", u"Bend", u"Level"};
    static const int32 Flags[3] = {kCanAutomate, kCanAutomate, kIsReadOnly};
    if (!Info || Index < 0 || Index >= 3) return kInvalidArgument;
    *Info = ParameterInfo{};
    // Ids equal indexes, and FValues is indexed by id, so the order of the titles must not change
    // alone.
    Info->id = ParamID(Index);
    CopyText16(Info->title, 128, Titles[Index]);
    CopyText16(Info->shortTitle, 128, Titles[Index]);
    CopyText16(Info->units, 128, Index == 0 ? u"x" : u"");
    Info->defaultNormalizedValue = Index == 0 ? 1.0 : 0.5;
    Info->flags = Flags[Index];
    return kResultOk;
  }
  tresult VST3CALL getParamStringByValue(ParamID, ParamValue Value, TChar* Text) override {
    if (!Text) return kInvalidArgument;
    char Digits[32];
    const int N = std::snprintf(Digits, sizeof Digits, "%.2f", Value);
    // Runs up to and including N, so the closing zero is widened too: 0.5 becomes "0.50" and five
    // characters are written.
    for (int i = 0; i <= N; ++i) Text[i] = static_cast<TChar>(Digits[i]);
    return kResultOk;
  }
  tresult VST3CALL getParamValueByString(ParamID, TChar*, ParamValue*) override { return kNotImplemented; }
  // Plain and normalized values are the same here, so a gain of 0.5 is 0.5 on both scales.
  ParamValue VST3CALL normalizedParamToPlain(ParamID, ParamValue Value) override { return Value; }
  ParamValue VST3CALL plainParamToNormalized(ParamID, ParamValue Value) override { return Value; }
  ParamValue VST3CALL getParamNormalized(ParamID Id) override { return Id < 3 ? FValues[Id] : 0.0; }
  tresult VST3CALL setParamNormalized(ParamID Id, ParamValue Value) override {
    if (Id >= 3) return kInvalidArgument;
    FValues[Id] = Value;
    return kResultOk;
  }
  tresult VST3CALL setComponentHandler(IComponentHandler* Handler) override {
    // The slot owns a reference until the next handler, a null one, terminate or the destructor.
    Hold(FHandler, Handler);
    return kResultOk;
  }
  IPlugView* VST3CALL createView(FIDString Name) override;
  IComponentHandler* Handler() const { return FHandler; }

  int32 VST3CALL getUnitCount() override { return 1; }
  tresult VST3CALL getUnitInfo(int32 Index, UnitInfo* Info) override {
    if (!Info || Index != 0) return kInvalidArgument;
    *Info = UnitInfo{kRootUnitId, kNoParentUnitId, {}, ProgramList};
    CopyText16(Info->name, 128, u"Root");
    return kResultOk;
  }
  int32 VST3CALL getProgramListCount() override { return 1; }
  tresult VST3CALL getProgramListInfo(int32 Index, ProgramListInfo* Info) override {
    if (!Info || Index != 0) return kInvalidArgument;
    *Info = ProgramListInfo{ProgramList, {}, 3};
    CopyText16(Info->name, 128, u"Programs");
    return kResultOk;
  }
  tresult VST3CALL getProgramName(ProgramListID Id, int32 Index, TChar* Name) override {
    if (!Name || Id != ProgramList || Index < 0 || Index >= 3) return kInvalidArgument;
    CopyText16(Name, 128, ProgramNames[Index]);
    return kResultOk;
  }
  tresult VST3CALL getProgramInfo(ProgramListID, int32, FIDString, TChar*) override { return kNotImplemented; }
  tresult VST3CALL hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
  tresult VST3CALL getProgramPitchName(ProgramListID, int32, int16, TChar*) override { return kResultFalse; }
  UnitID VST3CALL getSelectedUnit() override { return kRootUnitId; }
  tresult VST3CALL selectUnit(UnitID) override { return kResultOk; }
  tresult VST3CALL getUnitByBus(MediaType, BusDirection, int32, int32, UnitID* Unit) override {
    if (Unit) *Unit = kRootUnitId;
    return kResultOk;
  }
  // A program's data is its gain: the controller takes it and tells the host, which
  // passes it on to the processor.
  tresult VST3CALL setUnitProgramData(int32 List, int32, IBStream* Data) override {
    std::vector<uint8_t> Bytes = ReadAll(Data);
    // The bytes are copied straight over a double, so any other length is refused before the value
    // is touched.
    if (List != ProgramList || Bytes.size() != sizeof(ParamValue)) return kInvalidArgument;
    std::memcpy(&FValues[0], Bytes.data(), sizeof(ParamValue));
    // A host expects performEdit between beginEdit and endEdit. Without a handler the value
    // changes in the controller alone.
    if (FHandler) {
      FHandler->beginEdit(0);
      FHandler->performEdit(0, FValues[0]);
      FHandler->endEdit(0);
    }
    return kResultOk;
  }

  tresult VST3CALL getMidiControllerAssignment(int32 Bus, int16, CtrlNumber Number, ParamID* Id) override {
    // Only the first event bus is mapped; the channel is ignored, so all channels drive the same
    // two parameters.
    if (!Id || Bus != 0) return kResultFalse;
    if (Number == 7) *Id = 0;
    else if (Number == kPitchBend) *Id = 1;
    else return kResultFalse;
    return kResultOk;
  }


  tresult VST3CALL performEdit(ParamID Id, ParamValue Value) override {
    // Lets a test send an edit as the plugin would. The controller's own FValues stays as it was;
    // before a handler is set the answer is kNotInitialized.
    return FHandler ? FHandler->performEdit(Id, Value) : kNotInitialized;
  }
  tresult VST3CALL restartComponent(int32 Flags) override {
    return FHandler ? FHandler->restartComponent(Flags) : kNotInitialized;
  }

 protected:
  ~TController() { DropController(); }
  void DropController() {
    TConnection::Disconnect();
    Hold(FHandler, static_cast<IComponentHandler*>(nullptr));
    Hold(FContext, static_cast<FUnknown*>(nullptr));
  }

 private:
  FUnknown* FContext = nullptr;
  IComponentHandler* FHandler = nullptr;
  std::vector<uint8_t> FState, FComponentState;
  ParamValue FValues[3] = {1.0, 0.5, 0.0};
};

// --- the view ----------------------------------------------------------------------

class TView : public IPlugView, public IContextMenuTarget, public IVxt3View {
 public:
  // The view keeps its controller alive, since it reaches the host's handler through it. The cast
  // picks one of the controller's several addRef paths, and the destructor releases by the same
  // one.
  explicit TView(TController* Controller) : FController(Controller) { static_cast<IEditController*>(FController)->addRef(); }
  void* Find(const TUID Iid) {
    if (SameIID(Iid, IPlugView::iid) || SameIID(Iid, FUnknown::iid)) return static_cast<IPlugView*>(this);
    if (SameIID(Iid, IContextMenuTarget::iid)) return static_cast<IContextMenuTarget*>(this);
    if (SameIID(Iid, IVxt3View::iid)) return static_cast<IVxt3View*>(this);
    return nullptr;
  }
  tresult VST3CALL isPlatformTypeSupported(FIDString Type) override {
    if (Options().Get("view") == "nohwnd") return kResultFalse;
    return Type && std::strcmp(Type, "HWND") == 0 ? kResultOk : kResultFalse;
  }
  tresult VST3CALL attached(void* Parent, FIDString Type) override {
    // A second attach without removed is refused, so the first window is not lost.
    if (!Parent || isPlatformTypeSupported(Type) != kResultOk || FWindow) return kResultFalse;
    FWindow = VxtCreateEditorWindow(static_cast<HWND>(Parent), "Vxt3 Gain", RGB(90, 50, 100), Width(), Height(), true);
    // The edit field is a child of the editor window, so destroying that window in removed takes
    // it along.
    FEdit = CreateWindowExA(0, "EDIT", "0.50", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 40, 120, 24, FWindow, nullptr,
                            VxtThisModule(), nullptr);
    return FWindow ? kResultOk : kResultFalse;
  }
  tresult VST3CALL removed() override {
    if (!FWindow) return kResultFalse;
    VxtDestroyEditorWindow(FWindow);
    FWindow = FEdit = nullptr;
    return kResultOk;
  }
  tresult VST3CALL onWheel(float Distance) override {
    if (Options().Get("crash") == "wheel") {
      if (Options().Get("window") == "fault") VxtBreakEditorWindows();
      Crash();
    }
    ++FRecord.Wheels;
    FRecord.WheelDistance = Distance;
    return kResultOk;
  }
  tresult VST3CALL onKeyDown(char16 Key, int16 Code, int16 Modifiers) override {
    ++FRecord.KeyDowns;
    return Keep(Key, Code, Modifiers);
  }
  tresult VST3CALL onKeyUp(char16 Key, int16 Code, int16 Modifiers) override {
    ++FRecord.KeyUps;
    return Keep(Key, Code, Modifiers);
  }
  tresult VST3CALL getSize(ViewRect* Size) override {
    if (!Size) return kInvalidArgument;
    *Size = FSize;
    return kResultOk;
  }
  tresult VST3CALL onSize(ViewRect* Size) override {
    if (!Size) return kInvalidArgument;
    ++FRecord.OnSizes;
    FRecord.LastSize = *Size;
    FSize = *Size;
    if (FWindow) SetWindowPos(FWindow, nullptr, 0, 0, Width(), Height(), SWP_NOMOVE | SWP_NOZORDER);
    // The flag is cleared before the host is called, because resizeView may come back into onSize
    // at once. After requestResize(400, 200, true) the host sets 400 by 200, the view asks for 410
    // by 210, and the second onSize finds the flag false and stops.
    if (std::exchange(FAgain, false) && FFrame) {
      ViewRect More{FSize.left, FSize.top, FSize.right + 10, FSize.bottom + 10};
      FFrame->resizeView(this, &More);
    }
    return kResultOk;
  }
  tresult VST3CALL onFocus(TBool) override { return kResultOk; }
  tresult VST3CALL setFrame(IPlugFrame* Frame) override {
    Hold(FFrame, Frame);
    return kResultOk;
  }
  tresult VST3CALL canResize() override { return kResultOk; }
  tresult VST3CALL checkSizeConstraint(ViewRect*) override { return kResultOk; }

  tresult VST3CALL executeMenuItem(int32 Tag) override {
    ++FRecord.MenuChoices;
    FRecord.LastTag = Tag;
    return kResultOk;
  }

  tresult VST3CALL getRecord(TVxt3ViewRecord* Out) override {
    if (!Out) return kInvalidArgument;
    *Out = FRecord;
    // These three are filled in at the moment of asking, in the caller's copy only; the counts
    // come from FRecord.
    Out->Attached = FWindow != nullptr;
    Out->Window = FWindow;
    Out->Edit = FEdit;
    return kResultOk;
  }
  tresult VST3CALL requestResize(int32 W, int32 H, TBool Again) override {
    if (!FFrame) return kNotInitialized;
    // Set before the call, as the host may run onSize inside resizeView.
    FAgain = Again;
    ViewRect R{0, 0, W, H};
    return FFrame->resizeView(this, &R);
  }
  tresult VST3CALL showContextMenu(ParamID Id, int32 Items, int32 X, int32 Y) override {
    IComponentHandler3* Handler = HandlerAs<IComponentHandler3>();
    if (!Handler) return kResultFalse;
    IContextMenu* Menu = Handler->createContextMenu(this, &Id);
    // HandlerAs gave a reference of its own, which is returned as soon as the menu exists, so the
    // early exit below leaks nothing.
    Handler->release();
    if (!Menu) return kResultFalse;
    for (int32 i = 0; i < Items; ++i) {
      IContextMenuItem Item{};
      CopyText16(Item.name, 128, i == 1 ? u"Plugin choice" : u"Plugin item");
      // Tags start at 101: three items get 101, 102 and 103, and the middle one is checked. The
      // view is passed as target, so a choice arrives in executeMenuItem with its tag.
      Item.tag = 101 + i;
      Item.flags = i == 1 ? 4 : 0;  // kIsChecked
      Menu->addItem(&Item, this);
    }
    Menu->popup(X, Y);
    Menu->release();
    return kResultOk;
  }
  int32 VST3CALL runHostCommand(ParamID Id, int32 Index, int32 X, int32 Y) override {
    IHostCommandHandler* Handler = HandlerAs<IHostCommandHandler>();
    if (!Handler) return -1;
    ICommandList* List = Handler->createParamCommands(Id);
    int32 Count = -1;
    if (List) {
      Count = List->getCommandCount();
      // An index of 0 or more runs that command directly; a negative one shows the host's menu at
      // X, Y. Either way the number of commands is returned, or -1 when the host gave no list.
      if (Index >= 0)
        List->executeCommand(Index);
      else
        Handler->popupCommandMenu(List, X, Y, this);
      List->release();
    }
    Handler->release();
    return Count;
  }

 protected:
  ~TView() {
    // For a host that releases the view without calling removed; the window must not outlive the
    // object behind it.
    if (FWindow) removed();
    Hold(FFrame, static_cast<IPlugFrame*>(nullptr));
    static_cast<IEditController*>(FController)->release();
  }

 private:
  int32 Width() const { return FSize.right - FSize.left; }
  int32 Height() const { return FSize.bottom - FSize.top; }
  tresult Keep(char16 Key, int16 Code, int16 Modifiers) {
    FRecord.Key = Key;
    FRecord.KeyCode = Code;
    FRecord.Modifiers = Modifiers;
    return kResultOk;
  }
  template <class I>
  I* HandlerAs() {
    void* Obj = nullptr;
    IComponentHandler* Handler = FController->Handler();
    // A successful queryInterface adds a reference, so the caller has to release what it gets.
    if (!Handler || Handler->queryInterface(I::iid.Bytes, &Obj) != kResultOk) return nullptr;
    return static_cast<I*>(Obj);
  }

  TController* FController;
  IPlugFrame* FFrame = nullptr;
  ViewRect FSize{0, 0, 360, 180};
  HWND FWindow = nullptr, FEdit = nullptr;
  bool FAgain = false;
  TVxt3ViewRecord FRecord{};
};

IPlugView* TController::createView(FIDString Name) {
  if (Options().Get("view") == "none" || !Name || std::strcmp(Name, "editor") != 0) return nullptr;
  // The caller owns the one reference the new view starts with.
  return static_cast<IPlugView*>(new TCounted<TView>(this));
}

// One object that is component, processor and controller at once.
class TSingle : public TComponent, public TController {
 public:
  // One audio input, one output and no events make it a gain; the null id sends the host to this
  // object for the controller.
  TSingle() : TComponent(nullptr, {1, 1, 0}) {}
  void* Find(const TUID Iid) {
    // The component is asked first, so FUnknown, IPluginBase and IConnectionPoint always lead to
    // its side, and only what it lacks goes to the controller.
    if (void* Part = TComponent::Find(Iid)) return Part;
    return TController::Find(Iid);
  }
  tresult VST3CALL initialize(FUnknown* Context) override {
    // Each half holds its own reference to the context, so one initialize raises vcHostRefs by
    // two.
    TComponent::initialize(Context);
    return TController::initialize(Context);
  }
  tresult VST3CALL terminate() override {
    // Counted here once; calling both inherited terminates would count a single call twice.
    ++Counters[vcTerminates];
    DropComponent();
    DropController();
    return kResultOk;
  }
  // Both sides' connection points are this object's; they answer for the component.
  tresult VST3CALL connect(IConnectionPoint* Other) override { return TComponent::connect(Other); }
  tresult VST3CALL disconnect(IConnectionPoint* Other) override { return TComponent::disconnect(Other); }
  tresult VST3CALL notify(IMessage* Message) override { return TComponent::notify(Message); }
};

// --- factory -----------------------------------------------------------------------

struct TClassDef {
  const TIID* Id;
  const char* Category;
  const char* Name;
  const char* SubCategories;
  // Gives a new object with one reference, which createInstance must release.
  FUnknown* (*Make)();
};

template <class T, class... A>
FUnknown* Make(A... Args) {
  // The cast goes to T first and then to its only IPluginBase, as a direct cast to FUnknown would
  // be ambiguous.
  return static_cast<IPluginBase*>(static_cast<T*>(new TCounted<T>(Args...)));
}

FUnknown* MakeGain() { return Make<TComponent>(&Vxt3GainControllerId, TBusLayout{1, 1, 0}); }
FUnknown* MakeGainController() { return Make<TController>(); }
// No audio input, one output and one event input: this layout is what sends process to Play.
FUnknown* MakeSynth() { return Make<TComponent>(&Vxt3SynthControllerId, TBusLayout{0, 1, 1}); }
FUnknown* MakeSynthController() { return Make<TController>(); }
// Has two IPluginBase bases, one from each half, so Make cannot serve it and the way through
// IComponent is named.
FUnknown* MakeSingle() { return static_cast<IComponent*>(new TCounted<TSingle>()); }

const TClassDef GainClass{&Vxt3GainId, kVstAudioEffectClass, "Vxt3 Gain", "Fx", MakeGain};
const TClassDef GainControllerClass{&Vxt3GainControllerId, kVstComponentControllerClass, "Vxt3 Gain Controller", "",
                                    MakeGainController};
const TClassDef SynthClass{&Vxt3SynthId, kVstAudioEffectClass, "Vxt3 Synth", "Instrument|Synth", MakeSynth};
const TClassDef SynthControllerClass{&Vxt3SynthControllerId, kVstComponentControllerClass, "Vxt3 Synth Controller", "",
                                     MakeSynthController};
const TClassDef SingleClass{&Vxt3SingleId, kVstAudioEffectClass, "Vxt3 Single", "Fx", MakeSingle};

class TFactory : public IPluginFactory2 {
 public:
  explicit TFactory(std::vector<TClassDef> Classes) : FClasses(std::move(Classes)) {}
  void* Find(const TUID Iid) {
    if (SameIID(Iid, IPluginFactory2::iid) || SameIID(Iid, IPluginFactory::iid) || SameIID(Iid, FUnknown::iid))
      return static_cast<IPluginFactory2*>(this);
    return nullptr;
  }
  tresult VST3CALL getFactoryInfo(PFactoryInfo* Info) override {
    if (!Info) return kInvalidArgument;
    *Info = PFactoryInfo{};
    CopyField(Info->vendor, sizeof Info->vendor, "Vexo test modules");
    Info->flags = kUnicode;
    return kResultOk;
  }
  // The count option changes only this answer. With count=5 and two classes, getClassInfo still
  // refuses indexes 2 to 4.
  int32 VST3CALL countClasses() override { return Options().GetInt("count", int32(FClasses.size())); }
  tresult VST3CALL getClassInfo(int32 Index, PClassInfo* Info) override {
    if (!Info || Index < 0 || Index >= int32(FClasses.size())) return kInvalidArgument;
    const TClassDef& C = FClasses[Index];
    *Info = PClassInfo{};
    std::memcpy(Info->cid, C.Id->Bytes, 16);
    Info->cardinality = kManyInstances;
    CopyField(Info->category, sizeof Info->category, C.Category);
    // Fills the name to its last byte with no closing zero, so a reader must stop at the field's
    // size.
    if (Options().Get("names") == "full")
      std::memset(Info->name, 'N', sizeof Info->name);
    else
      CopyField(Info->name, sizeof Info->name, C.Name);
    return kResultOk;
  }
  tresult VST3CALL createInstance(const TUID Cid, const TUID Iid, void** Obj) override {
    if (!Obj) return kInvalidArgument;
    *Obj = nullptr;
    for (const TClassDef& C : FClasses)
      if (SameIID(Cid, *C.Id)) {
        FUnknown* Object = C.Make();
        // On success the object has two references and the release below leaves the caller's one.
        // If the interface is unknown, that release destroys the object and Obj stays null.
        const tresult Result = Object->queryInterface(Iid, Obj);
        Object->release();
        return Result;
      }
    return kNoInterface;
  }
  tresult VST3CALL getClassInfo2(int32 Index, PClassInfo2* Info) override {
    PClassInfo Base;
    const tresult Result = getClassInfo(Index, &Base);
    if (Result != kResultOk) return Result;
    *Info = PClassInfo2{};
    // PClassInfo2 begins with the same fields in the same order as PClassInfo, so the base part is
    // copied over its front; the rest is filled in after it.
    std::memcpy(Info, &Base, sizeof Base);
    CopyField(Info->subCategories, sizeof Info->subCategories, FClasses[Index].SubCategories);
    CopyField(Info->vendor, sizeof Info->vendor, "Vexo test modules");
    CopyField(Info->version, sizeof Info->version, "1.0.0");
    CopyField(Info->sdkVersion, sizeof Info->sdkVersion, "VST 3.7");
    return kResultOk;
  }

 protected:
  ~TFactory();

 private:
  std::vector<TClassDef> FClasses;
};

// Points to the living factory without holding a reference, so the host's last release can still
// destroy it.
TCounted<TFactory>* TheFactory = nullptr;

// Without this reset the next FactoryOf would hand out a destroyed object; with it, a new factory
// is made.
TFactory::~TFactory() { TheFactory = nullptr; }

IPluginFactory* FactoryOf(std::vector<TClassDef> Classes) {
  if (Options().Get("crash") == "factory") Crash();
  // While a factory lives, each further call returns that same one with one more reference, and
  // its Classes argument is ignored.
  if (TheFactory)
    TheFactory->addRef();
  else
    TheFactory = new TCounted<TFactory>(std::move(Classes));
  return TheFactory;
}

std::string ModuleFileName() {
  HMODULE Module = nullptr;
  // Finds the module that contains this function, not the program's main file. The flag leaves the
  // module's load count alone, so nothing has to be freed.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ModuleFileName), &Module);
  char Path[MAX_PATH + 8] = {};
  const DWORD N = GetModuleFileNameA(Module, Path, MAX_PATH);
  const std::string Name(Path, N);
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
  // returned.
  return Name.substr(Name.find_last_of("\\/") + 1);
}

}  // namespace

std::atomic<int32_t>& Vxt3Counter(TVxt3Counter Which) { return Counters[Which]; }

// The module's exports, named by the .def file of each module.
extern "C" {

bool Vxt3InitDll() {
  // Counted before the options act, so a refused init is counted as well.
  ++Counters[vcInitCalls];
  if (Options().Get("crash") == "init") Crash();
  return Options().Get("init") != "false";
}

bool Vxt3ExitDll() {
  ++Counters[vcExitCalls];
  char Text[96];
  // The process environment outlives the module, so a test can read this after the unload. One
  // load with everything released gives "init=1 exit=1 live=0 refs=0"; a higher live or refs shows
  // what was still held at this moment.
  std::snprintf(Text, sizeof Text, "init=%d exit=%d live=%d refs=%d", int(Counters[vcInitCalls]),
                int(Counters[vcExitCalls]), int(Counters[vcLiveObjects]), int(Counters[vcHostRefs]));
  SetEnvironmentVariableA(("VXT3_" + ModuleFileName()).c_str(), Text);
  return true;
}

void Vxt3ModuleCounters(int32_t* Out) {
  // Out must have room for vcCounterCount values.
  for (int i = 0; i < vcCounterCount; ++i) Out[i] = Counters[i];
}

int32_t Vxt3ModuleCounter(int32_t Which) { return Which >= 0 && Which < vcAllCounters ? int32_t(Counters[Which]) : -1; }

IPluginFactory* VST3CALL Vxt3GainFactory() { return FactoryOf({GainClass, GainControllerClass}); }
IPluginFactory* VST3CALL Vxt3SynthFactory() { return FactoryOf({SynthClass, SynthControllerClass}); }
IPluginFactory* VST3CALL Vxt3MultiFactory() {
  return FactoryOf({GainClass, GainControllerClass, SynthClass, SynthControllerClass});
}
IPluginFactory* VST3CALL Vxt3SingleFactory() { return FactoryOf({SingleClass}); }

}  // extern "C"
