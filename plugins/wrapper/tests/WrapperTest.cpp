// The wrapper library as the workstation drives it: the workstation stand-in loads
// "Vexo Wrapper(_x64).dll" from the build tree's plugin folders, the wrapper hosts
// the VST 2 and VST 3 test plugins, and the cases read the stand-in's call trace, the
// wrapper's debug log, the audio and the registry.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VxtDShowIds.h"
#include "WorkstationHost.h"
#include "WrapperLogFile.h"
#include "WrapperTestSupport.h"

using ::testing::HasSubstr;

namespace {

using namespace wxtest;

const wchar_t* const OptionsRoot = WrapperOptionsRoot;
const wchar_t* const VstOptions = L"Software\\Brightmoor\\Shared\\Plugins\\Vexo wrapper\\Plugins\\VST\\";
constexpr int Bits = sizeof(void*) * 8;

std::wstring Widen(const char* S) { return std::wstring(S, S + strlen(S)); }
std::string VstPlugin(const char* File) { return std::string(VXT_VST2_DIR) + "/" + File; }
std::string Vst3Plugin(const char* File) { return std::string(VXT_VST3_DIR) + "/" + File; }

void DeleteOptions() { DeleteWrapperOptions(); }

// -1 when the value is missing.
long long ReadDword(const std::wstring& Key, const wchar_t* Name) {
  DWORD V = 0, Size = sizeof V;
  if (RegGetValueW(HKEY_CURRENT_USER, Key.c_str(), Name, RRF_RT_REG_DWORD, nullptr, &V, &Size) != ERROR_SUCCESS)
    return -1;
  return V;
}

std::wstring ReadString(const std::wstring& Key, const wchar_t* Name) {
  wchar_t Buf[512] = {};
  DWORD Size = sizeof Buf;
  if (RegGetValueW(HKEY_CURRENT_USER, Key.c_str(), Name, RRF_RT_REG_SZ, nullptr, Buf, &Size) != ERROR_SUCCESS)
    return L"<none>";
  return Buf;
}

// A stereo signal whose every sample is different: left f + 1, right -(f + 1), scaled.
std::vector<float> Ramp(int Frames) {
  std::vector<float> V(2 * size_t(Frames));
  for (int f = 0; f < Frames; ++f) {
    V[2 * f] = float(f + 1) / 4096.0f;
    V[2 * f + 1] = -float(f + 1) / 8192.0f;
  }
  return V;
}

// True when the lines hold every part, in that order (other lines between them).
::testing::AssertionResult InOrder(const std::vector<std::string>& Lines, const std::vector<std::string>& Parts) {
  size_t At = 0;
  for (const std::string& P : Parts) {
    while (At < Lines.size() && Lines[At].find(P) == std::string::npos) ++At;
    if (At == Lines.size()) return ::testing::AssertionFailure() << "missing, at this point: " << P;
    ++At;
  }
  return ::testing::AssertionSuccess();
}

class WrapperTest : public ::testing::Test {
protected:
  void SetUp() override {
    DeleteOptions();
    FLog = std::make_unique<TWrapperLogFile>(L"vexo-wrapper-test");
    Host = std::make_unique<TWorkstationHost>(false, false);
  }
  void TearDown() override {
    Host.reset();
    FLog.reset();
    DeleteOptions();
  }

  void Create(const char* Library = VXT_WRAPPER_EFFECT) {
    ASSERT_TRUE(Host->LoadPlugin(Widen(Library)));
    Host->Dispatch(4, 0, 48000);
    Host->Dispatch(3, 0, 256);
  }
  intptr_t Load(const std::string& File, int32_t Kind = 0, const char* Name = "Vxt") {
    return Host->LoadHosted(Kind, Name, File);
  }
  std::vector<std::string> Log() const { return FLog->Lines(); }

  std::unique_ptr<TWorkstationHost> Host;
  std::unique_ptr<TWrapperLogFile> FLog;
};

TEST_F(WrapperTest, CreationAndDestruction) {
  ASSERT_TRUE(Host->LoadPlugin(Widen(VXT_WRAPPER_EFFECT)));
  const std::string Create = "Create (" + std::to_string(Bits) + "bit)";
  EXPECT_TRUE(InOrder(Host->Trace(), {
      "plug CreatePlugInstance tag=1",
      "host HostDispatcher tag=1 id=13 index=0 value=0",
      "host HostDispatcher tag=1 id=46",
      "host HostDispatcher tag=1 id=29",
      "host HostDispatcher tag=1 id=50 index=0 value=0 -> 2",
      "host HostDispatcher tag=1 id=50 index=1 value=0 -> 2",
      "host HostDispatcher tag=1 id=36 index=1",
      "ws info version=1 name=\"Vexo Wrapper\" short=\"Wrapper\" flags=0x01404020 params=4225",
  }));
  // A wrapper without a plugin names nothing.
  EXPECT_EQ(Host->GetName(0, 0), "");
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
  EXPECT_TRUE(InOrder(Log(), {Create, "Finished", "Destroy", "Deleting editor form", "Freeing buffers", "Finished"}));
  EXPECT_TRUE(InOrder(Host->Trace(), {"plug DestroyObject", "ws library freed"}));
  // The "AutoSaveOptions" switch went back to the registry when the library stopped.
  EXPECT_EQ(ReadDword(OptionsRoot, L"AutoSaveOptions"), 1);
}

TEST_F(WrapperTest, DispatcherIdsAnswerAndSendWhatTheyShould) {
  Create();
  struct {
    int32_t Id;
    intptr_t Index, Value, Result;
  } Plain[] = {
      {7, 0, 0, 2},      {7, 1, 0, 0},  {26, 4095, 0, 2}, {26, 4096, 0, 0}, {26, 0, 0, 2}, {1, 0, 0x12, 0},
      {2, 0, 0, 0},      {3, 0, 128, 0}, {4, 0, 44100, 0}, {9, 1, 0, 0},     {12, 0, 1, 0}, {12, 0, 0, 0},
      {13, 0, 0, 0},     {25, 0, 0, 0},  {29, 0, 0, 0},    {30, 64, 32, 0},  {99, 5, 5, 0}, {8, 0, 0, 0},
      {18, 0, 0, 0},     {21, 0, 0, 0},  {14, 0, 0, 0},
  };
  for (const auto& C : Plain) EXPECT_EQ(Host->Dispatch(C.Id, C.Index, C.Value), C.Result) << "id " << C.Id;

  size_t M = Host->Mark();
  Host->Dispatch(11, 0, 1);
  EXPECT_TRUE(Contains(Host->TraceSince(M), "host HostDispatcher tag=1 id=5 index=0 value=1"));
  M = Host->Mark();
  Host->Dispatch(1, 0, 0x12);
  EXPECT_TRUE(InOrder(Log(), {"ProcessingMode=00000012"}));
  M = Host->Mark();
  Host->Dispatch(25, 0, 0);
  EXPECT_EQ(Count(Host->TraceSince(M), "id=50 index="), 2);
  M = Host->Mark();
  Host->Dispatch(13, 0, 0);
  EXPECT_TRUE(Contains(Host->TraceSince(M), "id=36 index=1"));
  // Project loaded: opcode 54 only the first time, opcode 8 each time.
  M = Host->Mark();
  Host->Dispatch(27, 0, 0);
  Host->Dispatch(27, 0, 0);
  const auto T = Host->TraceSince(M);
  EXPECT_EQ(Count(T, "id=54 index=0 value=4095"), 1);
  EXPECT_EQ(Count(T, "id=8 index=0 value=4095"), 2);
  int32_t Timing[3] = {16, 4, 96};
  EXPECT_EQ(Host->Dispatch(14, 0, reinterpret_cast<intptr_t>(Timing)), 0);

  // The editor form sits in the workstation's window while it is shown.
  Host->Dispatch(0, 0, reinterpret_cast<intptr_t>(Host->MainWindow()));
  const HWND Editor = Host->Plug()->EditorHandle;
  ASSERT_NE(Editor, nullptr);
  EXPECT_TRUE(IsChild(Host->MainWindow(), Editor));
  Host->Dispatch(0, 0, 0);
  EXPECT_EQ(Host->Plug()->EditorHandle, nullptr);
  EXPECT_FALSE(IsChild(Host->MainWindow(), Editor));
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, NamesAndParametersOfTheHostedPlugin) {
  Create();
  ASSERT_EQ(Load(VstPlugin("vxt_gain.dll")), 1);
  EXPECT_TRUE(InOrder(Log(), {"LoadPlugin", "LoadPlugin_Finish", "Finished (LoadPlugin_Finish)", "finished=1",
                              "Finished (LoadPlugin)"}));
  EXPECT_TRUE(Contains(Host->Trace(), "id=35 index=0 value="));  // caption
  EXPECT_TRUE(Contains(Host->Trace(), "id=27 index=0 value=4225"));
  struct {
    int32_t Section, Index;
    const char* Name;
  } Names[] = {{0, 0, "Gain"}, {0, 4096 + 7, "Volume"}, {0, 4096 + 64, "Sustain pedal"},
               {0, 4224, "MIDI Channel Aftertouch"}, {0, 4225, ""}, {0, -1, ""}, {0, 1, ""},
               {6, 1, "Half"}, {4, 0, "Aftertouch"}, {5, 0, "Aftertouch"}, {4, 1, ""}};
  for (const auto& N : Names) EXPECT_EQ(Host->GetName(N.Section, N.Index), N.Name) << N.Section << "/" << N.Index;

  struct {
    int32_t Index, Value, Flags, Result;
  } Params[] = {
      {0, 0x8000, 1, 0x8000},    {0, 0, 2, 0x8000},        {5, 1234, 1, 1234},      {4095, 77, 2, 77},
      {4096 + 7, 100, 1, 100},   {4096 + 7, 0, 2, 100},    {4096 + 1, 65536, 0x21, 65536},
      {4096 + 1, 0, 2, 127},     {4224, 0, 2, 127},        {4224, 5, 1, 5},         {4224, 0, 2, 5},
      {-3, 9, 3, 9},
  };
  for (const auto& P : Params)
    EXPECT_EQ(Host->ProcessParam(P.Index, P.Value, P.Flags), P.Result) << P.Index << " flags " << P.Flags;
  size_t M = Host->Mark();
  Host->ProcessParam(0, 0, 6);
  EXPECT_TRUE(Contains(Host->TraceSince(M), "host OnHint tag=1 text=\"^b^a\""));
}

TEST_F(WrapperTest, OutputIsInputTimesGain) {
  Create();
  // Float buffers per channel, and the workstation's own layout of double buffers
  // through the plugin's double entry or its float one.
  for (const char* Plugin : {"vxt_gain.dll", "vxt_gain_native_double.dll", "vxt_gain_native_float.dll"}) {
    SCOPED_TRACE(Plugin);
    ASSERT_EQ(Load(VstPlugin(Plugin)), 1);
    Host->Dispatch(11, 0, 1);
    for (auto [Gain, Param] : {std::pair{0.5f, 0x8000}, {0.25f, 0x4000}, {1.0f, 0x10000}}) {
      Host->ProcessParam(0, Param, 1);
      const std::vector<float> In = Ramp(1000);
      const std::vector<float> Out = Host->RenderSignal(In, 256);
      for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * Gain) << "gain " << Gain << " sample " << i;
    }
  }
  EXPECT_FALSE(Contains(Log(), "EXCEPTION"));
  EXPECT_FALSE(Contains(Host->Trace(), "id=19"));  // no error box
  EXPECT_FALSE(Host->Faulted());
}

// The workstation's GUI thread changes the block size and the sample rate while its
// audio thread renders: the buffers are prepared again between blocks, never under
// a block being processed.
TEST_F(WrapperTest, BuffersChangeOnlyBetweenBlocks) {
  Create();
  ASSERT_EQ(Load(VstPlugin("vxt_gain.dll")), 1);
  Host->Dispatch(11, 0, 1);
  Host->ProcessParam(0, 0x8000, 1);
  const std::vector<float> In = Ramp(48000);
  std::vector<float> Out;
  std::thread Audio([&] { Out = Host->RenderSignal(In, 37); });
  for (int i = 0; i < 150; ++i) {
    Host->Dispatch(3, 0, 16 << (i % 9));
    Host->Dispatch(4, 0, i % 2 ? 44100 : 48000);
  }
  Audio.join();
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.5f) << i;
  EXPECT_FALSE(Host->Faulted());
}

// Parameter changes that the plugin reports on the audio thread reach the
// workstation from the main thread; indexes beyond the workstation's 4096
// parameters go nowhere.
TEST_F(WrapperTest, AutomationFromTheAudioThreadIsBoundedAndForwarded) {
  Create();
  ASSERT_EQ(Load(VstPlugin("vxt_gain_automating.dll")), 1);
  Host->Dispatch(11, 0, 1);
  const size_t M = Host->Mark();
  Host->RenderSignal(Ramp(512), 256);
  for (int i = 0; i < 50 && !Contains(Host->TraceSince(M), "host OnParamChanged"); ++i) Sleep(20);
  const auto T = Host->TraceSince(M);
  const int Forwarded = Count(T, "host OnParamChanged tag=1 index=0 value=16384");
  EXPECT_GE(Forwarded, 1);
  EXPECT_LE(Forwarded, 2);  // one per block at most: reports between forwards merge
  EXPECT_EQ(Count(T, "host OnParamChanged"), Forwarded);
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, FixedBuffersLagByTwoFixedBlocks) {
  struct {
    int Rate, Block;
    DWORD FixedOptions;
    int Lag;
  } Cases[] = {
      {48000, 256, 0, 192},  // 2 ms = 96 frames
      {44100, 256, 0, 176},  // 88.2 -> 88
      {48000, 100, 1, 200},  // the host's block size
      {48000, 30, 1, 64},    // raised to 32
      {48000, 30, 1 | 4, 60},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Rate << " Hz, block " << C.Block << ", options " << C.FixedOptions);
    DeleteOptions();
    ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"UseFixedBuffers", 1));
    ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"FixedOptions", C.FixedOptions));
    ASSERT_TRUE(Host->LoadPlugin(Widen(VXT_WRAPPER_EFFECT)));
    Host->Dispatch(4, 0, C.Rate);
    Host->Dispatch(3, 0, C.Block);
    ASSERT_EQ(Load(VstPlugin("vxt_gain.dll")), 1);
    Host->Dispatch(11, 0, 1);
    Host->ProcessParam(0, 0x8000, 1);
    const std::vector<float> In = Ramp(2000);
    const std::vector<float> Out = Host->RenderSignal(In, C.Block);
    // Until the output reaches it, the effect's input stands in the output.
    for (int f = 0; f < 2000; ++f) {
      const float L = f < C.Lag ? In[2 * f] : In[2 * (f - C.Lag)] * 0.5f;
      ASSERT_EQ(Out[2 * f], L) << "frame " << f;
    }
    Host->DestroyPlugin();
  }
}

TEST_F(WrapperTest, OptionsAreStoredReadBackAndReset) {
  const std::wstring Key = std::wstring(VstOptions) + L"Vxt Gain";
  ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"PitchBendRange", 100));
  ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"MIDIInPort", 3));
  ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"Leftover", 7));
  Create();
  ASSERT_EQ(Load(VstPlugin("vxt_gain.dll")), 1);
  // Loading another plugin unloads this one, and its options are saved then.
  ASSERT_EQ(Load(VstPlugin("vxt_synth.dll")), 1);
  EXPECT_TRUE(Contains(Log(), "Unloading plugin \"Vxt Gain\""));
  EXPECT_EQ(ReadString(Key, L"Name"), L"Vxt Gain");
  EXPECT_EQ(ReadDword(Key, L"PitchBendRange"), 48);  // read back clamped
  EXPECT_EQ(ReadDword(Key, L"MIDIInPort"), 3);
  EXPECT_EQ(ReadDword(Key, L"Leftover"), -1);         // the key is written afresh
  EXPECT_EQ(ReadDword(Key, L"SendNoteOffVelocity"), 1);
  EXPECT_EQ(ReadDword(Key, L"UseFixedBuffers"), 0);
  EXPECT_EQ(ReadDword(Key, L"CheckProgramOnDisplayChange"), 1);  // a VST 2 option
  EXPECT_EQ(ReadDword(Key, L"SendLoopPosition"), 1);             // the plugin's option 2, on by reset
  EXPECT_EQ(ReadDword(Key, L"UseBigBuffers"), -1);               // not one of its capabilities
  // Saved once more under the file's own name.
  EXPECT_EQ(ReadString(std::wstring(VstOptions) + L"vxt_gain", L"Name"), L"Vxt Gain");

  // The synth had nothing stored: it got the defaults, and keeps them when saved.
  Host->DestroyPlugin();
  const std::wstring Synth = std::wstring(VstOptions) + L"Vxt Synth";
  EXPECT_EQ(ReadDword(Synth, L"PitchBendRange"), 12);
  EXPECT_EQ(ReadDword(Synth, L"MIDIInPort"), 0xFFFFFFFF);
  EXPECT_FALSE(KeyExists(std::wstring(VstOptions) + L"Vxt Gain\\Leftover"));
}

TEST_F(WrapperTest, ACrashingPluginIsDisabledAndAudioPassesThrough) {
  Create();
  ASSERT_EQ(Load(VstPlugin("vxt_crash_process.dll")), 1);
  Host->Dispatch(11, 0, 1);
  const std::vector<float> In = Ramp(1024);
  const std::vector<float> First = Host->RenderSignal(In, 256);
  EXPECT_FALSE(Host->Faulted());  // the fault never reached the workstation
  EXPECT_TRUE(Contains(Host->Trace(), "id=45 text=\"Wrapper says: \"Vxt Gain\" crashed while processing. Disabled.\""));
  EXPECT_TRUE(Contains(Log(), "\"Vxt Gain\" crashed while processing. Disabled."));
  // From the block after the fault on, the input passes through unchanged.
  for (size_t i = 2 * 256; i < In.size(); ++i) ASSERT_EQ(First[i], In[i]) << i;
  const std::vector<float> Later = Host->RenderSignal(In, 100);
  EXPECT_EQ(Later, In);
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, FailedLoadsLeaveNoPlugin) {
  Create();
  size_t M = Host->Mark();
  EXPECT_EQ(Load(VstPlugin("no_such_plugin.dll"), 0, "Nothing"), 0);
  auto T = Host->TraceSince(M);
  EXPECT_TRUE(Contains(T, "id=19 text=\"Error|There was a problem opening |Nothing| for an unknown reason. "
                          "Please make sure it has been installed correctly.\" flags=48"));
  EXPECT_TRUE(Contains(T, "id=27 index=0 value=0"));
  // A kind that this build cannot host in process.
  M = Host->Mark();
  EXPECT_EQ(Load(VstPlugin("vxt_gain.dll"), 2, "Native"), 0);
  EXPECT_TRUE(Contains(Host->TraceSince(M), "Error|The plugin |Native| couldn't be opened for an unknown reason."));
  // Without a plugin the audio passes through.
  const std::vector<float> In = Ramp(300);
  EXPECT_EQ(Host->RenderSignal(In, 128), In);
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, TheGeneratorCopyHostsInstrumentsOnly) {
  ASSERT_TRUE(SetVstPluginOption(L"Vxt Synth", L"MIDIInPort", 0));
  Create(VXT_WRAPPER_GENERATOR);
  size_t M = Host->Mark();
  EXPECT_EQ(Load(VstPlugin("vxt_gain.dll"), 4), 0);
  EXPECT_TRUE(Contains(Host->TraceSince(M), "Error|You tried to load an effect plugin into a channel."));
  ASSERT_EQ(Load(VstPlugin("vxt_synth.dll"), 4), 1);
  Host->Dispatch(11, 0, 1);
  M = Host->Mark();
  Host->MidiIn(0x00643C90);  // note on, port 0
  EXPECT_TRUE(Contains(Host->TraceSince(M), "id=34 index=0 value=0"));
  Host->MidiIn(0x01643E90);  // port 1: not ours
  const std::vector<float> Out = Host->RenderSignal(std::vector<float>(2 * 256, 0.0f), 256);
  // Level 0.25 (program "Soft") x velocity 100 / 127, a square wave of period 64.
  const float A = 0.25f * 100.0f / 127.0f;
  EXPECT_FLOAT_EQ(Out[0], A);
  EXPECT_FLOAT_EQ(Out[2 * 32], -A);
  EXPECT_FLOAT_EQ(Out[2 * 64 + 1], A);
}

// The bytes of a .vstpreset of the VST 3 gain module whose component state is Gain.
std::vector<uint8_t> GainPreset(double Gain) {
  std::vector<uint8_t> B{'V', 'S', 'T', '3', 1, 0, 0, 0};
  const std::string Class = "5678744761696E000000C0DE00000001";
  static_assert(sizeof(double) == 8);
  std::string Comp = "VXG1";
  Comp.append(reinterpret_cast<const char*>(&Gain), 8);
  B.insert(B.end(), Class.begin(), Class.end());
  const uint64_t List = 48 + Comp.size();
  for (int i = 0; i < 8; ++i) B.push_back(uint8_t(List >> (8 * i)));
  B.insert(B.end(), Comp.begin(), Comp.end());
  B.insert(B.end(), {'L', 'i', 's', 't', 1, 0, 0, 0, 'C', 'o', 'm', 'p', 48, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 8; ++i) B.push_back(uint8_t(uint64_t(Comp.size()) >> (8 * i)));
  return B;
}

// A preset file in the temporary folder, named for this process.
std::string WritePreset(const std::vector<uint8_t>& B) {
  char Temp[MAX_PATH];
  GetTempPathA(MAX_PATH, Temp);
  const std::string File = std::string(Temp) + "vexo-wrapper-" + std::to_string(GetCurrentProcessId()) + ".vstpreset";
  std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
  return File;
}

std::string WriteGainPreset(double Gain) { return WritePreset(GainPreset(Gain)); }

TEST_F(WrapperTest, HostsAVst3Effect) {
  Create();
  ASSERT_EQ(Load(Vst3Plugin("vxt3_gain.vst3"), 7, "Vxt3 Gain"), 1);
  EXPECT_TRUE(InOrder(Log(), {"TVST3Plugin.Create", "Finished (TVST3Plugin.LoadPlugin)", "Finished (LoadPlugin)"}));
  EXPECT_EQ(Host->GetName(0, 0), "Gain");
  Host->Dispatch(11, 0, 1);
  // A value set by the workstation reaches the processor with the next block.
  Host->ProcessParam(0, 0x8000, 1);
  const std::vector<float> In = Ramp(1000);
  std::vector<float> Out = Host->RenderSignal(In, 256);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.5f) << i;

  // A program of the plugin's list: its controller edits the gain, which the
  // workstation hears of and the processor takes.
  size_t M = Host->Mark();
  Host->Dispatch(9, 0, 0);
  const char* Changed = "host OnParamChanged tag=1 index=0 value=16384";
  for (int i = 0; i < 100 && !Contains(Host->TraceSince(M), Changed); ++i) Sleep(20);
  EXPECT_TRUE(Contains(Host->TraceSince(M), Changed));
  Out = Host->RenderSignal(In, 256);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.25f) << i;

  // A .vstpreset file of the plugin, as dispatcher id 18 gets it.
  const std::string Preset = WriteGainPreset(0.125);
  EXPECT_EQ(Host->Dispatch(18, 0, reinterpret_cast<intptr_t>(Preset.c_str())), 1);
  DeleteFileA(Preset.c_str());
  Out = Host->RenderSignal(In, 100);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.125f) << i;
  EXPECT_FALSE(Contains(Host->Trace(), "id=19"));  // no error box
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
}

// A damaged preset, or one of another plugin, changes nothing: the gain stays,
// no box comes and the wrapper goes on.
TEST_F(WrapperTest, ADamagedVst3PresetChangesNothing) {
  Create();
  ASSERT_EQ(Load(Vst3Plugin("vxt3_gain.vst3"), 7, "Vxt3 Gain"), 1);
  Host->Dispatch(11, 0, 1);
  Host->ProcessParam(0, 0x8000, 1);
  const std::vector<float> In = Ramp(600);
  Host->RenderSignal(In, 256);
  const std::vector<uint8_t> Good = GainPreset(0.125);
  auto With = [&](size_t At, std::vector<uint8_t> Bytes) {
    std::vector<uint8_t> B = Good;
    std::copy(Bytes.begin(), Bytes.end(), B.begin() + At);
    return B;
  };
  const size_t ListAt = Good.size() - 28;
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
  } Cases[] = {
      {"cut inside the header", std::vector<uint8_t>(Good.begin(), Good.begin() + 30)},
      {"cut inside the list", std::vector<uint8_t>(Good.begin(), Good.end() - 10)},
      {"not a preset", With(0, {'V', 'S', 'T', '2'})},
      {"another plugin's class id", With(8, {'0', '0'})},
      {"a list offset past the end", With(40, {0xFF, 0xFF, 0, 0})},
      {"an empty list", With(ListAt + 4, {0})},
      {"a component chunk past the end", With(ListAt + 12 + 8, {0xFF, 0xFF})},
      {"no component chunk", With(ListAt + 8, {'C', 'o', 'n', 't'})},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::string File = WritePreset(C.Bytes);
    Host->Dispatch(18, 0, reinterpret_cast<intptr_t>(File.c_str()));
    DeleteFileA(File.c_str());
    const std::vector<float> Out = Host->RenderSignal(In, 100);
    for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.5f) << i;
  }
  EXPECT_FALSE(Contains(Host->Trace(), "id=19"));
  // The sound file loads afterwards.
  const std::string File = WritePreset(Good);
  EXPECT_EQ(Host->Dispatch(18, 0, reinterpret_cast<intptr_t>(File.c_str())), 1);
  DeleteFileA(File.c_str());
  const std::vector<float> Out = Host->RenderSignal(In, 100);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.125f) << i;
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, AVst3LibraryOfSeveralClassesIsAShellUntilOneIsChosen) {
  Create();
  ASSERT_EQ(Load(Vst3Plugin("vxt3_multi.vst3"), 7, "Vxt3 Multi"), 1);
  EXPECT_TRUE(Contains(Log(), "Finished early 1"));
  const GUID Gain{0x56787447, 0x6169, 0x6E00, {0x00, 0x00, 0xC0, 0xDE, 0x00, 0x00, 0x00, 0x01}};
  ASSERT_EQ(Host->LoadHosted(7, "Vxt3 Gain", Vst3Plugin("vxt3_multi.vst3"), &Gain), 1);
  EXPECT_TRUE(Contains(Log(), "Finished (TVST3Plugin.LoadPlugin)"));
  Host->Dispatch(11, 0, 1);
  Host->ProcessParam(0, 0x4000, 1);
  const std::vector<float> In = Ramp(300);
  const std::vector<float> Out = Host->RenderSignal(In, 128);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_EQ(Out[i], In[i] * 0.25f) << i;
}

TEST_F(WrapperTest, AVst3PluginThatCrashesIsDisabledAndAudioPassesThrough) {
  Create();
  ASSERT_EQ(Load(Vst3Plugin("vxt3_crash_process.vst3"), 7, "Vxt3 Gain"), 1);
  Host->Dispatch(11, 0, 1);
  const std::vector<float> In = Ramp(1024);
  const std::vector<float> First = Host->RenderSignal(In, 256);
  EXPECT_FALSE(Host->Faulted());
  EXPECT_TRUE(Contains(Log(), "\"Vxt3 Gain\" crashed while processing. Disabled."));
  for (size_t i = 2 * 256; i < In.size(); ++i) ASSERT_EQ(First[i], In[i]) << i;
  EXPECT_EQ(Host->RenderSignal(In, 100), In);
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
}

}  // namespace

namespace {

TEST_F(WrapperTest, HostsTheDirectXGainFilter) {
  Create();
  ASSERT_EQ(Host->LoadHosted(1, "Vxt DirectX Gain", "", &CLSID_VxtGain), 1);
  EXPECT_TRUE(Contains(Log(), "Finished (LoadPlugin)"));
  EXPECT_EQ(Host->GetName(0, 0), "Gain");
  Host->Dispatch(11, 0, 1);
  const std::vector<float> In = Ramp(1000);
  std::vector<float> Out = Host->RenderSignal(In, 256);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_FLOAT_EQ(Out[i], In[i] * 0.5f) << i;
  // The gain set by the workstation: 0x8000 of 0..0x10000 is half its range (0..2).
  Host->ProcessParam(0, 0x8000, 1);
  Out = Host->RenderSignal(In, 100);
  for (size_t i = 0; i < In.size(); ++i) ASSERT_FLOAT_EQ(Out[i], In[i]) << i;
  EXPECT_FALSE(Contains(Host->Trace(), "id=19"));  // no error box
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, TheGeneratorCopyPlaysTheDxiSynth) {
  ASSERT_TRUE(SetPluginOption(L"DirectX", L"{5E0A71C0-2B6D-4C8E-9F13-7A40D2C6E506}", L"MIDIInPort", 0));
  Create(VXT_WRAPPER_GENERATOR);
  ASSERT_EQ(Host->LoadHosted(5, "Vxt DXi Synth", "", &CLSID_VxtSynth), 1);
  Host->Dispatch(11, 0, 1);
  std::vector<float> Out = Host->RenderSignal(std::vector<float>(2 * 256, 0.0f), 256);
  EXPECT_EQ(*std::max_element(Out.begin(), Out.end()), 0.0f);  // silent before a note
  Host->MidiIn(0x00643C90);  // note on, port 0
  Out = Host->RenderSignal(std::vector<float>(2 * 512, 0.0f), 256);
  float Peak = 0;
  for (float V : Out) Peak = std::max(Peak, std::fabs(V));
  EXPECT_GT(Peak, 0.05f);
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, ADirectXFilterThatCrashesIsDisabledAndAudioPassesThrough) {
  Create();
  ASSERT_EQ(Host->LoadHosted(1, "Vxt DirectX Crash", "", &CLSID_VxtCrashReceive), 1);
  Host->Dispatch(11, 0, 1);
  const std::vector<float> In = Ramp(1024);
  const std::vector<float> First = Host->RenderSignal(In, 256);
  EXPECT_FALSE(Host->Faulted());
  EXPECT_TRUE(Contains(Log(), "crashed while processing. Disabled."));
  for (size_t i = 2 * 256; i < In.size(); ++i) ASSERT_EQ(First[i], In[i]) << i;
  EXPECT_EQ(Host->RenderSignal(In, 100), In);
  Host->DestroyPlugin();
  EXPECT_FALSE(Host->Faulted());
}

TEST_F(WrapperTest, ADirectXFilterThatCannotBeCreatedLeavesNoPlugin) {
  Create();
  const size_t M = Host->Mark();
  EXPECT_EQ(Host->LoadHosted(1, "Vxt Missing", "", &CLSID_VxtMissingPage), 0);
  EXPECT_TRUE(Contains(Host->TraceSince(M), "Error|There was a problem opening |Vxt Missing|"));
  const std::vector<float> In = Ramp(300);
  EXPECT_EQ(Host->RenderSignal(In, 128), In);  // passed through
}

}  // namespace
