// Answers the AT-SPI2 requests of assistive clients from the accessible model: the
// interfaces Accessible, Application (the root), Component, Action, Text, EditableText,
// Selection, Hypertext with its Hyperlink objects, Document, and the properties of each.
// Every request is checked before it is read: an unknown path, a stale object, an interface
// the object does not offer, an unknown method or arguments of another signature get a D-Bus
// error, never an answer about something else.
#include "atspiinternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atspitext.h"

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

enum { AO_HYPER = 1 << 24 };   // added to a link's index: its Hyperlink object, not its anchor

static LONG AoLinkIndex(LONG link)
{
    return link >= AO_HYPER ? link - AO_HYPER : link;
}

static std::string AoLinkPath(PMACCID id, LONG link)
{
    char buf[32];
    snprintf(buf, sizeof buf, link >= AO_HYPER ? "_h%ld" : "_%ld", (long)AoLinkIndex(link));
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
// object (AO_HYPER + its index); false for anything else.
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
        *link = (LONG)index + (hyper ? AO_HYPER : 0);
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

// The application's parent is the registry's root.
static int AoAppendParent(sd_bus_message *m, PMACCID id)
{
    if (id == PmAccApplication())
        return Ao().message_append(m, "(so)", AtspiRegistryName(), AtspiRegistryPath());
    return AtspiAppendRef(m, PmAccParent(id));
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

enum AOIFACE
{
    AOI_ACCESSIBLE = 0,
    AOI_APPLICATION,
    AOI_COMPONENT,
    AOI_ACTION,
    AOI_TEXT,
    AOI_EDITABLE_TEXT,
    AOI_SELECTION,
    AOI_HYPERTEXT,
    AOI_DOCUMENT,
    AOI_HYPERLINK,              // a link's own path only
    AOI_PROPERTIES,             // org.freedesktop.DBus.Properties, on every path
    AOI_COUNT
};

static const char *const AO_IFACE_NAMES[AOI_COUNT] = {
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
    for (int i = 0; i < AOI_COUNT; i++)
        if (name && strcmp(name, AO_IFACE_NAMES[i]) == 0)
            return i;
    return -1;
}

static bool AoOffers(PMACCID id, LONG link, int iface)
{
    if (iface == AOI_PROPERTIES)
        return true;
    if (link >= AO_HYPER)
        return iface == AOI_HYPERLINK;
    if (link >= 0)
        return iface == AOI_ACCESSIBLE || iface == AOI_ACTION;
    bool app = id == PmAccApplication();
    switch (iface)
    {
    case AOI_ACCESSIBLE:    return true;
    case AOI_APPLICATION:   return app;
    case AOI_COMPONENT:     return !app;
    case AOI_ACTION:        return !app && PmAccActionCount(id) > 0;
    case AOI_TEXT:          return !app && PmAccHasText(id);
    case AOI_EDITABLE_TEXT: return !app && PmAccIsEditable(id);
    case AOI_SELECTION:     return !app && PmAccHasSelection(id);
    case AOI_HYPERTEXT:     return !app && PmAccLinkCount(id) > 0;
    case AOI_DOCUMENT:      return !app && PmAccRole(id) == PMACCR_DOCUMENT;
    }
    return false;
}

static int AoAppendInterfaces(sd_bus_message *m, PMACCID id)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(m, 'a', "s");
    for (int i = 0; r >= 0 && i < AOI_HYPERLINK; i++)
        if (AoOffers(id, -1, i))
            r = s.message_append_basic(m, 's', AO_IFACE_NAMES[i]);
    return r < 0 ? r : s.message_close_container(m);
}

// ---- the request being answered

struct AOCALL
{
    sd_bus_message *call;
    sd_bus_message *reply;
    PMACCID         id;
    LONG            link;       // the link a link's path names; -1 for an object
};

enum { AO_BAD_ARGS = -10000 };  // a handler's answer: the arguments are out of range

typedef int (*AOANSWER)(AOCALL &c);

struct AOMETHOD
{
    int         iface;          // AOI_
    const char *member;
    const char *in;             // the arguments' signature
    AOANSWER    answer;         // fills c.reply; 0 or more on success
};

static int AoBool(AOCALL &c, bool b)
{
    int v = b ? 1 : 0;
    return Ao().message_append_basic(c.reply, 'b', &v);
}

static int AoInt(AOCALL &c, int32_t v)
{
    return Ao().message_append_basic(c.reply, 'i', &v);
}

static int AoString(AOCALL &c, const std::string &v)
{
    return Ao().message_append_basic(c.reply, 's', v.c_str());
}

static int AoReadInts(AOCALL &c, int32_t *a, int32_t *b = nullptr, int32_t *d = nullptr)
{
    if (d)
        return Ao().message_read(c.call, "iii", a, b, d);
    if (b)
        return Ao().message_read(c.call, "ii", a, b);
    return Ao().message_read(c.call, "i", a);
}

// ---- Accessible

static int AoGetChildAtIndex(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    if (r < 0)
        return r;
    if (index < 0 || index >= PmAccChildCount(c.id))
        return AO_BAD_ARGS;
    return AtspiAppendRef(c.reply, PmAccChild(c.id, index));
}

static int AoAppendChildren(sd_bus_message *m, PMACCID id)
{
    const ATSPISDBUS &s = Ao();
    std::vector<PMACCID> children;
    PmAccChildren(id, &children);
    int r = s.message_open_container(m, 'a', "(so)");
    for (size_t i = 0; r >= 0 && i < children.size(); i++)
        r = AtspiAppendRef(m, children[i]);
    return r < 0 ? r : s.message_close_container(m);
}

static int AoGetChildren(AOCALL &c)
{
    return AoAppendChildren(c.reply, c.id);
}

static int AoGetIndexInParent(AOCALL &c)
{
    return AoInt(c, PmAccIndexInParent(c.id));
}

static int AoGetRelationSet(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "(ua(so))");
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int AoGetRole(AOCALL &c)
{
    uint32_t role = AtspiRoleOf(c.id);
    return Ao().message_append_basic(c.reply, 'u', &role);
}

static int AoGetRoleName(AOCALL &c)
{
    return AoString(c, PmAccRoleName(PmAccRole(c.id)));
}

static int AoAppendStates(sd_bus_message *m, PMACCID id)
{
    uint32_t words[2];
    AtspiStatesOf(id, words);
    return Ao().message_append(m, "au", 2, words[0], words[1]);
}

static int AoGetState(AOCALL &c)
{
    return AoAppendStates(c.reply, c.id);
}

static int AoGetAttributes(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "{ss}");
    if (r >= 0)
        r = s.message_append(c.reply, "{ss}", "toolkit", PmAccToolkitName());
    // a live control says so as web pages' live regions do, for readers that look
    ULONG live = PmAccLive(c.id);
    if (r >= 0 && live != ACCLIVE_OFF)
    {
        const char *politeness = live == ACCLIVE_ASSERTIVE ? "assertive" : "polite";
        r = s.message_append(c.reply, "{ss}", "live", politeness);
        if (r >= 0)
            r = s.message_append(c.reply, "{ss}", "container-live", politeness);
        if (r >= 0)
            r = s.message_append(c.reply, "{ss}", "atomic", "true");
    }
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int AoGetApplication(AOCALL &c)
{
    return AtspiAppendRef(c.reply, PmAccApplication());
}

static int AoGetInterfaces(AOCALL &c)
{
    return AoAppendInterfaces(c.reply, c.id);
}

// ---- Application

static int AoGetLocale(AOCALL &c)
{
    uint32_t category;
    int r = Ao().message_read(c.call, "u", &category);
    return r < 0 ? r : AoString(c, "C");
}

// ---- Component

enum { AO_COORD_SCREEN = 0, AO_COORD_WINDOW = 1, AO_COORD_PARENT = 2 };

// The object's rectangle in the coordinates asked for; false when it has none.
static bool AoRect(PMACCID id, uint32_t coord, PMACCRECT *out)
{
    if (coord == AO_COORD_PARENT)
    {
        PMACCRECT parent;
        if (!PmAccExtents(id, FALSE, out))
            return false;
        if (PmAccExtents(PmAccParent(id), FALSE, &parent))
        {
            out->x -= parent.x;
            out->y -= parent.y;
        }
        return true;
    }
    return PmAccExtents(id, coord == AO_COORD_WINDOW, out) != FALSE;
}

static int AoGetExtents(AOCALL &c)
{
    uint32_t coord;
    int r = Ao().message_read(c.call, "u", &coord);
    if (r < 0)
        return r;
    PMACCRECT rc = {-1, -1, -1, -1};
    if (coord > AO_COORD_PARENT || !AoRect(c.id, coord, &rc))
        rc = {-1, -1, -1, -1};
    return Ao().message_append(c.reply, "(iiii)", (int32_t)rc.x, (int32_t)rc.y, (int32_t)rc.cx, (int32_t)rc.cy);
}

static int AoGetPosition(AOCALL &c)
{
    uint32_t coord;
    int r = Ao().message_read(c.call, "u", &coord);
    if (r < 0)
        return r;
    PMACCRECT rc = {-1, -1, -1, -1};
    if (coord > AO_COORD_PARENT || !AoRect(c.id, coord, &rc))
        rc = {-1, -1, -1, -1};
    return Ao().message_append(c.reply, "ii", (int32_t)rc.x, (int32_t)rc.y);
}

static int AoGetSize(AOCALL &c)
{
    PMACCRECT rc = {-1, -1, -1, -1};
    if (!PmAccExtents(c.id, FALSE, &rc))
        rc = {-1, -1, -1, -1};
    return Ao().message_append(c.reply, "ii", (int32_t)rc.cx, (int32_t)rc.cy);
}

static int AoContains(AOCALL &c)
{
    int32_t x, y;
    uint32_t coord;
    int r = Ao().message_read(c.call, "iiu", &x, &y, &coord);
    if (r < 0)
        return r;
    PMACCRECT rc;
    bool in = coord <= AO_COORD_PARENT && AoRect(c.id, coord, &rc) && x >= rc.x && y >= rc.y &&
              x < rc.x + rc.cx && y < rc.y + rc.cy;
    return AoBool(c, in);
}

static int AoGetAccessibleAtPoint(AOCALL &c)
{
    int32_t x, y;
    uint32_t coord;
    int r = Ao().message_read(c.call, "iiu", &x, &y, &coord);
    if (r < 0)
        return r;
    PMACCID at = PMACC_NONE;
    if (coord == AO_COORD_SCREEN || coord == AO_COORD_WINDOW)
        at = PmAccAtPoint(x, y, coord == AO_COORD_WINDOW, c.id);
    return AtspiAppendRef(c.reply, at);
}

static int AoGetLayer(AOCALL &c)
{
    // top-level windows are windows, the rest widgets within them
    uint32_t layer = PmAccParent(c.id) == PmAccApplication() ? 7 : 3;
    ULONG role = PmAccRole(c.id);
    if (role == PMACCR_MENU && PmAccParent(c.id) == PmAccApplication())
        layer = 5;      // a pop-up menu
    return Ao().message_append_basic(c.reply, 'u', &layer);
}

static int AoGetMDIZOrder(AOCALL &c)
{
    int16_t z = -1;
    return Ao().message_append_basic(c.reply, 'n', &z);
}

static int AoGrabFocus(AOCALL &c)
{
    return AoBool(c, PmAccGrabFocus(c.id));
}

static int AoGetAlpha(AOCALL &c)
{
    double alpha = 1.0;
    return Ao().message_append_basic(c.reply, 'd', &alpha);
}

// Moving and sizing windows, and scrolling, are the user's: refused.
static int AoRefused(AOCALL &c)
{
    return AoBool(c, false);
}

// ---- Action

static int AoActionIndex(AOCALL &c, int32_t *index)
{
    int r = AoReadInts(c, index);
    return r;
}

static int AoActionName(AOCALL &c)
{
    int32_t index;
    int r = AoActionIndex(c, &index);
    return r < 0 ? r : AoString(c, PmAccActionName(c.id, index));
}

static int AoActionDescription(AOCALL &c)
{
    int32_t index;
    int r = AoActionIndex(c, &index);
    return r < 0 ? r : AoString(c, PmAccActionDescription(c.id, index));
}

static int AoActionKeyBinding(AOCALL &c)
{
    int32_t index;
    int r = AoActionIndex(c, &index);
    return r < 0 ? r : AoString(c, "");
}

static int AoGetActions(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "(sss)");
    LONG n = PmAccActionCount(c.id);
    for (LONG i = 0; r >= 0 && i < n; i++)
    {
        std::string name = PmAccActionName(c.id, i), description = PmAccActionDescription(c.id, i);
        r = s.message_append(c.reply, "(sss)", name.c_str(), description.c_str(), "");
    }
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int AoDoAction(AOCALL &c)
{
    int32_t index;
    int r = AoActionIndex(c, &index);
    return r < 0 ? r : AoBool(c, PmAccDoAction(c.id, index));
}

// ---- Text

static int AoGetText(AOCALL &c)
{
    int32_t start, end;
    int r = AoReadInts(c, &start, &end);
    if (r < 0)
        return r;
    if (start < 0)
        start = 0;
    return AoString(c, PmAccTextRange(c.id, start, end));
}

static int AoSetCaretOffset(AOCALL &c)
{
    int32_t offset;
    int r = AoReadInts(c, &offset);
    return r < 0 ? r : AoBool(c, PmAccSetCaret(c.id, offset));
}

typedef void (*AORUN)(const std::u32string &, long, int, long *, long *);

static int AoTextRun(AOCALL &c, AORUN run)
{
    int32_t offset;
    uint32_t kind;
    int r = Ao().message_read(c.call, "iu", &offset, &kind);
    if (r < 0)
        return r;
    std::u32string text = AtspiDecode(PmAccText(c.id));
    long s = 0, e = 0;
    run(text, offset, (int)kind, &s, &e);
    std::string piece = AtspiEncode(text, s, e);
    return Ao().message_append(c.reply, "sii", piece.c_str(), (int32_t)s, (int32_t)e);
}

static int AoTextBefore(AOCALL &c) { return AoTextRun(c, AtspiTextBefore); }
static int AoTextAt(AOCALL &c) { return AoTextRun(c, AtspiTextAt); }
static int AoTextAfter(AOCALL &c) { return AoTextRun(c, AtspiTextAfter); }
static int AoStringAt(AOCALL &c) { return AoTextRun(c, AtspiStringAt); }

static int AoCharacterAt(AOCALL &c)
{
    int32_t offset;
    int r = AoReadInts(c, &offset);
    if (r < 0)
        return r;
    std::u32string text = AtspiDecode(PmAccText(c.id));
    int32_t ch = offset >= 0 && (size_t)offset < text.size() ? (int32_t)text[(size_t)offset] : 0;
    return AoInt(c, ch);
}

static int AoEmptyAttributes(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "{ss}");
    return r < 0 ? r : s.message_close_container(c.reply);
}

// Attributes of a run: there are none, so the run is the whole text.
static int AoTextAttributes(AOCALL &c)
{
    int32_t offset;
    int r = AoReadInts(c, &offset);
    if (r < 0)
        return r;
    r = AoEmptyAttributes(c);
    return r < 0 ? r : Ao().message_append(c.reply, "ii", (int32_t)0, (int32_t)PmAccTextLength(c.id));
}

static int AoAttributeRun(AOCALL &c)
{
    int32_t offset;
    int include;
    int r = Ao().message_read(c.call, "ib", &offset, &include);
    if (r < 0)
        return r;
    r = AoEmptyAttributes(c);
    return r < 0 ? r : Ao().message_append(c.reply, "ii", (int32_t)0, (int32_t)PmAccTextLength(c.id));
}

static int AoTextAttributeValue(AOCALL &c)
{
    int32_t offset;
    const char *name;
    int r = Ao().message_read(c.call, "is", &offset, &name);
    return r < 0 ? r : AoString(c, "");
}

static int AoCharacterExtents(AOCALL &c)
{
    int32_t offset;
    uint32_t coord;
    int r = Ao().message_read(c.call, "iu", &offset, &coord);
    if (r < 0)
        return r;
    PMACCRECT rc = {-1, -1, -1, -1};
    if (coord > AO_COORD_WINDOW || !PmAccCharExtents(c.id, offset, coord == AO_COORD_WINDOW, &rc))
        rc = {-1, -1, -1, -1};
    return Ao().message_append(c.reply, "iiii", (int32_t)rc.x, (int32_t)rc.y, (int32_t)rc.cx, (int32_t)rc.cy);
}

static int AoRangeExtents(AOCALL &c)
{
    int32_t start, end;
    uint32_t coord;
    int r = Ao().message_read(c.call, "iiu", &start, &end, &coord);
    if (r < 0)
        return r;
    // the union of the characters' rectangles that are in view
    bool any = false;
    PMACCRECT all = {-1, -1, -1, -1};
    LONG length = PmAccTextLength(c.id);
    if (end < 0 || end > length)
        end = length;
    for (int32_t i = start < 0 ? 0 : start; coord <= AO_COORD_WINDOW && i < end; i++)
    {
        PMACCRECT rc;
        if (!PmAccCharExtents(c.id, i, coord == AO_COORD_WINDOW, &rc))
            continue;
        if (!any)
            all = rc;
        else
        {
            LONG right = std::max(all.x + all.cx, rc.x + rc.cx), bottom = std::max(all.y + all.cy, rc.y + rc.cy);
            all.x = std::min(all.x, rc.x);
            all.y = std::min(all.y, rc.y);
            all.cx = right - all.x;
            all.cy = bottom - all.y;
        }
        any = true;
    }
    return Ao().message_append(c.reply, "iiii", (int32_t)all.x, (int32_t)all.y, (int32_t)all.cx, (int32_t)all.cy);
}

static int AoOffsetAtPoint(AOCALL &c)
{
    int32_t x, y;
    uint32_t coord;
    int r = Ao().message_read(c.call, "iiu", &x, &y, &coord);
    if (r < 0)
        return r;
    int32_t found = -1;
    LONG length = PmAccTextLength(c.id);
    for (LONG i = 0; coord <= AO_COORD_WINDOW && i < length && found < 0; i++)
    {
        PMACCRECT rc;
        if (PmAccCharExtents(c.id, i, coord == AO_COORD_WINDOW, &rc) && x >= rc.x && x < rc.x + rc.cx &&
            y >= rc.y && y < rc.y + rc.cy)
            found = (int32_t)i;
    }
    return AoInt(c, found);
}

static int AoNSelections(AOCALL &c)
{
    LONG s = 0, e = 0;
    bool any = PmAccSelection(c.id, &s, &e) && s != e;
    return AoInt(c, any ? 1 : 0);
}

static int AoGetSelection(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    if (r < 0)
        return r;
    LONG s = 0, e = 0;
    if (index != 0 || !PmAccSelection(c.id, &s, &e) || s == e)
        s = e = 0;
    return Ao().message_append(c.reply, "ii", (int32_t)s, (int32_t)e);
}

static int AoAddSelection(AOCALL &c)
{
    int32_t start, end;
    int r = AoReadInts(c, &start, &end);
    return r < 0 ? r : AoBool(c, PmAccSetSelection(c.id, start, end));
}

static int AoRemoveSelection(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    if (r < 0)
        return r;
    LONG caret = PmAccCaret(c.id);
    return AoBool(c, index == 0 && caret >= 0 && PmAccSetCaret(c.id, caret));
}

static int AoSetSelection(AOCALL &c)
{
    int32_t index, start, end;
    int r = AoReadInts(c, &index, &start, &end);
    return r < 0 ? r : AoBool(c, index == 0 && PmAccSetSelection(c.id, start, end));
}

static int AoBoundedRanges(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "(iisv)");
    return r < 0 ? r : s.message_close_container(c.reply);
}

// ---- EditableText

static int AoSetTextContents(AOCALL &c)
{
    const char *text;
    int r = Ao().message_read(c.call, "s", &text);
    return r < 0 ? r : AoBool(c, PmAccSetText(c.id, text));
}

static int AoInsertText(AOCALL &c)
{
    int32_t offset, length;
    const char *text;
    int r = Ao().message_read(c.call, "isi", &offset, &text, &length);
    if (r < 0)
        return r;
    // length counts characters of text to insert; the rest of the text is left out
    std::u32string chars = AtspiDecode(text);
    if (length >= 0 && (size_t)length < chars.size())
        chars.resize((size_t)length);
    std::string cut = AtspiEncode(chars, 0, (long)chars.size());
    return AoBool(c, PmAccInsertText(c.id, offset, cut.c_str()));
}

static int AoCopyText(AOCALL &c)
{
    int32_t start, end;
    int r = AoReadInts(c, &start, &end);
    if (r < 0)
        return r;
    PmAccCopyText(c.id, start, end);
    return 0;                   // CopyText answers nothing
}

static int AoCutText(AOCALL &c)
{
    int32_t start, end;
    int r = AoReadInts(c, &start, &end);
    return r < 0 ? r : AoBool(c, PmAccCutText(c.id, start, end));
}

static int AoDeleteText(AOCALL &c)
{
    int32_t start, end;
    int r = AoReadInts(c, &start, &end);
    return r < 0 ? r : AoBool(c, PmAccDeleteText(c.id, start, end));
}

static int AoPasteText(AOCALL &c)
{
    int32_t offset;
    int r = AoReadInts(c, &offset);
    return r < 0 ? r : AoBool(c, PmAccPasteText(c.id, offset));
}

// ---- Selection

static int AoGetSelectedChild(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    if (r < 0)
        return r;
    return AtspiAppendRef(c.reply, index < 0 ? PMACC_NONE : PmAccSelectedChild(c.id, index));
}

static int AoSelectChild(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    return r < 0 ? r : AoBool(c, PmAccSelectChild(c.id, index));
}

static int AoDeselectSelectedChild(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    if (r < 0)
        return r;
    PMACCID child = index < 0 ? PMACC_NONE : PmAccSelectedChild(c.id, index);
    LONG at = child == PMACC_NONE ? -1 : PmAccIndexInParent(child);
    return AoBool(c, at >= 0 && PmAccDeselectChild(c.id, at));
}

static int AoIsChildSelected(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    return r < 0 ? r : AoBool(c, PmAccIsChildSelected(c.id, index));
}

static int AoClearSelection(AOCALL &c)
{
    return AoBool(c, PmAccClearSelection(c.id));
}

static int AoDeselectChild(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    return r < 0 ? r : AoBool(c, PmAccDeselectChild(c.id, index));
}

// ---- Hypertext and Hyperlink

static int AoNLinks(AOCALL &c)
{
    return AoInt(c, PmAccLinkCount(c.id));
}

static int AoGetLink(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    if (r < 0)
        return r;
    if (index < 0 || index >= PmAccLinkCount(c.id))
        return Ao().message_append(c.reply, "(so)", "", ATSPI_NULL_PATH);
    std::string path = AoLinkPath(c.id, AO_HYPER + index);
    return Ao().message_append(c.reply, "(so)", AtspiUniqueName(), path.c_str());
}

static int AoGetLinkIndex(AOCALL &c)
{
    int32_t offset;
    int r = AoReadInts(c, &offset);
    return r < 0 ? r : AoInt(c, PmAccLinkIndexAt(c.id, offset));
}

static int AoLinkObject(AOCALL &c)
{
    int32_t anchor;
    int r = AoReadInts(c, &anchor);
    if (r < 0)
        return r;
    if (anchor != 0)
        return AtspiAppendRef(c.reply, PMACC_NONE);
    std::string path = AoLinkPath(c.id, AoLinkIndex(c.link));
    return Ao().message_append(c.reply, "(so)", AtspiUniqueName(), path.c_str());
}

static int AoLinkURI(AOCALL &c)
{
    int32_t anchor;
    int r = AoReadInts(c, &anchor);
    if (r < 0)
        return r;
    PMACCLINK link;
    if (anchor != 0 || !PmAccLink(c.id, AoLinkIndex(c.link), &link))
        link.target.clear();
    return AoString(c, link.target);
}

static int AoLinkIsValid(AOCALL &c)
{
    PMACCLINK link;
    return AoBool(c, PmAccLink(c.id, AoLinkIndex(c.link), &link));
}

// A link is an object of its own, the document's part that leads elsewhere: a link with
// its text as name, its target as description and one action, "jump", which follows it.

static int AoLinkRole(AOCALL &c)
{
    uint32_t role = 88;         // link
    return Ao().message_append_basic(c.reply, 'u', &role);
}

static int AoLinkRoleName(AOCALL &c)
{
    return AoString(c, "link");
}

static int AoLinkState(AOCALL &c)
{
    // shown where its document is shown, and as focusable as a link the keys can reach
    uint32_t words[2];
    AtspiStatesOf(c.id, words);
    const uint32_t kept = 1u << 8 | 1u << 24 | 1u << 25 | 1u << 30;   // enabled sensitive showing visible
    words[0] &= kept;
    words[0] |= 1u << 11;                                           // focusable
    words[1] = 0;
    return Ao().message_append(c.reply, "au", 2, words[0], words[1]);
}

static int AoNoChildren(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "(so)");
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int AoNoChildAt(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    return r < 0 ? r : AO_BAD_ARGS;
}

static int AoLinkIndexInParent(AOCALL &c)
{
    return AoInt(c, -1);        // a part of its document's text, not one of its children
}

static int AoLinkInterfaces(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "s");
    for (int i : {AOI_ACCESSIBLE, AOI_ACTION})
        if (r >= 0)
            r = s.message_append_basic(c.reply, 's', AO_IFACE_NAMES[i]);
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int AoLinkActionName(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    return r < 0 ? r : AoString(c, index == 0 ? "jump" : "");
}

static int AoLinkActionDescription(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    return r < 0 ? r : AoString(c, index == 0 ? "Follows the link" : "");
}

static int AoLinkActions(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(c.reply, 'a', "(sss)");
    if (r >= 0)
        r = s.message_append(c.reply, "(sss)", "jump", "Follows the link", "");
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int AoLinkDoAction(AOCALL &c)
{
    int32_t index;
    int r = AoReadInts(c, &index);
    return r < 0 ? r : AoBool(c, index == 0 && PmAccLinkActivate(c.id, c.link));
}

// ---- Document

static int AoDocumentLocale(AOCALL &c)
{
    return AoString(c, "C");
}

static int AoDocumentAttributeValue(AOCALL &c)
{
    const char *name;
    int r = Ao().message_read(c.call, "s", &name);
    return r < 0 ? r : AoString(c, "");
}

// ---- the methods

static const AOMETHOD AO_METHODS[] = {
    // Accessible
    {AOI_ACCESSIBLE, "GetChildAtIndex", "i", AoGetChildAtIndex},
    {AOI_ACCESSIBLE, "GetChildren", "", AoGetChildren},
    {AOI_ACCESSIBLE, "GetIndexInParent", "", AoGetIndexInParent},
    {AOI_ACCESSIBLE, "GetRelationSet", "", AoGetRelationSet},
    {AOI_ACCESSIBLE, "GetRole", "", AoGetRole},
    {AOI_ACCESSIBLE, "GetRoleName", "", AoGetRoleName},
    {AOI_ACCESSIBLE, "GetLocalizedRoleName", "", AoGetRoleName},
    {AOI_ACCESSIBLE, "GetState", "", AoGetState},
    {AOI_ACCESSIBLE, "GetAttributes", "", AoGetAttributes},
    {AOI_ACCESSIBLE, "GetApplication", "", AoGetApplication},
    {AOI_ACCESSIBLE, "GetInterfaces", "", AoGetInterfaces},
    // Application
    {AOI_APPLICATION, "GetLocale", "u", AoGetLocale},
    // Component
    {AOI_COMPONENT, "Contains", "iiu", AoContains},
    {AOI_COMPONENT, "GetAccessibleAtPoint", "iiu", AoGetAccessibleAtPoint},
    {AOI_COMPONENT, "GetExtents", "u", AoGetExtents},
    {AOI_COMPONENT, "GetPosition", "u", AoGetPosition},
    {AOI_COMPONENT, "GetSize", "", AoGetSize},
    {AOI_COMPONENT, "GetLayer", "", AoGetLayer},
    {AOI_COMPONENT, "GetMDIZOrder", "", AoGetMDIZOrder},
    {AOI_COMPONENT, "GrabFocus", "", AoGrabFocus},
    {AOI_COMPONENT, "GetAlpha", "", AoGetAlpha},
    {AOI_COMPONENT, "SetExtents", "iiiiu", AoRefused},
    {AOI_COMPONENT, "SetPosition", "iiu", AoRefused},
    {AOI_COMPONENT, "SetSize", "ii", AoRefused},
    {AOI_COMPONENT, "ScrollTo", "u", AoRefused},
    {AOI_COMPONENT, "ScrollToPoint", "uii", AoRefused},
    // Action
    {AOI_ACTION, "GetDescription", "i", AoActionDescription},
    {AOI_ACTION, "GetName", "i", AoActionName},
    {AOI_ACTION, "GetLocalizedName", "i", AoActionName},
    {AOI_ACTION, "GetKeyBinding", "i", AoActionKeyBinding},
    {AOI_ACTION, "GetActions", "", AoGetActions},
    {AOI_ACTION, "DoAction", "i", AoDoAction},
    // Text
    {AOI_TEXT, "GetText", "ii", AoGetText},
    {AOI_TEXT, "SetCaretOffset", "i", AoSetCaretOffset},
    {AOI_TEXT, "GetTextBeforeOffset", "iu", AoTextBefore},
    {AOI_TEXT, "GetTextAtOffset", "iu", AoTextAt},
    {AOI_TEXT, "GetTextAfterOffset", "iu", AoTextAfter},
    {AOI_TEXT, "GetStringAtOffset", "iu", AoStringAt},
    {AOI_TEXT, "GetCharacterAtOffset", "i", AoCharacterAt},
    {AOI_TEXT, "GetAttributeValue", "is", AoTextAttributeValue},
    {AOI_TEXT, "GetAttributes", "i", AoTextAttributes},
    {AOI_TEXT, "GetDefaultAttributes", "", AoEmptyAttributes},
    {AOI_TEXT, "GetDefaultAttributeSet", "", AoEmptyAttributes},
    {AOI_TEXT, "GetAttributeRun", "ib", AoAttributeRun},
    {AOI_TEXT, "GetCharacterExtents", "iu", AoCharacterExtents},
    {AOI_TEXT, "GetRangeExtents", "iiu", AoRangeExtents},
    {AOI_TEXT, "GetOffsetAtPoint", "iiu", AoOffsetAtPoint},
    {AOI_TEXT, "GetNSelections", "", AoNSelections},
    {AOI_TEXT, "GetSelection", "i", AoGetSelection},
    {AOI_TEXT, "AddSelection", "ii", AoAddSelection},
    {AOI_TEXT, "RemoveSelection", "i", AoRemoveSelection},
    {AOI_TEXT, "SetSelection", "iii", AoSetSelection},
    {AOI_TEXT, "GetBoundedRanges", "iiiiuuu", AoBoundedRanges},
    {AOI_TEXT, "ScrollSubstringTo", "iiu", AoRefused},
    {AOI_TEXT, "ScrollSubstringToPoint", "iiuii", AoRefused},
    // EditableText
    {AOI_EDITABLE_TEXT, "SetTextContents", "s", AoSetTextContents},
    {AOI_EDITABLE_TEXT, "InsertText", "isi", AoInsertText},
    {AOI_EDITABLE_TEXT, "CopyText", "ii", AoCopyText},
    {AOI_EDITABLE_TEXT, "CutText", "ii", AoCutText},
    {AOI_EDITABLE_TEXT, "DeleteText", "ii", AoDeleteText},
    {AOI_EDITABLE_TEXT, "PasteText", "i", AoPasteText},
    // Selection
    {AOI_SELECTION, "GetSelectedChild", "i", AoGetSelectedChild},
    {AOI_SELECTION, "SelectChild", "i", AoSelectChild},
    {AOI_SELECTION, "DeselectSelectedChild", "i", AoDeselectSelectedChild},
    {AOI_SELECTION, "IsChildSelected", "i", AoIsChildSelected},
    {AOI_SELECTION, "SelectAll", "", AoRefused},        // one row at a time
    {AOI_SELECTION, "ClearSelection", "", AoClearSelection},
    {AOI_SELECTION, "DeselectChild", "i", AoDeselectChild},
    // Hypertext
    {AOI_HYPERTEXT, "GetNLinks", "", AoNLinks},
    {AOI_HYPERTEXT, "GetLink", "i", AoGetLink},
    {AOI_HYPERTEXT, "GetLinkIndex", "i", AoGetLinkIndex},
    // Document
    {AOI_DOCUMENT, "GetLocale", "", AoDocumentLocale},
    {AOI_DOCUMENT, "GetAttributeValue", "s", AoDocumentAttributeValue},
    {AOI_DOCUMENT, "GetAttributes", "", AoEmptyAttributes},
};

static const AOMETHOD AO_LINK_METHODS[] = {
    {AOI_ACCESSIBLE, "GetChildAtIndex", "i", AoNoChildAt},
    {AOI_ACCESSIBLE, "GetChildren", "", AoNoChildren},
    {AOI_ACCESSIBLE, "GetIndexInParent", "", AoLinkIndexInParent},
    {AOI_ACCESSIBLE, "GetRelationSet", "", AoGetRelationSet},
    {AOI_ACCESSIBLE, "GetRole", "", AoLinkRole},
    {AOI_ACCESSIBLE, "GetRoleName", "", AoLinkRoleName},
    {AOI_ACCESSIBLE, "GetLocalizedRoleName", "", AoLinkRoleName},
    {AOI_ACCESSIBLE, "GetState", "", AoLinkState},
    {AOI_ACCESSIBLE, "GetAttributes", "", AoEmptyAttributes},
    {AOI_ACCESSIBLE, "GetApplication", "", AoGetApplication},
    {AOI_ACCESSIBLE, "GetInterfaces", "", AoLinkInterfaces},
    {AOI_ACTION, "GetDescription", "i", AoLinkActionDescription},
    {AOI_ACTION, "GetName", "i", AoLinkActionName},
    {AOI_ACTION, "GetLocalizedName", "i", AoLinkActionName},
    {AOI_ACTION, "GetKeyBinding", "i", AoActionKeyBinding},
    {AOI_ACTION, "GetActions", "", AoLinkActions},
    {AOI_ACTION, "DoAction", "i", AoLinkDoAction},
    {AOI_HYPERLINK, "GetObject", "i", AoLinkObject},
    {AOI_HYPERLINK, "GetURI", "i", AoLinkURI},
    {AOI_HYPERLINK, "IsValid", "", AoLinkIsValid},
};

// ---- properties

typedef int (*AOGET)(sd_bus_message *m, PMACCID id, LONG link);

struct AOPROPERTY
{
    int         iface;          // AOI_
    const char *name;
    const char *type;           // its D-Bus type
    AOGET       get;
};

static int AoPropName(sd_bus_message *m, PMACCID id, LONG)
{
    return Ao().message_append_basic(m, 's', PmAccName(id).c_str());
}

static int AoPropDescription(sd_bus_message *m, PMACCID id, LONG)
{
    return Ao().message_append_basic(m, 's', PmAccDescription(id).c_str());
}

static int AoPropParent(sd_bus_message *m, PMACCID id, LONG)
{
    return AoAppendParent(m, id);
}

static int AoPropChildCount(sd_bus_message *m, PMACCID id, LONG)
{
    int32_t n = PmAccChildCount(id);
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropLocale(sd_bus_message *m, PMACCID, LONG)
{
    return Ao().message_append_basic(m, 's', "C");
}

static int AoPropAccessibleId(sd_bus_message *m, PMACCID id, LONG)
{
    char buf[24];
    snprintf(buf, sizeof buf, "%llx", (unsigned long long)id);
    return Ao().message_append_basic(m, 's', buf);
}

static int AoPropToolkitName(sd_bus_message *m, PMACCID, LONG)
{
    return Ao().message_append_basic(m, 's', PmAccToolkitName());
}

static int AoPropVersion(sd_bus_message *m, PMACCID, LONG)
{
    return Ao().message_append_basic(m, 's', PmAccToolkitVersion());
}

static int AoPropAtspiVersion(sd_bus_message *m, PMACCID, LONG)
{
    return Ao().message_append_basic(m, 's', "2.1");
}

static int AoPropAppId(sd_bus_message *m, PMACCID, LONG)
{
    int32_t id = AtspiAppId();
    return Ao().message_append_basic(m, 'i', &id);
}

static int AoPropNActions(sd_bus_message *m, PMACCID id, LONG)
{
    int32_t n = PmAccActionCount(id);
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropCharacterCount(sd_bus_message *m, PMACCID id, LONG)
{
    int32_t n = PmAccTextLength(id);
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropCaretOffset(sd_bus_message *m, PMACCID id, LONG)
{
    int32_t n = PmAccCaret(id);
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropNSelectedChildren(sd_bus_message *m, PMACCID id, LONG)
{
    int32_t n = PmAccSelectedCount(id);
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropNAnchors(sd_bus_message *m, PMACCID, LONG)
{
    int16_t n = 1;
    return Ao().message_append_basic(m, 'n', &n);
}

static int AoPropLinkStart(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    int32_t n = PmAccLink(id, link, &l) ? l.start : -1;
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropLinkEnd(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    int32_t n = PmAccLink(id, link, &l) ? l.end : -1;
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropPageNumber(sd_bus_message *m, PMACCID, LONG)
{
    int32_t n = 1;
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropLinkName(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    std::string text = PmAccLink(id, link, &l) ? PmAccTextRange(id, l.start, l.end) : "";
    return Ao().message_append_basic(m, 's', text.c_str());
}

static int AoPropLinkTarget(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    return Ao().message_append_basic(m, 's', PmAccLink(id, link, &l) ? l.target.c_str() : "");
}

static int AoPropLinkParent(sd_bus_message *m, PMACCID id, LONG)
{
    return AtspiAppendRef(m, id);
}

static int AoPropNone(sd_bus_message *m, PMACCID, LONG)
{
    int32_t n = 0;
    return Ao().message_append_basic(m, 'i', &n);
}

static int AoPropOneAction(sd_bus_message *m, PMACCID, LONG)
{
    int32_t n = 1;
    return Ao().message_append_basic(m, 'i', &n);
}

static const AOPROPERTY AO_LINK_PROPERTIES[] = {
    {AOI_ACCESSIBLE, "Name", "s", AoPropLinkName},
    {AOI_ACCESSIBLE, "Description", "s", AoPropLinkTarget},
    {AOI_ACCESSIBLE, "Parent", "(so)", AoPropLinkParent},
    {AOI_ACCESSIBLE, "ChildCount", "i", AoPropNone},
    {AOI_ACCESSIBLE, "Locale", "s", AoPropLocale},
    {AOI_ACTION, "NActions", "i", AoPropOneAction},
    {AOI_HYPERLINK, "NAnchors", "n", AoPropNAnchors},
    {AOI_HYPERLINK, "StartIndex", "i", AoPropLinkStart},
    {AOI_HYPERLINK, "EndIndex", "i", AoPropLinkEnd},
};

static const AOPROPERTY AO_PROPERTIES[] = {
    {AOI_ACCESSIBLE, "Name", "s", AoPropName},
    {AOI_ACCESSIBLE, "Description", "s", AoPropDescription},
    {AOI_ACCESSIBLE, "Parent", "(so)", AoPropParent},
    {AOI_ACCESSIBLE, "ChildCount", "i", AoPropChildCount},
    {AOI_ACCESSIBLE, "Locale", "s", AoPropLocale},
    {AOI_ACCESSIBLE, "AccessibleId", "s", AoPropAccessibleId},
    {AOI_APPLICATION, "ToolkitName", "s", AoPropToolkitName},
    {AOI_APPLICATION, "Version", "s", AoPropVersion},
    {AOI_APPLICATION, "AtspiVersion", "s", AoPropAtspiVersion},
    {AOI_APPLICATION, "Id", "i", AoPropAppId},
    {AOI_ACTION, "NActions", "i", AoPropNActions},
    {AOI_TEXT, "CharacterCount", "i", AoPropCharacterCount},
    {AOI_TEXT, "CaretOffset", "i", AoPropCaretOffset},
    {AOI_SELECTION, "NSelectedChildren", "i", AoPropNSelectedChildren},
    {AOI_DOCUMENT, "CurrentPageNumber", "i", AoPropPageNumber},
    {AOI_DOCUMENT, "PageCount", "i", AoPropPageNumber},
};

static int AoAppendProperty(sd_bus_message *m, const AOPROPERTY &p, PMACCID id, LONG link)
{
    const ATSPISDBUS &s = Ao();
    int r = s.message_open_container(m, 'v', p.type);
    if (r >= 0)
        r = p.get(m, id, AoLinkIndex(link));
    return r < 0 ? r : s.message_close_container(m);
}

// The properties a path's object has: a link's, or an object's.
struct AOPROPERTIES
{
    const AOPROPERTY *first;
    size_t            count;
    const AOPROPERTY *begin() const { return first; }
    const AOPROPERTY *end() const { return first + count; }
};

static AOPROPERTIES AoPropertiesOf(const AOCALL &c)
{
    if (c.link >= 0)
        return {AO_LINK_PROPERTIES, sizeof AO_LINK_PROPERTIES / sizeof AO_LINK_PROPERTIES[0]};
    return {AO_PROPERTIES, sizeof AO_PROPERTIES / sizeof AO_PROPERTIES[0]};
}

static int AoPropertiesGet(AOCALL &c)
{
    const char *ifaceName, *name;
    int r = Ao().message_read(c.call, "ss", &ifaceName, &name);
    if (r < 0)
        return r;
    int iface = AoIfaceFromName(ifaceName);
    for (const AOPROPERTY &p : AoPropertiesOf(c))
        if (p.iface == iface && strcmp(p.name, name) == 0 && AoOffers(c.id, c.link, iface))
            return AoAppendProperty(c.reply, p, c.id, c.link);
    return AO_BAD_ARGS;
}

static int AoPropertiesGetAll(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    const char *ifaceName;
    int r = s.message_read(c.call, "s", &ifaceName);
    if (r < 0)
        return r;
    int iface = AoIfaceFromName(ifaceName);
    r = s.message_open_container(c.reply, 'a', "{sv}");
    for (const AOPROPERTY &p : AoPropertiesOf(c))
    {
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
static int AoPropertiesSet(AOCALL &c)
{
    const ATSPISDBUS &s = Ao();
    const char *ifaceName, *name;
    int r = s.message_read(c.call, "ss", &ifaceName, &name);
    if (r < 0)
        return r;
    if (AoIfaceFromName(ifaceName) != AOI_APPLICATION || strcmp(name, "Id") != 0 ||
        c.id != PmAccApplication())
        return AO_BAD_ARGS;
    int32_t id;
    r = s.message_read(c.call, "v", "i", &id);
    if (r < 0)
        return AO_BAD_ARGS;
    AtspiSetAppId(id);
    return 0;
}

static const AOMETHOD AO_PROPERTY_METHODS[] = {
    {AOI_PROPERTIES, "Get", "ss", AoPropertiesGet},
    {AOI_PROPERTIES, "GetAll", "s", AoPropertiesGetAll},
    {AOI_PROPERTIES, "Set", "ssv", AoPropertiesSet},
};

// ---- answering

static const AOMETHOD *AoFind(const AOMETHOD *table, size_t count, int iface, const char *member)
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

static int AoAnswer(sd_bus_message *call, const AOMETHOD *method, PMACCID id, LONG link)
{
    const ATSPISDBUS &s = Ao();
    const char *signature = s.message_get_signature(call, 1);
    if (!signature || strcmp(signature, method->in) != 0)
        return AoError(call, "org.freedesktop.DBus.Error.InvalidArgs", "the arguments are not of the method's signature");
    AOCALL c = {call, nullptr, id, link};
    int r = s.message_new_method_return(call, &c.reply);
    if (r < 0)
        return r;
    r = method->answer(c);
    if (r >= 0)
        r = s.send(nullptr, c.reply, nullptr);
    s.message_unref(c.reply);
    if (r == AO_BAD_ARGS)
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
    const AOMETHOD *method =
        iface == AOI_PROPERTIES ? AoFind(AO_PROPERTY_METHODS, sizeof AO_PROPERTY_METHODS / sizeof AO_PROPERTY_METHODS[0], iface, member)
        : link >= 0             ? AoFind(AO_LINK_METHODS, sizeof AO_LINK_METHODS / sizeof AO_LINK_METHODS[0], iface, member)
                                : AoFind(AO_METHODS, sizeof AO_METHODS / sizeof AO_METHODS[0], iface, member);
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
