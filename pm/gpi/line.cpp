// Lines and filled rectangles.
#include "gpiinternal.h"
#include "pmwin.h"

#include <cstdlib>

static bool LnInside(const RECTL *clip, int n, LONG x, LONG y)
{
    for (int i = 0; i < n; i++)
        if (x >= clip[i].xLeft && x < clip[i].xRight && y >= clip[i].yBottom && y < clip[i].yTop)
            return true;
    return false;
}

// Draws from the current position to pptl, both end points included, and moves the current
// position there. Horizontal and vertical lines are filled spans; others Bresenham steps.
LONG GpiLine(HPS hps, const POINTL *pptl)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !pptl)
        return GPI_ERROR;
    LONG x0 = ps->pos.x + ps->originX, y0 = ps->pos.y + ps->originY;
    LONG x1 = pptl->x + ps->originX, y1 = pptl->y + ps->originY;
    ps->pos = *pptl;
    if (!ps->fb)
        return GPI_OK;
    uint32_t rgb = GpiColorToRGB(ps->color);

    if (x0 == x1 || y0 == y1)
    {
        RECTL r = {x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, (x0 > x1 ? x0 : x1) + 1, (y0 > y1 ? y0 : y1) + 1};
        GpiFillDevice(ps, &r, rgb);
        return GPI_OK;
    }

    RECTL clip[GPI_MAX_CLIP];
    RECTL bound = {x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, (x0 > x1 ? x0 : x1) + 1, (y0 > y1 ? y0 : y1) + 1};
    int n = GpiEffectiveClip(ps, &bound, clip, GPI_MAX_CLIP);
    if (n == 0)
        return GPI_OK;
    // 64-bit steps: coordinates far outside the framebuffer must not overflow the error term.
    int64_t dx = std::llabs((int64_t)x1 - x0), dy = -std::llabs((int64_t)y1 - y0);
    LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    LONG x = x0, y = y0;
    for (;;)
    {
        if (LnInside(clip, n, x, y))
            *GpiDevicePixel(ps->fb, x, y) = rgb;
        if (x == x1 && y == y1)
            break;
        int64_t e2 = 2 * err;
        if (e2 >= dy)
        {
            err += dy;
            x += sx;
        }
        if (e2 <= dx)
        {
            err += dx;
            y += sy;
        }
    }
    return GPI_OK;
}

BOOL WinFillRect(HPS hps, const RECTL *prcl, LONG lColor)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !prcl || !GpiIsValidColor(lColor))
        return FALSE;
    if (!ps->fb)
        return TRUE;
    RECTL r = {prcl->xLeft + ps->originX, prcl->yBottom + ps->originY, prcl->xRight + ps->originX,
               prcl->yTop + ps->originY};
    GpiFillDevice(ps, &r, GpiColorToRGB(GpiResolveColor(lColor, CLR_BACKGROUND)));
    return TRUE;
}
