/*
 * Checks the scanner's result merging, id and name derivation, command line and file-header
 * probing on made-up data, without loading a plugin. The merge and naming tests build entries with
 * Result, hand the array to a function that changes it in place, and then read the entries by
 * index, so the order of the entries matters as much as their number. The probe test feeds PE
 * images built in memory through a reader callback, which lets it imitate short, damaged and
 * unreadable files.
 */
#include <gtest/gtest.h>

#include "CraftedPE.h"
#include "PEImage.h"
#include "ScanCore.h"
#include "ScanResults.h"

namespace {

TEST(ScanMerge, SixtyFourBitTwinsMergeByEverySuffix) {
  const wchar_t* suffixes[] = {L"64",    L" 64",    L"_64",   L"x64",    L" x64",  L"_X64",   L"(64)",
                               L" (64)", L"(x64)",  L" (X64)", L"[64]",  L" [64]", L"[x64]", L" [X64]"};
  for (const wchar_t* s : suffixes) {
    TPluginScanResultArray r{Result(L"C:\\VST\\Comp.dll", pkVstEffect, false),
                             Result(String(L"C:\\VST\\Comp") + s + L".dll", pkVstEffect, true)};
    MergeResults(r, sfCombinePlugins);
    // The assertion ends the whole test at the first suffix that fails, before r[0] is read. Its
    // message gives only the suffix's length, so 4 can mean " x64", "_X64", "(64)" or "[64]".
    ASSERT_EQ(r.size(), 1u) << String(s).size();
    EXPECT_EQ(r[0].FileNames[pfVst32], L"C:\\VST\\Comp.dll");
    EXPECT_EQ(r[0].FileNames[pfVst64], String(L"C:\\VST\\Comp") + s + L".dll");
    EXPECT_TRUE(r[0].Flags & rfMerged);
    // The 32-bit entry came first and had no such flag, so the merge must bring it over from the
    // twin.
    EXPECT_TRUE(r[0].Flags & rf64Bit);
  }
  // Not twins: another suffix, another name, or combining off.
  for (const wchar_t* other : {L"C:\\VST\\Comp-64.dll", L"C:\\VST\\Compressor64.dll", L"C:\\VST\\Comp32.dll"}) {
    // The second entry is marked 64-bit each time, even Comp32.dll, so it is the file name that
    // keeps the pair apart.
    TPluginScanResultArray r{Result(L"C:\\VST\\Comp.dll", pkVstEffect, false), Result(other, pkVstEffect, true)};
    MergeResults(r, sfCombinePlugins);
    EXPECT_EQ(r.size(), 2u);
  }
  TPluginScanResultArray r{Result(L"a\\Comp.dll", pkVstEffect, false), Result(L"b\\Comp_x64.dll", pkVstEffect, true)};
  MergeResults(r, 0);
  EXPECT_EQ(r.size(), 2u);
}

TEST(ScanMerge, VerifiedEntriesMergeByIdentity) {
  // VST 2 twins by unique id and name; VST 3 by class id; native never.
  auto v2a = Result(L"a\\Gain.dll", pkVstEffect, false, rfVerified), v2b = Result(L"b\\Gain_x64.dll", pkVstEffect, true, rfVerified);
  v2a.Magic = v2b.Magic = 0x47616E31;
  auto v2c = Result(L"c\\Gain_64.dll", pkVstEffect, true, rfVerified);
  v2c.Magic = 7;  // another plugin under a twin's name
  auto v3a = Result(L"a\\G.vst3", pkVst3Effect, false, rfVerified), v3b = Result(L"b\\Other.vst3", pkVst3Effect, true, rfVerified);
  // The file names G and Other have nothing in common, so only the shared class id can join these
  // two.
  v3a.ClassId = v3b.ClassId = TGUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  auto n1 = Result(L"a\\Vexo.dll", pkNativeEffect, false, rfVerified), n2 = Result(L"b\\Vexo.dll", pkNativeEffect, true, rfVerified);
  TPluginScanResultArray r{v2a, v2b, v2c, v3a, v3b, n1, n2};
  MergeResults(r, sfCombinePlugins);
  // Seven entries become five: v2a with v2b, v2c alone, v3a with v3b, then n1 and n2. A merged
  // pair stands where its first member stood, which the indexes below rely on.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].FileNames[pfVst64], L"b\\Gain_x64.dll");
  EXPECT_EQ(r[1].FileNames[pfVst64], L"c\\Gain_64.dll");
  EXPECT_EQ(r[2].FileNames[pfVst3_64], L"b\\Other.vst3");
  // A second entry for a slot that is taken stays apart.
  auto dup = Result(L"d\\Gain.dll", pkVstEffect, false, rfVerified);
  dup.Magic = v2a.Magic;
  // Both are 32-bit VST 2 files with the same id, so both need the pfVst32 slot; merging them
  // would lose one path.
  TPluginScanResultArray s{v2a, dup};
  MergeResults(s, sfCombinePlugins);
  EXPECT_EQ(s.size(), 2u);
}

TEST(ScanMerge, Vst2AndVst3MeetOnlyThroughTheDerivedIdWithBothFlags) {
  auto v2 = Result(L"a\\Gain.dll", pkVstEffect, false, rfVerified);
  v2.Name = L"Gain";
  v2.Magic = 0x12345678;
  auto v3 = Result(L"a\\Gain.vst3", pkVst3Effect, false, rfVerified);
  // The class id is computed from the VST 2 plugin's name and id. That makes it the only link
  // between the two entries, and it must match v2.Name and v2.Magic above.
  v3.ClassId = FormatPluginId(L"Gain", 0x12345678, false);
  for (uint32_t flags : {0u, uint32_t(sfCombinePlugins), uint32_t(sfCombineVst2And3),
                         uint32_t(sfCombinePlugins | sfCombineVst2And3)}) {
    TPluginScanResultArray r{v2, v3};
    MergeResults(r, flags);
    const bool both = flags == (sfCombinePlugins | sfCombineVst2And3);
    ASSERT_EQ(r.size(), both ? 1u : 2u) << flags;
    if (both) {
      // The merged entry takes the VST 3 kind although the VST 2 entry came first in the array.
      EXPECT_EQ(r[0].Kind, pkVst3Effect);
      EXPECT_EQ(r[0].FileNames[pfVst32], L"a\\Gain.dll");
      EXPECT_EQ(r[0].FileNames[pfVst3_32], L"a\\Gain.vst3");
    }
  }
  // Unverified, the formats never mix even by name.
  TPluginScanResultArray r{Result(L"a\\Gain.dll", pkVstEffect, false), Result(L"a\\Gain.vst3", pkVst3Effect, false)};
  MergeResults(r, sfCombinePlugins | sfCombineVst2And3);
  EXPECT_EQ(r.size(), 2u);
}

// The 16 bytes are a 3-byte prefix (565345 for an effect, 565354 for a synth), the 4 id bytes from
// the highest down, and 9 bytes of the name in lower case, padded with zeros. "Gain" with
// 0x12345678 gives 565345, 12345678, 6761696E and five zero bytes; "Very Long Name" is cut to
// "very long".
TEST(ScanIds, FormatPluginIdVectors) {
  struct {
    const wchar_t* Name;
    int32_t Id;
    bool Synth;
    const wchar_t* Guid;
  } cases[] = {
      {L"Gain", 0x12345678, false, L"{56534512-3456-7867-6169-6E0000000000}"},
      {L"GAIN", 0x12345678, true, L"{56535412-3456-7867-6169-6E0000000000}"},
      {L"Very Long Name", -1, false, L"{565345FF-FFFF-FF76-6572-79206C6F6E67}"},
      {L"", 0, true, L"{56535400-0000-0000-0000-000000000000}"},
  };
  for (const auto& c : cases) EXPECT_EQ(GuidToString(FormatPluginId(c.Name, c.Id, c.Synth)), c.Guid) << c.Name;
  // A character beyond 8 bits makes no GUID.
  EXPECT_TRUE(IsNullGuid(FormatPluginId(L"G\x4E2D", 1, false)));
}

TEST(ScanNames, FillInGivesFileNamesToNamelessAndSharedNames) {
  TPluginScanResultArray r{Result(L"a\\One.dll", pkVstEffect, false), Result(L"a\\Two.dll", pkVstEffect, false),
                           Result(L"a\\Three.dll", pkVstGenerator, false), Result(L"a\\Four.vst3", pkVst3Effect, false)};
  r[0].Name = L"Same";
  r[1].Name = L"Same";
  r[2].Name = L"Same";  // another kind tag keeps it
  r[3].Name = L"";
  FillInNames(r);
  // Both holders of a shared name are renamed, not just the later one.
  EXPECT_EQ(r[0].Name, L"One");
  EXPECT_EQ(r[1].Name, L"Two");
  EXPECT_EQ(r[2].Name, L"Same");
  EXPECT_EQ(r[3].Name, L"Four");
}

TEST(ScanCommandLine, BuildAndParse) {
  auto none = [](const String&) { return false; };
  TScanCommandLine c;
  // Switches match in any letter case, an unknown one is passed over, and folders get a closing
  // backslash.
  ParseCommandLine({L"-QVPath", L"C:\\WS", L"-deepscan", L"-vstpath", L"D:\\VST", L"-other"}, c, false, L"X:\\", none, L"");
  EXPECT_EQ(c.QVPath, L"C:\\WS\\");
  EXPECT_EQ(c.VSTPath, L"D:\\VST\\");
  EXPECT_TRUE(c.DeepScan);
  // A switch without its folder is ignored.
  ParseCommandLine({L"-qvpath"}, c, false, L"X:\\", none, L"");
  EXPECT_EQ(c.QVPath, L"X:\\");
  ParseCommandLine({L"-vstpath"}, c, false, L"X:\\", none, L"");
  EXPECT_EQ(c.VSTPath, L"");
  // Without the engine in the default folder, the registry's engine folder.
  ParseCommandLine({}, c, true, L"X:\\", none, L"E:\\Loomwave\\");
  EXPECT_EQ(c.QVPath, L"E:\\Loomwave\\");
  // Here the engine is found in the default folder, which then wins over the registry's E:\.
  ParseCommandLine({}, c, true, L"X:\\", [](const String& f) { return f == L"X:\\QVEngine.dll"; }, L"E:\\");
  EXPECT_EQ(c.QVPath, L"X:\\");

  EXPECT_EQ(BuildScannerCommandLine(L"C:\\WS\\", true, L"D:\\VST\\", true),
            L" -qvpath \"C:\\WS\\\\\" -deepscan -vstpath \"D:\\VST\\\\\"");
  // With both flags false, -deepscan and -vstpath are left out even though a VST folder is passed.
  EXPECT_EQ(BuildScannerCommandLine(L"C:\\WS", false, L"D:\\VST\\", false), L" -qvpath \"C:\\WS\"");
}

std::vector<uint8_t> Crafted(bool Is64, bool Library) {
  TCraftedPE p;
  p.Is64 = Is64;
  p.Library = Library;
  return p.Build();
}

TEST(ScanProbe, KindAndBitnessOfCraftedFiles) {
  struct {
    const char* What;
    std::vector<uint8_t> Bytes;
    int32_t Kind;
    TFileBitness Bitness;
  } cases[] = {
      {"32-bit library", Crafted(false, true), ekPE32Dll, fb32},
      {"64-bit library", Crafted(true, true), ekPE64Dll, fb64},
      {"64-bit program", Crafted(true, false), ekPE64Exe, fb64},
      {"short file", std::vector<uint8_t>(10, 'M'), 0, fbUnknown},
      {"text", std::vector<uint8_t>(100, 'a'), 0, fbUnknown},
  };
  for (auto& c : cases) {
    EXPECT_EQ(PEKindOf(MemoryExeReader(c.Bytes.data(), c.Bytes.size()), c.Bytes.size()), c.Kind) << c.What;
    EXPECT_EQ(FileBitnessOf(MemoryExeReader(c.Bytes.data(), c.Bytes.size()), c.Bytes.size()), c.Bitness) << c.What;
  }
  TCraftedPE distant;
  // The PE header's offset lies so near the 32-bit limit that adding a header size wraps:
  // 0xFFFFFFF0 + 24 becomes 8 in 32 bits, which would look like a position inside the file.
  distant.ELfanew = 0xFFFFFFF0;
  std::vector<uint8_t> b = distant.Build();
  EXPECT_EQ(FileBitnessOf(MemoryExeReader(b.data(), b.size()), b.size()), fbUnknown);
  // A reader that fails after the first bytes: a read error.
  std::vector<uint8_t> ok = TCraftedPE{}.Build();
  // Only reads at offset 0 succeed, while the size passed is the true one, so the failure can't be
  // taken for a short file. The result is 1, distinct from the 0 of a file that is simply no
  // program.
  auto flaky = [&](uint64_t o, void* p, size_t n) { return o == 0 && MemoryExeReader(ok.data(), ok.size())(o, p, n); };
  EXPECT_EQ(PEKindOf(flaky, ok.size()), 1);
  EXPECT_EQ(LoaderBitnessOf(fb64), lb64);
  EXPECT_EQ(LoaderBitnessOf(fb32), lb32);
  EXPECT_EQ(FileBitnessOfExeKind(ekPE64Dll), fb64);
  EXPECT_EQ(FileBitnessOfExeKind(ekDos), fbUnknown);
}

}  // namespace
