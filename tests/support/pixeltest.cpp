// Pixel test helpers.
#include "pixeltest.h"

#include "pmbackend.h"
#include "pmheadless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

// The framebuffer borrows the storage of the pixels vector, so that vector must not be resized
// while the presentation space exists. Rows are packed: the stride equals the width.
TestSurface::TestSurface(LONG width, LONG height, LONG clr)
    : pixels((size_t)width * (size_t)height, GpiColorToRGB(clr))
{
    fb.pixels = pixels.data();
    fb.width = width;
    fb.height = height;
    fb.stride = width;
    ps = GpiCreateInternalPS(&fb, 0, 0);
}

TestSurface::~TestSurface()
{
    GpiDestroyInternalPS(ps);
}

uint32_t TestSurface::At(LONG x, LONG y) const
{
    // Window y counts from the bottom but rows are stored top first. With a height of 10, y = 0
    // reads row 9 and y = 9 reads row 0. Coordinates are not checked, so the caller keeps them
    // inside the surface.
    return pixels[(size_t)(fb.height - 1 - y) * (size_t)fb.stride + (size_t)x];
}

PixelLegend DefaultLegend(void)
{
    return {{'.', 0xFFFFFF}, {'#', 0x000000}};
}

static char PxChar(uint32_t rgb, const PixelLegend &legend)
{
    for (const PixelKey &k : legend)
        if (k.rgb == rgb)
            return k.ch;
    return '*';
}

static bool PxColor(char ch, const PixelLegend &legend, uint32_t *rgb)
{
    for (const PixelKey &k : legend)
        if (k.ch == ch)
        {
            *rgb = k.rgb;
            return true;
        }
    return false;
}

// Goes through a temporary backend surface, because the snapshot is taken of a surface and not of
// a pixel array. The rows must be packed, as width is also passed as the stride.
int WritePixelsPng(const char *path, const uint32_t *pixels, LONG width, LONG height)
{
    const PMBACKEND *b = PmDefaultBackend();
    PMSURFACE s = b->createSurface(0, 0, width, height, PMSK_POPUP);
    b->present(s, pixels, width, 0, 0, width, height);
    int rc = HeadlessSnapshotSurface(s, path);
    b->destroySurface(s);
    return rc;
}

void ExpectPixels(const TestSurface &s, const std::vector<std::string> &rows, const PixelLegend &legend)
{
    LONG w = s.fb.width, h = s.fb.height;
    bool same = (LONG)rows.size() == h;
    // Grey stays wherever the expectation gives no colour: missing rows, short rows and characters
    // the legend doesn't name.
    std::vector<uint32_t> expected((size_t)w * (size_t)h, 0x808080);
    for (LONG y = 0; y < h && y < (LONG)rows.size(); y++)
    {
        if ((LONG)rows[y].size() != w)
            same = false;
        for (LONG x = 0; x < w; x++)
        {
            const uint32_t actual = s.pixels[(size_t)y * (size_t)s.fb.stride + (size_t)x];
            char ch = x < (LONG)rows[y].size() ? rows[y][x] : ' ';
            uint32_t rgb;
            // A wildcard copies the actual colour, so it shows no difference in the expected
            // picture either. It is tested before the legend, so a legend entry for '?' has no
            // effect here.
            if (ch == '?')
                expected[(size_t)y * w + x] = actual;
            else if (PxColor(ch, legend, &rgb))
            {
                expected[(size_t)y * w + x] = rgb;
                if (rgb != actual)
                    same = false;
            }
            else
                same = false;
        }
    }
    if (same)
        return;

    std::string text = "actual:\n";
    for (LONG y = 0; y < h; y++)
    {
        text += "    \"";
        for (LONG x = 0; x < w; x++)
            text += PxChar(s.pixels[(size_t)y * (size_t)s.fb.stride + (size_t)x], legend);
        text += "\"\n";
    }
    text += "expected:\n";
    for (const std::string &row : rows)
        text += "    \"" + row + "\"\n";
    text += "('*' is a colour the legend does not name)\n";

    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string base = info ? std::string(info->test_suite_name()) + "." + info->name() : "pixels";
    // Parameterized tests have '/' in their names, which a file path would take as a directory.
    for (char &c : base)
        if (c == '/')
            c = '_';
    // Copied without the stride, since WritePixelsPng wants packed rows.
    std::vector<uint32_t> actual((size_t)w * (size_t)h);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++)
            actual[(size_t)y * w + x] = s.pixels[(size_t)y * (size_t)s.fb.stride + (size_t)x];
    WritePixelsPng((base + "-actual.png").c_str(), actual.data(), w, h);
    WritePixelsPng((base + "-expected.png").c_str(), expected.data(), w, h);
    ADD_FAILURE() << "pixels differ (written to " << base << "-actual.png and -expected.png)\n" << text;
}

RECTL InkBox(const TestSurface &s, uint32_t background)
{
    return InkBoxWhere(s, [background](uint32_t rgb) { return rgb != background; },
                       RECTL{0, 0, s.fb.width, s.fb.height});
}

// Scans within, whose upper and right edges are exclusive, and widens the box at each accepted
// pixel. Hits at (5, 1) and (2, 3) give first {5, 1, 6, 2} and then {2, 1, 6, 4}. The rectangle
// must lie inside the surface, because At checks nothing.
RECTL InkBoxWhere(const TestSurface &s, const std::function<bool(uint32_t)> &keep, const RECTL &within)
{
    RECTL box = {0, 0, 0, 0};
    bool any = false;
    for (LONG y = within.yBottom; y < within.yTop; y++)
        for (LONG x = within.xLeft; x < within.xRight; x++)
        {
            if (!keep(s.At(x, y)))
                continue;
            if (!any)
            {
                // The first hit has to replace the zero box; widening from zero would always take
                // in the corner (0, 0).
                box = {x, y, x + 1, y + 1};
                any = true;
            }
            box.xLeft = std::min(box.xLeft, x);
            box.yBottom = std::min(box.yBottom, y);
            box.xRight = std::max(box.xRight, x + 1);
            box.yTop = std::max(box.yTop, y + 1);
        }
    return box;
}
