// The compiled form of a module's resources: dialog templates, string and message
// tables, bitmaps, pointers and help tables, as C++ tables linked into the program.
// The program hands its tables to the window system once, before WinInitialize; they are
// then its own module (NULLHANDLE). A test program can hand over tables of its own.
#pragma once

#include "pmdef.h"
#include "pmhelp.h"

typedef struct _DLGCONTROL      // one window of a dialog template
{
    PCSZ   pszClass;            // WC_ class, or a registered class name
    PCSZ   pszText;             // code page 437; "" for none
    USHORT id;                  // 0xFFFF for -1
    ULONG  flStyle;             // WS_ | class styles
    SHORT  x, y;                // lower left corner in dialog units, relative to the dialog's inside
    SHORT  cx, cy;              // size in dialog units
    ULONG  flCreateFlags;       // FCF_ flags; frames only
} DLGCONTROL;

typedef struct _DLGTEMPLATE
{
    DLGCONTROL        frame;    // the dialog window (WC_FRAME); x, y relative to the parent;
                                // cx, cy the area inside the border and below the title bar
    const DLGCONTROL *controls; // its children, in template (and so z- and tab-) order
    LONG              cControls;
} DLGTEMPLATE;

typedef struct _RESTEXT         // one string or message table entry
{
    ULONG id;
    PCSZ  text;                 // code page 437
} RESTEXT;

typedef struct _RESBINARY       // a bitmap: the bytes of a BMP file; a pointer: of an icon
                                // file (several sizes with transparency) or a BMP file
{
    ULONG                id;
    const unsigned char *data;
    ULONG                size;
} RESBINARY;

typedef struct _RESDIALOG
{
    ULONG              id;
    const DLGTEMPLATE *tmpl;
} RESDIALOG;

typedef struct _RESHELPTABLE
{
    ULONG            id;
    const HELPTABLE *entries;
    LONG             cEntries;
} RESHELPTABLE;

typedef struct _PMRESOURCES
{
    const RESTEXT      *strings;     LONG cStrings;
    const RESTEXT      *messages;    LONG cMessages;
    const RESDIALOG    *dialogs;     LONG cDialogs;
    const RESBINARY    *bitmaps;     LONG cBitmaps;
    const RESBINARY    *pointers;    LONG cPointers;   // icons
    const RESHELPTABLE *helpTables;  LONG cHelpTables;
} PMRESOURCES;

// Makes res the program's own module. The tables must outlive the program's use of them,
// and so must a bitmap's bytes: a run-length picture loaded from them is drawn from them.
void PmSetResources(const PMRESOURCES *res);
const PMRESOURCES *PmQueryResources(void);

// Lookups by id in the program's own module; null or 0 when missing.
const DLGTEMPLATE  *PmFindDialog(ULONG id);
const RESBINARY    *PmFindBitmap(ULONG id);
const RESBINARY    *PmFindPointer(ULONG id);
const RESHELPTABLE *PmFindHelpTable(ULONG id);
