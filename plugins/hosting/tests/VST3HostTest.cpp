// The VST 3 plugin host against our own test modules (standins/plugins/vst3), in the
// bitness of the build: loading and its early exits, processing with changes, events
// and time, parameters, programs and preset files, state, and faults in the plugin.
#include "VST3Plug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "EasyChunks.h"
#include "ShellUtil.h"
#include "Streams.h"
#include "Vst3ModuleSupport.h"
#include "Vxt3Plug.h"

using namespace vst3;

namespace {

// Records what the plugin tells its owner.
class TRecordingHost : public TBaseAudioPluginHost {
 public:
  // Stored in the order of the calls and without the lock, so tests read it on the thread that
  // caused the calls. Only the log lines are guarded.
  void OnParamChanged(int32_t Index, float Value) override { Params.push_back({Index, Value}); }
  void Log(const String& Text, int32_t) override {
    std::lock_guard<std::mutex> Guard(Lock);
    Lines.push_back(Text);
  }
  void OnUpdate(int32_t What, bool) override { Updates.push_back(What); }
  void OnProcessingDisabled(int32_t) override { ++Disabled; }
  // Answers at once with IDOK, so a plugin error can't stop the test run with a dialog, and keeps
  // text and flags for comparison.
  int32_t MessageBox(const String& Text, int32_t Flags) override {
    Messages.push_back({Text, Flags});
    return IDOK;
  }
  // Hands out whatever the test put in Time beforehand and remembers the last request, so a test
  // can check which parts were asked for.
  void GetTimeInfo(int32_t What, TAudioTimeInfo& Answer) override {
    Asked = What;
    Answer = Time;
  }
  // The factor 2 is there to be seen in results: sample 112 becomes tick 224, which no unconverted
  // value would give.
  int32_t ConvertTime(bool ToTicks, int32_t Value) override { return ToTicks ? Value * 2 : Value; }
  // Compares whole lines, not parts of them, so the expected text must match exactly.
  bool Logged(const String& Line) {
    std::lock_guard<std::mutex> Guard(Lock);
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
  }

  std::mutex Lock;
  std::vector<String> Lines;
  std::vector<std::pair<int32_t, float>> Params;
  std::vector<int32_t> Updates;
  std::vector<std::pair<String, int32_t>> Messages;
  int Disabled = 0;
  int32_t Asked = -1;
  TAudioTimeInfo Time{};
};

const TAudioPluginSettings Settings{44100, 256, 120.0, {16, 4, 960}};

// Without a class the id stays all zero. A library such as vxt3_gain then still opens its plugin,
// while vxt3_multi opens as a shell that lists its classes.
TPluginInfoRecord InfoOf(const String& Module, const TIID* Class = nullptr) {
  TPluginInfoRecord Info{};
  Info.Kind = pkVst3Effect;
  const AnsiString File = StringToAnsi(ModuleFile(Module));
  // At most one byte less than the field is copied, and the record starts zeroed, so the name is
  // always terminated, even when a long path is cut.
  std::memcpy(Info.FileName, File.data(), std::min(File.size(), sizeof Info.FileName - 1));
  if (Class) std::memcpy(&Info.ClassId, Class->Bytes, 16);
  return Info;
}

// Reads a counter out of a module that is already loaded. GetModuleHandleW neither loads it nor
// adds a reference, so the caller has to keep it loaded. An export that isn't found gives -1,
// which can't be mistaken for a true count of 0.
int32_t ModuleCounter(const String& Module, int32_t Which) {
  using Proc = int32_t (*)(int32_t);
  const HMODULE Handle = GetModuleHandleW(ModuleFile(Module).c_str());
  const auto Read = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(Handle, "VxtModuleCounter")));
  return Read ? Read(Which) : -1;
}

// The pointer returned carries a reference of its own that the caller must release. Null comes
// back for a null object and for a refused interface, so callers check before use.
template <class I>
I* Query(FUnknown* Obj) {
  void* Out = nullptr;
  if (!Obj || Obj->queryInterface(I::iid.Bytes, &Out) != kResultOk) return nullptr;
  return static_cast<I*>(Out);
}

// Stereo blocks of Frames for a plugin: inputs filled with a ramp, outputs cleared.
struct TBlock {
  // Out is copied from In while In still holds zeros, which relies on In being declared before
  // Out. The ramp is filled in afterwards and runs from 0.01 to 0.64 for 64 frames, so no input
  // sample is zero and a plugin that writes nothing fails a gain check.
  explicit TBlock(int32_t Channels = 2, int32_t Frames = 64)
      : In(size_t(Channels), std::vector<float>(size_t(Frames))), Out(In), Frames(Frames) {
    for (auto& C : In)
      for (int32_t i = 0; i < Frames; ++i) C[size_t(i)] = 0.01f * float(i + 1);
    // The pointers go straight into the vectors' buffers. Resizing a channel would leave them
    // dangling, and a copied block would still point at the first one's samples.
    for (size_t c = 0; c < In.size(); ++c) {
      InPtr.push_back(In[c].data());
      OutPtr.push_back(Out[c].data());
    }
  }
  // Outputs are not cleared again between runs, so after a second run samples the plugin left
  // alone still hold the earlier result.
  void Run(TBaseAudioPlugin& P) { P.Process(InPtr.data(), OutPtr.data(), Frames); }
  std::vector<std::vector<float>> In, Out;
  std::vector<float*> InPtr, OutPtr;
  int32_t Frames;
};

// Asks the test module, through its probe interface, what its last process call received. The
// answer is a copy, so it stays valid after later blocks. When there is no probe the test is
// marked failed and a zeroed record returned.
TVxt3ProcessRecord LastProcess(TVST3Plugin& P) {
  TVxt3ProcessRecord R{};
  IVxt3Probe* Probe = Query<IVxt3Probe>(P.GetComponent());
  EXPECT_NE(Probe, nullptr);
  if (Probe) {
    Probe->getLastProcess(&R);
    Probe->release();
  }
  return R;
}

// Calls the probe twice, first with no buffer to learn the count and then to fill a vector of that
// size. The module's list grows over the blocks and isn't emptied by reading, so tests compare
// totals.
std::vector<TVxt3Change> Changes(TVST3Plugin& P) {
  IVxt3Probe* Probe = Query<IVxt3Probe>(P.GetComponent());
  if (!Probe) return {};
  std::vector<TVxt3Change> All(size_t(Probe->getChanges(nullptr, 0)));
  Probe->getChanges(All.data(), int32(All.size()));
  Probe->release();
  return All;
}

// The second argument of SaveState chooses the direction: 1 writes into the stream, 0 reads from
// it. A plugin that writes nothing gives an empty vector.
std::vector<uint8_t> StateBytes(TVST3Plugin& P) {
  TMemoryStream S;
  P.SaveState(&S, 1, 0);
  const auto* B = static_cast<const uint8_t*>(S.Memory());
  return std::vector<uint8_t>(B, B + S.GetSize());
}

// The body of chunk Id in a saved state, after its 32-bit version.
std::vector<uint8_t> ChunkOf(const std::vector<uint8_t>& State, uint32_t Id) {
  // Walks the chunks in file order and returns the first with a matching id. A missing chunk and a
  // chunk with an empty body both give an empty vector, so compare against expected bytes rather
  // than for emptiness.
  TMemoryStream S;
  S.Write(State.data(), int32_t(State.size()));
  // Steps over the 4-byte version, since the first chunk header starts right behind it.
  S.SetPosition(4);
  while (S.GetPosition() < S.GetSize()) {
    TChunkHeader C{};
    EasyChunks::ReadChunkHeader(S, C);
    if (C.Id == Id) {
      std::vector<uint8_t> Body(size_t(C.Size));
      EasyChunks::ReadChunkData(S, C.Size, Body.data(), C, false);
      return Body;
    }
    EasyChunks::SkipChunk(S, C);
  }
  return {};
}

// Builds the 12 bytes the gain module keeps as its state: a 4-byte tag and the 8 bytes of the
// double as they lie in memory. Comparison is bit for bit, so a gain set as a float must be given
// as double(0.3f), which differs from 0.3.
std::vector<uint8_t> GainStateOf(double Gain) {
  std::vector<uint8_t> B{'V', 'X', 'G', '1'};
  const auto* G = reinterpret_cast<const uint8_t*>(&Gain);
  B.insert(B.end(), G, G + 8);
  return B;
}

// Makes the folder and those above it.
bool MakeFolders(const String& Folder) {
  // The search starts at 3 to pass the root of a path like C:\. Each later backslash ends one
  // folder to create, so the path must itself end in a backslash or its last folder isn't made.
  // Results are ignored because existing folders fail too, and the attributes below decide.
  for (size_t At = Folder.find(L'\\', 3); At != String::npos; At = Folder.find(L'\\', At + 1))
    CreateDirectoryW(Folder.substr(0, At).c_str(), nullptr);
  const DWORD Attributes = GetFileAttributesW(Folder.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Without a class id a library of several classes opens as a list of them. With an id the same
// library opens that one class as a normal plugin.
TEST(VST3Host, ShellLibraryAndTheClassesItOffers) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_multi");
  {
    TVST3Plugin Shell(&Host, &Info, Settings);
    // Loading stops early by design here, yet the object counts as opened because the list of
    // classes is its whole result.
    EXPECT_TRUE(Host.Logged(L"Finished early 1"));
    EXPECT_TRUE(Shell.GetOpened());
    EXPECT_TRUE(Shell.GetIsShell());
    const auto& Items = Shell.GetShellPlugins().Items;
    // An assertion that ends the test, since the lines below index both items.
    ASSERT_EQ(Items.size(), 2u);
    EXPECT_EQ(Items[0].Name, L"Vxt3 Gain");
    EXPECT_EQ(Items[0].Kind, pkVst3Effect);
    EXPECT_EQ(std::memcmp(&Items[0].ClassId, Vxt3GainId.Bytes, 16), 0);
    EXPECT_EQ(Items[1].Name, L"Vxt3 Synth");
    EXPECT_EQ(Items[1].Kind, pkVst3Generator);
    EXPECT_EQ(Items[1].Flags & srFromVst3Factory, srFromVst3Factory);
    // The shell processes nothing and saves nothing.
    TBlock Block;
    // Processing and saving must cope with there being no component behind the shell.
    Block.Run(Shell);
    TMemoryStream S;
    Shell.SaveState(&S, 1, 0);
    EXPECT_EQ(S.GetSize(), 0);
    // Checked while the shell still exists: the list has to be its own copy, because the library
    // is already unloaded.
    EXPECT_FALSE(IsLoaded(ModuleFile(L"vxt3_multi")));
  }
  // One class of it opens by its id.
  const TPluginInfoRecord One = InfoOf(L"vxt3_multi", &Vxt3SynthId);
  TVST3Plugin Synth(&Host, &One, Settings);
  EXPECT_TRUE(Synth.GetOpened());
  EXPECT_FALSE(Synth.GetIsShell());
  EXPECT_EQ(Synth.GetInfo().Kind, pkVst3Generator);
  EXPECT_EQ(Synth.GetDisplayName(), L"Vxt3 Synth");
  EXPECT_EQ(Synth.GetCategory(), L"Instrument|Synth");
  EXPECT_EQ(Synth.GetVersionText(), L"VST 3.7");
  EXPECT_EQ(Synth.GetVendor(), L"Vexo test modules");
  EXPECT_EQ(Synth.GetInputPins().size(), 0u);
  ASSERT_EQ(Synth.GetOutputPins().size(), 1u);
  EXPECT_EQ(Synth.GetOutputPins()[0].Channels, 2);
  EXPECT_TRUE(Synth.MatchesPlugin(One));
  // Same file but another class: the match must look at the class id as well as the file name.
  EXPECT_FALSE(Synth.MatchesPlugin(InfoOf(L"vxt3_multi", &Vxt3GainId)));
}

// Breaks loading at successive stages and checks that what was taken up to that point is given
// back. The first two cases fail before any numbered line is logged.
TEST(VST3Host, EarlyExitsReleaseWhatTheyTook) {
  const TIID Unknown = MakeIID(1, 2, 3, 4);
  const struct {
    const wchar_t* Module;
    const TIID* Class;
    const wchar_t* Line;  // null: no line
  } Cases[] = {
      {L"vxt3_missing", nullptr, nullptr},
      {L"vxt3_nofactory", nullptr, nullptr},
      {L"vxt3_gain", &Unknown, L"Finished early 2"},
      {L"vxt3_initfail", nullptr, L"Finished early 3"},
      {L"vxt3_noprocessor", nullptr, L"Finished early 4"},
  };
  for (const auto& C : Cases) {
    const std::string Mark = StringToAnsi(String(C.Module) + L".vst3");
    // Removes a mark left by an earlier load of the same module, which could otherwise pass for
    // the result of this one.
    ClearModuleMark(Mark);
    TRecordingHost Host;
    const TPluginInfoRecord Info = InfoOf(C.Module, C.Class);
    {
      // The inner scope ends the plugin before the unload checks below. The host is declared
      // outside it because the plugin holds a pointer to it and must go first.
      TVST3Plugin P(&Host, &Info, Settings);
      EXPECT_FALSE(P.GetOpened()) << C.Module;
      if (C.Line) {
        EXPECT_TRUE(Host.Logged(C.Line)) << C.Module;
      }
      EXPECT_FALSE(Host.Logged(L"Finished (TVST3Plugin.LoadPlugin)")) << C.Module;
      TBlock Block;
      // A plugin that didn't open still gets blocks here, and the call has to return without
      // touching a component.
      Block.Run(P);
    }
    EXPECT_FALSE(IsLoaded(ModuleFile(C.Module))) << C.Module;
    if (C.Line) {
      // The module's own account after unloading: one init matched by one exit, with no objects or
      // references left. It is checked only where loading got far enough to log a line.
      EXPECT_EQ(ModuleMark(Mark), "init=1 exit=1 live=0 refs=0") << C.Module;
    }
  }
}

// Compares a plugin whose controller is a separate object with one that is both in one. The
// separate pair needs state passed over, two connections and two terminates, the single object
// just one terminate.
TEST(VST3Host, ComponentAndControllerAreWiredAndTornDown) {
  const struct {
    const wchar_t* Module;
    bool Single;
    int32_t ComponentStates, Connections, Terminates;
  } Cases[] = {
      {L"vxt3_gain", false, 1, 2, 2},
      // Its own controller: no component state, no connection, one terminate.
      {L"vxt3_single", true, 0, 0, 1},
  };
  for (const auto& C : Cases) {
    // Kept loaded by the test so that its counters can be read after the plugin went.
    TVST3InstanceInfo* Module = VST3Modules().Acquire(ModuleFile(C.Module), nullptr);
    ASSERT_NE(Module, nullptr);
    // Taken beforehand because the module stays loaded and its count goes on, so only the
    // difference across this instance's life is compared.
    const int32_t Terminates = ModuleCounter(C.Module, vcTerminates);
    TRecordingHost Host;
    const TPluginInfoRecord Info = InfoOf(C.Module);
    {
      TVST3Plugin P(&Host, &Info, Settings);
      ASSERT_TRUE(P.GetOpened()) << C.Module;
      EXPECT_EQ(P.GetSingleComponent(), C.Single);
      EXPECT_TRUE(Host.Logged(L"Finished (TVST3Plugin.LoadPlugin)"));
      EXPECT_EQ(ModuleCounter(C.Module, vcSetComponentState), C.ComponentStates) << C.Module;
      EXPECT_EQ(ModuleCounter(C.Module, vcConnections), C.Connections) << C.Module;
      EXPECT_EQ(P.GetParamCount(), 3);
      EXPECT_EQ(P.GetParamName(0), L"Gain");
      EXPECT_EQ(P.GetParamLabel(0), L"x");
      EXPECT_EQ(P.GetParamDisplay(1, false), L"0.50");
    }
    EXPECT_EQ(ModuleCounter(C.Module, vcConnections), 0) << C.Module;
    EXPECT_EQ(ModuleCounter(C.Module, vcTerminates) - Terminates, C.Terminates) << C.Module;
    EXPECT_EQ(Counters(Module->GetModule()), (std::vector<int32_t>{1, 0, 1, 0})) << C.Module;  // the factory lives
    // Pairs with the Acquire above and comes last, as the counters can't be read once the module
    // is unloaded.
    VST3Modules().Release(ModuleFile(C.Module), nullptr);
  }
}

TEST(VST3Host, HostContextAnswersItsOwnInterfacesOnly) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  TVST3Plugin P(&Host, &Info, Settings);
  // Starts as a non-null pointer so that an answer really has to write it. For the refused
  // interface below this proves that the pointer is cleared.
  void* Obj = &Host;
  EXPECT_EQ(P.QueryInterface(IHostApplication::iid.Bytes, &Obj), kResultOk);
  ASSERT_NE(Obj, nullptr);
  // A successful query hands over a reference, which has to be given back even if the object isn't
  // used.
  static_cast<FUnknown*>(Obj)->release();
  for (const TIID* Answered : {&IUnitHandler::iid, &IComponentHandler3::iid, &IHostCommandHandler::iid}) {
    Obj = nullptr;
    EXPECT_EQ(P.QueryInterface(Answered->Bytes, &Obj), kResultOk);
    ASSERT_NE(Obj, nullptr);
    static_cast<FUnknown*>(Obj)->release();
  }
  Obj = &Host;
  EXPECT_EQ(P.QueryInterface(IBStream::iid.Bytes, &Obj), kNoInterface);
  EXPECT_EQ(Obj, nullptr);
  EXPECT_EQ(P.GetEditorCount(), 1);
  // Each look-up is logged with what it found, also one that finds nothing.
  const std::vector<String> Q = {L"TVST3Plugin.QueryInterface", L"Finished (TVST3Plugin.QueryInterface)"};
  std::vector<String> Want;
  // One entry for each of the five queries, in order. The third, for IComponentHandler3, is
  // answered but logs no name, and the fifth is the refused one, so both are empty here.
  for (const String& Found : {String(L"IHostApplication"), String(L"IUnitHandler"), String(), String(L"IHostCommandHandler"),
                              String()}) {
    Want.push_back(Q[0]);
    if (!Found.empty()) Want.push_back(Found);
    Want.push_back(Q[1]);
  }
  std::vector<String> Got;
  for (const String& L : Host.Lines)
    if (L.find(L"QueryInterface") != String::npos || (L.size() > 1 && L[0] == L'I' && L.find(L' ') == String::npos))
      Got.push_back(L);
  EXPECT_EQ(Got, Want);
}

TEST(VST3Host, ProcessesWithGainPinsAndQueuedChanges) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  TVST3Plugin P(&Host, &Info, Settings);
  P.SetActive(true);
  // Changes queued before the first block reach it.
  P.SetParamValue(0, 0.5f, false, false);
  // Switches off input pin 0. The block below must then flag both its channels as silent, bits 0
  // and 1 giving 3, while the samples themselves still arrive.
  P.SetPinEnabled(true, 0, false);
  TBlock Block;
  Block.Run(P);
  for (int32_t i = 0; i < Block.Frames; ++i) ASSERT_FLOAT_EQ(Block.Out[1][size_t(i)], Block.In[1][size_t(i)] * 0.5f);
  const auto Received = Changes(P);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].Id, 0u);
  EXPECT_DOUBLE_EQ(Received[0].Value, 0.5);
  TVxt3ProcessRecord R = LastProcess(P);
  EXPECT_EQ(R.NumSamples, 64);
  EXPECT_EQ(R.NumInputs, 1);
  EXPECT_EQ(R.InChannels[0], 2);
  EXPECT_EQ(R.InSilence[0], 3u);  // a disabled pin: every channel silent
  EXPECT_EQ(R.OutSilence[0], 0u);
  EXPECT_EQ(R.SampleSize, kSample32);
  EXPECT_EQ(R.ProcessMode, kRealtime);

  // A read-only parameter is not written from the workstation; the next block has no change.
  P.SetPinEnabled(true, 0, true);
  P.SetParamValue(2, 0.9f, false, false);
  Block.Run(P);
  // The module's list covers both blocks, so a total still at 1 shows that the second one brought
  // no change.
  EXPECT_EQ(Changes(P).size(), 1u);
  EXPECT_EQ(LastProcess(P).InSilence[0], 0u);
  EXPECT_FALSE(P.CanAutomate(2));
  EXPECT_TRUE(P.CanAutomate(0));
  P.SetActive(false);
}

TEST(VST3Host, BusesAreBoundedByTheChannelsReported) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_wide");
  TVST3Plugin P(&Host, &Info, Settings);
  ASSERT_EQ(P.GetInputPins().size(), 1u);
  EXPECT_EQ(P.GetInputPins()[0].Channels, 32);
  // As many channel arrays as the plugin reports. With the default two, the host would read past
  // the pointer array.
  TBlock Block(32);
  Block.Run(P);
  const TVxt3ProcessRecord R = LastProcess(P);
  EXPECT_EQ(R.InChannels[0], 32);
  EXPECT_EQ(R.OutChannels[0], 32);
  // Channel 31 is the last one, so its sample shows that the whole bus was passed on.
  EXPECT_FLOAT_EQ(Block.Out[31][5], Block.In[31][5]);
  // Without channel arrays a bus gets no pointers.
  P.Process(nullptr, nullptr, 64);
  EXPECT_EQ(LastProcess(P).InChannels[0], 0);
}

TEST(VST3Host, NotesAndMidiBecomeEventsAndChanges) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  TVST3Plugin P(&Host, &Info, Settings);
  // Note positions count from here: offset 12 gives sample 112, the recording host makes that tick
  // 224, and 224 / 960 is the expected position.
  P.SetSongPosition(100, false);
  // Pitch 60.3 must split into key 60 and a tuning of 30 cents, and velocity 127 becomes 127 / 128
  // = 0.9921875, which a float holds exactly.
  P.AddNoteOn(1, 7, 60.3f, 127.0f, 2, -5, 1, 12);
  // MIDI messages are packed with the status in the low byte, the first data byte above it and the
  // second above that.
  P.AddMidiEvent(0, 0x90 | (64 << 8) | (0 << 16), 20);    // velocity 0: the note ends
  P.AddMidiEvent(0, 0xB0 | (7 << 8) | (127 << 16), 3);    // CC 7: gain
  P.AddMidiEvent(0, 0xB0 | (8 << 8) | (1 << 16), 3);      // not mapped
  // The two 7-bit halves make 64 * 128 = 8192, and 8192 / 16384 is exactly 0.5. Dividing by 16383
  // would miss the comparison below.
  P.AddMidiEvent(0, 0xE0 | (0 << 8) | (64 << 16), 4);     // pitch bend centre
  TBlock Block;
  Block.Run(P);
  const TVxt3ProcessRecord R = LastProcess(P);
  ASSERT_EQ(R.EventCount, 2);
  const Event& On = R.Events[0];
  EXPECT_EQ(On.type, kNoteOnEvent);
  EXPECT_EQ(On.busIndex, 1);
  EXPECT_EQ(On.sampleOffset, 12);
  EXPECT_EQ(On.flags, kIsLive);
  EXPECT_DOUBLE_EQ(On.ppqPosition, (100 + 12) * 2 / 960.0);
  EXPECT_EQ(On.noteOn.channel, 2);
  EXPECT_EQ(On.noteOn.pitch, 60);
  EXPECT_NEAR(On.noteOn.tuning, 30.0f, 1e-3);
  EXPECT_EQ(On.noteOn.velocity, 0.9921875f);
  EXPECT_EQ(On.noteOn.length, 0);
  EXPECT_EQ(On.noteOn.noteId, 7);
  EXPECT_EQ(R.Events[1].type, kNoteOffEvent);
  EXPECT_EQ(R.Events[1].noteOff.pitch, 64);
  const auto Received = Changes(P);
  ASSERT_EQ(Received.size(), 2u);
  EXPECT_EQ(Received[0].Id, 0u);
  EXPECT_EQ(Received[0].Offset, 3);
  EXPECT_DOUBLE_EQ(Received[0].Value, 1.0);
  EXPECT_EQ(Received[1].Id, 1u);
  EXPECT_DOUBLE_EQ(Received[1].Value, 0.5);
  // The events went with their block.
  Block.Run(P);
  EXPECT_EQ(LastProcess(P).EventCount, 0);
}

// The bar start expected is the largest multiple of the first timing number not above the
// position: 33.5 gives 32 and 13 gives 12. Just under 32 must still give 16, so the position may
// not be rounded up. The signature is 16 / 4 = 4 or 12 / 4 = 3 beats, and timing zeros make bar
// and signature invalid.
TEST(VST3Host, ProcessContextFromTheSongTiming) {
  const struct {
    TSongTiming Timing;
    double Ppq;
    int32_t Bpm, Position;
    bool Bar;
    double BarStart;
    bool Signature;
    int32_t Numerator, Denominator, NextClock;
  } Cases[] = {
      {{16, 4, 960}, 33.5, 120, 100, true, 32.0, true, 4, 4, 819},
      {{16, 4, 960}, 31.999999, 120, 0, true, 16.0, true, 4, 4, 0},
      {{12, 4, 960}, 13.0, 120, 919, true, 12.0, true, 3, 4, 919},
      {{0, 0, 960}, 5.0, 0, 100, false, 0.0, false, 0, 0, 0},
  };
  for (const auto& C : Cases) {
    TRecordingHost Host;
    Host.Time.PpqPosition = C.Ppq;
    Host.Time.Bpm = C.Bpm;
    Host.Time.LoopStartPpq = 4.0;
    Host.Time.LoopEndPpq = 8.0;
    const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
    TAudioPluginSettings S = Settings;
    S.Timing = C.Timing;
    TVST3Plugin P(&Host, &Info, S);
    P.SetSongPosition(C.Position, false);
    P.SetPlaying(true);
    P.SetActive(true);
    TBlock Block;
    Block.Run(P);
    // The second block is the one examined, as only then have 64 samples passed since activation.
    Block.Run(P);
    EXPECT_EQ(Host.Asked, 15);
    const TVxt3ProcessRecord R = LastProcess(P);
    ASSERT_TRUE(R.HasContext);
    const ProcessContext& X = R.Context;
    EXPECT_EQ((X.state & kBarPositionValid) != 0, C.Bar) << C.Ppq;
    EXPECT_EQ((X.state & kTimeSigValid) != 0, C.Signature) << C.Ppq;
    EXPECT_EQ(X.state & (kPlaying | kCycleActive | kContTimeValid | kTempoValid | kClockValid),
              kPlaying | kCycleActive | kContTimeValid | kTempoValid | kClockValid);
    EXPECT_DOUBLE_EQ(X.barPositionMusic, C.BarStart) << C.Ppq;
    EXPECT_EQ(X.timeSigNumerator, C.Numerator) << C.Ppq;
    EXPECT_EQ(X.timeSigDenominator, C.Denominator) << C.Ppq;
    EXPECT_EQ(X.samplesToNextClock, C.NextClock) << C.Ppq;
    EXPECT_DOUBLE_EQ(X.projectTimeMusic, C.Ppq);
    // Still the position set above after two blocks: the plugin host doesn't advance the song
    // position by itself.
    EXPECT_EQ(X.projectTimeSamples, C.Position);
    EXPECT_EQ(X.continousTimeSamples, 64);  // the samples before this block since activation
    EXPECT_DOUBLE_EQ(X.cycleStartMusic, 4.0);
    EXPECT_DOUBLE_EQ(X.cycleEndMusic, 8.0);
    // Also expected when the host reports a tempo of 0, so the 120 of the settings has to serve
    // there.
    EXPECT_DOUBLE_EQ(X.tempo, 120.0);
    EXPECT_DOUBLE_EQ(X.sampleRate, 44100.0);
    P.SetActive(false);
  }
}

// One thread queues changes while another processes blocks. None may be lost, doubled or
// reordered, whichever blocks they happen to land in.
TEST(VST3Host, ChangesFromAnotherThreadArriveOnceAndInOrder) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  TVST3Plugin P(&Host, &Info, Settings);
  P.SetActive(true);
  const int32_t Count = 20000;
  std::atomic<bool> Written{false};
  // Ascending offsets: each change has a point of its own, in the order written.
  std::thread Writer([&] {
    for (int32_t k = 0; k < Count; ++k) P.QueueParamChange(1, -1, k, k / double(Count), true);
    // Set after the last change is queued, so the loop below keeps processing for as long as the
    // writer may still add something.
    Written = true;
  });
  TBlock Block;
  int Blocks = 0;
  while (!Written) {
    Block.Run(P);
    ++Blocks;
  }
  Writer.join();
  // Changes queued after the loop's last block began are still waiting, and this block collects
  // them. If the writer finished before the loop started, it collects them all.
  Block.Run(P);
  const auto Received = Changes(P);
  ASSERT_EQ(Received.size(), size_t(Count)) << Blocks << " blocks";
  for (int32_t k = 0; k < Count; ++k) {
    ASSERT_EQ(Received[size_t(k)].Offset, k);
    ASSERT_EQ(Received[size_t(k)].Id, 1u);
  }
  P.SetActive(false);
}

TEST(VST3Host, ControllerEditsReachTheWorkstationAndTheProcessor) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  TVST3Plugin P(&Host, &Info, Settings);
  IVxt3Command* Command = Query<IVxt3Command>(P.GetController());
  ASSERT_NE(Command, nullptr);
  // An edit made in the plugin's own controller must go two ways: to the workstation as a
  // parameter change and, with the next block, to the processor.
  Command->performEdit(0, 0.75);
  Command->performEdit(2, 0.1);  // read-only: not automatable, the workstation hears nothing
  ASSERT_EQ(Host.Params.size(), 1u);
  EXPECT_EQ(Host.Params[0], (std::pair<int32_t, float>{0, 0.75f}));
  TBlock Block;
  Block.Run(P);
  EXPECT_FLOAT_EQ(Block.Out[0][9], Block.In[0][9] * 0.75f);
  Command->restartComponent(kParamTitlesChanged);
  EXPECT_EQ(Host.Updates, (std::vector<int32_t>{2}));
  Command->restartComponent(kIoChanged);
  // The pins are read anew after this restart and must replace the old ones, so there is still one
  // input and not two.
  EXPECT_EQ(P.GetInputPins().size(), 1u);
  Command->release();

  // A value the workstation set reaches the controller at Idle.
  P.SetParamValue(1, 0.25f, false, false);
  // Until Idle runs the controller still shows its starting value of 0.5. The new value is
  // waiting, not lost.
  EXPECT_FLOAT_EQ(P.GetParamValue(1), 0.5f);
  P.Idle();
  EXPECT_FLOAT_EQ(P.GetParamValue(1), 0.25f);
}

TEST(VST3Host, OutputChangesReachTheControllerAtIdle) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_outparams");
  TVST3Plugin P(&Host, &Info, Settings);
  TBlock Block;
  for (int i = 0; i < 3; ++i) Block.Run(P);
  P.Idle();
  // Idle reads the block before the last (block 2 reported 0.02); the last one comes next time.
  EXPECT_FLOAT_EQ(P.GetParamValue(2), 0.02f);
  // The fourth block makes the third one the last but one, so the next Idle delivers its 0.03.
  Block.Run(P);
  P.Idle();
  EXPECT_FLOAT_EQ(P.GetParamValue(2), 0.03f);
}

TEST(VST3Host, ProgramsOfTheUnitInfo) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  TVST3Plugin P(&Host, &Info, Settings);
  // A lower bound, because preset files found on the machine are listed behind the module's own
  // three programs.
  ASSERT_GE(P.GetProgramCount(), 3);
  EXPECT_EQ(P.GetProgramName(0, false), L"Quiet");
  EXPECT_EQ(P.GetProgramName(2, false), L"Full");
  String Name = L"new";
  // The name passed in comes back replaced by the program's real one, so the caller sees that the
  // renaming didn't take.
  P.SetProgramName(1, Name, true);
  EXPECT_EQ(Name, L"Half");
  P.SetProgram(0);
  EXPECT_EQ(P.GetCurrentProgram(), 0);
  TBlock Block;
  Block.Run(P);
  // Choosing a program reaches the processor with the next block: the first one sets a gain of
  // 0.25.
  EXPECT_FLOAT_EQ(Block.Out[0][3], Block.In[0][3] * 0.25f);
  // Just below the range, just above it and far outside. Such an index is ignored and the current
  // program stays.
  for (int32_t Bad : {-1, P.GetProgramCount(), 1000}) {
    P.SetProgram(Bad);
    EXPECT_EQ(P.GetCurrentProgram(), 0);
  }
}

TEST(VST3Host, StateSurvivesAFreshInstance) {
  ClearModuleMark("vxt3_gain.vst3");
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  std::vector<uint8_t> Saved;
  {
    TVST3Plugin P(&Host, &Info, Settings);
    P.SetParamValue(0, 0.3f, false, false);
    TBlock Block;
    // The new value travels to the component with a processed block. Without one the saved state
    // would still hold the old gain.
    Block.Run(P);
    P.SetProperties(ppSendLoop, false);
    Saved = StateBytes(P);
    // The least a state can hold here: 4 bytes of version, a 12-byte chunk header and the 64-byte
    // body of chunk 1.
    ASSERT_GT(Saved.size(), 4u + 12 + 64);
    EXPECT_EQ(Saved[0], 1);  // version 1
    EXPECT_EQ(ChunkOf(Saved, 1), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(ChunkOf(Saved, 3), GainStateOf(double(0.3f)));
  }
  {
    TVST3Plugin Fresh(&Host, &Info, Settings);
    TMemoryStream S;
    S.Write(Saved.data(), int32_t(Saved.size()));
    // Loading starts at the stream's current position, which after writing is the end.
    S.SetPosition(0);
    Fresh.SaveState(&S, 0, 0);
    // Loading and saving again must give the same bytes, which covers chunks the lines here don't
    // look at one by one.
    EXPECT_EQ(StateBytes(Fresh), Saved);
    EXPECT_FALSE(Fresh.GetProperties(ppSendLoop));
    TBlock Block;
    Block.Run(Fresh);
    EXPECT_FLOAT_EQ(Block.Out[0][7], Block.In[0][7] * 0.3f);

    // A damaged state changes nothing: a chunk longer than what is left.
    std::vector<uint8_t> Cut(Saved.begin(), Saved.end() - 3);
    TMemoryStream D;
    D.Write(Cut.data(), int32_t(Cut.size()));
    D.SetPosition(0);
    Fresh.SetParamValue(0, 0.6f, false, false);
    Block.Run(Fresh);
    Fresh.SaveState(&D, 0, 0);
    EXPECT_EQ(ChunkOf(StateBytes(Fresh), 3), GainStateOf(double(0.6f)));

    // The snapshot brings the state of its time back.
    Fresh.SnapshotState();
    EXPECT_TRUE(Fresh.GetStateValid());
    Fresh.SetParamValue(0, 0.1f, false, false);
    // Makes sure the component really holds 0.1 before the snapshot is restored, so that finding
    // 0.6 afterwards proves the restore.
    Block.Run(Fresh);
    Fresh.RestoreSnapshot();
    EXPECT_EQ(ChunkOf(StateBytes(Fresh), 3), GainStateOf(double(0.6f)));
  }
  // After the last instance the module holds no host object and none of its objects live.
  EXPECT_EQ(ModuleMark("vxt3_gain.vst3"), "init=1 exit=1 live=0 refs=0");
}

TEST(VST3Host, PresetFilesLoadByteForByte) {
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  // The length is given because the bytes of the double can include zeros, at which a string built
  // from the pointer alone would end.
  const std::string Comp(reinterpret_cast<const char*>(GainStateOf(0.125).data()), 12);
  const std::vector<uint8_t> File = PresetOf(Vxt3GainId, Comp, "controller bytes");

  TVST3Plugin P(&Host, &Info, Settings);
  TMemoryStream S;
  S.Write(File.data(), int32_t(File.size()));
  S.SetPosition(0);
  ASSERT_TRUE(P.LoadVst3Preset(&S));
  const std::vector<uint8_t> State = StateBytes(P);
  EXPECT_EQ(ChunkOf(State, 3), GainStateOf(0.125));
  const std::string Cont = "controller bytes";
  // The controller's bytes are kept as they stand in the file, even though they are no state the
  // module wrote.
  EXPECT_EQ(ChunkOf(State, 2), std::vector<uint8_t>(Cont.begin(), Cont.end()));
  // Another class's file is refused.
  const std::vector<uint8_t> Other = PresetOf(Vxt3SynthId, Comp, "");
  TMemoryStream O;
  O.Write(Other.data(), int32_t(Other.size()));
  O.SetPosition(0);
  EXPECT_FALSE(P.LoadVst3Preset(&O));
}

TEST(VST3Host, PresetFilesOfTheDocumentsFolderAreListedAndLoad) {
  const String Folder = GetMyDocumentsFolder() + L"VST3 Presets\\Vexo test modules\\Vxt3 Gain\\";
  // The process id keeps test processes running at the same time from writing or deleting each
  // other's file.
  const String Name = L"host test " + IntToStr(int32_t(GetCurrentProcessId()));
  ASSERT_TRUE(MakeFolders(Folder));
  const std::string Comp(reinterpret_cast<const char*>(GainStateOf(0.375).data()), 12);
  const std::vector<uint8_t> Bytes = PresetOf(Vxt3GainId, Comp, "");
  {
    // The inner scope closes the file before the plugin is made, so the complete preset is on disk
    // when presets are looked for.
    TFileStream F(Folder + Name + L".vstpreset", fmCreate);
    F.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
  }
  TRecordingHost Host;
  const TPluginInfoRecord Info = InfoOf(L"vxt3_gain");
  {
    TVST3Plugin P(&Host, &Info, Settings);
    EXPECT_EQ(P.GetPresetFolder(0), Folder);
    int32_t Found = -1;
    // Starts behind the module's own three programs, where the preset files are listed. Other
    // files may be there too, hence the search by full name.
    for (int32_t i = 3; i < P.GetProgramCount(); ++i)
      if (P.GetProgramName(i, false) == L"VST - User\\" + Name) Found = i;
    ASSERT_GE(Found, 3);
    P.SetProgram(Found);
    EXPECT_EQ(P.GetCurrentProgram(), Found);
    EXPECT_EQ(ChunkOf(StateBytes(P), 3), GainStateOf(0.375));
  }
  DeleteFileW((Folder + Name + L".vstpreset").c_str());
}

// A crash inside process must be caught, mark the plugin as failed and tell the owner once. Later
// blocks and Idle must not report it again.
TEST(VST3Host, FaultsInThePluginLeaveTheHostAlive) {
  {
    TRecordingHost Host;
    const TPluginInfoRecord Info = InfoOf(L"vxt3_crash_process");
    TVST3Plugin P(&Host, &Info, Settings);
    ASSERT_TRUE(P.GetOpened());
    TBlock Block;
    Block.Run(P);
    EXPECT_TRUE(P.GetFailed());
    EXPECT_EQ(Host.Disabled, 1);
    Block.Run(P);  // not called again
    P.Idle();
    EXPECT_EQ(Host.Disabled, 1);
  }
  // What the plugin left behind may still run: its module stays loaded.
  EXPECT_TRUE(IsLoaded(ModuleFile(L"vxt3_crash_process")));
}

TEST(VST3Host, ExceptionOutOfGetStateLeavesTheHostAlive) {
  {
    TRecordingHost Host;
    const TPluginInfoRecord Info = InfoOf(L"vxt3_throw_state");
    TVST3Plugin P(&Host, &Info, Settings);
    ASSERT_TRUE(P.GetOpened());
    TBlock Block;
    Block.Run(P);
    // The snapshot asks the plugin for its state, and that is where the exception is thrown. It
    // must end as an invalid snapshot, a failed plugin and a single message.
    P.SnapshotState();
    EXPECT_FALSE(P.GetStateValid());
    EXPECT_TRUE(P.GetFailed());
    ASSERT_EQ(Host.Messages.size(), 1u);
    EXPECT_EQ(Host.Messages[0].first,
              L"Error|There was an error getting the state of the VST3 plugin \"Vxt3 Gain\".\r\nThe state wasn't saved.");
    EXPECT_EQ(Host.Messages[0].second, 48);
    EXPECT_EQ(Host.Disabled, 1);
    Block.Run(P);
    // Once failed, the plugin writes nothing at all, not even the version, so no half-made state
    // can be stored.
    EXPECT_TRUE(StateBytes(P).empty());
  }
}
