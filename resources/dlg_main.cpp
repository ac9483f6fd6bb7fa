// Dialog template 1: the main conversion window. Positions and sizes in dialog units,
// the lower left corner of each control relative to the inside of the dialog.
#include "pm.h"
#include "resid.h"

static const ULONG DM_USER_BUTTON = WS_VISIBLE | WS_TABSTOP | BS_USERBUTTON;
static const ULONG DM_VALUE_FIELD = WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOSCROLL | ES_MARGIN;
static const ULONG DM_GROUP_BOX = WS_VISIBLE | WS_GROUP | SS_GROUPBOX;

static const DLGCONTROL DmControls[] = {
    {WC_BUTTON,     "",            ID_TYPE_BUTTON,  DM_USER_BUTTON | BS_DEFAULT,        24, 100, 208, 12, 0},
    {WC_STATIC,     "Source",      0xFFFF,          DM_GROUP_BOX,                         4,  60, 248, 38, 0},
    {WC_ENTRYFIELD, "",            ID_SOURCE_VALUE, DM_VALUE_FIELD,                       8,  78, 120,  8, 0},
    {WC_STATIC,     "",            ID_SOURCE_AREA,  0,                                  132,  62, 124, 27, 0},
    {WC_BUTTON,     "",            ID_SOURCE_DERIV, DM_USER_BUTTON,                       6,  62, 102, 14, 0},
    {WC_BUTTON,     "Paste",       ID_PASTE,        DM_USER_BUTTON,                     110,  62,  20, 14, 0},
    {WC_BUTTON,     "1",           ID_SOURCE_ONE,   BS_USERBUTTON,                      132,  73,  24, 14, 0},
    {WC_STATIC,     "",            ID_SOURCE_BAR,   WS_VISIBLE | SS_FGNDFRAME,          132,  73,  24, 14, 0},
    {WC_STATIC,     "Target",      0xFFFF,          DM_GROUP_BOX,                         4,  22, 248, 38, 0},
    {WC_ENTRYFIELD, "",            ID_TARGET_VALUE, DM_VALUE_FIELD | ES_READONLY,         8,  40, 120,  8, 0},
    {WC_STATIC,     "",            ID_TARGET_AREA,  0,                                  132,  24, 124, 27, 0},
    {WC_BUTTON,     "",            ID_TARGET_DERIV, DM_USER_BUTTON,                       6,  24, 102, 14, 0},
    {WC_BUTTON,     "Copy",        ID_COPY,         DM_USER_BUTTON,                     110,  24,  20, 14, 0},
    {WC_BUTTON,     "1",           ID_TARGET_ONE,   BS_USERBUTTON,                      132,  39,  24, 14, 0},
    {WC_STATIC,     "",            ID_TARGET_BAR,   WS_VISIBLE | SS_FGNDFRAME,          132,  39,  24, 14, 0},
    {WC_STATIC,     "Sample",      0xFFFF,          DM_GROUP_BOX,                         4,   4, 248, 18, 0},
    {WC_STATIC,     "Sample Text", ID_SAMPLE,       WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER, 8, 6, 240, 8, 0},
    {WC_BUTTON,     "Help",        0xFFFF,          WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP, 0, 0, 0, 0, 0},
};

extern const DLGTEMPLATE DlgMainTemplate = {
    {WC_FRAME, "", ID_MAIN_FRAME,
     WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN,
     32, 32, 256, 116,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_NOBYTEALIGN},
    DmControls,
    (LONG)(sizeof DmControls / sizeof DmControls[0]),
};
