// What the files of the X11 part share among themselves: SDL's connection to the display,
// our windows as X windows, and the display's events. Only these files see Xlib.
#pragma once

#include "x11.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>

// ---- x11.cpp
extern Display *X11Display;                         // SDL's connection, known from the first window made; null before
Window          X11WindowOf(SDL_Window *w, Display **display);  // its X window and display; None when no X11 window
Uint32          X11WindowIdOf(Window window);       // SDL's id of our window with that X window; 0 when none
const XEvent   *X11EventOf(const SDL_Event *e);     // the display's event that e carries; null for every other
#endif

// ---- x11selection.cpp
void X11SelectionsClosing(void);    // what was made for the selections goes
