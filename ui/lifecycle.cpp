// The main routine: opens the window system, shows the splash box, loads and runs the main
// window with its title, switch-list entry, icon and help, and takes everything down.
#include <climits>
#include <cstdio>
#include <cstring>

#include "datadir.h"
#include "mainwin.h"
#include "ui.h"

HAB  AppAnchorBlock = NULLHANDLE;
HMQ  AppMessageQueue = NULLHANDLE;
HWND MainWindowHandle = NULLHANDLE;
char ProductTitle[128];

static const char LC_STARTUP_CAPTION[] = "Vexlor Message";
static const char LC_STARTUP_NO_TEXT[] = "Cannot Load Message Resource Strings";
// Start-up messages are warnings the user can only acknowledge: OK alone, the exclamation
// icon, and a box that moves, so that it hides nothing for good (0x4020 as one number).
static const ULONG LC_STARTUP_STYLE = MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE;

// Shows string id of the string table as a start-up message, owned by the active window.
BOOL ShowStringMessage(USHORT id)
{
    char text[256];
    LONG loaded = WinLoadString(AppAnchorBlock, NULLHANDLE, id, sizeof text, text);
    HWND owner = WinQueryActiveWindow(HWND_DESKTOP);
    ULONG answer = WinMessageBox(HWND_DESKTOP, owner, loaded ? text : LC_STARTUP_NO_TEXT,
                                 LC_STARTUP_CAPTION, 0, LC_STARTUP_STYLE);
    return answer == MBID_OK;
}

// The start-up message for a catalogue that could not be read: string 1541, then one line
// per place the main window looked in, with why it failed there.
static void LcShowCatalogueFailure(void)
{
    char first[256];
    if (WinLoadString(AppAnchorBlock, NULLHANDLE, STR_NO_CATALOGUE, sizeof first, first) == 0)
    {
        ShowStringMessage(STR_NO_CATALOGUE);
        return;
    }
    char text[1024];
    const char *report = ConverterStartReport();
    snprintf(text, sizeof text, "%s%s%s", first, report[0] ? "\n" : "", report);
    WinMessageBox(HWND_DESKTOP, WinQueryActiveWindow(HWND_DESKTOP), text, LC_STARTUP_CAPTION, 0,
                  LC_STARTUP_STYLE);
}

// Shows why the start failed, destroys what exists and ends the process. The result code
// is 1: a start that failed is never reported as a success.
void AbortStartup(USHORT id)
{
    if (id != 0)
        ShowStringMessage(id);
    if (MainWindowHandle != NULLHANDLE)
        WinDestroyWindow(MainWindowHandle);
    if (AppMessageQueue != NULLHANDLE)
        WinDestroyMsgQueue(AppMessageQueue);
    if (AppAnchorBlock != NULLHANDLE)
        WinTerminate(AppAnchorBlock);
    DosExit(EXIT_PROCESS, 1);
}

// The product title becomes the main window's title and its switch-list entry. The entry
// holds 63 characters and the NUL; a longer title is cut there.
void PublishWindowTitle(void)
{
    char title[128];
    snprintf(title, sizeof title, "%s", ProductTitle);
    WinSetWindowText(MainWindowHandle, title);

    SWCNTRL entry;
    memset(&entry, 0, sizeof entry);
    entry.hwnd = MainWindowHandle;
    entry.hwndIcon = NULLHANDLE;
    entry.hprog = NULLHANDLE;
    entry.idProcess = 0;
    entry.idSession = 0;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "%.*s", (int)sizeof entry.szSwtitle - 1, title);
    entry.bProgType = PROG_PM;
    WinAddSwitchEntry(&entry);
}

static HPOINTER LcIcon;                  // the main window's icon; 0 when none is loaded

// Takes down what a normal run built; the handles are 0 again afterwards, so that a later
// run in the same process starts from a clean state.
void ShutdownProgram(void)
{
    if (HelpInstanceHandle != NULLHANDLE)
        WinDestroyHelpInstance(HelpInstanceHandle);
    HelpInstanceHandle = NULLHANDLE;
    HelpAvailable = FALSE;
    WinDestroyWindow(MainWindowHandle);
    // The icon outlives the window that shows it, not the run: each run loads its own.
    if (LcIcon != NULLHANDLE)
        WinDestroyPointer(LcIcon);
    LcIcon = NULLHANDLE;
    WinDestroyMsgQueue(AppMessageQueue);
    WinTerminate(AppAnchorBlock);
    MainWindowHandle = NULLHANDLE;
    AppMessageQueue = NULLHANDLE;
    AppAnchorBlock = NULLHANDLE;
}

// The help library is looked for in the current folder first, then in the program's data
// folder, as the catalogue is. The folder is one name, whatever characters the install
// prefix holds.
static void LcSetHelpPath(void)
{
    char dataDir[PATH_MAX];
    PmSetHelpFolder(QueryInstalledDataDir(dataDir, sizeof dataDir) ? nullptr : dataDir);
}

int VexlorMain(void)
{
    AppAnchorBlock = WinInitialize(0);
    if (AppAnchorBlock == NULLHANDLE)
        AbortStartup(STR_NO_PM);
    AppMessageQueue = WinCreateMsgQueue(AppAnchorBlock, 0);
    if (AppMessageQueue == NULLHANDLE)
        AbortStartup(STR_NO_QUEUE);
    if (WinLoadString(AppAnchorBlock, NULLHANDLE, STR_PRODUCT_TITLE, sizeof ProductTitle,
                      ProductTitle) == 0)
        AbortStartup(STR_NO_RESOURCES);

    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SplashDlgProc, NULLHANDLE, DLG_SPLASH, NULL);

    MainWindowHandle = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ConverterDlgProc, NULLHANDLE,
                                  DLG_MAIN, NULL);
    if (MainWindowHandle == NULLHANDLE && ConverterStartFailed())
    {
        LcShowCatalogueFailure();
        AbortStartup(0);
    }
    if (MainWindowHandle == NULLHANDLE)
        AbortStartup(STR_NO_FRAME);

    PublishWindowTitle();
    LcIcon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_ICON);
    WinSendMsg(MainWindowHandle, WM_SETICON, MPFROMLONG(LcIcon), MPVOID);
    LcSetHelpPath();
    StartHelpSupport();

    WinProcessDlg(MainWindowHandle);
    ShutdownProgram();
    // Ended by SIGTERM, SIGINT or SIGHUP: taken down as a close would, with the shell's code
    // for that signal, so that whoever sent it can tell.
    int sig = PmQuitSignal();
    return sig ? 128 + sig : 0;
}
