// The list box's geometry and drawing: its metrics, where the rows and scroll bars lie,
// the scroll position kept within the rows, and how the rows, bars and frame are painted.
#include "listboxinternal.h"

#define LD_FRAME        1       // the dark frame round the control, pixels
#define LD_TEXT_X       2       // text inset from the row's left edge

// ---- geometry

static void LdLoadMetrics(LBSTATE *lb)
{
    if (lb->haveMetrics)
        return;
    FONTMETRICS fm;
    CtlQueryMetrics(lb->self, &fm);
    lb->rowH = fm.lMaxBaselineExt;
    lb->descent = fm.lMaxDescender > 0 ? fm.lMaxDescender : lb->rowH / 4;
    lb->charW = fm.lAveCharWidth;
    HPS hps = WinGetPS(lb->self);
    for (int c = 0; c < 256; c++)
    {
        char ch = (char)c;
        lb->widths[c] = hps ? CtlTextWidth(hps, &ch, 1) : lb->charW;
    }
    if (hps)
        WinReleasePS(hps);
    lb->haveMetrics = TRUE;
}

// The widest row, measured again only after the rows changed.
static LONG LdMaxTextWidth(LBSTATE *lb)
{
    if (!lb->contentDirty)
        return lb->contentW;
    LONG w = 0;
    for (const char *s : lb->items)
    {
        LONG tw = 0;
        for (const unsigned char *p = (const unsigned char *)s; *p; p++)
            tw += lb->widths[*p];
        if (tw > w)
            w = tw;
    }
    lb->contentW = w + 2 * LD_TEXT_X;
    lb->contentDirty = FALSE;
    return lb->contentW;
}

LBLAYOUT LbLayout(LBSTATE *lb)
{
    LdLoadMetrics(lb);
    LBLAYOUT l;
    WinQueryWindowRect(lb->self, &l.inner);
    l.inner.xLeft += LD_FRAME, l.inner.yBottom += LD_FRAME;
    l.inner.xRight -= LD_FRAME, l.inner.yTop -= LD_FRAME;
    if (l.inner.xRight < l.inner.xLeft)
        l.inner.xRight = l.inner.xLeft;
    if (l.inner.yTop < l.inner.yBottom)
        l.inner.yTop = l.inner.yBottom;
    l.rows = l.inner;
    LONG w = l.inner.xRight - l.inner.xLeft, h = l.inner.yTop - l.inner.yBottom;
    BOOL horz = (CtlStyle(lb->self) & LS_HORZSCROLL) != 0;
    l.contentW = horz ? LdMaxTextWidth(lb) : 0;
    l.vbar = l.hbar = FALSE;
    // Each bar takes room from the other direction, so decide twice.
    for (int pass = 0; pass < 2; pass++)
    {
        LONG rowsH = h - (l.hbar ? LB_SBW : 0);
        LONG rowsW = w - (l.vbar ? LB_SBW : 0);
        l.vbar = LbCount(lb) * lb->rowH > rowsH && w > LB_SBW;
        l.hbar = horz && l.contentW > rowsW && h > LB_SBW;
    }
    if (l.vbar)
        l.rows.xRight -= LB_SBW;
    if (l.hbar)
        l.rows.yBottom += LB_SBW;
    l.visible = (l.rows.yTop - l.rows.yBottom) / lb->rowH;
    if (l.visible < 1)
        l.visible = 1;
    return l;
}

static void LdClampTop(LBSTATE *lb, const LBLAYOUT *l)
{
    LONG maxTop = LbCount(lb) - l->visible;
    if (lb->top > maxTop)
        lb->top = maxTop;
    if (lb->top < 0)
        lb->top = 0;
    LONG maxX = l->contentW - (l->rows.xRight - l->rows.xLeft);
    if (lb->xScroll > maxX)
        lb->xScroll = maxX;
    if (lb->xScroll < 0)
        lb->xScroll = 0;
}

void LbSetTop(LBSTATE *lb, LONG top)
{
    LBLAYOUT l = LbLayout(lb);
    LONG old = lb->top;
    lb->top = top;
    LdClampTop(lb, &l);
    if (lb->top != old)
        CtlRepaint(lb->self);
}

void LbScrollX(LBSTATE *lb, LONG dx)
{
    LBLAYOUT l = LbLayout(lb);
    LONG old = lb->xScroll;
    lb->xScroll += dx;
    LdClampTop(lb, &l);
    if (lb->xScroll != old)
        CtlRepaint(lb->self);
}

void LbEnsureVisible(LBSTATE *lb, LONG index)
{
    if (index < 0)
        return;
    LBLAYOUT l = LbLayout(lb);
    if (index < lb->top)
        lb->top = index;
    else if (index >= lb->top + l.visible)
        lb->top = index - l.visible + 1;
    LdClampTop(lb, &l);
}

// ---- painting

static void LdPaintVBar(LBSTATE *lb, HPS hps, const LBLAYOUT *l)
{
    RECTL bar = {l->rows.xRight, l->rows.yBottom, l->rows.xRight + LB_SBW, l->rows.yTop};
    PmPaintScrollBar(hps, &bar, TRUE, LbCount(lb), l->visible, lb->top);
}

static void LdPaintHBar(LBSTATE *lb, HPS hps, const LBLAYOUT *l)
{
    LONG y0 = l->inner.yBottom;
    RECTL bar = {l->rows.xLeft, y0, l->rows.xRight, y0 + LB_SBW};
    LONG w = l->rows.xRight - l->rows.xLeft;
    PmPaintScrollBar(hps, &bar, FALSE, l->contentW, w, lb->xScroll);
    if (l->vbar)
    {
        RECTL corner = {l->rows.xRight, y0, l->rows.xRight + LB_SBW, y0 + LB_SBW};
        WinFillRect(hps, &corner, CLR_PALEGRAY);
    }
}

// The 1-pixel dark frame round the whole control, so that the list has an edge over any
// background.
static void LdPaintFrame(LBSTATE *lb, HPS hps)
{
    RECTL r;
    WinQueryWindowRect(lb->self, &r);
    CtlDrawRectOutline(hps, &r, CLR_DARKGRAY);
}

static void LdPaintRows(LBSTATE *lb, HPS hps, const LBLAYOUT *l)
{
    WinFillRect(hps, &l->rows, CLR_WHITE);
    // Only whole rows are shown: a row cut by the bottom edge or a scroll bar is left out,
    // so that no row is half readable. A list lower than one row still shows its top row.
    LONG y = l->rows.yTop;
    for (LONG i = lb->top; i < LbCount(lb) && (i == lb->top || y - lb->rowH >= l->rows.yBottom);
         i++, y -= lb->rowH)
    {
        RECTL row = {l->rows.xLeft, y - lb->rowH, l->rows.xRight, y};
        if (row.yBottom < l->rows.yBottom)
            row.yBottom = l->rows.yBottom;
        BOOL sel = i == lb->selected;
        if (sel)
            WinFillRect(hps, &row, CLR_DARKBLUE);
        GpiSetColor(hps, sel ? CLR_WHITE : CLR_BLACK);
        POINTL at = {l->rows.xLeft + LD_TEXT_X - lb->xScroll, y - lb->rowH + lb->descent};
        const char *s = lb->items[(size_t)i];
        LONG n = (LONG)strlen(s);
        if (n)
            GpiCharStringAt(hps, &at, n, s);
        if (sel && lb->focused)
        {
            RECTL focus = {row.xLeft, row.yBottom, row.xRight, row.yTop};
            CtlDrawRectOutline(hps, &focus, CLR_PALEGRAY);
        }
    }
    // Text scrolled out at the left is painted over by the clear margins.
    if (l->hbar || lb->xScroll)
    {
        RECTL m = {l->rows.xLeft, l->rows.yBottom, l->rows.xLeft + 1, l->rows.yTop};
        WinFillRect(hps, &m, CLR_WHITE);
    }
}

void LbPaint(LBSTATE *lb)
{
    HPS hps = WinBeginPaint(lb->self, NULLHANDLE, nullptr);
    if (!hps)
        return;
    LBLAYOUT l = LbLayout(lb);
    LdClampTop(lb, &l);
    LdPaintRows(lb, hps, &l);
    if (l.vbar)
        LdPaintVBar(lb, hps, &l);
    if (l.hbar)
        LdPaintHBar(lb, hps, &l);
    LdPaintFrame(lb, hps);
    WinEndPaint(hps);
}
