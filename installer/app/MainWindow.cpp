#include "MainWindow.h"

#include "AdFetch.h"
#include "FolderPicker.h"
#include "LochsetSettings.h"
#include "Registry64.h"
#include "RuntimeProcess.h"
#include "RuntimeText.h"
#include "RuntimeUrl.h"
#include "ToolkitUtils.h"
#include "WarningBox.h"

extern const unsigned char kLogoBytes[];
extern const size_t kLogoSize;

namespace {

constexpr const wchar_t* kCaption = L"Loomwave 12.0.2汉化程序 V1.0.0";
constexpr const wchar_t* kReleaseWarning = L"本汉化仅适用于Loomwave 12.0.2，同时汉化时请关闭Loomwave以及相关软件";
constexpr const wchar_t* kNotFound = L"没有找到LOOMWAVE 12安装路径，请手动选择。";
constexpr const wchar_t* kBrowseTitle = L"请选择Loomwave 12安装目录";
// The window's standing notice, a report line of the program's own form.
constexpr const wchar_t* kNotice = L">>>.汉化前请关闭Loomwave以及相关软件，确认Loomwave目录后点击“开始汉化”。";
constexpr const wchar_t* kRegistryPath = L"SOFTWARE\\Brightmoor\\Shared\\Paths\\Loomwave";

// A call of the install worker, carried out on the window's thread.
constexpr UINT kWindowThreadCall = WM_APP + 0x105;

int Trunc(double v) { return int(v); }

}  // namespace

TMainWindow::TMainWindow() : FThreadId(GetCurrentThreadId()) {
  FWindow.OnCreated = [this] { OnMainWindowCreated(); };
  FWindow.AdHideTimer.OnTimer = [this] { OnAdHideTimer(); };
  FWindow.AdShowTimer.OnTimer = [this] { OnAdShowTimer(); };
}

bool TMainWindow::Show() { return FWindow.Show(); }

void TMainWindow::OnMainWindowCreated() {
  FSelfProcessId = rt::CurrentProcessId();
  const HWND w = FWindow.Handle();
  auto W = [this] { return double(FWindow.Width()); };
  auto H = [this] { return double(FWindow.Height()); };
  FBaseHeight = FWindow.Height();

  SkinOptions host;
  host.colour = 0xDBC745;
  host.captionFlags = 0x14;
  host.resizable = false;
  host.dragByBackground = true;
  MainHost.AttachSkin(w, host);
  MainHost.OnMessage = [this](HWND hw, UINT m, WPARAM wp, LPARAM lp) { return OnMessage(hw, m, wp, lp); };

  const ARGB white = RgbToArgb(0xFFFFFF);
  TextOptions label;
  label.colour = white;
  label.fontSize = 12;
  TitleLabel.CreateText(w, 10, 10, float(Trunc(W() - 100)), 20, kCaption, label);
  LogoImage.CreatePicture(w, Trunc((W() - 150) / 2), 40, 150, 150, ByteSet(kLogoBytes, kLogoBytes + kLogoSize));
  LogoImage.SetStyle(0);
  PictureOptions hidden;
  hidden.visible = false;
  AdImage.CreatePicture(w, 0, Trunc(H()), Trunc(W()), 300, {}, hidden);
  AdImage.RegisterEvent(emClick, [this](Element*, Element*, UINT, WPARAM, LPARAM) { OnAdClicked(); });
  AdImage.SetSystemCursor(32649);
  FolderLabel.CreateText(w, 10, 300, 100, 20, L"Loomwave目录", label);
  EditBoxOptions edit;
  edit.textColour = white;
  edit.fontSize = 12;
  // White text wants a dark ground under it: the window's colour, darkened.
  edit.backgroundColour = 0x40000000;
  FolderEdit.Create(w, 100, 300, 380, 20, edit);
  ButtonOptions button;
  button.fontSize = 13;
  BrowseButton.Create(w, 490, 298, 80, 30, L"浏览目录", button);
  BrowseButton.RegisterEvent(emClick, [this](Element*, Element*, UINT, WPARAM, LPARAM) { OnBrowseClicked(); });
  button.fontSize = 15;
  StartButton.Create(w, float(Trunc((W() - 100) / 2)), 330, 100, 40, L"开始汉化", button);
  StartButton.RegisterEvent(emClick, [this](Element*, Element*, UINT, WPARAM, LPARAM) { OnStartClicked(); });
  InfoLabel.CreateText(w, 10, 250, float(Trunc(W() - 20)), 20, kNotice, label);
  UnpackProgress.Create(w, 10, float(Trunc(H() - 30)), float(Trunc(W() - 20)), 20, 0, 0, 100,
                        {RgbToArgb(0x564741), RgbToArgb(0xDBC745), RgbToArgb(0x564741), RgbToArgb(0x808080)}, 0);

  ShowWarningBox(w, kReleaseWarning);

  const Text registered = rt::ReadRegistryText(rt::rrCurrentUser, kRegistryPath);
  DetectedFolder = rt::Replace(registered, L"\\QV.exe", L"", 1, -1, rt::Case::Ignore);
  if (rt::Find(DetectedFolder, L"Loomwave 12", 1, rt::Case::Ignore) == -1)
    ShowWarningBox(w, kNotFound);
  else
    FolderEdit.SetEditText(DetectedFolder, true);

  ShowAdFromServer();
  TTestLog::Instance().Write(L"ready");
}

void TMainWindow::OnBrowseClicked() { FolderEdit.SetEditText(rt::BrowseForFolder(kBrowseTitle), true); }

void TMainWindow::OnStartClicked() {
  // One action at a time, from the click on: the worker locks the controls
  // only once it runs.
  if (FInstalling.exchange(true)) return;
  if (!rt::StartThread([this] {
        RunInstall(*this);
        FInstalling = false;
      }))
    FInstalling = false;
}

void TMainWindow::OnAdClicked() { rt::OpenUrl(AdEntry.Link); }

void TMainWindow::OnUnpackProgress(int percent) { UnpackProgress.SetPosition(percent); }

void TMainWindow::ShowAdFromServer() {
  AdEntry = FetchConfigEntry(AdConfigUrl(), kAdProgramKey, kAdSeparator);
  if (AdEntry.Key.empty()) return;
  AdImage.SetPicture(AdEntry.Picture);
  AdImage.SetHeight(float(AdHeight(AdEntry)));
  AdImage.SetVisible(true);
  FWindow.SetHeight(FWindow.Height() + AdHeight(AdEntry) + 10);
  if (const unsigned delay = AdInterval(AdEntry.Delay)) FWindow.AdHideTimer.SetInterval(delay);
}

void TMainWindow::OnAdHideTimer() {
  FWindow.AdHideTimer.SetInterval(0);
  FWindow.SetHeight(FBaseHeight);
  AdImage.SetVisible(false);
  FWindow.AdShowTimer.SetInterval(AdInterval(AdEntry.Period));
}

void TMainWindow::OnAdShowTimer() {
  FWindow.AdShowTimer.SetInterval(0);
  FWindow.SetHeight(FBaseHeight + AdHeight(AdEntry) + 10);
  AdImage.SetVisible(true);
  FWindow.AdHideTimer.SetInterval(AdInterval(AdEntry.Period));
}

LRESULT TMainWindow::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case kWindowThreadCall: {
      // Only the call that a worker is waiting for runs; a stray message of
      // this number from elsewhere finds nothing.
      const auto* call = FPendingCall.load();
      if (call && lParam == reinterpret_cast<LPARAM>(call)) (*call)();
      return 0;
    }
    case WM_CLOSE:
      // The action would be cut off halfway through the workstation's folder.
      if (!FInstalling) return -1;
      MessageBeep(MB_ICONWARNING);
      return 0;
    default:
      return -1;
  }
}

void TMainWindow::OnWindowThread(const std::function<void()>& call) {
  if (GetCurrentThreadId() == FThreadId) return call();
  std::lock_guard<std::mutex> hold(FCallLock);
  FPendingCall = &call;
  SendMessageW(FWindow.Handle(), kWindowThreadCall, 0, reinterpret_cast<LPARAM>(&call));
  FPendingCall = nullptr;
}

Element& TMainWindow::Control(TInstallControl control) {
  switch (control) {
    case TInstallControl::Browse: return BrowseButton;
    case TInstallControl::FolderEdit: return FolderEdit;
    case TInstallControl::Start: break;
  }
  return StartButton;
}

void TMainWindow::SetDisabled(TInstallControl control, bool disabled) {
  OnWindowThread([&] { Control(control).SetDisabled(disabled); });
}

Text TMainWindow::FolderText() {
  Text text;
  OnWindowThread([&] { text = FolderEdit.EditText(); });
  return text;
}

void TMainWindow::ShowWarning(const Text& text) {
  OnWindowThread([&] { ShowWarningBox(FWindow.Handle(), text); });
}

void TMainWindow::ShowProgress(int percent) {
  OnWindowThread([&] { OnUnpackProgress(percent); });
}
