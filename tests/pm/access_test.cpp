// The accessible model of the window system's own controls: roles and states by class and
// style, ids that die with their window, extents on the screen with the display scale,
// the entry field's text going through its own rules, list rows, menu items, actions that
// wait for the message loop, and the events of showing, hiding, enabling and destroying.
#include "ctltest.h"

#include "acctest.h"

class AccessTest : public CtlTest
{
public:
    void TearDown() override
    {
        PmAccRecordStop();
        PmAccSetDisplayScale(1);
        CtlTest::TearDown();
    }

    static PMACCID Acc(HWND hwnd) { return PmAccFromWindow(hwnd); }
};

struct RoleRow
{
    const char *name;
    PCSZ        cls;
    const char *text;
    ULONG       style;
    std::string line;           // as AccLine gives it
    ULONG       mustHave;       // PMACCS_ bits beyond those the line shows
};

TEST_F(AccessTest, RolesNamesAndStatesFollowClassAndStyle)
{
    const std::vector<RoleRow> rows = {
        {"push button", WC_BUTTON, "~Open", WS_VISIBLE | BS_PUSHBUTTON, "push button 'Open'", PMACCS_FOCUSABLE | PMACCS_ENABLED},
        {"default button", WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, "push button 'OK' [default]", 0},
        {"owner-drawn button", WC_BUTTON, "x", WS_VISIBLE | BS_USERBUTTON, "push button 'x'", PMACCS_FOCUSABLE},
        {"disabled button", WC_BUTTON, "No", WS_VISIBLE | WS_DISABLED, "push button 'No' [disabled]", 0},
        {"hidden button", WC_BUTTON, "Later", 0, "push button 'Later' [hidden]", 0},
        {"entry field", WC_ENTRYFIELD, "12", WS_VISIBLE, "entry '' [editable]", PMACCS_SINGLE_LINE | PMACCS_FOCUSABLE},
        {"read-only entry field", WC_ENTRYFIELD, "", WS_VISIBLE | ES_READONLY, "entry '' [read-only]", PMACCS_FOCUSABLE},
        {"text", WC_STATIC, "~Name:", WS_VISIBLE | SS_TEXT, "label 'Name:'", 0},
        {"group box", WC_STATIC, "Source", WS_VISIBLE | SS_GROUPBOX, "panel 'Source'", 0},
        {"frame line", WC_STATIC, "", WS_VISIBLE | SS_FGNDFRAME, "separator ''", 0},
        {"list box", WC_LISTBOX, "", WS_VISIBLE, "list ''", PMACCS_FOCUSABLE},
    };
    for (const RoleRow &row : rows)
    {
        SCOPED_TRACE(row.name);
        HWND hwnd = Create(row.cls, row.text, row.style, 10, 10, 80, 20, 1);
        PMACCID id = Acc(hwnd);
        EXPECT_EQ(AccLine(id), row.line);
        EXPECT_EQ(PmAccStates(id) & row.mustHave, row.mustHave);
        EXPECT_EQ(PmAccParent(id), Acc(owner));
        WinDestroyWindow(hwnd);
    }
}

TEST_F(AccessTest, AnIdDiesWithItsWindowAndNamesNoOtherObject)
{
    HWND button = Create(WC_BUTTON, "Go", WS_VISIBLE, 10, 10, 50, 20, 1);
    PMACCID id = Acc(button);
    ASSERT_TRUE(PmAccIsValid(id));
    EXPECT_EQ(PmAccWindow(id), button);
    WinDestroyWindow(button);
    HWND next = Create(WC_BUTTON, "Go", WS_VISIBLE, 10, 10, 50, 20, 1);
    EXPECT_NE(Acc(next), id);
    EXPECT_FALSE(PmAccIsValid(id));
    EXPECT_EQ(PmAccRole(id), (ULONG)PMACCR_INVALID);
    EXPECT_EQ(PmAccName(id), "");
    EXPECT_EQ(PmAccStates(id), 0u);
    EXPECT_EQ(PmAccParent(id), PMACC_NONE);
    EXPECT_EQ(PmAccIndexInParent(id), -1);
    EXPECT_FALSE(PmAccDoAction(id, 0));
    PMACCRECT r;
    EXPECT_FALSE(PmAccExtents(id, FALSE, &r));
    // the window system's own parts of a frame are not in the tree
    EXPECT_EQ(PmAccFromWindow(NULLHANDLE), PMACC_NONE);
}

TEST_F(AccessTest, ExtentsAreOnTheScreenFromItsTopLeftCornerWithTheScale)
{
    // the owner is at (100, 100), 400 by 300; the screen's rows count from its top
    HWND button = Create(WC_BUTTON, "Go", WS_VISIBLE, 10, 20, 50, 30, 1);
    const LONG top = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (100 + 20 + 30);
    struct Row
    {
        LONG scale;
        BOOL relative;
        PMACCRECT want;
    };
    const std::vector<Row> rows = {
        {1, FALSE, {110, top, 50, 30}},
        {2, FALSE, {220, top * 2, 100, 60}},
        {2, TRUE, {20, (300 - 50) * 2, 100, 60}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.scale * 10 + row.relative);
        PmAccSetDisplayScale(row.scale);
        PMACCRECT r;
        ASSERT_TRUE(PmAccExtents(Acc(button), row.relative, &r));
        EXPECT_EQ(r.x, row.want.x);
        EXPECT_EQ(r.y, row.want.y);
        EXPECT_EQ(r.cx, row.want.cx);
        EXPECT_EQ(r.cy, row.want.cy);
        EXPECT_EQ(PmAccAtPoint(row.want.x + 1, row.want.y + 1, row.relative, PMACC_NONE), Acc(button));
    }
    PmAccSetDisplayScale(0);
    EXPECT_EQ(PmAccDisplayScale(), 1);
}

TEST_F(AccessTest, EditingGoesThroughTheFieldsOwnRules)
{
    HWND field = Create(WC_ENTRYFIELD, "abc", WS_VISIBLE, 10, 10, 200, 20, 1);
    HWND frozen = Create(WC_ENTRYFIELD, "fixed", WS_VISIBLE | ES_READONLY, 10, 40, 200, 20, 2);
    PMACCID id = Acc(field);
    Take();

    struct Row
    {
        const char *name;
        std::function<BOOL()> edit;
        BOOL ok;
        const char *text;               // the field's text after
        size_t changes;                 // EN_CHANGE notifications
    };
    const std::vector<Row> rows = {
        {"insert", [&] { return PmAccInsertText(id, 1, "XY"); }, TRUE, "aXYbc", 1},
        {"insert past the end", [&] { return PmAccInsertText(id, 6, "Z"); }, FALSE, "aXYbc", 0},
        {"delete", [&] { return PmAccDeleteText(id, 1, 3); }, TRUE, "abc", 1},
        {"control characters are left out", [&] { return PmAccInsertText(id, 3, "\t1\n"); }, TRUE, "abc1", 1},
        {"UTF-8 becomes code page 437", [&] { return PmAccSetText(id, "5 \xC2\xB5m"); }, TRUE, "5 \xE6m", 1},
        {"cut at the limit", [&] { return PmAccSetText(id, std::string(40, '9').c_str()); }, TRUE,
         "99999999999999999999999999999999", 1},
        {"the same text again", [&] { return PmAccSetText(id, std::string(32, '9').c_str()); }, TRUE,
         "99999999999999999999999999999999", 0},
        {"read-only", [&] { return PmAccSetText(Acc(frozen), "x"); }, FALSE, "99999999999999999999999999999999", 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.edit(), row.ok);
        char text[64] = "";
        WinQueryWindowText(field, sizeof text, text);
        EXPECT_STREQ(text, row.text);
        EXPECT_EQ(Take(WM_CONTROL, EN_CHANGE).size(), row.changes);
    }
    char text[16] = "";
    WinQueryWindowText(frozen, sizeof text, text);
    EXPECT_STREQ(text, "fixed");
    EXPECT_TRUE(PmAccHasText(Acc(frozen)));
    EXPECT_FALSE(PmAccIsEditable(Acc(frozen)));
}

TEST_F(AccessTest, CaretSelectionAndCharactersOfAnEntryField)
{
    HWND field = Create(WC_ENTRYFIELD, "hello", WS_VISIBLE, 10, 10, 200, 20, 1);
    PMACCID id = Acc(field);
    EXPECT_EQ(PmAccTextLength(id), 5);
    EXPECT_EQ(PmAccTextRange(id, 1, 3), "el");
    EXPECT_EQ(PmAccTextRange(id, 3, -1), "lo");
    PmAccRecordStart();
    ASSERT_TRUE(PmAccSetCaret(id, 2));
    ASSERT_TRUE(PmAccSetSelection(id, 1, 4));
    ASSERT_TRUE(PmAccSetCaret(id, 4));
    EXPECT_EQ(AccEvents({PMACCE_CARET, PMACCE_TEXT_SELECTION}),
              (std::vector<std::string>{"caret entry ''", "text-selection entry ''", "caret entry ''",
                                        "text-selection entry ''", "caret entry ''"}));
    ASSERT_TRUE(PmAccSetSelection(id, 1, 4));
    LONG start = -1, end = -1;
    ASSERT_TRUE(PmAccSelection(id, &start, &end));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(PmAccCaret(id), 4);
    EXPECT_FALSE(PmAccSetCaret(id, 6));
    ASSERT_TRUE(PmAccCopyText(id, 0, 2));
    EXPECT_STREQ(HeadlessClipboard(), "he");
    ASSERT_TRUE(PmAccSelection(id, &start, &end));
    EXPECT_EQ(start, 1) << "a copy leaves the selection as it was";

    PMACCRECT first, second;
    ASSERT_TRUE(PmAccCharExtents(id, 0, FALSE, &first));
    ASSERT_TRUE(PmAccCharExtents(id, 1, FALSE, &second));
    EXPECT_EQ(second.x, first.x + first.cx);
    EXPECT_FALSE(PmAccCharExtents(id, 5, FALSE, &first));
}

TEST_F(AccessTest, ListRowsAreItemsThatCanBeSelectedAndActivated)
{
    HWND list = Create(WC_LISTBOX, "", WS_VISIBLE, 10, 10, 150, 60, 1);
    for (const char *t : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
    PMACCID id = Acc(list);
    ASSERT_EQ(PmAccChildCount(id), 6);
    PMACCID beta = PmAccChild(id, 1);
    EXPECT_EQ(AccLine(beta), "list item 'beta'");
    EXPECT_EQ(PmAccParent(beta), id);
    EXPECT_EQ(PmAccIndexInParent(beta), 1);
    EXPECT_FALSE(PmAccStates(PmAccChild(id, 5)) & PMACCS_SHOWING) << "below the shown rows";
    EXPECT_EQ(PmAccSelectedCount(id), 0);
    Take();

    PmAccRecordStart();
    ASSERT_TRUE(PmAccSelectChild(id, 5));
    EXPECT_EQ(Take(WM_CONTROL, LN_SELECT).size(), 1u);
    EXPECT_EQ(AccEvents(), (std::vector<std::string>{"selection list ''"}));
    EXPECT_TRUE(PmAccStates(PmAccChild(id, 5)) & PMACCS_SHOWING) << "scrolled into view";
    EXPECT_TRUE(PmAccIsChildSelected(id, 5));
    EXPECT_EQ(PmAccSelectedChild(id, 0), PmAccChild(id, 5));
    EXPECT_FALSE(PmAccSelectChild(id, 6));
    PMACCRECT r5, r4;
    ASSERT_TRUE(PmAccExtents(PmAccChild(id, 5), FALSE, &r5));
    ASSERT_TRUE(PmAccExtents(PmAccChild(id, 4), FALSE, &r4));
    EXPECT_EQ(r5.y, r4.y + r4.cy);

    // activating a row chooses it as Enter does: selected, and Enter goes on to the owner
    ASSERT_TRUE(PmAccDoAction(beta, 0));
    EXPECT_TRUE(Take(WM_CHAR).empty()) << "queued, not done inside the call";
    Run();
    EXPECT_TRUE(PmAccIsChildSelected(id, 1));
    std::vector<CtlEvent> keys = Take(WM_CHAR);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].code, VK_NEWLINE);

    // the focus goes to the selected row, and moves with the keys
    PmAccRecordClear();
    WinSetFocus(HWND_DESKTOP, list);
    SendKey(list, VK_DOWN);
    EXPECT_EQ(AccEvents({PMACCE_FOCUS, PMACCE_SELECTION}),
              (std::vector<std::string>{"focus list ''", "focus list item 'beta'", "selection list ''",
                                        "focus list item 'gamma'"}));

    // a row that goes takes its id with it
    PMACCID last = PmAccChild(id, 5);
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(5), MPVOID);
    EXPECT_FALSE(PmAccIsValid(last));
}

TEST_F(AccessTest, RowsInsertedAndDeletedInAShowingListAreChildEvents)
{
    HWND list = Create(WC_LISTBOX, "", 0, 10, 10, 150, 60, 1);
    PmAccRecordStart();
    // filled before it shows: read whole when it does
    for (const char *t : {"alpha", "gamma"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
    EXPECT_EQ(AccEvents({PMACCE_CHILD_ADDED, PMACCE_CHILD_REMOVED}), (std::vector<std::string>{}));
    WinShowWindow(list, TRUE);
    PmAccRecordClear();
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(1), MPFROMP("beta"));
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP("aleph"));
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(2), MPVOID);
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(9), MPVOID);     // no such row: nothing
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    EXPECT_EQ(AccEvents({PMACCE_CHILD_ADDED, PMACCE_CHILD_REMOVED}),
              (std::vector<std::string>{
                  "child-added list '' @1: beta",
                  "child-added list '' @0: aleph",
                  "child-removed list '' @2: beta",
                  "child-removed list '' @2: gamma",
                  "child-removed list '' @1: alpha",
                  "child-removed list '' @0: aleph",
              }));
    EXPECT_EQ(PmAccChildCount(Acc(list)), 0);
}

TEST_F(AccessTest, AButtonsClickWaitsForTheLoopAndIsRefusedWhenDisabled)
{
    HWND button = Create(WC_BUTTON, "Go", WS_VISIBLE, 10, 10, 50, 20, 7);
    Take();
    EXPECT_EQ(PmAccActionCount(Acc(button)), 1);
    EXPECT_EQ(PmAccActionName(Acc(button), 0), "click");
    EXPECT_EQ(PmAccActionName(Acc(button), 1), "");
    ASSERT_TRUE(PmAccDoAction(Acc(button), 0));
    EXPECT_TRUE(Take(WM_COMMAND).empty());
    Run();
    std::vector<CtlEvent> commands = Take(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 7);
    WinEnableWindow(button, FALSE);
    EXPECT_FALSE(PmAccDoAction(Acc(button), 0));
    EXPECT_FALSE(PmAccDoAction(Acc(button), 1));
}

TEST_F(AccessTest, TheSystemMenusItemsAreMenuItemsWithAnAction)
{
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Tools", WS_VISIBLE, 50, 50, 200, 150, NULLHANDLE,
                                 HWND_TOP, 5, &fcf, nullptr);
    ASSERT_TRUE(frame);
    EXPECT_EQ(AccTree(Acc(frame)), (std::vector<std::string>{
                                       "frame 'Tools'",
                                       "  menu bar ''",
                                       "    menu 'System menu' [hidden]",
                                       "      menu item 'Restore' [disabled hidden]",
                                       "      menu item 'Move' [hidden]",
                                       "      menu item 'Minimize' [hidden]",
                                       "      menu item 'Close' [hidden]",
                                   }));
    PMACCID menu = AccFind(Acc(frame), PMACCR_MENU);
    EXPECT_EQ(PmAccIndexInParent(menu), 0);
    EXPECT_EQ(PmAccParent(menu), AccFind(Acc(frame), PMACCR_MENU_BAR));
    EXPECT_FALSE(PmAccDoAction(AccFind(menu, PMACCR_MENU_ITEM, "Restore"), 0));

    // opening the menu by its action shows it and puts the focus on its first item
    PmAccRecordStart();
    ASSERT_TRUE(PmAccDoAction(menu, 0));
    Run();
    EXPECT_TRUE(PmAccStates(menu) & PMACCS_SHOWING);
    EXPECT_EQ(AccEvents({PMACCE_SHOW, PMACCE_FOCUS}),
              (std::vector<std::string>{"show menu 'System menu'", "focus menu 'System menu'",
                                        "focus menu item 'Move'"}));
    ASSERT_TRUE(PmAccDoAction(AccFind(menu, PMACCR_MENU_ITEM, "Close"), 0));
    Run();
    EXPECT_FALSE(PmAccStates(menu) & PMACCS_SHOWING);
    EXPECT_TRUE(PmQuitPending()) << "Close closed the frame, which ends the loop";
}

TEST_F(AccessTest, ShowingHidingEnablingAndDestroyingAreEvents)
{
    HWND button = Create(WC_BUTTON, "Go", WS_VISIBLE, 10, 10, 50, 20, 1);
    PmAccRecordStart();
    WinShowWindow(button, FALSE);
    WinShowWindow(button, FALSE);           // no change, no event
    WinShowWindow(button, TRUE);
    WinSetWindowPos(button, NULLHANDLE, 20, 10, 0, 0, SWP_MOVE);
    WinEnableWindow(button, FALSE);
    WinSetAccessibleName(button, "Start");
    WinSetAccessibleName(button, "Start");
    WinSetWindowText(button, "Begin");      // hidden behind its accessible name
    WinSetAccessibleDescription(button, "Starts the run");
    WinDestroyWindow(button);
    EXPECT_EQ(AccEvents(), (std::vector<std::string>{
                               "hide push button 'Go'",
                               "show push button 'Go'",
                               "bounds push button 'Go'",
                               "state push button 'Go' -1",
                               "name push button 'Start': Start",
                               "description push button 'Start'",
                               "destroy push button 'Start'",
                               "child-removed frame '' @0: Start",
                           }));
    EXPECT_FALSE(WinSetAccessibleName(button, "x"));
}

TEST_F(AccessTest, AWindowDisabledDisablesWhatItHolds)
{
    HWND go = Create(WC_BUTTON, "Go", WS_VISIBLE, 10, 10, 50, 20, 1);
    Create(WC_BUTTON, "Never", WS_VISIBLE | WS_DISABLED, 70, 10, 50, 20, 2);
    HWND list = Create(WC_LISTBOX, "", WS_VISIBLE, 10, 40, 150, 60, 3);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("row"));
    PmAccRecordStart();
    WinEnableWindow(owner, FALSE);
    EXPECT_EQ(AccEvents(), (std::vector<std::string>{
                               "state frame '' -1",
                               "state list '' -1",
                               "state list item 'row' -1",
                               "state push button 'Never' -1",     // said again: harmless
                               "state push button 'Go' -1",
                           }));
    EXPECT_FALSE(PmAccStates(Acc(go)) & PMACCS_ENABLED);
    PmAccRecordClear();
    WinEnableWindow(owner, TRUE);
    EXPECT_EQ(AccEvents(), (std::vector<std::string>{
                               "state frame '' +1",
                               "state list '' +1",
                               "state list item 'row' +1",
                               "state push button 'Go' +1",      // not 'Never': disabled itself
                           }));
}

TEST_F(AccessTest, NothingIsToldWithoutAListener)
{
    PmAccRecordStart();
    PmAccRecordStop();
    HWND field = Create(WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 100, 20, 1);
    WinSetFocus(HWND_DESKTOP, field);
    SendChar(field, 'a');
    WinDestroyWindow(field);
    EXPECT_TRUE(PmAccRecorded().empty());
    EXPECT_FALSE(PmAccHasListener());
}

TEST_F(AccessTest, TheFocusFallingBackFromADestroyedWindowIsAFocusChange)
{
    HWND button = Create(WC_BUTTON, "Go", WS_VISIBLE, 10, 10, 50, 20, 1);
    WinSetFocus(HWND_DESKTOP, button);
    PmAccRecordStart();
    WinDestroyWindow(button);
    std::vector<std::string> events = AccEvents({PMACCE_FOCUS, PMACCE_STATE});
    EXPECT_EQ(events, (std::vector<std::string>{"state push button 'Go' -4", "focus frame ''"}));
    EXPECT_TRUE(PmAccStates(Acc(owner)) & PMACCS_FOCUSED);
}
