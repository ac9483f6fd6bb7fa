// Text boundaries for the Text interface. Words are runs of characters other than blanks;
// lines end at line breaks (an entry field is one line; the help text a line a paragraph).
#include "atspitext.h"

#include "cp437.h"

std::u32string AtspiDecode(const std::string &utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size())
    {
        uint32_t cp;
        at += Utf8Decode(utf8.data() + at, utf8.size() - at, &cp);
        out.push_back(cp);
    }
    return out;
}

std::string AtspiEncode(const std::u32string &text, long start, long end)
{
    long len = (long)text.size();
    start = start < 0 ? 0 : start > len ? len : start;
    end = end < start ? start : end > len ? len : end;
    std::string out;
    out.reserve((size_t)(end - start));
    for (long i = start; i < end; i++)
    {
        char buf[4];
        out.append(buf, Utf8Encode(text[(size_t)i], buf));
    }
    return out;
}

static bool AtBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

static bool AtWordStart(const std::u32string &t, long i)
{
    return i < (long)t.size() && !AtBlank(t[(size_t)i]) && (i == 0 || AtBlank(t[(size_t)i - 1]));
}

static bool AtWordEnd(const std::u32string &t, long i)
{
    return i > 0 && !AtBlank(t[(size_t)i - 1]) && (i == (long)t.size() || AtBlank(t[(size_t)i]));
}

static bool AtLineStart(const std::u32string &t, long i)
{
    return i == 0 || t[(size_t)i - 1] == '\n';
}

static bool AtLineEnd(const std::u32string &t, long i)
{
    return i == (long)t.size() || t[(size_t)i] == '\n';
}

// The greatest position <= offset where is(t, i), else 0; the least > offset, else the end.
template <typename IS>
static void AtAround(const std::u32string &t, long offset, IS is, long *start, long *end)
{
    long len = (long)t.size();
    long s = offset;
    while (s > 0 && !is(t, s))
        s--;
    long e = offset + 1;
    while (e < len && !is(t, e))
        e++;
    *start = s;
    *end = e > len ? len : e;
}

// An offset at the very end of a text names its last character's run, so that the caret at
// the end of a field still reads the last word or line.
static long AtClampEnd(const std::u32string &t, long offset)
{
    long len = (long)t.size();
    if (offset == len && len > 0 && t[(size_t)len - 1] != '\n')
        return len - 1;
    return offset;
}

void AtspiTextAt(const std::u32string &t, long offset, int boundary, long *start, long *end)
{
    long len = (long)t.size();
    if (offset < 0)
    {
        *start = *end = 0;
        return;
    }
    if (boundary != ATSPI_BOUNDARY_CHAR)
        offset = AtClampEnd(t, offset);
    if (offset >= len)
    {
        *start = *end = len;
        return;
    }
    switch (boundary)
    {
    case ATSPI_BOUNDARY_CHAR:
        *start = offset;
        *end = offset + 1;
        return;
    case ATSPI_BOUNDARY_WORD_START:
        AtAround(t, offset, AtWordStart, start, end);
        return;
    case ATSPI_BOUNDARY_WORD_END:
        AtAround(t, offset, AtWordEnd, start, end);
        return;
    case ATSPI_BOUNDARY_SENTENCE_START:
    case ATSPI_BOUNDARY_LINE_START:
        AtAround(t, offset, AtLineStart, start, end);
        return;
    case ATSPI_BOUNDARY_SENTENCE_END:
    case ATSPI_BOUNDARY_LINE_END:
    {
        // from the break before the line (a break begins the run of the line after it) to
        // the line's end
        long s = offset;
        if (t[(size_t)s] != '\n')
        {
            while (s > 0 && t[(size_t)s - 1] != '\n')
                s--;
            if (s > 0)
                s--;
        }
        long e = offset + 1;
        while (!AtLineEnd(t, e))
            e++;
        *start = s;
        *end = e;
        return;
    }
    }
    *start = *end = len;
}

void AtspiTextBefore(const std::u32string &t, long offset, int boundary, long *start, long *end)
{
    long s, e;
    AtspiTextAt(t, offset, boundary, &s, &e);
    if (s <= 0)
    {
        *start = *end = 0;
        return;
    }
    AtspiTextAt(t, s - 1, boundary, start, end);
}

void AtspiTextAfter(const std::u32string &t, long offset, int boundary, long *start, long *end)
{
    long len = (long)t.size();
    long s, e;
    AtspiTextAt(t, offset, boundary, &s, &e);
    if (e >= len || offset >= len)
    {
        *start = *end = len;
        return;
    }
    AtspiTextAt(t, e, boundary, start, end);
}

void AtspiStringAt(const std::u32string &t, long offset, int granularity, long *start, long *end)
{
    long len = (long)t.size();
    if (offset < 0)
    {
        *start = *end = 0;
        return;
    }
    if (granularity != ATSPI_GRANULARITY_CHAR)
        offset = AtClampEnd(t, offset);
    if (offset >= len)
    {
        *start = *end = len;
        return;
    }
    long s = offset, e = offset + 1;
    switch (granularity)
    {
    case ATSPI_GRANULARITY_CHAR:
        break;
    case ATSPI_GRANULARITY_WORD:
    {
        // the word there, or the blanks between two words
        bool blank = AtBlank(t[(size_t)offset]);
        while (s > 0 && AtBlank(t[(size_t)s - 1]) == blank)
            s--;
        while (e < len && AtBlank(t[(size_t)e]) == blank)
            e++;
        break;
    }
    case ATSPI_GRANULARITY_SENTENCE:
    case ATSPI_GRANULARITY_LINE:
    case ATSPI_GRANULARITY_PARAGRAPH:
        // the line the offset is on, without its break (an offset on a break is at the end
        // of the line the break ends)
        e = offset;
        while (s > 0 && t[(size_t)s - 1] != '\n')
            s--;
        while (e < len && t[(size_t)e] != '\n')
            e++;
        break;
    default:
        s = e = len;
        break;
    }
    *start = s;
    *end = e;
}
