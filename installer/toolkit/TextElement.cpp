#include "TextElement.h"

#include "ToolkitSetup.h"
#include "ToolkitUtils.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

TextElement* TextElement::CreateText(HWND window, float x, float y, float width, float height, const Text& text,
                                     ARGB colour, bool visible) {
  FFormat.Create(StringFormatFlagsNoWrap, LANG_NEUTRAL);
  FFormat.SetHotkeyPrefix(HotkeyPrefixNone);
  FColour = colour ? colour : RgbToArgb(0, 210);
  ElementOptions options;
  options.id = 3;
  options.visible = visible;
  options.focusable = false;
  if (!Element::Create(window, {x, y, width, height}, options)) return nullptr;
  SetText(text, true);
  return this;
}

void TextElement::SetTextColour(ARGB colour) {
  FColour = colour;
  PaintText();
}

void TextElement::PaintText() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const Text& text = GetText();
  if (DefaultFont && !text.empty()) {
    // One line, centred vertically inside a 2-pixel inset.
    REAL lineHeight = 0;
    GdipGetFontHeight(DefaultFont, g, &lineHeight);
    const ElementRect r = Rect();
    const RectF layout(2.0f, static_cast<REAL>(static_cast<int>((r.height - lineHeight) / 2)), r.width - 4.0f,
                       lineHeight);
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(FColour, &brush) == Ok) {
      GdipDrawString(g, text.c_str(), static_cast<INT>(text.size()), DefaultFont, &layout, FFormat.Handle(), brush);
      GdipDeleteBrush(brush);
    }
  }
  StartTransition();
}

LRESULT TextElement::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_PAINT: PaintText(); break;
    case WM_DESTROY: FFormat.Delete(); break;
    default: break;
  }
  return -1;
}
