#include "ProgressBarElement.h"

#include <algorithm>

#include "DrawGeometry.h"
#include "ToolkitDrawing.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

ProgressBarElement* ProgressBarElement::Create(HWND window, float x, float y, float width, float height,
                                               int position, int minimum, int maximum,
                                               const ProgressColours& colours, int cornerDiameter) {
  if (IsCreated()) return this;
  FMinimum = minimum;
  FMaximum = std::max(minimum, maximum);
  FPosition = std::clamp(position, FMinimum, FMaximum);
  FColours = colours;
  FCorner = static_cast<float>(std::max(cornerDiameter, 0));
  ElementOptions o;
  o.focusable = false;
  return Element::Create(window, {x, y, width, height}, o) ? this : nullptr;
}

float ProgressBarElement::FilledWidth() const { return ProgressFillWidth(Rect().width, FPosition, FMinimum, FMaximum); }

void ProgressBarElement::SetPosition(int position) {
  position = std::clamp(position, FMinimum, FMaximum);
  // The install runs on a worker thread; only the window's thread paints.
  if (IsCreated() && GetWindowThreadProcessId(Window(), nullptr) != GetCurrentThreadId()) {
    PostElementMessage(kProgressSetPosition, static_cast<WPARAM>(position), 0);
    return;
  }
  if (position == FPosition) return;
  FPosition = position;
  Repaint();
}

void ProgressBarElement::Paint() {
  GpGraphics* g = BeginTransition();
  if (g) {
    const ElementRect r = Rect();
    const ElementRect all{0, 0, r.width, r.height};
    auto fill = [&](const ElementRect& area, ARGB top, ARGB bottom) {
      GpPath* path = FCorner > 0 ? CreateRoundRectPath(area, FCorner) : nullptr;
      if (path) ClipToPath(g, path);
      // One more pixel each way: FillGradientRect keeps off the far edges.
      FillGradientRect(g, {area.x, area.y, area.width + 1, area.height + 1}, top, bottom, LinearGradientModeVertical);
      if (path) {
        GdipResetClip(g);
        GdipDeletePath(path);
      }
    };
    fill(all, FColours.track, FColours.trackShade);
    const float filled = FilledWidth();
    if (filled >= 1) {
      // A light gloss over the top half, so the filled part shows even in
      // the window's own colour.
      fill({0, 0, filled, r.height}, FColours.bar, FColours.bar);
      fill({0, 0, filled, r.height / 2}, 0x60FFFFFF, 0x10FFFFFF);
    }
    if (FCorner > 0) {
      DrawRoundRect(g, all, FCorner, FColours.frame);
    } else if (GpPen* pen = CreatePen(FColours.frame)) {
      GdipDrawRectangle(g, pen, 0, 0, r.width - 1, r.height - 1);
      GdipDeletePen(pen);
    }
  }
  StartTransition();
}

LRESULT ProgressBarElement::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_PAINT: Paint(); break;
    case kProgressSetPosition: SetPosition(static_cast<int>(wParam)); break;
    default: break;
  }
  return -1;
}
