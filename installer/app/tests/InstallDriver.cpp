// Runs the install action against the workstation folder named on the command
// line, with the console standing in for the main window: the controls' lock
// state, every message and the progress are printed in order, and when the
// action ends the process, the files that the folder then holds. Web pages are
// printed, not opened.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "InstallAction.h"
#include "RuntimeProcess.h"
#include "RuntimeUrl.h"
#include "TestSupport.h"

namespace {

void Print(const Text& line) {
  const Text withEnd = line + L"\n";
  const int n = WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), int(withEnd.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), int(withEnd.size()), utf8.data(), n, nullptr, nullptr);
  fwrite(utf8.data(), 1, utf8.size(), stdout);
  fflush(stdout);
}

const wchar_t* ControlName(TInstallControl c) {
  switch (c) {
    case TInstallControl::Browse: return L"browse";
    case TInstallControl::FolderEdit: return L"folder";
    case TInstallControl::Start: return L"start";
  }
  return L"?";
}

class TConsoleWindow : public IInstallWindow {
 public:
  explicit TConsoleWindow(Text folder) : folder_(std::move(folder)) {}
  void SetDisabled(TInstallControl c, bool disabled) override {
    Print((disabled ? L"disable " : L"enable ") + Text(ControlName(c)));
  }
  Text FolderText() override { return folder_; }
  void ShowWarning(const Text& text) override {
    FlushProgress();
    Print(L"warning " + text);
  }
  void ShowProgress(int percent) override { progress_ += L" " + std::to_wstring(percent); }
  uint32_t SelfProcessId() override { return rt::CurrentProcessId(); }
  const Text& Folder() const { return folder_; }

 private:
  void FlushProgress() {
    if (!progress_.empty()) Print(L"progress" + progress_);
    progress_.clear();
  }
  Text folder_, progress_;
};

class TDriverSystem : public TInstallSystem {
 public:
  explicit TDriverSystem(const TConsoleWindow& window) : window_(window) {}
  void EndProcess(uint32_t processId) override {
    std::vector<Text> files;
    for (const auto& [path, content] : vxtest::Snapshot(window_.Folder())) {
      Text name = path;
      std::replace(name.begin(), name.end(), L'\\', L'/');
      files.push_back(content == "<dir>" ? name + L"/" : name);
    }
    std::sort(files.begin(), files.end());
    Print(L"files:");
    for (const auto& f : files) Print(f);
    Print(processId == rt::CurrentProcessId() ? L"end process: own" : L"end process: other");
    TInstallSystem::EndProcess(processId);
  }

 private:
  const TConsoleWindow& window_;
};

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 2) {
    fprintf(stderr, "usage: lochset_install_driver <workstation folder>\n");
    return 2;
  }
  TConsoleWindow window(argv[1]);
  TDriverSystem system(window);
  rt::SetUrlOpener([](const rt::UrlRequest& r) {
    Print(L"open " + r.Target);
    return true;
  });
  // As in the program: the action runs on a worker of its own.
  HANDLE worker = nullptr;
  if (!rt::StartThread([&] { RunInstall(window, system); }, &worker)) return 1;
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
  Print(L"returned");
  return 0;
}
