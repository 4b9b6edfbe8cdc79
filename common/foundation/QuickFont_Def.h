// Character classes of the glyph fonts' two private-use ranges.
#pragma once

// 1 for U+E400..U+E4FF, 2 for U+E500..U+E5FF, 0 for any other character.
int GlyphCodeRange(wchar_t Ch);
