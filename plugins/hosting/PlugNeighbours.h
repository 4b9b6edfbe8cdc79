#pragma once
// The few services of the widget layers that the plugin interface uses, kept as
// small as it needs them until those layers provide their own: the process-wide
// progress record. The shared animation timer (AnimTimers) and the popup-menu
// manager's query (QuickPopup) are the control library's. The application, its controls and menu items are the class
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
#include "QuickPopup.h"
#include "SysUtils.h"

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
