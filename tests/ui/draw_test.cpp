// The owner-drawn buttons: the bevel and its process-wide width, the pressed form, the
// engraved text and label copies, the superscript placement, the picture's scale, and a
// picture that does not load.
#include "ui.h"
#include "drawtest.h"
#include "le_bytes.h"
#include "pixeltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

static const uint32_t PALE = 0xCCCCCC, DARK = 0x808080, WHITE_RGB = 0xFFFFFF;
static const USHORT PICTURE_ID = 500, MISSING_ID = 501;

static PixelLegend BevelLegend(void)
{
    return {{'W', WHITE_RGB}, {'D', DARK}, {'.', PALE}, {'#', 0x000000}};
}

// A 24 by 24 picture, all black, as a 24-bit BMP file.
static std::vector<unsigned char> BlackPicture(void)
{
    const uint32_t side = 24, rowBytes = side * 3, dataSize = rowBytes * side, offset = 54;
    std::vector<unsigned char> b(offset + dataSize, 0);
    b[0] = 'B';
    b[1] = 'M';
    SetLE32(b, 2, offset + dataSize);
    SetLE32(b, 10, offset);
    SetLE32(b, 14, 40);
    SetLE32(b, 18, side);
    SetLE32(b, 22, side);
    SetLE16(b, 26, 1);
    SetLE16(b, 28, 24);
    SetLE32(b, 34, dataSize);
    return b;
}

static const std::vector<unsigned char> &Picture(void)
{
    // Static, since the resource record in SetUp is given only a pointer to these bytes.
    static const std::vector<unsigned char> bytes = BlackPicture();
    return bytes;
}

// Takes text ink but not the bevel's dark grey, whose channels are 0x80. Whitish likewise leaves
// out the pale face at 0xCC.
static bool Dark(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) < 0x40 && ((rgb >> 8) & 0xFF) < 0x40 && (rgb & 0xFF) < 0x40;
}

static bool Whitish(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) > 0xF0 && ((rgb >> 8) & 0xFF) > 0xF0 && (rgb & 0xFF) > 0xF0;
}

static RECTL Whole(const TestSurface &s)
{
    return {0, 0, s.fb.width, s.fb.height};
}

static std::string Text(const RECTL &r)
{
    return "(" + std::to_string(r.xLeft) + ", " + std::to_string(r.yBottom) + ")-(" + std::to_string(r.xRight) +
           ", " + std::to_string(r.yTop) + ")";
}

class DrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bitmaps[0] = {PICTURE_ID, Picture().data(), (ULONG)Picture().size()};
        resources = {};
        resources.bitmaps = bitmaps;
        resources.cBitmaps = 1;
        PmSetResources(&resources);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ULONG fcf = 0;
        owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 400, 300, NULLHANDLE, HWND_TOP, 1, &fcf, NULL);
        // The width is shared by the whole process; without the reset it would depend on which
        // test ran before.
        ResetBevelWidthForTesting();
    }

    void TearDown() override
    {
        WinDestroyWindow(owner);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        PmSetResources(nullptr);
    }

    // A button window of the surface's size, for the rectangle and text the drawing reads.
    USERBUTTON Button(const TestSurface &s, const char *text, ULONG state)
    {
        HWND b = WinCreateWindow(owner, WC_BUTTON, text, BS_USERBUTTON, 0, 0, s.fb.width, s.fb.height, owner,
                                 HWND_TOP, 1100, NULL, NULL);
        EXPECT_NE(b, NULLHANDLE);
        // The button draws into the surface's presentation space, so the tests can read the pixels
        // there. The window stays until the caller destroys it.
        return USERBUTTON{b, s.ps, state, 0};
    }

    // Fixes the bevel width as a first control of the given size does.
    void FirstControl(LONG cx, LONG cy)
    {
        TestSurface first(cx, cy, CLR_PALEGRAY);
        RECTL r = {0, 0, cx, cy};
        DrawBevel(first.ps, 0, &r);
    }

    RESBINARY bitmaps[1];
    PMRESOURCES resources;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND owner = NULLHANDLE;
};

TEST_F(DrawTest, TheFirstControlDrawnFixesTheBevelWidthForAll)
{
    struct Row
    {
        const char *name;
        LONG        cx, cy;
        LONG        width;
    };
    // The widths fit the smaller side divided by 10 and rounded down, with 1 as the least: 24
    // gives 2, 8 gives 1, 30 gives 3.
    const Row rows[] = {
        {"100 by 24 gives 2", 100, 24, 2},
        {"a smaller side under 10 still gives 1", 8, 40, 1},
        {"a smaller side under 20 gives 1", 30, 19, 1},
        {"30 by 45 gives 3", 30, 45, 3},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        ResetBevelWidthForTesting();
        FirstControl(r.cx, r.cy);
        // A later control 60 pixels high keeps the first one's width.
        TestSurface later(100, 60, CLR_PALEGRAY);
        RECTL rect = {0, 0, 100, 60};
        RECTL inner = *DrawBevel(later.ps, 0, &rect);
        // By that rule a 100 by 60 control would get 6 on its own. The rectangle is measured from
        // the last pixels, 99 and 59, so a width of 2 gives (2, 2)-(97, 57).
        EXPECT_EQ(Text(inner), Text({r.width, r.width, 99 - r.width, 59 - r.width}));
    }
}

TEST_F(DrawTest, RaisedUnlessTheStateIsExactlyHighlighted)
{
    // The first string is the top row of pixels, although y counts from the bottom. A raised
    // button is light along the top and left, a sunken one along the bottom and right.
    const std::vector<std::string> raised = {"WWWWWD",
                                             "W....D",
                                             "W....D",
                                             "W....D",
                                             "WDDDDD"};
    const std::vector<std::string> sunken = {"DDDDDW",
                                             "D....W",
                                             "D....W",
                                             "D....W",
                                             "DWWWWW"};
    struct Row
    {
        const char *name;
        USHORT      state;
        bool        pressed;
    };
    // 0x0500 and 0x0300 contain the highlighted bit 0x0100 and still count as raised: the whole
    // value has to match, not just the bit.
    const Row rows[] = {
        {"0x0000", 0x0000, false},
        {"0x0100 highlighted", 0x0100, true},
        {"0x0400 default", 0x0400, false},
        {"0x0500 highlighted default", 0x0500, false},
        {"0x0300 highlighted disabled", 0x0300, false},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        TestSurface s(6, 5, CLR_PALEGRAY);
        RECTL rect = {0, 0, 6, 5};
        RECTL inner = *DrawBevel(s.ps, r.state, &rect);
        ExpectPixels(s, r.pressed ? sunken : raised, BevelLegend());
        // The content moves one pixel right and one down while pressed.
        EXPECT_EQ(Text(inner), r.pressed ? Text({2, 0, 5, 2}) : Text({1, 1, 4, 3}));
    }
}

TEST_F(DrawTest, ABevelTwoPixelsWideDrawsTheLightLinesOverTheDark)
{
    // Sets the width to 2; the 10 by 8 surface alone would get 1.
    FirstControl(100, 24);
    TestSurface s(10, 8, CLR_PALEGRAY);
    RECTL rect = {0, 0, 10, 8};
    DrawBevel(s.ps, 0, &rect);
    // The first light line along the top covers x 0 to 8, and so one pixel of the two-wide dark
    // side; the second covers 0 to 7. The corner comes out slanted.
    ExpectPixels(s, {"WWWWWWWWWD",
                     "WWWWWWWWDD",
                     "WW......DD",
                     "WW......DD",
                     "WW......DD",
                     "WW......DD",
                     "WWDDDDDDDD",
                     "WDDDDDDDDD"},
                 BevelLegend());
}

TEST_F(DrawTest, PressedTextMovesOneRightAndOneDownWithItsWhiteCopyBehind)
{
    RECTL dark[2], light[2];
    const ULONG states[2] = {0, BDS_HILITED};
    for (int i = 0; i < 2; i++)
    {
        // On black, a part the button left unpainted would count as dark ink and change the boxes
        // compared below.
        TestSurface s(80, 30, CLR_BLACK);
        USERBUTTON ub = Button(s, "Length", states[i]);
        DrawTextButton(&ub);
        // Inside the bevel (width 3 for this first control).
        const RECTL inside = {4, 4, 76, 26};
        dark[i] = InkBoxWhere(s, Dark, inside);
        light[i] = InkBoxWhere(s, Whitish, inside);
        EXPECT_EQ(s.At(40, 2), i ? WHITE_RGB : DARK) << "the bottom of the bevel";
        EXPECT_EQ(s.At(5, 5), PALE) << "the face";
        WinDestroyWindow(ub.hwnd);
    }
    ASSERT_GT(dark[0].xRight, dark[0].xLeft) << "some text is drawn";
    EXPECT_EQ(Text(dark[1]), Text({dark[0].xLeft + 1, dark[0].yBottom - 1, dark[0].xRight + 1, dark[0].yTop - 1}));
    // The white copy lies under the black one, shifted one right and one down, so it sticks out
    // along those two sides.
    EXPECT_EQ(light[0].xRight, dark[0].xRight + 1) << "the white copy shows right of the black";
    EXPECT_EQ(light[0].yBottom, dark[0].yBottom - 1) << "and below it";
}

TEST_F(DrawTest, ALabelMeasuresItsMainTextAndFullSizeSuperscript)
{
    TestSurface s(10, 10, CLR_WHITE);
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    ASSERT_TRUE(GpiQueryFontMetrics(s.ps, sizeof fm, &fm));
    auto width = [&s](const char *text) {
        POINTL box[TXTBOX_COUNT];
        GpiQueryTextBox(s.ps, (LONG)strlen(text), text, TXTBOX_COUNT, box);
        return box[TXTBOX_TOPRIGHT].x;
    };
    // A label is a count and that many characters of main text, then the same for the superscript.
    // The literal is split before the 2, which the escape \x01 would otherwise take in as another
    // digit.
    const char withSuper[] = "\x02km\x01" "2";
    const char withoutSuper[] = "\x02km\x00";
    const char empty[] = "\x00\x00";
    // The superscript is measured at the full character size, and lEmInc is added twice even when
    // both parts are empty.
    EXPECT_EQ(MeasureTwoPartLabel(s.ps, &fm, withSuper), width("km") + width("2") + 2 * fm.lEmInc);
    EXPECT_EQ(MeasureTwoPartLabel(s.ps, &fm, withoutSuper), width("km") + 2 * fm.lEmInc);
    EXPECT_EQ(MeasureTwoPartLabel(s.ps, &fm, empty), 2 * fm.lEmInc);
    EXPECT_EQ(QueryTwoPartLabelWidth(owner, withSuper), MeasureTwoPartLabel(s.ps, &fm, withSuper));
}

TEST_F(DrawTest, TheSuperscriptIsPlacedByTheFontsOffsetsAndTheCharBoxRestored)
{
    TestSurface probe(4, 4, CLR_WHITE);
    FONTMETRICS real;
    memset(&real, 0, sizeof real);
    ASSERT_TRUE(GpiQueryFontMetrics(probe.ps, sizeof real, &real));
    struct Row
    {
        const char *name;
        LONG        xOffset, yOffset;
        LONG        raisedBy;       // from the current position
    };
    const Row rows[] = {
        {"a positive offset raises by itself", 0, 3, 3},
        {"an offset of 0 raises by half the em height", 0, 0, real.lEmHeight / 2},
        {"a negative offset raises by half the em height", 0, -2, real.lEmHeight / 2},
        {"the x offset moves it right", 4, 3, 3},
    };
    const char label[] = "\x00\x01" "2";    // no main text: the superscript starts at the position
    RECTL reference = {};
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        TestSurface s(60, 60, CLR_WHITE);
        // The offsets are changed in a copy of the real metrics, so the glyphs stay the same and
        // only their place varies.
        FONTMETRICS fm = real;
        fm.lSuperscriptXOffset = r.xOffset;
        fm.lSuperscriptYOffset = r.yOffset;
        SIZEF before, after;
        GpiQueryCharBox(s.ps, &before);
        GpiSetColor(s.ps, CLR_BLACK);
        POINTL at = {10, 10};
        GpiMove(s.ps, &at);
        RECTL rect = {0, 0, 60, 60};
        DrawTwoPartLabel(s.ps, &fm, &rect, label);
        GpiQueryCharBox(s.ps, &after);
        EXPECT_EQ(after.cx, before.cx);
        EXPECT_EQ(after.cy, before.cy);
        RECTL ink = InkBox(s, WHITE_RGB);
        ASSERT_GT(ink.xRight, ink.xLeft);
        // The first row is the reference for the others, so it has to stay first; its own rise of
        // 3 is taken off below. With an em height of 16 the second row would rise by 8 and stand 5
        // higher than the first.
        if (&r == &rows[0])
            reference = ink;
        EXPECT_EQ(ink.yBottom - reference.yBottom, r.raisedBy - 3);
        EXPECT_EQ(ink.xLeft - reference.xLeft, r.xOffset);
    }
}

TEST_F(DrawTest, ALabelHeldWithoutItsSuperscriptByteDrawsTheMainTextAlone)
{
    // A window text ends at the label's first zero byte: "\x02km" is km with S = 0. Both
    // copies draw from the same character box, so the two pictures are the same.
    auto draw = [this](const char *text) {
        TestSurface s(70, 30, CLR_PALEGRAY);
        USERBUTTON ub = Button(s, text, 0);
        DrawLabelButton(&ub);
        WinDestroyWindow(ub.hwnd);
        // A surface 30 high has a bevel of 3, which these rectangles leave out. The pixels are in
        // the surface, so they can be read after the window is destroyed.
        return std::pair<RECTL, RECTL>(InkBoxWhere(s, Dark, {3, 3, 67, 27}), InkBoxWhere(s, Whitish, {3, 3, 67, 27}));
    };
    auto mainOnly = draw("\x02km");
    auto withSuper = draw("\x02km\x01" "2");
    auto none = draw("");
    ASSERT_GT(mainOnly.first.xRight, mainOnly.first.xLeft);
    EXPECT_GT(withSuper.first.xRight - withSuper.first.xLeft, mainOnly.first.xRight - mainOnly.first.xLeft);
    EXPECT_LT(withSuper.first.xLeft, mainOnly.first.xLeft) << "the pair is centred together";
    EXPECT_EQ(mainOnly.second.xRight, mainOnly.first.xRight + 1) << "the white copy one pixel right";
    EXPECT_EQ(Text(none.first), Text({0, 0, 0, 0})) << "an empty text draws face and bevel only";
}

TEST_F(DrawTest, ThePictureIsScaledByPowersOfTwoAndCentred)
{
    struct Row
    {
        const char *name;
        LONG        cx, cy;
        RECTL       drawn;
    };
    // The picture's 24 pixels are doubled or halved to suit the button. For 100 by 60, 48 fits and
    // 96 does not, and it starts at (100 - 48) / 2 = 26 and (60 - 48) / 2 = 6. For 20 by 14 half
    // is 12, placed at 4 and 1. Odd remainders round down: (33 - 24) / 2 gives 4.
    const Row rows[] = {
        {"33 by 28 keeps the size", 33, 28, {4, 2, 28, 26}},
        {"100 by 60 doubles once", 100, 60, {26, 6, 74, 54}},
        {"20 by 14 halves", 20, 14, {4, 1, 16, 13}},
        {"48 by 48 keeps the size: twice is not strictly inside", 48, 48, {12, 12, 36, 36}},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        ResetBevelWidthForTesting();
        TestSurface s(r.cx, r.cy, CLR_RED);
        USERBUTTON ub = Button(s, "", 0);
        DrawBitmapButton(&ub, PICTURE_ID);
        WinDestroyWindow(ub.hwnd);
        EXPECT_EQ(Text(InkBoxWhere(s, [](uint32_t c) { return c == 0x000000; }, Whole(s))), Text(r.drawn));
    }
}

TEST_F(DrawTest, ThePictureIsInvertedOnlyWhenTheWholeStateWordIsHighlighted)
{
    struct Row
    {
        const char *name;
        ULONG       state;
        uint32_t    centre;
        uint32_t    bottomEdge;     // the bevel's colour below
    };
    const Row rows[] = {
        {"0x0000", 0x0000, 0x000000, DARK},
        {"0x0100", 0x0100, WHITE_RGB, WHITE_RGB},
        {"0x0500", 0x0500, 0x000000, DARK},
        // The bevel sees the low 16 bits only and is sunken; the picture compares all 32.
        {"0x00010100", 0x00010100, 0x000000, WHITE_RGB},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        TestSurface s(33, 28, CLR_RED);
        USERBUTTON ub = Button(s, "", r.state);
        DrawBitmapButton(&ub, PICTURE_ID);
        WinDestroyWindow(ub.hwnd);
        // The point (16, 14) lies within the picture, which spans x 4 to 28 and y 2 to 26, and
        // (16, 0) on the bottom line of the bevel.
        EXPECT_EQ(s.At(16, 14), r.centre);
        EXPECT_EQ(s.At(16, 0), r.bottomEdge);
    }
}

TEST_F(DrawTest, APictureThatDoesNotLoadLeavesFaceAndBevel)
{
    // The expected image is built from the face and the bevel alone, at the same size, so both
    // surfaces get the same bevel width.
    TestSurface expected(33, 28, CLR_RED);
    RECTL rect = {0, 0, 33, 28};
    WinFillRect(expected.ps, &rect, CLR_PALEGRAY);
    DrawBevel(expected.ps, 0, &rect);

    TestSurface s(33, 28, CLR_RED);
    USERBUTTON ub = Button(s, "", 0);
    const RECTL *inner = DrawBitmapButton(&ub, MISSING_ID);
    WinDestroyWindow(ub.hwnd);
    EXPECT_TRUE(s.pixels == expected.pixels);
    // The inner rectangle is returned even without a picture: the width 2 gives 33 - 1 - 2 = 30
    // and 28 - 1 - 2 = 25.
    EXPECT_EQ(Text(*inner), Text({2, 2, 30, 25}));
}
