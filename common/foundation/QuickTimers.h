// Timers that fire on the user-interface thread without the coarse system timer: a
// timer-queue timer posts the timer message to a hidden message-only window, whose
// window procedure calls the handler. A timer can skip ticks instead of flooding the
// queue, re-phase itself to the display's refresh and raise the system timer
// resolution; parasites tick from the font cache's shared animation timer.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "AnimCallback.h"
#include "Classes.h"

// WPARAM the timer, LPARAM the ticks skipped since the previous message.
constexpr UINT QT_TIMER_MESSAGE = WM_APP + 0xFFC;

enum TQuickTimerMode { QT_Normal, QT_Video };

// What the hidden window does with a timer message.
LRESULT HandleTimerMessage(WPARAM W, LPARAM L);

class TQuickBaseTimer : public TComponent {
public:
  explicit TQuickBaseTimer(TComponent* AOwner);
  ~TQuickBaseTimer() override;

  TNotifyEvent OnTimer;
  // A slot of the owner's own.
  intptr_t Data = 0;

  int32_t GetInterval() const { return FInterval; }
  virtual void SetInterval(int32_t Value) { FInterval = Value; }
  bool GetNoOverflow() const { return FNoOverflow; }
  virtual void SetNoOverflow(bool Value) { FNoOverflow = Value; }
  // The ticks skipped before the message being handled; 0 outside OnTimer.
  int32_t GetSkipped() const { return FSkipped; }
  HWND GetTargetWindow() const { return FTargetWindow; }
  void SetTargetWindow(HWND Value) { FTargetWindow = Value; }

  // For a thread with a message loop of its own: handles the timer message of this
  // timer as the hidden window does and answers True; any other message False.
  bool ProcessTimerMessage(const MSG& Msg);
  bool IsTimerMessage(const MSG& Msg) { return ProcessTimerMessage(Msg); }

  // The counting tick: posts one message while none is pending, else counts a miss.
  void PostOrCount();

protected:
  std::atomic<int32_t> FMissed{0};
  std::atomic<int32_t> FPending{0};
  HWND FTargetWindow = nullptr;
  int32_t FInterval = 100;
  bool FNoOverflow = false;
  int32_t FSkipped = 0;

  friend LRESULT HandleTimerMessage(WPARAM, LPARAM);
};

class TQuickTimerParasite;

class TQuickCustomTimer : public TQuickBaseTimer {
public:
  explicit TQuickCustomTimer(TComponent* AOwner);
  ~TQuickCustomTimer() override;

  void SetInterval(int32_t Value) override;
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TQuickTimerMode GetMode() const { return FMode; }
  void SetMode(TQuickTimerMode Value) { FMode = Value; }
  int32_t GetResolution() const { return FResolution; }
  int32_t GetAppliedResolution() const { return FApplied; }
  void SetResolution(int32_t Value);
  bool HasTimer() const { return FHandle != nullptr; }

  // Parasites ticked by this timer's counting routine, the last first.
  void AddClient(TQuickTimerParasite* Client);
  void RemoveClient(TQuickTimerParasite* Client);

  virtual bool StartTimer();
  virtual void StopTimer();

private:
  static void CALLBACK PlainTick(void* Param, BOOLEAN);
  static void CALLBACK CountingTick(void* Param, BOOLEAN);
  static void CALLBACK VideoTick(void* Param, BOOLEAN);
  void TickClients();

  HANDLE FHandle = nullptr;
  TQuickTimerMode FMode = QT_Normal;
  int32_t FResolution = -1;
  int32_t FApplied = -1;
  int64_t FPhase = 0;
  bool FEnabled = false;
  CRITICAL_SECTION FLock;
  std::vector<TQuickTimerParasite*> FClients;
};

class TQuickTimer : public TQuickCustomTimer {
public:
  using TQuickCustomTimer::TQuickCustomTimer;
};

// A client with no timer of its own. Its owner sets the target window (one of its
// own thread's, which hands the message to ProcessTimerMessage) before attaching.
class TQuickTimerParasite : public TQuickBaseTimer {
public:
  using TQuickBaseTimer::TQuickBaseTimer;
  ~TQuickTimerParasite() override;

  void AttachTo(IQFAnimTimer* Timer);
  void DetachFrom(IQFAnimTimer* Timer);

private:
  static void Tick(void* Object);
  IQFAnimTimer* FAttached = nullptr;
};

// Removes the queued messages of Timer from its target window's queue, keeping
// every other message (and a WM_QUIT) in order.
void DrainTimerMessages(TQuickBaseTimer* Timer);
// The hidden window, created on first use by the calling thread.
HWND TimerWindow();

// The system's timer period calls, replaceable by tests.
struct TTimerPeriodApi {
  bool (*GetCaps)(uint32_t& PeriodMin, uint32_t& PeriodMax);
  void (*Begin)(uint32_t Period);
  void (*End)(uint32_t Period);
};
extern TTimerPeriodApi TimerPeriodApi;
// Ends the period in Applied (-1: none) and begins V ms within the caps (V < 0:
// none); Applied then holds what was begun, so that only that is ever ended.
void ChangeTimerPeriod(int32_t& Applied, int32_t V);

// The one shared client timer: one handler at a time; a second call replaces the first.
void AddSharedTimerClient(int32_t Interval, const TAnimCallback& Handler);
bool RemoveSharedTimerClient(const TAnimCallback& Handler);
bool SharedTimerRelease(void* Object);

// The period of N + 1 animation frames in ms: positive from the compositor's
// timing, negative as an estimate.
int32_t GetAnimationFramePeriod(int32_t N = 0);

// The host's transport and automation messages, registered at the unit's start.
extern UINT WM_LoomwaveTransport;
extern UINT WM_LoomwaveAutomation;
extern int32_t ProcessorCount;
void RegisterHostMessages();

void QuickTimersStart();
void QuickTimersStop();
