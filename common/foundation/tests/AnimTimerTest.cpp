// The font-cache stand-in's shared animation timer: frames on the registering
// thread's window, the answer codes, removal (also during a frame) and the clients
// on the tick thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "AnimCallback.h"

namespace {

struct TTimerLib {
  HMODULE Lib = nullptr;
  IQFAnimTimer* Timer = nullptr;
  TTimerLib() {
    const std::wstring Name = std::wstring(VX_GLYPHHOLD_DIR) + (sizeof(void*) == 8 ? L"\\Glyphhold_x64.dll" : L"\\Glyphhold.dll");
    Lib = LoadLibraryW(Name.c_str());
    auto Acquire = Lib ? reinterpret_cast<TAcquireSharedAnimTimer>(reinterpret_cast<void*>(GetProcAddress(Lib, "AcquireSharedAnimTimer"))) : nullptr;
    if (Acquire) Timer = Acquire();
  }
  ~TTimerLib() {
    if (Timer) Timer->Release();  // stops the tick thread before the library goes
    if (Lib) FreeLibrary(Lib);
  }
};

// Runs this thread's messages until Done holds or 10 s passed.
bool PumpUntil(const std::function<bool()>& Done) {
  const DWORD Start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - Start > 10000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
  }
  return true;
}

struct TCounter {
  std::atomic<int> Calls{0};
  std::atomic<DWORD> Thread{0};
  int Pending = 0;
  IQFAnimTimer* Timer = nullptr;
  TAnimCallback Other{};  // removed by this one's call when set
  static void Proc(void* P) {
    auto* C = static_cast<TCounter*>(P);
    ++C->Calls;
    C->Thread = GetCurrentThreadId();
    if (C->Timer) C->Pending = C->Timer->PendingFrames();
    if (C->Other.Proc) C->Timer->RemoveCallback(&C->Other);
  }
  static void Proc2(void* P) { Proc(P); }
  TAnimCallback Callback() { return {this, Proc}; }
};

}  // namespace

TEST(AnimTimer, FramesOnTheRegisteringThreadAndAnswerCodes) {
  TTimerLib L;
  ASSERT_TRUE(L.Timer);
  IQFAnimTimer* T = L.Timer;
  T->SetInterval(10);
  EXPECT_EQ(T->FramePeriod(), 10);
  TCounter A;
  A.Timer = T;
  const TAnimCallback CA = A.Callback(), CA2{&A, TCounter::Proc2}, None{&A, nullptr};
  EXPECT_EQ(T->AddCallback(&None), 0);
  EXPECT_EQ(T->AddCallback(&CA), 1);
  EXPECT_EQ(T->AddCallback(&CA), 2);
  EXPECT_EQ(T->AddCallback(&CA2), 1);  // the same object with another procedure is another callback
  EXPECT_EQ(T->CallbackCount(), 2);
  EXPECT_TRUE(T->IsRegistered(&CA));
  ASSERT_TRUE(PumpUntil([&] { return A.Calls >= 6; }));
  EXPECT_EQ(A.Thread, GetCurrentThreadId());
  EXPECT_GE(A.Pending, 1);
  // Remove one, then every callback of the object.
  EXPECT_TRUE(T->RemoveCallback(&CA2));
  EXPECT_FALSE(T->RemoveCallback(&CA2));
  EXPECT_FALSE(T->IsRegistered(&CA2));
  EXPECT_EQ(T->CallbackCount(), 1);
  EXPECT_TRUE(T->AddCallback(&CA2));
  EXPECT_TRUE(T->RemoveObject(&A));
  EXPECT_FALSE(T->RemoveObject(&A));
  EXPECT_EQ(T->CallbackCount(), 0);
  // No call after the removal, even with a frame message already waiting.
  const int Before = A.Calls;
  TCounter Frames;
  const TAnimCallback CF = Frames.Callback();
  EXPECT_EQ(T->AddCallback(&CF), 1);
  ASSERT_TRUE(PumpUntil([&] { return Frames.Calls >= 4; }));
  EXPECT_EQ(A.Calls, Before);
  T->RemoveObject(&Frames);
}

TEST(AnimTimer, RemovedDuringAFrameIsNotCalled) {
  TTimerLib L;
  ASSERT_TRUE(L.Timer);
  IQFAnimTimer* T = L.Timer;
  T->SetInterval(10);
  // A runs before B in each frame and removes B in its first one.
  TCounter A, B;
  A.Timer = T;
  A.Other = B.Callback();
  const TAnimCallback CA = A.Callback(), CB = B.Callback();
  ASSERT_EQ(T->AddCallback(&CA), 1);
  ASSERT_EQ(T->AddCallback(&CB), 1);
  ASSERT_TRUE(PumpUntil([&] { return A.Calls >= 4; }));
  EXPECT_EQ(B.Calls, 0);
  T->RemoveObject(&A);
}

TEST(AnimTimer, ClientsRunOnTheTickThread) {
  TTimerLib L;
  ASSERT_TRUE(L.Timer);
  IQFAnimTimer* T = L.Timer;
  T->SetInterval(10);
  TCounter C;
  const TAnimCallback CC = C.Callback();
  EXPECT_EQ(T->AddClient(&CC), 1);
  ASSERT_TRUE(PumpUntil([&] { return C.Calls >= 3; }));
  EXPECT_NE(C.Thread, GetCurrentThreadId());
  EXPECT_TRUE(T->RemoveClient(&C));
  EXPECT_FALSE(T->RemoveClient(&C));
  const int After = C.Calls;
  // Frames go on (a callback counts them); the removed client is not called.
  TCounter Frames;
  const TAnimCallback CF = Frames.Callback();
  ASSERT_EQ(T->AddCallback(&CF), 1);
  ASSERT_TRUE(PumpUntil([&] { return Frames.Calls >= 4; }));
  EXPECT_EQ(C.Calls, After);
  T->RemoveObject(&Frames);
}
