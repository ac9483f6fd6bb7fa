// Opening the list picker on large requests, headless: the unit picker for a type of 100
// units that all take the 24 prefixes (2,500 rows) and the quantity type picker for 5,000
// display names, once arriving in sorted order and once scrambled, as a catalogue's types
// are in no particular order of their names. The time runs from the call until the modal loop first waits for input,
// which is after the dialog is shown and its list has painted; Escape then closes it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "pmheadless.h"
#include "ui.h"

extern const DLGTEMPLATE DlgPickerTemplate;

static const RESDIALOG OpDialogs[] = {{DLG_PICKER, &DlgPickerTemplate}};
static const PMRESOURCES OpResources = {nullptr, 0, nullptr, 0, OpDialogs, 1,
                                           nullptr, 0, nullptr, 0, nullptr, 0};

typedef std::chrono::steady_clock OpClock;

struct OpHook
{
    OpClock::time_point shown;
    bool                   seen;
};

static int OpIdle(void *context)
{
    OpHook *hook = (OpHook *)context;
    if (!hook->seen)
    {
        hook->shown = OpClock::now();
        hook->seen = true;
        PMEVENT ev = {};
        ev.type = PMEV_KEYDOWN;
        ev.vk = VK_ESC;
        HeadlessPostEvent(&ev);
        return 1;
    }
    return 0;
}

// A catalogue whose texts live in the vectors below.
struct OpCatalogue
{
    // The catalogue points into these vectors, so they must not grow once it is built, and a copy
    // of the struct would still point into the original.
    std::vector<std::string>  texts;
    std::vector<Prefix>       prefixes;
    std::vector<Unit>         units;
    std::vector<char *>       names;
    std::vector<QuantityType> types;
    Catalogue                 cat{};

    // The pointer holds only until texts grows: short strings keep their characters inside the
    // string object, which moves when the vector reallocates.
    char *Keep(size_t index) { return texts[index].data(); }
};

// Type t is named after number (t * scramble) % typeCount: 1 keeps the names in type order,
// a number prime to typeCount scrambles them.
static void OpBuildCatalogue(OpCatalogue &b, int prefixCount, int unitCount, int typeCount, int namesPerType,
                           int scramble = 1)
{
    char text[64];
    for (int p = 0; p < prefixCount; p++)
    {
        snprintf(text, sizeof text, "prefix%02d", p);
        b.texts.push_back(text);
        snprintf(text, sizeof text, "p%02d", p);
        b.texts.push_back(text);
    }
    for (int u = 0; u < unitCount; u++)
    {
        snprintf(text, sizeof text, "unit number %03d", u);
        b.texts.push_back(text);
        snprintf(text, sizeof text, "u%03d", u);
        b.texts.push_back(text);
    }
    for (int t = 0; t < typeCount; t++)
    {
        int number = (int)((long)t * scramble % typeCount);
        snprintf(text, sizeof text, "T%04d", number);
        b.texts.push_back(text);
        for (int n = 0; n < namesPerType; n++)
        {
            snprintf(text, sizeof text, "Quantity %04d name %d", number, n);
            b.texts.push_back(text);
        }
    }
    size_t k = 0;
    for (int p = 0; p < prefixCount; p++, k += 2)
        b.prefixes.push_back(Prefix{b.Keep(k), b.Keep(k + 1), 1.0});
    for (int u = 0; u < unitCount; u++, k += 2)
        b.units.push_back(Unit{b.Keep(k), b.Keep(k + 1), 1.0, 0.0, 0, 0, nullptr});
    size_t firstName = 0;
    std::vector<char *> symbols;
    for (int t = 0; t < typeCount; t++)
    {
        symbols.push_back(b.Keep(k++));
        for (int n = 0; n < namesPerType; n++)
            b.names.push_back(b.Keep(k++));
    }
    for (int t = 0; t < typeCount; t++, firstName += (size_t)namesPerType)
    {
        QuantityType type{};
        type.symbol = symbols[(size_t)t];
        type.nameCount = (int16_t)namesPerType;
        type.names = b.names.data() + firstName;
        type.sourceDerivation = type.targetDerivation = -1;
        type.sourceRootUnit = type.targetRootUnit = {-1, -1};
        if (t == 0)
        {
            type.unitCount = (int16_t)b.units.size();
            type.units = b.units.data();
        }
        b.types.push_back(type);
    }
    b.cat.typeCount = (int16_t)b.types.size();
    b.cat.types = b.types.data();
    b.cat.currentType = 0;
    b.cat.prefixCount = (int16_t)b.prefixes.size();
    b.cat.prefixes = b.prefixes.data();
}

struct OpSession
{
    OpSession()
    {
        PmSetResources(&OpResources);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ULONG fcf = 0;
        owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 400, 300, NULLHANDLE, HWND_TOP, 1,
                                &fcf, NULL);
    }
    ~OpSession()
    {
        HeadlessSetIdleHook(nullptr, nullptr);
        WinDestroyWindow(owner);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        PmSetResources(nullptr);
    }
    HAB  hab;
    HMQ  hmq;
    HWND owner;
};

template <typename Pick>
static void OpTimeToFirstPaint(benchmark::State &state, OpSession &session, Pick pick)
{
    for (auto _ : state)
    {
        OpHook hook = {};
        HeadlessSetIdleHook(OpIdle, &hook);
        OpClock::time_point start = OpClock::now();
        pick(session.owner);
        HeadlessSetIdleHook(nullptr, nullptr);
        if (!hook.seen)
        {
            state.SkipWithError("the picker never waited for input");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(hook.shown - start).count());
    }
}

static void OpUnitPicker2500Rows(benchmark::State &state)
{
    OpSession session;
    OpCatalogue b;
    OpBuildCatalogue(b, 24, 100, 1, 1);
    UnitRef ref = {-1, 50};
    OpTimeToFirstPaint(state, session, [&](HWND owner) { PickUnit(owner, &b.cat, &b.cat.types[0], &ref); });
    state.counters["rows"] = 2500;
}
BENCHMARK(OpUnitPicker2500Rows)->UseManualTime()->Unit(benchmark::kMillisecond);

static void OpTypePicker5000Names(benchmark::State &state)
{
    OpSession session;
    OpCatalogue b;
    OpBuildCatalogue(b, 0, 0, 1000, 5);
    b.cat.currentType = 500;
    OpTimeToFirstPaint(state, session, [&](HWND owner) { PickQuantityType(owner, &b.cat); });
    state.counters["rows"] = 5000;
}
BENCHMARK(OpTypePicker5000Names)->UseManualTime()->Unit(benchmark::kMillisecond);

static void OpTypePicker5000ScrambledNames(benchmark::State &state)
{
    OpSession session;
    OpCatalogue b;
    OpBuildCatalogue(b, 0, 0, 1000, 5, 383);
    b.cat.currentType = 500;
    OpTimeToFirstPaint(state, session, [&](HWND owner) { PickQuantityType(owner, &b.cat); });
    state.counters["rows"] = 5000;
}
BENCHMARK(OpTypePicker5000ScrambledNames)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
