// Presenting a framebuffer's rectangle in a surface's window: on X11 straight from the
// framebuffer where the window's pixels are its words (24-bit colour), through a colormap
// lookup on an 8-bit screen of indices, and elsewhere (other depths, a scale above 1 before
// that, Wayland) through SDL's window surface.
#include "sdlinternal.h"

#include "backendcommon.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

void SdlCannotDraw(const char *what)
{
    const char *why = SDL_GetError();
    if (why && *why)
        fprintf(stderr, "%s: %s on this display: %s\n", SdlProgramName(), what, why);
    else
        fprintf(stderr, "%s: %s on this display\n", SdlProgramName(), what);
    fflush(stderr);
    _exit(1);
}

// Copies w by h pixels from src (rows stride pixels apart) into the window surface at the
// screen point (x, y), cut at the surface's edge, and shows them.
static void SpBlitScreen(SDLSURFACE *p, SDL_Surface *ws, const uint32_t *src, int32_t stride,
                         int32_t x, int32_t y, int32_t w, int32_t h)
{
    w = std::min(w, ws->w - x);
    h = std::min(h, ws->h - y);
    if (w <= 0 || h <= 0)
        return;
    if (SDL_MUSTLOCK(ws))
        SDL_LockSurface(ws);
    uint8_t *dst = (uint8_t *)ws->pixels + (size_t)y * (size_t)ws->pitch + (size_t)x * ws->format->BytesPerPixel;
    if (ws->format->format == SDL_PIXELFORMAT_RGB888 || ws->format->format == SDL_PIXELFORMAT_ARGB8888)
    {
        for (int32_t r = 0; r < h; r++)
            memcpy(dst + (size_t)r * (size_t)ws->pitch, src + (size_t)r * (size_t)stride, (size_t)w * 4);
        if (ws->format->format == SDL_PIXELFORMAT_ARGB8888)
            for (int32_t r = 0; r < h; r++)
            {
                uint32_t *row = (uint32_t *)(dst + (size_t)r * (size_t)ws->pitch);
                for (int32_t c = 0; c < w; c++)
                    row[c] |= 0xFF000000u;   // the framebuffer's top byte is not alpha
            }
    }
    else if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, src, stride * 4, ws->format->format, dst,
                               ws->pitch) != 0)
        SdlCannotDraw("cannot draw");
    if (SDL_MUSTLOCK(ws))
        SDL_UnlockSurface(ws);
    SDL_Rect rc = {x, y, w, h};
    SDL_UpdateWindowSurfaceRects(p->window, &rc, 1);
}

void SdlBlit(SDLSURFACE *p, const uint32_t *pixels, int32_t stride,
                    int32_t x, int32_t y, int32_t w, int32_t h)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, p->width - x);
    h = std::min(h, p->height - y);
    if (w <= 0 || h <= 0)
        return;
    const uint32_t *src = pixels + (size_t)y * (size_t)stride + (size_t)x;
    int32_t s = SdlScale();
    // On X11 the picture goes to the window straight from the framebuffer; SDL's window
    // surface would hold a second copy of every window's pixels.
    if (s == 1 && !p->viaSdlSurface && X11Present(p->window, src, stride, x, y, w, h))
        return;
    if (s > 1)
    {
        static std::vector<uint32_t> scaled;      // kept: a window is presented many times a second
        scaled.resize((size_t)w * (size_t)h * (size_t)(s * s));
        BkScaleUp(src, stride, 0, 0, w, h, s, (uint8_t *)scaled.data(), w * s * 4);
        src = scaled.data();
        stride = w * s;
        x *= s;
        y *= s;
        w *= s;
        h *= s;
    }
    // an 8-bit screen takes colormap indices, which SDL's surface cannot be given
    if (!p->viaSdlSurface && X11PresentIndexed(p->window, src, stride, x, y, w, h))
        return;
    // fetched each time: a resize makes the previous one invalid
    SDL_Surface *ws = SDL_GetWindowSurface(p->window);
    if (!ws)
        SdlCannotDraw("cannot draw");
    p->viaSdlSurface = true;      // once SDL shows the window from its surface, it stays so
    SpBlitScreen(p, ws, src, stride, x, y, w, h);
}
