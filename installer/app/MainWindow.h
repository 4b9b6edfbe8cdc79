#pragma once
// Lochset's one window: the start window dressed by the skinned toolkit, with
// the folder box, the browse and start buttons, the progress bar and the
// advertising panel below the normal area.
//
// The install action runs on a worker thread and reaches the window only
// through IInstallWindow; every one of those calls is carried out on the
// window's own thread (the toolkit's elements and boxes belong to it), and the
// window will not close while an action runs.
#include <atomic>
#include <functional>
#include <mutex>

#include "AdConfig.h"
#include "ButtonElement.h"
#include "EditBox.h"
#include "PictureElement.h"
#include "ProgressBarElement.h"
#include "InstallAction.h"
#include "RuntimeWindow.h"
#include "SkinWindow.h"
#include "TextElement.h"

class TMainWindow : public IInstallWindow {
 public:
  TMainWindow();
  // Creates and shows the window; its creation builds everything, shows the
  // start warning, fills in the folder and fetches the advertisement.
  bool Show();
  HWND Handle() const { return FWindow.Handle(); }

  void SetDisabled(TInstallControl control, bool disabled) override;
  Text FolderText() override;
  void ShowWarning(const Text& text) override;
  void ShowProgress(int percent) override;
  uint32_t SelfProcessId() override { return FSelfProcessId; }

 protected:
  // Runs the call on the window's thread and returns when it is done.
  virtual void OnWindowThread(const std::function<void()>& call);

 private:
  void OnMainWindowCreated();
  void OnBrowseClicked();
  void OnStartClicked();
  void OnAdClicked();
  void OnUnpackProgress(int percent);
  void ShowAdFromServer();
  void OnAdHideTimer();
  void OnAdShowTimer();
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  Element& Control(TInstallControl control);

  rt::StartWindow FWindow;
  const DWORD FThreadId;
  uint32_t FSelfProcessId = 0;
  int FBaseHeight = 0;
  SkinWindow MainHost;
  TextElement TitleLabel;
  PictureElement LogoImage;
  PictureElement AdImage;
  TextElement FolderLabel;
  EditBox FolderEdit;
  ButtonElement BrowseButton;
  ButtonElement StartButton;
  TextElement InfoLabel;
  ProgressBarElement UnpackProgress;
  Text DetectedFolder;
  AdConfigEntry AdEntry;

  std::atomic<bool> FInstalling{false};
  std::mutex FCallLock;  // one worker call in flight at a time
  std::atomic<const std::function<void()>*> FPendingCall{nullptr};
};
