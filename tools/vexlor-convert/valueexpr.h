// The value of a conversion as people type it: a number or a small expression ("1/2",
// "3*12", "1.5e3", "-40", "(1+2)*3"), and a conversion text cut into its terms (a value and
// its unit words each, as in "5 ft + 11 in cm" or "1 h 30 min s").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads the value expression at the start of text: numbers as ScanDecimalNumber reads them,
// joined by + - * / with the usual precedence, with signs and round brackets, in extended
// precision. It ends before the first text that cannot continue it (a unit after the value,
// as in "5ft" or "5 ft"); a trailing operator is left unread. Returns the bytes read, 0 when
// text does not begin with an expression; *error is set ("division by zero") when the
// expression is complete but has no value.
size_t ReadValueExpression(const char *text, long double *value, std::string *error);

// True when the whole of text, blanks around it aside, is one value expression.
bool IsValueExpression(const std::string &text);

// One term of a conversion text: its value and the words written after it.
struct ValueTerm
{
    std::string              valueText;   // the expression as written, trimmed
    long double              value;       // its value, the sign before the term included
    std::vector<std::string> words;       // the unit words up to the next term
};

// Cuts a conversion text into terms: each begins with a value expression (after the first,
// optionally behind a lone + or -, which then joins or subtracts it), followed by the words
// of its unit. The last term's words hold the target too; the caller divides them.
// 0 with terms filled, or 1 with *error naming the text that could not be read.
int SplitConversionText(const std::string &text, std::vector<ValueTerm> *terms,
                        std::string *error);
