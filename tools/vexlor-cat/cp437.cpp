// Code page 437 <-> Unicode for the catalogue source: the texts of the catalogue are code
// page 437 bytes, the source file is UTF-8. The character sets and UTF-8 themselves are the
// base library's (cp437.h); here they meet the tool's strings and its strict reading.
#include "catsource.h"

int Utf8ToCp437(const char *utf8, size_t len, std::string *out, uint32_t *bad)
{
    size_t pos = 0;
    while (pos < len)
    {
        uint32_t cp;
        size_t used = Utf8Decode(utf8 + pos, len - pos, &cp);
        // A malformed sequence decodes as U+FFFD, which has no code page 437 form either.
        int byte = Cp437FromUnicode(cp);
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
    char buf[4];
    out->append(buf, Utf8Encode(cp, buf));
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
