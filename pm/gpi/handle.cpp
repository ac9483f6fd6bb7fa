// Handle tables: the slots behind every handle of the window system (windows, presentation
// spaces, bitmaps), and the tables of the graphics layer's own handles.
//
// A handle is a slot and that slot's generation. Freed slots are reused oldest-freed first,
// and only once enough of them are free, so that a stale handle is far from its slot's next
// one; every reuse bumps the generation, and a slot whose generations are used up is retired,
// never to be used again. So no handle is handed out twice however long the program runs; a
// table runs out only after (slots x generations) handles, and allocation then fails.
#include "gpiinternal.h"

#include <algorithm>

// Freed slots wait until more than this many are free, unless no new slot is left.
static const size_t HND_SLOT_REUSE_AFTER = 64;

long GpiSlotTake(GPISLOTS *s, uint16_t *generation)
{
    size_t slot;
    if (!s->freed.empty() && (s->generation.size() >= s->maxSlots || s->freed.size() > HND_SLOT_REUSE_AFTER))
    {
        slot = s->freed.front();
        s->freed.pop_front();
    }
    else if (s->generation.size() < s->maxSlots)
    {
        slot = s->generation.size();
        s->generation.push_back(1);
    }
    else
        return -1;
    // generations only grow, so a slot aged by a test still never repeats a handle
    s->generation[slot] = std::max(s->generation[slot], s->lowestGeneration);
    *generation = s->generation[slot];
    return (long)slot;
}

void GpiSlotFree(GPISLOTS *s, uint32_t slot)
{
    if (s->generation[slot] < s->lastGeneration)
    {
        s->generation[slot]++;
        s->freed.push_back(slot);
    }
}

void GpiSlotAge(GPISLOTS *s, uint16_t generation)
{
    s->lowestGeneration = std::max<uint16_t>(1, std::min(generation, s->lastGeneration));
}

// ---- the graphics layer's handles: tag | generation | slot + 1

static const uint32_t HND_SLOT_MASK = 0xFFFFu;
static const uint32_t HND_GEN_SHIFT = 16;
static const uint32_t HND_GEN_MASK  = 0x3FFFu;
static const uint32_t HND_TAG_SHIFT = 30;

// Every table made, for GpiAgeHandleSlots. Made on first use: the tables themselves are made
// while the program's statics are, in no set order.
static std::vector<GPIHANDLES *> &HndTables(void)
{
    static std::vector<GPIHANDLES *> &tables = *new std::vector<GPIHANDLES *>();
    return tables;
}

GPIHANDLES *GpiNewHandleTable(uint32_t tag)
{
    GPIHANDLES *t = new GPIHANDLES();
    t->slots.maxSlots = HND_SLOT_MASK;       // slot + 1 fits in the low half, and is never 0
    t->slots.lastGeneration = HND_GEN_MASK;
    t->tag = tag;
    HndTables().push_back(t);
    return t;
}

ULONG GpiHandleAlloc(GPIHANDLES *t, void *item)
{
    uint16_t generation = 0;
    long slot = GpiSlotTake(&t->slots, &generation);
    if (slot < 0)
        return 0;
    if ((size_t)slot == t->items.size())
        t->items.push_back(nullptr);
    t->items[(size_t)slot] = item;
    return (t->tag << HND_TAG_SHIFT) | ((ULONG)generation << HND_GEN_SHIFT) | (ULONG)(slot + 1);
}

void *GpiHandleFind(const GPIHANDLES *t, ULONG h)
{
    if ((h >> HND_TAG_SHIFT) != t->tag)
        return nullptr;
    uint32_t slot = (h & HND_SLOT_MASK);
    if (slot == 0 || slot > t->items.size())
        return nullptr;
    slot--;
    if (((h >> HND_GEN_SHIFT) & HND_GEN_MASK) != t->slots.generation[slot])
        return nullptr;
    return t->items[slot];
}

void GpiHandleFree(GPIHANDLES *t, ULONG h)
{
    if (!GpiHandleFind(t, h))
        return;
    uint32_t slot = (h & HND_SLOT_MASK) - 1;
    t->items[slot] = nullptr;
    GpiSlotFree(&t->slots, slot);
}

LONG GpiHandleCount(const GPIHANDLES *t)
{
    return (LONG)std::count_if(t->items.begin(), t->items.end(), [](const void *item) { return item != nullptr; });
}

void GpiAgeHandleSlots(uint16_t generation)
{
    for (GPIHANDLES *t : HndTables())
        GpiSlotAge(&t->slots, generation);
}
