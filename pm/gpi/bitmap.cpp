// Bitmaps: handles over decoded pictures, loading from the program's resources, and
// drawing whole or in part, at a point or stretched, inverted, in a mono picture's colours.
#include "gpiinternal.h"
#include "pmres.h"
#include "pmwin.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

struct BMIMAGE
{
    GPIBMPIMAGE              image;   // the picture drawn and measured; its pixels are empty
                                      //   while the picture is kept packed
    std::vector<GPIBMPIMAGE> sizes;   // an icon's pictures, in the file's order; else empty
    size_t                   largest = 0; // the one of sizes moved to image (left empty there)
    std::vector<uint8_t>     packed;  // a picture of at most 256 colours: each pixel's index
                                      //   into palette, rows top first; empty when unpacked
    std::vector<uint32_t>    palette; // the colours packed or the runs refer to (0x00RRGGBB)
    // A run-length picture of the program's resources kept as it is stored there: its bytes,
    // and per row (top first) where the row's runs begin; empty when not kept so.
    const unsigned char     *runs = nullptr;
    bool                     runs4 = false;   // 4 bits a pixel
    std::vector<uint32_t>    rowStart;
};

// One row of a picture kept as indices (packed or as runs), top first: runs are decoded into
// buffer, which has room for a row.
static const uint8_t *BmIndexRow(const BMIMAGE &bm, size_t row, uint8_t *buffer)
{
    const size_t width = (size_t)bm.image.width;
    if (bm.runs)
    {
        GpiDecodeBmpRow(bm.runs, bm.rowStart[row], bm.image.width, bm.runs4, buffer);
        return buffer;
    }
    return bm.packed.data() + row * width;
}

// Pictures smaller than this many pixels are not worth packing.
static const size_t BM_PACK_MIN_PIXELS = 4096;

// Never destroyed: objects still held at exit (a picture kept for the life of the
// process) stay reachable instead of being torn down behind their owners' backs.
static GPIHANDLES &BmTable = *GpiNewHandleTable(GPI_HTAG_BITMAP);

LONG GpiLiveBitmaps(void)
{
    return GpiHandleCount(&BmTable);
}

static BMIMAGE *BmFromHandle(HBITMAP hbm)
{
    return (BMIMAGE *)GpiHandleFind(&BmTable, hbm);
}

static HBITMAP BmAdopt(BMIMAGE *bm)
{
    HBITMAP h = GpiHandleAlloc(&BmTable, bm);
    if (!h)
        delete bm;
    return h;
}

HBITMAP GpiCreateBitmapFromBmp(const unsigned char *data, ULONG size)
{
    BMIMAGE *bm = new BMIMAGE();
    if (GpiDecodeBmp(data, size, &bm->image) != 0)
    {
        delete bm;
        return NULLHANDLE;
    }
    return BmAdopt(bm);
}

HBITMAP GpiCreateBitmapFromIcon(const unsigned char *data, ULONG size)
{
    BMIMAGE *bm = new BMIMAGE();
    if (GpiDecodeIcon(data, size, &bm->sizes) != 0)
    {
        delete bm;
        return NULLHANDLE;
    }
    // The largest picture is the one drawn and measured: it is moved, not copied, to image.
    for (size_t i = 1; i < bm->sizes.size(); i++)
    {
        const GPIBMPIMAGE &img = bm->sizes[i], &best = bm->sizes[bm->largest];
        if ((int64_t)img.width * img.height > (int64_t)best.width * best.height)
            bm->largest = i;
    }
    bm->image = std::move(bm->sizes[bm->largest]);
    return BmAdopt(bm);
}

// Keeps a large colour picture of at most 256 colours (the title picture, drawn from a
// palette file) as one byte a pixel: a quarter of its memory, for a picture that may stay
// loaded for the life of the process. Leaves any other picture as it is.
static void BmPack(BMIMAGE *bm)
{
    GPIBMPIMAGE &img = bm->image;
    if (!img.bits.empty() || !img.alpha.empty() || img.pixels.size() < BM_PACK_MIN_PIXELS)
        return;
    // colour -> palette index, open addressing; 1024 slots keep the probes short at 256 colours
    static const size_t SLOTS = 1024;
    uint32_t keys[SLOTS];
    int16_t values[SLOTS];
    std::fill_n(values, SLOTS, (int16_t)-1);
    std::vector<uint32_t> palette;
    std::vector<uint8_t> packed(img.pixels.size());
    // Such pictures come in long runs of one colour: the colour before is tried first.
    uint32_t lastColour = ~img.pixels[0];
    uint8_t lastIndex = 0;
    for (size_t i = 0; i < img.pixels.size(); i++)
    {
        uint32_t c = img.pixels[i];
        if (c == lastColour)
        {
            packed[i] = lastIndex;
            continue;
        }
        size_t slot = (size_t)((c * 2654435761u) >> 22) & (SLOTS - 1);
        while (values[slot] >= 0 && keys[slot] != c)
            slot = (slot + 1) & (SLOTS - 1);
        if (values[slot] < 0)
        {
            if (palette.size() == 256)
                return;                             // too many colours: stays as it is
            keys[slot] = c;
            values[slot] = (int16_t)palette.size();
            palette.push_back(c);
        }
        packed[i] = (uint8_t)values[slot];
        lastColour = c;
        lastIndex = packed[i];
    }
    bm->packed.swap(packed);
    bm->palette.swap(palette);
    std::vector<uint32_t>().swap(img.pixels);      // gives the memory back
}

// The picture's 32-bit pixels, unpacked (for good) the first time they are asked for.
static const uint32_t *BmPixels(BMIMAGE *bm)
{
    if (!bm->packed.empty() || bm->runs)
    {
        const size_t width = (size_t)bm->image.width, height = (size_t)bm->image.height;
        std::vector<uint8_t> buffer(width);
        bm->image.pixels.resize(width * height);
        for (size_t y = 0; y < height; y++)
        {
            const uint8_t *row = BmIndexRow(*bm, y, buffer.data());
            for (size_t x = 0; x < width; x++)
                bm->image.pixels[y * width + x] = bm->palette[row[x]];
        }
        std::vector<uint8_t>().swap(bm->packed);
        std::vector<uint32_t>().swap(bm->palette);
        std::vector<uint32_t>().swap(bm->rowStart);
        bm->runs = nullptr;
    }
    return bm->image.pixels.data();
}

LONG GpiBitmapImageCount(HBITMAP hbm)
{
    BMIMAGE *bm = BmFromHandle(hbm);
    return !bm ? 0 : bm->sizes.empty() ? 1 : (LONG)bm->sizes.size();
}

const uint32_t *GpiBitmapImage(HBITMAP hbm, LONG index, const uint8_t **alpha, LONG *width, LONG *height)
{
    BMIMAGE *bm = BmFromHandle(hbm);
    const GPIBMPIMAGE *img = nullptr;
    if (bm && bm->sizes.empty() && index == 0)
    {
        BmPixels(bm);
        img = &bm->image;
    }
    else if (bm && index >= 0 && (size_t)index < bm->sizes.size())
        img = (size_t)index == bm->largest ? &bm->image : &bm->sizes[(size_t)index];
    if (alpha)
        *alpha = img && !img->alpha.empty() ? img->alpha.data() : nullptr;
    if (width)
        *width = img ? img->width : 0;
    if (height)
        *height = img ? img->height : 0;
    return img ? img->pixels.data() : nullptr;
}

const uint32_t *GpiBitmapPixels(HBITMAP hbm, LONG *width, LONG *height)
{
    BMIMAGE *bm = BmFromHandle(hbm);
    if (width)
        *width = bm ? bm->image.width : 0;
    if (height)
        *height = bm ? bm->image.height : 0;
    return bm ? BmPixels(bm) : nullptr;
}

// Nearest-neighbour resampling to width by height (each at least 1).
static void BmScale(GPIBMPIMAGE *img, LONG width, LONG height)
{
    GPIBMPIMAGE out;
    out.width = width;
    out.height = height;
    out.bitCount = img->bitCount;
    out.pixels.resize((size_t)width * (size_t)height);
    if (!img->bits.empty())
        out.bits.resize(out.pixels.size());
    for (LONG y = 0; y < height; y++)
    {
        // Rows are sampled counting from the bottom, as WinDrawBitmap stretches them.
        LONG yb = height - 1 - y;
        LONG sy = img->height - 1 - (LONG)(((int64_t)2 * yb + 1) * img->height / ((int64_t)2 * height));
        for (LONG x = 0; x < width; x++)
        {
            LONG sx = (LONG)(((int64_t)2 * x + 1) * img->width / ((int64_t)2 * width));
            size_t s = (size_t)sy * (size_t)img->width + (size_t)sx, d = (size_t)y * (size_t)width + (size_t)x;
            out.pixels[d] = img->pixels[s];
            if (!img->bits.empty())
                out.bits[d] = img->bits[s];
        }
    }
    *img = std::move(out);
}

// The program's own module is the only one (NULLHANDLE). lWidth and lHeight 0 keep the
// picture's size; otherwise it is scaled to them (one of them 0 keeps that side).
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight)
{
    if (hmod != NULLHANDLE || lWidth < 0 || lHeight < 0 || lWidth > 32768 || lHeight > 32768)
        return NULLHANDLE;
    const RESBINARY *res = PmFindBitmap(idBitmap);
    if (!res || !res->data)
        return NULLHANDLE;
    BMIMAGE *bm = new BMIMAGE();
    // A picture at its own size is kept as compactly as it can be drawn from: a run-length
    // one as its runs in the resource (only where of each row is noted), one of at most 256
    // colours as a byte a pixel, decoded straight to that.
    bool own = !lWidth && !lHeight;
    int rc = own ? GpiIndexBmpRows(res->data, res->size, &bm->image, &bm->rowStart, &bm->palette) : 2;
    if (rc == 0)
    {
        bm->runs = res->data;
        bm->runs4 = bm->image.bitCount == 4;
    }
    if (rc == 2 && own)
        rc = GpiDecodeBmpIndexed(res->data, res->size, &bm->image, &bm->packed, &bm->palette);
    if (rc == 2)
        rc = GpiDecodeBmp(res->data, res->size, &bm->image);
    if (rc != 0)
    {
        delete bm;
        return NULLHANDLE;
    }
    if (bm->packed.empty() && !bm->runs)
    {
        if (lWidth || lHeight)
            BmScale(&bm->image, lWidth ? lWidth : bm->image.width, lHeight ? lHeight : bm->image.height);
        BmPack(bm);
    }
    return BmAdopt(bm);
}

BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData)
{
    BMIMAGE *bm = BmFromHandle(hbm);
    if (!bm || !pbmpData)
        return FALSE;
    pbmpData->cbFix = sizeof(BITMAPINFOHEADER);
    pbmpData->cx = (USHORT)bm->image.width;
    pbmpData->cy = (USHORT)bm->image.height;
    pbmpData->cPlanes = 1;
    pbmpData->cBitCount = bm->image.bitCount;
    return TRUE;
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
    BMIMAGE *bm = BmFromHandle(hbm);
    if (!bm)
        return FALSE;
    GpiHandleFree(&BmTable, hbm);
    delete bm;
    return TRUE;
}

// The colours a drawing of a 1-bit picture shows for its 1 and 0 bits.
struct BMCOLOURS
{
    uint32_t fore;
    uint32_t back;
    uint32_t invert;                                // XORed into every pixel drawn
};

// The source part (null: the whole picture), cut to the picture.
static RECTL BmSourceRect(const GPIBMPIMAGE &img, const RECTL *pwrcSrc)
{
    RECTL src = {0, 0, img.width, img.height};
    if (pwrcSrc)
    {
        src.xLeft = std::max(pwrcSrc->xLeft, 0);
        src.yBottom = std::max(pwrcSrc->yBottom, 0);
        src.xRight = std::min(pwrcSrc->xRight, img.width);
        src.yTop = std::min(pwrcSrc->yTop, img.height);
    }
    return src;
}

// The destination in device pixels: the rectangle pptlDst points to with DBM_STRETCH,
// otherwise the source's size at the point.
static RECTL BmDeviceRect(const GPIPS *ps, const POINTL *pptlDst, ULONG fl, LONG sw, LONG sh)
{
    if (fl & DBM_STRETCH)
        return GpiRectToDevice(ps, (const RECTL *)pptlDst);
    RECTL dev;
    dev.xLeft = GpiToDevice(pptlDst->x, ps->originX);
    dev.yBottom = GpiToDevice(pptlDst->y, ps->originY);
    dev.xRight = dev.xLeft + sw;
    dev.yTop = dev.yBottom + sh;
    return dev;
}

// Copies the source rectangle src of the picture into the clip piece p of the destination
// dev, nearest neighbour.
static void BmDrawPiece(GPIPS *ps, const BMIMAGE &bm, const RECTL &src, const RECTL &dev,
                        const RECTL &p, const BMCOLOURS &colours)
{
    const GPIBMPIMAGE &img = bm.image;
    LONG sw = src.xRight - src.xLeft, sh = src.yTop - src.yBottom;
    int64_t dw = (int64_t)dev.xRight - dev.xLeft, dh = (int64_t)dev.yTop - dev.yBottom;
    LONG count = p.xRight - p.xLeft;
    if (count <= 0)
        return;
    static std::vector<LONG> column;                // source column of each destination column
    column.resize((size_t)count);
    for (LONG x = p.xLeft; x < p.xRight; x++)
    {
        int64_t u = x - dev.xLeft;
        column[(size_t)(x - p.xLeft)] = src.xLeft + (LONG)((2 * u + 1) * sw / (2 * dw));
    }
    const LONG *col = column.data();
    bool mono = !img.bits.empty();
    bool packed = !bm.packed.empty() || bm.runs;
    static std::vector<uint8_t> decoded;            // the source row decoded from runs
    if (bm.runs)
        decoded.resize((size_t)img.width);
    size_t decodedRow = SIZE_MAX;
    const uint8_t *indices = nullptr;
    uint32_t invert = colours.invert;
    for (LONG y = p.yBottom; y < p.yTop; y++)
    {
        int64_t v = y - dev.yBottom;
        LONG sy = src.yBottom + (LONG)((2 * v + 1) * sh / (2 * dh));
        size_t sourceRow = (size_t)(img.height - 1 - sy);
        size_t row = sourceRow * (size_t)img.width;
        uint32_t *px = GpiDevicePixel(ps->fb, p.xLeft, y);
        if (mono)
        {
            const uint8_t *bits = img.bits.data() + row;
            for (LONG x = 0; x < count; x++)
                px[x] = (bits[col[x]] ? colours.fore : colours.back) ^ invert;
        }
        else if (bm.runs && dw == sw)
        {
            // Unstretched columns from runs: each run is put as its colour. A row stretched
            // onto several rows is put once and copied.
            if (sourceRow == decodedRow)
                memcpy(px, GpiDevicePixel(ps->fb, p.xLeft, y - 1), (size_t)count * sizeof *px);
            else
                GpiPutBmpRow(bm.runs, bm.rowStart[sourceRow], bm.runs4, bm.palette.data(), invert, col[0],
                             col[0] + count, px);
            decodedRow = sourceRow;
        }
        else if (packed)
        {
            // a stretched picture shows a source row on several rows: decoded once for them
            if (sourceRow != decodedRow)
            {
                indices = BmIndexRow(bm, sourceRow, decoded.data());
                decodedRow = sourceRow;
            }
            const uint8_t *from = indices;
            const uint32_t *palette = bm.palette.data();
            for (LONG x = 0; x < count; x++)
                px[x] = palette[from[col[x]]] ^ invert;
        }
        else if (dw == sw)
        {
            // Unstretched columns are consecutive source columns: a straight copy.
            const uint32_t *from = img.pixels.data() + row + col[0];
            for (LONG x = 0; x < count; x++)
                px[x] = from[x] ^ invert;
        }
        else
        {
            const uint32_t *from = img.pixels.data() + row;
            for (LONG x = 0; x < count; x++)
                px[x] = from[col[x]] ^ invert;
        }
    }
}

// Draws the source part (bitmap pixels, lower-left origin, exclusive; null: whole) at the
// point, or with DBM_STRETCH into the rectangle pptlDst points to, nearest neighbour.
// A 1-bit picture shows its 1 bits in clrFore and its 0 bits in clrBack (the PS's colours
// with DBM_IMAGEATTRS); other pictures show their own colours. DBM_INVERT inverts them.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL *pwrcSrc, const POINTL *pptlDst, LONG clrFore,
                   LONG clrBack, ULONG fl)
{
    GPIPS *ps = GpiPSFromHandle(hpsDst);
    BMIMAGE *bm = BmFromHandle(hbm);
    if (!ps || !bm || !pptlDst)
        return FALSE;
    const GPIBMPIMAGE &img = bm->image;
    RECTL src = BmSourceRect(img, pwrcSrc);
    BMCOLOURS colours = {0, 0, (fl & DBM_INVERT) ? 0xFFFFFFu : 0u};
    if (!img.bits.empty())
    {
        if (fl & DBM_IMAGEATTRS)
        {
            clrFore = ps->color;
            clrBack = ps->backColor;
        }
        if (!GpiIsValidColor(clrFore) || !GpiIsValidColor(clrBack))
            return FALSE;
        colours.fore = GpiColorToRGB(GpiResolveColor(clrFore, CLR_NEUTRAL));
        colours.back = GpiColorToRGB(GpiResolveColor(clrBack, CLR_BACKGROUND));
    }
    if (src.xLeft >= src.xRight || src.yBottom >= src.yTop || !ps->fb)
        return TRUE;

    RECTL dev = BmDeviceRect(ps, pptlDst, fl, src.xRight - src.xLeft, src.yTop - src.yBottom);
    if ((int64_t)dev.xRight - dev.xLeft <= 0 || (int64_t)dev.yTop - dev.yBottom <= 0)
        return TRUE;
    RECTL pieces[GPI_MAX_CLIP];
    int n = GpiEffectiveClip(ps, &dev, pieces, GPI_MAX_CLIP, true);
    for (int i = 0; i < n; i++)
        BmDrawPiece(ps, *bm, src, dev, pieces[i], colours);
    return TRUE;
}
