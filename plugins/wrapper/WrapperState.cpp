/*
 * Converts a wrapper state between a stream of tagged chunks and a plain record, and packs the
 * Boolean options into one word of flags. On saving, ExchangeStateFlags fills the settings record
 * and WriteWrapperState puts the version before the chunks. On loading, ReadWrapperState
 * classifies the version and reads chunks only for a version it knows; RestoreStateFlags and
 * PlanStateLoad then interpret the flags by that same version. StateFlagTable serves both
 * directions, so one row defines how an option is written and read back.
 */
#include "WrapperState.h"

#include <algorithm>
#include <cstring>

#include "EasyChunks.h"

const std::vector<TStateFlagBit> StateFlagTable = {
    {sfSendPBRange, woSendPBRange, false, 5},
    {sfUseFixedBuffers, woUseFixedBuffers, false, 5},
    {sfRenderingModeNotify, woRenderingModeNotify, false, 5},
    {sfProcessInactiveOutputs, woProcessInactiveOutputs, false, 5},
    {sfCompatibleNoteVelocity, woCompatibleNoteVelocity, false, 5},
    {sfNoNoteOffVelocity, woSendNoteOffVelocity, true, 7},
    {sfNoParamChanges, woAllowParamChanges, true, 5},
    {sfAllowProgramEditing, woAllowProgramEditing, false, 5},
    {sfSendLoopPosition, woSendLoopPosition, false, 7},
    {sfIsThreadSafe, woIsThreadSafe, false, 7},
    {sfCheckProgram, woCheckProgramOnDisplayChange, false, 7},
    {sfInvalidateEditor, woInvalidateEditor, false, 7},
    {sfNoKeyboardFocus, woNoKeyboardFocus, false, 7},
    {sfNoSecureCPU, woNoSecureCPUInCallback, false, 7},
    {sfSendPolyAftertouch, woSendPolyAftertouch, false, 5},
};

namespace {

// The two options that the options object sets whatever the no-options bit says.
const TStateFlagBit OptionObjectBits[] = {
    {sfDPIAware, woDPIAware, false, 5},
    {sfBridgedExternalWindow, woBridgedExternalWindow, false, 5},
};

bool HasUniqueId(int32_t Kind) { return Kind == pkVstEffect || Kind == pkVstGenerator; }
bool HasClassId(int32_t Kind) {
  return Kind == pkDxEffect || Kind == pkDxGenerator || Kind == pkVst3Effect || Kind == pkVst3Generator;
}
// These tests decide only what SaveStateChunks writes; LoadStateChunks accepts an identity or name
// chunk for any kind.
bool HasPath(int32_t Kind) { return HasUniqueId(Kind) || Kind == pkVst3Effect || Kind == pkVst3Generator; }
bool HasName(int32_t Kind) { return HasPath(Kind) || Kind == pkDxEffect || Kind == pkDxGenerator; }

template <class T>
void ReadRecord(TStream& S, const TChunkHeader& H, T& Record) {
  EasyChunks::ReadChunkData(S, sizeof Record, &Record, H, false);
}

// A name ends at its first zero character, as the plugin locator reads it.
String CutAtZero(String Text) {
  // Without a zero character find gives npos, and min then keeps the whole text.
  Text.resize(std::min(Text.size(), Text.find(L'\0')));
  return Text;
}

String ReadLimitedString(TStream& S, const TChunkHeader& H) {
  if (H.Size > MaxStateStringBytes) throw EReadError(L"State text too long");
  return CutAtZero(EasyChunks::ReadStringChunk(S, H.Size));
}

// The third name is 8-bit text; databases written before held it as UTF-16LE,
// which shows as an even count of bytes whose every high byte is zero.
String ReadThirdName(TStream& S, const TChunkHeader& H) {
  if (H.Size > MaxStateStringBytes) throw EReadError(L"State text too long");
  AnsiString Bytes(size_t(H.Size), '\0');
  if (H.Size > 0) S.ReadBuffer(Bytes.data(), int32_t(H.Size));
  // The bytes 41 00 42 00 pass as wide and give "AB"; 41 42 fails at its second byte and is read
  // as 8-bit text. An empty chunk is not wide and gives an empty name.
  bool Wide = H.Size >= 2 && H.Size % 2 == 0;
  for (size_t i = 1; Wide && i < Bytes.size(); i += 2) Wide = Bytes[i] == 0;
  if (!Wide) return CutAtZero(AnsiToString(Bytes));
  String Text;
  for (size_t i = 0; i < Bytes.size(); i += 2) Text += wchar_t(uint8_t(Bytes[i]));
  return CutAtZero(Text);
}

void ReadRouting(TStream& S, const TChunkHeader& H, std::vector<TStateRoutingEntry>& Table) {
  // The table's length comes from the chunk's own size, not from the routing counts chunk. A size
  // of 30 gives two entries of 12 bytes, and the last 6 bytes are left to SkipChunk. The limit is
  // tested before the table is allocated.
  const int64_t Count = H.Size / int64_t(sizeof(TStateRoutingEntry));
  if (Count > MaxRoutingEntries) throw EReadError(L"Too many routing entries");
  Table.assign(size_t(Count), TStateRoutingEntry{});
  if (Count > 0) S.ReadBuffer(Table.data(), int32_t(Count * int64_t(sizeof(TStateRoutingEntry))));
}

}  // namespace

void ExchangeStateFlags(TStateSettingsRecord& Record, const TStateFlagSource* Source) {
  // Clears the reserved bytes too, so equal settings give equal bytes in the stream.
  std::memset(&Record, 0, sizeof Record);
  if (!Source) {
    Record.Flags = DefaultStateFlags;
    return;
  }
  const TStateFlagSource& S = *Source;
  uint32_t F = sfCurrentState;
  for (const TStateFlagBit& B : StateFlagTable) {
    if (B.Bit == sfCompatibleNoteVelocity && !S.MultiOutput) continue;
    // An inverted bit is set when its option is off. A source with every option and switch false
    // thus gives 0x160: the current-state bit 0x100 plus the inverted 0x20 and 0x40.
    if (S.Options[B.Option] != B.Inverted) F |= B.Bit;
  }
  for (const TStateFlagBit& B : OptionObjectBits)
    if (S.Options[B.Option]) F |= B.Bit;
  if (S.Bridged) F |= sfBridged;
  if (S.Plugin64) F |= sfPlugin64;
  if (S.KeepBridged) F |= sfKeepBridged;
  Record.EditorOpen = S.EditorOpen ? 1 : 0;
  Record.FormValue1 = S.FormValue1;
  Record.FormValue2 = S.FormValue2;
  Record.Flags = F;
  Record.FixedOptions = S.FixedOptions;
  Record.BridgeMode64 = S.BridgeMode64 ? 1 : 0;
}

TStateVersionClass ClassifyStateVersion(int32_t Version) {
  if (Version > WrapperStateVersion) return svNewer;
  // Has to come before the test below, which would otherwise class -1 as unreadable. Version 9 is
  // newer, 5 to 8 are chunked, and 4, 0 and -2 are unreadable.
  if (Version == -1) return svSilent;
  // Versions 1 to 4 hold an older fixed block that no reader here knows, and 0 or
  // a negative version was never written: such a state is kept as it is.
  if (Version < 5) return svUnreadable;
  return svChunked;
}

void SaveStateChunks(TStream& S, const TWrapperStateRecord& R) {
  using namespace EasyChunks;
  TStateMidiRecord Midi = R.Midi;
  std::memset(Midi.Zero, 0, sizeof Midi.Zero);
  WriteChunk(S, scMidi, sizeof Midi, &Midi);
  WriteChunk(S, scSettings, sizeof R.Settings, &R.Settings);
  // Stopping before the kind chunk is what records that no plugin was hosted, since the loader
  // sets HasPlugin only when it meets that chunk.
  if (!R.HasPlugin) return;
  const TStateRoutingCounts Counts{int32_t(R.Inputs.size()), int32_t(R.Outputs.size()), {}};
  WriteChunk(S, scRoutingCounts, sizeof Counts, &Counts);
  if (!R.Inputs.empty())
    WriteChunk(S, scInputRouting, int64_t(R.Inputs.size() * sizeof(TStateRoutingEntry)), R.Inputs.data());
  if (!R.Outputs.empty())
    WriteChunk(S, scOutputRouting, int64_t(R.Outputs.size() * sizeof(TStateRoutingEntry)), R.Outputs.data());
  const TStateKindRecord Kind{R.Kind, {}};
  WriteChunk(S, scKind, sizeof Kind, &Kind);
  if (HasUniqueId(R.Kind)) WriteChunk(S, scUniqueId, sizeof R.UniqueId, &R.UniqueId);
  if (HasClassId(R.Kind)) WriteChunk(S, scClassId, sizeof R.ClassId, &R.ClassId);
  if (HasName(R.Kind) && !R.Name.empty()) WriteStringChunk(S, scName, R.Name);
  if (HasPath(R.Kind) && !R.Path.empty()) WriteStringChunk(S, scPath, R.Path);
  if (!R.ThirdName.empty()) WriteStringChunk(S, scThirdName, R.ThirdName);
  if (!R.PluginState.empty()) WriteChunk(S, scPluginState, int64_t(R.PluginState.size()), R.PluginState.data());
}

void WriteWrapperState(TStream& S, const TWrapperStateRecord& R) {
  const int32_t Version = WrapperStateVersion;
  S.WriteBuffer(&Version, sizeof Version);
  SaveStateChunks(S, R);
}

void LoadStateChunks(TStream& S, int32_t Version, TWrapperStateRecord& R) {
  // Everything is preset, because a chunk may be absent: nothing from an earlier use of R
  // survives, and a state without a settings chunk keeps the default flags. Chunks may come in any
  // order, and a repeated one replaces the earlier value.
  R = TWrapperStateRecord{};
  R.Version = Version;
  ExchangeStateFlags(R.Settings, nullptr);
  // As a MIDI record with a range of 0 reads, so that a state without one writes
  // back a record that reads back the same.
  R.Midi.PitchBendRange = 2;
  for (;;) {
    const int64_t Size = S.GetSize(), At = S.GetPosition();
    if (At < 0 || Size - At < int64_t(sizeof(TChunkDiskHeader))) break;
    TChunkHeader H{};
    EasyChunks::ReadChunkHeader(S, H);
    switch (H.Id) {
      case scMidi:
        ReadRecord(S, H, R.Midi);
        if (R.Midi.PitchBendRange == 0) R.Midi.PitchBendRange = 2;
        R.HasMidi = true;
        break;
      case scSettings: ReadRecord(S, H, R.Settings); break;
      case scInputRouting: ReadRouting(S, H, R.Inputs); break;
      case scOutputRouting: ReadRouting(S, H, R.Outputs); break;
      case scKind: {
        TStateKindRecord K{};
        ReadRecord(S, H, K);
        R.Kind = K.Kind;
        R.HasPlugin = true;
        break;
      }
      case scUniqueId: ReadRecord(S, H, R.UniqueId); break;
      case scClassId: ReadRecord(S, H, R.ClassId); break;
      case scPluginState:
        if (H.Size > MaxPluginStateBytes) throw EReadError(L"Plugin state too large");
        R.PluginState.assign(size_t(H.Size), 0);
        EasyChunks::ReadChunkData(S, H.Size, R.PluginState.data(), H, false);
        break;
      case scName: R.Name = ReadLimitedString(S, H); break;
      case scPath: R.Path = ReadLimitedString(S, H); break;
      case scThirdName: R.ThirdName = ReadThirdName(S, H); break;
      default: break;  // 30 is read and not used; unknown ids are skipped
    }
    // Runs after each case, so a reader that takes less than its chunk, or nothing at all, does
    // not shift the start of the next header.
    EasyChunks::SkipChunk(S, H);
  }
}

TStateVersionClass ReadWrapperState(TStream& S, TWrapperStateRecord& R) {
  int32_t Version = 0;
  S.ReadBuffer(&Version, sizeof Version);
  const TStateVersionClass C = ClassifyStateVersion(Version);
  // For the other classes only R.Version changes; the rest of R stays as the caller passed it, and
  // the stream stands just after the version.
  if (C == svChunked) LoadStateChunks(S, Version, R);
  R.Version = Version;
  return C;
}

uint32_t RestoreStateFlags(uint32_t Flags, int32_t Version, bool (&Options)[WrapperOptionCount]) {
  uint32_t Set = 0;
  auto Apply = [&](const TStateFlagBit& B) {
    // An option newer than the state keeps the caller's value and stays out of the mask. In a
    // version 6 state the thread-safe bit, restored from version 7 on, is ignored whether set or
    // not.
    if (Version < B.FromVersion) return;
    Options[B.Option] = ((Flags & B.Bit) != 0) != B.Inverted;
    // The mask has 32 bits, so each option index in the tables has to stay below 32.
    Set |= 1u << B.Option;
  };
  if (!(Flags & sfNoOptions))
    for (const TStateFlagBit& B : StateFlagTable) Apply(B);
  for (const TStateFlagBit& B : OptionObjectBits) Apply(B);
  return Set;
}

TStateLoadPlan PlanStateLoad(uint32_t Flags, int32_t Version, bool WrapperIs64) {
  TStateLoadPlan P{};
  P.Mismatch = (Flags & sfCheckBridgeMode) && ((Flags & sfPlugin64) != 0) != WrapperIs64;
  P.Bridge = P.Mismatch || (Flags & sfBridged);
  P.LoadFlags = 0x21;
  // This test and the one for KeepBridged differ for older states. Version 7 with flags 0x600
  // (bridged, 64-bit) gives LoadFlags 0x31 but KeepBridged false; version 8 with the same flags
  // gives 0x21 and false.
  if (P.Bridge && ((Flags & sfKeepBridged) || Version < 8)) P.LoadFlags |= 0x10;
  if (Flags & sfKeepBridged)
    P.KeepBridged = true;
  else
    P.KeepBridged = Version < 8 && !(Flags & sfPlugin64);
  return P;
}

// Keeps a generator a generator when it is found in the other VST format as an effect. Within one
// format the found kind wins, even if it turns a generator into an effect.
int32_t RemapStateKind(int32_t Stored, int32_t Found) {
  if (Stored == pkVstGenerator && Found == pkVst3Effect) return pkVst3Generator;
  if (Stored == pkVst3Generator && Found == pkVstEffect) return pkVstGenerator;
  return Found;
}

const wchar_t* StateKindWord(int32_t Kind) {
  switch (Kind) {
    case pkVstEffect: return L"VST";
    case pkDxEffect: return L"DirectX";
    case pkVstGenerator: return L"VSTi";
    case pkDxGenerator: return L"DXi";
    case pkVst3Effect: case pkVst3Generator: return L"VST3";
    default: return L"";
  }
}

bool CopyRawState(TStream& Source, TMemoryStream& Dest) {
  Dest.Clear();
  try {
    Source.SetPosition(0);
    std::vector<uint8_t> Piece(1 << 16);
    for (;;) {
      const int32_t N = Source.Read(Piece.data(), int32_t(Piece.size()));
      if (N <= 0) break;
      // Tested before the write, so Dest never grows past the limit; exactly MaxRawStateBytes is
      // still accepted. The position of Source is not restored on any path.
      if (Dest.GetSize() + N > MaxRawStateBytes) {
        Dest.Clear();
        return false;
      }
      Dest.WriteBuffer(Piece.data(), N);
    }
  } catch (const Exception&) {
    Dest.Clear();
    return false;
  }
  return true;
}
