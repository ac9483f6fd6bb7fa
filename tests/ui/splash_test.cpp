// The splash and About box: its size and place on desktops of several sizes, its timer,
// and the picture kept for the process.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "gpiinternal.h"
#include "pmdrive.h"
#include "pmheadless.h"
#include "splash.h"
#include "ui.h"

// The window system on a desktop of the given size, with the program's resources.
struct SplashDesktop
{
    // The resources and the desktop size are set before WinInitialize, and a test that wants other
    // resources must set them after this constructor has run, as the test without a picture does.
    SplashDesktop(LONG width, LONG height)
    {
        PmSetResources(&VexlorResources);
        HeadlessConfigure(width, height);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    // Teardown runs in the reverse order: the idle hook goes first, then the queue, then the
    // anchor block it was created on, and the resources last.
    ~SplashDesktop()
    {
        HeadlessSetIdleHook(nullptr, nullptr);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        PmSetResources(nullptr);
    }
    HAB hab;
    HMQ hmq;
};

// Runs a splash box; step is called at each idle wait with the box and the call count, and
// answers whether it gave the box input. Without input the box is closed with Esc.
struct SplashRun
{
    std::function<bool(HWND box, int call)> step;
    int calls = 0;

    // The context is the SplashRun itself, so the object must outlive the box. An answer of 1 says
    // that input was given, either by step or by the Esc sent in its place.
    static int Hook(void *context)
    {
        SplashRun *run = (SplashRun *)context;
        HWND box = WinQueryActiveWindow(HWND_DESKTOP);
        // The count is compared before it is raised, so 51 calls reach step and the 52nd answers 0
        // without giving input. step sees the raised count, which is 1 at the first wait.
        if (run->calls++ > 50)
            return 0;
        if (!run->step(box, run->calls))
            PmDriveKey(VK_ESC, 0);
        return 1;
    }

    // Returns what the box was dismissed with. calls is not reset here, so a second Run on the
    // same object goes on counting.
    ULONG Run(HWND owner = HWND_DESKTOP)
    {
        HeadlessSetIdleHook(Hook, this);
        ULONG result = WinDlgBox(HWND_DESKTOP, owner, SplashDlgProc, NULLHANDLE, DLG_SPLASH, nullptr);
        HeadlessSetIdleHook(nullptr, nullptr);
        return result;
    }
};

class SplashTest : public ::testing::Test
{
protected:
    // SplashPicture outlives a single box, so it is cleared before each test; otherwise a test
    // would depend on those run before it.
    void SetUp() override { SplashPicture = NULLHANDLE; }
};

TEST_F(SplashTest, PictureIsScaledByAPowerOfTwoAndCentred)
{
    // The place is half of the space left over, rounded down: (1024 - 420) / 2 = 302 and (200 -
    // 195) / 2 = 2. At 1024 by 768 the doubled height of 780 would not fit, so the picture keeps
    // its own size; 1280 by 1024 has room for 840 by 780.
    struct { LONG dw, dh, x, y, cx, cy; } rows[] = {
        {640, 480, 110, 45, 420, 390},
        {1024, 768, 302, 189, 420, 390},
        {1280, 1024, 220, 122, 840, 780},
        {320, 200, 55, 2, 210, 195},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(std::to_string(row.dw) + "x" + std::to_string(row.dh));
        // SetUp runs once for the whole test, so each row must drop the picture scaled for the row
        // before it.
        SplashPicture = NULLHANDLE;
        SplashDesktop desktop(row.dw, row.dh);
        SWP seen = {};
        SplashRun run;
        run.step = [&](HWND box, int) {
            WinQueryWindowPos(box, &seen);
            return false;
        };
        EXPECT_EQ(run.Run(), 1u);
        EXPECT_EQ(seen.x, row.x);
        EXPECT_EQ(seen.y, row.y);
        EXPECT_EQ(seen.cx, row.cx);
        EXPECT_EQ(seen.cy, row.cy);
        // The header keeps the size of the stored picture, even in the rows where the box is twice
        // or half as large.
        EXPECT_EQ(SplashPictureHeader.cx, 420);
        EXPECT_EQ(SplashPictureHeader.cy, 390);
    }
}

// The picture as stored: 420 by 390, 8 bits a pixel run-length encoded, 16 palette entries
// of which four are used, and those four (black, grey, blue, white) are what it shows: the
// black ground, the blue emblem, the white lettering and its grey shadow.
TEST_F(SplashTest, ThePictureIsRle8InFourColoursOfSixteen)
{
    const RESBINARY *res = nullptr;
    for (LONG i = 0; i < VexlorResources.cBitmaps; i++)
        if (VexlorResources.bitmaps[i].id == BMP_SPLASH)
            res = &VexlorResources.bitmaps[i];
    ASSERT_NE(res, nullptr);
    // A bitmap file begins with 14 bytes of file header and 40 of info header, and 16 palette
    // entries of 4 bytes follow. The size is checked before the fields are read.
    ASSERT_GE(res->size, 54u + 64u);
    // Fields are put together from single bytes, low byte first: 420 is stored as A4 01, and 0xA4
    // | 0x01 << 8 gives 0x1A4.
    auto u16 = [&](size_t at) { return (uint32_t)res->data[at] | ((uint32_t)res->data[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    EXPECT_EQ(u32(18), 420u);
    EXPECT_EQ(u32(22), 390u);
    EXPECT_EQ(u16(28), 8u) << "bits per pixel";
    EXPECT_EQ(u32(30), 1u) << "RLE8";
    EXPECT_EQ(u32(46), 16u) << "palette entries";
    EXPECT_EQ(u32(50), 4u) << "entries used";

    SplashDesktop desktop(640, 480);
    HBITMAP bm = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, BMP_SPLASH, 0, 0);
    ASSERT_NE(bm, NULLHANDLE);
    LONG w = 0, h = 0;
    const uint32_t *px = GpiBitmapPixels(bm, &w, &h);
    ASSERT_NE(px, nullptr);
    std::map<uint32_t, size_t> count;
    for (size_t i = 0; i < (size_t)w * (size_t)h; i++)
        count[px[i]]++;
    const uint32_t black = 0x000000, grey = 0x808080, blue = 0x2060D0, white = 0xFFFFFF;
    // The number of colours must be checked before the loop below, because count[c] inserts an
    // entry for a colour that is missing.
    EXPECT_EQ(count.size(), 4u);
    for (uint32_t c : {black, grey, blue, white})
        EXPECT_GT(count[c], 0u) << std::hex << c;
    EXPECT_GT(count[black], count[blue]) << "on black";
    EXPECT_EQ(px[0], black);
    GpiDeleteBitmap(bm);
}

TEST_F(SplashTest, TheBoxClosesOnItsTimerClickEnterAndEsc)
{
    struct { const char *name; std::function<void(HWND)> input; } rows[] = {
        {"ten seconds", [](HWND) { HeadlessAdvanceClock(SPLASH_TIMEOUT_MS); }},
        {"click", [](HWND box) { PmDriveClickWindow(box); }},
        {"enter", [](HWND) { PmDriveKey(VK_NEWLINE, 0); }},
        {"esc", [](HWND) { PmDriveKey(VK_ESC, 0); }},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        SplashDesktop desktop(1024, 768);
        int openCalls = 0;
        SplashRun run;
        // Only the first wait gives the row's input. If the box were still open at a second wait,
        // openCalls would become 2 and Hook would close the box with Esc, so the result alone
        // could not tell the two apart.
        run.step = [&](HWND box, int call) {
            openCalls = call;
            if (call == 1)
                row.input(box);
            return call == 1;
        };
        EXPECT_EQ(run.Run(), 1u);
        EXPECT_EQ(openCalls, 1) << "closed by the first input, not by the Esc that follows";
    }
}

TEST_F(SplashTest, AlmostTenSecondsOrAnotherTimerLeaveItOpen)
{
    SplashDesktop desktop(1024, 768);
    SplashRun run;
    HWND first = NULLHANDLE;
    // The clock moves to one millisecond before the timeout, a timer message with another id is
    // posted, and then the last millisecond passes. A fourth wait would mean that the box missed
    // its own timer; it would end with Esc and fail the count of 3.
    run.step = [&](HWND box, int call) {
        switch (call)
        {
        case 1:
            first = box;
            HeadlessAdvanceClock(SPLASH_TIMEOUT_MS - 1);
            return true;
        case 2:
            EXPECT_EQ(box, first);
            WinPostMsg(box, WM_TIMER, MPFROMSHORT(SPLASH_TIMER + 1), MPVOID);
            return true;
        case 3:
            EXPECT_EQ(box, first) << "another timer leaves the box open";
            HeadlessAdvanceClock(1);
            return true;
        }
        return false;
    };
    EXPECT_EQ(run.Run(), 1u);
    EXPECT_EQ(run.calls, 3) << "the box's own timer closes it after ten seconds";
}

TEST_F(SplashTest, ASecondBoxUsesThePictureOfTheFirst)
{
    SplashDesktop desktop(640, 480);
    SplashRun run;
    run.step = [](HWND, int) { return false; };
    run.Run();
    HBITMAP picture = SplashPicture;
    ASSERT_NE(picture, NULLHANDLE);
    SWP seen = {};
    run.step = [&](HWND box, int) {
        WinQueryWindowPos(box, &seen);
        return false;
    };
    run.Run();
    // The same handle after the second run shows that the box reused the picture and did not load
    // another.
    EXPECT_EQ(SplashPicture, picture);
    EXPECT_EQ(seen.cx, 420);
}

TEST_F(SplashTest, WithoutAPictureTheBoxKeepsItsSizeCentred)
{
    static const RESDIALOG dialogs[] = {{DLG_SPLASH, VexlorResources.dialogs[1].tmpl}};
    // The template is taken by its position in the table, so this confirms that entry 1 is the
    // splash dialog.
    ASSERT_EQ(VexlorResources.dialogs[1].id, (ULONG)DLG_SPLASH);
    static PMRESOURCES noPicture = {};
    noPicture.dialogs = dialogs;
    noPicture.cDialogs = 1;
    SplashDesktop desktop(1024, 768);
    // This must follow the construction of desktop, which installs the full resources.
    PmSetResources(&noPicture);
    SWP seen = {};
    int paintsSeen = 0;
    SplashRun run;
    // The first wait asks for a repaint and counts as input, so no Esc is sent; the second closes
    // the box. paintsSeen holds the number of the last wait, hence 2.
    run.step = [&](HWND box, int call) {
        WinQueryWindowPos(box, &seen);
        paintsSeen = call;
        if (call == 1)
        {
            WinInvalidateRect(box, nullptr, FALSE);    // a second painting tries again
            return true;
        }
        return false;
    };
    EXPECT_EQ(run.Run(), 1u);
    EXPECT_EQ(SplashPicture, NULLHANDLE);
    EXPECT_EQ(paintsSeen, 2);
    EXPECT_GT(seen.cx, 0);
    EXPECT_EQ(seen.x, (1024 - seen.cx) / 2);
    EXPECT_EQ(seen.y, (768 - seen.cy) / 2);
}
