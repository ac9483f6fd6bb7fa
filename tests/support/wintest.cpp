// The window-system test fixture, scripted steps and message-sequence checks.
#include "wintest.h"

#include <cstdio>
#include <deque>
#include <map>

// ---- the fixture

WinTest::WinTest(const PMRESOURCES *res, LONG desktopWidth, LONG desktopHeight)
    : res_(res), width_(desktopWidth), height_(desktopHeight)
{
}

void WinTest::SetUp()
{
    // Resources, desktop size and pointer are set before WinInitialize, so the window system
    // already finds them when it starts.
    PmSetResources(res_);
    HeadlessConfigure(width_, height_);
    HeadlessSetPointer(0, 0);
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u) << "the window system did not start";
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    MsgLogClear();
}

void WinTest::TearDown()
{
    // The hook is removed before the events are drained below, so waiting on an empty backend
    // can't run a leftover step.
    StopScript();
    MsgLogClear();
    // events left over must not reach the next test
    if (PmBackend())
    {
        PMEVENT ev;
        while (PmBackend()->waitEvent(&ev, 0))
        {
        }
    }
    if (hmq)
        WinDestroyMsgQueue(hmq);
    if (hab)
        WinTerminate(hab);
    PmSetResources(nullptr);
}

// ---- scripted steps

static std::deque<ScriptStep> s_steps;

// Runs one step per call and returns 1 to say that something was done, or 0 once the steps have
// run out.
static int ScriptIdle(void *)
{
    if (s_steps.empty())
        return 0;
    // The step is copied and taken off the list before it runs. It may open a modal loop whose
    // idle wait comes back here for the next step, or call RunScript or StopScript, which replace
    // the list.
    ScriptStep step = s_steps.front();
    s_steps.pop_front();
    step();
    return 1;
}

void RunScript(std::vector<ScriptStep> steps)
{
    s_steps.assign(steps.begin(), steps.end());
    HeadlessSetIdleHook(ScriptIdle, nullptr);
}

void StopScript(void)
{
    s_steps.clear();
    HeadlessSetIdleHook(nullptr, nullptr);
}

// ---- message log

MsgLog g_msgLog;
static std::map<HWND, std::pair<PFNWP, bool>> s_watched;    // old procedure, owner flag

void MsgLogAdd(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool owner)
{
    if (msg == WM_PAINT && !g_msgLog.withPaint)
        return;
    if (msg == WM_MOUSEMOVE && !g_msgLog.withMouseMove)
        return;
    // Whether the message was posted is asked now, while it is the current one, which is why a
    // procedure should call this before doing anything else.
    MsgSeen s = {msg, PmCurrentMessagePosted(hwnd, msg), owner, mp1, mp2};
    g_msgLog.seen.push_back(s);
}

// Records the message and then passes it to the window's former procedure. As recording comes
// first, messages sent from inside that procedure are listed after the one that caused them.
static MRESULT EXPENTRY WatchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto it = s_watched.find(hwnd);
    if (it == s_watched.end())
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    MsgLogAdd(hwnd, msg, mp1, mp2, it->second.second);
    PFNWP old = it->second.first;
    // The entry goes with the window, so a later window given the same handle isn't taken for this
    // one. The old procedure was copied above because erasing ends the iterator.
    if (msg == WM_DESTROY)
        s_watched.erase(it);
    return old(hwnd, msg, mp1, mp2);
}

void MsgLogWatch(HWND hwnd, bool owner)
{
    PFNWP old = WinSubclassWindow(hwnd, WatchProc);
    if (old)
        s_watched[hwnd] = {old, owner};
}

// Empties the log and resets its options, but windows stay watched.
void MsgLogClear(void)
{
    g_msgLog.seen.clear();
    g_msgLog.withPaint = false;
    g_msgLog.withMouseMove = false;
}

const char *MsgName(ULONG msg)
{
    static const struct { ULONG msg; const char *name; } names[] = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_ENABLE, "WM_ENABLE"},
        {WM_SHOW, "WM_SHOW"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
        {WM_SETWINDOWPARAMS, "WM_SETWINDOWPARAMS"}, {WM_QUERYWINDOWPARAMS, "WM_QUERYWINDOWPARAMS"},
        {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_HELP, "WM_HELP"}, {WM_PAINT, "WM_PAINT"},
        {WM_TIMER, "WM_TIMER"}, {WM_CLOSE, "WM_CLOSE"}, {WM_QUIT, "WM_QUIT"},
        {WM_SETICON, "WM_SETICON"}, {WM_CONTROL, "WM_CONTROL"}, {WM_INITDLG, "WM_INITDLG"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
        {WM_BUTTON1UP, "WM_BUTTON1UP"}, {WM_BUTTON1DBLCLK, "WM_BUTTON1DBLCLK"},
        {WM_BUTTON2DOWN, "WM_BUTTON2DOWN"}, {WM_BUTTON2UP, "WM_BUTTON2UP"},
        {WM_CHAR, "WM_CHAR"}, {WM_MINMAXFRAME, "WM_MINMAXFRAME"}, {WM_TESTMARKER, "marker"},
    };
    for (const auto &n : names)
        if (n.msg == msg)
            return n.name;
    // The buffer is shared: a returned number is valid only until the next unnamed message is
    // looked up. SeenText and ExpectText copy it into a string at once.
    static char buf[16];
    snprintf(buf, sizeof buf, "0x%04X", (unsigned)msg);
    return buf;
}

static std::string ParamText(MPARAM mp)
{
    char buf[24];
    snprintf(buf, sizeof buf, "0x%08lX", (unsigned long)(uintptr_t)mp);
    return buf;
}

// "(mp1, mp2)" with "any" for a parameter left open.
static std::string ParamsText(const MsgParam &mp1, const MsgParam &mp2)
{
    return "(" + (mp1 ? ParamText(*mp1) : "any") + ", " + (mp2 ? ParamText(*mp2) : "any") + ")";
}

static std::string SeenText(const MsgSeen &s)
{
    std::string t = MsgName(s.msg) + ParamsText(s.mp1, s.mp2);
    t += s.posted ? " posted" : " sent";
    if (s.owner)
        t += " to owner";
    return t;
}

static std::string ExpectText(const MsgExpect &e)
{
    std::string t = MsgName(e.msg) + ParamsText(e.mp1, e.mp2);
    if (e.flags & MSGF_POSTED)
        t += " posted";
    if (e.flags & MSGF_SENT)
        t += " sent";
    if (e.flags & MSGF_OWNER)
        t += " to owner";
    if (e.flags & MSGF_OPTIONAL)
        t += " (optional)";
    return t;
}

static bool Fits(const MsgExpect &e, const MsgSeen &s)
{
    if (e.msg != s.msg || ((e.flags & MSGF_OWNER) != 0) != s.owner)
        return false;
    if ((e.flags & MSGF_POSTED) && !s.posted)
        return false;
    if ((e.flags & MSGF_SENT) && s.posted)
        return false;
    return (!e.mp1 || *e.mp1 == s.mp1) && (!e.mp2 || *e.mp2 == s.mp2);
}

void ExpectMessages(HWND hwnd, const std::vector<MsgExpect> &expected, const char *what)
{
    // The marker is sent, not posted, and nothing is dispatched here, so posted messages must have
    // been handled before this call. The window must record its messages, or no marker appears and
    // the log is read to its end.
    WinSendMsg(hwnd, WM_TESTMARKER, MPVOID, MPVOID);
    std::vector<MsgSeen> seen;
    for (const MsgSeen &s : g_msgLog.seen)
    {
        if (s.msg == WM_TESTMARKER)
            break;
        seen.push_back(s);
    }
    g_msgLog.seen.clear();

    size_t i = 0, j = 0;
    bool ok = true;
    // Walks both lists in step without ever going back. If A is optional, expected A, B against
    // seen B skips A and matches. An optional entry takes the first message it fits, though:
    // optional A followed by a required A fails against a single A, so the required one belongs
    // first. An unexpected message, or a required one that is missing, ends the walk.
    while (i < expected.size() || j < seen.size())
    {
        if (i < expected.size() && j < seen.size() && Fits(expected[i], seen[j]))
        {
            ++i;
            ++j;
        }
        else if (i < expected.size() && (expected[i].flags & MSGF_OPTIONAL))
            ++i;
        else
        {
            ok = false;
            break;
        }
    }
    if (ok)
        return;
    std::string text = std::string("messages of ") + what + " differ\n  expected:\n";
    for (const MsgExpect &e : expected)
        text += "    " + ExpectText(e) + "\n";
    text += "  actual:\n";
    for (const MsgSeen &s : seen)
        text += "    " + SeenText(s) + "\n";
    ADD_FAILURE() << text;
}

uint32_t FramePixel(HWND top, LONG x, LONG y)
{
    PMWND *w = PmWnd(top);
    if (w && w->surface)
        PmRealizeFramebuffer(w);    // a window that drew nothing yet shows its pale grey
    // No window, no framebuffer or a point outside it gives a marker value with its top byte set,
    // unlike plain RGB values such as 0xFFFFFF.
    if (!w || !w->fb.pixels || x < 0 || y < 0 || x >= w->fb.width || y >= w->fb.height)
        return 0xDEADBEEF;
    return w->fb.pixels[(size_t)(w->fb.height - 1 - y) * (size_t)w->fb.stride + (size_t)x];
}
