// Icons: icon files with several sizes and their transparency, loaded as pointers, and the
// frame handing every size to the desktop with its alpha.
#include "le_bytes.h"
#include "wintest.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Builds small icon files in memory from a list of picture descriptions and checks two uses of
// them: decoding straight into a bitmap, and loading as a pointer resource that WM_SETICON hands
// to a frame's surface. IconFile writes the bytes through Put16 and Put32, and the checks compare
// sizes, colours and alpha with the same descriptions. The damage cases patch bytes at fixed
// offsets, so they depend on the exact layout IconFile writes. The WinIcon fixture fills its
// static resource table before its first test hands the table to the base class.
struct IconPicture
{
    int32_t  side;
    uint32_t colour;             // 0x00RRGGBB of every pixel
    bool     clearCorner;        // the top-left pixel transparent
    bool     oldStyle;           // no alpha bytes: the mask alone says what is clear
};

// An icon file of 32-bit pictures. The top-left pixel of a picture with clearCorner is clear,
// the pixel right of it half transparent (unless oldStyle), everything else opaque.
std::vector<uint8_t> IconFile(const std::vector<IconPicture> &pictures)
{
    std::vector<std::vector<uint8_t>> images;
    for (const IconPicture &p : pictures)
    {
        std::vector<uint8_t> img;
        PutLE32(img, 40);
        PutLE32(img, (uint32_t)p.side);
        PutLE32(img, (uint32_t)(2 * p.side));
        PutLE16(img, 1);
        PutLE16(img, 32);
        for (int i = 0; i < 6; i++)
            PutLE32(img, 0);
        for (int32_t row = 0; row < p.side; row++)          // bottom up
            for (int32_t x = 0; x < p.side; x++)
            {
                bool top = row == p.side - 1;
                uint8_t a = (top && x == 0 && p.clearCorner) ? 0 : (top && x == 1 && p.clearCorner) ? 128 : 255;
                if (p.oldStyle)
                    a = 0;
                PutLE24(img, p.colour);
                img.push_back(a);
            }
        size_t stride = (((size_t)p.side + 31) / 32) * 4;
        for (int32_t row = 0; row < p.side; row++)
        {
            std::vector<uint8_t> bits(stride, 0);
            if (row == p.side - 1 && p.clearCorner)
                bits[0] = 0x80;
            img.insert(img.end(), bits.begin(), bits.end());
        }
        images.push_back(img);
    }
    std::vector<uint8_t> file;
    PutLE16(file, 0);
    PutLE16(file, 1);
    PutLE16(file, (uint32_t)images.size());
    uint32_t offset = 6 + 16 * (uint32_t)images.size();
    for (size_t i = 0; i < images.size(); i++)
    {
        file.push_back((uint8_t)pictures[i].side);
        file.push_back((uint8_t)pictures[i].side);
        PutLE16(file, 0);
        PutLE16(file, 1);
        PutLE16(file, 32);
        PutLE32(file, (uint32_t)images[i].size());
        PutLE32(file, offset);
        offset += (uint32_t)images[i].size();
    }
    for (const auto &img : images)
        file.insert(file.end(), img.begin(), img.end());
    return file;
}

const std::vector<IconPicture> TwoSizes = {{2, 0x102030, true, false}, {4, 0x405060, true, false}};

}  // namespace

TEST(GpiIcon, EverySizeKeepsItsPixelsAndTransparency)
{
    std::vector<uint8_t> file = IconFile(TwoSizes);
    HBITMAP bm = GpiCreateBitmapFromIcon(file.data(), (ULONG)file.size());
    ASSERT_NE(bm, NULLHANDLE);
    ASSERT_EQ(GpiBitmapImageCount(bm), 2);
    for (LONG i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        const uint8_t *alpha = nullptr;
        LONG w = 0, h = 0;
        const uint32_t *px = GpiBitmapImage(bm, i, &alpha, &w, &h);
        ASSERT_NE(px, nullptr);
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(w, TwoSizes[(size_t)i].side);
        EXPECT_EQ(h, TwoSizes[(size_t)i].side);
        EXPECT_EQ(px[0], TwoSizes[(size_t)i].colour);
        EXPECT_EQ(alpha[0], 0) << "the top-left pixel is clear (rows come top first)";
        EXPECT_EQ(alpha[1], 128);
        EXPECT_EQ(alpha[(size_t)(w * h - 1)], 255);
    }
    // the bitmap draws and measures as its largest size
    LONG w = 0, h = 0;
    const uint32_t *px = GpiBitmapPixels(bm, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    ASSERT_NE(px, nullptr);
    // Row 1, column 1 of the 4 by 4 picture; the 2 by 2 picture has no index 5.
    EXPECT_EQ(px[5], 0x405060u);
    EXPECT_EQ(GpiBitmapImage(bm, 2, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GpiBitmapImage(bm, -1, nullptr, nullptr, nullptr), nullptr);
    GpiDeleteBitmap(bm);
    EXPECT_EQ(GpiBitmapImageCount(bm), 0);
}

TEST(GpiIcon, APictureWithoutAlphaBytesTakesItsTransparencyFromTheMask)
{
    std::vector<uint8_t> file = IconFile({{3, 0xFFFFFF, true, true}});
    HBITMAP bm = GpiCreateBitmapFromIcon(file.data(), (ULONG)file.size());
    ASSERT_NE(bm, NULLHANDLE);
    const uint8_t *alpha = nullptr;
    ASSERT_NE(GpiBitmapImage(bm, 0, &alpha, nullptr, nullptr), nullptr);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha[0], 0);
    // The stored alpha bytes are all 0, so this 255 comes from the mask, and there is no half
    // transparent pixel in this style.
    EXPECT_EQ(alpha[1], 255);
    EXPECT_EQ(alpha[8], 255);
    GpiDeleteBitmap(bm);
}

TEST(GpiIcon, DamagedFilesLoadNothing)
{
    const std::vector<uint8_t> good = IconFile(TwoSizes);
    // The first picture starts at 38. Within an entry the length is at +8 and the offset at +12;
    // within a picture the width is at +4, the doubled height at +8, the bit count at +14 and the
    // compression at +16.
    const size_t entry0 = 6, image0 = 6 + 2 * 16;
    // Each row breaks one thing in a file of 222 bytes. Sixty entries would need 6 + 960 = 966
    // bytes; a 40 by 40 picture would need 40 + 6400 + 320 = 6760 bytes where its entry grants 64.
    struct Row
    {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> damage;
    } rows[] = {
        {"empty", [](std::vector<uint8_t> &b) { b.clear(); }},
        {"a BMP file", [](std::vector<uint8_t> &b) { b[0] = 'B'; b[1] = 'M'; }},
        {"a cursor file", [](std::vector<uint8_t> &b) { b[2] = 2; }},
        {"no pictures", [](std::vector<uint8_t> &b) { b[4] = 0; }},
        {"more entries than bytes", [](std::vector<uint8_t> &b) { b[4] = 60; }},
        {"cut inside the directory", [](std::vector<uint8_t> &b) { b.erase(b.begin() + 20, b.end()); }},
        {"cut inside the last picture", [](std::vector<uint8_t> &b) { b.erase(b.end() - 40, b.end()); }},
        {"an entry past the end", [&](std::vector<uint8_t> &b) { b[entry0 + 12] = 0xF0; b[entry0 + 15] = 0x7F; }},
        {"an entry longer than the file", [&](std::vector<uint8_t> &b) { b[entry0 + 11] = 0x10; }},
        {"a picture of 8 bits", [&](std::vector<uint8_t> &b) { b[image0 + 14] = 8; }},
        {"a compressed picture", [&](std::vector<uint8_t> &b) { b[image0 + 16] = 1; }},
        {"an odd doubled height", [&](std::vector<uint8_t> &b) { b[image0 + 8] = 5; }},
        {"no width", [&](std::vector<uint8_t> &b) { b[image0 + 4] = 0; }},
        {"wider than an icon", [&](std::vector<uint8_t> &b) { b[image0 + 5] = 0x10; }},
        {"a picture larger than its entry", [&](std::vector<uint8_t> &b) { b[image0 + 4] = 40; b[image0 + 8] = 80; }},
        {"a PNG entry", [&](std::vector<uint8_t> &b) { memcpy(&b[image0], "\x89PNG", 4); }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so that damages do not add up.
        std::vector<uint8_t> b = good;
        row.damage(b);
        EXPECT_EQ(GpiCreateBitmapFromIcon(b.data(), (ULONG)b.size()), NULLHANDLE);
    }
    EXPECT_EQ(GpiCreateBitmapFromIcon(nullptr, 0), NULLHANDLE);
}

// The pointer resource reaches the desktop through the frame's WM_SETICON: every size, each
// with its alpha; a BMP pointer is one opaque picture.
class WinIcon : public WinTest
{
protected:
    // The table is already filled at this point, because googletest runs SetUpTestSuite before it
    // constructs the first fixture object.
    WinIcon() : WinTest(&res_) {}

    static std::vector<uint8_t> icon_, bmp_;
    static RESBINARY pointers_[2];
    static PMRESOURCES res_;

    static void SetUpTestSuite()
    {
        icon_ = IconFile(TwoSizes);
        // a 1 by 1 24-bit BMP file
        bmp_ = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
        bmp_.resize(54, 0);
        // One pixel, 0x102030 in blue, green, red order, and a byte that pads the row to 4. With
        // the 54 header bytes this makes the 58 stated in the file header.
        bmp_.insert(bmp_.end(), {0x30, 0x20, 0x10, 0});
        // The entries point into the vectors' storage, so icon_ and bmp_ must not be resized after
        // this. The leading number is the id passed to WinLoadPointer.
        pointers_[0] = {1, icon_.data(), (ULONG)icon_.size()};
        pointers_[1] = {2, bmp_.data(), (ULONG)bmp_.size()};
        memset(&res_, 0, sizeof res_);
        res_.pointers = pointers_;
        res_.cPointers = 2;
    }
};
std::vector<uint8_t> WinIcon::icon_, WinIcon::bmp_;
RESBINARY WinIcon::pointers_[2];
PMRESOURCES WinIcon::res_;

TEST_F(WinIcon, TheFrameGivesTheDesktopEverySizeWithItsAlpha)
{
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
    HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Icon", WS_VISIBLE | FS_DLGBORDER, 10, 10, 100, 80, 0,
                             HWND_TOP, 1, &fcf, nullptr);
    ASSERT_NE(f, 0u);
    PMSURFACE s = PmSurfaceOfWindow(f);
    ASSERT_NE(s, 0u);

    HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 1);
    ASSERT_NE(icon, NULLHANDLE);
    WinSendMsg(f, WM_SETICON, MPFROMLONG(icon), MPVOID);
    WinDestroyPointer(icon);                        // what the desktop shows is the frame's
    ASSERT_EQ(HeadlessSurfaceIconCount(s), 2);
    for (int32_t i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        int32_t w = 0, h = 0;
        const uint32_t *argb = HeadlessSurfaceIcon(s, i, &w, &h);
        ASSERT_NE(argb, nullptr);
        EXPECT_EQ(w, TwoSizes[(size_t)i].side);
        EXPECT_EQ(h, TwoSizes[(size_t)i].side);
        EXPECT_EQ(argb[0], TwoSizes[(size_t)i].colour) << "clear";
        // The colour is not multiplied by the alpha: half transparent 0x102030 reads 0x80102030,
        // and the clear pixel keeps its colour under alpha 0.
        EXPECT_EQ(argb[1], 0x80000000u | TwoSizes[(size_t)i].colour) << "half";
        EXPECT_EQ(argb[(size_t)(w * h - 1)], 0xFF000000u | TwoSizes[(size_t)i].colour) << "opaque";
    }
    EXPECT_EQ(HeadlessSurfaceIcon(s, 2, nullptr, nullptr), nullptr);

    HPOINTER plain = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 2);
    ASSERT_NE(plain, NULLHANDLE);
    WinSendMsg(f, WM_SETICON, MPFROMLONG(plain), MPVOID);
    // The new icon replaces both earlier sizes instead of joining them.
    ASSERT_EQ(HeadlessSurfaceIconCount(s), 1);
    int32_t w = 0, h = 0;
    const uint32_t *argb = HeadlessSurfaceIcon(s, 0, &w, &h);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(argb[0], 0xFF102030u);

    WinDestroyWindow(f);
    WinDestroyPointer(plain);
}
