#!/usr/bin/env python3
# Makes 1.bmp, the program's icon: 32 by 32 pixels, 24 bits per pixel, the splash emblem
# small (a blue ring around a balance with a double arrow) on a white disc. Magenta
# (255, 0, 255) marks the transparent corners.
# Python standard library only:  python3 make_icon.py  (writes beside itself)
import math
import os
import struct

SIZE = 32
CLEAR = (255, 0, 255)
WHITE = (255, 255, 255)
BLUE = (32, 96, 208)
DARK = (16, 40, 112)

# pixels[y][x] as (r, g, b), y = 0 the top row
pixels = [[CLEAR] * SIZE for _ in range(SIZE)]
c = (SIZE - 1) / 2
for y in range(SIZE):
    for x in range(SIZE):
        d = math.hypot(x - c, y - c)
        if d <= 15.5:
            pixels[y][x] = BLUE if d >= 13 else WHITE


def hline(x0, x1, y, colour):
    for x in range(x0, x1 + 1):
        pixels[y][x] = colour


def vline(x, y0, y1, colour):
    for y in range(y0, y1 + 1):
        pixels[y][x] = colour


vline(15, 7, 24, DARK)              # the post
vline(16, 7, 24, DARK)
hline(7, 24, 8, DARK)               # the beam
hline(10, 21, 24, DARK)             # the foot
for px in (8, 23):                  # the pans
    vline(px, 9, 12, DARK)
    hline(px - 3, px + 3, 13, DARK)
hline(9, 22, 17, BLUE)              # the double arrow
hline(9, 22, 20, BLUE)
for i in range(1, 3):
    pixels[17 - i][22 - i] = BLUE
    pixels[17 + i][22 - i] = BLUE
    pixels[20 - i][9 + i] = BLUE
    pixels[20 + i][9 + i] = BLUE

rows = b"".join(bytes(v for (r, g, b) in row for v in (b, g, r)) for row in pixels[::-1])
info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
head = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "1.bmp"), "wb") as f:
    f.write(head + info + rows)
