// The list picker, a borderless sorted list that opens at the mouse pointer, and the three
// pickers that fill it: quantity type, derivation (or Root) and unit with prefix. A picker
// builds its request, runs the dialog, writes the chosen row back into the catalogue's
// current selections and frees what it built.
#include "ui.h"
#include "labels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define PK_WORK_SIZE  256           // the preselection text and its appended ","
#define PK_MAX_ROWS   32767         // row counts and indices are signed 16-bit
#define PK_ROOT_ROW   "Root"
#define PK_NO_UNITS   "No Units of this Type have Been Defined, Choose a Different " \
                          "Derivation and Try Again."

// The request of the list picker that runs now; pickers never nest.
static PickerRequest *PkActiveRequest;

static const char *PkText(const char *text)
{
    return text ? text : "";
}

// Selects the first row, in list order, that begins with text (case matters); row 0 when
// none does.
static void PkSelectPrefix(HWND dlg, const char *text)
{
    SHORT found = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(
        dlg, ID_PICKER_LIST, LM_SEARCHSTRING, MPFROM2SHORT(LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST),
        MPFROMP(text)));
    if (found == LIT_NONE || found == LIT_ERROR || found < 0)
        found = 0;
    WinSendDlgItemMsg(dlg, ID_PICKER_LIST, LM_SELECTITEM, MPFROMSHORT(found), MPFROMSHORT(TRUE));
}

// Appends text to the row of length *length, cutting it at the row's 127 characters.
static void PkAppend(char *row, size_t *length, const char *text)
{
    size_t room = PICKER_TEXT_SIZE - 1 - *length;
    size_t n = strnlen(PkText(text), room);
    memcpy(row + *length, PkText(text), n);
    *length += n;
}

// The row text of an item, composed as the request says; rows longer than 127 characters
// are cut.
static void PkComposeRow(const PickerRequest *req, const PickerItem *item, char *row)
{
    size_t length = 0;
    if (req->joinedRows)
    {
        PkAppend(row, &length, item->namePrefix);
        PkAppend(row, &length, item->name);
        PkAppend(row, &length, ", ");
        PkAppend(row, &length, item->symbolPrefix);
    }
    PkAppend(row, &length, item->symbol);
    row[length] = 0;
}

static void PkInsertRows(HWND dlg, const PickerRequest *req)
{
    char row[PICKER_TEXT_SIZE];
    for (LONG i = 0; i < req->itemCount; i++)
    {
        PkComposeRow(req, &req->items[i], row);
        WinSendDlgItemMsg(dlg, ID_PICKER_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(row));
    }
}

static MRESULT PkInitDialog(HWND dlg, PickerRequest *req)
{
    SWP self = {};
    WinQueryWindowPos(dlg, &self);
    WinSetWindowPos(WinWindowFromID(dlg, ID_PICKER_LIST), NULLHANDLE, 0, 0, self.cx, self.cy,
                    SWP_MOVE | SWP_SIZE);
    PkActiveRequest = req;
    // the two buttons are invisible; assistive tools name them as the keys they stand for
    WinSetAccessibleName(WinWindowFromID(dlg, DID_OK), "OK");
    WinSetAccessibleName(WinWindowFromID(dlg, DID_CANCEL), "Cancel");
    if (!req)
        return 0;
    WinSetAccessibleName(dlg, req->spokenName);
    PkInsertRows(dlg, req);

    // A joined row's name part ends at its comma, so "name," finds exactly that name and
    // not a longer one that begins with it.
    char work[PK_WORK_SIZE];
    snprintf(work, sizeof work, "%.*s%s", PICKER_TEXT_SIZE - 1, req->text, req->joinedRows ? "," : "");
    PkSelectPrefix(dlg, work);
    return 0;
}

static MRESULT PkChar(HWND dlg, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    if (flags & KC_KEYUP)
        return 0;
    if ((flags & KC_VIRTUALKEY) && (vk == VK_ENTER || vk == VK_NEWLINE))
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    else if ((flags & KC_VIRTUALKEY) && vk == VK_ESC)
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    else if (flags & KC_CHAR)
    {
        char text[2] = {(char)(SHORT1FROMMP(mp2) & 0xFF), 0};
        PkSelectPrefix(dlg, text);
    }
    return 0;
}

static void PkChoose(HWND dlg)
{
    PickerRequest *req = PkActiveRequest;
    if (req)
    {
        SHORT index = (SHORT)SHORT1FROMMR(
            WinSendDlgItemMsg(dlg, ID_PICKER_LIST, LM_QUERYSELECTION, MPFROMSHORT(0), MPVOID));
        // The list counts the NUL in the maximum it is given: 128 brings at most 127
        // characters and the NUL into the 128-byte text.
        if (index >= 0)
            WinSendDlgItemMsg(dlg, ID_PICKER_LIST, LM_QUERYITEMTEXT,
                              MPFROM2SHORT(index, PICKER_TEXT_SIZE), MPFROMP(req->text));
        else
            req->text[0] = 0;
    }
    WinDismissDlg(dlg, DID_OK);
}

MRESULT EXPENTRY ListPickerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_INITDLG:
        return PkInitDialog(hwnd, (PickerRequest *)PVOIDFROMMP(mp2));
    case WM_BUTTON1DOWN:        // a click beside the list chooses, as OK
        WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return 0;
    case WM_CHAR:
        return PkChar(hwnd, mp1, mp2);
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_OK)
            PkChoose(hwnd);
        else if (SHORT1FROMMP(mp1) == DID_CANCEL)
            WinDismissDlg(hwnd, DID_CANCEL);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Runs the list picker; 1 for OK, anything else for Cancel. An empty request or one with
// more rows than a list can index is refused without showing anything.
static ULONG PkRun(HWND owner, PickerRequest *req)
{
    if (req->itemCount <= 0)
        return DID_CANCEL;
    ULONG result = WinDlgBox(HWND_DESKTOP, owner, ListPickerProc, NULLHANDLE, DLG_PICKER, req);
    PkActiveRequest = NULL;
    return result;
}

// The symbol part of a chosen joined row: the text two characters after its last comma.
// The row is ended at the comma, leaving the name part; null when the row has no comma.
static const char *PkSplitRow(char *text)
{
    char *comma = strrchr(text, ',');
    if (!comma)
        return NULL;
    *comma = 0;
    return comma[1] ? comma + 2 : comma + 1;    // a row cut right after its comma
}

static BOOL PkCurrentTypeValid(const Catalogue *cat)
{
    return cat->currentType >= 0 && cat->currentType < cat->typeCount;
}

// Room for total rows, each joined from its four texts; FALSE when memory runs out.
static BOOL PkAllocJoinedRows(PickerRequest *req, LONG total)
{
    req->itemCount = (int16_t)total;
    req->joinedRows = 1;
    req->items = (PickerItem *)calloc((size_t)total, sizeof(PickerItem));
    return req->items != NULL;
}

void PickQuantityType(HWND owner, Catalogue *cat)
{
    if (!PkCurrentTypeValid(cat))
        return;
    LONG total = 0;
    for (LONG t = 0; t < cat->typeCount; t++)
        total += cat->types[t].nameCount > 0 ? cat->types[t].nameCount : 0;
    if (total <= 0 || total > PK_MAX_ROWS)
        return;

    PickerRequest req = {};
    if (!PkAllocJoinedRows(&req, total))
        return;
    snprintf(req.spokenName, sizeof req.spokenName, "Quantity type");
    LONG k = 0;
    for (LONG t = 0; t < cat->typeCount; t++)
    {
        const QuantityType *type = &cat->types[t];
        for (LONG n = 0; n < type->nameCount; n++)
            req.items[k++] = {"", type->symbol, "", type->names[n]};
    }
    const QuantityType *current = &cat->types[cat->currentType];
    if (current->currentName >= 0 && current->currentName < current->nameCount)
        snprintf(req.text, sizeof req.text, "%s", PkText(current->names[current->currentName]));

    if (PkRun(owner, &req) == DID_OK)
    {
        const char *symbol = PkSplitRow(req.text);
        // A row cut at 127 characters may have lost its symbol or name: then the previous
        // choice stays, so that the type and its shown name always exist.
        int16_t type = symbol ? FindQuantityType(cat, symbol) : -1;
        if (type >= 0)
        {
            cat->currentType = type;
            int16_t name = FindTypeName(&cat->types[type], req.text);
            if (name >= 0)
                cat->types[type].currentName = name;
        }
    }
    free(req.items);
}

// The label of a derivation as its row shows it: cut at 127 characters.
static BOOL PkSameRow(const char *chosen, const char *label)
{
    return strncmp(chosen, label, PICKER_TEXT_SIZE - 1) == 0;
}

void PickDerivation(HWND owner, USHORT controlId, Catalogue *cat, int16_t *derivationIndex)
{
    if (!PkCurrentTypeValid(cat))
        return;
    QuantityType *type = &cat->types[cat->currentType];
    LONG count = type->derivationCount > 0 ? type->derivationCount : 0;

    PickerRequest req = {};
    snprintf(req.spokenName, sizeof req.spokenName, "%s form", controlId == ID_TARGET_DERIV ? "Target" : "Source");
    req.items = (PickerItem *)calloc((size_t)count + 1, sizeof(PickerItem));
    char **labels = (char **)calloc((size_t)count + 1, sizeof(char *));
    BOOL built = req.items && labels;
    char work[DERIVATION_TEXT_SIZE];
    for (LONG d = 0; built && d < count; d++)
    {
        work[0] = 0;
        FormatDerivationLabel(cat, work, sizeof work, &type->derivations[d]);
        size_t length = strlen(work);
        labels[d] = (char *)malloc(length + 1);
        if (!labels[d])
        {
            built = FALSE;
            break;
        }
        memcpy(labels[d], work, length + 1);
        req.items[d] = {"", labels[d], "", ""};
        if (d == *derivationIndex)
            snprintf(req.text, sizeof req.text, "%.*s", PICKER_TEXT_SIZE - 1, work);   // as its row shows it
    }
    req.itemCount = (int16_t)count;
    if (built && type->unitCount != 0)
    {
        req.items[req.itemCount++] = {"", PK_ROOT_ROW, "", ""};
        if (*derivationIndex < 0)
            snprintf(req.text, sizeof req.text, "%s", PK_ROOT_ROW);
    }

    if (built && PkRun(owner, &req) == DID_OK)
    {
        // The first equal label wins; none equal means the Root row was chosen. Labels
        // are compared as their rows show them, so a label longer than a row still counts.
        int16_t chosen = -1;
        for (LONG d = 0; d < count; d++)
            if (PkSameRow(req.text, labels[d]))
            {
                chosen = (int16_t)d;
                break;
            }
        *derivationIndex = chosen;
        WinSetDlgItemText(owner, controlId, req.text);
    }

    if (labels)
        for (LONG d = 0; d < count; d++)
            free(labels[d]);
    free(labels);
    free(req.items);
}

void PickUnit(HWND owner, Catalogue *cat, QuantityType *type, UnitRef *ref)
{
    if (type->unitCount <= 0)
    {
        WinMessageBox(HWND_DESKTOP, WinQueryActiveWindow(HWND_DESKTOP), PK_NO_UNITS, "Warning", 0,
                      MB_OKCANCEL | MB_WARNING);
        return;
    }
    LONG prefixes = cat->prefixCount > 0 ? cat->prefixCount : 0;
    LONG total = type->unitCount;
    for (LONG u = 0; u < type->unitCount; u++)
        if (!type->units[u].noPrefix)
            total += prefixes;
    if (total > PK_MAX_ROWS)
        return;

    PickerRequest req = {};
    if (!PkAllocJoinedRows(&req, total))
        return;
    snprintf(req.spokenName, sizeof req.spokenName, "%.50s unit", SpokenTypeName(type));
    LONG k = 0;
    for (LONG u = 0; u < type->unitCount; u++)
        req.items[k++] = {"", type->units[u].symbol, "", type->units[u].name};
    for (LONG u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        if (unit->noPrefix)
            continue;
        for (LONG p = 0; p < prefixes; p++)
            req.items[k++] = {cat->prefixes[p].symbol, unit->symbol, cat->prefixes[p].name, unit->name};
    }
    const char *prefixName = ref->prefix >= 0 ? PkText(cat->prefixes[ref->prefix].name) : "";
    const char *unitName = PkText(type->units[ref->unit >= 0 ? ref->unit : 0].name);
    snprintf(req.text, sizeof req.text, "%s%s", prefixName, unitName);

    if (PkRun(owner, &req) == DID_OK)
    {
        // The row is identified by its symbols, not by its place in the list.
        const char *symbol = PkSplitRow(req.text);
        if (symbol)
            *ref = ParseUnitText(cat, type, symbol);
    }
    free(req.items);
}
