// The factors of the shipped catalogue against the exact definitions of its units: each
// expected value is the definition written out to 30 significant digits (or exactly), so the
// compiler rounds it once to the nearest double, independently of the catalogue's own
// expressions and of the tool's evaluator. Equality is bit for bit.
#include "vexlor_cat_test_support.h"
#include "conversion.h"
#include "labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
// Gives the raw bits of a double, so that comparing two results demands the same value in its last
// place and the same sign of zero. With == on the doubles, 0.0 and -0.0 would count as equal,
// while their bit patterns differ in the top bit. On an IEEE 754 platform 1.0 comes back as
// 0x3FF0000000000000.
uint64_t Bits(double d)
{
    // Left uninitialised because the memcpy fills it whole, a double having 8 bytes here. Copying
    // bytes is the defined way to look into a double; reading it through a uint64_t pointer would
    // break the aliasing rules.
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

using ShippedFactors = ShippedCatalogueTest;
}

// Type and unit symbols are code page 437 text: \xE9 Theta (temperature), \xE0 alpha (angle),
// \xEA Omega (solid angle), \xE8 Phi (magnetic flux), \xE6 mu (viscosity), \xE7 tau (torque);
// \xF8 degree, \xFD superscript two, \xF9 multiplication dot, \x8F A-ring, \x82 e-acute.
TEST_F(ShippedFactors, EveryKeyUnitIsItsExactDefinitionRoundedOnce)
{
    // A value x in a unit becomes a * x + b in the base unit of its type. For temperature the base
    // is the degree Celsius, so 212 in the F row gives 117.777... - 17.777... = 100, and 273.15 in
    // the K row gives 0. The type belongs to the key, since a symbol may recur: "mil" is a length
    // and an angle, "pt" a length and a volume. Hexadecimal escapes take in all hex digits that
    // follow, hence the split "\xF8" "C"; "\xF8R" needs none. A whole number written without a
    // decimal point must be one that a double holds exactly, or the braces reject it as narrowing.
    struct Row { const char *type, *symbol; double a, b; } rows[] = {
        {"L", "m", 1, 0},
        {"L", "in", 0.0254, 0},
        {"L", "ft", 0.3048, 0},
        {"L", "yd", 0.9144, 0},
        {"L", "mi", 1609.344, 0},
        {"L", "mil", 0.0000254, 0},
        {"L", "ftm", 1.8288, 0},
        {"L", "ch", 20.1168, 0},
        {"L", "fur", 201.168, 0},
        {"L", "ft(US)", 0.30480060960121920243840487681, 0},
        {"L", "mi(US)", 1609.34721869443738887477774956, 0},
        {"L", "ch(US)", 20.1168402336804673609347218694, 0},
        {"L", "NM", 1852, 0},
        {"L", "cbl", 185.2, 0},
        {"L", "pt", 0.000352777777777777777777777777778, 0},
        {"L", "pica", 0.00423333333333333333333333333333, 0},
        {"L", "\x8F", 0.0000000001, 0},
        {"L", "ly", 9460730472580800, 0},
        {"L", "au", 149597870700, 0},
        {"L", "pc", 30856775814913672.789139379578, 0},
        {"L", "shaku", 0.30303030303030303030303030303, 0},
        {"M", "g", 0.001, 0},
        {"M", "t", 1000, 0},
        {"M", "lb", 0.45359237, 0},
        {"M", "oz", 0.028349523125, 0},
        {"M", "gr", 0.00006479891, 0},
        {"M", "st", 6.35029318, 0},
        {"M", "ton(US)", 907.18474, 0},
        {"M", "ton(UK)", 1016.0469088, 0},
        {"M", "cwt(UK)", 50.80234544, 0},
        {"M", "cwt(US)", 45.359237, 0},
        {"M", "oz t", 0.0311034768, 0},
        {"M", "ct", 0.0002, 0},
        {"M", "slug", 14.5939029372063648293963254593, 0},
        {"M", "Da", 0.00000000000000000000000000166053906892, 0},
        {"T", "min", 60, 0},
        {"T", "d", 86400, 0},
        {"T", "wk", 604800, 0},
        {"T", "a", 31557600, 0},
        {"T", "a(G)", 31556952, 0},
        {"\xE9", "\xF8" "C", 1, 0},
        {"\xE9", "K", 1, -273.15},
        {"\xE9", "\xF8" "F", 0.555555555555555555555555555556, -17.7777777777777777777777777778},
        {"\xE9", "\xF8R", 0.555555555555555555555555555556, -273.15},
        {"\xE9", "\xF8R\x82", 1.25, 0},
        {"\xE9", "\xF8" "Ro", 1.90476190476190476190476190476, -14.2857142857142857142857142857},
        {"\xE9", "\xF8" "De", -0.666666666666666666666666666667, 100},
        {"\xE0", "\xF8", 0.0174532925199432957692369076849, 0},
        {"\xE0", "'", 0.000290888208665721596153948461415, 0},
        {"\xE0", "\"", 0.00000484813681109535993589914102358, 0},
        {"\xE0", "gon", 0.0157079632679489661923132169164, 0},
        {"\xE0", "rev", 6.28318530717958647692528676656, 0},
        {"\xE0", "mil", 0.000981747704246810387019576057275, 0},
        {"A", "ac", 4046.8564224, 0},
        {"A", "ft\xFD", 0.09290304, 0},
        {"A", "in\xFD", 0.00064516, 0},
        {"A", "mi\xFD", 2589988.110336, 0},
        {"A", "ha", 10000, 0},
        {"A", "b", 0.0000000000000000000000000001, 0},
        {"A", "ac(US)", 4046.87260987425200656852926609, 0},
        {"V", "L", 0.001, 0},
        {"V", "gal", 0.003785411784, 0},
        {"V", "qt", 0.000946352946, 0},
        {"V", "pt", 0.000473176473, 0},
        {"V", "cup", 0.0002365882365, 0},
        {"V", "fl oz", 0.0000295735295625, 0},
        {"V", "gal(UK)", 0.00454609, 0},
        {"V", "pt(UK)", 0.00056826125, 0},
        {"V", "fl oz(UK)", 0.0000284130625, 0},
        {"V", "cu ft", 0.028316846592, 0},
        {"V", "cu in", 0.000016387064, 0},
        {"V", "bbl", 0.158987294928, 0},
        {"V", "bu", 0.03523907016688, 0},
        {"v", "km/h", 0.277777777777777777777777777778, 0},
        {"v", "mph", 0.44704, 0},
        {"v", "kn", 0.514444444444444444444444444444, 0},
        {"v", "c", 299792458, 0},
        {"a", "gn", 9.80665, 0},
        {"a", "Gal", 0.01, 0},
        {"F", "dyn", 0.00001, 0},
        {"F", "kgf", 9.80665, 0},
        {"F", "lbf", 4.4482216152605, 0},
        {"F", "pdl", 0.138254954376, 0},
        {"p", "bar", 100000, 0},
        {"p", "atm", 101325, 0},
        {"p", "Torr", 133.322368421052631578947368421, 0},
        {"p", "mmHg", 133.322387415, 0},
        {"p", "inHg", 3386.388640341, 0},
        {"p", "psi", 6894.75729316836133672267344535, 0},
        {"p", "at", 98066.5, 0},
        {"p", "mmH2O", 9.80665, 0},
        {"E", "Wh", 3600, 0},
        {"E", "eV", 0.0000000000000000001602176634, 0},
        {"E", "erg", 0.0000001, 0},
        {"E", "cal_th", 4.184, 0},
        {"E", "cal_IT", 4.1868, 0},
        {"E", "cal_15\xF8" "C", 4.1858, 0},
        {"E", "Cal", 4184, 0},
        {"E", "Btu_IT", 1055.05585262, 0},
        {"E", "Btu_th", 1054.35026448888888888888888889, 0},
        {"E", "ft\xF9lbf", 1.3558179483314004, 0},
        {"E", "thm(EC)", 105506000, 0},
        {"E", "thm(US)", 105480400, 0},
        {"E", "thm(UK)", 105505585.262, 0},
        {"E", "Btu(ISO)", 1055.06, 0},
        {"E", "th", 4185800, 0},
        {"E", "tTNT", 4184000000, 0},
        {"E", "L\xF9" "atm", 101.325, 0},
        {"P", "hp", 745.69987158227022, 0},
        {"P", "PS", 735.49875, 0},
        {"P", "hp(E)", 746, 0},
        {"P", "hp(S)", 9809.5, 0},
        {"P", "Btu/h", 0.293071070172222222222222222222, 0},
        {"P", "TR", 3516.85284206666666666666666667, 0},
        {"f", "rpm", 0.0166666666666666666666666666667, 0},
        {"\xEA", "sp", 12.5663706143591729538505735331, 0},
        {"\xEA", "\xF8\xFD", 0.000304617419786708599346743549379, 0},
        {"n", "lb-mol", 453.59237, 0},
        {"I", "statA", 0.000000000333564095198152049575576714475, 0},
        {"Q", "Ah", 3600, 0},
        {"Q", "F", 96485.3321233100184, 0},
        {"Q", "statC", 0.000000000333564095198152049575576714475, 0},
        {"U", "statV", 299.792458, 0},
        {"H", "Oe", 79.5774715459476678844418816863, 0},
        {"B", "G", 0.0001, 0},
        {"\xE8", "Mx", 0.00000001, 0},
        {"Ev", "fc", 10.7639104167097223083335055559, 0},
        {"Lv", "fL", 3.42625909963539052691674596165, 0},
        {"Ac", "Ci", 37000000000, 0},
        {"X", "R", 0.000258, 0},
        {"Info", "B", 8, 0},
        {"Info", "KiB", 8192, 0},
        {"Info", "YiB", 9671406556917033397649408.0, 0},
        {"Info", "kB", 8000, 0},
        {"Info", "QB", 8e30, 0},
        {"Info", "Mbit", 1e6, 0},
        {"Br", "GB/s", 8e9, 0},
        {"Br", "kbit/s", 1000, 0},
        {"M", "kt", 1e6, 0},
        {"M", "Gt", 1e12, 0},
        {"L", "Mpc", 30856775814913672789139.379578, 0},
        {"B", "kG", 0.1, 0},
        {"B", "mG", 1e-7, 0},
        {"H", "kOe", 79577.4715459476678844418816863, 0},
        {"Dm", "lb/cu ft", 16.0184633739601395796550706546, 0},
        {"Dm", "lb/gal", 119.826427316896628543913255806, 0},
        {"\xE6", "P", 0.1, 0},
        {"\xE6", "lbf\xF9s/ft\xFD", 47.8802589803358426161296767038, 0},
        {"\xE6", "lb/(ft\xF9s)", 1.48816394356955380577427821522, 0},
        {"Kv", "St", 0.0001, 0},
        {"\xE7", "lbf\xF9" "ft", 1.3558179483314004, 0},
        {"\xE7", "lbf\xF9in", 0.1129848290276167, 0},
        {"Fc", "L/100km", 0.00000001, 0},
        {"Fe", "mpg", 425143.707430272003401149659442, 0},
        {"Fe", "mpg(UK)", 354006.189934647136330341018326, 0},
        {"cp", "Btu/(lb\xF9\xF8" "F)", 4186.8, 0},
        {"e", "Btu/lb", 2326, 0},
        {"d\xE9", "\xF8" "F", 0.555555555555555555555555555556, 0},
        {"d\xE9", "K", 1, 0},
        {"Rth", "R(US)", 0.176110183682305840730951538997, 0},
        {"Uth", "Btu/(h\xF9" "ft\xFD\xF9\xF8" "F)", 5.67826334111348778253112061780, 0},
        {"Hdr", "rem/h", 0.00000277777777777777777777777777778, 0},
        {"pace", "min/mi", 0.0372822715342400381770460510618, 0},
        {"kp", "D", 9.86923266716012830002467308167e-13, 0},
        {"E", "MMBtu", 1055055852.62, 0},
        {"M", "u", 0.00000000000000000000000000166053906892, 0},
        {"M", "Msun", 1988409870698050731911960804878.41, 0},
        {"T", "d(sid)", 86164.0905309011991429403316794, 0},
        {"L", "px", 0.000264583333333333333333333333333, 0},
        {"L", "nmi", 1852, 0},
        {"V", "cc", 0.000001, 0},
        {"V", "dsp", 0.00001, 0},
        {"p", "kgf/cm\xFD", 98066.5, 0},
        {"Cmol", "R", 8.31446261815324, 0},
        {"Act", "hbar", 1.05457181764615639126242800330e-34, 0},
    };
    // The expected side is a literal that went through one rounding, so a catalogue factor built
    // up in several rounded steps fails here as soon as it ends one bit away.
    for (const Row &row : rows)
    {
        // Puts the type and symbol in front of any failure below, since the line number alone is
        // the same for all rows.
        SCOPED_TRACE(std::string(row.type) + " " + row.symbol);
        // Rows such as "kt", "Mpc" or "KiB" compare the found unit's own aFactor with the full
        // value, 8192 for "KiB", so the multiple has to be in the unit's factor itself and not in
        // a prefix kept beside it.
        const Unit *u = UnitOf(row.type, row.symbol);
        // A missing unit ends the whole test, not just this row, because the lines below go
        // through the pointer. Rows after it are then not looked at until the unit is found again.
        ASSERT_NE(u, nullptr);
        // The text after << prints doubles with the stream's default six digits, so a difference
        // in the last bit shows two equal-looking numbers. The two integers that the macro prints
        // for Bits() are what tells them apart.
        EXPECT_EQ(Bits(u->aFactor), Bits(row.a)) << "factor " << u->aFactor << " expected " << row.a;
        // The offset is held to the same bits too: a row with b = 0 expects positive zero, and an
        // offset of -0.0 in the catalogue would fail.
        EXPECT_EQ(Bits(u->bFactor), Bits(row.b)) << "offset " << u->bFactor << " expected " << row.b;
    }
}

// Checks the noPrefix flag of each listed unit in both directions, so that a flag set by mistake
// is noticed as well as one forgotten.
TEST_F(ShippedFactors, PrefixesOnlyWhereSIPracticeAllowsThem)
{
    // Close relatives can differ, so a new row should not be copied from its neighbour: "g" takes
    // prefixes and "kg" does not, as it already carries one; "Wh" does and "h" does not; "cal_th"
    // does and "Cal" does not. "B" and "bit" refuse them although "kB" and "KiB" exist, because
    // those are units with factors of their own, 8000 and 8192, in the table of the first test.
    struct Row { const char *type, *symbol; bool prefixes; } rows[] = {
        {"L", "m", true},          {"M", "g", true},           {"M", "Da", true},
        {"T", "s", true},          {"T", "a", true},           {"I", "A", true},
        {"\xE9", "K", true},       {"n", "mol", true},         {"Iv", "cd", true},
        {"\xE0", "rad", true},     {"V", "L", true},           {"E", "J", true},
        {"E", "eV", true},         {"E", "Wh", true},          {"E", "cal_th", true},
        {"E", "cal_IT", true},     {"E", "cal_15\xF8" "C", true},      {"p", "Pa", true},
        {"p", "bar", true},        {"p", "Torr", true},        {"Ac", "Ci", true},
        {"Hd", "rem", true},       {"\xE6", "P", true},        {"Kv", "St", true},
        {"a", "Gal", true},        {"P", "W", true},           {"Info", "B", false},
        {"Info", "bit", false},    {"Br", "bit/s", false},     {"Br", "B/s", false},
        {"M", "kg", false},        {"M", "t", false},          {"T", "min", false},
        {"T", "h", false},         {"T", "d", false},          {"\xE0", "\xF8", false},
        {"\xE9", "\xF8" "C", false}, {"\xE9", "\xF8" "F", false}, {"A", "m\xFD", false},
        {"V", "cu m", false},        {"L", "ft", false},         {"L", "in", false},
        {"L", "mi", false},        {"L", "NM", false},         {"M", "lb", false},
        {"M", "oz", false},        {"V", "gal", false},        {"V", "gal(UK)", false},
        {"V", "pt", false},        {"E", "Btu_IT", false},     {"E", "Cal", false},
        {"E", "erg", false},       {"P", "hp", false},         {"F", "lbf", false},
        {"p", "psi", false},       {"p", "atm", false},        {"p", "mmHg", false},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::string(row.type) + " " + row.symbol);
        const Unit *u = UnitOf(row.type, row.symbol);
        ASSERT_NE(u, nullptr);
        // The flag is stored in the negative sense, so zero means that prefixes are allowed.
        // Comparing with zero first turns it into a bool, and any nonzero value counts as set.
        EXPECT_EQ(u->noPrefix == 0, row.prefixes);
    }
}

// Labels join factors with the multiplication dot 0xF9, so a symbol written with the middle
// dot 0xFA would show a second kind of dot on one line; and a symbol that ends in a digit
// runs into the exponent digits after it (a year of 365 days squared would read y3652).
TEST_F(ShippedFactors, SymbolsUseTheLabelDotAndEndInNoDigit)
{
    // Goes through the whole catalogue instead of a table, so a unit added later comes under the
    // rule without a change here.
    for (int16_t t = 0; t < cat.typeCount; t++)
    {
        const QuantityType &q = cat.types[t];
        SCOPED_TRACE(q.symbol);
        for (int16_t i = 0; i < q.unitCount; i++)
        {
            std::string symbol = q.units[i].symbol;
            // Both sides are plain char, so the search works whether char is signed or not. The
            // multiplication dot 0xF9, as in "ft\xF9lbf", passes.
            EXPECT_EQ(symbol.find('\xFA'), std::string::npos) << symbol;
            // Has to come before the next check, because back() on an empty string is undefined.
            ASSERT_FALSE(symbol.empty());
            // Only the last character counts: "mmH2O" passes with its digit inside, and "ft\xFD"
            // passes because the superscript two is a character of its own outside '0' to '9'. The
            // range is compared directly, as isdigit is undefined for the negative values that
            // code page 437 bytes take where char is signed.
            EXPECT_FALSE(symbol.back() >= '0' && symbol.back() <= '9') << symbol;
        }
    }
}

// Looks at unit names, not symbols, and compares them byte for byte, so two names that differ only
// in case count as different.
TEST_F(ShippedFactors, UnitsOfOneTypeAreNamedApart)
{
    for (int16_t t = 0; t < cat.typeCount; t++)
    {
        const QuantityType &q = cat.types[t];
        SCOPED_TRACE(q.symbol);
        // Starts empty for each type, so the same unit name may appear under two types. Moved out
        // of the loop, the set would report such a pair as a duplicate.
        std::set<std::string> names;
        for (int16_t i = 0; i < q.unitCount; i++)
            EXPECT_TRUE(names.insert(q.units[i].name).second) << "two units named " << q.units[i].name;
    }
}

// Pins the unit at index 0 to factor 1 and offset 0, the one the other factors of the type are
// measured against. For mass that rules out "g" with its 0.001, and for temperature "K" with its
// offset of -273.15, although its factor is 1.
TEST_F(ShippedFactors, EveryTypeHasItsCoherentBaseUnitFirst)
{
    for (int16_t t = 0; t < cat.typeCount; t++)
    {
        const QuantityType &q = cat.types[t];
        SCOPED_TRACE(q.symbol);
        // A type may have no units of its own, and units[0] must not be read then.
        if (q.unitCount == 0)
            continue;
        // Exact comparison is right here, since 1 and 0 have exact doubles and no tolerance is
        // wanted.
        EXPECT_EQ(q.units[0].aFactor, 1.0);
        EXPECT_EQ(q.units[0].bFactor, 0.0);
    }
}

// Everyday temperature conversions through the shipped catalogue come out exact: the
// offsets are chosen so that no step loses the digits a person checks.
TEST_F(ShippedFactors, EverydayTemperaturesConvertExactly)
{
    // Values go in and come out as text, so the check covers the digits a user would read: "37"
    // must not come out as 36.99999. By the factors, 98.6 F is 54.777... - 17.777... = 37 C, and
    // 32 F is 0 C, which gives 273.15 K and 273.15 / (5/9) = 491.67 R.
    struct Row { const char *from, *to, *value, *expected; } rows[] = {
        {"\xF8" "C", "\xF8" "F", "100", "212"},  {"\xF8" "C", "\xF8" "F", "0", "32"},
        {"\xF8" "C", "\xF8" "F", "-40", "-40"},  {"\xF8" "C", "\xF8" "F", "20", "68"},
        {"\xF8" "F", "\xF8" "C", "212", "100"},  {"\xF8" "F", "\xF8" "C", "32", "0"},
        {"\xF8" "F", "\xF8" "C", "98.6", "37"},  {"\xF8" "C", "K", "100", "373.15"},
        {"K", "\xF8" "C", "373.15", "100"},      {"K", "\xF8" "F", "273.15", "32"},
        {"\xF8" "F", "K", "32", "273.15"},       {"\xF8" "F", "\xF8R", "32", "491.67"},
    };
    // A negative index means that the type was not found, so it is checked before it is used on
    // the array.
    int16_t t = FindQuantityType(&cat, "\xE9");
    ASSERT_GE(t, 0);
    QuantityType *q = &cat.types[t];
    // ComputeConversion is handed only the catalogue, not a type, so the choice of temperature has
    // to be stored there first.
    cat.currentType = t;
    // With -1 on both sides no derivation is selected, and the conversion runs between the two
    // root units set in the loop. An index of 0 or more would select a derivation, as Velocity
    // does in the shipped catalogue.
    q->sourceDerivation = q->targetDerivation = -1;
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::string(row.from) + " to " + row.to + ": " + row.value);
        // Both root units are set anew for each row, so no row depends on the one before it.
        q->sourceRootUnit = ParseUnitText(&cat, q, row.from);
        q->targetRootUnit = ParseUnitText(&cat, q, row.to);
        // A text that names no unit gives a negative index; stopping here keeps it from reaching
        // the conversion.
        ASSERT_GE(q->sourceRootUnit.unit, 0);
        ASSERT_GE(q->targetRootUnit.unit, 0);
        // ComputeConversion fills both buffers, so both must have LABEL_SIZE characters, although
        // only the target is compared.
        char target[LABEL_SIZE], sample[LABEL_SIZE];
        ComputeConversion(&cat, row.value, target, sample);
        EXPECT_STREQ(target, row.expected);
    }
}
