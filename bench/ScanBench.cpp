// The scanner's probe against a bare bridge start: 50 copies of the gain plugin are
// scanned with verify (each probe starts the bridge program, loads, describes and
// stops), and in the same run the bridge program is started, connected and stopped
// 50 times with nothing loaded. The difference is what the probe itself costs.
//   tools/wine-run build/win32 build/win32/bench/scan_bench.exe
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "IPC.Bridge.h"
#include "KXBridgeIntf.h"
#include "ScanEngine.h"

namespace {

constexpr int Copies = 50;
constexpr double Goal = 0.05;  // seconds per plugin above the bare bridge

double Seconds(std::chrono::steady_clock::time_point Since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Since).count();
}

String WinPath(const std::filesystem::path& P) { return P.wstring(); }

}  // namespace

int wmain() {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  const std::filesystem::path ws = std::filesystem::path(tmp) / (L"scan-bench-" + std::to_wstring(GetCurrentProcessId()));
  const std::filesystem::path vst = ws / L"Plugins" / L"VST";
  std::filesystem::create_directories(vst);
  for (int i = 0; i < Copies; ++i)
    std::filesystem::copy_file(VXB_GAIN, vst / (L"gain_" + std::to_wstring(i) + L".dll"));
  SetBridgeFolder(VXB_BRIDGE_FOLDER);

  auto t0 = std::chrono::steady_clock::now();
  {
    TSweepling engine(WinPath(ws));
    engine.StartScan(sfNoScannerExe | sfVerify | sfBridge);
  }
  const double scan = Seconds(t0) / Copies;

  t0 = std::chrono::steady_clock::now();
  int started = 0;
  for (int i = 0; i < Copies; ++i) {
    TBridge bridge;
    const HANDLE p = StartBridge(bridge, BridgeProgramPath(sizeof(void*) == 8), false, nullptr);
    if (p == INVALID_HANDLE_VALUE) continue;
    ++started;
    bridge.Shutdown();
    if (WaitForSingleObject(p, 10000) != WAIT_OBJECT_0) TerminateProcess(p, 1);
    CloseHandle(p);
  }
  const double bare = Seconds(t0) / Copies;
  std::error_code ec;
  std::filesystem::remove_all(ws, ec);

  std::printf("scan with verify: %.3f s per plugin (%d copies)\n", scan, Copies);
  std::printf("bare bridge start-connect-stop: %.3f s (%d of %d started)\n", bare, started, Copies);
  std::printf("difference: %.3f s per plugin, goal <= %.2f s: %s\n", scan - bare, Goal,
              scan - bare <= Goal ? "met" : "missed");
  return 0;
}
