// What the window layer needs of the graphics layer beyond the public Gpi/Win drawing calls:
// presentation spaces over framebuffers, clipping, the system font and bitmap pixels.
// Nothing outside pm/ includes this header.
#pragma once

#include <deque>
#include <vector>

#include "pmdef.h"
#include "pmgpi.h"

struct PMFRAMEBUFFER            // one top-level window's pixels
{
    uint32_t *pixels;           // 0x00RRGGBB, top row first; null until realize gives them
    LONG      width;            // pixels
    LONG      height;
    LONG      stride;           // pixels between rows
    // Gives a framebuffer without pixels its pixels when a drawing first needs them; covered:
    // the drawing paints every pixel, so they need not be filled first. Null: never needed.
    void    (*realize)(PMFRAMEBUFFER *fb, bool covered) = nullptr;
    void     *owner = nullptr;  // the realizer's own record
    // Set while the display may still read the pixels as they were last shown: a drawing
    // calls reclaim first, which takes them back.
    bool      lent = false;
    void    (*reclaim)(PMFRAMEBUFFER *fb) = nullptr;
};

// ---- system font (one face, character height 16 pixels)
int  GpiInitFonts(void);                    // 0 on success; fontconfig + FreeType
void GpiTermFonts(void);
// The file tried first for the system face, before fontconfig is asked (null: DejaVu Sans
// where Debian puts it); for tests of the search.
void GpiSetPreferredFontFile(const char *path);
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
// Decodes BMP file bytes (1, 4, 8, 16, 24 and 32 bits; RLE4, RLE8 and bit-field masks;
// bottom-up and top-down rows); 0 when malformed.
HBITMAP GpiCreateBitmapFromBmp(const unsigned char *data, ULONG size);
// The decoded pixels (0x00RRGGBB, top row first, width*height) of a bitmap; null when invalid.
const uint32_t *GpiBitmapPixels(HBITMAP hbm, LONG *width, LONG *height);
// Decodes an icon file into one bitmap: its largest size is the bitmap's picture, and every
// size stays with it for GpiBitmapImage; 0 when malformed.
HBITMAP GpiCreateBitmapFromIcon(const unsigned char *data, ULONG size);
// The pictures a bitmap holds: an icon's sizes in its file's order, else its one picture.
LONG GpiBitmapImageCount(HBITMAP hbm);
// Picture index of them (0 .. count - 1): pixels as GpiBitmapPixels gives them, *alpha the
// per-pixel alpha or null for an opaque picture; null when hbm or index is invalid.
const uint32_t *GpiBitmapImage(HBITMAP hbm, LONG index, const uint8_t **alpha, LONG *width, LONG *height);

// ---- palette
uint32_t GpiColorToRGB(LONG clr);           // CLR_ index to 0x00RRGGBB; unknown indices give black

// ---- ps.cpp (extras for the window layer)
// Points an existing presentation space at another framebuffer or window origin, for a
// cached PS whose window moved or whose framebuffer was reallocated.
void GpiSetInternalFramebuffer(HPS hps, PMFRAMEBUFFER *fb, LONG originX, LONG originY);
// Handles in use, for checks that a long run gives back what it takes.
LONG GpiLivePresentationSpaces(void);
LONG GpiLiveBitmaps(void);                  // bitmap.cpp

// ---- handle.cpp: the slots behind a table of handles (the window table's too). A freed
// slot comes back later with its next generation; a slot whose generations are used up is
// retired, so no handle is handed out twice in a run of any length.
struct GPISLOTS
{
    std::vector<uint16_t> generation;          // per slot, the generation of its current or next handle
    std::deque<uint32_t>  freed;               // freed slots, oldest first; retired ones are not
    size_t                maxSlots = 0;        // slots the table's handles have room for
    uint16_t              lastGeneration = 0;  // the highest generation they have room for
    uint16_t              lowestGeneration = 1; // no slot is taken below it (1 but in tests)
};
// A slot for a new handle and its generation (at least 1), or -1 when every slot is taken
// or retired.
long GpiSlotTake(GPISLOTS *s, uint16_t *generation);
void GpiSlotFree(GPISLOTS *s, uint32_t slot);   // its handle ended
// For tests of long runs: every slot taken later is taken at least at that generation, so
// that the end of a slot's generations comes within a short test.
void GpiSlotAge(GPISLOTS *s, uint16_t generation);
void GpiAgeHandleSlots(uint16_t generation);    // GpiSlotAge of the graphics layer's tables

// ======== inside the graphics layer: the window layer does not use what follows ========

// Device coordinates: framebuffer columns, and rows counted from the framebuffer's BOTTOM
// (so y still grows upward); pixel row index = fb->height - 1 - y.
struct GPIPS
{
    HPS                handle;     // own handle
    PMFRAMEBUFFER     *fb;         // null: measures, draws nothing
    LONG               originX;    // window's lower left in device coordinates
    LONG               originY;
    LONG               color;      // CLR_ index of lines and text
    LONG               backColor;  // CLR_ index
    POINTL             pos;        // current position, window coordinates
    SIZEF              charBox;    // 16.16 pixels
    bool               clipSet;    // false: the whole framebuffer
    std::vector<RECTL> clip;       // disjoint device rectangles, exclusive; empty + clipSet: nothing
};

// The graphics layer's handles: opaque values tag | generation | slot + 1, over GPISLOTS.
#define GPI_HTAG_PS     0x1u
#define GPI_HTAG_BITMAP 0x2u
struct GPIHANDLES
{
    std::vector<void *> items;                 // per slot, null: free or retired
    GPISLOTS            slots;
    uint32_t            tag;                   // GPI_HTAG_
};
GPIHANDLES *GpiNewHandleTable(uint32_t tag);    // lives as long as the process
ULONG GpiHandleAlloc(GPIHANDLES *t, void *item);    // 0 when the table is full
void *GpiHandleFind(const GPIHANDLES *t, ULONG h);  // null when stale or foreign
void  GpiHandleFree(GPIHANDLES *t, ULONG h);
LONG  GpiHandleCount(const GPIHANDLES *t);         // handles in use

// ---- ps.cpp
GPIPS *GpiPSFromHandle(HPS hps);                // null when invalid
// The system font: an em of 16 pixels, the character height dialog units are based on.
#define GPI_DEFAULT_CHARBOX (16 << 16)
// The clip rectangles in force (clip intersected with the framebuffer), at most max; returns
// the count. bound, when not null, is intersected too (device coordinates). A drawing calls
// it before it touches pixels, so that a framebuffer without pixels gets them; opaque: the
// drawing paints every pixel of the rectangles.
int   GpiEffectiveClip(const GPIPS *ps, const RECTL *bound, RECTL *out, int max, bool opaque = false);
#define GPI_MAX_CLIP 64
// Fills a device rectangle, clipped.
void  GpiFillDevice(const GPIPS *ps, const RECTL *r, uint32_t rgb);
// Window to device coordinate, held within +-2^30 so that sums of coordinates never
// overflow; anything that far away is off every framebuffer.
static inline LONG GpiToDevice(LONG v, LONG origin)
{
    int64_t d = (int64_t)v + origin;
    const int64_t lim = (int64_t)1 << 30;
    return (LONG)(d < -lim ? -lim : d > lim ? lim : d);
}
static inline RECTL GpiRectToDevice(const GPIPS *ps, const RECTL *r)
{
    return {GpiToDevice(r->xLeft, ps->originX), GpiToDevice(r->yBottom, ps->originY),
            GpiToDevice(r->xRight, ps->originX), GpiToDevice(r->yTop, ps->originY)};
}
static inline uint32_t *GpiDevicePixel(const PMFRAMEBUFFER *fb, LONG x, LONG y)
{
    return fb->pixels + (size_t)(fb->height - 1 - y) * (size_t)fb->stride + (size_t)x;
}

// ---- color.cpp
BOOL  GpiIsValidColor(LONG clr);                 // a CLR_ index the palette knows, or CLR_DEFAULT
LONG  GpiResolveColor(LONG clr, LONG dflt);      // CLR_DEFAULT -> dflt

// ---- font.cpp (the only file that sees FreeType and fontconfig)
struct GPIGLYPH
{
    LONG                 width;     // coverage bitmap size in pixels
    LONG                 height;
    LONG                 left;      // bitmap's left edge from the pen position
    LONG                 top;       // bitmap's top row above the baseline
    LONG                 advance;   // pixels the pen moves
    std::vector<uint8_t> coverage;  // width * height, rows top first, 0..255
};
// The glyph of a code page 437 byte at a character box (16.16 pixels); never null.
const GPIGLYPH *GpiFontGlyph(const SIZEF *box, uint8_t ch);
// The metrics at a character box.
const FONTMETRICS *GpiFontMetricsAt(const SIZEF *box);

// ---- bmpdecode.cpp
struct GPIBMPIMAGE              // a decoded BMP picture
{
    LONG                  width;
    LONG                  height;
    USHORT                bitCount;   // bits per pixel as stored in the file
    std::vector<uint32_t> pixels;     // 0x00RRGGBB, width * height, rows top first
    std::vector<uint8_t>  bits;       // 1-bit pictures: each pixel's bit (0 or 1); else empty
    std::vector<uint8_t>  alpha;      // 0 (clear) .. 255 (opaque) per pixel, rows top first;
                                      //   empty for a picture without transparency
};
// Decodes the bytes of a BMP file; 0 on success. Never reads outside data[0..size).
int GpiDecodeBmp(const unsigned char *data, size_t size, GPIBMPIMAGE *out);
// Decodes a picture of 4 or 8 bits a pixel (run-length or not) to one palette index a
// pixel, rows top first, leaving out's pixels empty; 0 on success, 1 for a damaged file,
// 2 for a picture of another depth. Never reads outside data[0..size).
int GpiDecodeBmpIndexed(const unsigned char *data, size_t size, GPIBMPIMAGE *out, std::vector<uint8_t> *indices,
                        std::vector<uint32_t> *palette);
// For a run-length picture of 4 or 8 bits whose rows each end with their own end-of-line (no
// deltas): checks all of it and gives, per row top first, the offset in data where its runs
// begin (GPI_RLE_EMPTY_ROW for rows past the end of the picture), leaving out's pixels empty;
// 0 on success, 1 for a damaged file, 2 for a picture of another kind.
static const uint32_t GPI_RLE_EMPTY_ROW = 0xFFFFFFFFu;
int GpiIndexBmpRows(const unsigned char *data, size_t size, GPIBMPIMAGE *out, std::vector<uint32_t> *rowStart,
                    std::vector<uint32_t> *palette);
// Decodes one row that GpiIndexBmpRows found into width palette indices (0 where it has no
// runs).
void GpiDecodeBmpRow(const unsigned char *data, uint32_t start, LONG width, bool rle4, uint8_t *row);
// Puts columns [from, to) of such a row into out as their colours (palette[index] ^ invert,
// palette[0] where the row has no runs), out[0] being column from.
void GpiPutBmpRow(const unsigned char *data, uint32_t start, bool rle4, const uint32_t *palette, uint32_t invert,
                  LONG from, LONG to, uint32_t *out);

// ---- icodecode.cpp
// Decodes the bytes of an icon file (one design at several sizes) into its pictures, in the
// file's order, each with its alpha; 0 on success. Never reads outside data[0..size).
int GpiDecodeIcon(const unsigned char *data, size_t size, std::vector<GPIBMPIMAGE> *out);
