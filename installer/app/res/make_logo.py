#!/usr/bin/env python3
"""Draws Lochset's logo, 150 x 150: a white ring on transparency with a
waveform across it, the localisation's mark. Logo.png is its committed output;
run it again only to change the look."""
import math
import struct
import zlib

N = 150
rows = []
for y in range(N):
    row = bytearray()
    for x in range(N):
        dx, dy = x - N / 2 + 0.5, y - N / 2 + 0.5
        r = math.hypot(dx, dy)
        a = 0
        if 60 <= r <= 70:
            a = 255
        elif r < 60:
            wave = 22 * math.sin(dx / 9.0) * math.cos(dx / 23.0)
            if abs(dy - wave) < 3.5:
                a = 255
            else:
                a = 40
        row += bytes((255, 255, 255, a))
    rows.append(b"\0" + bytes(row))


def chunk(kind, data):
    c = kind + data
    return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(__file__.replace("make_logo.py", "Logo.png"), "wb").write(png)
