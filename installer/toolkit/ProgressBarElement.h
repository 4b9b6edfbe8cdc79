#pragma once
// A progress bar: a track with a filled part that grows with the position
// between the minimum and the maximum.
#include "Element.h"

// In the order the bar is created with.
struct ProgressColours {
  ARGB track;       // the empty track, at its top
  ARGB bar;         // the filled part
  ARGB trackShade;  // the empty track, at its bottom
  ARGB frame;       // the outline
};

class ProgressBarElement : public Element {
 public:
  ~ProgressBarElement() override { Destroy(); }
  // cornerDiameter 0 draws square corners.
  ProgressBarElement* Create(HWND window, float x, float y, float width, float height, int position, int minimum,
                             int maximum, const ProgressColours& colours, int cornerDiameter = 0);
  int Position() const { return FPosition; }
  // Clamped to the range; repaints when it changes. Any thread may call it:
  // from another one the change goes through the window.
  void SetPosition(int position);
  int Minimum() const { return FMinimum; }
  int Maximum() const { return FMaximum; }
  const ProgressColours& Colours() const { return FColours; }
  // The width of the filled part now.
  float FilledWidth() const;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  int FPosition = 0, FMinimum = 0, FMaximum = 100;
  ProgressColours FColours{};
  float FCorner = 0;
};

// The element message that carries a new position from another thread.
constexpr UINT kProgressSetPosition = WM_USER + 0x50;
