// The model's events as the accessibility bus's signals. Each is the Event interface's
// signal on the object's path, with its detail, two numbers and one value ("siiva{sv}"; the
// last, properties for a client's cache, stays empty), as clients read them:
//   focus               object:state-changed:focused 1 (and 0 on the object that had it)
//   activate/deactivate window:activate / window:deactivate, object:state-changed:active
//   text insert/delete  object:text-changed:insert / :delete with the offset, length and text
//   caret, selection    object:text-caret-moved, object:text-selection-changed
//   live text           object:announcement with the politeness and the text: what a screen
//                       reader speaks of a control that has no focus
//   name, description   object:property-change:accessible-name / :accessible-description
//   children            object:children-changed:add / :remove with the index and the child
//   list selection      object:selection-changed
//   shown, hidden       object:state-changed:showing (and visible); a top-level window shown
//                       is also window:create
//   destroyed           object:state-changed:defunct; a top-level window also window:destroy
//   state               object:state-changed:<its name>
//   bounds              object:bounds-changed with the new extents
#include "atspiinternal.h"

#include <cstring>

static PMACCID SeFocused;       // the object last said to have the focus; PMACC_NONE none

struct SEVALUE                  // the signal's value ("v")
{
    char        kind;           // 'i' the number 0, 's' text, 'o' an object, 'r' a rectangle
    const char *text;
    PMACCID     object;
    PMACCRECT   rect;
};

static SEVALUE SeValue(char kind, const char *text = nullptr, PMACCID object = PMACC_NONE)
{
    SEVALUE v = {kind, text, object, {0, 0, 0, 0}};
    return v;
}

static const char SE_OBJECT[] = "org.a11y.atspi.Event.Object";
static const char SE_WINDOW[] = "org.a11y.atspi.Event.Window";

static void SeSend(PMACCID source, const char *iface, const char *member, const char *detail,
                   int32_t detail1, int32_t detail2, const SEVALUE &value)
{
    const ATSPISDBUS *s = AtspiLib();
    sd_bus *bus = AtspiBus();
    if (!s || !bus)
        return;
    std::string path = AtspiPathOf(source);
    sd_bus_message *m = nullptr;
    int r = s->message_new_signal(bus, &m, path.c_str(), iface, member);
    if (r >= 0)
        r = s->message_append(m, "sii", detail, detail1, detail2);
    switch (value.kind)
    {
    case 's':
        if (r >= 0)
            r = s->message_append(m, "v", "s", value.text ? value.text : "");
        break;
    case 'o':
        if (r >= 0)
            r = s->message_open_container(m, 'v', "(so)");
        if (r >= 0)
            r = AtspiAppendRef(m, value.object);
        if (r >= 0)
            r = s->message_close_container(m);
        break;
    case 'r':
        if (r >= 0)
            r = s->message_append(m, "v", "(iiii)", (int32_t)value.rect.x, (int32_t)value.rect.y,
                                  (int32_t)value.rect.cx, (int32_t)value.rect.cy);
        break;
    default:
        if (r >= 0)
            r = s->message_append(m, "v", "i", (int32_t)0);
        break;
    }
    if (r >= 0)
        r = s->message_open_container(m, 'a', "{sv}");
    if (r >= 0)
        r = s->message_close_container(m);
    // a signal that cannot be sent now (the client does not read) is dropped, not waited for
    if (r >= 0)
        s->send(bus, m, nullptr);
    if (m)
        s->message_unref(m);
}

static void SeState(PMACCID source, const char *name, bool on)
{
    SeSend(source, SE_OBJECT, "StateChanged", name, on ? 1 : 0, 0, SeValue('i'));
}

static void SeStateBit(PMACCID source, ULONG bit, bool on)
{
    for (int which = 0; const char *name = AtspiStateName(bit, which); which++)
        SeState(source, name, on);
}

static bool SeTopLevel(PMACCID id)
{
    return id != PMACC_NONE && PmAccParent(id) == PmAccApplication();
}

static void SeFocus(PMACCID source)
{
    if (source == SeFocused)
        return;
    if (SeFocused != PMACC_NONE && PmAccIsValid(SeFocused))
        SeState(SeFocused, "focused", false);
    SeFocused = source;
    SeState(source, "focused", true);
}

static void SeListener(const PMACCEVENT *ev, void *)
{
    PMACCID source = ev->source;
    SEVALUE text = SeValue('s', ev->text);
    switch (ev->kind)
    {
    case PMACCE_FOCUS:
        SeFocus(source);
        break;
    case PMACCE_ACTIVATE:
    case PMACCE_DEACTIVATE:
    {
        bool on = ev->kind == PMACCE_ACTIVATE;
        std::string name = PmAccName(source);
        SeSend(source, SE_WINDOW, on ? "Activate" : "Deactivate", "", 0, 0, SeValue('s', name.c_str()));
        SeState(source, "active", on);
        break;
    }
    case PMACCE_TEXT_INSERT:
    case PMACCE_TEXT_DELETE:
        SeSend(source, SE_OBJECT, "TextChanged", ev->kind == PMACCE_TEXT_INSERT ? "insert" : "delete",
               ev->offset, ev->length, text);
        break;
    case PMACCE_CARET:
        SeSend(source, SE_OBJECT, "TextCaretMoved", "", ev->offset, 0, SeValue('i'));
        break;
    case PMACCE_TEXT_SELECTION:
        SeSend(source, SE_OBJECT, "TextSelectionChanged", "", 0, 0, SeValue('i'));
        break;
    case PMACCE_LIVE:
    {
        // the bus numbers politeness 1 polite, 2 assertive
        int32_t politeness = ev->politeness == ACCLIVE_ASSERTIVE ? 2 : 1;
        SeSend(source, SE_OBJECT, "Announcement", "", politeness, 0, text);
        break;
    }
    case PMACCE_NAME:
        SeSend(source, SE_OBJECT, "PropertyChange", "accessible-name", 0, 0, text);
        break;
    case PMACCE_DESCRIPTION:
        SeSend(source, SE_OBJECT, "PropertyChange", "accessible-description", 0, 0, text);
        break;
    case PMACCE_CHILD_ADDED:
    case PMACCE_CHILD_REMOVED:
        SeSend(source, SE_OBJECT, "ChildrenChanged", ev->kind == PMACCE_CHILD_ADDED ? "add" : "remove",
               ev->offset, 0, SeValue('o', nullptr, ev->child));
        break;
    case PMACCE_SELECTION:
        SeSend(source, SE_OBJECT, "SelectionChanged", "", 0, 0, SeValue('i'));
        break;
    case PMACCE_SHOW:
        SeState(source, "showing", true);
        SeState(source, "visible", true);
        if (SeTopLevel(source))
        {
            std::string name = PmAccName(source);
            SeSend(source, SE_WINDOW, "Create", "", 0, 0, SeValue('s', name.c_str()));
        }
        break;
    case PMACCE_HIDE:
        SeState(source, "showing", false);
        SeState(source, "visible", false);
        break;
    case PMACCE_DESTROY:
        if (SeTopLevel(source))
        {
            std::string name = PmAccName(source);
            SeSend(source, SE_WINDOW, "Destroy", "", 0, 0, SeValue('s', name.c_str()));
        }
        SeState(source, "defunct", true);
        if (source == SeFocused)
            SeFocused = PMACC_NONE;
        break;
    case PMACCE_STATE:
        // the focus is said once on each side, whichever of its events comes first
        if (ev->state == PMACCS_FOCUSED && ev->value)
            SeFocus(source);
        else if (ev->state == PMACCS_FOCUSED)
        {
            if (source == SeFocused)
            {
                SeFocused = PMACC_NONE;
                SeState(source, "focused", false);
            }
        }
        else
            SeStateBit(source, ev->state, ev->value != FALSE);
        break;
    case PMACCE_BOUNDS:
    {
        SEVALUE rect = SeValue('r');
        if (!PmAccExtents(source, FALSE, &rect.rect))
            rect.rect = {0, 0, 0, 0};
        SeSend(source, SE_OBJECT, "BoundsChanged", "", 0, 0, rect);
        break;
    }
    }
}

// A key press or release, to the registry, which shows it to the screen readers that listen
// for keys (their key echo, their own commands). Sent without waiting for the answer: the
// program takes its keys at once whatever a reader does with them, so a key a reader says it
// consumed still reaches the program.
static void SeKey(const PMKEYREPORT *key)
{
    const ATSPISDBUS *s = AtspiLib();
    sd_bus *bus = AtspiBus();
    if (!s || !bus || !key)
        return;
    char text[sizeof key->text + 1];
    memcpy(text, key->text, sizeof key->text);
    text[sizeof key->text] = '\0';
    // type: 0 pressed, 1 released; id: the key symbol; then the key code, the modifier mask,
    // the time, the text and whether it is text
    s->call_method_async(bus, nullptr, "org.a11y.atspi.Registry", ATSPI_DEC_PATH, "org.a11y.atspi.DeviceEventController",
                         "NotifyListenersSync", nullptr, nullptr, "(uinnisb)", (uint32_t)(key->released ? 1 : 0),
                         (int32_t)key->keysym, (int16_t)key->keycode, (int16_t)key->modifiers,
                         (int32_t)key->timeMs, text, key->isText ? 1 : 0);
}

void AtspiEventsStart(void)
{
    SeFocused = PMACC_NONE;
    PmAccSetListener(SeListener, nullptr);
    PmBackend()->setKeyReport(SeKey);
}

void AtspiEventsStop(void)
{
    PmBackend()->setKeyReport(nullptr);
    PmAccSetListener(nullptr, nullptr);
    SeFocused = PMACC_NONE;
}
