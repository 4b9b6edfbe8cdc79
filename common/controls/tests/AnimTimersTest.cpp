// The controls' access to the shared animation timer: the answers of Add with and
// without a timer, removal, the decay per frame and the smoothing step.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTimers.h"
#include "ControlsTesting.h"

namespace {

struct TCounter {
  int Calls = 0;
  static void Proc(void* O) { ++static_cast<TCounter*>(O)->Calls; }
  static void Other(void* O) { ++static_cast<TCounter*>(O)->Calls; }
  TAnimCallback Callback() { return {this, Proc}; }
};

}  // namespace

TEST(AnimTimers, AddAndRemoveOnTheTimer) {
  TManualAnimTimer Timer;
  TAnimTimerScope Scope(&Timer);
  TCounter A;
  EXPECT_TRUE(AnimTimers::Add(A.Callback(), true));
  EXPECT_EQ(A.Calls, 1) << "CallNow on a new registration";
  EXPECT_TRUE(AnimTimers::Add(A.Callback(), true));
  EXPECT_EQ(A.Calls, 1) << "already registered: not called again";
  EXPECT_TRUE(AnimTimers::Add({&A, TCounter::Other}, false));
  EXPECT_EQ(A.Calls, 1);
  Timer.RunFrames(2);
  EXPECT_EQ(A.Calls, 5);
  EXPECT_FALSE(AnimTimers::RemoveCallback({&Timer, TCounter::Proc})) << "never registered";
  EXPECT_EQ(Timer.CallbackCount(), 2);
  EXPECT_TRUE(AnimTimers::RemoveCallback(A.Callback()));
  EXPECT_FALSE(AnimTimers::RemoveCallback(A.Callback()));
  EXPECT_TRUE(AnimTimers::Remove(&A));
  EXPECT_FALSE(AnimTimers::Remove(&A));
  EXPECT_EQ(Timer.CallbackCount(), 0);
  AnimTimers::Kick();
  EXPECT_EQ(Timer.Kicks(), 1);
}

TEST(AnimTimers, WithoutATimerACallbackRunsOnceAndIsNotKept) {
  TAnimTimerScope Scope(nullptr);
  TCounter A;
  EXPECT_FALSE(AnimTimers::Add(A.Callback(), false));
  EXPECT_EQ(A.Calls, 1);
  EXPECT_FALSE(AnimTimers::IsRegistered(A.Callback()));
  EXPECT_FALSE(AnimTimers::Remove(&A));
  EXPECT_FALSE(AnimTimers::RemoveCallback(A.Callback()));
  EXPECT_EQ(AnimTimers::PendingFrames(), 1);
}

TEST(AnimTimers, TheTimerIsTakenOnceAndReleasedAtTheStop) {
  TManualAnimTimer Timer;
  TAnimTimerScope Scope(&Timer);
  AnimTimers::SetInterval(12);  // before anything took the timer
  EXPECT_EQ(Timer.Interval(), 0);
  TCounter A;
  AnimTimers::Add(A.Callback(), false);
  AnimTimers::Add({&A, TCounter::Other}, false);
  EXPECT_EQ(Timer.Refs(), 1u);
  EXPECT_EQ(Timer.Interval(), 12) << "given to the timer when it is taken";
  AnimTimersStop();
  EXPECT_EQ(Timer.Refs(), 0u);
  EXPECT_FALSE(AnimTimers::HasTimer());
}

TEST(AnimTimers, DecayPerFrame) {
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  CreateAnimTimers();
  EXPECT_EQ(AnimTimers::FramePeriod(), 16);
  EXPECT_EQ(AnimTimers::DecayPerFrame(0), 0.0);
  EXPECT_EQ(AnimTimers::DecayPerFrame(-100), 0.0);
  EXPECT_DOUBLE_EQ(AnimTimers::DecayPerFrame(1600), std::pow(0.01, 0.01));
  EXPECT_DOUBLE_EQ(AnimTimers::DecayPerFrame(16), 0.01);
}

TEST(AnimTimers, SmoothingStepFromTheIntervalAndTheRate) {
  TManualAnimTimer Timer;
  TAnimTimerScope Scope(&Timer);
  CreateAnimTimers();
  const int32_t SavedRate = AnimationRate;
  const struct {
    int32_t Rate, Interval, StoredInterval;
    double Step;
  } Cases[] = {
      {256, 16, 16, 1 - std::pow(0.01, 16 / 275.0)},  // a time constant of 275 ms
      {512, 10, 10, 1 - std::pow(0.01, 10 / 550.0)},
      {0, 16, 16, 1.0},                                 // smoothing off
      {-3, 16, 16, 1.0},
      {256, 0, 1, 1 - std::pow(0.01, 1 / 275.0)},      // below 1 ms counts as 1 ms
      {256, -8, 1, 1 - std::pow(0.01, 1 / 275.0)},
  };
  for (const auto& C : Cases) {
    AnimationRate = C.Rate;
    AnimTimers::SetInterval(C.Interval);
    EXPECT_EQ(AnimationInterval, C.StoredInterval);
    EXPECT_EQ(Timer.Interval(), C.StoredInterval) << "told to the timer";
    EXPECT_FLOAT_EQ(AnimationSmoothingStep, float(C.Step)) << C.Rate << " " << C.Interval;
    if (C.Rate <= 0) {
      EXPECT_EQ(AnimationSmoothingStep, 1.0f);
    }
  }
  AnimationRate = SavedRate;
  AnimTimers::SetInterval(16);
}
