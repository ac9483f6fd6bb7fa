// Pixel tests on small framebuffers: a surface with a presentation space over it, and
// expectations written as rows of characters, top row first.
#pragma once

#include "gpiinternal.h"

#include <functional>
#include <string>
#include <vector>

struct TestSurface              // a framebuffer filled with one colour, and a PS drawing into it
{
    TestSurface(LONG width, LONG height, LONG clr);
    ~TestSurface();
    TestSurface(const TestSurface &) = delete;
    TestSurface &operator=(const TestSurface &) = delete;

    // The pixel at window coordinates (origin lower left).
    uint32_t At(LONG x, LONG y) const;

    std::vector<uint32_t> pixels;   // rows top first
    PMFRAMEBUFFER         fb;
    HPS                   ps;
};

struct PixelKey                 // one character of an expectation and the colour it stands for
{
    char     ch;
    uint32_t rgb;
};
typedef std::vector<PixelKey> PixelLegend;

// '.' white, '#' black; '?' in an expectation matches any colour.
PixelLegend DefaultLegend(void);

// Compares the whole surface with rows (top row first). On a mismatch the test fails,
// both pictures are printed as text and written as <test>-actual.png and <test>-expected.png.
void ExpectPixels(const TestSurface &s, const std::vector<std::string> &rows,
                  const PixelLegend &legend = DefaultLegend());

// The bounding box (window coordinates, xRight and yTop exclusive) of the pixels that differ
// from background; all zero when there are none.
RECTL InkBox(const TestSurface &s, uint32_t background);
// The same box of the pixels inside within whose colour keep accepts.
RECTL InkBoxWhere(const TestSurface &s, const std::function<bool(uint32_t)> &keep, const RECTL &within);

// Writes pixels (rows top first) as a PNG file through the headless backend; 0 on success.
int WritePixelsPng(const char *path, const uint32_t *pixels, LONG width, LONG height);
