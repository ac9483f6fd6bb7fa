// The rows of term buttons beside the source and target fields: one button per term of
// the expression, set as a fraction (numerator row, bar, denominator row), or one button
// for the quantity type's own unit in the Root form.
#include "ui.h"
#include "labels.h"

#define TERM_BUTTON_STYLE (WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_USERBUTTON)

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

static void TrCreateButton(HWND window, const char *label, LONG x, LONG y, LONG cx, LONG cy,
                           USHORT id)
{
    WinCreateWindow(window, WC_BUTTON, label, TERM_BUTTON_STYLE, x, y, cx, cy, window, HWND_TOP,
                    id, NULL, NULL);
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
    TrCreateButton(window, label, area->x, area->y + h / 2, w, h, firstId);
    WinShowWindow(one, FALSE);
    WinShowWindow(bar, FALSE);
    return 0;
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

    LONG n = derivation->termCount;
    if (n <= 0)
        return 0;
    LONG h = area.cy / 2 - 1;
    char label[LABEL_SIZE];

    // First pass: normalise the units and add up the widths of the two rows.
    LONG numWidth = 0, denWidth = 0, numCount = 0, denCount = 0;
    for (LONG i = n - 1; i >= 0; i--)
    {
        DerivationTerm *term = &derivation->terms[i];
        const QuantityType *type = &cat->types[term->typeIndex];
        UnitRef *ref = TrTermRef(term, side);
        NormalizeUnitRef(ref, type);
        LONG w = TrLabel(window, cat, *ref, type->units, term->exponent, label);
        if (term->exponent > 0)
        {
            numWidth += w;
            numCount++;
        }
        else
        {
            denWidth += w;
            denCount++;
        }
    }

    // The wider row is flush with the area's left edge, the narrower one centred on it.
    LONG barWidth, numX, denX;
    if (numWidth > denWidth)
    {
        barWidth = numWidth;
        numX = area.x;
        denX = area.x + (numWidth - denWidth) / 2;
    }
    else
    {
        barWidth = denWidth;
        denX = area.x;
        numX = area.x + (denWidth - numWidth) / 2;
    }
    LONG denY = area.y;
    LONG numY = denCount ? area.y + h + 3 : area.y + h / 2;

    // Second pass: each row from left to right in the reverse of the stored order.
    LONG numPrev = 0, denPrev = 0;
    for (LONG i = n - 1; i >= 0; i--)
    {
        DerivationTerm *term = &derivation->terms[i];
        const QuantityType *type = &cat->types[term->typeIndex];
        LONG w = TrLabel(window, cat, *TrTermRef(term, side), type->units, term->exponent, label);
        USHORT id = (USHORT)(firstId + i);
        if (term->exponent > 0)
        {
            numX += numPrev;
            TrCreateButton(window, label, numX, numY, w, h, id);
            numPrev = w;
        }
        else
        {
            denX += denPrev;
            TrCreateButton(window, label, denX, denY, w, h, id);
            denPrev = w;
        }
    }

    if (numCount)
        WinShowWindow(one, FALSE);
    else
    {
        WinShowWindow(one, TRUE);
        WinSetWindowPos(one, NULLHANDLE, area.x, numY, denWidth, h, SWP_SIZE | SWP_MOVE);
    }
    if (denCount)
    {
        WinShowWindow(bar, TRUE);
        WinSetWindowPos(bar, NULLHANDLE, area.x, numY - 2, barWidth, 1, SWP_SIZE | SWP_MOVE);
    }
    else
        WinShowWindow(bar, FALSE);
    return 0;
}
