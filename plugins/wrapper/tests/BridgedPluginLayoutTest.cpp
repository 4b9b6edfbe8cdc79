// The bridged plugin's messages and records: the time-outs by name, the block
// layout both bitnesses compute alike, and the checks of what the other side wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "BridgedPluginLayout.h"

namespace {

TEST(BridgedLayout, MessagesAreOneClosedRangeWithNamedTimeouts) {
  EXPECT_EQ(bpLoad, bmFirstPluginMessage);
  EXPECT_TRUE(IsBridgedMessage(bpLoad));
  EXPECT_TRUE(IsBridgedMessage(bhHint));
  // The range ends at bpLastMessage, so a message added behind it is not recognised until that
  // constant moves too.
  EXPECT_FALSE(IsBridgedMessage(bpLastMessage + 1));
  // A reply must fall outside the range, or it would be taken for a request to the plugin.
  EXPECT_FALSE(IsBridgedMessage(bmReply));
  EXPECT_EQ(BridgedTimeout(bpLoad), 30000u);
  EXPECT_EQ(BridgedTimeout(bpSaveState), 60000u);
  EXPECT_EQ(BridgedTimeout(bpReadState), 60000u);
  EXPECT_EQ(BridgedTimeout(bpLoadPreset), 60000u);  // a preset file is as large as a state
  EXPECT_EQ(BridgedTimeout(bpEditorOpen), 15000u);
  // The shortest of these limits; a block that hangs is given up after one second.
  EXPECT_EQ(BridgedTimeout(bpProcessBlock), 1000u);
  EXPECT_EQ(BridgedTimeout(bpSetTempo), 5000u);
}

TEST(BridgedLayout, RecordsHaveTheSameOffsetsInBothBitnesses) {
  // The numbers are fixed so that the 32-bit and the 64-bit build are held to the same ones. A
  // pointer or size_t placed ahead of a field would shift it in only one of them, and the two
  // processes would misread each other's records.
  EXPECT_EQ(offsetof(TBridgedLoadRecord, SampleRate), 560u);
  EXPECT_EQ(offsetof(TBridgedLoadRecord, Tempo), 568u);
  EXPECT_EQ(offsetof(TBridgedBlockHeader, Frames), 16u);
  EXPECT_EQ(offsetof(TBridgedBlockHeader, Time), 48u);
  EXPECT_EQ(offsetof(TBridgedDescription, InputChannels), 44u);
}

TEST(BridgedLayout, BlockPartsFollowEachOtherAligned) {
  // 33 frames, 2 inputs, 3 outputs, 4-byte samples and 5 events. The events take 60 bytes, rounded
  // to 64, so the inputs start at 160, the outputs at 160 + 288 = 448, and the block ends at 448 +
  // 432 = 880.
  const TBridgedBlockLayout L = BridgedBlockLayout(33, 2, 3, 4, 5);
  EXPECT_EQ(L.Events, 96u);
  EXPECT_EQ(L.Inputs, 96u + 64u);  // 5 events of 12 bytes, rounded up
  EXPECT_EQ(L.ChannelBytes, 144u);  // 132 rounded up
  EXPECT_EQ(L.Outputs, L.Inputs + 2 * 144u);
  EXPECT_EQ(L.Total, L.Outputs + 3 * 144u);
}

// A header that passes; the cases below each spoil a copy of it.
TBridgedBlockHeader SoundBlock() {
  TBridgedBlockHeader H{};
  H.Frames = 256;
  H.Inputs = 2;
  H.Outputs = 2;
  H.SampleSize = 4;
  H.MidiCount = 3;
  return H;
}

TEST(BridgedLayout, ABlockBeyondItsShareOrBoundsIsRefused) {
  // The share is exactly as large as the sound block needs, so one frame more, 257, is already too
  // much.
  const uint64_t Share = BridgedBlockLayout(256, 2, 2, 4, 3).Total;
  EXPECT_EQ(CheckBridgedBlock(SoundBlock(), Share), nullptr);
  const struct {
    std::function<void(TBridgedBlockHeader&)> Spoil;
    const char* Field;
  } Cases[] = {
      {[](auto& H) { H.Frames = -1; }, "frames"},
      {[](auto& H) { H.Frames = BridgedMaxBlockFrames + 1; }, "frames"},
      {[](auto& H) { H.Inputs = -5; }, "channels"},
      {[](auto& H) { H.Outputs = 0x7FFFFFFF; }, "channels"},
      {[](auto& H) { H.Inputs = H.Outputs = 200; }, "channels"},
      {[](auto& H) { H.SampleSize = 2; }, "sample size"},
      {[](auto& H) { H.MidiCount = -1; }, "event count"},
      {[](auto& H) { H.MidiCount = BridgedMaxMidiEvents + 1; }, "event count"},
      {[](auto& H) { H.Frames = 257; }, "block size"},
      {[](auto& H) { H.MidiCount = 4; H.Frames = 255; H.Outputs = 3; }, "block size"},
  };
  for (const auto& C : Cases) {
    // A fresh copy for each case, so that the fault of one does not carry into the next.
    TBridgedBlockHeader H = SoundBlock();
    C.Spoil(H);
    const char* Bad = CheckBridgedBlock(H, Share);
    ASSERT_NE(Bad, nullptr) << C.Field;
    EXPECT_STREQ(Bad, C.Field);
  }
}

TEST(BridgedLayout, ADescriptionOutOfBoundsIsRefused) {
  TBridgedDescription D{};
  D.InputPins = D.OutputPins = 1;
  // One pin of two channels each way is within bounds, so each refusal below comes from its own
  // change.
  D.InputChannels[0] = D.OutputChannels[0] = 2;
  EXPECT_EQ(CheckBridgedDescription(D), nullptr);
  const struct {
    std::function<void(TBridgedDescription&)> Spoil;
    const char* Field;
  } Cases[] = {
      {[](auto& D) { D.ParamCount = -1; }, "parameter count"},
      {[](auto& D) { D.ParamCount = BridgedMaxParams + 1; }, "parameter count"},
      {[](auto& D) { D.ProgramCount = -7; }, "program count"},
      {[](auto& D) { D.ShellCount = BridgedMaxShellEntries + 1; }, "shell count"},
      {[](auto& D) { D.Latency = -1; }, "latency"},
      {[](auto& D) { D.InputPins = BridgedMaxPins + 1; }, "input pins"},
      {[](auto& D) { D.InputChannels[0] = 0; }, "input channels"},
      {[](auto& D) { D.OutputChannels[0] = BridgedMaxChannelsPerPin + 1; }, "output channels"},
      {[](auto& D) { D.OutputDefaults[0] = 7; }, "output channels"},
      {[](auto& D) {
         // Every pin keeps an allowed count of 8, so only the sum over all of them is out of
         // bounds. The fill works because the counts are single bytes.
         D.InputPins = D.OutputPins = BridgedMaxPins;
         std::memset(D.InputChannels, 8, sizeof D.InputChannels);
         std::memset(D.OutputChannels, 8, sizeof D.OutputChannels);
       },
       "channel total"},
  };
  for (const auto& C : Cases) {
    // The copy keeps D good for the cases that follow.
    TBridgedDescription E = D;
    C.Spoil(E);
    const char* Bad = CheckBridgedDescription(E);
    ASSERT_NE(Bad, nullptr) << C.Field;
    EXPECT_STREQ(Bad, C.Field);
  }
}

TEST(BridgedLayout, StatePiecesStayInsideTheStateAndTheShare) {
  const uint64_t MiB = 1 << 20;
  EXPECT_EQ(CheckBridgedStatePiece(0, 10, 10, 64 * 1024), nullptr);
  // The arguments are offset, piece, whole state and share. This last piece ends exactly at the
  // state's end, 64 + 36 = 100 MiB, which is still allowed.
  EXPECT_EQ(CheckBridgedStatePiece(64 * MiB, 36 * MiB, 100 * MiB, 64 * MiB), nullptr);
  EXPECT_STREQ(CheckBridgedStatePiece(0, 0, 257 * MiB, 64 * MiB), "state size");
  // The piece fits both the state and the share here, so it is refused by a limit of its own.
  EXPECT_STREQ(CheckBridgedStatePiece(0, 65 * MiB, 100 * MiB, 100 * MiB), "piece size");
  EXPECT_STREQ(CheckBridgedStatePiece(0, 20, 100, 10), "piece size");
  // 95 + 10 runs 5 bytes past the state's 100.
  EXPECT_STREQ(CheckBridgedStatePiece(95, 10, 100, 64), "piece offset");
  // The plain sum would wrap round to 7 and look as if it lay inside the 100 bytes, so the check
  // must not rely on adding the two.
  EXPECT_STREQ(CheckBridgedStatePiece(UINT64_MAX - 2, 10, 100, 64), "piece offset");
}

}  // namespace
