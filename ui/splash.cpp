// The splash and About box: the title picture, scaled by a power of two to suit the
// desktop, centred, closing after 10 seconds or on a click, Enter or Esc.
#include <cstring>

#include "splash.h"
#include "ui.h"

HAB              SplashAnchorBlock = NULLHANDLE;
HBITMAP          SplashPicture = NULLHANDLE;
BITMAPINFOHEADER SplashPictureHeader;

// Loads the picture once for the life of the process. A picture without area is dropped,
// so that the next painting tries again; the good one is never deleted.
static void SplLoadPicture(HPS hps)
{
    if (SplashPicture != NULLHANDLE)
        return;
    SplashPicture = GpiLoadBitmap(hps, NULLHANDLE, BMP_SPLASH, 0, 0);
    memset(&SplashPictureHeader, 0, sizeof SplashPictureHeader);
    SplashPictureHeader.cbFix = sizeof SplashPictureHeader;
    if (SplashPicture == NULLHANDLE)
        return;
    GpiQueryBitmapParameters(SplashPicture, &SplashPictureHeader);
    if (SplashPictureHeader.cx == 0 || SplashPictureHeader.cy == 0)
    {
        GpiDeleteBitmap(SplashPicture);
        SplashPicture = NULLHANDLE;
    }
}

static ULONG SplScaled(USHORT size, USHORT scale)
{
    return (ULONG)size * scale / 64;
}

// The scale in 64ths: doubled while twice the picture still lies strictly inside the
// desktop, then halved until the picture fits. The doubling stops before the 16-bit
// scale would wrap round.
static USHORT SplChooseScale(USHORT cx, USHORT cy, LONG dw, LONG dh)
{
    USHORT s = 64;
    while (s < 0x8000 && dw > (LONG)(2 * SplScaled(cx, s)) && dh > (LONG)(2 * SplScaled(cy, s)))
        s = (USHORT)(s * 2);
    while (s > 0 && (dw < (LONG)SplScaled(cx, s) || dh < (LONG)SplScaled(cy, s)))
        s = (USHORT)(s / 2);
    return s;
}

static void SplPaint(HWND box)
{
    RECTL update;
    HPS hps = WinBeginPaint(box, NULLHANDLE, &update);
    SplLoadPicture(hps);

    SWP desktop;
    memset(&desktop, 0, sizeof desktop);
    WinQueryWindowPos(HWND_DESKTOP, &desktop);

    if (SplashPicture == NULLHANDLE)
    {
        // Nothing to show: the box keeps its size, centred.
        SWP own;
        memset(&own, 0, sizeof own);
        WinQueryWindowPos(box, &own);
        WinSetWindowPos(box, NULLHANDLE, (desktop.cx - own.cx) / 2, (desktop.cy - own.cy) / 2,
                        own.cx, own.cy, SWP_SIZE | SWP_MOVE);
        WinEndPaint(hps);
        return;
    }

    USHORT s = SplChooseScale(SplashPictureHeader.cx, SplashPictureHeader.cy, desktop.cx, desktop.cy);
    LONG w = (LONG)SplScaled(SplashPictureHeader.cx, s);
    LONG h = (LONG)SplScaled(SplashPictureHeader.cy, s);
    WinSetWindowPos(box, NULLHANDLE, (desktop.cx - w) / 2, (desktop.cy - h) / 2, w, h,
                    SWP_SIZE | SWP_MOVE);

    RECTL dest = {0, 0, w, h};
    WinDrawBitmap(hps, SplashPicture, NULL, (const POINTL *)&dest, CLR_NEUTRAL, CLR_BACKGROUND,
                  DBM_STRETCH);
    WinEndPaint(hps);
}

static void SplClose(HWND box)
{
    WinDismissDlg(box, 1);
    WinStopTimer(SplashAnchorBlock, box, SPLASH_TIMER);
}

MRESULT EXPENTRY SplashDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_INITDLG:
        // the picture shows the product's name, which assistive tools read instead
        WinSetAccessibleName(hwnd, ProductTitle);
        SplashAnchorBlock = WinQueryAnchorBlock(hwnd);
        WinStartTimer(SplashAnchorBlock, hwnd, SPLASH_TIMER, SPLASH_TIMEOUT_MS);
        return 0;
    case WM_PAINT:
        SplPaint(hwnd);
        return 0;
    case WM_BUTTON1DOWN:
        WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
        return 0;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_OK || SHORT1FROMMP(mp1) == DID_CANCEL)
        {
            SplClose(hwnd);
            return 0;
        }
        break;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == SPLASH_TIMER)
        {
            SplClose(hwnd);
            return 0;
        }
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
