// vexlor-drive: runs the converter's own main routine on the headless backend and follows
// a script, one command each time the program waits for input.
//
//   vexlor-drive [--dir DIR] [--desktop WIDTHxHEIGHT] [--keep-going] [--counts FILE] SCRIPT
//
// At the end of the script whatever is open above the main window (menus, dialogs, the help
// window) is closed, then the main window, and the program's result code is returned. A
// failed check ends with 1, a bad script with 2. Message boxes are echoed on stderr as
// "Caption: text". With --keep-going a click that finds no control or row is reported and
// skipped instead of ending the run (for random scripts). With --counts the run ends by
// writing to FILE what the window system still holds and how much the heap grew, for checks
// that a long run gives back what it takes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include "pm.h"
#include "cp437.h"
#include "pmdrive.h"
#include "pmheadless.h"
#include "script.h"
#include "splash.h"
#include "toolmain.h"

#if defined(__SANITIZE_ADDRESS__)
#define VD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VD_ASAN 1
#endif
#endif
#ifdef VD_ASAN
// The sanitizer's allocator keeps its own books (its header does not come with every
// compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif
#include "ui.h"

// Idle calls allowed for closing the program before the driver gives up.
#define VD_CLOSE_LIMIT 200

struct VDSTATE
{
    std::vector<DriveCommand> commands;
    size_t next;                // the next command to run
    int    failed;              // a check failed: the run ends with 1
    int    closing;             // the script has ended; the program is being closed
    int    closeIdles;          // idle calls since closing began
    int    closePosted;         // WM_CLOSE was posted to the main window
    HWND   closingWindow;       // the window above the main window being closed, or 0
    int    closeTries;          // attempts at closing it so far
    HWND   lastEchoed;          // the message box last written to stderr
    int    keepGoing;           // a click with nothing to act on is skipped, not a failure
};

static std::string VdToUtf8(const char *cp437)
{
    std::vector<char> buf(strlen(cp437) * 3 + 1);
    Cp437ToUtf8(cp437, buf.data(), buf.size());
    return buf.data();
}

static std::string VdWindowText(HWND hwnd)
{
    char text[1024];
    text[0] = '\0';
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

static HWND VdActive(void)
{
    return WinQueryActiveWindow(HWND_DESKTOP);
}

static HWND VdControl(const DriveCommand &c)
{
    HWND active = VdActive();
    if (!active)
        return NULLHANDLE;
    return PmDriveWindowFromIdPath(active, c.ids.data(), (LONG)c.ids.size());
}

static std::string VdIdText(const DriveCommand &c)
{
    std::string s;
    for (size_t i = 0; i < c.ids.size(); i++)
        s += (i ? "/" : "") + std::to_string(c.ids[i]);
    return s;
}

static void VdFail(VDSTATE *st, const DriveCommand &c, const std::string &what)
{
    fprintf(stderr, "vexlor-drive: line %d: %s\n", c.line, what.c_str());
    st->failed = 1;
    st->closing = 1;
}

// A click that found nothing to click: a failure, or with --keep-going a note.
static void VdMiss(VDSTATE *st, const DriveCommand &c, const std::string &what)
{
    if (!st->keepGoing)
        return VdFail(st, c, what);
    fprintf(stderr, "vexlor-drive: line %d: %s (skipped)\n", c.line, what.c_str());
}

static void VdExpectText(VDSTATE *st, const DriveCommand &c, const std::string &actualUtf8)
{
    if (actualUtf8 == c.utf8)
        return;
    VdFail(st, c, "expected \"" + c.utf8 + "\", got \"" + actualUtf8 + "\"");
}

// The keyboard focus is on the control the ids name in the active window; on a mismatch the
// message names where it is: a control of the active window by its ids, the active window
// itself, another window, or none.
static void VdExpectFocus(VDSTATE *st, const DriveCommand &c)
{
    HWND want = VdControl(c);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (want && focus == want)
        return;
    std::string where = focus ? "another window" : "no window";
    std::string path;
    for (HWND h = focus; h && WinQueryWindow(h, QW_PARENT) != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
    {
        path = std::to_string(WinQueryWindowUShort(h, QWS_ID)) + (path.empty() ? "" : "/" + path);
        if (WinQueryWindow(h, QW_PARENT) == VdActive())
            where = "control " + path;
    }
    if (focus && focus == VdActive())
        where = "the active window itself";
    VdFail(st, c, "expected the focus on " + VdIdText(c) + ", it is on " + where);
}

// The list box among the children of a window; 0 when it has none.
static HWND VdFindListBox(HWND parent)
{
    for (HWND h = WinQueryWindow(parent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    {
        char cls[32];
        if (WinQueryClassName(h, sizeof cls, cls) && strcmp(cls, "#7") == 0)
            return h;
    }
    return NULLHANDLE;
}

// Scrolls the row with exactly that text into view and clicks it.
static int VdClickRow(VDSTATE *st, const DriveCommand &c)
{
    HWND list = VdActive() ? VdFindListBox(VdActive()) : NULLHANDLE;
    if (!list)
    {
        VdMiss(st, c, "the active window has no list box");
        return 0;
    }
    LONG index = (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_SEARCHSTRING,
                                                MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST),
                                                MPFROMP(c.cp437.c_str())));
    if (index < 0)
    {
        VdMiss(st, c, "no row \"" + c.utf8 + "\" in the list box");
        return 0;
    }
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(index), MPVOID);
    LONG top = (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, MPVOID, MPVOID));
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    HPS hps = WinGetPS(list);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    LONG rowH = fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 16;
    RECTL r;
    WinQueryWindowRect(list, &r);
    POINTL pt = {8, r.yTop - 1 - (index - top) * rowH - rowH / 2};
    WinMapWindowPoints(list, HWND_DESKTOP, &pt, 1);
    PmDriveClickAt(pt.x, pt.y);
    return 1;
}

// Runs one command; answers 1 when it gave the program input to work on.
static int VdRun(VDSTATE *st, const DriveCommand &c)
{
    switch (c.kind)
    {
    case DRV_CLICK:
    {
        HWND h = VdControl(c);
        if (!h)
        {
            VdMiss(st, c, "no control " + VdIdText(c) + " in the active window");
            return 0;
        }
        PmDriveClickWindow(h);
        return 1;
    }
    case DRV_CLICK_AT:
        PmDriveClickAt(c.x, c.y);
        return 1;
    case DRV_CLICK_ROW:
        return VdClickRow(st, c);
    case DRV_KEY:
        PmDriveKey(c.vk, c.mods);
        return 1;
    case DRV_TYPE:
        PmDriveType(c.cp437.c_str());
        return 1;
    case DRV_WAIT:
        HeadlessAdvanceClock((uint32_t)c.x);
        return 1;
    case DRV_EXPECT:
    case DRV_PRINT:
    {
        HWND h = VdControl(c);
        if (!h)
        {
            VdFail(st, c, "no control " + VdIdText(c) + " in the active window");
            return 0;
        }
        std::string text = VdToUtf8(VdWindowText(h).c_str());
        if (c.kind == DRV_PRINT)
        {
            printf("%s\n", text.c_str());
            if (ToolFlush(stdout))
            {
                VdFail(st, c, std::string("cannot write the output: ") + strerror(errno));
                clearerr(stdout);           // reported once, not again at the end
            }
        }
        else
            VdExpectText(st, c, text);
        return 0;
    }
    case DRV_EXPECT_TITLE:
        VdExpectText(st, c, VdToUtf8(VdWindowText(VdActive()).c_str()));
        return 0;
    case DRV_EXPECT_FOCUS:
        VdExpectFocus(st, c);
        return 0;
    case DRV_WHEEL:
        PmDriveWheel(c.x, c.y, c.wheelX, c.wheelY, c.mods);
        return 1;
    case DRV_EXPECT_CLIPBOARD:
        VdExpectText(st, c, HeadlessClipboard());
        return 0;
    case DRV_CLIPBOARD:
        HeadlessSetClipboard(c.utf8.c_str());
        return 0;
    case DRV_SHOT:
        if (HeadlessSnapshotDesktop(c.utf8.c_str()) != 0)
            VdFail(st, c, "cannot write " + c.utf8);
        return 0;
    }
    return 0;
}

// Writes a message box that has just become active to stderr, once.
static void VdEchoMessageBox(VDSTATE *st)
{
    HWND active = VdActive();
    if (!active || active == st->lastEchoed || active == MainWindowHandle)
        return;
    HWND text = WinWindowFromID(active, MBID_TEXT);
    char cls[32];
    if (!text || !WinQueryClassName(text, sizeof cls, cls) || strcmp(cls, "#5") != 0)
        return;
    st->lastEchoed = active;
    fprintf(stderr, "%s: %s\n", VdToUtf8(VdWindowText(active).c_str()).c_str(),
            VdToUtf8(VdWindowText(text).c_str()).c_str());
}

// Whether hwnd is a pull-down menu (a top-level menu window).
static bool VdIsPullDown(HWND hwnd)
{
    char cls[32];
    return hwnd && WinQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP && WinQueryClassName(hwnd, sizeof cls, cls)
           && strcmp(cls, "#4") == 0;
}

// The window to close before the main window: a shown pull-down menu first, then the
// active window, then any other visible top-level window; 0 when only the main window is
// left.
static HWND VdWindowAbove(void)
{
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (VdIsPullDown(focus))
        return focus;
    HWND active = VdActive();
    if (active && active != MainWindowHandle && WinIsWindowVisible(active))
        return active;
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
        if (h != MainWindowHandle && WinIsWindowVisible(h))
            return h;
    return NULLHANDLE;
}

// After the script: whatever is open above the main window is closed, one window at a
// time, and then the main window. A menu ends its menu mode; another window is asked to
// close as the system menu's Close asks it, and when it stays, Esc and then Enter are
// pressed (a box whose buttons Close does not choose).
static int VdClose(VDSTATE *st)
{
    if (++st->closeIdles > VD_CLOSE_LIMIT)
    {
        fprintf(stderr, "vexlor-drive: the program did not end after the script\n");
        fflush(stdout);
        _exit(3);
    }
    HWND above = VdWindowAbove();
    if (above)
    {
        if (above != st->closingWindow)
        {
            st->closingWindow = above;
            st->closeTries = 0;
        }
        if (VdIsPullDown(above))
            WinSendMsg(above, MM_ENDMENUMODE, MPVOID, MPVOID);
        else if (st->closeTries % 3 == 0 || above != VdActive())
            WinPostMsg(above, WM_CLOSE, MPVOID, MPVOID);
        else
            PmDriveKey(st->closeTries % 3 == 1 ? VK_ESC : VK_NEWLINE, 0);
        st->closeTries++;
    }
    else if (MainWindowHandle && !st->closePosted)
    {
        WinPostMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
        st->closePosted = 1;
    }
    return 1;
}

static int VdIdle(void *context)
{
    VDSTATE *st = (VDSTATE *)context;
    VdEchoMessageBox(st);
    while (!st->closing && st->next < st->commands.size())
    {
        const DriveCommand &c = st->commands[st->next++];
        if (VdRun(st, c))
            return 1;
    }
    st->closing = 1;
    return VdClose(st);
}

static int VdUsage(void)
{
    fprintf(stderr, "usage: vexlor-drive [--dir DIR] [--desktop WIDTHxHEIGHT] [--keep-going] [--counts FILE] SCRIPT\n");
    return 2;
}

// The bytes the program holds on the heap now (not the allocator's free lists).
static long long VdHeapBytes(void)
{
#ifdef VD_ASAN
    return (long long)__sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 mi = mallinfo2();
    return (long long)(mi.uordblks + mi.hblkhd);
#endif
}

// What is left after the program ended: windows, presentation spaces and bitmaps (the title
// picture, loaded once for the process, not counted), and the heap's growth since the start.
static int VdWriteCounts(const char *path, long long heapBefore, size_t commands, size_t run)
{
    PMDRIVECOUNTS left;
    PmDriveQueryCounts(&left);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    FILE *f = fopen(path, "w");
    if (!f)
    {
        fprintf(stderr, "vexlor-drive: %s: %s\n", path, strerror(errno));
        return 1;
    }
    fprintf(f, "commands %zu\ncommands-run %zu\nwindows %ld\npresentation-spaces %ld\nbitmaps %ld\nheap-growth %lld\nmax-rss-kb %ld\n",
            commands, run, (long)left.windows, (long)left.presentationSpaces,
            (long)left.bitmaps - (SplashPicture ? 1 : 0), VdHeapBytes() - heapBefore, usage.ru_maxrss);
    if (fclose(f) != 0)
    {
        fprintf(stderr, "vexlor-drive: %s: %s\n", path, strerror(errno));
        return 1;
    }
    return 0;
}

static int VdMain(int argc, char **argv)
{
    const char *dir = nullptr, *script = nullptr, *counts = nullptr;
    int width = 1024, height = 768, keepGoing = 0;
    for (int i = 1; i < argc; i++)
    {
        if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            dir = argv[++i];
        else if (strcmp(argv[i], "--keep-going") == 0)
            keepGoing = 1;
        else if (strcmp(argv[i], "--counts") == 0 && i + 1 < argc)
            counts = argv[++i];
        else if (strcmp(argv[i], "--desktop") == 0 && i + 1 < argc)
        {
            char extra;
            if (sscanf(argv[++i], "%dx%d%c", &width, &height, &extra) != 2 || width < 1
                || height < 1 || width > 16384 || height > 16384)
            {
                fprintf(stderr, "vexlor-drive: bad desktop size '%s'\n", argv[i]);
                return 2;
            }
        }
        else if (argv[i][0] == '-' || script)
            return VdUsage();
        else
            script = argv[i];
    }
    if (!script)
        return VdUsage();

    static VDSTATE st;
    st.keepGoing = keepGoing;
    std::string error;
    if (ReadDriveScript(script, &st.commands, &error) != 0)
    {
        fprintf(stderr, "vexlor-drive: %s\n", error.c_str());
        return 2;
    }
    if (dir && chdir(dir) != 0)
    {
        fprintf(stderr, "vexlor-drive: cannot enter '%s': %s\n", dir, strerror(errno));
        return 2;
    }

    HeadlessConfigure(width, height);
    HeadlessSetIdleHook(VdIdle, &st);
    PmSetResources(&VexlorResources);
    long long heapBefore = VdHeapBytes();
    int result = VexlorMain();
    HeadlessSetIdleHook(nullptr, nullptr);
    if (counts && VdWriteCounts(counts, heapBefore, st.commands.size(), st.next))
        return 1;
    return st.failed ? 1 : result;
}

int main(int argc, char **argv)
{
    return ToolMain("vexlor-drive", VdMain, argc, argv);
}
