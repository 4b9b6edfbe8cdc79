// The wrapper's state in the workstation's project: SaveRestoreState over the host's
// IStream. The bytes are read and written by WrapperState.cpp; this part takes them
// from the wrapper and its plugin, loads the plugin that a state names and gives it
// back its settings. A state that cannot be restored is kept as it came and saved
// back unchanged, so that the project never loses it.
#include <cstring>

#include "BaseUtils.h"
#include "ComStreams.h"
#include "FpuControl.h"
#include "PluginFacts.h"
#include "SynthEditorForm.h"
#include "UIHelpers.h"
#include "VSTPlug.h"
#include "VexoWrapper.h"
#include "WrapperLog.h"
#include "x32x64.h"

namespace {

void PutText(char* Field, size_t Size, const String& Text) {
  const AnsiString A = StringToAnsi(Text);
  std::memset(Field, 0, Size);
  std::memcpy(Field, A.data(), std::min(A.size(), Size - 1));
}

// Every Boolean option as the options object reads it, plugin options included.
void ReadBoolOptions(TWrapperOptionsInterface& Options, TBaseAudioPlugin* Plugin, bool (&Values)[WrapperOptionCount]) {
  for (int32_t i = 0; i < WrapperOptionCount; ++i)
    Values[i] = WrapperOptionTable[i].Kind == okBoolean && Options.GetBoolOption(Plugin, WrapperOptionTable[i].Name);
}

}  // namespace

void VXCALL TVexoWrapper::SaveRestoreState(IStream* Stream, int32_t Mode) {
  if (!Stream) return;
  VxSlot([&] {
    TOleStream S(Stream);
    if (Mode == 1)
      SaveWrapperState(S);
    else if (Mode == 0)
      LoadWrapperState(S);
    else if (FPlugin)
      FPlugin->SaveState(&S, 0, 0);
  });
  ResetFpuState();
}

void TVexoWrapper::SaveWrapperState(TStream& S) {
  if (!FPlugin && FRawState) {
    // A state that could not be restored goes back as it came.
    S.WriteBuffer(FRawState->Memory(), int32_t(FRawState->GetSize()));
    return;
  }
  TWrapperStateRecord R;
  const TPluginOptionValues& V = FOptions->Values();
  R.Midi = {FMIDIPort, FMIDIOutPort, V.PitchBendRange, {}};
  TStateFlagSource F;
  ReadBoolOptions(*FOptions, FPlugin, F.Options);
  F.FixedOptions = V.FixedOptions;
  F.EditorOpen = FForm && FForm->GetPage() != fpSettings && FForm->GetPage() != fpMessages;
  // A bridged plugin's bitness is the program's; others run in the wrapper's.
  const auto* Bridged = dynamic_cast<const TBridgedPlugin*>(FPlugin);
  F.Bridged = Bridged != nullptr;
  F.Plugin64 = FPlugin && (Bridged ? Bridged->GetBridgeState() == bc64 : FOptions->OwnBitness == bc64);
  F.KeepBridged = FKeepBridged;
  F.BridgeMode64 = FOptions->OwnBitness == bc64;
  ExchangeStateFlags(R.Settings, &F);
  if (FPlugin) {
    const TPluginInfoRecord& I = FPlugin->GetInfo();
    R.HasPlugin = true;
    R.Kind = I.Kind;
    R.UniqueId = FPlugin->GetUniqueId();
    R.ClassId = I.ClassId;
    R.Path = FPlugin->GetFileName();
    // The file's name, the plugin's own for a VST 2 plugin without one and for DirectX.
    R.Name = ExtractFileNameNoExt(R.Path);
    if ((R.Name.empty() && IsVst2Kind(R.Kind)) || R.Kind == pkDxEffect || R.Kind == pkDxGenerator)
      R.Name = TWrapperOptionsInterface::PluginName(*FPlugin);
    R.ThirdName = FThirdName;
    for (const TPinState& P : FPlugin->GetOutputStates()) R.Outputs.push_back({P.Value, uint8_t(P.Enabled ? 1 : 0), {}});
    TMemoryStream Own;
    FPlugin->SaveState(&Own, 1, 0);
    const auto* B = static_cast<const uint8_t*>(Own.Memory());
    R.PluginState.assign(B, B + Own.GetSize());
  }
  WriteWrapperState(S, R);
}

void TVexoWrapper::LoadWrapperState(TStream& S) {
  WrapperLog(L"SaveRestoreState - load");
  if (FForm) FForm->ShowMessagePage({L"Loading plugin state..."});
  FOlderState = false;
  FRawState.reset();
  FPendingState.reset();
  bool Loaded = false;
  bool Started = false;
  try {
    int32_t Version = 0;
    S.ReadBuffer(&Version, sizeof Version);
    switch (ClassifyStateVersion(Version)) {
      case svNewer: {
        const std::vector<String> Lines = {L"These settings were saved with a newer version.", L"",
                                           L"Unable to continue loading."};
        for (const String& L : Lines) WrapperLog(L);
        if (FForm) FForm->ShowMessagePage(Lines);
        break;
      }
      case svSilent:
        break;
      case svUnreadable:
      case svChunked:
        Started = true;
        FLoadingState = true;
        UnloadPlugin(false, true);
        // The older layouts of versions 1 to 4 are not known here: such a state
        // is kept as it is.
        if (Version >= 5) Loaded = LoadStateChunks(S, Version);
        break;
    }
  } catch (const Exception& E) {
    WrapperLog(L"SaveRestoreState: the state is damaged (" + E.Message() + L")");
  } catch (const std::exception& E) {
    WrapperLog(L"SaveRestoreState: the state is damaged (" + AnsiToString(E.what()) + L")");
  }
  // A bridged load still pending takes the state when it finishes.
  if (!LoadPending()) FPendingState.reset();
  if (!Loaded || LoadPending()) {
    // A newer, damaged or unknown state, or one whose plugin did not come up: its
    // bytes stay, from the stream's start to its real end, for the next save. So
    // do those of a bridged load still pending, until its plugin is installed: a
    // load that fails in the bridge program loses nothing either.
    FRawState = std::make_unique<TMemoryStream>();
    if (!CopyRawState(S, *FRawState)) {
      WrapperLog(L"SaveRestoreState: the state could not be kept");
      FRawState.reset();
    }
  }
  if (!Started) return;
  FOptions->SetMIDIInPort(FOptions->Values().MIDIInPort, false);
  FOptions->SetMIDIOutPort(FOptions->Values().MIDIOutPort, false);
  RefreshEditor();
  FLoadingState = false;
  PrepareBuffers(0);
  WrapperLog(L"Finished (SaveRestoreState)");
}

bool TVexoWrapper::LoadStateChunks(TStream& S, int32_t Version) {
  auto R = std::make_unique<TWrapperStateRecord>();
  ::LoadStateChunks(S, Version, *R);
  const uint32_t Flags = R->Settings.Flags;
  FThirdName = R->ThirdName;
  if (!R->HasPlugin) return false;
  const TStateLoadPlan Plan = PlanStateLoad(Flags, Version, FOptions->OwnBitness == bc64);
  TPluginInfoRecord Info{};
  Info.Kind = R->Kind;
  String Located, Name = R->Name;
  switch (R->Kind) {
    case pkVstEffect: case pkVstGenerator: case pkVst3Effect: case pkVst3Generator: {
      TPluginReference Ref;
      Ref.Kind = R->Kind;
      Ref.FileName = R->Path;
      Ref.PluginName = R->Name;
      Ref.UniqueId = R->UniqueId;
      Ref.ClassId = R->ClassId;
      Ref.Is64Bit = (Flags & sfPlugin64) != 0;
      Ref.BitnessGiven = (Flags & sfCheckBridgeMode) != 0;
      TLocatedPlugin Where{};
      Located = FindPlugin(Located, Ref, Where);
      if (ExtractFilePath(Located).empty()) Located.clear();
      // The workstation's database may not know a plugin that is still where the
      // project saw it: the file at the stored path is taken then.
      if (Located.empty() && ExtractFilePath(R->Path).size() > 2 && R->Path[1] == L':' && FileExistsNoErrorBox(R->Path))
        Located = R->Path;
      if (Where.Class >= 0 && Where.Class != R->Kind) R->Kind = RemapStateKind(R->Kind, Where.Class);
      if (Where.Magic != 0) R->UniqueId = Where.Magic;
      if (!IsNullGuid(Where.ClassId)) R->ClassId = Where.ClassId;
      Info.Kind = R->Kind;
      if (Name.empty()) Name = ExtractFileNameNoExt(Located);
      PutText(Info.Name, sizeof Info.Name, Name);
      PutText(Info.FileName, sizeof Info.FileName, Located.empty() ? Name : Located);
      Info.ClassId = R->ClassId;
      if (IsVst2Kind(R->Kind)) {
        // The stored id picks the plugin out of a shell library.
        Info.VstValue = R->UniqueId;
        Info.Flags |= pifAnswerShellId;
      }
      if (Located.empty()) ShowPluginNotFound(Name, R->Kind, Ref.Is64Bit ? 0 : 1);
      break;
    }
    case pkDxEffect: case pkDxGenerator:
      if (IsNullGuid(R->ClassId)) {
        MessageBoxText(Format(L"Error|The DirectX plugin |%s| can't be found. Please make sure it's properly installed.", Name));
        return false;
      }
      PutText(Info.Name, sizeof Info.Name, Name);
      Info.ClassId = R->ClassId;
      break;
    default:
      MessageBoxText(L"Error|The plugin you want to open is of an unknown type.");
      return false;
  }
  FKeepBridged = Plan.KeepBridged;
  const int32_t Kind = R->Kind;
  // A VST plugin that was not found is not loaded (locating has reported it); a
  // DirectX filter is created by its class id, and one that is not registered
  // fails in the load, which says so. Either way the state is kept as it came.
  if (((IsVst2Kind(Kind) || IsVst3Kind(Kind)) && !Located.empty()) || IsDirectXKind(Kind)) {
    FPendingState = std::move(R);
    LoadPlugin(Info, Plan.LoadFlags);
    // A bridged load still pending takes the state when it finishes.
    if (!LoadPending()) FPendingState.reset();
  }
  if (FPlugin || LoadPending()) return true;
  const bool Reported = Located.empty() && (IsVst2Kind(Kind) || Kind == pkVst3Effect || Kind == pkVst3Generator);
  if (!Reported) {
    if (Name.empty()) Name = ExtractFileNameNoExt(Located);
    MessageBoxText(Format(L"Error|Something went wrong loading the %s plugin |%s|.", StateKindWord(Kind), Name) +
                   L"\r\nPlease make sure it's installed and registered properly.");
  }
  return false;
}

void TVexoWrapper::ApplyPendingState() {
  if (!FPendingState || !FPlugin) return;
  const TWrapperStateRecord& R = *FPendingState;
  if (!R.PluginState.empty()) {
    TMemoryStream Own;
    Own.WriteBuffer(R.PluginState.data(), int32_t(R.PluginState.size()));
    Own.SetPosition(0);
    FPlugin->SaveState(&Own, 0, 0);
  }
  for (size_t i = 0; i < R.Outputs.size() && i < FPlugin->GetOutputStates().size(); ++i) {
    FPlugin->SetPinEnabled(false, int32_t(i), (R.Outputs[i].Flags & 1) != 0);
    TPluginFacts::SetPinTarget(*FPlugin, false, i, R.Outputs[i].Target);
  }
  for (size_t i = 0; i < R.Inputs.size() && i < FPlugin->GetInputStates().size(); ++i) {
    FPlugin->SetPinEnabled(true, int32_t(i), (R.Inputs[i].Flags & 1) != 0);
    TPluginFacts::SetPinTarget(*FPlugin, true, i, R.Inputs[i].Target);
  }
  // The state's options stand over the ones stored for the plugin.
  bool Values[WrapperOptionCount];
  ReadBoolOptions(*FOptions, FPlugin, Values);
  const uint32_t Restored = RestoreStateFlags(R.Settings.Flags, R.Version, Values);
  for (int32_t i = 0; i < WrapperOptionCount; ++i)
    if (Restored & (1u << i)) FOptions->SetBoolOption(WrapperOptionTable[i].Name, Values[i]);
  FOlderState = !(R.Settings.Flags & sfCurrentState);
  FOptions->SetFixedOptions(R.Settings.FixedOptions);
  if (R.HasMidi) {
    FOptions->SetMIDIInPort(R.Midi.MIDIInPort, false);
    FOptions->SetMIDIOutPort(R.Midi.MIDIOutPort, false);
    FOptions->SetPitchBendRange(R.Midi.PitchBendRange);
  }
}
