// Result texts of vexlor-convert: a value with a chosen number of significant digits, and a
// value in a mixed unit ("5 ft 11 in").
#pragma once

#include <string>

// The digits the result shows unless --digits says otherwise: as many as a double holds
// for certain, so that no binary noise of the last bit shows.
#define FORMAT_DEFAULT_DIGITS 15
#define FORMAT_MAX_DIGITS     17

// value rounded correctly to digits significant digits (1 to FORMAT_MAX_DIGITS), trailing
// zeros and a bare point dropped, in exponent form ("1.5e+20") when the decimal exponent is
// below -4 or not below digits. A negative zero shows as 0.
std::string FormatDigits(long double value, int digits);
