#pragma once
// A caption button of a skinned window: close, maximise/restore, minimise, or
// one of four further kinds whose clicks only the window's hooks see. It draws
// itself from the shared skin image.
#include "Element.h"

class CaptionButton : public Element {
 public:
  ~CaptionButton() override { Destroy(); }
  // kind: cfClose, cfMaximize, cfMinimize or cfExtra1..4.
  CaptionButton* Create(HWND window, int x, int y, int width, int height, int kind, bool visible = true);
  int Kind() const { return FKind; }
  // State 0 normal, 1 hover, 2 pressed; nothing when the state is drawn
  // already, unless forced.
  void Paint(int state, bool force = false);
  int PaintedState() const { return FState; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int FKind = 0;
  int FState = -1;
};
