// Reading the typed value: a decimal number only.
#include "conversion.h"

#include <cmath>
#include <cstdlib>

// The white space that strtod skips in the C locale.
static bool DcIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool DcIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char *ScanDecimalNumber(const char *text)
{
    const char *s = text;
    while (DcIsSpace(*s))
        s++;
    if (*s == '+' || *s == '-')
        s++;
    int digits = 0;
    while (DcIsDigit(*s))
        s++, digits++;
    if (*s == '.')
    {
        s++;
        while (DcIsDigit(*s))
            s++, digits++;
    }
    if (digits == 0)
        return text;
    if (*s == 'e' || *s == 'E')
    {
        const char *e = s + 1;
        if (*e == '+' || *e == '-')
            e++;
        if (DcIsDigit(*e))
        {
            while (DcIsDigit(*e))
                e++;
            s = e;
        }
    }
    return s;
}

double ReadDecimalValue(const char *text)
{
    const char *end = ScanDecimalNumber(text);
    if (end == text)
        return 0.0;
    char *read = nullptr;
    double value = strtod(text, &read);
    // strtod reads further than the decimal number only for a hexadecimal one ("0x1F"),
    // whose decimal part is a lone zero.
    if (read != end)
        return std::signbit(value) ? -0.0 : 0.0;
    return value;
}
