// Text boundaries of the AT-SPI2 Text interface: the run of characters a client gets for an
// offset and a boundary kind, before it, at it and after it.
#include <gtest/gtest.h>

#include "atspitext.h"

namespace {

enum WHICH { BEFORE, AT, AFTER, STRING };

struct RUNCASE
{
    const char *name;
    const char *text;           // UTF-8
    WHICH       which;
    long        offset;
    int         kind;           // ATSPI_BOUNDARY_ or, for STRING, ATSPI_GRANULARITY_
    long        start, end;     // the run expected
    const char *piece;          // its text
};

const RUNCASE RUN_CASES[] = {
    {"a character", "12.5 km", AT, 2, ATSPI_BOUNDARY_CHAR, 2, 3, "."},
    {"a character past the end is empty", "12.5 km", AT, 7, ATSPI_BOUNDARY_CHAR, 7, 7, ""},
    {"a word with the blank after it", "12.5 km", AT, 1, ATSPI_BOUNDARY_WORD_START, 0, 5, "12.5 "},
    {"a blank belongs to the word before it", "12.5 km", AT, 4, ATSPI_BOUNDARY_WORD_START, 0, 5, "12.5 "},
    {"the last word", "12.5 km", AT, 5, ATSPI_BOUNDARY_WORD_START, 5, 7, "km"},
    {"the caret at the end reads the last word", "12.5 km", AT, 7, ATSPI_BOUNDARY_WORD_START, 5, 7, "km"},
    {"a word with the blank before it", "12.5 km", AT, 6, ATSPI_BOUNDARY_WORD_END, 4, 7, " km"},
    {"the first word ends it", "12.5 km", AT, 0, ATSPI_BOUNDARY_WORD_END, 0, 4, "12.5"},
    {"the word before", "12.5 km", BEFORE, 6, ATSPI_BOUNDARY_WORD_START, 0, 5, "12.5 "},
    {"nothing before the first word", "12.5 km", BEFORE, 2, ATSPI_BOUNDARY_WORD_START, 0, 0, ""},
    {"the word after", "12.5 km", AFTER, 0, ATSPI_BOUNDARY_WORD_START, 5, 7, "km"},
    {"nothing after the last word", "12.5 km", AFTER, 6, ATSPI_BOUNDARY_WORD_START, 7, 7, ""},
    {"a line with its break", "one\ntwo\nthree", AT, 5, ATSPI_BOUNDARY_LINE_START, 4, 8, "two\n"},
    {"a break ends its line", "one\ntwo\nthree", AT, 3, ATSPI_BOUNDARY_LINE_START, 0, 4, "one\n"},
    {"a line with the break before it", "one\ntwo\nthree", AT, 5, ATSPI_BOUNDARY_LINE_END, 3, 7, "\ntwo"},
    {"a break begins the next line's end run", "one\ntwo\nthree", AT, 3, ATSPI_BOUNDARY_LINE_END, 3, 7, "\ntwo"},
    {"the last line", "one\ntwo\nthree", AT, 13, ATSPI_BOUNDARY_LINE_START, 8, 13, "three"},
    {"the line before", "one\ntwo\nthree", BEFORE, 9, ATSPI_BOUNDARY_LINE_START, 4, 8, "two\n"},
    {"the line after", "one\ntwo\nthree", AFTER, 1, ATSPI_BOUNDARY_LINE_START, 4, 8, "two\n"},
    {"sentences are lines", "one\ntwo", AT, 5, ATSPI_BOUNDARY_SENTENCE_START, 4, 7, "two"},
    {"the word alone", "12.5 km", STRING, 1, ATSPI_GRANULARITY_WORD, 0, 4, "12.5"},
    {"the blanks between words", "1  km", STRING, 2, ATSPI_GRANULARITY_WORD, 1, 3, "  "},
    {"the line alone", "one\ntwo\nthree", STRING, 5, ATSPI_GRANULARITY_LINE, 4, 7, "two"},
    {"an offset on a break is its line's end", "one\ntwo", STRING, 3, ATSPI_GRANULARITY_LINE, 0, 3, "one"},
    {"the caret at the end reads the last line", "one\ntwo", STRING, 7, ATSPI_GRANULARITY_PARAGRAPH, 4, 7, "two"},
    {"an empty text has empty runs", "", AT, 0, ATSPI_BOUNDARY_WORD_START, 0, 0, ""},
    {"a negative offset is the start", "abc", AT, -3, ATSPI_BOUNDARY_LINE_START, 0, 0, ""},
    {"an unknown kind is empty", "abc", AT, 1, 99, 3, 3, ""},
    {"characters, not bytes", "5 \xC2\xB5m\xC2\xB2", AT, 3, ATSPI_BOUNDARY_WORD_START, 2, 5, "\xC2\xB5m\xC2\xB2"},
};

TEST(AtspiText, RunsAroundAnOffset)
{
    for (const RUNCASE &c : RUN_CASES)
    {
        SCOPED_TRACE(c.name);
        std::u32string text = AtspiDecode(c.text);
        long start = -1, end = -1;
        switch (c.which)
        {
        case BEFORE: AtspiTextBefore(text, c.offset, c.kind, &start, &end); break;
        case AT:     AtspiTextAt(text, c.offset, c.kind, &start, &end); break;
        case AFTER:  AtspiTextAfter(text, c.offset, c.kind, &start, &end); break;
        case STRING: AtspiStringAt(text, c.offset, c.kind, &start, &end); break;
        }
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(AtspiEncode(text, start, end), c.piece);
    }
}

TEST(AtspiText, DecodingCountsCharactersAndCutsWithinBounds)
{
    std::u32string text = AtspiDecode("m\xC2\xB2/s\xFF");        // an invalid byte becomes U+FFFD
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text[1], U'\u00B2');
    EXPECT_EQ(text[4], U'\uFFFD');
    EXPECT_EQ(AtspiEncode(text, -5, 2), "m\xC2\xB2");
    EXPECT_EQ(AtspiEncode(text, 3, 99), "s\xEF\xBF\xBD");
    EXPECT_EQ(AtspiEncode(text, 4, 1), "");
}

} // namespace
