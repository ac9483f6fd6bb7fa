// The window layer's private interface: what one file of pm/win (and pm/help) needs of
// another beyond the public Win calls. Grouped by the file that owns each function.
#pragma once

#include <list>
#include <string>
#include <memory>
#include <vector>

#include "pm.h"
#include "pmbackend.h"
#include "gpiinternal.h"

// ---- backend.cpp
// Copies the installed backend (PmInstallBackend's, else PmDefaultBackend) into the core's
// table, with stand-ins for the functions it leaves out; null when there is none or it
// lacks a function that has no stand-in. Called by WinInitialize.
const PMBACKEND *PmBackendComplete(void);
bool  PmBackendHasAlarm(void);                  // the completed backend's alarm makes a sound
bool  PmBackendHasWake(void);                   // its wait can be woken (a real desktop's)
bool  PmBackendHasWatch(void);                  // its wait watches a descriptor (a real desktop's)
void  PmBackendRelease(void);                   // empties the table and the in-memory clipboard

// ---- window.cpp / message.cpp (the window core)
// The backend in use, every function filled in; null before WinInitialize.
const PMBACKEND *PmBackend(void);
BOOL  PmIsInitialized(void);                    // WinInitialize has succeeded and not terminated
// Clipboard and the text last selected (PRIMARY) through the backend, in code page 437
// (clipboard.cpp). Get returns a malloc'ed text (caller frees) or null when empty.
char *PmClipboardGetText(void);
void  PmClipboardSetText(const char *cp437);
char *PmPrimaryGetText(void);
void  PmPrimarySetText(const char *cp437);

// ---- ../access/atspibus.cpp (the accessible tree served on the desktop's accessibility bus)
void  PmAtspiStart(void);                       // at WinInitialize: looks whether a bus may be there
// Serves the bus and tells the backend what to watch; true when a request was handled (the
// caller looks at its queue and paints again before it waits).
bool  PmAtspiBeforeWait(void);
void  PmAtspiStop(void);                        // at WinTerminate, before the backend ends

// ---- signal.cpp
void  PmSignalsStart(void (*wake)(void));       // wake: the backend's; null: it has none
void  PmSignalsStop(void);
bool  PmSignalsTakeQuit(void);                  // true once after an ending signal came

// ---- window.cpp
struct PMDLG;

struct PMCLASS                  // a registered window class
{
    std::string name;           // "" for an atom class
    uintptr_t   atom;           // the WC_ value, or 0 for a named class
    PFNWP       proc;
    ULONG       style;          // class styles, or'ed into every window's style
    ULONG       cbData;         // bytes of window words asked for
};

// Child ids from FID_SYSMENU up are the frame controls' (0xFFFF, the dialog templates' "no
// id", excepted): a child of a window (not a top-level window) gets such an id only while no
// sibling holds it, so that
// WinWindowFromID(frame, FID_TITLEBAR) can never give another window.
#define PM_RESERVED_ID_FIRST FID_SYSMENU
#define PM_RESERVED_ID_LAST  0xFFFE

// framebuffer.cpp: a framebuffer's memory, pages of its own, mapped on first use; the block
// a window gives up is kept for the next window until the program next waits for input
// (the whole contract is at the top of framebuffer.cpp).
class PMPIXELS
{
public:
    PMPIXELS() = default;
    PMPIXELS(const PMPIXELS &) = delete;
    PMPIXELS &operator=(const PMPIXELS &) = delete;
    ~PMPIXELS() { reset(); }
    // count pixels of undefined content; false when the system has no memory to give.
    bool allocate(size_t count);
    void reset();                              // gives the block up (to be kept)
    uint32_t *get() const { return m_pixels; }
    explicit operator bool() const { return m_pixels != nullptr; }

private:
    uint32_t *m_pixels = nullptr;
    size_t m_bytes = 0;                        // whole pages
};
void PmDropKeptPixels(void);                    // framebuffer.cpp: the kept block goes back now

struct PMWND                    // one window; owned by the handle table in window.cpp
{
    HWND        self;
    HWND        parent;         // HWND_DESKTOP or HWND_OBJECT for top-levels; 0 for the roots
    HWND        owner;          // 0 when none
    std::list<HWND> children;   // z-order, the top child first; a list, so that a window
                                // leaves it or joins it at the top in constant time
    std::list<HWND>::iterator link;     // its own place in the parent's children
    bool        linked;         // link is valid (false for the roots and while unlinked)
    bool        hasOwned;       // some window has had it as its owner
    PMCLASS    *cls;            // null for the two roots
    PFNWP       proc;           // the window procedure (a subclass replaces it)
    ULONG       style;          // WS_ | class styles
    USHORT      id;
    LONG        x, y;           // lower left corner in the parent's pixels
    LONG        cx, cy;         // size in pixels
    std::string text;           // window text, code page 437; empty for an entry field, which keeps its own
    std::vector<unsigned char> words;   // window words, at least a pointer's size
    bool        destroying;     // WM_DESTROY has been sent; no new children
    // top-level windows (parent HWND_DESKTOP) only
    PMSURFACE   surface;        // 0 when none
    PMFRAMEBUFFER fb;           // pixels points into pixels below once something was drawn
    PMPIXELS    pixels;
    std::vector<RECTL> dirty;   // areas to repaint, top-level pixels
    std::vector<RECTL> unpresented;  // drawn but not yet shown, top-level pixels
    HWND        focusSave;      // the focus inside this window when it was last active
    // frames
    ULONG       fcf;            // FCF_ flags it was created with
    HPOINTER    icon;           // WM_SETICON, 0 when none
    std::vector<uint32_t> iconPixels;   // every size of it as the desktop was given them
    PMDLG      *dlg;            // dialog state; null when the frame is no dialog
    HWND        minimizedIcon;  // shown while minimised on a desktop that does not; 0 none
    // accessibility (WinSetAccessibleName and its kin)
    std::string accName;        // code page 437; empty: the window's own text is its name
    std::string accDescription; // code page 437; empty when none
    ULONG       accLive;        // ACCLIVE_, ACCLIVE_OFF unless set
};

// Lookup of a live window, checked on entry everywhere: null for 0, stale or unknown
// handles. HWND_DESKTOP and HWND_OBJECT give the two root records.
PMWND *PmWnd(HWND hwnd);
PMWND *PmDesktop(void);
PMWND *PmObjectRoot(void);
bool   PmIsTopLevel(const PMWND *w);            // parent is the desktop
PMWND *PmTopLevelOf(PMWND *w);                  // the top-level window holding w; null for roots
// Offset of w's lower left corner from its top-level's lower left corner.
void   PmOriginInTop(PMWND *w, LONG *x, LONG *y);
// Desktop position of w's lower left corner.
void   PmOriginOnDesktop(PMWND *w, LONG *x, LONG *y);
bool   PmIsClass(const PMWND *w, PCSZ cls);     // w is of the atom or named class cls
void   PmRegisterFrameClasses(HAB hab);         // frame.cpp, titlebar.cpp
void   PmResizeFramebuffer(PMWND *top);          // paint.cpp: after the top-level's size changed
// paint.cpp: gives a framebuffer its pixels now (the window's pale grey where nothing drew).
void   PmRealizeFramebuffer(PMWND *top);
void   PmWindowsInit(void);
PMSURFACE PmSurfaceOfWindow(HWND hwnd);          // the surface of hwnd's top-level window, or 0
void   PmWindowsTerm(void);                      // destroys every window and class
void   PmPurgeDestroyed(void);                   // frees records of destroyed windows
LONG   PmLiveWindows(void);                      // windows not yet destroyed (not the two roots)
// For tests of long runs: GpiSlotAge of the window table.
void   PmAgeWindowSlots(uint16_t generation);
// Places w among its parent's children behind `behind` (HWND_TOP, HWND_BOTTOM or a sibling).
void   PmLinkBehind(PMWND *w, HWND behind);
// The record's side of WM_QUERYWINDOWPARAMS / WM_SETWINDOWPARAMS, for WinDefWindowProc.
MRESULT PmDefWindowParams(HWND hwnd, ULONG msg, PWNDPARAMS wp);

// ---- message.cpp
struct PMTIMER                  // a running timer
{
    HWND     hwnd;              // 0: posted to the queue with hwnd 0
    ULONG    id;
    ULONG    period;            // milliseconds
    uint64_t due;               // backend clock
};
extern LONG g_pmSendDepth;      // window procedures running; records are purged only at 0
void  PmQueuePost(const QMSG *q);                // appends a message to the posted queue
void  PmQueueInput(const QMSG *q);               // appends a translated input message
void  PmDropMessagesFor(HWND hwnd);              // on destroy
uint64_t PmClock(void);
// Dispatches everything queued now (posted, input, paint, due timers) without waiting for
// the backend, and presents; a WM_QUIT stays queued. Returns the messages dispatched.
LONG  PmDispatchPending(void);
bool  PmQuitPending(void);                       // a WM_QUIT waits in the queue
// Inside a window procedure: whether the message it handles came from the queue (posted or
// input) rather than from WinSendMsg.
bool  PmCurrentMessagePosted(HWND hwnd, ULONG msg);

// ---- position.cpp
// Moves a frame of cx by cy at (*x, *y) the least distance that puts it wholly on a desktop
// of desktopCx by desktopCy; a frame larger than the desktop gets its top left corner (the
// title bar's system-menu end) on it. A frame that fits where it is stays there.
void  PmPlaceOnDesktop(LONG desktopCx, LONG desktopCy, LONG cx, LONG cy, LONG *x, LONG *y);
// Applies PmPlaceOnDesktop to a top-level frame's position (the record only; the caller
// moves the surface). Other windows are left alone.
void  PmKeepOnDesktop(PMWND *w);

// ---- input.cpp
// Turns one backend event into messages (queued) and state changes (activation, pointer).
void  PmTranslateEvent(const PMEVENT *ev);
PMWND *PmTopLevelFromSurface(PMSURFACE s);
extern POINTL g_pmPointer;      // last pointer position on the desktop

// ---- focus.cpp
HWND  PmFocus(void);
HWND  PmActive(void);
void  PmFocusWindowGone(PMWND *w);               // w and its children are being destroyed
void  PmFocusTerm(void);
// Activates top (WM_ACTIVATE pair, backend raise and focus) and gives the focus to its saved
// focus window, or to top itself. A disabled top is never made active: the modal dialog it
// waits for is activated in its place, and without one nothing changes.
void  PmActivate(PMWND *top, bool raiseSurface);
// The enabled, visible modal dialog that the disabled top-level window top waits for (the
// one owned by top, directly or through other windows), or null.
PMWND *PmModalOver(PMWND *top);
// Top-level window gone is being hidden, minimised or destroyed: when it is the active
// window, the window that should have the keyboard next is activated (the modal dialog that
// waits, else its owner, its minimised icon, or the topmost window that can take it).
void PmPassKeyboard(PMWND *gone);
// The window that top-level window w gives the keyboard to (as PmPassKeyboard chooses) is
// activated, whether w is active or not.
void PmActivateSuccessor(PMWND *w);
// The keyboard went to another program: open menus close, and the active window is
// deactivated (WM_ACTIVATE, then WM_SETFOCUS to the focus window) with none of ours taking its
// place. The window keeps its saved focus, so activating it again gives the focus back.
void  PmDeactivate(void);

// ---- paint.cpp
// Adds r (top-level pixels) to top's areas to repaint.
void  PmAddDirty(PMWND *top, const RECTL *r);
// Repaints every top-level window with dirty areas and presents what changed. Returns true
// when anything was painted.
bool  PmPaintAll(void);
void  PmPresentAll(void);
void  PmPresentWhole(PMWND *top);                // the desktop lost what the surface showed
bool  PmAnyDirty(void);
// The visible area of w (its rectangle clipped by every ancestor, sibling and child rule) in
// top-level pixels.
void  PmVisibleRects(PMWND *w, std::vector<RECTL> *out);
void  PmPaintForget(HWND hwnd);                 // w is being destroyed

// ---- timer.cpp
// The earliest due time of any timer, or false when none runs.
bool  PmNextTimerDue(uint64_t *due);
// Fills q with the WM_TIMER of the first due timer and reschedules it; false when none is due.
bool  PmTakeDueTimer(QMSG *q);
void  PmStopTimersOf(HWND hwnd);
void  PmTimersTerm(void);

// ---- frame.cpp
// The frame's border width (0 without FS_DLGBORDER/FS_BORDER) and its title bar height (0
// without FCF_TITLEBAR).
LONG  PmFrameBorder(const PMWND *frame);
LONG  PmFrameTitleHeight(const PMWND *frame);
LONG  PmTitleBarHeight(void);                   // the system's title bar height
// Enables the system menu's Restore or Minimize item to suit the frame's state.
void  PmFrameUpdateSysMenu(HWND frame, bool minimized);
LONG  PmDlgBorderWidth(void);                   // the system's dialog border width
// Creates the frame controls asked for by fcf on frame.
void  PmCreateFrameControls(HWND frame, ULONG fcf);
// Places the frame controls after a size change.
void  PmLayoutFrameControls(HWND frame);
MRESULT EXPENTRY PmFrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void  PmFrameMinimize(HWND frame, bool minimize);

// ---- minicon.cpp
void  PmRegisterMinimizedIconClass(HAB hab);
// True when the desktop shows minimised windows (a window manager runs); otherwise the
// window system hides a minimised frame and shows its icon itself.
bool  PmDesktopShowsMinimized(void);
// Hides the frame's surface and shows its icon window, which takes the keyboard when no other
// window should have it (PmPassKeyboard).
void  PmShowMinimizedIcon(PMWND *frame);
// Removes the icon window and shows and activates the frame again.
void  PmHideMinimizedIcon(PMWND *frame);

// ---- titlebar.cpp
MRESULT EXPENTRY PmTitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The minimise and maximise buttons beside the title bar.
MRESULT EXPENTRY PmMinMaxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void  PmTitleBarSetActive(HWND titlebar, bool active);
// Starts a keyboard move of the title bar's frame (the system menu's Move): the title bar
// takes the focus; arrows move the frame, Enter ends, Esc puts it back.
void  PmTitleBarStartKeyMove(HWND titlebar);
// The part of a top-level surface by which the user moves it, its frame's title bar, in
// surface pixels with the top-left origin (the backend's moveArea query).
int   PmSurfaceMoveArea(PMSURFACE s, int32_t *x, int32_t *y, int32_t *width, int32_t *height);

// ---- dialog.cpp
struct PMDLG                    // a frame's dialog state; lives from creation to destruction
{
    PFNWP    frameProc;         // the frame class procedure the dialog procedure replaced
    bool     dismissed;         // WinDismissDlg has been called since the last WinProcessDlg
    ULONG    result;            // the dismiss value
    bool     modal;             // WinProcessDlg runs for it
    bool     blocksOwner;       // ... and holds an owner disabled while it runs
    HWND     focusPending;      // gets the focus when the dialog first shows; 0 when none
};
// Creates a dialog from an in-memory template (as WinLoadDlg does for a resource), sends
// WM_INITDLG with pCreateParams. Used by the message box.
HWND  PmCreateDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE *tmpl, PVOID pCreateParams);
// Dialog units to pixels, from the system font.
LONG  PmDluToPixelsX(LONG du);
LONG  PmDluToPixelsY(LONG du);
bool  PmModalRunning(void);                     // any WinProcessDlg loop runs
void  PmDialogShown(HWND hwnd);                  // a dialog frame became visible

// ---- scrollpaint.cpp (scroll bars that the list box and the help window draw themselves)
#define PM_SCROLL_CX    16      // a bar's thickness and the length of each arrow button, pixels
enum { PM_SCROLL_UP, PM_SCROLL_DOWN, PM_SCROLL_LEFT, PM_SCROLL_RIGHT };
struct PMSCROLLTHUMB            // a bar's track and thumb along its length, pixels from its start
{
    LONG trackStart;            // where the track begins, after the first arrow button
    LONG trackLen;              // between the two arrow buttons; 0 when the bar is too short
    LONG thumbStart;            // from the bar's start (its top for a vertical bar)
    LONG thumbLen;              // the whole track when everything is shown
};
// The thumb of a bar barLen long over a content total long of which shown is visible from
// pos on (total, shown and pos in any one unit: rows or pixels).
PMSCROLLTHUMB PmScrollThumb(LONG barLen, LONG total, LONG shown, LONG pos);
// Paints a whole bar in bar (xRight, yTop exclusive): pale grey track, raised arrow buttons
// at both ends, raised thumb.
void  PmPaintScrollBar(HPS hps, const RECTL *bar, BOOL vertical, LONG total, LONG shown, LONG pos);

// ---- resource.cpp (PmSetResources and the lookups are in pmres.h)

// ---- controls.cpp (button.cpp, entryfield.cpp, static.cpp, listbox.cpp, menu.cpp)
// Registers WC_BUTTON, WC_ENTRYFIELD, WC_STATIC, WC_LISTBOX and WC_MENU; called by WinInitialize.
void  PmRegisterControlClasses(HAB hab);

// ---- help (pm/help)
// Registers the help window class; called by WinInitialize.
void  PmRegisterHelpClasses(HAB hab);

// ---- pm/access (the accessible model): what the window layer tells it, each at the one
// place where the change happens. Each returns at once when no assistive client listens.
#define PMM_ACCACTION   0x0FE0  // posted: an accessible action to do (WinDefWindowProc runs it)
void  PmAccRunAction(HWND hwnd, MPARAM mp1, MPARAM mp2);
void  PmAccWindowCreated(HWND hwnd);             // WM_CREATE succeeded
void  PmAccWindowDestroying(HWND hwnd);          // before WM_DESTROY
void  PmAccWindowShown(HWND hwnd, bool shown);   // WS_VISIBLE changed
void  PmAccWindowEnabled(HWND hwnd, bool enabled);
void  PmAccWindowMoved(HWND hwnd);               // its place or size changed
void  PmAccFocusChanged(HWND old, HWND now);     // the focus window changed
void  PmAccActivationChanged(HWND old, HWND now); // the active window changed; either may be 0
// An entry field's text changed from before to after (code page 437).
void  PmAccTextChanged(HWND hwnd, const std::string &before, const std::string &after);
// An entry field's cursor is at caret; selectionChanged: its selection is another.
void  PmAccCaretMoved(HWND hwnd, LONG caret, bool selectionChanged);
void  PmAccWindowTextSet(HWND hwnd);             // a button's, static's or frame's text was set
void  PmAccListSelectionChanged(HWND list);
// A list box's row index was just inserted (added) or is about to be deleted (not added).
void  PmAccListRowChanged(HWND list, LONG index, bool added);
void  PmAccMenuHilited(HWND menu, LONG index);   // a pull-down highlights another item
void  PmAccDocumentLoaded(HWND client);          // the help window shows another panel
void  PmAccDocumentLinkFocused(HWND client, LONG link);   // the help window highlights a link
