// The VST 2 host: loads a plugin library, finds its entry, opens the effect and drives
// it (processing with MIDI, parameters, programs and their snapshots, chunks, shell
// sub-plugins, fxp/fxb files), and answers the plugin's calls to the host.
//
// Every call into the plugin runs inside the foreign-code guard: a hardware fault in
// the plugin, or an exception it leaves unhandled, marks it failed (GetFailed), no
// further call reaches it, and the host goes on. The guard also puts the FPU control words back after each call.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <vst2/Vst2.h>

#include "AudioPlug.h"
#include "WPControl.h"

class TStream;
class TVSTPluginEditor;

// The entry function of a VST 2 library under the first of the names plugins export
// it by; nil when there is none (or no module).
VstEntryProc FindVstEntryPoint(HMODULE Module);

// The host callback handed to every plugin's entry function.
VstIntPtr VSTCALL VstHostCallback(AEffect* Effect, VstInt32 Opcode, VstInt32 Index, VstIntPtr Value,
                                  void* Ptr, float Opt);

// The name of an effGetPlugCategory answer.
String VstCategoryName(VstIntPtr Category, bool IsSynth);

// A Windows virtual key with the current modifier keys, as VST 2 editors take keys.
VstKeyCode TranslateVstKey(uint32_t VirtualKey);

// Gives the focus to the editor's window when Window has it and the plugin draws its
// editor in a window of its own; -1 always (the message was handled).
intptr_t RestoreEditorFocus(HWND Window, TVSTPluginEditor* Editor);

// One program as it was: its chunk bytes, or its parameter values.
struct TVSTProgramSnapshot {
  bool Valid = false;
  int32_t Program = -1;
  AnsiString Name;
  std::vector<uint8_t> Chunk;
  std::vector<float> Values;
};

class TVSTPlugin : public TBaseAudioPlugin {
 public:
  TVSTPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo,
             const TAudioPluginSettings& Settings, int32_t ShellId);
  ~TVSTPlugin() override;

  virtual VstEntryProc GetEntryPoint(HMODULE Module);
  VstIntPtr HostCallback(VstInt32 Opcode, VstInt32 Index, VstIntPtr Value, void* Ptr, float Opt);

  // The workstation's own block layout, for plugins that mark themselves with flag bit 31:
  // one double buffer per channel, through the plugin's double entry when it has one.
  void ProcessNative(double** Inputs, double** Outputs, int32_t Frames) override;
  void Process(float** Inputs, float** Outputs, int32_t Frames) override;
  void Reset() override;
  void AddMidiEvent(int32_t Port, uint32_t Message, int32_t FrameOffset) override;
  void SetSampleRate(int32_t Rate) override;
  void SetBlockSize(int32_t Size) override;
  void SetActive(bool Active) override;
  void Idle() override;
  int32_t GetCurrentProgram() override;
  void SetProgram(int32_t Index) override;
  String GetProgramName(int32_t Index, bool ForMenu) override;
  void SetProgramName(int32_t Index, String& Name, bool Notify) override;
  String GetParamName(int32_t Index) override;
  String GetParamDisplay(int32_t Index, bool ForMenu) override;
  String GetParamLabel(int32_t Index) override;
  float GetParamValue(int32_t Index) override;
  void SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) override;
  // A damaged or foreign file changes nothing and is shown as a hint; false then.
  bool LoadCubasePreset(TStream* Stream, bool IsBank) override;
  bool SaveCubasePreset(TStream* Stream, bool SingleProgram) override;
  // The plugin's state in a project (Mode 1 saves into Stream, 0 restores from it):
  // chunks of the state stream's format, the current program first, then the bank
  // chunk of a plugin that keeps chunks, or else the current program's parameter
  // values and name.
  void SaveState(TStream* Stream, int32_t Mode, int32_t Flags) override;
  String GetCategory() override;
  int32_t GetUniqueId() override;
  void SetVendorOption(int32_t Value) override;
  void UpdateInfo() override;
  void EnumShellPlugins() override;

  bool GetOpened() const { return FOpened; }
  int32_t GetParamCount() const { return FParamCount; }
  int32_t GetProgramCount() const { return FProgramCount; }
  bool GetWantsMidi() const { return FWantsMidi; }
  bool GetIsSynth() const { return FIsSynth; }

  AEffect* GetEffect() const { return FEffect; }
  HMODULE GetModule() const { return FModule; }
  // True once the plugin raised a hardware fault or an exception it left unhandled, or
  // reported counts beyond any real plugin's; it is not called again.
  bool GetFailed() const { return FFailed; }
  bool GetIsShell() const { return FIsShell; }
  bool GetHasChunks() const { return FHasChunks; }
  int32_t GetVstVersion() const { return FVstVersion; }
  const AnsiString& GetVendorName() const { return FVendorName; }
  const char* GetPluginDirectory() const { return FDirectory; }

  using TBaseAudioPlugin::Log;
  void Log(const String& Text) { TBaseAudioPlugin::Log(Text, 0); }

  // The program snapshot: what SetProgram restores before it leaves a program.
  void SnapshotState() override;
  void RestoreSnapshot() override;

  // The editor's calls into the plugin: guarded, 0 once the plugin is failed.
  VstIntPtr EditorDispatch(VstInt32 Opcode, VstInt32 Index = 0, VstIntPtr Value = 0, void* Ptr = nullptr) {
    return Dispatch(Opcode, Index, Value, Ptr);
  }
  // The plugin's editor rectangle (effEditGetRect) as width and height; false when
  // it gives none.
  bool ReadEditorRect(int32_t& Width, int32_t& Height);
  // The editor's panel was moved or sized from outside: the next Idle calls the plugin.
  void RequestIdle() { FIdleRequested = true; }

 private:
  friend VstIntPtr VSTCALL VstHostCallback(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);
  // audioMasterSizeWindow: every editor takes the size, then one EditorChanged (false).
  void SizeEditors(VstInt32 Width, VstIntPtr Height);

  // A guarded call of the plugin's dispatcher; 0 when the plugin is failed or faults.
  VstIntPtr Dispatch(VstInt32 Opcode, VstInt32 Index = 0, VstIntPtr Value = 0, void* Ptr = nullptr,
                     float Opt = 0);
  // Runs Call inside the guard unless the plugin has failed; a fault marks it failed.
  template <class F>
  bool CallPlugin(const wchar_t* What, F&& Call);
  // False when creation ends early (no entry, no effect): nothing more is done then.
  bool Open(const TAudioPluginSettings& Settings, int32_t ShellId);
  void FinishCreate();
  // The plugin's program (1) or bank (0) chunk, copied; empty when it gives none.
  std::vector<uint8_t> GetChunk(VstInt32 Index);
  void TakeProgramSnapshot(TVSTProgramSnapshot& Snapshot);
  void RestoreProgramSnapshot(const TVSTProgramSnapshot& Snapshot);
  void SelectProgram(int32_t Index);
  void SetProgramNameOf(int32_t Index, const AnsiString& Name, bool Notify);
  AnsiString ReadText(VstInt32 Opcode, VstInt32 Index);
  // The effect's parameter and program counts as far as the host trusts them.
  int32_t EffectParamCount() const;
  int32_t EffectProgramCount() const;
  void LogDamagedCounts(const AEffect& Effect);
  // Unloads the library, unless the plugin has faulted.
  void ReleaseLibrary();
  void ReadProgramNames();
  void SnapshotEveryProgram();
  void SendEvents();
  void FillTimeInfo(VstIntPtr Request);
  void UpdateDisplay();
  void CheckLatency();
  void UpdateUniqueId();
  void MakeId16();
  void ProcessWith(AEffectProcessProc Proc, float** Inputs, float** Outputs, int32_t Frames);
  void SetPinCounts(int32_t Inputs, int32_t Outputs);

  HMODULE FModule = nullptr;
  AEffect* FEffect = nullptr;
  char FDirectory[262] = {};
  int32_t FUniqueId = 0;
  DWORD FCreationTime = 0;
  VstTimeInfo FTimeInfo{};
  int32_t FReportedLatency = 0;
  bool FCreating = false;
  bool FClosing = false;
  std::atomic<int> FInCall{0};  // calls into the plugin under way, on any thread
  bool FUpdatePending = false;
  bool FFailed = false;
  bool FIsShell = false;
  bool FHasChunks = false;
  bool FPluginAsksIdle = false;  // audioMasterIdle / audioMasterNeedIdle seen
  bool FIdleRequested = false;   // one effIdle at the next Idle
  bool FInIdle = false;
  bool FMidiWanted = false;      // audioMasterWantMidi seen
  bool FReplacing = true;        // how the last block was processed
  // Float buffers for a native-layout plugin without a double entry.
  std::vector<float> FNativeBlock;
  std::vector<float*> FNativeChannels;
  int32_t FVstVersion = 0;
  AnsiString FVendorName;

  std::mutex FEventLock;
  std::vector<VstMidiEvent> FEventQueue;
  // The events of the block being processed: the plugin may read them until the
  // next block, so they and the block of pointers outlive the process call.
  std::vector<VstMidiEvent> FSentEvents;
  std::vector<uint8_t> FEventsBlock;

  TVSTProgramSnapshot FSnapshot;
  std::vector<TVSTProgramSnapshot> FProgramSnapshots;
  std::vector<AnsiString> FKeptProgramNames;
};

// The wallpaper panel a VST 2 plugin's editor window lives in, inside a window of the
// caller's. It tells its editor of every change of its size.
class TVSTPanel : public TWPControl {
 public:
  TVSTPanel() : TWPControl(nullptr) {}
  TVSTPluginEditor* GetEditor() const { return FEditor; }
  void SetEditor(TVSTPluginEditor* Editor) { FEditor = Editor; }
  std::function<void()> OnActivity;

 protected:
  void Resize() override;

 private:
  TVSTPluginEditor* FEditor = nullptr;
};

// The editor of a VST 2 plugin through the published editor opcodes. The plugin's
// window goes into the editor's panel when there is one (CreatePanel), else straight
// into the window given to Open. A fault in the plugin's editor code marks the plugin
// failed; the panel is then taken away and destroyed, and the plugin's windows with
// it, silenced first (SilenceWindows) so that no message reaches the plugin again.
class TVSTPluginEditor : public TBaseAudioPluginEditor {
 public:
  explicit TVSTPluginEditor(TVSTPlugin* Plugin);
  ~TVSTPluginEditor() override;

  // Only for a plugin with effFlagsHasEditor whose editor is not open: effEditOpen,
  // then the plugin's size; an editor without a size stays closed.
  bool Open(HWND Parent, int32_t X, int32_t Y) override;
  void CloseEditor() override;
  void Show(bool Visible) override;
  void SetPosition(int32_t X, int32_t Y) override;
  void ReadSize() override;
  HWND GetWindowHandle() override;
  // effEditIdle while open, when the plugin's editors are refreshed (property 8).
  void RefreshEditor() override;

  // A hidden panel inside Parent for the plugin's window, made once.
  void CreatePanel(HWND Parent);
  // The plugin's editor idle (effEditIdle) while open.
  void EditorIdle() override;
  // With Flag, every child window of the panel's window is offered to RestoreEditorFocus.
  void RestoreFocus(bool Flag);
  // The plugin asked for another size (audioMasterSizeWindow); bounded, never negative.
  void SizeWindow(int64_t Width, int64_t Height);

  TVSTPlugin* GetPlugin() const { return FPlugin; }
  TVSTPanel* GetPanel() const { return FPanel; }
  const String& GetName() const { return FName; }
  bool GetHasOwnWindow() const { return FHasOwnWindow; }

 private:
  // Bounds of the panel, set by the editor itself: no activity note meanwhile.
  void PlacePanel(int32_t X, int32_t Y);
  void DestroyPanel();
  // After a call into the plugin: a failed plugin loses its panel.
  void CheckFailed();
  void Activity();

  TVSTPlugin* FPlugin;
  String FName = L"Default";
  bool FHasOwnWindow;
  TVSTPanel* FPanel = nullptr;
  // Without a panel: the plugin's own windows in the caller's window.
  std::vector<HWND> FOwnWindows;
  int FResizing = 0;
};
