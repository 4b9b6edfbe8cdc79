#include "SkinPresentation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "RuntimeWindow.h"
#include "SkinWindow.h"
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

// The skinned window's effects.

void SkinWindow::RunEffect(const std::vector<EffectFrame>& frames) {
  if (frames.empty() || !FBack1.dc) return;
  const HWND window = FWindow;
  const int width = FBack1.width, height = FBack1.height;
  // The frames are drawn from a snapshot, so the composed picture itself can
  // take each frame for the layered update.
  SkinBackBuffer snapshot;
  MakeBackBuffer(snapshot, FWindowDC, width, height);
  if (!snapshot.dc) return;
  GdiFlush();
  BitBlt(snapshot.dc, 0, 0, width, height, FBack1.dc, 0, 0, SRCCOPY);
  FInEffect = true;
  for (const EffectFrame& frame : frames) {
    ComposeEffectFrame(FBack1.dc, snapshot.dc, width, height, frame);
    SIZE size{width, height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, nullptr, nullptr, &size, FBack1.dc, &source, 0, &blend, ULW_ALPHA);
    Sleep(10);
    rt::ProcessPendingMessages();
    // A handler may have destroyed the window, or resized its buffers.
    if (FWindow != window || FBack1.width != width || FBack1.height != height) break;
  }
  FInEffect = false;
  FreeBackBuffer(snapshot);
}

void SkinWindow::RecomposeAfterEffect(bool wasLayered) {
  if (!wasLayered) ChangeStyle(GWL_EXSTYLE, 0, WS_EX_LAYERED);
  // Composed anew rather than restored: elements may have changed meanwhile.
  RedrawArea({0, 0, static_cast<float>(FBack1.width), static_cast<float>(FBack1.height)}, false);
  if (wasLayered) UpdateLayered();
  ApplyBlur();
}

void SkinWindow::PlayCloseEffect() {
  if (!FWindow || FInEffect || FCloseEffectParameter == 1 || !IsWindowVisible(FWindow)) return;
  const HWND window = FWindow;
  const bool wasLayered = IsLayered();
  if (!wasLayered) ChangeStyle(GWL_EXSTYLE, WS_EX_LAYERED, 0);
  // The blurred background must not stay behind the fading picture.
  if (FBlur) EnableBlurBehind(window, 0, 0, 0, 0, kWindowCornerSize, FCloseEffectParameter, FAlpha);
  RunEffect(CloseEffectFrames(FCloseEffectKind, FSize.cx, FSize.cy));
  if (FWindow != window) return;
  FCloseDeferred = false;  // this close is the one that was asked for
  // Hidden before it turns opaque again, so that a window shown later looks
  // as it did.
  ShowWindow(window, SW_HIDE);
  RecomposeAfterEffect(wasLayered);
}

void SkinWindow::ShowWithEffect(int kind, int durationMs) {
  if (!FWindow || FInEffect) return;
  const HWND window = FWindow;
  const auto frames = ShowEffectFrames(kind, FSize.cx, FSize.cy, std::max(1, durationMs / 10));
  const bool wasLayered = IsLayered();
  if (FBlur) EnableBlurBehind(window, 0, 0, 0, 0, 0, 0, FAlpha);
  if (!frames.empty() && !wasLayered) ChangeStyle(GWL_EXSTYLE, WS_EX_LAYERED, 0);
  ShowWindow(window, SW_SHOW);
  RunEffect(frames);
  if (FWindow != window) return;
  if (frames.empty()) ApplyBlur();
  else RecomposeAfterEffect(wasLayered);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (FCloseDeferred && FWindow == window) {
    FCloseDeferred = false;
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
}
