// Text: strings at the current position, text boxes, font metrics and WinDrawText. Glyphs
// come from font.cpp as coverage bitmaps and blend onto the framebuffer by their coverage.
#include "gpiinternal.h"
#include "pmwin.h"

#include <algorithm>
#include <cstring>

static inline uint32_t TxBlend(uint32_t dst, uint32_t src, uint32_t a)
{
    if (a == 255)
        return src;
    uint32_t inv = 255 - a;
    uint32_t r = (((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * inv + 127) / 255;
    uint32_t g = (((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * inv + 127) / 255;
    uint32_t b = ((src & 0xFF) * a + (dst & 0xFF) * inv + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

// Blends one glyph with its pen at device (penX, baseY) into the clip pieces.
static void TxBlitGlyph(const GPIPS *ps, const GPIGLYPH *g, LONG penX, LONG baseY, uint32_t rgb,
                        const RECTL *pieces, int count)
{
    if (g->width <= 0 || g->height <= 0)
        return;
    // Bitmap row 0 is the top row, at device row baseY + top - 1.
    LONG gx0 = penX + g->left, gyTop = baseY + g->top;
    RECTL gr = {gx0, gyTop - g->height, gx0 + g->width, gyTop};
    for (int i = 0; i < count; i++)
    {
        LONG x0 = std::max(gr.xLeft, pieces[i].xLeft), x1 = std::min(gr.xRight, pieces[i].xRight);
        LONG y0 = std::max(gr.yBottom, pieces[i].yBottom), y1 = std::min(gr.yTop, pieces[i].yTop);
        if (x0 >= x1 || y0 >= y1)
            continue;
        for (LONG y = y0; y < y1; y++)
        {
            const uint8_t *cov = &g->coverage[(size_t)(gyTop - 1 - y) * (size_t)g->width + (size_t)(x0 - gx0)];
            uint32_t *px = GpiDevicePixel(ps->fb, x0, y);
            for (LONG x = x0; x < x1; x++, cov++, px++)
                if (*cov)
                    *px = TxBlend(*px, rgb, *cov);
        }
    }
}

static LONG TxWidth(const SIZEF *box, const char *s, LONG n)
{
    LONG w = 0;
    for (LONG i = 0; i < n; i++)
        w += GpiFontGlyph(box, (uint8_t)s[i])->advance;
    return w;
}

// Draws n characters with the baseline's start at device (x, y), clipped to the PS's clip
// and, when given, to bound. Returns the advance.
static LONG TxDrawRun(const GPIPS *ps, LONG x, LONG y, const char *s, LONG n, uint32_t rgb, const RECTL *bound)
{
    RECTL pieces[GPI_MAX_CLIP];
    int count = ps->fb ? GpiEffectiveClip(ps, bound, pieces, GPI_MAX_CLIP) : 0;
    int64_t pen = x;
    for (LONG i = 0; i < n; i++)
    {
        const GPIGLYPH *g = GpiFontGlyph(&ps->charBox, (uint8_t)s[i]);
        if (count > 0 && pen < ((int64_t)1 << 30))
            TxBlitGlyph(ps, g, (LONG)pen, y, rgb, pieces, count);
        pen += g->advance;
    }
    int64_t advance = pen - x;
    return (LONG)std::min<int64_t>(advance, (int64_t)1 << 30);
}

LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !pchString))
        return GPI_ERROR;
    LONG advance = TxDrawRun(ps, GpiToDevice(ps->pos.x, ps->originX), GpiToDevice(ps->pos.y, ps->originY),
                             pchString, lCount, GpiColorToRGB(ps->color), nullptr);
    ps->pos.x = (LONG)std::min<int64_t>((int64_t)ps->pos.x + advance, INT32_MAX);
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, const POINTL *pptl, LONG lCount, PCCH pchString)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !pptl)
        return GPI_ERROR;
    ps->pos = *pptl;
    return GpiCharString(hps, lCount, pchString);
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || (lCount2 > 0 && !aptlPoints))
        return FALSE;
    const FONTMETRICS *fm = GpiFontMetricsAt(&ps->charBox);
    LONG w = TxWidth(&ps->charBox, pchString, lCount1);
    POINTL box[TXTBOX_COUNT];
    box[TXTBOX_TOPLEFT] = {0, fm->lMaxAscender};
    box[TXTBOX_BOTTOMLEFT] = {0, -fm->lMaxDescender};
    box[TXTBOX_TOPRIGHT] = {w, fm->lMaxAscender};
    box[TXTBOX_BOTTOMRIGHT] = {w, -fm->lMaxDescender};
    box[TXTBOX_CONCAT] = {w, 0};
    for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; i++)
        aptlPoints[i] = box[i];
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || lMetricsLength < 0 || (lMetricsLength > 0 && !pfmMetrics))
        return FALSE;
    size_t n = std::min((size_t)lMetricsLength, sizeof(FONTMETRICS));
    memcpy(pfmMetrics, GpiFontMetricsAt(&ps->charBox), n);
    return TRUE;
}

// ---- WinDrawText

#define TX_MAX_LINE 1024        // characters of one drawn line; the rest of a longer line is cut

struct TXLINE                   // one line of WinDrawText, after mnemonic processing
{
    char  text[TX_MAX_LINE];    // the characters shown
    LONG  source[TX_MAX_LINE];  // index in the caller's text of each shown character
    LONG  count;
    LONG  mnemonic;             // shown index of the underlined character, -1 none
};

// Collects the line starting at text (up to a CR or LF), without the '~' marks.
static LONG TxCollectLine(const char *text, LONG n, bool mnemonics, TXLINE *line, LONG *breakLen)
{
    line->count = 0;
    line->mnemonic = -1;
    LONG i = 0;
    for (; i < n; i++)
    {
        char c = text[i];
        if (c == '\r' || c == '\n')
            break;
        if (mnemonics && c == '~' && i + 1 < n && text[i + 1] != '\r' && text[i + 1] != '\n')
        {
            if (line->mnemonic < 0)
                line->mnemonic = line->count;
            i++;
            c = text[i];
        }
        else if (mnemonics && c == '~')
            continue;
        if (line->count < TX_MAX_LINE)
        {
            line->text[line->count] = c;
            line->source[line->count] = i;
            line->count++;
        }
    }
    *breakLen = 0;
    if (i < n)
        *breakLen = (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
    return i;
}

// Shortens the line to the words that fit in width; returns the caller's characters used,
// with the blanks after the last word. At least one character is taken, so that a caller
// drawing a text line by line always moves on.
static LONG TxWordBreak(const SIZEF *box, TXLINE *line, LONG width, LONG lineEnd)
{
    LONG w = 0, lastFit = -1, i = 0;
    for (; i < line->count; i++)
    {
        if (line->text[i] == ' ' && (i == 0 || line->text[i - 1] != ' '))
            lastFit = i;                            // the words before this blank fit
        w += GpiFontGlyph(box, (uint8_t)line->text[i])->advance;
        if (w > width)
            break;
    }
    if (i == line->count)
        return lineEnd;
    LONG cut = lastFit > 0 ? lastFit : (i > 0 ? i : 1);
    LONG next = cut;
    while (next < line->count && line->text[next] == ' ')
        next++;
    LONG used = next < line->count ? line->source[next] : lineEnd;
    line->count = cut;
    if (line->mnemonic >= cut)
        line->mnemonic = -1;
    return used;
}

LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !prcl || !lpchText || cchText < -1)
        return 0;
    LONG n = cchText == -1 ? (LONG)strlen(lpchText) : cchText;
    if (flCmd & DT_TEXTATTRS)
    {
        clrFore = ps->color;
        clrBack = ps->backColor;
    }
    if (!GpiIsValidColor(clrFore) || !GpiIsValidColor(clrBack))
        return 0;
    clrFore = GpiResolveColor(clrFore, CLR_NEUTRAL);
    clrBack = GpiResolveColor(clrBack, CLR_BACKGROUND);

    static TXLINE line;         // large: kept off the stack; one thread draws
    LONG breakLen = 0;
    LONG lineEnd = TxCollectLine(lpchText, n, (flCmd & DT_MNEMONIC) != 0, &line, &breakLen);
    LONG used = lineEnd + breakLen;
    const SIZEF *box = &ps->charBox;
    // Held within +-2^30 (anything further is off every framebuffer), so that the layout's
    // sums cannot overflow.
    auto held = [](LONG v) { return std::clamp<LONG>(v, -(1 << 30), 1 << 30); };
    RECTL r = {held(prcl->xLeft), held(prcl->yBottom), held(prcl->xRight), held(prcl->yTop)};
    int64_t rw = (int64_t)r.xRight - r.xLeft, rh = (int64_t)r.yTop - r.yBottom;
    if ((flCmd & DT_WORDBREAK) && lineEnd > 0)
    {
        LONG u = TxWordBreak(box, &line, (LONG)std::min<int64_t>(rw, INT32_MAX), lineEnd);
        if (u < lineEnd)
            used = u;
    }

    const FONTMETRICS *fm = GpiFontMetricsAt(box);
    LONG w = TxWidth(box, line.text, line.count);
    LONG x = r.xLeft;
    if (flCmd & DT_CENTER)
        x = (LONG)(r.xLeft + (rw - w) / 2);
    else if (flCmd & DT_RIGHT)
        x = r.xRight - w;
    LONG textH = fm->lMaxAscender + fm->lMaxDescender;
    LONG base = r.yTop - fm->lMaxAscender;
    if (flCmd & DT_VCENTER)
        base = (LONG)(r.yBottom + (rh - textH) / 2 + fm->lMaxDescender);
    else if (flCmd & DT_BOTTOM)
        base = r.yBottom + fm->lMaxDescender;

    if (flCmd & DT_QUERYEXTENT)
    {
        prcl->xLeft = x;
        prcl->xRight = x + w;
        prcl->yBottom = base - fm->lMaxDescender;
        prcl->yTop = base + fm->lMaxAscender;
        return used;
    }
    if (!ps->fb)
        return used;

    RECTL dev = GpiRectToDevice(ps, &r);
    if (flCmd & DT_ERASERECT)
        GpiFillDevice(ps, &dev, GpiColorToRGB(clrBack));
    uint32_t fore = GpiColorToRGB(clrFore);
    LONG dx = GpiToDevice(x, ps->originX), dy = GpiToDevice(base, ps->originY);
    TxDrawRun(ps, dx, dy, line.text, line.count, fore, &dev);

    // Underlines: the mnemonic character's, or the whole text's with DT_UNDERSCORE.
    LONG uTop = dy - fm->lUnderscorePosition + 1;
    LONG uBottom = uTop - fm->lUnderscoreSize;
    if ((flCmd & DT_UNDERSCORE) || ((flCmd & DT_MNEMONIC) && line.mnemonic >= 0))
    {
        LONG ux0 = dx, ux1 = dx + w;
        if (!(flCmd & DT_UNDERSCORE))
        {
            ux0 = dx + TxWidth(box, line.text, line.mnemonic);
            ux1 = ux0 + GpiFontGlyph(box, (uint8_t)line.text[line.mnemonic])->advance;
        }
        RECTL u = {std::max(ux0, dev.xLeft), std::max(uBottom, dev.yBottom), std::min(ux1, dev.xRight),
             std::min(uTop, dev.yTop)};
        if (u.xLeft < u.xRight && u.yBottom < u.yTop)
            GpiFillDevice(ps, &u, fore);
    }
    if (flCmd & DT_STRIKEOUT)
    {
        LONG sBottom = dy + fm->lStrikeoutPosition;
        RECTL s = {std::max(dx, dev.xLeft), std::max(sBottom, dev.yBottom), std::min(dx + w, dev.xRight),
                   std::min(sBottom + fm->lStrikeoutSize, dev.yTop)};
        if (s.xLeft < s.xRight && s.yBottom < s.yTop)
            GpiFillDevice(ps, &s, fore);
    }
    return used;
}
