#pragma once
// The format-neutral hosted plugin. Every format host (VST 2, VST 3, DirectX and
// the bridged plugin) derives from TBaseAudioPlugin and overrides its virtual
// operations; the plugin talks back to its owner only through TAudioPluginHostIf.
// These classes never cross a binary boundary: their operations are named, not
// numbered.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "Classes.h"
#include "PluginEnum.h"
#include "Streams.h"

// The scanner's description of a plugin, as the wrapper and the scanner store it
// (560 bytes, packed). The texts are 8-bit and zero-terminated within their fields.
#pragma pack(push, 1)
struct TPluginInfoRecord {
  int32_t Kind;
  char Name[261];
  char FileName[261];
  TGUID ClassId;
  uint8_t Unused[2];
  uint32_t Flags;
  int32_t ShellEntry;
  int32_t Reserved;
  int32_t VstValue;
};
#pragma pack(pop)
static_assert(sizeof(TPluginInfoRecord) == 560);

// Info flags.
enum : uint32_t {
  pifAnswerShellId = 2,   // the VST 2 host answers the current-shell-id query
  pifShellEntrySet = 4,
  pifFromOptions = 8,
  pifApiHooks = 16,       // the plugin installs the message-box hooks for its module
};

// Settings given at construction.
struct TSongTiming {
  int32_t StepsPerBar, StepsPerBeat, TicksPerBeat;
};
struct TAudioPluginSettings {
  int32_t SampleRate;
  int32_t BlockSize;
  double Tempo;
  TSongTiming Timing;
};

// The answer of the host's time query (44 bytes).
#pragma pack(push, 1)
struct TAudioTimeInfo {
  double SongPosition;   // frames
  double PpqPosition;    // quarters since the wrapper's reference
  int32_t Bpm;           // rounded
  int32_t LoopStart;     // samples
  int32_t LoopEnd;
  double LoopStartPpq;
  double LoopEndPpq;
};
#pragma pack(pop)
static_assert(sizeof(TAudioTimeInfo) == 44);

// Time query bits.
enum : int32_t { tiPpq = 1, tiClock = 2, tiLoopSamples = 4, tiLoopPpq = 8 };
// Update bits of OnUpdate.
enum : int32_t { uhProgramCount = 1, uhProgramNames = 2, uhRedraw = 4 };

// One entry of a popup menu that a plugin asks its host to show.
struct TMenuItemEntry {
  String Caption;
  int32_t Flags;  // 1 checked, 2 separator, 4 disabled, 8 the host's own entry, 16 new column
  // A host entry's two command values (the parameter and the entry number), handed
  // back to the host when the entry is chosen.
  int32_t Command[2] = {0, 0};
};
enum : int32_t { mfChecked = 1, mfSeparator = 2, mfDisabled = 4, mfHostEntry = 8, mfNewColumn = 16 };
// The entries of one menu. A format host derives its own lists from it, so that the
// choice that comes back finds what the entries stand for.
class TMenuItemList : public std::vector<TMenuItemEntry> {
public:
  using std::vector<TMenuItemEntry>::vector;
  virtual ~TMenuItemList() = default;
};

// One entry of the host's parameter popup menu.
struct TParamMenuItem {
  String Caption;
  int32_t Flags;  // bit 0 disabled, bit 1 checked
};

// A plugin's talk to its owner.
class TAudioPluginHostIf : public TObject {
public:
  virtual void OnParamChanged(int32_t Index, float Value) = 0;
  virtual void OnEditorChanged(bool Resized) = 0;
  virtual void OnHint(const String& Text, bool ToHost) = 0;
  virtual void GetTimeInfo(int32_t What, TAudioTimeInfo& Answer) = 0;
  virtual void OnMidiOut(uint32_t Message, bool Immediate) = 0;
  virtual void OnSysExOut(int32_t Port, int32_t Size, const void* Data) = 0;
  virtual void OnNoteOn(int32_t Note, float Velocity, int32_t Channel) = 0;
  virtual void OnNoteOff(int32_t Note, float Velocity, int32_t Channel) = 0;
  virtual void OnNoteKill(int32_t Note, int32_t Channel) = 0;
  virtual void OnRequestRefresh() = 0;
  virtual int32_t ConvertTime(bool ToTicks, int32_t Value) = 0;
  virtual void Log(const String& Text, int32_t Level) = 0;
  virtual void Lock(bool DoLock) = 0;
  virtual bool CanAutomate(int32_t Index) = 0;
  virtual void OnUpdate(int32_t What, bool Immediate) = 0;
  virtual bool IsPinConnected(int32_t Index, bool IsInput) = 0;
  virtual void OnLatencyChanged(bool Restart) = 0;
  virtual void OnIdle() = 0;
  virtual void OnIOChanged() = 0;
  // The button pressed.
  virtual int32_t MessageBox(const String& Text, int32_t Flags) = 0;
  // One entry of the host's popup menu for a parameter; false after the last.
  virtual bool GetParamMenuEntry(int32_t Param, int32_t Entry, TParamMenuItem& Item) = 0;
  virtual void OnParamNotify(int32_t Index, float Value) = 0;
  // A chosen entry of the host's parameter menu, with the entry's two command values.
  virtual void PerformParamMenuCommand(int32_t Value1, int32_t Value2) = 0;
  // Whether the plugin may ask for another size of its editor (Editor 0: its first).
  virtual bool CanResizeEditor(int32_t Editor) = 0;
  // Shows the menu until the user chooses (X, Y in the editor's client coordinates);
  // the chosen entry's index, -1 for none.
  virtual int32_t ShowPopupMenu(const TMenuItemList& Items, int32_t X, int32_t Y) = 0;
  virtual void OnProcessingDisabled(int32_t Reason) = 0;
  // A vendor record: five 32-bit header words, the fifth the count n, then n items
  // of 32 bytes. Size is the record's size in bytes, checked before the items are read.
  virtual void OnVendorData(const void* Record, size_t Size) = 0;
  // The plugin's latency changed to Value samples.
  virtual void OnLatencyReport(int32_t Value) = 0;
};

// Answers "nothing" to everything: false, 0, empty, or does nothing; automation and
// editor resizing are allowed and the time record comes back zero-filled.
class TBaseAudioPluginHost : public TAudioPluginHostIf {
public:
  void OnParamChanged(int32_t, float) override {}
  void OnEditorChanged(bool) override {}
  void OnHint(const String&, bool) override {}
  void GetTimeInfo(int32_t, TAudioTimeInfo& Answer) override { Answer = {}; }
  void OnMidiOut(uint32_t, bool) override {}
  void OnSysExOut(int32_t, int32_t, const void*) override {}
  void OnNoteOn(int32_t, float, int32_t) override {}
  void OnNoteOff(int32_t, float, int32_t) override {}
  void OnNoteKill(int32_t, int32_t) override {}
  void OnRequestRefresh() override {}
  int32_t ConvertTime(bool, int32_t) override { return 0; }
  void Log(const String&, int32_t) override {}
  void Lock(bool) override {}
  bool CanAutomate(int32_t) override { return true; }
  void OnUpdate(int32_t, bool) override {}
  bool IsPinConnected(int32_t, bool) override { return false; }
  void OnLatencyChanged(bool) override {}
  void OnIdle() override {}
  void OnIOChanged() override {}
  int32_t MessageBox(const String&, int32_t) override { return 0; }
  bool GetParamMenuEntry(int32_t, int32_t, TParamMenuItem&) override { return false; }
  void OnParamNotify(int32_t, float) override {}
  void PerformParamMenuCommand(int32_t, int32_t) override {}
  bool CanResizeEditor(int32_t) override { return true; }
  int32_t ShowPopupMenu(const TMenuItemList&, int32_t, int32_t) override { return -1; }
  void OnProcessingDisabled(int32_t) override {}
  void OnVendorData(const void*, size_t) override {}
  void OnLatencyReport(int32_t) override {}
};

// The silent host of a plugin created without an owner (the scanner).
class TDummyHost : public TBaseAudioPluginHost {};

// The editor of a hosted plugin, shown inside a window that the caller gives. Sizes
// are the plugin's; the editor never takes a negative one.
class TBaseAudioPluginEditor : public TObject {
public:
  // Shows the editor at (X, Y) of Parent; false when nothing opened.
  virtual bool Open(HWND Parent, int32_t X, int32_t Y);
  virtual void CloseEditor() = 0;
  virtual void RefreshEditor() = 0;
  virtual void SetPosition(int32_t X, int32_t Y);
  // Asks the plugin for its editor's size again (GetWidth, GetHeight): 0 when unknown.
  virtual void ReadSize() {}
  // The window the plugin's editor lives in; nil while there is none.
  virtual HWND GetWindowHandle() { return nullptr; }
  virtual void Show(bool Visible) { FVisible = Visible; }
  // The host's idle call of an open editor (its drawing, its timers).
  virtual void EditorIdle() {}

  bool GetOpen() const { return FOpen; }
  bool GetVisible() const { return FVisible; }
  HWND GetParentWindow() const { return FParentWindow; }
  int32_t GetLeft() const { return FLeft; }
  int32_t GetTop() const { return FTop; }
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  // Passed over by a refresh that is not forced.
  bool SkipRefresh = false;

protected:
  bool FOpen = false;
  bool FVisible = true;
  HWND FParentWindow = nullptr;
  int32_t FLeft = 0, FTop = 0;
  int32_t FWidth = 0, FHeight = 0;
};

// The largest editor side taken from a plugin; anything above is cut to it.
constexpr int32_t MaxEditorSide = 16384;
// A side of a plugin's rectangle from its two edges: 0 when they are the wrong way
// round, at most MaxEditorSide.
int32_t EditorSide(int64_t Low, int64_t High);

// A plugin that faulted must never run again, not even the window procedures of the
// windows it put in ours when their destruction sends WM_DESTROY and WM_NCDESTROY:
// every window inside Window (and Window itself, with WithWindow) gets DefWindowProc
// as its procedure. Sends no message; whatever the plugin frees at WM_NCDESTROY is
// left to the end of the process.
void SilenceWindows(HWND Window, bool WithWindow);

// A plugin found inside a shell library.
struct TShellPluginInfo {
  String Name;
  int32_t Kind;
  int32_t UniqueId;
  TGUID ClassId;
  uint32_t Flags = 0;  // a VST 3 class's scan flags (srFromVst3Factory, ...)
};
class TShellPluginInfoList : public TObject {
public:
  std::vector<TShellPluginInfo> Items;
};

// One pin of the plugin: its default and its state.
struct TPinRecord {
  int32_t Channels;
  bool DefaultEnabled;
};
struct TPinState {
  int32_t Value;
  uint8_t Enabled;
};

// Properties with a fixed meaning (the others belong to the wrapper's options).
enum : int32_t {
  ppAutomate = 1,           // parameters may be automated
  ppSendLoop = 2,           // the loop position is reported to the plugin
  ppWrapperPrograms = 6,    // the wrapper keeps the program list
  ppRefreshEditors = 8,     // a display update refreshes the editors
  ppRefreshProgramNames = 9,
  ppUnsafeCallback = 10,    // the VST 2 callback leaves the FPU state alone
  PropertyCount = 11,
};

class TBaseAudioPlugin : public TObject {
public:
  // Host and Info may be nil: without a host the plugin answers itself through a
  // TDummyHost of its own; without a record its copy is zero.
  TBaseAudioPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo,
                   const TAudioPluginSettings& Settings);
  ~TBaseAudioPlugin() override;

  int GetEditorCount() const { return static_cast<int>(FEditors.size()); }
  TBaseAudioPluginEditor* GetEditors(int Index) const;  // EListError out of range
  void AddEditor(TBaseAudioPluginEditor* Editor);       // once; the plugin owns it
  void NotifyEditors(bool Force);
  void CloseAllEditors();
  void ResetPinStates(int FirstInput, int FirstOutput);
  // The character that Key makes with the keyboard's state, 0 when none.
  static char KeyToChar(uint32_t Key);
  void ShowFatalError(const String& Text);

  virtual void EditorChanged(bool Resized) { FHost->OnEditorChanged(Resized); }
  virtual void ParamChanged(int32_t Index, float Value) { FHost->OnParamChanged(Index, Value); }
  virtual void HostIdle() { FHost->OnIdle(); }
  virtual void ShowHint(const String& Text, bool ToHost) { FHost->OnHint(Text, ToHost); }
  virtual void UpdateHost(int32_t What, bool Immediate) { FHost->OnUpdate(What, Immediate); }
  virtual void MidiOut(uint32_t Message, bool Immediate) { FHost->OnMidiOut(Message, Immediate); }
  virtual void SysExOut(int32_t Port, int32_t Size, const void* Data) { FHost->OnSysExOut(Port, Size, Data); }
  virtual void HostNoteOn(int32_t Note, float Velocity, int32_t Channel) { FHost->OnNoteOn(Note, Velocity, Channel); }
  virtual void HostNoteOff(int32_t Note, float Velocity, int32_t Channel) { FHost->OnNoteOff(Note, Velocity, Channel); }
  virtual void HostNoteKill(int32_t Note, int32_t Channel) { FHost->OnNoteKill(Note, Channel); }
  virtual void RequestRefresh();
  virtual int32_t ConvertTime(bool ToTicks, int32_t Value) { return FHost->ConvertTime(ToTicks, Value); }
  virtual void NotifyIOChanged() { FHost->OnIOChanged(); }
  virtual void LockHost(bool DoLock) { FHost->Lock(DoLock); }
  virtual void NotifyLatencyChanged(bool Restart) { FHost->OnLatencyChanged(Restart); }
  virtual bool CanAutomate(int32_t Index) { return FHost->CanAutomate(Index) && GetProperties(ppAutomate); }
  virtual bool IsPinConnected(int32_t Index, bool IsInput) { return FHost->IsPinConnected(Index, IsInput); }
  // Properties 0..10; any other index reads false and is not stored.
  virtual bool GetProperties(int32_t Index);
  virtual void SetProperties(int32_t Index, bool Value);
  virtual void InitInfo(bool Refresh) {
    if (Refresh) UpdateInfo();
  }
  virtual void ApplyApiHooks(HMODULE Module);
  virtual void RemoveApiHooks();
  virtual bool PrepareProcessing() { return true; }
  virtual void ProcessNative(double** /*Inputs*/, double** /*Outputs*/, int32_t /*Frames*/) {}
  virtual void Process(float** /*Inputs*/, float** /*Outputs*/, int32_t /*Frames*/) {}
  virtual void StopProcessing() {}
  virtual void Reset() {}
  virtual void AddMidiEvent(int32_t /*Port*/, uint32_t /*Message*/, int32_t /*FrameOffset*/) {}
  virtual void NoteOn(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset);
  virtual void NoteOff(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset);
  virtual void SetSampleRate(int32_t Rate);
  virtual void SetBlockSize(int32_t Size) { FBlockSize = Size; }
  virtual void SetTempo(double Bpm);
  virtual void SetTiming(const TSongTiming& Timing);
  virtual void SetPlaying(bool Playing) { FPlaying = Playing; }
  virtual void SetSongPosition(int32_t Position, bool Jumped);
  virtual String GetNoteName(int32_t /*Note*/) { return String(); }
  virtual void SetProcessMode(int32_t Flags) { FProcessMode = Flags; }
  virtual void SetLatencies(int32_t Input, int32_t Output);
  virtual void SetLevel(float Value) { FLevel = Value; }
  // Mode 1 saves into Stream, 0 loads from it.
  virtual void SaveState(TStream* /*Stream*/, int32_t /*Mode*/, int32_t /*Flags*/) {}
  virtual void Idle() {}
  virtual void SetIntOption(int32_t Value) { FIntOption = Value; }
  virtual String GetParamName(int32_t /*Index*/) { return String(); }
  virtual String GetParamDisplay(int32_t /*Index*/, bool /*ForMenu*/) { return String(); }
  virtual String GetParamLabel(int32_t /*Index*/) { return String(); }
  virtual float GetParamValue(int32_t /*Index*/) { return 0.0f; }
  virtual void SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin);
  virtual void ParamValueChanged(int32_t Index, float Value) { ParamChanged(Index, Value); }
  virtual int32_t GetCurrentProgram() { return 0; }
  virtual String GetProgramName(int32_t /*Index*/, bool /*ForMenu*/) { return String(); }
  virtual void SetProgram(int32_t /*Index*/) {}
  virtual void SetProgramName(int32_t Index, String& Name, bool Notify);
  virtual bool LoadCubasePreset(TStream* /*Stream*/, bool /*IsBank*/) { return false; }
  // SingleProgram writes one program (an fxp file), else the bank.
  virtual bool SaveCubasePreset(TStream* /*Stream*/, bool /*SingleProgram*/) { return false; }
  virtual bool LoadVst3Preset(TStream* /*Stream*/) { return false; }
  virtual void SnapshotState() {}
  virtual void RestoreSnapshot() {}
  virtual void SetActive(bool Active) { FActive = Active; }
  virtual bool MatchesPlugin(const TPluginInfoRecord& /*Info*/) { return false; }
  virtual String GetVersionText() { return L"1"; }
  virtual String GetCategory() { return String(); }
  virtual int32_t GetUniqueId() { return 0; }
  // Known: every bit (-1); Values: bit i for every true property i.
  virtual void GetPropertyMask(int32_t& Known, int32_t& Values);
  // Property i := bit i of Values, for every bit i of Mask in 0..10.
  virtual void SetPropertyMask(int32_t Mask, int32_t Values);
  virtual bool EditorKeyDown(uint32_t /*Key*/, uint32_t /*Shift*/) { return false; }
  virtual bool EditorKeyUp(uint32_t /*Key*/, uint32_t /*Shift*/) { return false; }
  virtual void SetIntOption2(int32_t Value) { FIntOption2 = Value; }
  virtual void SetVendorOption(int32_t /*Value*/) {}
  virtual void UpdateInfo() {}
  virtual void EnumShellPlugins() {}
  // Index outside the pins of that side is ignored.
  virtual void SetPinEnabled(bool IsInput, int32_t Index, bool Enabled);
  virtual void Log(const String& Text, int32_t Level) { FHost->Log(Text, Level); }
  virtual bool EditorMouseWheel(int32_t /*Delta*/) { return false; }
  // The user chose entry Index (-1: none) of a menu that the plugin had the host show.
  virtual void ContextMenuChoice(TMenuItemList& /*Items*/, int32_t /*Index*/) {}

  // State
  TAudioPluginHostIf* GetHost() const { return FHost; }
  const TPluginInfoRecord& GetInfo() const { return FInfo; }
  const String& GetFileName() const { return FFileName; }
  const String& GetDisplayName() const { return FDisplayName; }
  int32_t GetSampleRate() const { return FSampleRate; }
  int32_t GetBlockSize() const { return FBlockSize; }
  double GetTempo() const { return FTempo; }
  const TSongTiming& GetTiming() const { return FTiming; }
  double GetSamplesPerTick() const { return FSamplesPerTick; }
  double GetTicksPerStep() const { return FTicksPerStep; }
  bool GetPlaying() const { return FPlaying; }
  int32_t GetSongPosition() const { return FSongPosition; }
  bool GetPositionChanged() const { return FPositionChanged; }
  void ClearPositionChanged() { FPositionChanged = false; }
  int32_t GetProcessMode() const { return FProcessMode; }
  int32_t GetInputLatency() const { return FInputLatency; }
  int32_t GetOutputLatency() const { return FOutputLatency; }
  float GetLevel() const { return FLevel; }
  bool GetActive() const { return FActive; }
  bool GetRefreshRequested() const { return FRefreshRequested; }
  void SetRefreshRequested() { FRefreshRequested = true; }
  TShellPluginInfoList& GetShellPlugins() { return FShellPlugins; }
  const std::vector<TPinRecord>& GetInputPins() const { return FInputPins; }
  const std::vector<TPinRecord>& GetOutputPins() const { return FOutputPins; }
  const std::vector<TPinState>& GetInputStates() const { return FInputStates; }
  const std::vector<TPinState>& GetOutputStates() const { return FOutputStates; }

protected:
  // The format host sets its pins; the states follow with their defaults.
  void SetPins(std::vector<TPinRecord> Inputs, std::vector<TPinRecord> Outputs);
  void RecomputeSamplesPerTick();

  std::vector<TBaseAudioPluginEditor*> FEditors;
  TShellPluginInfoList FShellPlugins;
  bool FProperties[PropertyCount] = {false, true, true, false, false, false, false, false, true, true, false};
  double FSamplesPerTick = 1.0;
  double FTicksPerStep = 1.0;
  bool FPositionChanged = false;
  int32_t FInputLatency = 0, FOutputLatency = 0;
  TAudioPluginHostIf* FHost;
  TDummyHost* FOwnHost = nullptr;
  String FFileName, FDisplayName;
  bool FOpened = false, FActive = false, FRefreshRequested = false;
  TPluginInfoRecord FInfo{};
  int32_t FSampleRate, FBlockSize;
  double FTempo;
  TSongTiming FTiming;
  bool FPlaying = false;
  int32_t FSongPosition = 0;
  int32_t FProcessMode = 512;
  int32_t FIntOption = 48;
  int32_t FParamCount = 0;
  std::vector<TPinRecord> FInputPins, FOutputPins;
  std::vector<TPinState> FInputStates, FOutputStates;
  bool FHasEditor = false, FWantsMidi = false, FIsEffect = false, FIsSynth = false;
  int32_t FCapabilities = 0;
  int32_t FLatency = 0;
  TGUID FId{};
  int32_t FIntOption2 = 0;
  float FLevel = -1.0f;
  int32_t FProgramCount = 0;
  bool FHooksApplied = false;
};
