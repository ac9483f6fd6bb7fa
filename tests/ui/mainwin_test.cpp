// The main conversion window on the headless backend, loaded from the program's own
// template over a catalogue written for the test.
#include "program_fixture.h"

#include "labels.h"
#include "mainwin.h"

// A TwoPartLabel's main text.
static std::string LabelMain(const std::string &label)
{
    if (label.empty())
        return "";
    TwoPartLabelParts parts = SplitTwoPartLabel(label.c_str());
    return std::string(parts.mainText, (size_t)parts.mainLength);
}

// With both sides on the root unit there is one term button for the source, 1038, and one for the
// target, 1039. The conversion goes from m to m, so the "1.0" shown at the start gives "1".
TEST_F(ProgramTest, TypeWithoutDerivationsHasRootButtons1038And1039)
{
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    EXPECT_FALSE(ConverterStartFailed());
    EXPECT_EQ(Text(ID_TYPE_BUTTON), "Length");
    EXPECT_EQ(Text(ID_SOURCE_VALUE), "1.0");
    EXPECT_EQ(Text(ID_SOURCE_DERIV), "Root Unit");
    EXPECT_EQ(Text(ID_TARGET_DERIV), "Root Unit");
    EXPECT_EQ(TermButtonCount(), 2);
    EXPECT_EQ(LabelMain(Text(1038)), "m");
    EXPECT_EQ(LabelMain(Text(1039)), "m");
    EXPECT_EQ(Text(ID_TARGET_VALUE), "1");

    struct { USHORT id; size_t pickers; } rows[] = {{1038, 1}, {1039, 1}, {1040, 0}};
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.id);
        ModalCounter::seen.clear();
        // The hook dismisses the picker with Esc, so the captions look the same after the command.
        // A new window handle for 1038 is what shows that the buttons were made again.
        HWND before = Item(1038);
        Command(row.id);
        EXPECT_EQ(ModalCounter::seen.size(), row.pickers);
        EXPECT_NE(Item(1038), before) << "the command refreshes";
        EXPECT_EQ(TermButtonCount(), 2);
    }
}

TEST_F(ProgramTest, RootSourceAndThreeTermTargetNumberTheTermsInOrder)
{
    WriteCatalogue(T_VELOCITY, -1, D_THREE_TERMS);
    OpenMainWindow();
    EXPECT_EQ(Text(ID_TYPE_BUTTON), "Velocity");
    EXPECT_EQ(Text(ID_SOURCE_DERIV), "Root");
    EXPECT_NE(Text(ID_TARGET_DERIV), "Root");
    EXPECT_NE(Text(ID_TARGET_DERIV), "");
    // One source button and three target terms make four, ids 1038 to 1041. L^2 and L^-1 both show
    // a plain "m" below, because the exponent is not in the main text.
    ASSERT_EQ(TermButtonCount(), 4);
    EXPECT_EQ(LabelMain(Text(1038)), "m/s");
    EXPECT_EQ(LabelMain(Text(1039)), "m");
    EXPECT_EQ(LabelMain(Text(1040)), "m");
    EXPECT_EQ(LabelMain(Text(1041)), "s");

    // Term buttons open a picker and refresh; 1042 lies past the last button and only
    // refreshes; the hidden "1" button, unknown ids and Cancel do neither.
    struct { const char *name; USHORT id; size_t pickers; bool refresh; } rows[] = {
        {"source root", 1038, 1, true},
        {"first target term", 1039, 1, true},
        {"last target term", 1041, 1, true},
        {"past the end", 1042, 0, true},
        {"far past the end", 32767, 0, true},
        {"negative as 16 bits", 40000, 0, false},
        {"numerator one", ID_TARGET_ONE, 0, false},
        {"unused 9500", 9500, 0, false},
        {"unused 9600", 9600, 0, false},
        {"cancel", DID_CANCEL, 0, false},
    };
    // 40000 is -25536 when read as a signed 16-bit number, so it falls below 1038, while 32767,
    // the largest positive one, still counts as past the end.
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        ModalCounter::seen.clear();
        HWND before = Item(1038);
        Command(row.id);
        EXPECT_EQ(ModalCounter::seen.size(), row.pickers);
        EXPECT_EQ(Item(1038) != before, row.refresh);
        EXPECT_TRUE(WinIsWindowVisible(MainWindowHandle));
        EXPECT_EQ(TermButtonCount(), 4);
    }
}

// The target's button has no fixed id: its number follows the source's terms. Two source terms
// take 1038 and 1039, so the target's root lands on 1040, where a root source would have left it
// on 1039.
TEST_F(ProgramTest, TwoTermSourceMovesTheTargetButtonUp)
{
    WriteCatalogue(T_VELOCITY, D_TWO_TERMS, -1);
    OpenMainWindow();
    EXPECT_EQ(Text(ID_TARGET_DERIV), "Root");
    ASSERT_EQ(TermButtonCount(), 3);
    EXPECT_EQ(LabelMain(Text(1038)), "m");
    EXPECT_EQ(LabelMain(Text(1039)), "s");
    EXPECT_EQ(LabelMain(Text(1040)), "m/s");
    EXPECT_EQ(Text(ID_SAMPLE), "1. m/(s) = 1 m/s");
}

TEST_F(ProgramTest, CancelledPickersStillRefreshAndResetTheTypeCaption)
{
    WriteCatalogue(T_VELOCITY, -1, -1);
    OpenMainWindow();
    for (int id : {ID_TYPE_BUTTON, ID_SOURCE_DERIV, ID_TARGET_DERIV})
    {
        SCOPED_TRACE(id);
        ModalCounter::seen.clear();
        // A planted caption tells the commands apart: the type command writes the current name
        // back even though its picker was cancelled, while the two derivation commands leave
        // "stale" in place.
        WinSetDlgItemText(MainWindowHandle, ID_TYPE_BUTTON, "stale");
        HWND before = Item(1038);
        Command((USHORT)id);
        EXPECT_EQ(ModalCounter::seen.size(), 1u);
        EXPECT_NE(Item(1038), before);
        EXPECT_EQ(Text(ID_TYPE_BUTTON), id == ID_TYPE_BUTTON ? "Velocity" : "stale");
    }
}

TEST_F(ProgramTest, EscapeDoesNotCloseTheWindow)
{
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    WinSetFocus(HWND_DESKTOP, Item(ID_SOURCE_VALUE));
    PmDriveKey(VK_ESC, 0);
    PmDriveRunUntilIdle();
    EXPECT_TRUE(WinIsWindowVisible(MainWindowHandle));
    // Being visible does not prove that the window still works, so a conversion is run as well: 3
    // m must come out as 3.
    WinSetDlgItemText(MainWindowHandle, ID_SOURCE_VALUE, "3");
    PmDriveRunUntilIdle();
    EXPECT_EQ(Text(ID_TARGET_VALUE), "3");
}

TEST_F(ProgramTest, PasteReplacesTheSourceWithTheClipboard)
{
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    // A paste longer than the field keeps its first 32 characters, with the alarm.
    const std::string megabyte = "2." + std::string(1 << 20, '5');
    // The megabyte row keeps "2." and 30 fives, 32 characters in all, and the target then shows
    // fewer digits than the source. A tab is dropped and does not end the number, so "1\t5"
    // becomes 15.
    struct { const char *name; std::string clipboard, source, target; uint32_t alarms; } rows[] = {
        {"empty", "", "", "0", 0},
        {"a number", "2.5", "2.5", "2.5", 0},
        {"a megabyte", megabyte, megabyte.substr(0, 32), "2.555555555555555", 1},
        {"a tab inside", "1\t5", "15", "15", 0},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Starting from 7 gives the empty row something to clear: the field must end up empty and
        // the target must drop to 0.
        WinSetDlgItemText(MainWindowHandle, ID_SOURCE_VALUE, "7");
        HeadlessSetClipboard(row.clipboard.c_str());
        uint32_t alarms = HeadlessAlarmCount();
        Command(ID_PASTE);
        EXPECT_EQ(Text(ID_SOURCE_VALUE), row.source);
        EXPECT_EQ(Text(ID_TARGET_VALUE), row.target) << "the paste's change converts";
        EXPECT_EQ(HeadlessAlarmCount() - alarms, row.alarms);
    }
}

TEST_F(ProgramTest, CopyPutsTheWholeTargetOnTheClipboardAndSelectsNothing)
{
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    WinSetDlgItemText(MainWindowHandle, ID_SOURCE_VALUE, "-123456789.125e-3");
    PmDriveRunUntilIdle();
    std::string target = Text(ID_TARGET_VALUE);
    ASSERT_GT(target.size(), 10u);
    // With other text on the clipboard beforehand, a copy that did nothing would fail the
    // comparison.
    HeadlessSetClipboard("old");
    Command(ID_COPY);
    EXPECT_EQ(std::string(HeadlessClipboard()), target);
    MRESULT sel = WinSendMsg(Item(ID_TARGET_VALUE), EM_QUERYSEL, MPVOID, MPVOID);
    EXPECT_EQ(SHORT1FROMMR(sel), 0);
    EXPECT_EQ(SHORT2FROMMR(sel), 0);
}

TEST_F(ProgramTest, SystemMenuEndsWithSeparatorAndAbout)
{
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    // The system menu control holds one item, and the commands sit in that item's submenu. The
    // pull-down is therefore reached by asking for the item at position 0 and taking its
    // hwndSubMenu.
    HWND sysMenu = Item(FID_SYSMENU);
    ASSERT_NE(sysMenu, NULLHANDLE);
    USHORT pullDownId = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID));
    MENUITEM pullDown = {};
    ASSERT_TRUE(WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(pullDownId, FALSE), MPFROMP(&pullDown)));
    HWND menu = pullDown.hwndSubMenu;
    ASSERT_NE(menu, NULLHANDLE);
    SHORT count = (SHORT)SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    // Positions count from 0, so the last two items are at count - 1 and count - 2; with fewer
    // than two items the second position would be negative.
    ASSERT_GE(count, 2);
    USHORT last = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(count - 1), MPVOID));
    USHORT before = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(count - 2), MPVOID));
    EXPECT_EQ(last, CMD_ABOUT);
    char text[64] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(CMD_ABOUT, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~About...");
    MENUITEM separator = {};
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(before, FALSE), MPFROMP(&separator));
    EXPECT_TRUE(separator.afStyle & MIS_SEPARATOR);
}

TEST_F(ProgramTest, AboutShowsTheSplashOwnedByTheWindowWithoutRefresh)
{
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    HWND before = Item(1038);
    Command(CMD_ABOUT);
    EXPECT_EQ(ModalCounter::seen.size(), 1u);
    EXPECT_EQ(Item(1038), before);
}

TEST_F(ProgramTest, AfterCloseNothingTouchesTheReleasedCatalogue)
{
    WriteCatalogue(T_VELOCITY, D_TWO_TERMS, D_THREE_TERMS);
    OpenMainWindow();
    std::string target = Text(ID_TARGET_VALUE);
    HWND before = Item(1038);
    // Closing hides the window but does not destroy it, so messages can still be sent to it. The
    // target text and the handle of 1038 are taken before this line, as the state that must not
    // change afterwards.
    WinSendMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
    PmDriveRunUntilIdle();
    EXPECT_FALSE(WinIsWindowVisible(MainWindowHandle));

    // Whatever still arrives is ignored (the sanitizer build catches a use after free).
    for (int id : {CMD_REFRESH, ID_TYPE_BUTTON, ID_SOURCE_DERIV, ID_TARGET_DERIV, 1038, 1041})
        Command((USHORT)id);
    // In an open window this text would convert to a new target. EN_CHANGE is also sent directly,
    // so the check does not depend on the entry field reporting the change.
    WinSetDlgItemText(MainWindowHandle, ID_SOURCE_VALUE, "42");
    WinSendMsg(MainWindowHandle, WM_CONTROL, MPFROM2SHORT(ID_SOURCE_VALUE, EN_CHANGE), MPVOID);
    WinSendMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
    PmDriveRunUntilIdle();
    EXPECT_TRUE(ModalCounter::seen.empty());
    EXPECT_EQ(Item(1038), before);
    EXPECT_EQ(Text(ID_TARGET_VALUE), target);
}

TEST_F(ProgramTest, UnreadableCatalogueFailsTheStart)
{
    struct { const char *name; const char *contents; } rows[] = {
        {"missing", nullptr},
        {"foreign", "GIF89a not a catalogue at all"},
        {"header only", "Tarnovelquimbrastone, Release 1.0"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Removing the file first keeps the previous row's contents out of this one; a row with
        // null contents then writes nothing and tests an absent file.
        std::filesystem::remove(CATALOGUE_FILE_NAME);
        if (row.contents)
        {
            FILE *f = fopen(CATALOGUE_FILE_NAME, "wb");
            ASSERT_NE(f, nullptr);
            fputs(row.contents, f);
            fclose(f);
        }
        // OpenMainWindow asserts a valid handle, so the load is done directly here. The null
        // result also makes TearDown skip closing and destroying.
        MainWindowHandle = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ConverterDlgProc, NULLHANDLE,
                                      DLG_MAIN, nullptr);
        EXPECT_EQ(MainWindowHandle, NULLHANDLE) << "no window is left to run";
        EXPECT_TRUE(ConverterStartFailed());
    }
    // A good start after the failed ones must clear the failure state.
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    EXPECT_FALSE(ConverterStartFailed());
}

TEST_F(ProgramTest, KeysHelpIsTheMainPanel)
{
    WriteCatalogue(T_LENGTH, -1, -1);
    OpenMainWindow();
    // The help manager sends this message to learn which panel to show for keys help; the reply is
    // the panel id itself.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(MainWindowHandle, HM_QUERY_KEYS_HELP, MPVOID, MPVOID)), HELP_PANEL_MAIN);
}

// Chooses the first row of a picker: Home, then Enter.
static int ChooseFirstRow(void *)
{
    static int step = 0;
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!active || active == MainWindowHandle)
        return 0;
    PmDriveKey(step++ % 2 == 0 ? VK_HOME : VK_NEWLINE, 0);
    return 1;
}

// A refresh that shortens the rows while a term button has the keyboard (the derivation
// button pressed by its command, the focus left on a term) puts the keyboard on the button
// of the same id, or on the nearest one when that id is gone.
TEST_F(ProgramTest, TheRefreshKeepsTheKeyboardOnTheTermButtonOfTheSameIdOrTheNearest)
{
    struct Row { const char *name; USHORT focused, expected; } rows[] = {
        {"the id stays", 1039, 1039},
        {"the last target button is gone", 1042, 1041},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // three source terms (1038 to 1040), two target terms (1041, 1042); the first row of
        // the derivation picker is the two-term derivation L/(T)
        WriteCatalogue(T_VELOCITY, D_THREE_TERMS, D_TWO_TERMS);
        OpenMainWindow();
        HeadlessSetIdleHook(ChooseFirstRow, nullptr);
        WinSetFocus(HWND_DESKTOP, Item(row.focused));
        Command(ID_SOURCE_DERIV);
        EXPECT_EQ(TermButtonCount(), 4);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(row.expected));
        WinSendMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
        WinDestroyWindow(MainWindowHandle);
        MainWindowHandle = NULLHANDLE;
    }
}
