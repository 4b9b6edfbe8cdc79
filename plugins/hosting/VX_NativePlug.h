#pragma once
// The common native base of the plugin objects of this system (the wrapper derives
// from it) and its process-wide helper.
#include <cstdint>
#include <exception>
#include <vector>

#include "PlugNeighbours.h"
#include "SoundKernels.h"
#include "SysUtils.h"
#include "VX_PlugClass.h"

class TComponent;

// Runs a slot's body so that no C++ exception leaves it: a failure is written to
// the debug output and the slot answers Fallback. Every slot that the workstation
// calls goes through this.
template <class R, class F>
R VxSlot(R Fallback, F&& Body) noexcept {
  try {
    return Body();
  } catch (const std::exception& E) {
    OutputDebugStringA(E.what());
  } catch (...) {
    OutputDebugStringA("unknown exception in a plugin slot");
  }
  return Fallback;
}
template <class F>
void VxSlot(F&& Body) noexcept {
  VxSlot(0, [&] {
    Body();
    return 0;
  });
}

class TNativeVexoPlug : public TVexoPlug {
public:
  TNativeVexoPlug(intptr_t AHostTag, TVexoPlugHost* AHost);

  void VXCALL DestroyObject() override;
  intptr_t VXCALL Dispatcher(int32_t ID, intptr_t Index, intptr_t Value) override;
  void VXCALL Idle() override {}
  int32_t VXCALL ProcessEvent(int32_t EventID, int32_t EventValue, int32_t Flags) override;

  // Not called by the workstation: they follow its twenty slots.
  virtual void OnHint(const String& Text);
  virtual void IdleTick() {}

  // The host's "Plugin says: text" message box.
  void ShowHostMessage(const String& Text);
  void ShowHintText(const String& Text);
  // "^." and a letter 'a' .. 'u' for Position out of Total, then the text.
  void ShowProgress(const String& Text, int32_t Position, int32_t Total);
  // The same with the progress record's caption; the caption alone when Total < 1.
  void ProgressCallback(int32_t Position, int32_t Total);
  // Keeps Keep items of Menu, then appends the host's entries for the parameter.
  void FillParamMenu(TMenuItem& Menu, int32_t ParamIndex, int Keep, const TNotifyEvent& OnClick);
  // Keeps Keep items of Menu, then appends "(none)" and the host's named items of
  // Kind, numbered -N .. N, with a radio check on Selected.
  void FillNameMenu(TMenuItem& Menu, int32_t Kind, int32_t Selected, int Keep, const TNotifyEvent& OnClick);
  bool IsOwnControl(TControl* Control) const;

  intptr_t HostDispatch(int32_t ID, intptr_t Index, intptr_t Value) {
    return PlugHost->HostDispatcher(HostTag, ID, Index, Value);
  }

  TVexoPlugHost* PlugHost;
  TComponent* EditorForm = nullptr;  // owned
  TAudioRenderer* AudioRenderer = nullptr;  // owned
  void* MemoryBlock = nullptr;  // owned, freed with free()
  size_t MemorySize = 0;
  int32_t EventValue1 = 0;
  String HostText;

  // Most entries that a menu takes from the host: its answers end the list, but a
  // host that never does must not hang the menu.
  static constexpr int MaxHostMenuEntries = 1024;
  // Longest text read from a pointer the host hands over.
  static constexpr size_t MaxHostText = 32768;

protected:
  // Only DestroyObject frees the object; derived classes are destroyed through here.
  virtual ~TNativeVexoPlug();
};

// One per process.
class TPlugHelper {
public:
  TPlugHelper();
  ~TPlugHelper();
  // Runs on each animation frame while an editor is shown: the control under the
  // cursor becomes the application's mouse control and shows its hint.
  void PollHint();
  // The application's hint changed: the instance whose control it is hears it.
  void ApplicationHint();
  TAnimCallback HintPoller() { return {this, [](void* P) { static_cast<TPlugHelper*>(P)->PollHint(); }}; }

  HWND MainWindow = nullptr;
  std::vector<TNativeVexoPlug*> Instances;        // in creation order
  std::vector<TNativeVexoPlug*> EditorInstances;  // those whose editor is shown
};

TPlugHelper& PlugHelper();
// This component's own module file name (8-bit), read once.
const AnsiString& PlugModulePath();
// Reads an 8-bit text of at most MaxLen bytes at P (empty for nil).
AnsiString ReadBoundedText(const char* P, size_t MaxLen);
