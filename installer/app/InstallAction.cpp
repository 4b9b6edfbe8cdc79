/*
 * Runs the install steps in a fixed order, with the window supplying the folder and showing
 * messages and progress. TInstallSystem supplies payloads, fonts, time, the temporary folder and
 * the process end, while file writes, extraction and page opening go straight to the runtime. The
 * controls are locked first; a failure that stops the run unlocks them for another try, and
 * success leaves them locked because the process ends.
 */
#include "InstallAction.h"

#include <windows.h>

#include <algorithm>

#include "FontInstall.h"
#include "InstallSettings.h"
#include "Md5.h"
#include "Payloads.h"
#include "RuntimeFiles.h"
#include "RuntimeProcess.h"
#include "RuntimeUrl.h"
#include "ZipExtract.h"

namespace {

constexpr const wchar_t* kNoFolder = L"Loomwave安装路径没有指定，请手动选择。";
constexpr const wchar_t* kWrongFolder = L"Loomwave安装路径选择错误，请重新选择。";
constexpr const wchar_t* kFontWriteFailed = L"写出汉化组件失败，请关闭防火墙或杀毒软件后重试，或使用管理员身份运行！";
constexpr const wchar_t* kFontInstallFailed =
    L"安装汉化组件失败，请汉化完毕后打开Loomwave查看汉化是否正常，如果正常则无关紧要！";
constexpr const wchar_t* kArchiveWriteFailed = L"写出汉化数据失败，请关闭防火墙或杀毒软件后重试，或使用管理员身份运行！";
constexpr const wchar_t* kExtractFailed =
    L"释放汉化数据失败，请关闭防火墙、杀毒软件、Loomwave及相关软件后重试，或使用管理员身份运行！";
constexpr const wchar_t* kSucceeded = L"汉化成功，请关注Corvane官网或Quillcase，获取最新资源、资讯！";

constexpr TInstallControl kLocked[] = {TInstallControl::Browse, TInstallControl::FolderEdit, TInstallControl::Start};

// The folder text is measured as the system's 8-bit texts are, in bytes: a
// double-byte character counts twice.
int AnsiLength(const Text& text) {
  // With no output buffer the call only returns the byte count, without a terminator as the length
  // is given. "D:" counts 2 and fails the minimum of 3 in RunInstall, while "D:\" just passes.
  return text.empty() ? 0 : WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
}

Text TempFontPath(TInstallSystem& system) { return system.TempFolder() + L"MSJH.TTF"; }

}  // namespace

ByteView TInstallSystem::Font() { return PayloadBytes(FontPayload); }
ByteView TInstallSystem::Archive() { return PayloadBytes(ArchivePayload); }
Text TInstallSystem::TempFolder() { return rt::SpecialFolderPath(rt::SpecialFolder::Temp); }
rt::DateTime TInstallSystem::Now() { return rt::Now(); }
std::vector<Text> TInstallSystem::FontFamilies() { return rt::InstalledFontFamilies(); }
int TInstallSystem::InstallFont(const Text& fontFile) { return rt::InstallFont(fontFile); }
void TInstallSystem::EndProcess(uint32_t processId) { rt::TerminateProcessById(processId); }

bool IsFontInstalled(TInstallSystem& system, const Text& family) {
  const auto families = system.FontFamilies();
  return std::find(families.begin(), families.end(), family) != families.end();
}

Text TempArchiveName(rt::DateTime now) {
  const ByteSet bytes = rt::DateTimeBytes(now);
  return rt::Md5Hex(bytes) + L"QV12.zip";
}

void RunInstall(IInstallWindow& window, TInstallSystem& system) {
  for (auto c : kLocked) window.SetDisabled(c, true);
  auto stop = [&](const wchar_t* message) {
    window.ShowWarning(message);
    for (auto c : kLocked) window.SetDisabled(c, false);
  };

  // The folder is read afresh at each step: the action keeps no copy of it.
  if (AnsiLength(window.FolderText()) < 3) return stop(kNoFolder);
  if (!rt::FileExists(window.FolderText() + L"\\QV.EXE")) return stop(kWrongFolder);
  // The path is built once, because the name depends on the time: a second call could name another
  // file than the one written, extracted and deleted.
  const Text archive = system.TempFolder() + TempArchiveName(system.Now());

  if (!IsFontInstalled(system, kCheckedFontFamily)) {
    if (!rt::FileWrite(TempFontPath(system), system.Font())) return stop(kFontWriteFailed);
    // A result of 0 counts as failure only if the family is still not listed. Even then the run
    // goes on after the warning, unlike the other failures.
    if (system.InstallFont(TempFontPath(system)) == 0 && !IsFontInstalled(system, kCheckedFontFamily))
      window.ShowWarning(kFontInstallFailed);
  }

  if (!rt::FileWrite(archive, system.Archive())) return stop(kArchiveWriteFailed);
  if (rt::ZipExtract(archive, window.FolderText(), [&](int percent) { window.ShowProgress(percent); }) != 1) {
    // The warning returns once closed, so the archive is deleted only after the user has dismissed
    // it.
    stop(kExtractFailed);
    rt::FileDelete(archive);
    return;
  }

  rt::FileDelete(archive);
  // This also runs when the font was already installed and no file was written; the result is
  // ignored.
  rt::FileDelete(TempFontPath(system));
  window.ShowWarning(kSucceeded);
  rt::OpenUrl(kGroupHomeUrl);
  rt::OpenUrl(kGroupAppUrl);
  // This must stay last, as nothing after the end of its own process can be relied on to run.
  system.EndProcess(window.SelfProcessId());
}

void RunInstall(IInstallWindow& window) {
  TInstallSystem system;
  RunInstall(window, system);
}
