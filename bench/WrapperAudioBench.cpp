// The audio path of the wrapper, timed per block at 48 kHz for block sizes of 32 to
// 4096 frames:
//   (a) the test gain plugin's own processReplacing, called on its AEffect;
//   (b) the VST 2 host class (TVSTPlugin::Process) called directly;
//   (c) the wrapper's Eff_Render, hosting the plugin, as the workstation calls it;
//   (d) the same with "UseFixedBuffers" on (2 ms fixed blocks);
//   (e) the baseline: the block's audio copied once in and once out with memcpy,
//       the copies that the wrapper cannot avoid.
// Prints the median and 99th percentile time per block in microseconds (of samples
// that average a few blocks when the blocks are short) and the
// ratios (c)/(a) and (d)/(a) of the medians, all measured in this one run, then
// the goals from 256 frames up and whether each was met:
//   (c) - (a) <= 1.5 x (e), (d) - (a) <= 2.5 x (e), and the render's p99 <= 2 x its median.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VSTPlug.h"
#include "WorkstationHost.h"

namespace {

constexpr int Rate = 48000;

struct TFigures {
  double Median, P99;
};

double Now() {
  static const double Tick = [] {
    LARGE_INTEGER F;
    QueryPerformanceFrequency(&F);
    return 1e6 / double(F.QuadPart);
  }();
  LARGE_INTEGER C;
  QueryPerformanceCounter(&C);
  return double(C.QuadPart) * Tick;
}

// Times Samples groups of Group calls of Body after a short warm-up; a sample is
// the group's time divided by Group, so that short blocks stay above the timer's
// resolution (0.1 us under Wine).
TFigures Time(int Samples, int Group, const std::function<void()>& Body) {
  for (int i = 0; i < 20; ++i) Body();
  std::vector<double> T(static_cast<size_t>(Samples));
  for (double& V : T) {
    const double A = Now();
    for (int i = 0; i < Group; ++i) Body();
    V = (Now() - A) / Group;
  }
  std::sort(T.begin(), T.end());
  return {T[T.size() / 2], T[std::min(T.size() - 1, T.size() * 99 / 100)]};
}

VstIntPtr VSTCALL BareHost(AEffect*, VstInt32 Opcode, VstInt32, VstIntPtr, void*, float) {
  return Opcode == audioMasterVersion ? 2400 : 0;
}

// A wrapper hosting the gain plugin, with or without fixed-size buffers.
class TWrapperRun {
public:
  TWrapperRun(bool Fixed) : FHost(false, false) {
    DeleteWrapperOptions();
    if (Fixed) SetVstPluginOption(L"Vxt Gain", L"UseFixedBuffers", 1);
    Ok = FHost.LoadPlugin(std::wstring(VXB_WRAPPER, VXB_WRAPPER + strlen(VXB_WRAPPER)));
    if (!Ok) return;
    FHost.Dispatch(4, 0, Rate);
    FHost.Dispatch(3, 0, 256);
    Ok = FHost.LoadHosted(0, "Vxt Gain", VXB_GAIN) == 1;
    FHost.Dispatch(11, 0, 1);
    FHost.ProcessParam(0, 0x8000, 1);
  }
  ~TWrapperRun() {
    FHost.DestroyPlugin();
    DeleteWrapperOptions();
  }
  void SetBlockSize(int Frames) { FHost.Dispatch(3, 0, Frames); }
  void Render(const float* Src, float* Dst, int Frames) { FHost.Plug()->Eff_Render(Src, Dst, Frames); }
  bool Ok;

private:
  TWorkstationHost FHost;
};

}  // namespace

int wmain() {
  // (a): the plugin alone.
  HMODULE Lib = LoadLibraryA(VXB_GAIN);
  auto Entry = Lib ? FindVstEntryPoint(Lib) : nullptr;
  AEffect* E = Entry ? Entry(BareHost) : nullptr;
  if (!E) {
    std::fputs("bench: the gain plugin did not load\n", stderr);
    return 1;
  }
  E->dispatcher(E, effOpen, 0, 0, nullptr, 0);
  E->dispatcher(E, effSetSampleRate, 0, 0, nullptr, float(Rate));
  E->dispatcher(E, effSetBlockSize, 0, 4096, nullptr, 0);
  E->dispatcher(E, effMainsChanged, 0, 1, nullptr, 0);
  E->setParameter(E, 0, 0.5f);

  // (b): the host class.
  TPluginInfoRecord Info{};
  Info.Kind = pkVstEffect;
  std::snprintf(Info.FileName, sizeof Info.FileName, "%s", VXB_GAIN);
  std::snprintf(Info.Name, sizeof Info.Name, "Vxt Gain");
  TVSTPlugin Vst(nullptr, &Info, {Rate, 4096, 120.0, {16, 4, 96}}, 0);
  Vst.SetActive(true);
  Vst.SetParamValue(0, 0.5f, false, false);

  TWrapperRun Direct(false), Fixed(true);
  if (!Direct.Ok || !Fixed.Ok) {
    std::fputs("bench: the wrapper did not load the gain plugin\n", stderr);
    return 1;
  }

  std::printf("wrapper audio path, 48 kHz, microseconds per block (median / p99)\n");
  std::printf("%6s %17s %17s %17s %17s %17s %8s %8s\n", "frames", "(a) plugin", "(b) VST 2 host", "(c) wrapper",
              "(d) fixed bufs", "(e) memcpy in+out", "(c)/(a)", "(d)/(a)");
  struct TGoalRow {
    int Frames;
    TFigures A, C, D, E;
  };
  std::vector<TGoalRow> Goals;
  for (int Frames = 32; Frames <= 4096; Frames *= 2) {
    const int Samples = 400, Group = std::max(1, 1024 / Frames);
    std::vector<float> L(Frames, 0.25f), R(Frames, -0.25f), OL(Frames), OR(Frames);
    float* In[2] = {L.data(), R.data()};
    float* Out[2] = {OL.data(), OR.data()};
    std::vector<float> Src(2 * size_t(Frames), 0.25f), Dst(2 * size_t(Frames)), Block(2 * size_t(Frames));
    Direct.SetBlockSize(Frames);
    Fixed.SetBlockSize(Frames);
    const TFigures A = Time(Samples, Group, [&] { E->processReplacing(E, In, Out, Frames); });
    const TFigures B = Time(Samples, Group, [&] { Vst.Process(In, Out, Frames); });
    const TFigures C = Time(Samples, Group, [&] { Direct.Render(Src.data(), Dst.data(), Frames); });
    const TFigures D = Time(Samples, Group, [&] { Fixed.Render(Src.data(), Dst.data(), Frames); });
    const TFigures Ecopy = Time(Samples, Group, [&] {
      std::memcpy(Block.data(), Src.data(), Block.size() * sizeof(float));
      std::memcpy(Dst.data(), Block.data(), Block.size() * sizeof(float));
    });
    std::printf("%6d %8.2f /%7.2f %8.2f /%7.2f %8.2f /%7.2f %8.2f /%7.2f %8.2f /%7.2f %8.1f %8.1f\n", Frames, A.Median,
                A.P99, B.Median, B.P99, C.Median, C.P99, D.Median, D.P99, Ecopy.Median, Ecopy.P99, C.Median / A.Median,
                D.Median / A.Median);
    if (Frames >= 256) Goals.push_back({Frames, A, C, D, Ecopy});
  }

  std::printf("\ngoals from 256 frames up (medians; e = the memcpy baseline)\n");
  auto Verdict = [](bool Met) { return Met ? "met" : "not met"; };
  for (const TGoalRow& G : Goals) {
    const double E1 = G.E.Median;
    std::printf("%6d  (c)-(a) %7.2f <= 1.5e %7.2f: %-7s  (d)-(a) %7.2f <= 2.5e %7.2f: %-7s  "
                "p99/median (c) %4.1f (d) %4.1f <= 2: %s\n",
                G.Frames, G.C.Median - G.A.Median, 1.5 * E1, Verdict(G.C.Median - G.A.Median <= 1.5 * E1),
                G.D.Median - G.A.Median, 2.5 * E1, Verdict(G.D.Median - G.A.Median <= 2.5 * E1),
                G.C.P99 / G.C.Median, G.D.P99 / G.D.Median,
                Verdict(G.C.P99 <= 2 * G.C.Median && G.D.P99 <= 2 * G.D.Median));
  }
  E->dispatcher(E, effMainsChanged, 0, 0, nullptr, 0);
  E->dispatcher(E, effClose, 0, 0, nullptr, 0);
  return 0;
}
