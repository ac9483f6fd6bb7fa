// Code page 437 <-> Unicode for the catalogue source: the texts of the catalogue are code
// page 437 bytes, the source file is UTF-8.
#include "catsource.h"

#include "pmcp437.h"

uint32_t Cp437ToUnicode(unsigned char byte)
{
    return PmCp437ToUnicode(byte);
}

int Utf8ToCp437(const char *utf8, size_t len, std::string *out, uint32_t *bad)
{
    size_t pos = 0;
    while (pos < len)
    {
        uint32_t cp;
        size_t used = PmUtf8Decode(utf8 + pos, len - pos, &cp);
        // A malformed sequence decodes as U+FFFD, which has no code page 437 form either.
        int byte = PmUnicodeToCp437(cp);
        if (byte < 0)
        {
            if (bad)
                *bad = cp == 0xFFFD ? 0xFFFFFFFFu : cp;
            return 1;
        }
        out->push_back((char)byte);
        pos += used;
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

void CutUtf8(std::string *text, size_t max)
{
    if (text->size() <= max)
        return;
    size_t end = max;
    // Continuation bytes are 10xxxxxx: step back to the first byte of the character cut.
    while (end > 0 && ((unsigned char)(*text)[end] & 0xC0) == 0x80)
        end--;
    text->resize(end);
}
