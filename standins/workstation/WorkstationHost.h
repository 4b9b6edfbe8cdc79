#pragma once
// A stand-in for the workstation: it loads a plugin library through
// CreatePlugInstance, answers the host opcodes that our plugins send, runs a GUI
// thread that pumps messages (the plugin's main thread) and an audio thread that
// renders, saves and restores state through an IStream, and records every call in
// both directions as one trace line:
//
//   host <slot> tag=<t> <arguments> -> <answer>   the plugin called the host object
//   plug <slot> <arguments> -> <result>           the workstation called the plugin
//   ws <what> <details>                           the workstation's own steps
#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VX_PlugClass.h"

// What dispatcher id 8 points at (packed): kind, plugin name, file name, class id.
#pragma pack(push, 1)
struct TLoadRecord {
  int32_t Kind;
  const char* Name;
  const char* FileName;
  const GUID* ClassId;
};
#pragma pack(pop)

// The wrapper keeps per-plugin options in the user's registry; the stand-in sets
// them as a user would on the wrapper's settings page, and clears them all.
inline const wchar_t* const WrapperOptionsRoot = L"Software\\Brightmoor\\Shared\\Plugins\\Vexo wrapper";
// A DWORD option of a plugin: Folder "VST" with the plugin's name, or "VST3" with
// its class id in braces.
bool SetPluginOption(const std::wstring& Folder, const std::wstring& Plugin, const std::wstring& Option, DWORD Value);
// A DWORD option of a VST 2 plugin, by the plugin's name.
inline bool SetVstPluginOption(const std::wstring& PluginName, const std::wstring& Option, DWORD Value) {
  return SetPluginOption(L"VST", PluginName, Option, Value);
}
void DeleteWrapperOptions();
// Interleaved stereo floats as a 16-bit stereo WAV file at Rate; false when it
// could not be written.
bool WriteWav16(const std::wstring& Path, const std::vector<float>& Samples, int Rate);

// One plugin of the workstation's plugin database: a locate request (host opcode 7)
// for Library (the request's file name, in any letter case) in that bitness (locate
// flag 16 asks for 64 bits) answers File with the items that are given.
struct TPluginDatabaseEntry {
  std::string Library;
  bool Is64Bit = false;
  std::string File;
  int32_t Class = -1;  // the plugin kind the database has for it; -1: not said
  int32_t Magic = 0;   // 0: not said
  GUID ClassId{};      // all zero: not said
};

class TWorkstationHost;
// A program argument as 8-bit text in the system code page, as the plugin interface takes paths.
std::string NarrowArg(const wchar_t* Arg);
// For a demo's screenshot: shows the plugin's editor in the main window, writes
// SIGNAL.ready once it is up and waits for SIGNAL.shot (at most ten seconds). The
// editor stays shown.
void ShowEditorForScreenshot(TWorkstationHost& Host, const std::wstring& Signal);

class TWorkstationHost : public TVexoPlugHost {
public:
  // Echo prints each trace line to standard output as it is recorded. Visible
  // shows the main window; tests leave it hidden, since showing and hiding a
  // top-level window costs seconds on a display without a window manager.
  explicit TWorkstationHost(bool Echo, bool Visible = true);
  ~TWorkstationHost();

  // Loads the library and creates its plugin object on the GUI thread.
  bool LoadPlugin(const std::wstring& Path, intptr_t Tag = 1);
  // Creates the plugin object of a library that is loaded already (a plugin built
  // into the program), on the GUI thread.
  bool CreatePlugin(TCreatePlugInstance Create, intptr_t Tag = 1);
  // Runs Body on the GUI thread and waits for it.
  void RunOnGui(const std::function<void()>& Body);
  // Destroys the plugin object and frees the library.
  void DestroyPlugin();

  // The plugin's operations as the workstation calls them: on the GUI thread,
  // rendering on the audio thread.
  intptr_t Dispatch(int32_t ID, intptr_t Index, intptr_t Value);
  int32_t ProcessParam(int32_t Index, int32_t Value, int32_t RecFlags);
  std::string GetName(int32_t Section, int32_t Index);
  // Renders Blocks blocks of Frames stereo frames from a constant input; returns
  // the peak of each block.
  std::vector<float> Render(int Blocks, int Frames, float Input);
  // Renders an interleaved stereo signal in blocks of Frames frames (the last one
  // may be shorter) on the audio thread; returns the output. Quiet: one trace line
  // for the whole signal.
  std::vector<float> RenderSignal(const std::vector<float>& Input, int Frames);
  // A short MIDI message into the plugin (port in the high byte), on the GUI thread.
  void MidiIn(uint32_t Msg);
  // The song's tempo (event 0 of ProcessEvent), on the GUI thread.
  void SetTempo(int32_t Bpm);
  // Dispatcher id 8 of a plugin that hosts others (the wrapper): loads the plugin
  // of that kind, name and file. ClassId picks one class of a library of several
  // (VST 3); nil: the all-zero id.
  intptr_t LoadHosted(int32_t Kind, const std::string& Name, const std::string& FileName,
                      const GUID* ClassId = nullptr);
  std::vector<uint8_t> SaveState();
  bool RestoreState(const std::vector<uint8_t>& State);
  // The main window's client area, which fits the plugin's editor window after
  // dispatcher id 0 and whenever the editor's size changes while it is shown.
  SIZE FrameClientSize() const;
  // Lets the GUI thread pump messages for a while (timers of the plugin run).
  void Pump(DWORD Ms);

  void Note(const std::string& Line);
  std::vector<std::string> Trace() const;
  // The trace lines recorded since the mark.
  size_t Mark() const;
  std::vector<std::string> TraceSince(size_t Mark) const;
  // Waits (pumping, at most Ms) for the end of a plugin load begun after Mark: a
  // bridged load answers at once and tells its end by the parameter count. True
  // when the plugin came up.
  bool WaitForLoad(size_t Mark, DWORD Ms);
  TVexoPlug* Plug() const { return FPlug; }
  HWND MainWindow() const { return FWindow; }
  // The answer to locate requests (host opcode 7): "file|key=value..." as the
  // workstation's plugin database gives it; empty answers nil.
  std::string LocateAnswer;
  // Plugins the database knows; a request that names one is answered from it, any
  // other with LocateAnswer.
  std::vector<TPluginDatabaseEntry> PluginDatabase;
  // The loop that host opcode 38 answers: start and end in beats.
  double LoopBeats[2] = {0, 0};
  // Set when a call into the plugin raised a hardware exception.
  bool Faulted() const { return FFaulted; }

  // The host object's slots (the plugin calls these).
  intptr_t VXCALL HostDispatcher(intptr_t HostTag, int32_t ID, intptr_t Index, intptr_t Value) override;
  void VXCALL OnParamChanged(intptr_t HostTag, int32_t Index, int32_t Value) override;
  void VXCALL OnHint(intptr_t HostTag, const char* Text) override;
  void VXCALL Lock() override;
  void VXCALL Unlock() override;
  intptr_t VXCALL HostSlot5() override;
  intptr_t VXCALL HostSlot6() override;
  intptr_t VXCALL HostSlot7() override;
  intptr_t VXCALL HostSlot8() override;
  void VXCALL MidiOut(intptr_t HostTag, uint32_t Msg) override;
  void VXCALL MidiOutNow(intptr_t HostTag, uint32_t Msg) override;

private:
  void GuiMain(HANDLE Ready);
  // Runs a call into the plugin under the guard for foreign code.
  void Guarded(const char* What, const std::function<void()>& Call);
  static LRESULT CALLBACK WndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  // GUI thread: the frame's size for the editor's window (no change when it fits).
  void FitFrameToEditor();
  bool FEditorShown = false;

  bool FEcho;
  bool FVisible;
  mutable std::mutex FTraceLock;
  std::vector<std::string> FTrace;
  std::thread FGui;
  HWND FWindow = nullptr;
  HMODULE FLibrary = nullptr;
  TVexoPlug* FPlug = nullptr;
  bool FFaulted = false;
  double FSongPosition = 0;
  std::string FLocated;  // the database's last answer, which the plugin reads after the call
};
