// Frames: title-bar dragging, the title, the system menu and its commands, minimising and
// restoring, and the desktop's close request.
#include "wintest.h"

#include <cstring>

class WinFrame : public WinTest
{
protected:
    HWND MakeFrame(ULONG fcf, LONG x = 100, LONG y = 100, LONG cx = 200, LONG cy = 150)
    {
        HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Title", WS_VISIBLE | FS_DLGBORDER, x, y, cx, cy, 0,
                                 HWND_TOP, 1, &fcf, nullptr);
        PmDriveRunUntilIdle();
        return f;
    }
};

TEST_F(WinFrame, DraggingTheTitleBarMovesTheFrame)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    HWND tb = WinWindowFromID(f, FID_TITLEBAR);
    ASSERT_NE(tb, 0u);
    POINTL p = PmDriveWindowCentre(tb);
    PmDriveMouseMove(p.x, p.y);
    PmDriveMouseDown(p.x, p.y, 1);
    PmDriveRunUntilIdle();
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), tb);
    struct Row { const char *name; LONG dx, dy; } steps[] = {
        {"right and down", 30, -20},
        {"further", 50, -40},
        {"back left beyond the start", -10, 5},
    };
    for (const Row &s : steps)
    {
        SCOPED_TRACE(s.name);
        PmDriveMouseMove(p.x + s.dx, p.y + s.dy);
        PmDriveRunUntilIdle();
        SWP swp;
        WinQueryWindowPos(f, &swp);
        EXPECT_EQ(swp.x, 100 + s.dx);
        EXPECT_EQ(swp.y, 100 + s.dy);
    }
    PmDriveMouseUp(p.x - 10, p.y + 5, 1);
    PmDriveRunUntilIdle();
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    PmDriveMouseMove(p.x + 100, p.y);
    PmDriveRunUntilIdle();
    SWP swp;
    WinQueryWindowPos(f, &swp);
    EXPECT_EQ(swp.x, 90) << "after the release the frame stays";
}

// The system menu's Move moves the frame from the keyboard: arrows by 8 pixels, with Ctrl by
// 1; Enter keeps the place, Esc puts the frame back; the focus returns to where it was.
TEST_F(WinFrame, MoveFromTheSystemMenuMovesTheFrameWithTheArrowKeys)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    HWND ef = WinCreateWindow(f, WC_ENTRYFIELD, "1.0", WS_VISIBLE, 10, 10, 80, 20, f, HWND_TOP, 5, nullptr, nullptr);
    ASSERT_NE(ef, 0u);
    WinSetFocus(HWND_DESKTOP, ef);
    auto expectAt = [f](LONG x, LONG y) {
        SWP swp;
        WinQueryWindowPos(f, &swp);
        EXPECT_EQ(swp.x, x);
        EXPECT_EQ(swp.y, y);
    };
    auto startMove = [f]() {
        WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
        PmDriveRunUntilIdle();
    };
    struct Row { const char *name; USHORT vk; USHORT mods; LONG x, y; } keys[] = {
        {"Right", VK_RIGHT, 0, 108, 100},
        {"Up", VK_UP, 0, 108, 108},
        {"Ctrl+Left", VK_LEFT, KC_CTRL, 107, 108},
        {"Ctrl+Down", VK_DOWN, KC_CTRL, 107, 107},
        {"Down", VK_DOWN, 0, 107, 99},
        {"a character does nothing", 0, 0, 107, 99},
        {"Enter keeps the place", VK_ENTER, 0, 107, 99},
        {"after the move the arrows are the entry field's", VK_LEFT, 0, 107, 99},
    };
    startMove();
    for (const Row &r : keys)
    {
        SCOPED_TRACE(r.name);
        if (r.vk)
            PmDriveKey(r.vk, r.mods);
        else
            PmDriveChar('x');
        PmDriveRunUntilIdle();
        expectAt(r.x, r.y);
    }
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ef) << "the focus is back in the entry field";
    char text[16] = "";
    WinQueryWindowText(ef, sizeof text, text);
    EXPECT_STREQ(text, "1.0") << "no key of the move reached the entry field";

    startMove();
    PmDriveKey(VK_LEFT, 0);
    PmDriveKey(VK_LEFT, 0);
    PmDriveRunUntilIdle();
    expectAt(91, 99);
    PmDriveKey(VK_ESC, 0);
    PmDriveRunUntilIdle();
    {
        SCOPED_TRACE("Esc puts the frame back");
        expectAt(107, 99);
    }
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ef);

    // the pointer drag still moves the frame, and ends a keyboard move
    startMove();
    HWND tb = WinWindowFromID(f, FID_TITLEBAR);
    POINTL p = PmDriveWindowCentre(tb);
    PmDriveMouseMove(p.x, p.y);
    PmDriveMouseDown(p.x, p.y, 1);
    PmDriveMouseMove(p.x + 20, p.y + 10);
    PmDriveMouseUp(p.x + 20, p.y + 10, 1);
    PmDriveRunUntilIdle();
    expectAt(127, 109);
    PmDriveKey(VK_RIGHT, 0);
    PmDriveRunUntilIdle();
    {
        SCOPED_TRACE("the keyboard move ended with the drag");
        expectAt(127, 109);
    }
}

// A keyboard move that another Alt+Space interrupts ends there, and the keyboard goes back
// to where it was before the move once the menu closes, whichever way it closes.
TEST_F(WinFrame, AKeyboardMoveInterruptedByAltSpaceLeavesTheKeyboardWorking)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    HWND ef = WinCreateWindow(f, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 80, 20, f, HWND_TOP, 5, nullptr, nullptr);
    ASSERT_NE(ef, 0u);
    WinSetActiveWindow(HWND_DESKTOP, f);
    WinSetFocus(HWND_DESKTOP, ef);
    struct Row
    {
        const char *name;
        USHORT closeKey;        // closes the menu: Esc, or Enter on the highlighted Move
        LONG x;                 // where the frame is after the closing key and a Right
        const char *text;       // the entry field's text after that and a typed character
    } rows[] = {
        {"menu closed with Esc", VK_ESC, 108, "a"},
        {"Move chosen again", VK_NEWLINE, 124, "ab"},
    };
    char typed = 'a';
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
        PmDriveRunUntilIdle();
        PmDriveKey(VK_RIGHT, 0);
        PmDriveKey(VK_SPACE, KC_ALT);
        PmDriveRunUntilIdle();
        EXPECT_NE(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(f, FID_TITLEBAR)) << "the menu has the keyboard";
        PmDriveKey(row.closeKey, 0);
        PmDriveKey(VK_RIGHT, 0);                    // moves a new move, or the entry field's cursor
        if (row.closeKey == VK_NEWLINE)
            PmDriveKey(VK_ENTER, 0);                // ends the new move
        PmDriveRunUntilIdle();
        SWP swp;
        WinQueryWindowPos(f, &swp);
        EXPECT_EQ(swp.x, row.x);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ef);
        PmDriveChar(typed++);
        PmDriveRunUntilIdle();
        char text[16] = "";
        WinQueryWindowText(ef, sizeof text, text);
        EXPECT_STREQ(text, row.text);
    }
}

TEST_F(WinFrame, TitleGoesToTheTitleBarAndTheSurface)
{
    HWND f = MakeFrame(FCF_TITLEBAR);
    EXPECT_STREQ(HeadlessSurfaceTitle(PmDriveSurfaceOf(f)), "Title");
    ASSERT_TRUE(WinSetWindowText(f, "Caf\x82"));
    EXPECT_STREQ(HeadlessSurfaceTitle(PmDriveSurfaceOf(f)), "Caf\xC3\xA9");
    char buf[16];
    WinQueryWindowText(WinWindowFromID(f, FID_TITLEBAR), sizeof buf, buf);
    EXPECT_STREQ(buf, "Caf\x82");
}

TEST_F(WinFrame, SystemMenuHoldsThePullDownTheProgramExtends)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU);
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    ASSERT_NE(sys, 0u);
    USHORT id = SHORT1FROMMR(WinSendMsg(sys, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID));
    EXPECT_EQ(id, SC_SYSMENU);
    MENUITEM mi;
    memset(&mi, 0, sizeof mi);
    ASSERT_TRUE(WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi)));
    ASSERT_NE(mi.hwndSubMenu, 0u);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 4);
    MENUITEM about = {MIT_END, MIS_TEXT, 0, 256, 0, 0};
    WinSendMsg(mi.hwndSubMenu, MM_INSERTITEM, MPFROMP(&about), MPFROMP("~About..."));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 5);
    // the pull-down goes with its frame
    HWND pull = mi.hwndSubMenu;
    WinDestroyWindow(f);
    EXPECT_FALSE(WinIsWindow(hab, pull));
}

TEST_F(WinFrame, SystemCommandsAndTheDesktopsCloseRequest)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    MsgLogWatch(f, false);
    struct Row { const char *name; std::function<void()> act; ULONG expect; } rows[] = {
        {"SC_CLOSE", [f] { WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID); }, WM_CLOSE},
        {"the desktop's close button", [f] {
             PMEVENT ev = {};
             ev.type = PMEV_SURFACECLOSE;
             ev.surface = PmDriveSurfaceOf(f);
             HeadlessPostEvent(&ev);
         }, WM_CLOSE},
        {"Alt+F4", [f] {
             WinSetActiveWindow(HWND_DESKTOP, f);
             PmDriveKey(VK_F4, KC_ALT);
         }, WM_CLOSE},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        MsgLogClear();
        r.act();
        bool closed = false;
        for (const MsgSeen &s : g_msgLog.seen)
            closed |= s.msg == WM_CLOSE;
        EXPECT_FALSE(closed) << "WM_CLOSE is posted, not sent";
        // WM_CLOSE of a plain frame ends the loop: take the messages one by one
        QMSG q;
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE))
            if (q.msg != WM_QUIT)
                WinDispatchMsg(hab, &q);
        closed = false;
        for (const MsgSeen &s : g_msgLog.seen)
            closed |= s.msg == r.expect && s.posted;
        EXPECT_TRUE(closed);
    }
}

TEST_F(WinFrame, MinimizeButtonMinimizesAndTheDesktopRestores)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_MINBUTTON);
    HWND mm = WinWindowFromID(f, FID_MINMAX);
    ASSERT_NE(mm, 0u);
    SWP tb, b;
    WinQueryWindowPos(WinWindowFromID(f, FID_TITLEBAR), &tb);
    WinQueryWindowPos(mm, &b);
    EXPECT_EQ(b.x, tb.x + tb.cx) << "the button ends the title bar row";
    PmDriveClickWindow(mm);
    PmDriveRunUntilIdle();
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    PMEVENT ev = {};
    ev.type = PMEV_SURFACEMINIMIZED;
    ev.surface = PmDriveSurfaceOf(f);
    ev.down = 0;
    HeadlessPostEvent(&ev);
    PmDriveRunUntilIdle();
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID);
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPVOID);
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
}

TEST_F(WinFrame, ClickingAFrameActivatesIt)
{
    HWND a = MakeFrame(FCF_TITLEBAR, 10, 10, 100, 80);
    HWND b = MakeFrame(FCF_TITLEBAR, 300, 10, 100, 80);
    WinSetActiveWindow(HWND_DESKTOP, b);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    PmDriveClickAt(50, 30);
    PmDriveRunUntilIdle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
}

// The keys that open the system menu of the active frame, and what a following Alt does:
// the Alt of Alt+Space, reported again as held when the pull-down takes the keyboard (as the
// desktop does when a window gains the focus), leaves it open; a fresh Alt press closes it.
TEST_F(WinFrame, SystemMenuKeysOpenTheMenuOfTheActiveFrame)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU);
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    MENUITEM mi;
    memset(&mi, 0, sizeof mi);
    ASSERT_TRUE(WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&mi)));
    auto key = [](PMEVENTTYPE type, USHORT vk, USHORT mods, bool held) {
        PMEVENT ev = {};
        ev.type = type;
        ev.vk = vk;
        ev.mods = mods;
        ev.repeat = held ? 1 : 0;
        HeadlessPostEvent(&ev);
    };
    struct Row
    {
        const char *name;
        USHORT vk, mods;        // the key that opens it, pressed and released
        int after;              // then Alt: 0 nothing, 1 reported again as held, 2 pressed afresh
        bool open;
    } rows[] = {
        {"Alt+Space", VK_SPACE, KC_ALT, 0, true},
        {"Alt+Space, its Alt reported again as held", VK_SPACE, KC_ALT, 1, true},
        {"Alt+Space, then a fresh Alt press", VK_SPACE, KC_ALT, 2, false},
        {"Shift+Esc", VK_ESC, KC_SHIFT, 0, true},
        {"Shift+Esc, then a fresh Alt press", VK_ESC, KC_SHIFT, 2, false},
        {"Space alone", VK_SPACE, 0, 0, false},
        {"Esc alone", VK_ESC, 0, 0, false},
        {"Ctrl+Alt+Space", VK_SPACE, KC_CTRL | KC_ALT, 0, false},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        WinSetActiveWindow(HWND_DESKTOP, f);
        PmDriveRunUntilIdle();
        ASSERT_FALSE(WinIsWindowVisible(mi.hwndSubMenu));
        if (r.mods & KC_ALT)
            key(PMEV_KEYDOWN, VK_ALT, KC_ALT, false);
        PmDriveKey(r.vk, r.mods);
        PmDriveRunUntilIdle();
        if (r.after)
        {
            key(PMEV_KEYDOWN, VK_ALT, KC_ALT, r.after == 1);
            key(PMEV_KEYUP, VK_ALT, 0, false);
            PmDriveRunUntilIdle();
        }
        EXPECT_EQ(WinIsWindowVisible(mi.hwndSubMenu) != FALSE, r.open);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f) << "the frame stays active while its menu is open";
        if (WinIsWindowVisible(mi.hwndSubMenu))
            PmDriveKey(VK_ESC, 0);
        PmDriveRunUntilIdle();
    }
}

// The system menu offers Restore only while the frame is minimised and Minimize only while it
// is not, whether the state changed through the menu's commands or on the desktop.
TEST_F(WinFrame, SystemMenuOffersRestoreOrMinimizeToSuitTheState)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    ASSERT_NE(sys, 0u);
    auto disabled = [&](USHORT id) {
        return (SHORT1FROMMR(WinSendMsg(sys, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                        MPFROMSHORT(MIA_DISABLED))) & MIA_DISABLED) != 0;
    };
    struct
    {
        const char *name;
        int step;               // 0 none, 1 SC_MINIMIZE, 2 SC_RESTORE, 3 desktop minimises, 4 desktop restores
        bool restoreOff, minimizeOff;
    } rows[] = {
        {"a new frame", 0, true, false},
        {"minimised from the menu", 1, false, true},
        {"restored from the menu", 2, true, false},
        {"minimised on the desktop", 3, false, true},
        {"restored on the desktop", 4, true, false},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.step == 1 || row.step == 2)
            WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(row.step == 1 ? SC_MINIMIZE : SC_RESTORE), MPVOID);
        if (row.step == 3 || row.step == 4)
        {
            PMEVENT ev = {};
            ev.type = PMEV_SURFACEMINIMIZED;
            ev.surface = PmDriveSurfaceOf(f);
            ev.down = row.step == 3;
            HeadlessPostEvent(&ev);
            PmDriveRunUntilIdle();
        }
        EXPECT_EQ(disabled(SC_RESTORE), row.restoreOff);
        EXPECT_EQ(disabled(SC_MINIMIZE), row.minimizeOff);
        EXPECT_FALSE(disabled(SC_CLOSE));
    }
}

// A frame shown partly off the 640 by 480 desktop is moved on to it; one larger than the
// desktop keeps its title bar (the top left corner) on it; one that fits keeps its place.
// The same holds for a frame created hidden and shown later and for one created visible.
TEST_F(WinFrame, AFrameIsShownOnTheDesktop)
{
    struct Row { const char *name; LONG x, y, cx, cy; LONG wantX, wantY; } rows[] = {
        {"fits: stays", 64, 64, 200, 150, 64, 64},
        {"touches every edge: stays", 0, 0, 640, 480, 0, 0},
        {"off the top", 64, 400, 200, 150, 64, 330},
        {"off the right", 500, 64, 200, 150, 440, 64},
        {"off the left and bottom", -30, -20, 200, 150, 0, 0},
        {"taller than the desktop: the top edge on it", 64, 64, 200, 600, 64, -120},
        {"wider than the desktop: the left edge on it", 64, 64, 700, 150, 0, 64},
    };
    for (const Row &r : rows)
    {
        for (bool createdVisible : {false, true})
        {
            SCOPED_TRACE(std::string(r.name) + (createdVisible ? ", created visible" : ", shown later"));
            ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
            HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Title", (createdVisible ? WS_VISIBLE : 0) | FS_DLGBORDER,
                                     r.x, r.y, r.cx, r.cy, 0, HWND_TOP, 1, &fcf, nullptr);
            ASSERT_NE(f, 0u);
            SWP swp;
            if (!createdVisible)
            {
                WinQueryWindowPos(f, &swp);
                EXPECT_EQ(swp.x, r.x) << "a hidden frame is not moved";
                WinShowWindow(f, TRUE);
            }
            PmDriveRunUntilIdle();
            WinQueryWindowPos(f, &swp);
            EXPECT_EQ(swp.x, r.wantX);
            EXPECT_EQ(swp.y, r.wantY);
            WinDestroyWindow(f);
        }
    }
}

// A frame the user drags partly off the desktop stays where it was dragged.
TEST_F(WinFrame, AShownFrameMovedOffTheDesktopStaysThere)
{
    HWND f = MakeFrame(FCF_TITLEBAR, 100, 100, 200, 150);
    WinSetWindowPos(f, NULLHANDLE, 560, -50, 0, 0, SWP_MOVE);
    SWP swp;
    WinQueryWindowPos(f, &swp);
    EXPECT_EQ(swp.x, 560);
    EXPECT_EQ(swp.y, -50);
}

TEST_F(WinFrame, ReservedChildIdsAreNeverHandedOutTwice)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    HWND tb = WinWindowFromID(f, FID_TITLEBAR);
    ASSERT_NE(tb, 0u);
    struct Row { const char *name; ULONG id; bool created; } rows[] = {
        {"the title bar's id", FID_TITLEBAR, false},
        {"the system menu's id", FID_SYSMENU, false},
        {"the title bar's id past 65535", 0x10000u + FID_TITLEBAR, false},
        {"a free id of the reserved range", FID_CLIENT, true},
        {"the same id again", FID_CLIENT, false},
        {"the id just below the range", 0x8001, true},
        {"no id, as templates give it, twice", 0xFFFF, true},
        {"no id a second time", 0xFFFF, true},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        HWND b = WinCreateWindow(f, WC_BUTTON, "x", WS_VISIBLE, 0, 0, 10, 10, f, HWND_TOP, row.id,
                                 nullptr, nullptr);
        EXPECT_EQ(b != NULLHANDLE, row.created);
        EXPECT_EQ(WinWindowFromID(f, FID_TITLEBAR), tb);
    }
    // Top-level windows share ids freely: a second frame has its own system pull-down.
    HWND g = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU);
    MENUITEM pull = {};
    HWND sys = WinWindowFromID(g, FID_SYSMENU);
    USHORT pullId = SHORT1FROMMR(WinSendMsg(sys, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID));
    WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(pullId, FALSE), MPFROMP(&pull));
    EXPECT_NE(pull.hwndSubMenu, 0u);
}

TEST_F(WinFrame, SiblingOrderFollowsCreationDestructionAndZOrderMoves)
{
    HWND f = MakeFrame(0);
    HWND a = WinCreateWindow(f, WC_BUTTON, "a", 0, 0, 0, 5, 5, f, HWND_TOP, 11, nullptr, nullptr);
    HWND b = WinCreateWindow(f, WC_BUTTON, "b", 0, 0, 0, 5, 5, f, HWND_TOP, 12, nullptr, nullptr);
    HWND c = WinCreateWindow(f, WC_BUTTON, "c", 0, 0, 0, 5, 5, f, HWND_BOTTOM, 13, nullptr, nullptr);
    HWND d = WinCreateWindow(f, WC_BUTTON, "d", 0, 0, 0, 5, 5, f, a, 14, nullptr, nullptr);
    auto order = [&] {
        std::string s;
        for (HWND w = WinQueryWindow(f, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        {
            char t[8];
            WinQueryWindowText(w, sizeof t, t);
            s += t;
        }
        std::string back;
        for (HWND w = WinQueryWindow(f, QW_BOTTOM); w; w = WinQueryWindow(w, QW_PREV))
        {
            char t[8];
            WinQueryWindowText(w, sizeof t, t);
            back.insert(0, t);
        }
        EXPECT_EQ(s, back) << "QW_PREV walks the same order backwards";
        return s;
    };
    EXPECT_EQ(order(), "badc");
    WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(order(), "cbad");
    WinSetWindowPos(b, d, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(order(), "cadb");
    WinDestroyWindow(a);
    EXPECT_EQ(order(), "cdb");
    WinDestroyWindow(b);
    EXPECT_EQ(order(), "cd");
    EXPECT_EQ(WinWindowFromID(f, 14), d);
}

// The keyboard going to another program deactivates the frame as activating another frame
// would: WM_ACTIVATE, then WM_SETFOCUS to the focus window, the title bar drawn inactive and
// an open menu closed. Coming back activates it again and the focus returns where it was.
TEST_F(WinFrame, AnotherProgramTakingTheKeyboardDeactivatesTheFrameUntilItComesBack)
{
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    HWND ef = WinCreateWindow(f, WC_ENTRYFIELD, "1.0", WS_VISIBLE, 10, 10, 80, 20, f, HWND_TOP, 5, nullptr, nullptr);
    ASSERT_NE(ef, 0u);
    WinSetFocus(HWND_DESKTOP, ef);
    PmDriveRunUntilIdle();
    POINTL title = PmDriveWindowCentre(WinWindowFromID(f, FID_TITLEBAR));
    auto titlePixel = [&] {
        PmDriveRunUntilIdle();
        SWP swp;
        WinQueryWindowPos(f, &swp);
        return FramePixel(f, title.x - swp.x, title.y - swp.y);
    };
    uint32_t active = titlePixel();
    auto focusEvent = [f](int down) {
        PMEVENT ev = {};
        ev.type = PMEV_SURFACEFOCUS;
        ev.surface = PmDriveSurfaceOf(f);
        ev.down = down;
        HeadlessPostEvent(&ev);
        PmDriveRunUntilIdle();
    };
    MsgLogWatch(f, false);
    MsgLogWatch(ef, false);
    MsgLogClear();

    focusEvent(0);
    // no window of the program becomes active or takes the focus in their place; the entry
    // field tells its owner it lost the focus (WM_CONTROL)
    ExpectMessages(f, {{WM_ACTIVATE, MSGF_SENT, MPFROMSHORT(FALSE), MPFROMHWND(NULLHANDLE)},
                       {WM_SETFOCUS, MSGF_SENT, MPFROMHWND(NULLHANDLE), MPFROMSHORT(FALSE)},
                       {WM_CONTROL, MSGF_SENT, MPFROM2SHORT(5, EN_KILLFOCUS), MPFROMHWND(ef)}},
                   "focus lost");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
    uint32_t inactive = titlePixel();
    EXPECT_NE(inactive, active) << "the title bar is drawn inactive";

    focusEvent(1);
    // nothing of the program was active or had the focus before
    ExpectMessages(f, {{WM_ACTIVATE, MSGF_SENT, MPFROMSHORT(TRUE), MPFROMHWND(NULLHANDLE)},
                       {WM_SETFOCUS, MSGF_SENT, MPFROMHWND(NULLHANDLE), MPFROMSHORT(TRUE)},
                       {WM_CONTROL, MSGF_SENT, MPFROM2SHORT(5, EN_SETFOCUS), MPFROMHWND(ef)}},
                   "focus back");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ef) << "the focus returns to the entry field";
    EXPECT_EQ(titlePixel(), active);

    // an open system menu closes, and the focus it held goes back to the entry field's frame
    WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    PmDriveRunUntilIdle();
    HWND menu = WinQueryFocus(HWND_DESKTOP);
    ASSERT_NE(menu, ef) << "the system menu is open";
    ASSERT_TRUE(WinIsWindowVisible(menu));
    focusEvent(0);
    EXPECT_FALSE(WinIsWindowVisible(menu));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
    focusEvent(1);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ef);
}

// A desktop that gives the keyboard to a frame it has minimised (a compositor does so when
// the window above it goes) makes nothing active over the active frame; when no frame is
// active, the keyboard goes to the frame that would take it from the minimised one.
TEST_F(WinFrame, TheKeyboardGivenToAMinimizedFrameGoesToTheWindowThatShouldHaveIt)
{
    HWND a = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, 40, 40);
    HWND b = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, 300, 40);
    WinSetActiveWindow(HWND_DESKTOP, b);
    WinSendMsg(b, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID);
    PmDriveRunUntilIdle();
    ASSERT_TRUE(WinQueryWindowULong(b, QWL_STYLE) & WS_MINIMIZED);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    auto focusEvent = [](HWND f, int down) {
        PMEVENT ev = {};
        ev.type = PMEV_SURFACEFOCUS;
        ev.surface = PmDriveSurfaceOf(f);
        ev.down = down;
        HeadlessPostEvent(&ev);
        PmDriveRunUntilIdle();
    };
    focusEvent(b, 1);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a) << "the active frame stays active";
    focusEvent(b, 0);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
    focusEvent(b, 1);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a) << "the keyboard came through the minimised frame";
}

// What the desktop is told each top-level window is: a frame of its own, a dialog kept with
// its owner, a title picture, or a short-lived pop-up.
TEST_F(WinFrame, EachTopLevelWindowTellsTheDesktopItsKind)
{
    HWND owner = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU);
    auto frame = [owner](ULONG fcf, bool owned) {
        return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", FS_DLGBORDER, 0, 0, 50, 40,
                               owned ? owner : NULLHANDLE, HWND_TOP, 2, &fcf, nullptr);
    };
    struct Row { const char *name; HWND hwnd; int kind; } rows[] = {
        {"a frame with a title bar", owner, PMSK_NORMAL},
        {"an owned frame (a message box)", frame(FCF_TITLEBAR, true), PMSK_DIALOG},
        {"an owned frame without title bar (a list picker)", frame(0, true), PMSK_DIALOG},
        {"an unowned frame without title bar (the splash)", frame(0, false), PMSK_SPLASH},
        {"a pull-down menu", WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 10, 10, owner, HWND_TOP, 3,
                                             nullptr, nullptr), PMSK_POPUP},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.hwnd, 0u);
        EXPECT_EQ(HeadlessSurfaceKind(PmDriveSurfaceOf(r.hwnd)), r.kind);
    }
}
