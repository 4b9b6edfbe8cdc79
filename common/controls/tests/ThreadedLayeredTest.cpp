// The threaded layered control and the wait ring: frames on the control's own
// thread, release from the starting thread, many quick start and release cycles,
// and the ring's count, atom, size, frame geometry and foreground rule.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "AnimTimers.h"
#include "Controls.h"
#include "ControlsTesting.h"
#include "GenericAnim.h"
#include "QuickDispMetrics.h"
#include "UIHelpers.h"

namespace {

// A shared timer whose clients (the threads' parasites) tick when the test says;
// callbacks run on demand as with the manual timer.
class TClientTimer final : public IQFAnimTimer {
public:
  // FLock is held through the calls, so RemoveClient on another thread waits for the tick to
  // finish. A Proc that calls AddClient, RemoveClient or Clients on this timer would lock the
  // non-recursive mutex twice.
  void TickClients() {
    std::lock_guard<std::mutex> G(FLock);
    for (const TAnimCallback& C : FClients) C.Proc(C.Object);
  }
  void RunFrames(int N) {
    // Each round walks a fresh copy, because a callback may add or remove entries and so
    // invalidate iterators into FCallbacks. One added during a round first runs in the next.
    for (int I = 0; I < N; ++I)
      for (TAnimCallback C : std::vector<TAnimCallback>(FCallbacks)) C.Proc(C.Object);
  }
  size_t Clients() {
    std::lock_guard<std::mutex> G(FLock);
    return FClients.size();
  }

  int32_t VX_FONTCACHE_CALL QueryInterface(const void*, void** O) override {
    *O = nullptr;
    return -1;
  }
  // Counts nothing: the tests keep the timer on their stack, so no Release may delete it.
  uint32_t VX_FONTCACHE_CALL AddRef() override { return 1; }
  uint32_t VX_FONTCACHE_CALL Release() override { return 1; }
  int32_t VX_FONTCACHE_CALL FramePeriod() override { return 16; }
  void VX_FONTCACHE_CALL SetInterval(int32_t) override {}
  int32_t VX_FONTCACHE_CALL PendingFrames() override { return 1; }
  int32_t VX_FONTCACHE_CALL CallbackCount() override { return int32_t(FCallbacks.size()); }
  void VX_FONTCACHE_CALL Kick() override {}
  // 1 means newly added and 2 already there; a duplicate is not stored, so one RemoveCallback is
  // enough to undo any number of adds.
  int32_t VX_FONTCACHE_CALL AddCallback(const TAnimCallback* C) override {
    for (const TAnimCallback& E : FCallbacks)
      if (E == *C) return 2;
    FCallbacks.push_back(*C);
    return 1;
  }
  int32_t VX_FONTCACHE_CALL RemoveCallback(const TAnimCallback* C) override {
    return std::erase(FCallbacks, *C) != 0;
  }
  int32_t VX_FONTCACHE_CALL RemoveObject(void* O) override {
    return std::erase_if(FCallbacks, [O](const TAnimCallback& C) { return C.Object == O; }) != 0;
  }
  int32_t VX_FONTCACHE_CALL AddClient(const TAnimCallback* C) override {
    std::lock_guard<std::mutex> G(FLock);
    FClients.push_back(*C);
    return 1;
  }
  int32_t VX_FONTCACHE_CALL IsRegistered(const TAnimCallback* C) override {
    for (const TAnimCallback& E : FCallbacks)
      if (E == *C) return 1;
    return 0;
  }
  // Taking FLock means that once this returns, no tick is still calling into O and none will
  // start, unless O is added again.
  int32_t VX_FONTCACHE_CALL RemoveClient(void* O) override {
    std::lock_guard<std::mutex> G(FLock);
    return std::erase_if(FClients, [O](const TAnimCallback& C) { return C.Object == O; }) != 0;
  }

private:
  std::mutex FLock;
  std::vector<TAnimCallback> FClients;
  // Not guarded by FLock, unlike FClients, so adding, removing and running callbacks must stay on
  // one thread.
  std::vector<TAnimCallback> FCallbacks;
};

// Atomic because a control's own thread reads it through FakeClock while the test moves it.
std::atomic<DWORD> FakeNow{1000};
DWORD WINAPI FakeClock() { return FakeNow; }

// Declare it before the control is started and let it outlive the control; otherwise one run would
// mix fake and real times.
struct TClockScope {
  TClockScope() { LayeredClock = FakeClock; }
  ~TClockScope() { LayeredClock = timeGetTime; }
};

// Records what its frames saw; Busy holds a frame until it is cleared.
class TFrameProbe : public TThreadedLayeredControl {
public:
  using TThreadedLayeredControl::TThreadedLayeredControl;
  // EndThread comes first because AnimateFrame uses this class's fields, which are gone once this
  // destructor is done. The handle is then tested with a zero timeout, so it counts as ended only
  // if the thread has already exited.
  ~TFrameProbe() override {
    EndThread();
    if (Freed) *Freed = true;
    if (ThreadEndedWhenFreed && ThreadHandle)
      *ThreadEndedWhenFreed = WaitForSingleObject(ThreadHandle, 0) == WAIT_OBJECT_0;
  }
  void AnimateFrame() override {
    FrameThread = GetCurrentThreadId();
    LastElapsed = GetElapsed();
    LastDelta = GetDelta();
    InFrame = true;
    while (Busy && !GetReleased()) YieldProcessor();
    // Counted last, so a test that sees Frames rise finds the thread, elapsed and delta values of
    // that frame already stored.
    ++Frames;
  }
  std::atomic<int> Frames{0};
  std::atomic<DWORD> FrameThread{0};
  // -1 stands for no frame yet, which a real first frame with 0 ms elapsed could not be told from
  // if these began at 0.
  std::atomic<int32_t> LastElapsed{-1}, LastDelta{-1};
  std::atomic<bool> Busy{false}, InFrame{false};
  // Points at a variable of the test, which must stay in scope until the control is freed; null
  // when the test does not ask.
  bool* Freed = nullptr;
  bool* ThreadEndedWhenFreed = nullptr;
  // Opened and closed by the test; the probe only queries it.
  HANDLE ThreadHandle = nullptr;
};

// Polls Done, ticking the timer's clients and pumping this thread's queue, for at
// most ten seconds.
template <typename F>
bool WaitFor(TClientTimer* Timer, F Done) {
  // Real time rather than FakeClock, which stands still between steps and would never reach the
  // limit. The unsigned subtraction below stays right when the tick count wraps.
  const DWORD Start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - Start > 10000) return false;
    // With a null Timer no client is ticked, which shows that the awaited step needs no frame to
    // complete.
    if (Timer) Timer->TickClients();
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
    Sleep(1);
  }
  return true;
}

int ThreadCount() {
  const HANDLE S = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 E{};
  // Thread32First fails unless the size is set beforehand.
  E.dwSize = sizeof(E);
  int N = 0;
  // The snapshot holds the threads of the whole system, whatever process id is passed, so the
  // owner is compared for each entry.
  for (BOOL Ok = Thread32First(S, &E); Ok; Ok = Thread32Next(S, &E))
    if (E.th32OwnerProcessID == GetCurrentProcessId()) ++N;
  CloseHandle(S);
  return N;
}

BOOL CALLBACK CountLayered(HWND W, LPARAM P) {
  wchar_t Name[64];
  DWORD Pid = 0;
  GetWindowThreadProcessId(W, &Pid);
  // EnumWindows reports other processes' windows too, and one of them could use the same class
  // name, so the process id is checked first.
  if (Pid == GetCurrentProcessId() && GetClassNameW(W, Name, 64) &&
      lstrcmpW(Name, TLightweightLayeredControl::ClassName) == 0)
    ++*reinterpret_cast<int*>(P);
  return TRUE;
}

int LayeredWindowCount() {
  int N = 0;
  EnumWindows(CountLayered, reinterpret_cast<LPARAM>(&N));
  return N;
}

// A hang fails the test with a reason instead of at the harness's timeout.
DWORD WINAPI Watchdog(void* Done) {
  if (WaitForSingleObject(Done, 120000) == WAIT_TIMEOUT) {
    fprintf(stderr, "start and release cycles hung\n");
    // A hung thread cannot be unwound from here, so the whole process ends, with a nonzero code
    // that the harness sees as a failure.
    ExitProcess(3);
  }
  return 0;
}

// Must match the text the ring registers, since the tests look it up in the process's atom table.
const wchar_t RingAtom[] = L"Brightmoor waiting cursor animation";

}  // namespace

TEST(ThreadedLayered, FramesRunOnTheControlsThreadWithItsClock) {
  TClientTimer Timer;
  TAnimTimerScope Scope(&Timer);
  TClockScope Clock;
  FakeNow = 1000;
  auto* L = new TFrameProbe(nullptr);
  L->Threaded = true;
  L->Start();
  // Waits without ticking, so the clock can be moved on before the test asks for a first frame.
  ASSERT_TRUE(WaitFor(nullptr, [&] { return Timer.Clients() == 1; }));
  const HWND W = L->GetHandle();
  ASSERT_NE(W, nullptr);
  EXPECT_NE(GetWindowThreadProcessId(W, nullptr), GetCurrentThreadId());
  EXPECT_TRUE(IsWindowVisible(W));

  FakeNow = 1040;
  ASSERT_TRUE(WaitFor(&Timer, [&] { return L->Frames >= 1; }));
  EXPECT_EQ(L->FrameThread, GetWindowThreadProcessId(W, nullptr));
  EXPECT_EQ(L->FrameThread, L->GetFrameThreadID());
  EXPECT_EQ(L->LastElapsed, 40);
  const int Seen = L->Frames;
  FakeNow = 1100;
  ASSERT_TRUE(WaitFor(&Timer, [&] { return L->Frames > Seen; }));
  EXPECT_EQ(L->LastElapsed, 100);
  // Elapsed counts from the start and delta from the frame before: 1100 - 1000 is 100, and 1100 -
  // 1040 is 60.
  EXPECT_EQ(L->LastDelta, 60);

  // A foreign release on the thread's window frees nothing.
  SendMessageW(W, CM_RELEASE, 0, 0);
  EXPECT_TRUE(IsWindow(W));
  bool Freed = false;
  L->Freed = &Freed;
  L->Release();
  ASSERT_TRUE(WaitFor(nullptr, [&] { return Freed; }));
  EXPECT_FALSE(IsWindow(W));
  EXPECT_EQ(Timer.Clients(), 0u);
}

TEST(ThreadedLayered, OnTheWindowThreadFromTheSharedTimer) {
  TClientTimer Timer;
  TAnimTimerScope Scope(&Timer);
  TClockScope Clock;
  FakeNow = 500;
  auto* L = new TFrameProbe(nullptr);
  L->Start();
  EXPECT_EQ(L->Frames, 1);  // added with a call at once
  FakeNow = 530;
  Timer.RunFrames(2);
  EXPECT_EQ(L->Frames, 3);
  EXPECT_EQ(L->FrameThread, GetCurrentThreadId());
  EXPECT_EQ(L->LastElapsed, 30);
  // Both frames ran at 530: the first had a delta of 30, the second 0, while elapsed stayed at 530
  // - 500.
  EXPECT_EQ(L->LastDelta, 0);
  bool Freed = false;
  L->Freed = &Freed;
  L->Release();
  ASSERT_TRUE(WaitFor(nullptr, [&] { return Freed; }));
  EXPECT_EQ(Timer.CallbackCount(), 0);
}

TEST(ThreadedLayered, ReleaseWhileDrawingFreesAfterTheThreadEnded) {
  TClientTimer Timer;
  TAnimTimerScope Scope(&Timer);
  auto* L = new TFrameProbe(nullptr);
  L->Threaded = true;
  L->Busy = true;
  L->Start();
  ASSERT_TRUE(WaitFor(&Timer, [&] { return L->InFrame.load(); }));
  const HWND W = L->GetHandle();
  // Opened while Busy holds the frame, so the thread is certainly alive and its id cannot have
  // passed to another one.
  L->ThreadHandle = OpenThread(SYNCHRONIZE, FALSE, L->GetFrameThreadID());
  ASSERT_NE(L->ThreadHandle, nullptr);
  // A copy, because L no longer exists when the handle is closed.
  const HANDLE Thread = L->ThreadHandle;
  bool Freed = false, Ended = false;
  L->Freed = &Freed;
  L->ThreadEndedWhenFreed = &Ended;
  // A foreign release on the thread's window frees nothing (it would free the
  // object on the wrong thread); it is handled while the frame is still drawn.
  PostMessageW(W, CM_RELEASE, 0, 0);
  // Busy is left set: the frame's loop ends because GetReleased turns true, not because the test
  // lets it go.
  L->Release();
  EXPECT_FALSE(Freed);
  ASSERT_TRUE(WaitFor(nullptr, [&] { return Freed; }));
  EXPECT_TRUE(Ended);
  EXPECT_FALSE(IsWindow(W));
  CloseHandle(Thread);
}

TEST(ThreadedLayered, HundredStartAndReleaseCyclesLeaveNothingBehind) {
  const HANDLE Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Started before the threads are counted, so the watchdog is in both the first count and the
  // last.
  const HANDLE Guard = CreateThread(nullptr, 0, Watchdog, Done, 0, nullptr);
  TClientTimer Timer;
  TAnimTimerScope Scope(&Timer);
  auto Cycle = [&](int I) {
    bool Freed = false;
    auto* L = new TFrameProbe(nullptr);
    L->Freed = &Freed;
    L->Threaded = true;
    L->Start();
    // One cycle in three waits for a frame, 33 of the hundred (1, 4, up to 97). The others release
    // straight after Start, however far the new thread has come.
    if (I % 3 == 1) ASSERT_TRUE(WaitFor(&Timer, [&] { return L->Frames >= 1; }));
    L->Release();
    ASSERT_TRUE(WaitFor(&Timer, [&] { return Freed; })) << "cycle " << I;
  };
  Cycle(1);  // the first start sets up what stays for the process
  const int Threads = ThreadCount();
  const DWORD Gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD User = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  const int Windows = LayeredWindowCount();
  for (int I = 0; I < 100; ++I) Cycle(I);
  EXPECT_EQ(Timer.Clients(), 0u);
  // Polled, as the count covers the whole process and may settle late.
  EXPECT_TRUE(WaitFor(nullptr, [&] { return ThreadCount() == Threads; })) << ThreadCount() << " vs " << Threads;
  EXPECT_EQ(LayeredWindowCount(), Windows);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), Gdi);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), User);
  SetEvent(Done);
  WaitForSingleObject(Guard, INFINITE);
  CloseHandle(Guard);
  CloseHandle(Done);
}

// ---- the wait ring

TEST(WaitRing, SideAndFrameGeometry) {
  EXPECT_EQ(WaitRingSide(1.0), 33);
  EXPECT_EQ(WaitRingSide(1.5), 49);
  EXPECT_EQ(WaitRingSide(2.0), 67);
  EXPECT_EQ(WaitRingSide(1.25) % 2, 1);

  // Side 33 at scale 1: centre 16, dot radius 2.2. At 1485.44 ms the pulse is at
  // its top: a regular hexagon of full dots on the widest orbit, dot 0 at angle 0.
  const float Mid = 16, R = 2.2f;
  // -1 in Opacity5 or Radius5 leaves that value unchecked.
  struct Case {
    int32_t T;
    float Opacity0, Opacity5, Radius5;
  } Cases[] = {
      {0, 0, 0, -1}, {250, 0.5f, -1, -1}, {500, 1, -1, -1}, {891, 1, -1, -1}, {1485, 1, 1, R + 0.5f}};
  for (const Case& C : Cases) {
    TWaitRingDot D[6];
    WaitRingDots(33, R, C.T, D);
    SCOPED_TRACE(C.T);
    EXPECT_NEAR(D[0].Opacity, C.Opacity0, 1e-5);
    EXPECT_NEAR(D[0].Radius, R + 0.5f, 1e-5);  // the first dot never shrinks
    if (C.Opacity5 >= 0) EXPECT_NEAR(D[5].Opacity, C.Opacity5, 1e-3);
    if (C.Radius5 >= 0) EXPECT_NEAR(D[5].Radius, C.Radius5, 1e-3);
    // The widest ring touches the square's edges, never more than a pixel past.
    for (const TWaitRingDot& Dot : D) {
      // The orbit is 16 - 2.2 + 0.5 = 14.3 and a full dot's radius 2.7, so the extremes are 16 -
      // 17 = -1 and 16 + 17 = 33; the 0.01 is for rounding.
      EXPECT_GE(Dot.X - Dot.Radius, -1.01f);
      EXPECT_LE(Dot.X + Dot.Radius, 33.01f);
      EXPECT_GE(Dot.Y - Dot.Radius, -1.01f);
      EXPECT_LE(Dot.Y + Dot.Radius, 33.01f);
    }
  }
  TWaitRingDot D[6];
  WaitRingDots(33, R, 1485, D);
  const float Orbit = Mid - R + 0.5f;
  for (int I = 0; I < 6; ++I) {
    EXPECT_NEAR(D[I].X, Mid + Orbit * std::cos(I * 6.2831853f / 6), 0.1f) << I;
    EXPECT_NEAR(D[I].Y, Mid + Orbit * std::sin(I * 6.2831853f / 6), 0.1f) << I;
  }
  // At the start the pulse is low ((sin(-60°) + 1) / 2): dot 0 at 240°, the dots
  // 12.42° apart, on the narrow orbit.
  WaitRingDots(33, R, 0, D);
  const double Deg = 180 / 3.14159265358979;
  auto AngleOf = [&](const TWaitRingDot& Dot) { return std::atan2(Dot.Y - Mid, Dot.X - Mid) * Deg; };
  // atan2 answers between -180 and 180 degrees, so 240 reads as -120.
  EXPECT_NEAR(AngleOf(D[0]), 240 - 360, 0.05);
  EXPECT_NEAR(AngleOf(D[1]) - AngleOf(D[0]), (0.15 + 0.85 * 0.0669873) * 60, 0.05);
  // The factor is about 0.767, which puts the dots 10.96 from the centre instead of 14.3.
  EXPECT_NEAR(std::hypot(D[0].X - Mid, D[0].Y - Mid), Orbit * (0.75 + 0.25 * 0.0669873), 0.01);
  // A clock far beyond a double's fractions gives a finite picture.
  WaitRingDots(33, R, INT32_MAX, D);
  for (const TWaitRingDot& Dot : D) EXPECT_TRUE(std::isfinite(Dot.X) && std::isfinite(Dot.Opacity));
}

TEST(WaitRing, NestedUsesShareOneRingAndAtom) {
  TClientTimer Timer;
  TAnimTimerScope Scope(&Timer);
  GenericAnimStart();
  ASSERT_EQ(FindAtomW(RingAtom), 0);
  const int Windows = LayeredWindowCount();

  RegisterWaitAnimAtom();  // count 0
  TWaitAnimForm* Ring = GenericAnim::WaitAnimInstance();
  ASSERT_NE(Ring, nullptr);
  EXPECT_NE(FindAtomW(RingAtom), 0);
  RegisterWaitAnimAtom();  // count 1
  EXPECT_EQ(GenericAnim::WaitAnimInstance(), Ring);
  ASSERT_TRUE(WaitFor(&Timer, [&] { return Ring->GetFrameCount() >= 2; }));
  EXPECT_EQ(LayeredWindowCount(), Windows + 1);
  const double Scale = MainDispMetrics ? MainDispMetrics->Scale : 1.0;
  EXPECT_EQ(Ring->GetSide(), WaitRingSide(Scale));
  EXPECT_EQ(Ring->GetBoundsRect().Right - Ring->GetBoundsRect().Left, Ring->GetSide());
  EXPECT_NEAR(Ring->GetDotRadius(), 2.2 * Scale, 1e-5);

  GenericAnim::ReleaseWaitAnim();  // count 0: still there
  EXPECT_EQ(GenericAnim::WaitAnimInstance(), Ring);
  EXPECT_NE(FindAtomW(RingAtom), 0);
  GenericAnim::ReleaseWaitAnim();  // −1: gone
  EXPECT_EQ(GenericAnim::WaitAnimInstance(), nullptr);
  EXPECT_EQ(FindAtomW(RingAtom), 0);
  EXPECT_EQ(LayeredWindowCount(), Windows);
  EXPECT_EQ(Timer.Clients(), 0u);
  GenericAnim::ReleaseWaitAnim();  // nothing left to release
  EXPECT_EQ(WaitAnimCount(), 0);

  // Another module of the process holds the atom: no ring here.
  const ATOM Other = AddAtomW(RingAtom);
  RegisterWaitAnimAtom();
  EXPECT_EQ(GenericAnim::WaitAnimInstance(), nullptr);
  GenericAnim::ReleaseWaitAnim();
  EXPECT_NE(FindAtomW(RingAtom), 0) << "the other module's atom stays";
  // Without this the atom would still be held, and the uses registered next would get no ring.
  DeleteAtom(Other);

  // The library's stop ends a ring whatever uses were left.
  RegisterWaitAnimAtom();
  RegisterWaitAnimAtom();
  GenericAnimStop();
  EXPECT_EQ(GenericAnim::WaitAnimInstance(), nullptr);
  EXPECT_EQ(FindAtomW(RingAtom), 0);
  EXPECT_EQ(WaitAnimWindowHook, nullptr);
}

TEST(WaitRing, HiddenWhileAnotherProgramIsInFront) {
  TClientTimer Timer;
  TAnimTimerScope Scope(&Timer);
  GenericAnimStart();
  // Static so that the lambda needs no capture and converts to a plain function pointer; atomic
  // because the ring may ask from its own thread.
  static std::atomic<bool> Front{true};
  WaitAnimForeground = [] { return Front.load(); };
  RegisterWaitAnimAtom();
  TWaitAnimForm* Ring = GenericAnim::WaitAnimInstance();
  ASSERT_NE(Ring, nullptr);
  ASSERT_TRUE(WaitFor(&Timer, [&] { return Ring->GetFrameCount() >= 1; }));
  Front = false;
  const uint32_t From = Ring->GetFrameCount();
  ASSERT_TRUE(WaitFor(&Timer, [&] { return Ring->GetAlpha() == 0; }));
  EXPECT_LE(Ring->GetFrameCount() - From, 16u);
  const TRect Parked = Ring->GetBoundsRect();
  const uint32_t Hidden = Ring->GetFrameCount();
  ASSERT_TRUE(WaitFor(&Timer, [&] { return Ring->GetFrameCount() >= Hidden + 3; }));
  EXPECT_EQ(Ring->GetBoundsRect().Left, Parked.Left) << "a hidden ring does not follow the pointer";
  Front = true;
  ASSERT_TRUE(WaitFor(&Timer, [&] { return Ring->GetAlpha() == 255; }));
  // Dot 0 needs 500 ms to reach full opacity, so a smaller elapsed time shows that the clock began
  // anew when the ring came back.
  EXPECT_LT(Ring->GetElapsed(), 500) << "fades in again";
  // Stops the ring before the hook is put back, so that no ring is running while it changes.
  GenericAnimStop();
  WaitAnimForeground = IsOwnProcessForeground;
}

TEST(WaitRing, TheWaitCursorShowsItAtTheFancyLevel) {
  CURSORINFO CI{};
  CI.cbSize = sizeof(CI);
  if (GetCursorInfo(&CI) && CI.flags == 0) GTEST_SKIP() << "no cursor on this display";
  TClientTimer Timer;
  TAnimTimerScope Scope(&Timer);
  GenericAnimStart();
  const int32_t Saved = FancyAnimationLevel;
  FancyAnimationLevel = 2;
  BeginWaitCursor();
  EXPECT_EQ(GenericAnim::WaitAnimInstance(), nullptr);
  EndWaitCursor();
  FancyAnimationLevel = 3;
  BeginWaitCursor();
  BeginWaitCursor();
  EXPECT_NE(GenericAnim::WaitAnimInstance(), nullptr);
  // Ends only the inner of two nested waits, so the ring must outlast it.
  EndWaitCursor();
  EXPECT_NE(GenericAnim::WaitAnimInstance(), nullptr);
  EndWaitCursor();
  EXPECT_EQ(GenericAnim::WaitAnimInstance(), nullptr);
  EXPECT_EQ(FindAtomW(RingAtom), 0);
  FancyAnimationLevel = Saved;
  GenericAnimStop();
}
