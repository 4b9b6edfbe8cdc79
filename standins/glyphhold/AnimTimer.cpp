// The library's shared animation timer. One tick thread counts frames at the
// interval and calls the clients itself; each thread that adds callbacks gets a
// message-only window, to which the tick posts one message per frame, so that its
// callbacks run on that thread, between its other messages.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "AnimCallback.h"

namespace {

constexpr UINT FrameMessage = WM_APP + 0x3A1;
constexpr wchar_t WindowClass[] = L"GlyphholdAnimFrame";
constexpr int32_t MaxPendingFrames = 8;  // a thread that stalled catches up by this many at most

HMODULE ThisModule() {
  HMODULE M = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &M);
  return M;
}

class TAnimTimer final : public IQFAnimTimer {
public:
  int32_t VX_FONTCACHE_CALL QueryInterface(const void*, void** Object) override {
    if (Object) *Object = nullptr;
    return int32_t(E_NOINTERFACE);
  }
  uint32_t VX_FONTCACHE_CALL AddRef() override { return ++FRefs; }
  uint32_t VX_FONTCACHE_CALL Release() override {
    const uint32_t N = --FRefs;
    if (N == 0) Shutdown();  // the last owner's: no more frames or client calls
    return N;
  }
  int32_t VX_FONTCACHE_CALL FramePeriod() override { return FInterval; }
  void VX_FONTCACHE_CALL SetInterval(int32_t Ms) override {
    FInterval = std::clamp(Ms, int32_t(1), int32_t(1000));
    FWake.notify_all();
  }
  int32_t VX_FONTCACHE_CALL PendingFrames() override {
    std::lock_guard L(FLock);
    const auto It = FThreads.find(GetCurrentThreadId());
    return It == FThreads.end() ? 0 : It->second.Pending;
  }
  int32_t VX_FONTCACHE_CALL CallbackCount() override {
    std::lock_guard L(FLock);
    size_t N = 0;
    for (const auto& T : FThreads) N += T.second.Callbacks.size();
    return int32_t(N);
  }
  void VX_FONTCACHE_CALL Kick() override {
    std::lock_guard L(FLock);
    const auto It = FThreads.find(GetCurrentThreadId());
    if (It != FThreads.end()) Post(It->second);
  }
  int32_t VX_FONTCACHE_CALL AddCallback(const TAnimCallback* C) override {
    if (!C || !C->Proc) return 0;
    std::lock_guard L(FLock);
    for (const auto& T : FThreads)
      if (std::find(T.second.Callbacks.begin(), T.second.Callbacks.end(), *C) != T.second.Callbacks.end()) return 2;
    TThread& T = FThreads[GetCurrentThreadId()];
    if (!T.Window && !(T.Window = CreateFrameWindow())) {
      FThreads.erase(GetCurrentThreadId());
      return 0;
    }
    T.Callbacks.push_back(*C);
    StartTicks();
    return 1;
  }
  int32_t VX_FONTCACHE_CALL RemoveCallback(const TAnimCallback* C) override {
    if (!C) return 0;
    std::lock_guard L(FLock);
    size_t N = 0;
    for (auto& T : FThreads) N += std::erase(T.second.Callbacks, *C);
    return N > 0;
  }
  int32_t VX_FONTCACHE_CALL RemoveObject(void* Object) override {
    std::lock_guard L(FLock);
    size_t N = 0;
    for (auto& T : FThreads)
      N += std::erase_if(T.second.Callbacks, [&](const TAnimCallback& C) { return C.Object == Object; });
    return N > 0;
  }
  int32_t VX_FONTCACHE_CALL AddClient(const TAnimCallback* C) override {
    if (!C || !C->Proc) return 0;
    {
      std::lock_guard L(FClientLock);
      if (std::find(FClients.begin(), FClients.end(), *C) == FClients.end()) FClients.push_back(*C);
    }
    std::lock_guard L(FLock);
    StartTicks();
    return 1;
  }
  int32_t VX_FONTCACHE_CALL IsRegistered(const TAnimCallback* C) override {
    if (!C) return 0;
    std::lock_guard L(FLock);
    for (const auto& T : FThreads)
      if (std::find(T.second.Callbacks.begin(), T.second.Callbacks.end(), *C) != T.second.Callbacks.end()) return 1;
    return 0;
  }
  int32_t VX_FONTCACHE_CALL RemoveClient(void* Object) override {
    // Waits for a client call in progress (the lock is held across the calls; a
    // client that removes itself from its own call holds it already).
    std::lock_guard L(FClientLock);
    return std::erase_if(FClients, [&](const TAnimCallback& C) { return C.Object == Object; }) > 0;
  }

  // The frame message on a thread's window: that thread's callbacks, once.
  void RunFrame() {
    std::vector<TAnimCallback> Run;
    {
      std::lock_guard L(FLock);
      const auto It = FThreads.find(GetCurrentThreadId());
      if (It == FThreads.end()) return;
      TThread& T = It->second;
      T.Posted = false;
      T.Pending = int32_t(std::clamp<int64_t>(FFrame - T.LastFrame, 1, MaxPendingFrames));
      T.LastFrame = FFrame;
      Run = T.Callbacks;
    }
    // A callback may remove itself or others: each runs only while still registered.
    for (const TAnimCallback& C : Run)
      if (IsRegistered(&C)) C.Proc(C.Object);
  }

private:
  struct TThread {
    HWND Window = nullptr;
    std::vector<TAnimCallback> Callbacks;
    int64_t LastFrame = 0;
    int32_t Pending = 0;
    bool Posted = false;
  };

  static LRESULT CALLBACK WindowProc(HWND W, UINT Msg, WPARAM Wp, LPARAM Lp) {
    if (Msg == FrameMessage) {
      reinterpret_cast<TAnimTimer*>(GetWindowLongPtrW(W, GWLP_USERDATA))->RunFrame();
      return 0;
    }
    return DefWindowProcW(W, Msg, Wp, Lp);
  }

  // Called with FLock held.
  HWND CreateFrameWindow() {
    if (!FClass) {
      WNDCLASSW C{};
      C.lpfnWndProc = WindowProc;
      C.hInstance = ThisModule();
      C.lpszClassName = WindowClass;
      FClass = RegisterClassW(&C) != 0;
      if (!FClass) return nullptr;
    }
    HWND W = CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
    if (W) SetWindowLongPtrW(W, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return W;
  }

  // One message per frame at most waits in a thread's queue.
  void Post(TThread& T) {
    if (T.Posted || T.Callbacks.empty()) return;
    T.Posted = PostMessageW(T.Window, FrameMessage, 0, 0) != 0;
  }

  // Called with FLock held.
  void StartTicks() {
    if (FTicker.joinable()) return;
    FStop = false;
    FTicker = std::thread([this] { TickLoop(); });
  }

  // The windows and their class go too, so that the library can be unloaded: a
  // window of another thread is closed through its own queue.
  void Shutdown() {
    StopTicks();
    std::lock_guard L(FLock);
    for (auto& T : FThreads) {
      if (T.first == GetCurrentThreadId()) DestroyWindow(T.second.Window);
      else PostMessageW(T.second.Window, WM_CLOSE, 0, 0);
    }
    FThreads.clear();
    if (FClass) FClass = !UnregisterClassW(WindowClass, ThisModule());
  }

  void StopTicks() {
    std::thread T;
    {
      std::lock_guard L(FLock);
      FStop = true;
      T = std::move(FTicker);
    }
    FWake.notify_all();
    if (T.joinable() && T.get_id() != std::this_thread::get_id()) T.join();
    else if (T.joinable()) T.detach();
  }

  void TickLoop() {
    std::unique_lock L(FLock);
    auto Next = std::chrono::steady_clock::now();
    while (!FStop) {
      Next += std::chrono::milliseconds(FInterval.load());
      const auto Now = std::chrono::steady_clock::now();
      if (Next < Now) Next = Now;  // after a stall, tick from now on
      if (FWake.wait_until(L, Next, [&] { return FStop.load(); })) break;
      ++FFrame;
      for (auto& T : FThreads) Post(T.second);
      L.unlock();
      {
        std::lock_guard C(FClientLock);
        const std::vector<TAnimCallback> Run = FClients;
        for (const TAnimCallback& Client : Run)
          if (std::find(FClients.begin(), FClients.end(), Client) != FClients.end()) Client.Proc(Client.Object);
      }
      L.lock();
    }
  }

  std::atomic<uint32_t> FRefs{0};
  std::atomic<int32_t> FInterval{16};
  std::atomic<bool> FStop{false};
  std::mutex FLock;  // threads, callbacks, the frame count
  std::condition_variable_any FWake;
  std::recursive_mutex FClientLock;
  std::map<DWORD, TThread> FThreads;
  std::vector<TAnimCallback> FClients;
  int64_t FFrame = 0;
  std::thread FTicker;
  bool FClass = false;
};

}  // namespace

// The one timer of the process; it is never destroyed (its windows and thread
// end with the last Release).
extern "C" __declspec(dllexport) IQFAnimTimer* VX_FONTCACHE_CALL AcquireSharedAnimTimer() {
  static TAnimTimer* const Timer = new TAnimTimer;
  Timer->AddRef();
  return Timer;
}
