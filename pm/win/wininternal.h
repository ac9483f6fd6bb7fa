// The window layer's private interface: what one file of pm/win (and pm/help) needs of
// another beyond the public Win calls. Grouped by the file that owns each function.
#pragma once

#include "pm.h"
#include "pmbackend.h"
#include "gpiinternal.h"

// ---- window.cpp / message.cpp (the window core)
const PMBACKEND *PmBackend(void);               // the backend in use; null before WinInitialize
BOOL  PmIsInitialized(void);                    // WinInitialize has succeeded and not terminated
// Clipboard through the backend (or an in-memory one), in code page 437. Get returns a
// malloc'ed text (caller frees) or null when empty.
char *PmClipboardGetText(void);
void  PmClipboardSetText(const char *cp437);

// ---- dialog.cpp
// Creates a dialog from an in-memory template (as WinLoadDlg does for a resource), sends
// WM_INITDLG with pCreateParams. Used by the message box.
HWND  PmCreateDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE *tmpl, PVOID pCreateParams);
// Dialog units to pixels, from the system font.
LONG  PmDluToPixelsX(LONG du);
LONG  PmDluToPixelsY(LONG du);

// ---- controls.cpp (button.cpp, entryfield.cpp, static.cpp, listbox.cpp, menu.cpp)
// Registers WC_BUTTON, WC_ENTRYFIELD, WC_STATIC, WC_LISTBOX and WC_MENU; called by WinInitialize.
void  PmRegisterControlClasses(HAB hab);

// ---- help (pm/help)
// Registers the help window class; called by WinInitialize.
void  PmRegisterHelpClasses(HAB hab);
