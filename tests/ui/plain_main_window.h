// A plain dialog as the program's main window, without its dialog procedure: for tests of
// the services the program starts around its main window (titles, messages, help).
#pragma once

#include <gtest/gtest.h>

#include "pmdrive.h"
#include "pmheadless.h"
#include "ui.h"

// Starts the window system on res (kept by the caller until StopPlainMainWindow) and opens
// DLG_MAIN from it, painted.
inline void StartPlainMainWindow(const PMRESOURCES *res)
{
    PmSetResources(res);
    AppAnchorBlock = WinInitialize(0);
    AppMessageQueue = WinCreateMsgQueue(AppAnchorBlock, 0);
    MainWindowHandle = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_MAIN, nullptr);
    ASSERT_NE(MainWindowHandle, NULLHANDLE);
    PmDriveRunUntilIdle();
}

// Takes down the window, the help instance if one was made, and the window system as the
// main routine does at its end; the handles are 0 again afterwards.
inline void StopPlainMainWindow(void)
{
    HeadlessSetIdleHook(nullptr, nullptr);
    ShutdownProgram();
    PmSetResources(nullptr);
}
