// Timers on the backend's clock. A due timer gives one WM_TIMER when the queue is idle and
// is then due again a period later; a timer that fell far behind (a long step of the clock)
// does not pile up messages.
#include <algorithm>

#include "wininternal.h"

static const ULONG TMR_FIRST_AUTO_ID = 0x7F00;   // ids handed out for timers without a window

static std::vector<PMTIMER> TmrTimers;
static ULONG TmrNextAutoId = TMR_FIRST_AUTO_ID;

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
    if (!PmIsInitialized() || (hwnd && !WinIsWindow(hab, hwnd)))
        return 0;
    if (!hwnd && idTimer == 0)
        idTimer = TmrNextAutoId++;
    if (idTimer == 0)
        return 0;
    ULONG period = std::max<ULONG>(dtTimeout, 1);
    PMTIMER t = {hwnd, idTimer, period, PmClock() + period};
    for (PMTIMER &old : TmrTimers)
        if (old.hwnd == hwnd && old.id == idTimer)
        {
            old = t;                       // restarting an id replaces it
            return idTimer;
        }
    TmrTimers.push_back(t);
    return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer)
{
    for (auto it = TmrTimers.begin(); it != TmrTimers.end(); ++it)
        if (it->hwnd == hwnd && it->id == idTimer)
        {
            TmrTimers.erase(it);
            return TRUE;
        }
    return FALSE;
}

bool PmNextTimerDue(uint64_t *due)
{
    if (TmrTimers.empty())
        return false;
    uint64_t d = TmrTimers.front().due;
    for (const PMTIMER &t : TmrTimers)
        d = std::min(d, t.due);
    *due = d;
    return true;
}

bool PmTakeDueTimer(QMSG *q)
{
    uint64_t now = PmClock();
    PMTIMER *first = nullptr;
    for (PMTIMER &t : TmrTimers)
        if (t.due <= now && (!first || t.due < first->due))
            first = &t;
    if (!first)
        return false;
    first->due += first->period;
    if (first->due <= now)
        first->due = now + first->period;
    q->hwnd = first->hwnd;
    q->msg = WM_TIMER;
    q->mp1 = MPFROMSHORT(first->id);
    q->mp2 = MPVOID;
    q->time = (ULONG)now;
    q->ptl = g_pmPointer;
    q->reserved = 0;
    return true;
}

void PmStopTimersOf(HWND hwnd)
{
    TmrTimers.erase(std::remove_if(TmrTimers.begin(), TmrTimers.end(),
                                  [hwnd](const PMTIMER &t) { return t.hwnd == hwnd; }),
                   TmrTimers.end());
}

void PmTimersTerm(void)
{
    TmrTimers.clear();
    TmrNextAutoId = TMR_FIRST_AUTO_ID;
}
