// The display metrics' Windows side: the shared settings in the registry, the
// unit's start and stop, and the program's cursors in the screen's cursor list.
#pragma once
#include <windows.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Graphics.h"
#include "QuickDispMetrics.h"

class TQuickFont;

// Reads "Software\Brightmoor\Shared\General" (current user) and applies it.
void LoadDispSettings();

// Cursor font codes per id (0: none): the program's ids 200..213 and the standard
// ids -22..0 (for id 0 by the input device).
int32_t CursorGlyphCode(int32_t Id);
// The system cursor an id falls back to without its glyph or font.
HCURSOR FallbackCursor(int32_t Id);
// Every id with a glyph code gets its glyph cursor, or without the glyph or the
// font: the system cursor of FallbackCursor (ids above 0) or the system's own.
void RebuildCursors();
// Gives the ids their system cursors back, destroys the glyph cursors and frees
// the shared cursor font.
void RestoreCursors();

// The face colour of glyph cursors made with colour -1.
extern TColor GlyphCursorColor;
// The cursors' nominal side: "Cursors PPI" * 32 / 96, else the system's cursor size.
int32_t GlyphCursorSize();

// A drawn cursor: Side x Side pixels, top-down, B, G, R, A not premultiplied.
struct TGlyphCursorImage {
  int32_t Side = 0;
  POINT Hotspot{};
  std::vector<uint32_t> Pixels;
};
// Draws glyph Code of Font: an optional shadow, the outline in black, the face in
// Colour (-1: GlyphCursorColor). The side is the glyph's extent and margins rounded
// up to a multiple of 16; the hotspot is the glyph's origin, one row down. False,
// with Out untouched, without a font object or when the glyph draws nothing.
// Font's weight and hinting are the same afterwards.
bool DrawGlyphCursor(TQuickFont& Font, int32_t Code, TColor Colour, bool Shadow, TGlyphCursorImage& Out);

inline constexpr int32_t GlyphCursorNoId = std::numeric_limits<int32_t>::max();
// A cursor from glyph Code of Font (nil: the shared "KXCursors" font at the size of
// GlyphCursorSize), shadowed when the system's cursor shadow is on. With an Id other
// than GlyphCursorNoId it is installed in the screen's list and this unit owns it;
// otherwise the caller does. Nil without the font or the glyph.
HCURSOR MakeGlyphCursor(int32_t Code, int32_t Id, TColor Colour, TQuickFont* Font);

// A cursor from a 32-bit top-down image (B, G, R, A) of Width x Height.
HCURSOR CreateCursorFromBitmap(const uint32_t* Image, int32_t Width, int32_t Height, POINT Hotspot);

void QuickDispMetricsStart();
void QuickDispMetricsStop();
