// The host services that a hosted plugin calls (the wrapper's TAudioPluginHost),
// called here as a plugin would call them, on the main thread and from another
// thread. The wrapper is created in this program with the workstation stand-in as
// its host object, and hosts the VST 2 test gain plugin; what reaches the
// workstation is read from the stand-in's trace, what reaches the editor form from
// its window's message queue.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "KXBridgeIntf.h"
#include "Streams.h"
#include "Menus.h"
#include "SynthEditorForm.h"
#include "SynthEditorMenus.h"
#include "UIHelpers.h"
#include "VSTPlug.h"
#include "VexoWrapper.h"
#include "WorkstationHost.h"
#include "WrapperHost.h"
#include "WrapperTestSupport.h"

namespace {

using namespace wxtest;

// A question to the VST 2 test plugin (see standins/plugins/vst2/VxtPlug.h): 4 its
// last effMainsChanged value, 11 how many it received.
VstIntPtr TestPluginQuery(TVSTPlugin& P, VstIntPtr What) {
  AEffect* E = P.GetEffect();
  return E->dispatcher(E, effVendorSpecific, VstFourCC('V', 'x', 'T', 'q'), What, nullptr, 0);
}

class WrapperHost : public testing::Test {
protected:
  void SetUp() override {
    DeleteWrapperOptions();
    FoundationStart(WrapperStartSteps);
    W = new TEffectWrapper(7, &Ws, WrapperInfoTemplate);
    ASSERT_NE(W->EditorForm(), nullptr);
    W->Dispatcher(4, 0, 48000);
    W->Dispatcher(3, 0, 256);
    TPluginInfoRecord I{};
    std::strcpy(I.Name, "Vxt Gain");
    std::snprintf(I.FileName, sizeof I.FileName, "%s/vxt_gain.dll", VXT_VST2_DIR);
    W->LoadPlugin(I, 12);
    ASSERT_NE(W->HostedPlugin(), nullptr);
    H = W->GetPluginHost();
    Posted(0);  // what the load posted
  }
  void TearDown() override {
    if (W) W->DestroyObject();
    DeleteWrapperOptions();
  }
  // The form's posted messages of that number (0: all), taken off the queue.
  std::vector<MSG> Posted(UINT Msg) {
    std::vector<MSG> R;
    MSG M;
    while (PeekMessageW(&M, W->EditorForm()->GetHandle(), Msg, Msg, PM_REMOVE)) R.push_back(M);
    return R;
  }
  // Runs Body on a thread of its own, as a plugin's thread or the audio thread would.
  static void Elsewhere(const std::function<void()>& Body) { std::thread(Body).join(); }
  // The trace lines that Body adds.
  std::vector<std::string> During(const std::function<void()>& Body) {
    const size_t M = Ws.Mark();
    Body();
    return Ws.TraceSince(M);
  }

  TWorkstationHost Ws{false, false};
  TEffectWrapper* W = nullptr;
  TAudioPluginHost* H = nullptr;
};

TEST_F(WrapperHost, UpdatesGoToTheFormByThread) {
  H->OnUpdate(0, false);
  H->OnUpdate(0, true);
  Elsewhere([&] { H->OnUpdate(0, true); });
  EXPECT_TRUE(Posted(wmUpdatePrograms).empty());  // nothing to update: nothing posted
  H->OnUpdate(uhProgramCount | uhRedraw, true);   // at once on the main thread
  EXPECT_TRUE(Posted(wmUpdatePrograms).empty());
  H->OnUpdate(uhProgramNames, false);             // deferred
  Elsewhere([&] { H->OnUpdate(uhProgramCount, true); });
  const auto P = Posted(wmUpdatePrograms);
  ASSERT_EQ(P.size(), 2u);
  EXPECT_EQ(P[0].wParam, WPARAM(uhProgramNames));
  EXPECT_EQ(P[1].wParam, WPARAM(uhProgramCount));

  H->OnIOChanged();
  EXPECT_TRUE(W->GetBuffersNeedPreparing());
  EXPECT_EQ(Posted(wmIOChanged).size(), 1u);
}

TEST_F(WrapperHost, MessageBoxesOnlyFromTheMainThread) {
  int32_t Answer = -1;
  auto T = During([&] { Answer = H->MessageBox(L"Sure?", MB_YESNO); });
  EXPECT_EQ(Answer, IDOK);
  EXPECT_EQ(Count(T, "id=19 text=\"Sure?\" flags=4"), 1);
  T = During([&] { Answer = H->MessageBox(L"", 0); });
  EXPECT_EQ(Answer, 0);
  EXPECT_EQ(Count(T, "id=19"), 0);
  // From another thread the workstation is not called; the form shows the text.
  T = During([&] { Elsewhere([&] { Answer = H->MessageBox(L"From the audio thread", 0); }); });
  EXPECT_EQ(Answer, 0);
  EXPECT_EQ(Count(T, "id=19"), 0);
  EXPECT_EQ(Posted(wmMessageLines).size(), 1u);
}

TEST_F(WrapperHost, ParameterChangesByThreadAndDuringAStateLoad) {
  auto T = During([&] { H->OnParamChanged(0, 0.5f); });
  EXPECT_EQ(Count(T, "host OnParamChanged tag=7 index=0 value=32768"), 1);
  W->SetLoadingState(true);
  T = During([&] { H->OnParamChanged(0, 0.25f); });
  EXPECT_EQ(Count(T, "OnParamChanged"), 0);
  W->SetLoadingState(false);

  // From another thread: stored, one message for the main thread, the last value wins.
  T = During([&] {
    Elsewhere([&] {
      H->OnParamChanged(0, 0.25f);
      H->OnParamChanged(0, 0.75f);
      H->OnParamChanged(5000, 0.5f);
      H->OnParamChanged(-1, 0.5f);
    });
  });
  EXPECT_EQ(Count(T, "OnParamChanged"), 0);
  EXPECT_EQ(Posted(wmPendingParams).size(), 1u);
  T = During([&] { W->ForwardPendingParams(); });
  EXPECT_EQ(Count(T, "OnParamChanged"), 1);
  EXPECT_EQ(Count(T, "host OnParamChanged tag=7 index=0 value=49152"), 1);
}

TEST_F(WrapperHost, TimeTicksAndMidiOut) {
  const int32_t TwoTicksPerBeat[3] = {4, 1, 2};
  W->Dispatcher(14, 0, reinterpret_cast<intptr_t>(TwoTicksPerBeat));
  EXPECT_EQ(H->ConvertTime(true, 960), 2);
  EXPECT_EQ(H->ConvertTime(false, 3), 1440);

  // The song position follows the rendered audio while playing.
  W->ProcessEvent(0, 120, 0);
  W->Dispatcher(12, 0, 1);
  std::vector<float> Block(2 * 4800);
  W->Eff_Render(Block.data(), Block.data(), 4800);
  TAudioTimeInfo T{};
  H->GetTimeInfo(tiPpq, T);
  EXPECT_EQ(T.SongPosition, 4800.0);
  EXPECT_DOUBLE_EQ(T.PpqPosition, 0.2);  // 4800 of 24000 frames per beat

  auto Lines = During([&] { H->OnMidiOut(0x403C90, false); });
  EXPECT_EQ(Count(Lines, "MidiOut"), 0);  // no output port
  W->GetOptions()->SetMIDIOutPort(2, true);
  Lines = During([&] {
    H->OnMidiOut(0x403C90, false);
    H->OnMidiOut(0x7F0080, true);
  });
  EXPECT_EQ(Count(Lines, "host MidiOut tag=7 msg=0x02403C90"), 1);
  EXPECT_EQ(Count(Lines, "host MidiOutNow tag=7 msg=0x027F0080"), 1);
}

TEST_F(WrapperHost, CallsThatBecomeHostOpcodes) {
  const auto T = During([&] {
    H->Lock(true);
    H->Lock(false);
    H->OnIdle();
    H->OnLatencyReport(64);
    H->OnParamNotify(3, 0.25f);
    H->PerformParamMenuCommand(5, 2);  // both values unchanged
    H->Log(L"quiet", 0);
    H->Log(L"loud", 1);
  });
  EXPECT_EQ(Count(T, "host Lock"), 1);
  EXPECT_EQ(Count(T, "host Unlock"), 1);
  EXPECT_EQ(Count(T, "id=11 index=0 value=0"), 1);
  EXPECT_EQ(Count(T, "id=17 index=0 value=64"), 1);
  EXPECT_EQ(Count(T, "id=0 index=3 value=16384"), 1);
  EXPECT_EQ(Count(T, "id=0 index=5 value=2"), 1);
  EXPECT_EQ(Count(T, "id=45 text=\"Wrapper says: [Vxt Gain] loud\""), 1);
  EXPECT_EQ(Count(T, "quiet"), 0);
  EXPECT_TRUE(H->CanAutomate(0));
  EXPECT_FALSE(H->IsPinConnected(0, true));
  EXPECT_TRUE(H->CanResizeEditor(0));

  TParamMenuItem Item{};
  EXPECT_TRUE(H->GetParamMenuEntry(2, 1, Item));
  EXPECT_EQ(Item.Caption, L"Reset");
  EXPECT_EQ(Item.Flags, 2);
  EXPECT_FALSE(H->GetParamMenuEntry(2, 2, Item));  // after the host's last entry

  H->OnProcessingDisabled(3);
  EXPECT_TRUE(W->GetDisabled());
  EXPECT_EQ(Posted(wmIOChanged).size(), 1u);
}

// What the workstation's dispatcher calls hand on to a loaded plugin, each checked on
// the plugin before and after the call (the cases build on each other).
TEST_F(WrapperHost, DispatcherIdsReachTheLoadedPlugin) {
  auto* V = dynamic_cast<TVSTPlugin*>(W->HostedPlugin());
  ASSERT_NE(V, nullptr);
  auto Mains = [V] { return TestPluginQuery(*V, 4); };
  int32_t Timing[3] = {12, 3, 48};
  W->GetOptions()->Values().Bool[woRenderingModeNotify] = true;
  const struct {
    int32_t Id;
    intptr_t Index, Value;
    std::function<bool()> Reached;
  } Cases[] = {
      {1, 0, 0x12, [&] { return V->GetProcessMode() == 0x12; }},
      {9, 2, 0, [&] { return V->GetCurrentProgram() == 2; }},
      {11, 0, 0, [&] { return !V->GetActive() && Mains() == 0; }},
      {11, 0, 1, [&] { return V->GetActive() && Mains() == 1; }},
      {12, 0, 1, [&] { return V->GetPlaying(); }},
      {12, 0, 0, [&] { return !V->GetPlaying(); }},
      {14, 0, reinterpret_cast<intptr_t>(Timing),
       [&] {
         const TSongTiming& T = V->GetTiming();
         return T.StepsPerBar == 12 && T.StepsPerBeat == 3 && T.TicksPerBeat == 48;
       }},
      {30, 64, 32, [&] { return V->GetInputLatency() == 64 && V->GetOutputLatency() == 32; }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "id " << C.Id << " index " << C.Index << " value " << C.Value);
    EXPECT_FALSE(C.Reached()) << "before the call";
    EXPECT_EQ(W->Dispatcher(C.Id, C.Index, C.Value), 0);
    EXPECT_TRUE(C.Reached());
  }
  EXPECT_EQ(W->GetTicksPerBeat(), 16);
  // Without the option the processing mode stays with the wrapper.
  W->GetOptions()->Values().Bool[woRenderingModeNotify] = false;
  W->Dispatcher(1, 0, 0x2);
  EXPECT_EQ(W->GetProcessingMode(), 2);
  EXPECT_EQ(V->GetProcessMode(), 0x12);
}

// A plugin's new latency reaches the workstation as host opcode 17, whether the plugin
// tells it with an I/O change or a display update; a restart suspends and resumes an
// active plugin only.
TEST_F(WrapperHost, LatencyChangesAreReportedAndRestartTheActivePlugin) {
  auto* V = dynamic_cast<TVSTPlugin*>(W->HostedPlugin());
  ASSERT_NE(V, nullptr);
  AEffect* E = V->GetEffect();
  int32_t Delay = 0;
  for (VstInt32 Opcode : {audioMasterIOChanged, audioMasterUpdateDisplay}) {
    SCOPED_TRACE(Opcode);
    E->initialDelay = Delay += 64;
    const auto T = During([&] { VstHostCallback(E, Opcode, 0, 0, nullptr, 0); });
    EXPECT_EQ(Count(T, "id=17 "), 1);
    EXPECT_EQ(Count(T, "id=17 index=0 value=" + std::to_string(Delay) + " "), 1);
    EXPECT_FALSE(Posted(wmIOChanged).empty());
  }
  for (const bool Active : {true, false}) {
    SCOPED_TRACE(Active ? "active" : "suspended");
    V->SetActive(Active);
    const VstIntPtr Changes = TestPluginQuery(*V, 11);
    H->OnLatencyChanged(true);
    EXPECT_EQ(TestPluginQuery(*V, 11) - Changes, Active ? 2 : 0);
    EXPECT_EQ(V->GetActive(), Active);
    EXPECT_EQ(TestPluginQuery(*V, 4), Active ? 1 : 0);
  }
}

// A loaded plugin that asks for a refresh keeps its place: no load is pending, so
// there is no finishing step to run and no error to show.
TEST_F(WrapperHost, ARefreshRequestOfALoadedPluginLeavesItLoaded) {
  TBaseAudioPlugin* P = W->HostedPlugin();
  P->SetRefreshRequested();
  const auto T = During([&] { P->RequestRefresh(); });
  EXPECT_FALSE(P->GetRefreshRequested());
  EXPECT_EQ(W->HostedPlugin(), P);
  EXPECT_EQ(Count(T, "id=19"), 0);
}

// The clock and loop fields of the time answer: the loop comes from host opcode 38 in
// beats, as samples (at 24000 frames a beat: 48 kHz, 120 beats a minute) or as it is.
TEST_F(WrapperHost, TimeInfoClockAndLoopFields) {
  W->ProcessEvent(0, 120, 0);
  int32_t Timing[3] = {16, 4, 96};
  W->Dispatcher(14, 0, reinterpret_cast<intptr_t>(Timing));
  Ws.LoopBeats[0] = 2.0;
  Ws.LoopBeats[1] = 6.5;
  const struct {
    int32_t What;
    int32_t Bpm, LoopStart, LoopEnd;
    double LoopStartPpq, LoopEndPpq;
    int Asked;  // host opcode 38 calls
  } Cases[] = {
      {tiClock, 450, 0, 0, 0, 0, 0},  // 120 × 60 / (16 × 4 / 4)
      {tiLoopSamples, 0, 48000, 156000, 0, 0, 1},
      {tiLoopPpq, 0, 0, 0, 2.0, 6.5, 1},
      {tiLoopSamples | tiLoopPpq | tiClock, 450, 48000, 156000, 2.0, 6.5, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TAudioTimeInfo T{};
    const auto Lines = During([&] { H->GetTimeInfo(C.What, T); });
    EXPECT_EQ(T.Bpm, C.Bpm);
    EXPECT_EQ(T.LoopStart, C.LoopStart);
    EXPECT_EQ(T.LoopEnd, C.LoopEnd);
    EXPECT_EQ(T.LoopStartPpq, C.LoopStartPpq);
    EXPECT_EQ(T.LoopEndPpq, C.LoopEndPpq);
    EXPECT_EQ(Count(Lines, "id=38 "), C.Asked);
  }
}

TEST_F(WrapperHost, PopupMenuEntriesAndTheirFlags) {
  const TMenuItemList Items = {{L"First", 16}, {L"Checked", 1}, {L"Grey", 4}, {L"-", 0}, {L"Line", 2}, {L"Next", 16}};
  TPopupMenu Menu(nullptr);
  FillPopupMenu(Menu.GetItems(), Items, nullptr);
  ASSERT_EQ(Menu.GetItems()->GetCount(), 6);
  struct {
    bool Enabled, Checked, Line;
    TMenuBreak Break;
  } Want[] = {{true, false, false, mbNone}, {true, true, false, mbNone},  {false, false, false, mbNone},
              {true, false, true, mbNone},  {true, false, true, mbNone},  {true, false, false, mbBarBreak}};
  for (int I = 0; I < 6; ++I) {
    const TMenuItem* M = Menu.GetItems()->GetItems(I);
    EXPECT_EQ(M->GetEnabled(), Want[I].Enabled) << I;
    EXPECT_EQ(M->GetChecked(), Want[I].Checked) << I;
    EXPECT_EQ(M->IsLine(), Want[I].Line) << I;
    EXPECT_EQ(M->GetBreak(), Want[I].Break) << I;
    EXPECT_EQ(M->GetTag(), I);  // the entry's index
  }
  // An empty list shows nothing.
  EXPECT_EQ(H->ShowPopupMenu({}, 0, 0), -1);
}

// Which options a plugin has, by its kind and capabilities.
TEST(WrapperOptions, OptionsApplyByKindAndCapability) {
  const TAudioPluginSettings Settings{48000, 256, 120.0, {16, 4, 96}};
  const int32_t VstOnly[] = {woProcessInactiveOutputs, woCheckProgramOnDisplayChange, woInvalidateEditor,
                             woNoKeyboardFocus};
  const int32_t ByCapability[] = {woRenderingModeNotify, woAllowProgramEditing, woSendLoopPosition, woUseBigBuffers};
  for (int32_t Kind : {pkVstEffect, pkVstGenerator, pkVst3Effect, pkVst3Generator, pkDxEffect}) {
    TPluginInfoRecord I{};
    I.Kind = Kind;
    TBaseAudioPlugin P(nullptr, &I, Settings);  // no capabilities
    const bool Vst2 = Kind == pkVstEffect || Kind == pkVstGenerator;
    for (int32_t O : VstOnly) EXPECT_EQ(TWrapperOptionsInterface::Applies(O, P), Vst2) << Kind << " " << O;
    for (int32_t O : ByCapability) EXPECT_FALSE(TWrapperOptionsInterface::Applies(O, P)) << Kind << " " << O;
    for (int32_t O : {woSendPBRange, woUseFixedBuffers, woMIDIInPort, woDefaultBitSize})
      EXPECT_TRUE(TWrapperOptionsInterface::Applies(O, P)) << Kind << " " << O;
    EXPECT_FALSE(TWrapperOptionsInterface::Applies(WrapperOptionCount, P));
  }
}

TEST(WrapperLoading, LibraryNamesByKind) {
  struct {
    const wchar_t* Name;
    int32_t Kind;
    const wchar_t* Library;
  } Cases[] = {{L"Vxt Gain", pkVstEffect, L"Vxt.dll"},     {L"Solo", pkVstGenerator, L"Solo.dll"},
               {L"Two Words", pkDxEffect, L"Two.dll"},     {L"Two Words", pkVst3Effect, L"Two.vst3"},
               {L"Two Words", pkVst3Generator, L"Two.vst3"}, {L"Two Words", pkUnassigned, L"Two"}};
  for (const auto& C : Cases) EXPECT_EQ(PluginLibraryName(C.Name, C.Kind), C.Library) << C.Name << " " << C.Kind;
}

TEST_F(WrapperHost, FindPluginAsksTheWorkstationInBitnessOrder) {
  TPluginReference Ref;
  Ref.Kind = pkVstEffect;
  Ref.PluginName = L"Vxt Gain";
  Ref.UniqueId = 7;
  Ref.BitnessGiven = true;
  Ref.Is64Bit = true;
  String File;
  TLocatedPlugin Located{};
  // Nothing found: 64-bit first, then 32-bit, then the third attempt.
  auto T = During([&] { W->FindPlugin(File, Ref, Located); });
  EXPECT_TRUE(File.empty());
  ASSERT_EQ(Count(T, "id=7 "), 3);
  EXPECT_EQ(Count(T, "id=7 index=16 text=\"Vxt.dll|name=Vxt Gain|vstid=7\""), 1);
  EXPECT_LT(std::find_if(T.begin(), T.end(), [](auto& L) { return L.find("id=7 index=16") != L.npos; }),
            std::find_if(T.begin(), T.end(), [](auto& L) { return L.find("id=7 index=0") != L.npos; }));
  EXPECT_EQ(Count(T, "id=7 index=17"), 1);

  // Without a given bitness a stored "DefaultBitSize" decides, else the wrapper's own.
  Ref.BitnessGiven = false;
  T = During([&] { W->FindPlugin(File, Ref, Located); });
  EXPECT_NE(T[0].find(sizeof(void*) == 8 ? "index=16" : "index=0 "), std::string::npos) << T[0];
  ASSERT_TRUE(SetVstPluginOption(L"Vxt Gain", L"DefaultBitSize", 32));
  T = During([&] { W->FindPlugin(File, Ref, Located); });
  EXPECT_NE(T[0].find("id=7 index=0 "), std::string::npos) << T[0];

  // The first answer with a folder is taken.
  Ws.LocateAnswer = "C:\\Plugins\\vxt_gain.dll|magic=1450";
  T = During([&] { W->FindPlugin(File, Ref, Located); });
  EXPECT_EQ(File, L"C:\\Plugins\\vxt_gain.dll");
  EXPECT_EQ(Located.Magic, 1450);
  EXPECT_EQ(Count(T, "id=7 "), 1);
}

TEST_F(WrapperHost, PresetFilesByExtension) {
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  const String Fxp = String(Temp) + L"wrapper-host-test-" + IntToStr(GetCurrentProcessId()) + L".FXP";
  W->HostedPlugin()->SetParamValue(0, 0.25f, false, false);
  {
    TFileStream S(Fxp, fmCreate);
    ASSERT_TRUE(W->HostedPlugin()->SaveCubasePreset(&S, true));
  }
  W->HostedPlugin()->SetParamValue(0, 0.75f, false, false);
  EXPECT_TRUE(W->LoadPresetFile(Fxp, true));  // upper-case extension, not opened
  EXPECT_EQ(W->HostedPlugin()->GetParamValue(0), 0.75f);
  const AnsiString Name = StringToAnsi(Fxp);
  EXPECT_EQ(W->Dispatcher(18, 0, reinterpret_cast<intptr_t>(Name.c_str())), 1);
  EXPECT_EQ(W->HostedPlugin()->GetParamValue(0), 0.25f);
  // A VST 3 preset is not for this plugin; a missing file is nobody's.
  const String Vst3 = String(Temp) + L"wrapper-host-test-" + IntToStr(GetCurrentProcessId()) + L".vstpreset";
  CopyFileW(Fxp.c_str(), Vst3.c_str(), FALSE);
  EXPECT_FALSE(W->LoadPresetFile(Vst3, true));
  EXPECT_FALSE(W->LoadPresetFile(String(Temp) + L"no-such-preset.fxp", true));
  DeleteFileW(Fxp.c_str());
  DeleteFileW(Vst3.c_str());
}

TEST_F(WrapperHost, MessagePagesForMissingAndFailedPlugins) {
  W->ShowPluginNotFound(L"Lost Plug", pkVstEffect, 2);
  EXPECT_EQ(W->EditorForm()->GetPage(), fpMessages);
  ASSERT_EQ(W->EditorForm()->GetMessageLines().size(), 3u);
  EXPECT_EQ(W->EditorForm()->GetMessageLines()[0], L"This plugin wasn't found:");
  EXPECT_EQ(W->EditorForm()->GetMessageLines()[1], L"Lost Plug");
  EXPECT_EQ(W->EditorForm()->GetMessageLines()[2], L"(VST, 32+64 bit)");

  TPluginInfoRecord I{};
  std::strcpy(I.Name, "Broken");
  std::strcpy(I.FileName, "Z:\\no\\such\\plugin.dll");
  const auto T = During([&] { W->LoadPlugin(I, 12 | lfQuiet); });
  EXPECT_EQ(Count(T, "id=19"), 0);  // quiet: no box
  EXPECT_EQ(Count(T, "id=27 index=0 value=0"), 1);
  EXPECT_EQ(W->HostedPlugin(), nullptr);
  EXPECT_TRUE(W->GetNoPlugin());
  const std::vector<String> Failed = {L"This plugin failed to load:", L"Broken", L"(VST (fx))"};
  EXPECT_EQ(W->EditorForm()->GetMessageLines(), Failed);
}

// Every kind's failed load: the box names the plugin, the page its kind; a plugin
// that is not found names its format and bitness.
TEST_F(WrapperHost, FailurePagesAndBoxesOfEveryKind) {
  struct TCase {
    int32_t Kind;
    const char* Name;
    const wchar_t* Description;
  } Cases[] = {
      {pkVstEffect, "Lost Fx", L"(VST (fx))"},       {pkVstGenerator, "Lost Synth", L"(VST (gen))"},
      {pkVst3Effect, "Lost Fx3", L"(VST3 (fx))"},    {pkVst3Generator, "Lost Synth3", L"(VST3 (gen))"},
      {pkDxEffect, "Lost Dx", L"(DirectX (fx))"},    {pkDxGenerator, "Lost Dxi", L"(DirectX (gen))"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPluginInfoRecord I{};
    I.Kind = C.Kind;
    std::strcpy(I.Name, C.Name);
    std::strcpy(I.FileName, IsDirectXKind(C.Kind) ? "" : IsVst3Kind(C.Kind) ? "Z:\\no\\such.vst3" : "Z:\\no\\such.dll");
    I.ClassId = GUID{0x0BADC0DE, 0x4111, 0x4222, {1, 2, 3, 4, 5, 6, 7, 8}};  // registered nowhere
    const auto T = During([&] { W->LoadPlugin(I, 12); });
    EXPECT_EQ(Count(T, std::string("id=19 text=\"Error|There was a problem opening |") + C.Name +
                           "| for an unknown reason. Please make sure it has been installed correctly.\" flags=48"),
              1);
    EXPECT_EQ(W->HostedPlugin(), nullptr);
    const std::vector<String> Failed = {L"This plugin failed to load:", AnsiToString(C.Name), C.Description};
    EXPECT_EQ(W->EditorForm()->GetMessageLines(), Failed);
  }
  struct TNotFound {
    int32_t Kind, Bitness;
    const wchar_t* Line;
  } NotFound[] = {
      {pkVstEffect, 0, L"(VST, 64 bit)"},   {pkVstGenerator, 1, L"(VST, 32 bit)"},
      {pkVst3Effect, 2, L"(VST3, 32+64 bit)"}, {pkVst3Generator, 0, L"(VST3, 64 bit)"},
  };
  for (const TNotFound& C : NotFound) {
    W->ShowPluginNotFound(L"Lost", C.Kind, C.Bitness);
    const std::vector<String> Lines = {L"This plugin wasn't found:", L"Lost", C.Line};
    EXPECT_EQ(W->EditorForm()->GetMessageLines(), Lines);
  }
}

}  // namespace

namespace {

using namespace wxtest;

TEST_F(WrapperHost, WaitCursorWhileAPluginOpens) {
  static std::vector<int> Sets;
  static int Screen = 5;
  Sets.clear();
  const TWaitCursorHost Saved = WaitCursorHost;
  WaitCursorHost = {[] { return Screen; }, [](int C) { Sets.push_back(Screen = C); }, [] { return 0; }, nullptr, nullptr};
  CURSORINFO Ci{};
  Ci.cbSize = sizeof(Ci);
  const bool Shown = !GetCursorInfo(&Ci) || Ci.flags != 0;

  TPluginInfoRecord I{};
  std::strcpy(I.Name, "Vxt Gain");
  std::snprintf(I.FileName, sizeof I.FileName, "%s/vxt_gain.dll", VXT_VST2_DIR);
  W->LoadPlugin(I, 12 | lfNoReuse);
  EXPECT_NE(W->HostedPlugin(), nullptr);
  std::strcpy(I.FileName, "Z:\\no\\such\\plugin.dll");
  W->LoadPlugin(I, 12 | lfQuiet);  // a failed load takes the wait cursor away as well
  EXPECT_EQ(Sets, Shown ? (std::vector<int>{crWaitGlyph, 5, crWaitGlyph, 5}) : std::vector<int>{});
  WaitCursorHost = Saved;
}

}  // namespace

// The option walk gives every option that applies to the plugin, the port options
// only when asked for; deleting the options takes both of the plugin's keys away.
TEST_F(WrapperHost, OptionWalkAndDeletedOptions) {
  TWrapperOptionsInterface& O = *W->GetOptions();
  auto Walk = [&](bool Ports) {
    std::vector<std::string> Names;
    TWrapperOptionRecord R;
    int Calls = 0;
    bool More = true;
    O.FirstOption();
    while (More && Calls < 2 * WrapperOptionCount) {
      More = O.NextOption(R, Ports);
      ++Calls;
      if (R.Name[0]) Names.push_back(R.Name);
    }
    EXPECT_EQ(Calls, WrapperOptionCount);
    return Names;
  };
  auto Has = [](const std::vector<std::string>& Names, const char* Name) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
  };
  const auto Plain = Walk(false), All = Walk(true);
  for (const char* Name : {"SendPBRange", "CheckProgramOnDisplayChange", "DefaultBitSize"}) {
    EXPECT_TRUE(Has(Plain, Name)) << Name;
    EXPECT_TRUE(Has(All, Name)) << Name;
  }
  EXPECT_FALSE(Has(Plain, "MIDIInPort"));
  EXPECT_FALSE(Has(Plain, "MIDIOutPort"));
  EXPECT_TRUE(Has(All, "MIDIInPort"));
  EXPECT_TRUE(Has(All, "MIDIOutPort"));
  EXPECT_FALSE(Has(All, "UseBigBuffers"));  // not one of the test plugin's capabilities

  const TPluginOptionKeys K = TWrapperOptionsInterface::KeysOf(*W->HostedPlugin());
  const std::wstring TypeKey = std::wstring(WrapperOptionsBaseKey) + K.TypeFolder + L"\\" + K.KeyName;
  const std::wstring VendorKey = std::wstring(WrapperOptionsBaseKey) + K.VendorFolder + L"\\" + K.KeyName;
  const auto Exists = KeyExists;
  O.SaveOptions(*W->HostedPlugin());
  HKEY Older;  // the older layout, under the vendor
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, VendorKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &Older, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(Older);
  ASSERT_TRUE(Exists(TypeKey));
  ASSERT_TRUE(W->HostedPlugin()->GetProperties(ppOptionsStored));
  O.DeleteOptions();
  EXPECT_FALSE(Exists(TypeKey));
  EXPECT_FALSE(Exists(VendorKey));
  EXPECT_FALSE(W->HostedPlugin()->GetProperties(ppOptionsStored));
}

namespace {

using namespace wxtest;

// A library of the other bitness is not opened in this process: the bridge hosts
// it. Without a bridge program (none is staged beside this test) the pending load
// ends with the workstation's box and the failed-plugin page, leaving no plugin.
// (Other tests of this folder stage bridge programs: the folder is set elsewhere.)
TEST_F(WrapperHost, APluginOfTheOtherBitnessIsBridgedAndWithoutTheProgramFails) {
  // Only the headers that the module probe reads: "MZ", the new header's offset,
  // "PE", the machine and the library flag.
  std::vector<uint8_t> B(512, 0);
  B[0] = 'M', B[1] = 'Z', B[4] = 1, B[24] = 0x40, B[60] = 0x80;
  std::memcpy(&B[0x80], "PE\0\0", 4);
  const uint16_t Machine = sizeof(void*) == 8 ? 0x14C : 0x8664;
  B[0x84] = uint8_t(Machine), B[0x85] = uint8_t(Machine >> 8);
  B[0x84 + 19] = 0x20;  // IMAGE_FILE_DLL
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  const String Other = String(Temp) + L"vx_other_bitness.dll";
  {
    TFileStream F(Other, fmCreate);
    F.WriteBuffer(B.data(), int32_t(B.size()));
  }
  const int32_t Own = sizeof(void*) == 8 ? bc64 : bc32, OtherBits = sizeof(void*) == 8 ? bc32 : bc64;
  const String Gain = AnsiToString(VXT_VST2_DIR) + L"/vxt_gain.dll";
  struct Case { int32_t Kind; String File; int32_t Bits; };
  for (const Case& C : std::vector<Case>{{pkVstEffect, Other, OtherBits},
                                         {pkVst3Generator, Other, OtherBits},
                                         {pkVstGenerator, Gain, Own},
                                         {pkVstEffect, L"Z:\\no\\such\\plugin.dll", bcUnknown},
                                         {pkDxEffect, Gain, bc32}})
    EXPECT_EQ(TBridgedPlugin::GetPluginBitness(C.Kind, C.File), C.Bits) << C.Kind;

  TPluginInfoRecord I{};
  std::strcpy(I.Name, "Other Bits");
  std::snprintf(I.FileName, sizeof I.FileName, "%s", StringToAnsi(Other).c_str());
  const String Folder = GetBridgeFolder();
  SetBridgeFolder(String(Temp) + L"vx-no-bridge-here");
  const auto T = During([&] {
    W->LoadPlugin(I, 12);
    EXPECT_TRUE(W->LoadPending());
    EXPECT_TRUE(PumpUntil([&] { return !W->LoadPending(); }, 30000));
  });
  SetBridgeFolder(Folder);
  EXPECT_EQ(W->HostedPlugin(), nullptr);
  EXPECT_TRUE(W->GetNoPlugin());
  EXPECT_EQ(Count(T, "id=19"), 1);
  EXPECT_EQ(Count(T, "couldn't be opened for an unknown reason"), 1);
  const std::vector<String> Failed = {L"This plugin failed to load:", L"Other Bits", L"(VST (fx))"};
  EXPECT_EQ(W->EditorForm()->GetMessageLines(), Failed);
  DeleteFileW(Other.c_str());
}

}  // namespace
