// The SDL2 backend's shared state: the surface records (sdl.cpp), the event translation
// (sdlinput.cpp) and everything that speaks to the X display itself (sdlx11.cpp, and
// sdlselection.cpp for the selections). Only those two see Xlib (sdlx11.h); the other files
// speak SDL alone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pmbackend.h"

struct SDLICON                  // one size of a window's icon
{
    const uint32_t       *argb;       // the window system's: 0xAARRGGBB, rows top first, width apart
    int32_t               width;
    int32_t               height;
};

struct SDLSURFACE
{
    PMSURFACE             id;         // never reused within a process
    SDL_Window           *window;     // made when first shown (pop-ups may never be); null before
    Uint32                windowId;   // SDL's id of window; 0 before it exists
    std::string           title;      // UTF-8, kept for the window yet to be made
    std::vector<SDLICON>  icons;      // the icon at each size it comes in; empty for none
    PMSURFACE             owner;      // kept below this surface; 0 none
    // Places and sizes are desktop pixels (the window system's); the screen shows each
    // desktop pixel as SdlScale() by SdlScale() screen pixels.
    int32_t               sdlX, sdlY; // top left corner on the screen, as last placed or reported
    int32_t               streamX;    // top left corner as the event stream last announced it:
    int32_t               streamY;    //   the place mouse events in the stream are measured from
    int32_t               width;
    int32_t               height;
    int                   kind;       // PMSK_
    bool                  visible;    // shown by the window system
    bool                  mapDue;     // shown, not yet mapped: mapped with its first picture
    bool                  needsRepresent; // exposed or resized: the window system presents it again
    bool                  viaSdlSurface;  // shown through SDL's window surface, not straight
                                          // from the framebuffer (at a scale above 1, or off X11)
    const uint32_t       *lent;       // the window system's framebuffer, lent until it draws
                                      //   again (presentKept to releasePixels); null when not lent
    int32_t               lentStride; // its pixels a row
    int32_t               lentRows;   // its rows: the surface's height when it was lent
    int32_t               recentMoves[8][2];  // positions asked for, to tell our own moves
    int                   recentCount;        // entries used in recentMoves
    int                   recentNext;         // next entry to overwrite
};

// ---- sdl.cpp
SDLSURFACE *SdlFind(PMSURFACE s);
SDLSURFACE *SdlFindWindow(Uint32 windowId);   // by SDL's window id; null if not ours
SDLSURFACE *SdlSurfaceAt(size_t i);           // the i-th surface; null past the last
const char *SdlProgramName(void);             // the name the program was started by
int32_t     SdlDesktopHeight(void);
int32_t     SdlScale(void);               // screen pixels per desktop pixel, 1 to 3
int32_t     SdlScreenToDesktop(int32_t v); // a screen coordinate or length in desktop pixels (floor)
// Asks the window system to present again every mapped surface with needsRepresent.
void        SdlRepresentExposed(void);
void        SdlRefocus(void);             // the keyboard to the surface last given it
void        SdlMapShown(void);            // maps the surfaces shown since the last wait
// On Wayland: when the connection to the compositor has failed, ends the process with 1 and
// a line on stderr, as the display's own error handler makes it on X11 (SDL reports the loss
// as a request to quit, which would end the program as if the user had asked).
void        SdlCheckDisplay(void);
// SDL_WaitEvent, but on Wayland the connection is looked at every second (SdlCheckDisplay)
// rather than waited on unseen for ever.
int         SdlWaitForever(SDL_Event *e);
// True when (x, y) is a top left corner that this backend asked for recently: the desktop
// reporting it back is our own move arriving late, not a move by a window manager.
bool        SdlIsOwnMove(SDLSURFACE *p, int32_t sdlX, int32_t sdlY);
// The pointer on the screen (screen pixels, top-left origin); false when the desktop does
// not say where it is (on Wayland, outside the program's windows).
bool        SdlGlobalPointer(int *x, int *y);
// While the window system cannot present (it waits in a read of another program's selection):
// whether the surface of SDL's window windowId holds a lent framebuffer, and showing it again.
bool        SdlCanShowAgain(Uint32 windowId);
void        SdlShowAgain(Uint32 windowId);

// ---- sdlx11.cpp
struct SDLX11POINTER            // a pointer event as the display itself reported it
{
    Uint32  windowId;           // SDL's id of our window it came to
    int32_t rootX, rootY;       // the pointer on the screen, top-left origin
    int32_t windowX, windowY;   // the pointer in that window
    bool    motion;             // a motion, not a press, release or crossing
};

// True when e carries the display's own pointer event for one of our windows; fills *pt.
bool SdlDisplayPointerEvent(const SDL_Event *e, SDLX11POINTER *pt);
// Asks SDL for the display's own events, so that presses SDL drops can be seen.
void SdlWatchDisplayEvents(void);
// True when e is the display's press of a button that SDL believes still held, a press SDL
// will drop; gives the window, the position in it and SDL's button number.
bool SdlDroppedPress(const SDL_Event *e, Uint32 *windowId, int32_t *x, int32_t *y, Uint8 *button);

// What the display's own event behind a window-system message is: a key press or release,
// another event, or unknown (no X11 message). SDL reports a key press of its own making,
// with no key event of the display behind it, for a modifier held down while another
// window of ours had the focus, when a window gains the focus.
enum { SDLDE_UNKNOWN, SDLDE_KEY, SDLDE_OTHER };
int  SdlDisplayEventKind(const SDL_Event *e);

// The desktop's own font resolution (the Xft.dpi resource of the X display), 0 when it
// gives none.
int  SdlDesktopDpi(void);

// True when a window manager runs on the X display (the root window names a window that
// names itself in _NET_SUPPORTING_WM_CHECK). Elsewhere (Wayland) there always is one.
bool SdlWindowManagerRuns(void);

// Tells the window manager, before the window is first shown, what the window is: its class
// (the program's name), its kind (PMSK_: a dialog, a title picture) and that its place is the
// program's choice, not the user's.
void SdlDescribeWindow(SDL_Window *window, int kind, const char *programName);

// The program's first window (the title picture, or the main window of a program without one)
// gets the keyboard as a newly started program's first window does: the window manager
// decides, against the user's work in other programs since the start. Describe, before it is
// first shown: the time of the start (the launcher's, from its start-up notification id
// where it gave one, else the display's time now) and the id go on the window. Shown: the
// launcher hears that the start is complete.
void SdlDescribeFirstWindow(SDL_Window *window);
void SdlFirstWindowShown(SDL_Window *window);
// Keeps the time of each key and button press in our windows, for activation requests.
void SdlNoteUserTime(const SDL_Event *e);
// Tells report (when one is set) of a key press or release in our windows, as the display
// reports it: key symbol, key code, modifier mask, time and the text typed.
extern void (*SdlKeyReport)(const PMKEYREPORT *key);   // the window system's, set by setKeyReport; null none
void SdlReportDisplayKey(const SDL_Event *e, void (*report)(const PMKEYREPORT *key));
// Asks the window manager to activate the window, as a program asks for its own windows, with
// the time of the user's last press (or of the start); false when there is no X display.
bool SdlAskActivation(SDL_Window *window);

// True when e is the display's news that the keyboard focus came to or left one of our windows.
bool SdlDisplayFocusChange(const SDL_Event *e);
// Where the display's keyboard focus is now: 1 in our window *windowId, 0 in none of ours,
// -1 when there is no X display to ask.
int  SdlDisplayFocusWindow(Uint32 *windowId);
// Whether the display's keyboard focus is on no window at all (none, the pointer's root or
// the root window), as when the window that had it went away with nobody to pass it on.
bool SdlDisplayFocusNowhere(void);

// Rings the display's bell; false when there is no X display.
bool SdlDisplayBell(void);

// ---- sdlselection.cpp
enum { SDLSEL_CLIPBOARD, SDLSEL_PRIMARY };  // the selections a program reads and offers

// A selection of the X display (SDLSEL_), offered as UTF8_STRING, text/plain;charset=utf-8,
// text/plain, STRING and TEXT. Set: false when there is no X display. Get: false when there
// is no X display, else a malloc'ed copy of the text, ours or another program's (empty when
// the selection holds none, its owner gives none within three seconds, or a quit is asked
// for meanwhile; cut at 16 MiB). The event function answers the selections' requests; true
// when e was one.
bool SdlDisplaySetSelection(int which, const char *utf8);
bool SdlDisplaySelection(int which, char **utf8);
bool SdlDisplayClipboardEvent(const SDL_Event *e);
void SdlSelectionsClosing(void);    // what was made for the selections goes

// ---- sdlx11.cpp
// Before SDL closes the display: what was made on it goes.
void SdlDisplayClosing(void);

// Keeps display errors about windows that have gone (a clipboard requester that gave up, a
// window destroyed while a message to it was on its way) from ending the process, and makes
// the loss of the display end it with 1 and a line of our own on stderr. Called once, before
// SDL starts.
void SdlGuardDisplayErrors(const char *programName);

// On X11, gives the window every size of its icon (_NET_WM_ICON, with their alpha), which
// SDL cannot: it hands the desktop one picture. False elsewhere, or when that failed.
bool SdlSetX11Icon(SDL_Window *window, const std::vector<SDLICON> &icons);

// On X11, shows the rectangle (x, y, w, h of the window, top-left origin) of a framebuffer
// of 0x00RRGGBB pixels stride apart, whose first pixel is the rectangle's top left, straight
// from that memory (XPutImage): the window needs no window surface of SDL's, a second copy of
// its pixels. False where this cannot be done (no X11, a visual of another layout); the
// caller then presents through SDL.
bool SdlX11Present(SDL_Window *window, const uint32_t *pixels, int32_t stride, int32_t x,
                   int32_t y, int32_t w, int32_t h);

// ---- sdlpresent.cpp
// Shows the rectangle (desktop pixels, top-left origin) of a framebuffer with the given
// stride in the surface's window, cut to the surface; at a scale above 1 each pixel becomes a
// block of screen pixels. A display that cannot be drawn on ends the process with 1 and a
// line on stderr rather than showing black windows.
void SdlBlit(SDLSURFACE *p, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y, int32_t w,
             int32_t h);

// A display whose windows the backend cannot make or draw on would show nothing, or black
// windows that take input blind: the program says so on stderr ("<program>: <what> on this
// display", with SDL's reason where it gives one) and ends with 1 instead.
[[noreturn]] void SdlCannotDraw(const char *what);

// ---- sdlwayland.cpp
// True when the window is on a Wayland connection that has failed (the compositor ended or
// closed it): nothing more can be shown or read there.
bool SdlWaylandConnectionLost(SDL_Window *window);

// ---- sdlx11indexed.cpp
// On X11, shows the rectangle as SdlX11Present does on a window of 8 bits a pixel whose
// pixels are colormap indices (PseudoColor and the like), each colour as the nearest one the
// screen's colormap gives. False for every other window, or where this cannot be done.
bool SdlX11PresentIndexed(SDL_Window *window, const uint32_t *pixels, int32_t stride, int32_t x,
                          int32_t y, int32_t w, int32_t h);
// On an X screen of 8 bits a pixel, makes SDL's windows use the screen's default visual of
// colormap indices rather than a TrueColor one of 3, 3 and 2 bits. Called after SDL_Init.
void SdlX11PreferIndexedVisual(void);

// ---- sdlwatch.cpp
void SdlWatchFd(int fd, short events);        // the backend's watchFd
bool SdlIsWatchWake(const SDL_Event *e);      // e is the watcher's wake of the wait
void SdlWatchStop(void);                      // ends the watcher; before SDL_Quit

// ---- sdlinput.cpp
void SdlInputReset(void);
void SdlInputStart(void);     // after SDL_Init
void SdlInputStop(void);      // before SDL_Quit
int  SdlWaitEvent(PMEVENT *ev, int32_t timeoutMs);
// Queues PMEV_SURFACEEXPOSE for the surface: the window system presents it again whole.
void SdlQueueExpose(PMSURFACE s);
// Pointer position on the desktop (lower-left origin).
void SdlPointerPos(int32_t *x, int32_t *y);
