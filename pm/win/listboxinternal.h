// What the two files of the list box share: its state record, and the geometry and
// drawing that listboxdraw.cpp keeps apart from listbox.cpp's items, searching, selection,
// keys and mouse.
#pragma once

#include "controls.h"

#include <vector>

struct LBSTATE                  // window word QWL_USER, from WM_CREATE to WM_DESTROY
{
    HWND                self;
    std::vector<char *> items;  // malloc'ed code page 437 texts, in list order
    LONG                top;        // first visible row
    LONG                selected;   // LIT_NONE when nothing is selected
    LONG                xScroll;    // pixels scrolled out at the left (LS_HORZSCROLL)
    LONG                rowH;       // pixels per row: the font's line spacing
    LONG                descent;
    LONG                charW;      // horizontal scroll step
    BOOL                haveMetrics;
    LONG                widths[256];    // advance of each character, pixels
    LONG                contentW;       // widest row plus insets; valid unless contentDirty
    BOOL                contentDirty;
    BOOL                focused;
    LONG                drag;       // LB_DRAG_ what button 1 is holding
    LONG                dragOffset; // pointer to thumb start, pixels, while dragging a thumb
};

#define LB_SBW          PM_SCROLL_CX    // scroll bar width, pixels

inline LONG LbCount(const LBSTATE *lb) { return (LONG)lb->items.size(); }

// ---- listboxdraw.cpp
struct LBLAYOUT
{
    RECTL inner;                // inside the frame: rows and scroll bars
    RECTL rows;                 // where the rows are drawn
    BOOL  vbar, hbar;           // scroll bars shown
    LONG  visible;              // whole rows that fit
    LONG  contentW;             // widest row, pixels (LS_HORZSCROLL only)
};

// Where the rows and scroll bars lie now, for the items and the window size as they are.
LBLAYOUT LbLayout(LBSTATE *lb);
// Scrolls to the first visible row top, or by dx pixels sideways, within what the rows
// allow; repaints when it moved.
void     LbSetTop(LBSTATE *lb, LONG top);
void     LbScrollX(LBSTATE *lb, LONG dx);
void     LbEnsureVisible(LBSTATE *lb, LONG index);   // scrolls the row into view
void     LbPaint(LBSTATE *lb);                       // WM_PAINT
