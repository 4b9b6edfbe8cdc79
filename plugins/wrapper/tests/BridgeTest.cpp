// The bridge between two processes: this program is the server, the stand-in
// bridge program (of this bitness or the other) the client, in the mode that
// VX_BRIDGE_MODE gives it.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "KXBridgeIntf.h"
#include "StandInBridgeIds.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The steady clock does not move when the system time is set, so the limits checked with this
// hold. The cast drops fractions: 99.9 ms counts as 99.
int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count();
}

// Records what the bridge reports, for the tests to read afterwards. The callbacks may run on a
// thread other than the test's, hence the atomics and the lock around the log.
class TTestBridge : public TBridge {
 public:
  // Shutdown has to run here and not only in the base's destructor: by then Log and DoDisconnected
  // would no longer reach these overrides, and FLog would be gone.
  ~TTestBridge() override { Shutdown(); }

  bool Logged(const String& Text) {
    std::lock_guard l(FLogLock);
    for (const String& s : FLog)
      if (s.find(Text) != String::npos) return true;
    return false;
  }

  // -1 stands for no disconnect so far; WaitForDisconnect waits for any value from 0 up.
  std::atomic<int> Reason{-1};
  std::atomic<DWORD> DisconnectedOn{0};
  std::atomic<DWORD> DoubledOn{0};
  std::atomic<bool> InRequest{false};
  std::atomic<bool> DoubledInRequest{false};

 protected:
  void Log(const String& Text) override {
    std::lock_guard l(FLogLock);
    FLog.push_back(Text);
  }
  void DoDisconnected(int R) override {
    // The thread is stored before the reason, so whoever sees a Reason of 0 or more also finds
    // DisconnectedOn filled in.
    DisconnectedOn = GetCurrentThreadId();
    Reason = R;
  }
  // Only smDouble is answered, in place: the message that came in carries the doubled Arg1 back.
  // False leaves any other id unhandled.
  bool HandleMessage(int, TBridgeMessage* Message) override {
    if (Message->Header()->Id != smDouble) return false;
    DoubledOn = GetCurrentThreadId();
    DoubledInRequest = InRequest.load();
    Message->Header()->Arg1 *= 2;
    return true;
  }

 private:
  std::mutex FLogLock;
  std::vector<String> FLog;
};

bool Is64() { return sizeof(void*) == 8; }

class TBridgePair : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const bool Other = GetParam();
    // The inequality picks the bitness: a 64-bit test with Other set asks for true != true, the
    // 32-bit program; a 32-bit one asks for false != true, the 64-bit program.
    Program = BridgeProgramPath(Is64() != Other);
    if (Other && GetFileAttributesW(Program.c_str()) == INVALID_FILE_ATTRIBUTES) {
      char Require[8] = {};
      // When the variable is not set, the zeroed buffer stays an empty string and the test is
      // skipped. A build that must cover both bitnesses sets it to 1, which turns the skip into a
      // failure.
      GetEnvironmentVariableA("VX_REQUIRE_OTHER_BITNESS", Require, sizeof Require);
      if (std::string(Require) == "1") FAIL() << "the other bitness's bridge program is missing";
      GTEST_SKIP() << "the other bitness is not built";
    }
    Bridge = std::make_unique<TTestBridge>();
  }

  void TearDown() override {
    Bridge.reset();
    if (Process != INVALID_HANDLE_VALUE) {
      // The stand-in ends when the server leaves; one that hangs on purpose is ended here.
      if (WaitForSingleObject(Process, 10000) != WAIT_OBJECT_0) TerminateProcess(Process, 1);
      CloseHandle(Process);
    }
    // A null value removes the variable, so that this test's mode does not reach a program started
    // later.
    SetEnvironmentVariableW(L"VX_BRIDGE_MODE", nullptr);
  }

  bool Start(const wchar_t* Mode, uint32_t ConnectTimeout = BridgeConnectTimeout, HANDLE Job = nullptr) {
    // A new process gets its environment when it is created, so the mode must be set before the
    // start.
    SetEnvironmentVariableW(L"VX_BRIDGE_MODE", Mode);
    Process = StartBridge(*Bridge, Program, false, Job, ConnectTimeout);
    return Process != INVALID_HANDLE_VALUE && Bridge->IsConnected();
  }

  // One request: Arg1 and two payload words; true when the reply echoes them.
  bool Echo(int32_t Tag, uint32_t Word, uint32_t Timeout = BridgeDefaultTimeout) {
    TBridgeMessage* m = Bridge->NewMessage(bcMessages, smEcho, bmfWantsReply);
    m->Header()->Arg1 = Tag;
    std::memcpy(m->Payload(), &Word, 4);
    // The word goes to the start of the payload and the tag to its very end, so a reply cut short
    // or shifted shows at one end or the other.
    std::memcpy(m->Payload() + m->PayloadSize() - 4, &Tag, 4);
    bool Ok = Bridge->SendMessage(bcMessages, m, false, Timeout);
    uint32_t w = 0;
    int32_t t = 0;
    std::memcpy(&w, m->Payload(), 4);
    std::memcpy(&t, m->Payload() + m->PayloadSize() - 4, 4);
    // The reply comes back in the same message object. After a failed send the object may still
    // hold the words just written, so the comparison counts only together with the send's own
    // result.
    Ok = Ok && m->Header()->Id == bmReply && m->Header()->Arg1 == Tag && w == Word && t == Tag;
    // Released only after the reply has been read out of it.
    m->Release();
    return Ok;
  }

  bool WaitForDisconnect(uint32_t Timeout) {
    // Waiting through the bridge, rather than sleeping, lets work meant for this thread run
    // meanwhile.
    return Bridge->WaitUntil([&] { return Bridge->Reason.load() >= 0; }, Timeout);
  }

  String Program;
  std::unique_ptr<TTestBridge> Bridge;
  HANDLE Process = INVALID_HANDLE_VALUE;
};

TEST_P(TBridgePair, TwoThreadsGetOnlyTheirOwnReplies) {
  ASSERT_TRUE(Start(L"echo"));
  std::atomic<int> Failures{0};
  // Both threads send the same words and differ only in the tag, so a reply handed to the wrong
  // thread fails in Echo. Failures are counted and checked once after the joins, not reported
  // 20,000 times over.
  auto Run = [&](int32_t Tag) {
    for (uint32_t i = 0; i < 10000; ++i)
      if (!Echo(Tag, i)) ++Failures;
  };
  std::thread a(Run, 1), b(Run, 2);
  a.join();
  b.join();
  EXPECT_EQ(Failures.load(), 0);
  EXPECT_TRUE(Bridge->IsConnected());
}

TEST_P(TBridgePair, ARequestArrivingDuringTheWaitIsServedInIt) {
  ASSERT_TRUE(Start(L"echo"));
  TBridgeMessage* m = Bridge->NewMessage(bcMessages, smCallBack, bmfWantsReply);
  m->Header()->Arg1 = 21;
  // The flag is up only while SendMessage runs, so DoubledInRequest can be true only if
  // HandleMessage ran inside that call.
  Bridge->InRequest = true;
  EXPECT_TRUE(Bridge->SendMessage(bcMessages, m, false));
  Bridge->InRequest = false;
  // 21 doubled by HandleMessage, brought back in the outer request's reply.
  EXPECT_EQ(m->Header()->Arg1, 42);
  // The thread that waits for its reply must serve the request itself; a handler run on some
  // helper thread would fail here.
  EXPECT_EQ(Bridge->DoubledOn.load(), GetCurrentThreadId());
  EXPECT_TRUE(Bridge->DoubledInRequest.load());
  m->Release();
}

TEST_P(TBridgePair, AMessageBeforeConnectIsHandledAfterIt) {
  // Sent as soon as this side stands, before the stand-in has its connected reply.
  Bridge->OnConnected = [&] { Bridge->SendMessage(bcMessages, Bridge->NewMessage(bcMessages, smEarly), true); };
  // OnConnected has to be set before this call, because the connection is made inside it.
  ASSERT_TRUE(Start(L"echo"));
  TBridgeMessage* q = Bridge->NewMessage(bcMessages, smQueryEarly, bmfWantsReply);
  ASSERT_TRUE(Bridge->SendMessage(bcMessages, q, false));
  EXPECT_EQ(q->Header()->Arg1, 1);  // handled once
  EXPECT_EQ(q->Header()->Arg3, 1u);  // and only when connected
  q->Release();
}

TEST_P(TBridgePair, TheProgramGetsTheCommandLine) {
  ASSERT_TRUE(Start(L"echo"));
  TBridgeMessage* m = Bridge->NewMessage(bcMessages, smCommandLine, bmfWantsReply);
  ASSERT_TRUE(Bridge->SendMessage(bcMessages, m, false));
  // The two spaces are right: one follows the quoted program, and the arguments begin with one of
  // their own.
  EXPECT_EQ(m->GetText(), L"\"" + Program + L"\"  -wrapper -address \"" + Bridge->GetAddress() + L"\"");
  m->Release();
}

TEST_P(TBridgePair, ACrashIsNoticedAtOnce) {
  ASSERT_TRUE(Start(L"crash=1"));
  EXPECT_FALSE(Echo(1, 1));
  // Taken right after the request fails, before the waits below add their own time.
  const auto Failed = Clock::now();
  FILETIME Created, Exited, k, u, NowTime;
  // The exit time that GetProcessTimes gives is defined only once the process has ended.
  ASSERT_EQ(WaitForSingleObject(Process, 5000), WAIT_OBJECT_0);
  GetSystemTimeAsFileTime(&NowTime);
  ASSERT_TRUE(GetProcessTimes(Process, &Created, &Exited, &k, &u));
  // From the program's end to the request's failure (both in 100 ns units).
  auto Ticks = [](FILETIME f) { return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  // Time since the exit less time since the failure leaves the time between them. If the program
  // ended 12,000,000 ticks ago, that is 1200 ms; with the failure 900 ms ago, the crash was
  // noticed after 300 ms.
  const int64_t Noticed = int64_t(Ticks(NowTime) - Ticks(Exited)) / 10000 - MsSince(Failed);
  EXPECT_LT(Noticed, 1000);
  EXPECT_EQ(Bridge->Reason.load(), drPeerSilent);
  EXPECT_EQ(Bridge->DisconnectedOn.load(), GetCurrentThreadId());
  EXPECT_TRUE(Bridge->Logged(L"Disconnect - reason=0"));
}

TEST_P(TBridgePair, ASilentPeerIsLostAfterThePeerTimeOut) {
  ASSERT_TRUE(Start(L"silent"));
  const auto t0 = Clock::now();
  EXPECT_FALSE(Echo(1, 1, 30000));
  // The request itself would wait 30 seconds, so an end within 3.5 can only come from the peer's
  // silence.
  EXPECT_LE(MsSince(t0), 3500);
  EXPECT_TRUE(WaitForDisconnect(5000));
  EXPECT_EQ(Bridge->Reason.load(), drPeerSilent);
  TerminateProcess(Process, 1);  // it waits for ever on purpose
}

TEST_P(TBridgePair, AHungPeerThatPingsEndsAtTheRequestsTimeOut) {
  ASSERT_TRUE(Start(L"hang=2"));
  EXPECT_TRUE(Echo(1, 1));
  const auto t0 = Clock::now();
  EXPECT_FALSE(Echo(2, 2, 4000));
  // The 100 ms below the time-out leave room for coarse timers.
  EXPECT_GE(MsSince(t0), 3900);
  EXPECT_TRUE(Bridge->IsConnected());  // its pings still come
  // Ended here, or TearDown would wait its full 10 seconds for a hung program.
  TerminateProcess(Process, 1);
}

TEST_P(TBridgePair, AProgramThatNeverConnectsIsEnded) {
  EXPECT_FALSE(Start(L"never-connect", 3000));
  // No handle comes back from the failed start, so a leftover program has to be looked for in the
  // system's process list.
  EXPECT_EQ(Process, INVALID_HANDLE_VALUE);
  // No stand-in of ours is left running.
  HANDLE Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W e{};
  // Process32FirstW fails when the size is not set; the loop would then never run and the count of
  // 0 would prove nothing.
  e.dwSize = sizeof e;
  int Left = 0;
  for (BOOL More = Process32FirstW(Snapshot, &e); More; More = Process32NextW(Snapshot, &e))
    if (e.th32ParentProcessID == GetCurrentProcessId() && _wcsicmp(e.szExeFile, L"kxbridge.exe") == 0) {
      HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, e.th32ProcessID);
      // An ended process can still be opened while someone holds a handle to it, so being listed
      // is not enough: only a wait that times out shows one still running.
      if (p && WaitForSingleObject(p, 0) == WAIT_TIMEOUT) ++Left;
      if (p) CloseHandle(p);
    }
  CloseHandle(Snapshot);
  EXPECT_EQ(Left, 0);
}

TEST_P(TBridgePair, ACorruptRingDisconnectsCleanly) {
  struct TCase {
    const wchar_t* Mode;
    const wchar_t* Field;
  };
  for (const TCase& c : {TCase{L"corrupt=header", L"publish frontier"}, TCase{L"corrupt=count", L"byte count"},
                         TCase{L"corrupt=next", L"next index"}}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Mode)));
    // Each case needs a bridge and a process of its own, so the fixture's teardown is called by
    // hand for the ones before.
    TearDown();
    Bridge = std::make_unique<TTestBridge>();
    // TearDown closes the handle but leaves its value in the member.
    Process = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(Start(c.Mode));
    EXPECT_FALSE(Echo(1, 1));
    EXPECT_TRUE(WaitForDisconnect(5000));
    EXPECT_EQ(Bridge->Reason.load(), drPeerSilent);
    EXPECT_NE(Bridge->GetBrokenReason().find(c.Field), String::npos) << testing::PrintToString(Bridge->GetBrokenReason());
  }
}

TEST_P(TBridgePair, GarbageIsRefusedAndDisconnects) {
  ASSERT_TRUE(Start(L"garbage"));
  EXPECT_FALSE(Echo(1, 1));
  EXPECT_TRUE(WaitForDisconnect(5000));
  EXPECT_EQ(Bridge->Reason.load(), drPeerSilent);
  EXPECT_NE(Bridge->GetBrokenReason().find(L"message size"), String::npos);
  // The stand-in saw its unknown request and its oversized resize answered with failure.
  ASSERT_EQ(WaitForSingleObject(Process, 10000), WAIT_OBJECT_0);
  DWORD Code = 1;
  GetExitCodeProcess(Process, &Code);
  EXPECT_EQ(Code, 0u);
}

TEST_P(TBridgePair, ClosingTheJobEndsTheProgram) {
  HANDLE Job = CreateBridgeJob();
  ASSERT_TRUE(Job);
  ASSERT_TRUE(Start(L"echo", BridgeConnectTimeout, Job));
  EXPECT_TRUE(Echo(1, 1));
  // The bridge is still up here, so the program's end comes from the job's last handle closing and
  // not from the server leaving.
  CloseHandle(Job);
  EXPECT_EQ(WaitForSingleObject(Process, 10000), WAIT_OBJECT_0);
}

INSTANTIATE_TEST_SUITE_P(SameBitness, TBridgePair, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(OtherBitness, TBridgePair, ::testing::Values(true));

TEST(BridgeStart, PathsAndArguments) {
  // The folder outlasts this test, so it is set again at the end.
  SetBridgeFolder(L"C:\\Program Files\\Loomwave\\System\\Tools\\Bridge");
  EXPECT_EQ(BridgeProgramPath(false), L"C:\\Program Files\\Loomwave\\System\\Tools\\Bridge\\32bit\\kxbridge.exe");
  EXPECT_EQ(BridgeProgramPath(true), L"C:\\Program Files\\Loomwave\\System\\Tools\\Bridge\\64bit\\kxbridge.exe");
  EXPECT_EQ(BridgeArguments(L"{A}1", false), L" -wrapper -address \"{A}1\"");
  EXPECT_EQ(BridgeArguments(L"{A}1", true), L" -wrapper -address \"{A}1\" -dpiaware");
  SetBridgeFolder(L"");
}

TEST(BridgeStart, AMissingProgramGivesMinusOne) {
  // The failure value is not null, so a caller must compare with INVALID_HANDLE_VALUE; a null test
  // would take it for a process.
  EXPECT_EQ(StartBridgeProgram(L"C:\\no such folder\\kxbridge.exe", L"{x}", false, nullptr), INVALID_HANDLE_VALUE);
  TTestBridge Bridge;
  EXPECT_EQ(StartBridge(Bridge, L"C:\\no such folder\\kxbridge.exe", false, nullptr, 3000), INVALID_HANDLE_VALUE);
}

}  // namespace

namespace {

// Work handed to the owner thread from another one runs there while the owner
// waits in the bridge (this thread has no message loop of its own).
TEST(BridgeStart, OwnerThreadWorkAndNotifyRunOnTheOwner) {
  TTestBridge Bridge;
  std::atomic<DWORD> RanOn{0}, QueuedOn{0}, NotifiedOn{0};
  std::atomic<bool> Returned{false};
  Bridge.OnNotify = [&](WPARAM w, LPARAM l) {
    if (w == 7 && l == 9) NotifiedOn = GetCurrentThreadId();
  };
  std::thread Other([&] {
    Bridge.RunOnOwnerThread([&] { RanOn = GetCurrentThreadId(); }, roPostAndWait);
    Returned = RanOn.load() != 0;  // mode 1 returns only after the work ran
    Bridge.RunOnOwnerThread([&] { QueuedOn = GetCurrentThreadId(); }, roQueue);
    Bridge.PostNotify(7, 9);
  });
  // This must come before the join: the other thread is blocked in roPostAndWait until this one
  // runs its work, and joining first would leave both waiting for ever. Both values are awaited,
  // as the queued work and the notification need not be done when the thread ends.
  EXPECT_TRUE(Bridge.WaitUntil([&] { return NotifiedOn.load() != 0 && QueuedOn.load() != 0; }, 10000));
  Other.join();
  EXPECT_TRUE(Returned.load());
  EXPECT_EQ(RanOn.load(), GetCurrentThreadId());
  EXPECT_EQ(QueuedOn.load(), GetCurrentThreadId());
  EXPECT_EQ(NotifiedOn.load(), GetCurrentThreadId());
}

}  // namespace

namespace {

// The pipes on their own, both ends in this process.
TEST(Pipes, ANamelessPipeTakesAGuidNameThatTheOtherEndOpens) {
  TMultiMessageWriter Writer;
  ASSERT_TRUE(Writer.Open(L"", 64, 4));
  const String Name = Writer.GetName();
  // 32 hex digits, 4 hyphens and 2 braces.
  ASSERT_EQ(Name.size(), 38u);
  EXPECT_EQ(Name.front(), L'{');
  EXPECT_EQ(Name.back(), L'}');
  TMultiMessageReader Reader;
  ASSERT_TRUE(Reader.Open(Name, 64, 4));
  EXPECT_EQ(Writer.Write("hello", 5, 1000), 5u);
  char Buffer[64] = {};
  // The length written comes back, not the element size of 64. The zeroed buffer ends the string,
  // since no terminator was sent.
  EXPECT_EQ(Reader.Read(Buffer, sizeof Buffer, 1000), 5u);
  EXPECT_STREQ(Buffer, "hello");

  TMultiMessageWriter Other;
  ASSERT_TRUE(Other.Open(L"", 64, 4));
  EXPECT_NE(Other.GetName(), Name);
}

TEST(Pipes, AnOpenerChecksWhatItFinds) {
  TMultiMessageWriter Writer;
  ASSERT_TRUE(Writer.Open(L"", 64, 4));
  // A block smaller than the ring needs cannot be opened as one.
  TMultiMessageReader Bigger;
  // The ring asked for holds 16 times 4096, or 65,536 bytes, against the 256 of the one that was
  // made; the difference is too large for page rounding to hide.
  EXPECT_FALSE(Bigger.Open(Writer.GetName(), 4096, 16));
  EXPECT_TRUE(Bigger.GetName().empty());
  // A block whose positions no sound peer writes.
  static_cast<TRingHeader*>(Writer.GetMemory())->WritePos = 99;
  TMultiMessageReader Reader;
  // The sizes match this time, so only the position of 99 in a ring of 4 can be the ground for
  // refusal.
  EXPECT_FALSE(Reader.Open(Writer.GetName(), 64, 4));
}

TEST(Pipes, ASingleMessageWriterWaitsForTheAcknowledgement) {
  TSingleMessageWriter Writer;
  ASSERT_TRUE(Writer.Open(L"", 16, 0));
  TSingleMessageReader Reader(false);
  ASSERT_TRUE(Reader.Open(Writer.GetName(), 16, 0));
  // Never acknowledged: the write fails after its time-out.
  const auto t0 = Clock::now();
  // A result of 0 means not acknowledged, not unwritten: the read below still finds the text in
  // the block.
  EXPECT_EQ(Writer.Write("abc", 3, 100), 0u);
  EXPECT_GE(MsSince(t0), 90);
  char Buffer[32] = {};
  EXPECT_EQ(Reader.Read(Buffer, sizeof Buffer, 1000), 16u);  // the whole block
  EXPECT_STREQ(Buffer, "abc");
  // Acknowledged while the writer waits.
  std::thread Ack([&] {
    char b[16];
    if (Reader.Read(b, sizeof b, 5000)) Reader.Acknowledge();
  });
  // Of the 24 bytes only the block's 16 are taken, and the result says so; a caller with more to
  // send must look at it.
  EXPECT_EQ(Writer.Write("much longer than sixteen", 24, 5000), 16u);
  Ack.join();
  // An aborted end fails every read at once.
  Reader.Abort();
  const auto t1 = Clock::now();
  EXPECT_EQ(Reader.Read(Buffer, sizeof Buffer, 5000), 0u);
  // The second read shows that the abort lasts and is not used up by the first.
  EXPECT_EQ(Reader.Read(Buffer, sizeof Buffer, 5000), 0u);
  EXPECT_LT(MsSince(t1), 1000);
}

}  // namespace

namespace {

TEST(BridgeStart, StartsRunOneAtATimeInTheOrderAsked) {
  TTestBridge First, Second;
  TBridgeLoaderQueue& Queue = TBridgeLoaderQueue::Instance();
  ASSERT_TRUE(Queue.Enter(First, 1000));
  // Second gives up after 200 ms and has to ask again once First has left.
  EXPECT_FALSE(Queue.Enter(Second, 200));  // the first start still runs
  Queue.Leave(First);
  EXPECT_TRUE(Queue.Enter(Second, 1000));
  // The queue is one for the whole process, so a start that never leaves would block later ones.
  Queue.Leave(Second);
}

}  // namespace

namespace {

// A bridge with one more data share, as a bridged plugin adds its own.
class TDataBridge : public TTestBridge {
 public:
  // The share is added before Connect, under index 3 and with 64 bytes.
  TDataBridge() { AddChannel(std::make_unique<TBridgeDataShare>(this, 3, false, TBridgeShareConfig{64, 0})); }
  // Asked for anew on each use, because a resize may map the share at another address; a pointer
  // kept across one could be stale.
  uint8_t* View() { return static_cast<uint8_t*>(static_cast<TBridgeDataShare*>(GetChannel(3))->GetView()); }
};

TEST(BridgeStart, DataSharesResizeHereWithinTheirBounds) {
  TDataBridge Bridge;
  // No program is started: connecting sets up this side alone, which is all that resizing here
  // needs.
  ASSERT_TRUE(Bridge.Connect());
  int Resized = -1;
  Bridge.OnDataShareResized = [&](int Index) { Resized = Index; };
  std::memcpy(Bridge.View(), "kept", 4);
  // From 64 bytes to 1,048,576. The four bytes written before must survive, and the callback must
  // name the share.
  ASSERT_TRUE(Bridge.ResizeDataShare(3, 1 << 20, true));
  EXPECT_EQ(Resized, 3);
  EXPECT_EQ(Bridge.GetChannel(3)->GetElementSize(), 1u << 20);
  EXPECT_EQ(std::memcmp(Bridge.View(), "kept", 4), 0);
  Bridge.View()[(1 << 20) - 1] = 1;  // the whole new size is mapped
  // Reset, so that a callback from the next call would show.
  Resized = -1;
  EXPECT_TRUE(Bridge.GrowDataShare(3, 4096, true));  // already larger: nothing to do
  EXPECT_EQ(Resized, -1);
  // Not a data share, the sequence counter, or beyond the bound.
  EXPECT_FALSE(Bridge.ResizeDataShare(bcMessages, 4096, false));
  EXPECT_FALSE(Bridge.ResizeDataShare(bcSequence, 4096, false));
  EXPECT_FALSE(Bridge.ResizeDataShare(3, uint32_t(BridgeMaxDataShareSize + 1), false));
  // No channel was added under index 7.
  EXPECT_FALSE(Bridge.ResizeDataShare(7, 4096, false));
}

}  // namespace
