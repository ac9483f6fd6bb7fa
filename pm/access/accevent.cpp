// The accessibility listener and the in-memory recorder of events.
#include "accinternal.h"

static PMACCLISTENER s_listener;    // null when nothing listens
static void *s_listenerContext;
static std::vector<PMACCRECORD> s_recorded;

void PmAccSetListener(PMACCLISTENER listener, void *context)
{
    s_listener = listener;
    s_listenerContext = context;
}

BOOL PmAccHasListener(void)
{
    return s_listener != nullptr;
}

void AccEmit(const PMACCEVENT *ev)
{
    if (s_listener)
        s_listener(ev, s_listenerContext);
}

static void AccRecord(const PMACCEVENT *ev, void *)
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
    s_recorded.push_back(std::move(r));
}

void PmAccRecordStart(void)
{
    s_recorded.clear();
    PmAccSetListener(AccRecord, nullptr);
}

void PmAccRecordStop(void)
{
    if (s_listener == AccRecord)
        PmAccSetListener(nullptr, nullptr);
}

const std::vector<PMACCRECORD> &PmAccRecorded(void)
{
    return s_recorded;
}

void PmAccRecordClear(void)
{
    s_recorded.clear();
}

const char *PmAccEventName(ULONG kind)
{
    static const char *const names[] = {
        "?", "focus", "activate", "deactivate", "text-insert", "text-delete", "caret",
        "text-selection", "live", "name", "description", "child-added", "child-removed",
        "selection", "show", "hide", "destroy", "state", "bounds",
    };
    return kind < sizeof names / sizeof names[0] ? names[kind] : "?";
}
