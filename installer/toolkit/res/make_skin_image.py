#!/usr/bin/env python3
"""Draws the toolkit's shared skin image, the caption-button sprite, as a PNG.

Layout: one cell per caption-button kind and state, cells 19 pixels high from
row 2; the close cells are 39 wide at x 0, 40, 80, every other cell 28 wide
from x 120 on, 29 pixels apart. Normal cells are transparent behind a white
glyph, hover and pressed cells add a translucent face (red for close).
Run it again only to change the look: SkinImage.png is its committed output.
"""
import struct
import sys
import zlib

W, H, TOP, CELL_H = 729, 21, 2, 19
px = [[(0, 0, 0, 0) for _ in range(W)] for _ in range(H)]


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def fill(x0, y0, w, h, c):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            put(x, y, c)


def glyph(kind, cx, cy, c):
    if kind == 'close':
        for i in range(-4, 5):
            put(cx + i, cy + i, c)
            put(cx + i, cy - i, c)
            put(cx + i + 1, cy + i, c)
            put(cx + i + 1, cy - i, c)
    elif kind == 'max':
        for i in range(-4, 5):
            put(cx + i, cy - 4, c); put(cx + i, cy - 3, c); put(cx + i, cy + 4, c)
            put(cx - 4, cy + i, c); put(cx + 4, cy + i, c)
    elif kind == 'restore':
        for i in range(-2, 5):
            put(cx + i, cy - 4, c); put(cx + 4, cy + i - 2, c)
        for i in range(-4, 3):
            put(cx + i, cy - 2, c); put(cx + i, cy + 4, c)
            put(cx - 4, cy + i + 2, c); put(cx + 2, cy + i + 2, c)
    elif kind == 'min':
        for i in range(-4, 5):
            put(cx + i, cy + 3, c); put(cx + i, cy + 4, c)
    elif kind == 'dot':
        fill(cx - 2, cy - 2, 5, 5, c)
    elif kind == 'ring':
        for i in range(-3, 4):
            put(cx + i, cy - 3, c); put(cx + i, cy + 3, c)
            put(cx - 3, cy + i, c); put(cx + 3, cy + i, c)
    elif kind == 'down':
        for r in range(4):
            for i in range(-3 + r, 4 - r):
                put(cx + i, cy - 1 + r, c)
    elif kind == 'plus':
        for i in range(-4, 5):
            put(cx + i, cy, c); put(cx, cy + i, c)


WHITE = (255, 255, 255, 230)
FACES = {0: None, 1: (255, 255, 255, 60), 2: (0, 0, 0, 90)}
CLOSE_FACES = {0: None, 1: (232, 17, 35, 230), 2: (160, 10, 20, 230)}

cells = [('close', 0, 39, [0, 40, 80])]
for kind, base in [('max', 120), ('restore', 207), ('min', 294), ('dot', 381),
                   ('ring', 468), ('down', 555), ('plus', 642)]:
    cells.append((kind, base, 28, [base, base + 29, base + 58]))

for kind, _, width, xs in cells:
    for state, x in enumerate(xs):
        face = (CLOSE_FACES if kind == 'close' else FACES)[state]
        if face:
            fill(x, TOP, width, CELL_H, face)
        glyph(kind, x + width // 2, TOP + CELL_H // 2, WHITE)


def chunk(tag, data):
    body = tag + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in px)
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
with open(sys.argv[1] if len(sys.argv) > 1 else 'SkinImage.png', 'wb') as f:
    f.write(png)
