// The icon of a frame minimised on a desktop without a window manager: a small pop-up at the
// desktop's lower left, where minimised windows lie, showing the frame's icon. A double
// click or Enter on it restores the frame. With a window manager the desktop shows
// minimised windows itself and this window is never made.
#include "wininternal.h"

static const char MIC_CLASS[] = "PmMinimizedIcon";
static const LONG MIC_SIZE = 40;        // pixels, square: a 32 by 32 icon inside a raised edge

static void MicPaint(HWND hwnd)
{
    RECTL upd;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &upd);
    if (!hps)
        return;
    RECTL all = {0, 0, MIC_SIZE, MIC_SIZE};
    WinFillRect(hps, &all, CLR_PALEGRAY);
    RECTL top = {0, MIC_SIZE - 1, MIC_SIZE, MIC_SIZE}, left = {0, 0, 1, MIC_SIZE};
    RECTL bottom = {0, 0, MIC_SIZE, 1}, right = {MIC_SIZE - 1, 0, MIC_SIZE, MIC_SIZE};
    WinFillRect(hps, &top, CLR_WHITE);
    WinFillRect(hps, &left, CLR_WHITE);
    WinFillRect(hps, &bottom, CLR_DARKGRAY);
    WinFillRect(hps, &right, CLR_DARKGRAY);
    HWND frame = WinQueryWindow(hwnd, QW_OWNER);
    HBITMAP icon = (HBITMAP)LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, MPVOID, MPVOID));
    LONG w = 0, h = 0;
    if (icon && GpiBitmapPixels(icon, &w, &h) && w > 0 && h > 0)
    {
        // the icon's main picture is its largest size: drawn at 32 by 32
        RECTL at = {(MIC_SIZE - 32) / 2, (MIC_SIZE - 32) / 2, (MIC_SIZE + 32) / 2, (MIC_SIZE + 32) / 2};
        WinDrawBitmap(hps, icon, nullptr, (const POINTL *)&at, CLR_NEUTRAL, CLR_BACKGROUND, DBM_STRETCH);
    }
    WinEndPaint(hps);
}

static MRESULT MicChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
    if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER))
        PmFrameMinimize(WinQueryWindow(hwnd, QW_OWNER), false);
    return (MRESULT)TRUE;
}

static MRESULT EXPENTRY MicWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_PAINT:          MicPaint(hwnd); return (MRESULT)0;
    case WM_BUTTON1DBLCLK:  PmFrameMinimize(WinQueryWindow(hwnd, QW_OWNER), false); return (MRESULT)TRUE;
    case WM_CHAR:           return MicChar(hwnd, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void PmRegisterMinimizedIconClass(HAB hab)
{
    WinRegisterClass(hab, MIC_CLASS, MicWndProc, 0, 0);
}

bool PmDesktopShowsMinimized(void)
{
    const PMBACKEND *be = PmBackend();
    return !be || be->windowManaged() != 0;
}

void PmShowMinimizedIcon(PMWND *frame)
{
    const PMBACKEND *be = PmBackend();
    HWND self = frame->self;
    if (be && frame->surface)
        be->showSurface(frame->surface, 0);
    // owned by the frame: it goes when the frame goes
    HWND icon = WinCreateWindow(HWND_DESKTOP, MIC_CLASS, frame->text.c_str(), WS_VISIBLE, 0, 0, MIC_SIZE,
                                MIC_SIZE, self, HWND_TOP, 0, nullptr, nullptr);
    if (!(frame = PmWnd(self)))
        return;
    frame->minimizedIcon = icon;
}

void PmHideMinimizedIcon(PMWND *frame)
{
    HWND self = frame->self;
    HWND icon = frame->minimizedIcon;
    frame->minimizedIcon = NULLHANDLE;
    if (icon && PmWnd(icon))
        WinDestroyWindow(icon);
    if (!(frame = PmWnd(self)))
        return;
    const PMBACKEND *be = PmBackend();
    if (be && frame->surface && (frame->style & WS_VISIBLE))
        be->showSurface(frame->surface, 1);
    PmActivate(frame, true);
}
