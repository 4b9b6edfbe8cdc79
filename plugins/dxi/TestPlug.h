// The adapter's concrete filter: hosts the workstation's engine. It loads the
// engine library, asks it for an engine object and passes it blocks, MIDI,
// transport, tempo and state; THostInstance is what the engine calls back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "BaseDxivane.h"
#include "EngineApi.h"

class TTestPlug;

class THostInstance final : public IVexoHost {
public:
  explicit THostInstance(TTestPlug* Owner) : FOwner(Owner) {}
  int32_t STDMETHODCALLTYPE HostDispatcher(int32_t Id, int32_t Index, intptr_t Value) override;
  int32_t STDMETHODCALLTYPE MidiOut(uint32_t Message, int32_t SamplePosition) override;

  int32_t HostVersion = 15;
  HWND AppWindow = nullptr;
  std::string Communication = "communication plugin";
  std::string AudioOutputName = "(DXi) Plugin audio output";
  std::string MidiOutputName = "(DXi) Plugin MIDI output";

private:
  TTestPlug* FOwner;
};

extern const TDxivaneRecord TestPlugRecord;

class TTestPlug final : public TBaseDxivane {
public:
  // The record is the engine host's own; a host of a wider engine passes its own.
  explicit TTestPlug(const TDxivaneRecord& Record = TestPlugRecord);
  bool HasEngine() const { return FEngine != nullptr; }
  int32_t TimeOffset() const { return FTimeOffset; }
  // The engine's MIDI output so far (host time, message); kept to a bounded count.
  const std::vector<std::pair<int32_t, uint32_t>>& MidiOutput() const { return FMidiOut; }

  HRESULT Transform(IMediaSample* Sample) override;
  std::string ProgramName(int32_t Index) override;
  std::string ItemName(int32_t List, int32_t) override { return List == 0 ? "0" : ""; }
  void BeginBlock(float* const* Buffers, int Frames) override;
  void RenderPart(int Frames) override;
  void EndBlock() override;
  void MidiMessage(uint32_t Msg, int Position) override;
  bool StateLoadSave(TStream& S, bool Save, uint32_t Version) override;
  uint32_t ExtraSizeMax() override { return 262144; }
  void SetSampleRate(int32_t Rate) override;
  void SetMaxBlockSize(int32_t Size) override;
  void DoSetEditor(IUnknown* Form) override;
  void DoCommand(int32_t Index, int32_t Value) override;
  void DoEditorTimer(bool On) override;
  void RefreshTick() override;

  static constexpr const char* ProcessingError = "An error occured in the processing of Loomwave.";
  static constexpr const char* LinkError =
      "Error|Loomwave couldn't be linked, probably because another instance of it is already running.";

private:
  friend class THostInstance;
  ~TTestPlug() override;
  // Runs Call on the engine in the guard with the FPU reset around it; a fault
  // drops the engine for good and tells the user.
  template <class F>
  bool EngineCall(F&& Call);
  void DropEngine();
  // Posts the refresh message to the editor's window; false when there is none.
  bool PostRefresh();

  bool FEngineNotice = false;
  bool FChannelNotice[16] = {};
  bool FPendingRefresh = false;
  THostInstance FHost{this};
  IVexoEngine* FEngine = nullptr;
  HMODULE FLibrary = nullptr;
  TCritSec FEngineLock;
  int32_t FTimeOffset = 0;
  int32_t FLastSentPosition = -1;
  bool FResendPosition = false;
  // The open editor (counted); the form lets go of it before it goes.
  ISynthEditorForm* FEditor = nullptr;
  std::vector<std::pair<int32_t, uint32_t>> FMidiOut;
  float* const* FBuffers = nullptr;
};

// Shows Text in a box of its own thread, so that the caller (the streaming
// thread) goes on.
void ShowDxivaneError(const char* Text);
