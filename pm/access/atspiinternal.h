// The AT-SPI2 server's private interface: the accessible model served on the desktop's
// accessibility bus. atspibus.cpp finds the bus, loads the D-Bus library, connects, registers
// the application and serves the connection from the window system's wait; atspiserve.cpp
// checks the requests and answers them through the handlers of atspiobjectserve.cpp (an
// object's own interfaces and the link objects) and atspitextserve.cpp (the text
// interfaces); atspievent.cpp turns the model's events into the bus's signals.
// The server knows the model (pmaccess.h) and the backend's interface, nothing of SDL or of
// the program.
#pragma once

#include <systemd/sd-bus.h>

#include <cstddef>
#include <string>

#include "accinternal.h"

// sd-bus, loaded with dlopen only when an accessibility bus is there: the program itself is
// not linked with it, so a start without a bus costs nothing. One pointer per function the
// server calls, named as the library names it.
struct ATSPISDBUS
{
    decltype(&sd_bus_open_user)                  open_user;
    decltype(&sd_bus_new)                        bus_new;
    decltype(&sd_bus_set_address)                set_address;
    decltype(&sd_bus_set_bus_client)             set_bus_client;
    decltype(&sd_bus_start)                      start;
    decltype(&sd_bus_is_ready)                   is_ready;
    decltype(&sd_bus_close_unref)                close_unref;
    decltype(&sd_bus_get_fd)                     get_fd;
    decltype(&sd_bus_get_events)                 get_events;
    decltype(&sd_bus_process)                    process;
    decltype(&sd_bus_get_unique_name)            get_unique_name;
    decltype(&sd_bus_add_fallback)               add_fallback;
    decltype(&sd_bus_add_object)                 add_object;
    decltype(&sd_bus_call_method_async)          call_method_async;
    decltype(&sd_bus_send)                       send;
    decltype(&sd_bus_slot_unref)                 slot_unref;
    decltype(&sd_bus_message_new_signal)         message_new_signal;
    decltype(&sd_bus_message_new_method_return)  message_new_method_return;
    decltype(&sd_bus_message_unref)              message_unref;
    decltype(&sd_bus_message_get_path)           message_get_path;
    decltype(&sd_bus_message_get_interface)      message_get_interface;
    decltype(&sd_bus_message_get_member)         message_get_member;
    decltype(&sd_bus_message_get_signature)      message_get_signature;
    decltype(&sd_bus_message_is_method_error)    message_is_method_error;
    decltype(&sd_bus_message_append)             message_append;
    decltype(&sd_bus_message_append_basic)       message_append_basic;
    decltype(&sd_bus_message_open_container)     message_open_container;
    decltype(&sd_bus_message_close_container)    message_close_container;
    decltype(&sd_bus_message_read)               message_read;
    decltype(&sd_bus_message_read_basic)         message_read_basic;
    decltype(&sd_bus_message_enter_container)    message_enter_container;
    decltype(&sd_bus_message_exit_container)     message_exit_container;
    decltype(&sd_bus_message_peek_type)          message_peek_type;
    decltype(&sd_bus_reply_method_return)        reply_method_return;
    decltype(&sd_bus_reply_method_errorf)        reply_method_errorf;
};

// Object paths: the application's root, each object's (its id in hexadecimal after the
// prefix), the null object's, and the cache.
#define ATSPI_ROOT_PATH     "/org/a11y/atspi/accessible/root"
#define ATSPI_PATH_PREFIX   "/org/a11y/atspi/accessible"
#define ATSPI_NULL_PATH     "/org/a11y/atspi/null"
#define ATSPI_CACHE_PATH    "/org/a11y/atspi/cache"
#define ATSPI_DEC_PATH      "/org/a11y/atspi/registry/deviceeventcontroller"

// ---- atspibus.cpp
const ATSPISDBUS *AtspiLib(void);              // the loaded library; null while not loaded
sd_bus     *AtspiBus(void);                    // the accessibility bus; null while not connected
const char *AtspiUniqueName(void);             // our name on it; "" while not connected
// The registry's root, the application's parent (set when the registry answered Embed).
const char *AtspiRegistryName(void);
const char *AtspiRegistryPath(void);
// The application's id, as the registry set it (Application.Id).
int32_t     AtspiAppId(void);
void        AtspiSetAppId(int32_t id);

// ---- atspiserve.cpp
// Answers one method call to an object (a path under ATSPI_PATH_PREFIX) or to the cache:
// 1 when answered (with a reply or a D-Bus error), negative on a failure to build it.
int  AtspiServeObject(sd_bus_message *m);
int  AtspiServeCache(sd_bus_message *m);
// The object a path names, PMACC_NONE for a path that names none (a stale one included).
PMACCID AtspiObjectFromPath(const char *path);
// The path of an object: the root for the application, the null path for none.
std::string AtspiPathOf(PMACCID id);
// Appends an object reference, (so): our bus name and the object's path.
int  AtspiAppendRef(sd_bus_message *m, PMACCID id);
// The object's AT-SPI role and its state set as the two 32-bit words of GetState.
uint32_t AtspiRoleOf(PMACCID id);
void     AtspiStatesOf(PMACCID id, uint32_t words[2]);
// The name of a model state (PMACCS_ bit) in state-changed events; which: 0, then 1 for a
// state that is two of the bus's (enabled is also sensitive); null past the last.
const char *AtspiStateName(ULONG bit, int which);

// ---- atspiserve.cpp, for the handlers of atspiobjectserve.cpp and atspitextserve.cpp:
// answering a request
enum ATSPIIFACE
{
    ATSPI_IF_ACCESSIBLE = 0,
    ATSPI_IF_APPLICATION,
    ATSPI_IF_COMPONENT,
    ATSPI_IF_ACTION,
    ATSPI_IF_TEXT,
    ATSPI_IF_EDITABLE_TEXT,
    ATSPI_IF_SELECTION,
    ATSPI_IF_HYPERTEXT,
    ATSPI_IF_DOCUMENT,
    ATSPI_IF_HYPERLINK,         // a link's Hyperlink object only
    ATSPI_IF_PROPERTIES,        // org.freedesktop.DBus.Properties, on every path
    ATSPI_IF_COUNT
};

struct ATSPICALL
{
    sd_bus_message *call;
    sd_bus_message *reply;
    PMACCID         id;
    LONG            link;       // a link's anchor (its index) or Hyperlink (ATSPI_HYPER +); -1 an object
};

enum { ATSPI_BAD_ARGS = -10000 };   // a handler's answer: the arguments are out of range

typedef int (*ATSPIANSWER)(ATSPICALL &c);

struct ATSPIMETHOD
{
    int         iface;          // ATSPI_IF_
    const char *member;
    const char *in;             // the arguments' signature
    ATSPIANSWER answer;         // fills c.reply; 0 or more on success
};

typedef int (*ATSPIGET)(sd_bus_message *m, PMACCID id, LONG link);

struct ATSPIPROPERTY
{
    int         iface;          // ATSPI_IF_
    const char *name;
    const char *type;           // its D-Bus type
    ATSPIGET    get;
};

// The coordinates a client asks in: the screen, the top-level window, the parent.
enum { ATSPI_COORD_SCREEN = 0, ATSPI_COORD_WINDOW = 1, ATSPI_COORD_PARENT = 2 };

enum { ATSPI_HYPER = 1 << 24 };   // added to a link's index: its Hyperlink object, not its anchor

// Parts of an answer, for the handlers (negative on a failure to build it).
int  AtspiReplyBool(ATSPICALL &c, bool b);
int  AtspiReplyInt(ATSPICALL &c, int32_t v);
int  AtspiReplyString(ATSPICALL &c, const std::string &v);
int  AtspiReplyNoAttributes(ATSPICALL &c);             // an empty a{ss}
int  AtspiReplyFalse(ATSPICALL &c);                    // refused: moving, sizing, scrolling
int  AtspiReadInts(ATSPICALL &c, int32_t *a, int32_t *b = nullptr, int32_t *d = nullptr);
// The model's yes or no to a call with none, one or two numbers (read as the method's
// signature says), as a method's whole answer: one function a model call, for the tables.
template <BOOL (*CALL)(PMACCID)>
int AtspiAnswerYesNo(ATSPICALL &c)
{
    return AtspiReplyBool(c, CALL(c.id) != FALSE);
}

template <BOOL (*CALL)(PMACCID, LONG)>
int AtspiAnswerYesNo1(ATSPICALL &c)
{
    int32_t a;
    int r = AtspiReadInts(c, &a);
    return r < 0 ? r : AtspiReplyBool(c, CALL(c.id, a) != FALSE);
}

template <BOOL (*CALL)(PMACCID, LONG, LONG)>
int AtspiAnswerYesNo2(ATSPICALL &c)
{
    int32_t a, b;
    int r = AtspiReadInts(c, &a, &b);
    return r < 0 ? r : AtspiReplyBool(c, CALL(c.id, a, b) != FALSE);
}

// A number property as the model counts it, and the property that is always 1.
template <LONG (*GET)(PMACCID)>
int AtspiPropNumber(sd_bus_message *m, PMACCID id, LONG)
{
    int32_t n = GET(id);
    return AtspiLib()->message_append_basic(m, 'i', &n);
}
int  AtspiPropOne(sd_bus_message *m, PMACCID id, LONG link);

LONG AtspiLinkIndex(LONG link);                        // a link's index without ATSPI_HYPER
std::string AtspiLinkPath(PMACCID id, LONG link);      // an anchor's path, or a Hyperlink's
const char *AtspiInterfaceName(int iface);            // the D-Bus name of an ATSPI_IF_, or null
// Appends the names of the interfaces an object offers, an array of strings (as).
int  AtspiAppendInterfaces(sd_bus_message *m, PMACCID id);

// ---- atspiobjectserve.cpp
extern const ATSPIMETHOD   AtspiObjectMethods[];        // Accessible, Application, Component, Action, Selection
extern const size_t        AtspiObjectMethodCount;
extern const ATSPIPROPERTY AtspiObjectProperties[];
extern const size_t        AtspiObjectPropertyCount;
extern const ATSPIMETHOD   AtspiLinkMethods[];          // a link's anchor and its Hyperlink object
extern const size_t        AtspiLinkMethodCount;
extern const ATSPIPROPERTY AtspiLinkProperties[];
extern const size_t        AtspiLinkPropertyCount;

// ---- atspitextserve.cpp
extern const ATSPIMETHOD   AtspiTextMethods[];          // Text, EditableText, Hypertext, Document
extern const size_t        AtspiTextMethodCount;
extern const ATSPIPROPERTY AtspiTextProperties[];
extern const size_t        AtspiTextPropertyCount;

// ---- atspievent.cpp
// The model's listener while the server is registered: each event becomes its signal.
void AtspiEventsStart(void);
void AtspiEventsStop(void);
