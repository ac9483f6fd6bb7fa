#include "catalogue_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

TCatalogue ExampleCatalogue()
{
    TCatalogue c;
    TType length;
    length.symbol = "L";
    length.names = {"Length"};
    length.units = {MakeUnit("metre", "m")};
    c.types = {length};
    c.prefixes = {TPrefix{"kilo", "k", 1000.0}};
    return c;
}

// Gathers the uneven cases in one model: several names or none, auxiliary records, a derivation
// with and one without terms, and references with and without a prefix. The indexes used below
// depend on the order of c.types, c.prefixes and each unit list, so insert new entries with care.
TCatalogue SampleCatalogue()
{
    TCatalogue c;
    c.reserved = {0xDE, 0xAD, 0xBE, 0xEF};

    TType length;
    length.symbol = "L";
    length.names = {"Length", "Distance, travelled"};
    length.currentName = 1;
    TUnit metre = MakeUnit("metre", "m");
    // The second record holds zeros among its bytes, so a copy that stopped at a NUL would be
    // noticed.
    metre.aux = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}};
    TUnit foot = MakeUnit("foot", "ft", 0.3048, 0.0, 1);
    length.units = {metre, foot};
    // A reference is a prefix index, then a unit index, with -1 for no prefix; index 1 is kilo in
    // c.prefixes below.
    length.sourceRoot = {1, 0};             // km
    length.targetRoot = {-1, 1};            // ft

    TType time;
    time.symbol = "t";
    time.names = {"Time"};
    time.units = {MakeUnit("second", "s"), MakeUnit("minute", "min", 60.0, 0.0, 1), MakeUnit("hour", "h", 3600.0, 0.0, 1)};
    time.sourceRoot = {-1, 2};
    time.targetRoot = {0, 0};               // ms

    TType velocity;
    velocity.symbol = "v";
    velocity.names = {"Velocity"};
    TDerivation perTime;
    perTime.reserved = {9, 8, 7, 6};
    // Type 0 is length and type 1 is time. The source units are km with exponent 1 and h with
    // exponent -1, that is km/h; the target units are m and s, that is m/s.
    perTime.terms = {TTerm{0, {1, 0}, {-1, 0}, 1}, TTerm{1, {-1, 2}, {-1, 0}, -1}};
    TDerivation empty;                      // a derivation without terms keeps its record
    velocity.derivations = {perTime, empty};
    velocity.sourceDerivation = 0;
    velocity.targetDerivation = 0;
    // One nautical mile an hour: 1852 / 3600 is about 0.5144 metres a second.
    TUnit knot = MakeUnit("knot", "kn", 1852.0 / 3600.0, 0.0, 1);
    velocity.units = {knot};

    TType temperature;                      // an offset unit and a type with no names
    temperature.symbol = "T";
    temperature.currentName = 0;
    // F8 is the degree sign in code page 437. The literal is split because F is a hex digit and
    // would otherwise be read as part of the escape. Check of the factors: 32 * 5/9 + 255.372222
    // is about 273.15 kelvin.
    temperature.units = {MakeUnit("kelvin", "K"), MakeUnit("degree Fahrenheit", "\xF8" "F", 5.0 / 9.0, 255.372222, 1)};

    c.types = {length, time, velocity, temperature};
    c.currentType = 2;
    c.prefixes = {TPrefix{"milli", "m", 1e-3}, TPrefix{"kilo", "k", 1e3}};
    return c;
}

static void ExpectRef(UnitRef actual, UnitRef expected, const char *what)
{
    EXPECT_EQ(actual.prefix, expected.prefix) << what;
    EXPECT_EQ(actual.unit, expected.unit) << what;
}

// Counts are checked with ASSERT, because the loops after them index the arrays by the model's
// sizes and would run past a shorter one. Plain values use EXPECT, so one run reports several
// differences. A failed ASSERT returns from here only, not from the calling test.
void ExpectCatalogueMatches(const Catalogue &cat, const TCatalogue &c)
{
    ASSERT_EQ(cat.typeCount, (int16_t)c.types.size());
    ASSERT_EQ(cat.prefixCount, (int16_t)c.prefixes.size());
    EXPECT_EQ(cat.currentType, c.currentType);
    EXPECT_EQ(0, memcmp(cat.reserved, c.reserved.data(), 4));
    EXPECT_EQ(cat.types == nullptr, c.types.empty());
    EXPECT_EQ(cat.prefixes == nullptr, c.prefixes.empty());
    for (size_t i = 0; i < c.types.size(); i++)
    {
        // Adds the type's index to each failure message within this pass of the loop.
        SCOPED_TRACE("type " + std::to_string(i));
        const TType &t = c.types[i];
        const QuantityType &q = cat.types[i];
        EXPECT_STREQ(q.symbol, t.symbol.c_str());
        ASSERT_EQ(q.nameCount, (int16_t)t.names.size());
        EXPECT_EQ(q.names == nullptr, t.names.empty());
        EXPECT_EQ(q.currentName, t.currentName);
        for (size_t n = 0; n < t.names.size(); n++)
            EXPECT_STREQ(q.names[n], t.names[n].c_str());
        ASSERT_EQ(q.derivationCount, (int16_t)t.derivations.size());
        EXPECT_EQ(q.derivations == nullptr, t.derivations.empty());
        EXPECT_EQ(q.sourceDerivation, t.sourceDerivation);
        EXPECT_EQ(q.targetDerivation, t.targetDerivation);
        for (size_t d = 0; d < t.derivations.size(); d++)
        {
            const Derivation &der = q.derivations[d];
            ASSERT_EQ(der.termCount, (int16_t)t.derivations[d].terms.size());
            EXPECT_EQ(der.terms == nullptr, t.derivations[d].terms.empty());
            EXPECT_EQ(0, memcmp(der.reserved, t.derivations[d].reserved.data(), 4));
            for (size_t k = 0; k < t.derivations[d].terms.size(); k++)
            {
                const TTerm &tt = t.derivations[d].terms[k];
                EXPECT_EQ(der.terms[k].typeIndex, tt.typeIndex);
                ExpectRef(der.terms[k].sourceUnit, tt.source, "term source");
                ExpectRef(der.terms[k].targetUnit, tt.target, "term target");
                EXPECT_EQ(der.terms[k].exponent, tt.exponent);
            }
        }
        ASSERT_EQ(q.unitCount, (int16_t)t.units.size());
        EXPECT_EQ(q.units == nullptr, t.units.empty());
        for (size_t u = 0; u < t.units.size(); u++)
        {
            const Unit &unit = q.units[u];
            const TUnit &tu = t.units[u];
            EXPECT_STREQ(unit.name, tu.name.c_str());
            EXPECT_STREQ(unit.symbol, tu.symbol.c_str());
            // Exact comparison of doubles is right here: the factors are only copied, never
            // calculated with, so no rounding can creep in.
            EXPECT_EQ(unit.aFactor, tu.a);
            EXPECT_EQ(unit.bFactor, tu.b);
            EXPECT_EQ(unit.noPrefix, tu.noPrefix);
            ASSERT_EQ(unit.auxCount, (int16_t)tu.aux.size());
            EXPECT_EQ(unit.aux == nullptr, tu.aux.empty());
            for (size_t a = 0; a < tu.aux.size(); a++)
                EXPECT_EQ(0, memcmp(unit.aux[a].bytes, tu.aux[a].data(), 12));
        }
        ExpectRef(q.sourceRootUnit, t.sourceRoot, "source root");
        ExpectRef(q.targetRootUnit, t.targetRoot, "target root");
    }
    for (size_t p = 0; p < c.prefixes.size(); p++)
    {
        EXPECT_STREQ(cat.prefixes[p].name, c.prefixes[p].name.c_str());
        EXPECT_STREQ(cat.prefixes[p].symbol, c.prefixes[p].symbol.c_str());
        EXPECT_EQ(cat.prefixes[p].factor, c.prefixes[p].factor);
    }
}

// An empty catalogue has -1 as its current type; 0 would name a first type that doesn't exist.
void ExpectEmptyCatalogue(const Catalogue &cat)
{
    EXPECT_EQ(cat.typeCount, 0);
    EXPECT_EQ(cat.prefixCount, 0);
    EXPECT_EQ(cat.types, nullptr);
    EXPECT_EQ(cat.prefixes, nullptr);
    EXPECT_EQ(cat.currentType, -1);
}

void CatalogueDirTest::SetUp()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vexlor-catalogue-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir = buf.data();
    // Must be read before the chdir below, since TearDown returns to it.
    oldCwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

void CatalogueDirTest::TearDown()
{
    // Leaves the directory before it is deleted, so the process isn't left with a current
    // directory that no longer exists.
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    if (dir.empty())
        return;
    // Gives the owner full access again in case a test took it away; without it the contents might
    // not be removable.
    chmod(dir.c_str(), 0700);
    std::error_code ec;
    // The error_code form reports a failed removal in ec instead of throwing, so it doesn't fail
    // the test.
    std::filesystem::remove_all(dir, ec);
}

void CatalogueDirTest::WriteFile(const char *name, const Bytes &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    ASSERT_TRUE(out.good()) << name;
}

// A file that can't be opened gives empty bytes, just as an empty file does; FileExists tells the
// two apart.
Bytes CatalogueDirTest::ReadFile(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for a directory too, as stat succeeds on anything that has the name.
bool CatalogueDirTest::FileExists(const char *name)
{
    struct stat st;
    return stat(name, &st) == 0;
}

std::vector<std::string> CatalogueDirTest::DirectoryEntries()
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    // The order in which a directory is listed is unspecified; sorting lets tests compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}
