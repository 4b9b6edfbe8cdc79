#include "RuntimeWindow.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {
// A destroyed start window leaves its WM_QUIT behind; the next test's loop must
// not meet it.
class StartWindowTest : public testing::Test {
 protected:
  void TearDown() override {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
};
}  // namespace

TEST_F(StartWindowTest, DefinitionGivesPlaceSizeAndCaption) {
  StartWindow w;
  EXPECT_EQ(w.Width(), 600);
  EXPECT_EQ(w.Height(), 400);
  int created = 0;
  w.OnCreated = [&] {
    ++created;
    EXPECT_TRUE(IsWindowVisible(w.Handle()));
  };
  ASSERT_TRUE(w.Show());
  EXPECT_EQ(created, 1);
  RECT r;
  ASSERT_TRUE(GetWindowRect(w.Handle(), &r));
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(w.Width(), 600);
  EXPECT_EQ(w.Height(), 400);
  wchar_t caption[64] = {};
  GetWindowTextW(w.Handle(), caption, 64);
  EXPECT_STREQ(caption, L"Loomwave 12.0.2汉化程序 V1.0.0");

  w.SetHeight(410 + 120);
  EXPECT_EQ(w.Height(), 530);
  EXPECT_EQ(w.Width(), 600);
  w.SetWidth(640);
  EXPECT_EQ(w.Width(), 640);
}

namespace {
WNDPROC skinNext = nullptr;
int skinTimerMessages = 0;
// Stands for the toolkit, which subclasses the window and reads every timer id
// it is shown as one of its elements.
LRESULT CALLBACK skinProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) ++skinTimerMessages;
  return CallWindowProcW(skinNext, w, msg, wp, lp);
}
}  // namespace

// The advertising panel's use: each timer stops itself and starts the other.
// The loop ends when the window is destroyed.
TEST_F(StartWindowTest, TimersTickUntilStoppedAndTheLoopEndsWithTheWindow) {
  StartWindow w;
  w.OnCreated = [&] {
    skinNext = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(skinProc)));
  };
  int shown = 0, hidden = 0;
  w.AdHideTimer.SetInterval(20);  // before the window exists: starts with it
  w.AdHideTimer.OnTimer = [&] {
    w.AdHideTimer.SetInterval(0);
    if (++hidden == 3) {
      DestroyWindow(w.Handle());
      return;
    }
    w.AdShowTimer.SetInterval(20);
  };
  w.AdShowTimer.OnTimer = [&] {
    w.AdShowTimer.SetInterval(0);
    ++shown;
    w.AdHideTimer.SetInterval(20);
  };
  ASSERT_TRUE(w.Show());
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_EQ(hidden, 3);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(skinTimerMessages, 0);
  EXPECT_EQ(w.Handle(), nullptr);
  EXPECT_EQ(w.AdShowTimer.Interval(), 0u);
}

TEST_F(StartWindowTest, StoppedTimerStaysQuiet) {
  StartWindow w;
  int ticks = 0, other = 0;
  w.AdShowTimer.OnTimer = [&] {
    if (++ticks == 2) w.AdShowTimer.SetInterval(0);
  };
  w.AdHideTimer.OnTimer = [&] {
    if (++other == 10) DestroyWindow(w.Handle());
  };
  ASSERT_TRUE(w.Show());
  w.AdShowTimer.SetInterval(10);
  w.AdHideTimer.SetInterval(25);
  RunMessageLoop();
  EXPECT_EQ(ticks, 2);  // no tick in the ~200 ms after it was stopped
  EXPECT_EQ(other, 10);
}

namespace {
int appMessages = 0;
LRESULT CALLBACK countingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) {
    ++appMessages;
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}
}  // namespace

TEST(MessagePump, DispatchesWhatWaitsAndLeavesQuitForTheLoop) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = countingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"RuntimePumpTest";
  RegisterClassW(&wc);
  HWND w = CreateWindowW(L"RuntimePumpTest", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  PostMessageW(w, WM_APP, 0, 0);
  PostMessageW(w, WM_APP, 0, 0);
  PostQuitMessage(7);
  ProcessPendingMessages();
  EXPECT_EQ(appMessages, 2);
  ProcessPendingMessages();  // the quit is still waiting, and nothing hangs
  EXPECT_EQ(RunMessageLoop(), 7);
  DestroyWindow(w);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
}
