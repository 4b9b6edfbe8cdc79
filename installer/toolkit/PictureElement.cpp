#include "PictureElement.h"

#include "ToolkitSystem.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

PictureElement* PictureElement::CreateIconPicture(HWND window, int x, int y, int width, int height, HICON icon,
                                                  ARGB fill, int drawMode, bool visible) {
  ReleaseImage();
  GpBitmap* bitmap = nullptr;
  if (icon && GdipCreateBitmapFromHICON(icon, &bitmap) == Ok) FImage = bitmap;
  FFill = fill;
  FDrawMode = drawMode;
  ElementOptions options;
  options.id = 4;
  options.visible = visible;
  return Element::Create(window, RectOf(x, y, width, height), options) ? this : nullptr;
}

void PictureElement::ReleaseImage() {
  if (FImage) GdipDisposeImage(FImage);
  FImage = nullptr;
}

void PictureElement::SetFillColour(ARGB colour) {
  FFill = colour;
  Repaint();
}

void PictureElement::PaintPicture() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const ElementRect r = Rect();
  if (FFill) {
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(FFill, &brush) == Ok) {
      GdipFillRectangle(g, brush, 0, 0, r.width, r.height);
      GdipDeleteBrush(brush);
    }
  }
  if (FImage && FDrawMode == 0)
    GdipDrawImageRect(g, FImage, 0, 0, static_cast<REAL>(GetImageWidth(FImage)),
                      static_cast<REAL>(GetImageHeight(FImage)));
  else if (FImage && FDrawMode == 1)
    GdipDrawImageRect(g, FImage, 0, 0, r.width, r.height);
  StartTransition();
}

LRESULT PictureElement::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_PAINT:
    case emShown: PaintPicture(); break;
    case WM_DESTROY: ReleaseImage(); break;
    default: break;
  }
  return -1;
}
