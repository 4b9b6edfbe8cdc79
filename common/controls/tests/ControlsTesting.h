// Test doubles of the control library: a shared animation timer that runs frames
// on demand (or none at all), and a scripted feed of touch inputs in place of the
// system's touch functions.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

#include "AnimCallback.h"
#include "Controls.h"
#include "TouchInput.h"

// A timer on the shared-timer interface whose frames run when the test says.
class TManualAnimTimer final : public IQFAnimTimer {
public:
  explicit TManualAnimTimer(int32_t Period = 16) : FPeriod(Period) {}
  // N frames of the period: each registered callback once per frame (those that a
  // callback removes are not called again).
  void RunFrames(int N);
  int32_t Elapsed() const { return FElapsed; }  // ms of the frames run so far
  int32_t Kicks() const { return FKicks; }

  int32_t VX_FONTCACHE_CALL QueryInterface(const void*, void** Object) override;
  uint32_t VX_FONTCACHE_CALL AddRef() override { return ++FRefs; }
  uint32_t VX_FONTCACHE_CALL Release() override { return --FRefs; }
  int32_t VX_FONTCACHE_CALL FramePeriod() override { return FPeriod; }
  void VX_FONTCACHE_CALL SetInterval(int32_t Ms) override { FInterval = Ms; }
  int32_t VX_FONTCACHE_CALL PendingFrames() override { return 1; }
  int32_t VX_FONTCACHE_CALL CallbackCount() override { return int32_t(FCallbacks.size()); }
  void VX_FONTCACHE_CALL Kick() override { ++FKicks; }
  int32_t VX_FONTCACHE_CALL AddCallback(const TAnimCallback* Callback) override;
  int32_t VX_FONTCACHE_CALL RemoveCallback(const TAnimCallback* Callback) override;
  int32_t VX_FONTCACHE_CALL RemoveObject(void* Object) override;
  int32_t VX_FONTCACHE_CALL AddClient(const TAnimCallback*) override { return 0; }
  int32_t VX_FONTCACHE_CALL IsRegistered(const TAnimCallback* Callback) override;
  int32_t VX_FONTCACHE_CALL RemoveClient(void*) override { return 0; }

  int32_t Interval() const { return FInterval; }
  uint32_t Refs() const { return FRefs; }

private:
  std::vector<TAnimCallback> FCallbacks;
  int32_t FPeriod, FInterval = 0, FElapsed = 0, FKicks = 0;
  uint32_t FRefs = 0;
};

// For its lifetime the controls' timer is Timer (nil: no timer at all); the timer
// held before is released first and the binding put back at the end.
class TAnimTimerScope {
public:
  explicit TAnimTimerScope(IQFAnimTimer* Timer);
  ~TAnimTimerScope();

private:
  TAcquireSharedAnimTimer FSaved;
};

// Scripted touch messages: each batch of inputs gets a handle, which the engine
// reads through the feed and closes.
class TTouchFeed {
public:
  TTouchFeed();
  ~TTouchFeed();
  // Sends WM_TOUCH with the batch to the control's window; Count (when not 0) is the
  // number the message claims.
  void Send(TWinControl* Control, const std::vector<TOUCHINPUT>& Inputs, UINT Count = 0);
  int Opened() const { return FNext - 1; }
  int Closed() const { return FClosed; }
  static TOUCHINPUT Input(uint32_t ID, uint32_t Flags, LONG X100, LONG Y100);

private:
  static BOOL WINAPI Read(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size);
  static BOOL WINAPI Close(HTOUCHINPUT Input);
  std::map<uintptr_t, std::vector<TOUCHINPUT>> FBatches;
  int FNext = 1, FClosed = 0;
  decltype(GetTouchInputInfo)* FSavedRead;
  decltype(CloseTouchInputHandle)* FSavedClose;
};

// For its lifetime the system's touch hit-testing calls are our own: a box scores
// 0 for a point inside and its distance otherwise, the adjusted point is the box's
// top left, and the packed result carries the score in the low word and the
// adjusted x in the high word.
class TFakeProximityEvaluator {
public:
  TFakeProximityEvaluator();
  ~TFakeProximityEvaluator();

private:
  decltype(EvaluateProximityToRectProc) FSavedEvaluate;
  decltype(PackTouchHitTestingProximityEvaluationProc) FSavedPack;
};
