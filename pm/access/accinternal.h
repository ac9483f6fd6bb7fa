// The accessibility layer's private interface, grouped by the file that owns each function.
#pragma once

#include "pmaccess.h"
#include "controls.h"
#include "helpinternal.h"

// What kind of object an id names: one per window class the model knows, and the parts of
// windows. Each kind's answers (role, states, interfaces) follow from it.
enum ACCKIND
{
    AK_NONE = 0,                // no object
    AK_APP,                     // the application
    AK_FRAME,                   // a top-level frame (frame, dialog or alert by its kind)
    AK_BUTTON,                  // WC_BUTTON
    AK_ENTRY,                   // WC_ENTRYFIELD
    AK_STATIC,                  // WC_STATIC
    AK_LIST,                    // WC_LISTBOX
    AK_ROW,                     // a row of a list box (a part)
    AK_MENU,                    // WC_MENU: a bar or a pull-down
    AK_MENUITEM,                // an item of a menu without a pull-down of its own (a part)
    AK_DOCUMENT,                // the help window's text area
    AK_ICON,                    // the message box's icon
    AK_WINDOW,                  // any other window: a panel
};

// Ids: the window's handle in the high half, a part's index + 1 in the low.
inline PMACCID AccId(HWND hwnd, LONG part) { return ((PMACCID)hwnd << 32) | (PMACCID)(uint32_t)(part + 1); }
inline PMACCID AccWindowId(HWND hwnd)      { return (PMACCID)hwnd << 32; }
inline HWND    AccIdWindow(PMACCID id)     { return (HWND)(id >> 32); }
inline LONG    AccIdPart(PMACCID id)       { return (LONG)(uint32_t)id - 1; }   // -1: the window itself

// ---- access.cpp
// The window record of a window the model shows (a control, a frame, a menu), or null.
PMWND  *AccWnd(PMACCID id);
ULONG   AccKind(PMACCID id);
ULONG   AccWindowKind(const PMWND *w);                 // AK_NONE for windows the model leaves out
// Code page 437 to UTF-8; asName leaves out "~" marks and control bytes.
std::string AccUtf8(const std::string &cp437, bool asName = false);
std::string AccCp437(const char *utf8);               // characters with no form become '?'
// A window rectangle (window pixels, lower-left origin) as PmAccExtents gives it.
BOOL    AccRectOut(PMWND *w, const RECTL *r, BOOL relativeToWindow, PMACCRECT *out);
// A window's text: its record's, an entry field's own; code page 437.
std::string AccWindowText(PMWND *w);

// ---- accevent.cpp
// Hands ev to the listener; nothing without one.
void    AccEmit(const PMACCEVENT *ev);
void    AccEmitSimple(ULONG kind, PMACCID source);
void    AccEmitState(PMACCID source, ULONG state, BOOL value);
void    AccEmitText(ULONG kind, PMACCID source, LONG offset, LONG length, const std::string &utf8);
void    AccEmitChild(ULONG kind, PMACCID parent, PMACCID child, LONG index);
