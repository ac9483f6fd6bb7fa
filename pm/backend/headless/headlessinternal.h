// The headless backend's private interface between its files.
#pragma once

#include <cstdint>

// ---- png.cpp
// Writes 0x00RRGGBB pixels (rows top first, stride pixels apart) as an 8-bit RGB PNG file.
// 0 on success.
int HeadlessWritePng(const char *path, const uint32_t *pixels, int32_t stride, int32_t width, int32_t height);
