// Icon file decoding: a 6-byte directory header, one 16-byte entry per picture, and each
// picture a 40-byte info header (its height counted twice, for the mask below the colours)
// with 32-bit blue-green-red-alpha rows bottom up and a 1-bit mask of transparent pixels.
// That is the form the program's icon is made in; entries of any other form (palettes,
// compressed pictures) are refused with the whole file. Every read is checked against the
// end of the bytes.
#include "gpiinternal.h"

#include <cstdint>

static const uint32_t ICO_MAX_SIDE    = 256;
static const uint32_t ICO_MAX_ENTRIES = 64;

static uint32_t IcoU16(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
}

static uint32_t IcoU32(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// One entry's picture: bytes [0, size) hold its info header, colours and mask.
static int IcoDecodeEntry(const unsigned char *p, size_t size, GPIBMPIMAGE *out)
{
    if (size < 40 || IcoU32(p) != 40)
        return 1;
    uint32_t width = IcoU32(p + 4), doubled = IcoU32(p + 8);
    uint32_t planes = IcoU16(p + 12), bpp = IcoU16(p + 14), compression = IcoU32(p + 16);
    if (planes != 1 || bpp != 32 || compression != 0 || width == 0 || width > ICO_MAX_SIDE || doubled % 2 ||
        doubled == 0 || doubled / 2 > ICO_MAX_SIDE)
        return 1;
    uint32_t height = doubled / 2;
    size_t colours = (size_t)width * height * 4, maskStride = ((width + 31) / 32) * 4;
    if (size - 40 < colours)
        return 1;
    const unsigned char *rows = p + 40, *mask = rows + colours;
    bool haveMask = size - 40 - colours >= maskStride * height;

    out->width = (LONG)width;
    out->height = (LONG)height;
    out->bitCount = 32;
    out->pixels.assign((size_t)width * height, 0);
    out->alpha.assign((size_t)width * height, 0);
    out->bits.clear();
    uint8_t anyAlpha = 0;
    for (uint32_t row = 0; row < height; row++)
    {
        // Plain pointers to the row: a store through the byte pointer of the alpha could
        // otherwise be any byte, and every pixel would read the vectors again.
        const unsigned char *s = rows + (size_t)row * width * 4;
        uint32_t *px = out->pixels.data() + (size_t)(height - 1 - row) * width;
        uint8_t *alpha = out->alpha.data() + (size_t)(height - 1 - row) * width;
        for (uint32_t x = 0; x < width; x++, s += 4)
        {
            px[x] = ((uint32_t)s[2] << 16) | ((uint32_t)s[1] << 8) | s[0];
            alpha[x] = s[3];
            anyAlpha |= s[3];
        }
    }
    if (anyAlpha)
        return 0;
    // A picture whose alpha bytes are all 0 predates them: its mask says what is clear.
    for (uint32_t row = 0; row < height; row++)
        for (uint32_t x = 0; x < width; x++)
        {
            bool clear = haveMask && (mask[row * maskStride + x / 8] & (0x80 >> (x % 8)));
            out->alpha[(size_t)(height - 1 - row) * width + x] = clear ? 0 : 255;
        }
    return 0;
}

int GpiDecodeIcon(const unsigned char *data, size_t size, std::vector<GPIBMPIMAGE> *out)
{
    if (!data || !out)
        return 1;
    out->clear();
    if (size < 6 || IcoU16(data) != 0 || IcoU16(data + 2) != 1)
        return 1;
    uint32_t count = IcoU16(data + 4);
    if (count == 0 || count > ICO_MAX_ENTRIES || size < 6 + (size_t)count * 16)
        return 1;
    for (uint32_t i = 0; i < count; i++)
    {
        const unsigned char *e = data + 6 + (size_t)i * 16;
        uint32_t bytes = IcoU32(e + 8), offset = IcoU32(e + 12);
        GPIBMPIMAGE img;
        if (offset > size || bytes > size - offset || IcoDecodeEntry(data + offset, bytes, &img) != 0)
        {
            out->clear();
            return 1;
        }
        out->push_back(std::move(img));
    }
    return 0;
}
