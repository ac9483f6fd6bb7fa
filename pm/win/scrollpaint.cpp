// Scroll bars drawn by a control inside its own rectangle: the geometry of the track and
// thumb, and the painting of a bar (a pale grey track, raised arrow buttons at both ends and
// a raised thumb). The list box and the help window share it, so both look the same.
#include "controls.h"

PMSCROLLTHUMB PmScrollThumb(LONG barLen, LONG total, LONG shown, LONG pos)
{
    PMSCROLLTHUMB t;
    t.trackStart = PM_SCROLL_CX;
    t.trackLen = barLen - 2 * PM_SCROLL_CX;
    if (t.trackLen < 0)
        t.trackLen = 0;
    if (total <= shown || total <= 0)
    {
        t.thumbStart = t.trackStart, t.thumbLen = t.trackLen;
        return t;
    }
    t.thumbLen = (LONG)((int64_t)t.trackLen * shown / total);
    if (t.thumbLen < 8)
        t.thumbLen = t.trackLen < 8 ? t.trackLen : 8;
    LONG room = t.trackLen - t.thumbLen;
    t.thumbStart = t.trackStart + (LONG)((int64_t)room * pos / (total - shown));
    return t;
}

// A raised button with a black triangle pointing up, down, left or right.
static void SbPaintArrow(HPS hps, const RECTL *box, int dir)
{
    WinFillRect(hps, box, CLR_PALEGRAY);
    CtlDrawEdge(hps, box, FALSE);
    LONG cx = (box->xLeft + box->xRight) / 2, cy = (box->yBottom + box->yTop) / 2;
    GpiSetColor(hps, CLR_BLACK);
    for (LONG i = 0; i < 4; i++)
    {
        POINTL a, b;
        switch (dir)
        {
        case PM_SCROLL_UP:   a = {cx - i, cy + 2 - i}; b = {cx + i, cy + 2 - i}; break;
        case PM_SCROLL_DOWN: a = {cx - i, cy - 2 + i}; b = {cx + i, cy - 2 + i}; break;
        case PM_SCROLL_LEFT: a = {cx - 2 + i, cy - i}; b = {cx - 2 + i, cy + i}; break;
        default:             a = {cx + 2 - i, cy - i}; b = {cx + 2 - i, cy + i}; break;
        }
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    }
}

void PmPaintScrollBar(HPS hps, const RECTL *bar, BOOL vertical, LONG total, LONG shown, LONG pos)
{
    WinFillRect(hps, bar, CLR_PALEGRAY);
    LONG x0 = bar->xLeft, x1 = bar->xRight, y0 = bar->yBottom, y1 = bar->yTop;
    if (vertical)
    {
        RECTL up = {x0, y1 - PM_SCROLL_CX, x1, y1}, down = {x0, y0, x1, y0 + PM_SCROLL_CX};
        SbPaintArrow(hps, &up, PM_SCROLL_UP);
        SbPaintArrow(hps, &down, PM_SCROLL_DOWN);
        PMSCROLLTHUMB t = PmScrollThumb(y1 - y0, total, shown, pos);
        // the thumb runs from the top of the track downwards
        RECTL thumb = {x0, y1 - t.thumbStart - t.thumbLen, x1, y1 - t.thumbStart};
        WinFillRect(hps, &thumb, CLR_PALEGRAY);
        CtlDrawEdge(hps, &thumb, FALSE);
    }
    else
    {
        RECTL left = {x0, y0, x0 + PM_SCROLL_CX, y1}, right = {x1 - PM_SCROLL_CX, y0, x1, y1};
        SbPaintArrow(hps, &left, PM_SCROLL_LEFT);
        SbPaintArrow(hps, &right, PM_SCROLL_RIGHT);
        PMSCROLLTHUMB t = PmScrollThumb(x1 - x0, total, shown, pos);
        RECTL thumb = {x0 + t.thumbStart, y0, x0 + t.thumbStart + t.thumbLen, y1};
        WinFillRect(hps, &thumb, CLR_PALEGRAY);
        CtlDrawEdge(hps, &thumb, FALSE);
    }
}
