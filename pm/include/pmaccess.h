// The accessible model of the window system: every top-level window and control as an
// accessible object with a role, a name, states, extents and the interfaces its kind calls
// for (action, text, editable text, selection, hyperlinks), and the events that tell an
// assistive client what changed. It knows windows, classes and texts, nothing of the display
// or of any bus: a server (AT-SPI2 on D-Bus) or a test reads it through these calls.
//
// The model is computed on demand from the window records: nothing is kept or walked until
// a call asks, and without a listener no event is built. All calls run on the window
// system's thread, after WinInitialize and before WinTerminate; outside that every query
// answers "none".
//
// Texts given and returned here are UTF-8. Offsets and lengths into a text count characters
// (a window text holds one code page 437 character a byte, so each is one character).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pmdef.h"
#include "pmwin.h"

// An accessible object. A window's object is its handle in the high 32 bits and 0 in the low;
// a part of a window that is no window of its own (a list box row, a menu item) has its
// window's handle and its index + 1 in the low bits. Since a destroyed window's handle is not
// reused at once, an id stays valid exactly as long as what it names and never names another
// object meanwhile. 0 is none. The application object is PmAccApplication().
typedef uint64_t PMACCID;

#define PMACC_NONE          ((PMACCID)0)

// Roles, named after the roles a screen reader expects of each kind.
enum PMACCROLE
{
    PMACCR_INVALID = 0,         // no such object
    PMACCR_APPLICATION,         // the program: its children are the top-level windows
    PMACCR_FRAME,               // a top-level window of its own (the main window, the splash)
    PMACCR_DIALOG,              // an owned dialog (a picker, the About box)
    PMACCR_ALERT,               // a message box
    PMACCR_PUSH_BUTTON,         // push and owner-drawn buttons
    PMACCR_CHECK_BOX,           // check boxes (BS_CHECKBOX, BS_3STATE and the auto kinds)
    PMACCR_RADIO_BUTTON,        // radio buttons
    PMACCR_ENTRY,               // entry fields
    PMACCR_LABEL,               // static texts
    PMACCR_PANEL,               // group boxes, frames and a window with no other role (a client)
    PMACCR_ICON,                // a static icon or bitmap
    PMACCR_LIST,                // list boxes
    PMACCR_LIST_ITEM,           // a list box row
    PMACCR_MENU,                // a pull-down menu (the system menu's, a submenu)
    PMACCR_MENU_BAR,            // a frame's action bar
    PMACCR_MENU_ITEM,           // an item of a menu
    PMACCR_SEPARATOR,           // a menu separator
    PMACCR_DOCUMENT,            // the help window's panel text
    PMACCR_SCROLL_BAR,          // a scroll bar window
    PMACCR_COUNT
};

// The role's name as screen readers say it ("push button", "list item"); "invalid" for an
// unknown role. The text is static.
const char *PmAccRoleName(ULONG role);

// States: a set of these bits.
#define PMACCS_ENABLED      0x00000001u   // it and its parents take input (also "sensitive")
#define PMACCS_FOCUSABLE    0x00000002u   // it can take the keyboard focus
#define PMACCS_FOCUSED      0x00000004u   // it has the keyboard focus
#define PMACCS_ACTIVE       0x00000008u   // a top-level window that is the active one
#define PMACCS_SHOWING      0x00000010u   // visible and every parent visible (on the screen)
#define PMACCS_VISIBLE      0x00000020u   // its own WS_VISIBLE (a list row: within the shown rows or not)
#define PMACCS_MODAL        0x00000040u   // a dialog that blocks its owner while it runs
#define PMACCS_EDITABLE     0x00000080u   // an entry field that takes typing
#define PMACCS_READ_ONLY    0x00000100u   // an entry field that does not
#define PMACCS_SELECTED     0x00000200u   // a selected list row; a highlighted menu item
#define PMACCS_DEFAULT      0x00000400u   // the default push button
#define PMACCS_SELECTABLE   0x00000800u   // a list row, which can be selected
#define PMACCS_SINGLE_LINE  0x00001000u   // an entry field
#define PMACCS_MULTI_LINE   0x00002000u   // the help document
#define PMACCS_CHECKED      0x00004000u   // a checked check box or radio button, a checked menu item
#define PMACCS_RESIZABLE    0x00008000u   // a frame with a sizing border
#define PMACCS_ICONIFIED    0x00010000u   // a minimised frame

// How a change of a control's text is announced: ACCLIVE_ (pmwin.h), set by
// WinSetAccessibleLive.

// ---- the tree
// The application object; PMACC_NONE before WinInitialize or after WinTerminate.
PMACCID PmAccApplication(void);
// The object of a window: PMACC_NONE for 0, a stale handle, or a window the model leaves
// out (title bars, minimise buttons, the window system's own helper windows). HWND_DESKTOP
// gives the application object.
PMACCID PmAccFromWindow(HWND hwnd);
// The window that shows the object (the list box of a row, the menu of an item); 0 for the
// application and for no object.
HWND    PmAccWindow(PMACCID id);
// The object exists now (its window lives and, for a part, the part is still there).
BOOL    PmAccIsValid(PMACCID id);
// The parent (PMACC_NONE for the application and for no object), the children in reading
// order (the dialog's tab order: for a dialog, the order of its template), the child at
// index (PMACC_NONE out of range) and the object's index among its parent's children
// (-1 for the application and for no object).
PMACCID PmAccParent(PMACCID id);
LONG    PmAccChildCount(PMACCID id);
PMACCID PmAccChild(PMACCID id, LONG index);
LONG    PmAccIndexInParent(PMACCID id);
// All children at once, as PmAccChild would give them one by one (out is replaced).
void    PmAccChildren(PMACCID id, std::vector<PMACCID> *out);

// ---- what an object is
ULONG   PmAccRole(PMACCID id);                         // PMACCR_, PMACCR_INVALID for no object
// The name a screen reader says: the accessible name set with WinSetAccessibleName, else
// the window's own text (a button's caption without its mnemonic mark and control bytes, a
// static's text, a frame's title, a row's text, an item's text); for an entry field the
// text label just before it in the dialog; a pull-down's is its item's ("System menu" for
// the system menu); "" when there is none.
std::string PmAccName(PMACCID id);
// The description set with WinSetAccessibleDescription; a message box's is its text; "" none.
std::string PmAccDescription(PMACCID id);
ULONG   PmAccStates(PMACCID id);                       // PMACCS_ bits; 0 for no object
ULONG   PmAccLive(PMACCID id);                         // ACCLIVE_, set by WinSetAccessibleLive
// The program's name (the application object's): the process's name, as the desktop knows
// the program by (its windows' class), the same from the first moment a client looks;
// its windows are named by their titles. UTF-8.
std::string PmAccApplicationName(void);
// The toolkit's name and version, for the application object.
const char *PmAccToolkitName(void);                    // "PM"
const char *PmAccToolkitVersion(void);                 // the window system's version

// ---- extents (the Component interface)
struct PMACCRECT                // an object's rectangle on the screen, TOP-LEFT origin, y down
{
    LONG x, y;                  // its top left corner, screen pixels
    LONG cx, cy;                // size, screen pixels
};
// The integer scale of the display: each window pixel is scale by scale screen pixels. The
// server that knows the display sets it (1 until then; values below 1 are taken as 1).
void    PmAccSetDisplayScale(LONG scale);
LONG    PmAccDisplayScale(void);
// The object's rectangle in screen pixels, the display scale applied: relative to the
// screen's top left corner, or with relativeToWindow to its top-level window's. A list row
// is its row's place in the list (outside the list's rectangle when scrolled out of view).
// FALSE for no object and for the application.
BOOL    PmAccExtents(PMACCID id, BOOL relativeToWindow, PMACCRECT *out);
// The deepest shown object at a screen point (as PmAccExtents measures), or PMACC_NONE.
PMACCID PmAccAtPoint(LONG x, LONG y, BOOL relativeToWindow, PMACCID within);
// Gives the object the keyboard focus (and activates its window) as a click would; FALSE
// when it cannot take it (disabled, hidden, not focusable).
BOOL    PmAccGrabFocus(PMACCID id);

// ---- actions (push buttons "click"; list rows "activate"; menu items "click")
LONG    PmAccActionCount(PMACCID id);                  // 0 for no object
std::string PmAccActionName(PMACCID id, LONG index);   // "" out of range
std::string PmAccActionDescription(PMACCID id, LONG index);
// Does what a user's click (or Enter on a row) does. The action is queued: it runs from the
// message loop after this call has returned (so that a dialog it opens, with its own loop,
// never runs inside a server's request). FALSE when there is no such action, the object is
// disabled, or a button (a row's list) is not showing; a menu's items can be chosen while
// their pull-down is closed, and "click" on a pull-down opens it. TRUE means it was queued.
BOOL    PmAccDoAction(PMACCID id, LONG index);

// ---- text (entry fields, the help document; a label's text is its name)
BOOL    PmAccHasText(PMACCID id);                      // the object offers the Text interface
// The whole text, UTF-8 ("" when none), and its length in characters.
std::string PmAccText(PMACCID id);
LONG    PmAccTextLength(PMACCID id);
// Characters [start, end) of the text (end -1: to the end), clamped to the text.
std::string PmAccTextRange(PMACCID id, LONG start, LONG end);
// The caret's offset (-1 when the object has no caret; a document's is at its highlighted
// link, else at its start) and the selection (*start == *end when nothing is selected);
// FALSE for an object with no text.
LONG    PmAccCaret(PMACCID id);
BOOL    PmAccSelection(PMACCID id, LONG *start, LONG *end);
// Moves the caret or selects [start, end) as the keyboard would (EM_SETSEL); FALSE when the
// object has no text or the offsets lie outside it.
BOOL    PmAccSetCaret(PMACCID id, LONG offset);
BOOL    PmAccSetSelection(PMACCID id, LONG start, LONG end);
// The rectangle of the character at offset, as PmAccExtents measures; FALSE outside the text
// or when the character is scrolled out of view.
BOOL    PmAccCharExtents(PMACCID id, LONG offset, BOOL relativeToWindow, PMACCRECT *out);

// ---- editable text (entry fields that are not read-only)
// Each goes through the entry field's own rules (its text limit; nothing for a read-only
// field) and notifies its owner with EN_CHANGE as typing does. FALSE when the object takes
// no editing or nothing could be changed; a text cut at the limit counts as changed.
BOOL    PmAccIsEditable(PMACCID id);
BOOL    PmAccSetText(PMACCID id, const char *utf8);
BOOL    PmAccInsertText(PMACCID id, LONG offset, const char *utf8);
BOOL    PmAccDeleteText(PMACCID id, LONG start, LONG end);
BOOL    PmAccCopyText(PMACCID id, LONG start, LONG end);   // to the clipboard, as EM_COPY
BOOL    PmAccCutText(PMACCID id, LONG start, LONG end);
BOOL    PmAccPasteText(PMACCID id, LONG offset);

// ---- selection (list boxes: their rows are the children)
BOOL    PmAccHasSelection(PMACCID id);                 // the object offers Selection
LONG    PmAccSelectedCount(PMACCID id);
// The selected child at index among the selected ones (PMACC_NONE when none).
PMACCID PmAccSelectedChild(PMACCID id, LONG index);
BOOL    PmAccIsChildSelected(PMACCID id, LONG childIndex);
// Selects the child row as the keyboard would (the owner gets LN_SELECT; the row is
// scrolled into view); FALSE out of range. Deselecting is only possible where the control
// allows nothing to be selected.
BOOL    PmAccSelectChild(PMACCID id, LONG childIndex);
BOOL    PmAccDeselectChild(PMACCID id, LONG childIndex);
BOOL    PmAccClearSelection(PMACCID id);

// ---- hyperlinks (the help document)
struct PMACCLINK                // one link of a text
{
    LONG        start;          // first character of its text in the document
    LONG        end;            // after its last character
    std::string target;         // where it leads, as a URI-like text ("help:panel/NNN")
};
LONG    PmAccLinkCount(PMACCID id);                    // 0 for an object without links
BOOL    PmAccLink(PMACCID id, LONG index, PMACCLINK *out);
LONG    PmAccLinkIndexAt(PMACCID id, LONG offset);     // the link holding offset, or -1
// Follows the link as a click on it does; queued like PmAccDoAction.
BOOL    PmAccLinkActivate(PMACCID id, LONG index);

// ---- events
enum PMACCEVENTKIND
{
    PMACCE_FOCUS = 1,           // source took the keyboard focus
    PMACCE_ACTIVATE,            // source (a top-level window) became the active window
    PMACCE_DEACTIVATE,          // source stopped being the active window
    PMACCE_TEXT_INSERT,         // source's text got text at offset, length characters
    PMACCE_TEXT_DELETE,         // source's text lost text (given) at offset, length characters
    PMACCE_CARET,               // source's caret moved to offset
    PMACCE_TEXT_SELECTION,      // source's text selection changed
    PMACCE_LIVE,                // a live control's text became text; politeness is ACCLIVE_
    PMACCE_NAME,                // source's name changed (text is the new name)
    PMACCE_DESCRIPTION,         // source's description changed
    PMACCE_CHILD_ADDED,         // child joined source's children at offset
    PMACCE_CHILD_REMOVED,       // child left source's children, from offset
    PMACCE_SELECTION,           // source (a list) has another selected child
    PMACCE_SHOW,                // source became shown
    PMACCE_HIDE,                // source was hidden
    PMACCE_DESTROY,             // source is being destroyed (it can still be read)
    PMACCE_STATE,               // source's state bit `state` became `value`
    PMACCE_BOUNDS,              // source moved or changed size
    PMACCE_DOCUMENT_LOAD,       // source (a document) shows a new text: read it again whole
};

struct PMACCEVENT               // valid during the listener call only
{
    ULONG       kind;           // PMACCE_
    PMACCID     source;         // the object it is about
    PMACCID     child;          // PMACCE_CHILD_*: the child; else PMACC_NONE
    LONG        offset;         // text offset, caret offset or child index; else 0
    LONG        length;         // characters inserted or deleted; else 0
    ULONG       state;          // PMACCE_STATE: one PMACCS_ bit; else 0
    BOOL        value;          // PMACCE_STATE: its new value
    ULONG       politeness;     // PMACCE_LIVE: ACCLIVE_
    const char *text;           // UTF-8: inserted or deleted text, the live text, the new name; else ""
};

// Called for each event as it happens, inside the window system's own calls. It may query
// the model but must change no window (queue such work instead).
typedef void (*PMACCLISTENER)(const PMACCEVENT *ev, void *context);

// Installs the one listener (null removes it). Without a listener no event is built.
void    PmAccSetListener(PMACCLISTENER listener, void *context);
BOOL    PmAccHasListener(void);

// ---- an in-memory recorder of events, for tests (it is the listener while it records)
struct PMACCRECORD              // one event as it was seen
{
    ULONG       kind;           // PMACCE_
    PMACCID     source;
    PMACCID     child;
    LONG        offset, length;
    ULONG       state;
    BOOL        value;
    ULONG       politeness;
    std::string text;
    ULONG       role;           // the source's role when it happened
    std::string name;           // the source's name when it happened
    std::string childName;      // PMACCE_CHILD_*: the child's name when it happened; else ""
};
void    PmAccRecordStart(void);                        // empties the record and listens
void    PmAccRecordStop(void);                         // removes the listener
const std::vector<PMACCRECORD> &PmAccRecorded(void);
void    PmAccRecordClear(void);
const char *PmAccEventName(ULONG kind);                // "focus", "text-insert", ... ; "?" unknown
