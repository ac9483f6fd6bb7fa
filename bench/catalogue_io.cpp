// Load and store of a large catalogue (300 types of 100 units, derivations, 24 prefixes,
// about 30,000 units), against a plain read and write of the same bytes; the loads and reads
// also of the shipped catalogue (argument 1). After the runs the ratios are printed: the
// reader aims at no more than 3x a plain read.
#include "catalogue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::string bcDir;
std::string bcDataPath;                // the generated catalogue, stored once
const char *const bcShippedPath = VEXLOR_SHIPPED_CATALOGUE;

const char *BcPath(const benchmark::State &state)
{
    return state.range(0) ? bcShippedPath : bcDataPath.c_str();
}
std::string bcOutPath;                 // what the store benchmarks write

// A malloc'd text formatted from fmt and up to two numbers.
char *BcText(const char *fmt, int a = 0, int b = 0)
{
    char buf[64];
    snprintf(buf, sizeof buf, fmt, a, b);
    size_t n = strlen(buf) + 1;
    char *p = (char *)malloc(n);
    memcpy(p, buf, n);
    return p;
}

// Overwrites cat without releasing what it held. Both counts must fit in 16 bits, prefixes must
// not be 0 because of the modulo below, and units must be at least 4, since the derivation terms
// refer to units 0 to 3.
void BcGenerate(Catalogue *cat, int types, int units, int prefixes)
{
    memset(cat, 0, sizeof *cat);
    cat->typeCount = (int16_t)types;
    cat->currentType = 0;
    cat->types = (QuantityType *)calloc((size_t)types, sizeof(QuantityType));
    for (int t = 0; t < types; t++)
    {
        QuantityType *q = &cat->types[t];
        q->symbol = BcText("Q%d", t);
        q->nameCount = 2;
        q->names = (char **)calloc(2, sizeof(char *));
        q->names[0] = BcText("Quantity number %d", t);
        q->names[1] = BcText("Another name, %d", t);
        q->sourceDerivation = q->targetDerivation = -1;
        // The first such type is 9, so t - 2 never falls below 0; with 300 types, 30 of them are
        // derived.
        if (t % 10 == 9)                 // every tenth type derives from the two before it
        {
            q->derivationCount = 1;
            q->derivations = (Derivation *)calloc(1, sizeof(Derivation));
            q->derivations[0].termCount = 2;
            q->derivations[0].terms = (DerivationTerm *)calloc(2, sizeof(DerivationTerm));
            // For t = 9 the terms are type 8, from plain unit 0 to plain unit 1 with exponent 1,
            // and type 7, from unit 2 with prefix 0 to plain unit 3 with exponent -1. A prefix
            // index of -1 means no prefix.
            q->derivations[0].terms[0] = {(int16_t)(t - 1), {-1, 0}, {-1, 1}, 1};
            q->derivations[0].terms[1] = {(int16_t)(t - 2), {0, 2}, {-1, 3}, -1};
        }
        q->unitCount = (int16_t)units;
        q->units = (Unit *)calloc((size_t)units, sizeof(Unit));
        for (int u = 0; u < units; u++)
        {
            Unit *unit = &q->units[u];
            unit->name = BcText("unit %d of quantity %d", u, t);
            unit->symbol = BcText("u%d", u);
            // Steps of a quarter are exact in binary, so each unit of a type has its own factor:
            // unit 4 gets 2.0 and unit 99 gets 25.75.
            unit->aFactor = 1.0 + u * 0.25;
            unit->bFactor = u % 7 == 0 ? 273.15 : 0.0;
            unit->noPrefix = (uint8_t)(u % 3 == 0);
        }
        q->sourceRootUnit = {-1, 0};
        // The prefix index wraps round, so type 25 of a catalogue with 24 prefixes gets prefix 1.
        // Unit 1 may carry it, because noPrefix is set only for unit numbers divisible by 3.
        q->targetRootUnit = {(int16_t)(t % prefixes), 1};
    }
    cat->prefixCount = (int16_t)prefixes;
    cat->prefixes = (Prefix *)calloc((size_t)prefixes, sizeof(Prefix));
    for (int p = 0; p < prefixes; p++)
    {
        cat->prefixes[p].name = BcText("prefix%d", p);
        cat->prefixes[p].symbol = BcText("p%d", p);
        cat->prefixes[p].factor = 1e-12 * (p + 1);
    }
}

void BcLoadCatalogue(benchmark::State &state)
{
    for (auto _ : state)
    {
        Catalogue cat;
        if (LoadCatalogueFile(&cat, BcPath(state)) != 0)
            state.SkipWithError("load failed");
        state.PauseTiming();
        ReleaseCatalogue(&cat);
        state.ResumeTiming();
    }
}

void BcPlainRead(benchmark::State &state)
{
    for (auto _ : state)
    {
        FILE *f = fopen(BcPath(state), "rb");
        if (!f)
        {
            state.SkipWithError("no catalogue");
            break;
        }
        fseek(f, 0, SEEK_END);
        long size = ftell(f);
        fseek(f, 0, SEEK_SET);
        char *buf = (char *)malloc((size_t)size);
        if (fread(buf, 1, (size_t)size, f) != (size_t)size)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buf);
        fclose(f);
        free(buf);
    }
}

void BcStoreCatalogue(benchmark::State &state)
{
    Catalogue cat;
    LoadCatalogueFile(&cat, bcDataPath.c_str());
    for (auto _ : state)
        if (StoreCatalogueFile(&cat, 1, bcOutPath.c_str()) != 0)
            state.SkipWithError("store failed");
    ReleaseCatalogue(&cat);
}

// A plain write of the same bytes, without and with the sync the store does before its rename.
void BcPlainWrite(benchmark::State &state)
{
    FILE *in = fopen(bcDataPath.c_str(), "rb");
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, n);
    fclose(in);
    bool sync = state.range(0) != 0;
    for (auto _ : state)
    {
        FILE *f = fopen(bcOutPath.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fflush(f);
        if (sync)
            fsync(fileno(f));
        fclose(f);
    }
}

BENCHMARK(BcLoadCatalogue)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BcPlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BcStoreCatalogue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BcPlainWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of each run, to print the ratios at the end.
class BcRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> perIteration;
    // Runs without iterations are left out, and a later run of the same name replaces the earlier
    // one. The base class still prints its usual table.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.iterations > 0)
                perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void BcPrintRatio(const BcRatioReporter &r, const char *what, const char *a, const char *b)
{
    auto ia = r.perIteration.find(a), ib = r.perIteration.find(b);
    if (ia != r.perIteration.end() && ib != r.perIteration.end() && ib->second > 0)
        printf("%-36s %6.2fx\n", what, ia->second / ib->second);
}

} // namespace

int main(int argc, char **argv)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vexlor-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        return 1;
    bcDir = tmpl;
    bcDataPath = bcDir + "/" CATALOGUE_FILE_NAME;
    bcOutPath = bcDir + "/stored.dta";

    Catalogue cat;
    BcGenerate(&cat, 300, 100, 24);
    if (StoreCatalogueFile(&cat, 0, bcDataPath.c_str()) != 0)
    {
        fprintf(stderr, "bench_catalogue_io: cannot write the catalogue\n");
        return 1;
    }
    printf("catalogue: 300 types x 100 units, 24 prefixes, %ju bytes\n",
           (uintmax_t)std::filesystem::file_size(bcDataPath));

    benchmark::Initialize(&argc, argv);
    BcRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BcPrintRatio(reporter, "load / plain read:", "BcLoadCatalogue/0", "BcPlainRead/0");
    BcPrintRatio(reporter, "shipped catalogue, load / plain read:", "BcLoadCatalogue/1", "BcPlainRead/1");
    BcPrintRatio(reporter, "store / plain write:", "BcStoreCatalogue", "BcPlainWrite/0");
    BcPrintRatio(reporter, "store / plain write with fsync:", "BcStoreCatalogue", "BcPlainWrite/1");
    benchmark::Shutdown();

    std::error_code ec;
    std::filesystem::remove_all(bcDir, ec);
    return 0;
}
