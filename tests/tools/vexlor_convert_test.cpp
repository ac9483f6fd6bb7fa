// vexlor-convert against values worked out by hand from the units' definitions, on the
// shipped catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vexlor_convert_run.h"

namespace {

struct Case
{
    std::vector<std::string> args;
    const char              *result;   // the line written, without its line break
};

TEST(VexlorConvert, ConvertsWithCleanDigits)
{
    const Case cases[] = {
        {{"1", "m", "ft"}, "3.28083989501312"},                   // 1 / 0.3048
        {{"1", "tsp", "mL"}, "4.92892159375"},                    // exactly, no binary noise
        {{"60", "mph", "km/h"}, "96.56064"},
        {{"1", "Å", "nm"}, "0.1"},
        {{"1", "km/h", "m/s"}, "0.277777777777778"},              // 1000 / 3600
        {{"1", "ft", "in"}, "12"},
        {{"2.5", "kohm", "ohm"}, "2500"},                         // prefix and ASCII spelling
        {{"3", "km", "m"}, "3000"},                               // a prefix on a Root unit
        {{"100", "degC", "degF"}, "212"},                         // offsets
        {{"-40", "°C", "°F"}, "-40"},
        {{"1", "kg*m/s^2", "N"}, "1"},                            // a derivation's terms
        {{"1", "N", "kg∙m/s2"}, "1"},
        {{"2", "kN·m", "J"}, "2000"},
        {{"1", "L/100km", "mpg"}, "235.214583333333"},            // 1e8 / (1609.344 / 3.785411784e-3)
        {{"10", "mpg", "L/100km"}, "23.5214583333333"},           // the reciprocal, back
        {{"1e-3", "m", "mm"}, "1"},
        {{"1e20", "m", "m"}, "1e+20"},
        {{"-273.15", "degC", "K"}, "0"},                          // a true zero is no underflow
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.result) + "\n");
        // a note on stderr where another reading exists: a difference of temperatures, or
        // the reciprocal
        bool noted = c.args[1] == "degC" || c.args[1] == "°C" || c.args[2] == "mpg" || c.args[2] == "L/100km";
        EXPECT_EQ(run.err.empty(), !noted) << run.err;
    }
}

TEST(VexlorConvert, ResultsWithoutANumberAreErrors)
{
    const struct
    {
        std::vector<std::string> args;
        const char              *message;
    } cases[] = {
        {{"1e400", "m", "ft"}, "\"1e400 m ft\": Overflow"},
        {{"0", "L/100km", "mpg"}, "\"0 L/100km mpg\": Undefined"},     // no distance on no fuel
        {{"1e-300", "mm", "Qm"}, "\"1e-300 mm Qm\": the result underflows to zero"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.message);
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(VexlorConvert, RefusesBadTextsNamingThem)
{
    const struct
    {
        std::vector<std::string> args;
        const char              *named;
    } cases[] = {
        {{"1", "xyzzy", "m"}, "\"xyzzy\""},
        {{"1", "m", "xyzzy"}, "\"xyzzy\""},
        {{"1", "m", "s"}, "different quantity types"},
        {{"abc", "m", "ft"}, "\"abc\""},
        {{"0x1F", "m", "ft"}, "\"0x1F\""},
        {{"inf", "m", "ft"}, "\"inf\""},
        {{"1e-400", "m", "km"}, "\"1e-400\" underflows to zero"},
        {{"1/0", "m", "km"}, "\"1/0\": division by zero"},
        {{"1"}, "\"1\" has no unit"},
        {{"1", "m", "ft", "in"}, "\"ft in\""},
        {{"--frobnicate", "1", "m"}, "--frobnicate"},
    };
    for (const auto &c : cases)
    {
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(VexlorConvert, WithoutATargetListsEveryUnitOfTheType)
{
    Outcome run = Convert({"1", "m"});
    EXPECT_EQ(run.rc, 0);
    EXPECT_NE(run.out.find("3.28083989501312  ft"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  foot\n"), std::string::npos);
    // one line per unit, the columns aligned: every symbol starts in the same column
    size_t column = std::string::npos;
    size_t lines = 0;
    for (size_t at = 0; at < run.out.size(); lines++)
    {
        size_t end = run.out.find('\n', at);
        std::string line = run.out.substr(at, end - at);
        size_t valueEnd = line.find("  ", line.find_first_not_of(' '));
        if (column == std::string::npos)
            column = valueEnd;
        EXPECT_EQ(valueEnd, column) << line;
        at = end + 1;
    }
    EXPECT_GT(lines, 20u);
}

TEST(VexlorConvert, HelpVersionAndAMissingCatalogue)
{
    Outcome help = Convert({"--help"}, false);
    EXPECT_EQ(help.rc, 0);
    EXPECT_NE(help.out.find("Usage: vexlor-convert"), std::string::npos);
    Outcome version = Convert({"--version"}, false);
    EXPECT_EQ(version.out, "vexlor-convert 1.0\n");
    Outcome missing = Convert({"--dir", "/nonexistent-folder", "1", "m", "ft"}, false);
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("/nonexistent-folder"), std::string::npos) << missing.err;
}

}   // namespace
