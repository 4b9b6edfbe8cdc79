// Dragging a control with the mouse for as long as the user likes: the pointer is
// hidden at the press, its motion is read as deltas, it is put back inside a safe
// rectangle whenever it leaves it, and it reappears where the drag began. One drag
// runs in the process at a time. The unit also holds the setters of the two
// animation settings, which the display settings call.
#pragma once
#include <windows.h>

#include <climits>
#include <cstdint>

#include "Controls.h"

// Every call that reads or changes the cursor, so that tests can stand in for the
// display. Moves go through CursorPosHooks (UIHelpers) instead.
struct THiddenCursorSystem {
  // The cursor position (physical pixels when the system offers them).
  bool (*GetCursorPos)(POINT& P);
  bool (*GetClipCursor)(RECT& R);
  // The bounds of the monitor nearest to P.
  RECT (*NearestMonitorRect)(POINT P);
  void (*ShowCursor)(bool Show);
  // Logical to physical with that window; false when the system cannot convert.
  bool (*LogicalToPhysical)(HWND Window, POINT& P);
};
extern THiddenCursorSystem HiddenCursorSystem;
// The system's own calls, for a test to put back.
extern const THiddenCursorSystem SystemHiddenCursor;

constexpr int32_t NoHiddenCursorDrag = INT_MAX;
// How far inside the monitor (and the cursor clip) the hidden cursor is kept.
constexpr int32_t HiddenCursorMargin = 32;

// Where the drag began (physical pixels; X = NoHiddenCursorDrag: none runs).
extern POINT DragStart;
extern POINT DragLast;
// The motion of the last update, (DragLast - new point) x DragMultiplier: a move to
// the right or downwards gives negative values.
extern POINT DragDelta;
extern TShiftState DragShift;
// 3 for touch and pen drags, else 1; a caller may set it back to 1.
extern int32_t DragMultiplier;
extern RECT DragClip;

bool HiddenCursorDragging();
// False (and nothing changes) while a drag runs.
bool BeginHiddenCursorDrag(TControl* Control, POINT ScreenPoint, TShiftState Shift);
void UpdateHiddenCursorDrag();
// False when no drag runs.
bool EndHiddenCursorDrag();

// The rate, and the animation interval applied again (the smoothing step follows).
void SetAnimationRate(int32_t Rate);
// On a change of level: stored, and an open popup menu told its fade mode (0
// below level 3, else 2) through the display settings' popup hook.
void SetFancyAnimations(int32_t Level);

// Unit start (no drag, the safe rectangle from the cursor clip, the two setters
// handed to the display settings) and end (a running drag ends).
void HiddenCursorDragStart();
void HiddenCursorDragStop();
