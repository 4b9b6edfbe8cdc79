#include "Vxt3Plug.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "VxtOptions.h"

using namespace vst3;

namespace {

std::atomic<int32_t> Counters[vcCounterCount];

const TVxtOptions& Options() {
  static const TVxtOptions Values = TVxtOptions::ForThisModule();
  return Values;
}

// The address comes through a volatile so that the compiler cannot see the fault
// coming and drop the call.
volatile int* volatile NoWhere = nullptr;

[[gnu::noinline]] void Crash() { *NoWhere = 1; }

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
  ~TCounted() { --Counters[vcLiveObjects]; }
  tresult VST3CALL queryInterface(const TUID Iid, void** Obj) override {
    if (!Obj) return kInvalidArgument;
    *Obj = Base::Find(Iid);
    if (!*Obj) return kNoInterface;
    addRef();
    return kResultOk;
  }
  uint32 VST3CALL addRef() override { return ++FRefs; }
  uint32 VST3CALL release() override {
    const uint32 N = --FRefs;
    if (N == 0) delete this;
    return N;
  }

 private:
  std::atomic<uint32> FRefs{1};
};

// A host object the module keeps a reference to.
template <class I>
void Hold(I*& Slot, I* Object) {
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
  return Bytes.empty() ? kResultOk : S->write(Bytes.data(), int32(Bytes.size()), &Put);
}

// --- component and processor ----------------------------------------------------------

struct TBusLayout {
  int32 AudioIns, AudioOuts, EventIns;
};

class TComponent : public IComponent, public IAudioProcessor {
 public:
  TComponent(const TIID* ControllerId, TBusLayout Buses) : FControllerId(ControllerId), FBuses(Buses) {}
  void* Find(const TUID Iid) {
    if (SameIID(Iid, IComponent::iid) || SameIID(Iid, IPluginBase::iid) || SameIID(Iid, FUnknown::iid))
      return static_cast<IComponent*>(this);
    if (SameIID(Iid, IAudioProcessor::iid)) return static_cast<IAudioProcessor*>(this);
    return nullptr;
  }
  tresult VST3CALL initialize(FUnknown* Context) override {
    Hold(FContext, Context);
    return kResultOk;
  }
  tresult VST3CALL terminate() override {
    Hold(FContext, static_cast<FUnknown*>(nullptr));
    return kResultOk;
  }
  tresult VST3CALL getControllerClassId(TUID ClassId) override {
    if (!FControllerId) return kResultFalse;
    std::memcpy(ClassId, FControllerId->Bytes, 16);
    return kResultOk;
  }
  tresult VST3CALL setIoMode(IoMode) override { return kResultOk; }
  int32 VST3CALL getBusCount(MediaType Type, BusDirection Dir) override {
    if (Type == kAudio) return Dir == kInput ? FBuses.AudioIns : FBuses.AudioOuts;
    return Dir == kInput ? FBuses.EventIns : 0;
  }
  tresult VST3CALL getBusInfo(MediaType Type, BusDirection Dir, int32 Index, BusInfo* Bus) override {
    if (!Bus || Index < 0 || Index >= getBusCount(Type, Dir)) return kInvalidArgument;
    *Bus = BusInfo{};
    Bus->mediaType = Type;
    Bus->direction = Dir;
    Bus->channelCount = Type == kAudio ? 2 : 16;
    const char16_t Name[] = u"Main";
    std::memcpy(Bus->name, Name, sizeof Name);
    Bus->busType = kMain;
    Bus->flags = kDefaultActive;
    return kResultOk;
  }
  tresult VST3CALL getRoutingInfo(RoutingInfo*, RoutingInfo*) override { return kNotImplemented; }
  tresult VST3CALL activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
  tresult VST3CALL setActive(TBool) override { return kResultOk; }
  tresult VST3CALL setState(IBStream* State) override {
    FState = ReadAll(State);
    return kResultOk;
  }
  tresult VST3CALL getState(IBStream* State) override { return WriteAll(State, FState); }

  tresult VST3CALL setBusArrangements(SpeakerArrangement*, int32 NumIns, SpeakerArrangement*, int32 NumOuts) override {
    return NumIns == FBuses.AudioIns && NumOuts == FBuses.AudioOuts ? kResultOk : kResultFalse;
  }
  tresult VST3CALL getBusArrangement(BusDirection, int32, SpeakerArrangement* Arrangement) override {
    if (!Arrangement) return kInvalidArgument;
    *Arrangement = 3;  // left and right
    return kResultOk;
  }
  tresult VST3CALL canProcessSampleSize(int32 Size) override { return Size == kSample32 ? kResultOk : kResultFalse; }
  uint32 VST3CALL getLatencySamples() override { return 0; }
  tresult VST3CALL setupProcessing(ProcessSetup* Setup) override {
    if (!Setup) return kInvalidArgument;
    FSetup = *Setup;
    return kResultOk;
  }
  tresult VST3CALL setProcessing(TBool) override { return kResultOk; }
  tresult VST3CALL process(ProcessData* Data) override {
    if (!Data) return kInvalidArgument;
    // Inputs pass through; an instrument's outputs stay silent.
    for (int32 Bus = 0; Bus < Data->numOutputs; ++Bus) {
      AudioBusBuffers& Out = Data->outputs[Bus];
      for (int32 Ch = 0; Ch < Out.numChannels; ++Ch) {
        const float* In = Bus < Data->numInputs && Ch < Data->inputs[Bus].numChannels
                              ? Data->inputs[Bus].channelBuffers32[Ch] : nullptr;
        for (int32 i = 0; i < Data->numSamples; ++i) Out.channelBuffers32[Ch][i] = In ? In[i] : 0.0f;
      }
    }
    return kResultOk;
  }
  uint32 VST3CALL getTailSamples() override { return kNoTail; }

 protected:
  ~TComponent() { terminate(); }

 private:
  const TIID* FControllerId;
  TBusLayout FBuses;
  FUnknown* FContext = nullptr;
  ProcessSetup FSetup{};
  std::vector<uint8_t> FState;
};

// --- controller --------------------------------------------------------------------

class TController : public IEditController {
 public:
  void* Find(const TUID Iid) {
    if (SameIID(Iid, IEditController::iid) || SameIID(Iid, IPluginBase::iid) || SameIID(Iid, FUnknown::iid))
      return static_cast<IEditController*>(this);
    return nullptr;
  }
  tresult VST3CALL initialize(FUnknown* Context) override {
    Hold(FContext, Context);
    return kResultOk;
  }
  tresult VST3CALL terminate() override {
    Hold(FHandler, static_cast<IComponentHandler*>(nullptr));
    Hold(FContext, static_cast<FUnknown*>(nullptr));
    return kResultOk;
  }
  tresult VST3CALL setComponentState(IBStream* State) override {
    FComponentState = ReadAll(State);
    return kResultOk;
  }
  tresult VST3CALL setState(IBStream* State) override {
    FState = ReadAll(State);
    return kResultOk;
  }
  tresult VST3CALL getState(IBStream* State) override { return WriteAll(State, FState); }
  int32 VST3CALL getParameterCount() override { return 1; }
  tresult VST3CALL getParameterInfo(int32 Index, ParameterInfo* Info) override {
    if (!Info || Index != 0) return kInvalidArgument;
    *Info = ParameterInfo{};
    const char16_t Title[] = u"Gain";
    std::memcpy(Info->title, Title, sizeof Title);
    std::memcpy(Info->shortTitle, Title, sizeof Title);
    Info->defaultNormalizedValue = 1.0;
    Info->flags = kCanAutomate;
    return kResultOk;
  }
  tresult VST3CALL getParamStringByValue(ParamID, ParamValue Value, TChar* Text) override {
    if (!Text) return kInvalidArgument;
    char Digits[32];
    const int N = std::snprintf(Digits, sizeof Digits, "%.2f", Value);
    for (int i = 0; i <= N; ++i) Text[i] = static_cast<TChar>(Digits[i]);
    return kResultOk;
  }
  tresult VST3CALL getParamValueByString(ParamID, TChar*, ParamValue*) override { return kNotImplemented; }
  ParamValue VST3CALL normalizedParamToPlain(ParamID, ParamValue Value) override { return Value; }
  ParamValue VST3CALL plainParamToNormalized(ParamID, ParamValue Value) override { return Value; }
  ParamValue VST3CALL getParamNormalized(ParamID Id) override { return Id == 0 ? FGain : 0.0; }
  tresult VST3CALL setParamNormalized(ParamID Id, ParamValue Value) override {
    if (Id != 0) return kInvalidArgument;
    FGain = Value;
    return kResultOk;
  }
  tresult VST3CALL setComponentHandler(IComponentHandler* Handler) override {
    Hold(FHandler, Handler);
    return kResultOk;
  }
  IPlugView* VST3CALL createView(FIDString) override { return nullptr; }

 protected:
  ~TController() { terminate(); }

 private:
  FUnknown* FContext = nullptr;
  IComponentHandler* FHandler = nullptr;
  std::vector<uint8_t> FState, FComponentState;
  ParamValue FGain = 1.0;
};

// One object that is component, processor and controller at once.
class TSingle : public TComponent, public TController {
 public:
  TSingle() : TComponent(nullptr, {1, 1, 0}) {}
  void* Find(const TUID Iid) {
    if (void* Part = TComponent::Find(Iid)) return Part;
    return TController::Find(Iid);
  }
  tresult VST3CALL initialize(FUnknown* Context) override {
    TComponent::initialize(Context);
    return TController::initialize(Context);
  }
  tresult VST3CALL terminate() override {
    TComponent::terminate();
    return TController::terminate();
  }
};

// --- factory -----------------------------------------------------------------------

struct TClassDef {
  const TIID* Id;
  const char* Category;
  const char* Name;
  const char* SubCategories;
  FUnknown* (*Make)();
};

template <class T, class... A>
FUnknown* Make(A... Args) {
  return static_cast<IPluginBase*>(static_cast<T*>(new TCounted<T>(Args...)));
}

FUnknown* MakeGain() { return Make<TComponent>(&Vxt3GainControllerId, TBusLayout{1, 1, 0}); }
FUnknown* MakeGainController() { return Make<TController>(); }
FUnknown* MakeSynth() { return Make<TComponent>(&Vxt3SynthControllerId, TBusLayout{0, 1, 1}); }
FUnknown* MakeSynthController() { return Make<TController>(); }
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
  int32 VST3CALL countClasses() override { return Options().GetInt("count", int32(FClasses.size())); }
  tresult VST3CALL getClassInfo(int32 Index, PClassInfo* Info) override {
    if (!Info || Index < 0 || Index >= int32(FClasses.size())) return kInvalidArgument;
    const TClassDef& C = FClasses[Index];
    *Info = PClassInfo{};
    std::memcpy(Info->cid, C.Id->Bytes, 16);
    Info->cardinality = kManyInstances;
    CopyField(Info->category, sizeof Info->category, C.Category);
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

TCounted<TFactory>* TheFactory = nullptr;

TFactory::~TFactory() { TheFactory = nullptr; }

IPluginFactory* FactoryOf(std::vector<TClassDef> Classes) {
  if (Options().Get("crash") == "factory") Crash();
  if (TheFactory)
    TheFactory->addRef();
  else
    TheFactory = new TCounted<TFactory>(std::move(Classes));
  return TheFactory;
}

std::string ModuleFileName() {
  HMODULE Module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ModuleFileName), &Module);
  char Path[MAX_PATH + 8] = {};
  const DWORD N = GetModuleFileNameA(Module, Path, MAX_PATH);
  const std::string Name(Path, N);
  return Name.substr(Name.find_last_of("\\/") + 1);
}

}  // namespace

std::atomic<int32_t>& Vxt3Counter(TVxt3Counter Which) { return Counters[Which]; }

// The module's exports, named by the .def file of each module.
extern "C" {

bool Vxt3InitDll() {
  ++Counters[vcInitCalls];
  if (Options().Get("crash") == "init") Crash();
  return Options().Get("init") != "false";
}

bool Vxt3ExitDll() {
  ++Counters[vcExitCalls];
  char Text[96];
  std::snprintf(Text, sizeof Text, "init=%d exit=%d live=%d refs=%d", int(Counters[vcInitCalls]),
                int(Counters[vcExitCalls]), int(Counters[vcLiveObjects]), int(Counters[vcHostRefs]));
  SetEnvironmentVariableA(("VXT3_" + ModuleFileName()).c_str(), Text);
  return true;
}

void Vxt3ModuleCounters(int32_t* Out) {
  for (int i = 0; i < vcCounterCount; ++i) Out[i] = Counters[i];
}

IPluginFactory* VST3CALL Vxt3GainFactory() { return FactoryOf({GainClass, GainControllerClass}); }
IPluginFactory* VST3CALL Vxt3SynthFactory() { return FactoryOf({SynthClass, SynthControllerClass}); }
IPluginFactory* VST3CALL Vxt3MultiFactory() {
  return FactoryOf({GainClass, GainControllerClass, SynthClass, SynthControllerClass});
}
IPluginFactory* VST3CALL Vxt3SingleFactory() { return FactoryOf({SingleClass}); }

}  // extern "C"
