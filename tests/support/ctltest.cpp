#include "ctltest.h"
#include "wintest.h"

#include <cstdio>

static std::vector<CtlEvent> s_events;
static const char CTL_OWNER_CLASS[] = "CtlTestOwner";

static MRESULT EXPENTRY CtlOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The posted flag has to be asked while this very message is being handled; it can't be worked
    // out later from the record. The id and code read here suit WM_CONTROL, and the other cases
    // overwrite what differs.
    CtlEvent e = {msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), 0, PmCurrentMessagePosted(hwnd, msg)};
    switch (msg)
    {
    case WM_CONTROL:
        // For BN_PAINT mp2 points to the control's drawing data. The state is copied now because
        // the event keeps no pointer to it.
        if (e.code == BN_PAINT && mp2)
            e.state = ((const USERBUTTON *)PVOIDFROMMP(mp2))->fsState;
        s_events.push_back(e);
        return 0;
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_HELP:
        e.code = SHORT1FROMMP(mp2);
        s_events.push_back(e);
        return 0;
    case WM_CHAR:
        e.id = SHORT1FROMMP(mp1);
        e.code = SHORT2FROMMP(mp2);
        e.state = SHORT1FROMMP(mp2);
        s_events.push_back(e);
        // TRUE tells the sender that the key was used, so it stops at the owner.
        return (MRESULT)TRUE;
    case WM_PAINT:
    {
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        WinFillRect(hps, &r, CLR_PALEGRAY);
        WinEndPaint(hps);
        return 0;
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string CtlEventText(const CtlEvent &e)
{
    char buf[128];
    snprintf(buf, sizeof buf, "%s(%u, %u, 0x%04X) %s", MsgName(e.msg), (unsigned)e.id, (unsigned)e.code,
             (unsigned)e.state, e.posted ? "posted" : "sent");
    return buf;
}

std::string CtlEventsText(const std::vector<CtlEvent> &events)
{
    std::string s;
    for (const CtlEvent &e : events)
        s += "  " + CtlEventText(e) + "\n";
    return s.empty() ? "  (none)\n" : s;
}

void CtlTest::SetUp()
{
    HeadlessConfigure(1024, 768);
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab, CTL_OWNER_CLASS, CtlOwnerProc, 0, sizeof(void *)));
    owner = WinCreateWindow(HWND_DESKTOP, CTL_OWNER_CLASS, "", WS_VISIBLE, 100, 100, 400, 300, NULLHANDLE,
                            HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, NULLHANDLE);
    // Messages caused by creating the owner are dispatched first and then dropped, so the test's
    // first Take starts with its own events.
    Run();
    s_events.clear();
}

void CtlTest::TearDown()
{
    s_events.clear();
    // A failed ASSERT in SetUp still leads here, so each handle is tested; the queue goes before
    // the anchor block it was created with.
    if (hab)
    {
        if (hmq)
            WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
}

HWND CtlTest::Create(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id)
{
    return WinCreateWindow(owner, cls, text, style, x, y, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
}

void CtlTest::Run()
{
    PmDriveRunUntilIdle();
}

std::vector<CtlEvent> CtlTest::Take()
{
    std::vector<CtlEvent> out;
    out.swap(s_events);
    return out;
}

std::vector<CtlEvent> CtlTest::Take(ULONG msg, USHORT code)
{
    std::vector<CtlEvent> out;
    // The inner Take empties the whole record, so events that don't match are lost as well. To
    // check two kinds of event from one action, call the plain Take once and search its result.
    for (const CtlEvent &e : Take())
        if (e.msg == msg && (code == 0xFFFF || e.code == code))
            out.push_back(e);
    return out;
}

POINTL CtlTest::OnDesktop(HWND hwnd, LONG x, LONG y)
{
    POINTL p = {x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

void CtlTest::SendKey(HWND hwnd, USHORT vk, USHORT mods, bool release)
{
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | mods, 1, 0), MPFROM2SHORT(0, vk));
    if (release)
        WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_KEYUP | mods, 1, 0), MPFROM2SHORT(0, vk));
}

void CtlTest::SendChar(HWND hwnd, UCHAR ch, USHORT mods)
{
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_CHAR | mods, 1, 0), MPFROM2SHORT(ch, 0));
}
