// Windows: the handle table, classes, creation and destruction, relations, window words and
// window text.
//
// A handle is (generation << 16) | (slot + 1), over the slots every handle table shares
// (gpiinternal.h): no handle is handed out twice however long the program runs (the table
// runs out after some four billion windows, and creation then fails). Generations start at
// 1, so no window handle collides with the reserved HWND_ values.
#include <algorithm>
#include <cstring>

#include "wininternal.h"

static const size_t WND_MIN_WORDS = 16;        // every window can hold QWL_USER and more

static std::vector<PMWND *>  WndSlots;          // index = slot; null: free or retired
static GPISLOTS WndSlotTable = {{}, {}, 0xFFFF, 0xFFFF, 1}; // slot + 1 and the generation fill 16 bits each
static std::vector<PMWND *>  WndGraveyard;      // destroyed records, freed when no procedure runs
static std::vector<PMCLASS *> WndClasses;
static PMWND WndDesktop;                        // HWND_DESKTOP: parent of the top-level windows
static PMWND WndObject;                         // HWND_OBJECT: parent of object windows

// ---- lookups

PMWND *PmWnd(HWND hwnd)
{
    if (hwnd == HWND_DESKTOP)
        return &WndDesktop;
    if (hwnd == HWND_OBJECT)
        return &WndObject;
    size_t slot = (hwnd & 0xFFFFu) - 1;
    if (hwnd < 0x10000u || slot >= WndSlots.size())
        return nullptr;
    PMWND *w = WndSlots[slot];
    return (w && w->self == hwnd) ? w : nullptr;
}

PMWND *PmDesktop(void)   { return &WndDesktop; }
PMWND *PmObjectRoot(void) { return &WndObject; }

bool PmIsTopLevel(const PMWND *w)
{
    return w && w->parent == HWND_DESKTOP;
}

PMWND *PmTopLevelOf(PMWND *w)
{
    while (w && w->parent != HWND_DESKTOP)
    {
        if (w->parent == 0 || w->parent == HWND_OBJECT)
            return nullptr;
        w = PmWnd(w->parent);
    }
    return w;
}

void PmOriginInTop(PMWND *w, LONG *x, LONG *y)
{
    LONG ox = 0, oy = 0;
    while (w && w->parent && w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT)
    {
        ox += w->x;
        oy += w->y;
        w = PmWnd(w->parent);
    }
    *x = ox;
    *y = oy;
}

void PmOriginOnDesktop(PMWND *w, LONG *x, LONG *y)
{
    LONG ox = 0, oy = 0;
    while (w && w->parent)
    {
        ox += w->x;
        oy += w->y;
        w = PmWnd(w->parent);
    }
    *x = ox;
    *y = oy;
}

static PMCLASS *WndFindClass(PCSZ name)
{
    if (!name)
        return nullptr;
    for (PMCLASS *c : WndClasses)
    {
        if (WC_IS_ATOM(name) ? c->atom == (uintptr_t)name : (!c->atom && c->name == name))
            return c;
    }
    return nullptr;
}

bool PmIsClass(const PMWND *w, PCSZ cls)
{
    return w && w->cls && w->cls == WndFindClass(cls);
}

// ---- classes

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData)
{
    if (!pszClassName || !pfnWndProc)
        return FALSE;
    PMCLASS *c = WndFindClass(pszClassName);
    if (!c)
    {
        c = new PMCLASS();
        if (WC_IS_ATOM(pszClassName))
            c->atom = (uintptr_t)pszClassName;
        else
            c->name = pszClassName;
        WndClasses.push_back(c);
    }
    // Registering again replaces the procedure, as a program may do to take over a class.
    c->proc = pfnWndProc;
    c->style = flStyle;
    c->cbData = cbWindowData;
    return TRUE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->cls || cchMax <= 0 || !pch)
        return 0;
    char buf[32];
    const char *name = w->cls->name.c_str();
    if (w->cls->atom)
    {
        snprintf(buf, sizeof buf, "#%u", (unsigned)(w->cls->atom & 0xFFFFu));
        name = buf;
    }
    snprintf(pch, (size_t)cchMax, "%s", name);
    return (LONG)strlen(pch);
}

// ---- creation

static PMWND *WndAllocate(void)
{
    uint16_t generation = 0;
    long slot = GpiSlotTake(&WndSlotTable, &generation);
    if (slot < 0)
        return nullptr;
    if ((size_t)slot == WndSlots.size())
        WndSlots.push_back(nullptr);
    PMWND *w = new PMWND();
    w->self = ((HWND)generation << 16) | (HWND)(slot + 1);
    WndSlots[(size_t)slot] = w;
    return w;
}

static void WndFreeSlot(PMWND *w)
{
    uint32_t slot = (w->self & 0xFFFFu) - 1;
    WndSlots[slot] = nullptr;
    GpiSlotFree(&WndSlotTable, slot);
    w->self = 0;
    WndGraveyard.push_back(w);
}

LONG PmLiveWindows(void)
{
    return (LONG)std::count_if(WndSlots.begin(), WndSlots.end(), [](const PMWND *w) { return w != nullptr; });
}

void PmAgeWindowSlots(uint16_t generation)
{
    GpiSlotAge(&WndSlotTable, generation);
}

void PmPurgeDestroyed(void)
{
    if (g_pmSendDepth > 0)
        return;
    for (PMWND *w : WndGraveyard)
        delete w;
    WndGraveyard.clear();
}

static void WndUnlink(PMWND *w)
{
    PMWND *p = PmWnd(w->parent);
    if (!p || !w->linked)
        return;
    p->children.erase(w->link);
    w->linked = false;
}

void PmLinkBehind(PMWND *w, HWND behind)
{
    PMWND *p = PmWnd(w->parent);
    if (!p)
        return;
    WndUnlink(w);
    PMWND *b = PmWnd(behind);
    std::list<HWND>::iterator at;
    if (behind == HWND_BOTTOM)
        at = p->children.end();
    else if (behind == HWND_TOP || behind == 0 || !b || b == w || b->parent != w->parent || !b->linked)
        at = p->children.begin();
    else
        at = std::next(b->link);
    w->link = p->children.insert(at, w->self);
    w->linked = true;
}

// How the desktop is to treat a new top-level window: frames are windows of their own (kept
// with their owner when they have one, a title picture when they have neither owner nor title
// bar); everything else (menus, lists that drop down) is a short-lived pop-up.
static int WndSurfaceKind(const PMWND *w, const PMWND *ownerTop)
{
    if (!PmIsClass(w, WC_FRAME))
        return PMSK_POPUP;
    if (ownerTop)
        return PMSK_DIALOG;
    return (w->fcf & FCF_TITLEBAR) ? PMSK_NORMAL : PMSK_SPLASH;
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                     LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                     HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams)
{
    if (!PmIsInitialized())
        return NULLHANDLE;
    PMWND *parent = PmWnd(hwndParent);
    PMCLASS *cls = WndFindClass(pszClass);
    if (!parent || !cls || parent->destroying)
        return NULLHANDLE;
    USHORT childId = (USHORT)id;       // ids are 16-bit; higher bits are dropped
    // Top-level windows share ids freely (every frame's system pull-down has SC_SYSMENU);
    // the reserved ids are a window's own frame controls.
    bool topLevel = parent->self == HWND_DESKTOP || parent->self == HWND_OBJECT;
    if (!topLevel && childId >= PM_RESERVED_ID_FIRST && childId <= PM_RESERVED_ID_LAST &&
        WinWindowFromID(hwndParent, childId))
        return NULLHANDLE;
    PMWND *w = WndAllocate();
    if (!w)
        return NULLHANDLE;
    HWND hwnd = w->self;
    w->parent = parent->self;
    w->owner = PmWnd(hwndOwner) && hwndOwner != HWND_DESKTOP && hwndOwner != HWND_OBJECT ? hwndOwner : 0;
    if (w->owner)
        PmWnd(w->owner)->hasOwned = true;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = flStyle;
    w->id = childId;
    w->x = x;
    w->y = y;
    w->cx = std::max<LONG>(cx, 0);
    w->cy = std::max<LONG>(cy, 0);
    w->text = pszName ? pszName : "";
    w->words.assign(std::max<size_t>(cls->cbData, WND_MIN_WORDS), 0);
    if (PmIsClass(w, WC_FRAME) && pCtlData)
        w->fcf = *(const ULONG *)pCtlData;
    PmLinkBehind(w, hwndInsertBehind ? hwndInsertBehind : HWND_TOP);

    if (PmIsTopLevel(w))
    {
        const PMBACKEND *be = PmBackend();
        if (w->style & WS_VISIBLE)
            PmKeepOnDesktop(w);     // shown at once: placed on the desktop now
        PMWND *ownerTop = PmTopLevelOf(PmWnd(w->owner));
        PmResizeFramebuffer(w);
        w->surface = be->createSurface(w->x, w->y, std::max<LONG>(w->cx, 1), std::max<LONG>(w->cy, 1),
                                       WndSurfaceKind(w, ownerTop));
        if (w->surface && ownerTop && ownerTop->surface)
            be->setOwner(w->surface, ownerTop->surface);
    }

    if (WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), MPVOID))
    {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    w = PmWnd(hwnd);
    if (!w)
        return NULLHANDLE;
    if (w->style & WS_VISIBLE)
    {
        // created visible: shown without WM_SHOW, as the window knows its style already
        if (w->surface)
            PmBackend()->showSurface(w->surface, 1);
        PMWND *top = PmTopLevelOf(w);
        if (top)
        {
            LONG ox, oy;
            PmOriginInTop(w, &ox, &oy);
            RECTL r = {ox, oy, ox + w->cx, oy + w->cy};
            PmAddDirty(top, &r);
        }
    }
    PmAccWindowCreated(hwnd);
    return hwnd;
}

// ---- destruction

static void WndDestroyTree(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || w->destroying)
        return;
    w->destroying = true;
    PmAccWindowDestroying(hwnd);

    // Top-level windows it owns go first: pull-down menus, dialogs left open.
    std::vector<HWND> owned;
    for (HWND t : WndDesktop.children)
    {
        PMWND *tw = PmWnd(t);
        if (tw && tw->owner == hwnd && !tw->destroying)
            owned.push_back(t);
    }
    for (HWND t : owned)
        WndDestroyTree(t);

    // The window hears of its end before its children do.
    WinSendMsg(hwnd, WM_DESTROY, MPVOID, MPVOID);
    w = PmWnd(hwnd);
    if (!w)
        return;
    std::vector<HWND> kids(w->children.begin(), w->children.end());
    for (HWND c : kids)
        WndDestroyTree(c);
    w = PmWnd(hwnd);
    if (!w)
        return;

    PmFocusWindowGone(w);
    PmStopTimersOf(hwnd);
    PmDropMessagesFor(hwnd);
    PmPaintForget(hwnd);
    if (w->style & WS_VISIBLE)
    {
        // uncover what it hid in its parent
        PMWND *top = PmTopLevelOf(PmWnd(w->parent));
        if (top && !PmIsTopLevel(w))
        {
            LONG ox, oy;
            PmOriginInTop(w, &ox, &oy);
            RECTL r = {ox, oy, ox + w->cx, oy + w->cy};
            PmAddDirty(top, &r);
        }
    }
    if (w->surface && PmBackend())
        PmBackend()->destroySurface(w->surface);
    w->surface = 0;
    // The record may outlive the window a little (until no message is being sent), but
    // nothing is drawn or shown of it any more: its pixels go now, so that the window that
    // comes next (the main window after the splash) can have their memory.
    w->pixels.reset();
    w->fb = PMFRAMEBUFFER{};
    delete w->dlg;
    w->dlg = nullptr;
    // Windows it owns that are not top-level keep running without an owner. Only a window
    // that ever was an owner needs the search, so destroying many controls stays linear.
    if (w->hasOwned)
        for (PMWND *o : WndSlots)
            if (o && o->owner == hwnd)
                o->owner = 0;
    WndUnlink(w);
    WndFreeSlot(w);
}

BOOL WinDestroyWindow(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent || w->destroying)
        return FALSE;
    WndDestroyTree(hwnd);
    return TRUE;
}

void PmWindowsTerm(void)
{
    std::vector<HWND> tops(WndDesktop.children.begin(), WndDesktop.children.end());
    for (HWND h : tops)
        WinDestroyWindow(h);
    std::vector<HWND> objs(WndObject.children.begin(), WndObject.children.end());
    for (HWND h : objs)
        WinDestroyWindow(h);
    for (PMWND *w : WndGraveyard)
        delete w;
    WndGraveyard.clear();
    for (PMCLASS *c : WndClasses)
        delete c;
    WndClasses.clear();
    WndDesktop.children.clear();
    WndObject.children.clear();
}

void PmWindowsInit(void)
{
    WndDesktop.self = HWND_DESKTOP;
    WndDesktop.style = WS_VISIBLE;
    WndObject.self = HWND_OBJECT;
}

PMSURFACE PmSurfaceOfWindow(HWND hwnd)
{
    PMWND *top = PmTopLevelOf(PmWnd(hwnd));
    return top ? top->surface : 0;
}

// ---- relations

BOOL WinIsWindow(HAB hab, HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    return (w && w->parent) ? TRUE : FALSE;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    PMWND *p = PmWnd(hwndParent);
    if (!p)
        return NULLHANDLE;
    for (HWND c : p->children)
    {
        PMWND *w = PmWnd(c);
        if (w && w->id == (USHORT)id)
            return c;
    }
    return NULLHANDLE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    PMWND *w = PmWnd(hwnd);
    if (!w)
        return NULLHANDLE;
    PMWND *p = PmWnd(w->parent);
    bool linked = p && w->linked;
    switch (cmd)
    {
    case QW_NEXT:
        return (linked && std::next(w->link) != p->children.end()) ? *std::next(w->link) : NULLHANDLE;
    case QW_PREV:
        return (linked && w->link != p->children.begin()) ? *std::prev(w->link) : NULLHANDLE;
    case QW_TOP:
        return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_BOTTOM:
        return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_OWNER:
    case QW_FRAMEOWNER:
        return w->owner;
    case QW_PARENT:
        return w->parent;
    case QW_NEXTTOP:
    case QW_PREVTOP:
    {
        PMWND *top = PmTopLevelOf(w);
        if (!top)
            return NULLHANDLE;
        auto &t = WndDesktop.children;
        if (!top->linked || t.size() < 2)
            return top->self;
        auto next = std::next(top->link) == t.end() ? t.begin() : std::next(top->link);
        auto prev = top->link == t.begin() ? std::prev(t.end()) : std::prev(top->link);
        return cmd == QW_NEXTTOP ? *next : *prev;
    }
    }
    return NULLHANDLE;
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw)
{
    PMWND *w = PmWnd(hwnd);
    PMWND *np = PmWnd(hwndNewParent);
    if (!w || !w->parent || !np || np == w)
        return FALSE;
    // A window does not move between the desktop and a window: its surface would change.
    bool nowTop = w->parent == HWND_DESKTOP;
    bool willTop = np->self == HWND_DESKTOP;
    if (nowTop != willTop)
        return FALSE;
    for (PMWND *a = np; a; a = PmWnd(a->parent))
    {
        if (a == w)
            return FALSE;               // no window becomes its own descendant
        if (!a->parent)
            break;
    }
    if (fRedraw)
        WinInvalidateRect(hwnd, nullptr, TRUE);
    WndUnlink(w);
    w->parent = np->self;
    PmLinkBehind(w, HWND_TOP);
    if (fRedraw)
        WinInvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    w->owner = (PmWnd(hwndNewOwner) && hwndNewOwner != HWND_DESKTOP && hwndNewOwner != HWND_OBJECT) ? hwndNewOwner : 0;
    if (w->owner)
        PmWnd(w->owner)->hasOwned = true;
    return TRUE;
}

// ---- window words

USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    PMWND *w = PmWnd(hwnd);
    if (!w)
        return 0;
    if (index == QWS_ID)
        return w->id;
    if (index < 0 || (size_t)index + sizeof(USHORT) > w->words.size())
        return 0;
    USHORT v;
    memcpy(&v, &w->words[(size_t)index], sizeof v);
    return v;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    PMWND *w = PmWnd(hwnd);
    if (!w)
        return 0;
    if (index == QWL_STYLE)
        return w->style;
    if (index == QWS_ID)
        return w->id;
    if (index == QWL_HMQ)
        return w->parent ? 1 : 0;
    if (index < 0 || (size_t)index + sizeof(ULONG) > w->words.size())
        return 0;
    ULONG v;
    memcpy(&v, &w->words[(size_t)index], sizeof v);
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    if (index == QWL_STYLE)
    {
        w->style = ul;
        return TRUE;
    }
    if (index == QWS_ID)
    {
        w->id = (USHORT)ul;
        return TRUE;
    }
    if (index < 0 || (size_t)index + sizeof(ULONG) > w->words.size())
        return FALSE;
    memcpy(&w->words[(size_t)index], &ul, sizeof ul);
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    PMWND *w = PmWnd(hwnd);
    if (!w)
        return nullptr;
    if (index == QWP_PFNWP)
        return (PVOID)w->proc;
    if (index < 0 || (size_t)index + sizeof(PVOID) > w->words.size())
        return nullptr;
    PVOID p;
    memcpy(&p, &w->words[(size_t)index], sizeof p);
    return p;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    if (index == QWP_PFNWP)
    {
        if (!p)
            return FALSE;
        w->proc = (PFNWP)p;
        return TRUE;
    }
    if (index < 0 || (size_t)index + sizeof(PVOID) > w->words.size())
        return FALSE;
    memcpy(&w->words[(size_t)index], &p, sizeof p);
    return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent || !pfnwp)
        return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

// ---- window text

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer)
{
    if (!pchBuffer || cchBufferMax <= 0)
        return 0;
    pchBuffer[0] = '\0';
    if (!PmWnd(hwnd) || !PmWnd(hwnd)->parent)
        return 0;
    WNDPARAMS wp = {};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = (ULONG)cchBufferMax;
    wp.pszText = pchBuffer;
    WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID);
    size_t n = strnlen(pchBuffer, (size_t)cchBufferMax);
    if (n == (size_t)cchBufferMax)
    {
        // a procedure that filled the whole buffer: the NUL still fits
        n = (size_t)cchBufferMax - 1;
        pchBuffer[n] = '\0';
    }
    return (LONG)n;
}

LONG WinQueryWindowTextLength(HWND hwnd)
{
    if (!PmWnd(hwnd) || !PmWnd(hwnd)->parent)
        return 0;
    WNDPARAMS wp = {};
    wp.fsStatus = WPM_CCHTEXT;
    WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID);
    return (LONG)wp.cchText;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    if (!PmWnd(hwnd) || !PmWnd(hwnd)->parent)
        return FALSE;
    if (!pszText)
        pszText = "";
    WNDPARAMS wp = {};
    wp.fsStatus = WPM_TEXT | WPM_CCHTEXT;
    wp.cchText = (ULONG)strlen(pszText);
    wp.pszText = (PSZ)pszText;
    return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID) ? TRUE : FALSE;
}

MRESULT PmDefWindowParams(HWND hwnd, ULONG msg, PWNDPARAMS wp)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !wp)
        return (MRESULT)FALSE;
    if (msg == WM_QUERYWINDOWPARAMS)
    {
        if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0)
        {
            size_t n = std::min(w->text.size(), (size_t)wp->cchText - 1);
            memcpy(wp->pszText, w->text.data(), n);
            wp->pszText[n] = '\0';
        }
        if (wp->fsStatus & WPM_CCHTEXT)
            wp->cchText = (ULONG)w->text.size();
        return (MRESULT)TRUE;
    }
    if (wp->fsStatus & WPM_TEXT)
    {
        const char *t = wp->pszText ? wp->pszText : "";
        size_t n = (wp->fsStatus & WPM_CCHTEXT) ? strnlen(t, wp->cchText) : strlen(t);
        bool same = w->text.size() == n && memcmp(w->text.data(), t, n) == 0;
        w->text.assign(t, n);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        if (!same)
            PmAccWindowTextSet(hwnd);
    }
    return (MRESULT)TRUE;
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText)
{
    return (ULONG)WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), lMaxText, pszText);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : (MRESULT)0;
}
