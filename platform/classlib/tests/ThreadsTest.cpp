#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "SyncObjs.h"
#include "Threads.h"

namespace {

// A thread whose Execute is a function, stopped in its own destructor because the
// function is one of its members.
class TTestThread : public TThread {
public:
  explicit TTestThread(std::function<void(TTestThread*)> ABody) : Body(std::move(ABody)) {}
  ~TTestThread() override {
    if (GetHandle() && !GetFinished() && GetCurrentThreadId() != GetThreadID()) {
      Terminate();
      WaitFor();
    }
    if (Freed) *Freed = true;
  }
  using TThread::SetReturnValue;
  std::function<void(TTestThread*)> Body;
  bool* Freed = nullptr;

protected:
  void Execute() override { Body(this); }
};

// Runs a plain message loop, as a host's main thread does, until a quit message or
// the safety time-out; false when the time-out ended it.
bool TimedOut = false;
void CALLBACK QuitOnTimeOut(HWND, UINT, UINT_PTR, DWORD) {
  TimedOut = true;
  PostQuitMessage(1);
}
bool PumpUntilQuit(UINT TimeoutMs = 10000) {
  TimedOut = false;
  UINT_PTR Timer = SetTimer(nullptr, 0, TimeoutMs, QuitOnTimeOut);
  MSG Msg;
  while (GetMessageW(&Msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
  KillTimer(nullptr, Timer);
  return !TimedOut;
}

}  // namespace

TEST(TThread, SynchronizeAndQueueUnderAForeignMessageLoop) {
  StartThreadSync();
  const DWORD Main = GetCurrentThreadId();
  ASSERT_EQ(MainThreadID(), Main);
  std::vector<std::string> Log;  // written on the main thread only
  std::atomic<bool> AllOnMain{true};
  auto Note = [&](const char* What) {
    if (GetCurrentThreadId() != Main) AllOnMain = false;
    Log.push_back(What);
  };
  TTestThread T([&](TTestThread* Self) {
    Self->Queue([&] { Note("queued 1"); });
    Self->Synchronize([&] { Note("synchronized"); });
    // Synchronize has returned: its call has run, and so has everything before it.
    Self->Queue([&] { Note(Log.size() == 2 ? "queued 2 after both" : "queued 2 too early"); });
    TThread::Queue(nullptr, [] { PostQuitMessage(0); });
    Self->SetReturnValue(7);
  });
  T.Start();
  ASSERT_TRUE(PumpUntilQuit());
  EXPECT_EQ(T.WaitFor(), 7u);
  EXPECT_EQ(Log, (std::vector<std::string>{"queued 1", "synchronized", "queued 2 after both"}));
  EXPECT_TRUE(AllOnMain);
}

// A library's own thread hands its calls to the thread that loaded the library,
// which runs only the host's plain message loop; once the library stopped its
// hand-over and went, the loop runs on with nothing of it left.
TEST(TThread, SynchronizeAndQueueInsideALibraryUnderTheHostsLoop) {
  HMODULE Lib = LoadLibraryW(L"classlib_sync_fixture.dll");
  ASSERT_TRUE(Lib);
  auto Start = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(Lib, "StartSyncingThread")));
  auto Finish = reinterpret_cast<void (*)(DWORD*, DWORD*)>(
      reinterpret_cast<void*>(GetProcAddress(Lib, "FinishSyncingThread")));
  ASSERT_TRUE(Start && Finish);
  Start();
  ASSERT_TRUE(PumpUntilQuit());
  DWORD QueuedOn = 0, SynchronizedOn = 0;
  Finish(&QueuedOn, &SynchronizedOn);
  EXPECT_EQ(QueuedOn, GetCurrentThreadId());
  EXPECT_EQ(SynchronizedOn, GetCurrentThreadId());
  ASSERT_TRUE(FreeLibrary(Lib));
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  PostQuitMessage(0);
  EXPECT_TRUE(PumpUntilQuit());
}

TEST(TThread, ExceptionsStayOnTheirSide) {
  std::string Seen;
  TTestThread T([&](TTestThread* Self) {
    try {
      Self->Synchronize([] { throw EConvertError(L"bad value"); });
    } catch (const EConvertError& E) {
      Seen = E.what();  // raised again in the thread that asked
    }
    // A queued call that fails is dropped inside the message loop; the loop lives on.
    Self->Queue([] { throw EAbort(L"queued failure"); });
    Self->Queue([] { PostQuitMessage(0); });
    throw EReadError(L"Execute failed");
  });
  T.Start();
  ASSERT_TRUE(PumpUntilQuit());
  T.WaitFor();
  EXPECT_EQ(Seen, "bad value");
  ASSERT_TRUE(T.GetFatalException());
  EXPECT_THROW(std::rethrow_exception(T.GetFatalException()), EReadError);

  // Polled instead of pumped, a queued failure comes out of CheckSynchronize after
  // the other calls of the round ran; WaitFor, which serves the calls too, never
  // raises one (it may run in a destructor).
  for (bool Polled : {true, false}) {
    bool Later = false;
    TTestThread Q([&](TTestThread* Self) {
      Self->Queue([] { throw EAbort(L"queued failure"); });
      Self->Queue([&] { Later = true; });
    });
    Q.Start();
    if (Polled) {
      WaitForSingleObject(Q.GetHandle(), INFINITE);
      EXPECT_THROW(TThread::CheckSynchronize(), EAbort);
    } else {
      EXPECT_NO_THROW(Q.WaitFor());
      try {
        TThread::CheckSynchronize();  // what the thread queued after WaitFor last looked
      } catch (const EAbort&) {
      }
    }
    EXPECT_TRUE(Later) << Polled;
    EXPECT_FALSE(TThread::CheckSynchronize());
  }
}

TEST(TThread, WaitForOnTheMainThreadServesTheWorkerAndOnTerminate) {
  DWORD SyncThread = 0, TerminateThread = 0;
  TTestThread T([&](TTestThread* Self) {
    Self->Synchronize([&] { SyncThread = GetCurrentThreadId(); });
    EXPECT_THROW(TThread::CheckSynchronize(), EThread);
  });
  T.OnTerminate = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &T);
    TerminateThread = GetCurrentThreadId();
  };
  T.Start();
  T.WaitFor();  // no message loop runs: WaitFor itself serves the calls
  EXPECT_EQ(SyncThread, GetCurrentThreadId());
  EXPECT_EQ(TerminateThread, GetCurrentThreadId());
  EXPECT_TRUE(T.GetFinished());
  EXPECT_THROW(T.Start(), EThread);
  // On the main thread both run at once.
  int Direct = 0;
  TThread::Synchronize(nullptr, [&] { ++Direct; });
  TThread::Queue(nullptr, [&] { ++Direct; });
  EXPECT_EQ(Direct, 2);
}

TEST(TThread, FreedThreadsDropTheirQueuedCalls) {
  bool Ran = false;
  auto* T = new TTestThread([&](TTestThread* Self) { Self->Queue([&] { Ran = true; }); });
  T->Start();
  WaitForSingleObject(T->GetHandle(), INFINITE);  // not WaitFor: that would run the call
  delete T;
  TThread::CheckSynchronize();
  EXPECT_FALSE(Ran);

  bool Freed = false;
  auto* Self = new TTestThread([](TTestThread*) {});
  Self->Freed = &Freed;
  Self->SetFreeOnTerminate(true);
  Self->Start();
  for (int I = 0; I < 200 && !Freed; ++I) Sleep(10);
  EXPECT_TRUE(Freed);
}

TEST(SyncObjs, EventsAndCriticalSections) {
  TEvent Auto(false, false);
  EXPECT_EQ(Auto.WaitFor(0), wrTimeout);
  Auto.SetEvent();
  EXPECT_EQ(Auto.WaitFor(0), wrSignaled);
  EXPECT_EQ(Auto.WaitFor(0), wrTimeout);  // an auto-reset event lets one waiter through

  const String Name = Format(L"VxClasslibTest-%u", static_cast<unsigned>(GetCurrentProcessId()));
  TEvent Named(true, false, Name), Same(true, false, Name);
  Named.SetEvent();
  EXPECT_EQ(Same.WaitFor(0), wrSignaled);
  Same.ResetEvent();
  EXPECT_EQ(Named.WaitFor(0), wrTimeout);

  TCriticalSection Lock;
  long Count = 0;
  TSimpleEvent Go;
  auto Body = [&](TTestThread*) {
    Go.WaitFor();
    for (int I = 0; I < 20000; ++I) {
      Lock.Enter();
      long V = Count;
      Count = V + 1;
      Lock.Leave();
    }
  };
  TTestThread A(Body), B(Body);
  A.Start();
  B.Start();
  Go.SetEvent();
  A.WaitFor();
  B.WaitFor();
  EXPECT_EQ(Count, 40000);
  EXPECT_TRUE(Lock.TryEnter());
  Lock.Leave();
}
