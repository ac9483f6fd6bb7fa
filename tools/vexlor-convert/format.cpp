// Result texts: significant digits.
#include "format.h"

#include <cstdio>

std::string FormatDigits(long double value, int digits)
{
    if (value == 0)
        value = 0;          // no "-0"
    char text[64];
    snprintf(text, sizeof text, "%.*Lg", digits, value);
    return text;
}
