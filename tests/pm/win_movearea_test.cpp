// The part by which a desktop may move a top-level surface (the backend's moveArea query):
// a frame's title bar, in surface pixels from the top left, movable only while nothing else
// holds the pointer's press.
#include "wintest.h"

class WinMoveArea : public WinTest
{
protected:
    HWND Frame(ULONG fcf)
    {
        return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Moved", WS_VISIBLE | FS_DLGBORDER, 50, 50, 240, 160, 0,
                               HWND_TOP, 1, &fcf, nullptr);
    }
};

TEST_F(WinMoveArea, ATitleBarMovesItsFrameUnlessSomethingHoldsThePress)
{
    struct Case
    {
        const char *what;
        ULONG fcf;
        void (*before)(HWND frame);     // null: nothing
        int want;
    };
    const Case cases[] = {
        {"a frame with a title bar", FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, nullptr, 1},
        {"a frame disabled under a modal dialog", FCF_TITLEBAR | FCF_SYSMENU,
         [](HWND f) { WinEnableWindow(f, FALSE); }, -1},
        {"a capture held in the frame", FCF_TITLEBAR | FCF_SYSMENU,
         [](HWND f) { WinSetCapture(HWND_DESKTOP, WinWindowFromID(f, FID_SYSMENU)); }, -1},
        {"a keyboard move running", FCF_TITLEBAR | FCF_SYSMENU,
         [](HWND f) { PmTitleBarStartKeyMove(WinWindowFromID(f, FID_TITLEBAR)); }, -1},
        {"a frame without a title bar (a picker)", 0, nullptr, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        HWND f = Frame(c.fcf);
        ASSERT_NE(f, 0u);
        if (c.before)
            c.before(f);
        int32_t x = -1, y = -1, w = -1, h = -1;
        EXPECT_EQ(PmSurfaceMoveArea(PmDriveSurfaceOf(f), &x, &y, &w, &h), c.want);
        if (c.want != 0)
        {
            SWP frame, tb;
            ASSERT_TRUE(WinQueryWindowPos(f, &frame));
            ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(f, FID_TITLEBAR), &tb));
            EXPECT_EQ(x, tb.x);
            EXPECT_EQ(y, frame.cy - (tb.y + tb.cy));     // from the top, as the backend counts
            EXPECT_EQ(w, tb.cx);
            EXPECT_EQ(h, tb.cy);
            EXPECT_GT(w, 0);
            EXPECT_LT(y, frame.cy / 4);                   // the top edge of the frame
        }
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        WinDestroyWindow(f);
    }
}

TEST_F(WinMoveArea, WhatIsNoFrameHasNone)
{
    int32_t x, y, w, h;
    EXPECT_EQ(PmSurfaceMoveArea(0, &x, &y, &w, &h), 0);
    EXPECT_EQ(PmSurfaceMoveArea(0x7FFFFFFF, &x, &y, &w, &h), 0);
    HWND plain = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 10, 10, 50, 20, 0, HWND_TOP, 2,
                                 nullptr, nullptr);
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(PmSurfaceMoveArea(PmDriveSurfaceOf(plain), &x, &y, &w, &h), 0);
}
