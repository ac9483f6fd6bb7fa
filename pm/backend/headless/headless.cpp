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

struct HLICON                   // one size of a surface's icon
{
    const uint32_t       *argb;       // the window system's, rows top first, width apart
    int32_t               width;
    int32_t               height;
};

struct HLRECT
{
    int32_t x0, y0, x1, y1;
};

struct HLSURFACE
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
    std::vector<HLRECT>   owed;
    std::vector<HLICON>   icons;      // the icon's sizes as last set; empty for none
};

static const uint32_t HL_DESKTOP_COLOR = 0x3A6E8C;

static int32_t                 HlConfigW = 1024, HlConfigH = 768;
static int32_t                 HlDesktopW = 1024, HlDesktopH = 768;
static std::vector<std::unique_ptr<HLSURFACE>> HlSurfaces;  // z-order, bottom first
static PMSURFACE               HlNextId = 1;
static PMSURFACE               HlFocus;
static std::deque<PMEVENT>     HlQueue;
static uint64_t                HlClockMs;
static int32_t                 HlPointerX, HlPointerY;
static std::string             HlClip;
static std::string             HlPrimary;     // the text last selected (PRIMARY), UTF-8
static uint32_t                HlAlarms;
static HEADLESSIDLEHOOK        HlHook;
static void                   *HlHookContext;

static HLSURFACE *HlFind(PMSURFACE s)
{
    for (auto &p : HlSurfaces)
        if (p->id == s)
            return p.get();
    return nullptr;
}

// Index in the z-order, -1 when unknown.
static ptrdiff_t HlIndex(PMSURFACE s)
{
    for (size_t i = 0; i < HlSurfaces.size(); i++)
        if (HlSurfaces[i]->id == s)
            return (ptrdiff_t)i;
    return -1;
}

static void HlDestroyAll(void)
{
    HlSurfaces.clear();
    HlFocus = 0;
}

// ---- controls for tests and scripts

void HeadlessConfigure(int32_t desktopWidth, int32_t desktopHeight)
{
    if (desktopWidth > 0 && desktopHeight > 0)
    {
        HlConfigW = desktopWidth;
        HlConfigH = desktopHeight;
    }
}

void HeadlessSetIdleHook(HEADLESSIDLEHOOK hook, void *context)
{
    HlHook = hook;
    HlHookContext = hook ? context : nullptr;
}

void HeadlessPostEvent(const PMEVENT *ev)
{
    if (ev)
        HlQueue.push_back(*ev);
}

void HeadlessAdvanceClock(uint32_t ms)
{
    HlClockMs += ms;
}

uint64_t HeadlessClock(void)
{
    return HlClockMs;
}

void HeadlessSetPointer(int32_t x, int32_t y)
{
    HlPointerX = x;
    HlPointerY = y;
}

void HeadlessSetClipboard(const char *utf8)
{
    HlClip = utf8 ? utf8 : "";
}

const char *HeadlessClipboard(void)
{
    return HlClip.c_str();
}

void HeadlessSetPrimary(const char *utf8)
{
    HlPrimary = utf8 ? utf8 : "";
}

const char *HeadlessPrimary(void)
{
    return HlPrimary.c_str();
}

uint32_t HeadlessAlarmCount(void)
{
    return HlAlarms;
}

// The white a surface shows before anything was presented on it.
static void HlEnsurePixels(HLSURFACE *p)
{
    if (p->pixels.empty())
        p->pixels.assign((size_t)p->width * (size_t)p->height, 0xFFFFFF);
}

// Copies the regions presented from a lent framebuffer, which is then no longer read.
static void HlTakeOwed(HLSURFACE *p)
{
    if (!p->lent)
        return;
    const uint32_t *src = p->lent;
    int32_t stride = p->lentStride;
    p->lent = nullptr;
    bool whole = false;
    for (const HLRECT &r : p->owed)
        whole |= r.x0 == 0 && r.y0 == 0 && r.x1 == p->width && r.y1 == p->height;
    // The first picture of a surface is usually all of it: taken as it is, in one pass.
    if (whole && p->pixels.empty() && stride == p->width)
        p->pixels.assign(src, src + (size_t)p->width * (size_t)p->height);
    else
    {
        HlEnsurePixels(p);
        for (const HLRECT &r : p->owed)
            for (int32_t y = r.y0; y < r.y1; y++)
                memcpy(&p->pixels[(size_t)y * p->width + r.x0], src + (size_t)y * stride + r.x0,
                       (size_t)(r.x1 - r.x0) * sizeof(uint32_t));
    }
    p->owed.clear();
}

// A surface's pixels as shown, copied from the framebuffer first where they are owed.
static HLSURFACE *HlShown(HLSURFACE *p)
{
    if (p)
    {
        HlTakeOwed(p);
        HlEnsurePixels(p);
    }
    return p;
}

const uint32_t *HeadlessSurfacePixels(PMSURFACE s, int32_t *width, int32_t *height)
{
    HLSURFACE *p = HlShown(HlFind(s));
    if (width)
        *width = p ? p->width : 0;
    if (height)
        *height = p ? p->height : 0;
    return p && !p->pixels.empty() ? p->pixels.data() : nullptr;
}

int HeadlessSurfaceVisible(PMSURFACE s)
{
    HLSURFACE *p = HlFind(s);
    return p && p->visible && !p->minimized;
}

const char *HeadlessSurfaceTitle(PMSURFACE s)
{
    HLSURFACE *p = HlFind(s);
    return p ? p->title.c_str() : nullptr;
}

int32_t HeadlessSurfaceIconCount(PMSURFACE s)
{
    HLSURFACE *p = HlFind(s);
    return p ? (int32_t)p->icons.size() : 0;
}

const uint32_t *HeadlessSurfaceIcon(PMSURFACE s, int32_t index, int32_t *width, int32_t *height)
{
    HLSURFACE *p = HlFind(s);
    bool ok = p && index >= 0 && (size_t)index < p->icons.size();
    const HLICON *icon = ok ? &p->icons[(size_t)index] : nullptr;
    if (width)
        *width = icon ? icon->width : 0;
    if (height)
        *height = icon ? icon->height : 0;
    return icon ? icon->argb : nullptr;
}

int HeadlessSurfaceKind(PMSURFACE s)
{
    HLSURFACE *p = HlFind(s);
    return p ? p->kind : -1;
}

int HeadlessSnapshotSurface(PMSURFACE s, const char *pngPath)
{
    HLSURFACE *p = HlShown(HlFind(s));
    if (!p || p->pixels.empty())
        return 1;
    return HeadlessWritePng(pngPath, p->pixels.data(), p->width, p->width, p->height);
}

// Surfaces in the order they are composed: normal ones, then pop-ups, each in z-order.
static void HlCompositionOrder(std::vector<const HLSURFACE *> &out)
{
    out.clear();
    for (int pass = 0; pass < 2; pass++)
        for (const auto &p : HlSurfaces)
            if ((p->kind == PMSK_POPUP) == (pass == 1))
                out.push_back(p.get());
}

int HeadlessSnapshotDesktop(const char *pngPath)
{
    std::vector<uint32_t> desk((size_t)HlDesktopW * (size_t)HlDesktopH, HL_DESKTOP_COLOR);
    std::vector<const HLSURFACE *> order;
    HlCompositionOrder(order);
    for (const HLSURFACE *p : order)
    {
        if (!p->visible || p->minimized)
            continue;
        HlShown(const_cast<HLSURFACE *>(p));
        if (p->pixels.empty())
            continue;
        int32_t top = HlDesktopH - (p->y + p->height);   // desktop row of the surface's row 0
        for (int32_t r = 0; r < p->height; r++)
        {
            int32_t dy = top + r;
            if (dy < 0 || dy >= HlDesktopH)
                continue;
            int32_t x0 = std::max(p->x, 0), x1 = std::min(p->x + p->width, HlDesktopW);
            if (x0 >= x1)
                continue;
            memcpy(&desk[(size_t)dy * HlDesktopW + x0], &p->pixels[(size_t)r * p->width + (x0 - p->x)],
                   (size_t)(x1 - x0) * sizeof(uint32_t));
        }
    }
    return HeadlessWritePng(pngPath, desk.data(), HlDesktopW, HlDesktopW, HlDesktopH);
}

// ---- the backend functions

static int HlInit(void)
{
    HlDestroyAll();
    HlDesktopW = HlConfigW;
    HlDesktopH = HlConfigH;
    return 0;
}

static void HlQuit(void)
{
    HlDestroyAll();
}

static void HlDesktopSize(int32_t *width, int32_t *height)
{
    if (width)
        *width = HlDesktopW;
    if (height)
        *height = HlDesktopH;
}

static void HlPointerPos(int32_t *x, int32_t *y)
{
    if (x)
        *x = HlPointerX;
    if (y)
        *y = HlPointerY;
}

static void HlResize(HLSURFACE *p, int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A surface keeps no pixels until something is presented: most are sized again, or
    // never shown, before that.
    HlTakeOwed(p);
    if (!p->pixels.empty())
        BkResizePixels(&p->pixels, p->width, p->height, width, height);
    p->width = width;
    p->height = height;
}

static PMSURFACE HlCreateSurface(int32_t x, int32_t y, int32_t width, int32_t height, int kind)
{
    std::unique_ptr<HLSURFACE> p(new HLSURFACE());
    p->id = HlNextId++;
    if (HlNextId == 0)
        HlNextId = 1;
    p->x = x;
    p->y = y;
    p->kind = kind;
    HlResize(p.get(), width, height);
    PMSURFACE id = p->id;
    HlSurfaces.push_back(std::move(p));
    return id;
}

static void HlDestroySurface(PMSURFACE s)
{
    ptrdiff_t i = HlIndex(s);
    if (i < 0)
        return;
    HlSurfaces.erase(HlSurfaces.begin() + i);
    for (auto &p : HlSurfaces)
        if (p->owner == s)
            p->owner = 0;
    if (HlFocus == s)
        HlFocus = 0;
}

static void HlMoveSurface(PMSURFACE s, int32_t x, int32_t y)
{
    if (HLSURFACE *p = HlFind(s))
    {
        p->x = x;
        p->y = y;
    }
}

static void HlSizeSurface(PMSURFACE s, int32_t width, int32_t height)
{
    if (HLSURFACE *p = HlFind(s))
        HlResize(p, width, height);
}

static void HlShowSurface(PMSURFACE s, int show)
{
    if (HLSURFACE *p = HlFind(s))
        p->visible = show != 0;
}

static void HlMinimizeSurface(PMSURFACE s, int minimize)
{
    if (HLSURFACE *p = HlFind(s))
        p->minimized = minimize != 0;
}

// Moves s and, above it, every surface it owns (directly or not) to the top.
static void HlRaiseTree(PMSURFACE s, int depth)
{
    ptrdiff_t i = HlIndex(s);
    if (i < 0 || depth > 64)
        return;
    std::unique_ptr<HLSURFACE> p = std::move(HlSurfaces[i]);
    HlSurfaces.erase(HlSurfaces.begin() + i);
    HlSurfaces.push_back(std::move(p));
    std::vector<PMSURFACE> owned;
    for (auto &q : HlSurfaces)
        if (q->owner == s && q->id != s)
            owned.push_back(q->id);
    for (PMSURFACE o : owned)
        HlRaiseTree(o, depth + 1);
}

static void HlRaiseSurface(PMSURFACE s)
{
    HlRaiseTree(s, 0);
}

static void HlFocusSurface(PMSURFACE s)
{
    if (HlFind(s))
        HlFocus = s;
}

static void HlSetOwner(PMSURFACE s, PMSURFACE owner)
{
    HLSURFACE *p = HlFind(s);
    if (!p || owner == s)
        return;
    p->owner = owner;
    // An owned surface below its owner goes just above it.
    ptrdiff_t is = HlIndex(s), io = owner ? HlIndex(owner) : -1;
    if (io >= 0 && is < io)
    {
        std::unique_ptr<HLSURFACE> moved = std::move(HlSurfaces[is]);
        HlSurfaces.erase(HlSurfaces.begin() + is);
        HlSurfaces.insert(HlSurfaces.begin() + io, std::move(moved));   // io moved down by one
    }
}

// Notes the region as shown from pixels, to be copied when the window system takes them back
// or something asks for the surface's pixels.
static void HlPresentKept(PMSURFACE s, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y,
                          int32_t width, int32_t height)
{
    HLSURFACE *p = HlFind(s);
    if (!p || !pixels)
        return;
    if (p->lent && (p->lent != pixels || p->lentStride != stride))
        HlTakeOwed(p);
    HLRECT r = {std::max(x, 0), std::max(y, 0), std::min(x + width, p->width), std::min(y + height, p->height)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    p->lent = pixels;
    p->lentStride = stride;
    // Regions are copied from one framebuffer in the end, so they may overlap; past a few
    // their bound is as good.
    if (p->owed.size() >= 16)
    {
        HLRECT b = r;
        for (const HLRECT &o : p->owed)
            b = {std::min(b.x0, o.x0), std::min(b.y0, o.y0), std::max(b.x1, o.x1), std::max(b.y1, o.y1)};
        p->owed.assign(1, b);
    }
    else
        p->owed.push_back(r);
}

// Copies the region at once.
static void HlPresent(PMSURFACE s, const uint32_t *pixels, int32_t stride, int32_t x, int32_t y, int32_t width,
                      int32_t height)
{
    HlPresentKept(s, pixels, stride, x, y, width, height);
    if (HLSURFACE *p = HlFind(s))
        HlTakeOwed(p);
}

static void HlReleasePixels(PMSURFACE s)
{
    if (HLSURFACE *p = HlFind(s))
        HlTakeOwed(p);
}

static void HlSetTitle(PMSURFACE s, const char *utf8)
{
    if (HLSURFACE *p = HlFind(s))
        p->title = utf8 ? utf8 : "";
}

static void HlSetIcon(PMSURFACE s, const PMICONIMAGE *images, int32_t count)
{
    HLSURFACE *p = HlFind(s);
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
static PMSURFACE HlSurfaceAt(int32_t x, int32_t y)
{
    std::vector<const HLSURFACE *> order;
    HlCompositionOrder(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        const HLSURFACE *p = *it;
        if (p->visible && !p->minimized && x >= p->x && x < p->x + p->width && y >= p->y && y < p->y + p->height)
            return p->id;
    }
    return 0;
}

static bool HlPop(PMEVENT *ev)
{
    if (HlQueue.empty())
        return false;
    *ev = HlQueue.front();
    HlQueue.pop_front();
    switch (ev->type)
    {
    case PMEV_MOUSEMOVE:
    case PMEV_BUTTONDOWN:
    case PMEV_BUTTONUP:
        HlPointerX = ev->x;
        HlPointerY = ev->y;
        if (!ev->surface)
            ev->surface = HlSurfaceAt(ev->x, ev->y);
        break;
    case PMEV_KEYDOWN:
    case PMEV_KEYUP:
    case PMEV_CHAR:
        if (!ev->surface)
            ev->surface = HlFocus;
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
static int HlWaitEvent(PMEVENT *ev, int32_t timeoutMs)
{
    if (!ev)
        return 0;
    if (HlPop(ev))
        return 1;
    memset(ev, 0, sizeof *ev);
    ev->type = PMEV_NONE;
    if (timeoutMs == 0)
        return 0;
    if (HlHook && HlHook(HlHookContext))
        return HlPop(ev) ? 1 : 0;
    ev->type = PMEV_QUIT;
    return 1;
}

static uint64_t HlClockMsFn(void)
{
    return HlClockMs;
}

// A malloc'ed copy of a selection's text; null when it is empty.
static char *HlCopyText(const std::string &text)
{
    if (text.empty())
        return nullptr;
    char *copy = (char *)malloc(text.size() + 1);
    if (copy)
        memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

static char *HlGetClipboard(void)
{
    return HlCopyText(HlClip);
}

static void HlSetClipboard(const char *utf8)
{
    HlClip = utf8 ? utf8 : "";
}

static char *HlGetPrimary(void)
{
    return HlCopyText(HlPrimary);
}

static void HlSetPrimary(const char *utf8)
{
    HlPrimary = utf8 ? utf8 : "";
}

static void HlAlarm(uint32_t kind)
{
    HlAlarms++;
}

static void HlCreate(PMBACKEND *b)
{
    memset(b, 0, sizeof *b);
    b->name = "headless";
    b->init = HlInit;
    b->quit = HlQuit;
    b->desktopSize = HlDesktopSize;
    b->pointerPos = HlPointerPos;
    b->createSurface = HlCreateSurface;
    b->destroySurface = HlDestroySurface;
    b->moveSurface = HlMoveSurface;
    b->sizeSurface = HlSizeSurface;
    b->showSurface = HlShowSurface;
    b->minimizeSurface = HlMinimizeSurface;
    b->raiseSurface = HlRaiseSurface;
    b->focusSurface = HlFocusSurface;
    b->setOwner = HlSetOwner;
    b->present = HlPresent;
    b->presentKept = HlPresentKept;
    b->releasePixels = HlReleasePixels;
    b->setTitle = HlSetTitle;
    b->setIcon = HlSetIcon;
    b->waitEvent = HlWaitEvent;
    b->clockMs = HlClockMsFn;
    b->getClipboard = HlGetClipboard;
    b->setClipboard = HlSetClipboard;
    b->getPrimary = HlGetPrimary;
    b->setPrimary = HlSetPrimary;
    b->alarm = HlAlarm;
}

const PMBACKEND *PmDefaultBackend(void)
{
    static PMBACKEND backend;
    static bool created;
    if (!created)
    {
        HlCreate(&backend);
        created = true;
    }
    return &backend;
}
