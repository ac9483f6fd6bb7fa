// Factor expressions, the decimal form of doubles, and the code page 437 mapping.
#include "vexlor_cat_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == does. It
// also makes a result that is off by a single last bit fail.
uint64_t Bits(double d)
{
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}
}

// Covers precedence and rounding together. In "-2^2" the power comes first, giving -4, and
// "8*2^10" is 8 * 1024 = 8192. In the nesting row the two minus signs cancel, leaving 2 * 3 = 6.
TEST(FactorExpr, DefinitionsEvaluateToTheNearestDouble)
{
    // Each expected value is the double nearest to the exact value of the definition.
    struct Row { const char *name, *text; double expected; } rows[] = {
        {"foot times twelve", "0.3048*12", 3.6576},
        {"five ninths", "5/9", 5.0 / 9.0},
        {"knot", "1852/3600", 1852.0 / 3600.0},
        {"milli", "1e-3", 0.001},
        {"Fahrenheit offset", "273.15-32*5/9", 255.37222222222222222222},
        {"US gallon", "231*0.0254^3", 0.003785411784},
        {"pound-force", "0.45359237*9.80665", 4.4482216152605},
        {"degree", "pi/180", 0.01745329251994329576923690768},
        {"parentheses", "(1+2)*3", 9.0},
        {"power", "8*2^10", 8192.0},
        {"negative power", "2^-2", 0.25},
        {"unary minus", "-2/3", -2.0 / 3.0},
        {"minus binds below power", "-2^2", -4.0},
        {"exponent with sign", "1e+30", 1e30},
        {"lone literal rounds once", "0.1", 0.1},
        {"nesting within the limit", "((((((((((2))))))))))*-(-(3))", 6.0},
        {"zero stays a factor", "0", 0.0},
        {"the smallest normal double", "2.2250738585072014e-308", 2.2250738585072014e-308},
        {"psi", "0.45359237*9.80665/0.0254^2", 6894.757293168361336722673445},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        double v = 0;
        char err[128];
        ASSERT_EQ(EvalFactorExpr(row.text, &v, err, sizeof err), 0) << err;
        // Compared by bits, as a tolerance would hide a value rounded more than once on the way.
        EXPECT_EQ(Bits(v), Bits(row.expected)) << row.text << " gave " << v;
    }
}

// A refusal returns 1 and leaves a message; only a fragment of it is compared, so the wording
// around it may change. The size rows separate a result too small for a double from a number
// beyond the evaluator's own range: 1e-10 to the power -4096 would be 1e40960.
TEST(FactorExpr, FaultsAreRefusedWithAReason)
{
    struct Row { const char *name; std::string text; const char *reason; } rows[] = {
        {"empty", "", "empty"},
        {"division by zero", "1/0", "division by zero"},
        {"open parenthesis", "(1+2", "missing ')'"},
        {"dangling operator", "1+", "expected a number"},
        {"power not an integer", "2^x", "integer power"},
        {"word", "abc", "expected a number"},
        {"trailing text", "0.3048x", "unexpected character"},
        {"too large for a double", "1e999", "range"},
        {"short bits", "bits:12", "16 hex digits"},
        // Each level of nesting is a call of the parser: deep ones are refused, not followed.
        {"30,000 parentheses", std::string(30000, '(') + "1" + std::string(30000, ')'), "nested too deeply"},
        {"60,000 leading signs", std::string(60000, '-') + "1", "nested too deeply"},
        // A factor that a double cannot hold is refused, never read as 0 or with lost digits.
        {"lone literal below the doubles", "1e-400", "too small"},
        {"subnormal literal", "1e-310", "too small"},
        {"product below the doubles", "1e-200*1e-200", "too small"},
        {"product below long double", "1e-3000*1e-3000", "too small"},
        {"literal below long double", "2*1e-5000", "out of range"},
        {"negative power below the doubles", "10^-4096", "too small"},
        {"power beyond long double", "1e-10^-4096", "out of range"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        double v = 0;
        char err[128];
        EXPECT_EQ(EvalFactorExpr(row.text.c_str(), &v, err, sizeof err), 1);
        EXPECT_NE(strstr(err, row.reason), nullptr) << err;
    }
}

// Writes each double as text with FormatFactor and evaluates that text again. Subnormals,
// infinities and NaN are included, although the evaluator refuses a plain literal such as 1e-310,
// so for subnormals the formatter has to write another form that it accepts.
TEST(FactorFormat, EveryDoubleReadsBackToItsBits)
{
    std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 1.0 / 3.0, 5e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308, 0.2777777777777778, 255.37222222222223,
                                  INFINITY, -INFINITY};
    // The seed is fixed, so every run tests the same values and a failure can be repeated. The
    // unsigned arithmetic wraps at 64 bits by definition, and using the state as raw bits reaches
    // exponents of all sizes.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; i++)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        double d;
        memcpy(&d, &state, sizeof d);
        if (!std::isnan(d))
            values.push_back(d);
    }
    // Random NaNs are left out above; this one has a chosen payload, which must come back
    // unchanged as well.
    uint64_t nanBits = 0x7ff8000000000123ull;
    double nan;
    memcpy(&nan, &nanBits, sizeof nan);
    values.push_back(nan);

    for (double d : values)
    {
        char buf[64];
        FormatFactor(d, buf, sizeof buf);
        double back = 0;
        char err[128];
        ASSERT_EQ(EvalFactorExpr(buf, &back, err, sizeof err), 0) << buf << ": " << err;
        ASSERT_EQ(Bits(back), Bits(d)) << buf;
    }
    char buf[64];
    // The loop accepts any text that reads back correctly; this also asks for the short, readable
    // form.
    FormatFactor(0.3048, buf, sizeof buf);
    EXPECT_STREQ(buf, "0.3048");
}

TEST(Cp437, CharactersMapToTheirBytes)
{
    // Some bytes have two spellings in Unicode: micro sign and Greek mu both give 0xE6, Omega and
    // ohm sign both give 0xEA. Middle dot and bullet operator look alike but must stay apart.
    struct Row { const char *name, *utf8; unsigned char byte; } rows[] = {
        {"degree", "°", 0xF8}, {"micro sign", "µ", 0xE6}, {"Greek mu", "μ", 0xE6},
        {"Omega", "Ω", 0xEA}, {"ohm sign", "Ω", 0xEA}, {"superscript two", "²", 0xFD},
        {"middle dot", "·", 0xFA}, {"bullet operator", "∙", 0xF9}, {"A ring", "Å", 0x8F},
        {"n tilde", "ñ", 0xA4}, {"e acute", "é", 0x82}, {"Theta", "Θ", 0xE9}, {"ASCII", "m", 'm'},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string out;
        ASSERT_EQ(Utf8ToCp437(row.utf8, strlen(row.utf8), &out, nullptr), 0);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ((unsigned char)out[0], row.byte);
    }
}

// For a valid character without a byte, bad receives its code point, so o slash reports 0xF8 even
// though that number is also the byte of the degree sign. Malformed UTF-8 reports 0xFFFFFFFF,
// which is no code point. The overlong row would decode to '/' and the surrogate row to U+D800 if
// the decoder were lax.
TEST(Cp437, CharactersWithoutAFormAndBadUtf8AreRefused)
{
    struct Row { const char *name, *utf8; uint32_t bad; } rows[] = {
        {"superscript three", "m³", 0xB3},
        {"euro", "€", 0x20AC},
        {"o slash", "ø", 0xF8},
        {"cut sequence", "\xC3", 0xFFFFFFFFu},
        {"overlong slash", "\xC0\xAF", 0xFFFFFFFFu},
        {"surrogate", "\xED\xA0\x80", 0xFFFFFFFFu},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string out;
        // Zero is not expected by any row, so a refusal that leaves bad unset fails.
        uint32_t bad = 0;
        EXPECT_EQ(Utf8ToCp437(row.utf8, strlen(row.utf8), &out, &bad), 1);
        EXPECT_EQ(bad, row.bad);
    }
}

// Also proves that no two high bytes share a character, since the way back could return only one
// of them.
TEST(Cp437, EveryHighByteRoundTrips)
{
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int byte = 0x80; byte <= 0xFF; byte++)
    {
        std::string utf8, back;
        AppendUtf8(&utf8, Cp437ToUnicode((unsigned char)byte));
        ASSERT_EQ(Utf8ToCp437(utf8.data(), utf8.size(), &back, nullptr), 0) << byte;
        ASSERT_EQ(back, std::string(1, (char)byte));
    }
}
