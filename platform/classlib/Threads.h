#pragma once
// Threads of our class library, and the calls they hand to the main thread.
//
// Synchronize and Queue work without an application object and under a message
// loop that belongs to someone else (the workstation, when we are its plugin): a
// hidden message-only window of the main thread receives a posted message and runs
// the waiting calls. CheckSynchronize runs them too, for a main thread that polls.
#include <windows.h>

#include <atomic>
#include <exception>
#include <functional>

#include "Classes.h"

// The thread that runs the waiting calls. It is the thread that first set up this
// library's static data, until StartThreadSync names another one.
uint32_t MainThreadID();
bool OnMainThread();
// Makes the calling thread the main thread and gives it the hidden window. TThread
// does this itself when a thread is started from the main thread.
void StartThreadSync();
// Runs what is still waiting and removes the window. Call it on the main thread
// before the module that holds this library is unloaded.
void StopThreadSync();

class TThread : public TObject {
public:
  using TThreadMethod = std::function<void()>;

  // A thread is created stopped; Start runs Execute on a new thread.
  TThread() = default;
  // Terminates and waits for a thread that still runs, and drops its queued calls.
  // A derived class whose Execute uses its own members must stop the thread in its
  // own destructor (Terminate, WaitFor): those members are gone by the time this runs.
  ~TThread() override;

  void Start();
  void Terminate() { FTerminated = true; }
  bool GetTerminated() const { return FTerminated; }
  // Waits for the end of Execute and returns ReturnValue. On the main thread the
  // waiting calls of other threads run meanwhile, so a thread that synchronizes
  // before it ends cannot deadlock against its waiter.
  uint32_t WaitFor();
  bool GetFinished() const { return FFinished; }
  HANDLE GetHandle() const { return FHandle; }
  uint32_t GetThreadID() const { return FThreadID; }
  bool GetFreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
  uint32_t GetReturnValue() const { return FReturnValue; }
  // The exception that ended Execute, if one did; it never leaves the thread.
  std::exception_ptr GetFatalException() const { return FFatalException; }

  // Called on the main thread after Execute ends.
  TNotifyEvent OnTerminate;

  // Runs Method on the main thread and waits for it; an exception of Method is
  // raised again here. Called on the main thread, Method runs at once.
  void Synchronize(const TThreadMethod& Method) { Synchronize(this, Method); }
  static void Synchronize(TThread* AThread, const TThreadMethod& Method);
  // Hands Method to the main thread without waiting (at once on the main thread).
  void Queue(const TThreadMethod& Method) { Queue(this, Method); }
  static void Queue(TThread* AThread, const TThreadMethod& Method);
  // Drops the calls that AThread queued and that have not run yet.
  static void RemoveQueuedEvents(TThread* AThread);
  // On the main thread: runs the waiting calls, waiting up to Timeout ms for one
  // when there is none; true when any ran. An exception of a queued call is raised
  // here after the others ran. Called on another thread it raises EThread.
  static bool CheckSynchronize(uint32_t Timeout = 0);

protected:
  virtual void Execute() = 0;
  // Runs OnTerminate on the main thread.
  virtual void DoTerminate();
  void SetReturnValue(uint32_t Value) { FReturnValue = Value; }

private:
  static unsigned __stdcall ThreadProc(void* Param);

  HANDLE FHandle = nullptr;
  uint32_t FThreadID = 0;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  bool FFreeOnTerminate = false;
  uint32_t FReturnValue = 0;
  std::exception_ptr FFatalException;
};
