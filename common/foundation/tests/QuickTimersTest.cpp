// The timers on a message loop: counting mode under a slow handler, draining on
// disable, forged messages, the resolution on injected caps, design mode, parasites
// on the font-cache stand-in's timer, the shared client timer and the host messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QuickTimers.h"
#include "VistaUtil.h"

namespace {

// Runs this thread's messages until Done holds or 10 s passed.
bool PumpUntil(const std::function<bool()>& Done) {
  // The unsigned difference stays right when the tick count wraps. Done is tested between drains
  // of the queue, not after each message, so a handler's counter may pass the value waited for.
  const DWORD Start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - Start > 10000) return false;
    // The 10 ms limit lets Done and the deadline be tested again even when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
  }
  return true;
}

// Counts by taking the messages out and posting them back in their order. Reposting inside the
// peek loop would never end, as it would find the same messages again. Afterwards they stand
// behind any other posted messages.
int QueuedTimerMessages() {
  std::vector<MSG> All;
  MSG M;
  while (PeekMessageW(&M, TimerWindow(), QT_TIMER_MESSAGE, QT_TIMER_MESSAGE, PM_REMOVE)) All.push_back(M);
  for (const MSG& K : All) PostMessageW(K.hwnd, K.message, K.wParam, K.lParam);
  return static_cast<int>(All.size());
}

class TDesignTimer : public TQuickTimer {
public:
  TDesignTimer() : TQuickTimer(nullptr) { SetDesigning(true); }
};

}  // namespace

TEST(QuickTimer, SlowHandlerSeesSkippedTicksAndOneQueuedMessage) {
  TQuickTimer T(nullptr);
  T.SetNoOverflow(true);
  T.SetInterval(5);
  int Calls = 0, MaxSkipped = 0, MaxQueued = 0;
  // About eight 5 ms intervals pass within one 40 ms call. The queue is counted after the sleep
  // but still inside the handler, when a message posted for every tick would have piled up.
  T.OnTimer = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &T);
    ++Calls;
    MaxSkipped = std::max(MaxSkipped, T.GetSkipped());
    Sleep(40);  // slower than the interval: ticks are counted, not posted
    MaxQueued = std::max(MaxQueued, QueuedTimerMessages());
  };
  T.SetEnabled(true);
  ASSERT_TRUE(T.HasTimer());
  EXPECT_TRUE(PumpUntil([&] { return Calls >= 4 && MaxSkipped > 0; }));
  T.SetEnabled(false);
  EXPECT_GT(MaxSkipped, 0);
  EXPECT_EQ(MaxQueued, 0);
  // The count reads 0 once the timer is disabled, so MaxSkipped has to be gathered inside the
  // handler.
  EXPECT_EQ(T.GetSkipped(), 0);
}

TEST(QuickTimer, DisablingDrainsOnlyItsOwnMessagesKeepingQuitAndOrder) {
  TQuickTimer A(nullptr), B(nullptr);
  A.SetInterval(100000);  // started, but no tick of its own during the test
  B.SetInterval(100000);
  A.SetEnabled(true);
  B.SetEnabled(true);
  const HWND W = TimerWindow();
  // wParam names the timer and lParam numbers the message. Disabling A takes out 1 and 3, so 2 and
  // 4 must remain in that order.
  PostMessageW(W, QT_TIMER_MESSAGE, reinterpret_cast<WPARAM>(&A), 1);
  PostMessageW(W, QT_TIMER_MESSAGE, reinterpret_cast<WPARAM>(&B), 2);
  PostMessageW(W, QT_TIMER_MESSAGE, reinterpret_cast<WPARAM>(&A), 3);
  PostMessageW(W, QT_TIMER_MESSAGE, reinterpret_cast<WPARAM>(&B), 4);
  PostQuitMessage(7);
  A.SetEnabled(false);
  std::vector<LPARAM> Left;
  MSG M;
  bool Quit = false;
  // No window filter here, because a quit belongs to the thread and not to a window. Exit code 7
  // shows that the drain neither swallowed nor altered it.
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
    if (M.message == WM_QUIT) {
      Quit = true;
      EXPECT_EQ(M.wParam, 7u);
      EXPECT_EQ(Left.size(), 2u) << "the quit comes after the posted messages";
    } else if (M.message == QT_TIMER_MESSAGE) {
      EXPECT_EQ(M.wParam, reinterpret_cast<WPARAM>(&B));
      Left.push_back(M.lParam);
    }
  }
  EXPECT_TRUE(Quit);
  EXPECT_EQ(Left, (std::vector<LPARAM>{2, 4}));
}

TEST(QuickTimer, ForgedMessagesAreIgnored) {
  const HWND W = TimerWindow();
  int Calls = 0;
  {
    TQuickTimer Gone(nullptr);
    Gone.OnTimer = [&](TObject*) { ++Calls; };
    // The address in wParam is stale by the time this is dispatched, so the handler must not be
    // reached through it.
    PostMessageW(W, QT_TIMER_MESSAGE, reinterpret_cast<WPARAM>(&Gone), 0);
    // Freed with its message still queued; the message is not drained (never started).
  }
  EXPECT_EQ(SendMessageW(W, QT_TIMER_MESSAGE, 0x12345678, 0), 0);
  MSG M;
  while (PeekMessageW(&M, W, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
  EXPECT_EQ(Calls, 0);
}

TEST(QuickTimer, HandlerMayFreeItsTimer) {
  auto* T = new TQuickTimer(nullptr);
  bool Freed = false;
  T->OnTimer = [&](TObject*) {
    if (!Freed) {
      // Set before the delete, which destroys OnTimer and with it the closure whose captures are
      // used here.
      Freed = true;
      delete T;
    }
  };
  T->SetNoOverflow(true);
  T->SetInterval(5);
  T->SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return Freed; }));
  // A tick for the freed timer may still be queued; it is dispatched here so that it does not
  // reach the next test.
  PumpUntil([] { return QueuedTimerMessages() == 0; });
}

TEST(QuickTimer, ResolutionOnInjectedCaps) {
  // Static because the lambdas below capture nothing; a repeated run in the same process would
  // find the old entries, hence the clear.
  static std::vector<std::string> Calls;
  Calls.clear();
  const TTimerPeriodApi Saved = TimerPeriodApi;
  TimerPeriodApi = {[](uint32_t& Min, uint32_t& Max) {
                      Min = 1;
                      Max = 1000000;
                      return true;
                    },
                    [](uint32_t P) { Calls.push_back("begin " + std::to_string(P)); },
                    [](uint32_t P) { Calls.push_back("end " + std::to_string(P)); }};
  {
    TQuickTimer T(nullptr);
    EXPECT_EQ(T.GetAppliedResolution(), -1);
    T.SetResolution(0);
    EXPECT_EQ(T.GetAppliedResolution(), 1);
    T.SetResolution(4);
    T.SetResolution(-1);
    EXPECT_EQ(T.GetAppliedResolution(), -1);
    T.SetResolution(2);  // the destructor ends it
  }
  // Restored only after the block, so that T's destructor still ends its period through the
  // recording functions.
  TimerPeriodApi = Saved;
  EXPECT_EQ(Calls, (std::vector<std::string>{"begin 1", "end 1", "begin 4", "end 4", "begin 2", "end 2"}));
}

TEST(QuickTimer, DesignModeStartsNothing) {
  TDesignTimer T;
  T.SetEnabled(true);
  EXPECT_TRUE(T.GetEnabled());
  EXPECT_FALSE(T.HasTimer());
}

TEST(QuickTimer, VideoModeTicks) {
  VistaUtilInit();  // the compositor's entry points, as the foundation's start binds them
  TQuickTimer T(nullptr);
  T.SetMode(QT_Video);
  T.SetNoOverflow(true);
  T.SetInterval(10);
  int Calls = 0;
  T.OnTimer = [&](TObject*) { ++Calls; };
  T.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return Calls >= 3; }));
}

TEST(QuickTimer, ParasitesTickFromTheStandInsTimer) {
  // The name follows the pointer size, since a process can load only a DLL of its own bitness.
  const std::wstring Name =
      std::wstring(VX_GLYPHHOLD_DIR) + (sizeof(void*) == 8 ? L"\\Glyphhold_x64.dll" : L"\\Glyphhold.dll");
  HMODULE Lib = LoadLibraryW(Name.c_str());
  ASSERT_NE(Lib, nullptr);
  auto Acquire = reinterpret_cast<TAcquireSharedAnimTimer>(
      reinterpret_cast<void*>(GetProcAddress(Lib, "AcquireSharedAnimTimer")));
  ASSERT_NE(Acquire, nullptr);
  IQFAnimTimer* Shared = Acquire();
  ASSERT_NE(Shared, nullptr);
  {
    // The inner block destroys the parasite before the shared timer is released and its DLL
    // unloaded.
    TQuickTimerParasite P(nullptr);
    P.SetTargetWindow(TimerWindow());
    int Calls = 0;
    P.OnTimer = [&](TObject*) { ++Calls; };
    P.AttachTo(Shared);
    EXPECT_EQ(P.GetInterval(), Shared->FramePeriod());
    EXPECT_TRUE(PumpUntil([&] { return Calls >= 3; }));
    P.DetachFrom(Shared);
    // Taken after the detach, as the value that must not change any more.
    const int After = Calls;
    for (int i = 0; i < 5; ++i) PumpUntil([] { return true; });
    Sleep(3 * Shared->FramePeriod());
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
    EXPECT_EQ(Calls, After) << "no tick after detaching";
  }
  Shared->Release();
  FreeLibrary(Lib);
}

namespace {
int SharedCalls = 0;
void SharedProc(void*) { ++SharedCalls; }
}  // namespace

TEST(QuickTimer, SharedClientTimerComparesObjectAndProcedure) {
  int ObjA = 0, ObjB = 0;
  // Both use the same procedure and differ only in the object, so a removal that compared the
  // procedure alone would take A out for B.
  const TAnimCallback A{&ObjA, SharedProc}, B{&ObjB, SharedProc};
  AddSharedTimerClient(5, A);
  SharedCalls = 0;
  EXPECT_TRUE(PumpUntil([] { return SharedCalls >= 2; }));
  EXPECT_FALSE(RemoveSharedTimerClient(B));
  EXPECT_FALSE(SharedTimerRelease(&ObjB));
  EXPECT_TRUE(RemoveSharedTimerClient(A));
  AddSharedTimerClient(5, B);  // replaces
  EXPECT_TRUE(SharedTimerRelease(&ObjB));
}

TEST(QuickTimers, FramePeriodAndHostMessages) {
  VistaUtilInit();
  const int32_t P = GetAnimationFramePeriod();
  // The period can be negative, so only its magnitude is bounded.
  EXPECT_GE(std::abs(P), 4);
  EXPECT_LE(std::abs(P), 25);
  RegisterHostMessages();
  // Registering the same name again returns the same number, and registered messages lie from
  // 0xC000 up.
  EXPECT_EQ(WM_LoomwaveTransport, RegisterWindowMessageW(L"Loomwave transport"));
  EXPECT_EQ(WM_LoomwaveAutomation, RegisterWindowMessageW(L"Loomwave automation"));
  EXPECT_GE(WM_LoomwaveTransport, 0xC000u);
  EXPECT_NE(WM_LoomwaveTransport, WM_LoomwaveAutomation);
}
