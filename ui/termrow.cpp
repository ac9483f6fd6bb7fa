// The rows of term buttons beside the source and target fields: one button per term of
// the expression, set as a fraction (numerator row, bar, denominator row), or one button
// for the quantity type's own unit in the Root form.
#include "ui.h"
#include "labels.h"

#define TR_BUTTON_STYLE (WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_USERBUTTON)

// A fraction's rows are TR_ROW_GAP pixels apart, and its one-pixel bar lies in the middle of
// that gap, TR_BAR_DROP pixels below the numerator row, so that it touches neither row.
#define TR_ROW_GAP  3
#define TR_BAR_DROP ((TR_ROW_GAP + 1) / 2)

void NormalizeUnitRef(UnitRef *ref, const QuantityType *type)
{
    if (ref->unit < 0 && type->unitCount > 0)
    {
        ref->prefix = -1;
        ref->unit = 0;
    }
}

// Builds the label of ref among units and answers its width as the buttons use it: the
// low 16 bits, signed.
static LONG TrLabel(HWND window, const Catalogue *cat, UnitRef ref, const Unit *units,
                    int16_t exponent, char *label)
{
    FormatTermLabel(label, ref, cat->prefixes, units, exponent);
    return (SHORT)(QueryTwoPartLabelWidth(window, label) & 0xFFFF);
}

// The button is read out by its unit's name and power, as its label shows only symbols.
static void TrCreateButton(HWND window, const char *label, LONG x, LONG y, LONG cx, LONG cy,
                           USHORT id, const char *spoken)
{
    HWND button = WinCreateWindow(window, WC_BUTTON, label, TR_BUTTON_STYLE, x, y, cx, cy, window,
                                  HWND_TOP, id, NULL, NULL);
    WinSetAccessibleName(button, spoken);
    WinSetAccessibleDescription(button, "Chooses the unit");
}

static UnitRef *TrTermRef(DerivationTerm *term, USHORT side)
{
    return side == 0 ? &term->sourceUnit : &term->targetUnit;
}

static int TrLayoutRoot(HWND window, Catalogue *cat, USHORT side, USHORT firstId,
                        const SWP *area, HWND one, HWND bar)
{
    // An empty catalogue has no current type to show.
    if (cat->currentType < 0 || cat->currentType >= cat->typeCount)
        return 0;
    QuantityType *type = &cat->types[cat->currentType];
    UnitRef *ref = side == 0 ? &type->sourceRootUnit : &type->targetRootUnit;
    NormalizeUnitRef(ref, type);

    char label[LABEL_SIZE];
    LONG w = TrLabel(window, cat, *ref, type->units, 0, label);
    LONG h = area->cy / 2 - 1;
    char spoken[SPOKEN_NAME_SIZE];
    FormatUnitSpokenName(spoken, sizeof spoken, side, cat, *ref, type, 0);
    TrCreateButton(window, label, area->x, area->y + h / 2, w, h, firstId, spoken);
    WinShowWindow(one, FALSE);
    WinShowWindow(bar, FALSE);
    return 0;
}

// The two rows of a fraction: their widths and counts, then where each starts.
struct TRROWS
{
    LONG numWidth, denWidth;        // added widths of the buttons of each row
    LONG numCount, denCount;        // buttons in each row
    LONG barWidth;                  // the wider row's width
    LONG numX, numY, denX, denY;    // where each row starts
    LONG h;                         // the height of a button
};

// First pass: normalises the units and adds up the widths of the two rows.
static void TrMeasureRows(HWND window, Catalogue *cat, Derivation *derivation, USHORT side,
                          TRROWS *rows)
{
    char label[LABEL_SIZE];
    for (LONG i = derivation->termCount - 1; i >= 0; i--)
    {
        DerivationTerm *term = &derivation->terms[i];
        const QuantityType *type = &cat->types[term->typeIndex];
        UnitRef *ref = TrTermRef(term, side);
        NormalizeUnitRef(ref, type);
        LONG w = TrLabel(window, cat, *ref, type->units, term->exponent, label);
        if (term->exponent > 0)
        {
            rows->numWidth += w;
            rows->numCount++;
        }
        else
        {
            rows->denWidth += w;
            rows->denCount++;
        }
    }
}

// The wider row is flush with the area's left edge, the narrower one centred on it; the
// numerator sits above the denominator, or in the middle of the area without one.
static void TrPlaceRows(const SWP *area, TRROWS *rows)
{
    rows->h = area->cy / 2 - 1;
    if (rows->numWidth > rows->denWidth)
    {
        rows->barWidth = rows->numWidth;
        rows->numX = area->x;
        rows->denX = area->x + (rows->numWidth - rows->denWidth) / 2;
    }
    else
    {
        rows->barWidth = rows->denWidth;
        rows->denX = area->x;
        rows->numX = area->x + (rows->denWidth - rows->numWidth) / 2;
    }
    rows->denY = area->y;
    rows->numY = rows->denCount ? area->y + rows->h + TR_ROW_GAP : area->y + rows->h / 2;
}

// Second pass: each row from left to right in the reverse of the stored order.
static void TrCreateRows(HWND window, Catalogue *cat, Derivation *derivation, USHORT side,
                         USHORT firstId, const TRROWS *rows)
{
    char label[LABEL_SIZE];
    LONG numX = rows->numX, denX = rows->denX, numPrev = 0, denPrev = 0;
    for (LONG i = derivation->termCount - 1; i >= 0; i--)
    {
        DerivationTerm *term = &derivation->terms[i];
        const QuantityType *type = &cat->types[term->typeIndex];
        LONG w = TrLabel(window, cat, *TrTermRef(term, side), type->units, term->exponent, label);
        USHORT id = (USHORT)(firstId + i);
        char spoken[SPOKEN_NAME_SIZE];
        FormatUnitSpokenName(spoken, sizeof spoken, side, cat, *TrTermRef(term, side), type, term->exponent);
        if (term->exponent > 0)
        {
            numX += numPrev;
            TrCreateButton(window, label, numX, rows->numY, w, rows->h, id, spoken);
            numPrev = w;
        }
        else
        {
            denX += denPrev;
            TrCreateButton(window, label, denX, rows->denY, w, rows->h, id, spoken);
            denPrev = w;
        }
    }
}

// The "1" over a fraction without numerator, and the bar over a denominator.
static void TrShowOneAndBar(const SWP *area, const TRROWS *rows, HWND one, HWND bar)
{
    if (rows->numCount)
        WinShowWindow(one, FALSE);
    else
    {
        WinShowWindow(one, TRUE);
        WinSetWindowPos(one, NULLHANDLE, area->x, rows->numY, rows->denWidth, rows->h,
                        SWP_SIZE | SWP_MOVE);
    }
    if (rows->denCount)
    {
        WinShowWindow(bar, TRUE);
        WinSetWindowPos(bar, NULLHANDLE, area->x, rows->numY - TR_BAR_DROP, rows->barWidth, 1,
                        SWP_SIZE | SWP_MOVE);
    }
    else
        WinShowWindow(bar, FALSE);
}

int LayoutTermButtons(HWND window, Catalogue *cat, Derivation *derivation, USHORT side,
                      USHORT firstId, USHORT areaId)
{
    SWP area = {};
    WinQueryWindowPos(WinWindowFromID(window, areaId), &area);
    HWND one = WinWindowFromID(window, side == 0 ? ID_SOURCE_ONE : ID_TARGET_ONE);
    HWND bar = WinWindowFromID(window, side == 0 ? ID_SOURCE_BAR : ID_TARGET_BAR);
    if (!derivation)
        return TrLayoutRoot(window, cat, side, firstId, &area, one, bar);
    if (derivation->termCount <= 0)
        return 0;

    TRROWS rows = {};
    TrMeasureRows(window, cat, derivation, side, &rows);
    TrPlaceRows(&area, &rows);
    TrCreateRows(window, cat, derivation, side, firstId, &rows);
    TrShowOneAndBar(&area, &rows, one, bar);
    return 0;
}
