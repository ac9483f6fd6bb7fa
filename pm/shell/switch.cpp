// The switch list: a window's task-bar entry, which is its surface's title.
#include <cstring>

#include "wininternal.h"
#include "cp437.h"

static HSWITCH SwlNextSwitch = 1;

HSWITCH WinAddSwitchEntry(const SWCNTRL *pswctl)
{
    if (!pswctl || !PmIsInitialized())
        return NULLHANDLE;
    PMWND *top = PmTopLevelOf(PmWnd(pswctl->hwnd));
    // the title field need not end with a NUL: read no more than its first 63 bytes, as a
    // title that fills the field keeps its last byte for the NUL
    char title[sizeof pswctl->szSwtitle + 1];
    size_t n = strnlen(pswctl->szSwtitle, sizeof pswctl->szSwtitle - 1);
    memcpy(title, pswctl->szSwtitle, n);
    title[n] = '\0';
    const PMBACKEND *be = PmBackend();
    if (top && top->surface)
    {
        char utf8[sizeof title * 3];
        Cp437ToUtf8(title, utf8, sizeof utf8);
        be->setTitle(top->surface, utf8);
    }
    return SwlNextSwitch++;
}

ULONG WinRemoveSwitchEntry(HSWITCH hsw)
{
    return (hsw && hsw < SwlNextSwitch) ? 0 : 1;
}
