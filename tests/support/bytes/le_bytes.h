// Little-endian integers and doubles written into and read from byte buffers: the one set of
// writers for every test that builds a file byte by byte (data files, BMP and icon pictures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Appends the low width bytes of v, the lowest first. A negative value is written as its
// two's complement (PutLE16(b, -1) appends FF FF).
inline void PutLE(Bytes &b, uint64_t v, int width)
{
    for (int i = 0; i < width; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}
inline void PutLE16(Bytes &b, uint64_t v) { PutLE(b, v, 2); }
inline void PutLE24(Bytes &b, uint64_t v) { PutLE(b, v, 3); }   // a BMP colour: blue, green, red
inline void PutLE32(Bytes &b, uint64_t v) { PutLE(b, v, 4); }

// Appends the IEEE 754 double as the 8 bytes of its bit pattern, the lowest first.
inline void PutLEDouble(Bytes &b, double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    PutLE(b, bits, 8);
}

// Overwrites width bytes at offset at; a write past the end fails loudly (std::vector::at).
inline void SetLE(Bytes &b, size_t at, uint64_t v, int width)
{
    for (int i = 0; i < width; i++)
        b.at(at + (size_t)i) = (uint8_t)(v >> (8 * i));
}
inline void SetLE16(Bytes &b, size_t at, uint64_t v) { SetLE(b, at, v, 2); }
inline void SetLE32(Bytes &b, size_t at, uint64_t v) { SetLE(b, at, v, 4); }

// The 16-bit value stored at offset at.
inline uint16_t GetLE16(const Bytes &b, size_t at)
{
    return (uint16_t)(b.at(at) | (b.at(at + 1) << 8));
}
