// What the window layer needs of the graphics layer beyond the public Gpi/Win drawing calls:
// presentation spaces over framebuffers, clipping, the system font and bitmap pixels.
// Nothing outside pm/ includes this header.
#pragma once

#include "pmdef.h"
#include "pmgpi.h"

struct PMFRAMEBUFFER            // one top-level window's pixels
{
    uint32_t *pixels;           // 0x00RRGGBB, top row first
    LONG      width;            // pixels
    LONG      height;
    LONG      stride;           // pixels between rows
};

// ---- system font (one face, character height 16 pixels)
int  GpiInitFonts(void);                    // 0 on success; fontconfig + FreeType
void GpiTermFonts(void);
LONG GpiSystemCharHeight(void);             // for dialog units: pixels = du * this / 8
LONG GpiSystemAveCharWidth(void);           // pixels = du * this / 4

// ---- presentation spaces
// A presentation space drawing into fb (null: measures but draws nothing) with the window's
// lower left corner at (originX, originY) in framebuffer pixels counted from the lower left
// of the framebuffer. Its state starts at the defaults: colour CLR_NEUTRAL, background
// CLR_BACKGROUND, position (0,0), the system font's character box, no clip but the framebuffer.
HPS  GpiCreateInternalPS(PMFRAMEBUFFER *fb, LONG originX, LONG originY);
void GpiDestroyInternalPS(HPS hps);
// Clip to the union of count rectangles, in the PS's own (window) coordinates, xRight and
// yTop exclusive. count 0 clips everything away.
void GpiSetInternalClip(HPS hps, const RECTL *rects, LONG count);
// Resets colour, background, position and character box to the defaults.
void GpiResetInternalPS(HPS hps);
BOOL GpiIsValidPS(HPS hps);

// ---- bitmaps
// Decodes BMP file bytes (1, 4, 8, 24 bits; RLE4, RLE8; bottom-up); 0 when malformed.
HBITMAP GpiCreateBitmapFromBmp(const unsigned char *data, ULONG size);
// The decoded pixels (0x00RRGGBB, top row first, width*height) of a bitmap; null when invalid.
const uint32_t *GpiBitmapPixels(HBITMAP hbm, LONG *width, LONG *height);

// ---- palette
uint32_t GpiColorToRGB(LONG clr);           // CLR_ index to 0x00RRGGBB; unknown indices give black
