// ComputeConversion, the work of one conversion update, for a Root pair and for a
// three-term derivation on both sides. The allocations counter is the number of heap
// allocations (malloc, calloc, realloc, and operator new, which calls malloc) made by 1000 updates: it should be 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "conversion.h"

// Counting allocator: the program's own malloc family, forwarding to the C library's, so
// that allocations inside the C library (formatting, strtod) are counted as well. Under
// AddressSanitizer, whose allocator must stay in place, nothing is counted (reported as -1).
static long BnAllocations = 0;

#if !defined(__SANITIZE_ADDRESS__)
#define BN_COUNTING 1
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);

extern "C" void *malloc(size_t size)
{
    BnAllocations++;
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    BnAllocations++;
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *p, size_t size)
{
    BnAllocations++;
    return __libc_realloc(p, size);
}

extern "C" void free(void *p)
{
    __libc_free(p);
}
#endif

// A small catalogue: Length (m, ft), Mass (kg, g), Time (s), Force with one derivation.
static Prefix BnPrefixes[] = {{(char *)"kilo", (char *)"k", 1000.0}};
static Unit BnLengthUnits[] = {{(char *)"metre", (char *)"m", 1.0, 0.0, 0, 0, nullptr},
                               {(char *)"foot", (char *)"ft", 0.3048, 0.0, 0, 0, nullptr}};
static Unit BnMassUnits[] = {{(char *)"kilogram", (char *)"kg", 1.0, 0.0, 0, 0, nullptr},
                             {(char *)"gram", (char *)"g", 0.001, 0.0, 0, 0, nullptr}};
static Unit BnTimeUnits[] = {{(char *)"second", (char *)"s", 1.0, 0.0, 0, 0, nullptr},
                             {(char *)"hour", (char *)"h", 3600.0, 0.0, 0, 0, nullptr}};
static Unit BnForceUnits[] = {{(char *)"newton", (char *)"N", 1.0, 0.0, 0, 0, nullptr}};
static DerivationTerm BnForceTerms[] = {
    {0, {0, 0}, {-1, 1}, 1},        // km -> ft
    {1, {-1, 0}, {-1, 1}, 1},       // kg -> g
    {2, {-1, 1}, {-1, 0}, -2},      // h -> s
};
static Derivation BnForceDerivations[] = {{3, BnForceTerms, {0, 0, 0, 0}}};
static QuantityType BnTypes[] = {
    {(char *)"Length", 0, 0, nullptr, 0, nullptr, -1, -1, 2, BnLengthUnits, {-1, 0}, {-1, 1}},
    {(char *)"Mass", 0, 0, nullptr, 0, nullptr, -1, -1, 2, BnMassUnits, {-1, 0}, {-1, 1}},
    {(char *)"Time", 0, 0, nullptr, 0, nullptr, -1, -1, 2, BnTimeUnits, {-1, 0}, {-1, 1}},
    {(char *)"Force", 0, 0, nullptr, 1, BnForceDerivations, 0, 0, 1, BnForceUnits, {-1, 0}, {-1, 0}},
};
static Catalogue BnCatalogue = {4, BnTypes, 0, 1, BnPrefixes, {0, 0, 0, 0}, nullptr, nullptr};

static void BnUpdate(benchmark::State &state, int16_t type, const char *source)
{
    BnCatalogue.currentType = type;
    char target[LABEL_SIZE], sample[LABEL_SIZE];
    for (auto _ : state)
    {
        ComputeConversion(&BnCatalogue, source, target, sample);
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(sample);
    }
    long before = BnAllocations;
    for (int i = 0; i < 1000; i++)
        ComputeConversion(&BnCatalogue, source, target, sample);
#if defined(BN_COUNTING)
    state.counters["allocations"] = (double)(BnAllocations - before);
#else
    (void)before;
    state.counters["allocations"] = -1;
#endif
    state.SetLabel(sample);
}

static void BM_UpdateRootPair(benchmark::State &state) { BnUpdate(state, 0, "1234.5678"); }
static void BM_UpdateThreeTermDerivation(benchmark::State &state) { BnUpdate(state, 3, "1234.5678"); }

BENCHMARK(BM_UpdateRootPair);
BENCHMARK(BM_UpdateThreeTermDerivation);

BENCHMARK_MAIN();
