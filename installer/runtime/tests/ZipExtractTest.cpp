/*
 * Runs ZipExtract on real folders, with archives that MakeZip builds in memory. Each test starts
 * from a new scratch folder with a small work folder in it; Extract writes the archive beside the
 * work folder and unpacks it there, giving 1 for success and 0 for failure. The tests compare a
 * Snapshot of the work folder before and after, since a refused archive has to leave it byte for
 * byte as it was. One test breaks in from the progress callback, to reach failures that come after
 * the checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "TestSupport.h"
#include "ZipExtract.h"
#include "ZipFixture.h"

using namespace rt;
using namespace vxtest;

namespace {

// A fake workstation folder holding "QV.EXE" and an older component file.
class ZipExtractTest : public ::testing::Test {
 protected:
  // Also called directly by the test of late failures, after it has removed the work folder, so it
  // has to build everything from nothing.
  void SetUp() override {
    CreateDirectoryW(work_.c_str(), nullptr);
    CreateDirectoryW((work_ + L"\\System").c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(work_ + L"\\QV.EXE", "MZ workstation"));
    ASSERT_TRUE(WriteBytes(work_ + L"\\System\\old.txt", "old"));
  }

  // Each call writes an archive of its own name into scratch_, outside work_, so the archive does
  // not show up in snapshots of the work folder. Without a progress vector the percentages are
  // dropped.
  int Extract(const std::string& zip, std::vector<int>* progress = nullptr) {
    const Text archive = scratch_ / UniqueName(L"a-") + L".zip";
    EXPECT_TRUE(WriteBytes(archive, zip));
    return ZipExtract(archive, work_, [&](int p) { if (progress) progress->push_back(p); });
  }

  TScratchFolder scratch_;
  // Has to stay below scratch_: members are initialised in the order of declaration, and this path
  // is made from that folder's.
  Text work_ = scratch_ / L"Loomwave 12";
};

// One repeated byte, so the deflated body is far smaller than the 200000 bytes it unpacks to.
const std::string kBig(200000, 'x');

TEST_F(ZipExtractTest, UnpacksStoredDeflatedAndFoldersAndReportsWholePercentages) {
  std::vector<int> progress;
  // Seven entries, folders and the empty file included, each count for one step: 100 * 1 / 7 gives
  // 14, 100 * 2 / 7 gives 28, and so on to 100, rounded down. The sizes do not weigh in.
  const std::string zip = MakeZip({{"Plugins/"},
                                   {"Plugins/Vexo/"},
                                   {"Plugins/Vexo/Vexo Wrapper.dll", "stored bytes"},
                                   {"System/Texts/About/AboutTxt.txt", kBig, true},
                                   {"System\\old.txt", "new", true},
                                   {"Empty/"},
                                   {"QVEngine.dll", ""}});
  ASSERT_EQ(1, Extract(zip, &progress));

  EXPECT_EQ("stored bytes", ReadBytes(work_ + L"\\Plugins\\Vexo\\Vexo Wrapper.dll"));
  EXPECT_EQ(kBig, ReadBytes(work_ + L"\\System\\Texts\\About\\AboutTxt.txt"));
  EXPECT_EQ("new", ReadBytes(work_ + L"\\System\\old.txt"));
  // An absent file would read as "<missing>", so this also shows that the empty file was made.
  EXPECT_EQ("", ReadBytes(work_ + L"\\QVEngine.dll"));
  EXPECT_EQ("MZ workstation", ReadBytes(work_ + L"\\QV.EXE"));
  EXPECT_TRUE(GetFileAttributesW((work_ + L"\\Empty").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ((std::vector<int>{14, 28, 42, 57, 71, 85, 100}), progress);

  // No temporary file is left beside the targets.
  for (const auto& [path, bytes] : Snapshot(work_)) EXPECT_EQ(Text::npos, path.find(L"part")) << path.c_str();
}

TEST_F(ZipExtractTest, ReplacesReadOnlyFile) {
  // Windows does not open a read-only file for writing, so extraction has to get past the
  // attribute to replace it.
  SetFileAttributesW((work_ + L"\\System\\old.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_EQ(1, Extract(MakeZip({{"System/old.txt", "replaced", true}})));
  EXPECT_EQ("replaced", ReadBytes(work_ + L"\\System\\old.txt"));
}

struct TRefusal {
  const char* what;
  std::vector<TZipFixtureEntry> entries;
  bool cutArchive = false;
};

TEST_F(ZipExtractTest, RefusesBadArchivesWithoutWritingAnything) {
  // Comes first in each case, so the fault lies behind an entry that is fine. An extraction that
  // wrote while it checked would leave first.dll behind and fail the snapshot.
  const TZipFixtureEntry good{"Plugins/first.dll", kBig, true};
  // The positional values are name, data, deflate, badCrc and cutDeflate. A madeBy of 0x0314 means
  // Unix (3), version 20. Two claims of 3 GiB each fit the 32-bit size field but add up to 6 GiB,
  // while 1ull << 50 makes MakeZip write a ZIP64 field. The last case unpacks to 200000 bytes
  // where the headers claim 1000.
  const TRefusal cases[] = {
      {"truncated archive", {good, {"b.txt", kBig, true}}, true},
      {"truncated deflate stream", {good, {"b.txt", kBig, true, false, true}}},
      {"bad CRC", {good, {"b.txt", "data", true, true}}},
      {"bad CRC, stored", {good, {"b.txt", "data", false, true}}},
      {"parent step", {good, {"../evil.txt", "evil"}}},
      {"parent step inside", {good, {"Plugins/../../evil.txt", "evil"}}},
      {"absolute", {good, {"/evil.txt", "evil"}}},
      {"drive", {good, {"C:/evil.txt", "evil"}}},
      {"stream", {good, {"evil.txt:hidden", "evil"}}},
      {"device", {good, {"System/CON.txt", "evil"}}},
      {"trailing dot", {good, {"evil.txt.", "evil"}}},
      {"folder where a file is", {good, {"QV.EXE/evil.txt", "evil"}}},
      {"file where a folder is", {good, {"System", "evil"}}},
      {"the same file twice", {good, {"b.txt", "one"}, {"b.txt", "two"}}},
      {"the same file in another letter case", {good, {"PLUGINS/First.DLL", "two", true}}},
      {"a file and a folder of one name", {good, {"b.txt", "one"}, {"B.TXT/"}}},
      {"a device with a superscript digit", {good, {.name = "COM\xC2\xB9.txt", .data = "evil", .flags = 0x800}}},
      {"a symbolic link", {good, {.name = "link", .data = "/etc/passwd", .madeBy = 0x0314, .external = 0120777u << 16}}},
      {"a device node", {good, {.name = "tty", .madeBy = 0x0314, .external = 0020666u << 16}}},
      {"more than 4 GiB in all",
       {good, {.name = "b.bin", .data = "x", .declared = 3ull << 30}, {.name = "c.bin", .data = "y", .declared = 3ull << 30}}},
      {"more than the volume holds", {good, {.name = "b.bin", .data = "x", .declared = 1ull << 50}}},
      {"more data than declared", {good, {.name = "b.bin", .data = kBig, .deflate = true, .declared = 1000}}},
  };
  // Taken once for the whole table, because each refusal has to leave the folder as the next case
  // needs it.
  const auto before = Snapshot(work_);
  for (const auto& c : cases) {
    std::string zip = MakeZip(c.entries);
    // Losing the last third takes away the end record, which is the final 22 bytes of the archive.
    if (c.cutArchive) zip.resize(zip.size() * 2 / 3);
    std::vector<int> progress;
    EXPECT_EQ(0, Extract(zip, &progress)) << c.what;
    // Percentages start only once the whole archive has passed the checks; the test of late
    // failures relies on this.
    EXPECT_TRUE(progress.empty()) << c.what;
    EXPECT_EQ(before, Snapshot(work_)) << c.what;
    // The scratch folder is the parent of work_, which is where "../evil.txt" would land.
    EXPECT_FALSE(Exists(scratch_ / L"evil.txt")) << c.what;
  }
}

// The system code page of this run: ctest runs the program under code pages 1252 and 936.
TEST_F(ZipExtractTest, NamesComeFromTheUnicodeFieldOrUtf8OrTheCodePage) {
  const std::string utf8 = "\xE6\xB1\x89\xE5\x8C\x96", gbk = "\xBA\xBA\xBB\xAF";  // 汉化
  // The first three entries reach the same folder by different ways: by the Unicode field although
  // the raw name is gbk, by the flag, and by being valid UTF-8 without it. The fourth name has
  // none of these and depends on the code page.
  ASSERT_EQ(1, Extract(MakeZip({
                   {.name = gbk + "/a.txt", .data = "field", .extra = UnicodePathField(gbk + "/a.txt", utf8 + "/a.txt")},
                   {.name = utf8 + "/b.txt", .data = "flag", .flags = 0x800},
                   {.name = utf8 + "/c.txt", .data = "no flag"},
                   {.name = "d" + gbk + ".txt", .data = "code page"},
               })));
  EXPECT_EQ("field", ReadBytes(work_ + L"\\汉化\\a.txt"));
  EXPECT_EQ("flag", ReadBytes(work_ + L"\\汉化\\b.txt"));
  EXPECT_EQ("no flag", ReadBytes(work_ + L"\\汉化\\c.txt"));
  const UINT acp = GetACP();
  // Without the variable the code page is not checked; with it, a run under the wrong one fails
  // here instead of passing over the branches below.
  if (const char* expected = std::getenv("VX_EXPECT_ACP")) {
    EXPECT_EQ(UINT(std::atoi(expected)), acp);
  }
  if (acp == 936) {
    EXPECT_EQ("code page", ReadBytes(work_ + L"\\d汉化.txt"));
  }
  if (acp == 1252) {
    // The same four bytes BA BA BB AF are two characters in code page 936 but four in 1252.
    EXPECT_EQ("code page", ReadBytes(work_ + L"\\d\u00BA\u00BA\u00BB\u00AF.txt"));
  }

  // A name in code page 1252 reads as such there, and is no name at all in 936.
  const auto before = Snapshot(work_);
  // In code page 936 the byte E9 opens a two-byte character and the dot cannot be its second byte,
  // so the name does not decode. Under other code pages the result is not judged.
  const int latin = Extract(MakeZip({{"caf\xE9.txt", "latin"}}));
  if (acp == 1252) {
    EXPECT_EQ(1, latin);
    EXPECT_EQ("latin", ReadBytes(work_ + L"\\caf\u00E9.txt"));
  }
  if (acp == 936) {
    EXPECT_EQ(0, latin);
    EXPECT_EQ(before, Snapshot(work_));
  }
}

TEST_F(ZipExtractTest, RefusesWhenATargetIsHeldByAnotherProgram) {
  // A running program that keeps its file open without delete sharing.
  const Text held = work_ + L"\\System\\old.txt";
  // Sharing for reading lets ReadBytes still open the file, so both snapshots hold its true
  // contents while it stays open.
  HANDLE h = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  const auto before = Snapshot(work_);
  // The held file is the second entry, so first.dll must not have been written when the refusal
  // comes.
  EXPECT_EQ(0, Extract(MakeZip({{"Plugins/first.dll", "x"}, {"System/old.txt", "new"}})));
  CloseHandle(h);
  EXPECT_EQ(before, Snapshot(work_));
}

bool IsPartFile(const Text& path) { return path.find(L".lochset-part") != Text::npos; }

// Something that happens to the folder once the checks have passed, while the
// files are being written: the extraction must fail, take its temporary files
// away and leave every target either as it was or complete.
struct TLateFailure {
  const char* what;
  // Changes the folder under work. A case that opens a file leaves the handle in held, and the
  // loop closes it.
  std::function<void(const Text& work, HANDLE& held)> interfere;
};

TEST_F(ZipExtractTest, FailureWhileWritingLeavesNoPartFileAndNoHalfWrittenTarget) {
  const std::vector<TZipFixtureEntry> entries = {{"a.txt", "new a"},
                                                 {"System/old.txt", kBig, true},
                                                 {"Plugins/Vexo/x.dll", kBig, true},
                                                 {"z.txt", "new z", true},
                                                 {"Empty/"}};
  const TLateFailure cases[] = {
      {"a file where a folder must be made",
       [](const Text& work, HANDLE&) { WriteBytes(work + L"\\Plugins", "in the way"); }},
      {"a target opened without sharing",
       [](const Text& work, HANDLE& held) {
         // Share mode 0 keeps out readers too, so the handle has to be closed before the snapshot
         // that follows.
         held = CreateFileW((work + L"\\System\\old.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
         EXPECT_NE(INVALID_HANDLE_VALUE, held);
       }},
      {"a folder where a target file goes",
       [](const Text& work, HANDLE&) {
         CreateDirectoryW((work + L"\\Plugins").c_str(), nullptr);
         CreateDirectoryW((work + L"\\Plugins\\Vexo").c_str(), nullptr);
         CreateDirectoryW((work + L"\\Plugins\\Vexo\\x.dll").c_str(), nullptr);
       }},
      {"a file where a folder entry goes", [](const Text& work, HANDLE&) { WriteBytes(work + L"\\Empty", ""); }},
  };
  for (const auto& c : cases) {
    const auto before = Snapshot(work_);
    HANDLE held = INVALID_HANDLE_VALUE;
    std::vector<int> progress;
    const Text archive = scratch_ / UniqueName(L"a-") + L".zip";
    ASSERT_TRUE(WriteBytes(archive, MakeZip(entries)));
    // The first progress call is the earliest moment after the checks. The test for an empty
    // vector comes before push_back, so interfere runs once, while later entries are still to be
    // written.
    EXPECT_EQ(0, ZipExtract(archive, work_, [&](int p) {
      if (progress.empty()) c.interfere(work_, held);
      progress.push_back(p);
    })) << c.what;
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

    EXPECT_FALSE(progress.empty()) << c.what;
    // The condition keeps back() away from an empty vector, which the line before reports without
    // stopping the test.
    EXPECT_NE(100, progress.empty() ? 0 : progress.back()) << c.what;
    const auto after = Snapshot(work_);
    for (const auto& [path, bytes] : after) EXPECT_FALSE(IsPartFile(path)) << c.what << " " << path.c_str();
    EXPECT_EQ(before.at(L"QV.EXE"), after.at(L"QV.EXE")) << c.what;
    // Each target has to hold the whole new data or just what it held before. Names are turned to
    // backslashes to match the snapshot keys; "Empty/" becomes "Empty\", which is no key, so
    // folder entries fall out at the continue below.
    for (const auto& e : entries) {
      Text path = Widen(e.name);
      for (auto& ch : path)
        if (ch == L'/') ch = L'\\';
      const auto now = after.find(path), then = before.find(path);
      // Nothing to compare when the target was not written, or when the case itself put a folder
      // in its place.
      if (now == after.end() || now->second == "<dir>") continue;
      EXPECT_TRUE(now->second == e.data || (then != before.end() && now->second == then->second))
          << c.what << " " << e.name << " holds " << now->second.size() << " bytes";
    }
    // Builds the work folder anew, since a failed extraction may leave complete new files and the
    // case its own obstacles.
    RemoveTree(work_);
    SetUp();
  }
}

TEST_F(ZipExtractTest, TakesAwayPartFilesThatAnEndedRunLeftAnywhereInTheFolder) {
  CreateDirectoryW((work_ + L"\\Deep").c_str(), nullptr);
  CreateDirectoryW((work_ + L"\\Deep\\er").c_str(), nullptr);
  // Extraction's own names are the target, a dot, a number and ".lochset-part", in any letter
  // case. Leftovers of that form go, wherever they lie; without a number, or with "x7" for one, a
  // file stays.
  const struct {
    const wchar_t* path;
    bool stays;
  } leftovers[] = {
      {L"System\\old.txt.7.lochset-part", false},  // written by a run of another archive
      {L"a.txt.0.lochset-part", false},
      {L"A.TXT.12.LOCHSET-PART", false},
      {L"other.txt.3.lochset-part", false},         // not a target of this archive
      {L"Deep\\er\\gone.dll.41.lochset-part", false},
      {L"System\\old.txt.lochset-part", true},      // not a name that extraction makes
      {L"System\\old.txt.x7.lochset-part", true},
  };
  for (const auto& l : leftovers) ASSERT_TRUE(WriteBytes(work_ + L"\\" + l.path, "stale"));
  const auto before = Snapshot(work_);

  // An archive that is refused touches none of them.
  EXPECT_EQ(0, Extract(MakeZip({{"a.txt", "new a"}, {"System/old.txt", "new", true, true}})));
  EXPECT_EQ(before, Snapshot(work_));

  ASSERT_EQ(1, Extract(MakeZip({{"a.txt", "new a"}, {"System/old.txt", "new", true}})));
  for (const auto& l : leftovers) EXPECT_EQ(l.stays, Exists(work_ + L"\\" + l.path)) << l.path;
  // The clean-up takes the file out of this folder but leaves the folder itself, although it is
  // then empty.
  EXPECT_TRUE(Exists(work_ + L"\\Deep\\er"));
  EXPECT_EQ("new a", ReadBytes(work_ + L"\\a.txt"));
  EXPECT_EQ("new", ReadBytes(work_ + L"\\System\\old.txt"));
}

TEST_F(ZipExtractTest, FailsOnMissingOrNonZipArchive) {
  // Called without a callback, which also shows that progress is optional.
  EXPECT_EQ(0, ZipExtract(scratch_ / L"none.zip", work_));
  // Starts with the signature of a local file header, so the first four bytes alone must not pass
  // for an archive.
  EXPECT_EQ(0, Extract("PK\3\4 not really a zip"));
}

}  // namespace
