// WC_STATIC: text, group boxes, frames and rectangles. Static controls never take the
// focus and ignore input; each primary style has its own painting function.
#include "controls.h"

#include <cstdlib>

struct STSTATE                  // window word QWL_USER, from WM_CREATE to WM_DESTROY
{
    HWND  self;                 // its text is the window record's (CtlText)
};

typedef void (*STPAINTFN)(STSTATE *st, HPS hps, const RECTL *r, ULONG style);

#define ST_PRIMARY_MASK 0x000Fu
// The DT_ flags a text static takes from its style.
#define ST_TEXT_FLAGS (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC | \
                       DT_WORDBREAK | DT_UNDERSCORE | DT_STRIKEOUT)
#define ST_BACKGROUND CLR_PALEGRAY          // the dialog background
#define ST_FOREGROUND CLR_BLACK

static STSTATE *StFromWindow(HWND hwnd)
{
    return (STSTATE *)WinQueryWindowPtr(hwnd, QWL_USER);
}

// One line, or with DT_WORDBREAK as many lines as the words need, from the top down.
static void StPaintText(STSTATE *st, HPS hps, const RECTL *r, ULONG style)
{
    WinFillRect(hps, r, ST_BACKGROUND);
    ULONG flags = style & ST_TEXT_FLAGS;
    const char *text = CtlText(st->self);
    LONG len = (LONG)strlen(text);
    if (!(flags & DT_WORDBREAK))
    {
        RECTL box = *r;
        // A box lower than the font's line (a one-line text of 8 dialog units) loses the
        // room above the capitals rather than the descenders: the line is centred in it.
        if (!(flags & (DT_VCENTER | DT_BOTTOM)))
        {
            FONTMETRICS fm;
            memset(&fm, 0, sizeof fm);
            GpiQueryFontMetrics(hps, sizeof fm, &fm);
            if (fm.lMaxBaselineExt > r->yTop - r->yBottom)
                flags |= DT_VCENTER;
        }
        WinDrawText(hps, len, text, &box, ST_FOREGROUND, ST_BACKGROUND, flags);
        return;
    }
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    LONG lineH = fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 16;
    flags &= ~(ULONG)(DT_VCENTER | DT_BOTTOM);
    RECTL box = *r;
    for (LONG done = 0; done < len && box.yTop > r->yBottom; box.yTop -= lineH)
    {
        RECTL line = box;
        LONG used = WinDrawText(hps, len - done, text + done, &line, ST_FOREGROUND, ST_BACKGROUND, flags);
        if (used <= 0)
            break;
        done += used;
    }
}

// An etched frame whose top line runs through the middle of the caption, the caption
// cutting it at the top left.
static void StPaintGroupBox(STSTATE *st, HPS hps, const RECTL *r, ULONG style)
{
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    LONG lineH = fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 16;
    LONG frameTop = r->yTop - lineH / 2;
    if (frameTop < r->yBottom + 2)
        frameTop = r->yTop;
    RECTL dark = {r->xLeft, r->yBottom + 1, r->xRight - 1, frameTop};
    RECTL light = {r->xLeft + 1, r->yBottom, r->xRight, frameTop - 1};
    CtlDrawRectOutline(hps, &dark, CLR_DARKGRAY);
    CtlDrawRectOutline(hps, &light, CLR_WHITE);
    const char *text = CtlText(st->self);
    LONG len = (LONG)strlen(text);
    if (!len)
        return;
    LONG textW = CtlTextWidth(hps, text, len);
    RECTL cap = {r->xLeft + 6, r->yTop - lineH, r->xLeft + 6 + textW + 4, r->yTop};
    if (cap.xRight > r->xRight - 2)
        cap.xRight = r->xRight - 2;
    if (cap.xRight <= cap.xLeft)
        return;
    WinFillRect(hps, &cap, ST_BACKGROUND);
    cap.xLeft += 2;
    WinDrawText(hps, len, text, &cap, ST_FOREGROUND, ST_BACKGROUND, DT_LEFT | DT_TOP | DT_MNEMONIC);
}

static void StFill(HPS hps, const RECTL *r, LONG color)
{
    WinFillRect(hps, r, color);
}

static void StPaintFgndRect(STSTATE *, HPS hps, const RECTL *r, ULONG) { StFill(hps, r, ST_FOREGROUND); }
static void StPaintBkgndRect(STSTATE *, HPS hps, const RECTL *r, ULONG) { StFill(hps, r, ST_BACKGROUND); }
static void StPaintHalftoneRect(STSTATE *, HPS hps, const RECTL *r, ULONG) { StFill(hps, r, CLR_DARKGRAY); }
// A frame is a one-pixel outline, so a frame one pixel high is a horizontal line.
static void StPaintFgndFrame(STSTATE *, HPS hps, const RECTL *r, ULONG) { CtlDrawRectOutline(hps, r, ST_FOREGROUND); }
static void StPaintBkgndFrame(STSTATE *, HPS hps, const RECTL *r, ULONG) { CtlDrawRectOutline(hps, r, CLR_WHITE); }
static void StPaintHalftoneFrame(STSTATE *, HPS hps, const RECTL *r, ULONG) { CtlDrawRectOutline(hps, r, CLR_DARKGRAY); }

// Style 0 and the icon and bitmap styles draw nothing.
static const STPAINTFN StPainters[ST_PRIMARY_MASK + 1] = {
    nullptr,                // 0
    StPaintText,            // SS_TEXT
    StPaintGroupBox,        // SS_GROUPBOX
    nullptr,                // SS_ICON
    nullptr,                // SS_BITMAP
    StPaintFgndRect,        // SS_FGNDRECT
    StPaintHalftoneRect,    // SS_HALFTONERECT
    StPaintBkgndRect,       // SS_BKGNDRECT
    StPaintFgndFrame,       // SS_FGNDFRAME
    StPaintHalftoneFrame,   // SS_HALFTONEFRAME
    StPaintBkgndFrame,      // SS_BKGNDFRAME
    nullptr,                // SS_SYSICON
    nullptr, nullptr, nullptr, nullptr,
};

static void StPaint(STSTATE *st)
{
    HPS hps = WinBeginPaint(st->self, NULLHANDLE, nullptr);
    if (!hps)
        return;
    ULONG style = CtlStyle(st->self);
    STPAINTFN paint = StPainters[style & ST_PRIMARY_MASK];
    RECTL r;
    WinQueryWindowRect(st->self, &r);
    if (paint && (style & WS_VISIBLE) && r.xRight > 0 && r.yTop > 0)
        paint(st, hps, &r, style);
    WinEndPaint(hps);
}

static MRESULT StCreate(HWND hwnd)
{
    STSTATE *st = (STSTATE *)calloc(1, sizeof(STSTATE));
    if (!st)
        return (MRESULT)TRUE;
    st->self = hwnd;
    WinSetWindowPtr(hwnd, QWL_USER, st);
    return 0;
}

static void StDestroy(STSTATE *st)
{
    WinSetWindowPtr(st->self, QWL_USER, nullptr);
    free(st);
}

// The focus is handed straight back: a static control is never the focus window.
static MRESULT StFocus(STSTATE *st, MPARAM mp1, MPARAM mp2)
{
    HWND other = HWNDFROMMP(mp1);
    if (SHORT1FROMMP(mp2) && other && other != st->self && WinIsWindow(WinQueryAnchorBlock(st->self), other))
        WinSetFocus(HWND_DESKTOP, other);
    return 0;
}

// A static control is transparent to the mouse: a group box lies over the controls it
// frames, so a press on it belongs to the window beneath the pointer, a later sibling or
// else the parent. The window that takes the press captures the pointer for the rest.
static MRESULT StPassMouse(STSTATE *st, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HWND parent = WinQueryWindow(st->self, QW_PARENT);
    POINTL pt = {(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(st->self, parent, &pt, 1);
    HWND target = parent;
    for (HWND sib = WinQueryWindow(st->self, QW_NEXT); sib; sib = WinQueryWindow(sib, QW_NEXT))
    {
        SWP swp;
        if (!WinIsWindowVisible(sib) || !WinQueryWindowPos(sib, &swp))
            continue;
        if (pt.x < swp.x || pt.x >= swp.x + swp.cx || pt.y < swp.y || pt.y >= swp.y + swp.cy)
            continue;
        POINTL in = {pt.x - swp.x, pt.y - swp.y};
        HWND hit = WinWindowFromPoint(sib, &in, TRUE);
        target = hit ? hit : sib;
        break;
    }
    if (!target || target == HWND_DESKTOP)
        return (MRESULT)FALSE;
    POINTL at = {(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(st->self, target, &at, 1);
    return WinSendMsg(target, msg, MPFROM2SHORT(at.x, at.y), mp2);
}

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    STSTATE *st = StFromWindow(hwnd);
    if (!st && msg != WM_CREATE)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg)
    {
    case WM_CREATE:         return StCreate(hwnd);
    case WM_DESTROY:        StDestroy(st); return 0;
    case WM_PAINT:          StPaint(st); return 0;
    case WM_SETFOCUS:       return StFocus(st, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DOWN:
    case WM_BUTTON3UP:
    case WM_BUTTON3DBLCLK:
    case WM_MOUSEMOVE:      return StPassMouse(st, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS: return (MRESULT)(uintptr_t)CtlSetText(hwnd, (const WNDPARAMS *)PVOIDFROMMP(mp1));
    case WM_QUERYWINDOWPARAMS: return (MRESULT)(uintptr_t)CtlQueryText(hwnd, (WNDPARAMS *)PVOIDFROMMP(mp1));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
