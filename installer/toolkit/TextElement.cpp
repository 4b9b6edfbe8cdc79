/*
 * Draws a text label inside a skinned window and measures it again when its text, font or size
 * changes. Setup prepares font, format and colours before Element::Create, since the WM_CREATE
 * handler already measures with them. Setters store their value and call Repaint, while
 * HandleMessage leads WM_PAINT to PaintText, which draws between BeginTransition and
 * StartTransition. A text change with an effect stays pending until emTransitionEnd clears it. The
 * font may be owned or borrowed, and FOwnsFont decides whether DeleteFont frees it.
 */
#include "TextElement.h"

#include <algorithm>
#include <cmath>

#include "SkinWindow.h"
#include "ToolkitDrawing.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"
#include "ToolkitUtils.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

ElementOptions LabelOptions(const TextOptions& options, const Text& text) {
  ElementOptions o;
  o.text = text;
  o.id = 3;
  o.visible = options.visible;
  o.focusable = false;
  return o;
}

// The average colour of the window's background under the rectangle, from a
// grid of at most 16 x 16 samples of the background buffer.
uint32_t BackgroundUnder(const SkinBackBuffer& b, const ElementRect& r) {
  if (!b.bits || b.width <= 0 || b.height <= 0) return 0;
  const int left = std::clamp(static_cast<int>(r.x), 0, b.width - 1);
  const int top = std::clamp(static_cast<int>(r.y), 0, b.height - 1);
  // The lower bound left + 1 keeps at least one pixel in range, even for an empty rectangle or one
  // outside the buffer. In a buffer 100 wide, x = 150 gives left 99 and right 100.
  const int right = std::clamp(static_cast<int>(r.x + r.width), left + 1, b.width);
  const int bottom = std::clamp(static_cast<int>(r.y + r.height), top + 1, b.height);
  const int stepX = std::max(1, (right - left) / 16), stepY = std::max(1, (bottom - top) / 16);
  const auto* pixels = static_cast<const uint32_t*>(b.bits);
  uint64_t red = 0, green = 0, blue = 0, n = 0;
  for (int y = top; y < bottom; y += stepY)
    for (int x = left; x < right; x += stepX) {
      const ColourParts c = SplitColour(pixels[static_cast<size_t>(y) * b.width + x]);
      // Premultiplied: undo the alpha so that a translucent window is judged
      // by its colour.
      const unsigned a = c.a ? c.a : 255;
      // A channel stored as 64 under alpha 128 counts as 64 * 255 / 128 = 127. Alpha 0 is treated
      // as 255, which avoids a division by zero.
      red += c.r * 255u / a;
      green += c.g * 255u / a;
      blue += c.b * 255u / a;
      ++n;
    }
  if (!n) return 0;
  return JoinColour({255, static_cast<uint8_t>(std::min<uint64_t>(red / n, 255)),
                     static_cast<uint8_t>(std::min<uint64_t>(green / n, 255)),
                     static_cast<uint8_t>(std::min<uint64_t>(blue / n, 255))});
}

}  // namespace

TextElement::~TextElement() {
  // Destroy runs here, while the object is still a TextElement; once this body ends, virtual calls
  // no longer reach this class. DeleteFont does nothing if WM_DESTROY has already dropped the
  // font.
  Destroy();
  DeleteFont();
}

void TextElement::Setup(const TextOptions& options) {
  DeleteFont();
  if (!options.fontName && !options.fontSize && !options.fontStyle && DefaultFont) {
    // The default font is borrowed: DeleteFont has just reset FOwnsFont to false, so this element
    // will not free it.
    FFont = DefaultFont;
  } else {
    // One font option is enough to come here, and those left out become the default font's family,
    // size 12 and style 0. Asking only for a style therefore does not keep the default font's
    // size.
    FFont = CreateFontWithFallback(options.fontName.value_or(FontFamilyName(DefaultFont)),
                                   options.fontSize.value_or(12.0f), options.fontStyle.value_or(0));
    FOwnsFont = FFont != nullptr;
  }
  // The format must exist before the setters below, which do nothing without a handle.
  FFormat.Create(kSingleLineFlags, LANG_NEUTRAL);
  if (options.alignment) FFormat.SetAlignment(*options.alignment);
  if (options.trimming) FFormat.SetTrimming(*options.trimming);
  FFormat.SetHotkeyPrefix(HotkeyPrefixNone);
  FWordWrap = options.wordWrap;
  if (FWordWrap) FFormat.SetFlags(kWrappingFlags);
  // Colour 0 means not set here and selects the default, whereas SetTextColour takes 0 literally.
  FColour = options.colour ? options.colour : RgbToArgb(0, 210);
  FBackgroundMode = options.backgroundMode;
  FBackground1 = options.background1;
  FBackground2 = options.background2;
  FAutoColour = options.autoColour;
  FHalo = options.halo;
  FSecondHalo = options.secondHalo;
  FBorder = options.border;
  FVerticalAlignment = 1;
  FChangePending = false;
  FChangeInterval = FChangeFrames = 0;
}

TextElement* TextElement::CreateText(HWND window, float x, float y, float width, float height, const Text& text,
                                     const TextOptions& options) {
  // An element that already exists is returned unchanged; the new text and options are ignored.
  if (IsCreated()) return this;
  Setup(options);
  return Element::Create(window, {x, y, width, height}, LabelOptions(options, text)) ? this : nullptr;
}

TextElement* TextElement::CreateText(Element* parent, float x, float y, float width, float height, const Text& text,
                                     const TextOptions& options) {
  if (IsCreated()) return this;
  Setup(options);
  return Element::Create(parent, {x, y, width, height}, LabelOptions(options, text)) ? this : nullptr;
}

void TextElement::ChangeText(const Text& text, std::optional<int> effect, int frames, int interval) {
  if (effect) {
    // With an effect, even an equal text is set and repainted. Frames and interval are only stored
    // here; PaintText passes them on when it starts the transition.
    FChangePending = true;
    SetStyle(*effect);
    FChangeFrames = frames;
    FChangeInterval = interval;
  } else {
    FChangePending = false;
    if (text == GetText()) return;
  }
  Element::SetText(text);
  LayoutText();
  Repaint();
}

void TextElement::TextChanged() {
  LayoutText();
  Repaint();
}

void TextElement::SetTextColour(ARGB colour) {
  FColour = colour;
  Repaint();
}

void TextElement::SetBackground(int mode, ARGB colour1, ARGB colour2) {
  FBackgroundMode = mode;
  FBackground1 = colour1;
  FBackground2 = colour2;
  Repaint();
}

void TextElement::DeleteFont() {
  if (FFont && FOwnsFont) GdipDeleteFont(FFont);
  FFont = nullptr;
  FOwnsFont = false;
}

void TextElement::ReplaceFont(const Text& name, float size, int style) {
  // The new font is made before the old one goes. If that fails, FFont becomes null and PaintText
  // leaves the text out. Callers read the unchanged font properties from FFont while building the
  // arguments, so before it is deleted.
  GpFont* font = CreateFontWithFallback(name, size, style);
  DeleteFont();
  FFont = font;
  FOwnsFont = font != nullptr;
  LayoutText();
  Repaint();
}

static float FontSizeOf(GpFont* font) {
  REAL size = 12;
  if (font) GdipGetFontSize(font, &size);
  return size;
}

static int FontStyleOf(GpFont* font) {
  INT style = 0;
  if (font) GdipGetFontStyle(font, &style);
  return style;
}

void TextElement::SetFontName(const Text& name) { ReplaceFont(name, FontSizeOf(FFont), FontStyleOf(FFont)); }
void TextElement::SetFontSize(float size) { ReplaceFont(FontFamilyName(FFont), size, FontStyleOf(FFont)); }
void TextElement::SetFontStyle(int style) { ReplaceFont(FontFamilyName(FFont), FontSizeOf(FFont), style); }

void TextElement::SetFontHandle(GpFont* font) {
  // DeleteFont also clears FOwnsFont, so the new handle is borrowed: the caller must keep it alive
  // while the element uses it and delete it afterwards.
  DeleteFont();
  FFont = font;
  LayoutText();
  Repaint();
}

void TextElement::SetTrimming(int trimming) {
  FFormat.SetTrimming(trimming);
  Repaint();
}

void TextElement::SetFormatFlags(int flags) {
  FFormat.SetFlags(flags);
  Repaint();
}

void TextElement::SetAlignment(int alignment) {
  FFormat.SetAlignment(alignment);
  Repaint();
}

void TextElement::SetWordWrap(bool wrap) {
  FWordWrap = wrap;
  // This replaces the whole set of flags, including those given to SetFormatFlags.
  FFormat.SetFlags(wrap ? kWrappingFlags : kSingleLineFlags);
  Repaint();
}

void TextElement::SetVerticalAlignment(int alignment) {
  FVerticalAlignment = alignment;
  Repaint();
}

void TextElement::SetHalo(int halo, int secondHalo) {
  FHalo = halo;
  FSecondHalo = secondHalo;
  Repaint();
}

void TextElement::SetBorder(int style) {
  FBorder = style;
  Repaint();
}

void TextElement::SetAutoColour(bool on) {
  FAutoColour = on;
  Repaint();
}

float TextElement::FontHeight() const {
  REAL height = 0;
  if (FFont) GdipGetFontHeight(FFont, Graphics(), &height);
  return height;
}

void TextElement::LayoutText() {
  const ElementRect r = Rect();
  // Single-line text is measured in a box one font line high, wrapped text in the element's full
  // height.
  const ElementRect layout{0, 0, r.width, FWordWrap ? r.height : FontHeight()};
  const RectF bounds = MeasureText(Graphics(), GetText(), FFont, FFormat.Handle(), layout);
  FMeasuredWidth = static_cast<int>(std::lround(bounds.Width));
  FMeasuredHeight = static_cast<int>(std::lround(bounds.Height));
}

ARGB TextElement::DrawnColour() const {
  if (!FAutoColour || !Skin()) return FColour;
  // Samples the background buffer rather than the composed picture, so text already drawn does not
  // influence the choice.
  const bool light = IsLightColour(BackgroundUnder(Skin()->Background(), Rect()));
  // Only the alpha of the set colour survives: 0xD2336699 becomes 0xD2000000 on a light background
  // and 0xD2FFFFFF on a dark one.
  return (FColour & 0xFF000000) | (light ? 0x000000 : 0xFFFFFF);
}

void TextElement::PaintText() {
  if (!IsCreated()) return;
  // The stored frame settings must be in place before BeginTransition.
  if (FChangePending) SetTransitionFrames(FChangeFrames, FChangeInterval);
  GpGraphics* g = BeginTransition();
  if (g) {
    const ElementRect r = Rect();
    const ElementRect canvas{0, 0, r.width, r.height};
    if (FBorder) DrawFrame(g, canvas, FBorder);
    if (FBackgroundMode != -1) FillGradientRect(g, canvas, FBackground1, FBackground2, FBackgroundMode);
    const Text& text = GetText();
    if (!text.empty() && FFont) {
      ElementRect box{2, 2, r.width - 4, r.height - 4};
      if (!FWordWrap) {
        // At least the font's line: a short measure would clip the glyphs.
        const float line = std::max(static_cast<float>(FMeasuredHeight), std::ceil(FontHeight()));
        // With height 41, a measured height of 17 and a font height of 17.4, line is 18: top is 2
        // for alignment 0, 21 for 2, and 11.5 for any other value, which the cast below cuts to
        // 11.
        const float top = FVerticalAlignment == 0   ? 2
                          : FVerticalAlignment == 2 ? r.height - line - 2
                                                    : (r.height - line) / 2;
        box = {2, static_cast<float>(static_cast<int>(top)), r.width - 4, line};
      } else {
        // Wrapped text ignores the vertical alignment and gets a box reaching below the element:
        // height 60 with a font height of 18 gives 56 + 21 = 77.
        box.height += FontHeight() + 3;
      }
      // The box is already fixed at this point, while font, colour, format and halos are read only
      // after the call.
      BeforeDrawText();
      DrawTextShadowed(g, text, FFont, box, DrawnColour(), FFormat.Handle(), FHalo, FSecondHalo);
    }
    // The element the mouse last went down on carries a faint mark.
    if (Skin()->PressedElement() == this) DrawFrame(g, canvas, 4);
  }
  StartTransition();
}

LRESULT TextElement::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Any answer but -1 from the hook ends the handling here, so for WM_CREATE it would also skip
  // the measuring and TextCreated.
  const LRESULT hooked = TextMessageHook(message, wParam, lParam);
  if (hooked != -1) return hooked;
  switch (message) {
    case WM_CREATE:
      LayoutText();
      TextCreated();
      break;
    case WM_DESTROY:
      Element::SetText({});
      DeleteFont();
      FFormat.Delete();
      break;
    case WM_PAINT: PaintText(); break;
    case emFocusGained:
    case emFocusLost:
      if (Focusable()) PaintText();
      break;
    case emResized: LayoutText(); break;
    case emBackgroundChanged:
      // Other labels keep their colour whatever the background, so only automatic colour needs a
      // repaint from here.
      if (FAutoColour) Repaint();
      break;
    case emTransitionEnd:
      // With the pending flag cleared, later paints no longer pass on the frames of this change.
      FChangePending = false;
      FChangeInterval = FChangeFrames = 0;
      SetTransitionFrames(0);
      break;
    default: break;
  }
  return -1;
}
