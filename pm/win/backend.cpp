// The backend in use. WinInitialize copies the backend's record into the core's own table
// and fills every function the backend left out with a stand-in, so that the rest of the
// window system calls each function without asking whether it is there. The backend's own
// record is only read: it may be a constant.
#include <cstdlib>
#include <cstring>
#include <string>

#include "wininternal.h"

static const PMBACKEND *s_chosen;       // PmInstallBackend's; null: the linked default
static PMBACKEND        s_table;        // the completed copy, filled by PmBackendComplete
static std::string      s_memoryClip;   // UTF-8; the clipboard of a backend without one
static std::string      s_memoryPrimary; // UTF-8; the last selected text of a backend without one
static bool             s_hasAlarm;     // the backend makes a sound for WinAlarm
static bool             s_hasWake;      // the backend's wait can be woken from another thread
static bool             s_hasWatch;     // the backend's wait watches a descriptor of ours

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
    s_table.present(s, pixels, stride, x, y, width, height);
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
    return s_memoryClip.empty() ? nullptr : strdup(s_memoryClip.c_str());
}

static void BeMemorySetClipboard(const char *utf8)
{
    s_memoryClip = utf8 ? utf8 : "";
}

static char *BeMemoryGetPrimary(void)
{
    return s_memoryPrimary.empty() ? nullptr : strdup(s_memoryPrimary.c_str());
}

static void BeMemorySetPrimary(const char *utf8)
{
    s_memoryPrimary = utf8 ? utf8 : "";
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
    s_chosen = be;
}

const PMBACKEND *PmBackendComplete(void)
{
    const PMBACKEND *be = s_chosen ? s_chosen : PmDefaultBackend();
    if (!be || !be->init || !be->desktopSize || !be->createSurface || !be->destroySurface || !be->moveSurface ||
        !be->sizeSurface || !be->showSurface || !be->present || !be->waitEvent)
        return nullptr;
    s_table = *be;
    s_hasAlarm = be->alarm != nullptr;
    s_hasWake = be->wake != nullptr;
    s_hasWatch = be->watchFd != nullptr;
    s_memoryClip.clear();
    s_memoryPrimary.clear();
    BeFill(&s_table.quit, BeNoQuit);
    BeFill(&s_table.pointerPos, BeLastPointer);
    BeFill(&s_table.minimizeSurface, BeNoMinimize);
    BeFill(&s_table.windowManaged, BeManaged);
    BeFill(&s_table.raiseSurface, BeNoRaise);
    BeFill(&s_table.focusSurface, BeNoFocus);
    BeFill(&s_table.setOwner, BeNoOwner);
    BeFill(&s_table.setTitle, BeNoTitle);
    BeFill(&s_table.setIcon, BeNoIcon);
    BeFill(&s_table.setMoveArea, BeNoMoveArea);
    BeFill(&s_table.clockMs, BeNoClock);
    BeFill(&s_table.getClipboard, BeMemoryGetClipboard);
    BeFill(&s_table.setClipboard, BeMemorySetClipboard);
    BeFill(&s_table.getPrimary, BeMemoryGetPrimary);
    BeFill(&s_table.setPrimary, BeMemorySetPrimary);
    BeFill(&s_table.alarm, BeNoAlarm);
    BeFill(&s_table.wake, BeNoWake);
    BeFill(&s_table.watchFd, BeNoWatch);
    BeFill(&s_table.displayScale, BeUnscaled);
    BeFill(&s_table.setKeyReport, BeNoKeyReport);
    if (!s_table.presentKept || !s_table.releasePixels)
    {
        s_table.presentKept = BePresentAtOnce;
        s_table.releasePixels = BeNothingLent;
    }
    return &s_table;
}

bool PmBackendHasAlarm(void)
{
    return s_hasAlarm;
}

bool PmBackendHasWake(void)
{
    return s_hasWake;
}

bool PmBackendHasWatch(void)
{
    return s_hasWatch;
}

void PmBackendRelease(void)
{
    s_memoryClip.clear();
    s_memoryClip.shrink_to_fit();
    s_memoryPrimary.clear();
    s_memoryPrimary.shrink_to_fit();
    s_table = PMBACKEND();
    s_hasAlarm = false;
    s_hasWake = false;
    s_hasWatch = false;
}
