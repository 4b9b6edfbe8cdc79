#pragma once
// What the bridged plugin and the bridge program say to each other over a bridge
// connection: one closed enumeration of messages, each with a fixed-width layout
// of its arguments and a named time-out, the records that cross in payloads and
// data shares, and the checks of everything that comes from the other side. Free
// of the Windows API; both bitnesses read the same bytes.
//
// Arguments live in the message header (TBridgeHeader): Arg1 (int32), Arg2
// (64 bits: a value, or the bits of a double or a float), Arg3 (uint32) and More[5].
// Texts cross as the transport's UTF-16 payload texts. A reply's Arg1 is its result;
// a request that failed at the other end answers 0 (or BridgeResultUnhandled).
#include <cstddef>
#include <cstdint>

#include "IPCBridgeLayout.h"

enum : uint32_t {
  // The wrapper's requests, answered by the bridge program.
  bpLoad = bmFirstPluginMessage,  // payload TBridgedLoadRecord; Arg1 := 1 when the plugin opened
  bpDescribe,        // reply payload TBridgedDescription
  bpGetText,         // Arg3 = what (gt...), Arg1 = index; reply text (<= BridgedMaxTextChars)
  bpGetShellEntry,   // Arg1 = index; reply Arg2 kind, Arg3 unique id, More[0..3] class id, More[4] flags, text name
  bpSetSampleRate,   // Arg1 = rate
  bpSetBlockSize,    // Arg1 = frames
  bpSetActive,       // Arg1 = 0/1
  bpSetProcessMode,  // Arg1 = flags
  bpSetTempo,        // Arg2 = bits of the double
  bpSetTiming,       // More[0..2] = steps per bar, steps per beat, ticks per beat
  bpSetPlaying,      // Arg1 = 0/1
  bpSetSongPosition, // Arg1 = position, Arg3 = jumped
  bpSetLatencies,    // Arg1 = input, Arg3 = output
  bpReset,
  bpGetParamValue,   // Arg1 = index; reply Arg2 = bits of the float
  bpSetParamValue,   // Arg1 = index, Arg2 = bits of the float, Arg3 = notify
  bpGetProgram,      // reply Arg1 = current program
  bpSetProgram,      // Arg1 = index
  bpSetProgramName,  // Arg1 = index, text = name
  bpSaveState,       // Arg1 = mode 1 (save), Arg3 = flags; reply Arg2 = bytes, then bpReadState pieces
  bpReadState,       // Arg2 = offset, Arg3 = bytes: the saved state's piece into the state share
  bpWriteState,      // Arg2 = offset, Arg3 = bytes, More[0..1] = total: a piece from the state share
  bpLoadState,       // Arg3 = flags, Arg2 = total bytes written: the state goes into the plugin
  bpSavePreset,      // Arg3 = 1 one program (fxp), 0 a bank (fxb); reply Arg2 = bytes, then bpReadState pieces
  bpLoadPreset,      // Arg3 = what (bpr...), Arg2 = total bytes written (bpWriteState): the file goes into
                     // the plugin; reply Arg2 = bytes it read, More[0] = 1 when it took the file
  bpEditorOpen,      // Arg2 = parent window (32-bit value), Arg1 = 1 external, More[0..1] = x, y; reply
                     // Arg1 = 1 when it opened, More[0..1] = size, More[2] = its window (32-bit value)
  bpEditorClose,
  bpEditorSize,      // Arg1 = es... flags, More[0..1] = x, y; reply More[0..1] = size
  bpEditorIdle,      // Arg1 = 0 the editor's idle call, 1 its refresh (the wrapper's property 8); no reply
  bpIdle,
  bpSetPinEnabled,   // Arg1 = index, Arg3 = 1 input, More[0] = enabled
  bpStop,            // the bridge program ends (no reply)
  // The plugin's host calls, sent by the bridge program (no reply).
  bhParamChanged,    // Arg1 = index, Arg2 = bits of the float
  bhMidiOut,         // Arg3 = message, Arg1 = immediate
  bhLatency,         // Arg1 = samples
  bhIOChanged,
  bhUpdate,          // Arg1 = what, Arg3 = immediate
  bhEditorChanged,   // Arg1 = resized
  bhEditorSize,      // the plugin took another size: Arg1 = width, Arg3 = height, More[0] = resized
  bhProcessingDisabled,  // Arg1 = reason
  bhLog,             // Arg1 = level, text
  bhHint,            // text
  bpLastMessage = bhHint,
};

// The block of the data share's header: one block is one request there, not a
// channel-0 message; the id is used only for its time-out.
constexpr uint32_t bpProcessBlock = 0x7FFF0001u;

// What bpGetText asks for.
enum : uint32_t {
  gtName = 0, gtVendor, gtCategory, gtVersion, gtParamName, gtParamDisplay, gtParamLabel, gtProgramName,
  gtNoteName, gtLastText = gtNoteName,
};

// What bpEditorSize does before it answers the size.
enum : int32_t { esMove = 1, esShow = 2, esHide = 4 };

// What bpLoadPreset hands the plugin.
enum : uint32_t { bprFxProgram = 0, bprFxBank, bprVst3Preset, bprLast = bprVst3Preset };

// Named time-outs (milliseconds). A request that runs out disables the plugin.
constexpr uint32_t BridgedLoadTimeout = 30000;
constexpr uint32_t BridgedStateTimeout = 60000;
constexpr uint32_t BridgedEditorOpenTimeout = 15000;
constexpr uint32_t BridgedBlockTimeout = 1000;
constexpr uint32_t BridgedRequestTimeout = 5000;
// The program is ended this long after it was told to stop.
constexpr uint32_t BridgedStopGrace = 2000;
uint32_t BridgedTimeout(uint32_t Id);
// Whether Id is one of the enumeration's messages (requests or host calls).
bool IsBridgedMessage(uint32_t Id);

// Bounds of what crosses.
constexpr uint32_t BridgedMaxTextChars = 255;
constexpr int32_t BridgedMaxPins = 64;
constexpr int32_t BridgedMaxChannelsPerPin = 32;
constexpr int32_t BridgedMaxChannels = 256;
constexpr int32_t BridgedMaxParams = 1 << 20;
constexpr int32_t BridgedMaxPrograms = 1 << 20;
constexpr int32_t BridgedMaxShellEntries = 4096;
constexpr int32_t BridgedMaxBlockFrames = 16384;  // longer blocks cross in slices
constexpr int32_t BridgedMaxMidiEvents = 1024;
constexpr uint64_t BridgedMaxStateSize = 256ull << 20;
constexpr uint64_t BridgedMaxStatePiece = BridgeMaxDataShareSize;

// Channels of a bridged plugin's connection, after the transport's three.
enum : uint32_t { bcBlocks = 3, bcState = 4 };
constexpr uint32_t BridgedInitialShareSize = 64 * 1024;

#pragma pack(push, 4)
// bpLoad's payload: the plugin-info record as it stands (560 bytes) and the settings.
struct TBridgedLoadRecord {
  uint8_t Info[560];
  int32_t SampleRate;
  int32_t BlockSize;
  double Tempo;
  int32_t Timing[3];
};

// bpDescribe's reply.
struct TBridgedDescription {
  int32_t Opened;
  int32_t Flags;         // bdf...
  int32_t ParamCount;
  int32_t ProgramCount;
  int32_t CurrentProgram;
  int32_t Capabilities;
  int32_t Latency;
  int32_t UniqueId;
  int32_t ShellCount;
  int32_t InputPins;
  int32_t OutputPins;
  uint8_t InputChannels[BridgedMaxPins];
  uint8_t OutputChannels[BridgedMaxPins];
  uint8_t InputDefaults[BridgedMaxPins];
  uint8_t OutputDefaults[BridgedMaxPins];
  uint8_t Id[16];
};

// The time a block's plugin sees (the host's time answer of the wrapper's making).
struct TBridgedTime {
  double SongPosition;
  double PpqPosition;
  int32_t Bpm;
  int32_t LoopStart;
  int32_t LoopEnd;
  double LoopStartPpq;
  double LoopEndPpq;
};

// The start of the block share. The wrapper fills it, raises Request and waits
// until Done equals it; the bridge program reads the events and inputs, writes the
// outputs over the same share and sets Result and Done.
struct TBridgedBlockHeader {
  uint32_t Request;    // raised by the wrapper for every block
  uint32_t Done;       // set to Request by the bridge program when the block is processed
  uint32_t WrapperWaits;  // 1 while the wrapper sleeps on the done event
  uint32_t BridgeWaits;   // 1 while the bridge program sleeps on the request event
  int32_t Frames;
  int32_t Inputs;      // channels
  int32_t Outputs;
  int32_t SampleSize;  // 4 (float) or 8 (double)
  int32_t MidiCount;
  int32_t SongPosition;
  int32_t Flags;       // bbf...
  int32_t Result;      // 1 processed, 0 refused or failed
  TBridgedTime Time;
};

struct TBridgedMidiEvent {
  int32_t Port;
  uint32_t Message;
  int32_t Offset;
};
#pragma pack(pop)
static_assert(sizeof(TBridgedLoadRecord) == 588);
static_assert(sizeof(TBridgedTime) == 44);
static_assert(sizeof(TBridgedBlockHeader) == 92);
static_assert(sizeof(TBridgedMidiEvent) == 12);
static_assert(sizeof(TBridgedDescription) <= BridgeMessageSize);
static_assert(sizeof(TBridgedLoadRecord) <= BridgeMessageSize);

// Description flags.
enum : int32_t {
  bdfHasEditor = 1, bdfWantsMidi = 2, bdfIsSynth = 4, bdfIsEffect = 8, bdfIsShell = 16, bdfFailed = 32,
  bdfIs64Bit = 64,
};
// Block flags.
enum : int32_t { bbfPositionJumped = 1, bbfDouble = 2, bbfSendLoop = 4 };

// Where a block's parts lie in the share: the events after the header, then the
// input channels, then the output channels, each channel 16-byte aligned.
struct TBridgedBlockLayout {
  uint64_t Events;
  uint64_t Inputs;
  uint64_t Outputs;
  uint64_t ChannelBytes;  // one channel
  uint64_t Total;
};
// The layout of a block of those sizes (the sizes are not checked here).
TBridgedBlockLayout BridgedBlockLayout(int32_t Frames, int32_t Inputs, int32_t Outputs, int32_t SampleSize,
                                       int32_t MidiCount);

// The checks of what arrives; each answers nil when the data is sound, else the name
// of the field that is not.
const char* CheckBridgedDescription(const TBridgedDescription& D);
// A block header as the bridge program finds it in a share of ShareSize bytes.
const char* CheckBridgedBlock(const TBridgedBlockHeader& H, uint64_t ShareSize);
// A state piece: Offset + Bytes within Total, Total within the state bound, the
// piece within the piece bound and the share.
const char* CheckBridgedStatePiece(uint64_t Offset, uint64_t Bytes, uint64_t Total, uint64_t ShareSize);
