// Backend events become messages: the mouse goes to the window under the pointer (or to the
// capture), the keyboard to the focus window, surface events to their top-level window.
#include <algorithm>

#include "wininternal.h"

POINTL g_pmPointer;

PMWND *PmTopLevelFromSurface(PMSURFACE s)
{
    if (!s)
        return nullptr;
    for (HWND t : PmDesktop()->children)
    {
        PMWND *w = PmWnd(t);
        if (w && w->surface == s)
            return w;
    }
    return nullptr;
}

static void InQueue(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QMSG q;
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = (ULONG)PmClock();
    q.ptl = g_pmPointer;
    q.reserved = 0;
    PmQueueInput(&q);
}

static bool InEnabledChain(PMWND *w)
{
    for (; w && w->parent; w = PmWnd(w->parent))
        if (w->style & WS_DISABLED)
            return false;
    return w != nullptr;
}

// The top-level window under a desktop point, top first.
static PMWND *InTopAt(LONG x, LONG y, PMSURFACE hint)
{
    PMWND *h = PmTopLevelFromSurface(hint);
    if (h && (h->style & WS_VISIBLE) && x >= h->x && x < h->x + h->cx && y >= h->y && y < h->y + h->cy)
        return h;
    POINTL pt = {x, y};
    HWND t = WinWindowFromPoint(HWND_DESKTOP, &pt, FALSE);
    return t == HWND_DESKTOP ? nullptr : PmWnd(t);
}

static void InMouse(const PMEVENT *ev)
{
    g_pmPointer.x = ev->x;
    g_pmPointer.y = ev->y;
    PMWND *target = PmWnd(WinQueryCapture(HWND_DESKTOP));
    if (!target)
    {
        PMWND *top = InTopAt(ev->x, ev->y, ev->surface);
        if (!top)
            return;
        if ((top->style & WS_DISABLED) && ev->type == PMEV_BUTTONDOWN)
        {
            // the owner of a modal dialog: the click brings the dialog forward
            PMWND *modal = PmModalOver(top);
            if (modal)
                PmActivate(modal, true);
            return;
        }
        POINTL pt = {ev->x - top->x, ev->y - top->y};
        target = PmWnd(WinWindowFromPoint(top->self, &pt, TRUE));
    }
    if (!target || !InEnabledChain(target))
        return;

    HWND hwnd = target->self;
    if (ev->type == PMEV_BUTTONDOWN)
    {
        // a click activates the frame it falls in; menus and other popups stay passive
        PMWND *top = PmTopLevelOf(target);
        if (top && PmIsClass(top, WC_FRAME) && PmActive() != top->self)
            PmActivate(top, true);
        if (!PmWnd(hwnd))
            return;
    }
    LONG ox, oy;
    PmOriginOnDesktop(PmWnd(hwnd), &ox, &oy);
    MPARAM mp1 = MPFROM2SHORT(ev->x - ox, ev->y - oy);
    MPARAM mp2 = MPFROM2SHORT(0, ev->mods & (KC_SHIFT | KC_CTRL | KC_ALT));
    ULONG msg = WM_MOUSEMOVE;
    int b = ev->button < 1 ? 1 : ev->button > 3 ? 3 : ev->button;
    if (ev->type == PMEV_BUTTONDOWN)
        msg = (ev->clicks == 2 ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN) + (ULONG)(b - 1) * 3;
    else if (ev->type == PMEV_BUTTONUP)
        msg = WM_BUTTON1UP + (ULONG)(b - 1) * 3;
    InQueue(hwnd, msg, mp1, mp2);
}

// The wheel scrolls the window under the pointer (whichever window has the keyboard), by
// PM_WHEEL_LINES rows a notch; with Shift a turn of the wheel scrolls sideways, as a tilt of
// it does. A window that a modal dialog disables does not scroll.
static void InWheel(const PMEVENT *ev)
{
    g_pmPointer.x = ev->x;
    g_pmPointer.y = ev->y;
    PMWND *top = InTopAt(ev->x, ev->y, ev->surface);
    if (!top)
        return;
    POINTL pt = {ev->x - top->x, ev->y - top->y};
    PMWND *target = PmWnd(WinWindowFromPoint(top->self, &pt, TRUE));
    if (!target || !InEnabledChain(target))
        return;
    int32_t across = ev->wheelX, down = -ev->wheelY;
    if ((ev->mods & KC_SHIFT) && across == 0)
    {
        across = down;
        down = 0;
    }
    struct { ULONG msg; int32_t notches; USHORT back, forth; } axes[2] = {
        {WM_VSCROLL, down, SB_LINEUP, SB_LINEDOWN},
        {WM_HSCROLL, across, SB_LINELEFT, SB_LINERIGHT},
    };
    for (const auto &a : axes)
    {
        // a wild count from a device is cut to what a long list could use
        int32_t rows = std::min<int32_t>(a.notches < 0 ? -a.notches : a.notches, 1000) * PM_WHEEL_LINES;
        USHORT cmd = a.notches < 0 ? a.back : a.forth;
        for (int32_t i = 0; i < rows; i++)
            InQueue(target->self, a.msg, MPVOID, MPFROM2SHORT(0, cmd));
    }
}

static HWND InKeyTarget(void)
{
    HWND f = WinQueryFocus(HWND_DESKTOP);
    if (!f)
        f = WinQueryActiveWindow(HWND_DESKTOP);
    PMWND *w = PmWnd(f);
    if (!w || !InEnabledChain(w))
        return NULLHANDLE;
    return f;
}

// The system command a key stands for in the active frame, or 0. Alt+Space opens the system
// menu, and so does Shift+Esc: most desktops keep Alt+Space for their own window menu, while
// none takes Shift+Esc (Shift+F10 is the context-menu key in most of them). A frame without
// a system menu (a picker, the splash) has no menu to open: there both keys stay keys, so
// that Shift+Esc cancels as any Esc does. Alt+F4 closes, as the menu's Close.
static USHORT InSystemKey(PMWND *frame, USHORT vk, USHORT mods)
{
    bool hasMenu = WinWindowFromID(frame->self, FID_SYSMENU) != NULLHANDLE;
    if (vk == VK_SPACE && mods == KC_ALT && hasMenu)
        return SC_SYSMENU;
    if (vk == VK_ESC && mods == KC_SHIFT && hasMenu)
        return SC_SYSMENU;
    if (vk == VK_F4 && mods == KC_ALT)
        return SC_CLOSE;
    return 0;
}

static void InKey(const PMEVENT *ev)
{
    HWND hwnd = InKeyTarget();
    if (!hwnd)
        return;
    USHORT mods = ev->mods & (KC_SHIFT | KC_CTRL | KC_ALT);
    if (ev->type == PMEV_CHAR)
    {
        if (ev->ch)
            InQueue(hwnd, WM_CHAR, MPFROMSH2CH(KC_CHAR | mods, 1, 0), MPFROM2SHORT(ev->ch, 0));
        return;
    }
    bool down = ev->type == PMEV_KEYDOWN;
    // F1 and the system keys are taken whole, release included: they are commands, not keys
    if (ev->vk == VK_F1)
    {
        if (down)
            InQueue(hwnd, WM_HELP, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
                    MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return;
    }
    PMWND *top = PmWnd(PmActive());
    USHORT sysCommand = top && PmIsClass(top, WC_FRAME) ? InSystemKey(top, ev->vk, mods) : 0;
    if (sysCommand)
    {
        if (down)
            InQueue(top->self, WM_SYSCOMMAND, MPFROMSHORT(sysCommand), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return;
    }
    if (!ev->vk && !ev->ch)
        return;
    USHORT fl = mods;
    if (ev->vk)
        fl |= KC_VIRTUALKEY;
    if (ev->ch)
        fl |= KC_CHAR;
    if (!down)
        fl |= KC_KEYUP;
    if (down && ev->repeat)
        fl |= KC_PREVDOWN;
    InQueue(hwnd, WM_CHAR, MPFROMSH2CH(fl, 1, 0), MPFROM2SHORT(ev->ch, ev->vk));
}

static void InSurface(const PMEVENT *ev)
{
    // the focus left all of our surfaces: whichever of them had it may be gone by now
    if (ev->type == PMEV_SURFACEFOCUS && !ev->down)
    {
        PmDeactivate();
        return;
    }
    PMWND *top = PmTopLevelFromSurface(ev->surface);
    if (!top)
        return;
    HWND hwnd = top->self;
    switch (ev->type)
    {
    case PMEV_SURFACEMOVED:
        if (top->x != ev->x || top->y != ev->y)
        {
            top->x = ev->x;
            top->y = ev->y;
            WinSendMsg(hwnd, WM_MOVE, MPVOID, MPVOID);
        }
        break;
    case PMEV_SURFACEFOCUS:
        // A desktop without a window manager gives the keyboard to every window shown. A
        // minimised window's icon that got it so takes nothing from the active window (the
        // modal dialog that waits, perhaps): keys that come through it go to the focus
        // window. A menu is made active so, and hands the keyboard back when it closes. A
        // frame minimised to an icon of ours is not made active by late news that it had
        // the keyboard.
        if (PmActive() == hwnd || (PmActive() && !PmIsClass(top, WC_FRAME) && !PmIsClass(top, WC_MENU)))
            break;
        if (top->minimizedIcon)
            break;
        // A compositor may give the keyboard to a window it has minimised (Weston does when
        // the window above goes): that window is not made active; when none is, the window
        // that would take the keyboard from it is, since the keys come to the focus window
        if (top->style & WS_MINIMIZED)
        {
            if (!PmActive())
                PmActivateSuccessor(top);
            break;
        }
        if (top->style & WS_DISABLED)
        {
            PMWND *modal = PmModalOver(top);
            if (modal)
                PmActivate(modal, true);
        }
        else
            PmActivate(top, false);
        break;
    case PMEV_SURFACECLOSE:
        // the owner of a running modal dialog does not close under it
        if (top->style & WS_DISABLED)
        {
            PMWND *modal = PmModalOver(top);
            if (modal)
                PmActivate(modal, true);
        }
        else
            WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        break;
    case PMEV_SURFACEEXPOSE:
        PmPresentWhole(top);
        break;
    case PMEV_SURFACEMINIMIZED:
        if (ev->down && !(top->style & WS_MINIMIZED))
        {
            // minimised by the desktop: the keyboard goes on as after our own Minimize
            top->style |= WS_MINIMIZED;
            PmFrameUpdateSysMenu(hwnd, true);
            PmPassKeyboard(top);
        }
        else if (!ev->down && (top->style & WS_MINIMIZED))
        {
            top->style &= ~WS_MINIMIZED;
            PmFrameUpdateSysMenu(hwnd, false);
            WinInvalidateRect(hwnd, nullptr, TRUE);
        }
        break;
    default:
        break;
    }
}

void PmTranslateEvent(const PMEVENT *ev)
{
    switch (ev->type)
    {
    case PMEV_MOUSEMOVE:
    case PMEV_BUTTONDOWN:
    case PMEV_BUTTONUP:
        InMouse(ev);
        break;
    case PMEV_KEYDOWN:
    case PMEV_KEYUP:
    case PMEV_CHAR:
        InKey(ev);
        break;
    case PMEV_SURFACEMOVED:
    case PMEV_SURFACEFOCUS:
    case PMEV_SURFACECLOSE:
    case PMEV_SURFACEEXPOSE:
    case PMEV_SURFACEMINIMIZED:
        InSurface(ev);
        break;
    case PMEV_WHEEL:
        InWheel(ev);
        break;
    case PMEV_QUIT:
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        break;
    case PMEV_NONE:
        break;
    }
}
