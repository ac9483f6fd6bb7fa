// Texts of vexlor-convert: code page 437 <-> UTF-8 as strings.
#include "texts.h"

#include <cstring>

#include "cp437.h"

std::string Cp437Text(const std::string &utf8)
{
    std::string out(utf8.size() + 1, '\0');
    out.resize(Cp437FromUtf8(utf8.c_str(), &out[0], out.size()));
    return out;
}

std::string Utf8Text(const char *cp437)
{
    if (!cp437)
        return std::string();
    std::string out(strlen(cp437) * 3 + 1, '\0');
    out.resize(Cp437ToUtf8(cp437, &out[0], out.size()));
    return out;
}

size_t TextColumns(const std::string &utf8)
{
    size_t n = 0;
    for (unsigned char ch : utf8)
        if ((ch & 0xC0) != 0x80)
            n++;
    return n;
}

std::string JoinTexts(const std::vector<std::string> &words, size_t from, size_t to, const char *glue)
{
    std::string text;
    for (size_t i = from; i < to; i++)
        text += (i > from ? glue : "") + words[i];
    return text;
}
