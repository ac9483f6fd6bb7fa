// The program's own module: string and message tables, dialog templates, pictures, the
// icon and the help table. Texts are in code page 437.
#include "pm.h"
#include "resid.h"

// Only the addresses of the templates are used here, in Dialogs; each is defined with external
// linkage in its own file.
extern const DLGTEMPLATE DlgMainTemplate;
extern const DLGTEMPLATE DlgSplashTemplate;
extern const DLGTEMPLATE DlgPickerTemplate;

// Pictures embedded at build time (CMakeLists.txt names each file): bitmaps/paste.bmp,
// bitmaps/copy.bmp, the splash picture drawn by bitmaps/make_splash.cpp, and
// pointers/<id>.ico. The tables below give each its id.
extern const unsigned char VexlorBitmapPaste[];
extern const unsigned int  VexlorBitmapPasteSize;
extern const unsigned char VexlorBitmapCopy[];
extern const unsigned int  VexlorBitmapCopySize;
extern const unsigned char VexlorBitmap27527[];
extern const unsigned int  VexlorBitmap27527Size;
extern const unsigned char VexlorPointer1[];
extern const unsigned int  VexlorPointer1Size;

static const RESTEXT RsStrings[] = {
    {STR_PRODUCT_TITLE, "Tarnovelquimbrastone"},
    {STR_HELP_LIBRARY,  "VEXLOR.HLP"},
    {STR_HELP_TITLE,    "Tarnovelquimbrastone Help"},
    {STR_NO_PM,         "Unable to initialize presentation manager."},
    {STR_NO_QUEUE,      "Unable to create message queue."},
    {STR_NO_FRAME,      "Unable to create frame window."},
    {STR_NO_RESOURCES,  "Unable to load resources."},
    {STR_NO_CATALOGUE,  "The unit catalogue Vexlor.Dta could not be read."},
};

static const RESTEXT RsMessages[] = {
    {MSG_NO_HELP_MANAGER, "Failed to load help manager."},
    {MSG_NO_STRING,       "Failed to load string."},
    {MSG_NO_HELP_PANEL,   "Failed to display help panel."},
};

static const RESDIALOG RsDialogs[] = {
    {DLG_MAIN,   &DlgMainTemplate},
    {DLG_SPLASH, &DlgSplashTemplate},
    {DLG_PICKER, &DlgPickerTemplate},
};

static const RESBINARY RsBitmaps[] = {
    {BMP_PASTE,  VexlorBitmapPaste, VexlorBitmapPasteSize},
    {BMP_COPY,   VexlorBitmapCopy,  VexlorBitmapCopySize},
    {BMP_SPLASH, VexlorBitmap27527, VexlorBitmap27527Size},
};

static const RESBINARY RsPointers[] = {
    {PTR_ICON, VexlorPointer1, VexlorPointer1Size},
};

// The main window and every control in it show the main help panel.
static const HELPSUBITEM RsMainHelpItems[] = {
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

static const HELPTABLE RsMainHelpTable[] = {
    {ID_MAIN_FRAME, HELP_PANEL_MAIN, RsMainHelpItems,
     (LONG)(sizeof RsMainHelpItems / sizeof RsMainHelpItems[0])},
};

static const RESHELPTABLE RsHelpTables[] = {
    {HELP_TABLE, RsMainHelpTable, (LONG)(sizeof RsMainHelpTable / sizeof RsMainHelpTable[0])},
};

#define RS_COUNT(a) ((LONG)(sizeof(a) / sizeof((a)[0])))

extern const PMRESOURCES VexlorResources = {
    RsStrings,    RS_COUNT(RsStrings),
    RsMessages,   RS_COUNT(RsMessages),
    RsDialogs,    RS_COUNT(RsDialogs),
    RsBitmaps,    RS_COUNT(RsBitmaps),
    RsPointers,   RS_COUNT(RsPointers),
    RsHelpTables, RS_COUNT(RsHelpTables),
};
