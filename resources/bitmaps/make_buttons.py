#!/usr/bin/env python3
# Makes paste.bmp (one square frame with red diagonal marks at its corners) and copy.bmp
# (two overlapping square frames), the pictures of the paste and copy buttons: 24 by 24 pixels, 16 colours (4 bits per pixel), uncompressed, bottom-up, on the
# pale grey of the window system's palette. Run it in this folder; only the standard
# library is used.
import struct
import sys

SIZE = 24

# A 16-colour palette; the pictures use the entries named below (the pale grey is that of
# the window system's CLR_PALEGRAY, the button face).
PALETTE = [
    0xFFFFFF, 0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
]
WHITE, BLACK, RED, DARKGRAY, PALEGRAY = 0, 1, 3, 8, 15


def blank():
    return [[PALEGRAY] * SIZE for _ in range(SIZE)]     # rows top first


def frame(img, left, top, side, colour, fill=None):
    """A square outline side pixels wide, its top left corner at (left, top)."""
    right, bottom = left + side - 1, top + side - 1
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            if edge:
                img[y][x] = colour
            elif fill is not None:
                img[y][x] = fill


def mark(img, x, y, dx, dy, length):
    """A red diagonal mark of length pixels from (x, y) in the direction (dx, dy), two wide."""
    for i in range(length):
        for w in (0, 1):
            px, py = x + dx * i + w, y + dy * i
            if 0 <= px < SIZE and 0 <= py < SIZE:
                img[py][px] = RED


def copy_picture():
    img = blank()
    frame(img, 3, 3, 13, BLACK, WHITE)      # the original, behind
    frame(img, 8, 8, 13, BLACK, WHITE)      # the copy, in front and offset
    return img


def paste_picture():
    img = blank()
    frame(img, 6, 6, 12, BLACK, WHITE)
    # Marks pointing into the frame from its four corners.
    mark(img, 1, 1, 1, 1, 5)
    mark(img, 21, 1, -1, 1, 5)
    mark(img, 1, 22, 1, -1, 5)
    mark(img, 21, 22, -1, -1, 5)
    return img


def bmp_bytes(img):
    row_bytes = ((SIZE * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(img):               # bottom-up
        line = bytearray()
        for x in range(0, SIZE, 2):
            line.append((row[x] << 4) | row[x + 1])
        line.extend(b"\0" * (row_bytes - len(line)))
        pixels.extend(line)
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0)
                       for c in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    return header + info + palette + bytes(pixels)


def main():
    for name, picture in (("paste.bmp", paste_picture()), ("copy.bmp", copy_picture())):
        with open(name, "wb") as f:
            f.write(bmp_bytes(picture))
    return 0


if __name__ == "__main__":
    sys.exit(main())
