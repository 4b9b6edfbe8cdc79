// Rectangle arithmetic of the quick control unit's two halves (bases, painting).
#pragma once
#include "Types.h"

// Out := A ∩ B; an empty result collapses to A's clipped top left. True when not empty.
inline bool IntersectRectOf(TRect& Out, const TRect& A, const TRect& B) {
  Out.Left = A.Left > B.Left ? A.Left : B.Left;
  Out.Top = A.Top > B.Top ? A.Top : B.Top;
  Out.Right = A.Right < B.Right ? A.Right : B.Right;
  Out.Bottom = A.Bottom < B.Bottom ? A.Bottom : B.Bottom;
  if (Out.Right > Out.Left && Out.Bottom > Out.Top) return true;
  Out.Right = Out.Left;
  Out.Bottom = Out.Top;
  return false;
}
inline TRect IntersectOf(const TRect& A, const TRect& B) {
  TRect R;
  IntersectRectOf(R, A, B);
  return R;
}
inline TRect OffsetRectOf(const TRect& R, int32_t DX, int32_t DY) {
  return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
inline bool RectIsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
