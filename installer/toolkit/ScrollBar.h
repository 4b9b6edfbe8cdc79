#pragma once
// A windowless scroll bar: two arrow buttons, a track and a proportional
// thumb. Holding an arrow repeats its step; dragging the thumb moves the
// position. The edit box keeps two of them in multi-line use.
#include <functional>

#include "Element.h"
#include "ScrollBarMath.h"

struct ScrollBarOptions {
  std::optional<int> position;  // not given: the minimum
  int minimum = 0;
  int maximum = 100;
  int pageStep = 10;
  int smallStep = 1;
  bool horizontal = true;
  bool visible = true;
};

class ScrollBar : public Element {
 public:
  ~ScrollBar() override { Destroy(); }
  ScrollBar* Create(HWND window, const ElementRect& rect, const ScrollBarOptions& options = {});
  ScrollBar* Create(Element* parent, const ElementRect& rect, const ScrollBarOptions& options = {});

  int Position() const { return FPosition; }
  // Held within [minimum, maximum]; repaints on a change.
  void SetPosition(int position);
  int Minimum() const { return FMinimum; }
  void SetMinimum(int minimum);
  int Maximum() const { return FMaximum; }
  void SetMaximum(int maximum);
  int PageStep() const { return FPageStep; }
  void SetPageStep(int step) { FPageStep = step; }
  int SmallStep() const { return FSmallStep; }
  void SetSmallStep(int step) { FSmallStep = step; }
  bool Horizontal() const { return FHorizontal; }
  void SetHorizontal(bool horizontal);

  // 0 none, 1 first arrow, 2 second arrow, 3 thumb.
  int PressedPart() const { return FPressed; }
  int ThumbLength() const { return FThumbLength; }
  float ThumbOffset() const;
  const ScrollBarParts& Parts() const { return FParts; }
  // The position for a pixel along the bar, in the element's coordinates.
  int PositionFromPixel(float pixel) const;

  // Called with (parent element, position) when the user moved the position.
  std::function<void(Element* parent, int position)> OnChange;

  // How often a held arrow repeats its step.
  static constexpr UINT kRepeatInterval = 50;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ElementOptions Apply(const ScrollBarOptions& options);
  void Layout(float width, float height);
  void UpdateThumbLength();
  void NotifyChange();
  void Paint();
  int PartAt(float x, float y) const;
  float Along(LPARAM lParam) const;
  void StopRepeat();

  int FMinimum = 0, FMaximum = 100, FPageStep = 10, FSmallStep = 1;
  bool FHorizontal = true;
  int FPressed = 0;
  int FThumbLength = kMinThumbLength;
  int FPosition = 0;
  ScrollBarParts FParts{};
  bool FHover = false;
  float FGrab = 0;  // where on the thumb the drag took hold
};
