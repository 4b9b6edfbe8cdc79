/*
 * Classifies a character by two inclusive range tests; 0xE500 gives 2.
 */
#include "QuickFont_Def.h"

int GlyphCodeRange(wchar_t Ch) {
  if (Ch >= 0xE400 && Ch <= 0xE4FF) return 1;
  if (Ch >= 0xE500 && Ch <= 0xE5FF) return 2;
  return 0;
}
