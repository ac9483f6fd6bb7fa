// BMP file decoding: the file header, the 12-byte core header and the 40-byte (or longer)
// info header; 1, 4, 8, 16, 24 and 32 bits per pixel; RLE8, RLE4 and bit-field masks;
// bottom-up and top-down rows. Every read is checked against the end of the bytes, and a
// file that is cut short, points outside itself or draws outside its picture is refused.
#include "gpiinternal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

static const LONG     BMP_MAX_SIDE   = 32768;
static const uint64_t BMP_MAX_PIXELS = 64u * 1024u * 1024u;
// A run-length picture can cover far more pixels than it has bytes (a delta skips 255 rows
// in four bytes), so its size is bounded on its own: four million pixels (16 MB) at most,
// and 1024 pixels for each byte of its data (runs alone give under 128 a byte). The
// splash picture, 420 x 390 in some 11 KB, fits well within both.
static const uint64_t BMP_MAX_RLE_PIXELS   = 4u * 1024u * 1024u;
static const uint64_t BMP_RLE_PIXELS_BYTE  = 1024;

enum
{
    BMP_RGB = 0,
    BMP_RLE8 = 1,
    BMP_RLE4 = 2,
    BMP_BITFIELDS = 3,
};

struct BMPREADER
{
    const unsigned char *data;
    size_t               size;
};

static bool BmpU16(const BMPREADER *r, size_t off, uint32_t *v)
{
    if (off > r->size || r->size - off < 2)
        return false;
    *v = (uint32_t)r->data[off] | ((uint32_t)r->data[off + 1] << 8);
    return true;
}

static bool BmpU32(const BMPREADER *r, size_t off, uint32_t *v)
{
    if (off > r->size || r->size - off < 4)
        return false;
    *v = (uint32_t)r->data[off] | ((uint32_t)r->data[off + 1] << 8) | ((uint32_t)r->data[off + 2] << 16) |
         ((uint32_t)r->data[off + 3] << 24);
    return true;
}

struct BMPINFO                  // what the headers say
{
    LONG     width;
    LONG     height;            // rows, positive
    bool     topDown;
    uint32_t bitCount;
    uint32_t compression;
    uint32_t paletteOffset;     // where the palette starts in the file
    uint32_t paletteEntrySize;  // 3 (core header) or 4
    uint32_t colorsUsed;        // 0: all of 1 << bitCount
    uint32_t masks[3];          // red, green, blue for 16 and 32 bits per pixel
    uint32_t offBits;           // where the pixels start
};

static int BmpReadHeaders(const BMPREADER *r, BMPINFO *bi)
{
    uint32_t magic, fileSize, offBits, hdrSize;
    if (!BmpU16(r, 0, &magic) || magic != 0x4D42 || !BmpU32(r, 2, &fileSize) || !BmpU32(r, 10, &offBits) ||
        !BmpU32(r, 14, &hdrSize))
        return 1;
    if (fileSize != 0 && fileSize > r->size)
        return 1;                                   // cut short
    if (hdrSize > r->size - 14)
        return 1;
    uint32_t w, h, planes, bpp;
    memset(bi, 0, sizeof *bi);
    if (hdrSize == 12)
    {
        if (!BmpU16(r, 18, &w) || !BmpU16(r, 20, &h) || !BmpU16(r, 22, &planes) || !BmpU16(r, 24, &bpp))
            return 1;
        bi->width = (LONG)w;
        bi->height = (LONG)h;
        bi->paletteEntrySize = 3;
    }
    else if (hdrSize >= 40)
    {
        uint32_t comp, used;
        if (!BmpU32(r, 18, &w) || !BmpU32(r, 22, &h) || !BmpU16(r, 26, &planes) || !BmpU16(r, 28, &bpp) ||
            !BmpU32(r, 30, &comp) || !BmpU32(r, 46, &used))
            return 1;
        int32_t sh = (int32_t)h;
        if (sh == INT32_MIN)
            return 1;
        bi->width = (LONG)(int32_t)w;
        bi->topDown = sh < 0;
        bi->height = sh < 0 ? -sh : sh;
        bi->compression = comp;
        bi->colorsUsed = used;
        bi->paletteEntrySize = 4;
    }
    else
        return 1;
    bi->bitCount = bpp;
    bi->offBits = offBits;
    bi->paletteOffset = 14 + hdrSize;
    if (planes != 1 || bi->width <= 0 || bi->height <= 0 || bi->width > BMP_MAX_SIDE || bi->height > BMP_MAX_SIDE ||
        (uint64_t)bi->width * (uint64_t)bi->height > BMP_MAX_PIXELS)
        return 1;

    switch (bi->compression)
    {
    case BMP_RGB:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return 1;
        if (bpp == 16)
        {
            bi->masks[0] = 0x7C00;
            bi->masks[1] = 0x03E0;
            bi->masks[2] = 0x001F;
        }
        else if (bpp == 32)
        {
            bi->masks[0] = 0xFF0000;
            bi->masks[1] = 0x00FF00;
            bi->masks[2] = 0x0000FF;
        }
        break;
    case BMP_RLE8:
    case BMP_RLE4:
        if (bpp != (bi->compression == BMP_RLE8 ? 8u : 4u) || bi->topDown)
            return 1;
        break;
    case BMP_BITFIELDS:
        if (bpp != 16 && bpp != 32)
            return 1;
        // In a 40-byte header the masks follow it; longer headers hold them inside.
        if (!BmpU32(r, 54, &bi->masks[0]) || !BmpU32(r, 58, &bi->masks[1]) || !BmpU32(r, 62, &bi->masks[2]))
            return 1;
        if (hdrSize == 40)
            bi->paletteOffset += 12;
        break;
    default:
        return 1;
    }
    if (bi->offBits < bi->paletteOffset || bi->offBits > r->size)
        return 1;
    return 0;
}

// The palette: entries past its end (or past the pixel data's start) are black.
static int BmpReadPalette(const BMPREADER *r, const BMPINFO *bi, uint32_t palette[256], uint32_t *count)
{
    memset(palette, 0, 256 * sizeof(uint32_t));
    *count = 0;
    if (bi->bitCount > 8)
        return 0;
    uint32_t n = 1u << bi->bitCount;
    if (bi->colorsUsed != 0 && bi->colorsUsed < n)
        n = bi->colorsUsed;
    uint32_t room = (bi->offBits - bi->paletteOffset) / bi->paletteEntrySize;
    if (n > room)
        n = room;
    if (n == 0)
        return 1;
    for (uint32_t i = 0; i < n; i++)
    {
        const unsigned char *e = r->data + bi->paletteOffset + (size_t)i * bi->paletteEntrySize;
        palette[i] = ((uint32_t)e[2] << 16) | ((uint32_t)e[1] << 8) | e[0];
    }
    *count = n;
    return 0;
}

// A channel under mask, scaled to 0..255.
static uint32_t BmpChannel(uint32_t v, uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!(mask & 1))
    {
        mask >>= 1;
        shift++;
    }
    uint32_t c = (v >> shift) & mask;
    return mask == 0xFF ? c : (uint32_t)(((uint64_t)c * 255 + mask / 2) / mask);
}

static uint64_t BmpStride(const BMPINFO *bi)
{
    return (((uint64_t)bi->width * bi->bitCount + 31) / 32) * 4;
}

// Whether the file can hold the picture its headers describe, checked before the pixels are
// allocated, so that a short file never costs more memory than its own size suggests.
static bool BmpDataFits(const BMPREADER *r, const BMPINFO *bi)
{
    uint64_t pixels = (uint64_t)bi->width * (uint64_t)bi->height;
    uint64_t data = r->size - bi->offBits;
    if (bi->compression == BMP_RLE8 || bi->compression == BMP_RLE4)
        return data >= 2 && pixels <= BMP_MAX_RLE_PIXELS && pixels <= data * BMP_RLE_PIXELS_BYTE;
    return BmpStride(bi) * (uint64_t)bi->height <= data;
}

static int BmpDecodeRows(const BMPREADER *r, const BMPINFO *bi, const uint32_t palette[256], GPIBMPIMAGE *out)
{
    uint64_t stride = BmpStride(bi);
    for (LONG row = 0; row < bi->height; row++)
    {
        const unsigned char *src = r->data + bi->offBits + (size_t)(stride * (uint64_t)row);
        LONG y = bi->topDown ? row : bi->height - 1 - row;
        uint32_t *dst = &out->pixels[(size_t)y * (size_t)bi->width];
        for (LONG x = 0; x < bi->width; x++)
        {
            uint32_t v;
            switch (bi->bitCount)
            {
            case 1:
                v = (src[x >> 3] >> (7 - (x & 7))) & 1;
                out->bits[(size_t)y * (size_t)bi->width + (size_t)x] = (uint8_t)v;
                dst[x] = palette[v];
                break;
            case 4:
                dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
                break;
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 16:
                v = (uint32_t)src[2 * x] | ((uint32_t)src[2 * x + 1] << 8);
                dst[x] = (BmpChannel(v, bi->masks[0]) << 16) | (BmpChannel(v, bi->masks[1]) << 8) |
                         BmpChannel(v, bi->masks[2]);
                break;
            case 24:
                dst[x] = ((uint32_t)src[3 * x + 2] << 16) | ((uint32_t)src[3 * x + 1] << 8) | src[3 * x];
                break;
            default:
                v = (uint32_t)src[4 * x] | ((uint32_t)src[4 * x + 1] << 8) | ((uint32_t)src[4 * x + 2] << 16) |
                    ((uint32_t)src[4 * x + 3] << 24);
                dst[x] = (BmpChannel(v, bi->masks[0]) << 16) | (BmpChannel(v, bi->masks[1]) << 8) |
                         BmpChannel(v, bi->masks[2]);
                break;
            }
        }
    }
    return 0;
}

// Run-length pictures: (count, index) runs, and escapes 0 0 end of line, 0 1 end of
// picture, 0 2 dx dy delta, 0 n absolute run of n indices padded to a 16-bit boundary.
// Rows go bottom-up.

// The index at place i of a 4-bit run's byte, whose two halves come in turn, and of the
// indices of an absolute run (two a byte at 4 bits).
static inline uint32_t BmpNibble(uint32_t b, uint32_t i)
{
    return (i & 1) ? (b & 0xF) : (b >> 4);
}

static inline uint32_t BmpLiteral(const unsigned char *src, uint32_t i, bool rle4)
{
    return rle4 ? BmpNibble(src[i / 2], i) : src[i];
}

// Walks the commands of a run-length picture from its start, each checked against the
// picture's size and the file's end before it is given on: begin(x, y, p) before every
// command (at offset p, x and y where it applies, y counting rows from the bottom),
// run(x, y, count, byte) for count columns repeating byte, literal(x, y, count, src) for
// count indices in src. A delta moves x and y on where deltas is true and is refused with
// 2 where not. 0 at the end-of-picture mark, 1 for a damaged stream.
template <typename BEGIN, typename RUN, typename LITERAL>
static int BmpWalkRle(const BMPREADER *r, const BMPINFO *bi, bool deltas, BEGIN begin, RUN run, LITERAL literal)
{
    bool rle4 = bi->compression == BMP_RLE4;
    size_t p = bi->offBits;
    LONG x = 0, y = 0;
    for (;;)
    {
        if (r->size - p < 2)
            return 1;                               // no end-of-picture mark
        uint32_t a = r->data[p], b = r->data[p + 1];
        begin(x, y, p);
        p += 2;
        if (a > 0)
        {
            if (y >= bi->height || (uint64_t)x + a > (uint64_t)bi->width)
                return 1;
            run(x, y, a, b);
            x += (LONG)a;
        }
        else if (b == 0)
        {
            x = 0;
            y++;
            if (y > bi->height)
                return 1;
        }
        else if (b == 1)
            return 0;
        else if (b == 2)
        {
            if (!deltas)
                return 2;
            if (r->size - p < 2)
                return 1;
            x += r->data[p];
            y += r->data[p + 1];
            p += 2;
            if (x > bi->width || y > bi->height)
                return 1;
        }
        else
        {
            size_t bytes = rle4 ? (b + 1) / 2 : b;
            size_t padded = bytes + (bytes & 1);
            if (r->size - p < padded || y >= bi->height || (uint64_t)x + b > (uint64_t)bi->width)
                return 1;
            literal(x, y, b, r->data + p);
            x += (LONG)b;
            p += padded;
        }
    }
}

// Decodes a whole run-length picture. Pixels the runs skip keep palette entry 0, which
// pixels hold. Each index is written as palette gives it: a colour, or the index itself for
// a picture kept as indices.
template <typename PX>
static int BmpDecodeRle(const BMPREADER *r, const BMPINFO *bi, const PX palette[256], PX *pixels)
{
    bool rle4 = bi->compression == BMP_RLE4;
    const size_t width = (size_t)bi->width;
    auto at = [&](LONG x, LONG y) { return pixels + (size_t)(bi->height - 1 - y) * width + (size_t)x; };
    return BmpWalkRle(
        r, bi, true, [](LONG, LONG, size_t) {},
        [&](LONG x, LONG y, uint32_t n, uint32_t b) {
            PX *dst = at(x, y);
            if (rle4)
                for (uint32_t i = 0; i < n; i++)
                    dst[i] = palette[BmpNibble(b, i)];
            else
                std::fill_n(dst, n, palette[b]);
        },
        [&](LONG x, LONG y, uint32_t n, const unsigned char *src) {
            PX *dst = at(x, y);
            for (uint32_t i = 0; i < n; i++)
                dst[i] = palette[BmpLiteral(src, i, rle4)];
        });
}

int GpiDecodeBmp(const unsigned char *data, size_t size, GPIBMPIMAGE *out)
{
    if (!data || !out)
        return 1;
    BMPREADER r = {data, size};
    BMPINFO bi;
    if (BmpReadHeaders(&r, &bi) != 0)
        return 1;
    uint32_t palette[256], colors;
    if (BmpReadPalette(&r, &bi, palette, &colors) != 0 || !BmpDataFits(&r, &bi))
        return 1;
    out->width = bi.width;
    out->height = bi.height;
    out->bitCount = (USHORT)bi.bitCount;
    bool rle = bi.compression == BMP_RLE8 || bi.compression == BMP_RLE4;
    out->pixels.assign((size_t)bi.width * (size_t)bi.height, rle ? palette[0] : 0);
    out->bits.clear();
    if (bi.bitCount == 1)
        out->bits.assign(out->pixels.size(), 0);
    int rc = rle ? BmpDecodeRle(&r, &bi, palette, out->pixels.data()) : BmpDecodeRows(&r, &bi, palette, out);
    if (rc != 0)
    {
        out->pixels.clear();
        out->bits.clear();
        out->width = out->height = 0;
    }
    return rc;
}

// The size of a picture kept as palette indices, without pixels of its own, and its
// palette: every index a pixel can hold has a colour, those past the file's palette black.
static void BmpKeepIndexed(const BMPINFO &bi, const uint32_t colours[256], GPIBMPIMAGE *out,
                           std::vector<uint32_t> *palette)
{
    out->width = bi.width;
    out->height = bi.height;
    out->bitCount = (USHORT)bi.bitCount;
    out->pixels.clear();
    out->bits.clear();
    out->alpha.clear();
    palette->assign(colours, colours + (1u << bi.bitCount));
}

int GpiDecodeBmpIndexed(const unsigned char *data, size_t size, GPIBMPIMAGE *out, std::vector<uint8_t> *indices,
                        std::vector<uint32_t> *palette)
{
    if (!data || !out || !indices || !palette)
        return 1;
    BMPREADER r = {data, size};
    BMPINFO bi;
    if (BmpReadHeaders(&r, &bi) != 0)
        return 1;
    if (bi.bitCount != 4 && bi.bitCount != 8)
        return 2;
    uint32_t colours[256], count;
    if (BmpReadPalette(&r, &bi, colours, &count) != 0 || !BmpDataFits(&r, &bi))
        return 1;
    uint8_t identity[256];
    for (int i = 0; i < 256; i++)
        identity[i] = (uint8_t)i;
    const size_t width = (size_t)bi.width, height = (size_t)bi.height;
    std::vector<uint8_t> px;
    int rc = 0;
    if (bi.compression == BMP_RLE8 || bi.compression == BMP_RLE4)
    {
        px.assign(width * height, 0);
        rc = BmpDecodeRle(&r, &bi, identity, px.data());
    }
    else
    {
        px.resize(width * height);
        uint64_t stride = BmpStride(&bi);
        for (size_t row = 0; row < height; row++)
        {
            const unsigned char *src = r.data + bi.offBits + (size_t)(stride * row);
            uint8_t *dst = &px[(bi.topDown ? row : height - 1 - row) * width];
            if (bi.bitCount == 8)
                memcpy(dst, src, width);
            else
                for (size_t x = 0; x < width; x++)
                    dst[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        }
    }
    if (rc != 0)
        return rc;
    BmpKeepIndexed(bi, colours, out, palette);
    indices->swap(px);
    return 0;
}

// A run-length picture whose rows are each ended by their own end-of-line (no deltas), so that
// any row can be decoded alone from where its runs begin. The whole stream is checked here as
// the full decoder checks it.
int GpiIndexBmpRows(const unsigned char *data, size_t size, GPIBMPIMAGE *out, std::vector<uint32_t> *rowStart,
                    std::vector<uint32_t> *palette)
{
    if (!data || !out || !rowStart || !palette || size > 0xFFFFFFFFu)
        return 1;
    BMPREADER r = {data, size};
    BMPINFO bi;
    if (BmpReadHeaders(&r, &bi) != 0)
        return 1;
    if (bi.compression != BMP_RLE8 && bi.compression != BMP_RLE4)
        return 2;
    uint32_t colours[256], count;
    if (BmpReadPalette(&r, &bi, colours, &count) != 0 || !BmpDataFits(&r, &bi))
        return 1;
    // Without deltas a command at column 0 is the first of its row.
    std::vector<uint32_t> starts((size_t)bi.height, GPI_RLE_EMPTY_ROW);
    int rc = BmpWalkRle(
        &r, &bi, false,
        [&](LONG x, LONG y, size_t p) {
            if (x == 0 && y < bi.height)
                starts[(size_t)(bi.height - 1 - y)] = (uint32_t)p;
        },
        [](LONG, LONG, uint32_t, uint32_t) {}, [](LONG, LONG, uint32_t, const unsigned char *) {});
    if (rc != 0)
        return rc;                                  // 2 for a delta: rows depend on those before
    BmpKeepIndexed(bi, colours, out, palette);
    rowStart->swap(starts);
    return 0;
}

// Walks the runs of one row that GpiIndexBmpRows found, from its left: run(x, count, byte)
// for count columns from x repeating byte (one index, or two 4-bit ones in turn), and
// literal(x, count, src) for count indices given in src (4-bit ones two a byte).
template <typename RUN, typename LITERAL>
static void BmpWalkRow(const unsigned char *data, uint32_t start, bool rle4, RUN run, LITERAL literal)
{
    if (start == GPI_RLE_EMPTY_ROW)
        return;
    size_t p = start;
    LONG x = 0;
    for (;;)
    {
        uint32_t a = data[p], b = data[p + 1];
        p += 2;
        if (a > 0)
        {
            run(x, (LONG)a, b);
            x += (LONG)a;
        }
        else if (b < 2)
            return;                                 // end of the row or of the picture
        else
        {
            literal(x, (LONG)b, data + p);
            size_t bytes = rle4 ? (b + 1) / 2 : b;
            x += (LONG)b;
            p += bytes + (bytes & 1);
        }
    }
}

void GpiDecodeBmpRow(const unsigned char *data, uint32_t start, LONG width, bool rle4, uint8_t *row)
{
    std::fill_n(row, (size_t)width, 0);
    BmpWalkRow(
        data, start, rle4,
        [&](LONG x, LONG n, uint32_t b) {
            if (rle4)
                for (LONG i = 0; i < n; i++)
                    row[x + i] = (uint8_t)BmpNibble(b, (uint32_t)i);
            else
                std::fill_n(row + x, n, (uint8_t)b);
        },
        [&](LONG x, LONG n, const unsigned char *src) {
            if (rle4)
                for (LONG i = 0; i < n; i++)
                    row[x + i] = (uint8_t)BmpLiteral(src, (uint32_t)i, true);
            else
                memcpy(row + x, src, (size_t)n);
        });
}

void GpiPutBmpRow(const unsigned char *data, uint32_t start, bool rle4, const uint32_t *palette, uint32_t invert,
                  LONG from, LONG to, uint32_t *out)
{
    if (to <= from)
        return;
    // Each stretch is cut to [from, to); out[0] is column from. Without deltas the stretches
    // follow each other from column 0, so what they leave is the row's end: reached marks it,
    // and only that is filled with colour 0.
    LONG reached = from;
    auto cut = [&](LONG x, LONG n, LONG *first, LONG *last) {
        *first = std::max(x, from);
        *last = std::min(x + n, to);
        reached = std::max(reached, *last);
        return *first < *last;
    };
    BmpWalkRow(
        data, start, rle4,
        [&](LONG x, LONG n, uint32_t b) {
            LONG first, last;
            if (!cut(x, n, &first, &last))
                return;
            if (!rle4)
            {
                std::fill_n(out + (first - from), last - first, palette[b] ^ invert);
                return;
            }
            uint32_t colour[2] = {palette[b >> 4] ^ invert, palette[b & 0xF] ^ invert};
            for (LONG c = first; c < last; c++)
                out[c - from] = colour[(c - x) & 1];
        },
        [&](LONG x, LONG n, const unsigned char *src) {
            LONG first, last;
            if (!cut(x, n, &first, &last))
                return;
            for (LONG c = first; c < last; c++)
                out[c - from] = palette[BmpLiteral(src, (uint32_t)(c - x), rle4)] ^ invert;
        });
    std::fill(out + (reached - from), out + (to - from), palette[0] ^ invert);
}
