// The writer of the catalogue data file (layout in datafile.h).
#include "datafile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
// The file is laid out in memory first: one pass with no buffer measures it, a
// second pass fills a buffer of that size. Reference and padding fields are written as zeros.

struct CwWriter
{
    uint8_t *data;                  // nullptr while measuring
    size_t   pos;                   // bytes laid out so far
};

static void CwBytes(CwWriter *w, const void *bytes, size_t n)
{
    if (w->data && n)
        memcpy(w->data + w->pos, bytes, n);
    w->pos += n;
}

static void CwZeros(CwWriter *w, size_t n)
{
    if (w->data)
        memset(w->data + w->pos, 0, n);
    w->pos += n;
}

static void CwS16(CwWriter *w, int16_t v)
{
    uint8_t b[2] = {(uint8_t)((uint16_t)v & 0xFF), (uint8_t)((uint16_t)v >> 8)};
    CwBytes(w, b, 2);
}

static void CwDouble(CwWriter *w, double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    uint8_t b[8];
    for (int i = 0; i < 8; i++)
        b[i] = (uint8_t)(bits >> (8 * i));
    CwBytes(w, b, 8);
}

static void CwUnitRef(CwWriter *w, UnitRef ref)
{
    CwS16(w, ref.prefix);
    CwS16(w, ref.unit);
}

// Every text is stored with L = its length + 1; CheckCatalogueRecords has made sure that fits an s16.
static void CwString(CwWriter *w, const char *text)
{
    size_t len = strlen(text) + 1;
    CwS16(w, (int16_t)len);
    CwBytes(w, text, len);
}

static void CwTypeRecord(CwWriter *w, const QuantityType *type)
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

static void CwTypeBlock(CwWriter *w, const QuantityType *type)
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

static void CwCatalogue(CwWriter *w, const Catalogue *cat)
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

static int CwWriteAll(int fd, const uint8_t *data, size_t size)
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
static mode_t CwFileMode(const char *path)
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
static int CwReplaceFile(const char *path, const uint8_t *data, size_t size)
{
    char tmp[PATH_MAX];
    int n = snprintf(tmp, sizeof tmp, "%s.tmpXXXXXX", path);
    if (n < 0 || (size_t)n >= sizeof tmp)
    {
        errno = ENAMETOOLONG;
        return 1;
    }
    mode_t mode = CwFileMode(path);
    int fd = mkstemp(tmp);
    if (fd < 0)
        return 1;
    int rc = CwWriteAll(fd, data, size);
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
    if (!cat || !path || CheckCatalogueRecords(cat, true))
        return 1;
    CwWriter measure = {nullptr, 0};
    CwCatalogue(&measure, cat);
    uint8_t *data = (uint8_t *)malloc(measure.pos);
    if (!data)
        return 1;
    CwWriter w = {data, 0};
    CwCatalogue(&w, cat);
    int rc = CwReplaceFile(path, data, w.pos);
    free(data);
    if (rc)
        return 1;
    if (!keep)
        ReleaseCatalogue(cat);
    return 0;
}

// Stores over the file LoadCatalogue would read, so that a catalogue found as VEXLOR.DTA is
// replaced rather than joined by a second file Vexlor.Dta; with no file, or several case
// variants, the exact name is written (it is then the one a later load takes).
int StoreCatalogue(Catalogue *cat, uint8_t keep)
{
    char path[PATH_MAX];
    FindCatalogueFile(".", path, sizeof path);
    return StoreCatalogueFile(cat, keep, path);
}
