// What the two files of the menu control share: its state record, and the layout and
// drawing that menudraw.cpp keeps apart from menu.cpp's opening, choosing and items.
#pragma once

#include "controls.h"

#include <vector>

struct MNITEM
{
    MENUITEM mi;                // iPosition is not kept up to date; the index is the position
    char    *text;              // code page 437 with "~" mnemonics, malloc'ed, never null
};

struct MNSTATE                  // window word QWL_USER, from WM_CREATE to WM_DESTROY
{
    HWND                self;
    std::vector<MNITEM> items;
    LONG                hilite;     // highlighted item, -1 for none
    BOOL                popup;      // a pull-down (a top-level window)
    BOOL                shown;      // pull-down: on the screen, holding capture and focus
    HWND                parentMenu; // pull-down: the bar that opened it, or 0
    HWND                focusBefore;// pull-down: where the focus goes back to
    LONG                openItem;   // bar: the item whose pull-down is shown, -1 for none
    LONG                rowH;       // pixels of a text row in a pull-down
    BOOL                haveMetrics;
};

inline LONG MnCount(const MNSTATE *mn) { return (LONG)mn->items.size(); }

// ---- menudraw.cpp
// Item rectangles in the menu window: a pull-down's rows from the top, a bar's items
// from the left (an item without text is a square button, the system menu).
RECTL MnPopupItemRect(MNSTATE *mn, LONG index);
RECTL MnBarItemRect(MNSTATE *mn, LONG index);
SIZEL MnPopupSize(MNSTATE *mn);                   // a pull-down's size for its items
LONG  MnItemAt(MNSTATE *mn, LONG x, LONG y);      // the item under a point, -1 for none
void  MnPaint(MNSTATE *mn);                       // WM_PAINT
