// WC_BUTTON: push buttons drawn in 3D, and user buttons that their owner paints through
// BN_PAINT. A press follows the pointer while button 1 is held (captured); the command is
// posted to the owner when the button is released over the control.
#include "controls.h"

#include <cstdlib>

struct BTNSTATE                 // window word QWL_USER, from WM_CREATE to WM_DESTROY
{
    HWND  self;                 // its text is the window record's (CtlText)
    BOOL  hilited;              // drawn pressed
    BOOL  tracking;             // button 1 went down on the control; the pointer is captured
    BOOL  spaceDown;            // Space is held: its release clicks
    ULONG paintedState;         // BDS_ flags of the last painting (fsStateOld of BN_PAINT)
};

typedef void (*BTNPAINTFN)(BTNSTATE *bt, HPS hps, ULONG state);

static BTNSTATE *BtnFromWindow(HWND hwnd)
{
    return (BTNSTATE *)WinQueryWindowPtr(hwnd, QWL_USER);
}

static ULONG BtnState(BTNSTATE *bt)
{
    ULONG style = CtlStyle(bt->self);
    ULONG state = 0;
    if (bt->hilited)
        state |= BDS_HILITED;
    if (style & BS_DEFAULT)
        state |= BDS_DEFAULT;
    if (!WinIsWindowEnabled(bt->self))
        state |= BDS_DISABLED;
    return state;
}

// ---- painting: one function per primary style

static void BtnPaintPush(BTNSTATE *bt, HPS hps, ULONG state)
{
    RECTL r;
    WinQueryWindowRect(bt->self, &r);
    if (r.xRight <= 0 || r.yTop <= 0)
        return;
    WinFillRect(hps, &r, CLR_PALEGRAY);
    RECTL edge = r;
    if (state & BDS_DEFAULT)
    {
        // The default button's frame is two pixels of black.
        CtlDrawRectOutline(hps, &edge, CLR_BLACK);
        edge.xLeft++, edge.yBottom++, edge.xRight--, edge.yTop--;
    }
    CtlDrawRectOutline(hps, &edge, CLR_BLACK);
    edge.xLeft++, edge.yBottom++, edge.xRight--, edge.yTop--;
    BOOL pressed = (state & BDS_HILITED) != 0;
    CtlDrawEdge(hps, &edge, pressed);
    RECTL text = edge;
    if (pressed)
        text.xLeft += 2, text.yTop -= 2;      // the face moves one pixel right and down
    LONG fore = (state & BDS_DISABLED) ? CLR_DARKGRAY : CLR_BLACK;
    const char *caption = CtlText(bt->self);
    WinDrawText(hps, (LONG)strlen(caption), caption, &text, fore, CLR_PALEGRAY,
                DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    // The focus: a thin frame inside the bevel, so that Tab shows where Enter and Space go.
    if (WinQueryFocus(HWND_DESKTOP) == bt->self)
    {
        RECTL focus = {edge.xLeft + 2, edge.yBottom + 2, edge.xRight - 2, edge.yTop - 2};
        if (focus.xRight - focus.xLeft > 4 && focus.yTop - focus.yBottom > 4)
            CtlDrawRectOutline(hps, &focus, CLR_DARKGRAY);
    }
}

static void BtnPaintUser(BTNSTATE *bt, HPS hps, ULONG state)
{
    USERBUTTON ub;
    ub.hwnd = bt->self;
    ub.hps = hps;
    ub.fsState = state;
    ub.fsStateOld = bt->paintedState;
    CtlNotify(bt->self, BN_PAINT, MPFROMP(&ub));
}

// Check boxes and radio buttons are not used by the program; they draw as push buttons.
static const BTNPAINTFN BtnPainters[BS_PRIMARYSTYLES + 1] = {
    BtnPaintPush,           // BS_PUSHBUTTON
    BtnPaintPush,           // BS_CHECKBOX
    BtnPaintPush,           // BS_AUTOCHECKBOX
    BtnPaintPush,           // BS_RADIOBUTTON
    BtnPaintPush,           // BS_AUTORADIOBUTTON
    BtnPaintPush,           // BS_3STATE
    BtnPaintPush,           // BS_AUTO3STATE
    BtnPaintUser,           // BS_USERBUTTON
    BtnPaintPush, BtnPaintPush, BtnPaintPush, BtnPaintPush,     // 8 to 15: no style
    BtnPaintPush, BtnPaintPush, BtnPaintPush, BtnPaintPush,
};

static void BtnPaint(BTNSTATE *bt)
{
    HPS hps = WinBeginPaint(bt->self, NULLHANDLE, nullptr);
    if (!hps)
        return;
    ULONG state = BtnState(bt);
    BtnPainters[CtlStyle(bt->self) & BS_PRIMARYSTYLES](bt, hps, state);
    bt->paintedState = state;
    WinEndPaint(hps);
}

// A change of the pressed look is painted at once, so that the owner's BN_PAINT sees each
// state in turn.
static void BtnSetHilite(BTNSTATE *bt, BOOL on)
{
    on = on ? TRUE : FALSE;
    if (bt->hilited == on)
        return;
    bt->hilited = on;
    CtlRepaint(bt->self);
    WinUpdateWindow(bt->self);
}

// ---- actions

static ULONG BtnCommandMessage(ULONG style)
{
    if (style & BS_HELP)
        return WM_HELP;
    if (style & BS_SYSCOMMAND)
        return WM_SYSCOMMAND;
    return WM_COMMAND;
}

static void BtnClick(BTNSTATE *bt)
{
    HWND owner = CtlOwner(bt->self);
    if (!owner)
        return;
    WinPostMsg(owner, BtnCommandMessage(CtlStyle(bt->self)), MPFROMSHORT(CtlId(bt->self)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
}

static MRESULT BtnCreate(HWND hwnd)
{
    BTNSTATE *bt = (BTNSTATE *)calloc(1, sizeof(BTNSTATE));
    if (!bt)
        return (MRESULT)TRUE;               // refuses the creation
    bt->self = hwnd;
    WinSetWindowPtr(hwnd, QWL_USER, bt);
    return 0;
}

static void BtnDestroy(BTNSTATE *bt)
{
    if (bt->tracking && WinQueryCapture(HWND_DESKTOP) == bt->self)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinSetWindowPtr(bt->self, QWL_USER, nullptr);
    free(bt);
}

// ---- input

static MRESULT BtnButtonDown(BTNSTATE *bt)
{
    if (!WinIsWindowEnabled(bt->self))
        return (MRESULT)TRUE;
    if (!(CtlStyle(bt->self) & BS_NOPOINTERFOCUS))
        WinSetFocus(HWND_DESKTOP, bt->self);
    WinSetCapture(HWND_DESKTOP, bt->self);
    bt->tracking = TRUE;
    BtnSetHilite(bt, TRUE);
    return (MRESULT)TRUE;
}

static MRESULT BtnMouseMove(BTNSTATE *bt, MPARAM mp1)
{
    if (bt->tracking)
        BtnSetHilite(bt, CtlPointInWindow(bt->self, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)));
    return (MRESULT)TRUE;
}

static MRESULT BtnButtonUp(BTNSTATE *bt, MPARAM mp1)
{
    if (!bt->tracking)
        return (MRESULT)TRUE;
    bt->tracking = FALSE;
    if (WinQueryCapture(HWND_DESKTOP) == bt->self)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    BOOL inside = CtlPointInWindow(bt->self, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1));
    BtnSetHilite(bt, FALSE);
    if (inside)
        BtnClick(bt);
    return (MRESULT)TRUE;
}

// Space presses the button and its release clicks; the character a Space key also types
// is the button's too, so that it does not reach the dialog.
static MRESULT BtnChar(BTNSTATE *bt, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    BOOL plain = !(flags & (KC_CTRL | KC_ALT));
    BOOL spaceKey = (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE;
    BOOL spaceChar = !(flags & KC_VIRTUALKEY) && (flags & KC_CHAR) && SHORT1FROMMP(mp2) == ' ';
    if (!plain || !(spaceKey || spaceChar) || !WinIsWindowEnabled(bt->self))
        return CtlPassChar(bt->self, mp1, mp2);
    if (spaceChar)
        return (MRESULT)TRUE;
    if (!(flags & KC_KEYUP))
    {
        if (!bt->spaceDown && !bt->tracking)
        {
            bt->spaceDown = TRUE;
            BtnSetHilite(bt, TRUE);
        }
        return (MRESULT)TRUE;
    }
    if (bt->spaceDown)
    {
        bt->spaceDown = FALSE;
        BtnSetHilite(bt, FALSE);
        BtnClick(bt);
    }
    return (MRESULT)TRUE;
}

static MRESULT BtnSetDefault(BTNSTATE *bt, BOOL on)
{
    ULONG style = CtlStyle(bt->self);
    ULONG next = on ? (style | BS_DEFAULT) : (style & ~(ULONG)BS_DEFAULT);
    if (next != style)
    {
        WinSetWindowULong(bt->self, QWL_STYLE, next);
        CtlRepaint(bt->self);
    }
    return (MRESULT)TRUE;
}

static MRESULT BtnFocus(BTNSTATE *bt, MPARAM mp2)
{
    if (!SHORT1FROMMP(mp2))
    {
        // Losing the focus while Space is held cancels the press.
        bt->spaceDown = FALSE;
        if (!bt->tracking)
            BtnSetHilite(bt, FALSE);
    }
    CtlRepaint(bt->self);
    return 0;
}

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    BTNSTATE *bt = BtnFromWindow(hwnd);
    if (!bt && msg != WM_CREATE)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg)
    {
    case WM_CREATE:         return BtnCreate(hwnd);
    case WM_DESTROY:        BtnDestroy(bt); return 0;
    case WM_PAINT:          BtnPaint(bt); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:  return BtnButtonDown(bt);
    case WM_MOUSEMOVE:      return BtnMouseMove(bt, mp1);
    case WM_BUTTON1UP:      return BtnButtonUp(bt, mp1);
    case WM_CHAR:           return BtnChar(bt, mp1, mp2);
    case WM_SETFOCUS:       return BtnFocus(bt, mp2);
    case WM_ENABLE:         CtlRepaint(hwnd); return 0;
    case BM_CLICK:          BtnClick(bt); return 0;
    case BM_SETHILITE:      { BOOL old = bt->hilited; BtnSetHilite(bt, SHORT1FROMMP(mp1) != 0); return (MRESULT)(uintptr_t)old; }
    case BM_QUERYHILITE:    return (MRESULT)(uintptr_t)bt->hilited;
    case BM_SETDEFAULT:     return BtnSetDefault(bt, SHORT1FROMMP(mp1) != 0);
    case WM_SETWINDOWPARAMS: return (MRESULT)(uintptr_t)CtlSetText(hwnd, (const WNDPARAMS *)PVOIDFROMMP(mp1));
    case WM_QUERYWINDOWPARAMS: return (MRESULT)(uintptr_t)CtlQueryText(hwnd, (WNDPARAMS *)PVOIDFROMMP(mp1));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
