// The help window: a frame owned by the application window, and its text area (class
// PmHelpText) that shows one panel: the title on a pale band, the paragraphs and list items
// wrapped at word boundaries, links underlined in blue, scrolling, and link navigation.
#include "helpinternal.h"

#include <algorithm>

#include "wininternal.h"

// Keeps one state record per text area, from which painting, keys and clicks all work. A new panel
// or a resize only marks the layout stale by setting its width to -1; the next paint, key or click
// wraps the text again before using it. Followed links go through HelpShowPanel, which creates the
// window when needed, records the panel being left and hands the new one to the text area; going
// back takes the same path without recording. Body positions count pixels downward from the body's
// top, window coordinates upward from the bottom, so painting and hit testing convert between
// them.
#define HW_MAX_HISTORY   100

struct HWSTATE             // window word QWL_USER of the text area
{
    HWND                     self;
    HELPINSTANCE            *inst;
    // Points into inst->lib.panels and is not owned here, so that list must not be reallocated
    // while a panel is shown.
    const HELPPANEL         *panel;         // null before the first panel
    HELPLAYOUT               layout;        // the panel laid out for layout.width
    LONG                     top;           // the body's first shown pixel row (scroll position)
    LONG                     focusLink;     // the highlighted link; -1 when none
};

static PFNWP HwFrameDefProc;    // the frame class procedure the help frames are subclassed from

static HWSTATE *HwFromWindow(HWND hwnd)
{
    return (HWSTATE *)WinQueryWindowPtr(hwnd, QWL_USER);
}

// ---- layout

static LONG HwTextWidth(HPS hps, const char *s, size_t n)
{
    if (n == 0)
        return 0;
    POINTL pts[TXTBOX_COUNT] = {};
    // If the query fails, a width of 8 pixels per character stands in, so 5 characters count as 40
    // and wrapping still works.
    if (!GpiQueryTextBox(hps, (LONG)n, s, TXTBOX_COUNT, pts))
        return (LONG)n * 8;
    // The concatenation point is where a following string would start, so it gives the full
    // advance of the text, trailing blanks included, rather than the extent of the ink.
    return pts[TXTBOX_CONCAT].x;
}

// Lays the panel out in the text area's font for width pixels.
static void HwLayout(HWSTATE *st, HPS hps, LONG width)
{
    FONTMETRICS fm = {};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    LONG lineHeight = fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 18;
    LONG descender = fm.lMaxDescender > 0 ? fm.lMaxDescender : 4;
    HelpLayoutPanel(&st->layout, st->panel, st->inst && st->inst->showIds, width, lineHeight,
                    descender, [hps](const char *text, size_t n) { return HwTextWidth(hps, text, n); });
}

static void HwSize(HWND hwnd, LONG *cx, LONG *cy)
{
    RECTL r = {};
    WinQueryWindowRect(hwnd, &r);
    *cx = r.xRight - r.xLeft;
    *cy = r.yTop - r.yBottom;
}

static void HwEnsureLayout(HWSTATE *st, HPS hpsGiven)
{
    LONG cx, cy;
    HwSize(st->self, &cx, &cy);
    if (st->layout.width == cx)
        return;
    HPS hps = hpsGiven ? hpsGiven : WinGetPS(st->self);
    HwLayout(st, hps, cx);
    if (!hpsGiven && hps)
        WinReleasePS(hps);
}

static LONG HwViewHeight(HWSTATE *st)
{
    LONG cx, cy;
    HwSize(st->self, &cx, &cy);
    return std::max<LONG>(cy - st->layout.headingHeight, 1);
}

static void HwScrollTo(HWSTATE *st, LONG top)
{
    HwEnsureLayout(st, NULLHANDLE);
    LONG maxTop = std::max<LONG>(st->layout.bodyHeight - HwViewHeight(st), 0);
    top = std::clamp<LONG>(top, 0, maxTop);
    if (top != st->top)
    {
        st->top = top;
        WinInvalidateRect(st->self, nullptr, FALSE);
    }
}

// ---- painting

// The scroll bar at the right edge of the body, drawn like a list box's; none while the
// whole body fits.
static void HwPaintScrollBar(HWSTATE *st, HPS hps, LONG cx, LONG viewHeight)
{
    if (st->layout.bodyHeight <= viewHeight)
        return;
    RECTL bar = {cx - HELP_SCROLL_CX, 0, cx, viewHeight};
    PmPaintScrollBar(hps, &bar, TRUE, st->layout.bodyHeight, viewHeight, st->top);
}

static void HwPaintRun(HWSTATE *st, HPS hps, const HELPRUN &r, LONG viewTop)
{
    LONG baseline = viewTop - (r.lineTop - st->top) - st->layout.lineHeight + st->layout.descender;
    if (baseline + st->layout.lineHeight < 0 || baseline - st->layout.descender > viewTop)
        return;
    bool focused = r.link >= 0 && r.link == st->focusLink;
    if (focused)
    {
        RECTL hl = {r.x - 2, baseline - st->layout.descender, r.x + r.width + 2, baseline - st->layout.descender + st->layout.lineHeight};
        WinFillRect(hps, &hl, CLR_DARKBLUE);
    }
    GpiSetColor(hps, focused ? CLR_WHITE : (r.link >= 0 ? CLR_BLUE : CLR_BLACK));
    POINTL at = {r.x, baseline};
    GpiCharStringAt(hps, &at, (LONG)r.text.size(), r.text.data());
    if (r.link >= 0)
    {
        POINTL from = {r.x, baseline - 2}, to = {r.x + r.width - 1, baseline - 2};
        GpiMove(hps, &from);
        GpiLine(hps, &to);
    }
}

static void HwPaint(HWSTATE *st)
{
    HPS hps = WinBeginPaint(st->self, NULLHANDLE, nullptr);
    if (!hps)
        return;
    HwEnsureLayout(st, hps);
    LONG cx, cy;
    HwSize(st->self, &cx, &cy);
    RECTL all = {0, 0, cx, cy};
    WinFillRect(hps, &all, CLR_WHITE);
    LONG viewTop = cy - st->layout.headingHeight;
    for (const HELPRUN &r : st->layout.runs)
        HwPaintRun(st, hps, r, viewTop);
    HwPaintScrollBar(st, hps, cx, viewTop);

    // The heading is drawn last, over any body text scrolled up under it; drawn twice a pixel
    // apart so that it reads bold.
    RECTL band = {0, viewTop, cx, cy};
    WinFillRect(hps, &band, CLR_PALEGRAY);
    GpiSetColor(hps, CLR_BLACK);
    for (size_t i = 0; i < st->layout.heading.size(); i++)
    {
        LONG baseline = cy - HELP_MARGIN - (LONG)(i + 1) * st->layout.lineHeight + st->layout.descender;
        const std::string &h = st->layout.heading[i];
        for (LONG dx = 0; dx < 2; dx++)
        {
            POINTL at = {HELP_MARGIN + dx, baseline};
            GpiCharStringAt(hps, &at, (LONG)h.size(), h.data());
        }
    }
    POINTL from = {0, viewTop}, to = {cx - 1, viewTop};
    GpiSetColor(hps, CLR_DARKGRAY);
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    WinEndPaint(hps);
}

// ---- links

static const HELPRUN *HwFirstRunOfLink(HWSTATE *st, LONG link)
{
    for (const HELPRUN &r : st->layout.runs)
        if (r.link == link)
            return &r;
    return nullptr;
}

static void HwFocusLink(HWSTATE *st, LONG link)
{
    st->focusLink = link;
    PmAccDocumentLinkFocused(st->self, link);
    const HELPRUN *r = HwFirstRunOfLink(st, link);
    if (r)
    {
        LONG view = HwViewHeight(st);
        if (r->lineTop < st->top)
            HwScrollTo(st, r->lineTop - HELP_MARGIN);
        else if (r->lineTop + st->layout.lineHeight > st->top + view)
            HwScrollTo(st, r->lineTop + st->layout.lineHeight - view + HELP_MARGIN);
    }
    WinInvalidateRect(st->self, nullptr, FALSE);
}

static void HwNextLink(HWSTATE *st, bool backward)
{
    HwEnsureLayout(st, NULLHANDLE);
    LONG n = (LONG)st->layout.links.size();
    if (n == 0)
        return;
    LONG next;
    if (st->focusLink < 0)
        next = backward ? n - 1 : 0;
    else
        next = (st->focusLink + (backward ? n - 1 : 1)) % n;
    HwFocusLink(st, next);
}

static void HwFollow(HWSTATE *st, LONG link)
{
    if (!st->inst || link < 0 || link >= (LONG)st->layout.links.size())
        return;
    LONG pos = HelpFindPanel(&st->inst->lib, st->layout.links[link]);
    if (pos >= 0)
        HelpShowPanel(st->inst, pos, true);
}

static void HwHelpOnHelp(HWSTATE *st)
{
    if (st->inst && st->inst->lib.helpOnHelp >= 0 && st->inst->current != st->inst->lib.helpOnHelp)
        HelpShowPanel(st->inst, st->inst->lib.helpOnHelp, true);
}

// ---- input

// The wheel (WM_VSCROLL) and the arrow and page keys move the text by a line or a page. The
// text has no horizontal bar and does not scroll sideways.
static MRESULT HwOnScroll(HWSTATE *st, USHORT cmd)
{
    HwEnsureLayout(st, NULLHANDLE);
    LONG line = st->layout.lineHeight;
    LONG page = std::max<LONG>(HwViewHeight(st) - line, line);
    switch (cmd)
    {
    case SB_LINEUP:   HwScrollTo(st, st->top - line); break;
    case SB_LINEDOWN: HwScrollTo(st, st->top + line); break;
    case SB_PAGEUP:   HwScrollTo(st, st->top - page); break;
    case SB_PAGEDOWN: HwScrollTo(st, st->top + page); break;
    }
    return MRFROMLONG(TRUE);
}

static MRESULT HwOnChar(HWSTATE *st, HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT fs = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY))
        return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    HwEnsureLayout(st, NULLHANDLE);
    switch (vk)
    {
    case VK_UP:        HwOnScroll(st, SB_LINEUP); break;
    case VK_DOWN:      HwOnScroll(st, SB_LINEDOWN); break;
    case VK_PAGEUP:    HwOnScroll(st, SB_PAGEUP); break;
    case VK_PAGEDOWN:  HwOnScroll(st, SB_PAGEDOWN); break;
    case VK_HOME:      HwScrollTo(st, 0); break;
    case VK_END:       HwScrollTo(st, st->layout.bodyHeight); break;
    case VK_TAB:       HwNextLink(st, (fs & KC_SHIFT) != 0); break;
    case VK_BACKTAB:   HwNextLink(st, true); break;
    case VK_NEWLINE:
    case VK_ENTER:     HwFollow(st, st->focusLink); break;
    case VK_BACKSPACE: if (st->inst) HelpGoBack(st->inst); break;
    case VK_ESC:       if (st->inst) HelpHideWindow(st->inst); break;
    case VK_F1:        HwHelpOnHelp(st); break;
    default:           return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    }
    return MRFROMLONG(TRUE);
}

static MRESULT HwOnClick(HWSTATE *st, MPARAM mp1)
{
    LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
    WinSetFocus(HWND_DESKTOP, st->self);
    HwEnsureLayout(st, NULLHANDLE);
    LONG cx, cy;
    HwSize(st->self, &cx, &cy);
    LONG viewTop = cy - st->layout.headingHeight;
    if (y >= viewTop)
        return MRFROMLONG(TRUE);
    if (x >= cx - HELP_SCROLL_CX && st->layout.bodyHeight > viewTop)
    {
        // The arrow buttons scroll a line; a click on the track pages toward the click.
        LONG fromTop = viewTop - 1 - y;
        PMSCROLLTHUMB t = PmScrollThumb(viewTop, st->layout.bodyHeight, viewTop, st->top);
        LONG page = std::max<LONG>(viewTop - st->layout.lineHeight, st->layout.lineHeight);
        if (fromTop < t.trackStart)
            HwScrollTo(st, st->top - st->layout.lineHeight);
        else if (fromTop >= t.trackStart + t.trackLen)
            HwScrollTo(st, st->top + st->layout.lineHeight);
        else if (fromTop < t.thumbStart)
            HwScrollTo(st, st->top - page);
        else if (fromTop >= t.thumbStart + t.thumbLen)
            HwScrollTo(st, st->top + page);
        return MRFROMLONG(TRUE);
    }
    LONG row = st->top + (viewTop - y);   // pixels below the top of the body
    for (const HELPRUN &r : st->layout.runs)
    {
        if (r.link >= 0 && row >= r.lineTop && row < r.lineTop + st->layout.lineHeight && x >= r.x && x < r.x + r.width)
        {
            LONG link = r.link;
            st->focusLink = link;
            HwFollow(st, link);
            return MRFROMLONG(TRUE);
        }
    }
    return MRFROMLONG(TRUE);
}

static MRESULT HwCreate(HWND hwnd, MPARAM mp1)
{
    HWSTATE *st = new HWSTATE();
    st->self = hwnd;
    st->inst = (HELPINSTANCE *)PVOIDFROMMP(mp1);
    st->panel = nullptr;
    st->layout.width = -1;
    st->layout.lineHeight = 18;
    st->layout.descender = 4;
    st->layout.headingHeight = 0;
    st->layout.bodyHeight = 0;
    st->top = 0;
    st->focusLink = -1;
    WinSetWindowPtr(hwnd, QWL_USER, st);
    return MRFROMLONG(FALSE);
}

static void HwDestroy(HWSTATE *st)
{
    WinSetWindowPtr(st->self, QWL_USER, nullptr);
    delete st;
}

static MRESULT EXPENTRY HwTextWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE)
        return HwCreate(hwnd, mp1);
    HWSTATE *st = HwFromWindow(hwnd);
    if (!st)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg)
    {
    case WM_DESTROY:      HwDestroy(st); return 0;
    case WM_PAINT:        HwPaint(st); return 0;
    case WM_SIZE:         st->layout.width = -1; WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_CHAR:         return HwOnChar(st, hwnd, mp1, mp2);
    case WM_BUTTON1DOWN:  return HwOnClick(st, mp1);
    case WM_VSCROLL:      return HwOnScroll(st, SHORT2FROMMP(mp2));
    case WM_HSCROLL:      return MRFROMLONG(TRUE);
    case WM_HELP:         HwHelpOnHelp(st); return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The frame hides instead of closing: the help instance and its window live on.
static MRESULT EXPENTRY HwFrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CLOSE)
    {
        HWSTATE *st = HwFromWindow(WinWindowFromID(hwnd, FID_CLIENT));
        if (st && st->inst)
            HelpHideWindow(st->inst);
        else
            WinShowWindow(hwnd, FALSE);
        return 0;
    }
    return HwFrameDefProc ? HwFrameDefProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void HelpRegisterWindowClass(HAB hab)
{
    WinRegisterClass(hab, HELP_TEXT_CLASS, HwTextWndProc, 0, sizeof(void *));
}

// Beside the application window on the right, else on its left, else over it; always inside
// the desktop, top edges level.
static void HwPlaceFrame(HELPINSTANCE *inst, LONG *x, LONG *y)
{
    LONG deskCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG deskCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    SWP app = {};
    if (inst->app && WinIsWindow(inst->hab, inst->app) && WinQueryWindowPos(inst->app, &app) && app.cx > 0)
    {
        *x = app.x + app.cx + 8;
        if (*x + HELP_WIN_CX > deskCx)
            *x = app.x - HELP_WIN_CX - 8;
        if (*x < 0)
            *x = app.x + app.cx - HELP_WIN_CX;
        *y = app.y + app.cy - HELP_WIN_CY;
    }
    else
    {
        *x = (deskCx - HELP_WIN_CX) / 2;
        *y = (deskCy - HELP_WIN_CY) / 2;
    }
    *x = std::max<LONG>(0, std::min<LONG>(*x, deskCx - HELP_WIN_CX));
    *y = std::max<LONG>(0, std::min<LONG>(*y, deskCy - HELP_WIN_CY));
}

bool HelpCreateWindow(HELPINSTANCE *inst)
{
    LONG x, y;
    HwPlaceFrame(inst, &x, &y);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;
    HWND owner = (inst->app && WinIsWindow(inst->hab, inst->app)) ? inst->app : NULLHANDLE;
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, inst->title.c_str(), FS_DLGBORDER | WS_CLIPSIBLINGS,
                                 x, y, HELP_WIN_CX, HELP_WIN_CY, owner, HWND_TOP, 0, &fcf, nullptr);
    if (!frame)
        return false;
    PFNWP old = WinSubclassWindow(frame, HwFrameWndProc);
    if (old && old != HwFrameWndProc)
        HwFrameDefProc = old;

    PMWND *fw = PmWnd(frame);
    LONG border = fw ? PmFrameBorder(fw) : 0;
    LONG title = fw ? PmFrameTitleHeight(fw) : 0;
    HWND client = WinCreateWindow(frame, HELP_TEXT_CLASS, "", WS_VISIBLE, border, border,
                                  HELP_WIN_CX - 2 * border, HELP_WIN_CY - 2 * border - title,
                                  frame, HWND_TOP, FID_CLIENT, inst, nullptr);
    if (!client)
    {
        WinDestroyWindow(frame);
        return false;
    }
    inst->frame = frame;
    inst->client = client;
    return true;
}

void HelpTextSetPanel(HWND client, const HELPPANEL *panel)
{
    HWSTATE *st = HwFromWindow(client);
    if (!st)
        return;
    st->panel = panel;
    st->top = 0;
    st->focusLink = -1;
    st->layout.width = -1;
    WinInvalidateRect(client, nullptr, FALSE);
    PmAccDocumentLoaded(client);
}

// ---- the help window's part of the instance

ULONG HelpShowPanel(HELPINSTANCE *inst, LONG pos, bool remember)
{
    if (pos < 0 || pos >= (LONG)inst->lib.panels.size())
        return HMERR_PANEL_NOT_FOUND;
    // The stored handles may outlive their windows, so both are checked and the pair is created
    // anew if either is gone.
    if (!inst->frame || !WinIsWindow(inst->hab, inst->frame) || !WinIsWindow(inst->hab, inst->client))
    {
        inst->frame = NULLHANDLE;
        inst->client = NULLHANDLE;
        if (!HelpCreateWindow(inst))
            return HMERR_NO_HELP_INSTANCE;
    }
    // Nothing is recorded for the first panel, when current is negative, or when the same panel is
    // shown again, so going back always leads to a different one than was left.
    if (remember && inst->current >= 0 && inst->current != pos)
    {
        inst->history.push_back(inst->current);
        // When a 101st entry is added the oldest is dropped, so the list never holds more than
        // 100.
        if (inst->history.size() > HW_MAX_HISTORY)
            inst->history.erase(inst->history.begin());
    }
    inst->current = pos;
    HelpTextSetPanel(inst->client, &inst->lib.panels[pos]);
    if (!WinIsWindowVisible(inst->frame))
        WinShowWindow(inst->frame, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, inst->frame);
    // The focus goes to the text area rather than the frame, since its procedure handles the
    // scrolling and link keys.
    WinSetFocus(HWND_DESKTOP, inst->client);
    return 0;
}

bool HelpGoBack(HELPINSTANCE *inst)
{
    if (inst->history.empty())
        return false;
    LONG pos = inst->history.back();
    inst->history.pop_back();
    // Shown without remembering; otherwise the panel just left would be pushed, and going back
    // repeatedly would swing between two panels. The entry is removed even if showing it fails.
    return HelpShowPanel(inst, pos, false) == 0;
}

void HelpHideWindow(HELPINSTANCE *inst)
{
    if (!inst->frame || !WinIsWindow(inst->hab, inst->frame))
        return;
    // Read before hiding, because the application is activated only if the help window was really
    // showing; hiding it twice must not pull the application to the front.
    bool wasVisible = WinIsWindowVisible(inst->frame);
    WinShowWindow(inst->frame, FALSE);
    if (wasVisible && inst->app && WinIsWindow(inst->hab, inst->app))
        WinSetActiveWindow(HWND_DESKTOP, inst->app);
}

// ---- for the accessible model

bool HelpTextAccContent(HWND client, std::string *text, std::vector<HELPACCLINK> *links)
{
    PMWND *w = PmWnd(client);
    HWSTATE *st = w && PmIsClass(w, HELP_TEXT_CLASS) ? HwFromWindow(client) : nullptr;
    if (!st || !text || !links)
        return false;
    text->clear();
    links->clear();
    if (!st->panel)
        return true;
    *text = st->panel->title;
    for (const HELPBLOCK &b : st->panel->blocks)
    {
        *text += '\n';
        if (b.item)
            *text += HELP_BULLET " ";
        for (const HELPSPAN &sp : b.spans)
        {
            if (sp.link != 0)
                links->push_back({(LONG)text->size(), (LONG)(text->size() + sp.text.size()), sp.link});
            *text += sp.text;
        }
    }
    return true;
}

LONG HelpTextAccFocusLink(HWND client)
{
    PMWND *w = PmWnd(client);
    HWSTATE *st = w && PmIsClass(w, HELP_TEXT_CLASS) ? HwFromWindow(client) : nullptr;
    return st ? st->focusLink : -1;
}

bool HelpTextAccFollow(HWND client, LONG link)
{
    PMWND *w = PmWnd(client);
    HWSTATE *st = w && PmIsClass(w, HELP_TEXT_CLASS) ? HwFromWindow(client) : nullptr;
    if (!st)
        return false;
    HwEnsureLayout(st, NULLHANDLE);
    if (link < 0 || link >= (LONG)st->layout.links.size())
        return false;
    st->focusLink = link;
    HwFollow(st, link);
    return true;
}
