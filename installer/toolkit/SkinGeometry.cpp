#include "SkinGeometry.h"

#include <algorithm>
#include <cmath>

static bool Near(float a, float b) { return std::fabs(a - b) < kGeometryTolerance; }

bool SameRect(const ElementRect& a, const ElementRect& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.width, b.width) && Near(a.height, b.height);
}

bool RectsMeet(const ElementRect& a, const ElementRect& b) {
  return a.x < b.x + b.width - kGeometryTolerance && b.x < a.x + a.width - kGeometryTolerance &&
         a.y < b.y + b.height - kGeometryTolerance && b.y < a.y + a.height - kGeometryTolerance;
}

ElementRect UnionRect(const ElementRect& a, const ElementRect& b) {
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const float right = std::max(a.x + a.width, b.x + b.width);
  const float bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

bool PointInRect(const ElementRect& r, float x, float y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

PixelRect ToPixels(const ElementRect& r) {
  return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
          static_cast<int>(std::ceil(r.x + r.width)), static_cast<int>(std::ceil(r.y + r.height))};
}

std::vector<CaptionButtonPlace> CaptionButtonPlaces(int captionFlags, int windowWidth) {
  std::vector<CaptionButtonPlace> places;
  int x = windowWidth - 12;
  for (int kind = cfClose; kind <= cfExtra4; kind <<= 1) {
    if (!(captionFlags & kind)) continue;
    const int width = kind == cfClose ? 39 : 28;
    x -= width;
    places.push_back({kind, x, 7, width, 19});
  }
  return places;
}

ElementRect CaptionTitleRect(int captionFlags, int windowWidth) {
  const float left = (captionFlags & cfIcon) ? 33.0f : 9.0f;
  float right = static_cast<float>(windowWidth - 12);
  for (const auto& b : CaptionButtonPlaces(captionFlags, windowWidth)) right = static_cast<float>(b.x);
  return {left, 7.0f, std::max(1.0f, right - 4.0f - left), 19.0f};
}

int EdgeCode(int x, int y, int width, int height) {
  if (y < 8) return x < 10 ? 4 : (x > width - 10 ? 5 : 3);
  if (y > height - 10) return x < 10 ? 7 : (x > width - 10 ? 8 : 6);
  if (x < 8) return 1;
  if (x > width - 10) return 2;
  return 0;
}

TrackSize MinTrackSize(int captionFlags, int captionButtonCount) {
  if ((captionFlags & kCaptionBits) == 0) return {21, 20};
  return {28 * captionButtonCount + ((captionFlags & cfClose) ? 11 : 0) + 35 + 1, 38};
}
