// The display metrics' Windows side: the shared settings in the registry, the
// unit's start and stop, and the program's cursors in the screen's cursor list.
#pragma once
#include <windows.h>

#include <cstdint>

#include "QuickDispMetrics.h"

// Reads "Software\Brightmoor\Shared\General" (current user) and applies it.
void LoadDispSettings();

// Cursor font codes per id (0: none): the program's ids 200..213 and the standard
// ids -22..0 (for id 0 by the input device).
int32_t CursorGlyphCode(int32_t Id);
// The system cursor an id falls back to without its glyph or font.
HCURSOR FallbackCursor(int32_t Id);
void RebuildCursors();
void RestoreCursors();

// A cursor from a 32-bit top-down image (B, G, R, A) of Width x Height.
HCURSOR CreateCursorFromBitmap(const uint32_t* Image, int32_t Width, int32_t Height, POINT Hotspot);

void QuickDispMetricsStart();
void QuickDispMetricsStop();
