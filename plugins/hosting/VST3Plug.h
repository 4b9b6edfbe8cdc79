// VST 3 modules: a ".vst3" module is loaded once per process, however many plugin
// instances use it, its factory obtained through its module-entry loader, and the
// module unloaded when the last instance lets it go.
//
// Every call into the module (InitDll, GetPluginFactory, the factory, ExitDll) runs
// in the foreign-code guard, which also puts the FPU control state back after each.
// A module that faults there yields no factory and is not called again.
//
// The plugin host (TVST3Plugin, below) opens one class of a module for the wrapper.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "AudioPlug.h"
#include "WPControl.h"
#include "PluginEnum.h"
#include "VST3HostObjects.h"
#include "Vst3Base.h"

// The module-entry loader: what gets a module's factory. It crosses a library
// boundary (a loader library may make it), so its operations are numbered slots.
// Each runs the module's code: its user calls it inside the foreign-code guard.
class TVST3DummyIntf {
 public:
  virtual void VST3CALL Destroy() = 0;
  // True when a factory is there (Factory then holds it, not add-ref'd again).
  virtual bool VST3CALL GetPluginFactory(vst3::IPluginFactory** Factory) = 0;
  // An instance of the class as an IComponent, through the factory.
  virtual vst3::tresult VST3CALL CreateInstance(const vst3::TUID ClassId, void** Obj) = 0;
  // The factory's class count (0 without a factory).
  virtual vst3::int32 VST3CALL CountClasses() = 0;
};

// The export a loader library offers to make loaders.
using CreateVST3DummyProc = void(VST3CALL*)(HMODULE Module, TVST3DummyIntf** Loader);

// The built-in loader: the module's own "GetPluginFactory" export.
class TVST3Dummy final : public TVST3DummyIntf {
 public:
  explicit TVST3Dummy(HMODULE Module) : FModule(Module) {}
  void VST3CALL Destroy() override;
  bool VST3CALL GetPluginFactory(vst3::IPluginFactory** Factory) override;
  vst3::tresult VST3CALL CreateInstance(const vst3::TUID ClassId, void** Obj) override;
  vst3::int32 VST3CALL CountClasses() override;

 private:
  ~TVST3Dummy();
  HMODULE FModule;
  vst3::IPluginFactory* FFactory = nullptr;
};

// The loader library, a process-wide path setting (empty: the built-in loader).
void SetVST3LoaderLibrary(const String& Path);
// A loader for the module: from the loader library when it is set, exists and
// exports "CreateVST3Dummy", else the built-in one. FromLibrary tells which.
TVST3DummyIntf* CreateVST3DummyFor(HMODULE Module, bool& FromLibrary);
// Destroys a loader; the loader library goes with the last loader it made.
void DestroyVST3Dummy(TVST3DummyIntf* Loader, bool FromLibrary);

// One loaded module.
class TVST3InstanceInfo {
 public:
  // Loads the module (a folder: the module inside its Contents for this bitness),
  // calls InitDll, gets the factory. Plugin, when given, hears of the module
  // loading and unloading; it may be nil.
  TVST3InstanceInfo(const String& ModulePath, TBaseAudioPlugin* Plugin);
  // Releases the factory, destroys the loader, calls ExitDll, unloads the module.
  ~TVST3InstanceInfo();
  TVST3InstanceInfo(const TVST3InstanceInfo&) = delete;
  TVST3InstanceInfo& operator=(const TVST3InstanceInfo&) = delete;

  const String& GetPath() const { return FPath; }
  HMODULE GetModule() const { return FModule; }
  vst3::IPluginFactory* GetFactory() const { return FFactory; }
  vst3::IPluginFactory2* GetFactory2() const { return FFactory2; }
  // True once the module faulted in one of our calls: it is not called again.
  bool GetFailed() const { return FFailed; }
  // A plugin of the module faulted: the module is not called again, nor unloaded
  // (its objects that the plugin left behind may still run).
  void MarkFailed() { FFailed = true; }
  int32_t GetUseCount() const { return FUseCount; }
  // The factory's audio classes (EnumVST3FactoryClasses); a fault marks the module failed.
  bool EnumClasses(TPluginScanResultArray& Results, bool Is64Bit);

 private:
  friend class TInstanceInfoList;
  template <class F>
  bool CallModule(F&& Call);
  void ForgetPlugin(TBaseAudioPlugin* Plugin);

  int32_t FUseCount = 0;
  String FPath;
  HMODULE FModule = nullptr;
  TBaseAudioPlugin* FPlugin;
  vst3::IPluginFactory* FFactory = nullptr;
  vst3::IPluginFactory2* FFactory2 = nullptr;
  TVST3DummyIntf* FLoader = nullptr;
  bool FLoaderFromLibrary = false;
  bool FFailed = false;
};

// The loaded modules by full path (compared without regard to letter case).
class TInstanceInfoList {
 public:
  ~TInstanceInfoList();
  // The module of the path, loaded at its first use; its use count raised. Nil
  // only when it could not be added.
  TVST3InstanceInfo* Acquire(const String& ModulePath, TBaseAudioPlugin* Plugin);
  // Lowers the use count; the module is unloaded when it falls below 1. Plugin
  // (which is going) hears nothing more of the module.
  void Release(const String& ModulePath, TBaseAudioPlugin* Plugin);
  int32_t Count();

 private:
  struct TPathLess {
    bool operator()(const String& A, const String& B) const;
  };
  std::recursive_mutex FLock;
  std::map<String, TVST3InstanceInfo*, TPathLess> FItems;
};

// The process-wide module list. Modules still listed at the foundation's last stop
// (plugins that were never freed) are unloaded there.
TInstanceInfoList& VST3Modules();
// The full path name by which modules are listed.
String VST3ModuleKey(const String& ModulePath);

// --- the VST 3 plugin host ----------------------------------------------------------

class TVST3Editor;
class TVST3ComponentHandler3;
class TPresonusHostCommandHandler;
//
// TVST3Plugin opens one class of a module and wires its component, processor and
// edit controller together behind the hosted-plugin model. A module with several
// audio classes and no class id chosen is a shell library: its classes are listed
// (GetShellPlugins) and nothing is opened.
//
// Threads: Process runs on the audio thread under the event lock; changes for the
// processor go through a double buffer of parameter changes with a lock of its own,
// so a writer never waits for a block. The controller is only called on the main
// thread (Idle, the handlers, the parameter and program operations).
//
// Every call into the plugin runs in the foreign-code guard: a fault or an escaping
// exception marks the plugin failed (GetFailed), nothing calls it again, and the
// host hears that processing is disabled.
class TVST3Plugin : public TBaseAudioPlugin, public TVST3HostOwner {
 public:
  TVST3Plugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo, const TAudioPluginSettings& Settings);
  ~TVST3Plugin() override;

  // The host context's lookup (the host objects forward their queryInterface here).
  vst3::tresult QueryInterface(const vst3::TUID Iid, void** Obj) override;

  void Process(float** Inputs, float** Outputs, int32_t Frames) override;
  void Reset() override;
  void AddMidiEvent(int32_t Port, uint32_t Message, int32_t FrameOffset) override;
  void NoteOn(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset) override;
  void NoteOff(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset) override;
  // A note with a fractional pitch (60.3: note 60, 30 cents up); Flags bit 0: live.
  void AddNoteOn(int32_t Port, int32_t NoteId, float Pitch, float Velocity, int32_t Channel, int32_t Length,
                 int32_t Flags, int32_t FrameOffset);
  void AddNoteOff(int32_t Port, int32_t NoteId, float Pitch, float Velocity, int32_t Channel, int32_t Flags,
                  int32_t FrameOffset);
  void SetSampleRate(int32_t Rate) override;
  void SetBlockSize(int32_t Size) override;
  void SetProcessMode(int32_t Flags) override;
  void SetLatencies(int32_t Input, int32_t Output) override;
  // Mode 1 saves: a 32-bit version 1, chunk 1 (64 bytes, bit 0: property 2), chunk 3
  // the component's state, chunk 2 the controller's. Mode 0 loads that layout; a
  // damaged state changes nothing.
  void SaveState(TStream* Stream, int32_t Mode, int32_t Flags) override;
  void Idle() override;
  String GetParamName(int32_t Index) override;
  String GetParamDisplay(int32_t Index, bool ForMenu) override;
  String GetParamLabel(int32_t Index) override;
  float GetParamValue(int32_t Index) override;
  // A read-only parameter is never written.
  void SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) override;
  // Automatable for the workstation only when the plugin marks it so.
  bool CanAutomate(int32_t Index) override;
  int32_t GetCurrentProgram() override { return FCurrentProgram; }
  // The programs of the plugin's program lists, then the preset files found.
  String GetProgramName(int32_t Index, bool ForMenu) override;
  void SetProgram(int32_t Index) override;
  // Renaming is not supported: Name becomes the program's current name.
  void SetProgramName(int32_t Index, String& Name, bool Notify) override;
  bool LoadVst3Preset(TStream* Stream) override;
  void SnapshotState() override;
  void RestoreSnapshot() override;
  void SetActive(bool Active) override;
  bool MatchesPlugin(const TPluginInfoRecord& Info) override;
  String GetVersionText() override { return FVersionText; }
  String GetCategory() override { return FCategoryText; }
  void UpdateInfo() override;
  void SetPinEnabled(bool IsInput, int32_t Index, bool Enabled) override;
  // Keys (Shift: 1 shift, 2 alt, 4 control) and the wheel go to the first editor's view.
  bool EditorKeyDown(uint32_t Key, uint32_t Shift) override;
  bool EditorKeyUp(uint32_t Key, uint32_t Shift) override;
  bool EditorMouseWheel(int32_t Delta) override;
  // The choice of a context menu or host command list that this plugin had shown: a
  // host entry goes back to the host with its two values, a plugin entry to its
  // target; then the reference taken for the showing is given back.
  void ContextMenuChoice(TMenuItemList& Items, int32_t Index) override;
  void ParamValueChanged(int32_t Index, float Value) override { TBaseAudioPlugin::ParamValueChanged(Index, Value); }
  void NotifyIOChanged() override { TBaseAudioPlugin::NotifyIOChanged(); }
  void UpdateHost(int32_t What, bool Immediate) override { TBaseAudioPlugin::UpdateHost(What, Immediate); }

  // The parameter index of an id; -1 when none.
  int32_t FindParamIndex(vst3::ParamID Id) override;
  // A change for the processor (to the next block) and the controller (at Idle).
  // Index -1 is looked up from the id, id -1 taken from the index.
  void QueueParamChange(vst3::ParamID Id, int32_t Index, int32_t Offset, double Value) override {
    QueueParamChange(Id, Index, Offset, Value, true);
  }
  void QueueParamChange(vst3::ParamID Id, int32_t Index, int32_t Offset, double Value, bool ToProcessor);
  void LatencyChanged() override;
  void ReadProgramLists() override;

  bool GetOpened() const { return FOpened; }
  bool GetIsShell() const { return FIsShell; }
  bool GetFailed() const { return FFailed; }
  bool GetStateValid() const { return FStateValid; }
  bool GetSingleComponent() const { return FSingleComponent; }
  int32_t GetParamCount() const { return FParamCount; }
  int32_t GetProgramCount() const { return FProgramCount; }
  const String& GetVendor() const { return FVendor; }
  // The plugin's objects (nil when absent); not add-ref'd.
  vst3::IComponent* GetComponent() const { return FComponent; }
  vst3::IEditController* GetController() const { return FController; }
  // The preset folders of the last scan (user, user factory, shared).
  const String& GetPresetFolder(int32_t Kind) const { return FPresetFolders[Kind < 0 || Kind > 2 ? 0 : Kind]; }

  using TBaseAudioPlugin::Log;
  void Log(const String& Text) { TBaseAudioPlugin::Log(Text, 0); }

 private:
  friend class TVST3Editor;
  // The first editor (nil without one).
  TVST3Editor* FirstEditor() const;
  // One parameter-change direction: the plugin gets the object at Processing, other
  // threads add to the one at Writing under Lock; each block swaps them.
  struct TChangeSet {
    TVST3ParameterChanges* Sets[2] = {};
    int Processing = 1, Writing = 0;
    std::mutex Lock;
  };
  // A value for the controller, handed from any thread to Idle.
  struct TPendingValue {
    std::atomic<int32_t> Changed{0};
    std::atomic<double> Value{0.0};
  };
  // The parameters as the controller lists them, with the one-entry lookup cache
  // (id in the high, index in the low 32 bits, so a reader never sees a torn pair)
  // and the pending controller values. Replaced whole on a restart; a reader that
  // holds the old table keeps it alive.
  struct TParamTable {
    std::vector<vst3::ParameterInfo> Infos;
    std::unique_ptr<TPendingValue[]> Pending;
    std::atomic<uint64_t> Cache{~uint64_t(0)};
  };
  struct TPresetFile {
    String Text;
    int32_t Kind;  // 0 user, 1 user factory, 2 shared
  };

  template <class F>
  bool CallPlugin(const wchar_t* What, F&& Call);
  // The text that Call (a String128 to fill) gives; empty when it answers no.
  template <class F>
  String TextAnswer(const wchar_t* What, F&& Call);
  bool LoadPlugin(const TPluginInfoRecord* Info);
  void UnloadPlugin(bool Full);
  void ReleaseModule();
  void ConnectParts();
  void SetupProcessing();
  void SetProcessingActive(bool On);
  void ReadParamInfos();
  void ReadBuses(vst3::MediaType Type, std::vector<TPinRecord>& Inputs, std::vector<TPinRecord>& Outputs,
                 bool Activate);
  void ScanPresetFiles();
  void SwapChangeSets(TChangeSet& Set);
  void FillContext(vst3::ProcessContext& Context);
  // Fills the event's common fields and adds it to the input events.
  void AddEvent(vst3::uint16 Type, int32_t Port, int32_t Flags, int32_t FrameOffset, vst3::Event& E);
  int32_t ProcessModeOf() const;
  std::shared_ptr<TParamTable> Params() const { return std::atomic_load(&FParams); }
  int32_t FindParamIndexIn(TParamTable& Table, vst3::ParamID Id);
  // Index and id of a change: -1 of either is filled from the other; false without both.
  bool ResolveParam(TParamTable& Table, vst3::ParamID& Id, int32_t& Index);
  // The plugin's state through getState into a new stream; null when it answered no.
  TVST3BStream* GetStateOf(bool Controller, bool& Raised);
  void SetStateOf(bool Controller, bool ComponentState, TVST3BStream* State);
  void ShowGetStateError();

  TVST3HostInstance* FHostInstance;
  TVST3ComponentHandler* FComponentHandler;
  TVST3UnitHandler* FUnitHandler;
  TVST3ComponentHandler3* FComponentHandler3;
  TPresonusHostCommandHandler* FHostCommandHandler;
  TVST3InstanceInfo* FModule = nullptr;
  String FModulePath;
  vst3::IComponent* FComponent = nullptr;
  bool FSingleComponent = false;
  vst3::IAudioProcessor* FProcessor = nullptr;
  vst3::IEditController* FController = nullptr;
  vst3::IUnitInfo* FUnitInfo = nullptr;
  vst3::IMidiMapping* FMidiMapping = nullptr;
  vst3::IConnectionPoint* FComponentPoint = nullptr;
  vst3::IConnectionPoint* FControllerPoint = nullptr;
  vst3::IProgramListData* FProgramListData = nullptr;
  String FVersionText, FCategoryText, FVendor, FUrl, FEmail;
  std::shared_ptr<TParamTable> FParams;
  std::vector<std::pair<vst3::ProgramListID, int32_t>> FProgramEntries;
  std::vector<TPresetFile> FPresetFiles;
  String FPresetFolders[3];
  std::vector<vst3::AudioBusBuffers> FInputBuffers, FOutputBuffers;
  std::vector<TPinRecord> FEventInputs, FEventOutputs;
  TVST3EventList* FInputEvents;
  TVST3EventList* FOutputEvents;
  TChangeSet FInputChanges, FOutputChanges;
  DWORD FProcessStart;
  int64_t FContinuousTime = 0;  // samples processed since activation
  // Guards the input events and the bus arrays; held by the process call. Recursive:
  // a plugin may ask for a restart from inside its process call.
  std::recursive_mutex FEventLock;
  TVST3BStream* FControllerState = nullptr;
  TVST3BStream* FComponentState = nullptr;
  bool FStateValid = false;
  int32_t FCurrentProgram = 0;
  std::atomic<bool> FEditorRefreshPending{false};
  bool FIsShell = false;
  bool FProcessingOn = false;
  std::atomic<bool> FFailed{false};
};

// --- the VST 3 editor ---------------------------------------------------------------

// What a view asks its host for another size through.
class TVST3EditorFrame : public TVst3Object<vst3::IPlugFrame> {
 public:
  explicit TVST3EditorFrame(TVST3Editor* Editor) : FEditor(Editor) {}
  vst3::tresult VST3CALL resizeView(vst3::IPlugView* View, vst3::ViewRect* NewSize) override;
  // The editor is going; a view that still holds the frame is refused from then on.
  void ClearEditor() { FEditor = nullptr; }

 private:
  TVST3Editor* FEditor;
};

// The wallpaper panel that a view is attached to.
class TVST3Panel : public TWPControl {
 public:
  TVST3Panel() : TWPControl(nullptr) {}
};

// The editor of a VST 3 plugin: the controller's "editor" view in a panel inside
// the caller's window. Every call into the view runs in the plugin's guard; a fault
// marks the plugin failed and takes the panel away, with the view's windows in it
// silenced first (SilenceWindows).
class TVST3Editor : public TBaseAudioPluginEditor {
 public:
  explicit TVST3Editor(TVST3Plugin* Plugin);
  ~TVST3Editor() override;

  // Without a view nothing opens and the editor is marked unusable.
  bool Open(HWND Parent, int32_t X, int32_t Y) override;
  void CloseEditor() override;
  void RefreshEditor() override {}
  // A plugin that faulted elsewhere (processing, a parameter) loses its panel here.
  void EditorIdle() override;
  void Show(bool Visible) override;
  void SetPosition(int32_t X, int32_t Y) override;
  void ReadSize() override;
  HWND GetWindowHandle() override;
  // Closes an open editor, then the view loses its frame and our reference.
  void Detach();
  // A key for the view (false: not taken). Keys typed into a text field, button,
  // scroll bar, combo or list box of the plugin's own stay there.
  bool Key(bool Down, uint32_t VirtualKey, uint32_t Shift);
  bool Wheel(int32_t Delta);
  // The view's request through the frame; always granted.
  vst3::tresult ResizeView(vst3::ViewRect* NewSize);

  vst3::IPlugView* GetView() const { return FView; }
  bool GetUsable() const { return FUsable; }
  TVST3Panel* GetPanel() const { return FPanel; }

 private:
  void CreateAndInitView();
  template <class F>
  bool CallView(const wchar_t* What, F&& Call);
  void PlacePanel(int32_t X, int32_t Y);
  void DestroyPanel();
  void PanelResized();

  TVST3Plugin* FPlugin;
  vst3::IPlugView* FView = nullptr;
  vst3::IEditController* FController;
  TVST3EditorFrame* FFrame;
  int FResizeGuard = 0;
  int FInOnSize = 0;  // inside an onSize of ours
  TVST3Panel* FPanel = nullptr;
  bool FUsable = false;
};
