// Everything the SDL backend does with the X display itself but for the selections
// (x11selection.cpp) and showing pixels (x11present.cpp): reading the display's own events
// where SDL's lose something, telling the window manager what kind of window each one is,
// the program's start and activation, the keyboard focus, the icon, the bell, and keeping
// display errors from ending the process unseen. Without SDL's X11 video these do nothing,
// and the backend runs on SDL alone.
#include "x11internal.h"
#include "sdlinternal.h"

#include <SDL_syswm.h>
#include <unistd.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
Display *X11Display;

Window X11WindowOf(SDL_Window *w, Display **display)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
        return None;
    if (display)
        *display = info.info.x11.display;
    return info.info.x11.window;
}

Uint32 X11WindowIdOf(Window window)
{
    for (size_t i = 0; SDLSURFACE *p = SdlSurfaceAt(i); i++)
        if (p->window && window != None && X11WindowOf(p->window, nullptr) == window)
            return p->windowId;
    return 0;
}

const XEvent *X11EventOf(const SDL_Event *e)
{
    if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11)
        return nullptr;
    return &e->syswm.msg->msg.x11.event;
}
#endif

void X11WatchEvents(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

// The display hands each of its events to us before SDL turns it into its own; a pointer
// event carries the pointer's place on the screen, which no later move of the window
// changes.
bool X11PointerEvent(const SDL_Event *e, X11POINTER *pt)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xe = X11EventOf(e);
    if (!xe)
        return false;
    Window window;
    X11POINTER got = {};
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
    got.windowId = X11WindowIdOf(window);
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
bool X11DroppedPress(const SDL_Event *e, Uint32 *windowId, int32_t *x, int32_t *y, Uint8 *button)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xp = X11EventOf(e);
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
    Uint32 id = X11WindowIdOf(xe.xbutton.window);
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

int X11EventKind(const SDL_Event *e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11)
        return X11EV_UNKNOWN;
    int type = e->syswm.msg->msg.x11.event.type;
    return (type == KeyPress || type == KeyRelease) ? X11EV_KEY : X11EV_OTHER;
#else
    (void)e;
    return X11EV_UNKNOWN;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The value of Xft.dpi in a resource database text ("Xft.dpi:\t192\n"), 0 when absent.
static int XdDpiFromResources(const char *db)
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
static Display *XdQueryDisplay;    // our own connection while a question runs; null between

struct XDQUERY
{
    void    *xlib;
    Display *display;
    int    (*close)(Display *);
    Atom   (*intern)(Display *, const char *, Bool);
    int    (*getProp)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                      unsigned long *, unsigned char **);
    int    (*xfree)(void *);
};

static bool XdOpen(XDQUERY *q)
{
    *q = XDQUERY{};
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
    XdQueryDisplay = q->display;
    if (!q->display)
    {
        dlclose(q->xlib);
        q->xlib = nullptr;
        return false;
    }
    return true;
}

static void XdClose(XDQUERY *q)
{
    if (q->display)
        q->close(q->display);
    XdQueryDisplay = nullptr;
    if (q->xlib)
        dlclose(q->xlib);
    *q = XDQUERY{};
}

// The property of a window as bytes; empty when it has none of that format.
static std::string XdProperty(XDQUERY *q, Window w, const char *name, int wantFormat)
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
static Window XdCheckWindow(XDQUERY *q, Window w)
{
    std::string v = XdProperty(q, w, "_NET_SUPPORTING_WM_CHECK", 32);
    if (v.size() < sizeof(long))
        return 0;
    long id;
    memcpy(&id, v.data(), sizeof id);
    return (Window)id;
}
#endif

// Read from the root window's RESOURCE_MANAGER property: the scale must be known before SDL
// makes the first window.
int X11DesktopDpi(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    XDQUERY q;
    if (!XdOpen(&q))
        return 0;
    int dpi = XdDpiFromResources(XdProperty(&q, DefaultRootWindow(q.display), "RESOURCE_MANAGER", 8).c_str());
    XdClose(&q);
    return dpi;
#else
    return 0;
#endif
}

bool X11WindowManagerRuns(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    XDQUERY q;
    if (!XdOpen(&q))
        return true;        // no X display: the desktop is another kind, with its own
    Window check = XdCheckWindow(&q, DefaultRootWindow(q.display));
    // a window manager that has gone leaves a stale name behind: the window must name itself
    bool runs = check != 0 && XdCheckWindow(&q, check) == check;
    XdClose(&q);
    return runs;
#else
    return true;
#endif
}

// ---- what kind of window each one is

void X11DescribeWindow(SDL_Window *window, int kind, const char *programName)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display *display = nullptr;
    Window xw = X11WindowOf(window, &display);
    if (xw == None)
        return;
    X11Display = display;
    // the class names the program, so that a desktop finds its entry and icon for the window
    std::string name = programName && *programName ? programName : "program";
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, xw, &hint);

    // The program chose the place; a window manager may still place it where it likes.
    XSizeHints *size = XAllocSizeHints();
    long supplied = 0;
    if (size && XGetWMNormalHints(display, xw, size, &supplied))
    {
        if (size->flags & USPosition)
            size->flags = (size->flags & ~USPosition) | PPosition;
        XSetWMNormalHints(display, xw, size);
    }
    if (size)
        XFree(size);

    // SDL marks pop-ups itself (and makes them override-redirect); frames are normal windows
    // unless they are dialogs or a title picture
    const char *type = kind == PMSK_DIALOG ? "_NET_WM_WINDOW_TYPE_DIALOG"
                     : kind == PMSK_SPLASH ? "_NET_WM_WINDOW_TYPE_SPLASH" : nullptr;
    if (type)
    {
        Atom value = XInternAtom(display, type, False);
        XChangeProperty(display, xw, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, (const unsigned char *)&value, 1);
    }
    XFlush(display);
#else
    (void)window; (void)kind; (void)programName;
#endif
}

// ---- the keyboard focus

bool X11FocusChange(const SDL_Event *e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xe = X11EventOf(e);
    if (!xe || (xe->type != FocusIn && xe->type != FocusOut))
        return false;
    return X11WindowIdOf(xe->xfocus.window) != 0;
#else
    (void)e;
    return false;
#endif
}

// The display's events about the focus may be stale by the time they are read (the focus
// moved on between our own windows since); the display itself says where the focus is now.
int X11FocusWindow(Uint32 *windowId)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!X11Display)
        return -1;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(X11Display, &focus, &revert);
    Uint32 id = focus == PointerRoot ? 0 : X11WindowIdOf(focus);
    if (windowId)
        *windowId = id;
    return id != 0 ? 1 : 0;
#else
    (void)windowId;
    return -1;
#endif
}

bool X11FocusNowhere(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!X11Display)
        return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(X11Display, &focus, &revert);
    return focus == None || focus == PointerRoot || focus == DefaultRootWindow(X11Display);
#else
    return false;
#endif
}

// ---- the program's first window: its start and its activation

#if defined(SDL_VIDEO_DRIVER_X11)
static Time        XdUserTime;      // display time of the user's last press in our windows; 0 none yet
static Time        XdLaunchTime;    // display time the program was started; 0 until its first window
static std::string XdStartupId;     // the launcher's start-up notification id; "" when it gave none

// The display's time now, from the notice of an empty change to a property of w.
static Time XdServerTime(Display *display, Window w)
{
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, w, &attrs))
        return CurrentTime;
    if (!(attrs.your_event_mask & PropertyChangeMask))
        XSelectInput(display, w, attrs.your_event_mask | PropertyChangeMask);
    Atom stamp = XInternAtom(display, "_PM_SERVER_TIME", False);
    XChangeProperty(display, w, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    struct WANT { Window w; Atom a; } want = {w, stamp};
    auto isStamp = [](Display *, XEvent *e, XPointer arg) -> Bool {
        const WANT *want = (const WANT *)arg;
        return e->type == PropertyNotify && e->xproperty.window == want->w && e->xproperty.atom == want->a;
    };
    XEvent e;
    XIfEvent(display, &e, isStamp, (XPointer)&want);
    XDeleteProperty(display, w, stamp);
    return e.xproperty.time;
}

// The launcher's id (DESKTOP_STARTUP_ID), taken once and removed from the environment so that
// no program started later takes it for its own. An id of more than 1000 bytes or with
// control characters is no id a launcher makes, and is ignored.
static void XdTakeStartupId(void)
{
    const char *id = getenv("DESKTOP_STARTUP_ID");
    std::string got = id ? id : "";
    unsetenv("DESKTOP_STARTUP_ID");
    if (got.size() > 1000)
        return;
    for (unsigned char c : got)
        if (c < 0x20 || c == 0x7F)
            return;
    XdStartupId = got;
}

// The launch time a start-up id carries at its end ("..._TIME12345"); 0 when it has none.
static Time XdStartupIdTime(const std::string &id)
{
    size_t at = id.rfind("_TIME");
    if (at == std::string::npos || at + 5 >= id.size())
        return 0;
    char *end = nullptr;
    unsigned long t = strtoul(id.c_str() + at + 5, &end, 10);
    return end && *end == '\0' ? (Time)t : 0;
}

// Tells the launcher that the start is complete: the protocol's "remove" message, in pieces
// of 20 bytes to the root window, the id quoted.
static void XdSendStartupRemove(Display *display, Window from)
{
    std::string text = "remove: ID=\"";
    for (char c : XdStartupId)
    {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    text += '"';
    Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    size_t length = text.size() + 1;            // the NUL ends the message
    for (size_t at = 0; at < length; at += 20)
    {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = from;
        e.xclient.message_type = at ? more : begin;
        e.xclient.format = 8;
        memcpy(e.xclient.data.b, text.c_str() + at, std::min<size_t>(20, length - at));
        XSendEvent(display, DefaultRootWindow(display), False, PropertyChangeMask, &e);
    }
}
#endif

void X11DescribeFirstWindow(SDL_Window *window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display *display = nullptr;
    Window xw = X11WindowOf(window, &display);
    if (xw == None)
        return;
    XdTakeStartupId();
    XdLaunchTime = XdStartupIdTime(XdStartupId);
    if (!XdLaunchTime)
        XdLaunchTime = XdServerTime(display, xw);
    long launched = (long)XdLaunchTime;
    XChangeProperty(display, xw, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char *)&launched, 1);
    if (!XdStartupId.empty())
        XChangeProperty(display, xw, XInternAtom(display, "_NET_STARTUP_ID", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        (const unsigned char *)XdStartupId.data(), (int)XdStartupId.size());
    XFlush(display);
#else
    (void)window;
#endif
}

void X11FirstWindowShown(SDL_Window *window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display *display = nullptr;
    Window xw = X11WindowOf(window, &display);
    if (xw == None || XdStartupId.empty())
        return;
    XdSendStartupRemove(display, xw);
    XFlush(display);
#else
    (void)window;
#endif
}

void X11NoteUserTime(const SDL_Event *e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xe = X11EventOf(e);
    if (xe && (xe->type == KeyPress || xe->type == ButtonPress) && X11WindowIdOf(xe->xany.window))
        XdUserTime = xe->type == KeyPress ? xe->xkey.time : xe->xbutton.time;
#else
    (void)e;
#endif
}

void X11ReportKey(const SDL_Event *e, void (*report)(const PMKEYREPORT *key))
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xe = X11EventOf(e);
    if (!report || !xe || (xe->type != KeyPress && xe->type != KeyRelease) || !X11WindowIdOf(xe->xany.window))
        return;
    XKeyEvent key = xe->xkey;
    PMKEYREPORT r;
    memset(&r, 0, sizeof r);
    r.released = xe->type == KeyRelease;
    r.keycode = key.keycode;
    r.modifiers = key.state;
    r.timeMs = (uint32_t)key.time;
    KeySym sym = NoSymbol;
    char text[sizeof r.text];
    // no compose state: the lookup reads the key alone and changes nothing SDL keeps
    int n = XLookupString(&key, text, (int)sizeof text - 1, &sym, nullptr);
    r.keysym = (uint32_t)sym;
    if (n > 0 && (unsigned char)text[0] >= 0x20 && text[0] != 0x7F)
    {
        // Latin-1 from the lookup; the key's text as UTF-8
        size_t at = 0;
        for (int i = 0; i < n && at + 2 < sizeof r.text; i++)
        {
            unsigned char c = (unsigned char)text[i];
            if (c < 0x80)
                r.text[at++] = (char)c;
            else
            {
                r.text[at++] = (char)(0xC0 | (c >> 6));
                r.text[at++] = (char)(0x80 | (c & 0x3F));
            }
        }
        r.isText = 1;
    }
    else if (const char *name = sym != NoSymbol ? XKeysymToString(sym) : nullptr)
        snprintf(r.text, sizeof r.text, "%s", name);
    report(&r);
#else
    (void)e;
    (void)report;
#endif
}

bool X11AskActivation(SDL_Window *window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display *display = nullptr;
    Window xw = X11WindowOf(window, &display);
    if (xw == None)
        return false;
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = xw;
    e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;                    // the request comes from the program itself
    e.xclient.data.l[1] = (long)(XdUserTime ? XdUserTime : XdLaunchTime);
    e.xclient.data.l[2] = None;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    return true;
#else
    (void)window;
    return false;
#endif
}

// ---- the bell

bool X11Bell(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!X11Display)
        return false;
    XBell(X11Display, 0);
    XFlush(X11Display);
    return true;
#else
    return false;
#endif
}

void X11Closing(void)
{
    X11SelectionsClosing();
#if defined(SDL_VIDEO_DRIVER_X11)
    X11Display = nullptr;
#endif
}

// ---- display errors

#if defined(SDL_VIDEO_DRIVER_X11)
static XErrorHandler XdPreviousErrorHandler;      // the handler ours stands in front of
static char          XdLostLine[160];             // written when the display goes away

// Handing the clipboard to another program writes into that program's window; when the
// program has gone in the meantime (a clipboard tool that gave up), the display answers
// BadWindow, and Xlib's default handler would end this process for it. Those errors are
// harmless here; every other error goes to the handler that was there before.
static int XdError(Display *display, XErrorEvent *error)
{
    // a question on our own connection about a window that has gone simply has no answer
    if (display == XdQueryDisplay)
        return 0;
    if (error->error_code == BadWindow &&
        (error->request_code == X_SendEvent || error->request_code == X_ChangeProperty))
        return 0;
    return XdPreviousErrorHandler ? XdPreviousErrorHandler(display, error) : 0;
}

// The connection to the display is gone (the server ended): nothing more can be shown, and
// nothing is unsaved. One line of our own says so, and the process ends with 1 at once, as
// the handlers that run at a normal exit would speak to the display that is gone.
static int XdConnectionLost(Display *display)
{
    (void)display;
    ssize_t n = write(STDERR_FILENO, XdLostLine, strlen(XdLostLine));
    (void)n;
    _exit(1);
}
#endif

// Put in place before SDL starts its X11 video: SDL then keeps our handler as the one behind
// its own and puts it back when it ends, so an error that arrives while SDL closes its
// display connections reaches it too.
void X11GuardErrors(const char *programName)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    static bool done;
    if (done)
        return;
    done = true;
    snprintf(XdLostLine, sizeof XdLostLine, "%s: the connection to the display was lost\n",
             programName && *programName ? programName : "program");
    XdPreviousErrorHandler = XSetErrorHandler(XdError);
    XSetIOErrorHandler(XdConnectionLost);
#else
    (void)programName;
#endif
}

// The window's icon at every size (_NET_WM_ICON: for each picture its width, its height and
// its ARGB pixels, rows top first), so that task bars and switchers pick the size they show
// and draw it with its transparency.
bool X11SetIcon(SDL_Window *window, const PMICONIMAGE *images, size_t count)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display *display = nullptr;
    Window xw = X11WindowOf(window, &display);
    if (xw == None || count == 0)
        return false;
    // Format 32 properties travel as longs in the client, whatever their size.
    std::vector<long> data;
    for (size_t k = 0; k < count; k++)
    {
        const PMICONIMAGE &i = images[k];
        data.push_back(i.width);
        data.push_back(i.height);
        for (size_t p = 0; p < (size_t)i.width * (size_t)i.height; p++)
            data.push_back((long)i.argb[p]);
    }
    Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    if (netWmIcon == None)
        return false;
    XChangeProperty(display, xw, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char *)data.data(), (int)data.size());
    XFlush(display);
    return true;
#else
    (void)window; (void)images; (void)count;
    return false;
#endif
}
