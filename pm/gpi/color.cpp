// The colour palette: CLR_ indices to RGB, and the colours of a presentation space.
#include "gpiinternal.h"

// Indices CLR_WHITE (-2) to CLR_PALEGRAY (15), one fixed RGB value each.
static const uint32_t ClrPalette[18] = {
    0xFFFFFF,   // CLR_WHITE
    0x000000,   // CLR_BLACK
    0xFFFFFF,   // CLR_BACKGROUND
    0x0000FF,   // CLR_BLUE
    0xFF0000,   // CLR_RED
    0xFF00FF,   // CLR_PINK
    0x00FF00,   // CLR_GREEN
    0x00FFFF,   // CLR_CYAN
    0xFFFF00,   // CLR_YELLOW
    0x000000,   // CLR_NEUTRAL
    0x808080,   // CLR_DARKGRAY
    0x000080,   // CLR_DARKBLUE
    0x800000,   // CLR_DARKRED
    0x800080,   // CLR_DARKPINK
    0x008000,   // CLR_DARKGREEN
    0x008080,   // CLR_DARKCYAN
    0x808000,   // CLR_BROWN
    0xCCCCCC,   // CLR_PALEGRAY
};

uint32_t GpiColorToRGB(LONG clr)
{
    if (clr == CLR_DEFAULT)
        clr = CLR_NEUTRAL;
    if (clr < CLR_WHITE || clr > CLR_PALEGRAY)
        return 0x000000;
    return ClrPalette[clr - CLR_WHITE];
}

BOOL GpiIsValidColor(LONG clr)
{
    return clr == CLR_DEFAULT || (clr >= CLR_WHITE && clr <= CLR_PALEGRAY);
}

LONG GpiResolveColor(LONG clr, LONG dflt)
{
    return clr == CLR_DEFAULT ? dflt : clr;
}

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !GpiIsValidColor(lColor))
        return FALSE;
    ps->color = GpiResolveColor(lColor, CLR_NEUTRAL);
    return TRUE;
}

LONG GpiQueryColor(HPS hps)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    return ps ? ps->color : CLR_ERROR;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    if (!ps || !GpiIsValidColor(lColor))
        return FALSE;
    ps->backColor = GpiResolveColor(lColor, CLR_BACKGROUND);
    return TRUE;
}

LONG GpiQueryBackColor(HPS hps)
{
    GPIPS *ps = GpiPSFromHandle(hps);
    return ps ? ps->backColor : CLR_ERROR;
}
