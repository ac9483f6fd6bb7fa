// The whole program from start to end: vexlor-drive runs the program's main routine on
// the headless backend in a directory of the test's making, from a script.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pmdrive.h"
#include "pmheadless.h"
#include "ui.h"
#include "drive_fixture.h"
#include "plain_main_window.h"

TEST_F(LifecycleTest, AWholeSessionEndsWithZero)
{
    Provide("Vexlor.Dta");
    Provide("VEXLOR.HLP");
    // The three Backspace keys clear the starting value 1.0 before 2 is typed. The two print
    // commands supply the standard output that is checked below.
    DriveResult r = Drive(R"vxs(# the splash first, closed with Enter
expect 1 "OK"
key ENTER
expect-title "Tarnovelquimbrastone"
expect 1024 "Velocity"
expect 1037 "1. km/(h) = 0.277778 m/(s)"
# a quantity type, then a unit for the source
click 1024
click-row "Length, L"
key ENTER
expect 1024 "Length"
expect 1026 "Root Unit"
click 1038
click-row "kilometre, km"
key ENTER
click 1039
click-row "metre, m"
key ENTER
# typing converts at once
click 1025
key END
key BACKSPACE
key BACKSPACE
key BACKSPACE
type "2"
expect 1025 "2"
print 1031
# paste replaces the source, copy takes the target
clipboard "3"
click 1027
expect 1025 "3"
click 1033
expect-clipboard "3000"
print 1031
# a derivation for the velocity's source
click 1024
click-row "Velocity, v"
key ENTER
click 1026
click-row "Root"
key ENTER
expect 1026 "Root"
# About from the system menu, then help
key ALT+SPACE
key END
key ENTER
expect 1 "OK"
wait 10000
expect-title "Tarnovelquimbrastone"
key F1
expect-title "Tarnovelquimbrastone Help"
key ESC
expect-title "Tarnovelquimbrastone"
)vxs");
    EXPECT_EQ(r.code, 0) << r.err;
    // With kilometre as source and metre as target, the typed 2 prints 2000 and the pasted 3
    // prints 3000.
    EXPECT_EQ(r.out, "2000\n3000\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(dir_ / "Vexlor.Dta.tmp"));
    EXPECT_EQ(ReadAll(dir_ / "Vexlor.Dta"), ReadAll(run_ / "Vexlor.Dta")) << "nothing is written";
}

TEST_F(LifecycleTest, AnUnreadableCatalogueEndsTheStartWithOne)
{
    // Null contents mean that no file is written for the row.
    struct { const char *name; const char *contents; } rows[] = {
        {"missing", nullptr},
        {"foreign", "\x89PNG\r\n\x1a\n not a catalogue"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // The file of the previous row must go, or the row for a missing file could find one;
        // removing a file that isn't there is no error.
        fs::remove(dir_ / "Vexlor.Dta");
        if (row.contents)
            WriteFile("Vexlor.Dta", row.contents);
        DriveResult r = Drive(R"vxs(key ENTER
expect-title "Vexlor Message"
expect 100 "The unit catalogue Vexlor.Dta could not be read."
key ENTER
)vxs");
        EXPECT_EQ(r.code, 1) << r.err;
        // A failed expect in a script also ends with code 1, so the exit code alone would not
        // prove the cause; the message text does.
        EXPECT_NE(r.err.find("Vexlor Message: The unit catalogue Vexlor.Dta could not be read."), std::string::npos)
            << r.err;
    }
}

// An installed tree made for the test: bin/ holds the driver, share/vexlor/ what is given.
// The current folder of the run (the test's directory) has no data file of its own.
class InstalledTreeTest : public LifecycleTest
{
protected:
    // Builds the tree and switches drive_ to the copy inside it, so later Drive calls run the
    // installed driver. It must come before any use of DataDir, which is built from tree_.
    void Install(std::initializer_list<const char *> files)
    {
        // The tree lies inside the test's directory, so TearDown removes it along with the rest.
        tree_ = dir_ / "tree";
        fs::create_directories(tree_ / "bin");
        fs::create_directories(tree_ / "share" / "vexlor");
        // The driver is copied and not run from the build, so that its own location lies next to
        // this tree's share folder.
        fs::copy_file(drive_, tree_ / "bin" / "vexlor-drive");
        fs::permissions(tree_ / "bin" / "vexlor-drive", fs::perms::owner_all);
        for (const char *f : files)
            fs::copy_file(run_ / f, tree_ / "share" / "vexlor" / f);
        drive_ = tree_ / "bin" / "vexlor-drive";
    }
    // The path keeps its ".." because the start-up message prints it in that form; a normalised
    // path would not match.
    std::string DataDir() const { return (tree_ / "bin" / ".." / "share" / "vexlor").string(); }
    // The start-up message's name of the run's current folder, with what follows it.
    std::string Here(const std::string &rest = "") const
    {
        // The message gives the folder with links resolved, so the expected text is resolved too,
        // in case the temporary directory is reached through a link.
        return "The current folder (" + fs::canonical(dir_).string() + ")" + rest;
    }
    fs::path tree_;
};

TEST_F(InstalledTreeTest, TheInstalledCatalogueAndHelpServeWhenTheCurrentFolderHasNone)
{
    Install({"Vexlor.Dta", "VEXLOR.HLP"});
    DriveResult r = Drive(R"vxs(key ENTER
expect-title "Tarnovelquimbrastone"
print 1031
key F1
expect-title "Tarnovelquimbrastone Help"
)vxs");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The source starts at 1 km/h, and 1 / 3.6 m/s is 0.2777... at full precision, so the result
    // also shows that the installed catalogue was read.
    EXPECT_EQ(r.out, "0.2777777777777778\n");
}

TEST_F(InstalledTreeTest, TheCurrentFoldersFilesComeFirst)
{
    Install({"Vexlor.Dta", "VEXLOR.HLP"});
    WriteFile("vexlor.hlp", ":helplibrary 1\n:panel 2150\n:title Local help\nFrom the current folder.\n");
    // The installed catalogue is good, so the start can fail only if this bad local one is chosen
    // and the search stops there.
    WriteFile("Vexlor.Dta", "not a catalogue");
    DriveResult r = Drive("key ENTER\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Vexlor Message: The unit catalogue Vexlor.Dta could not be read.\n" +
                         Here(": not a catalogue file.\n")),
              std::string::npos)
        << "a file of the current folder is never passed over: " << r.err;
    // The installed folder's path contains "share", so its absence shows that this folder was not
    // reported as a place tried.
    EXPECT_EQ(r.err.find("share"), std::string::npos) << r.err;
}

TEST_F(InstalledTreeTest, TheStartUpMessageNamesEachPlaceAndItsFault)
{
    Install({});
    struct Row { const char *name; std::function<void()> make; std::string lines; } rows[] = {
        {"nothing anywhere", [] {},
         Here(": not found.\n") + DataDir() + ": not found."},
        {"a pipe in the current folder",
         [&] { ASSERT_EQ(mkfifo((dir_ / "Vexlor.Dta").c_str(), 0600), 0); },
         Here(": not a regular file.")},
        {"a foreign file installed",
         [&] { std::ofstream(tree_ / "share" / "vexlor" / "Vexlor.Dta") << "GIF89a"; },
         Here(": not found.\n") + DataDir() + ": not a catalogue file."},
        {"a damaged file installed",
         [&] {
             std::string whole = ReadAll(run_ / "Vexlor.Dta");
             std::ofstream(tree_ / "share" / "vexlor" / "Vexlor.Dta", std::ios::binary)
                 << whole.substr(0, whole.size() / 2);
         },
         Here(": not found.\n") + DataDir() + ": damaged."},
        {"an oversized file installed",
         [&] {
             fs::copy_file(run_ / "Vexlor.Dta", tree_ / "share" / "vexlor" / "Vexlor.Dta");
             fs::resize_file(tree_ / "share" / "vexlor" / "Vexlor.Dta", CATALOGUE_MAX_FILE_SIZE + 1);
         },
         Here(": not found.\n") + DataDir() + ": too large (over 64 MiB)."},
        {"an installed file that cannot be opened, with the system's reason",
         [&] { fs::create_symlink(CATALOGUE_FILE_NAME, tree_ / "share" / "vexlor" / "Vexlor.Dta"); },
         Here(": not found.\n") + DataDir() + ": cannot be read (" + strerror(ELOOP) + ")."},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        fs::remove(dir_ / "Vexlor.Dta");
        fs::remove(tree_ / "share" / "vexlor" / "Vexlor.Dta");
        row.make();
        DriveResult r = Drive("key ENTER\n");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("Vexlor Message: The unit catalogue Vexlor.Dta could not be read.\n" + row.lines +
                             "\n"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(LifecycleTest, AMissingHelpLibraryIsReportedAndTheProgramGoesOn)
{
    Provide("Vexlor.Dta");
    // The box for the missing library follows the splash box. After it F1 must leave the main
    // window's title in place, and the conversion must still print its result.
    DriveResult r = Drive(R"vxs(key ENTER
expect 100 "Failed to load help manager."
key ENTER
expect-title "Tarnovelquimbrastone"
key F1
expect-title "Tarnovelquimbrastone"
print 1031
)vxs");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Failed to load help manager."), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "0.2777777777777778\n");
}

TEST_F(LifecycleTest, ScriptsThatCannotRunAndFailedChecks)
{
    Provide("Vexlor.Dta");
    Provide("VEXLOR.HLP");
    struct { const char *name; const char *script; int code; const char *err; } rows[] = {
        {"unknown command", "key ENTER\njump 3\n", 2, "test.vxs:2: unknown command 'jump'"},
        {"bad key", "key HYPER\n", 2, "test.vxs:1: bad argument for 'key'"},
        {"unquoted text", "type 12\n", 2, "test.vxs:1: bad argument for 'type'"},
        {"failed expect", "key ENTER\n\n# comment\nexpect 1025 \"2.0\"\n", 1,
         "line 4: expected \"2.0\", got \"1.0\""},
        {"no such control", "key ENTER\nclick 4711\n", 1, "line 2: no control 4711"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        DriveResult r = Drive(row.script);
        EXPECT_EQ(r.code, row.code);
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
    }
}

TEST_F(LifecycleTest, TheKeyboardGoesOnWorkingAfterAnInterruptedMoveAndAHiddenHelpWindow)
{
    Provide("Vexlor.Dta");
    Provide("VEXLOR.HLP");
    // In the first script one Esc closes the menu and the next the help window, so a move still in
    // progress would swallow a key and fail the last check. In the second, the keys after Esc have
    // to reach the picker, or the quantity type would not change to Length.
    struct { const char *name; const char *script; } rows[] = {
        {"the help window closes with Esc after a move that Alt+Space interrupted", R"vxs(key ENTER
key F1
expect-title "Tarnovelquimbrastone Help"
key ALT+SPACE
key ENTER                       # Move
key LEFT
key ALT+SPACE
key ESC                         # the menu
key ESC                         # the help window
expect-title "Tarnovelquimbrastone"
)vxs"},
        // the main window lies at the lower left of the 1024 by 768 desktop, the help window
        // beside it on the right
        {"hiding the help window while a picker is open leaves the picker active", R"vxs(key ENTER
key F1
click-at 320 280                # the quantity type button of the main window
click-at 800 250                # the help window, in front again
expect-title "Tarnovelquimbrastone Help"
key ESC
click-row "Length, L"
key ENTER
expect 1024 "Length"
)vxs"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        DriveResult r = Drive(row.script);
        EXPECT_EQ(r.code, 0) << r.err;
        // A failed check writes to the error output, so an empty one means that every expect in
        // the script held.
        EXPECT_EQ(r.err, "");
    }
}

// Whatever a script leaves open above the main window is closed at its end, and the
// program ends as after a whole session.
TEST_F(LifecycleTest, WhatAScriptLeavesOpenIsClosedAtItsEnd)
{
    Provide("Vexlor.Dta");
    Provide("VEXLOR.HLP");
    struct { const char *name; const char *script; } rows[] = {
        {"the splash box", ""},
        {"the system menu", "key ENTER\nkey ALT+SPACE\n"},
        {"a keyboard move", "key ENTER\nkey ALT+SPACE\nkey ENTER\nkey LEFT\n"},
        {"a picker", "key ENTER\nclick 1024\n"},
        {"the About box", "key ENTER\nkey ALT+SPACE\nkey END\nkey ENTER\nexpect 1 \"OK\"\n"},
        {"the help window", "key ENTER\nkey F1\n"},
        {"the help window's system menu", "key ENTER\nkey F1\nkey ALT+SPACE\n"},
        {"the help window behind a picker", "key ENTER\nkey F1\nclick-at 320 280\n"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        DriveResult r = Drive(row.script);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// ---- the main routine in this process, over resource tables made for the test

// Writes each window that becomes active to stderr and closes it: a message box as
// "box CAPTION|TEXT" with Enter, anything else (the splash box) as "window" with Esc.
static int LcCloseActive(void *)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!active)
        return 0;
    HWND text = WinWindowFromID(active, MBID_TEXT);
    if (!text)
    {
        fputs("window\n", stderr);
        PmDriveKey(VK_ESC, 0);
        return 1;
    }
    char caption[128] = "", body[256] = "";
    WinQueryWindowText(active, sizeof caption, caption);
    WinQueryWindowText(text, sizeof body, body);
    fprintf(stderr, "box %s|%s\n", caption, body);
    PmDriveKey(VK_NEWLINE, 0);
    return 1;
}

// These three tables pair with the rows of the start-up test: all texts, the failure texts without
// a title, and a title without failure texts.
static const RESTEXT TitleAndTexts[] = {
    {STR_PRODUCT_TITLE, "Tarnovelquimbrastone"},
    {STR_NO_FRAME, "Unable to create frame window."},
    {STR_NO_RESOURCES, "Unable to load resources."},
};
static const RESTEXT TextsWithoutTitle[] = {
    {STR_NO_FRAME, "Unable to create frame window."},
    {STR_NO_RESOURCES, "Unable to load resources."},
};
static const RESTEXT NothingButTitle[] = {{STR_PRODUCT_TITLE, "Tarnovelquimbrastone"}};

// Runs the main routine with the given strings and, of the program's own dialog templates,
// the splash box alone: there is no main window template.
[[noreturn]] static void LcRunWithout(const RESTEXT *strings, LONG count)
{
    // Both are static because the resource system is handed their addresses and uses them while
    // the main routine runs.
    static RESDIALOG splashOnly[1];
    static PMRESOURCES res;
    for (LONG i = 0; i < VexlorResources.cDialogs; i++)
        if (VexlorResources.dialogs[i].id == DLG_SPLASH)
            splashOnly[0] = VexlorResources.dialogs[i];
    // The program's whole record is copied first and then narrowed, so everything except strings
    // and dialogs stays as in a real start.
    res = VexlorResources;
    res.strings = strings;
    res.cStrings = count;
    res.dialogs = splashOnly;
    res.cDialogs = 1;
    PmSetResources(&res);
    // The hook has to be in place before the main routine starts, as nothing else would close the
    // splash box and the message boxes.
    HeadlessSetIdleHook(LcCloseActive, nullptr);
    // The offset keeps a return apart from an exit made inside the routine: a returned 1 would end
    // the process with 101 and fail the check for 1.
    exit(VexlorMain() + 100);   // 100 and more: the main routine returned
}

TEST(StartupFailure, EachEndsTheProcessWithOneAfterItsBox)
{
    // In this style the child runs the test program afresh up to the death test, so it does not
    // inherit window system state from tests run earlier in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The patterns are anchored at both ends, so an extra window or box fails the row. The bar and
    // the full stops are escaped because they are special in a regular expression. Each count must
    // equal the length of its table.
    struct { const char *name; const RESTEXT *strings; LONG count; const char *stderrText; } rows[] = {
        // no title: stopped before the splash box, which would show as "window"
        {"no product title", TextsWithoutTitle, 2, "^box Vexlor Message\\|Unable to load resources\\.\n$"},
        {"no product title nor its failure text", nullptr, 0,
         "^box Vexlor Message\\|Cannot Load Message Resource Strings\n$"},
        // the splash box first, then the window that cannot be made
        {"no main window", TitleAndTexts, 3, "^window\nbox Vexlor Message\\|Unable to create frame window\\.\n$"},
        {"no main window nor its failure text", NothingButTitle, 1,
         "^window\nbox Vexlor Message\\|Cannot Load Message Resource Strings\n$"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every row runs in a child of its own, since the main routine is expected to end the
        // process.
        EXPECT_EXIT(LcRunWithout(row.strings, row.count), ::testing::ExitedWithCode(1), row.stderrText);
    }
}

// A window system with the program's strings and a plain frame as the main window.
static const DLGTEMPLATE PlainWindow = {
    {WC_FRAME, "Template title", ID_MAIN_FRAME, WS_VISIBLE | FS_DLGBORDER, 10, 10, 100, 50, FCF_TITLEBAR},
    nullptr, 0};
static const RESDIALOG PlainDialogs[] = {{DLG_MAIN, &PlainWindow}};

// Keeps the program's own strings but replaces its dialogs by one plain frame, so single start-up
// services can be called without running the main routine.
class StartupServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record is copied, so the change of dialogs does not reach the program's shared
        // resources.
        res_ = VexlorResources;
        res_.dialogs = PlainDialogs;
        res_.cDialogs = 1;
        StartPlainMainWindow(&res_);
    }
    void TearDown() override { StopPlainMainWindow(); }
    std::string WindowText()
    {
        char text[256] = "";
        WinQueryWindowText(MainWindowHandle, sizeof text, text);
        return text;
    }
    PMRESOURCES res_;
};

TEST_F(StartupServices, TheTitleBecomesWindowTextAndSwitchEntryCutAt63)
{
    // In the last row the title has 60 + 8 = 68 characters. The window text keeps them all, while
    // the entry stops after 60 + 3 = 63.
    struct { const char *name; std::string title, entry; } rows[] = {
        {"the product title", "Tarnovelquimbrastone", "Tarnovelquimbrastone"},
        {"63 characters fit", std::string(63, 'x'), std::string(63, 'x')},
        {"a longer title is cut in the entry alone", std::string(60, 'y') + "abcdefgh",
         std::string(60, 'y') + "abc"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // PublishWindowTitle takes no argument and works from this global, so the row's title has
        // to be stored first.
        snprintf(ProductTitle, sizeof ProductTitle, "%s", row.title.c_str());
        PublishWindowTitle();
        EXPECT_EQ(WindowText(), row.title);
        EXPECT_STREQ(HeadlessSurfaceTitle(PmDriveSurfaceOf(MainWindowHandle)), row.entry.c_str());
    }
}

// Carries the caption and text of the last box from the hook to the test, joined by a bar.
static std::string g_seenBox;

static int LcNoteBox(void *)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    HWND text = active ? WinWindowFromID(active, MBID_TEXT) : NULLHANDLE;
    if (!text)
        return 0;
    char caption[128] = "", body[256] = "";
    WinQueryWindowText(active, sizeof caption, caption);
    WinQueryWindowText(text, sizeof body, body);
    g_seenBox = std::string(caption) + "|" + body;
    PmDriveKey(VK_NEWLINE, 0);
    return 1;
}

TEST_F(StartupServices, ShowStringMessageUsesTheStringOrSaysItCannotLoadIt)
{
    // The second number has no entry in the string table, so the box shows the fixed fallback text
    // under the same caption.
    struct { const char *name; USHORT id; const char *box; } rows[] = {
        {"a string of the table", STR_NO_QUEUE, "Vexlor Message|Unable to create message queue."},
        {"a string not in the table", 1538, "Vexlor Message|Cannot Load Message Resource Strings"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Clearing first makes a call that shows no box fail the comparison and not pass on the
        // text of an earlier row.
        g_seenBox.clear();
        // The hook is set before the call because the box waits for an answer, and the hook's
        // Enter is what gives it.
        HeadlessSetIdleHook(LcNoteBox, nullptr);
        EXPECT_TRUE(ShowStringMessage(row.id)) << "closed with OK";
        HeadlessSetIdleHook(nullptr, nullptr);
        EXPECT_EQ(g_seenBox, row.box);
    }
}
