// The system font: one sans-serif face, DejaVu Sans where Debian puts it or else found with
// fontconfig, rasterised by FreeType into 8-bit coverage glyphs that are cached per character
// box and character. This is the only file that sees FreeType and fontconfig; the rest of the
// layer asks for glyphs and metrics.
#include "gpiinternal.h"
#include "cp437.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

// Character boxes are rendered between 1 and 512 pixels (26.6 units).
static const LONG FNT_MIN_26_6 = 64;
static const LONG FNT_MAX_26_6 = 512 * 64;

struct FNTSIZE                          // one character box of the face
{
    LONG        x26, y26;               // pixel size, 26.6
    FONTMETRICS metrics;
    std::unique_ptr<GPIGLYPH> glyphs[256]; // by code page 437 byte; null until rendered
};

static bool       FntTried;             // initialisation was attempted (it is not retried)
static FT_Library FntLib;
static FT_Face    FntFace;              // null: no font found, glyphs are empty
static uint64_t   FntFaceSizeKey;       // the size FntFace is set to, 0 none
static std::unordered_map<uint64_t, std::unique_ptr<FNTSIZE>> FntSizes;
static FNTSIZE   *FntLastSize;          // the size asked for last: most calls repeat it

// fontconfig is needed only where the preferred face is not at its usual place, so it is
// loaded then, not with the program: a start spares the loading of it and of its XML parser.
struct FNTFC
{
    decltype(&FcInit)                          init;
    decltype(&FcNameParse)                     nameParse;
    decltype(&FcPatternAddBool)                patternAddBool;
    decltype(&FcConfigSubstitute)              configSubstitute;
    decltype(&FcDefaultSubstitute)             defaultSubstitute;
    decltype(&FcFontMatch)                     fontMatch;
    decltype(&FcPatternDestroy)                patternDestroy;
    decltype(&FcPatternGetString)              patternGetString;
    decltype(&FcPatternGetInteger)             patternGetInteger;
    decltype(&FcConfigCreate)                  configCreate;
    decltype(&FcConfigParseAndLoadFromMemory)  configParseAndLoadFromMemory;
    decltype(&FcConfigBuildFonts)              configBuildFonts;
    decltype(&FcConfigDestroy)                 configDestroy;
};

static FNTFC FntFc;

// Loads fontconfig and finds its functions; false when it or any of them is missing. The
// library stays loaded: fontconfig keeps state of its own for the life of the process.
static bool FntLoadFontconfig(void)
{
    static int loaded = -1;
    if (loaded >= 0)
        return loaded == 1;
    loaded = 0;
    void *lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    struct
    {
        void      **slot;
        const char *name;
    } const symbols[] = {
        {(void **)&FntFc.init, "FcInit"},
        {(void **)&FntFc.nameParse, "FcNameParse"},
        {(void **)&FntFc.patternAddBool, "FcPatternAddBool"},
        {(void **)&FntFc.configSubstitute, "FcConfigSubstitute"},
        {(void **)&FntFc.defaultSubstitute, "FcDefaultSubstitute"},
        {(void **)&FntFc.fontMatch, "FcFontMatch"},
        {(void **)&FntFc.patternDestroy, "FcPatternDestroy"},
        {(void **)&FntFc.patternGetString, "FcPatternGetString"},
        {(void **)&FntFc.patternGetInteger, "FcPatternGetInteger"},
        {(void **)&FntFc.configCreate, "FcConfigCreate"},
        {(void **)&FntFc.configParseAndLoadFromMemory, "FcConfigParseAndLoadFromMemory"},
        {(void **)&FntFc.configBuildFonts, "FcConfigBuildFonts"},
        {(void **)&FntFc.configDestroy, "FcConfigDestroy"},
    };
    for (const auto &sym : symbols)
        if (!(*sym.slot = dlsym(lib, sym.name)))
        {
            dlclose(lib);
            return false;
        }
    loaded = 1;
    return true;
}

// Finds fontconfig's best match for a family in a configuration (null: the current one).
// With wantFamily, only a match of that very family counts. Returns 0 and the face's path
// and index on success.
static int FntFindFile(FcConfig *config, const char *family, const char *wantFamily, char *path,
                       size_t pathSize, int *index)
{
    FcPattern *pat = FntFc.nameParse((const FcChar8 *)family);
    if (!pat)
        return 1;
    FntFc.patternAddBool(pat, FC_SCALABLE, FcTrue);
    FntFc.configSubstitute(config, pat, FcMatchPattern);
    FntFc.defaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern *match = FntFc.fontMatch(config, pat, &res);
    FntFc.patternDestroy(pat);
    if (!match)
        return 1;
    FcChar8 *file = nullptr;
    FcChar8 *found = nullptr;
    int rc = 1;
    bool familyOk = !wantFamily || (FntFc.patternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found &&
                                    strcmp((const char *)found, wantFamily) == 0);
    if (familyOk && FntFc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    {
        snprintf(path, pathSize, "%s", (const char *)file);
        if (FntFc.patternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
        rc = 0;
    }
    FntFc.patternDestroy(match);
    return rc;
}

// Opens a scalable face of a file with a Unicode character map as the system face.
static int FntOpenFace(const char *path, int index)
{
    FT_Face face = nullptr;
    if (FT_New_Face(FntLib, path, index, &face) != 0)
        return 1;
    if (!FT_IS_SCALABLE(face))
    {
        FT_Done_Face(face);
        return 1;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FntFace = face;
    return 0;
}

// The font directories and caches of the standard configuration, without its matching
// rules: enough to find a face by its exact family name.
static const char FNT_DIRS_CONFIG[] =
    "<?xml version=\"1.0\"?>\n"
    "<fontconfig>\n"
    "  <dir>/usr/share/fonts</dir>\n"
    "  <dir>/usr/local/share/fonts</dir>\n"
    "  <dir prefix=\"xdg\">fonts</dir>\n"
    "  <dir>~/.fonts</dir>\n"
    "  <cachedir>/var/cache/fontconfig</cachedir>\n"
    "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
    "  <cachedir>~/.fontconfig</cachedir>\n"
    "</fontconfig>\n";

// The preferred family found through a configuration of the font directories alone. Loading
// the whole configuration (dozens of XML files of substitution rules) costs more than all the
// rest of a start, and an exact family name needs none of its rules; the match is taken only
// when it is that family, so anything else goes to the full configuration.
static int FntOpenPreferredCheaply(const char *family)
{
    FcConfig *config = FntFc.configCreate();
    if (!config)
        return 1;
    int rc = 1;
    char path[1024];
    int index = 0;
    if (FntFc.configParseAndLoadFromMemory(config, (const FcChar8 *)FNT_DIRS_CONFIG, FcFalse) &&
        FntFc.configBuildFonts(config) &&
        FntFindFile(config, family, family, path, sizeof path, &index) == 0)
        rc = FntOpenFace(path, index);
    FntFc.configDestroy(config);
    return rc;
}

// Where Debian's fonts-dejavu-core puts the preferred face: opened straight away, it spares
// the start-up fontconfig's reading of every font directory and cache. Anywhere else the
// face is found through fontconfig as below.
static const char FNT_PREFERRED_FILE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
static const char *FntPreferredFile = FNT_PREFERRED_FILE;

void GpiSetPreferredFontFile(const char *path)
{
    FntPreferredFile = path ? path : FNT_PREFERRED_FILE;
}

int GpiInitFonts(void)
{
    if (FntTried)
        return FntFace ? 0 : 1;
    FntTried = true;
    if (FT_Init_FreeType(&FntLib) != 0)
    {
        FntLib = nullptr;
        return 1;
    }
    // The face asked for by name, else fontconfig's choice for a sans-serif face.
    static const char *const families[] = {"DejaVu Sans", "sans-serif"};
    // fontconfig's configuration parser loses a few bytes of each configuration it loads;
    // they are not ours to free, so the leak checker is told to ignore them.
    if (FntOpenFace(FntPreferredFile, 0) == 0)
        return 0;
    if (!FntLoadFontconfig())
        return 1;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    bool cheap = FntOpenPreferredCheaply(families[0]) == 0;
    FcBool fcOk = cheap || FntFc.init();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    if (cheap)
        return 0;
    if (!fcOk)
        return 1;
    for (const char *family : families)
    {
        char path[1024];
        int index = 0;
        if (FntFindFile(nullptr, family, nullptr, path, sizeof path, &index) == 0 && FntOpenFace(path, index) == 0)
            return 0;
    }
    return 1;
}

void GpiTermFonts(void)
{
    FntSizes.clear();
    FntLastSize = nullptr;
    if (FntFace)
        FT_Done_Face(FntFace);
    if (FntLib)
        FT_Done_FreeType(FntLib);
    FntFace = nullptr;
    FntLib = nullptr;
    FntFaceSizeKey = 0;
    FntTried = false;
}

static LONG FntClamp26(FIXED v)
{
    int64_t a = v < 0 ? -(int64_t)v : (int64_t)v;
    int64_t x = (a + 512) >> 10;                    // 16.16 to 26.6, rounded
    if (x < FNT_MIN_26_6)
        x = FNT_MIN_26_6;
    if (x > FNT_MAX_26_6)
        x = FNT_MAX_26_6;
    return (LONG)x;
}

static bool FntSetFaceSize(const FNTSIZE *sz)
{
    if (!FntFace)
        return false;
    uint64_t key = ((uint64_t)sz->x26 << 32) | (uint32_t)sz->y26;
    if (FntFaceSizeKey == key)
        return true;
    if (FT_Set_Char_Size(FntFace, sz->x26, sz->y26, 72, 72) != 0)
        return false;
    FntFaceSizeKey = key;
    return true;
}

static LONG FntRound(double v)
{
    return (LONG)std::lround(v);
}

static void FntCopyName(char *dst, const char *src)
{
    snprintf(dst, FACESIZE, "%s", src ? src : "");
}

// The fields every size has whatever the font: code page, resolution, characters, the em.
static void FntBaseMetrics(FONTMETRICS *fm, double emX, double emY)
{
    memset(fm, 0, sizeof *fm);
    fm->usCodePage = 437;
    fm->lEmHeight = FntRound(emY);
    fm->lEmInc = FntRound(emX);
    fm->sXDeviceRes = 96;
    fm->sYDeviceRes = 96;
    fm->sFirstChar = 1;
    fm->sLastChar = 255;
    fm->sDefaultChar = '?';
    fm->sBreakChar = ' ';
    fm->sNominalPointSize = (SHORT)FntRound(emY * 720.0 / 96.0);
    fm->sMinimumPointSize = fm->sNominalPointSize;
    fm->sMaximumPointSize = fm->sNominalPointSize;
    fm->fsDefn = 0x0001;                            // an outline font
    fm->lMatch = 1;
    fm->usWeightClass = 400;
    fm->usWidthClass = 5;
}

// The font's OS/2 table: average width, x-height, super- and subscripts, strikeout, class.
// sx and sy scale font units to pixels in each direction.
template <typename ScaleX, typename ScaleY>
static void FntOs2Metrics(FONTMETRICS *fm, const TT_OS2 *os2, ScaleX sx, ScaleY sy)
{
    fm->lAveCharWidth = sx(os2->xAvgCharWidth);
    if (os2->version >= 2 && os2->sxHeight > 0)
        fm->lXHeight = sy(os2->sxHeight);
    if (os2->ySuperscriptYSize > 0 && os2->ySuperscriptXSize > 0)
    {
        fm->lSuperscriptXSize = sx(os2->ySuperscriptXSize);
        fm->lSuperscriptYSize = sy(os2->ySuperscriptYSize);
        fm->lSuperscriptXOffset = sx(os2->ySuperscriptXOffset);
        fm->lSuperscriptYOffset = sy(os2->ySuperscriptYOffset);
    }
    if (os2->ySubscriptYSize > 0 && os2->ySubscriptXSize > 0)
    {
        fm->lSubscriptXSize = sx(os2->ySubscriptXSize);
        fm->lSubscriptYSize = sy(os2->ySubscriptYSize);
        fm->lSubscriptXOffset = sx(os2->ySubscriptXOffset);
        fm->lSubscriptYOffset = sy(os2->ySubscriptYOffset);
    }
    if (os2->yStrikeoutSize > 0)
    {
        fm->lStrikeoutSize = sy(os2->yStrikeoutSize);
        fm->lStrikeoutPosition = sy(os2->yStrikeoutPosition);
    }
    fm->usWeightClass = os2->usWeightClass;
    fm->usWidthClass = os2->usWidthClass;
    fm->fsSelection = os2->fsSelection;
    fm->sFamilyClass = os2->sFamilyClass;
    memcpy(fm->panose, os2->panose, sizeof os2->panose);
}

// The font's own names and tables, at the size set on the face.
static void FntFaceMetrics(FONTMETRICS *fm, FT_Face f, double emX, double emY)
{
    double upem = f->units_per_EM ? f->units_per_EM : 2048;
    auto sx = [&](double v) { return FntRound(v * emX / upem); };
    auto sy = [&](double v) { return FntRound(v * emY / upem); };
    FntCopyName(fm->szFamilyname, f->family_name);
    if (f->style_name && strcmp(f->style_name, "Book") != 0 && strcmp(f->style_name, "Regular") != 0)
        snprintf(fm->szFacename, FACESIZE, "%s %s", f->family_name ? f->family_name : "", f->style_name);
    else
        FntCopyName(fm->szFacename, f->family_name);
    const FT_Size_Metrics &m = f->size->metrics;
    fm->lMaxAscender = (LONG)((m.ascender + 63) >> 6);
    fm->lMaxDescender = (LONG)((-m.descender + 63) >> 6);
    LONG height = (LONG)((m.height + 32) >> 6);
    fm->lMaxBaselineExt = fm->lMaxAscender + fm->lMaxDescender;
    fm->lExternalLeading = height > fm->lMaxBaselineExt ? height - fm->lMaxBaselineExt : 0;
    fm->lMaxCharInc = sx(f->max_advance_width);
    fm->lUnderscoreSize = sy(f->underline_thickness);
    fm->lUnderscorePosition = sy(-f->underline_position);
    const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(f, FT_SFNT_OS2);
    if (os2 && os2->version != 0xFFFF)
        FntOs2Metrics(fm, os2, sx, sy);
}

// No font: plausible proportions, so that layout still works; nothing is drawn.
static void FntStandInMetrics(FONTMETRICS *fm, double emY)
{
    FntCopyName(fm->szFamilyname, "System");
    FntCopyName(fm->szFacename, "System");
    fm->lMaxAscender = FntRound(emY * 0.93);
    fm->lMaxDescender = FntRound(emY * 0.24);
    fm->lMaxBaselineExt = fm->lMaxAscender + fm->lMaxDescender;
    fm->lMaxCharInc = fm->lEmInc;
}

// Values a font does not provide, derived from the em, and those that follow from others.
static void FntDerivedMetrics(FONTMETRICS *fm, double emX, double emY)
{
    if (fm->lAveCharWidth <= 0)
        fm->lAveCharWidth = FntRound(emX * 0.5);
    if (fm->lXHeight <= 0)
        fm->lXHeight = FntRound(emY * 0.53);
    if (fm->lSuperscriptYSize <= 0)
    {
        fm->lSuperscriptXSize = FntRound(emX * 0.6);
        fm->lSuperscriptYSize = FntRound(emY * 0.6);
        fm->lSuperscriptXOffset = 0;
        fm->lSuperscriptYOffset = FntRound(emY * 0.45);
    }
    if (fm->lSubscriptYSize <= 0)
    {
        fm->lSubscriptXSize = FntRound(emX * 0.6);
        fm->lSubscriptYSize = FntRound(emY * 0.6);
        fm->lSubscriptXOffset = 0;
        fm->lSubscriptYOffset = FntRound(emY * 0.15);
    }
    if (fm->lUnderscoreSize <= 0)
        fm->lUnderscoreSize = 1;
    if (fm->lUnderscorePosition <= 0)
        fm->lUnderscorePosition = fm->lMaxDescender > 1 ? fm->lMaxDescender / 2 : 1;
    if (fm->lStrikeoutSize <= 0)
    {
        fm->lStrikeoutSize = fm->lUnderscoreSize;
        fm->lStrikeoutPosition = fm->lXHeight / 2;
    }
    if (fm->lMaxCharInc <= 0)
        fm->lMaxCharInc = fm->lEmInc;
    fm->lInternalLeading = fm->lMaxBaselineExt > fm->lEmHeight ? fm->lMaxBaselineExt - fm->lEmHeight : 0;
    fm->lLowerCaseAscent = fm->lMaxAscender;
    fm->lLowerCaseDescent = fm->lMaxDescender;
}

// Metrics for a size; font units are scaled by the em in pixels of each direction.
static void FntComputeMetrics(FNTSIZE *sz)
{
    FONTMETRICS *fm = &sz->metrics;
    double emX = sz->x26 / 64.0, emY = sz->y26 / 64.0;
    FntBaseMetrics(fm, emX, emY);
    if (FntFace && FntSetFaceSize(sz))
        FntFaceMetrics(fm, FntFace, emX, emY);
    else
        FntStandInMetrics(fm, emY);
    FntDerivedMetrics(fm, emX, emY);
}

static FNTSIZE *FntSizeFor(const SIZEF *box)
{
    LONG x26 = FntClamp26(box->cx), y26 = FntClamp26(box->cy);
    if (FntLastSize && FntLastSize->x26 == x26 && FntLastSize->y26 == y26)
        return FntLastSize;
    GpiInitFonts();
    uint64_t key = ((uint64_t)x26 << 32) | (uint32_t)y26;
    auto it = FntSizes.find(key);
    if (it == FntSizes.end())
    {
        std::unique_ptr<FNTSIZE> sz(new FNTSIZE());
        sz->x26 = x26;
        sz->y26 = y26;
        FntComputeMetrics(sz.get());
        it = FntSizes.emplace(key, std::move(sz)).first;
    }
    FntLastSize = it->second.get();
    return FntLastSize;
}

static void FntRender(FNTSIZE *sz, uint8_t ch, GPIGLYPH *g)
{
    uint32_t cp = Cp437GlyphUnicode(ch);
    if (cp == 0)
        return;                                     // byte 0 draws nothing and takes no room
    if (!FntSetFaceSize(sz))
    {
        g->advance = sz->metrics.lAveCharWidth;
        return;
    }
    FT_UInt index = FT_Get_Char_Index(FntFace, cp);
    if (FT_Load_Glyph(FntFace, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0)
    {
        g->advance = sz->metrics.lAveCharWidth;
        return;
    }
    FT_GlyphSlot slot = FntFace->glyph;
    g->advance = (LONG)((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return;
    const FT_Bitmap &bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || !bm.buffer)
        return;
    g->width = (LONG)bm.width;
    g->height = (LONG)bm.rows;
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->coverage.assign((size_t)g->width * (size_t)g->height, 0);
    for (LONG y = 0; y < g->height; y++)
    {
        const unsigned char *src = bm.pitch >= 0 ? bm.buffer + (ptrdiff_t)y * bm.pitch
                                                 : bm.buffer + (ptrdiff_t)(g->height - 1 - y) * -bm.pitch;
        uint8_t *dst = &g->coverage[(size_t)y * (size_t)g->width];
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            unsigned levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
            for (LONG x = 0; x < g->width; x++)
                dst[x] = levels == 255 ? src[x] : (uint8_t)(src[x] * 255u / levels);
        }
        else if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        {
            for (LONG x = 0; x < g->width; x++)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
    }
}

const GPIGLYPH *GpiFontGlyph(const SIZEF *box, uint8_t ch)
{
    FNTSIZE *sz = FntSizeFor(box);
    std::unique_ptr<GPIGLYPH> &g = sz->glyphs[ch];
    if (!g)
    {
        g.reset(new GPIGLYPH());
        FntRender(sz, ch, g.get());
    }
    return g.get();
}

const FONTMETRICS *GpiFontMetricsAt(const SIZEF *box)
{
    return &FntSizeFor(box)->metrics;
}

LONG GpiSystemCharHeight(void)
{
    SIZEF box = {GPI_DEFAULT_CHARBOX, GPI_DEFAULT_CHARBOX};
    return GpiFontMetricsAt(&box)->lEmHeight;
}

LONG GpiSystemAveCharWidth(void)
{
    SIZEF box = {GPI_DEFAULT_CHARBOX, GPI_DEFAULT_CHARBOX};
    return GpiFontMetricsAt(&box)->lAveCharWidth;
}
