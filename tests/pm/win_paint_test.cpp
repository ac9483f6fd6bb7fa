// Painting: WM_PAINT order and the dirty area, clipping to parents and siblings, painting
// outside WM_PAINT, and presenting to the backend.
#include "wintest.h"

#include <cstring>

static const char PAINT_CLASS[] = "PaintWindow";
static std::vector<USHORT> s_painted;      // window ids in WM_PAINT order

// Fills its whole rectangle with the colour in its first window word.
static MRESULT EXPENTRY PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT)
    {
        s_painted.push_back(WinQueryWindowUShort(hwnd, QWS_ID));
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinQueryWindowRect(hwnd, &r);
        WinFillRect(hps, &r, (LONG)WinQueryWindowULong(hwnd, 0));
        WinEndPaint(hps);
        return (MRESULT)0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WinPaint : public WinTest
{
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        s_painted.clear();
        ASSERT_TRUE(WinRegisterClass(hab, PAINT_CLASS, PaintProc, 0, 8));
    }
    HWND Make(HWND parent, USHORT id, LONG x, LONG y, LONG cx, LONG cy, LONG clr, ULONG style = 0)
    {
        HWND h = WinCreateWindow(parent, PAINT_CLASS, "", WS_VISIBLE | style, x, y, cx, cy, parent, HWND_BOTTOM, id,
                                 nullptr, nullptr);
        WinSetWindowULong(h, 0, (ULONG)clr);
        return h;
    }
};

// Compares a top-level window's framebuffer with rows of characters, the top row first:
// '.' white, '#' black, '+' pale grey.
static void ExpectFrame(HWND top, const std::vector<std::string> &rows)
{
    std::string actual, expected;
    LONG h = (LONG)rows.size();
    for (LONG row = 0; row < h; ++row)
    {
        LONG y = h - 1 - row;
        for (LONG x = 0; x < (LONG)rows[(size_t)row].size(); ++x)
        {
            uint32_t p = FramePixel(top, x, y);
            actual += p == GpiColorToRGB(CLR_WHITE) ? '.' : p == GpiColorToRGB(CLR_BLACK) ? '#'
                    : p == GpiColorToRGB(CLR_PALEGRAY) ? '+' : '?';
        }
        actual += '\n';
        expected += rows[(size_t)row] + '\n';
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(WinPaint, ChildIsClippedToItsParent)
{
    HWND top = Make(HWND_DESKTOP, 1, 50, 50, 12, 6, CLR_WHITE);
    HWND a = Make(top, 2, 1, 1, 6, 4, CLR_PALEGRAY);
    Make(a, 3, 3, 1, 6, 2, CLR_BLACK);
    PmDriveRunUntilIdle();
    ExpectFrame(top, {"............",
                      ".++++++.....",
                      ".+++###.....",
                      ".+++###.....",
                      ".++++++.....",
                      "............"});
    // what was painted reached the backend, rows counted from the top
    LONG w = 0, h = 0;
    const uint32_t *shown = HeadlessSurfacePixels(PmDriveSurfaceOf(top), &w, &h);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(w, 12);
    ASSERT_EQ(h, 6);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            ASSERT_EQ(shown[(size_t)(h - 1 - y) * (size_t)w + (size_t)x], FramePixel(top, x, y)) << x << "," << y;
}

TEST_F(WinPaint, ClipSiblingsKeepsImmediateDrawingOffTheSiblingAbove)
{
    struct Row { const char *name; ULONG style; const char *row; } rows[] = {
        {"with WS_CLIPSIBLINGS", WS_CLIPSIBLINGS, "####++++.."},
        {"without", 0, "######++.."},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        HWND top = Make(HWND_DESKTOP, 1, 10, 10, 10, 2, CLR_WHITE);
        Make(top, 2, 4, 0, 4, 2, CLR_PALEGRAY);                         // above
        HWND below = Make(top, 3, 0, 0, 6, 2, CLR_WHITE, r.style);
        PmDriveRunUntilIdle();
        ExpectFrame(top, {"....++++..", "....++++.."});
        HPS hps = WinGetPS(below);
        ASSERT_NE(hps, 0u);
        RECTL all;
        WinQueryWindowRect(below, &all);
        WinFillRect(hps, &all, CLR_BLACK);
        WinReleasePS(hps);
        ExpectFrame(top, {r.row, r.row});
        WinDestroyWindow(top);
    }
}

TEST_F(WinPaint, ParentsPaintBeforeChildrenSiblingsBottomToTopOnlyWhereDirty)
{
    struct Row { const char *name; ULONG topStyle; bool onlyB; std::vector<USHORT> order; } rows[] = {
        {"a new window paints whole", 0, false, {1, 12, 11, 13}},
        {"a sibling's area repaints the parent and the sibling", 0, true, {1, 12}},
        {"a parent clipping its children stays out", WS_CLIPCHILDREN, true, {12}},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        HWND top = Make(HWND_DESKTOP, 1, 10, 10, 40, 20, CLR_WHITE, r.topStyle);
        HWND a = Make(top, 11, 0, 0, 10, 10, CLR_BLACK);            // created first: above b
        HWND b = Make(top, 12, 20, 0, 10, 10, CLR_BLACK);
        Make(a, 13, 1, 1, 4, 4, CLR_WHITE);
        PmDriveRunUntilIdle();
        if (r.onlyB)
        {
            s_painted.clear();
            WinInvalidateRect(b, nullptr, FALSE);
            PmDriveRunUntilIdle();
        }
        EXPECT_EQ(s_painted, r.order);
        s_painted.clear();
        PmDriveRunUntilIdle();
        EXPECT_TRUE(s_painted.empty()) << "painting validates";
        WinDestroyWindow(top);
    }
}

TEST_F(WinPaint, BeginPaintOutsidePaintMeasuresAndDrawsNothing)
{
    HWND top = Make(HWND_DESKTOP, 1, 10, 10, 8, 4, CLR_WHITE);
    PmDriveRunUntilIdle();
    RECTL upd = {1, 2, 3, 4};
    HPS hps = WinBeginPaint(top, NULLHANDLE, &upd);
    ASSERT_NE(hps, 0u);
    EXPECT_EQ(upd.xRight - upd.xLeft, 0) << "nothing to paint";
    RECTL all = {0, 0, 8, 4};
    WinFillRect(hps, &all, CLR_BLACK);
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(hps, 2, "Wm", TXTBOX_COUNT, box));
    EXPECT_GT(box[TXTBOX_TOPRIGHT].x, 0) << "it still measures in the window's font";
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_GT(fm.lEmHeight, 0);
    EXPECT_TRUE(WinEndPaint(hps));
    EXPECT_FALSE(WinEndPaint(hps)) << "a presentation space ends once";
    ExpectFrame(top, {"........", "........", "........", "........"});
    s_painted.clear();
    PmDriveRunUntilIdle();
    EXPECT_TRUE(s_painted.empty()) << "measuring makes nothing dirty";
}

TEST_F(WinPaint, MovingAChildRepaintsWhereItWasAndWhereItGoes)
{
    HWND top = Make(HWND_DESKTOP, 1, 10, 10, 8, 2, CLR_WHITE);
    HWND c = Make(top, 2, 0, 0, 2, 2, CLR_BLACK);
    PmDriveRunUntilIdle();
    ExpectFrame(top, {"##......", "##......"});
    WinSetWindowPos(c, NULLHANDLE, 5, 0, 0, 0, SWP_MOVE);
    PmDriveRunUntilIdle();
    ExpectFrame(top, {".....##.", ".....##."});
    WinShowWindow(c, FALSE);
    PmDriveRunUntilIdle();
    ExpectFrame(top, {"........", "........"});
    s_painted.clear();
    WinSetWindowPos(c, NULLHANDLE, 5, 0, 2, 2, SWP_MOVE | SWP_SIZE);
    PmDriveRunUntilIdle();
    EXPECT_TRUE(s_painted.empty()) << "placing a window where it is changes nothing";
}

// The display shows a window as last presented: drawing into it again, even drawing that
// is presented only later, leaves the picture already shown as it was.
TEST_F(WinPaint, TheDisplayKeepsWhatWasPresentedWhileTheWindowDrawsAgain)
{
    HWND top = Make(HWND_DESKTOP, 1, 10, 10, 3, 1, CLR_WHITE);
    PmDriveRunUntilIdle();
    PMSURFACE s = PmDriveSurfaceOf(top);
    const uint32_t white = GpiColorToRGB(CLR_WHITE), black = GpiColorToRGB(CLR_BLACK);
    auto shown = [&] {
        const uint32_t *px = HeadlessSurfacePixels(s, nullptr, nullptr);
        return px ? std::vector<uint32_t>(px, px + 3) : std::vector<uint32_t>();
    };
    HPS hps = WinGetPS(top);
    RECTL left = {0, 0, 1, 1};
    WinFillRect(hps, &left, CLR_BLACK);
    WinReleasePS(hps);
    EXPECT_EQ(shown(), std::vector<uint32_t>({white, white, white})) << "drawn, not yet presented";
    PmDriveRunUntilIdle();
    EXPECT_EQ(shown(), std::vector<uint32_t>({black, white, white}));
    WinDestroyWindow(top);
}

// A window drawn in the memory another window gave up (the main window after the splash)
// shows none of that window's pixels: what it has not drawn is its pale grey.
TEST_F(WinPaint, AWindowInTheMemoryOfAClosedOneShowsNoneOfItsPixels)
{
    HWND first = Make(HWND_DESKTOP, 1, 10, 10, 8, 6, CLR_BLACK);
    PmDriveRunUntilIdle();
    WinDestroyWindow(first);
    HWND next = Make(HWND_DESKTOP, 2, 10, 10, 5, 3, CLR_BLACK);
    HPS hps = WinGetPS(next);
    RECTL corner = {0, 0, 1, 1};
    WinFillRect(hps, &corner, CLR_WHITE);
    WinReleasePS(hps);
    ExpectFrame(next, {"+++++", "+++++", ".++++"});
    WinDestroyWindow(next);
}

TEST_F(WinPaint, ResizingATopLevelWindowResizesItsFramebuffer)
{
    HWND top = Make(HWND_DESKTOP, 1, 10, 10, 4, 2, CLR_BLACK);
    PmDriveRunUntilIdle();
    WinSetWindowPos(top, NULLHANDLE, 0, 0, 6, 3, SWP_SIZE);
    PmDriveRunUntilIdle();
    ExpectFrame(top, {"######", "######", "######"});
    LONG w = 0, h = 0;
    HeadlessSurfacePixels(PmDriveSurfaceOf(top), &w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 3);
}
