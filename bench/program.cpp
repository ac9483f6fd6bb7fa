// The converter's main routine on the headless backend, in the run directory with the
// shipped catalogue: how long a start takes to the first painted main window (the splash
// closed at once), and how long a keystroke in the source field takes to reach the
// repainted target field, without and with an assistive client's listener (the in-memory
// recorder, which reads each event's object as a bus server does).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "pmaccess.h"
#include "pmdrive.h"
#include "pmheadless.h"
#include "splash.h"
#include "ui.h"

// Start-up: at the first wait (the splash) Enter; at the next (the main window shown and
// painted) the clock stops and the window is closed.
struct BpStartRun
{
    int calls = 0;
    benchmark::State *state;
};

static int BpStartHook(void *context)
{
    BpStartRun *run = (BpStartRun *)context;
    switch (run->calls++)
    {
    case 0:
        PmDriveKey(VK_NEWLINE, 0);
        return 1;
    case 1:
        run->state->PauseTiming();
        WinPostMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
        return 1;
    }
    return run->calls < 100;
}

static void BpStartToFirstPaintedWindow(benchmark::State &state)
{
    for (auto _ : state)
    {
        SplashPicture = NULLHANDLE;     // every start loads its picture, as a new process does
        BpStartRun run;
        run.state = &state;
        HeadlessSetIdleHook(BpStartHook, &run);
        int rc = VexlorMain();
        HeadlessSetIdleHook(nullptr, nullptr);
        state.ResumeTiming();
        if (rc != 0 || run.calls < 2)
            state.SkipWithError("the program did not start");
    }
}
BENCHMARK(BpStartToFirstPaintedWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A keystroke: one digit typed and taken back, each followed by the conversion update and
// the painting of what changed.
static void BpKeystrokeToRepaintedTarget(benchmark::State &state)
{
    SplashPicture = NULLHANDLE;
    AppAnchorBlock = WinInitialize(0);
    AppMessageQueue = WinCreateMsgQueue(AppAnchorBlock, 0);
    MainWindowHandle = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ConverterDlgProc, NULLHANDLE, DLG_MAIN, nullptr);
    if (!MainWindowHandle)
    {
        state.SkipWithError("no main window");
        return;
    }
    HWND field = WinWindowFromID(MainWindowHandle, ID_SOURCE_VALUE);
    WinSetFocus(HWND_DESKTOP, field);
    PmDriveKey(VK_END, 0);
    PmDriveRunUntilIdle();
    char target[64];
    bool listening = state.range(0) != 0;
    if (listening)
        PmAccRecordStart();
    for (auto _ : state)
    {
        PmDriveChar('7');
        PmDriveRunUntilIdle();
        PmDriveKey(VK_BACKSPACE, 0);
        PmDriveRunUntilIdle();
        if (listening)
            PmAccRecordClear();
    }
    PmAccRecordStop();
    WinQueryDlgItemText(MainWindowHandle, ID_TARGET_VALUE, sizeof target, target);
    state.SetLabel(target);
    state.counters["keystrokes"] = benchmark::Counter(2.0 * (double)state.iterations(), benchmark::Counter::kIsRate);
    WinSendMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
    WinDestroyWindow(MainWindowHandle);
    WinDestroyMsgQueue(AppMessageQueue);
    WinTerminate(AppAnchorBlock);
    MainWindowHandle = AppMessageQueue = AppAnchorBlock = NULLHANDLE;
}
BENCHMARK(BpKeystrokeToRepaintedTarget)->ArgName("listener")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (chdir(VEXLOR_RUN_DIR) != 0)
    {
        fprintf(stderr, "bench_program: cannot enter %s\n", VEXLOR_RUN_DIR);
        return 1;
    }
    PmSetResources(&VexlorResources);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
