// Makes the splash picture (bitmap 27527) at build time:  make_splash OUTPUT.bmp
// 420 by 390 pixels, 8 bits per pixel, RLE8 compressed, 16 palette entries of which four are
// used (black, grey, blue, white): the product title in white DejaVu Sans Bold with a grey
// shadow, across a blue outlined emblem (a ring holding a balance whose beam carries a
// double arrow of conversion) on black, and "Release 1.0" below.
//
// The letters are rendered by FreeType at their final size with the font's own hinting for
// one-bit output, so stems come out whole pixels wide and alike; the emblem's lines are
// sampled sixteen times a pixel and kept where they cover at least half of it, with every
// straight line a whole number of pixels wide on the pixel grid. Four colours leave no room
// for smoothing, so a clean edge is the best an edge can be here.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const int MS_WIDTH = 420, MS_HEIGHT = 390;
enum : uint8_t { MS_BLACK = 0, MS_GREY = 1, MS_BLUE = 2, MS_WHITE = 3 };
// RGB of the four used entries; the other twelve are black.
const uint32_t MS_PALETTE[4] = {0x000000, 0x808080, 0x2060D0, 0xFFFFFF};

const char *MS_TITLE = "Tarnovelquimbrastone";
const char *MS_RELEASE = "Release 1.0";
const int MS_TITLE_MAX_WIDTH = 388;   // pixels the title may span, shadow included
const int MS_RELEASE_PIXELS = 24;     // the release line's font size
const int MS_SHADOW = 2;              // the shadow's offset right and down
const int MS_HALO = 3;                // black kept around the lettering where it crosses lines

struct MsPicture
{
    std::vector<uint8_t> px = std::vector<uint8_t>((size_t)MS_WIDTH * MS_HEIGHT, MS_BLACK);   // top row first

    void Set(int x, int y, uint8_t c)
    {
        if (x >= 0 && x < MS_WIDTH && y >= 0 && y < MS_HEIGHT)
            px[(size_t)y * MS_WIDTH + (size_t)x] = c;
    }
    uint8_t At(int x, int y) const { return px[(size_t)y * MS_WIDTH + (size_t)x]; }
};

// ---- the emblem: shapes given by "is this point inside", kept where they cover half a pixel

typedef std::function<bool(double x, double y)> MsShape;

void MsFill(MsPicture &pic, const MsShape &inside, int x0, int y0, int x1, int y1, uint8_t colour)
{
    for (int y = std::max(0, y0); y < std::min(MS_HEIGHT, y1); y++)
        for (int x = std::max(0, x0); x < std::min(MS_WIDTH, x1); x++)
        {
            int hits = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            if (hits >= 8)
                pic.Set(x, y, colour);
        }
}

void MsRing(MsPicture &pic, double cx, double cy, double r, double width)
{
    MsFill(pic, [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) <= width / 2; },
           (int)(cx - r - width), (int)(cy - r - width), (int)(cx + r + width) + 2, (int)(cy + r + width) + 2, MS_BLUE);
}

// A line with round ends, of the given width, from (ax, ay) to (bx, by).
void MsLine(MsPicture &pic, double ax, double ay, double bx, double by, double width)
{
    double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    MsShape inside = [=](double x, double y) {
        double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2;
    };
    MsFill(pic, inside, (int)(std::min(ax, bx) - width), (int)(std::min(ay, by) - width),
           (int)(std::max(ax, bx) + width) + 2, (int)(std::max(ay, by) + width) + 2, MS_BLUE);
}

// Straight lines of whole-pixel width on the grid: [x0, x1) by [y0, y1).
void MsBar(MsPicture &pic, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            pic.Set(x, y, MS_BLUE);
}

// A pan: the lower half of an ellipse outline, its rim from cx - rx to cx + rx at y.
void MsPan(MsPicture &pic, double cx, double y, double rx, double ry, double width)
{
    MsShape inside = [=](double px, double py) {
        if (py < y - width / 2)
            return false;
        if (py < y)                                  // the rim
            return std::fabs(px - cx) <= rx + width / 2;
        // distance to the ellipse, close enough for a flat bowl: scale to a circle
        double u = (px - cx) / rx, v = (py - y) / ry;
        double d = std::sqrt(u * u + v * v);
        double scale = std::sqrt((u * u * rx * rx + v * v * ry * ry) / (u * u + v * v + 1e-12));
        return std::fabs(d - 1) * scale <= width / 2;
    };
    MsFill(pic, inside, (int)(cx - rx - width), (int)(y - width), (int)(cx + rx + width) + 2,
           (int)(y + ry + width) + 2, MS_BLUE);
}

void MsArrow(MsPicture &pic, int from, int to, int y, int width)
{
    // the shaft on the grid, the head as two strokes of the same weight
    int half = width / 2;
    MsBar(pic, std::min(from, to), y - half, std::max(from, to) + 1, y - half + width);
    int dir = to > from ? 1 : -1;
    double tipX = to + 0.5, tipY = y - half + width / 2.0;
    MsLine(pic, tipX, tipY, tipX - dir * 14, tipY - 12, width);
    MsLine(pic, tipX, tipY, tipX - dir * 14, tipY + 12, width);
}

void MsDrawEmblem(MsPicture &pic, int cx, int cy)
{
    MsRing(pic, cx, cy, 128, 4);
    MsRing(pic, cx, cy, 119, 2);
    MsBar(pic, cx - 2, cy - 84, cx + 2, cy + 82);         // the post
    MsBar(pic, cx - 90, cy - 72, cx + 90, cy - 68);       // the beam
    MsBar(pic, cx - 46, cy + 82, cx + 46, cy + 86);       // the foot
    MsBar(pic, cx - 8, cy - 90, cx + 8, cy - 84);         // the post's cap
    for (int side : {-1, 1})
    {
        double px = cx + side * 84;
        MsLine(pic, px, cy - 68, px - 28, cy - 22, 2);
        MsLine(pic, px, cy - 68, px + 28, cy - 22, 2);
        MsPan(pic, px, cy - 21, 32, 12, 3);
    }
    MsArrow(pic, cx - 80, cx + 80, cy + 42, 4);
    MsArrow(pic, cx + 80, cx - 80, cy + 64, 4);
}

// ---- the lettering

struct MsFont
{
    FT_Library lib = nullptr;
    FT_Face    face = nullptr;
};

// Finds DejaVu Sans Bold through fontconfig; the picture is drawn in that face or not at all.
std::string MsFindTitleFont()
{
    std::string file;
    if (!FcInit())
        return file;
    FcPattern *want = FcNameParse((const FcChar8 *)"DejaVu Sans:bold");
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result;
    FcPattern *got = FcFontMatch(nullptr, want, &result);
    FcChar8 *family = nullptr, *path = nullptr;
    int weight = 0;
    if (got && FcPatternGetString(got, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(got, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetInteger(got, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        strcmp((const char *)family, "DejaVu Sans") == 0 && weight >= FC_WEIGHT_BOLD)
        file = (const char *)path;
    if (got)
        FcPatternDestroy(got);
    FcPatternDestroy(want);
    FcFini();
    return file;
}

struct MsGlyphs                         // one line of text rendered in one bit a pixel
{
    int width = 0;                      // pixels from the pen's start to the last ink
    int ascent = 0, descent = 0;        // ink above and below the baseline
    std::vector<uint8_t> ink;           // width by (ascent + descent), top row first
};

bool MsRender(MsFont &f, const char *text, int pixels, MsGlyphs *out)
{
    if (FT_Set_Pixel_Sizes(f.face, 0, (FT_UInt)pixels) != 0)
        return false;
    struct Piece { int x, top; FT_Bitmap bm; std::vector<uint8_t> bits; };
    std::vector<Piece> pieces;
    int pen = 0, right = 0, ascent = 0, descent = 0;
    FT_UInt previous = 0;
    for (const char *p = text; *p; p++)
    {
        FT_UInt index = FT_Get_Char_Index(f.face, (unsigned char)*p);
        if (previous && FT_HAS_KERNING(f.face))
        {
            FT_Vector k;
            if (FT_Get_Kerning(f.face, previous, index, FT_KERNING_DEFAULT, &k) == 0)
                pen += (int)(k.x >> 6);
        }
        previous = index;
        if (FT_Load_Glyph(f.face, index, FT_LOAD_TARGET_MONO) != 0 ||
            FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_MONO) != 0)
            return false;
        FT_GlyphSlot g = f.face->glyph;
        Piece piece{pen + g->bitmap_left, g->bitmap_top, g->bitmap, {}};
        int pitch = std::abs(g->bitmap.pitch);
        piece.bits.assign(g->bitmap.buffer, g->bitmap.buffer + (size_t)pitch * g->bitmap.rows);
        if (g->bitmap.width > 0)
        {
            right = std::max(right, piece.x + (int)g->bitmap.width);
            ascent = std::max(ascent, g->bitmap_top);
            descent = std::max(descent, (int)g->bitmap.rows - g->bitmap_top);
        }
        pieces.push_back(std::move(piece));
        pen += (int)(g->advance.x >> 6);
    }
    out->width = right;
    out->ascent = ascent;
    out->descent = descent;
    int rows = ascent + descent;
    out->ink.assign((size_t)right * rows, 0);
    for (const Piece &piece : pieces)
    {
        int pitch = std::abs(piece.bm.pitch);
        for (unsigned r = 0; r < piece.bm.rows; r++)
            for (unsigned c = 0; c < piece.bm.width; c++)
                if (piece.bits[(size_t)r * pitch + c / 8] & (0x80 >> (c % 8)))
                {
                    int x = piece.x + (int)c, y = ascent - piece.top + (int)r;
                    if (x >= 0 && x < right && y >= 0 && y < rows)
                        out->ink[(size_t)y * right + x] = 1;
                }
    }
    return true;
}

// The line centred across the picture with its baseline at y: a black halo, the grey
// shadow, then the white letters.
void MsDrawLine(MsPicture &pic, const MsGlyphs &g, int baseline)
{
    int x0 = (MS_WIDTH - g.width - MS_SHADOW) / 2, y0 = baseline - g.ascent;
    int rows = g.ascent + g.descent;
    auto ink = [&](int x, int y) { return x >= 0 && x < g.width && y >= 0 && y < rows && g.ink[(size_t)y * g.width + x]; };
    for (int y = -MS_HALO; y < rows + MS_SHADOW + MS_HALO; y++)
        for (int x = -MS_HALO; x < g.width + MS_SHADOW + MS_HALO; x++)
        {
            bool near = false;
            for (int dy = -MS_HALO; dy <= MS_HALO && !near; dy++)
                for (int dx = -MS_HALO; dx <= MS_HALO && !near; dx++)
                    near = dx * dx + dy * dy <= MS_HALO * MS_HALO &&
                           (ink(x + dx, y + dy) || ink(x + dx - MS_SHADOW, y + dy - MS_SHADOW));
            if (near)
                pic.Set(x0 + x, y0 + y, MS_BLACK);
        }
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < g.width; x++)
            if (ink(x, y))
                pic.Set(x0 + x + MS_SHADOW, y0 + y + MS_SHADOW, MS_GREY);
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < g.width; x++)
            if (ink(x, y))
                pic.Set(x0 + x, y0 + y, MS_WHITE);
}

// ---- the file

void MsRle8Row(const uint8_t *row, int n, std::vector<uint8_t> &out)
{
    int i = 0;
    while (i < n)
    {
        int run = 1;
        while (i + run < n && run < 255 && row[i + run] == row[i])
            run++;
        if (run >= 3)
        {
            out.push_back((uint8_t)run);
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // literals up to the next run of three or more
        int j = i;
        while (j < n && j - i < 255 && !(j + 2 < n && row[j] == row[j + 1] && row[j] == row[j + 2]))
            j++;
        int count = j - i;
        if (count < 3)
        {
            // an absolute run holds at least three pixels: these go as runs of one
            for (int k = i; k < j; k++)
            {
                out.push_back(1);
                out.push_back(row[k]);
            }
        }
        else
        {
            out.push_back(0);
            out.push_back((uint8_t)count);
            out.insert(out.end(), row + i, row + j);
            if (count % 2)
                out.push_back(0);                    // absolute runs end on a 16-bit boundary
        }
        i = j;
    }
}

void MsPut16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void MsPut32(std::vector<uint8_t> &b, uint32_t v)
{
    MsPut16(b, v & 0xFFFF);
    MsPut16(b, v >> 16);
}

std::vector<uint8_t> MsBmp(const MsPicture &pic)
{
    std::vector<uint8_t> body;
    for (int y = MS_HEIGHT - 1; y >= 0; y--)         // bottom row first
    {
        MsRle8Row(&pic.px[(size_t)y * MS_WIDTH], MS_WIDTH, body);
        body.push_back(0);
        body.push_back(y > 0 ? 0 : 1);               // end of line; after the top row, of picture
    }
    const uint32_t offset = 14 + 40 + 16 * 4;
    std::vector<uint8_t> f;
    f.push_back('B');
    f.push_back('M');
    MsPut32(f, offset + (uint32_t)body.size());
    MsPut32(f, 0);
    MsPut32(f, offset);
    MsPut32(f, 40);
    MsPut32(f, MS_WIDTH);
    MsPut32(f, MS_HEIGHT);
    MsPut16(f, 1);
    MsPut16(f, 8);
    MsPut32(f, 1);                                   // RLE8
    MsPut32(f, (uint32_t)body.size());
    MsPut32(f, 2835);                                // 72 pixels an inch
    MsPut32(f, 2835);
    MsPut32(f, 16);
    MsPut32(f, 4);
    for (int i = 0; i < 16; i++)
    {
        uint32_t rgb = i < 4 ? MS_PALETTE[i] : 0;
        f.push_back((uint8_t)rgb);
        f.push_back((uint8_t)(rgb >> 8));
        f.push_back((uint8_t)(rgb >> 16));
        f.push_back(0);
    }
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: make_splash OUTPUT.bmp\n");
        return 2;
    }
    std::string fontFile = MsFindTitleFont();
    if (fontFile.empty())
    {
        fprintf(stderr, "make_splash: DejaVu Sans Bold is not installed (Debian: fonts-dejavu-core)\n");
        return 1;
    }
    MsFont font;
    if (FT_Init_FreeType(&font.lib) != 0 || FT_New_Face(font.lib, fontFile.c_str(), 0, &font.face) != 0)
    {
        fprintf(stderr, "make_splash: FreeType cannot open %s\n", fontFile.c_str());
        return 1;
    }

    // the largest size at which the title fits its width
    MsGlyphs title, release;
    bool fits = false;
    for (int size = 48; size > 8 && !fits; size--)
    {
        if (!MsRender(font, MS_TITLE, size, &title))
            break;
        fits = title.width > 0 && title.width + MS_SHADOW <= MS_TITLE_MAX_WIDTH;
    }
    bool ok = fits && MsRender(font, MS_RELEASE, MS_RELEASE_PIXELS, &release);
    FT_Done_Face(font.face);
    FT_Done_FreeType(font.lib);
    if (!ok)
    {
        fprintf(stderr, "make_splash: the lettering could not be rendered\n");
        return 1;
    }

    MsPicture pic;
    const int cx = MS_WIDTH / 2, cy = 176;
    MsDrawEmblem(pic, cx, cy);
    MsDrawLine(pic, title, cy + 17);                 // across the emblem, below the pans
    MsDrawLine(pic, release, 356);

    std::vector<uint8_t> bytes = MsBmp(pic);
    FILE *out = fopen(argv[1], "wb");
    if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0)
    {
        fprintf(stderr, "make_splash: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
