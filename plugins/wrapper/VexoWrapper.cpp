/*
 * Runs one hosted plugin inside a plugin of the workstation and carries calls, parameters, MIDI
 * and audio between the two. LoadPlugin creates the plugin and LoadPlugin_Finish installs it, at
 * once or, when a bridge program must answer first, later through FinishLoad; UnloadPlugin takes
 * it out. Audio goes from Eff_Render, through the fixed buffers if they are on, to
 * DirectProcessing. The plugin pointer and the buffers change under the processing lock, which
 * Eff_Render holds for a whole block. Parameter and delay changes noticed on other threads wait in
 * atomics until ForwardPendingParams passes them on.
 */
#include "VexoWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "BaseUtils.h"
#include "DShowPlug.h"
#include "FpuControl.h"
#include "PluginFacts.h"
#include "QuickControls.h"
#include "SynthEditorForm.h"
#include "SynthResModule.h"
#include "Threads.h"
#include "UIHelpers.h"
#include "VST3Plug.h"
#include "VSTPlug.h"
#include "VX_Def.h"
#include "WrapperHost.h"
#include "WrapperLog.h"
#include "x32x64.h"

const TVexoPlugInfo WrapperInfoTemplate = {1, "Vexo Wrapper", "Wrapper", 0x01404020, WrapperParamCount, 0, 0, 0, {}};

namespace {

// Host opcodes of the wrapper (the ones of the plugin interface are in VX_PlugClass.h).
enum : int32_t {
  hoRefresh = 3, hoLocate = 7, hoParamsChanged = 8, hoProgramCount = 9, hoParamCount = 27,
  hoLatency = 17, hoLatencies = 30, hoCaption = 35,
};

// Copies Text into the workstation's name buffer of 256 bytes, at most Max characters.
void PutName(char* Name, const String& Text, size_t Max) {
  const AnsiString A = StringToAnsi(Text);
  const size_t N = std::min(A.size(), Max);
  std::memcpy(Name, A.data(), N);
  // The closing zero goes in after up to Max characters, so Max may be 255 at most for a buffer of
  // 256.
  Name[N] = 0;
}

// The folder that the module was loaded from decides what the wrapper is: a path with a folder
// "generators" in it, in any letter case, makes a generator, and any other path makes an effect.
bool IsGeneratorModule(const AnsiString& Path) {
  return LowerCase(Path).find("\\generators\\") != AnsiString::npos;
}

// A nil module handle asks for the program of the process, so this is the workstation's folder and
// not this library's. The constructor appends to the result without adding a backslash.
String WorkstationFolder() {
  wchar_t Path[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  return ExtractFilePath(Path);
}

// Limits the value instead of cutting it: in a 64-bit build 0x100000000 becomes INT32_MAX, where a
// plain cast would give 0.
int32_t ToInt32(intptr_t V) {
  return static_cast<int32_t>(std::clamp<intptr_t>(V, INT32_MIN, INT32_MAX));
}

// The scope of one hold of the processing lock.
class TProcessingHold {
public:
  // The destructor gives the lock back on every way out, exceptions included. Holds nest:
  // Eff_Render holds the lock, calls PrepareBuffers, which holds it again, and that calls
  // ReleaseBuffers, which does so a third time. The lock therefore has to be re-entrant.
  explicit TProcessingHold(TVexoWrapper& W) : FW(W) { FW.LockProcessing(); }
  ~TProcessingHold() { FW.UnlockProcessing(); }

private:
  TVexoWrapper& FW;
};

}  // namespace

// Pairs of a start step and its stop step, handed to FoundationStart in CreatePlugInstance.
const TFoundationStep WrapperStartSteps[2] = {{ControlsStart, ControlsStop}, {LoadAutoSaveOptions, SaveAutoSaveOptions}};

// Takes the name up to its first blank: "Sylph One" gives "Sylph", and a kind from pkVstEffect to
// pkDxGenerator makes it "Sylph.dll". Without a blank find returns npos and substr keeps the whole
// name. The first test is a range, so it relies on the order of the kind constants.
String PluginLibraryName(const String& PluginName, int32_t Kind) {
  String Name = PluginName.substr(0, PluginName.find(L' '));
  if (Kind >= pkVstEffect && Kind <= pkDxGenerator) Name += L".dll";
  if (Kind == pkVst3Effect || Kind == pkVst3Generator) Name += L".vst3";
  return Name;
}

// ---------------------------------------------------------------------------
// TWrapperOptions

TWrapperOptions::TWrapperOptions(TVexoWrapper* AOwner)
    : TWrapperOptionsInterface(0), OwnBitness(WrapperBits == 64 ? bc64 : bc32), FOwner(AOwner) {}

// False while a plugin is being taken out, although GetPlugin still answers with that plugin.
bool TWrapperOptions::HasPlugin() { return FOwner->FPlugin != nullptr; }
// While a plugin is taken out its options are still its own: they are saved then.
TBaseAudioPlugin* TWrapperOptions::GetPlugin() { return FOwner->FPlugin ? FOwner->FPlugin : FOwner->FUnloadingPlugin; }
void TWrapperOptions::LockProcessing() { FOwner->LockProcessing(); }
void TWrapperOptions::UnlockProcessing() { FOwner->UnlockProcessing(); }
void TWrapperOptions::PostToEditor(int32_t Code) {
  if (FOwner->FForm) FOwner->FForm->Post(UINT(Code));
}

// Ports of -1 make MIDIIn drop every message. The buffers are only marked here; the next
// Eff_Render or PrepareBuffersIfNeeded makes them anew for the options that were reset.
void TWrapperOptions::ResetOptions(bool Full) {
  TWrapperOptionsInterface::ResetOptions(Full);
  FOwner->FMIDIPort = FOwner->FMIDIOutPort = -1;
  FOwner->FBuffersNeedPreparing = true;
}

void TWrapperOptions::SetUseFixedBuffers(bool Value) {
  TWrapperOptionsInterface::SetUseFixedBuffers(Value);
  FOwner->FBuffersNeedPreparing = true;
}

void TWrapperOptions::SetFixedOptions(int32_t Value) {
  TWrapperOptionsInterface::SetFixedOptions(Value);
  FOwner->FBuffersNeedPreparing = true;
}

int32_t TWrapperOptions::GetMIDIInPort() { return FOwner->FMIDIPort; }
int32_t TWrapperOptions::GetMIDIOutPort() { return FOwner->FMIDIOutPort; }
// Written to two places: FMIDIPort is what MIDIIn compares with, FValues holds the option itself.
void TWrapperOptions::SetMIDIInPort(int32_t Port, bool) { FOwner->FMIDIPort = FValues->MIDIInPort = Port; }
void TWrapperOptions::SetMIDIOutPort(int32_t Port, bool) { FOwner->FMIDIOutPort = FValues->MIDIOutPort = Port; }

void TWrapperOptions::StoreShellPluginList() {
  TSynthResModule* M = TSynthResModule::Instance();
  if (FOwner->FPlugin && M) M->StoreShellPlugins(FOwner->FPlugin->GetFileName(), FOwner->FPlugin->GetShellPlugins());
}

// ---------------------------------------------------------------------------
// TWrapperProcessor

namespace {

// VST 2 has channels, not pins: its channels are taken in pairs as stereo pins (an
// odd last one stays mono), which is how the workstation's stereo buffers meet them.
std::vector<TWrapperPin> WrapperPins(const TBaseAudioPlugin& P, bool Inputs) {
  const std::vector<TPinRecord>& Pins = Inputs ? P.GetInputPins() : P.GetOutputPins();
  std::vector<TWrapperPin> R;
  // Pairing applies only if every pin has a single channel: three such pins become one pin of 2
  // channels and one of 1. With any wider pin present the plugin's own layout is kept.
  const bool Channels = IsVst2Kind(P.GetInfo().Kind) &&
                        std::all_of(Pins.begin(), Pins.end(), [](const TPinRecord& Pin) { return Pin.Channels == 1; });
  if (Channels) {
    for (size_t i = 0; i < Pins.size(); i += 2) R.push_back({i + 1 < Pins.size() ? 2 : 1, true});
  } else {
    for (const TPinRecord& Pin : Pins) R.push_back({Pin.Channels, true});
  }
  return R;
}

}  // namespace

// InstallPlugin and UnloadPlugin call this with the processing lock held, in the same hold that
// changes FPlugin, so a block never meets the pins of another plugin. Nil empties both pin lists.
void TWrapperProcessor::SetPlugin(TBaseAudioPlugin* APlugin) {
  Plugin = APlugin;
  if (!APlugin) {
    SetPins({}, {}, false);
    return;
  }
  // The last argument is true for plugins that work with one pointer per channel or with doubles.
  // The DirectX kinds are left out, as ProcessPins serves them with one buffer per pin.
  SetPins(WrapperPins(*APlugin, true), WrapperPins(*APlugin, false),
          (TPluginFacts::Capabilities(*APlugin) & (pcPerChannel | pcDouble)) && !IsDirectXKind(APlugin->GetInfo().Kind));
  SetProcessInactiveOutputs(FOwner->FOptions->Values().Bool[woProcessInactiveOutputs]);
}

// While the fixed buffers run, their block for this pin takes the place of the workstation's
// buffer. When they are off or have no block at this index, Default is used.
float* TWrapperProcessor::GetInputBuffer(int32_t Index, float* Default, bool) {
  if (FOwner->FFixed.Active())
    if (float* P = FOwner->FFixed.InputAt(Index)) return P;
  return Default;
}

float* TWrapperProcessor::GetOutputBuffer(int32_t Index, float* Default, bool) {
  if (FOwner->FFixed.Active())
    if (float* P = FOwner->FFixed.OutputAt(Index)) return P;
  return Default;
}

void TWrapperProcessor::ShowMessage(const String& Text) { FOwner->ShowHostMessage(Text); }

// ---------------------------------------------------------------------------
// TVexoWrapper: life

TVexoWrapper::TVexoWrapper(intptr_t AHostTag, TVexoPlugHost* AHost, const TVexoPlugInfo& AInfo)
    : TNativeVexoPlug(AHostTag, AHost), FInfo(AInfo), FPendingParams(WrapperParamCount) {
  // Points Info at the wrapper's own copy; ResetProcessing reads NumParams through it further
  // down.
  Info = &FInfo;
  TSynthResModule::Acquire(this);
  WrapperLog(Format(L"Create (%dbit)", WrapperBits));
  FIsGenerator = IsGeneratorModule(PlugModulePath());
  FIsEffect = !FIsGenerator;
  FPluginHost = new TAudioPluginHost(this);
  FHostValue0 = ToInt32(HostDispatch(hoNameCount, 0, 0));
  FHostValue1 = ToInt32(HostDispatch(hoNameCount, 1, 0));
  // -1 marks a slot with nothing pending, which works because real values are kept within 0 .. 1.
  for (std::atomic<float>& P : FPendingParams) P.store(-1.0f);
  try {
    FForm = new TSynthEditorForm(this);
  } catch (const Exception& E) {
    // Without its form the wrapper still hosts and processes; it shows nothing.
    WrapperLog(E.Message());
  }
  FOptions = new TWrapperOptions(this);
  FProcessor = new TWrapperProcessor(this);
  ResetProcessing(true);
  FBridgeFolder = WorkstationFolder() + L"System\\Tools\\Bridge\\";
  WrapperLog(L"Finished");
}

// The plugin, the form and the buffers are freed in DestroyObject, not here.
TVexoWrapper::~TVexoWrapper() = default;

// The order matters. UnloadPlugin closes the plugin's editor through the form, saves through the
// options and empties the processor's pins, so all three must still exist then. Release comes
// before it, which is why UnloadPlugin has to cope with a module that is already gone.
void VXCALL TVexoWrapper::DestroyObject() {
  VxSlot([&] {
    WrapperLog(L"Destroy");
    TSynthResModule::Release(this);
    UnloadPlugin(false, false);
    WrapperLog(L"Deleting editor form");
    FreeAndNil(FForm);
    EditorHandle = nullptr;
    WrapperLog(L"Freeing buffers");
    ReleaseBuffers();
    FreeAndNil(FPluginHost);
    FreeAndNil(FProcessor);
    FreeAndNil(FOptions);
    WrapperLog(L"Finished");
  });
  TNativeVexoPlug::DestroyObject();
  // Balances the FoundationStart of CreatePlugInstance.
  FoundationStop();
}

// ---------------------------------------------------------------------------
// Dispatcher

intptr_t VXCALL TVexoWrapper::Dispatcher(int32_t ID, intptr_t Index, intptr_t Value) {
  // The base class sees each call first, and any answer of its own other than 0 is final: the
  // cases below run only after a 0.
  const intptr_t Base = TNativeVexoPlug::Dispatcher(ID, Index, Value);
  if (Base != 0) return Base;
  const intptr_t R = VxSlot<intptr_t>(0, [&]() -> intptr_t {
    switch (ID) {
      // Value is the parent window for the editor, or 0 to take the editor out of it. EditorHandle
      // must follow, since the load in case 8 picks its flags by it.
      case 0:
        FEditorShown = Value != 0;
        if (!FForm) return 0;
        if (FEditorShown) {
          FForm->Embed(reinterpret_cast<HWND>(Value));
          EditorHandle = FForm->GetHandle();
        } else {
          FForm->Detach();
          EditorHandle = nullptr;
        }
        return 0;
      case 1:
        WrapperLog(Format(L"ProcessingMode=%.8x", ToInt32(Value)));
        // Kept even when the option stops the plugin from being told, because InstallPlugin hands
        // the mode to the next plugin.
        FProcessingMode = ToInt32(Value);
        if (FPlugin && FOptions->Values().Bool[woRenderingModeNotify]) FPlugin->SetProcessMode(FProcessingMode);
        return 0;
      case 2:
        ResetProcessing(true);
        return 0;
      case 3:
        // Limited before use, as PrepareBuffers takes the sizes of the fixed buffers and of the
        // plugin's blocks from it.
        FBlockSize = std::clamp<intptr_t>(Value, 0, MaxFixedBlockSize);
        PrepareBuffers(0);
        return 0;
      case 4: {
        AudioRenderer->SetSampleRate(ToInt32(Value));
        if (FPlugin) {
          TProcessingHold Hold(*this);
          // The plugin gets the rate that the renderer reports, not the Value that came in.
          FPlugin->SetSampleRate(AudioRenderer->SampleRate());
        }
        // Both calls depend on the rate: fixed buffers that don't follow the workstation's block
        // are 2 ms long, and the samples of a tick come from rate and tempo.
        PrepareBuffers(0);
        RecomputeSamplesPerTick();
        return 0;
      }
      case 7:
        return Index == 0 ? 2 : 0;
      case 8: {
        const auto* Rec = reinterpret_cast<const TWrapperLoadRecord*>(Value);
        if (!Rec) return 0;
        TPluginInfoRecord I{};
        I.Kind = Rec->Kind;
        const AnsiString Name = ReadBoundedText(Rec->Name, sizeof I.Name - 1);
        const AnsiString File = ReadBoundedText(Rec->FileName, sizeof I.FileName - 1);
        std::memcpy(I.Name, Name.data(), Name.size());
        std::memcpy(I.FileName, File.data(), File.size());
        if (Rec->ClassId) I.ClassId = *Rec->ClassId;
        LoadPlugin(I, EditorHandle ? 0x0E : 0x0C);
        // A bridged plugin that is still starting counts as 0 here, because FPlugin is set only
        // when the load finishes.
        return FPlugin ? 1 : 0;
      }
      case 9:
        if (FPlugin) FPlugin->SetProgram(ToInt32(Index));
        return 0;
      case 11:
        // Remembered for plugins that come later: LoadPlugin_Finish activates a new plugin only if
        // this is set.
        FEnabled = Value != 0;
        if (FPlugin) {
          {
            TProcessingHold Hold(*this);
            FPlugin->SetActive(FEnabled);
          }
          // A plugin may set its delay when it resumes.
          if (FEnabled) ReportLatency();
        }
        HostDispatch(hoEnabled, 0, Value);
        return 0;
      case 12:
        FPlaying = Value != 0;
        // While this is set, DirectProcessing moves the song position on by the length of each
        // block.
        FTrackSongPosition = FPlaying;
        if (FPlugin) FPlugin->SetPlaying(FPlaying);
        // The program's notes would ring on in their own process.
        if (FPlugin && !FPlaying && dynamic_cast<TBridgedPlugin*>(FPlugin)) {
          TProcessingHold Hold(*this);
          // The message is 0x7BB0: a control change on the first channel, controller 123 (All
          // notes off), value 0.
          QueueMidi(0xB0 | (123u << 8));
        }
        return 0;
      case 13:
        UpdateSongPosition();
        return 0;
      case 14: {
        const auto* T = reinterpret_cast<const int32_t*>(Value);
        if (!T) return 0;
        std::memcpy(FTiming, T, sizeof FTiming);
        if (FPlugin) FPlugin->SetTiming({FTiming[0], FTiming[1], FTiming[2]});
        // A timing without steps per beat leaves the ticks per beat as they were.
        if (FTiming[1] != 0) FTicksPerBeat = FTiming[2] / FTiming[1];
        // FTiming[2] = 96 and FTiming[1] = 4 give 24 ticks and a factor of 1/24. With no ticks the
        // factor is 0 instead of a division by zero.
        FTicksFactor = FTicksPerBeat > 0 ? 1.0f / float(FTicksPerBeat) : 0.0f;
        RecomputeSamplesPerTick();
        return 0;
      }
      case 18: {
        const AnsiString File = ReadBoundedText(reinterpret_cast<const char*>(Value), MAX_PATH);
        return LoadPresetFile(AnsiToString(File), false) ? 1 : 0;
      }
      case 21:
        // The object is of the workstation's making and of no type that the
        // wrapper knows: it is neither read nor freed here.
        return 0;
      case 25:
        FHostValue0 = ToInt32(HostDispatch(hoNameCount, 0, 0));
        FHostValue1 = ToInt32(HostDispatch(hoNameCount, 1, 0));
        RefreshEditor();
        return 0;
      case 26:
        return Index < PluginParamLimit ? 2 : 0;
      case 27:
        // The once-only message goes out ahead of the regular one, and the flag keeps later calls
        // from sending it again.
        if (!FProjectLoadedSent) {
          FProjectLoadedSent = true;
          HostDispatch(hoProjectLoadedOnce, 0, 0xFFF);
        }
        HostDispatch(hoProjectLoaded, 0, 0xFFF);
        return 0;
      case 29:
        // Without a plugin the messages page is shown whatever Value asks for; otherwise 0 asks
        // for the settings and any other value for the plugin's settings.
        if (FForm && !FForm->GetFixedMode()) FForm->ShowPage(!FPlugin ? fpMessages : Value == 0 ? fpSettings : fpPluginSettings);
        return 0;
      case 30:
        FInputLatency = ToInt32(Index);
        FOutputLatency = ToInt32(Value);
        if (FPlugin) FPlugin->SetLatencies(FInputLatency, FOutputLatency);
        return 0;
      default:
        return 0;
    }
  });
  // A hosted plugin may leave the FPU's control words changed.
  ResetFpuState();
  return R;
}

void VXCALL TVexoWrapper::GetName(int32_t Section, int32_t Index, int32_t, char* Name) {
  if (!Name) return;
  // Emptied first, so a section or an index that has no name answers with an empty text instead of
  // what the buffer held.
  Name[0] = 0;
  VxSlot([&] {
    switch (Section) {
      case 0:
        // ParamCount is 0 without a plugin, so passing this test also means that FPlugin is not
        // nil.
        if (Index >= 0 && Index < ParamCount())
          PutName(Name, FPlugin->GetParamName(Index), 254);
        else if (Index >= FirstControllerParam && Index < AftertouchParam)
          PutName(Name, TSynthResModule::ControllerName(Index - FirstControllerParam), 254);
        else if (Index == AftertouchParam)
          PutName(Name, L"MIDI Channel Aftertouch", 254);
        break;
      case 2:
        if (FPlugin) PutName(Name, FPlugin->GetNoteName(Index), 255);
        break;
      case 4:
      case 5:
        if (Index == 0) PutName(Name, L"Aftertouch", 255);
        break;
      case 6:
        if (FPlugin) {
          String Text = FPlugin->GetProgramName(Index, false);
          // A leading "-" would make the workstation's menu a separator.
          if (!Text.empty() && Text[0] == L'-') Text = L" " + Text;
          PutName(Name, Text, 255);
        }
        break;
      default:
        break;
    }
  });
  ResetFpuState();
}

int32_t VXCALL TVexoWrapper::ProcessEvent(int32_t EventID, int32_t EventValue, int32_t Flags) {
  TNativeVexoPlug::ProcessEvent(EventID, EventValue, Flags);
  VxSlot([&] {
    if (EventID != 0) return;
    // Kept without a plugin too, since LoadPlugin puts it into the settings of the next one.
    FTempo = double(EventValue);
    if (FPlugin) FPlugin->SetTempo(FTempo);
    RecomputeSamplesPerTick();
  });
  ResetFpuState();
  return 0;
}

// Plugin indexes are cut off at PluginParamLimit, so they can't run into the controller slots that
// follow: a plugin with 5000 parameters counts as 4096.
int32_t TVexoWrapper::ParamCount() const {
  return FPlugin ? std::min(TPluginFacts::ParamCount(*FPlugin), PluginParamLimit) : 0;
}

// Serves both the plugin's parameters and the MIDI slots behind them, and returns Value unchanged
// unless ppfGet asks for the current one. The workstation's 0 .. 65536 is the plugin's 0.0 .. 1.0,
// so 32768 is set as 0.5. When both flags are given the set comes first, and the answer shows what
// the plugin made of it.
int32_t VXCALL TVexoWrapper::ProcessParam(int32_t Index, int32_t Value, int32_t RecFlags) {
  return VxSlot<int32_t>(Value, [&]() -> int32_t {
    int32_t R = Value;
    // The audio thread may call this too: the plugin stays while it is used.
    TProcessingHold Hold(*this);
    if (Index >= 0 && Index < ParamCount()) {
      if (RecFlags & ppfSet) {
        // The flag is up only during the call. The catch clears it and passes the exception on, so
        // a plugin that throws doesn't leave it set.
        FSettingParam = true;
        try {
          FPlugin->SetParamValue(Index, float(Value / 65536.0), (RecFlags & ppfToPlugin) != 0, false);
        } catch (...) {
          FSettingParam = false;
          throw;
        }
        FSettingParam = false;
      }
      if (RecFlags & ppfGet) R = ParamToHost(FPlugin->GetParamValue(Index));
    } else if (Index >= FirstControllerParam && Index <= AftertouchParam) {
      uint8_t& Slot = Index == AftertouchParam ? FAftertouchValue : FControllerValues[Index - FirstControllerParam];
      if ((RecFlags & ppfSet) && FPlugin) {
        // With ppfFixedPoint the value is scaled from 0 .. 65536 to 0 .. 127, so 65536 gives 127;
        // otherwise Value is the MIDI value itself. The clamp keeps either within seven bits.
        const int32_t V = (RecFlags & ppfFixedPoint) ? VX_Def::MulDiv(Value, 127, 65536) : Value;
        Slot = uint8_t(std::clamp(V, 0, 127));
        // Aftertouch has one data byte, a control change has two: aftertouch 100 is 0x64D0, while
        // controller 7 at 100 is 0x6407B0.
        if (Index == AftertouchParam)
          QueueMidi(0xD0 | (uint32_t(Slot) << 8));
        else
          QueueMidi(0xB0 | (uint32_t(Index - FirstControllerParam) << 8) | (uint32_t(Slot) << 16));
      }
      if (RecFlags & ppfGet) R = Slot;
    }
    if (RecFlags & ppfHint) OnHint(L"^b^a");
    return R;
  });
}

// The callers hold the processing lock, so the plugin can't be taken out between the test and the
// call. The mask drops the top byte, leaving status and two data bytes; without a plugin the
// message is lost.
void TVexoWrapper::QueueMidi(uint32_t Msg) {
  if (FPlugin) FPlugin->AddMidiEvent(FOptions->Values().MidiEventBusIndex, Msg & 0xFFFFFF, 0);
}

void VXCALL TVexoWrapper::MIDIIn(uint32_t& Msg) {
  VxSlot([&] {
    // The top byte is the port: 0x02643C90 is a note on for port 2. Anything for another port is
    // ignored, and a wrapper whose port is -1 takes nothing.
    if (FMIDIPort < 0 || int32_t(Msg >> 24) != FMIDIPort) return;
    uint32_t M = Msg & 0xFFFFFF;
    // On any channel, a note off gets the fixed velocity 0x50 unless the option lets the real one
    // through: 0x403C80 becomes 0x503C80.
    if ((M & 0xF0) == 0x80 && !FOptions->Values().Bool[woSendNoteOffVelocity]) M = (M & 0xFFFF) | (0x50u << 16);
    {
      TProcessingHold Hold(*this);
      QueueMidi(M);
    }
    HostDispatch(hoMidiTaken, 0, 0);
  });
}

void TVexoWrapper::IdleTick() {
  VxSlot([&] {
    ++FIdleCount;
    // The plugin idles once in FIdleInterval ticks, while the form's editors and the refresh get
    // every tick.
    if (FPlugin && FIdleCount >= FIdleInterval) {
      FPlugin->Idle();
      FIdleCount = 0;
    }
    if (FForm) FForm->IdleEditors();
    RefreshEditor();
  });
}

// A rate of 44100, a tempo of 120 and 24 ticks give 44100 * 15 / 2880 = 229.6875 samples. With a
// tempo or tick count of 0 the last result stays, which avoids dividing by zero.
void TVexoWrapper::RecomputeSamplesPerTick() {
  if (FTicksPerBeat != 0 && FTempo != 0)
    FSamplesPerTick = float(AudioRenderer->SampleRate() * 15.0 / (FTempo * FTicksPerBeat));
}

// ---------------------------------------------------------------------------
// Services

void TVexoWrapper::MessageBoxText(const String& Text) {
  // The workstation gets a bare pointer, so the converted text is kept in a local for the length
  // of the call.
  const AnsiString A = StringToAnsi(Text);
  HostDispatch(hoMessageBox, reinterpret_cast<intptr_t>(A.c_str()), MB_ICONWARNING);
}

void TVexoWrapper::ShowHint(const String& Text) { OnHint(Text); }

void TVexoWrapper::HostMidiOut(uint32_t Msg, bool Immediate) {
  if (Immediate)
    PlugHost->MidiOutNow(HostTag, Msg);
  else
    PlugHost->MidiOut(HostTag, Msg);
}

void TVexoWrapper::HostLock(bool DoLock) {
  if (DoLock)
    PlugHost->Lock();
  else
    PlugHost->Unlock();
}

TWrapperTime TVexoWrapper::Time() const {
  TWrapperTime T;
  T.SampleRate = AudioRenderer->SampleRate();
  T.Tempo = FTempo;
  std::memcpy(T.Timing, FTiming, sizeof T.Timing);
  T.SongPositionFrames = double(FSongPositionFrames.load());
  T.TicksFactor = FTicksFactor;
  return T;
}

// The second half of a load that LoadPlugin left pending. It must run only once the bridge program
// has answered, and may be called when there is nothing to do.
void TVexoWrapper::FinishLoad() {
  // A finish that comes after its load was replaced, or before the bridge program
  // has answered, has nothing to finish.
  if (!FLoadingPlugin || FLoadingPlugin == FPlugin) return;
  if (auto* Bridged = dynamic_cast<TBridgedPlugin*>(FLoadingPlugin)) {
    if (Bridged->GetLoadPending()) return;
    // A program that never started or never connected: the load failed for no
    // reason the plugin gave.
    if (!Bridged->GetStarted()) FreeAndNil(FLoadingPlugin);
  }
  FLoadFlags |= lfRebuildForm;
  LoadPlugin_Finish();
  // Dropped now that the load is over, so a later load doesn't find the state meant for this one.
  FPendingState.reset();
}

void TVexoWrapper::PrepareBuffersIfNeeded() {
  if (FBuffersNeedPreparing) PrepareBuffers(0);
}

void TVexoWrapper::RefreshEditor() {
  if (FForm) FForm->Refresh();
}

void TVexoWrapper::SetCaption(const String& Text) {
  FCaption = Text;
  if (FForm) FForm->SetCaption(Text);
}

void TVexoWrapper::PluginParamChanged(int32_t Index, float Value) {
  // The index is the plugin's: only its first 4096 parameters are the workstation's,
  // and an index beyond them must not reach the controller slots or past the
  // pending slots.
  if (Index < 0 || Index >= PluginParamLimit) return;
  // On the main thread a change is passed on at once. Other threads leave it in the parameter's
  // slot, where a newer value replaces an older one, and ForwardPendingParams collects it.
  if (OnMainThread()) {
    PlugHost->OnParamChanged(HostTag, Index, ParamToHost(Value));
    if (!FControlUpdatesSuppressed && FForm) FForm->UpdateControl(Index);
    return;
  }
  // Negative values become 0, as does NaN, for which the comparison is false. A negative number in
  // the slot would read as nothing pending.
  const float V = Value >= 0.0f ? std::min(Value, 1.0f) : 0.0f;
  // Only the change that fills an empty slot posts a message. Later ones find a value of 0 or more
  // there, so a fast sweep of one parameter doesn't flood the form's queue.
  if (FPendingParams[Index].exchange(V) < 0.0f && FForm) FForm->Post(wmPendingParams);
}

int32_t TVexoWrapper::CurrentLatency() const {
  if (!FPlugin) return 0;
  // A VST 2 plugin may change its delay without telling: its effect record is read.
  const AEffect* E = FVstPlugin ? FVstPlugin->GetEffect() : nullptr;
  const int32_t Own = std::max(E ? int32_t(E->initialDelay) : TPluginFacts::Latency(*FPlugin), 0);
  // A plugin delay of 256 behind fixed buffers that add 88 gives 344.
  return Own + (FOptions->Values().Bool[woUseFixedBuffers] && FFixed.Active() ? FFixed.Latency() : 0);
}

void TVexoWrapper::ReportLatency() {
  if (!FPlugin) return;
  const int32_t L = CurrentLatency();
  // Remembered so that Eff_Render and ForwardPendingParams can tell a changed delay from one
  // already told.
  FReportedLatency = L;
  HostDispatch(hoLatency, 0, L);
}

void TVexoWrapper::ForwardPendingParams() {
  // The exchange takes the mark away, so one notice leads to one check. The delay is read anew,
  // since it may have changed again, or back, after the audio thread saw it.
  if (FPendingLatency.exchange(-1) >= 0 && FPlugin && CurrentLatency() != FReportedLatency) ReportLatency();
  for (int32_t i = 0; i < WrapperParamCount; ++i) {
    // Reading and emptying the slot is one step. A value that another thread stores afterwards
    // finds -1, posts a new message and is taken in the next round.
    const float V = FPendingParams[i].exchange(-1.0f);
    if (V >= 0.0f) {
      PlugHost->OnParamChanged(HostTag, i, ParamToHost(V));
      if (!FControlUpdatesSuppressed && FForm) FForm->UpdateControl(i);
    }
  }
}

void TVexoWrapper::ResetProcessing(bool Full) {
  if (FPlugin) {
    TProcessingHold Hold(*this);
    FPlugin->Reset();
  }
  // A full reset also gives each parameter its present value again: the inner call reads it and
  // the outer one sets it. For the MIDI slots that queues one message each when a plugin is
  // loaded.
  if (Full)
    for (int32_t i = 0; i < Info->NumParams; ++i) ProcessParam(i, ProcessParam(i, 0, ppfGet), ppfSet | ppfToPlugin);
  UpdateSongPosition();
}

void TVexoWrapper::UpdateSongPosition() {
  // The workstation answers in frames.
  double Position = 0;
  // The workstation writes its answer into Position through the pointer.
  HostDispatch(hoSongPosition, 1, reinterpret_cast<intptr_t>(&Position));
  const double Frames = Position * AudioRenderer->SampleRate() * AudioRenderer->RateReciprocal();
  // NaN and infinity become 0. The limit of 2e9 lies inside int32, whose top is about 2.147e9, so
  // the conversion can't overflow.
  FSongPosition = std::isfinite(Frames) ? int32_t(Round(std::clamp(Frames, -2e9, 2e9))) : 0;
  FSongPositionFrames = FSongPosition;
  if (FPlugin) FPlugin->SetSongPosition(FSongPosition, true);
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// strnlen stops at the field's end, so a text that fills its field without a closing zero is still
// read correctly.
String TextOf(const char* Field, size_t Size) { return AnsiToString(AnsiString(Field, strnlen(Field, Size))); }

// A library of several plugins that loaded none of them yet.
bool IsShellLibrary(const TBaseAudioPlugin* P) {
  if (const auto* Vst = dynamic_cast<const TVSTPlugin*>(P)) return Vst->GetIsShell();
  if (const auto* Vst3 = dynamic_cast<const TVST3Plugin*>(P)) return Vst3->GetIsShell();
  if (const auto* Bridged = dynamic_cast<const TBridgedPlugin*>(P)) return Bridged->GetIsShell();
  return false;
}

// "a.dll" and an empty name are relative; "C:\Plug\a.dll" and a name that starts with a backslash
// are not.
bool IsRelativeFileName(const String& Name) {
  return !(Name.size() >= 1 && Name[0] == L'\\') && !(Name.size() >= 2 && Name[1] == L':');
}

}  // namespace

// With an empty plugin name, only the stored path can be the answer. Otherwise the workstation is
// asked for the file name made from the plugin's name, first in the preferred bitness and then in
// the other, and at last once more with another flag, under a shell library's name if one is known
// to hold the plugin. FileName and the result are the same text. Each lookup also fills Located.
String TVexoWrapper::FindPlugin(String& FileName, const TPluginReference& Ref, TLocatedPlugin& Located) {
  FileName.clear();
  Located = {};
  Located.Class = -1;
  WrapperLog(Format(L"FindPlugin - filename=\"%s\"", Ref.FileName));
  if (!Ref.FileName.empty() && !IsRelativeFileName(Ref.FileName) && FileExistsNoErrorBox(Ref.FileName)) {
    FileName = Ref.FileName;
    WrapperLog(L"file exists");
  }
  if (Ref.PluginName.empty()) {
    WrapperLog(L"Finished (plugin name is empty)");
    return FileName;
  }
  String Library = PluginLibraryName(Ref.PluginName, Ref.Kind);
  WrapperLog(L"dllname=" + Library);
  bool SixtyFourFirst;
  // The bitness to try first comes from the reference, then from the option stored for this
  // plugin, and if that is neither 32 nor 64, from the wrapper's own build.
  if (Ref.BitnessGiven) {
    SixtyFourFirst = Ref.Is64Bit;
  } else {
    const int32_t Stored = TWrapperOptionsInterface::ReadStoredIntOption(woDefaultBitSize, Ref.Kind, Ref.PluginName,
                                                                         Ref.ClassId);
    if (Stored == 32 || Stored == 64)
      SixtyFourFirst = Stored == 64;
    else
      SixtyFourFirst = FOptions->OwnBitness == bc64;
  }
  auto Locate = [&](int32_t Flag, const String& Name) {
    const AnsiString Id = StringToAnsi(FormatPluginIdString(Name, Ref.PluginName, Ref.UniqueId, Ref.ClassId));
    const auto* Answer = reinterpret_cast<const char*>(HostDispatch(hoLocate, Flag, reinterpret_cast<intptr_t>(Id.c_str())));
    // Reset for each lookup, so details of an earlier answer don't mix with those of the next.
    Located = {};
    Located.Class = -1;
    return ParsePluginIdString(AnsiToString(ReadBoundedText(Answer, MaxHostText)), Located);
  };
  // An answer counts only if it names a folder; a bare file name means that the plugin wasn't
  // located.
  auto Found = [](const String& Name) { return !ExtractFilePath(Name).empty(); };
  FileName = Locate(SixtyFourFirst ? 16 : 0, Library);
  WrapperLog(L"r1=" + FileName);
  if (!Found(FileName)) {
    FileName = Locate(SixtyFourFirst ? 0 : 16, Library);
    WrapperLog(L"r2=" + FileName);
  }
  WrapperLog(Format(L"QV found \"%s\"", FileName));
  if (!Found(FileName)) {
    // A plugin from a shell has no library under its own name, so its id is searched for in the
    // shell lists stored so far. A library named like the plugin is passed over, as that name has
    // already been tried above.
    if (Ref.UniqueId != 0)
      if (TSynthResModule* M = TSynthResModule::Instance()) {
        const String Own = LowerCase(String(ExtractFileNameNoExt(Ref.PluginName)));
        for (const TSynthResModule::TShellLibrary& L : M->ShellLibraries) {
          if (LowerCase(String(ExtractFileNameNoExt(L.FileName))) == Own) continue;
          for (const TShellPluginInfo& P : L.Plugins)
            if (P.UniqueId == Ref.UniqueId) {
              Library = ExtractFileName(L.FileName);
              break;
            }
        }
      }
    FileName = Locate(Ref.Is64Bit ? 17 : 1, Library);
    WrapperLog(Format(L"2nd attempt: \"%s\"", FileName));
  }
  WrapperLog(L"Finished");
  return FileName;
}

// Info is taken by value: LoadShellPlugin's record and the members stay as they are while shell
// fields and flags change here. FCurrentInfo and FRequestedInfo are set before those changes; the
// first serves LoadShellPlugin as a base, the second the messages of LoadPlugin_Finish.
void TVexoWrapper::LoadPlugin(TPluginInfoRecord Info, uint32_t Flags) {
  WrapperLog(L"LoadPlugin");
  // The texts of a record of any making end inside their fields.
  Info.Name[sizeof Info.Name - 1] = 0;
  Info.FileName[sizeof Info.FileName - 1] = 0;
  FCurrentInfo = Info;
  HostDispatch(hoCtorOption, 0, 0);
  FRequestedInfo = Info;
  if (FForm) FForm->SetShellPanel(false);

  const String Name = TextOf(Info.Name, sizeof Info.Name);
  const String FileName = TextOf(Info.FileName, sizeof Info.FileName);
  const int32_t Bitness = TBridgedPlugin::GetPluginBitness(Info.Kind, FileName);
  // A plugin is bridged when the flag asks for it or when its bitness is known and differs from
  // the wrapper's, such as a 32-bit library in a 64-bit process. An unknown bitness alone doesn't
  // cause bridging.
  const bool Bridged = TBridgedPlugin::CanBridge(Info.Kind) &&
                       ((Flags & lfBridge) || (Bitness != bcUnknown && Bitness != FOptions->OwnBitness));
  FLoadFlags = Flags;
  // The loaded plugin is kept only if it is the one asked for and already runs the way this load
  // would run it, bridged or not.
  const bool Reuse = !(Flags & lfNoReuse) && FPlugin && FPlugin->MatchesPlugin(Info) &&
                     (dynamic_cast<TBridgedPlugin*>(FPlugin) != nullptr) == Bridged;
  if (Reuse) FLoadFlags |= lfKept;
  if (!Reuse) {
    std::vector<String> Lines;
    // The second text is for a 32-bit wrapper with a bridged library that isn't 32-bit. It has
    // three lines, so the "(bridged)" note below goes only to the first.
    if (!Bridged || Is64BitBuild() || Bitness == bc32)
      Lines = {L"Loading plugin:", Name};
    else
      Lines = {L"You need Windows 64bit to load this plugin:", Name, L"Try the 32bit version of the plugin instead."};
    if (Bridged && Lines.size() == 2) Lines.push_back(L"(bridged)");
    if (FForm) FForm->ShowMessagePage(Lines);
    String Hint;
    for (const String& L : Lines) Hint += (Hint.empty() ? L"" : L" ") + L;
    ShowHintText(Hint);
    UnloadPlugin(false, false);
  }
  // If this library's list of plugins was stored before, its index goes along, unless the record
  // already carries one.
  if (!(Info.Flags & pifShellEntrySet) && IsVst2Kind(Info.Kind))
    if (TSynthResModule* M = TSynthResModule::Instance())
      if (const int32_t I = M->FindShellLibrary(FileName); I >= 0) {
        Info.ShellEntry = I;
        Info.Flags |= pifShellEntrySet;
      }
  Info.Flags &= ~pifFromOptions;

  // The wait cursor shows while the plugin opens, and goes however the load ends.
  struct TWaitCursor {
    TWaitCursor() { BeginWaitCursor(); }
    ~TWaitCursor() { EndWaitCursor(); }
  };
  std::optional<TWaitCursor> Wait(std::in_place);
  // The block size that the last plugin was given is used first; before any was given it is 0 and
  // the workstation's counts.
  const TAudioPluginSettings Settings{AudioRenderer->SampleRate(), FPluginBlockSize ? FPluginBlockSize : FBlockSize, FTempo,
                                      {FTiming[0], FTiming[1], FTiming[2]}};
  if (Reuse) {
    // A kept plugin goes through LoadPlugin_Finish like a new one, so it is installed, given its
    // options and announced again.
    FLoadingPlugin = FPlugin;
  } else if (Bridged) {
    WrapperLog(Format(L"Bridged %s: %s", FIsEffect ? L"effect" : L"generator", Name));
    // A load still pending from before never finishes now.
    FreeAndNil(FLoadingPlugin);
    auto* Bridged = new TBridgedPlugin(FPluginHost, &Info, Settings, [this](int32_t State) { BridgedLoadState(State); });
    Bridged->ExternalWindow = [this] { return FOptions->Values().Bool[woBridgedExternalWindow]; };
    FLoadingPlugin = Bridged;
  } else if (IsVst2Kind(Info.Kind) || IsVst3Kind(Info.Kind) || IsDirectXKind(Info.Kind)) {
    try {
      if (IsVst2Kind(Info.Kind))
        FLoadingPlugin = new TVSTPlugin(FPluginHost, &Info, Settings, Info.VstValue);
      else if (IsVst3Kind(Info.Kind))
        FLoadingPlugin = new TVST3Plugin(FPluginHost, &Info, Settings);
      else
        FLoadingPlugin = new TDShowPlugin(FPluginHost, &Info, Settings);
    } catch (const Exception& E) {
      WrapperLog(L"LoadPlugin: " + E.Message());
      FLoadingPlugin = nullptr;
    }
  } else {
    FLoadingPlugin = nullptr;
  }
  const auto* Pending = dynamic_cast<const TBridgedPlugin*>(FLoadingPlugin);
  // All but a bridge program still starting is finished here. That includes nil, for which
  // LoadPlugin_Finish reports the failure; a pending one is left to FinishLoad.
  const bool Finish = !Pending || !Pending->GetLoadPending();
  if (Finish) LoadPlugin_Finish();
  Wait.reset();
  WrapperLog(Format(L"finished=%d", Finish ? 1 : 0));
  WrapperLog(L"Finished (LoadPlugin)");
}

void TVexoWrapper::BridgedLoadState(int32_t State) {
  // The bridge start's thread: the form's thread finishes the load.
  if ((State == bsLoaded || State == bsFailed) && FForm) FForm->Post(wmBridgedLoaded);
}

// Puts the loading plugin in place in two locked steps. FPluginReady stays false between them, so
// Eff_Render passes its input through until the plugin has its buffers and has accepted a data
// format. On return FPlugin is nil if it accepted none.
void TVexoWrapper::InstallPlugin() {
  {
    TProcessingHold Hold(*this);
    FPlugin = FLoadingPlugin;
    FLoadingPlugin = nullptr;
    FVstPlugin = dynamic_cast<TVSTPlugin*>(FPlugin);
    // A state kept from a failed or pending load is replaced by this plugin's.
    FRawState.reset();
    FProcessor->SetPlugin(FPlugin);
    FDisabled = false;
    FDisabledReason = 0;
    FPluginReady = false;
    // With 0 here, PrepareBuffers sees a changed size and tells the new plugin its block size.
    FPluginBlockSize = 0;
  }
  PrepareBuffers(0);
  // A plugin that refuses is unhooked under the lock and deleted after it, when the audio thread
  // can no longer reach it. Its file name is read before the delete, for the message.
  if (!FPlugin->PrepareProcessing()) {
    TBaseAudioPlugin* P;
    {
      TProcessingHold Hold(*this);
      P = FPlugin;
      FPlugin = nullptr;
      FVstPlugin = nullptr;
      FProcessor->SetPlugin(nullptr);
      ReleaseBuffers();
    }
    const String File = P->GetFileName();
    delete P;
    MessageBoxText(Format(L"Error|The plugin |%s| doesn't support any of  the data formats used by Loomwave. Unloading...", File));
    return;
  }
  {
    TProcessingHold Hold(*this);
    FPluginReady = true;
  }
  HostDispatch(hoProgramCount, 0, TPluginFacts::ProgramCount(*FPlugin));
  SetCaption(FPlugin->GetDisplayName());
  const AnsiString Title =
      StringToAnsi(String(CheckForbiddenFileName(Format(L"%s - %s", L"Vexo Wrapper", FPlugin->GetDisplayName()))));
  HostDispatch(hoCaption, 0, reinterpret_cast<intptr_t>(Title.c_str()));
  // Playing, position, mode, tempo and latencies may have been announced while no plugin was
  // there; the members kept them for these calls.
  FPlugin->SetPlaying(FPlaying);
  FPlugin->SetSongPosition(FSongPosition, false);
  FPlugin->SetProcessMode(FProcessingMode);
  FPlugin->SetTempo(FTempo);
  FOptions->StoreShellPluginList();
  FPlugin->SetLatencies(FInputLatency, FOutputLatency);
}

// Ends a load whether it worked or not. The failing branches leave FLoadingPlugin nil and show a
// message, and from there on FPlugin alone tells the outcome, since InstallPlugin can also end
// without a plugin.
void TVexoWrapper::LoadPlugin_Finish() {
  WrapperLog(L"LoadPlugin_Finish");
  const uint8_t Page = FSavedPage;
  const String Requested = TextOf(FRequestedInfo.Name, sizeof FRequestedInfo.Name);
  bool LoadOptions = true;
  if (!FLoadingPlugin) {
    SetCaption(String());
    MessageBoxText(Format(L"Error|The plugin |%s| couldn't be opened for an unknown reason.", Requested));
    LoadOptions = false;
  } else if (!TPluginFacts::Opened(*FLoadingPlugin)) {
    WrapperLog(L"not valid - destroy loading plugin");
    FreeAndNil(FLoadingPlugin);
    SetCaption(String());
    if (!(FLoadFlags & lfQuiet))
      MessageBoxText(Format(
          L"Error|There was a problem opening |%s| for an unknown reason. Please make sure it has been installed correctly.",
          Requested));
  } else if (FIsGenerator && !TPluginFacts::IsSynth(*FLoadingPlugin)) {
    // Only this way round is refused: a wrapper that is an effect takes a synth without complaint.
    // The file name is read before the plugin is freed.
    const String File = FLoadingPlugin->GetFileName();
    FreeAndNil(FLoadingPlugin);
    SetCaption(String());
    MessageBoxText(Format(
        L"Error|You tried to load an effect plugin into a channel. Load the plugin |%s| into the mixer instead.", File));
  } else {
    InstallPlugin();
  }
  if (LoadOptions) FOptions->LoadOptions();
  if (FLoadFlags & lfRestoreState) ApplyPendingState();
  if (!FPlugin && FForm)
    FForm->ShowMessagePage({L"This plugin failed to load:", Requested,
                           Format(L"(%s)", PluginKindName(FRequestedInfo.Kind, false))});
  if ((FLoadFlags & lfRebuildForm) && FForm) FForm->Rebuild();
  {
    TProcessingHold Hold(*this);
    FPluginLoaded = FPlugin != nullptr;
    FNoPlugin = !FPluginLoaded;
  }
  HostDispatch(hoRefresh, 0, 2);
  HostDispatch(hoRefresh, 0, 0);
  HostDispatch(hoParamCount, 0, FPlugin ? WrapperParamCount : 0);
  std::memset(FControllerValues, 0, sizeof FControllerValues);
  FAftertouchValue = 127;
  // If the wrapper is switched off, the plugin stays inactive until Dispatcher's case 11 switches
  // it on.
  if (FPlugin && FEnabled) {
    TProcessingHold Hold(*this);
    FPlugin->SetActive(true);
  }
  // Installed (and resumed): a delay that the plugin set when it opened is told now.
  if (FPlugin) ReportLatency();
  RefreshEditor();
  if (FForm) {
    // A shell that has loaded none of its plugins makes the user choose one; the message is
    // posted, so this load ends before the next begins. IsShellLibrary is false for nil, which
    // guards the second test.
    if (IsShellLibrary(FPlugin) && !FPlugin->GetShellPlugins().Items.empty())
      FForm->Post(wmChooseShellPlugin);
    else
      FForm->SetShellPanel(false);
  }
  if (FPlugin) {
    if (TSynthResModule* M = TSynthResModule::Instance()) M->AddWithPlugin(this);
    FOptions->SetIsThreadSafe(FOptions->Values().Bool[woIsThreadSafe], true);
    if (FForm) FForm->ShowPage(Page);
  }
  WrapperLog(L"Finished (LoadPlugin_Finish)");
}

// Moves the plugin from FPlugin to FUnloadingPlugin under the lock, and only then saves its
// options and stops it, so the audio thread isn't held up by that work. The options still reach
// the plugin, as GetPlugin falls back on FUnloadingPlugin. Without an installed plugin, only a
// load still pending is dropped.
void TVexoWrapper::UnloadPlugin(bool UpdateForm, bool NotifyHost) {
  if (!FPlugin) {
    FreeAndNil(FLoadingPlugin);
    return;
  }
  // The editor closes while its plugin still works.
  if (FForm) FForm->ClosePluginEditor();
  if (TSynthResModule* M = TSynthResModule::Instance()) M->RemoveWithPlugin(this);
  FNoPlugin = true;
  if (auto* Bridged = dynamic_cast<TBridgedPlugin*>(FPlugin)) Bridged->Stop();
  {
    TProcessingHold Hold(*this);
    FUnloadingPlugin = FPlugin;
    FPlugin = nullptr;
    FVstPlugin = nullptr;
    FPluginReady = false;
    FProcessor->SetPlugin(nullptr);
    FUnloadingPlugin->SetProperties(3, true);
  }
  FUnloading = true;
  WrapperLog(Format(L"Unloading plugin \"%s\"", FUnloadingPlugin->GetDisplayName()));
  if (AutoSaveOptions) FOptions->SaveOptions(*FUnloadingPlugin);
  if (FEnabled) FUnloadingPlugin->SetActive(false);
  FUnloadingPlugin->StopProcessing();
  // Sends the last parameter index: 9 for a plugin with 10 parameters, 4095 for one with 5000. It
  // is left out when the latest load kept its plugin.
  if (!(FLoadFlags & lfKept))
    HostDispatch(hoParamsChanged, 0, std::min(TPluginFacts::ParamCount(*FUnloadingPlugin) - 1, PluginParamLimit - 1));
  HostDispatch(hoProgramCount, 0, 0);
  // LoadPlugin passes false, since LoadPlugin_Finish sends its own refresh and parameter count
  // afterwards.
  if (NotifyHost) {
    HostDispatch(hoRefresh, 0, 2);
    HostDispatch(hoRefresh, 0, 0);
    HostDispatch(hoParamCount, 0, 0);
    HostDispatch(hoLatencies, 0, 0);
    HostDispatch(hoCaption, 0, reinterpret_cast<intptr_t>("Vexo Wrapper"));
  }
  {
    TProcessingHold Hold(*this);
    ReleaseBuffers();
  }
  FreeAndNil(FUnloadingPlugin);
  FUnloading = false;
  SetCaption(String());
  if (UpdateForm && FForm) FForm->Rebuild();
  WrapperLog(L"Finished");
  RefreshEditor();
}

void TVexoWrapper::LoadShellPlugin(int32_t Index) {
  if (!FPlugin) return;
  const std::vector<TShellPluginInfo>& Items = FPlugin->GetShellPlugins().Items;
  if (Index < 0 || size_t(Index) >= Items.size()) return;
  // A copy is needed: LoadPlugin below unloads the shell, and Items belongs to it.
  const TShellPluginInfo Chosen = Items[size_t(Index)];
  // The shell's own record, naming the one plugin of the library.
  TPluginInfoRecord Info = FCurrentInfo;
  Info.Kind = Chosen.Kind;
  // Zeroed and then filled to one less than its size, so a long name is cut and still ends in a
  // zero.
  std::memset(Info.Name, 0, sizeof Info.Name);
  const AnsiString Name = StringToAnsi(Chosen.Name);
  std::memcpy(Info.Name, Name.data(), std::min(Name.size(), sizeof Info.Name - 1));
  Info.ClassId = Chosen.ClassId;
  // A VST 2 shell is told its plugin by unique id, which LoadPlugin hands to TVSTPlugin as
  // VstValue. Other kinds are picked by the class id set above.
  if (IsVst2Kind(Chosen.Kind)) {
    Info.VstValue = Chosen.UniqueId;
    Info.Flags |= pifAnswerShellId;
  }
  WrapperLog(L"Shell plugin chosen: " + Chosen.Name);
  // lfNoReuse is needed because the record comes from the shell's own and could match the loaded
  // shell, which would then be kept.
  LoadPlugin(Info, lfRebuildForm | lfCaption | lfNoReuse);
}

void TVexoWrapper::ShowPluginNotFound(const String& Name, int32_t Kind, int32_t Bitness) {
  const uint8_t Kinds[1] = {uint8_t(Kind)};
  // Bitness 0 stands for 64 bits and 1 for 32; any other value names both.
  const uint8_t Flags = Bitness == 0 ? pbKnown64 : Bitness == 1 ? pbKnown32 : pbKnown32 | pbKnown64;
  String Formats, Role, Bits;
  PluginKindDescription(Kinds, Flags, Formats, Role, Bits, false);
  if (FForm) FForm->ShowMessagePage({L"This plugin wasn't found:", Name, Format(L"(%s, %s bit)", Formats, Bits)});
}

// Needs a loaded plugin whose capabilities fit the file's extension. With CheckOnly the file isn't
// opened, so true then speaks for its kind and not for its content.
bool TVexoWrapper::LoadPresetFile(const String& FileName, bool CheckOnly) {
  if (!FPlugin || !FileExistsNoErrorBox(FileName)) return false;
  const String Ext = LowerCase(ExtractFileExt(FileName));
  const int32_t Caps = TPluginFacts::Capabilities(*FPlugin);
  const bool Fx = (Ext == L".fxb" || Ext == L".fxp") && (Caps & pcFxbPresets);
  const bool Vst3 = Ext == L".vstpreset" && (Caps & pcVst3Presets);
  if (!Fx && !Vst3) return false;
  if (CheckOnly) return true;
  TFileStream S(FileName, fmOpenRead | fmShareDenyNone);
  // The extension alone decides whether an .fxb bank or an .fxp preset is read.
  if (Fx)
    FPlugin->LoadCubasePreset(&S, Ext == L".fxb");
  else
    FPlugin->LoadVst3Preset(&S);
  return true;
}

// ---------------------------------------------------------------------------
// Buffers and processing

namespace {

// One nil pointer per channel; the blocks come with the first audio block.
template <class T>
void SizeChannels(TChannelBuffers<T>& B, int32_t Channels) {
  B.Channels.assign(size_t(std::max(Channels, 0)), nullptr);
}

template <class T>
void GrowChannels(TChannelBuffers<T>& B, int32_t Capacity) {
  const size_t N = B.Channels.size();
  if (N == 0) return;
  // All channels share one block, one after the other: with a capacity of 136, channel 2 starts at
  // sample 272. Growing clears the samples and may move the block, so pointers taken earlier are
  // no longer valid.
  B.Block.assign(size_t(Capacity) * N, T(0));
  for (size_t i = 0; i < N; ++i) B.Channels[i] = B.Block.data() + i * size_t(Capacity);
}

template <class T>
void ZeroChannels(TChannelBuffers<T>& B, int32_t Frames) {
  for (T* C : B.Channels)
    if (C) std::memset(C, 0, size_t(Frames) * sizeof(T));
}

}  // namespace

void TVexoWrapper::ReleaseBuffers() {
  TProcessingHold Hold(*this);
  FFloatIn.Clear();
  FFloatOut.Clear();
  FDoubleIn.Clear();
  FDoubleOut.Clear();
  FPinIn.Clear();
  FPinOut.Clear();
  FFixed.Release();
}

// Lays out the buffers for the present plugin and the options; the sample memory follows in the
// Ensure functions and ProcessPins. The order is fixed: the old buffers go first, the fixed
// buffers are set up from the processor's pins, and the plugin hears of its block size last.
void TVexoWrapper::PrepareBuffers(int32_t) {
  // The audio thread holds the lock for a whole block: nothing it uses changes
  // under it.
  TProcessingHold Hold(*this);
  // Cleared before the work, so a change that is marked while it runs leads to another pass.
  FBuffersNeedPreparing = false;
  ReleaseBuffers();
  if (!FPlugin) return;
  const int32_t Caps = TPluginFacts::Capabilities(*FPlugin);
  const int32_t Ins = TWrapperProcessInterface::ChannelTotal(FProcessor->GetInputPins());
  const int32_t Outs = TWrapperProcessInterface::ChannelTotal(FProcessor->GetOutputPins());
  // Plugins that work in doubles need the float channels too, as DirectProcessing converts between
  // the two.
  if (Caps & (pcDouble | pcPerChannel)) {
    SizeChannels(FFloatIn, Ins);
    SizeChannels(FFloatOut, Outs);
  }
  // DirectProcessing looks at the pin list first, so filling it is what sends a DirectX plugin
  // through ProcessPins.
  if (IsDirectXKind(FPlugin->GetInfo().Kind)) {
    SizeChannels(FPinIn, int32_t(FProcessor->GetInputPins().size()));
    SizeChannels(FPinOut, int32_t(FProcessor->GetOutputPins().size()));
  } else if (Caps & pcDouble) {
    SizeChannels(FDoubleIn, Ins);
    SizeChannels(FDoubleOut, Outs);
  }
  const TPluginOptionValues& V = FOptions->Values();
  // The options may have been loaded since the plugin was installed.
  FProcessor->SetProcessInactiveOutputs(V.Bool[woProcessInactiveOutputs]);
  int32_t Fixed = 0;
  if (V.Bool[woUseFixedBuffers]) {
    if (V.FixedOptions & foHostBlockSize)
      Fixed = FBlockSize;
    else
      Fixed = int32_t(std::nearbyint(AudioRenderer->SampleRate() * 2.0 / 1000.0));
    // Rounds up to a multiple of four: a host block of 441 becomes 444. The 2 ms size is 88 at
    // 44100 Hz (88.2 rounded), which stays 88.
    if (!(V.FixedOptions & foNoRoundUp)) Fixed = (Fixed + 3) / 4 * 4;
    FFixed.Setup(Fixed, int32_t(FProcessor->GetInputPins().size()), int32_t(FProcessor->GetOutputPins().size()));
    // If the setup didn't take, 0 makes the lines below use the workstation's block size.
    if (!FFixed.Active()) Fixed = 0;
  }
  // The processor meets both sizes, so it is set for the larger.
  FProcessor->SetBlockSize(std::max(FBlockSize, Fixed));
  const int32_t ForPlugin = Fixed > 0 && !(V.FixedOptions & foPluginHostBlock) ? Fixed : FBlockSize;
  // With a host block of 512 and fixed blocks of 88 the plugin gets 88, or 512 under
  // foPluginHostBlock. An unchanged size isn't told again, which spares the plugin a reset.
  if (ForPlugin > 0 && ForPlugin != FPluginBlockSize) {
    FPluginBlockSize = ForPlugin;
    FPlugin->SetBlockSize(ForPlugin);
    FPlugin->Reset();
  }
}

void TVexoWrapper::EnsureFloatBuffers(int32_t Frames, bool Zero) {
  // The buffers only grow, with 128 frames to spare so that slightly longer blocks need no new
  // memory: 500 frames give (500 + 128 + 7) / 8 * 8 = 632.
  if (Frames > FFloatIn.Capacity || Frames > FFloatOut.Capacity) {
    const int32_t Capacity = (Frames + 128 + 7) / 8 * 8;
    GrowChannels(FFloatIn, Capacity);
    GrowChannels(FFloatOut, Capacity);
    FFloatIn.Capacity = FFloatOut.Capacity = Capacity;
  }
  if (!Zero) return;
  if (FIsGenerator) ZeroChannels(FFloatIn, Frames);
  // A channel that the plugin leaves untouched is then silent instead of repeating the last block.
  ZeroChannels(FFloatOut, Frames);
}

void TVexoWrapper::EnsureDoubleBuffers(int32_t Frames) {
  if (Frames > FDoubleOut.Capacity) {
    const int32_t Capacity = (Frames + 128 + 3) / 4 * 4;
    // A generator keeps nil inputs.
    if (FIsEffect) GrowChannels(FDoubleIn, Capacity);
    GrowChannels(FDoubleOut, Capacity);
    FDoubleIn.Capacity = FDoubleOut.Capacity = Capacity;
  }
  ZeroChannels(FDoubleOut, Frames);
}

void TVexoWrapper::ProcessPins(float* Source, float* Dest, int32_t Length) {
  if (Length > FPinOut.Capacity) {
    const int32_t Capacity = (Length + 128 + 7) / 8 * 8;
    // Capacity counts frames while a pin's buffer holds two floats for each: a block of 500 frames
    // gives a capacity of 632 and 1264 floats per pin.
    GrowChannels(FPinIn, 2 * Capacity);
    GrowChannels(FPinOut, 2 * Capacity);
    FPinIn.Capacity = FPinOut.Capacity = Capacity;
  }
  ZeroChannels(FPinOut, 2 * Length);
  FProcessor->CopyInputs(Source, FPinIn.Channels.data(), Length);
  FPlugin->Process(FPinIn.Channels.empty() ? nullptr : FPinIn.Channels.data(), FPinOut.Channels.data(), Length);
  FProcessor->CopyOutputs(FPinOut.Channels.data(), Dest, Length);
}

// Takes one of three ways: by pins, by doubles or by float channels. The caller holds the
// processing lock and has checked FPlugin. An exception of either caught type is logged and ends
// this block; the plugin stays enabled.
void TVexoWrapper::DirectProcessing(float* Source, float* Dest, int32_t Length) {
  try {
    const int32_t Caps = TPluginFacts::Capabilities(*FPlugin);
    const int32_t Ins = int32_t(FFloatIn.Channels.size()), Outs = int32_t(FFloatOut.Channels.size());
    if (!FPinOut.Channels.empty()) {
      ProcessPins(Source, Dest, Length);
    } else if (Caps & pcDouble) {
      // The double buffers are filled from the float ones, which the copy
      // operations split and join; every float output is written over, and a
      // generator's float inputs go nowhere, so they are not zeroed.
      EnsureFloatBuffers(Length, false);
      EnsureDoubleBuffers(Length);
      FProcessor->CopyInputsSplit(Source, FFloatIn.Channels.data(), Ins, Length);
      for (int32_t c = 0; c < Ins; ++c)
        if (double* D = FDoubleIn.Channels[c])
          for (int32_t f = 0; f < Length; ++f) D[f] = FFloatIn.Channels[c][f];
      FPlugin->ProcessNative(FDoubleIn.Channels.data(), FDoubleOut.Channels.data(), Length);
      for (int32_t c = 0; c < Outs; ++c)
        for (int32_t f = 0; f < Length; ++f) FFloatOut.Channels[c][f] = float(FDoubleOut.Channels[c][f]);
      FProcessor->CopyOutputsSplit(FFloatOut.Channels.data(), Dest, Outs, Length);
    } else if (Caps & pcPerChannel) {
      EnsureFloatBuffers(Length, true);
      FProcessor->CopyInputsSplit(Source, FFloatIn.Channels.data(), Ins, Length);
      FPlugin->Process(FFloatIn.Channels.data(), FFloatOut.Channels.data(), Length);
      FProcessor->CopyOutputsSplit(FFloatOut.Channels.data(), Dest, Outs, Length);
    }
    if (FTrackSongPosition) {
      // The plugin gets the low 31 bits of the running count, so its position wraps to 0 and never
      // turns negative: 0x80000010 is passed as 16.
      const int64_t Position = FSongPositionFrames += Length;
      if (!FDisabled) FPlugin->SetSongPosition(int32_t(Position & 0x7FFFFFFF), false);
    }
  } catch (const Exception& E) {
    WrapperLog(L"EXCEPTION (Eff_Render) " + E.Message());
  } catch (const std::exception& E) {
    WrapperLog(L"EXCEPTION (Eff_Render) " + AnsiToString(E.what()));
  }
}

void TVexoWrapper::ProcessFixedBlock(float* Source, float* Dest, int32_t Frames) {
  // A plugin without inputs reads nothing; the copy operations take the rings'
  // blocks through the processor's buffer lookup.
  DirectProcessing(Source, Dest, Frames);
}

// One block of audio, with the processing lock held from the first test of FPlugin to the end. A
// plugin that is missing, disabled or not ready yet leaves the sound as it came.
void VXCALL TVexoWrapper::Eff_Render(const float* Source, float* Dest, int32_t Length) {
  VxSlot([&] {
    if (Length <= 0 || !Source || !Dest) return;
    TProcessingHold Hold(*this);
    FProcessing = true;
    FCurrentBlockLength = Length;
    if (FBuffersNeedPreparing) PrepareBuffers(0);
    if (!FDisabled && FPlugin && FPluginReady) {
      if (FOptions->Values().Bool[woUseFixedBuffers] && FFixed.Active())
        FFixed.Render(Source, Dest, Length, !FProcessor->GetInputPins().empty(), *this);
      else
        DirectProcessing(const_cast<float*>(Source), Dest, Length);
    } else if (Source != Dest) {
      // Length counts stereo frames, hence two floats each; memmove allows for buffers that
      // overlap.
      std::memmove(Dest, Source, size_t(Length) * 2 * sizeof(float));
    }
    // Catches a change that was marked while the block was processed, so the next block starts
    // with the right buffers.
    if (FBuffersNeedPreparing) PrepareBuffers(0);
    // Once a block: a changed delay waits for the main thread, as parameter changes do.
    if (FPlugin && FPluginReady) {
      const int32_t L = CurrentLatency();
      // The exchange returns the delay that already waits. A new delay of 512 seen block after
      // block thus posts one message, until the main thread takes it.
      if (L != FReportedLatency && FPendingLatency.exchange(L) != L && FForm) FForm->Post(wmPendingParams);
    }
    FLastBlockLength = Length;
    FProcessing = false;
  });
}

// From here on Eff_Render passes the input through; InstallPlugin clears the flag for the next
// plugin. The name falls back on the caption, as the plugin may be gone already.
void TVexoWrapper::DisablePlugin(int32_t Reason) {
  const String Name = FPlugin ? TWrapperOptionsInterface::PluginName(*FPlugin) : FCaption;
  FDisabled = true;
  FDisabledReason = 0;
  const String Msg = Reason == 0 ? Format(L"\"%s\" crashed while processing. Disabled.", Name)
                                 : Format(L"Processing for \"%s\" is disabled for an unknown reason", Name);
  WrapperLog(Msg);
  // This may run on the audio thread: the form hears of it through its queue.
  if (FForm) FForm->QueueMessageLine(L"^e^h" + Msg);
  ShowHostMessage(Msg);
  FOptions->MarkPending(1);
  if (FForm) FForm->Post(wmIOChanged);
}

// ---------------------------------------------------------------------------
// The library's export

extern "C" __declspec(dllexport) TVexoPlug* VXCALL CreatePlugInstance(TVexoPlugHost* Host, intptr_t Tag) {
  return VxSlot<TVexoPlug*>(nullptr, [&]() -> TVexoPlug* {
    if (!Host) return nullptr;
    FoundationStart(WrapperStartSteps);
    try {
      return new TEffectWrapper(Tag, Host, WrapperInfoTemplate);
    } catch (...) {
      // A constructor that throws leaves no object whose DestroyObject could make this call, so
      // the start is undone here.
      FoundationStop();
      throw;
    }
  });
}
