/*
 * Supports the catalogue tests with one plain model of a catalogue, TCatalogue, that is turned
 * into two forms and compared with a third. EncodeCatalogue writes the model as file bytes,
 * BuildCatalogue as the program's own heap structures, and ExpectCatalogueMatches checks such
 * structures against it field by field. ExampleCatalogue and SampleCatalogue supply models, a
 * minimal and a varied one. CatalogueDirTest gives each test a fresh temporary directory as its
 * current directory, so its file helpers, and code under test that uses relative names, work
 * inside it.
 */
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

// Writes the low byte first whatever the host's byte order. The value goes through uint16_t so
// that a negative one shifts as plain bits: -2 becomes FE FF.
void PutS16(Bytes &b, int16_t v)
{
    b.push_back((uint8_t)((uint16_t)v & 0xFF));
    b.push_back((uint8_t)((uint16_t)v >> 8));
}

// Overwrites two bytes in place, so the length and all later offsets stay as they were. A failed
// assertion leaves only this function; the caller runs on with the bytes unpatched.
void PatchS16(Bytes &b, size_t offset, int16_t v)
{
    ASSERT_LE(offset + 2, b.size());
    b[offset] = (uint8_t)((uint16_t)v & 0xFF);
    b[offset + 1] = (uint8_t)((uint16_t)v >> 8);
}

namespace {

// Appends the pieces of the file format to b, so b.size() is at any moment the file offset of the
// next piece.
struct Encoder
{
    Bytes b;
    EncodeOptions opt;
    // Not owned, and null when the caller doesn't want the positions of the strings.
    std::vector<size_t> *offsets;

    void S16(int16_t v) { PutS16(b, v); }
    // For bytes that carry nothing from the model; the test chooses their value through refFill.
    void Fill(size_t n) { b.insert(b.end(), n, opt.refFill); }
    void Raw(const uint8_t *p, size_t n) { b.insert(b.end(), p, p + n); }
    // Copies the bit pattern and writes it low byte first: 1000.0 is 408F400000000000 in hex and
    // comes out as 00 00 00 00 00 40 8F 40.
    void Double(double d)
    {
        uint64_t bits;
        memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; i++)
            b.push_back((uint8_t)(bits >> (8 * i)));
    }
    void Ref(UnitRef r) { S16(r.prefix); S16(r.unit); }
    void String(const std::string &s)
    {
        // Taken before the length is written, so the recorded offset is that of the length word,
        // not of the text. PatchS16 can use it to change the length.
        if (offsets)
            offsets->push_back(b.size());
        // The length counts the text, its NUL and any extra bytes. "kilo" gives 5; with
        // extraAfterNul = 2 it gives 7, and "ab" follows the NUL.
        S16((int16_t)(s.size() + 1 + opt.extraAfterNul));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        for (size_t i = 0; i < opt.extraAfterNul; i++)
            b.push_back((uint8_t)('a' + i % 26));
    }
};

} // namespace

// Fixed-size records come before the variable data they describe: first the header and the 40-byte
// records of the types, then each type's strings, derivations and units, then the prefixes. A
// count set in the model replaces the true one in its field only; the elements actually present
// are still written, which lets a test make a file whose counts don't agree with its contents.
Bytes EncodeCatalogue(const TCatalogue &c, const EncodeOptions &opt, std::vector<size_t> *offsets)
{
    Encoder e{{}, opt, offsets};
    e.String(c.header);
    e.S16(c.typeCount.value_or((int16_t)c.types.size()));
    e.Fill(2 + 4);
    e.S16(c.currentType);
    e.S16(c.prefixCount.value_or((int16_t)c.prefixes.size()));
    e.Fill(4);
    e.Raw(c.reserved.data(), 4);
    for (const TType &t : c.types)
    {
        e.Fill(4);
        e.S16(t.nameCount.value_or((int16_t)t.names.size()));
        e.S16(t.currentName);
        e.Fill(4);
        e.S16(t.derivationCount.value_or((int16_t)t.derivations.size()));
        e.Fill(2 + 4);
        e.S16(t.sourceDerivation);
        e.S16(t.targetDerivation);
        e.S16(t.unitCount.value_or((int16_t)t.units.size()));
        e.Fill(2 + 4);
        e.Ref(t.sourceRoot);
        e.Ref(t.targetRoot);
    }
    for (const TType &t : c.types)
    {
        e.String(t.symbol);
        for (const std::string &n : t.names)
            e.String(n);
        // All 12-byte derivation records of a type come first, then the terms of all its
        // derivations, also 12 bytes each. That is why the derivations are gone through twice.
        for (const TDerivation &d : t.derivations)
        {
            e.S16(d.termCount.value_or((int16_t)d.terms.size()));
            e.Fill(2 + 4);
            e.Raw(d.reserved.data(), 4);
        }
        for (const TDerivation &d : t.derivations)
            for (const TTerm &term : d.terms)
            {
                e.S16(term.typeIndex);
                e.Ref(term.source);
                e.Ref(term.target);
                e.S16(term.exponent);
            }
        // A unit's record takes 8 + 8 + 8 + 1 + 1 + 2 + 4 = 32 bytes. The names, symbols and
        // auxiliary records follow only after the last unit's record.
        for (const TUnit &u : t.units)
        {
            e.Fill(8);
            e.Double(u.a);
            e.Double(u.b);
            e.b.push_back(u.noPrefix);
            e.Fill(1);
            e.S16(u.auxCount.value_or((int16_t)u.aux.size()));
            e.Fill(4);
        }
        for (const TUnit &u : t.units)
        {
            e.String(u.name);
            e.String(u.symbol);
            for (const auto &a : u.aux)
                e.Raw(a.data(), 12);
        }
    }
    // Same pattern as the units: the 16-byte records first, then the strings.
    for (const TPrefix &p : c.prefixes)
    {
        e.Fill(8);
        e.Double(p.factor);
    }
    for (const TPrefix &p : c.prefixes)
    {
        e.String(p.name);
        e.String(p.symbol);
    }
    return e.b;
}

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

// Allocates with malloc, so the copy must be released with free and not with delete.
static char *Dup(const std::string &s)
{
    char *p = (char *)malloc(s.size() + 1);
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Gives null for a count of zero, which is what ExpectCatalogueMatches demands of an empty list.
// Otherwise the elements start zeroed.
template <typename T>
static T *Array(size_t n)
{
    return n ? (T *)calloc(n, sizeof(T)) : nullptr;
}

// Takes its counts from the vectors and ignores the count overrides that EncodeCatalogue honours,
// so the result is always consistent with itself. Whatever out held before is overwritten without
// being freed; the new blocks belong to the caller.
void BuildCatalogue(const TCatalogue &c, Catalogue *out)
{
    memset(out, 0, sizeof *out);
    out->typeCount = (int16_t)c.types.size();
    out->currentType = c.currentType;
    out->prefixCount = (int16_t)c.prefixes.size();
    memcpy(out->reserved, c.reserved.data(), 4);
    out->types = Array<QuantityType>(c.types.size());
    for (size_t i = 0; i < c.types.size(); i++)
    {
        const TType &t = c.types[i];
        QuantityType &q = out->types[i];
        q.symbol = Dup(t.symbol);
        q.nameCount = (int16_t)t.names.size();
        q.currentName = t.currentName;
        q.names = Array<char *>(t.names.size());
        for (size_t n = 0; n < t.names.size(); n++)
            q.names[n] = Dup(t.names[n]);
        q.derivationCount = (int16_t)t.derivations.size();
        q.derivations = Array<Derivation>(t.derivations.size());
        for (size_t d = 0; d < t.derivations.size(); d++)
        {
            Derivation &der = q.derivations[d];
            der.termCount = (int16_t)t.derivations[d].terms.size();
            memcpy(der.reserved, t.derivations[d].reserved.data(), 4);
            der.terms = Array<DerivationTerm>(t.derivations[d].terms.size());
            for (size_t k = 0; k < t.derivations[d].terms.size(); k++)
            {
                const TTerm &tt = t.derivations[d].terms[k];
                der.terms[k] = DerivationTerm{tt.typeIndex, tt.source, tt.target, tt.exponent};
            }
        }
        q.sourceDerivation = t.sourceDerivation;
        q.targetDerivation = t.targetDerivation;
        q.unitCount = (int16_t)t.units.size();
        q.units = Array<Unit>(t.units.size());
        for (size_t u = 0; u < t.units.size(); u++)
        {
            const TUnit &tu = t.units[u];
            Unit &unit = q.units[u];
            unit.name = Dup(tu.name);
            unit.symbol = Dup(tu.symbol);
            unit.aFactor = tu.a;
            unit.bFactor = tu.b;
            unit.noPrefix = tu.noPrefix;
            unit.auxCount = (int16_t)tu.aux.size();
            unit.aux = Array<UnitAuxRecord>(tu.aux.size());
            for (size_t a = 0; a < tu.aux.size(); a++)
                memcpy(unit.aux[a].bytes, tu.aux[a].data(), 12);
        }
        q.sourceRootUnit = t.sourceRoot;
        q.targetRootUnit = t.targetRoot;
    }
    out->prefixes = Array<Prefix>(c.prefixes.size());
    for (size_t p = 0; p < c.prefixes.size(); p++)
    {
        out->prefixes[p].name = Dup(c.prefixes[p].name);
        out->prefixes[p].symbol = Dup(c.prefixes[p].symbol);
        out->prefixes[p].factor = c.prefixes[p].factor;
    }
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
