// Static controls: frames and lines as drawn, nothing for style 0, and transparency to the
// mouse so that a group box does not cover the controls it frames.
#include "ctltest.h"

class StaticTest : public CtlTest
{
public:
    // The owner's pixel at owner coordinates, as last presented.
    uint32_t Pixel(LONG x, LONG y)
    {
        int32_t w = 0, h = 0;
        const uint32_t *px = HeadlessSurfacePixels(PmDriveSurfaceOf(owner), &w, &h);
        if (!px || x < 0 || y < 0 || x >= w || y >= h)
            return 0xFFFFFFFFu;
        return px[(size_t)(h - 1 - y) * (size_t)w + (size_t)x];
    }
};

TEST_F(StaticTest, ForegroundFrameOnePixelHighIsALine)
{
    Create(WC_STATIC, "", WS_VISIBLE | SS_FGNDFRAME, 50, 100, 30, 1, 50);
    Create(WC_STATIC, "", WS_VISIBLE | SS_FGNDFRAME, 150, 100, 10, 6, 51);
    Create(WC_STATIC, "Hidden text", 0, 250, 100, 60, 20, 52);
    Run();
    const uint32_t black = GpiColorToRGB(CLR_BLACK), back = GpiColorToRGB(CLR_PALEGRAY);
    for (LONG x = 50; x < 80; x++)
        EXPECT_EQ(Pixel(x, 100), black) << "x " << x;
    EXPECT_EQ(Pixel(49, 100), back);
    EXPECT_EQ(Pixel(80, 100), back);
    EXPECT_EQ(Pixel(60, 101), back);
    EXPECT_EQ(Pixel(60, 99), back);
    // A taller frame is an outline: its inside keeps what lay beneath.
    EXPECT_EQ(Pixel(150, 100), black);
    EXPECT_EQ(Pixel(159, 105), black);
    EXPECT_EQ(Pixel(155, 103), back);
    for (LONG x = 250; x < 310; x += 3)
        EXPECT_EQ(Pixel(x, 110), back) << "style 0 draws nothing";
}

TEST_F(StaticTest, GroupBoxPassesClicksToTheControlsInside)
{
    // Created first, the group box lies above the field in the z-order, as in a dialog.
    Create(WC_STATIC, "Source", WS_VISIBLE | SS_GROUPBOX, 10, 10, 300, 100, 60);
    HWND ef = Create(WC_ENTRYFIELD, "12", WS_VISIBLE, 20, 20, 100, 20, 61);
    WinSetWindowPos(ef, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    Run();
    POINTL p = OnDesktop(ef, 90, 10);
    PmDriveClickAt(p.x, p.y);
    Run();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ef);
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(2, 2)) << "the click placed the cursor";
    // and the middle button's, which pastes the text last selected
    HeadlessSetPrimary("3");
    PmDriveMouseDown(p.x, p.y, 3);
    PmDriveMouseUp(p.x, p.y, 3);
    Run();
    char text[8] = "";
    WinQueryWindowText(ef, sizeof text, text);
    EXPECT_STREQ(text, "123");
}

TEST_F(StaticTest, TextChangesAreKept)
{
    HWND st = Create(WC_STATIC, "Sample", WS_VISIBLE | SS_TEXT | DT_CENTER, 10, 10, 200, 20, 70);
    WinSetWindowText(st, "1. km/(h) = 0.277778 m/(s)");
    char buf[64];
    WinQueryWindowText(st, sizeof buf, buf);
    EXPECT_STREQ(buf, "1. km/(h) = 0.277778 m/(s)");
}

// A one-line text in a box of one character height (16 pixels, lower than the font's line)
// keeps its descenders and its capitals: the same ink as in a box tall enough for the line.
TEST_F(StaticTest, TextInABoxLowerThanTheLineKeepsItsDescenders)
{
    Create(WC_STATIC, "Wgjpy", WS_VISIBLE | SS_TEXT | DT_CENTER, 10, 10, 120, 16, 80);
    Create(WC_STATIC, "Wgjpy", WS_VISIBLE | SS_TEXT | DT_CENTER, 150, 10, 120, 40, 81);
    Run();
    const uint32_t back = GpiColorToRGB(CLR_PALEGRAY);
    // The number of rows that hold ink inside each box.
    auto inkRows = [&](LONG x0, LONG y0, LONG cy) {
        LONG rows = 0;
        for (LONG y = y0; y < y0 + cy; y++)
            for (LONG x = x0; x < x0 + 120; x++)
                if (Pixel(x, y) != back)
                {
                    rows++;
                    break;
                }
        return rows;
    };
    LONG full = inkRows(150, 10, 40);
    ASSERT_GT(full, 10);
    ASSERT_LE(full, 16) << "the glyphs themselves fit in one character height";
    EXPECT_EQ(inkRows(10, 10, 16), full) << "nothing of the text is cut off";
}
