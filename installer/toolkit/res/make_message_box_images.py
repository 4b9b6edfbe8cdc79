#!/usr/bin/env python3
"""Draws the message box's two pictures as PNG files.

MessageBoxFrame.png, 2 x 160: the panel the box is painted from, in three
bands that the painter stretches: rows 0-95 behind the caption (a band of 24 rows)
and the top of the text, rows 76-97 (drawn mirrored) behind the rest of the text, rows
129-159 behind the buttons.

MessageBoxIcons.png, 200 x 40: five 40 x 40 icons side by side: error, warning,
question, information and a plain notice.

Run it again only to change the look: the PNG files are its committed output.
"""
import math
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixel):
    rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(png)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def frame_pixel(x, y):
    # A blue caption band (the title and the close box are drawn in white
    # over rows 0-19), a white panel that fades slightly towards the text,
    # and a light grey button bar under a thin line.
    if y < 23:
        return lerp((70, 118, 178, 250), (50, 92, 146, 250), y / 22)
    if y == 23:
        return (40, 74, 120, 250)
    if y < 96:
        return lerp((255, 255, 255, 244), (252, 252, 253, 236), (y - 24) / 71)
    if y < 129:
        return (252, 252, 253, 236)
    if y == 129:
        return (214, 218, 224, 250)
    return lerp((243, 245, 248, 246), (236, 239, 243, 250), (y - 130) / 29)


def coverage(inside, x, y, samples=4):
    """The share of the pixel (x, y) for which inside(px, py) holds."""
    hit = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hit += 1
    return hit / (samples * samples)


def over(dst, colour, share):
    """Composes colour (r, g, b) at the share over the straight-alpha pixel dst."""
    if share <= 0:
        return dst
    r, g, b, a = dst
    sa = share
    da = a / 255
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0, 0, 0, 0)
    mix = lambda s, d: (s * sa + d * da * (1 - sa)) / oa
    return (int(round(mix(colour[0], r))), int(round(mix(colour[1], g))), int(round(mix(colour[2], b))),
            int(round(oa * 255)))


def circle(cx, cy, radius):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius


def rect(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def rounded_triangle(points):
    (ax, ay), (bx, by), (cx, cy) = points

    def side(px, py, x0, y0, x1, y1):
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)

    return lambda px, py: (side(px, py, ax, ay, bx, by) >= 0 and side(px, py, bx, by, cx, cy) >= 0 and
                           side(px, py, cx, cy, ax, ay) >= 0)


def stroke(x0, y0, x1, y1, width):
    def inside(px, py):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
        qx, qy = x0 + t * dx, y0 + t * dy
        return (px - qx) ** 2 + (py - qy) ** 2 <= (width / 2) ** 2
    return inside


def arc(cx, cy, radius, start, end, width):
    def inside(px, py):
        d = math.hypot(px - cx, py - cy)
        if abs(d - radius) > width / 2:
            return False
        angle = math.degrees(math.atan2(py - cy, px - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360
    return inside


WHITE = (255, 255, 255)


def icon_shapes(index):
    """(shape, colour) pairs of icon index, drawn in a 40 x 40 cell."""
    if index == 0:  # error: a red disc with a white cross
        return [(circle(20, 20, 17), (211, 52, 48)), (stroke(13, 13, 27, 27, 4.2), WHITE),
                (stroke(27, 13, 13, 27, 4.2), WHITE)]
    if index == 1:  # warning: an amber triangle with a dark "!"
        return [(rounded_triangle([(20, 3), (38, 36), (2, 36)]), (240, 173, 24)),
                (rect(18.2, 13, 21.8, 26), (60, 45, 10)), (circle(20, 31, 2.2), (60, 45, 10))]
    if index == 2:  # question: a blue disc with a white "?"
        return [(circle(20, 20, 17), (40, 112, 200)), (arc(20, 15.5, 6, 180, 90, 3.6), WHITE),
                (stroke(26, 15.5, 20, 22, 3.6), WHITE), (rect(18.2, 21, 21.8, 25), WHITE),
                (circle(20, 30, 2.2), WHITE)]
    if index == 3:  # information: a blue disc with a white "i"
        return [(circle(20, 20, 17), (40, 112, 200)), (circle(20, 11.5, 2.4), WHITE),
                (rect(18.2, 16, 21.8, 30), WHITE)]
    # a plain notice: a green disc with a white tick
    return [(circle(20, 20, 17), (46, 158, 91)), (stroke(11.5, 20.5, 17.5, 26.5, 4), WHITE),
            (stroke(17.5, 26.5, 29, 14, 4), WHITE)]


def icons_pixel_table():
    table = {}
    for index in range(5):
        shapes = icon_shapes(index)
        for y in range(40):
            for x in range(40):
                pixel = (0, 0, 0, 0)
                for inside, colour in shapes:
                    pixel = over(pixel, colour, coverage(inside, x, y))
                table[(index * 40 + x, y)] = pixel
    return table


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(out, 'MessageBoxFrame.png'), 2, 160, frame_pixel)
    table = icons_pixel_table()
    write_png(os.path.join(out, 'MessageBoxIcons.png'), 200, 40, lambda x, y: table[(x, y)])


if __name__ == '__main__':
    main()
