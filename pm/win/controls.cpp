// Registration of the control classes and the helpers the control files share.
#include "controls.h"

#include <cstring>

// Ties each control class name to its window procedure, then gives those procedures common ways to
// reach their window's owner, text, font and pixels. Button and static text lives in the window
// record: CtlSetText writes it there, CtlText lends a pointer into it, and CtlQueryText passes
// that pointer through CtlQueryTextParams to CtlCopyText. The drawing helpers take rectangles
// whose right and top edges are exclusive and turn them into inclusive pixel lines.
void PmRegisterControlClasses(HAB hab)
{
    // Each control keeps one pointer to its state record in window word QWL_USER.
    const ULONG words = sizeof(void *);
    WinRegisterClass(hab, WC_BUTTON, ButtonWndProc, 0, words);
    WinRegisterClass(hab, WC_ENTRYFIELD, EntryFieldWndProc, 0, words);
    WinRegisterClass(hab, WC_STATIC, StaticWndProc, 0, words);
    WinRegisterClass(hab, WC_LISTBOX, ListBoxWndProc, 0, words);
    WinRegisterClass(hab, WC_MENU, MenuWndProc, 0, words);
    WinRegisterClass(hab, MB_ICON_CLASS, MsgBoxIconWndProc, 0, words);
}

HWND CtlOwner(HWND hwnd)
{
    return WinQueryWindow(hwnd, QW_OWNER);
}

USHORT CtlId(HWND hwnd)
{
    return WinQueryWindowUShort(hwnd, QWS_ID);
}

ULONG CtlStyle(HWND hwnd)
{
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

MRESULT CtlNotify(HWND hwnd, USHORT code, MPARAM mp2)
{
    HWND owner = CtlOwner(hwnd);
    if (!owner)
        return 0;
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(CtlId(hwnd), code), mp2);
}

MRESULT CtlPassChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    // The default procedure hands the key to the owner, or the parent without one.
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

void CtlRepaint(HWND hwnd)
{
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

const char *CtlText(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    return w ? w->text.c_str() : "";
}

BOOL CtlSetText(HWND hwnd, const WNDPARAMS *wp)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !wp || !(wp->fsStatus & WPM_TEXT))
        return FALSE;
    // cchText is the length whether or not WPM_CCHTEXT says so; a NUL before it ends the text.
    size_t n = wp->pszText ? strnlen(wp->pszText, wp->cchText) : 0;
    const char *text = wp->pszText ? wp->pszText : "";
    bool same = w->text.size() == n && memcmp(w->text.data(), text, n) == 0;
    w->text.assign(text, n);
    CtlRepaint(hwnd);
    if (!same)
        PmAccWindowTextSet(hwnd);
    return TRUE;
}

BOOL CtlQueryText(HWND hwnd, WNDPARAMS *wp)
{
    const char *text = CtlText(hwnd);
    return CtlQueryTextParams(text, (LONG)strlen(text), wp);
}

std::string CtlTakeText(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    std::string text;
    // Swapping with an empty string hands the text over and empties the record in one step, so two
    // copies can't drift apart.
    if (w)
        text.swap(w->text);
    return text;
}

LONG CtlCopyText(char *buf, LONG max, const char *text, LONG len)
{
    if (!buf || max <= 0)
        return 0;
    // One byte is kept for the NUL: with max 8 and len 10, 7 bytes are copied and the NUL goes in
    // buf[7].
    LONG n = len < max - 1 ? len : max - 1;
    if (n < 0)
        n = 0;
    if (n)
        memcpy(buf, text, (size_t)n);
    buf[n] = 0;
    return n;
}

BOOL CtlQueryTextParams(const char *text, LONG len, WNDPARAMS *wp)
{
    if (!wp)
        return FALSE;
    // On entry cchText is the buffer's size, on return the bytes copied. When both flags are set
    // the text wins, so the full length is reported only if WPM_CCHTEXT comes without WPM_TEXT.
    if (wp->fsStatus & WPM_TEXT)
        wp->cchText = (ULONG)CtlCopyText(wp->pszText, (LONG)wp->cchText, text, len);
    else if (wp->fsStatus & WPM_CCHTEXT)
        wp->cchText = (ULONG)len;
    if (wp->fsStatus & WPM_CTLDATA)
        wp->cbCtlData = 0;
    if (wp->fsStatus & WPM_PRESPARAMS)
        wp->cbPresParams = 0;
    return TRUE;
}

LONG CtlTextWidth(HPS hps, const char *text, LONG n)
{
    if (n <= 0)
        return 0;
    POINTL box[TXTBOX_COUNT] = {};
    if (!GpiQueryTextBox(hps, n, text, TXTBOX_COUNT, box))
        return 0;
    return box[TXTBOX_CONCAT].x;
}

void CtlQueryMetrics(HWND hwnd, FONTMETRICS *fm)
{
    // Zeroed first, so that the fallbacks below also apply when no presentation space is had.
    memset(fm, 0, sizeof *fm);
    HPS hps = WinGetPS(hwnd);
    if (hps)
    {
        GpiQueryFontMetrics(hps, sizeof *fm, fm);
        WinReleasePS(hps);
    }
    // A font that reports nothing still needs a usable line.
    if (fm->lMaxBaselineExt <= 0)
        fm->lMaxBaselineExt = 16;
    if (fm->lAveCharWidth <= 0)
        fm->lAveCharWidth = 8;
}

BOOL CtlPointInWindow(HWND hwnd, LONG x, LONG y)
{
    RECTL r;
    if (!WinQueryWindowRect(hwnd, &r))
        return FALSE;
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// Draws in the colour set last, so callers call GpiSetColor first.
static void CtlLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL a = {x0, y0}, b = {x1, y1};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
}

void CtlDrawEdge(HPS hps, const RECTL *r, BOOL sunken)
{
    // The last pixel inside: an xRight of 10 gives 9. An empty rectangle draws nothing.
    LONG right = r->xRight - 1, top = r->yTop - 1;
    if (right < r->xLeft || top < r->yBottom)
        return;
    GpiSetColor(hps, sunken ? CLR_WHITE : CLR_DARKGRAY);
    CtlLine(hps, r->xLeft, r->yBottom, right, r->yBottom);
    CtlLine(hps, right, r->yBottom, right, top);
    GpiSetColor(hps, sunken ? CLR_DARKGRAY : CLR_WHITE);
    // Stops one pixel short, as the left line starts one pixel up, so that the corners shared with
    // the bottom and right lines keep their colour.
    CtlLine(hps, r->xLeft, top, right - 1, top);
    CtlLine(hps, r->xLeft, r->yBottom + 1, r->xLeft, top);
}

void CtlDrawRectOutline(HPS hps, const RECTL *r, LONG color)
{
    LONG right = r->xRight - 1, top = r->yTop - 1;
    if (right < r->xLeft || top < r->yBottom)
        return;
    GpiSetColor(hps, color);
    CtlLine(hps, r->xLeft, r->yBottom, right, r->yBottom);
    CtlLine(hps, right, r->yBottom, right, top);
    CtlLine(hps, right, top, r->xLeft, top);
    CtlLine(hps, r->xLeft, top, r->xLeft, r->yBottom);
}
