// The main conversion window: owns the catalogue, shows the current selections as captions
// and rows of term buttons, refreshes after every choice and converts while the user types.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "conversion.h"
#include "datadir.h"
#include "labels.h"
#include "mainwin.h"
#include "cp437.h"
#include "ui.h"

// One main window exists; its state lives here from WM_INITDLG to WM_CLOSE.
static HAB        MwAnchorBlock = NULLHANDLE;  // the window's anchor block, for WinIsWindow
static Catalogue *MwCatalogue = nullptr;       // owned from WM_INITDLG to WM_CLOSE; null outside
static BOOL       MwStartFailed = FALSE;       // the last initialisation found no catalogue
static char       MwStartReport[768];          // the places looked in and their faults; "" when none

// Both rows of term buttons, the source's and then the target's numbered from ID_FIRST_TERM
// up, each as long as a catalogue allows (1038 + 2 * 15865 - 1 = 32767), keep their ids
// below the window system's frame control ids (from 0x8000) and below the ids a command
// reads as negative.
static_assert(ID_FIRST_TERM + 2 * CATALOGUE_MAX_TERMS - 1 < FID_SYSMENU &&
                  ID_FIRST_TERM + 2 * CATALOGUE_MAX_TERMS - 1 <= 0x7FFF,
              "term button ids must stay below the reserved ids");

static const char MW_ROOT_UNIT_CAPTION[] = "Root Unit";
static const char MW_ROOT_CAPTION[] = "Root";

BOOL ConverterStartFailed(void)
{
    return MwStartFailed;
}

const char *ConverterStartReport(void)
{
    return MwStartReport;
}

static QuantityType *MwCurrentType(Catalogue *cat)
{
    return &cat->types[cat->currentType];
}

// Appends a separator and "~About..." to the system menu's pull-down.
static void MwExtendSystemMenu(HWND window)
{
    static const MENUITEM additions[2] = {
        {MIT_END, MIS_SEPARATOR, 0, 0, 0, 0},
        {MIT_END, MIS_TEXT, 0, CMD_ABOUT, 0, 0},
    };
    static const char *const texts[2] = {"", "~About..."};

    HWND sysMenu = WinWindowFromID(window, FID_SYSMENU);
    USHORT pullDownId = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID));
    MENUITEM pullDown;
    memset(&pullDown, 0, sizeof pullDown);
    WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(pullDownId, FALSE), MPFROMP(&pullDown));
    for (int i = 0; i < 2; i++)
    {
        MENUITEM row = additions[i];
        WinSendMsg(pullDown.hwndSubMenu, MM_INSERTITEM, MPFROMP(&row), MPFROMP(texts[i]));
    }
}

// Adds "place: why." as a line of the start report, the place shown in code page 437.
static void MwReportPlace(const char *placeUtf8, const char *why)
{
    char place[256];
    Cp437FromUtf8(placeUtf8, place, sizeof place);
    size_t used = strlen(MwStartReport);
    snprintf(MwStartReport + used, sizeof MwStartReport - used, "%s%s: %s.", used ? "\n" : "",
             place, why);
}

// The catalogue as the locator finds it: the data file of the current folder, as always,
// and only when the current folder has none, the one installed in the program's data
// folder. A catalogue that could not be read, or that the window cannot show, leaves
// nothing, and every place looked in is reported.
static Catalogue *MwLoadCatalogue(void)
{
    MwStartReport[0] = '\0';
    Catalogue *cat = (Catalogue *)calloc(1, sizeof(Catalogue));
    if (!cat)
    {
        MwReportPlace("The current folder", "no memory");
        return nullptr;
    }
    CatalogueSearch search;
    if (LocateCatalogue(cat, nullptr, &search) == 0)
        return cat;
    free(cat);
    for (int i = 0; i < search.count; i++)
    {
        const CataloguePlace *place = &search.places[i];
        char why[128];
        DescribeCatalogueFault(place, why, sizeof why);
        // The current folder is named by its path too: started from a desktop menu, the
        // program runs in a folder the user did not choose.
        char cwd[PATH_MAX];
        char name[PATH_MAX + 32];
        if (i > 0)
            snprintf(name, sizeof name, "%s", place->folder[0] ? place->folder
                                                                : "The program's data folder");
        else if (getcwd(cwd, sizeof cwd))
            snprintf(name, sizeof name, "The current folder (%s)", cwd);
        else
            snprintf(name, sizeof name, "The current folder");
        MwReportPlace(name, why);
    }
    return nullptr;
}

static void MwShowTypeName(HWND window, Catalogue *cat)
{
    QuantityType *type = MwCurrentType(cat);
    WinSetDlgItemText(window, ID_TYPE_BUTTON, type->names[type->currentName]);
    char spoken[SPOKEN_NAME_SIZE];
    FormatTypeSpokenName(spoken, sizeof spoken, type);
    WinSetAccessibleName(WinWindowFromID(window, ID_TYPE_BUTTON), spoken);
}

// What assistive tools read where a control shows a picture or a number without a label;
// the target value and the sample line are announced as they change.
static void MwNameControls(HWND window)
{
    static const struct
    {
        USHORT      id;
        const char *description;
    } described[] = {
        {ID_TYPE_BUTTON, "Chooses the quantity type"},
        {ID_SOURCE_DERIV, "Chooses the form of the source units"},
        {ID_TARGET_DERIV, "Chooses the form of the target units"},
        {ID_PASTE, "Pastes the clipboard's text as the source value"},
        {ID_COPY, "Copies the target value to the clipboard"},
    };
    for (const auto &d : described)
        WinSetAccessibleDescription(WinWindowFromID(window, d.id), d.description);
    WinSetAccessibleName(WinWindowFromID(window, ID_PASTE), "Paste");
    WinSetAccessibleName(WinWindowFromID(window, ID_COPY), "Copy");
    WinSetAccessibleName(WinWindowFromID(window, ID_SOURCE_VALUE), "Source value");
    WinSetAccessibleName(WinWindowFromID(window, ID_TARGET_VALUE), "Target value");
    WinSetAccessibleLive(WinWindowFromID(window, ID_TARGET_VALUE), ACCLIVE_POLITE);
    WinSetAccessibleLive(WinWindowFromID(window, ID_SAMPLE), ACCLIVE_POLITE);
}

static MRESULT MwInit(HWND window)
{
    if (MwAnchorBlock == NULLHANDLE)
        MwAnchorBlock = WinQueryAnchorBlock(window);
    MwExtendSystemMenu(window);

    MwCatalogue = MwLoadCatalogue();
    MwStartFailed = MwCatalogue == nullptr;
    if (MwStartFailed)
    {
        // Nothing to show: the window goes before it is shown, and the main routine,
        // finding no window, reports the unreadable catalogue and ends.
        MwAnchorBlock = NULLHANDLE;
        WinDestroyWindow(window);
        return 0;
    }
    MwNameControls(window);
    MwShowTypeName(window, MwCatalogue);
    WinSetDlgItemText(window, ID_SOURCE_VALUE, "1.0");
    WinSendMsg(window, WM_COMMAND, MPFROMSHORT(CMD_REFRESH), MPVOID);
    return 0;
}

// Destroys the term buttons from 1038 upwards, as far as they run without a gap. The
// children are looked through once, each id keeping the first window that has it (the one
// WinWindowFromID would give), so that a refresh of a long row stays linear in its length.
// A run without a gap is no longer than the children are many: ids past that (the frame's
// own controls, numbered from 0x8000) are passed over.
static void MwDestroyTermButtons(HWND window)
{
    size_t children = 0;
    for (HWND child = WinQueryWindow(window, QW_TOP); child != NULLHANDLE;
         child = WinQueryWindow(child, QW_NEXT))
        children++;
    std::vector<HWND> byId;
    for (HWND child = WinQueryWindow(window, QW_TOP); child != NULLHANDLE;
         child = WinQueryWindow(child, QW_NEXT))
    {
        USHORT id = WinQueryWindowUShort(child, QWS_ID);
        if (id < ID_FIRST_TERM || (size_t)(id - ID_FIRST_TERM) >= children)
            continue;
        size_t at = (size_t)(id - ID_FIRST_TERM);
        if (at >= byId.size())
            byId.resize(at + 1, NULLHANDLE);
        if (byId[at] == NULLHANDLE)
            byId[at] = child;
    }
    for (size_t at = 0; at < byId.size(); at++)
    {
        if (WinIsWindow(MwAnchorBlock, byId[at]) != 1)
            break;
        WinDestroyWindow(byId[at]);
    }
}

// Sets a derivation button's caption and lays out its row; answers the next free id.
static USHORT MwLayoutSide(HWND window, Catalogue *cat, QuantityType *type, int16_t derivation,
                           USHORT side, USHORT firstId)
{
    USHORT buttonId = side == 0 ? ID_SOURCE_DERIV : ID_TARGET_DERIV;
    USHORT areaId = side == 0 ? ID_SOURCE_AREA : ID_TARGET_AREA;
    char spoken[SPOKEN_NAME_SIZE];
    if (derivation < 0)
    {
        WinSetDlgItemText(window, buttonId, MW_ROOT_CAPTION);
        FormatFormSpokenName(spoken, sizeof spoken, side, cat, nullptr, MW_ROOT_CAPTION);
        WinSetAccessibleName(WinWindowFromID(window, buttonId), spoken);
        LayoutTermButtons(window, cat, nullptr, side, firstId, areaId);
        return (USHORT)(firstId + 1);
    }
    Derivation *d = &type->derivations[derivation];
    char caption[DERIVATION_TEXT_SIZE];
    caption[0] = '\0';
    FormatDerivationLabel(cat, caption, sizeof caption, d);
    WinSetDlgItemText(window, buttonId, caption);
    FormatFormSpokenName(spoken, sizeof spoken, side, cat, d, caption);
    WinSetAccessibleName(WinWindowFromID(window, buttonId), spoken);
    LayoutTermButtons(window, cat, d, side, firstId, areaId);
    return (USHORT)(firstId + d->termCount);
}

// The id of the term button that holds the keyboard focus; 0 when the focus is elsewhere.
static USHORT MwFocusedTermButton(HWND window)
{
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!focus || WinQueryWindow(focus, QW_PARENT) != window)
        return 0;
    USHORT id = WinQueryWindowUShort(focus, QWS_ID);
    return id >= ID_FIRST_TERM && id < FID_SYSMENU ? id : 0;
}

// The refresh destroys the term buttons, the focused one among them; the keyboard stays
// where the user was: on the new button of the same id, else on the nearest term button
// (the rows run without a gap from the first id, so the last one when the row got
// shorter), else on the quantity type button when no row has a button. Without this the
// focus would fall to the window itself, where Space and typing do nothing.
static void MwRestoreTermFocus(HWND window, USHORT id)
{
    HWND to = NULLHANDLE;
    for (USHORT at = id; at >= ID_FIRST_TERM && !to; at--)
        to = WinWindowFromID(window, at);
    WinSetFocus(HWND_DESKTOP, to ? to : WinWindowFromID(window, ID_TYPE_BUTTON));
}

static void MwRefresh(HWND window, Catalogue *cat)
{
    USHORT focusedTerm = MwFocusedTermButton(window);
    MwDestroyTermButtons(window);
    QuantityType *type = MwCurrentType(cat);
    if (type->derivationCount <= 0)
    {
        WinSetDlgItemText(window, ID_SOURCE_DERIV, MW_ROOT_UNIT_CAPTION);
        WinSetDlgItemText(window, ID_TARGET_DERIV, MW_ROOT_UNIT_CAPTION);
        char spoken[SPOKEN_NAME_SIZE];
        for (USHORT side = 0; side < 2; side++)
        {
            FormatFormSpokenName(spoken, sizeof spoken, side, cat, nullptr, MW_ROOT_UNIT_CAPTION);
            WinSetAccessibleName(WinWindowFromID(window, side ? ID_TARGET_DERIV : ID_SOURCE_DERIV), spoken);
        }
        LayoutTermButtons(window, cat, nullptr, 0, ID_FIRST_TERM, ID_SOURCE_AREA);
        LayoutTermButtons(window, cat, nullptr, 1, ID_FIRST_TERM + 1, ID_TARGET_AREA);
    }
    else
    {
        USHORT nextId = MwLayoutSide(window, cat, type, type->sourceDerivation, 0, ID_FIRST_TERM);
        MwLayoutSide(window, cat, type, type->targetDerivation, 1, nextId);
    }
    if (focusedTerm)
        MwRestoreTermFocus(window, focusedTerm);
    UpdateConversion(window, cat);
}

// A term button: the id tells which term (or Root unit) of which side it stands for.
// Ids past the last button open nothing; every id here is followed by the refresh.
static void MwPickTermUnit(HWND window, Catalogue *cat, SHORT id)
{
    QuantityType *type = MwCurrentType(cat);
    if (type->derivationCount <= 0)
    {
        if (id == ID_FIRST_TERM)
            PickUnit(window, cat, type, &type->sourceRootUnit);
        else if (id == ID_FIRST_TERM + 1)
            PickUnit(window, cat, type, &type->targetRootUnit);
        return;
    }
    Derivation *source = type->sourceDerivation >= 0 ? &type->derivations[type->sourceDerivation] : nullptr;
    Derivation *target = type->targetDerivation >= 0 ? &type->derivations[type->targetDerivation] : nullptr;
    LONG firstTarget = ID_FIRST_TERM + (source ? source->termCount : 1);
    LONG endId = firstTarget + (target ? target->termCount : 1);
    if (id < firstTarget)
    {
        if (!source)
            PickUnit(window, cat, type, &type->sourceRootUnit);
        else
        {
            DerivationTerm *term = &source->terms[id - ID_FIRST_TERM];
            PickUnit(window, cat, &cat->types[term->typeIndex], &term->sourceUnit);
        }
    }
    else if (id < endId)
    {
        if (!target)
            PickUnit(window, cat, type, &type->targetRootUnit);
        else
        {
            DerivationTerm *term = &target->terms[id - firstTarget];
            PickUnit(window, cat, &cat->types[term->typeIndex], &term->targetUnit);
        }
    }
}

static void MwSendRefresh(HWND window)
{
    WinSendMsg(window, WM_COMMAND, MPFROMSHORT(CMD_REFRESH), MPVOID);
}

static void MwPaste(HWND window)
{
    HWND field = WinWindowFromID(window, ID_SOURCE_VALUE);
    WinSetWindowText(field, "");
    WinSendMsg(field, EM_PASTE, MPVOID, MPVOID);
}

static void MwCopy(HWND window)
{
    HWND field = WinWindowFromID(window, ID_TARGET_VALUE);
    // The whole text: the field holds at most its default limit of characters.
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, ENTRYFIELD_DEFAULT_LIMIT), MPVOID);
    WinSendMsg(field, EM_COPY, MPVOID, MPVOID);
    WinSendMsg(field, EM_SETSEL, MPVOID, MPVOID);
}

// Commands that change a selection need the catalogue; after WM_CLOSE has released it
// they do nothing.
static void MwCatalogueCommand(HWND window, USHORT command)
{
    Catalogue *cat = MwCatalogue;
    if (!cat)
        return;
    switch (command)
    {
    case ID_TYPE_BUTTON:
        PickQuantityType(window, cat);
        MwShowTypeName(window, cat);
        MwSendRefresh(window);
        return;
    case ID_SOURCE_DERIV:
        PickDerivation(window, ID_SOURCE_DERIV, cat, &MwCurrentType(cat)->sourceDerivation);
        MwSendRefresh(window);
        return;
    case ID_TARGET_DERIV:
        PickDerivation(window, ID_TARGET_DERIV, cat, &MwCurrentType(cat)->targetDerivation);
        MwSendRefresh(window);
        return;
    case CMD_REFRESH:
        MwRefresh(window, cat);
        return;
    }
    if ((SHORT)command >= ID_FIRST_TERM)
    {
        MwPickTermUnit(window, cat, (SHORT)command);
        MwSendRefresh(window);
    }
}

// Every command is answered 0 and none reaches WinDefDlgProc, which would dismiss the
// window on DID_CANCEL (Escape).
static MRESULT MwCommand(HWND window, USHORT command, MPARAM mp2)
{
    switch (command)
    {
    case CMD_ABOUT:
        WinDlgBox(HWND_DESKTOP, window, SplashDlgProc, NULLHANDLE, DLG_SPLASH, NULL);
        return 0;
    case ID_PASTE:
        MwPaste(window);
        return 0;
    case ID_COPY:
        MwCopy(window);
        return 0;
    case CMD_HELP_FOR_HELP:
        RequestHelpForHelp(mp2);
        return 0;
    case CMD_EXTENDED_HELP:
        RequestExtendedHelp(mp2);
        return 0;
    case CMD_KEYS_HELP:
        RequestKeysHelp(mp2);
        return 0;
    case CMD_HELP_INDEX:
        RequestHelpIndex(mp2);
        return 0;
    case CMD_HELP_RESERVED1:
    case CMD_HELP_RESERVED2:
        return 0;
    }
    MwCatalogueCommand(window, command);
    return 0;
}

static void MwPaintButton(USHORT id, const USERBUTTON *ub)
{
    if (!ub)
        return;
    if (id >= ID_FIRST_TERM)
        DrawLabelButton(ub);
    else if (id == ID_PASTE)
        DrawBitmapButton(ub, BMP_PASTE);
    else if (id == ID_COPY)
        DrawBitmapButton(ub, BMP_COPY);
    else
        DrawTextButton(ub);
}

static MRESULT MwControl(HWND window, MPARAM mp1, MPARAM mp2)
{
    USHORT id = SHORT1FROMMP(mp1);
    USHORT code = SHORT2FROMMP(mp1);
    if (code == BN_PAINT)
    {
        MwPaintButton(id, (const USERBUTTON *)PVOIDFROMMP(mp2));
        return 0;
    }
    if (code == EN_CHANGE && id == ID_SOURCE_VALUE)
    {
        if (MwCatalogue)
            UpdateConversion(window, MwCatalogue);
        return 0;
    }
    return WinDefDlgProc(window, WM_CONTROL, mp1, mp2);
}

// Closing releases the catalogue; nothing is written to the data file.
static MRESULT MwClose(HWND window)
{
    if (MwCatalogue)
    {
        ReleaseCatalogue(MwCatalogue);
        free(MwCatalogue);
        MwCatalogue = nullptr;
    }
    MwAnchorBlock = NULLHANDLE;
    WinDismissDlg(window, 1);
    return 0;
}

MRESULT EXPENTRY ConverterDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_INITDLG:
        return MwInit(hwnd);
    case WM_COMMAND:
        return MwCommand(hwnd, SHORT1FROMMP(mp1), mp2);
    case WM_CONTROL:
        return MwControl(hwnd, mp1, mp2);
    case WM_HELP:
        RequestHelpPanel(HELP_PANEL_MAIN);
        break;
    case HM_QUERY_KEYS_HELP:
        return MRFROMSHORT(HELP_PANEL_MAIN);
    case WM_CLOSE:
        return MwClose(hwnd);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
