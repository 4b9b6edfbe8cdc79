/*
 * Checks the table of wrapper options, the conversions between option values and their stored
 * codes, and the key names under which a plugin's options are kept. The tests call these functions
 * directly and load no plugin. The table's order is the common ground: the same index picks a row
 * of WrapperOptionTable, a slot of V.Bool and the result of FindWrapperOption. Saving and loading
 * are checked through TMapStore, which serves as both the reader and the writer.
 */
#include "WrapperOptionTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

TEST(WrapperOptionTable, NamesKindsAndPortOptionsInTableOrder) {
  // The position in this list is the option's index, so a new table row needs its name here at the
  // same place; the loop runs to WrapperOptionCount, not to the length of this array.
  const char* Names[] = {"SendPBRange", "PitchBendRange", "UseFixedBuffers", "SendNoteOffVelocity",
                         "Allow param changes", "IsThreadSafe", "RenderingModeNotify", "AllowProgramEditing",
                         "SendLoopPosition", "UseBigBuffers", "ProcessInactiveOutputs",
                         "CheckProgramOnDisplayChange", "InvalidateEditor", "NoKeyboardFocus", "MIDIInPort",
                         "MIDIOutPort", "FixedOptions", "NoSecureCPUInCallback", "SendPolyAftertouch", "DPIAware",
                         "MidiEventBusIndex", "CompatibleNoteVelocity", "BridgedExternalWindow", "DefaultBitSize"};
  for (int32_t i = 0; i < WrapperOptionCount; ++i) {
    const TWrapperOptionRecord& R = WrapperOptionTable[i];
    EXPECT_STREQ(R.Name, Names[i]);
    // The integers are PitchBendRange (1), the two MIDI ports (14, 15), FixedOptions (16),
    // MidiEventBusIndex (20) and DefaultBitSize (23).
    const bool Integer = i == 1 || i == 14 || i == 15 || i == 16 || i == 20 || i == 23;
    EXPECT_EQ(R.Kind, Integer ? okInteger : okBoolean) << Names[i];
    // FixedOptions is an integer but no port option, so 16 is left out here.
    EXPECT_EQ(R.PortOption, i == 14 || i == 15 || i == 20 ? 1 : 0) << Names[i];
    // The rest of the name field and the spare bytes are zero.
    for (size_t k = std::strlen(R.Name); k < sizeof R.Name; ++k) EXPECT_EQ(R.Name[k], 0);
    for (uint8_t Z : R.Zero) EXPECT_EQ(Z, 0);
    // This also rules out duplicate names, since one name can give back only one index.
    EXPECT_EQ(FindWrapperOption(Names[i]), i);
  }
  EXPECT_EQ(FindWrapperOption("pitchbendrange"), -1);  // exact case only
  EXPECT_EQ(FindWrapperOption(""), -1);
  EXPECT_EQ(FindWrapperOption("NoSuchOption"), -1);
}

TEST(WrapperOptionTable, ClampsAndCodes) {
  struct { int32_t In, Out; } Ranges[] = {{0, 1}, {1, 1}, {12, 12}, {48, 48}, {100, 48}, {-5, 1}};
  for (auto C : Ranges) EXPECT_EQ(ClampPitchBendRange(C.In), C.Out) << C.In;
  // A size other than 32 or 64 gets code 0, which reads back as 0: 48 is not restored.
  struct { int32_t Bits; uint8_t Code; int32_t Back; } Codes[] = {{32, 2, 32}, {64, 3, 64}, {48, 0, 0}, {0, 0, 0}};
  for (auto C : Codes) {
    EXPECT_EQ(BitSizeToCode(C.Bits), C.Code) << C.Bits;
    EXPECT_EQ(CodeToBitSize(BitSizeToCode(C.Bits)), C.Back) << C.Bits;
  }
}

TEST(WrapperOptionTable, ValuesResetToTheirDefaults) {
  TPluginOptionValues V;
  // Values unlike the defaults are set first, so a Reset that leaves fields alone fails.
  V.Bool[woUseFixedBuffers] = true;
  V.PitchBendRange = 3;
  V.MIDIInPort = 4;
  V.Reset();
  // Bool has a slot for the integer options too; theirs must be false.
  for (int32_t i = 0; i < WrapperOptionCount; ++i) {
    const bool On = i == woSendNoteOffVelocity || i == woAllowParamChanges || i == woAllowProgramEditing ||
                    i == woProcessInactiveOutputs || i == woCheckProgramOnDisplayChange || i == woInvalidateEditor;
    EXPECT_EQ(V.Bool[i], On) << i;
  }
  EXPECT_EQ(V.PitchBendRange, 12);
  EXPECT_EQ(V.FixedOptions, 0);
  EXPECT_EQ(V.MIDIInPort, -1);
  EXPECT_EQ(V.MIDIOutPort, -1);
  EXPECT_EQ(V.MidiEventBusIndex, 0);
  EXPECT_EQ(V.DefaultBitSizeCode, 0);
}

// A name-keyed store standing in for the state stream.
class TMapStore : public TOptionValueReader, public TOptionValueWriter {
public:
  // Booleans and integers share one int32_t map: a stored 0 is found and gives false, while only
  // an absent name gives Default.
  bool ReadBool(const AnsiString& Name, bool Default) override {
    auto It = Values.find(Name);
    return It == Values.end() ? Default : It->second != 0;
  }
  int32_t ReadInteger(const AnsiString& Name, int32_t Default) override {
    auto It = Values.find(Name);
    return It == Values.end() ? Default : It->second;
  }
  void WriteBool(const AnsiString& Name, bool Value) override { Values[Name] = Value; }
  void WriteInteger(const AnsiString& Name, int32_t Value) override { Values[Name] = Value; }
  std::map<AnsiString, int32_t> Values;
};

TEST(WrapperOptionTable, WriteToLeavesTheLateOptionsOutBeforeVersion7) {
  TPluginOptionValues V;
  const char* Late[] = {"IsThreadSafe", "SendLoopPosition", "CheckProgramOnDisplayChange", "InvalidateEditor",
                        "NoKeyboardFocus"};
  TMapStore Six, Seven;
  V.WriteTo(Six, 6);
  V.WriteTo(Seven, 7);
  for (const char* N : Late) {
    // Keys are counted rather than read, because a read could not tell a missing option from one
    // written with its default.
    EXPECT_EQ(Six.Values.count(N), 0u) << N;
    EXPECT_EQ(Seven.Values.count(N), 1u) << N;
  }
  EXPECT_EQ(Seven.Values.count("DefaultBitSize"), 0u);
  // DefaultBitSize is the one option that is not written even at version 7.
  EXPECT_EQ(Seven.Values.size(), size_t(WrapperOptionCount - 1));
}

TEST(WrapperOptionTable, ReadFromTakesEveryOptionByName) {
  TMapStore S;
  // SendNoteOffVelocity defaults to true, so its 0 shows that a stored false wins over the
  // default.
  S.Values = {{"UseFixedBuffers", 1}, {"FixedOptions", 5}, {"MIDIInPort", 2}, {"SendNoteOffVelocity", 0},
              {"DefaultBitSize", 64}, {"MidiEventBusIndex", 3}};
  TPluginOptionValues V;
  V.ReadFrom(S);
  EXPECT_TRUE(V.Bool[woUseFixedBuffers]);
  EXPECT_FALSE(V.Bool[woSendNoteOffVelocity]);
  EXPECT_EQ(V.FixedOptions, 5);
  EXPECT_EQ(V.MIDIInPort, 2);
  EXPECT_EQ(V.MidiEventBusIndex, 3);
  // The store holds the size in bits; 64 becomes code 3.
  EXPECT_EQ(V.DefaultBitSizeCode, 3);
  EXPECT_EQ(V.PitchBendRange, 12);  // absent: kept
}

TEST(WrapperOptionTable, KeysByKindWithRegistrySafeNames) {
  TGUID G{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The fourth group is the first two bytes of the last GUID field, 01 and 02; the other six
  // follow the last dash.
  const String GuidText = L"{12345678-9ABC-DEF0-0102-030405060708}";
  struct { int32_t Kind; String Key, Type, Vendor; } Cases[] = {
      {pkVstEffect, L"My Plug", L"VST", L"Maker"},
      {pkVstGenerator, L"My Plug", L"VST", L"Maker"},
      {pkDxEffect, GuidText, L"DirectX", L"DirectX"},
      {pkDxGenerator, GuidText, L"DirectX", L"DirectX"},
      {pkVst3Effect, GuidText, L"VST3", L"Maker"},
      {pkVst3Generator, GuidText, L"VST3", L"Maker"},
      {pkNativeEffect, L"", L"", L""},
      {pkUnassigned, L"", L"", L""},
  };
  for (const auto& C : Cases) {
    const TPluginOptionKeys K = PluginOptionKeys(C.Kind, L"My Plug", L"Maker", G);
    EXPECT_EQ(K.KeyName, C.Key) << C.Kind;
    EXPECT_EQ(K.TypeFolder, C.Type) << C.Kind;
    EXPECT_EQ(K.VendorFolder, C.Vendor) << C.Kind;
  }
  EXPECT_EQ(PluginOptionKeys(pkVstEffect, L"P", L"", G).VendorFolder, L"Unknown vendor");
  // A plugin's own name never leaves its options key.
  const TPluginOptionKeys Evil = PluginOptionKeys(pkVstEffect, L"..\\..\\Run\x01/x", L"a\\b", G);
  // Backslashes and slashes become underscores, control characters are dropped and dots stay: \x01
  // followed by / leaves a single underscore.
  EXPECT_EQ(Evil.KeyName, L".._.._Run_x");
  EXPECT_EQ(Evil.VendorFolder, L"a_b");
  // The registry limits a key name to 255 characters, so longer names are cut.
  EXPECT_EQ(RegistrySafeKeyName(String(400, L'n')).size(), 255u);
  // A name of control characters alone ends up empty.
  EXPECT_EQ(RegistrySafeKeyName(L"\x01\x02"), L"");
}

}  // namespace
