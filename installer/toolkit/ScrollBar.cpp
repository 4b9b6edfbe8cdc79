#include "ScrollBar.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The arrows are small polygons, given as x, y pairs.
static std::vector<PointF> Points(std::initializer_list<float> xy) {
  std::vector<PointF> points;
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) points.emplace_back(*it, *(it + 1));
  return points;
}

static void FillPolygon(GpGraphics* g, const std::vector<PointF>& points, ARGB colour) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(colour, &brush) != Ok) return;
  GdipFillPolygon(g, brush, points.data(), static_cast<INT>(points.size()), FillModeAlternate);
  GdipDeleteBrush(brush);
}

static void DrawPolygon(GpGraphics* g, const std::vector<PointF>& points, ARGB colour, float width) {
  GpPen* pen = nullptr;
  if (GdipCreatePen1(colour, width, UnitPixel, &pen) != Ok) return;
  GdipDrawPolygon(g, pen, points.data(), static_cast<INT>(points.size()));
  GdipDeletePen(pen);
}

static void FillRect(GpGraphics* g, const ElementRect& r, ARGB colour) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(colour, &brush) != Ok) return;
  GdipFillRectangle(g, brush, r.x, r.y, r.width, r.height);
  GdipDeleteBrush(brush);
}

ElementOptions ScrollBar::Apply(const ScrollBarOptions& options) {
  FMinimum = options.minimum;
  FMaximum = std::max(options.minimum, options.maximum);
  FPosition = std::clamp(options.position.value_or(options.minimum), FMinimum, FMaximum);
  FPageStep = options.pageStep;
  FSmallStep = options.smallStep;
  FHorizontal = options.horizontal;
  ElementOptions element;
  element.id = 19;
  element.visible = options.visible;
  element.focusable = false;
  return element;
}

ScrollBar* ScrollBar::Create(HWND window, const ElementRect& rect, const ScrollBarOptions& options) {
  return Element::Create(window, rect, Apply(options)) ? this : nullptr;
}

ScrollBar* ScrollBar::Create(Element* parent, const ElementRect& rect, const ScrollBarOptions& options) {
  return Element::Create(parent, rect, Apply(options)) ? this : nullptr;
}

void ScrollBar::Layout(float width, float height) {
  FParts = ScrollBarLayout(FHorizontal, width, height);
  UpdateThumbLength();
}

void ScrollBar::UpdateThumbLength() {
  const float track = FHorizontal ? FParts.track.width : FParts.track.height;
  FThumbLength = ScrollThumbLength(track, FMaximum - FMinimum);
}

float ScrollBar::ThumbOffset() const {
  const float track = FHorizontal ? FParts.track.width : FParts.track.height;
  return ScrollThumbOffset(FPosition, FMinimum, FMaximum, track, FThumbLength);
}

int ScrollBar::PositionFromPixel(float pixel) const {
  const float start = FHorizontal ? FParts.track.x : FParts.track.y;
  const float track = FHorizontal ? FParts.track.width : FParts.track.height;
  return ScrollPositionFromPixel(pixel, start, track, FThumbLength, FMinimum, FMaximum);
}

void ScrollBar::SetPosition(int position) {
  position = std::clamp(position, FMinimum, FMaximum);
  if (position == FPosition) return;
  FPosition = position;
  Repaint();
}

void ScrollBar::SetMinimum(int minimum) {
  FMinimum = minimum;
  FMaximum = std::max(FMaximum, minimum);
  FPosition = std::clamp(FPosition, FMinimum, FMaximum);
  UpdateThumbLength();
  Repaint();
}

void ScrollBar::SetMaximum(int maximum) {
  FMaximum = std::max(FMinimum, maximum);
  FPosition = std::clamp(FPosition, FMinimum, FMaximum);
  UpdateThumbLength();
  Repaint();
}

void ScrollBar::SetHorizontal(bool horizontal) {
  FHorizontal = horizontal;
  Layout(Rect().width, Rect().height);
  Repaint();
}

void ScrollBar::NotifyChange() {
  if (OnChange) {
    const auto call = OnChange;
    call(Parent(), FPosition);
  }
}

float ScrollBar::Along(LPARAM lParam) const {
  const float x = static_cast<short>(LOWORD(lParam)) - Rect().x, y = static_cast<short>(HIWORD(lParam)) - Rect().y;
  return FHorizontal ? x : y;
}

int ScrollBar::PartAt(float x, float y) const {
  if (PointInRect(FParts.firstArrow, x, y)) return 1;
  if (PointInRect(FParts.secondArrow, x, y)) return 2;
  const float along = FHorizontal ? x : y;
  const float start = (FHorizontal ? FParts.track.x : FParts.track.y) + ThumbOffset();
  return along >= start && along < start + FThumbLength ? 3 : 0;
}

void ScrollBar::StopRepeat() { KillTimer(Window(), reinterpret_cast<UINT_PTR>(this)); }

void ScrollBar::Paint() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const ElementRect r = Rect();
  const ARGB base = FHover ? 0x60000000 : 0x40000000;
  FillRect(g, {0, 0, r.width, r.height}, 0x18000000);
  ElementRect thumb = FParts.track;
  (FHorizontal ? thumb.x : thumb.y) += ThumbOffset();
  (FHorizontal ? thumb.width : thumb.height) = static_cast<float>(FThumbLength);
  FillRect(g, thumb, FPressed == 3 ? 0xA0000000 : base);
  // Each arrow is a triangle pointing away from the track.
  const auto arrow = [&](const ElementRect& a, bool first, bool pressed) {
    const float l = a.x + 2, t = a.y + 2, rr = a.x + a.width - 2, b = a.y + a.height - 2;
    const float mx = a.x + a.width / 2, my = a.y + a.height / 2;
    const std::vector<PointF> tri = FHorizontal ? (first ? Points({rr, t, rr, b, l, my}) : Points({l, t, l, b, rr, my}))
                                                : (first ? Points({l, b, rr, b, mx, t}) : Points({l, t, rr, t, mx, b}));
    const ARGB colour = pressed ? 0xE0000000 : (FHover ? 0xB0000000 : 0x80000000);
    FillPolygon(g, tri, colour);
    DrawPolygon(g, tri, colour, 1.0f);
  };
  arrow(FParts.firstArrow, true, FPressed == 1);
  arrow(FParts.secondArrow, false, FPressed == 2);
  StartTransition();
}

LRESULT ScrollBar::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
    case emResized:
      Layout(Rect().width, Rect().height);
      return -1;
    case WM_PAINT:
      Paint();
      return -1;
    case WM_DESTROY:
      StopRepeat();
      FPressed = 0;
      FMaximum = FMinimum = 0;
      return -1;
    case emMouseEnter:
    case emMouseLeave:
      FHover = message == emMouseEnter;
      Paint();
      return -1;
    case emMouseDown:
      return 0;  // the focus stays where it is
    case WM_LBUTTONDOWN: {
      FPressed = PartAt(static_cast<short>(LOWORD(lParam)) - Rect().x, static_cast<short>(HIWORD(lParam)) - Rect().y);
      if (FPressed == 3) FGrab = Along(lParam) - ((FHorizontal ? FParts.track.x : FParts.track.y) + ThumbOffset());
      if (FPressed == 1 || FPressed == 2) SetTimer(Window(), reinterpret_cast<UINT_PTR>(this), kRepeatInterval, nullptr);
      Paint();
      return -1;
    }
    case WM_MOUSEMOVE:
      if (FPressed == 3) {
        const int before = FPosition;
        SetPosition(PositionFromPixel(Along(lParam) - FGrab));
        // The content follows the thumb while it is dragged.
        if (FPosition != before) NotifyChange();
      }
      return -1;
    case WM_LBUTTONUP: {
      const int was = FPressed;
      FPressed = 0;
      StopRepeat();
      Paint();
      if (was == 3) NotifyChange();
      return -1;
    }
    case WM_TIMER: {
      if (FPressed != 1 && FPressed != 2) {
        StopRepeat();
        return -1;
      }
      const int next = FPressed == 1 ? std::max(FMinimum, FPosition - FSmallStep)
                                     : std::min(FMaximum, FPosition + FSmallStep);
      if (next == (FPressed == 1 ? FMinimum : FMaximum)) StopRepeat();
      SetPosition(next);
      NotifyChange();
      return -1;
    }
    default:
      return -1;
  }
}
