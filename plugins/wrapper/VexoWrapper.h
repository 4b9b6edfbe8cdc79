#pragma once
// The wrapper plugin: the object that the workstation creates through
// CreatePlugInstance. It hosts one plugin of another maker (a TBaseAudioPlugin),
// answers the workstation's dispatcher, parameter, name and MIDI calls, feeds the
// plugin the workstation's audio directly or in fixed-size blocks, and keeps the
// plugin's options.
//
// Threads: the workstation's GUI thread calls the dispatcher and loads plugins; its
// audio thread calls Eff_Render (and may call ProcessParam and MIDIIn). The
// processing lock orders them: the audio path holds it for a whole block, and the
// GUI thread takes it to swap the plugin and to prepare or release the buffers.
#include <atomic>
#include <memory>
#include <vector>

#include "BridgedPlugin.h"
#include "Foundation.h"
#include "SyncObjs.h"
#include "VX_NativePlug.h"
#include "WrapperCopyOperations.h"
#include "WrapperFixedBuffers.h"
#include "WrapperHost.h"
#include "WrapperOptions.h"
#include "WrapperState.h"

class TSynthEditorForm;
class TVSTPlugin;
class TVexoWrapper;

// The workstation's parameter space: the plugin's parameters, 128 MIDI
// controllers and channel aftertouch.
inline constexpr int32_t WrapperParamCount = 4225;
inline constexpr int32_t PluginParamLimit = 4096;
inline constexpr int32_t FirstControllerParam = 4096;
inline constexpr int32_t AftertouchParam = 4224;

// Load flags.
enum : uint32_t {
  lfQuiet = 1,          // no message box when the plugin cannot be opened
  lfRebuildForm = 2,
  lfCaption = 4,
  lfNoReuse = 8,        // never keep the loaded plugin
  lfBridge = 16,        // bridge whatever the bitness
  lfRestoreState = 32,
  lfKept = 64,          // the loaded plugin stayed loaded
};

// ProcessParam flags.
enum : int32_t { ppfSet = 1, ppfGet = 2, ppfHint = 4, ppfToPlugin = 0x10, ppfFixedPoint = 0x20 };

#pragma pack(push, 1)
// What dispatcher id 8 points at.
struct TWrapperLoadRecord {
  int32_t Kind;
  const char* Name;
  const char* FileName;
  const TGUID* ClassId;  // nil: the all-zero GUID
};
#pragma pack(pop)

// A stored reference to a plugin, as FindPlugin resolves it.
struct TPluginReference {
  int32_t Kind = 0;
  String FileName, PluginName;
  int32_t UniqueId = 0;
  TGUID ClassId{};
  bool Is64Bit = false;
  bool BitnessGiven = false;
};

// The library name FindPlugin asks for: the plugin name up to its first blank, with
// ".dll" for kinds 0 to 5 and ".vst3" for 7 and 8.
String PluginLibraryName(const String& PluginName, int32_t Kind);

class TWrapperOptions : public TWrapperOptionsInterface {
public:
  explicit TWrapperOptions(TVexoWrapper* AOwner);
  bool HasPlugin() override;
  TBaseAudioPlugin* GetPlugin() override;
  void LockProcessing() override;
  void UnlockProcessing() override;
  void PostToEditor(int32_t Code) override;
  void ResetOptions(bool Full) override;
  void SetUseFixedBuffers(bool Value) override;
  void SetFixedOptions(int32_t Value) override;
  int32_t GetMIDIInPort() override;
  int32_t GetMIDIOutPort() override;
  void SetMIDIInPort(int32_t Port, bool Notify) override;
  void SetMIDIOutPort(int32_t Port, bool Notify) override;
  void StoreShellPluginList() override;

  int32_t OwnBitness;  // the wrapper's own bitness code

private:
  TVexoWrapper* FOwner;
};

class TWrapperProcessor : public TWrapperProcessInterface {
public:
  explicit TWrapperProcessor(TVexoWrapper* AOwner) : FOwner(AOwner) {}
  // The plugin's pins as the copy operations walk them (nil: none).
  void SetPlugin(TBaseAudioPlugin* APlugin);
  float* GetInputBuffer(int32_t Index, float* Default, bool Done) override;
  float* GetOutputBuffer(int32_t Index, float* Default, bool Done) override;
  void ReleaseInputBuffer(int32_t, float*, bool) override {}
  void ReleaseOutputBuffer(int32_t, float*, bool) override {}
  void ShowMessage(const String& Text) override;

  TBaseAudioPlugin* Plugin = nullptr;

private:
  TVexoWrapper* FOwner;
};

// Channel buffers of one sample type: one block, an array of pointers into it.
template <class T>
struct TChannelBuffers {
  std::vector<T> Block;
  std::vector<T*> Channels;
  int32_t Capacity = 0;  // frames per channel
  void Clear() {
    Block = {};
    Channels = {};
    Capacity = 0;
  }
};

class TVexoWrapper : public TNativeVexoPlug, public TWrapperHostInterface, private TFixedBlockProcessor {
public:
  TVexoWrapper(intptr_t AHostTag, TVexoPlugHost* AHost, const TVexoPlugInfo& AInfo);

  // The workstation's slots.
  void VXCALL DestroyObject() override;
  intptr_t VXCALL Dispatcher(int32_t ID, intptr_t Index, intptr_t Value) override;
  void VXCALL SaveRestoreState(IStream* Stream, int32_t Save) override;
  void VXCALL GetName(int32_t Section, int32_t Index, int32_t Value, char* Name) override;
  int32_t VXCALL ProcessEvent(int32_t EventID, int32_t EventValue, int32_t Flags) override;
  int32_t VXCALL ProcessParam(int32_t Index, int32_t Value, int32_t RecFlags) override;
  void VXCALL Eff_Render(const float* Source, float* Dest, int32_t Length) override;
  void VXCALL Tick() override {}
  void VXCALL MIDIIn(uint32_t& Msg) override;
  void IdleTick() override;

  // Loading.
  void LoadPlugin(TPluginInfoRecord Info, uint32_t Flags);
  void LoadPlugin_Finish();
  void UnloadPlugin(bool UpdateForm, bool NotifyHost);
  String FindPlugin(String& FileName, const TPluginReference& Ref, TLocatedPlugin& Located);
  bool LoadPresetFile(const String& FileName, bool CheckOnly);
  void ShowPluginNotFound(const String& Name, int32_t Kind, int32_t Bitness);

  // Processing.
  void ResetProcessing(bool Full);
  void PrepareBuffers(int32_t Arg);
  void ReleaseBuffers();
  void LockProcessing() { FProcessingLock.Acquire(); }
  void UnlockProcessing() { FProcessingLock.Release(); }

  void MessageBoxText(const String& Text);  // host opcode 19, warning icon

  // TWrapperHostInterface: what the plugin's host and the editor form use.
  intptr_t HostDispatch(int32_t ID, intptr_t Index, intptr_t Value) override {
    return TNativeVexoPlug::HostDispatch(ID, Index, Value);
  }
  void HostMidiOut(uint32_t Msg, bool Immediate) override;
  void HostLock(bool DoLock) override;
  void HostMessage(const String& Text) override { ShowHostMessage(Text); }
  int32_t MidiOutPort() const override { return FMIDIOutPort; }
  TBaseAudioPlugin* HostedPlugin() const override { return FPlugin; }
  bool LoadingState() const override { return FLoadingState; }
  const String& Caption() const override { return FCaption; }
  TWrapperTime Time() const override;
  void PluginParamChanged(int32_t Index, float Value) override;
  void ForwardPendingParams() override;
  void ShowHint(const String& Text) override;
  void RefreshEditor() override;
  TSynthEditorForm* EditorForm() const override { return FForm; }
  TWrapperOptionsInterface* Options() const override { return FOptions; }
  void LoadShellPlugin(int32_t Index) override;
  bool LoadPending() const override { return FLoadingPlugin != nullptr; }
  void FinishLoad() override;
  void BuffersChanged() override { FBuffersNeedPreparing = true; }
  void PrepareBuffersIfNeeded() override;
  void DisablePlugin(int32_t Reason) override;
  void ReportLatency() override;

  // What the workstation's calls left (for the tests and the options page).
  TWrapperOptions* GetOptions() const { return FOptions; }
  TAudioPluginHost* GetPluginHost() const { return FPluginHost; }
  bool GetBuffersNeedPreparing() const { return FBuffersNeedPreparing; }
  bool GetDisabled() const { return FDisabled; }
  bool GetNoPlugin() const { return FNoPlugin; }
  int32_t GetTicksPerBeat() const { return FTicksPerBeat; }
  int32_t GetProcessingMode() const { return FProcessingMode; }
  // While a saved state is read into the plugin, its parameter changes are not
  // the workstation's news.
  void SetLoadingState(bool Value) { FLoadingState = Value; }

protected:
  ~TVexoWrapper() override;

private:
  void ProcessFixedBlock(float* Source, float* Dest, int32_t Frames) override;
  void DirectProcessing(float* Source, float* Dest, int32_t Length);
  void EnsureFloatBuffers(int32_t Frames, bool Zero);
  void EnsureDoubleBuffers(int32_t Frames);
  // A DirectX plugin takes one interleaved buffer per pin.
  void ProcessPins(float* Source, float* Dest, int32_t Length);
  void RecomputeSamplesPerTick();
  void UpdateSongPosition();
  void SetCaption(const String& Text);
  void QueueMidi(uint32_t Msg);
  void InstallPlugin();
  // The state callback of a bridged load: states 0 and 1 finish it on the form's thread.
  void BridgedLoadState(int32_t State);
  int32_t ParamCount() const;
  int32_t CurrentLatency() const;
  // The state stream (see WrapperState.h).
  void SaveWrapperState(TStream& Stream);
  void LoadWrapperState(TStream& Stream);
  bool LoadStateChunks(TStream& Stream, int32_t Version);
  // What a state asked of the plugin it loaded: its own state, pins, options.
  void ApplyPendingState();

  // The workstation's state (see the dispatcher).
  int32_t FBlockSize = 0;
  float FTicksFactor = 0;
  double FTempo = 140.0;
  int32_t FTiming[3] = {0, 0, 0};
  bool FEnabled = false;
  bool FPlaying = false;
  int32_t FSongPosition = 0;
  int32_t FTicksPerBeat = 0;
  float FSamplesPerTick = 0;
  int32_t FProcessingMode = 0;
  int32_t FIdleCount = 0, FIdleInterval = 0;
  bool FSettingParam = false;
  int32_t FInputLatency = 0, FOutputLatency = 0;
  int32_t FMIDIPort = -1, FMIDIOutPort = -1;
  TBaseAudioPlugin* FPlugin = nullptr;
  TBaseAudioPlugin* FLoadingPlugin = nullptr;
  TBaseAudioPlugin* FUnloadingPlugin = nullptr;
  TWrapperOptions* FOptions = nullptr;
  TWrapperProcessor* FProcessor = nullptr;
  TAudioPluginHost* FPluginHost = nullptr;
  TSynthEditorForm* FForm = nullptr;
  bool FEditorShown = false;
  uint8_t FControllerValues[128] = {};
  uint8_t FAftertouchValue = 0;
  int32_t FHostValue0 = 0, FHostValue1 = 0;

  // Loading state.
  TPluginInfoRecord FCurrentInfo{}, FRequestedInfo{};
  uint32_t FLoadFlags = 0;
  uint8_t FSavedPage = 0;
  bool FUnloading = false;
  bool FPluginLoaded = false, FNoPlugin = true;
  bool FLoadingState = false;  // a state is being read into the plugin
  bool FIsGenerator = false, FIsEffect = true;
  String FBridgeFolder;

  // Processing state.
  std::atomic<bool> FBuffersNeedPreparing{false};
  bool FDisabled = false;
  uint8_t FDisabledReason = 0;
  std::atomic<bool> FTrackSongPosition{false};
  bool FControlUpdatesSuppressed = false;
  int32_t FLastBlockLength = 0, FCurrentBlockLength = 0;

  TVexoPlugInfo FInfo;
  TCriticalSection FProcessingLock;
  bool FProcessing = false;
  bool FPluginReady = false;
  TVSTPlugin* FVstPlugin = nullptr;  // Plugin, when it is a VST 2 plugin
  int32_t FPluginBlockSize = 0;      // the block size last given to the plugin
  std::atomic<int64_t> FSongPositionFrames{0};  // advanced by the audio thread
  bool FProjectLoadedSent = false;
  String FCaption;
  TChannelBuffers<float> FFloatIn, FFloatOut;
  TChannelBuffers<double> FDoubleIn, FDoubleOut;
  TChannelBuffers<float> FPinIn, FPinOut;  // one stereo buffer per pin (DirectX)
  TWrapperFixedBuffers FFixed;
  std::vector<std::atomic<float>> FPendingParams;
  // Latency: what the workstation was told last, and a change seen on the audio
  // thread that waits for the main thread (-1: none).
  std::atomic<int32_t> FReportedLatency{-1}, FPendingLatency{-1};
  // State stream.
  std::unique_ptr<TMemoryStream> FRawState;
  std::unique_ptr<TWrapperStateRecord> FPendingState;
  String FThirdName;        // handed back to the plugin locator; saved as it came
  bool FOlderState = false; // the last state was of an older layout
  bool FKeepBridged = false;

  friend class TWrapperOptions;
  friend class TWrapperProcessor;
};

// The class that the export creates.
class TEffectWrapper : public TVexoWrapper {
public:
  TEffectWrapper(intptr_t AHostTag, TVexoPlugHost* AHost, const TVexoPlugInfo& AInfo)
      : TVexoWrapper(AHostTag, AHost, AInfo) {}

private:
  int32_t FEffectValue0 = 0, FEffectValue1 = 0, FEffectValue2 = 0;
};

// The information record that every wrapper copies.
extern const TVexoPlugInfo WrapperInfoTemplate;
// The wrapper's steps of the foundation's counted start (FoundationStart) around
// the wrappers' lives: the control library, the process-wide options.
extern const TFoundationStep WrapperStartSteps[2];
// The wrapper's bitness in the build ("Create (%dbit)").
inline constexpr int WrapperBits = sizeof(void*) * 8;
