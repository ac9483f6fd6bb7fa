// The menu control's layout and drawing: where each item of a bar or a pull-down lies,
// the size a pull-down needs, and how both are painted.
#include "menuinternal.h"

#define MD_BORDER     2         // pull-down frame, pixels
#define MD_CHECK_W    18        // check mark column
#define MD_TEXT_PAD   14        // right of the text
#define MD_ACCEL_GAP  24        // between an item's text and its key text (after a tab)
#define MD_SEP_H      7
#define MD_BAR_PAD    12

// ---- metrics and layout

static void MdLoadMetrics(MNSTATE *mn)
{
    if (mn->haveMetrics)
        return;
    FONTMETRICS fm;
    CtlQueryMetrics(mn->self, &fm);
    mn->rowH = fm.lMaxBaselineExt + 4;
    mn->haveMetrics = TRUE;
}

static LONG MdTextWidth(HWND hwnd, const char *text, LONG n)
{
    HPS hps = WinGetPS(hwnd);
    if (!hps)
        return n * 8;
    // The mnemonic marks take no room.
    LONG w = 0, runStart = 0;
    for (LONG i = 0; i <= n; i++)
    {
        if (i == n || text[i] == '~')
        {
            w += CtlTextWidth(hps, text + runStart, i - runStart);
            runStart = i + 1;
        }
    }
    WinReleasePS(hps);
    return w;
}

static LONG MdTabAt(const char *text)
{
    const char *t = strchr(text, '\t');
    return t ? (LONG)(t - text) : -1;
}

static LONG MdItemHeight(MNSTATE *mn, const MNITEM &it)
{
    MdLoadMetrics(mn);
    return (it.mi.afStyle & MIS_SEPARATOR) ? MD_SEP_H : mn->rowH;
}

// A pull-down item's rectangle in the pull-down, rows from the top.
RECTL MnPopupItemRect(MNSTATE *mn, LONG index)
{
    RECTL r;
    WinQueryWindowRect(mn->self, &r);
    LONG y = r.yTop - MD_BORDER;
    for (LONG i = 0; i < index; i++)
        y -= MdItemHeight(mn, mn->items[(size_t)i]);
    RECTL it = {MD_BORDER, y - MdItemHeight(mn, mn->items[(size_t)index]), r.xRight - MD_BORDER, y};
    return it;
}

SIZEL MnPopupSize(MNSTATE *mn)
{
    LONG textW = 0, accelW = 0, h = 2 * MD_BORDER;
    for (const MNITEM &it : mn->items)
    {
        h += MdItemHeight(mn, it);
        if (it.mi.afStyle & MIS_SEPARATOR)
            continue;
        LONG len = (LONG)strlen(it.text), tab = MdTabAt(it.text);
        LONG main = MdTextWidth(mn->self, it.text, tab < 0 ? len : tab);
        LONG acc = tab < 0 ? 0 : MdTextWidth(mn->self, it.text + tab + 1, len - tab - 1);
        if (main > textW) textW = main;
        if (acc > accelW) accelW = acc;
    }
    SIZEL s;
    s.cx = 2 * MD_BORDER + MD_CHECK_W + textW + (accelW ? MD_ACCEL_GAP + accelW : 0) + MD_TEXT_PAD;
    s.cy = h;
    return s;
}

// An item of a bar without text is a square button (the system menu).
RECTL MnBarItemRect(MNSTATE *mn, LONG index)
{
    RECTL r;
    WinQueryWindowRect(mn->self, &r);
    LONG x = 0;
    RECTL it = r;
    for (LONG i = 0; i <= index; i++)
    {
        const MNITEM &m = mn->items[(size_t)i];
        LONG w;
        if (m.mi.afStyle & MIS_SEPARATOR)
            w = 6;
        else if (!m.text[0])
            w = r.yTop;
        else
            w = MdTextWidth(mn->self, m.text, (LONG)strlen(m.text)) + MD_BAR_PAD;
        it.xLeft = x;
        it.xRight = x + w;
        x += w;
    }
    return it;
}

LONG MnItemAt(MNSTATE *mn, LONG x, LONG y)
{
    for (LONG i = 0; i < MnCount(mn); i++)
    {
        RECTL r = mn->popup ? MnPopupItemRect(mn, i) : MnBarItemRect(mn, i);
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
            return i;
    }
    return -1;
}

// ---- painting

static void MdPaintPopupItem(MNSTATE *mn, HPS hps, LONG index)
{
    const MNITEM &it = mn->items[(size_t)index];
    RECTL r = MnPopupItemRect(mn, index);
    if (it.mi.afStyle & MIS_SEPARATOR)
    {
        LONG y = (r.yBottom + r.yTop) / 2;
        POINTL a = {r.xLeft + 2, y}, b = {r.xRight - 3, y};
        GpiSetColor(hps, CLR_DARKGRAY);
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        a.y = b.y = y - 1;
        GpiSetColor(hps, CLR_WHITE);
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        return;
    }
    BOOL hi = index == mn->hilite;
    LONG back = hi ? CLR_DARKBLUE : CLR_PALEGRAY;
    LONG fore = (it.mi.afAttribute & MIA_DISABLED) ? CLR_DARKGRAY : hi ? CLR_WHITE : CLR_BLACK;
    WinFillRect(hps, &r, back);
    if (it.mi.afAttribute & MIA_CHECKED)
    {
        RECTL c = {r.xLeft, r.yBottom, r.xLeft + MD_CHECK_W, r.yTop};
        WinDrawText(hps, 1, "\xFB", &c, fore, back, DT_CENTER | DT_VCENTER);
    }
    LONG len = (LONG)strlen(it.text), tab = MdTabAt(it.text);
    RECTL t = {r.xLeft + MD_CHECK_W, r.yBottom, r.xRight - MD_TEXT_PAD / 2, r.yTop};
    WinDrawText(hps, tab < 0 ? len : tab, it.text, &t, fore, back, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (tab >= 0)
        WinDrawText(hps, len - tab - 1, it.text + tab + 1, &t, fore, back, DT_RIGHT | DT_VCENTER | DT_MNEMONIC);
}

static void MdPaintPopup(MNSTATE *mn, HPS hps, const RECTL *r)
{
    WinFillRect(hps, r, CLR_PALEGRAY);
    CtlDrawRectOutline(hps, r, CLR_BLACK);
    RECTL in = {r->xLeft + 1, r->yBottom + 1, r->xRight - 1, r->yTop - 1};
    CtlDrawEdge(hps, &in, FALSE);
    for (LONG i = 0; i < MnCount(mn); i++)
        MdPaintPopupItem(mn, hps, i);
}

// The system menu button: a raised square with a short bar across its middle.
static void MdPaintSysButton(HPS hps, const RECTL *r, BOOL open)
{
    WinFillRect(hps, r, CLR_PALEGRAY);
    CtlDrawEdge(hps, r, open);
    LONG w = r->xRight - r->xLeft, h = r->yTop - r->yBottom;
    RECTL bar = {r->xLeft + w / 4, r->yBottom + h / 2 - 2, r->xRight - w / 4, r->yBottom + h / 2 + 1};
    if (open)
        bar.xLeft++, bar.xRight++, bar.yBottom--, bar.yTop--;
    WinFillRect(hps, &bar, CLR_WHITE);
    CtlDrawRectOutline(hps, &bar, CLR_BLACK);
}

static void MdPaintBar(MNSTATE *mn, HPS hps, const RECTL *r)
{
    WinFillRect(hps, r, CLR_PALEGRAY);
    for (LONG i = 0; i < MnCount(mn); i++)
    {
        const MNITEM &it = mn->items[(size_t)i];
        RECTL ir = MnBarItemRect(mn, i);
        BOOL open = i == mn->openItem || i == mn->hilite;
        if (it.mi.afStyle & MIS_SEPARATOR)
            continue;
        if (!it.text[0])
        {
            MdPaintSysButton(hps, &ir, open);
            continue;
        }
        LONG back = open ? CLR_DARKBLUE : CLR_PALEGRAY;
        LONG fore = (it.mi.afAttribute & MIA_DISABLED) ? CLR_DARKGRAY : open ? CLR_WHITE : CLR_BLACK;
        WinFillRect(hps, &ir, back);
        WinDrawText(hps, (LONG)strlen(it.text), it.text, &ir, fore, back, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    }
}

void MnPaint(MNSTATE *mn)
{
    HPS hps = WinBeginPaint(mn->self, NULLHANDLE, nullptr);
    if (!hps)
        return;
    RECTL r;
    WinQueryWindowRect(mn->self, &r);
    if (r.xRight > 0 && r.yTop > 0)
    {
        if (mn->popup)
            MdPaintPopup(mn, hps, &r);
        else
            MdPaintBar(mn, hps, &r);
    }
    WinEndPaint(hps);
}
