#pragma once
// What the control library's tests share: a shown host form with a painting root,
// message pumping with a bound, and small probe controls.
#include <windows.h>

#include <functional>

#include "Forms.h"
#include "QuickControls.h"

// Runs this thread's messages until Done holds (true) or 10 s passed (false).
inline bool PumpUntil(const std::function<bool()>& Done) {
  const DWORD Start = GetTickCount();
  for (;;) {
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&M);
      DispatchMessageW(&M);
    }
    if (Done()) return true;
    if (GetTickCount() - Start > 10000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Runs the messages waiting now.
inline void PumpPending() {
  MSG M;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
}

// A buffered windowed control that fills its client area with one colour.
class TFillWin : public TQuickCustomControl {
public:
  explicit TFillWin(TComponent* Owner, uint32_t Color = 0xFF000000) : TQuickCustomControl(Owner), FillColor(Color) {}
  uint32_t FillColor;
  int Paints = 0;
  void Paint() override {
    ++Paints;
    auto* C = QuickControls::QuickCanvasOf(this);
    if (C && C->GetDIB()) FillSurfaceRect(*C->GetDIB(), Rect(0, 0, GetWidth(), GetHeight()), FillColor, 256);
  }
};

// A windowless control that fills its area with one colour into the canvas's DIB.
class TFillBox : public TQuickGraphicControl {
public:
  explicit TFillBox(TComponent* Owner, uint32_t Color = 0xFFFFFFFF) : TQuickGraphicControl(Owner), FillColor(Color) {}
  uint32_t FillColor;
  int Paints = 0;
  int Resizes = 0;
  void Paint() override {
    ++Paints;
    auto* C = QuickControls::QuickCanvasOf(this);
    if (C && C->GetDIB()) FillSurfaceRect(*C->GetDIB(), Rect(0, 0, GetWidth(), GetHeight()), FillColor, 256);
  }

protected:
  void Resize() override {
    ++Resizes;
    TQuickGraphicControl::Resize();
  }
};

// A shown form at a place of its own on the screen, holding a painting root that
// fills its client area.
struct THostForm {
  TForm* Form;
  TFillWin* Root;
  explicit THostForm(int W = 200, int H = 150, int X = 40, int Y = 40) {
    Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(X, Y, W, H);
    Root = new TFillWin(Form);
    Root->SetBounds(0, 0, W, H);
    Root->SetParent(Form);
    QuickControls::SetPaintsItself(Root, true);
    Form->Show();
    PumpPending();
  }
  ~THostForm() { delete Form; }
  // Paints what is due and leaves nothing to paint.
  void Settle() {
    UpdateWindow(Root->GetHandle());
    PumpPending();
    ValidateRect(Root->GetHandle(), nullptr);
  }
};

// The window's update region as a region (none when nothing is due).
inline HRGN UpdateRegionOf(HWND W) {
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  if (GetUpdateRgn(W, R, FALSE) <= NULLREGION) {
    DeleteObject(R);
    return nullptr;
  }
  return R;
}

inline bool RegionEquals(HRGN A, HRGN B) { return A && B && EqualRgn(A, B); }
