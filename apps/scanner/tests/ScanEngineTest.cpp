#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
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
    String bridge = VXT_BRIDGE_FOLDER;
    std::replace(bridge.begin(), bridge.end(), L'/', L'\\');
    SetBridgeFolder(bridge);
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

// The command line's probe without the bridge: in this process (for a 32-bit
// plugin), under the call guard. A plugin that crashes in its open costs its result, not the scanner; a
// shell lists its sub-plugins.
TEST(ScanEngine, ProbeInTheScanner) {
  TWorkstation ws({L"vxt_gain", L"vxt_crash_open", L"vxt_synth", L"vxt_shell"});
  TSweepling engine(ws.Root.wstring());
  const fs::path vst = ws.Root / L"Plugins" / L"VST";
  const bool is64 = sizeof(void*) == 8;
  TPluginScanResultArray r;
  ASSERT_TRUE(engine.ProbeVST2((vst / L"vxt_gain.dll").wstring(), r, sfVerify));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Kind, pkVstEffect);
  EXPECT_EQ(r[0].Flags & (rfVerified | rfError), rfVerified);
  EXPECT_EQ(ResultIs64(r[0]), is64);
  EXPECT_EQ(r[0].VendorName, L"Vxt Labs");
  EXPECT_EQ(r[0].NumOutputs, 2);
  EXPECT_NE(r[0].Magic, 0);
  r.clear();
  ASSERT_TRUE(engine.ProbeVST2((vst / L"vxt_synth.dll").wstring(), r, sfVerify));
  EXPECT_EQ(r.at(0).Kind, pkVstGenerator);
  r.clear();
  // A 64-bit plugin on a 64-bit system goes to the bridge all the same: there the
  // crash gives a failed result.
  if (is64) {
    engine.ProbeVST2((vst / L"vxt_crash_open.dll").wstring(), r, sfVerify);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].Flags & rfError);
  } else {
    EXPECT_FALSE(engine.ProbeVST2((vst / L"vxt_crash_open.dll").wstring(), r, sfVerify));
    EXPECT_TRUE(r.empty());
  }
  r.clear();
  if (fs::exists(vst / L"vxt_shell.dll")) {
    ASSERT_TRUE(engine.ProbeVST2((vst / L"vxt_shell.dll").wstring(), r, sfVerify));
    EXPECT_GT(r.size(), 1u);
    for (const TPluginScanResult& s : r) EXPECT_FALSE(s.Name.empty());
  }
  // Without verify the file is only listed, by its header's bitness.
  r.clear();
  ASSERT_TRUE(engine.ProbeVST2((vst / L"vxt_crash_open.dll").wstring(), r, 0));
  EXPECT_EQ(r.at(0).Flags, is64 ? rf64Bit : 0);
}

}  // namespace
