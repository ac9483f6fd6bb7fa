// Text through the system font: metrics, text boxes, the current position, character box
// scaling, WinDrawText placement and flags, clipping and blending.
#include "pixeltest.h"
#include "pmwin.h"

#include <gtest/gtest.h>

#include <cstring>

// Measures and draws text through the system font and checks the results by relations rather than
// by stored pictures. TextWidth and Metrics give the expected sizes, and InkBox gives the bounds
// of the pixels that differ from the background, so most checks ask whether the ink lies inside
// the box the measurements promise. The font is state shared by the whole process: the test that
// ends and restarts it must put the usual setup back for the tests after it. Coordinates count
// upward, so a descender lies below its baseline at a smaller y.
static LONG TextWidth(HPS ps, const char *text)
{
    POINTL box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(ps, (LONG)strlen(text), text, TXTBOX_COUNT, box));
    return box[TXTBOX_CONCAT].x;
}

static FONTMETRICS Metrics(HPS ps)
{
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    EXPECT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
    return fm;
}

// The right and top edges are exclusive, so equal edges already mean that there is no ink.
static bool Empty(const RECTL &r)
{
    return r.xLeft >= r.xRight || r.yBottom >= r.yTop;
}

TEST(GpiFont, TheSystemFontIsASixteenPixelSansSerif)
{
    ASSERT_EQ(GpiInitFonts(), 0) << "fontconfig found no font";
    TestSurface s(4, 4, CLR_WHITE);
    FONTMETRICS fm = Metrics(s.ps);
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
    EXPECT_STREQ(fm.szFacename, "DejaVu Sans");
    EXPECT_EQ(fm.usCodePage, 437);
    EXPECT_EQ(fm.lEmHeight, 16);
    EXPECT_EQ(fm.lEmInc, 16);
    // Line height is ascender plus descender; the internal leading is what it has beyond the em of
    // 16.
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
    EXPECT_EQ(fm.lInternalLeading, fm.lMaxBaselineExt - fm.lEmHeight);
    EXPECT_GT(fm.lMaxAscender, 10);
    EXPECT_GT(fm.lMaxDescender, 1);
    EXPECT_GT(fm.lAveCharWidth, 4);
    EXPECT_LT(fm.lAveCharWidth, 12);
    EXPECT_EQ(GpiSystemCharHeight(), 16);
    EXPECT_EQ(GpiSystemAveCharWidth(), fm.lAveCharWidth);
    // The superscript fields come from the font's own tables: smaller than the em, raised.
    EXPECT_GT(fm.lSuperscriptXSize, 4);
    EXPECT_LT(fm.lSuperscriptXSize, 16);
    EXPECT_GT(fm.lSuperscriptYSize, 4);
    EXPECT_LT(fm.lSuperscriptYSize, 16);
    EXPECT_GT(fm.lSuperscriptYOffset, 0);
    EXPECT_LT(fm.lSuperscriptYOffset, 16);
}

// Where the preferred file is missing, fontconfig (loaded only then) finds the face.
TEST(GpiFont, WithoutItsUsualFileTheFaceIsFoundThroughFontconfig)
{
    // The font must be ended first, so that the next GpiInitFonts looks for a file again under the
    // new path.
    GpiTermFonts();
    GpiSetPreferredFontFile("/nonexistent/DejaVuSans.ttf");
    // An EXPECT, not an ASSERT: a failure here must not leave the test before the usual font is
    // restored below.
    EXPECT_EQ(GpiInitFonts(), 0);
    {
        // The inner block ends the surface and its presentation space before the font is ended
        // again.
        TestSurface s(4, 4, CLR_WHITE);
        FONTMETRICS fm = Metrics(s.ps);
        EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
        EXPECT_EQ(fm.lEmHeight, 16);
    }
    GpiTermFonts();
    // A null path brings back the usual file.
    GpiSetPreferredFontFile(nullptr);
    ASSERT_EQ(GpiInitFonts(), 0);
}

TEST(GpiFont, MetricsAreCopiedOnlyUpToTheLengthGiven)
{
    TestSurface s(4, 4, CLR_WHITE);
    FONTMETRICS fm;
    // The filler shows any byte written past the length: with a length of 4 only "Deja" may
    // arrive, without a terminator.
    memset(&fm, 0xAB, sizeof fm);
    ASSERT_TRUE(GpiQueryFontMetrics(s.ps, 4, &fm));
    EXPECT_EQ(memcmp(fm.szFamilyname, "DejaV", 4), 0);
    const unsigned char *bytes = (const unsigned char *)&fm;
    for (size_t i = 4; i < sizeof fm; i++)
        ASSERT_EQ(bytes[i], 0xAB) << "byte " << i;
    // A negative length and a null handle are refused.
    EXPECT_FALSE(GpiQueryFontMetrics(s.ps, -1, &fm));
    EXPECT_FALSE(GpiQueryFontMetrics(NULLHANDLE, sizeof fm, &fm));
}

TEST(GpiQueryTextBox, FivePointsAroundTheStringOnItsBaseline)
{
    TestSurface s(4, 4, CLR_WHITE);
    FONTMETRICS fm = Metrics(s.ps);
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(s.ps, 2, "km", TXTBOX_COUNT, box));
    LONG w = box[TXTBOX_CONCAT].x;
    EXPECT_GT(w, 10);
    // The advances simply add up, with no kerning between the two letters.
    EXPECT_EQ(w, TextWidth(s.ps, "k") + TextWidth(s.ps, "m"));
    EXPECT_EQ(box[TXTBOX_TOPLEFT].x, 0);
    // Heights are relative to the baseline at 0: corners reach up by the ascender and down by the
    // descender, whatever the letters are. The concatenation point lies on the baseline, where the
    // next string would start.
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y, fm.lMaxAscender);
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].x, 0);
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -fm.lMaxDescender);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, w);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].y, fm.lMaxAscender);
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x, w);
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].y, -fm.lMaxDescender);
    EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
    EXPECT_EQ(TextWidth(s.ps, ""), 0);

    // Fewer points than five fill only those asked for.
    POINTL two[3] = {{-7, -7}, {-7, -7}, {-7, -7}};
    // The order is top left, then bottom left. The third element is there to catch a write beyond
    // the two points asked for.
    ASSERT_TRUE(GpiQueryTextBox(s.ps, 2, "km", 2, two));
    EXPECT_EQ(two[1].y, -fm.lMaxDescender);
    EXPECT_EQ(two[2].x, -7);
}

TEST(GpiCharStringAt, DrawsOnTheBaselineAndMovesThePositionToTheEnd)
{
    TestSurface s(60, 30, CLR_WHITE);
    FONTMETRICS fm = Metrics(s.ps);
    GpiSetColor(s.ps, CLR_BLACK);
    POINTL at = {5, 8};
    // The position moves along the baseline by the text's full width, and its y stays at 8.
    ASSERT_EQ(GpiCharStringAt(s.ps, &at, 4, "Hgy\xFD"), GPI_OK);
    POINTL pos;
    GpiQueryCurrentPosition(s.ps, &pos);
    EXPECT_EQ(pos.x, 5 + TextWidth(s.ps, "Hgy\xFD"));
    EXPECT_EQ(pos.y, 8);

    RECTL ink = InkBox(s, 0xFFFFFF);
    ASSERT_FALSE(Empty(ink));
    EXPECT_GE(ink.xLeft, 5);
    // One pixel of tolerance, since the edge of a glyph may reach past its advance.
    EXPECT_LE(ink.xRight, pos.x + 1);
    EXPECT_GE(ink.yTop, 8 + 10);                     // the H stands on the baseline, about 12 high
    EXPECT_LE(ink.yTop, 8 + fm.lMaxAscender);
    EXPECT_LT(ink.yBottom, 8);                       // g and y descend below it
    EXPECT_GE(ink.yBottom, 8 - fm.lMaxDescender);

    // Continuing with GpiCharString starts where the last string ended.
    TestSurface t(60, 30, CLR_WHITE);
    GpiSetColor(t.ps, CLR_BLACK);
    GpiCharStringAt(t.ps, &at, 2, "Hg");
    GpiCharString(t.ps, 2, "y\xFD");
    // The split string must match pixel for pixel, so GpiCharString has to go on exactly at the
    // position the first part left.
    EXPECT_EQ(s.pixels, t.pixels);
}

TEST(GpiCharStringAt, CodePage437BytesHaveTheirGlyphs)
{
    // 0xF9 bullet operator, 0xFA middle dot, 0xFD superscript two, 0xE6 micro sign.
    for (const char *text : {"\xF9", "\xFA", "\xFD", "\xE6"})
    {
        SCOPED_TRACE((unsigned char)text[0]);
        TestSurface s(20, 20, CLR_WHITE);
        POINTL at = {2, 5};
        GpiCharStringAt(s.ps, &at, 1, text);
        EXPECT_FALSE(Empty(InkBox(s, 0xFFFFFF)));
        EXPECT_GT(TextWidth(s.ps, text), 2);
    }
    TestSurface s(4, 4, CLR_WHITE);
    EXPECT_EQ(TextWidth(s.ps, std::string(1, '\0').c_str()), 0);
}

TEST(GpiCharBox, AHalfBoxDrawsAboutHalfAsWide)
{
    TestSurface s(200, 40, CLR_WHITE);
    SIZEF box;
    ASSERT_TRUE(GpiQueryCharBox(s.ps, &box));
    EXPECT_EQ(box.cx, 16 << 16);
    EXPECT_EQ(box.cy, 16 << 16);
    const char *text = "Kilometre per hour";
    LONG full = TextWidth(s.ps, text);
    FONTMETRICS fmFull = Metrics(s.ps);

    SIZEF half = {8 << 16, 8 << 16};
    ASSERT_TRUE(GpiSetCharBox(s.ps, &half));
    LONG small = TextWidth(s.ps, text);
    FONTMETRICS fmHalf = Metrics(s.ps);
    // Whole-number form of "between 40 and 60 percent": a full width of 140 allows 57 to 83.
    EXPECT_GT(small * 10, full * 4);
    EXPECT_LT(small * 10, full * 6);
    EXPECT_EQ(fmHalf.lEmHeight, 8);
    EXPECT_EQ(fmHalf.lEmInc, 8);
    EXPECT_LT(fmHalf.lMaxAscender, fmFull.lMaxAscender);

    POINTL at = {0, 10};
    GpiCharStringAt(s.ps, &at, (LONG)strlen(text), text);
    RECTL ink = InkBox(s, 0xFFFFFF);
    EXPECT_LE(ink.xRight, small + 1);
    EXPECT_LE(ink.yTop, 10 + fmHalf.lMaxAscender);

    // Only the width halved: narrower, as tall.
    SIZEF narrow = {8 << 16, 16 << 16};
    // The em height follows the box height alone, so it stays 16 while the advances shrink.
    GpiSetCharBox(s.ps, &narrow);
    EXPECT_LT(TextWidth(s.ps, text) * 10, full * 6);
    EXPECT_EQ(Metrics(s.ps).lEmHeight, 16);
}

TEST(WinDrawText, PlacesTheTextByTheAlignmentFlags)
{
    struct Row
    {
        const char *name;
        ULONG       flags;
    };
    const Row rows[] = {
        {"left top", DT_LEFT | DT_TOP},
        {"centre", DT_CENTER | DT_VCENTER},
        {"right bottom", DT_RIGHT | DT_BOTTOM},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        TestSurface s(100, 40, CLR_WHITE);
        FONTMETRICS fm = Metrics(s.ps);
        RECTL r = {10, 5, 90, 35};
        // The query overwrites its rectangle with the extent of the text, so it works on a copy
        // and r stays whole for the real drawing.
        RECTL q = r;
        LONG used = WinDrawText(s.ps, -1, "Mm", &q, CLR_BLACK, CLR_BACKGROUND, row.flags | DT_QUERYEXTENT);
        EXPECT_EQ(used, 2);
        LONG w = TextWidth(s.ps, "Mm");
        EXPECT_EQ(q.xRight - q.xLeft, w);
        EXPECT_EQ(q.yTop - q.yBottom, fm.lMaxBaselineExt);
        if (row.flags & DT_CENTER)
        {
            // The space left over is halved in whole pixels: a text 27 wide gives (80 - 27) / 2 =
            // 26 and starts at 36.
            EXPECT_EQ(q.xLeft, 10 + (80 - w) / 2);
            EXPECT_EQ(q.yBottom, 5 + (30 - fm.lMaxBaselineExt) / 2);
        }
        else if (row.flags & DT_RIGHT)
        {
            EXPECT_EQ(q.xRight, 90);
            EXPECT_EQ(q.yBottom, 5);
        }
        else
        {
            // Reached when neither the centre nor the right bit is set: the text hangs from the
            // top left corner.
            EXPECT_EQ(q.xLeft, 10);
            EXPECT_EQ(q.yTop, 35);
        }
        EXPECT_EQ(InkBox(s, 0xFFFFFF).xRight, 0) << "a query draws nothing";

        // Here the length is given as a number; the query passed -1, which takes the text up to
        // its terminator. Both count 2 characters.
        EXPECT_EQ(WinDrawText(s.ps, 2, "Mm", &r, CLR_BLACK, CLR_BACKGROUND, row.flags), 2);
        RECTL ink = InkBox(s, 0xFFFFFF);
        ASSERT_FALSE(Empty(ink));
        EXPECT_GE(ink.xLeft, q.xLeft);
        EXPECT_LE(ink.xRight, q.xRight + 1);
        EXPECT_GE(ink.yBottom, q.yBottom);
        EXPECT_LE(ink.yTop, q.yTop);
    }
}

TEST(WinDrawText, ErasesTheRectangleOnlyWhenAsked)
{
    TestSurface s(40, 24, CLR_WHITE);
    RECTL r = {5, 2, 35, 22};
    // Empty text, so that a changed pixel can only come from the erasing.
    WinDrawText(s.ps, -1, "", &r, CLR_BLACK, CLR_PALEGRAY, DT_CENTER);
    EXPECT_EQ(s.At(6, 3), 0xFFFFFFu);
    WinDrawText(s.ps, -1, "", &r, CLR_BLACK, CLR_PALEGRAY, DT_CENTER | DT_ERASERECT);
    // The erased area includes its left and bottom edges and excludes the right and top: (5,2) and
    // (34,21) change, while (35,21), (4,2) and (5,22) do not.
    EXPECT_EQ(s.At(5, 2), 0xCCCCCCu);
    EXPECT_EQ(s.At(34, 21), 0xCCCCCCu);
    EXPECT_EQ(s.At(35, 21), 0xFFFFFFu);
    EXPECT_EQ(s.At(4, 2), 0xFFFFFFu);
    EXPECT_EQ(s.At(5, 22), 0xFFFFFFu);
}

TEST(WinDrawText, TextNeverLeavesTheRectangleOrTheClip)
{
    TestSurface s(80, 30, CLR_WHITE);
    RECTL r = {10, 8, 30, 20};                       // smaller than the text
    // The text is wider than the 20 pixels available and centred, so it would stick out on both
    // sides if it were not cut.
    WinDrawText(s.ps, -1, "WWWWWWWWWW", &r, CLR_BLACK, CLR_BACKGROUND, DT_CENTER | DT_VCENTER);
    RECTL ink = InkBox(s, 0xFFFFFF);
    ASSERT_FALSE(Empty(ink));
    EXPECT_GE(ink.xLeft, 10);
    EXPECT_LE(ink.xRight, 30);
    EXPECT_GE(ink.yBottom, 8);
    EXPECT_LE(ink.yTop, 20);

    TestSurface c(80, 30, CLR_WHITE);
    const RECTL clip[] = {{0, 0, 20, 30}};
    // This time the clip rectangle cuts the text at x = 20, with no text rectangle involved.
    GpiSetInternalClip(c.ps, clip, 1);
    POINTL at = {2, 10};
    GpiCharStringAt(c.ps, &at, 10, "WWWWWWWWWW");
    ink = InkBox(c, 0xFFFFFF);
    ASSERT_FALSE(Empty(ink));
    EXPECT_LE(ink.xRight, 20);
}

TEST(WinDrawText, GlyphEdgesBlendWithWhatIsUnderThem)
{
    TestSurface s(40, 24, CLR_PALEGRAY);
    POINTL at = {3, 6};
    GpiSetColor(s.ps, CLR_BLACK);
    GpiCharStringAt(s.ps, &at, 3, "sow");
    bool partial = false;
    for (uint32_t p : s.pixels)
    {
        uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
        EXPECT_TRUE(r == g && g == b) << std::hex << p;      // grey on grey stays grey
        EXPECT_LE(r, 0xCCu);
        // Neither pure text colour nor pure background: a value such as 0x66 counts, 0 and 0xCC do
        // not.
        if (r > 0 && r < 0xCC)
            partial = true;
    }
    EXPECT_TRUE(partial) << "anti-aliased edges mix the colours";
}

TEST(WinDrawText, MnemonicsUnderlineTheMarkedCharacter)
{
    TestSurface plain(60, 24, CLR_WHITE), marked(60, 24, CLR_WHITE);
    RECTL r = {2, 2, 58, 22};
    EXPECT_EQ(WinDrawText(plain.ps, -1, "File", &r, CLR_BLACK, CLR_BACKGROUND, DT_MNEMONIC), 4);
    // The tilde is not drawn but counts as used, hence 5 where the plain text gives 4.
    EXPECT_EQ(WinDrawText(marked.ps, -1, "~File", &r, CLR_BLACK, CLR_BACKGROUND, DT_MNEMONIC), 5);
    // The same glyphs; the marked one adds an underline below the F's baseline.
    LONG differ = 0, below = 0;
    RECTL inkPlain = InkBox(plain, 0xFFFFFF);
    LONG fWidth = TextWidth(plain.ps, "F");
    for (LONG y = 0; y < 24; y++)
        for (LONG x = 0; x < 60; x++)
            if (plain.At(x, y) != marked.At(x, y))
            {
                differ++;
                // Rows count upward, so a changed pixel may lie in the lowest row of the plain ink
                // or under it, and no further right than the F, which starts at the rectangle's
                // left edge, 2. A tilde drawn as a glyph would break this.
                EXPECT_LT(y, inkPlain.yBottom + 1);
                EXPECT_LT(x, 2 + fWidth);
                below++;
            }
    EXPECT_GT(differ, 3);
    EXPECT_EQ(below, differ);

    // Without DT_MNEMONIC the tilde is a character like any other.
    TestSurface raw(60, 24, CLR_WHITE);
    WinDrawText(raw.ps, -1, "~File", &r, CLR_BLACK, CLR_BACKGROUND, 0);
    EXPECT_NE(raw.pixels, plain.pixels);
}

TEST(WinDrawText, WordBreakReturnsTheCharactersOfTheFirstLine)
{
    TestSurface s(200, 30, CLR_WHITE);
    const char *text = "alpha beta gamma";
    LONG wAlphaBeta = TextWidth(s.ps, "alpha beta");
    RECTL r = {0, 0, wAlphaBeta + 3, 30};
    // The space at the break is used up too: 5 + 1 + 4 + 1 = 11, so a caller that adds the result
    // to its text pointer goes on at "gamma".
    EXPECT_EQ(WinDrawText(s.ps, -1, text, &r, CLR_BLACK, CLR_BACKGROUND, DT_WORDBREAK), 11);
    RECTL ink = InkBox(s, 0xFFFFFF);
    EXPECT_LE(ink.xRight, wAlphaBeta + 1);
    RECTL wide = {0, 0, 200, 30};
    // Everything fits, so all 16 characters are used.
    EXPECT_EQ(WinDrawText(s.ps, -1, text, &wide, CLR_BLACK, CLR_BACKGROUND, DT_WORDBREAK), 16);
    // A word wider than the rectangle still moves the caller on.
    RECTL tiny = {0, 0, 3, 30};
    LONG used = WinDrawText(s.ps, -1, text, &tiny, CLR_BLACK, CLR_BACKGROUND, DT_WORDBREAK);
    // At least one character must be used, or a caller that loops over the lines would never end;
    // at most the 5 of "alpha".
    EXPECT_GE(used, 1);
    EXPECT_LE(used, 5);
    // A line ends at a line break, which counts as used.
    EXPECT_EQ(WinDrawText(s.ps, -1, "ab\r\ncd", &wide, CLR_BLACK, CLR_BACKGROUND, DT_WORDBREAK), 4);
}

TEST(WinDrawText, BadArgumentsDrawNothing)
{
    TestSurface s(20, 20, CLR_WHITE);
    RECTL r = {0, 0, 20, 20};
    EXPECT_EQ(WinDrawText(s.ps, -1, nullptr, &r, CLR_BLACK, CLR_BACKGROUND, 0), 0);
    EXPECT_EQ(WinDrawText(s.ps, -1, "x", nullptr, CLR_BLACK, CLR_BACKGROUND, 0), 0);
    // Only -1 stands for terminated text; another negative length is refused.
    EXPECT_EQ(WinDrawText(s.ps, -5, "x", &r, CLR_BLACK, CLR_BACKGROUND, 0), 0);
    EXPECT_EQ(WinDrawText(NULLHANDLE, -1, "x", &r, CLR_BLACK, CLR_BACKGROUND, 0), 0);
    // An invalid text colour makes the whole call return 0.
    EXPECT_EQ(WinDrawText(s.ps, -1, "x", &r, 777, CLR_BACKGROUND, DT_ERASERECT), 0);
    EXPECT_EQ(GpiCharStringAt(s.ps, nullptr, 1, "x"), GPI_ERROR);
    EXPECT_EQ(GpiCharString(s.ps, -1, "x"), GPI_ERROR);
    // All the calls share one surface, so this single look covers them together.
    EXPECT_EQ(InkBox(s, 0xFFFFFF).xRight, 0);
}

TEST(WinDrawText, FarAwayRectanglesAndPositionsAreHarmless)
{
    TestSurface s(20, 20, CLR_WHITE);
    // The width is 2^32 - 1, which overflows a signed 32-bit integer, so centring needs wider
    // arithmetic.
    RECTL huge = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(WinDrawText(s.ps, -1, "x", &huge, CLR_BLACK, CLR_PALEGRAY, DT_CENTER | DT_VCENTER | DT_ERASERECT), 1);
    EXPECT_EQ(s.At(19, 19), 0xCCCCCCu);             // erased; the x sits at the centre, (0, 0)
    POINTL far = {INT32_MAX - 3, INT32_MIN};
    EXPECT_EQ(GpiCharStringAt(s.ps, &far, 5, "xxxxx"), GPI_OK);
    POINTL pos;
    GpiQueryCurrentPosition(s.ps, &pos);
    // The start is 3 pixels short of the largest value and five letters go beyond it: the position
    // has to stop at the limit instead of wrapping to a negative one.
    EXPECT_EQ(pos.x, INT32_MAX);
    RECTL fill = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // The largest rectangle must still fill the visible pixels, so it has to be cut to the surface
    // without overflow.
    EXPECT_TRUE(WinFillRect(s.ps, &fill, CLR_BLACK));
    EXPECT_EQ(s.At(19, 19), 0u);
}
