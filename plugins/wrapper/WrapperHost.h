#pragma once
// The host that every plugin the wrapper hosts talks to: each of its calls becomes
// a call of the workstation's host object, a change of the wrapper's state, or a
// message posted to the wrapper's editor form. Calls that may come from the audio
// thread or from a plugin's own threads never touch the form or the workstation's
// user interface from there.
#include "AudioPlug.h"

class TVexoWrapper;

class TAudioPluginHost : public TAudioPluginHostIf {
public:
  explicit TAudioPluginHost(TVexoWrapper* AWrapper) : FWrapper(AWrapper) {}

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
  // No size that a plugin's editor asks for is refused.
  bool CanResizeEditor(int32_t) override { return true; }
  void ShowPopupMenu(const TMenuItemList& Items, int32_t X, int32_t Y) override;
  void OnProcessingDisabled(int32_t Reason) override;
  void OnVendorData(const void*, size_t) override {}
  void OnLatencyReport(int32_t Value) override;

private:
  bool Hosting() const;
  TVexoWrapper* FWrapper;
};

// A popup menu of the entries: the entry's index as command (plus one), flag 4
// greys it, 1 checks it, 2 makes a separator (unless the caption is already "-"),
// 16 starts a new column from the second entry on.
HMENU BuildPopupMenu(const TMenuItemList& Items);

// A plugin's parameter value as the workstation's parameter calls speak it: 0 .. 1
// in 16.16 fixed point.
int32_t ParamToHost(float Value);
