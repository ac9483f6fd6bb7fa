// Showing a framebuffer's rectangle in an X window straight from its memory, where SDL's
// window surface would hold a second copy of every window's pixels: as it is where the
// window's pixels are the framebuffer's words (24-bit colour), and through a colormap
// lookup on a screen of 8 bits a pixel.
//
// On such a screen (PseudoColor, or any visual whose pixels are indices into a colormap),
// SDL's window surface holds indices into an empty colormap of its own, and no conversion
// of SDL's fills it, so the window would stay black. Here the colours go into the screen's
// default colormap instead (shared cells, as every program on such a screen uses them): the
// sixteen colours of the window system's palette exactly, and a 6 by 6 by 6 cube for
// everything else, each cell the colormap cannot give replaced by the nearest cell it has.
// Each framebuffer pixel is then looked up by its top 5 bits of red, green and blue, and the
// window shown from those indices.
#include "x11internal.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>
#include <vector>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

// ---- straight from the framebuffer

#if defined(SDL_VIDEO_DRIVER_X11)
// The visuals whose pixels are our framebuffer's words: 24 bits of depth, 32 bits a pixel,
// red, green and blue in the bytes the framebuffer has them. Decided once per X window.
struct XPVISUALCHECK
{
    Window window;
    bool   direct;
};
static std::vector<XPVISUALCHECK> XpChecked;

static bool XpDirectVisual(Display *display, Window window)
{
    for (const XPVISUALCHECK &c : XpChecked)
        if (c.window == window)
            return c.direct;
    XWindowAttributes attrs;
    bool direct = XGetWindowAttributes(display, window, &attrs) && attrs.depth == 24 &&
                  attrs.visual && attrs.visual->red_mask == 0xFF0000 &&
                  attrs.visual->green_mask == 0xFF00 && attrs.visual->blue_mask == 0xFF;
    if (direct)
    {
        // the server must take 32-bit pixels at depth 24
        int count = 0;
        XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
        bool found = false;
        for (int i = 0; formats && i < count; i++)
            if (formats[i].depth == 24)
                found = formats[i].bits_per_pixel == 32;
        if (formats)
            XFree(formats);
        direct = found;
    }
    if (XpChecked.size() > 64)
        XpChecked.erase(XpChecked.begin());
    XpChecked.push_back(XPVISUALCHECK{window, direct});
    return direct;
}

bool X11Present(SDL_Window *window, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y, int32_t w,
                int32_t h)
{
    Display *display = nullptr;
    Window xw = X11WindowOf(window, &display);
    if (xw == None || !display || !XpDirectVisual(display, xw))
        return false;
    XImage image;
    memset(&image, 0, sizeof image);
    image.width = w;
    image.height = h;
    image.format = ZPixmap;
    image.data = (char *)pixels;        // only read by XPutImage
    image.byte_order = LSBFirst;        // the framebuffer's words in memory
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = stride * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (!XInitImage(&image))
        return false;
    XPutImage(display, xw, DefaultGC(display, DefaultScreen(display)), &image, 0, 0, x, y,
              (unsigned)w, (unsigned)h);
    XFlush(display);
    return true;
}
#else
bool X11Present(SDL_Window *, const uint32_t *, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return false;
}
#endif

// ---- through the colormap

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// the colours of the window system's fixed palette (its CLR_ indices), kept exact
const uint32_t XP_PALETTE_COLOURS[] = {
    0xFFFFFF, 0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};
const int XP_CUBE_LEVELS = 6;

struct XPCOLOURMAP              // one colormap's lookup, made when first needed
{
    Display             *display;
    Colormap             colormap;
    std::vector<uint8_t> lookup;    // 32768 entries: (r5 << 10 | g5 << 5 | b5) -> pixel
};
std::vector<XPCOLOURMAP> XpMaps;

struct XPINDEXEDWINDOW          // whether a window was found to show indices, decided once
{
    Window   window;
    bool     indexed;
    Colormap colormap;
};
std::vector<XPINDEXEDWINDOW> XpWindows;

struct XPCELL
{
    unsigned long pixel;
    int           r, g, b;      // 0..255
};

// Takes a read-only cell of the colour; false when the colormap has none left to give.
bool XpAlloc(Display *d, Colormap cm, uint32_t rgb, std::vector<XPCELL> &cells)
{
    XColor c;
    memset(&c, 0, sizeof c);
    c.red = (unsigned short)(((rgb >> 16) & 0xFF) * 257);
    c.green = (unsigned short)(((rgb >> 8) & 0xFF) * 257);
    c.blue = (unsigned short)((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(d, cm, &c))
        return false;
    cells.push_back({c.pixel, c.red >> 8, c.green >> 8, c.blue >> 8});
    return true;
}

const XPCOLOURMAP *XpLookupFor(Display *d, Colormap cm, Visual *visual)
{
    for (const XPCOLOURMAP &m : XpMaps)
        if (m.display == d && m.colormap == cm)
            return &m;
    std::vector<XPCELL> cells;
    bool full = false;
    for (uint32_t rgb : XP_PALETTE_COLOURS)
        full = !XpAlloc(d, cm, rgb, cells) || full;
    size_t cube = cells.size();     // the cube's cells follow the palette's, blue fastest
    for (int r = 0; r < XP_CUBE_LEVELS && !full; r++)
        for (int g = 0; g < XP_CUBE_LEVELS && !full; g++)
            for (int b = 0; b < XP_CUBE_LEVELS && !full; b++)
                full = !XpAlloc(d, cm, (uint32_t)(r * 51) << 16 | (uint32_t)(g * 51) << 8 | (uint32_t)(b * 51), cells);
    if (full)
    {
        // a colormap that is full (or fixed) gives what it holds: every cell is a candidate
        cells.clear();
        int n = visual ? visual->map_entries : 0;
        std::vector<XColor> all((size_t)(n > 0 ? n : 0));
        for (int i = 0; i < n; i++)
            all[(size_t)i].pixel = (unsigned long)i;
        if (n > 0)
            XQueryColors(d, cm, all.data(), n);
        for (const XColor &c : all)
            cells.push_back({c.pixel, c.red >> 8, c.green >> 8, c.blue >> 8});
    }
    if (cells.empty())
        return nullptr;
    XPCOLOURMAP m{d, cm, std::vector<uint8_t>(32768)};
    for (int i = 0; i < 32768; i++)
    {
        int r = (i >> 10) & 31, g = (i >> 5) & 31, b = i & 31;
        r = r << 3 | r >> 2;
        g = g << 3 | g >> 2;
        b = b << 3 | b >> 2;
        // with the whole cube in place, its nearest cell is the one of each channel's nearest
        // level, and only the palette's cells may be nearer
        size_t first = 0, count = cells.size();
        if (!full)
        {
            count = cube;
            first = cube + (size_t)(((r + 25) / 51 * XP_CUBE_LEVELS + (g + 25) / 51) * XP_CUBE_LEVELS + (b + 25) / 51);
        }
        long best = -1;
        for (size_t k = 0; k <= count; k++)
        {
            size_t at = k < count ? k : first;
            if (k == count && full)
                break;
            const XPCELL &c = cells[at];
            long dist = (long)(c.r - r) * (c.r - r) * 3 + (long)(c.g - g) * (c.g - g) * 4 + (long)(c.b - b) * (c.b - b) * 2;
            if (best < 0 || dist < best)
            {
                best = dist;
                m.lookup[(size_t)i] = (uint8_t)c.pixel;
            }
        }
    }
    XpMaps.push_back(std::move(m));
    return &XpMaps.back();
}

// Whether the window shows 8-bit indices; the first time, its colormap becomes the screen's
// default one where its visual allows, so that its colours are the ones the screen shows.
bool XpIndexedWindow(Display *d, Window w, Colormap *cm, Visual **visual)
{
    for (const XPINDEXEDWINDOW &c : XpWindows)
        if (c.window == w)
        {
            *cm = c.colormap;
            return c.indexed;
        }
    XWindowAttributes attrs;
    bool indexed = false;
    Colormap colormap = None;
    if (XGetWindowAttributes(d, w, &attrs) && attrs.depth == 8 && attrs.visual &&
        attrs.visual->c_class != TrueColor && attrs.visual->c_class != DirectColor)
    {
        int count = 0;
        XPixmapFormatValues *formats = XListPixmapFormats(d, &count);
        for (int i = 0; formats && i < count; i++)
            if (formats[i].depth == 8)
                indexed = formats[i].bits_per_pixel == 8;
        if (formats)
            XFree(formats);
        colormap = attrs.colormap;
        int screen = XScreenNumberOfScreen(attrs.screen);
        if (indexed && attrs.visual == DefaultVisual(d, screen))
        {
            colormap = DefaultColormap(d, screen);
            XSetWindowColormap(d, w, colormap);
        }
    }
    if (XpWindows.size() > 64)
        XpWindows.erase(XpWindows.begin());
    XpWindows.push_back({w, indexed, colormap});
    *cm = colormap;
    *visual = attrs.visual;
    return indexed;
}

} // namespace
#endif

// SDL prefers a TrueColor visual at the screen's depth; at 8 bits that is a colour of 3, 3
// and 2 bits (or a layout SDL does not know at all), where the screen's default visual of
// colormap indices gives the palette's colours exactly. Asked only where SDL's own choice
// has 8 bits a pixel or fewer.
void X11PreferIndexedVisual(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) > 8)
        return;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return;
    int screen = DefaultScreen(d);
    Visual *v = DefaultVisual(d, screen);
    if (DefaultDepth(d, screen) == 8 && v && v->c_class != TrueColor && v->c_class != DirectColor)
    {
        char id[32];
        snprintf(id, sizeof id, "0x%lx", (unsigned long)XVisualIDFromVisual(v));
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
    }
    XCloseDisplay(d);
#endif
}

bool X11PresentIndexed(SDL_Window *window, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y,
                       int32_t w, int32_t h)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display *d = info.info.x11.display;
    Window xw = info.info.x11.window;
    Colormap cm = None;
    Visual *visual = nullptr;
    if (!XpIndexedWindow(d, xw, &cm, &visual))
        return false;
    const XPCOLOURMAP *m = XpLookupFor(d, cm, visual);
    if (!m)
        return false;
    int32_t line = (w + 3) & ~3;
    static std::vector<uint8_t> out;    // kept: a window is presented many times a second
    out.resize((size_t)line * (size_t)h);
    for (int32_t r = 0; r < h; r++)
    {
        const uint32_t *src = pixels + (size_t)r * (size_t)stride;
        uint8_t *dst = out.data() + (size_t)r * (size_t)line;
        for (int32_t c = 0; c < w; c++)
        {
            uint32_t p = src[c];
            dst[c] = m->lookup[(p >> 9 & 0x7C00) | (p >> 6 & 0x3E0) | (p >> 3 & 0x1F)];
        }
    }
    XImage image;
    memset(&image, 0, sizeof image);
    image.width = w;
    image.height = h;
    image.format = ZPixmap;
    image.data = (char *)out.data();
    image.byte_order = LSBFirst;
    image.bitmap_unit = 8;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 8;
    image.bytes_per_line = line;
    image.bits_per_pixel = 8;
    if (!XInitImage(&image))
        return false;
    XPutImage(d, xw, DefaultGC(d, DefaultScreen(d)), &image, 0, 0, x, y, (unsigned)w, (unsigned)h);
    XFlush(d);
    return true;
#else
    (void)window; (void)pixels; (void)stride; (void)x; (void)y; (void)w; (void)h;
    return false;
#endif
}
