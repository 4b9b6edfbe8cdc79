#include "Element.h"

#include <algorithm>
#include <cmath>

#include "SkinWindow.h"
#include "ToolkitDrawing.h"
#include "ToolkitSystem.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

Element::~Element() { Destroy(); }

Element* Element::Create(HWND window, const ElementRect& rect, const ElementOptions& options) {
  if (FSkin) return this;
  SkinWindow* skin = SkinWindow::FromWindow(window);
  return skin ? CreateIn(skin, nullptr, rect, options) : nullptr;
}

Element* Element::Create(Element* parent, const ElementRect& rect, const ElementOptions& options) {
  if (FSkin) return this;
  if (!parent || !parent->FSkin) return nullptr;
  return CreateIn(parent->FSkin, parent, rect, options);
}

Element* Element::CreateIn(SkinWindow* skin, Element* parent, const ElementRect& rect,
                           const ElementOptions& options) {
  FSkin = skin;
  FWindow = skin->Window();
  FRect = FPrevRect = rect;
  FText = options.text;
  FAlpha = 255;
  FId = options.id;
  FCursor = options.systemCursor ? LoadSystemCursor(options.systemCursor) : options.cursor;
  FVisible = options.visible;
  FFocusable = options.focusable;
  FDisabled = false;
  FUpdatesEnabled = true;
  FTransitionCounter = 0;
  skin->Adopt(this);
  FParent = nullptr;
  FPrev = FNext = nullptr;
  if (parent) {
    SetParent(parent);
  } else {
    FPrev = skin->FLast;
    (FPrev ? FPrev->FNext : skin->FFirst) = this;
    skin->FLast = this;
  }
  MakeCanvas();
  FTransitionInterval = options.transitionInterval;
  FTransitionFrames = options.transitionFrames;
  FStyle = options.style;
  DispatchElementMessage(this, WM_CREATE, 0, 0);
  Repaint();
  return this;
}

void Element::Destroy() {
  if (!FSkin) return;
  while (Element* child = FFirstChild) {
    child->Destroy();
    if (FFirstChild == child) child->Unlink();
  }
  DispatchElementMessage(this, WM_DESTROY, 0, 0);
  KillTimer(FWindow, TransitionTimerId());
  KillTimer(FWindow, reinterpret_cast<UINT_PTR>(this));
  FSkin->Forget(this);
  Unlink();
  // Gone from the picture too, not only from the tree.
  if (FVisible) FSkin->RedrawArea(FRect, true);
  FText.clear();
  FSecondText.clear();
  FreeCanvas();
  if (FOverlay) GdipDisposeImage(FOverlay);
  FOverlay = nullptr;
  FTransitionCounter = 0;
  FSkin = nullptr;
  FWindow = nullptr;
}

void Element::Unlink() {
  Element** first = FParent ? &FParent->FFirstChild : FSkin ? &FSkin->FFirst : nullptr;
  Element** last = FParent ? &FParent->FLastChild : FSkin ? &FSkin->FLast : nullptr;
  if (FPrev) FPrev->FNext = FNext;
  else if (first && *first == this) *first = FNext;
  if (FNext) FNext->FPrev = FPrev;
  else if (last && *last == this) *last = FPrev;
  FPrev = FNext = nullptr;
  FParent = nullptr;
}

bool Element::SetParent(Element* parent) {
  if (!FSkin) return false;
  if (parent) {
    if (parent->FSkin != FSkin) return false;
    for (Element* p = parent; p; p = p->FParent)
      if (p == this) return false;  // it would hang inside itself
  }
  Unlink();
  FParent = parent;
  Element*& last = parent ? parent->FLastChild : FSkin->FLast;
  Element*& first = parent ? parent->FFirstChild : FSkin->FFirst;
  FPrev = last;
  (last ? last->FNext : first) = this;
  last = this;
  return true;
}

void Element::BringToFront() {
  if (!FSkin || !FNext) return;
  SetParent(FParent);
  Invalidate();
}

void Element::MakeCanvas() {
  FreeCanvas();
  const bool own = FId != kNoCanvasId;
  const int w = own ? std::max(1, static_cast<int>(std::lround(FRect.width))) : 1;
  const int h = own ? std::max(1, static_cast<int>(std::lround(FRect.height))) : 1;
  if (GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &FCanvas) != Ok) {
    FCanvas = nullptr;
    return;
  }
  if (GdipGetImageGraphicsContext(FCanvas, &FGraphics) != Ok) {
    FGraphics = nullptr;
    return;
  }
  GdipSetSmoothingMode(FGraphics, SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(FGraphics, TextRenderingHintAntiAliasGridFit);
}

void Element::FreeCanvas() {
  if (FGraphics) GdipDeleteGraphics(FGraphics);
  if (FCanvas) GdipDisposeImage(FCanvas);
  FGraphics = nullptr;
  FCanvas = nullptr;
}

void Element::Shift(float dx, float dy) {
  FRect.x += dx;
  FRect.y += dy;
  for (Element* c = FFirstChild; c; c = c->FNext) c->Shift(dx, dy);
}

void Element::Move(float x, float y, float width, float height, unsigned which) {
  ElementRect next = FRect;
  if (which & mvX) next.x = x;
  if (which & mvY) next.y = y;
  if (which & mvWidth) next.width = width;
  if (which & mvHeight) next.height = height;
  if (SameRect(next, FRect)) return;
  const bool resized = std::fabs(next.width - FRect.width) >= kGeometryTolerance ||
                       std::fabs(next.height - FRect.height) >= kGeometryTolerance;
  FPrevRect = FRect;
  FRect = next;
  for (Element* c = FFirstChild; c; c = c->FNext) c->Shift(next.x - FPrevRect.x, next.y - FPrevRect.y);
  if (!FSkin) return;
  if (resized && FId != kNoCanvasId) {
    MakeCanvas();
    DispatchElementMessage(this, emResized, 0, 0);
    Repaint();
  }
  SendMessageW(FWindow, emMoved, reinterpret_cast<WPARAM>(this), 1);
}

void Element::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  DispatchElementMessage(this, visible ? emShown : emHidden, 0, 0);
  Invalidate();
}

void Element::SetDisabled(bool disabled) {
  if (disabled == FDisabled) return;
  FDisabled = disabled;
  if (disabled && FSkin && FSkin->FFocus == this) {
    FSkin->FFocus = nullptr;
    PostElementMessage(emFocusLost, 0, 0);
    PostElementMessage(emMouseLeave, 0, 0);
  }
  Invalidate();
}

bool Element::CanFocus() {
  return FSkin && FFocusable && !FDisabled && FVisible && DispatchElementMessage(this, emCanFocus, 0, 0) == 1;
}

void Element::SetText(const Text& text, bool notify) {
  FText = text;
  if (notify) TextChanged();
}

void Element::SetAlpha(int alpha, bool notify, bool redraw) {
  FAlpha = alpha;
  if (notify) DispatchElementMessage(this, emAlphaChanged, static_cast<WPARAM>(alpha), 0);
  if (redraw) Invalidate();
}

void Element::SetSystemCursor(int id) { FCursor = LoadSystemCursor(id); }

void Element::SetTransitionFrames(int frames, std::optional<int> interval) {
  FTransitionFrames = frames;
  if (interval) FTransitionInterval = *interval;
}

void Element::RegisterEvent(UINT message, ElementEvent handler) {
  FEvents.emplace_back(message, std::move(handler));
}

void Element::Repaint() {
  DispatchElementMessage(this, WM_PAINT, reinterpret_cast<WPARAM>(FCanvas), reinterpret_cast<LPARAM>(FGraphics));
}

void Element::Invalidate() {
  if (FSkin) PostMessageW(FWindow, emRedraw, rmNow, reinterpret_cast<LPARAM>(this));
}

LRESULT Element::SendElementMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = FWindow;
  if (!window) return 0;
  PackedElementMessage* block = PackElementMessage(window, message, wParam, lParam, true);
  const LRESULT result = SendMessageW(window, emPacked, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(block));
  ReleasePackedMessage(block);
  return result;
}

bool Element::PostElementMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = FWindow;
  if (!window) return false;
  PackedElementMessage* block = PackElementMessage(window, message, wParam, lParam, false);
  if (PostMessageW(window, emPacked, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(block))) return true;
  ReleasePackedMessage(block);
  return false;
}

LRESULT Element::HandleMessage(UINT, WPARAM, LPARAM) { return 0; }

// Transitions: the old look is kept as the overlay and cross-faded into the
// new canvas, one step per timer tick.

bool Element::TransitionRunning() const {
  return FOverlay && FTransitionInterval > 0 && FTransitionFrames > 0 && FTransitionCounter != FTransitionFrames;
}

void Element::StopTransition() {
  if (!FOverlay) return;
  KillTimer(FWindow, TransitionTimerId());
  GdipDisposeImage(FOverlay);
  FOverlay = nullptr;
  FTransitionCounter = 0;
  if (FSkin) SendMessageW(FWindow, emRedraw, rmQueue, reinterpret_cast<LPARAM>(this));
}

GpGraphics* Element::BeginTransition() {
  StopTransition();
  if (FVisible && FTransitionInterval > 0 && FTransitionFrames > 0 && FCanvas) {
    UINT w = 0, h = 0;
    GdipGetImageWidth(FCanvas, &w);
    GdipGetImageHeight(FCanvas, &h);
    if (GdipCloneBitmapAreaI(0, 0, w, h, PixelFormat32bppARGB, FCanvas, &FOverlay) != Ok) FOverlay = nullptr;
  }
  if (FGraphics) GdipGraphicsClear(FGraphics, 0);
  return FGraphics;
}

void Element::StartTransition() {
  if (!FSkin || !FVisible || !FUpdatesEnabled) return;
  if (FTransitionInterval <= 0 || FTransitionFrames <= 0 || !FOverlay) {
    SendMessageW(FWindow, emRedraw, rmQueue, reinterpret_cast<LPARAM>(this));
    return;
  }
  FTransitionCounter = 0;
  DispatchElementMessage(this, emTransitionStart, 0, 0);
  SetTimer(FWindow, TransitionTimerId(), static_cast<UINT>(FTransitionInterval), TransitionTimerProc);
}

void Element::TransitionStep() {
  ++FTransitionCounter;
  FSkin->RedrawArea(FRect, true);
  if (FTransitionCounter < FTransitionFrames) return;
  KillTimer(FWindow, TransitionTimerId());
  if (FOverlay) GdipDisposeImage(FOverlay);
  FOverlay = nullptr;
  FTransitionCounter = 0;
  DispatchElementMessage(this, emTransitionEnd, 0, 0);
}

void CALLBACK Element::TransitionTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // The id is the element's address plus one; only a live element of this
  // window is stepped.
  SkinWindow* skin = SkinWindow::FromWindow(window);
  Element* element = skin ? skin->LiveElement(id - 1) : nullptr;
  if (!element || !element->FOverlay) {
    KillTimer(window, id);
    return;
  }
  try {
    element->TransitionStep();
  } catch (...) {
    // a handler's exception stops at the system's callback
  }
}

// Composition.

void Element::PaintSelf(GpGraphics* target) {
  if (!FCanvas) return;
  int alpha = FAlpha;
  if (FDisabled && DispatchElementMessage(this, emDisabledLook, 0, 1) == -1) alpha /= 2;
  if (!TransitionRunning()) {
    DrawImageAlpha(target, FCanvas, FRect, alpha);
    return;
  }
  ElementPaintInfo info{target, FGraphics, FCanvas, FOverlay, FRect, FTransitionCounter, FTransitionFrames, alpha};
  if (DispatchElementMessage(this, emTransitionPaint, 0, reinterpret_cast<LPARAM>(&info)) > 0) return;
  const double t = static_cast<double>(FTransitionCounter) / FTransitionFrames;
  DrawImageAlpha(target, FOverlay, FRect, static_cast<int>(std::lround(alpha * (1.0 - t))));
  DrawImageAlpha(target, FCanvas, FRect, static_cast<int>(std::lround(alpha * t)));
}

static void ClipTo(GpGraphics* target, const ElementRect& r) {
  GdipSetClipRect(target, r.x, r.y, r.width, r.height, CombineModeReplace);
}

void Element::PaintElements(Element* first, const ElementRect& area, GpGraphics* target) {
  for (Element* e = first; e; e = e->FNext) {
    if (!e->FVisible || !RectsMeet(e->FRect, area)) continue;
    e->PaintSelf(target);
    if (!e->FFirstChild) continue;
    const float left = std::max(area.x, e->FRect.x), top = std::max(area.y, e->FRect.y);
    const float right = std::min(area.x + area.width, e->FRect.x + e->FRect.width);
    const float bottom = std::min(area.y + area.height, e->FRect.y + e->FRect.height);
    const ElementRect inner{left, top, right - left, bottom - top};
    ClipTo(target, inner);
    PaintElements(e->FFirstChild, inner, target);
    ClipTo(target, area);
  }
}

void DrawImageAlpha(GpGraphics* graphics, GpImage* image, const ElementRect& rect, int alpha) {
  if (!graphics || !image || alpha <= 0) return;
  if (alpha >= 255) {
    GdipDrawImageRect(graphics, image, rect.x, rect.y, rect.width, rect.height);
    return;
  }
  GpImageAttributes* attributes = CreateAlphaAttributes(alpha);
  if (!attributes) return;
  UINT w = 0, h = 0;
  GdipGetImageWidth(image, &w);
  GdipGetImageHeight(image, &h);
  GdipDrawImageRectRect(graphics, image, rect.x, rect.y, rect.width, rect.height, 0, 0, static_cast<REAL>(w),
                        static_cast<REAL>(h), UnitPixel, attributes, nullptr, nullptr);
  GdipDisposeImageAttributes(attributes);
}

LRESULT Element::DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = HandleMessage(message, wParam, lParam);
  for (const auto& [registered, handler] : FEvents) {
    // A double click reaches elements as a button-down marked 10086; only a
    // pair for WM_LBUTTONDBLCLK answers it.
    const bool match = registered == WM_LBUTTONDBLCLK
                           ? message == WM_LBUTTONDOWN && wParam == kDoubleClickMark
                           : registered == message;
    if (!match) continue;
    const ElementEvent call = handler;  // the handler may add pairs to the table
    if (call) call(FParent, this, message, wParam, lParam);
    break;
  }
  return result;
}
