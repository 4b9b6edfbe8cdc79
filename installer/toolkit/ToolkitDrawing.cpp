#include "ToolkitDrawing.h"

#include <algorithm>
#include <vector>

#include "ToolkitSystem.h"

GpFont* DefaultFont = nullptr;

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

GpPath* CreateRoundRectPath(const ElementRect& r, float diameter) {
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return nullptr;
  const float x = r.x, y = r.y, w = r.width - 1, h = r.height - 1, d = diameter;
  GdipAddPathArc(path, x, y, d, d, 180, 90);
  GdipAddPathArc(path, x + w - d, y, d, d, 270, 90);
  GdipAddPathArc(path, x + w - d, y + h - d, d, d, 0, 90);
  GdipAddPathArc(path, x, y + h - d, d, d, 90, 90);
  GdipClosePathFigure(path);
  return path;
}

void ClipToPath(GpGraphics* graphics, GpPath* path, CombineMode mode) {
  if (graphics && path) GdipSetClipPath(graphics, path, mode);
}

GpSolidFill* CreateArgbBrush(ARGB colour) {
  GpSolidFill* brush = nullptr;
  return GdipCreateSolidFill(colour, &brush) == Ok ? brush : nullptr;
}

void FillRoundRect(GpGraphics* graphics, const ElementRect& rect, float diameter, ARGB colour) {
  GpPath* path = CreateRoundRectPath(rect, diameter);
  GpSolidFill* brush = CreateArgbBrush(colour);
  if (graphics && path && brush) GdipFillPath(graphics, brush, path);
  if (brush) GdipDeleteBrush(brush);
  if (path) GdipDeletePath(path);
}

void FillGradientRect(GpGraphics* graphics, const ElementRect& r, ARGB colour1, ARGB colour2, int mode) {
  if (!graphics || r.width <= 1 || r.height <= 1) return;
  const RectF area(r.x, r.y, r.width, r.height);
  GpLineGradient* brush = nullptr;
  if (GdipCreateLineBrushFromRect(&area, colour1, colour2, static_cast<LinearGradientMode>(std::clamp(mode, 0, 3)),
                                  WrapModeTileFlipXY, &brush) != Ok)
    return;
  GdipFillRectangle(graphics, brush, r.x, r.y, r.width - 1, r.height - 1);
  GdipDeleteBrush(brush);
}

GpPen* CreatePen(ARGB colour, float width) {
  GpPen* pen = nullptr;
  return GdipCreatePen1(colour, width, UnitPixel, &pen) == Ok ? pen : nullptr;
}

void DrawRoundRect(GpGraphics* graphics, const ElementRect& rect, float diameter, ARGB colour, float width,
                   DashStyle dash) {
  GpPath* path = CreateRoundRectPath(rect, diameter);
  GpPen* pen = CreatePen(colour, width);
  if (pen) GdipSetPenDashStyle(pen, dash);
  if (graphics && path && pen) GdipDrawPath(graphics, pen, path);
  if (pen) GdipDeletePen(pen);
  if (path) GdipDeletePath(path);
}

void DrawLine(GpGraphics* graphics, float x1, float y1, float x2, float y2, ARGB colour, float width) {
  GpPen* pen = CreatePen(colour, width);
  if (graphics && pen) GdipDrawLine(graphics, pen, x1, y1, x2, y2);
  if (pen) GdipDeletePen(pen);
}

void DrawFrame(GpGraphics* graphics, const ElementRect& rect, int style) {
  if (!graphics || style < 1 || style > 4) return;
  const float l = rect.x, t = rect.y, r = rect.x + rect.width - 1, b = rect.y + rect.height - 1;
  constexpr ARGB dark = 0xFF646464, darkEdge = 0xA0646464, lightEdge = 0xF5FFFFFF, faint = 0x78646464;
  auto box = [&](ARGB colour) {
    GpPen* pen = CreatePen(colour);
    if (pen) GdipDrawRectangle(graphics, pen, l, t, r - l, b - t);
    if (pen) GdipDeletePen(pen);
  };
  auto edges = [&](ARGB topLeft, ARGB bottomRight) {
    DrawLine(graphics, l, t, r, t, topLeft);
    DrawLine(graphics, l, t, l, b, topLeft);
    DrawLine(graphics, l, b, r, b, bottomRight);
    DrawLine(graphics, r, t, r, b, bottomRight);
  };
  switch (style) {
    case 1: box(dark); break;
    case 2: edges(darkEdge, lightEdge); break;
    case 3: edges(lightEdge, darkEdge); break;
    default: box(faint); break;
  }
}

RectF MeasureText(GpGraphics* graphics, const Text& text, GpFont* font, GpStringFormat* format,
                  const ElementRect& layout) {
  RectF bounds(0, 0, 0, 0);
  if (!graphics || !font || text.empty()) return bounds;
  // The character range goes on a copy, so the caller's format stays as it was.
  GpStringFormat* measuring = nullptr;
  if (format ? GdipCloneStringFormat(format, &measuring) != Ok : GdipCreateStringFormat(0, 0, &measuring) != Ok)
    return bounds;
  const CharacterRange range(0, static_cast<INT>(text.size()));
  GdipSetStringFormatMeasurableCharacterRanges(measuring, 1, &range);
  GpRegion* region = nullptr;
  if (GdipCreateRegion(&region) == Ok) {
    const RectF box(layout.x, layout.y, layout.width, layout.height);
    if (GdipMeasureCharacterRanges(graphics, text.c_str(), static_cast<INT>(text.size()), font, box, measuring, 1,
                                   &region) == Ok)
      GdipGetRegionBounds(region, graphics, &bounds);
    GdipDeleteRegion(region);
  }
  GdipDeleteStringFormat(measuring);
  return bounds;
}

ARGB GetPixel(GpBitmap* bitmap, int x, int y) {
  ARGB colour = 0;
  if (bitmap) GdipBitmapGetPixel(bitmap, x, y, &colour);
  return colour;
}

GpImageAttributes* CreateAlphaAttributes(int alpha) {
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = std::clamp(alpha, 0, 255) / 255.0f;
  GpImageAttributes* attributes = nullptr;
  if (GdipCreateImageAttributes(&attributes) != Ok) return nullptr;
  GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                    ColorMatrixFlagsDefault);
  return attributes;
}

void DrawNineGrid(GpGraphics* graphics, GpImage* image, const ElementRect& destination, int left, int top, int right,
                  int bottom, int alpha, bool useAlpha) {
  if (!graphics || !image) return;
  GpImageAttributes* attributes = useAlpha && alpha != 255 ? CreateAlphaAttributes(alpha) : nullptr;
  const auto parts = NineGridParts(static_cast<float>(GetImageWidth(image)), static_cast<float>(GetImageHeight(image)),
                                   destination, left, top, right, bottom);
  // Each part is sampled from its own slice only: a filtered stretch would
  // blend in the pixels beside the slice and leave seams between the parts.
  InterpolationMode interpolation = InterpolationModeDefault;
  PixelOffsetMode offset = PixelOffsetModeDefault;
  GdipGetInterpolationMode(graphics, &interpolation);
  GdipGetPixelOffsetMode(graphics, &offset);
  GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor);
  GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
  for (const NineGridPart& p : parts)
    GdipDrawImageRectRect(graphics, image, p.destination.x, p.destination.y, p.destination.width,
                          p.destination.height, p.source.x, p.source.y, p.source.width, p.source.height, UnitPixel,
                          attributes, nullptr, nullptr);
  GdipSetInterpolationMode(graphics, interpolation);
  GdipSetPixelOffsetMode(graphics, offset);
  if (attributes) GdipDisposeImageAttributes(attributes);
}

static void DrawPlainText(GpGraphics* graphics, const Text& text, GpFont* font, const RectF& box, ARGB colour,
                          GpStringFormat* format) {
  GpSolidFill* brush = CreateArgbBrush(colour);
  if (brush) GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), font, &box, format, brush);
  if (brush) GdipDeleteBrush(brush);
}

void DrawTextShadowed(GpGraphics* graphics, const Text& text, GpFont* font, const ElementRect& rect, ARGB colour,
                      GpStringFormat* format, int halo, int secondHalo) {
  if (!graphics || !font || text.empty()) return;
  const RectF box(rect.x, rect.y, rect.width, rect.height);
  if (halo > 0) {
    const int width = std::min(halo, 3);
    const ARGB haloColour = IsLightColour(colour) ? 0x4BFFFFFF : 0x55FFFFFF;
    auto ring = [&](int radius, ARGB c) {
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
          if (dx || dy) DrawPlainText(graphics, text, font, RectF(box.X + dx, box.Y + dy, box.Width, box.Height), c,
                                      format);
    };
    if (secondHalo) ring(width + 1, WithAlpha(haloColour, static_cast<uint8_t>((haloColour >> 24) / 2)));
    ring(width, haloColour);
  }
  DrawPlainText(graphics, text, font, box, colour, format);
}

void DrawTextGlow(GpGraphics* graphics, const Text& text, GpFont* font, const ElementRect& rect, ARGB colour,
                  GpStringFormat* format) {
  if (!graphics || !font || text.empty() || rect.width < 1 || rect.height < 1) return;
  constexpr int kGrow = 7;
  static const int kOffsetX[5] = {5, 3, 4, 4, 4}, kOffsetY[5] = {4, 4, 3, 5, 4};
  const int w = static_cast<int>(rect.width) + kGrow, h = static_cast<int>(rect.height) + kGrow;
  GpBitmap* text1 = nullptr;
  GpBitmap* smear = nullptr;
  GpGraphics* g1 = nullptr;
  GpGraphics* g2 = nullptr;
  if (GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &text1) == Ok &&
      GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &smear) == Ok &&
      GdipGetImageGraphicsContext(text1, &g1) == Ok && GdipGetImageGraphicsContext(smear, &g2) == Ok) {
    GdipSetSmoothingMode(g1, SmoothingModeAntiAlias);
    GdipSetTextRenderingHint(g1, TextRenderingHintAntiAliasGridFit);
    GdipGraphicsClear(g1, 0);
    GdipGraphicsClear(g2, 0);
    DrawPlainText(g1, text, font, RectF(0, 0, rect.width, rect.height), colour, format);
    // Five copies about (3, 3): the text smeared by a pixel each way.
    for (int i = 0; i < 5; ++i)
      GdipDrawImageRectI(g2, text1, kOffsetX[i] - 1, kOffsetY[i] - 1, w, h);
    GdipSetCompositingQuality(graphics, CompositingQualityHighQuality);
    GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBilinear);
    GdipDrawImageRect(graphics, smear, rect.x - 3, rect.y - 3, static_cast<REAL>(w), static_cast<REAL>(h));
  }
  if (g2) GdipDeleteGraphics(g2);
  if (g1) GdipDeleteGraphics(g1);
  if (smear) GdipDisposeImage(smear);
  if (text1) GdipDisposeImage(text1);
}

void DrawGlowSpot(GpGraphics* graphics, float x, float y) {
  if (!graphics) return;
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return;
  GdipAddPathEllipse(path, x - 18, y - 18, 36, 36);
  GpPathGradient* brush = nullptr;
  if (GdipCreatePathGradientFromPath(path, &brush) == Ok) {
    GdipSetPathGradientCenterColor(brush, 0xFFFFFFFF);
    ARGB surround = 0x32FFFFFF;
    INT count = 1;
    GdipSetPathGradientSurroundColorsWithCount(brush, &surround, &count);
    GdipFillRectangle(graphics, brush, x - 18, y - 18, 36, 36);
    GdipDeleteBrush(brush);
  }
  GdipDeletePath(path);
}

void DrawArrowGlyph(GpGraphics* graphics, const ElementRect& rect, int direction, ARGB colour) {
  if (!graphics) return;
  const float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
  const float hw = std::max(rect.width / 2 - 2, 1.0f) / 2, hh = std::max(rect.height / 2 - 2, 1.0f) / 2;
  PointF p[3];
  switch (direction) {
    case 0: p[0] = {cx, cy - hh}; p[1] = {cx + hw, cy + hh}; p[2] = {cx - hw, cy + hh}; break;
    case 1: p[0] = {cx, cy + hh}; p[1] = {cx - hw, cy - hh}; p[2] = {cx + hw, cy - hh}; break;
    case 2: p[0] = {cx - hw, cy}; p[1] = {cx + hw, cy - hh}; p[2] = {cx + hw, cy + hh}; break;
    case 3: p[0] = {cx + hw, cy}; p[1] = {cx - hw, cy + hh}; p[2] = {cx - hw, cy - hh}; break;
    default: return;
  }
  GpSolidFill* brush = CreateArgbBrush(colour);
  if (brush) GdipFillPolygon(graphics, brush, p, 3, FillModeAlternate);
  if (brush) GdipDeleteBrush(brush);
}

void DrawCheckGlyph(GpGraphics* graphics, const ElementRect& rect, ARGB background) {
  if (!graphics) return;
  const ARGB stroke = IsLightColour(background) ? 0xFF202020 : 0xFFF0F0F0;
  const PointF p[3] = {{rect.x + rect.width * 0.2f, rect.y + rect.height * 0.5f},
                       {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.8f},
                       {rect.x + rect.width * 0.8f, rect.y + rect.height * 0.2f}};
  GpPen* pen = CreatePen(stroke, 2.0f);
  if (pen) GdipDrawLines(graphics, pen, p, 3);
  if (pen) GdipDeletePen(pen);
}

static GpFont* FontOfFamily(GpFontFamily* family, float size, int style) {
  GpFont* font = nullptr;
  return family && GdipCreateFont(family, size, style, UnitPixel, &font) == Ok ? font : nullptr;
}

GpFont* CreateFontWithFallback(const Text& family, float size, int style) {
  if (GpFont* font = CreateFont(family, size, style, UnitPixel)) return font;
  const Text fallback = FontFamilyName(DefaultFont);
  if (!fallback.empty() && fallback != family)
    if (GpFont* font = CreateFont(fallback, size, style, UnitPixel)) return font;
  GpFontFamily* generic = nullptr;
  if (GdipGetGenericFontFamilySansSerif(&generic) == Ok) {
    GpFont* font = FontOfFamily(generic, size, style);
    GdipDeleteFontFamily(generic);
    if (font) return font;
  }
  // Our texts are Chinese: a face that has the glyphs, before any other.
  for (const wchar_t* face : {L"Microsoft YaHei", L"SimSun", L"WenQuanYi Micro Hei"})
    if (GpFont* font = CreateFont(face, size, style, UnitPixel)) return font;
  // A system without even its generic faces (a bare Wine prefix): any face it
  // has draws better than none.
  GpFontCollection* installed = nullptr;
  if (GdipNewInstalledFontCollection(&installed) != Ok) return nullptr;
  INT count = 0;
  GdipGetFontCollectionFamilyCount(installed, &count);
  std::vector<GpFontFamily*> families(static_cast<size_t>(std::max(count, 0)));
  INT found = 0;
  if (count > 0) GdipGetFontCollectionFamilyList(installed, count, families.data(), &found);
  for (INT i = 0; i < found && i < count; ++i)
    if (GpFont* font = FontOfFamily(families[static_cast<size_t>(i)], size, style)) return font;
  return nullptr;
}
