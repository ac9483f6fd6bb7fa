// Answers the AT-SPI2 requests of assistive clients from the accessible model: finds the
// object a path names, checks the request and hands it to its method's handler (those of an
// object's own interfaces and of the help text's link objects are atspiobjectserve.cpp's,
// those of the text interfaces atspitextserve.cpp's), and answers the D-Bus properties of
// each and the cache itself. Every request is checked before it is read: an unknown path, a
// stale object, an interface the object does not offer, an unknown method or arguments of
// another signature get a D-Bus error, never an answer about something else.
#include "atspiinternal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const ATSPISDBUS &Ao(void)
{
    return *AtspiLib();
}

// ---- paths and references
//
// An object's path is the prefix and its id in hexadecimal. A link of a text has two: its
// anchor, an accessible object of role link (the text's path, "_" and the link's index), and
// its Hyperlink object ("_h" and the index). Clients keep one object a path, so the two
// cannot share one.

std::string AtspiPathOf(PMACCID id)
{
    if (id == PMACC_NONE)
        return ATSPI_NULL_PATH;
    if (id == PmAccApplication())
        return ATSPI_ROOT_PATH;
    char buf[64];
    snprintf(buf, sizeof buf, ATSPI_PATH_PREFIX "/%llx", (unsigned long long)id);
    return buf;
}

LONG AtspiLinkIndex(LONG link)
{
    return link >= ATSPI_HYPER ? link - ATSPI_HYPER : link;
}

std::string AtspiLinkPath(PMACCID id, LONG link)
{
    char buf[32];
    snprintf(buf, sizeof buf, link >= ATSPI_HYPER ? "_h%ld" : "_%ld", (long)AtspiLinkIndex(link));
    return AtspiPathOf(id) + buf;
}

// Reads the hexadecimal id at s up to end (1 to 16 digits, nothing else).
static bool AoParseId(const char *s, const char *end, PMACCID *out)
{
    if (end <= s || end - s > 16)
        return false;
    PMACCID id = 0;
    for (const char *p = s; p < end; p++)
    {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else
            return false;
        id = id << 4 | (PMACCID)digit;
    }
    *out = id;
    return true;
}

// What a path names: an object (link -1), a link's anchor (its index) or its Hyperlink
// object (ATSPI_HYPER + its index); false for anything else.
static bool AoParsePath(const char *path, PMACCID *id, LONG *link)
{
    static const char prefix[] = ATSPI_PATH_PREFIX "/";
    *id = PMACC_NONE;
    *link = -1;
    if (!path || strncmp(path, prefix, sizeof prefix - 1) != 0)
        return false;
    const char *rest = path + sizeof prefix - 1;
    if (strcmp(rest, "root") == 0)
    {
        *id = PmAccApplication();
        return *id != PMACC_NONE;
    }
    const char *under = strchr(rest, '_');
    const char *end = under ? under : rest + strlen(rest);
    PMACCID found;
    if (!AoParseId(rest, end, &found) || !PmAccIsValid(found) || found == PmAccApplication())
        return false;
    if (under)
    {
        bool hyper = under[1] == 'h';
        const char *digits = under + (hyper ? 2 : 1);
        char *stop = nullptr;
        long index = strtol(digits, &stop, 10);
        if (*digits < '0' || *digits > '9' || *stop || index < 0 || index >= PmAccLinkCount(found))
            return false;
        *link = (LONG)index + (hyper ? ATSPI_HYPER : 0);
    }
    *id = found;
    return true;
}

PMACCID AtspiObjectFromPath(const char *path)
{
    PMACCID id;
    LONG link;
    return AoParsePath(path, &id, &link) && link < 0 ? id : PMACC_NONE;
}

int AtspiAppendRef(sd_bus_message *m, PMACCID id)
{
    std::string path = AtspiPathOf(id);
    return Ao().message_append(m, "(so)", id == PMACC_NONE ? "" : AtspiUniqueName(), path.c_str());
}

// ---- roles and states

uint32_t AtspiRoleOf(PMACCID id)
{
    static const uint32_t roles[PMACCR_COUNT] = {
        0,      // PMACCR_INVALID: invalid
        75,     // PMACCR_APPLICATION: application
        23,     // PMACCR_FRAME: frame
        16,     // PMACCR_DIALOG: dialog
        2,      // PMACCR_ALERT: alert
        43,     // PMACCR_PUSH_BUTTON: push button
        7,      // PMACCR_CHECK_BOX: check box
        44,     // PMACCR_RADIO_BUTTON: radio button
        79,     // PMACCR_ENTRY: entry
        29,     // PMACCR_LABEL: label
        39,     // PMACCR_PANEL: panel
        26,     // PMACCR_ICON: icon
        31,     // PMACCR_LIST: list
        32,     // PMACCR_LIST_ITEM: list item
        33,     // PMACCR_MENU: menu
        34,     // PMACCR_MENU_BAR: menu bar
        35,     // PMACCR_MENU_ITEM: menu item
        50,     // PMACCR_SEPARATOR: separator
        94,     // PMACCR_DOCUMENT: document text
        48,     // PMACCR_SCROLL_BAR: scroll bar
    };
    ULONG role = PmAccRole(id);
    return role < PMACCR_COUNT ? roles[role] : 0;
}

struct AOSTATE                  // one model state and the AT-SPI state it is
{
    ULONG       bit;            // PMACCS_
    uint32_t    atspi;          // the AT-SPI state's number
    const char *name;           // its name in state-changed events
};

static const AOSTATE AO_STATES[] = {
    {PMACCS_ENABLED, 8, "enabled"},
    {PMACCS_ENABLED, 24, "sensitive"},
    {PMACCS_FOCUSABLE, 11, "focusable"},
    {PMACCS_FOCUSED, 12, "focused"},
    {PMACCS_ACTIVE, 1, "active"},
    {PMACCS_SHOWING, 25, "showing"},
    {PMACCS_VISIBLE, 30, "visible"},
    {PMACCS_MODAL, 16, "modal"},
    {PMACCS_EDITABLE, 7, "editable"},
    {PMACCS_READ_ONLY, 43, "read-only"},
    {PMACCS_SELECTED, 23, "selected"},
    {PMACCS_DEFAULT, 39, "is-default"},
    {PMACCS_SELECTABLE, 22, "selectable"},
    {PMACCS_SINGLE_LINE, 26, "single-line"},
    {PMACCS_MULTI_LINE, 17, "multi-line"},
    {PMACCS_CHECKED, 4, "checked"},
    {PMACCS_RESIZABLE, 21, "resizable"},
    {PMACCS_ICONIFIED, 15, "iconified"},
};

void AtspiStatesOf(PMACCID id, uint32_t words[2])
{
    words[0] = words[1] = 0;
    ULONG states = PmAccStates(id);
    for (const AOSTATE &s : AO_STATES)
        if (states & s.bit)
            words[s.atspi / 32] |= 1u << (s.atspi % 32);
}

const char *AtspiStateName(ULONG bit, int which)
{
    int seen = 0;
    for (const AOSTATE &s : AO_STATES)
        if (s.bit == bit && seen++ == which)
            return s.name;
    return nullptr;
}

// ---- which interfaces an object offers

static const char *const AO_IFACE_NAMES[ATSPI_IF_COUNT] = {
    "org.a11y.atspi.Accessible",
    "org.a11y.atspi.Application",
    "org.a11y.atspi.Component",
    "org.a11y.atspi.Action",
    "org.a11y.atspi.Text",
    "org.a11y.atspi.EditableText",
    "org.a11y.atspi.Selection",
    "org.a11y.atspi.Hypertext",
    "org.a11y.atspi.Document",
    "org.a11y.atspi.Hyperlink",
    "org.freedesktop.DBus.Properties",
};

static int AoIfaceFromName(const char *name)
{
    for (int i = 0; i < ATSPI_IF_COUNT; i++)
        if (name && strcmp(name, AO_IFACE_NAMES[i]) == 0)
            return i;
    return -1;
}

static bool AoOffers(PMACCID id, LONG link, int iface)
{
    if (iface == ATSPI_IF_PROPERTIES)
        return true;
    if (link >= ATSPI_HYPER)
        return iface == ATSPI_IF_HYPERLINK;
    if (link >= 0)
        return iface == ATSPI_IF_ACCESSIBLE || iface == ATSPI_IF_ACTION;
    bool app = id == PmAccApplication();
    switch (iface)
    {
    case ATSPI_IF_ACCESSIBLE:    return true;
    case ATSPI_IF_APPLICATION:   return app;
    case ATSPI_IF_COMPONENT:     return !app;
    case ATSPI_IF_ACTION:        return !app && PmAccActionCount(id) > 0;
    case ATSPI_IF_TEXT:          return !app && PmAccHasText(id);
    case ATSPI_IF_EDITABLE_TEXT: return !app && PmAccIsEditable(id);
    case ATSPI_IF_SELECTION:     return !app && PmAccHasSelection(id);
    case ATSPI_IF_HYPERTEXT:     return !app && PmAccLinkCount(id) > 0;
    case ATSPI_IF_DOCUMENT:      return !app && PmAccRole(id) == PMACCR_DOCUMENT;
    }
    return false;
}

const char *AtspiInterfaceName(int iface)
{
    return iface >= 0 && iface < ATSPI_IF_COUNT ? AO_IFACE_NAMES[iface] : nullptr;
}

int AtspiAppendInterfaces(sd_bus_message *m, PMACCID id)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(m, 'a', "s");
    for (int i = 0; r >= 0 && i < ATSPI_IF_HYPERLINK; i++)
        if (AoOffers(id, -1, i))
            r = s.message_append_basic(m, 's', AO_IFACE_NAMES[i]);
    return r < 0 ? r : s.message_close_container(m);
}

// ---- the request being answered

int AtspiReplyBool(ATSPICALL &c, bool b)
{
    int v = b ? 1 : 0;
    return Ao().message_append_basic(c.reply, 'b', &v);
}

int AtspiReplyInt(ATSPICALL &c, int32_t v)
{
    return Ao().message_append_basic(c.reply, 'i', &v);
}

int AtspiReplyString(ATSPICALL &c, const std::string &v)
{
    return Ao().message_append_basic(c.reply, 's', v.c_str());
}

int AtspiReadInts(ATSPICALL &c, int32_t *a, int32_t *b, int32_t *d)
{
    if (d)
        return Ao().message_read(c.call, "iii", a, b, d);
    if (b)
        return Ao().message_read(c.call, "ii", a, b);
    return Ao().message_read(c.call, "i", a);
}

int AtspiReplyNoAttributes(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "{ss}");
    return r < 0 ? r : s.message_close_container(c.reply);
}

// Moving and sizing windows, and scrolling, are the user's: refused.
int AtspiReplyFalse(ATSPICALL &c)
{
    return AtspiReplyBool(c, false);
}

int AtspiPropOne(sd_bus_message *m, PMACCID, LONG)
{
    int32_t n = 1;
    return Ao().message_append_basic(m, 'i', &n);
}

// ---- properties

static int AoAppendProperty(sd_bus_message *m, const ATSPIPROPERTY &p, PMACCID id, LONG link)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(m, 'v', p.type);
    if (r >= 0)
        r = p.get(m, id, AtspiLinkIndex(link));
    return r < 0 ? r : s.message_close_container(m);
}

// The property tables of a path's object: a link's, or an object's two.
struct AOTABLE
{
    const ATSPIPROPERTY *rows;
    size_t               count;
};

static int AoPropertyTables(const ATSPICALL &c, AOTABLE out[2])
{
    if (c.link >= 0)
    {
        out[0] = {AtspiLinkProperties, AtspiLinkPropertyCount};
        return 1;
    }
    out[0] = {AtspiObjectProperties, AtspiObjectPropertyCount};
    out[1] = {AtspiTextProperties, AtspiTextPropertyCount};
    return 2;
}

static int AoPropertiesGet(ATSPICALL &c)
{
    const char *ifaceName, *name;
    int r = Ao().message_read(c.call, "ss", &ifaceName, &name);
    if (r < 0)
        return r;
    int iface = AoIfaceFromName(ifaceName);
    AOTABLE tables[2];
    int n = AoPropertyTables(c, tables);
    for (int t = 0; t < n; t++)
        for (size_t i = 0; i < tables[t].count; i++)
        {
            const ATSPIPROPERTY &p = tables[t].rows[i];
            if (p.iface == iface && strcmp(p.name, name) == 0 && AoOffers(c.id, c.link, iface))
                return AoAppendProperty(c.reply, p, c.id, c.link);
        }
    return ATSPI_BAD_ARGS;
}

static int AoPropertiesGetAll(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ao();
    const char *ifaceName;
    int r = s.message_read(c.call, "s", &ifaceName);
    if (r < 0)
        return r;
    int iface = AoIfaceFromName(ifaceName);
    r = s.message_open_container(c.reply, 'a', "{sv}");
    AOTABLE tables[2];
    int n = AoPropertyTables(c, tables);
    for (int t = 0; t < n; t++)
        for (size_t i = 0; i < tables[t].count; i++)
        {
            const ATSPIPROPERTY &p = tables[t].rows[i];
            if (r < 0 || p.iface != iface || !AoOffers(c.id, c.link, iface))
                continue;
            r = s.message_open_container(c.reply, 'e', "sv");
            if (r >= 0)
                r = s.message_append_basic(c.reply, 's', p.name);
            if (r >= 0)
                r = AoAppendProperty(c.reply, p, c.id, c.link);
            if (r >= 0)
                r = s.message_close_container(c.reply);
        }
    return r < 0 ? r : s.message_close_container(c.reply);
}

// Only the application's Id can be set (by the registry, when it takes the application).
static int AoPropertiesSet(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ao();
    const char *ifaceName, *name;
    int r = s.message_read(c.call, "ss", &ifaceName, &name);
    if (r < 0)
        return r;
    if (AoIfaceFromName(ifaceName) != ATSPI_IF_APPLICATION || strcmp(name, "Id") != 0 ||
        c.id != PmAccApplication())
        return ATSPI_BAD_ARGS;
    int32_t id;
    r = s.message_read(c.call, "v", "i", &id);
    if (r < 0)
        return ATSPI_BAD_ARGS;
    AtspiSetAppId(id);
    return 0;
}

static const ATSPIMETHOD AO_PROPERTY_METHODS[] = {
    {ATSPI_IF_PROPERTIES, "Get", "ss", AoPropertiesGet},
    {ATSPI_IF_PROPERTIES, "GetAll", "s", AoPropertiesGetAll},
    {ATSPI_IF_PROPERTIES, "Set", "ssv", AoPropertiesSet},
};

// ---- answering

static const ATSPIMETHOD *AoFind(const ATSPIMETHOD *table, size_t count, int iface, const char *member)
{
    for (size_t i = 0; i < count; i++)
        if (table[i].iface == iface && strcmp(table[i].member, member) == 0)
            return &table[i];
    return nullptr;
}

static int AoError(sd_bus_message *call, const char *name, const char *what)
{
    return Ao().reply_method_errorf(call, name, "%s", what);
}

static int AoAnswer(sd_bus_message *call, const ATSPIMETHOD *method, PMACCID id, LONG link)
{
    const ATSPISDBUS &s = Ao();
    const char *signature = s.message_get_signature(call, 1);
    if (!signature || strcmp(signature, method->in) != 0)
        return AoError(call, "org.freedesktop.DBus.Error.InvalidArgs", "the arguments are not of the method's signature");
    ATSPICALL c = {call, nullptr, id, link};
    int r = s.message_new_method_return(call, &c.reply);
    if (r < 0)
        return r;
    r = method->answer(c);
    if (r >= 0)
        r = s.send(nullptr, c.reply, nullptr);
    s.message_unref(c.reply);
    if (r == ATSPI_BAD_ARGS)
        return AoError(call, "org.freedesktop.DBus.Error.InvalidArgs", "no such child, property or value");
    if (r < 0)
        return AoError(call, "org.freedesktop.DBus.Error.Failed", "the answer could not be made");
    return 1;
}

int AtspiServeObject(sd_bus_message *m)
{
    const ATSPISDBUS &s = Ao();
    PMACCID id;
    LONG link;
    if (!AoParsePath(s.message_get_path(m), &id, &link))
        return AoError(m, "org.freedesktop.DBus.Error.UnknownObject", "no such accessible object");
    const char *ifaceName = s.message_get_interface(m);
    const char *member = s.message_get_member(m);
    if (!member)
        return 0;
    int iface = AoIfaceFromName(ifaceName);
    if (iface < 0)
        return 0;               // not ours (Peer, Introspectable): sd-bus answers
    if (!AoOffers(id, link, iface))
        return AoError(m, "org.freedesktop.DBus.Error.UnknownInterface", "the object does not offer the interface");
    const ATSPIMETHOD *method;
    if (iface == ATSPI_IF_PROPERTIES)
        method = AoFind(AO_PROPERTY_METHODS, sizeof AO_PROPERTY_METHODS / sizeof AO_PROPERTY_METHODS[0], iface, member);
    else if (link >= 0)
        method = AoFind(AtspiLinkMethods, AtspiLinkMethodCount, iface, member);
    else
    {
        method = AoFind(AtspiObjectMethods, AtspiObjectMethodCount, iface, member);
        if (!method)
            method = AoFind(AtspiTextMethods, AtspiTextMethodCount, iface, member);
    }
    if (!method)
        return AoError(m, "org.freedesktop.DBus.Error.UnknownMethod", "no such method");
    return AoAnswer(m, method, id, link);
}

// ---- the cache
//
// GetItems answers with no items: a client then asks each object for what it needs and keeps
// it until an event says it changed, which holds for every change the model reports.

int AtspiServeCache(sd_bus_message *m)
{
    const ATSPISDBUS &s = Ao();
    const char *ifaceName = s.message_get_interface(m);
    const char *member = s.message_get_member(m);
    if (!ifaceName || !member || strcmp(ifaceName, "org.a11y.atspi.Cache") != 0)
        return 0;
    if (strcmp(member, "GetItems") != 0)
        return AoError(m, "org.freedesktop.DBus.Error.UnknownMethod", "no such method");
    sd_bus_message *reply = nullptr;
    int r = s.message_new_method_return(m, &reply);
    if (r >= 0)
        r = s.message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
    if (r >= 0)
        r = s.message_close_container(reply);
    if (r >= 0)
        r = s.send(nullptr, reply, nullptr);
    if (reply)
        s.message_unref(reply);
    return r < 0 ? r : 1;
}
