/*
 * Tests how scan results become .nfo texts, .fst presets and a database folder tree, and how they
 * are read back. Gain64 supplies the verified 64-bit VST effect that most cases start from,
 * changed where a case needs a failed or renamed plugin. The text and preset tests work in memory.
 * The database tests each build a TPluginDatabase in a TScratch folder and check the files that
 * Store, Recover and LoadPreviouslyScanned leave or find there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "PluginDatabase.h"
#include "ScanCore.h"
#include "WrapperState.h"

namespace {

// The expected texts, sizes and paths below depend on these values, so a change here means
// changing them too. The path given to InitPluginScanResult lands in the 64-bit VST slot.
TPluginScanResult Gain64() {
  TPluginScanResult r;
  InitPluginScanResult(r, L"C:\\VST\\vxt_gain_x64.dll", true, pkVstEffect);
  r.Name = L"Gain";
  r.Flags |= rfVerified;
  r.Magic = 0x56786761;
  r.NumInputs = 2;
  r.NumOutputs = 2;
  r.Category = L"Effect";
  r.VendorName = L"Vexo Test";
  return r;
}

// A scratch folder of its own per test, removed at the end.
struct TScratch {
  fs::path Root;
  TScratch() {
    // Seed, test name and object address together keep tests that run at the same time in
    // different folders.
    Root = fs::temp_directory_path() / ("sweepling-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    // A run that was cut short may have left a folder of the same name, and its files would upset
    // the existence checks.
    fs::remove_all(Root);
    fs::create_directories(Root);
  }
  ~TScratch() { fs::remove_all(Root); }
};

// Binary mode keeps line ends as stored, so that the size can be compared with a byte count. A
// file that cannot be opened reads as empty.
std::string ReadAll(const fs::path& P) {
  std::ifstream f(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(PluginNfo, RoundTripAndItsLines) {
  TPluginScanResult r = Gain64();
  r.Flags |= rfMerged;
  r.FileNames[pfVst32] = L"C:\\VST\\vxt_gain.dll";
  r.PresetFileName = L"C:\\WS\\Gain.fst";
  // The merged flag and a second file name make the text show both VST slots. In the expected
  // text, ps_magic is 0x56786761 in decimal, and ps_scanflags 13 is the verified, merged and
  // 64-bit flags together.
  const String t = NfoText(r, true);
  EXPECT_EQ(t,
            L"iconindex=48\r\ncolor=$40B6F6\r\nps_name=Gain\r\nps_pluginfilename_vst_32=C:\\VST\\vxt_gain.dll\r\n"
            L"ps_pluginfilename_vst_64=C:\\VST\\vxt_gain_x64.dll\r\nps_presetfilename=C:\\WS\\Gain.fst\r\n"
            L"ps_vendorname=Vexo Test\r\nps_plugclass=0\r\nps_category=Effect\r\nps_numinputs=2\r\n"
            L"ps_numoutputs=2\r\nps_magic=1450731361\r\nps_scanflags=13\r\n");
  TPluginScanResult back;
  ASSERT_TRUE(ReadNfo(t, back));
  // Writing the re-read result again compares all the written keys at once, so a key that was
  // written but not read would show up here.
  EXPECT_EQ(NfoText(back, true), t);
  EXPECT_EQ(back.Flags, rfVerified | rfMerged | rf64Bit);
  // A VST 3 one carries its class id; an unverified one neither id.
  TPluginScanResult v3;
  InitPluginScanResult(v3, L"C:\\VST3\\G.vst3", false, pkVst3Generator);
  // In the text form the first two of the eight single bytes make the fourth group, 0102, and the
  // other six the last one.
  v3.ClassId = TGUID{0xA1B2C3D4, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(NfoText(v3, false).find(L"ps_guid"), String::npos);
  v3.Flags |= rfVerified;
  ASSERT_TRUE(ReadNfo(NfoText(v3, false), back));
  EXPECT_EQ(GuidToString(back.ClassId), L"{A1B2C3D4-1234-5678-0102-030405060708}");
}

TEST(PluginNfo, BadValuesDropTheKeyOrTheEntry) {
  TPluginScanResult r;
  // A class outside the known kinds rejects the whole entry: 6 lies inside the range but is no
  // plugin class, 9 and -1 lie outside it, and a missing class counts as bad too.
  EXPECT_FALSE(ReadNfo(L"ps_name=x\r\nps_plugclass=6\r\n", r));
  EXPECT_FALSE(ReadNfo(L"ps_name=x\r\nps_plugclass=9\r\n", r));
  EXPECT_FALSE(ReadNfo(L"ps_name=x\r\nps_plugclass=-1\r\n", r));
  EXPECT_FALSE(ReadNfo(L"ps_name=x\r\n", r));
  // With a good class the entry is kept and bad values are handled key by key. These lines end in
  // a bare line feed, which must be accepted as well.
  ASSERT_TRUE(ReadNfo(L"ps_numinputs=300\nps_numoutputs=-2\nps_plugclass=4\nps_magic=99999999999\nps_scanflags=x\n"
                      L"ps_guid={bad}\nps_name=" + String(NfoMaxLine + 10, L'a') + L"\n", r));
  EXPECT_EQ(r.Kind, pkVstGenerator);
  // Both counts become 255, for 300 as well as for -2; plain truncation to a byte would give 44
  // and 254.
  EXPECT_EQ(r.NumInputs, 255);
  EXPECT_EQ(r.NumOutputs, 255);
  // 99999999999 does not fit in 32 bits, so the key is dropped and the magic stays 0.
  EXPECT_EQ(r.Magic, 0);
  EXPECT_EQ(r.Flags, 0);
  EXPECT_TRUE(r.Name.empty());  // the over-long line is skipped
}

// The preset of a 64-bit VST effect as the workstation reads it, byte for byte.
TEST(PluginFst, GoldenWrapperPreset) {
  const std::vector<uint8_t> f = FstBytes(Gain64());
  const std::vector<uint8_t> state = ScanWrapperState(Gain64());
  std::vector<uint8_t> want = {'Q', 'V', 'h', 'd', 6, 0, 0, 0, 48, 0, 2, 0, 48, 0, 'Q', 'V', 'd', 't'};
  std::vector<uint8_t> ev = {199, 7, '1', '1', '.', '5', '.', '5', 0, 28, 3, 201, 26};
  // UTF-16 text, low byte first: each ASCII character is followed by a zero byte.
  for (char c : std::string("Vexo Wrapper")) ev.insert(ev.end(), {uint8_t(c), 0});
  ev.insert(ev.end(), {0, 0, 212, 52, 0, 0, 0, 0, 2, 0, 0, 0});
  ev.insert(ev.end(), 44, 0);
  ev.insert(ev.end(), {203, 10, 'G', 0, 'a', 0, 'i', 0, 'n', 0, 0, 0, 213});
  // The two length bytes below carry 7 bits each, so they can express sizes only up to 16383.
  ASSERT_LT(state.size(), 16384u);
  // The low 7 bits go first, with the top bit set to say that another byte follows. A size of 300
  // would give 172 (44 + 128) and then 2.
  ev.push_back(uint8_t(state.size() & 0x7F) | 0x80);
  ev.push_back(uint8_t(state.size() >> 7));
  ev.insert(ev.end(), state.begin(), state.end());
  // The length counts the events alone, so it can be taken only once they are complete; it is
  // written low byte first, ahead of them.
  const uint32_t n = uint32_t(ev.size());
  want.insert(want.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
  want.insert(want.end(), ev.begin(), ev.end());
  EXPECT_EQ(f, want);

  // The state: version 8, then chunks 2, 50, 51, 54, 55, 56 in that order.
  std::vector<uint32_t> ids;
  // Skips the four bytes of the version.
  size_t at = 4;
  // A chunk is a 4-byte id, an 8-byte length and its body, so one with a 10-byte body moves the
  // position by 22.
  while (at + 12 <= state.size()) {
    uint32_t id;
    uint64_t len;
    std::memcpy(&id, &state[at], 4);
    std::memcpy(&len, &state[at + 4], 8);
    ids.push_back(id);
    at += 12 + len;
  }
  // Landing exactly on the end shows that the chunk lengths add up; a wrong one would stop short
  // of it or overshoot.
  EXPECT_EQ(at, state.size());
  EXPECT_EQ(ids, (std::vector<uint32_t>{2, 50, 51, 54, 55, 56}));
}

// The state that the scanner writes loads through the wrapper's own reader into
// the plugin the wrapper must load and the way to load it.
TEST(PluginFst, StateLoadsThroughTheWrapperReader) {
  struct {
    TPluginScanResult R;
    // The same 64-bit plugin is loaded by a 32-bit wrapper, which has to bridge it, and by a
    // 64-bit one, which does not.
    bool WrapperIs64, Bridge, Mismatch;
  } cases[] = {{Gain64(), false, true, true}, {Gain64(), true, false, false}};
  for (auto& c : cases) {
    const std::vector<uint8_t> bytes = ScanWrapperState(c.R);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    // Writing leaves the position at the end, so the reader would find nothing without this.
    s.SetPosition(0);
    TWrapperStateRecord rec;
    ASSERT_EQ(ReadWrapperState(s, rec), svChunked);
    EXPECT_EQ(rec.Kind, pkVstEffect);
    EXPECT_EQ(rec.UniqueId, 0x56786761);
    EXPECT_EQ(rec.Name, L"Gain");
    EXPECT_EQ(rec.Path, L"C:\\VST\\vxt_gain_x64.dll");
    EXPECT_EQ(rec.ThirdName, L"Vexo Test");
    const uint32_t flags = rec.Settings.Flags;
    // The stored flags are the same in both cases; the differing plans come from the wrapper's
    // bitness alone.
    EXPECT_EQ(flags, 0x407908u | sfPlugin64 | sfCheckBridgeMode);
    const TStateLoadPlan plan = PlanStateLoad(flags, rec.Version, c.WrapperIs64);
    EXPECT_EQ(plan.Mismatch, c.Mismatch);
    EXPECT_EQ(plan.Bridge, c.Bridge);
  }
}

TEST(PluginDatabase, PresetNamesAreCleaned) {
  struct {
    const wchar_t* In;
    const wchar_t* Out;
  } cases[] = {{L"A/B\\C|D", L"A-B-C-D"}, {L"Ratio: 2*3?", L"Ratio- 2-3-"}, {L"CON", L"_CON"},
               {L"com7", L"_com7"},       {L"nul.txt", L"_nul.txt"},       {L"Trail. . ", L"Trail"},
               {L"tab\there", L"tab-here"}, {L"...", L"_"},                {L"COM10", L"COM10"}};
  for (auto& c : cases) EXPECT_EQ(CleanPresetName(c.In), c.Out) << c.In;
}

TEST(PluginDatabase, StoreWritesEntriesAndKeepsUserCopies) {
  TScratch s;
  TPluginDatabase db(s.Root);
  // Lies beside the Installed folder, not in it, so that replacing the installed presets must
  // leave it alone.
  const fs::path user = db.Installed().parent_path() / L"Effects" / L"mine.fst";
  fs::create_directories(user.parent_path());
  std::ofstream(user) << "user";
  TPluginScanResult bad = Gain64();
  bad.Name = L"CON";
  // Assigned, not added, so that the verified flag of Gain64 is gone.
  bad.Flags = rfError | rfSkipped | rf64Bit;
  TPluginScanResultArray r{Gain64(), bad};
  // The empty list says that no preset existed before, which makes the gain plugin new and puts a
  // copy into New.
  db.Store(r, {});
  const fs::path fx = db.Installed() / L"Effects" / L"VST";
  EXPECT_TRUE(fs::exists(fx / L"Gain [64bit].fst"));
  EXPECT_EQ(ReadAll(fx / L"Gain [64bit].fst").size(), FstBytes(r[0]).size());
  EXPECT_TRUE(fs::exists(fx / L"Gain [64bit].nfo"));
  EXPECT_TRUE(fs::exists(fx / L"New" / L"Gain [64bit].nfo"));
  // This entry is named after the plugin's magic number in decimal, not after its name.
  EXPECT_TRUE(fs::exists(db.PluginIds() / L"VST" / (IntToStr(0x56786761) + L" [64bit].NFO")));
  // The failed one: its .nfo (both sides, its role unknown), no preset.
  EXPECT_TRUE(fs::exists(db.Installed() / L"Generators" / L"VST" / L"_CON [64bit].nfo"));
  EXPECT_FALSE(fs::exists(fx / L"_CON [64bit].fst"));
  EXPECT_TRUE(r[1].PresetFileName.empty());
  EXPECT_EQ(r[0].PresetFileName, (fx / L"Gain [64bit].fst").wstring());
  EXPECT_EQ(ReadAll(user), "user");
  // A second store knows the plugin: not new any more.
  const std::vector<String> existing = db.ListPresets();
  EXPECT_EQ(existing.size(), 2u);  // and its copy in New
  // The preset list from the first store is what tells this one that the plugin is already known.
  db.Store(r, existing);
  EXPECT_EQ(ReadAll(fx / L"Gain [64bit].nfo").find("iconindex"), std::string::npos);
  EXPECT_FALSE(fs::exists(fx / L"New" / L"Gain [64bit].nfo"));
}

TEST(PluginDatabase, StoreKilledMidwayLeavesTheOldDatabaseWhole) {
  TScratch s;
  TPluginDatabase db(s.Root);
  TPluginScanResultArray first{Gain64()};
  db.Store(first, {});
  const fs::path old = db.Installed() / L"Effects" / L"VST" / L"Gain [64bit].fst";
  ASSERT_TRUE(fs::exists(old));
  TPluginScanResult other = Gain64();
  other.Name = L"Other";
  TPluginScanResultArray second{other, Gain64()};
  // Throwing once entry 0 is stored stands in for a process killed midway. "Other" is that first
  // entry, so it has been written somewhere when the store dies.
  db.OnEntryStored = [](size_t i) {
    if (i == 0) throw std::runtime_error("killed");
  };
  EXPECT_THROW(db.Store(second, {}), std::runtime_error);
  // The old preset is still there and "Other" is not visible, so an unfinished store must not show
  // in Installed.
  EXPECT_TRUE(fs::exists(old));
  EXPECT_FALSE(fs::exists(db.Installed() / L"Effects" / L"VST" / L"Other [64bit].fst"));
  db.OnEntryStored = nullptr;
  // Has to succeed despite whatever the broken store left behind, and clear its working folders
  // away.
  db.Store(second, {});
  EXPECT_TRUE(fs::exists(db.Installed() / L"Effects" / L"VST" / L"Other [64bit].fst"));
  EXPECT_FALSE(fs::exists(db.Installed().parent_path() / L"Installed.new"));
  EXPECT_FALSE(fs::exists(db.Installed().parent_path() / L"Installed.old"));
}

TEST(PluginDatabase, RecoverFinishesASwapThatDiedBetweenItsRenames) {
  TScratch s;
  TPluginDatabase db(s.Root);
  TPluginScanResultArray r{Gain64()};
  db.Store(r, {});
  const fs::path parent = db.Installed().parent_path();
  // Died after the old tree moved aside: only the old and the complete new tree.
  fs::copy(db.Installed(), parent / L"Installed.new", fs::copy_options::recursive);
  // This marker tells a complete new tree from one whose writing was cut short.
  std::ofstream(parent / L"Installed.new" / L"store.complete");
  // Leaves no Installed folder at all, the state between the two renames of the swap.
  fs::rename(db.Installed(), parent / L"Installed.old");
  db.Recover();
  // Recover must put the new tree in place and remove the marker and both side folders.
  EXPECT_TRUE(fs::exists(db.Installed() / L"Effects" / L"VST" / L"Gain [64bit].fst"));
  EXPECT_FALSE(fs::exists(db.Installed() / L"store.complete"));
  EXPECT_FALSE(fs::exists(parent / L"Installed.old"));
  EXPECT_FALSE(fs::exists(parent / L"Installed.new"));
}

TEST(PluginDatabase, PreviousScanIndexReusesStoredResultsOnce) {
  TScratch s;
  TPluginDatabase db(s.Root);
  TPluginScanResult failed = Gain64();
  failed.Name = L"Bad";
  // Drops the gain plugin's path, so that the failed result is found under its own file only.
  failed.FileNames = {};
  failed.FileNames[pfVst64] = L"C:\\VST\\bad.dll";
  failed.Flags = rfError | rf64Bit;
  TPluginScanResultArray r{Gain64(), failed};
  db.Store(r, {});
  db.LoadPreviouslyScanned(0);
  // Looked up in other letter case than stored, since Windows paths ignore case.
  const TPluginScanResultArray* p = db.TakePrevious(L"c:\\vst\\VXT_GAIN_X64.DLL");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->size(), 1u) << (*p)[1].PresetFileName;  // the copies in New\ and Plugin IDs\ are not read again
  EXPECT_TRUE((*p)[0].Flags & rfPrevious);
  EXPECT_EQ((*p)[0].Magic, 0x56786761);
  // A result is handed out once; asking again for the same file gives null.
  EXPECT_EQ(db.TakePrevious(L"C:\\VST\\vxt_gain_x64.dll"), nullptr);
  // A failed result is stored on both sides (effects and generators), and read once.
  const TPluginScanResultArray* bad = db.TakePrevious(L"C:\\VST\\bad.dll");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->size(), 1u);
  EXPECT_EQ(db.ReadStoredResults().size(), 2u);  // the gain plugin and the failed one
  // Loading again refills the index, so the gain plugin can be taken once more, but this flag
  // leaves failed results out so that their files are probed anew.
  db.LoadPreviouslyScanned(sfRescanFailed);
  EXPECT_EQ(db.TakePrevious(L"C:\\VST\\bad.dll"), nullptr);
  EXPECT_NE(db.TakePrevious(L"C:\\VST\\vxt_gain_x64.dll"), nullptr);
  db.LoadPreviouslyScanned(sfRescanPrevious);
  EXPECT_EQ(db.TakePrevious(L"C:\\VST\\vxt_gain_x64.dll"), nullptr);
}

}  // namespace
