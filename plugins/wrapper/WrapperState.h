#pragma once
// The wrapper's state stream: what the workstation saves with a project for each
// wrapper instance, and what the scanner's database stores for a plugin. A 32-bit
// version (8 is written) followed by tagged chunks (EasyChunks.h): the MIDI record,
// the settings record, the routing tables, the plugin's kind, identity and names,
// and the hosted plugin's own state.
//
// This unit reads the chunks into a plain record and writes them from one; it
// knows nothing of the wrapper object, so that it builds everywhere and is fuzzed.
// Everything read here comes from a project file: every size is checked against
// the bytes that are there and against a limit before anything is allocated.
#include <cstdint>
#include <vector>

#include "PluginEnum.h"
#include "Streams.h"
#include "WrapperOptionTable.h"

inline constexpr int32_t WrapperStateVersion = 8;

// Chunk ids.
enum : uint32_t {
  scMidi = 1, scSettings = 2, scRoutingCounts = 30, scInputRouting = 31, scOutputRouting = 32,
  scKind = 50, scUniqueId = 51, scClassId = 52, scPluginState = 53, scName = 54, scPath = 55, scThirdName = 56,
};

// Limits of what a reader takes from a stream.
inline constexpr int64_t MaxPluginStateBytes = int64_t(256) << 20;
inline constexpr int64_t MaxStateStringBytes = 32 << 10;
inline constexpr int64_t MaxRoutingEntries = 4096;
inline constexpr int64_t MaxRawStateBytes = int64_t(1) << 30;

#pragma pack(push, 1)
struct TStateMidiRecord {
  int32_t MIDIInPort, MIDIOutPort, PitchBendRange;
  uint8_t Zero[8];
};
struct TStateSettingsRecord {
  uint8_t EditorOpen;
  int32_t FormValue1, FormValue2;  // written for the editor form, never read back
  uint32_t Flags;
  int32_t FixedOptions;
  uint8_t BridgeMode64;  // 1 when the options' bridge mode is 3 (64-bit)
  uint8_t Zero[7];
};
struct TStateRoutingCounts {
  int32_t Inputs, Outputs;
  uint8_t Zero[8];
};
struct TStateRoutingEntry {
  int32_t Target;  // 0: the wrapper's own stereo pair
  uint8_t Flags;   // bit 0: the pin is enabled
  uint8_t Zero[7];
};
struct TStateKindRecord {
  int32_t Kind;
  uint8_t Zero[12];
};
#pragma pack(pop)
static_assert(sizeof(TStateMidiRecord) == 20 && sizeof(TStateSettingsRecord) == 25 &&
              sizeof(TStateRoutingCounts) == 16 && sizeof(TStateRoutingEntry) == 12 && sizeof(TStateKindRecord) == 16);

// Settings flags.
enum : uint32_t {
  sfSendPBRange = 0x1, sfUseFixedBuffers = 0x2, sfRenderingModeNotify = 0x4, sfProcessInactiveOutputs = 0x8,
  sfCompatibleNoteVelocity = 0x10, sfNoNoteOffVelocity = 0x20, sfNoParamChanges = 0x40,
  sfAllowProgramEditing = 0x80, sfCurrentState = 0x100, sfBridged = 0x200, sfPlugin64 = 0x400,
  sfSendLoopPosition = 0x800, sfIsThreadSafe = 0x1000, sfCheckProgram = 0x2000, sfInvalidateEditor = 0x4000,
  sfNoKeyboardFocus = 0x8000, sfNoSecureCPU = 0x10000, sfSendPolyAftertouch = 0x20000, sfKeepBridged = 0x40000,
  sfDPIAware = 0x80000, sfCheckBridgeMode = 0x100000, sfBridgedExternalWindow = 0x200000, sfNoOptions = 0x400000,
};
// What a state without a settings record stands for.
inline constexpr uint32_t DefaultStateFlags = 0x7900;

// One settings-flag bit that holds a Boolean option, and the first version whose
// reader restores it. Inverted: the bit is set when the option is off.
struct TStateFlagBit {
  uint32_t Bit;
  int32_t Option;
  bool Inverted;
  int32_t FromVersion;
};
extern const std::vector<TStateFlagBit> StateFlagTable;

// The plain record of one state.
struct TWrapperStateRecord {
  int32_t Version = WrapperStateVersion;
  bool HasMidi = false;
  TStateMidiRecord Midi{};
  TStateSettingsRecord Settings{};
  bool HasPlugin = false;  // a kind chunk: a plugin was hosted
  int32_t Kind = 0;
  int32_t UniqueId = 0;
  TGUID ClassId{};
  String Name, Path, ThirdName;
  std::vector<TStateRoutingEntry> Inputs, Outputs;
  std::vector<uint8_t> PluginState;
};

// What the settings record is written from.
struct TStateFlagSource {
  bool Options[WrapperOptionCount] = {};  // every Boolean option by index, plugin options included
  int32_t FixedOptions = 0;
  bool EditorOpen = false;
  int32_t FormValue1 = 0, FormValue2 = 0;
  bool MultiOutput = false;    // the wrapper's multi-output flag
  bool Bridged = false;        // the plugin runs in the bridge program
  bool Plugin64 = false;       // the plugin's bridge state is 3
  bool KeepBridged = false;
  bool BridgeMode64 = false;   // the options' bridge mode is 3
};

// Save: the record from Source. Load (Source nil): zero-filled, flags preset to 0x7900.
void ExchangeStateFlags(TStateSettingsRecord& Record, const TStateFlagSource* Source);

// How a reader takes a state of this version.
enum TStateVersionClass { svChunked, svNewer, svSilent, svUnreadable };
TStateVersionClass ClassifyStateVersion(int32_t Version);

// Writes the chunks of Record (the version is the caller's): 1 and 2 always, the
// rest when a plugin was hosted, each only when the plugin's kind has it.
void SaveStateChunks(TStream& Stream, const TWrapperStateRecord& Record);
// The version and the chunks.
void WriteWrapperState(TStream& Stream, const TWrapperStateRecord& Record);
// Reads the chunks of a version 5..8 state from the stream's position to its end
// into Record (preset first). A damaged chunk (size beyond the bytes left or a
// limit) raises EReadError; a header cut short ends the read.
void LoadStateChunks(TStream& Stream, int32_t Version, TWrapperStateRecord& Record);
// Reads the version; a chunked one is read into Record. The version's class.
TStateVersionClass ReadWrapperState(TStream& Stream, TWrapperStateRecord& Record);

// Applies the option bits of Flags by version to Options (every Boolean option by
// index); returns the mask (bit = option index) of the options it set.
uint32_t RestoreStateFlags(uint32_t Flags, int32_t Version, bool (&Options)[WrapperOptionCount]);

// How the plugin of a state is loaded again.
struct TStateLoadPlan {
  bool Mismatch;   // saved for the other bitness than the wrapper's
  bool Bridge;     // to be run in the bridge program
  uint32_t LoadFlags;
  bool KeepBridged;
};
TStateLoadPlan PlanStateLoad(uint32_t Flags, int32_t Version, bool WrapperIs64);

// The kind to load when locating found the stored plugin under another kind.
int32_t RemapStateKind(int32_t Stored, int32_t Found);
// The word of the "Something went wrong" box for a kind.
const wchar_t* StateKindWord(int32_t Kind);

// Copies Source from its start to its end (read until it gives no more, never by a
// size it claims) into Dest; false, with Dest emptied, when it holds more than
// MaxRawStateBytes or a read fails.
bool CopyRawState(TStream& Source, TMemoryStream& Dest);
