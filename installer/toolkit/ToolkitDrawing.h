#pragma once
// The drawing primitives that the element classes share: rounded paths,
// solid and gradient fills, pens, frames, text measurement, pixel reads,
// nine-grid images, text with a halo or a glow, and small glyphs. Colours are
// GDI+ ARGB values; rectangles are element rectangles in pixels.
#include "DrawGeometry.h"
#include "ToolkitGdiplus.h"
#include "ValueForms.h"

using Gdiplus::GpBrush;
using Gdiplus::GpImageAttributes;
using Gdiplus::GpPath;
using Gdiplus::GpPen;
using Gdiplus::GpSolidFill;

// The texts' default font: 12 pixels, regular, of the system message font's face.
// Made by InitSkinnedUi (ToolkitSetup.h); the font fallback below tries its face.
extern GpFont* DefaultFont;

// Four arcs of the diameter at the corners of (x, y, width - 1, height - 1),
// closed. The caller deletes it (GdipDeletePath).
GpPath* CreateRoundRectPath(const ElementRect& rect, float diameter);
void ClipToPath(GpGraphics* graphics, GpPath* path, Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
void FillRoundRect(GpGraphics* graphics, const ElementRect& rect, float diameter, ARGB colour);
// A solid brush of the colour (the system's CreateSolidBrush is a GDI brush).
GpSolidFill* CreateArgbBrush(ARGB colour);
// A linear gradient from colour1 to colour2 over the rectangle: mode 0
// horizontal, 1 vertical, 2 and 3 the diagonals.
void FillGradientRect(GpGraphics* graphics, const ElementRect& rect, ARGB colour1, ARGB colour2, int mode);
GpPen* CreatePen(ARGB colour, float width = 1.0f);
void DrawRoundRect(GpGraphics* graphics, const ElementRect& rect, float diameter, ARGB colour, float width = 1.0f,
                   Gdiplus::DashStyle dash = Gdiplus::DashStyleSolid);
void DrawLine(GpGraphics* graphics, float x1, float y1, float x2, float y2, ARGB colour, float width = 1.0f);

// Frame styles: 1 a plain dark rectangle, 2 sunken (dark top and left edges,
// light bottom and right), 3 raised (the other way round), 4 a faint
// rectangle (the mark of a clicked element).
void DrawFrame(GpGraphics* graphics, const ElementRect& rect, int style);

// The bounds of the text laid out in the rectangle with the font and format;
// an empty rectangle for an empty text.
Gdiplus::RectF MeasureText(GpGraphics* graphics, const Text& text, GpFont* font, GpStringFormat* format,
                           const ElementRect& layout);
ARGB GetPixel(GpBitmap* bitmap, int x, int y);

// Image attributes that draw at the alpha (0-255); the caller disposes them.
GpImageAttributes* CreateAlphaAttributes(int alpha);
// Nine-slice drawing of a skin image over the destination (NineGridParts);
// with useAlpha and an alpha below 255 the parts are drawn at that alpha.
void DrawNineGrid(GpGraphics* graphics, GpImage* image, const ElementRect& destination, int left, int top, int right,
                  int bottom, int alpha = 255, bool useAlpha = false);

// The text in the colour, after a white halo round it when halo is nonzero:
// halo is its width in pixels (1 to 3), and a nonzero second option adds a
// fainter ring one pixel further out. The halo is a little stronger behind
// dark text than behind light text.
void DrawTextShadowed(GpGraphics* graphics, const Text& text, GpFont* font, const ElementRect& rect, ARGB colour,
                      GpStringFormat* format, int halo = 0, int secondHalo = 0);
// A soft glow of the colour behind where the text goes: the text is rendered
// into a bitmap 7 pixels larger, smeared by the offset tables and drawn back
// scaled into the rectangle.
void DrawTextGlow(GpGraphics* graphics, const Text& text, GpFont* font, const ElementRect& rect, ARGB colour,
                  GpStringFormat* format);
// A white spot of 36 pixels centred on the point, fading outwards.
void DrawGlowSpot(GpGraphics* graphics, float x, float y);
// A filled triangle centred in the rectangle: 0 up, 1 down, 2 left, 3 right.
void DrawArrowGlyph(GpGraphics* graphics, const ElementRect& rect, int direction, ARGB colour);
// A tick through 20 %, 50 % and 80 % of the rectangle, dark on a light
// background and light on a dark one.
void DrawCheckGlyph(GpGraphics* graphics, const ElementRect& rect, ARGB background);

// A font of the family, or, when the system lacks it, of the default font's
// family, else of the system's generic sans-serif family: a label never goes
// without text because a face is missing. Null only when GDI+ has no font.
GpFont* CreateFontWithFallback(const Text& family, float size, int style);
