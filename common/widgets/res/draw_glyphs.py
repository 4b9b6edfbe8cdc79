#!/usr/bin/env python3
"""Draws the two 4-bpp glyph strips of the favourites row (42 x 14: the normal
glyph, then the disabled one). Run once; the .bmp files are committed."""
import struct

# The 16 colours of the classic palette; fuchsia (13) is the transparent key.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
KEY, BLACK, OLIVE, SILVER, GREY, RED, GREEN, YELLOW, WHITE, MAROON = 13, 0, 3, 7, 8, 9, 2, 11, 15, 1

# A folder, 14 rows of 21 columns: '.' key, 'o' outline, 'y' face, 'h' highlight.
FOLDER = [
    ".....................",
    ".....................",
    "..ooooo..............",
    ".ohhhhho.............",
    ".ohyyyyoooooooo......",
    ".ohyyyyyyyyyyyo......",
    ".ohyyyyyyyyyyyo......",
    ".ohyyyyyyyyyyyo......",
    ".ohyyyyyyyyyyyo......",
    ".ohyyyyyyyyyyyo......",
    ".ohyyyyyyyyyyyo......",
    ".ooooooooooooooo.....",
    ".....................",
    ".....................",
]
PLUS = [(r, 16) for r in range(3, 10)] + [(6, c) for c in range(13, 20)]
CROSS = [(3 + i, 13 + i) for i in range(7)] + [(9 - i, 13 + i) for i in range(7)]


def glyph(mark, mark_colour, disabled):
    rows = []
    for r, line in enumerate(FOLDER):
        row = []
        for c, ch in enumerate(line):
            colour = {'.': KEY, 'o': OLIVE, 'y': YELLOW, 'h': WHITE}[ch]
            if disabled and colour != KEY:
                colour = GREY if ch == 'o' else SILVER
            row.append(colour)
        rows.append(row)
    for r, c in mark:
        for dc in (0, 1):
            if c + dc < 21:
                rows[r][c + dc] = GREY if disabled else mark_colour
    return rows


def write_bmp(path, mark, colour):
    normal, disabled = glyph(mark, colour, False), glyph(mark, colour, True)
    width, height = 42, 14
    stride = ((width * 4 + 31) // 32) * 4
    pixels = b""
    for r in reversed(range(height)):  # bottom-up rows
        row = normal[r] + disabled[r]
        packed = bytes((row[i] << 4) | (row[i + 1] if i + 1 < width else 0) for i in range(0, width, 2))
        pixels += packed + b"\0" * (stride - len(packed))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


write_bmp("FavFold.bmp", PLUS, GREEN)
write_bmp("FavRemov.bmp", CROSS, RED)
