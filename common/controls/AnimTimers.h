// Unit AnimTimers: the controls' way to the font-cache library's shared animation
// timer (one global reference, taken on first use on the user-interface thread),
// the global animation interval and the smoothing step derived from it.
//
// Without a timer (the library is missing, or animations are off) an added
// callback runs once at once and nothing is registered; an animation step that
// finds no timer ends its animation. The settings AnimationRate and
// FancyAnimationLevel are the display settings' own globals (QuickDispMetrics).
#pragma once
#include <cstdint>

#include "AnimCallback.h"
#include "QuickDispMetrics.h"

// The animation interval in ms, from the display's frame period at the start.
extern int32_t AnimationInterval;
// 1 - 0.01^(Interval / (AnimationRate x 1.07421875)), or 1.0 with smoothing off.
extern float AnimationSmoothingStep;

// Obtains the shared timer once, when the library offers it.
void CreateAnimTimers();

namespace AnimTimers {
// Registers Callback with the timer (true unless it refused); with CallNow it also
// runs once at once unless it was registered already. Without a timer it runs once
// at once, is not registered, and the answer is false.
bool Add(TAnimCallback Callback, bool CallNow);
// Every callback of Obj; true when one was removed, false without a timer.
bool Remove(void* Obj);
// That one callback; true when it was registered, false without a timer.
bool RemoveCallback(TAnimCallback Callback);
bool IsRegistered(TAnimCallback Callback);
// True while a timer is held (it is not obtained here).
bool HasTimer();
// The timer held (nil without one), for clients that tick on their own thread.
IQFAnimTimer* SharedTimer();
// Stores the interval (below 1 ms counts as 1), tells the timer and recomputes the
// smoothing step.
void SetInterval(int32_t Interval);
// The frame steps due in the current tick (1 without a timer).
int32_t PendingFrames();
// The timer's frame period in ms (the stored interval without a timer).
int32_t FramePeriod();
// 0.01^(FramePeriod / Time) for Time > 0, else 0.
double DecayPerFrame(int32_t Time);
void Kick();
// Releases the timer; the next use obtains it again.
void ReleaseTimer();
}  // namespace AnimTimers

// The unit's start and stop, steps of the control library's start.
void AnimTimersStart();
void AnimTimersStop();
