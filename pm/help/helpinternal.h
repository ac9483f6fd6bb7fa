// The help layer's private interface: the help library in memory and its reader, the help
// instance, and the help window. Grouped by the file that owns each part.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pm.h"

// ---- helplib.cpp (the help library text format; see README.md beside this file)

#define HELP_LIB_MAX_FILE   (1024 * 1024)   // bytes of a library file
#define HELP_LIB_MAX_PANEL  (64 * 1024)     // bytes of text in one panel, title included
#define HELP_LIB_MAX_PANELS 4096
#define HELP_LIB_MAX_TITLE  127             // characters of a panel title
#define HELP_LIB_VERSION    1               // the format version this reader knows

struct HELPSPAN                 // a run of text of one kind within a block
{
    std::string text;           // code page 437
    USHORT      link;           // the panel it links to; 0 for plain text
};

struct HELPBLOCK                // a paragraph or a list item
{
    bool                  item; // a list item ("- " in the source), drawn with a bullet
    std::vector<HELPSPAN> spans;
};

struct HELPPANEL
{
    USHORT                 id;    // 1..65535; 0 only for the index built by the reader
    std::string            title; // code page 437, never empty
    std::vector<HELPBLOCK> blocks;
    LONG                   line;  // line of its ":panel" in the source; 0 for the built index
};

struct HELPLIBRARY
{
    std::vector<HELPPANEL> panels;      // in source order; the built index, if any, last
    LONG                   helpOnHelp;  // index into panels of the ":helponhelp" panel; -1 when none
    LONG                   index;       // index into panels of the index panel (explicit or built)
};

// Reads a library from its UTF-8 text (len bytes, NULs refused). 0 on success with lib
// filled; 1 on a malformed text, with lib emptied and err holding "line N: what is wrong"
// (cut to errSize). Reads nothing outside text[0..len).
int  HelpParseLibrary(const char *text, size_t len, HELPLIBRARY *lib, char *err, size_t errSize);
// Reads a library file at path. 0 on success; otherwise HMERR_OPEN_LIB_FILE (it cannot be
// opened) or HMERR_READ_LIB_FILE (it cannot be read, is too large or is malformed), with err
// saying why.
ULONG HelpLoadLibraryFile(const char *path, HELPLIBRARY *lib, char *err, size_t errSize);
// The position in lib->panels of the panel with id, or -1.
LONG HelpFindPanel(const HELPLIBRARY *lib, ULONG id);

// ---- helpmgr.cpp (the help instance)

struct HELPTABENTRY             // a copy of one HELPTABLE entry
{
    USHORT                   idAppWindow;
    USHORT                   idExtPanel;
    std::vector<HELPSUBITEM> subItems;
};

struct HELPINSTANCE             // window word QWL_USER of the instance (an object window)
{
    HWND                      self;
    HAB                       hab;
    HWND                      app;        // the associated application window; 0 when none
    HELPLIBRARY               lib;
    std::vector<HELPTABENTRY> table;
    std::string               title;      // of the help window, code page 437
    bool                      showIds;    // CMIC_SHOW_PANEL_ID: headings show the panel id
    HWND                      frame;      // the help window; 0 until first shown
    HWND                      client;     // its text area
    std::vector<LONG>         history;    // panels shown before the current one (Backspace)
    LONG                      current;    // the panel shown; -1 before the first
};

// Shows the panel at position pos of the library in the help window, creating or raising
// it; pushes the previous panel onto the history when remember is true. 0 on success.
ULONG HelpShowPanel(HELPINSTANCE *inst, LONG pos, bool remember);
// Shows the previous panel of the history; false when there is none.
bool  HelpGoBack(HELPINSTANCE *inst);
// Hides the help window and gives the activation back to the application window.
void  HelpHideWindow(HELPINSTANCE *inst);

// ---- helplayout.cpp (the text layout of a panel)

#define HELP_MARGIN      8      // pixels around the text
#define HELP_ITEM_INDENT 16     // pixels a list item's text starts right of its bullet
#define HELP_SCROLL_CX   PM_SCROLL_CX   // width of the scroll bar at the right edge
#define HELP_BULLET      "\xF9" // code page 437 bullet operator

struct HELPRUN                  // a piece of text on one line
{
    LONG        x;              // left edge, pixels from the text area's left
    LONG        lineTop;        // top of its line, pixels below the top of the body
    LONG        width;          // pixels
    std::string text;           // code page 437
    LONG        link;           // index into links; -1 for plain text
};

struct HELPLAYOUT
{
    std::vector<HELPRUN>     runs;          // the body
    std::vector<std::string> heading;       // the title's lines
    std::vector<USHORT>      links;         // target panel of each link, in reading order
    LONG                     width;         // width laid out for; -1: lay out again
    LONG                     lineHeight;    // pixels from baseline to baseline
    LONG                     descender;     // pixels below the baseline
    LONG                     headingHeight; // the pale band at the top
    LONG                     bodyHeight;    // pixels of the laid-out body
};

// The width in pixels of the n characters at s, in the font the panel is laid out in.
typedef std::function<LONG(const char *s, size_t n)> HELPMEASURE;

// Lays out panel (null: an empty layout) for a text area width pixels wide, with lines
// lineHeight pixels apart; the title starts with "id: " when showIds. A word wider than the
// column is cut between characters.
void  HelpLayoutPanel(HELPLAYOUT *layout, const HELPPANEL *panel, bool showIds, LONG width,
                      LONG lineHeight, LONG descender, const HELPMEASURE &measure);

// ---- helpwin.cpp (the help window)

#define HELP_TEXT_CLASS  "PmHelpText"
#define HELP_WIN_CX      420            // pixels, the whole frame
#define HELP_WIN_CY      340

void  HelpRegisterWindowClass(HAB hab);
// Creates the (hidden) help window frame owned by the application window, with its text
// area; sets inst->frame and inst->client. false when it cannot be created.
bool  HelpCreateWindow(HELPINSTANCE *inst);
// Shows a panel in the text area: scrolls to the top and highlights no link.
void  HelpTextSetPanel(HWND client, const HELPPANEL *panel);

// The text area's panel as the accessible model reads it: the title, then each block on a
// line of its own (list items after a bullet and a space), code page 437; and its links as
// ranges of that text with the panel each leads to, in reading order. false for no text area.
struct HELPACCLINK
{
    LONG   start;               // first character of the link's text
    LONG   end;                 // after its last character
    USHORT panel;               // the panel it leads to
};
bool  HelpTextAccContent(HWND client, std::string *text, std::vector<HELPACCLINK> *links);
// Follows link index as a click on it does; false when there is no such link.
bool  HelpTextAccFollow(HWND client, LONG link);
// The highlighted link (Tab moves it), -1 when none or no text area.
LONG  HelpTextAccFocusLink(HWND client);
