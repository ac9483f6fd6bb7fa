// The owner-drawn buttons of the main window: a pale grey face, a bevel that is raised, or
// sunken while the button is pressed, and an engraved text, label or picture. Also the
// measuring of a TwoPartLabel, which the term rows use to size their buttons.
#include "ui.h"
#include "drawtest.h"
#include "labels.h"

#include <cstdint>
#include <cstring>

#define DR_TEXT_SIZE 256            // a control's window text, NUL included

// The bevel width is fixed by the first control drawn in the process and then used for
// every control, whatever its size.
static LONG  DrBevelWidth;          // pixels; valid once DrBevelWidthPending is cleared
static BOOL  DrBevelWidthPending = TRUE;
static RECTL DrBevelInner;          // the inner rectangle of the last DrawBevel

void ResetBevelWidthForTesting(void)
{
    DrBevelWidth = 0;
    DrBevelWidthPending = TRUE;
}

// The x of the top right corner of a text's box at the current character box.
static LONG DrTextRight(HPS hps, LONG length, const char *text)
{
    POINTL box[TXTBOX_COUNT];
    memset(box, 0, sizeof box);
    GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, box);
    return box[TXTBOX_TOPRIGHT].x;
}

// The record's full size is asked for rather than a fixed byte count, so that every field
// read here (the superscript values lie near its end) is always filled in.
static void DrQueryFontMetrics(HPS hps, FONTMETRICS *fm)
{
    memset(fm, 0, sizeof *fm);
    GpiQueryFontMetrics(hps, (LONG)sizeof(FONTMETRICS), fm);
}

const RECTL *DrawBevel(HPS hps, USHORT state, const RECTL *rect)
{
    if (DrBevelWidthPending)
    {
        LONG side = rect->xRight < rect->yTop ? rect->xRight : rect->yTop;
        DrBevelWidth = side / 10;
        if (DrBevelWidth < 1)
            DrBevelWidth = 1;
        DrBevelWidthPending = FALSE;
    }
    // An equality test: highlighted together with default emphasis or disabled draws raised.
    BOOL pressed = state == BDS_HILITED;
    LONG w = DrBevelWidth, r = rect->xRight - 1, t = rect->yTop - 1;
    POINTL a, b;

    GpiSetColor(hps, pressed ? CLR_WHITE : CLR_DARKGRAY);
    for (LONG i = 0; i < w; i++)
    {
        a = {i + 1, i};   b = {r, i};
        GpiMove(hps, &a); GpiLine(hps, &b);
        a = {r - i, i};   b = {r - i, t - i};
        GpiMove(hps, &a); GpiLine(hps, &b);
    }
    // The light lines come second and cover the dark ones where they meet.
    GpiSetColor(hps, pressed ? CLR_DARKGRAY : CLR_WHITE);
    for (LONG i = 0; i < w; i++)
    {
        a = {i, t - i};   b = {r - i - 1, t - i};
        GpiMove(hps, &a); GpiLine(hps, &b);
        a = {i, i};       b = {i, t};
        GpiMove(hps, &a); GpiLine(hps, &b);
    }

    DrBevelInner.xLeft = w;
    DrBevelInner.yBottom = w;
    DrBevelInner.xRight = r - w;
    DrBevelInner.yTop = t - w;
    if (pressed)
    {
        // The content moves one pixel right and one down.
        DrBevelInner.xLeft++;
        DrBevelInner.yBottom--;
        DrBevelInner.xRight++;
        DrBevelInner.yTop--;
    }
    return &DrBevelInner;
}

// Fills the face, draws the bevel and answers a copy of the inner rectangle.
static RECTL DrFaceAndBevel(const USERBUTTON *ub, const RECTL *rect)
{
    WinFillRect(ub->hps, rect, CLR_PALEGRAY);
    return *DrawBevel(ub->hps, (USHORT)ub->fsState, rect);
}

void DrawTextButton(const USERBUTTON *ub)
{
    char text[DR_TEXT_SIZE];
    memset(text, 0, sizeof text);
    WinQueryWindowText(ub->hwnd, DR_TEXT_SIZE, text);
    RECTL rect;
    WinQueryWindowRect(ub->hwnd, &rect);

    RECTL inner = DrFaceAndBevel(ub, &rect);
    LONG length = (LONG)strnlen(text, sizeof text - 1);
    // Centred in a rectangle two pixels wider and two lower, the white copy lands one
    // pixel right of and one below the black one.
    RECTL white = inner;
    white.xRight += 2;
    white.yTop -= 2;
    WinDrawText(ub->hps, length, text, &white, CLR_WHITE, CLR_PALEGRAY, DT_CENTER | DT_VCENTER);
    WinDrawText(ub->hps, length, text, &inner, CLR_BLACK, CLR_PALEGRAY, DT_CENTER | DT_VCENTER);
}

void DrawLabelButton(const USERBUTTON *ub)
{
    // A label held as a window text is cut at its first zero byte; the bytes behind it
    // count as 0. The buffer is twice the text size so that the two length bytes and the
    // texts they announce always lie inside it, whatever the held bytes say.
    char label[2 * DR_TEXT_SIZE];
    memset(label, 0, sizeof label);
    WinQueryWindowText(ub->hwnd, DR_TEXT_SIZE, label);
    RECTL rect;
    WinQueryWindowRect(ub->hwnd, &rect);

    RECTL inner = DrFaceAndBevel(ub, &rect);
    inner.xRight += 2;
    inner.yTop -= 2;
    FONTMETRICS fm;
    DrQueryFontMetrics(ub->hps, &fm);
    GpiSetColor(ub->hps, CLR_WHITE);
    DrawTwoPartLabel(ub->hps, &fm, &inner, label);
    inner.xRight -= 2;
    inner.yTop += 2;
    GpiSetColor(ub->hps, CLR_BLACK);
    DrawTwoPartLabel(ub->hps, &fm, &inner, label);
}

void DrawTwoPartLabel(HPS hps, const FONTMETRICS *fm, const RECTL *rect, const char *label)
{
    TwoPartLabelParts p = SplitTwoPartLabel(label);
    // Both texts are measured at the full character box, so the superscript takes a
    // little more room in the centring than it will when drawn.
    LONG x = rect->xRight - rect->xLeft;
    if (p.mainLength)
        x -= DrTextRight(hps, p.mainLength, p.mainText);
    if (p.superLength)
        x -= DrTextRight(hps, p.superLength, p.superText);
    x = x / 2 + rect->xLeft;
    LONG y = (rect->yTop - rect->yBottom - fm->lEmHeight) / 2 + rect->yBottom;

    if (p.mainLength)
    {
        POINTL at = {x, y};
        GpiCharStringAt(hps, &at, p.mainLength, p.mainText);
    }
    if (p.superLength)
    {
        SIZEF box;
        GpiQueryCharBox(hps, &box);
        // Integer division of the 16.16 values first, then the multiplication. A font
        // without an em size keeps the full box rather than dividing by zero.
        SIZEF small = box;
        if (fm->lEmInc != 0)
            small.cx = (box.cx / fm->lEmInc) * fm->lSuperscriptXSize;
        if (fm->lEmHeight != 0)
            small.cy = (box.cy / fm->lEmHeight) * fm->lSuperscriptYSize;
        GpiSetCharBox(hps, &small);

        POINTL at;
        GpiQueryCurrentPosition(hps, &at);
        at.x += fm->lSuperscriptXOffset;
        at.y += fm->lSuperscriptYOffset > 0 ? fm->lSuperscriptYOffset : fm->lEmHeight / 2;
        GpiCharStringAt(hps, &at, p.superLength, p.superText);
        GpiSetCharBox(hps, &box);
    }
}

LONG MeasureTwoPartLabel(HPS hps, const FONTMETRICS *fm, const char *label)
{
    TwoPartLabelParts p = SplitTwoPartLabel(label);
    LONG width = 0;
    if (p.mainLength)
        width += DrTextRight(hps, p.mainLength, p.mainText);
    // The superscript is measured at full size, so a button is a little wider than its
    // reduced superscript needs.
    if (p.superLength)
        width += DrTextRight(hps, p.superLength, p.superText);
    return width + 2 * fm->lEmInc;
}

LONG QueryTwoPartLabelWidth(HWND hwnd, const char *label)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
    FONTMETRICS fm;
    DrQueryFontMetrics(hps, &fm);
    LONG width = MeasureTwoPartLabel(hps, &fm, label);
    WinEndPaint(hps);
    return width;
}

// w(s) and h(s) of a picture side at a scale of s 64ths.
static int64_t DrScaled(LONG side, int64_t scale)
{
    return (int64_t)side * scale / 64;
}

const RECTL *DrawBitmapButton(const USERBUTTON *ub, USHORT bitmapId)
{
    RECTL rect;
    WinQueryWindowRect(ub->hwnd, &rect);
    LONG width = rect.xRight, height = rect.yTop;
    WinFillRect(ub->hps, &rect, CLR_PALEGRAY);

    HBITMAP hbm = GpiLoadBitmap(ub->hps, NULLHANDLE, bitmapId, 0, 0);
    BITMAPINFOHEADER header;
    memset(&header, 0, sizeof header);
    header.cbFix = sizeof header;
    if (hbm)
        GpiQueryBitmapParameters(hbm, &header);
    LONG cx = header.cx, cy = header.cy;

    // A picture that did not load or has no area has no scale that would end the
    // enlarging: the button then shows its face and bevel only.
    if (hbm && cx > 0 && cy > 0)
    {
        int64_t s = 64;
        while (2 * DrScaled(cx, s) < width && 2 * DrScaled(cy, s) < height)
            s *= 2;
        while (s > 0 && (DrScaled(cx, s) > width || DrScaled(cy, s) > height))
            s /= 2;
        LONG w = (LONG)DrScaled(cx, s), h = (LONG)DrScaled(cy, s);
        RECTL dest;
        dest.xLeft = (width - w) / 2;
        dest.yBottom = (height - h) / 2;
        dest.xRight = dest.xLeft + w;
        dest.yTop = dest.yBottom + h;
        ULONG fl = DBM_STRETCH;
        if (ub->fsState == BDS_HILITED)     // the whole 32-bit state word
            fl |= DBM_INVERT;
        WinDrawBitmap(ub->hps, hbm, NULL, (const POINTL *)&dest, CLR_BACKGROUND, CLR_BACKGROUND, fl);
    }
    if (hbm)
        GpiDeleteBitmap(hbm);
    return DrawBevel(ub->hps, (USHORT)ub->fsState, &rect);
}
