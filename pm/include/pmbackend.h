// The display backend interface: what the window system needs from a display. The core
// (pm/win, pm/gpi) calls only these functions; a backend fills the record field by field in
// its create function. Two backends exist: headless (memory) and sdl (the real desktop).
// A backend may leave a function null where its desktop lacks the service: WinInitialize
// copies the record and fills the gaps with stand-ins (listed in pm/win/backend.cpp), except
// for init, desktopSize, the surface functions create, destroy, move, size and show,
// present and waitEvent, without which it refuses the backend.
//
// Coordinates are desktop pixels with the origin at the LOWER LEFT and y growing upward, as
// everywhere in the window system; a surface's position is its lower left corner. The
// backend converts to its platform's convention. Framebuffers are 32-bit 0x00RRGGBB
// pixels, rows stored top row first (row 0 is the top of the surface), `stride` pixels apart.
#pragma once

#include <cstdint>

typedef uint32_t PMSURFACE;     // a backend surface; 0 is none

enum PMEVENTTYPE
{
    PMEV_NONE = 0,              // nothing (a wait that timed out, or a clock step)
    PMEV_MOUSEMOVE,             // x, y: pointer on the desktop
    PMEV_BUTTONDOWN,            // button 1..3; clicks: 1 single, 2 double; x, y
    PMEV_BUTTONUP,              // button; x, y
    PMEV_KEYDOWN,               // vk (VK_ code or 0), ch (code page 437 or 0), mods (KC_SHIFT|KC_CTRL|KC_ALT), repeat
    PMEV_KEYUP,                 // vk, ch, mods
    PMEV_CHAR,                  // ch: one typed character (code page 437), from text input; mods
    PMEV_SURFACEMOVED,          // surface moved by the desktop: x, y its new lower left corner
    PMEV_SURFACEFOCUS,          // down != 0: surface got the keyboard focus from the desktop;
                                // 0: the focus left all of the program's surfaces (surface lost it)
    PMEV_SURFACECLOSE,          // the desktop asks to close the surface (window manager close)
    PMEV_SURFACEEXPOSE,         // the surface must be presented again whole
    PMEV_SURFACEMINIMIZED,      // down != 0: minimised; 0: restored
    PMEV_QUIT,                  // the process is asked to end (SIGTERM, session end), or a
                                // headless run has no more input to give
    PMEV_WHEEL,                 // the mouse wheel turned: x, y the pointer; wheelX notches to
                                // the right (negative: left), wheelY notches away from the
                                // user (up; negative: toward the user, down); mods
};

struct PMEVENT
{
    PMEVENTTYPE type;
    PMSURFACE   surface;        // the surface under the pointer or with the focus; 0 if unknown
    int32_t     x, y;           // desktop pixels, lower-left origin
    int32_t     button;         // 1 left, 2 right, 3 middle
    int32_t     clicks;         // 1 or 2 (double click)
    uint16_t    vk;             // VK_ code (pmwin.h) or 0
    uint16_t    ch;             // code page 437 character or 0
    uint16_t    mods;           // KC_SHIFT | KC_CTRL | KC_ALT
    uint16_t    repeat;         // non-zero for an auto-repeated key press
    int32_t     down;           // flag for focus / minimise events
    int32_t     wheelX, wheelY; // PMEV_WHEEL: notches, as above
};

enum PMSURFACEKIND
{
    PMSK_NORMAL = 0,            // a frame of its own: appears in the task bar
    PMSK_POPUP  = 1,            // menus and other short-lived pop-ups: outside the desktop's
                                //   window management, no task-bar entry, on top
    PMSK_DIALOG = 2,            // an owned frame (dialog, list picker, message box): kept with its owner
    PMSK_SPLASH = 3,            // an unowned frame without title bar: a title picture at start
};

struct PMICONIMAGE              // one size of a window's icon
{
    const uint32_t *argb;       // 0xAARRGGBB, straight alpha (0 clear), rows top first
    int32_t         width;
    int32_t         height;
};

// One key press or release as the desktop reports it, for the accessibility registry,
// which shows every key to a screen reader (its key echo and its own commands).
struct PMKEYREPORT
{
    int32_t     released;       // 0 a press, 1 a release
    uint32_t    keysym;         // the desktop's key symbol (X11 keysym)
    uint32_t    keycode;        // the hardware key code
    uint32_t    modifiers;      // the desktop's modifier mask (X11: Shift 1, Lock 2, Control 4, Mod1 8, ...)
    uint32_t    timeMs;         // the desktop's time of the key, milliseconds
    char        text[16];       // UTF-8: the character typed, or the key's name for other keys
    int32_t     isText;         // 1 when text is the character typed
};

struct PMBACKEND
{
    const char *name;                                           // "headless", "sdl"

    int  (*init)(void);                                         // 0 on success
    void (*quit)(void);

    void (*desktopSize)(int32_t *width, int32_t *height);
    void (*pointerPos)(int32_t *x, int32_t *y);                 // desktop pixels

    PMSURFACE (*createSurface)(int32_t x, int32_t y, int32_t width, int32_t height, int kind);
    void (*destroySurface)(PMSURFACE s);
    void (*moveSurface)(PMSURFACE s, int32_t x, int32_t y);
    void (*sizeSurface)(PMSURFACE s, int32_t width, int32_t height);
    void (*showSurface)(PMSURFACE s, int show);
    void (*minimizeSurface)(PMSURFACE s, int minimize);         // 0 restores
    // 1 when a window manager runs that shows minimised windows; 0 when none does and the
    // window system shows them itself.
    int  (*windowManaged)(void);
    void (*raiseSurface)(PMSURFACE s);                          // top of the z-order
    void (*focusSurface)(PMSURFACE s);                          // give it the keyboard focus
    void (*setOwner)(PMSURFACE s, PMSURFACE owner);             // keep s above its owner; 0: none
    // Shows the framebuffer's region (x, y, width, height in surface pixels, TOP-LEFT origin,
    // matching the framebuffer's row order). pixels is the whole surface framebuffer.
    void (*present)(PMSURFACE s, const uint32_t *pixels, int32_t stride,
                    int32_t x, int32_t y, int32_t width, int32_t height);
    // Optional, as a pair: presentKept shows the region as present does, but may read the
    // pixels later instead of copying them at once; until releasePixels(s) or destroySurface(s)
    // the caller leaves that framebuffer as it is, and releasePixels copies what the backend
    // still needs of it. A backend that keeps its own copy anyway leaves both null (or gives
    // only one): their stand-ins present at once and have nothing to release.
    void (*presentKept)(PMSURFACE s, const uint32_t *pixels, int32_t stride,
                        int32_t x, int32_t y, int32_t width, int32_t height);
    void (*releasePixels)(PMSURFACE s);
    void (*setTitle)(PMSURFACE s, const char *utf8);
    // The window's icon: one design at count sizes, for the desktop to choose from. The
    // pixels each image points to stay as they are until the next setIcon on s or its
    // destroySurface, so the backend need not copy them.
    void (*setIcon)(PMSURFACE s, const PMICONIMAGE *images, int32_t count);
    // Optional: WinInitialize hands the backend the window system's answer to "by which part
    // is this surface moved?": a frame's title bar, as x, y, width, height in surface pixels
    // with the TOP-LEFT origin. The answer is 1 when a press of button 1 there may move the
    // surface now, -1 when the surface has such a part that may not move it now (its frame
    // disabled under a modal dialog, minimised, a capture or a keyboard move running), 0 when
    // it has none. A desktop that moves windows itself (a window manager, a compositor) is
    // left to move the surface by that part; it reports the new place as PMEV_SURFACEMOVED
    // where it tells it. It is asked on the backend's thread, inside waitEvent, and changes
    // nothing.
    void (*setMoveArea)(int (*moveArea)(PMSURFACE s, int32_t *x, int32_t *y, int32_t *width,
                                        int32_t *height));

    // Waits at most timeoutMs (-1: without limit, 0: do not wait) for one event.
    // Returns 1 and fills ev, or 0 when the time ran out.
    int  (*waitEvent)(PMEVENT *ev, int32_t timeoutMs);
    uint64_t (*clockMs)(void);                                  // milliseconds, monotonic

    // Desktop clipboard, UTF-8. getClipboard returns a malloc'ed text (caller frees) or null.
    char *(*getClipboard)(void);
    void (*setClipboard)(const char *utf8);
    // The text last selected (X11's PRIMARY selection), UTF-8, as the clipboard: selecting
    // text sets it, a middle click pastes it.
    char *(*getPrimary)(void);
    void (*setPrimary)(const char *utf8);

    void (*alarm)(uint32_t kind);                               // WA_ERROR, WA_WARNING, WA_NOTE

    // Called from another thread: makes a waitEvent that is waiting, or the next one, return
    // soon. Left null when waitEvent never waits for long (the headless backend).
    void (*wake)(void);

    // One more descriptor for the wait to watch beside the desktop's input, for a service
    // that must be answered while the program waits (the accessibility bus). After
    // watchFd(fd, events) a waitEvent that waits returns 0 early once fd is ready for events
    // (POLLIN, POLLOUT), once per call: the caller serves fd and calls again before its next
    // wait. fd -1 watches nothing; the caller gives it before it closes a watched fd (a new
    // descriptor may get the same number). Left null when waitEvent never waits for long
    // (the headless backend): the window system then offers no such service.
    void (*watchFd)(int fd, short events);

    // Optional: report(key) is called for each key press and release the desktop reports,
    // inside waitEvent on the window system's thread, before the key's own event; null stops
    // it. A backend that cannot tell the desktop's key symbols leaves it null.
    void (*setKeyReport)(void (*report)(const PMKEYREPORT *key));

    // Screen pixels per desktop pixel (1 to 3): the desktop's integer scale, which the
    // backend applies when it shows a surface. Where left null it is 1.
    int32_t (*displayScale)(void);
};

// The backend the program is linked with (each backend library defines it).
const PMBACKEND *PmDefaultBackend(void);

// The backend the next WinInitialize starts instead of the linked one; null returns to the
// linked one. The record is copied there and never written, so it may be a constant.
void PmInstallBackend(const PMBACKEND *be);
