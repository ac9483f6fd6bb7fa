/*
 * Resizes a pixel buffer by building a white one and swapping it in.
 */
#include "backendcommon.h"

#include <algorithm>
#include <cstring>

void BkResizePixels(std::vector<uint32_t> *pixels, int32_t width, int32_t height, int32_t newWidth,
                    int32_t newHeight)
{
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    std::vector<uint32_t> resized((size_t)newWidth * (size_t)newHeight, 0xFFFFFF);
    int32_t w = std::min(newWidth, width), h = std::min(newHeight, height);
    // Row by row, since the row lengths may differ: 4x2 made 3x3 copies 3 pixels of 2 rows.
    for (int32_t r = 0; r < h; r++)
        memcpy(&resized[(size_t)r * newWidth], &(*pixels)[(size_t)r * width], (size_t)w * sizeof(uint32_t));
    pixels->swap(resized);
}
