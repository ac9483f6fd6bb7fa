// Driving the window system on the headless backend, for tests and scripted runs. The input
// functions queue backend events; they are delivered by the next message loop that waits
// (a modal dialog's, from an idle hook) or by PmDriveRunUntilIdle.
#pragma once

#include "pmdef.h"
#include "pmbackend.h"

// Dispatches every queued event and message, paints and presents, without waiting.
void PmDriveRunUntilIdle(void);

// Mouse, in desktop pixels (origin lower left). A click is a move, a press and a release.
void PmDriveMouseMove(LONG x, LONG y);
void PmDriveMouseDown(LONG x, LONG y, LONG button);
void PmDriveMouseUp(LONG x, LONG y, LONG button);
void PmDriveClickAt(LONG x, LONG y);
void PmDriveDoubleClickAt(LONG x, LONG y);
void PmDriveClickWindow(HWND hwnd);             // the centre of the window
// The mouse wheel at a desktop point: notchesX to the right (negative: left), notchesY away
// from the user (up; negative: down), with the modifiers held (KC_SHIFT ...).
void PmDriveWheel(LONG x, LONG y, LONG notchesX, LONG notchesY, USHORT mods);
// The desktop point at the centre of a window.
POINTL PmDriveWindowCentre(HWND hwnd);

// Keyboard: a key press and release (VK_ code, KC_SHIFT | KC_CTRL | KC_ALT); a typed
// character (code page 437); a text typed character by character.
void PmDriveKey(USHORT vk, USHORT mods);
void PmDriveChar(UCHAR ch);
void PmDriveType(const char *cp437);

// Moves the virtual clock and runs what falls due.
void PmDriveAdvance(ULONG ms);

// The window reached from root through the child ids in turn; 0 when one is missing.
HWND PmDriveWindowFromIdPath(HWND root, const USHORT *ids, LONG count);
// The backend surface of a window's top-level window; 0 when none.
PMSURFACE PmDriveSurfaceOf(HWND hwnd);

// What the window system holds at the moment, for checks that a long run gives everything
// back: windows not yet destroyed, presentation spaces and bitmaps not yet released.
struct PMDRIVECOUNTS
{
    LONG windows;
    LONG presentationSpaces;
    LONG bitmaps;
};
void PmDriveQueryCounts(PMDRIVECOUNTS *counts);
