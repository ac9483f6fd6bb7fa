// Fuzz target: any bytes as the data file of the whole program. When the catalogue loads,
// the program's own main routine runs on the headless backend and a fixed sequence follows:
// the splash closed, the refresh, each picker opened and closed with OK (the quantity type,
// both derivations, every term), a typed value, Paste and Copy, the About box, and the
// window closed. Nothing may crash, hang, read or write outside an allocation or leak.
#include "catalogue.h"
#include "pm.h"
#include "pmdrive.h"
#include "pmheadless.h"
#include "splash.h"
#include "ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

// Term buttons pressed, from the first: enough for every derivation of the shipped
// catalogue, few enough that a derivation of many terms stays quick.
static const int FPG_MAX_TERMS = 12;
// Idle waits a dialog other than the main window may take to close after Enter (and then
// Esc) before the run counts as a hang.
static const int FPG_MODAL_PATIENCE = 6;
// Idle waits of one whole run: far more than the sequence needs.
static const int FPG_MAX_IDLES = 2000;

static std::string FpgDir;               // the private directory the program runs in

static void FpgRemoveDirectory()
{
    for (const char *name : {"/" CATALOGUE_FILE_NAME, "/VEXLOR.HLP"})
        unlink((FpgDir + name).c_str());
    rmdir(FpgDir.c_str());
}

// Makes the private directory, with the help library the program opens.
static void FpgMakeDirectory()
{
    if (!FpgDir.empty())
        return;
    const char *base = getenv("TMPDIR");
    if (!base || !*base)
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/vexlor-fuzz-program-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        abort();
    FpgDir = tmpl;
    atexit(FpgRemoveDirectory);
    FILE *in = fopen(VEXLOR_HLP_PATH, "rb"), *out = fopen((FpgDir + "/VEXLOR.HLP").c_str(), "wb");
    if (!in || !out)
        abort();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        fwrite(buf, 1, n, out);
    fclose(in);
    if (fclose(out) != 0)
        abort();
}

struct FpgRun
{
    int  step;                  // the next step of the sequence
    int  term;                  // the next term button to press
    int  idles;                 // idle waits so far
    HWND modal;                 // the dialog being closed; 0 when the main window is active
    int  modalIdles;            // idle waits since that dialog became active
};

static HWND FpgItem(USHORT id)
{
    return WinWindowFromID(MainWindowHandle, id);
}

// Runs the next step of the sequence on the main window; 1 when it gave input, 0 when the
// sequence has ended.
static int FpgMainStep(FpgRun *run)
{
    for (;;)
    {
        switch (run->step++)
        {
        case 0:
            WinPostMsg(MainWindowHandle, WM_COMMAND, MPFROMSHORT(CMD_REFRESH), MPVOID);
            return 1;
        case 1:
            PmDriveClickWindow(FpgItem(ID_TYPE_BUTTON));
            return 1;
        case 2:
            PmDriveClickWindow(FpgItem(ID_SOURCE_DERIV));
            return 1;
        case 3:
            PmDriveClickWindow(FpgItem(ID_TARGET_DERIV));
            return 1;
        case 4:
            // Every term button in turn; the refresh after each choice makes them anew.
            if (run->term < FPG_MAX_TERMS && FpgItem((USHORT)(ID_FIRST_TERM + run->term)))
            {
                PmDriveClickWindow(FpgItem((USHORT)(ID_FIRST_TERM + run->term++)));
                run->step = 4;
                return 1;
            }
            continue;
        case 5:
            PmDriveClickWindow(FpgItem(ID_SOURCE_VALUE));
            return 1;
        case 6:
            PmDriveKey(VK_HOME, 0);
            PmDriveKey(VK_END, KC_SHIFT);
            PmDriveType("2.5e3");
            return 1;
        case 7:
            HeadlessSetClipboard("-17.25");
            PmDriveClickWindow(FpgItem(ID_PASTE));
            return 1;
        case 8:
            PmDriveClickWindow(FpgItem(ID_COPY));
            return 1;
        case 9:
            WinPostMsg(MainWindowHandle, WM_COMMAND, MPFROMSHORT(CMD_ABOUT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
            return 1;
        case 10:
            WinPostMsg(MainWindowHandle, WM_CLOSE, MPVOID, MPVOID);
            return 1;
        default:
            return 0;
        }
    }
}

// Each time the program waits: a dialog over the main window (the splash, a picker, a
// message box) is closed with Enter, then Esc; otherwise the sequence goes on.
static int FpgIdle(void *context)
{
    FpgRun *run = (FpgRun *)context;
    if (++run->idles > FPG_MAX_IDLES)
    {
        fprintf(stderr, "fuzz_program: the sequence did not end in %d waits\n", FPG_MAX_IDLES);
        abort();
    }
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (active && active != MainWindowHandle)
    {
        if (active != run->modal)
        {
            run->modal = active;
            run->modalIdles = 0;
        }
        int n = run->modalIdles++;
        if (n > FPG_MODAL_PATIENCE)
        {
            fprintf(stderr, "fuzz_program: a dialog does not close with Enter or Esc\n");
            abort();
        }
        PmDriveKey(n < FPG_MODAL_PATIENCE / 2 ? VK_NEWLINE : VK_ESC, 0);
        return 1;
    }
    run->modal = NULLHANDLE;
    if (!MainWindowHandle)
    {
        // No main window yet and nothing active: the start is waiting for nothing.
        fprintf(stderr, "fuzz_program: the program waits with no window to take input\n");
        abort();
    }
    return FpgMainStep(run);
}

// The program reads its files from the current directory: the private one while it runs,
// and the caller's again afterwards (the replay names its inputs relative to it).
static int FpgRunProgram(void)
{
    // A catalogue the main window cannot open on ends the process with a start-up
    // message, which would end the fuzzer too: such files are left to the loader's fuzzer.
    Catalogue cat;
    if (LoadCatalogue(&cat) != 0)
        return 0;
    bool opens = cat.typeCount > 0 && cat.currentType >= 0 && cat.currentType < cat.typeCount &&
                 cat.types[cat.currentType].nameCount > 0;
    ReleaseCatalogue(&cat);
    if (!opens)
        return 0;

    FpgRun run = {};
    HeadlessConfigure(1024, 768);
    HeadlessSetPointer(0, 0);
    HeadlessSetIdleHook(FpgIdle, &run);
    PmSetResources(&VexlorResources);
    int result = VexlorMain();
    HeadlessSetIdleHook(nullptr, nullptr);
    PmSetResources(nullptr);
    if (result != 0 || MainWindowHandle || AppAnchorBlock)
    {
        fprintf(stderr, "fuzz_program: the main routine ended with %d, %s\n", result,
                MainWindowHandle || AppAnchorBlock ? "its handles left behind" : "its handles taken down");
        abort();                            // a normal end reports success and takes all down
    }
    // Whatever a run takes it gives back, or thousands of runs in one process run out of
    // handles or memory. The title picture alone is loaded once for the process.
    PMDRIVECOUNTS left;
    PmDriveQueryCounts(&left);
    if (left.windows || left.presentationSpaces || left.bitmaps != (SplashPicture ? 1 : 0))
    {
        fprintf(stderr, "fuzz_program: a run left %ld windows, %ld presentation spaces and %ld bitmaps\n",
                (long)left.windows, (long)left.presentationSpaces, (long)left.bitmaps);
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FpgMakeDirectory();
    FILE *f = fopen((FpgDir + "/" CATALOGUE_FILE_NAME).c_str(), "wb");
    if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0)
        abort();
    int home = open(".", O_RDONLY | O_DIRECTORY);
    if (home < 0 || chdir(FpgDir.c_str()) != 0)
        abort();
    FpgRunProgram();
    if (fchdir(home) != 0)
        abort();
    close(home);
    return 0;
}
