// Reading and writing catalogue sources: the records a source gives, its faults with their
// lines, the checks of a catalogue with dimensions, and the round trips through data files.
#include "vexlor_cat_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Length, time and velocity with dimensions; the line numbers matter to the tests below.
const char SMALL[] =
    "current v\n"                                  // 1
    "prefix kilo k 1e3\n"                          // 2
    "prefix milli m 1e-3\n"                        // 3
    "type L\n"                                     // 4
    "  dim L\n"                                    // 5
    "  name Length current\n"                      // 6
    "  unit metre m 1\n"                           // 7
    "  unit foot ft 0.3048 noprefix\n"             // 8
    "  root m ft\n"                                // 9
    "type T\n"                                     // 10
    "  dim T\n"                                    // 11
    "  name Time\n"                                // 12
    "  unit second s 1\n"                          // 13
    "  unit hour h 3600 noprefix\n"                // 14
    "type v\n"                                     // 15
    "  dim L T-1\n"                                // 16
    "  name Speed\n"                               // 17
    "  name Velocity current\n"                    // 18
    "  unit \"metre per second\" m/s 1 noprefix\n" // 19
    "  derivation\n"                               // 20
    "    term L 1 km m\n"                          // 21
    "    term T -1 h s\n"                          // 22
    "  source 0\n"                                 // 23
    "  target 0\n";                                // 24

// Keeps one catalogue that Read fills and TearDown releases. Read does not release what cat
// already holds, so a test may have one successful Read at most; failing ones can be repeated.
class SourceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (loaded)
            ReleaseCatalogue(&cat);
    }
    int Read(const std::string &text)
    {
        // The table tests call Read once per row; a message left from an earlier row could satisfy
        // the substring search of a later one.
        msgs.lines.clear();
        int rc = ReadSource(text, &cat, &msgs);
        loaded = rc == 0;
        return rc;
    }
    Catalogue cat;
    CatMessages msgs;
    bool loaded = false;
};
}

TEST_F(SourceTest, SourceGivesTheRecordsAndSelections)
{
    ASSERT_EQ(Read(SMALL), 0) << Joined(msgs);
    ASSERT_EQ(cat.typeCount, 3);
    // Types are numbered in source order, L 0, T 1 and v 2. The line 'current v' comes before the
    // types are declared, so its symbol can be looked up only once they are known.
    EXPECT_EQ(cat.currentType, 2);
    ASSERT_EQ(cat.prefixCount, 2);
    EXPECT_STREQ(cat.prefixes[1].symbol, "m");
    EXPECT_EQ(cat.prefixes[1].factor, 1e-3);

    const QuantityType &v = cat.types[2];
    EXPECT_EQ(v.currentName, 1);
    EXPECT_STREQ(v.names[v.currentName], "Velocity");
    EXPECT_STREQ(v.units[0].name, "metre per second");
    EXPECT_EQ(v.sourceDerivation, 0);
    EXPECT_EQ(v.targetDerivation, 0);
    ASSERT_EQ(v.derivationCount, 1);
    const Derivation &d = v.derivations[0];
    ASSERT_EQ(d.termCount, 2);
    EXPECT_EQ(d.terms[0].typeIndex, 0);
    EXPECT_EQ(d.terms[0].exponent, 1);
    EXPECT_EQ(d.terms[0].sourceUnit.prefix, 0);     // km: kilo with the metre
    EXPECT_EQ(d.terms[0].sourceUnit.unit, 0);
    // A prefix of -1 means none. The bare m is the metre, although the prefix milli has the same
    // symbol.
    EXPECT_EQ(d.terms[0].targetUnit.prefix, -1);
    EXPECT_EQ(d.terms[1].typeIndex, 1);
    EXPECT_EQ(d.terms[1].exponent, -1);
    EXPECT_EQ(d.terms[1].sourceUnit.unit, 1);       // h
    EXPECT_EQ(d.terms[1].targetUnit.unit, 0);       // s

    const QuantityType &l = cat.types[0];
    EXPECT_EQ(l.units[1].noPrefix, 1);
    EXPECT_EQ(l.sourceRootUnit.unit, 0);
    EXPECT_EQ(l.targetRootUnit.unit, 1);
    EXPECT_EQ(l.sourceDerivation, -1);              // Root when not written
    // A type whose names carry no mark shows its first.
    EXPECT_EQ(cat.types[1].currentName, 0);
    EXPECT_EQ(cat.types[1].sourceRootUnit.unit, -1);
}

TEST_F(SourceTest, FaultsNameTheFileAndLine)
{
    struct Row { const char *name; std::string source; const char *message; } rows[] = {
        {"unknown unit", Replace(SMALL, "term L 1 km m", "term L 1 kmx m"),
         "catalogue.txt:21: unknown unit symbol 'kmx' in type 'L'"},
        {"unknown type", Replace(SMALL, "term T -1 h s", "term X -1 h s"),
         "catalogue.txt:22: unknown quantity type symbol 'X'"},
        {"unknown current type", Replace(SMALL, "current v", "current w"),
         "catalogue.txt:1: unknown quantity type symbol 'w'"},
        {"bad factor", Replace(SMALL, "ft 0.3048", "ft 0.3048x"),
         "catalogue.txt:8: bad factor '0.3048x': unexpected character"},
        {"unknown keyword", Replace(SMALL, "  root m ft", "  rot m ft"),
         "catalogue.txt:9: unknown keyword 'rot'"},
        {"open quote", Replace(SMALL, "\"metre per second\"", "\"metre per second"),
         "catalogue.txt:19: quoted text not closed"},
        {"no code page 437 form", Replace(SMALL, "name Time", "name Tim€"),
         "catalogue.txt:12: character U+20AC '€' has no code page 437 form"},
        {"derivation out of range", Replace(SMALL, "source 0", "source 1"),
         "catalogue.txt:23: type 'v' has no derivation 1 (it has 1)"},
        {"term before derivation", Replace(SMALL, "  derivation\n", ""),
         "catalogue.txt:20: 'term' before any 'derivation' of type 'v'"},
        {"two current names", Replace(SMALL, "name Speed", "name Speed current"),
         "catalogue.txt:18: type 'v' already has its current name (line 17)"},
        {"unit outside a type", std::string("unit metre m 1\n") + SMALL,
         "catalogue.txt:1: 'unit' outside a type"},
        {"unit index out of range", Replace(SMALL, "root m ft", "root m @-1,2"),
         "catalogue.txt:9: unit reference @-1,2 out of range in type 'L'"},
        {"missing fields", Replace(SMALL, "unit second s 1", "unit second s"),
         "catalogue.txt:13: expected: unit NAME SYMBOL FACTOR"},
        {"exponent not a number", Replace(SMALL, "term T -1 h s", "term T minus h s"),
         "catalogue.txt:22: the exponent must be an integer"},
        // the term buttons of two such rows would reach the window system's reserved ids
        {"more terms than a derivation may have",
         Replace(SMALL, "    term T -1 h s\n", [] {
             std::string terms;
             for (int i = 1; i < CATALOGUE_MAX_TERMS; i++)
                 terms += "    term L 0 m m\n";
             return terms + "    term T -1 h s\n";
         }()),
         "catalogue.txt:20: more than 15865 terms in a derivation"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(row.source), 1);
        EXPECT_NE(Joined(msgs).find(row.message), std::string::npos) << Joined(msgs);
        // Nothing is kept from a faulty source.
        EXPECT_EQ(cat.typeCount, 0);
        EXPECT_EQ(cat.types, nullptr);
        EXPECT_EQ(cat.prefixes, nullptr);
    }
}

// A message quoting a long text is cut, and only between characters; texts of the source
// appear in it as UTF-8 also where they are quoted from inside a factor expression.
TEST_F(SourceTest, MessagesAreWholeUtf8)
{
    for (const char *ch : {"°", "∙"})                  // two and three bytes in UTF-8
        for (size_t count : {3, 400, 401, 402, 900})
        {
            // Three characters make 6 or 9 bytes and fit a message whole. From 400 on the word
            // alone has 800 bytes or more, above the 768 allowed below, so the message has to be
            // cut.
            std::string word;
            for (size_t i = 0; i < count; i++)
                word += ch;
            for (const std::string &factor : {"1+" + word, "0.3048" + word})
            {
                SCOPED_TRACE(factor.substr(0, 12) + " x" + std::to_string(count));
                EXPECT_EQ(Read(Replace(SMALL, "ft 0.3048", "ft " + factor)), 1);
                ASSERT_EQ(msgs.lines.size(), 1u);
                const std::string &line = msgs.lines[0];
                std::string cp437;
                // The conversion serves as the check for whole characters: both signs have a code
                // page 437 form and convert, while a sequence cut in the middle does not.
                EXPECT_EQ(Utf8ToCp437(line.data(), line.size(), &cp437, nullptr), 0) << line;
                EXPECT_LE(line.size(), 768u);
                // The short word must appear complete; of a cut one, two neighbouring characters
                // are enough to show that it was quoted as UTF-8.
                EXPECT_NE(line.find(count < 100 ? word : std::string(ch) + ch), std::string::npos) << line;
            }
        }
}

TEST_F(SourceTest, EveryFaultOfASourceIsListed)
{
    // Both changes stay within their lines, so the faults keep the numbers 8 and 14. The second
    // message shows that reading goes on after the first fault.
    std::string text = Replace(SMALL, "ft 0.3048", "ft 0.3048x");
    text = Replace(text, "unit hour h 3600", "unit hour h 3600/0");
    EXPECT_EQ(Read(text), 1);
    ASSERT_EQ(msgs.lines.size(), 2u) << Joined(msgs);
    EXPECT_EQ(msgs.lines[0].rfind("catalogue.txt:8:", 0), 0u);
    EXPECT_EQ(msgs.lines[1].rfind("catalogue.txt:14:", 0), 0u);
}

TEST_F(SourceTest, CheckCatchesDimensionAndCoherenceFaults)
{
    struct Row { const char *name; std::string source; const char *message; } rows[] = {
        {"wrong exponent", Replace(SMALL, "term T -1 h s", "term T -2 h s"),
         "catalogue.txt:20: derivation L/(T2) of type 'v' has the dimension L T-2, but the type has L T-1"},
        {"wrong declared dimension", Replace(SMALL, "dim L T-1", "dim L T-2"),
         "has the dimension L T-1, but the type has L T-2"},
        {"a type without a dimension", Replace(SMALL, "  dim T\n", ""),
         "catalogue.txt:10: type 'T' declares no dimension"},
        {"no base unit", Replace(SMALL, "unit second s 1", "unit second s 2"),
         "catalogue.txt:10: type 'T' has no base unit (factor 1, offset 0)"},
        {"term type without a base unit", Replace(SMALL, "unit second s 1", "unit second s 2"),
         "catalogue.txt:22: term type 'T' has no base unit"},
        {"exponent zero", Replace(SMALL, "term T -1 h s", "term T 0 h s"), "has the exponent 0"},
        {"repeated type symbol", std::string(SMALL) + "type L\n  dim L\n  name Again\n  unit metre m 1\n",
         "catalogue.txt:25: quantity type symbol 'L' repeats the one of line 4"},
        {"repeated unit symbol", Replace(SMALL, "  root m ft", "  unit metre2 m 1\n  root m ft"),
         "catalogue.txt:9: unit symbol 'm' repeats the one of line 7 in type 'L'"},
        {"comma in a symbol", Replace(SMALL, "unit hour h 3600 noprefix", "unit hour h 3600 noprefix\n  unit \"two hours\" h,r 7200"),
         "catalogue.txt:15: unit symbol 'h,r' holds a comma"},
        {"prefixed form reads back as another unit", Replace(SMALL, "  root m ft", "  unit kilofoot km 304.8 noprefix\n  root m ft"),
         "catalogue.txt:7: 'km' (kilo metre) reads back as kilofoot"},
        {"no display name", Replace(SMALL, "  name Time\n", ""), "type 'T' has no display name"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(row.source), 1);
        EXPECT_NE(Joined(msgs).find(row.message), std::string::npos) << Joined(msgs);
    }
}

TEST_F(SourceTest, PrefixedFormOfTheSameSizeIsNoClash)
{
    // Kilo with the gram is 1e3 * 1e-3 = 1, the same factor as the kilogram's own. The text kg can
    // then be read either way without changing a value, unlike the km of the test above.
    const char text[] =
        "prefix kilo k 1e3\n"
        "type M\n  dim M\n  name Mass\n"
        "  unit kilogram kg 1 noprefix\n  unit gram g 1e-3\n";
    EXPECT_EQ(Read(text), 0) << Joined(msgs);
}

TEST_F(SourceTest, SourceWithoutDimensionsGetsOnlyTheStructuralChecks)
{
    // What a dump of a foreign data file may hold: no dimensions, repeated symbols.
    const char text[] = "type L\n  name Length\n  unit metre m 2\n  unit mile m 3\n";
    // With dimensions declared, the missing base unit and the repeated symbol m would both be
    // faults, as CheckCatchesDimensionAndCoherenceFaults has them.
    EXPECT_EQ(Read(text), 0) << Joined(msgs);
}

TEST_F(SourceTest, TextsAreCodePage437AndQuotedTextsKeepEverything)
{
    // The doubled backslashes reach the reader as single ones: it sees \" and \x01 inside the
    // quotes and turns them into a quotation mark and the byte 1.
    const char text[] =
        "type Θ\n"
        "  name \"Temp\\\"erature \\x01\"\n"
        "  unit \"degree Celsius\" °C 1 offset 273.15 noprefix\n"
        "  unit \"ohm-like\" \"-\" 2\n"
        "  root \"-\" -\n";
    ASSERT_EQ(Read(text), 0) << Joined(msgs);
    EXPECT_STREQ(cat.types[0].symbol, "\xE9");
    EXPECT_STREQ(cat.types[0].names[0], "Temp\"erature \x01");
    // The literal is in two parts because C is a hexadecimal digit and would otherwise be taken
    // into the escape.
    EXPECT_STREQ(cat.types[0].units[0].symbol, "\xF8" "C");
    EXPECT_EQ(cat.types[0].units[0].bFactor, 273.15);
    // A quoted '-' names the unit '-'; a bare one is the unspecified unit.
    EXPECT_EQ(cat.types[0].sourceRootUnit.unit, 1);
    EXPECT_EQ(cat.types[0].targetRootUnit.unit, -1);
}

// A catalogue that uses every field in unusual ways: the round trips must keep all of it.
static const char ODD[] =
    "reserved 01020304\n"
    "current @1\n"
    "prefix kilo k 1e3\n"
    "prefix \"odd, name\" \"#\" bits:7ff8000000000123\n"
    "type \"@L\"\n"
    "  name \"Len gth\"\n"
    "  name Distance current\n"
    "  unit metre m 1 aux 000102030405060708090a0b aux ffffffffffffffffffffffff\n"
    "  unit \"dash\" \"-\" 0.5 noprefix=7\n"
    "  unit \"quote\" \"\\\"\" -0 offset bits:fff0000000000000\n"
    "  unit minute min 60 noprefix\n"
    "  root @0,3 @-2,1\n"
    "  source 9\n"
    "type \"\"\n"
    "  currentname 5\n"
    "  derivation reserved a0b0c0d0\n"
    "    term \"@L\" 2 km @-1,-1\n"
    "    term @0 -3 \"-\" @-1,-5\n"
    "  derivation\n"
    "  source 1\n"
    "  target root\n"
    "type L\n"
    "  name Copy\n"
    "  derivation\n"
    "    term @2 1 - -\n"
    "  source -7\n";

TEST_F(SourceTest, DumpBuildDumpKeepsEveryField)
{
    ASSERT_EQ(Read(ODD), 0) << Joined(msgs);
    const QuantityType &l = cat.types[0];
    EXPECT_EQ(cat.currentType, 1);
    EXPECT_EQ(memcmp(cat.reserved, "\x01\x02\x03\x04", 4), 0);
    // A NaN is not equal even to itself, so the value cannot be compared directly.
    EXPECT_TRUE(std::isnan(cat.prefixes[1].factor));
    EXPECT_EQ(l.units[0].auxCount, 2);
    EXPECT_EQ(l.units[0].aux[0].bytes[11], 0x0B);
    EXPECT_EQ(l.units[1].noPrefix, 7);
    // -0 compares equal to 0; the sign bit shows that it was kept.
    EXPECT_TRUE(std::signbit(l.units[2].aFactor));
    EXPECT_EQ(l.sourceRootUnit.prefix, 0);          // kilo with the minute, by index
    EXPECT_EQ(l.sourceRootUnit.unit, 3);
    // Negative indexes are kept as written, here the prefix -2. The '@-1,2' of
    // FaultsNameTheFileAndLine is refused because type L has just the units 0 and 1 there.
    EXPECT_EQ(l.targetRootUnit.prefix, -2);
    // The type has no names at all, and the index 5 is still kept.
    EXPECT_EQ(cat.types[1].currentName, 5);
    EXPECT_EQ(cat.types[1].derivations[0].terms[1].targetUnit.unit, -5);
    EXPECT_EQ(cat.types[2].derivations[0].terms[0].typeIndex, 2);

    std::string first, second;
    // Two things are compared: the text of cat with the text of the catalogue read back from it,
    // and the data files of both. Equal texts alone would not reveal a field that the writer
    // leaves out each time.
    WriteCatalogueSource(&cat, &first);
    Bytes original = StoreToBytes(&cat);

    Catalogue again;
    CatMessages msgs2;
    ASSERT_EQ(ReadCatalogueSource(first.data(), first.size(), "dump.txt", &again, &msgs2), 0)
        << Joined(msgs2) << first;
    WriteCatalogueSource(&again, &second);
    EXPECT_EQ(first, second);
    Bytes rebuilt = StoreToBytes(&again);
    // Released before the ASSERT below, which would leave the function and skip the release.
    ReleaseCatalogue(&again);
    // MaskedDataFile gives an empty result for bytes it cannot follow, and two empty results would
    // compare equal.
    ASSERT_FALSE(MaskedDataFile(original).empty());
    EXPECT_EQ(MaskedDataFile(original), MaskedDataFile(rebuilt));
}

TEST_F(SourceTest, DataFileRoundTripsThroughItsDump)
{
    ASSERT_EQ(Read(SMALL), 0) << Joined(msgs);
    std::string path = TempPath("small.dta");
    ASSERT_EQ(StoreCatalogueFile(&cat, 1, path.c_str()), 0);
    Bytes original = ReadBytes(path);

    // This local hides the fixture's flag of the same name; the flag stays true, so TearDown still
    // releases cat.
    Catalogue loaded;
    ASSERT_EQ(LoadCatalogueFile(&loaded, path.c_str()), 0);
    std::remove(path.c_str());
    std::string dump;
    WriteCatalogueSource(&loaded, &dump);
    ReleaseCatalogue(&loaded);

    Catalogue fromDump;
    CatMessages m;
    ASSERT_EQ(ReadCatalogueSource(dump.data(), dump.size(), "dump.txt", &fromDump, &m), 0) << Joined(m);
    Bytes rebuilt = StoreToBytes(&fromDump);
    ReleaseCatalogue(&fromDump);
    EXPECT_EQ(MaskedDataFile(original), MaskedDataFile(rebuilt));
    // The dump names units by their symbols where they read back.
    EXPECT_NE(dump.find("term L 1 km m"), std::string::npos) << dump;
}
