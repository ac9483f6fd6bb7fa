// vexlor-convert against values worked out by hand from the units' definitions, on the
// shipped catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "catalogue_builder.h"
#include "conversion.h"
#include "cp437.h"
#include "valueexpr.h"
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
    std::string manyWords = "1";
    for (int i = 0; i < 40; i++)
        manyWords += " m";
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
        {{"--type", "Temperature", "10 degC + 5 degC", "K"}, "\"degC\" is a unit with an offset, so terms of it do not add up"},
        {{"--type", "Temperature", "5", "K", "K;degC"}, "\"K\" cannot be part of a mixed result"},
        {{manyWords}, "too many words for a unit and a target"},        // every division is tried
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
    // The arguments are well formed here, so the code is 1 and not the 2 of a refused call.
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("/nonexistent-folder"), std::string::npos) << missing.err;
}

TEST(VexlorConvert, ValuesAsPeopleTypeThem)
{
    const Case cases[] = {
        {{"1/2", "m", "cm"}, "50"},
        {{"3*12", "in", "ft"}, "3"},
        {{"1.5e3", "m", "km"}, "1.5"},
        {{"(1+2)*2", "m", "m"}, "6"},
        {{"-2.5", "m", "cm"}, "-250"},
        {{"5 ft + 11 in", "cm"}, "180.34"},                       // a sum converts whole
        {{"5", "ft", "+", "11", "in", "cm"}, "180.34"},           // the same, word by word
        {{"1 h 30 min", "min"}, "90"},                            // a sum without a sign
        {{"2 m - 50 cm", "m"}, "1.5"},
        {{"5ft", "in"}, "60"},                                    // a value glued to its unit
        {{"71", "in", "ft;in"}, "5 ft 11 in"},                    // a mixed target
        {{"72", "in", "ft;in"}, "6 ft 0 in"},                     // no 5 ft 12 in
        {{"-71", "in", "ft;in"}, "-5 ft 11 in"},
        {{"1.8034", "m", "ft;in"}, "5 ft 11 in"},
        {{"100000", "s", "h;min;s"}, "27 h 46 min 40 s"},
    };
    for (const Case &c : cases)
    {
        std::string all;
        for (const std::string &a : c.args)
            all += a + " ";
        SCOPED_TRACE(all);
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.result) + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(VexlorConvert, DigitsAndTheWindowsText)
{
    const struct
    {
        std::vector<std::string> args;
        const char              *result;
        int                      rc;
    } cases[] = {
        {{"--digits", "3", "1", "m", "ft"}, "3.28", 0},
        {{"--digits=1", "1", "m", "ft"}, "3", 0},
        {{"--digits", "17", "1", "m", "ft"}, "3.2808398950131232", 0},   // 1 / 0.3048 as a double
        {{"--window", "1", "m", "ft"}, "3.280839895013123", 0},   // as the Target field shows
        {{"--window", "1", "tsp", "mL"}, "4.928921593749999", 0},
        {{"--window", "1e20", "m", "m"}, "1E+20", 0},
        {{"--window", "1e400", "m", "ft"}, "Overflow", 1},        // the field's own text
        {{"1", "m", "Qm"}, "1e-30", 0},
        {{"--window", "1", "m", "Qm"}, "9.999999999999999E-31", 0},      // each step rounded
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Outcome run = Convert(c.args);
        EXPECT_EQ(run.rc, c.rc) << run.err;
        EXPECT_EQ(run.out, std::string(c.result) + "\n");
    }
}

TEST(VexlorConvert, OptionsAndTheirFaults)
{
    const struct
    {
        std::vector<std::string> args;
        int                      rc;
        const char              *out;       // the start of standard output
        const char              *err;       // a part of the message; "" for none
    } cases[] = {
        {{"-V"}, 0, "vexlor-convert 1.0\n", ""},
        {{"--version"}, 0, "vexlor-convert 1.0\n", ""},
        {{"-h"}, 0, "Usage: vexlor-convert", ""},
        {{"--dir"}, 2, "", "--dir needs a folder"},
        {{"--dir="}, 2, "", "--dir needs a folder"},
        {{"--digits", "0", "1", "m", "ft"}, 2, "", "--digits needs a number from 1 to 17, not \"0\""},
        {{"--digits", "18", "1", "m", "ft"}, 2, "", "not \"18\""},
        {{"--digits", "x", "1", "m", "ft"}, 2, "", "not \"x\""},
        {{"--digits"}, 2, "", "--digits needs a number"},
        {{"--dir", VEXLOR_DATA_DIR, "--window", "71", "in", "ft;in"}, 2, "", "mixed target \"ft;in\""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.args[0]);
        Outcome run = Convert(c.args, false);
        EXPECT_EQ(run.rc, c.rc) << run.err;
        EXPECT_EQ(run.out.substr(0, strlen(c.out)), c.out);
        if (c.err[0])
        {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
        else
        {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(VexlorConvert, ReadsConversionsOneALineAndGoesOnPastErrors)
{
    const std::string input = "1 tsp mL\n"
                              "\n"
                              "# a comment\n"
                              "xyzzy m ft\n"
                              "5 ft + 11 in cm\r\n"
                              "1e400 m ft\n"
                              "1 m furlong-ish\n"
                              "71 in ft;in";                     // no line break at the end
    for (const char *dash : {"", "-"})
    {
        SCOPED_TRACE(dash[0] ? "with -" : "without arguments");
        Outcome run = Convert(dash[0] ? std::vector<std::string>{dash} : std::vector<std::string>{}, true, input);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(run.out, "4.92892159375\n180.34\n5 ft 11 in\n");
        EXPECT_NE(run.err.find("vexlor-convert: line 4: \"xyzzy\" is not a number\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("vexlor-convert: line 6: \"1e400 m ft\": Overflow"), std::string::npos);
        EXPECT_NE(run.err.find("vexlor-convert: line 7: unknown unit \"furlong-ish\""), std::string::npos);
    }
    Outcome good = Convert({}, true, "1 m cm\n2 m cm\n");
    EXPECT_EQ(good.rc, 0) << good.err;
    EXPECT_EQ(good.out, "100\n200\n");
}

TEST(ValueExpression, ReadsWhatAValueIsAndStopsAtItsUnit)
{
    const struct
    {
        const char *text;
        size_t      used;           // 0: no expression
        long double value;
        const char *error;
    } cases[] = {
        {"1/2", 3, 0.5L, ""},
        {"3*12 in", 4, 36, ""},
        {"1.5e3", 5, 1500, ""},
        {"-40", 3, -40, ""},
        {"- (2 + 3) * 2 m", 13, -10, ""},
        {"5ft", 1, 5, ""},
        {"2e m", 1, 2, ""},                 // an exponent without digits belongs to the unit
        {"4 / m", 1, 4, ""},                // an operator with no number after it is not read
        {"1/0", 3, 0, "division by zero"},
        {"0x1F", 0, 0, ""},                 // no hexadecimal
        {"inf", 0, 0, ""},
        {"(1", 0, 0, ""},
        {"m", 0, 0, ""},
        {"", 0, 0, ""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.text);
        long double value = 0;
        std::string error;
        size_t used = ReadValueExpression(c.text, &value, &error);
        EXPECT_EQ(used, c.used);
        if (used > 0 && !c.error[0])
        {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(error, c.error);
    }
    // Brackets nest only so deep, and signs are read without recursion, whatever the input.
    std::string deep(100000, '(');
    long double value;
    std::string error;
    EXPECT_EQ(ReadValueExpression((deep + "1").c_str(), &value, &error), 0u);
    std::string signs(100000, '-');
    EXPECT_EQ(ReadValueExpression((signs + "1").c_str(), &value, &error), 100001u);
    EXPECT_EQ(value, 1);
}

// A folder of the test's own, left as the test found it.
struct TempFolder
{
    std::filesystem::path path;
    TempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vexlor-convert-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

TEST(VexlorConvert, ADamagedCatalogueInTheCurrentFolderIsReportedNotPassedOver)
{
    TempFolder dir;
    std::ifstream shipped(VEXLOR_DATA_DIR "/Vexlor.Dta", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    std::ofstream(dir.path / "Vexlor.Dta", std::ios::binary) << whole.substr(0, whole.size() / 2);
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    Outcome run = Convert({"1", "m", "ft"}, false);
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vexlor-convert: the unit catalogue Vexlor.Dta could not be read\n"
                       "  the current directory: damaged\n");
}

// A chain of 32,000 types, each derived from the one before: nothing in reading or
// converting may recurse along it.
TEST(VexlorConvert, ALongChainOfDerivationsConverts)
{
    CatalogueBuilder b;
    b.AddType("T0", {"Type 0"});
    b.AddUnit(0, "unit zero", "u0", 1, 0, 1);
    const int16_t chain = 32000;
    for (int16_t t = 1; t < chain; t++)
    {
        std::string n = std::to_string(t);
        b.AddType("T" + n, {"Type " + n});
        b.AddDerivation(t, {BuilderTerm{(int16_t)(t - 1), 1}});
    }
    b.AddUnit(chain - 1, "unit last", "ulast", 2, 0, 1);
    Catalogue *cat = b.Finish();
    TempFolder dir;
    ASSERT_EQ(StoreCatalogueFile(cat, 1, (dir.path / "Vexlor.Dta").c_str()), 0);
    Outcome same = Convert({"--dir", dir.path.string(), "3", "ulast", "ulast"}, false);
    EXPECT_EQ(same.rc, 0) << same.err;
    EXPECT_EQ(same.out, "3\n");
    Outcome apart = Convert({"--dir", dir.path.string(), "3", "ulast", "u0"}, false);
    EXPECT_EQ(apart.rc, 2);
    EXPECT_NE(apart.err.find("different quantity types"), std::string::npos) << apart.err;
}

}   // namespace

namespace {

std::string Utf8(const char *cp437)
{
    std::string out(strlen(cp437) * 3 + 1, '\0');
    out.resize(Cp437ToUtf8(cp437, &out[0], out.size()));
    return out;
}

// --window against the window's own conversion: from each type's first unit to every
// other unit of the shipped catalogue, the text is the Target field's, byte for byte.
TEST(VexlorConvert, TheWindowsTextIsTheTargetFieldsForEveryUnit)
{
    Catalogue cat;
    ASSERT_EQ(LoadCatalogueFile(&cat, VEXLOR_DATA_DIR "/Vexlor.Dta"), 0);
    int compared = 0;
    for (int16_t t = 0; t < cat.typeCount; t++)
    {
        QuantityType *type = &cat.types[t];
        if (type->unitCount < 2 || type->nameCount <= 0)
            continue;
        cat.currentType = t;
        type->sourceDerivation = type->targetDerivation = -1;
        type->sourceRootUnit = UnitRef{-1, 0};
        for (int16_t u = 1; u < type->unitCount; u++)
        {
            type->targetRootUnit = UnitRef{-1, u};
            char target[LABEL_SIZE], sample[LABEL_SIZE];
            ComputeConversion(&cat, "1.5", target, sample);
            std::string from = Utf8(type->units[0].symbol), to = Utf8(type->units[u].symbol);
            SCOPED_TRACE(Utf8(type->names[0]) + ": " + from + " to " + to);
            Outcome run = Convert({"--window", "--type", Utf8(type->names[0]), "1.5", from, to});
            EXPECT_EQ(run.out, Utf8(target) + "\n") << run.err;
            compared++;
        }
    }
    EXPECT_GT(compared, 300);
    ReleaseCatalogue(&cat);
}

}   // namespace
