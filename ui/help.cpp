// Help support: the help instance of the main window, the help requests it sends, and the
// message box that shows the help manager's failures with texts of the message table.
#include <cstdio>
#include <cstring>

#include "ui.h"

HWND HelpInstanceHandle = NULLHANDLE;
BOOL HelpAvailable = FALSE;
char HelpWindowTitle[128];
char HelpLibraryName[128];

// Every help failure is shown the same way: owned by the main window, OK and the error icon.
static const USHORT HLP_FAILURE_STYLE = MB_OK | MB_ERROR;

// Shows message id of the message table in a box without caption. A message that cannot
// be loaded sounds the error alarm and shows nothing.
ULONG ShowTableMessage(HWND owner, USHORT id, USHORT style, BOOL alarm)
{
    char text[256];
    if (WinLoadMessage(AppAnchorBlock, NULLHANDLE, id, sizeof text, text) == 0)
    {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return MBID_ERROR;
    }
    if (alarm)
        WinAlarm(HWND_DESKTOP, WA_ERROR);
    return WinMessageBox(HWND_DESKTOP, owner, text, NULL, ID_HELP_MESSAGE, style);
}

static void HlpReport(USHORT id, BOOL alarm)
{
    ShowTableMessage(MainWindowHandle, id, HLP_FAILURE_STYLE, alarm);
}

// Creates the help instance for the main window and associates it. Each failure is shown
// and ends the start with help unavailable; the handle is kept for the shutdown either way.
void StartHelpSupport(void)
{
    if (WinLoadString(AppAnchorBlock, NULLHANDLE, STR_HELP_TITLE, sizeof HelpWindowTitle,
                      HelpWindowTitle) == 0)
    {
        HlpReport(MSG_NO_STRING, FALSE);
        return;
    }
    if (WinLoadString(AppAnchorBlock, NULLHANDLE, STR_HELP_LIBRARY, sizeof HelpLibraryName,
                      HelpLibraryName) == 0)
    {
        HlpReport(MSG_NO_STRING, FALSE);
        return;
    }

    HELPINIT init;
    memset(&init, 0, sizeof init);
    init.cb = HELPINIT_RECORD_SIZE;
    init.ulReturnCode = 0;
    init.pszTutorialName = NULL;
    init.phtHelpTable = PHELPTABLE_FROM_ID(HELP_TABLE);
    init.hmodHelpTableModule = NULLHANDLE;
    init.hmodAccelActionBarModule = NULLHANDLE;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = HelpWindowTitle;
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = HelpLibraryName;

    HelpInstanceHandle = WinCreateHelpInstance(AppAnchorBlock, &init);
    if (HelpInstanceHandle == NULLHANDLE || init.ulReturnCode != 0)
    {
        // The box says what the user can act on; the reason (which file, which line) is
        // for whoever looks into it.
        char fault[512];
        if (PmQueryHelpFault(fault, sizeof fault))
            fprintf(stderr, "vexlor: help library: %s\n", fault);
        HlpReport(MSG_NO_HELP_MANAGER, TRUE);
        return;
    }
    if (!WinAssociateHelpInstance(HelpInstanceHandle, MainWindowHandle))
    {
        HlpReport(MSG_NO_HELP_MANAGER, TRUE);
        return;
    }
    HelpAvailable = TRUE;
}

// Sends one request to the help instance; a non-zero answer is a failed request.
static void HlpRequest(ULONG msg, MPARAM mp1, MPARAM mp2, BOOL alarm)
{
    if (!HelpAvailable)
        return;
    if (WinSendMsg(HelpInstanceHandle, msg, mp1, mp2) != 0)
        HlpReport(MSG_NO_HELP_PANEL, alarm);
}

// The help menu's commands take the mp2 of their WM_COMMAND, which none of them needs.
void RequestHelpForHelp(MPARAM)
{
    HlpRequest(HM_DISPLAY_HELP, MPVOID, MPVOID, FALSE);
}

void RequestExtendedHelp(MPARAM)
{
    HlpRequest(HM_EXT_HELP, MPVOID, MPVOID, FALSE);
}

void RequestKeysHelp(MPARAM)
{
    HlpRequest(HM_KEYS_HELP, MPVOID, MPVOID, FALSE);
}

void RequestHelpIndex(MPARAM)
{
    HlpRequest(HM_HELP_INDEX, MPVOID, MPVOID, FALSE);
}

void RequestHelpPanel(USHORT panel)
{
    HlpRequest(HM_DISPLAY_HELP, MPFROMLONG((ULONG)panel), MPFROMSHORT(HM_RESOURCEID), TRUE);
}
