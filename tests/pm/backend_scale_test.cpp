// The desktop's scale on a screen of high resolution: which scale a desktop setting gives,
// and the framebuffer shown with each pixel as a block of screen pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backendcommon.h"

TEST(BackendScale, TheDesktopsSettingChoosesItWithinTheScreensSize)
{
    struct Row { const char *name; const char *gdk; int32_t dpi, w, h, want; } rows[] = {
        {"nothing set", nullptr, 0, 3840, 2160, 1},
        {"96 dpi", nullptr, 96, 3840, 2160, 1},
        {"just under 144 dpi", nullptr, 143, 3840, 2160, 1},
        {"144 dpi", nullptr, 144, 3840, 2160, 2},
        {"192 dpi", nullptr, 192, 3840, 2160, 2},
        {"240 dpi", nullptr, 240, 3840, 2160, 3},
        {"GDK_SCALE wins over the dpi", "1", 192, 3840, 2160, 1},
        {"GDK_SCALE 2", "2", 0, 3840, 2160, 2},
        {"GDK_SCALE above 3 is 3", "5", 0, 3840, 2160, 3},
        {"GDK_SCALE empty: the dpi", "", 192, 3840, 2160, 2},
        {"GDK_SCALE not a number: the dpi", "2x", 192, 3840, 2160, 2},
        {"GDK_SCALE 0: the dpi", "0", 96, 3840, 2160, 1},
        {"3 leaves too small a desktop: 2", nullptr, 240, 1920, 1200, 2},
        {"2 leaves too small a desktop: 1", "2", 0, 1024, 768, 1},
        {"exactly 640 by 480 at 2", "2", 0, 1280, 960, 2},
        {"one pixel short of it", "2", 0, 1280, 959, 1},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(BkChooseScale(r.gdk, r.dpi, r.w, r.h), r.want);
    }
}

// A 2 by 2 corner of a 3 by 2 framebuffer at scale 2 and 3 into a larger screen buffer: each
// pixel a block, nothing outside the block's place written.
TEST(BackendScale, EachPixelBecomesABlock)
{
    const uint32_t A = 0xA, B = 0xB, C = 0xC, D = 0xD, E = 0xE, F = 0xF, o = 0;
    const uint32_t src[] = {A, B, C,
                            D, E, F};
    struct Row { const char *name; int32_t scale; std::vector<std::string> want; } rows[] = {
        {"scale 2", 2, {"..BBCC....",
                        "..BBCC....",
                        "..EEFF....",
                        "..EEFF....",
                        "..........",
                        "..........",
                        "..........",
                        ".........."}},
        {"scale 3", 3, {"...BBBCCC.",
                        "...BBBCCC.",
                        "...BBBCCC.",
                        "...EEEFFF.",
                        "...EEEFFF.",
                        "...EEEFFF.",
                        "..........",
                        ".........."}},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        const int32_t w = 10, h = 8;
        std::vector<uint32_t> dst((size_t)(w * h), o);
        BkScaleUp(src, 3, 1, 0, 2, 2, r.scale, (uint8_t *)dst.data(), w * 4);
        // the rectangle lands at (x, y) times the scale: the destination point of (1, 0)
        std::vector<std::string> got;
        for (int32_t y = 0; y < h; y++)
        {
            std::string row;
            for (int32_t x = 0; x < w; x++)
            {
                uint32_t v = dst[(size_t)(y * w + x)];
                row += v == o ? '.' : (char)('A' + (v - A));
            }
            got.push_back(row);
        }
        EXPECT_EQ(got, r.want);
    }
}
