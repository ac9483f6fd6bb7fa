// Message boxes: a dialog built in memory from the text, the caption and the style, run
// modally and destroyed. Without a window system the message goes to stderr, so that a
// failure at start-up is never silent.
#include "controls.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define MBX_TYPE_MASK     0x000Fu
#define MBX_ICON_MASK     0x00F0u
#define MBX_DEFAULT_MASK  0x0300u

#define MBX_MARGIN       6      // dialog units around the contents
#define MBX_GAP          6      // between the icon and the text, the text and the buttons
#define MBX_ICON_DU_X    16
#define MBX_ICON_DU_Y    16
#define MBX_BUTTON_DU_X  40     // at least; wider for a longer label
#define MBX_BUTTON_DU_Y  14
#define MBX_BUTTON_GAP   4
#define MBX_TEXT_MAX_DU  220    // the text wraps at this width
#define MBX_TEXT_MAX_LINES 30   // a longer text is cut

#define MBX_ID_ICON      101

static const char MBX_DEFAULT_CAPTION[] = "Error";

struct MBXBUTTON
{
    USHORT id;                  // MBID_
    PCSZ   text;
};

static const MBXBUTTON MBX_OK = {MBID_OK, "OK"}, MBX_CANCEL = {MBID_CANCEL, "Cancel"},
                       MBX_YES = {MBID_YES, "Yes"}, MBX_NO = {MBID_NO, "No"},
                       MBX_RETRY = {MBID_RETRY, "Retry"}, MBX_ABORT = {MBID_ABORT, "Abort"},
                       MBX_IGNORE = {MBID_IGNORE, "Ignore"}, MBX_ENTER = {MBID_ENTER, "Enter"},
                       MBX_HELP = {MBID_HELP, "Help"};

struct MBXTYPE                  // the buttons of one MB_ type, left to right
{
    MBXBUTTON buttons[3];
    LONG      count;
};

static const MBXTYPE MbxTypes[] = {
    {{MBX_OK}, 1},                              // MB_OK
    {{MBX_OK, MBX_CANCEL}, 2},                  // MB_OKCANCEL
    {{MBX_RETRY, MBX_CANCEL}, 2},               // MB_RETRYCANCEL
    {{MBX_ABORT, MBX_RETRY, MBX_IGNORE}, 3},    // MB_ABORTRETRYIGNORE
    {{MBX_YES, MBX_NO}, 2},                     // MB_YESNO
    {{MBX_YES, MBX_NO, MBX_CANCEL}, 3},         // MB_YESNOCANCEL
    {{MBX_CANCEL}, 1},                          // MB_CANCEL
    {{MBX_ENTER}, 1},                           // MB_ENTER
    {{MBX_ENTER, MBX_CANCEL}, 2},               // MB_ENTERCANCEL
};

struct MBXINFO                  // the running box's choices; WM_INITDLG's parameter
{
    USHORT ids[4];              // the buttons' MBID_ values
    LONG   count;
    USHORT escape;              // what Esc and Close answer: Cancel, the only button, or 0
};

// ---- the icon window

typedef void (*MBXICONFN)(HPS hps, LONG cx, LONG cy, LONG size);

static void MbxDisc(HPS hps, LONG cx, LONG cy, LONG r, LONG color)
{
    GpiSetColor(hps, color);
    for (LONG dy = -r; dy <= r; dy++)
    {
        LONG half = (LONG)std::sqrt((double)(r * r - dy * dy));
        POINTL a = {cx - half, cy + dy}, b = {cx + half, cy + dy};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    }
}

static void MbxGlyph(HPS hps, LONG cx, LONG cy, const char *text, LONG color)
{
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, 1, text, TXTBOX_COUNT, box);
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    LONG capH = fm.lMaxAscender > 0 ? fm.lMaxAscender * 3 / 4 : 11;
    POINTL at = {cx - box[TXTBOX_CONCAT].x / 2, cy - capH / 2};
    GpiSetColor(hps, color);
    GpiCharStringAt(hps, &at, 1, text);
}

static void MbxIconWarning(HPS hps, LONG cx, LONG cy, LONG size)
{
    LONG h = size - 2, bottom = cy - h / 2;
    GpiSetColor(hps, CLR_YELLOW);
    for (LONG k = 0; k < h; k++)
    {
        LONG half = (h - 1 - k) * size / (2 * h);
        POINTL a = {cx - half, bottom + k}, b = {cx + half, bottom + k};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    }
    GpiSetColor(hps, CLR_BLACK);
    POINTL l = {cx - size / 2, bottom}, r = {cx + size / 2, bottom}, t = {cx, bottom + h - 1};
    GpiMove(hps, &l);
    GpiLine(hps, &r);
    GpiLine(hps, &t);
    GpiLine(hps, &l);
    MbxGlyph(hps, cx, cy - size / 8, "!", CLR_BLACK);
}

static void MbxIconError(HPS hps, LONG cx, LONG cy, LONG size)
{
    MbxDisc(hps, cx, cy, size / 2 - 1, CLR_RED);
    MbxGlyph(hps, cx, cy, "X", CLR_WHITE);
}

static void MbxIconQuestion(HPS hps, LONG cx, LONG cy, LONG size)
{
    MbxDisc(hps, cx, cy, size / 2 - 1, CLR_BLUE);
    MbxGlyph(hps, cx, cy, "?", CLR_WHITE);
}

static void MbxIconInformation(HPS hps, LONG cx, LONG cy, LONG size)
{
    MbxDisc(hps, cx, cy, size / 2 - 1, CLR_BLUE);
    MbxGlyph(hps, cx, cy, "i", CLR_WHITE);
}

// Indexed by the MB_ICON value >> 4.
static const MBXICONFN MbxIcons[] = {
    nullptr, MbxIconQuestion, MbxIconWarning, MbxIconInformation, MbxIconError,
};

static void MbxIconPaint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (!hps)
        return;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, CLR_PALEGRAY);
    ULONG kind = (CtlStyle(hwnd) & MBX_ICON_MASK) >> 4;
    LONG size = r.xRight < r.yTop ? r.xRight : r.yTop;
    if (kind < sizeof MbxIcons / sizeof MbxIcons[0] && MbxIcons[kind] && size > 4)
        MbxIcons[kind](hps, r.xRight / 2, r.yTop / 2, size);
    WinEndPaint(hps);
}

// A paint-only window: it keeps no state, so it needs no record.
MRESULT EXPENTRY MsgBoxIconWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg)
    {
    case WM_PAINT:      MbxIconPaint(hwnd); return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- the dialog procedure

static BOOL MbxHasButton(const MBXINFO *info, USHORT id)
{
    for (LONG i = 0; i < info->count; i++)
        if (info->ids[i] == id)
            return TRUE;
    return FALSE;
}

static MRESULT MbxCommand(HWND hwnd, const MBXINFO *info, USHORT id)
{
    // Esc arrives as DID_CANCEL, which is MBID_CANCEL: without a Cancel button it answers
    // the escape choice, or nothing.
    if (id == DID_CANCEL && !MbxHasButton(info, MBID_CANCEL))
        id = info->escape;
    if (id && id != MBID_HELP && MbxHasButton(info, id))
        WinDismissDlg(hwnd, id);
    return 0;
}

static MRESULT EXPENTRY MbxDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const MBXINFO *info = (const MBXINFO *)WinQueryWindowPtr(hwnd, QWL_USER);
    switch (msg)
    {
    case WM_INITDLG:
        WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
        return (MRESULT)FALSE;
    case WM_COMMAND:
        if (info)
            return MbxCommand(hwnd, info, SHORT1FROMMP(mp1));
        break;
    case WM_CLOSE:
        if (info && info->escape)
            WinDismissDlg(hwnd, info->escape);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// ---- building the box

static LONG MbxPixelsToDuX(LONG px)
{
    LONG unit = PmDluToPixelsX(4);          // pixels of 4 dialog units, the average character
    if (unit <= 0)
        return px;
    return (px * 4 + unit - 1) / unit;
}

static LONG MbxPixelsToDuY(LONG px)
{
    LONG unit = PmDluToPixelsY(8);
    if (unit <= 0)
        return px;
    return (px * 8 + unit - 1) / unit;
}

struct MBXTEXTSIZE
{
    LONG width, height;         // pixels
};

// Measures the text as the static control will draw it: word-wrapped at maxW pixels.
static MBXTEXTSIZE MbxMeasureText(const char *text, LONG maxW)
{
    MBXTEXTSIZE s = {0, 0};
    HPS hps = GpiCreateInternalPS(nullptr, 0, 0);
    if (!hps)
        return s;
    FONTMETRICS fm;
    memset(&fm, 0, sizeof fm);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    LONG lineH = fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 16;
    LONG len = (LONG)strlen(text), done = 0, lines = 0;
    while (done < len && lines < MBX_TEXT_MAX_LINES)
    {
        RECTL r = {0, 0, maxW, lineH};
        LONG used = WinDrawText(hps, len - done, text + done, &r, CLR_BLACK, CLR_PALEGRAY,
                                DT_LEFT | DT_TOP | DT_WORDBREAK | DT_QUERYEXTENT);
        if (used <= 0)
            break;
        if (r.xRight - r.xLeft > s.width)
            s.width = r.xRight - r.xLeft;
        done += used;
        lines++;
    }
    if (lines == 0)
        lines = 1;
    s.height = lines * lineH;
    GpiDestroyInternalPS(hps);
    return s;
}

static LONG MbxTextWidth(const char *text)
{
    HPS hps = GpiCreateInternalPS(nullptr, 0, 0);
    if (!hps)
        return 0;
    LONG w = CtlTextWidth(hps, text, (LONG)strlen(text));
    GpiDestroyInternalPS(hps);
    return w;
}

// Centres the box on its owner (the screen without one) and keeps it on the screen.
static void MbxPlace(HWND dlg, HWND parent, HWND owner)
{
    SWP me = {}, desk = {};
    WinQueryWindowPos(dlg, &me);
    WinQueryWindowPos(HWND_DESKTOP, &desk);
    RECTL area = {0, 0, desk.cx, desk.cy};
    if (owner && owner != HWND_DESKTOP && WinIsWindow(WinQueryAnchorBlock(owner), owner))
    {
        RECTL o;
        WinQueryWindowRect(owner, &o);
        POINTL pts[2] = {{o.xLeft, o.yBottom}, {o.xRight, o.yTop}};
        WinMapWindowPoints(owner, HWND_DESKTOP, pts, 2);
        area = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    }
    LONG x = (area.xLeft + area.xRight - me.cx) / 2, y = (area.yBottom + area.yTop - me.cy) / 2;
    if (x + me.cx > desk.cx) x = desk.cx - me.cx;
    if (y + me.cy > desk.cy) y = desk.cy - me.cy;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    POINTL p = {x, y};
    if (parent && parent != HWND_DESKTOP)
        WinMapWindowPoints(HWND_DESKTOP, parent, &p, 1);
    WinSetWindowPos(dlg, HWND_TOP, p.x, p.y, 0, 0, SWP_MOVE);
}

static ULONG MbxFallback(PCSZ text, PCSZ caption)
{
    fprintf(stderr, "%s: %s\n", caption ? caption : MBX_DEFAULT_CAPTION, text ? text : "");
    return MBID_ERROR;
}

// Where the parts of a box go, in dialog units: the content (icon and text) above the row
// of buttons, each centred in the box's inner width.
struct MBXLAYOUT
{
    LONG textDx, textDy;            // the text's block
    LONG buttonDx;                  // every button's width: the widest text's
    LONG rowDx;                     // the row of buttons
    LONG iconDx;                    // the icon and its gap; 0 without an icon
    LONG contentDx;                 // icon and text
    LONG innerDx;                   // the widest of content, row and caption
    LONG upperDy;                   // the content's height
    LONG boxDx, boxDy;              // the whole box
    LONG upperY;                    // the content's bottom
    LONG contentX;                  // the content's left edge
};

static MBXLAYOUT MbxLayout(const char *text, const char *caption, BOOL icon,
                           const std::vector<MBXBUTTON> &buttons)
{
    MBXLAYOUT l = {};
    // Sizes in dialog units, measured in pixels and rounded up.
    MBXTEXTSIZE ts = MbxMeasureText(text, PmDluToPixelsX(MBX_TEXT_MAX_DU));
    l.textDx = MbxPixelsToDuX(ts.width) + 1;
    l.textDy = MbxPixelsToDuY(ts.height);
    l.buttonDx = MBX_BUTTON_DU_X;
    for (const MBXBUTTON &b : buttons)
    {
        LONG w = MbxPixelsToDuX(MbxTextWidth(b.text)) + 12;
        if (w > l.buttonDx)
            l.buttonDx = w;
    }
    l.rowDx = (LONG)buttons.size() * l.buttonDx + ((LONG)buttons.size() - 1) * MBX_BUTTON_GAP;
    l.iconDx = icon ? MBX_ICON_DU_X + MBX_GAP : 0;
    l.contentDx = l.iconDx + l.textDx;
    LONG titleDx = MbxPixelsToDuX(MbxTextWidth(caption)) + 40;
    l.innerDx = l.contentDx > l.rowDx ? l.contentDx : l.rowDx;
    if (titleDx > l.innerDx)
        l.innerDx = titleDx;
    l.upperDy = icon && MBX_ICON_DU_Y > l.textDy ? MBX_ICON_DU_Y : l.textDy;
    l.boxDx = l.innerDx + 2 * MBX_MARGIN;
    l.boxDy = MBX_MARGIN + MBX_BUTTON_DU_Y + MBX_GAP + l.upperDy + MBX_MARGIN;
    l.upperY = MBX_MARGIN + MBX_BUTTON_DU_Y + MBX_GAP;
    l.contentX = MBX_MARGIN + (l.innerDx - l.contentDx) / 2;
    return l;
}

// The box's controls: the buttons (the default one first, so that it is the first tab stop
// and takes the focus), the icon, the text.
static std::vector<DLGCONTROL> MbxControls(const MBXLAYOUT &l, const char *text, ULONG flStyle,
                                           BOOL icon, const std::vector<MBXBUTTON> &buttons,
                                           LONG def)
{
    std::vector<DLGCONTROL> controls;
    LONG rowX = MBX_MARGIN + (l.innerDx - l.rowDx) / 2;
    for (LONG pass = 0; pass < 2; pass++)
        for (LONG i = 0; i < (LONG)buttons.size(); i++)
        {
            if ((i == def) != (pass == 0))
                continue;
            ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == def ? BS_DEFAULT : 0);
            if (buttons[(size_t)i].id == MBID_HELP)
                style |= BS_HELP | BS_NOPOINTERFOCUS;
            DLGCONTROL c = {WC_BUTTON, buttons[(size_t)i].text, buttons[(size_t)i].id, style,
                            (SHORT)(rowX + i * (l.buttonDx + MBX_BUTTON_GAP)), (SHORT)MBX_MARGIN,
                            (SHORT)l.buttonDx, (SHORT)MBX_BUTTON_DU_Y, 0};
            controls.push_back(c);
        }
    if (icon)
    {
        DLGCONTROL c = {MB_ICON_CLASS, "", MBX_ID_ICON, WS_VISIBLE | (flStyle & MBX_ICON_MASK),
                        (SHORT)l.contentX, (SHORT)(l.upperY + l.upperDy - MBX_ICON_DU_Y),
                        MBX_ICON_DU_X, MBX_ICON_DU_Y, 0};
        controls.push_back(c);
    }
    DLGCONTROL tc = {WC_STATIC, text, MBID_TEXT, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                     (SHORT)(l.contentX + l.iconDx), (SHORT)(l.upperY + l.upperDy - l.textDy),
                     (SHORT)l.textDx, (SHORT)l.textDy, 0};
    controls.push_back(tc);
    return controls;
}

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle)
{
    if (!PmIsInitialized())
        return MbxFallback(pszText, pszCaption);
    const char *text = pszText ? pszText : "";
    const char *caption = pszCaption ? pszCaption : MBX_DEFAULT_CAPTION;
    ULONG type = flStyle & MBX_TYPE_MASK;
    const MBXTYPE &kind = MbxTypes[type < sizeof MbxTypes / sizeof MbxTypes[0] ? type : 0];
    ULONG iconKind = (flStyle & MBX_ICON_MASK) >> 4;
    BOOL icon = iconKind < sizeof MbxIcons / sizeof MbxIcons[0] && MbxIcons[iconKind];

    MBXINFO info = {};
    std::vector<MBXBUTTON> buttons(kind.buttons, kind.buttons + kind.count);
    if (flStyle & MB_HELP)
        buttons.push_back(MBX_HELP);
    for (const MBXBUTTON &b : buttons)
        info.ids[info.count++] = b.id;
    info.escape = MbxHasButton(&info, MBID_CANCEL) ? (USHORT)MBID_CANCEL : kind.count == 1 ? kind.buttons[0].id : 0;
    LONG def = (LONG)((flStyle & MBX_DEFAULT_MASK) >> 8);
    if (def >= kind.count)
        def = 0;

    MBXLAYOUT layout = MbxLayout(text, caption, icon, buttons);
    std::vector<DLGCONTROL> controls = MbxControls(layout, text, flStyle, icon, buttons, def);
    ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER | ((flStyle & MB_MOVEABLE) ? FCF_SYSMENU : 0);
    DLGTEMPLATE tmpl;
    tmpl.frame = {WC_FRAME, caption, (USHORT)idWindow, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,
                  0, 0, (SHORT)layout.boxDx, (SHORT)layout.boxDy, fcf};
    tmpl.controls = controls.data();
    tmpl.cControls = (LONG)controls.size();

    HWND parent = hwndParent ? hwndParent : HWND_DESKTOP;
    HWND dlg = PmCreateDialog(parent, hwndOwner, MbxDlgProc, &tmpl, &info);
    if (!dlg)
        return MbxFallback(pszText, caption);
    MbxPlace(dlg, parent, hwndOwner);
    ULONG result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return result == DID_ERROR ? MBID_ERROR : result;
}

// ---- for the accessible model

bool PmIsMessageBox(HWND hwnd)
{
    PMWND *w = PmWnd(hwnd);
    return w && w->dlg && w->proc == MbxDlgProc;
}
