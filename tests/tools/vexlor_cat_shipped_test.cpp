// The shipped catalogue, and the vexlor-cat command line.
#include "vexlor_cat_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

namespace
{
using ShippedCatalogue = ShippedCatalogueTest;

// Throws away both output streams and decodes the status from std::system, which is not the exit
// code itself. It returns -1 if the shell was ended by a signal, so that cannot pass for one of
// the expected codes 0, 1 and 2.
int ExitCode(const std::string &command)
{
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

// The counts of types and units are lower bounds, so the catalogue can grow without a change here,
// while the prefix table is fixed.
TEST_F(ShippedCatalogue, ChecksCleanAndIsLargeEnough)
{
    EXPECT_GE(cat.typeCount, 90);
    long units = 0;
    for (int16_t t = 0; t < cat.typeCount; t++)
        units += cat.types[t].unitCount;
    EXPECT_GE(units, 900);
    // Must hold before the fixed indexes 0, 15 and 23 are read. The table runs from the largest
    // prefix to the smallest, 1e30 down to 1e-30, and a change of order would show at these
    // places.
    ASSERT_EQ(cat.prefixCount, 24);
    EXPECT_STREQ(cat.prefixes[0].symbol, "Q");
    EXPECT_EQ(cat.prefixes[0].factor, 1e30);
    EXPECT_STREQ(cat.prefixes[15].symbol, "\xE6");    // micro
    EXPECT_EQ(cat.prefixes[23].factor, 1e-30);
}

// Follows the stored indexes from the current type to its derivation, from there to the two terms,
// and from each term to its type and units. The ASSERT lines guard the indexes used next.
TEST_F(ShippedCatalogue, OpensOnVelocityInKilometresPerHourAgainstMetresPerSecond)
{
    ASSERT_GE(cat.currentType, 0);
    const QuantityType &v = cat.types[cat.currentType];
    EXPECT_STREQ(v.names[v.currentName], "Velocity");
    ASSERT_GE(v.sourceDerivation, 0);
    // Source and target share one derivation, length times time to the power -1. What sets km/h
    // apart from m/s is the pair of units held in each term.
    EXPECT_EQ(v.sourceDerivation, v.targetDerivation);
    const Derivation &d = v.derivations[v.sourceDerivation];
    ASSERT_EQ(d.termCount, 2);
    const QuantityType &l = cat.types[d.terms[0].typeIndex], &t = cat.types[d.terms[1].typeIndex];
    EXPECT_STREQ(l.symbol, "L");
    EXPECT_STREQ(t.symbol, "T");
    EXPECT_EQ(d.terms[0].exponent, 1);
    EXPECT_EQ(d.terms[1].exponent, -1);
    EXPECT_STREQ(cat.prefixes[d.terms[0].sourceUnit.prefix].symbol, "k");
    EXPECT_STREQ(l.units[d.terms[0].sourceUnit.unit].symbol, "m");
    EXPECT_STREQ(t.units[d.terms[1].sourceUnit.unit].symbol, "h");
    // A negative prefix index stands for no prefix, so it must not be used on cat.prefixes the way
    // the k of the source is.
    EXPECT_LT(d.terms[0].targetUnit.prefix, 0);
    EXPECT_STREQ(l.units[d.terms[0].targetUnit.unit].symbol, "m");
    EXPECT_STREQ(t.units[d.terms[1].targetUnit.unit].symbol, "s");
}

// Compares with ==, so 0.0 and -0.0 count as equal here, and checks factor, offset and prefix flag
// of a unit together.
TEST_F(ShippedCatalogue, KeyUnitsCarryTheirDefinitions)
{
    // Quotients such as 1000.0 / 3600.0 are rounded only once, because both operands are exact
    // doubles. The offset of F is -32 * 5/9 = -160/9, which brings 32 F to 0 C.
    struct Row { const char *type, *symbol; double a, b; uint8_t noPrefix; } rows[] = {
        {"L", "m", 1, 0, 0},
        {"L", "ft", 0.3048, 0, 1},
        {"L", "NM", 1852, 0, 1},
        {"M", "kg", 1, 0, 1},
        {"M", "g", 1e-3, 0, 0},
        {"M", "lb", 0.45359237, 0, 1},
        {"T", "h", 3600, 0, 1},
        {"v", "km/h", 1000.0 / 3600.0, 0, 1},
        {"v", "kn", 1852.0 / 3600.0, 0, 1},
        {"\xE9", "K", 1, -273.15, 0},
        {"\xE9", "\xF8" "C", 1, 0, 1},
        {"\xE9", "\xF8" "F", 5.0 / 9.0, -160.0 / 9.0, 1},
        {"\xE9", "\xF8" "R", 5.0 / 9.0, -273.15, 1},
        {"\xE0", "\xF8", 0.01745329251994329576923690768, 0, 1},
        {"V", "gal", 0.003785411784, 0, 1},
        {"V", "L", 1e-3, 0, 0},
        {"E", "Btu_IT", 1055.05585262, 0, 1},
        {"Info", "B", 8, 0, 1},
        {"Info", "bit", 1, 0, 1},
        {"p", "psi", 6894.757293168361336722673445, 0, 1},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::string(row.type) + " " + row.symbol);
        const Unit *u = UnitOf(row.type, row.symbol);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->aFactor, row.a);
        EXPECT_EQ(u->bFactor, row.b);
        EXPECT_EQ(u->noPrefix != 0, row.noPrefix != 0);
    }
}

TEST_F(ShippedCatalogue, EveryTypeOpensOnUnitsItHas)
{
    for (int16_t t = 0; t < cat.typeCount; t++)
    {
        const QuantityType &q = cat.types[t];
        SCOPED_TRACE(q.symbol);
        ASSERT_GT(q.nameCount, 0);
        // Types without units have no root unit to open on, so only their derivations are checked.
        // That loop stands outside this condition because its terms take their units from other
        // types.
        if (q.unitCount > 0)
        {
            EXPECT_GE(q.sourceRootUnit.unit, 0);
            EXPECT_GE(q.targetRootUnit.unit, 0);
        }
        for (int16_t d = 0; d < q.derivationCount; d++)
            for (int16_t i = 0; i < q.derivations[d].termCount; i++)
            {
                EXPECT_GE(q.derivations[d].terms[i].sourceUnit.unit, 0);
                EXPECT_GE(q.derivations[d].terms[i].targetUnit.unit, 0);
            }
    }
}

// Takes the catalogue through its two forms: bytes to a file, the file to a loaded catalogue, that
// to source text, and the text to a rebuilt catalogue. Comparing the two dumps shows that the text
// form is stable; comparing the bytes shows that nothing stored was lost on the way through the
// text.
TEST_F(ShippedCatalogue, RoundTripsThroughItsDataFile)
{
    Bytes original = StoreToBytes(&cat);
    std::string path = TempPath("shipped.dta");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(original.data(), 1, original.size(), f);
    fclose(f);
    Catalogue loaded;
    ASSERT_EQ(LoadCatalogueFile(&loaded, path.c_str()), 0);
    std::remove(path.c_str());

    std::string dump, dump2;
    WriteCatalogueSource(&loaded, &dump);
    // The text in dump is complete by now, so the rebuild below can draw on nothing but that text.
    ReleaseCatalogue(&loaded);
    Catalogue rebuilt;
    CatMessages m;
    // "dump.txt" is only a name passed along with the text, which comes from memory. If reading
    // fails, the collected messages are printed.
    ASSERT_EQ(ReadCatalogueSource(dump.data(), dump.size(), "dump.txt", &rebuilt, &m), 0) << Joined(m);
    WriteCatalogueSource(&rebuilt, &dump2);
    Bytes again = StoreToBytes(&rebuilt);
    ReleaseCatalogue(&rebuilt);
    EXPECT_EQ(dump, dump2);
    // Two empty results would compare equal and prove nothing, so an empty one is ruled out first.
    ASSERT_FALSE(MaskedDataFile(original).empty());
    EXPECT_EQ(MaskedDataFile(original), MaskedDataFile(again));
}

// Fixes the exit codes: 2 for a command line that is incomplete or unknown, 1 for a well-formed
// command that fails on its input, 0 for success.
TEST(VexlorCatTool, CommandLineContract)
{
    const std::string tool = VEXLOR_CAT_TOOL;
    std::string out = TempPath("out.dta"), bad = TempPath("bad.txt"), dump = TempPath("dump.txt");
    FILE *f = fopen(bad.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The factor "1x" is the fault that build and check must report.
    fputs("type L\n  name Length\n  unit metre m 1x\n", f);
    fclose(f);

    EXPECT_EQ(ExitCode(tool), 2);
    EXPECT_EQ(ExitCode(tool + " frobnicate x"), 2);
    EXPECT_EQ(ExitCode(tool + " build"), 2);
    EXPECT_EQ(ExitCode(tool + " dump"), 2);
    EXPECT_EQ(ExitCode(tool + " build '" + bad + "' -o '" + out + "'"), 1);
    // Has to stand before the good build below, which writes to the same path.
    EXPECT_TRUE(ReadBytes(out).empty()) << "a faulty source wrote a data file";
    EXPECT_EQ(ExitCode(tool + " check '" + bad + "'"), 1);
    // The bad file is source text, so dump must also turn down input that is no data file.
    EXPECT_EQ(ExitCode(tool + " dump '" + bad + "'"), 1);

    EXPECT_EQ(ExitCode(tool + " check '" VEXLOR_CATALOGUE_SOURCE "'"), 0);
    // An ASSERT, because the dump and the load that follow need the file it writes.
    ASSERT_EQ(ExitCode(tool + " build '" VEXLOR_CATALOGUE_SOURCE "' -o '" + out + "'"), 0);
    // Does not use ExitCode, whose own redirection would send the dump to /dev/null instead of the
    // file.
    int status = std::system((tool + " dump '" + out + "' > '" + dump + "'").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Catalogue cat;
    ASSERT_EQ(LoadCatalogueFile(&cat, out.c_str()), 0);
    std::string expected;
    // Writes the text directly from the same data file, so the comparison shows that the tool's
    // dump adds nothing to it and leaves nothing out.
    WriteCatalogueSource(&cat, &expected);
    ReleaseCatalogue(&cat);
    EXPECT_EQ(ReadText(dump), expected);
    std::remove(out.c_str());
    std::remove(bad.c_str());
    std::remove(dump.c_str());
}
