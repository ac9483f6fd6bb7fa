// The X display's selections: the clipboard (CLIPBOARD) and the text last selected (PRIMARY),
// offered to other programs and read from them.
//
// Our text is offered as UTF8_STRING, text/plain;charset=utf-8 and text/plain (the UTF-8
// bytes), as STRING (Latin-1, '?' for what Latin-1 lacks) and as TEXT (STRING where Latin-1
// holds the whole text, else UTF8_STRING). A window of our own that is never shown owns both
// selections, so that they outlive any dialog; their requests arrive among SDL's events like
// every other display event.
//
// Reading another program's selection is a conversation with a program that may be hung,
// slow or hostile, so the whole of it has one deadline (SS_TRANSFER_MS) and one size bound
// (SS_MAX_BYTES, whatever the format of what comes); a quit asked for meanwhile (an ending
// signal) ends it at once, and our windows are shown again when the desktop asks.
#include "x11internal.h"
#include "sdlinternal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>


struct SSOWNED                  // one selection as we hold it
{
    const char *name;           // the selection's atom name
    bool        owned;          // false once another program took it
    std::string text;           // UTF-8; empty while not owned
};

static SSOWNED SsSelections[] = {
    {"CLIPBOARD", false, {}},   // X11SEL_CLIPBOARD
    {"PRIMARY", false, {}},     // X11SEL_PRIMARY
};
static Window SsOwner;          // owns our selections; None before it is made

// A whole read from another program, the first request's answer and all its pieces, within
// this; owners that answer in a second still have room when the display is loaded.
static const uint64_t SS_TRANSFER_MS = 3000;
// What a read takes at most, in bytes of any format: no field holds more than a few dozen
// characters of a text.
static const size_t SS_MAX_BYTES = 16u << 20;
// How long one wait of the display sleeps before it looks for a quit that was asked for.
static const int SS_QUIT_LOOK_MS = 20;

static Atom SsAtom(const char *name)
{
    return XInternAtom(X11Display, name, False);
}

static SSOWNED *SsFind(Atom selection)
{
    for (SSOWNED &s : SsSelections)
        if (selection == SsAtom(s.name))
            return &s;
    return nullptr;
}

// ---- offering our text

// UTF-8 to Latin-1: code points above 0xFF become '?', and *whole tells whether any did.
static std::string SsLatin1(const std::string &utf8, bool *whole)
{
    std::string out;
    *whole = true;
    for (size_t i = 0; i < utf8.size();)
    {
        unsigned char lead = (unsigned char)utf8[i++];
        size_t more = 0;                 // continuation bytes of the sequence
        while (i + more < utf8.size() && ((unsigned char)utf8[i + more] & 0xC0) == 0x80)
            more++;
        uint32_t cp = lead;
        if (lead >= 0x80)
            // only U+0080 to U+00FF fit: a two-byte sequence led by 0xC2 or 0xC3
            cp = (more == 1 && (lead == 0xC2 || lead == 0xC3))
                     ? (((uint32_t)lead & 0x1F) << 6) | ((unsigned char)utf8[i] & 0x3F) : 0x100;
        i += more;
        if (cp > 0xFF)
        {
            cp = '?';
            *whole = false;
        }
        out.push_back((char)cp);
    }
    return out;
}

static void SsAnswerRequest(const XSelectionRequestEvent *req)
{
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = req->display;
    reply.xselection.requestor = req->requestor;
    reply.xselection.selection = req->selection;
    reply.xselection.target = req->target;
    reply.xselection.time = req->time;
    reply.xselection.property = None;                // a refusal unless answered below
    // a requester from before ICCCM names no property: the target is the property then
    Atom property = req->property != None ? req->property : req->target;
    Atom utf8 = SsAtom("UTF8_STRING"), targets = SsAtom("TARGETS"), text = SsAtom("TEXT");
    Atom mimeUtf8 = SsAtom("text/plain;charset=utf-8"), mime = SsAtom("text/plain");
    const SSOWNED *s = SsFind(req->selection);
    // one request carries the whole text; our texts are far shorter than that
    bool fits = s && s->text.size() < (size_t)XMaxRequestSize(X11Display) * 4 - 64;
    if (s && s->owned && fits)
    {
        if (req->target == targets)
        {
            Atom offered[] = {targets, utf8, mimeUtf8, mime, XA_STRING, text};
            XChangeProperty(X11Display, req->requestor, property, XA_ATOM, 32, PropModeReplace,
                            (const unsigned char *)offered, (int)(sizeof offered / sizeof offered[0]));
            reply.xselection.property = property;
        }
        else if (req->target == utf8 || req->target == mimeUtf8 || req->target == mime ||
                 req->target == XA_STRING || req->target == text)
        {
            bool whole = true;
            std::string latin1 = SsLatin1(s->text, &whole);
            bool asLatin1 = req->target == XA_STRING || (req->target == text && whole);
            // the MIME targets name themselves as the type; TEXT gives the form it chose
            Atom type = req->target == text ? (asLatin1 ? XA_STRING : utf8) : req->target;
            const std::string &data = asLatin1 ? latin1 : s->text;
            XChangeProperty(X11Display, req->requestor, property, type, 8, PropModeReplace,
                            (const unsigned char *)data.data(), (int)data.size());
            reply.xselection.property = property;
        }
    }
    XSendEvent(X11Display, req->requestor, False, NoEventMask, &reply);
    XFlush(X11Display);
}

static void SsEnsureOwner(void)
{
    if (SsOwner == None)
        SsOwner = XCreateSimpleWindow(X11Display, DefaultRootWindow(X11Display), -10, -10, 1, 1, 0, 0, 0);
}

// ---- waiting for another program

struct SSTRANSFER               // one read of another program's selection
{
    Window   window;            // the requestor: a window of this read alone, so that what a
                                // slow owner sends after the read gave up reaches none
    Atom     property;          // where the owner puts the text
    uint64_t deadline;          // SDL's clock
    size_t   received;          // bytes of every format so far, towards SS_MAX_BYTES
    bool     text;              // a text has come (perhaps an empty one)
    bool     latin1;            // it came as STRING
    std::string bytes;          // what came of it
};

enum SSWAIT { SS_GOT, SS_LATE, SS_QUIT };

struct SSAWAITED                // the event a read waits for
{
    Window window;
    int    type;                // SelectionNotify, or PropertyNotify for a new piece
    Atom   property;
};

static Bool SsIsAwaited(Display *, XEvent *e, XPointer arg)
{
    const SSAWAITED *w = (const SSAWAITED *)arg;
    if (e->type != w->type || e->xany.window != w->window)
        return False;
    return e->type != PropertyNotify ||
           (e->xproperty.atom == w->property && e->xproperty.state == PropertyNewValue);
}

// The awaited event, or the news that we deleted a piece: one for every piece taken, which
// nothing reads, so that left in the display's queue they would pile up by the thousand in
// one read of small pieces (and the queue's memory stays with the process).
static Bool SsIsAwaitedOrTaken(Display *d, XEvent *e, XPointer arg)
{
    const SSAWAITED *w = (const SSAWAITED *)arg;
    return SsIsAwaited(d, e, arg) || (e->type == PropertyNotify && e->xany.window == w->window &&
                                      e->xproperty.state == PropertyDelete);
}

// An exposure of one of our windows that can be shown again now.
static Bool SsIsExposure(Display *, XEvent *e, XPointer)
{
    return e->type == Expose && SdlCanShowAgain(X11WindowIdOf(e->xexpose.window));
}

// While a read waits, a window of ours that the desktop uncovers shows its picture again.
static void SsShowExposed(void)
{
    std::vector<Uint32> exposed;
    XEvent e;
    while (XCheckIfEvent(X11Display, &e, SsIsExposure, nullptr))
    {
        Uint32 id = X11WindowIdOf(e.xexpose.window);
        if (std::find(exposed.begin(), exposed.end(), id) == exposed.end())
            exposed.push_back(id);
    }
    for (Uint32 id : exposed)
        SdlShowAgain(id);
}

// A quit asked for from another thread (an ending signal) waits in SDL's queue.
static bool SsQuitAsked(void)
{
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

// Takes the awaited event from the display's queue, leaving every other event for SDL.
static SSWAIT SsAwait(const SSTRANSFER *t, int type, XEvent *got)
{
    SSAWAITED want = {t->window, type, t->property};
    for (;;)
    {
        if (XCheckIfEvent(X11Display, got, SsIsAwaitedOrTaken, (XPointer)&want))
        {
            if (SsIsAwaited(X11Display, got, (XPointer)&want))
                return SS_GOT;
            continue;
        }
        if (SsQuitAsked())
            return SS_QUIT;
        SsShowExposed();
        uint64_t now = SDL_GetTicks64();
        if (now >= t->deadline)
            return SS_LATE;
        struct pollfd pfd = {ConnectionNumber(X11Display), POLLIN, 0};
        poll(&pfd, 1, (int)std::min<uint64_t>(t->deadline - now, SS_QUIT_LOOK_MS));
    }
}

// Takes the property's value (deleting it, which asks an INCR owner for its next piece):
// its bytes count towards the bound whatever their format, and text of 8-bit items is kept.
// Gives its type and the value's length in bytes.
static Atom SsTakeProperty(SSTRANSFER *t, size_t *length)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    *length = 0;
    size_t room = SS_MAX_BYTES - std::min(t->received, SS_MAX_BYTES);
    // the length is in 32-bit units; at least one, so that an empty piece still reads
    long units = (long)std::max<size_t>(room / 4, 1);
    if (XGetWindowProperty(X11Display, t->window, t->property, 0, units, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success)
        return None;
    if (data)
    {
        // the items' size on the display: 32-bit items arrive as longs in the client
        size_t bytes = format == 8 ? count : format == 16 ? count * 2 : count * 4;
        *length = bytes + (size_t)after;
        t->received += bytes + (size_t)after;
        if (type != SsAtom("INCR") && format == 8)
        {
            t->text = true;
            t->latin1 = type == XA_STRING;
            t->bytes.append((const char *)data, std::min<size_t>(count, SS_MAX_BYTES - t->bytes.size()));
        }
        XFree(data);
    }
    return type;
}

// Latin-1 (the STRING target) to UTF-8.
static std::string SsUtf8FromLatin1(const std::string &latin1)
{
    std::string out;
    for (unsigned char c : latin1)
    {
        if (c < 0x80)
            out.push_back((char)c);
        else
        {
            out.push_back((char)(0xC0 | (c >> 6)));
            out.push_back((char)(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

enum SSASK { SS_GOT_TEXT, SS_REFUSED, SS_ENDED };

// Asks the owner for the selection as target and reads the answer into t: SS_GOT_TEXT when a
// text came, SS_REFUSED when the owner answered without one (another target may do), SS_ENDED
// when no more may be asked (the time is up, or a quit was asked for). A large text comes in
// pieces (INCR): the owner writes each piece once we have deleted the one before, and an empty
// piece ends it; what came by the deadline or the bound is kept.
static SSASK SsAsk(SSTRANSFER *t, Atom selection, Atom target)
{
    XConvertSelection(X11Display, selection, target, t->property, t->window, CurrentTime);
    XFlush(X11Display);
    XEvent e;
    // late, the owner may still answer: no second request then
    SSWAIT w = SsAwait(t, SelectionNotify, &e);
    if (w != SS_GOT)
        return SS_ENDED;
    if (e.xselection.property == None)
        return SS_REFUSED;
    size_t length = 0;
    Atom type = SsTakeProperty(t, &length);
    if (type != SsAtom("INCR"))
        return t->text ? SS_GOT_TEXT : SS_REFUSED;
    // the owner may go on sending pieces to this window, so nothing else is asked after them
    while (t->received < SS_MAX_BYTES)
    {
        w = SsAwait(t, PropertyNotify, &e);
        if (w == SS_QUIT)
            return SS_ENDED;
        if (w == SS_LATE)
            break;
        // the news of the INCR marker itself may come first: no piece stands there then
        if (SsTakeProperty(t, &length) == None)
            continue;
        if (length == 0)
            break;
    }
    return t->text ? SS_GOT_TEXT : SS_ENDED;
}

// Another program's selection as UTF-8: asked for as UTF8_STRING, else as STRING; empty when
// it gives no text in time or a quit is asked for.
static std::string SsRead(Atom selection)
{
    SSTRANSFER t = {};
    t.window = XCreateSimpleWindow(X11Display, DefaultRootWindow(X11Display), -10, -10, 1, 1, 0, 0, 0);
    // the pieces of a large text are announced as changes of its property
    XSelectInput(X11Display, t.window, PropertyChangeMask);
    t.property = SsAtom("PM_SELECTION_TEXT");
    t.deadline = SDL_GetTicks64() + SS_TRANSFER_MS;
    SSASK got = SsAsk(&t, selection, SsAtom("UTF8_STRING"));
    if (got == SS_REFUSED)
    {
        t.bytes.clear();
        t.text = false;
        got = SsAsk(&t, selection, XA_STRING);
    }
    XDestroyWindow(X11Display, t.window);
    XFlush(X11Display);
    if (got != SS_GOT_TEXT)
        return std::string();
    // the type the owner gives counts, not the one asked for: some owners answer any request
    // with the one form they hold
    return t.latin1 ? SsUtf8FromLatin1(t.bytes) : t.bytes;
}

static bool SsSet(int which, const char *utf8)
{
    if (!X11Display)
        return false;
    SSOWNED &s = SsSelections[which];
    SsEnsureOwner();
    s.text = utf8 ? utf8 : "";
    if (!s.owned)
    {
        Atom selection = SsAtom(s.name);
        XSetSelectionOwner(X11Display, selection, SsOwner, CurrentTime);
        s.owned = XGetSelectionOwner(X11Display, selection) == SsOwner;
    }
    return s.owned;
}

static bool SsGet(int which, char **utf8)
{
    if (!X11Display)
        return false;
    const SSOWNED &s = SsSelections[which];
    Atom selection = SsAtom(s.name);
    Window owner = XGetSelectionOwner(X11Display, selection);
    std::string text;
    if (s.owned && owner == SsOwner && owner != None)
        text = s.text;
    else if (owner != None)
        text = SsRead(selection);
    *utf8 = strdup(text.c_str());
    return *utf8 != nullptr;
}
#endif

bool X11SetSelection(int which, const char *utf8)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return SsSet(which, utf8);
#else
    (void)which; (void)utf8;
    return false;
#endif
}

bool X11GetSelection(int which, char **utf8)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return SsGet(which, utf8);
#else
    (void)which; (void)utf8;
    return false;
#endif
}

bool X11SelectionEvent(const SDL_Event *e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const XEvent *xe = X11EventOf(e);
    if (!xe || SsOwner == None || xe->xany.window != SsOwner)
        return false;
    if (xe->type == SelectionRequest)
        SsAnswerRequest(&xe->xselectionrequest);
    else if (xe->type == SelectionClear)
        if (SSOWNED *s = SsFind(xe->xselectionclear.selection))
        {
            s->owned = false;
            s->text.clear();
        }
    return true;
#else
    (void)e;
    return false;
#endif
}

void X11SelectionsClosing(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (X11Display && SsOwner != None)
        XDestroyWindow(X11Display, SsOwner);
    SsOwner = None;
    for (SSOWNED &s : SsSelections)
    {
        s.owned = false;
        s.text.clear();
    }
#endif
}
