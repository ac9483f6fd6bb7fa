// The anchor block, the message queue and the message loop; WinDefWindowProc.
//
// One thread, one queue. WinGetMsg takes, in this order: posted messages, input messages
// translated from backend events, then (the queue being idle) paints every dirty window,
// then the WM_TIMER of a due timer, and otherwise waits on the backend until the next
// timer is due (or without limit when no timer runs).
#include <climits>
#include <cstring>
#include <algorithm>
#include <deque>

#include <malloc.h>

#include "wininternal.h"

static const HAB MSG_HAB = 0x0001000Au;      // the one anchor block
static const HMQ MSG_HMQ = 0x0001000Bu;      // the one message queue

static const PMBACKEND *MsgBackend;          // the completed table; null before WinInitialize
static bool MsgInitialized;
static bool MsgQueueCreated;
static std::deque<QMSG> MsgPosted;
static std::deque<QMSG> MsgInput;
LONG g_pmSendDepth;


const PMBACKEND *PmBackend(void)
{
    return MsgInitialized ? MsgBackend : nullptr;
}

BOOL PmIsInitialized(void)
{
    return MsgInitialized ? TRUE : FALSE;
}

uint64_t PmClock(void)
{
    return MsgInitialized ? MsgBackend->clockMs() : 0;
}

// ---- anchor block and queue

// Framebuffers and decoded pictures are large blocks that come and go as windows open and
// close (the splash box's go just before the main window's come). Kept in the heap once
// freed, rather than handed back to the system, a new window reuses pages that are already
// mapped instead of faulting in fresh zeroed ones, which is most of the cost of opening it.
static void MsgKeepFreedMemory(void)
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

HAB WinInitialize(ULONG flOptions)
{
    if (MsgInitialized)
        return MSG_HAB;
    MsgKeepFreedMemory();
    const PMBACKEND *be = PmBackendComplete();
    if (!be)
        return NULLHANDLE;
    // before the backend starts, so that a signal during its start is not lost
    PmSignalsStart(PmBackendHasWake() ? be->wake : nullptr);
    if (be->init() != 0)
    {
        PmSignalsStop();
        PmBackendRelease();
        return NULLHANDLE;
    }
    if (GpiInitFonts() != 0)
    {
        be->quit();
        PmSignalsStop();
        PmBackendRelease();
        return NULLHANDLE;
    }
    be->setMoveArea(PmSurfaceMoveArea);
    MsgBackend = be;
    MsgInitialized = true;
    g_pmSendDepth = 0;
    PmWindowsInit();
    PmRegisterFrameClasses(MSG_HAB);
    PmRegisterControlClasses(MSG_HAB);
    PmRegisterHelpClasses(MSG_HAB);
    PmAtspiStart();
    return MSG_HAB;
}

BOOL WinTerminate(HAB hab)
{
    if (!MsgInitialized || hab != MSG_HAB)
        return FALSE;
    PmAtspiStop();
    PmWindowsTerm();
    PmDropKeptPixels();
    PmTimersTerm();
    PmFocusTerm();
    MsgPosted.clear();
    MsgInput.clear();
    MsgQueueCreated = false;
    GpiTermFonts();
    MsgBackend->quit();
    PmSignalsStop();
    PmBackendRelease();
    MsgInitialized = false;
    MsgBackend = nullptr;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg)
{
    if (!MsgInitialized || hab != MSG_HAB)
        return NULLHANDLE;
    MsgQueueCreated = true;
    return MSG_HMQ;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    if (!MsgQueueCreated || hmq != MSG_HMQ)
        return FALSE;
    MsgQueueCreated = false;
    MsgPosted.clear();
    MsgInput.clear();
    return TRUE;
}

HAB WinQueryAnchorBlock(HWND hwnd)
{
    if (!MsgInitialized)
        return NULLHANDLE;
    return (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || WinIsWindow(MSG_HAB, hwnd)) ? MSG_HAB : NULLHANDLE;
}

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType)
{
    if (!MsgInitialized)
        return FALSE;
    MsgBackend->alarm(rgfType);
    return PmBackendHasAlarm() ? TRUE : FALSE;     // FALSE: the desktop has no sound to make
}

// ---- sending and posting

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || !w->parent || !w->proc)
        return (MRESULT)0;
    ++g_pmSendDepth;
    MRESULT r = w->proc(hwnd, msg, mp1, mp2);
    --g_pmSendDepth;
    return r;
}

static void MsgFill(QMSG *q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    q->hwnd = hwnd;
    q->msg = msg;
    q->mp1 = mp1;
    q->mp2 = mp2;
    q->time = (ULONG)PmClock();
    q->ptl = g_pmPointer;
    q->reserved = 0;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hwnd && !WinIsWindow(MSG_HAB, hwnd))
        return FALSE;
    QMSG q;
    MsgFill(&q, hwnd, msg, mp1, mp2);
    MsgPosted.push_back(q);
    return TRUE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hmq != MSG_HMQ || !MsgQueueCreated)
        return FALSE;
    QMSG q;
    MsgFill(&q, NULLHANDLE, msg, mp1, mp2);
    MsgPosted.push_back(q);
    return TRUE;
}

void PmQueuePost(const QMSG *q)
{
    MsgPosted.push_back(*q);
}

void PmQueueInput(const QMSG *q)
{
    MsgInput.push_back(*q);
}

void PmDropMessagesFor(HWND hwnd)
{
    for (std::deque<QMSG> *dq : {&MsgPosted, &MsgInput})
    {
        for (auto it = dq->begin(); it != dq->end();)
            it = (it->hwnd == hwnd) ? dq->erase(it) : it + 1;
    }
}

// ---- the loop

static bool MsgMatches(const QMSG &q, HWND filter, ULONG first, ULONG last)
{
    if (q.msg == WM_QUIT)
        return true;
    if (filter)
    {
        bool inside = false;
        for (PMWND *w = PmWnd(q.hwnd); w && w->parent; w = PmWnd(w->parent))
            if (w->self == filter)
            {
                inside = true;
                break;
            }
        if (!inside)
            return false;
    }
    return (first == 0 && last == 0) || (q.msg >= first && q.msg <= last);
}

static bool MsgTake(std::deque<QMSG> *dq, PQMSG out, HWND filter, ULONG first, ULONG last, bool remove)
{
    for (auto it = dq->begin(); it != dq->end(); ++it)
    {
        if (!MsgMatches(*it, filter, first, last))
            continue;
        *out = *it;
        if (remove)
            dq->erase(it);
        return true;
    }
    return false;
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast)
{
    if (!pqmsg)
        return FALSE;
    for (;;)
    {
        PmPurgeDestroyed();
        if (PmSignalsTakeQuit())
            WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        if (MsgTake(&MsgPosted, pqmsg, hwndFilter, msgFirst, msgLast, true) ||
            MsgTake(&MsgInput, pqmsg, hwndFilter, msgFirst, msgLast, true))
            break;
        if (!MsgInitialized)
        {
            // nothing can ever arrive: end the caller's loop rather than hang
            MsgFill(pqmsg, NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
            break;
        }
        if (PmPaintAll())
            continue;
        PmPresentAll();
        if (PmTakeDueTimer(pqmsg))
            break;
        int32_t timeout = -1;
        uint64_t due;
        if (PmNextTimerDue(&due))
        {
            uint64_t now = PmClock();
            timeout = due <= now ? 0 : (int32_t)std::min<uint64_t>(due - now, INT_MAX);
        }
        // Everything is painted and shown: a framebuffer block kept for a next window
        // goes back before the wait.
        PmDropKeptPixels();
        // Requests of assistive tools are answered while the program waits for input; what
        // one did (a text set, a click queued) is handled before the wait.
        if (PmAtspiBeforeWait())
            continue;
        PMEVENT ev;
        memset(&ev, 0, sizeof ev);
        if (MsgBackend->waitEvent(&ev, timeout))
            PmTranslateEvent(&ev);
    }
    return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG fl)
{
    if (!pqmsg)
        return FALSE;
    bool remove = (fl & PM_REMOVE) != 0;
    PmPurgeDestroyed();
    if (MsgTake(&MsgPosted, pqmsg, hwndFilter, msgFirst, msgLast, remove) ||
        MsgTake(&MsgInput, pqmsg, hwndFilter, msgFirst, msgLast, remove))
        return TRUE;
    if (!MsgInitialized)
        return FALSE;
    PMEVENT ev;
    memset(&ev, 0, sizeof ev);
    if (MsgBackend->waitEvent(&ev, 0))
    {
        PmTranslateEvent(&ev);
        if (MsgTake(&MsgPosted, pqmsg, hwndFilter, msgFirst, msgLast, remove) ||
            MsgTake(&MsgInput, pqmsg, hwndFilter, msgFirst, msgLast, remove))
            return TRUE;
    }
    if (remove && PmTakeDueTimer(pqmsg))
        return TRUE;
    return FALSE;
}

struct MSGDISPATCH              // the message WinDispatchMsg hands to a procedure now
{
    HWND  hwnd;
    ULONG msg;
    LONG  depth;                // g_pmSendDepth inside its procedure; 0 when none
};
static MSGDISPATCH MsgDispatch;

MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg)
{
    if (!pqmsg || !pqmsg->hwnd)
        return (MRESULT)0;
    MSGDISPATCH saved = MsgDispatch;     // modal loops dispatch inside a dispatch
    MsgDispatch = {pqmsg->hwnd, pqmsg->msg, g_pmSendDepth + 1};
    MRESULT r = WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    MsgDispatch = saved;
    return r;
}

bool PmCurrentMessagePosted(HWND hwnd, ULONG msg)
{
    return MsgDispatch.depth == g_pmSendDepth && MsgDispatch.hwnd == hwnd && MsgDispatch.msg == msg;
}

LONG PmDispatchPending(void)
{
    LONG n = 0;
    QMSG q;
    for (;;)
    {
        PmPurgeDestroyed();
        if (MsgTake(&MsgPosted, &q, 0, 0, 0, true) || MsgTake(&MsgInput, &q, 0, 0, 0, true))
        {
            if (q.msg == WM_QUIT)
            {
                // leave it for the program's own loop
                MsgPosted.push_front(q);
                break;
            }
            WinDispatchMsg(MSG_HAB, &q);
            ++n;
            continue;
        }
        if (!MsgInitialized)
            break;
        PMEVENT ev;
        memset(&ev, 0, sizeof ev);
        if (MsgBackend->waitEvent(&ev, 0))
        {
            PmTranslateEvent(&ev);
            continue;
        }
        if (PmPaintAll())
            continue;
        if (PmTakeDueTimer(&q))
        {
            WinDispatchMsg(MSG_HAB, &q);
            ++n;
            continue;
        }
        break;
    }
    PmPresentAll();
    return n;
}

bool PmQuitPending(void)
{
    for (const QMSG &q : MsgPosted)
        if (q.msg == WM_QUIT)
            return true;
    return false;
}

// ---- default window procedure

// WM_CHAR and WM_HELP travel from a control to its owner (or parent) until a top-level
// window has seen them.
static MRESULT MsgPassUp(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PMWND *w = PmWnd(hwnd);
    if (!w || PmIsTopLevel(w) || w->parent == HWND_OBJECT)
        return (MRESULT)FALSE;
    HWND next = w->owner ? w->owner : w->parent;
    return WinSendMsg(next, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
        return PmDefWindowParams(hwnd, msg, (PWNDPARAMS)PVOIDFROMMP(mp1));
    case WM_PAINT:
    {
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinEndPaint(hps);
        return (MRESULT)0;
    }
    case WM_CHAR:
    case WM_HELP:
        return MsgPassUp(hwnd, msg, mp1, mp2);
    case WM_VSCROLL:
    case WM_HSCROLL:
    {
        // the wheel turned over a window that does not scroll (a static in a scrolling
        // window): the window that holds it scrolls instead
        PMWND *w = PmWnd(hwnd);
        if (!w || PmIsTopLevel(w) || w->parent == HWND_OBJECT || !w->parent)
            return (MRESULT)FALSE;
        return WinSendMsg(w->parent, msg, mp1, mp2);
    }
    case WM_SYSCOMMAND:
        if (SHORT1FROMMP(mp1) == SC_CLOSE)
            WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        return (MRESULT)0;
    case PMM_ACCACTION:
        PmAccRunAction(hwnd, mp1, mp2);
        return (MRESULT)0;
    case WM_CLOSE:
        // a window without its own handling ends the program's loop
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        return (MRESULT)0;
    }
    return (MRESULT)0;
}
