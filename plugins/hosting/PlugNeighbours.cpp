#include "PlugNeighbours.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Animation timers

namespace AnimTimers {
bool AnimationsOn = true;

namespace {
std::vector<TAnimCallback> Callbacks;
UINT_PTR Timer = 0;

void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD) { Tick(); }

void UpdateTimer() {
  if (!Callbacks.empty() && !Timer) {
    Timer = SetTimer(nullptr, 0, IntervalMs, TimerProc);
  } else if (Callbacks.empty() && Timer) {
    KillTimer(nullptr, Timer);
    Timer = 0;
  }
}
}  // namespace

bool Add(TAnimCallback Callback, bool CallNow) {
  if (!AnimationsOn) {
    Callback.Proc(Callback.Object);
    return false;
  }
  if (!IsRegistered(Callback)) Callbacks.push_back(Callback);
  UpdateTimer();
  if (CallNow) Callback.Proc(Callback.Object);
  return true;
}

bool Remove(void* Object) {
  const auto N = std::erase_if(Callbacks, [&](const TAnimCallback& C) { return C.Object == Object; });
  UpdateTimer();
  return N > 0;
}

bool RemoveCallback(TAnimCallback Callback) {
  const auto N = std::erase(Callbacks, Callback);
  UpdateTimer();
  return N > 0;
}

bool IsRegistered(TAnimCallback Callback) {
  return std::find(Callbacks.begin(), Callbacks.end(), Callback) != Callbacks.end();
}

void Tick() {
  // A callback may remove itself or others: run those still registered.
  for (const TAnimCallback& C : std::vector(Callbacks))
    if (IsRegistered(C)) C.Proc(C.Object);
}
}  // namespace AnimTimers

int32_t QuickPopup::ManagerQuery(intptr_t, intptr_t) { return 0; }

TProgressRecord ProgressRecord;
