// The plain start window with its two timers taking turns, as the advertising
// panel drives them.
//   runtime_demo FOLDER
// Writes FOLDER\runtime-demo.ready once both timers have ticked, and ends when
// FOLDER\runtime-demo.shot appears (or after 30 s). Exit code 0 when both ticked.
#include "RuntimeFiles.h"
#include "RuntimeProcess.h"
#include "RuntimeWindow.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  const Text folder = argc > 1 ? Text(argv[1]) + L"\\" : rt::SpecialFolderPath(rt::SpecialFolder::Temp);
  const Text ready = folder + L"runtime-demo.ready", shot = folder + L"runtime-demo.shot";
  rt::FileDelete(ready);
  rt::FileDelete(shot);

  rt::StartWindow w;
  HWND label = nullptr;
  int shows = 0, hides = 0;
  const uint32_t started = rt::TickCount();
  auto tick = [&] {
    Text status = L"AdShowTimer: " + std::to_wstring(shows) + L"    AdHideTimer: " +
                  std::to_wstring(hides) + L"    height " + std::to_wstring(w.Height());
    SetWindowTextW(label, status.c_str());
    if (shows && hides && !rt::FileExists(ready)) rt::FileWrite(ready, ByteSet{'1'});
    if (rt::FileExists(shot) || rt::TickCount() - started > 30000) DestroyWindow(w.Handle());
  };
  w.AdHideTimer.OnTimer = [&] {
    w.AdHideTimer.SetInterval(0);
    w.SetHeight(400);
    w.AdShowTimer.SetInterval(300);
    ++hides;
    tick();
  };
  w.AdShowTimer.OnTimer = [&] {
    w.AdShowTimer.SetInterval(0);
    w.SetHeight(400 + 60 + 10);
    w.AdHideTimer.SetInterval(300);
    ++shows;
    tick();
  };
  w.OnCreated = [&] {
    label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 20, 20, 540, 24, w.Handle(),
                            nullptr, nullptr, nullptr);
    SendMessageW(label, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    w.AdHideTimer.SetInterval(300);
  };
  if (!w.Show()) return 1;
  rt::RunMessageLoop();
  return shows && hides ? 0 : 1;
}
