// List boxes: sorted insertion, searching, item texts, selection by keys and mouse, and the
// keys handed on to the owner.
#include "ctltest.h"

#include <string>
#include <vector>

// Each test fills one list box through its messages and checks the row order, the answers to
// queries, the events its owner recorded, or the pixels of the owner's surface. SetUp leaves the
// list empty and the event record clear. Insert, Search and Selection turn message answers into
// signed numbers, so the negative special values compare directly, and Rows reads the whole list
// back. The tests with keys and clicks rely on RowHeight to relate positions to rows. Painting and
// pointer input take effect only once Run has worked through the queue.
class ListBoxTest : public CtlTest
{
public:
    void SetUp() override
    {
        CtlTest::SetUp();
        lb = Create(WC_LISTBOX, "", WS_VISIBLE | LS_HORZSCROLL, 20, 20, 200, 120, 40);
        ASSERT_NE(lb, NULLHANDLE);
        Run();
        Take();
    }
    LONG Insert(const char *text, SHORT where = LIT_SORTASCENDING)
    {
        // The answer's low 16 bits are cast to SHORT before widening, or a negative value such as
        // LIT_ERROR would come out as a large positive one.
        return (SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text)));
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        LONG n = (LONG)LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMCOUNT, 0, 0));
        for (LONG i = 0; i < n; i++)
        {
            char buf[128];
            // The buffer size goes along as the count, so a longer text would be cut to 127
            // characters and a NUL.
            WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
            out.push_back(buf);
        }
        return out;
    }
    LONG Search(USHORT flags, SHORT start, const char *text)
    {
        return (SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_SEARCHSTRING, MPFROM2SHORT(flags, start), MPFROMP(text)));
    }
    LONG RowHeight()
    {
        FONTMETRICS fm;
        // The metrics are read from the list's own presentation space, so they are those of the
        // font it draws with. The space must be released on the way out.
        HPS hps = WinGetPS(lb);
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        WinReleasePS(hps);
        // The callers take one row to be exactly as high as the font's largest ascent and descent
        // together.
        return fm.lMaxBaselineExt;
    }
    LONG Selection() { return (SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)); }
    HWND lb = NULLHANDLE;
};

TEST_F(ListBoxTest, SortedInsertionIgnoresCaseFirstThenOrdersByByte)
{
    const char *texts[] = {"metre, m", "Mile, mi", "inch, in", "Metre, M", "are, a", "Acre, ac", "mile, mi", "B"};
    for (const char *t : texts)
        Insert(t);
    // Case decides only between otherwise equal texts: "Metre, M" was inserted after "metre, m"
    // but stands before it, as M is the smaller byte. A pure byte order would have put "B" ahead
    // of "are, a".
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Acre, ac", "are, a", "B", "inch, in", "Metre, M", "metre, m",
                                                "Mile, mi", "mile, mi"}));
}

TEST_F(ListBoxTest, InsertAnswersTheNewIndex)
{
    EXPECT_EQ(Insert("b"), 0);
    EXPECT_EQ(Insert("d"), 1);
    // Sorted between "b" and "d", so it gets index 1 and "d" moves to 2.
    EXPECT_EQ(Insert("c"), 1);
    EXPECT_EQ(Insert("a"), 0);
    EXPECT_EQ(Insert("z", LIT_END), 4);
    EXPECT_EQ(Insert("first", 0), 0);
    // -7 is neither a row nor one of the special positions. The insertion is refused, and the rows
    // read next show that nothing was added.
    EXPECT_EQ(Insert("x", (SHORT)-7), LIT_ERROR);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "a", "b", "c", "d", "z"}));

    WinSendMsg(lb, LM_DELETEALL, 0, 0);
    const char *texts[] = {"b", "C", "a"};
    for (const char *t : texts)
        Insert(t, LIT_SORTDESCENDING);
    // Case is ignored here too: by bytes alone the capital C would come last in descending order.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C", "b", "a"}));
}

TEST_F(ListBoxTest, PrefixSearchWithAndWithoutCase)
{
    const char *texts[] = {"kilometre, km", "Kelvin, K", "knot, kn", "metre, m"};
    for (const char *t : texts)
        Insert(t);
    // Rows: "Kelvin, K", "kilometre, km", "knot, kn", "metre, m".
    const struct
    {
        const char *name;
        USHORT flags;
        // The search begins with the row after this one; LIT_FIRST begins at the top.
        SHORT start;
        const char *text;
        LONG expected;
    } rows[] = {
        {"case-sensitive prefix", LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "k", 1},
        {"case-sensitive capital", LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "K", 0},
        {"prefix ignoring case", LSS_PREFIX, LIT_FIRST, "KN", 2},
        {"case-sensitive miss", LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "KN", LIT_NONE},
        {"no row begins so", LSS_PREFIX, LIT_FIRST, "x", LIT_NONE},
        {"from a row: the next match", LSS_PREFIX, 0, "k", 1},
        {"from the last match: wraps", LSS_PREFIX, 2, "k", 0},
        {"exact match", LSS_CASESENSITIVE, LIT_FIRST, "knot, kn", 2},
        {"exact needs the whole row", LSS_CASESENSITIVE, LIT_FIRST, "knot", LIT_NONE},
        {"substring", LSS_SUBSTRING, LIT_FIRST, "TRE", 1},
        {"bad start index", LSS_PREFIX, 9, "k", LIT_ERROR},
        {"negative start index", LSS_PREFIX, -5, "k", LIT_ERROR},
    };
    // Starting from row 2, "metre, m" at 3 doesn't match, so the search wraps and finds "Kelvin,
    // K" at 0. A start outside the four rows answers LIT_ERROR, which differs from the LIT_NONE of
    // a search that found nothing.
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Search(row.flags, row.start, row.text), row.expected);
    }
    WinSendMsg(lb, LM_DELETEALL, 0, 0);
    EXPECT_EQ(Search(LSS_PREFIX, LIT_FIRST, "k"), LIT_NONE) << "an empty list";
}

TEST_F(ListBoxTest, QueryItemTextCopiesAtMostCountLessOneCharacters)
{
    Insert("kilometre, km");
    char buf[8];
    // Filled with a known character so that a write past the count shows.
    memset(buf, 'X', sizeof buf);
    // A count of 5 leaves room for four characters and the NUL, which lands in buf[4]; buf[5] must
    // keep its X.
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 5), MPFROMP(buf))), 4);
    EXPECT_STREQ(buf, "kilo");
    EXPECT_EQ(buf[5], 'X') << "nothing is written past the count";
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0), 0)), 13);
    // A row that doesn't exist copies nothing but still ends the buffer with a NUL, so the old
    // text can't be mistaken for an answer.
    EXPECT_EQ((LONG)LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(3, sizeof buf), MPFROMP(buf))), 0);
    EXPECT_STREQ(buf, "") << "a missing row";
    EXPECT_TRUE(WinSendMsg(lb, LM_SETITEMTEXT, MPFROMSHORT(0), MPFROMP("mile")));
    WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof buf), MPFROMP(buf));
    EXPECT_STREQ(buf, "mile");
}

TEST_F(ListBoxTest, SelectionFollowsInsertAndDelete)
{
    Insert("b");
    Insert("c");
    EXPECT_EQ(Selection(), LIT_NONE);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_EQ(Selection(), 1);
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(0), 0)), 1)
        << "the start item does not matter";
    // "a" sorts to the top, so the selected "c" goes from row 1 to row 2. The selection belongs to
    // the item, not to the index.
    Insert("a");
    EXPECT_EQ(Selection(), 2) << "the selected row moved down";
    WinSendMsg(lb, LM_DELETEITEM, MPFROMSHORT(0), 0);
    EXPECT_EQ(Selection(), 1);
    // This deletes the selected row itself; the selection is dropped and doesn't pass to a
    // neighbour.
    WinSendMsg(lb, LM_DELETEITEM, MPFROMSHORT(1), 0);
    EXPECT_EQ(Selection(), LIT_NONE);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), 0);
    EXPECT_EQ(Selection(), LIT_NONE);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionKeepItInViewAndNotify)
{
    char text[16];
    for (int i = 0; i < 50; i++)
    {
        // Two digits keep the sorted order equal to the counting order; without the leading zero
        // "row 10" would stand before "row 2".
        snprintf(text, sizeof text, "row %02d", i);
        Insert(text);
    }
    WinSetFocus(HWND_DESKTOP, lb);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    Run();
    // Drops the events of filling and selecting, so that the first key's notification is counted
    // alone.
    Take();
    const struct
    {
        const char *name;
        USHORT vk;
        // -1 marks a row whose exact target depends on the font height; such a row is only checked
        // to have moved beyond row 2.
        LONG selected;
    } rows[] = {
        {"down", VK_DOWN, 1},
        {"down again", VK_DOWN, 2},
        {"up", VK_UP, 1},
        {"end", VK_END, 49},
        {"down at the end stays", VK_DOWN, 49},
        {"home", VK_HOME, 0},
        {"up at the top stays", VK_UP, 0},
        {"page down", VK_PAGEDOWN, -1},     // somewhere below, checked below
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Kept to tell a real move from a key that stays at either end of the list.
        LONG before = Selection();
        SendKey(lb, row.vk);
        LONG now = Selection();
        if (row.selected >= 0)
            EXPECT_EQ(now, row.selected);
        else
            EXPECT_GT(now, 2);
        LONG top = (SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0));
        EXPECT_LE(top, now);
        // The list is 120 high, so with rows of 19 pixels six fit, and the selected row must be
        // one of the six from the top index on.
        EXPECT_LT(now, top + 120 / RowHeight()) << "in view";
        std::vector<CtlEvent> sel = Take(WM_CONTROL, LN_SELECT);
        // A key that doesn't move the selection must not notify: the two rows that stay at an end
        // expect no LN_SELECT, the others exactly one.
        EXPECT_EQ(sel.size(), now != before ? 1u : 0u);
    }
}

TEST_F(ListBoxTest, CharactersEnterEscAndTabGoToTheOwner)
{
    Insert("alpha");
    Insert("beta");
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    Take();
    SendChar(lb, 'b');
    SendKey(lb, VK_NEWLINE, 0, false);
    // VK_NEWLINE and VK_ENTER are two different keys, and both have to be handed on.
    SendKey(lb, VK_ENTER, 0, false);
    SendKey(lb, VK_ESC, 0, false);
    SendKey(lb, VK_TAB, 0, false);
    std::vector<CtlEvent> chars = Take(WM_CHAR);
    ASSERT_EQ(chars.size(), 5u) << CtlEventsText(chars);
    EXPECT_EQ(chars[0].state, (ULONG)'b');
    EXPECT_EQ(chars[1].code, VK_NEWLINE);
    EXPECT_EQ(chars[2].code, VK_ENTER);
    EXPECT_EQ(chars[3].code, VK_ESC);
    EXPECT_EQ(chars[4].code, VK_TAB);
    // Had the list acted on the letter, "beta" at row 1 would be selected now.
    EXPECT_EQ(Selection(), 0) << "the list does no type-ahead itself";
}

TEST_F(ListBoxTest, ClickSelectsAndDoubleClickIsEnterToTheOwner)
{
    Insert("alpha");
    Insert("beta");
    Insert("gamma");
    Run();
    Take();
    // Heights count from the bottom, so the middle of the second row is one and a half rows below
    // the top edge: with 19 pixels, 120 - 19 - 9 = 92.
    POINTL second = OnDesktop(lb, 30, 120 - RowHeight() - RowHeight() / 2);
    PmDriveClickAt(second.x, second.y);
    Run();
    EXPECT_EQ(Selection(), 1);
    EXPECT_EQ(Take(WM_CONTROL, LN_SELECT).size(), 1u);

    PmDriveDoubleClickAt(second.x, second.y);
    Run();
    std::vector<CtlEvent> got = Take();
    std::vector<std::string> seen;
    // The clicks also cause other events, which are left out here; only the order of these two
    // kinds matters.
    for (const CtlEvent &e : got)
        if ((e.msg == WM_CONTROL && e.code == LN_ENTER) || e.msg == WM_CHAR)
            seen.push_back(CtlEventText(e));
    // The double click tells the owner twice: LN_ENTER is sent at once, and a key message is
    // posted, so it is recorded second.
    EXPECT_EQ(seen, (std::vector<std::string>{"WM_CONTROL(40, 5, 0x0000) sent",
                                              "WM_CHAR(2, 8, 0x0000) posted"}));
}

TEST_F(ListBoxTest, TopIndexIsKeptInRange)
{
    for (int i = 0; i < 30; i++)
        Insert("row", LIT_END);
    WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(10), 0);
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0)), 10);
    WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(29), 0);
    LONG top = (SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0));
    // The exact top row depends on the font height, so the test asks only that the list did not
    // scroll until the last row stood alone.
    EXPECT_LT(top, 29) << "the last page stays full";
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0)), 0) << "selecting scrolls to the row";
}

// The list box (200 by 120 at (20, 20) in the owner) holds rows of 19 or so pixels, so its
// height is no whole number of rows: the part below the last whole row stays blank instead
// of showing the top of a row cut in half.
TEST_F(ListBoxTest, OnlyWholeRowsAreShown)
{
    for (int i = 0; i < 30; i++)
        Insert("Wg row", LIT_END);
    Run();
    LONG rowH = RowHeight();
    ASSERT_GT(rowH, 0);
    int32_t w = 0, h = 0;
    const uint32_t *px = HeadlessSurfacePixels(PmDriveSurfaceOf(owner), &w, &h);
    ASSERT_NE(px, nullptr);
    // Pixel rows are stored from the top down while window coordinates count from the bottom up,
    // hence h - 1 - y. The tests can then use the owner's coordinates as they are.
    auto at = [&](LONG x, LONG y) { return px[(size_t)(h - 1 - y) * (size_t)w + (size_t)x]; };
    const uint32_t white = GpiColorToRGB(CLR_WHITE);
    // The rows area: the list's left part inside its 1-pixel frame, above the horizontal bar
    // if one is shown.
    LONG whole = 118 / rowH;
    // If the rows filled the height exactly, there would be no strip to examine and the test would
    // pass without checking anything.
    ASSERT_NE(118 % rowH, 0) << "the test needs a list height that is no whole number of rows";
    // With rows of 19 pixels six fit into 118 and take 114, so the last whole row begins at 21 +
    // 118 - 114 = 25, and y 21 to 24 must be blank.
    LONG lastBottom = 21 + 118 - whole * rowH;     // owner y of the last whole row's bottom
    bool inkInWholeRows = false;
    // Without this check a list that drew nothing would pass the blank test below. Stopping at x
    // 120 keeps well clear of the vertical scroll bar at the right.
    for (LONG y = lastBottom; y < 21 + 118 && !inkInWholeRows; y++)
        for (LONG x = 21; x < 120; x++)
            if (at(x, y) != white)
                inkInWholeRows = true;
    EXPECT_TRUE(inkInWholeRows) << "the whole rows are drawn";
    // These rows are short, so no horizontal bar covers the strip. The first pixel that isn't
    // white ends the test, which avoids a failure for every further one.
    for (LONG y = 21; y < lastBottom; y++)
        for (LONG x = 21; x < 120; x++)
            ASSERT_EQ(at(x, y), white) << "ink below the last whole row at (" << x << ", " << y << ")";
}

// The list has an edge of its own over any background: a dark 1-pixel frame inside its
// rectangle, the rows and scroll bars within it, and a scroll bar track that is not the
// white of the rows.
TEST_F(ListBoxTest, FrameAndScrollBarTrackShowTheListsEdge)
{
    // Thirty rows are far more than fit into the height, so the vertical bar has something to
    // scroll.
    for (int i = 0; i < 30; i++)
        Insert("Wg row", LIT_END);
    Insert("a row far wider than the list, so that the horizontal bar shows as well", LIT_END);
    Run();
    int32_t w = 0, h = 0;
    const uint32_t *px = HeadlessSurfacePixels(PmDriveSurfaceOf(owner), &w, &h);
    ASSERT_NE(px, nullptr);
    auto at = [&](LONG x, LONG y) { return px[(size_t)(h - 1 - y) * (size_t)w + (size_t)x]; };
    const uint32_t dark = GpiColorToRGB(CLR_DARKGRAY), pale = GpiColorToRGB(CLR_PALEGRAY);
    const uint32_t white = GpiColorToRGB(CLR_WHITE);
    // the list lies at (20, 20), 200 by 120, in its owner
    struct Edge { const char *name; LONG x0, y0, x1, y1; } edges[] = {
        {"left", 20, 20, 20, 139}, {"right", 219, 20, 219, 139},
        {"bottom", 20, 20, 219, 20}, {"top", 20, 139, 219, 139},
    };
    // Both ends are part of an edge: a list 200 wide starting at 20 ends at 219, and one 120 high
    // at 139.
    for (const Edge &e : edges)
    {
        SCOPED_TRACE(e.name);
        for (LONG y = e.y0; y <= e.y1; y++)
            for (LONG x = e.x0; x <= e.x1; x++)
                ASSERT_EQ(at(x, y), dark) << "frame pixel (" << x << ", " << y << ")";
    }
    // (21, 138) is one pixel in from the top left corner, so a frame two pixels thick would fail
    // here.
    EXPECT_EQ(at(21, 138), white) << "the rows start just inside the frame";
    // the vertical bar's up arrow button is raised: a white top edge, a dark bottom edge,
    // and its track below the thumb is pale grey, not white
    LONG barX = 218 - 16 + 1;   // the bar's left column, inside the frame
    // The bar's left column is 203, and 4 further keeps clear of the button's own side edges. The
    // button is 16 high, from y 138 down to 123.
    EXPECT_EQ(at(barX + 4, 138), white) << "the up arrow's light top edge";
    EXPECT_EQ(at(barX + 4, 138 - 15), dark) << "the up arrow's dark bottom edge";
    // Counted from inside the bottom frame: 16 for the horizontal bar, 16 for the down arrow and 4
    // more reach y 57, which is in the track. The list is still at its top, so the thumb is
    // further up.
    EXPECT_EQ(at(barX + 8, 21 + 16 + 16 + 4), pale) << "the track";
    // x 77 is 40 pixels past the 16 of the left arrow, and y 29 is the middle of the 16-pixel bar.
    EXPECT_EQ(at(21 + 16 + 40, 21 + 8), pale) << "the horizontal bar's track";
}

// The wheel scrolls the list under the pointer three rows a notch, whichever window has the
// keyboard, and leaves the selection where it is; Shift with the wheel, or a tilt of it,
// scrolls sideways only while the horizontal bar shows.
TEST_F(ListBoxTest, TheWheelScrollsThreeRowsANotchAndSidewaysWhereThereIsABar)
{
    for (int i = 0; i < 40; i++)
        Insert("row", LIT_END);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    WinSetFocus(HWND_DESKTOP, owner);
    Run();
    POINTL in = OnDesktop(lb, 100, 60);
    auto top = [&]() { return (SHORT)SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0)); };
    auto pixels = [&]() {
        Run();
        int32_t w = 0, h = 0;
        const uint32_t *px = HeadlessSurfacePixels(PmDriveSurfaceOf(owner), &w, &h);
        return px ? std::vector<uint32_t>(px, px + (size_t)w * (size_t)h) : std::vector<uint32_t>();
    };
    struct Row { const char *name; LONG notchesX, notchesY; USHORT mods; LONG top; } rows[] = {
        {"one notch down", 0, -1, 0, 3},
        {"two notches down", 0, -2, 0, 9},
        {"one notch up", 0, 1, 0, 6},
        {"far up stops at the first row", 0, 10, 0, 0},
        {"with Shift, no horizontal bar: nothing moves", 0, -1, KC_SHIFT, 0},
        {"a tilt, no horizontal bar: nothing moves", 1, 0, 0, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<uint32_t> before = pixels();
        PmDriveWheel(in.x, in.y, row.notchesX, row.notchesY, row.mods);
        Run();
        EXPECT_EQ(top(), row.top);
        EXPECT_EQ(Selection(), 1);
        if (row.notchesX || row.mods)
        {
            EXPECT_EQ(pixels(), before);
        }
    }

    Insert("a row far wider than the list, so that the horizontal bar shows as well", LIT_END);
    std::vector<uint32_t> left = pixels();
    PmDriveWheel(in.x, in.y, 0, -1, KC_SHIFT);
    std::vector<uint32_t> right = pixels();
    EXPECT_NE(right, left) << "Shift with the wheel scrolls to the right";
    EXPECT_EQ(top(), 0);
    PmDriveWheel(in.x, in.y, -1, 0, 0);
    EXPECT_EQ(pixels(), left) << "a tilt to the left scrolls back";
    PmDriveWheel(in.x, in.y, 1, 0, 0);
    EXPECT_EQ(pixels(), right) << "and a tilt to the right as far as Shift with the wheel";

    POINTL beside = OnDesktop(owner, 300, 250);
    PmDriveWheel(beside.x, beside.y, 0, -1, 0);
    Run();
    EXPECT_EQ(top(), 0) << "the wheel beside the list leaves it alone";
}
