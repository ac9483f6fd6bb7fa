// The text of buttons, statics and entry fields: the window text calls and the window
// parameter messages answer alike for every control (lengths, cutting, code page 437
// bytes), and each change of a text is painted once.
#include "ctltest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// One kind of control under test. The tests loop over the table below and work out their
// expectations from `limit`, so a new kind needs only a new row.
struct TextControl
{
    const char *name;
    PCSZ        cls;
    ULONG       style;
    size_t      limit;          // the longest text the control keeps; 0: any length
};

const TextControl TEXT_CONTROLS[] = {
    {"push button", WC_BUTTON, WS_VISIBLE | BS_PUSHBUTTON, 0},
    {"user button", WC_BUTTON, WS_VISIBLE | BS_USERBUTTON, 0},
    {"text static", WC_STATIC, WS_VISIBLE | SS_TEXT | DT_CENTER, 0},
    {"group box", WC_STATIC, WS_VISIBLE | SS_GROUPBOX, 0},
    {"entry field", WC_ENTRYFIELD, WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, ENTRYFIELD_DEFAULT_LIMIT},
};

// A text of n bytes with code page 437 letters among them, none of them NUL.
std::string Cp437Text(size_t n)
{
    // The modulus leaves out the array's closing NUL. The pattern has 12 bytes, so a text of 40 is
    // three full rounds and the first four bytes again.
    static const char pattern[] = "Caf\x82 1\xF9kg \x9B\xFD";
    std::string s;
    for (size_t i = 0; i < n; i++)
        s += pattern[i % (sizeof pattern - 1)];
    return s;
}

// What a control should hold after being given `text`: cut at its limit, or whole when the limit
// is 0.
std::string Kept(const TextControl &c, const std::string &text)
{
    return c.limit && text.size() > c.limit ? text.substr(0, c.limit) : text;
}

std::string QueryText(HWND hwnd, LONG size, LONG *answer)
{
    char buf[512];
    // The filling makes a missing NUL visible: strnlen then runs on into the X bytes and the
    // comparison fails. `size` must not exceed the 512 bytes of the buffer.
    memset(buf, 'X', sizeof buf);
    *answer = WinQueryWindowText(hwnd, size, buf);
    return std::string(buf, strnlen(buf, sizeof buf));
}

// WM_PAINT counts per window, through a subclass that passes everything on.
std::map<HWND, PFNWP> s_paintOld;
// Keyed by window, so one procedure can serve several subclassed controls at once.
std::map<HWND, int>   s_paints;

// Counts before passing on. The window must have been registered by CountPaints, since looking up
// an unknown handle would yield a null procedure to call.
MRESULT EXPENTRY PaintCountProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT)
        s_paints[hwnd]++;
    return s_paintOld[hwnd](hwnd, msg, mp1, mp2);
}

void CountPaints(HWND hwnd)
{
    s_paintOld[hwnd] = WinSubclassWindow(hwnd, PaintCountProc);
}

// An owner that brings its window up to date the moment a field changes, as a program
// does that shows a result at once: a control that repaints after telling its owner paints
// twice.
PFNWP s_ownerOld;

// The old procedure runs first, so the notification is recorded as usual. The update then paints
// whatever is invalid at that moment; a control that invalidates itself only after notifying is
// painted again by the next Run(), and its count becomes 2.
MRESULT EXPENTRY EagerOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT r = s_ownerOld(hwnd, msg, mp1, mp2);
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == EN_CHANGE)
        WinUpdateWindow(hwnd);
    return r;
}

class ControlTextTest : public CtlTest
{
public:
    // The base goes first because windows destroyed there can still receive messages through the
    // subclass procedures, which need the saved ones. The maps are globals and must not carry old
    // handles into the next test.
    void TearDown() override
    {
        CtlTest::TearDown();
        s_paintOld.clear();
        s_paints.clear();
        s_ownerOld = nullptr;
    }
    HWND Make(const TextControl &c, PCSZ text, USHORT id)
    {
        // Six places, 40 pixels apart, keep 24-pixel controls from overlapping: id 100 gives 100 %
        // 6 = 4 and y = 180. Ids six apart share a place.
        return Create(c.cls, text, c.style, 20, 20 + 40 * (id % 6), 300, 24, id);
    }
};

}  // namespace

TEST_F(ControlTextTest, TextCallsAnswerAlikeForEveryControl)
{
    // The second text is longer than the 256-byte query below, so cutting by the caller's buffer
    // is tested apart from cutting by the control's limit.
    const std::string created = Cp437Text(40), longer = Cp437Text(300);
    USHORT id = 100;
    for (const TextControl &c : TEXT_CONTROLS)
    {
        SCOPED_TRACE(c.name);
        HWND h = Make(c, created.c_str(), id);
        ASSERT_NE(h, NULLHANDLE);
        std::string kept = Kept(c, created);
        LONG n = 0;
        EXPECT_EQ(WinQueryWindowTextLength(h), (LONG)kept.size());
        EXPECT_EQ(QueryText(h, 256, &n), kept);
        EXPECT_EQ(n, (LONG)kept.size());
        // The size counts the NUL: a buffer of 5 holds 4 bytes, one of 1 only the NUL.
        EXPECT_EQ(QueryText(h, 5, &n), kept.substr(0, 4));
        EXPECT_EQ(n, 4);
        EXPECT_EQ(QueryText(h, 1, &n), "");
        EXPECT_EQ(n, 0);

        ASSERT_TRUE(WinSetWindowText(h, longer.c_str()));
        kept = Kept(c, longer);
        EXPECT_EQ(WinQueryWindowTextLength(h), (LONG)kept.size());
        EXPECT_EQ(QueryText(h, 256, &n), kept.substr(0, 255));
        // The answer is the number of bytes copied, not the length of the text: a control that
        // keeps all 300 bytes answers 255.
        EXPECT_EQ(n, (LONG)std::min<size_t>(kept.size(), 255));

        // The dialog calls find the control by its id within the owner, and the high code page 437
        // bytes must come back unchanged.
        ASSERT_TRUE(WinSetDlgItemText(owner, id, "\x82t\x82"));
        char buf[8];
        EXPECT_EQ(WinQueryDlgItemText(owner, id, sizeof buf, buf), 3u);
        EXPECT_STREQ(buf, "\x82t\x82");

        // A null text is accepted and empties the control.
        ASSERT_TRUE(WinSetWindowText(h, nullptr));
        EXPECT_EQ(WinQueryWindowTextLength(h), 0);
        EXPECT_EQ(QueryText(h, 256, &n), "");
        // Earlier controls stay alive, so each needs an id of its own, or the dialog calls would
        // find one of those instead.
        id++;
    }
}

TEST_F(ControlTextTest, SetWindowParamsTakesTheTextItIsGiven)
{
    struct Row
    {
        const char *name;
        ULONG       status;
        const char *text;
        ULONG       cch;
        bool        handled;    // the answer
        const char *after;      // the control's text afterwards, from "before"
    };
    // WPM_TEXT alone decides whether the text is set. The length then caps it with or without its
    // own flag, and a NUL met earlier wins: 3 of "abcdef" gives "abc", while 50 of "ab" still
    // gives "ab".
    const Row rows[] = {
        {"text and length", WPM_TEXT | WPM_CCHTEXT, "abcdef", 6, true, "abcdef"},
        {"a length shorter than the text cuts it", WPM_TEXT | WPM_CCHTEXT, "abcdef", 3, true, "abc"},
        {"a length past the NUL stops at the NUL", WPM_TEXT | WPM_CCHTEXT, "ab", 50, true, "ab"},
        {"the length counts without its flag", WPM_TEXT, "abcdef", 4, true, "abcd"},
        {"no text pointer empties the text", WPM_TEXT | WPM_CCHTEXT, nullptr, 5, true, ""},
        {"no text flag changes nothing", WPM_CCHTEXT, "xyz", 3, false, "before"},
        {"presentation parameters alone change nothing", WPM_PRESPARAMS, "xyz", 3, false, "before"},
    };
    USHORT id = 200;
    for (const TextControl &c : TEXT_CONTROLS)
        for (const Row &row : rows)
        {
            SCOPED_TRACE(std::string(c.name) + ": " + row.name);
            // Each row changes the text, so it gets a fresh control that starts from "before".
            HWND h = Make(c, "before", id++);
            ASSERT_NE(h, NULLHANDLE);
            WNDPARAMS wp = {};
            wp.fsStatus = row.status;
            wp.cchText = row.cch;
            wp.pszText = (PSZ)row.text;
            EXPECT_EQ(WinSendMsg(h, WM_SETWINDOWPARAMS, MPFROMP(&wp), 0) != 0, row.handled);
            LONG n = 0;
            EXPECT_EQ(QueryText(h, 256, &n), row.after);
            WinDestroyWindow(h);
        }
    for (const TextControl &c : TEXT_CONTROLS)
    {
        SCOPED_TRACE(std::string(c.name) + ": no record");
        HWND h = Make(c, "before", id++);
        // A null record is answered with FALSE, and the 6 bytes of "before" stay.
        EXPECT_EQ(WinSendMsg(h, WM_SETWINDOWPARAMS, 0, 0), (MRESULT)FALSE);
        EXPECT_EQ(WinQueryWindowTextLength(h), 6);
        WinDestroyWindow(h);
    }
}

TEST_F(ControlTextTest, QueryWindowParamsAnswersWhatIsAsked)
{
    struct Row
    {
        const char *name;
        ULONG       status;
        // cchText goes in as the buffer size, NUL included, and comes back as a length. A size of
        // 4 therefore copies 3 bytes and answers 3; asked for the length alone, the control
        // ignores the size and answers all 6.
        ULONG       size;       // cchText asked with
        ULONG       cch;        // cchText answered
        const char *text;       // the buffer afterwards
    };
    const Row rows[] = {
        {"the length", WPM_CCHTEXT, 0, 6, "untouched"},
        {"the whole text", WPM_TEXT, 64, 6, "abc\x82\xF9z"},
        {"a text cut to the buffer answers the bytes copied", WPM_TEXT, 4, 3, "abc"},
        {"text and length answer the bytes copied", WPM_TEXT | WPM_CCHTEXT, 3, 2, "ab"},
        {"a buffer of size 0 is left alone", WPM_TEXT, 0, 0, "untouched"},
        {"no control data, no presentation parameters", WPM_CTLDATA | WPM_PRESPARAMS, 9, 9, "untouched"},
    };
    USHORT id = 300;
    for (const TextControl &c : TEXT_CONTROLS)
    {
        // One control serves all the rows, since a query leaves its text as it was.
        HWND h = Make(c, "abc\x82\xF9z", id++);
        ASSERT_NE(h, NULLHANDLE);
        for (const Row &row : rows)
        {
            SCOPED_TRACE(std::string(c.name) + ": " + row.name);
            char buf[64];
            // Set afresh for each row, so an unchanged buffer proves that the control did not
            // write to it.
            snprintf(buf, sizeof buf, "untouched");
            WNDPARAMS wp = {};
            wp.fsStatus = row.status;
            wp.cchText = row.size;
            wp.pszText = buf;
            // The marker 77 shows which size fields were answered: one becomes 0 when its flag is
            // set and keeps 77 otherwise.
            wp.cbCtlData = 77;
            wp.cbPresParams = 77;
            EXPECT_EQ(WinSendMsg(h, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), 0), (MRESULT)TRUE);
            EXPECT_EQ(wp.cchText, row.cch);
            EXPECT_STREQ(buf, row.text);
            EXPECT_EQ(wp.cbCtlData, (row.status & WPM_CTLDATA) ? 0u : 77u);
            EXPECT_EQ(wp.cbPresParams, (row.status & WPM_PRESPARAMS) ? 0u : 77u);
        }
        EXPECT_EQ(WinSendMsg(h, WM_QUERYWINDOWPARAMS, 0, 0), (MRESULT)FALSE);
    }
}

TEST_F(ControlTextTest, EachTextChangeIsPaintedOnce)
{
    // The eager owner is what brings a late repaint to light; without it two invalidations could
    // merge into a single paint in Run().
    s_ownerOld = WinSubclassWindow(owner, EagerOwnerProc);
    USHORT id = 400;
    for (const TextControl &c : TEXT_CONTROLS)
    {
        HWND h = Make(c, "12", id++);
        ASSERT_NE(h, NULLHANDLE);
        CountPaints(h);
        // Lets the paint that follows creation happen before any counting.
        Run();
        struct Step
        {
            const char *name;
            const char *text;
        };
        // The steps build on each other: the second repeats the text left by the first, and even
        // that must paint exactly once.
        const Step steps[] = {
            {"a new text", "3.5"},
            {"the same text", "3.5"},
            {"a longer text", "1234567890"},
            {"the empty text", ""},
        };
        for (const Step &step : steps)
        {
            SCOPED_TRACE(std::string(c.name) + ": " + step.name);
            s_paints[h] = 0;
            WinSetWindowText(h, step.text);
            Run();
            EXPECT_EQ(s_paints[h], 1);
        }
    }
}

TEST_F(ControlTextTest, EachEditOfAnEntryFieldIsPaintedOnce)
{
    s_ownerOld = WinSubclassWindow(owner, EagerOwnerProc);
    HWND ef = Create(WC_ENTRYFIELD, "12", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 20, 20, 200, 24, 30);
    ASSERT_NE(ef, NULLHANDLE);
    // Focus is given before the Run() below, so that any painting it causes is not charged to the
    // first step.
    WinSetFocus(HWND_DESKTOP, ef);
    CountPaints(ef);
    Run();
    struct Step
    {
        const char *name;
        void (*act)(ControlTextTest *t, HWND ef);
    };
    // Each step works on the text the one before left, with the cursor at the start: "12", typing
    // "712", backspace "12", paste "4512", cutting the first two "12", and the limit of 1 leaves
    // "1", which is checked at the end.
    const Step steps[] = {
        {"typing", [](ControlTextTest *t, HWND ef) { t->SendChar(ef, '7'); }},
        {"backspace", [](ControlTextTest *t, HWND ef) { t->SendKey(ef, VK_BACKSPACE); }},
        {"paste", [](ControlTextTest *, HWND ef) {
             HeadlessSetClipboard("45");
             WinSendMsg(ef, EM_PASTE, 0, 0);
         }},
        {"cut", [](ControlTextTest *, HWND ef) {
             // Selecting and cutting count as one step, with no Run() between them, and together
             // may cause only one paint.
             WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 2), 0);
             WinSendMsg(ef, EM_CUT, 0, 0);
         }},
        {"a lower limit", [](ControlTextTest *, HWND ef) { WinSendMsg(ef, EM_SETTEXTLIMIT, MPFROMSHORT(1), 0); }},
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.name);
        Run();
        s_paints[ef] = 0;
        step.act(this, ef);
        Run();
        EXPECT_EQ(s_paints[ef], 1);
    }
    char buf[8];
    WinQueryWindowText(ef, sizeof buf, buf);
    EXPECT_STREQ(buf, "1");
}

// A control whose text was set draws exactly as one created with that text, and not as one
// with its old text.
TEST_F(ControlTextTest, PaintingShowsTheTextSetLast)
{
    USHORT id = 500;
    for (const TextControl &c : TEXT_CONTROLS)
    {
        if (c.cls == WC_BUTTON && (c.style & BS_PRIMARYSTYLES) == BS_USERBUTTON)
            continue;                   // its owner paints it
        SCOPED_TRACE(c.name);
        // Same size and height on the owner with a gap of 10 between them, so the three controls
        // can be compared pixel by pixel.
        const LONG at[3] = {10, 140, 270}, cx = 120, cy = 30;
        HWND set = Create(c.cls, "Old caption", c.style, at[0], 10, cx, cy, id++);
        HWND made = Create(c.cls, "New \x82", c.style, at[1], 10, cx, cy, id++);
        HWND old = Create(c.cls, "Old caption", c.style, at[2], 10, cx, cy, id++);
        ASSERT_TRUE(set && made && old);
        Run();
        // The old caption has been drawn by now, so leftovers of it would show up in the
        // comparison.
        WinSetWindowText(set, "New \x82");
        Run();
        int32_t w = 0, h = 0;
        // Fetched after the last Run(), so the pixels are those of the finished drawing.
        const uint32_t *px = HeadlessSurfacePixels(PmDriveSurfaceOf(owner), &w, &h);
        ASSERT_NE(px, nullptr);
        // Pixels of the set control that differ from those of the control at x0.
        auto differ = [&](LONG x0) {
            LONG n = 0;
            for (LONG y = 10; y < 10 + cy; y++)
                for (LONG x = 0; x < cx; x++)
                {
                    // Surface rows run from the top while window coordinates run from the bottom:
                    // y = 10 is row h - 11.
                    size_t row = (size_t)(h - 1 - y) * (size_t)w;
                    n += px[row + (size_t)(at[0] + x)] != px[row + (size_t)(x0 + x)];
                }
            return n;
        };
        EXPECT_EQ(differ(at[1]), 0) << "drawn as created with the new text";
        // Guards the check above, which would also pass if none of the controls drew a text.
        EXPECT_GT(differ(at[2]), 0) << "not drawn with the old text";
        // The next kind of control uses the same three places.
        WinDestroyWindow(set);
        WinDestroyWindow(made);
        WinDestroyWindow(old);
    }
}
