// Code page 437 <-> Unicode.
#include "cp437.h"

#include <cstring>

// Bytes 0x80-0xFF.
static const uint16_t CpHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The picture symbols of bytes 0x00-0x1F (0x00 draws nothing).
static const uint16_t CpLowGlyph[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

uint32_t Cp437ToUnicode(uint8_t ch)
{
    return ch < 0x80 ? ch : CpHigh[ch - 0x80];
}

uint32_t Cp437GlyphUnicode(uint8_t ch)
{
    if (ch < 0x20)
        return CpLowGlyph[ch];
    if (ch == 0x7F)
        return 0x2302;
    return Cp437ToUnicode(ch);
}

int Cp437FromUnicode(uint32_t cp)
{
    if (cp < 0x80)
        return (int)cp;
    switch (cp)
    {
    case 0x03BC: return 0xE6;   // Greek mu looks like the micro sign
    case 0x2126: return 0xEA;   // ohm sign looks like omega
    case 0x22C5: return 0xF9;   // dot operator looks like the bullet operator
    case 0x212B: return 0x8F;   // angstrom sign looks like A-ring
    case 0x03B2: return 0xE1;   // Greek beta looks like sharp s
    }
    for (int i = 0; i < 128; i++)
        if (CpHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

size_t Utf8Decode(const char *s, size_t len, uint32_t *cp)
{
    const unsigned char *u = (const unsigned char *)s;
    if (len == 0) { *cp = 0xFFFD; return 1; }
    unsigned char c = u[0];
    size_t need;
    uint32_t v;
    if (c < 0x80)                { *cp = c; return 1; }
    else if ((c & 0xE0) == 0xC0) { need = 2; v = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { need = 3; v = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { need = 4; v = c & 0x07; }
    else                         { *cp = 0xFFFD; return 1; }
    if (need > len) { *cp = 0xFFFD; return 1; }
    for (size_t i = 1; i < need; i++)
    {
        if ((u[i] & 0xC0) != 0x80) { *cp = 0xFFFD; return 1; }
        v = (v << 6) | (u[i] & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < minimum[need] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) { *cp = 0xFFFD; return 1; }
    *cp = v;
    return need;
}

size_t Utf8Encode(uint32_t cp, char out[4])
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80)
    {
        out[0] = (char)cp;
        return 1;
    }
    if (cp < 0x800)
    {
        out[0] = (char)(0xC0 | (cp >> 6));
        out[1] = (char)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000)
    {
        out[0] = (char)(0xE0 | (cp >> 12));
        out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (cp >> 18));
    out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
}

size_t Cp437FromUtf8(const char *utf8, char *out, size_t outSize)
{
    if (outSize == 0)
        return 0;
    size_t len = strlen(utf8), i = 0, n = 0;
    while (i < len && n + 1 < outSize)
    {
        uint32_t cp;
        i += Utf8Decode(utf8 + i, len - i, &cp);
        int b = Cp437FromUnicode(cp);
        out[n++] = b < 0 ? '?' : (char)b;
    }
    out[n] = '\0';
    return n;
}

size_t Cp437ToUtf8(const char *cp437, char *out, size_t outSize)
{
    if (outSize == 0)
        return 0;
    size_t n = 0;
    for (const unsigned char *p = (const unsigned char *)cp437; *p; p++)
    {
        char buf[4];
        size_t k = Utf8Encode(Cp437ToUnicode(*p), buf);
        if (n + k + 1 > outSize)
            break;
        memcpy(out + n, buf, k);
        n += k;
    }
    out[n] = '\0';
    return n;
}
