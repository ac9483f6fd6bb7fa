// Help manager: help instances, help tables and help requests.
#pragma once

#include "pmdef.h"

typedef struct _HELPSUBITEM     // a control of a window and its help panel
{
    USHORT idControl;           // control id within the window; 0xFFFF: any
    USHORT idPanel;
} HELPSUBITEM;

typedef struct _HELPTABLE       // one entry per application window
{
    USHORT             idAppWindow;     // the window's id (a frame's id)
    USHORT             idExtPanel;      // its extended-help panel
    const HELPSUBITEM *subItems;        // the panels of its controls
    LONG               cSubItems;
} HELPTABLE, *PHELPTABLE;

// A help table given by resource id: low 16 bits the id, high 16 bits 0xFFFF.
#define PHELPTABLE_FROM_ID(id) ((PHELPTABLE)(uintptr_t)(0xFFFF0000u | (USHORT)(id)))

#define CMIC_HIDE_PANEL_ID   0x0000
#define CMIC_SHOW_PANEL_ID   0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

// The size a HELPINIT's cb names: that of the record in its original 32-bit layout, kept as
// the record's version mark.
#define HELPINIT_RECORD_SIZE 44

typedef struct _HELPINIT
{
    ULONG      cb;                      // HELPINIT_RECORD_SIZE
    ULONG      ulReturnCode;            // written by the help manager; 0 on success
    PSZ        pszTutorialName;
    PHELPTABLE phtHelpTable;            // address, or PHELPTABLE_FROM_ID
    HMODULE    hmodHelpTableModule;     // NULLHANDLE: the program's own resources
    HMODULE    hmodAccelActionBarModule;
    ULONG      idAccelTable;
    ULONG      idActionBar;
    PSZ        pszHelpWindowTitle;
    ULONG      fShowPanelId;            // CMIC_
    PSZ        pszHelpLibraryName;      // file name, looked up in the current directory
} HELPINIT, *PHELPINIT;

// help manager messages (sent to the help instance); each answers 0 on success
#define HM_MSG_BASE          0x0220
#define HM_DISPLAY_HELP      (HM_MSG_BASE + 0x02)  // mp1: panel id (0: help on help); mp2: HM_RESOURCEID
#define HM_EXT_HELP          (HM_MSG_BASE + 0x03)
#define HM_GENERAL_HELP      (HM_MSG_BASE + 0x04)
#define HM_KEYS_HELP         (HM_MSG_BASE + 0x05)
#define HM_HELP_INDEX        (HM_MSG_BASE + 0x06)
#define HM_HELP_CONTENTS     (HM_MSG_BASE + 0x07)
#define HM_DISMISS_WINDOW    (HM_MSG_BASE + 0x09)
// sent by the help manager to the active application window; answer: the keys-help panel id
#define HM_QUERY_KEYS_HELP   (HM_MSG_BASE + 0x0C)
#define HM_ERROR             (HM_MSG_BASE + 0x0E)

#define HM_RESOURCEID        0
#define HM_PANELNAME         1

// non-zero answers of the help manager
#define HMERR_NO_HELP_INSTANCE   0x1001
#define HMERR_PANEL_NOT_FOUND    0x1002
#define HMERR_LOAD_DLL           0x1003
#define HMERR_OPEN_LIB_FILE      0x1004
#define HMERR_READ_LIB_FILE      0x1005
#define HMERR_NO_HELP_TABLE      0x1006   // the help table resource does not exist

// The folders searched for a help library after the current directory, in order, separated
// by ':' (null or "" for none), as a search path from the environment is written; the text is
// copied and kept until the next call of either function.
void PmSetHelpPath(const char *folders);
// One folder searched after the current directory, taken whole: a ':' in its name is part of
// the name (a program's own data folder). Null or "" for none.
void PmSetHelpFolder(const char *folder);
// Why WinCreateHelpInstance last refused its library ("FILE: line N: fault", "NAME: not found
// in ..."), for a message beside the one the user sees; written into buf (cut at size) and
// its length returned, 0 when the last library was loaded.
ULONG PmQueryHelpFault(char *buf, ULONG size);

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
HWND WinQueryHelpInstance(HWND hwndApp);
