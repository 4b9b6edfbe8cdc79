#pragma once
// The arithmetic of the scroll bar element: where its arrows, track and thumb
// lie, and how pixels and positions map onto each other. No Windows API, so
// the native build checks it under the sanitizers.
#include "SkinGeometry.h"

struct ScrollBarParts {
  ElementRect firstArrow, secondArrow, track;
};
// Horizontal: arrows at the left and right ends, 9 x 10; vertical: at the top
// and bottom, 10 x 9; the track between them.
ScrollBarParts ScrollBarLayout(bool horizontal, float width, float height);

// The thumb never gets shorter than this.
constexpr int kMinThumbLength = 30;

// Proportional to the part of the range the track shows, at least 30 pixels;
// the least thumb when there is nothing to scroll.
int ScrollThumbLength(float trackLength, int maximum);
// The thumb's distance from the track start for a position. 0 when the range
// is empty or the thumb fills the track.
float ScrollThumbOffset(int position, int minimum, int maximum, float trackLength, int thumbLength);
// The position for a pixel along the bar (the thumb's leading edge): the
// minimum before the track, the maximum at or past its end; the minimum
// whenever there is no room to move the thumb or no range to move it over.
int ScrollPositionFromPixel(float pixel, float trackStart, float trackLength, int thumbLength, int minimum,
                            int maximum);
