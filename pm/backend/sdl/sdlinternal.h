// The SDL2 backend's shared state: the surface records (sdl.cpp), the event translation
// (sdlinput.cpp), presenting (sdlpresent.cpp) and the rest. What speaks to the X display
// itself is the X11 part (x11/, its interface x11.h); these files speak SDL alone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pmbackend.h"
#include "x11.h"

struct SDLSURFACE
{
    PMSURFACE             id;         // never reused within a process
    SDL_Window           *window;     // made when first shown (pop-ups may never be); null before
    Uint32                windowId;   // SDL's id of window; 0 before it exists
    std::string           title;      // UTF-8, kept for the window yet to be made
    std::vector<PMICONIMAGE> icons;   // the icon at each size it comes in (the window system's
                                      //   pixels); empty for none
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
extern void (*SdlKeyReport)(const PMKEYREPORT *key);   // the window system's, set by setKeyReport; null none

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

// ---- sdlwatch.cpp
void SdlWatchFd(int fd, short events);        // the backend's watchFd
bool SdlIsWatchWake(const SDL_Event *e);      // e is the watcher's wake of the wait
void SdlWatchStop(void);                      // ends the watcher; before SDL_Quit

// ---- sdlkeys.cpp
// The window system's modifier flags (KC_SHIFT, KC_CTRL, KC_ALT) of SDL's modifier state.
uint16_t SdlKeyMods(Uint16 mod);
// A key press or release as the window system's key event: type, vk, ch (the character of a
// key pressed with Ctrl or Alt), mods and repeat; surface 0. madeUp: the display's event
// behind the press is no key (SDL made it up as a window gained the focus), so the key has
// been held since before and the press counts as a repeat. False when the key gives no key
// event: a plain character key, whose character comes as text, and a key with no virtual key.
bool SdlKeyEvent(const SDL_KeyboardEvent *k, bool madeUp, PMEVENT *ev);
// The characters of a text input as PMEV_CHAR events, appended to out: code page 437 ('?'
// for a character it lacks), control characters left out, mods KC_SHIFT while Shift is held
// (mod: SDL's modifier state); surface 0. None while Ctrl or Alt is held without AltGr: those
// keys came as key presses.
void SdlTextEvents(const SDL_TextInputEvent *t, Uint16 mod, std::vector<PMEVENT> *out);

// ---- sdlinput.cpp
void SdlInputReset(void);
void SdlInputStart(void);     // after SDL_Init
void SdlInputStop(void);      // before SDL_Quit
int  SdlWaitEvent(PMEVENT *ev, int32_t timeoutMs);
// Queues PMEV_SURFACEEXPOSE for the surface: the window system presents it again whole.
void SdlQueueExpose(PMSURFACE s);
// Pointer position on the desktop (lower-left origin).
void SdlPointerPos(int32_t *x, int32_t *y);
