// The memory of the top-level windows' framebuffers (PMPIXELS, one in each PMWND), and the
// one block that is kept between two windows.
//
// The contract:
// - A block is whole pages of its own, mapped from the system (never the heap), so that it
//   goes back to the system whole when given up.
// - allocate(count) first gives up what the record held, then gives room for count pixels
//   of undefined content (zeros, or what another window drew); false, holding nothing, when
//   count is 0, too large to count in bytes, or the system has no memory to give.
// - reset() gives the block up. The larger of it and the block kept before is kept, mapped
//   and its pages already touched, for the next allocate it is large enough for; the other
//   goes back to the system at once. A fresh page costs the system a fault, which for a
//   window's worth is most of what drawing it costs: the splash's block, kept when it closes,
//   becomes the main window's at once.
// - allocate takes the kept block when it is large enough, and gives back at once what it
//   does not need of it; else it maps a new block with all its pages made in one go, since
//   every pixel is written at once (filled, or drawn over by what covers it all).
// - PmDropKeptPixels gives the kept block back: the message loop calls it before it waits for
//   input, and WinTerminate, so that an idle program holds only what it shows.
// - The caller resets a block only once the display reads it no longer: paint.cpp takes a
//   framebuffer lent to the backend (presentKept) back with releasePixels first, or the
//   surface was destroyed.
// Only the window system's thread calls these.
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "wininternal.h"

static uint32_t *FbKeptPixels;          // the one block given up and not yet taken again; null none
static size_t    FbKeptBytes;           // its size, whole pages; 0 when none

static size_t FbPageSize(void)
{
    static const size_t page = [] {
        long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? (size_t)p : (size_t)4096;
    }();
    return page;
}

bool PMPIXELS::allocate(size_t count)
{
    reset();
    size_t page = FbPageSize();
    if (count == 0 || count > (SIZE_MAX - page) / sizeof(uint32_t))
        return false;
    size_t bytes = (count * sizeof(uint32_t) + page - 1) / page * page;
    if (FbKeptPixels && FbKeptBytes >= bytes)
    {
        if (FbKeptBytes > bytes)
            munmap((char *)FbKeptPixels + bytes, FbKeptBytes - bytes);
        m_pixels = FbKeptPixels;
        m_bytes = bytes;
        FbKeptPixels = nullptr;
        FbKeptBytes = 0;
        return true;
    }
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    m_pixels = (uint32_t *)p;
    m_bytes = bytes;
    return true;
}

void PMPIXELS::reset()
{
    if (!m_pixels)
        return;
    // The larger of two blocks is the one more windows fit in.
    if (m_bytes >= FbKeptBytes)
    {
        PmDropKeptPixels();
        FbKeptPixels = m_pixels;
        FbKeptBytes = m_bytes;
    }
    else
        munmap(m_pixels, m_bytes);
    m_pixels = nullptr;
    m_bytes = 0;
}

void PmDropKeptPixels(void)
{
    if (FbKeptPixels)
        munmap(FbKeptPixels, FbKeptBytes);
    FbKeptPixels = nullptr;
    FbKeptBytes = 0;
}
