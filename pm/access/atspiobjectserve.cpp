// Answers the AT-SPI2 requests an object's own interfaces take: Accessible, Application (the
// root), Component, Action and Selection, and those of the link objects of the help text;
// the tables of their methods and properties, which atspiserve.cpp answers from after it
// checked the request.
#include "atspiinternal.h"

#include <cstdio>
#include <vector>

static const ATSPISDBUS &Ob(void)
{
    return *AtspiLib();
}

// The application's parent is the registry's root.
static int ObAppendParent(sd_bus_message *m, PMACCID id)
{
    if (id == PmAccApplication())
        return Ob().message_append(m, "(so)", AtspiRegistryName(), AtspiRegistryPath());
    return AtspiAppendRef(m, PmAccParent(id));
}

// ---- Accessible

static int ObGetChildAtIndex(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    if (r < 0)
        return r;
    if (index < 0 || index >= PmAccChildCount(c.id))
        return ATSPI_BAD_ARGS;
    return AtspiAppendRef(c.reply, PmAccChild(c.id, index));
}

static int ObAppendChildren(sd_bus_message *m, PMACCID id)
{
    const ATSPISDBUS &s = Ob();
    std::vector<PMACCID> children;
    PmAccChildren(id, &children);
    int r = s.message_open_container(m, 'a', "(so)");
    for (size_t i = 0; r >= 0 && i < children.size(); i++)
        r = AtspiAppendRef(m, children[i]);
    return r < 0 ? r : s.message_close_container(m);
}

static int ObGetChildren(ATSPICALL &c)
{
    return ObAppendChildren(c.reply, c.id);
}

static int ObGetIndexInParent(ATSPICALL &c)
{
    return AtspiReplyInt(c, PmAccIndexInParent(c.id));
}

static int ObGetRelationSet(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ob();
    int r = s.message_open_container(c.reply, 'a', "(ua(so))");
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int ObGetRole(ATSPICALL &c)
{
    uint32_t role = AtspiRoleOf(c.id);
    return Ob().message_append_basic(c.reply, 'u', &role);
}

static int ObGetRoleName(ATSPICALL &c)
{
    return AtspiReplyString(c, PmAccRoleName(PmAccRole(c.id)));
}

static int ObAppendStates(sd_bus_message *m, PMACCID id)
{
    uint32_t words[2];
    AtspiStatesOf(id, words);
    return Ob().message_append(m, "au", 2, words[0], words[1]);
}

static int ObGetState(ATSPICALL &c)
{
    return ObAppendStates(c.reply, c.id);
}

static int ObGetAttributes(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ob();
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

static int ObGetApplication(ATSPICALL &c)
{
    return AtspiAppendRef(c.reply, PmAccApplication());
}

static int ObGetInterfaces(ATSPICALL &c)
{
    return AtspiAppendInterfaces(c.reply, c.id);
}

// ---- Application

static int ObGetLocale(ATSPICALL &c)
{
    uint32_t category;
    int r = Ob().message_read(c.call, "u", &category);
    return r < 0 ? r : AtspiReplyString(c, "C");
}

// ---- Component

// The object's rectangle in the coordinates asked for; false when it has none.
static bool ObRect(PMACCID id, uint32_t coord, PMACCRECT *out)
{
    if (coord == ATSPI_COORD_PARENT)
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
    return PmAccExtents(id, coord == ATSPI_COORD_WINDOW, out) != FALSE;
}

// Reads the coordinates a call asks in and gives the object's rectangle in them: all -1 when
// it has none or the coordinates are not known.
static int ObReadRect(ATSPICALL &c, PMACCRECT *rc)
{
    uint32_t coord;
    int r = Ob().message_read(c.call, "u", &coord);
    if (r < 0)
        return r;
    if (coord > ATSPI_COORD_PARENT || !ObRect(c.id, coord, rc))
        *rc = {-1, -1, -1, -1};
    return r;
}

static int ObGetExtents(ATSPICALL &c)
{
    PMACCRECT rc;
    int r = ObReadRect(c, &rc);
    return r < 0 ? r : Ob().message_append(c.reply, "(iiii)", (int32_t)rc.x, (int32_t)rc.y, (int32_t)rc.cx, (int32_t)rc.cy);
}

static int ObGetPosition(ATSPICALL &c)
{
    PMACCRECT rc;
    int r = ObReadRect(c, &rc);
    return r < 0 ? r : Ob().message_append(c.reply, "ii", (int32_t)rc.x, (int32_t)rc.y);
}

static int ObGetSize(ATSPICALL &c)
{
    PMACCRECT rc = {-1, -1, -1, -1};
    if (!PmAccExtents(c.id, FALSE, &rc))
        rc = {-1, -1, -1, -1};
    return Ob().message_append(c.reply, "ii", (int32_t)rc.cx, (int32_t)rc.cy);
}

static int ObContains(ATSPICALL &c)
{
    int32_t x, y;
    uint32_t coord;
    int r = Ob().message_read(c.call, "iiu", &x, &y, &coord);
    if (r < 0)
        return r;
    PMACCRECT rc;
    bool in = coord <= ATSPI_COORD_PARENT && ObRect(c.id, coord, &rc) && x >= rc.x && y >= rc.y &&
              x < rc.x + rc.cx && y < rc.y + rc.cy;
    return AtspiReplyBool(c, in);
}

static int ObGetAccessibleAtPoint(ATSPICALL &c)
{
    int32_t x, y;
    uint32_t coord;
    int r = Ob().message_read(c.call, "iiu", &x, &y, &coord);
    if (r < 0)
        return r;
    PMACCID at = PMACC_NONE;
    if (coord == ATSPI_COORD_SCREEN || coord == ATSPI_COORD_WINDOW)
        at = PmAccAtPoint(x, y, coord == ATSPI_COORD_WINDOW, c.id);
    return AtspiAppendRef(c.reply, at);
}

static int ObGetLayer(ATSPICALL &c)
{
    // top-level windows are windows, the rest widgets within them
    uint32_t layer = PmAccParent(c.id) == PmAccApplication() ? 7 : 3;
    ULONG role = PmAccRole(c.id);
    if (role == PMACCR_MENU && PmAccParent(c.id) == PmAccApplication())
        layer = 5;      // a pop-up menu
    return Ob().message_append_basic(c.reply, 'u', &layer);
}

static int ObGetMDIZOrder(ATSPICALL &c)
{
    int16_t z = -1;
    return Ob().message_append_basic(c.reply, 'n', &z);
}

static int ObGetAlpha(ATSPICALL &c)
{
    double alpha = 1.0;
    return Ob().message_append_basic(c.reply, 'd', &alpha);
}

// ---- Action

static int ObActionIndex(ATSPICALL &c, int32_t *index)
{
    int r = AtspiReadInts(c, index);
    return r;
}

static int ObActionName(ATSPICALL &c)
{
    int32_t index;
    int r = ObActionIndex(c, &index);
    return r < 0 ? r : AtspiReplyString(c, PmAccActionName(c.id, index));
}

static int ObActionDescription(ATSPICALL &c)
{
    int32_t index;
    int r = ObActionIndex(c, &index);
    return r < 0 ? r : AtspiReplyString(c, PmAccActionDescription(c.id, index));
}

static int ObActionKeyBinding(ATSPICALL &c)
{
    int32_t index;
    int r = ObActionIndex(c, &index);
    return r < 0 ? r : AtspiReplyString(c, "");
}

static int ObGetActions(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ob();
    int r = s.message_open_container(c.reply, 'a', "(sss)");
    LONG n = PmAccActionCount(c.id);
    for (LONG i = 0; r >= 0 && i < n; i++)
    {
        std::string name = PmAccActionName(c.id, i), description = PmAccActionDescription(c.id, i);
        r = s.message_append(c.reply, "(sss)", name.c_str(), description.c_str(), "");
    }
    return r < 0 ? r : s.message_close_container(c.reply);
}

// ---- Selection

static int ObGetSelectedChild(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    if (r < 0)
        return r;
    return AtspiAppendRef(c.reply, index < 0 ? PMACC_NONE : PmAccSelectedChild(c.id, index));
}

static int ObDeselectSelectedChild(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    if (r < 0)
        return r;
    PMACCID child = index < 0 ? PMACC_NONE : PmAccSelectedChild(c.id, index);
    LONG at = child == PMACC_NONE ? -1 : PmAccIndexInParent(child);
    return AtspiReplyBool(c, at >= 0 && PmAccDeselectChild(c.id, at));
}

// ---- Hyperlink

static int ObLinkObject(ATSPICALL &c)
{
    int32_t anchor;
    int r = AtspiReadInts(c, &anchor);
    if (r < 0)
        return r;
    if (anchor != 0)
        return AtspiAppendRef(c.reply, PMACC_NONE);
    std::string path = AtspiLinkPath(c.id, AtspiLinkIndex(c.link));
    return Ob().message_append(c.reply, "(so)", AtspiUniqueName(), path.c_str());
}

static int ObLinkURI(ATSPICALL &c)
{
    int32_t anchor;
    int r = AtspiReadInts(c, &anchor);
    if (r < 0)
        return r;
    PMACCLINK link;
    if (anchor != 0 || !PmAccLink(c.id, AtspiLinkIndex(c.link), &link))
        link.target.clear();
    return AtspiReplyString(c, link.target);
}

static int ObLinkIsValid(ATSPICALL &c)
{
    PMACCLINK link;
    return AtspiReplyBool(c, PmAccLink(c.id, AtspiLinkIndex(c.link), &link));
}

// A link is an object of its own, the document's part that leads elsewhere: a link with
// its text as name, its target as description and one action, "jump", which follows it.

static int ObLinkRole(ATSPICALL &c)
{
    uint32_t role = 88;         // link
    return Ob().message_append_basic(c.reply, 'u', &role);
}

static int ObLinkRoleName(ATSPICALL &c)
{
    return AtspiReplyString(c, "link");
}

static int ObLinkState(ATSPICALL &c)
{
    // shown where its document is shown, and as focusable as a link the keys can reach
    uint32_t words[2];
    AtspiStatesOf(c.id, words);
    const uint32_t kept = 1u << 8 | 1u << 24 | 1u << 25 | 1u << 30;   // enabled sensitive showing visible
    words[0] &= kept;
    words[0] |= 1u << 11;                                           // focusable
    words[1] = 0;
    return Ob().message_append(c.reply, "au", 2, words[0], words[1]);
}

static int ObNoChildren(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ob();
    int r = s.message_open_container(c.reply, 'a', "(so)");
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int ObNoChildAt(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    return r < 0 ? r : ATSPI_BAD_ARGS;
}

static int ObLinkIndexInParent(ATSPICALL &c)
{
    return AtspiReplyInt(c, -1);        // a part of its document's text, not one of its children
}

static int ObLinkInterfaces(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ob();
    int r = s.message_open_container(c.reply, 'a', "s");
    for (int i : {ATSPI_IF_ACCESSIBLE, ATSPI_IF_ACTION})
        if (r >= 0)
            r = s.message_append_basic(c.reply, 's', AtspiInterfaceName(i));
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int ObLinkActionName(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    return r < 0 ? r : AtspiReplyString(c, index == 0 ? "jump" : "");
}

static int ObLinkActionDescription(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    return r < 0 ? r : AtspiReplyString(c, index == 0 ? "Follows the link" : "");
}

static int ObLinkActions(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ob();
    int r = s.message_open_container(c.reply, 'a', "(sss)");
    if (r >= 0)
        r = s.message_append(c.reply, "(sss)", "jump", "Follows the link", "");
    return r < 0 ? r : s.message_close_container(c.reply);
}

static int ObLinkDoAction(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    return r < 0 ? r : AtspiReplyBool(c, index == 0 && PmAccLinkActivate(c.id, c.link));
}

// ---- the methods

const ATSPIMETHOD AtspiObjectMethods[] = {
    // Accessible
    {ATSPI_IF_ACCESSIBLE, "GetChildAtIndex", "i", ObGetChildAtIndex},
    {ATSPI_IF_ACCESSIBLE, "GetChildren", "", ObGetChildren},
    {ATSPI_IF_ACCESSIBLE, "GetIndexInParent", "", ObGetIndexInParent},
    {ATSPI_IF_ACCESSIBLE, "GetRelationSet", "", ObGetRelationSet},
    {ATSPI_IF_ACCESSIBLE, "GetRole", "", ObGetRole},
    {ATSPI_IF_ACCESSIBLE, "GetRoleName", "", ObGetRoleName},
    {ATSPI_IF_ACCESSIBLE, "GetLocalizedRoleName", "", ObGetRoleName},
    {ATSPI_IF_ACCESSIBLE, "GetState", "", ObGetState},
    {ATSPI_IF_ACCESSIBLE, "GetAttributes", "", ObGetAttributes},
    {ATSPI_IF_ACCESSIBLE, "GetApplication", "", ObGetApplication},
    {ATSPI_IF_ACCESSIBLE, "GetInterfaces", "", ObGetInterfaces},
    // Application
    {ATSPI_IF_APPLICATION, "GetLocale", "u", ObGetLocale},
    // Component
    {ATSPI_IF_COMPONENT, "Contains", "iiu", ObContains},
    {ATSPI_IF_COMPONENT, "GetAccessibleAtPoint", "iiu", ObGetAccessibleAtPoint},
    {ATSPI_IF_COMPONENT, "GetExtents", "u", ObGetExtents},
    {ATSPI_IF_COMPONENT, "GetPosition", "u", ObGetPosition},
    {ATSPI_IF_COMPONENT, "GetSize", "", ObGetSize},
    {ATSPI_IF_COMPONENT, "GetLayer", "", ObGetLayer},
    {ATSPI_IF_COMPONENT, "GetMDIZOrder", "", ObGetMDIZOrder},
    {ATSPI_IF_COMPONENT, "GrabFocus", "", AtspiAnswerYesNo<PmAccGrabFocus>},
    {ATSPI_IF_COMPONENT, "GetAlpha", "", ObGetAlpha},
    {ATSPI_IF_COMPONENT, "SetExtents", "iiiiu", AtspiReplyFalse},
    {ATSPI_IF_COMPONENT, "SetPosition", "iiu", AtspiReplyFalse},
    {ATSPI_IF_COMPONENT, "SetSize", "ii", AtspiReplyFalse},
    {ATSPI_IF_COMPONENT, "ScrollTo", "u", AtspiReplyFalse},
    {ATSPI_IF_COMPONENT, "ScrollToPoint", "uii", AtspiReplyFalse},
    // Action
    {ATSPI_IF_ACTION, "GetDescription", "i", ObActionDescription},
    {ATSPI_IF_ACTION, "GetName", "i", ObActionName},
    {ATSPI_IF_ACTION, "GetLocalizedName", "i", ObActionName},
    {ATSPI_IF_ACTION, "GetKeyBinding", "i", ObActionKeyBinding},
    {ATSPI_IF_ACTION, "GetActions", "", ObGetActions},
    {ATSPI_IF_ACTION, "DoAction", "i", AtspiAnswerYesNo1<PmAccDoAction>},
    // Selection
    {ATSPI_IF_SELECTION, "GetSelectedChild", "i", ObGetSelectedChild},
    {ATSPI_IF_SELECTION, "SelectChild", "i", AtspiAnswerYesNo1<PmAccSelectChild>},
    {ATSPI_IF_SELECTION, "DeselectSelectedChild", "i", ObDeselectSelectedChild},
    {ATSPI_IF_SELECTION, "IsChildSelected", "i", AtspiAnswerYesNo1<PmAccIsChildSelected>},
    {ATSPI_IF_SELECTION, "SelectAll", "", AtspiReplyFalse},        // one row at a time
    {ATSPI_IF_SELECTION, "ClearSelection", "", AtspiAnswerYesNo<PmAccClearSelection>},
    {ATSPI_IF_SELECTION, "DeselectChild", "i", AtspiAnswerYesNo1<PmAccDeselectChild>},
};
const size_t AtspiObjectMethodCount = sizeof AtspiObjectMethods / sizeof AtspiObjectMethods[0];

const ATSPIMETHOD AtspiLinkMethods[] = {
    {ATSPI_IF_ACCESSIBLE, "GetChildAtIndex", "i", ObNoChildAt},
    {ATSPI_IF_ACCESSIBLE, "GetChildren", "", ObNoChildren},
    {ATSPI_IF_ACCESSIBLE, "GetIndexInParent", "", ObLinkIndexInParent},
    {ATSPI_IF_ACCESSIBLE, "GetRelationSet", "", ObGetRelationSet},
    {ATSPI_IF_ACCESSIBLE, "GetRole", "", ObLinkRole},
    {ATSPI_IF_ACCESSIBLE, "GetRoleName", "", ObLinkRoleName},
    {ATSPI_IF_ACCESSIBLE, "GetLocalizedRoleName", "", ObLinkRoleName},
    {ATSPI_IF_ACCESSIBLE, "GetState", "", ObLinkState},
    {ATSPI_IF_ACCESSIBLE, "GetAttributes", "", AtspiReplyNoAttributes},
    {ATSPI_IF_ACCESSIBLE, "GetApplication", "", ObGetApplication},
    {ATSPI_IF_ACCESSIBLE, "GetInterfaces", "", ObLinkInterfaces},
    {ATSPI_IF_ACTION, "GetDescription", "i", ObLinkActionDescription},
    {ATSPI_IF_ACTION, "GetName", "i", ObLinkActionName},
    {ATSPI_IF_ACTION, "GetLocalizedName", "i", ObLinkActionName},
    {ATSPI_IF_ACTION, "GetKeyBinding", "i", ObActionKeyBinding},
    {ATSPI_IF_ACTION, "GetActions", "", ObLinkActions},
    {ATSPI_IF_ACTION, "DoAction", "i", ObLinkDoAction},
    {ATSPI_IF_HYPERLINK, "GetObject", "i", ObLinkObject},
    {ATSPI_IF_HYPERLINK, "GetURI", "i", ObLinkURI},
    {ATSPI_IF_HYPERLINK, "IsValid", "", ObLinkIsValid},
};
const size_t AtspiLinkMethodCount = sizeof AtspiLinkMethods / sizeof AtspiLinkMethods[0];

// ---- properties

static int ObPropName(sd_bus_message *m, PMACCID id, LONG)
{
    return Ob().message_append_basic(m, 's', PmAccName(id).c_str());
}

static int ObPropDescription(sd_bus_message *m, PMACCID id, LONG)
{
    return Ob().message_append_basic(m, 's', PmAccDescription(id).c_str());
}

static int ObPropParent(sd_bus_message *m, PMACCID id, LONG)
{
    return ObAppendParent(m, id);
}

static int ObPropLocale(sd_bus_message *m, PMACCID, LONG)
{
    return Ob().message_append_basic(m, 's', "C");
}

static int ObPropAccessibleId(sd_bus_message *m, PMACCID id, LONG)
{
    char buf[24];
    snprintf(buf, sizeof buf, "%llx", (unsigned long long)id);
    return Ob().message_append_basic(m, 's', buf);
}

static int ObPropToolkitName(sd_bus_message *m, PMACCID, LONG)
{
    return Ob().message_append_basic(m, 's', PmAccToolkitName());
}

static int ObPropVersion(sd_bus_message *m, PMACCID, LONG)
{
    return Ob().message_append_basic(m, 's', PmAccToolkitVersion());
}

static int ObPropAtspiVersion(sd_bus_message *m, PMACCID, LONG)
{
    return Ob().message_append_basic(m, 's', "2.1");
}

static int ObPropAppId(sd_bus_message *m, PMACCID, LONG)
{
    int32_t id = AtspiAppId();
    return Ob().message_append_basic(m, 'i', &id);
}

static int ObPropNAnchors(sd_bus_message *m, PMACCID, LONG)
{
    int16_t n = 1;
    return Ob().message_append_basic(m, 'n', &n);
}

static int ObPropLinkStart(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    int32_t n = PmAccLink(id, link, &l) ? l.start : -1;
    return Ob().message_append_basic(m, 'i', &n);
}

static int ObPropLinkEnd(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    int32_t n = PmAccLink(id, link, &l) ? l.end : -1;
    return Ob().message_append_basic(m, 'i', &n);
}

static int ObPropLinkName(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    std::string text = PmAccLink(id, link, &l) ? PmAccTextRange(id, l.start, l.end) : "";
    return Ob().message_append_basic(m, 's', text.c_str());
}

static int ObPropLinkTarget(sd_bus_message *m, PMACCID id, LONG link)
{
    PMACCLINK l;
    return Ob().message_append_basic(m, 's', PmAccLink(id, link, &l) ? l.target.c_str() : "");
}

static int ObPropLinkParent(sd_bus_message *m, PMACCID id, LONG)
{
    return AtspiAppendRef(m, id);
}

static int ObPropNone(sd_bus_message *m, PMACCID, LONG)
{
    int32_t n = 0;
    return Ob().message_append_basic(m, 'i', &n);
}

const ATSPIPROPERTY AtspiLinkProperties[] = {
    {ATSPI_IF_ACCESSIBLE, "Name", "s", ObPropLinkName},
    {ATSPI_IF_ACCESSIBLE, "Description", "s", ObPropLinkTarget},
    {ATSPI_IF_ACCESSIBLE, "Parent", "(so)", ObPropLinkParent},
    {ATSPI_IF_ACCESSIBLE, "ChildCount", "i", ObPropNone},
    {ATSPI_IF_ACCESSIBLE, "Locale", "s", ObPropLocale},
    {ATSPI_IF_ACTION, "NActions", "i", AtspiPropOne},
    {ATSPI_IF_HYPERLINK, "NAnchors", "n", ObPropNAnchors},
    {ATSPI_IF_HYPERLINK, "StartIndex", "i", ObPropLinkStart},
    {ATSPI_IF_HYPERLINK, "EndIndex", "i", ObPropLinkEnd},
};
const size_t AtspiLinkPropertyCount = sizeof AtspiLinkProperties / sizeof AtspiLinkProperties[0];

const ATSPIPROPERTY AtspiObjectProperties[] = {
    {ATSPI_IF_ACCESSIBLE, "Name", "s", ObPropName},
    {ATSPI_IF_ACCESSIBLE, "Description", "s", ObPropDescription},
    {ATSPI_IF_ACCESSIBLE, "Parent", "(so)", ObPropParent},
    {ATSPI_IF_ACCESSIBLE, "ChildCount", "i", AtspiPropNumber<PmAccChildCount>},
    {ATSPI_IF_ACCESSIBLE, "Locale", "s", ObPropLocale},
    {ATSPI_IF_ACCESSIBLE, "AccessibleId", "s", ObPropAccessibleId},
    {ATSPI_IF_APPLICATION, "ToolkitName", "s", ObPropToolkitName},
    {ATSPI_IF_APPLICATION, "Version", "s", ObPropVersion},
    {ATSPI_IF_APPLICATION, "AtspiVersion", "s", ObPropAtspiVersion},
    {ATSPI_IF_APPLICATION, "Id", "i", ObPropAppId},
    {ATSPI_IF_ACTION, "NActions", "i", AtspiPropNumber<PmAccActionCount>},
    {ATSPI_IF_SELECTION, "NSelectedChildren", "i", AtspiPropNumber<PmAccSelectedCount>},
};
const size_t AtspiObjectPropertyCount = sizeof AtspiObjectProperties / sizeof AtspiObjectProperties[0];
