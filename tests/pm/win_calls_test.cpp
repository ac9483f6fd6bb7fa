// Calls of the window interface that the program itself makes rarely or never: moving a
// window to another parent or owner, posting to the queue, destroying a pointer, removing a
// switch entry, reading the pointer's position.
#include "wintest.h"

#include <cstring>

#include "pmshl.h"

// Each test builds its windows from one class whose procedure passes every message on, so what
// gets checked is the window system's default behaviour. The fixture hands the base class a
// resource table holding a single pointer, then registers the window class once the base set-up
// has run, because registration uses the base's hab. The tests change something through one call
// and read it back through a query call, and they also try arguments that must be refused.
static const char CALLS_CLASS[] = "CallsWindow";

static MRESULT EXPENTRY CallsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A 1 by 1 picture, 24 bits: the smallest pointer resource.
static const unsigned char TINY_BMP[] = {
    'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                 // file header
    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,   // info header
    4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 0,                                                   // one red pixel, padded
};
// The tests rely on id 7 being present and id 8 being absent.
static const RESBINARY CALLS_POINTERS[] = {{7, TINY_BMP, sizeof TINY_BMP}};
// Each table is followed by its entry count; the 1 must grow with CALLS_POINTERS.
static const PMRESOURCES CALLS_RESOURCES = {nullptr, 0, nullptr, 0, nullptr, 0,
                                            nullptr, 0, CALLS_POINTERS, 1, nullptr, 0};

class WinCalls : public WinTest
{
protected:
    WinCalls() : WinTest(&CALLS_RESOURCES) {}
    void SetUp() override
    {
        WinTest::SetUp();
        ASSERT_TRUE(WinRegisterClass(hab, CALLS_CLASS, CallsProc, 0, 0));
    }
    // The owner is 0, so a test that needs an owner sets one itself. The id must differ between
    // siblings that WinWindowFromID has to tell apart.
    HWND Make(HWND parent, ULONG id)
    {
        return WinCreateWindow(parent, CALLS_CLASS, "", WS_VISIBLE, 10, 10, 100, 80, 0, HWND_TOP,
                               id, nullptr, nullptr);
    }
};

TEST_F(WinCalls, SetParentMovesAChildButNeverMakesALoopOrChangesItsLevel)
{
    HWND top = Make(HWND_DESKTOP, 1);
    HWND a = Make(top, 2), b = Make(top, 3);
    HWND child = Make(a, 4);
    ASSERT_TRUE(WinSetParent(child, b, FALSE));
    // The move is checked from both ends: the child's parent link, and the lookup by id under the
    // new and the old parent.
    EXPECT_EQ(WinQueryWindow(child, QW_PARENT), b);
    EXPECT_EQ(WinWindowFromID(b, 4), child);
    EXPECT_EQ(WinWindowFromID(a, 4), NULLHANDLE);

    // The child now sits under b, so this would close the loop b, child, b.
    EXPECT_FALSE(WinSetParent(b, child, FALSE));            // into its own descendant
    EXPECT_FALSE(WinSetParent(b, b, FALSE));
    EXPECT_FALSE(WinSetParent(b, HWND_DESKTOP, FALSE));     // a child never becomes a top-level
    EXPECT_FALSE(WinSetParent(top, a, FALSE));              // nor a top-level a child
    // A refused call must leave the existing parent in place.
    EXPECT_EQ(WinQueryWindow(b, QW_PARENT), top);
}

TEST_F(WinCalls, SetOwnerSetsAndClearsTheOwner)
{
    HWND top = Make(HWND_DESKTOP, 1), other = Make(HWND_DESKTOP, 2);
    HWND child = Make(top, 3);
    ASSERT_TRUE(WinSetOwner(child, other));
    EXPECT_EQ(WinQueryWindow(child, QW_OWNER), other);
    ASSERT_TRUE(WinSetOwner(child, HWND_DESKTOP));           // the desktop owns nothing
    EXPECT_EQ(WinQueryWindow(child, QW_OWNER), NULLHANDLE);
    EXPECT_FALSE(WinSetOwner(0xDEAD, other));
}

TEST_F(WinCalls, PostQueueMsgReachesTheQueueWithoutAWindow)
{
    ASSERT_TRUE(WinPostQueueMsg(hmq, WM_USER + 5, MPFROMLONG(42), MPVOID));
    EXPECT_FALSE(WinPostQueueMsg(hmq + 1, WM_USER, MPVOID, MPVOID));
    QMSG q;
    // The filter has the same message at both ends, so anything else waiting in the queue is
    // passed over.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(q.hwnd, NULLHANDLE);
    EXPECT_EQ(LONGFROMMP(q.mp1), 42);
}

TEST_F(WinCalls, APointerIsDestroyedOnce)
{
    HPOINTER p = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 7);
    ASSERT_NE(p, NULLHANDLE);
    EXPECT_TRUE(WinDestroyPointer(p));
    EXPECT_FALSE(WinDestroyPointer(p));
    EXPECT_FALSE(WinDestroyPointer(NULLHANDLE));
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 8), NULLHANDLE);
}

TEST_F(WinCalls, ASwitchEntryThatWasAddedCanBeRemoved)
{
    HWND top = Make(HWND_DESKTOP, 1);
    SWCNTRL entry;
    memset(&entry, 0, sizeof entry);
    entry.hwnd = top;
    strcpy(entry.szSwtitle, "Calls");
    HSWITCH sw = WinAddSwitchEntry(&entry);
    ASSERT_NE(sw, NULLHANDLE);
    // Zero means success here, unlike the calls that return TRUE.
    EXPECT_EQ(WinRemoveSwitchEntry(sw), 0u);
    EXPECT_NE(WinRemoveSwitchEntry(NULLHANDLE), 0u);
    EXPECT_NE(WinRemoveSwitchEntry(sw + 100), 0u);
}

TEST_F(WinCalls, ThePointerPositionFollowsTheMouse)
{
    PmDriveMouseMove(123, 45);
    // The move is delivered as queued input, so the queue has to drain before the position is
    // read.
    PmDriveRunUntilIdle();
    POINTL pt = {-1, -1};
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &pt));
    EXPECT_EQ(pt.x, 123);
    EXPECT_EQ(pt.y, 45);
    EXPECT_FALSE(WinQueryPointerPos(HWND_DESKTOP, nullptr));
}
