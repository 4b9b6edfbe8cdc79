#include "ScrollBarMath.h"

#include <algorithm>
#include <cmath>

ScrollBarParts ScrollBarLayout(bool horizontal, float width, float height) {
  if (horizontal) return {{0, 0, 9, 10}, {width - 9, 0, 9, 10}, {10, 1, width - 20, 8}};
  return {{0, 0, 10, 9}, {0, height - 9, 10, 9}, {1, 10, 8, height - 20}};
}

int ScrollThumbLength(float trackLength, int maximum) {
  // Nothing to scroll gives the least thumb; and no division by an empty whole.
  if (maximum <= 0 || trackLength <= 0) return kMinThumbLength;
  const double track = trackLength, whole = track + maximum;
  return std::max(kMinThumbLength, static_cast<int>(track * track / whole));
}

float ScrollThumbOffset(int position, int minimum, int maximum, float trackLength, int thumbLength) {
  const double room = trackLength - thumbLength;
  if (maximum <= minimum || room <= 0) return 0;
  const int p = std::clamp(position, minimum, maximum);
  return static_cast<float>(room * (p - minimum) / (maximum - static_cast<double>(minimum)));
}

int ScrollPositionFromPixel(float pixel, float trackStart, float trackLength, int thumbLength, int minimum,
                            int maximum) {
  const double room = trackLength - thumbLength;
  if (maximum <= minimum || room <= 0 || pixel < trackStart) return minimum;
  if (pixel >= trackStart + room - kGeometryTolerance) return maximum;
  const double value = minimum + (pixel - trackStart) * (maximum - static_cast<double>(minimum)) / room;
  return std::clamp(static_cast<int>(value), minimum, maximum);
}
