#include "CaptionButton.h"

#include "ToolkitSetup.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

CaptionButton* CaptionButton::Create(HWND window, int x, int y, int width, int height, int kind, bool visible) {
  FKind = kind;
  FState = -1;
  ElementOptions options;
  options.visible = visible;
  options.focusable = false;
  return Element::Create(window, RectOf(x, y, width, height), options) ? this : nullptr;
}

// Left edge of the kind's normal cell in the sprite; hover and pressed follow
// one cell width (plus a pixel) to the right.
static int SpriteX(int kind, bool zoomed) {
  switch (kind) {
    case cfClose: return 0;
    case cfMaximize: return zoomed ? 207 : 120;
    case cfMinimize: return 294;
    case cfExtra1: return 381;
    case cfExtra2: return 468;
    case cfExtra3: return 555;
    case cfExtra4: return 642;
    default: return -1;
  }
}

void CaptionButton::Paint(int state, bool force) {
  if (state == -1 || state == 3) state = 0;
  if (state == FState && !force) return;
  GpGraphics* g = BeginTransition();
  const int base = SpriteX(FKind, IsZoomed(Window()) != 0);
  if (g && SharedSkinImage && base >= 0) {
    const int width = FKind == cfClose ? 39 : 28;
    const float sx = static_cast<float>(base + state * (width + 1));
    const ElementRect r = Rect();
    GdipDrawImageRectRect(g, SharedSkinImage, 0, 0, r.width, r.height, sx, 2, static_cast<REAL>(width), 19,
                          UnitPixel, nullptr, nullptr, nullptr);
  }
  StartTransition();
  FState = state;
}

LRESULT CaptionButton::HandleMessage(UINT message, WPARAM, LPARAM) {
  const HWND window = Window();
  switch (message) {
    case WM_CREATE: return -1;
    case WM_DESTROY: FKind = 0; FState = -1; return -1;
    case WM_PAINT: Paint(0, true); return -1;
    case emMouseEnter: Paint(1); return -1;
    case WM_LBUTTONDOWN: Paint(2); return -1;
    case WM_LBUTTONUP: Paint(1); return -1;
    case emMouseLeave: Paint(0); return -1;
    case emMouseDown: return 0;  // a caption button never takes the focus
    case emMoved:
      if (FKind == cfMaximize) Paint(FState, true);
      return -1;
    case emClick:
      if (Disabled()) return -1;
      if (FKind == cfClose) PostMessageW(window, WM_CLOSE, 0, 0);
      if (FKind == cfMaximize) PostMessageW(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      if (FKind == cfMinimize && !IsIconic(window)) PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return -1;
    default: return -1;
  }
}
