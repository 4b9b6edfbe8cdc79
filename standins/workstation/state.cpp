// The workstation stand-in saves a project's wrapper state and opens the project
// again: it loads a plugin library that hosts an instrument (the wrapper's
// generator copy, hosting a VST 2 synth, in process or bridged) as the phrase demo sets it up, saves the
// state through an IStream into a file, destroys the wrapper, restores the state
// into a new one and saves it once more. The two saves must be the same bytes.
//
//   workstation_state.exe WRAPPER.dll INSTRUMENT.dll STATE_FILE [SIGNAL]
//
// With SIGNAL the restored wrapper's editor is shown in the main window: SIGNAL.ready
// is written once it is up, and the program goes on when SIGNAL.shot appears (a
// screenshot was taken) or after ten seconds.
//
// Exit code 0 when the instrument came back and the two states are identical.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "WorkstationHost.h"

int wmain(int Argc, wchar_t** Argv) {
  if (Argc != 4 && Argc != 5) {
    std::fputs("usage: workstation_state WRAPPER.dll INSTRUMENT.dll STATE_FILE [SIGNAL]\n", stderr);
    return 2;
  }
  SetVstPluginOption(L"Vxt Synth", L"MIDIInPort", 0);
  int Rc = 0;
  std::vector<uint8_t> Saved, Again;
  std::string Name, Param;
  int32_t Value = 0, Restored = -1;
  {
    TWorkstationHost Host(false, false);
    if (!Host.LoadPlugin(Argv[1])) return 1;
    Host.Dispatch(4, 0, 48000);
    Host.Dispatch(3, 0, 256);
    const size_t Mark = Host.Mark();
    if (Host.LoadHosted(4, "Vxt Synth", NarrowArg(Argv[2])) != 1 && !Host.WaitForLoad(Mark, 60000)) {
      std::puts("state: the instrument did not load");
      return 1;
    }
    Host.Dispatch(9, 1, 0);             // program "Loud", as the phrase plays it
    Host.ProcessParam(0, 0x6000, 0x11);  // and a level of the user's own
    Value = Host.ProcessParam(0, 0, 2);
    Saved = Host.SaveState();
    Host.DestroyPlugin();
  }
  FILE* F = _wfopen(Argv[3], L"wb");
  if (!F || std::fwrite(Saved.data(), 1, Saved.size(), F) != Saved.size()) Rc = 1;
  if (F) std::fclose(F);
  std::printf("state saved: %u bytes to %ls\n", unsigned(Saved.size()), Argv[3]);
  {
    // The project opened again: a new wrapper gets the state.
    const std::wstring Signal = Argc == 5 ? Argv[4] : L"";
    TWorkstationHost Host(false, !Signal.empty());
    if (!Host.LoadPlugin(Argv[1])) return 1;
    Host.Dispatch(4, 0, 48000);
    Host.Dispatch(3, 0, 256);
    const size_t Mark = Host.Mark();
    Host.RestoreState(Saved);
    if (Host.GetName(0, 0).empty()) Host.WaitForLoad(Mark, 60000);  // a bridged synth comes up later
    Param = Host.GetName(0, 0);
    Name = Host.GetName(6, 1);
    Restored = Host.ProcessParam(0, 0, 2);
    Again = Host.SaveState();
    if (!Signal.empty()) {
      ShowEditorForScreenshot(Host, Signal);
      Host.Dispatch(0, 0, 0);
    }
    if (Host.Faulted()) Rc = 1;
    Host.DestroyPlugin();
  }
  std::printf("state restored: plugin parameter 0 \"%s\" = %d (saved %d), program 1 \"%s\"\n", Param.c_str(),
              Restored, Value, Name.c_str());
  if (Param.empty() || Restored != Value) Rc = 1;
  if (Again == Saved) {
    std::puts("state restored: identical");
  } else {
    std::printf("state restored: differs (%u bytes against %u)\n", unsigned(Again.size()), unsigned(Saved.size()));
    Rc = 1;
  }
  DeleteWrapperOptions();
  return Rc;
}
