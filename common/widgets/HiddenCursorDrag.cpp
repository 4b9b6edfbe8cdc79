#include "HiddenCursorDrag.h"

#include <algorithm>

#include "AnimTimers.h"
#include "QuickDispMetrics.h"
#include "UIHelpers.h"
#include "VistaUtil.h"

namespace {

bool SystemGetCursorPos(POINT& P) {
  return pGetPhysicalCursorPos ? pGetPhysicalCursorPos(&P) != FALSE : ::GetCursorPos(&P) != FALSE;
}

bool SystemGetClipCursor(RECT& R) { return ::GetClipCursor(&R) != FALSE; }

RECT SystemNearestMonitorRect(POINT P) {
  const TMonitor* M = Screen.MonitorFromPoint(TPoint{P.x, P.y}, mdNearest);
  if (!M) return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return RECT{M->BoundsRect.Left, M->BoundsRect.Top, M->BoundsRect.Right, M->BoundsRect.Bottom};
}

void SystemShowCursor(bool Show) { ::ShowCursor(Show ? TRUE : FALSE); }

bool SystemLogicalToPhysical(HWND Window, POINT& P) {
  return pLogicalToPhysicalPoint && pLogicalToPhysicalPoint(Window, &P) != FALSE;
}

// Through the cursor hooks, which a host or a test may fill; else the physical
// variant when the system has it.
void SetCursorTo(POINT P) {
  if (CursorPosHooks.SetPos)
    CursorPosHooks.SetPos(P.x, P.y);
  else if (pSetPhysicalCursorPos)
    pSetPhysicalCursorPos(P.x, P.y);
  else
    ::SetCursorPos(P.x, P.y);
}

bool TouchOrPen(TShiftState Shift) { return (Shift & (ssTouch | ssPen)) != 0; }

RECT Shrunk(RECT R) {
  return RECT{R.left + HiddenCursorMargin, R.top + HiddenCursorMargin, R.right - HiddenCursorMargin,
              R.bottom - HiddenCursorMargin};
}

// The window whose coordinates the control's points are in: the top control's
// host window when it is docked into one, else its own.
HWND TopWindowOf(TControl* Control) {
  TControl* Top = Control;
  while (Top->GetParent()) Top = Top->GetParent();
  auto* Win = dynamic_cast<TWinControl*>(Top);
  if (!Win) return nullptr;
  if (Win->GetParentWindow()) return Win->GetParentWindow();
  return Win->HandleAllocated() ? Win->GetHandle() : nullptr;
}

}  // namespace

const THiddenCursorSystem SystemHiddenCursor = {SystemGetCursorPos, SystemGetClipCursor, SystemNearestMonitorRect,
                                                SystemShowCursor, SystemLogicalToPhysical};
THiddenCursorSystem HiddenCursorSystem = SystemHiddenCursor;

POINT DragStart{NoHiddenCursorDrag, 0};
POINT DragLast{0, 0};
POINT DragDelta{0, 0};
TShiftState DragShift = 0;
int32_t DragMultiplier = 1;
RECT DragClip{0, 0, 0, 0};

bool HiddenCursorDragging() { return DragStart.x != NoHiddenCursorDrag; }

bool BeginHiddenCursorDrag(TControl* Control, POINT P, TShiftState Shift) {
  if (HiddenCursorDragging()) return false;
  if (Control) {
    if (HWND Window = TopWindowOf(Control)) HiddenCursorSystem.LogicalToPhysical(Window, P);
  }
  HiddenCursorSystem.ShowCursor(false);
  DragStart = P;
  DragLast = P;
  DragDelta = POINT{0, 0};
  DragShift = Shift;
  DragMultiplier = TouchOrPen(Shift) ? 3 : 1;
  RECT Clip = HiddenCursorSystem.NearestMonitorRect(P);
  RECT CursorClip;
  if (HiddenCursorSystem.GetClipCursor(CursorClip)) {
    Clip.left = std::max(Clip.left, CursorClip.left);
    Clip.top = std::max(Clip.top, CursorClip.top);
    Clip.right = std::min(Clip.right, CursorClip.right);
    Clip.bottom = std::min(Clip.bottom, CursorClip.bottom);
  }
  DragClip = Shrunk(Clip);
  return true;
}

void UpdateHiddenCursorDrag() {
  POINT C;
  if (!HiddenCursorSystem.GetCursorPos(C)) C = DragLast;
  DragDelta.x = (DragLast.x - C.x) * DragMultiplier;
  DragDelta.y = (DragLast.y - C.y) * DragMultiplier;
  DragLast = C;
  if (TouchOrPen(DragShift)) return;
  const int32_t W = DragClip.right - DragClip.left, H = DragClip.bottom - DragClip.top;
  // A monitor or clip under twice the margin leaves no safe rectangle: the cursor
  // is left where it is rather than thrown about.
  if (W <= 0 || H <= 0) return;
  if (DragLast.x < DragClip.left)
    DragLast.x += W;
  else if (DragLast.x > DragClip.right)
    DragLast.x -= W;
  if (DragLast.y < DragClip.top)
    DragLast.y += H;
  else if (DragLast.y > DragClip.bottom)
    DragLast.y -= H;
  if (DragLast.x != C.x || DragLast.y != C.y) SetCursorTo(DragLast);
}

bool EndHiddenCursorDrag() {
  if (!HiddenCursorDragging()) return false;
  if (!TouchOrPen(DragShift)) SetCursorTo(DragStart);
  HiddenCursorSystem.ShowCursor(true);
  DragStart.x = NoHiddenCursorDrag;
  return true;
}

void SetAnimationRate(int32_t Rate) {
  AnimationRate = Rate;
  // The smoothing step follows from the rate.
  AnimTimers::SetInterval(AnimationInterval);
}

void SetFancyAnimations(int32_t Level) {
  if (Level == FancyAnimationLevel) return;
  FancyAnimationLevel = Level;
  if (PopupMenuFadeHook) PopupMenuFadeHook(Level < 3 ? 0 : 2);
}

void HiddenCursorDragStart() {
  DragStart.x = NoHiddenCursorDrag;
  RECT Clip{0, 0, 0, 0};
  HiddenCursorSystem.GetClipCursor(Clip);
  DragClip = Shrunk(Clip);
  AnimationSettingSetters = {SetFancyAnimations, SetAnimationRate};
  // The display settings were read before this unit started; the rate is applied
  // again so that what follows from it is computed.
  SetAnimationRate(AnimationRate);
}

void HiddenCursorDragStop() {
  EndHiddenCursorDrag();
  AnimationSettingSetters = {nullptr, nullptr};
}
