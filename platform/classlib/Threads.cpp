#include "Threads.h"

#include <process.h>

#include <deque>
#include <mutex>

namespace {

// Posted to the hidden window: calls are waiting.
constexpr UINT WM_SYNC = WM_USER + 1;
const wchar_t SyncWindowClass[] = L"TThreadSyncWindow";

struct TSyncEntry {
  TThread* Thread;
  TThread::TThreadMethod Method;
  HANDLE Done;  // set by the main thread after a synchronous call; nil for a queued one
  std::exception_ptr Error;
};

std::mutex SyncLock;
std::deque<TSyncEntry*> SyncList;
HWND SyncWindow = nullptr;
// Recorded by the static initialisation, which runs on the thread that loads the
// module: the main thread of a program, the host's loading thread for a library.
std::atomic<DWORD> MainThread{GetCurrentThreadId()};

// Signalled while calls are waiting, so that a main thread blocked in WaitFor wakes.
HANDLE SyncEvent() {
  static HANDLE Event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return Event;
}

// Runs the waiting calls where no one could take a failure of a queued call: in the
// host's message loop, in WaitFor (perhaps inside a destructor) and at the stop.
// The failure is reported to the debugger and the calls after it still run.
void RunWaitingCalls() {
  try {
    TThread::CheckSynchronize(0);
  } catch (const std::exception& E) {
    OutputDebugStringA((std::string("Queued call failed: ") + E.what()).c_str());
  } catch (...) {
    OutputDebugStringA("Queued call failed");
  }
}

LRESULT CALLBACK SyncWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != WM_SYNC) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  RunWaitingCalls();
  return 0;
}

void Post(TSyncEntry* Entry) {
  HWND Wnd;
  {
    std::lock_guard<std::mutex> L(SyncLock);
    SyncList.push_back(Entry);
    SetEvent(SyncEvent());
    Wnd = SyncWindow;
  }
  if (Wnd) PostMessageW(Wnd, WM_SYNC, 0, 0);
}

}  // namespace

uint32_t MainThreadID() { return MainThread; }
bool OnMainThread() { return GetCurrentThreadId() == MainThread; }

void StartThreadSync() {
  MainThread = GetCurrentThreadId();
  if (SyncWindow) return;
  WNDCLASSW Cls{};
  Cls.lpfnWndProc = SyncWindowProc;
  Cls.hInstance = ThisModule();
  Cls.lpszClassName = SyncWindowClass;
  RegisterClassW(&Cls);  // fails harmlessly when the class is there already
  HWND Wnd = CreateWindowExW(0, SyncWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Cls.hInstance, nullptr);
  if (!Wnd) RaiseLastOSError();
  bool Waiting;
  {
    std::lock_guard<std::mutex> L(SyncLock);
    SyncWindow = Wnd;
    Waiting = !SyncList.empty();
  }
  if (Waiting) PostMessageW(Wnd, WM_SYNC, 0, 0);
}

void StopThreadSync() {
  if (!OnMainThread()) throw EThread(L"StopThreadSync must be called on the main thread");
  HWND Wnd;
  {
    std::lock_guard<std::mutex> L(SyncLock);
    Wnd = SyncWindow;
    SyncWindow = nullptr;
  }
  RunWaitingCalls();
  if (Wnd) {
    DestroyWindow(Wnd);
    UnregisterClassW(SyncWindowClass, ThisModule());
  }
}

// ---------------------------------------------------------------------------
// TThread

TThread::~TThread() {
  if (FHandle) {
    if (!FFinished && GetCurrentThreadId() != FThreadID) {
      Terminate();
      WaitFor();
    }
    CloseHandle(FHandle);
  }
  RemoveQueuedEvents(this);
}

void TThread::Start() {
  if (FHandle) throw EThread(L"Cannot call Start on a running or terminated thread");
  if (OnMainThread() && !SyncWindow) StartThreadSync();
  unsigned Id = 0;
  FHandle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &Id));
  if (!FHandle) throw EThread(L"Thread creation error: " + SysErrorMessage(GetLastError()));
  FThreadID = Id;
  ResumeThread(FHandle);
}

unsigned __stdcall TThread::ThreadProc(void* Param) {
  auto* Self = static_cast<TThread*>(Param);
  // No exception leaves the thread: it ends Execute and is kept for the owner.
  try {
    if (!Self->FTerminated) Self->Execute();
  } catch (...) {
    Self->FFatalException = std::current_exception();
  }
  const bool FreeThread = Self->FFreeOnTerminate;
  const unsigned Result = Self->FReturnValue;
  try {
    Self->DoTerminate();
  } catch (...) {
  }
  Self->FFinished = true;
  if (FreeThread) delete Self;
  return Result;
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

uint32_t TThread::WaitFor() {
  if (!FHandle) throw EThread(L"Cannot wait for a thread that was not started");
  if (GetCurrentThreadId() == FThreadID) throw EThread(L"Cannot call WaitFor on the current thread");
  if (OnMainThread()) {
    HANDLE H[2] = {FHandle, SyncEvent()};
    for (;;) {
      DWORD R = MsgWaitForMultipleObjects(2, H, FALSE, INFINITE, QS_SENDMESSAGE);
      if (R == WAIT_OBJECT_0) break;
      if (R == WAIT_OBJECT_0 + 1) {
        RunWaitingCalls();
      } else if (R == WAIT_OBJECT_0 + 2) {
        MSG Msg;
        PeekMessageW(&Msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers messages sent from other threads
      } else {
        RaiseLastOSError();
      }
    }
  } else {
    WaitForSingleObject(FHandle, INFINITE);
  }
  return FReturnValue;
}

void TThread::Synchronize(TThread* AThread, const TThreadMethod& Method) {
  if (OnMainThread()) {
    Method();
    return;
  }
  TSyncEntry Entry{AThread, Method, CreateEventW(nullptr, TRUE, FALSE, nullptr), nullptr};
  if (!Entry.Done) RaiseLastOSError();
  Post(&Entry);
  WaitForSingleObject(Entry.Done, INFINITE);
  CloseHandle(Entry.Done);
  if (Entry.Error) std::rethrow_exception(Entry.Error);
}

void TThread::Queue(TThread* AThread, const TThreadMethod& Method) {
  if (OnMainThread()) {
    Method();
    return;
  }
  Post(new TSyncEntry{AThread, Method, nullptr, nullptr});
}

void TThread::RemoveQueuedEvents(TThread* AThread) {
  std::lock_guard<std::mutex> L(SyncLock);
  for (auto It = SyncList.begin(); It != SyncList.end();) {
    if ((*It)->Thread == AThread && !(*It)->Done) {
      delete *It;
      It = SyncList.erase(It);
    } else {
      ++It;
    }
  }
}

bool TThread::CheckSynchronize(uint32_t Timeout) {
  if (!OnMainThread()) throw EThread(L"CheckSynchronize called from a thread that is not the main thread");
  if (Timeout > 0) WaitForSingleObject(SyncEvent(), Timeout);
  // One entry at a time, each taken out under the lock, so that a call which drops
  // a thread's queued calls (by freeing that thread) is obeyed by the rest of this
  // round; only what was waiting at the start runs, so the round always ends.
  size_t Left;
  {
    std::lock_guard<std::mutex> L(SyncLock);
    Left = SyncList.size();
  }
  bool Ran = false;
  std::exception_ptr FirstError;
  for (; Left > 0; --Left) {
    TSyncEntry* E;
    {
      std::lock_guard<std::mutex> L(SyncLock);
      if (SyncList.empty()) break;
      E = SyncList.front();
      SyncList.pop_front();
      if (SyncList.empty()) ResetEvent(SyncEvent());
    }
    Ran = true;
    try {
      E->Method();
    } catch (...) {
      if (E->Done) E->Error = std::current_exception();
      else if (!FirstError) FirstError = std::current_exception();
    }
    if (E->Done) SetEvent(E->Done);  // the entry belongs to the waiting thread again
    else delete E;
  }
  if (FirstError) std::rethrow_exception(FirstError);
  return Ran;
}
