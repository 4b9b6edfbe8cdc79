/*
 * Tests the adapter's core without a host or an audio device. A fake clock stands in for the
 * host's timing, and a recording subclass of the core turns each overridden slot call into a line
 * of text, so a test feeds in events, messages or streams and compares the text or the resulting
 * state. The clock must be attached and the sample rate set before times convert or blocks render
 * in step with ticks. The persistence tests build streams word by word and check both the load
 * result and what the load left behind.
 */
#include "DxivaneCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// One tick is one millisecond; at 1000 Hz one sample is one tick.
struct TFakeClock : TDxivaneClock {
  // TempoMap off makes the two tick conversions and TempoAt return false and leave their output
  // untouched, since the comma assignment after && is then skipped.
  bool TempoMap = true, Converter = false, ConverterFails = false, Loop = false;
  // Tempo is in hundredths of a beat per minute: the transport test sets 9000 and expects 90.0.
  int32_t LoopStart = 0, LoopEnd = 0, Tempo = 12000;
  bool TicksToMsecs(int32_t T, int32_t& Ms) override { return TempoMap && ((Ms = T), true); }
  bool MsecsToTicks(int32_t Ms, int32_t& T) override { return TempoMap && ((T = Ms), true); }
  bool TempoAt(int32_t, int32_t& H) override { return TempoMap && ((H = Tempo), true); }
  bool HasTimeConverter() override { return Converter; }
  // Doubles the samples so that a result from this path can't be mistaken for one worked out from
  // the tempo map. T is written even when the call fails, so a caller that ignored the return
  // value would show up with a nonzero time.
  bool SamplesToTicks(int64_t S, int32_t& T) override {
    T = int32_t(S * 2);
    return !ConverterFails;
  }
  bool LoopState(bool& E, int32_t& S, int32_t& En) override {
    E = Loop, S = LoopStart, En = LoopEnd;
    return true;
  }
};

TDxivaneInfo EngineInfo() {
  TDxivaneInfo I;
  // The tests lean on these two counts: program 9 is ignored because there are 8, and a stored map
  // entry of 4 is refused because parameters run from 0 to 3.
  I.NumParams = 4;
  I.NumPrograms = 8;
  I.Flags = 0x23;
  return I;
}

// Writes what the slots see as one line each.
struct TRecordingCore : TDxivaneCore {
  std::ostringstream Log;
  std::vector<uint8_t> Blob, State;
  explicit TRecordingCore(const TDxivaneInfo& I = EngineInfo()) : TDxivaneCore(I) {}
  void RenderPart(int N) override { Log << "part " << N << "\n"; }
  // std::hex sticks to the stream, and clearing the text doesn't reset it, so without std::dec the
  // position and later numbers would come out in hexadecimal.
  void MidiMessage(uint32_t Msg, int Pos) override { Log << "midi " << std::hex << Msg << std::dec << " @" << Pos << "\n"; }
  void AllNotesOff() override { Log << "off\n"; }
  void NoteOn(int N, int V, int C) override { Log << "on " << N << " " << V << " " << C << "\n"; }
  void NoteOff(int N, int V, int C) override { Log << "noteoff " << N << " " << V << " " << C << "\n"; }
  void PitchBend(int C, int V) override { Log << "bend " << C << " " << V << "\n"; }
  void PitchBendRange(int C, int A, int B) override { Log << "range " << C << " " << A << " " << B << "\n"; }
  void Modulation(int A, int B) override { Log << "mod " << A << " " << B << "\n"; }
  void Volume(int C, int V) override { Log << "vol " << C << " " << V << "\n"; }
  void Sustain(int C, bool On) override { Log << "sus " << C << " " << On << "\n"; }
  void SetParameter(int32_t I, float V) override { Log << "param " << I << " " << V << "\n"; }
  // The same range for each parameter, so a learned controller at its top value 127 is expected to
  // set 10.
  void ParameterRange(int32_t, float& Min, float& Max) override { Min = 0, Max = 10; }
  void SetCurrentProgram(int32_t P) override { Log << "program " << P << "\n"; }
  void ParamBlobLoadSave(TMemoryStream& S, bool Save, uint32_t) override {
    if (Save) {
      if (!Blob.empty()) S.WriteBuffer(Blob.data(), int32_t(Blob.size()));
    } else {
      // Takes the whole stream from its first byte, whatever the current position, so the core has
      // to hand over a stream that holds the blob alone.
      Blob.assign(static_cast<uint8_t*>(S.Memory()), static_cast<uint8_t*>(S.Memory()) + S.GetSize());
    }
  }
  bool StateLoadSave(TStream& S, bool Save, uint32_t) override {
    if (Save) {
      // The state is stored as a length followed by its bytes. On loading, the result of the
      // bounded read is passed on, which is how a damaged length becomes a failed load.
      WriteBlock(S, State.data(), uint32_t(State.size()));
      return true;
    }
    return ReadBoundedBlock(S, State);
  }
  // Returns the log and empties it, so each expectation covers just the calls made since the
  // previous Take.
  std::string Take() {
    std::string S = Log.str();
    Log.str("");
    return S;
  }
};

TEST(DxivaneMidi, MfxEventsBecomeMidiMessages) {
  // A message holds the status in its low byte, then the two data bytes. The note row becomes a
  // note-on at 100 and a note-off at 100 + 480 = 580. The rpn row splits its values into seven-bit
  // halves: 0x0081 is 129 = 1 * 128 + 1, so controllers 0x65 and 0x64 both get 1, and 0x0102 gives
  // 2 and 2 in the same way. The nrpn number 0xFFFF is first limited to 0x3FFF, hence 0x7F twice.
  struct { const char* Name; TMfxEventFields E; std::vector<TTimedMidi> Want; } Rows[] = {
    {"note", {100, 0, 3, 60, 90, 480}, {{100, 0x5A3C93}, {580, 0x003C83}}},
    {"key aftertouch", {5, 1, 0, 60, 20}, {{5, 0x143CA0}}},
    {"controller", {5, 2, 1, 7, 100}, {{5, 0x6407B1}}},
    {"patch", {5, 3, 2, 12, 99}, {{5, 0x000CC2}}},
    {"channel aftertouch", {5, 4, 0, 77}, {{5, 0x004DD0}}},
    {"channel masked, bytes clamped", {5, 2, 0x13, 200, 255}, {{5, 0x7F7FB3}}},
    {"rpn", {5, 6, 0, 0, 0, 0, 0, 0x0081, 0x0102}, {{5, 0x0165B0}, {5, 0x0164B0}, {5, 0x0206B0}, {5, 0x0226B0}}},
    {"nrpn clamped", {5, 7, 0, 0, 0, 0, 0, 0xFFFF, 3}, {{5, 0x7F63B0}, {5, 0x7F62B0}, {5, 0x0006B0}, {5, 0x0326B0}}},
    {"short message", {5, 16, 0, 0, 0, 0, 0, 0, 0, 0x123456}, {{5, 0x123456}}},
    {"sysex skipped", {5, 8}, {}},
  };
  for (const auto& R : Rows) {
    // Four entries, because an rpn or nrpn event expands to four messages.
    TTimedMidi Out[4];
    const int N = MfxEventToMidi(R.E, Out);
    // Must be an ASSERT: the loop below indexes Want up to N, which would run past its end if the
    // counts differed.
    ASSERT_EQ(N, int(R.Want.size())) << R.Name;
    for (int I = 0; I < N; ++I) {
      EXPECT_EQ(Out[I].Time, R.Want[I].Time) << R.Name;
      EXPECT_EQ(Out[I].Msg, R.Want[I].Msg) << R.Name << " " << std::hex << Out[I].Msg;
    }
  }
}

TEST(DxivaneMidi, WheelMapsTheSignedRangeOntoFourteenBits) {
  // The wheel is shifted by 8192 and kept within 0 to 16383, then sent low seven bits first. So
  // -8191 becomes 1 (0x01E0), 0 becomes 0x2000 (0x4000E0), and -32768 is held at 0.
  struct { int16_t Wheel; uint32_t Msg; } Rows[] = {
    {-8191, 0x01E0}, {0, 0x4000E0}, {8191, 0x7F7FE0}, {-8192, 0x0000E0}, {-32768, 0x0000E0}, {32767, 0x7F7FE0},
  };
  for (const auto& R : Rows) {
    TMfxEventFields E;
    E.Type = 5;
    E.Wheel = R.Wheel;
    TTimedMidi Out[4];
    ASSERT_EQ(MfxEventToMidi(E, Out), 1);
    EXPECT_EQ(Out[0].Msg, R.Msg) << R.Wheel;
  }
  EXPECT_EQ(WheelTo14Bit(0), 0x2000u);
}

TEST(DxivaneMidi, BaseDecodingCallsTheSynthSlots) {
  TRecordingCore C;
  // One core decodes all rows in order, and some rows need what earlier ones left. Controller 0x21
  // adds the fine value 5 to the coarse modulation 10 sent just before, and the data entry of 12
  // reaches the bend range only because controllers 0x65 and 0x64 selected number 0 first. A
  // note-on with velocity 0 counts as a note-off, and sustain switches on from 0x40 upwards.
  struct { uint32_t Msg; const char* Want; } Rows[] = {
    {0x403C90, "on 60 64 0\n"},
    {0x003C91, "noteoff 60 0 1\n"},
    {0x203C82, "noteoff 60 32 2\n"},
    {0x0005C0, "program 5\n"},
    {0x0009C0, ""},  // beyond the programs
    {0x4000E3, "bend 3 8192\n"},
    {0x7F07B0, "vol 0 65536\n"},
    {0x4040B0, "sus 0 1\n"},
    {0x3F40B0, "sus 0 0\n"},
    {0x0A01B0, "mod 10 0\n"},
    {0x0521B0, "mod 10 5\n"},
    {0x007BB0, "off\n"},
    {0x0065B0, ""}, {0x0064B0, ""}, {0x0C06B0, "range 0 12 0\n"},
  };
  for (const auto& R : Rows) {
    C.DecodeMidi(R.Msg, 0);
    EXPECT_EQ(C.Take(), R.Want) << std::hex << R.Msg;
  }
}

TEST(DxivaneMidi, NrpnEntryAndLearningReachParameters) {
  TDxivaneInfo I = EngineInfo();
  I.Flags |= dfNrpnParamNames;
  I.Flags2 = 1;
  TRecordingCore C(I);
  // Controllers 0x63 and 0x62 select parameter 2, and the data entry that follows sets it.
  for (uint32_t M : {0x0063B0u, 0x0262B0u, 0x7F06B0u}) C.DecodeMidi(M, 0);
  EXPECT_EQ(C.Take(), "param 2 11\n");  // 14-bit 0x3F80 / 16383 of 11 steps
  // The next controller message binds its controller, here 0x15, to parameter 3. Whatever that
  // message logs is dropped by the Take below, so the last check sees only the value sent through
  // the finished binding.
  C.SetLearnTarget(3);
  C.DecodeMidi(0x4015B0, 0);
  EXPECT_EQ(C.ControllerMap(0x15), 3);
  EXPECT_EQ(C.FindController(3), 0x15);
  C.Take();
  C.DecodeMidi(0x7F15B0, 0);
  EXPECT_EQ(C.Take(), "param 3 10\n");
}

TEST(DxivaneTime, ConversionsFollowTheHostInterfaces) {
  TRecordingCore C;
  EXPECT_EQ(C.HostTimeToSamples(500), 0);  // no clock
  EXPECT_EQ(C.SamplesToHostTime(500), 0);
  TFakeClock K;
  C.SetClock(&K);
  C.SetSampleRate(44100);
  EXPECT_EQ(C.HostTimeToSamples(0), 0);
  EXPECT_EQ(C.HostTimeToSamples(1000), 44100);
  EXPECT_EQ(C.HostTimeToSamples(1), 44);  // 44.1 rounds down
  EXPECT_EQ(C.SamplesToHostTime(44100), 999);  // (44100000 - 500) div 44100
  K.Converter = true;
  // With a converter present its answer wins over the tempo map.
  EXPECT_EQ(C.SamplesToHostTime(100), 200);
  K.ConverterFails = true;
  // A failing converter gives 0 rather than falling back to the tempo map, which still works at
  // this point.
  EXPECT_EQ(C.SamplesToHostTime(100), 0);
  K.TempoMap = false;
  EXPECT_EQ(C.HostTimeToSamples(1000), 0);
  C.SetSampleRate(0);  // refused
  EXPECT_EQ(C.SampleRate(), 44100);
}

TEST(DxivaneTime, TransportFoldsIntoTheLoopOnlyWhenItHasLength) {
  TRecordingCore C;
  TFakeClock K;
  C.SetClock(&K);
  C.SetSampleRate(1000);
  K.Loop = true;
  K.Tempo = 9000;
  // The loop end is exclusive: 200 folds to 100 while 199 stays. 250 lies 150 past the start, and
  // 150 modulo the length 100 is 50, giving 150. An empty or reversed loop leaves the time alone,
  // which also keeps a zero length out of the modulo.
  struct { int32_t Start, End, Ticks, Folded; } Rows[] = {
    {100, 200, 250, 150}, {100, 200, 200, 100}, {100, 200, 199, 199}, {100, 100, 250, 250}, {200, 100, 250, 250},
  };
  for (const auto& R : Rows) {
    K.LoopStart = R.Start, K.LoopEnd = R.End;
    C.UpdateTransport(true, R.Ticks);
    EXPECT_EQ(C.Transport().FoldedTicks, R.Folded) << R.Start << ".." << R.End << " " << R.Ticks;
  }
  // Still set after five updates at the same tempo, so an update without a change doesn't clear
  // it.
  EXPECT_TRUE(C.Transport().TempoChanged);
  EXPECT_EQ(C.Transport().Tempo, 90.0);
  EXPECT_EQ(C.Transport().PositionMs, 250);
}

// Starts a core at position 1000 with 1000 samples a second, so an event's time minus the current
// position is directly its offset in the block.
struct TWalk : ::testing::Test {
  TRecordingCore C;
  TFakeClock K;
  // Room for 64 stereo frames, filled with ones so that zeroing can be seen. It must be declared
  // before Buffers, whose initializer takes its address.
  std::vector<float> Out = std::vector<float>(2 * 64, 1.0f);
  float* Buffers[1] = {Out.data()};
  void SetUp() override {
    C.SetClock(&K);
    C.SetSampleRate(1000);
    C.OnStart(1000);
    // Drops whatever the start itself logged.
    C.Take();
  }
  std::string Render(int Frames) {
    C.RenderBlock(Buffers, 1, Frames);
    return C.Take();
  }
};

TEST_F(TWalk, AnEventSplitsTheBlockAtItsDuePosition) {
  C.AddMidiEvent(1010, 0x403C90);
  C.AddMidiEvent(1010, 0x403E90);  // same time: arrival order, no empty part between
  // 1010 - 1000 puts both events at offset 10, and the remaining 32 - 10 = 22 frames form the
  // second part.
  EXPECT_EQ(Render(32), "part 10\nmidi 403c90 @10\nmidi 403e90 @10\npart 22\n");
  EXPECT_EQ(C.CurrentPosition(), 1032);
  EXPECT_EQ(Out[0], 0.0f);   // zeroed before the walk
  EXPECT_EQ(Out[64], 1.0f);  // beyond the block untouched
}

TEST_F(TWalk, APastEventPlaysAtTheBlockStart) {
  Render(32);
  C.AddMidiEvent(1005, 0x403C90);
  // The block starts at 1032, so the offset of 1005 would be negative; it is raised to 0 instead
  // of the event being lost.
  EXPECT_EQ(Render(16), "midi 403c90 @0\npart 16\n");
}

TEST_F(TWalk, ALoopMarkerRestartsAndDropsTheOldPass) {
  C.AddMidiEvent(1030, 0x403C90);  // after the loop end: never plays
  // Events added from here on belong to the next pass. That is why the note at 1000 waits for the
  // restart instead of playing at once as a late event.
  C.OnLoop(1000, 1020);
  C.AddMidiEvent(1000, 0x404090);  // the next pass's first note, due at the restart
  EXPECT_EQ(C.LoopGeneration(), 1);
  // The old pass has 1020 - 1000 = 20 frames left. Notes are then silenced, the position returns
  // to 1000, and the remaining 12 frames bring it to 1012.
  EXPECT_EQ(Render(32), "part 20\noff\nmidi 404090 @20\npart 12\n");
  EXPECT_EQ(C.CurrentPosition(), 1012);
  EXPECT_TRUE(C.Queue().Empty());
  // In the new pass a late event plays at once.
  C.AddMidiEvent(1001, 0x404190);
  EXPECT_EQ(Render(4), "midi 404190 @0\npart 4\n");
}

TEST_F(TWalk, StopEmptiesTheQueueAndKeepsPosition) {
  C.AddMidiEvent(1040, 0x403C90);
  C.OnStop(2000);
  EXPECT_EQ(C.Take(), "off\n");
  EXPECT_TRUE(C.Queue().Empty());
  EXPECT_FALSE(C.Playing());
  // A stopped core still renders, so sounding voices can fade, but the position no longer
  // advances.
  EXPECT_EQ(Render(8), "part 8\n");
  EXPECT_EQ(C.CurrentPosition(), 2000);
}

TEST_F(TWalk, NotesOfAnMfxQueueAndTheGrowthTo512) {
  for (int I = 0; I < 300; ++I) {
    TMfxEventFields E{1000 + I, 0, 0, 60, 100, 1};
    C.AddMfxEvent(E);
  }
  EXPECT_EQ(C.Queue().Count(), 512);  // 600 messages; grown by 8 up to 512, the rest dropped
  EXPECT_EQ(C.Queue().Capacity(), 512);
}

std::vector<uint8_t> Bytes(TMemoryStream& S) {
  const auto* P = static_cast<const uint8_t*>(S.Memory());
  return {P, P + S.GetSize()};
}

// Copies the words in the machine's own byte order, the low byte first on Windows, which matches
// the 0xFC expected as the first byte of a saved stream.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> W) {
  std::vector<uint8_t> B(W.size() * 4);
  std::memcpy(B.data(), W.begin(), B.size());
  return B;
}

TDxivaneLoadResult Load(TRecordingCore& C, const std::vector<uint8_t>& B) {
  TMemoryStream S;
  if (!B.empty()) S.WriteBuffer(B.data(), int32_t(B.size()));
  // Writing leaves the position at the end, so without the rewind each load would find nothing to
  // read.
  S.SetPosition(0);
  return C.LoadState(S);
}

TEST(DxivanePersist, FullStateRoundTrip) {
  TDxivaneInfo I = EngineInfo();
  I.Flags2 = 1;
  TRecordingCore A(I);
  A.Blob = {1, 2, 3};
  A.State = {9, 8};
  A.SetLearnTarget(2);
  // Binds controller 7 to parameter 2, so the saved map holds an entry that the reloaded core can
  // be checked for.
  A.DecodeMidi(0x0007B0, 0);
  A.SetDirty(true);
  TMemoryStream S;
  A.SaveState(S, true);
  EXPECT_FALSE(A.Dirty());
  const auto Saved = Bytes(S);
  // 512 is the controller map, 128 entries of four bytes; the 3 and the 2 are the bytes of the
  // blob and of the state.
  ASSERT_EQ(Saved.size(), 4 + 4 + 4 + 3 + 512 + 4 + 4 + 2u);
  EXPECT_EQ(Saved[0], 0xFC);
  TRecordingCore B(I);
  EXPECT_EQ(Load(B, Saved), lrLoaded);
  EXPECT_EQ(B.Blob, A.Blob);
  EXPECT_EQ(B.State, A.State);
  EXPECT_EQ(B.ControllerMap(7), 2);
}

TEST(DxivanePersist, MarkersVersionsAndDamage) {
  TRecordingCore C;
  C.State = {5};
  // What each stream leaves; a refused or damaged stream leaves the state as it was.
  struct { const char* Name; std::vector<uint8_t> Stream; TDxivaneLoadResult Want; std::vector<uint8_t> State; } Rows[] = {
    {"nothing", Words({0x7FFFFFFF}), lrNothing, {5}},
    {"newer version", Words({0x7FFFFFFC, 2}), lrTooNew, {5}},
    {"old stream: version then state", Words({1, 1, 0x77}), lrLoaded, {0x77}},
    {"empty", {}, lrDamaged, {5}},
    {"marker without version", Words({0x7FFFFFFC}), lrDamaged, {5}},
    {"blob longer than the stream", Words({0x7FFFFFFE, 1, 100}), lrDamaged, {5}},
    {"blob beyond the bound", Words({0x7FFFFFFE, 1, 262145}), lrDamaged, {5}},
    {"map cut short", Words({0x7FFFFFFD, 1, 0, 1, 2}), lrDamaged, {5}},
    {"blob only, then state", Words({0x7FFFFFFE, 1, 0, 1, 0x33}), lrLoaded, {0x33}},
  };
  for (const auto& R : Rows) {
    // Reset for each row, because the rows that load replace the state.
    C.State = {5};
    EXPECT_EQ(Load(C, R.Stream), R.Want) << R.Name;
    EXPECT_EQ(C.State, R.State) << R.Name;
  }
}

TEST(DxivanePersist, MapEntriesMustNameAParameter) {
  TRecordingCore C;  // four parameters
  std::vector<uint32_t> W = {0x7FFFFFFD, 1, 0};
  // Entry 0 names the last valid parameter, entry 1 the first invalid one and entry 2 a negative
  // one. Bad entries turn into -1, meaning unmapped, without failing the load.
  for (int I = 0; I < 128; ++I) W.push_back(I == 0 ? 3 : I == 1 ? 4 : I == 2 ? uint32_t(-5) : uint32_t(-1));
  W.push_back(0);  // state length
  std::vector<uint8_t> B(W.size() * 4);
  std::memcpy(B.data(), W.data(), B.size());
  EXPECT_EQ(Load(C, B), lrLoaded);
  EXPECT_EQ(C.ControllerMap(0), 3);
  EXPECT_EQ(C.ControllerMap(1), -1);
  EXPECT_EQ(C.ControllerMap(2), -1);
}

TEST(DxivanePersist, WithoutFullStateOneWord) {
  TDxivaneInfo I = EngineInfo();
  I.Flags |= dfNoFullState;
  TRecordingCore C(I);
  TMemoryStream S;
  C.SaveState(S, false);
  EXPECT_EQ(Bytes(S), Words({0x7FFFFFFF}));
}

TEST(DxivanePersist, EngineStateWithTheTimeOffset) {
  TMemoryStream S;
  const uint8_t Engine[] = {1, 2, 3};
  WriteEngineState(S, -3, Engine, 3);
  // Four bytes of offset, four of length and the three engine bytes.
  EXPECT_EQ(S.GetSize(), 11);
  struct { uint32_t Version; std::vector<uint8_t> Bytes; bool Ok, HasOffset; int32_t Offset; size_t Len; } Rows[] = {
    {1, Bytes(S), true, true, -3, 3},
    {0, Words({1, 0x11}), true, false, 0, 1},  // version 0: no offset
    {1, Words({500, 0}), true, true, 64, 0},   // offset kept to -64..64
    {1, Words({0, 300000}), false, true, 0, 0},
    {1, Words({0}), false, true, 0, 0},
  };
  for (const auto& R : Rows) {
    TMemoryStream In;
    In.WriteBuffer(R.Bytes.data(), int32_t(R.Bytes.size()));
    In.SetPosition(0);
    TEngineState St;
    EXPECT_EQ(ReadEngineState(In, R.Version, St), R.Ok);
    // After a failed read the remaining fields aren't compared, so their values in those rows
    // carry no meaning.
    if (!R.Ok) continue;
    EXPECT_EQ(St.HasOffset, R.HasOffset);
    EXPECT_EQ(St.Offset, R.Offset);
    EXPECT_EQ(St.Bytes.size(), R.Len);
  }
}

}  // namespace
