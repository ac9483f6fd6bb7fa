// Window handles over a run of any length: a handle is never handed out twice, so a handle
// kept past its window's end never reaches a later window.
#include "wintest.h"

#include <set>
#include <vector>

static const char HANDLE_CLASS[] = "HandleWindow";

static MRESULT EXPENTRY HandleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WinHandles : public WinTest
{
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        ASSERT_TRUE(WinRegisterClass(hab, HANDLE_CLASS, HandleProc, 0, 0));
    }
    void TearDown() override
    {
        PmAgeWindowSlots(1);            // slots made later start at the first generation again
        WinTest::TearDown();
    }
};

TEST_F(WinHandles, NoHandleIsHandedOutTwiceWhenTheGenerationsOfASlotRunOut)
{
    // Every slot close to its last generation: a few reuses each use them up, as many
    // thousands of runs of the program in one process would.
    PmAgeWindowSlots(0xFFF0);
    const LONG before = PmLiveWindows();
    std::set<HWND> handed;
    std::vector<HWND> ended;
    for (int round = 0; round < 60; round++)
    {
        std::vector<HWND> batch;
        for (int i = 0; i < 100; i++)
        {
            HWND h = WinCreateWindow(HWND_DESKTOP, HANDLE_CLASS, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0, nullptr,
                                     nullptr);
            ASSERT_NE(h, 0u);
            ASSERT_TRUE(handed.insert(h).second) << "handle " << std::hex << h << " handed out again in round "
                                                 << std::dec << round;
            batch.push_back(h);
        }
        for (HWND h : batch)
            ASSERT_TRUE(WinDestroyWindow(h));
        ended.insert(ended.end(), batch.begin(), batch.end());
    }
    for (HWND h : ended)
        ASSERT_FALSE(WinIsWindow(hab, h)) << std::hex << h;
    EXPECT_EQ(PmLiveWindows(), before) << "every window destroyed is counted out";
}
