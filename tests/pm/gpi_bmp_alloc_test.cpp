// The memory the BMP decoder takes for a file: a small file whose headers claim a huge
// picture is refused before the pixels are allocated. The program's operator new is
// replaced here (so this file is a program of its own) to see the largest request.
#include "gpiinternal.h"
#include "le_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

static bool   countingNew = false;      // true while a decode is watched
static size_t largestNew = 0;           // the largest request seen while watching

void *operator new(size_t size)
{
    if (countingNew && size > largestNew)
        largestNew = size;
    if (void *p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    free(p);
}

void operator delete(void *p, size_t) noexcept
{
    free(p);
}

// A file header and a 40-byte info header for width x height, then a palette of `colors`
// entries and the data bytes.
static std::vector<uint8_t> Bmp(uint32_t width, uint32_t height, uint16_t bits, uint32_t compression,
                                uint32_t colors, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> b(54 + 4 * colors, 0);
    b[0] = 'B';
    b[1] = 'M';
    SetLE32(b, 10, (uint32_t)b.size());
    SetLE32(b, 14, 40);
    SetLE32(b, 18, width);
    SetLE32(b, 22, height);
    SetLE16(b, 26, 1);
    SetLE16(b, 28, bits);
    SetLE32(b, 30, compression);
    SetLE32(b, 46, colors);
    b.insert(b.end(), data.begin(), data.end());
    SetLE32(b, 2, (uint32_t)b.size());
    return b;
}

struct AllocRow
{
    const char          *name;
    std::vector<uint8_t> file;
    bool                 decodes;
};

TEST(GpiBmpMemory, SmallFilesNeverCostMoreThanAFewMegabytes)
{
    // 0 2 0 255 moves 255 rows up; 0 1 ends the picture.
    std::vector<uint8_t> deltas;
    for (int i = 0; i < 32; i++)
        deltas.insert(deltas.end(), {0, 2, 0, 255});
    deltas.insert(deltas.end(), {0, 1});
    std::vector<uint8_t> runs;                       // 2048 x 2048 of one colour, row by row
    for (int y = 0; y < 2048; y++)
    {
        for (int x = 0; x < 2048; x += 256)
            runs.insert(runs.end(), {255, 1, 1, 1});
        runs.insert(runs.end(), {0, 0});
    }
    runs.insert(runs.end(), {0, 1});
    const AllocRow rows[] = {
        {"54-byte header claiming 8192 x 8192 at 24 bits", Bmp(8192, 8192, 24, 0, 0, {}), false},
        {"60-byte run-length file claiming 8192 x 8192", Bmp(8192, 8192, 8, 1, 1, {0, 1}), false},
        {"a sound run-length stream of deltas over 8192 x 8192", Bmp(8192, 8192, 8, 1, 2, deltas), false},
        {"a plain 1 KB file claiming 4096 x 4096 at 1 bit", Bmp(4096, 4096, 1, 0, 2, std::vector<uint8_t>(1000)),
         false},
        {"a plain picture that fits its file", Bmp(64, 64, 8, 0, 2, std::vector<uint8_t>(64 * 64)), true},
    };
    for (const AllocRow &row : rows)
    {
        SCOPED_TRACE(row.name);
        GPIBMPIMAGE image;
        largestNew = 0;
        countingNew = true;
        int rc = GpiDecodeBmp(row.file.data(), row.file.size(), &image);
        countingNew = false;
        EXPECT_EQ(rc == 0, row.decodes);
        EXPECT_LE(largestNew, 4u * 1024 * 1024) << "for a file of " << row.file.size() << " bytes";
    }

    // The bound leaves room for large sound pictures: 4 M pixels of runs in some 70 KB.
    const std::vector<uint8_t> file = Bmp(2048, 2048, 8, 1, 2, runs);
    GPIBMPIMAGE big;
    ASSERT_EQ(GpiDecodeBmp(file.data(), file.size(), &big), 0);
    EXPECT_EQ(big.width, 2048);
    EXPECT_EQ(big.pixels.size(), 2048u * 2048u);
}
