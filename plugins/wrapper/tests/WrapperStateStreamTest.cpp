// The wrapper's state in the workstation's project, as the workstation stand-in
// saves and restores it through an IStream: the hosted VST 2 test plugins come back
// in a new wrapper with their settings, the options come back by the state's flags
// and version, and a state that cannot be restored is saved back byte for byte.
// Also the latency that the wrapper reports (host opcode 17).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EasyChunks.h"
#include "VxtDShowIds.h"
#include "WorkstationHost.h"
#include "WrapperLogFile.h"
#include "WrapperState.h"

namespace {

using TBytes = std::vector<uint8_t>;

const std::wstring VstOptions = std::wstring(WrapperOptionsRoot) + L"\\Plugins\\VST\\";

// The test plugins by their Windows path (Wine's drive Z: is the root), as a
// project on Windows names them.
std::string VstPlugin(const char* File) {
  std::string P = std::string("Z:") + VXT_VST2_DIR + "/" + File;
  std::replace(P.begin(), P.end(), '/', '\\');
  return P;
}

std::string Vst3Plugin(const char* File) {
  std::string P = std::string("Z:") + VXT_VST3_DIR + "/" + File;
  std::replace(P.begin(), P.end(), '/', '\\');
  return P;
}

long long ReadDword(const std::wstring& Key, const wchar_t* Name) {
  DWORD V = 0, Size = sizeof V;
  if (RegGetValueW(HKEY_CURRENT_USER, Key.c_str(), Name, RRF_RT_REG_DWORD, nullptr, &V, &Size) != ERROR_SUCCESS)
    return -1;
  return V;
}

int Count(const std::vector<std::string>& Lines, const std::string& Part) {
  return int(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Part) != std::string::npos; }));
}

TBytes BytesOf(TMemoryStream& S) {
  const auto* P = static_cast<const uint8_t*>(S.Memory());
  return {P, P + S.GetSize()};
}

// A saved state read into its record.
TWrapperStateRecord RecordOf(const TBytes& State) {
  TMemoryStream S;
  S.WriteBuffer(State.data(), int32_t(State.size()));
  S.SetPosition(0);
  TWrapperStateRecord R;
  EXPECT_EQ(ReadWrapperState(S, R), svChunked);
  return R;
}

// A saved state read into its record, changed, and written again as Version.
TBytes Changed(const TBytes& State, const std::function<void(TWrapperStateRecord&)>& Change, int32_t Version = 8) {
  TWrapperStateRecord R = RecordOf(State);
  Change(R);
  TMemoryStream Out;
  WriteWrapperState(Out, R);
  TBytes B = BytesOf(Out);
  std::memcpy(B.data(), &Version, 4);
  return B;
}

// The state without the chunks of that id.
TBytes Without(const TBytes& State, uint32_t Id) {
  TMemoryStream In;
  In.WriteBuffer(State.data(), int32_t(State.size()));
  In.SetPosition(4);
  TMemoryStream Out;
  Out.WriteBuffer(State.data(), 4);
  while (In.GetPosition() < In.GetSize()) {
    TChunkHeader H{};
    EasyChunks::ReadChunkHeader(In, H);
    TBytes Body(size_t(H.Size));
    EasyChunks::ReadChunkData(In, H.Size, Body.data(), H, false);
    if (H.Id != Id) EasyChunks::WriteChunk(Out, H.Id, H.Size, Body.data());
    EasyChunks::SkipChunk(In, H);
  }
  return BytesOf(Out);
}

class WrapperState : public testing::Test {
protected:
  void SetUp() override {
    DeleteWrapperOptions();
    FLog = std::make_unique<TWrapperLogFile>(L"vexo-wrapper-state");
  }
  void TearDown() override {
    Host.reset();
    FLog.reset();
    DeleteWrapperOptions();
  }
  // A new workstation with a new wrapper (the effect copy or the generator copy).
  void NewWrapper(bool Generator = false) {
    Host.reset();
    Host = std::make_unique<TWorkstationHost>(false, false);
    const std::string Lib = Generator ? VXT_WRAPPER_GENERATOR : VXT_WRAPPER_EFFECT;
    ASSERT_TRUE(Host->LoadPlugin(std::wstring(Lib.begin(), Lib.end())));
    Host->Dispatch(4, 0, 48000);
    Host->Dispatch(3, 0, 256);
  }
  bool Hosting() { return !Host->GetName(0, 0).empty(); }
  // A state that the wrapper must not restore: it comes back unchanged.
  void ExpectKeptAsLoaded(const TBytes& State, const std::string& What) {
    SCOPED_TRACE(What);
    NewWrapper();
    Host->RestoreState(State);
    EXPECT_FALSE(Hosting());
    EXPECT_EQ(Host->SaveState(), State);
    EXPECT_FALSE(Host->Faulted());
  }
  std::vector<std::string> Log() const { return FLog->Lines(); }
  // The log as one text, for a failure's message.
  std::string LogText() const {
    std::string T;
    for (const std::string& L : Log()) T += L + "\n";
    return T;
  }
  // Waits (bounded) for a trace line holding Part after Mark.
  bool WaitFor(size_t Mark, const std::string& Part) {
    for (int i = 0; i < 250; ++i) {
      if (Count(Host->TraceSince(Mark), Part) > 0) return true;
      Sleep(20);
    }
    return false;
  }

  std::unique_ptr<TWorkstationHost> Host;
  std::unique_ptr<TWrapperLogFile> FLog;
};

TEST_F(WrapperState, SaveLoadSaveIsIdenticalAndThePluginComesBack) {
  struct TCase {
    const char* File;
    int32_t Kind;
    bool Generator;
  } Cases[] = {
      {"vxt_gain.dll", 0, false},         // its state as a chunk
      {"vxt_gain_params.dll", 0, false},  // its state as parameter values
      {"vxt_synth.dll", 4, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    NewWrapper(C.Generator);
    ASSERT_EQ(Host->LoadHosted(C.Kind, "Vxt", VstPlugin(C.File)), 1);
    Host->Dispatch(9, 1, 0);               // the second program
    Host->ProcessParam(0, 0x2000, 1 | 0x10);  // its first parameter at 1/8
    const int32_t Value = Host->ProcessParam(0, 0, 2);
    const TBytes First = Host->SaveState();
    ASSERT_GT(First.size(), 100u);
    EXPECT_EQ(Host->SaveState(), First);

    NewWrapper(C.Generator);
    const size_t M = Host->Mark();
    ASSERT_TRUE(Host->RestoreState(First));
    ASSERT_TRUE(Hosting()) << LogText();
    EXPECT_EQ(Host->ProcessParam(0, 0, 2), Value);
    EXPECT_EQ(Count(Host->TraceSince(M), "id=19"), 0);  // no error box
    EXPECT_EQ(Host->SaveState(), First);
    EXPECT_FALSE(Host->Faulted());
  }
  EXPECT_GE(Count(Log(), "Finished (SaveRestoreState)"), 3);
}

TEST_F(WrapperState, Vst3AndDirectXStatesComeBackAndSaveTheSameBytes) {
  struct TCase {
    const char* What;
    int32_t Kind;
    std::string Name, File;
    const GUID* ClassId;
    bool Generator;
  } Cases[] = {
      {"VST 3 effect", 7, "Vxt3 Gain", Vst3Plugin("vxt3_gain.vst3"), nullptr, false},
      {"VST 3 instrument", 8, "Vxt3 Synth", Vst3Plugin("vxt3_synth.vst3"), nullptr, true},
      {"DirectX effect", 1, "Vxt DirectX Gain", "", &CLSID_VxtGain, false},
      {"DXi", 5, "Vxt DXi Synth", "", &CLSID_VxtSynth, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    NewWrapper(C.Generator);
    ASSERT_EQ(Host->LoadHosted(C.Kind, C.Name, C.File, C.ClassId), 1) << LogText();
    // The synths have no parameter; the effects' gain is changed and reaches the
    // processor with the blocks.
    const bool Effect = !C.Generator;
    Host->Dispatch(11, 0, 1);
    if (Effect) Host->ProcessParam(0, 0x2000, 1 | 0x10);
    Host->Render(4, 256, 0.5f);
    const TBytes First = Host->SaveState();
    EXPECT_EQ(Host->SaveState(), First);
    const TWrapperStateRecord R = RecordOf(First);
    EXPECT_EQ(R.Kind, C.Kind);
    if (Effect) EXPECT_FALSE(R.PluginState.empty());  // the plugin's own state is in the stream

    NewWrapper(C.Generator);
    const size_t M = Host->Mark();
    ASSERT_TRUE(Host->RestoreState(First));
    EXPECT_EQ(Count(Host->TraceSince(M), "id=19"), 0);  // no error box
    if (Effect) {
      ASSERT_TRUE(Hosting()) << LogText();
      EXPECT_EQ(Host->ProcessParam(0, 0, 2), 0x2000);  // the gain the processor had
    }
    EXPECT_EQ(Host->SaveState(), First);
    Host->DestroyPlugin();  // the plugin came up again: it is unloaded a second time
    EXPECT_EQ(Count(Log(), "Unloading plugin \"" + C.Name + "\""), 2) << LogText();
    EXPECT_FALSE(Host->Faulted());
  }
}

TEST_F(WrapperState, AStateWhosePluginCannotBeHostedHereIsKeptWithTheFailurePage) {
  NewWrapper();
  ASSERT_EQ(Host->LoadHosted(1, "Vxt DirectX Gain", "", &CLSID_VxtGain), 1);
  const TBytes Good = Host->SaveState();
  struct TCase {
    const char* What;
    std::function<void(TWrapperStateRecord&)> Change;
    std::string Box;
  } Cases[] = {
      {"a DirectX filter that is not registered",
       [](TWrapperStateRecord& R) {
         R.Name = L"Vxt Gone";
         R.ClassId.Data1 ^= 0x5A5A5A5A;
       },
       "Error|Something went wrong loading the DirectX plugin |Vxt Gone|.\r\n"
       "Please make sure it's installed and registered properly."},
      {"a VST 3 module that does not open",
       [](TWrapperStateRecord& R) {
         const std::string P = Vst3Plugin("vxt3_initfail.vst3");
         R.Kind = 7;
         R.Name = L"Vxt3 Broken";
         R.Path.assign(P.begin(), P.end());
       },
       "Error|Something went wrong loading the VST3 plugin |Vxt3 Broken|.\r\n"
       "Please make sure it's installed and registered properly."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TBytes State = Changed(Good, C.Change);
    NewWrapper();
    const size_t M = Host->Mark();
    Host->RestoreState(State);
    EXPECT_FALSE(Hosting());
    EXPECT_EQ(Count(Host->TraceSince(M), "id=19 text=\"" + C.Box + "\" flags=48"), 1) << LogText();
    EXPECT_EQ(Host->SaveState(), State);
    EXPECT_FALSE(Host->Faulted());
  }
}

TEST_F(WrapperState, OptionsComeBackByFlagsAndVersion) {
  NewWrapper();
  ASSERT_EQ(Host->LoadHosted(0, "Vxt", VstPlugin("vxt_gain.dll")), 1);
  const TBytes Saved = Host->SaveState();
  const std::wstring Key = VstOptions + L"Vxt Gain";
  struct TCase {
    const char* What;
    int32_t Version;
    uint32_t Flags;
    bool DropSettings;
    std::vector<std::pair<const wchar_t*, long long>> Want;  // as the options are saved on unload
  } Cases[] = {
      {"all set, version 8", 8, 0x3FFFFF & ~uint32_t(sfBridged | sfCheckBridgeMode), false,
       {{L"SendPBRange", 1}, {L"UseFixedBuffers", 1}, {L"SendNoteOffVelocity", 0}, {L"IsThreadSafe", 1},
        {L"SendLoopPosition", 1}, {L"NoKeyboardFocus", 1}, {L"NoSecureCPUInCallback", 1}, {L"SendPolyAftertouch", 1},
        {L"DPIAware", 1}, {L"BridgedExternalWindow", 1}}},
      // Version 6 knows none of the later bits: those options keep what the
      // plugin's stored options and defaults gave them.
      {"all set, version 6", 6, 0x3FFFFF & ~uint32_t(sfBridged | sfCheckBridgeMode), false,
       {{L"SendPBRange", 1}, {L"UseFixedBuffers", 1}, {L"SendNoteOffVelocity", 1}, {L"IsThreadSafe", 0},
        {L"SendLoopPosition", 1}, {L"NoKeyboardFocus", 0}, {L"NoSecureCPUInCallback", 0}, {L"CheckProgramOnDisplayChange", 1},
        {L"SendPolyAftertouch", 1}}},
      {"none set, version 7", 7, sfCurrentState, false,
       {{L"SendNoteOffVelocity", 1}, {L"IsThreadSafe", 0}, {L"SendLoopPosition", 0}, {L"CheckProgramOnDisplayChange", 0},
        {L"InvalidateEditor", 0}}},
      {"no settings record", 8, 0, true,
       {{L"SendLoopPosition", 1}, {L"IsThreadSafe", 1}, {L"CheckProgramOnDisplayChange", 1}, {L"InvalidateEditor", 1},
        {L"UseFixedBuffers", 0}}},
      {"the no-options bit", 8, sfCurrentState | sfNoOptions | sfUseFixedBuffers | sfIsThreadSafe, false,
       {{L"UseFixedBuffers", 0}, {L"IsThreadSafe", 0}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Host.reset();
    DeleteWrapperOptions();
    TBytes State = Changed(Saved, [&](TWrapperStateRecord& R) {
      R.Settings.Flags = C.Flags;
      R.Midi.PitchBendRange = 0;  // stands for 2
    }, C.Version);
    if (C.DropSettings) State = Without(State, scSettings);
    NewWrapper();
    ASSERT_TRUE(Host->RestoreState(State));
    ASSERT_TRUE(Hosting());
    Host->DestroyPlugin();  // the options are saved as the plugin goes
    for (const auto& [Name, Value] : C.Want) EXPECT_EQ(ReadDword(Key, Name), Value) << std::string(Name, Name + wcslen(Name));
    EXPECT_EQ(ReadDword(Key, L"PitchBendRange"), 2);
  }
}

TEST_F(WrapperState, StatesThatCannotBeRestoredAreSavedBackAsLoaded) {
  NewWrapper();
  ASSERT_EQ(Host->LoadHosted(0, "Vxt", VstPlugin("vxt_gain.dll")), 1);
  const TBytes Good = Host->SaveState();

  for (size_t Cut : {size_t(2), size_t(5), size_t(40), Good.size() / 2, Good.size() - 1}) {
    const TBytes Short(Good.begin(), Good.begin() + Cut);
    ExpectKeptAsLoaded(Short, "cut at " + std::to_string(Cut));
  }
  TBytes Damaged = Good;
  Damaged[4 + 4] = 0x7F;  // the first chunk claims more than the stream holds
  ExpectKeptAsLoaded(Damaged, "a size beyond the end");
  for (int32_t Version : {-2, 0, 3, 4, 9}) {
    TBytes V = Good;
    std::memcpy(V.data(), &Version, 4);
    ExpectKeptAsLoaded(V, "version " + std::to_string(Version));
  }
  // A plugin that is not there any more.
  ExpectKeptAsLoaded(Changed(Good, [](TWrapperStateRecord& R) { R.Path = L"Z:\\nowhere\\gone.dll"; R.Name = L"gone"; }),
                     "a missing plugin");
  // A VST 2 library named as a VST 3 module does not open as one: kept.
  ExpectKeptAsLoaded(Changed(Good, [](TWrapperStateRecord& R) { R.Kind = 7; }), "a VST 3 state");
  const TBytes Dx = Changed(Good, [](TWrapperStateRecord& R) {
    R.Kind = 5;
    R.Name = L"Dx Synth";
    R.ClassId.Data1 = 0x1234;
  });
  ExpectKeptAsLoaded(Dx, "a DXi state");
  EXPECT_EQ(Count(Host->Trace(), "id=19 text=\"Error|Something went wrong loading the DXi plugin |Dx Synth|.\r\n"
                                 "Please make sure it's installed and registered properly.\" flags=48"), 1);
}

TEST_F(WrapperState, NewerVersionsAndErrorBoxes) {
  NewWrapper();
  ASSERT_EQ(Host->LoadHosted(0, "Vxt", VstPlugin("vxt_gain.dll")), 1);
  const TBytes Good = Host->SaveState();

  TBytes Newer = Good;
  Newer[0] = 9;
  NewWrapper();
  Host->RestoreState(Newer);
  const auto L = Log();
  EXPECT_TRUE(std::find(L.begin(), L.end(), "These settings were saved with a newer version.") != L.end());
  EXPECT_TRUE(std::find(L.begin(), L.end(), "Unable to continue loading.") != L.end());

  struct TCase {
    const char* What;
    std::function<void(TWrapperStateRecord&)> Change;
    std::string Box;
  } Cases[] = {
      {"DirectX without a class id", [](TWrapperStateRecord& R) { R.Kind = 1; R.Name = L"Dx Echo"; },
       "Error|The DirectX plugin |Dx Echo| can't be found. Please make sure it's properly installed."},
      {"an unknown kind", [](TWrapperStateRecord& R) { R.Kind = 6; },
       "Error|The plugin you want to open is of an unknown type."},
      {"a plugin that is found and does not open",
       [](TWrapperStateRecord& R) {
         const std::string P = VstPlugin("vxt_bad_magic.dll");
         R.Kind = 4;
         R.Name.clear();
         R.Path.assign(P.begin(), P.end());
       },
       "Error|Something went wrong loading the VSTi plugin |vxt_bad_magic|.\r\n"
       "Please make sure it's installed and registered properly."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    NewWrapper();
    const size_t M = Host->Mark();
    Host->RestoreState(Changed(Good, C.Change));
    EXPECT_EQ(Count(Host->TraceSince(M), "id=19 text=\"" + C.Box + "\" flags=48"), 1);
    EXPECT_FALSE(Hosting());
  }
}

// The workstation's database may list a library under another format than the
// project saw: a VST 2 instrument found as a VST 3 effect comes back as a VST 3
// instrument (kind 8), a VST 3 instrument found as a VST 2 effect as a VST 2 one.
TEST_F(WrapperState, AGeneratorFoundUnderTheOtherFormatKeepsItsRole) {
  auto Saved = [&](int32_t Kind, const std::string& Name, const std::string& File) {
    NewWrapper(true);
    EXPECT_EQ(Host->LoadHosted(Kind, Name, File), 1) << LogText();
    const TBytes B = Host->SaveState();
    return std::make_pair(B, RecordOf(B));
  };
  const auto [Vst2, Vst2Record] = Saved(4, "Vxt", VstPlugin("vxt_synth.dll"));
  const auto [Vst3, Vst3Record] = Saved(8, "Vxt3 Synth", Vst3Plugin("vxt3_synth.vst3"));
  struct TCase {
    const char* What;
    TBytes State;
    const char* Library;
    TPluginDatabaseEntry Found;
    int32_t Kind;
  } Cases[] = {
      {"VST 2 found as VST 3", Vst2, "vxt_synth.dll",
       {"", sizeof(void*) == 8, Vst3Plugin("vxt3_synth.vst3"), 7, 0, Vst3Record.ClassId}, 8},
      {"VST 3 found as VST 2", Vst3, "vxt3_synth.vst3",
       {"", sizeof(void*) == 8, VstPlugin("vxt_synth.dll"), 0, Vst2Record.UniqueId, GUID{}}, 4},
  };
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    C.Found.Library = C.Library;
    // The other format's own state would mean nothing to the plugin found.
    const TBytes State = Changed(C.State, [](TWrapperStateRecord& R) { R.PluginState.clear(); });
    NewWrapper(true);
    Host->PluginDatabase = {C.Found};
    const size_t M = Host->Mark();
    ASSERT_TRUE(Host->RestoreState(State));
    EXPECT_EQ(Count(Host->TraceSince(M), " found="), 1);
    ASSERT_TRUE(Hosting()) << LogText();
    EXPECT_EQ(Count(Host->TraceSince(M), "id=19"), 0);
    const TWrapperStateRecord R = RecordOf(Host->SaveState());
    EXPECT_EQ(R.Kind, C.Kind);
    EXPECT_EQ(StringToAnsi(R.Path), C.Found.File);
    EXPECT_FALSE(Host->Faulted());
  }
}

TEST_F(WrapperState, LatencyIsReportedWhenItIsSetAndWhenItChanges) {
  // Set when the plugin opens: told once the plugin is in.
  NewWrapper();
  size_t M = Host->Mark();
  ASSERT_EQ(Host->LoadHosted(0, "Vxt", VstPlugin("vxt_gain_delay_open.dll")), 1);
  EXPECT_EQ(Count(Host->TraceSince(M), "id=17 index=0 value=300 "), 1);
  M = Host->Mark();
  Host->Dispatch(11, 0, 1);  // resumed
  EXPECT_EQ(Count(Host->TraceSince(M), "id=17 index=0 value=300 "), 1);
  M = Host->Mark();
  Host->Render(8, 256, 0.5f);  // unchanged: not told again
  Host->Pump(200);
  EXPECT_EQ(Count(Host->TraceSince(M), "id=17"), 0);

  // Changed while processing, without a word to the host: told from the block on.
  NewWrapper();
  ASSERT_EQ(Host->LoadHosted(0, "Vxt", VstPlugin("vxt_gain_delay_process.dll")), 1);
  Host->Dispatch(11, 0, 1);
  M = Host->Mark();
  Host->Render(1, 256, 0.5f);
  EXPECT_TRUE(WaitFor(M, "id=17 index=0 value=500 "));
  Host->Render(8, 256, 0.5f);
  Host->Pump(200);
  EXPECT_EQ(Count(Host->TraceSince(M), "id=17"), 1);

  // With fixed buffers the two fixed blocks' lag (2 x 96 frames at 48 kHz) adds.
  Host.reset();  // its plugin's options are saved as it goes
  DeleteWrapperOptions();
  ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"UseFixedBuffers", 1));
  NewWrapper();
  ASSERT_EQ(Host->LoadHosted(0, "Vxt", VstPlugin("vxt_gain_delay_open.dll")), 1);
  Host->Dispatch(11, 0, 1);
  M = Host->Mark();
  Host->Render(1, 256, 0.5f);
  EXPECT_TRUE(WaitFor(M, "id=17 index=0 value=492 "));
  EXPECT_FALSE(Host->Faulted());
}

}  // namespace
