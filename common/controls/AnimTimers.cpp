#include "AnimTimers.h"

#include <cmath>
#include <cstdlib>

#include "QuickFont.h"
#include "QuickTimers.h"
#include "SoundKernels.h"

int32_t AnimationInterval = 16;
float AnimationSmoothingStep = 1.0f;

namespace {
IQFAnimTimer* Timer = nullptr;
}

void CreateAnimTimers() {
  if (Timer || !Glyphhold::AcquireSharedAnimTimer) return;
  Timer = Glyphhold::AcquireSharedAnimTimer();
  // The interval was set at the start, before anything needed the timer.
  if (Timer) Timer->SetInterval(AnimationInterval);
}

namespace AnimTimers {

bool Add(TAnimCallback Callback, bool CallNow) {
  if (!Callback.Proc) return false;
  CreateAnimTimers();
  if (!Timer) {
    Callback.Proc(Callback.Object);
    return false;
  }
  const int32_t Answer = Timer->AddCallback(&Callback);
  if (CallNow && Answer != 2) Callback.Proc(Callback.Object);
  return Answer != 0;
}

bool Remove(void* Obj) { return Timer && Timer->RemoveObject(Obj) != 0; }

bool RemoveCallback(TAnimCallback Callback) { return Timer && Timer->RemoveCallback(&Callback) != 0; }

bool IsRegistered(TAnimCallback Callback) { return Timer && Timer->IsRegistered(&Callback) != 0; }

bool HasTimer() { return Timer != nullptr; }

IQFAnimTimer* SharedTimer() { return Timer; }

void SetInterval(int32_t Interval) {
  AnimationInterval = Interval < 1 ? 1 : Interval;
  if (Timer) Timer->SetInterval(AnimationInterval);
  const int32_t Rate = AnimationRate;
  AnimationSmoothingStep =
      Rate > 0 ? float(1.0 - std::exp(AnimationDecayConstant * AnimationInterval / (Rate * 1.07421875))) : 1.0f;
}

int32_t PendingFrames() { return Timer ? Timer->PendingFrames() : 1; }

int32_t FramePeriod() { return Timer ? Timer->FramePeriod() : AnimationInterval; }

double DecayPerFrame(int32_t Time) {
  if (Time <= 0) return 0;
  return std::exp(AnimationDecayConstant * FramePeriod() / Time);
}

void Kick() {
  if (Timer) Timer->Kick();
}

void ReleaseTimer() {
  if (Timer) Timer->Release();
  Timer = nullptr;
}

}  // namespace AnimTimers

void AnimTimersStart() { AnimTimers::SetInterval(std::abs(GetAnimationFramePeriod())); }

void AnimTimersStop() { AnimTimers::ReleaseTimer(); }
