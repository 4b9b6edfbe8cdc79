#pragma once
// The few services of the widget layers that the plugin interface uses, kept as
// small as it needs them until those layers provide their own: the popup-menu
// manager's query and the process-wide progress record. The shared animation
// timer is the control library's (AnimTimers). The application, its controls and menu items are the class
// library's (Forms, Menus).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AnimCallback.h"
#include "AnimTimers.h"
#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"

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
