// A made-up display for the hidden-cursor drag: the cursor, its clip, the monitor
// and the show count are the test's, so no real pointer moves.
#pragma once
#include <windows.h>

#include <vector>

#include "HiddenCursorDrag.h"
#include "UIHelpers.h"

class TFakeCursor {
public:
  TFakeCursor() {
    Current = this;
    HiddenCursorSystem = {
        [](POINT& P) {
          P = Current->Cursor;
          return true;
        },
        [](RECT& R) {
          R = Current->Clip;
          return true;
        },
        [](POINT) { return Current->Monitor; },
        [](bool Show) { Current->Shown += Show ? 1 : -1; },
        [](HWND, POINT&) { return false; },
    };
    CursorPosHooks.SetPos = [](int X, int Y) -> BOOL {
      Current->Moves.push_back(POINT{X, Y});
      Current->Cursor = POINT{X, Y};
      return TRUE;
    };
    HiddenCursorDragStart();
  }
  ~TFakeCursor() {
    HiddenCursorDragStop();
    CursorPosHooks.SetPos = nullptr;
    HiddenCursorSystem = SystemHiddenCursor;
    Current = nullptr;
  }
  // Moves the cursor by (DX, DY) from where it is.
  void MoveBy(int DX, int DY) { Cursor = POINT{Cursor.x + DX, Cursor.y + DY}; }

  POINT Cursor{400, 300};
  RECT Clip{0, 0, 800, 600};
  RECT Monitor{0, 0, 800, 600};
  int Shown = 0;  // ShowCursor(true) minus ShowCursor(false)
  std::vector<POINT> Moves;

private:
  static inline TFakeCursor* Current = nullptr;
};
