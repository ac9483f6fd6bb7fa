#!/usr/bin/env python3
# Makes 27527.bmp, the splash picture: 420 by 390 pixels, 8 bits per pixel, RLE8
# compressed, 16 palette entries of which four are used (black, grey, blue, white).
# The product title in white lettering with a grey shadow over a blue outlined emblem
# (a balance with a double arrow of conversion) on black, and "Release 1.0" below.
# Python standard library only:  python3 make_splash.py  (writes beside itself)
import math
import os
import struct

WIDTH, HEIGHT = 420, 390
BLACK, GREY, BLUE, WHITE = 0, 1, 2, 3
# BMP palette entries are blue, green, red, reserved.
PALETTE = [(0, 0, 0), (128, 128, 128), (208, 96, 32), (255, 255, 255)] + [(0, 0, 0)] * 12

# A 5 by 9 pixel font: nine rows of five bits per character, the top row first; the last
# two rows hold the descenders (only q has one here).
FONT = {
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'a': ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    'r': ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    'n': ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    'o': ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    'v': ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    'e': ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    'l': ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    'q': ["00000", "00000", "01111", "10001", "10001", "10011", "01101", "00001", "00001"],
    'u': ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    'm': ["00000", "00000", "11010", "10101", "10101", "10101", "10101"],
    'b': ["10000", "10000", "10110", "11001", "10001", "10001", "11110"],
    's': ["00000", "00000", "01111", "10000", "01110", "00001", "11110"],
    't': ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ' ': ["00000"] * 7,
}
for glyph in FONT.values():
    glyph.extend(["00000"] * (9 - len(glyph)))

# pixels[y][x], y = 0 the top row
pixels = [[BLACK] * WIDTH for _ in range(HEIGHT)]


def plot(x, y, colour):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        pixels[y][x] = colour


def disc(cx, cy, r, colour):
    for y in range(int(cy - r), int(cy + r) + 1):
        for x in range(int(cx - r), int(cx + r) + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                plot(x, y, colour)


def line(x0, y0, x1, y1, colour, width=3):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(steps + 1):
        t = i / steps
        disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour)


def ring(cx, cy, r, colour, width=3):
    for y in range(int(cy - r - width), int(cy + r + width) + 1):
        for x in range(int(cx - r - width), int(cx + r + width) + 1):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) <= width / 2:
                plot(x, y, colour)


def arrow(x0, x1, y, colour):
    """A horizontal arrow from x0 to x1, its head at x1."""
    line(x0, y, x1, y, colour)
    head = 12 if x1 > x0 else -12
    line(x1, y, x1 - head, y - 8, colour)
    line(x1, y, x1 - head, y + 8, colour)


def text(s, x, y, scale, colour):
    for ch in s:
        rows = FONT[ch]
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            plot(x + rx * scale + dx, y + ry * scale + dy, colour)
        x += 6 * scale


def text_width(s, scale):
    return len(s) * 6 * scale - scale


def shadowed_text(s, y, scale):
    x = (WIDTH - text_width(s, scale)) // 2
    text(s, x + 3, y + 3, scale, GREY)
    text(s, x, y, scale, WHITE)


# The emblem: an outlined ring holding a balance whose beam carries a double arrow.
cx, cy = WIDTH // 2, 170
ring(cx, cy, 120, BLUE, 4)
ring(cx, cy, 108, BLUE, 2)
line(cx, cy - 70, cx, cy + 60, BLUE)                  # the post
line(cx - 50, cy + 60, cx + 50, cy + 60, BLUE)        # the foot
line(cx - 80, cy - 60, cx + 80, cy - 60, BLUE)        # the beam
for side in (-1, 1):
    px = cx + side * 80
    line(px, cy - 60, px - 22, cy - 10, BLUE, 2)
    line(px, cy - 60, px + 22, cy - 10, BLUE, 2)
    line(px - 28, cy - 10, px + 28, cy - 10, BLUE)     # a pan
arrow(cx - 70, cx + 70, cy + 20, BLUE)
arrow(cx + 70, cx - 70, cy + 36, BLUE)

# The title over the emblem, and the release below.
shadowed_text("Tarnovelquimbrastone", 150, 3)
shadowed_text("Release 1.0", 330, 2)


def rle8_row(row):
    """Encodes one row: encoded runs for repeats, absolute runs for the rest."""
    out = bytearray()
    i, n = 0, len(row)
    while i < n:
        run = 1
        while i + run < n and run < 255 and row[i + run] == row[i]:
            run += 1
        if run >= 3:
            out += bytes((run, row[i]))
            i += run
            continue
        # collect literals up to the next run of three or more
        j = i
        while j < n and j - i < 255:
            if j + 2 < n and row[j] == row[j + 1] == row[j + 2]:
                break
            j += 1
        count = j - i
        if count < 3:
            # an absolute run needs at least three pixels: write encoded runs of one or two
            for k in range(i, j):
                out += bytes((1, row[k]))
        else:
            out += bytes((0, count)) + bytes(row[i:j])
            if count % 2:
                out.append(0)                          # absolute runs end on a word boundary
        i = j
    return out


def rle8(rows_bottom_up):
    out = bytearray()
    for r, row in enumerate(rows_bottom_up):
        out += rle8_row(row)
        if r < len(rows_bottom_up) - 1:
            out += b"\x00\x00"                         # end of line
    out += b"\x00\x01"                                 # end of bitmap
    return bytes(out)


def rle8_decode(data, width, height):
    """The reverse, to check the encoder: rows bottom up."""
    rows = [[0] * width for _ in range(height)]
    x = y = i = 0
    while i < len(data):
        a, b = data[i], data[i + 1]
        i += 2
        if a:
            for _ in range(a):
                rows[y][x] = b
                x += 1
        elif b == 0:
            x, y = 0, y + 1
        elif b == 1:
            break
        elif b == 2:
            x, y = x + data[i], y + data[i + 1]
            i += 2
        else:
            rows[y][x:x + b] = data[i:i + b]
            x += b
            i += b + (b % 2)
    return rows


def write_bmp(path):
    bottom_up = pixels[::-1]
    body = rle8(bottom_up)
    assert rle8_decode(body, WIDTH, HEIGHT) == bottom_up
    palette = b"".join(bytes((b, g, r, 0)) for (b, g, r) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, len(body), 2835, 2835, 16, 4)
    head = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(head + info + palette + body)


write_bmp(os.path.join(os.path.dirname(os.path.abspath(__file__)), "27527.bmp"))
