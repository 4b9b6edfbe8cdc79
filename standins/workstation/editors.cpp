// The workstation stand-in shows the editors of plugins that a plugin library hosts
// (the wrapper's copies), one after the other, for a demo's screenshots: for each
// group of arguments it loads the library, loads the plugin through dispatcher id 8
// (a bridged plugin's load ends later), shows the library's editor in its main window
// (dispatcher id 0) and, once the frame has taken the editor's size, writes
// SIGNAL-N.ready holding the frame's place on the screen (WxH+X+Y) and waits for
// SIGNAL-N.shot (at most ten seconds).
//
//   workstation_editors.exe SIGNAL { LIBRARY.dll KIND NAME FILE|- {CLASS-ID}|- } ...
//
// Exit code 0 when every plugin loaded and showed its editor.
#include <windows.h>

#include <cstdio>
#include <string>

#include "WorkstationHost.h"

namespace {

bool FileThere(const std::wstring& Path) { return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Waits (at most Ms) for the frame to fit the editor's window.
bool WaitForFit(TWorkstationHost& Host, DWORD Ms) {
  for (DWORD Start = GetTickCount(); GetTickCount() - Start < Ms; Sleep(20)) {
    const HWND Editor = Host.Plug() ? Host.Plug()->EditorHandle : nullptr;
    RECT E{};
    if (!Editor || !GetWindowRect(Editor, &E)) continue;
    const SIZE F = Host.FrameClientSize();
    if (F.cx == E.right - E.left && F.cy == E.bottom - E.top) return true;
  }
  return false;
}

}  // namespace

int wmain(int Argc, wchar_t** Argv) {
  if (Argc < 7 || (Argc - 2) % 5 != 0) {
    std::fputs("usage: workstation_editors SIGNAL { LIBRARY.dll KIND NAME FILE|- {CLASS-ID}|- } ...\n", stderr);
    return 2;
  }
  const std::wstring Signal = Argv[1];
  int Rc = 0;
  TWorkstationHost Host(false, true);
  for (int At = 2, N = 1; At + 5 <= Argc; At += 5, ++N) {
    const std::wstring Library = Argv[At], Name = Argv[At + 2], File = Argv[At + 3], Id = Argv[At + 4];
    GUID ClassId{};
    if (Id != L"-" && FAILED(CLSIDFromString(Id.c_str(), &ClassId))) {
      std::printf("editors: %ls is not a class id\n", Id.c_str());
      return 2;
    }
    if (!Host.LoadPlugin(Library)) return 1;
    Host.Dispatch(4, 0, 48000);
    Host.Dispatch(3, 0, 256);
    const size_t Mark = Host.Mark();
    const intptr_t Loaded = Host.LoadHosted(_wtoi(Argv[At + 1]), NarrowArg(Name.c_str()),
                                            File == L"-" ? "" : NarrowArg(File.c_str()), Id == L"-" ? nullptr : &ClassId);
    // A bridged load answers 0 and ends later, when the workstation hears the parameter count.
    if (Loaded != 1 && !(Loaded == 0 && Host.WaitForLoad(Mark, 60000))) {
      std::printf("editors: %ls did not load\n", Name.c_str());
      Rc = 1;
    } else {
      Host.Dispatch(0, 0, reinterpret_cast<intptr_t>(Host.MainWindow()));
      if (!WaitForFit(Host, 5000)) std::printf("editors: the frame did not take the editor's size\n");
      RedrawWindow(Host.MainWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      RECT R{};
      GetWindowRect(Host.MainWindow(), &R);
      const std::wstring Ready = Signal + L"-" + std::to_wstring(N) + L".ready";
      if (FILE* F = _wfopen(Ready.c_str(), L"w")) {
        std::fprintf(F, "%ldx%ld+%ld+%ld\n", R.right - R.left, R.bottom - R.top, R.left, R.top);
        std::fclose(F);
      }
      std::printf("editors: %ls shown, %ldx%ld\n", Name.c_str(), R.right - R.left, R.bottom - R.top);
      std::fflush(stdout);
      const std::wstring Shot = Signal + L"-" + std::to_wstring(N) + L".shot";
      for (int i = 0; i < 100 && !FileThere(Shot); ++i) Sleep(100);
      Host.Dispatch(0, 0, 0);
    }
    Host.DestroyPlugin();
  }
  return Rc;
}
