#!/usr/bin/env python3
"""Draws the glow that runs round a focused button's face, as a PNG.

A white ellipse of 55 x 28 pixels whose alpha falls off from the centre.
Run it again only to change the look: ButtonGlow.png is its committed output.
"""
import struct
import sys
import zlib

W, H = 55, 28


def alpha(x, y):
    dx = (x + 0.5 - W / 2) / (W / 2)
    dy = (y + 0.5 - H / 2) / (H / 2)
    d = 1.0 - (dx * dx + dy * dy)
    return int(round(200 * max(0.0, d) ** 1.5))


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


rows = b''.join(b'\0' + b''.join(bytes((255, 255, 255, alpha(x, y))) for x in range(W)) for y in range(H))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
with open(sys.argv[1] if len(sys.argv) > 1 else 'ButtonGlow.png', 'wb') as f:
    f.write(png)
