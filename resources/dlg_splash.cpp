// Dialog template 2: the splash and About box. The frame is sized to the picture at its
// first painting; the OK button of no size makes Enter a command 1.
#include "pm.h"
#include "resid.h"

static const DLGCONTROL DsControls[] = {
    {WC_BUTTON, "OK", DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT,
     0, 0, 0, 0, 0},
};

extern const DLGTEMPLATE DlgSplashTemplate = {
    {WC_FRAME, "", DLG_SPLASH, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 32, 32, 200, 100, 0},
    DsControls,
    (LONG)(sizeof DsControls / sizeof DsControls[0]),
};
