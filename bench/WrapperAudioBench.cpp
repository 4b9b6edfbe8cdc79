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
// Then the VST 3 rows, on the VST 3 test gain module:
//   (f) the module's own process call on its audio processor;
//   (g) the VST 3 host class (TVST3Plugin::Process) with no queued changes;
//   (h) the same with 16 parameter changes queued before each block;
//   (i) the wrapper's Eff_Render hosting the module;
// with the goal (g) <= 1.5 x (b) from 256 frames up, both measured in this run.
// Then the DirectX rows, on the DirectX test filters (registered for the run):
//   (j) the in-place filter's transform called directly, plus one copy of the block;
//   (k) the DirectX host class (TDShowPlugin::Process) on the gain filter, through
//       its graph;
// with the goal (k) <= 2 x (j) from 256 frames up, both measured in this run.
// Then the bridged rows: (l) the same gain plugin bridged (the wrapper, made in this
// program, runs it in the bridge program of this bitness), each block timed alone:
// median, p99, (l)/(c), and the blocks over their real-time budget (the block's
// length at 48 kHz); the goal is a p99 at 64 frames of at most 67 us (5 % of 1333 us).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DShowPlug.h"
#include "VST3Plug.h"
#include "VSTPlug.h"
#include "VexoWrapper.h"
#include "VxtDShowIds.h"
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

// A wrapper hosting a gain plugin (the VST 2 one by default), with or without
// fixed-size buffers.
class TWrapperRun {
public:
  TWrapperRun(bool Fixed, int32_t Kind = 0, const char* Name = "Vxt Gain", const char* File = VXB_GAIN)
      : FHost(false, false) {
    DeleteWrapperOptions();
    if (Fixed) SetVstPluginOption(L"Vxt Gain", L"UseFixedBuffers", 1);
    Ok = FHost.LoadPlugin(std::wstring(VXB_WRAPPER, VXB_WRAPPER + strlen(VXB_WRAPPER)));
    if (!Ok) return;
    FHost.Dispatch(4, 0, Rate);
    FHost.Dispatch(3, 0, 256);
    Ok = FHost.LoadHosted(Kind, Name, File) == 1;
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

// A wrapper object of this program bridging the gain plugin of this bitness (load
// flag 16), rendered on this thread.
class TBridgedRun {
public:
  TBridgedRun() : FHost(false, false) {
    DeleteWrapperOptions();
    FoundationStart(WrapperStartSteps);
    FWrapper = new TEffectWrapper(1, &FHost, WrapperInfoTemplate);
    FWrapper->Dispatcher(4, 0, Rate);
    FWrapper->Dispatcher(3, 0, 256);
    TPluginInfoRecord I{};
    I.Kind = pkVstEffect;
    std::snprintf(I.Name, sizeof I.Name, "Vxt Gain");
    std::snprintf(I.FileName, sizeof I.FileName, "%s", VXB_GAIN);
    FWrapper->LoadPlugin(I, 12 | lfBridge);
    // The load ends on this thread's messages.
    const ULONGLONG End = GetTickCount64() + 60000;
    while (FWrapper->LoadPending() && GetTickCount64() < End) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      MSG M;
      while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
    }
    Ok = dynamic_cast<TBridgedPlugin*>(FWrapper->HostedPlugin()) != nullptr;
    FWrapper->Dispatcher(11, 0, 1);
    FWrapper->ProcessParam(0, 0x8000, 1);
  }
  ~TBridgedRun() {
    FWrapper->DestroyObject();
    DeleteWrapperOptions();
  }
  void SetBlockSize(int Frames) { FWrapper->Dispatcher(3, 0, Frames); }
  void Render(const float* Src, float* Dst, int Frames) { FWrapper->Eff_Render(Src, Dst, Frames); }
  bool Ok = false;

private:
  TWorkstationHost FHost;
  TEffectWrapper* FWrapper = nullptr;
};
// The DirectX rows; false when the filters did not load.
template <class V>
bool DirectXRows(V Verdict) {
  HMODULE Server = LoadLibraryA(VXB_DSHOW);
  using TRegister = HRESULT(STDAPICALLTYPE*)();
  auto Register = Server ? reinterpret_cast<TRegister>(reinterpret_cast<void*>(GetProcAddress(Server, "DllRegisterServer"))) : nullptr;
  auto Unregister =
      Server ? reinterpret_cast<TRegister>(reinterpret_cast<void*>(GetProcAddress(Server, "DllUnregisterServer"))) : nullptr;
  // Registered by the tests' fixture already: left as it is, and not unregistered.
  HKEY Key;
  const bool Registered = RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{5E0A71C0-2B6D-4C8E-9F13-7A40D2C6E501}\\InprocServer32",
                                        0, KEY_READ, &Key) == ERROR_SUCCESS;
  if (Registered) RegCloseKey(Key);
  if (!Register || !Unregister || (!Registered && FAILED(Register()))) {
    std::fputs("bench: the DirectX test filters could not be registered\n", stderr);
    return false;
  }
  bool Ok = false;
  {
    const TAudioPluginSettings Settings{Rate, 4096, 120.0, {16, 4, 96}};
    TPluginInfoRecord Gain{}, InPlace{};
    Gain.Kind = InPlace.Kind = pkDxEffect;
    Gain.ClassId = CLSID_VxtGain;
    InPlace.ClassId = CLSID_VxtInPlace;
    TDShowPlugin Host(nullptr, &Gain, Settings);
    TDShowPlugin Direct(nullptr, &InPlace, Settings);
    dxi::IInPlaceFilter2* Filter = nullptr;
    Host.SetActive(true);
    Direct.SetActive(true);
    if (Host.GetConnectMode() == cmStereoStereo && Direct.GetFilter() &&
        SUCCEEDED(Direct.GetFilter()->QueryInterface(dxi::IID_IInPlaceFilter2, reinterpret_cast<void**>(&Filter)))) {
      Ok = true;
      std::printf("\nDirectX, microseconds per block (median / p99)\n");
      std::printf("%6s %17s %17s %8s\n", "frames", "(j) transform+copy", "(k) DirectX host", "(k)/(j)");
      std::vector<std::pair<int, double>> Goals;
      for (int Frames = 32; Frames <= 4096; Frames *= 2) {
        const int Samples = 400, Group = std::max(1, 1024 / Frames);
        std::vector<float> In(2 * size_t(Frames), 0.25f), Out(2 * size_t(Frames));
        float* Ins[1] = {In.data()};
        float* Outs[1] = {Out.data()};
        Host.SetBlockSize(Frames);
        const TFigures J = Time(Samples, Group, [&] {
          std::memcpy(Out.data(), In.data(), Out.size() * sizeof(float));
          Filter->ProcessInPlace(0, Out.data(), Frames);
        });
        const TFigures K = Time(Samples, Group, [&] { Host.Process(Ins, Outs, Frames); });
        std::printf("%6d %8.2f /%7.2f %8.2f /%7.2f %8.2f\n", Frames, J.Median, J.P99, K.Median, K.P99,
                    K.Median / J.Median);
        if (Frames >= 256) Goals.push_back({Frames, K.Median / J.Median});
      }
      std::printf("\ngoal from 256 frames up: (k) <= 2 x (j)\n");
      for (const auto& [Frames, Ratio] : Goals)
        std::printf("%6d  (k)/(j) %5.2f <= 2: %s\n", Frames, Ratio, Verdict(Ratio <= 2.0));
      Filter->Release();
    } else {
      std::fputs("bench: the DirectX test filters did not run\n", stderr);
    }
  }
  if (!Registered) Unregister();
  return Ok;
}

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
    TFigures A, B, C, D, E;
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
    if (Frames >= 256) Goals.push_back({Frames, A, B, C, D, Ecopy});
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

  // The VST 3 rows.
  TPluginInfoRecord Info3{};
  Info3.Kind = pkVst3Effect;
  std::snprintf(Info3.FileName, sizeof Info3.FileName, "%s", VXB_GAIN3);
  TVST3Plugin Vst3(nullptr, &Info3, {Rate, 4096, 120.0, {16, 4, 96}});
  Vst3.SetActive(true);
  Vst3.SetParamValue(0, 0.5f, false, false);
  void* Obj = nullptr;
  if (!Vst3.GetOpened() || !Vst3.GetComponent() ||
      Vst3.GetComponent()->queryInterface(vst3::IAudioProcessor::iid.Bytes, &Obj) != vst3::kResultOk) {
    std::fputs("bench: the VST 3 gain module did not load\n", stderr);
    return 1;
  }
  auto* Processor = static_cast<vst3::IAudioProcessor*>(Obj);
  TWrapperRun Wrapped3(false, pkVst3Effect, "Vxt3 Gain", VXB_GAIN3);
  if (!Wrapped3.Ok) {
    std::fputs("bench: the wrapper did not load the VST 3 gain module\n", stderr);
    return 1;
  }
  std::printf("\nVST 3, microseconds per block (median / p99)\n");
  std::printf("%6s %17s %17s %17s %17s %8s %8s\n", "frames", "(f) module", "(g) VST 3 host", "(h) 16 changes",
              "(i) wrapper", "(g)/(f)", "(g)/(b)");
  std::vector<std::pair<int, double>> Goals3;  // frames, (g) / (b)
  for (int Frames = 32; Frames <= 4096; Frames *= 2) {
    const int Samples = 400, Group = std::max(1, 1024 / Frames);
    std::vector<float> L(Frames, 0.25f), R(Frames, -0.25f), OL(Frames), OR(Frames);
    float* In[2] = {L.data(), R.data()};
    float* Out[2] = {OL.data(), OR.data()};
    std::vector<float> Src(2 * size_t(Frames), 0.25f), Dst(2 * size_t(Frames));
    vst3::AudioBusBuffers InBus{}, OutBus{};
    InBus.numChannels = OutBus.numChannels = 2;
    InBus.channelBuffers32 = In;
    OutBus.channelBuffers32 = Out;
    vst3::ProcessData Data{};
    Data.symbolicSampleSize = vst3::kSample32;
    Data.numSamples = Frames;
    Data.numInputs = Data.numOutputs = 1;
    Data.inputs = &InBus;
    Data.outputs = &OutBus;
    Wrapped3.SetBlockSize(Frames);
    const TFigures F = Time(Samples, Group, [&] { Processor->process(&Data); });
    const TFigures B = Time(Samples, Group, [&] { Vst.Process(In, Out, Frames); });
    const TFigures G = Time(Samples, Group, [&] { Vst3.Process(In, Out, Frames); });
    const TFigures H = Time(Samples, Group, [&] {
      for (int32_t k = 0; k < 16; ++k) Vst3.QueueParamChange(1, -1, k, k / 16.0, true);
      Vst3.Process(In, Out, Frames);
    });
    const TFigures I = Time(Samples, Group, [&] { Wrapped3.Render(Src.data(), Dst.data(), Frames); });
    std::printf("%6d %8.2f /%7.2f %8.2f /%7.2f %8.2f /%7.2f %8.2f /%7.2f %8.1f %8.2f\n", Frames, F.Median, F.P99,
                G.Median, G.P99, H.Median, H.P99, I.Median, I.P99, G.Median / F.Median, G.Median / B.Median);
    if (Frames >= 256) Goals3.push_back({Frames, G.Median / B.Median});
  }
  std::printf("\ngoal from 256 frames up: (g) <= 1.5 x (b), the VST 2 host on the VST 2 gain plugin\n");
  for (const auto& [Frames, Ratio] : Goals3)
    std::printf("%6d  (g)/(b) %5.2f <= 1.5: %s\n", Frames, Ratio, Verdict(Ratio <= 1.5));
  Processor->release();
  if (!DirectXRows(Verdict)) return 1;

  // The bridged rows.
  TBridgedRun Bridged;
  if (!Bridged.Ok) {
    std::fputs("bench: the wrapper did not bridge the gain plugin\n", stderr);
    return 1;
  }
  std::printf("\nbridged, microseconds per block (median / p99), each block timed alone\n");
  std::printf("%6s %17s %17s %8s %14s\n", "frames", "(c) wrapper", "(l) bridged", "(l)/(c)", "over budget");
  double P99At64 = 0;
  for (int Frames = 32; Frames <= 4096; Frames *= 2) {
    const int Samples = 2000;
    std::vector<float> Src(2 * size_t(Frames), 0.25f), Dst(2 * size_t(Frames));
    Direct.SetBlockSize(Frames);
    Bridged.SetBlockSize(Frames);
    const TFigures C = Time(400, std::max(1, 1024 / Frames), [&] { Direct.Render(Src.data(), Dst.data(), Frames); });
    for (int i = 0; i < 50; ++i) Bridged.Render(Src.data(), Dst.data(), Frames);
    std::vector<double> T(static_cast<size_t>(Samples));
    for (double& V : T) {
      const double A = Now();
      Bridged.Render(Src.data(), Dst.data(), Frames);
      V = Now() - A;
    }
    const double Budget = 1e6 * Frames / Rate;
    const size_t Over = size_t(std::count_if(T.begin(), T.end(), [&](double V) { return V > Budget; }));
    std::sort(T.begin(), T.end());
    const TFigures Br{T[T.size() / 2], T[T.size() * 99 / 100]};
    if (Frames == 64) P99At64 = Br.P99;
    std::printf("%6d %8.2f /%7.2f %8.2f /%7.2f %8.1f %8zu/%zu\n", Frames, C.Median, C.P99, Br.Median, Br.P99,
                Br.Median / C.Median, Over, T.size());
  }
  std::printf("\ngoal: (l) p99 at 64 frames %.2f <= 67 us (5 %% of the 1333 us block): %s\n", P99At64,
              Verdict(P99At64 <= 67.0));

  E->dispatcher(E, effMainsChanged, 0, 0, nullptr, 0);
  E->dispatcher(E, effClose, 0, 0, nullptr, 0);
  return 0;
}
