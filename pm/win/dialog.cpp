// Dialogs: creation from templates, the modal loop, dismissal and the dialog manager
// (focus movement, Enter and Esc).
//
// A dialog is a frame whose window procedure is the dialog procedure; WinDefDlgProc hands
// what it does not handle to the frame's own procedure. Template sizes are the inside of
// the frame; the frame grows by its border and title bar, and every control is offset by
// the border so that the template's (0,0) is the inside's lower left corner.
#include <algorithm>

#include "wininternal.h"

static LONG DlgModalDepth;       // WinProcessDlg loops running

LONG PmDluToPixelsX(LONG du)
{
    return du * GpiSystemAveCharWidth() / 4;
}

LONG PmDluToPixelsY(LONG du)
{
    return du * GpiSystemCharHeight() / 8;
}

bool PmModalRunning(void)
{
    return DlgModalDepth > 0;
}

static PMDLG *DlgState(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    return w ? w->dlg : nullptr;
}

// ---- tab and group order

static bool DlgIsButton(PMWND *w, ULONG primary)
{
    return w && PmIsClass(w, WC_BUTTON) && (w->style & BS_PRIMARYSTYLES) == primary;
}

static bool DlgCanFocus(PMWND *w)
{
    for (PMWND *a = w; a && a->parent; a = PmWnd(a->parent))
    {
        if (a->dlg)
            return !(w->style & WS_DISABLED);   // the dialog itself may still be hidden
        if (!(a->style & WS_VISIBLE) || (a->style & WS_DISABLED))
            return false;
    }
    return false;
}

// The child of the dialog that holds hwnd, or null.
static PMWND *DlgChildHolding(HWND dlg, HWND hwnd)
{
    for (PMWND *w = PmWnd(hwnd); w && w->parent; w = PmWnd(w->parent))
        if (w->parent == dlg)
            return w;
    return nullptr;
}

static HWND DlgFirstTabStop(HWND dlg)
{
    PMWND *d = PmWnd(dlg);
    if (!d)
        return NULLHANDLE;
    for (HWND c : d->children)
    {
        PMWND *w = PmWnd(c);
        if (w && (w->style & WS_TABSTOP) && DlgCanFocus(w))
            return c;
    }
    return NULLHANDLE;
}

// The next (or previous) WS_TABSTOP control after the focus, wrapping round.
static HWND DlgNextTabStop(HWND dlg, bool backward)
{
    PMWND *d = PmWnd(dlg);
    if (!d || d->children.empty())
        return NULLHANDLE;
    const std::vector<HWND> kids(d->children.begin(), d->children.end());
    PMWND *cur = DlgChildHolding(dlg, PmFocus());
    LONG n = (LONG)kids.size();
    LONG at = -1;
    if (cur)
        at = (LONG)(std::find(kids.begin(), kids.end(), cur->self) - kids.begin());
    for (LONG step = 1; step <= n; ++step)
    {
        LONG i = at < 0 ? (backward ? n - step : step - 1) : (at + (backward ? -step : step) + n * 2) % n;
        PMWND *w = PmWnd(kids[(size_t)i]);
        if (w && (w->style & WS_TABSTOP) && DlgCanFocus(w))
            return w->self;
    }
    return NULLHANDLE;
}

// The next (or previous) control of the focus's group (from a WS_GROUP control up to the
// next one), wrapping within the group; static controls take no focus.
static HWND DlgNextInGroup(HWND dlg, bool backward)
{
    PMWND *d = PmWnd(dlg);
    PMWND *cur = DlgChildHolding(dlg, PmFocus());
    if (!d || !cur)
        return NULLHANDLE;
    const std::vector<HWND> kids(d->children.begin(), d->children.end());
    LONG at = (LONG)(std::find(kids.begin(), kids.end(), cur->self) - kids.begin());
    LONG first = at;
    while (first > 0 && !(PmWnd(kids[(size_t)first])->style & WS_GROUP))
        --first;
    LONG end = at + 1;
    while (end < (LONG)kids.size() && !(PmWnd(kids[(size_t)end])->style & WS_GROUP))
        ++end;
    LONG n = end - first;
    for (LONG step = 1; step < n; ++step)
    {
        LONG i = first + ((at - first) + (backward ? -step : step) + n * 2) % n;
        PMWND *w = PmWnd(kids[(size_t)i]);
        if (w && !PmIsClass(w, WC_STATIC) && DlgCanFocus(w))
            return w->self;
    }
    return NULLHANDLE;
}

// The push button Enter presses: the focus when it is one, else the default button.
static HWND DlgEnterButton(HWND dlg)
{
    PMWND *f = DlgChildHolding(dlg, PmFocus());
    if (f && f->self == PmFocus() && !(f->style & WS_DISABLED) &&
        (DlgIsButton(f, BS_PUSHBUTTON) || DlgIsButton(f, BS_USERBUTTON)))
        return f->self;
    PMWND *d = PmWnd(dlg);
    for (HWND c : d->children)
    {
        PMWND *w = PmWnd(c);
        if (w && PmIsClass(w, WC_BUTTON) && (w->style & BS_DEFAULT) && !(w->style & WS_DISABLED))
            return c;
    }
    return NULLHANDLE;
}

// Gives the focus to a control reached with Tab or the arrow keys. An entry field reached
// so has its whole text selected, so that typing replaces the value rather than adding to
// it; a click places the cursor instead, and that path never comes here.
static void DlgFocusFromKeyboard(HWND to)
{
    WinSetFocus(HWND_DESKTOP, to);
    PMWND *w = PmWnd(to);
    if (w && PmIsClass(w, WC_ENTRYFIELD) && PmFocus() == to)
        WinSendMsg(to, EM_SETSEL, MPFROM2SHORT(0, (SHORT)WinQueryWindowTextLength(to)), MPVOID);
}

static bool DlgOnChar(HWND dlg, MPARAM mp1, MPARAM mp2)
{
    USHORT fl = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    if ((fl & KC_KEYUP) || !(fl & KC_VIRTUALKEY))
        return false;
    HWND to = NULLHANDLE;
    switch (vk)
    {
    case VK_TAB:
        to = DlgNextTabStop(dlg, (fl & KC_SHIFT) != 0);
        break;
    case VK_BACKTAB:
        to = DlgNextTabStop(dlg, true);
        break;
    case VK_LEFT:
    case VK_UP:
        to = DlgNextInGroup(dlg, true);
        if (!to)
            return false;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        to = DlgNextInGroup(dlg, false);
        if (!to)
            return false;
        break;
    case VK_NEWLINE:
    case VK_ENTER:
    {
        HWND b = DlgEnterButton(dlg);
        if (!b)
            return false;
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(WinQueryWindowUShort(b, QWS_ID)),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    }
    case VK_ESC:
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    default:
        return false;
    }
    if (to)
        DlgFocusFromKeyboard(to);
    return true;
}

// ---- the dialog manager

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PMDLG *dlg = DlgState(hwndDlg);
    if (!dlg)
        return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg)
    {
    case WM_INITDLG:
        return (MRESULT)FALSE;
    case WM_CHAR:
        if (DlgOnChar(hwndDlg, mp1, mp2))
            return (MRESULT)TRUE;
        break;
    case WM_COMMAND:
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return (MRESULT)0;
    case WM_CLOSE:
        WinDismissDlg(hwndDlg, DID_CANCEL);
        return (MRESULT)0;
    }
    return dlg->frameProc(hwndDlg, msg, mp1, mp2);
}

// ---- creation

static void DlgPlaceFrame(const DLGTEMPLATE *tmpl, HWND parent, PMWND *probe, LONG *x, LONG *y, LONG *cx, LONG *cy)
{
    LONG b = PmFrameBorder(probe);
    LONG th = PmFrameTitleHeight(probe);
    *cx = PmDluToPixelsX(tmpl->frame.cx) + 2 * b;
    *cy = PmDluToPixelsY(tmpl->frame.cy) + 2 * b + th;
    *x = PmDluToPixelsX(tmpl->frame.x);
    *y = PmDluToPixelsY(tmpl->frame.y);
    if (!(tmpl->frame.flStyle & FS_MOUSEALIGN))
        return;
    POINTL ptr = {0, 0};
    WinQueryPointerPos(HWND_DESKTOP, &ptr);
    if (parent != HWND_DESKTOP)
        WinMapWindowPoints(HWND_DESKTOP, parent, &ptr, 1);
    *x += ptr.x;
    *y += ptr.y;
    // then wholly on the screen
    SWP desk;
    WinQueryWindowPos(HWND_DESKTOP, &desk);
    POINTL o = {0, 0};
    if (parent != HWND_DESKTOP)
        WinMapWindowPoints(parent, HWND_DESKTOP, &o, 1);
    LONG dx = *x + o.x, dy = *y + o.y;
    dx = std::max<LONG>(0, std::min<LONG>(dx, desk.cx - *cx));
    dy = std::max<LONG>(0, std::min<LONG>(dy, desk.cy - *cy));
    *x = dx - o.x;
    *y = dy - o.y;
}

HWND PmCreateDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE *tmpl, PVOID pCreateParams)
{
    if (!tmpl || !PmIsInitialized())
        return NULLHANDLE;
    if (!hwndParent)
        hwndParent = HWND_DESKTOP;
    PMWND probe = PMWND();          // border and title depend on style and flags alone
    probe.style = tmpl->frame.flStyle;
    probe.fcf = tmpl->frame.flCreateFlags;
    LONG x, y, cx, cy;
    DlgPlaceFrame(tmpl, hwndParent, &probe, &x, &y, &cx, &cy);
    ULONG fcf = tmpl->frame.flCreateFlags;
    PCSZ frameClass = tmpl->frame.pszClass ? tmpl->frame.pszClass : WC_FRAME;
    HWND dlg = WinCreateWindow(hwndParent, frameClass, tmpl->frame.pszText, tmpl->frame.flStyle & ~WS_VISIBLE,
                               x, y, cx, cy, hwndOwner, HWND_TOP, tmpl->frame.id, &fcf, nullptr);
    PMWND *w = PmWnd(dlg);
    if (!w)
        return NULLHANDLE;
    w->dlg = new PMDLG();
    w->dlg->frameProc = w->proc;
    WinSubclassWindow(dlg, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);

    LONG b = PmFrameBorder(w);
    for (LONG i = 0; i < tmpl->cControls && tmpl->controls; ++i)
    {
        const DLGCONTROL &c = tmpl->controls[i];
        // template order is z-order from the top, and so tab order
        WinCreateWindow(dlg, c.pszClass, c.pszText, c.flStyle, PmDluToPixelsX(c.x) + b, PmDluToPixelsY(c.y) + b,
                        PmDluToPixelsX(c.cx), PmDluToPixelsY(c.cy), dlg, HWND_BOTTOM, c.id, nullptr, nullptr);
        if (!PmWnd(dlg))
            return NULLHANDLE;
    }

    HWND first = DlgFirstTabStop(dlg);
    MRESULT focusTaken = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(first), MPFROMP(pCreateParams));
    if (!PmWnd(dlg))
        return NULLHANDLE;
    // the focus goes in once the dialog shows, so that no hidden window is made active
    if (!focusTaken)
        w->dlg->focusPending = first ? first : dlg;
    if (tmpl->frame.flStyle & WS_VISIBLE)
        WinShowWindow(dlg, TRUE);
    return dlg;
}

// Called when a dialog frame becomes visible.
void PmDialogShown(HWND hwnd)
{
    PMDLG *dlg = DlgState(hwnd);
    if (!dlg || !dlg->focusPending)
        return;
    HWND f = dlg->focusPending;
    dlg->focusPending = NULLHANDLE;
    if (PmWnd(f))
        WinSetFocus(HWND_DESKTOP, f);
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
    if (hmod != NULLHANDLE)
        return NULLHANDLE;
    return PmCreateDialog(hwndParent, hwndOwner, pfnDlgProc, PmFindDialog(idDlg), pCreateParams);
}

// ---- the modal loop

ULONG WinProcessDlg(HWND hwndDlg)
{
    PMDLG *dlg = DlgState(hwndDlg);
    if (!dlg || dlg->modal)
        return DID_ERROR;
    if (!dlg->dismissed)
    {
        dlg->modal = true;
        PMWND *ownerTop = PmTopLevelOf(PmWnd(PmWnd(hwndDlg)->owner));
        HWND owner = ownerTop ? ownerTop->self : NULLHANDLE;
        bool disabledOwner = owner && WinIsWindowEnabled(owner);
        dlg->blocksOwner = owner != NULLHANDLE;
        if (disabledOwner)
            WinEnableWindow(owner, FALSE);
        WinShowWindow(hwndDlg, TRUE);
        if (!PmFocus() || PmTopLevelOf(PmWnd(PmFocus())) != PmTopLevelOf(PmWnd(hwndDlg)))
            WinSetActiveWindow(HWND_DESKTOP, hwndDlg);

        ++DlgModalDepth;
        QMSG q;
        while ((dlg = DlgState(hwndDlg)) && !dlg->dismissed)
        {
            if (!WinGetMsg(WinQueryAnchorBlock(HWND_DESKTOP), &q, NULLHANDLE, 0, 0))
            {
                // the program is asked to end: the dialog closes as if the user closed it,
                // and the request goes on to the loops outside this one
                WinSendMsg(hwndDlg, WM_CLOSE, MPVOID, MPVOID);
                if ((dlg = DlgState(hwndDlg)) && !dlg->dismissed)
                    WinDismissDlg(hwndDlg, DID_CANCEL);
                WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
                break;
            }
            WinDispatchMsg(WinQueryAnchorBlock(HWND_DESKTOP), &q);
        }
        --DlgModalDepth;

        if (disabledOwner && PmWnd(owner))
            WinEnableWindow(owner, TRUE);
        if (PmWnd(hwndDlg))
            WinShowWindow(hwndDlg, FALSE);
        PMWND *o = PmWnd(owner);
        if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
            PmActivate(o, true);
    }
    dlg = DlgState(hwndDlg);
    if (!dlg)
        return DID_ERROR;
    dlg->modal = false;
    dlg->blocksOwner = false;
    dlg->dismissed = false;
    return dlg->result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    PMDLG *dlg = DlgState(hwndDlg);
    if (!dlg)
        return FALSE;
    dlg->dismissed = true;
    dlg->result = usResult;
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
    HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg)
        return DID_ERROR;
    ULONG r = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return r;
}
