// UTF-8 at the edges of the program: one code point encoded at each length and read back,
// values that are no character, and whole code page 437 texts cut between characters.
#include "cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Encode, EachLengthAndItsLimitsReadBack)
{
    struct Row { const char *name; uint32_t cp; std::string utf8; } rows[] = {
        {"NUL", 0x00, std::string("\0", 1)},
        {"last of one byte", 0x7F, "\x7F"},
        {"first of two bytes", 0x80, "\xC2\x80"},
        {"degree", 0xB0, "\xC2\xB0"},
        {"last of two bytes", 0x7FF, "\xDF\xBF"},
        {"first of three bytes", 0x800, "\xE0\xA0\x80"},
        {"bullet operator", 0x2219, "\xE2\x88\x99"},
        {"last of three bytes", 0xFFFF, "\xEF\xBF\xBF"},
        {"first of four bytes", 0x10000, "\xF0\x90\x80\x80"},
        {"last character", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        char buf[4];
        size_t n = Utf8Encode(row.cp, buf);
        EXPECT_EQ(std::string(buf, n), row.utf8);
        uint32_t back = 0;
        EXPECT_EQ(Utf8Decode(buf, n, &back), n);
        EXPECT_EQ(back, row.cp);
    }
}

TEST(Utf8Encode, ValuesThatAreNoCharacterBecomeTheReplacementCharacter)
{
    for (uint32_t cp : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(cp);
        char buf[4];
        size_t n = Utf8Encode(cp, buf);
        EXPECT_EQ(std::string(buf, n), "\xEF\xBF\xBD");
    }
}

TEST(Cp437ToUtf8, EveryByteRoundTripsAndACutFallsBetweenCharacters)
{
    std::string all;
    for (int byte = 1; byte <= 0xFF; byte++)
        all.push_back((char)byte);
    std::string utf8(all.size() * 3 + 1, '\0');
    utf8.resize(Cp437ToUtf8(all.c_str(), utf8.data(), utf8.size()));
    std::string back(all.size() + 1, '\0');
    back.resize(Cp437FromUtf8(utf8.c_str(), back.data(), back.size()));
    EXPECT_EQ(back, all);

    // "°≈" is 2 + 3 bytes: five bytes of room hold only the degree sign and the NUL.
    char cut[5];
    EXPECT_EQ(Cp437ToUtf8("\xF8\xF7", cut, sizeof cut), 2u);
    EXPECT_STREQ(cut, "\xC2\xB0");
}

} // namespace
