// The backend in use. WinInitialize copies the backend's record into the core's own table
// and fills every function the backend left out with a stand-in, so that the rest of the
// window system calls each function without asking whether it is there. The backend's own
// record is only read: it may be a constant.
#include <cstdlib>
#include <cstring>
#include <string>

#include "wininternal.h"

static const PMBACKEND *BeChosen;           // PmInstallBackend's; null: the linked default
static PMBACKEND        BeTable;            // the completed copy, filled by PmBackendComplete
static std::string      BeMemoryClip;       // UTF-8; the clipboard of a backend without one
static std::string      BeMemoryPrimary;    // UTF-8; the last selected text of a backend without one
static bool             BeHasAlarm;         // the backend makes a sound for WinAlarm
static bool             BeHasWake;          // the backend's wait can be woken from another thread
static bool             BeHasWatch;         // the backend's wait watches a descriptor of ours

// ---- stand-ins
//
// What each missing function becomes, that is what a desktop without the service gives:
//   quit             nothing to end
//   pointerPos       the pointer where the last input event put it
//   minimizeSurface  nothing: the surface stays as it is
//   windowManaged    1: the desktop is taken to show minimised windows itself, so the
//                    window system draws no minimised icons of its own
//   raiseSurface     nothing (the window system's own z-order still changes)
//   focusSurface     nothing
//   setOwner         nothing: the desktop is not told which surface keeps above which
//   presentKept,     present, which copies at once, and nothing to give back: the pair
//   releasePixels      stands in together (one without the other would leave the display
//                      reading a framebuffer the window system draws on again)
//   setTitle         nothing: the title shows in the title bar only
//   setMoveArea      nothing: the desktop never asks by which part a surface is moved
//   setIcon          nothing
//   clockMs          0 always, so no timer comes due
//   getClipboard,    an in-memory clipboard of the program's own, emptied at WinTerminate
//   setClipboard       (each stands in alone: a backend may give one without the other)
//   getPrimary,      the same for the text last selected
//   setPrimary
//   alarm            nothing, and WinAlarm answers FALSE
//   wake             nothing: the backend's wait does not wait long
//   watchFd          nothing: the backend's wait does not wait long, and no bus is served
//   displayScale     1: a desktop pixel is a screen pixel
//   setKeyReport     nothing: no key is reported
// The others (init, desktopSize, createSurface, destroySurface, moveSurface, sizeSurface,
// showSurface, present, waitEvent) have no sensible stand-in: without any of them
// WinInitialize refuses the backend.

static void BeNoQuit(void)
{
}

static void BeLastPointer(int32_t *x, int32_t *y)
{
    *x = g_pmPointer.x;
    *y = g_pmPointer.y;
}

static void BeNoMinimize(PMSURFACE, int)
{
}

static int BeManaged(void)
{
    return 1;
}

static void BeNoRaise(PMSURFACE)
{
}

static void BeNoFocus(PMSURFACE)
{
}

static void BeNoOwner(PMSURFACE, PMSURFACE)
{
}

static void BePresentAtOnce(PMSURFACE s, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y,
                            int32_t width, int32_t height)
{
    BeTable.present(s, pixels, stride, x, y, width, height);
}

static void BeNothingLent(PMSURFACE)
{
}

static void BeNoTitle(PMSURFACE, const char *)
{
}

static void BeNoMoveArea(int (*)(PMSURFACE, int32_t *, int32_t *, int32_t *, int32_t *))
{
}

static void BeNoIcon(PMSURFACE, const PMICONIMAGE *, int32_t)
{
}

static uint64_t BeNoClock(void)
{
    return 0;
}

static char *BeMemoryGetClipboard(void)
{
    return BeMemoryClip.empty() ? nullptr : strdup(BeMemoryClip.c_str());
}

static void BeMemorySetClipboard(const char *utf8)
{
    BeMemoryClip = utf8 ? utf8 : "";
}

static char *BeMemoryGetPrimary(void)
{
    return BeMemoryPrimary.empty() ? nullptr : strdup(BeMemoryPrimary.c_str());
}

static void BeMemorySetPrimary(const char *utf8)
{
    BeMemoryPrimary = utf8 ? utf8 : "";
}

static void BeNoAlarm(uint32_t)
{
}

static void BeNoWake(void)
{
}

static void BeNoWatch(int, short)
{
}

static void BeNoKeyReport(void (*)(const PMKEYREPORT *))
{
}

static int32_t BeUnscaled(void)
{
    return 1;
}

// ---- installing

template <typename FN>
static void BeFill(FN *slot, FN standIn)
{
    if (!*slot)
        *slot = standIn;
}

void PmInstallBackend(const PMBACKEND *be)
{
    BeChosen = be;
}

const PMBACKEND *PmBackendComplete(void)
{
    const PMBACKEND *be = BeChosen ? BeChosen : PmDefaultBackend();
    if (!be || !be->init || !be->desktopSize || !be->createSurface || !be->destroySurface || !be->moveSurface ||
        !be->sizeSurface || !be->showSurface || !be->present || !be->waitEvent)
        return nullptr;
    BeTable = *be;
    BeHasAlarm = be->alarm != nullptr;
    BeHasWake = be->wake != nullptr;
    BeHasWatch = be->watchFd != nullptr;
    BeMemoryClip.clear();
    BeMemoryPrimary.clear();
    BeFill(&BeTable.quit, BeNoQuit);
    BeFill(&BeTable.pointerPos, BeLastPointer);
    BeFill(&BeTable.minimizeSurface, BeNoMinimize);
    BeFill(&BeTable.windowManaged, BeManaged);
    BeFill(&BeTable.raiseSurface, BeNoRaise);
    BeFill(&BeTable.focusSurface, BeNoFocus);
    BeFill(&BeTable.setOwner, BeNoOwner);
    BeFill(&BeTable.setTitle, BeNoTitle);
    BeFill(&BeTable.setIcon, BeNoIcon);
    BeFill(&BeTable.setMoveArea, BeNoMoveArea);
    BeFill(&BeTable.clockMs, BeNoClock);
    BeFill(&BeTable.getClipboard, BeMemoryGetClipboard);
    BeFill(&BeTable.setClipboard, BeMemorySetClipboard);
    BeFill(&BeTable.getPrimary, BeMemoryGetPrimary);
    BeFill(&BeTable.setPrimary, BeMemorySetPrimary);
    BeFill(&BeTable.alarm, BeNoAlarm);
    BeFill(&BeTable.wake, BeNoWake);
    BeFill(&BeTable.watchFd, BeNoWatch);
    BeFill(&BeTable.displayScale, BeUnscaled);
    BeFill(&BeTable.setKeyReport, BeNoKeyReport);
    if (!BeTable.presentKept || !BeTable.releasePixels)
    {
        BeTable.presentKept = BePresentAtOnce;
        BeTable.releasePixels = BeNothingLent;
    }
    return &BeTable;
}

bool PmBackendHasAlarm(void)
{
    return BeHasAlarm;
}

bool PmBackendHasWake(void)
{
    return BeHasWake;
}

bool PmBackendHasWatch(void)
{
    return BeHasWatch;
}

void PmBackendRelease(void)
{
    BeMemoryClip.clear();
    BeMemoryClip.shrink_to_fit();
    BeMemoryPrimary.clear();
    BeMemoryPrimary.shrink_to_fit();
    BeTable = PMBACKEND();
    BeHasAlarm = false;
    BeHasWake = false;
    BeHasWatch = false;
}
