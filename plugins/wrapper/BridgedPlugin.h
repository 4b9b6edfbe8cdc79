#pragma once
// The bridged plugin: a hosted plugin that runs in the bridge program. Every
// operation of the plugin model crosses the bridge connection as one message of
// the bridged plugin's enumeration (BridgedPluginLayout.h); audio blocks cross the
// block share, states the state share in pieces.
//
// Loading is asynchronous for the wrapper: the constructor starts the bridge
// program on a thread of its own, which connects, loads and describes the plugin
// and then tells the state callback 0 (loaded) or 1 (failed). The scanner loads
// synchronously instead (no callback, then Load).
//
// A bridge that crashes, ends or stops answering disables the plugin (the host's
// OnProcessingDisabled, reason 0) once; every later call fails at once and the
// audio passes through.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioPlug.h"
#include "BridgedConnection.h"

// Bitness codes of a plugin file and of the wrapper.
enum : int32_t { bcUnknown = 0, bc32 = 2, bc64 = 3 };

// The load's end, as the state callback hears it.
enum : int32_t { bsLoaded = 0, bsFailed = 1 };
using TBridgedStateCallback = std::function<void(int32_t State)>;

class TBridgedPlugin;

// The bridged plugin's editor. The bridge program opens the plugin's editor in a
// window of its own: a child of the window given to Open or, with the external
// window (the plugin's option "BridgedExternalWindow"), a top-level window owned by
// the top-level window of the one given. Either way the window belongs to the
// program: GetWindowHandle gives it, and once the program is gone the editor is
// closed and nothing is sent.
class TBridgedPluginEditor : public TBaseAudioPluginEditor {
 public:
  explicit TBridgedPluginEditor(TBridgedPlugin* Plugin) : FPlugin(Plugin) {}

  // Only when not open and the program is there; waits up to the editor's time-out.
  bool Open(HWND Parent, int32_t X, int32_t Y) override;
  void CloseEditor() override;
  // The plugin's editor refresh in the program while the editors are refreshed
  // (property 8), and its idle call; neither is waited for.
  void RefreshEditor() override;
  void EditorIdle() override;
  void SetPosition(int32_t X, int32_t Y) override;
  void ReadSize() override;
  HWND GetWindowHandle() override;
  void Show(bool Visible) override;
  bool GetExternal() const { return FExternal; }

 private:
  friend class TBridgedPlugin;
  // Asks the program to do Flags (es...) and takes the size that it answers.
  void Place(int32_t Flags);
  // bpEditorIdle with Arg1 = Refresh.
  void Idle(bool Refresh);
  // The size the plugin took in the program, bounded as in process.
  void TakeSize(int64_t Width, int64_t Height);
  // False, and the editor closed, once the program is gone.
  bool Alive();

  TBridgedPlugin* FPlugin;
  HWND FWindow = nullptr;
  bool FExternal = false;
};

class TBridgedPlugin : public TBaseAudioPlugin {
 public:
  TBridgedPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo, const TAudioPluginSettings& Settings,
                 TBridgedStateCallback Callback);
  ~TBridgedPlugin() override;

  // The bitness code of a plugin file: VST 2 and VST 3 kinds from the file's header,
  // DirectX 32-bit, others unknown.
  static int32_t GetPluginBitness(int32_t Kind, const String& FileName);
  // VST 2 and VST 3 kinds; never DirectX or native ones.
  static bool CanBridge(int32_t Kind);

  // The scanner's synchronous load: true when the plugin opened. Skip (from any
  // thread) ends a load under way and tells the program to stop.
  bool Load();
  void Skip();
  bool GetLoaded() const { return FLoaded.load(); }
  bool GetSkipped() const { return FSkipped.load(); }
  // True until the starting thread has finished.
  bool GetLoadPending() const { return FPending.load(); }
  // The program connected (false: it never started or never joined).
  bool GetStarted() const { return FStarted.load(); }
  // The bitness code of the plugin in the program (3 = 64-bit), which the wrapper's
  // state saves.
  int32_t GetBridgeState() const { return FBitness; }
  // Tells the program to stop (no answer is waited for); the plugin is dead after.
  void Stop();
  bool GetToldToStop() const { return FToldToStop.load(); }
  bool GetDead() const { return FDead.load(); }
  const String& GetVendor() const { return FVendor; }
  bool GetIsShell() const { return FIsShell; }
  HANDLE GetProcess() const { return FProcess; }
  // Asked at every editor open: true opens it in a top-level window of its own.
  std::function<bool()> ExternalWindow;

  bool PrepareProcessing() override;
  void ProcessNative(double** Inputs, double** Outputs, int32_t Frames) override;
  void Process(float** Inputs, float** Outputs, int32_t Frames) override;
  void Reset() override;
  void AddMidiEvent(int32_t Port, uint32_t Message, int32_t FrameOffset) override;
  void SetSampleRate(int32_t Rate) override;
  void SetBlockSize(int32_t Size) override;
  void SetTempo(double Bpm) override;
  void SetTiming(const TSongTiming& Timing) override;
  void SetPlaying(bool Playing) override;
  void SetProcessMode(int32_t Flags) override;
  void SetLatencies(int32_t Input, int32_t Output) override;
  void SaveState(TStream* Stream, int32_t Mode, int32_t Flags) override;
  bool LoadCubasePreset(TStream* Stream, bool IsBank) override;
  bool SaveCubasePreset(TStream* Stream, bool SingleProgram) override;
  bool LoadVst3Preset(TStream* Stream) override;
  void Idle() override;
  String GetNoteName(int32_t Note) override { return Text(gtNoteName, Note); }
  String GetParamName(int32_t Index) override { return Text(gtParamName, Index); }
  String GetParamDisplay(int32_t Index, bool) override { return Text(gtParamDisplay, Index); }
  String GetParamLabel(int32_t Index) override { return Text(gtParamLabel, Index); }
  float GetParamValue(int32_t Index) override;
  void SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) override;
  int32_t GetCurrentProgram() override;
  String GetProgramName(int32_t Index, bool) override { return Text(gtProgramName, Index); }
  void SetProgram(int32_t Index) override;
  void SetProgramName(int32_t Index, String& Name, bool Notify) override;
  void SetActive(bool Active) override;
  bool MatchesPlugin(const TPluginInfoRecord& Info) override;
  String GetVersionText() override { return FVersionText; }
  String GetCategory() override { return FCategory; }
  int32_t GetUniqueId() override { return FUniqueId; }
  void SetPinEnabled(bool IsInput, int32_t Index, bool Enabled) override;

 private:
  friend class TBridgedPluginEditor;
  struct TRelease {
    void operator()(TBridgeMessage* M) const { M->Release(); }
  };
  using TMessage = std::unique_ptr<TBridgeMessage, TRelease>;

  // The whole load on the calling thread.
  bool RunLoad();
  bool StartProgram();
  bool Describe();
  // A request with its arguments; nil when it was not answered (the plugin is then
  // disabled when the program hung or died) or the program could not do it.
  TMessage Call(uint32_t Id, int32_t Arg1 = 0, uint64_t Arg2 = 0, uint32_t Arg3 = 0, const String* Text = nullptr);
  bool Send(TBridgeMessage* M);
  String Text(uint32_t What, int32_t Index);
  // The program crashed, ended or hung: disabled once, a hung program is told to
  // stop and ended after the grace time.
  void Fail(bool Hung);
  void HandleHostCall(TBridgeMessage* M);
  // The first editor, made by the first description that names one.
  TBridgedPluginEditor* Editor() const;
  bool GrowBlocks(int32_t Frames, int32_t SampleSize);
  void RunBlocks(void** Inputs, void** Outputs, int32_t Frames, int32_t SampleSize);
  void PassThrough(void** Inputs, void** Outputs, int32_t From, int32_t Frames, int32_t SampleSize);
  bool StateToProgram(TStream* Stream, int32_t Flags);
  bool StateFromProgram(TStream* Stream, int32_t Flags);
  // The rest of Stream (up to the state bound) into the program's incoming buffer,
  // in pieces through the state share: its size, or -1.
  int64_t WritePieces(TStream* Stream);
  // Total bytes of what the program saved last, in pieces, into Stream.
  bool ReadPieces(TStream* Stream, uint64_t Total);
  // A preset file's bytes (the rest of Stream) handed to the plugin as What (bpr...);
  // Stream stands after what the plugin read.
  bool PresetToProgram(TStream* Stream, uint32_t What);

  std::unique_ptr<TBridgedConnection> FBridge;
  TBridgedStateCallback FCallback;
  HANDLE FProcess = nullptr;
  std::thread FStarter, FReaper;
  std::atomic<bool> FPending{false}, FStarted{false}, FLoaded{false}, FSkipped{false}, FDead{false},
      FToldToStop{false}, FDestroying{false};
  int32_t FBitness = bcUnknown;
  int32_t FInputChannels = 0, FOutputChannels = 0;
  int32_t FUniqueId = 0;
  bool FIsShell = false;
  String FVendor, FCategory, FVersionText = L"1";
  std::mutex FEventLock;
  std::vector<TBridgedMidiEvent> FEvents;  // for the next block
  std::vector<TBridgedMidiEvent> FBlockEvents;
};
