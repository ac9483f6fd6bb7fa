// The real desktop through SDL2: every top-level surface is one borderless SDL window of
// exactly its size at its place, both times the desktop's scale (on a screen of high
// resolution each desktop pixel is shown as 2 by 2 or 3 by 3 screen pixels); frames are drawn by the window system, so the desktop's
// window manager (if any) adds nothing. The window surface is the drawing path (no GL). No
// copy of the window system's framebuffers is kept: a window that is exposed, resized or
// mapped without a picture asks the window system to present it again whole. On X11 the selections (sdlselection.cpp) and the alarm (sdlx11.cpp) are the display's own;
// elsewhere the selections go through SDL.
#include "sdlinternal.h"

#include "backendcommon.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>           // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

static std::vector<std::unique_ptr<SDLSURFACE>> SdlSurfaces;
static int32_t           SdlDeskW = 1024, SdlDeskH = 768;   // desktop pixels
static int32_t           SdlScaleFactor = 1;                 // screen pixels per desktop pixel
static bool              SdlStarted;
static PMSURFACE         SdlNextId = 1;
static PMSURFACE         SdlWantedFocus;    // the surface the window system gave the keyboard

SDLSURFACE *SdlFind(PMSURFACE s)
{
    if (!s)
        return nullptr;
    for (auto &p : SdlSurfaces)
        if (p->id == s)
            return p.get();
    return nullptr;
}

SDLSURFACE *SdlFindWindow(Uint32 windowId)
{
    if (!windowId)
        return nullptr;
    for (auto &p : SdlSurfaces)
        if (p->windowId == windowId)
            return p.get();
    return nullptr;
}

SDLSURFACE *SdlSurfaceAt(size_t i)
{
    return i < SdlSurfaces.size() ? SdlSurfaces[i].get() : nullptr;
}

// The desktop names the program's windows after it (their class, a title picture's title);
// the window system has no name of its own to give them.
const char *SdlProgramName(void)
{
    return program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name
                                                                           : "program";
}

// The title the desktop shows: a window without one is called by the program's name.
static const char *SdlShownTitle(const SDLSURFACE *p)
{
    return p->title.empty() ? SdlProgramName() : p->title.c_str();
}

int32_t SdlDesktopHeight(void)
{
    return SdlDeskH;
}

int32_t SdlScale(void)
{
    return SdlScaleFactor;
}

int32_t SdlScreenToDesktop(int32_t v)
{
    int32_t s = SdlScaleFactor;
    return v >= 0 ? v / s : -((-v + s - 1) / s);
}

bool SdlIsOwnMove(SDLSURFACE *p, int32_t sdlX, int32_t sdlY)
{
    for (int i = 0; i < p->recentCount; i++)
        if (p->recentMoves[i][0] == sdlX && p->recentMoves[i][1] == sdlY)
            return true;
    return false;
}

static void SdlRememberMove(SDLSURFACE *p)
{
    p->recentMoves[p->recentNext][0] = p->sdlX;
    p->recentMoves[p->recentNext][1] = p->sdlY;
    p->recentNext = (p->recentNext + 1) % 8;
    if (p->recentCount < 8)
        p->recentCount++;
}

// Copies w by h pixels from src (rows stride pixels apart) into the window surface at the
// screen point (x, y), cut at the surface's edge, and shows them.
static void SdlBlitScreen(SDLSURFACE *p, SDL_Surface *ws, const uint32_t *src, int32_t stride,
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
    else
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, src, stride * 4, ws->format->format, dst, ws->pitch);
    if (SDL_MUSTLOCK(ws))
        SDL_UnlockSurface(ws);
    SDL_Rect rc = {x, y, w, h};
    SDL_UpdateWindowSurfaceRects(p->window, &rc, 1);
}

// Shows the rectangle (desktop pixels, top-left origin) of a framebuffer with the given
// stride, cut to the surface; at a scale above 1 each pixel becomes a block of screen pixels.
static void SdlBlit(SDLSURFACE *p, const uint32_t *pixels, int32_t stride,
                    int32_t x, int32_t y, int32_t w, int32_t h)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, p->width - x);
    h = std::min(h, p->height - y);
    if (w <= 0 || h <= 0)
        return;
    const uint32_t *src = pixels + (size_t)y * (size_t)stride + (size_t)x;
    int32_t s = SdlScaleFactor;
    // On X11 the picture goes to the window straight from the framebuffer; SDL's window
    // surface would hold a second copy of every window's pixels.
    if (s == 1 && !p->viaSdlSurface && SdlX11Present(p->window, src, stride, x, y, w, h))
        return;
    // fetched each time: a resize makes the previous one invalid
    SDL_Surface *ws = SDL_GetWindowSurface(p->window);
    if (!ws)
        return;
    p->viaSdlSurface = true;      // once SDL shows the window from its surface, it stays so
    if (s == 1)
    {
        SdlBlitScreen(p, ws, src, stride, x, y, w, h);
        return;
    }
    static std::vector<uint32_t> scaled;      // kept: a window is presented many times a second
    scaled.resize((size_t)w * (size_t)h * (size_t)(s * s));
    BkScaleUp(src, stride, 0, 0, w, h, s, (uint8_t *)scaled.data(), w * s * 4);
    SdlBlitScreen(p, ws, scaled.data(), w * s, x * s, y * s, w * s, h * s);
}

// Shown by the window system and mapped on the desktop.
static bool SdlMapped(const SDLSURFACE *p)
{
    return p->visible && !p->mapDue && p->window;
}

// Whether this backend gives the surface the keyboard and raises it itself. A title picture
// on a desktop with a window manager is left to that manager: shown while the user may be
// typing in another program, it must not take the keyboard from it. Without a window
// manager nobody else would give it the keyboard, and Enter and Esc close it.
static bool SdlTakesFocus(const SDLSURFACE *p)
{
    return p->kind != PMSK_SPLASH || !SdlWindowManagerRuns();
}

void SdlRepresentExposed(void)
{
    for (auto &p : SdlSurfaces)
        if (p->needsRepresent)
        {
            p->needsRepresent = false;
            if (SdlMapped(p.get()))
                SdlQueueExpose(p->id);
        }
}

static void SdlDestroyAll(void)
{
    for (auto &p : SdlSurfaces)
        if (p->window)
            SDL_DestroyWindow(p->window);
    SdlSurfaces.clear();
    SdlWantedFocus = 0;
}

// ---- the backend functions

static int SdlInit(void)
{
    if (SdlStarted)
        return 0;
    // without it the first frame goes through a GL path and takes about 100 ms longer
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL's capture while a button is held stays on: without it SDL pulls positions outside
    // the window back onto its edge, and a fast drag would lose the pointer. Every mouse
    // event is turned into desktop coordinates, so a capture sends nothing astray.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // closing the last window is a request to the program, not the end of it
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // the window system takes the ending signals itself and wakes the wait through SdlWake
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SdlGuardDisplayErrors(SdlProgramName());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        return 1;
    // with no display SDL may silently pick its offscreen or dummy driver: nobody would
    // ever see a window, so that is no desktop at all
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || (strcmp(driver, "x11") != 0 && strcmp(driver, "wayland") != 0))
    {
        SDL_Quit();
        return 1;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
    {
        // the desktop's own scale setting: GDK_SCALE where it is set, else its font resolution
        SdlScaleFactor = BkChooseScale(getenv("GDK_SCALE"), SdlDesktopDpi(), bounds.w, bounds.h);
        SdlDeskW = bounds.w / SdlScaleFactor;
        SdlDeskH = bounds.h / SdlScaleFactor;
    }
    SdlInputStart();
    SDL_StartTextInput();
    SdlStarted = true;
    return 0;
}

static void SdlQuit(void)
{
    if (!SdlStarted)
        return;
    SdlDestroyAll();
    SdlDisplayClosing();
    SDL_StopTextInput();
    SdlInputStop();
    SDL_Quit();
    SdlStarted = false;
}

// From the signal watcher's thread: SDL's queue takes events from any thread, and the
// quit event ends the wait at once.
static void SdlWake(void)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

static void SdlDesktopSize(int32_t *width, int32_t *height)
{
    if (width)
        *width = SdlDeskW;
    if (height)
        *height = SdlDeskH;
}

static void SdlApplyIcon(SDLSURFACE *p)
{
    if (!p->window || p->icons.empty() || SdlSetX11Icon(p->window, p->icons))
        return;
    // SDL takes one picture: the largest, for the desktop to reduce as it needs
    SDLICON *best = &p->icons[0];
    for (SDLICON &i : p->icons)
        if (i.width * i.height > best->width * best->height)
            best = &i;
    SDL_Surface *icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t *>(best->argb), best->width, best->height, 32, best->width * 4,
                                                 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
    if (!icon)
        return;
    SDL_SetWindowIcon(p->window, icon);   // copies the pixels
    SDL_FreeSurface(icon);
}

static void SdlApplyOwner(SDLSURFACE *p)
{
    SDLSURFACE *o = SdlFind(p->owner);
    // a window manager keeps a transient window above its owner
    if (p->window && o && o->window)
        SDL_SetWindowModalFor(p->window, o->window);
}

// The SDL window of a surface, made the first time it is needed: every X11 window costs a
// few milliseconds at start, and most menus are never opened.
static bool SdlEnsureWindow(SDLSURFACE *p)
{
    if (p->window)
        return true;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (p->kind == PMSK_POPUP)
        // override-redirect on X11: no window manager stacks it under the window clicked
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    int32_t s = SdlScaleFactor;
    p->window = SDL_CreateWindow(SdlShownTitle(p), p->sdlX * s, p->sdlY * s, p->width * s, p->height * s, flags);
    if (!p->window)
        return false;
    SdlDescribeWindow(p->window, p->kind, SdlProgramName());
    p->windowId = SDL_GetWindowID(p->window);
    p->streamX = p->sdlX;
    p->streamY = p->sdlY;
    p->recentCount = p->recentNext = 0;
    SdlRememberMove(p);
    SdlApplyIcon(p);
    SdlApplyOwner(p);
    return true;
}

// Moves the window to (sdlX, sdlY). On X11 pointer positions come from the display's own
// events in screen coordinates, so a move cannot misplace them. Elsewhere the display
// measures each mouse event against the window's place when it made the event: events
// fetched while the move is carried out are translated at once against the old place,
// and everything after against the new one, which holds while the machine keeps up.
static void SdlPlaceWindow(SDLSURFACE *p)
{
    SDL_SetWindowPosition(p->window, p->sdlX * SdlScaleFactor, p->sdlY * SdlScaleFactor);
    if (SdlMapped(p))
        SDL_PumpEvents();
    p->streamX = p->sdlX;
    p->streamY = p->sdlY;
}

static PMSURFACE SdlCreateSurface(int32_t x, int32_t y, int32_t width, int32_t height, int kind)
{
    if (!SdlStarted)
        return 0;
    std::unique_ptr<SDLSURFACE> p(new SDLSURFACE());
    p->id = SdlNextId++;
    if (SdlNextId == 0)
        SdlNextId = 1;
    p->width = std::max(width, 1);
    p->height = std::max(height, 1);
    p->sdlX = x;
    p->sdlY = SdlDeskH - y - p->height;
    p->streamX = p->sdlX;
    p->streamY = p->sdlY;
    p->kind = kind;
    PMSURFACE id = p->id;
    SdlSurfaces.push_back(std::move(p));
    return id;
}

static void SdlDestroySurface(PMSURFACE s)
{
    for (size_t i = 0; i < SdlSurfaces.size(); i++)
        if (SdlSurfaces[i]->id == s)
        {
            if (SdlSurfaces[i]->window)
                SDL_DestroyWindow(SdlSurfaces[i]->window);
            if (SdlWantedFocus == s)
                SdlWantedFocus = 0;
            SdlSurfaces.erase(SdlSurfaces.begin() + (ptrdiff_t)i);
            return;
        }
}

static void SdlMoveSurface(PMSURFACE s, int32_t x, int32_t y)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p)
        return;
    int32_t sx = x, sy = SdlDeskH - y - p->height;
    // SDL waits for a move to show on X11; asking for the place it has would wait in vain
    if (sx == p->sdlX && sy == p->sdlY)
        return;
    p->sdlX = sx;
    p->sdlY = sy;
    if (!p->window)
        return;
    SdlRememberMove(p);
    SdlPlaceWindow(p);
}

static void SdlSizeSurface(PMSURFACE s, int32_t width, int32_t height)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p)
        return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == p->width && height == p->height)
        return;
    // the lower left corner stays where it is, so the top moves on the screen
    int32_t bottom = p->sdlY + p->height;
    p->width = width;
    p->height = height;
    int32_t oldY = p->sdlY;
    p->sdlY = bottom - height;
    if (!p->window)
        return;
    SDL_SetWindowSize(p->window, width * SdlScaleFactor, height * SdlScaleFactor);
    if (p->sdlY != oldY)
    {
        SdlRememberMove(p);
        SdlPlaceWindow(p);
    }
}

// A surface the window system shows is mapped with its first picture (or, should none come,
// when the window system next waits for input): by then it has the title, place and size
// that the program gave it right after showing it, so the desktop sees it first as it is
// meant to be.
static void SdlShowSurface(PMSURFACE s, int show)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p || p->visible == (show != 0))
        return;
    p->visible = show != 0;
    p->mapDue = p->visible;
    if (!show && p->window)
        SDL_HideWindow(p->window);
}

// Maps the window and shows the region (x, y, w, h) of the framebuffer pixels (stride apart)
// in it; with no pixels, or a region short of the whole window, the window system is asked
// for the whole picture.
static void SdlMap(SDLSURFACE *p, const uint32_t *pixels, int32_t stride,
                   int32_t x, int32_t y, int32_t w, int32_t h)
{
    p->mapDue = false;
    // the owner first: a window is made transient for its owner's window when it is made, and
    // is stacked above it
    SDLSURFACE *o = SdlFind(p->owner);
    if (o && o->mapDue)
        SdlMap(o, nullptr, 0, 0, 0, 0, 0);
    if (!SdlEnsureWindow(p))
    {
        p->visible = false;
        return;
    }
    p->streamX = p->sdlX;
    p->streamY = p->sdlY;
    SDL_ShowWindow(p->window);
    if (pixels)
        SdlBlit(p, pixels, stride, x, y, w, h);
    if (!pixels || x > 0 || y > 0 || w < p->width || h < p->height)
        SdlQueueExpose(p->id);
    if (SdlWantedFocus == p->id && SdlTakesFocus(p))
        SDL_SetWindowInputFocus(p->window);
}

void SdlMapShown(void)
{
    for (size_t i = 0; i < SdlSurfaces.size(); i++)
        if (SdlSurfaces[i]->mapDue)
            SdlMap(SdlSurfaces[i].get(), nullptr, 0, 0, 0, 0, 0);
}

static void SdlMinimiseSurface(PMSURFACE s, int minimise)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p || !p->window)
        return;
    if (minimise)
        SDL_MinimizeWindow(p->window);
    else
        SDL_RestoreWindow(p->window);
}

static int SdlWindowManaged(void)
{
    return SdlWindowManagerRuns() ? 1 : 0;
}

static void SdlRaiseSurface(PMSURFACE s)
{
    SDLSURFACE *p = SdlFind(s);
    if (p && SdlMapped(p) && SdlTakesFocus(p))
        SDL_RaiseWindow(p->window);
}

// The keyboard goes to the surface the window system activates. X11 refuses the focus to a
// window that is not shown yet, so a hidden surface gets it when it shows; and since the
// focus falls to nobody when its window goes away (there is no window manager to pass it
// on), it is given again on every button press.
static void SdlFocusSurface(PMSURFACE s)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p)
        return;
    SdlWantedFocus = s;
    if (SdlMapped(p) && SdlTakesFocus(p))
        SDL_SetWindowInputFocus(p->window);
}

void SdlRefocus(void)
{
    SDLSURFACE *p = SdlFind(SdlWantedFocus);
    if (p && SdlMapped(p) && SdlTakesFocus(p))
        SDL_SetWindowInputFocus(p->window);
}

static void SdlSetOwner(PMSURFACE s, PMSURFACE owner)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p)
        return;
    p->owner = owner;
    SdlApplyOwner(p);
    // without a window manager, raising is what keeps it above
    if (SdlMapped(p) && SdlFind(owner) && SdlTakesFocus(p))
        SDL_RaiseWindow(p->window);
}

static void SdlPresent(PMSURFACE s, const uint32_t *pixels, int32_t stride,
                       int32_t x, int32_t y, int32_t width, int32_t height)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p || !pixels || stride <= 0)
        return;
    int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    int32_t x1 = std::min(x + width, std::min(p->width, stride)), y1 = std::min(y + height, p->height);
    if (x0 >= x1 || y0 >= y1)
        return;
    if (p->mapDue)
        SdlMap(p, pixels, stride, x0, y0, x1 - x0, y1 - y0);
    else if (SdlMapped(p))
        SdlBlit(p, pixels, stride, x0, y0, x1 - x0, y1 - y0);
}

// The framebuffer stays the window system's; it is only read again while the window system
// cannot present (a read of another program's selection waits), when the desktop asks for
// the picture of a window that was covered.
static void SdlPresentKept(PMSURFACE s, const uint32_t *pixels, int32_t stride,
                           int32_t x, int32_t y, int32_t width, int32_t height)
{
    SdlPresent(s, pixels, stride, x, y, width, height);
    if (SDLSURFACE *p = SdlFind(s))
    {
        p->lent = stride > 0 ? pixels : nullptr;
        p->lentStride = stride;
        p->lentRows = p->height;
    }
}

static void SdlReleasePixels(PMSURFACE s)
{
    if (SDLSURFACE *p = SdlFind(s))
        p->lent = nullptr;
}

bool SdlCanShowAgain(Uint32 windowId)
{
    SDLSURFACE *p = windowId ? SdlFindWindow(windowId) : nullptr;
    return p && p->lent && SdlMapped(p);
}

void SdlShowAgain(Uint32 windowId)
{
    if (!SdlCanShowAgain(windowId))
        return;
    SDLSURFACE *p = SdlFindWindow(windowId);
    SdlBlit(p, p->lent, p->lentStride, 0, 0, std::min(p->width, p->lentStride), std::min(p->height, p->lentRows));
}

static void SdlSetTitle(PMSURFACE s, const char *utf8)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p)
        return;
    p->title = utf8 ? utf8 : "";
    if (p->window)
        SDL_SetWindowTitle(p->window, SdlShownTitle(p));
}

static void SdlSetIcon(PMSURFACE s, const PMICONIMAGE *images, int32_t count)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p || !images)
        return;
    p->icons.clear();
    for (int32_t i = 0; i < count; i++)
        if (images[i].argb && images[i].width > 0 && images[i].height > 0)
            p->icons.push_back({images[i].argb, images[i].width, images[i].height});
    SdlApplyIcon(p);
}

static uint64_t SdlClockMs(void)
{
    return SDL_GetTicks64();
}

// A selection of the desktop's: the X display's own, else SDL's (Wayland).
static char *SdlGetSelection(int which)
{
    if (!SdlStarted)
        return nullptr;
    char *own = nullptr;
    if (SdlDisplaySelection(which, &own))
        return own;
    // "" when empty or on failure
    char *text = which == SDLSEL_PRIMARY ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
    if (!text)
        return nullptr;
    char *copy = strdup(text);
    SDL_free(text);
    return copy;
}

static void SdlSetSelection(int which, const char *utf8)
{
    if (!SdlStarted || SdlDisplaySetSelection(which, utf8))
        return;
    if (which == SDLSEL_PRIMARY)
        SDL_SetPrimarySelectionText(utf8 ? utf8 : "");
    else
        SDL_SetClipboardText(utf8 ? utf8 : "");
}

static char *SdlGetClipboard(void)
{
    return SdlGetSelection(SDLSEL_CLIPBOARD);
}

static void SdlSetClipboard(const char *utf8)
{
    SdlSetSelection(SDLSEL_CLIPBOARD, utf8);
}

static char *SdlGetPrimary(void)
{
    return SdlGetSelection(SDLSEL_PRIMARY);
}

static void SdlSetPrimary(const char *utf8)
{
    SdlSetSelection(SDLSEL_PRIMARY, utf8);
}

// The display's bell. Elsewhere the terminal's bell, if there is a terminal: an alarm never
// writes anything else, nor opens a sound device that may not exist.
static void SdlAlarm(uint32_t kind)
{
    (void)kind;
    if (!SdlStarted || SdlDisplayBell())
        return;
    if (isatty(STDERR_FILENO))
    {
        fputc('\a', stderr);
        fflush(stderr);
    }
}

const PMBACKEND *PmDefaultBackend(void)
{
    static PMBACKEND be;
    if (!be.name)
    {
        be.name = "sdl";
        be.init = SdlInit;
        be.quit = SdlQuit;
        be.desktopSize = SdlDesktopSize;
        be.pointerPos = SdlPointerPos;
        be.createSurface = SdlCreateSurface;
        be.destroySurface = SdlDestroySurface;
        be.moveSurface = SdlMoveSurface;
        be.sizeSurface = SdlSizeSurface;
        be.showSurface = SdlShowSurface;
        be.minimiseSurface = SdlMinimiseSurface;
        be.windowManaged = SdlWindowManaged;
        be.raiseSurface = SdlRaiseSurface;
        be.focusSurface = SdlFocusSurface;
        be.setOwner = SdlSetOwner;
        be.present = SdlPresent;
        be.presentKept = SdlPresentKept;
        be.releasePixels = SdlReleasePixels;
        be.setTitle = SdlSetTitle;
        be.setIcon = SdlSetIcon;
        be.waitEvent = SdlWaitEvent;
        be.wake = SdlWake;
        be.clockMs = SdlClockMs;
        be.getClipboard = SdlGetClipboard;
        be.setClipboard = SdlSetClipboard;
        be.getPrimary = SdlGetPrimary;
        be.setPrimary = SdlSetPrimary;
        be.alarm = SdlAlarm;
    }
    return &be;
}
