// Presentation spaces: their handle table, state (colour, position, character box), clipping
// and the clipped rectangle fill that every other drawing call builds on.
#include "gpiinternal.h"

#include <algorithm>

// ---- presentation spaces

// Never destroyed: presentation spaces still open at exit stay reachable, not torn down
// behind their owners' backs.
static GPIHANDLES &PsTable = *GpiNewHandleTable(GPI_HTAG_PS);

LONG GpiLivePresentationSpaces(void)
{
    return GpiHandleCount(&PsTable);
}

GPIPS *GpiPSFromHandle(HPS hps)
{
    return (GPIPS *)GpiHandleFind(&PsTable, hps);
}

BOOL GpiIsValidPS(HPS hps)
{
    return GpiPSFromHandle(hps) != nullptr;
}

// Shared by creation and reset. It leaves the framebuffer, origin, clip and handle alone, so a
// reset space still draws to the same place.
static void PsSetDefaults(GPIPS *ps)
{
    ps->color = CLR_NEUTRAL;
    ps->backColor = CLR_BACKGROUND;
    ps->pos.x = 0;
    ps->pos.y = 0;
    ps->charBox.cx = GPI_DEFAULT_CHARBOX;
    ps->charBox.cy = GPI_DEFAULT_CHARBOX;
}

HPS GpiCreateInternalPS(PMFRAMEBUFFER *fb, LONG originX, LONG originY)
{
    GPIPS *ps = new GPIPS();
    ps->fb = fb;
    ps->originX = originX;
    ps->originY = originY;
    ps->clipSet = false;
    PsSetDefaults(ps);
    ps->handle = GpiHandleAlloc(&PsTable, ps);
    // The table was full and holds no pointer to ps, so it is deleted here.
    if (!ps->handle)
    {
        delete ps;
        return NULLHANDLE;
    }
    return ps->handle;
}

void GpiDestroyInternalPS(HPS hps)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps)
        return;
    // The slot is emptied before the delete, so the table never holds a pointer to a deleted
    // space.
    GpiHandleFree(&PsTable, hps);
    delete ps;
}

void GpiResetInternalPS(HPS hps)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (ps)
        PsSetDefaults(ps);
}

void GpiSetInternalFramebuffer(HPS hps, PMFRAMEBUFFER *fb, LONG originX, LONG originY)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps)
        return;
    // The clip is kept in device coordinates; it follows the window's origin.
    LONG dx = originX - ps->originX, dy = originY - ps->originY;
    // Must run before the new origin is stored, as the shift is the difference from the old one:
    // moving originX from 10 to 25 takes an xLeft of 12 to 27.
    for (RECTL &r : ps->clip)
    {
        r.xLeft += dx;
        r.xRight += dx;
        r.yBottom += dy;
        r.yTop += dy;
    }
    ps->fb = fb;
    ps->originX = originX;
    ps->originY = originY;
}

// Right and top edges are exclusive, so rectangles that only touch do not intersect. The result is
// built in a local and stored only on success, which lets out be one of the inputs, as
// GpiEffectiveClip does with fbRect.
static bool PsIntersect(const RECTL &a, const RECTL &b, RECTL *out)
{
    RECTL r;
    r.xLeft = std::max(a.xLeft, b.xLeft);
    r.yBottom = std::max(a.yBottom, b.yBottom);
    r.xRight = std::min(a.xRight, b.xRight);
    r.yTop = std::min(a.yTop, b.yTop);
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop)
        return false;
    *out = r;
    return true;
}

// Appends the parts of r outside cut (up to four bands).
static void PsSubtract(const RECTL &r, const RECTL &cut, std::vector<RECTL> &out)
{
    RECTL in;
    if (!PsIntersect(r, cut, &in))
    {
        out.push_back(r);
        return;
    }
    // The top and bottom bands take r's full width and the side bands only the height of the cut,
    // so no two overlap. Cutting (2,3)-(6,7) from (0,0)-(10,10) leaves rows 7 to 10 and 0 to 3
    // whole, then columns 0 to 2 and 6 to 10 between them.
    if (r.yTop > in.yTop)
        out.push_back({r.xLeft, in.yTop, r.xRight, r.yTop});
    if (r.yBottom < in.yBottom)
        out.push_back({r.xLeft, r.yBottom, r.xRight, in.yBottom});
    if (r.xLeft < in.xLeft)
        out.push_back({r.xLeft, in.yBottom, in.xLeft, in.yTop});
    if (r.xRight > in.xRight)
        out.push_back({in.xRight, in.yBottom, r.xRight, in.yTop});
}

// The rectangles are made disjoint, so that blending text is never applied twice.
void GpiSetInternalClip(HPS hps, const RECTL *rects, LONG count)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps)
        return;
    // Set even when no rectangle follows: an empty clip with clipSet true hides all drawing, while
    // clipSet false means the whole framebuffer.
    ps->clipSet = true;
    ps->clip.clear();
    std::vector<RECTL> pieces, next;
    for (LONG i = 0; rects && i < count; i++)
    {
        RECTL r = rects[i];
        if (r.xLeft >= r.xRight || r.yBottom >= r.yTop)
            continue;
        r.xLeft += ps->originX;
        r.xRight += ps->originX;
        r.yBottom += ps->originY;
        r.yTop += ps->originY;
        // The new rectangle is whittled down by each one already kept, and only what is left over
        // joins the clip, after the loop that reads it.
        pieces.assign(1, r);
        for (const RECTL &have : ps->clip)
        {
            next.clear();
            for (const RECTL &p : pieces)
                PsSubtract(p, have, next);
            pieces.swap(next);
            if (pieces.empty())
                break;
        }
        ps->clip.insert(ps->clip.end(), pieces.begin(), pieces.end());
    }
}

// Fills out with non-empty device rectangles inside the framebuffer, the clip and bound (null for
// no bound), and returns their number. Pass opaque only when every pixel of those pieces will be
// overwritten. A caller must not use the pixels before this call, since it may realize or reclaim
// them.
int GpiEffectiveClip(const GPIPS *ps, const RECTL *bound, RECTL *out, int max, bool opaque)
{
    PMFRAMEBUFFER *fb = ps->fb;
    if (!fb || fb->width <= 0 || fb->height <= 0 || (!fb->pixels && !fb->realize))
        return 0;
    RECTL fbRect = {0, 0, fb->width, fb->height};
    if (bound && !PsIntersect(fbRect, *bound, &fbRect))
        return 0;
    int n = 0;
    if (!ps->clipSet)
    {
        if (max < 1)
            return 0;
        out[n++] = fbRect;
    }
    else
        for (const RECTL &c : ps->clip)
        {
            if (n >= max)
                break;
            if (PsIntersect(c, fbRect, &out[n]))
                n++;
        }
    // Pixels are realized only once something is known to be visible, so a drawing that is clipped
    // away does not cause it.
    if (n > 0 && !fb->pixels)
    {
        // An opaque drawing over the whole framebuffer in one piece leaves nothing to fill.
        bool covered = opaque && n == 1 && out[0].xLeft == 0 && out[0].yBottom == 0 &&
                       out[0].xRight == fb->width && out[0].yTop == fb->height;
        fb->realize(fb, covered);
        if (!fb->pixels)
            return 0;
    }
    if (n > 0 && fb->lent)
        fb->reclaim(fb);
    return n;
}

// Takes r in device coordinates. A space without a framebuffer needs no check here, because
// GpiEffectiveClip then returns 0 pieces.
void GpiFillDevice(const GPIPS *ps, const RECTL *r, uint32_t rgb)
{
    RECTL pieces[GPI_MAX_CLIP];
    int n = GpiEffectiveClip(ps, r, pieces, GPI_MAX_CLIP, true);
    for (int i = 0; i < n; i++)
    {
        const RECTL &p = pieces[i];
        LONG w = p.xRight - p.xLeft;
        for (LONG y = p.yBottom; y < p.yTop; y++)
            std::fill_n(GpiDevicePixel(ps->fb, p.xLeft, y), w, rgb);
    }
}

// ---- current position and character box

BOOL GpiMove(HPS hps, const POINTL *pptl)
{
    return GpiSetCurrentPosition(hps, pptl);
}

BOOL GpiSetCurrentPosition(HPS hps, const POINTL *pptl)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !pptl)
        return FALSE;
    // Kept in window coordinates; the drawing calls add the origin on use, so a moved window needs
    // no change here.
    ps->pos = *pptl;
    return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !pptl)
        return FALSE;
    *pptl = ps->pos;
    return TRUE;
}

BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !psizfxSize)
        return FALSE;
    *psizfxSize = ps->charBox;
    return TRUE;
}

BOOL GpiSetCharBox(HPS hps, const SIZEF *psizfxBox)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !psizfxBox)
        return FALSE;
    // Text calls pass the box to the font lookups each time, so a new size applies from the next
    // string.
    ps->charBox = *psizfxBox;
    return TRUE;
}
