// The conversion update: the typed source value and the value 1.0 go through the source
// units into the current quantity type's base and out through the target units, giving
// the target value text and the sample line ("1. m = 3.28084 ft").
// Every step is computed in extended precision and stored as a double, in a fixed order,
// so that the last digits shown are reproducible. Nothing here allocates.
#pragma once

#include <cstdint>

#include "catalogue.h"
#include "labels.h"

// What a value step reports. Callers that only want the value may ignore it.
#define CONVERT_OK        0
#define CONVERT_UNDEFINED 1         // no defined value: x/0, 0/0, 0 to the power 0 or below, NaN
#define CONVERT_OVERFLOW  2         // the result lies beyond the range of a double
#define CONVERT_UNSPECIFIED 3       // a unit the walk reaches is not specified (negative unit)

// The direction of ApplyTermPower.
#define TERM_MULTIPLY 0
#define TERM_DIVIDE   1

// The texts shown instead of a number.
#define CONVERT_TEXT_UNSPECIFIED "Unspecified Unit"
#define CONVERT_TEXT_UNDEFINED   "Undefined"
#define CONVERT_TEXT_OVERFLOW    "Overflow"
#define CONVERT_TEXT_NO_TYPES    "No Quantity Types"

// In the three steps below p is the factor of the prefix at ref.prefix (1.0 when negative)
// and a, b the aFactor and bFactor of the unit at ref.unit in units, which must not be
// negative. Each returns CONVERT_OK, or CONVERT_UNDEFINED / CONVERT_OVERFLOW with *value
// then meaningless.

// *value becomes *value * p * a + b, rounded once.
int ToBaseValue(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units);

// *value becomes (*value - b) / (p * a), rounded once; a zero p * a is CONVERT_UNDEFINED.
int FromBaseValue(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units);

// *value is multiplied (TERM_MULTIPLY) or divided (TERM_DIVIDE) by (p * a) to the power
// exponent, where p * a and the power are each rounded to double. b is not used.
int ApplyTermPower(double *value, UnitRef ref, const Prefix *prefixes, const Unit *units,
                   int16_t exponent, int direction);

// Walks value through one side of the current selections of type (side 0: from the source
// units into the base; side 1: from the base out through the target units), in the order
// and with the steps of the conversion update: the Root unit's ToBaseValue or
// FromBaseValue, or the derivation's terms last to first by ApplyTermPower. Returns
// CONVERT_OK, or the first failure met (CONVERT_UNSPECIFIED for a negative unit), after
// which *value is meaningless. Type is one of cat's types.
int ConvertSide(const Catalogue *cat, const QuantityType *type, int side, double *value);

// The same walk with the same steps, but every step's result kept in extended precision
// instead of being stored as a double, for a caller that rounds the result once at the
// end. Only NaN and infinities of the extended format are failures here; whether the
// result fits a double is the caller's to judge.
int ConvertSideExtended(const Catalogue *cat, const QuantityType *type, int side,
                        long double *value);

// The target value text of the conversion update: value with "%.16lG" when status is
// CONVERT_OK, else the text of the failure. text holds LABEL_SIZE bytes.
void FormatTargetText(char *text, double value, int status);

// The end of the decimal number at the start of text (white space, an optional sign,
// digits with at most one point and at least one digit, then an exponent only when it has
// digits), or text itself when there is none. No hexadecimal numbers, infinities or NaNs.
const char *ScanDecimalNumber(const char *text);

// The decimal number at the start of text as strtod reads it (white space skipped, the
// longest leading decimal floating-point number, 0.0 when there is none), but without
// strtod's hexadecimal numbers, infinities and NaNs: "0x1F" reads as 0 and "inf" as 0.
// Values beyond the range of a double read as an infinity, as strtod gives them.
double ReadDecimalValue(const char *text);

// Converts sourceText (read by ReadDecimalValue) with the current selections of cat and
// writes the target value text and the sample line, each into LABEL_SIZE bytes, cut at the
// end when too long. Changes nothing in cat.
void ComputeConversion(const Catalogue *cat, const char *sourceText, char *targetText,
                       char *sampleText);
