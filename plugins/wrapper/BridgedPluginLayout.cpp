/*
 * Computes the time-out, share layout and bounds for the messages that cross the bridge. Each
 * check answers nullptr when the data passes, or the name of the first field that fails, which can
 * go into a log. CheckBridgedBlock bounds the sizes first and then feeds them to
 * BridgedBlockLayout, which checks nothing itself.
 */
#include "BridgedPluginLayout.h"

uint32_t BridgedTimeout(uint32_t Id) {
  switch (Id) {
    case bpLoad:
      return BridgedLoadTimeout;
    case bpSaveState:
    case bpReadState:
    case bpWriteState:
    case bpLoadState:
    case bpSavePreset:
    case bpLoadPreset:
      return BridgedStateTimeout;
    case bpEditorOpen:
      return BridgedEditorOpenTimeout;
    case bpProcessBlock:
      return BridgedBlockTimeout;
    default:
      return BridgedRequestTimeout;
  }
}

bool IsBridgedMessage(uint32_t Id) { return Id >= bpLoad && Id <= bpLastMessage; }

namespace {

// Rounds up to a multiple of 16: 92 becomes 96, and 96 stays 96.
uint64_t Align16(uint64_t V) { return (V + 15) & ~uint64_t(15); }

bool Within(int64_t V, int64_t Lo, int64_t Hi) { return V >= Lo && V <= Hi; }

const char* CheckPins(int32_t Count, const uint8_t* Channels, const uint8_t* Defaults, const char* CountName,
                      const char* ChannelName, int32_t& Total) {
  if (!Within(Count, 0, BridgedMaxPins)) return CountName;
  for (int32_t i = 0; i < Count; ++i) {
    if (!Within(Channels[i], 1, BridgedMaxChannelsPerPin)) return ChannelName;
    if (Defaults[i] > 1) return ChannelName;
    // Adds to the caller's running total, so one sum can span the input and the output pins.
    Total += Channels[i];
  }
  return nullptr;
}

}  // namespace

// With 512 float frames, 2 inputs, 2 outputs and 3 events: Events is 96, Inputs is 96 + 36 rounded
// up to 144, ChannelBytes is 2048, Outputs is 4240 and Total is 8336.
TBridgedBlockLayout BridgedBlockLayout(int32_t Frames, int32_t Inputs, int32_t Outputs, int32_t SampleSize,
                                       int32_t MidiCount) {
  TBridgedBlockLayout L;
  L.Events = Align16(sizeof(TBridgedBlockHeader));
  L.Inputs = Align16(L.Events + uint64_t(MidiCount) * sizeof(TBridgedMidiEvent));
  L.ChannelBytes = Align16(uint64_t(Frames) * uint64_t(SampleSize));
  L.Outputs = L.Inputs + uint64_t(Inputs) * L.ChannelBytes;
  L.Total = L.Outputs + uint64_t(Outputs) * L.ChannelBytes;
  return L;
}

const char* CheckBridgedDescription(const TBridgedDescription& D) {
  if (!Within(D.ParamCount, 0, BridgedMaxParams)) return "parameter count";
  if (!Within(D.ProgramCount, 0, BridgedMaxPrograms)) return "program count";
  if (!Within(D.ShellCount, 0, BridgedMaxShellEntries)) return "shell count";
  if (D.Latency < 0) return "latency";
  int32_t Channels = 0;
  if (const char* Bad = CheckPins(D.InputPins, D.InputChannels, D.InputDefaults, "input pins", "input channels", Channels))
    return Bad;
  if (const char* Bad =
          CheckPins(D.OutputPins, D.OutputChannels, D.OutputDefaults, "output pins", "output channels", Channels))
    return Bad;
  if (Channels > BridgedMaxChannels) return "channel total";
  return nullptr;
}

const char* CheckBridgedBlock(const TBridgedBlockHeader& H, uint64_t ShareSize) {
  if (!Within(H.Frames, 0, BridgedMaxBlockFrames)) return "frames";
  // Both counts are bounded before they are added, so the sum cannot overflow.
  if (!Within(H.Inputs, 0, BridgedMaxChannels) || !Within(H.Outputs, 0, BridgedMaxChannels) ||
      H.Inputs + H.Outputs > BridgedMaxChannels)
    return "channels";
  if (H.SampleSize != 4 && H.SampleSize != 8) return "sample size";
  if (!Within(H.MidiCount, 0, BridgedMaxMidiEvents)) return "event count";
  if (BridgedBlockLayout(H.Frames, H.Inputs, H.Outputs, H.SampleSize, H.MidiCount).Total > ShareSize)
    return "block size";
  return nullptr;
}

const char* CheckBridgedStatePiece(uint64_t Offset, uint64_t Bytes, uint64_t Total, uint64_t ShareSize) {
  if (Total > BridgedMaxStateSize) return "state size";
  if (Bytes > BridgedMaxStatePiece || Bytes > ShareSize) return "piece size";
  // Offset is compared with Total first, so Total - Offset cannot wrap. With Total 100 and Offset
  // 90, a piece may have up to 10 bytes.
  if (Offset > Total || Bytes > Total - Offset) return "piece offset";
  return nullptr;
}
