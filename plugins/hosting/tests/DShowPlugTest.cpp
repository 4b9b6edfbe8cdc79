// The DirectX plugin host against our test filters (vxt_dshow.dll, registered in
// this build's Wine prefix by the fixture dshow_filters).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "DShowPlug.h"
#include "Streams.h"
#include "VxtDShowIds.h"

namespace {

// 120 BPM at 44100 Hz and 960 ticks a quarter: a quarter is 22050 samples.
class TTestHost final : public TBaseAudioPluginHost {
public:
  int32_t ConvertTime(bool ToTicks, int32_t Value) override {
    // The product is taken in double, so it cannot overflow 32 bits. A tick is about 23 samples,
    // so neighbouring samples often share one: 44099 gives 1919.96 and rounds to 1920, the same as
    // 44100.
    return ToTicks ? static_cast<int32_t>(std::llround(Value * 960.0 / 22050.0))
                   : static_cast<int32_t>(std::llround(Value * 22050.0 / 960.0));
  }
  void OnMidiOut(uint32_t Message, bool) override { Midi.push_back(Message); }
  std::vector<uint32_t> Midi;
};

const TAudioPluginSettings Settings{44100, 256, 120.0, {16, 4, 960}};

TPluginInfoRecord RecordOf(const CLSID& Id, int32_t Kind = pkDxEffect) {
  TPluginInfoRecord R{};
  R.Kind = Kind;
  R.ClassId = Id;
  // Twelve bytes are the eleven characters and the closing zero.
  std::memcpy(R.Name, "Test filter", 12);
  return R;
}

// The record lives inside the server DLL. GetModuleHandleW neither loads the DLL nor holds it, so
// this returns null until a plugin has brought the server in, and the pointer is good only while
// it stays loaded.
TVxtDShowRecord* ServerRecord() {
  const HMODULE Server = GetModuleHandleW(L"vxt_dshow.dll");
  if (!Server) return nullptr;
  auto Proc = reinterpret_cast<VxtDShowRecordProc>(reinterpret_cast<void*>(GetProcAddress(Server, "VxtDShowRecord")));
  return Proc ? Proc() : nullptr;
}

// One plugin with a COM apartment around it, and a block of stereo buffers.
struct TRig {
  // The plugin is given the addresses of Host and Info. Both are members declared before it, so
  // they exist by then, and they outlive it because the destructor body deletes the plugin before
  // members are destroyed.
  explicit TRig(const CLSID& Id, int32_t Kind = pkDxEffect) : Info(RecordOf(Id, Kind)) {
    CoInitialize(nullptr);  // keeps the server loaded past the plugin, for its record
    Plugin = new TDShowPlugin(&Host, &Info, Settings);
  }
  ~TRig() {
    // The plugin holds COM objects, so it has to go before the apartment does.
    delete Plugin;
    CoUninitialize();
  }
  // Interleaved stereo of Frames, In everywhere, through Process; the output buffer
  // is twice as long as a block so that writing past it shows.
  std::vector<float> Run(int32_t Frames, float In, int Outputs = 1) {
    std::vector<float> Input(Frames * 2, In);
    // The fill of -7 lies outside the signals used, which makes an untouched float easy to tell.
    // With 64 frames the buffer has 256 floats, and the first 128 are the block.
    Out.assign(Outputs, std::vector<float>(Frames * 4, -7.0f));
    std::vector<float*> Table;
    // The table points into Out's vectors, so Out must not be resized until Process has returned.
    for (auto& O : Out) Table.push_back(O.data());
    float* Inputs[] = {Input.data()};
    Plugin->Process(Inputs, Table.data(), Frames);
    // A copy of the first output only; the others can be read from Out.
    return Out[0];
  }
  TTestHost Host;
  TPluginInfoRecord Info;
  TDShowPlugin* Plugin;
  std::vector<std::vector<float>> Out;
};

TEST(DShowRegistration, EachClassSitsInItsOwnViewOnly) {
  // The registry keeps CLSID apart for 32-bit and 64-bit programs. Own is the view matching this
  // test's own bitness, and the class must be missing from Other.
  const REGSAM Own = sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  const REGSAM Other = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
  const wchar_t* Key = L"CLSID\\{5E0A71C0-2B6D-4C8E-9F13-7A40D2C6E501}\\InprocServer32";
  HKEY K;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, Key, 0, KEY_READ | Own, &K));
  wchar_t Model[16] = {};
  // In bytes, not characters: the room on the way in, the length of the value on the way out.
  DWORD Size = sizeof Model;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(K, L"ThreadingModel", nullptr, nullptr, reinterpret_cast<BYTE*>(Model), &Size));
  EXPECT_STREQ(L"Both", Model);
  RegCloseKey(K);
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, Key, 0, KEY_READ | Other, &K));
  const wchar_t* Synth = L"Software\\Classes\\MfxSoftSynths\\{5E0A71C0-2B6D-4C8E-9F13-7A40D2C6E506}";
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, Synth, 0, KEY_READ | Own, &K));
  RegCloseKey(K);
}

// The caps are known once the plugin is open, while the mode is settled only by SetActive. The two
// can disagree: the filter with bad output formats reports stereo caps and two-channel pins, yet
// activation leaves it stopped.
TEST(DShowPlugin, FormatsDecideHowTheFilterIsRun) {
  struct TRow {
    const char* Name;
    CLSID Id;
    uint8_t Caps;
    uint8_t Mode;  // after activation
    int Inputs, Outputs;  // channels of the single pins, 0 for none
  };
  const TRow Rows[] = {
      {"stereo only", CLSID_VxtGain, fcStereoStereo, cmStereoStereo, 2, 2},
      {"mono only", CLSID_VxtMono, fcMonoMono, cmMonoMono, 1, 1},
      {"no format", CLSID_VxtReject, 0, cmStopped, 0, 0},
      {"in place", CLSID_VxtInPlace, fcStereoStereo | fcInPlaceStereo, cmInPlaceStereo, 2, 2},
      // Its output offers only types of 16 bits, 8 channels or 10-byte format blocks.
      {"bad output formats", CLSID_VxtBadFormats, fcStereoStereo | fcStereoMono, cmStopped, 2, 2},
      {"endless pin enumerator", CLSID_VxtEndlessPins, 0, cmStopped, 0, 0},
  };
  for (const auto& Row : Rows) {
    TRig Rig(Row.Id);
    TDShowPlugin& P = *Rig.Plugin;
    // A filter with no usable format still opens; it just cannot be activated.
    ASSERT_TRUE(P.GetOpen()) << Row.Name;
    EXPECT_EQ(Row.Caps, P.GetFormatCaps()) << Row.Name;
    P.SetActive(true);
    EXPECT_EQ(Row.Mode, P.GetConnectMode()) << Row.Name;
    EXPECT_EQ(Row.Mode != cmStopped, P.GetActive()) << Row.Name;
    EXPECT_EQ(Row.Inputs ? 1u : 0u, P.GetInputPins().size()) << Row.Name;
    // With no pins the vectors are empty, so element 0 may be read only under this condition.
    if (Row.Inputs) {
      EXPECT_EQ(Row.Inputs, P.GetInputPins()[0].Channels) << Row.Name;
      EXPECT_EQ(Row.Outputs, P.GetOutputPins()[0].Channels) << Row.Name;
    }
    // Refusing to connect is not a failure. That flag is for filters that fault, as in
    // AFaultInTheFilterDisablesIt.
    EXPECT_FALSE(P.GetFailed()) << Row.Name;
    P.SetActive(false);
    EXPECT_EQ(cmStopped, P.GetConnectMode()) << Row.Name;
  }
}

// With no filter behind it the plugin must still answer: no parameters, no pins, and an activation
// that does not take.
TEST(DShowPlugin, AFilterThatCannotBeCreatedLeavesThePluginClosed) {
  TRig Rig(CLSID_VxtMissingPage);
  EXPECT_FALSE(Rig.Plugin->GetOpen());
  EXPECT_EQ(0, Rig.Plugin->GetParamCount());
  EXPECT_TRUE(Rig.Plugin->GetInputPins().empty());
  Rig.Plugin->SetActive(true);
  EXPECT_FALSE(Rig.Plugin->GetActive());
  Rig.Run(64, 1.0f);  // nothing to run, nothing breaks
}

TEST(DShowPlugin, TheGainFilterHalvesTheBlockAndWritesNoFurther) {
  // Three filters that must all give the same result; the last of them is run in place, as the
  // table of formats shows.
  for (const CLSID& Id : {CLSID_VxtGain, CLSID_VxtTwoSamples, CLSID_VxtInPlace}) {
    TRig Rig(Id);
    Rig.Plugin->SetActive(true);
    // The second block is shorter than the first and runs without a restart. Its 37 frames fill
    // floats 0 to 73, and 74 to 147 must keep the -7.
    for (int32_t Frames : {256, 37}) {
      const std::vector<float> Out = Rig.Run(Frames, 0.8f);
      for (int32_t i = 0; i < Frames * 2; ++i) ASSERT_FLOAT_EQ(0.4f, Out[i]) << i;
      for (size_t i = Frames * 2; i < Out.size(); ++i) ASSERT_EQ(-7.0f, Out[i]) << i;
    }
  }
}

TEST(DShowPlugin, ARateChangeRestartsTheGraphAtTheNewRate) {
  TRig Rig(CLSID_VxtGain);
  Rig.Plugin->SetSampleRate(48000);  // while stopped
  Rig.Plugin->SetActive(true);
  ASSERT_EQ(cmStereoStereo, Rig.Plugin->GetConnectMode());
  Rig.Plugin->SetSampleRate(96000);  // while running
  // The plugin is running again without another SetActive, so the rate change restarts it by
  // itself.
  ASSERT_EQ(cmStereoStereo, Rig.Plugin->GetConnectMode());
  // Element 127 is the last float of 64 stereo frames, so the block was filled to its end.
  EXPECT_FLOAT_EQ(0.4f, Rig.Run(64, 0.8f)[127]);
}

TEST(DShowPlugin, TheInPlacePathIsSetUpOnceAndCalledPerBlock) {
  TRig Rig(CLSID_VxtInPlace);
  // R refers to the live counters in the server, Before is a copy of them. Checks go by the
  // difference because the counters may already have been raised by other tests. Rig must exist
  // first, since making the plugin is what loads the server.
  TVxtDShowRecord& R = *ServerRecord();
  const TVxtDShowRecord Before = R;
  Rig.Plugin->SetActive(true);
  EXPECT_EQ(Before.InPlaceSetFormat + 1, R.InPlaceSetFormat);
  EXPECT_EQ(Before.InPlaceInit + 1, R.InPlaceInit);
  EXPECT_EQ(Before.InPlacePrepare + 1, R.InPlacePrepare);
  Rig.Run(128, 1.0f);
  Rig.Run(128, 1.0f);
  EXPECT_EQ(Before.InPlaceProcess + 2, R.InPlaceProcess);
  // Counted in frames, not in floats.
  EXPECT_EQ(128, R.InPlaceLastFrames);
  // Changed while active: the filter gets a reset for the new size, with no second init.
  Rig.Plugin->SetBlockSize(512);
  EXPECT_EQ(Before.InPlaceReset + 1, R.InPlaceReset);
  EXPECT_EQ(Before.InPlaceInit + 1, R.InPlaceInit);  // not set up again
}

TEST(DShowPlugin, HostileFiltersAreCaught) {
  {
    // A sample that claims more than its buffer is not read; of one longer than
    // the block, no more than the block is taken.
    TRig Rig(CLSID_VxtLongSample);
    Rig.Plugin->SetActive(true);
    ASSERT_EQ(cmStereoStereo, Rig.Plugin->GetConnectMode());
    const std::vector<float> Out = Rig.Run(64, 0.8f);
    // The input was 0.8, so 0.9 shows that the output was taken from the filter's sample and is
    // not the input passed through.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(0.9f, Out[i]) << i;
    for (size_t i = 128; i < Out.size(); ++i) ASSERT_EQ(-7.0f, Out[i]) << i;
    // A sample of the wrong length is dropped or cut, and the plugin stays usable.
    EXPECT_FALSE(Rig.Plugin->GetFailed());
  }
}

// The fault comes up inside Process, and the test going on at all shows that it was caught there.
// Failure is permanent for this plugin: a later SetActive(true) is refused.
TEST(DShowPlugin, AFaultInTheFilterDisablesIt) {
  {
    TRig Rig(CLSID_VxtCrashReceive);
    Rig.Plugin->SetActive(true);
    ASSERT_EQ(cmStereoStereo, Rig.Plugin->GetConnectMode());
    Rig.Run(64, 0.8f);
    EXPECT_TRUE(Rig.Plugin->GetFailed());
    EXPECT_EQ(cmStopped, Rig.Plugin->GetConnectMode());
    Rig.Run(64, 0.8f);  // not called again
    Rig.Plugin->SetActive(true);
    EXPECT_FALSE(Rig.Plugin->GetActive());
  }
}

// Hosts see values from 0 to 1, the display shows the filter's own units. For Gain the display is
// twice the value: 0.25 shows as 0.5 and 0.75 as 1.5. Steps shows 3 at 0.3.
TEST(DShowPlugin, ParametersAreMappedAndShown) {
  TRig Rig(CLSID_VxtGain);
  TDShowPlugin& P = *Rig.Plugin;
  ASSERT_EQ(4, P.GetParamCount());
  const wchar_t* Names[] = {L"Gain", L"Steps", L"Bypass", L"Mode"};
  const wchar_t* Displays[] = {L"0.5", L"3", L"False", L"1"};
  const wchar_t* Labels[] = {L"x", L"st", L"", L""};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Names[i], P.GetParamName(i));
    EXPECT_EQ(Displays[i], P.GetParamDisplay(i, false));
    EXPECT_EQ(Labels[i], P.GetParamLabel(i));
  }
  EXPECT_FLOAT_EQ(0.25f, P.GetParamValue(0));
  EXPECT_FLOAT_EQ(0.3f, P.GetParamValue(1));
  P.SetParamValue(0, 0.75f, false, false);
  EXPECT_EQ(L"1.5", P.GetParamDisplay(0, false));
  P.SetParamValue(2, 1.0f, false, false);
  EXPECT_EQ(L"True", P.GetParamDisplay(2, false));
  P.SetParamValue(3, 1.0f, false, false);
  EXPECT_EQ(L"2", P.GetParamDisplay(3, false));
  // Index 4 is one past the last parameter and -1 is before the first. Both get an empty answer.
  EXPECT_EQ(String(), P.GetParamName(4));
  EXPECT_EQ(0.0f, P.GetParamValue(-1));
}

TEST(DShowPlugin, PresetsAndStateRoundTrip) {
  TRig Rig(CLSID_VxtGain);
  TDShowPlugin& P = *Rig.Plugin;
  ASSERT_EQ(3, P.GetProgramCount());
  EXPECT_EQ(L"Quiet", P.GetProgramName(0, false));
  EXPECT_EQ(L"Unity", P.GetProgramName(2, false));
  EXPECT_EQ(String(), P.GetProgramName(3, false));
  P.SetProgram(2);
  EXPECT_EQ(2, P.GetCurrentProgram());
  EXPECT_EQ(L"1", P.GetParamDisplay(0, false));

  TMemoryStream First;
  // The second argument gives the direction: 1 writes the state to the stream, 0 reads it back
  // into the plugin.
  P.SaveState(&First, 1, 0);
  // Asserted before the memcpy below, which reads straight from the stream's memory.
  ASSERT_EQ(20, First.GetSize());
  TVxtGainState S;
  std::memcpy(&S, First.Memory(), sizeof S);
  EXPECT_EQ(0, std::memcmp(S.Magic, "VXDS", 4));
  EXPECT_EQ(1.0f, S.Gain);
  EXPECT_EQ(3, S.Steps);

  // Moves the gain away from the saved 1, so the load has something to restore.
  P.SetProgram(0);
  EXPECT_EQ(L"0.25", P.GetParamDisplay(0, false));
  // Writing left the position at the end, so the stream is rewound before it is read.
  First.SetPosition(0);
  P.SaveState(&First, 0, 0);
  EXPECT_EQ(L"1", P.GetParamDisplay(0, false));
  TMemoryStream Second;
  P.SaveState(&Second, 1, 0);
  ASSERT_EQ(First.GetSize(), Second.GetSize());
  // Saving again after the load must give the same 20 bytes, which also covers fields that the
  // displays above do not show.
  EXPECT_EQ(0, std::memcmp(First.Memory(), Second.Memory(), 20));
}

TEST(DShowPlugin, TheSynthGetsEachBlocksMidiInOneQueueAndPlaysTones) {
  TRig Rig(CLSID_VxtSynth, pkDxGenerator);
  TDShowPlugin& P = *Rig.Plugin;
  TVxtDShowRecord& R = *ServerRecord();
  ASSERT_TRUE(P.GetIsSynth());
  EXPECT_EQ(L"synth", P.GetCategory());
  P.SetActive(true);
  ASSERT_NE(cmStopped, P.GetConnectMode());
  // Sample 22050 is tick 960, the time expected on the events below.
  P.SetSongPosition(22050, false);
  const int32_t Inputs = R.Inputs;
  // Messages are packed with the status in the lowest byte: 0x7F3C90 is 0x90, key 0x3C (60),
  // velocity 0x7F.
  P.AddMidiEvent(0, 0x7F3C90, 0);
  P.AddMidiEvent(0, 0x7F4090, 10);
  P.AddMidiEvent(0, 0x0040B0, 20);
  std::vector<float> Out = Rig.Run(256, 0.0f);
  // Three events raise the queue counter by one only.
  EXPECT_EQ(Inputs + 1, R.Inputs);
  EXPECT_EQ(0, R.InputChannel);
  ASSERT_EQ(3, R.InputCount);
  const DWORD Expected[] = {0x7F3C90, 0x7F4090, 0x0040B0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Expected[i], R.InputMessages[i]);
    // The events were added at offsets 0, 10 and 20, but all carry the same time.
    EXPECT_EQ(960, R.InputTimes[i]);  // the tick of the block's start
  }
  float Peak = 0;
  for (float V : Out) Peak = std::max(Peak, std::fabs(V));
  EXPECT_GT(Peak, 0.05f);
  // Each note made the synth send the wheel's centre through its input port:
  // out as 0xE0 0x00 0x40.
  EXPECT_EQ(std::vector<uint32_t>({0x4000E0, 0x4000E0}), Rig.Host.Midi);
  Rig.Run(256, 0.0f);
  EXPECT_EQ(Inputs + 1, R.Inputs);  // no MIDI, no queue

  // Many events in one block all arrive.
  for (int i = 0; i < 40; ++i) P.AddMidiEvent(0, 0x000080 | (i << 8), 0);
  // The 40 messages have status 0x80 and keys 0 to 39, so no two are equal.
  Rig.Run(256, 0.0f);
  EXPECT_EQ(40, R.InputCount);
  EXPECT_EQ(L"Key 60", P.GetNoteName(60));
}

TEST(DShowPlugin, TheSynthHearsTheTransport) {
  TRig Rig(CLSID_VxtSynth, pkDxGenerator);
  TDShowPlugin& P = *Rig.Plugin;
  TVxtDShowRecord& R = *ServerRecord();
  P.SetActive(true);
  P.SetSongPosition(22050, false);
  P.SetPlaying(true);
  EXPECT_EQ(960, R.StartTick);
  // Moves the transport on by a block before the jump, which the true below marks as a loop.
  Rig.Run(256, 0.0f);
  P.SetSongPosition(44100, true);
  EXPECT_EQ(1920, R.LoopRestart);
  EXPECT_EQ(1920, R.LoopStop);  // tick of 44099 rounds to 1920
  P.SetPlaying(false);
  // The last position set was 44100 and no block has run since. The stop is told as the last
  // sample of a 256-frame block from there, 44355, which is tick 1931.
  EXPECT_EQ(Rig.Host.ConvertTime(true, 44100 + 256 - 1), R.StopTick);
}

// The synth has made its requests by the time the plugin is built, so nothing is activated or run
// here.
TEST(DShowPlugin, TheSynthAsksTheHostForTimesAndTempo) {
  TRig Rig(CLSID_VxtSynth, pkDxGenerator);
  const TVxtDShowRecord& R = *ServerRecord();
  // Seconds 1 -> samples, samples -> ticks, ticks -> ticks x 65536 and back
  // (rounded), samples -> seconds, and ticks -> MBT, which is refused.
  EXPECT_EQ(S_OK, R.Converted[0].Result);
  EXPECT_EQ(dxi::TF_SAMPLES, R.Converted[0].Format);
  EXPECT_EQ(44100, R.Converted[0].Raw);
  EXPECT_EQ(dxi::TF_TICKS, R.Converted[1].Format);
  EXPECT_EQ(1920, R.Converted[1].Raw);
  EXPECT_EQ(dxi::TF_UTICKS, R.Converted[2].Format);
  // The product is 62914560, the 960 ticks in units of 1/65536 tick.
  EXPECT_EQ(960LL * 65536, R.Converted[2].Raw);
  EXPECT_EQ(961, R.Converted[3].Raw);
  double Seconds;
  // Raw holds the bits of a double for this format, so they are copied instead of converted as a
  // number.
  std::memcpy(&Seconds, &R.Converted[4].Raw, 8);
  EXPECT_DOUBLE_EQ(0.5, Seconds);
  EXPECT_EQ(E_FAIL, R.Converted[5].Result);
  // A refused conversion leaves the format as it was asked.
  EXPECT_EQ(dxi::TF_TICKS, R.Converted[5].Format);
  // At 120 BPM a quarter lasts half a second, so 960 ticks are 500 ms, and back.
  EXPECT_EQ(500, R.TicksToMsecs960);
  EXPECT_EQ(960, R.MsecsToTicks500);
  EXPECT_EQ(960, R.TicksPerQuarter);
  EXPECT_EQ(1, R.TempoCount);
  // Tempo is passed in hundredths of a BPM: 120.0 becomes 12000.
  EXPECT_EQ(12000, R.TempoAt0);
  EXPECT_EQ(S_OK, R.TempoAt0Result);
}

// The result has status and channel in the low byte, then the two data bytes. The wheel is moved
// up by 8192 and split into seven-bit halves: 8191 becomes 16383, which is 0x7F and 0x7F. Listed
// kinds with no short message give E_FAIL, while the unknown type 17 gives 0 with S_OK.
TEST(DShowMidi, EventRecordsBecomeShortMessages) {
  struct TRow {
    int32_t Type;
    BYTE B10, B11;
    int16_t Wheel;
    uint32_t Message;
    HRESULT Result;
  };
  const TRow Rows[] = {
      {dxi::MfxKeyAft, 60, 100, 0, 0x643CA3, S_OK},
      {dxi::MfxControl, 7, 90, 0, 0x5A07B3, S_OK},
      {dxi::MfxPatch, 12, 0, 0, 0x000CC3, S_OK},
      {dxi::MfxChanAft, 33, 0, 0, 0x0021D3, S_OK},
      {dxi::MfxWheel, 0, 0, 0, 0x4000E3, S_OK},      // centre: 0x00, 0x40
      {dxi::MfxWheel, 0, 0, 8191, 0x7F7FE3, S_OK},
      {dxi::MfxWheel, 0, 0, -8192, 0x0000E3, S_OK},  // clamped, never out of range
      {dxi::MfxWheel, 0, 0, -32768, 0x0000E3, S_OK},
      {dxi::MfxNote, 60, 100, 0, 0, E_FAIL},
      {dxi::MfxRPN, 0, 0, 0, 0, E_FAIL},
      {dxi::MfxKeyTrim, 0, 0, 0, 0, E_FAIL},
      {17, 0, 0, 0, 0, S_OK},
  };
  for (const auto& Row : Rows) {
    dxi::MfxEvent E{};
    // 0x13 keeps only its 3, which is why the expected status bytes end in 3, as in 0xB3.
    E.m_byChan = 0x13;  // only the low four bits count
    E.m_eType = Row.Type;
    // Control, patch and aftertouch rows are filled through the key and velocity fields too, since
    // their data sits in the same bytes.
    E.m_byKey = Row.B10;
    E.m_byVel = Row.B11;
    if (Row.Type == dxi::MfxWheel) E.m_nWheel = Row.Wheel;
    // Left unset, so the function has to store a result for each kind of event.
    HRESULT Result;
    EXPECT_EQ(Row.Message, MfxEventToMidi(E, Result)) << Row.Type << " " << Row.Wheel;
    EXPECT_EQ(Row.Result, Result) << Row.Type;
  }
  dxi::MfxEvent Raw{};
  Raw.m_eType = dxi::MfxShortMsg;
  // A raw message passes through as it is, with no channel put in.
  Raw.m_dwShortMsg = 0x123456;
  HRESULT Result;
  EXPECT_EQ(0x123456u, MfxEventToMidi(Raw, Result));
}

TEST(DShowPlugin, NothingIsLeftAliveAfterDestroy) {
  // This outer apartment stays open across the rigs below, whose own CoInitialize calls nest in
  // it. It keeps the server loaded, so its record can still be read after the last plugin has
  // gone.
  CoInitialize(nullptr);
  const int32_t Before = DShowLiveObjects();
  { TRig Load(CLSID_VxtGain); }
  // What a filter that faulted holds is left alone, so count from here.
  const int32_t ServerBefore = ServerRecord()->LiveObjects;
  for (const CLSID& Id : {CLSID_VxtGain, CLSID_VxtSynth, CLSID_VxtTwoSamples, CLSID_VxtInPlace, CLSID_VxtEndlessPins}) {
    TRig Rig(Id, Id == CLSID_VxtSynth ? pkDxGenerator : pkDxEffect);
    Rig.Plugin->SetActive(true);
    // Sent to the effects as well, so events that a filter has no use for must not leave anything
    // alive.
    Rig.Plugin->AddMidiEvent(0, 0x7F3C90, 0);
    Rig.Run(64, 0.5f);
    Rig.Plugin->GetNoteName(1);
  }
  EXPECT_EQ(Before, DShowLiveObjects());
  ASSERT_NE(nullptr, ServerRecord());
  // Equal counts on the server's side mean that the host released each reference it took to the
  // filters and their parts.
  EXPECT_EQ(ServerBefore, ServerRecord()->LiveObjects);
  CoUninitialize();
}

}  // namespace
