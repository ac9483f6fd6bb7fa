// The accessible model under random use: keys, typing, accessible actions, selections and
// edits in any window the program opens, with a listener that reads every interface of
// each event's object as a bus server does, and after each step the whole tree checked for
// consistency (each child's parent and index). Under the sanitizers a read of a window that
// is going, or a stale part, is a failure.
#include "program_fixture.h"

#include <random>

#include "acctest.h"

// Reads everything the model offers of one object.
static void ReadObject(PMACCID id)
{
    PmAccRole(id);
    PmAccName(id);
    PmAccDescription(id);
    PmAccStates(id);
    PmAccLive(id);
    PMACCRECT r;
    PmAccExtents(id, FALSE, &r);
    PmAccExtents(id, TRUE, &r);
    PmAccParent(id);
    PmAccIndexInParent(id);
    PmAccChildCount(id);
    for (LONG i = 0; i < PmAccActionCount(id); i++)
        PmAccActionName(id, i);
    if (PmAccHasText(id))
    {
        LONG n = PmAccTextLength(id);
        EXPECT_EQ((LONG)PmAccTextRange(id, 0, -1).size() >= n, true);
        PmAccCaret(id);
        LONG s, e;
        PmAccSelection(id, &s, &e);
        PmAccCharExtents(id, 0, FALSE, &r);
    }
    if (PmAccHasSelection(id))
        PmAccSelectedChild(id, 0);
    for (LONG i = 0; i < PmAccLinkCount(id); i++)
    {
        PMACCLINK l;
        EXPECT_TRUE(PmAccLink(id, i, &l));
    }
}

static void ReadingListener(const PMACCEVENT *ev, void *)
{
    ReadObject(ev->source);
    if (ev->child)
        ReadObject(ev->child);
}

// Every child names its parent and its index; returns the objects of the tree.
static void CheckTree(PMACCID id, std::vector<PMACCID> *all)
{
    all->push_back(id);
    std::vector<PMACCID> kids;
    PmAccChildren(id, &kids);
    for (size_t i = 0; i < kids.size(); i++)
    {
        ASSERT_TRUE(PmAccIsValid(kids[i])) << AccLine(id);
        ASSERT_EQ(PmAccParent(kids[i]), id) << AccLine(kids[i]);
        ASSERT_EQ(PmAccIndexInParent(kids[i]), (LONG)i) << AccLine(kids[i]);
        CheckTree(kids[i], all);
    }
}

struct Walk
{
    std::mt19937 random;
    int          stepsLeft;
    int          closing = 0;       // Esc pressed after the steps ran out
};
static Walk *g_walk;

// One random step in whatever window is active.
static void Step(Walk *w)
{
    std::vector<PMACCID> all;
    CheckTree(PmAccApplication(), &all);
    if (::testing::Test::HasFatalFailure())
        return;
    static const USHORT keys[] = {VK_TAB, VK_TAB, VK_DOWN, VK_UP, VK_END, VK_HOME, VK_BACKSPACE,
                                  VK_NEWLINE, VK_ESC, VK_SPACE, VK_LEFT, VK_PAGEDOWN, VK_F1};
    PMACCID target = all[w->random() % all.size()];
    std::string name = PmAccName(target);
    switch (w->random() % 6)
    {
    case 0:
        PmDriveKey(keys[w->random() % (sizeof keys / sizeof keys[0])], w->random() % 4 ? 0 : KC_SHIFT);
        break;
    case 1:
        PmDriveChar("0123456789.e-"[w->random() % 13]);
        break;
    case 2:
        // Close, Minimize and Move end the run or leave the keys nowhere: not chosen
        if (name != "Close" && name != "Minimize" && name != "Move")
            PmAccDoAction(target, 0);
        break;
    case 3:
        if (PmAccHasSelection(target) && PmAccChildCount(target) > 0)
            PmAccSelectChild(target, (LONG)(w->random() % (unsigned)PmAccChildCount(target)));
        break;
    case 4:
        if (PmAccIsEditable(target))
            PmAccInsertText(target, (LONG)(w->random() % (unsigned)(PmAccTextLength(target) + 1)), "4.5");
        break;
    case 5:
        if (PmAccIsEditable(target))
            PmAccDeleteText(target, 0, (LONG)(w->random() % 3));
        else
            PmAccGrabFocus(target);
        break;
    }
}

// In a modal loop (a picker, a message box, the About box) the steps go on from here; when
// they have run out, Esc closes what is open.
static int WalkIdle(void *)
{
    Walk *w = g_walk;
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!w || !active || active == MainWindowHandle)
        return 0;
    if (w->stepsLeft-- > 0)
    {
        Step(w);
        return 1;
    }
    if (w->closing++ > 20)
        return 0;
    PmDriveKey(VK_ESC, 0);
    return 1;
}

class AccessWalkTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "../../resources/help/VEXLOR.HLP",
                                   dir_ / "VEXLOR.HLP");
        WriteCatalogue(T_VELOCITY, D_TWO_TERMS, D_THREE_TERMS);
        OpenMainWindow();
        StartHelpSupport();
        HeadlessSetIdleHook(WalkIdle, nullptr);
        PmAccSetListener(ReadingListener, nullptr);
    }

    void TearDown() override
    {
        PmAccSetListener(nullptr, nullptr);
        g_walk = nullptr;
        ProgramTest::TearDown();
    }
};

TEST_F(AccessWalkTest, RandomUseKeepsTheTreeWhole)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        Walk w{std::mt19937(seed), 400};
        g_walk = &w;
        while (w.stepsLeft-- > 0 && WinIsWindow(hab, MainWindowHandle) && !HasFatalFailure())
        {
            if (WinQueryActiveWindow(HWND_DESKTOP) != MainWindowHandle)
                WinSetActiveWindow(HWND_DESKTOP, MainWindowHandle);
            Step(&w);
            PmDriveRunUntilIdle();
        }
        ASSERT_TRUE(WinIsWindow(hab, MainWindowHandle));
        std::vector<PMACCID> all;
        CheckTree(PmAccApplication(), &all);
    }
}
