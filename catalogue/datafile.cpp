// The reader and writer of the catalogue data file: little-endian records stored back to
// back, each text as an s16 length (counting its NUL) followed by its bytes.
#include "catalogue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

enum
{
    CAT_HEADER_LEN      = 34,       // the header text and its NUL
    CAT_CATALOGUE_SIZE  = 20,
    CAT_TYPE_SIZE       = 40,
    CAT_DERIVATION_SIZE = 12,
    CAT_TERM_SIZE       = 12,
    CAT_UNIT_SIZE       = 32,
    CAT_AUX_SIZE        = 12,
    CAT_PREFIX_SIZE     = 16,
    CAT_MAX_STRING_LEN  = 32767,    // L is an s16
};

// ---------------------------------------------------------------------------------------
// Reading

struct CatReader                    // a cursor over the whole file held in memory
{
    const uint8_t *data;
    size_t         size;
    size_t         pos;             // next byte to read; never beyond size
};

static bool CrHas(const CatReader *r, size_t n)
{
    return r->size - r->pos >= n;
}

static int16_t CrS16At(const uint8_t *p)
{
    return (int16_t)(uint16_t)(p[0] | (p[1] << 8));
}

static double CrDoubleAt(const uint8_t *p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; i--)
        bits = (bits << 8) | p[i];
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

// Reads the stored text at p (the file ending at end): the text stays where it is in the
// file's bytes, which the loaded catalogue keeps (one allocation for every text instead of
// one each). Gives the byte after it, or null for an L of 0 or less, an L running past the
// end of the file, and L bytes that hold no NUL. Texts are walked by a pointer, since each
// one's place depends on the length before it.
static const uint8_t *CrText(const uint8_t *p, const uint8_t *end, char **out)
{
    *out = nullptr;
    if (end - p < 2)
        return nullptr;
    int16_t len = CrS16At(p);
    if (len <= 0 || end - (p + 2) < len)
        return nullptr;
    const uint8_t *bytes = p + 2;
    // A writer ends every text with its NUL at the last byte, so that is checked first;
    // only a text with bytes after its NUL needs the scan.
    if (bytes[len - 1] != 0 && !memchr(bytes, 0, (size_t)len))
        return nullptr;
    *out = (char *)bytes;
    return bytes + len;
}

static int CrString(CatReader *r, char **out)
{
    const uint8_t *next = CrText(r->data + r->pos, r->data + r->size, out);
    if (!next)
        return 1;
    r->pos = (size_t)(next - r->data);
    return 0;
}

// Checks that count records of recordSize bytes follow and allocates zeroed storage for
// count elements of elemSize; a count of 0 gets no storage. Checking the bytes first keeps a
// forged count from asking for memory the file cannot fill.
static int CrArray(const CatReader *r, int16_t count, size_t recordSize, size_t elemSize, void **out)
{
    *out = nullptr;
    if (count < 0 || !CrHas(r, (size_t)count * recordSize))
        return 1;
    if (count == 0)
        return 0;
    *out = calloc((size_t)count, elemSize);
    return *out ? 0 : 1;
}

static int CrHeader(CatReader *r)
{
    char *text = nullptr;
    if (CrString(r, &text))
        return 1;
    return strcmp(text, CATALOGUE_HEADER_TEXT) ? 1 : 0;
}

static UnitRef CrUnitRefAt(const uint8_t *p)
{
    UnitRef ref;
    ref.prefix = CrS16At(p);
    ref.unit = CrS16At(p + 2);
    return ref;
}

// The fields of a QuantityType record; every reference field is ignored and left null.
static void CrTypeRecord(const uint8_t *p, QuantityType *type)
{
    type->nameCount = CrS16At(p + 4);
    type->currentName = CrS16At(p + 6);
    type->derivationCount = CrS16At(p + 12);
    type->sourceDerivation = CrS16At(p + 20);
    type->targetDerivation = CrS16At(p + 22);
    type->unitCount = CrS16At(p + 24);
    type->sourceRootUnit = CrUnitRefAt(p + 32);
    type->targetRootUnit = CrUnitRefAt(p + 36);
}

// Places count elements of elemSize at *cursor in the block of a catalogue's arrays (none
// for a count of 0), zeroed if asked, once the bytes of count records of recordSize are there.
static int CrPlace(const CatReader *r, int16_t count, size_t recordSize, size_t elemSize, bool zeroed,
                   uint8_t **cursor, void **out)
{
    *out = nullptr;
    if (count < 0 || !CrHas(r, (size_t)count * recordSize))
        return 1;
    if (count > 0)
    {
        *out = *cursor;
        *cursor += (size_t)count * elemSize;
        if (zeroed)
            memset(*out, 0, (size_t)count * elemSize);
    }
    return 0;
}

// The names and units arrays of every type go in one block, whose size the type records
// give: one allocation instead of two a type. A name takes at least 3 bytes of the file and
// a unit its record and two texts, so counts the rest of the file cannot hold are refused
// before anything is allocated.
static int CrTypeArrays(const CatReader *r, Catalogue *cat)
{
    uint64_t names = 0, units = 0;
    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        if (cat->types[t].nameCount < 0 || cat->types[t].unitCount < 0)
            return 1;
        names += (uint64_t)cat->types[t].nameCount;
        units += (uint64_t)cat->types[t].unitCount;
    }
    if (names * 3 + units * (CAT_UNIT_SIZE + 6) > r->size - r->pos)
        return 1;
    size_t bytes = (size_t)names * sizeof(char *) + (size_t)units * sizeof(Unit);
    if (bytes == 0)
        return 0;
    cat->arrays = malloc(bytes);
    return cat->arrays ? 0 : 1;
}

static int CrTypeBlock(CatReader *r, QuantityType *type, uint8_t **cursor)
{
    if (CrString(r, &type->symbol))
        return 1;

    // names are zeroed, so that a release after a failure reads no text that was never set
    if (CrPlace(r, type->nameCount, 2, sizeof(char *), true, cursor, (void **)&type->names))
        return 1;
    for (int16_t n = 0; n < type->nameCount; n++)
        if (CrString(r, &type->names[n]))
            return 1;

    if (CrArray(r, type->derivationCount, CAT_DERIVATION_SIZE, sizeof(Derivation),
                (void **)&type->derivations))
        return 1;
    for (int16_t d = 0; d < type->derivationCount; d++)
    {
        const uint8_t *p = r->data + r->pos;
        type->derivations[d].termCount = CrS16At(p);
        memcpy(type->derivations[d].reserved, p + 8, 4);
        r->pos += CAT_DERIVATION_SIZE;
    }
    for (int16_t d = 0; d < type->derivationCount; d++)
    {
        Derivation *der = &type->derivations[d];
        if (CrArray(r, der->termCount, CAT_TERM_SIZE, sizeof(DerivationTerm), (void **)&der->terms))
            return 1;
        for (int16_t t = 0; t < der->termCount; t++)
        {
            const uint8_t *p = r->data + r->pos;
            der->terms[t].typeIndex = CrS16At(p);
            der->terms[t].sourceUnit = CrUnitRefAt(p + 2);
            der->terms[t].targetUnit = CrUnitRefAt(p + 6);
            der->terms[t].exponent = CrS16At(p + 10);
            r->pos += CAT_TERM_SIZE;
        }
    }

    // The units are the bulk of a catalogue: they are not zeroed, as every field is set here;
    // should the file end early, the unit that failed and those after it are given no texts
    // or aux records, so that the catalogue is released cleanly.
    if (CrPlace(r, type->unitCount, CAT_UNIT_SIZE, sizeof(Unit), false, cursor, (void **)&type->units))
        return 1;
    // Each unit's record and its texts are read in one step: the records lie at places known
    // beforehand, so they are taken while the walk through the texts waits for each length.
    const uint8_t *rec = r->data + r->pos, *end = r->data + r->size;
    const uint8_t *p = rec + (size_t)type->unitCount * CAT_UNIT_SIZE;
    for (int16_t u = 0; u < type->unitCount; u++, rec += CAT_UNIT_SIZE)
    {
        Unit *unit = &type->units[u];
        unit->aFactor = CrDoubleAt(rec + 8);
        unit->bFactor = CrDoubleAt(rec + 16);
        unit->noPrefix = rec[24];
        unit->auxCount = CrS16At(rec + 26);
        unit->aux = nullptr;
        bool ok = (p = CrText(p, end, &unit->name)) && (p = CrText(p, end, &unit->symbol));
        if (ok && unit->auxCount != 0)
        {
            // aux records are rare: they go through the reader
            r->pos = (size_t)(p - r->data);
            ok = CrArray(r, unit->auxCount, CAT_AUX_SIZE, sizeof(UnitAuxRecord), (void **)&unit->aux) == 0;
            if (ok)
            {
                memcpy(unit->aux, p, (size_t)unit->auxCount * CAT_AUX_SIZE);
                p += (size_t)unit->auxCount * CAT_AUX_SIZE;
            }
        }
        if (!ok)
        {
            for (int16_t v = u; v < type->unitCount; v++)
            {
                type->units[v].name = type->units[v].symbol = nullptr;
                type->units[v].aux = nullptr;
                type->units[v].auxCount = 0;
            }
            return 1;
        }
    }
    r->pos = (size_t)(p - r->data);
    return 0;
}

static int CrPrefixes(CatReader *r, Catalogue *cat)
{
    if (CrArray(r, cat->prefixCount, CAT_PREFIX_SIZE, sizeof(Prefix), (void **)&cat->prefixes))
        return 1;
    for (int16_t p = 0; p < cat->prefixCount; p++)
    {
        cat->prefixes[p].factor = CrDoubleAt(r->data + r->pos + 8);
        r->pos += CAT_PREFIX_SIZE;
    }
    for (int16_t p = 0; p < cat->prefixCount; p++)
        if (CrString(r, &cat->prefixes[p].name) || CrString(r, &cat->prefixes[p].symbol))
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Invariants: a catalogue that passes may be indexed directly by every reader.

static bool CatIndexOk(int16_t index, int16_t count)
{
    return index >= 0 && index < count;
}

// A negative half means "none"; a non-negative one must lie inside its array.
static bool CatRefOk(UnitRef ref, int16_t prefixCount, int16_t unitCount)
{
    return (ref.prefix < 0 || ref.prefix < prefixCount) && (ref.unit < 0 || ref.unit < unitCount);
}

static bool CatTextOk(bool checkTexts, const char *text)
{
    return !checkTexts || (text && strlen(text) < CAT_MAX_STRING_LEN);
}

// Checks the counts and every index of the catalogue, and with checkTexts that every text
// exists and fits a stored length and that every unit's aux records are there (the reader
// has already made sure of these, unit by unit). 0 when all hold.
static int CatCheck(const Catalogue *cat, bool checkTexts)
{
    if (cat->typeCount < 0 || cat->prefixCount < 0)
        return 1;
    if ((cat->typeCount > 0 && !cat->types) || (cat->prefixCount > 0 && !cat->prefixes))
        return 1;
    if (cat->typeCount > 0 && !CatIndexOk(cat->currentType, cat->typeCount))
        return 1;

    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        const QuantityType *type = &cat->types[t];
        if (!CatTextOk(checkTexts, type->symbol))
            return 1;
        if (type->nameCount < 0 || type->derivationCount < 0 || type->unitCount < 0)
            return 1;
        if ((type->nameCount > 0 && !type->names) ||
            (type->derivationCount > 0 && !type->derivations) ||
            (type->unitCount > 0 && !type->units))
            return 1;
        // A type without names shows none, so its currentName is never read.
        if (type->nameCount > 0 && !CatIndexOk(type->currentName, type->nameCount))
            return 1;
        for (int16_t n = 0; n < type->nameCount; n++)
            if (!CatTextOk(checkTexts, type->names[n]))
                return 1;
        // A type without derivations is in the Root form whatever its indices hold.
        if (type->derivationCount > 0 &&
            (type->sourceDerivation >= type->derivationCount ||
             type->targetDerivation >= type->derivationCount))
            return 1;
        if (!CatRefOk(type->sourceRootUnit, cat->prefixCount, type->unitCount) ||
            !CatRefOk(type->targetRootUnit, cat->prefixCount, type->unitCount))
            return 1;

        for (int16_t d = 0; d < type->derivationCount; d++)
        {
            const Derivation *der = &type->derivations[d];
            if (der->termCount < 0 || der->termCount > CATALOGUE_MAX_TERMS ||
                (der->termCount > 0 && !der->terms))
                return 1;
            for (int16_t i = 0; i < der->termCount; i++)
            {
                const DerivationTerm *term = &der->terms[i];
                if (!CatIndexOk(term->typeIndex, cat->typeCount))
                    return 1;
                int16_t units = cat->types[term->typeIndex].unitCount;
                if (!CatRefOk(term->sourceUnit, cat->prefixCount, units) ||
                    !CatRefOk(term->targetUnit, cat->prefixCount, units))
                    return 1;
            }
        }
        for (int16_t u = 0; checkTexts && u < type->unitCount; u++)
        {
            const Unit *unit = &type->units[u];
            if (!CatTextOk(checkTexts, unit->name) || !CatTextOk(checkTexts, unit->symbol))
                return 1;
            if (unit->auxCount < 0 || (unit->auxCount > 0 && !unit->aux))
                return 1;
        }
    }
    for (int16_t p = 0; p < cat->prefixCount; p++)
        if (!CatTextOk(checkTexts, cat->prefixes[p].name) || !CatTextOk(checkTexts, cat->prefixes[p].symbol))
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Loading

static void CatSetEmpty(Catalogue *cat)
{
    memset(cat, 0, sizeof *cat);
    cat->currentType = -1;
}

// Reads the whole file into one allocation; *size receives its length. The file is opened
// without blocking, so that a pipe named like the data file cannot hold the program, and
// only a regular file within the size limit is read.
static CatalogueFault CatReadFile(const char *path, uint8_t **data, size_t *size)
{
    *data = nullptr;
    *size = 0;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? CATALOGUE_NOT_FOUND : CATALOGUE_UNREADABLE;
    struct stat st;
    CatalogueFault fault = CATALOGUE_LOADED;
    if (fstat(fd, &st) != 0)
        fault = CATALOGUE_UNREADABLE;
    else if (!S_ISREG(st.st_mode))
        fault = CATALOGUE_NOT_REGULAR;
    else if ((uintmax_t)st.st_size > CATALOGUE_MAX_FILE_SIZE)
        fault = CATALOGUE_TOO_LARGE;
    // One byte more than the file holds, so that its end is seen in one read; a file that
    // grew meanwhile is still read no further than one byte past the limit.
    size_t capacity = fault ? 0 : (size_t)st.st_size + 1;
    uint8_t *buf = fault ? nullptr : (uint8_t *)malloc(capacity);
    if (!fault && !buf)
        fault = CATALOGUE_UNREADABLE;
    size_t used = 0;
    while (!fault)
    {
        if (used == capacity)
        {
            if (capacity > CATALOGUE_MAX_FILE_SIZE)
            {
                fault = CATALOGUE_TOO_LARGE;
                break;
            }
            size_t grown = std::min<size_t>(capacity * 2, (size_t)CATALOGUE_MAX_FILE_SIZE + 1);
            uint8_t *more = (uint8_t *)realloc(buf, grown);
            if (!more)
            {
                fault = CATALOGUE_UNREADABLE;
                break;
            }
            buf = more;
            capacity = grown;
        }
        ssize_t got = read(fd, buf + used, capacity - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fault = CATALOGUE_UNREADABLE;
        else if (got == 0)
            break;
        else
            used += (size_t)got;
    }
    if (!fault && used > CATALOGUE_MAX_FILE_SIZE)
        fault = CATALOGUE_TOO_LARGE;
    int err = errno;                // the reason of a file that cannot be read, for the caller
    close(fd);
    if (fault)
    {
        free(buf);
        errno = err;
        return fault;
    }
    *data = buf;
    *size = used;
    return CATALOGUE_LOADED;
}

// Everything after the header.
static int CatParseBody(CatReader *r, Catalogue *cat)
{
    if (!CrHas(r, CAT_CATALOGUE_SIZE))
        return 1;
    const uint8_t *p = r->data + r->pos;
    cat->typeCount = CrS16At(p);
    cat->currentType = CrS16At(p + 8);
    cat->prefixCount = CrS16At(p + 10);
    memcpy(cat->reserved, p + 16, 4);
    r->pos += CAT_CATALOGUE_SIZE;

    // The releaser walks only arrays that exist, so a failure anywhere below leaves a
    // catalogue that ReleaseCatalogue frees whole: arrays are zeroed when allocated and
    // every text or array not yet read is still null.
    if (CrArray(r, cat->typeCount, CAT_TYPE_SIZE, sizeof(QuantityType), (void **)&cat->types))
        return 1;
    for (int16_t t = 0; t < cat->typeCount; t++)
    {
        CrTypeRecord(r->data + r->pos, &cat->types[t]);
        r->pos += CAT_TYPE_SIZE;
    }
    if (CrTypeArrays(r, cat))
        return 1;
    uint8_t *cursor = (uint8_t *)cat->arrays;
    for (int16_t t = 0; t < cat->typeCount; t++)
        if (CrTypeBlock(r, &cat->types[t], &cursor))
            return 1;
    if (CrPrefixes(r, cat))
        return 1;
    return CatCheck(cat, false);
}

static CatalogueFault CatParse(CatReader *r, Catalogue *cat)
{
    if (CrHeader(r))
        return CATALOGUE_NOT_CATALOGUE;
    return CatParseBody(r, cat) ? CATALOGUE_DAMAGED : CATALOGUE_LOADED;
}

static int CatReport(CatalogueFault *out, CatalogueFault fault)
{
    if (out)
        *out = fault;
    return fault == CATALOGUE_LOADED ? 0 : 1;
}

int LoadCatalogueFile(Catalogue *cat, const char *path, CatalogueFault *fault)
{
    if (!cat)
        return CatReport(fault, CATALOGUE_UNREADABLE);
    CatSetEmpty(cat);
    if (!path)
        return CatReport(fault, CATALOGUE_NOT_FOUND);
    uint8_t *data = nullptr;
    size_t size = 0;
    CatalogueFault f = CatReadFile(path, &data, &size);
    if (f)
        return CatReport(fault, f);

    // The catalogue owns the file's bytes from here on: its texts point into them.
    cat->storage = data;
    CatReader reader = {data, size, 0};
    f = CatParse(&reader, cat);
    if (f)
    {
        ReleaseCatalogue(cat);
        CatSetEmpty(cat);
    }
    return CatReport(fault, f);
}

// ---------------------------------------------------------------------------------------
// Writing. The file is laid out in memory first: one pass with no buffer measures it, a
// second pass fills a buffer of that size. Reference and padding fields are written as zeros.

struct CatWriter
{
    uint8_t *data;                  // nullptr while measuring
    size_t   pos;                   // bytes laid out so far
};

static void CwBytes(CatWriter *w, const void *bytes, size_t n)
{
    if (w->data && n)
        memcpy(w->data + w->pos, bytes, n);
    w->pos += n;
}

static void CwZeros(CatWriter *w, size_t n)
{
    if (w->data)
        memset(w->data + w->pos, 0, n);
    w->pos += n;
}

static void CwS16(CatWriter *w, int16_t v)
{
    uint8_t b[2] = {(uint8_t)((uint16_t)v & 0xFF), (uint8_t)((uint16_t)v >> 8)};
    CwBytes(w, b, 2);
}

static void CwDouble(CatWriter *w, double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    uint8_t b[8];
    for (int i = 0; i < 8; i++)
        b[i] = (uint8_t)(bits >> (8 * i));
    CwBytes(w, b, 8);
}

static void CwUnitRef(CatWriter *w, UnitRef ref)
{
    CwS16(w, ref.prefix);
    CwS16(w, ref.unit);
}

// Every text is stored with L = its length + 1; CatCheck has made sure that fits an s16.
static void CwString(CatWriter *w, const char *text)
{
    size_t len = strlen(text) + 1;
    CwS16(w, (int16_t)len);
    CwBytes(w, text, len);
}

static void CwTypeRecord(CatWriter *w, const QuantityType *type)
{
    CwZeros(w, 4);
    CwS16(w, type->nameCount);
    CwS16(w, type->currentName);
    CwZeros(w, 4);
    CwS16(w, type->derivationCount);
    CwZeros(w, 2 + 4);
    CwS16(w, type->sourceDerivation);
    CwS16(w, type->targetDerivation);
    CwS16(w, type->unitCount);
    CwZeros(w, 2 + 4);
    CwUnitRef(w, type->sourceRootUnit);
    CwUnitRef(w, type->targetRootUnit);
}

static void CwTypeBlock(CatWriter *w, const QuantityType *type)
{
    CwString(w, type->symbol);
    for (int16_t n = 0; n < type->nameCount; n++)
        CwString(w, type->names[n]);
    for (int16_t d = 0; d < type->derivationCount; d++)
    {
        CwS16(w, type->derivations[d].termCount);
        CwZeros(w, 2 + 4);
        CwBytes(w, type->derivations[d].reserved, 4);
    }
    for (int16_t d = 0; d < type->derivationCount; d++)
    {
        const Derivation *der = &type->derivations[d];
        for (int16_t t = 0; t < der->termCount; t++)
        {
            CwS16(w, der->terms[t].typeIndex);
            CwUnitRef(w, der->terms[t].sourceUnit);
            CwUnitRef(w, der->terms[t].targetUnit);
            CwS16(w, der->terms[t].exponent);
        }
    }
    for (int16_t u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        CwZeros(w, 8);
        CwDouble(w, unit->aFactor);
        CwDouble(w, unit->bFactor);
        CwBytes(w, &unit->noPrefix, 1);
        CwZeros(w, 1);
        CwS16(w, unit->auxCount);
        CwZeros(w, 4);
    }
    for (int16_t u = 0; u < type->unitCount; u++)
    {
        const Unit *unit = &type->units[u];
        CwString(w, unit->name);
        CwString(w, unit->symbol);
        if (unit->auxCount > 0)
            CwBytes(w, unit->aux, (size_t)unit->auxCount * CAT_AUX_SIZE);
    }
}

static void CwCatalogue(CatWriter *w, const Catalogue *cat)
{
    CwString(w, CATALOGUE_HEADER_TEXT);
    CwS16(w, cat->typeCount);
    CwZeros(w, 2 + 4);
    CwS16(w, cat->currentType);
    CwS16(w, cat->prefixCount);
    CwZeros(w, 4);
    CwBytes(w, cat->reserved, 4);
    for (int16_t t = 0; t < cat->typeCount; t++)
        CwTypeRecord(w, &cat->types[t]);
    for (int16_t t = 0; t < cat->typeCount; t++)
        CwTypeBlock(w, &cat->types[t]);
    for (int16_t p = 0; p < cat->prefixCount; p++)
    {
        CwZeros(w, 8);
        CwDouble(w, cat->prefixes[p].factor);
    }
    for (int16_t p = 0; p < cat->prefixCount; p++)
    {
        CwString(w, cat->prefixes[p].name);
        CwString(w, cat->prefixes[p].symbol);
    }
}

static int CatWriteAll(int fd, const uint8_t *data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 1;
        done += (size_t)n;
    }
    return 0;
}

// The permissions a newly created file gets (0666 less the umask), or the old file's.
static mode_t CatFileMode(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the bytes to a temporary file beside path and renames it over path, so that the
// old file stays whole until the new one is complete. Any failure removes the temporary file.
static int CatReplaceFile(const char *path, const uint8_t *data, size_t size)
{
    char tmp[PATH_MAX];
    int n = snprintf(tmp, sizeof tmp, "%s.tmpXXXXXX", path);
    if (n < 0 || (size_t)n >= sizeof tmp)
    {
        errno = ENAMETOOLONG;
        return 1;
    }
    mode_t mode = CatFileMode(path);
    int fd = mkstemp(tmp);
    if (fd < 0)
        return 1;
    int rc = CatWriteAll(fd, data, size);
    if (rc == 0 && fchmod(fd, mode) != 0)
        rc = 1;
    if (rc == 0 && fsync(fd) != 0)
        rc = 1;
    if (close(fd) != 0)
        rc = 1;
    if (rc == 0 && rename(tmp, path) != 0)
        rc = 1;
    if (rc)
    {
        int err = errno;            // the caller reports the reason of the failed step
        unlink(tmp);
        errno = err;
    }
    return rc;
}

int StoreCatalogueFile(Catalogue *cat, uint8_t keep, const char *path)
{
    // A catalogue the reader would refuse is not written: storing it would report success
    // for a file that can never be loaded.
    if (!cat || !path || CatCheck(cat, true))
        return 1;
    CatWriter measure = {nullptr, 0};
    CwCatalogue(&measure, cat);
    uint8_t *data = (uint8_t *)malloc(measure.pos);
    if (!data)
        return 1;
    CatWriter w = {data, 0};
    CwCatalogue(&w, cat);
    int rc = CatReplaceFile(path, data, w.pos);
    free(data);
    if (rc)
        return 1;
    if (!keep)
        ReleaseCatalogue(cat);
    return 0;
}

// ---------------------------------------------------------------------------------------
// The data file of the current directory

// Finds the data file in dir: the exact name when something of that name exists, else the
// one regular file whose name equals it ignoring case (a catalogue copied from a case-blind
// medium as VEXLOR.DTA). Several case variants without the exact name are ambiguous: 1.
// path receives dir/name (the exact name when nothing was found).
// The help manager, finding its library, takes the first variant in byte order instead: a
// help library is only read, while the catalogue is written back (StoreCatalogue), and a
// guess among variants could read one file and later replace another.
static int CatFindFile(const char *dir, char *path, size_t size)
{
    struct stat st;
    snprintf(path, size, "%s/%s", dir, CATALOGUE_FILE_NAME);
    if (lstat(path, &st) == 0)
        return 0;
    DIR *d = opendir(dir);
    if (!d)
        return 1;
    int found = 0;
    char candidate[PATH_MAX];
    while (struct dirent *entry = readdir(d))
    {
        if (strcasecmp(entry->d_name, CATALOGUE_FILE_NAME) != 0)
            continue;
        snprintf(candidate, sizeof candidate, "%s/%s", dir, entry->d_name);
        if (stat(candidate, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (++found == 1)
            snprintf(path, size, "%s", candidate);
    }
    closedir(d);
    if (found != 1)
        snprintf(path, size, "%s/%s", dir, CATALOGUE_FILE_NAME);
    return found == 1 ? 0 : 1;
}

int LoadCatalogueFrom(Catalogue *cat, const char *dir, CatalogueFault *fault)
{
    char path[PATH_MAX];
    if (!dir || CatFindFile(dir, path, sizeof path))
    {
        if (cat)
            CatSetEmpty(cat);
        return CatReport(fault, CATALOGUE_NOT_FOUND);
    }
    return LoadCatalogueFile(cat, path, fault);
}

int LoadCatalogue(Catalogue *cat)
{
    return LoadCatalogueFrom(cat, ".", nullptr);
}

// Stores over the file LoadCatalogue would read, so that a catalogue found as VEXLOR.DTA is
// replaced rather than joined by a second file Vexlor.Dta; with no file, or several case
// variants, the exact name is written (it is then the one a later load takes).
int StoreCatalogue(Catalogue *cat, uint8_t keep)
{
    char path[PATH_MAX];
    CatFindFile(".", path, sizeof path);
    return StoreCatalogueFile(cat, keep, path);
}
