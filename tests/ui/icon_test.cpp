// The program's icon (pointer 1): the design at the sizes a desktop shows, each clear
// outside its disc and opaque at its centre, so that no square shows behind it.
#include "ui.h"
#include "wintest.h"

#include <set>

class ProgramIcon : public WinTest
{
protected:
    ProgramIcon() : WinTest(&VexlorResources) {}
};

TEST_F(ProgramIcon, ComesInSeveralSizesWithClearCorners)
{
    HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_ICON);
    ASSERT_NE(icon, NULLHANDLE);
    std::set<LONG> sides;
    for (LONG i = 0; i < GpiBitmapImageCount((HBITMAP)icon); i++)
    {
        const uint8_t *alpha = nullptr;
        LONG w = 0, h = 0;
        const uint32_t *px = GpiBitmapImage((HBITMAP)icon, i, &alpha, &w, &h);
        ASSERT_NE(px, nullptr);
        SCOPED_TRACE(w);
        ASSERT_EQ(w, h) << "square";
        ASSERT_NE(alpha, nullptr) << "with transparency";
        sides.insert(w);
        for (size_t corner : {(size_t)0, (size_t)w - 1, (size_t)(w * (h - 1)), (size_t)(w * h - 1)})
            EXPECT_EQ(alpha[corner], 0);
        EXPECT_EQ(alpha[(size_t)(w * (h / 2) + w / 2)], 255);
        EXPECT_GT(alpha[(size_t)(w * (h / 2))], 0) << "the disc reaches the left edge";
    }
    for (LONG side : {16, 32, 48, 64})
        EXPECT_TRUE(sides.count(side)) << "no " << side << " by " << side << " picture";
    WinDestroyPointer(icon);
}
