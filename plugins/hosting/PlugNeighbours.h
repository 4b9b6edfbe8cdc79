#pragma once
// The few services of the control, widget and application layers that the plugin
// interface uses, kept as small as it needs them until those layers provide their
// own: the shared animation-timer list, the popup-menu manager's query, the
// process-wide progress record, the application's hooks inside a host, and what
// hint routing and menus need of a control and a menu item.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AnimCallback.h"
#include "SysUtils.h"

class TComponent;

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

// What hint routing needs of a control.
class TPlugControl {
public:
  virtual ~TPlugControl() = default;
  virtual const TComponent* GetOwner() const = 0;
  // The control's own window, or for a control without one its parent's window.
  virtual HWND GetWindow() const = 0;
  virtual String GetLongHint() const = 0;
};

// The application's settings and events while the components run inside a host.
struct TPlugApplication {
  HWND Handle = nullptr;
  bool IsLibrary = false;  // the components run inside a library
  bool InHost = false;     // ... that a host has created a plugin from
  TPlugControl* MouseControl = nullptr;
  String Hint;
  std::function<HWND()> OnGetMainFormHandle;
  std::function<void()> OnHint;
  std::function<intptr_t()> OnHostQuery;
  // The control under a screen point, disabled ones included; none without controls.
  std::function<TPlugControl*(POINT)> FindControl;
  // A new hint fires OnHint.
  void SetHint(const String& Value);
};
extern TPlugApplication PlugApplication;

// A menu item: caption, tag, check marks and sub-items.
class TPlugMenuItem {
public:
  String Caption;
  intptr_t Tag = 0;
  bool Checked = false;
  bool Enabled = true;
  bool RadioItem = false;
  std::function<void(TPlugMenuItem* Sender)> OnClick;
  std::vector<std::unique_ptr<TPlugMenuItem>> Items;

  TPlugMenuItem* Add(const String& ACaption);
};
