// Fuzz target: any bytes as a BMP file. A picture that decodes has pixels for every point
// of its size; nothing may read or write outside an allocation or leak.
#include "gpiinternal.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    // A picture of 4 or 8 bits decodes to indices of the same colours, checked on its
    // first and last rows (all of a small one).
    GPIBMPIMAGE full, indexed;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    int rc = GpiDecodeBmpIndexed(data, size, &indexed, &indices, &palette);
    if (rc != 2 && (rc == 0) != (GpiDecodeBmp(data, size, &full) == 0))
        abort();
    if (rc == 0 && (indices.size() != full.pixels.size() || indexed.width != full.width || indexed.height != full.height))
        abort();
    size_t n = rc == 0 ? indices.size() : 0, w = (size_t)full.width;
    for (size_t i = 0; i < n; i = (n <= 65536 || i < w || i >= n - w) ? i + 1 : n - w)
        if (indices[i] >= palette.size() || palette[indices[i]] != full.pixels[i])
            abort();
    // A run-length picture kept as its runs gives, row by row, the pixels of the full
    // decoding; one it refuses as damaged the full decoding refuses too.
    GPIBMPIMAGE kept;
    std::vector<uint32_t> rowStart, keptPalette;
    int rcRuns = GpiIndexBmpRows(data, size, &kept, &rowStart, &keptPalette);
    bool fullOk = rc == 0 || GpiDecodeBmp(data, size, &full) == 0;
    if (rcRuns == 1 && fullOk)
        abort();
    if (rcRuns == 0)
    {
        if (!fullOk || kept.width != full.width || kept.height != full.height || rowStart.size() != (size_t)kept.height)
            abort();
        std::vector<uint8_t> row((size_t)kept.width);
        std::vector<uint32_t> colours((size_t)kept.width);
        for (LONG y = 0; y < kept.height; y = (kept.height <= 256 || y < 2 || y >= kept.height - 2) ? y + 1 : kept.height - 2)
        {
            const uint32_t *expect = full.pixels.data() + (size_t)y * (size_t)kept.width;
            GpiDecodeBmpRow(data, rowStart[(size_t)y], kept.width, kept.bitCount == 4, row.data());
            for (LONG x = 0; x < kept.width; x++)
                if (row[(size_t)x] >= keptPalette.size() || keptPalette[row[(size_t)x]] != expect[x])
                    abort();
            // a part of the row, put as colours (inverted, as DBM_INVERT draws)
            LONG from = (LONG)((size_t)y * 7 % (size_t)kept.width), to = kept.width - (kept.width - from) / 3;
            GpiPutBmpRow(data, rowStart[(size_t)y], kept.bitCount == 4, keptPalette.data(), 0xFFFFFFu, from, to,
                         colours.data());
            for (LONG x = from; x < to; x++)
                if (colours[(size_t)(x - from)] != (expect[x] ^ 0xFFFFFFu))
                    abort();
        }
    }
    HBITMAP hbm = GpiCreateBitmapFromBmp(data, (ULONG)size);
    if (!hbm)
        return 0;
    LONG width = 0, height = 0;
    const uint32_t *px = GpiBitmapPixels(hbm, &width, &height);
    if (!px || width <= 0 || height <= 0)
        abort();                              // a decoded picture is never empty
    // The first and last pixel of every row are there to be read (so all between are, in
    // the one block that holds them) and are 0x00RRGGBB; a loop over every pixel would cost
    // more than the decoding.
    uint32_t any = 0;
    for (LONG y = 0; y < height; y++)
        any |= px[(size_t)y * (size_t)width] | px[(size_t)y * (size_t)width + (size_t)width - 1];
    if (any > 0xFFFFFFu)
        abort();
    if (!GpiDeleteBitmap(hbm) || GpiBitmapPixels(hbm, nullptr, nullptr))
        abort();                              // a deleted handle is stale
    return 0;
}
