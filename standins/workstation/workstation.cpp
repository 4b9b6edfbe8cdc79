// The workstation stand-in as a program: drives one plugin library through a
// session and prints the call trace (see WorkstationHost.h for its lines).
//
//   workstation.exe PLUGIN.dll [--blocks N] [--frames N]
//
// The session: create, sample rate 48000 and block size, half gain, the editor
// shown and hidden on the main window, N blocks rendered, the state saved, the
// gain changed, the state restored and read back, one more block, destroy.
// Exit code 0 when every step answered as expected.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "WorkstationHost.h"

int wmain(int Argc, wchar_t** Argv) {
  if (Argc < 2) {
    std::fputs("usage: workstation PLUGIN.dll [--blocks N] [--frames N]\n", stderr);
    return 2;
  }
  int Blocks = 2, Frames = 256;
  for (int i = 2; i + 1 < Argc; i += 2) {
    const int V = std::wcstol(Argv[i + 1], nullptr, 10);
    if (!std::wcscmp(Argv[i], L"--blocks") && V > 0 && V <= 1000) Blocks = V;
    else if (!std::wcscmp(Argv[i], L"--frames") && V > 0 && V <= 65536) Frames = V;
    else {
      std::fprintf(stderr, "bad option or value: %ls %ls\n", Argv[i], Argv[i + 1]);
      return 2;
    }
  }
  int Failures = 0;
  auto Check = [&](bool Ok, const char* What) {
    if (!Ok) {
      std::printf("ws check failed: %s\n", What);
      ++Failures;
    }
  };
  {
    TWorkstationHost Host(true);
    Host.Note("ws start");
    if (!Host.LoadPlugin(Argv[1])) return 1;
    Host.Dispatch(4, 0, 48000);
    Host.Dispatch(3, 0, Frames);
    Host.GetName(0, 0);
    Host.ProcessParam(0, 0x8000, 1);
    Host.Dispatch(0, 0, reinterpret_cast<intptr_t>(Host.MainWindow()));
    Host.Pump(100);
    Host.Dispatch(0, 0, 0);
    for (float Peak : Host.Render(Blocks, Frames, 1.0f)) Check(Peak == 0.5f, "rendered at half gain");
    const auto State = Host.SaveState();
    Check(!State.empty(), "state saved");
    Host.ProcessParam(0, 0x10000, 1);
    Check(Host.RestoreState(State), "state written back");
    Check(Host.ProcessParam(0, 0, 2) == 0x8000, "gain restored");
    for (float Peak : Host.Render(1, Frames, 1.0f)) Check(Peak == 0.5f, "restored gain renders");
    Host.DestroyPlugin();
    Check(!Host.Faulted(), "no fault in the plugin");
    Host.Note(Failures ? "ws done with failures" : "ws done");
  }
  return Failures ? 1 : 0;
}
