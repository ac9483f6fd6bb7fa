// Everything the SDL backend does with the X display itself: reading the display's own
// events where SDL's lose something, and keeping harmless display errors from ending the
// process. Without SDL's X11 video these do nothing, and the backend runs on SDL alone.
#include "sdlinternal.h"

#include <SDL_syswm.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dlfcn.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL's id of our window whose X window is given; 0 when none is ours.
static Uint32 SxWindowIdOf(Window window)
{
    for (size_t i = 0; SDLSURFACE *p = SdlSurfaceAt(i); i++)
    {
        if (!p->window)
            continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(p->window, &info))
            continue;
        if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.window == window)
            return p->windowId;
    }
    return 0;
}

// The display's event that e carries; null for every other event.
static const XEvent *SxEvent(const SDL_Event *e)
{
    if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11)
        return nullptr;
    return &e->syswm.msg->msg.x11.event;
}
#endif

void SdlWatchDisplayEvents(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

// The display hands each of its events to us before SDL turns it into its own; a pointer
// event carries the pointer's place on the screen, which no later move of the window
// changes.
bool SdlDisplayPointerEvent(const SDL_Event *e, SDLX11POINTER *pt)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xe = SxEvent(e);
    if (!xe)
        return false;
    Window window;
    SDLX11POINTER got = {};
    switch (xe->type)
    {
    case MotionNotify:
        window = xe->xmotion.window;
        got.rootX = xe->xmotion.x_root;
        got.rootY = xe->xmotion.y_root;
        got.windowX = xe->xmotion.x;
        got.windowY = xe->xmotion.y;
        got.motion = true;
        break;
    case ButtonPress:
    case ButtonRelease:
        window = xe->xbutton.window;
        got.rootX = xe->xbutton.x_root;
        got.rootY = xe->xbutton.y_root;
        got.windowX = xe->xbutton.x;
        got.windowY = xe->xbutton.y;
        break;
    case EnterNotify:
    case LeaveNotify:
        window = xe->xcrossing.window;
        got.rootX = xe->xcrossing.x_root;
        got.rootY = xe->xcrossing.y_root;
        got.windowX = xe->xcrossing.x;
        got.windowY = xe->xcrossing.y;
        break;
    default:
        return false;
    }
    got.windowId = SxWindowIdOf(window);
    if (!got.windowId)
        return false;
    *pt = got;
    return true;
#else
    (void)e; (void)pt;
    return false;
#endif
}

// A mouse press that SDL drops.
//
// SDL keeps one button state for the whole display. When the window that holds a press
// goes away before the button is released (the splash box and the list picker close on a
// press), the display sends the release to whatever lies under the pointer, often no
// window of ours, and SDL still believes the button held. It then drops the next press of
// that button as "no change", so the user's next click would do nothing. The display's
// own event still arrives as a window-system message, before SDL handles it: a press of a
// button that SDL believes held is the one it will drop, and is reported from here.
bool SdlDroppedPress(const SDL_Event *e, Uint32 *windowId, int32_t *x, int32_t *y, Uint8 *button)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xp = SxEvent(e);
    if (!xp || xp->type != ButtonPress)
        return false;
    const XEvent &xe = *xp;
    Uint8 b;
    switch (xe.xbutton.button)
    {
    case Button1: b = SDL_BUTTON_LEFT; break;
    case Button2: b = SDL_BUTTON_MIDDLE; break;
    case Button3: b = SDL_BUTTON_RIGHT; break;
    default:      return false;    // wheel steps
    }
    if (!(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(b)))
        return false;              // SDL reports this press itself
    Uint32 id = SxWindowIdOf(xe.xbutton.window);
    if (!id)
        return false;
    *windowId = id;
    *x = xe.xbutton.x;
    *y = xe.xbutton.y;
    *button = b;
    return true;
#else
    (void)e; (void)windowId; (void)x; (void)y; (void)button;
    return false;
#endif
}

int SdlDisplayEventKind(const SDL_Event *e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11)
        return SDLDE_UNKNOWN;
    int type = e->syswm.msg->msg.x11.event.type;
    return (type == KeyPress || type == KeyRelease) ? SDLDE_KEY : SDLDE_OTHER;
#else
    (void)e;
    return SDLDE_UNKNOWN;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The value of Xft.dpi in a resource database text ("Xft.dpi:\t192\n"), 0 when absent.
static int SdlDpiFromResources(const char *db)
{
    static const char key[] = "Xft.dpi:";
    for (const char *line = db; line && *line; line = strchr(line, '\n'), line = line ? line + 1 : nullptr)
        if (strncmp(line, key, sizeof key - 1) == 0)
        {
            double dpi = strtod(line + sizeof key - 1, nullptr);
            return dpi > 0 && dpi < 10000 ? (int)dpi : 0;
        }
    return 0;
}
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
// A connection of our own to the X display, for questions asked before SDL makes a window
// or outside SDL's: Xlib is the one SDL's X11 video loads.
static Display *SdlQueryDisplay;    // our own connection while a question runs; null between

struct SDLXQUERY
{
    void    *xlib;
    Display *display;
    int    (*close)(Display *);
    Atom   (*intern)(Display *, const char *, Bool);
    int    (*getProp)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                      unsigned long *, unsigned char **);
    int    (*xfree)(void *);
};

static bool SdlXOpen(SDLXQUERY *q)
{
    *q = SDLXQUERY{};
    q->xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!q->xlib)
        return false;
    typedef Display *(*OpenFn)(const char *);
    OpenFn open = (OpenFn)dlsym(q->xlib, "XOpenDisplay");
    q->close = (int (*)(Display *))dlsym(q->xlib, "XCloseDisplay");
    q->intern = (Atom (*)(Display *, const char *, Bool))dlsym(q->xlib, "XInternAtom");
    q->getProp = (decltype(q->getProp))dlsym(q->xlib, "XGetWindowProperty");
    q->xfree = (int (*)(void *))dlsym(q->xlib, "XFree");
    if (open && q->close && q->intern && q->getProp && q->xfree)
        q->display = open(nullptr);
    SdlQueryDisplay = q->display;
    if (!q->display)
    {
        dlclose(q->xlib);
        q->xlib = nullptr;
        return false;
    }
    return true;
}

static void SdlXClose(SDLXQUERY *q)
{
    if (q->display)
        q->close(q->display);
    SdlQueryDisplay = nullptr;
    if (q->xlib)
        dlclose(q->xlib);
    *q = SDLXQUERY{};
}

// The property of a window as bytes; empty when it has none of that format.
static std::string SdlXProperty(SDLXQUERY *q, Window w, const char *name, int wantFormat)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string out;
    // 64 K is far more than the properties asked for hold
    if (q->getProp(q->display, w, q->intern(q->display, name, False), 0, 16384, False, AnyPropertyType,
                   &type, &format, &count, &after, &data) == Success && data)
    {
        if (format == wantFormat)
            out.assign((const char *)data, format == 8 ? count : count * sizeof(long));
        q->xfree(data);
    }
    return out;
}

// The window a _NET_SUPPORTING_WM_CHECK property names, or 0.
static Window SdlXCheckWindow(SDLXQUERY *q, Window w)
{
    std::string v = SdlXProperty(q, w, "_NET_SUPPORTING_WM_CHECK", 32);
    if (v.size() < sizeof(long))
        return 0;
    long id;
    memcpy(&id, v.data(), sizeof id);
    return (Window)id;
}
#endif

// Read from the root window's RESOURCE_MANAGER property: the scale must be known before SDL
// makes the first window.
int SdlDesktopDpi(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDLXQUERY q;
    if (!SdlXOpen(&q))
        return 0;
    int dpi = SdlDpiFromResources(SdlXProperty(&q, DefaultRootWindow(q.display), "RESOURCE_MANAGER", 8).c_str());
    SdlXClose(&q);
    return dpi;
#else
    return 0;
#endif
}

bool SdlWindowManagerRuns(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDLXQUERY q;
    if (!SdlXOpen(&q))
        return true;        // no X display: the desktop is another kind, with its own
    Window check = SdlXCheckWindow(&q, DefaultRootWindow(q.display));
    // a window manager that has gone leaves a stale name behind: the window must name itself
    bool runs = check != 0 && SdlXCheckWindow(&q, check) == check;
    SdlXClose(&q);
    return runs;
#else
    return true;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
typedef int (*SdlXErrorHandler)(Display *, XErrorEvent *);
typedef SdlXErrorHandler (*SdlXSetErrorHandler)(SdlXErrorHandler);
static SdlXErrorHandler SdlPreviousXErrorHandler;     // the handler ours stands in front of

// Handing the clipboard to another program writes into that program's window; when the
// program has gone in the meantime (a clipboard tool that gave up), the display answers
// BadWindow, and Xlib's default handler would end this process for it. Those errors are
// harmless here; every other error goes to the handler that was there before.
static int SdlXError(Display *display, XErrorEvent *error)
{
    // a question on our own connection about a window that has gone simply has no answer
    if (display == SdlQueryDisplay)
        return 0;
    if (error->error_code == BadWindow &&
        (error->request_code == X_SendEvent || error->request_code == X_ChangeProperty))
        return 0;
    return SdlPreviousXErrorHandler ? SdlPreviousXErrorHandler(display, error) : 0;
}
#endif

// Put in place before SDL starts its X11 video: SDL then keeps our handler as the one behind
// its own and puts it back when it ends, so an error that arrives while SDL closes its
// display connections reaches it too.
void SdlGuardDisplayErrors(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    static bool done;
    if (done)
        return;
    done = true;
    // The same Xlib that SDL's X11 video loads; a desktop without it has nothing to guard.
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!xlib)
        return;
    SdlXSetErrorHandler set = (SdlXSetErrorHandler)dlsym(xlib, "XSetErrorHandler");
    if (set)
        SdlPreviousXErrorHandler = set(SdlXError);
    // the library stays loaded: the handler must stay callable for the life of the process
#endif
}

// The window's icon at every size (_NET_WM_ICON: for each picture its width, its height and
// its ARGB pixels, rows top first), so that task bars and switchers pick the size they show
// and draw it with its transparency. Xlib is reached as SDL reaches it, through the library
// SDL's X11 video has loaded.
bool SdlSetX11Icon(SDL_Window *window, const std::vector<SDLICON> &icons)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || icons.empty() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return false;
    typedef Atom (*InternAtomFn)(Display *, const char *, Bool);
    typedef int (*ChangePropertyFn)(Display *, Window, Atom, Atom, int, int, const unsigned char *, int);
    typedef int (*FlushFn)(Display *);
    InternAtomFn internAtom = (InternAtomFn)dlsym(xlib, "XInternAtom");
    ChangePropertyFn changeProperty = (ChangePropertyFn)dlsym(xlib, "XChangeProperty");
    FlushFn flush = (FlushFn)dlsym(xlib, "XFlush");
    bool done = false;
    if (internAtom && changeProperty && flush)
    {
        // Format 32 properties travel as longs in the client, whatever their size.
        std::vector<long> data;
        for (const SDLICON &i : icons)
        {
            data.push_back(i.width);
            data.push_back(i.height);
            for (uint32_t px : i.argb)
                data.push_back((long)px);
        }
        Display *display = info.info.x11.display;
        Atom netWmIcon = internAtom(display, "_NET_WM_ICON", False);
        if (netWmIcon != None)
        {
            changeProperty(display, info.info.x11.window, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                           (const unsigned char *)data.data(), (int)(data.size()));
            flush(display);
            done = true;
        }
    }
    dlclose(xlib);
    return done;
#else
    (void)window; (void)icons;
    return false;
#endif
}
