// One full repaint of a 400 by 250 window: the face, a grid of bevelled buttons drawn line by
// line, and 20 short engraved texts (a white copy and a black one). Reports the time of one
// repaint as a fraction of a 60 Hz frame.
#include "gpiinternal.h"
#include "pmwin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

static const LONG RPT_WIDTH = 400, RPT_HEIGHT = 250;
static const double RPT_FRAME_SECONDS = 1.0 / 60.0;

static void RptLine(HPS ps, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL a = {x0, y0}, b = {x1, y1};
    GpiMove(ps, &a);
    GpiLine(ps, &b);
}

// A raised bevel of width w around r.
static void RptBevel(HPS ps, const RECTL &r, LONG w)
{
    LONG R = r.xRight - 1, T = r.yTop - 1, L = r.xLeft, B = r.yBottom;
    GpiSetColor(ps, CLR_DARKGRAY);
    for (LONG i = 0; i < w; i++)
    {
        RptLine(ps, L + i + 1, B + i, R, B + i);
        RptLine(ps, R - i, B + i, R - i, T - i);
    }
    GpiSetColor(ps, CLR_WHITE);
    for (LONG i = 0; i < w; i++)
    {
        RptLine(ps, L + i, T - i, R - i - 1, T - i);
        RptLine(ps, L + i, B + i, L + i, T);
    }
}

static void RptRepaint(HPS ps)
{
    static const char *const labels[20] = {
        "Length", "Velocity", "km", "h", "m", "s", "Paste", "Copy", "1", "1",
        "mile", "ft", "in", "yd", "Area", "Mass", "kg", "lb", "Time", "min",
    };
    RECTL all = {0, 0, RPT_WIDTH, RPT_HEIGHT};
    WinFillRect(ps, &all, CLR_PALEGRAY);
    int n = 0;
    for (LONG row = 0; row < 5; row++)
        for (LONG col = 0; col < 4; col++, n++)
        {
            RECTL b = {8 + col * 96, 8 + row * 48, 8 + col * 96 + 88, 8 + row * 48 + 40};
            WinFillRect(ps, &b, CLR_PALEGRAY);
            RptBevel(ps, b, 4);
            RECTL in = {b.xLeft + 4, b.yBottom + 4, b.xRight - 4, b.yTop - 4};
            RECTL white = {in.xLeft, in.yBottom, in.xRight + 2, in.yTop - 2};
            WinDrawText(ps, -1, labels[n], &white, CLR_WHITE, CLR_PALEGRAY, DT_CENTER | DT_VCENTER);
            WinDrawText(ps, -1, labels[n], &in, CLR_BLACK, CLR_PALEGRAY, DT_CENTER | DT_VCENTER);
        }
}

static void RptFullRepaint(benchmark::State &state)
{
    GpiInitFonts();
    std::vector<uint32_t> pixels((size_t)RPT_WIDTH * RPT_HEIGHT);
    PMFRAMEBUFFER fb = {pixels.data(), RPT_WIDTH, RPT_HEIGHT, RPT_WIDTH, nullptr, nullptr};
    HPS ps = GpiCreateInternalPS(&fb, 0, 0);
    const RECTL clip[] = {{0, 0, RPT_WIDTH, RPT_HEIGHT}};
    GpiSetInternalClip(ps, clip, 1);
    RptRepaint(ps);                                   // glyphs rendered once, before timing
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        RptRepaint(ps);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Seconds per repaint divided by the seconds of one frame; the aim is under 0.02.
    state.counters["frame_fraction"] = elapsed.count() / (double)state.iterations() / RPT_FRAME_SECONDS;
    GpiDestroyInternalPS(ps);
}
BENCHMARK(RptFullRepaint)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
