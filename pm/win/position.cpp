// Showing, enabling, placing and finding windows; coordinate mapping; system values.
#include <algorithm>

#include "wininternal.h"

// Marks w's area (its rectangle in its parent, clipped by the ancestors) for repainting.
static void PosDirtyArea(PMWND *w)
{
    PMWND *top = PmTopLevelOf(w);
    if (!top)
        return;
    // A top-level window's x and y are desktop positions, while its dirty area is in its own
    // pixels, so its rectangle starts at 0,0.
    if (top == w)
    {
        RECTL r = {0, 0, w->cx, w->cy};
        PmAddDirty(top, &r);
        return;
    }
    LONG ox, oy;
    PmOriginInTop(w, &ox, &oy);
    RECTL r = {ox, oy, ox + w->cx, oy + w->cy};
    PmAddDirty(top, &r);
}

static bool PosHoldsFocus(PMWND *w)
{
    for (PMWND *f = PmWnd(PmFocus()); f && f->parent; f = PmWnd(f->parent))
        if (f == w)
            return true;
    return false;
}

static bool PosShowing(PMWND *w)
{
    // The walk ends with w at the root, whose own style is not tested, or null when w or an
    // ancestor's handle no longer resolves, which counts as not showing.
    for (; w && w->parent; w = PmWnd(w->parent))
        if (!(w->style & WS_VISIBLE))
            return false;
    return w != nullptr;
}

void PmPlaceOnDesktop(LONG desktopCx, LONG desktopCy, LONG cx, LONG cy, LONG *x, LONG *y)
{
    if (desktopCx <= 0 || desktopCy <= 0)
        return;                         // no desktop to keep it on
    // right and bottom edges first, so that when the frame is wider or taller than the
    // desktop its left and top edges win: the system menu and the title bar stay reachable
    if (*x + cx > desktopCx)
        *x = desktopCx - cx;
    if (*x < 0)
        *x = 0;
    // The vertical order is reversed because y counts upwards: the top edge is tested last and
    // wins. On a desktop 768 high, a frame with cy 800 at y 10 gets y -32, so its top is at 768
    // and its bottom hangs off.
    if (*y < 0)
        *y = 0;
    if (*y + cy > desktopCy)
        *y = desktopCy - cy;
}

void PmKeepOnDesktop(PMWND *w)
{
    const PMBACKEND *be = PmBackend();
    if (!be || !w || !PmIsTopLevel(w) || !PmIsClass(w, WC_FRAME))
        return;                         // menus and other pop-ups place themselves
    int32_t dw = 0, dh = 0;
    be->desktopSize(&dw, &dh);
    // Only the fields of w change here; the caller must compare them with the old ones and move
    // the surface itself.
    PmPlaceOnDesktop(dw, dh, w->cx, w->cy, &w->x, &w->y);
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    // Without SWP_MOVE, SWP_SIZE and SWP_ZORDER the zeros for position, size and order are
    // ignored.
    return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return hwnd == HWND_DESKTOP ? TRUE : FALSE;
    return PosShowing(w) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    if (enabled == (fEnable != FALSE))
        return TRUE;
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (!fEnable && WinQueryCapture(HWND_DESKTOP) == hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), MPVOID);
    if (PmWnd(hwnd))
        WinInvalidateRect(hwnd, nullptr, TRUE);
    if (PmWnd(hwnd))
        PmAccWindowEnabled(hwnd, fEnable != FALSE);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    // Only the window's own bit counts: a child of a disabled parent still reports enabled.
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp)
{
    if (!pswp)
        return FALSE;
    *pswp = SWP();
    if (hwnd == HWND_DESKTOP)
    {
        const PMBACKEND *be = PmBackend();
        if (!be)
            return FALSE;
        int32_t dw = 0, dh = 0;
        be->desktopSize(&dw, &dh);
        pswp->cx = dw;
        pswp->cy = dh;
        pswp->fl = SWP_SHOW;
        pswp->hwnd = HWND_DESKTOP;
        return TRUE;
    }
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    pswp->hwnd = hwnd;
    pswp->fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
    if (w->style & WS_MINIMIZED)
        pswp->fl |= SWP_MINIMIZE;
    // Siblings are kept top first, so the previous one is the window this one lies behind; the
    // topmost has none and reports HWND_TOP.
    pswp->hwndInsertBehind = WinQueryWindow(hwnd, QW_PREV);
    if (!pswp->hwndInsertBehind)
        pswp->hwndInsertBehind = HWND_TOP;
    return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    const PMBACKEND *be = PmBackend();
    bool top = PmIsTopLevel(w);

    if (fl & (SWP_MINIMIZE | SWP_RESTORE))
    {
        PmFrameMinimize(hwnd, (fl & SWP_MINIMIZE) != 0);
        if (!(w = PmWnd(hwnd)))
            return FALSE;
    }

    LONG oldCx = w->cx, oldCy = w->cy;
    bool moved = (fl & SWP_MOVE) && (x != w->x || y != w->y);
    bool sized = (fl & SWP_SIZE) && (std::max<LONG>(cx, 0) != w->cx || std::max<LONG>(cy, 0) != w->cy);
    bool wasShowing = PosShowing(w);
    bool visibleBefore = (w->style & WS_VISIBLE) != 0;
    bool show = (fl & SWP_SHOW) && !visibleBefore;
    bool hide = (fl & SWP_HIDE) && visibleBefore;
    bool zorder = (fl & SWP_ZORDER) && hwndInsertBehind;

    if (!top && wasShowing && (moved || sized || hide || zorder))
        PosDirtyArea(w);                // the old area shows what was under it
    if (moved)
    {
        w->x = x;
        w->y = y;
    }
    if (sized)
    {
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
    }
    if (zorder)
        PmLinkBehind(w, hwndInsertBehind);
    if (show && top)
    {
        // a frame that would appear partly off the desktop is moved on to it
        LONG placedX = w->x, placedY = w->y;
        PmKeepOnDesktop(w);
        if (w->x != placedX || w->y != placedY)
            moved = true;
    }
    if (show)
        w->style |= WS_VISIBLE;
    if (hide)
        w->style &= ~WS_VISIBLE;
    if (hide && top)
    {
        // a hidden window keeps nothing active; the keyboard goes on before the desktop hides
        // the surface, so that a window manager finds it where it belongs
        PmPassKeyboard(w);
        if (!(w = PmWnd(hwnd)))
            return TRUE;
    }

    if (top && be && w->surface)
    {
        if (moved)
            be->moveSurface(w->surface, w->x, w->y);
        if (sized)
        {
            be->sizeSurface(w->surface, std::max<LONG>(w->cx, 1), std::max<LONG>(w->cy, 1));
            PmResizeFramebuffer(w);
        }
        if (show || hide)
            be->showSurface(w->surface, show ? 1 : 0);
        if (zorder && hwndInsertBehind == HWND_TOP)
            be->raiseSurface(w->surface);
    }
    if (PosShowing(w) && (sized || show || (!top && (moved || zorder))))
        PosDirtyArea(w);

    if (show || hide)
        WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(show ? TRUE : FALSE), MPVOID);
    if ((show || hide) && PmWnd(hwnd))
        PmAccWindowShown(hwnd, show);
    if ((moved || sized) && PmWnd(hwnd))
        PmAccWindowMoved(hwnd);
    if (show && top && PmWnd(hwnd))
        PmDialogShown(hwnd);
    if (moved && PmWnd(hwnd))
        WinSendMsg(hwnd, WM_MOVE, MPVOID, MPVOID);
    if (sized && PmWnd(hwnd))
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
    if (hide && !top && PmWnd(hwnd) && PosHoldsFocus(PmWnd(hwnd)))
    {
        // a control hidden with the keyboard gives it to its window, whose dialog manager
        // still moves it on with Tab
        PMWND *t = PmTopLevelOf(PmWnd(hwnd));
        if (t)
            WinSetFocus(HWND_DESKTOP, t->self);
    }
    if ((fl & SWP_ACTIVATE) && PmWnd(hwnd))
    {
        PMWND *t = PmTopLevelOf(PmWnd(hwnd));
        if (t)
            PmActivate(t, true);
    }
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest)
{
    if (!prclDest)
        return FALSE;
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp))
    {
        *prclDest = RECTL();
        return FALSE;
    }
    prclDest->xLeft = 0;
    prclDest->yBottom = 0;
    prclDest->xRight = swp.cx;
    prclDest->yTop = swp.cy;
    return TRUE;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt)
{
    PMWND *from = PmWnd(hwndFrom);
    PMWND *to = PmWnd(hwndTo);
    if (!from || !to || !prgptl || cwpt < 0)
        return FALSE;
    LONG fx, fy, tx, ty;
    PmOriginOnDesktop(from, &fx, &fy);
    PmOriginOnDesktop(to, &tx, &ty);
    for (LONG i = 0; i < cwpt; ++i)
    {
        // Both origins are on the desktop, so their difference shifts the point: from origin
        // 100,50 to origin 30,20, the point 5,5 becomes 75,35.
        prgptl[i].x += fx - tx;
        prgptl[i].y += fy - ty;
    }
    return TRUE;
}

// The visible child of p (top first) that holds pt (p's coordinates), or null.
static PMWND *PosChildAt(PMWND *p, const POINTL *pt)
{
    for (HWND c : p->children)
    {
        PMWND *w = PmWnd(c);
        if (!w || !(w->style & WS_VISIBLE))
            continue;
        if (p == PmDesktop() && (w->style & WS_MINIMIZED))
            continue;
        // Right and top edges are exclusive: a window at x 10 with cx 20 holds 10 to 29.
        if (pt->x >= w->x && pt->x < w->x + w->cx && pt->y >= w->y && pt->y < w->y + w->cy)
            return w;
    }
    return nullptr;
}

HWND WinWindowFromPoint(HWND hwndParent, PPOINTL pptl, BOOL fChildren)
{
    PMWND *p = PmWnd(hwndParent);
    if (!p || !pptl)
        return NULLHANDLE;
    if (p != PmDesktop() && (pptl->x < 0 || pptl->y < 0 || pptl->x >= p->cx || pptl->y >= p->cy))
        return NULLHANDLE;
    POINTL pt = *pptl;
    PMWND *hit = p;
    for (;;)
    {
        PMWND *c = PosChildAt(hit, &pt);
        if (!c)
            break;
        // The point is made relative to the child before its own children are searched: 50,40 in a
        // child at 30,10 becomes 20,30. With no child hit, the result is the last window entered,
        // possibly the parent itself.
        pt.x -= c->x;
        pt.y -= c->y;
        hit = c;
        if (!fChildren)
            break;
    }
    return hit->self;
}

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue)
{
    const PMBACKEND *be = PmBackend();
    int32_t dw = 0, dh = 0;
    if (be)
        be->desktopSize(&dw, &dh);
    switch (iSysValue)
    {
    case SV_CXSCREEN:       return dw;
    case SV_CYSCREEN:       return dh;
    case SV_CXBORDER:
    case SV_CYBORDER:       return 1;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME:     return PmDlgBorderWidth();
    case SV_CYTITLEBAR:
    case SV_CXMINMAXBUTTON: return PmTitleBarHeight();
    case SV_DBLCLKTIME:     return 500;
    }
    // An index not listed gives 0, and so do the screen sizes while there is no backend.
    return 0;
}
