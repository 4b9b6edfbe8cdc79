// The animation callback and the font-cache library's shared animation timer, as
// the foundation, the controls and the library declare them. No Windows API.
#pragma once
#include <cstdint>

#include "QuickFont_Def.h"

// A callback method: the object and the procedure that is called with it. Two are
// the same callback when both parts are.
struct TAnimCallback {
  void* Object;
  void (*Proc)(void* Object);
  bool operator==(const TAnimCallback&) const = default;
};

// The shared animation timer, by slot (0-2 are IUnknown's). Callbacks run once per
// frame on the thread that added them; clients run on the timer's own thread.
class IQFAnimTimer {
public:
  /* 0 */ virtual int32_t VX_FONTCACHE_CALL QueryInterface(const void* Iid, void** Object) = 0;
  /* 1 */ virtual uint32_t VX_FONTCACHE_CALL AddRef() = 0;
  /* 2 */ virtual uint32_t VX_FONTCACHE_CALL Release() = 0;
  /* 3 */ virtual int32_t VX_FONTCACHE_CALL FramePeriod() = 0;  // ms
  /* 4 */ virtual void VX_FONTCACHE_CALL SetInterval(int32_t Ms) = 0;
  // The frame steps due in the calling thread's current frame (1 unless frames were missed).
  /* 5 */ virtual int32_t VX_FONTCACHE_CALL PendingFrames() = 0;
  /* 6 */ virtual int32_t VX_FONTCACHE_CALL CallbackCount() = 0;
  // Runs the calling thread's next frame at once, without waiting for the tick.
  /* 7 */ virtual void VX_FONTCACHE_CALL Kick() = 0;
  // 0 refused, 1 added, 2 already there.
  /* 8 */ virtual int32_t VX_FONTCACHE_CALL AddCallback(const TAnimCallback* Callback) = 0;
  // True when it was registered.
  /* 9 */ virtual int32_t VX_FONTCACHE_CALL RemoveCallback(const TAnimCallback* Callback) = 0;
  /* 10 */ virtual int32_t VX_FONTCACHE_CALL RemoveObject(void* Object) = 0;
  /* 11 */ virtual int32_t VX_FONTCACHE_CALL AddClient(const TAnimCallback* Client) = 0;
  /* 12 */ virtual int32_t VX_FONTCACHE_CALL IsRegistered(const TAnimCallback* Callback) = 0;
  // After it returns, the client is not called again.
  /* 13 */ virtual int32_t VX_FONTCACHE_CALL RemoveClient(void* Object) = 0;

protected:
  ~IQFAnimTimer() = default;
};

using TAcquireSharedAnimTimer = IQFAnimTimer*(VX_FONTCACHE_CALL*)();
