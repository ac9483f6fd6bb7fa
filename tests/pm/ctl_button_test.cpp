// Push and user buttons: the pressed state their owner paints, the command a click posts,
// Space, and the keys they hand on.
#include "ctltest.h"

// Each test puts one button on an owner window that records what the button sends or posts to it,
// then compares that record with the expected events. Input comes as driven pointer moves or as
// direct messages. Run lets the queue work, so a posted command shows up only after it, and Take
// empties the record. MakeButton hands over a button with an empty record, and Seen reduces what
// follows to text. A missing Run or Take would mix the events of one step into the next.
class ButtonTest : public CtlTest
{
protected:
    HWND MakeButton(ULONG style, USHORT id = 10)
    {
        // The default id 10 is the first number in the expected event texts below. The events of
        // creation and first painting are taken here, so a test starts with an empty record.
        HWND b = Create(WC_BUTTON, "Go", WS_VISIBLE | style, 20, 20, 80, 30, id);
        Run();
        Take();
        return b;
    }
    // The BN_PAINT states and commands since the last call, as text.
    std::vector<std::string> Seen()
    {
        // Take empties the whole record, so events filtered out here are gone for later calls too.
        std::vector<std::string> out;
        for (const CtlEvent &e : Take())
            if ((e.msg == WM_CONTROL && e.code == BN_PAINT) || e.msg == WM_COMMAND || e.msg == WM_HELP ||
                e.msg == WM_SYSCOMMAND)
                out.push_back(CtlEventText(e));
        return out;
    }
};

TEST_F(ButtonTest, UserButtonPaintsPressedStateAsThePointerGoesDownOutInAndUp)
{
    HWND b = MakeButton(BS_USERBUTTON);
    // The button is 80 by 30, so x 40 is its middle and x 200 lies well past its right edge.
    POINTL in = OnDesktop(b, 40, 15), out = OnDesktop(b, 200, 15);
    struct Step
    {
        const char *name;
        // A plain function pointer holds only a lambda without captures, which is why both points
        // are passed as arguments.
        void (*act)(POINTL in, POINTL out);
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"press inside", [](POINTL in, POINTL) { PmDriveMouseMove(in.x, in.y); PmDriveMouseDown(in.x, in.y, 1); },
         {"WM_CONTROL(10, 3, 0x0100) sent"}},
        {"move out", [](POINTL, POINTL out) { PmDriveMouseMove(out.x, out.y); },
         {"WM_CONTROL(10, 3, 0x0000) sent"}},
        {"move out further", [](POINTL, POINTL out) { PmDriveMouseMove(out.x + 5, out.y); }, {}},
        {"move back in", [](POINTL in, POINTL) { PmDriveMouseMove(in.x, in.y); },
         {"WM_CONTROL(10, 3, 0x0100) sent"}},
        {"release inside", [](POINTL in, POINTL) { PmDriveMouseUp(in.x, in.y, 1); },
         {"WM_CONTROL(10, 3, 0x0000) sent", "WM_COMMAND(10, 1, 0x0000) posted"}},
    };
    // The steps build on each other: each starts with the pointer and pressed state the last one
    // left, so their order matters. Moving further outside expects nothing, since a paint comes
    // only when the state changes.
    for (const Step &s : steps)
    {
        SCOPED_TRACE(s.name);
        s.act(in, out);
        Run();
        EXPECT_EQ(Seen(), s.expected);
    }
    // The release must give the capture back, or later pointer input would still go to this
    // button. The focus was never set here; the click brought it.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
}

TEST_F(ButtonTest, ReleaseOutsidePostsNoCommand)
{
    HWND b = MakeButton(BS_USERBUTTON);
    // Window coordinates start at the bottom left, so y -10 is just below the button.
    POINTL in = OnDesktop(b, 40, 15), out = OnDesktop(b, 40, -10);
    PmDriveMouseMove(in.x, in.y);
    PmDriveMouseDown(in.x, in.y, 1);
    PmDriveMouseMove(out.x, out.y);
    PmDriveMouseUp(out.x, out.y, 1);
    Run();
    EXPECT_TRUE(Take(WM_COMMAND).empty());
    EXPECT_EQ(WinSendMsg(b, BM_QUERYHILITE, 0, 0), (MRESULT)FALSE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(ButtonTest, ClickSendsTheMessageOfTheButtonStyle)
{
    const struct
    {
        const char *name;
        ULONG style;
        ULONG msg;
    } rows[] = {
        {"push button", BS_PUSHBUTTON, WM_COMMAND},
        {"user button", BS_USERBUTTON, WM_COMMAND},
        {"help button", BS_PUSHBUTTON | BS_HELP, WM_HELP},
        {"system command button", BS_PUSHBUTTON | BS_SYSCOMMAND, WM_SYSCOMMAND},
    };
    // Raised before each use, so the buttons get ids 21 to 24 and a message carrying another
    // button's id would be noticed.
    USHORT id = 20;
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        HWND b = MakeButton(row.style, ++id);
        PmDriveClickWindow(b);
        Run();
        std::vector<CtlEvent> got;
        for (const CtlEvent &e : Take())
            if (e.msg == WM_COMMAND || e.msg == WM_HELP || e.msg == WM_SYSCOMMAND)
                got.push_back(e);
        // A fatal check, because got[0] is read next.
        ASSERT_EQ(got.size(), 1u) << CtlEventsText(got);
        EXPECT_EQ(got[0].msg, row.msg);
        EXPECT_EQ(got[0].id, id);
        EXPECT_EQ(got[0].code, CMDSRC_PUSHBUTTON);
        EXPECT_TRUE(got[0].posted);
        // All rows create their button at the same place, so the old one must go before the next
        // is clicked.
        WinDestroyWindow(b);
    }
}

TEST_F(ButtonTest, StateCarriesDefaultAndDisabled)
{
    // Not made with MakeButton, which would take away the first paint that is examined here.
    HWND b = Create(WC_BUTTON, "", WS_VISIBLE | BS_USERBUTTON | BS_DEFAULT, 20, 20, 80, 30, 11);
    Run();
    std::vector<CtlEvent> paints = Take(WM_CONTROL, BN_PAINT);
    ASSERT_FALSE(paints.empty());
    // Only the last paint counts; how many there are is left open.
    EXPECT_EQ(paints.back().state, (ULONG)BDS_DEFAULT);

    WinEnableWindow(b, FALSE);
    Run();
    paints = Take(WM_CONTROL, BN_PAINT);
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().state, (ULONG)(BDS_DEFAULT | BDS_DISABLED));

    // A disabled button ignores the pointer.
    WinSendMsg(b, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
    WinSendMsg(b, WM_BUTTON1UP, MPFROM2SHORT(5, 5), 0);
    Run();
    EXPECT_TRUE(Take(WM_COMMAND).empty());
}

TEST_F(ButtonTest, SpacePressHilitesAndReleaseClicks)
{
    HWND b = MakeButton(BS_USERBUTTON);
    WinSetFocus(HWND_DESKTOP, b);
    Run();
    // Drops whatever the focus change caused, leaving only the events of the space bar.
    Take();
    // With false only the key press is sent; the release follows by hand below, so the state in
    // between can be checked.
    SendKey(b, VK_SPACE, 0, false);
    EXPECT_EQ(WinSendMsg(b, BM_QUERYHILITE, 0, 0), (MRESULT)TRUE);
    Run();
    EXPECT_EQ(Seen(), std::vector<std::string>{"WM_CONTROL(10, 3, 0x0100) sent"});
    WinSendMsg(b, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_KEYUP, 1, 0), MPFROM2SHORT(0, VK_SPACE));
    Run();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"WM_CONTROL(10, 3, 0x0000) sent", "WM_COMMAND(10, 1, 0x0000) posted"}));
}

TEST_F(ButtonTest, KeysItDoesNotUseGoToTheOwner)
{
    HWND b = MakeButton(BS_PUSHBUTTON);
    SendKey(b, VK_NEWLINE, 0, false);
    SendKey(b, VK_ESC, 0, false);
    SendKey(b, VK_TAB, 0, false);
    SendChar(b, 'x');
    std::vector<CtlEvent> chars = Take(WM_CHAR);
    ASSERT_EQ(chars.size(), 4u) << CtlEventsText(chars);
    EXPECT_EQ(chars[0].code, VK_NEWLINE);
    EXPECT_EQ(chars[1].code, VK_ESC);
    EXPECT_EQ(chars[2].code, VK_TAB);
    // The record holds a virtual key in code, but a typed character in state.
    EXPECT_EQ(chars[3].state, (ULONG)'x');
    // A command would be posted, so the queue must run before its absence means anything.
    Run();
    EXPECT_TRUE(Take(WM_COMMAND).empty());
}

TEST_F(ButtonTest, MessagesSetHiliteDefaultAndClick)
{
    HWND b = MakeButton(BS_USERBUTTON);
    // The answer is the state before the call, hence FALSE although the button is hilited
    // afterwards.
    EXPECT_EQ(WinSendMsg(b, BM_SETHILITE, MPFROMSHORT(TRUE), 0), (MRESULT)FALSE);
    EXPECT_EQ(WinSendMsg(b, BM_QUERYHILITE, 0, 0), (MRESULT)TRUE);
    WinSendMsg(b, BM_SETDEFAULT, MPFROMSHORT(TRUE), 0);
    EXPECT_TRUE(WinQueryWindowULong(b, QWL_STYLE) & BS_DEFAULT);
    Run();
    std::vector<CtlEvent> paints = Take(WM_CONTROL, BN_PAINT);
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().state, (ULONG)(BDS_HILITED | BDS_DEFAULT));

    WinSendMsg(b, BM_CLICK, 0, 0);
    Run();
    EXPECT_EQ(Take(WM_COMMAND).size(), 1u);
}

TEST_F(ButtonTest, TextChangeRepaintsAndIsKept)
{
    HWND b = MakeButton(BS_USERBUTTON);
    WinSetWindowText(b, "Other");
    char buf[16];
    // The length is answered without the closing NUL.
    EXPECT_EQ(WinQueryWindowText(b, sizeof buf, buf), 5);
    EXPECT_STREQ(buf, "Other");
    Run();
    EXPECT_EQ(Take(WM_CONTROL, BN_PAINT).size(), 1u);
}
