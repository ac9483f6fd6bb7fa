// The title bar (WC_TITLEBAR) and the minimise button of a frame.
//
// The title bar shows its frame's text on the active or inactive colour; dragging it with
// mouse button 1 moves the frame by the pointer's movement on the desktop. The system
// menu's Move starts a keyboard move here: the title bar holds the focus while the arrow
// keys move the frame, Enter keeps the place and Esc puts the frame back.
#include "wininternal.h"

// window words of the title bar
static const LONG TB_ACTIVE = 0;            // ULONG: 1 while the frame is active
static const LONG TB_DRAGGING = 4;          // ULONG: 1 while button 1 drags the frame
static const LONG TB_LASTX = 8;             // LONG: pointer on the desktop at the last move
static const LONG TB_LASTY = 12;
static const LONG TB_KEYMOVE = 16;          // ULONG: 1 while the keyboard moves the frame
static const LONG TB_FOCUSBEFORE = 20;      // HWND: the focus before the keyboard move, or 0
static const LONG TB_STARTX = 24;           // LONG: the frame's place when the keyboard move began
static const LONG TB_STARTY = 28;
static const LONG TB_KEYSTEP = 8;           // pixels an arrow key moves the frame; 1 with Ctrl

static HWND TbFrame(HWND hwnd)
{
    return WinQueryWindow(hwnd, QW_PARENT);
}

static POINTL TbDesktopPoint(HWND hwnd, MPARAM mp1)
{
    POINTL pt = {(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return pt;
}

void PmTitleBarSetActive(HWND titlebar, bool active)
{
    if (WinQueryWindowULong(titlebar, TB_ACTIVE) == (active ? 1u : 0u))
        return;
    WinSetWindowULong(titlebar, TB_ACTIVE, active ? 1 : 0);
    WinInvalidateRect(titlebar, nullptr, FALSE);
}

static void TbPaint(HWND hwnd)
{
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (!hps)
        return;
    WinQueryWindowRect(hwnd, &r);
    bool active = WinQueryWindowULong(hwnd, TB_ACTIVE) != 0;
    LONG back = active ? CLR_DARKBLUE : CLR_DARKGRAY;
    WinFillRect(hps, &r, back);
    char text[256];
    LONG n = WinQueryWindowText(hwnd, sizeof text, text);
    if (n > 0)
        WinDrawText(hps, n, text, &r, active ? CLR_WHITE : CLR_PALEGRAY, back, DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
}

// ---- keyboard move

void PmTitleBarStartKeyMove(HWND titlebar)
{
    if (WinQueryWindowULong(titlebar, TB_KEYMOVE))
        return;
    SWP swp;
    if (!WinQueryWindowPos(TbFrame(titlebar), &swp))
        return;
    WinSetWindowULong(titlebar, TB_STARTX, (ULONG)swp.x);
    WinSetWindowULong(titlebar, TB_STARTY, (ULONG)swp.y);
    WinSetWindowULong(titlebar, TB_FOCUSBEFORE, (ULONG)WinQueryFocus(HWND_DESKTOP));
    WinSetWindowULong(titlebar, TB_KEYMOVE, 1);
    WinSetFocus(HWND_DESKTOP, titlebar);
}

// Whether hwnd is a live window inside frame.
static bool TbInFrame(HWND hwnd, HWND frame)
{
    for (PMWND *w = PmWnd(hwnd); w && w->parent; w = PmWnd(w->parent))
        if (w->parent == frame)
            return true;
    return false;
}

// Ends a keyboard move: the frame stays where it is, or goes back to its place at the start
// when restore is set; the focus goes back to where it was when it still lies in the frame.
static void TbEndKeyMove(HWND hwnd, bool restore)
{
    if (!WinQueryWindowULong(hwnd, TB_KEYMOVE))
        return;
    WinSetWindowULong(hwnd, TB_KEYMOVE, 0);
    HWND frame = TbFrame(hwnd);
    if (restore)
        WinSetWindowPos(frame, NULLHANDLE, (LONG)WinQueryWindowULong(hwnd, TB_STARTX),
                        (LONG)WinQueryWindowULong(hwnd, TB_STARTY), 0, 0, SWP_MOVE);
    HWND before = (HWND)WinQueryWindowULong(hwnd, TB_FOCUSBEFORE);
    WinSetWindowULong(hwnd, TB_FOCUSBEFORE, 0);
    if (WinQueryFocus(HWND_DESKTOP) == hwnd)
        WinSetFocus(HWND_DESKTOP, TbInFrame(before, frame) ? before : frame);
}

// The focus taken elsewhere (a click, a menu, another window) ends the move where it is.
// The title bar holds the focus only while it moves the frame: when the focus comes back to
// it afterwards (a menu closing, the frame activated again), it passes the focus on to where
// it was before the move, so that the keyboard goes on working.
static void TbFocus(HWND hwnd, bool gained)
{
    if (!gained)
    {
        WinSetWindowULong(hwnd, TB_KEYMOVE, 0);
        return;
    }
    if (WinQueryWindowULong(hwnd, TB_KEYMOVE))
        return;
    HWND frame = TbFrame(hwnd);
    HWND before = (HWND)WinQueryWindowULong(hwnd, TB_FOCUSBEFORE);
    WinSetWindowULong(hwnd, TB_FOCUSBEFORE, 0);
    WinSetFocus(HWND_DESKTOP, before != hwnd && TbInFrame(before, frame) ? before : frame);
}

static MRESULT TbChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    if (!WinQueryWindowULong(hwnd, TB_KEYMOVE))
        return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    USHORT fl = SHORT1FROMMP(mp1);
    if ((fl & KC_KEYUP) || !(fl & KC_VIRTUALKEY))
        return (MRESULT)TRUE;               // the move takes every key while it runs
    LONG step = (fl & KC_CTRL) ? 1 : TB_KEYSTEP, dx = 0, dy = 0;
    switch (SHORT2FROMMP(mp2))
    {
    case VK_LEFT:    dx = -step; break;
    case VK_RIGHT:   dx = step; break;
    case VK_UP:      dy = step; break;      // y grows upward
    case VK_DOWN:    dy = -step; break;
    case VK_NEWLINE:
    case VK_ENTER:   TbEndKeyMove(hwnd, false); return (MRESULT)TRUE;
    case VK_ESC:     TbEndKeyMove(hwnd, true); return (MRESULT)TRUE;
    default:         return (MRESULT)TRUE;
    }
    HWND frame = TbFrame(hwnd);
    SWP swp;
    if (WinQueryWindowPos(frame, &swp))
        WinSetWindowPos(frame, NULLHANDLE, swp.x + dx, swp.y + dy, 0, 0, SWP_MOVE);
    return (MRESULT)TRUE;
}

// ---- moving by the desktop

int PmSurfaceMoveArea(PMSURFACE s, int32_t *x, int32_t *y, int32_t *width, int32_t *height)
{
    PMWND *frame = PmTopLevelFromSurface(s);
    if (!frame || !PmIsClass(frame, WC_FRAME))
        return 0;
    PMWND *tb = PmWnd(WinWindowFromID(frame->self, FID_TITLEBAR));
    if (!tb || !(tb->style & WS_VISIBLE) || tb->cx <= 0 || tb->cy <= 0)
        return 0;
    *x = tb->x;
    *y = frame->cy - (tb->y + tb->cy);
    *width = tb->cx;
    *height = tb->cy;
    // a disabled frame's click brings its modal dialog forward; a capture or a keyboard move
    // keeps the pointer's press for the window system
    bool movable = !(frame->style & (WS_DISABLED | WS_MINIMIZED)) && !(tb->style & WS_DISABLED) &&
                   !WinQueryCapture(HWND_DESKTOP) && !WinQueryWindowULong(tb->self, TB_KEYMOVE);
    return movable ? 1 : -1;
}

// ---- pointer drag

static MRESULT TbButtonDown(HWND hwnd, MPARAM mp1)
{
    TbEndKeyMove(hwnd, false);              // a drag takes over from a keyboard move
    POINTL pt = TbDesktopPoint(hwnd, mp1);
    WinSetCapture(HWND_DESKTOP, hwnd);
    WinSetWindowULong(hwnd, TB_DRAGGING, 1);
    WinSetWindowULong(hwnd, TB_LASTX, (ULONG)pt.x);
    WinSetWindowULong(hwnd, TB_LASTY, (ULONG)pt.y);
    return (MRESULT)TRUE;
}

static MRESULT TbMouseMove(HWND hwnd, MPARAM mp1)
{
    if (!WinQueryWindowULong(hwnd, TB_DRAGGING) || WinQueryCapture(HWND_DESKTOP) != hwnd)
        return (MRESULT)TRUE;
    POINTL pt = TbDesktopPoint(hwnd, mp1);
    LONG dx = pt.x - (LONG)WinQueryWindowULong(hwnd, TB_LASTX);
    LONG dy = pt.y - (LONG)WinQueryWindowULong(hwnd, TB_LASTY);
    if (dx == 0 && dy == 0)
        return (MRESULT)TRUE;
    HWND frame = TbFrame(hwnd);
    SWP swp;
    if (WinQueryWindowPos(frame, &swp))
        WinSetWindowPos(frame, NULLHANDLE, swp.x + dx, swp.y + dy, 0, 0, SWP_MOVE);
    WinSetWindowULong(hwnd, TB_LASTX, (ULONG)pt.x);
    WinSetWindowULong(hwnd, TB_LASTY, (ULONG)pt.y);
    return (MRESULT)TRUE;
}

static MRESULT TbButtonUp(HWND hwnd)
{
    if (WinQueryWindowULong(hwnd, TB_DRAGGING))
    {
        WinSetWindowULong(hwnd, TB_DRAGGING, 0);
        if (WinQueryCapture(HWND_DESKTOP) == hwnd)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    }
    return (MRESULT)TRUE;
}

MRESULT EXPENTRY PmTitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_PAINT:          TbPaint(hwnd); return (MRESULT)0;
    case WM_BUTTON1DOWN:    return TbButtonDown(hwnd, mp1);
    case WM_MOUSEMOVE:      return TbMouseMove(hwnd, mp1);
    case WM_BUTTON1UP:      return TbButtonUp(hwnd);
    case WM_CHAR:           return TbChar(hwnd, mp1, mp2);
    case WM_SETFOCUS:       TbFocus(hwnd, SHORT1FROMMP(mp2) != 0); return (MRESULT)0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- the minimise button: a click minimises the frame

static void TbPaintMinimize(HWND hwnd)
{
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (!hps)
        return;
    WinQueryWindowRect(hwnd, &r);
    bool pressed = WinQueryWindowULong(hwnd, 0) != 0;
    WinFillRect(hps, &r, CLR_PALEGRAY);
    RECTL t = {r.xLeft, r.yTop - 1, r.xRight, r.yTop};
    RECTL l = {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop};
    RECTL b = {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1};
    RECTL rt = {r.xRight - 1, r.yBottom, r.xRight, r.yTop};
    WinFillRect(hps, &t, pressed ? CLR_DARKGRAY : CLR_WHITE);
    WinFillRect(hps, &l, pressed ? CLR_DARKGRAY : CLR_WHITE);
    WinFillRect(hps, &b, pressed ? CLR_WHITE : CLR_DARKGRAY);
    WinFillRect(hps, &rt, pressed ? CLR_WHITE : CLR_DARKGRAY);
    // a short bar near the bottom: the window going down
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    RECTL bar = {r.xLeft + w / 4, r.yBottom + h / 4, r.xRight - w / 4, r.yBottom + h / 4 + 2};
    WinFillRect(hps, &bar, CLR_BLACK);
    WinEndPaint(hps);
}

MRESULT EXPENTRY PmMinMaxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_PAINT:
        TbPaintMinimize(hwnd);
        return (MRESULT)0;
    case WM_BUTTON1DOWN:
        WinSetCapture(HWND_DESKTOP, hwnd);
        WinSetWindowULong(hwnd, 0, 1);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return (MRESULT)TRUE;
    case WM_BUTTON1UP:
    {
        if (WinQueryCapture(HWND_DESKTOP) != hwnd)
            return (MRESULT)TRUE;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        WinSetWindowULong(hwnd, 0, 0);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        SHORT x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
            WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return (MRESULT)TRUE;
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
