#pragma once
// Plain geometry records of our class library, shared by every layer above it.
#include <cstdint>

struct TRect {
  int32_t Left, Top, Right, Bottom;  // Right and Bottom are exclusive
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
};
struct TPoint {
  int32_t X, Y;
};
struct TSize {
  int32_t cx, cy;
};

inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }
inline TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return {Left, Top, Left + Width, Top + Height};
}
