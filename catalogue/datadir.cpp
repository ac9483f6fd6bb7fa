// The installed data folder and the one search for the catalogue.
#include "datadir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VEXLOR_DATA_FROM_BIN
#define VEXLOR_DATA_FROM_BIN "../share/vexlor"   // the data directory seen from bin/
#endif

int QueryInstalledDataDir(char *buf, size_t size)
{
    char exe[4096];
    // readlink writes no NUL, so one byte stays free for it.
    ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (len <= 0)
        return 1;
    exe[len] = '\0';
    char *slash = strrchr(exe, '/');
    if (!slash)
        return 1;
    *slash = '\0';
    int n = snprintf(buf, size, "%s/%s", exe, VEXLOR_DATA_FROM_BIN);
    // When n equals size, the NUL already cost a character.
    return n < 0 || (size_t)n >= size ? 1 : 0;
}

CatalogueFault CheckCatalogueShows(const Catalogue *cat)
{
    if (cat->typeCount <= 0 || !cat->types || cat->currentType < 0 ||
        cat->currentType >= cat->typeCount)
        return CATALOGUE_NO_TYPES;
    if (cat->types[cat->currentType].nameCount <= 0)
        return CATALOGUE_NO_TYPE_NAME;
    return CATALOGUE_LOADED;
}

const char *CatalogueFaultText(CatalogueFault fault)
{
    switch (fault)
    {
    case CATALOGUE_LOADED:         return "loaded";
    case CATALOGUE_NOT_FOUND:      return "not found";
    case CATALOGUE_NOT_REGULAR:    return "not a regular file";
    case CATALOGUE_UNREADABLE:     return "cannot be read";
    case CATALOGUE_TOO_LARGE:      return "too large (over 64 MiB)";
    case CATALOGUE_NOT_CATALOGUE:  return "not a catalogue file";
    case CATALOGUE_DAMAGED:        return "damaged";
    case CATALOGUE_NO_TYPES:       return "holds no quantity type";
    case CATALOGUE_NO_TYPE_NAME:   return "its current quantity type has no display name";
    case CATALOGUE_FOLDER_UNKNOWN: return "not known";
    }
    return "cannot be read";
}

void DescribeCatalogueFault(const CataloguePlace *place, char *text, size_t size)
{
    if (place->fault == CATALOGUE_UNREADABLE && place->error != 0)
        snprintf(text, size, "%s (%s)", CatalogueFaultText(place->fault), strerror(place->error));
    else
        snprintf(text, size, "%s", CatalogueFaultText(place->fault));
}

// Loads the data file of folder into cat, recording the outcome in place. A folder that
// may not be looked into is unreadable: whether it holds a data file cannot be known.
static int DdLoadFrom(Catalogue *cat, const char *folder, CataloguePlace *place)
{
    snprintf(place->folder, sizeof place->folder, "%s", folder);
    place->error = 0;
    char path[PATH_MAX];
    struct stat st;
    int n = snprintf(path, sizeof path, "%s/%s", folder, CATALOGUE_FILE_NAME);
    if (n < 0 || (size_t)n >= sizeof path)
    {
        place->fault = CATALOGUE_UNREADABLE;
        place->error = ENAMETOOLONG;
    }
    else if (lstat(path, &st) != 0 && errno != ENOENT && errno != ENOTDIR)
    {
        place->fault = CATALOGUE_UNREADABLE;
        place->error = errno;
    }
    else
    {
        errno = 0;
        if (LoadCatalogueFrom(cat, folder, &place->fault) == 0)
            place->fault = CheckCatalogueShows(cat);
        else if (place->fault == CATALOGUE_UNREADABLE)
            place->error = errno;
    }
    if (place->fault == CATALOGUE_LOADED)
        return 0;
    // A failed load leaves cat empty already; one that loaded but cannot be shown is
    // released, and a folder not looked into never reached the loader.
    if (place->fault == CATALOGUE_NO_TYPES || place->fault == CATALOGUE_NO_TYPE_NAME)
        ReleaseCatalogue(cat);
    memset(cat, 0, sizeof *cat);
    cat->currentType = -1;
    return 1;
}

int LocateCatalogue(Catalogue *cat, const char *folder, CatalogueSearch *search)
{
    search->count = 1;
    if (folder)
        return DdLoadFrom(cat, folder, &search->places[0]);
    if (DdLoadFrom(cat, ".", &search->places[0]) == 0 ||
        search->places[0].fault != CATALOGUE_NOT_FOUND)
        return search->places[0].fault == CATALOGUE_LOADED ? 0 : 1;
    CataloguePlace *installed = &search->places[1];
    search->count = 2;
    char dataDir[PATH_MAX];
    if (QueryInstalledDataDir(dataDir, sizeof dataDir))
    {
        installed->folder[0] = '\0';
        installed->fault = CATALOGUE_FOLDER_UNKNOWN;
        installed->error = 0;
        return 1;
    }
    return DdLoadFrom(cat, dataDir, installed);
}
