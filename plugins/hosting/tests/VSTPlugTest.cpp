// The VST 2 host against our own test plugins (standins/plugins/vst2), in the
// bitness of the build.
#include "VSTPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "FpuControl.h"
#include "Fxb.h"
#include "Streams.h"
#include "Vst2TestSupport.h"

namespace {

constexpr VstInt32 GainId = VstFourCC('V', 'x', 'G', 'n');
constexpr VstInt32 GainLegacyId = VstFourCC('V', 'x', 'G', 'l');
constexpr VstInt32 QueryIndex = VstFourCC('V', 'x', 'T', 'q');

// Records what the plugin tells its owner.
class TRecordingHost : public TBaseAudioPluginHost {
 public:
  void OnParamChanged(int32_t Index, float Value) override { Params.push_back({Index, Value}); }
  void Log(const String& Text, int32_t Level) override { Lines.push_back(Text); (void)Level; }
  void OnHint(const String& Text, bool) override { Hints.push_back(Text); }
  void OnMidiOut(uint32_t Message, bool) override { Midi.push_back(Message); }
  void OnUpdate(int32_t What, bool) override { Updates.push_back(What); }
  void OnLatencyChanged(bool) override { ++LatencyChanges; }
  void OnIOChanged() override { ++IOChanges; }
  void OnIdle() override { ++Idles; }
  bool IsPinConnected(int32_t Index, bool IsInput) override { return std::pair{Index, IsInput} == ConnectedPin; }
  bool CanResizeEditor(int32_t Editor) override {
    ResizeAsked.push_back(Editor);
    return Resizable;
  }
  void OnVendorData(const void* Record, size_t Size) override {
    const auto* b = static_cast<const uint8_t*>(Record);
    VendorData.emplace_back(b, b + Size);
  }
  int32_t MessageBox(const String& Text, int32_t) override {
    Questions.push_back(Text);
    return Answer;
  }
  void GetTimeInfo(int32_t What, TAudioTimeInfo& Answer) override {
    Asked = What;
    Answer = Time;
  }
  bool Logged(const String& line) const {
    return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
  }

  std::vector<std::pair<int32_t, float>> Params;
  std::vector<String> Lines, Hints, Questions;
  std::vector<uint32_t> Midi;
  std::vector<int32_t> Updates;
  int LatencyChanges = 0, IOChanges = 0, Idles = 0;
  std::pair<int32_t, bool> ConnectedPin{-1, false};
  bool Resizable = true;
  std::vector<int32_t> ResizeAsked;
  std::vector<std::vector<uint8_t>> VendorData;
  int32_t Answer = IDNO;
  int32_t Asked = -1;
  TAudioTimeInfo Time{};
};

class VSTPlug : public testing::Test {
 protected:
  std::unique_ptr<TVSTPlugin> Load(const String& name, uint32_t flags = 0, int32_t shellId = 0) {
    TPluginInfoRecord info{};
    const AnsiString file = StringToAnsi(PluginPath(name));
    std::memcpy(info.FileName, file.c_str(), std::min(file.size(), sizeof info.FileName - 1));
    info.Flags = flags;
    const TAudioPluginSettings settings{48000, 256, 120.0, {16, 4, 96}};
    return std::make_unique<TVSTPlugin>(&Host, &info, settings, shellId);
  }
  static VstIntPtr Query(TVSTPlugin& p, VstInt32 what) {
    AEffect* e = p.GetEffect();
    return e->dispatcher(e, effVendorSpecific, QueryIndex, what, nullptr, 0);
  }
  static VstIntPtr Call(TVSTPlugin& p, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0) {
    return VstHostCallback(p.GetEffect(), opcode, index, value, ptr, opt);
  }
  TRecordingHost Host;
};

// A stereo block: input ramps, outputs prefilled.
struct TBlock {
  explicit TBlock(int frames, float outFill = 0) : In(2, std::vector<float>(frames)), Out(2, std::vector<float>(frames, outFill)) {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i)
        In[c][i] = float(i + 1) / float(frames) * (c ? -1.0f : 1.0f);
    for (int c = 0; c < 2; ++c) {
      InPtr[c] = In[c].data();
      OutPtr[c] = Out[c].data();
    }
  }
  std::vector<std::vector<float>> In, Out;
  float* InPtr[2];
  float* OutPtr[2];
};

TEST_F(VSTPlug, EntryNamesAreTriedInTheirOrder) {
  const struct {
    const wchar_t* Dll;
    VstInt32 Id;  // 0: no entry found
  } cases[] = {
      {L"vxt_gain", GainId},
      {L"vxt_entry_both", GainId},         // VSTPluginMain before main
      {L"vxt_entry_caps", GainLegacyId},   // only "MAIN"
      {L"vxt_entry_cases", GainId},        // "mAin" before "MAIN"
      {L"vxt_entry_lower", GainId},        // the last name tried
      {L"vxt_entry_none", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dll);
    HMODULE module = LoadLibraryW(PluginPath(c.Dll).c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(FindVstEntryPoint(module) != nullptr, c.Id != 0);
    FreeLibrary(module);
    auto plugin = Load(c.Dll);
    ASSERT_EQ(plugin->GetEffect() != nullptr, c.Id != 0);
    if (c.Id)
      EXPECT_EQ(plugin->GetUniqueId(), c.Id);
    else
      EXPECT_TRUE(Host.Logged(L"Finished (failed to find import function)"));
  }
  EXPECT_EQ(FindVstEntryPoint(nullptr), nullptr);
}

TEST(VSTPlugNames, CategoriesAndKeys) {
  EXPECT_EQ(VstCategoryName(kPlugCategShell, false), L"shell");
  EXPECT_EQ(VstCategoryName(kPlugCategRoomFx, true), L"room fx");
  EXPECT_EQ(VstCategoryName(kPlugCategGenerator, false), L"generator");
  EXPECT_EQ(VstCategoryName(0, true), L"synth");
  EXPECT_EQ(VstCategoryName(12, false), L"effect");
  const struct {
    uint32_t Key;
    VstInt32 Character;
    unsigned char Virt;
  } keys[] = {
      {'A', 'a', 0},          {'Z', 'z', 0},       {'1', '1', 0},
      {VK_RETURN, VK_RETURN, VKEY_RETURN},         {VK_NUMPAD3, VK_NUMPAD3, VKEY_NUMPAD3},
      {VK_F12, VK_F12, VKEY_F12},                  {VK_MENU, VK_MENU, VKEY_ALT},
      {VK_EXECUTE, VK_EXECUTE, VKEY_ENTER},        {VK_NEXT, VK_NEXT, VKEY_PAGEDOWN},
  };
  for (const auto& k : keys) {
    const VstKeyCode code = TranslateVstKey(k.Key);
    EXPECT_EQ(code.character, k.Character) << k.Key;
    EXPECT_EQ(code.virt, k.Virt) << k.Key;
    EXPECT_EQ(code.modifier, 0) << k.Key;  // no key is held in the test
  }
}

TEST_F(VSTPlug, LoadFailuresLeaveAnEmptyPlugin) {
  // A missing library still ends the creation; no entry or no effect returns early.
  auto missing = Load(L"no_such_plugin");
  EXPECT_EQ(missing->GetEffect(), nullptr);
  EXPECT_TRUE(Host.Logged(L"Failed to load plugin dll (handle=0)"));
  EXPECT_EQ(Host.Lines.back(), L"Finished (Create)");
  auto badMagic = Load(L"vxt_bad_magic");
  EXPECT_EQ(badMagic->GetEffect(), nullptr);
  EXPECT_EQ(badMagic->GetModule(), nullptr);
  EXPECT_EQ(Host.Lines.back(), L"Finished (no effect)");
  // An empty plugin takes every operation and does nothing.
  TBlock block(16);
  badMagic->Process(block.InPtr, block.OutPtr, 16);
  badMagic->SetProgram(1);
  EXPECT_EQ(badMagic->GetParamValue(0), 0.0f);
}

TEST_F(VSTPlug, OpensTheEffectWithRateAndBlockSize) {
  auto p = Load(L"vxt_gain");
  ASSERT_NE(p->GetEffect(), nullptr);
  EXPECT_TRUE(p->GetOpened());
  EXPECT_FALSE(p->GetFailed());
  EXPECT_EQ(Query(*p, 8), 1);          // effOpen once
  EXPECT_EQ(Query(*p, 6), 48000);      // sample rate
  EXPECT_EQ(Query(*p, 5), 256);        // block size
  EXPECT_EQ(Query(*p, 4), 1);          // resumed
  EXPECT_EQ(p->GetEffect()->resvd1, reinterpret_cast<VstIntPtr>(p.get()));
  EXPECT_EQ(p->GetDisplayName(), L"Vxt Gain");
  EXPECT_EQ(p->GetCategory(), L"effect");
  EXPECT_EQ(p->GetVendorName(), "Vxt Labs");
  EXPECT_EQ(p->GetParamCount(), 1);
  EXPECT_EQ(p->GetProgramCount(), 3);
  EXPECT_TRUE(p->GetHasChunks());
  // What the entry function was told before any effect existed.
  EXPECT_EQ(Query(*p, 1), 2400);
  EXPECT_EQ(Query(*p, 2), 0);
  EXPECT_EQ(Query(*p, 3), 1);  // "sizeWindow", which the host allows
  EXPECT_TRUE(Host.Logged(L"Finished (Create)"));

  p->SetSampleRate(44100);
  p->SetBlockSize(512);
  EXPECT_EQ(Query(*p, 6), 44100);
  EXPECT_EQ(Query(*p, 5), 512);
  EXPECT_EQ(Query(*p, 4), 1);  // resumed again after the change
  p->SetActive(false);
  EXPECT_EQ(Query(*p, 4), 0);
}

TEST_F(VSTPlug, HostCallbackAnswers) {
  auto p = Load(L"vxt_gain");
  ASSERT_NE(p->GetEffect(), nullptr);
  char text[600] = {};
  const struct {
    VstInt32 Opcode;
    VstInt32 Index;
    VstIntPtr Value;
    const char* Text;  // ptr for the call
    VstIntPtr Answer;
  } cases[] = {
      {audioMasterVersion, 0, 0, nullptr, 2400},
      {audioMasterCurrentId, 0, 0, nullptr, 0},
      {audioMasterGetVendorVersion, 0, 0, nullptr, 10010},
      {audioMasterTempoAt, 0, 0, nullptr, 1200000},
      {audioMasterGetNumAutomatableParameters, 0, 0, nullptr, 2560},
      {audioMasterGetSampleRate, 0, 0, nullptr, 48000},
      {audioMasterGetBlockSize, 0, 0, nullptr, 256},
      {audioMasterGetInputLatency, 0, 0, nullptr, 0},
      {audioMasterWillReplaceOrAccumulate, 0, 0, nullptr, 1},
      {audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0},
      {audioMasterGetAutomationState, 0, 0, nullptr, 4},
      {audioMasterGetLanguage, 0, 0, nullptr, 1},
      {audioMasterSizeWindow, 300, 200, nullptr, 1},
      {audioMasterIOChanged, 0, 0, nullptr, 1},
      {audioMasterBeginEdit, 0, 0, nullptr, 0},
      {12345, 0, 0, nullptr, 0},
      {audioMasterCanDo, 0, 0, "sendVstEvents", 1},
      {audioMasterCanDo, 0, 0, "supportShell", 1},
      {audioMasterCanDo, 0, 0, "shellCategory", 1},
      {audioMasterCanDo, 0, 0, "sizeWindow", 1},
      {audioMasterCanDo, 0, 0, "receiveVstTimeInfo", -1},
      {audioMasterCanDo, 0, 0, "offline", -1},
      {audioMasterCanDo, 0, 0, "SendVstEvents", 0},  // exact case only
      {audioMasterCanDo, 0, 0, "openFileSelector", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "opcode " << c.Opcode << " " << (c.Text ? c.Text : ""));
    std::strcpy(text, c.Text ? c.Text : "");
    EXPECT_EQ(Call(*p, c.Opcode, c.Index, c.Value, c.Text ? text : nullptr), c.Answer);
  }
  EXPECT_EQ(Call(*p, audioMasterGetVendorString, 0, 0, text), 1);
  EXPECT_STREQ(text, "Brightmoor");
  EXPECT_EQ(Call(*p, audioMasterGetProductString, 0, 0, text), 1);
  EXPECT_STREQ(text, "Vexo Wrapper");
  const char* dir = reinterpret_cast<const char*>(Call(*p, audioMasterGetDirectory));
  EXPECT_EQ(AnsiToString(dir), ExtractFilePath(PluginPath(L"vxt_gain")));
  // A new latency is passed on once, with the display update or the I/O change.
  Host.Updates.clear();
  EXPECT_EQ(Call(*p, audioMasterUpdateDisplay), 0);
  EXPECT_EQ(Host.Updates, std::vector<int32_t>{uhProgramCount | uhProgramNames | uhRedraw});
  EXPECT_EQ(Host.LatencyChanges, 0);
  p->GetEffect()->initialDelay = 64;
  Call(*p, audioMasterIOChanged);
  Call(*p, audioMasterUpdateDisplay);
  EXPECT_EQ(Host.LatencyChanges, 1);
  EXPECT_EQ(Host.IOChanges, 2);  // the IOChanged in the table above, and this one
  // Without an effect only the first stage answers.
  EXPECT_EQ(VstHostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0), 2400);
  EXPECT_EQ(VstHostCallback(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0), 0);
}

// Whether a plugin may resize its editor is the host's to say, asked for the first
// editor whenever the plugin is known (during its entry call too); with no plugin
// known it may.
TEST_F(VSTPlug, SizeWindowIsTheHostsToAllow) {
  char sizeWindow[] = "sizeWindow";
  for (const bool resizable : {true, false}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed size");
    Host.Resizable = resizable;
    Host.ResizeAsked.clear();
    auto p = Load(L"vxt_gain");
    ASSERT_NE(p->GetEffect(), nullptr);
    const VstIntPtr answer = resizable ? 1 : -1;
    EXPECT_EQ(Query(*p, 3), answer);  // asked by the entry function
    EXPECT_EQ(Call(*p, audioMasterCanDo, 0, 0, sizeWindow), answer);
    EXPECT_EQ(Host.ResizeAsked, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(VstHostCallback(nullptr, audioMasterCanDo, 0, 0, sizeWindow, 0), 1);
  }
}

// Answers that follow the plugin's state and its host, each asked of a new plugin
// with latencies 32 (in) and 96 (out). Idle calls are counted where they arrive: at
// the host (HostIdle) and, after one more Idle of the host, at the plugin (effIdle).
TEST_F(VSTPlug, HostCallbackAnswersFromStateAndHost) {
  const struct {
    const char* What;
    int32_t ProcessMode;
    std::pair<int32_t, bool> Connected;  // the one pin the host has connected
    VstInt32 Opcode, Index;
    VstIntPtr Value, Answer;
    int HostIdles, PluginIdles;
  } cases[] = {
      // Idle calls: the plugin that asks for them gets them from the host's next Idle on.
      {"idle", 512, {-1, false}, audioMasterIdle, 0, 0, 0, 1, 1},
      {"need idle: once at once", 512, {-1, false}, audioMasterNeedIdle, 0, 0, 0, 0, 2},
      {"no idle asked", 512, {-1, false}, audioMasterVersion, 0, 0, 2400, 0, 0},
      // Value 0 asks for an input pin, any other value for an output; 0 means connected.
      {"input 1 connected", 512, {1, true}, audioMasterPinConnected, 1, 0, 0, 0, 0},
      {"output 1 not", 512, {1, true}, audioMasterPinConnected, 1, 1, 1, 0, 0},
      {"output 0 connected", 512, {0, false}, audioMasterPinConnected, 0, 5, 0, 0, 0},
      {"input 0 not", 512, {0, false}, audioMasterPinConnected, 0, 0, 1, 0, 0},
      {"input latency", 512, {-1, false}, audioMasterGetInputLatency, 0, 0, 32, 0, 0},
      {"output latency", 512, {-1, false}, audioMasterGetOutputLatency, 0, 0, 96, 0, 0},
      {"rendering offline (2)", 2, {-1, false}, audioMasterGetCurrentProcessLevel, 0, 0, kVstProcessLevelOffline, 0, 0},
      {"rendering offline (16)", 16 | 512, {-1, false}, audioMasterGetCurrentProcessLevel, 0, 0, kVstProcessLevelOffline, 0, 0},
      {"real time", 512 | 1 | 4 | 8, {-1, false}, audioMasterGetCurrentProcessLevel, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Host.Idles = 0;
    Host.ConnectedPin = c.Connected;
    auto p = Load(L"vxt_gain");
    ASSERT_NE(p->GetEffect(), nullptr);
    p->SetLatencies(32, 96);
    p->SetProcessMode(c.ProcessMode);
    EXPECT_EQ(Call(*p, c.Opcode, c.Index, c.Value), c.Answer);
    EXPECT_EQ(Host.Idles, c.HostIdles);
    p->Idle();
    EXPECT_EQ(Query(*p, 10), c.PluginIdles);
  }
}

// A plugin that asks for idle time from inside its own idle call gets that one call,
// not a call inside it and so on until the stack runs out.
TEST_F(VSTPlug, IdleAskedForInsideIdleDoesNotRecurse) {
  auto p = Load(L"vxt_idle_reenter");
  ASSERT_NE(p->GetEffect(), nullptr);
  Host.Idles = 0;
  EXPECT_EQ(Call(*p, audioMasterIdle, 0, 0), 0);  // from now on the plugin gets idle calls
  EXPECT_EQ(Host.Idles, 1);
  for (int Round = 1; Round <= 2; ++Round) {
    p->Idle();  // the plugin asks for idle time again from inside this call
    EXPECT_EQ(Query(*p, 10), Round);
    EXPECT_EQ(Host.Idles, 1 + Round);
    EXPECT_FALSE(p->GetFailed());  // a recursion ends in a stack fault, which fails the plugin
  }
}

TEST_F(VSTPlug, AutomationEventsAndVendorDataFromThePlugin) {
  auto p = Load(L"vxt_many_params");
  ASSERT_NE(p->GetEffect(), nullptr);
  EXPECT_EQ(p->GetParamCount(), 5000);  // more than the wrapper maps to MIDI controllers
  Call(*p, audioMasterAutomate, 4999, 0, nullptr, 0.25f);
  Call(*p, audioMasterAutomate, 5000, 0, nullptr, 0.5f);
  Call(*p, audioMasterAutomate, -1, 0, nullptr, 0.5f);
  ASSERT_EQ(Host.Params.size(), 1u);
  EXPECT_EQ(Host.Params[0].first, 4999);
  EXPECT_EQ(Host.Params[0].second, 0.25f);

  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.midiData[0] = char(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  VstMidiSysexEvent badSysex{kVstSysExType, 48, 0, 0, -5, 0, nullptr, 0};
  struct {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[3];
  } events{3, 0, {reinterpret_cast<VstEvent*>(&note), nullptr, reinterpret_cast<VstEvent*>(&badSysex)}};
  Call(*p, audioMasterProcessEvents, 0, 0, &events);
  EXPECT_EQ(Host.Midi, std::vector<uint32_t>{0x643C90});
  // A count beyond any block's worth of events: only so many are read.
  std::vector<VstEvent*> many(offsetof(VstEvents, events) / sizeof(VstEvent*) + 65536 + 8,
                              reinterpret_cast<VstEvent*>(&note));
  reinterpret_cast<VstEvents*>(many.data())->numEvents = 0x7FFFFFFF;
  Host.Midi.clear();
  Call(*p, audioMasterProcessEvents, 0, 0, many.data());
  EXPECT_EQ(Host.Midi.size(), 65536u);

  // A vendor record whose item count is out of any sane range is not copied.
  const VstInt32 vendorId = VstFourCC('K', 'X', 'v', 'i');
  int32_t record[5] = {0, 0, 0, 0, 0x7FFFFFFF};
  EXPECT_EQ(Call(*p, audioMasterVendorSpecific, vendorId, 256, record), 0);
  EXPECT_TRUE(Host.VendorData.empty());
  // A record of two items reaches the host whole; another index or value is no record.
  struct {
    int32_t Header[5];
    uint8_t Items[2][32];
  } two{{7, 6, 5, 4, 2}, {}};
  for (int i = 0; i < 64; ++i)
    two.Items[i / 32][i % 32] = uint8_t(i + 1);
  EXPECT_EQ(Call(*p, audioMasterVendorSpecific, vendorId, 256, &two), 0);
  EXPECT_EQ(Call(*p, audioMasterVendorSpecific, vendorId, 255, &two), 0);
  EXPECT_EQ(Call(*p, audioMasterVendorSpecific, VstFourCC('K', 'X', 'v', 'j'), 256, &two), 0);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&two);
  ASSERT_EQ(Host.VendorData.size(), 1u);
  EXPECT_EQ(Host.VendorData[0], std::vector<uint8_t>(bytes, bytes + sizeof two));
}

TEST_F(VSTPlug, ClosingSuspendsClosesAndFreesTheLibrary) {
  // The test plugin marks its effClose in the process's environment, since it is gone
  // after it.
  SetEnvironmentVariableA("VXT_CLOSED", nullptr);
  auto p = Load(L"vxt_gain");
  ASSERT_NE(p->GetEffect(), nullptr);
  const HMODULE module = p->GetModule();
  wchar_t file[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(module, file, MAX_PATH), 0u);
  Host.Lines.clear();
  p.reset();
  char mark[64] = {};
  EXPECT_GT(GetEnvironmentVariableA("VXT_CLOSED", mark, sizeof mark), 0u);
  EXPECT_STREQ(mark, "Vxt Gain mains=0");  // suspended, then closed
  EXPECT_EQ(GetModuleFileNameW(module, file, MAX_PATH), 0u);  // the library is unloaded
  ASSERT_FALSE(Host.Lines.empty());
  EXPECT_EQ(Host.Lines.front(), L"TVSTPlugin.Destroy");
  EXPECT_EQ(Host.Lines.back(), L"Finished (VSTPlugin.Destroy)");
  SetEnvironmentVariableA("VXT_CLOSED", nullptr);
}

TEST_F(VSTPlug, TimeRecord) {
  auto p = Load(L"vxt_gain");
  ASSERT_NE(p->GetEffect(), nullptr);
  Host.Time.PpqPosition = 9.5;
  Host.Time.Bpm = 0;
  p->SetSongPosition(1000, true);
  p->SetPlaying(true);
  const auto* t = reinterpret_cast<const VstTimeInfo*>(
      Call(*p, audioMasterGetTime, 0, kVstTimeSigValid | kVstSmpteValid | kVstPpqPosValid | kVstBarsValid |
                                          kVstTempoValid | kVstClockValid));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->samplePos, 1000);
  EXPECT_EQ(t->sampleRate, 48000);
  EXPECT_EQ(t->timeSigNumerator, 4);  // 16 steps a bar, 4 a beat
  EXPECT_EQ(t->timeSigDenominator, 4);
  EXPECT_EQ(t->ppqPos, 9.5);
  EXPECT_EQ(t->barStartPos, 0);  // trunc(9.5 / 16) * 16
  EXPECT_EQ(t->tempo, 120);
  EXPECT_EQ(t->samplesToNextClock, 0);  // a clock length of 0 gives no division
  EXPECT_EQ(t->flags, kVstTransportChanged | kVstTransportPlaying | kVstTransportCycleActive |
                          kVstAutomationWriting | kVstAutomationReading | kVstTimeSigValid |
                          kVstPpqPosValid | kVstBarsValid | kVstTempoValid | kVstClockValid);
  EXPECT_EQ(Host.Asked, 1 | 2);

  VstTimeInfo copy{};
  Host.Time.Bpm = 100;  // a clock every 48000 * 60 / 2400 = 1200 samples
  p->SetTiming({14, 4, 96});
  Call(*p, audioMasterGetTime, 0, kVstTimeSigValid | kVstClockValid, &copy);
  EXPECT_EQ(copy.timeSigNumerator, 4);  // 3.5 rounded up
  EXPECT_EQ(copy.samplesToNextClock, 1200 - 1000);
  EXPECT_FALSE(copy.flags & kVstTransportChanged);  // reported once
}

TEST_F(VSTPlug, ProcessedBlockIsInputTimesGain) {
  auto p = Load(L"vxt_gain");
  ASSERT_NE(p->GetEffect(), nullptr);
  p->SetParamValue(0, 0.375f, false, false);
  EXPECT_EQ(p->GetParamValue(0), 0.375f);
  TBlock block(64, 9.0f);
  p->Process(block.InPtr, block.OutPtr, 64);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 64; ++i)
      ASSERT_EQ(block.Out[c][i], block.In[c][i] * 0.375f) << c << " " << i;

  // Without replacing processing the plugin adds to what the outputs hold.
  auto acc = Load(L"vxt_gain_accumulating");
  ASSERT_NE(acc->GetEffect(), nullptr);
  TBlock added(64, 1.0f);
  acc->Process(added.InPtr, added.OutPtr, 64);
  for (int i = 0; i < 64; ++i)
    ASSERT_EQ(added.Out[0][i], 1.0f + added.In[0][i]) << i;  // program "Unity"
  EXPECT_EQ(Call(*acc, audioMasterWillReplaceOrAccumulate), 2);
}

// A plugin of the workstation's own layout takes double buffers: through its double
// entry when it has one, else through its float entry with the samples converted.
TEST_F(VSTPlug, NativeLayoutProcessesDoubleBuffers) {
  const struct {
    const wchar_t* Dll;
    VstIntPtr DoubleBlocks;
  } cases[] = {{L"vxt_gain_native_double", 1}, {L"vxt_gain_native_float", 0}, {L"vxt_gain", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dll);
    auto p = Load(c.Dll);
    ASSERT_NE(p->GetEffect(), nullptr);
    p->SetParamValue(0, 0.5f, false, false);
    const bool native = std::wstring(c.Dll) != L"vxt_gain";
    std::vector<double> inL(300), inR(300), outL(300, 9.0), outR(300, 9.0);
    for (int i = 0; i < 300; ++i) {
      inL[i] = (i + 1) / 512.0;
      inR[i] = -(i + 1) / 1024.0;
    }
    double* in[2] = {inL.data(), inR.data()};
    double* out[2] = {outL.data(), outR.data()};
    p->ProcessNative(in, out, 300);
    for (int i = 0; i < 300; ++i) {
      // Without the flag nothing is processed and the outputs stay as they were.
      ASSERT_EQ(outL[i], native ? inL[i] * 0.5 : 9.0) << i;
      ASSERT_EQ(outR[i], native ? inR[i] * 0.5 : 9.0) << i;
    }
    EXPECT_EQ(Query(*p, 9), c.DoubleBlocks);
  }
}

TEST_F(VSTPlug, NoteStartsAtItsFrameOffset) {
  for (const wchar_t* dll : {L"vxt_synth", L"vxt_synth_wantmidi"}) {
    SCOPED_TRACE(dll);
    auto p = Load(dll);
    ASSERT_NE(p->GetEffect(), nullptr);
    EXPECT_TRUE(p->GetWantsMidi());  // by effCanDo, or by audioMasterWantMidi
    EXPECT_TRUE(p->GetIsSynth());
    p->NoteOn(60, 127, 0, 37);
    TBlock block(128);
    p->Process(block.InPtr, block.OutPtr, 128);
    const auto first = std::find_if(block.Out[0].begin(), block.Out[0].end(), [](float v) { return v != 0; });
    EXPECT_EQ(first - block.Out[0].begin(), 37);
    EXPECT_EQ(Query(*p, 7), 1);
    // The queue was sent once: the next block gets no event again.
    p->Process(block.InPtr, block.OutPtr, 128);
    EXPECT_EQ(Query(*p, 7), 1);
  }
}

TEST_F(VSTPlug, LeavingAProgramUndoesItsEdits) {
  for (const wchar_t* dll : {L"vxt_gain", L"vxt_synth"}) {  // chunks, parameters
    SCOPED_TRACE(dll);
    auto p = Load(dll);
    ASSERT_NE(p->GetEffect(), nullptr);
    p->SetProgram(1);
    const float original = p->GetParamValue(0);
    p->SetParamValue(0, 0.9f, true, false);
    p->SetProgram(2);
    EXPECT_EQ(p->GetCurrentProgram(), 2);
    p->SetProgram(1);
    EXPECT_EQ(p->GetParamValue(0), original);
  }
}

TEST_F(VSTPlug, ShellListsItsSubPlugins) {
  auto shell = Load(L"vxt_shell");
  ASSERT_NE(shell->GetEffect(), nullptr);
  EXPECT_FALSE(shell->GetFailed());
  EXPECT_TRUE(shell->GetIsShell());
  EXPECT_EQ(shell->GetCategory(), L"shell");
  const std::vector<TShellPluginInfo>& list = shell->GetShellPlugins().Items;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, L"Vxt Shell Gain");
  EXPECT_EQ(list[0].UniqueId, VstFourCC('V', 'x', 'S', '1'));
  EXPECT_EQ(list[1].Name, L"Vxt Shell Synth");
  EXPECT_EQ(list[1].UniqueId, VstFourCC('V', 'x', 'S', '2'));

  // A sub-plugin chosen by its id: the host tells the entry which one it wants.
  auto sub = Load(L"vxt_shell", 2, VstFourCC('V', 'x', 'S', '2'));
  ASSERT_NE(sub->GetEffect(), nullptr);
  EXPECT_EQ(sub->GetUniqueId(), VstFourCC('V', 'x', 'S', '2'));
  EXPECT_EQ(Query(*sub, 2), VstFourCC('V', 'x', 'S', '2'));
  EXPECT_TRUE(sub->GetIsSynth());

  // A list that never ends is cut off.
  auto endless = Load(L"vxt_shell_endless");
  ASSERT_NE(endless->GetEffect(), nullptr);
  EXPECT_GT(endless->GetShellPlugins().Items.size(), 2u);
}

TEST_F(VSTPlug, PluginCrashIsCaughtAndTheHostGoesOn) {
  auto atOpen = Load(L"vxt_crash_open");
  EXPECT_TRUE(atOpen->GetFailed());
  EXPECT_FALSE(atOpen->GetOpened());

  auto inProcess = Load(L"vxt_crash_process");
  ASSERT_NE(inProcess->GetEffect(), nullptr);
  EXPECT_FALSE(inProcess->GetFailed());
  TBlock block(32);
  inProcess->Process(block.InPtr, block.OutPtr, 32);
  EXPECT_TRUE(inProcess->GetFailed());
  inProcess->Process(block.InPtr, block.OutPtr, 32);  // not called again
  inProcess.reset();
  atOpen.reset();

  auto healthy = Load(L"vxt_gain");
  ASSERT_NE(healthy->GetEffect(), nullptr);
  healthy->Process(block.InPtr, block.OutPtr, 32);
  EXPECT_FALSE(healthy->GetFailed());
  EXPECT_EQ(block.Out[0][31], block.In[0][31]);
}

TEST_F(VSTPlug, FpuControlWordsAreRestoredAfterThePlugin) {
  auto p = Load(L"vxt_fpu");
  ASSERT_NE(p->GetEffect(), nullptr);
  EXPECT_EQ(GetX87ControlWord(), DefaultX87ControlWord);
  EXPECT_EQ(GetMxcsr() & ~0x3Fu, DefaultMxcsr);  // status bits aside
  TBlock block(16);
  p->Process(block.InPtr, block.OutPtr, 16);
  EXPECT_EQ(GetX87ControlWord(), DefaultX87ControlWord);
  EXPECT_EQ(GetMxcsr() & ~0x3Fu, DefaultMxcsr);
}

TEST_F(VSTPlug, CountsBeyondAnyRealPluginFailToLoad) {
  for (const wchar_t* count : {L"inputs", L"outputs", L"params", L"programs"})
    for (const wchar_t* size : {L"max", L"200k"}) {
      const String dll = String(L"vxt_claim_") + count + L"_" + size;
      SCOPED_TRACE(StringToAnsi(dll));
      auto p = Load(dll);
      EXPECT_EQ(p->GetEffect(), nullptr);
      EXPECT_EQ(p->GetModule(), nullptr);
      EXPECT_EQ(p->GetParamCount(), 0);
      EXPECT_EQ(Host.Lines.back(), L"Finished (no effect)");
    }
  // Counts that grow while the effect opens: it is closed again and fails alike.
  SetEnvironmentVariableA("VXT_CLOSED", nullptr);
  auto atOpen = Load(L"vxt_claim_at_open");
  EXPECT_EQ(atOpen->GetEffect(), nullptr);
  char mark[64] = {};
  EXPECT_GT(GetEnvironmentVariableA("VXT_CLOSED", mark, sizeof mark), 0u);
  EXPECT_STREQ(mark, "Vxt Gain mains=0");

  // Up to the bounds a plugin loads, and the host is usable after the damaged ones.
  auto large = Load(L"vxt_claim_in_bounds");
  ASSERT_NE(large->GetEffect(), nullptr);
  EXPECT_EQ(large->GetParamCount(), 100000);
  EXPECT_EQ(large->GetProgramCount(), 1000);
  EXPECT_EQ(large->GetInputPins().size(), 256u);
  // An old plugin whose programs the host keeps itself: not every program's values
  // then, nor a bank file of them.
  auto old = Load(L"vxt_claim_in_bounds_v1");
  ASSERT_NE(old->GetEffect(), nullptr);
  EXPECT_EQ(old->GetProgramCount(), 100000);
  EXPECT_TRUE(Host.Logged(L"Too many programs and parameters to keep every program's values"));
  TMemoryStream bank;
  EXPECT_FALSE(old->SaveCubasePreset(&bank, false));
  EXPECT_EQ(bank.GetSize(), 0);
  auto healthy = Load(L"vxt_gain");
  ASSERT_NE(healthy->GetEffect(), nullptr);
  TBlock block(32);
  healthy->Process(block.InPtr, block.OutPtr, 32);
  EXPECT_EQ(block.Out[0][31], block.In[0][31]);
}

TEST_F(VSTPlug, OverlongTextsAreCutToTheirFields) {
  auto vendor = Load(L"vxt_long_vendor");  // 300 characters
  ASSERT_NE(vendor->GetEffect(), nullptr);
  EXPECT_EQ(vendor->GetVendorName(), AnsiString(64, 'V'));

  // 4000 characters into every field: each call has room, each text is cut.
  auto p = Load(L"vxt_long_names");
  ASSERT_NE(p->GetEffect(), nullptr);
  EXPECT_FALSE(p->GetFailed());
  const String n(64, L'n');
  EXPECT_EQ(p->GetParamName(0), n);
  EXPECT_EQ(p->GetParamLabel(0), n);
  EXPECT_EQ(p->GetParamDisplay(0, false), n);
  EXPECT_EQ(p->GetProgramName(1, false), String(63, L'n'));
  EXPECT_EQ(p->GetVendorName(), AnsiString(64, 'n'));
  EXPECT_EQ(p->GetDisplayName(), String(32, L'n'));
  String name = L"Renamed";
  p->SetProgramName(0, name, false);
  EXPECT_EQ(p->GetProgramName(0, false), String(63, L'n'));
  TBlock block(32);
  p->Process(block.InPtr, block.OutPtr, 32);
  EXPECT_EQ(block.Out[1][31], block.In[1][31]);

  auto shell = Load(L"vxt_shell_long_names");
  ASSERT_NE(shell->GetEffect(), nullptr);
  const std::vector<TShellPluginInfo>& list = shell->GetShellPlugins().Items;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Name, n);
}

TEST_F(VSTPlug, ExceptionsThePluginLeavesUnhandledMarkItFailed) {
  std::vector<const wchar_t*> atEntry = {L"vxt_throw_entry"}, atOpen = {L"vxt_throw_open"};
#ifdef _WIN64
  // i686 GCC code unwinds its own throws without the system and ends its process when
  // none catches them, whoever hosts it; x86_64 GCC code raises them like MSVC code.
  atEntry.push_back(L"vxt_throw_entry_gcc");
  atOpen.push_back(L"vxt_throw_open_gcc");
#endif
  for (const wchar_t* dll : atEntry) {
    SCOPED_TRACE(StringToAnsi(dll));
    auto p = Load(dll);
    EXPECT_TRUE(p->GetFailed());
    EXPECT_EQ(p->GetEffect(), nullptr);
    EXPECT_TRUE(Host.Logged(L"Finished (no effect)"));
  }
  for (const wchar_t* dll : atOpen) {
    SCOPED_TRACE(StringToAnsi(dll));
    auto p = Load(dll);
    EXPECT_TRUE(p->GetFailed());
    EXPECT_FALSE(p->GetOpened());
    TBlock block(16);
    p->Process(block.InPtr, block.OutPtr, 16);  // not called again
  }
  // One that throws and catches inside every call keeps working.
  auto own = Load(L"vxt_throw_caught");
  ASSERT_NE(own->GetEffect(), nullptr);
  EXPECT_FALSE(own->GetFailed());
  EXPECT_EQ(own->GetProgramName(1, false), L"Half");
  own->SetProgram(1);
  TBlock block(32);
  own->Process(block.InPtr, block.OutPtr, 32);
  EXPECT_FALSE(own->GetFailed());
  EXPECT_EQ(block.Out[0][31], block.In[0][31] * 0.5f);
}

TEST_F(VSTPlug, ProjectStateIsSavedAndRestored) {
  for (const wchar_t* dll : {L"vxt_gain", L"vxt_gain_params"}) {  // bank chunk, parameters
    SCOPED_TRACE(dll);
    auto p = Load(dll);
    ASSERT_NE(p->GetEffect(), nullptr);
    p->SetProgram(2);
    p->SetParamValue(0, 0.3f, false, false);
    TMemoryStream state;
    p->SaveState(&state, 1, 0);
    ASSERT_GT(state.GetSize(), 0);

    // A damaged state changes nothing.
    auto q = Load(dll);
    ASSERT_NE(q->GetEffect(), nullptr);
    TMemoryStream cut;
    cut.WriteBuffer(state.Memory(), static_cast<int32_t>(state.GetSize() - 2));
    cut.SetPosition(0);
    q->SaveState(&cut, 0, 0);
    EXPECT_EQ(Host.Lines.back(), L"Finished (early)");
    EXPECT_EQ(q->GetCurrentProgram(), 0);
    EXPECT_EQ(q->GetParamValue(0), 1.0f);

    state.SetPosition(0);
    q->SaveState(&state, 0, 0);
    EXPECT_EQ(Host.Lines.back(), L"Finished (RESTORE)");
    EXPECT_EQ(q->GetCurrentProgram(), 2);
    EXPECT_EQ(q->GetParamValue(0), 0.3f);
    EXPECT_EQ(q->GetProgramName(2, false), L"Quiet");
  }
}

// ---------------------------------------------------------------------------
// fxp / fxb

std::vector<uint8_t> SavePreset(TVSTPlugin& p, bool program) {
  TMemoryStream stream;
  p.SaveCubasePreset(&stream, program);
  const uint8_t* m = static_cast<const uint8_t*>(stream.Memory());
  return std::vector<uint8_t>(m, m + stream.GetSize());
}

void LoadPreset(TVSTPlugin& p, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  p.LoadCubasePreset(&stream, false);
}

int32_t KindOf(const std::vector<uint8_t>& b) {
  return b.size() < 12 ? 0 : int32_t((uint32_t(b[8]) << 24) | (b[9] << 16) | (b[10] << 8) | b[11]);
}

// Sets every program of the plugin to values of its own, and back from a record.
std::vector<float> Programs(TVSTPlugin& p) {
  std::vector<float> v;
  for (int32_t i = 0; i < p.GetProgramCount(); ++i) {
    p.SetProgram(i);
    v.push_back(p.GetParamValue(0));
  }
  return v;
}

TEST_F(VSTPlug, PresetAndBankFilesRoundTripForEveryKind) {
  const struct {
    const wchar_t* Dll;
    bool Program;
    int32_t Kind;
  } cases[] = {
      {L"vxt_gain_params", true, FxProgramTag},
      {L"vxt_gain_params", false, FxBankTag},
      {L"vxt_gain", true, FxProgramChunkTag},
      {L"vxt_gain", false, FxBankChunkTag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Program ? "fxp " : "fxb ") << IntToTag(c.Kind));
    auto p = Load(c.Dll);
    ASSERT_NE(p->GetEffect(), nullptr);
    p->SetProgram(1);
    p->SetParamValue(0, 0.625f, false, false);  // saved as edited
    const std::vector<uint8_t> saved = SavePreset(*p, c.Program);
    ASSERT_EQ(KindOf(saved), c.Kind);

    // Another plugin of the same kind, every program changed, then the file loaded.
    auto q = Load(c.Dll);
    ASSERT_NE(q->GetEffect(), nullptr);
    for (int32_t i = 0; i < q->GetProgramCount(); ++i) {
      q->SetProgram(i);
      q->SetParamValue(0, 0.01f * float(i + 1), false, false);
    }
    q->SetProgram(1);
    LoadPreset(*q, saved);
    EXPECT_EQ(SavePreset(*q, c.Program), saved);  // byte for byte
    if (!c.Program)
      EXPECT_EQ(Programs(*q), (std::vector<float>{1.0f, 0.625f, 0.125f}));  // the last one too
    else
      EXPECT_EQ(q->GetParamValue(0), 0.625f);
    EXPECT_TRUE(Host.Hints.empty());
  }
}

TEST_F(VSTPlug, ProgramFileValuesBeyondOrShortOfTheParameters) {
  auto load = [](TVSTPlugin& p, VstInt32 id, std::vector<float> values) {
    TFxChunkList list{MakeFxProgram(id, 1, "Loaded", std::move(values))};
    std::vector<uint8_t> bytes;
    SaveBankOrPreset(bytes, list, true);
    LoadPreset(p, bytes);
  };
  auto gain = Load(L"vxt_gain_params");  // one parameter
  ASSERT_NE(gain->GetEffect(), nullptr);
  load(*gain, GainId, {0.75f, 0.5f, 0.25f});
  EXPECT_EQ(gain->GetParamValue(0), 0.75f);
  EXPECT_EQ(gain->GetProgramName(gain->GetCurrentProgram(), false), L"Loaded");

  auto synth = Load(L"vxt_synth");  // two parameters
  ASSERT_NE(synth->GetEffect(), nullptr);
  const float second = synth->GetParamValue(1);
  load(*synth, VstFourCC('V', 'x', 'S', 'y'), {0.125f});
  EXPECT_EQ(synth->GetParamValue(0), 0.125f);
  EXPECT_EQ(synth->GetParamValue(1), second);
  EXPECT_TRUE(Host.Hints.empty());
}

TEST_F(VSTPlug, DamagedOrForeignPresetsChangeNothing) {
  auto p = Load(L"vxt_gain_params");
  ASSERT_NE(p->GetEffect(), nullptr);
  const std::vector<uint8_t> bank = SavePreset(*p, false);
  p->SetParamValue(0, 0.2f, false, false);

  std::vector<uint8_t> truncated(bank.begin(), bank.end() - 3);
  std::vector<uint8_t> oversized = bank;
  oversized[156 + 24] = 0x7F;  // the first program claims 2^31 parameters
  for (const auto* file : {&truncated, &oversized}) {
    Host.Hints.clear();
    LoadPreset(*p, *file);
    ASSERT_EQ(Host.Hints.size(), 1u);
    EXPECT_EQ(Host.Hints[0].rfind(L"^ePreset file is truncated", 0), 0u) << Host.Hints[0];
    EXPECT_EQ(p->GetParamValue(0), 0.2f);
  }

  // Another plugin's file is refused; a zero id is the user's decision.
  std::vector<uint8_t> foreign = bank;
  foreign[16] ^= 1;
  Host.Hints.clear();
  LoadPreset(*p, foreign);
  EXPECT_EQ(Host.Hints, std::vector<String>{L"^eThis preset is not for this plugin"});
  EXPECT_EQ(p->GetParamValue(0), 0.2f);

  std::vector<uint8_t> noId = bank;
  std::fill(noId.begin() + 16, noId.begin() + 20, 0);
  Host.Answer = IDNO;
  LoadPreset(*p, noId);
  EXPECT_EQ(Host.Questions.size(), 1u);
  EXPECT_EQ(p->GetParamValue(0), 0.2f);
  Host.Answer = IDYES;
  LoadPreset(*p, noId);
  EXPECT_NE(p->GetParamValue(0), 0.2f);

  // A chunk file for a plugin that keeps no chunks.
  auto chunky = Load(L"vxt_gain");
  ASSERT_NE(chunky->GetEffect(), nullptr);
  Host.Hints.clear();
  LoadPreset(*p, SavePreset(*chunky, true));
  EXPECT_EQ(Host.Hints, std::vector<String>{L"^eThis preset is not for this plugin"});
}

}  // namespace
