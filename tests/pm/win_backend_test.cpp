// The backend as the window system installs it: a backend that leaves out every function it
// may leave out still runs windows (each gap filled by its stand-in), its record is never
// written, and one that lacks a function without a stand-in is refused.
#include "wintest.h"

#include <cstring>
#include <vector>

// The headless backend with every function a backend may leave out left out.
static const PMBACKEND *SparseBackend(void)
{
    static const PMBACKEND sparse = [] {
        PMBACKEND b = *PmDefaultBackend();
        b.name = "sparse";
        b.quit = nullptr;
        b.pointerPos = nullptr;
        b.minimizeSurface = nullptr;
        b.windowManaged = nullptr;
        b.raiseSurface = nullptr;
        b.focusSurface = nullptr;
        b.setOwner = nullptr;
        b.presentKept = nullptr;
        b.releasePixels = nullptr;
        b.setTitle = nullptr;
        b.setIcon = nullptr;
        b.setMoveArea = nullptr;
        b.clockMs = nullptr;
        b.getClipboard = nullptr;
        b.setClipboard = nullptr;
        b.getPrimary = nullptr;
        b.setPrimary = nullptr;
        b.alarm = nullptr;
        b.wake = nullptr;
        return b;
    }();
    return &sparse;
}

class WinSparseBackend : public WinTest
{
protected:
    WinSparseBackend() : WinTest(&res_) {}

    void SetUp() override
    {
        HeadlessSetClipboard("");
        HeadlessSetPrimary("");
        PmInstallBackend(SparseBackend());
        WinTest::SetUp();
    }
    void TearDown() override
    {
        WinTest::TearDown();
        PmInstallBackend(nullptr);
    }

    static std::vector<uint8_t> bmp_;
    static RESBINARY pointer_;
    static PMRESOURCES res_;

    static void SetUpTestSuite()
    {
        // the icon: a 1 by 1 24-bit BMP file
        bmp_ = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
        bmp_.resize(54, 0);
        bmp_.insert(bmp_.end(), {0x30, 0x20, 0x10, 0});
        pointer_ = {1, bmp_.data(), (ULONG)bmp_.size()};
        memset(&res_, 0, sizeof res_);
        res_.pointers = &pointer_;
        res_.cPointers = 1;
    }
};
std::vector<uint8_t> WinSparseBackend::bmp_;
RESBINARY WinSparseBackend::pointer_;
PMRESOURCES WinSparseBackend::res_;

TEST_F(WinSparseBackend, AWindowRunsThroughItsWholeLifeOnStandIns)
{
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;
    HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Sparse", WS_VISIBLE | FS_DLGBORDER, 50, 50, 240, 160, 0,
                             HWND_TOP, 1, &fcf, nullptr);
    ASSERT_NE(f, 0u);
    HWND source = WinCreateWindow(f, WC_ENTRYFIELD, "42.5", WS_VISIBLE, 20, 20, 100, 20, f, HWND_TOP, 10,
                                  nullptr, nullptr);
    HWND target = WinCreateWindow(f, WC_ENTRYFIELD, "", WS_VISIBLE, 20, 60, 100, 20, f, HWND_TOP, 11, nullptr,
                                  nullptr);
    ASSERT_NE(source, 0u);
    ASSERT_NE(target, 0u);
    PmDriveRunUntilIdle();
    PMSURFACE s = PmDriveSurfaceOf(f);
    ASSERT_NE(s, 0u);
    EXPECT_TRUE(HeadlessSurfaceVisible(s));
    int32_t w = 0, h = 0;
    EXPECT_NE(HeadlessSurfacePixels(s, &w, &h), nullptr) << "painted and presented";
    EXPECT_EQ(w, 240);

    // an owned frame, activated with a click: owner, raise and focus are stand-ins
    HWND owned = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owned", WS_VISIBLE | FS_DLGBORDER, 300, 50, 100, 80, f,
                                 HWND_TOP, 2, &fcf, nullptr);
    ASSERT_NE(owned, 0u);
    PmDriveRunUntilIdle();
    POINTL clicked = PmDriveWindowCentre(owned);
    PmDriveClickWindow(owned);
    PmDriveRunUntilIdle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owned);
    WinSetWindowPos(f, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinDestroyWindow(owned);

    // the pointer is where the last input event put it, whatever the desktop's is now
    HeadlessSetPointer(7, 9);
    POINTL pt = {-1, -1};
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &pt));
    EXPECT_EQ(pt.x, clicked.x);
    EXPECT_EQ(pt.y, clicked.y);

    // the clipboard is the window system's own: the headless one is never touched
    WinSendMsg(source, EM_SETSEL, MPFROM2SHORT(0, 32), 0);
    WinSendMsg(source, EM_COPY, 0, 0);
    WinSendMsg(target, EM_PASTE, 0, 0);
    char text[33] = "";
    WinQueryWindowText(target, sizeof text, text);
    EXPECT_STREQ(text, "42.5");
    EXPECT_STREQ(HeadlessClipboard(), "");
    // and so is the text last selected: a selection made with the keys, a middle click
    WinSetFocus(HWND_DESKTOP, source);
    WinSendMsg(source, EM_SETSEL, MPFROM2SHORT(0, 0), 0);
    PmDriveKey(VK_END, KC_SHIFT);
    PmDriveRunUntilIdle();
    WinSetWindowText(target, "");
    WinSendMsg(target, WM_BUTTON3DOWN, MPFROM2SHORT(1, 1), 0);
    WinQueryWindowText(target, sizeof text, text);
    EXPECT_STREQ(text, "42.5");
    EXPECT_STREQ(HeadlessPrimary(), "");

    // no bell to ring
    uint32_t alarms = HeadlessAlarmCount();
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    EXPECT_EQ(HeadlessAlarmCount(), alarms);

    // icon and title reach the frame only
    HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 1);
    ASSERT_NE(icon, NULLHANDLE);
    WinSendMsg(f, WM_SETICON, MPFROMLONG(icon), MPVOID);
    EXPECT_EQ(HeadlessSurfaceIconCount(s), 0);
    EXPECT_EQ((HPOINTER)LONGFROMMR(WinSendMsg(f, WM_QUERYICON, MPVOID, MPVOID)), icon);
    ASSERT_TRUE(WinSetWindowText(f, "Renamed"));
    SWCNTRL entry = {};
    entry.hwnd = f;
    strcpy(entry.szSwtitle, "Listed");
    EXPECT_NE(WinAddSwitchEntry(&entry), NULLHANDLE);
    EXPECT_STREQ(HeadlessSurfaceTitle(s), "");
    char title[16] = "";
    WinQueryWindowText(WinWindowFromID(f, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "Renamed");

    // minimised as on a managed desktop, whose minimising the backend cannot ask for
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID);
    PmDriveRunUntilIdle();
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPVOID);
    PmDriveRunUntilIdle();
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);

    EXPECT_TRUE(WinDestroyWindow(f));
    EXPECT_FALSE(HeadlessSurfaceVisible(s));
    WinDestroyPointer(icon);

    // the record handed in is as it was
    const PMBACKEND *sparse = SparseBackend();
    EXPECT_EQ(sparse->setTitle, nullptr);
    EXPECT_EQ(sparse->getClipboard, nullptr);
    EXPECT_EQ(sparse->getPrimary, nullptr);
    EXPECT_EQ(sparse->alarm, nullptr);
    EXPECT_EQ(sparse->wake, nullptr);
}

// A backend that gives only one of presentKept and releasePixels (or neither) gets the
// stand-ins of both: each picture is copied as it is presented, so what is drawn after it
// shows only once it is presented in turn. With the backend's own presentKept and no
// releasePixels, the headless backend would read the framebuffer as it is drawn on.
TEST(WinBackend, WithoutTheWholeKeptPairEachPictureIsCopiedAsPresented)
{
    struct Row
    {
        const char *name;
        bool        kept;               // the backend's own presentKept stays
        bool        release;            // the backend's own releasePixels stays
    };
    const Row rows[] = {
        {"neither", false, false},
        {"presentKept alone", true, false},
        {"releasePixels alone", false, true},
    };
    const uint32_t red = GpiColorToRGB(CLR_RED);
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        PMBACKEND lacking = *PmDefaultBackend();
        if (!row.kept)
            lacking.presentKept = nullptr;
        if (!row.release)
            lacking.releasePixels = nullptr;
        PmInstallBackend(&lacking);
        HAB hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "Blank", WinDefWindowProc, 0, 0));
        HWND w = WinCreateWindow(HWND_DESKTOP, "Blank", "", WS_VISIBLE, 10, 10, 8, 4, NULLHANDLE, HWND_TOP, 1,
                                 nullptr, nullptr);
        ASSERT_NE(w, NULLHANDLE);
        PmDriveRunUntilIdle();
        PMSURFACE s = PmDriveSurfaceOf(w);

        HPS hps = WinGetPS(w);
        RECTL all = {0, 0, 8, 4};
        WinFillRect(hps, &all, CLR_RED);
        WinReleasePS(hps);
        const uint32_t *shown = HeadlessSurfacePixels(s, nullptr, nullptr);
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown[0], red) << "drawn, not yet presented";
        PmDriveRunUntilIdle();
        shown = HeadlessSurfacePixels(s, nullptr, nullptr);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown[0], red) << "presented";

        WinDestroyWindow(w);
        WinDestroyMsgQueue(hmq);
        EXPECT_TRUE(WinTerminate(hab));
        PmInstallBackend(nullptr);
    }
}

// Without any one of these there is no window to show or no input to wait for: the window
// system does not start on such a backend, and starts again on a whole one.
TEST(WinBackend, ABackendWithoutAFunctionThatHasNoStandInIsRefused)
{
    struct Row
    {
        const char *name;
        void (*drop)(PMBACKEND *b);
    };
    const Row rows[] = {
        {"init", [](PMBACKEND *b) { b->init = nullptr; }},
        {"desktopSize", [](PMBACKEND *b) { b->desktopSize = nullptr; }},
        {"createSurface", [](PMBACKEND *b) { b->createSurface = nullptr; }},
        {"destroySurface", [](PMBACKEND *b) { b->destroySurface = nullptr; }},
        {"moveSurface", [](PMBACKEND *b) { b->moveSurface = nullptr; }},
        {"sizeSurface", [](PMBACKEND *b) { b->sizeSurface = nullptr; }},
        {"showSurface", [](PMBACKEND *b) { b->showSurface = nullptr; }},
        {"present", [](PMBACKEND *b) { b->present = nullptr; }},
        {"waitEvent", [](PMBACKEND *b) { b->waitEvent = nullptr; }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        PMBACKEND lacking = *PmDefaultBackend();
        row.drop(&lacking);
        PmInstallBackend(&lacking);
        EXPECT_EQ(WinInitialize(0), NULLHANDLE);
        EXPECT_EQ(PmBackend(), nullptr);
        PmInstallBackend(nullptr);
    }
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    EXPECT_STREQ(PmBackend()->name, "headless");
    EXPECT_TRUE(WinTerminate(hab));
}
