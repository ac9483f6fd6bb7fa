// SDL events become backend events: mouse positions in desktop pixels (lower-left origin),
// key presses and typed text (translated by sdlkeys.cpp) in their surfaces, and the
// desktop's requests about windows. Events the window system does not need (our own moves
// reported back) are handled here and never reach it; the exposes of a window become one
// request to present it again.
#include "sdlinternal.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

static std::deque<PMEVENT> SiPending;      // translated, not yet taken (text gives several)
static uint32_t            SiButtons;      // bit per PM button held (1 << button)
static int32_t             SiLastX, SiLastY;    // last mouse event, desktop pixels
static SDL_threadID        SiMainThread;   // the thread that runs the window system
static bool                SiRepresentDue;     // some surface waits to be shown again
static bool                SiRefocusDue;       // a button was pressed: give the keyboard again
static int                 SiDisplayEvent;     // X11EV_ kind of the display event SDL handles now
static bool                SiFocusAway;        // the keyboard was last seen in no window of ours

struct SIDISPLAYPOINTER         // the display's own pointer event that SDL is reporting now
{
    bool    valid;              // false when the event being reported is no pointer event
    Uint32  windowId;           // SDL's id of the window it came to; 0 when not ours
    int32_t rootX, rootY;       // the pointer on the screen, top-left origin
    bool    motionReported;     // a motion reported from the display's event: SDL's is not
};
static SIDISPLAYPOINTER    SiDisplayPointer;

// Double clicks are counted here, from every press this backend reports, and not taken from
// SDL: SDL counts only the presses it reports itself, so a press it drops (after a window
// closed under a held button) would leave the next double click as two single clicks.
enum { SI_DOUBLE_CLICK_MS = 500, SI_DOUBLE_CLICK_DISTANCE = 4 };   // desktop pixels

struct SILASTPRESS              // the press before, for telling a double click
{
    int32_t  button;            // PM button number; 0 when none was reported yet
    PMSURFACE surface;          // where it was; 0 outside our windows
    int32_t  x, y;              // desktop pixels
    uint32_t time;              // SDL's event time, ms
    bool     second;            // it was the second of a pair: the next press starts anew
};
static SILASTPRESS         SiLastPress;

void SdlInputReset(void)
{
    SiPending.clear();
    SiRepresentDue = false;
    SiRefocusDue = false;
    SiDisplayEvent = X11EV_UNKNOWN;
    SiFocusAway = false;
    SiButtons = 0;
    SiLastX = SiLastY = 0;
    SiDisplayPointer = SIDISPLAYPOINTER{};
    SiLastPress = SILASTPRESS{};
}

void SdlPointerPos(int32_t *x, int32_t *y)
{
    int32_t px = SiLastX, py = SiLastY;
    // the global state goes stale while a button is held; the last event is right then
    int gx = 0, gy = 0;
    if (!SiButtons && SdlGlobalPointer(&gx, &gy))
    {
        px = SdlScreenToDesktop(gx);
        py = SdlDesktopHeight() - 1 - SdlScreenToDesktop(gy);
    }
    if (x)
        *x = px;
    if (y)
        *y = py;
}

static SDLSURFACE *SiSurfaceOfWindow(Uint32 windowID)
{
    return SdlFindWindow(windowID);
}

static PMSURFACE SiSurfaceId(Uint32 windowID)
{
    SDLSURFACE *p = SdlFindWindow(windowID);
    return p ? p->id : 0;
}

// Window coordinates of a mouse event (screen pixels) to desktop pixels: the screen position
// the display gave with it where there is one, else against the window's place as the event
// stream last announced it.
static void SiMouseToDesktop(Uint32 windowID, int32_t wx, int32_t wy, PMEVENT *ev)
{
    SDLSURFACE *p = SiSurfaceOfWindow(windowID);
    int32_t sx, sy;
    if (p && SiDisplayPointer.valid && SiDisplayPointer.windowId == windowID)
    {
        sx = SdlScreenToDesktop(SiDisplayPointer.rootX);
        sy = SdlScreenToDesktop(SiDisplayPointer.rootY);
        ev->surface = p->id;
    }
    else if (p)
    {
        sx = p->streamX + SdlScreenToDesktop(wx);
        sy = p->streamY + SdlScreenToDesktop(wy);
        ev->surface = p->id;
    }
    else
    {
        int gx = 0, gy = 0;
        SdlGlobalPointer(&gx, &gy);
        sx = SdlScreenToDesktop(gx);
        sy = SdlScreenToDesktop(gy);
    }
    ev->x = sx;
    ev->y = SdlDesktopHeight() - 1 - sy;
    SiLastX = ev->x;
    SiLastY = ev->y;
}

static int32_t SiButton(Uint8 b)
{
    switch (b)
    {
    case SDL_BUTTON_LEFT:   return 1;
    case SDL_BUTTON_RIGHT:  return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    }
    return 0;
}

static void SiPush(const PMEVENT &ev)
{
    SiPending.push_back(ev);
}

// 2 when the press (ev, already placed on the desktop) is the second of a double click: the
// same button in the same window, close to the press before and soon after it; else 1. A
// third press starts a new pair rather than a second double click.
static int32_t SiCountClick(const PMEVENT &ev, uint32_t time)
{
    const SILASTPRESS &l = SiLastPress;
    bool pair = l.button == ev.button && !l.second && l.surface == ev.surface &&
                time - l.time <= SI_DOUBLE_CLICK_MS && abs(ev.x - l.x) <= SI_DOUBLE_CLICK_DISTANCE &&
                abs(ev.y - l.y) <= SI_DOUBLE_CLICK_DISTANCE;
    SiLastPress = {ev.button, ev.surface, ev.x, ev.y, time, pair};
    return pair ? 2 : 1;
}

// A pointer event as the display reported it carries the pointer's place on the screen.
// SDL reports our own moves back only when they differ from the place it last set, so the
// stream cannot say where a move took effect: a motion the display measured after a move
// may arrive in the same batch as the move, and against the old place it would land short
// by the move's distance. Motions are reported from here too: while a window follows the
// pointer, each motion is at the same place in the window as the one before, and SDL drops
// it as no change.
static void SiNoteDisplayPointer(const SDL_Event *e)
{
    SiDisplayPointer = SIDISPLAYPOINTER{};
    X11POINTER pt;
    if (!X11PointerEvent(e, &pt))
        return;
    SiDisplayPointer.windowId = pt.windowId;
    SiDisplayPointer.rootX = pt.rootX;
    SiDisplayPointer.rootY = pt.rootY;
    SiDisplayPointer.valid = true;
    if (pt.motion)
    {
        PMEVENT ev;
        memset(&ev, 0, sizeof ev);
        ev.type = PMEV_MOUSEMOVE;
        SiMouseToDesktop(pt.windowId, pt.windowX, pt.windowY, &ev);
        SiPush(ev);
        SiDisplayPointer.motionReported = true;
    }
}

// The keyboard focus left one of our windows, or came to one: the window system hears of a
// loss only when the focus now lies in none of our windows (another program has it), and of
// the focus coming back from there. Moves between our own windows are the window system's.
// Without a window manager, a window of ours that went away leaves the focus to nobody, and
// no other program has it: it goes back to the surface the window system gave it (when that
// is mapped; else it takes it as it maps), which stays active rather than being told as
// lost and regained.
static void SiCheckFocus(PMSURFACE from)
{
    Uint32 id = 0;
    int ours = X11FocusWindow(&id);
    if (ours < 0)
    {
        SDL_Window *k = SDL_GetKeyboardFocus();
        id = k ? SDL_GetWindowID(k) : 0;
        ours = SdlFindWindow(id) ? 1 : 0;
    }
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.type = PMEV_SURFACEFOCUS;
    if (!ours && !X11WindowManagerRuns() && X11FocusNowhere())
    {
        SdlRefocus();
        return;
    }
    if (!ours && !SiFocusAway)
    {
        SiFocusAway = true;
        ev.surface = from;
        SiPush(ev);
    }
    else if (ours && SiFocusAway)
    {
        SiFocusAway = false;
        ev.surface = SiSurfaceId(id);
        ev.down = 1;
        SiPush(ev);
    }
}

static void SiTranslateText(const SDL_TextInputEvent *t)
{
    std::vector<PMEVENT> typed;
    SdlTextEvents(t, (Uint16)SDL_GetModState(), &typed);
    for (PMEVENT &ev : typed)
    {
        ev.surface = SiSurfaceId(t->windowID);
        SiPush(ev);
    }
}

static void SiTranslateKey(const SDL_KeyboardEvent *k)
{
    PMEVENT ev;
    if (!SdlKeyEvent(k, SiDisplayEvent == X11EV_OTHER, &ev))
        return;
    ev.surface = SiSurfaceId(k->windowID);
    SiPush(ev);
}

// A turn of the wheel (or a tilt, sideways) over one of our windows, at the pointer. Where
// the desktop has "natural" scrolling on, SDL reports the turn already reversed, and it is
// kept so: the user chose that direction for every program.
static void SiTranslateWheel(const SDL_MouseWheelEvent *w)
{
    if (w->x == 0 && w->y == 0)
        return;
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.type = PMEV_WHEEL;
    ev.wheelX = w->x;
    ev.wheelY = w->y;
    ev.mods = SdlKeyMods((Uint16)SDL_GetModState());
    SiMouseToDesktop(w->windowID, w->mouseX, w->mouseY, &ev);
    SiPush(ev);
}

static void SiTranslateWindow(const SDL_WindowEvent *w)
{
    SDLSURFACE *p = SiSurfaceOfWindow(w->windowID);
    if (!p)
        return;
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.surface = p->id;
    switch (w->event)
    {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // the window system is asked to present it again once SDL has finished reading the
        // display; it need not repaint
        p->needsRepresent = true;
        SiRepresentDue = true;
        return;
    case SDL_WINDOWEVENT_MOVED:
    {
        int32_t x = SdlScreenToDesktop(w->data1), y = SdlScreenToDesktop(w->data2);
        p->streamX = x;
        p->streamY = y;
        if (SdlIsOwnMove(p, x, y))
            return;
        p->sdlX = x;
        p->sdlY = y;
        ev.type = PMEV_SURFACEMOVED;
        ev.x = p->sdlX;
        ev.y = SdlDesktopHeight() - (p->sdlY + p->height);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SiFocusAway = false;
        // a menu that is no pop-up of SDL's (on Wayland) is a window of its own, and the
        // compositor gives it the keyboard: the window system's focus stays in its frame
        if (p->kind == PMSK_POPUP && p->window && !(SDL_GetWindowFlags(p->window) & SDL_WINDOW_POPUP_MENU))
            return;
        ev.type = PMEV_SURFACEFOCUS;
        ev.down = 1;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SiCheckFocus(p->id);
        return;
    case SDL_WINDOWEVENT_CLOSE:
        ev.type = PMEV_SURFACECLOSE;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        ev.type = PMEV_SURFACEMINIMIZED;
        ev.down = w->event == SDL_WINDOWEVENT_MINIMIZED;
        break;
    default:
        return;
    }
    SiPush(ev);
}

static void SiTranslate(const SDL_Event *e)
{
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    switch (e->type)
    {
    case SDL_QUIT:
        SdlCheckDisplay();
        ev.type = PMEV_QUIT;
        SiPush(ev);
        break;
    case SDL_WINDOWEVENT:
        SiTranslateWindow(&e->window);
        break;
    case SDL_MOUSEMOTION:
        if (SiDisplayPointer.motionReported && SiDisplayPointer.windowId == e->motion.windowID)
            break;
        ev.type = PMEV_MOUSEMOVE;
        SiMouseToDesktop(e->motion.windowID, e->motion.x, e->motion.y, &ev);
        SiPush(ev);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ev.button = SiButton(e->button.button);
        if (!ev.button)
            break;
        ev.type = e->type == SDL_MOUSEBUTTONDOWN ? PMEV_BUTTONDOWN : PMEV_BUTTONUP;
        ev.clicks = 1;
        SiMouseToDesktop(e->button.windowID, e->button.x, e->button.y, &ev);
        if (ev.type == PMEV_BUTTONDOWN)
        {
            ev.clicks = SiCountClick(ev, e->button.timestamp);
            SiButtons |= 1u << ev.button;
            SiRefocusDue = true;
        }
        else
            SiButtons &= ~(1u << ev.button);
        SiPush(ev);
        break;
    case SDL_MOUSEWHEEL:
        SiTranslateWheel(&e->wheel);
        break;
    case SDL_SYSWMEVENT:
    {
        SiDisplayEvent = X11EventKind(e);
        X11NoteUserTime(e);
        X11ReportKey(e, SdlKeyReport);
        if (X11SelectionEvent(e))
            break;
        if (X11FocusChange(e))
            SiCheckFocus(0);
        SiNoteDisplayPointer(e);
        Uint32 windowId;
        int32_t wx, wy;
        Uint8 b;
        if (!X11DroppedPress(e, &windowId, &wx, &wy, &b))
            break;
        ev.button = SiButton(b);
        if (!ev.button)
            break;
        ev.type = PMEV_BUTTONDOWN;
        SiMouseToDesktop(windowId, wx, wy, &ev);
        ev.clicks = SiCountClick(ev, e->syswm.timestamp);
        SiButtons |= 1u << ev.button;
        SiRefocusDue = true;
        SiPush(ev);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        SiTranslateKey(&e->key);
        break;
    case SDL_TEXTINPUT:
        SiTranslateText(&e->text);
        break;
    }
}

void SdlQueueExpose(PMSURFACE s)
{
    for (const PMEVENT &q : SiPending)
        if (q.type == PMEV_SURFACEEXPOSE && q.surface == s)
            return;
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.type = PMEV_SURFACEEXPOSE;
    ev.surface = s;
    SiPush(ev);
}

static bool SiTakePending(PMEVENT *ev)
{
    if (SiPending.empty())
        return false;
    *ev = SiPending.front();
    SiPending.pop_front();
    return true;
}

// Every event is translated the moment SDL queues it, in the order the display sent it.
// Only then is a window's place known as it was when the display measured a mouse event
// against it: during a drag the display reports pointer positions relative to where the
// window was before our latest moves, and each move is announced in that same stream.
// What SDL keeps in its own queue is only a token that wakes the wait.
static int SDLCALL SiFilter(void *userdata, SDL_Event *e)
{
    (void)userdata;
    // Another thread's events are dropped, but for those that end a wait: the quit event and
    // the watcher's news that its descriptor is ready.
    if (SDL_ThreadID() != SiMainThread)
        return e->type == SDL_QUIT || SdlIsWatchWake(e) ? 1 : 0;
    size_t before = SiPending.size();
    bool due = SiRepresentDue;
    SiTranslate(e);
    return SiPending.size() > before || SiRepresentDue != due ? 1 : 0;
}

void SdlInputStart(void)
{
    SdlInputReset();
    SiMainThread = SDL_ThreadID();
    X11WatchEvents();
    SDL_SetEventFilter(SiFilter, nullptr);
}

void SdlInputStop(void)
{
    SDL_SetEventFilter(nullptr, nullptr);
    SdlInputReset();
}

// Whether a window manager runs, asked of the display at most once a second. With one, the
// keyboard is the manager's to move on a click: given again to the window that had it, it
// would be taken from the window the click activated.
static bool SiManagedNow(void)
{
    static uint64_t askedAt;
    static bool runs;
    uint64_t now = SDL_GetTicks64();
    if (!askedAt || now - askedAt >= 1000)
    {
        runs = X11WindowManagerRuns();
        askedAt = now;
    }
    return runs;
}

int SdlWaitEvent(PMEVENT *ev, int32_t timeoutMs)
{
    if (!ev)
        return 0;
    SdlMapShown();
    if (SiTakePending(ev))
        return 1;
    uint64_t deadline = SDL_GetTicks64() + (uint64_t)(timeoutMs > 0 ? timeoutMs : 0);
    for (;;)
    {
        SDL_Event e;
        int got;
        if (timeoutMs < 0)
            got = SdlWaitForever(&e);
        else if (timeoutMs == 0)
            got = SDL_PollEvent(&e);
        else
        {
            uint64_t now = SDL_GetTicks64();
            if (now >= deadline)
                got = SDL_PollEvent(&e);
            else
                got = SDL_WaitEventTimeout(&e, (int)(deadline - now));
        }
        if (SiRepresentDue)
        {
            SiRepresentDue = false;
            SdlRepresentExposed();
        }
        if (SiRefocusDue)
        {
            SiRefocusDue = false;
            if (!SiManagedNow())
                SdlRefocus();
        }
        // a token whose events were taken already wakes the wait for nothing: wait on
        if (SiTakePending(ev))
            return 1;
        if (got && SdlIsWatchWake(&e))
            return 0;           // the watched descriptor is ready: the caller serves it
        if (got && e.type == SDL_QUIT)
        {
            memset(ev, 0, sizeof *ev);
            ev->type = PMEV_QUIT;
            return 1;
        }
        if (!got)
        {
            // SDL_WaitEvent fails only when the event system is gone: nothing will come
            if (timeoutMs < 0)
            {
                memset(ev, 0, sizeof *ev);
                ev->type = PMEV_QUIT;
                return 1;
            }
            return 0;
        }
    }
}
