// The accessible tree: objects, roles, names, states and extents, computed from the window
// records when asked. Nothing is kept between calls but the display scale.
#include "accinternal.h"

#include <algorithm>

#include "cp437.h"

static LONG AccScale = 1;        // screen pixels per window pixel

// ---- texts

std::string AccUtf8(const std::string &cp437, bool asName)
{
    std::string out;
    out.reserve(cp437.size());
    for (size_t i = 0; i < cp437.size(); i++)
    {
        unsigned char c = (unsigned char)cp437[i];
        // a name is heard: mnemonic marks and control bytes (an owner-drawn label's length
        // bytes) are no part of it
        if (asName && (c == '~' || c < 0x20))
            continue;
        char buf[4];
        out.append(buf, Utf8Encode(Cp437ToUnicode(c), buf));
    }
    return out;
}

std::string AccCp437(const char *utf8)
{
    std::string out;
    if (!utf8)
        return out;
    size_t len = strlen(utf8);
    for (size_t i = 0; i < len;)
    {
        uint32_t cp = 0;
        i += Utf8Decode(utf8 + i, len - i, &cp);
        int c = Cp437FromUnicode(cp);
        out += c < 0 ? '?' : (char)c;
    }
    return out;
}

std::string AccWindowText(PMWND *w)
{
    if (!w)
        return std::string();
    if (!PmIsClass(w, WC_ENTRYFIELD))
        return w->text;
    LONG n = WinQueryWindowTextLength(w->self);
    std::string text((size_t)std::max<LONG>(n, 0) + 1, '\0');
    LONG got = WinQueryWindowText(w->self, (LONG)text.size(), text.data());
    text.resize((size_t)std::max<LONG>(got, 0));
    return text;
}

// ---- kinds

static bool AccIsFrameControl(const PMWND *w)
{
    // the title bar and the minimise button are the desktop's business; the system menu
    // is a menu bar of the window
    return PmIsClass(w, WC_TITLEBAR) || (w->cls && w->cls->name == "PmMinMaxButton");
}

ULONG AccWindowKind(const PMWND *w)
{
    if (!w || !w->parent || !w->cls)
        return AK_NONE;
    if (w->parent == HWND_OBJECT)
        return AK_NONE;
    if (PmIsTopLevel(w))
    {
        if (PmIsClass(w, WC_MENU))
            return AK_MENU;
        // the icon a minimised frame shows on a desktop without a window manager stands
        // for the frame, which stays in the tree
        if (w->cls->name == "PmMinimizedIcon")
            return AK_NONE;
        return AK_FRAME;
    }
    if (AccIsFrameControl(w))
        return AK_NONE;
    if (!AccWindowKind(PmWnd(w->parent)) && !PmIsTopLevel(PmWnd(w->parent)))
        return AK_NONE;
    if (PmIsClass(w, WC_BUTTON))        return AK_BUTTON;
    if (PmIsClass(w, WC_ENTRYFIELD))    return AK_ENTRY;
    if (PmIsClass(w, WC_STATIC))        return AK_STATIC;
    if (PmIsClass(w, WC_LISTBOX))       return AK_LIST;
    if (PmIsClass(w, WC_MENU))          return AK_MENU;
    if (PmIsClass(w, HELP_TEXT_CLASS))  return AK_DOCUMENT;
    if (PmIsClass(w, MB_ICON_CLASS))    return AK_ICON;
    return AK_WINDOW;
}

PMWND *AccWnd(PMACCID id)
{
    PMWND *w = PmWnd(AccIdWindow(id));
    return AccWindowKind(w) ? w : nullptr;
}

// A menu's item at index: the pull-down it opens (a window object) or the item itself.
static PMACCID AccMenuChild(PMWND *menu, LONG index)
{
    PMMENUACCITEM it;
    if (!PmMenuAccItem(menu->self, index, &it))
        return PMACC_NONE;
    if (it.subMenu && PmWnd(it.subMenu))
        return AccWindowId(it.subMenu);
    return AccId(menu->self, index);
}

ULONG AccKind(PMACCID id)
{
    if (id == PMACC_NONE)
        return AK_NONE;
    if (id == PmAccApplication())
        return AK_APP;
    PMWND *w = AccWnd(id);
    if (!w)
        return AK_NONE;
    LONG part = AccIdPart(id);
    ULONG kind = AccWindowKind(w);
    if (part < 0)
        return kind;
    if (kind == AK_LIST)
        return part < (LONG)(intptr_t)WinSendMsg(w->self, LM_QUERYITEMCOUNT, MPVOID, MPVOID) ? AK_ROW : AK_NONE;
    if (kind == AK_MENU)
    {
        PMMENUACCITEM it;
        return PmMenuAccItem(w->self, part, &it) && !(it.subMenu && PmWnd(it.subMenu)) ? AK_MENUITEM : AK_NONE;
    }
    return AK_NONE;
}

// ---- the tree

PMACCID PmAccApplication(void)
{
    return PmIsInitialized() ? AccWindowId(HWND_DESKTOP) : PMACC_NONE;
}

PMACCID PmAccFromWindow(HWND hwnd)
{
    if (!PmIsInitialized())
        return PMACC_NONE;
    if (hwnd == HWND_DESKTOP)
        return PmAccApplication();
    return AccWindowKind(PmWnd(hwnd)) ? AccWindowId(hwnd) : PMACC_NONE;
}

HWND PmAccWindow(PMACCID id)
{
    ULONG kind = AccKind(id);
    return kind == AK_NONE || kind == AK_APP ? NULLHANDLE : AccIdWindow(id);
}

BOOL PmAccIsValid(PMACCID id)
{
    return AccKind(id) != AK_NONE;
}

// The top-level frames in the order their handles were made (the slot part of the handle),
// so that activation, which changes the desktop's z-order, leaves every index as it was.
// A pull-down menu that no menu opens (a pop-up of its own) is listed with them.
static void AccTopLevels(std::vector<PMACCID> *out)
{
    std::vector<HWND> tops;
    for (HWND t : PmDesktop()->children)
    {
        PMWND *w = PmWnd(t);
        ULONG kind = AccWindowKind(w);
        if (kind == AK_FRAME || (kind == AK_MENU && !PmMenuAccOpener(t, nullptr)))
            tops.push_back(t);
    }
    std::sort(tops.begin(), tops.end(), [](HWND a, HWND b) { return (a & 0xFFFF) < (b & 0xFFFF); });
    for (HWND t : tops)
        out->push_back(AccWindowId(t));
}

void PmAccChildren(PMACCID id, std::vector<PMACCID> *out)
{
    out->clear();
    ULONG kind = AccKind(id);
    if (kind == AK_APP)
    {
        AccTopLevels(out);
        return;
    }
    if (kind == AK_NONE || kind == AK_ROW || kind == AK_MENUITEM)
        return;
    PMWND *w = AccWnd(id);
    if (kind == AK_LIST)
    {
        LONG n = (LONG)(intptr_t)WinSendMsg(w->self, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
        for (LONG i = 0; i < n; i++)
            out->push_back(AccId(w->self, i));
        return;
    }
    if (kind == AK_MENU)
    {
        LONG n = PmMenuAccCount(w->self);
        for (LONG i = 0; i < n; i++)
            out->push_back(AccMenuChild(w, i));
        return;
    }
    // the dialog's order is its template's, which is also the tab order
    for (HWND c : w->children)
        if (AccWindowKind(PmWnd(c)))
            out->push_back(AccWindowId(c));
}

LONG PmAccChildCount(PMACCID id)
{
    std::vector<PMACCID> kids;
    PmAccChildren(id, &kids);
    return (LONG)kids.size();
}

PMACCID PmAccChild(PMACCID id, LONG index)
{
    std::vector<PMACCID> kids;
    PmAccChildren(id, &kids);
    return index >= 0 && index < (LONG)kids.size() ? kids[(size_t)index] : PMACC_NONE;
}

PMACCID PmAccParent(PMACCID id)
{
    ULONG kind = AccKind(id);
    if (kind == AK_NONE || kind == AK_APP)
        return PMACC_NONE;
    PMWND *w = AccWnd(id);
    if (AccIdPart(id) >= 0)
        return AccWindowId(w->self);
    if (PmIsTopLevel(w))
    {
        HWND opener = kind == AK_MENU ? PmMenuAccOpener(w->self, nullptr) : NULLHANDLE;
        return opener ? AccWindowId(opener) : PmAccApplication();
    }
    return AccWindowId(w->parent);
}

LONG PmAccIndexInParent(PMACCID id)
{
    PMACCID parent = PmAccParent(id);
    if (parent == PMACC_NONE)
        return -1;
    PMWND *w = AccWnd(id);
    if (AccIdPart(id) >= 0)
        return AccIdPart(id);
    LONG index = -1;
    if (AccKind(id) == AK_MENU && PmIsTopLevel(w) && PmMenuAccOpener(w->self, &index))
        return index;
    std::vector<PMACCID> kids;
    PmAccChildren(parent, &kids);
    auto at = std::find(kids.begin(), kids.end(), id);
    return at == kids.end() ? -1 : (LONG)(at - kids.begin());
}

// ---- roles

const char *PmAccRoleName(ULONG role)
{
    static const char *const names[PMACCR_COUNT] = {
        "invalid",          // PMACCR_INVALID
        "application",      // PMACCR_APPLICATION
        "frame",            // PMACCR_FRAME
        "dialog",           // PMACCR_DIALOG
        "alert",            // PMACCR_ALERT
        "push button",      // PMACCR_PUSH_BUTTON
        "check box",        // PMACCR_CHECK_BOX
        "radio button",     // PMACCR_RADIO_BUTTON
        "entry",            // PMACCR_ENTRY
        "label",            // PMACCR_LABEL
        "panel",            // PMACCR_PANEL
        "icon",             // PMACCR_ICON
        "list",             // PMACCR_LIST
        "list item",        // PMACCR_LIST_ITEM
        "menu",             // PMACCR_MENU
        "menu bar",         // PMACCR_MENU_BAR
        "menu item",        // PMACCR_MENU_ITEM
        "separator",        // PMACCR_SEPARATOR
        "document",         // PMACCR_DOCUMENT
        "scroll bar",       // PMACCR_SCROLL_BAR
    };
    return role < PMACCR_COUNT ? names[role] : names[0];
}

// The role of each button style.
static const ULONG AccButtonRoles[BS_PRIMARYSTYLES + 1] = {
    PMACCR_PUSH_BUTTON,     // BS_PUSHBUTTON
    PMACCR_CHECK_BOX,       // BS_CHECKBOX
    PMACCR_CHECK_BOX,       // BS_AUTOCHECKBOX
    PMACCR_RADIO_BUTTON,    // BS_RADIOBUTTON
    PMACCR_RADIO_BUTTON,    // BS_AUTORADIOBUTTON
    PMACCR_CHECK_BOX,       // BS_3STATE
    PMACCR_CHECK_BOX,       // BS_AUTO3STATE
    PMACCR_PUSH_BUTTON,     // BS_USERBUTTON
    PMACCR_PUSH_BUTTON, PMACCR_PUSH_BUTTON, PMACCR_PUSH_BUTTON, PMACCR_PUSH_BUTTON,   // 8 to 15: no style
    PMACCR_PUSH_BUTTON, PMACCR_PUSH_BUTTON, PMACCR_PUSH_BUTTON, PMACCR_PUSH_BUTTON,
};

// The role of each static style (the low four bits).
static const ULONG AccStaticRoles[16] = {
    PMACCR_PANEL,           // 0: no kind (an area the program places others in)
    PMACCR_LABEL,           // SS_TEXT
    PMACCR_PANEL,           // SS_GROUPBOX
    PMACCR_ICON,            // SS_ICON
    PMACCR_ICON,            // SS_BITMAP
    PMACCR_SEPARATOR,       // SS_FGNDRECT
    PMACCR_SEPARATOR,       // SS_HALFTONERECT
    PMACCR_SEPARATOR,       // SS_BKGNDRECT
    PMACCR_SEPARATOR,       // SS_FGNDFRAME
    PMACCR_SEPARATOR,       // SS_HALFTONEFRAME
    PMACCR_SEPARATOR,       // SS_BKGNDFRAME
    PMACCR_ICON,            // SS_SYSICON
    PMACCR_PANEL, PMACCR_PANEL, PMACCR_PANEL, PMACCR_PANEL,                           // 12 to 15: no style
};

// A message box is an alert, a dialog owned by a window a dialog; every other frame is a
// window of its own (the main window, the splash, the help window).
static ULONG AccFrameRole(PMWND *w)
{
    if (PmIsMessageBox(w->self))
        return PMACCR_ALERT;
    return w->dlg && PmTopLevelOf(PmWnd(w->owner)) ? PMACCR_DIALOG : PMACCR_FRAME;
}

ULONG PmAccRole(PMACCID id)
{
    PMWND *w = AccWnd(id);
    switch (AccKind(id))
    {
    case AK_APP:      return PMACCR_APPLICATION;
    case AK_FRAME:    return AccFrameRole(w);
    case AK_BUTTON:   return AccButtonRoles[w->style & BS_PRIMARYSTYLES];
    case AK_ENTRY:    return PMACCR_ENTRY;
    case AK_STATIC:   return AccStaticRoles[w->style & 0x000F];
    case AK_LIST:     return PMACCR_LIST;
    case AK_ROW:      return PMACCR_LIST_ITEM;
    case AK_MENU:     return PmIsTopLevel(w) ? PMACCR_MENU : PMACCR_MENU_BAR;
    case AK_MENUITEM:
    {
        PMMENUACCITEM it;
        PmMenuAccItem(w->self, AccIdPart(id), &it);
        return (it.style & MIS_SEPARATOR) ? PMACCR_SEPARATOR : PMACCR_MENU_ITEM;
    }
    case AK_DOCUMENT: return PMACCR_DOCUMENT;
    case AK_ICON:     return PMACCR_ICON;
    case AK_WINDOW:   return PMACCR_PANEL;
    }
    return PMACCR_INVALID;
}

// ---- names

// An entry field without a name of its own is named by the text label just before it.
static std::string AccEntryLabel(PMWND *w)
{
    PMWND *p = PmWnd(w->parent);
    if (!p || !w->linked || w->link == p->children.begin())
        return std::string();
    PMWND *before = PmWnd(*std::prev(w->link));
    if (!before || !PmIsClass(before, WC_STATIC) || (before->style & 0x000F) != SS_TEXT)
        return std::string();
    return AccUtf8(before->accName.empty() ? before->text : before->accName, true);
}

// A pull-down is named by the item that opens it; the system menu's item has no text.
static std::string AccMenuName(PMWND *w)
{
    LONG index = -1;
    HWND opener = PmIsTopLevel(w) ? PmMenuAccOpener(w->self, &index) : NULLHANDLE;
    if (!opener)
        return std::string();
    PMMENUACCITEM it;
    if (!PmMenuAccItem(opener, index, &it))
        return std::string();
    if (it.text.empty() && (it.style & MIS_SYSCOMMAND))
        return "System menu";
    return AccUtf8(it.text, true);
}

std::string PmAccName(PMACCID id)
{
    ULONG kind = AccKind(id);
    if (kind == AK_NONE)
        return std::string();
    if (kind == AK_APP)
        return PmAccApplicationName();
    PMWND *w = AccWnd(id);
    LONG part = AccIdPart(id);
    if (part < 0 && !w->accName.empty())
        return AccUtf8(w->accName);
    switch (kind)
    {
    case AK_ROW:
    {
        LONG n = (LONG)(intptr_t)WinSendMsg(w->self, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(part), MPVOID);
        std::string text((size_t)std::max<LONG>(n, 0) + 1, '\0');
        n = (LONG)(intptr_t)WinSendMsg(w->self, LM_QUERYITEMTEXT, MPFROM2SHORT(part, text.size()), MPFROMP(text.data()));
        text.resize((size_t)std::max<LONG>(n, 0));
        return AccUtf8(text);
    }
    case AK_MENUITEM:
    {
        PMMENUACCITEM it;
        PmMenuAccItem(w->self, part, &it);
        return AccUtf8(it.text.substr(0, it.text.find('\t')), true);
    }
    case AK_MENU:
        return AccMenuName(w);
    case AK_ENTRY:
        return AccEntryLabel(w);
    case AK_DOCUMENT:
        return PmWnd(w->parent) ? AccUtf8(PmWnd(w->parent)->text) : std::string();
    }
    // buttons, statics and frames: their own text, as drawn
    return AccUtf8(w->text, kind == AK_BUTTON || kind == AK_STATIC);
}

std::string PmAccDescription(PMACCID id)
{
    ULONG kind = AccKind(id);
    if (kind == AK_NONE || kind == AK_APP || AccIdPart(id) >= 0)
        return std::string();
    PMWND *w = AccWnd(id);
    // a message box's text is its label's, which a reader says with the alert: as its
    // description as well, it would be said twice
    if (!w->accDescription.empty())
        return AccUtf8(w->accDescription);
    return std::string();
}

ULONG PmAccLive(PMACCID id)
{
    PMWND *w = AccWnd(id);
    return w && AccIdPart(id) < 0 ? w->accLive : (ULONG)ACCLIVE_OFF;
}

const char *PmAccToolkitName(void)
{
    return "PM";
}

const char *PmAccToolkitVersion(void)
{
    return "1.0";
}

// ---- states

static bool AccEnabled(PMWND *w)
{
    for (; w && w->parent; w = PmWnd(w->parent))
        if (w->style & WS_DISABLED)
            return false;
    return true;
}

static bool AccShowing(PMWND *w)
{
    for (; w && w->parent; w = PmWnd(w->parent))
    {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (PmIsTopLevel(w) && (w->style & WS_MINIMIZED))
            return false;
    }
    return w != nullptr;
}

static ULONG AccRowStates(PMWND *list, LONG row)
{
    ULONG s = PMACCS_SELECTABLE | PMACCS_FOCUSABLE;
    LONG selected = (LONG)(intptr_t)WinSendMsg(list->self, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID);
    if (row == selected)
    {
        s |= PMACCS_SELECTED;
        if (PmFocus() == list->self)
            s |= PMACCS_FOCUSED;
    }
    RECTL r;
    BOOL shown = FALSE;
    if (PmListBoxAccRowRect(list->self, row, &r, &shown) && shown)
        s |= PMACCS_VISIBLE | (AccShowing(list) ? PMACCS_SHOWING : 0);
    if (AccEnabled(list))
        s |= PMACCS_ENABLED;
    return s;
}

static ULONG AccMenuItemStates(PMWND *menu, LONG index)
{
    PMMENUACCITEM it;
    if (!PmMenuAccItem(menu->self, index, &it))
        return 0;
    ULONG s = PMACCS_VISIBLE;
    if (AccShowing(menu))
        s |= PMACCS_SHOWING;
    if (it.style & MIS_SEPARATOR)
        return s;
    s |= PMACCS_SELECTABLE;
    if (!(it.attribute & MIA_DISABLED) && AccEnabled(menu))
        s |= PMACCS_ENABLED | PMACCS_FOCUSABLE;
    if (it.attribute & MIA_CHECKED)
        s |= PMACCS_CHECKED;
    if (it.hilited)
    {
        s |= PMACCS_SELECTED;
        if (PmFocus() == menu->self)
            s |= PMACCS_FOCUSED;
    }
    return s;
}

ULONG PmAccStates(PMACCID id)
{
    ULONG kind = AccKind(id);
    if (kind == AK_NONE)
        return 0;
    if (kind == AK_APP)
        return PMACCS_ENABLED | PMACCS_VISIBLE | PMACCS_SHOWING;
    PMWND *w = AccWnd(id);
    if (kind == AK_ROW)
        return AccRowStates(w, AccIdPart(id));
    if (kind == AK_MENUITEM)
        return AccMenuItemStates(w, AccIdPart(id));
    ULONG s = 0;
    if (AccEnabled(w))
        s |= PMACCS_ENABLED;
    if (w->style & WS_VISIBLE)
        s |= PMACCS_VISIBLE;
    if (AccShowing(w))
        s |= PMACCS_SHOWING;
    if (PmFocus() == w->self)
        s |= PMACCS_FOCUSED;
    switch (kind)
    {
    case AK_FRAME:
        if (PmActive() == w->self)
            s |= PMACCS_ACTIVE;
        // modal to a reader means a window that blocks another: a program's main window run
        // by a modal loop of its own blocks nothing
        if (w->dlg && w->dlg->blocksOwner)
            s |= PMACCS_MODAL;
        if (w->style & FS_SIZEBORDER)
            s |= PMACCS_RESIZABLE;
        if (w->style & WS_MINIMIZED)
            s |= PMACCS_ICONIFIED;
        break;
    case AK_BUTTON:
        s |= PMACCS_FOCUSABLE;
        if (w->style & BS_DEFAULT)
            s |= PMACCS_DEFAULT;
        break;
    case AK_ENTRY:
        s |= PMACCS_FOCUSABLE | PMACCS_SINGLE_LINE;
        s |= (w->style & ES_READONLY) ? PMACCS_READ_ONLY : PMACCS_EDITABLE;
        break;
    case AK_LIST:
    case AK_DOCUMENT:
        s |= PMACCS_FOCUSABLE;
        if (kind == AK_DOCUMENT)
            s |= PMACCS_MULTI_LINE | PMACCS_READ_ONLY;
        break;
    case AK_MENU:
        if (PmIsTopLevel(w) && PmActive() == w->self)
            s |= PMACCS_ACTIVE;
        break;
    }
    return s;
}

// ---- extents

void PmAccSetDisplayScale(LONG scale)
{
    AccScale = scale < 1 ? 1 : scale;
}

LONG PmAccDisplayScale(void)
{
    return AccScale;
}

BOOL AccRectOut(PMWND *w, const RECTL *r, BOOL relativeToWindow, PMACCRECT *out)
{
    if (!w || !out)
        return FALSE;
    LONG x, y;
    PmOriginOnDesktop(w, &x, &y);
    // from the lower-left origin, y up, to the screen's top-left origin, y down
    LONG left = x + r->xLeft, top = y + r->yTop;
    LONG refLeft = 0, refTop;
    if (relativeToWindow)
    {
        PMWND *t = PmTopLevelOf(w);
        LONG tx, ty;
        PmOriginOnDesktop(t, &tx, &ty);
        refLeft = tx;
        refTop = ty + t->cy;
    }
    else
    {
        int32_t dcx = 0, dcy = 0;
        PmBackend()->desktopSize(&dcx, &dcy);
        refTop = dcy;
    }
    LONG scale = PmAccDisplayScale();
    out->x = (left - refLeft) * scale;
    out->y = (refTop - top) * scale;
    out->cx = (r->xRight - r->xLeft) * scale;
    out->cy = (r->yTop - r->yBottom) * scale;
    return TRUE;
}

BOOL PmAccExtents(PMACCID id, BOOL relativeToWindow, PMACCRECT *out)
{
    ULONG kind = AccKind(id);
    if (!out || kind == AK_NONE || kind == AK_APP)
        return FALSE;
    PMWND *w = AccWnd(id);
    RECTL r = {0, 0, w->cx, w->cy};
    if (kind == AK_ROW && !PmListBoxAccRowRect(w->self, AccIdPart(id), &r, nullptr))
        return FALSE;
    if (kind == AK_MENUITEM)
    {
        PMMENUACCITEM it;
        if (!PmMenuAccItem(w->self, AccIdPart(id), &it))
            return FALSE;
        r = it.rect;
    }
    return AccRectOut(w, &r, relativeToWindow, out);
}

static bool AccHolds(const PMACCRECT &r, LONG x, LONG y)
{
    return x >= r.x && x < r.x + r.cx && y >= r.y && y < r.y + r.cy;
}

PMACCID PmAccAtPoint(LONG x, LONG y, BOOL relativeToWindow, PMACCID within)
{
    if (within == PMACC_NONE)
        within = PmAccApplication();
    std::vector<PMACCID> kids;
    if (AccKind(within) == AK_APP)
    {
        // the window on top at the point, not the first made
        for (HWND t : PmDesktop()->children)
            if (AccWindowKind(PmWnd(t)))
                kids.push_back(AccWindowId(t));
    }
    else
        PmAccChildren(within, &kids);
    PMACCRECT r;
    // the children first, the top one (first in the z-order) before those below
    for (PMACCID c : kids)
    {
        if (!(PmAccStates(c) & PMACCS_SHOWING) || !PmAccExtents(c, relativeToWindow, &r) || !AccHolds(r, x, y))
            continue;
        PMACCID deeper = PmAccAtPoint(x, y, relativeToWindow, c);
        return deeper ? deeper : c;
    }
    if (AccKind(within) != AK_APP && PmAccExtents(within, relativeToWindow, &r) && AccHolds(r, x, y))
        return within;
    return PMACC_NONE;
}

BOOL PmAccGrabFocus(PMACCID id)
{
    ULONG kind = AccKind(id);
    ULONG s = PmAccStates(id);
    if (kind == AK_FRAME && (s & PMACCS_SHOWING))
        return WinSetActiveWindow(HWND_DESKTOP, AccIdWindow(id));
    if (!(s & PMACCS_FOCUSABLE) || !(s & PMACCS_ENABLED) || !(s & PMACCS_SHOWING))
        return FALSE;
    if (kind == AK_ROW)
    {
        PmAccSelectChild(AccWindowId(AccIdWindow(id)), AccIdPart(id));
        return WinSetFocus(HWND_DESKTOP, AccIdWindow(id));
    }
    if (AccIdPart(id) >= 0)
        return FALSE;
    return WinSetFocus(HWND_DESKTOP, AccIdWindow(id));
}

// ---- the window calls

static BOOL AccSetString(HWND hwnd, std::string PMWND::*field, PCSZ text, ULONG event)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent)
        return FALSE;
    if (w->*field == (text ? text : ""))
        return TRUE;
    w->*field = text ? text : "";
    if (PmAccHasListener() && AccWindowKind(w))
    {
        PMACCID id = AccWindowId(hwnd);
        std::string now = event == PMACCE_NAME ? PmAccName(id) : PmAccDescription(id);
        AccEmitText(event, id, 0, 0, now);
    }
    return TRUE;
}

BOOL WinSetAccessibleName(HWND hwnd, PCSZ pszName)
{
    return AccSetString(hwnd, &PMWND::accName, pszName, PMACCE_NAME);
}

BOOL WinSetAccessibleDescription(HWND hwnd, PCSZ pszDescription)
{
    return AccSetString(hwnd, &PMWND::accDescription, pszDescription, PMACCE_DESCRIPTION);
}

BOOL WinSetAccessibleLive(HWND hwnd, ULONG ulLive)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent || ulLive > ACCLIVE_ASSERTIVE)
        return FALSE;
    w->accLive = ulLive;
    return TRUE;
}
