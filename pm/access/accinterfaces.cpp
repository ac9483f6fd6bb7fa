// The interfaces of the objects that do more than show themselves: actions (buttons, list
// rows, menu items), text and editable text (entry fields, the help document), selection
// (list boxes) and hyperlinks (the help document). Each goes through the control's own
// messages, so that it behaves as the keyboard or the mouse would.
#include "accinternal.h"

#include <algorithm>

// What a queued action does when its message comes; the message carries the kind and the
// part (a row, an item, a link).
enum { AI_ACT_CLICK = 1, AI_ACT_ACTIVATE_ROW, AI_ACT_CHOOSE_ITEM, AI_ACT_FOLLOW_LINK };

// ---- actions

static const char *AiActionName(ULONG kind)
{
    switch (kind)
    {
    case AK_BUTTON:   return "click";
    case AK_ROW:      return "activate";
    case AK_MENUITEM: return "click";
    case AK_MENU:     return "click";       // a pull-down opens from its item
    }
    return nullptr;
}

LONG PmAccActionCount(PMACCID id)
{
    ULONG kind = AccKind(id);
    if (kind == AK_MENU && !PmIsTopLevel(AccWnd(id)))
        return 0;                           // a bar is no item
    return AiActionName(kind) ? 1 : 0;
}

std::string PmAccActionName(PMACCID id, LONG index)
{
    if (index != 0 || PmAccActionCount(id) == 0)
        return std::string();
    return AiActionName(AccKind(id));
}

std::string PmAccActionDescription(PMACCID id, LONG index)
{
    if (index != 0 || PmAccActionCount(id) == 0)
        return std::string();
    switch (AccKind(id))
    {
    case AK_BUTTON:   return "Presses the button";
    case AK_ROW:      return "Chooses the row";
    case AK_MENU:     return "Opens the menu";
    }
    return "Chooses the item";
}

static BOOL AiQueue(HWND hwnd, ULONG what, LONG part)
{
    return WinPostMsg(hwnd, PMM_ACCACTION, MPFROMLONG(what), MPFROMLONG(part));
}

BOOL PmAccDoAction(PMACCID id, LONG index)
{
    if (index != 0 || PmAccActionCount(id) == 0)
        return FALSE;
    // a menu's items can be chosen while their pull-down is closed, as its keys can; a
    // row scrolled out of view is chosen as the keys choose it, in a list on the screen
    ULONG kind = AccKind(id);
    HWND hwnd = AccIdWindow(id);
    ULONG s = PmAccStates(kind == AK_ROW ? AccWindowId(hwnd) : id);
    bool needsShowing = kind == AK_BUTTON || kind == AK_ROW;
    if (!(s & PMACCS_ENABLED) || (needsShowing && !(s & PMACCS_SHOWING)))
        return FALSE;
    switch (kind)
    {
    case AK_BUTTON:   return AiQueue(hwnd, AI_ACT_CLICK, 0);
    case AK_ROW:      return AiQueue(hwnd, AI_ACT_ACTIVATE_ROW, AccIdPart(id));
    case AK_MENUITEM: return AiQueue(hwnd, AI_ACT_CHOOSE_ITEM, AccIdPart(id));
    case AK_MENU:
    {
        LONG item = -1;
        HWND opener = PmMenuAccOpener(hwnd, &item);
        return opener && AiQueue(opener, AI_ACT_CHOOSE_ITEM, item);
    }
    }
    return FALSE;
}

void PmAccRunAction(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    LONG part = LONGFROMMP(mp2);
    switch (LONGFROMMP(mp1))
    {
    case AI_ACT_CLICK:
        WinSendMsg(hwnd, BM_CLICK, MPVOID, MPVOID);
        break;
    case AI_ACT_ACTIVATE_ROW:
        // as Enter on the row: the row is selected, and the key goes on to the owner
        WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(part), MPFROMLONG(TRUE));
        WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_NEWLINE));
        break;
    case AI_ACT_CHOOSE_ITEM:
        PmMenuAccChoose(hwnd, part);
        break;
    case AI_ACT_FOLLOW_LINK:
        HelpTextAccFollow(hwnd, part);
        break;
    }
}

// ---- text

BOOL PmAccHasText(PMACCID id)
{
    ULONG kind = AccKind(id);
    return kind == AK_ENTRY || kind == AK_DOCUMENT;
}

// The object's text in code page 437, one byte a character.
static std::string AiText437(PMACCID id)
{
    PMWND *w = AccWnd(id);
    switch (AccKind(id))
    {
    case AK_ENTRY:
        return AccWindowText(w);
    case AK_DOCUMENT:
    {
        std::string text;
        std::vector<HELPACCLINK> links;
        HelpTextAccContent(w->self, &text, &links);
        return text;
    }
    }
    return std::string();
}

std::string PmAccText(PMACCID id)
{
    return AccUtf8(AiText437(id));
}

LONG PmAccTextLength(PMACCID id)
{
    return (LONG)AiText437(id).size();
}

std::string PmAccTextRange(PMACCID id, LONG start, LONG end)
{
    std::string text = AiText437(id);
    LONG n = (LONG)text.size();
    if (end < 0 || end > n)
        end = n;
    start = std::clamp<LONG>(start, 0, n);
    if (end <= start)
        return std::string();
    return AccUtf8(text.substr((size_t)start, (size_t)(end - start)));
}

LONG PmAccCaret(PMACCID id)
{
    switch (AccKind(id))
    {
    case AK_ENTRY:
        return PmEntryFieldAccCaret(AccIdWindow(id));
    case AK_DOCUMENT:
    {
        // at the highlighted link, else at the start
        PMACCLINK l;
        return PmAccLink(id, HelpTextAccFocusLink(AccIdWindow(id)), &l) ? l.start : 0;
    }
    }
    return -1;
}

BOOL PmAccSelection(PMACCID id, LONG *start, LONG *end)
{
    if (!PmAccHasText(id) || !start || !end)
        return FALSE;
    *start = *end = 0;
    if (AccKind(id) != AK_ENTRY)
        return TRUE;
    MRESULT sel = WinSendMsg(AccIdWindow(id), EM_QUERYSEL, MPVOID, MPVOID);
    *start = SHORT1FROMMR(sel);
    *end = SHORT2FROMMR(sel);
    return TRUE;
}

static bool AiInText(PMACCID id, LONG offset)
{
    return offset >= 0 && offset <= PmAccTextLength(id);
}

BOOL PmAccSetCaret(PMACCID id, LONG offset)
{
    return PmAccSetSelection(id, offset, offset);
}

BOOL PmAccSetSelection(PMACCID id, LONG start, LONG end)
{
    if (AccKind(id) != AK_ENTRY || !AiInText(id, start) || !AiInText(id, end))
        return FALSE;
    return WinSendMsg(AccIdWindow(id), EM_SETSEL, MPFROM2SHORT(start, end), MPVOID) ? TRUE : FALSE;
}

BOOL PmAccCharExtents(PMACCID id, LONG offset, BOOL relativeToWindow, PMACCRECT *out)
{
    RECTL r;
    if (AccKind(id) != AK_ENTRY || !PmEntryFieldAccCharRect(AccIdWindow(id), offset, &r))
        return FALSE;
    PMWND *w = AccWnd(id);
    if (r.xRight <= 0 || r.xLeft >= w->cx)
        return FALSE;                       // scrolled out of view
    return AccRectOut(w, &r, relativeToWindow, out);
}

// ---- editable text

BOOL PmAccIsEditable(PMACCID id)
{
    return AccKind(id) == AK_ENTRY && (PmAccStates(id) & PMACCS_EDITABLE) && (PmAccStates(id) & PMACCS_ENABLED);
}

// Control characters are left out, as a paste leaves them out: they would show as symbols.
static std::string AiTypable(const char *utf8)
{
    std::string text = AccCp437(utf8), out;
    for (char c : text)
        if ((unsigned char)c >= 0x20 && c != 0x7F)
            out += c;
    return out;
}

static BOOL AiReplace(PMACCID id, LONG start, LONG end, const std::string &cp437)
{
    if (!PmAccIsEditable(id) || !AiInText(id, start) || !AiInText(id, end) || end < start)
        return FALSE;
    return PmEntryFieldAccReplace(AccIdWindow(id), start, end, cp437.data(), (LONG)cp437.size());
}

BOOL PmAccSetText(PMACCID id, const char *utf8)
{
    return AiReplace(id, 0, PmAccTextLength(id), AiTypable(utf8));
}

BOOL PmAccInsertText(PMACCID id, LONG offset, const char *utf8)
{
    return AiReplace(id, offset, offset, AiTypable(utf8));
}

BOOL PmAccDeleteText(PMACCID id, LONG start, LONG end)
{
    LONG n = PmAccTextLength(id);
    if (end < 0 || end > n)
        end = n;
    return AiReplace(id, start, end, std::string());
}

// Selects [start, end) and sends a clipboard message; the selection is put back after a copy.
static BOOL AiClipboard(PMACCID id, LONG start, LONG end, ULONG msg)
{
    if (AccKind(id) != AK_ENTRY || !AiInText(id, start) || !AiInText(id, end))
        return FALSE;
    HWND hwnd = AccIdWindow(id);
    MRESULT before = WinSendMsg(hwnd, EM_QUERYSEL, MPVOID, MPVOID);
    WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(start, end), MPVOID);
    BOOL done = WinSendMsg(hwnd, msg, MPVOID, MPVOID) ? TRUE : FALSE;
    if (msg == EM_COPY)
        WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(SHORT1FROMMR(before), SHORT2FROMMR(before)), MPVOID);
    return done;
}

BOOL PmAccCopyText(PMACCID id, LONG start, LONG end)
{
    return AiClipboard(id, start, end, EM_COPY);
}

BOOL PmAccCutText(PMACCID id, LONG start, LONG end)
{
    return PmAccIsEditable(id) && AiClipboard(id, start, end, EM_CUT);
}

BOOL PmAccPasteText(PMACCID id, LONG offset)
{
    return PmAccIsEditable(id) && AiClipboard(id, offset, offset, EM_PASTE);
}

// ---- selection

BOOL PmAccHasSelection(PMACCID id)
{
    return AccKind(id) == AK_LIST;
}

static LONG AiSelectedRow(PMACCID id)
{
    if (AccKind(id) != AK_LIST)
        return LIT_NONE;
    return (LONG)(intptr_t)WinSendMsg(AccIdWindow(id), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID);
}

LONG PmAccSelectedCount(PMACCID id)
{
    return AiSelectedRow(id) >= 0 ? 1 : 0;
}

PMACCID PmAccSelectedChild(PMACCID id, LONG index)
{
    LONG row = AiSelectedRow(id);
    return index == 0 && row >= 0 ? AccId(AccIdWindow(id), row) : PMACC_NONE;
}

BOOL PmAccIsChildSelected(PMACCID id, LONG childIndex)
{
    return childIndex >= 0 && AiSelectedRow(id) == childIndex;
}

BOOL PmAccSelectChild(PMACCID id, LONG childIndex)
{
    if (AccKind(id) != AK_LIST || childIndex < 0 || childIndex >= PmAccChildCount(id))
        return FALSE;
    return WinSendMsg(AccIdWindow(id), LM_SELECTITEM, MPFROMSHORT(childIndex), MPFROMLONG(TRUE)) ? TRUE : FALSE;
}

BOOL PmAccDeselectChild(PMACCID id, LONG childIndex)
{
    if (!PmAccIsChildSelected(id, childIndex))
        return FALSE;
    return WinSendMsg(AccIdWindow(id), LM_SELECTITEM, MPFROMSHORT(childIndex), MPFROMLONG(FALSE)) ? TRUE : FALSE;
}

BOOL PmAccClearSelection(PMACCID id)
{
    if (AccKind(id) != AK_LIST)
        return FALSE;
    return WinSendMsg(AccIdWindow(id), LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE)) ? TRUE : FALSE;
}

// ---- hyperlinks

static bool AiLinks(PMACCID id, std::vector<HELPACCLINK> *links)
{
    std::string text;
    return AccKind(id) == AK_DOCUMENT && HelpTextAccContent(AccIdWindow(id), &text, links);
}

LONG PmAccLinkCount(PMACCID id)
{
    std::vector<HELPACCLINK> links;
    return AiLinks(id, &links) ? (LONG)links.size() : 0;
}

BOOL PmAccLink(PMACCID id, LONG index, PMACCLINK *out)
{
    std::vector<HELPACCLINK> links;
    if (!out || !AiLinks(id, &links) || index < 0 || index >= (LONG)links.size())
        return FALSE;
    const HELPACCLINK &l = links[(size_t)index];
    out->start = l.start;
    out->end = l.end;
    out->target = "help:panel/" + std::to_string(l.panel);
    return TRUE;
}

LONG PmAccLinkIndexAt(PMACCID id, LONG offset)
{
    std::vector<HELPACCLINK> links;
    if (!AiLinks(id, &links))
        return -1;
    for (size_t i = 0; i < links.size(); i++)
        if (offset >= links[i].start && offset < links[i].end)
            return (LONG)i;
    return -1;
}

BOOL PmAccLinkActivate(PMACCID id, LONG index)
{
    if (index < 0 || index >= PmAccLinkCount(id) || !(PmAccStates(id) & PMACCS_ENABLED))
        return FALSE;
    return AiQueue(AccIdWindow(id), AI_ACT_FOLLOW_LINK, index);
}
