// The main window with an install action running on its worker: every call
// the action makes into the window runs on the window's thread, and the
// window will not close until the action is over.
#include "MainWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "RuntimeWindow.h"
#include "TestSupport.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"

namespace {

using vxtest::PumpMessages;

// Where an action's call was asked for, and where it ran.
struct CallThreads {
  DWORD asker, runner;
};

// The real window, which notes the threads of the action's calls. The folder
// it hands the action is one that does not exist, so the action stops with
// its wrong-folder message and gives the controls back.
class RecordingMainWindow : public TMainWindow {
 public:
  std::mutex lock;
  std::vector<CallThreads> runs;
  std::atomic<int> asked{0};
  std::atomic<DWORD> worker{0};
  std::atomic<bool> shownThroughTheBox{false};
  std::atomic<bool> controlsBack{false};

  void SetDisabled(TInstallControl control, bool disabled) override {
    Asked();
    TMainWindow::SetDisabled(control, disabled);
    if (control == TInstallControl::Start && !disabled) controlsBack = true;
  }
  Text FolderText() override {
    Asked();
    TMainWindow::FolderText();
    return L"C:\\Lochset test folder that is not there";
  }
  void ShowWarning(const Text& text) override {
    Asked();
    // Closing the window while the action waits for its box is refused.
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    TMainWindow::ShowWarning(text);
    shownThroughTheBox = IsWindowVisible(Handle());
  }
  void ShowProgress(int percent) override {
    Asked();
    TMainWindow::ShowProgress(percent);
  }

 protected:
  void OnWindowThread(const std::function<void()>& call) override {
    const DWORD asker = GetCurrentThreadId();
    TMainWindow::OnWindowThread([&] {
      {
        std::lock_guard<std::mutex> hold(lock);
        runs.push_back({asker, GetCurrentThreadId()});
      }
      call();
    });
  }

 private:
  void Asked() {
    ++asked;
    worker = GetCurrentThreadId();
  }
};


// Pumps until the thread has ended (at most ms milliseconds).
bool WaitPumping(DWORD threadId, int ms) {
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
  if (!thread) return true;  // already gone
  const DWORD until = GetTickCount() + ms;
  bool ended = false;
  while (!ended && int(until - GetTickCount()) > 0) {
    ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    if (!ended) PumpMessages(10);
  }
  CloseHandle(thread);
  return ended;
}

bool TakeQuit() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    log = Text(folder) + L"lochset-main-window-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    // Boxes answer themselves; the advertising server is a port nobody holds.
    SetEnvironmentVariableW(L"LOCHSET_TEST_LOG", log.c_str());
    SetEnvironmentVariableW(L"LOCHSET_TEST_ANSWER_MS", L"300");
    SetEnvironmentVariableW(L"LOCHSET_AD_CONFIG_URL", L"http://127.0.0.1:1/autoad/config.txt");
    InitSkinnedUi();
    if (!DefaultFont) DefaultFont = CreateFont(L"WenQuanYi Micro Hei", 12, 0, 2);
  }
  void TearDown() override { DeleteFileW(log.c_str()); }

  Text log;
};

TEST_F(MainWindowTest, TheActionsCallsRunOnTheWindowsThreadAndTheWindowStaysUntilItEnds) {
  RecordingMainWindow main;
  ASSERT_TRUE(main.Show());
  const HWND window = main.Handle();
  const DWORD windowThread = GetCurrentThreadId();

  // The start button, "开始汉化", at (250, 330) and 100 x 40.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 350));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(300, 350));
  for (int i = 0; i < 1000 && !main.controlsBack; ++i) PumpMessages(10);
  ASSERT_TRUE(main.controlsBack);
  ASSERT_TRUE(WaitPumping(main.worker, 10000));

  // The box came and went while the action waited, and the close asked for
  // meanwhile was refused.
  EXPECT_TRUE(main.shownThroughTheBox);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(TakeQuit());

  // Each of the action's calls was asked for on its worker and carried out
  // on the window's thread.
  EXPECT_NE(main.worker.load(), windowThread);
  EXPECT_GE(main.asked.load(), 9);  // three locks, two reads, the box, three unlocks
  {
    std::lock_guard<std::mutex> hold(main.lock);
    EXPECT_EQ(int(main.runs.size()), main.asked.load());
    for (const CallThreads& c : main.runs) {
      EXPECT_EQ(c.asker, main.worker.load());
      EXPECT_EQ(c.runner, windowThread);
    }
  }

  // With the action over, the window closes.
  PostMessageW(window, WM_CLOSE, 0, 0);
  for (int i = 0; i < 500 && IsWindow(window); ++i) PumpMessages(10);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(TakeQuit());
}

}  // namespace
