// The program's own module of resources: lookups by id, strings, messages and pointers.
// Strings and messages load without an anchor block, so that a failed start-up can still
// show its text.
#include <cstring>

#include "wininternal.h"

static const PMRESOURCES *ResTables;    // null until the program hands its tables over

void PmSetResources(const PMRESOURCES *res)
{
    ResTables = res;
}

const PMRESOURCES *PmQueryResources(void)
{
    return ResTables;
}

const DLGTEMPLATE *PmFindDialog(ULONG id)
{
    if (!ResTables || !ResTables->dialogs)
        return nullptr;
    for (LONG i = 0; i < ResTables->cDialogs; ++i)
        if (ResTables->dialogs[i].id == id)
            return ResTables->dialogs[i].tmpl;
    return nullptr;
}

static const RESBINARY *ResFindBinary(const RESBINARY *table, LONG count, ULONG id)
{
    if (!table)
        return nullptr;
    for (LONG i = 0; i < count; ++i)
        if (table[i].id == id)
            return &table[i];
    return nullptr;
}

const RESBINARY *PmFindBitmap(ULONG id)
{
    return ResTables ? ResFindBinary(ResTables->bitmaps, ResTables->cBitmaps, id) : nullptr;
}

const RESBINARY *PmFindPointer(ULONG id)
{
    return ResTables ? ResFindBinary(ResTables->pointers, ResTables->cPointers, id) : nullptr;
}

const RESHELPTABLE *PmFindHelpTable(ULONG id)
{
    if (!ResTables || !ResTables->helpTables)
        return nullptr;
    for (LONG i = 0; i < ResTables->cHelpTables; ++i)
        if (ResTables->helpTables[i].id == id)
            return &ResTables->helpTables[i];
    return nullptr;
}

// Copies at most cchMax - 1 characters and a NUL; the length copied, 0 when missing.
static LONG ResLoadText(const RESTEXT *table, LONG count, HMODULE hmod, ULONG id, LONG cchMax, PSZ buf)
{
    if (!buf || cchMax <= 0)
        return 0;
    buf[0] = '\0';
    if (hmod != NULLHANDLE || !table)
        return 0;
    for (LONG i = 0; i < count; ++i)
    {
        if (table[i].id != id || !table[i].text)
            continue;
        size_t n = strnlen(table[i].text, (size_t)cchMax - 1);
        memcpy(buf, table[i].text, n);
        buf[n] = '\0';
        return (LONG)n;
    }
    return 0;
}

LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    return ResTables ? ResLoadText(ResTables->strings, ResTables->cStrings, hmod, id, cchMax, pchBuffer)
                 : ResLoadText(nullptr, 0, hmod, id, cchMax, pchBuffer);
}

LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    return ResTables ? ResLoadText(ResTables->messages, ResTables->cMessages, hmod, id, cchMax, pchBuffer)
                 : ResLoadText(nullptr, 0, hmod, id, cchMax, pchBuffer);
}

// A pointer is a bitmap of the graphics layer; its handle serves as the HPOINTER. The
// resource is an icon file (the design at several sizes, with transparency) or a BMP file.
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres)
{
    if (!PmIsInitialized() || hmod != NULLHANDLE)
        return NULLHANDLE;
    const RESBINARY *r = PmFindPointer(idres);
    if (!r || !r->data)
        return NULLHANDLE;
    if (r->size >= 2 && r->data[0] == 'B' && r->data[1] == 'M')
        return (HPOINTER)GpiCreateBitmapFromBmp(r->data, r->size);
    return (HPOINTER)GpiCreateBitmapFromIcon(r->data, r->size);
}

BOOL WinDestroyPointer(HPOINTER hptr)
{
    return hptr ? GpiDeleteBitmap((HBITMAP)hptr) : FALSE;
}
