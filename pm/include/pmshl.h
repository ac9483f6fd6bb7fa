// Shell switch list: the task-list entry of a window.
#pragma once

#include "pmdef.h"

#define MAXNAMEL 60

#define SWL_INVISIBLE   0x01
#define SWL_GRAYED      0x02
#define SWL_VISIBLE     0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE    0x02

#define PROG_DEFAULT    0
#define PROG_PM         3

typedef struct _SWCNTRL
{
    HWND     hwnd;              // the window the entry switches to
    HWND     hwndIcon;
    HPROGRAM hprog;
    PID      idProcess;
    ULONG    idSession;
    ULONG    uchVisibility;     // SWL_VISIBLE ...
    ULONG    fbJump;            // SWL_JUMPABLE ...
    CHAR     szSwtitle[MAXNAMEL + 4];   // 64 bytes with the NUL; becomes the task-bar title
    ULONG    bProgType;         // PROG_PM
} SWCNTRL, *PSWCNTRL;

HSWITCH WinAddSwitchEntry(const SWCNTRL *pswctl);
ULONG   WinRemoveSwitchEntry(HSWITCH hsw);
