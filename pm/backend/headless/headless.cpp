// The headless display: surfaces in memory, scripted input from a queue, a virtual clock,
// an in-memory clipboard, and PNG snapshots. It never blocks and never sleeps: when input
// runs out it asks the idle hook for more, and without more it asks the program to end.
#include "pmheadless.h"
#include "headlessinternal.h"
#include "backendcommon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct HDICON                   // one size of a surface's icon
{
    const uint32_t       *argb;       // the window system's, rows top first, width apart
    int32_t               width;
    int32_t               height;
};

struct HDRECT
{
    int32_t x0, y0, x1, y1;
};

struct HDSURFACE
{
    PMSURFACE             id;         // never reused within a process
    int32_t               x, y;       // lower left corner on the desktop
    int32_t               width;
    int32_t               height;
    int                   kind;       // PMSK_
    bool                  visible;
    bool                  minimized;
    PMSURFACE             owner;      // kept below this surface; 0 none
    std::string           title;      // UTF-8
    std::vector<uint32_t> pixels;     // as last presented, rows top first, width apart;
                                      // empty (all white) until the first present
    // What the window system lent with its presents and this surface has not copied yet:
    // its framebuffer, and the regions shown of it (top-left origin, inside the surface).
    const uint32_t       *lent = nullptr;
    int32_t               lentStride = 0;
    std::vector<HDRECT>   owed;
    std::vector<HDICON>   icons;      // the icon's sizes as last set; empty for none
};

static const uint32_t HD_DESKTOP_COLOR = 0x3A6E8C;

static int32_t                 HdConfigW = 1024, HdConfigH = 768;
static int32_t                 HdDesktopW = 1024, HdDesktopH = 768;
static std::vector<std::unique_ptr<HDSURFACE>> HdSurfaces;  // z-order, bottom first
static PMSURFACE               HdNextId = 1;
static PMSURFACE               HdFocus;
static std::deque<PMEVENT>     HdQueue;
static uint64_t                HdClockMs;
static int32_t                 HdPointerX, HdPointerY;
static std::string             HdClip;
static std::string             HdPrimary;     // the text last selected (PRIMARY), UTF-8
static uint32_t                HdAlarms;
static HEADLESSIDLEHOOK        HdHook;
static void                   *HdHookContext;

static HDSURFACE *HdFind(PMSURFACE s)
{
    for (auto &p : HdSurfaces)
        if (p->id == s)
            return p.get();
    return nullptr;
}

// Index in the z-order, -1 when unknown.
static ptrdiff_t HdIndex(PMSURFACE s)
{
    for (size_t i = 0; i < HdSurfaces.size(); i++)
        if (HdSurfaces[i]->id == s)
            return (ptrdiff_t)i;
    return -1;
}

static void HdDestroyAll(void)
{
    HdSurfaces.clear();
    HdFocus = 0;
}

// ---- controls for tests and scripts

void HeadlessConfigure(int32_t desktopWidth, int32_t desktopHeight)
{
    if (desktopWidth > 0 && desktopHeight > 0)
    {
        HdConfigW = desktopWidth;
        HdConfigH = desktopHeight;
    }
}

void HeadlessSetIdleHook(HEADLESSIDLEHOOK hook, void *context)
{
    HdHook = hook;
    HdHookContext = hook ? context : nullptr;
}

void HeadlessPostEvent(const PMEVENT *ev)
{
    if (ev)
        HdQueue.push_back(*ev);
}

void HeadlessAdvanceClock(uint32_t ms)
{
    HdClockMs += ms;
}

uint64_t HeadlessClock(void)
{
    return HdClockMs;
}

void HeadlessSetPointer(int32_t x, int32_t y)
{
    HdPointerX = x;
    HdPointerY = y;
}

void HeadlessSetClipboard(const char *utf8)
{
    HdClip = utf8 ? utf8 : "";
}

const char *HeadlessClipboard(void)
{
    return HdClip.c_str();
}

void HeadlessSetPrimary(const char *utf8)
{
    HdPrimary = utf8 ? utf8 : "";
}

const char *HeadlessPrimary(void)
{
    return HdPrimary.c_str();
}

uint32_t HeadlessAlarmCount(void)
{
    return HdAlarms;
}

// The white a surface shows before anything was presented on it.
static void HdEnsurePixels(HDSURFACE *p)
{
    if (p->pixels.empty())
        p->pixels.assign((size_t)p->width * (size_t)p->height, 0xFFFFFF);
}

// Copies the regions presented from a lent framebuffer, which is then no longer read.
static void HdTakeOwed(HDSURFACE *p)
{
    if (!p->lent)
        return;
    const uint32_t *src = p->lent;
    int32_t stride = p->lentStride;
    p->lent = nullptr;
    bool whole = false;
    for (const HDRECT &r : p->owed)
        whole |= r.x0 == 0 && r.y0 == 0 && r.x1 == p->width && r.y1 == p->height;
    // The first picture of a surface is usually all of it: taken as it is, in one pass.
    if (whole && p->pixels.empty() && stride == p->width)
        p->pixels.assign(src, src + (size_t)p->width * (size_t)p->height);
    else
    {
        HdEnsurePixels(p);
        for (const HDRECT &r : p->owed)
            for (int32_t y = r.y0; y < r.y1; y++)
                memcpy(&p->pixels[(size_t)y * p->width + r.x0], src + (size_t)y * stride + r.x0,
                       (size_t)(r.x1 - r.x0) * sizeof(uint32_t));
    }
    p->owed.clear();
}

// A surface's pixels as shown, copied from the framebuffer first where they are owed.
static HDSURFACE *HdShown(HDSURFACE *p)
{
    if (p)
    {
        HdTakeOwed(p);
        HdEnsurePixels(p);
    }
    return p;
}

const uint32_t *HeadlessSurfacePixels(PMSURFACE s, int32_t *width, int32_t *height)
{
    HDSURFACE *p = HdShown(HdFind(s));
    if (width)
        *width = p ? p->width : 0;
    if (height)
        *height = p ? p->height : 0;
    return p && !p->pixels.empty() ? p->pixels.data() : nullptr;
}

int HeadlessSurfaceVisible(PMSURFACE s)
{
    HDSURFACE *p = HdFind(s);
    return p && p->visible && !p->minimized;
}

const char *HeadlessSurfaceTitle(PMSURFACE s)
{
    HDSURFACE *p = HdFind(s);
    return p ? p->title.c_str() : nullptr;
}

int32_t HeadlessSurfaceIconCount(PMSURFACE s)
{
    HDSURFACE *p = HdFind(s);
    return p ? (int32_t)p->icons.size() : 0;
}

const uint32_t *HeadlessSurfaceIcon(PMSURFACE s, int32_t index, int32_t *width, int32_t *height)
{
    HDSURFACE *p = HdFind(s);
    bool ok = p && index >= 0 && (size_t)index < p->icons.size();
    const HDICON *icon = ok ? &p->icons[(size_t)index] : nullptr;
    if (width)
        *width = icon ? icon->width : 0;
    if (height)
        *height = icon ? icon->height : 0;
    return icon ? icon->argb : nullptr;
}

int HeadlessSurfaceKind(PMSURFACE s)
{
    HDSURFACE *p = HdFind(s);
    return p ? p->kind : -1;
}

int HeadlessSnapshotSurface(PMSURFACE s, const char *pngPath)
{
    HDSURFACE *p = HdShown(HdFind(s));
    if (!p || p->pixels.empty())
        return 1;
    return HeadlessWritePng(pngPath, p->pixels.data(), p->width, p->width, p->height);
}

// Surfaces in the order they are composed: normal ones, then pop-ups, each in z-order.
static void HdCompositionOrder(std::vector<const HDSURFACE *> &out)
{
    out.clear();
    for (int pass = 0; pass < 2; pass++)
        for (const auto &p : HdSurfaces)
            if ((p->kind == PMSK_POPUP) == (pass == 1))
                out.push_back(p.get());
}

int HeadlessSnapshotDesktop(const char *pngPath)
{
    std::vector<uint32_t> desk((size_t)HdDesktopW * (size_t)HdDesktopH, HD_DESKTOP_COLOR);
    std::vector<const HDSURFACE *> order;
    HdCompositionOrder(order);
    for (const HDSURFACE *p : order)
    {
        if (!p->visible || p->minimized)
            continue;
        HdShown(const_cast<HDSURFACE *>(p));
        if (p->pixels.empty())
            continue;
        int32_t top = HdDesktopH - (p->y + p->height);   // desktop row of the surface's row 0
        for (int32_t r = 0; r < p->height; r++)
        {
            int32_t dy = top + r;
            if (dy < 0 || dy >= HdDesktopH)
                continue;
            int32_t x0 = std::max(p->x, 0), x1 = std::min(p->x + p->width, HdDesktopW);
            if (x0 >= x1)
                continue;
            memcpy(&desk[(size_t)dy * HdDesktopW + x0], &p->pixels[(size_t)r * p->width + (x0 - p->x)],
                   (size_t)(x1 - x0) * sizeof(uint32_t));
        }
    }
    return HeadlessWritePng(pngPath, desk.data(), HdDesktopW, HdDesktopW, HdDesktopH);
}

// ---- the backend functions

static int HdInit(void)
{
    HdDestroyAll();
    HdDesktopW = HdConfigW;
    HdDesktopH = HdConfigH;
    return 0;
}

static void HdQuit(void)
{
    HdDestroyAll();
}

static void HdDesktopSize(int32_t *width, int32_t *height)
{
    if (width)
        *width = HdDesktopW;
    if (height)
        *height = HdDesktopH;
}

static void HdPointerPos(int32_t *x, int32_t *y)
{
    if (x)
        *x = HdPointerX;
    if (y)
        *y = HdPointerY;
}

static void HdResize(HDSURFACE *p, int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A surface keeps no pixels until something is presented: most are sized again, or
    // never shown, before that.
    HdTakeOwed(p);
    if (!p->pixels.empty())
        BkResizePixels(&p->pixels, p->width, p->height, width, height);
    p->width = width;
    p->height = height;
}

static PMSURFACE HdCreateSurface(int32_t x, int32_t y, int32_t width, int32_t height, int kind)
{
    std::unique_ptr<HDSURFACE> p(new HDSURFACE());
    p->id = HdNextId++;
    if (HdNextId == 0)
        HdNextId = 1;
    p->x = x;
    p->y = y;
    p->kind = kind;
    HdResize(p.get(), width, height);
    PMSURFACE id = p->id;
    HdSurfaces.push_back(std::move(p));
    return id;
}

static void HdDestroySurface(PMSURFACE s)
{
    ptrdiff_t i = HdIndex(s);
    if (i < 0)
        return;
    HdSurfaces.erase(HdSurfaces.begin() + i);
    for (auto &p : HdSurfaces)
        if (p->owner == s)
            p->owner = 0;
    if (HdFocus == s)
        HdFocus = 0;
}

static void HdMoveSurface(PMSURFACE s, int32_t x, int32_t y)
{
    if (HDSURFACE *p = HdFind(s))
    {
        p->x = x;
        p->y = y;
    }
}

static void HdSizeSurface(PMSURFACE s, int32_t width, int32_t height)
{
    if (HDSURFACE *p = HdFind(s))
        HdResize(p, width, height);
}

static void HdShowSurface(PMSURFACE s, int show)
{
    if (HDSURFACE *p = HdFind(s))
        p->visible = show != 0;
}

static void HdMinimizeSurface(PMSURFACE s, int minimize)
{
    if (HDSURFACE *p = HdFind(s))
        p->minimized = minimize != 0;
}

// Moves s and, above it, every surface it owns (directly or not) to the top.
static void HdRaiseTree(PMSURFACE s, int depth)
{
    ptrdiff_t i = HdIndex(s);
    if (i < 0 || depth > 64)
        return;
    std::unique_ptr<HDSURFACE> p = std::move(HdSurfaces[i]);
    HdSurfaces.erase(HdSurfaces.begin() + i);
    HdSurfaces.push_back(std::move(p));
    std::vector<PMSURFACE> owned;
    for (auto &q : HdSurfaces)
        if (q->owner == s && q->id != s)
            owned.push_back(q->id);
    for (PMSURFACE o : owned)
        HdRaiseTree(o, depth + 1);
}

static void HdRaiseSurface(PMSURFACE s)
{
    HdRaiseTree(s, 0);
}

static void HdFocusSurface(PMSURFACE s)
{
    if (HdFind(s))
        HdFocus = s;
}

static void HdSetOwner(PMSURFACE s, PMSURFACE owner)
{
    HDSURFACE *p = HdFind(s);
    if (!p || owner == s)
        return;
    p->owner = owner;
    // An owned surface below its owner goes just above it.
    ptrdiff_t is = HdIndex(s), io = owner ? HdIndex(owner) : -1;
    if (io >= 0 && is < io)
    {
        std::unique_ptr<HDSURFACE> moved = std::move(HdSurfaces[is]);
        HdSurfaces.erase(HdSurfaces.begin() + is);
        HdSurfaces.insert(HdSurfaces.begin() + io, std::move(moved));   // io moved down by one
    }
}

// Notes the region as shown from pixels, to be copied when the window system takes them back
// or something asks for the surface's pixels.
static void HdPresentKept(PMSURFACE s, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y,
                          int32_t width, int32_t height)
{
    HDSURFACE *p = HdFind(s);
    if (!p || !pixels)
        return;
    if (p->lent && (p->lent != pixels || p->lentStride != stride))
        HdTakeOwed(p);
    HDRECT r = {std::max(x, 0), std::max(y, 0), std::min(x + width, p->width), std::min(y + height, p->height)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    p->lent = pixels;
    p->lentStride = stride;
    // Regions are copied from one framebuffer in the end, so they may overlap; past a few
    // their bound is as good.
    if (p->owed.size() >= 16)
    {
        HDRECT b = r;
        for (const HDRECT &o : p->owed)
            b = {std::min(b.x0, o.x0), std::min(b.y0, o.y0), std::max(b.x1, o.x1), std::max(b.y1, o.y1)};
        p->owed.assign(1, b);
    }
    else
        p->owed.push_back(r);
}

// Copies the region at once.
static void HdPresent(PMSURFACE s, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y, int32_t width,
                      int32_t height)
{
    HdPresentKept(s, pixels, stride, x, y, width, height);
    if (HDSURFACE *p = HdFind(s))
        HdTakeOwed(p);
}

static void HdReleasePixels(PMSURFACE s)
{
    if (HDSURFACE *p = HdFind(s))
        HdTakeOwed(p);
}

static void HdSetTitle(PMSURFACE s, const char *utf8)
{
    if (HDSURFACE *p = HdFind(s))
        p->title = utf8 ? utf8 : "";
}

static void HdSetIcon(PMSURFACE s, const PMICONIMAGE *images, int32_t count)
{
    HDSURFACE *p = HdFind(s);
    if (!p || !images || count < 0)
        return;
    p->icons.clear();
    for (int32_t i = 0; i < count; i++)
    {
        const PMICONIMAGE &im = images[i];
        if (!im.argb || im.width <= 0 || im.height <= 0)
            continue;
        p->icons.push_back({im.argb, im.width, im.height});
    }
}

// The topmost visible surface at a desktop point, 0 none.
static PMSURFACE HdSurfaceAt(int32_t x, int32_t y)
{
    std::vector<const HDSURFACE *> order;
    HdCompositionOrder(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        const HDSURFACE *p = *it;
        if (p->visible && !p->minimized && x >= p->x && x < p->x + p->width && y >= p->y && y < p->y + p->height)
            return p->id;
    }
    return 0;
}

static bool HdPop(PMEVENT *ev)
{
    if (HdQueue.empty())
        return false;
    *ev = HdQueue.front();
    HdQueue.pop_front();
    switch (ev->type)
    {
    case PMEV_MOUSEMOVE:
    case PMEV_BUTTONDOWN:
    case PMEV_BUTTONUP:
        HdPointerX = ev->x;
        HdPointerY = ev->y;
        if (!ev->surface)
            ev->surface = HdSurfaceAt(ev->x, ev->y);
        break;
    case PMEV_KEYDOWN:
    case PMEV_KEYUP:
    case PMEV_CHAR:
        if (!ev->surface)
            ev->surface = HdFocus;
        break;
    default:
        break;
    }
    return true;
}

// A poll (timeout 0) only looks at the queue. A wait with an empty queue asks the idle hook
// once; after the hook the wait ends like a timeout (PMEV_NONE, 0), so that timers are
// checked against the clock the hook may have moved. Without more input the program is
// asked to end.
static int HdWaitEvent(PMEVENT *ev, int32_t timeoutMs)
{
    if (!ev)
        return 0;
    if (HdPop(ev))
        return 1;
    memset(ev, 0, sizeof *ev);
    ev->type = PMEV_NONE;
    if (timeoutMs == 0)
        return 0;
    if (HdHook && HdHook(HdHookContext))
        return HdPop(ev) ? 1 : 0;
    ev->type = PMEV_QUIT;
    return 1;
}

static uint64_t HdClockMsFn(void)
{
    return HdClockMs;
}

// A malloc'ed copy of a selection's text; null when it is empty.
static char *HdCopyText(const std::string &text)
{
    if (text.empty())
        return nullptr;
    char *copy = (char *)malloc(text.size() + 1);
    if (copy)
        memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

static char *HdGetClipboard(void)
{
    return HdCopyText(HdClip);
}

static void HdSetClipboard(const char *utf8)
{
    HdClip = utf8 ? utf8 : "";
}

static char *HdGetPrimary(void)
{
    return HdCopyText(HdPrimary);
}

static void HdSetPrimary(const char *utf8)
{
    HdPrimary = utf8 ? utf8 : "";
}

static void HdAlarm(uint32_t kind)
{
    HdAlarms++;
}

static void HdCreate(PMBACKEND *b)
{
    memset(b, 0, sizeof *b);
    b->name = "headless";
    b->init = HdInit;
    b->quit = HdQuit;
    b->desktopSize = HdDesktopSize;
    b->pointerPos = HdPointerPos;
    b->createSurface = HdCreateSurface;
    b->destroySurface = HdDestroySurface;
    b->moveSurface = HdMoveSurface;
    b->sizeSurface = HdSizeSurface;
    b->showSurface = HdShowSurface;
    b->minimizeSurface = HdMinimizeSurface;
    b->raiseSurface = HdRaiseSurface;
    b->focusSurface = HdFocusSurface;
    b->setOwner = HdSetOwner;
    b->present = HdPresent;
    b->presentKept = HdPresentKept;
    b->releasePixels = HdReleasePixels;
    b->setTitle = HdSetTitle;
    b->setIcon = HdSetIcon;
    b->waitEvent = HdWaitEvent;
    b->clockMs = HdClockMsFn;
    b->getClipboard = HdGetClipboard;
    b->setClipboard = HdSetClipboard;
    b->getPrimary = HdGetPrimary;
    b->setPrimary = HdSetPrimary;
    b->alarm = HdAlarm;
}

const PMBACKEND *PmDefaultBackend(void)
{
    static PMBACKEND backend;
    static bool created;
    if (!created)
    {
        HdCreate(&backend);
        created = true;
    }
    return &backend;
}
