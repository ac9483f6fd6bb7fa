// The headless backend: the event queue and idle hook, the virtual clock, the pointer,
// surfaces and their presented pixels, z-order, the clipboard, alarms and PNG snapshots.
#include "pmheadless.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Exercises the headless backend from both sides: the PMBACKEND function table, as a program would
// call it, and the Headless calls that play the user and the screen. A typical test posts an event
// or presents pixels, lets waitEvent or a snapshot act on it, then reads the result back. The
// state lives in the backend and not in the fixture, so clock and alarm checks compare with an
// earlier reading, and a test that changes the desktop size calls init again. SetUp clears the
// hook, sets the size, starts the backend and drains the queue, in that order.
struct HeadlessTest : ::testing::Test
{
    const PMBACKEND *b = PmDefaultBackend();

    void SetUp() override
    {
        HeadlessSetIdleHook(nullptr, nullptr);
        // The size has to be set before init, which is when it takes effect.
        HeadlessConfigure(1024, 768);
        ASSERT_EQ(b->init(), 0);
        PMEVENT ev;
        // The timeout must be 0: a poll of an empty queue returns 0 and ends the loop, while a
        // longer wait without a hook keeps returning 1 with PMEV_QUIT.
        while (b->waitEvent(&ev, 0))
            ;
    }
    void TearDown() override
    {
        // The hook's context is a local of the test body and is gone by now, so the backend must
        // let go of it.
        HeadlessSetIdleHook(nullptr, nullptr);
        b->quit();
    }
};

static PMEVENT Event(PMEVENTTYPE type, int32_t x = 0, int32_t y = 0)
{
    PMEVENT ev;
    // Clears the fields not set here too; the click test relies on surface being 0, which means
    // that no surface is named.
    memset(&ev, 0, sizeof ev);
    ev.type = type;
    ev.x = x;
    ev.y = y;
    return ev;
}

// Reads a PNG back as 0x00RRGGBB pixels, rows top first; false when it is not a valid PNG.
static bool ReadPng(const std::string &path, std::vector<uint32_t> *pixels, uint32_t *width, uint32_t *height)
{
    png_image image;
    // libpng's simplified API wants the struct zeroed and the version set before reading begins.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format is chosen between begin and finish, and PNG_IMAGE_SIZE depends on it: with three
    // bytes a pixel, 8 by 6 pixels take 144 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    *width = image.width;
    *height = image.height;
    pixels->resize((size_t)image.width * image.height);
    // The bytes 12 34 56 become 0x123456, the layout of the framebuffers, so pictures compare
    // directly with what was presented.
    for (size_t i = 0; i < pixels->size(); i++)
        (*pixels)[i] = ((uint32_t)rgb[3 * i] << 16) | ((uint32_t)rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    return true;
}

struct HookScript                   // what the idle hook does on each call
{
    // Shared by hook and test: it selects the hook's next step and tells the test how often the
    // backend asked.
    int calls = 0;
};

// Returning 1 lets the program carry on, whether or not an event was posted; returning 0 makes the
// wait deliver PMEV_QUIT.
static int ScriptedHook(void *context)
{
    HookScript *script = (HookScript *)context;
    script->calls++;
    if (script->calls == 1)
    {
        PMEVENT ev = Event(PMEV_CHAR);
        ev.ch = 'x';
        HeadlessPostEvent(&ev);
        return 1;
    }
    if (script->calls == 2)
    {
        HeadlessAdvanceClock(250);                  // a clock step and no input
        return 1;
    }
    return 0;                                       // no more input
}

TEST_F(HeadlessTest, QueuedEventsFirstThenTheIdleHookThenQuit)
{
    for (PMEVENTTYPE t : {PMEV_KEYDOWN, PMEV_KEYUP, PMEV_SURFACEEXPOSE})
    {
        PMEVENT ev = Event(t);
        HeadlessPostEvent(&ev);
    }
    HookScript script;
    HeadlessSetIdleHook(ScriptedHook, &script);
    uint64_t start = HeadlessClock();
    PMEVENT ev;
    // Even with an endless wait the hook is not consulted while events are queued, so the count
    // stays 0.
    for (PMEVENTTYPE t : {PMEV_KEYDOWN, PMEV_KEYUP, PMEV_SURFACEEXPOSE})
    {
        ASSERT_EQ(b->waitEvent(&ev, -1), 1);
        EXPECT_EQ(ev.type, t);
    }
    EXPECT_EQ(script.calls, 0);

    EXPECT_EQ(b->waitEvent(&ev, 0), 0) << "a poll does not ask the hook";
    EXPECT_EQ(ev.type, PMEV_NONE);
    EXPECT_EQ(script.calls, 0);

    ASSERT_EQ(b->waitEvent(&ev, -1), 1);            // the hook posts a character
    EXPECT_EQ(ev.type, PMEV_CHAR);
    EXPECT_EQ(ev.ch, 'x');
    EXPECT_EQ(script.calls, 1);

    // One hook call ends the wait, although the clock moved just 250 of the 10000 ms asked for.
    EXPECT_EQ(b->waitEvent(&ev, 10000), 0);         // the hook only moved the clock
    EXPECT_EQ(ev.type, PMEV_NONE);
    EXPECT_EQ(script.calls, 2);
    EXPECT_EQ(b->clockMs(), start + 250);

    ASSERT_EQ(b->waitEvent(&ev, -1), 1);            // the hook has no more
    EXPECT_EQ(ev.type, PMEV_QUIT);
    EXPECT_EQ(script.calls, 3);
}

// A limited and an endless wait both return at once with PMEV_QUIT, and the quit is repeated on
// the second call, so a program's loop cannot hang here.
TEST_F(HeadlessTest, WithoutAHookAnEmptyQueueMeansQuit)
{
    PMEVENT ev;
    ASSERT_EQ(b->waitEvent(&ev, 5000), 1);
    EXPECT_EQ(ev.type, PMEV_QUIT);
    ASSERT_EQ(b->waitEvent(&ev, -1), 1);
    EXPECT_EQ(ev.type, PMEV_QUIT);
}

TEST_F(HeadlessTest, TheClockMovesOnlyWhenAdvanced)
{
    uint64_t t0 = b->clockMs();
    EXPECT_EQ(HeadlessClock(), t0);
    PMEVENT ev;
    // This wait ends without using up its timeout, so no virtual time passes.
    b->waitEvent(&ev, 10000);
    EXPECT_EQ(b->clockMs(), t0);
    HeadlessAdvanceClock(10000);
    EXPECT_EQ(b->clockMs(), t0 + 10000);
    EXPECT_EQ(HeadlessClock(), t0 + 10000);
}

TEST_F(HeadlessTest, DesktopSizePointerClipboardAndAlarms)
{
    int32_t w, h;
    b->desktopSize(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // Configure merely stores the size; the running desktop stays 1024 by 768 until init.
    HeadlessConfigure(640, 480);
    b->desktopSize(&w, &h);
    EXPECT_EQ(w, 1024) << "the size applies from the next start";
    b->init();
    b->desktopSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    HeadlessSetPointer(10, 20);
    int32_t x, y;
    b->pointerPos(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    PMEVENT move = Event(PMEV_MOUSEMOVE, 30, 40);
    HeadlessPostEvent(&move);
    b->pointerPos(&x, &y);
    EXPECT_EQ(x, 10) << "the pointer moves when the event is delivered";
    PMEVENT ev;
    b->waitEvent(&ev, -1);
    b->pointerPos(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);

    // An empty clipboard reads as null through the backend but as an empty string through
    // HeadlessClipboard.
    HeadlessSetClipboard("");
    EXPECT_EQ(b->getClipboard(), nullptr);
    EXPECT_STREQ(HeadlessClipboard(), "");
    b->setClipboard("5 km\xC2\xB2");
    EXPECT_STREQ(HeadlessClipboard(), "5 km\xC2\xB2");
    // The caller owns the returned text and releases it with free.
    char *text = b->getClipboard();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "5 km\xC2\xB2");
    free(text);

    // Counted from a first reading, so alarms sounded earlier do not matter.
    uint32_t alarms = HeadlessAlarmCount();
    b->alarm(1);
    b->alarm(1);
    EXPECT_EQ(HeadlessAlarmCount(), alarms + 2);
}

TEST_F(HeadlessTest, SurfacesKeepWhatWasPresented)
{
    PMSURFACE s = b->createSurface(100, 50, 4, 3, PMSK_NORMAL);
    ASSERT_NE(s, 0u);
    EXPECT_FALSE(HeadlessSurfaceVisible(s));
    b->showSurface(s, 1);
    EXPECT_TRUE(HeadlessSurfaceVisible(s));
    b->minimizeSurface(s, 1);
    EXPECT_FALSE(HeadlessSurfaceVisible(s));
    b->minimizeSurface(s, 0);
    b->setTitle(s, "Tarnovelquimbrastone");
    EXPECT_STREQ(HeadlessSurfaceTitle(s), "Tarnovelquimbrastone");

    std::vector<uint32_t> fb(4 * 3, 0x112233);
    b->present(s, fb.data(), 4, 0, 0, 4, 3);
    std::fill(fb.begin(), fb.end(), 0xABCDEF);
    b->present(s, fb.data(), 4, 1, 1, 2, 5);        // cut at the surface's edge
    int32_t w, h;
    const uint32_t *px = HeadlessSurfacePixels(s, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    const uint32_t o = 0x112233, n = 0xABCDEF;
    const uint32_t expected[12] = {o, o, o, o, o, n, n, o, o, n, n, o};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(px[i], expected[i]) << i;

    // The pointer's surface is filled in for mouse input that names none.
    PMEVENT click = Event(PMEV_BUTTONDOWN, 101, 51);
    HeadlessPostEvent(&click);
    PMEVENT ev;
    b->waitEvent(&ev, -1);
    EXPECT_EQ(ev.surface, s);

    b->destroySurface(s);
    EXPECT_EQ(HeadlessSurfacePixels(s, &w, &h), nullptr);
    EXPECT_EQ(HeadlessSurfaceTitle(s), nullptr);
    EXPECT_NE(b->createSurface(0, 0, 1, 1, PMSK_NORMAL), s) << "ids are not reused";
}

// A kept present is copied only when the framebuffer is taken back, the surface is read,
// sized, or presented from another framebuffer; what it shows is what was presented then.
TEST_F(HeadlessTest, AKeptPresentShowsThePixelsAsTheyWereWhenTakenBack)
{
    // o is lent by the first framebuffer and n by the second; w is what a pixel reads as before
    // anything is presented there.
    const uint32_t o = 0x112233, n = 0xABCDEF, w = 0xFFFFFF;
    struct Row
    {
        const char           *name;
        std::function<void(PMSURFACE, std::vector<uint32_t> &)> steps;
        std::vector<uint32_t> expected;             // 4 by 2, top row first
    } rows[] = {
        {"whole, then taken back", [&](PMSURFACE s, std::vector<uint32_t> &fb) {
             b->presentKept(s, fb.data(), 4, 0, 0, 4, 2);
             b->releasePixels(s);
         }, {o, o, o, o, o, o, o, o}},
        {"two parts, then taken back", [&](PMSURFACE s, std::vector<uint32_t> &fb) {
             b->presentKept(s, fb.data(), 4, 0, 0, 1, 1);
             b->presentKept(s, fb.data(), 4, 2, 1, 9, 9);   // cut at the surface's edge
             b->releasePixels(s);
         }, {o, w, w, w, w, w, o, o}},
        {"then from another framebuffer", [&](PMSURFACE s, std::vector<uint32_t> &fb) {
             b->presentKept(s, fb.data(), 4, 0, 0, 4, 2);
             // Static, so that the second framebuffer still exists when the loop reads the surface
             // after this lambda returns.
             static std::vector<uint32_t> other(8, n);
             b->presentKept(s, other.data(), 4, 1, 0, 2, 1);
             b->releasePixels(s);
         }, {o, n, n, o, o, o, o, o}},
        {"read while lent", [&](PMSURFACE s, std::vector<uint32_t> &fb) {
             b->presentKept(s, fb.data(), 4, 0, 1, 4, 1);
             HeadlessSurfacePixels(s, nullptr, nullptr);
         }, {w, w, w, w, o, o, o, o}},
        {"sized while lent", [&](PMSURFACE s, std::vector<uint32_t> &fb) {
             b->presentKept(s, fb.data(), 4, 0, 0, 4, 2);
             b->sizeSurface(s, 4, 2);
         }, {o, o, o, o, o, o, o, o}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        PMSURFACE s = b->createSurface(0, 0, 4, 2, PMSK_NORMAL);
        std::vector<uint32_t> fb(8, o);
        row.steps(s, fb);
        // Black occurs in no expected row, so a copy made too late from fb would show up as a
        // mismatch.
        std::fill(fb.begin(), fb.end(), 0x000000);  // drawn over after it was taken back
        const uint32_t *px = HeadlessSurfacePixels(s, nullptr, nullptr);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(px, px + 8), row.expected);
        b->destroySurface(s);
    }

    // A surface destroyed while lent never reads the framebuffer again.
    PMSURFACE s = b->createSurface(0, 0, 4, 2, PMSK_NORMAL);
    // On the heap, so that a read after reset touches freed memory, which a sanitizer can report.
    std::unique_ptr<uint32_t[]> fb(new uint32_t[8]());
    b->presentKept(s, fb.get(), 4, 0, 0, 4, 2);
    b->destroySurface(s);
    fb.reset();
    // Releasing a destroyed surface must do nothing.
    b->releasePixels(s);
    EXPECT_EQ(HeadlessSurfacePixels(s, nullptr, nullptr), nullptr);
}

TEST_F(HeadlessTest, SnapshotsAreValidPngFiles)
{
    HeadlessConfigure(16, 10);
    b->init();
    PMSURFACE low = b->createSurface(0, 0, 8, 6, PMSK_NORMAL);     // lower left corner
    PMSURFACE high = b->createSurface(4, 2, 8, 6, PMSK_NORMAL);
    PMSURFACE hidden = b->createSurface(0, 0, 16, 10, PMSK_NORMAL);
    std::vector<uint32_t> red(8 * 6, 0xFF0000), blue(8 * 6, 0x0000FF), green(16 * 10, 0x00FF00);
    // One odd pixel in a corner makes a flipped or mirrored picture fail the comparison.
    red[0] = 0x123456;                                              // the low surface's top left
    b->present(low, red.data(), 8, 0, 0, 8, 6);
    b->present(high, blue.data(), 8, 0, 0, 8, 6);
    b->present(hidden, green.data(), 16, 0, 0, 16, 10);
    b->showSurface(low, 1);
    b->showSurface(high, 1);

    std::string path = ::testing::TempDir() + "headless-surface.png";
    // A surface snapshot holds the surface's own pixels, including those that the high surface
    // covers on the desktop.
    ASSERT_EQ(HeadlessSnapshotSurface(low, path.c_str()), 0);
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(ReadPng(path, &px, &w, &h));
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 6u);
    EXPECT_EQ(px, red);
    std::remove(path.c_str());

    // Desktop rows top first: the low surface spans rows 4-9, the high one rows 2-7.
    path = ::testing::TempDir() + "headless-desktop.png";
    ASSERT_EQ(HeadlessSnapshotDesktop(path.c_str()), 0);
    ASSERT_TRUE(ReadPng(path, &px, &w, &h));
    ASSERT_EQ(w, 16u);
    ASSERT_EQ(h, 10u);
    // No shown surface reaches the top left corner, so this is the background colour.
    uint32_t desktop = px[0];
    EXPECT_NE(desktop, 0x00FF00u) << "hidden surfaces are not shown";
    EXPECT_EQ(px[4 * 16 + 0], 0x123456u);
    // Row 5, column 5 lies in the overlap, columns 4 to 7 of rows 4 to 7, and so tells which
    // surface is on top.
    EXPECT_EQ(px[5 * 16 + 5], 0x0000FFu) << "the later surface is on top";
    EXPECT_EQ(px[9 * 16 + 12], desktop);
    b->raiseSurface(low);
    ASSERT_EQ(HeadlessSnapshotDesktop(path.c_str()), 0);
    ASSERT_TRUE(ReadPng(path, &px, &w, &h));
    EXPECT_EQ(px[5 * 16 + 5], 0xFF0000u) << "raised";
    // Row 2, column 11 belongs to the high surface alone, so raising the low one leaves it blue.
    EXPECT_EQ(px[2 * 16 + 11], 0x0000FFu);
    std::remove(path.c_str());

    EXPECT_NE(HeadlessSnapshotSurface(low, "/nonexistent-dir/x.png"), 0);
    EXPECT_NE(HeadlessSnapshotSurface(0, path.c_str()), 0);
}

TEST_F(HeadlessTest, PopupsAndOwnedSurfacesStayAbove)
{
    HeadlessConfigure(4, 4);
    b->init();
    // Created first, so by creation order alone it would lie at the bottom.
    PMSURFACE popup = b->createSurface(0, 0, 4, 4, PMSK_POPUP);
    PMSURFACE owner = b->createSurface(0, 0, 4, 4, PMSK_NORMAL);
    PMSURFACE owned = b->createSurface(0, 0, 2, 2, PMSK_NORMAL);
    b->setOwner(owned, owner);
    std::vector<uint32_t> a(16, 0xAAAAAA), c(16, 0xCCCCCC), d(4, 0xDDDDDD);
    b->present(popup, a.data(), 4, 0, 0, 4, 4);
    b->present(owner, c.data(), 4, 0, 0, 4, 4);
    b->present(owned, d.data(), 2, 0, 0, 2, 2);
    b->showSurface(owner, 1);
    b->showSurface(owned, 1);
    // Raising the owner has to bring the owned surface along, or the owner would cover it.
    b->raiseSurface(owner);

    std::string path = ::testing::TempDir() + "headless-owned.png";
    std::vector<uint32_t> px;
    uint32_t w, h;
    ASSERT_EQ(HeadlessSnapshotDesktop(path.c_str()), 0);
    ASSERT_TRUE(ReadPng(path, &px, &w, &h));
    // The owned surface fills the lower left 2 by 2, that is rows 2 and 3, so index 12 hits it and
    // index 0 hits the owner.
    EXPECT_EQ(px[3 * 4 + 0], 0xDDDDDDu) << "the owned surface stays above its raised owner";
    EXPECT_EQ(px[0], 0xCCCCCCu);
    b->showSurface(popup, 1);
    ASSERT_EQ(HeadlessSnapshotDesktop(path.c_str()), 0);
    ASSERT_TRUE(ReadPng(path, &px, &w, &h));
    EXPECT_EQ(px[3 * 4 + 0], 0xAAAAAAu) << "pop-ups are above normal surfaces";
    std::remove(path.c_str());
}
