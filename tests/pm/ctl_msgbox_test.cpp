// Message boxes: the button each key or click answers, the placement on the owner, the
// icon, and the stderr fallback when there is no window system.
#include "ctltest.h"

#include <string>
#include <vector>

// What the idle hook does while a box runs: look at the box once, then one action per
// call; with nothing left the input ends.
struct MbxScript
{
    std::vector<USHORT> keys;   // VK_ codes pressed in turn; 0 clicks the button `clickId`
    USHORT clickId = 0;
    // Index of the next action, moved on by one in each hook call that acts.
    size_t next = 0;
    // Doubles as the mark that the box has been looked at: while it is NULLHANDLE the hook takes
    // its survey. Each box therefore needs a fresh script.
    HWND box = NULLHANDLE;
    // Copied while the box is up, since the window is gone by the time WinMessageBox returns.
    SWP swp = {};
    std::vector<USHORT> buttons;    // ids of the box's push buttons, in z-order
    bool hasIcon = false;
    bool exhausted = false;     // the hook ran out of actions: the box did not close on them
};

// WinMessageBox does not return until the box closes, so this hook is the test's only way to act
// on it. It answers 1 after supplying input and 0 when there is no more.
static int MbxIdle(void *context)
{
    MbxScript *s = (MbxScript *)context;
    if (!s->box)
    {
        // The first call comes with the box already up and active, so the active window is the
        // box.
        s->box = WinQueryActiveWindow(HWND_DESKTOP);
        WinQueryWindowPos(s->box, &s->swp);
        for (HWND c = WinQueryWindow(s->box, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
        {
            char cls[32] = "";
            WinQueryClassName(c, sizeof cls, cls);
            USHORT id = WinQueryWindowUShort(c, QWS_ID);
            // BS_PUSHBUTTON is the zero style value, which a child of another class can match too.
            // The id range and the non-empty text narrow the list to the real buttons.
            if (id >= MBID_OK && id <= MBID_ENTER && (WinQueryWindowULong(c, QWL_STYLE) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON &&
                WinQueryWindowTextLength(c) > 0 && id != 100)
                s->buttons.push_back(id);
            if (id == 101)
                s->hasIcon = true;
        }
    }
    // The flag separates a box closed by a scripted action from one that ended because the input
    // ran out, which the answer alone might not show.
    if (s->next >= s->keys.size())
    {
        s->exhausted = true;
        return 0;
    }
    USHORT vk = s->keys[s->next++];
    if (vk)
        PmDriveKey(vk, 0);
    else
        PmDriveClickWindow(WinWindowFromID(s->box, s->clickId));
    return 1;
}

class MsgBoxTest : public CtlTest
{
public:
    // A message box's owner is a frame: the box comes up above it.
    void SetUp() override
    {
        CtlTest::SetUp();
        ULONG fcf = FCF_TITLEBAR;
        frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 100, 100, 400, 300, NULLHANDLE,
                                HWND_TOP, 2, &fcf, nullptr);
        ASSERT_NE(frame, NULLHANDLE);
        // The base fixture's window is put out of the way; the frame takes its part as owner in
        // these tests.
        WinShowWindow(owner, FALSE);
        // The qualified name is needed because the Run declared below hides the inherited one.
        CtlTest::Run();
    }
    HWND frame = NULLHANDLE;
    // The hook must be in place before the call, which blocks until the box closes, and is removed
    // afterwards because the script is a local of the test and soon goes out of scope.
    ULONG Run(MbxScript *script, HWND ownerWindow, ULONG style, const char *text = "Something happened.")
    {
        HeadlessSetIdleHook(MbxIdle, script);
        ULONG r = WinMessageBox(HWND_DESKTOP, ownerWindow, text, "Caption", 0, style);
        HeadlessSetIdleHook(nullptr, nullptr);
        return r;
    }
};

TEST_F(MsgBoxTest, KeysAndClicksAnswerTheButtons)
{
    const struct
    {
        const char *name;
        ULONG style;
        std::vector<USHORT> keys;
        USHORT click;
        ULONG expected;
    } rows[] = {
        {"OK box, Enter", MB_OK, {VK_NEWLINE}, 0, MBID_OK},
        {"OK box, Esc closes with its one button", MB_OK, {VK_ESC}, 0, MBID_OK},
        {"OK/Cancel, Enter takes OK", MB_OKCANCEL | MB_WARNING, {VK_NEWLINE}, 0, MBID_OK},
        {"OK/Cancel, Esc cancels", MB_OKCANCEL | MB_WARNING, {VK_ESC}, 0, MBID_CANCEL},
        {"Yes/No with the second default", MB_YESNO | MB_DEFBUTTON2 | MB_QUERY, {VK_ENTER}, 0, MBID_NO},
        {"Yes/No ignores Esc", MB_YESNO, {VK_ESC, VK_NEWLINE}, 0, MBID_YES},
        {"Tab moves to the next button", MB_YESNOCANCEL, {VK_TAB, VK_NEWLINE}, 0, MBID_NO},
        {"Retry/Cancel, click Retry", MB_RETRYCANCEL | MB_ERROR, {0}, MBID_RETRY, MBID_RETRY},
        {"Abort/Retry/Ignore, click Ignore", MB_ABORTRETRYIGNORE, {0}, MBID_IGNORE, MBID_IGNORE},
        {"Enter box", MB_ENTER, {VK_NEWLINE}, 0, MBID_ENTER},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        MbxScript s;
        s.keys = row.keys;
        s.clickId = row.click;
        EXPECT_EQ(Run(&s, frame, row.style), row.expected);
        // The box closed on the listed actions. In the row where Esc is ignored, Esc leaves the
        // box open, the hook runs again, and Enter then answers Yes.
        EXPECT_FALSE(s.exhausted);
        EXPECT_FALSE(WinIsWindow(hab, s.box)) << "the box is destroyed";
    }
}

TEST_F(MsgBoxTest, ButtonsFollowTheStyle)
{
    const struct
    {
        const char *name;
        ULONG style;
        // The order wraps round from the default: with the third of Yes, No, Cancel as default the
        // list reads Cancel, Yes, No.
        std::vector<USHORT> buttons;    // in tab order: the default first
    } rows[] = {
        {"OK", MB_OK, {MBID_OK}},
        {"OK Cancel", MB_OKCANCEL, {MBID_OK, MBID_CANCEL}},
        {"Yes No Cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, {MBID_CANCEL, MBID_YES, MBID_NO}},
        {"Enter Cancel", MB_ENTERCANCEL, {MBID_ENTER, MBID_CANCEL}},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        MbxScript s;
        // Esc closes each of these boxes, through Cancel or the lone OK. Enter stands by in case
        // it does not; the answer itself is not looked at.
        s.keys = {VK_ESC, VK_NEWLINE};
        Run(&s, frame, row.style);
        EXPECT_EQ(s.buttons, row.buttons);
    }
}

TEST_F(MsgBoxTest, CentredOnItsOwnerOrTheScreen)
{
    MbxScript s;
    s.keys = {VK_NEWLINE};
    Run(&s, frame, MB_OK | MB_INFORMATION);
    // The frame's centre is (300, 250). One pixel of slack allows for halving odd sizes.
    EXPECT_NEAR(s.swp.x + s.swp.cx / 2, 100 + 400 / 2, 1);
    EXPECT_NEAR(s.swp.y + s.swp.cy / 2, 100 + 300 / 2, 1);
    EXPECT_TRUE(s.hasIcon);

    MbxScript d;
    d.keys = {VK_NEWLINE};
    Run(&d, HWND_DESKTOP, MB_OK);
    // With the desktop as owner the centre is that of the 1024 by 768 screen, (512, 384).
    EXPECT_NEAR(d.swp.x + d.swp.cx / 2, 1024 / 2, 1);
    EXPECT_NEAR(d.swp.y + d.swp.cy / 2, 768 / 2, 1);
    EXPECT_FALSE(d.hasIcon);
}

TEST_F(MsgBoxTest, KeptOnTheScreenAndSizedToALongText)
{
    // SWP_MOVE leaves the size alone, so the zeros are ignored. The 400 by 300 frame now has its
    // centre at (1100, 850), off the screen, and a box merely centred on it would be too.
    WinSetWindowPos(frame, HWND_TOP, 900, 700, 0, 0, SWP_MOVE);
    std::string text;
    // Forty times five characters make 200 without a line break, so the lines must come from
    // wrapping.
    for (int i = 0; i < 40; i++)
        text += "word ";
    MbxScript s;
    s.keys = {VK_NEWLINE};
    Run(&s, frame, MB_OK, text.c_str());
    EXPECT_GE(s.swp.x, 0);
    EXPECT_GE(s.swp.y, 0);
    EXPECT_LE(s.swp.x + s.swp.cx, 1024);
    EXPECT_LE(s.swp.y + s.swp.cy, 768);
    EXPECT_LT(s.swp.cx, 700) << "the text wraps";
    EXPECT_GT(s.swp.cy, 100) << "over several lines";
}

TEST_F(MsgBoxTest, OwnerIsDisabledWhileTheBoxRuns)
{
    struct Probe
    {
        HWND owner;
        // Starts TRUE so that the first hook call does its work. It ends FALSE only if the hook
        // ran and found the owner disabled, so a hook that never ran fails the test as well.
        BOOL enabled = TRUE;
    } probe = {frame};
    HeadlessSetIdleHook([](void *c) {
        Probe *p = (Probe *)c;
        // The owner was seen disabled and Enter already sent, so there is nothing left to supply.
        if (!p->enabled)
            return 0;
        p->enabled = WinIsWindowEnabled(p->owner);
        PmDriveKey(VK_NEWLINE, 0);
        return 1;
    }, &probe);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "x", nullptr, 0, MB_OK), (ULONG)MBID_OK);
    HeadlessSetIdleHook(nullptr, nullptr);
    EXPECT_FALSE(probe.enabled);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
}

TEST(MsgBoxFallback, WritesToStderrWithoutAWindowSystem)
{
    // A plain TEST has no fixture to start the window system. Were it running, a real box would
    // come up and wait for input.
    ASSERT_FALSE(PmIsInitialized());
    const struct
    {
        const char *name;
        const char *caption;
        const char *expected;
    } rows[] = {
        {"with a caption", "Vexlor Message", "Vexlor Message: The data file is missing.\n"},
        {"without one", nullptr, "Error: The data file is missing.\n"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Reading the captured text also ends the capture, so each row starts its own.
        testing::internal::CaptureStderr();
        ULONG r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "The data file is missing.", row.caption, 0, MB_OK | MB_ERROR);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.expected);
        // No button was pressed, and the answer says so instead of passing for OK.
        EXPECT_EQ(r, (ULONG)MBID_ERROR);
    }
}
