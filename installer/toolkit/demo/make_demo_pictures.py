#!/usr/bin/env python3
"""Writes the pictures that the toolkit demo shows.

DemoLogo.png   96 x 96: a disc with soft edges and a wave across it.
DemoPanel.png  24 x 24: a framed panel with 8-pixel corners, for the nine-grid
               draw mode (the corners stay sharp, the rest stretches).
Run it again only to change them: the pictures are its committed output.
"""
import math
import struct
import zlib


def png(path, w, h, pixel):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)
    rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def logo(x, y):
    cx = cy = 47.5
    d = math.hypot(x - cx, y - cy)
    alpha = max(0.0, min(1.0, 46 - d))
    if alpha == 0:
        return (0, 0, 0, 0)
    t = y / 95
    r, g, b = int(30 + 40 * t), int(170 - 60 * t), int(200 - 40 * t)
    wave = 48 + 10 * math.sin((x - 8) / 12)
    if abs(y - wave) < 5:
        r, g, b = 250, 250, 250
    elif abs(y - wave - 16) < 3:
        r, g, b = 200, 235, 240
    return (r, g, b, int(255 * alpha))


def panel(x, y):
    edge = min(x, y, 23 - x, 23 - y)
    if (x < 8 or x > 15) and (y < 8 or y > 15):
        return (224, 138, 30, 255) if edge > 0 else (40, 52, 64, 255)  # the corners, so that they show
    if edge < 3:
        return (40, 52, 64, 255)
    if edge == 3:
        return (235, 240, 245, 255)
    return (210, 218, 228, 230)


png('DemoLogo.png', 96, 96, logo)
png('DemoPanel.png', 24, 24, panel)
