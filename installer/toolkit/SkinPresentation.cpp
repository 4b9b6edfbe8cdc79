#include "SkinPresentation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ToolkitSystem.h"

namespace {

// The DWM calls are bound at run time: a system without dwmapi still runs the
// toolkit, only without blur.
template <class F>
F DwmEntry(const char* name) {
  static HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
  return dwm ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dwm, name))) : nullptr;
}

bool SystemCompositionEnabled() {
  using Fn = HRESULT(WINAPI*)(BOOL*);
  static const Fn call = DwmEntry<Fn>("DwmIsCompositionEnabled");
  BOOL enabled = FALSE;
  return call && SUCCEEDED(call(&enabled)) && enabled;
}

void SystemEnableBlurBehind(HWND window, const DWM_BLURBEHIND& block) {
  using Fn = HRESULT(WINAPI*)(HWND, const DWM_BLURBEHIND*);
  static const Fn call = DwmEntry<Fn>("DwmEnableBlurBehindWindow");
  if (call) call(window, &block);
}

DesktopComposition& Composition() {
  static DesktopComposition composition{&OsMajorVersion, &SystemCompositionEnabled, &SystemEnableBlurBehind};
  return composition;
}

}  // namespace

const DesktopComposition& CurrentDesktopComposition() { return Composition(); }

DesktopComposition SetDesktopComposition(const DesktopComposition& composition) {
  const DesktopComposition previous = Composition();
  Composition() = composition;
  return previous;
}

void PaintFromBackBuffer(HWND window, HDC windowDC, HDC composed) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  // The kept window DC, not the one BeginPaint gives: a layered-capable,
  // region-clipped window paints the same either way, and the copy stays one
  // BitBlt of the invalid rectangle.
  if (composed && windowDC)
    BitBlt(windowDC, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, composed, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
  EndPaint(window, &ps);
}

void EnableBlurBehind(HWND window, int left, int top, int right, int bottom, int cornerSize,
                      int closeEffectParameter, int windowAlpha) {
  const DesktopComposition& system = Composition();
  // The composition is asked only once everything else calls for the blur.
  if (!WantsBlurBehind(system.osMajorVersion(), closeEffectParameter, windowAlpha, true)) return;
  if (!system.compositionEnabled()) return;
  HRGN region = CreateRoundRectRgn(left, top, right, bottom, cornerSize, cornerSize);
  DWM_BLURBEHIND block{};
  block.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  block.fEnable = TRUE;
  block.hRgnBlur = region;
  block.fTransitionOnMaximized = FALSE;
  system.enableBlurBehind(window, block);
  if (region) DeleteObject(region);
}

void SetRoundWindowRegion(HWND window, int width, int height, int inset, int cornerSize) {
  const PixelRect r = RoundRegionRect(width, height, inset, IsZoomed(window) != 0);
  HRGN region = CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, cornerSize, cornerSize);
  if (region && !SetWindowRgn(window, region, TRUE)) DeleteObject(region);
}

bool TrackMouseLeave(HWND window, DWORD flags) {
  TRACKMOUSEEVENT track{sizeof track, flags, window, 0};
  return TrackMouseEvent(&track) != 0;
}

void TakeKeyboardFocus(HWND window) {
  const HWND focus = GetFocus();
  if (focus == window) return;
  if (focus) SendMessageW(focus, WM_KILLFOCUS, 0, 0);
  SetFocus(window);
}

void ComposeEffectFrame(HDC target, HDC snapshot, int width, int height, const EffectFrame& frame) {
  // Cleared to 0, the transparent premultiplied pixel, alpha byte included
  // (GDI's own fills leave the alpha byte alone).
  GdiFlush();
  DIBSECTION dib{};
  if (GetObjectW(GetCurrentObject(target, OBJ_BITMAP), sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits) return;
  std::memset(dib.dsBm.bmBits, 0, static_cast<size_t>(dib.dsBm.bmWidthBytes) * std::abs(dib.dsBm.bmHeight));
  const int x = static_cast<int>(std::lround(frame.rect.x)), y = static_cast<int>(std::lround(frame.rect.y));
  const int w = static_cast<int>(std::lround(frame.rect.width)), h = static_cast<int>(std::lround(frame.rect.height));
  if (frame.alpha == 0 || w <= 0 || h <= 0) return;
  // Per-pixel alpha as well as the frame's: the faded picture stays a valid
  // premultiplied image for the layered update.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, frame.alpha, AC_SRC_ALPHA};
  GdiAlphaBlend(target, x, y, w, h, snapshot, 0, 0, width, height, blend);
  GdiFlush();
}
