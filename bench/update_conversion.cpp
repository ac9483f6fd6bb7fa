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
static long UcAllocations = 0;

#if !defined(__SANITIZE_ADDRESS__)
#define UC_COUNTING 1
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);

extern "C" void *malloc(size_t size)
{
    UcAllocations++;
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    UcAllocations++;
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *p, size_t size)
{
    UcAllocations++;
    return __libc_realloc(p, size);
}

extern "C" void free(void *p)
{
    __libc_free(p);
}
#endif

// A small catalogue: Length (m, ft), Mass (kg, g), Time (s), Force with one derivation.
static Prefix UcPrefixes[] = {{(char *)"kilo", (char *)"k", 1000.0}};
static Unit UcLengthUnits[] = {{(char *)"metre", (char *)"m", 1.0, 0.0, 0, 0, nullptr},
                               {(char *)"foot", (char *)"ft", 0.3048, 0.0, 0, 0, nullptr}};
static Unit UcMassUnits[] = {{(char *)"kilogram", (char *)"kg", 1.0, 0.0, 0, 0, nullptr},
                             {(char *)"gram", (char *)"g", 0.001, 0.0, 0, 0, nullptr}};
static Unit UcTimeUnits[] = {{(char *)"second", (char *)"s", 1.0, 0.0, 0, 0, nullptr},
                             {(char *)"hour", (char *)"h", 3600.0, 0.0, 0, 0, nullptr}};
static Unit UcForceUnits[] = {{(char *)"newton", (char *)"N", 1.0, 0.0, 0, 0, nullptr}};
static DerivationTerm UcForceTerms[] = {
    {0, {0, 0}, {-1, 1}, 1},        // km -> ft
    {1, {-1, 0}, {-1, 1}, 1},       // kg -> g
    {2, {-1, 1}, {-1, 0}, -2},      // h -> s
};
static Derivation UcForceDerivations[] = {{3, UcForceTerms, {0, 0, 0, 0}}};
static QuantityType UcTypes[] = {
    {(char *)"Length", 0, 0, nullptr, 0, nullptr, -1, -1, 2, UcLengthUnits, {-1, 0}, {-1, 1}},
    {(char *)"Mass", 0, 0, nullptr, 0, nullptr, -1, -1, 2, UcMassUnits, {-1, 0}, {-1, 1}},
    {(char *)"Time", 0, 0, nullptr, 0, nullptr, -1, -1, 2, UcTimeUnits, {-1, 0}, {-1, 1}},
    {(char *)"Force", 0, 0, nullptr, 1, UcForceDerivations, 0, 0, 1, UcForceUnits, {-1, 0}, {-1, 0}},
};
static Catalogue UcCatalogue = {4, UcTypes, 0, 1, UcPrefixes, {0, 0, 0, 0}, nullptr, nullptr};

static void UcUpdate(benchmark::State &state, int16_t type, const char *source)
{
    UcCatalogue.currentType = type;
    char target[LABEL_SIZE], sample[LABEL_SIZE];
    for (auto _ : state)
    {
        ComputeConversion(&UcCatalogue, source, target, sample);
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(sample);
    }
    long before = UcAllocations;
    for (int i = 0; i < 1000; i++)
        ComputeConversion(&UcCatalogue, source, target, sample);
#if defined(UC_COUNTING)
    state.counters["allocations"] = (double)(UcAllocations - before);
#else
    (void)before;
    state.counters["allocations"] = -1;
#endif
    state.SetLabel(sample);
}

static void UcRootPair(benchmark::State &state) { UcUpdate(state, 0, "1234.5678"); }
static void UcThreeTermDerivation(benchmark::State &state) { UcUpdate(state, 3, "1234.5678"); }

BENCHMARK(UcRootPair);
BENCHMARK(UcThreeTermDerivation);

BENCHMARK_MAIN();
