#pragma once
// The host that every plugin the wrapper hosts talks to: each of its calls becomes
// a call of the workstation's host object, a change of the wrapper's state, or a
// message posted to the wrapper's editor form. Calls that may come from the audio
// thread or from a plugin's own threads never touch the form or the workstation's
// user interface from there.
#include "AudioPlug.h"

class TSynthEditorForm;
class TWrapperOptionsInterface;

// The workstation's time as a hosted plugin asks for it.
struct TWrapperTime {
  double SampleRate = 44100;
  double Tempo = 140;
  int32_t Timing[3] = {0, 0, 0};  // as the workstation gave it (dispatcher id 14)
  double SongPositionFrames = 0;
  float TicksFactor = 0;          // 1 / ticks per beat, 0 when unknown
};

// What the plugin's host and the editor form need of the wrapper; the wrapper
// (TVexoWrapper) implements it. From any thread unless said.
class TWrapperHostInterface {
public:
  // The workstation's host object: its dispatcher, MIDI out, its lock, its
  // message line.
  virtual intptr_t HostDispatch(int32_t ID, intptr_t Index, intptr_t Value) = 0;
  virtual void HostMidiOut(uint32_t Msg, bool Immediate) = 0;
  virtual void HostLock(bool DoLock) = 0;
  virtual void HostMessage(const String& Text) = 0;
  virtual int32_t MidiOutPort() const = 0;  // -1: none

  // The plugin that is hosted, nil while none is; loading a saved state into it.
  virtual TBaseAudioPlugin* HostedPlugin() const = 0;
  virtual bool LoadingState() const = 0;
  virtual const String& Caption() const = 0;
  virtual TWrapperTime Time() const = 0;

  // The plugin changed parameter Index to Value.
  virtual void PluginParamChanged(int32_t Index, float Value) = 0;
  // GUI thread: forwards the values that other threads changed meanwhile.
  virtual void ForwardPendingParams() = 0;
  virtual void ShowHint(const String& Text) = 0;
  virtual void RefreshEditor() = 0;
  // The editor form, nil when it could not be made.
  virtual TSynthEditorForm* EditorForm() const = 0;
  // The options of the hosted plugin, which the form's settings pages show.
  virtual TWrapperOptionsInterface* Options() const = 0;
  // GUI thread: loads sub-plugin Index of the hosted shell's list in its place.
  virtual void LoadShellPlugin(int32_t Index) = 0;

  // GUI thread: a load still waits for its finishing step; FinishLoad runs it
  // and rebuilds the form.
  virtual bool LoadPending() const = 0;
  virtual void FinishLoad() = 0;

  // The plugin's pins changed: the buffers are prepared again before the next
  // block, or on the GUI thread by PrepareBuffersIfNeeded.
  virtual void BuffersChanged() = 0;
  virtual void PrepareBuffersIfNeeded() = 0;
  virtual void DisablePlugin(int32_t Reason) = 0;
  // Host opcode 17 with the latency that the workstation must align the wrapper's
  // output by: the plugin's own plus the fixed-buffer lag while that path is on.
  virtual void ReportLatency() = 0;

protected:
  ~TWrapperHostInterface() = default;
};

class TAudioPluginHost : public TAudioPluginHostIf {
public:
  explicit TAudioPluginHost(TWrapperHostInterface* AWrapper) : FWrapper(AWrapper) {}

  void OnParamChanged(int32_t Index, float Value) override;
  void OnEditorChanged(bool Resized) override;
  void OnHint(const String& Text, bool ToHost) override;
  void GetTimeInfo(int32_t What, TAudioTimeInfo& Answer) override;
  void OnMidiOut(uint32_t Message, bool Immediate) override;
  void OnSysExOut(int32_t, int32_t, const void*) override {}
  void OnNoteOn(int32_t, float, int32_t) override {}
  void OnNoteOff(int32_t, float, int32_t) override {}
  void OnNoteKill(int32_t, int32_t) override {}
  void OnRequestRefresh() override;
  int32_t ConvertTime(bool ToTicks, int32_t Value) override;
  void Log(const String& Text, int32_t Level) override;
  void Lock(bool DoLock) override;
  bool CanAutomate(int32_t) override { return true; }
  void OnUpdate(int32_t What, bool Immediate) override;
  bool IsPinConnected(int32_t, bool) override { return false; }
  void OnLatencyChanged(bool Restart) override;
  void OnIdle() override;
  void OnIOChanged() override;
  int32_t MessageBox(const String& Text, int32_t Flags) override;
  bool GetParamMenuEntry(int32_t Param, int32_t Entry, TParamMenuItem& Item) override;
  void OnParamNotify(int32_t Index, float Value) override;
  void PerformParamMenuCommand(int32_t Value1, int32_t Value2) override;
  // No size that a plugin's editor asks for is refused.
  bool CanResizeEditor(int32_t) override { return true; }
  int32_t ShowPopupMenu(const TMenuItemList& Items, int32_t X, int32_t Y) override;
  void OnProcessingDisabled(int32_t Reason) override;
  void OnVendorData(const void*, size_t) override {}
  void OnLatencyReport(int32_t Value) override;

private:
  bool Hosting() const;
  TWrapperHostInterface* FWrapper;
};

// A plugin's parameter value as the workstation's parameter calls speak it: 0 .. 1
// in 16.16 fixed point.
int32_t ParamToHost(float Value);
