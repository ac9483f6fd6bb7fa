// The desktop's accessibility bus: finding it, loading the D-Bus library, connecting,
// registering the application with the registry and serving the connection from the window
// system's wait.
//
// At WinInitialize only environment variables are looked at: without an accessibility bus
// address (AT_SPI_BUS_ADDRESS) or a session bus to ask for one, or with NO_AT_BRIDGE=1, or on
// a backend whose wait watches no descriptor (the headless one), nothing else happens ever.
// Otherwise the work starts at the first wait for input, after the first picture is shown:
// sd-bus is loaded, the session bus is asked for the address (org.a11y.Bus GetAddress, which
// may start the bus), the accessibility bus is connected and the registry is asked to embed
// the application. Every step waits for its answer in the window system's wait, never in a
// blocking call: the program takes input at once, with or without a bus. A step that fails
// ends it all quietly; the program goes on as it would without a bus.
#include "atspiinternal.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

enum ABSTATE
{
    AB_OFF = 0,                 // no bus: nothing loaded or connected
    AB_WANTED,                  // a bus may be there: looked for at the next wait
    AB_ASKING,                  // the session bus is asked for the accessibility bus's address
    AB_CONNECTING,              // connecting to the accessibility bus (authentication, Hello)
    AB_EMBEDDING,               // connected; the registry is asked to take the application
    AB_SERVING,                 // registered: requests are answered and events sent
};

static ABSTATE      AbState;
static void        *AbLibrary;          // libsystemd's dlopen handle; null while not loaded
static ATSPISDBUS   AbSd;               // its functions; all null while not loaded
static sd_bus      *AbSession;          // the session bus while it is asked; null otherwise
static sd_bus      *AbA11y;             // the accessibility bus; null while not connected
static sd_bus_slot *AbAsk;              // the pending GetAddress or Embed call; null none
static sd_bus_slot *AbObjects;          // our handler of the accessible objects' paths
static sd_bus_slot *AbCache;            // our handler of the cache's path
static bool         AbWatching;         // the backend was given a descriptor to watch
static std::string  AbAddress;          // the accessibility bus's address; "" while unknown
static bool         AbAnswered;         // the pending call has its answer (AbAddress, or the registry)
static bool         AbFailed;           // a step failed: the next look ends it all
static std::string  AbUnique;           // our unique name on the accessibility bus
static std::string  AbRegistryName;     // the registry's root: the application's parent
static std::string  AbRegistryPath;
static int32_t      AbAppId;            // Application.Id, as the registry set it

// ---- the library

static bool AbLoad(void)
{
    if (AbLibrary)
        return true;
    void *lib = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
#define AB_FN(field, name) {reinterpret_cast<void **>(&AbSd.field), name}
    const struct
    {
        void      **slot;
        const char *name;
    } table[] = {
        AB_FN(open_user, "sd_bus_open_user"),
        AB_FN(bus_new, "sd_bus_new"),
        AB_FN(set_address, "sd_bus_set_address"),
        AB_FN(set_bus_client, "sd_bus_set_bus_client"),
        AB_FN(start, "sd_bus_start"),
        AB_FN(is_ready, "sd_bus_is_ready"),
        AB_FN(close_unref, "sd_bus_close_unref"),
        AB_FN(get_fd, "sd_bus_get_fd"),
        AB_FN(get_events, "sd_bus_get_events"),
        AB_FN(process, "sd_bus_process"),
        AB_FN(get_unique_name, "sd_bus_get_unique_name"),
        AB_FN(add_fallback, "sd_bus_add_fallback"),
        AB_FN(add_object, "sd_bus_add_object"),
        AB_FN(call_method_async, "sd_bus_call_method_async"),
        AB_FN(send, "sd_bus_send"),
        AB_FN(slot_unref, "sd_bus_slot_unref"),
        AB_FN(message_new_signal, "sd_bus_message_new_signal"),
        AB_FN(message_new_method_return, "sd_bus_message_new_method_return"),
        AB_FN(message_unref, "sd_bus_message_unref"),
        AB_FN(message_get_path, "sd_bus_message_get_path"),
        AB_FN(message_get_interface, "sd_bus_message_get_interface"),
        AB_FN(message_get_member, "sd_bus_message_get_member"),
        AB_FN(message_get_signature, "sd_bus_message_get_signature"),
        AB_FN(message_is_method_error, "sd_bus_message_is_method_error"),
        AB_FN(message_append, "sd_bus_message_append"),
        AB_FN(message_append_basic, "sd_bus_message_append_basic"),
        AB_FN(message_open_container, "sd_bus_message_open_container"),
        AB_FN(message_close_container, "sd_bus_message_close_container"),
        AB_FN(message_read, "sd_bus_message_read"),
        AB_FN(message_read_basic, "sd_bus_message_read_basic"),
        AB_FN(message_enter_container, "sd_bus_message_enter_container"),
        AB_FN(message_exit_container, "sd_bus_message_exit_container"),
        AB_FN(message_peek_type, "sd_bus_message_peek_type"),
        AB_FN(reply_method_return, "sd_bus_reply_method_return"),
        AB_FN(reply_method_errorf, "sd_bus_reply_method_errorf"),
    };
#undef AB_FN
    for (const auto &fn : table)
    {
        *fn.slot = dlsym(lib, fn.name);
        if (!*fn.slot)
        {
            dlclose(lib);
            AbSd = ATSPISDBUS();
            return false;
        }
    }
    // Kept loaded once loaded: the library keeps state of its own for the process's life.
    AbLibrary = lib;
    return true;
}

const ATSPISDBUS *AtspiLib(void)
{
    return AbLibrary ? &AbSd : nullptr;
}

sd_bus *AtspiBus(void)
{
    return AbState == AB_SERVING || AbState == AB_EMBEDDING ? AbA11y : nullptr;
}

const char *AtspiUniqueName(void)
{
    return AbUnique.c_str();
}

const char *AtspiRegistryName(void)
{
    return AbRegistryName.c_str();
}

const char *AtspiRegistryPath(void)
{
    return AbRegistryPath.c_str();
}

int32_t AtspiAppId(void)
{
    return AbAppId;
}

void AtspiSetAppId(int32_t id)
{
    AbAppId = id;
}

// ---- the steps

static bool AbSessionBusKnown(void)
{
    const char *address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    std::string path = std::string(runtime) + "/bus";
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The backend's watch lets go of the descriptor: called before a bus is closed, since a new
// connection may get the same descriptor number, which the watch could not tell apart.
static void AbUnwatch(void)
{
    if (AbWatching)
        PmBackend()->watchFd(-1, 0);
    AbWatching = false;
}

static void AbDropSlot(sd_bus_slot **slot)
{
    if (*slot)
        AbSd.slot_unref(*slot);
    *slot = nullptr;
}

static void AbCloseAll(void)
{
    if (AbState == AB_SERVING)
        AtspiEventsStop();
    AbDropSlot(&AbAsk);
    AbDropSlot(&AbObjects);
    AbDropSlot(&AbCache);
    // Closed without a flush: an accessibility client that no longer reads must not hold the
    // program at its end. The registry notices the connection's end by itself.
    AbUnwatch();
    if (AbSession)
        AbSd.close_unref(AbSession);
    if (AbA11y)
        AbSd.close_unref(AbA11y);
    AbSession = AbA11y = nullptr;
    AbAddress.clear();
    AbUnique.clear();
    AbAnswered = AbFailed = false;
    AbState = AB_OFF;
}

static int AbOnAddress(sd_bus_message *reply, void *, sd_bus_error *)
{
    AbDropSlot(&AbAsk);
    const char *address = nullptr;
    if (AbSd.message_is_method_error(reply, nullptr) ||
        AbSd.message_read(reply, "s", &address) < 0 || !address || !*address)
        AbFailed = true;
    else
        AbAddress = address;
    AbAnswered = true;
    return 1;
}

static int AbOnEmbedded(sd_bus_message *reply, void *, sd_bus_error *)
{
    AbDropSlot(&AbAsk);
    const char *name = nullptr, *path = nullptr;
    if (AbSd.message_is_method_error(reply, nullptr) ||
        AbSd.message_read(reply, "(so)", &name, &path) < 0 || !name || !path)
        AbFailed = true;
    else
    {
        AbRegistryName = name;
        AbRegistryPath = path;
    }
    AbAnswered = true;
    return 1;
}

static int AbOnObject(sd_bus_message *m, void *, sd_bus_error *)
{
    return AtspiServeObject(m);
}

static int AbOnCache(sd_bus_message *m, void *, sd_bus_error *)
{
    return AtspiServeCache(m);
}

static void AbAskSession(void)
{
    if (AbSd.open_user(&AbSession) < 0 ||
        AbSd.call_method_async(AbSession, &AbAsk, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                               "GetAddress", AbOnAddress, nullptr, "") < 0)
    {
        AbFailed = true;
        return;
    }
    AbAnswered = false;
    AbState = AB_ASKING;
}

static void AbConnect(void)
{
    AbUnwatch();
    if (AbSession)
        AbSd.close_unref(AbSession);
    AbSession = nullptr;
    if (AbSd.bus_new(&AbA11y) < 0 || AbSd.set_address(AbA11y, AbAddress.c_str()) < 0 ||
        AbSd.set_bus_client(AbA11y, 1) < 0 || AbSd.start(AbA11y) < 0 ||
        AbSd.add_fallback(AbA11y, &AbObjects, ATSPI_PATH_PREFIX, AbOnObject, nullptr) < 0 ||
        AbSd.add_object(AbA11y, &AbCache, ATSPI_CACHE_PATH, AbOnCache, nullptr) < 0)
    {
        AbFailed = true;
        return;
    }
    AbState = AB_CONNECTING;
}

static void AbEmbed(void)
{
    const char *unique = nullptr;
    if (AbSd.get_unique_name(AbA11y, &unique) < 0 || !unique)
    {
        AbFailed = true;
        return;
    }
    AbUnique = unique;
    AbRegistryName = "org.a11y.atspi.Registry";
    AbRegistryPath = ATSPI_ROOT_PATH;
    // The screen coordinates of the objects are the display's pixels.
    PmAccSetDisplayScale(PmBackend()->displayScale());
    if (AbSd.call_method_async(AbA11y, &AbAsk, "org.a11y.atspi.Registry", ATSPI_ROOT_PATH,
                               "org.a11y.atspi.Socket", "Embed", AbOnEmbedded, nullptr, "(so)",
                               AbUnique.c_str(), ATSPI_ROOT_PATH) < 0)
    {
        AbFailed = true;
        return;
    }
    AbAnswered = false;
    AbState = AB_EMBEDDING;
}

static bool AbHandled;          // AbProcess handled a message since the last wait

// Handles everything the bus has for us now; false when the connection is lost.
static bool AbProcess(sd_bus *bus)
{
    for (;;)
    {
        int r = AbSd.process(bus, nullptr);
        if (r < 0)
            return false;
        if (r == 0)
            return true;
        AbHandled = true;
    }
}

// One step further as far as the answers that came allow.
static void AbAdvance(void)
{
    for (;;)
    {
        if (AbFailed)
        {
            AbCloseAll();
            return;
        }
        switch (AbState)
        {
        case AB_OFF:
            return;
        case AB_WANTED:
            if (!AbLoad())
                AbFailed = true;
            else if (!AbAddress.empty())
                AbConnect();
            else
                AbAskSession();
            continue;
        case AB_ASKING:
            if (!AbProcess(AbSession))
                AbFailed = true;
            else if (!AbAnswered)
                return;
            else
                AbConnect();
            continue;
        case AB_CONNECTING:
            if (!AbProcess(AbA11y))
                AbFailed = true;
            else if (AbSd.is_ready(AbA11y) <= 0)
                return;
            else
                AbEmbed();
            continue;
        case AB_EMBEDDING:
            if (!AbProcess(AbA11y))
                AbFailed = true;
            else if (!AbAnswered)
                return;
            else if (!AbFailed)
            {
                AbState = AB_SERVING;
                AtspiEventsStart();
            }
            continue;
        case AB_SERVING:
            if (!AbProcess(AbA11y))
                AbFailed = true;
            else
                return;
            continue;
        }
    }
}

// ---- the window system's calls

void PmAtspiStart(void)
{
    AbCloseAll();
    if (!PmBackendHasWatch())
        return;                 // a wait that never sleeps: the tree is offered in memory only
    const char *off = getenv("NO_AT_BRIDGE");
    if (off && strcmp(off, "1") == 0)
        return;
    const char *address = getenv("AT_SPI_BUS_ADDRESS");
    AbAddress = address ? address : "";
    if (AbAddress.empty() && !AbSessionBusKnown())
        return;
    AbState = AB_WANTED;
}

bool PmAtspiBeforeWait(void)
{
    // A request whose answer runs a message loop of its own (a window procedure that opens a
    // message box) must not have the bus served inside it: sd-bus is in the middle of that
    // request. The loop waits as a program without a bus does; the bus is served after.
    static bool advancing;
    if ((AbState == AB_OFF && !AbWatching) || advancing)
        return false;
    advancing = true;
    AbHandled = false;
    AbAdvance();
    advancing = false;
    sd_bus *bus = AbState == AB_ASKING ? AbSession : AbState == AB_OFF ? nullptr : AbA11y;
    int fd = bus ? AbSd.get_fd(bus) : -1;
    int events = bus ? AbSd.get_events(bus) : 0;
    if (fd < 0 || events < 0)
        fd = -1, events = 0;
    PmBackend()->watchFd(fd, (short)events);
    AbWatching = fd >= 0;
    return AbHandled;
}

void PmAtspiStop(void)
{
    AbUnwatch();
    if (AbLibrary)
        AbCloseAll();
    AbState = AB_OFF;
}
