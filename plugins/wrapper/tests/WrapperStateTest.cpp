/*
 * Checks how a wrapper's state is saved and restored. Records go through WriteWrapperState into a
 * memory stream and come back through ReadWrapperState, while TStateBuilder puts together byte
 * sequences that the writer would not produce, such as headers with false sizes. The layout they
 * share is a 4-byte version followed by chunks, each a 12-byte header and its payload. The other
 * cases call the helpers for flags, versions, kinds and load plans directly, without a stream.
 */
#include "WrapperState.h"

#include <gtest/gtest.h>

#include <cstring>

#include "EasyChunks.h"

namespace {

// A VST 2 generator with distinct values in its fields, so that a swapped or dropped field shows
// up in a comparison. Inputs stays empty on purpose: the round trip also expects an empty list
// back.
TWrapperStateRecord Vst2Record() {
  TWrapperStateRecord R;
  R.Midi = {3, 5, 7, {}};
  R.HasPlugin = true;
  R.Kind = pkVstGenerator;
  R.UniqueId = 0x56787831;
  R.Name = L"vxt_synth";
  R.Path = L"C:\\Plugins\\vxt_synth.dll";
  R.ThirdName = L"third";
  R.Outputs = {{0, 1, {}}, {2, 0, {}}};
  R.PluginState = {1, 2, 3, 4, 5};
  TStateFlagSource Src;
  Src.Options[woUseFixedBuffers] = true;
  Src.Options[woAllowParamChanges] = true;
  Src.FixedOptions = 6;
  // With a source given, the options are encoded into R.Settings, so the record holds flags as a
  // real save would.
  ExchangeStateFlags(R.Settings, &Src);
  return R;
}

// Copies from the start of the stream's memory whatever its position, and the result outlives the
// stream.
std::vector<uint8_t> Bytes(TMemoryStream& S) {
  const auto* P = static_cast<const uint8_t*>(S.Memory());
  return {P, P + S.GetSize()};
}

std::vector<uint8_t> Saved(const TWrapperStateRecord& R) {
  TMemoryStream S;
  WriteWrapperState(S, R);
  return Bytes(S);
}

TStateVersionClass Load(const std::vector<uint8_t>& B, TWrapperStateRecord& R) {
  TMemoryStream S;
  if (!B.empty()) S.WriteBuffer(B.data(), int32_t(B.size()));
  // Writing leaves the position at the end, so without this the reader would find no version.
  S.SetPosition(0);
  return ReadWrapperState(S, R);
}

// A version and chunks written by hand.
struct TStateBuilder {
  TMemoryStream S;
  explicit TStateBuilder(int32_t Version) { S.WriteBuffer(&Version, 4); }
  TStateBuilder& Chunk(uint32_t Id, const void* Data, int64_t Size) {
    EasyChunks::WriteChunk(S, Id, Size, Data);
    return *this;
  }
  // Writes a header with no payload behind it, so Size can be a lie or can enclose the chunks
  // added next.
  TStateBuilder& Header(uint32_t Id, int64_t Size) {
    const TChunkDiskHeader H{Id, Size};
    S.WriteBuffer(&H, sizeof H);
    return *this;
  }
  std::vector<uint8_t> Get() { return Bytes(S); }
};

// The closing byte comparison covers what the single field checks leave out: anything lost or
// changed in reading would alter the second save.
TEST(WrapperState, ARecordWritesBackToTheBytesItWasReadFrom) {
  const std::vector<uint8_t> First = Saved(Vst2Record());
  TWrapperStateRecord R;
  ASSERT_EQ(Load(First, R), svChunked);
  EXPECT_EQ(R.Version, 8);
  EXPECT_EQ(R.Kind, pkVstGenerator);
  EXPECT_EQ(R.UniqueId, 0x56787831);
  EXPECT_EQ(R.Name, L"vxt_synth");
  EXPECT_EQ(R.Path, L"C:\\Plugins\\vxt_synth.dll");
  EXPECT_EQ(R.ThirdName, L"third");
  // The unary plus passes a copy of the value, so EXPECT_EQ binds no reference to the field inside
  // the record.
  EXPECT_EQ(+R.Midi.MIDIOutPort, 5);
  EXPECT_EQ(+R.Settings.FixedOptions, 6);
  ASSERT_EQ(R.Outputs.size(), 2u);
  EXPECT_EQ(+R.Outputs[1].Target, 2);
  EXPECT_TRUE(R.Inputs.empty());
  EXPECT_EQ(R.PluginState, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Saved(R), First);
}

TEST(WrapperState, ChunksWrittenByKind) {
  struct TCase {
    int32_t Kind;
    std::vector<uint32_t> Ids;
  };
  // Order counts as well as presence: 53 comes last although its number is lower than that of its
  // neighbours. Of these kinds only the VST 2 one has 51, the DirectX and VST 3 ones have 52 in
  // its place, and 55 is absent for DirectX.
  const TCase Cases[] = {
      {pkVstEffect, {1, 2, 30, 32, 50, 51, 54, 55, 56, 53}},
      {pkDxEffect, {1, 2, 30, 32, 50, 52, 54, 56, 53}},
      {pkVst3Generator, {1, 2, 30, 32, 50, 52, 54, 55, 56, 53}},
      {pkNativeEffect, {1, 2, 30, 32, 50, 56, 53}},
      {pkUnassigned, {1, 2, 30, 32, 50, 56, 53}},
  };
  for (const TCase& C : Cases) {
    TWrapperStateRecord R = Vst2Record();
    R.Kind = C.Kind;
    TMemoryStream S;
    WriteWrapperState(S, R);
    // Steps over the 4-byte version to the first chunk header.
    S.SetPosition(4);
    std::vector<uint32_t> Ids;
    while (S.GetPosition() < S.GetSize()) {
      TChunkHeader H{};
      EasyChunks::ReadChunkHeader(S, H);
      Ids.push_back(H.Id);
      // Reading a header stops at its payload; without the skip, payload bytes would be taken for
      // the next header.
      EasyChunks::SkipChunk(S, H);
    }
    EXPECT_EQ(Ids, C.Ids) << "kind " << C.Kind;
  }
  // Without a plugin only the MIDI and settings records.
  TWrapperStateRecord Empty;
  ExchangeStateFlags(Empty.Settings, nullptr);
  // 73 bytes: the version, then two chunks with payloads of 20 and 25 bytes behind 12-byte
  // headers.
  EXPECT_EQ(Saved(Empty).size(), 4u + 12 + 20 + 12 + 25);
}

TEST(WrapperState, VersionClasses) {
  EXPECT_EQ(ClassifyStateVersion(9), svNewer);
  // Only -1 is silent; its neighbour -2 already counts as unreadable.
  EXPECT_EQ(ClassifyStateVersion(-1), svSilent);
  for (int32_t V : {-7, -2, 0, 1, 2, 3, 4}) EXPECT_EQ(ClassifyStateVersion(V), svUnreadable) << V;
  for (int32_t V : {5, 6, 7, 8}) EXPECT_EQ(ClassifyStateVersion(V), svChunked) << V;
}

TEST(WrapperState, MissingChunksReadAsPreset) {
  TWrapperStateRecord R;
  const int32_t Midi[3] = {1, 2, 0};
  ASSERT_EQ(Load(TStateBuilder(8).Chunk(scMidi, Midi, sizeof Midi).Get(), R), svChunked);
  EXPECT_EQ(+R.Settings.Flags, DefaultStateFlags);
  EXPECT_EQ(+R.Midi.PitchBendRange, 2);  // 0 stands for the default of two semitones
  EXPECT_TRUE(R.HasMidi);
  EXPECT_FALSE(R.HasPlugin);

  // A chunk shorter than its record leaves the rest zero; a longer one is cut.
  const uint8_t Long[40] = {9, 0, 0, 0, 8, 0, 0, 0, 4};
  // The six bytes hold the whole first port (9) and the low half of the second (8, 0), whose
  // missing half reads as zero and gives 8. The pitch bend range is absent, so it is 0 and becomes
  // 2. The kind takes the first four of its 40 bytes.
  ASSERT_EQ(Load(TStateBuilder(7).Chunk(scMidi, Long, 6).Chunk(scKind, Long, sizeof Long).Get(), R), svChunked);
  EXPECT_EQ(+R.Midi.MIDIInPort, 9);
  EXPECT_EQ(+R.Midi.MIDIOutPort, 8);
  EXPECT_EQ(+R.Midi.PitchBendRange, 2);
  EXPECT_EQ(R.Kind, 9);

  // A header in a zero-id header, an unknown id and a header cut short.
  TStateBuilder B(8);
  const int32_t Uid = 77;
  // The zero-id header encloses the chunk after it: 16 is its 12-byte header plus 4 bytes of
  // payload. The reader has to look inside to find the id 77, then pass over chunk 99.
  B.Header(0, 16).Chunk(scUniqueId, &Uid, 4).Chunk(99, Long, 3);
  std::vector<uint8_t> V = B.Get();
  // Five bytes cannot hold a 12-byte header, and the reader takes them as the end of the state,
  // not as an error.
  V.insert(V.end(), {1, 2, 3, 4, 5});
  ASSERT_EQ(Load(V, R), svChunked);
  EXPECT_EQ(R.UniqueId, 77);
}

TEST(WrapperState, DamagedChunksAreRefused) {
  const uint8_t Some[16] = {};
  // The size 1 << 40 has all its low 32 bits clear, so cutting it to 32 bits would turn it into 0
  // and let it pass. The valid chunk before it shows that later chunks are checked too. In the
  // last state, 4 bytes are too few for the header that a wrapper must enclose.
  std::vector<std::vector<uint8_t>> States = {
      TStateBuilder(8).Header(scName, 100).Get(),                      // beyond the end
      TStateBuilder(8).Header(scName, -1).Get(),                       // negative
      TStateBuilder(8).Chunk(scMidi, Some, 16).Header(scPluginState, int64_t(1) << 40).Get(),
      TStateBuilder(8).Header(0, 4).Chunk(1, Some, 0).Get(),           // wrapper too small
  };
  // One byte over the limit, and below one entry over it at 12 bytes an entry: the data is all
  // there, so it is the limit that refuses these.
  std::vector<uint8_t> LongName(MaxStateStringBytes + 1, 'a');
  States.push_back(TStateBuilder(8).Chunk(scPath, LongName.data(), int64_t(LongName.size())).Get());
  std::vector<uint8_t> Routing(size_t(MaxRoutingEntries + 1) * 12);
  States.push_back(TStateBuilder(8).Chunk(scOutputRouting, Routing.data(), int64_t(Routing.size())).Get());
  for (size_t i = 0; i < States.size(); ++i) {
    TWrapperStateRecord R;
    EXPECT_THROW(Load(States[i], R), EReadError) << i;
  }
  TWrapperStateRecord R;
  EXPECT_THROW(Load({8, 0}, R), EReadError);  // no whole version
}

TEST(WrapperState, ThirdNameOfOlderDatabasesInUtf16) {
  TWrapperStateRecord R;
  // Both names use the same version and chunk id, and both have an even length, so the reader can
  // tell them apart only by content. The zero in every second byte marks UTF-16: eight bytes give
  // four characters, as do the four narrow ones.
  const char Wide[] = {'s', 0, 'h', 0, 'e', 0, 'l', 0};
  ASSERT_EQ(Load(TStateBuilder(8).Chunk(scThirdName, Wide, sizeof Wide).Get(), R), svChunked);
  EXPECT_EQ(R.ThirdName, L"shel");
  const char Narrow[] = {'a', 'b', 'c', 'd'};
  ASSERT_EQ(Load(TStateBuilder(8).Chunk(scThirdName, Narrow, sizeof Narrow).Get(), R), svChunked);
  EXPECT_EQ(R.ThirdName, L"abcd");
}

// Each flag bit against each version: which option it sets and to what.
TEST(WrapperState, FlagBitsByVersion) {
  for (int32_t Version = 5; Version <= 8; ++Version) {
    for (const TStateFlagBit& B : StateFlagTable) {
      for (bool BitSet : {false, true}) {
        bool Opt[WrapperOptionCount];
        // Starts each option at the opposite of what the bit would give, so a restored option
        // differs from one left alone. For an inverted bit that is set, the result would be false,
        // so the array starts as true.
        std::fill(std::begin(Opt), std::end(Opt), !B.Inverted ? !BitSet : BitSet);  // every option the other way
        const uint32_t Mask = RestoreStateFlags(BitSet ? B.Bit : 0, Version, Opt);
        const bool Restored = Version >= B.FromVersion;
        // The mask is indexed by option number, not by flag bit, and reports which options the
        // version restored.
        EXPECT_EQ((Mask >> B.Option) & 1, Restored ? 1u : 0u) << Version << " bit " << B.Bit;
        if (Restored) EXPECT_EQ(Opt[B.Option], BitSet != B.Inverted) << Version << " bit " << B.Bit;
        else EXPECT_EQ(Opt[B.Option], !B.Inverted ? !BitSet : BitSet);
      }
    }
  }
}

TEST(WrapperState, VersionSixLeavesTheLaterOptionsAlone) {
  bool Opt[WrapperOptionCount] = {};
  // Two of the later options start true and the others false, so both wrongly clearing and wrongly
  // setting one would be noticed.
  Opt[woSendNoteOffVelocity] = Opt[woIsThreadSafe] = true;
  // sfNoOptions is left out because it would keep woUseFixedBuffers from being restored.
  const uint32_t Mask = RestoreStateFlags(0xFFFFFFFF & ~sfNoOptions, 6, Opt);
  for (int32_t I : {woSendNoteOffVelocity, woIsThreadSafe, woSendLoopPosition, woNoKeyboardFocus,
                    woInvalidateEditor, woCheckProgramOnDisplayChange, woNoSecureCPUInCallback})
    EXPECT_EQ((Mask >> I) & 1, 0u) << I;
  EXPECT_TRUE(Opt[woSendNoteOffVelocity]);
  EXPECT_TRUE(Opt[woIsThreadSafe]);
  EXPECT_FALSE(Opt[woSendLoopPosition]);
  EXPECT_TRUE(Opt[woUseFixedBuffers]);
  EXPECT_TRUE(Opt[woDPIAware]);
}

TEST(WrapperState, DefaultFlagsAndTheNoOptionsBit) {
  bool Opt[WrapperOptionCount] = {};
  RestoreStateFlags(DefaultStateFlags, 8, Opt);
  for (int32_t I : {woSendLoopPosition, woIsThreadSafe, woCheckProgramOnDisplayChange, woInvalidateEditor,
                    woSendNoteOffVelocity, woAllowParamChanges})
    EXPECT_TRUE(Opt[I]) << I;
  EXPECT_FALSE(Opt[woNoKeyboardFocus]);

  bool Kept[WrapperOptionCount] = {};
  // Under sfNoOptions the fixed buffers bit is ignored although it is set. The mask still names
  // woBridgedExternalWindow, whose bit was not passed: it says that an option was read, not that
  // it is on.
  const uint32_t Mask = RestoreStateFlags(sfNoOptions | sfUseFixedBuffers | sfDPIAware, 8, Kept);
  EXPECT_EQ(Mask, (1u << woDPIAware) | (1u << woBridgedExternalWindow));
  EXPECT_FALSE(Kept[woUseFixedBuffers]);
  EXPECT_TRUE(Kept[woDPIAware]);
}

TEST(WrapperState, WrittenFlags) {
  TStateFlagSource S;
  S.Options[woCompatibleNoteVelocity] = true;
  S.Options[woSendNoteOffVelocity] = true;
  S.Options[woAllowParamChanges] = true;
  TStateSettingsRecord R;
  ExchangeStateFlags(R, &S);
  EXPECT_EQ(+R.Flags, sfCurrentState);  // no multi-output flag: 0x10 stays clear
  S.MultiOutput = S.Bridged = S.Plugin64 = S.KeepBridged = S.BridgeMode64 = S.EditorOpen = true;
  // This option is stored inverted: turning it off is what sets sfNoParamChanges.
  S.Options[woAllowParamChanges] = false;
  S.Options[woDPIAware] = true;
  ExchangeStateFlags(R, &S);
  EXPECT_EQ(+R.Flags, sfCurrentState | sfCompatibleNoteVelocity | sfNoParamChanges | sfBridged | sfPlugin64 |
                         sfKeepBridged | sfDPIAware);
  // These two travel in fields of their own, outside Flags.
  EXPECT_EQ(+R.BridgeMode64, 1);
  EXPECT_EQ(+R.EditorOpen, 1);
  // Written and read back, every option comes back as it was.
  bool Back[WrapperOptionCount] = {};
  RestoreStateFlags(R.Flags, 8, Back);
  for (const TStateFlagBit& B : StateFlagTable) EXPECT_EQ(Back[B.Option], S.Options[B.Option]) << B.Bit;
}

TEST(WrapperState, LoadPlans) {
  struct TCase {
    uint32_t Flags;
    int32_t Version;
    bool WrapperIs64;
    bool Mismatch, Bridge;
    uint32_t LoadFlags;
    bool KeepBridged;
  };
  // A mismatch is looked for only with sfCheckBridgeMode, by comparing sfPlugin64 with the
  // wrapper's bitness. Bridge follows from a mismatch or from sfBridged. KeepBridged comes from
  // its own flag, or from a state before version 8 without sfPlugin64. It adds 0x10 to the load
  // flags only when the plugin is bridged: the third row keeps 0x21, the sixth gets 0x31.
  const TCase Cases[] = {
      {0, 8, true, false, false, 0x21, false},
      {sfPlugin64, 7, true, false, false, 0x21, false},
      {0, 7, true, false, false, 0x21, true},  // an older state of a 32-bit plugin stays bridged
      {sfBridged, 8, true, false, true, 0x21, false},
      {sfBridged | sfKeepBridged, 8, true, false, true, 0x31, true},
      {sfBridged, 6, false, false, true, 0x31, true},
      {sfCheckBridgeMode, 8, true, true, true, 0x21, false},  // 32-bit plugin in a 64-bit wrapper
      {sfCheckBridgeMode | sfPlugin64, 8, true, false, false, 0x21, false},
      {sfCheckBridgeMode | sfPlugin64 | sfKeepBridged, 8, false, true, true, 0x31, true},
  };
  for (const TCase& C : Cases) {
    const TStateLoadPlan P = PlanStateLoad(C.Flags, C.Version, C.WrapperIs64);
    EXPECT_EQ(P.Mismatch, C.Mismatch) << std::hex << C.Flags << " v" << C.Version;
    EXPECT_EQ(P.Bridge, C.Bridge) << std::hex << C.Flags << " v" << C.Version;
    EXPECT_EQ(P.LoadFlags, C.LoadFlags) << std::hex << C.Flags << " v" << C.Version;
    EXPECT_EQ(P.KeepBridged, C.KeepBridged) << std::hex << C.Flags << " v" << C.Version;
  }
}

TEST(WrapperState, KindRemapAndWords) {
  // The first kind decides between generator and effect, the second gives the plugin format.
  EXPECT_EQ(RemapStateKind(pkVstGenerator, pkVst3Effect), pkVst3Generator);
  EXPECT_EQ(RemapStateKind(pkVst3Generator, pkVstEffect), pkVstGenerator);
  EXPECT_EQ(RemapStateKind(pkVstEffect, pkVst3Effect), pkVst3Effect);
  EXPECT_EQ(RemapStateKind(pkVstGenerator, pkVstGenerator), pkVstGenerator);
  EXPECT_STREQ(StateKindWord(pkVstGenerator), L"VSTi");
  EXPECT_STREQ(StateKindWord(pkVst3Effect), L"VST3");
  EXPECT_STREQ(StateKindWord(pkDxGenerator), L"DXi");
  EXPECT_STREQ(StateKindWord(pkUnassigned), L"");
}

// A stream that claims a size other than what it holds.
class TLyingStream : public TMemoryStream {
public:
  int64_t GetSize() override { return 3; }
};

// The copy must not rely on GetSize, which would end it after 3 of 200000 bytes. The source is not
// rewound after writing either, yet the copy has to hold the data from its first byte.
TEST(WrapperState, RawCopyReadsWhatIsThere) {
  TLyingStream S;
  const std::vector<uint8_t> Data(200000, 7);
  S.WriteBuffer(Data.data(), int32_t(Data.size()));
  TMemoryStream Copy;
  ASSERT_TRUE(CopyRawState(S, Copy));
  EXPECT_EQ(Bytes(Copy), Data);
}

}  // namespace
