// WC_MENU: a menu window holding items. Two kinds share the class: a bar inside a frame
// (the system menu button is a bar of one item) and a pull-down, a top-level popup that
// is shown below its bar item while the user chooses from it. A chosen item posts
// WM_COMMAND, or WM_SYSCOMMAND for MIS_SYSCOMMAND items, to the menu's owner.
#include "menuinternal.h"

#include <cstdlib>
#include <vector>

#include "pmcase.h"

// Messages between a bar and its pull-downs.
#define MNP_OPEN    0x01A0      // to a pull-down: mp1 the bar, mp2 the MNOPEN record
// Sent as the last step of MnPopupClose, after the pull-down has dropped capture and focus; the
// bar answers it by clearing openItem.
#define MNP_CLOSED  0x01A1      // to the bar: its pull-down has closed

struct MNOPEN
{
    RECTL item;                 // the bar item on the desktop, or an empty rectangle at the pointer
    BOOL  keyboard;             // opened by a key: the first item is highlighted
};

// Null before WM_CREATE has stored the state and again once MnDestroy has cleared it, so the
// window procedure tests the result.
static MNSTATE *MnFromWindow(HWND hwnd)
{
    return (MNSTATE *)WinQueryWindowPtr(hwnd, QWL_USER);
}

// Decides whether an item may be chosen or reached by keys and mouse. Separators, static items and
// disabled items still take up room and still count in the indexes.
static BOOL MnSelectable(const MNITEM &it)
{
    return !(it.mi.afStyle & (MIS_SEPARATOR | MIS_STATIC)) && !(it.mi.afAttribute & MIA_DISABLED);
}

// Looks in this menu only; callers go on to the submenus with MnForward. The first pass skips
// separators, so a real item wins over a separator that has the same id, and the second pass
// accepts a separator if nothing else matches. Among equals the lowest index wins.
static LONG MnIndexFromId(const MNSTATE *mn, USHORT id)
{
    for (LONG i = 0; i < MnCount(mn); i++)
        if (mn->items[(size_t)i].mi.id == id && !(mn->items[(size_t)i].mi.afStyle & MIS_SEPARATOR))
            return i;
    for (LONG i = 0; i < MnCount(mn); i++)
        if (mn->items[(size_t)i].mi.id == id)
            return i;
    return -1;
}

// Sends msg to the submenus in item order; answers the first non-zero result.
static MRESULT MnForward(MNSTATE *mn, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    for (const MNITEM &it : mn->items)
    {
        // An item that names its own menu as submenu would send the message back here without end.
        if (!it.mi.hwndSubMenu || it.mi.hwndSubMenu == mn->self)
            continue;
        // The submenu runs the same handler with the same parameters, so a search flag in mp1
        // carries it on into deeper levels. Zero counts as "not found" and moves the search to the
        // next submenu.
        MRESULT r = WinSendMsg(it.mi.hwndSubMenu, msg, mp1, mp2);
        if (r)
            return r;
    }
    return 0;
}

// ---- opening, closing and choosing

static void MnPopupClose(MNSTATE *mn)
{
    // Makes a second close harmless. Giving up capture, hiding and moving the focus can all bring
    // messages back to this window, and with shown already cleared they find the pull-down closed.
    if (!mn->shown)
        return;
    mn->shown = FALSE;
    mn->hilite = -1;
    if (WinQueryCapture(HWND_DESKTOP) == mn->self)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinShowWindow(mn->self, FALSE);
    HAB hab = WinQueryAnchorBlock(mn->self);
    // The focus goes back only if this pull-down still has it or nobody does; if another window
    // has taken it meanwhile, it stays there. The remembered window may have been destroyed while
    // the menu was up, hence the WinIsWindow test.
    if (WinQueryFocus(HWND_DESKTOP) == mn->self || !WinQueryFocus(HWND_DESKTOP))
        if (mn->focusBefore && WinIsWindow(hab, mn->focusBefore))
            WinSetFocus(HWND_DESKTOP, mn->focusBefore);
    mn->focusBefore = NULLHANDLE;
    // Kept in a local and cleared before the send, so the pull-down has no bar left by the time
    // the bar hears MNP_CLOSED.
    HWND bar = mn->parentMenu;
    mn->parentMenu = NULLHANDLE;
    if (bar && WinIsWindow(hab, bar))
        WinSendMsg(bar, MNP_CLOSED, MPFROMHWND(mn->self), MPVOID);
}

// Walks from an index in steps of 1 or -1, wrapping at both ends, and returns the first selectable
// item, or -1 if there is none. The start itself is tried last, so a lone selectable item keeps
// the highlight. Starting at -1 with step 1 tries item 0 first; starting at the count with step -1
// tries the last item first.
static LONG MnNextSelectable(MNSTATE *mn, LONG from, LONG step)
{
    LONG n = MnCount(mn);
    if (n == 0)
        return -1;
    LONG i = from;
    for (LONG k = 0; k < n; k++)
    {
        i = i + step;
        if (i < 0) i = n - 1;
        if (i >= n) i = 0;
        if (MnSelectable(mn->items[(size_t)i]))
            return i;
    }
    return -1;
}

static void MnSetHilite(MNSTATE *mn, LONG index)
{
    if (mn->hilite == index)
        return;
    mn->hilite = index;
    CtlRepaint(mn->self);
    PmAccMenuHilited(mn->self, index);
}

// Places the pull-down below the item (above it when there is no room below), on the screen.
static void MnPopupOpen(MNSTATE *mn, HWND bar, const MNOPEN *op)
{
    // Closing first restores the old focus and tells the previous bar, before parentMenu and
    // focusBefore are overwritten below.
    if (mn->shown)
        MnPopupClose(mn);
    SIZEL s = MnPopupSize(mn);
    SWP desk = {};
    WinQueryWindowPos(HWND_DESKTOP, &desk);
    // y is the lower edge of the pull-down. With a height of 100 and an item spanning y 300 to 320
    // it is 200, directly below the item. For an item at 60 to 80 it would be -40, so the
    // pull-down goes above it, at 80.
    LONG x = op->item.xLeft, y = op->item.yBottom - s.cy;
    if (y < 0)
        y = op->item.yTop;
    if (desk.cy > 0 && y + s.cy > desk.cy)
        y = desk.cy - s.cy;
    if (desk.cx > 0 && x + s.cx > desk.cx)
        x = desk.cx - s.cx;
    // These come last so that a pull-down larger than the desktop keeps its left and bottom edges
    // on the screen.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    mn->parentMenu = bar;
    mn->hilite = op->keyboard ? MnNextSelectable(mn, -1, 1) : -1;
    // Must be read before WinSetFocus below, or the pull-down would remember itself.
    mn->focusBefore = WinQueryFocus(HWND_DESKTOP);
    // Set before the window is shown and takes the focus, since keys and mouse moves that arrive
    // from then on are handled as menu input only while shown is set.
    mn->shown = TRUE;
    WinSetWindowPos(mn->self, HWND_TOP, x, y, s.cx, s.cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    WinSetFocus(HWND_DESKTOP, mn->self);
    WinSetCapture(HWND_DESKTOP, mn->self);
    CtlRepaint(mn->self);
}

// The pull-down's own owner comes first, then the owner of the bar that opened it. The second is
// known only while the pull-down is open, so this has to be asked before MnPopupClose.
static HWND MnCommandTarget(MNSTATE *mn)
{
    HWND owner = CtlOwner(mn->self);
    if (!owner && mn->parentMenu)
        owner = CtlOwner(mn->parentMenu);
    return owner;
}

// Posted rather than sent, so the owner acts on the choice after the menu code has returned.
// Without an owner the choice is dropped.
static void MnPostChoice(HWND owner, const MENUITEM &mi)
{
    if (!owner)
        return;
    ULONG msg = (mi.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    WinPostMsg(owner, msg, MPFROMSHORT(mi.id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

static void MnPopupChoose(MNSTATE *mn, LONG index)
{
    // Covers "nothing highlighted" (-1) and unselectable items: Enter or a click on them leaves
    // the pull-down open.
    if (index < 0 || index >= MnCount(mn) || !MnSelectable(mn->items[(size_t)index]))
        return;
    // The item is copied and the owner found before closing, because closing clears parentMenu and
    // sends messages. The choice is posted last, when the pull-down is hidden and has given up the
    // focus.
    MENUITEM mi = mn->items[(size_t)index].mi;
    HWND owner = MnCommandTarget(mn);
    MnPopupClose(mn);
    MnPostChoice(owner, mi);
}

// A bar item: its pull-down opens below it; an item without one is chosen at once.
static void MnBarActivate(MNSTATE *mn, LONG index, BOOL keyboard)
{
    if (index < 0 || index >= MnCount(mn) || !MnSelectable(mn->items[(size_t)index]))
        return;
    const MNITEM &it = mn->items[(size_t)index];
    if (!(it.mi.afStyle & MIS_SUBMENU) || !it.mi.hwndSubMenu)
    {
        MnPostChoice(CtlOwner(mn->self), it.mi);
        return;
    }
    MNOPEN op;
    RECTL r = MnBarItemRect(mn, index);
    // The two corners are mapped to desktop coordinates because the pull-down is a child of the
    // desktop and places itself there.
    POINTL pts[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
    WinMapWindowPoints(mn->self, HWND_DESKTOP, pts, 2);
    op.item.xLeft = pts[0].x, op.item.yBottom = pts[0].y, op.item.xRight = pts[1].x, op.item.yTop = pts[1].y;
    op.keyboard = keyboard;
    // Set before the send, so the item is marked as open while the pull-down comes up; MNP_CLOSED
    // clears it again.
    mn->openItem = index;
    CtlRepaint(mn->self);
    WinSendMsg(it.mi.hwndSubMenu, MNP_OPEN, MPFROMHWND(mn->self), MPFROMP(&op));
}

static MRESULT MnStartMenuMode(MNSTATE *mn)
{
    if (mn->popup)
    {
        // A pull-down started alone opens at the pointer.
        POINTL pt = {0, 0};
        WinQueryPointerPos(HWND_DESKTOP, &pt);
        // The rectangle has no height or width, so the pull-down hangs below the pointer, or
        // stands on it where there is no room below.
        MNOPEN op = {{pt.x, pt.y, pt.x, pt.y}, TRUE};
        MnPopupOpen(mn, NULLHANDLE, &op);
        return (MRESULT)TRUE;
    }
    for (LONG i = 0; i < MnCount(mn); i++)
        if (MnSelectable(mn->items[(size_t)i]))
        {
            MnBarActivate(mn, i, TRUE);
            return (MRESULT)TRUE;
        }
    return (MRESULT)FALSE;
}

// A bar passes the request on to its open pull-down, whose closing then resets the bar's openItem
// through MNP_CLOSED. With nothing open, nothing happens.
static void MnEndMenuMode(MNSTATE *mn)
{
    if (mn->popup)
        MnPopupClose(mn);
    else if (mn->openItem >= 0 && mn->openItem < MnCount(mn))
        WinSendMsg(mn->items[(size_t)mn->openItem].mi.hwndSubMenu, MM_ENDMENUMODE, MPVOID, MPVOID);
}

// ---- input

static BOOL MnMnemonicMatches(const char *text, unsigned char ch)
{
    const char *t = strchr(text, '~');
    if (!t || !t[1])
        return FALSE;
    return PmFoldAscii((unsigned char)t[1]) == PmFoldAscii(ch);
}

static MRESULT MnPopupChar(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
    // A hidden pull-down passes keys on; a shown one answers TRUE to all of them, so keys it has
    // no use for do not reach other windows.
    if (!mn->shown)
        return CtlPassChar(mn->self, mp1, mp2);
    if (flags & KC_KEYUP)
        return (MRESULT)TRUE;
    if (flags & KC_VIRTUALKEY)
    {
        switch (vk)
        {
        // With no highlight the walk starts at 0, so the first Up wraps to the last selectable
        // item.
        case VK_UP:      MnSetHilite(mn, MnNextSelectable(mn, mn->hilite < 0 ? 0 : mn->hilite, -1)); return (MRESULT)TRUE;
        case VK_DOWN:    MnSetHilite(mn, MnNextSelectable(mn, mn->hilite, 1)); return (MRESULT)TRUE;
        case VK_HOME:    MnSetHilite(mn, MnNextSelectable(mn, -1, 1)); return (MRESULT)TRUE;
        case VK_END:     MnSetHilite(mn, MnNextSelectable(mn, MnCount(mn), -1)); return (MRESULT)TRUE;
        case VK_NEWLINE:
        case VK_ENTER:   MnPopupChoose(mn, mn->hilite); return (MRESULT)TRUE;
        case VK_ESC:
        case VK_F10:     MnPopupClose(mn); return (MRESULT)TRUE;
        case VK_ALT:
            // a fresh press closes; an Alt held since before (the Alt of Alt+Space, reported
            // again when the pull-down takes the keyboard) or repeating does not
            if (!(flags & KC_PREVDOWN))
                MnPopupClose(mn);
            return (MRESULT)TRUE;
        }
    }
    if ((flags & KC_CHAR) && ch)
    {
        // The first selectable item with the mnemonic is chosen at once; later items with the same
        // letter are reached only by arrows or mouse.
        for (LONG i = 0; i < MnCount(mn); i++)
            if (MnSelectable(mn->items[(size_t)i]) && MnMnemonicMatches(mn->items[(size_t)i].text, (unsigned char)ch))
            {
                MnPopupChoose(mn, i);
                break;
            }
    }
    return (MRESULT)TRUE;
}

static LONG MnSelectableAt(MNSTATE *mn, MPARAM mp1)
{
    // The words are made signed because, under capture, points left of or below the window are
    // negative: 0xFFFB has to mean -5, not 65531.
    LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
    LONG i = MnItemAt(mn, x, y);
    return (i >= 0 && MnSelectable(mn->items[(size_t)i])) ? i : -1;
}

static MRESULT MnButtonDown(MNSTATE *mn, MPARAM mp1)
{
    LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
    if (mn->popup)
    {
        // The pull-down holds the capture: a press outside it closes it.
        if (!CtlPointInWindow(mn->self, x, y))
            MnPopupClose(mn);
        else
            MnSetHilite(mn, MnSelectableAt(mn, mp1));
        return (MRESULT)TRUE;
    }
    // MnItemAt may give -1 or an unselectable item; MnBarActivate ignores both.
    MnBarActivate(mn, MnItemAt(mn, x, y), FALSE);
    return (MRESULT)TRUE;
}

// Pull-down items are chosen on release, so the user can press on the bar, drag into the pull-down
// and let go. After a plain click on the bar the release falls outside the pull-down, which then
// stays open.
static MRESULT MnButtonUp(MNSTATE *mn, MPARAM mp1)
{
    if (mn->popup && mn->shown && CtlPointInWindow(mn->self, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)))
        MnPopupChoose(mn, MnSelectableAt(mn, mp1));
    return (MRESULT)TRUE;
}

static MRESULT MnMouseMove(MNSTATE *mn, MPARAM mp1)
{
    // Off the selectable items the result is -1, so the pointer also clears a highlight that was
    // set by keys.
    if (mn->popup && mn->shown)
        MnSetHilite(mn, MnSelectableAt(mn, mp1));
    return (MRESULT)TRUE;
}

// ---- items

static MRESULT MnInsertItem(MNSTATE *mn, const MENUITEM *mi, const char *text)
{
    if (!mi)
        return MRFROMLONG(MIT_ERROR);
    LONG pos = mi->iPosition;
    // A position past the end appends: with three items, position 10 becomes 3. Negative positions
    // other than MIT_END are refused.
    if (pos == MIT_END || pos > MnCount(mn))
        pos = MnCount(mn);
    if (pos < 0)
        return MRFROMLONG(MIT_ERROR);
    MNITEM it;
    it.mi = *mi;
    it.mi.iPosition = (SHORT)pos;
    // The copy is made before the list is touched, so failure leaves the menu as it was.
    // Separators get an empty string, which keeps text non-null for strlen and free.
    it.text = strdup((text && !(mi->afStyle & MIS_SEPARATOR)) ? text : "");
    if (!it.text)
        return MRFROMLONG(MIT_MEMERROR);
    mn->items.insert(mn->items.begin() + pos, it);
    HWND sub = mi->hwndSubMenu;
    // A submenu without an owner takes this menu's, so that its choices have somewhere to go; one
    // that already has an owner keeps it.
    if (sub && !CtlOwner(sub) && CtlOwner(mn->self))
        WinSetOwner(sub, CtlOwner(mn->self));
    // Keeps the marks on the same items: a highlight at 2 moves to 3 after an insertion at 1. An
    // index of -1 is never reached, since pos is at least 0.
    if (mn->hilite >= pos)
        mn->hilite++;
    if (mn->openItem >= pos)
        mn->openItem++;
    CtlRepaint(mn->self);
    return MRFROMLONG(pos);
}

static MRESULT MnRemoveItem(MNSTATE *mn, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    if (i < 0)
        return SHORT2FROMMP(mp1) ? MnForward(mn, msg, mp1, mp2) : 0;
    // The copy keeps the text pointer and submenu handle usable after the erase.
    MNITEM it = mn->items[(size_t)i];
    mn->items.erase(mn->items.begin() + i);
    if (mn->hilite == i) mn->hilite = -1; else if (mn->hilite > i) mn->hilite--;
    if (mn->openItem == i) mn->openItem = -1; else if (mn->openItem > i) mn->openItem--;
    free(it.text);
    // Only MM_DELETEITEM destroys the submenu; after MM_REMOVEITEM its window lives on and is the
    // caller's concern.
    if (msg == MM_DELETEITEM && it.mi.hwndSubMenu && it.mi.hwndSubMenu != mn->self)
        WinDestroyWindow(it.mi.hwndSubMenu);
    CtlRepaint(mn->self);
    return MRFROMLONG(MnCount(mn));
}

static MRESULT MnQueryItem(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    PMENUITEM out = (PMENUITEM)PVOIDFROMMP(mp2);
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    if (i < 0)
        return SHORT2FROMMP(mp1) ? MnForward(mn, MM_QUERYITEM, mp1, mp2) : (MRESULT)FALSE;
    // With no output record the answer still tells whether the item exists.
    if (out)
    {
        *out = mn->items[(size_t)i].mi;
        out->iPosition = (SHORT)i;
    }
    return (MRESULT)TRUE;
}

static MRESULT MnSetItem(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    const MENUITEM *in = (const MENUITEM *)PVOIDFROMMP(mp2);
    if (!in)
        return (MRESULT)FALSE;
    // The item is found by the id in the record; mp1 is used only for its submenu flag. Id,
    // position and text stay as they are, and a submenu handle that gets replaced is not
    // destroyed.
    LONG i = MnIndexFromId(mn, in->id);
    if (i < 0)
        return SHORT2FROMMP(mp1) ? MnForward(mn, MM_SETITEM, mp1, mp2) : (MRESULT)FALSE;
    MENUITEM &mi = mn->items[(size_t)i].mi;
    mi.afStyle = in->afStyle;
    mi.afAttribute = in->afAttribute;
    mi.hwndSubMenu = in->hwndSubMenu;
    mi.hItem = in->hItem;
    CtlRepaint(mn->self);
    return (MRESULT)TRUE;
}

static MRESULT MnQueryItemText(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    char *buf = (char *)PVOIDFROMMP(mp2);
    if (i < 0)
    {
        // The high word of mp1 is the buffer size here, leaving no room for a search flag, so
        // submenus are always searched.
        MRESULT r = MnForward(mn, MM_QUERYITEMTEXT, mp1, mp2);
        if (!r)
            CtlCopyText(buf, SHORT2FROMMP(mp1), "", 0);
        return r;
    }
    const char *t = mn->items[(size_t)i].text;
    return MRFROMLONG(CtlCopyText(buf, SHORT2FROMMP(mp1), t, (LONG)strlen(t)));
}

static MRESULT MnQueryItemTextLength(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    if (i < 0)
        return MnForward(mn, MM_QUERYITEMTEXTLENGTH, mp1, mp2);
    return MRFROMLONG((LONG)strlen(mn->items[(size_t)i].text));
}

static MRESULT MnSetItemText(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    if (i < 0)
        return MnForward(mn, MM_SETITEMTEXT, mp1, mp2);
    const char *text = (const char *)PVOIDFROMMP(mp2);
    // The new text is copied before the old one is freed, so a failed allocation keeps the old
    // text. A null text becomes an empty one.
    char *copy = strdup(text ? text : "");
    if (!copy)
        return (MRESULT)FALSE;
    free(mn->items[(size_t)i].text);
    mn->items[(size_t)i].text = copy;
    CtlRepaint(mn->self);
    return (MRESULT)TRUE;
}

// mp1: MPFROM2SHORT(id, search submenus); mp2: MPFROM2SHORT(mask, values).
static MRESULT MnSetItemAttr(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    if (i < 0)
        return SHORT2FROMMP(mp1) ? MnForward(mn, MM_SETITEMATTR, mp1, mp2) : (MRESULT)FALSE;
    USHORT mask = SHORT1FROMMP(mp2), values = SHORT2FROMMP(mp2);
    MENUITEM &mi = mn->items[(size_t)i].mi;
    // Only bits in the mask change: attributes 0x6000 with mask 0x2000 and values 0 become 0x4000.
    mi.afAttribute = (USHORT)((mi.afAttribute & ~mask) | (values & mask));
    // An item that has just been disabled must not keep the highlight.
    if ((mi.afAttribute & MIA_DISABLED) && mn->hilite == i)
        mn->hilite = -1;
    CtlRepaint(mn->self);
    return (MRESULT)TRUE;
}

// mp2: the mask; answers the item's attributes under it.
static MRESULT MnQueryItemAttr(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    if (i < 0)
        return SHORT2FROMMP(mp1) ? MnForward(mn, MM_QUERYITEMATTR, mp1, mp2) : 0;
    return MRFROMSHORT(mn->items[(size_t)i].mi.afAttribute & SHORT1FROMMP(mp2));
}

static MRESULT MnSelectItem(MNSTATE *mn, MPARAM mp1, MPARAM mp2)
{
    // Made signed so that the 16-bit id compares equal to the negative MIT_NONE.
    SHORT id = (SHORT)SHORT1FROMMP(mp1);
    if (id == MIT_NONE)
    {
        MnSetHilite(mn, -1);
        return (MRESULT)TRUE;
    }
    LONG i = MnIndexFromId(mn, (USHORT)id);
    if (i < 0)
        return SHORT2FROMMP(mp1) ? MnForward(mn, MM_SELECTITEM, mp1, mp2) : (MRESULT)FALSE;
    // On a bar, selecting an item with a submenu opens it as if by key; in other cases the item is
    // highlighted but not chosen.
    if (!mn->popup && (mn->items[(size_t)i].mi.afStyle & MIS_SUBMENU))
        MnBarActivate(mn, i, TRUE);
    else
        MnSetHilite(mn, i);
    return (MRESULT)TRUE;
}

static MRESULT MnItemIdFromPosition(MNSTATE *mn, SHORT pos)
{
    if (pos < 0 || pos >= MnCount(mn))
        return MRFROMLONG(MIT_ERROR);
    return MRFROMSHORT(mn->items[(size_t)pos].mi.id);
}

static MRESULT MnItemPositionFromId(MNSTATE *mn, MPARAM mp1)
{
    LONG i = MnIndexFromId(mn, SHORT1FROMMP(mp1));
    return MRFROMLONG(i < 0 ? MIT_NONE : i);
}

static MRESULT MnQuerySelItemId(MNSTATE *mn)
{
    // The selected item of a pull-down is the highlighted one; that of a bar is the one whose
    // pull-down is open.
    LONG i = mn->popup ? mn->hilite : mn->openItem;
    if (i < 0 || i >= MnCount(mn))
        return MRFROMLONG(MIT_NONE);
    return MRFROMSHORT(mn->items[(size_t)i].mi.id);
}

// ---- life

static MRESULT MnCreate(HWND hwnd)
{
    MNSTATE *mn = new (std::nothrow) MNSTATE();
    // Answering TRUE to WM_CREATE makes the window creation fail.
    if (!mn)
        return (MRESULT)TRUE;
    mn->self = hwnd;
    mn->hilite = -1;
    mn->openItem = -1;
    // The kind is settled once, here, by whether the parent is the desktop; painting, hit testing
    // and input all depend on it.
    mn->popup = WinQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP;
    WinSetWindowPtr(hwnd, QWL_USER, mn);
    return 0;
}

static void MnDestroy(MNSTATE *mn)
{
    if (WinQueryCapture(HWND_DESKTOP) == mn->self)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // Cleared before anything is freed, so messages that still arrive go to the default procedure
    // and not to freed state.
    WinSetWindowPtr(mn->self, QWL_USER, nullptr);
    // The submenu handles are gathered first because the state is deleted before the submenus are
    // destroyed, and destroying windows sends messages.
    std::vector<HWND> subs;
    for (MNITEM &it : mn->items)
    {
        if (it.mi.hwndSubMenu && it.mi.hwndSubMenu != mn->self)
            subs.push_back(it.mi.hwndSubMenu);
        free(it.text);
    }
    HWND self = mn->self;
    delete mn;
    // A menu takes its pull-downs with it (they may have gone already with their owner).
    HAB hab = WinQueryAnchorBlock(self);
    for (HWND s : subs)
        if (WinIsWindow(hab, s))
            WinDestroyWindow(s);
}

static MRESULT MnClosed(MNSTATE *mn)
{
    mn->openItem = -1;
    CtlRepaint(mn->self);
    return 0;
}

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MNSTATE *mn = MnFromWindow(hwnd);
    // Messages that come before WM_CREATE or after WM_DESTROY find no state. WM_CREATE is let
    // through because it makes the state, so its case must not use mn.
    if (!mn && msg != WM_CREATE)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg)
    {
    case WM_CREATE:         return MnCreate(hwnd);
    case WM_DESTROY:        MnDestroy(mn); return 0;
    case WM_PAINT:          MnPaint(mn); return 0;
    case WM_CHAR:           return mn->popup ? MnPopupChar(mn, mp1, mp2) : CtlPassChar(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN:
    // A double click counts as another press, so a fast second click is not lost.
    case WM_BUTTON1DBLCLK:  return MnButtonDown(mn, mp1);
    case WM_BUTTON1UP:      return MnButtonUp(mn, mp1);
    case WM_MOUSEMOVE:      return MnMouseMove(mn, mp1);
    case MNP_OPEN:          MnPopupOpen(mn, HWNDFROMMP(mp1), (const MNOPEN *)PVOIDFROMMP(mp2)); return 0;
    case MNP_CLOSED:        return MnClosed(mn);
    case MM_INSERTITEM:     return MnInsertItem(mn, (const MENUITEM *)PVOIDFROMMP(mp1), (const char *)PVOIDFROMMP(mp2));
    case MM_DELETEITEM:
    case MM_REMOVEITEM:     return MnRemoveItem(mn, msg, mp1, mp2);
    case MM_QUERYITEM:      return MnQueryItem(mn, mp1, mp2);
    case MM_SETITEM:        return MnSetItem(mn, mp1, mp2);
    case MM_QUERYITEMCOUNT: return MRFROMLONG(MnCount(mn));
    case MM_ITEMIDFROMPOSITION: return MnItemIdFromPosition(mn, (SHORT)SHORT1FROMMP(mp1));
    case MM_ITEMPOSITIONFROMID: return MnItemPositionFromId(mn, mp1);
    case MM_QUERYITEMTEXT:  return MnQueryItemText(mn, mp1, mp2);
    case MM_QUERYITEMTEXTLENGTH: return MnQueryItemTextLength(mn, mp1, mp2);
    case MM_SETITEMTEXT:    return MnSetItemText(mn, mp1, mp2);
    case MM_SETITEMATTR:    return MnSetItemAttr(mn, mp1, mp2);
    case MM_QUERYITEMATTR:  return MnQueryItemAttr(mn, mp1, mp2);
    case MM_SELECTITEM:     return MnSelectItem(mn, mp1, mp2);
    case MM_QUERYSELITEMID: return MnQuerySelItemId(mn);
    case MM_STARTMENUMODE:  return MnStartMenuMode(mn);
    case MM_ENDMENUMODE:    MnEndMenuMode(mn); return (MRESULT)TRUE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- for the accessible model

static MNSTATE *MnOfMenu(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    return w && PmIsClass(w, WC_MENU) ? MnFromWindow(hwnd) : nullptr;
}

LONG PmMenuAccCount(HWND menu)
{
    MNSTATE *mn = MnOfMenu(menu);
    return mn ? MnCount(mn) : 0;
}

BOOL PmMenuAccItem(HWND menu, LONG index, PMMENUACCITEM *out)
{
    MNSTATE *mn = MnOfMenu(menu);
    if (!mn || !out || index < 0 || index >= MnCount(mn))
        return FALSE;
    const MNITEM &it = mn->items[(size_t)index];
    out->style = it.mi.afStyle;
    out->attribute = it.mi.afAttribute;
    out->id = it.mi.id;
    out->subMenu = it.mi.hwndSubMenu != menu ? it.mi.hwndSubMenu : NULLHANDLE;
    out->text = it.text;
    out->rect = mn->popup ? MnPopupItemRect(mn, index) : MnBarItemRect(mn, index);
    out->hilited = index == (mn->popup ? mn->hilite : mn->openItem);
    return TRUE;
}

// The bar or pull-down among start's menus, and their pull-downs, whose item opens popup.
static HWND MnFindOpener(HWND start, HWND popup, LONG *index, int depth)
{
    MNSTATE *mn = MnOfMenu(start);
    if (!mn || depth > 8)
        return NULLHANDLE;
    for (LONG i = 0; i < MnCount(mn); i++)
    {
        HWND sub = mn->items[(size_t)i].mi.hwndSubMenu;
        if (sub == popup)
        {
            if (index)
                *index = i;
            return start;
        }
        if (sub && sub != start)
            if (HWND found = MnFindOpener(sub, popup, index, depth + 1))
                return found;
    }
    return NULLHANDLE;
}

HWND PmMenuAccOpener(HWND popup, LONG *index)
{
    MNSTATE *mn = MnOfMenu(popup);
    if (!mn || !mn->popup)
        return NULLHANDLE;
    if (mn->parentMenu)
        if (HWND found = MnFindOpener(mn->parentMenu, popup, index, 0))
            return found;
    // a pull-down is owned by the window whose menus hold it (the frame of a system menu)
    PMWND *owner = PmWnd(CtlOwner(popup));
    if (!owner)
        return NULLHANDLE;
    for (HWND c : owner->children)
        if (HWND found = MnFindOpener(c, popup, index, 0))
            return found;
    return NULLHANDLE;
}

BOOL PmMenuAccChoose(HWND menu, LONG index)
{
    MNSTATE *mn = MnOfMenu(menu);
    if (!mn || index < 0 || index >= MnCount(mn) || !MnSelectable(mn->items[(size_t)index]))
        return FALSE;
    if (!mn->popup)
        MnBarActivate(mn, index, TRUE);
    else if (mn->shown)
        MnPopupChoose(mn, index);
    else
        MnPostChoice(MnCommandTarget(mn), mn->items[(size_t)index].mi);
    return TRUE;
}
