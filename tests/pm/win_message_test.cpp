// Windows and messages: handles, sending and posting, the loop, timers, window text,
// keyboard and mouse translation, resources before start-up.
#include "wintest.h"

#include <cstring>

static const char TEST_CLASS[] = "TestWindow";

static int s_calls;                 // messages the test procedure has seen
static std::vector<ULONG> s_order;  // messages (or window ids) in arrival order

static MRESULT EXPENTRY TestProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    ++s_calls;
    MsgLogAdd(hwnd, msg, mp1, mp2, false);
    if (msg == WM_DESTROY)
        s_order.push_back(WinQueryWindowUShort(hwnd, QWS_ID));
    if (msg == WM_USER)
        s_order.push_back(LONGFROMMP(mp1));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WinMessage : public WinTest
{
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        s_calls = 0;
        s_order.clear();
        ASSERT_TRUE(WinRegisterClass(hab, TEST_CLASS, TestProc, 0, 8));
    }
    HWND Top(ULONG style = WS_VISIBLE, LONG x = 10, LONG y = 10, LONG cx = 100, LONG cy = 80)
    {
        return WinCreateWindow(HWND_DESKTOP, TEST_CLASS, "top", style, x, y, cx, cy, 0, HWND_TOP, 1, nullptr, nullptr);
    }
    HWND Child(HWND parent, ULONG id, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE)
    {
        return WinCreateWindow(parent, TEST_CLASS, "", style, x, y, cx, cy, parent, HWND_BOTTOM, id, nullptr, nullptr);
    }
};

TEST_F(WinMessage, DestroyedHandleIsNeverReachedAndNotReusedAtOnce)
{
    HWND first = WinCreateWindow(HWND_OBJECT, TEST_CLASS, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(WinIsWindow(hab, first));
    ASSERT_TRUE(WinDestroyWindow(first));
    EXPECT_FALSE(WinIsWindow(hab, first));
    EXPECT_FALSE(WinDestroyWindow(first));

    s_calls = 0;
    EXPECT_EQ(WinSendMsg(first, WM_USER, MPFROMLONG(1), MPVOID), (MRESULT)0);
    EXPECT_FALSE(WinPostMsg(first, WM_USER, MPVOID, MPVOID));
    EXPECT_EQ(s_calls, 0) << "a message reached a destroyed window";

    // many windows later, none of them answers to the old handle
    std::vector<HWND> made;
    for (int i = 0; i < 300; ++i)
    {
        HWND h = WinCreateWindow(HWND_OBJECT, TEST_CLASS, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 2, nullptr, nullptr);
        ASSERT_NE(h, 0u);
        EXPECT_NE(h, first);
        EXPECT_NE(h & 0xFFFF0000u, 0u) << "a window handle collides with the reserved ones";
        made.push_back(h);
        if (i % 2)
            WinDestroyWindow(h);
    }
    EXPECT_FALSE(WinIsWindow(hab, first));
    EXPECT_EQ(WinQueryWindowUShort(first, QWS_ID), 0);
    EXPECT_EQ(WinWindowFromID(HWND_OBJECT, 1), 0u);
}

TEST_F(WinMessage, SendCallsAtOncePostQueuesInOrder)
{
    HWND h = Top();
    s_order.clear();
    WinPostMsg(h, WM_USER, MPFROMLONG(1), MPVOID);
    WinPostMsg(h, WM_USER, MPFROMLONG(2), MPVOID);
    WinSendMsg(h, WM_USER, MPFROMLONG(3), MPVOID);
    EXPECT_EQ(s_order, (std::vector<ULONG>{3}));
    PmDriveRunUntilIdle();
    EXPECT_EQ(s_order, (std::vector<ULONG>{3, 1, 2}));
}

TEST_F(WinMessage, QuitEndsGetMsgAfterEarlierMessages)
{
    HWND h = Top();
    WinPostMsg(h, WM_USER, MPFROMLONG(5), MPVOID);
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    QMSG q;
    s_order.clear();
    int loops = 0;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0) && loops++ < 100)
        WinDispatchMsg(hab, &q);
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
    EXPECT_EQ(s_order, (std::vector<ULONG>{5}));
}

TEST_F(WinMessage, GetMsgWithoutInputEndsInsteadOfHanging)
{
    // the headless backend without a script has no more input: the program is asked to end
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
}

TEST_F(WinMessage, DestroyTellsTheParentBeforeItsChildrenAndTakesOwnedTopLevels)
{
    HWND top = Top();
    HWND a = Child(top, 11, 0, 0, 10, 10);
    Child(a, 12, 0, 0, 5, 5);
    Child(top, 13, 20, 0, 10, 10);
    HWND owned = WinCreateWindow(HWND_DESKTOP, TEST_CLASS, "", 0, 0, 0, 5, 5, top, HWND_TOP, 14, nullptr, nullptr);
    ASSERT_NE(owned, 0u);
    s_order.clear();
    ASSERT_TRUE(WinDestroyWindow(top));
    EXPECT_EQ(s_order, (std::vector<ULONG>{14, 1, 11, 12, 13}));
    EXPECT_FALSE(WinIsWindow(hab, owned));
    EXPECT_FALSE(WinIsWindow(hab, a));
}

TEST_F(WinMessage, TimerFiresOncePerPeriodOnTheVirtualClock)
{
    HWND h = Top();
    PmDriveRunUntilIdle();
    ASSERT_EQ(WinStartTimer(hab, h, 7, 1000), 7u);
    auto timers = [] {
        int n = 0;
        for (const MsgSeen &s : g_msgLog.seen)
            n += s.msg == WM_TIMER && SHORT1FROMMP(s.mp1) == 7;
        g_msgLog.seen.clear();
        return n;
    };
    g_msgLog.seen.clear();
    PmDriveAdvance(999);
    EXPECT_EQ(timers(), 0) << "before the period is over";
    PmDriveAdvance(1);
    EXPECT_EQ(timers(), 1);
    PmDriveAdvance(10000);
    EXPECT_EQ(timers(), 1) << "a long step of the clock gives one message, not ten";
    // restarting replaces the timer: its period starts again
    WinStartTimer(hab, h, 7, 500);
    PmDriveAdvance(500);
    EXPECT_EQ(timers(), 1);
    ASSERT_TRUE(WinStopTimer(hab, h, 7));
    PmDriveAdvance(5000);
    EXPECT_EQ(timers(), 0);
    EXPECT_FALSE(WinStopTimer(hab, h, 7));
}

TEST_F(WinMessage, TimerOfADestroyedWindowStops)
{
    HWND h = Top();
    WinStartTimer(hab, h, 3, 100);
    WinDestroyWindow(h);
    s_calls = 0;
    PmDriveAdvance(1000);
    EXPECT_EQ(s_calls, 0);
    EXPECT_FALSE(WinStopTimer(hab, h, 3));
}

TEST_F(WinMessage, QueryWindowTextCountsTheNulInTheSize)
{
    HWND h = Top();
    ASSERT_TRUE(WinSetWindowText(h, "Hello"));
    EXPECT_EQ(WinQueryWindowTextLength(h), 5);
    struct Row { const char *name; LONG size; LONG length; const char *text; } rows[] = {
        {"no room", 0, 0, ""},
        {"room for the NUL only", 1, 0, ""},
        {"one character", 2, 1, "H"},
        {"one short", 5, 4, "Hell"},
        {"exact", 6, 5, "Hello"},
        {"roomy", 100, 5, "Hello"},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        char buf[16];
        memset(buf, 'x', sizeof buf);
        LONG n = WinQueryWindowText(h, r.size, buf);
        EXPECT_EQ(n, r.length);
        if (r.size > 0)
        {
            EXPECT_STREQ(buf, r.text);
        }
        else
            EXPECT_EQ(buf[0], 'x') << "nothing may be written into a buffer of size 0";
    }
    EXPECT_EQ(WinQueryWindowText(h, 10, nullptr), 0);
}

TEST_F(WinMessage, WindowWordsAndQueries)
{
    HWND top = Top(WS_VISIBLE | WS_CLIPCHILDREN);
    HWND a = Child(top, 21, 1, 2, 3, 4);
    HWND b = Child(top, 22, 5, 6, 7, 8);
    int thing = 0;
    EXPECT_TRUE(WinSetWindowPtr(a, QWL_USER, &thing));
    EXPECT_EQ(WinQueryWindowPtr(a, QWL_USER), &thing);
    EXPECT_EQ(WinQueryWindowPtr(b, QWL_USER), nullptr);
    EXPECT_FALSE(WinSetWindowULong(a, 4096, 1)) << "outside the window words";
    EXPECT_EQ(WinQueryWindowUShort(b, QWS_ID), 22);
    EXPECT_EQ(WinQueryWindowULong(top, QWL_STYLE) & WS_CLIPCHILDREN, WS_CLIPCHILDREN);
    EXPECT_EQ(WinWindowFromID(top, 22), b);
    EXPECT_EQ(WinQueryWindow(top, QW_TOP), a);
    EXPECT_EQ(WinQueryWindow(a, QW_NEXT), b);
    EXPECT_EQ(WinQueryWindow(b, QW_PARENT), top);
    EXPECT_EQ(WinQueryWindow(b, QW_OWNER), top);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(b, &swp));
    EXPECT_EQ(swp.x, 5);
    EXPECT_EQ(swp.cy, 8);
    ASSERT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &swp));
    EXPECT_EQ(swp.cx, 640);
    EXPECT_EQ(swp.cy, 480);
    POINTL pt = {0, 0};
    WinMapWindowPoints(b, HWND_DESKTOP, &pt, 1);
    EXPECT_EQ(pt.x, 15);
    EXPECT_EQ(pt.y, 16);
    POINTL in = {6, 7};
    EXPECT_EQ(WinWindowFromPoint(top, &in, TRUE), b);
}

TEST_F(WinMessage, KeysBecomeCharMessagesToTheFocus)
{
    HWND top = Top();
    HWND c = Child(top, 31, 0, 0, 10, 10);
    WinSetFocus(HWND_DESKTOP, c);
    PmDriveRunUntilIdle();
    g_msgLog.seen.clear();

    PMEVENT ev = {};
    ev.type = PMEV_KEYDOWN;
    ev.vk = VK_TAB;
    ev.mods = KC_SHIFT;
    HeadlessPostEvent(&ev);
    ev.repeat = 1;
    HeadlessPostEvent(&ev);
    ev.type = PMEV_KEYUP;
    HeadlessPostEvent(&ev);
    PmDriveChar('a');
    PmDriveRunUntilIdle();

    struct Row { const char *name; USHORT flags; USHORT ch, vk; } rows[] = {
        {"press", KC_VIRTUALKEY | KC_SHIFT, 0, VK_TAB},
        {"repeat", KC_VIRTUALKEY | KC_SHIFT | KC_PREVDOWN, 0, VK_TAB},
        {"release", KC_VIRTUALKEY | KC_SHIFT | KC_KEYUP, 0, VK_TAB},
        {"typed character", KC_CHAR, 'a', 0},
    };
    std::vector<MsgSeen> chars;
    for (const MsgSeen &s : g_msgLog.seen)
        if (s.msg == WM_CHAR)
            chars.push_back(s);
    ASSERT_EQ(chars.size(), 4u * 2) << "each reaches the focus and then, unhandled, its owner";
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(rows[i].name);
        const MsgSeen &s = chars[i * 2];
        EXPECT_TRUE(s.posted);
        EXPECT_EQ(SHORT1FROMMP(s.mp1), rows[i].flags);
        EXPECT_EQ(CHAR3FROMMP(s.mp1), 1) << "repeat count";
        EXPECT_EQ(SHORT1FROMMP(s.mp2), rows[i].ch);
        EXPECT_EQ(SHORT2FROMMP(s.mp2), rows[i].vk);
        EXPECT_FALSE(chars[i * 2 + 1].posted);
    }
}

TEST_F(WinMessage, F1IsHelpPassedToTheOwner)
{
    HWND top = Top();
    HWND c = Child(top, 41, 0, 0, 10, 10);
    WinSetFocus(HWND_DESKTOP, c);
    PmDriveRunUntilIdle();
    g_msgLog.seen.clear();
    PmDriveKey(VK_F1, 0);
    PmDriveRunUntilIdle();
    std::vector<MsgSeen> help;
    for (const MsgSeen &s : g_msgLog.seen)
        if (s.msg == WM_HELP)
            help.push_back(s);
    ASSERT_EQ(help.size(), 2u) << "the focus window, then its owner";
    EXPECT_TRUE(help[0].posted);
    EXPECT_EQ(SHORT1FROMMP(help[0].mp1), 41);
    EXPECT_EQ(SHORT1FROMMP(help[0].mp2), CMDSRC_OTHER);
    for (const MsgSeen &s : g_msgLog.seen)
        EXPECT_NE(s.msg, (ULONG)WM_CHAR) << "F1 is help, not a character";
}

TEST_F(WinMessage, MouseGoesToTheDeepestEnabledWindowInItsCoordinates)
{
    HWND top = Top(WS_VISIBLE, 100, 100, 100, 80);
    HWND c = Child(top, 51, 10, 10, 40, 30);
    HWND off = Child(top, 52, 60, 10, 20, 20, WS_VISIBLE | WS_DISABLED);
    PmDriveRunUntilIdle();
    MsgLogClear();
    PmDriveClickAt(100 + 10 + 5, 100 + 10 + 7);
    PmDriveRunUntilIdle();
    std::vector<MsgSeen> downs;
    for (const MsgSeen &s : g_msgLog.seen)
        if (s.msg == WM_BUTTON1DOWN)
            downs.push_back(s);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(downs[0].mp1), 5);
    EXPECT_EQ(SHORT2FROMMP(downs[0].mp1), 7);

    MsgLogClear();
    PmDriveClickWindow(off);
    PmDriveRunUntilIdle();
    for (const MsgSeen &s : g_msgLog.seen)
        EXPECT_NE(s.msg, (ULONG)WM_BUTTON1DOWN) << "a disabled window got a click";

    // the capture wins over the window under the pointer
    WinSetCapture(HWND_DESKTOP, c);
    MsgLogClear();
    PmDriveClickAt(5, 5);
    PmDriveRunUntilIdle();
    downs.clear();
    for (const MsgSeen &s : g_msgLog.seen)
        if (s.msg == WM_BUTTON1DOWN)
            downs.push_back(s);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ((SHORT)SHORT1FROMMP(downs[0].mp1), 5 - 110);
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

TEST_F(WinMessage, SwitchEntryTitleReadsNoMoreThanItsField)
{
    HWND top = Top();
    SWCNTRL sw;
    memset(&sw, 0, sizeof sw);
    sw.hwnd = top;
    memset(sw.szSwtitle, 'A', sizeof sw.szSwtitle);     // no NUL at all
    sw.szSwtitle[0] = (char)0x82;                         // e acute in code page 437
    EXPECT_NE(WinAddSwitchEntry(&sw), 0u);
    std::string title = HeadlessSurfaceTitle(PmDriveSurfaceOf(top));
    EXPECT_EQ(title.substr(0, 2), "\xC3\xA9");
    EXPECT_EQ(title.size(), 2u + 62u) << "63 characters at most";
}

TEST_F(WinMessage, ClipboardConvertsBetweenCodePage437AndUtf8)
{
    PmClipboardSetText("\xE6m");
    EXPECT_STREQ(HeadlessClipboard(), "\xC2\xB5m");
    HeadlessSetClipboard("\xE2\x82\xAC 5");                 // the euro sign has no code page 437 form
    char *t = PmClipboardGetText();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "? 5");
    free(t);
    HeadlessSetClipboard("");
    EXPECT_EQ(PmClipboardGetText(), nullptr);
}

// ---- before the window system starts

static const RESTEXT kStrings[] = {{2, "Tarnovelquimbrastone"}, {7, ""}};
static const RESTEXT kMessages[] = {{10, "Failed to load help manager."}};
static const PMRESOURCES kRes = {kStrings, 2, kMessages, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

TEST(WinBeforeStart, StringsLoadAndNothingCrashes)
{
    PmSetResources(&kRes);
    char buf[8];
    struct Row { const char *name; ULONG id; LONG size; LONG length; const char *text; } rows[] = {
        {"cut to the buffer", 2, 8, 7, "Tarnove"},
        {"size one", 2, 1, 0, ""},
        {"missing", 3, 8, 0, ""},
        {"empty string", 7, 8, 0, ""},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(WinLoadString(0, NULLHANDLE, r.id, r.size, buf), r.length);
        EXPECT_STREQ(buf, r.text);
    }
    EXPECT_EQ(WinLoadString(0, NULLHANDLE, 2, 0, buf), 0);
    EXPECT_EQ(WinLoadString(0, NULLHANDLE, 2, -5, buf), 0);
    EXPECT_EQ(WinLoadMessage(0, NULLHANDLE, 10, 8, buf), 7);

    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 1, nullptr), 0u);
    EXPECT_EQ(WinCreateMsgQueue(0, 0), 0u);
    QMSG q;
    EXPECT_FALSE(WinGetMsg(0, &q, 0, 0, 0));
    EXPECT_EQ(WinStartTimer(0, 0, 1, 10), 0u);
    PmSetResources(nullptr);
}
