// Scripted input for the headless backend.
#include <cstring>

#include "pmdrive.h"
#include "pmheadless.h"
#include "pmwin.h"

// From the window core (declared in its private header, which this library does not see).
LONG      PmDispatchPending(void);
PMSURFACE PmSurfaceOfWindow(HWND hwnd);
LONG      PmLiveWindows(void);
LONG      GpiLivePresentationSpaces(void);
LONG      GpiLiveBitmaps(void);

// Fields not passed in, such as vk, mods and ch, stay zero from the memset.
static void DrvPost(PMEVENTTYPE type, LONG x, LONG y, LONG button, LONG clicks)
{
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.type = type;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.clicks = clicks;
    HeadlessPostEvent(&ev);
}

// The mouse, key and character functions here post events without calling the dispatcher; only
// this and PmDriveAdvance do.
void PmDriveRunUntilIdle(void)
{
    PmDispatchPending();
}

void PmDriveMouseMove(LONG x, LONG y)
{
    // The pointer is set before the event is posted, so the two already agree when the move is
    // handled.
    HeadlessSetPointer(x, y);
    DrvPost(PMEV_MOUSEMOVE, x, y, 0, 0);
}

void PmDriveMouseDown(LONG x, LONG y, LONG button)
{
    DrvPost(PMEV_BUTTONDOWN, x, y, button, 1);
}

void PmDriveMouseUp(LONG x, LONG y, LONG button)
{
    DrvPost(PMEV_BUTTONUP, x, y, button, 1);
}

void PmDriveClickAt(LONG x, LONG y)
{
    PmDriveMouseMove(x, y);
    PmDriveMouseDown(x, y, 1);
    PmDriveMouseUp(x, y, 1);
}

void PmDriveDoubleClickAt(LONG x, LONG y)
{
    PmDriveClickAt(x, y);
    // Only this second press carries a click count of 2; the release after it reports 1.
    DrvPost(PMEV_BUTTONDOWN, x, y, 1, 2);
    PmDriveMouseUp(x, y, 1);
}

void PmDriveWheel(LONG x, LONG y, LONG notchesX, LONG notchesY, USHORT mods)
{
    PmDriveMouseMove(x, y);
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.type = PMEV_WHEEL;
    ev.x = x;
    ev.y = y;
    ev.wheelX = notchesX;
    ev.wheelY = notchesY;
    ev.mods = mods;
    HeadlessPostEvent(&ev);
}

POINTL PmDriveWindowCentre(HWND hwnd)
{
    SWP swp;
    POINTL pt = {0, 0};
    if (!WinQueryWindowPos(hwnd, &swp))
        return pt;
    // The centre is first taken in the window's own coordinates, then mapped to the desktop's,
    // which the mouse functions are given.
    pt.x = swp.cx / 2;
    pt.y = swp.cy / 2;
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return pt;
}

void PmDriveClickWindow(HWND hwnd)
{
    POINTL pt = PmDriveWindowCentre(hwnd);
    PmDriveClickAt(pt.x, pt.y);
}

// Posts the press and release only, with no PMEV_CHAR; text goes through PmDriveChar.
void PmDriveKey(USHORT vk, USHORT mods)
{
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.type = PMEV_KEYDOWN;
    ev.vk = vk;
    ev.mods = mods;
    HeadlessPostEvent(&ev);
    ev.type = PMEV_KEYUP;
    HeadlessPostEvent(&ev);
}

void PmDriveChar(UCHAR ch)
{
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.type = PMEV_CHAR;
    ev.ch = ch;
    HeadlessPostEvent(&ev);
}

// Bytes are sent as they stand, one event each, so the text must already be in code page 437. Null
// types nothing.
void PmDriveType(const char *cp437)
{
    for (const char *p = cp437 ? cp437 : ""; *p; ++p)
        PmDriveChar((UCHAR)*p);
}

void PmDriveAdvance(ULONG ms)
{
    // The clock moves first, so the dispatch that follows runs at the new time.
    HeadlessAdvanceClock(ms);
    PmDispatchPending();
}

// Each id is looked up in the window found before it. A missing step ends the walk with null, and
// a count of 0 gives root itself.
HWND PmDriveWindowFromIdPath(HWND root, const USHORT *ids, LONG count)
{
    HWND h = root;
    for (LONG i = 0; i < count && h; ++i)
        h = WinWindowFromID(h, ids[i]);
    return h;
}

PMSURFACE PmDriveSurfaceOf(HWND hwnd)
{
    return PmSurfaceOfWindow(hwnd);
}

void PmDriveQueryCounts(PMDRIVECOUNTS *counts)
{
    counts->windows = PmLiveWindows();
    counts->presentationSpaces = GpiLivePresentationSpaces();
    counts->bitmaps = GpiLiveBitmaps();
}
