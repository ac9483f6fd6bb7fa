// Menus: the MM_ messages on a bar with one pull-down, as a frame's system menu is built,
// and choosing from the pull-down by key and by mouse.
#include "ctltest.h"

#include <string>

#define SYS_ID   0x8007         // the bar's one item, as the system menu's
#define ABOUT_ID 256

// The fixture rebuilds the menu pair for each test: one bar item with an empty text whose submenu
// is `pull`, holding Restore at position 0, Move at 1 and Close at 2. The positions and counts
// expected in the tests start from these three.
class MenuTest : public CtlTest
{
public:
    void SetUp() override
    {
        CtlTest::SetUp();
        bar = Create(WC_MENU, "", WS_VISIBLE, 0, 276, 24, 24, FID_SYSMENU);
        // Created without WS_VISIBLE and with no size, the pull-down stays hidden until the bar
        // opens it. Its parent is the desktop, so it is placed in desktop coordinates, and its
        // owner is the test's window, where the chosen commands arrive.
        pull = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, SYS_ID, nullptr, nullptr);
        ASSERT_NE(bar, NULLHANDLE);
        ASSERT_NE(pull, NULLHANDLE);
        AddItem(pull, MIS_TEXT | MIS_SYSCOMMAND, SC_RESTORE, "~Restore");
        AddItem(pull, MIS_TEXT | MIS_SYSCOMMAND, SC_MOVE, "~Move");
        AddItem(pull, MIS_TEXT | MIS_SYSCOMMAND, SC_CLOSE, "~Close\tAlt+F4");
        MENUITEM mi = {};
        mi.iPosition = 0;
        mi.afStyle = MIS_SUBMENU | MIS_SYSCOMMAND;
        mi.id = SYS_ID;
        // This handle is the only link between bar and pull-down. MM_QUERYITEM hands it back, and
        // searches with the submenu flag follow it.
        mi.hwndSubMenu = pull;
        WinSendMsg(bar, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(""));
        Run();
        // The result is dropped on purpose: events from the set-up leave the record, so Commands()
        // in a test reports only what that test caused.
        Take();
    }
    // Appends the item and answers its position. The SHORT cast restores the sign of the 16-bit
    // answer, so a refused insert compares equal to the negative MIT_ERROR and not to 65535.
    static LONG AddItem(HWND menu, USHORT style, USHORT id, const char *text)
    {
        MENUITEM mi = {};
        mi.iPosition = MIT_END;
        mi.afStyle = style;
        mi.id = id;
        return (SHORT)SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text)));
    }
    // The separator and the About item, added as the program adds them to its system menu.
    void AddAbout()
    {
        // The pull-down is reached from the bar alone, without using `pull`: position 0 gives the
        // id, the id gives the item, and the item gives the submenu's handle. A failed ASSERT here
        // leaves only this method, and the calling test goes on.
        USHORT id = (USHORT)SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0));
        MENUITEM sys = {};
        ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&sys)));
        MENUITEM rows[2] = {};
        rows[0].iPosition = MIT_END;
        rows[0].afStyle = MIS_SEPARATOR;
        rows[1].iPosition = MIT_END;
        // Without MIS_SYSCOMMAND the choice is posted as WM_COMMAND; the other items carry the
        // flag and post WM_SYSCOMMAND.
        rows[1].afStyle = MIS_TEXT;
        rows[1].id = ABOUT_ID;
        WinSendMsg(sys.hwndSubMenu, MM_INSERTITEM, MPFROMP(&rows[0]), MPFROMP(""));
        WinSendMsg(sys.hwndSubMenu, MM_INSERTITEM, MPFROMP(&rows[1]), MPFROMP("~About..."));
    }
    // Empties the event record through Take(), so each call answers only the commands since the
    // last one. Events other than the two command messages are thrown away.
    std::vector<std::string> Commands()
    {
        std::vector<std::string> out;
        for (const CtlEvent &e : Take())
            if (e.msg == WM_COMMAND || e.msg == WM_SYSCOMMAND)
                out.push_back(CtlEventText(e));
        return out;
    }
    void Open()
    {
        WinSendMsg(bar, MM_STARTMENUMODE, MPFROMSHORT(TRUE), 0);
        Run();
    }
    HWND bar = NULLHANDLE, pull = NULLHANDLE;
};

TEST_F(MenuTest, QueriesOnTheSystemMenuStructure)
{
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0)), SYS_ID);
    // With a single item at position 0, position 1 is the first one out of range.
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), 0)), MIT_ERROR);
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, 0, 0)), 1);

    MENUITEM mi = {};
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(SYS_ID, FALSE), MPFROMP(&mi)));
    EXPECT_EQ(mi.hwndSubMenu, pull);
    EXPECT_EQ(mi.iPosition, 0);
    EXPECT_TRUE(mi.afStyle & MIS_SUBMENU);

    // An item of the pull-down is found from the bar only when submenus are searched.
    EXPECT_FALSE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(SC_CLOSE, FALSE), MPFROMP(&mi)));
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(SC_CLOSE, TRUE), MPFROMP(&mi)));
    EXPECT_EQ(mi.id, SC_CLOSE);
    // The position counts within the menu that holds the item, not within the bar that was asked.
    EXPECT_EQ(mi.iPosition, 2);
    EXPECT_EQ(mi.afStyle, MIS_TEXT | MIS_SYSCOMMAND);

    char text[32];
    // The length counts the tilde but not the NUL: "~Move" gives 5.
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(pull, MM_QUERYITEMTEXT, MPFROM2SHORT(SC_MOVE, sizeof text), MPFROMP(text))), 5);
    EXPECT_STREQ(text, "~Move");
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(pull, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(SC_CLOSE, FALSE), 0)), 2);
}

TEST_F(MenuTest, InsertAnswersThePositionAndAttributesChange)
{
    // Three items stand at positions 0 to 2, so the next two land at 3 and 4 and the count becomes
    // 5.
    EXPECT_EQ(AddItem(pull, MIS_SEPARATOR, 0, ""), 3);
    EXPECT_EQ(AddItem(pull, MIS_TEXT, ABOUT_ID, "~About..."), 4);
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(pull, MM_QUERYITEMCOUNT, 0, 0)), 5);
    // A null item record is refused. Nothing is added either, or the count after the delete below
    // would be 5.
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(pull, MM_INSERTITEM, 0, MPFROMP("x"))), MIT_ERROR);

    // The second parameter is a mask and then the new values, so attributes outside the mask keep
    // their state.
    WinSendMsg(pull, MM_SETITEMATTR, MPFROM2SHORT(SC_MOVE, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(SC_MOVE, TRUE), MPFROMSHORT(MIA_DISABLED))),
              MIA_DISABLED);
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(ABOUT_ID, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    // Asking with the full mask also shows that no attribute besides MIA_CHECKED is set.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(ABOUT_ID, FALSE), MPFROMSHORT(0xFFFF))),
              MIA_CHECKED) << "set through the bar's submenu search";

    WinSendMsg(pull, MM_SETITEMTEXT, MPFROMSHORT(ABOUT_ID), MPFROMP("~Info"));
    char text[16];
    WinSendMsg(pull, MM_QUERYITEMTEXT, MPFROM2SHORT(ABOUT_ID, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~Info");
    // Delete answers the number of items left, 5 - 1 = 4, and the items behind move up: Move now
    // stands at position 0.
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(pull, MM_DELETEITEM, MPFROM2SHORT(SC_RESTORE, FALSE), 0)), 4);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0)), SC_MOVE);
}

TEST_F(MenuTest, ChoosingAboutPostsItsCommandToTheOwner)
{
    AddAbout();
    const struct
    {
        const char *name;
        void (*choose)(MenuTest *t);
    } rows[] = {
        {"mnemonic letter", [](MenuTest *t) { t->SendChar(t->pull, 'a'); }},
        {"mnemonic letter in capitals", [](MenuTest *t) { t->SendChar(t->pull, 'A'); }},
        {"arrow keys and Enter", [](MenuTest *t) {
             t->SendKey(t->pull, VK_DOWN);
             t->SendKey(t->pull, VK_DOWN);
             t->SendKey(t->pull, VK_DOWN);      // Restore, Move, Close, then past the separator
             t->SendKey(t->pull, VK_NEWLINE);
         }},
        {"Up wraps round to the last item", [](MenuTest *t) {
             t->SendKey(t->pull, VK_UP);
             t->SendKey(t->pull, VK_NEWLINE);
         }},
        {"mouse click on the item", [](MenuTest *t) {
             SWP swp;
             WinQueryWindowPos(t->pull, &swp);
             PmDriveClickAt(swp.x + swp.cx / 2, swp.y + 8);    // the bottom row
         }},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        Open();
        ASSERT_TRUE(WinIsWindowVisible(pull));
        row.choose(this);
        Run();
        EXPECT_EQ(Commands(), std::vector<std::string>{"WM_COMMAND(256, 2, 0x0000) posted"});
        EXPECT_FALSE(WinIsWindowVisible(pull));
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    }
}

TEST_F(MenuTest, SystemCommandItemsPostSysCommand)
{
    Open();
    SendChar(pull, 'c');
    Run();
    EXPECT_EQ(Commands(), std::vector<std::string>{"WM_SYSCOMMAND(32772, 2, 0x0000) posted"});
}

TEST_F(MenuTest, EscapeAndAClickOutsideCloseWithoutACommand)
{
    Open();
    SendKey(pull, VK_ESC);
    Run();
    EXPECT_FALSE(WinIsWindowVisible(pull));

    // The middle of the 24 by 24 bar. Taking 12 off again below gives the bar's lower edge, which
    // the top of the pull-down must meet.
    POINTL onBar = OnDesktop(bar, 12, 12);
    PmDriveClickAt(onBar.x, onBar.y);
    Run();
    ASSERT_TRUE(WinIsWindowVisible(pull)) << "a click on the bar item opens its pull-down";
    SWP swp;
    WinQueryWindowPos(pull, &swp);
    EXPECT_EQ(swp.y + swp.cy, onBar.y - 12) << "just below the item";
    PmDriveClickAt(600, 100);
    Run();
    EXPECT_FALSE(WinIsWindowVisible(pull));
    // One check at the end covers Esc, the click that opens and the click that dismisses.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, DisabledItemsAreSkippedAndCannotBeChosen)
{
    WinSendMsg(pull, MM_SETITEMATTR, MPFROM2SHORT(SC_MOVE, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    Open();
    // The mnemonic of a disabled item must neither post nor close the menu: the two keys that
    // follow need it still open.
    SendChar(pull, 'm');
    SendKey(pull, VK_DOWN);             // from Restore past Move to Close
    SendKey(pull, VK_NEWLINE);
    Run();
    EXPECT_EQ(Commands(), std::vector<std::string>{"WM_SYSCOMMAND(32772, 2, 0x0000) posted"});
}
