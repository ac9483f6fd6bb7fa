// Help support: starting the help instance and the help requests, with the failures each
// shows, over resource tables made for the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "pmdrive.h"
#include "pmheadless.h"
#include "ui.h"
#include "plain_main_window.h"

// Checks help start-up and the help requests against a headless window system whose resources each
// test picks from small static tables. Start fills the resource record, opens a plain main window
// and then installs an idle hook, so it has to run before any help call. While a call waits on a
// window, the hook notes and closes message boxes and dismisses the help window. The tests then
// compare the noted boxes, and differences in the alarm count, with what each failure should show.
// The noted boxes are global and are cleared before each new check in a test.
static const DLGTEMPLATE PlainWindow = {
    {WC_FRAME, "Test", ID_MAIN_FRAME, WS_VISIBLE | FS_DLGBORDER, 10, 10, 100, 50, FCF_TITLEBAR},
    nullptr, 0};
static const RESDIALOG Dialogs[] = {{DLG_MAIN, &PlainWindow}};

// AllStrings is complete, and the two tables after it each lack one of its entries, so a start
// that fails over them can be put down to that single string.
static const RESTEXT AllStrings[] = {{STR_HELP_LIBRARY, "VEXLOR.HLP"}, {STR_HELP_TITLE, "Help Title"}};
static const RESTEXT NoTitle[] = {{STR_HELP_LIBRARY, "VEXLOR.HLP"}};
static const RESTEXT NoLibraryName[] = {{STR_HELP_TITLE, "Help Title"}};
static const RESTEXT Messages[] = {
    {MSG_NO_HELP_MANAGER, "Failed to load help manager."},
    {MSG_NO_STRING, "Failed to load string."},
    {MSG_NO_HELP_PANEL, "Failed to display help panel."},
};
static const HELPSUBITEM SubItems[] = {{0xFFFF, HELP_PANEL_MAIN}};
static const HELPTABLE Table[] = {{ID_MAIN_FRAME, HELP_PANEL_MAIN, SubItems, 1}};
static const RESHELPTABLE HelpTables[] = {{HELP_TABLE, Table, 1}};

struct BoxSeen                  // a message box as the idle hook found it
{
    std::string caption, text;
    // This is the running total and not a difference, so a test subtracts the count it took
    // beforehand.
    uint32_t    alarmsBefore;   // alarms sounded by the time it showed
};

// The hook is a plain function installed with a null argument, so it hands its findings to the
// tests through this global.
static std::vector<BoxSeen> g_boxes;

// Notes each message box that becomes active and closes it with Enter.
static int CloseBoxes(void *)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    HWND text = active ? WinWindowFromID(active, MBID_TEXT) : NULLHANDLE;
    if (!text)
    {
        if (active && active != MainWindowHandle)
        {
            PmDriveKey(VK_ESC, 0);      // the help window: not a failure
            return 1;
        }
        return 0;
    }
    char caption[128] = "", body[256] = "";
    WinQueryWindowText(active, sizeof caption, caption);
    WinQueryWindowText(text, sizeof body, body);
    g_boxes.push_back({caption, body, HeadlessAlarmCount()});
    PmDriveKey(VK_NEWLINE, 0);
    return 1;
}

class HelpSupportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home_ = std::filesystem::current_path();
        // mkdtemp replaces the six X characters in place, so the name needs a writable buffer and
        // has to end with them.
        std::string tmpl = (std::filesystem::temp_directory_path() / "vexlor-help-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The string tables name the help library without a folder, so the current folder decides
        // whether the file is there.
        std::filesystem::current_path(dir_);
        g_boxes.clear();
    }

    void TearDown() override
    {
        Stop();
        // The old folder is restored first, so the process is not left standing in a directory
        // that has been removed.
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }

    // Starts the window system with the given tables and opens a plain main window.
    void Start(const RESTEXT *strings, LONG cStrings, const RESTEXT *messages, LONG cMessages,
               bool helpTable, bool library)
    {
        // Clearing the record drops what the previous row set; without it a row that wants no help
        // table would still have the earlier one.
        res_ = {};
        res_.strings = strings;
        res_.cStrings = cStrings;
        res_.messages = messages;
        res_.cMessages = cMessages;
        res_.dialogs = Dialogs;
        res_.cDialogs = 1;
        if (helpTable)
        {
            res_.helpTables = HelpTables;
            res_.cHelpTables = 1;
        }
        // copy_file throws when the target exists, so a test that calls Start repeatedly has to
        // remove the library in between.
        if (library)
            std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "../../resources/help/VEXLOR.HLP",
                                       dir_ / "VEXLOR.HLP");
        StartPlainMainWindow(&res_);
        // A fatal assertion leaves only the function it is in, so a failure inside the helper must
        // be looked for here before going on.
        if (HasFatalFailure())
            return;
        HeadlessSetIdleHook(CloseBoxes, nullptr);
    }

    void Stop()
    {
        // The row loop calls Stop before its first Start, when nothing is running yet; without an
        // anchor block there is nothing to stop.
        if (!AppAnchorBlock)
            return;
        StopPlainMainWindow();
    }

    // The window system is given the address of this record, so it is a member, which outlives
    // TearDown, and not a local of Start.
    PMRESOURCES res_;
    std::filesystem::path home_, dir_;
};

// This works on true arrays alone; for a pointer the division would not give the number of
// entries.
#define COUNT(a) ((LONG)(sizeof(a) / sizeof((a)[0])))

TEST_F(HelpSupportTest, EachStartFailureShowsItsMessage)
{
    struct Row
    {
        const char *name;
        const RESTEXT *strings;
        LONG cStrings;
        const RESTEXT *messages;
        LONG cMessages;
        bool helpTable, library;
        const char *text;       // null: no box
        uint32_t alarms;        // sounded in all
    } rows[] = {
        {"no help window title", NoTitle, COUNT(NoTitle), Messages, COUNT(Messages), true, true,
         "Failed to load string.", 0},
        {"no help library name", NoLibraryName, COUNT(NoLibraryName), Messages, COUNT(Messages), true, true,
         "Failed to load string.", 0},
        {"no help library file", AllStrings, COUNT(AllStrings), Messages, COUNT(Messages), true, false,
         "Failed to load help manager.", 1},
        {"no help table", AllStrings, COUNT(AllStrings), Messages, COUNT(Messages), false, true,
         "Failed to load help manager.", 1},
        {"no message for the failure", NoTitle, COUNT(NoTitle), nullptr, 0, true, true, nullptr, 1},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        Stop();
        std::filesystem::remove(dir_ / "VEXLOR.HLP");
        g_boxes.clear();
        Start(row.strings, row.cStrings, row.messages, row.cMessages, row.helpTable, row.library);
        // The baseline is taken after Start, so alarms from opening the window system do not count
        // towards the row.
        uint32_t alarms = HeadlessAlarmCount();
        StartHelpSupport();
        EXPECT_FALSE(HelpAvailable);
        EXPECT_EQ(HeadlessAlarmCount() - alarms, row.alarms);
        if (!row.text)
        {
            EXPECT_TRUE(g_boxes.empty());
            continue;
        }
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, row.text);
        // For the missing library file both differences are 1, so the one alarm had already
        // sounded when the box appeared.
        EXPECT_EQ(g_boxes[0].alarmsBefore - alarms, row.alarms) << "the alarm sounds before the box";

        // Afterwards every request is silent.
        g_boxes.clear();
        alarms = HeadlessAlarmCount();
        RequestHelpPanel(HELP_PANEL_MAIN);
        RequestHelpForHelp(MPVOID);
        RequestExtendedHelp(MPVOID);
        RequestKeysHelp(MPVOID);
        RequestHelpIndex(MPVOID);
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_EQ(HeadlessAlarmCount(), alarms);
    }
}

TEST_F(HelpSupportTest, AStartedInstanceIsKeptForShutdown)
{
    Start(AllStrings, COUNT(AllStrings), Messages, COUNT(Messages), true, true);
    StartHelpSupport();
    EXPECT_TRUE(HelpAvailable);
    EXPECT_NE(HelpInstanceHandle, NULLHANDLE);
    EXPECT_STREQ(HelpWindowTitle, "Help Title");
    EXPECT_STREQ(HelpLibraryName, "VEXLOR.HLP");
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(HelpSupportTest, AFailedPanelRequestSoundsTheAlarmBeforeItsBox)
{
    Start(AllStrings, COUNT(AllStrings), Messages, COUNT(Messages), true, true);
    StartHelpSupport();
    ASSERT_TRUE(HelpAvailable);

    uint32_t alarms = HeadlessAlarmCount();
    // No panel has this number, so the request fails although the help instance itself is running.
    RequestHelpPanel(9999);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Failed to display help panel.");
    EXPECT_EQ(g_boxes[0].alarmsBefore, alarms + 1);

    g_boxes.clear();
    RequestHelpPanel(HELP_PANEL_MAIN);
    EXPECT_TRUE(g_boxes.empty()) << "the main panel exists";
    // The total is still one above the baseline, so the successful request added no alarm to the
    // failed one.
    EXPECT_EQ(HeadlessAlarmCount(), alarms + 1);
}

TEST_F(HelpSupportTest, AFailedGeneralRequestShowsItsBoxWithoutAlarm)
{
    // The plain window answers no keys-help panel, so keys help fails.
    Start(AllStrings, COUNT(AllStrings), Messages, COUNT(Messages), true, true);
    StartHelpSupport();
    ASSERT_TRUE(HelpAvailable);
    uint32_t alarms = HeadlessAlarmCount();
    RequestKeysHelp(MPVOID);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Failed to display help panel.");
    EXPECT_EQ(HeadlessAlarmCount(), alarms);
}

TEST_F(HelpSupportTest, AMissingMessageSoundsTheAlarmAndShowsNoBox)
{
    Start(AllStrings, COUNT(AllStrings), nullptr, 0, true, true);
    uint32_t alarms = HeadlessAlarmCount();
    // With no message table there is no text to show, and the caller gets MBID_ERROR in place of a
    // button.
    EXPECT_EQ(ShowTableMessage(MainWindowHandle, MSG_NO_HELP_PANEL, MB_OK | MB_ERROR, FALSE), (ULONG)MBID_ERROR);
    EXPECT_EQ(HeadlessAlarmCount(), alarms + 1);
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(HelpSupportTest, ShowTableMessageHasNoCaptionOfItsOwnAndAnswersTheButton)
{
    Start(AllStrings, COUNT(AllStrings), Messages, COUNT(Messages), true, true);
    uint32_t alarms = HeadlessAlarmCount();
    // The hook's Enter presses the box's only button, which is where MBID_OK comes from.
    EXPECT_EQ(ShowTableMessage(MainWindowHandle, MSG_NO_STRING, MB_OK | MB_ERROR, FALSE), (ULONG)MBID_OK);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Failed to load string.");
    EXPECT_NE(g_boxes[0].caption, "Vexlor Message");
    EXPECT_EQ(HeadlessAlarmCount(), alarms);
}
