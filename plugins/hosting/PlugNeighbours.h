#pragma once
// The few services of the widget layers that the plugin interface uses, kept as
// small as it needs them until those layers provide their own: the shared
// animation-timer list, the popup-menu manager's query and the process-wide
// progress record. The application, its controls and menu items are the class
// library's (Forms, Menus).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AnimCallback.h"
#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"

// The process-wide animation-timer list. Callbacks run once per frame on the thread
// that registered the first of them, from a timer of that thread's message loop.
namespace AnimTimers {
// Registers the callback (once); with CallNow it also runs once at once. With
// animations off it only runs once at once and is not registered (false).
bool Add(TAnimCallback Callback, bool CallNow);
// Removes every callback of Object; true when one was removed.
bool Remove(void* Object);
// Removes that one callback; true when it was registered.
bool RemoveCallback(TAnimCallback Callback);
bool IsRegistered(TAnimCallback Callback);
// Runs every registered callback once (what the timer does each frame).
void Tick();
extern bool AnimationsOn;
inline constexpr UINT IntervalMs = 20;
}  // namespace AnimTimers

namespace QuickPopup {
// The process-wide popup-menu manager's answer, 0 while no manager exists.
int32_t ManagerQuery(intptr_t Index, intptr_t Value);
}  // namespace QuickPopup

// The process-wide progress record: a caption and the callback that reports a
// position out of a total.
struct TProgressCallback {
  void* Object;
  void (*Proc)(void* Object, int32_t Position, int32_t Total);
  bool operator==(const TProgressCallback&) const = default;
};
struct TProgressRecord {
  String Caption;
  TProgressCallback Callback{};
};
extern TProgressRecord ProgressRecord;
