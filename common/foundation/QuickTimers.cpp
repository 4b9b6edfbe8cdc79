/*
 * Runs timers on the system's timer queue and delivers their ticks as messages to one hidden
 * window, so that OnTimer runs in the thread that owns the window. A tick in the timer thread only
 * posts or counts; HandleTimerMessage then calls the handler and clears FPending, which lets the
 * next tick post again. Stopping first ends the ticks and then drains the queue. Parasites take
 * their ticks from an animation timer instead but share the same message path. QuickTimersStart
 * and QuickTimersStop frame the unit's life.
 */
#include "QuickTimers.h"

#include <dwmapi.h>
#include <mmsystem.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "QuickTimerMath.h"
#include "SysUtils.h"
#include "VistaUtil.h"

UINT WM_LoomwaveTransport = 0;
UINT WM_LoomwaveAutomation = 0;
int32_t ProcessorCount = 1;

namespace {

const wchar_t TimerWindowClass[] = L"TTimerWindow";
HWND HiddenWindow = nullptr;
TQuickTimer* SharedClientTimer = nullptr;
TAnimCallback SharedClientHandler{};

// Any process can post the timer message to the hidden window: only a WPARAM that
// names a live timer is acted on.
std::mutex LiveLock;
std::set<const TQuickBaseTimer*> LiveTimers;

// The lock is released before the answer is used, so a handler may create or free timers without
// blocking on LiveLock.
bool IsLive(const TQuickBaseTimer* Timer) {
  std::lock_guard L(LiveLock);
  return LiveTimers.count(Timer) != 0;
}

LRESULT CALLBACK TimerWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == QT_TIMER_MESSAGE) return HandleTimerMessage(W, L);
  return DefWindowProcW(Wnd, Msg, W, L);
}

bool CompositionTiming(DWM_TIMING_INFO& Info) {
  static_assert(sizeof(DWM_TIMING_INFO) == 292, "the system's packed timing record");
  // Bound at the foundation's start; nil on systems without a compositor.
  if (!pDwmGetCompositionTimingInfo) return false;
  Info = {};
  // The system checks cbSize to recognise the record, so it must be set after the clearing and
  // before the call.
  Info.cbSize = sizeof(Info);
  return SUCCEEDED(pDwmGetCompositionTimingInfo(nullptr, &Info));
}

int64_t CounterFrequency() {
  LARGE_INTEGER F;
  return QueryPerformanceFrequency(&F) ? F.QuadPart : 0;
}

bool SystemCaps(uint32_t& Min, uint32_t& Max) {
  TIMECAPS Caps;
  if (timeGetDevCaps(&Caps, sizeof(Caps)) != TIMERR_NOERROR) return false;
  Min = Caps.wPeriodMin;
  Max = Caps.wPeriodMax;
  return true;
}

}  // namespace

TTimerPeriodApi TimerPeriodApi = {SystemCaps, [](uint32_t P) { timeBeginPeriod(P); },
                                  [](uint32_t P) { timeEndPeriod(P); }};

// Created on first use. The thread that makes the first call owns the window, and its message loop
// delivers the ticks.
HWND TimerWindow() {
  if (HiddenWindow) return HiddenWindow;
  WNDCLASSW Class{};
  if (!GetClassInfoW(ThisModule(), TimerWindowClass, &Class)) {
    Class.lpfnWndProc = TimerWindowProc;
    Class.hInstance = ThisModule();
    Class.lpszClassName = TimerWindowClass;
    RegisterClassW(&Class);
  }
  HiddenWindow = CreateWindowExW(0, TimerWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 ThisModule(), nullptr);
  return HiddenWindow;
}

LRESULT HandleTimerMessage(WPARAM W, LPARAM L) {
  auto* Timer = reinterpret_cast<TQuickBaseTimer*>(W);
  if (!IsLive(Timer)) return 0;
  // L carries the number of ticks counted since the last post; the handler can read it only while
  // it runs, as it is zeroed afterwards.
  Timer->FSkipped = static_cast<int32_t>(L);
  if (Timer->OnTimer) Timer->OnTimer(Timer);
  // The handler may have freed its timer.
  if (!IsLive(Timer)) return 0;
  // Cleared only after the handler, so ticks that fall due during a slow handler are counted
  // instead of piling up in the queue.
  Timer->FPending = 0;
  Timer->FSkipped = 0;
  return 0;
}

// ---- TQuickBaseTimer

TQuickBaseTimer::TQuickBaseTimer(TComponent* AOwner) : TComponent(AOwner) {
  std::lock_guard L(LiveLock);
  LiveTimers.insert(this);
}

TQuickBaseTimer::~TQuickBaseTimer() {
  std::lock_guard L(LiveLock);
  LiveTimers.erase(this);
}

// For a caller that pulls messages itself: it handles only this timer's own message and leaves
// others to the caller.
bool TQuickBaseTimer::ProcessTimerMessage(const MSG& Msg) {
  if (Msg.message != QT_TIMER_MESSAGE || Msg.wParam != reinterpret_cast<WPARAM>(this)) return false;
  HandleTimerMessage(Msg.wParam, Msg.lParam);
  return true;
}

void TQuickBaseTimer::PostOrCount() {
  // Pending is claimed before the post (the handler may run and clear it at once)
  // and given back when the post fails, so that a full queue does not stop the timer.
  int32_t Expected = 0;
  if (FPending.compare_exchange_strong(Expected, 1)) {
    // If three ticks were counted while a message was pending, the next one posts 3 and the count
    // restarts at 0.
    const int32_t Missed = FMissed.exchange(0);
    if (!PostMessageW(FTargetWindow, QT_TIMER_MESSAGE, reinterpret_cast<WPARAM>(this), Missed)) {
      // Puts back the count it took plus this lost tick: 3 missed becomes 4. Adding keeps any tick
      // counted meanwhile.
      FMissed += Missed + 1;
      FPending = 0;
    }
  } else {
    ++FMissed;
  }
}

// ---- TQuickCustomTimer

TQuickCustomTimer::TQuickCustomTimer(TComponent* AOwner) : TQuickBaseTimer(AOwner) {
  InitializeCriticalSection(&FLock);
}

// The timer must stop before the lock goes, since a running tick enters FLock; resolution -1 then
// ends the period request still applied.
TQuickCustomTimer::~TQuickCustomTimer() {
  StopTimer();
  SetResolution(-1);
  DeleteCriticalSection(&FLock);
}

void TQuickCustomTimer::SetInterval(int32_t Value) {
  if (Value == FInterval) return;
  StopTimer();
  FInterval = Value;
  if (FEnabled) StartTimer();
}

void TQuickCustomTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  if (Value) {
    FPending = 0;
    // Enabled stays false when the system refuses the timer, so a later attempt is not taken for
    // no change.
    FEnabled = StartTimer();
  } else {
    StopTimer();
    FEnabled = false;
  }
}

bool TQuickCustomTimer::StartTimer() {
  // At design time nothing ticks, yet the result is true so that the Enabled property keeps its
  // value.
  if (GetComponentState() & csDesigning) return true;
  StopTimer();
  FTargetWindow = TimerWindow();
  FMissed = 0;
  WAITORTIMERCALLBACK Routine = FNoOverflow ? CountingTick : PlainTick;
  const int64_t Frequency = CounterFrequency();
  // Only a positive frame period comes from the compositor; the negative estimates leave the timer
  // unphased. Video mode replaces either of the other routines.
  if (FMode == QT_Video && Frequency > 0 && GetAnimationFramePeriod(0) > 0) {
    // The interval in counter ticks: 20 ms at 10,000,000 ticks per second gives 200,000.
    FPhase = Frequency * FInterval / 1000;
    Routine = VideoTick;
  }
  const DWORD Due = static_cast<DWORD>(std::max(FInterval, int32_t(0)));
  if (!CreateTimerQueueTimer(&FHandle, nullptr, Routine, this, Due, Due, WT_EXECUTEINTIMERTHREAD)) {
    FHandle = nullptr;
    return false;
  }
  return true;
}

// The order matters: once the delete returns no tick can post, so the drain leaves nothing behind.
// Never call this from a tick or with FLock held, because it waits for a tick that may itself need
// the lock.
void TQuickCustomTimer::StopTimer() {
  if (!FHandle) return;
  DeleteTimerQueueTimer(nullptr, FHandle, INVALID_HANDLE_VALUE);  // waits for a running tick
  FHandle = nullptr;
  DrainTimerMessages(this);
  FPending = 0;
  FMissed = 0;
}

void TQuickCustomTimer::SetResolution(int32_t Value) {
  if (Value == FResolution) return;
  FResolution = Value;
  ChangeTimerPeriod(FApplied, Value);
}

// Each Begin needs an End with the same value, so Applied keeps the clamped period and not the
// request; -1 means none. With a minimum of 1, a request for 0 applies 1, and a later -1 ends 1.
void ChangeTimerPeriod(int32_t& Applied, int32_t V) {
  if (Applied >= 0) TimerPeriodApi.End(static_cast<uint32_t>(Applied));
  Applied = -1;
  uint32_t Min = 0, Max = 0;
  if (V >= 0 && TimerPeriodApi.GetCaps(Min, Max)) {
    Applied = static_cast<int32_t>(ClampTimerPeriod(V, Min, Max));
    TimerPeriodApi.Begin(static_cast<uint32_t>(Applied));
  }
}

void TQuickCustomTimer::AddClient(TQuickTimerParasite* Client) {
  EnterCriticalSection(&FLock);
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end()) FClients.push_back(Client);
  LeaveCriticalSection(&FLock);
}

void TQuickCustomTimer::RemoveClient(TQuickTimerParasite* Client) {
  EnterCriticalSection(&FLock);
  std::erase(FClients, Client);
  LeaveCriticalSection(&FLock);
}

// The lock is held for the whole round, so once RemoveClient returns, no tick can still reach that
// client. Clients only post or count here, which keeps the hold short.
void TQuickCustomTimer::TickClients() {
  EnterCriticalSection(&FLock);
  for (auto It = FClients.rbegin(); It != FClients.rend(); ++It) (*It)->PostOrCount();
  LeaveCriticalSection(&FLock);
}

// Posts on every tick without FPending or FMissed, so a slow handler later gets each tick as its
// own message, with 0 skipped. Clients are not ticked.
void CALLBACK TQuickCustomTimer::PlainTick(void* Param, BOOLEAN) {
  auto* Timer = static_cast<TQuickCustomTimer*>(Param);
  PostMessageW(Timer->FTargetWindow, QT_TIMER_MESSAGE, reinterpret_cast<WPARAM>(Timer), 0);
}

void CALLBACK TQuickCustomTimer::CountingTick(void* Param, BOOLEAN) {
  auto* Timer = static_cast<TQuickCustomTimer*>(Param);
  Timer->PostOrCount();
  Timer->TickClients();
}

void CALLBACK TQuickCustomTimer::VideoTick(void* Param, BOOLEAN) {
  auto* Timer = static_cast<TQuickCustomTimer*>(Param);
  CountingTick(Param, 0);
  DWM_TIMING_INFO Info;
  LARGE_INTEGER Now;
  // The plain interval stands when the compositor or the counter gives no answer.
  uint32_t Next = static_cast<uint32_t>(Timer->FInterval);
  if (CompositionTiming(Info) && QueryPerformanceCounter(&Now))
    Next = VideoRephaseDelay(static_cast<int64_t>(Info.qpcVBlank), Now.QuadPart,
                             static_cast<int64_t>(Info.qpcRefreshPeriod), Timer->FPhase, CounterFrequency(),
                             Next);
  // The delay is also set as the period, so the timer keeps running until the next tick adjusts it
  // again.
  ChangeTimerQueueTimer(nullptr, Timer->FHandle, Next, Next);
}

// ---- TQuickTimerParasite

TQuickTimerParasite::~TQuickTimerParasite() {
  if (FAttached) DetachFrom(FAttached);
  DrainTimerMessages(this);
}

void TQuickTimerParasite::Tick(void* Object) { static_cast<TQuickTimerParasite*>(Object)->PostOrCount(); }

void TQuickTimerParasite::AttachTo(IQFAnimTimer* Timer) {
  if (!Timer) return;
  // The frame period is taken over even when the timer refuses the client; FAttached is set only
  // on success.
  FInterval = Timer->FramePeriod();
  const TAnimCallback Client{this, Tick};
  if (Timer->AddClient(&Client)) FAttached = Timer;
}

void TQuickTimerParasite::DetachFrom(IQFAnimTimer* Timer) {
  if (!Timer) return;
  // Removing comes before draining, or a late tick could queue a message after the drain.
  Timer->RemoveClient(this);  // no tick runs after it returns
  if (Timer == FAttached) FAttached = nullptr;
  // Ticks already queued would otherwise reach an object that may go next.
  DrainTimerMessages(this);
  FPending = 0;
  FMissed = 0;
}

// ---- draining

void DrainTimerMessages(TQuickBaseTimer* Timer) {
  // Must run in the window's thread, as PeekMessage sees only the calling thread's messages. A nil
  // window means that nothing was posted yet.
  const HWND Wnd = Timer->GetTargetWindow();
  if (!Wnd) return;
  std::vector<MSG> Kept;
  MSG Msg;
  bool Quit = false;
  int QuitCode = 0;
  while (PeekMessageW(&Msg, Wnd, QT_TIMER_MESSAGE, QT_TIMER_MESSAGE, PM_REMOVE)) {
    // PeekMessage returns WM_QUIT whatever the filter, so it is remembered and posted again below;
    // otherwise the application would miss its end.
    if (Msg.message == WM_QUIT) {
      Quit = true;
      QuitCode = static_cast<int>(Msg.wParam);
    } else if (Msg.wParam != reinterpret_cast<WPARAM>(Timer)) {
      Kept.push_back(Msg);
    }
  }
  // Other timers' messages go back only after the loop; reposted inside it, they would be fetched
  // again without end.
  for (const MSG& K : Kept) PostMessageW(K.hwnd, K.message, K.wParam, K.lParam);
  if (Quit) PostQuitMessage(QuitCode);
}

// ---- the shared client timer

void AddSharedTimerClient(int32_t Interval, const TAnimCallback& Handler) {
  // There is one slot: a new handler replaces the earlier one and its interval. The timer object
  // is made once and reused.
  if (!SharedClientTimer) {
    SharedClientTimer = new TQuickTimer(nullptr);
    SharedClientTimer->SetNoOverflow(true);
  }
  SharedClientTimer->SetInterval(Interval);
  SharedClientHandler = Handler;
  // Captures nothing and reads SharedClientHandler at each tick, so a replaced handler takes
  // effect at once.
  SharedClientTimer->OnTimer = [](TObject*) {
    if (SharedClientHandler.Proc) SharedClientHandler.Proc(SharedClientHandler.Object);
  };
  SharedClientTimer->SetEnabled(true);
}

// Stops the timer only for the handler now in the slot, so a replaced client cannot stop its
// successor.
bool RemoveSharedTimerClient(const TAnimCallback& Handler) {
  if (!SharedClientTimer || !(SharedClientHandler == Handler)) return false;
  SharedClientTimer->SetEnabled(false);
  return true;
}

// Matches the object alone, whatever its Proc, for an owner that is going away.
bool SharedTimerRelease(void* Object) {
  if (!SharedClientTimer || SharedClientHandler.Object != Object) return false;
  SharedClientTimer->SetEnabled(false);
  return true;
}

// ---- frame period, host messages, the unit

int32_t GetAnimationFramePeriod(int32_t N) {
  TFrameTiming Timing;
  BOOL On = FALSE;
  DWM_TIMING_INFO Info;
  // The query can succeed and still report composition off, so On is tested as well.
  if (pDwmIsCompositionEnabled && SUCCEEDED(pDwmIsCompositionEnabled(&On)) && On && CompositionTiming(Info)) {
    Timing.Composition = true;
    Timing.RefreshNumerator = Info.rateRefresh.uiNumerator;
    Timing.RefreshDenominator = Info.rateRefresh.uiDenominator;
  }
  DEVMODEW Mode{};
  Mode.dmSize = sizeof(Mode);
  if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &Mode)) {
    Timing.DisplaySettings = true;
    Timing.DisplayFrequency = Mode.dmDisplayFrequency;
  }
  return FramePeriodFromTiming(Timing, N);
}

void RegisterHostMessages() {
  // The system gives every process the same number for the same text, known only at run time; both
  // stay 0 until this call.
  WM_LoomwaveTransport = RegisterWindowMessageW(L"Loomwave transport");
  WM_LoomwaveAutomation = RegisterWindowMessageW(L"Loomwave automation");
}

void QuickTimersStart() {
  SYSTEM_INFO Info;
  GetSystemInfo(&Info);
  ProcessorCount = std::max<int32_t>(1, static_cast<int32_t>(Info.dwNumberOfProcessors));
  RegisterHostMessages();
}

void QuickTimersStop() {
  // The timer goes first, because its stop drains the hidden window's queue. The window must go
  // before its class, which cannot be unregistered while a window uses it.
  delete SharedClientTimer;
  SharedClientTimer = nullptr;
  SharedClientHandler = {};
  if (HiddenWindow) DestroyWindow(HiddenWindow);
  HiddenWindow = nullptr;
  UnregisterClassW(TimerWindowClass, ThisModule());
}
