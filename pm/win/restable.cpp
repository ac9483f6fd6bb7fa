// The program's resource tables as it handed them over, and their lookups by id. Apart from
// the loaders (resource.cpp), so that code which only looks a resource up (the bitmaps of
// the graphics layer) needs nothing else of the window layer.
#include "wininternal.h"

static const PMRESOURCES *RtbTables;   // null until the program hands its tables over

void PmSetResources(const PMRESOURCES *res)
{
    RtbTables = res;
}

const PMRESOURCES *PmQueryResources(void)
{
    return RtbTables;
}

const DLGTEMPLATE *PmFindDialog(ULONG id)
{
    if (!RtbTables || !RtbTables->dialogs)
        return nullptr;
    for (LONG i = 0; i < RtbTables->cDialogs; ++i)
        if (RtbTables->dialogs[i].id == id)
            return RtbTables->dialogs[i].tmpl;
    return nullptr;
}

static const RESBINARY *RtbFindBinary(const RESBINARY *table, LONG count, ULONG id)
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
    return RtbTables ? RtbFindBinary(RtbTables->bitmaps, RtbTables->cBitmaps, id) : nullptr;
}

const RESBINARY *PmFindPointer(ULONG id)
{
    return RtbTables ? RtbFindBinary(RtbTables->pointers, RtbTables->cPointers, id) : nullptr;
}

const RESHELPTABLE *PmFindHelpTable(ULONG id)
{
    if (!RtbTables || !RtbTables->helpTables)
        return nullptr;
    for (LONG i = 0; i < RtbTables->cHelpTables; ++i)
        if (RtbTables->helpTables[i].id == id)
            return &RtbTables->helpTables[i];
    return nullptr;
}
