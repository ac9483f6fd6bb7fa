#!/usr/bin/env python3
# Makes the program's icon at every size it ships, each drawn for its own size:
#   hicolor/<N>x<N>/apps/org.tarnovelquimbrastone.Vexlor.png   N = 16 22 24 32 48 64 128 256
#   hicolor/scalable/apps/org.tarnovelquimbrastone.Vexlor.svg  the same design as a vector
#   ../pointers/1.ico   the window's own icon (pointer 1): the sizes 16 to 128, 32-bit with alpha
# The design is the splash emblem: a white disc in a blue ring holding a balance whose beam
# carries a double arrow of conversion. Small sizes leave out what would blur (the pans, the
# foot, the inner ring), strokes are whole pixels laid on the pixel grid, and only the round
# edges are smoothed. Outside the disc every pixel is fully transparent.
# Python standard library only:  python3 make_icons.py  (writes beside itself)
import math
import os
import struct
import zlib

APP_ID = "org.tarnovelquimbrastone.Vexlor"
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICO_SIZES = (16, 24, 32, 48, 64, 128)

WHITE = (255, 255, 255)
BLUE = (32, 96, 208)
DARK = (16, 40, 112)
SHADE = (226, 232, 244)          # the disc's lower half, a light blue-grey

# The design on a 64-unit grid, top-left origin. Stroke widths are in grid units; each size
# rounds them to whole pixels (at least one) and puts their edges on pixel boundaries.
RING_WIDTH = 4.0
POST_X, POST_TOP, POST_BOTTOM, POST_WIDTH = 32, 13, 49, 4.0
BEAM_Y, BEAM_LEFT, BEAM_RIGHT, BEAM_WIDTH = 16, 11, 53, 4.0
PAN_XS, PAN_Y, PAN_HALF, STRING_WIDTH = (14, 50), 29, 8, 1.5
FOOT_Y, FOOT_LEFT, FOOT_RIGHT = 49, 22, 42
ARROWS = ((36, +1), (43, -1))    # (y, direction): the upper one points right
ARROW_LEFT, ARROW_RIGHT, ARROW_WIDTH, ARROW_HEAD = 15, 49, 3.0, 6.0


def detail(size):
    """What a size shows: 'small' the ring and the double arrow, 'medium' adds the balance,
    'large' adds the pans' strings, the foot and a shaded lower half."""
    if size <= 24:
        return "small"
    if size <= 48:
        return "medium"
    return "large"


class Canvas:
    """RGBA pixels, straight alpha, painted with coverage sampled on an n by n grid."""

    def __init__(self, size, samples):
        self.size = size
        self.samples = samples
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def paint(self, inside, colour, box):
        """Paints colour over every pixel of box (x0, y0, x1, y1) by the share of its samples
        for which inside(x, y) holds."""
        n = self.samples
        x0, y0, x1, y1 = (max(0, int(math.floor(box[0]))), max(0, int(math.floor(box[1]))),
                          min(self.size, int(math.ceil(box[2]))), min(self.size, int(math.ceil(box[3]))))
        offsets = [(i + 0.5) / n for i in range(n)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(1 for oy in offsets for ox in offsets if inside(x + ox, y + oy))
                if hits:
                    self.over(x, y, colour, hits / (n * n))

    def over(self, x, y, colour, a):
        r, g, b, da = self.px[y][x]
        da /= 255.0
        out = a + da * (1 - a)
        if out <= 0:
            return
        mix = [(c * a + d * da * (1 - a)) / out for c, d in zip(colour, (r, g, b))]
        self.px[y][x] = tuple(int(round(v)) for v in mix) + (int(round(out * 255)),)


def stroke(width_units, k):
    return max(1, int(round(width_units * k)))


def snap(centre, width):
    """A centre line for a stroke of whole-pixel width whose edges fall on pixel boundaries."""
    return math.floor(centre - width / 2 + 0.5) + width / 2


def draw(size):
    k = size / 64.0
    level = detail(size)
    c = Canvas(size, 4 if size >= 128 else 8)
    mid = size / 2.0
    radius = mid - (0.5 if size >= 32 else 0.0)

    # the disc and its ring
    ring = stroke(RING_WIDTH * (1.25 if level == "small" else 1.0), k)
    disc = lambda x, y: (x - mid) ** 2 + (y - mid) ** 2 <= radius * radius
    c.paint(disc, BLUE, (0, 0, size, size))
    inner = radius - ring
    c.paint(lambda x, y: (x - mid) ** 2 + (y - mid) ** 2 <= inner * inner, WHITE, (0, 0, size, size))
    if level == "large":
        c.paint(lambda x, y: (x - mid) ** 2 + (y - mid) ** 2 <= inner * inner and y >= mid, SHADE,
                (0, mid, size, size))

    def rect(x0, y0, x1, y1, colour):
        c.paint(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour, (x0, y0, x1, y1))

    def hbar(y, left, right, width, colour):
        cy = snap(y * k, width)
        rect(round(left * k), cy - width / 2, round(right * k), cy + width / 2, colour)

    def vbar(x, top, bottom, width, colour):
        cx = snap(x * k, width)
        rect(cx - width / 2, round(top * k), cx + width / 2, round(bottom * k), colour)

    def segment(ax, ay, bx, by, width, colour):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2

        pad = width
        c.paint(inside, colour, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad))

    def triangle(p, colour):
        (ax, ay), (bx, by), (qx, qy) = p

        def side(x0, y0, x1, y1, x, y):
            return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)

        def inside(x, y):
            s = [side(ax, ay, bx, by, x, y), side(bx, by, qx, qy, x, y), side(qx, qy, ax, ay, x, y)]
            return all(v >= 0 for v in s) or all(v <= 0 for v in s)

        c.paint(inside, colour, (min(ax, bx, qx), min(ay, by, qy), max(ax, bx, qx), max(ay, by, qy)))

    def arrows(rows, left, right, width, head):
        for y, direction in rows:
            cy = snap(y * k, width)
            x0, x1 = round(left * k), round(right * k)
            h = max(width + 2, round(head * k))
            if direction > 0:
                rect(x0, cy - width / 2, x1 - h + 1, cy + width / 2, BLUE)
                triangle(((x1, cy), (x1 - h, cy - h), (x1 - h, cy + h)), BLUE)
            else:
                rect(x0 + h - 1, cy - width / 2, x1, cy + width / 2, BLUE)
                triangle(((x0, cy), (x0 + h, cy - h), (x0 + h, cy + h)), BLUE)

    if level == "small":
        # the double arrow alone, bold, filling the disc
        width = max(2, stroke(ARROW_WIDTH, k))
        arrows(((25, +1), (41, -1)), 12, 52, width, 9.0)
        return c

    post = stroke(POST_WIDTH, k)
    vbar(POST_X, POST_TOP, POST_BOTTOM if level == "large" else POST_BOTTOM - 3, post, DARK)
    hbar(BEAM_Y, BEAM_LEFT, BEAM_RIGHT, stroke(BEAM_WIDTH, k), DARK)
    for px in PAN_XS:
        x, y, half = px * k, PAN_Y * k, PAN_HALF * k
        if level == "large":
            w = STRING_WIDTH * k
            segment(x, BEAM_Y * k, x - half + w, y, w, DARK)
            segment(x, BEAM_Y * k, x + half - w, y, w, DARK)
            # the pan: the lower half of a flat ellipse
            depth = 4.0 * k
            c.paint(lambda qx, qy, x=x, y=y: qy >= y and ((qx - x) / half) ** 2 + ((qy - y) / depth) ** 2 <= 1,
                    DARK, (x - half, y, x + half, y + depth))
        else:
            # a string and a flat pan, both on the pixel grid
            vbar(px, BEAM_Y, PAN_Y, 1, DARK)
            hbar(PAN_Y + 1, px - PAN_HALF + 1, px + PAN_HALF - 1, stroke(3.0, k), DARK)
    if level == "large":
        hbar(FOOT_Y, FOOT_LEFT, FOOT_RIGHT, stroke(BEAM_WIDTH, k), DARK)
    arrows(ARROWS, ARROW_LEFT, ARROW_RIGHT, stroke(ARROW_WIDTH, k), ARROW_HEAD)
    return c


def png_bytes(canvas):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in canvas.px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = canvas.size
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(canvases):
    """An icon file of 32-bit entries: each a 40-byte info header (twice the height, for the
    mask), blue-green-red-alpha rows bottom up, then the 1-bit mask of transparent pixels."""
    images = []
    for cv in canvases:
        n = cv.size
        rows = cv.px[::-1]
        colour = b"".join(bytes((b, g, r, a)) for row in rows for (r, g, b, a) in row)
        stride = ((n + 31) // 32) * 4
        mask = bytearray()
        for row in rows:
            bits = bytearray(stride)
            for x, p in enumerate(row):
                if p[3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
        images.append(header + colour + bytes(mask))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for cv, img in zip(canvases, images):
        side = cv.size if cv.size < 256 else 0
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    return out + b"".join(images)


def svg_text():
    """The large design as a vector on the 64-unit grid."""
    def bar(x0, y0, x1, y1):
        return '<rect x="%g" y="%g" width="%g" height="%g"/>' % (x0, y0, x1 - x0, y1 - y0)

    parts = []
    for px in PAN_XS:
        parts.append('<path d="M%g %gL%g %gM%g %gL%g %g" fill="none" stroke="#%02x%02x%02x" '
                     'stroke-width="%g" stroke-linecap="round"/>' %
                     ((px, BEAM_Y, px - PAN_HALF + STRING_WIDTH, PAN_Y, px, BEAM_Y, px + PAN_HALF - STRING_WIDTH,
                       PAN_Y) + DARK + (STRING_WIDTH,)))
        parts.append('<path d="M%g %gA%g 4 0 0 0 %g %gZ" fill="#%02x%02x%02x"/>' %
                     ((px - PAN_HALF, PAN_Y, PAN_HALF, px + PAN_HALF, PAN_Y) + DARK))
    dark = "".join([bar(POST_X - POST_WIDTH / 2, POST_TOP, POST_X + POST_WIDTH / 2, POST_BOTTOM),
                    bar(BEAM_LEFT, BEAM_Y - BEAM_WIDTH / 2, BEAM_RIGHT, BEAM_Y + BEAM_WIDTH / 2),
                    bar(FOOT_LEFT, FOOT_Y - BEAM_WIDTH / 2, FOOT_RIGHT, FOOT_Y + BEAM_WIDTH / 2)])
    arrows = []
    w, h = ARROW_WIDTH / 2, ARROW_HEAD
    for y, direction in ARROWS:
        if direction > 0:
            arrows.append('<path d="M%g %gH%gV%gL%g %gL%g %gV%gH%gZ"/>' %
                          (ARROW_LEFT, y - w, ARROW_RIGHT - h, y - h, ARROW_RIGHT, y, ARROW_RIGHT - h, y + h,
                           y + w, ARROW_LEFT))
        else:
            arrows.append('<path d="M%g %gH%gV%gL%g %gL%g %gV%gH%gZ"/>' %
                          (ARROW_RIGHT, y - w, ARROW_LEFT + h, y - h, ARROW_LEFT, y, ARROW_LEFT + h, y + h,
                           y + w, ARROW_RIGHT))
    hexc = lambda c: "#%02x%02x%02x" % c
    inner = 32 - 0.5 - RING_WIDTH
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!-- Generated by make_icons.py; do not edit. -->',
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">',
        '  <circle cx="32" cy="32" r="31.5" fill="%s"/>' % hexc(BLUE),
        '  <circle cx="32" cy="32" r="%g" fill="%s"/>' % (inner, hexc(WHITE)),
        '  <path d="M%g 32A%g %g 0 0 0 %g 32Z" fill="%s"/>' % (32 - inner, inner, inner, 32 + inner, hexc(SHADE)),
        '  <g fill="%s">%s</g>' % (hexc(DARK), dark),
        '  ' + "".join(parts),
        '  <g fill="%s">%s</g>' % (hexc(BLUE), "".join(arrows)),
        '</svg>',
        '',
    ])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


here = os.path.dirname(os.path.abspath(__file__))
drawn = {n: draw(n) for n in PNG_SIZES}
for n in PNG_SIZES:
    write(os.path.join(here, "hicolor", "%dx%d" % (n, n), "apps", APP_ID + ".png"), png_bytes(drawn[n]))
write(os.path.join(here, "hicolor", "scalable", "apps", APP_ID + ".svg"), svg_text().encode())
write(os.path.join(here, "..", "pointers", "1.ico"), ico_bytes([drawn[n] for n in ICO_SIZES]))
