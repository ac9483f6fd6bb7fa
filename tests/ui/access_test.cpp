// The accessible model of the program's windows, read in memory as an assistive client
// reads it over the bus: the tree of roles, names and states of the main window, each
// picker, a message box, the About box and the help window, and the events of typing,
// Tab, a refresh and a picker run by its accessible action.
#include "program_fixture.h"

#include "acctest.h"

class AccessTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteCatalogue(T_VELOCITY, D_TWO_TERMS, D_TWO_TERMS);
        OpenMainWindow();
        snprintf(ProductTitle, sizeof ProductTitle, "Tarnovelquimbrastone");
        PublishWindowTitle();
        PmDriveRunUntilIdle();
    }

    void TearDown() override
    {
        PmAccRecordStop();
        ProgramTest::TearDown();
    }

    PMACCID Main() { return PmAccFromWindow(MainWindowHandle); }
};

// The tree of the active window while a modal loop runs, and Esc to end the loop.
static std::vector<std::string> g_seen;
static int SnapshotActiveAndEscape(void *)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!active || active == MainWindowHandle)
        return 0;
    g_seen = AccTree(PmAccFromWindow(active));
    PmDriveKey(VK_ESC, 0);
    return 1;
}

static std::vector<std::string> MainWindowTree()
{
    return {
        "frame 'Tarnovelquimbrastone' [active]",
        // term buttons go to the top of the z-order as they are made, which is the tab order
        "  push button 'Target unit: metre'",
        "  push button 'Target unit: second, power minus one'",
        "  push button 'Source unit: metre'",
        "  push button 'Source unit: second, power minus one'",
        "  menu bar ''",
        "    menu 'System menu' [hidden]",
        "      menu item 'Restore' [disabled hidden]",
        "      menu item 'Move' [hidden]",
        "      menu item 'Minimize' [hidden]",
        "      menu item 'Close' [hidden]",
        "      separator '' [disabled hidden]",
        "      menu item 'About...' [hidden]",
        "  push button 'Quantity type: Velocity' [focused default]",
        "  panel 'Source'",
        "  entry 'Source value' [editable]",
        "  panel '' [hidden]",
        "  push button 'Source form: Length per Time'",
        "  push button 'Paste'",
        "  push button '1' [hidden]",
        "  separator ''",
        "  panel 'Target'",
        "  entry 'Target value' [read-only]",
        "  panel '' [hidden]",
        "  push button 'Target form: Length per Time'",
        "  push button 'Copy'",
        "  push button '1' [hidden]",
        "  separator ''",
        "  panel 'Sample'",
        "  label '1. m/(s) = 1 m/(s)'",
        "  push button 'Help'",
    };
}

TEST_F(AccessTest, TheApplicationIsNamedByTheProgramAndItsWindowByItsTitle)
{
    // the program's name from the start, whatever its windows' titles become
    const std::string program = program_invocation_short_name;
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(PmAccName(PmAccApplication()), program);
    PmAccRecordStart();
    snprintf(ProductTitle, sizeof ProductTitle, "Converter");
    PublishWindowTitle();
    PublishWindowTitle();                   // the same again: nothing to hear
    EXPECT_EQ(AccEvents({PMACCE_NAME}), (std::vector<std::string>{"name frame 'Converter': Converter"}));
    EXPECT_EQ(PmAccName(PmAccApplication()), program);
}

TEST_F(AccessTest, TheMainWindowAsAScreenReaderListsIt)
{
    PMACCID app = PmAccApplication();
    EXPECT_EQ(AccLine(app), "application '" + std::string(program_invocation_short_name) + "'");
    ASSERT_EQ(PmAccChildCount(app), 1);
    EXPECT_EQ(PmAccChild(app, 0), Main());
    EXPECT_EQ(AccTree(Main()), MainWindowTree());
    EXPECT_EQ(PmAccDescription(AccFind(Main(), PMACCR_PUSH_BUTTON, "Paste")),
              "Pastes the clipboard's text as the source value");
    EXPECT_EQ(PmAccDescription(AccFind(Main(), PMACCR_PUSH_BUTTON, "Source unit: metre")), "Chooses the unit");

    // every object knows its place, and its extents lie within its window's
    std::vector<PMACCID> kids;
    PmAccChildren(Main(), &kids);
    PMACCRECT frame;
    ASSERT_TRUE(PmAccExtents(Main(), FALSE, &frame));
    for (size_t i = 0; i < kids.size(); i++)
    {
        SCOPED_TRACE(AccLine(kids[i]));
        EXPECT_EQ(PmAccParent(kids[i]), Main());
        EXPECT_EQ(PmAccIndexInParent(kids[i]), (LONG)i);
        PMACCRECT r;
        ASSERT_TRUE(PmAccExtents(kids[i], FALSE, &r));
        if (PmAccStates(kids[i]) & PMACCS_SHOWING)
        {
            EXPECT_GE(r.x, frame.x);
            EXPECT_GE(r.y, frame.y);
            EXPECT_LE(r.x + r.cx, frame.x + frame.cx);
            EXPECT_LE(r.y + r.cy, frame.y + frame.cy);
        }
    }
}

TEST_F(AccessTest, TheValueFieldsOfferTextAndOnlyTheSourceTakesEditing)
{
    PMACCID source = AccFind(Main(), PMACCR_ENTRY, "Source value");
    PMACCID target = AccFind(Main(), PMACCR_ENTRY, "Target value");
    ASSERT_TRUE(source && target);
    EXPECT_EQ(PmAccText(source), "1.0");
    EXPECT_EQ(PmAccText(target), "1");
    EXPECT_TRUE(PmAccIsEditable(source));
    EXPECT_FALSE(PmAccIsEditable(target));
    EXPECT_FALSE(PmAccSetText(target, "7"));
    EXPECT_FALSE(PmAccHasText(AccFind(Main(), PMACCR_LABEL)));    // a label's text is its name

    // editing goes through the field and its EN_CHANGE: the conversion follows
    ASSERT_TRUE(PmAccSetText(source, "2.5"));
    EXPECT_EQ(PmAccText(source), "2.5");
    EXPECT_EQ(Text(ID_SOURCE_VALUE), "2.5");
    EXPECT_EQ(PmAccText(target), "2.5");
    ASSERT_TRUE(PmAccInsertText(source, 0, "1"));
    EXPECT_EQ(PmAccText(target), "12.5");
    ASSERT_TRUE(PmAccDeleteText(source, 2, -1));
    EXPECT_EQ(PmAccText(source), "12");
    EXPECT_EQ(PmAccCaret(source), 2);
    EXPECT_EQ(PmAccText(target), "12");
}

TEST_F(AccessTest, EachKeystrokeIsATextChangeAndTheTargetIsAnnouncedPolitely)
{
    PmDriveKey(VK_TAB, 0);          // to the source value
    PmDriveKey(VK_END, 0);
    PmDriveRunUntilIdle();
    PmAccRecordStart();
    PmDriveType("5");
    PmDriveKey(VK_BACKSPACE, 0);
    PmDriveRunUntilIdle();
    EXPECT_EQ(AccEvents({PMACCE_TEXT_INSERT, PMACCE_TEXT_DELETE, PMACCE_LIVE, PMACCE_NAME}),
              (std::vector<std::string>{
                  "text-insert entry 'Source value' @3: 5",
                  "text-insert entry 'Target value' @1: .05",
                  "live entry 'Target value' polite: 1.05",
                  "text-delete entry 'Source value' @3: 5",
                  "text-delete entry 'Target value' @1: .05",
                  "live entry 'Target value' polite: 1",
              }));
}

TEST_F(AccessTest, TheSampleLineIsAnnouncedWhenItChanges)
{
    PMACCID source = AccFind(Main(), PMACCR_ENTRY, "Source value");
    PmAccRecordStart();
    ASSERT_TRUE(PmAccSetText(source, "3"));
    ASSERT_TRUE(PmAccSetText(source, "3"));    // the same text again: nothing to hear
    std::vector<std::string> live = AccEvents({PMACCE_LIVE});
    EXPECT_EQ(live, (std::vector<std::string>{"live entry 'Target value' polite: 3"}));
    // the sample line shows one source unit whatever the value: a type change moves it
    PmAccRecordClear();
    WinSetAccessibleName(Item(ID_SAMPLE), nullptr);
    WinSetDlgItemText(MainWindowHandle, ID_SAMPLE, "1. km/(h) = 0.277778 m/(s)");
    EXPECT_EQ(AccEvents({PMACCE_NAME, PMACCE_LIVE}),
              (std::vector<std::string>{
                  "name label '1. km/(h) = 0.277778 m/(s)': 1. km/(h) = 0.277778 m/(s)",
                  "live label '1. km/(h) = 0.277778 m/(s)' polite: 1. km/(h) = 0.277778 m/(s)",
              }));
}

TEST_F(AccessTest, NothingIsAnnouncedWhileItsWindowIsNotShowing)
{
    // the window is filled before it shows: its first values are read with it, not spoken
    WinSendMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
    WinDestroyWindow(MainWindowHandle);
    PmAccRecordStart();
    OpenMainWindow();
    EXPECT_EQ(AccEvents({PMACCE_LIVE}), (std::vector<std::string>{}));
    WinShowWindow(MainWindowHandle, FALSE);
    ASSERT_TRUE(PmAccSetText(AccFind(Main(), PMACCR_ENTRY, "Source value"), "3"));
    EXPECT_EQ(AccEvents({PMACCE_LIVE}), (std::vector<std::string>{}));
    WinShowWindow(MainWindowHandle, TRUE);
    PmAccRecordClear();
    ASSERT_TRUE(PmAccSetText(AccFind(Main(), PMACCR_ENTRY, "Source value"), "4"));
    EXPECT_EQ(AccEvents({PMACCE_LIVE}), (std::vector<std::string>{"live entry 'Target value' polite: 4"}));
}

TEST_F(AccessTest, TabMovesTheFocusFromObjectToObject)
{
    PmAccRecordStart();
    PmDriveKey(VK_TAB, 0);
    PmDriveKey(VK_TAB, 0);
    PmDriveKey(VK_TAB, KC_SHIFT);
    PmDriveRunUntilIdle();
    EXPECT_EQ(AccEvents({PMACCE_FOCUS}), (std::vector<std::string>{
                                             "focus entry 'Source value'",
                                             "focus push button 'Source form: Length per Time'",
                                             "focus entry 'Source value'",
                                         }));
    EXPECT_TRUE(PmAccStates(AccFind(Main(), PMACCR_ENTRY, "Source value")) & PMACCS_FOCUSED);
    EXPECT_FALSE(PmAccStates(AccFind(Main(), PMACCR_PUSH_BUTTON, "Quantity type: Velocity")) & PMACCS_FOCUSED);
}

TEST_F(AccessTest, ARefreshRemovesAndAddsTheTermButtons)
{
    PmAccRecordStart();
    Command(CMD_REFRESH);
    EXPECT_EQ(AccEvents({PMACCE_CHILD_ADDED, PMACCE_CHILD_REMOVED}),
              (std::vector<std::string>{
                  "child-removed frame 'Tarnovelquimbrastone' @2: Source unit: metre",
                  "child-removed frame 'Tarnovelquimbrastone' @2: Source unit: second, power minus one",
                  "child-removed frame 'Tarnovelquimbrastone' @0: Target unit: metre",
                  "child-removed frame 'Tarnovelquimbrastone' @0: Target unit: second, power minus one",
                  // a button is named right after it is made: the name follows at once
                  "child-added frame 'Tarnovelquimbrastone' @0: s",
                  "child-added frame 'Tarnovelquimbrastone' @0: m",
                  "child-added frame 'Tarnovelquimbrastone' @0: s",
                  "child-added frame 'Tarnovelquimbrastone' @0: m",
              }));
    EXPECT_EQ(AccTree(Main()), MainWindowTree());
}

struct PickerRow
{
    const char *name;
    const char *control;                    // the accessible name of what opens it
    std::vector<std::string> tree;
};

TEST_F(AccessTest, EachPickerOpensByItsAccessibleActionAndShowsItsRows)
{
    const std::vector<PickerRow> rows = {
        {"type", "Quantity type: Velocity",
         {"dialog 'Quantity type' [active modal]",
          "  list '' [focused]",
          "    list item 'Length, L'",
          "    list item 'Speed, V'",
          "    list item 'Time, T'",
          "    list item 'Velocity, V' [focused selected]",
          "  push button 'OK' [default]",
          "  push button 'Cancel'"}},
        {"form", "Source form: Length per Time",
         {"dialog 'Source form' [active modal]",
          "  list '' [focused]",
          "    list item 'L/(T)' [focused selected]",
          "    list item 'L2/(T\xE2\x88\x99L)'",
          "    list item 'Root'",
          "  push button 'OK' [default]",
          "  push button 'Cancel'"}},
        {"unit", "Source unit: metre",
         {"dialog 'Length unit' [active modal]",
          "  list '' [focused]",
          "    list item 'inch, in'",
          "    list item 'kiloinch, kin'",
          "    list item 'kilometre, km'",
          "    list item 'metre, m' [focused selected]",
          "  push button 'OK' [default]",
          "  push button 'Cancel'"}},
    };
    HeadlessSetIdleHook(SnapshotActiveAndEscape, nullptr);
    for (const PickerRow &row : rows)
    {
        SCOPED_TRACE(row.name);
        g_seen.clear();
        PMACCID control = AccFind(Main(), PMACCR_PUSH_BUTTON, row.control);
        ASSERT_TRUE(control);
        EXPECT_EQ(PmAccActionName(control, 0), "click");
        ASSERT_TRUE(PmAccDoAction(control, 0));
        EXPECT_TRUE(g_seen.empty()) << "the action waits for the message loop";
        PmDriveRunUntilIdle();
        EXPECT_EQ(g_seen, row.tree);
    }
    EXPECT_EQ(AccTree(Main()), MainWindowTree()) << "cancelled: nothing changed";
}

// Picks the row named `row` of the picker through the Selection interface, then activates it.
static std::string g_row;
static std::vector<std::string> g_selectionEvents;
static int ChooseRowByAction(void *)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!active || active == MainWindowHandle)
        return 0;
    PMACCID list = AccFind(PmAccFromWindow(active), PMACCR_LIST);
    PMACCID row = AccFind(list, PMACCR_LIST_ITEM, g_row.c_str());
    PmAccRecordStart();
    EXPECT_TRUE(PmAccSelectChild(list, PmAccIndexInParent(row)));
    EXPECT_EQ(PmAccSelectedChild(list, 0), row);
    EXPECT_EQ(PmAccSelectedCount(list), 1);
    g_selectionEvents = AccEvents({PMACCE_SELECTION});
    EXPECT_TRUE(PmAccDoAction(row, 0));
    return 1;
}

TEST_F(AccessTest, ARowChosenThroughItsInterfacesIsTheNewChoice)
{
    g_row = "Length, L";
    HeadlessSetIdleHook(ChooseRowByAction, nullptr);
    ASSERT_TRUE(PmAccDoAction(AccFind(Main(), PMACCR_PUSH_BUTTON, "Quantity type: Velocity"), 0));
    PmDriveRunUntilIdle();
    EXPECT_EQ(g_selectionEvents, (std::vector<std::string>{"selection list ''"}));
    EXPECT_TRUE(AccFind(Main(), PMACCR_PUSH_BUTTON, "Quantity type: Length"));
    EXPECT_TRUE(AccFind(Main(), PMACCR_PUSH_BUTTON, "Source unit: metre"));
}

TEST_F(AccessTest, AMessageBoxIsAnAlertWithItsText)
{
    HeadlessSetIdleHook(SnapshotActiveAndEscape, nullptr);
    g_seen.clear();
    WinMessageBox(HWND_DESKTOP, MainWindowHandle, "The value is not a number.", "Warning", 0, MB_OK | MB_WARNING);
    EXPECT_EQ(g_seen, (std::vector<std::string>{
                          "alert 'Warning' [active modal]",
                          "  push button 'OK' [focused default]",
                          "  icon ''",
                          "  label 'The value is not a number.'",
                      }));
}

static std::vector<std::string> g_alertTexts;
static int ReadAlertTexts(void *)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!active || active == MainWindowHandle)
        return 0;
    PMACCID alert = PmAccFromWindow(active);
    g_alertTexts = {PmAccName(alert), PmAccDescription(alert), PmAccName(AccFind(alert, PMACCR_LABEL))};
    PmDriveKey(VK_NEWLINE, 0);
    return 1;
}

TEST_F(AccessTest, AMessageBoxsTextIsItsLabelsAndNotSaidAgainAsItsDescription)
{
    HeadlessSetIdleHook(ReadAlertTexts, nullptr);
    WinMessageBox(HWND_DESKTOP, MainWindowHandle, "No units.", "Warning", 0, MB_OK | MB_WARNING);
    EXPECT_EQ(g_alertTexts, (std::vector<std::string>{"Warning", "", "No units."}));
}

TEST_F(AccessTest, TheAboutBoxIsAModalDialogNamedByTheProduct)
{
    HeadlessSetIdleHook(SnapshotActiveAndEscape, nullptr);
    g_seen.clear();
    PMACCID about = AccFind(Main(), PMACCR_MENU_ITEM, "About...");
    ASSERT_TRUE(about);
    ASSERT_TRUE(PmAccDoAction(about, 0));
    PmDriveRunUntilIdle();
    EXPECT_EQ(g_seen, (std::vector<std::string>{
                          "dialog 'Tarnovelquimbrastone' [active modal]",
                          "  push button 'OK' [focused default]",
                      }));
}

TEST_F(AccessTest, TheHelpWindowIsADocumentWithLinks)
{
    std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "../../resources/help/VEXLOR.HLP",
                               dir_ / "VEXLOR.HLP");
    StartHelpSupport();
    HeadlessSetIdleHook(nullptr, nullptr);
    RequestHelpPanel(HELP_PANEL_MAIN);
    PmDriveRunUntilIdle();
    PMACCID help = PmAccFromWindow(WinQueryActiveWindow(HWND_DESKTOP));
    std::vector<std::string> tree = AccTree(help);
    ASSERT_GE(tree.size(), 2u);
    EXPECT_EQ(tree[0], "frame 'Tarnovelquimbrastone Help' [active]");
    EXPECT_EQ(tree[1], "  document 'Tarnovelquimbrastone Help' [focused read-only]");
    EXPECT_EQ(PmAccChildCount(PmAccApplication()), 2);

    PMACCID doc = AccFind(help, PMACCR_DOCUMENT);
    std::string text = PmAccText(doc);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Tarnovelquimbrastone");
    EXPECT_NE(text.find("\xE2\x88\x99 Type the value in the Source field"), std::string::npos);
    struct LinkRow
    {
        const char *text;
        const char *target;
    };
    const std::vector<LinkRow> links = {
        {"Expressions and term buttons", "help:panel/2152"}, {"Units and prefixes", "help:panel/2153"},
        {"The list picker", "help:panel/2155"},              {"Paste and Copy", "help:panel/2154"},
        {"About and closing the window", "help:panel/2156"}, {"Keys", "help:panel/2151"},
        {"Using help", "help:panel/100"},
    };
    ASSERT_EQ(PmAccLinkCount(doc), (LONG)links.size());
    for (size_t i = 0; i < links.size(); i++)
    {
        SCOPED_TRACE(links[i].text);
        PMACCLINK l;
        ASSERT_TRUE(PmAccLink(doc, (LONG)i, &l));
        EXPECT_EQ(PmAccTextRange(doc, l.start, l.end), links[i].text);
        EXPECT_EQ(l.target, links[i].target);
        EXPECT_EQ(PmAccLinkIndexAt(doc, l.start), (LONG)i);
        EXPECT_EQ(PmAccLinkIndexAt(doc, l.start - 1), -1);
    }

    // Tab highlights the first link, where the caret goes
    EXPECT_EQ(PmAccCaret(doc), 0);
    PmAccRecordStart();
    WinSendMsg(PmAccWindow(doc), WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_TAB));
    PMACCLINK first;
    ASSERT_TRUE(PmAccLink(doc, 0, &first));
    ASSERT_EQ(PmAccRecorded().size(), 1u);
    EXPECT_EQ(PmAccRecorded()[0].kind, (ULONG)PMACCE_CARET);
    EXPECT_EQ(PmAccRecorded()[0].offset, first.start);
    EXPECT_EQ(PmAccCaret(doc), first.start);

    // following a link loads the other panel into the same document
    PmAccRecordClear();
    ASSERT_TRUE(PmAccLinkActivate(doc, 0));
    PmDriveRunUntilIdle();
    EXPECT_EQ(AccEvents({PMACCE_DOCUMENT_LOAD}),
              (std::vector<std::string>{"document-load document 'Tarnovelquimbrastone Help'"}));
    text = PmAccText(doc);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Expressions and term buttons");
}

// The lines of the active window and of the main window while a loop runs; then the loop
// ends, by Esc in a box, by its dismissal in the main window's own loop.
static std::vector<std::string> g_modalLines;
static int SnapshotModalStatesAndEnd(void *)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    g_modalLines = {AccLine(PmAccFromWindow(active)), AccLine(PmAccFromWindow(MainWindowHandle))};
    HeadlessSetIdleHook(nullptr, nullptr);
    if (active == MainWindowHandle)
        WinDismissDlg(MainWindowHandle, DID_OK);
    else
        PmDriveKey(VK_ESC, 0);
    return 1;
}

TEST_F(AccessTest, OnlyAWindowThatBlocksItsOwnerIsModalAndItIsActivatedOnce)
{
    struct Row
    {
        const char *name;
        void (*run)();
        std::vector<std::string> lines;     // the active window's, the main window's
        std::vector<std::string> events;    // activation
    };
    const std::vector<Row> rows = {
        {"a message box over the main window",
         [] { WinMessageBox(HWND_DESKTOP, MainWindowHandle, "Not a number.", "Warning", 0, MB_OK | MB_WARNING); },
         {"alert 'Warning' [active modal]", "frame 'Tarnovelquimbrastone' [disabled]"},
         {"deactivate frame 'Tarnovelquimbrastone'", "activate alert 'Warning'",
          "deactivate alert 'Warning'", "activate frame 'Tarnovelquimbrastone'"}},
        {"a message box of no owner",
         [] { WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Not a number.", "Warning", 0, MB_OK | MB_WARNING); },
         {"alert 'Warning' [active]", "frame 'Tarnovelquimbrastone'"},
         {"deactivate frame 'Tarnovelquimbrastone'", "activate alert 'Warning'",
          "deactivate alert 'Warning'", "activate frame 'Tarnovelquimbrastone'"}},
        {"the main window run by its own loop", [] { WinProcessDlg(MainWindowHandle); },
         {"frame 'Tarnovelquimbrastone' [active]", "frame 'Tarnovelquimbrastone' [active]"},
         {}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        HeadlessSetIdleHook(SnapshotModalStatesAndEnd, nullptr);
        g_modalLines.clear();
        PmAccRecordStart();
        row.run();
        PmDriveRunUntilIdle();
        EXPECT_EQ(g_modalLines, row.lines);
        EXPECT_EQ(AccEvents({PMACCE_ACTIVATE, PMACCE_DEACTIVATE}), row.events);
        PmAccRecordStop();
    }
}
