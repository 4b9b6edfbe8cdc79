#pragma once
// The geometry of skinned windows and their elements: element rectangles, the
// caption layout, the edge codes of edge sizing and the minimum tracking size.
// No Windows API here, so the native build checks it under the sanitizers.
#include <vector>

// An element's rectangle in window client coordinates.
struct ElementRect {
  float x = 0, y = 0, width = 0, height = 0;
};
inline ElementRect RectOf(int x, int y, int width, int height) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
}

// Coordinates closer than this count as equal.
constexpr float kGeometryTolerance = 1e-07f;

bool SameRect(const ElementRect& a, const ElementRect& b);
// True when the two rectangles share an area (with the tolerance).
bool RectsMeet(const ElementRect& a, const ElementRect& b);
ElementRect UnionRect(const ElementRect& a, const ElementRect& b);
bool PointInRect(const ElementRect& r, float x, float y);

// The whole pixels that a rectangle touches.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
PixelRect ToPixels(const ElementRect& r);

// Caption flags of a skinned window. cfExtra* are caption buttons without a
// built-in action; cfAttached is always set by an attach; cfAutoCaption asks
// the attach for icon, title, close and the buttons of the window's styles.
enum CaptionFlag : int {
  cfIcon = 0x1, cfTitle = 0x2, cfClose = 0x4, cfMaximize = 0x8, cfMinimize = 0x10,
  cfExtra1 = 0x20, cfExtra2 = 0x40, cfExtra3 = 0x80, cfExtra4 = 0x100,
  cfAttached = 0x200, cfAutoCaption = 0x400,
};

// The bits that put something into the caption; none of them set means the
// window has no caption at all.
constexpr int kCaptionBits = 0x1FF;

// One caption button: its kind (the caption flag it stands for) and place.
struct CaptionButtonPlace {
  int kind;
  int x, y, width, height;
};
// The caption buttons of the flags, in the order close, maximise, minimise,
// extras: right-aligned 12 pixels from the right edge, close rightmost.
std::vector<CaptionButtonPlace> CaptionButtonPlaces(int captionFlags, int windowWidth);

// Where the window title goes: after the icon (when there is one), up to the
// caption buttons.
ElementRect CaptionTitleRect(int captionFlags, int windowWidth);

// Edge codes of edge sizing (the system's WMSZ_* values): 0 inside the window,
// 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left,
// 8 bottom-right.
int EdgeCode(int x, int y, int width, int height);

struct TrackSize {
  int width, height;
};
// The smallest size the user can drag the window to: room for the caption
// buttons and a little title, or a bare 21 x 20 without a caption.
TrackSize MinTrackSize(int captionFlags, int captionButtonCount);
