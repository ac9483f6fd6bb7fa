// PNG files of headless surfaces and of the desktop, through libpng's simplified API.
#include "headlessinternal.h"

#include <png.h>

#include <cstring>
#include <vector>

// Repacks the pixels into a tight RGB byte buffer, leaving out row padding and the top byte, which
// libpng then writes in one call; bad arguments and failed writes both return 1.
int HeadlessWritePng(const char *path, const uint32_t *pixels, int32_t stride, int32_t width, int32_t height)
{
    if (!path || !pixels || width <= 0 || height <= 0 || stride < width)
        return 1;
    // Widened before multiplying, so a large picture's size does not overflow 32 bits.
    std::vector<uint8_t> rgb((size_t)width * (size_t)height * 3);
    for (int32_t y = 0; y < height; y++)
    {
        const uint32_t *src = pixels + (size_t)y * (size_t)stride;
        uint8_t *dst = &rgb[(size_t)y * (size_t)width * 3];
        for (int32_t x = 0; x < width; x++)
        {
            // Shifts make the order independent of the machine: 0x00123456 gives 0x12, 0x34, 0x56.
            dst[3 * x] = (uint8_t)(src[x] >> 16);
            dst[3 * x + 1] = (uint8_t)(src[x] >> 8);
            dst[3 * x + 2] = (uint8_t)src[x];
        }
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGB;
    // Rows are packed, so the row stride is three bytes per pixel: 300 for width 100.
    int ok = png_image_write_to_file(&image, path, 0, rgb.data(), width * 3, nullptr);
    png_image_free(&image);
    return ok ? 0 : 1;
}
