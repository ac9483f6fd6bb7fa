// Fuzz target: any bytes as a help library. A library that loads has an index panel, titled
// panels and links only to its own panels; a refused one is empty and says why on a line
// that fits the error buffer. Nothing may read or write outside an allocation or leak.
#include "helpinternal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

static void FhlCheckLoaded(const HELPLIBRARY *lib)
{
    LONG count = (LONG)lib->panels.size();
    if (count == 0 || lib->index < 0 || lib->index >= count || lib->helpOnHelp < -1 || lib->helpOnHelp >= count)
        abort();
    for (LONG i = 0; i < count; i++)
    {
        const HELPPANEL &panel = lib->panels[(size_t)i];
        if (panel.title.empty() || (panel.id == 0 && i != lib->index))
            abort();                          // only the built index has id 0
        if (panel.id != 0 && HelpFindPanel(lib, panel.id) != i)
            abort();                          // ids are unique
        for (const HELPBLOCK &b : panel.blocks)
            for (const HELPSPAN &sp : b.spans)
                if (sp.link != 0 && HelpFindPanel(lib, sp.link) < 0)
                    abort();                  // every link leads somewhere
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A small error buffer, so that long messages are cut; one byte past it must stay.
    char err[48 + 1];
    memset(err, 'x', sizeof err);
    HELPLIBRARY lib;
    int rc = HelpParseLibrary((const char *)data, size, &lib, err, sizeof err - 1);
    if (err[sizeof err - 1] != 'x' || !memchr(err, 0, sizeof err - 1))
        abort();                              // the message stays inside its buffer
    if (rc == 0)
        FhlCheckLoaded(&lib);
    else if (rc != 1 || !lib.panels.empty() || lib.helpOnHelp != -1 || lib.index != -1 || err[0] == 0)
        abort();                              // a refused library is empty and says why
    return 0;
}
