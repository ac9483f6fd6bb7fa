// The help library reader, help instances and their HM_ requests, and the help window's keys.
#include "helpinternal.h"
#include "gpiinternal.h"
#include "pmdrive.h"
#include "pmheadless.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// ---- the reader

static int Parse(const std::string &text, HELPLIBRARY *lib, std::string *err)
{
    // An exact-size copy without a terminating NUL, so that the sanitizer sees any read past
    // the end.
    std::vector<char> buf(text.begin(), text.end());
    // Starts empty, so err comes back empty if the parser writes no message.
    char msg[256] = "";
    // Returns 0 when the library was read and 1 when it was refused. For empty text the size is 0
    // and data() may be null, so the parser must go by the size.
    int rc = HelpParseLibrary(buf.data(), buf.size(), lib, msg, sizeof msg);
    *err = msg;
    return rc;
}

// Panels 10, 20 and 30 land at positions 0, 1 and 2 of lib.panels, and the built index follows at
// 3; the tests below count on these positions. Panel 10 links forward to panels not yet read, so
// links can be checked only after the whole file has been parsed.
static const char GoodLibrary[] =
    ":helplibrary 1\n"
    "# comment\n"
    ":panel 10\n"
    ":title Main panel\n"
    "First line of a paragraph\n"
    "# a comment inside does not end it\n"
    "   continued   here.\n"
    "\n"
    "See [[20|the keys]] and [[30|help]].\n"
    "- item one\n"
    "continues\n"
    "- item two\n"
    ":panel 20\n"
    ":title Keys\r\n"
    "Tab moves.\r\n"
    ":panel 30\n"
    ":helponhelp\n"
    ":title Using help\n"
    "Micro: \xC2\xB5s, arrow \xE2\x86\x92.\n";

// Flattens a block into one comparable string. A span with link 0 is plain text; a link is written
// as its target and text, so "See " followed by a link to 20 gives "See <20:the keys>".
static std::string SpanTexts(const HELPBLOCK &b)
{
    std::string s;
    for (const HELPSPAN &sp : b.spans)
        s += sp.link ? "<" + std::to_string(sp.link) + ":" + sp.text + ">" : sp.text;
    return s;
}

TEST(HelpLibrary, ReadsPanelsParagraphsItemsAndLinks)
{
    HELPLIBRARY lib;
    std::string err;
    ASSERT_EQ(Parse(GoodLibrary, &lib, &err), 0) << err;
    ASSERT_EQ(lib.panels.size(), 4u);       // three panels and the built index
    const HELPPANEL &main = lib.panels[0];
    EXPECT_EQ(main.id, 10);
    EXPECT_EQ(main.title, "Main panel");
    ASSERT_EQ(main.blocks.size(), 4u);
    EXPECT_FALSE(main.blocks[0].item);
    // Line ends and runs of blanks each shrink to one space, and the comment line between the two
    // text lines leaves no trace.
    EXPECT_EQ(SpanTexts(main.blocks[0]), "First line of a paragraph continued here.");
    EXPECT_EQ(SpanTexts(main.blocks[1]), "See <20:the keys> and <30:help>.");
    // A leading "- " starts an item and ends the paragraph before it without a blank line; the
    // line after the item's first one is joined to it.
    EXPECT_TRUE(main.blocks[2].item);
    EXPECT_EQ(SpanTexts(main.blocks[2]), "item one continues");
    EXPECT_TRUE(main.blocks[3].item);
    EXPECT_EQ(SpanTexts(main.blocks[3]), "item two");

    EXPECT_EQ(lib.panels[1].title, "Keys");         // CR LF line ends
    EXPECT_EQ(SpanTexts(lib.panels[1].blocks[0]), "Tab moves.");
    // helpOnHelp and index are positions in lib.panels, not panel ids: position 2 is panel 30.
    EXPECT_EQ(lib.helpOnHelp, 2);
    // UTF-8 becomes code page 437; a character without a form there becomes '?'.
    EXPECT_EQ(SpanTexts(lib.panels[2].blocks[0]), "Micro: \xE6s, arrow ?.");

    EXPECT_EQ(HelpFindPanel(&lib, 20), 1);
    EXPECT_EQ(HelpFindPanel(&lib, 21), -1);
    EXPECT_EQ(HelpFindPanel(&lib, 0), -1);          // the built index has no id to find it by
}

TEST(HelpLibrary, BuildsAnIndexOfEveryTitleInTitleOrder)
{
    HELPLIBRARY lib;
    std::string err;
    ASSERT_EQ(Parse(GoodLibrary, &lib, &err), 0) << err;
    ASSERT_EQ(lib.index, 3);
    const HELPPANEL &index = lib.panels[3];
    EXPECT_EQ(index.title, "Index");
    std::vector<std::string> rows;
    for (const HELPBLOCK &b : index.blocks)
        rows.push_back(SpanTexts(b));
    // File order would be 10, 20, 30; sorting by title puts Keys before Main panel. Each row is a
    // block holding one link, and the index does not list itself.
    EXPECT_EQ(rows, (std::vector<std::string>{"<20:Keys>", "<10:Main panel>", "<30:Using help>"}));
}

TEST(HelpLibrary, UsesAnIndexPanelWrittenByHand)
{
    HELPLIBRARY lib;
    std::string err;
    ASSERT_EQ(Parse(":helplibrary 1\n:panel 1\n:title A\ntext\n:panel 2\n:index\n:title Topics\n[[1|A]]\n",
                    &lib, &err), 0) << err;
    // A panel marked :index takes the place of the built one, so nothing is appended and the count
    // stays at two.
    EXPECT_EQ(lib.panels.size(), 2u);
    EXPECT_EQ(lib.index, 1);
    // Without a :helponhelp panel the position is -1, so callers must test it before using it.
    EXPECT_EQ(lib.helpOnHelp, -1);
}

TEST(HelpLibrary, MalformedLibrariesAreRefusedWithTheirLine)
{
    const std::string h = ":helplibrary 1\n";
    const std::string p = ":panel 5\n:title Five\n";
    struct Row
    {
        const char *name;
        std::string text;
        const char *error;      // the start of the error text
    };
    // The row with the NUL byte passes an explicit length of 4, because building the string from
    // the literal alone would stop at the NUL. The oversize file adds the full limit in bytes
    // after the header and title, which puts it over.
    const Row rows[] = {
        {"empty file", "", "line 1: empty file"},
        {"missing header", ":panel 5\n:title Five\n", "line 1: not a help library"},
        {"header without version", ":helplibrary\n" + p, "line 1: not a help library"},
        {"unknown version", ":helplibrary 2\n" + p, "line 1: help library version \"2\" is not known"},
        {"unknown directive", h + p + ":tilte x\n", "line 4: unknown directive \":tilte\""},
        {"duplicate panel id", h + p + "text\n:panel 5\n", "line 5: panel 5 is defined twice (first on line 2)"},
        {"panel id zero", h + ":panel 0\n", "line 2: :panel needs a panel id from 1 to 65535"},
        {"panel id too large", h + ":panel 65536\n", "line 2: :panel needs a panel id"},
        {"panel id not a number", h + ":panel x1\n", "line 2: :panel needs a panel id"},
        {"panel without title", h + ":panel 5\n:panel 6\n:title Six\n", "line 2: panel 5 has no :title"},
        {"last panel without title", h + ":panel 5\ntext\n", "line 3: text of panel 5 before its :title"},
        {"title after text", h + p + "text\n:title Again\n", "line 5: panel 5 has a second :title"},
        {"empty title", h + ":panel 5\n:title\n", "line 3: :title without text"},
        {"title too long", h + ":panel 5\n:title " + std::string(128, 'x') + "\n", "line 3: title longer than 127"},
        {"text before the first panel", h + "hello\n", "line 2: text before the first :panel"},
        {"title before the first panel", h + ":title X\n", "line 2: :title before the first :panel"},
        {"unterminated link", h + p + "see [[5|here\n", "line 4: unterminated link"},
        {"link closed on the next line", h + p + "see [[5|he\nre]]\n", "line 4: unterminated link"},
        {"link without text", h + p + "see [[5]]\n", "line 4: link without shown text"},
        {"link with empty text", h + p + "see [[5|  ]]\n", "line 4: link to panel 5 with no shown text"},
        {"link to a bad id", h + p + "see [[abc|x]]\n", "line 4: link to \"abc\": a panel id is a number"},
        {"link to a missing panel", h + p + "a\n\nsee [[9|x]]\n", "line 6: link to panel 9, which does not exist"},
        {"second help on help", h + p + ":helponhelp\n:panel 6\n:title S\n:helponhelp\n",
         "line 7: a second :helponhelp panel (the first is on line 4)"},
        {"flag with an argument", h + p + ":index now\n", "line 4: :index takes nothing after it"},
        {"no panels", h + "# nothing\n", "the library holds no panels"},
        {"NUL byte", h + p + std::string("a\0b\n", 4), "line 4: NUL byte"},
        {"oversize panel", h + p + std::string(70000, 'w') + "\n", "line 4: panel 5 holds more than 65536 bytes"},
        {"oversize file", h + p + std::string(HELP_LIB_MAX_FILE, 'w'), "the library is larger than 1048576 bytes"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        HELPLIBRARY lib;
        std::string err;
        EXPECT_EQ(Parse(row.text, &lib, &err), 1);
        // Compares just as many characters as the row gives, so a row may leave out the end of a
        // long message.
        EXPECT_EQ(err.substr(0, strlen(row.error)), row.error) << err;
        // A refused library leaves no panels behind, even when the error comes after several good
        // ones.
        EXPECT_TRUE(lib.panels.empty());
    }
}

TEST(HelpLibrary, EveryCutOfALibraryIsReadWithinItsBounds)
{
    // Each prefix either reads or is refused with a message; the sanitizer checks the reads.
    const std::string text = GoodLibrary;
    // Runs from the empty text to the complete one, both included. Cuts fall inside directives,
    // links and UTF-8 sequences, where a reader looking ahead could run past the end.
    for (size_t n = 0; n <= text.size(); n++)
    {
        HELPLIBRARY lib;
        std::string err;
        if (Parse(text.substr(0, n), &lib, &err) != 0)
        {
            // Some cuts are valid libraries in themselves, so success is accepted; a refusal must
            // say why.
            EXPECT_FALSE(err.empty()) << "cut at " << n;
        }
    }
}

TEST(HelpLibrary, TheShippedLibraryHasTheProgramsPanels)
{
    HELPLIBRARY lib;
    char err[256] = "";
    ASSERT_EQ(HelpLoadLibraryFile(VEXLOR_HLP_PATH, &lib, err, sizeof err), 0u) << err;
    LONG main = HelpFindPanel(&lib, 2150);
    // These must stop the test on failure, since the position is used as a subscript below.
    ASSERT_GE(main, 0);
    ASSERT_GE(lib.helpOnHelp, 0);
    ASSERT_GE(lib.index, 0);
    // The main window names panel 2150 for keys help too, so it links straight to the keys.
    bool linksKeys = false;
    for (const HELPBLOCK &b : lib.panels[main].blocks)
        for (const HELPSPAN &sp : b.spans)
        {
            // Plain text has link 0, which finds no panel. The target is recognised by its title,
            // so the id of the keys panel may change without breaking the test.
            LONG target = HelpFindPanel(&lib, sp.link);
            if (sp.link && target >= 0 && lib.panels[target].title == "Keys")
                linksKeys = true;
        }
    EXPECT_TRUE(linksKeys);
}

// ---- help instances

static MRESULT EXPENTRY TestAppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The help instance asks the application window which panel describes its keys. The answer
    // comes from the window's own storage, where GeneralRequests puts a panel id; 0 means that
    // there is none.
    if (msg == HM_QUERY_KEYS_HELP)
        return MRFROMLONG(WinQueryWindowULong(hwnd, QWL_USER));  // the keys panel set by the test
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Panel 10 has exactly two links, to 20 and then 30, which the key steps follow in that order. No
// panel is marked :index, so the instance gets a built one.
static const char TestLibrary[] =
    ":helplibrary 1\n"
    ":panel 10\n:title Main window\nSee [[20|keys]] or [[30|more]].\n"
    ":panel 20\n:title Keys\nThe keys.\n"
    ":panel 30\n:title More\nMore text.\n"
    ":panel 40\n:helponhelp\n:title Using help\nLinks and keys.\n";

static const HELPSUBITEM TestSubItems[] = {{1024, 30}};
// Each row pairs a window id with its help panel: window 1, the test's application window, gets
// panel 10. It comes second, so a lookup has to pass the row of window 7 first. The row with id 0
// marks the end.
static const HELPTABLE TestTable[] = {{7, 30, TestSubItems, 1}, {1, 10, nullptr, 0}, {0, 0, nullptr, 0}};
// Id 1000 is what Create asks for by default; the count of 2 leaves out the closing row.
static const RESHELPTABLE TestHelpTables[] = {{1000, TestTable, 2}};

// A temporary current directory with a library in it, the window system, and an
// application window with id 1.
class HelpInstanceTest : public ::testing::Test
{
protected:
    fs::path dir, oldDir;
    // These stay 0 until created. TearDown also runs after a failed assertion in SetUp, and skips
    // whatever was not made.
    HAB      hab = 0;
    HMQ      hmq = 0;
    HWND     app = 0;

    void SetUp() override
    {
        oldDir = fs::current_path();
        char tmpl[] = "help_test_XXXXXX";
        std::string base = (fs::temp_directory_path() / tmpl).string();
        // mkdtemp replaces the X characters in place, so it needs the writable string and not a
        // constant; base then holds the real name.
        ASSERT_NE(mkdtemp(base.data()), nullptr);
        dir = base;
        // Libraries are looked up in the current directory, so every test works in a directory of
        // its own.
        fs::current_path(dir);
        WriteFile("TEST.HLP", TestLibrary);
        // Static storage keeps the struct alive after SetUp returns, until TearDown passes null to
        // PmSetResources.
        static PMRESOURCES res = {};
        res.helpTables = TestHelpTables;
        res.cHelpTables = 1;
        PmSetResources(&res);
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        // The extra window bytes hold the keys panel id that TestAppProc returns. The class must
        // be registered before the window is created from it.
        WinRegisterClass(hab, "HelpTestApp", TestAppProc, 0, sizeof(void *));
        app = WinCreateWindow(HWND_DESKTOP, "HelpTestApp", "App", WS_VISIBLE, 100, 300, 200, 150, 0,
                              HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(app, 0u);
    }

    void TearDown() override
    {
        // Taken down in the reverse order of creation: the window, its queue, then the window
        // system.
        if (app)
            WinDestroyWindow(app);
        if (hmq)
            WinDestroyMsgQueue(hmq);
        if (hab)
            WinTerminate(hab);
        PmSetResources(nullptr);
        // Steps out of the temporary directory before deleting it, so the process is not left in a
        // directory that no longer exists.
        fs::current_path(oldDir);
        // With an error code, remove_all reports a failure to delete instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static void WriteFile(const fs::path &p, const std::string &text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an instance reads it.
        std::ofstream(p, std::ios::binary) << text;
    }

    // Returns the instance, or 0 with the reason in rc. The table is either a resource id packed
    // into the pointer by PHELPTABLE_FROM_ID or the address of a table in memory.
    HWND Create(const char *library, ULONG *rc, PHELPTABLE table = PHELPTABLE_FROM_ID(1000))
    {
        HELPINIT hi = {};
        hi.cb = 44;
        hi.phtHelpTable = table;
        hi.pszHelpWindowTitle = (PSZ) "Test Help";
        hi.pszHelpLibraryName = (PSZ)library;
        HWND h = WinCreateHelpInstance(hab, &hi);
        *rc = hi.ulReturnCode;
        return h;
    }

    // Uses EXPECT because ASSERT returns without a value and so does not compile in a function
    // that returns one. The caller destroys the instance.
    HWND CreateAssociated()
    {
        ULONG rc;
        HWND h = Create("TEST.HLP", &rc);
        EXPECT_NE(h, 0u);
        EXPECT_EQ(rc, 0u);
        EXPECT_TRUE(WinAssociateHelpInstance(h, app));
        return h;
    }

    static HELPINSTANCE *Inst(HWND h)
    {
        // The help instance is itself a window, and keeps the pointer to its data in its window
        // words.
        return (HELPINSTANCE *)WinQueryWindowPtr(h, QWL_USER);
    }

    // The title of the panel the help window shows; "" when it shows none.
    static std::string Shown(HWND h)
    {
        HELPINSTANCE *inst = Inst(h);
        // The order matters: inst is tested before it is followed, and current before it is used
        // as a subscript below. The frame is 0 until there is a help window, and a hidden one
        // counts as showing nothing.
        if (!inst || inst->current < 0 || !inst->frame || !WinIsWindowVisible(inst->frame))
            return "";
        return inst->lib.panels[inst->current].title;
    }

    static ULONG Send(HWND h, ULONG msg, ULONG mp1 = 0, ULONG mp2 = 0)
    {
        // The reply is 0 on success or an HMERR_ code. The message is sent, not posted, so its
        // effect can be checked on return.
        return LONGFROMMR(WinSendMsg(h, msg, MPFROMLONG(mp1), MPFROMLONG(mp2)));
    }

    static void Key(HWND h, USHORT vk, USHORT flags = 0)
    {
        // Goes straight to the client window, whichever window has the focus. The flags always
        // include KC_VIRTUALKEY, so the key is read from the second half of mp2; the character is
        // 0.
        WinSendMsg(Inst(h)->client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | flags, 1, 0), MPFROM2SHORT(0, vk));
    }

    // An instance of LONG.HLP, a library of one panel of 60 paragraphs, far longer than the
    // help window; 0 when it could not be created.
    HWND CreateLongPanel()
    {
        std::string text = ":helplibrary 1\n:panel 1\n:title Long\n";
        for (int i = 0; i < 60; i++)
            text += "Paragraph " + std::to_string(i) + " of a panel far longer than the window.\n\n";
        WriteFile("LONG.HLP", text);
        ULONG rc;
        return Create("LONG.HLP", &rc);
    }

    // The pixels of the help window's client, the frame painted first; empty (and a failed
    // expectation) when the window has no surface.
    static std::vector<uint32_t> ClientPixels(HWND client, HWND frame)
    {
        WinUpdateWindow(frame);
        int32_t w = 0, hh = 0;
        const uint32_t *px = HeadlessSurfacePixels(PmDriveSurfaceOf(client), &w, &hh);
        EXPECT_NE(px, nullptr);
        return px ? std::vector<uint32_t>(px, px + (size_t)w * (size_t)hh) : std::vector<uint32_t>();
    }
};

TEST_F(HelpInstanceTest, LibrariesThatCannotBeLoadedGiveNoInstance)
{
    fs::create_directory("sub");
    WriteFile("sub/IN.HLP", TestLibrary);
    WriteFile("BAD.HLP", ":helplibrary 1\n:panel 1\n:tilte X\n");
    // Names a good library that loads under its bare name, so the refusal is due to the path. The
    // string must outlive rows, which keeps a pointer into it.
    const std::string absolute = (dir / "TEST.HLP").string();
    struct Row
    {
        const char *name;
        const char *library;
        ULONG       rc;
    };
    // The two codes separate a file that may not or cannot be opened from one that was opened but
    // does not parse; BAD.HLP alone is of the second kind.
    const Row rows[] = {
        {"missing", "NONE.HLP", HMERR_OPEN_LIB_FILE},
        {"in a subdirectory", "sub/IN.HLP", HMERR_OPEN_LIB_FILE},
        {"backslash path", "sub\\IN.HLP", HMERR_OPEN_LIB_FILE},
        {"parent directory", "../TEST.HLP", HMERR_OPEN_LIB_FILE},
        {"absolute path", absolute.c_str(), HMERR_OPEN_LIB_FILE},
        {"dot dot", "..", HMERR_OPEN_LIB_FILE},
        {"empty name", "", HMERR_OPEN_LIB_FILE},
        {"a directory", "sub", HMERR_OPEN_LIB_FILE},
        {"malformed", "BAD.HLP", HMERR_READ_LIB_FILE},
        // an ordinary open of a pipe without a writer would wait for ever
        {"a named pipe", "PIPE.HLP", HMERR_OPEN_LIB_FILE},
        {"a link to an endless device", "ZERO.HLP", HMERR_OPEN_LIB_FILE},
    };
    // Opening either file carelessly would hang the test: the pipe has no writer, and the device
    // has no end.
    ASSERT_EQ(mkfifo("PIPE.HLP", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "ZERO.HLP"), 0);
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        ULONG rc = 0;
        EXPECT_EQ(Create(row.library, &rc), 0u);
        EXPECT_EQ(rc, row.rc);
    }
    // Here the library is good and the help table is what is missing, which has an error code of
    // its own.
    ULONG rc = 0;
    EXPECT_EQ(Create("TEST.HLP", &rc, PHELPTABLE_FROM_ID(999)), 0u);
    EXPECT_EQ(rc, (ULONG)HMERR_NO_HELP_TABLE);
}

TEST_F(HelpInstanceTest, ARefusedLibraryKeepsItsReason)
{
    WriteFile("BAD.HLP", ":helplibrary 1\n:panel 1\n:tilte X\n");
    fs::create_directories("a:b");
    PmSetHelpFolder("a:b");
    struct Row { const char *name, *library, *reason; } rows[] = {
        {"malformed: the file and the line", "BAD.HLP", "BAD.HLP: line 3: "},
        {"not found: every place looked in", "NONE.HLP", "NONE.HLP: not found in the current folder or a:b"},
        {"a refused name", "../X.HLP", "../X.HLP: not a plain file name"},
    };
    char fault[256];
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        ULONG rc = 0;
        EXPECT_EQ(Create(row.library, &rc), 0u);
        ASSERT_GT(PmQueryHelpFault(fault, sizeof fault), 0u);
        EXPECT_EQ(std::string(fault).rfind(row.reason, 0), 0u) << fault;
    }
    ULONG rc = 0;
    HWND h = Create("TEST.HLP", &rc);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(PmQueryHelpFault(fault, sizeof fault), 0u) << "a library that loads leaves no reason behind";
    WinDestroyHelpInstance(h);
    PmSetHelpFolder(nullptr);
}

TEST_F(HelpInstanceTest, FindsTheLibraryWhateverTheCaseOfItsName)
{
    fs::rename("TEST.HLP", "test.hlp");
    // Starts at 1, so the 0 checked below shows that the call really wrote a result.
    ULONG rc = 1;
    HWND h = Create("TEST.HLP", &rc);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(rc, 0u);
    EXPECT_TRUE(WinDestroyHelpInstance(h));
}

TEST_F(HelpInstanceTest, TheHelpPathIsSearchedAfterTheCurrentDirectory)
{
    fs::create_directories("one");
    fs::create_directories("two");
    WriteFile("two/path.hlp", TestLibrary);
    ULONG rc = 0;
    EXPECT_EQ(Create("PATH.HLP", &rc), 0u) << "no help path: the current directory alone";
    PmSetHelpPath("missing::one:two");
    HWND h = Create("PATH.HLP", &rc);
    EXPECT_NE(h, 0u) << "found in the second folder of the path";
    EXPECT_EQ(rc, 0u);
    WinDestroyHelpInstance(h);

    WriteFile("one/PATH.HLP", ":helplibrary 1\n:panel 1\n:tilte X\n");
    EXPECT_EQ(Create("PATH.HLP", &rc), 0u) << "the first folder that holds it is the one read";
    EXPECT_EQ(rc, (ULONG)HMERR_READ_LIB_FILE);
    WriteFile("PATH.HLP", TestLibrary);
    h = Create("PATH.HLP", &rc);
    EXPECT_NE(h, 0u) << "the current directory comes first";
    WinDestroyHelpInstance(h);

    // A folder given as one name is never split, whatever it holds; a path still is.
    fs::create_directories("in:stall");
    WriteFile("in:stall/colon.hlp", TestLibrary);
    PmSetHelpPath("in:stall");
    EXPECT_EQ(Create("COLON.HLP", &rc), 0u) << "a path splits at ':'";
    PmSetHelpFolder("in:stall");
    h = Create("COLON.HLP", &rc);
    EXPECT_NE(h, 0u) << "one folder whose name holds ':'";
    WinDestroyHelpInstance(h);
    PmSetHelpPath(nullptr);
}

TEST_F(HelpInstanceTest, AssociationAndQuery)
{
    ULONG rc;
    HWND h = Create("TEST.HLP", &rc);
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(WinAssociateHelpInstance(h, 0));
    // app is a valid window but holds no help instance, so the call must tell the two apart.
    EXPECT_FALSE(WinAssociateHelpInstance(app, app));          // not an instance
    EXPECT_EQ(WinQueryHelpInstance(app), 0u);
    EXPECT_TRUE(WinAssociateHelpInstance(h, app));
    EXPECT_EQ(WinQueryHelpInstance(app), h);
    // The child has no association of its own, so the query climbs to its parent and finds the one
    // made there.
    HWND child = WinCreateWindow(app, "HelpTestApp", "", WS_VISIBLE, 0, 0, 10, 10, app, HWND_TOP, 5, nullptr, nullptr);
    EXPECT_EQ(WinQueryHelpInstance(child), h);                 // through its parent
    // Passing 0 as the instance removes the association, and the query gives 0 again.
    EXPECT_TRUE(WinAssociateHelpInstance(0, app));
    EXPECT_EQ(WinQueryHelpInstance(app), 0u);
    EXPECT_TRUE(WinDestroyHelpInstance(h));
    // The handle is stale after the first call, so destroying it again or associating it reports
    // failure.
    EXPECT_FALSE(WinDestroyHelpInstance(h));
    EXPECT_FALSE(WinAssociateHelpInstance(h, app));
}

TEST_F(HelpInstanceTest, DisplayHelpShowsThePanelInTheHelpWindow)
{
    HWND h = CreateAssociated();
    // HM_RESOURCEID says that the first parameter is a panel id.
    EXPECT_EQ(Send(h, HM_DISPLAY_HELP, 20, HM_RESOURCEID), 0u);
    EXPECT_EQ(Shown(h), "Keys");
    HWND frame = Inst(h)->frame;
    char title[64] = "";
    WinQueryWindowText(frame, sizeof title, title);
    EXPECT_STREQ(title, "Test Help");
    EXPECT_EQ(WinQueryWindow(frame, QW_OWNER), app);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    // Wherever the help window is placed beside its application, it must lie wholly on the screen,
    // since a part outside could not be read.
    SWP swp = {};
    WinQueryWindowPos(frame, &swp);
    EXPECT_GE(swp.x, 0);
    EXPECT_LE(swp.x + swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_GE(swp.y, 0);
    EXPECT_LE(swp.y + swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    WinUpdateWindow(frame);                         // paints the panel

    // Another panel replaces it in the same window.
    EXPECT_EQ(Send(h, HM_DISPLAY_HELP, 30, HM_RESOURCEID), 0u);
    EXPECT_EQ(Shown(h), "More");
    // The frame is kept and filled with the new panel, so handles to it stay valid from one
    // request to the next.
    EXPECT_EQ(Inst(h)->frame, frame);

    // A request that fails leaves the panel already shown in place.
    EXPECT_EQ(Send(h, HM_DISPLAY_HELP, 99, HM_RESOURCEID), (ULONG)HMERR_PANEL_NOT_FOUND);
    EXPECT_EQ(Shown(h), "More");
    // Both parameters 0 ask for the panel marked :helponhelp, here panel 40.
    EXPECT_EQ(Send(h, HM_DISPLAY_HELP, 0, 0), 0u);  // help on help
    EXPECT_EQ(Shown(h), "Using help");

    EXPECT_TRUE(WinDestroyHelpInstance(h));
    // The help window belongs to the instance and goes with it.
    EXPECT_FALSE(WinIsWindow(hab, frame));
}

TEST_F(HelpInstanceTest, GeneralRequests)
{
    HWND h = CreateAssociated();
    struct Row
    {
        const char *name;
        ULONG       msg;
        ULONG       keysPanel;      // the application window's answer to HM_QUERY_KEYS_HELP
        ULONG       rc;
        const char *shown;
    };
    const Row rows[] = {
        {"extended help of window 1", HM_EXT_HELP, 0, 0, "Main window"},
        {"keys help", HM_KEYS_HELP, 20, 0, "Keys"},
        {"keys help without an answer", HM_KEYS_HELP, 0, HMERR_PANEL_NOT_FOUND, ""},
        {"keys help naming a missing panel", HM_KEYS_HELP, 77, HMERR_PANEL_NOT_FOUND, ""},
        {"index", HM_HELP_INDEX, 0, 0, "Index"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Hides the window before each request. Otherwise the panel of the previous row would
        // still be up, and the rows that expect nothing shown would fail.
        Send(h, HM_DISMISS_WINDOW);
        EXPECT_EQ(Shown(h), "");
        // TestAppProc returns this value when the instance asks for the keys panel; 0 and the
        // unknown id 77 both end in HMERR_PANEL_NOT_FOUND.
        WinSetWindowULong(app, QWL_USER, row.keysPanel);
        EXPECT_EQ(Send(h, row.msg), row.rc);
        EXPECT_EQ(Shown(h), row.shown);
    }

    // The index links every panel.
    const HELPPANEL &index = Inst(h)->lib.panels[Inst(h)->lib.index];
    // One row for each of the four panels in TestLibrary; the index adds none for itself.
    EXPECT_EQ(index.blocks.size(), 4u);
}

TEST_F(HelpInstanceTest, ExtendedHelpNeedsAnEntryForTheWindow)
{
    // Describes window 7 only, so the application window with id 1 has no entry even once it is
    // associated.
    HELPTABLE other[] = {{7, 30, nullptr, 0}, {0, 0, nullptr, 0}};
    ULONG rc;
    HWND h = Create("TEST.HLP", &rc, other);           // a table in memory, without window 1
    ASSERT_NE(h, 0u);
    // Without an associated window there is no id to look up in the table.
    EXPECT_EQ(Send(h, HM_EXT_HELP), (ULONG)HMERR_PANEL_NOT_FOUND);   // not associated yet
    ASSERT_TRUE(WinAssociateHelpInstance(h, app));
    EXPECT_EQ(Send(h, HM_EXT_HELP), (ULONG)HMERR_PANEL_NOT_FOUND);
    WinDestroyHelpInstance(h);

    // Now window 1 is listed with panel 20, so extended help shows Keys and not panel 10, as the
    // resource table would.
    HELPTABLE mine[] = {{1, 20, nullptr, 0}, {0, 0, nullptr, 0}};
    h = Create("TEST.HLP", &rc, mine);
    ASSERT_TRUE(WinAssociateHelpInstance(h, app));
    EXPECT_EQ(Send(h, HM_EXT_HELP), 0u);
    EXPECT_EQ(Shown(h), "Keys");
    WinDestroyHelpInstance(h);
}

TEST_F(HelpInstanceTest, HelpWindowKeys)
{
    HWND h = CreateAssociated();
    ASSERT_EQ(Send(h, HM_DISPLAY_HELP, 10, HM_RESOURCEID), 0u);
    // The steps share one window and build on each other, so their order is part of the test. Two
    // Tabs and a Shift+Tab end on the first link, to panel 20, and Enter shows Keys. Later the
    // path runs from Main window to More to Using help, so two Backspaces return to the start and
    // a third finds nothing.
    struct Step
    {
        const char *name;
        USHORT      vk;
        USHORT      flags;
        const char *shown;
    };
    const Step steps[] = {
        {"Enter without a highlighted link does nothing", VK_NEWLINE, 0, "Main window"},
        {"Tab highlights the first link", VK_TAB, 0, "Main window"},
        {"Tab moves to the second link", VK_TAB, 0, "Main window"},
        {"Shift+Tab back to the first", VK_TAB, KC_SHIFT, "Main window"},
        {"Enter follows it", VK_NEWLINE, 0, "Keys"},
        {"Backspace goes back", VK_BACKSPACE, 0, "Main window"},
        {"Backtab wraps to the last link", VK_BACKTAB, 0, "Main window"},
        {"keypad Enter follows it", VK_ENTER, 0, "More"},
        {"F1 shows help on help", VK_F1, 0, "Using help"},
        {"Backspace again", VK_BACKSPACE, 0, "More"},
        {"and again", VK_BACKSPACE, 0, "Main window"},
        {"nothing further back", VK_BACKSPACE, 0, "Main window"},
        {"scrolling keys keep the panel", VK_PAGEDOWN, 0, "Main window"},
        {"Esc hides the window", VK_ESC, 0, ""},
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.name);
        Key(h, step.vk, step.flags);
        EXPECT_EQ(Shown(h), step.shown);
    }
    // Hiding the help window must hand activation back to the application, or the user would be
    // left without an active window.
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), app);
    // The instance lives on: the next request shows the window again.
    EXPECT_EQ(Send(h, HM_DISPLAY_HELP, 30, HM_RESOURCEID), 0u);
    EXPECT_EQ(Shown(h), "More");
    // F1 as the window system delivers it, WM_HELP to the focus window.
    WinSendMsg(Inst(h)->client, WM_HELP, MPVOID, MPVOID);
    EXPECT_EQ(Shown(h), "Using help");
    WinDestroyHelpInstance(h);
}

TEST_F(HelpInstanceTest, CloseFromTheSystemMenuHidesTheWindow)
{
    HWND h = CreateAssociated();
    ASSERT_EQ(Send(h, HM_DISPLAY_HELP, 20, HM_RESOURCEID), 0u);
    HWND frame = Inst(h)->frame;
    // WM_CLOSE hides the frame and does not destroy it, so the same handle is shown again by the
    // next request.
    WinSendMsg(frame, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_TRUE(WinIsWindow(hab, frame));
    EXPECT_FALSE(WinIsWindowVisible(frame));
    EXPECT_EQ(Send(h, HM_DISPLAY_HELP, 20, HM_RESOURCEID), 0u);
    EXPECT_TRUE(WinIsWindowVisible(frame));
    WinDestroyHelpInstance(h);
}

TEST_F(HelpInstanceTest, ALongPanelScrollsAndWrapsWithinTheWindow)
{
    std::string text = ":helplibrary 1\n:panel 1\n:title Long\n";
    // Enough text to overflow the window, with one word too long for a line, so that both
    // scrolling and cutting a word take place.
    for (int i = 0; i < 60; i++)
        text += "Paragraph " + std::to_string(i) + " with enough words to wrap across the width of the window"
                " and a verylongwordthatcannotbebrokenatanyspaceandmustbecutbetweencharacters.\n\n";
    text += "[[1|last link]]\n";
    WriteFile("LONG.HLP", text);
    ULONG rc;
    HWND h = Create("LONG.HLP", &rc);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(Send(h, HM_DISPLAY_HELP, 1, HM_RESOURCEID), 0u);
    HWND client = Inst(h)->client;
    // Painting after the moves makes the top, the end and the place of the link each get drawn.
    WinUpdateWindow(Inst(h)->frame);
    Key(h, VK_END);
    WinUpdateWindow(Inst(h)->frame);
    Key(h, VK_HOME);
    Key(h, VK_TAB);                     // the only link is at the end: it is scrolled into view
    WinUpdateWindow(Inst(h)->frame);
    // The link leads to the panel's own id, so following it shows the same title again.
    Key(h, VK_NEWLINE);
    EXPECT_EQ(Shown(h), "Long");
    EXPECT_TRUE(WinIsWindow(hab, client));
    WinDestroyHelpInstance(h);
}

// The help window's scroll bar looks like a list box's: raised arrow buttons at both ends of
// a pale grey track; the down button scrolls one line, as the Down key does, and the up
// button scrolls back.
TEST_F(HelpInstanceTest, TheScrollBarHasArrowButtonsThatScrollALine)
{
    HWND h = CreateLongPanel();
    ASSERT_NE(h, 0u);
    ASSERT_EQ(Send(h, HM_DISPLAY_HELP, 1, HM_RESOURCEID), 0u);
    HWND client = Inst(h)->client, frame = Inst(h)->frame;
    RECTL rc2;
    WinQueryWindowRect(client, &rc2);
    LONG cx = rc2.xRight;
    auto snapshot = [&]() { return ClientPixels(client, frame); };
    auto pixel = [&](LONG x, LONG y) {
        POINTL p = {x, y};
        WinMapWindowPoints(client, frame, &p, 1);
        int32_t w = 0, hh = 0;
        const uint32_t *px = HeadlessSurfacePixels(PmDriveSurfaceOf(client), &w, &hh);
        return px[(size_t)(hh - 1 - p.y) * (size_t)w + (size_t)p.x];
    };
    std::vector<uint32_t> atTop = snapshot();
    struct Probe { const char *name; LONG x, y; LONG color; } probes[] = {
        {"the down button's light left edge", cx - 16, 8, CLR_WHITE},
        {"the down button's dark right edge", cx - 1, 8, CLR_DARKGRAY},
        {"the down button's dark bottom edge", cx - 8, 0, CLR_DARKGRAY},
        {"the track above the down button", cx - 8, 16 + 4, CLR_PALEGRAY},
    };
    for (const Probe &p : probes)
    {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(pixel(p.x, p.y), GpiColorToRGB(p.color));
    }

    Key(h, VK_DOWN);
    std::vector<uint32_t> oneLine = snapshot();
    ASSERT_NE(oneLine, atTop);
    Key(h, VK_HOME);
    EXPECT_EQ(snapshot(), atTop);

    WinSendMsg(client, WM_BUTTON1DOWN, MPFROM2SHORT(cx - 8, 8), MPVOID);
    WinSendMsg(client, WM_BUTTON1UP, MPFROM2SHORT(cx - 8, 8), MPVOID);
    EXPECT_EQ(snapshot(), oneLine) << "the down button scrolls one line";
    // the up button sits at the top of the body, below the heading band: its light top
    // edge is the first white pixel of the bar's left column from the top down
    LONG upY = -1;
    for (LONG y = rc2.yTop - 1; y > 16 && upY < 0; y--)
        if (pixel(cx - 16, y) == GpiColorToRGB(CLR_WHITE))
            upY = y - 8;
    ASSERT_GT(upY, 16);
    WinSendMsg(client, WM_BUTTON1DOWN, MPFROM2SHORT(cx - 8, upY), MPVOID);
    WinSendMsg(client, WM_BUTTON1UP, MPFROM2SHORT(cx - 8, upY), MPVOID);
    EXPECT_EQ(snapshot(), atTop) << "the up button scrolls back";
    WinDestroyHelpInstance(h);
}

// The wheel over the text scrolls it three lines a notch, as three presses of Down do; the
// text has no horizontal bar, so Shift with the wheel leaves it as it is.
TEST_F(HelpInstanceTest, TheWheelScrollsTheTextThreeLinesANotch)
{
    HWND h = CreateLongPanel();
    ASSERT_NE(h, 0u);
    ASSERT_EQ(Send(h, HM_DISPLAY_HELP, 1, HM_RESOURCEID), 0u);
    HWND client = Inst(h)->client, frame = Inst(h)->frame;
    auto snapshot = [&]() {
        PmDriveRunUntilIdle();
        return ClientPixels(client, frame);
    };
    std::vector<uint32_t> atTop = snapshot();
    for (int i = 0; i < 3; i++)
        Key(h, VK_DOWN);
    std::vector<uint32_t> threeLines = snapshot();
    ASSERT_NE(threeLines, atTop);
    Key(h, VK_HOME);
    ASSERT_EQ(snapshot(), atTop);

    POINTL centre = PmDriveWindowCentre(client);
    PmDriveWheel(centre.x, centre.y, 0, -1, 0);
    EXPECT_EQ(snapshot(), threeLines) << "one notch down";
    PmDriveWheel(centre.x, centre.y, 0, -1, KC_SHIFT);
    EXPECT_EQ(snapshot(), threeLines) << "Shift with the wheel";
    PmDriveWheel(centre.x, centre.y, 0, 1, 0);
    EXPECT_EQ(snapshot(), atTop) << "one notch up";
    WinDestroyHelpInstance(h);
}
