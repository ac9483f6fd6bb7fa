// The reader of the catalogue data file (layout in datafile.h), and the lookup of the
// current directory's data file.
#include "datafile.h"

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

struct CrReader                     // a cursor over the whole file held in memory
{
    const uint8_t *data;
    size_t         size;
    size_t         pos;             // next byte to read; never beyond size
};

static bool CrHas(const CrReader *r, size_t n)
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

static int CrString(CrReader *r, char **out)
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
static int CrArray(const CrReader *r, int16_t count, size_t recordSize, size_t elemSize, void **out)
{
    *out = nullptr;
    if (count < 0 || !CrHas(r, (size_t)count * recordSize))
        return 1;
    if (count == 0)
        return 0;
    *out = calloc((size_t)count, elemSize);
    return *out ? 0 : 1;
}

static int CrHeader(CrReader *r)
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
static int CrPlace(const CrReader *r, int16_t count, size_t recordSize, size_t elemSize, bool zeroed,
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
static int CrTypeArrays(const CrReader *r, Catalogue *cat)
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

static int CrTypeBlock(CrReader *r, QuantityType *type, uint8_t **cursor)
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

static int CrPrefixes(CrReader *r, Catalogue *cat)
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
// Loading

static void CrSetEmpty(Catalogue *cat)
{
    memset(cat, 0, sizeof *cat);
    cat->currentType = -1;
}

// Reads the whole file into one allocation; *size receives its length. The file is opened
// without blocking, so that a pipe named like the data file cannot hold the program, and
// only a regular file within the size limit is read.
static CatalogueFault CrReadFile(const char *path, uint8_t **data, size_t *size)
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
static int CrParseBody(CrReader *r, Catalogue *cat)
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
    return CheckCatalogueRecords(cat, false);
}

static CatalogueFault CrParse(CrReader *r, Catalogue *cat)
{
    if (CrHeader(r))
        return CATALOGUE_NOT_CATALOGUE;
    return CrParseBody(r, cat) ? CATALOGUE_DAMAGED : CATALOGUE_LOADED;
}

static int CrReport(CatalogueFault *out, CatalogueFault fault)
{
    if (out)
        *out = fault;
    return fault == CATALOGUE_LOADED ? 0 : 1;
}

int LoadCatalogueFile(Catalogue *cat, const char *path, CatalogueFault *fault)
{
    if (!cat)
        return CrReport(fault, CATALOGUE_UNREADABLE);
    CrSetEmpty(cat);
    if (!path)
        return CrReport(fault, CATALOGUE_NOT_FOUND);
    uint8_t *data = nullptr;
    size_t size = 0;
    CatalogueFault f = CrReadFile(path, &data, &size);
    if (f)
        return CrReport(fault, f);

    // The catalogue owns the file's bytes from here on: its texts point into them.
    cat->storage = data;
    CrReader reader = {data, size, 0};
    f = CrParse(&reader, cat);
    if (f)
    {
        ReleaseCatalogue(cat);
        CrSetEmpty(cat);
    }
    return CrReport(fault, f);
}

// ---------------------------------------------------------------------------------------
// The data file of the current directory

// One file among several case variants is refused rather than guessed: the help manager,
// finding its library, takes the first variant in byte order instead, but a help library is
// only read, while the catalogue is written back (StoreCatalogue), and a guess among
// variants could read one file and later replace another.
int FindCatalogueFile(const char *dir, char *path, size_t size)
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
    if (!dir || FindCatalogueFile(dir, path, sizeof path))
    {
        if (cat)
            CrSetEmpty(cat);
        return CrReport(fault, CATALOGUE_NOT_FOUND);
    }
    return LoadCatalogueFile(cat, path, fault);
}

int LoadCatalogue(Catalogue *cat)
{
    return LoadCatalogueFrom(cat, ".", nullptr);
}
