#!/usr/bin/env python3
# Writes the crafted seeds of the BMP fuzzer: tiny pictures of each pixel format and both
# run-length encodings. Usage: make_bmp_seeds.py DIRECTORY
import struct
import sys


def bmp(width, height, bpp, palette, pixels, compression=0, core=False):
    if core:
        header = struct.pack('<IHHHH', 12, width, height, 1, bpp)
        pal = b''.join(struct.pack('<BBB', b, g, r) for r, g, b in palette)
    else:
        header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bpp, compression, len(pixels),
                             2835, 2835, len(palette), 0)
        pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    off = 14 + len(header) + len(pal)
    return struct.pack('<HIHHI', 0x4D42, off + len(pixels), 0, 0, off) + header + pal + pixels


def rows(packed_rows):
    out = b''
    for r in packed_rows:
        out += r + b'\0' * (-len(r) % 4)
    return out


GREY = [(0, 0, 0), (255, 255, 255)]
SIXTEEN = [(i * 17, 255 - i * 17, (i * 40) % 256) for i in range(16)]
seeds = {
    'mono-3x2.bmp': bmp(3, 2, 1, GREY, rows([b'\xa0', b'\x40'])),
    'mono-core-8x1.bmp': bmp(8, 1, 1, GREY, rows([b'\x5a']), core=True),
    'four-3x2.bmp': bmp(3, 2, 4, SIXTEEN, rows([b'\x12\x30', b'\xfe\xd0'])),
    'eight-2x2.bmp': bmp(2, 2, 8, SIXTEEN[:4], rows([b'\x00\x01', b'\x02\x03'])),
    'top-down-2x2.bmp': bmp(2, -2, 8, SIXTEEN[:4], rows([b'\x03\x02', b'\x01\x00'])),
    'rgb24-2x1.bmp': bmp(2, 1, 24, [], rows([b'\x00\x00\xff\xff\x00\x00'])),
    # count/index runs, an absolute run, a delta, end of line and end of picture
    'rle8-4x3.bmp': bmp(4, 3, 8, SIXTEEN[:4], b'\x04\x01\x00\x00\x00\x03\x02\x03\x01\x00\x00\x00'
                        b'\x00\x02\x01\x00\x02\x02\x00\x01', compression=1),
    'rle4-5x2.bmp': bmp(5, 2, 4, SIXTEEN, b'\x05\x12\x00\x00\x00\x05\x34\x56\x70\x00\x00\x01',
                        compression=2),
}
for name, data in seeds.items():
    with open(f'{sys.argv[1]}/{name}', 'wb') as f:
        f.write(data)
