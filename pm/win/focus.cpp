// The active window, the keyboard focus, the mouse capture and the pointer position.
//
// The active window is always a top-level window; the focus window lies inside it (or is
// it). Giving the focus to a window of another top-level window activates that one first:
// WM_ACTIVATE to the old and the new top-level window, then WM_SETFOCUS to the old and the
// new focus window.
#include <algorithm>
#include <vector>

#include "wininternal.h"

static HWND FocFocus;        // 0 when no window has the focus
static HWND FocActive;       // 0 when no window is active
static HWND FocCapture;      // 0 when the mouse is not captured

HWND PmFocus(void)
{
    return PmWnd(FocFocus) ? FocFocus : NULLHANDLE;
}

HWND PmActive(void)
{
    return PmWnd(FocActive) ? FocActive : NULLHANDLE;
}

static bool FocIsInside(HWND hwnd, PMWND *top)
{
    for (PMWND *w = PmWnd(hwnd); w && w->parent; w = PmWnd(w->parent))
        if (w == top)
            return true;
    return false;
}

// Makes top the active window without touching the focus.
static void FocActivateOnly(PMWND *top, bool raiseSurface)
{
    HWND hwnd = top->self;
    const PMBACKEND *be = PmBackend();
    auto &z = PmDesktop()->children;
    if (top->linked && top->parent == HWND_DESKTOP)
        z.splice(z.begin(), z, top->link);      // the iterator stays valid
    if (be && top->surface && raiseSurface)
    {
        be->raiseSurface(top->surface);
        be->focusSurface(top->surface);
    }
    if (FocActive == hwnd)
        return;
    HWND old = PmActive();
    FocActive = hwnd;
    if (old)
        WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(hwnd));
    if (PmWnd(hwnd))
        WinSendMsg(hwnd, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
    if (FocActive == hwnd)
        PmAccActivationChanged(old, hwnd);
}

// Whether top-level window w is owned by owner, directly or through other windows. The walk
// is bounded, as WinSetOwner can make a ring of owners.
static bool FocOwnedBy(PMWND *w, PMWND *owner)
{
    PMWND *o = PmTopLevelOf(PmWnd(w->owner));
    for (int step = 0; o && step < 64; step++, o = PmTopLevelOf(PmWnd(o->owner)))
    {
        if (o == owner)
            return true;
        if (o->owner == 0)
            break;
    }
    return false;
}

PMWND *PmModalOver(PMWND *top)
{
    for (HWND t : PmDesktop()->children)
    {
        PMWND *w = PmWnd(t);
        if (!w || w == top || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || !w->dlg)
            continue;
        if (FocOwnedBy(w, top))
            return w;
    }
    return nullptr;
}

void PmActivate(PMWND *top, bool raiseSurface)
{
    if (!top || !PmIsTopLevel(top) || top->destroying)
        return;
    // the keyboard of a disabled window would go nowhere: the dialog it waits for takes it
    if (top->style & WS_DISABLED)
    {
        top = PmModalOver(top);
        if (!top || top->destroying)
            return;
    }
    HWND hwnd = top->self;
    FocActivateOnly(top, raiseSurface);
    top = PmWnd(hwnd);
    if (!top || FocIsInside(PmFocus(), top))
        return;
    HWND target = FocIsInside(top->focusSave, top) ? top->focusSave : hwnd;
    WinSetFocus(HWND_DESKTOP, target);
}

// Whether top-level window w can take the keyboard that gone gives up: shown, not minimised,
// no menu, and not one of gone's own windows, which go with it.
static bool FocCanTake(PMWND *w, PMWND *gone)
{
    return w && w != gone && PmIsTopLevel(w) && !w->destroying && (w->style & WS_VISIBLE) &&
           !(w->style & WS_MINIMIZED) && !PmIsClass(w, WC_MENU) && !FocOwnedBy(w, gone);
}

// The window that takes the keyboard from gone: the modal dialog that waits, when one does,
// since every other window of the program is disabled then; else gone's owner (even when it
// is disabled for the modal dialog that is just ending, whose loop activates it next); else
// gone's minimised icon; else the topmost window of the desktop that can take it.
static PMWND *FocSuccessor(PMWND *gone)
{
    auto &z = PmDesktop()->children;
    for (HWND t : z)
    {
        PMWND *w = PmWnd(t);
        if (FocCanTake(w, gone) && w->dlg && w->dlg->modal && !(w->style & WS_DISABLED))
            return w;
    }
    PMWND *owner = PmTopLevelOf(PmWnd(gone->owner));
    if (FocCanTake(owner, gone))
        return owner;
    PMWND *icon = PmWnd(gone->minimizedIcon);
    if (icon && !icon->destroying && (icon->style & WS_VISIBLE))
        return icon;
    for (HWND t : z)
    {
        PMWND *w = PmWnd(t);
        if (FocCanTake(w, gone) && (!(w->style & WS_DISABLED) || PmModalOver(w)))
            return w;
    }
    return nullptr;
}

void PmActivateSuccessor(PMWND *w)
{
    PMWND *next = FocSuccessor(w);
    if (next)
        PmActivate(next, true);
}

void PmPassKeyboard(PMWND *gone)
{
    if (gone && PmActive() == gone->self)
        PmActivateSuccessor(gone);
}

void PmDeactivate(void)
{
    // shown menus hold the capture and perhaps the keyboard: they close first, and give the
    // focus back to the window that had it before
    std::vector<HWND> menus;
    for (HWND t : PmDesktop()->children)
    {
        PMWND *w = PmWnd(t);
        if (w && PmIsClass(w, WC_MENU) && (w->style & WS_VISIBLE))
            menus.push_back(t);
    }
    for (HWND m : menus)
        if (PmWnd(m))
            WinSendMsg(m, MM_ENDMENUMODE, MPVOID, MPVOID);
    HWND old = PmActive();
    if (!old)
        return;
    HWND focus = PmFocus();
    PMWND *top = PmWnd(old);
    if (top && FocIsInside(focus, top))
        top->focusSave = focus;
    FocActive = NULLHANDLE;
    FocFocus = NULLHANDLE;
    WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(NULLHANDLE));
    if (PmWnd(focus))
        WinSendMsg(focus, WM_SETFOCUS, MPFROMHWND(NULLHANDLE), MPFROMSHORT(FALSE));
    PmAccActivationChanged(old, NULLHANDLE);
}

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus)
{
    if (!PmIsInitialized())
        return FALSE;
    HWND old = PmFocus();
    if (hwndNewFocus == NULLHANDLE || hwndNewFocus == HWND_DESKTOP)
    {
        FocFocus = NULLHANDLE;
        if (old)
            WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(NULLHANDLE), MPFROMSHORT(FALSE));
        if (old && !FocFocus)
            PmAccFocusChanged(old, NULLHANDLE);
        return TRUE;
    }
    PMWND *w = PmWnd(hwndNewFocus);
    PMWND *top = PmTopLevelOf(w);
    if (!w || !top || w->destroying)
        return FALSE;
    // a pull-down menu takes the keyboard while its frame stays the active window; a
    // disabled window takes no focus (the dialog it waits for is activated instead)
    if (FocActive != top->self && !PmIsClass(top, WC_MENU))
    {
        if (top->style & WS_DISABLED)
        {
            PmActivate(top, true);
            return FALSE;
        }
        FocActivateOnly(top, true);
    }
    if (!PmWnd(hwndNewFocus))
        return FALSE;
    top = PmTopLevelOf(PmWnd(hwndNewFocus));
    if (top)
        top->focusSave = hwndNewFocus;
    if (old == hwndNewFocus)
        return TRUE;
    FocFocus = hwndNewFocus;
    if (old)
        WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwndNewFocus), MPFROMSHORT(FALSE));
    if (FocFocus == hwndNewFocus)
        WinSendMsg(hwndNewFocus, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    if (FocFocus == hwndNewFocus)
        PmAccFocusChanged(old, hwndNewFocus);
    return TRUE;
}

HWND WinQueryFocus(HWND hwndDesktop)
{
    return PmIsInitialized() ? PmFocus() : NULLHANDLE;
}

HWND WinQueryActiveWindow(HWND hwndDesktop)
{
    return PmIsInitialized() ? PmActive() : NULLHANDLE;
}

BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd)
{
    PMWND *top = PmTopLevelOf(PmWnd(hwnd));
    if (!PmIsInitialized() || !top)
        return FALSE;
    PmActivate(top, true);
    return TRUE;
}

void PmFocusWindowGone(PMWND *w)
{
    if (FocIsInside(FocCapture, w))
        FocCapture = NULLHANDLE;
    if (FocIsInside(FocFocus, w))
    {
        // the focus falls back to the nearest window that stays, without a message to the
        // windows that are going
        PMWND *p = PmWnd(w->parent);
        HWND was = FocFocus;
        FocFocus = (p && p->parent && !p->destroying) ? p->self : NULLHANDLE;
        PmAccFocusChanged(was, FocFocus);
    }
    if (FocActive == w->self)
    {
        FocActive = NULLHANDLE;
        FocFocus = NULLHANDLE;
        PMWND *next = FocSuccessor(w);
        if (next)
            PmActivate(next, true);
    }
}

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd)
{
    if (!PmIsInitialized())
        return FALSE;
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP)
    {
        FocCapture = NULLHANDLE;
        return TRUE;
    }
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    FocCapture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND hwndDesktop)
{
    return PmWnd(FocCapture) ? FocCapture : NULLHANDLE;
}

BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl)
{
    if (!pptl)
        return FALSE;
    const PMBACKEND *be = PmBackend();
    if (!be)
    {
        pptl->x = pptl->y = 0;
        return FALSE;
    }
    int32_t x = 0, y = 0;
    be->pointerPos(&x, &y);
    g_pmPointer.x = x;
    g_pmPointer.y = y;
    *pptl = g_pmPointer;
    return TRUE;
}

void PmFocusTerm(void)
{
    FocFocus = FocActive = FocCapture = NULLHANDLE;
}
