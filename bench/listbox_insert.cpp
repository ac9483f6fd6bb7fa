// Sorted insertion into a list box, at the list picker's sizes (2,500 and 5,000 rows) and
// at 30,000: the rows arrive in a shuffled order, as a picker builds them from catalogue
// order, and already in order. Each iteration fills a fresh list box.
#include "pm.h"
#include "pmheadless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

HWND benchHost;

std::vector<std::string> BlRows(int count, bool shuffled)
{
    std::vector<std::string> rows;
    rows.reserve((size_t)count);
    char buf[64];
    for (int i = 0; i < count; i++)
    {
        // Mixed case and shared prefixes, like unit and prefix names.
        snprintf(buf, sizeof buf, "%silo%s %05d, %c%d", (i % 3) ? "k" : "K", (i % 2) ? "metre" : "Gram", i,
                 'a' + i % 26, i);
        rows.push_back(buf);
    }
    if (shuffled)
        std::shuffle(rows.begin(), rows.end(), std::mt19937(1234));
    else
        std::sort(rows.begin(), rows.end());
    return rows;
}

void BlInsert(benchmark::State &state, bool shuffled)
{
    std::vector<std::string> rows = BlRows((int)state.range(0), shuffled);
    for (auto _ : state)
    {
        HWND lb = WinCreateWindow(benchHost, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 256, 200, benchHost, HWND_TOP,
                                  256, nullptr, nullptr);
        for (const std::string &r : rows)
            WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(r.c_str()));
        benchmark::DoNotOptimize(WinSendMsg(lb, LM_QUERYITEMCOUNT, 0, 0));
        state.PauseTiming();
        WinDestroyWindow(lb);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BlInsertShuffled(benchmark::State &state) { BlInsert(state, true); }
void BlInsertInOrder(benchmark::State &state)  { BlInsert(state, false); }

BENCHMARK(BlInsertShuffled)->Arg(2500)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BlInsertInOrder)->Arg(2500)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    HeadlessConfigure(1024, 768);
    HAB hab = WinInitialize(0);
    HMQ hmq = hab ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
    if (!hmq)
    {
        fprintf(stderr, "bench_listbox_insert: the window system did not start\n");
        return 1;
    }
    ULONG fcf = 0;
    benchHost = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 300, 300, NULLHANDLE, HWND_TOP, 1, &fcf, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WinDestroyWindow(benchHost);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
