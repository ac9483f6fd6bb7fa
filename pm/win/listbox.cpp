// WC_LISTBOX: a single-selection list of text rows with sorted insertion, searching,
// keyboard and mouse selection and scroll bars drawn inside the control. Keys it does not
// use (characters, Enter, Esc, Tab) go on to the owner, which may do its own type-ahead.
#include "listboxinternal.h"

#include <cstdlib>
#include <vector>

#include "pmcase.h"

#define LB_MAX_ITEMS    32767   // indices travel as signed 16-bit values

enum { LB_DRAG_NONE, LB_DRAG_ROWS, LB_DRAG_VTHUMB, LB_DRAG_HTHUMB };

static LBSTATE *LbFromWindow(HWND hwnd)
{
    return (LBSTATE *)WinQueryWindowPtr(hwnd, QWL_USER);
}

// ---- comparing

// Case fold for sorting and searching: ASCII letters, and the code page 437 letters that
// have both cases there. A table, as the fold runs for every byte of every comparison
// while a long list is filled.
struct LBFOLDTABLE
{
    unsigned char to[256];

    constexpr LBFOLDTABLE() : to()
    {
        for (int c = 0; c < 256; c++)
            to[c] = PmFoldAscii((unsigned char)c);
        to[0x80] = 0x87;    // C cedilla
        to[0x8E] = 0x84;    // A diaeresis
        to[0x8F] = 0x86;    // A ring
        to[0x90] = 0x82;    // E acute
        to[0x92] = 0x91;    // AE
        to[0x99] = 0x94;    // O diaeresis
        to[0x9A] = 0x81;    // U diaeresis
        to[0xA5] = 0xA4;    // N tilde
    }
};

static constexpr LBFOLDTABLE LbFoldTable;

static unsigned char LbFold(unsigned char c)
{
    return LbFoldTable.to[c];
}

static int LbCompareFolded(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (;; p++, q++)
    {
        // Equal bytes fold equal: only a difference needs the fold.
        if (*p == *q)
        {
            if (!*p)
                return 0;
            continue;
        }
        unsigned char x = LbFold(*p), y = LbFold(*q);
        if (x != y)
            return (int)x - (int)y;
    }
}

// Sort order: case folded first, byte order to settle ties.
static int LbCompareSort(const char *a, const char *b)
{
    int c = LbCompareFolded(a, b);
    return c ? c : strcmp(a, b);
}

// The position for a new row: after the rows that sort equal, so equal rows keep their
// insertion order. Rows that arrive in order go to the end after one comparison.
static LONG LbInsertPos(const LBSTATE *lb, const char *text, BOOL descending)
{
    LONG lo = 0, hi = LbCount(lb);
    if (hi > 0)
    {
        int c = LbCompareSort(lb->items[(size_t)hi - 1], text);
        if (descending ? c >= 0 : c <= 0)
            return hi;
        hi--;
    }
    while (lo < hi)
    {
        LONG mid = lo + (hi - lo) / 2;
        int c = LbCompareSort(lb->items[(size_t)mid], text);
        BOOL before = descending ? c >= 0 : c <= 0;
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// ---- items

static MRESULT LbInsert(LBSTATE *lb, SHORT where, const char *text)
{
    if (!text)
        text = "";
    if (LbCount(lb) >= LB_MAX_ITEMS)
        return MRFROMLONG(LIT_MEMERROR);
    LONG pos;
    if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING)
        pos = LbInsertPos(lb, text, where == LIT_SORTDESCENDING);
    else if (where == LIT_END || where > LbCount(lb))
        pos = LbCount(lb);
    else if (where >= 0)
        pos = where;
    else
        return MRFROMLONG(LIT_ERROR);
    char *copy = strdup(text);
    if (!copy)
        return MRFROMLONG(LIT_MEMERROR);
    lb->items.insert(lb->items.begin() + pos, copy);
    lb->contentDirty = TRUE;
    if (lb->selected >= pos)
        lb->selected++;
    PmAccListRowChanged(lb->self, pos, true);
    CtlRepaint(lb->self);
    return MRFROMLONG(pos);
}

static BOOL LbValid(const LBSTATE *lb, LONG index)
{
    return index >= 0 && index < LbCount(lb);
}

static MRESULT LbDelete(LBSTATE *lb, LONG index)
{
    if (!LbValid(lb, index))
        return MRFROMLONG(LIT_ERROR);
    PmAccListRowChanged(lb->self, index, false);
    free(lb->items[(size_t)index]);
    lb->items.erase(lb->items.begin() + index);
    lb->contentDirty = TRUE;
    if (lb->selected == index)
        lb->selected = LIT_NONE;
    else if (lb->selected > index)
        lb->selected--;
    LbSetTop(lb, lb->top);
    CtlRepaint(lb->self);
    return MRFROMLONG(LbCount(lb));
}

static void LbDeleteAll(LBSTATE *lb)
{
    for (LONG i = LbCount(lb) - 1; i >= 0; i--)
        PmAccListRowChanged(lb->self, i, false);
    for (char *s : lb->items)
        free(s);
    lb->items.clear();
    lb->contentDirty = TRUE;
    lb->selected = LIT_NONE;
    lb->top = 0;
    lb->xScroll = 0;
    CtlRepaint(lb->self);
}

static MRESULT LbSetItemText(LBSTATE *lb, LONG index, const char *text)
{
    if (!LbValid(lb, index))
        return (MRESULT)FALSE;
    char *copy = strdup(text ? text : "");
    if (!copy)
        return (MRESULT)FALSE;
    free(lb->items[(size_t)index]);
    lb->items[(size_t)index] = copy;
    lb->contentDirty = TRUE;
    CtlRepaint(lb->self);
    return (MRESULT)TRUE;
}

static MRESULT LbQueryItemText(LBSTATE *lb, LONG index, LONG max, char *buf)
{
    if (!LbValid(lb, index))
    {
        CtlCopyText(buf, max, "", 0);
        return 0;
    }
    const char *s = lb->items[(size_t)index];
    return MRFROMLONG(CtlCopyText(buf, max, s, (LONG)strlen(s)));
}

static MRESULT LbQueryItemTextLength(LBSTATE *lb, LONG index)
{
    if (!LbValid(lb, index))
        return MRFROMLONG(LIT_ERROR);
    return MRFROMLONG((LONG)strlen(lb->items[(size_t)index]));
}

// ---- searching

static BOOL LbMatches(const char *row, const char *text, USHORT flags)
{
    BOOL cs = (flags & LSS_CASESENSITIVE) != 0;
    size_t n = strlen(text);
    if (flags & LSS_SUBSTRING)
    {
        size_t m = strlen(row);
        for (size_t i = 0; i + n <= m; i++)
        {
            size_t k = 0;
            while (k < n && (cs ? row[i + k] == text[k]
                                : LbFold((unsigned char)row[i + k]) == LbFold((unsigned char)text[k])))
                k++;
            if (k == n)
                return TRUE;
        }
        return FALSE;
    }
    if (flags & LSS_PREFIX)
    {
        for (size_t k = 0; k < n; k++)
        {
            unsigned char a = (unsigned char)row[k], b = (unsigned char)text[k];
            if (!a || (cs ? a != b : LbFold(a) != LbFold(b)))
                return FALSE;
        }
        return TRUE;
    }
    return cs ? strcmp(row, text) == 0 : LbCompareFolded(row, text) == 0;
}

// From LIT_FIRST the search runs from row 0 to the end; from a row index it begins with
// the row after it and wraps round, so that repeated searches step through the matches.
static MRESULT LbSearch(LBSTATE *lb, USHORT flags, SHORT start, const char *text)
{
    LONG n = LbCount(lb);
    if (start != LIT_FIRST && !LbValid(lb, start))
        return MRFROMLONG(LIT_ERROR);
    if (!text)
        return MRFROMLONG(LIT_ERROR);
    LONG first = start == LIT_FIRST ? 0 : start + 1;
    for (LONG k = 0; k < n; k++)
    {
        LONG i = (first + k) % n;
        if (LbMatches(lb->items[(size_t)i], text, flags))
            return MRFROMLONG(i);
    }
    return MRFROMLONG(LIT_NONE);
}

// ---- selection

static void LbNotifySelect(LBSTATE *lb)
{
    CtlNotify(lb->self, LN_SELECT, MPFROMHWND(lb->self));
}

static void LbSelect(LBSTATE *lb, LONG index, BOOL notify)
{
    if (index != LIT_NONE && !LbValid(lb, index))
        return;
    BOOL moved = index != lb->selected;
    lb->selected = index;
    LbEnsureVisible(lb, index);
    CtlRepaint(lb->self);
    if (moved)
        PmAccListSelectionChanged(lb->self);
    if (notify && moved)
        LbNotifySelect(lb);
}

static MRESULT LbSelectItem(LBSTATE *lb, SHORT index, BOOL on)
{
    if (index == LIT_NONE)
    {
        LbSelect(lb, LIT_NONE, TRUE);
        return (MRESULT)TRUE;
    }
    if (!LbValid(lb, index))
        return (MRESULT)FALSE;
    if (on)
        LbSelect(lb, index, TRUE);
    else if (lb->selected == index)
        LbSelect(lb, LIT_NONE, TRUE);
    return (MRESULT)TRUE;
}

// ---- keys

// The new selection for a movement key, or LIT_ERROR when the key is not one.
static LONG LbKeyTarget(LBSTATE *lb, USHORT vk)
{
    LBLAYOUT l = LbLayout(lb);
    LONG cur = lb->selected, last = LbCount(lb) - 1;
    switch (vk)
    {
    case VK_UP:       return cur == LIT_NONE ? 0 : cur - 1;
    case VK_DOWN:     return cur == LIT_NONE ? 0 : cur + 1;
    case VK_PAGEUP:   return (cur == LIT_NONE ? 0 : cur) - (l.visible > 1 ? l.visible - 1 : 1);
    case VK_PAGEDOWN: return (cur == LIT_NONE ? 0 : cur) + (l.visible > 1 ? l.visible - 1 : 1);
    case VK_HOME:     return 0;
    case VK_END:      return last;
    }
    return LIT_ERROR;
}

static MRESULT LbChar(LBSTATE *lb, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
    if (!(flags & KC_VIRTUALKEY) || (flags & (KC_CTRL | KC_ALT)))
        return CtlPassChar(lb->self, mp1, mp2);
    if ((vk == VK_LEFT || vk == VK_RIGHT) && (CtlStyle(lb->self) & LS_HORZSCROLL))
    {
        if (!(flags & KC_KEYUP))
            LbScrollX(lb, vk == VK_LEFT ? -lb->charW : lb->charW);
        return (MRESULT)TRUE;
    }
    LONG to = LbKeyTarget(lb, vk);
    if (to == LIT_ERROR)
        return CtlPassChar(lb->self, mp1, mp2);
    if (!(flags & KC_KEYUP) && LbCount(lb) > 0)
    {
        LONG last = LbCount(lb) - 1;
        LbSelect(lb, to < 0 ? 0 : to > last ? last : to, TRUE);
    }
    return (MRESULT)TRUE;
}

// ---- scrolling (the mouse wheel)

// A row up or down, a page of visible rows; sideways by a character's width, and only while
// the horizontal bar shows. The selection stays where it is.
static MRESULT LbScroll(LBSTATE *lb, ULONG msg, USHORT cmd)
{
    LBLAYOUT l = LbLayout(lb);
    LONG page = l.visible > 1 ? l.visible - 1 : 1;
    if (msg == WM_VSCROLL)
    {
        LONG by = cmd == SB_LINEUP ? -1 : cmd == SB_LINEDOWN ? 1 : cmd == SB_PAGEUP ? -page
                : cmd == SB_PAGEDOWN ? page : 0;
        if (by)
            LbSetTop(lb, lb->top + by);
        return (MRESULT)TRUE;
    }
    if (!l.hbar)
        return (MRESULT)TRUE;
    LONG width = l.rows.xRight - l.rows.xLeft;
    LONG by = cmd == SB_LINELEFT ? -lb->charW : cmd == SB_LINERIGHT ? lb->charW
            : cmd == SB_PAGELEFT ? -width : cmd == SB_PAGERIGHT ? width : 0;
    if (by)
        LbScrollX(lb, by);
    return (MRESULT)TRUE;
}

// ---- mouse

static LONG LbRowAt(LBSTATE *lb, const LBLAYOUT *l, LONG y)
{
    LONG row = (l->rows.yTop - 1 - y) / lb->rowH;
    if (y >= l->rows.yTop)
        row = -1;
    return lb->top + row;
}

static void LbClickVBar(LBSTATE *lb, const LBLAYOUT *l, LONG y)
{
    LONG y0 = l->rows.yBottom, y1 = l->rows.yTop;
    PMSCROLLTHUMB t = PmScrollThumb(y1 - y0, LbCount(lb), l->visible, lb->top);
    LONG fromTop = y1 - 1 - y;
    if (fromTop < LB_SBW)
        LbSetTop(lb, lb->top - 1);
    else if (fromTop >= (y1 - y0) - LB_SBW)
        LbSetTop(lb, lb->top + 1);
    else if (fromTop < t.thumbStart)
        LbSetTop(lb, lb->top - l->visible);
    else if (fromTop >= t.thumbStart + t.thumbLen)
        LbSetTop(lb, lb->top + l->visible);
    else
    {
        lb->drag = LB_DRAG_VTHUMB;
        lb->dragOffset = fromTop - t.thumbStart;
    }
}

static void LbClickHBar(LBSTATE *lb, const LBLAYOUT *l, LONG x)
{
    LONG w = l->rows.xRight - l->rows.xLeft, at = x - l->rows.xLeft;
    PMSCROLLTHUMB t = PmScrollThumb(w, l->contentW, w, lb->xScroll);
    if (at < LB_SBW)
        LbScrollX(lb, -lb->charW);
    else if (at >= w - LB_SBW)
        LbScrollX(lb, lb->charW);
    else if (at < t.thumbStart)
        LbScrollX(lb, -w);
    else if (at >= t.thumbStart + t.thumbLen)
        LbScrollX(lb, w);
    else
    {
        lb->drag = LB_DRAG_HTHUMB;
        lb->dragOffset = at - t.thumbStart;
    }
}

static void LbDragThumb(LBSTATE *lb, LONG x, LONG y)
{
    LBLAYOUT l = LbLayout(lb);
    if (lb->drag == LB_DRAG_VTHUMB)
    {
        LONG y0 = l.rows.yBottom, y1 = l.rows.yTop;
        PMSCROLLTHUMB t = PmScrollThumb(y1 - y0, LbCount(lb), l.visible, lb->top);
        LONG room = t.trackLen - t.thumbLen, start = (y1 - 1 - y) - lb->dragOffset - t.trackStart;
        if (room > 0)
            LbSetTop(lb, (LONG)((int64_t)start * (LbCount(lb) - l.visible) / room));
    }
    else
    {
        LONG w = l.rows.xRight - l.rows.xLeft;
        PMSCROLLTHUMB t = PmScrollThumb(w, l.contentW, w, lb->xScroll);
        LONG room = t.trackLen - t.thumbLen, start = (x - l.rows.xLeft) - lb->dragOffset - t.trackStart;
        if (room > 0)
            LbScrollX(lb, (LONG)((int64_t)start * (l.contentW - w) / room) - lb->xScroll);
    }
}

static void LbSelectAtPointer(LBSTATE *lb, const LBLAYOUT *l, LONG y)
{
    if (LbCount(lb) == 0)
        return;
    LONG row = LbRowAt(lb, l, y), last = LbCount(lb) - 1;
    LbSelect(lb, row < 0 ? 0 : row > last ? last : row, TRUE);
}

static MRESULT LbButtonDown(LBSTATE *lb, MPARAM mp1)
{
    if (!WinIsWindowEnabled(lb->self))
        return (MRESULT)TRUE;
    LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
    WinSetFocus(HWND_DESKTOP, lb->self);
    LBLAYOUT l = LbLayout(lb);
    lb->drag = LB_DRAG_NONE;
    if (x < l.inner.xLeft || x >= l.inner.xRight || y < l.inner.yBottom || y >= l.inner.yTop)
        ;   // the frame: the focus only
    else if (l.vbar && x >= l.rows.xRight && y >= l.rows.yBottom)
        LbClickVBar(lb, &l, y);
    else if (l.hbar && y < l.rows.yBottom && x < l.rows.xRight)
        LbClickHBar(lb, &l, x);
    else if (x < l.rows.xRight && y >= l.rows.yBottom)
    {
        LONG row = LbRowAt(lb, &l, y);
        if (LbValid(lb, row))
            LbSelect(lb, row, TRUE);
        lb->drag = LB_DRAG_ROWS;
    }
    if (lb->drag != LB_DRAG_NONE)
        WinSetCapture(HWND_DESKTOP, lb->self);
    return (MRESULT)TRUE;
}

static MRESULT LbMouseMove(LBSTATE *lb, MPARAM mp1)
{
    LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
    if (lb->drag == LB_DRAG_ROWS)
    {
        LBLAYOUT l = LbLayout(lb);
        LbSelectAtPointer(lb, &l, y);
    }
    else if (lb->drag != LB_DRAG_NONE)
        LbDragThumb(lb, x, y);
    return (MRESULT)TRUE;
}

static MRESULT LbButtonUp(LBSTATE *lb)
{
    if (lb->drag != LB_DRAG_NONE && WinQueryCapture(HWND_DESKTOP) == lb->self)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    lb->drag = LB_DRAG_NONE;
    return (MRESULT)TRUE;
}

// A double click on a row is LN_ENTER and then Enter to the owner, posted so that the
// list has finished with the click when a dialog closes on it.
static MRESULT LbDoubleClick(LBSTATE *lb, MPARAM mp1)
{
    LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
    LBLAYOUT l = LbLayout(lb);
    if (x >= l.rows.xRight || y < l.rows.yBottom)
        return LbButtonDown(lb, mp1);
    LONG row = LbRowAt(lb, &l, y);
    if (!LbValid(lb, row))
        return (MRESULT)TRUE;
    LbSelect(lb, row, TRUE);
    CtlNotify(lb->self, LN_ENTER, MPFROMHWND(lb->self));
    HWND owner = CtlOwner(lb->self);
    if (owner && WinIsWindow(WinQueryAnchorBlock(lb->self), owner))
        WinPostMsg(owner, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_NEWLINE));
    return (MRESULT)TRUE;
}

static MRESULT LbFocus(LBSTATE *lb, MPARAM mp2)
{
    lb->focused = SHORT1FROMMP(mp2) ? TRUE : FALSE;
    CtlRepaint(lb->self);
    CtlNotify(lb->self, lb->focused ? LN_SETFOCUS : LN_KILLFOCUS, MPFROMHWND(lb->self));
    return 0;
}

// ---- life

static MRESULT LbCreate(HWND hwnd)
{
    LBSTATE *lb = new (std::nothrow) LBSTATE();
    if (!lb)
        return (MRESULT)TRUE;
    lb->self = hwnd;
    lb->selected = LIT_NONE;
    WinSetWindowPtr(hwnd, QWL_USER, lb);
    return 0;
}

static void LbDestroy(LBSTATE *lb)
{
    if (lb->drag != LB_DRAG_NONE && WinQueryCapture(HWND_DESKTOP) == lb->self)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinSetWindowPtr(lb->self, QWL_USER, nullptr);
    for (char *s : lb->items)
        free(s);
    delete lb;
}

MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    LBSTATE *lb = LbFromWindow(hwnd);
    if (!lb && msg != WM_CREATE)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg)
    {
    case WM_CREATE:          return LbCreate(hwnd);
    case WM_DESTROY:         LbDestroy(lb); return 0;
    case WM_PAINT:           LbPaint(lb); return 0;
    case WM_CHAR:            return LbChar(lb, mp1, mp2);
    case WM_BUTTON1DOWN:     return LbButtonDown(lb, mp1);
    case WM_BUTTON1DBLCLK:   return LbDoubleClick(lb, mp1);
    case WM_MOUSEMOVE:       return LbMouseMove(lb, mp1);
    case WM_BUTTON1UP:       return LbButtonUp(lb);
    case WM_SETFOCUS:        return LbFocus(lb, mp2);
    case WM_VSCROLL:
    case WM_HSCROLL:         return LbScroll(lb, msg, SHORT2FROMMP(mp2));
    case WM_SIZE:            LbSetTop(lb, lb->top); CtlRepaint(hwnd); return 0;
    case LM_INSERTITEM:      return LbInsert(lb, (SHORT)SHORT1FROMMP(mp1), (const char *)PVOIDFROMMP(mp2));
    case LM_DELETEITEM:      return LbDelete(lb, (SHORT)SHORT1FROMMP(mp1));
    case LM_DELETEALL:       LbDeleteAll(lb); return (MRESULT)TRUE;
    case LM_SELECTITEM:      return LbSelectItem(lb, (SHORT)SHORT1FROMMP(mp1), LONGFROMMP(mp2) != 0);
    case LM_QUERYSELECTION:  return MRFROMLONG(lb->selected);
    case LM_QUERYITEMCOUNT:  return MRFROMLONG(LbCount(lb));
    case LM_QUERYITEMTEXT:
        return LbQueryItemText(lb, (SHORT)SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), (char *)PVOIDFROMMP(mp2));
    case LM_QUERYITEMTEXTLENGTH: return LbQueryItemTextLength(lb, (SHORT)SHORT1FROMMP(mp1));
    case LM_SETITEMTEXT:     return LbSetItemText(lb, (SHORT)SHORT1FROMMP(mp1), (const char *)PVOIDFROMMP(mp2));
    case LM_SEARCHSTRING:
        return LbSearch(lb, SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1), (const char *)PVOIDFROMMP(mp2));
    case LM_SETTOPINDEX:     LbSetTop(lb, (SHORT)SHORT1FROMMP(mp1)); return (MRESULT)TRUE;
    case LM_QUERYTOPINDEX:   return MRFROMLONG(LbCount(lb) ? lb->top : LIT_NONE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- for the accessible model

BOOL PmListBoxAccRowRect(HWND hwnd, LONG row, RECTL *r, BOOL *shown)
{
    PMWND *w = PmWnd(hwnd);
    LBSTATE *lb = w && PmIsClass(w, WC_LISTBOX) ? LbFromWindow(hwnd) : nullptr;
    if (!lb || !r || !LbValid(lb, row))
        return FALSE;
    LBLAYOUT l = LbLayout(lb);
    LONG top = l.rows.yTop - (row - lb->top) * lb->rowH;
    *r = {l.rows.xLeft, top - lb->rowH, l.rows.xRight, top};
    // as painting shows them: whole rows only, the top one always
    if (shown)
        *shown = row >= lb->top && (row == lb->top || r->yBottom >= l.rows.yBottom);
    return TRUE;
}
