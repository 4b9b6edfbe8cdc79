#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ScanCore.h"
#include "ScanResults.h"
#include "SweeplingRules.h"

namespace {

TEST(SweeplingRules, MutexNameTurnsEverySeparatorIntoABar) {
  EXPECT_EQ(InstanceMutexName(L"C:\\Program Files\\QV\\System\\Tools\\Sweepling\\Sweepling.exe"),
            L"C||Program Files|QV|System|Tools|Sweepling|Sweepling.exe");
  EXPECT_EQ(InstanceMutexName(L"\\\\?\\Z:\\a:b"), L"||?|Z||a|b");
}

TEST(SweeplingRules, FlagsWordAndOptionsLine) {
  struct Case {
    TScanOptions Options;
    uint32_t Flags;
    const wchar_t* Line;
  } cases[] = {
      {{}, sfNoScannerExe | sfStore, L"  Options: noscannerexe store bridge threaded"},
      {{true, false, false, true, true}, sfNoScannerExe | sfStore | sfVerify | sfCombinePlugins | sfCombineVst2And3,
       L"  Options: noscannerexe verify store bridge threaded"},
      {{false, true, true, false, false}, sfNoScannerExe | sfStore | sfRescanPrevious | sfRescanFailed,
       L"  Options: noscannerexe store bridge threaded rescan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormScanFlags(c.Options), c.Flags);
    EXPECT_EQ(ScanOptionsLine(c.Flags), c.Line);
  }
  EXPECT_EQ(ScanOptionsLine(sfNoPopups), L"  Options: bridge threaded nopopups");
}

TEST(SweeplingRules, PluginsFoundHasNoPluralForOne) {
  EXPECT_EQ(PluginsFoundText(0), L"0 plugins found");
  EXPECT_EQ(PluginsFoundText(1), L"1 plugin found");
  EXPECT_EQ(PluginsFoundText(12), L"12 plugins found");
}

TEST(SweeplingRules, RowTextsOfResults) {
  TPluginScanResult v = Result(L"C:\\VST\\Comp.dll", pkVstEffect, false, rfVerified);
  v.Name = L"Comp";
  v.NumInputs = 2;
  v.NumOutputs = 4;
  v.Category = L"Effect";
  v.PresetFileName = L"C:\\db\\Comp.fst";
  EXPECT_EQ(PluginRowTexts(v), (std::vector<String>{L"Comp.dll", L"C:\\VST\\", L"Comp", L"ok", L"VST", L"32",
                                                     L"Effect", L"2 in / 4 out", L"Effect", L"C:\\db\\Comp.fst"}));
  // A merged synth in both bitnesses and formats.
  TPluginScanResult m = Result(L"C:\\VST\\Syn_x64.dll", pkVstGenerator, true, rfVerified | rfMerged);
  m.FileNames[pfVst32] = L"C:\\VST\\Syn.dll";
  m.FileNames[pfVst3_64] = L"C:\\VST3\\Syn.vst3";
  String formats, bits, role;
  DescribeFormats(m, formats, bits, role);
  EXPECT_EQ(formats, L"VST + VST3");
  EXPECT_EQ(bits, L"32+64");
  EXPECT_EQ(role, L"Synth");
  EXPECT_EQ(PluginRowTexts(m)[0], L"Syn_x64.dll");
  // Failed and skipped rows: no counts, no preset.
  TPluginScanResult e = Result(L"C:\\VST\\Hang.dll", pkVstEffect, false, rfError | rfSkipped);
  e.PresetFileName = L"C:\\db\\Hang.fst";
  const auto t = PluginRowTexts(e);
  EXPECT_EQ(t[3], L"skipped");
  EXPECT_EQ(t[7], L"");
  EXPECT_EQ(t[9], L"");
  EXPECT_EQ(ResultStatusText(rfError), L"error");
  EXPECT_EQ(ResultStatusText(0), L"");
  EXPECT_EQ(ResultFlagWords(rfVerified | rfSkipped), L"  [ verified skipped]");
  EXPECT_EQ(ResultFlagWords(0), L"");
}

TEST(SweeplingRules, RowOrder) {
  const std::vector<String> a{L"alpha.dll", L"x"}, b{L"Beta.dll", L"x"};
  EXPECT_LT(CompareRows(1, false, false, false, a, b), 0);
  EXPECT_GT(CompareRows(1, true, false, false, a, b), 0);
  EXPECT_EQ(CompareRows(2, false, false, true, a, b), 0);
  EXPECT_EQ(CompareRows(1, false, false, false, {L"ABC"}, {L"abc"}), 0);
  // Column 0: checked rows first, otherwise equal.
  EXPECT_LT(CompareRows(0, false, true, false, a, b), 0);
  EXPECT_GT(CompareRows(0, true, true, false, a, b), 0);
  EXPECT_EQ(CompareRows(0, false, true, true, a, b), 0);
  // A column beyond the texts compares empty texts.
  EXPECT_EQ(CompareRows(9, false, false, false, a, b), 0);
}

TEST(SweeplingRules, PresetCopyTargetsByKind) {
  for (uint8_t k : {pkVstEffect, pkDxEffect, pkNativeEffect, pkVst3Effect}) {
    const TCopyTargets t = PresetCopyTargets(Result(L"a.dll", k, false, rfVerified));
    EXPECT_TRUE(t.Effects && !t.Generators) << int(k);
  }
  for (uint8_t k : {pkNativeGenerator, pkVstGenerator, pkDxGenerator, pkVst3Generator}) {
    const TCopyTargets t = PresetCopyTargets(Result(L"a.dll", k, false, rfVerified));
    EXPECT_TRUE(!t.Effects && t.Generators) << int(k);
  }
  const TCopyTargets both = PresetCopyTargets(Result(L"a.dll", pkVstEffect, false));
  EXPECT_TRUE(both.Effects && both.Generators);
}

TEST(SweeplingRules, LogLines) {
  const TLogTime t{5, 3, 2026, 7, 8, 9};
  EXPECT_EQ(LogLineText(t, L"Scan", 0, false, 0), L"[05/03/2026 07:08:09] Scan");
  EXPECT_EQ(LogLineText(t, L"VST", 2, false, 0), L"[05/03/2026 07:08:09]         VST");
  EXPECT_EQ(LogLineText(t, L"x", 1, true, 1234), L"[05/03/2026 07:08:09] [00001234]     x");
}

// The scan thread appends while the timer takes: every result shows once.
TEST(SweeplingHandOff, ResultsBetweenTicksShowOnceAndNoneIsLost) {
  TScanHandOff h;
  constexpr int N = 20000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < N; ++i) {
      TPluginScanResult r;
      r.Magic = i;
      h.Append(r);
      if (i % 1000 == 0) h.SetStatus(Format(L"at %d", i));
    }
    done = true;
  });
  std::vector<int> seen;
  bool changed = false;
  String status;
  int ticks = 0;
  for (bool last = false; !last; ++ticks) {
    last = done.load();  // one more take after the writer has ended
    TPluginScanResultArray got;
    h.Take(changed, status, got);
    for (const auto& r : got) seen.push_back(r.Magic);
  }
  writer.join();
  ASSERT_EQ(seen.size(), size_t(N));
  for (int i = 0; i < N; ++i) ASSERT_EQ(seen[size_t(i)], i);
  EXPECT_GT(ticks, 0);
  // The status comes once per change.
  TPluginScanResultArray none;
  h.SetStatus(L"Storing presets...");
  h.Take(changed, status, none);
  EXPECT_TRUE(changed);
  EXPECT_EQ(status, L"Storing presets...");
  h.Take(changed, status, none);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(none.empty());
}

TEST(SweeplingHandOff, ResetDropsBothBuffers) {
  TScanHandOff h;
  h.Append(TPluginScanResult{});
  bool changed;
  String status;
  TPluginScanResultArray got;
  h.Take(changed, status, got);  // the writer now fills the other buffer
  h.Append(TPluginScanResult{});
  h.SetStatus(L"old");
  h.Reset();
  for (int i = 0; i < 2; ++i) {
    got.clear();
    h.Take(changed, status, got);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(changed);
  }
}

}  // namespace
