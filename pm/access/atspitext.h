// Text boundaries for the AT-SPI2 Text interface: which run of characters around an offset is
// the character, word, sentence or line there. Pure functions of the text, apart from the bus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The characters of a UTF-8 text as code points (an invalid byte becomes U+FFFD).
std::u32string AtspiDecode(const std::string &utf8);
std::string    AtspiEncode(const std::u32string &text, long start, long end);

// GetTextAtOffset's boundary kinds (as the interface numbers them).
enum ATSPIBOUNDARY
{
    ATSPI_BOUNDARY_CHAR = 0,
    ATSPI_BOUNDARY_WORD_START,      // a word and the spaces after it
    ATSPI_BOUNDARY_WORD_END,        // the spaces before a word and the word
    ATSPI_BOUNDARY_SENTENCE_START,  // taken as lines: the texts are lines of values and help
    ATSPI_BOUNDARY_SENTENCE_END,
    ATSPI_BOUNDARY_LINE_START,      // a line and its line break
    ATSPI_BOUNDARY_LINE_END,        // the line break before a line and the line
};

// GetStringAtOffset's granularities.
enum ATSPIGRANULARITY
{
    ATSPI_GRANULARITY_CHAR = 0,
    ATSPI_GRANULARITY_WORD,         // the word alone
    ATSPI_GRANULARITY_SENTENCE,     // the line alone
    ATSPI_GRANULARITY_LINE,
    ATSPI_GRANULARITY_PARAGRAPH,
};

// The run [*start, *end) of the boundary kind that holds offset; an offset at or past the
// end of the text, or a kind that is not one, gives the empty run at the end (or 0, 0 for a
// negative offset).
void AtspiTextAt(const std::u32string &text, long offset, int boundary, long *start, long *end);
// The run before the one at offset, and the one after it (empty at either end of the text).
void AtspiTextBefore(const std::u32string &text, long offset, int boundary, long *start, long *end);
void AtspiTextAfter(const std::u32string &text, long offset, int boundary, long *start, long *end);
// GetStringAtOffset: the word, line or character at offset without what surrounds it.
void AtspiStringAt(const std::u32string &text, long offset, int granularity, long *start, long *end);
