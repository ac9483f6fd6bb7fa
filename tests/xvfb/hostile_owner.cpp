// A selection owner that misbehaves on purpose, to show that a program reading the selection
// from it neither hangs nor reads without end. It takes the selection, says "ready" on
// standard output, and answers every request for the selection the way its mode says.
//
// Usage: hostile_owner [--selection NAME] [--text TEXT] [--delay MS] [--size BYTES]
//                      [--lifetime SECONDS] MODE
// Modes:
//   plain      the text at once, in one property
//   silent     never answers
//   slow       the text, after --delay ms (2000)
//   incr8      announces a text in pieces, then sends one-byte pieces for ever
//   incr32     the same with pieces of 32-bit items (16 KiB each), for ever
//   drip       one-byte pieces, each --delay ms (900) after the one before was taken
//   stall      announces pieces, sends the text as the first, then nothing more
//   wrongtype  answers at once with 4 KiB of 32-bit INTEGER items instead of text
//   big        a text of --size bytes (100 MiB) in pieces of 256 KiB, after --delay ms (0)
// The selection is CLIPBOARD unless --selection names another (PRIMARY). The text is "2.5"
// unless --text gives one; a big text is "2." followed by fives.
//
// Lines on standard output, each flushed at once:
//   ready              the selection is ours
//   request TARGET     a request came (TARGETS, UTF8_STRING, STRING, ...)
//   lost               another program took the selection; the owner ends with 0
// It also ends with 0 after --lifetime seconds and on SIGTERM; with 1 when there is no
// display, the selection cannot be taken or the display goes away, with 2 on a wrong
// command line.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

enum HoMode { HO_PLAIN, HO_SILENT, HO_SLOW, HO_INCR8, HO_INCR32, HO_DRIP, HO_STALL, HO_WRONGTYPE, HO_BIG };

static const struct { const char *name; HoMode mode; } HO_MODES[] = {
    {"plain", HO_PLAIN}, {"silent", HO_SILENT}, {"slow", HO_SLOW}, {"incr8", HO_INCR8},
    {"incr32", HO_INCR32}, {"drip", HO_DRIP}, {"stall", HO_STALL}, {"wrongtype", HO_WRONGTYPE},
    {"big", HO_BIG},
};

struct HOTRANSFER               // one request being answered
{
    Window   requestor;
    Atom     property;          // where the answer goes
    Atom     target;            // what was asked for
    Time     time;
    bool     answered;          // SelectionNotify sent
    bool     incr;              // pieces follow the INCR marker
    bool     awaitingDelete;    // the requestor has not yet taken the last piece
    size_t   sent;              // bytes of the text sent in pieces
    long     dueMs;             // when the next step is due; 0 when it waits for the requestor
    bool     done;              // nothing more will be sent
};

static Display *HoDisplay;
static Atom     HoSelection;    // the selection owned
static HoMode   HoModeNow;
static std::string HoText = "2.5";
static long     HoDelayMs = -1;
static size_t   HoSize = 100u << 20;
static volatile sig_atomic_t HoStop;

static long HoNowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static int HoIgnoreErrors(Display *, XErrorEvent *)
{
    return 0;                   // a requestor that went away: nothing to do about it
}

static int HoDisplayGone(Display *)
{
    _exit(1);                   // the server ended: nothing more to answer
}

static Atom HoAtom(const char *name)
{
    return XInternAtom(HoDisplay, name, False);
}

static void HoSay(const char *what, const char *arg)
{
    if (arg)
        printf("%s %s\n", what, arg);
    else
        printf("%s\n", what);
    fflush(stdout);
}

static void HoNotify(HOTRANSFER *t, Atom property)
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xselection.type = SelectionNotify;
    e.xselection.requestor = t->requestor;
    e.xselection.selection = HoSelection;
    e.xselection.target = t->target;
    e.xselection.property = property;
    e.xselection.time = t->time;
    XSendEvent(HoDisplay, t->requestor, False, NoEventMask, &e);
    t->answered = true;
}

static void HoPut(HOTRANSFER *t, Atom type, int format, const void *data, int count)
{
    XChangeProperty(HoDisplay, t->requestor, t->property, type, format, PropModeReplace,
                    (const unsigned char *)data, count);
}

// The big text's bytes from offset on, at most n of them.
static std::string HoBigPart(size_t offset, size_t n)
{
    std::string s;
    for (size_t i = offset; i < offset + n && i < HoSize; i++)
        s.push_back(i == 0 ? '2' : i == 1 ? '.' : '5');
    return s;
}

// Starts the answer: the whole text, a refusal, or the INCR marker.
static void HoAnswer(HOTRANSFER *t)
{
    Atom utf8 = HoAtom("UTF8_STRING");
    Atom type = t->target == XA_STRING ? XA_STRING : utf8;
    if (t->target == HoAtom("TARGETS"))
    {
        Atom offered[] = {HoAtom("TARGETS"), utf8, XA_STRING, HoAtom("TEXT")};
        HoPut(t, XA_ATOM, 32, offered, 4);
        HoNotify(t, t->property);
        t->done = true;
        return;
    }
    switch (HoModeNow)
    {
    case HO_PLAIN:
    case HO_SLOW:
        HoPut(t, type, 8, HoText.data(), (int)HoText.size());
        HoNotify(t, t->property);
        t->done = true;
        return;
    case HO_WRONGTYPE:
    {
        std::vector<long> items(1024, 0x35353535);
        HoPut(t, XA_INTEGER, 32, items.data(), (int)items.size());
        HoNotify(t, t->property);
        t->done = true;
        return;
    }
    default:
        break;
    }
    // pieces: the requestor's deletions of the property must reach us
    XSelectInput(HoDisplay, t->requestor, PropertyChangeMask);
    long size = HoModeNow == HO_BIG ? (long)HoSize : 1L << 30;
    HoPut(t, HoAtom("INCR"), 32, &size, 1);
    HoNotify(t, t->property);
    t->incr = true;
    t->awaitingDelete = true;
    t->dueMs = 0;
}

// The next piece, once the requestor has taken the one before and its time has come.
static void HoNextPiece(HOTRANSFER *t)
{
    Atom utf8 = HoAtom("UTF8_STRING");
    Atom type = t->target == XA_STRING ? XA_STRING : utf8;
    switch (HoModeNow)
    {
    case HO_INCR8:
    case HO_DRIP:
        HoPut(t, type, 8, "5", 1);
        break;
    case HO_INCR32:
    {
        std::vector<long> items(4096, 0x35353535);
        HoPut(t, type, 32, items.data(), (int)items.size());
        break;
    }
    case HO_STALL:
        if (t->sent == 0)
            HoPut(t, type, 8, HoText.data(), (int)HoText.size());
        t->sent = HoText.size();
        break;
    case HO_BIG:
    {
        std::string part = HoBigPart(t->sent, 256u << 10);
        HoPut(t, type, 8, part.data(), (int)part.size());
        t->sent += part.size();
        if (part.empty())
            t->done = true;             // the empty piece ends the text
        break;
    }
    default:
        t->done = true;
        break;
    }
    t->awaitingDelete = true;
}

static void HoStep(std::vector<HOTRANSFER> &transfers, long now)
{
    for (HOTRANSFER &t : transfers)
    {
        if (t.done || !t.dueMs || now < t.dueMs)
            continue;
        t.dueMs = 0;
        if (!t.answered)
            HoAnswer(&t);
        else
            HoNextPiece(&t);
    }
    XFlush(HoDisplay);
}

static void HoRequest(std::vector<HOTRANSFER> &transfers, const XSelectionRequestEvent *r)
{
    char *name = XGetAtomName(HoDisplay, r->target);
    HoSay("request", name ? name : "?");
    if (name)
        XFree(name);
    if (HoModeNow == HO_SILENT)
        return;
    HOTRANSFER t = {};
    t.requestor = r->requestor;
    t.property = r->property != None ? r->property : r->target;
    t.target = r->target;
    t.time = r->time;
    bool delayed = (HoModeNow == HO_SLOW || HoModeNow == HO_BIG) && r->target != HoAtom("TARGETS");
    t.dueMs = HoNowMs() + (delayed ? HoDelayMs : 0);
    if (!t.dueMs)
        t.dueMs = 1;
    transfers.push_back(t);
}

// The requestor took a piece: the next one is due now, or after the drip's delay.
static void HoTaken(std::vector<HOTRANSFER> &transfers, const XPropertyEvent *p)
{
    if (p->state != PropertyDelete)
        return;
    for (HOTRANSFER &t : transfers)
        if (t.incr && !t.done && t.awaitingDelete && t.requestor == p->window && t.property == p->atom)
        {
            t.awaitingDelete = false;
            if (HoModeNow == HO_STALL && t.sent > 0)
                t.done = true;          // the first piece is all it ever sends
            else
                t.dueMs = HoNowMs() + (HoModeNow == HO_DRIP ? HoDelayMs : 0);
            if (!t.dueMs)
                t.dueMs = 1;
        }
}

static void HoOnSignal(int)
{
    HoStop = 1;
}

static int HoUsage(void)
{
    fprintf(stderr, "usage: hostile_owner [--selection NAME] [--text TEXT] [--delay MS] [--size BYTES]\n"
                    "                     [--lifetime SECONDS] plain|silent|slow|incr8|incr32|drip|stall|wrongtype|big\n");
    return 2;
}

int main(int argc, char **argv)
{
    const char *selection = "CLIPBOARD";
    const char *modeName = nullptr;
    long lifetimeS = -1;
    for (int i = 1; i < argc; i++)
    {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--selection" && hasValue)
            selection = argv[++i];
        else if (a == "--text" && hasValue)
            HoText = argv[++i];
        else if (a == "--delay" && hasValue)
            HoDelayMs = strtol(argv[++i], nullptr, 10);
        else if (a == "--size" && hasValue)
            HoSize = (size_t)strtoull(argv[++i], nullptr, 10);
        else if (a == "--lifetime" && hasValue)
            lifetimeS = strtol(argv[++i], nullptr, 10);
        else if (!modeName && a[0] != '-')
            modeName = argv[i];
        else
            return HoUsage();
    }
    bool known = false;
    for (const auto &m : HO_MODES)
        if (modeName && strcmp(modeName, m.name) == 0)
            HoModeNow = m.mode, known = true;
    if (!known)
        return HoUsage();
    if (HoDelayMs < 0)
        HoDelayMs = HoModeNow == HO_SLOW ? 2000 : HoModeNow == HO_DRIP ? 900 : 0;

    struct sigaction sa = {};
    sa.sa_handler = HoOnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    HoDisplay = XOpenDisplay(nullptr);
    if (!HoDisplay)
    {
        fprintf(stderr, "hostile_owner: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(HoIgnoreErrors);
    XSetIOErrorHandler(HoDisplayGone);
    Window own = XCreateSimpleWindow(HoDisplay, DefaultRootWindow(HoDisplay), 0, 0, 1, 1, 0, 0, 0);
    HoSelection = HoAtom(selection);
    XSetSelectionOwner(HoDisplay, HoSelection, own, CurrentTime);
    if (XGetSelectionOwner(HoDisplay, HoSelection) != own)
    {
        fprintf(stderr, "hostile_owner: cannot take the selection %s\n", selection);
        return 1;
    }
    HoSay("ready", nullptr);

    std::vector<HOTRANSFER> transfers;
    long endMs = lifetimeS >= 0 ? HoNowMs() + lifetimeS * 1000 : -1;
    while (!HoStop)
    {
        long now = HoNowMs();
        if (endMs >= 0 && now >= endMs)
            break;
        HoStep(transfers, now);
        while (XPending(HoDisplay))
        {
            XEvent e;
            XNextEvent(HoDisplay, &e);
            if (e.type == SelectionRequest && e.xselectionrequest.selection == HoSelection)
                HoRequest(transfers, &e.xselectionrequest);
            else if (e.type == PropertyNotify)
                HoTaken(transfers, &e.xproperty);
            else if (e.type == SelectionClear && e.xselectionclear.selection == HoSelection)
            {
                HoSay("lost", nullptr);
                XCloseDisplay(HoDisplay);
                return 0;
            }
        }
        // answered and finished requests are forgotten
        std::vector<HOTRANSFER> open;
        for (const HOTRANSFER &t : transfers)
            if (!t.done)
                open.push_back(t);
        transfers.swap(open);
        long wait = 200;
        now = HoNowMs();
        for (const HOTRANSFER &t : transfers)
            if (t.dueMs)
                wait = std::min(wait, std::max(0L, t.dueMs - now));
        if (XPending(HoDisplay) || wait == 0)
            continue;
        struct pollfd pfd = {ConnectionNumber(HoDisplay), POLLIN, 0};
        poll(&pfd, 1, (int)wait);
    }
    XCloseDisplay(HoDisplay);
    return 0;
}
