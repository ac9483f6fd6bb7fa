// Entry fields: EN_CHANGE after every change of the text and only then, the text limit,
// the selection and the clipboard, read-only fields and the keys handed on.
#include "ctltest.h"

#include <string>

// Each test edits one focused entry field, by driven typing and clicks or by messages, and then
// looks at three things: the field's text, the clipboard, and the events its owner recorded. SetUp
// creates the field and empties the record, so later events come from the test itself. Text reads
// the field without changing it, while Changes also removes the notifications it counts. Table
// rows often continue from the text and selection the row before left behind, so their order can't
// be changed freely.
class EntryFieldTest : public CtlTest
{
public:
    void SetUp() override
    {
        // The base class is set up first, as the field is created through it. A failed ASSERT in
        // SetUp keeps the test body from running.
        CtlTest::SetUp();
        ef = Create(WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 20, 20, 200, 24, 30);
        ASSERT_NE(ef, NULLHANDLE);
        WinSetFocus(HWND_DESKTOP, ef);
        Run();
        Take();
    }
    std::string Text()
    {
        char buf[256];
        WinQueryWindowText(ef, sizeof buf, buf);
        return buf;
    }
    // Counting takes the events out of the record, so a second call reports only changes made
    // since the first.
    size_t Changes() { return Take(WM_CONTROL, EN_CHANGE).size(); }
    // Public because the lambdas in the tables reach it through an EntryFieldTest pointer, which
    // protected access would not allow from a test's derived class.
    HWND ef = NULLHANDLE;
};

TEST_F(EntryFieldTest, ChangeIsNotifiedForTypingPasteAndSetButNotForNoChange)
{
    struct Row
    {
        const char *name;
        void (*act)(EntryFieldTest *t);
        const char *text;       // afterwards
        size_t changes;
    };
    // Each row starts from the text above it: "12", "3.5", then a 9 pasted in front gives "93.5",
    // Delete takes the 9 away, cutting characters 1 to 3 leaves "3", and the last row empties the
    // field. The paste lands in front because setting a text leaves the cursor at the start.
    const Row rows[] = {
        {"typing two characters", [](EntryFieldTest *) { PmDriveType("12"); PmDriveRunUntilIdle(); }, "12", 2},
        {"setting the same text", [](EntryFieldTest *t) { WinSetWindowText(t->ef, "12"); }, "12", 0},
        {"setting another text", [](EntryFieldTest *t) { WinSetWindowText(t->ef, "3.5"); }, "3.5", 1},
        {"paste at the start",
         [](EntryFieldTest *t) { HeadlessSetClipboard("9"); WinSendMsg(t->ef, EM_PASTE, 0, 0); }, "93.5", 1},
        {"paste of an empty clipboard",
         [](EntryFieldTest *t) { HeadlessSetClipboard(""); WinSendMsg(t->ef, EM_PASTE, 0, 0); }, "93.5", 0},
        {"backspace at the start", [](EntryFieldTest *t) {
             // An empty selection at 0 puts the cursor before the first character, where Backspace
             // has nothing to remove. The delete row relies on the cursor still being there.
             WinSendMsg(t->ef, EM_SETSEL, MPFROM2SHORT(0, 0), 0);
             t->SendKey(t->ef, VK_BACKSPACE);
         }, "93.5", 0},
        {"delete at the start", [](EntryFieldTest *t) { t->SendKey(t->ef, VK_DELETE); }, "3.5", 1},
        {"cut of a selection", [](EntryFieldTest *t) {
             WinSendMsg(t->ef, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
             WinSendMsg(t->ef, EM_CUT, 0, 0);
         }, "3", 1},
        {"clear without a selection", [](EntryFieldTest *t) { WinSendMsg(t->ef, EM_CLEAR, 0, 0); }, "3", 0},
        {"setting the empty text", [](EntryFieldTest *t) { WinSetWindowText(t->ef, ""); }, "", 1},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        row.act(this);
        EXPECT_EQ(Text(), row.text);
        EXPECT_EQ(Changes(), row.changes);
    }
    // No row after the cut writes to the clipboard, so its text is still there.
    EXPECT_EQ(std::string(HeadlessClipboard()), ".5") << "the cut text";
}

TEST_F(EntryFieldTest, ChangeReachesTheOwnerAsSentControlWithTheField)
{
    PmDriveChar('7');
    Run();
    std::vector<CtlEvent> got = Take(WM_CONTROL, EN_CHANGE);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 30);
    // Sent, not posted: the owner hears of the change while the field is still handling it.
    EXPECT_FALSE(got[0].posted);
    // Asking clears the mark, so the second query without an edit between them answers FALSE.
    EXPECT_TRUE(WinSendMsg(ef, EM_QUERYCHANGED, 0, 0));
    EXPECT_FALSE(WinSendMsg(ef, EM_QUERYCHANGED, 0, 0));
}

TEST_F(EntryFieldTest, TextIsHeldToThirtyTwoCharacters)
{
    const std::string forty(40, '5');
    const struct
    {
        const char *name;
        void (*put)(EntryFieldTest *t, const char *text);
    } rows[] = {
        {"typed", [](EntryFieldTest *, const char *text) { PmDriveType(text); PmDriveRunUntilIdle(); }},
        {"pasted", [](EntryFieldTest *t, const char *text) {
             HeadlessSetClipboard(text);
             WinSendMsg(t->ef, EM_PASTE, 0, 0);
         }},
        {"set", [](EntryFieldTest *t, const char *text) { WinSetWindowText(t->ef, text); }},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Emptied first, since the row before left 32 characters and a full field has no room for
        // typing or pasting.
        WinSetWindowText(ef, "");
        row.put(this, forty.c_str());
        EXPECT_EQ(Text(), std::string(32, '5'));
        EXPECT_EQ(WinQueryWindowTextLength(ef), 32);
    }
    // A larger limit takes more.
    WinSendMsg(ef, EM_SETTEXTLIMIT, MPFROMSHORT(36), 0);
    // The text is set anew because the characters cut off earlier are lost; raising the limit
    // doesn't bring them back. Of the forty, 36 stay.
    WinSetWindowText(ef, forty.c_str());
    EXPECT_EQ(Text().size(), 36u);
}

TEST_F(EntryFieldTest, SelectionCopiesToTheClipboardAndIsClamped)
{
    WinSetWindowText(ef, "-12.75");
    // The end 32 lies past the six characters of the text and is brought back to 6.
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 32), 0);
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(0, 6));
    EXPECT_TRUE(WinSendMsg(ef, EM_COPY, 0, 0));
    EXPECT_STREQ(HeadlessClipboard(), "-12.75");

    // The end is exclusive: 1 to 3 covers the characters at 1 and 2, the "12" of "-12.75".
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
    WinSendMsg(ef, EM_COPY, 0, 0);
    EXPECT_STREQ(HeadlessClipboard(), "12");
    EXPECT_EQ(Text(), "-12.75") << "copying leaves the text";

    WinSendMsg(ef, EM_SETSEL, 0, 0);
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(0, 0));
}

TEST_F(EntryFieldTest, PastedTextIsCodePage437AndStopsAtTheFirstLineBreak)
{
    HeadlessSetClipboard("5\xE2\x82\xAC \xC2\xB5m\nsecond line");     // euro sign, micro sign
    WinSendMsg(ef, EM_PASTE, 0, 0);
    // Code page 437 has no euro sign, so its three bytes become a single question mark; the micro
    // sign is 0xE6 there.
    EXPECT_EQ(Text(), "5? \xE6m");
    // A paste counts as one change, however many characters it brings.
    EXPECT_EQ(Changes(), 1u);
}

// A paste keeps what fits: the first characters of the clipboard's first line, without
// control characters, and the alarm sounds when the line had to be cut at the limit.
TEST_F(EntryFieldTest, PasteKeepsWhatFitsAndSoundsTheAlarmWhenItCuts)
{
    // The minus sign and 35 digits make 36 characters, four more than the field holds.
    const std::string digits36 = "-" + std::string(35, '7');
    const std::string megabyte = "1." + std::string(1 << 20, '5');
    const std::string fits = std::string(32, '3');
    struct Row
    {
        const char *name;
        const char *before;     // the field's text; the selection covers characters 1 to 3
        // In the row with tab and escape the literal is split before the 3, or the hex escape
        // would take that 3 as another digit.
        std::string clipboard;
        std::string after;
        // The alarm sounds only for characters lost to the limit. Eight tabs and 32 digits are 40
        // bytes, yet the digits all fit, so that row expects none. With "1234" and two characters
        // selected, two remain, so 30 nines fit and the other ten are cut.
        uint32_t alarms;
    } rows[] = {
        {"a 36-digit number", "", digits36, digits36.substr(0, 32), 1},
        {"a megabyte", "", megabyte, megabyte.substr(0, 32), 1},
        {"exactly the limit", "", fits, fits, 0},
        {"into a selection, as much as its room", "1234", std::string(40, '9'),
         "1" + std::string(30, '9') + "4", 1},
        {"a long second line is not pasted", "", "12\n" + megabyte, "12", 0},
        {"a line ending in carriage return", "", "5\r\n6", "5", 0},
        {"tab, escape and delete are left out", "", "1\t2\x1b" "3\x7f", "123", 0},
        {"control characters take no room", "", std::string(8, '\t') + fits, fits, 0},
        {"only control characters empty the selection", "1234", "\t\x1b", "14", 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        WinSetWindowText(ef, row.before);
        WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
        HeadlessSetClipboard(row.clipboard.c_str());
        // The count is read before the paste and subtracted afterwards, so alarms of earlier rows
        // don't matter.
        uint32_t alarms = HeadlessAlarmCount();
        // The answer is TRUE even when the line was cut or when no character was left to insert.
        EXPECT_TRUE(WinSendMsg(ef, EM_PASTE, 0, 0));
        EXPECT_EQ(Text(), row.after);
        EXPECT_EQ(HeadlessAlarmCount() - alarms, row.alarms);
    }
}

TEST_F(EntryFieldTest, PasteReplacesTheSelection)
{
    WinSetWindowText(ef, "1234");
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
    HeadlessSetClipboard("ab");
    WinSendMsg(ef, EM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "1ab4");
    // The cursor ends behind the inserted text, at 1 + 2 = 3, with nothing selected.
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(3, 3));
}

TEST_F(EntryFieldTest, ReadOnlyFieldRefusesEditsButCopies)
{
    WinSetWindowText(ef, "42");
    // Setting "42" was itself a change, which must not count against the read-only field below.
    Take();
    WinSendMsg(ef, EM_SETREADONLY, MPFROMSHORT(TRUE), 0);
    EXPECT_TRUE(WinSendMsg(ef, EM_QUERYREADONLY, 0, 0));
    PmDriveType("x");
    Run();
    SendKey(ef, VK_BACKSPACE);
    HeadlessSetClipboard("zz");
    WinSendMsg(ef, EM_PASTE, 0, 0);
    // Selecting is still allowed. Without a selection the cut would have nothing to take, and the
    // check would prove nothing.
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 2), 0);
    WinSendMsg(ef, EM_CUT, 0, 0);
    EXPECT_EQ(Text(), "42");
    // Must come before the text is set again below, which a read-only field accepts.
    EXPECT_EQ(Changes(), 0u);
    EXPECT_STREQ(HeadlessClipboard(), "zz") << "a read-only field does not cut";
    WinSendMsg(ef, EM_COPY, 0, 0);
    EXPECT_STREQ(HeadlessClipboard(), "42");
    // Setting the text still works: the program writes its results into such a field.
    WinSetWindowText(ef, "43");
    EXPECT_EQ(Text(), "43");
}

TEST_F(EntryFieldTest, ReadOnlyStyleAppliesFromCreation)
{
    // Placed above the first field, which ends at y 44, so the two don't overlap. The character is
    // sent straight to it, as the focus stays on the other field.
    HWND ro = Create(WC_ENTRYFIELD, "7", WS_VISIBLE | ES_READONLY | ES_CENTER, 20, 60, 200, 24, 31);
    EXPECT_TRUE(WinSendMsg(ro, EM_QUERYREADONLY, 0, 0));
    SendChar(ro, '8');
    char buf[8];
    WinQueryWindowText(ro, sizeof buf, buf);
    EXPECT_STREQ(buf, "7");
}

TEST_F(EntryFieldTest, EditingKeysMoveSelectAndOverwrite)
{
    WinSetWindowText(ef, "abcd");
    SendKey(ef, VK_END);
    // From the end at 4 the cursor goes back to 3, and Shift with Home then selects 0 to 3. The X
    // replaces "abc" and leaves "Xd".
    SendKey(ef, VK_LEFT);
    SendKey(ef, VK_HOME, KC_SHIFT);
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(0, 3));
    SendChar(ef, 'X');
    EXPECT_EQ(Text(), "Xd");
    SendKey(ef, VK_INSERT);             // overwrite from here on
    SendChar(ef, 'Y');
    EXPECT_EQ(Text(), "XY");
    // At the end of the text there is nothing to overwrite, so the character is added.
    SendChar(ef, 'Z');
    EXPECT_EQ(Text(), "XYZ");
    SendKey(ef, VK_LEFT);
    // The cursor stands between Y and Z, so the Y goes; Backspace removes a character in overwrite
    // mode as well.
    SendKey(ef, VK_BACKSPACE);
    EXPECT_EQ(Text(), "XZ");
}

TEST_F(EntryFieldTest, ControlKeysUseTheClipboard)
{
    WinSetWindowText(ef, "10");
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 2), 0);
    SendChar(ef, 'c', KC_CTRL);
    EXPECT_STREQ(HeadlessClipboard(), "10");
    // Moves to the end and drops the selection, so the paste adds to "10" instead of replacing it.
    SendKey(ef, VK_END);
    SendChar(ef, 'v', KC_CTRL);
    EXPECT_EQ(Text(), "1010");
    SendKey(ef, VK_INSERT, KC_SHIFT);
    EXPECT_EQ(Text(), "101010");
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 4), 0);
    SendChar(ef, 'x', KC_CTRL);
    EXPECT_EQ(Text(), "10");
    EXPECT_STREQ(HeadlessClipboard(), "1010");
}

TEST_F(EntryFieldTest, KeysItDoesNotUseGoToTheOwner)
{
    Take();
    SendKey(ef, VK_NEWLINE, 0, false);
    SendKey(ef, VK_ESC, 0, false);
    SendKey(ef, VK_TAB, 0, false);
    SendKey(ef, VK_UP, 0, false);
    SendKey(ef, VK_F5, 0, false);
    std::vector<CtlEvent> chars = Take(WM_CHAR);
    ASSERT_EQ(chars.size(), 5u) << CtlEventsText(chars);
    EXPECT_EQ(chars[0].code, VK_NEWLINE);
    EXPECT_EQ(chars[4].code, VK_F5);
    EXPECT_EQ(Text(), "");
}

TEST_F(EntryFieldTest, MouseClickPlacesTheCursorAndDoubleClickSelectsAll)
{
    WinSetWindowText(ef, "123456");
    // At x 1 the click is left of the first character, so the cursor goes to 0; x 190 further down
    // is right of the last one.
    POINTL left = OnDesktop(ef, 1, 12);
    PmDriveClickAt(left.x, left.y);
    Run();
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(0, 0));
    POINTL right = OnDesktop(ef, 190, 12);
    PmDriveMouseMove(left.x, left.y);
    PmDriveMouseDown(left.x, left.y, 1);
    PmDriveMouseMove(right.x, right.y);
    PmDriveMouseUp(right.x, right.y, 1);
    Run();
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(0, 6)) << "a drag selects";
    // A plain click first undoes the drag's selection, so the 0 to 6 found at the end is the work
    // of the double click.
    PmDriveClickAt(left.x, left.y);
    Run();
    PmDriveDoubleClickAt(left.x, left.y);
    Run();
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(0, 6));
}

// The user's selections become the desktop's text last selected (PRIMARY); the program's own
// EM_SETSEL and an empty selection leave it as it was, and the clipboard is never touched.
TEST_F(EntryFieldTest, SelectingTextMakesItTheTextLastSelected)
{
    struct Row
    {
        const char *name;
        void (*select)(EntryFieldTest *t);
        const char *primary;
    } rows[] = {
        {"a drag", [](EntryFieldTest *t) {
             POINTL a = t->OnDesktop(t->ef, 1, 12), b = t->OnDesktop(t->ef, 190, 12);
             PmDriveMouseMove(a.x, a.y);
             PmDriveMouseDown(a.x, a.y, 1);
             PmDriveMouseMove(b.x, b.y);
             PmDriveMouseUp(b.x, b.y, 1);
         }, "12.5e3"},
        {"a double click", [](EntryFieldTest *t) {
             POINTL a = t->OnDesktop(t->ef, 1, 12);
             PmDriveClickAt(a.x, a.y);
             PmDriveDoubleClickAt(a.x, a.y);
         }, "12.5e3"},
        {"Shift+Left twice from the end", [](EntryFieldTest *t) {
             WinSendMsg(t->ef, EM_SETSEL, MPFROM2SHORT(6, 6), 0);
             t->SendKey(t->ef, VK_LEFT, KC_SHIFT);
             t->SendKey(t->ef, VK_LEFT, KC_SHIFT);
         }, "e3"},
        {"Shift+Home", [](EntryFieldTest *t) {
             WinSendMsg(t->ef, EM_SETSEL, MPFROM2SHORT(4, 4), 0);
             t->SendKey(t->ef, VK_HOME, KC_SHIFT);
         }, "12.5"},
        {"Ctrl+A", [](EntryFieldTest *t) { t->SendChar(t->ef, 'a', KC_CTRL); }, "12.5e3"},
        {"the program's EM_SETSEL", [](EntryFieldTest *t) {
             WinSendMsg(t->ef, EM_SETSEL, MPFROM2SHORT(0, 4), 0);
         }, "before"},
        {"a click, which selects nothing", [](EntryFieldTest *t) {
             POINTL a = t->OnDesktop(t->ef, 1, 12);
             PmDriveClickAt(a.x, a.y);
         }, "before"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        WinSetWindowText(ef, "12.5e3");
        HeadlessSetPrimary("before");
        HeadlessSetClipboard("clip");
        row.select(this);
        Run();
        EXPECT_STREQ(HeadlessPrimary(), row.primary);
        EXPECT_STREQ(HeadlessClipboard(), "clip");
    }
}

// A middle click pastes the text last selected at the pointer by the rules of a paste: the
// first line, without control characters, as much as fits (with the alarm when cut).
TEST_F(EntryFieldTest, MiddleClickPastesTheTextLastSelectedAtThePointer)
{
    const std::string fives = std::string(40, '5');
    struct Row
    {
        const char *name;
        const char *before;
        std::string primary;
        LONG x;                 // where the click is, in the field's pixels
        std::string after;
        uint32_t alarms;
    } rows[] = {
        {"at the end", "12", "34", 190, "1234", 0},
        {"at the start", "12", "34", 1, "3412", 0},
        {"the first line only", "", "7\n8", 190, "7", 0},
        {"control characters left out", "1", "\t2\x1b" "3", 190, "123", 0},
        {"as much as fits", "1.", fives, 190, "1." + fives.substr(0, 30), 1},
        {"nothing selected anywhere", "12", "", 190, "12", 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        WinSetWindowText(ef, row.before);
        HeadlessSetPrimary(row.primary.c_str());
        HeadlessSetClipboard("clip");
        uint32_t alarms = HeadlessAlarmCount();
        POINTL at = OnDesktop(ef, row.x, 12);
        PmDriveMouseMove(at.x, at.y);
        PmDriveMouseDown(at.x, at.y, 3);
        PmDriveMouseUp(at.x, at.y, 3);
        Run();
        EXPECT_EQ(Text(), row.after);
        EXPECT_EQ(HeadlessAlarmCount() - alarms, row.alarms);
    }

    // the field's own selection: pasted where the click is, no longer selected
    WinSetWindowText(ef, "12");
    SendChar(ef, 'a', KC_CTRL);
    POINTL end = OnDesktop(ef, 190, 12);
    PmDriveMouseDown(end.x, end.y, 3);
    PmDriveMouseUp(end.x, end.y, 3);
    Run();
    EXPECT_EQ(Text(), "1212");
    EXPECT_EQ(WinSendMsg(ef, EM_QUERYSEL, 0, 0), MRFROM2SHORT(4, 4));

    // a read-only field takes the focus and nothing else
    WinSendMsg(ef, EM_SETREADONLY, MPFROMSHORT(TRUE), 0);
    HeadlessSetPrimary("9");
    PmDriveMouseDown(end.x, end.y, 3);
    PmDriveMouseUp(end.x, end.y, 3);
    Run();
    EXPECT_EQ(Text(), "1212");
}
