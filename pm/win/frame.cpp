// Frame windows: the dialog border, the frame controls (title bar, system menu, minimise
// button), the title, the icon, minimising and the system commands.
//
// Layout: the border runs round the whole frame; the title bar row lies inside it at the
// top, the system menu at its left end and the minimise button at its right end. The area
// below the title bar row and inside the border is the frame's inside, where a dialog
// template's (0,0) lies.
#include <cstring>

#include "wininternal.h"
#include "cp437.h"

static const LONG FRM_DLG_BORDER = 3;       // pixels of the dialog border
static const char FRM_MINMAX_CLASS[] = "PmMinMaxButton";

LONG PmDlgBorderWidth(void)
{
    return FRM_DLG_BORDER;
}

LONG PmTitleBarHeight(void)
{
    LONG h = PmIsInitialized() ? GpiSystemCharHeight() : 16;
    return (h > 0 ? h : 16) + 4;
}

LONG PmFrameBorder(const PMWND *frame)
{
    if (!frame)
        return 0;
    if ((frame->style & FS_DLGBORDER) || (frame->fcf & FCF_DLGBORDER))
        return FRM_DLG_BORDER;
    if ((frame->style & FS_BORDER) || (frame->fcf & FCF_BORDER))
        return 1;
    return 0;
}

LONG PmFrameTitleHeight(const PMWND *frame)
{
    return (frame && (frame->fcf & FCF_TITLEBAR)) ? PmTitleBarHeight() : 0;
}

void PmRegisterFrameClasses(HAB hab)
{
    WinRegisterClass(hab, WC_FRAME, PmFrameWndProc, 0, 16);
    WinRegisterClass(hab, WC_TITLEBAR, PmTitleBarWndProc, 0, 32);
    WinRegisterClass(hab, FRM_MINMAX_CLASS, PmMinMaxWndProc, 0, 16);
    PmRegisterMinimizedIconClass(hab);
}

// ---- frame controls

struct FRMLAYOUT                // where the frame controls go, in frame pixels
{
    RECTL sysmenu, titlebar, minmax;
};

static FRMLAYOUT FrmLayout(const PMWND *f)
{
    FRMLAYOUT l = {};
    LONG b = PmFrameBorder(f);
    LONG th = PmFrameTitleHeight(f);
    if (!th)
        th = PmTitleBarHeight();    // a system menu or button without a title bar still needs a row
    LONG top = f->cy - b, bottom = f->cy - b - th;
    LONG left = b, right = f->cx - b;
    if (f->fcf & FCF_SYSMENU)
    {
        l.sysmenu = {left, bottom, left + th, top};
        left += th;
    }
    if (f->fcf & FCF_MINBUTTON)
    {
        l.minmax = {right - th, bottom, right, top};
        right -= th;
    }
    if (f->fcf & FCF_TITLEBAR)
        l.titlebar = {left, bottom, right > left ? right : left, top};
    return l;
}

static void FrmAddSysMenuItem(HWND menu, SHORT pos, USHORT style, USHORT id, HWND sub, PCSZ text,
                              USHORT attr = 0)
{
    MENUITEM mi = {};
    mi.iPosition = pos;
    mi.afStyle = style;
    mi.afAttribute = attr;
    mi.id = id;
    mi.hwndSubMenu = sub;
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text));
}

static void FrmCreateSysMenu(HWND frame, const RECTL &r)
{
    HWND bar = WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE, r.xLeft, r.yBottom,
                               r.xRight - r.xLeft, r.yTop - r.yBottom, frame, HWND_TOP,
                               FID_SYSMENU, nullptr, nullptr);
    if (!bar)
        return;
    // the pull-down is a hidden top-level menu owned by the frame, so that its commands
    // reach the frame and it goes with the frame
    HWND pull = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, frame, HWND_TOP,
                                SC_SYSMENU, nullptr, nullptr);
    if (pull)
    {
        // A new frame is in its normal state, which Restore cannot change.
        FrmAddSysMenuItem(pull, MIT_END, MIS_TEXT | MIS_SYSCOMMAND, SC_RESTORE, 0, "~Restore", MIA_DISABLED);
        FrmAddSysMenuItem(pull, MIT_END, MIS_TEXT | MIS_SYSCOMMAND, SC_MOVE, 0, "~Move");
        FrmAddSysMenuItem(pull, MIT_END, MIS_TEXT | MIS_SYSCOMMAND, SC_MINIMIZE, 0, "Mi~nimize");
        FrmAddSysMenuItem(pull, MIT_END, MIS_TEXT | MIS_SYSCOMMAND, SC_CLOSE, 0, "~Close");
    }
    FrmAddSysMenuItem(bar, 0, MIS_SUBMENU | MIS_SYSCOMMAND, SC_SYSMENU, pull, "");
}

void PmCreateFrameControls(HWND frame, ULONG fcf)
{
    PMWND *f = PmWnd(frame);
    if (!f)
        return;
    FRMLAYOUT l = FrmLayout(f);
    if (fcf & FCF_TITLEBAR)
        WinCreateWindow(frame, WC_TITLEBAR, f->text.c_str(), WS_VISIBLE, l.titlebar.xLeft, l.titlebar.yBottom,
                        l.titlebar.xRight - l.titlebar.xLeft, l.titlebar.yTop - l.titlebar.yBottom,
                        frame, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    if (fcf & FCF_SYSMENU)
        FrmCreateSysMenu(frame, l.sysmenu);
    if (fcf & FCF_MINBUTTON)
        WinCreateWindow(frame, FRM_MINMAX_CLASS, "", WS_VISIBLE, l.minmax.xLeft, l.minmax.yBottom,
                        l.minmax.xRight - l.minmax.xLeft, l.minmax.yTop - l.minmax.yBottom,
                        frame, HWND_TOP, FID_MINMAX, nullptr, nullptr);
}

static void FrmPlace(HWND frame, ULONG id, const RECTL &r)
{
    HWND c = WinWindowFromID(frame, id);
    if (c)
        WinSetWindowPos(c, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                        SWP_MOVE | SWP_SIZE);
}

void PmLayoutFrameControls(HWND frame)
{
    PMWND *f = PmWnd(frame);
    if (!f)
        return;
    FRMLAYOUT l = FrmLayout(f);
    FrmPlace(frame, FID_TITLEBAR, l.titlebar);
    FrmPlace(frame, FID_SYSMENU, l.sysmenu);
    FrmPlace(frame, FID_MINMAX, l.minmax);
}

// ---- minimising

// Restore is offered only while the frame is minimised, Minimize only while it is not.
void PmFrameUpdateSysMenu(HWND frame, bool minimized)
{
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    if (!sys)
        return;
    WinSendMsg(sys, MM_SETITEMATTR, MPFROM2SHORT(SC_RESTORE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, minimized ? 0 : MIA_DISABLED));
    WinSendMsg(sys, MM_SETITEMATTR, MPFROM2SHORT(SC_MINIMIZE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, minimized ? MIA_DISABLED : 0));
}

void PmFrameMinimize(HWND frame, bool minimize)
{
    PMWND *f = PmWnd(frame);
    if (!f || !PmIsTopLevel(f))
        return;
    bool now = (f->style & WS_MINIMIZED) != 0;
    if (now == minimize)
        return;
    if (minimize)
        f->style |= WS_MINIMIZED;
    else
        f->style &= ~WS_MINIMIZED;
    PmFrameUpdateSysMenu(frame, minimize);
    const PMBACKEND *be = PmBackend();
    if (minimize ? !PmDesktopShowsMinimized() : f->minimizedIcon != NULLHANDLE)
    {
        if (minimize)
            PmShowMinimizedIcon(f);
        else
            PmHideMinimizedIcon(f);
        if (!(f = PmWnd(frame)))
            return;
        if (minimize)
            PmPassKeyboard(f);
    }
    else if (be && f->surface)
    {
        // the keyboard goes on before the desktop minimises the surface: a window manager
        // that finds the keyboard still in the window it minimises hands it to a window of
        // its own choosing, perhaps none
        if (minimize)
            PmPassKeyboard(f);
        if (!(f = PmWnd(frame)))
            return;
        be->minimizeSurface(f->surface, minimize ? 1 : 0);
    }
    if (!minimize)
        WinInvalidateRect(frame, nullptr, TRUE);
    WinSendMsg(frame, WM_MINMAXFRAME, MPFROMSHORT(minimize ? TRUE : FALSE), MPVOID);
}

// ---- the frame procedure

static void FrmPaint(HWND hwnd)
{
    PMWND *f = PmWnd(hwnd);
    RECTL upd;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &upd);
    if (!hps)
        return;
    RECTL all = {0, 0, f->cx, f->cy};
    WinFillRect(hps, &all, CLR_PALEGRAY);
    LONG b = PmFrameBorder(f);
    if (b > 0)
    {
        // raised: light outer top and left edge, dark outer bottom and right edge; a
        // dark inner line sets the inside off
        RECTL top = {0, f->cy - 1, f->cx, f->cy};
        RECTL left = {0, 0, 1, f->cy};
        RECTL bottom = {0, 0, f->cx, 1};
        RECTL right = {f->cx - 1, 0, f->cx, f->cy};
        WinFillRect(hps, &top, CLR_WHITE);
        WinFillRect(hps, &left, CLR_WHITE);
        WinFillRect(hps, &bottom, CLR_DARKGRAY);
        WinFillRect(hps, &right, CLR_DARKGRAY);
        if (b > 2)
        {
            LONG i = b - 1;
            RECTL itop = {i, f->cy - i - 1, f->cx - i, f->cy - i};
            RECTL ileft = {i, i, i + 1, f->cy - i};
            RECTL ibottom = {i, i, f->cx - i, i + 1};
            RECTL iright = {f->cx - i - 1, i, f->cx - i, f->cy - i};
            WinFillRect(hps, &itop, CLR_DARKGRAY);
            WinFillRect(hps, &ileft, CLR_DARKGRAY);
            WinFillRect(hps, &ibottom, CLR_WHITE);
            WinFillRect(hps, &iright, CLR_WHITE);
        }
    }
    WinEndPaint(hps);
}

static void FrmSetTitle(HWND hwnd)
{
    PMWND *f = PmWnd(hwnd);
    if (!f)
        return;
    HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR);
    if (tb)
        WinSetWindowText(tb, f->text.c_str());
    const PMBACKEND *be = PmBackend();
    if (be && f->surface)
    {
        std::string utf8(f->text.size() * 3 + 1, '\0');
        size_t n = Cp437ToUtf8(f->text.c_str(), &utf8[0], utf8.size());
        utf8.resize(n);
        be->setTitle(f->surface, utf8.c_str());
    }
}

static void FrmSetIcon(HWND hwnd, HPOINTER icon)
{
    PMWND *f = PmWnd(hwnd);
    if (!f)
        return;
    f->icon = icon;
    const PMBACKEND *be = PmBackend();
    if (!be || !f->surface || !icon)
        return;
    // Every size the pointer holds goes to the desktop, each with its transparency (a
    // picture without it is opaque), in one block the frame keeps for the desktop to read
    // until the next icon or its end.
    struct PICTURE                                  // one size's pixels and alpha
    {
        const uint32_t *px;
        const uint8_t  *alpha;
    };
    LONG count = GpiBitmapImageCount((HBITMAP)icon);
    std::vector<PMICONIMAGE> images;
    std::vector<PICTURE> sizes;
    size_t total = 0;
    for (LONG i = 0; i < count; i++)
    {
        const uint8_t *alpha = nullptr;
        LONG w = 0, h = 0;
        const uint32_t *px = GpiBitmapImage((HBITMAP)icon, i, &alpha, &w, &h);
        if (!px || w <= 0 || h <= 0)
            continue;
        images.push_back({nullptr, w, h});
        sizes.push_back({px, alpha});
        total += (size_t)w * (size_t)h;
    }
    if (images.empty())
        return;
    std::vector<uint32_t> argb(total);
    uint32_t *out = argb.data();
    for (size_t i = 0; i < images.size(); i++)
    {
        const PICTURE &from = sizes[i];
        images[i].argb = out;
        for (size_t p = 0; p < (size_t)images[i].width * (size_t)images[i].height; ++p)
            *out++ = ((uint32_t)(from.alpha ? from.alpha[p] : 0xFF) << 24) | (from.px[p] & 0x00FFFFFFu);
    }
    be->setIcon(f->surface, images.data(), (int32_t)images.size());
    f->iconPixels.swap(argb);                       // the sizes shown before go now
}

static MRESULT FrmSysCommand(HWND hwnd, USHORT cmd)
{
    switch (cmd)
    {
    case SC_CLOSE:
        WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        break;
    case SC_MINIMIZE:
        PmFrameMinimize(hwnd, true);
        break;
    case SC_RESTORE:
        PmFrameMinimize(hwnd, false);
        break;
    case SC_SYSMENU:
    {
        HWND sys = WinWindowFromID(hwnd, FID_SYSMENU);
        if (sys)
            WinSendMsg(sys, MM_STARTMENUMODE, MPFROMSHORT(TRUE), MPVOID);
        break;
    }
    case SC_MOVE:
    {
        // the title bar runs the keyboard move; a frame without one is moved by nothing
        HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR);
        if (tb)
            PmTitleBarStartKeyMove(tb);
        break;
    }
    }
    return (MRESULT)0;
}

MRESULT EXPENTRY PmFrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_CREATE:
    {
        PMWND *f = PmWnd(hwnd);
        PmCreateFrameControls(hwnd, f ? f->fcf : 0);
        if (f && !f->text.empty())
            FrmSetTitle(hwnd);
        return (MRESULT)0;
    }
    case WM_PAINT:
        FrmPaint(hwnd);
        return (MRESULT)0;
    case WM_SIZE:
        PmLayoutFrameControls(hwnd);
        return (MRESULT)0;
    case WM_SETWINDOWPARAMS:
    {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        PWNDPARAMS wp = (PWNDPARAMS)PVOIDFROMMP(mp1);
        if (wp && (wp->fsStatus & WPM_TEXT))
            FrmSetTitle(hwnd);
        return r;
    }
    case WM_ACTIVATE:
    {
        HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR);
        if (tb)
            PmTitleBarSetActive(tb, SHORT1FROMMP(mp1) != 0);
        return (MRESULT)0;
    }
    case WM_SETICON:
        FrmSetIcon(hwnd, (HPOINTER)LONGFROMMP(mp1));
        return (MRESULT)TRUE;
    case WM_QUERYICON:
    {
        PMWND *f = PmWnd(hwnd);
        return MRFROMLONG(f ? f->icon : 0);
    }
    case WM_SYSCOMMAND:
        return FrmSysCommand(hwnd, SHORT1FROMMP(mp1));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
