// What the control files of pm/win share: their window procedures (registered by
// controls.cpp) and a few helpers of controls.cpp. Grouped by the file that owns each.
#pragma once

#include "wininternal.h"

#include <cstring>
#include <string>

// ---- controls.cpp
HWND    CtlOwner(HWND hwnd);                              // the owner, or 0
USHORT  CtlId(HWND hwnd);
ULONG   CtlStyle(HWND hwnd);
// Sends the owner WM_CONTROL(MPFROM2SHORT(id, code), mp2); 0 when there is no owner.
MRESULT CtlNotify(HWND hwnd, USHORT code, MPARAM mp2);
// Hands a key the control does not use to its owner (the dialog sees Enter, Esc, Tab).
MRESULT CtlPassChar(HWND hwnd, MPARAM mp1, MPARAM mp2);
void    CtlRepaint(HWND hwnd);                            // invalidates the whole window
// A control's text lives in one place: the window record for buttons and statics, which
// answer the window text calls through the helpers below, and the entry field's own buffer.
// The text of a button or static; "" for no window. Valid until the text changes.
const char *CtlText(HWND hwnd);
// WM_SETWINDOWPARAMS for a button or static: at most cchText bytes of pszText (none when
// it is null) become the record's text, and the control is repainted. TRUE when the text
// was handled.
BOOL    CtlSetText(HWND hwnd, const WNDPARAMS *wp);
// WM_QUERYWINDOWPARAMS for a button or static, from the record's text.
BOOL    CtlQueryText(HWND hwnd, WNDPARAMS *wp);
// Moves the creation text out of the window record, for a control that keeps its text
// itself (the record holds none after).
std::string CtlTakeText(HWND hwnd);
// Answers WM_QUERYWINDOWPARAMS from len bytes of text: the text cut to the buffer (cchText
// then the bytes copied) or its length, and no control data or presentation parameters.
BOOL    CtlQueryTextParams(const char *text, LONG len, WNDPARAMS *wp);
// Width in pixels of n bytes of text in the presentation space's font.
LONG    CtlTextWidth(HPS hps, const char *text, LONG n);
// Font metrics of the system font through a presentation space of the window.
void    CtlQueryMetrics(HWND hwnd, FONTMETRICS *fm);
BOOL    CtlPointInWindow(HWND hwnd, LONG x, LONG y);
// Copies at most max - 1 bytes of text and a NUL into buf; answers the bytes copied.
LONG    CtlCopyText(char *buf, LONG max, const char *text, LONG len);
// Draws a 3D edge inside r (xRight, yTop exclusive): light top-left, dark bottom-right,
// or the reverse when sunken.
void    CtlDrawEdge(HPS hps, const RECTL *r, BOOL sunken);
void    CtlDrawRectOutline(HPS hps, const RECTL *r, LONG color);

// ---- button.cpp, entryfield.cpp, static.cpp, listbox.cpp, menu.cpp, msgbox.cpp
MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The message box's icon window, a private class.
#define MB_ICON_CLASS "PmMessageBoxIcon"
MRESULT EXPENTRY MsgBoxIconWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- what the accessible model (pm/access) reads of the controls and does with them
// entryfield.cpp: the cursor's offset (-1 for no entry field); the rectangle of the character
// at offset in window pixels (FALSE outside the text); replaces [first, last) with n bytes of
// text by the field's own rules (its limit, nothing when read-only) and EN_CHANGE, leaving
// the cursor behind what went in. FALSE when the field is read-only or no entry field.
LONG    PmEntryFieldAccCaret(HWND hwnd);
BOOL    PmEntryFieldAccCharRect(HWND hwnd, LONG offset, RECTL *r);
BOOL    PmEntryFieldAccReplace(HWND hwnd, LONG first, LONG last, const char *text, LONG n);
// listbox.cpp: the row's rectangle in window pixels, where it is drawn (outside the window
// when scrolled out of view) and whether it is shown; FALSE for no such row.
BOOL    PmListBoxAccRowRect(HWND hwnd, LONG row, RECTL *r, BOOL *shown);
// menu.cpp
struct PMMENUACCITEM            // one item of a menu as the model reads it
{
    USHORT      style;          // MIS_
    USHORT      attribute;      // MIA_
    USHORT      id;
    HWND        subMenu;        // the pull-down it opens; 0 when none
    std::string text;           // code page 437, with its "~" marks
    RECTL       rect;           // in the menu's window pixels
    bool        hilited;        // the highlighted item of a pull-down, the open item of a bar
};
LONG    PmMenuAccCount(HWND menu);                      // 0 for no menu
BOOL    PmMenuAccItem(HWND menu, LONG index, PMMENUACCITEM *out);
// The menu whose item opens the pull-down popup (and that item's index), or 0.
HWND    PmMenuAccOpener(HWND popup, LONG *index);
// Does what choosing the item does: a bar item opens its pull-down, any other item posts
// its command to the menu's owner. FALSE for a separator, a disabled item or no item.
BOOL    PmMenuAccChoose(HWND menu, LONG index);
// msgbox.cpp: hwnd is a message box frame.
bool    PmIsMessageBox(HWND hwnd);
