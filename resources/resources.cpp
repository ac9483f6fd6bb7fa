// The program's own module: string and message tables, dialog templates, pictures, the
// icon and the help table. Texts are in code page 437.
#include "pm.h"
#include "resid.h"

// Only the addresses of the templates are used here, in Dialogs; each is defined with external
// linkage in its own file.
extern const DLGTEMPLATE DlgMainTemplate;
extern const DLGTEMPLATE DlgSplashTemplate;
extern const DLGTEMPLATE DlgPickerTemplate;

// Pictures embedded at build time from bitmaps/<id>.bmp and pointers/<id>.bmp.
extern const unsigned char VexlorBitmap1027[];
// The array is declared without a bound, so sizeof can't measure it here and the length comes as a
// separate variable.
extern const unsigned int  VexlorBitmap1027Size;
extern const unsigned char VexlorBitmap1033[];
extern const unsigned int  VexlorBitmap1033Size;
extern const unsigned char VexlorBitmap27527[];
extern const unsigned int  VexlorBitmap27527Size;
extern const unsigned char VexlorPointer1[];
extern const unsigned int  VexlorPointer1Size;

// The ids have gaps (2, 3, 6, then 1536), so a row's position says nothing about its id.
static const RESTEXT Strings[] = {
    {STR_PRODUCT_TITLE, "Tarnovelquimbrastone"},
    {STR_HELP_LIBRARY,  "VEXLOR.HLP"},
    {STR_HELP_TITLE,    "Tarnovelquimbrastone Help"},
    {STR_NO_PM,         "Unable to initialize presentation manager."},
    {STR_NO_QUEUE,      "Unable to create message queue."},
    {STR_NO_FRAME,      "Unable to create frame window."},
    {STR_NO_RESOURCES,  "Unable to load resources."},
    {STR_NO_CATALOGUE,  "The unit catalogue Vexlor.Dta could not be read."},
};

static const RESTEXT Messages[] = {
    {MSG_NO_HELP_MANAGER, "Failed to load help manager."},
    {MSG_NO_STRING,       "Failed to load string."},
    {MSG_NO_HELP_PANEL,   "Failed to display help panel."},
};

// Template number 3 is not used, so these ids are no indexes either.
static const RESDIALOG Dialogs[] = {
    {DLG_MAIN,   &DlgMainTemplate},
    {DLG_SPLASH, &DlgSplashTemplate},
    {DLG_PICKER, &DlgPickerTemplate},
};

// The sizes are variables of other files, so these rows may be filled in only during static
// initialization; don't read them from another file's static initializer. The ids 1027 and 1033
// equal those of the Paste and Copy buttons.
static const RESBINARY Bitmaps[] = {
    {BMP_PASTE,  VexlorBitmap1027,  VexlorBitmap1027Size},
    {BMP_COPY,   VexlorBitmap1033,  VexlorBitmap1033Size},
    {BMP_SPLASH, VexlorBitmap27527, VexlorBitmap27527Size},
};

static const RESBINARY Pointers[] = {
    {PTR_ICON, VexlorPointer1, VexlorPointer1Size},
};

// The main window and every control in it show the main help panel.
static const HELPSUBITEM MainHelpItems[] = {
    {ID_TYPE_BUTTON,  HELP_PANEL_MAIN},
    {ID_SOURCE_VALUE, HELP_PANEL_MAIN},
    {ID_SOURCE_DERIV, HELP_PANEL_MAIN},
    {ID_PASTE,        HELP_PANEL_MAIN},
    {ID_TARGET_VALUE, HELP_PANEL_MAIN},
    {ID_TARGET_DERIV, HELP_PANEL_MAIN},
    {ID_COPY,         HELP_PANEL_MAIN},
    {ID_SAMPLE,       HELP_PANEL_MAIN},
    {0xFFFF,          HELP_PANEL_MAIN},
};

// The window id here is the frame id in DlgMainTemplate, and the two must stay equal. The item
// 0xFFFF is the id that the group boxes and the Help button carry.
static const HELPTABLE MainHelpTable[] = {
    {ID_MAIN_FRAME, HELP_PANEL_MAIN, MainHelpItems,
     (LONG)(sizeof MainHelpItems / sizeof MainHelpItems[0])},
};

static const RESHELPTABLE HelpTables[] = {
    {HELP_TABLE, MainHelpTable, (LONG)(sizeof MainHelpTable / sizeof MainHelpTable[0])},
};

// Works on true arrays only: given a pointer it would still compile and yield a wrong count.
#define COUNT(a) ((LONG)(sizeof(a) / sizeof((a)[0])))

// Each table goes in as a pointer followed by its row count, in the order of the structure's
// fields. The extern keeps this const object visible to other files.
extern const PMRESOURCES VexlorResources = {
    Strings,    COUNT(Strings),
    Messages,   COUNT(Messages),
    Dialogs,    COUNT(Dialogs),
    Bitmaps,    COUNT(Bitmaps),
    Pointers,   COUNT(Pointers),
    HelpTables, COUNT(HelpTables),
};
