// BMP decoding (plain, run-length, core header, top-down), refusal of malformed files,
// bitmap handles, and WinDrawBitmap at a point, stretched, in part, inverted, in colours.
#include "gpiinternal.h"
#include "le_bytes.h"
#include "pixeltest.h"
#include "pmres.h"
#include "pmwin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// ---- crafting BMP files

struct BmpSpec
{
    int32_t               width;
    int32_t               height;         // negative: rows top-down
    uint16_t              bitCount;
    uint32_t              compression;    // 0 plain, 1 RLE8, 2 RLE4
    std::vector<uint32_t> palette;        // 0x00RRGGBB
    // MakeBmp copies these bytes as they stand, so the spec must already hold the zero bytes that
    // pad each plain row to a multiple of four.
    std::vector<uint8_t>  data;           // the pixel bytes as stored
    // With this set, MakeBmp writes width and height as 16-bit values and leaves the compression
    // field out.
    bool                  core = false;   // 12-byte header, 3-byte palette entries
};

static std::vector<uint8_t> MakeBmp(const BmpSpec &spec)
{
    uint32_t hdr = spec.core ? 12 : 40, entry = spec.core ? 3 : 4;
    uint32_t offBits = 14 + hdr + entry * (uint32_t)spec.palette.size();
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    PutLE32(b, offBits + (uint32_t)spec.data.size());
    PutLE32(b, 0);
    PutLE32(b, offBits);
    PutLE32(b, hdr);
    if (spec.core)
    {
        PutLE16(b, (uint32_t)spec.width);
        PutLE16(b, (uint32_t)spec.height);
        PutLE16(b, 1);
        PutLE16(b, spec.bitCount);
    }
    else
    {
        PutLE32(b, (uint32_t)spec.width);
        PutLE32(b, (uint32_t)spec.height);
        PutLE16(b, 1);
        PutLE16(b, spec.bitCount);
        PutLE32(b, spec.compression);
        PutLE32(b, (uint32_t)spec.data.size());
        PutLE32(b, 2835);
        PutLE32(b, 2835);
        PutLE32(b, (uint32_t)spec.palette.size());
        PutLE32(b, 0);
    }
    for (uint32_t c : spec.palette)
    {
        PutLE24(b, c);
        if (!spec.core)
            b.push_back(0);
    }
    b.insert(b.end(), spec.data.begin(), spec.data.end());
    return b;
}

// The caller owns the handle and must give it to GpiDeleteBitmap. A refused file yields
// NULLHANDLE.
static HBITMAP Decode(const std::vector<uint8_t> &bytes)
{
    return GpiCreateBitmapFromBmp(bytes.data(), (ULONG)bytes.size());
}

// The 24 by 24 test picture: every pixel its own colour. y counts from the bottom.
static uint32_t Color24(LONG x, LONG y)
{
    // Red follows x, green follows y, and blue alternates like a chessboard, so a shift by one
    // pixel shows up. With sides of 24 the largest component is 230 and fits its byte. Color24(3,
    // 2) is 0x1E14FF, as 3 + 2 is odd.
    return ((uint32_t)(x * 10) << 16) | ((uint32_t)(y * 10) << 8) | ((x + y) & 1 ? 0xFFu : 0x40u);
}

static std::vector<uint8_t> Picture24(void)
{
    BmpSpec spec{24, 24, 24, 0, {}, {}};
    for (LONG y = 0; y < 24; y++)                   // bottom row first
        for (LONG x = 0; x < 24; x++)
        {
            PutLE24(spec.data, Color24(x, y));
        }
    return MakeBmp(spec);
}

// The indexed pictures mostly use the palette {K, R, G, B}, so index 0 is black, 1 red, 2 green
// and 3 blue.
static const uint32_t K = 0x000000, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
// Maps the letters of the expected rows to colours. The dot is white, the colour the surfaces are
// filled with at the start.
static const PixelLegend RgbLegend = {{'k', K}, {'r', R}, {'g', G}, {'b', B}, {'.', 0xFFFFFF}};

// 6 by 4, RLE8: a run, an odd absolute run with its pad byte, end of line, a delta over a
// row and a half, and the end of the picture.
static std::vector<uint8_t> PictureRle8(void)
{
    BmpSpec spec{6, 4, 8, 1, {K, R, G, B}, {}};
    // A pair is a count and an index: 3, 1 is three reds. A zero followed by 3 or more starts that
    // many literal indices, padded to an even number of bytes, hence the 0 after 2, 3, 2. Pixels
    // the stream passes over come out as index 0, black here.
    spec.data = {3, 1,  0, 3, 2, 3, 2, 0,  0, 0,     // row 0: r r r g b g
                 0, 2, 2, 1,                         // delta: row 1 skipped, row 2 from x = 2
                 2, 3,  0, 0,                        // row 2: . . b b
                 6, 2,  0, 1};                       // row 3: g x 6; end
    return MakeBmp(spec);
}

// 5 by 2, RLE4: a run of alternating nibbles, an absolute run of three nibbles.
static std::vector<uint8_t> PictureRle4(void)
{
    BmpSpec spec{5, 2, 4, 2, {K, R, G, B}, {}};
    // The two nibbles of 0x12 alternate over five pixels: 1 2 1 2 1. The literal run 0x31, 0x20
    // uses three nibbles and ignores the fourth; it fills two bytes, so no pad byte follows.
    spec.data = {5, 0x12,  0, 0,                     // row 0: r g r g r
                 0, 3, 0x31, 0x20,  2, 0x00,  0, 1}; // row 1: b r g k k; end
    return MakeBmp(spec);
}

// 10 by 2, one bit per pixel.
static std::vector<uint8_t> PictureMono(void)
{
    BmpSpec spec{10, 2, 1, 0, {0x000000, 0xFFFFFF}, {}};
    // The highest bit is the leftmost pixel. Ten bits need two bytes, and two zero bytes pad the
    // row to four.
    spec.data = {0xF0, 0x40, 0, 0,                   // bottom: 1111000001
                 0x55, 0x80, 0, 0};                  // top:    0101010110
    return MakeBmp(spec);
}

// A null src draws the whole bitmap. The helper expects success, so tests of refused calls use
// WinDrawBitmap directly.
static void Draw(const TestSurface &s, HBITMAP bm, const RECTL *src, LONG x, LONG y, ULONG fl,
                 LONG fore = CLR_NEUTRAL, LONG back = CLR_BACKGROUND)
{
    POINTL at = {x, y};
    EXPECT_TRUE(WinDrawBitmap(s.ps, bm, src, &at, fore, back, fl));
}

static void DrawStretched(const TestSurface &s, HBITMAP bm, RECTL dst, ULONG fl)
{
    // WinDrawBitmap takes a point pointer, but with DBM_STRETCH it reads a whole rectangle through
    // it. The flag is added here so that the cast and the flag cannot come apart.
    EXPECT_TRUE(WinDrawBitmap(s.ps, bm, nullptr, (const POINTL *)&dst, CLR_NEUTRAL, CLR_BACKGROUND, fl | DBM_STRETCH));
}

// ---- tests

TEST(GpiBitmap, A24BitPictureDrawnWholeAtAPoint)
{
    HBITMAP bm = Decode(Picture24());
    ASSERT_NE(bm, NULLHANDLE);
    // Passed in uninitialised, so every field checked below, cbFix included, has to be filled in
    // by the query.
    BITMAPINFOHEADER h;
    ASSERT_TRUE(GpiQueryBitmapParameters(bm, &h));
    EXPECT_EQ(h.cbFix, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(h.cx, 24);
    EXPECT_EQ(h.cy, 24);
    EXPECT_EQ(h.cPlanes, 1);
    EXPECT_EQ(h.cBitCount, 24);

    TestSurface s(30, 30, CLR_WHITE);
    Draw(s, bm, nullptr, 3, 2, DBM_NORMAL);
    for (LONG y = 0; y < 30; y++)
        for (LONG x = 0; x < 30; x++)
        {
            // The picture covers x from 3 to 26 and y from 2 to 25. Everything around it must
            // still be white.
            bool inside = x >= 3 && x < 27 && y >= 2 && y < 26;
            ASSERT_EQ(s.At(x, y), inside ? Color24(x - 3, y - 2) : 0xFFFFFFu) << x << "," << y;
        }
    GpiDeleteBitmap(bm);
}

TEST(GpiBitmap, StretchedTwiceAndHalved)
{
    HBITMAP bm = Decode(Picture24());
    ASSERT_NE(bm, NULLHANDLE);
    TestSurface big(48, 48, CLR_WHITE);
    DrawStretched(big, bm, {0, 0, 48, 48}, DBM_NORMAL);
    // Each source pixel fills a 2 by 2 block: (5, 7) on the surface shows source pixel (2, 3).
    for (LONG y = 0; y < 48; y++)
        for (LONG x = 0; x < 48; x++)
            ASSERT_EQ(big.At(x, y), Color24(x / 2, y / 2)) << x << "," << y;

    TestSurface small(14, 14, CLR_WHITE);
    DrawStretched(small, bm, {1, 1, 13, 13}, DBM_NORMAL);
    // Halving keeps the odd source columns and rows: destination 0 shows source 1, and destination
    // 11 shows source 23. Averaging neighbours, or keeping the even ones, would fail here.
    for (LONG y = 0; y < 12; y++)
        for (LONG x = 0; x < 12; x++)
            ASSERT_EQ(small.At(x + 1, y + 1), Color24(2 * x + 1, 2 * y + 1)) << x << "," << y;
    // The target rectangle excludes its right and top edges, so 13 lies outside it just as 0 does.
    EXPECT_EQ(small.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(small.At(13, 13), 0xFFFFFFu);
    GpiDeleteBitmap(bm);
}

TEST(GpiBitmap, InvertedPartAndClip)
{
    HBITMAP bm = Decode(Picture24());
    ASSERT_NE(bm, NULLHANDLE);
    TestSurface s(24, 24, CLR_WHITE);
    // The rectangle is the picture's own size, so the stretching path must map pixels one to one
    // and the inversion alone changes them.
    DrawStretched(s, bm, {0, 0, 24, 24}, DBM_INVERT);
    for (LONG y = 0; y < 24; y++)
        for (LONG x = 0; x < 24; x++)
            ASSERT_EQ(s.At(x, y), Color24(x, y) ^ 0xFFFFFFu);

    TestSurface part(10, 10, CLR_WHITE);
    const RECTL clip[] = {{0, 0, 10, 3}};
    GpiSetInternalClip(part.ps, clip, 1);
    RECTL src = {4, 5, 10, 9};                      // 6 by 4, clipped to its lowest 3 rows
    Draw(part, bm, &src, 1, 0, DBM_NORMAL);
    for (LONG y = 0; y < 10; y++)
        for (LONG x = 0; x < 10; x++)
        {
            // The source is 6 wide and lands at x = 1, so columns 1 to 6 are drawn. The clip
            // leaves rows 0 to 2 of its four, and surface pixel (1, 0) shows source pixel (4, 5).
            bool inside = x >= 1 && x < 7 && y < 3;
            ASSERT_EQ(part.At(x, y), inside ? Color24(4 + x - 1, 5 + y) : 0xFFFFFFu) << x << "," << y;
        }
    GpiDeleteBitmap(bm);
}

TEST(GpiBitmap, OneBitPicturesTakeTheColoursGiven)
{
    HBITMAP bm = Decode(PictureMono());
    ASSERT_NE(bm, NULLHANDLE);
    LONG w, h;
    const uint32_t *px = GpiBitmapPixels(bm, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 2);
    // GpiBitmapPixels gives the top row first, whereas TestSurface::At counts y from the bottom.
    EXPECT_EQ(px[0], 0x000000u);                     // top row, bit 0: palette entry 0
    EXPECT_EQ(px[1], 0xFFFFFFu);

    TestSurface s(10, 2, CLR_WHITE);
    Draw(s, bm, nullptr, 0, 0, DBM_NORMAL, CLR_RED, CLR_BLUE);
    // Set bits take the foreground colour and clear bits the background, in place of the palette's
    // black and white. Expected rows are listed from the top, so the bottom row 1111000001 is the
    // second string.
    ExpectPixels(s, {"brbrbrbrrb",
                     "rrrrbbbbbr"}, RgbLegend);
    Draw(s, bm, nullptr, 0, 0, DBM_INVERT, CLR_RED, CLR_BLUE);
    // Inversion applies to the colours given: red turns to cyan and blue to yellow.
    ExpectPixels(s, {"ycycycyccy",
                     "ccccyyyyyc"}, {{'c', 0x00FFFF}, {'y', 0xFFFF00}});
    // With DBM_IMAGEATTRS the presentation space's colours are used.
    GpiSetColor(s.ps, CLR_GREEN);
    GpiSetBackColor(s.ps, CLR_BLACK);
    // Red and blue are still passed, so a call that wrongly used its arguments would show up in
    // the result.
    Draw(s, bm, nullptr, 0, 0, DBM_IMAGEATTRS, CLR_RED, CLR_BLUE);
    ExpectPixels(s, {"kgkgkgkggk",
                     "ggggkkkkkg"}, RgbLegend);
    GpiDeleteBitmap(bm);
}

TEST(GpiBitmap, RunLengthPicturesDecode)
{
    struct Row
    {
        const char              *name;
        std::vector<uint8_t>     bytes;
        USHORT                   bitCount;
        std::vector<std::string> expected;
    };
    // The row of six k in the RLE8 picture is the one its delta jumps over.
    const Row rows[] = {
        {"RLE8", PictureRle8(), 8, {"gggggg", "kkbbkk", "kkkkkk", "rrrgbg"}},
        {"RLE4", PictureRle4(), 4, {"brgkk", "rgrgr"}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        HBITMAP bm = Decode(row.bytes);
        ASSERT_NE(bm, NULLHANDLE);
        BITMAPINFOHEADER h;
        GpiQueryBitmapParameters(bm, &h);
        EXPECT_EQ(h.cBitCount, row.bitCount);
        // The surface is exactly as large as the picture, so the expected rows describe all of it.
        TestSurface s(h.cx, h.cy, CLR_WHITE);
        Draw(s, bm, nullptr, 0, 0, DBM_NORMAL);
        ExpectPixels(s, row.expected, RgbLegend);
        GpiDeleteBitmap(bm);
    }
}

TEST(GpiBitmap, CoreHeadersTopDownRowsAndStrayIndices)
{
    struct Row
    {
        const char              *name;
        BmpSpec                  spec;
        std::vector<std::string> expected;
    };
    // Plain rows of each kind, traced: two 24-bit pixels take 6 bytes and 2 of padding; the
    // nibbles of 0x32, 0x10 read high one first give indices 3, 2, 1; the 32-bit pixel 11 22 33 00
    // is blue, green, red and an unused byte, so 0x332211.
    const Row rows[] = {
        // 8 bits, rows padded to 4 bytes, bottom row first.
        {"core header", {2, 2, 8, 0, {K, R, G, B}, {1, 2, 0, 0, 3, 0, 0, 0}, true}, {"bk", "rg"}},
        {"top-down", {2, 2, 24, 0, {}, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}}, {"rg", "bk"}},
        // Index 200 is beyond the two palette entries: it shows black.
        {"index beyond the palette", {2, 1, 8, 0, {R, G}, {1, 200, 0, 0}}, {"gk"}},
        {"4 bits", {3, 1, 4, 0, {K, R, G, B}, {0x32, 0x10, 0, 0}}, {"bgr"}},
        {"32 bits", {1, 1, 32, 0, {}, {0x11, 0x22, 0x33, 0x00}}, {"x"}},
    };
    // A copy, because the height of one spec is changed below.
    for (Row row : rows)
    {
        SCOPED_TRACE(row.name);
        // The table gives this picture a height of 2. Negated, the first stored row, red and
        // green, becomes the top one; read from the bottom up, the two rows would swap.
        if (std::string(row.name) == "top-down")
            row.spec.height = -2;
        HBITMAP bm = Decode(MakeBmp(row.spec));
        ASSERT_NE(bm, NULLHANDLE);
        LONG w, h;
        GpiBitmapPixels(bm, &w, &h);
        TestSurface s(w, h, CLR_WHITE);
        Draw(s, bm, nullptr, 0, 0, DBM_NORMAL);
        PixelLegend legend = RgbLegend;
        legend.push_back({'x', 0x332211});
        ExpectPixels(s, row.expected, legend);
        GpiDeleteBitmap(bm);
    }
}

// Pictures of 4 and 8 bits decode to indices whose colours are the pixels the full decoder
// gives; other depths are left to it, and damaged files are refused by both.
TEST(GpiBitmap, IndexedDecodingGivesTheSameColours)
{
    // A height of -2 makes the first stored row the top one, so the index decoder must order its
    // rows as the full decoder does.
    BmpSpec topDown = {2, -2, 8, 0, {K, R, G, B}, {1, 2, 0, 0, 3, 0, 0, 0}};
    const std::pair<const char *, std::vector<uint8_t>> pictures[] = {
        {"RLE8", PictureRle8()},
        {"RLE4", PictureRle4()},
        {"8 bits, core header", MakeBmp({2, 2, 8, 0, {K, R, G, B}, {1, 2, 0, 0, 3, 0, 0, 0}, true})},
        {"8 bits, top-down", MakeBmp(topDown)},
        {"4 bits", MakeBmp({3, 1, 4, 0, {K, R, G, B}, {0x32, 0x10, 0, 0}})},
        {"index beyond the palette", MakeBmp({2, 1, 8, 0, {R, G}, {1, 200, 0, 0}})},
    };
    for (const auto &[name, bytes] : pictures)
    {
        SCOPED_TRACE(name);
        GPIBMPIMAGE full, indexed;
        std::vector<uint8_t> indices;
        std::vector<uint32_t> palette;
        ASSERT_EQ(GpiDecodeBmp(bytes.data(), bytes.size(), &full), 0);
        // The result is 0 for success, 1 for a damaged file and 2 for a well-formed picture whose
        // depth this decoder does not handle.
        ASSERT_EQ(GpiDecodeBmpIndexed(bytes.data(), bytes.size(), &indexed, &indices, &palette), 0);
        EXPECT_EQ(indexed.width, full.width);
        EXPECT_EQ(indexed.height, full.height);
        EXPECT_EQ(indexed.bitCount, full.bitCount);
        // The colours come back as indices and palette alone; the pixel vector stays empty.
        EXPECT_TRUE(indexed.pixels.empty());
        ASSERT_EQ(indices.size(), full.pixels.size());
        for (size_t i = 0; i < indices.size(); i++)
        {
            // This must hold even for the picture that stores index 200 with two palette entries:
            // the decoder has to return an index and palette that look up to black within range.
            ASSERT_LT(indices[i], palette.size());
            EXPECT_EQ(palette[indices[i]], full.pixels[i]) << "pixel " << i;
        }
        // Samples every third length. A cut file must give 1, not 2, so that a caller can tell
        // damage from an unhandled depth.
        for (size_t len = 0; len + 1 < bytes.size(); len += 3)
            EXPECT_EQ(GpiDecodeBmpIndexed(bytes.data(), len, &indexed, &indices, &palette), 1) << "length " << len;
    }
    GPIBMPIMAGE img;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    // Both files are sound, but 24 bits and 1 bit per pixel are left to the full decoder.
    for (const std::vector<uint8_t> &other : {Picture24(), PictureMono()})
        EXPECT_EQ(GpiDecodeBmpIndexed(other.data(), other.size(), &img, &indices, &palette), 2);
}

// Every prefix of a valid file is refused, and the decoder never reads past the bytes it is
// given: each prefix sits in a heap block of exactly its length for the address sanitizer.
TEST(GpiBitmap, TruncatedFilesAreRefusedAtEveryLength)
{
    const std::vector<uint8_t> files[] = {Picture24(), PictureRle8(), PictureRle4(), PictureMono()};
    for (const std::vector<uint8_t> &file : files)
    {
        // The uncut file has to decode first; otherwise the refusals below would prove nothing
        // about the cutting.
        HBITMAP whole = Decode(file);
        ASSERT_NE(whole, NULLHANDLE);
        GpiDeleteBitmap(whole);
        for (size_t len = 0; len < file.size(); len++)
        {
            // Length 0 still gets a block of one byte, so the decoder sees a non-null pointer with
            // a size of zero.
            std::unique_ptr<unsigned char[]> cut(new unsigned char[len ? len : 1]);
            memcpy(cut.get(), file.data(), len);
            ASSERT_EQ(GpiCreateBitmapFromBmp(cut.get(), (ULONG)len), NULLHANDLE) << "length " << len;
        }
    }
    // A null pointer must be refused even when the size claims there are bytes.
    EXPECT_EQ(GpiCreateBitmapFromBmp(nullptr, 100), NULLHANDLE);
}

TEST(GpiBitmap, MalformedFilesAreRefused)
{
    struct Row
    {
        const char          *name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Row> rows;
    auto mutated = [](std::vector<uint8_t> b, size_t off, uint32_t v, int width = 4) {
        SetLE(b, off, v, width);
        return b;
    };
    const std::vector<uint8_t> plain = Picture24(), rle = PictureRle8();
    rows.push_back({"bad magic", mutated(plain, 0, 0x4D43, 2)});
    rows.push_back({"pixels past the end", mutated(plain, 10, (uint32_t)plain.size() - 10)});
    rows.push_back({"pixels inside the header", mutated(plain, 10, 20)});
    rows.push_back({"header longer than the file", mutated(plain, 14, 100000)});
    rows.push_back({"unknown header size", mutated(plain, 14, 20)});
    rows.push_back({"zero width", mutated(plain, 18, 0)});
    rows.push_back({"negative width", mutated(plain, 18, (uint32_t)-24)});
    rows.push_back({"zero height", mutated(plain, 22, 0)});
    rows.push_back({"most negative height", mutated(plain, 22, 0x80000000u)});
    rows.push_back({"a size whose bytes overflow", mutated(mutated(plain, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)});
    rows.push_back({"sides within limits, area not", mutated(mutated(plain, 18, 30000), 22, 30000)});
    rows.push_back({"two planes", mutated(plain, 26, 2, 2)});
    rows.push_back({"seven bits per pixel", mutated(plain, 28, 7, 2)});
    rows.push_back({"unknown compression", mutated(plain, 30, 9)});
    rows.push_back({"RLE8 with 24 bits", mutated(plain, 30, 1)});
    rows.push_back({"RLE8 top-down", mutated(rle, 22, (uint32_t)-4)});
    size_t data = rle.size() - 22;                   // the run-length stream's offset
    auto rleWith = [&](std::vector<uint8_t> stream) {
        std::vector<uint8_t> b(rle.begin(), rle.begin() + (ptrdiff_t)data);
        b.insert(b.end(), stream.begin(), stream.end());
        SetLE32(b, 2, (uint32_t)b.size());
        return b;
    };
    rows.push_back({"a run past the row's end", rleWith({7, 1, 0, 1})});
    rows.push_back({"an absolute run past the row's end", rleWith({4, 1, 0, 3, 1, 1, 1, 0, 0, 1})});
    rows.push_back({"a delta past the right edge", rleWith({0, 2, 7, 0, 0, 1})});
    rows.push_back({"a delta past the top", rleWith({0, 2, 0, 5, 0, 1})});
    rows.push_back({"a run above the top row", rleWith({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1})});
    rows.push_back({"no end of picture", rleWith({6, 1, 0, 0, 6, 1, 0, 0})});
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Decode(row.bytes), NULLHANDLE);
    }
    HBITMAP sound = Decode(rleWith({6, 1, 0, 1}));
    EXPECT_NE(sound, NULLHANDLE) << "the stream splice itself is sound";
    GpiDeleteBitmap(sound);
}

TEST(GpiBitmap, ADeletedHandleIsRejected)
{
    HBITMAP a = Decode(PictureRle4());
    ASSERT_NE(a, NULLHANDLE);
    EXPECT_TRUE(GpiDeleteBitmap(a));
    EXPECT_FALSE(GpiDeleteBitmap(a));
    BITMAPINFOHEADER h;
    EXPECT_FALSE(GpiQueryBitmapParameters(a, &h));
    // The size pointers may be null when the caller does not want the size.
    EXPECT_EQ(GpiBitmapPixels(a, nullptr, nullptr), nullptr);
    HBITMAP b = Decode(PictureRle4());
    // A new bitmap must not get the handle just freed, or a stale handle would quietly refer to
    // the wrong picture.
    EXPECT_NE(b, a);
    TestSurface s(4, 4, CLR_WHITE);
    POINTL at = {0, 0};
    EXPECT_FALSE(WinDrawBitmap(s.ps, a, nullptr, &at, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL));
    EXPECT_FALSE(WinDrawBitmap(s.ps, NULLHANDLE, nullptr, &at, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL));
    // The bitmap is valid here; the missing destination alone makes the call fail.
    EXPECT_FALSE(WinDrawBitmap(s.ps, b, nullptr, nullptr, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL));
    GpiDeleteBitmap(b);
}

// The program's resources hold these bitmaps while it lives; those before come back after.
class ScopedBitmaps
{
public:
    // The initialiser reads the current resources before the body replaces them. The array is not
    // copied, just pointed to, so it must outlive this object.
    ScopedBitmaps(const RESBINARY *bitmaps, ULONG count) : before_(PmQueryResources())
    {
        // Zeroes the other fields, so the program appears to have no resources besides these
        // bitmaps.
        memset(&res_, 0, sizeof res_);
        res_.bitmaps = bitmaps;
        res_.cBitmaps = count;
        PmSetResources(&res_);
    }
    ~ScopedBitmaps() { PmSetResources(before_); }
    // A copy would put the old resources back a second time, possibly while the original is still
    // in use.
    ScopedBitmaps(const ScopedBitmaps &) = delete;
    ScopedBitmaps &operator=(const ScopedBitmaps &) = delete;

private:
    PMRESOURCES res_;
    const PMRESOURCES *before_;
};

TEST(GpiLoadBitmap, LoadsFromTheProgramsResourcesAtItsOwnOrAGivenSize)
{
    // The static table below points into these vectors, so they are static as well.
    static const std::vector<uint8_t> picture = Picture24(), rle = PictureRle8();
    // A hundred bytes hold the 54 of the headers and 46 of the 1728 pixel bytes: the headers are
    // sound but the picture is not.
    static const std::vector<uint8_t> broken(picture.begin(), picture.begin() + 100);
    static const RESBINARY bitmaps[] = {
        {1027, picture.data(), (ULONG)picture.size()},
        {27527, rle.data(), (ULONG)rle.size()},
        {1033, broken.data(), (ULONG)broken.size()},
    };
    ScopedBitmaps resources(bitmaps, 3);

    TestSurface s(48, 48, CLR_WHITE);
    // A width and height of 0 ask for the picture's own size.
    HBITMAP own = GpiLoadBitmap(s.ps, NULLHANDLE, 1027, 0, 0);
    ASSERT_NE(own, NULLHANDLE);
    BITMAPINFOHEADER h;
    GpiQueryBitmapParameters(own, &h);
    EXPECT_EQ(h.cx, 24);
    EXPECT_EQ(h.cy, 24);

    HBITMAP scaled = GpiLoadBitmap(s.ps, NULLHANDLE, 1027, 48, 12);
    ASSERT_NE(scaled, NULLHANDLE);
    GpiQueryBitmapParameters(scaled, &h);
    EXPECT_EQ(h.cx, 48);
    EXPECT_EQ(h.cy, 12);
    EXPECT_EQ(h.cBitCount, 24);
    Draw(s, scaled, nullptr, 0, 0, DBM_NORMAL);
    // Twice as wide and half as high, by the same mapping as stretched drawing: column 0 shows
    // source 0 and row 0 shows source 1, while (47, 11) shows source (23, 23).
    EXPECT_EQ(s.At(0, 0), Color24(0, 1));
    EXPECT_EQ(s.At(47, 11), Color24(23, 23));

    HBITMAP splash = GpiLoadBitmap(s.ps, NULLHANDLE, 27527, 0, 0);
    EXPECT_NE(splash, NULLHANDLE);
    EXPECT_EQ(GpiLoadBitmap(s.ps, NULLHANDLE, 1033, 0, 0), NULLHANDLE) << "a damaged picture loads nothing";
    EXPECT_EQ(GpiLoadBitmap(s.ps, NULLHANDLE, 4242, 0, 0), NULLHANDLE) << "a missing picture loads nothing";
    EXPECT_EQ(GpiLoadBitmap(s.ps, 77, 1027, 0, 0), NULLHANDLE) << "there is no other module";
    EXPECT_EQ(GpiLoadBitmap(s.ps, NULLHANDLE, 1027, -1, 0), NULLHANDLE);

    GpiDeleteBitmap(own);
    GpiDeleteBitmap(scaled);
    GpiDeleteBitmap(splash);
}

// A large picture of few colours is kept packed, a byte a pixel; it must draw exactly as the
// same picture unpacked (its pixels asked for) does, in every way of drawing it.
TEST(GpiLoadBitmap, APackedPictureDrawsAsItsPixels)
{
    static const std::vector<uint8_t> rle = PictureRle8();
    static const RESBINARY bitmaps[] = {{27527, rle.data(), (ULONG)rle.size()}};
    ScopedBitmaps resources(bitmaps, 1);

    const LONG W = 96, H = 64;                      // 6144 pixels: enough to be packed
    // The last case, 96 by 64 stretched to 150 by 41, enlarges across and shrinks down in one
    // call.
    struct Row
    {
        const char *name;
        std::function<void(const TestSurface &, HBITMAP)> draw;
    } rows[] = {
        {"at a point", [](const TestSurface &t, HBITMAP bm) { Draw(t, bm, nullptr, 0, 0, DBM_NORMAL); }},
        {"a part, inverted", [](const TestSurface &t, HBITMAP bm) {
             RECTL src = {10, 5, 70, 50};
             Draw(t, bm, &src, 3, 2, DBM_INVERT);
         }},
        {"stretched", [](const TestSurface &t, HBITMAP bm) { DrawStretched(t, bm, {0, 0, 150, 41}, DBM_NORMAL); }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Loaded twice because asking for the pixels unpacks a bitmap. This handle is never asked,
        // so it is still packed when drawn.
        HBITMAP packed = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, 27527, W, H);
        HBITMAP unpacked = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, 27527, W, H);
        ASSERT_NE(packed, NULLHANDLE);
        ASSERT_NE(unpacked, NULLHANDLE);
        LONG w = 0, h = 0;
        const uint32_t *px = GpiBitmapPixels(unpacked, &w, &h);
        ASSERT_NE(px, nullptr);
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
        TestSurface a(150, 70, CLR_WHITE), b(150, 70, CLR_WHITE);
        row.draw(a, packed);
        row.draw(b, unpacked);
        // Compares the whole surfaces, so a stray pixel in the white margin counts as well.
        EXPECT_EQ(a.pixels, b.pixels);
        if (std::string(row.name) == "at a point")
        {
            // Checks a sample of points against the pixels themselves, as two equally wrong
            // drawings would pass the comparison above. The pixels start with the top row, so
            // surface row 0 is row 63 there.
            for (LONG y = 0; y < H; y += 7)
                for (LONG x = 0; x < W; x += 5)
                    ASSERT_EQ(a.At(x, y), px[(size_t)(H - 1 - y) * W + (size_t)x]) << x << "," << y;
        }
        GpiDeleteBitmap(packed);
        GpiDeleteBitmap(unpacked);
    }
}

// A run-length picture loaded at its own size is kept as its runs (or, with deltas, as a
// byte a pixel); every way of drawing it shows what the full decoding of the file shows.
TEST(GpiLoadBitmap, APictureKeptAsItsRunsDrawsAsItsPixels)
{
    BmpSpec rle8 = {7, 6, 8, 1, {K, R, G, B}, {}};
    // Row 0 is filled exactly, 3 + 3 + 1 = 7. The literal run of four in row 3 has an even length
    // and so no pad byte. Pixels without data must draw as index 0, not be left as they were on
    // the surface.
    rle8.data = {3, 1, 0, 3, 2, 3, 2, 0, 1, 1, 0, 0,    // row 0: runs, an odd absolute run
                 2, 3, 0, 0,                            // row 1: two pixels of seven
                 0, 0,                                  // row 2: empty
                 0, 4, 1, 2, 3, 1, 3, 2, 0, 0,          // row 3: an even absolute run, a run
                 0, 1};                                 // rows 4 and 5: past the end
    BmpSpec rle4 = {5, 3, 4, 2, {K, R, G, B}, {}};
    // Row 1 puts a run after a literal run of odd length: b r g, then b b. Row 2 gives g r g r and
    // ends one pixel short of the width of five.
    rle4.data = {5, 0x12, 0, 0,  0, 3, 0x31, 0x20, 2, 0x33, 0, 0,  4, 0x21, 0, 1};
    const std::pair<const char *, std::vector<uint8_t>> pictures[] = {
        {"RLE8", MakeBmp(rle8)},
        {"RLE4", MakeBmp(rle4)},
        {"RLE8 with a delta", PictureRle8()},
    };
    for (const auto &[name, bytes] : pictures)
    {
        SCOPED_TRACE(name);
        const RESBINARY bitmaps[] = {{27527, bytes.data(), (ULONG)bytes.size()}};
        ScopedBitmaps resources(bitmaps, 1);
        // Loaded at its own size, so it may stay in its stored form, while the handle from Decode
        // serves as the reference.
        HBITMAP kept = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, 27527, 0, 0);
        HBITMAP full = Decode(bytes);
        ASSERT_NE(kept, NULLHANDLE);
        ASSERT_NE(full, NULLHANDLE);
        LONG w, h;
        GpiBitmapPixels(full, &w, &h);
        const std::function<void(const TestSurface &, HBITMAP)> draws[] = {
            [](const TestSurface &t, HBITMAP bm) { Draw(t, bm, nullptr, 1, 2, DBM_NORMAL); },
            [](const TestSurface &t, HBITMAP bm) {
                // Starts at x = 1, which in the first picture is the second pixel of row 1's
                // two-pixel run, so drawing has to begin in the middle of a run.
                RECTL src = {1, 1, 4, 3};
                Draw(t, bm, &src, 0, 0, DBM_INVERT);
            },
            [](const TestSurface &t, HBITMAP bm) { DrawStretched(t, bm, {0, 0, 19, 15}, DBM_NORMAL); },
            [](const TestSurface &t, HBITMAP bm) {
                BITMAPINFOHEADER hdr = {sizeof hdr, 0, 0, 0, 0};
                GpiQueryBitmapParameters(bm, &hdr);  // taller only: rows shown twice or more
                // The width stays the same, while 6 rows become 13, so rows must be repeated an
                // uneven number of times. The tallest result still fits the 16 rows of the
                // surface.
                DrawStretched(t, bm, {1, 0, 1 + (LONG)hdr.cx, 2 * (LONG)hdr.cy + 1}, DBM_INVERT);
            },
        };
        for (const auto &draw : draws)
        {
            TestSurface a(20, 16, CLR_WHITE), b(20, 16, CLR_WHITE);
            draw(a, kept);
            draw(b, full);
            EXPECT_EQ(a.pixels, b.pixels);
        }
        // its pixels, when asked for, are the full decoding's
        LONG kw, kh;
        // Asked for after the drawing, so that the draws above met the bitmap in the form it was
        // kept in.
        const uint32_t *kp = GpiBitmapPixels(kept, &kw, &kh), *fp = GpiBitmapPixels(full, nullptr, nullptr);
        ASSERT_EQ(kw, w);
        ASSERT_EQ(kh, h);
        EXPECT_EQ(std::vector<uint32_t>(kp, kp + w * h), std::vector<uint32_t>(fp, fp + w * h));
        GpiDeleteBitmap(kept);
        GpiDeleteBitmap(full);
    }
}

TEST(GpiBitmap, FarAwayDestinationsAreHarmless)
{
    HBITMAP bm = Decode(PictureRle4());
    ASSERT_NE(bm, NULLHANDLE);
    TestSurface s(6, 4, CLR_WHITE);
    // The width of this rectangle is 2^32 - 1, which does not fit a LONG, so the scaling needs
    // wider arithmetic.
    RECTL huge = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    DrawStretched(s, bm, huge, DBM_NORMAL);
    // The position itself is valid, but adding the picture's width of 5 would overflow. The helper
    // expects such a call to succeed even though nothing lands on the surface.
    Draw(s, bm, nullptr, INT32_MAX, INT32_MAX, DBM_NORMAL);
    Draw(s, bm, nullptr, INT32_MIN, INT32_MIN, DBM_NORMAL);
    RECTL src = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // Here the source part reaches far beyond the 5 by 2 picture on all sides, and the call must
    // still succeed.
    Draw(s, bm, &src, 0, 0, DBM_NORMAL);
    GpiDeleteBitmap(bm);
}
