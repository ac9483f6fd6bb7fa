// The value expression reader and the cutting of a conversion text into terms.
#include "valueexpr.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "conversion.h"

namespace {

// How deep brackets may nest: enough for anything typed, and a bound on the reader's own
// recursion whatever the input.
const int VE_MAX_NESTING = 64;

struct VeReader
{
    const char *text;
    size_t      pos;
    std::string error;        // the first fault met; "" while there is none
    int         depth;        // brackets open
};

void VeSkipBlanks(VeReader *r)
{
    while (r->text[r->pos] == ' ' || r->text[r->pos] == '\t')
        r->pos++;
}

bool VeIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool VeSum(VeReader *r, long double *value);

// A number, a bracketed sum, or either behind a sign. False (and pos unchanged) when none
// begins here.
bool VeFactor(VeReader *r, long double *value)
{
    size_t start = r->pos;
    // Signs in a loop, not by recursion: any number of them may be typed.
    bool negative = false;
    VeSkipBlanks(r);
    char c = r->text[r->pos];
    while (c == '+' || c == '-')
    {
        negative ^= c == '-';
        r->pos++;
        VeSkipBlanks(r);
        c = r->text[r->pos];
    }
    if (r->pos != start && !(VeIsDigit(c) || c == '.' || c == '('))
    {
        r->pos = start;
        return false;
    }
    if (negative)
    {
        if (!VeFactor(r, value))
        {
            r->pos = start;
            return false;
        }
        *value = -*value;
        return true;
    }
    if (c == '(')
    {
        if (r->depth >= VE_MAX_NESTING)
        {
            r->pos = start;
            return false;
        }
        r->pos++;
        r->depth++;
        bool inside = VeSum(r, value);
        r->depth--;
        VeSkipBlanks(r);
        if (!inside || r->text[r->pos] != ')')
        {
            r->pos = start;
            return false;
        }
        r->pos++;
        return true;
    }
    const char *begin = r->text + r->pos;
    // ScanDecimalNumber would skip blanks and take a sign; both are read here already.
    if (!VeIsDigit(c) && c != '.')
    {
        r->pos = start;
        return false;
    }
    const char *end = ScanDecimalNumber(begin);
    // A hexadecimal number is no number here, not 0 followed by a unit "x1F".
    if (end == begin || (end == begin + 1 && c == '0' && (*end == 'x' || *end == 'X')))
    {
        r->pos = start;
        return false;
    }
    // The number alone, so that strtold reads no further than the scanner (no hexadecimal).
    std::string number(begin, (size_t)(end - begin));
    *value = strtold(number.c_str(), nullptr);
    r->pos += number.size();
    return true;
}

// Factors joined by * and /; an operator with no factor after it is left unread.
bool VeProduct(VeReader *r, long double *value)
{
    if (!VeFactor(r, value))
        return false;
    for (;;)
    {
        size_t before = r->pos;
        VeSkipBlanks(r);
        char op = r->text[r->pos];
        if (op != '*' && op != '/')
        {
            r->pos = before;
            return true;
        }
        r->pos++;
        long double next;
        if (!VeFactor(r, &next))
        {
            r->pos = before;
            return true;
        }
        if (op == '*')
            *value *= next;
        else if (next == 0 && r->error.empty())
            r->error = "division by zero";
        else
            *value /= next;
    }
}

// Products joined by + and -. A value is read before its unit, so "1+2 m" is 3 m, while
// the + of "5 ft + 11 in" comes after a unit word and joins two terms.
bool VeSum(VeReader *r, long double *value)
{
    if (!VeProduct(r, value))
        return false;
    for (;;)
    {
        size_t before = r->pos;
        VeSkipBlanks(r);
        char op = r->text[r->pos];
        if (op != '+' && op != '-')
        {
            r->pos = before;
            return true;
        }
        r->pos++;
        long double next;
        if (!VeProduct(r, &next))
        {
            r->pos = before;
            return true;
        }
        *value = op == '+' ? *value + next : *value - next;
    }
}

bool VeIsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether a word begins a new term: it starts as a number does (a digit; a point, bracket
// or sign before one). Unit words never start so ("L/100km", "m2", "s-1").
bool VeStartsValue(const std::string &word)
{
    size_t i = 0;
    while (i < word.size() && (word[i] == '(' || word[i] == '+' || word[i] == '-'))
        i++;
    if (i < word.size() && word[i] == '.')
        i++;
    return i < word.size() && VeIsDigit(word[i]);
}

std::string VeTrim(const std::string &text)
{
    size_t first = 0, last = text.size();
    while (first < last && VeIsBlank(text[first]))
        first++;
    while (last > first && VeIsBlank(text[last - 1]))
        last--;
    return text.substr(first, last - first);
}

}   // namespace

size_t ReadValueExpression(const char *text, long double *value, std::string *error)
{
    VeReader r = {text, 0, "", 0};
    if (!VeSum(&r, value))
        return 0;
    if (error)
        *error = r.error;
    return r.pos;
}

bool IsValueExpression(const std::string &text)
{
    long double value;
    std::string error;
    size_t used = ReadValueExpression(text.c_str(), &value, &error);
    return used > 0 && VeTrim(text.substr(used)).empty();
}

int SplitConversionText(const std::string &text, std::vector<ValueTerm> *terms,
                        std::string *error)
{
    terms->clear();
    size_t pos = 0;
    while (pos < text.size() && VeIsBlank(text[pos]))
        pos++;
    while (pos < text.size())
    {
        long double sign = 1;
        if (!terms->empty() && (text[pos] == '+' || text[pos] == '-') &&
            (pos + 1 == text.size() || VeIsBlank(text[pos + 1])))
        {
            sign = text[pos] == '-' ? -1 : 1;
            pos++;
            while (pos < text.size() && VeIsBlank(text[pos]))
                pos++;
        }
        ValueTerm term;
        std::string fault;
        size_t used = ReadValueExpression(text.c_str() + pos, &term.value, &fault);
        if (used == 0)
        {
            if (pos >= text.size())
                *error = "\"" + VeTrim(text) + "\" ends without a term after its sign";
            else
            {
                size_t end = pos;
                while (end < text.size() && !VeIsBlank(text[end]))
                    end++;
                *error = "\"" + text.substr(pos, end - pos) + "\" is not a number";
            }
            return 1;
        }
        term.valueText = VeTrim(text.substr(pos, used));
        if (!fault.empty())
        {
            *error = "\"" + term.valueText + "\": " + fault;
            return 1;
        }
        term.value *= sign;
        pos += used;
        // The unit words, up to a word that begins the next term or a lone sign before one.
        size_t end = pos;
        std::vector<std::string> words;
        for (;;)
        {
            while (end < text.size() && VeIsBlank(text[end]))
                end++;
            size_t start = end;
            while (end < text.size() && !VeIsBlank(text[end]))
                end++;
            if (end == start)
                break;
            std::string word = text.substr(start, end - start);
            if (VeStartsValue(word) || ((word == "+" || word == "-") && !words.empty()))
            {
                end = start;
                break;
            }
            words.push_back(word);
        }
        term.words = words;
        terms->push_back(term);
        pos = end;
    }
    if (terms->empty())
    {
        *error = "nothing to convert";
        return 1;
    }
    return 0;
}
