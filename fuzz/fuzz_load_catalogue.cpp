// Fuzz target: any bytes as a data file. A file that loads must store, load again and store
// to the same bytes; nothing may read or write outside an allocation or leak.
#include "catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static std::string FlcDir;               // the private directory, removed at exit

static void FlcRemoveDirectory()
{
    for (const char *name : {"/" CATALOGUE_FILE_NAME, "/first.dta", "/second.dta"})
        unlink((FlcDir + name).c_str());
    rmdir(FlcDir.c_str());
}

static std::string FlcDirectory()
{
    std::string &dir = FlcDir;
    if (!dir.empty())
        return dir;
    // A memory file system where there is one: the writer syncs every file it stores.
    const char *base = getenv("TMPDIR");
    if (!base || !*base)
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/vexlor-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        abort();
    dir = tmpl;
    atexit(FlcRemoveDirectory);
    return dir;
}

static std::string FlcReadAll(const std::string &path)
{
    std::string bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        abort();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string dir = FlcDirectory();
    const std::string input = dir + "/" CATALOGUE_FILE_NAME;
    const std::string first = dir + "/first.dta";
    const std::string second = dir + "/second.dta";

    FILE *f = fopen(input.c_str(), "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0)
        abort();

    Catalogue cat;
    if (LoadCatalogueFile(&cat, input.c_str()) != 0)
    {
        if (cat.typeCount != 0 || cat.prefixCount != 0 || cat.types || cat.prefixes || cat.currentType != -1)
            abort();                          // a refused file leaves the empty catalogue
        return 0;
    }
    if (StoreCatalogueFile(&cat, 1, first.c_str()) != 0)
        abort();                              // whatever loads can be stored
    Catalogue again;
    if (LoadCatalogueFile(&again, first.c_str()) != 0)
        abort();
    if (StoreCatalogueFile(&again, 0, second.c_str()) != 0)
        abort();
    if (FlcReadAll(first) != FlcReadAll(second))
        abort();                              // store, load, store gives the same bytes
    ReleaseCatalogue(&cat);
    return 0;
}
