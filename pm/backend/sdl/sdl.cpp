// The real desktop through SDL2: every top-level surface is one borderless SDL window of
// exactly its size at its place, both times the desktop's scale (on a screen of high
// resolution each desktop pixel is shown as 2 by 2 or 3 by 3 screen pixels); frames are drawn
// by the window system, so the desktop's window manager or compositor adds nothing, and only
// moves a frame by its title bar. Pictures go to the windows as sdlpresent.cpp says (on X11
// without GL; on Wayland through SDL's renderer, the one window surface it has there). No
// copy of the window system's framebuffers is kept: a window that is exposed, resized or
// mapped without a picture asks the window system to present it again whole. On X11 the
// selections and the alarm are the display's own (the X11 part, x11/); elsewhere
// the selections go through SDL. Wayland places every window itself (sdl.cpp keeps owned
// windows with their owner, which is what the protocol lets a client say).
#include "sdlinternal.h"

#include "backendcommon.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>           // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

static std::vector<std::unique_ptr<SDLSURFACE>> SdlSurfaces;
static int32_t           SdlDeskW = 1024, SdlDeskH = 768;   // desktop pixels
static int32_t           SdlScaleFactor = 1;                 // screen pixels per desktop pixel
static bool              SdlStarted;
static PMSURFACE         SdlNextId = 1;
static PMSURFACE         SdlWantedFocus;    // the surface the window system gave the keyboard
static PMSURFACE         SdlFirstWindow;    // the program's first unowned frame; 0 until it is made
static bool              SdlOnX11;          // SDL's video is X11's; else Wayland's
// the window system's answer to which part of a surface moves it (its title bar)
static int             (*SdlMoveArea)(PMSURFACE s, int32_t *x, int32_t *y, int32_t *w, int32_t *h);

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

bool SdlGlobalPointer(int *x, int *y)
{
    if (SdlOnX11)
    {
        SDL_GetGlobalMouseState(x, y);
        return true;
    }
    // a Wayland client learns the pointer only in its own windows, against their top left
    SDL_Window *focus = SDL_GetMouseFocus();
    SDLSURFACE *p = focus ? SdlFindWindow(SDL_GetWindowID(focus)) : nullptr;
    if (!p)
        return false;
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    *x = p->streamX * SdlScaleFactor + wx;
    *y = p->streamY * SdlScaleFactor + wy;
    return true;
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

// Shown by the window system and mapped on the desktop.
static bool SdlMapped(const SDLSURFACE *p)
{
    return p->visible && !p->mapDue && p->window;
}

// Whether this backend gives the surface the keyboard and raises it itself. A title picture
// on a desktop with a window manager asks that manager instead (SdlGiveFocus): shown while
// the user may be typing in another program, it takes the keyboard only as the manager's
// rules for a newly started program allow. Without a window manager nobody else would give
// it the keyboard, and Enter and Esc close it.
static bool SdlTakesFocus(const SDLSURFACE *p)
{
    return p->kind != PMSK_SPLASH || !X11WindowManagerRuns();
}

// The keyboard to a mapped surface: given at once, or asked of the window manager.
static void SdlGiveFocus(SDLSURFACE *p)
{
    if (SdlTakesFocus(p))
        SDL_SetWindowInputFocus(p->window);
    else
        X11AskActivation(p->window);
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

// The desktop moves a frame by its title bar: the compositor on Wayland, the window manager
// on X11 (SDL sends it _NET_WM_MOVERESIZE), which then reports the new place. Without a
// window manager nobody would take up the request, so the window system drags the frame
// itself. A press that began elsewhere and is released here (Wayland asks again then) is the
// window system's.
static SDL_HitTestResult SDLCALL SdlHitTest(SDL_Window *window, const SDL_Point *pt, void *data)
{
    (void)data;
    SDLSURFACE *p = SdlFindWindow(SDL_GetWindowID(window));
    int32_t x, y, w, h;
    if (!p || !SdlMoveArea || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) ||
        SdlMoveArea(p->id, &x, &y, &w, &h) != 1)
        return SDL_HITTEST_NORMAL;
    int32_t px = SdlScreenToDesktop(pt->x), py = SdlScreenToDesktop(pt->y);
    if (px < x || py < y || px >= x + w || py >= y + h)
        return SDL_HITTEST_NORMAL;
    if (SdlOnX11 && !X11WindowManagerRuns())
        return SDL_HITTEST_NORMAL;
    return SDL_HITTEST_DRAGGABLE;
}

void (*SdlKeyReport)(const PMKEYREPORT *key);

static void SdlSetKeyReport(void (*report)(const PMKEYREPORT *key))
{
    SdlKeyReport = report;
}

static void SdlSetMoveArea(int (*moveArea)(PMSURFACE, int32_t *, int32_t *, int32_t *, int32_t *))
{
    SdlMoveArea = moveArea;
}

static void SdlDestroyAll(void)
{
    for (auto &p : SdlSurfaces)
        if (p->window)
            SDL_DestroyWindow(p->window);
    SdlSurfaces.clear();
    SdlWantedFocus = 0;
    SdlFirstWindow = 0;
}

void SdlCheckDisplay(void)
{
    for (auto &p : SdlSurfaces)
        if (p->window)
        {
            if (!SdlWaylandConnectionLost(p->window))
                return;
            fprintf(stderr, "%s: the connection to the display was lost\n", SdlProgramName());
            fflush(stderr);
            _exit(1);
        }
}

int SdlWaitForever(SDL_Event *e)
{
    if (SdlOnX11)
        return SDL_WaitEvent(e);
    for (;;)
    {
        SdlCheckDisplay();
        if (SDL_WaitEventTimeout(e, 1000))
            return 1;
    }
}

// ---- the backend functions

static int SdlInit(void)
{
    if (SdlStarted)
        return 0;
    // the window system draws every frame itself: on Wayland no decoration library is
    // loaded for SDL's windows, each is a plain xdg-shell surface
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // SDL's capture while a button is held stays on: without it SDL pulls positions outside
    // the window back onto its edge, and a fast drag would lose the pointer. Every mouse
    // event is turned into desktop coordinates, so a capture sends nothing astray.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A click that activates a window is a click in it, as the window system's own windows
    // take it: SDL would drop a press that it handles within 10 ms of the window gaining the
    // focus, which on a busy machine (or a first picture that takes long) is the click that
    // closes the splash.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // closing the last window is a request to the program, not the end of it
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // the window system takes the ending signals itself and wakes the wait through SdlWake
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    X11GuardErrors(SdlProgramName());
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
    SdlOnX11 = strcmp(driver, "x11") == 0;
    // On X11 SDL's window surface is the display's own memory; a GL path would make the
    // first frame about 100 ms later. Wayland gives SDL no window surface of that kind: its
    // surface is a texture of a renderer, and the hint must leave that allowed there.
    if (SdlOnX11)
    {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        X11PreferIndexedVisual();
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
    {
        // the desktop's own scale setting: GDK_SCALE where it is set, else its font resolution
        SdlScaleFactor = BkChooseScale(getenv("GDK_SCALE"), X11DesktopDpi(), bounds.w, bounds.h);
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
    X11Closing();
    SdlWatchStop();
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
    if (!p->window || p->icons.empty() || X11SetIcon(p->window, p->icons.data(), p->icons.size()))
        return;
    // SDL takes one picture: the largest, for the desktop to reduce as it needs
    const PMICONIMAGE *best = &p->icons[0];
    for (const PMICONIMAGE &i : p->icons)
        if (i.width * i.height > best->width * best->height)
            best = &i;
    SDL_Surface *icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t *>(best->argb), best->width, best->height, 32, best->width * 4,
                                                 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
    if (!icon)
        return;
    SDL_SetWindowIcon(p->window, icon);   // copies the pixels
    SDL_FreeSurface(icon);
}

// A window manager keeps a transient window above its owner; on Wayland the compositor keeps
// it with its owner (xdg_toplevel.set_parent), which SDL can say only of a window that is
// shown, and again at each showing.
static void SdlApplyOwner(SDLSURFACE *p)
{
    SDLSURFACE *o = SdlFind(p->owner);
    if (!p->window || !o || !o->window)
        return;
    if (SdlOnX11 || (SdlMapped(p) && SdlMapped(o)))
        SDL_SetWindowModalFor(p->window, o->window);
}

// Menus are SDL's pop-ups on X11: override-redirect windows, outside the window manager's
// stacking. SDL's Wayland pop-ups cannot be used: it makes each at the pointer with a
// positioner that has no size, which a compositor may refuse as a protocol error that ends
// the connection (Weston does). There a menu is a window of its own, kept with its owner.
static bool SdlIsPopup(const SDLSURFACE *p)
{
    return SdlOnX11 && p->kind == PMSK_POPUP;
}

// The SDL window of a surface, made the first time it is needed: every X11 window costs a
// few milliseconds at start, and most menus are never opened.
static bool SdlEnsureWindow(SDLSURFACE *p)
{
    if (p->window)
        return true;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (SdlIsPopup(p))
        // override-redirect on X11: no window manager stacks it under the window clicked
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    int32_t s = SdlScaleFactor;
    p->window = SDL_CreateWindow(SdlShownTitle(p), p->sdlX * s, p->sdlY * s, p->width * s, p->height * s, flags);
    if (!p->window)
        return false;
    X11DescribeWindow(p->window, p->kind, SdlProgramName());
    if (!SdlFirstWindow && (p->kind == PMSK_SPLASH || p->kind == PMSK_NORMAL))
    {
        SdlFirstWindow = p->id;
        X11DescribeFirstWindow(p->window);
    }
    if (!SdlIsPopup(p))
        SDL_SetWindowHitTest(p->window, SdlHitTest, nullptr);
    p->windowId = SDL_GetWindowID(p->window);
    p->streamX = p->sdlX;
    p->streamY = p->sdlY;
    p->recentCount = p->recentNext = 0;
    SdlRememberMove(p);
    SdlApplyIcon(p);
    SdlApplyOwner(p);
    return true;
}

// The surface's window goes; it is made again when the surface is next shown.
static void SdlDropWindow(SDLSURFACE *p)
{
    SDL_DestroyWindow(p->window);
    p->window = nullptr;
    p->windowId = 0;
    p->viaSdlSurface = false;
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
    if (show || !p->window)
        return;
    // A compositor gives the keyboard to another window when the one that had it is
    // destroyed, but not when it is only unmapped (Weston leaves it with nobody, and a client
    // cannot take it back): on Wayland a hidden window goes, to be made again when shown.
    if (SdlOnX11)
        SDL_HideWindow(p->window);
    else
        SdlDropWindow(p);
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
    // a display that gives no window shows nothing at all: said, and the end, as one that
    // cannot be drawn on
    if (!SdlEnsureWindow(p))
        SdlCannotDraw("cannot make a window");
    p->streamX = p->sdlX;
    p->streamY = p->sdlY;
    SDL_ShowWindow(p->window);
    if (p->id == SdlFirstWindow)
        X11FirstWindowShown(p->window);
    if (!SdlOnX11)
        SdlApplyOwner(p);
    if (pixels)
        SdlBlit(p, pixels, stride, x, y, w, h);
    if (!pixels || x > 0 || y > 0 || w < p->width || h < p->height)
        SdlQueueExpose(p->id);
    if (SdlWantedFocus == p->id)
        SdlGiveFocus(p);
}

void SdlMapShown(void)
{
    for (size_t i = 0; i < SdlSurfaces.size(); i++)
        if (SdlSurfaces[i]->mapDue)
            SdlMap(SdlSurfaces[i].get(), nullptr, 0, 0, 0, 0, 0);
}

static void SdlMinimizeSurface(PMSURFACE s, int minimize)
{
    SDLSURFACE *p = SdlFind(s);
    if (!p || !p->window)
        return;
    if (minimize)
        SDL_MinimizeWindow(p->window);
    else
        SDL_RestoreWindow(p->window);
}

static int SdlWindowManaged(void)
{
    return X11WindowManagerRuns() ? 1 : 0;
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
    if (SdlMapped(p))
        SdlGiveFocus(p);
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
            p->icons.push_back(images[i]);
    SdlApplyIcon(p);
}

static uint64_t SdlClockMs(void)
{
    return SDL_GetTicks64();
}

// The primary selection where the desktop has none (a Wayland compositor without the
// primary-selection protocol): kept in the program, so that a middle click still pastes
// what was selected in another of its fields. Empty while the desktop carries it.
static std::string SdlKeptPrimary;

// A selection of the desktop's: the X display's own, else SDL's (Wayland).
static char *SdlGetSelection(int which)
{
    if (!SdlStarted)
        return nullptr;
    char *own = nullptr;
    if (X11GetSelection(which, &own))
        return own;
    if (which == X11SEL_PRIMARY && !SdlKeptPrimary.empty())
        return strdup(SdlKeptPrimary.c_str());
    // "" when empty or on failure
    char *text = which == X11SEL_PRIMARY ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
    if (!text)
        return nullptr;
    char *copy = strdup(text);
    SDL_free(text);
    return copy;
}

static void SdlSetSelection(int which, const char *utf8)
{
    if (!SdlStarted || X11SetSelection(which, utf8))
        return;
    if (which == X11SEL_PRIMARY)
    {
        SDL_SetPrimarySelectionText(utf8 ? utf8 : "");
        // SDL takes text it cannot offer without a word; it then has none to show
        bool carried = !utf8 || !*utf8 || SDL_HasPrimarySelectionText();
        SdlKeptPrimary = carried ? "" : utf8;
    }
    else
        SDL_SetClipboardText(utf8 ? utf8 : "");
}

static char *SdlGetClipboard(void)
{
    return SdlGetSelection(X11SEL_CLIPBOARD);
}

static void SdlSetClipboard(const char *utf8)
{
    SdlSetSelection(X11SEL_CLIPBOARD, utf8);
}

static char *SdlGetPrimary(void)
{
    return SdlGetSelection(X11SEL_PRIMARY);
}

static void SdlSetPrimary(const char *utf8)
{
    SdlSetSelection(X11SEL_PRIMARY, utf8);
}

// The display's bell. Elsewhere the terminal's bell, if there is a terminal: an alarm never
// writes anything else, nor opens a sound device that may not exist.
static void SdlAlarm(uint32_t kind)
{
    (void)kind;
    if (!SdlStarted || X11Bell())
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
        be.minimizeSurface = SdlMinimizeSurface;
        be.windowManaged = SdlWindowManaged;
        be.raiseSurface = SdlRaiseSurface;
        be.focusSurface = SdlFocusSurface;
        be.setOwner = SdlSetOwner;
        be.present = SdlPresent;
        be.presentKept = SdlPresentKept;
        be.releasePixels = SdlReleasePixels;
        be.setTitle = SdlSetTitle;
        be.setIcon = SdlSetIcon;
        be.setMoveArea = SdlSetMoveArea;
        be.waitEvent = SdlWaitEvent;
        be.wake = SdlWake;
        be.watchFd = SdlWatchFd;
        be.setKeyReport = SdlSetKeyReport;
        be.displayScale = SdlScale;
        be.clockMs = SdlClockMs;
        be.getClipboard = SdlGetClipboard;
        be.setClipboard = SdlSetClipboard;
        be.getPrimary = SdlGetPrimary;
        be.setPrimary = SdlSetPrimary;
        be.alarm = SdlAlarm;
    }
    return &be;
}
