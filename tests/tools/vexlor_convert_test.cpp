// vexlor-convert against values worked out by hand from the units' definitions, on the
// shipped catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

namespace {

struct Outcome
{
    int         rc;
    std::string out;
    std::string err;
};

std::string ReadAll(FILE *f)
{
    std::string text;
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

Outcome Convert(std::vector<std::string> args, bool withDir = true)
{
    if (withDir)
        args.insert(args.begin(), {"--dir", VEXLOR_DATA_DIR});
    args.insert(args.begin(), "vexlor-convert");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    int rc = RunConvert((int)args.size(), argv.data(), out, err);
    return Outcome{rc, ReadAll(out), ReadAll(err)};
}

struct Case
{
    std::vector<std::string> args;
    const char              *result;   // the line written, without its line break
};

TEST(VexlorConvert, ConvertsAsTheTargetFieldShows)
{
    const Case cases[] = {
        {{"1", "m", "ft"}, "3.280839895013123"},                  // 1 / 0.3048
        {{"1", "km/h", "m/s"}, "0.2777777777777778"},             // 1000 / 3600
        {{"1", "ft", "in"}, "12"},
        {{"2.5", "kohm", "ohm"}, "2500"},                         // prefix and ASCII spelling
        {{"3", "km", "m"}, "3000"},                               // a prefix on a Root unit
        {{"100", "degC", "degF"}, "212"},                         // offsets
        {{"-40", "°C", "°F"}, "-40"},
        {{"1", "kg*m/s^2", "N"}, "1"},                            // a derivation's terms
        {{"1", "N", "kg∙m/s2"}, "1"},
        {{"2", "kN·m", "J"}, "2000"},
        {{"1", "L/100km", "mpg"}, "235.2145833333333"},           // 1e8 / (1609.344 / 3.785411784e-3)
        {{"10", "mpg", "L/100km"}, "23.52145833333333"},          // the reciprocal, back
        {{"1e-3", "m", "mm"}, "1"},
    };
    for (const Case &c : cases)
    {
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, 0) << c.args[1] << " " << run.err;
        EXPECT_EQ(run.out, std::string(c.result) + "\n") << c.args[0] << " " << c.args[1];
        // a note on stderr where another reading exists: a difference of temperatures, or
        // the reciprocal
        bool noted = c.args[1] == "degC" || c.args[1] == "°C" || c.args[2] == "mpg" || c.args[2] == "L/100km";
        EXPECT_EQ(run.err.empty(), !noted) << run.err;
    }
}

TEST(VexlorConvert, ResultsWithoutANumberEndWithOne)
{
    Outcome overflow = Convert({"1e400", "m", "ft"});
    EXPECT_EQ(overflow.out, "Overflow\n");
    EXPECT_EQ(overflow.rc, 1);
    Outcome zero = Convert({"0", "L/100km", "mpg"});    // no distance on no fuel
    EXPECT_EQ(zero.out, "Undefined\n");
    EXPECT_EQ(zero.rc, 1);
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
        {{"1"}, "Usage"},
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
    EXPECT_NE(run.out.find("3.280839895013123  ft"), std::string::npos) << run.out;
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
