#include "SkinWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <mutex>

#include "CaptionButton.h"
#include "PictureElement.h"
#include "RuntimeWindow.h"
#include "SkinPresentation.h"
#include "TextElement.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"
#include "ToolkitUtils.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

static const wchar_t kSkinProperty[] = L"Lk_Wnd_Control";

// The attached skins of the process. A window property is only a number: it
// is trusted as an object once it names one of these.
static std::mutex& SkinsLock() {
  static std::mutex lock;
  return lock;
}
static std::unordered_set<const SkinWindow*>& Skins() {
  static std::unordered_set<const SkinWindow*> skins;
  return skins;
}

SkinWindow::SkinWindow() = default;

SkinWindow::~SkinWindow() { DetachSkin(); }

SkinWindow* SkinWindow::FromWindow(HWND window) {
  if (!window) return nullptr;
  auto* skin = static_cast<SkinWindow*>(GetPropW(window, kSkinProperty));
  if (!skin) return nullptr;
  std::lock_guard<std::mutex> lock(SkinsLock());
  return Skins().count(skin) && skin->FWindow == window ? skin : nullptr;
}

LRESULT CALLBACK SkinWindow::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SkinWindow* skin = FromWindow(window);
  if (!skin) return DefWindowProcW(window, message, wParam, lParam);
  // No exception of a handler or hook may unwind through the system's frames.
  try {
    return skin->WindowProc(message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

void SkinWindow::ChangeStyle(int index, LONG add, LONG remove) {
  const LONG style = GetWindowLongW(FWindow, index);
  const LONG next = (style & ~remove) | add;
  if (next != style) SetWindowLongW(FWindow, index, next);
}

bool SkinWindow::AttachSkin(HWND window, const SkinOptions& options) {
  if (!window || !IsWindow(window) || window == FWindow) return false;
  if (FromWindow(window)) return false;  // another skin holds it
  if (FWindow) DetachSkin();

  const LONG style = GetWindowLongW(window, GWL_STYLE);
  FAlpha = options.alpha;
  FCloseEffectParameter = options.closeEffectParameter;
  FResizable = options.resizable.value_or((style & WS_THICKFRAME) != 0);
  FDragByBackground = options.dragByBackground;
  FBlur = options.blur ? (*options.blur && options.alpha != -1) : OsMajorVersion() == 6;
  FInitialPresent = options.initialPresent;
  FMargins = options.margins;
  FImage = options.image;
  FColour = options.colour.value_or(GetSysColor(COLOR_BTNFACE));
  FWindow = window;

  int flags = options.captionFlags.value_or(0);
  if (!options.captionFlags || *options.captionFlags != 0) ChangeStyle(GWL_STYLE, WS_SYSMENU, 0);
  if (!options.captionFlags || (flags & cfAutoCaption)) {
    flags |= cfIcon | cfTitle | cfClose;
    if (style & WS_MAXIMIZEBOX) flags |= cfMaximize;
    if (style & WS_MINIMIZEBOX) flags |= cfMinimize;
  }
  FCaptionFlags = flags | cfAttached;

  ChangeStyle(GWL_STYLE, WS_POPUP, 0);
  {
    std::lock_guard<std::mutex> lock(SkinsLock());
    Skins().insert(this);
  }
  SetPropW(window, kSkinProperty, this);
  FDefaultCursor = ::DefaultCursor ? ::DefaultCursor : LoadSystemCursor(32512);
  ChangeStyle(GWL_STYLE, 0,
              WS_THICKFRAME | WS_DLGFRAME | WS_BORDER | ((flags & cfMinimize) ? 0 : WS_MINIMIZEBOX) |
                  ((flags & cfMaximize) ? 0 : WS_MAXIMIZEBOX));

  RECT r{};
  GetWindowRect(window, &r);
  FSize = {r.right - r.left, r.bottom - r.top};
  FWindowDC = GetDC(window);
  MakeBuffers();
  if (FAlpha != -1) ChangeStyle(GWL_EXSTYLE, WS_EX_LAYERED, 0);
  FQueue.Bind(this);
  FPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinWindow::StaticWindowProc)));

  const bool initialPresent = FInitialPresent;
  FInitialPresent = false;
  FAttaching = true;
  BuildCaption();
  FAttaching = false;
  PaintBackground();
  if (FAlpha != -1 && ((FCaptionFlags & kCaptionBits) == 0 || !initialPresent)) UpdateLayered();
  FInitialPresent = initialPresent;

  FToolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (FToolTip) {
    SetWindowPos(FToolTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SendMessageW(FToolTip, TTM_SETMAXTIPWIDTH, 0, 1024);
  }
  if (FResizable) ChangeStyle(GWL_STYLE, WS_THICKFRAME, 0);
  // The frame styles changed under the window: let it recompute its (now
  // empty) non-client area, or the old frame would stay until the next resize.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void SkinWindow::BuildCaption() {
  if (!(FCaptionFlags & kCaptionBits)) return;
  if (FCaptionFlags & cfIcon) {
    auto icon = reinterpret_cast<HICON>(SendMessageW(FWindow, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(FWindow, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(FWindow, GCLP_HICONSM));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(FWindow, GCLP_HICON));
    FIcon = std::make_unique<PictureElement>();
    FIcon->CreateIconPicture(FWindow, 11, 11, 16, 16, icon);
    FIcon->SetFocusable(false);
  }
  if (FCaptionFlags & cfTitle) {
    wchar_t title[512] = {};
    const int n = GetWindowTextW(FWindow, title, 512);
    const ElementRect r = CaptionTitleRect(FCaptionFlags, FSize.cx);
    FTitle = std::make_unique<TextElement>();
    TextOptions look;
    look.colour = RgbToArgb(0xFFFFFF, 250);
    FTitle->CreateText(FWindow, r.x, r.y, r.width, r.height, Text(title, std::clamp(n, 0, 511)), look);
  }
  for (const auto& place : CaptionButtonPlaces(FCaptionFlags, FSize.cx)) {
    auto button = std::make_unique<CaptionButton>();
    button->Create(FWindow, place.x, place.y, place.width, place.height, place.kind);
    FCaptionButtons.push_back(std::move(button));
  }
}

void SkinWindow::LayoutCaption() {
  const auto places = CaptionButtonPlaces(FCaptionFlags, FSize.cx);
  for (size_t i = 0; i < places.size() && i < FCaptionButtons.size(); ++i)
    FCaptionButtons[i]->Move(static_cast<float>(places[i].x), static_cast<float>(places[i].y), 0, 0, mvX | mvY);
  if (FTitle) {
    const ElementRect r = CaptionTitleRect(FCaptionFlags, FSize.cx);
    FTitle->Move(r.x, r.y, r.width, r.height);
  }
}

void SkinWindow::DetachSkin() {
  if (!FPrevious) return;
  const HWND window = FWindow;
  FAttaching = true;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevious));
  FQueue.Release();
  // No element outlives the window it draws into.
  while (Element* e = FFirst) {
    e->Destroy();
    if (FFirst == e) e->Unlink();
  }
  FCaptionButtons.clear();
  FIcon.reset();
  FTitle.reset();
  if (FToolTip) DestroyWindow(FToolTip);
  FToolTip = nullptr;
  if (FButtonHeld || GetCapture() == window) ReleaseCapture();
  FFocus = FHover = FPressed = nullptr;
  FButtonHeld = false;
  FMouseTracking = false;
  FCaptionFlags = 0;
  FreeBuffers();
  if (FWindowDC) ReleaseDC(window, FWindowDC);
  FWindowDC = nullptr;
  FMnemonics.clear();
  {
    std::lock_guard<std::mutex> lock(SkinsLock());
    Skins().erase(this);
  }
  RemovePropW(window, kSkinProperty);
  DiscardPackedMessages(window);
  FLive.clear();
  FWindow = nullptr;
  FPrevious = nullptr;
  FAttaching = false;
}

// Back buffers.

void MakeBackBuffer(SkinBackBuffer& b, HDC windowDC, int width, int height) {
  const int w = std::max(1, width), h = std::max(1, height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down, so the GDI+ surface can share the rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(w) * h * 4;
  b.dc = CreateCompatibleDC(windowDC);
  b.bitmap = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &b.bits, nullptr, 0);
  if (!b.dc || !b.bitmap || !b.bits) return;
  b.previous = SelectObject(b.dc, b.bitmap);
  b.width = w;
  b.height = h;
  if (GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(b.bits), &b.surface) != Ok)
    return;
  if (GdipGetImageGraphicsContext(b.surface, &b.graphics) != Ok) {
    b.graphics = nullptr;
    return;
  }
  GdipSetSmoothingMode(b.graphics, SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(b.graphics, TextRenderingHintAntiAliasGridFit);
}

void FreeBackBuffer(SkinBackBuffer& b) {
  if (b.graphics) GdipDeleteGraphics(b.graphics);
  if (b.surface) GdipDisposeImage(b.surface);
  if (b.previous) SelectObject(b.dc, b.previous);
  if (b.bitmap) DeleteObject(b.bitmap);
  if (b.dc) DeleteDC(b.dc);
  b = {};
}

void SkinWindow::MakeBuffers() {
  FreeBuffers();
  MakeBackBuffer(FBack1, FWindowDC, FSize.cx, FSize.cy);
  MakeBackBuffer(FBack2, FWindowDC, FSize.cx, FSize.cy);
}

void SkinWindow::FreeBuffers() {
  FreeBackBuffer(FBack1);
  FreeBackBuffer(FBack2);
}

void SkinWindow::ResizeSkinBuffers(WPARAM wParam, LPARAM) {
  if (wParam == SIZE_MINIMIZED || !FWindow) return;
  RECT r{};
  GetWindowRect(FWindow, &r);
  const SIZE size{r.right - r.left, r.bottom - r.top};
  if (size.cx == FSize.cx && size.cy == FSize.cy) {
    // Zoomed or restored in place: the maximise button changes its picture all the same.
    for (const auto& button : FCaptionButtons)
      if (button->Kind() == cfMaximize) DispatchElementMessage(button.get(), emMoved, 0, 0);
    return;
  }
  FSize = size;
  if (OnSize) OnSize(*this, size.cx, size.cy);
  MakeBuffers();
  FQueue.Bind(this);
  LayoutCaption();
  PaintBackground();
}

// Composition.

static PixelRect ClampedPixels(const ElementRect& area, const SkinBackBuffer& b) {
  PixelRect p = ToPixels(area);
  p.left = std::clamp(p.left, 0, b.width);
  p.right = std::clamp(p.right, 0, b.width);
  p.top = std::clamp(p.top, 0, b.height);
  p.bottom = std::clamp(p.bottom, 0, b.height);
  return p;
}

void SkinWindow::RedrawArea(const ElementRect& area, bool present) {
  // While an effect plays, its frames own the picture; it is composed anew
  // once the effect ends.
  if (FAttaching || FInEffect || !FBack1.graphics || !FBack2.dc) return;
  const PixelRect p = ClampedPixels(area, FBack1);
  if (p.right <= p.left || p.bottom <= p.top) return;
  BitBlt(FBack1.dc, p.left, p.top, p.right - p.left, p.bottom - p.top, FBack2.dc, p.left, p.top, SRCCOPY);
  GdiFlush();  // GDI+ draws into the same pixels next
  const ElementRect clip{static_cast<float>(p.left), static_cast<float>(p.top), static_cast<float>(p.right - p.left),
                         static_cast<float>(p.bottom - p.top)};
  GdipSetClipRect(FBack1.graphics, clip.x, clip.y, clip.width, clip.height, CombineModeReplace);
  Element::PaintElements(FFirst, clip, FBack1.graphics);
  GdipResetClip(FBack1.graphics);
  GdipFlush(FBack1.graphics, FlushIntentionSync);
  if (present) Present(clip);
}

void SkinWindow::Present(const ElementRect& area) {
  if (!FBack1.dc) return;
  if (IsLayered()) {
    UpdateLayered();
    return;
  }
  const PixelRect p = ClampedPixels(area, FBack1);
  if (p.right > p.left && p.bottom > p.top)
    BitBlt(FWindowDC, p.left, p.top, p.right - p.left, p.bottom - p.top, FBack1.dc, p.left, p.top, SRCCOPY);
}

void SkinWindow::UpdateLayered() {
  if (!FBack1.dc) return;
  SIZE size{FBack1.width, FBack1.height};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(FWindow, nullptr, nullptr, &size, FBack1.dc, &source, 0, &blend, ULW_ALPHA);
}

static void NotifyBackgroundChanged(Element* first) {
  for (Element* e = first; e; e = e->NextSibling()) {
    DispatchElementMessage(e, emBackgroundChanged, 0, 0);
    NotifyBackgroundChanged(e->FirstChild());
  }
}

void SkinWindow::PaintBackground() {
  if (!FBack2.graphics) return;
  // Only a layered window shows the background's alpha; any other is opaque.
  const ARGB colour = IsLayered() ? RgbToArgb(FColour, static_cast<uint8_t>(std::clamp(FAlpha, 0, 255)))
                                  : RgbToArgb(FColour) | 0xFF000000;
  GdipGraphicsClear(FBack2.graphics, colour);
  if (FImage) GdipDrawImageRectI(FBack2.graphics, FImage, 0, 0, FBack2.width, FBack2.height);
  if (OnBackground) OnBackground(*this, FBack2.graphics);
  GdipFlush(FBack2.graphics, FlushIntentionSync);
  SetRoundWindowRegion(FWindow, FSize.cx, FSize.cy, 0, kWindowCornerSize);
  ApplyBlur();
  RedrawArea({0, 0, static_cast<float>(FBack1.width), static_cast<float>(FBack1.height)}, FInitialPresent);
  NotifyBackgroundChanged(FFirst);
}

void SkinWindow::ApplyBlur() {
  if (FBlur && FWindow)
    EnableBlurBehind(FWindow, 6, 6, FSize.cx - 5, FSize.cy - 5, kWindowCornerSize, FCloseEffectParameter, FAlpha);
}

LRESULT SkinWindow::RedrawElement(Element* element, int mode) {
  if (element) FQueue.Request(element->Rect(), mode);
  return 0;
}

// Elements of the window.

void SkinWindow::Adopt(Element* element) { FLive.insert(element); }

void SkinWindow::Forget(Element* element) {
  FLive.erase(element);
  if (FFocus == element) FFocus = nullptr;
  if (FHover == element) FHover = nullptr;
  if (FPressed == element) {
    FPressed = nullptr;
    FButtonHeld = false;
  }
  std::erase_if(FMnemonics, [element](const auto& m) { return m.second == element; });
}

Element* SkinWindow::LiveElement(uintptr_t value) const {
  auto* element = reinterpret_cast<Element*>(value);
  return FLive.count(element) ? element : nullptr;
}

static Element* HitIn(Element* last, float x, float y) {
  for (Element* e = last; e; e = e->PreviousSibling()) {
    if (!e->Visible() || !PointInRect(e->Rect(), x, y)) continue;
    if (Element* child = HitIn(e->LastChild(), x, y)) return child;
    return e;
  }
  return nullptr;
}

Element* SkinWindow::HitTest(float x, float y) const { return HitIn(FLast, x, y); }

void SkinWindow::SetSkinCursor(uintptr_t cursor, bool isHandle) {
  FDefaultCursor = isHandle ? reinterpret_cast<HCURSOR>(cursor) : LoadSystemCursor(static_cast<int>(cursor));
}

void SkinWindow::Hook(const SkinHook& hook, Element* element, WPARAM wParam, LPARAM lParam) {
  if (!hook || !element) return;
  const SkinHook call = hook;  // the hook may replace itself
  call(FWindow, element, wParam, lParam, element->Id());
}

void SkinWindow::SetFocusElement(Element* element) {
  if (element == FFocus) return;
  Element* old = FFocus;
  FFocus = element;
  if (old) {
    DispatchElementMessage(old, emFocusLost, 0, reinterpret_cast<LPARAM>(element));
    Hook(OnFocusLost, old, 0, reinterpret_cast<LPARAM>(element));
  }
  if (element) {
    DispatchElementMessage(element, emFocusGained, 0, reinterpret_cast<LPARAM>(old));
    Hook(OnFocusGained, element, 0, reinterpret_cast<LPARAM>(old));
  }
}

void SkinWindow::TakeKeyboardFocus() { ::TakeKeyboardFocus(FWindow); }

// Mouse.

void SkinWindow::LeaveHover() {
  Element* old = FHover;
  FHover = nullptr;
  DispatchElementMessage(old, emMouseLeave, 0, 0);
  Hook(OnHoverLeft, old, 0, 0);
}

void SkinWindow::StartMove() {
  POINT p{};
  GetCursorPos(&p);
  SendMessageW(FWindow, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
}

void SkinWindow::ToggleZoom() {
  PostMessageW(FWindow, WM_SYSCOMMAND, IsZoomed(FWindow) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

bool SkinWindow::EdgeSizing(UINT message, LPARAM lParam) {
  if ((message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) || !FResizable || IsZoomed(FWindow) || FButtonHeld)
    return false;
  const int code = EdgeCode(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), FSize.cx,
                            FSize.cy);
  if (!code) return false;
  static const LPCWSTR cursors[] = {nullptr,     IDC_SIZEWE,  IDC_SIZEWE,  IDC_SIZENS,  IDC_SIZENWSE,
                                    IDC_SIZENESW, IDC_SIZENS, IDC_SIZENESW, IDC_SIZENWSE};
  ::SetCursor(LoadCursorW(nullptr, cursors[code]));
  if (FHover) {
    Element* old = FHover;
    FHover = nullptr;
    DispatchElementMessage(old, emMouseLeave, 0, 0);
  }
  if (message == WM_LBUTTONDOWN) SendMessageW(FWindow, WM_SYSCOMMAND, SC_SIZE | code, 0);
  return true;
}

void SkinWindow::RouteMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (FAttaching || !FWindow) return;
  if (EdgeSizing(message, lParam)) return;
  const HWND window = FWindow;
  const float x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));

  if (FButtonHeld) {
    DispatchElementMessage(FPressed, message, wParam, lParam);
    if (message != WM_LBUTTONUP || FWindow != window) return;
    Element* pressed = FPressed;  // null when the element went away meanwhile
    Hook(OnButtonUp, pressed, wParam, lParam);
    ReleaseCapture();
    if (FWindow != window) return;
    Element* under = HitTest(x, y);
    if (pressed && under == pressed) {
      DispatchElementMessage(pressed, emClick, wParam, lParam);
      Hook(OnClick, pressed, wParam, lParam);
    } else if (pressed && !pressed->Disabled()) {
      DispatchElementMessage(pressed, emMouseLeave, 0, 0);
      Hook(OnHoverLeft, pressed, 0, 0);
      DispatchElementMessage(under, emMouseEnter, 0, 0);
      Hook(OnHoverEntered, under, 0, 0);
    }
    if (FWindow != window) return;
    FButtonHeld = false;
    FPressed = nullptr;
    FHover = LiveElement(reinterpret_cast<uintptr_t>(under));
    return;
  }

  Element* hit = HitTest(x, y);
  if (FHover && hit != FHover && !FHover->Disabled()) LeaveHover();
  if (FWindow != window) return;

  switch (message) {
    case WM_LBUTTONDOWN: {
      const bool isDouble = wParam == kDoubleClickMark;
      if (hit && hit == FTitle.get()) {
        if (isDouble && (FCaptionFlags & cfTitle) && (FCaptionFlags & cfMaximize)) {
          ToggleZoom();
          StartMove();
        } else if (!isDouble && FDragByBackground) {
          StartMove();
        }
        return;
      }
      if (!hit) {
        if (isDouble) {
          if (y < 30 && (FCaptionFlags & cfMaximize)) {
            ToggleZoom();
            StartMove();
          }
        } else if (FDragByBackground) {
          StartMove();
        }
        return;
      }
      const LRESULT answer = DispatchElementMessage(hit, emMouseDown, wParam, lParam);
      if (FWindow != window || !LiveElement(reinterpret_cast<uintptr_t>(hit))) return;
      const bool enabled = !hit->Disabled();
      if (answer != -1 && !enabled) return;
      Hook(OnButtonDown, hit, wParam, lParam);
      if (FWindow != window || !LiveElement(reinterpret_cast<uintptr_t>(hit))) return;
      FButtonHeld = true;
      FPressed = hit;
      // Only a class that lets it (-1 to emMouseDown) takes the focus.
      if (enabled && answer == -1 && hit->Focusable() && hit != FFocus) {
        TakeKeyboardFocus();
        SetFocusElement(hit);
      }
      DispatchElementMessage(FPressed, WM_LBUTTONDOWN, wParam, lParam);
      if (isDouble) Hook(OnDoubleClick, FPressed, wParam, lParam);
      if (FWindow == window && FButtonHeld) SetCapture(window);
      return;
    }
    case WM_MOUSEMOVE:
      if (hit != FHover) {
        FHover = hit;
        DispatchElementMessage(hit, emMouseEnter, 0, 0);
        Hook(OnHoverEntered, hit, 0, 0);
      }
      return;
    case WM_RBUTTONDOWN:
      DispatchElementMessage(hit, message, wParam, lParam);
      if (FWindow == window && LiveElement(reinterpret_cast<uintptr_t>(hit))) Hook(OnRightDown, hit, wParam, lParam);
      return;
    case WM_RBUTTONUP:
      // The element first: an edit box opens its context menu here.
      DispatchElementMessage(hit, message, wParam, lParam);
      if (FWindow == window && LiveElement(reinterpret_cast<uintptr_t>(hit))) Hook(OnRightUp, hit, wParam, lParam);
      return;
    default:
      return;
  }
}

// Keyboard.

LRESULT SkinWindow::RegisterMnemonic(WPARAM wParam, LPARAM lParam) {
  Element* element = LiveElement(static_cast<uintptr_t>(lParam));
  if (!element || !wParam) return 0;
  FMnemonics.emplace_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wParam))), element);
  return 1;
}

bool SkinWindow::HandleMnemonicKey(WPARAM wParam, LPARAM) {
  const auto key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wParam)));
  for (const auto& [c, element] : FMnemonics) {
    if (c != key || element->Disabled() || !element->Visible()) continue;
    DispatchElementMessage(element, emClick, 0, 0);
    return true;
  }
  return false;
}

static void CollectFocusable(Element* first, std::vector<Element*>& out) {
  for (Element* e = first; e; e = e->NextSibling()) {
    if (e->CanFocus()) out.push_back(e);
    CollectFocusable(e->FirstChild(), out);
  }
}

void SkinWindow::HandleNavigationKey(WPARAM wParam, LPARAM lParam) {
  if (FFocus && DispatchElementMessage(FFocus, WM_KEYDOWN, wParam, lParam) != -1) return;
  if (wParam == VK_RETURN || wParam == VK_SPACE) {
    if (FFocus && !FFocus->Disabled()) DispatchElementMessage(FFocus, emClick, 0, 0);
    return;
  }
  if (wParam != VK_TAB) return;
  std::vector<Element*> ring;
  CollectFocusable(FFirst, ring);
  if (ring.empty()) return;
  const auto at = std::find(ring.begin(), ring.end(), FFocus);
  const bool back = GetKeyState(VK_SHIFT) < 0;
  size_t i = at == ring.end() ? (back ? ring.size() - 1 : 0) : static_cast<size_t>(at - ring.begin());
  if (at != ring.end()) i = back ? (i + ring.size() - 1) % ring.size() : (i + 1) % ring.size();
  SetFocusElement(ring[i]);
}

// The window procedure.

LRESULT SkinWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept now: a handler below may detach the skin while the message runs.
  const HWND window = FWindow;
  const WNDPROC previous = FPrevious;
  // The redraw queue is only ever drained on this thread, so it cannot be busy
  // when a message comes from outside; one that comes from inside a drain must
  // not wait for it, or it would wait for ever.
  auto passOn = [&] {
    return previous ? CallWindowProcW(previous, window, message, wParam, lParam)
                    : DefWindowProcW(window, message, wParam, lParam);
  };
  if (OnMessage) {
    const SkinMessageHook hook = OnMessage;
    const LRESULT handled = hook(window, message, wParam, lParam);
    if (handled != -1) return handled;
  }

  switch (message) {
    case WM_DESTROY:
      DetachSkin();
      return passOn();
    case WM_SIZE:
      ResizeSkinBuffers(wParam, lParam);
      return passOn();
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        Element* hover = FHover;
        FHover = nullptr;
        DispatchElementMessage(hover, emMouseLeave, 0, 0);
        if (FButtonHeld) {
          DispatchElementMessage(FPressed, emFocusLost, 0, 0);
          ReleaseCapture();
          FButtonHeld = false;
        }
      } else if (FPressed) {
        DispatchElementMessage(FPressed, emFocusGained, 0, 0);
      }
      return passOn();
    case WM_SETTEXT: {
      const LRESULT result = passOn();
      if (result == TRUE && (FCaptionFlags & cfTitle) && FTitle && lParam) {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        FTitle->SetText(Text(text, wcsnlen(text, 511)), true);
      }
      return result;
    }
    case WM_PAINT:
      PaintFromBackBuffer(window, FWindowDC, FBack1.dc);
      return passOn();
    case WM_CLOSE:
      // The effects serve the message queue between their frames: a close
      // meanwhile is the running close's, or waits for the show to end.
      if (FInEffect) return FCloseDeferred = true, 0;
      PlayCloseEffect();
      ShowWindow(window, SW_HIDE);
      return passOn();
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) != window) return passOn();
      ::SetCursor(FHover && FHover->Cursor() ? FHover->Cursor() : FDefaultCursor);
      return 1;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (!info) return 0;
      RECT work{};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      info->ptMaxSize = {work.right + 14, work.bottom + 14};
      info->ptMaxPosition = {work.left - 7, work.top - 7};
      const TrackSize least = MinTrackSize(FCaptionFlags, static_cast<int>(FCaptionButtons.size()));
      info->ptMinTrackSize = {least.width, least.height};
      return 0;
    }
    case WM_STYLECHANGED:
      ChangeStyle(GWL_STYLE, 0, WS_DLGFRAME);
      ChangeStyle(GWL_STYLE, 0, WS_BORDER);
      return passOn();
    case WM_NCCALCSIZE:
      if (wParam == TRUE) return 1;  // no non-client area: the client is the whole window
      return passOn();
    case WM_NCACTIVATE:
      return 1;
    case WM_TIMER:
      // Element timers carry the element as their id; any other id is not ours.
      DispatchElementMessage(LiveElement(wParam), WM_TIMER, wParam, lParam);
      return passOn();
    case WM_SYSCHAR:
      if (HandleMnemonicKey(wParam, lParam)) return 0;
      return passOn();
    case WM_KEYDOWN:
      HandleNavigationKey(wParam, lParam);
      return passOn();
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_IME_COMPOSITION:
    case WM_COMMAND:
    case WM_MOUSEWHEEL:
      DispatchElementMessage(FFocus, message, wParam, lParam);
      return passOn();
    case WM_MOUSEMOVE:
      if (!FMouseTracking) FMouseTracking = TrackMouseLeave(window, TME_LEAVE);
      RouteMouseMessage(message, wParam, lParam);
      return passOn();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      RouteMouseMessage(message, wParam, lParam);
      return passOn();
    case WM_LBUTTONDBLCLK:
      SendMessageW(window, WM_LBUTTONDOWN, kDoubleClickMark, lParam);
      return 0;
    case WM_MOUSELEAVE:
      FMouseTracking = false;
      ReleaseCapture();
      if (FHover) LeaveHover();
      return passOn();
    case emFocusGained:
      if (Element* element = LiveElement(static_cast<uintptr_t>(lParam))) SetFocusElement(element);
      return passOn();
    case emRegisterMnemonic:
      return RegisterMnemonic(wParam, lParam);
    case emUpdateLayered:
      UpdateLayered();
      return passOn();
    case emRedraw:
      RedrawElement(LiveElement(static_cast<uintptr_t>(lParam)), static_cast<int>(wParam));
      return wParam == rmNow ? 0 : passOn();
    case emMoved: {
      Element* element = LiveElement(wParam);
      if (!element) return 0;
      DispatchElementMessage(element, emMoved, 0, 0);
      if (lParam != 1) return 1;
      if (FAttaching || !LiveElement(wParam)) return 0;
      const ElementRect before = element->PreviousRect(), now = element->Rect();
      RedrawArea(before, false);
      RedrawArea(now, false);
      Present(UnionRect(before, now));
      return 1;
    }
    case emPacked: {
      PackedElementMessage packed;
      if (!UnpackElementMessage(window, lParam, packed)) return 0;
      return DispatchElementMessage(LiveElement(wParam), packed.message, packed.wParam, packed.lParam);
    }
    default:
      return passOn();
  }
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
