/*
 * Checks three jobs around plugin identity: turning a kind number into display words, writing and
 * reading the one-line text that names a plugin, and filling a scan result with its name and file
 * slots. Most tests run a table of rows through a function and compare each output, so a new case
 * is usually one more row. The formatter and the parser are tested apart because they are not
 * inverses: the formatter writes name, vstid and guid, while the parser takes up class, magic and
 * guid and passes over the rest. SomeGuid and its text serve both directions.
 */
#include "PluginEnum.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// All sixteen bytes differ, so a swapped field or byte order changes the text. 0x0506 and 0x0B
// also need their leading zeros kept.
const TGUID SomeGuid = {0x1A2B3C4D, 0x0506, 0xA7B8, {0xC9, 0xDA, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x60}};
const wchar_t* SomeGuidText = L"{1A2B3C4D-0506-A7B8-C9DA-0B1C2D3E4F60}";

TEST(PluginKinds, NamesAndWords) {
  struct TRow {
    int32_t Kind;
    const wchar_t *Long, *Short, *Format, *Role;
  };
  // Kinds 6, 9, 255 and -1 have no entry and must give empty text from all four calls. 6 is a gap
  // inside the range, so a plain upper bound check is not enough.
  const TRow Rows[] = {
      {0, L"VST (fx)", L"VST", L"VST", L"Effect"},
      {1, L"DirectX (fx)", L"DX", L"DirectX", L"Effect"},
      {2, L"QV (fx)", L"QV", L"QV", L"Effect"},
      {3, L"QV (gen)", L"QV", L"QV", L"Synth"},
      {4, L"VST (gen)", L"VSTi", L"VST", L"Synth"},
      {5, L"DirectX (gen)", L"DXi", L"DirectX", L"Synth"},
      {6, L"", L"", L"", L""},
      {7, L"VST3 (fx)", L"VST3", L"VST3", L"Effect"},
      {8, L"VST3 (gen)", L"VST3", L"VST3", L"Synth"},
      {9, L"", L"", L"", L""},
      {255, L"", L"", L"", L""},
      {-1, L"", L"", L"", L""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Kind);
    EXPECT_EQ(PluginKindName(R.Kind, false), R.Long);
    EXPECT_EQ(PluginKindName(R.Kind, true), R.Short);
    EXPECT_EQ(PluginKindFormat(R.Kind), R.Format);
    EXPECT_EQ(PluginKindRole(R.Kind), R.Role);
  }
}

TEST(PluginKinds, Description) {
  struct TRow {
    std::vector<uint8_t> Kinds;
    uint8_t Flags;
    bool Append;
    const wchar_t *Formats, *Role, *Bitness;
  };
  // Flag 4 stands for 32 and flag 8 for 64, so 12 gives "32+64". Append adds a blank and the
  // bitness to the formats, which is why flags 0 leave "VST + VST " with a trailing blank. With no
  // known format nothing is appended, though Bitness is still set.
  const TRow Rows[] = {
      {{0, 4}, 12, true, L"VST + VST 32+64", L"Synth", L"32+64"},
      {{0, 4}, 0, true, L"VST + VST ", L"Synth", L""},
      {{0, 4}, 12, false, L"VST + VST", L"Synth", L"32+64"},
      {{7}, 8, true, L"VST3 64", L"Effect", L"64"},
      {{1}, 4, true, L"DirectX 32", L"Effect", L"32"},
      // An unknown kind adds no format and leaves the role of the known one.
      {{5, 6, 200}, 4, true, L"DirectX 32", L"Synth", L"32"},
      {{6}, 12, true, L"", L"", L"32+64"},
      {{}, 0, true, L"", L"", L""},
  };
  for (const auto& R : Rows) {
    // Starting from "old" shows that all three outputs are replaced, even when the result is
    // empty.
    String Formats = L"old", Role = L"old", Bitness = L"old";
    PluginKindDescription(R.Kinds, R.Flags, Formats, Role, Bitness, R.Append);
    EXPECT_EQ(Formats, R.Formats);
    EXPECT_EQ(Role, R.Role);
    EXPECT_EQ(Bitness, R.Bitness);
  }
}

TEST(PluginIdString, Format) {
  const TGUID Zero{};
  struct TRow {
    const wchar_t* Name;
    int32_t Id;
    const TGUID* Guid;
    String Want;
  };
  const String F = L"C:\\VST\\Delay.dll";
  // Empty name, zero id and null guid are each left out; the others follow in the order name,
  // vstid, guid. The id is written as signed decimal, so 0x41424344 becomes 1094861636.
  const TRow Rows[] = {
      {L"", 0, &Zero, F},
      {L"Delay", 0, &Zero, F + L"|name=Delay"},
      {L"", 1234, &Zero, F + L"|vstid=1234"},
      {L"", -5, &Zero, F + L"|vstid=-5"},
      {L"", 0, &SomeGuid, F + L"|guid=" + SomeGuidText},
      {L"Delay", 0x41424344, &SomeGuid, F + L"|name=Delay|vstid=1094861636|guid=" + SomeGuidText},
  };
  for (const auto& R : Rows) EXPECT_EQ(FormatPluginIdString(F, R.Name, R.Id, *R.Guid), R.Want);
}

TEST(PluginIdString, Parse) {
  const TGUID Zero{};
  struct TRow {
    String Text;
    const wchar_t* File;
    int32_t Class, Magic;
    const TGUID* Guid;
  };
  // Class defaults to -1 and Magic to 0, and a value that is no number leaves the default. Keys
  // match in any case, blanks around a segment or value are dropped, and empty segments are
  // skipped.
  const TRow Rows[] = {
      {L"C:\\a.dll", L"C:\\a.dll", -1, 0, &Zero},
      {L"C:\\a.dll|class=3|magic=77", L"C:\\a.dll", 3, 77, &Zero},
      {L"C:\\a.dll|  class=3 |magic= -2  ", L"C:\\a.dll", 3, -2, &Zero},
      // The key keeps a blank before "=", so it is not "class".
      {L"C:\\a.dll|class =3", L"C:\\a.dll", -1, 0, &Zero},
      {L"C:\\a.dll|CLASS=4|MaGiC=9", L"C:\\a.dll", 4, 9, &Zero},
      {L"C:\\a.dll|magic=abc|class=x", L"C:\\a.dll", -1, 0, &Zero},
      {L"C:\\a.dll|guid=" + String(SomeGuidText), L"C:\\a.dll", -1, 0, &SomeGuid},
      {L"C:\\a.dll|guid={1a2b3c4d-0506-a7b8-c9da-0b1c2d3e4f60}", L"C:\\a.dll", -1, 0, &SomeGuid},
      // An unreadable class id is taken as none, not as an error.
      {L"C:\\a.dll|guid={1A2B3C4D-0506-A7B8-C9DA-0B1C2D3E4F6}", L"C:\\a.dll", -1, 0, &Zero},
      {L"C:\\a.dll|guid=nonsense|class=1", L"C:\\a.dll", 1, 0, &Zero},
      {L"C:\\a.dll|name=x|vstid=5|other", L"C:\\a.dll", -1, 0, &Zero},
      {L"C:\\a.dll|||class=2||", L"C:\\a.dll", 2, 0, &Zero},
      {L"|class=2", L"", 2, 0, &Zero},
      {L"", L"", -1, 0, &Zero},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(testing::PrintToString(StringToAnsi(R.Text)));
    TLocatedPlugin L;
    // The fill makes a field the parser forgets to set show up as 0x5A bytes instead of passing as
    // zero by luck.
    std::memset(&L, 0x5A, sizeof L);
    EXPECT_EQ(ParsePluginIdString(R.Text, L), R.File);
    EXPECT_EQ(L.Class, R.Class);
    EXPECT_EQ(L.Reserved, 0);
    EXPECT_EQ(L.Magic, R.Magic);
    EXPECT_EQ(0, std::memcmp(&L.ClassId, R.Guid, 16));
  }
}

TEST(PluginIdString, GuidTextRoundTrip) {
  EXPECT_EQ(GuidToString(SomeGuid), SomeGuidText);
  EXPECT_EQ(GuidToString(TGUID{}), L"{00000000-0000-0000-0000-000000000000}");
  TGUID G{};
  ASSERT_TRUE(TryStringToGuid(SomeGuidText, G));
  EXPECT_EQ(0, std::memcmp(&G, &SomeGuid, 16));
  for (const wchar_t* Bad : {L"", L"1A2B3C4D-0506-A7B8-C9DA-0B1C2D3E4F60",
                             L"{1A2B3C4D-0506-A7B8-C9DA-0B1C2D3E4F6G}", L"{1A2B3C4D+0506-A7B8-C9DA-0B1C2D3E4F60}"}) {
    // A failed parse must leave the caller's guid as it was, so it starts from a non-null value.
    TGUID Keep = SomeGuid;
    EXPECT_FALSE(TryStringToGuid(Bad, Keep));
    EXPECT_EQ(0, std::memcmp(&Keep, &SomeGuid, 16));
  }
}

TEST(PluginScanResult, InitAndFileNameSlots) {
  TPluginScanResult R;
  InitPluginScanResult(R, L"C:\\Plugins\\My Synth.vst3", true, pkVst3Generator);
  EXPECT_EQ(R.Name, L"My Synth");
  EXPECT_EQ(R.Kind, 8);
  EXPECT_EQ(R.NumInputs, 255);
  EXPECT_EQ(R.NumOutputs, 255);
  EXPECT_EQ(R.Flags, srMadeBy64Bit);
  EXPECT_EQ(R.Magic, 0);
  EXPECT_TRUE(IsNullGuid(R.ClassId));
  EXPECT_EQ(R.FileNames[pfVst3_64], L"C:\\Plugins\\My Synth.vst3");
  for (int S : {pfNative, pfVst32, pfVst64, pfVst3_32}) EXPECT_TRUE(R.FileNames[S].empty());

  struct TRow {
    int32_t Kind;
    bool Is64;
    int Slot;  // -1: no slot
  };
  // Kinds 2 and 3 use the native slot at either bitness, while VST and VST3 kinds choose by Is64.
  // Kinds 1, 5 and 6 own no slot, so their file name is stored nowhere.
  const TRow Rows[] = {{0, false, pfVst32}, {4, true, pfVst64},   {2, true, pfNative},
                       {3, false, pfNative}, {7, false, pfVst3_32}, {8, true, pfVst3_64},
                       {1, true, -1},        {5, false, -1},        {6, true, -1}};
  for (const auto& Row : Rows) {
    TPluginScanResult S;
    InitPluginScanResult(S, L"first.dll", Row.Is64, Row.Kind);
    EXPECT_EQ(S.Flags, Row.Is64 ? srMadeBy64Bit : 0);
    // With true as last argument a filled slot keeps "first.dll"; the call with false below
    // replaces it.
    SetPluginScanResultFileName(S, L"second.dll", Row.Kind, Row.Is64, true);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(S.FileNames[k], k == Row.Slot ? L"first.dll" : L"") << "kind " << Row.Kind;
    }
    SetPluginScanResultFileName(S, L"second.dll", Row.Kind, Row.Is64, false);
    if (Row.Slot >= 0) {
      EXPECT_EQ(S.FileNames[Row.Slot], L"second.dll");
    }
  }
}

}  // namespace
