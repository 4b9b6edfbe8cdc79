#pragma once
// How a skinned window's composed picture reaches the screen and how the
// window is shaped: the WM_PAINT copy, the blur behind a translucent window,
// the rounded window region, mouse-leave tracking, the keyboard-focus
// hand-over, and the frames of the show and close effects.
#include <windows.h>
#include <dwmapi.h>

#include "DrawGeometry.h"

// The desktop composition as the blur needs it. The system's is used unless a
// caller (a test, a system without DWM) puts another in its place.
struct DesktopComposition {
  int (*osMajorVersion)();
  bool (*compositionEnabled)();
  void (*enableBlurBehind)(HWND window, const DWM_BLURBEHIND& block);
};
// The composition in use; SetDesktopComposition gives back the one it replaced.
const DesktopComposition& CurrentDesktopComposition();
DesktopComposition SetDesktopComposition(const DesktopComposition& composition);

// WM_PAINT: copies exactly the invalid rectangle from the composed picture to
// the window's own DC, at the same place.
void PaintFromBackBuffer(HWND window, HDC windowDC, HDC composed);

// Blurs what lies behind the rounded rectangle of the window, when the window
// is layered, the close-effect parameter is not 1 and the system composes
// (WantsBlurBehind). An empty rectangle takes the blur away.
void EnableBlurBehind(HWND window, int left, int top, int right, int bottom, int cornerSize,
                      int closeEffectParameter, int windowAlpha);

// Gives the window a rounded region inset on every side (RoundRegionRect); the
// window owns the region from then on.
void SetRoundWindowRegion(HWND window, int width, int height, int inset, int cornerSize = 0);

// Asks for WM_MOUSELEAVE (flags TME_LEAVE and the like); the system's answer.
bool TrackMouseLeave(HWND window, DWORD flags);

// Takes the keyboard focus from whichever other window holds it.
void TakeKeyboardFocus(HWND window);

// Draws one effect frame into target, a DC that holds a 32-bit DIB section
// (a back buffer): cleared to transparent, then the
// snapshot of the window's picture (premultiplied) at the frame's rectangle
// and constant alpha.
void ComposeEffectFrame(HDC target, HDC snapshot, int width, int height, const EffectFrame& frame);
