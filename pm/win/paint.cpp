// Painting: areas to repaint, WM_PAINT, presentation spaces of windows, presenting.
//
// Every top-level window draws into its own framebuffer. WinInvalidateRect adds to the
// top-level window's dirty area; when the queue is idle each window whose visible area meets
// the dirty area gets WM_PAINT, parents before children and siblings bottom to top, and its
// WinBeginPaint clips to that meeting. What was drawn is then presented to the backend.
#include <algorithm>
#include <cstdint>

#include "wininternal.h"

static const size_t PNT_MAX_DIRTY = 32;     // more rectangles than this become their bounding box

struct PNTPS                                // a presentation space handed out by this file
{
    HPS   hps;
    HWND  hwnd;                             // the window it draws in
    HWND  top;                              // its top-level window
    RECTL bound;                            // what it may draw, top-level pixels
};

static std::vector<PNTPS> PntSpaces;       // the presentation spaces handed out and not yet released
static HWND               PntWindow;       // the window in WM_PAINT now, 0 when none
static std::vector<RECTL> PntDirty;        // the dirty area it paints, top-level pixels

// ---- rectangle arithmetic (xRight, yTop exclusive)

static bool PntEmpty(const RECTL &r)
{
    return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}

static RECTL PntIntersect(const RECTL &a, const RECTL &b)
{
    RECTL r = {std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
               std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    if (PntEmpty(r))
        r = RECTL();
    return r;
}

static void PntSubtract(std::vector<RECTL> *rects, const RECTL &cut)
{
    std::vector<RECTL> out;
    for (const RECTL &a : *rects)
    {
        RECTL i = PntIntersect(a, cut);
        if (PntEmpty(i))
        {
            out.push_back(a);
            continue;
        }
        RECTL below = {a.xLeft, a.yBottom, a.xRight, i.yBottom};
        RECTL above = {a.xLeft, i.yTop, a.xRight, a.yTop};
        RECTL left = {a.xLeft, i.yBottom, i.xLeft, i.yTop};
        RECTL right = {i.xRight, i.yBottom, a.xRight, i.yTop};
        for (const RECTL &p : {below, above, left, right})
            if (!PntEmpty(p))
                out.push_back(p);
    }
    rects->swap(out);
}

static RECTL PntBound(const std::vector<RECTL> &rects)
{
    RECTL b = RECTL();
    bool first = true;
    for (const RECTL &r : rects)
    {
        if (PntEmpty(r))
            continue;
        if (first)
            b = r;
        else
        {
            b.xLeft = std::min(b.xLeft, r.xLeft);
            b.yBottom = std::min(b.yBottom, r.yBottom);
            b.xRight = std::max(b.xRight, r.xRight);
            b.yTop = std::max(b.yTop, r.yTop);
        }
        first = false;
    }
    return b;
}

static RECTL PntRectInTop(PMWND *w)
{
    LONG ox, oy;
    PmOriginInTop(w, &ox, &oy);
    RECTL r = {ox, oy, ox + w->cx, oy + w->cy};
    return r;
}

static bool PntShowing(PMWND *w)
{
    for (; w && w->parent; w = PmWnd(w->parent))
        if (!(w->style & WS_VISIBLE))
            return false;
    return w != nullptr;
}

// ---- visible areas

void PmVisibleRects(PMWND *w, std::vector<RECTL> *out)
{
    out->clear();
    PMWND *top = PmTopLevelOf(w);
    if (!top || !PntShowing(w))
        return;
    RECTL r = PntRectInTop(w);
    for (PMWND *a = PmWnd(w->parent); a && a != PmDesktop(); a = PmWnd(a->parent))
        r = PntIntersect(r, PntRectInTop(a));
    if (PntEmpty(r))
        return;
    out->push_back(r);
    for (PMWND *c = w; c && c != top; c = PmWnd(c->parent))
    {
        if (!(c->style & WS_CLIPSIBLINGS))
            continue;
        PMWND *p = PmWnd(c->parent);
        for (HWND s : p->children)
        {
            if (s == c->self)
                break;                      // the siblings before it lie above it
            PMWND *sw = PmWnd(s);
            if (sw && (sw->style & WS_VISIBLE))
                PntSubtract(out, PntRectInTop(sw));
        }
    }
    if (w->style & WS_CLIPCHILDREN)
    {
        for (HWND c : w->children)
        {
            PMWND *cw = PmWnd(c);
            if (cw && (cw->style & WS_VISIBLE))
                PntSubtract(out, PntRectInTop(cw));
        }
    }
}

// ---- framebuffers and dirty areas

// A framebuffer gets its pixels when something is first drawn into it, at the size its
// window has then: a window that is sized again before it paints (the splash box sizes
// itself in its first WM_PAINT), or that is never shown (most menus), costs no memory, and
// a first drawing that covers it all (a dialog's background) finds it unfilled. Without
// memory for them the window shows nothing.
static void PntRealize(PMFRAMEBUFFER *fb, bool covered)
{
    PMWND *top = (PMWND *)fb->owner;
    size_t count = (size_t)fb->width * (size_t)fb->height;
    if (!top->pixels.allocate(count))
        return;
    if (!covered)
        std::fill_n(top->pixels.get(), count, GpiColorToRGB(CLR_PALEGRAY));
    fb->pixels = top->pixels.get();
}

// Before a drawing changes pixels the display may still read: it copies what it needs.
static void PntReclaim(PMFRAMEBUFFER *fb)
{
    PMWND *top = (PMWND *)fb->owner;
    const PMBACKEND *be = PmBackend();
    fb->lent = false;
    if (be && top->surface)
        be->releasePixels(top->surface);
}

void PmRealizeFramebuffer(PMWND *top)
{
    if (!top->fb.pixels)
        PntRealize(&top->fb, false);
}

void PmResizeFramebuffer(PMWND *top)
{
    LONG width = std::max<LONG>(top->cx, 1);
    LONG height = std::max<LONG>(top->cy, 1);
    if (top->fb.lent)
        PntReclaim(&top->fb);
    top->pixels.reset();
    top->fb.pixels = nullptr;
    top->fb.width = width;
    top->fb.height = height;
    top->fb.stride = width;
    top->fb.realize = PntRealize;
    top->fb.reclaim = PntReclaim;
    top->fb.owner = top;
    top->dirty.clear();
    top->unpresented.clear();
    RECTL all = {0, 0, width, height};
    PmAddDirty(top, &all);
}

void PmAddDirty(PMWND *top, const RECTL *r)
{
    if (!top || !r)
        return;
    RECTL whole = {0, 0, top->cx, top->cy};
    RECTL c = PntIntersect(*r, whole);
    if (PntEmpty(c))
        return;
    for (const RECTL &d : top->dirty)
        if (c.xLeft >= d.xLeft && c.yBottom >= d.yBottom && c.xRight <= d.xRight && c.yTop <= d.yTop)
            return;                         // already inside
    top->dirty.push_back(c);
    if (top->dirty.size() > PNT_MAX_DIRTY)
    {
        RECTL b = PntBound(top->dirty);
        top->dirty.assign(1, b);
    }
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren)
{
    if (!PmIsInitialized())
        return FALSE;
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP)
    {
        for (HWND t : PmDesktop()->children)
        {
            PMWND *tw = PmWnd(t);
            if (tw)
            {
                RECTL all = {0, 0, tw->cx, tw->cy};
                PmAddDirty(tw, &all);
            }
        }
        return TRUE;
    }
    PMWND *w = PmWnd(hwnd);
    PMWND *top = PmTopLevelOf(w);
    if (!w || !w->parent)
        return FALSE;
    if (!top)
        return TRUE;                        // an object window has nothing to show
    // Children are repainted with their parent whatever fIncludeChildren says: a parent
    // painting its area covers them, so they must draw themselves again.
    RECTL r = PntRectInTop(w);
    if (prcl)
    {
        RECTL in = {r.xLeft + prcl->xLeft, r.yBottom + prcl->yBottom, r.xLeft + prcl->xRight, r.yBottom + prcl->yTop};
        r = PntIntersect(r, in);
    }
    for (PMWND *a = PmWnd(w->parent); a && a != PmDesktop(); a = PmWnd(a->parent))
        r = PntIntersect(r, PntRectInTop(a));
    PmAddDirty(top, &r);
    return TRUE;
}

bool PmAnyDirty(void)
{
    for (HWND t : PmDesktop()->children)
    {
        PMWND *tw = PmWnd(t);
        if (tw && !tw->dirty.empty() && PntShowing(tw))
            return true;
    }
    return false;
}

// ---- the paint pass

static void PntCollect(PMWND *w, std::vector<HWND> *order)
{
    order->push_back(w->self);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    {
        PMWND *c = PmWnd(*it);
        if (c && (c->style & WS_VISIBLE))
            PntCollect(c, order);
    }
}

static bool PntMeets(const std::vector<RECTL> &a, const std::vector<RECTL> &b)
{
    for (const RECTL &x : a)
        for (const RECTL &y : b)
            if (!PntEmpty(PntIntersect(x, y)))
                return true;
    return false;
}

// Sends WM_PAINT to every window of top that meets its dirty area. Returns true when the
// top-level window had anything to paint.
static bool PntPaintTop(HWND topHwnd)
{
    PMWND *top = PmWnd(topHwnd);
    if (!top || top->dirty.empty() || !PntShowing(top))
        return false;
    std::vector<RECTL> dirty;
    dirty.swap(top->dirty);
    std::vector<HWND> order;
    PntCollect(top, &order);

    HWND savedWindow = PntWindow;       // a procedure may paint another window from WM_PAINT
    std::vector<RECTL> savedDirty = PntDirty;
    std::vector<RECTL> vis;
    for (HWND h : order)
    {
        PMWND *w = PmWnd(h);
        if (!w)
            continue;
        PmVisibleRects(w, &vis);
        if (!PntMeets(vis, dirty))
            continue;
        PntWindow = h;
        PntDirty = dirty;
        WinSendMsg(h, WM_PAINT, MPVOID, MPVOID);
    }
    PntWindow = savedWindow;
    PntDirty.swap(savedDirty);

    top = PmWnd(topHwnd);
    if (top)
        top->unpresented.push_back(PntBound(dirty));
    return true;
}

bool PmPaintAll(void)
{
    bool any = false;
    std::vector<HWND> tops(PmDesktop()->children.begin(), PmDesktop()->children.end());
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        any |= PntPaintTop(*it);
    return any;
}

static void PntPresent(PMWND *top)
{
    const PMBACKEND *be = PmBackend();
    if (!be || !top->surface || top->unpresented.empty())
        return;
    // A window that drew nothing shows its pale grey.
    PmRealizeFramebuffer(top);
    if (!top->fb.pixels)
    {
        top->unpresented.clear();
        return;
    }
    RECTL whole = {0, 0, top->fb.width, top->fb.height};
    // The framebuffer is lent to the display until the next drawing: a display that reads it
    // later never copies a window shown once and closed (the splash box); one that copies at
    // once has nothing to give back.
    for (const RECTL &u : top->unpresented)
    {
        RECTL r = PntIntersect(u, whole);
        if (PntEmpty(r))
            continue;
        // the backend counts rows from the top
        be->presentKept(top->surface, top->fb.pixels, top->fb.stride,
                        r.xLeft, top->fb.height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
        top->fb.lent = true;
    }
    top->unpresented.clear();
}

void PmPresentAll(void)
{
    for (HWND t : PmDesktop()->children)
    {
        PMWND *tw = PmWnd(t);
        if (tw)
            PntPresent(tw);
    }
}

// Presents a whole surface again (the desktop lost what it showed).
void PmPresentWhole(PMWND *top)
{
    RECTL all = {0, 0, top->fb.width, top->fb.height};
    top->unpresented.push_back(all);
    PntPresent(top);
}

BOOL WinUpdateWindow(HWND hwnd)
{
    PMWND *top = PmTopLevelOf(PmWnd(hwnd));
    if (!top)
        return FALSE;
    HWND t = top->self;
    PntPaintTop(t);
    if ((top = PmWnd(t)))
        PntPresent(top);
    return TRUE;
}

// ---- presentation spaces of windows

static HPS PntCreatePS(HWND hwnd, bool paint, bool fromGetPS, PRECTL prclPaint)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return NULLHANDLE;
    PMWND *top = PmTopLevelOf(w);
    LONG ox = 0, oy = 0;
    PmOriginInTop(w, &ox, &oy);
    HPS hps = GpiCreateInternalPS(top ? &top->fb : nullptr, ox, oy);
    if (!hps)
        return NULLHANDLE;
    std::vector<RECTL> clip;
    if (top && (paint || fromGetPS))
    {
        PmVisibleRects(w, &clip);
        if (paint)
        {
            std::vector<RECTL> met;
            for (const RECTL &v : clip)
                for (const RECTL &d : PntDirty)
                {
                    RECTL i = PntIntersect(v, d);
                    if (!PntEmpty(i))
                        met.push_back(i);
                }
            clip.swap(met);
        }
    }
    RECTL bound = PntBound(clip);
    for (RECTL &r : clip)
    {
        r.xLeft -= ox;
        r.xRight -= ox;
        r.yBottom -= oy;
        r.yTop -= oy;
    }
    GpiSetInternalClip(hps, clip.empty() ? nullptr : clip.data(), (LONG)clip.size());
    if (prclPaint)
    {
        if (PntEmpty(bound))
            *prclPaint = RECTL();
        else
        {
            prclPaint->xLeft = bound.xLeft - ox;
            prclPaint->yBottom = bound.yBottom - oy;
            prclPaint->xRight = bound.xRight - ox;
            prclPaint->yTop = bound.yTop - oy;
        }
    }
    PNTPS rec = {hps, hwnd, top ? top->self : NULLHANDLE, bound};
    PntSpaces.push_back(rec);
    return hps;
}

static BOOL PntReleasePS(HPS hps)
{
    for (auto it = PntSpaces.begin(); it != PntSpaces.end(); ++it)
    {
        if (it->hps != hps)
            continue;
        PNTPS rec = *it;
        PntSpaces.erase(it);
        GpiDestroyInternalPS(hps);
        PMWND *top = PmWnd(rec.top);
        if (top && !PntEmpty(rec.bound))
            top->unpresented.push_back(rec.bound);
        return TRUE;
    }
    return FALSE;
}

// Outside WM_PAINT, or for a window with nothing to paint, the presentation space has an
// empty clip: it measures text in the window's font and draws nothing.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint)
{
    return PntCreatePS(hwnd, hwnd == PntWindow && PntWindow, false, prclPaint);
}

BOOL WinEndPaint(HPS hps)
{
    return PntReleasePS(hps);
}

HPS WinGetPS(HWND hwnd)
{
    return PntCreatePS(hwnd, false, true, nullptr);
}

BOOL WinReleasePS(HPS hps)
{
    return PntReleasePS(hps);
}

void PmPaintForget(HWND hwnd)
{
    for (auto it = PntSpaces.begin(); it != PntSpaces.end();)
    {
        if (it->hwnd == hwnd || it->top == hwnd)
        {
            GpiDestroyInternalPS(it->hps);
            it = PntSpaces.erase(it);
        }
        else
            ++it;
    }
    if (PntWindow == hwnd)
        PntWindow = NULLHANDLE;
}
