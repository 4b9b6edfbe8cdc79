// Bridge round trips against the bare minimum between the same two processes:
// an echo request through the bridge, and a ping-pong of two named events with
// the stand-in (mode pingpong), measured in alternating blocks in one run.
//   tools/wine-run build/win64 build/win64/bench/bridge_bench.exe [--rounds N] [--other-only]
// The 64-bit run also starts the 32-bit benchmark for the 32→64 row, when built.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KXBridgeIntf.h"
#include "StandInBridgeIds.h"

namespace {

constexpr int Bits = sizeof(void*) * 8;
constexpr int OtherBits = Bits == 64 ? 32 : 64;

double Microseconds(LONGLONG Ticks) {
  static LARGE_INTEGER Frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return double(Ticks) * 1e6 / double(Frequency.QuadPart);
}

LONGLONG Counter() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

// User and kernel time of a process, in milliseconds.
double CpuMs(HANDLE Process) {
  FILETIME c, e, k, u;
  if (!GetProcessTimes(Process, &c, &e, &k, &u)) return 0;
  auto Ticks = [](FILETIME f) { return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  return double(Ticks(k) + Ticks(u)) / 1e4;
}

struct TSeries {
  std::vector<double> Us;
  double Cpu = 0;
  double P(double q) {
    std::sort(Us.begin(), Us.end());
    return Us.empty() ? 0 : Us[std::min(Us.size() - 1, size_t(q * double(Us.size())))];
  }
};

class TBenchBridge : public TBridge {
 public:
  ~TBenchBridge() override { Shutdown(); }
  void Log(const String&) override {}
};

// One row: this process against the stand-in at Program.
bool Measure(const char* Pair, const String& Program, int Rounds) {
  TBenchBridge Bridge;
  SetEnvironmentVariableW(L"VX_BRIDGE_MODE", L"pingpong");
  HANDLE Process = StartBridge(Bridge, Program, false, nullptr);
  if (Process == INVALID_HANDLE_VALUE) {
    std::printf("%-8s  the stand-in did not start\n", Pair);
    return false;
  }
  HANDLE Ping = CreateEventW(nullptr, FALSE, FALSE, (Bridge.GetAddress() + L"_pingpong_ping").c_str());
  HANDLE Pong = CreateEventW(nullptr, FALSE, FALSE, (Bridge.GetAddress() + L"_pingpong_pong").c_str());
  TBridgeMessage* m = Bridge.NewMessage(bcMessages, smEcho, bmfWantsReply);
  TSeries Bare, Bridged;
  bool Ok = true;
  auto Run = [&](TSeries& s, bool Through, int n) {
    const double Cpu0 = CpuMs(GetCurrentProcess()) + CpuMs(Process);
    for (int i = 0; i < n && Ok; ++i) {
      const LONGLONG t0 = Counter();
      if (Through) {
        m->Header()->Id = smEcho;
        m->Header()->Flags = bmfWantsReply;
        Ok = Bridge.SendMessage(bcMessages, m, false, 5000);
      } else {
        SetEvent(Ping);
        Ok = WaitForSingleObject(Pong, 5000) == WAIT_OBJECT_0;
      }
      s.Us.push_back(Microseconds(Counter() - t0));
    }
    s.Cpu += CpuMs(GetCurrentProcess()) + CpuMs(Process) - Cpu0;
  };
  TSeries Warm;
  Run(Warm, false, 200);
  Run(Warm, true, 200);
  // Alternating blocks, so a change of load on the machine falls on both alike.
  constexpr int Blocks = 10;
  for (int b = 0; b < Blocks && Ok; ++b) {
    Run(Bare, false, Rounds / Blocks);
    Run(Bridged, true, Rounds / Blocks);
  }
  m->Release();
  CloseHandle(Ping);
  CloseHandle(Pong);
  if (!Ok) {
    std::printf("%-8s  a round trip failed\n", Pair);
  } else {
    const double PerK = 1000.0 / double(Bare.Us.size());
    const double BareP50 = Bare.P(0.5), BridgedP50 = Bridged.P(0.5);
    std::printf("%-8s %8.1f %8.1f %8.1f %8.1f | %8.1f %8.1f %8.1f %8.1f | %6.2fx\n", Pair, BareP50, Bare.P(0.99),
                Bare.P(1.0), Bare.Cpu * PerK, BridgedP50, Bridged.P(0.99), Bridged.P(1.0), Bridged.Cpu * PerK,
                BridgedP50 / BareP50);
  }
  std::fflush(stdout);
  Bridge.Shutdown();
  if (WaitForSingleObject(Process, 10000) != WAIT_OBJECT_0) TerminateProcess(Process, 1);
  CloseHandle(Process);
  return Ok;
}

// Runs the other bitness's benchmark for its row against this bitness.
void RunOther(const String& Bench, int Rounds) {
  if (GetFileAttributesW(Bench.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("%d->%d    not built (%ls)\n", OtherBits, Bits, Bench.c_str());
    return;
  }
  String Line = L"\"" + Bench + L"\" --other-only --rounds " + std::to_wstring(Rounds);
  std::vector<wchar_t> Buffer(Line.begin(), Line.end());
  Buffer.push_back(0);
  STARTUPINFOW s{};
  s.cb = sizeof s;
  s.dwFlags = STARTF_USESTDHANDLES;
  s.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  s.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  s.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION p{};
  if (!CreateProcessW(Bench.c_str(), Buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &s, &p)) return;
  WaitForSingleObject(p.hProcess, 600000);
  CloseHandle(p.hThread);
  CloseHandle(p.hProcess);
}

}  // namespace

int wmain(int Argc, wchar_t** Argv) {
  int Rounds = 20000;
  bool OtherOnly = false;
  for (int i = 1; i < Argc; ++i) {
    if (!wcscmp(Argv[i], L"--rounds") && i + 1 < Argc) Rounds = std::max(10, _wtoi(Argv[++i]));
    if (!wcscmp(Argv[i], L"--other-only")) OtherOnly = true;
  }
  char Same[16], Other[16];
  std::snprintf(Same, sizeof Same, "%d->%d", Bits, Bits);
  std::snprintf(Other, sizeof Other, "%d->%d", Bits, OtherBits);
  if (!OtherOnly) {
    std::printf("Round trips in microseconds, %d per kind; CPU = both processes' ms per 1000 round trips\n", Rounds);
    std::printf("%-8s %8s %8s %8s %8s | %8s %8s %8s %8s | %s\n", "pair", "bare p50", "p99", "max", "cpu", "echo p50",
                "p99", "max", "cpu", "p50 echo/bare (goal <= 1.10x)");
    Measure(Same, BridgeProgramPath(Bits == 64), Rounds);
  }
  const String OtherProgram = VXB_OTHER_BRIDGE;
  if (GetFileAttributesW(OtherProgram.c_str()) != INVALID_FILE_ATTRIBUTES)
    Measure(Other, OtherProgram, Rounds);
  else
    std::printf("%-8s not built (%ls)\n", Other, OtherProgram.c_str());
  if (!OtherOnly && Bits == 64) RunOther(VXB_OTHER_BENCH, Rounds);
  return 0;
}
