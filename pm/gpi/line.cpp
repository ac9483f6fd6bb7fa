// Lines and filled rectangles.
#include "gpiinternal.h"
#include "pmwin.h"

#include <algorithm>
#include <cstdlib>

static bool LnInside(const RECTL *clip, int n, int64_t x, int64_t y)
{
    for (int i = 0; i < n; i++)
        if (x >= clip[i].xLeft && x < clip[i].xRight && y >= clip[i].yBottom && y < clip[i].yTop)
            return true;
    return false;
}

// Lines longer than this are walked only across the clip's extent, each pixel taken from
// the line's equation, so that a line from far outside costs no more than one inside.
static const int64_t LN_LONG = 8192;

// 128-bit: the product of two 33-bit coordinate differences does not fit 64 bits.
static int64_t LnRoundDiv(__int128 num, int64_t den)
{
    if (den < 0)
    {
        num = -num;
        den = -den;
    }
    return (int64_t)(num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den));
}

static void LnDrawLong(const GPIPS *ps, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECTL *clip, int n,
                       uint32_t rgb)
{
    RECTL ext = clip[0];
    for (int i = 1; i < n; i++)
    {
        ext.xLeft = std::min(ext.xLeft, clip[i].xLeft);
        ext.yBottom = std::min(ext.yBottom, clip[i].yBottom);
        ext.xRight = std::max(ext.xRight, clip[i].xRight);
        ext.yTop = std::max(ext.yTop, clip[i].yTop);
    }
    int64_t dx = x1 - x0, dy = y1 - y0;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    int64_t a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    int64_t lo = std::max(std::min(a0, a1), (int64_t)(xMajor ? ext.xLeft : ext.yBottom));
    int64_t hi = std::min(std::max(a0, a1), (int64_t)(xMajor ? ext.xRight : ext.yTop) - 1);
    for (int64_t a = lo; a <= hi; a++)
    {
        int64_t x, y;
        if (xMajor)
        {
            x = a;
            y = y0 + LnRoundDiv((__int128)(a - x0) * dy, dx);
        }
        else
        {
            y = a;
            x = x0 + LnRoundDiv((__int128)(a - y0) * dx, dy);
        }
        if (LnInside(clip, n, x, y))
            *GpiDevicePixel(ps->fb, (LONG)x, (LONG)y) = rgb;
    }
}

// Draws from the current position to pptl, both end points included, and moves the current
// position there. Horizontal and vertical lines are filled spans; others Bresenham steps.
LONG GpiLine(HPS hps, const POINTL *pptl)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !pptl)
        return GPI_ERROR;
    // 64 bits: window coordinates anywhere in their range, plus the origin.
    int64_t x0 = (int64_t)ps->pos.x + ps->originX, y0 = (int64_t)ps->pos.y + ps->originY;
    int64_t x1 = (int64_t)pptl->x + ps->originX, y1 = (int64_t)pptl->y + ps->originY;
    ps->pos = *pptl;
    if (!ps->fb)
        return GPI_OK;
    uint32_t rgb = GpiColorToRGB(ps->color);

    constexpr int64_t lim = (int64_t)1 << 30;
    auto clampc = [](int64_t v) { return (LONG)(v < -lim ? -lim : v > lim ? lim : v); };
    RECTL bound = {clampc(std::min(x0, x1)), clampc(std::min(y0, y1)), clampc(std::max(x0, x1) + 1),
                   clampc(std::max(y0, y1) + 1)};
    if (x0 == x1 || y0 == y1)
    {
        GpiFillDevice(ps, &bound, rgb);
        return GPI_OK;
    }

    RECTL clip[GPI_MAX_CLIP];
    int n = GpiEffectiveClip(ps, &bound, clip, GPI_MAX_CLIP);
    if (n == 0)
        return GPI_OK;
    int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    if (dx > LN_LONG || -dy > LN_LONG)
    {
        LnDrawLong(ps, x0, y0, x1, y1, clip, n, rgb);
        return GPI_OK;
    }
    int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = x0, y = y0;
    for (;;)
    {
        if (LnInside(clip, n, x, y))
            *GpiDevicePixel(ps->fb, (LONG)x, (LONG)y) = rgb;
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
    RECTL r = GpiRectToDevice(ps, prcl);
    GpiFillDevice(ps, &r, GpiColorToRGB(GpiResolveColor(lColor, CLR_BACKGROUND)));
    return TRUE;
}
