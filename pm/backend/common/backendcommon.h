// Helpers shared by the backends; each backend library links its own copy.
#pragma once

#include <cstdint>
#include <vector>

// Gives pixels (rows top first, width by height) the new size: the part both sizes share is
// kept from the top left, the rest is white. Negative sizes count as 0.
void BkResizePixels(std::vector<uint32_t> *pixels, int32_t width, int32_t height, int32_t newWidth,
                    int32_t newHeight);
