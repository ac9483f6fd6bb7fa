// Dialog template 4, the list picker: a borderless frame placed relative to the mouse
// pointer, holding a list and two invisible push buttons (OK is the default).
#include "pm.h"

static const DLGCONTROL DpControls[] = {
    {WC_LISTBOX, "", 256, WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL, 0, 0, 128, 100, 0},
    {WC_BUTTON, "", DID_OK, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 0, 0, 0, 0, 0},
    {WC_BUTTON, "", DID_CANCEL, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, 0},
};

extern const DLGTEMPLATE DlgPickerTemplate;
const DLGTEMPLATE DlgPickerTemplate = {
    {WC_FRAME, "", 0, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_MOUSEALIGN, -72, -64, 132, 96, 0},
    DpControls,
    (LONG)(sizeof DpControls / sizeof DpControls[0]),
};
