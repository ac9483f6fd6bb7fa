// Lines, fills, colours, clipping and presentation space state.
#include "pixeltest.h"
#include "pmwin.h"

#include <gtest/gtest.h>

// Draws lines and rectangles on small surfaces and compares every pixel with a picture written as
// strings, top row first, while y counts upward from the bottom. DrawLine moves the current
// position and then draws from it, so the line checks also rest on GpiMove. Other checks cover the
// state a presentation space keeps between calls: colours, position, character box, clip
// rectangles, and the origin that maps window coordinates into the framebuffer. Handles are also
// checked after they are destroyed.
static void DrawLine(HPS ps, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL from = {x0, y0}, to = {x1, y1};
    GpiMove(ps, &from);
    GpiLine(ps, &to);
}

TEST(GpiLine, BothEndPointsAreDrawnInEveryDirection)
{
    struct Row
    {
        const char              *name;
        POINTL                   from, to;
        std::vector<std::string> expected;
    };
    // Each column, or each row of a steep line, takes the nearest pixel. From (0,0) to (7,3) the
    // height at x = 2 is 6/7, drawn at 1, and at x = 4 it is 12/7, drawn at 2. The reversed line
    // has to give the same pixels.
    const Row rows[] = {
        {"shallow, up to the right", {0, 0}, {7, 3}, {"......##", "....##..", "..##....", "##......"}},
        {"shallow, down to the left", {7, 3}, {0, 0}, {"......##", "....##..", "..##....", "##......"}},
        {"steep", {1, 0}, {2, 3}, {"..#.....", "..#.....", ".#......", ".#......"}},
        {"horizontal, right to left", {6, 2}, {1, 2}, {"........", ".######.", "........", "........"}},
        {"vertical, downward", {3, 3}, {3, 1}, {"...#....", "...#....", "...#....", "........"}},
        {"one point", {5, 1}, {5, 1}, {"........", "........", ".....#..", "........"}},
        {"diagonal", {0, 3}, {3, 0}, {"#.......", ".#......", "..#.....", "...#...."}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        TestSurface s(8, 4, CLR_WHITE);
        GpiSetColor(s.ps, CLR_BLACK);
        DrawLine(s.ps, row.from.x, row.from.y, row.to.x, row.to.y);
        ExpectPixels(s, row.expected);
        // Drawing a line leaves the current position on its end point, even when the line is a
        // single pixel.
        POINTL pos;
        ASSERT_TRUE(GpiQueryCurrentPosition(s.ps, &pos));
        EXPECT_EQ(pos.x, row.to.x);
        EXPECT_EQ(pos.y, row.to.y);
    }
}

TEST(GpiLine, LinesOutsideTheFramebufferAreCut)
{
    // What stays visible: row 1 from the first line, the diagonal (0,0), (1,1), (2,2) from the
    // second and fourth, column 5 from the fifth, and only (0,0) from the last. The third passes
    // far to the right.
    TestSurface s(6, 3, CLR_WHITE);
    GpiSetColor(s.ps, CLR_BLACK);
    DrawLine(s.ps, -100, 1, 100, 1);
    DrawLine(s.ps, -2, -2, 2, 2);
    DrawLine(s.ps, 1000000, -1000000, 1000001, 1000000);
    // The ends lie 4,000,000,000 apart, more than a signed 32-bit integer holds, so the
    // differences need a wider type.
    DrawLine(s.ps, -2000000000, -2000000000, 2000000000, 2000000000);   // no time spent outside
    DrawLine(s.ps, 5, -2000000000, 5, 2000000000);
    DrawLine(s.ps, -2147483647, 2147483647, 2147483647, -2147483647);
    ExpectPixels(s, {"..#..#",
                     "######",
                     "#....#"});
}

TEST(WinFillRect, FillsUpToButNotIncludingTheRightAndTopEdges)
{
    TestSurface s(6, 4, CLR_WHITE);
    // Left, bottom, right, top: this covers x 1 to 3 and y 1 to 2, six pixels.
    RECTL r = {1, 1, 4, 3};
    EXPECT_TRUE(WinFillRect(s.ps, &r, CLR_BLACK));
    // A rectangle without width still counts as success, and column 5 stays white.
    RECTL empty = {5, 0, 5, 4};
    EXPECT_TRUE(WinFillRect(s.ps, &empty, CLR_BLACK));
    RECTL inverted = {4, 3, 1, 1};
    EXPECT_TRUE(WinFillRect(s.ps, &inverted, CLR_BLACK));
    ExpectPixels(s, {"......",
                     ".###..",
                     ".###..",
                     "......"});
}

TEST(GpiPalette, IndicesMapToTheFixedColours)
{
    struct Row
    {
        LONG     clr;
        uint32_t rgb;
    };
    // The last row shows that an index outside the palette comes out black.
    const Row rows[] = {
        {CLR_WHITE, 0xFFFFFF},    {CLR_BLACK, 0x000000},  {CLR_BACKGROUND, 0xFFFFFF}, {CLR_NEUTRAL, 0x000000},
        {CLR_DEFAULT, 0x000000},  {CLR_BLUE, 0x0000FF},   {CLR_RED, 0xFF0000},        {CLR_DARKGRAY, 0x808080},
        {CLR_PALEGRAY, 0xCCCCCC}, {CLR_DARKBLUE, 0x000080}, {CLR_BROWN, 0x808000},    {99, 0x000000},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.clr);
        EXPECT_EQ(GpiColorToRGB(row.clr), row.rgb);
    }
}

TEST(GpiColor, SetQueryAndDefaults)
{
    TestSurface s(2, 2, CLR_WHITE);
    EXPECT_EQ(GpiQueryColor(s.ps), CLR_NEUTRAL);
    EXPECT_EQ(GpiQueryBackColor(s.ps), CLR_BACKGROUND);
    EXPECT_TRUE(GpiSetColor(s.ps, CLR_DARKGRAY));
    EXPECT_EQ(GpiQueryColor(s.ps), CLR_DARKGRAY);
    // An unknown index is refused and the colour set before stays in force.
    EXPECT_FALSE(GpiSetColor(s.ps, 1234));
    EXPECT_EQ(GpiQueryColor(s.ps), CLR_DARKGRAY);
    EXPECT_TRUE(GpiSetColor(s.ps, CLR_DEFAULT));
    // CLR_DEFAULT is not kept as such: the query reports the colour it stands for.
    EXPECT_EQ(GpiQueryColor(s.ps), CLR_NEUTRAL);
    EXPECT_TRUE(GpiSetBackColor(s.ps, CLR_PALEGRAY));
    EXPECT_EQ(GpiQueryBackColor(s.ps), CLR_PALEGRAY);

    POINTL p = {3, 4};
    GpiSetCurrentPosition(s.ps, &p);
    // Box sizes are fixed point with 16 fraction bits, so this is 8 by 8 pixels; the reset has to
    // bring back 16 by 16.
    SIZEF box = {8 << 16, 8 << 16};
    GpiSetCharBox(s.ps, &box);
    GpiResetInternalPS(s.ps);
    EXPECT_EQ(GpiQueryColor(s.ps), CLR_NEUTRAL);
    EXPECT_EQ(GpiQueryBackColor(s.ps), CLR_BACKGROUND);
    POINTL pos;
    GpiQueryCurrentPosition(s.ps, &pos);
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 0);
    GpiQueryCharBox(s.ps, &box);
    EXPECT_EQ(box.cx, 16 << 16);
    EXPECT_EQ(box.cy, 16 << 16);
}

TEST(GpiPS, ADestroyedHandleIsRejectedAndNotReusedAtOnce)
{
    uint32_t px[4] = {0, 0, 0, 0};
    PMFRAMEBUFFER fb = {px, 2, 2, 2, nullptr, nullptr};
    HPS a = GpiCreateInternalPS(&fb, 0, 0);
    ASSERT_NE(a, NULLHANDLE);
    EXPECT_TRUE(GpiIsValidPS(a));
    GpiDestroyInternalPS(a);
    EXPECT_FALSE(GpiIsValidPS(a));
    EXPECT_FALSE(GpiSetColor(a, CLR_RED));
    RECTL r = {0, 0, 2, 2};
    EXPECT_FALSE(WinFillRect(a, &r, CLR_RED));
    HPS b = GpiCreateInternalPS(&fb, 0, 0);
    // A new space must not get the handle just freed, or a stale copy of a would act on b.
    EXPECT_NE(a, b);
    EXPECT_FALSE(GpiIsValidPS(a));
    EXPECT_FALSE(GpiIsValidPS(NULLHANDLE));
    GpiDestroyInternalPS(b);
    // The fill through the dead handle must not have reached the framebuffer.
    EXPECT_EQ(px[0], 0u);
}

TEST(GpiClip, DrawingStaysInsideTheUnionOfTheClipRectangles)
{
    TestSurface s(8, 5, CLR_WHITE);
    // The first covers x 1 to 3 and y 1 to 3, the second x 3 to 6 and y 0 to 1; they share the
    // pixel (3,1).
    const RECTL clip[] = {{1, 1, 4, 4}, {3, 0, 7, 2}};      // overlapping
    GpiSetInternalClip(s.ps, clip, 2);
    RECTL all = {0, 0, 8, 5};
    WinFillRect(s.ps, &all, CLR_BLACK);
    GpiSetColor(s.ps, CLR_RED);
    DrawLine(s.ps, 0, 3, 7, 3);
    // This line passes (3,2), (4,2) and (5,1). The middle one lies in neither rectangle, so the
    // picture has a gap there.
    DrawLine(s.ps, 0, 4, 7, 0);
    ExpectPixels(s, {"........",
                     ".rrr....",
                     ".##r....",
                     ".####rr.",
                     "...####."}, {{'.', 0xFFFFFF}, {'#', 0x000000}, {'r', 0xFF0000}});
}

TEST(GpiClip, NoRectanglesClipEverythingAway)
{
    TestSurface s(3, 2, CLR_WHITE);
    // Zero rectangles mean that nothing is visible, not that clipping is off.
    GpiSetInternalClip(s.ps, nullptr, 0);
    RECTL all = {0, 0, 3, 2};
    WinFillRect(s.ps, &all, CLR_BLACK);
    GpiSetColor(s.ps, CLR_BLACK);
    DrawLine(s.ps, 0, 0, 2, 1);
    ExpectPixels(s, {"...", "..."});
}

TEST(GpiPS, TheOriginPlacesTheWindowInTheFramebuffer)
{
    TestSurface s(6, 4, CLR_WHITE);
    // Window (0,0) lies at framebuffer (2,1), so the clip covers framebuffer x 2 to 4 and y 1 to
    // 2.
    GpiSetInternalFramebuffer(s.ps, &s.fb, 2, 1);
    const RECTL clip[] = {{0, 0, 3, 2}};                    // window coordinates
    GpiSetInternalClip(s.ps, clip, 1);
    RECTL r = {-1, -1, 10, 10};
    WinFillRect(s.ps, &r, CLR_BLACK);
    GpiSetColor(s.ps, CLR_WHITE);
    // A line of one point at the window's origin turns framebuffer pixel (2,1) white again.
    DrawLine(s.ps, 0, 0, 0, 0);
    ExpectPixels(s, {"......",
                     "..###.",
                     "...##.",
                     "......"});
}

TEST(GpiPS, WithoutAFramebufferNothingIsDrawnButThePositionMoves)
{
    HPS ps = GpiCreateInternalPS(nullptr, 0, 0);
    ASSERT_NE(ps, NULLHANDLE);
    POINTL from = {1, 1}, to = {50, 9};
    GpiMove(ps, &from);
    // Drawing without a target reports success, so a caller needs no special case for it.
    EXPECT_EQ(GpiLine(ps, &to), GPI_OK);
    RECTL r = {0, 0, 10, 10};
    EXPECT_TRUE(WinFillRect(ps, &r, CLR_BLACK));
    POINTL pos;
    GpiQueryCurrentPosition(ps, &pos);
    EXPECT_EQ(pos.x, 50);
    EXPECT_EQ(pos.y, 9);
    GpiDestroyInternalPS(ps);
}

// A button bevel as the program draws it: dark bottom and right lines, then light top and
// left lines over them.
TEST(GpiLine, ABevelDrawnLineByLine)
{
    TestSurface s(6, 4, CLR_PALEGRAY);
    const LONG R = 5, T = 3;
    GpiSetColor(s.ps, CLR_DARKGRAY);
    // Both end points are drawn, so the corners are shared out by the coordinates: the dark line
    // starts at 1 and leaves (0,0) to the light one, and the light top line stops at R - 1 and
    // leaves (5,3) dark.
    DrawLine(s.ps, 1, 0, R, 0);
    DrawLine(s.ps, R, 0, R, T);
    GpiSetColor(s.ps, CLR_WHITE);
    DrawLine(s.ps, 0, T, R - 1, T);
    DrawLine(s.ps, 0, 0, 0, T);
    ExpectPixels(s, {"wwwwwd",
                     "w....d",
                     "w....d",
                     "wddddd"}, {{'.', 0xCCCCCC}, {'w', 0xFFFFFF}, {'d', 0x808080}});
}
