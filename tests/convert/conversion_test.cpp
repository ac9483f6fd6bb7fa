// The conversion steps and the two result texts of the conversion update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "conversion.h"
#include "fixture_catalogue.h"

// Checks how a typed text becomes a converted value and a sample line, both through
// ComputeConversion as a whole and through the single steps below it. The fixture builds a fresh
// catalogue in memory for each of its tests. Table rows then select a quantity type, its
// derivations and its Root units in that catalogue, run the conversion and compare both texts. The
// enums and the derivation numbers in the rows are indices into the catalogue, so they depend on
// the order in which SetUp adds its entries.
#define J   "\xF9"   // the joiner between two factors
#define DEG "\xF8"   // the degree sign of code page 437

namespace {

// These are prefix indices and have to follow the order of the AddPrefix calls in SetUp.
enum { KILO, ZERO, BIG };                                       // prefixes
// Derivation terms refer to types by these numbers as well, so a type inserted in the middle of
// SetUp without a matching change here would redirect terms without any compile error.
enum { LENGTH, MASS, TIME, TEMP, VELOCITY, FORCE, FREQ, VOL, VOID };   // quantity types
// NIL has the factor 0 and HUGE_UNIT the factor 1e300; they drive the undefined and overflow rows.
enum { M, FT, NIL, HUGE_UNIT };                                 // units of Length
enum { KG, G };
enum { S, H };
enum { K, DEGC, DEGF };
enum { OWN = 0 };                                               // a type's one own unit

// Index -1 in both fields means that neither a prefix nor a unit is chosen. As a chosen side of a
// conversion it gives "Unspecified Unit".
const UnitRef NONE = {-1, -1};
UnitRef U(int16_t unit) { return UnitRef{-1, unit}; }
UnitRef PU(int16_t prefix, int16_t unit) { return UnitRef{prefix, unit}; }

// A term carries two unit choices: the source one counts when the derivation is on the source
// side, the target one when it is on the target side. One derivation can therefore stand on both
// sides with different units.
FixtureTerm T(int16_t type, int16_t exponent, UnitRef source, UnitRef target)
{
    return FixtureTerm{type, exponent, source, target};
}

// GoogleTest constructs a new fixture object for each TEST_F, so selections written into the
// catalogue by one test don't reach the next.
struct ConversionFixture : ::testing::Test
{
    FixtureCatalogue f;
    Catalogue *cat = nullptr;

    void SetUp() override
    {
        f.AddPrefix("k", 1000.0);
        // A zero prefix makes the whole target factor 0 even for a unit with a proper factor,
        // which is a second way to divide by zero.
        f.AddPrefix("z", 0.0);
        // Together with the unit "huge" this gives 1e300 * 1e300 = 1e600, beyond the largest
        // double of about 1.8e308.
        f.AddPrefix("B", 1e300);
        f.AddType("Length");
        f.AddType("Mass");
        f.AddType("Time");
        f.AddType("Temp");
        f.AddType("Velocity");
        f.AddType("Force");
        f.AddType("Freq");
        f.AddType("Vol");
        // This type gets no units at all, so the derivation term that names it can't have one
        // chosen.
        f.AddType("Void");
        f.AddUnit(LENGTH, "m", 1.0);
        f.AddUnit(LENGTH, "ft", 0.3048);
        f.AddUnit(LENGTH, "nil", 0.0);
        f.AddUnit(LENGTH, "huge", 1e300);
        f.AddUnit(MASS, "kg", 1.0);
        f.AddUnit(MASS, "g", 0.001);
        f.AddUnit(TIME, "s", 1.0);
        f.AddUnit(TIME, "h", 3600.0);
        // A unit's base value is value * factor + offset. With Kelvin as the base, 100 degrees
        // Celsius is 100 * 1 + 273.15 = 373.15.
        f.AddUnit(TEMP, "K", 1.0);
        f.AddUnit(TEMP, DEG "C", 1.0, 273.15);
        // The Fahrenheit offset as the catalogue tool computes it: in extended precision.
        f.AddUnit(TEMP, DEG "F", 5.0 / 9.0, (double)(273.15L - 32.0L * 5.0L / 9.0L));
        f.AddUnit(VELOCITY, "m/s", 1.0);
        f.AddUnit(FORCE, "N", 1.0);
        f.AddUnit(FREQ, "Hz", 1.0);
        f.AddUnit(VOL, "u", 1.0);

        // The source side reads km/h and the target side m/s: 1 * 1000 / 3600 = 0.2777..., and the
        // target factors are both 1.
        f.AddDerivation(VELOCITY, {T(LENGTH, 1, PU(KILO, M), U(M)), T(TIME, -1, U(H), U(S))});
        // Exponent 0 turns the foot into a factor of 1, so 4 stays 4 although source and target
        // units of Length differ.
        f.AddDerivation(VELOCITY, {T(LENGTH, 0, U(FT), U(M)), T(TIME, -1, U(S), U(S))});
        // Taken as the target, this divides by 0.001 * 0.3048, so 1 becomes 3280.8399.
        f.AddDerivation(FORCE, {T(LENGTH, 1, U(M), U(FT)), T(MASS, 1, U(KG), U(G)),
                                T(TIME, -2, U(S), U(S))});
        f.AddDerivation(FORCE, {T(LENGTH, 1, U(M), U(M)), T(MASS, 1, U(KG), U(KG)),
                                T(TIME, -2, U(S), U(S))});
        f.AddDerivation(FREQ, {T(TIME, -1, U(S), U(H))});
        // A derivation without terms multiplies by nothing and leaves the value as it is.
        f.AddDerivation(FREQ, {});
        // The number after each of these lines is the derivation's index within VOL, which the
        // rows use; a new one belongs at the end. This one gives 1000^12 = 1e36, large but still a
        // finite double.
        f.AddDerivation(VOL, {T(LENGTH, 12, PU(KILO, M), U(M))});           // 0
        f.AddDerivation(VOL, {T(LENGTH, 200, PU(KILO, M), U(M))});          // 1
        // As a target it divides by 1000^-200 = 1e-600, which is too small for a double; the
        // quotient 1e600 is too large for one.
        f.AddDerivation(VOL, {T(LENGTH, -200, U(M), PU(KILO, M))});         // 2
        // Derivations 3 to 6 put the zero factor in the four places that matter: to a negative
        // power, to the power 0, as a divisor, and as a plain multiplier. Just the last has a
        // result, namely 0.
        f.AddDerivation(VOL, {T(LENGTH, -1, U(NIL), U(M))});                // 3
        f.AddDerivation(VOL, {T(LENGTH, 0, U(NIL), U(M))});                 // 4
        f.AddDerivation(VOL, {T(LENGTH, 1, U(M), U(NIL))});                 // 5
        f.AddDerivation(VOL, {T(LENGTH, 1, U(NIL), U(M))});                 // 6
        f.AddDerivation(VOL, {T(LENGTH, 1, PU(BIG, HUGE_UNIT), U(M))});     // 7
        // The source units are complete and the target unit of the middle term is missing, so a
        // check that looks at the source alone would let it through.
        f.AddDerivation(VOL, {T(LENGTH, 2, U(M), U(M)), T(TIME, -1, U(S), NONE),
                              T(MASS, 1, U(KG), U(KG))});                   // 8
        f.AddDerivation(VOL, {T(VOID, 1, NONE, NONE)});                     // 9
        cat = f.Finish();
    }

    // Runs the computation into guarded buffers and checks that neither was overrun.
    void Convert(const char *source, std::string *target, std::string *sample)
    {
        // The 8 extra bytes lie behind the size that ComputeConversion may fill, so a write just
        // past the end lands in the array and can be seen.
        char t[LABEL_SIZE + 8], s[LABEL_SIZE + 8];
        // The fill gives the guard byte a known value. It also means that a result without its NUL
        // would run on into 0x55 bytes and fail the comparison.
        memset(t, 0x55, sizeof t);
        memset(s, 0x55, sizeof s);
        ComputeConversion(cat, source, t, s);
        EXPECT_EQ(t[LABEL_SIZE], 0x55) << "target text overrun";
        EXPECT_EQ(s[LABEL_SIZE], 0x55) << "sample line overrun";
        *target = t;
        *sample = s;
    }

    // Writes the choice straight into the built catalogue, where ComputeConversion looks for it. A
    // derivation index of -1 selects the Root unit on that side; the root references are stored
    // even when a derivation is chosen.
    void Select(int16_t type, int16_t sourceDerivation, int16_t targetDerivation,
                UnitRef sourceRoot, UnitRef targetRoot)
    {
        cat->currentType = type;
        QuantityType &q = f.Type(type);
        q.sourceDerivation = sourceDerivation;
        q.targetDerivation = targetDerivation;
        q.sourceRootUnit = sourceRoot;
        q.targetRootUnit = targetRoot;
    }
};

// One conversion and its two expected texts. The target text converts the input, whereas the
// sample line converts the value 1, so a row's sample doesn't change with its input.
struct Row
{
    const char *name;
    int16_t type;
    int16_t sourceDerivation;       // -1: Root
    int16_t targetDerivation;
    UnitRef sourceRoot;
    UnitRef targetRoot;
    const char *input;
    const char *target;
    const char *sample;
};

// The rows share one catalogue. That works because Select sets the current type and each of the
// four selection fields anew for every row, so no choice is left over from the row before.
void RunRows(ConversionFixture *fx, const Row *rows, size_t count)
{
    for (size_t i = 0; i < count; i++)
    {
        const Row &row = rows[i];
        // Names the failing row in the report, since the comparisons below sit in a shared loop.
        SCOPED_TRACE(row.name);
        fx->Select(row.type, row.sourceDerivation, row.targetDerivation, row.sourceRoot,
                   row.targetRoot);
        std::string target, sample;
        fx->Convert(row.input, &target, &sample);
        EXPECT_EQ(target, row.target);
        EXPECT_EQ(sample, row.sample);
    }
}

// The value goes to the base unit and from there to the target. For 1 degree Celsius that is 1 +
// 273.15 = 274.15, then (274.15 - 255.3722) / (5/9) = 33.8. The target text shows up to 16
// significant digits and so exposes the last rounding as 33.79999999999993; the sample line shows
// 6 and gives 33.8.
TEST_F(ConversionFixture, RootUnits)
{
    const Row rows[] = {
        {"metre to foot", LENGTH, -1, -1, U(M), U(FT), "1", "3.280839895013123", "1. m = 3.28084 ft"},
        {"foot to metre", LENGTH, -1, -1, U(FT), U(M), "10", "3.048", "1. ft = 0.3048 m"},
        {"prefixed source", LENGTH, -1, -1, PU(KILO, M), U(M), "2.5", "2500", "1. km = 1000 m"},
        {"prefixed target", LENGTH, -1, -1, U(M), PU(KILO, M), "1", "0.001", "1. m = 0.001 km"},
        {"Celsius to Fahrenheit", TEMP, -1, -1, U(DEGC), U(DEGF), "1", "33.79999999999993",
         "1. " DEG "C = 33.8 " DEG "F"},
        {"Celsius 100", TEMP, -1, -1, U(DEGC), U(DEGF), "100", "211.9999999999999",
         "1. " DEG "C = 33.8 " DEG "F"},
        {"Fahrenheit to Kelvin", TEMP, -1, -1, U(DEGF), U(K), "32", "273.15", "1. " DEG "F = 255.928 K"},
        // The prefix scales the value before the offset: 1 * 1000 + 273.15, not 274.15 * 1000.
        {"prefix then offset", TEMP, -1, -1, PU(KILO, DEGC), U(K), "1", "1273.15",
         "1. k" DEG "C = 1273.15 K"},
        {"offset out of the base", TEMP, -1, -1, U(K), U(DEGC), "0", "-273.15", "1. K = -272.15 " DEG "C"},
        // A type without derivations is Root on both sides whatever its indices hold.
        {"no derivations, indices ignored", LENGTH, 0, 3, U(M), U(FT), "1", "3.280839895013123",
         "1. m = 3.28084 ft"},
    };
    RunRows(this, rows, std::size(rows));
}

// Most rows convert metre to metre, so the target text is simply the number that was read. The
// offset rows show that text without a number is read as 0 and still converted: an empty Celsius
// input gives 273.15 K. A number beyond the range overflows the target text alone, because the
// sample line starts from 1.
TEST_F(ConversionFixture, SourceTextIsReadAsADecimalNumber)
{
    const Row rows[] = {
        {"one tenth", LENGTH, -1, -1, U(M), U(M), "0.1", "0.1", "1. m = 1 m"},
        {"large", LENGTH, -1, -1, U(M), U(M), "1e20", "1E+20", "1. m = 1 m"},
        {"sixteen digits", LENGTH, -1, -1, U(M), U(M), "123456789012345678", "1.234567890123457E+17",
         "1. m = 1 m"},
        {"small", LENGTH, -1, -1, U(M), U(M), "0.00001", "1E-05", "1. m = 1 m"},
        {"leading blanks", LENGTH, -1, -1, U(M), U(M), "  \t7", "7", "1. m = 1 m"},
        {"number then letters", LENGTH, -1, -1, U(M), U(M), "12abc", "12", "1. m = 1 m"},
        {"empty", LENGTH, -1, -1, U(M), U(M), "", "0", "1. m = 1 m"},
        {"no number", LENGTH, -1, -1, U(M), U(M), "abc", "0", "1. m = 1 m"},
        {"comma is no decimal point", LENGTH, -1, -1, U(M), U(M), "1,5", "1", "1. m = 1 m"},
        {"empty with an offset unit", TEMP, -1, -1, U(DEGC), U(K), "", "273.15", "1. " DEG "C = 274.15 K"},
        {"partly numeric with an offset", TEMP, -1, -1, U(DEGC), U(K), "12abc", "285.15",
         "1. " DEG "C = 274.15 K"},
        {"exponent", LENGTH, -1, -1, U(M), U(M), "1.5e3", "1500", "1. m = 1 m"},
        {"capital exponent with sign", LENGTH, -1, -1, U(M), U(M), "25E-1", "2.5", "1. m = 1 m"},
        {"blank and plus sign", LENGTH, -1, -1, U(M), U(M), " +2", "2", "1. m = 1 m"},
        {"minus sign", LENGTH, -1, -1, U(M), U(M), "-3.5", "-3.5", "1. m = 1 m"},
        {"trailing point", LENGTH, -1, -1, U(M), U(M), "1.", "1", "1. m = 1 m"},
        {"leading point", LENGTH, -1, -1, U(M), U(M), ".5", "0.5", "1. m = 1 m"},
        {"lone point", LENGTH, -1, -1, U(M), U(M), ".", "0", "1. m = 1 m"},
        {"exponent without digits", LENGTH, -1, -1, U(M), U(M), "1e", "1", "1. m = 1 m"},
        {"exponent sign without digits", LENGTH, -1, -1, U(M), U(M), "1e+x", "1", "1. m = 1 m"},
        {"sign alone", LENGTH, -1, -1, U(M), U(M), "-", "0", "1. m = 1 m"},
        // Only decimal numbers: strtod's hexadecimal numbers, infinities and NaNs read as 0.
        {"hexadecimal", LENGTH, -1, -1, U(M), U(M), "0x1F", "0", "1. m = 1 m"},
        {"hexadecimal with exponent", LENGTH, -1, -1, U(M), U(M), " 0x1p3", "0", "1. m = 1 m"},
        {"hexadecimal with an offset", TEMP, -1, -1, U(DEGC), U(K), "0x1F", "273.15",
         "1. " DEG "C = 274.15 K"},
        {"infinity", LENGTH, -1, -1, U(M), U(M), "inf", "0", "1. m = 1 m"},
        {"negative infinity", LENGTH, -1, -1, U(M), U(FT), "-Infinity", "0", "1. m = 3.28084 ft"},
        {"not a number", LENGTH, -1, -1, U(M), U(M), "nan", "0", "1. m = 1 m"},
        {"not a number with payload", LENGTH, -1, -1, U(M), U(M), "nan(123)", "0", "1. m = 1 m"},
        {"beyond the range", LENGTH, -1, -1, U(M), U(M), "1e400", "Overflow", "1. m = 1 m"},
    };
    RunRows(this, rows, std::size(rows));
}

// The typed value is the correctly rounded double of the leading decimal number, and what
// follows it (a hexadecimal tail included) is not read.
TEST(ReadDecimalValue, RoundsCorrectlyAndReadsNoHexadecimalTail)
{
    // 9007199254740993 is 2^53 + 1, halfway between the doubles ending in 992 and 994, and the tie
    // goes to the even one, 992. The tail .000000000000001 lifts the text above the tie, so it has
    // to give 994; rounding first to a type too narrow for that tail would lose it.
    struct Row
    {
        const char *name;
        const char *text;
        double value;       // compared bit for bit, the sign of a zero included
    } rows[] = {
        {"halfway rounds to even", "9007199254740993", 9007199254740992.0},
        {"just above halfway rounds up", "9007199254740993.000000000000001", 9007199254740994.0},
        {"many digits", "0.1000000000000000055511151231257827", 0.1},
        {"smallest subnormal", "4.9406564584124654e-324", 4.9406564584124654e-324},
        {"largest double", "1.7976931348623157e308", 1.7976931348623157e308},
        {"below the range", "1e-400", 0.0},
        {"beyond the range", "-1e400", -HUGE_VAL},
        {"zero before a hexadecimal tail", "0x1F", 0.0},
        {"negative zero before a hexadecimal tail", "-0x1F", -0.0},
        {"hexadecimal point number", "0x.8p1", 0.0},
        {"decimal before letters", "2.5x", 2.5},
        {"infinity", "-inf", 0.0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        double v = ReadDecimalValue(row.text);
        // The == operator treats -0.0 and 0.0 as equal, so just a comparison of the bytes can
        // confirm the sign in the "-0x1F" row.
        EXPECT_EQ(memcmp(&v, &row.value, sizeof v), 0) << v << " for " << row.value;
    }
}

// Source terms multiply the value by their factor to the exponent, target terms divide by theirs.
// In "denominator only" the target divides by 3600^-1, so 1 per second becomes 3600 per hour. In
// the text the terms run from last to first, negative exponents go into the parentheses without
// their sign, and a missing numerator is written as 1.
TEST_F(ConversionFixture, Derivations)
{
    const Row rows[] = {
        {"kilometre per hour", VELOCITY, 0, 0, NONE, NONE, "1", "0.2777777777777778",
         "1. km/(h) = 0.277778 m/(s)"},
        {"derivation to Root", VELOCITY, 0, -1, NONE, U(OWN), "36", "10", "1. km/(h) = 0.277778 m/s"},
        {"Root to derivation", VELOCITY, -1, 0, U(OWN), NONE, "1", "1", "1. m/s = 1 m/(s)"},
        {"three terms", FORCE, 1, 1, NONE, NONE, "1", "1", "1. kg" J "m/(s2) = 1 kg" J "m/(s2)"},
        {"three terms, other units", FORCE, 1, 0, NONE, NONE, "1", "3280.839895013123",
         "1. kg" J "m/(s2) = 3280.84 g" J "ft/(s2)"},
        {"denominator only", FREQ, 0, 0, NONE, NONE, "1", "3600", "1. 1/(s) = 3600 1/(h)"},
        {"no terms", FREQ, 1, -1, NONE, U(OWN), "5", "5", "1. 1/() = 1 Hz"},
        {"no terms on the target", FREQ, -1, 1, U(OWN), NONE, "5", "5", "1. Hz = 1 1/()"},
        {"exponent 0", VELOCITY, 1, 1, NONE, NONE, "4", "4", "1. ft0/(s) = 1 m0/(s)"},
        {"exponent 12", VOL, 0, -1, NONE, U(OWN), "2", "2E+36", "1. km12 = 1E+36 u"},
    };
    RunRows(this, rows, std::size(rows));
}

// A missing unit on either side replaces both texts. The last row has a missing source unit and a
// target factor of 0 at once, and fixes which message wins: the missing unit is reported before
// any arithmetic outcome.
TEST_F(ConversionFixture, UnspecifiedUnits)
{
    const Row rows[] = {
        {"source Root", LENGTH, -1, -1, NONE, U(M), "1", "Unspecified Unit", "Unspecified Unit"},
        {"target Root only", LENGTH, -1, -1, U(M), PU(KILO, -1), "1", "Unspecified Unit",
         "Unspecified Unit"},
        {"target term", VOL, 8, 8, NONE, NONE, "1", "Unspecified Unit", "Unspecified Unit"},
        {"type without units", VOL, 9, -1, NONE, U(OWN), "1", "Unspecified Unit", "Unspecified Unit"},
        {"before an undefined step", LENGTH, -1, -1, NONE, U(NIL), "1", "Unspecified Unit",
         "Unspecified Unit"},
    };
    RunRows(this, rows, std::size(rows));
}

// Undefined stands for a division by 0 or 0 to a power of 0 or less, even when the value itself is
// 0. Overflow is judged separately for each text: 1e306 km is 1e309 m and has no double, while the
// sample line still converts 1 km.
TEST_F(ConversionFixture, ValuesWithoutAResult)
{
    const Row rows[] = {
        {"Root target with factor 0", LENGTH, -1, -1, U(M), U(NIL), "1", "Undefined", "Undefined"},
        {"zero prefix on the target", LENGTH, -1, -1, U(M), PU(ZERO, M), "0", "Undefined", "Undefined"},
        {"Root source with factor 0 is 0", LENGTH, -1, -1, U(NIL), U(M), "5", "0", "1. nil = 0 m"},
        {"zero factor, negative power", VOL, 3, -1, NONE, U(OWN), "1", "Undefined", "Undefined"},
        {"zero factor, power 0", VOL, 4, -1, NONE, U(OWN), "1", "Undefined", "Undefined"},
        {"zero factor divides", VOL, -1, 5, U(OWN), NONE, "1", "Undefined", "Undefined"},
        {"zero factor multiplies", VOL, 6, -1, NONE, U(OWN), "1", "0", "1. nil = 0 u"},
        {"power beyond the range", VOL, 1, -1, NONE, U(OWN), "1", "Overflow", "Overflow"},
        {"power below the range divides", VOL, -1, 2, U(OWN), NONE, "1", "Overflow", "Overflow"},
        {"factor beyond the range", VOL, 7, -1, NONE, U(OWN), "1", "Overflow", "Overflow"},
        {"typed value alone overflows", LENGTH, -1, -1, PU(KILO, M), U(M), "1e306", "Overflow",
         "1. km = 1000 m"},
        {"typed value alone overflows a power", VOL, 0, -1, NONE, U(OWN), "1e290", "Overflow",
         "1. km12 = 1E+36 u"},
    };
    RunRows(this, rows, std::size(rows));
}

// The walk of one side, shared by the window and vexlor-convert: the window's steps each
// stored as a double give the target field's value; the same steps kept in extended
// precision differ from them only in the last digits; a negative unit is reported.
TEST_F(ConversionFixture, OneSideWalkedAsTheWindowAndInExtendedPrecision)
{
    const struct
    {
        const char *name;
        int16_t     type, sourceDerivation, targetDerivation;
        UnitRef     sourceRoot, targetRoot;
        int         status;
    } rows[] = {
        {"Root units", LENGTH, -1, -1, U(FT), PU(KILO, M), CONVERT_OK},
        {"offsets", TEMP, -1, -1, U(DEGF), U(DEGC), CONVERT_OK},
        {"a derivation", VELOCITY, 0, 1, NONE, NONE, CONVERT_OK},
        {"an unspecified term", VOL, 8, 8, NONE, NONE, CONVERT_UNSPECIFIED},
        {"an unspecified Root unit", LENGTH, -1, -1, U(M), NONE, CONVERT_UNSPECIFIED},
        {"a division by zero", LENGTH, -1, -1, U(M), U(NIL), CONVERT_UNDEFINED},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        Select(row.type, row.sourceDerivation, row.targetDerivation, row.sourceRoot, row.targetRoot);
        const QuantityType *type = &cat->types[row.type];
        double window = 7.7;
        long double extended = 7.7;
        int status = ConvertSide(cat, type, 0, &window);
        if (status == CONVERT_OK)
            status = ConvertSide(cat, type, 1, &window);
        int extendedStatus = ConvertSideExtended(cat, type, 0, &extended);
        if (extendedStatus == CONVERT_OK)
            extendedStatus = ConvertSideExtended(cat, type, 1, &extended);
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(extendedStatus, row.status);
        if (row.status != CONVERT_OK)
            continue;
        char text[LABEL_SIZE], target[LABEL_SIZE], sample[LABEL_SIZE];
        FormatTargetText(text, window, status);
        ComputeConversion(cat, "7.7", target, sample);
        EXPECT_STREQ(text, target);
        // An offset cancels leading digits (7.7 °F is -13.5 °C), so a few more may differ.
        EXPECT_NEAR((double)extended, window, fabs(window) * 1e-13);
    }
}

// With no types there is nothing for currentType to index, so it is -1 and both texts carry the
// message instead.
TEST(Conversion, CatalogueWithoutTypes)
{
    FixtureCatalogue f;
    Catalogue *cat = f.Finish();
    ASSERT_EQ(cat->currentType, -1);
    char target[LABEL_SIZE], sample[LABEL_SIZE];
    ComputeConversion(cat, "1", target, sample);
    EXPECT_STREQ(target, "No Quantity Types");
    EXPECT_STREQ(sample, "No Quantity Types");
}

TEST(Conversion, LongSymbolsAreCutInTheSampleLine)
{
    FixtureCatalogue f;
    int16_t a = f.AddType("A");
    int16_t b = f.AddType("B");
    f.AddUnit(a, std::string(60, 'x'), 2.0);
    f.AddUnit(b, std::string(60, 'y'), 1.0);
    std::vector<FixtureTerm> terms;
    // Types alternate and exponents run through -1, 0 and 1. Term 29 is of type a with exponent 1,
    // so the line begins with the bare x symbol; term 28 also counts as numerator, which is why a
    // joiner follows.
    for (int i = 0; i < 30; i++)
        terms.push_back(T(i % 2 ? a : b, (int16_t)(i % 3 - 1), U(0), U(0)));
    f.AddDerivation(a, terms);
    Catalogue *cat = f.Finish();

    struct Case
    {
        const char *name;
        int16_t sourceDerivation, targetDerivation;
        // Just the beginning of the line; the length check below covers the rest.
        std::string sample;
    } cases[] = {
        {"Root units", -1, -1, "1. " + std::string(60, 'x') + " "},
        // The last term comes first; each half of the line is itself cut at 64 bytes.
        {"thirty terms each side", 0, 0, "1. " + std::string(60, 'x') + J},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        QuantityType &t = f.Type(a);
        t.sourceDerivation = c.sourceDerivation;
        t.targetDerivation = c.targetDerivation;
        t.sourceRootUnit = U(0);
        t.targetRootUnit = U(0);
        char target[LABEL_SIZE + 8], sample[LABEL_SIZE + 8];
        memset(target, 0x55, sizeof target);
        memset(sample, 0x55, sizeof sample);
        ComputeConversion(cat, "3", target, sample);
        EXPECT_EQ(std::string(sample).substr(0, c.sample.size()), c.sample);
        // The line has to fill the buffer up to its NUL: a shorter result would mean that text was
        // dropped although there was room.
        EXPECT_EQ(strlen(sample), (size_t)LABEL_SIZE - 1);
        EXPECT_EQ(sample[LABEL_SIZE], 0x55);
        EXPECT_EQ(target[LABEL_SIZE], 0x55);
    }
}

TEST(ConversionSteps, RoundEachStepOnce)
{
    // The steps take bare arrays, so names and symbols can stay null here; just factors and
    // offsets are used.
    Prefix prefixes[] = {{nullptr, nullptr, 1000.0}, {nullptr, nullptr, 0.01}};
    Unit units[] = {{nullptr, nullptr, 1.0, 273.15, 0, 0, nullptr},
                    {nullptr, nullptr, 0.3048, 0.0, 0, 0, nullptr},
                    {nullptr, nullptr, 0.0, 5.0, 0, 0, nullptr},
                    {nullptr, nullptr, 0.9144, 0.0, 0, 0, nullptr}};

    double v = 1.0;
    EXPECT_EQ(ToBaseValue(&v, UnitRef{0, 0}, prefixes, units), CONVERT_OK);
    // 1 * 1000 * 1 + 273.15: the prefix applies to the value and not to the offset.
    EXPECT_EQ(v, 1273.15);
    // Rounded once at the end: double steps would give 30.48 and 10.93613298337708.
    v = 0.1;
    EXPECT_EQ(ToBaseValue(&v, UnitRef{0, 1}, prefixes, units), CONVERT_OK);
    EXPECT_EQ(v, 30.480000000000004);
    // Each step overwrites v with its result, so it's set again before the next call.
    v = 0.1;
    EXPECT_EQ(FromBaseValue(&v, UnitRef{1, 3}, prefixes, units), CONVERT_OK);
    EXPECT_EQ(v, 10.936132983377078);
    v = 1.0;
    // Unit 2 has the factor 0. Its offset of 5 makes the numerator 1 - 5 = -4, and dividing that
    // by 0 is reported as a status, not as an infinity.
    EXPECT_EQ(FromBaseValue(&v, UnitRef{-1, 2}, prefixes, units), CONVERT_UNDEFINED);

    // Expected outcome of one factor applied to 1. Kilofoot squared is (1000 * 0.3048)^2 = 304.8^2
    // = 92903.04, and dividing by foot to the -1 multiplies by 0.3048. 0 to the power 0 counts as
    // undefined here, although pow returns 1 for it.
    struct Power
    {
        const char *name;
        UnitRef ref;
        int16_t exponent;
        int direction;
        int status;
        double value;       // compared when status is CONVERT_OK
    } powers[] = {
        {"kilofoot squared, multiply", UnitRef{0, 1}, 2, TERM_MULTIPLY, CONVERT_OK, 92903.04},
        {"foot to the -1, divide", UnitRef{-1, 1}, -1, TERM_DIVIDE, CONVERT_OK, 0.3048},
        {"exponent 0", UnitRef{-1, 1}, 0, TERM_DIVIDE, CONVERT_OK, 1.0},
        {"0 to the power 0", UnitRef{-1, 2}, 0, TERM_MULTIPLY, CONVERT_UNDEFINED, 0},
        {"0 to a negative power", UnitRef{-1, 2}, -3, TERM_MULTIPLY, CONVERT_UNDEFINED, 0},
        {"divide by 0", UnitRef{-1, 2}, 2, TERM_DIVIDE, CONVERT_UNDEFINED, 0},
        {"multiply by 0", UnitRef{-1, 2}, 2, TERM_MULTIPLY, CONVERT_OK, 0.0},
        {"offset is not used", UnitRef{-1, 0}, 1, TERM_MULTIPLY, CONVERT_OK, 1.0},
        {"power overflows", UnitRef{0, 0}, 400, TERM_MULTIPLY, CONVERT_OVERFLOW, 0},
    };
    for (const Power &p : powers)
    {
        SCOPED_TRACE(p.name);
        double value = 1.0;
        EXPECT_EQ(ApplyTermPower(&value, p.ref, prefixes, units, p.exponent, p.direction), p.status);
        // For the other statuses the table holds just a placeholder 0, so the value left behind
        // isn't compared.
        if (p.status == CONVERT_OK)
        {
            EXPECT_DOUBLE_EQ(value, p.value);
        }
    }
}

}  // namespace
