#include "AudioPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The expected numbers below depend on these values: 96 ticks over 4 steps make 24 ticks per step
// at 120 BPM and 44100 Hz.
const TAudioPluginSettings Settings{44100, 512, 120.0, {16, 4, 96}};

// A host that counts what it is asked and says when it is freed.
struct TCountingHost : TBaseAudioPluginHost {
  bool* Freed;
  int Locks = 0;
  std::vector<String> Messages;
  explicit TCountingHost(bool* F) : Freed(F) {}
  ~TCountingHost() override { *Freed = true; }
  // Holds the current nesting depth, so 0 at the end means that every lock was released.
  void Lock(bool DoLock) override { Locks += DoLock ? 1 : -1; }
  int32_t MessageBox(const String& Text, int32_t Flags) override {
    Messages.push_back(Text + L"/" + IntToStr(Flags));
    // Text and flags go into one string, so a single comparison checks both.
    return 6;
  }
  bool CanAutomate(int32_t) override { return true; }
};

// A plugin that shows what its base sends to AddMidiEvent.
struct TMidiPlug : TBaseAudioPlugin {
  using TBaseAudioPlugin::TBaseAudioPlugin;
  std::vector<uint32_t> Events;
  std::vector<int> LocksSeen;
  void AddMidiEvent(int32_t Port, uint32_t Message, int32_t FrameOffset) override {
    EXPECT_EQ(Port, 0);
    EXPECT_EQ(FrameOffset, 3);
    Events.push_back(Message);
    // Notes the lock depth at the moment of delivery. The cast requires a TCountingHost, so a
    // TMidiPlug without a host must not be sent notes.
    LocksSeen.push_back(static_cast<TCountingHost*>(GetHost())->Locks);
  }
  void Pins(int In, int Out) {
    SetPins(std::vector<TPinRecord>(In, TPinRecord{2, true}), std::vector<TPinRecord>(Out, TPinRecord{2, false}));
  }
};

struct TFlagEditor : TBaseAudioPluginEditor {
  int* Refreshed;
  int* Freed;
  TFlagEditor(int* R, int* F) : Refreshed(R), Freed(F) {}
  ~TFlagEditor() override { ++*Freed; }
  void CloseEditor() override {}
  void RefreshEditor() override { ++*Refreshed; }
};

TEST(AudioPlugin, PropertyRules) {
  TBaseAudioPlugin P(nullptr, nullptr, Settings);
  int32_t Known = 0, Values = 0;
  P.GetPropertyMask(Known, Values);
  EXPECT_EQ(Known, -1);
  // 0x306 has bits 1, 2, 8 and 9 set.
  EXPECT_EQ(Values, 0x306);

  // The first argument selects the bits to change and the second gives their values: bit 1 is
  // cleared and 0x306 becomes 0x304.
  P.SetPropertyMask(0x2, 0);
  P.GetPropertyMask(Known, Values);
  EXPECT_EQ(Values, 0x304);
  // Bits above 10 are not properties.
  P.SetPropertyMask(-1, -1);
  P.GetPropertyMask(Known, Values);
  EXPECT_EQ(Values, 0x7FF);
  // Clears bits 0 and 10 of 0x7FF, which leaves 0x3FE; 0x800 lies above the properties and changes
  // nothing.
  P.SetPropertyMask(0x1 | 0x400 | 0x800, 0);
  P.GetPropertyMask(Known, Values);
  EXPECT_EQ(Values, 0x3FE);

  EXPECT_TRUE(P.GetProperties(ppAutomate));
  P.SetProperties(ppAutomate, false);
  EXPECT_FALSE(P.GetProperties(ppAutomate));
  // Automation needs the host's yes and property 1.
  EXPECT_FALSE(P.CanAutomate(0));
  P.SetProperties(ppAutomate, true);
  EXPECT_TRUE(P.CanAutomate(0));
  // Indices outside 0..10 read false and store nothing.
  for (int32_t Bad : {-1, 11, 1000}) {
    P.SetProperties(Bad, true);
    EXPECT_FALSE(P.GetProperties(Bad));
  }
}

TEST(AudioPlugin, WithoutAHostTheDummyAnswers) {
  TBaseAudioPlugin P(nullptr, nullptr, Settings);
  TAudioPluginHostIf* H = P.GetHost();
  ASSERT_NE(H, nullptr);
  EXPECT_TRUE(H->CanAutomate(3));
  TAudioTimeInfo T;
  // The filler makes any byte that GetTimeInfo leaves untouched show up in the comparison with a
  // zeroed record.
  std::memset(&T, 0x77, sizeof T);
  H->GetTimeInfo(tiPpq | tiLoopSamples, T);
  const TAudioTimeInfo Zero{};
  EXPECT_EQ(0, std::memcmp(&T, &Zero, sizeof T));
  EXPECT_EQ(H->MessageBox(L"x", 0), 0);
  // Neither call has a result to check; the test is that they return normally without a host.
  P.Log(L"nothing happens", 1);
  P.ShowFatalError(L"boom");
  EXPECT_TRUE(P.GetFileName().empty());
}

TEST(AudioPlugin, OwnersHostOutlivesThePluginAndHearsFatalErrors) {
  bool Freed = false;
  TCountingHost* H = new TCountingHost(&Freed);
  {
    TPluginInfoRecord Info{};
    // The name must stop at the end of its field, after 261 characters. The rest of the record
    // stays zero, and the display name then equals the file name.
    std::memset(Info.FileName, 'x', sizeof Info.FileName);  // no terminator
    TBaseAudioPlugin P(H, &Info, Settings);
    EXPECT_EQ(P.GetFileName(), String(261, L'x'));
    EXPECT_EQ(P.GetDisplayName(), P.GetFileName());
    P.ShowFatalError(L"Plugin failed");
    ASSERT_EQ(H->Messages.size(), 1u);
    // The ending "/48" is the flags value, appended by TCountingHost.
    EXPECT_EQ(H->Messages[0],
              L"Plugin failed\r\nYou are advised to restart Loomwave.\r\n"
              L"Don't save your song now, or make sure you have a backup!/48");
  }
  // The plugin has been destroyed at the end of the block, but a host passed in by the caller
  // stays the caller's to delete.
  EXPECT_FALSE(Freed);
  delete H;
  EXPECT_TRUE(Freed);
}

TEST(AudioPlugin, SamplesPerTick) {
  TBaseAudioPlugin P(nullptr, nullptr, Settings);
  EXPECT_DOUBLE_EQ(P.GetTicksPerStep(), 24.0);
  // 44100 * 15 / (120 * 24) = 661500 / 2880 = 229.6875.
  EXPECT_DOUBLE_EQ(P.GetSamplesPerTick(), 229.6875);
  P.SetSampleRate(48000);
  EXPECT_DOUBLE_EQ(P.GetSamplesPerTick(), 48000 * 15.0 / (120 * 24));
  P.SetTempo(60);
  // Half the tempo doubles the length of a tick, from 250 to 500 samples.
  EXPECT_DOUBLE_EQ(P.GetSamplesPerTick(), 48000 * 15.0 / (60 * 24));
  // Values that would divide by zero leave the last good value in place.
  const double Before = P.GetSamplesPerTick();
  P.SetTiming({16, 0, 96});
  EXPECT_DOUBLE_EQ(P.GetSamplesPerTick(), Before);
  P.SetTempo(0);
  EXPECT_TRUE(std::isfinite(P.GetSamplesPerTick()));
  EXPECT_DOUBLE_EQ(P.GetSamplesPerTick(), Before);
  P.SetTempo(120);
  // Back at 120 the result is 250, which also shows that the refused timing left the 24 ticks per
  // step in force.
  EXPECT_DOUBLE_EQ(P.GetSamplesPerTick(), Before / 2);
  // In whole numbers 2 / 4 is 0, so this timing is refused as well.
  P.SetTiming({16, 4, 2});  // 0 ticks per step
  EXPECT_DOUBLE_EQ(P.GetSamplesPerTick(), Before / 2);
}

TEST(AudioPlugin, NoteMessagesAreShortMidiUnderTheHostLock) {
  bool Freed = false;
  TCountingHost H(&Freed);
  TMidiPlug P(&H, nullptr, Settings);
  P.NoteOn(60, 100.4f, 2, 3);
  // Both values are out of range on purpose: velocity 200 is limited to 127, and channel 17 wraps
  // to 1 in the low four bits of the status, giving 0x81.
  P.NoteOff(61, 200.0f, 17, 3);
  // Not-a-number must become velocity 0, as the negative value in the next call does.
  P.NoteOn(62, std::nanf(""), 0, 3);
  P.NoteOn(63, -5, 0, 3);
  ASSERT_EQ(P.Events.size(), 4u);
  // Status and channel, then the note, then the velocity (rounded, 0..127).
  EXPECT_EQ(P.Events[0], 0x92u | (60u << 8) | (100u << 16));
  EXPECT_EQ(P.Events[1], 0x81u | (61u << 8) | (127u << 16));
  EXPECT_EQ(P.Events[2], 0x90u | (62u << 8));
  EXPECT_EQ(P.Events[3], 0x90u | (63u << 8));
  // Each event arrived while the host was locked exactly once, and the depth is back at 0
  // afterwards.
  EXPECT_EQ(P.LocksSeen, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(H.Locks, 0);
}

TEST(AudioPlugin, StateSettersAndPins) {
  TMidiPlug P(nullptr, nullptr, Settings);
  EXPECT_EQ(P.GetProcessMode(), 512);
  EXPECT_EQ(P.GetLevel(), -1.0f);
  EXPECT_EQ(P.GetVersionText(), L"1");
  P.SetSongPosition(100, false);
  EXPECT_FALSE(P.GetPositionChanged());
  P.SetSongPosition(200, true);
  P.SetSongPosition(300, false);
  EXPECT_TRUE(P.GetPositionChanged());  // stays set until taken
  EXPECT_EQ(P.GetSongPosition(), 300);
  P.SetLatencies(5, 7);
  EXPECT_EQ(P.GetInputLatency(), 5);
  EXPECT_EQ(P.GetOutputLatency(), 7);

  P.Pins(2, 1);
  // The second member of the pin record arrives as the pin's Value: true for the inputs, false for
  // the outputs.
  EXPECT_EQ(P.GetInputStates()[1].Value, 1);
  EXPECT_EQ(P.GetOutputStates()[0].Value, 0);
  P.SetPinEnabled(true, 1, true);
  EXPECT_EQ(P.GetInputStates()[1].Enabled, 1);
  // With two inputs only the indices 0 and 1 exist, so 2 is the first one past the end.
  P.SetPinEnabled(true, 2, true);   // no such pin: ignored
  P.SetPinEnabled(false, -1, true);
  P.ResetPinStates(1, 5);
  EXPECT_EQ(P.GetInputStates()[1].Enabled, 0);
}

TEST(AudioPlugin, EditorsAreRefreshedAndFreed) {
  int Refreshed = 0, Freed = 0;
  {
    TBaseAudioPlugin P(nullptr, nullptr, Settings);
    auto* A = new TFlagEditor(&Refreshed, &Freed);
    auto* B = new TFlagEditor(&Refreshed, &Freed);
    P.AddEditor(A);
    P.AddEditor(B);
    // Adding the same editor again is ignored: the count stays 2, and A is later freed only once.
    P.AddEditor(A);
    EXPECT_EQ(P.GetEditorCount(), 2);
    EXPECT_EQ(P.GetEditors(1), B);
    EXPECT_THROW(P.GetEditors(2), EListError);
    B->SkipRefresh = true;
    P.NotifyEditors(false);
    // SkipRefresh holds B back when the argument is false, so only A counts here. With true both
    // are refreshed, and 1 + 2 = 3.
    EXPECT_EQ(Refreshed, 1);
    P.NotifyEditors(true);
    EXPECT_EQ(Refreshed, 3);
  }
  // The plugin owns its editors and frees them with itself, so the test must not delete A or B.
  EXPECT_EQ(Freed, 2);
}

}  // namespace
