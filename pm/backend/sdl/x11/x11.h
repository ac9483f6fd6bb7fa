// The SDL backend's X11 part: what the backend does with the X display itself, where SDL's
// own X11 video loses something or cannot say it (the display's own pointer, key and focus
// events, window kinds, the start-up and activation of the program's first window, every
// size of an icon, the selections, the bell, display errors, showing a framebuffer straight
// from memory). Only the files of this folder see Xlib; the rest of the backend speaks SDL
// and calls these. Without SDL's X11 video, or on another display (Wayland), each answers
// "not done" (false, 0, -1 or nothing, as it says) and the backend runs on SDL alone.
//
// The X11 part asks the backend for its surfaces, to tell which X window is one of ours
// (SdlSurfaceAt), and shows a window again while it waits for another program
// (SdlCanShowAgain, SdlShowAgain): those come from sdlinternal.h.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "pmbackend.h"

// ---- x11.cpp: the display's events, the windows, the keyboard focus, the bell, errors

struct X11POINTER               // a pointer event as the display itself reported it
{
    Uint32  windowId;           // SDL's id of our window it came to
    int32_t rootX, rootY;       // the pointer on the screen, top-left origin
    int32_t windowX, windowY;   // the pointer in that window
    bool    motion;             // a motion, not a press, release or crossing
};

// True when e carries the display's own pointer event for one of our windows; fills *pt.
bool X11PointerEvent(const SDL_Event *e, X11POINTER *pt);
// Asks SDL for the display's own events, so that presses SDL drops can be seen.
void X11WatchEvents(void);
// True when e is the display's press of a button that SDL believes still held, a press SDL
// will drop; gives the window, the position in it and SDL's button number.
bool X11DroppedPress(const SDL_Event *e, Uint32 *windowId, int32_t *x, int32_t *y, Uint8 *button);

// What the display's own event behind a window-system message is: a key press or release,
// another event, or unknown (no X11 message). SDL reports a key press of its own making,
// with no key event of the display behind it, for a modifier held down while another
// window of ours had the focus, when a window gains the focus.
enum { X11EV_UNKNOWN, X11EV_KEY, X11EV_OTHER };
int  X11EventKind(const SDL_Event *e);

// The desktop's own font resolution (the Xft.dpi resource of the X display), 0 when it
// gives none.
int  X11DesktopDpi(void);

// True when a window manager runs on the X display (the root window names a window that
// names itself in _NET_SUPPORTING_WM_CHECK). Elsewhere (Wayland) there always is one.
bool X11WindowManagerRuns(void);

// Tells the window manager, before the window is first shown, what the window is: its class
// (the program's name), its kind (PMSK_: a dialog, a title picture) and that its place is the
// program's choice, not the user's.
void X11DescribeWindow(SDL_Window *window, int kind, const char *programName);

// The program's first window (the title picture, or the main window of a program without one)
// gets the keyboard as a newly started program's first window does: the window manager
// decides, against the user's work in other programs since the start. Describe, before it is
// first shown: the time of the start (the launcher's, from its start-up notification id
// where it gave one, else the display's time now) and the id go on the window. Shown: the
// launcher hears that the start is complete.
void X11DescribeFirstWindow(SDL_Window *window);
void X11FirstWindowShown(SDL_Window *window);
// Keeps the time of each key and button press in our windows, for activation requests.
void X11NoteUserTime(const SDL_Event *e);
// Tells report (when one is set) of a key press or release in our windows, as the display
// reports it: key symbol, key code, modifier mask, time and the text typed.
void X11ReportKey(const SDL_Event *e, void (*report)(const PMKEYREPORT *key));
// Asks the window manager to activate the window, as a program asks for its own windows, with
// the time of the user's last press (or of the start); false when there is no X display.
bool X11AskActivation(SDL_Window *window);

// True when e is the display's news that the keyboard focus came to or left one of our windows.
bool X11FocusChange(const SDL_Event *e);
// Where the display's keyboard focus is now: 1 in our window *windowId, 0 in none of ours,
// -1 when there is no X display to ask.
int  X11FocusWindow(Uint32 *windowId);
// Whether the display's keyboard focus is on no window at all (none, the pointer's root or
// the root window), as when the window that had it went away with nobody to pass it on.
bool X11FocusNowhere(void);

// Rings the display's bell; false when there is no X display.
bool X11Bell(void);

// Before SDL closes the display: what was made on it goes.
void X11Closing(void);

// Keeps display errors about windows that have gone (a clipboard requester that gave up, a
// window destroyed while a message to it was on its way) from ending the process, and makes
// the loss of the display end it with 1 and a line of our own on stderr. Called once, before
// SDL starts.
void X11GuardErrors(const char *programName);

// Gives the window every size of its icon (_NET_WM_ICON, with their alpha), which SDL
// cannot: it hands the desktop one picture. False elsewhere, or when that failed.
bool X11SetIcon(SDL_Window *window, const PMICONIMAGE *images, size_t count);

// ---- x11present.cpp: showing a framebuffer

// Shows the rectangle (x, y, w, h of the window, top-left origin) of a framebuffer of
// 0x00RRGGBB pixels stride apart, whose first pixel is the rectangle's top left, straight
// from that memory (XPutImage): the window needs no window surface of SDL's, a second copy of
// its pixels. False where this cannot be done (no X11, a visual of another layout); the
// caller then presents through SDL.
bool X11Present(SDL_Window *window, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y, int32_t w,
                int32_t h);
// Shows the rectangle as X11Present does on a window of 8 bits a pixel whose pixels are
// colormap indices (PseudoColor and the like), each colour as the nearest one the screen's
// colormap gives. False for every other window, or where this cannot be done.
bool X11PresentIndexed(SDL_Window *window, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y,
                       int32_t w, int32_t h);
// On an X screen of 8 bits a pixel, makes SDL's windows use the screen's default visual of
// colormap indices rather than a TrueColor one of 3, 3 and 2 bits. Called after SDL_Init.
void X11PreferIndexedVisual(void);

// ---- x11selection.cpp: the selections
enum { X11SEL_CLIPBOARD, X11SEL_PRIMARY };  // the selections a program reads and offers

// A selection of the X display (X11SEL_), offered as UTF8_STRING, text/plain;charset=utf-8,
// text/plain, STRING and TEXT. Set: false when there is no X display. Get: false when there
// is no X display, else a malloc'ed copy of the text, ours or another program's (empty when
// the selection holds none, its owner gives none within three seconds, or a quit is asked
// for meanwhile; cut at 16 MiB). The event function answers the selections' requests; true
// when e was one.
bool X11SetSelection(int which, const char *utf8);
bool X11GetSelection(int which, char **utf8);
bool X11SelectionEvent(const SDL_Event *e);
