#pragma once
// The bridge program's side of a bridged plugin: it opens the plugin that the
// wrapper names (a VST 2 plugin with TVSTPlugin, a VST 3 one with TVST3Plugin),
// answers the wrapper's requests on the program's main thread (the plugin thread)
// and processes the blocks of the block share on a real-time thread of its own.
// The plugin's calls to its host go back to the wrapper as messages.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioPlug.h"
#include "BridgedConnection.h"

class TBridgeSideHost;

class TBridgeHosting {
 public:
  explicit TBridgeHosting(TBridgedConnection& Bridge);
  ~TBridgeHosting();
  TBridgeHosting(const TBridgeHosting&) = delete;
  TBridgeHosting& operator=(const TBridgeHosting&) = delete;

  // A message of the bridged plugin's enumeration, on the main thread; false for
  // any other message.
  bool Handle(TBridgeMessage* Message);
  // Ends the real-time thread and frees the plugin.
  void Close();
  // A count of blocks taken, for the stand-in's crash and hang modes; set before
  // every block when given.
  std::function<void(int Block)> OnBlock;

 private:
  friend class TBridgeSideHost;
  void Load(TBridgeMessage* M);
  void Describe(TBridgeMessage* M);
  void GetText(TBridgeMessage* M);
  void GetShellEntry(TBridgeMessage* M);
  void SaveState(TBridgeMessage* M);
  void ReadState(TBridgeMessage* M);
  void WriteState(TBridgeMessage* M);
  void LoadState(TBridgeMessage* M);
  void SavePreset(TBridgeMessage* M);
  void LoadPreset(TBridgeMessage* M);
  // The plugin's first editor, nil without one.
  TBaseAudioPluginEditor* Editor() const;
  // The editor in the wrapper's window or in a window of ours owned by it.
  void EditorOpen(TBridgeMessage* M);
  void EditorClose();
  void EditorSize(TBridgeMessage* M);
  // The plugin's editor changed: the wrapper hears its size while it is open.
  void EditorChanged(bool Resized);
  // The external window fits the editor's size.
  void FitEditorWindow();
  // S becomes what bpReadState reads out; false when it is beyond the state bound.
  bool Keep(TMemoryStream& S);
  // The bytes that bpWriteState gathered, as long as M says, go to Into under the
  // processing lock; M's Arg2 becomes what was read of them. False when they are
  // not what M says.
  bool TakeIncoming(TBridgeMessage* M, const std::function<void(TMemoryStream&)>& Into);
  void RealTime();
  void ProcessBlock(TBridgedBlockHeader& H, uint64_t ShareSize);
  // A host call of the plugin back to the wrapper (no reply).
  void Tell(uint32_t Id, int32_t Arg1 = 0, uint64_t Arg2 = 0, uint32_t Arg3 = 0, const String* Text = nullptr);

  TBridgedConnection& FBridge;
  std::unique_ptr<TBridgeSideHost> FHost;
  std::unique_ptr<TBaseAudioPlugin> FPlugin;
  // Held for a block, and by the main thread for what must not change under one.
  std::mutex FProcessingLock;
  std::thread FRealTime;
  HANDLE FStop;
  std::atomic<int> FBlocks{0};
  TBridgedTime FTime{};
  std::vector<uint8_t> FSaved;     // the state last saved, read out in pieces
  std::vector<uint8_t> FIncoming;  // the state being written in pieces
  // The top-level window of an editor opened in a window of its own.
  HWND FEditorWindow = nullptr;
  std::vector<float*> FFloatIn, FFloatOut;
  std::vector<double*> FDoubleIn, FDoubleOut;
};
