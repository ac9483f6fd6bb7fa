// WC_ENTRYFIELD: one line of editable text with a cursor, a selection, the clipboard, the
// desktop's text last selected (PRIMARY) and a text limit. Every change of the text is followed by EN_CHANGE to the owner.
#include "controls.h"

#include <cstdlib>
#include <string>

struct EFSTATE                  // window word QWL_USER, from WM_CREATE to WM_DESTROY
{
    HWND        self;
    std::string text;           // code page 437, never longer than limit; the only copy
                                // (the window record holds none)
    LONG        limit;          // characters; ENTRYFIELD_DEFAULT_LIMIT unless told
    LONG        anchor;         // the fixed end of the selection
    LONG        cursor;         // the moving end, where the cursor is drawn
    LONG        scroll;         // pixels of text scrolled out at the left
    BOOL        readOnly;
    BOOL        insertMode;     // FALSE: typing overwrites
    BOOL        changed;        // since the last EM_QUERYCHANGED
    BOOL        focused;
    BOOL        dragging;       // button 1 held after a press on the field; captured
    BOOL        haveWidths;
    LONG        widths[256];    // advance of each character, pixels; EF_WIDTH_UNKNOWN until measured
    LONG        ascent, descent;
};

#define EF_MARGIN_X  3          // pixels between the edge and the text with ES_MARGIN
#define EF_PLAIN_X   1
#define EF_WIDTH_UNKNOWN (-1)   // a character not yet measured

static EFSTATE *EfFromWindow(HWND hwnd)
{
    return (EFSTATE *)WinQueryWindowPtr(hwnd, QWL_USER);
}

static LONG EfSelFirst(const EFSTATE *ef) { return ef->anchor < ef->cursor ? ef->anchor : ef->cursor; }
static LONG EfSelLast(const EFSTATE *ef)  { return ef->anchor < ef->cursor ? ef->cursor : ef->anchor; }
static LONG EfLength(const EFSTATE *ef)   { return (LONG)ef->text.size(); }

// ---- measuring

// The font's ascent and descent. Character widths are measured as each character is first
// met: rendering all 256 glyphs for a field that shows a few of them cost more than all the
// rest of the program's start.
static void EfLoadWidths(EFSTATE *ef)
{
    if (ef->haveWidths)
        return;
    for (int c = 0; c < 256; c++)
        ef->widths[c] = EF_WIDTH_UNKNOWN;
    HPS hps = WinGetPS(ef->self);
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    if (hps)
    {
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        WinReleasePS(hps);
    }
    ef->ascent = fm.lMaxAscender > 0 ? fm.lMaxAscender : 12;
    ef->descent = fm.lMaxDescender > 0 ? fm.lMaxDescender : 4;
    ef->haveWidths = TRUE;
}

static LONG EfCharWidth(EFSTATE *ef, char ch)
{
    EfLoadWidths(ef);
    LONG &w = ef->widths[(unsigned char)ch];
    if (w == EF_WIDTH_UNKNOWN)
    {
        HPS hps = WinGetPS(ef->self);
        w = hps ? CtlTextWidth(hps, &ch, 1) : 8;
        if (hps)
            WinReleasePS(hps);
    }
    return w;
}

static LONG EfWidth(EFSTATE *ef, LONG from, LONG to)
{
    LONG w = 0;
    for (LONG i = from; i < to; i++)
        w += EfCharWidth(ef, ef->text[(size_t)i]);
    return w;
}

// The area the text is drawn in, inside the border.
static RECTL EfTextArea(EFSTATE *ef)
{
    RECTL r;
    WinQueryWindowRect(ef->self, &r);
    LONG m = (CtlStyle(ef->self) & ES_MARGIN) ? EF_MARGIN_X : EF_PLAIN_X;
    r.xLeft += m;
    r.xRight -= m;
    if (CtlStyle(ef->self) & ES_MARGIN)
        r.yBottom += 1, r.yTop -= 1;
    if (r.xRight < r.xLeft)
        r.xRight = r.xLeft;
    return r;
}

// The x of the text's first character: aligned while the text fits, else scrolled.
static LONG EfTextOrigin(EFSTATE *ef, const RECTL *area)
{
    LONG areaW = area->xRight - area->xLeft;
    LONG textW = EfWidth(ef, 0, EfLength(ef));
    if (textW <= areaW)
    {
        ULONG style = CtlStyle(ef->self);
        if (style & ES_CENTER)
            return area->xLeft + (areaW - textW) / 2;
        if (style & ES_RIGHT)
            return area->xRight - textW;
        return area->xLeft;
    }
    return area->xLeft - ef->scroll;
}

// Keeps the cursor inside the view when the field scrolls by itself.
static void EfScrollToCursor(EFSTATE *ef)
{
    RECTL area = EfTextArea(ef);
    LONG areaW = area.xRight - area.xLeft;
    LONG textW = EfWidth(ef, 0, EfLength(ef));
    if (textW <= areaW)
    {
        ef->scroll = 0;
        return;
    }
    if (!(CtlStyle(ef->self) & ES_AUTOSCROLL))
    {
        if (ef->scroll > textW - areaW)
            ef->scroll = textW - areaW;
        return;
    }
    LONG cx = EfWidth(ef, 0, ef->cursor);
    if (cx < ef->scroll)
        ef->scroll = cx;
    else if (cx > ef->scroll + areaW - 1)
        ef->scroll = cx - areaW + 1;
    if (ef->scroll > textW - areaW + 1)
        ef->scroll = textW - areaW + 1;
    if (ef->scroll < 0)
        ef->scroll = 0;
}

// The character position nearest to window x.
static LONG EfHitTest(EFSTATE *ef, LONG x)
{
    RECTL area = EfTextArea(ef);
    LONG pos = EfTextOrigin(ef, &area);
    LONG n = EfLength(ef);
    for (LONG i = 0; i < n; i++)
    {
        LONG w = EfCharWidth(ef, ef->text[(size_t)i]);
        if (x < pos + w / 2)
            return i;
        pos += w;
    }
    return n;
}

// ---- painting

static void EfPaint(EFSTATE *ef)
{
    HPS hps = WinBeginPaint(ef->self, NULLHANDLE, nullptr);
    if (!hps)
        return;
    EfScrollToCursor(ef);
    RECTL r;
    WinQueryWindowRect(ef->self, &r);
    WinFillRect(hps, &r, CLR_WHITE);
    RECTL area = EfTextArea(ef);
    LONG x0 = EfTextOrigin(ef, &area);
    LONG lineH = ef->ascent + ef->descent;
    LONG base = area.yBottom + (area.yTop - area.yBottom - lineH) / 2 + ef->descent;
    LONG n = EfLength(ef);
    const char *s = ef->text.c_str();
    GpiSetColor(hps, CLR_BLACK);
    POINTL at = {x0, base};
    if (n)
        GpiCharStringAt(hps, &at, n, s);
    LONG first = EfSelFirst(ef), last = EfSelLast(ef);
    if (last > first)
    {
        LONG sx = x0 + EfWidth(ef, 0, first);
        RECTL sel = {sx, area.yBottom, sx + EfWidth(ef, first, last), area.yTop};
        WinFillRect(hps, &sel, CLR_DARKBLUE);
        GpiSetColor(hps, CLR_WHITE);
        POINTL sat = {sx, base};
        GpiCharStringAt(hps, &sat, last - first, s + first);
    }
    if (ef->focused)
    {
        LONG cx = x0 + EfWidth(ef, 0, ef->cursor);
        if (cx >= area.xRight)
            cx = area.xRight - 1;
        POINTL a = {cx, base - ef->descent}, b = {cx, base + ef->ascent - 1};
        if (a.y < area.yBottom) a.y = area.yBottom;
        if (b.y >= area.yTop) b.y = area.yTop - 1;
        GpiSetColor(hps, last > first && cx >= x0 + EfWidth(ef, 0, first) && cx < x0 + EfWidth(ef, 0, last) ? CLR_WHITE : CLR_BLACK);
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    }
    if (CtlStyle(ef->self) & ES_MARGIN)
    {
        // Left and right margins are cleared again so that scrolled text ends at the border.
        RECTL lm = {r.xLeft, r.yBottom, area.xLeft, r.yTop}, rm = {area.xRight, r.yBottom, r.xRight, r.yTop};
        WinFillRect(hps, &lm, CLR_WHITE);
        WinFillRect(hps, &rm, CLR_WHITE);
        CtlDrawEdge(hps, &r, TRUE);
    }
    WinEndPaint(hps);
}

// ---- the text

// Ends an edit: repaints, and when the text differs from before marks it changed and tells
// the owner. The repaint comes first, so that an owner that paints at once on EN_CHANGE
// leaves nothing to paint again.
static void EfEdited(EFSTATE *ef, const std::string &before)
{
    EfScrollToCursor(ef);
    CtlRepaint(ef->self);
    PmAccTextChanged(ef->self, before, ef->text);
    PmAccCaretMoved(ef->self, ef->cursor, false);
    if (ef->text == before)
        return;
    ef->changed = TRUE;
    CtlNotify(ef->self, EN_CHANGE, MPFROMHWND(ef->self));
}

static void EfSetSel(EFSTATE *ef, LONG anchor, LONG cursor)
{
    LONG n = EfLength(ef);
    LONG first = EfSelFirst(ef), last = EfSelLast(ef);
    ef->anchor = anchor < 0 ? 0 : anchor > n ? n : anchor;
    ef->cursor = cursor < 0 ? 0 : cursor > n ? n : cursor;
    EfScrollToCursor(ef);
    CtlRepaint(ef->self);
    bool hadSelection = last > first, hasSelection = EfSelLast(ef) > EfSelFirst(ef);
    PmAccCaretMoved(ef->self, ef->cursor, (hadSelection || hasSelection) &&
                    (first != EfSelFirst(ef) || last != EfSelLast(ef)));
}

// Replaces the selection with n bytes of ins, as many as the limit allows; the cursor
// ends behind what went in. Answers FALSE when the field is read-only.
static BOOL EfReplaceSelection(EFSTATE *ef, const char *ins, LONG n)
{
    if (ef->readOnly)
        return FALSE;
    std::string before = ef->text;
    LONG first = EfSelFirst(ef), last = EfSelLast(ef);
    ef->text.erase((size_t)first, (size_t)(last - first));
    LONG room = ef->limit - EfLength(ef);
    if (n > room)
        n = room > 0 ? room : 0;
    ef->text.insert((size_t)first, ins, (size_t)n);
    ef->anchor = ef->cursor = first + n;
    EfEdited(ef, before);
    return TRUE;
}

static void EfSetText(EFSTATE *ef, const char *text, LONG n)
{
    std::string before = ef->text;
    if (n > ef->limit)
        n = ef->limit;
    ef->text.assign(text ? text : "", (size_t)(n > 0 ? n : 0));
    ef->anchor = ef->cursor = 0;
    ef->scroll = 0;
    EfEdited(ef, before);
}

static MRESULT EfSetWindowParams(EFSTATE *ef, const WNDPARAMS *wp)
{
    if (!wp || !(wp->fsStatus & WPM_TEXT))
        return (MRESULT)FALSE;
    LONG n = wp->pszText ? (LONG)strnlen(wp->pszText, wp->cchText) : 0;
    EfSetText(ef, wp->pszText, n);
    return (MRESULT)TRUE;
}

// ---- the clipboard

static BOOL EfCopy(EFSTATE *ef)
{
    LONG first = EfSelFirst(ef), last = EfSelLast(ef);
    if (last <= first)
        return FALSE;
    std::string part = ef->text.substr((size_t)first, (size_t)(last - first));
    PmClipboardSetText(part.c_str());
    return TRUE;
}

static BOOL EfClear(EFSTATE *ef)
{
    if (EfSelLast(ef) <= EfSelFirst(ef))
        return FALSE;
    return EfReplaceSelection(ef, "", 0);
}

static BOOL EfCut(EFSTATE *ef)
{
    if (ef->readOnly)
        return FALSE;
    return EfCopy(ef) && EfClear(ef);
}

// A selection the user made is the desktop's text last selected (PRIMARY), for a middle
// click elsewhere to paste. The program's own EM_SETSEL (Copy selects the target field's
// text for a moment) leaves it alone.
static void EfOfferSelection(EFSTATE *ef)
{
    LONG first = EfSelFirst(ef), last = EfSelLast(ef);
    if (last > first)
        PmPrimarySetText(ef->text.substr((size_t)first, (size_t)(last - first)).c_str());
}

// A pasted text's first line replaces the selection: control characters are left out (a
// tab or an escape would show as a picture symbol), and what does not fit in the limit is
// cut off at its end with the error alarm, so that the user knows the paste is not whole.
// Takes clip (malloc'ed, may be null).
static void EfPasteText(EFSTATE *ef, char *clip)
{
    if (!clip)
        return;
    LONG room = ef->limit - EfLength(ef) + (EfSelLast(ef) - EfSelFirst(ef));
    std::string line;
    bool cut = false;
    for (const char *p = clip; *p && *p != '\r' && *p != '\n'; p++)
    {
        unsigned char c = (unsigned char)*p;
        if (c < 0x20 || c == 0x7F)
            continue;
        if ((LONG)line.size() >= room)
        {
            cut = true;
            break;
        }
        line += (char)c;
    }
    free(clip);
    if (cut)
        WinAlarm(HWND_DESKTOP, WA_ERROR);
    EfReplaceSelection(ef, line.data(), (LONG)line.size());
}

static BOOL EfPaste(EFSTATE *ef)
{
    if (ef->readOnly)
        return FALSE;
    char *clip = PmClipboardGetText();
    if (!clip)
        return FALSE;
    EfPasteText(ef, clip);
    return TRUE;
}

// ---- keys

static void EfMove(EFSTATE *ef, LONG to, BOOL extend)
{
    EfSetSel(ef, extend ? ef->anchor : to, to);
    if (extend)
        EfOfferSelection(ef);
}

static BOOL EfTypeChar(EFSTATE *ef, unsigned char ch)
{
    if (ef->readOnly)
        return TRUE;
    char c = (char)ch;
    if (!ef->insertMode && EfSelFirst(ef) == EfSelLast(ef) && ef->cursor < EfLength(ef))
        ef->anchor = ef->cursor + 1;
    return EfReplaceSelection(ef, &c, 1);
}

static BOOL EfDeleteKey(EFSTATE *ef, BOOL back)
{
    if (ef->readOnly)
        return TRUE;
    if (EfSelFirst(ef) == EfSelLast(ef))
    {
        if (back && ef->cursor > 0)
            ef->anchor = ef->cursor - 1;
        else if (!back && ef->cursor < EfLength(ef))
            ef->anchor = ef->cursor + 1;
        else
            return TRUE;
    }
    EfReplaceSelection(ef, "", 0);
    return TRUE;
}

// A virtual key the field acts on; FALSE for keys that go on to the owner.
static BOOL EfVirtualKey(EFSTATE *ef, USHORT vk, USHORT flags)
{
    BOOL shift = (flags & KC_SHIFT) != 0, ctrl = (flags & KC_CTRL) != 0;
    if (flags & KC_ALT)
        return FALSE;
    switch (vk)
    {
    case VK_BACKSPACE: return EfDeleteKey(ef, TRUE);
    case VK_DELETE:
        if (shift)
            return EfCut(ef), TRUE;
        return EfDeleteKey(ef, FALSE);
    case VK_LEFT:      EfMove(ef, ef->cursor - 1, shift); return TRUE;
    case VK_RIGHT:     EfMove(ef, ef->cursor + 1, shift); return TRUE;
    case VK_HOME:      EfMove(ef, 0, shift); return TRUE;
    case VK_END:       EfMove(ef, EfLength(ef), shift); return TRUE;
    case VK_INSERT:
        if (ctrl)
            EfCopy(ef);
        else if (shift)
            EfPaste(ef);
        else
            ef->insertMode = !ef->insertMode;
        return TRUE;
    }
    return FALSE;
}

// Ctrl with a letter: C copies, V pastes, X cuts, A selects all. The letter may arrive as
// itself or as its control code.
static BOOL EfCtrlKey(EFSTATE *ef, USHORT ch)
{
    if (ch >= 1 && ch <= 26)
        ch = (USHORT)('a' + ch - 1);
    switch (ch | 0x20)
    {
    case 'c': EfCopy(ef); return TRUE;
    case 'v': EfPaste(ef); return TRUE;
    case 'x': EfCut(ef); return TRUE;
    case 'a': EfSetSel(ef, 0, EfLength(ef)); EfOfferSelection(ef); return TRUE;
    }
    return FALSE;
}

static BOOL EfUsesVirtualKey(USHORT vk)
{
    switch (vk)
    {
    case VK_BACKSPACE: case VK_DELETE: case VK_LEFT: case VK_RIGHT:
    case VK_HOME: case VK_END: case VK_INSERT: case VK_SPACE:
        return TRUE;
    }
    return FALSE;
}

static MRESULT EfChar(EFSTATE *ef, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
    BOOL isVk = (flags & KC_VIRTUALKEY) != 0;
    if (flags & KC_KEYUP)
    {
        if (isVk && EfUsesVirtualKey(vk))
            return (MRESULT)TRUE;
        return CtlPassChar(ef->self, mp1, mp2);
    }
    if (isVk && vk != VK_SPACE && EfVirtualKey(ef, vk, flags))
        return (MRESULT)TRUE;
    if ((flags & KC_CTRL) && !(flags & KC_ALT) && (flags & KC_CHAR) && EfCtrlKey(ef, ch))
        return (MRESULT)TRUE;
    if ((flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && ch >= 0x20 && ch <= 0xFF && ch != 0x7F)
        return (MRESULT)(uintptr_t)EfTypeChar(ef, (unsigned char)ch);
    // Space types through its character; the bare key is the field's all the same.
    if (isVk && vk == VK_SPACE && !(flags & (KC_CTRL | KC_ALT)))
        return (MRESULT)TRUE;
    return CtlPassChar(ef->self, mp1, mp2);
}

// ---- mouse and focus

static MRESULT EfButtonDown(EFSTATE *ef, MPARAM mp1, MPARAM mp2)
{
    if (!WinIsWindowEnabled(ef->self))
        return (MRESULT)TRUE;
    WinSetFocus(HWND_DESKTOP, ef->self);
    WinSetCapture(HWND_DESKTOP, ef->self);
    ef->dragging = TRUE;
    LONG pos = EfHitTest(ef, (SHORT)SHORT1FROMMP(mp1));
    BOOL extend = (SHORT2FROMMP(mp2) & KC_SHIFT) != 0;
    EfSetSel(ef, extend ? ef->anchor : pos, pos);
    return (MRESULT)TRUE;
}

static MRESULT EfMouseMove(EFSTATE *ef, MPARAM mp1)
{
    if (ef->dragging)
        EfSetSel(ef, ef->anchor, EfHitTest(ef, (SHORT)SHORT1FROMMP(mp1)));
    return (MRESULT)TRUE;
}

static MRESULT EfButtonUp(EFSTATE *ef)
{
    if (ef->dragging)
    {
        ef->dragging = FALSE;
        if (WinQueryCapture(HWND_DESKTOP) == ef->self)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        EfOfferSelection(ef);
    }
    return (MRESULT)TRUE;
}

static MRESULT EfDoubleClick(EFSTATE *ef)
{
    if (WinIsWindowEnabled(ef->self))
    {
        WinSetFocus(HWND_DESKTOP, ef->self);
        EfSetSel(ef, 0, EfLength(ef));
        EfOfferSelection(ef);
    }
    return (MRESULT)TRUE;
}

// A middle click pastes the desktop's text last selected where the pointer is, by the rules
// of a paste; the field's own selection goes.
static MRESULT EfMiddleClick(EFSTATE *ef, MPARAM mp1)
{
    if (!WinIsWindowEnabled(ef->self))
        return (MRESULT)TRUE;
    WinSetFocus(HWND_DESKTOP, ef->self);
    if (ef->readOnly)
        return (MRESULT)TRUE;
    char *text = PmPrimaryGetText();
    LONG pos = EfHitTest(ef, (SHORT)SHORT1FROMMP(mp1));
    EfSetSel(ef, pos, pos);
    EfPasteText(ef, text);
    return (MRESULT)TRUE;
}

static MRESULT EfFocus(EFSTATE *ef, MPARAM mp2)
{
    ef->focused = SHORT1FROMMP(mp2) ? TRUE : FALSE;
    CtlRepaint(ef->self);
    CtlNotify(ef->self, ef->focused ? EN_SETFOCUS : EN_KILLFOCUS, MPFROMHWND(ef->self));
    return 0;
}

// ---- messages

static MRESULT EfCreate(HWND hwnd)
{
    EFSTATE *ef = new (std::nothrow) EFSTATE();
    if (!ef)
        return (MRESULT)TRUE;
    ef->self = hwnd;
    ef->limit = ENTRYFIELD_DEFAULT_LIMIT;
    ef->insertMode = TRUE;
    ef->readOnly = (CtlStyle(hwnd) & ES_READONLY) ? TRUE : FALSE;
    ef->text = CtlTakeText(hwnd);
    if (EfLength(ef) > ef->limit)
        ef->text.resize((size_t)ef->limit);
    WinSetWindowPtr(hwnd, QWL_USER, ef);
    return 0;
}

static void EfDestroy(EFSTATE *ef)
{
    if (ef->dragging && WinQueryCapture(HWND_DESKTOP) == ef->self)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinSetWindowPtr(ef->self, QWL_USER, nullptr);
    delete ef;
}

static MRESULT EfSetTextLimit(EFSTATE *ef, LONG limit)
{
    if (limit < 0)
        return (MRESULT)FALSE;
    ef->limit = limit;
    if (EfLength(ef) > limit)
    {
        std::string before = ef->text;
        ef->text.resize((size_t)limit);
        EfSetSel(ef, ef->anchor, ef->cursor);
        EfEdited(ef, before);
    }
    return (MRESULT)TRUE;
}

static MRESULT EfSetReadOnly(EFSTATE *ef, BOOL on)
{
    BOOL old = ef->readOnly;
    ef->readOnly = on ? TRUE : FALSE;
    ULONG style = CtlStyle(ef->self);
    WinSetWindowULong(ef->self, QWL_STYLE, on ? (style | ES_READONLY) : (style & ~ES_READONLY));
    return (MRESULT)(uintptr_t)old;
}

static MRESULT EfQueryChanged(EFSTATE *ef)
{
    BOOL was = ef->changed;
    ef->changed = FALSE;
    return (MRESULT)(uintptr_t)was;
}

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    EFSTATE *ef = EfFromWindow(hwnd);
    if (!ef && msg != WM_CREATE)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg)
    {
    case WM_CREATE:         return EfCreate(hwnd);
    case WM_DESTROY:        EfDestroy(ef); return 0;
    case WM_PAINT:          EfPaint(ef); return 0;
    case WM_CHAR:           return EfChar(ef, mp1, mp2);
    case WM_BUTTON1DOWN:    return EfButtonDown(ef, mp1, mp2);
    case WM_BUTTON1DBLCLK:  return EfDoubleClick(ef);
    case WM_MOUSEMOVE:      return EfMouseMove(ef, mp1);
    case WM_BUTTON1UP:      return EfButtonUp(ef);
    case WM_BUTTON3DOWN:
    case WM_BUTTON3DBLCLK:  return EfMiddleClick(ef, mp1);
    case WM_SETFOCUS:       return EfFocus(ef, mp2);
    case WM_ENABLE:         CtlRepaint(hwnd); return 0;
    case WM_SETWINDOWPARAMS: return EfSetWindowParams(ef, (const WNDPARAMS *)PVOIDFROMMP(mp1));
    case WM_QUERYWINDOWPARAMS:
        return (MRESULT)(uintptr_t)CtlQueryTextParams(ef->text.c_str(), EfLength(ef), (WNDPARAMS *)PVOIDFROMMP(mp1));
    case EM_SETSEL:         EfSetSel(ef, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); return (MRESULT)TRUE;
    case EM_QUERYSEL:       return MRFROM2SHORT(EfSelFirst(ef), EfSelLast(ef));
    case EM_SETTEXTLIMIT:   return EfSetTextLimit(ef, (SHORT)SHORT1FROMMP(mp1));
    case EM_QUERYCHANGED:   return EfQueryChanged(ef);
    case EM_COPY:           return (MRESULT)(uintptr_t)EfCopy(ef);
    case EM_CUT:            return (MRESULT)(uintptr_t)EfCut(ef);
    case EM_CLEAR:          return (MRESULT)(uintptr_t)EfClear(ef);
    case EM_PASTE:          return (MRESULT)(uintptr_t)EfPaste(ef);
    case EM_SETREADONLY:    return EfSetReadOnly(ef, SHORT1FROMMP(mp1) != 0);
    case EM_QUERYREADONLY:  return (MRESULT)(uintptr_t)ef->readOnly;
    case EM_SETINSERTMODE:  { BOOL old = ef->insertMode; ef->insertMode = SHORT1FROMMP(mp1) != 0; return (MRESULT)(uintptr_t)old; }
    case EM_QUERYFIRSTCHAR: return MRFROMLONG(EfHitTest(ef, EfTextArea(ef).xLeft));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- for the accessible model

LONG PmEntryFieldAccCaret(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    EFSTATE *ef = w && PmIsClass(w, WC_ENTRYFIELD) ? EfFromWindow(hwnd) : nullptr;
    return ef ? ef->cursor : -1;
}

BOOL PmEntryFieldAccCharRect(HWND hwnd, LONG offset, RECTL *r)
{
    PMWND *w = PmWnd(hwnd);
    EFSTATE *ef = w && PmIsClass(w, WC_ENTRYFIELD) ? EfFromWindow(hwnd) : nullptr;
    if (!ef || !r || offset < 0 || offset >= EfLength(ef))
        return FALSE;
    RECTL area = EfTextArea(ef);
    LONG x = EfTextOrigin(ef, &area) + EfWidth(ef, 0, offset);
    *r = {x, area.yBottom, x + EfCharWidth(ef, ef->text[(size_t)offset]), area.yTop};
    return TRUE;
}

BOOL PmEntryFieldAccReplace(HWND hwnd, LONG first, LONG last, const char *text, LONG n)
{
    PMWND *w = PmWnd(hwnd);
    EFSTATE *ef = w && PmIsClass(w, WC_ENTRYFIELD) ? EfFromWindow(hwnd) : nullptr;
    if (!ef || ef->readOnly)
        return FALSE;
    EfSetSel(ef, first, last);
    return EfReplaceSelection(ef, text ? text : "", text ? n : 0);
}
