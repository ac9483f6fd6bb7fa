// Code page 437 <-> Unicode for the catalogue source: the texts of the catalogue are code
// page 437 bytes, the source file is UTF-8.
#include "catsource.h"

// The characters of bytes 0x80 to 0xFF; bytes below 0x80 are ASCII.
static const uint16_t CP437_HIGH[128] = {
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

// Look-alike characters that people type for the code page's own: the Greek mu for the
// micro sign, the ohm and angstrom signs for Omega and A-ring, beta for sharp s.
static const struct { uint32_t cp; unsigned char byte; } CP437_ALIASES[] = {
    {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x212B, 0x8F}, {0x03B2, 0xE1},
};

static int CpFromUnicode(uint32_t cp)
{
    if (cp < 0x80)
        return (int)cp;
    for (int i = 0; i < 128; i++)
        if (CP437_HIGH[i] == cp)
            return 0x80 + i;
    for (const auto &alias : CP437_ALIASES)
        if (alias.cp == cp)
            return alias.byte;
    return -1;
}

uint32_t Cp437ToUnicode(unsigned char byte)
{
    return byte < 0x80 ? byte : CP437_HIGH[byte - 0x80];
}

// Decodes one UTF-8 sequence at s[*pos]; 0xFFFFFFFF when malformed (overlong forms,
// surrogates and values above U+10FFFF included).
static uint32_t CpDecode(const unsigned char *s, size_t len, size_t *pos)
{
    unsigned char c = s[*pos];
    int more;
    uint32_t cp, min;
    if (c < 0x80)
    {
        (*pos)++;
        return c;
    }
    if ((c & 0xE0) == 0xC0)      { more = 1; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { more = 2; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { more = 3; cp = c & 0x07; min = 0x10000; }
    else
    {
        (*pos)++;
        return 0xFFFFFFFFu;
    }
    size_t p = *pos + 1;
    for (int i = 0; i < more; i++, p++)
    {
        if (p >= len || (s[p] & 0xC0) != 0x80)
        {
            *pos = p;
            return 0xFFFFFFFFu;
        }
        cp = (cp << 6) | (s[p] & 0x3F);
    }
    *pos = p;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFFFFFFu;
    return cp;
}

int Utf8ToCp437(const char *utf8, size_t len, std::string *out, uint32_t *bad)
{
    const unsigned char *s = (const unsigned char *)utf8;
    size_t pos = 0;
    while (pos < len)
    {
        uint32_t cp = CpDecode(s, len, &pos);
        int byte = cp == 0xFFFFFFFFu ? -1 : CpFromUnicode(cp);
        if (byte < 0)
        {
            if (bad)
                *bad = cp;
            return 1;
        }
        out->push_back((char)byte);
    }
    return 0;
}

void AppendUtf8(std::string *out, uint32_t cp)
{
    if (cp < 0x80)
        out->push_back((char)cp);
    else if (cp < 0x800)
    {
        out->push_back((char)(0xC0 | (cp >> 6)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out->push_back((char)(0xE0 | (cp >> 12)));
        out->push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    }
    else
    {
        out->push_back((char)(0xF0 | (cp >> 18)));
        out->push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    }
}
