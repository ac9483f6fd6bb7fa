// pmdemo: a small dialog that shows the window system at work on the real desktop: an entry
// field, a sorted list box, an owner-drawn button, a message box and a status line that
// says what happened. Esc or the system menu's Close ends it.
//
//   pmdemo [--exit-after-first-frame] [--layout FILE]
//
// --exit-after-first-frame ends the program as soon as the dialog has been shown once (for
// start-up timing); --layout writes the screen position of each control's centre, X11-style
// (origin top left), so that a script driving the program knows where to click.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pm.h"
#include "toolmain.h"

// Controls are looked up by these numbers, so they must differ from each other within the dialog.
// The dialog and the timer may both be 1, because they are never looked up among the controls.
enum
{
    DLG_DEMO      = 1,
    ID_NAME_LABEL = 100,
    ID_ENTRY      = 101,
    ID_LIST       = 102,
    ID_SWATCH     = 103,
    ID_MESSAGE    = 104,
    ID_COPY       = 105,
    ID_PASTE      = 106,
    ID_STATUS     = 107,
    TIMER_FIRST_FRAME = 1,
};

static const ULONG DEMO_PUSH = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

static const DLGCONTROL DemoControls[] = {
    {WC_STATIC,     "Text:",    ID_NAME_LABEL, WS_VISIBLE | SS_TEXT,                          8, 104,  30,  8, 0},
    {WC_ENTRYFIELD, "",         ID_ENTRY,      WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 42, 104, 110,  8, 0},
    {WC_BUTTON,     "Copy",     ID_COPY,       DEMO_PUSH,                                        160, 101,  40, 14, 0},
    {WC_BUTTON,     "Paste",    ID_PASTE,      DEMO_PUSH,                                        160,  84,  40, 14, 0},
    {WC_LISTBOX,    "",         ID_LIST,       WS_VISIBLE | WS_TABSTOP | WS_GROUP,            8,  26,  80, 70, 0},
    {WC_BUTTON,     "",         ID_SWATCH,     WS_VISIBLE | WS_TABSTOP | BS_USERBUTTON,      98,  50,  54, 40, 0},
    {WC_BUTTON,     "Message",  ID_MESSAGE,    DEMO_PUSH,                                         98,  26,  54, 14, 0},
    {WC_BUTTON,     "Close",    DID_CANCEL,    DEMO_PUSH,                                        160,  26,  40, 14, 0},
    {WC_STATIC,     "Ready",    ID_STATUS,     WS_VISIBLE | SS_TEXT,                          8,   6, 192, 10, 0},
};

// The position 40, 40 is only a start, as DemoInit centres the dialog. The control count is
// computed from the table, so a new row there needs no change here.
static const DLGTEMPLATE DemoTemplate = {
    {WC_FRAME, "PM Demo", DLG_DEMO, WS_VISIBLE | WS_CLIPSIBLINGS | FS_DLGBORDER, 40, 40, 208, 120,
     FCF_TITLEBAR | FCF_SYSMENU},
    DemoControls,
    (LONG)(sizeof DemoControls / sizeof DemoControls[0]),
};

static const RESDIALOG DemoDialogs[] = {{DLG_DEMO, &DemoTemplate}};

// Only the dialog table is filled, and the 1 after it must match the number of entries in
// DemoDialogs.
static const PMRESOURCES DemoResources = {
    nullptr, 0, nullptr, 0, DemoDialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0,
};

// The list box sorts the rows as they are inserted, so it shows Apple first and Quince last,
// whatever the order here.
static const char *const DemoRows[] = {"Pear", "Apple", "Quince", "Cherry", "Banana", "Fig"};

struct DEMOSTATE
{
    HAB         hab;
    bool        exitAfterFirstFrame;
    const char *layoutPath;     // null: no layout file
    bool        layoutFailed;   // the layout file could not be written: the demo ends with 1
    bool        swatchToggled;  // the owner-drawn button shows green once clicked, blue again next time
};

static void DemoStatus(HWND dlg, const char *text)
{
    WinSetDlgItemText(dlg, ID_STATUS, text);
}

// The dialog on the middle of the screen, so that it is wholly visible on any desktop.
static void DemoCentre(HWND dlg)
{
    SWP swp, desk;
    if (!WinQueryWindowPos(dlg, &swp) || !WinQueryWindowPos(HWND_DESKTOP, &desk))
        return;
    // With SWP_MOVE alone, the two zeros for the size are ignored. A dialog 400 wide on a desktop
    // 1024 wide would go to x = 312.
    WinSetWindowPos(dlg, NULLHANDLE, (desk.cx - swp.cx) / 2, (desk.cy - swp.cy) / 2, 0, 0, SWP_MOVE);
}

// Writes where the controls are, for tests that click them; false when the file was not
// written whole (the reason is on stderr).
static bool DemoWriteLayout(HWND dlg, const char *path)
{
    static const struct { const char *name; ULONG id; } items[] = {
        {"entry", ID_ENTRY}, {"copy", ID_COPY}, {"paste", ID_PASTE}, {"list", ID_LIST},
        {"swatch", ID_SWATCH}, {"message", ID_MESSAGE}, {"close", DID_CANCEL}, {"status", ID_STATUS},
    };
    FILE *f = fopen(path, "w");
    if (!f)
    {
        fprintf(stderr, "pmdemo: cannot write the layout to %s: %s\n", path, strerror(errno));
        return false;
    }
    LONG deskH = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // the list's first row: one character height below its top, inside the border
    for (const auto &it : items)
    {
        HWND c = WinWindowFromID(dlg, it.id);
        RECTL r;
        if (!c || !WinQueryWindowRect(c, &r))
            continue;
        POINTL pt = {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        WinMapWindowPoints(c, HWND_DESKTOP, &pt, 1);
        fprintf(f, "%s %d %d\n", it.name, (int)pt.x, (int)(deskH - 1 - pt.y));
        if (it.id == ID_LIST)
        {
            POINTL top = {r.xLeft + 12, r.yTop - 10};
            WinMapWindowPoints(c, HWND_DESKTOP, &top, 1);
            fprintf(f, "listrow0 %d %d\n", (int)top.x, (int)(deskH - 1 - top.y));
        }
    }
    RECTL fr;
    if (WinQueryWindowRect(dlg, &fr))
    {
        POINTL tl = {0, fr.yTop - 1};
        WinMapWindowPoints(dlg, HWND_DESKTOP, &tl, 1);
        fprintf(f, "frame %d %d %d %d\n", (int)tl.x, (int)(deskH - 1 - tl.y), (int)fr.xRight, (int)fr.yTop);
    }
    errno = 0;
    int err = fflush(f) != 0 || ferror(f) ? (errno ? errno : EIO) : 0;
    if (fclose(f) != 0 && !err)
        err = errno;
    if (err)
        fprintf(stderr, "pmdemo: cannot write the layout to %s: %s\n", path, strerror(err));
    return err == 0;
}

static MRESULT DemoInit(HWND dlg, DEMOSTATE *st)
{
    WinSetWindowPtr(dlg, QWL_USER, st);
    DemoCentre(dlg);
    for (const char *row : DemoRows)
        WinSendDlgItemMsg(dlg, ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(row));
    if (st->layoutPath)
        st->layoutFailed = !DemoWriteLayout(dlg, st->layoutPath);
    if (st->exitAfterFirstFrame)
        // timers come only once everything due has been painted and presented
        WinStartTimer(st->hab, dlg, TIMER_FIRST_FRAME, 0);
    return (MRESULT)FALSE;
}

static void DemoPaintSwatch(DEMOSTATE *st, const USERBUTTON *ub)
{
    RECTL r;
    WinQueryWindowRect(ub->hwnd, &r);
    // The pressed state wins over the toggle: the button is red while held down, and green or blue
    // otherwise.
    LONG colour = (ub->fsState & BDS_HILITED) ? CLR_RED : st->swatchToggled ? CLR_GREEN : CLR_BLUE;
    WinFillRect(ub->hps, &r, colour);
}

static void DemoListSelected(HWND dlg)
{
    // The answer is a 16-bit value in which -1 means no selection. Without the cast to SHORT it
    // would arrive as 65535 and pass the test below.
    LONG i = (LONG)(SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dlg, ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
    if (i < 0)
        return;
    char row[64] = "";
    // The first parameter carries both the row index and the buffer size, so a long row is cut to
    // fit.
    WinSendDlgItemMsg(dlg, ID_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof row), MPFROMP(row));
    char status[96];
    snprintf(status, sizeof status, "Selected %s", row);
    DemoStatus(dlg, status);
}

static void DemoEntryChanged(HWND dlg)
{
    // At most 39 characters are fetched; with "Typed " and the final zero that makes 46, which
    // fits in status.
    char text[40] = "";
    WinQueryDlgItemText(dlg, ID_ENTRY, sizeof text, text);
    char status[64];
    snprintf(status, sizeof status, "Typed %s", text);
    DemoStatus(dlg, status);
}

static MRESULT DemoControl(HWND dlg, DEMOSTATE *st, USHORT id, USHORT code, MPARAM mp2)
{
    // Both the control and the code are checked before mp2 is used, because it points to a
    // USERBUTTON only for this notification.
    if (id == ID_SWATCH && code == BN_PAINT)
    {
        DemoPaintSwatch(st, (const USERBUTTON *)PVOIDFROMMP(mp2));
        return (MRESULT)TRUE;
    }
    if (id == ID_LIST && code == LN_SELECT)
        DemoListSelected(dlg);
    else if (id == ID_ENTRY && code == EN_CHANGE)
        DemoEntryChanged(dlg);
    return (MRESULT)0;
}

// The selection runs from 0 to 0x7FFF, the largest position a SHORT can hold, and so covers the
// whole text. Copy therefore takes all of it, and Paste replaces it instead of inserting at the
// cursor.
static void DemoSelectAllAnd(HWND dlg, ULONG msg)
{
    WinSendDlgItemMsg(dlg, ID_ENTRY, EM_SETSEL, MPFROM2SHORT(0, 0x7FFF), MPVOID);
    WinSendDlgItemMsg(dlg, ID_ENTRY, msg, MPVOID, MPVOID);
}

static MRESULT DemoCommand(HWND dlg, DEMOSTATE *st, USHORT id)
{
    switch (id)
    {
    case ID_SWATCH:
        st->swatchToggled = !st->swatchToggled;
        // Nothing is drawn here. The invalid button asks for painting through BN_PAINT, and by
        // then the toggle above has its new value.
        WinInvalidateRect(WinWindowFromID(dlg, ID_SWATCH), nullptr, FALSE);
        DemoStatus(dlg, "Clicked");
        return 0;
    case ID_MESSAGE:
        // The call returns only when the message box has been closed, so the status after it is
        // true when shown.
        WinMessageBox(HWND_DESKTOP, dlg, "The window system works.", "PM Demo Message", 0,
                      MB_OK | MB_INFORMATION | MB_MOVEABLE);
        DemoStatus(dlg, "Message closed");
        return 0;
    case ID_COPY:
        DemoSelectAllAnd(dlg, EM_COPY);
        DemoStatus(dlg, "Copied");
        return 0;
    case ID_PASTE:
        // No status is set here, unlike for Copy: the changed text comes back as EN_CHANGE, and
        // DemoEntryChanged reports it.
        DemoSelectAllAnd(dlg, EM_PASTE);
        return 0;
    case DID_CANCEL:
        WinDismissDlg(dlg, DID_CANCEL);
        return 0;
    }
    return 0;
}

static MRESULT EXPENTRY DemoDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Null until WM_INITDLG has been handled. That message is the one that brings the state, in
    // mp2, so it is dealt with before the null check.
    DEMOSTATE *st = (DEMOSTATE *)WinQueryWindowPtr(dlg, QWL_USER);
    if (msg == WM_INITDLG)
        return DemoInit(dlg, (DEMOSTATE *)PVOIDFROMMP(mp2));
    if (!st)
        return WinDefDlgProc(dlg, msg, mp1, mp2);
    switch (msg)
    {
    case WM_CONTROL:
        return DemoControl(dlg, st, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
    case WM_COMMAND:
        return DemoCommand(dlg, st, SHORT1FROMMP(mp1));
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == TIMER_FIRST_FRAME)
        {
            // The timer would go on firing, so it is stopped before the dialog is dismissed.
            // Timers with other identifiers go to the default procedure.
            WinStopTimer(st->hab, dlg, TIMER_FIRST_FRAME);
            WinDismissDlg(dlg, DID_OK);
            return 0;
        }
        break;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

// The exit code 2 marks a wrong command line; failures at run time give 1.
static int DemoUsage(void)
{
    fprintf(stderr, "usage: pmdemo [--exit-after-first-frame] [--layout FILE]\n");
    return 2;
}

static int DemoMain(int argc, char **argv)
{
    DEMOSTATE st = {};
    const char *env = getenv("PMDEMO_EXIT_AFTER_FIRST_FRAME");
    st.exitAfterFirstFrame = env && *env && strcmp(env, "0") != 0;
    for (int i = 1; i < argc; i++)
    {
        if (strcmp(argv[i], "--exit-after-first-frame") == 0)
            st.exitAfterFirstFrame = true;
        else if (strcmp(argv[i], "--layout") == 0 && i + 1 < argc)
            st.layoutPath = argv[++i];
        else
            return DemoUsage();
    }

    PmSetResources(&DemoResources);
    st.hab = WinInitialize(0);
    if (!st.hab)
    {
        fprintf(stderr, "pmdemo: cannot open the desktop (no display?)\n");
        return 1;
    }
    HMQ hmq = WinCreateMsgQueue(st.hab, 0);
    if (!hmq)
    {
        fprintf(stderr, "pmdemo: cannot create the message queue\n");
        WinTerminate(st.hab);
        return 1;
    }
    ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, DemoDlgProc, NULLHANDLE, DLG_DEMO, &st);
    WinDestroyMsgQueue(hmq);
    WinTerminate(st.hab);
    if (result == DID_ERROR)
    {
        fprintf(stderr, "pmdemo: the dialog could not be created\n");
        return 1;
    }
    return st.layoutFailed ? 1 : 0;
}

int main(int argc, char **argv)
{
    return ToolMain("pmdemo", DemoMain, argc, argv);
}
