#!/usr/bin/env python3
"""Draws the editor's four glyph strips (24-bit PNG, committed beside this
script; run it again only to change the look):
  BackIL.png     274 x 82   the panel's wallpaper
  LogoIL.png     2 x 48 x 20  the logo: lit (up, at rest), dim (down)
  BtnIL.png      2 x 63 x 63  the layer button: up, pressed
  Digits11IL.png 12 x 7 x 11  the number wheel's digits 0..9, minus, blank
The logo, the button and the digits are drawn over the wallpaper's own pixels
at the places the form puts them, so they need no transparency."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 274, 82
LOGO = (134, 17, 48, 20)
BTN = (201, 9, 63, 63)
WHEEL = (162, 61, 25, 16)
LCD = (14, 20, 26)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp(x + (y - x) * t) for x, y in zip(a, b))


def write_png(name, pixels, width, height):
    raw = b"".join(b"\0" + bytes(c for p in pixels[y * width:(y + 1) * width] for c in p) for y in range(height))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


# A 3 x 5 pixel alphabet for the panel's labels.
FONT = {
    "D": ["110", "101", "101", "101", "110"], "X": ["101", "101", "010", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "T": ["111", "010", "010", "010", "010"],
    "M": ["101", "111", "111", "101", "101"], "E": ["111", "100", "110", "100", "111"],
    "O": ["111", "101", "101", "101", "111"], "F": ["111", "100", "110", "100", "100"],
    "S": ["111", "100", "111", "001", "111"], "L": ["100", "100", "100", "100", "111"],
    "A": ["010", "101", "111", "101", "101"], "Y": ["101", "101", "010", "010", "010"],
    "R": ["110", "101", "110", "101", "101"], "W": ["101", "101", "111", "111", "101"],
    "V": ["101", "101", "101", "101", "010"], "N": ["101", "111", "111", "111", "101"],
    "H": ["101", "101", "111", "101", "101"], " ": ["000"] * 5,
}


def text(img, width, x, y, s, colour, scale=1):
    for ch in s:
        for r, line in enumerate(FONT[ch]):
            for c, bit in enumerate(line):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            img[(y + r * scale + dy) * width + x + c * scale + dx] = colour
        x += 4 * scale


# --- the wallpaper ---------------------------------------------------------------------
back = []
for y in range(H):
    for x in range(W):
        t = y / (H - 1)
        base = mix((58, 64, 78), (28, 31, 40), t)
        # a soft sheen along the top and faint vertical brushing
        base = mix(base, (96, 104, 122), max(0.0, 0.35 - y / 40.0))
        base = tuple(clamp(v + 3 * math.sin(x * 1.7 + y * 0.2)) for v in base)
        back.append(base)
for x in range(W):
    back[x] = (120, 128, 146)
    back[(H - 1) * W + x] = (12, 14, 18)
for y in range(H):
    back[y * W] = (110, 118, 136)
    back[y * W + W - 1] = (12, 14, 18)


def inset(x0, y0, w, h, fill):
    for y in range(y0 - 1, y0 + h + 1):
        for x in range(x0 - 1, x0 + w + 1):
            edge = y in (y0 - 1, y0 + h) or x in (x0 - 1, x0 + w)
            if edge:
                dark = y == y0 - 1 or x == x0 - 1
                back[y * W + x] = (8, 9, 12) if dark else (104, 112, 130)
            else:
                back[y * W + x] = fill


inset(*WHEEL, LCD)
inset(LOGO[0], LOGO[1], LOGO[2], LOGO[3], (22, 25, 32))
text(back, W, 12, 12, "LOOMWAVE", (200, 208, 224), 2)
text(back, W, 12, 28, "DXI SYNTH", (140, 150, 170))
text(back, W, 116, 66, "TIME", (150, 160, 180))
text(back, W, 193, 74, "LAYER", (150, 160, 180))
write_png("BackIL.png", back, W, H)


def cut(x0, y0, w, h):
    return [back[(y0 + y) * W + x0 + x] for y in range(h) for x in range(w)]


def strip(cells, w, h):
    out = []
    for y in range(h):
        for cell in cells:
            out.extend(cell[y * w:(y + 1) * w])
    return out


# --- the logo: a wave mark, dim and lit ---------------------------------------------------
lw, lh = LOGO[2], LOGO[3]
logos = []
for lit in (True, False):
    cell = cut(*LOGO)
    colour = (250, 196, 80) if lit else (96, 102, 118)
    for x in range(3, lw - 3):
        yc = lh / 2 + 6 * math.sin((x - 3) / (lw - 6) * 2 * math.pi) * math.cos((x - 3) / 9.0)
        for y in range(lh):
            d = abs(y - yc)
            if d < 1.6:
                cell[y * lw + x] = mix(cell[y * lw + x], colour, 1.0 - d / 1.6)
    logos.append(cell)
write_png("LogoIL.png", strip(logos, lw, lh), 2 * lw, lh)

# --- the layer button: a round key, up and pressed ----------------------------------------
bw, bh = BTN[2], BTN[3]
btns = []
for pressed in (False, True):
    cell = cut(*BTN)
    cx = cy = (bw - 1) / 2
    for y in range(bh):
        for x in range(bw):
            r = math.hypot(x - cx, y - cy)
            if r <= 30.5:
                shade = (y - cy) / 30.0
                if pressed:
                    face = mix((60, 120, 190), (30, 70, 130), 0.5 - shade / 2)
                else:
                    face = mix((110, 118, 136), (44, 48, 60), 0.5 + shade / 2)
                if r > 28.5:
                    face = (10, 12, 16)
                elif r > 26.5:
                    face = mix(face, (200, 210, 230) if not pressed else (20, 30, 50), 0.5)
                cell[y * bw + x] = face
    # three stacked layers
    for i, off in enumerate((-9, 0, 9)):
        colour = (230, 236, 250) if pressed else (190, 198, 214)
        for x in range(-14, 15):
            for t in range(-1, 2):
                yy = int(cy + off + abs(x) * 0.3 + t + (1 if pressed else 0))
                xx = int(cx + x + (1 if pressed else 0))
                if abs(t) < 1 or i == 1:
                    cell[yy * bw + xx] = colour
    btns.append(cell)
write_png("BtnIL.png", strip(btns, bw, bh), 2 * bw, bh)

# --- the digits: seven segments on the wheel's dark face -----------------------------------
SEGMENTS = {  # a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
    "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg", "-": "g", " ": "",
}
dw, dh = 7, 11
on = (120, 230, 160)
digits = []
for ch in "0123456789- ":
    cell = [LCD] * (dw * dh)

    def put(x, y):
        cell[y * dw + x] = on

    segs = SEGMENTS[ch]
    for x in range(2, 5):
        if "a" in segs: put(x, 1)
        if "g" in segs: put(x, 5)
        if "d" in segs: put(x, 9)
    for y in range(2, 5):
        if "f" in segs: put(1, y)
        if "b" in segs: put(5, y)
    for y in range(6, 9):
        if "e" in segs: put(1, y)
        if "c" in segs: put(5, y)
    digits.append(cell)
write_png("Digits11IL.png", strip(digits, dw, dh), 12 * dw, dh)
