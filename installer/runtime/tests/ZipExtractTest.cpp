#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ZipExtract.h"
#include "ZipFixture.h"

using namespace rt;
using namespace vxtest;

namespace {

// A fake workstation folder holding "QV.EXE" and an older component file.
class ZipExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(work_.c_str(), nullptr);
    CreateDirectoryW((work_ + L"\\System").c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(work_ + L"\\QV.EXE", "MZ workstation"));
    ASSERT_TRUE(WriteBytes(work_ + L"\\System\\old.txt", "old"));
  }

  int Extract(const std::string& zip, std::vector<int>* progress = nullptr) {
    const Text archive = scratch_ / UniqueName(L"a-") + L".zip";
    EXPECT_TRUE(WriteBytes(archive, zip));
    return ZipExtract(archive, work_, [&](int p) { if (progress) progress->push_back(p); });
  }

  TScratchFolder scratch_;
  Text work_ = scratch_ / L"Loomwave 12";
};

const std::string kBig(200000, 'x');

TEST_F(ZipExtractTest, UnpacksStoredDeflatedAndFoldersAndReportsWholePercentages) {
  std::vector<int> progress;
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
  EXPECT_EQ("", ReadBytes(work_ + L"\\QVEngine.dll"));
  EXPECT_EQ("MZ workstation", ReadBytes(work_ + L"\\QV.EXE"));
  EXPECT_TRUE(GetFileAttributesW((work_ + L"\\Empty").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ((std::vector<int>{14, 28, 42, 57, 71, 85, 100}), progress);

  // No temporary file is left beside the targets.
  for (const auto& [path, bytes] : Snapshot(work_)) EXPECT_EQ(Text::npos, path.find(L"part")) << path.c_str();
}

TEST_F(ZipExtractTest, ReplacesReadOnlyFile) {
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
  const TZipFixtureEntry good{"Plugins/first.dll", kBig, true};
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
  };
  const auto before = Snapshot(work_);
  for (const auto& c : cases) {
    std::string zip = MakeZip(c.entries);
    if (c.cutArchive) zip.resize(zip.size() * 2 / 3);
    std::vector<int> progress;
    EXPECT_EQ(0, Extract(zip, &progress)) << c.what;
    EXPECT_TRUE(progress.empty()) << c.what;
    EXPECT_EQ(before, Snapshot(work_)) << c.what;
    EXPECT_FALSE(Exists(scratch_ / L"evil.txt")) << c.what;
  }
}

TEST_F(ZipExtractTest, RefusesWhenATargetIsHeldByAnotherProgram) {
  // A running program that keeps its file open without delete sharing.
  const Text held = work_ + L"\\System\\old.txt";
  HANDLE h = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  const auto before = Snapshot(work_);
  EXPECT_EQ(0, Extract(MakeZip({{"Plugins/first.dll", "x"}, {"System/old.txt", "new"}})));
  CloseHandle(h);
  EXPECT_EQ(before, Snapshot(work_));
}

TEST_F(ZipExtractTest, FailsOnMissingOrNonZipArchive) {
  EXPECT_EQ(0, ZipExtract(scratch_ / L"none.zip", work_));
  EXPECT_EQ(0, Extract("PK\3\4 not really a zip"));
}

}  // namespace
