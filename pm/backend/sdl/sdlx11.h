// What sdlx11.cpp shares with the other files that speak to the X display itself
// (sdlselection.cpp): SDL's connection and the display's events. Only these files see Xlib.
#pragma once

#include "sdlinternal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>

extern Display *SxDisplay;                      // SDL's connection, known from the first window made; null before
Uint32          SxWindowIdOf(Window window);    // SDL's id of our window with that X window; 0 when none
const XEvent   *SxEvent(const SDL_Event *e);    // the display's event that e carries; null for every other
#endif
