// Dialogs: the messages of creation, Enter, Esc and a click; focus and tab order; modal loops
// nesting and returning their dismiss values; frame sizes from dialog units; FS_MOUSEALIGN.
#include "wintest.h"

// Dialog templates held in static tables are loaded by id through kRes and driven with synthetic
// keys and clicks. CtlProc and LogDlgProc write to one shared log, the second marking its entries
// as the owner's, so a test can compare the order of messages across controls and dialog. Input is
// queued, so a test drains the queue before it looks at the focus or the log. While WinDlgBox or
// WinProcessDlg holds control a test cannot do that, so its steps go to RunScript beforehand, or
// the dialogs dismiss themselves.
static const char CTL_CLASS[] = "TestControl";

// A control that takes the focus when clicked and passes everything else on.
static MRESULT EXPENTRY CtlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Logged before it is handled, so messages sent while handling it, such as WM_SETFOCUS from
    // the call below, appear after it in the log.
    MsgLogAdd(hwnd, msg, mp1, mp2, false);
    if (msg == WM_BUTTON1DOWN)
    {
        WinSetFocus(HWND_DESKTOP, hwnd);
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

static bool s_dismissOnCommand;     // the logging dialog lets WinDefDlgProc end it on commands

// The dialog owns its controls: what reaches it is logged as reaching the owner.
static MRESULT EXPENTRY LogDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MsgLogAdd(hwnd, msg, mp1, mp2, true);
    // Swallowing the command after logging it keeps the dialog alive, so one dialog can take Enter
    // and Esc in turn.
    if (msg == WM_COMMAND && !s_dismissOnCommand)
        return (MRESULT)0;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Position and size are in dialog units. Every control is 16 wide and the x values are 20 apart,
// so clicks at a control's centre cannot land on its neighbour.
#define CTL(id, style, x) {CTL_CLASS, "", id, WS_VISIBLE | (style), x, 4, 16, 10, 0}
// WS_GROUP starts a group: 101 to 103 form the first, 104 and OK the second. 102 has no tab stop
// and 103 is disabled, so Tab visits 101, 104 and OK, while arrows in the first group visit 101
// and 102. The focus tests depend on this layout.
static const DLGCONTROL kControls[] = {
    CTL(101, WS_TABSTOP | WS_GROUP, 4),
    CTL(102, 0, 24),
    CTL(103, WS_TABSTOP | WS_DISABLED, 44),
    CTL(104, WS_TABSTOP | WS_GROUP, 64),
    {WC_BUTTON, "OK", DID_OK, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 84, 4, 30, 10, 0},
};
// The last number is the control count and must match kControls.
static const DLGTEMPLATE kMain = {
    {WC_FRAME, "Test", 10, WS_VISIBLE | FS_DLGBORDER, 20, 20, 140, 60, FCF_TITLEBAR}, kControls, 5};
static const DLGTEMPLATE kEmpty = {{WC_FRAME, "Empty", 11, FS_DLGBORDER, 40, 40, 60, 30, FCF_TITLEBAR}, nullptr, 0};
// With no border style and no frame controls, nothing is added to the size, which makes this the
// zero case of the frame size test.
static const DLGTEMPLATE kBare = {{WC_FRAME, "", 12, 0, 0, 0, 100, 50, 0}, nullptr, 0};
static const DLGCONTROL kPickList[] = {{CTL_CLASS, "", 256, WS_VISIBLE | WS_TABSTOP, 0, 0, 128, 100, 0}};
// With FS_MOUSEALIGN the position is an offset from the pointer: the dialog's corner goes 72 units
// left of it and 64 below.
static const DLGTEMPLATE kPicker = {
    {WC_FRAME, "", 13, WS_VISIBLE | FS_MOUSEALIGN, -72, -64, 132, 96, 0}, kPickList, 1};
// The count of 1 takes only the first entry of kControls, so this dialog holds just control 101.
static const DLGTEMPLATE kSized = {
    {WC_FRAME, "", 14, FS_DLGBORDER, 8, 16, 100, 50, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON}, kControls, 1};
// Both field texts are three characters long, which is where the selection range 0 to 3 in the
// tests comes from. 201 to 203 form one group and OK stands alone in the next.
static const DLGCONTROL kFields[] = {
    {WC_ENTRYFIELD, "1.0", 201, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 4, 4, 40, 10, 0},
    {WC_ENTRYFIELD, "2.5", 202, WS_VISIBLE | WS_TABSTOP, 50, 4, 40, 10, 0},
    {CTL_CLASS, "", 203, WS_VISIBLE | WS_TABSTOP, 96, 4, 16, 10, 0},
    {WC_BUTTON, "OK", DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 116, 4, 30, 10, 0},
};
static const DLGTEMPLATE kEntry = {
    {WC_FRAME, "Fields", 15, WS_VISIBLE | FS_DLGBORDER, 20, 20, 160, 30, FCF_TITLEBAR}, kFields, 4};
// The ids here are the ones WinLoadDlg and WinDlgBox are given; the count of 6 in kRes must follow
// this table.
static const RESDIALOG kDialogs[] = {{10, &kMain}, {11, &kEmpty}, {12, &kBare}, {13, &kPicker}, {14, &kSized},
                                     {15, &kEntry}};
static const PMRESOURCES kRes = {nullptr, 0, nullptr, 0, kDialogs, 6, nullptr, 0, nullptr, 0, nullptr, 0};

class WinDialog : public WinTest
{
protected:
    WinDialog() : WinTest(&kRes) {}
    void SetUp() override
    {
        WinTest::SetUp();
        // The flag is static and outlives a test, so each test starts with it cleared.
        s_dismissOnCommand = false;
        ASSERT_TRUE(WinRegisterClass(hab, CTL_CLASS, CtlProc, 0, 8));
    }
};

TEST_F(WinDialog, MessagesOfCreationEnterEscAndAClick)
{
    int param = 0;
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 10, &param);
    ASSERT_NE(dlg, 0u);
    HWND c101 = WinWindowFromID(dlg, 101);
    ASSERT_FALSE(g_msgLog.seen.empty());
    // WM_INITDLG carries the focus candidate and the creation parameters; nothing was active
    // or had the focus before the dialog
    ExpectMessages(dlg, {{WM_CREATE, MSGF_SENT}, {WM_CREATE, MSGF_SENT}, {WM_CREATE, MSGF_SENT},
                         {WM_CREATE, MSGF_SENT},
                         {WM_INITDLG, MSGF_SENT | MSGF_OWNER, MPFROMHWND(c101), MPFROMP(&param)},
                         {WM_SHOW, MSGF_SENT | MSGF_OWNER, MPFROMSHORT(TRUE), MPVOID},
                         {WM_ACTIVATE, MSGF_SENT | MSGF_OWNER, MPFROMSHORT(TRUE), MPFROMHWND(NULLHANDLE)},
                         {WM_SETFOCUS, MSGF_SENT, MPFROMHWND(NULLHANDLE), MPFROMSHORT(TRUE)}},
                   "creation");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c101);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
    PmDriveRunUntilIdle();
    MsgLogClear();

    struct Row { const char *name; USHORT vk; USHORT command; } keys[] = {
        {"Enter presses the default button", VK_NEWLINE, DID_OK},
        {"keypad Enter too", VK_ENTER, DID_OK},
        {"Esc cancels", VK_ESC, DID_CANCEL},
    };
    for (const Row &r : keys)
    {
        SCOPED_TRACE(r.name);
        PmDriveKey(r.vk, 0);
        PmDriveRunUntilIdle();
        // the press becomes the command, the release passes on to the owner as it is
        MPARAM press = MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), release = MPFROMSH2CH(KC_VIRTUALKEY | KC_KEYUP, 1, 0);
        MPARAM key = MPFROM2SHORT(0, r.vk);
        ExpectMessages(dlg, {{WM_CHAR, MSGF_POSTED, press, key}, {WM_CHAR, MSGF_SENT | MSGF_OWNER, press, key},
                             {WM_COMMAND, MSGF_SENT | MSGF_OWNER, MPFROMSHORT(r.command),
                              MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)},
                             {WM_CHAR, MSGF_POSTED, release, key}, {WM_CHAR, MSGF_SENT | MSGF_OWNER, release, key}},
                       r.name);
    }

    HWND c104 = WinWindowFromID(dlg, 104);
    PmDriveClickWindow(c104);
    PmDriveRunUntilIdle();
    // the focus leaves 101 for 104, then comes to 104 from 101
    ExpectMessages(dlg, {{WM_BUTTON1DOWN, MSGF_POSTED},
                         {WM_SETFOCUS, MSGF_SENT, MPFROMHWND(c104), MPFROMSHORT(FALSE)},
                         {WM_SETFOCUS, MSGF_SENT, MPFROMHWND(c101), MPFROMSHORT(TRUE)},
                         {WM_BUTTON1UP, MSGF_POSTED}},
                   "a click on a control");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 104));
    WinDestroyWindow(dlg);
}

TEST_F(WinDialog, TabAndArrowsMoveTheFocusInOrder)
{
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 10, nullptr);
    ASSERT_NE(dlg, 0u);
    PmDriveRunUntilIdle();
    // Each row starts from the focus the previous row left, so the order of rows matters. A vk of
    // 0 presses nothing and only checks the starting focus. From 101, Tab passes 102 and 103 and
    // gives 104, then OK, then 101 again.
    struct Row { const char *name; USHORT vk; USHORT mods; USHORT focus; } steps[] = {
        {"first tab stop at the start", 0, 0, 101},
        {"Tab skips controls without a tab stop and disabled ones", VK_TAB, 0, 104},
        {"Tab", VK_TAB, 0, DID_OK},
        {"Tab wraps round", VK_TAB, 0, 101},
        {"Shift+Tab goes back and wraps", VK_TAB, KC_SHIFT, DID_OK},
        {"Backtab", VK_BACKTAB, 0, 104},
        {"Down stays in the group", VK_DOWN, 0, DID_OK},
        {"Down wraps in the group", VK_DOWN, 0, 104},
        {"Tab to the first group", VK_TAB, KC_SHIFT, 101},
        {"Right reaches a control without a tab stop", VK_RIGHT, 0, 102},
        {"Right skips the disabled control and wraps", VK_RIGHT, 0, 101},
        {"Up wraps backwards", VK_UP, 0, 102},
    };
    for (const Row &r : steps)
    {
        SCOPED_TRACE(r.name);
        if (r.vk)
            PmDriveKey(r.vk, r.mods);
        PmDriveRunUntilIdle();
        EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), r.focus);
    }
    WinDestroyWindow(dlg);
}

TEST_F(WinDialog, KeyboardFocusSelectsAnEntryFieldsTextAndAClickDoesNot)
{
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 15, nullptr);
    ASSERT_NE(dlg, 0u);
    PmDriveRunUntilIdle();
    HWND f201 = WinWindowFromID(dlg, 201), f202 = WinWindowFromID(dlg, 202);
    // As above, the rows below form a chain, starting with the focus in 201. Control 203 shares
    // the group of the two fields, so Left from it gives 202 and Down wraps to 201.
    HWND c203 = WinWindowFromID(dlg, 203), ok = WinWindowFromID(dlg, DID_OK);
    // an entry field keeps the arrow keys for its cursor, so the arrows start from 203
    struct Row { const char *name; USHORT vk; USHORT mods; HWND focus; } steps[] = {
        {"Tab to the second field", VK_TAB, 0, f202},
        {"Tab to the control", VK_TAB, 0, c203},
        {"Tab to the button", VK_TAB, 0, ok},
        {"Tab wraps to the first field", VK_TAB, 0, f201},
        {"Shift+Tab back to the button", VK_TAB, KC_SHIFT, ok},
        {"Backtab to the control", VK_BACKTAB, 0, c203},
        {"Left within the group", VK_LEFT, 0, f202},
        {"Tab to the control again", VK_TAB, 0, c203},
        {"Down wraps within the group", VK_DOWN, 0, f201},
    };
    for (const Row &r : steps)
    {
        SCOPED_TRACE(r.name);
        // the field's cursor first sits at its end with nothing selected
        WinSendMsg(f201, EM_SETSEL, MPFROM2SHORT(3, 3), MPVOID);
        // Both fields are reset, so a selection of 0 to 3 found afterwards can only come from this
        // row's key.
        WinSendMsg(f202, EM_SETSEL, MPFROM2SHORT(3, 3), MPVOID);
        // Cleared after the resets, so whatever they log is not taken for an effect of the key.
        g_msgLog.seen.clear();
        PmDriveKey(r.vk, r.mods);
        PmDriveRunUntilIdle();
        ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), r.focus);
        if (r.focus == f201 || r.focus == f202)
        {
            // The low half is the start of the selection and the high half its end; 0 and 3 cover
            // the whole value.
            MRESULT sel = WinSendMsg(r.focus, EM_QUERYSEL, MPVOID, MPVOID);
            EXPECT_EQ(SHORT1FROMMR(sel), 0);
            EXPECT_EQ(SHORT2FROMMR(sel), 3);
        }
        // WM_CONTROL holds the notification code in the high half of mp1, with the control's id in
        // the low half.
        for (const MsgSeen &m : g_msgLog.seen)
            EXPECT_FALSE(m.msg == WM_CONTROL && SHORT2FROMMP(m.mp1) == EN_CHANGE) << "selecting changes no text";
    }

    // typing replaces the whole value
    PmDriveType("7");
    // The last row left 201 focused with "1.0" fully selected, so the 7 replaces it; without the
    // selection the old characters would remain beside it.
    PmDriveRunUntilIdle();
    char text[16] = "";
    WinQueryWindowText(f201, sizeof text, text);
    EXPECT_STREQ(text, "7");

    // a click places the cursor and selects nothing
    WinSendMsg(f201, EM_SETSEL, MPFROM2SHORT(0, 0), MPVOID);
    PmDriveClickWindow(f201);
    PmDriveRunUntilIdle();
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), f201);
    MRESULT sel = WinSendMsg(f201, EM_QUERYSEL, MPVOID, MPVOID);
    // Only the equality of both ends is checked, since where the cursor lands depends on the click
    // point and the character widths.
    EXPECT_EQ(SHORT1FROMMR(sel), SHORT2FROMMR(sel)) << "no selection after a click";
    WinDestroyWindow(dlg);
}

TEST_F(WinDialog, InitDlgReturningTrueKeepsItsOwnFocus)
{
    struct Local
    {
        static MRESULT EXPENTRY Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
        {
            if (msg == WM_INITDLG)
            {
                // By default the focus would go to 101, the first tab stop. Returning TRUE says
                // the procedure has placed the focus itself, so 104 keeps it.
                WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, 104));
                return (MRESULT)TRUE;
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        }
    };
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, Local::Proc, NULLHANDLE, 10, nullptr);
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), 104);
    WinDestroyWindow(dlg);
}

// ---- modal loops

struct Level
{
    int  depth;                     // 1 the outermost
    bool ownersDisabled;            // seen by the innermost: every owner disabled
    // Filled in during WM_INITDLG, so the innermost dialog can ask about the dialogs that own it.
    HWND hwnd;
};
// Indexed directly by depth, 1 to 3.
static Level s_levels[4];
static HWND s_bystander;            // a window that must get its posted message

static MRESULT EXPENTRY NestProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The pointer is stored only during WM_INITDLG, so code that can run before that must not use
    // lv.
    Level *lv = (Level *)WinQueryWindowPtr(hwnd, QWL_USER);
    switch (msg)
    {
    case WM_INITDLG:
        lv = (Level *)PVOIDFROMMP(mp2);
        lv->hwnd = hwnd;
        WinSetWindowPtr(hwnd, QWL_USER, lv);
        // Posted rather than sent, so the next level opens from this dialog's own modal loop and
        // not in the middle of its creation.
        WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
        return (MRESULT)0;
    case WM_USER:
        if (lv->depth < 3)
        {
            // This call runs a whole nested loop inside the handling of WM_USER and returns only
            // once the inner dialog is dismissed. Passing hwnd as owner is what disables this
            // level meanwhile.
            ULONG r = WinDlgBox(HWND_DESKTOP, hwnd, NestProc, NULLHANDLE, 11, &s_levels[lv->depth + 1]);
            // Each level adds ten times its depth to the inner result: the innermost gives 3,
            // level 2 makes it 23, and level 1 makes it 33.
            WinDismissDlg(hwnd, r + 10 * (ULONG)lv->depth);
        }
        else
        {
            // Has to be sampled here, while all the loops are running, because the owners are
            // enabled again as the dialogs end.
            lv->ownersDisabled = !WinIsWindowEnabled(s_levels[1].hwnd) && !WinIsWindowEnabled(s_levels[2].hwnd) &&
                                 WinIsWindowEnabled(hwnd);
            // posted before the loop ends: it must still reach its window afterwards
            WinPostMsg(s_bystander, WM_USER + 1, MPVOID, MPVOID);
            WinDismissDlg(hwnd, 3);
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

static int s_bystanderGot;
static MRESULT EXPENTRY BystanderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER + 1)
        ++s_bystanderGot;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WinDialog, ModalLoopsNestAndReturnTheirDismissValues)
{
    ASSERT_TRUE(WinRegisterClass(hab, "Bystander", BystanderProc, 0, 0));
    // Created under HWND_OBJECT, it takes no part in activation or focus and only receives posted
    // messages.
    s_bystander = WinCreateWindow(HWND_OBJECT, "Bystander", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    s_bystanderGot = 0;
    HWND main = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 10, nullptr);
    for (int i = 0; i < 4; ++i)
        s_levels[i] = {i, false, 0};
    // No script is needed: each dialog posts itself the message that opens the next level or
    // dismisses it.
    ULONG r = WinDlgBox(HWND_DESKTOP, main, NestProc, NULLHANDLE, 11, &s_levels[1]);
    // The parts occupy separate digits, so a result lost or taken from the wrong level changes the
    // sum.
    EXPECT_EQ(r, 3u + 20u + 10u);
    EXPECT_TRUE(s_levels[3].ownersDisabled) << "every owner is disabled while the innermost runs";
    EXPECT_FALSE(WinIsWindow(hab, s_levels[1].hwnd)) << "WinDlgBox destroys its dialog";
    EXPECT_TRUE(WinIsWindowEnabled(main)) << "the owner is enabled again";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main) << "and active again";
    PmDriveRunUntilIdle();
    // Exactly one: the message was neither dropped when the loops ended nor delivered twice.
    EXPECT_EQ(s_bystanderGot, 1);
    WinDestroyWindow(main);
}

TEST_F(WinDialog, ScriptedEscEndsAModalDialogWithCancel)
{
    // With the flag set, LogDlgProc passes commands on to WinDefDlgProc, which dismisses the
    // dialog with the command's id.
    s_dismissOnCommand = true;
    // The script must be in place first, since WinDlgBox does not return until the dialog is
    // dismissed.
    RunScript({[] { PmDriveKey(VK_ESC, 0); }});
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 10, nullptr), (ULONG)DID_CANCEL);
    RunScript({[] { PmDriveKey(VK_NEWLINE, 0); }});
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 10, nullptr), (ULONG)DID_OK);
}

TEST_F(WinDialog, ProcessDlgReturnsWithoutDestroyingAndADisabledOwnerTakesNoInput)
{
    HWND main = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 10, nullptr);
    HWND box = WinLoadDlg(HWND_DESKTOP, main, LogDlgProc, NULLHANDLE, 11, nullptr);
    ASSERT_NE(box, 0u);
    s_dismissOnCommand = true;
    bool ownerGotClick = false;
    // The click and the checks are separate steps, so the modal loop can process the click in
    // between.
    RunScript({[main] {
                   MsgLogClear();
                   PmDriveClickWindow(WinWindowFromID(main, 101));
               },
               [main, box, &ownerGotClick] {
                   // The log covers the controls as well as the dialog procedures, so a press
                   // arriving at either would set the flag.
                   for (const MsgSeen &s : g_msgLog.seen)
                       ownerGotClick |= s.msg == WM_BUTTON1DOWN;
                   EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), box) << "the click brings the dialog forward";
                   WinPostMsg(box, WM_CLOSE, MPVOID, MPVOID);
               }});
    EXPECT_EQ(WinProcessDlg(box), (ULONG)DID_CANCEL) << "WM_CLOSE dismisses with DID_CANCEL";
    EXPECT_FALSE(ownerGotClick);
    // Dismissing hides the dialog but leaves the window to the caller, who has to destroy it.
    EXPECT_TRUE(WinIsWindow(hab, box));
    EXPECT_FALSE(WinIsWindowVisible(box));
    WinDestroyWindow(box);
    WinDestroyWindow(main);
}

// While a modal dialog runs, its disabled owner is never the active window: activating the
// owner, giving the focus into it, or hiding another window the owner owns (a help window)
// brings the dialog forward, so the keyboard keeps working.
TEST_F(WinDialog, ADisabledOwnerIsNeverActiveWhileItsDialogRuns)
{
    HWND main = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 10, nullptr);
    HWND box = WinLoadDlg(HWND_DESKTOP, main, LogDlgProc, NULLHANDLE, 15, nullptr);
    ULONG fcf = FCF_TITLEBAR;
    // Owned by main like the dialog, but left enabled, so it can be activated while the dialog
    // runs.
    HWND aside = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Aside", WS_VISIBLE | FS_DLGBORDER, 300, 20, 100, 60,
                                 main, HWND_TOP, 0, &fcf, nullptr);
    ASSERT_NE(box, 0u);
    ASSERT_NE(aside, 0u);
    HWND field = WinWindowFromID(box, 201);
    struct Row
    {
        const char *name;
        void (*act)(HWND main, HWND aside);
    } rows[] = {
        {"the owner activated", [](HWND main, HWND) { WinSetActiveWindow(HWND_DESKTOP, main); }},
        {"the focus given into the owner",
         [](HWND main, HWND) { EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, WinWindowFromID(main, 101))); }},
        {"a window of the owner hidden", [](HWND, HWND aside) {
             // Hiding the active window would hand activation to its owner; that owner is
             // disabled, so the dialog has to receive it instead.
             WinSetActiveWindow(HWND_DESKTOP, aside);
             EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), aside);
             WinShowWindow(aside, FALSE);
         }},
    };
    std::vector<ScriptStep> steps;
    // Each step refers to its row by reference, which holds because the steps run inside
    // WinProcessDlg below, while rows is still in scope.
    for (const Row &row : rows)
        steps.push_back([&row, main, aside, box, field] {
            SCOPED_TRACE(row.name);
            row.act(main, aside);
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), box);
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
            PmDriveChar('7');
        });
    steps.push_back([box] { WinPostMsg(box, WM_CLOSE, MPVOID, MPVOID); });
    RunScript(steps);
    EXPECT_EQ(WinProcessDlg(box), (ULONG)DID_CANCEL);
    char text[16] = "";
    WinQueryWindowText(field, sizeof text, text);
    // Each of the three steps types one 7 ahead of the original "1.0": "71.0", "771.0", "7771.0".
    // A key that went elsewhere would leave fewer sevens.
    EXPECT_STREQ(text, "7771.0") << "every key after each step reached the dialog";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main) << "the owner is active again after the dialog";
    WinDestroyWindow(aside);
    WinDestroyWindow(box);
    WinDestroyWindow(main);
}

TEST_F(WinDialog, MissingTemplateIsAnError)
{
    // An unknown id has to fail at once instead of entering a modal loop that nothing could end.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 999, nullptr), (ULONG)DID_ERROR);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LogDlgProc, NULLHANDLE, 999, nullptr), 0u);
    EXPECT_EQ(WinProcessDlg(NULLHANDLE), (ULONG)DID_ERROR);
}

// ---- sizes and places

TEST_F(WinDialog, FrameSizeGrowsByBorderAndTitleBar)
{
    // Border and title heights are read from the system and must be positive; with zeros the two
    // rows below could not be told apart.
    LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    ASSERT_GT(b, 0);
    ASSERT_GT(t, 0);
    struct Row { const char *name; ULONG id; LONG border; LONG title; } rows[] = {
        {"dialog border and title bar", 14, b, t},
        {"no border, no frame controls", 12, 0, 0},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        const DLGTEMPLATE *tmpl = PmFindDialog(r.id);
        HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, r.id, nullptr);
        ASSERT_NE(dlg, 0u);
        SWP swp;
        WinQueryWindowPos(dlg, &swp);
        EXPECT_EQ(swp.x, PmDluToPixelsX(tmpl->frame.x));
        EXPECT_EQ(swp.y, PmDluToPixelsY(tmpl->frame.y));
        // The template gives the size of the inside. The border counts on both sides and the title
        // bar once, so dialog 14 becomes 100 units plus two borders wide, and 50 units plus two
        // borders and a title bar high.
        EXPECT_EQ(swp.cx, PmDluToPixelsX(tmpl->frame.cx) + 2 * r.border);
        EXPECT_EQ(swp.cy, PmDluToPixelsY(tmpl->frame.cy) + 2 * r.border + r.title);
        if (tmpl->cControls)
        {
            SWP c;
            WinQueryWindowPos(WinWindowFromID(dlg, tmpl->controls[0].id), &c);
            EXPECT_EQ(c.x, PmDluToPixelsX(tmpl->controls[0].x) + r.border) << "template (0,0) is the inside's corner";
            // Only the border is added, not the title bar: y grows upwards, so the inside starts
            // at the bottom and the title lies above it.
            EXPECT_EQ(c.y, PmDluToPixelsY(tmpl->controls[0].y) + r.border);
            EXPECT_EQ(c.cx, PmDluToPixelsX(tmpl->controls[0].cx));
        }
        if (r.title)
        {
            SWP tb;
            ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dlg, FID_TITLEBAR), &tb));
            EXPECT_EQ(tb.y + tb.cy, swp.cy - r.border) << "the title bar sits at the top inside the border";
            EXPECT_EQ(tb.cy, r.title);
            EXPECT_NE(WinWindowFromID(dlg, FID_MINMAX), 0u);
        }
        WinDestroyWindow(dlg);
    }
    // 100 dialog units across are 25 average characters
    EXPECT_EQ(PmDluToPixelsX(100), 25 * GpiSystemAveCharWidth());
    EXPECT_EQ(PmDluToPixelsY(8), GpiSystemCharHeight());
}

TEST_F(WinDialog, MouseAlignedDialogStaysOnTheScreen)
{
    LONG cx = PmDluToPixelsX(132), cy = PmDluToPixelsY(96);
    // The expected limits take the desktop as 640 by 480. At x 635 the dialog would reach 132 - 72
    // = 60 units right of the pointer and leave the screen, so it is pushed back to 640 - cx. At
    // (3, 2) both offsets give negative positions, which become 0.
    struct Row { const char *name; LONG px, py; LONG x, y; } rows[] = {
        {"room all round", 300, 200, 300 + PmDluToPixelsX(-72), 200 + PmDluToPixelsY(-64)},
        {"near the top right corner", 635, 475, 640 - cx, 480 - cy},
        {"near the bottom left corner", 3, 2, 0, 0},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        // The pointer has to be placed before loading, because the position is worked out from it
        // then.
        HeadlessSetPointer(r.px, r.py);
        HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 13, nullptr);
        ASSERT_NE(dlg, 0u);
        SWP swp;
        WinQueryWindowPos(dlg, &swp);
        EXPECT_EQ(swp.x, r.x);
        EXPECT_EQ(swp.y, r.y);
        // Keeping the dialog on the screen moves it but must not shrink it; without a border its
        // width is the template's alone.
        EXPECT_EQ(swp.cx, cx);
        WinDestroyWindow(dlg);
    }
}
