#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "InstallAction.h"
#include "InstallSettings.h"
#include "Payloads.h"
#include "RuntimeUrl.h"
#include "TestSupport.h"
#include "ZipFixture.h"

using namespace vxtest;

namespace {

const wchar_t* const kNoFolder = L"Loomwave安装路径没有指定，请手动选择。";
const wchar_t* const kWrongFolder = L"Loomwave安装路径选择错误，请重新选择。";
const wchar_t* const kFontWriteFailed = L"写出汉化组件失败，请关闭防火墙或杀毒软件后重试，或使用管理员身份运行！";
const wchar_t* const kFontInstallFailed =
    L"安装汉化组件失败，请汉化完毕后打开Loomwave查看汉化是否正常，如果正常则无关紧要！";
const wchar_t* const kArchiveWriteFailed = L"写出汉化数据失败，请关闭防火墙或杀毒软件后重试，或使用管理员身份运行！";
const wchar_t* const kExtractFailed =
    L"释放汉化数据失败，请关闭防火墙、杀毒软件、Loomwave及相关软件后重试，或使用管理员身份运行！";
const wchar_t* const kSucceeded = L"汉化成功，请关注Corvane官网或Quillcase，获取最新资源、资讯！";

constexpr rt::DateTime kNow = 45000.25;
const Text kArchiveName = L"a08631ddd34890e16819a6e412b5b52cQV12.zip";  // MD5 of the double's 8 bytes

ByteSet Bytes(const std::string& s) { return ByteSet(s.begin(), s.end()); }

const std::string kFont("\0\1\0\0test font", 13);
ByteSet DefaultArchive() {
  return Bytes(MakeZip({{"System/"}, {"System/Texts/"}, {"System/Texts/AboutTxt.txt", "关于", true},
                        {"QVEngine.dll", "engine"}}));
}

Text Name(TInstallControl c) {
  static const wchar_t* const kNames[] = {L"browse", L"folder", L"start"};
  return kNames[int(c)];
}

// Everything the action does to the outside, in order, as one log.
struct TLog {
  std::vector<Text> events;
  std::vector<int> progress;
};

class TRecordingWindow : public IInstallWindow {
 public:
  explicit TRecordingWindow(TLog& log) : log_(log) {}
  void SetDisabled(TInstallControl c, bool disabled) override {
    disabled_[c] = disabled;
    log_.events.push_back((disabled ? L"disable " : L"enable ") + Name(c));
  }
  Text FolderText() override { return folder; }
  void ShowWarning(const Text& text) override { log_.events.push_back(L"warning " + text); }
  void ShowProgress(int percent) override { log_.progress.push_back(percent); }
  uint32_t SelfProcessId() override { return 4242; }
  bool Enabled(TInstallControl c) { return !disabled_[c]; }
  bool AllEnabled() {
    return Enabled(TInstallControl::Browse) && Enabled(TInstallControl::FolderEdit) && Enabled(TInstallControl::Start);
  }
  Text folder;

 private:
  TLog& log_;
  std::map<TInstallControl, bool> disabled_;
};

class TTestSystem : public TInstallSystem {
 public:
  explicit TTestSystem(TLog& log) : log_(log) {}
  ByteView Font() override { return font; }
  ByteView Archive() override { return archive; }
  Text TempFolder() override { return temp.Path() + L"\\"; }
  rt::DateTime Now() override { return kNow; }
  std::vector<Text> FontFamilies() override { return installed ? familiesAfterInstall : families; }
  int InstallFont(const Text& file) override {
    log_.events.push_back(L"install font " + file.substr(file.rfind(L'\\') + 1) + L" " +
                          Widen(ReadBytes(file)).substr(4));
    installed = true;
    return installResult;
  }
  void EndProcess(uint32_t id) override { log_.events.push_back(L"end process " + std::to_wstring(id)); }

  TScratchFolder temp;
  ByteSet font = Bytes(kFont);
  ByteSet archive = DefaultArchive();
  std::vector<Text> families{L"Tahoma", L"Microsoft JhengHei UI"};
  std::vector<Text> familiesAfterInstall{L"Tahoma", L"Microsoft JhengHei"};
  int installResult = 1;
  bool installed = false;

 private:
  TLog& log_;
};

class InstallActionTest : public ::testing::Test {
 public:
  void SetUp() override {
    CreateDirectoryW(work.c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(work + L"\\QV.EXE", "MZ"));
    window.folder = work;
    rt::SetUrlOpener([this](const rt::UrlRequest& r) {
      log.events.push_back(L"open " + r.Target + L" " + r.Verb);
      return true;
    });
  }
  void TearDown() override { rt::SetUrlOpener({}); }

  std::vector<Text> Run() {
    RunInstall(window, system);
    return log.events;
  }
  std::vector<Text> Warnings() {
    std::vector<Text> w;
    for (const auto& e : log.events)
      if (e.rfind(L"warning ", 0) == 0) w.push_back(e.substr(8));
    return w;
  }
  Text Temp(const Text& name) { return system.TempFolder() + name; }

  TScratchFolder scratch;
  Text work = scratch / L"Loomwave 12";
  TLog log;
  TRecordingWindow window{log};
  TTestSystem system{log};
};

TEST_F(InstallActionTest, SucceedsThenOpensThePagesAndEndsTheProcess) {
  // A stale archive of an earlier run in the same date-time tick is replaced.
  ASSERT_TRUE(WriteBytes(Temp(kArchiveName), "stale"));
  const std::vector<Text> expected = {
      L"disable browse", L"disable folder", L"disable start",
      L"install font MSJH.TTF test font",
      Text(L"warning ") + kSucceeded,
      L"open " + Text(kGroupHomeUrl) + L" open",
      L"open " + Text(kGroupAppUrl) + L" open",
      L"end process 4242",
  };
  EXPECT_EQ(expected, Run());
  EXPECT_EQ("关于", ReadBytes(work + L"\\System\\Texts\\AboutTxt.txt"));
  EXPECT_EQ("engine", ReadBytes(work + L"\\QVEngine.dll"));
  EXPECT_EQ((std::vector<int>{25, 50, 75, 100}), log.progress);
  EXPECT_FALSE(Exists(Temp(kArchiveName)));
  EXPECT_FALSE(Exists(Temp(L"MSJH.TTF")));
  EXPECT_FALSE(window.Enabled(TInstallControl::Start));
}

TEST_F(InstallActionTest, LeavesTheFontAloneWhenTheFamilyIsInstalled) {
  system.families.push_back(L"Microsoft JhengHei");
  Run();
  EXPECT_EQ(std::vector<Text>{kSucceeded}, Warnings());
  EXPECT_FALSE(system.installed);
  EXPECT_FALSE(Exists(Temp(L"MSJH.TTF")));
}

TEST_F(InstallActionTest, AcceptsAFolderNamedQvExe) {
  const Text other = scratch / L"other";
  CreateDirectoryW(other.c_str(), nullptr);
  CreateDirectoryW((other + L"\\QV.EXE").c_str(), nullptr);
  window.folder = other;
  Run();
  EXPECT_EQ(std::vector<Text>{kSucceeded}, Warnings());
}

TEST_F(InstallActionTest, FontInstallThatFailsIsReportedOnlyWhenTheFamilyIsStillAbsent) {
  system.installResult = 0;
  system.familiesAfterInstall = system.families;
  Run();
  EXPECT_EQ((std::vector<Text>{kFontInstallFailed, kSucceeded}), Warnings());

  log.events.clear();
  system.installed = false;
  system.familiesAfterInstall.push_back(L"Microsoft JhengHei");
  Run();
  EXPECT_EQ(std::vector<Text>{kSucceeded}, Warnings());
}

struct TFailure {
  const char* what;
  std::function<void(InstallActionTest&)> arrange;
  const wchar_t* message;
  bool fontFileLeft;
};

TEST_F(InstallActionTest, EveryFailureIsReportedAndGivesTheControlsBack) {
  const TFailure failures[] = {
      {"empty folder text", [](auto& t) { t.window.folder = L""; }, kNoFolder, false},
      {"two bytes", [](auto& t) { t.window.folder = L"C:"; }, kNoFolder, false},
      {"no QV.EXE", [](auto& t) { t.window.folder = t.scratch.Path(); }, kWrongFolder, false},
      {"font not writable", [](auto& t) { CreateDirectoryW(t.Temp(L"MSJH.TTF").c_str(), nullptr); },
       kFontWriteFailed, false},
      {"archive not writable", [](auto& t) { CreateDirectoryW(t.Temp(kArchiveName).c_str(), nullptr); },
       kArchiveWriteFailed, true},
      {"archive refused",
       [](auto& t) { t.system.archive = Bytes(MakeZip({{"QVEngine.dll", "x"}, {"../evil.txt", "evil"}})); },
       kExtractFailed, true},
      {"archive truncated", [](auto& t) { t.system.archive.resize(t.system.archive.size() / 2); }, kExtractFailed,
       true},
  };
  for (const auto& f : failures) {
    log = {};
    window.folder = work;
    system.installed = false;
    system.archive = DefaultArchive();
    f.arrange(*this);
    const auto before = Snapshot(work);

    Run();
    EXPECT_EQ(std::vector<Text>{f.message}, Warnings()) << f.what;
    EXPECT_TRUE(window.AllEnabled()) << f.what;
    const std::vector<Text> ending(log.events.end() - 4, log.events.end());
    EXPECT_EQ((std::vector<Text>{Text(L"warning ") + f.message, L"enable browse", L"enable folder", L"enable start"}),
              ending) << f.what;
    EXPECT_EQ(before, Snapshot(work)) << f.what;
    EXPECT_FALSE(Exists(scratch / L"evil.txt")) << f.what;
    EXPECT_FALSE(Exists(work + L"\\QVEngine.dll")) << f.what;
    // Temporary files already written stay, except the archive that failed to unpack.
    if (f.fontFileLeft) {
      EXPECT_EQ(kFont, ReadBytes(Temp(L"MSJH.TTF"))) << f.what;
    } else if (f.message != kFontWriteFailed) {
      EXPECT_FALSE(Exists(Temp(L"MSJH.TTF"))) << f.what;
    }
    if (f.message == kExtractFailed) {
      EXPECT_FALSE(Exists(Temp(kArchiveName))) << f.what;
    }
    RemoveTree(Temp(L"MSJH.TTF"));
    RemoveTree(Temp(kArchiveName));
    DeleteFileW(Temp(L"MSJH.TTF").c_str());
    DeleteFileW(Temp(kArchiveName).c_str());
  }
}

TEST(TempArchiveName, IsTheDigestOfTheDateTimeBytes) {
  EXPECT_EQ(kArchiveName, TempArchiveName(kNow));
  EXPECT_NE(kArchiveName, TempArchiveName(kNow + 1.0 / 86400));
}

}  // namespace

namespace {

// The program carries its build inputs whole, behind marker 1 and their length.
TEST(Payloads, CarryTheBuildInputsWithMarkerAndLength) {
  const struct { const uint8_t* constant; const char* file; } payloads[] = {
      {FontPayload, VX_FONT_FILE}, {ArchivePayload, VX_ARCHIVE_FILE}};
  for (const auto& p : payloads) {
    const std::string expected = ReadBytes(WinePath(p.file));
    uint32_t header[2];
    memcpy(header, p.constant, sizeof header);
    EXPECT_EQ(1u, header[0]) << p.file;
    EXPECT_EQ(expected.size(), header[1]) << p.file;
    const ByteView bytes = PayloadBytes(p.constant);
    EXPECT_EQ(expected, std::string(bytes.begin(), bytes.end())) << p.file;
  }
  EXPECT_EQ(0, memcmp(PayloadBytes(FontPayload).data(), "\0\1\0\0", 4));
  EXPECT_EQ(0, memcmp(PayloadBytes(ArchivePayload).data(), "PK\3\4", 4));
}

}  // namespace
