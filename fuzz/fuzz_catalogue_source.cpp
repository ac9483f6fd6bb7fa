// Fuzz target: any bytes as catalogue source text. A source that reads must write back to a
// text that reads again, and that text must write back to itself: the writer loses nothing
// the reader took, and nothing it writes is refused. Nothing may read or write outside an
// allocation or leak.
#include "catsource.h"

#include <cstdio>
#include <cstdlib>
#include <string>

static void FcsFail(const char *what, const std::string &text, const CatMessages *msgs)
{
    fprintf(stderr, "fuzz_catalogue_source: %s\n", what);
    if (msgs)
        for (const std::string &line : msgs->lines)
            fprintf(stderr, "  %s\n", line.c_str());
    fprintf(stderr, "--- the text written back:\n%s---\n", text.c_str());
    abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Catalogue cat;
    CatMessages msgs;
    if (ReadCatalogueSource((const char *)data, size, "fuzz.txt", &cat, &msgs) != 0)
        return 0;
    std::string first;
    WriteCatalogueSource(&cat, &first);
    ReleaseCatalogue(&cat);

    Catalogue again;
    CatMessages againMsgs;
    if (ReadCatalogueSource(first.data(), first.size(), "written.txt", &again, &againMsgs) != 0)
        FcsFail("the text written back does not read", first, &againMsgs);
    std::string second;
    WriteCatalogueSource(&again, &second);
    ReleaseCatalogue(&again);
    if (second != first)
        FcsFail("the text written back writes back to another text", second, nullptr);
    return 0;
}
