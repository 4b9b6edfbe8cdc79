// The bridged plugin: the wrapper hosts a plugin in the bridge program.
//
// Through the workstation stand-in and the wrapper library: the VST 2 and VST 3 test
// plugins of the other bitness (copied from the other preset's tree by the ctest
// fixture; skipped when that preset is not built) load bridged, and the load stays
// pending until the workstation hears the parameter count (opcode 27, 4225).
//
// On wrapper objects made in this program: plugins of this bitness bridged on purpose
// (load flag 16), whose output must be the in-process output bit for bit, and the
// bridge program's failure modes (VX_BRIDGE_MODE of the stand-in).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BridgedPlugin.h"
#include "KXBridgeIntf.h"
#include "PluginFacts.h"
#include "Streams.h"
#include "SynthEditorForm.h"
#include "VexoWrapper.h"
#include "Vst3ModuleSupport.h"
#include "Vxt3Plug.h"
#include "WorkstationHost.h"
#include "WrapperLogFile.h"
#include "WrapperObjectSupport.h"
#include "WrapperState.h"
#include "WrapperTestSupport.h"

namespace {

using namespace wxtest;

std::wstring Widen(const std::string& S) { return std::wstring(S.begin(), S.end()); }
std::string OtherPlugin(const char* File) { return std::string(VXT_OTHER_DIR) + "/" + File; }
std::string OwnVst2(const char* File) { return std::string(VXT_VST2_DIR) + "/" + File; }

// A stereo signal whose every sample is different.
std::vector<float> Ramp(int Frames) {
  std::vector<float> V(2 * size_t(Frames));
  for (int f = 0; f < Frames; ++f) {
    V[2 * f] = float(f + 1) / 4096.0f;
    V[2 * f + 1] = -float(f + 1) / 8192.0f;
  }
  return V;
}

// ---------------------------------------------------------------------------
// The other bitness, through the workstation stand-in.

class BridgedOtherBitness : public testing::Test {
 protected:
  void SetUp() override {
    if (GetFileAttributesA(OtherPlugin("vxt_gain.dll").c_str()) == INVALID_FILE_ATTRIBUTES) {
      char Require[8] = {};
      GetEnvironmentVariableA("VX_REQUIRE_OTHER_BITNESS", Require, sizeof Require);
      if (std::string(Require) == "1") FAIL() << "the other bitness's test plugins are not there";
      GTEST_SKIP() << "the other preset is not built";
    }
    DeleteWrapperOptions();
    NewWorkstation();
  }
  // A new workstation with a new wrapper (the effect copy).
  void NewWorkstation() {
    Host = std::make_unique<TWorkstationHost>(false, false);
    ASSERT_TRUE(Host->LoadPlugin(Widen(VXT_WRAPPER_EFFECT)));
    Host->Dispatch(4, 0, 48000);
    Host->Dispatch(3, 0, 256);
  }
  void TearDown() override {
    Host.reset();
    DeleteWrapperOptions();
  }
  // Dispatcher id 8 answers 0 while the bridge loads; the load's end tells the
  // workstation the parameter count: 4225 with a plugin, 0 without.
  bool LoadBridged(const std::string& File, int32_t Kind, const char* Name) {
    const size_t M = Host->Mark();
    EXPECT_EQ(Host->LoadHosted(Kind, Name, File), 0);
    const bool Ended = PumpUntil(
        [&] {
          const auto T = Host->TraceSince(M);
          return Contains(T, "id=27 index=0 value=4225") || Contains(T, "id=27 index=0 value=0");
        },
        60000);
    EXPECT_TRUE(Ended);
    return Contains(Host->TraceSince(M), "id=27 index=0 value=4225");
  }

  TWrapperLogFile Log{L"vexo-bridged-test"};
  std::unique_ptr<TWorkstationHost> Host;
};

TEST_F(BridgedOtherBitness, GainIsInputTimesGainWithNamesAndPrograms) {
  ASSERT_TRUE(LoadBridged(OtherPlugin("vxt_gain.dll"), 0, "Vxt"));
  EXPECT_TRUE(Contains(Log.Lines(), "Bridged effect: Vxt"));
  EXPECT_EQ(Host->GetName(0, 0), "Gain");
  EXPECT_EQ(Host->GetName(6, 1), "Half");
  Host->Dispatch(11, 0, 1);
  for (auto [Gain, Param] : {std::pair{0.5f, 0x8000}, {0.25f, 0x4000}}) {
    Host->ProcessParam(0, Param, 1);
    EXPECT_EQ(Host->ProcessParam(0, 0, 2), Param);
    const std::vector<float> In = Ramp(1000);
    const std::vector<float> Out = Host->RenderSignal(In, 256);
    for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * Gain) << "gain " << Gain << " sample " << i;
  }
  Host->DestroyPlugin();
  // The connection ends as the wrapper goes, and the program with it.
  EXPECT_TRUE(Contains(Log.Lines(), "Disconnect - reason=2"));
  EXPECT_TRUE(Contains(Log.Lines(), "Finished (TBridgedPlugin.Destroy)"));
  EXPECT_FALSE(Host->Faulted());
}

// The project's state brings the bridged plugin back, bridged again, with its values.
TEST_F(BridgedOtherBitness, TheStateRestoresTheBridgedPlugin) {
  // A path as the workstation stores it, so the restore finds the file where it was.
  std::string Path = "Z:" + OtherPlugin("vxt_gain.dll");
  std::replace(Path.begin(), Path.end(), '/', '\\');
  ASSERT_TRUE(LoadBridged(Path, 0, "Vxt"));
  Host->Dispatch(9, 1, 0);
  Host->ProcessParam(0, 0x2000, 1 | 0x10);
  const int32_t Value = Host->ProcessParam(0, 0, 2);
  const std::vector<uint8_t> First = Host->SaveState();
  ASSERT_GT(First.size(), 100u);

  ASSERT_NO_FATAL_FAILURE(NewWorkstation());  // the project opened again
  const size_t M = Host->Mark();
  ASSERT_TRUE(Host->RestoreState(First));
  EXPECT_TRUE(PumpUntil([&] { return Contains(Host->TraceSince(M), "id=27 index=0 value=4225"); }, 60000));
  EXPECT_EQ(Host->ProcessParam(0, 0, 2), Value);
  EXPECT_EQ(Count(Host->TraceSince(M), "id=19"), 0);
  EXPECT_EQ(Host->SaveState(), First);
}

TEST_F(BridgedOtherBitness, Vst3GainIsInputTimesGain) {
  ASSERT_TRUE(LoadBridged(OtherPlugin("vxt3_gain.vst3"), 7, "Vxt3 Gain"));
  EXPECT_EQ(Host->GetName(0, 0), "Gain");
  Host->Dispatch(11, 0, 1);
  Host->ProcessParam(0, 0x8000, 1);
  const std::vector<float> In = Ramp(1000);
  const std::vector<float> Out = Host->RenderSignal(In, 256);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.5f) << i;
}

// A bridged VST 3 module's state comes back bridged, with the gain its processor had.
TEST_F(BridgedOtherBitness, TheStateRestoresABridgedVst3Plugin) {
  std::string Path = "Z:" + OtherPlugin("vxt3_gain.vst3");
  std::replace(Path.begin(), Path.end(), '/', '\\');
  ASSERT_TRUE(LoadBridged(Path, 7, "Vxt3 Gain"));
  Host->Dispatch(11, 0, 1);
  Host->ProcessParam(0, 0x2000, 1 | 0x10);
  Host->RenderSignal(Ramp(512), 256);  // the processor takes the value with a block
  const std::vector<uint8_t> First = Host->SaveState();
  EXPECT_EQ(Host->SaveState(), First);

  ASSERT_NO_FATAL_FAILURE(NewWorkstation());  // the project opened again
  const size_t M = Host->Mark();
  ASSERT_TRUE(Host->RestoreState(First));
  EXPECT_TRUE(PumpUntil([&] { return Contains(Host->TraceSince(M), "id=27 index=0 value=4225"); }, 60000));
  EXPECT_EQ(Host->ProcessParam(0, 0, 2), 0x2000);
  EXPECT_EQ(Count(Host->TraceSince(M), "id=19"), 0);
  EXPECT_EQ(Host->SaveState(), First);
  Host->Dispatch(11, 0, 1);
  const std::vector<float> In = Ramp(600);
  const std::vector<float> Out = Host->RenderSignal(In, 256);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.125f) << i;
}

// A state whose bridged plugin fails in the bridge program keeps its bytes: the
// next save writes back exactly what was loaded.
TEST_F(BridgedOtherBitness, AStateWhoseBridgedLoadFailsIsSavedBackAsLoaded) {
  std::string Path = "Z:" + OtherPlugin("vxt_gain.dll");
  std::replace(Path.begin(), Path.end(), '/', '\\');
  ASSERT_TRUE(LoadBridged(Path, 0, "Vxt"));
  const std::vector<uint8_t> Good = Host->SaveState();
  // The same library named as a VST 3 module: the bridge program cannot open it.
  TMemoryStream In;
  In.WriteBuffer(Good.data(), int32_t(Good.size()));
  In.SetPosition(0);
  TWrapperStateRecord R;
  ASSERT_EQ(ReadWrapperState(In, R), svChunked);
  R.Kind = 7;
  R.Name = L"Vxt Not3";
  TMemoryStream Out;
  WriteWrapperState(Out, R);
  const auto* B = static_cast<const uint8_t*>(Out.Memory());
  const std::vector<uint8_t> State(B, B + Out.GetSize());

  ASSERT_NO_FATAL_FAILURE(NewWorkstation());  // the project opened again
  const size_t M = Host->Mark();
  Host->RestoreState(State);
  EXPECT_TRUE(PumpUntil([&] { return Contains(Host->TraceSince(M), "id=27 index=0 value=0"); }, 60000));
  EXPECT_FALSE(Contains(Host->TraceSince(M), "id=27 index=0 value=4225"));
  EXPECT_EQ(Host->SaveState(), State);
  EXPECT_FALSE(Host->Faulted());
}

// The tempo, the song position and the loop reach the plugin in the other bitness's program.
TEST_F(BridgedOtherBitness, TheTimeReachesThePlugin) {
  ASSERT_TRUE(LoadBridged(OtherPlugin("vxt_gain_time.dll"), 0, "Vxt"));
  Host->LoopBeats[0] = 8;
  Host->LoopBeats[1] = 16;
  Host->SetTempo(96);
  Host->Dispatch(12, 0, 1);
  Host->Dispatch(11, 0, 1);
  const std::vector<float> Out = Host->RenderSignal(std::vector<float>(2 * 256 * 2, 0.0f), 256);
  const float Expected[2][5] = {{96, 0, 8, 16, 1}, {96, 256.0f * 96 / (48000 * 60), 8, 16, 1}};
  for (int Block = 0; Block < 2; ++Block)
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Out[2 * (256 * Block + i)], Expected[Block][i]) << Block << " " << i;
}

TEST_F(BridgedOtherBitness, APluginThatCrashesIsDisabledAndAudioPassesThrough) {
  ASSERT_TRUE(LoadBridged(OtherPlugin("vxt_crash_process.dll"), 0, "Vxt"));
  Host->Dispatch(11, 0, 1);
  const std::vector<float> In = Ramp(1024);
  const std::vector<float> Out = Host->RenderSignal(In, 256);
  EXPECT_EQ(Out, In);
  const char* Disabled = "id=45 text=\"Wrapper says: \"Vxt Gain\" crashed while processing. Disabled.\"";
  EXPECT_TRUE(PumpUntil([&] { return Contains(Host->Trace(), Disabled); }, 10000));
  EXPECT_EQ(Host->RenderSignal(In, 100), In);
  EXPECT_FALSE(Host->Faulted());
}

// ---------------------------------------------------------------------------
// This bitness bridged on purpose, on wrapper objects of this program.

class BridgedOnPurpose : public testing::Test {
 protected:
  void SetUp() override {
    W = NewTestWrapper(Ws);
  }
  void TearDown() override {
    if (W) W->DestroyObject();
    SetEnvironmentVariableW(L"VX_BRIDGE_MODE", nullptr);
    DeleteWrapperOptions();
  }
  // Loads and, for a bridged load, handles this thread's messages until it ended.
  TBaseAudioPlugin* Load(const std::string& File, uint32_t Flags, const char* Name = "Vxt", int32_t Kind = 0) {
    TPluginInfoRecord I{};
    I.Kind = Kind;
    std::snprintf(I.Name, sizeof I.Name, "%s", Name);
    std::snprintf(I.FileName, sizeof I.FileName, "%s", File.c_str());
    W->LoadPlugin(I, Flags);
    EXPECT_TRUE(PumpUntil([&] { return !W->LoadPending(); }, 60000));
    return W->HostedPlugin();
  }
  TBridgedPlugin* Bridged() const { return dynamic_cast<TBridgedPlugin*>(W->HostedPlugin()); }
  std::vector<float> Render(const std::vector<float>& In, int Block) {
    std::vector<float> Out(In.size());
    const int Frames = int(In.size() / 2);
    for (int f = 0; f < Frames; f += Block) {
      const int N = std::min(Block, Frames - f);
      W->Eff_Render(In.data() + 2 * f, Out.data() + 2 * f, N);
    }
    return Out;
  }
  std::string Name(int32_t Section, int32_t Index) {
    char Buf[256] = {};
    W->GetName(Section, Index, 0, Buf);
    return Buf;
  }
  std::vector<std::string> Trace() const { return Ws.Trace(); }
  // The wrapper's state as the workstation saves and restores it.
  std::vector<uint8_t> SaveState() {
    IStream* S = nullptr;
    if (CreateStreamOnHGlobal(nullptr, TRUE, &S) != S_OK) return {};
    W->SaveRestoreState(S, 1);
    STATSTG St{};
    S->Stat(&St, STATFLAG_NONAME);
    std::vector<uint8_t> B(size_t(St.cbSize.QuadPart));
    const LARGE_INTEGER Zero{};
    S->Seek(Zero, STREAM_SEEK_SET, nullptr);
    ULONG Got = 0;
    if (!B.empty()) S->Read(B.data(), ULONG(B.size()), &Got);
    S->Release();
    B.resize(Got);
    return B;
  }
  void RestoreState(const std::vector<uint8_t>& B) {
    IStream* S = nullptr;
    if (CreateStreamOnHGlobal(nullptr, TRUE, &S) != S_OK) return;
    S->Write(B.data(), ULONG(B.size()), nullptr);
    const LARGE_INTEGER Zero{};
    S->Seek(Zero, STREAM_SEEK_SET, nullptr);
    W->SaveRestoreState(S, 0);
    S->Release();
  }
  // A duplicate of the bridge program's process handle, closed by the caller.
  HANDLE ProgramProcess() const {
    HANDLE H = nullptr;
    if (TBridgedPlugin* B = Bridged())
      DuplicateHandle(GetCurrentProcess(), B->GetProcess(), GetCurrentProcess(), &H, SYNCHRONIZE, FALSE, 0);
    return H;
  }

  TWrapperLogFile Log{L"vexo-bridged-test"};
  TWorkstationHost Ws{false, false};
  TEffectWrapper* W = nullptr;
};

TEST_F(BridgedOnPurpose, OutputIsBitIdenticalToInProcessDirectAndWithFixedBuffers) {
  const std::vector<float> In = Ramp(3000);
  for (const char* Plugin : {"vxt_gain.dll", "vxt_gain_native_double.dll"})
    for (DWORD Fixed : {0u, 1u}) {
      SCOPED_TRACE(std::string(Plugin) + (Fixed ? " fixed" : " direct"));
      ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"UseFixedBuffers", Fixed));
      std::vector<float> Outs[2];
      for (uint32_t Flags : {12u, 12u | lfBridge}) {
        ASSERT_NE(Load(OwnVst2(Plugin), Flags), nullptr);
        EXPECT_EQ(Bridged() != nullptr, Flags == (12u | lfBridge));
        W->Dispatcher(11, 0, 1);
        W->ProcessParam(0, 19661, 1);
        Outs[Flags & lfBridge ? 1 : 0] = Render(In, 250);
      }
      EXPECT_EQ(Outs[0], Outs[1]);
      EXPECT_NE(Outs[1], In);
    }
  EXPECT_TRUE(Contains(Log.Lines(), "Bridged effect: Vxt"));
  EXPECT_FALSE(Contains(Trace(), "id=19"));
}

TEST_F(BridgedOnPurpose, ParametersProgramsAndStateCross) {
  TBaseAudioPlugin* P = Load(OwnVst2("vxt_gain.dll"), 12 | lfBridge);
  ASSERT_NE(P, nullptr);
  ASSERT_NE(Bridged(), nullptr);
  EXPECT_EQ(Name(0, 0), "Gain");
  EXPECT_EQ(Name(6, 1), "Half");
  EXPECT_EQ(P->GetDisplayName(), L"Vxt Gain");
  EXPECT_EQ(TPluginFacts::ParamCount(*P), 1);
  W->ProcessParam(0, 0x4000, 1);
  EXPECT_EQ(W->ProcessParam(0, 0, 2), 0x4000);
  W->Dispatcher(9, 1, 0);
  EXPECT_EQ(P->GetCurrentProgram(), 1);

  // A state crosses in pieces, out of the program and back into it.
  W->ProcessParam(0, 0x2000, 1);
  TMemoryStream Saved;
  P->SaveState(&Saved, 1, 0);
  const int64_t Size = Saved.GetSize();
  ASSERT_GT(Size, 0);
  W->ProcessParam(0, 0x6000, 1);
  Saved.SetPosition(0);
  P->SaveState(&Saved, 0, 0);
  EXPECT_EQ(Saved.GetPosition(), Size);
  EXPECT_EQ(W->ProcessParam(0, 0, 2), 0x2000);
}

TEST_F(BridgedOnPurpose, TheSynthsNoteSoundsAtItsFrameOffset) {
  TBaseAudioPlugin* P = Load(OwnVst2("vxt_synth.dll"), 12 | lfBridge);
  ASSERT_NE(P, nullptr);
  W->Dispatcher(11, 0, 1);
  P->AddMidiEvent(0, 0x643C90, 100);
  const std::vector<float> Out = Render(std::vector<float>(2 * 256, 0.0f), 256);
  const float A = 0.25f * 100.0f / 127.0f;  // program "Soft" x velocity 100 / 127
  EXPECT_EQ(Out[2 * 99], 0.0f);
  EXPECT_FLOAT_EQ(Out[2 * 100], A);
  EXPECT_FLOAT_EQ(Out[2 * 132], -A);
}

TEST_F(BridgedOnPurpose, TheShellsSubPluginsAreListed) {
  ASSERT_NE(Load(OwnVst2("vxt_shell.dll"), 12), nullptr);
  const std::vector<TShellPluginInfo> InProcess = W->HostedPlugin()->GetShellPlugins().Items;
  ASSERT_FALSE(InProcess.empty());
  ASSERT_NE(Load(OwnVst2("vxt_shell.dll"), 12 | lfBridge), nullptr);
  ASSERT_NE(Bridged(), nullptr);
  const std::vector<TShellPluginInfo>& Listed = W->HostedPlugin()->GetShellPlugins().Items;
  ASSERT_EQ(Listed.size(), InProcess.size());
  for (size_t i = 0; i < Listed.size(); ++i) {
    EXPECT_EQ(Listed[i].Name, InProcess[i].Name);
    EXPECT_EQ(Listed[i].UniqueId, InProcess[i].UniqueId);
  }
}

// The plugin in the program sees the time it sees in process: the tempo, the song
// position in quarters and, while the loop position is to be sent, the loop.
TEST_F(BridgedOnPurpose, TempoPositionAndLoopReachThePluginInTheProgram) {
  Ws.LoopBeats[0] = 4;
  Ws.LoopBeats[1] = 12;
  const std::vector<float> In(2 * 256 * 3, 0.0f);
  for (bool SendLoop : {true, false}) {
    SCOPED_TRACE(SendLoop ? "loop sent" : "loop not sent");
    std::vector<float> Outs[2];
    for (uint32_t Flags : {12u, 12u | lfBridge}) {
      ASSERT_NE(Load(OwnVst2("vxt_gain_time.dll"), Flags), nullptr);
      EXPECT_EQ(Bridged() != nullptr, (Flags & lfBridge) != 0);
      W->GetOptions()->SetBoolOption("SendLoopPosition", SendLoop);
      W->ProcessEvent(0, 128, 0);  // the tempo
      W->Dispatcher(13, 0, 0);     // the song's start
      W->Dispatcher(12, 0, 1);     // playing: the position moves with the blocks
      W->Dispatcher(11, 0, 1);
      Outs[Flags & lfBridge ? 1 : 0] = Render(In, 256);
      W->Dispatcher(12, 0, 0);
    }
    EXPECT_EQ(Outs[0], Outs[1]);
    const float QuartersPerBlock = 256.0f * 128.0f / (48000.0f * 60.0f);
    for (int Block = 0; Block < 3; ++Block) {
      const float* Time = Outs[1].data() + 2 * 256 * Block;  // output 0's frames, interleaved
      EXPECT_EQ(Time[0], 128.0f) << Block;
      EXPECT_FLOAT_EQ(Time[2], QuartersPerBlock * float(Block)) << Block;
      EXPECT_EQ(Time[4], SendLoop ? 4.0f : 0.0f) << Block;
      EXPECT_EQ(Time[6], SendLoop ? 12.0f : 0.0f) << Block;
      EXPECT_EQ(Time[8], SendLoop ? 1.0f : 0.0f) << Block;
    }
  }
}

// Preset files go to the plugin in the program and come out of it as in process.
TEST_F(BridgedOnPurpose, PresetFilesCrossBothWays) {
  for (bool Program : {true, false}) {
    SCOPED_TRACE(Program ? "fxp" : "fxb");
    std::vector<uint8_t> Files[2];
    for (uint32_t Flags : {12u, 12u | lfBridge}) {
      TBaseAudioPlugin* P = Load(OwnVst2("vxt_gain.dll"), Flags);
      ASSERT_NE(P, nullptr);
      W->Dispatcher(9, 1, 0);
      W->ProcessParam(0, 0x2000, 1);
      TMemoryStream S;
      ASSERT_TRUE(P->SaveCubasePreset(&S, Program));
      const auto* B = static_cast<const uint8_t*>(S.Memory());
      Files[Flags & lfBridge ? 1 : 0].assign(B, B + S.GetSize());
    }
    EXPECT_EQ(Files[0], Files[1]);
    ASSERT_GT(Files[1].size(), 56u);

    // Into the bridged plugin, directly and as the workstation's dispatcher id 18 opens a file.
    wchar_t Temp[MAX_PATH];
    GetTempPathW(MAX_PATH, Temp);
    const String File = String(Temp) + L"vx-bridged-preset-" + IntToStr(int32_t(GetCurrentProcessId())) +
                        (Program ? L".FXP" : L".fxb");
    {
      TFileStream F(File, fmCreate);
      F.WriteBuffer(Files[1].data(), int32_t(Files[1].size()));
    }
    TBaseAudioPlugin* P = W->HostedPlugin();
    W->ProcessParam(0, 0x6000, 1);
    TMemoryStream S;
    S.WriteBuffer(Files[1].data(), int32_t(Files[1].size()));
    S.SetPosition(0);
    EXPECT_TRUE(P->LoadCubasePreset(&S, !Program));
    EXPECT_EQ(S.GetPosition(), S.GetSize());
    EXPECT_EQ(W->ProcessParam(0, 0, 2), 0x2000);
    W->ProcessParam(0, 0x6000, 1);
    const AnsiString Name = StringToAnsi(File);
    EXPECT_EQ(W->Dispatcher(18, 0, reinterpret_cast<intptr_t>(Name.c_str())), 1);
    EXPECT_EQ(W->ProcessParam(0, 0, 2), 0x2000);
    DeleteFileW(File.c_str());
    // A file that is no preset changes nothing.
    TMemoryStream Junk;
    Junk.WriteBuffer("not a preset file", 17);
    Junk.SetPosition(0);
    EXPECT_FALSE(P->LoadCubasePreset(&Junk, false));
    EXPECT_EQ(W->ProcessParam(0, 0, 2), 0x2000);
  }
}

TEST_F(BridgedOnPurpose, Vst3PresetFilesGoToThePluginInTheProgram) {
  TBaseAudioPlugin* P = Load(StringToAnsi(ModuleFile(L"vxt3_gain")), 12 | lfBridge, "Vxt3 Gain", pkVst3Effect);
  ASSERT_NE(P, nullptr);
  ASSERT_NE(Bridged(), nullptr);
  const double Gain = 0.125;
  std::string Comp = "VXG1";
  Comp.append(reinterpret_cast<const char*>(&Gain), sizeof Gain);
  const std::vector<uint8_t> Preset = PresetOf(Vxt3GainId, Comp, "");
  TMemoryStream S;
  S.WriteBuffer(Preset.data(), int32_t(Preset.size()));
  S.SetPosition(0);
  ASSERT_TRUE(P->LoadVst3Preset(&S));
  W->Dispatcher(11, 0, 1);
  const std::vector<float> In = Ramp(600);
  const std::vector<float> Out = Render(In, 256);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.125f) << i;
  // Another class's file is refused.
  const std::vector<uint8_t> Other = PresetOf(Vxt3SynthId, Comp, "");
  TMemoryStream O;
  O.WriteBuffer(Other.data(), int32_t(Other.size()));
  O.SetPosition(0);
  EXPECT_FALSE(P->LoadVst3Preset(&O));
}

// A project's bridged plugin on a machine where the bridge program is missing: the
// load fails with the workstation's box and the failed-plugin page, and the state is
// saved back as it came.
TEST_F(BridgedOnPurpose, AStateWhoseBridgeProgramIsMissingIsKeptWithTheFailurePage) {
  std::string Path = "Z:" + OwnVst2("vxt_gain.dll");
  std::replace(Path.begin(), Path.end(), '/', '\\');
  ASSERT_NE(Load(Path, 12 | lfBridge), nullptr);
  const std::vector<uint8_t> Saved = SaveState();
  TMemoryStream In;
  In.WriteBuffer(Saved.data(), int32_t(Saved.size()));
  In.SetPosition(0);
  TWrapperStateRecord R;
  ASSERT_EQ(ReadWrapperState(In, R), svChunked);
  ASSERT_TRUE(R.Settings.Flags & sfBridged);
  R.Settings.Flags |= sfKeepBridged;  // the project runs it bridged on any machine
  TMemoryStream Out;
  WriteWrapperState(Out, R);
  const auto* B = static_cast<const uint8_t*>(Out.Memory());
  const std::vector<uint8_t> State(B, B + Out.GetSize());

  // This machine's bridge folder: staged, but without the program.
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  const String Staged = String(Temp) + L"vx-bridged-test-" + IntToStr(int32_t(GetCurrentProcessId())) + L"-nobridge\\";
  for (const wchar_t* Sub : {L"", L"32bit", L"64bit"}) CreateDirectoryW((Staged + Sub).c_str(), nullptr);
  const String Folder = GetBridgeFolder();
  SetBridgeFolder(Staged);
  W->DestroyObject();
  W = new TEffectWrapper(7, &Ws, WrapperInfoTemplate);  // the project opened again
  W->Dispatcher(4, 0, 48000);
  W->Dispatcher(3, 0, 256);
  const size_t M = Ws.Mark();
  RestoreState(State);
  EXPECT_TRUE(PumpUntil([&] { return !W->LoadPending(); }, 30000));
  SetBridgeFolder(Folder);
  for (const wchar_t* Sub : {L"32bit", L"64bit", L""}) RemoveDirectoryW((Staged + Sub).c_str());

  EXPECT_EQ(W->HostedPlugin(), nullptr);
  const auto T = Ws.TraceSince(M);
  EXPECT_EQ(Count(T, "id=19"), 1);
  EXPECT_EQ(Count(T, "id=19 text=\"Error|The plugin |vxt_gain| couldn't be opened for an unknown reason.\" flags=48"), 1);
  EXPECT_TRUE(Contains(T, "id=27 index=0 value=0"));
  const std::vector<String> Failed = {L"This plugin failed to load:", L"vxt_gain", L"(VST (fx))"};
  EXPECT_EQ(W->EditorForm()->GetMessageLines(), Failed);
  EXPECT_EQ(SaveState(), State);
}

// A program that crashes or hangs while processing, and a plugin that faults in it:
// disabled with the workstation's text, the audio passes through, the program goes.
TEST_F(BridgedOnPurpose, CrashesAndHangsDisableThePluginWithinTheirBounds) {
  const struct {
    const wchar_t* Mode;
    const char* Plugin;
  } Cases[] = {{L"crash-block=3", "vxt_gain.dll"}, {L"hang-block=3", "vxt_gain.dll"}, {L"echo", "vxt_crash_process.dll"}};
  const std::vector<float> In = Ramp(256 * 6);
  for (const auto& C : Cases) {
    SCOPED_TRACE(Widen(C.Plugin).c_str());
    SetEnvironmentVariableW(L"VX_BRIDGE_MODE", C.Mode);
    ASSERT_NE(Load(OwnVst2(C.Plugin), 12 | lfBridge), nullptr);
    const HANDLE Program = ProgramProcess();
    ASSERT_NE(Program, nullptr);
    W->Dispatcher(11, 0, 1);
    W->ProcessParam(0, 0x8000, 1);
    const size_t M = Ws.Mark();
    const ULONGLONG Start = GetTickCount64();
    const std::vector<float> Out = Render(In, 256);
    // The hang costs one block's time-out; nothing waits longer.
    EXPECT_LT(GetTickCount64() - Start, 10000u);
    const size_t Good = std::wstring(C.Mode) == L"echo" ? 0 : 2 * 256 * 2;
    for (size_t i = 0; i < Good; ++i) ASSERT_EQ(Out[i], In[i] * 0.5f) << i;
    for (size_t i = Good; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i]) << i;
    const char* Disabled = "crashed while processing. Disabled.";
    EXPECT_TRUE(PumpUntil([&] { return Contains(Ws.TraceSince(M), Disabled); }, 10000));
    EXPECT_EQ(Count(Ws.TraceSince(M), Disabled), 1);
    if (std::wstring(C.Mode) != L"echo") {
      EXPECT_EQ(WaitForSingleObject(Program, 15000), WAIT_OBJECT_0);  // a hung one is ended
    }
    CloseHandle(Program);
    EXPECT_EQ(Render(In, 256), In);
    SetEnvironmentVariableW(L"VX_BRIDGE_MODE", nullptr);
  }
}

// A program that stops answering a request: the request's time-out disables the plugin,
// later calls fail at once, and the program, which cannot take the stop request, is
// ended after the grace time.
TEST_F(BridgedOnPurpose, AProgramThatHangsInARequestIsDisabledAndEnded) {
  SetEnvironmentVariableW(L"VX_BRIDGE_MODE", L"hang=30");
  ASSERT_NE(Load(OwnVst2("vxt_gain.dll"), 12 | lfBridge), nullptr);
  const HANDLE Program = ProgramProcess();
  ASSERT_NE(Program, nullptr);
  const size_t M = Ws.Mark();
  const ULONGLONG Start = GetTickCount64();
  for (int i = 0; i < 40 && !Bridged()->GetDead(); ++i) W->ProcessParam(0, 0, 2);
  EXPECT_TRUE(Bridged()->GetDead());
  EXPECT_LT(GetTickCount64() - Start, 15000u);  // one request's time-out of 5 s
  EXPECT_TRUE(PumpUntil([&] { return Contains(Ws.TraceSince(M), "crashed while processing. Disabled."); }, 10000));
  const ULONGLONG Later = GetTickCount64();
  W->ProcessParam(0, 0, 2);
  EXPECT_LT(GetTickCount64() - Later, 1000u);
  EXPECT_EQ(WaitForSingleObject(Program, 10000), WAIT_OBJECT_0);
  CloseHandle(Program);
}

// A program that starts but never joins: the load ends as failed, not pending for ever.
TEST_F(BridgedOnPurpose, AProgramThatNeverConnectsFailsTheLoad) {
  SetEnvironmentVariableW(L"VX_BRIDGE_MODE", L"never-connect");
  const size_t M = Ws.Mark();
  EXPECT_EQ(Load(OwnVst2("vxt_gain.dll"), 12 | lfBridge), nullptr);
  EXPECT_TRUE(Contains(Ws.TraceSince(M), "couldn't be opened for an unknown reason"));
  EXPECT_TRUE(Contains(Ws.TraceSince(M), "id=27 index=0 value=0"));
  EXPECT_TRUE(W->GetNoPlugin());
}

TEST_F(BridgedOnPurpose, DestroyingTheWrapperEndsTheProgram) {
  ASSERT_NE(Load(OwnVst2("vxt_gain.dll"), 12 | lfBridge), nullptr);
  const HANDLE Program = ProgramProcess();
  ASSERT_NE(Program, nullptr);
  W->DestroyObject();
  W = nullptr;
  EXPECT_TRUE(Contains(Log.Lines(), "Disconnect - reason=2"));
  EXPECT_EQ(WaitForSingleObject(Program, 5000), WAIT_OBJECT_0);
  CloseHandle(Program);
}

// The scanner's way: no state callback, a load that returns when it ended, and a skip.
TEST_F(BridgedOnPurpose, TheScannersLoadIsSynchronousAndCanBeSkipped) {
  TPluginInfoRecord I{};
  std::snprintf(I.Name, sizeof I.Name, "Vxt");
  std::snprintf(I.FileName, sizeof I.FileName, "%s", OwnVst2("vxt_synth.dll").c_str());
  TBridgedPlugin P(nullptr, &I, {48000, 256, 120.0, {16, 4, 96}}, nullptr);
  EXPECT_FALSE(P.GetLoadPending());
  ASSERT_TRUE(P.Load());
  EXPECT_TRUE(P.GetLoaded());
  EXPECT_TRUE(TPluginFacts::IsSynth(P));
  EXPECT_EQ(P.GetDisplayName(), L"Vxt Synth");
  EXPECT_EQ(P.GetBridgeState(), sizeof(void*) == 8 ? bc64 : bc32);
  P.Skip();
  EXPECT_TRUE(P.GetSkipped());
  EXPECT_TRUE(P.GetToldToStop());
  EXPECT_EQ(WaitForSingleObject(P.GetProcess(), 10000), WAIT_OBJECT_0);
}

}  // namespace
