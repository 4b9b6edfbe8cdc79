// The adapter's extra output pins: the engine host with three output pairs
// (DxivaneWide.dll) in the small DirectShow host, with the engine stand-in that
// renders pair k at k + 1 times its levels, so each pin's audio names its pair.
#include <windows.h>
#include <dshow.h>
#include <dxi/Dxi.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DxiTestHost.h"

namespace {

using namespace dxitest;

constexpr CLSID WideId = {0x5E1A3C2D, 0x7B94, 0x4F0E, {0xA8, 0x61, 0x2D, 0x93, 0xC0, 0x4B, 0x7F, 0x15}};

struct DxivaneOutputs : ::testing::Test {
  char Saved[MAX_PATH] = {};
  HMODULE Server = nullptr;
  IClassFactory* Factory = nullptr;
  DWORD Cookie = 0;
  void SetUp() override {
    CoInitialize(nullptr);
    GetCurrentDirectoryA(MAX_PATH, Saved);
    Server = LoadLibraryA(WinPath(DXIVANE_WIDE_PATH).c_str());
    ASSERT_TRUE(Server);
    using TGet = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto Get = reinterpret_cast<TGet>(reinterpret_cast<void*>(GetProcAddress(Server, "DllGetClassObject")));
    ASSERT_TRUE(Get);
    ASSERT_EQ(Get(WideId, IID_IClassFactory, reinterpret_cast<void**>(&Factory)), S_OK);
    ASSERT_EQ(CoRegisterClassObject(WideId, Factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &Cookie), S_OK);
    EngineTrace();
  }
  void TearDown() override {
    if (Cookie) CoRevokeClassObject(Cookie);
    if (Factory) Factory->Release();
    SetCurrentDirectoryA(Saved);
    CoUninitialize();
    if (Server) FreeLibrary(Server);
  }
};

// A note at Tick for Duration ticks (24 samples a tick).
void Notes(TAdapter& A, std::initializer_list<std::pair<LONG, DWORD>> List) {
  TEventQueue* Q = New<TEventQueue>();
  for (const auto& N : List) Q->Note(N.first, 69, 100, N.second);
  EXPECT_EQ(A.Synth->OnEvents(0, 100000, 0, Q), S_OK);
  Q->Release();
}

std::wstring NameOf(IPin* P, PIN_DIRECTION* Direction) {
  PIN_INFO I{};
  P->QueryPinInfo(&I);
  if (I.pFilter) I.pFilter->Release();
  *Direction = I.dir;
  return I.achName;
}

TEST_F(DxivaneOutputs, PinsNamesAndTypes) {
  TAdapter A(EngineDir("pairs"), WideId);
  ASSERT_TRUE(A.Filter);
  EXPECT_NE(EngineTrace().find("dispatcher 5 0 3"), std::string::npos);  // three pairs announced

  IEnumPins* Enum = nullptr;
  ASSERT_EQ(A.Filter->EnumPins(&Enum), S_OK);
  std::vector<IPin*> Pins;
  std::vector<std::pair<std::wstring, PIN_DIRECTION>> Seen;
  for (IPin* P = nullptr; Enum->Next(1, &P, nullptr) == S_OK; P = nullptr) {
    PIN_DIRECTION D;
    Seen.emplace_back(NameOf(P, &D), D);
    Pins.push_back(P);
  }
  Enum->Release();
  const std::vector<std::pair<std::wstring, PIN_DIRECTION>> Expected = {
      {L"Input", PINDIR_INPUT}, {L"QV 1", PINDIR_OUTPUT}, {L"QV 2", PINDIR_OUTPUT}, {L"QV 3", PINDIR_OUTPUT}};
  ASSERT_EQ(Seen, Expected);

  const struct { const wchar_t* Name; int Pin; } Finds[] = {
      {L"Input", 0}, {L"QV 1", 1}, {L"Master Output", 1}, {L"QV 2", 2}, {L"QV 3", 3}, {L"QV 4", -1}, {L"QV", -1}};
  for (const auto& F : Finds) {
    IPin* P = reinterpret_cast<IPin*>(1);
    const HRESULT Hr = A.Filter->FindPin(F.Name, &P);
    EXPECT_EQ(Hr, F.Pin < 0 ? VFW_E_NOT_FOUND : S_OK) << F.Pin;
    EXPECT_EQ(P, F.Pin < 0 ? nullptr : Pins[size_t(F.Pin)]) << F.Pin;
    if (Hr == S_OK) P->Release();
  }

  // An extra pin has the input's type: none before the input is connected.
  TAudioMediaType Stereo, Mono;
  BuildMediaType(Stereo, kRate, 2);
  BuildMediaType(Mono, kRate, 1);
  IEnumMediaTypes* Types = nullptr;
  ASSERT_EQ(Pins[2]->EnumMediaTypes(&Types), S_OK);
  AM_MEDIA_TYPE* T = nullptr;
  ULONG Fetched = 0;
  EXPECT_EQ(Types->Next(1, &T, &Fetched), S_FALSE);
  EXPECT_EQ(Fetched, 0u);
  Types->Release();
  EXPECT_EQ(Pins[3]->QueryAccept(&Stereo.Type), S_FALSE);

  ASSERT_TRUE(A.Play({L"QV 2", L"QV 3"}));
  for (int K = 1; K <= 3; ++K) {
    AM_MEDIA_TYPE C{};
    ASSERT_EQ(Pins[size_t(K)]->ConnectionMediaType(&C), S_OK) << K;
    EXPECT_EQ(FloatAudioChannels(&C, kRate), 2) << K;
    FreeMediaType(C);
    EXPECT_EQ(Pins[size_t(K)]->QueryAccept(&Mono.Type), S_FALSE) << K;
  }
  for (IPin* P : Pins) P->Release();
}

TEST_F(DxivaneOutputs, EachPinDeliversItsOwnPair) {
  TAdapter A(EngineDir("pairs"), WideId);
  ASSERT_TRUE(A.Play({L"QV 2", L"QV 3"}));
  A.Synth->OnStart(0);
  Notes(A, {{50, 960}});  // tick 50 = sample 1200
  EXPECT_EQ(A.Push(8, kBlock, -1, true), S_OK);
  // The loop point at tick 400 (sample 9600) back to 0 and a note of the next pass
  // at tick 0: it sounds at the loop point on every pin.
  A.Synth->OnLoop(0, 400);
  Notes(A, {{0, 10000}});
  EXPECT_EQ(A.Push(12), S_OK);

  const TCapture& Main = A.Outputs[0];
  ASSERT_EQ(Main.Samples.size(), 20u);
  EXPECT_TRUE(Main.Samples[0].Discontinuity && Main.Samples[0].Sync);
  EXPECT_EQ(Main.Samples[1].Start, kBlock / 24);
  for (int K = 0; K < 3; ++K) {
    const TCapture& C = A.Outputs[K];
    ASSERT_EQ(C.Audio.size(), size_t(20 * kBlock * 2)) << K;
    EXPECT_EQ(C.Samples, Main.Samples) << K;  // the input's times and flags, block by block
    const float Level = float(K + 1);
    EXPECT_EQ(C.Markers(Level), (std::vector<int>{1200, 9600})) << K;
    EXPECT_EQ(C.FirstSound(), 1200) << K;
    EXPECT_FLOAT_EQ(C.Audio[1200 * 2 + 1], 0.25f * Level) << K;
    for (float Other : {1.0f, 2.0f, 3.0f}) {
      if (Other == Level) continue;
      EXPECT_TRUE(C.Markers(Other).empty()) << K << " " << Other;
    }
  }
}

TEST_F(DxivaneOutputs, DeliveryFollowsTheBlock) {
  TAdapter A(EngineDir("pairs"), WideId);
  ASSERT_TRUE(A.Play({L"QV 2", L"QV 3"}));
  A.Synth->OnStart(0);
  Notes(A, {{500, 10}, {1442, 10}});  // samples 12000 and 34608, each 240 long
  // A first block beyond the 64 KB the pins were connected with, a short one
  // (200 of its 512 frames), then one longer than the first.
  EXPECT_EQ(A.Push(1, 16384), S_OK);
  EXPECT_EQ(A.Push(1, 512, 200), S_OK);
  EXPECT_EQ(A.Push(1, 20000), S_OK);
  const std::vector<LONG> Lengths = {16384 * 8, 200 * 8, 20000 * 8};
  for (int K = 1; K < 3; ++K) {
    const TCapture& C = A.Outputs[K];
    std::vector<LONG> Got;
    for (const TDelivered& D : C.Samples) Got.push_back(D.Length);
    EXPECT_EQ(Got, Lengths) << K;
    EXPECT_EQ(C.Markers(float(K + 1)), (std::vector<int>{12000, 12240, 34608, 34848})) << K;
    EXPECT_EQ(C.Audio.size(), A.Outputs[0].Audio.size()) << K;
  }
  EXPECT_EQ(A.Outputs[0].Markers(), (std::vector<int>{12000, 12240, 34608, 34848}));
}

TEST_F(DxivaneOutputs, AnUnconnectedPinBreaksNothing) {
  TAdapter A(EngineDir("pairs"), WideId);
  ASSERT_TRUE(A.Play({L"QV 3"}));  // QV 2 stays unconnected
  IPin* Q2 = A.Pin(L"QV 2");
  ASSERT_TRUE(Q2);
  IPin* Peer = nullptr;
  EXPECT_EQ(Q2->ConnectedTo(&Peer), VFW_E_NOT_CONNECTED);
  Q2->Release();
  A.Synth->OnStart(0);
  Notes(A, {{50, 960}});
  EXPECT_EQ(A.Push(4), S_OK);
  EXPECT_EQ(A.Outputs[0].Markers(1.0f), (std::vector<int>{1200}));
  EXPECT_EQ(A.Outputs[1].Samples.size(), 4u);
  EXPECT_EQ(A.Outputs[1].Markers(3.0f), (std::vector<int>{1200}));
  EXPECT_TRUE(A.Outputs[1].Markers(2.0f).empty());
}

}  // namespace
