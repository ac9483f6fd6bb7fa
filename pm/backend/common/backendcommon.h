// Helpers shared by the backends; each backend library links its own copy.
#pragma once

#include <cstdint>
#include <vector>

// Gives pixels (rows top first, width by height) the new size: the part both sizes share is
// kept from the top left, the rest is white. Negative sizes count as 0.
void BkResizePixels(std::vector<uint32_t> *pixels, int32_t width, int32_t height, int32_t newWidth,
                    int32_t newHeight);

// The screen pixels per desktop pixel for a screen of screenWidth by screenHeight: GDK_SCALE
// where the desktop sets it (gdkScale, null when unset), else from the desktop's font
// resolution (dpi, 0 when unknown: 144 and up gives 2, 240 and up 3); at most 3, and no more
// than leaves a desktop of BK_MIN_DESKTOP_CX by BK_MIN_DESKTOP_CY pixels.
#define BK_MIN_DESKTOP_CX 640
#define BK_MIN_DESKTOP_CY 480
int32_t BkChooseScale(const char *gdkScale, int32_t dpi, int32_t screenWidth, int32_t screenHeight);

// Copies the rectangle (x, y, width, height, already inside src) of a framebuffer of srcStride
// pixels a row to dst, each pixel as a scale by scale block, at (x, y) times scale; dst has
// dstPitch bytes a row. Nearest neighbour: edges and text stay as sharp as they were drawn.
void BkScaleUp(const uint32_t *src, int32_t srcStride, int32_t x, int32_t y, int32_t width, int32_t height,
               int32_t scale, uint8_t *dst, int32_t dstPitch);
