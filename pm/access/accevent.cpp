// The accessibility listener, the hooks through which the window layer reports changes, and
// the in-memory recorder of events. Every hook returns at once when nothing listens, so
// that a program without an assistive client pays one test per change.
#include "accinternal.h"

#include <cerrno>

static PMACCLISTENER AeListener;    // null when nothing listens
static void *AeListenerContext;
static std::vector<PMACCRECORD> AeRecorded;

void PmAccSetListener(PMACCLISTENER listener, void *context)
{
    AeListener = listener;
    AeListenerContext = context;
}

BOOL PmAccHasListener(void)
{
    return AeListener != nullptr;
}

void AccEmit(const PMACCEVENT *ev)
{
    if (AeListener)
        AeListener(ev, AeListenerContext);
}

static PMACCEVENT AeEvent(ULONG kind, PMACCID source)
{
    PMACCEVENT ev = {};
    ev.kind = kind;
    ev.source = source;
    ev.text = "";
    return ev;
}

void AccEmitSimple(ULONG kind, PMACCID source)
{
    PMACCEVENT ev = AeEvent(kind, source);
    AccEmit(&ev);
}

void AccEmitState(PMACCID source, ULONG state, BOOL value)
{
    PMACCEVENT ev = AeEvent(PMACCE_STATE, source);
    ev.state = state;
    ev.value = value;
    AccEmit(&ev);
}

void AccEmitText(ULONG kind, PMACCID source, LONG offset, LONG length, const std::string &utf8)
{
    PMACCEVENT ev = AeEvent(kind, source);
    ev.offset = offset;
    ev.length = length;
    ev.text = utf8.c_str();
    AccEmit(&ev);
}

void AccEmitChild(ULONG kind, PMACCID parent, PMACCID child, LONG index)
{
    PMACCEVENT ev = AeEvent(kind, parent);
    ev.child = child;
    ev.offset = index;
    AccEmit(&ev);
}

// The object of a window the model shows, or none (also when nothing listens).
static PMACCID AeHooked(HWND hwnd)
{
    return AeListener ? PmAccFromWindow(hwnd) : PMACC_NONE;
}

// ---- the application's name

std::string PmAccApplicationName(void)
{
    return program_invocation_short_name ? program_invocation_short_name : "";
}

// ---- hooks of the window layer

void PmAccWindowCreated(HWND hwnd)
{
    PMACCID id = AeHooked(hwnd);
    // a pull-down is made before the item that opens it, so that it has no place yet: it is
    // told of as it shows
    if (!id || (PmAccRole(id) == PMACCR_MENU && PmIsTopLevel(PmWnd(hwnd))))
        return;
    AccEmitChild(PMACCE_CHILD_ADDED, PmAccParent(id), id, PmAccIndexInParent(id));
}

void PmAccWindowDestroying(HWND hwnd)
{
    PMACCID id = AeHooked(hwnd);
    if (!id)
        return;
    AccEmitSimple(PMACCE_DESTROY, id);
    // only the top of a tree that goes leaves its parent; its children go with it
    PMWND *parent = PmWnd(PmWnd(hwnd)->parent);
    if (parent && parent->destroying)
        return;
    AccEmitChild(PMACCE_CHILD_REMOVED, PmAccParent(id), id, PmAccIndexInParent(id));
}

void PmAccWindowShown(HWND hwnd, bool shown)
{
    PMACCID id = AeHooked(hwnd);
    if (id)
        AccEmitSimple(shown ? PMACCE_SHOW : PMACCE_HIDE, id);
}

// The objects under id whose enabled state is now enabled, as it follows their window's.
static void AeDescendantsEnabled(PMACCID id, bool enabled)
{
    std::vector<PMACCID> kids;
    PmAccChildren(id, &kids);
    for (PMACCID kid : kids)
    {
        if (((PmAccStates(kid) & PMACCS_ENABLED) != 0) == enabled)
            AccEmitState(kid, PMACCS_ENABLED, enabled);
        AeDescendantsEnabled(kid, enabled);
    }
}

// A disabled window's controls are disabled with it (and come back with it, save those
// disabled on their own): a client that read them before hears of each.
void PmAccWindowEnabled(HWND hwnd, bool enabled)
{
    PMACCID id = AeHooked(hwnd);
    if (!id)
        return;
    AccEmitState(id, PMACCS_ENABLED, enabled);
    AeDescendantsEnabled(id, enabled);
}

void PmAccWindowMoved(HWND hwnd)
{
    PMACCID id = AeHooked(hwnd);
    if (id)
        AccEmitSimple(PMACCE_BOUNDS, id);
}

void PmAccFocusChanged(HWND old, HWND now)
{
    if (!AeListener)
        return;
    if (PMACCID o = PmAccFromWindow(old))
        AccEmitState(o, PMACCS_FOCUSED, FALSE);
    PMACCID n = PmAccFromWindow(now);
    if (!n)
        return;
    AccEmitSimple(PMACCE_FOCUS, n);
    // a pull-down or a list takes the keyboard for its highlighted item or selected row,
    // where a reader's focus goes
    PMMENUACCITEM it;
    for (LONG i = 0; PmAccRole(n) == PMACCR_MENU && PmMenuAccItem(now, i, &it); i++)
        if (it.hilited)
            AccEmitSimple(PMACCE_FOCUS, PmAccChild(n, i));
    if (PMACCID row = PmAccHasSelection(n) ? PmAccSelectedChild(n, 0) : PMACC_NONE)
        AccEmitSimple(PMACCE_FOCUS, row);
}

void PmAccActivationChanged(HWND old, HWND now)
{
    if (!AeListener)
        return;
    if (PMACCID o = PmAccFromWindow(old))
        AccEmitSimple(PMACCE_DEACTIVATE, o);
    if (PMACCID n = PmAccFromWindow(now))
        AccEmitSimple(PMACCE_ACTIVATE, n);
}

// A live control's new text, to be announced as its politeness asks. A control that is not
// showing (its window is being filled before it shows, or is hidden) announces nothing: its
// text is read with the window when it shows.
static void AeEmitLive(PMACCID id)
{
    ULONG live = PmAccLive(id);
    if (live == ACCLIVE_OFF || !(PmAccStates(id) & PMACCS_SHOWING))
        return;
    std::string text = PmAccHasText(id) ? PmAccText(id) : PmAccName(id);
    PMACCEVENT ev = AeEvent(PMACCE_LIVE, id);
    ev.politeness = live;
    ev.text = text.c_str();
    AccEmit(&ev);
}

void PmAccTextChanged(HWND hwnd, const std::string &before, const std::string &after)
{
    PMACCID id = AeHooked(hwnd);
    if (!id || before == after)
        return;
    // the change as one deletion and one insertion between the parts that stayed
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        head++;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        tail++;
    size_t gone = before.size() - head - tail, added = after.size() - head - tail;
    if (gone)
        AccEmitText(PMACCE_TEXT_DELETE, id, (LONG)head, (LONG)gone, AccUtf8(before.substr(head, gone)));
    if (added)
        AccEmitText(PMACCE_TEXT_INSERT, id, (LONG)head, (LONG)added, AccUtf8(after.substr(head, added)));
    AeEmitLive(id);
}

void PmAccCaretMoved(HWND hwnd, LONG caret, bool selectionChanged)
{
    PMACCID id = AeHooked(hwnd);
    if (!id)
        return;
    if (selectionChanged)
        AccEmitSimple(PMACCE_TEXT_SELECTION, id);
    PMACCEVENT ev = AeEvent(PMACCE_CARET, id);
    ev.offset = caret;
    AccEmit(&ev);
}

void PmAccWindowTextSet(HWND hwnd)
{
    PMACCID id = AeHooked(hwnd);
    if (!id)
        return;
    // a name of its own hides the text from a screen reader's name
    if (PmWnd(hwnd)->accName.empty())
        AccEmitText(PMACCE_NAME, id, 0, 0, PmAccName(id));
    AeEmitLive(id);
}

void PmAccListSelectionChanged(HWND list)
{
    PMACCID id = AeHooked(list);
    if (!id)
        return;
    AccEmitSimple(PMACCE_SELECTION, id);
    // the keys move the focus from row to row
    PMACCID row = PmAccSelectedChild(id, 0);
    if (row && PmFocus() == list)
        AccEmitSimple(PMACCE_FOCUS, row);
}

// Rows come and go as children of a list that is showing; a list filled before it shows is
// read whole when it does.
void PmAccListRowChanged(HWND list, LONG index, bool added)
{
    PMACCID id = AeHooked(list);
    if (!id || !(PmAccStates(id) & PMACCS_SHOWING))
        return;
    AccEmitChild(added ? PMACCE_CHILD_ADDED : PMACCE_CHILD_REMOVED, id, PmAccChild(id, index), index);
}

void PmAccMenuHilited(HWND menu, LONG index)
{
    PMACCID id = AeHooked(menu);
    if (!id || index < 0)
        return;
    PMACCID item = PmAccChild(id, index);
    AccEmitState(item, PMACCS_SELECTED, TRUE);
    if (PmFocus() == menu)
        AccEmitSimple(PMACCE_FOCUS, item);
}

void PmAccDocumentLoaded(HWND client)
{
    PMACCID id = AeHooked(client);
    if (id)
        AccEmitSimple(PMACCE_DOCUMENT_LOAD, id);
}

// A highlighted link is where the document's caret is: a reader reads the link from there.
void PmAccDocumentLinkFocused(HWND client, LONG link)
{
    PMACCID id = AeHooked(client);
    PMACCLINK l;
    if (!id || !PmAccLink(id, link, &l))
        return;
    PMACCEVENT ev = AeEvent(PMACCE_CARET, id);
    ev.offset = l.start;
    AccEmit(&ev);
}

// ---- the recorder

static void AeRecord(const PMACCEVENT *ev, void *)
{
    PMACCRECORD r;
    r.kind = ev->kind;
    r.source = ev->source;
    r.child = ev->child;
    r.offset = ev->offset;
    r.length = ev->length;
    r.state = ev->state;
    r.value = ev->value;
    r.politeness = ev->politeness;
    r.text = ev->text ? ev->text : "";
    r.role = PmAccRole(ev->source);
    r.name = PmAccName(ev->source);
    if (ev->child)
        r.childName = PmAccName(ev->child);
    AeRecorded.push_back(std::move(r));
}

void PmAccRecordStart(void)
{
    AeRecorded.clear();
    PmAccSetListener(AeRecord, nullptr);
}

void PmAccRecordStop(void)
{
    if (AeListener == AeRecord)
        PmAccSetListener(nullptr, nullptr);
}

const std::vector<PMACCRECORD> &PmAccRecorded(void)
{
    return AeRecorded;
}

void PmAccRecordClear(void)
{
    AeRecorded.clear();
}

const char *PmAccEventName(ULONG kind)
{
    static const char *const names[] = {
        "?", "focus", "activate", "deactivate", "text-insert", "text-delete", "caret",
        "text-selection", "live", "name", "description", "child-added", "child-removed",
        "selection", "show", "hide", "destroy", "state", "bounds", "document-load",
    };
    return kind < sizeof names / sizeof names[0] ? names[kind] : "?";
}
