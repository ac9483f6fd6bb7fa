// vexlor-convert reading units as people type them: names, plurals, spellings, aliases and
// the defaults of shared names; the type a conversion is read in and the notes on other
// readings; refusals; and finding units. On the shipped catalogue and its names file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catsource.h"
#include "vexlor_convert_run.h"

namespace {

std::string Trim(const std::string &text)
{
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The significant digits of a decimal text: 0.00123 has three.
size_t SignificantDigits(const std::string &text)
{
    std::string digits;
    for (char ch : text.substr(0, text.find_first_of("eE")))
        if (ch >= '0' && ch <= '9')
            digits += ch;
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : digits.size() - first;
}

TEST(VexlorConvertNames, EverydayConversionsAreRightWithCleanDigits)
{
    std::ifstream table(VEXLOR_EVERYDAY_TABLE);
    ASSERT_TRUE(table) << VEXLOR_EVERYDAY_TABLE;
    std::string line;
    int rows = 0;
    while (std::getline(table, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');)
            f.push_back(Trim(part));
        ASSERT_EQ(f.size(), 4u) << line;
        SCOPED_TRACE(line);
        rows++;
        double want = 0;
        char why[160];
        ASSERT_EQ(EvalFactorExpr(f[3].c_str(), &want, why, sizeof why), 0) << why;
        Outcome run = Convert({f[0], f[1], f[2]});
        ASSERT_EQ(run.rc, 0) << run.err;
        double got = strtod(run.out.c_str(), nullptr);
        EXPECT_LE(std::fabs(got - want), std::fabs(want) * 1e-13) << run.out;
        EXPECT_LE(SignificantDigits(run.out), 15u) << run.out;
    }
    EXPECT_GT(rows, 100);
}

TEST(VexlorConvertNames, ReadsNamesAliasesAndTheDefaultsOfSharedNames)
{
    const struct
    {
        std::vector<std::string> args;
        const char              *result;
    } cases[] = {
        {{"1", "Kilometre", "m"}, "1000"},                  // case-blind, a prefix's name
        {{"2", "MEGAJOULES", "kJ"}, "2000"},                // and its plural
        {{"1", "meters", "feet"}, "3.28083989501312"},      // a spelling, an irregular plural
        {{"3", "centuries", "years"}, "300"},
        {{"2", "Kilowatt-Hours", "kJ"}, "7200"},            // a hyphen for the blank of a name
        {{"1", "US", "gallon", "L"}, "3.785411784"},        // an alias of two words
        {{"100", "degrees", "C", "deg", "F"}, "212"},       // and its plural
        {{"2", "cups", "tbsp"}, "32"},                      // a word symbol's plural
        {{"1", "kg m/s^2", "N"}, "1"},                      // blanks join factors
        {{"1", "kg", "m/s^2", "N"}, "1"},                   // and words given apart
        {{"1", "cal", "J"}, "4.184"},                       // thermochemical
        {{"1", "kcal", "Cal"}, "1"},
        {{"1", "BTU", "Btu"}, "1"},                         // the International Table Btu
        {{"1", "Btu", "J"}, "1055.05585262"},
        {{"1", "BTU/h", "W"}, "0.293071070172222"},
        {{"1", "therm", "MJ"}, "105.4804"},                 // the US therm
        {{"1", "ton", "lb"}, "2000"},                       // the short ton
        {{"12", "pt", "mm"}, "4.23333333333333"},           // a point beside a length
        {{"1", "pt", "mL"}, "473.176473"},                  // a pint beside a volume
        {{"1", "gal", "pt"}, "8"},                          // the US liquid gallon
        {{"1", "mpg", "km/L"}, "0.425143707430272"},        // miles per US gallon
        {{"60", "rpm", "Hz"}, "1"},
        {{"60", "rpm", "rad/s"}, "6.28318530717959"},       // rpm as an angular velocity
        {{"1", "ha", "m2"}, "10000"},                       // the hectare, no hecto-year
        {{"1", "Sv", "rem"}, "100"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.args[1]);
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.result) + "\n");
    }
}

TEST(VexlorConvertNames, NotesTheReadingUsedWhereAnotherGivesAnotherResult)
{
    const struct
    {
        std::vector<std::string> args;
        const char              *result, *note;     // note "": nothing on stderr
    } cases[] = {
        {{"10", "degF", "K"}, "260.927777777778",
         "vexlor-convert: note: read as Temperature; --type \"Temperature difference\" reads it otherwise\n"},
        {{"--type", "temperature DIFFERENCE", "10", "degF", "K"}, "5.55555555555556", ""},
        {{"37", "C", "F"}, "98.6", "--type \"Electric charge\""},
        {{"--type", "Charge", "37", "C", "F"}, "0.0003834779772817", ""},
        {{"10", "mpg", "L/100km"}, "23.5214583333333",
         "vexlor-convert: note: Fuel economy to Fuel consumption by the reciprocal (1/x)\n"},
        {{"5", "min/km", "km/h"}, "12", "Pace to Velocity by the reciprocal"},
        {{"1", "kg/m3", "g/cm^3"}, "0.001", ""},            // density and concentration agree
        {{"1", "ft3/min", "L/s"}, "0.4719474432", ""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.args[1]);
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.result) + "\n");
        if (c.note[0])
            EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err, "");
    }
}

TEST(VexlorConvertNames, RefusesWhatItCannotReadOneWay)
{
    const struct
    {
        std::vector<std::string> args;
        int                      rc;
        const char              *message;
    } cases[] = {
        {{"1", "k^m", "m"}, 2, "\"k^m\": a '^' stands before no exponent"},
        {{"1", "m-1", "ft"}, 2, "\"m-1\" and \"ft\" are units of different quantity types"},
        {{"2", "Hz", "s"}, 2, "different quantity types"},
        {{"1", "MM", "m"}, 2, "different quantity types"},      // no case-blind megametre
        {{"1", "milse", "km"}, 2, "unknown unit \"milse\"; did you mean \"mile\", \"mil\" or \"mill\"?"},
        {{"--type", "Time", "1", "m", "ft"}, 2, "\"m\" is no unit of Time"},
        {{"--type", "Speediness", "1", "m"}, 2, "unknown quantity type \"Speediness\""},
        {{"--type"}, 2, "--type needs a quantity type"},
        {{"1e-320", "L/100km", "mpg"}, 1, "Overflow"},
        {{"1", "ms", "ft"}, 2, "different quantity types"},     // no plural of a one-letter m
        {{"1", std::string(300, 'm'), "ft"}, 2, "too long for a unit"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, c.rc);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // the window's own steps: a base value that underflows has no finite reciprocal either
    Outcome window = Convert({"--window", "1e-320", "L/100km", "mpg"});
    EXPECT_EQ(window.rc, 1);
    EXPECT_EQ(window.out, "Overflow\n");
}

TEST(VexlorConvertNames, SearchListsUnitsAndListTheTypes)
{
    Outcome search = Convert({"--search", "MILE"});
    EXPECT_EQ(search.rc, 0);
    EXPECT_NE(search.out.find("NM             nautical mile"), std::string::npos) << search.out;
    EXPECT_NE(search.out.find("mph"), std::string::npos);
    for (size_t at = 0; at < search.out.size(); at = search.out.find('\n', at) + 1)
    {
        std::string row = search.out.substr(at, search.out.find('\n', at) - at);
        std::string lowered = row;
        for (char &ch : lowered)
            ch = (char)tolower((unsigned char)ch);
        EXPECT_NE(lowered.find("mile"), std::string::npos) << row;
    }
    Outcome none = Convert({"--search", "zzyzx"});
    EXPECT_EQ(none.rc, 1);
    EXPECT_NE(none.err.find("\"zzyzx\""), std::string::npos);

    Outcome list = Convert({"--list"});
    EXPECT_EQ(list.rc, 0);
    EXPECT_EQ(list.out.rfind("L     Length, Distance, Wavelength\n", 0), 0u) << list.out;
    EXPECT_NE(list.out.find("dΘ    Temperature difference, Temperature interval\n"), std::string::npos);

    Outcome types = Convert({"--complete", "types"});
    EXPECT_NE(types.out.find("\nTemperature difference\n"), std::string::npos);
    Outcome units = Convert({"--complete", "units"});
    EXPECT_NE(units.out.find("\nkm/h\n"), std::string::npos);
    EXPECT_NE(units.out.find("\nlbs\n"), std::string::npos);       // an alias
}

TEST(VexlorConvertNames, WithoutANamesFileReadsSymbolsAndNamesOnly)
{
    std::string dir = testing::TempDir() + "vexlor-no-names";
    ASSERT_EQ(system(("mkdir -p '" + dir + "' && cp '" VEXLOR_DATA_DIR "/Vexlor.Dta' '" + dir + "/'").c_str()), 0);
    Outcome name = Convert({"--dir", dir, "5", "miles", "km"}, false);
    EXPECT_EQ(name.out, "8.04672\n") << name.err;
    Outcome alias = Convert({"--dir", dir, "2", "lbs", "kg"}, false);
    EXPECT_EQ(alias.rc, 2);
    EXPECT_NE(alias.err.find("unknown unit \"lbs\""), std::string::npos) << alias.err;
    Outcome reciprocal = Convert({"--dir", dir, "10", "mpg", "L/100km"}, false);
    EXPECT_NE(reciprocal.err.find("different quantity types"), std::string::npos) << reciprocal.err;
}

}   // namespace
