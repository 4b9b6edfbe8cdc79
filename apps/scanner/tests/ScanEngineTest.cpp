#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "KXBridgeIntf.h"
#include "ScanEngine.h"

namespace {

namespace fs = std::filesystem;

// A workstation folder of this test with the plugins given, removed at the end.
struct TWorkstation {
  fs::path Root;
  explicit TWorkstation(std::initializer_list<const wchar_t*> Plugins) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    Root = fs::path(tmp) / (L"sweepling-engine-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64()));
    fs::create_directories(Root / L"Plugins" / L"VST");
    for (const wchar_t* p : Plugins)
      for (const wchar_t* ext : {L".dll", L".vxt"}) {
        const fs::path from = fs::path(VXT_VST2_DIR) / (String(p) + ext);
        if (fs::exists(from)) fs::copy_file(from, Root / L"Plugins" / L"VST" / (String(p) + ext));
      }
    SetBridgeFolder(VXT_BRIDGE_FOLDER);
  }
  ~TWorkstation() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
};

bool WaitFor(const std::function<bool()>& Cond, int Ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (!Cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
  return true;
}

const uint32_t Flags = sfNoScannerExe | sfVerify | sfBridge | sfThreaded;

// Cancel during the probe of a plugin that never returns from its open: the probe
// is skipped at once (not at its time-out), the plugin is recorded with the error
// and skipped flags, and the scan ends.
TEST(ScanEngine, AbortSkipsAHangingProbeAndEndsTheScan) {
  TWorkstation ws({L"vxt_hang_open", L"vxt_gain"});
  TSweepling engine(ws.Root.wstring());
  engine.ProbeTimeout = 120000;
  std::atomic<bool> probing{false}, done{false};
  engine.OnScanning = [&](const String& File, int32_t, int32_t Total, int32_t) {
    if (Total > 0 && File.find(L"vxt_hang_open") != String::npos) probing = true;
  };
  engine.OnDone = [&] { done = true; };
  const auto t0 = std::chrono::steady_clock::now();
  engine.StartScan(Flags);
  ASSERT_TRUE(WaitFor([&] { return probing.load(); }, 60000));
  Sleep(500);  // let the probe reach the plugin's open
  engine.Abort(false);
  ASSERT_TRUE(WaitFor([&] { return done.load(); }, 30000));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60));
  engine.WaitForScan();
  bool found = false;
  for (const TPluginScanResult& r : engine.GetResults())
    if (r.FileNames[pfVst32].find(L"vxt_hang_open") != String::npos || r.FileNames[pfVst64].find(L"vxt_hang_open") != String::npos) {
      found = true;
      EXPECT_EQ(r.Flags & (rfError | rfSkipped), rfError | rfSkipped);
    }
  EXPECT_TRUE(found);
}

// The probe's time-out skips a hanging plugin by itself; Destroy during a scan
// returns.
TEST(ScanEngine, ProbeTimeOutAndDestroyDuringAScan) {
  TWorkstation ws({L"vxt_hang_open"});
  {
    TSweepling engine(ws.Root.wstring());
    engine.ProbeTimeout = 2000;
    engine.StartScan(Flags & ~uint32_t(sfThreaded));
    ASSERT_EQ(engine.GetResults().size(), 1u);
    EXPECT_EQ(engine.GetResults()[0].Flags & (rfError | rfSkipped), rfError | rfSkipped);
  }
  auto engine = std::make_unique<TSweepling>(ws.Root.wstring());
  engine->StartScan(Flags);
  Sleep(300);
  engine.reset();  // aborts, waits for the thread
  SUCCEED();
}

}  // namespace
