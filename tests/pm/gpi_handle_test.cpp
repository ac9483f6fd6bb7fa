// Handle tables over a run of any length: a slot's generations are each handed out once, a
// slot whose generations are used up is retired, and so a presentation space or bitmap
// handle kept past its object's end never reaches a later one.
#include "gpiinternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

TEST(GpiSlots, EverySlotAndGenerationIsHandedOutOnceThenTheTableIsFull)
{
    struct Row
    {
        const char *name;
        size_t      maxSlots;
        uint16_t    lastGeneration;
        uint16_t    aged;               // GpiSlotAge before the first take; 0: not aged
        size_t      held;               // slots taken first and never freed
    };
    const Row rows[] = {
        {"one slot", 1, 5, 0, 0},
        {"a few slots, reused once the table is full", 3, 4, 0, 0},
        {"more slots than wait before reuse", 200, 3, 0, 0},
        {"slots held while the others turn over", 10, 6, 0, 4},
        {"aged close to the last generation", 100, 50, 48, 0},
        {"aged past the last generation", 5, 7, 60000, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        GPISLOTS s;
        s.maxSlots = row.maxSlots;
        s.lastGeneration = row.lastGeneration;
        if (row.aged)
            GpiSlotAge(&s, row.aged);
        const uint16_t first = row.aged ? std::min(row.aged, row.lastGeneration) : 1;
        std::set<std::pair<long, uint16_t>> handed;
        uint16_t g = 0;
        for (size_t i = 0; i < row.held; i++)
        {
            long slot = GpiSlotTake(&s, &g);
            ASSERT_GE(slot, 0);
            handed.insert({slot, g});
        }
        for (;;)
        {
            long slot = GpiSlotTake(&s, &g);
            if (slot < 0)
                break;
            ASSERT_LT((size_t)slot, row.maxSlots);
            ASSERT_GE(g, first);
            ASSERT_LE(g, row.lastGeneration);
            ASSERT_TRUE(handed.insert({slot, g}).second) << "slot " << slot << " generation " << g << " again";
            GpiSlotFree(&s, (uint32_t)slot);
        }
        const size_t generations = row.lastGeneration - first + 1;
        EXPECT_EQ(handed.size(), row.held + (row.maxSlots - row.held) * generations)
            << "every generation of every slot that turns over is used before the table is full";
        EXPECT_LT(GpiSlotTake(&s, &g), 0) << "a full table stays full";
    }
}

// A picture of one white pixel: 24 bits, one row padded to four bytes.
static std::vector<unsigned char> OnePixelBmp(void)
{
    std::vector<unsigned char> b = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                                    0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    return b;
}

class GpiHandles : public ::testing::Test
{
protected:
    void TearDown() override
    {
        GpiAgeHandleSlots(1);           // slots taken later start at the first generation again
    }
};

TEST_F(GpiHandles, NoHandleIsHandedOutTwiceWhenTheGenerationsOfASlotRunOut)
{
    const std::vector<unsigned char> bmp = OnePixelBmp();
    struct Kind
    {
        const char                    *name;
        std::function<ULONG(void)>     make;
        std::function<void(ULONG)>     end;
        std::function<bool(ULONG)>     valid;
        std::function<LONG(void)>      live;
    };
    const Kind kinds[] = {
        {"presentation spaces", [] { return (ULONG)GpiCreateInternalPS(nullptr, 0, 0); },
         [](ULONG h) { GpiDestroyInternalPS(h); }, [](ULONG h) { return GpiIsValidPS(h) != FALSE; },
         [] { return GpiLivePresentationSpaces(); }},
        {"bitmaps", [&bmp] { return (ULONG)GpiCreateBitmapFromBmp(bmp.data(), (ULONG)bmp.size()); },
         [](ULONG h) { GpiDeleteBitmap(h); },
         [](ULONG h) { return GpiBitmapPixels(h, nullptr, nullptr) != nullptr; }, [] { return GpiLiveBitmaps(); }},
    };
    // Every slot close to its last generation (the field holds 14 bits): a few reuses each
    // use them up, as a long run of painting does.
    GpiAgeHandleSlots(0x3FF0);
    for (const Kind &kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        const LONG before = kind.live();
        ULONG kept = kind.make();       // held throughout: the aging leaves it valid
        ASSERT_NE(kept, 0u);
        std::set<ULONG> handed = {kept};
        std::vector<ULONG> ended;
        for (int round = 0; round < 60; round++)
        {
            std::vector<ULONG> batch;
            for (int i = 0; i < 100; i++)
            {
                ULONG h = kind.make();
                ASSERT_NE(h, 0u);
                ASSERT_TRUE(handed.insert(h).second) << "handle " << std::hex << h << " handed out again in round "
                                                     << std::dec << round;
                batch.push_back(h);
            }
            for (ULONG h : batch)
                kind.end(h);
            ended.insert(ended.end(), batch.begin(), batch.end());
        }
        for (ULONG h : ended)
            ASSERT_FALSE(kind.valid(h)) << std::hex << h;
        EXPECT_TRUE(kind.valid(kept));
        kind.end(kept);
        EXPECT_EQ(kind.live(), before) << "everything ended is counted out";
    }
}
