/*
 * Picks a whole-number screen scale and enlarges framebuffer rectangles by such a factor; neither
 * function keeps state.
 */
#include "backendcommon.h"

#include <cstdlib>
#include <cstring>

int32_t BkChooseScale(const char *gdkScale, int32_t dpi, int32_t screenWidth, int32_t screenHeight)
{
    int32_t want = 1;
    char *end = nullptr;
    long gdk = gdkScale && *gdkScale ? strtol(gdkScale, &end, 10) : 0;
    // The whole text must be a number of at least 1; "1.5" or "0" falls through to dpi.
    if (gdkScale && *gdkScale && end && *end == '\0' && gdk >= 1)
        want = gdk > 3 ? 3 : (int32_t)gdk;
    else if (dpi >= 240)
        want = 3;
    else if (dpi >= 144)
        want = 2;
    // 1920 by 1080 with want 3 leaves 1080 / 3 = 360 rows, under 480, so 2 is returned.
    while (want > 1 && (screenWidth / want < BK_MIN_DESKTOP_CX || screenHeight / want < BK_MIN_DESKTOP_CY))
        want--;
    return want;
}

void BkScaleUp(const uint32_t *src, int32_t srcStride, int32_t x, int32_t y, int32_t width, int32_t height,
               int32_t scale, uint8_t *dst, int32_t dstPitch)
{
    for (int32_t r = 0; r < height; r++)
    {
        const uint32_t *in = src + (size_t)(y + r) * (size_t)srcStride + (size_t)x;
        uint32_t *out = (uint32_t *)(dst + (size_t)((y + r) * scale) * (size_t)dstPitch) + (size_t)x * (size_t)scale;
        for (int32_t c = 0; c < width; c++)
            for (int32_t k = 0; k < scale; k++)
                out[c * scale + k] = in[c];
        // The first output row is complete by now and is copied to the other scale - 1 rows.
        for (int32_t k = 1; k < scale; k++)
            memcpy((uint8_t *)out + (size_t)k * (size_t)dstPitch, out, (size_t)width * (size_t)scale * 4);
    }
}
