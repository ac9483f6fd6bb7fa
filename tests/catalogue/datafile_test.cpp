// Loading the data file: the stored layout, the header, and refusal of damaged files.
#include "catalogue_test_support.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encodes a catalogue description to bytes, writes them as the data file in the test's own
// directory, loads them through the library and compares the outcome. A load that returns 0 is
// checked field by field against the description it came from; a load that returns 1 must leave
// the empty catalogue behind. The member cat carries the result from step to step, and LoadBytes
// overwrites it without freeing anything, so a test that loads again after a success has to call
// ReleaseCatalogue first. Whatever cat holds at the end of a test is released in TearDown.
class LoadTest : public CatalogueDirTest
{
protected:
    // Writes the bytes as Vexlor.Dta and loads them; the caller releases on success.
    int LoadBytes(const Bytes &bytes)
    {
        // WriteFile comes first because LoadCatalogue takes no path: it finds the file by name in
        // the current directory.
        WriteFile(CATALOGUE_FILE_NAME, bytes);
        memset(&cat, 0xA5, sizeof cat);          // contents are undefined on entry
        return LoadCatalogue(&cat);
    }
    void TearDown() override
    {
        // Runs even when an ASSERT ended the test early, so cat may be in its initial state,
        // loaded, empty after a refusal, or already released by the test body. ReleaseCatalogue
        // has to cope with each of these, including a second call on the same record.
        ReleaseCatalogue(&cat);
        CatalogueDirTest::TearDown();
    }
    // Initialised because a test can stop before its first load, for instance at a failed size
    // check, and TearDown would otherwise release indeterminate pointers.
    Catalogue cat = {0, nullptr, -1, 0, nullptr, {}, nullptr, nullptr};
};

// The 180-byte example written out by hand, field by field.
Bytes ExampleBytes()
{
    Bytes b;
    auto str = [&](const char *s) {
        PutLE16(b, (int16_t)(strlen(s) + 1));
        b.insert(b.end(), s, s + strlen(s) + 1);
    };
    auto zeros = [&](size_t n) { b.insert(b.end(), n, 0); };
    auto dbl = [&](double d) { PutLEDouble(b, d); };
    str(CATALOGUE_HEADER_TEXT);
    PutLE16(b, 1); zeros(6); PutLE16(b, 0); PutLE16(b, 1); zeros(8);            // Catalogue
    zeros(4); PutLE16(b, 1); PutLE16(b, 0); zeros(4); PutLE16(b, 0); zeros(6);  // QuantityType
    PutLE16(b, -1); PutLE16(b, -1); PutLE16(b, 1); zeros(6);
    PutLE16(b, -1); PutLE16(b, -1); PutLE16(b, -1); PutLE16(b, -1);
    str("L"); str("Length");
    zeros(8); dbl(1.0); dbl(0.0); zeros(8);                                     // Unit
    str("metre"); str("m");
    zeros(8); dbl(1000.0);                                                      // Prefix
    str("kilo"); str("k");
    return b;
}

// The handwritten bytes are the reference against which three pieces of code are held: the tests'
// encoder, the library's loader and the library's writer. An error made in the same way by encoder
// and loader would pass the other tests but not this one.
TEST_F(LoadTest, ExampleFileIs180BytesAndLoads)
{
    Bytes bytes = ExampleBytes();
    ASSERT_EQ(bytes.size(), 180u);
    // The header text has 33 characters, so its length with the NUL is 34, or 0x22, stored low
    // byte first.
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(EncodeCatalogue(ExampleCatalogue()), bytes);

    ASSERT_EQ(LoadBytes(bytes), 0);
    ExpectCatalogueMatches(cat, ExampleCatalogue());

    // The writer produces the same bytes.
    Catalogue built;
    BuildCatalogue(ExampleCatalogue(), &built);
    ASSERT_EQ(StoreCatalogueFile(&built, 0, "stored.dta"), 0);
    EXPECT_EQ(ReadFile("stored.dta"), bytes);
}

TEST_F(LoadTest, SampleWithDerivationsAuxAndReservedLoads)
{
    ASSERT_EQ(LoadBytes(EncodeCatalogue(SampleCatalogue())), 0);
    ExpectCatalogueMatches(cat, SampleCatalogue());
}

// The expected result is the same as for a file with zeros in these fields, so a loader that let
// one of them through into a compared value would fail here.
TEST_F(LoadTest, ReferenceAndPaddingFieldsAreIgnored)
{
    EncodeOptions opt;
    opt.refFill = 0xCC;                          // would be wild pointers if taken as such
    ASSERT_EQ(LoadBytes(EncodeCatalogue(SampleCatalogue(), opt)), 0);
    ExpectCatalogueMatches(cat, SampleCatalogue());
}

TEST_F(LoadTest, HeaderVariants)
{
    Bytes base = EncodeCatalogue(ExampleCatalogue());
    Bytes longer = base;                         // L = 40: text, NUL and 6 ignored bytes
    SetLE16(longer, 0, 40);
    longer.insert(longer.begin() + 36, {'x', 'y', 0, 'z', 1, 2});
    TCatalogue nextRelease = ExampleCatalogue();
    nextRelease.header = "Tarnovelquimbrastone, Release 1.1";
    TCatalogue shortText = ExampleCatalogue();
    shortText.header = "Tarnovelquimbrastone, Release 1.";
    Bytes noNul = base;                          // L = 33 ends before the NUL
    SetLE16(noNul, 0, 33);

    struct Row
    {
        const char *name;
        Bytes bytes;
        int expected;
    } rows[] = {
        {"exact header", base, 0},
        {"longer L, text and NUL first", longer, 0},
        {"another release", EncodeCatalogue(nextRelease), 1},
        {"shorter text", EncodeCatalogue(shortText), 1},
        {"L without the NUL", noNul, 1},
        {"empty file", {}, 1},
        {"one byte", {0x22}, 1},
        {"header alone", Bytes(base.begin(), base.begin() + 36), 1},
        {"other kind of file", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 1},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        int rc = LoadBytes(row.bytes);
        EXPECT_EQ(rc, row.expected);
        if (rc == 0)
            ExpectCatalogueMatches(cat, ExampleCatalogue());
        else
            ExpectEmptyCatalogue(cat);
        ReleaseCatalogue(&cat);
    }
}

TEST_F(LoadTest, MissingFileGivesTheEmptyCatalogue)
{
    // LoadBytes can't be used here since it would create the file, so the garbage fill is repeated
    // by hand.
    memset(&cat, 0xA5, sizeof cat);
    EXPECT_EQ(LoadCatalogue(&cat), 1);
    ExpectEmptyCatalogue(cat);
}

TEST_F(LoadTest, HeaderAndEmptyRecordLoadWithTheStoredCurrentType)
{
    TCatalogue c;
    c.currentType = 7;
    c.reserved = {1, 2, 3, 4};
    Bytes bytes = EncodeCatalogue(c);
    // 36 bytes of header plus the 20-byte catalogue record, with nothing after it. The current
    // type 7 is accepted because there is no type array for it to index.
    ASSERT_EQ(bytes.size(), 56u);
    ASSERT_EQ(LoadBytes(bytes), 0);
    ExpectCatalogueMatches(cat, c);
}

TEST_F(LoadTest, BytesAfterTheLastPrefixAreIgnored)
{
    Bytes bytes = EncodeCatalogue(SampleCatalogue());
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0x7F, 0x00, 0x01});
    ASSERT_EQ(LoadBytes(bytes), 0);
    ExpectCatalogueMatches(cat, SampleCatalogue());
}

// Cuts the file at each length from 0 to one byte short, so the end falls inside every field and
// between records too. Each cut must also undo whatever was already read, as the result is
// compared with the empty catalogue.
TEST_F(LoadTest, TruncatedAtEveryLengthIsRefused)
{
    Bytes full = EncodeCatalogue(SampleCatalogue());
    for (size_t len = 0; len < full.size(); len++)
    {
        SCOPED_TRACE("length " + std::to_string(len));
        ASSERT_EQ(LoadBytes(Bytes(full.begin(), full.begin() + (long)len)), 1);
        ExpectEmptyCatalogue(cat);
    }
    // Shows that the refusals came from the missing bytes and not from the sample itself.
    ASSERT_EQ(LoadBytes(full), 0);
}

TEST_F(LoadTest, BrokenCountsTextsAndIndicesAreRefused)
{
    // String order in the sample: header, then per type its symbol, names, units' name and
    // symbol; the type "L" has its symbol at string 1, "Length" at 2.
    using Edit = std::function<void(TCatalogue &)>;
    using Patch = std::function<void(Bytes &, const std::vector<size_t> &)>;
    struct Row
    {
        const char *name;
        Edit edit;
        Patch patch;
    } rows[] = {
        {"negative typeCount", [](TCatalogue &c) { c.typeCount = -1; }, nullptr},
        {"typeCount beyond the file", [](TCatalogue &c) { c.typeCount = 32767; }, nullptr},
        {"negative prefixCount", [](TCatalogue &c) { c.prefixCount = -2; }, nullptr},
        {"prefixCount beyond the file", [](TCatalogue &c) { c.prefixCount = 3; }, nullptr},
        {"negative nameCount", [](TCatalogue &c) { c.types[1].nameCount = -1; }, nullptr},
        {"negative derivationCount", [](TCatalogue &c) { c.types[2].derivationCount = -1; }, nullptr},
        {"negative termCount", [](TCatalogue &c) { c.types[2].derivations[1].termCount = -3; }, nullptr},
        {"termCount beyond the file", [](TCatalogue &c) { c.types[2].derivations[0].termCount = 32767; }, nullptr},
        {"more terms than a derivation may have",
         [](TCatalogue &c) {
             auto &terms = c.types[2].derivations[0].terms;
             terms.resize(CATALOGUE_MAX_TERMS + 1, terms[0]);
         }, nullptr},
        {"negative unitCount", [](TCatalogue &c) { c.types[1].unitCount = -1; }, nullptr},
        {"nameCount beyond the file", [](TCatalogue &c) { c.types[3].nameCount = 32767; }, nullptr},
        {"unitCount beyond the file", [](TCatalogue &c) { c.types[3].unitCount = 32767; }, nullptr},
        {"negative auxCount", [](TCatalogue &c) { c.types[0].units[1].auxCount = -1; }, nullptr},
        {"currentType at typeCount", [](TCatalogue &c) { c.currentType = 4; }, nullptr},
        {"currentType negative", [](TCatalogue &c) { c.currentType = -1; }, nullptr},
        {"currentName at nameCount", [](TCatalogue &c) { c.types[0].currentName = 2; }, nullptr},
        {"currentName negative", [](TCatalogue &c) { c.types[1].currentName = -1; }, nullptr},
        {"sourceDerivation at count", [](TCatalogue &c) { c.types[2].sourceDerivation = 2; }, nullptr},
        {"targetDerivation at count", [](TCatalogue &c) { c.types[2].targetDerivation = 2; }, nullptr},
        {"typeIndex at typeCount", [](TCatalogue &c) { c.types[2].derivations[0].terms[0].typeIndex = 4; }, nullptr},
        {"typeIndex negative", [](TCatalogue &c) { c.types[2].derivations[0].terms[1].typeIndex = -1; }, nullptr},
        // time has 3 units, length 2: unit 2 is valid for the time term, not for the length term
        {"term source unit beyond its type", [](TCatalogue &c) { c.types[2].derivations[0].terms[0].source.unit = 2; }, nullptr},
        {"term target unit beyond its type", [](TCatalogue &c) { c.types[2].derivations[0].terms[1].target.unit = 3; }, nullptr},
        {"term source prefix at prefixCount", [](TCatalogue &c) { c.types[2].derivations[0].terms[0].source.prefix = 2; }, nullptr},
        {"term target prefix at prefixCount", [](TCatalogue &c) { c.types[2].derivations[0].terms[1].target.prefix = 2; }, nullptr},
        {"root source unit at unitCount", [](TCatalogue &c) { c.types[0].sourceRoot.unit = 2; }, nullptr},
        {"root target unit at unitCount", [](TCatalogue &c) { c.types[1].targetRoot.unit = 3; }, nullptr},
        {"root source prefix at prefixCount", [](TCatalogue &c) { c.types[1].sourceRoot.prefix = 2; }, nullptr},
        {"root target prefix at prefixCount", [](TCatalogue &c) { c.types[0].targetRoot.prefix = 32767; }, nullptr},
        {"root unit in a type without units",
         [](TCatalogue &c) { c.types[2].units.clear(); c.types[2].sourceRoot.unit = 0; }, nullptr},
        {"string length 0", nullptr, [](Bytes &b, const std::vector<size_t> &s) { SetLE16(b, s[1], 0); }},
        {"string length negative", nullptr, [](Bytes &b, const std::vector<size_t> &s) { SetLE16(b, s[2], -7); }},
        {"string length past the end", nullptr,
         [](Bytes &b, const std::vector<size_t> &s) { SetLE16(b, s.back(), 32767); }},
        {"string without NUL", nullptr, [](Bytes &b, const std::vector<size_t> &s) { b[s[1] + 3] = 'x'; }},
        {"last string without NUL", nullptr, [](Bytes &b, const std::vector<size_t> &) { b.back() = 'k'; }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        TCatalogue c = SampleCatalogue();
        if (row.edit)
            row.edit(c);
        std::vector<size_t> strings;
        Bytes bytes = EncodeCatalogue(c, {}, &strings);
        if (row.patch)
            row.patch(bytes, strings);
        EXPECT_EQ(LoadBytes(bytes), 1);
        ExpectEmptyCatalogue(cat);
    }
}

// An index is checked against its array only if that array has elements, and a negative unit,
// prefix or derivation index means none whatever its size, so -9 is as good as -1. This differs
// from currentType and currentName, where -1 is refused as soon as there are types or names. The
// values must come back as stored, because the comparison uses the edited description.
TEST_F(LoadTest, ValuesWithoutAnArrayToIndexAreAccepted)
{
    struct Row
    {
        const char *name;
        std::function<void(TCatalogue &)> edit;
    } rows[] = {
        {"currentType of a catalogue without types",
         [](TCatalogue &c) { c = TCatalogue(); c.currentType = 42; }},
        {"currentName of a type without names", [](TCatalogue &c) { c.types[3].currentName = 9; }},
        {"derivation indices of a type without derivations",
         [](TCatalogue &c) { c.types[0].sourceDerivation = 5; c.types[0].targetDerivation = 32767; }},
        {"negative halves of any value",
         [](TCatalogue &c) {
             c.types[0].sourceRoot = {-5, -300};
             c.types[2].derivations[0].terms[0].target = {-32768, -2};
             c.types[2].sourceDerivation = -9;
         }},
        {"derivation without terms", [](TCatalogue &c) { c.types[2].derivations[0].terms.clear(); }},
        {"derivation of the most terms allowed",
         [](TCatalogue &c) {
             auto &terms = c.types[2].derivations[0].terms;
             terms.resize(CATALOGUE_MAX_TERMS, terms[0]);
         }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        TCatalogue c = SampleCatalogue();
        row.edit(c);
        ASSERT_EQ(LoadBytes(EncodeCatalogue(c)), 0);
        ExpectCatalogueMatches(cat, c);
        ReleaseCatalogue(&cat);
    }
}

// Relies on a file system that tells upper from lower case; elsewhere the three names would be one
// file. The files accumulate on purpose: one variant, then two, then the exact name beside both.
TEST_F(LoadTest, CaseVariantOfTheFileName)
{
    TCatalogue a = SampleCatalogue();
    TCatalogue b = SampleCatalogue();
    b.currentType = 1;

    WriteFile("VEXLOR.DTA", EncodeCatalogue(a));
    ASSERT_EQ(LoadCatalogue(&cat), 0) << "a single case variant is the data file";
    ExpectCatalogueMatches(cat, a);
    ReleaseCatalogue(&cat);

    WriteFile("vexlor.dta", EncodeCatalogue(b));
    EXPECT_EQ(LoadCatalogue(&cat), 1) << "two case variants are ambiguous";
    ExpectEmptyCatalogue(cat);

    WriteFile(CATALOGUE_FILE_NAME, EncodeCatalogue(b));
    ASSERT_EQ(LoadCatalogue(&cat), 0) << "the exact name wins over its variants";
    ExpectCatalogueMatches(cat, b);
}

TEST_F(LoadTest, DirectoryNamedLikeTheFileIsNotAFile)
{
    ASSERT_EQ(mkdir("VEXLOR.DTA", 0700), 0);
    EXPECT_EQ(LoadCatalogue(&cat), 1);
    ExpectEmptyCatalogue(cat);
    // The folder is still there, so this load succeeds only if a folder isn't counted as a second
    // variant, which would make the name ambiguous.
    WriteFile("vexlor.dta", EncodeCatalogue(ExampleCatalogue()));
    EXPECT_EQ(LoadCatalogue(&cat), 0);
}

TEST_F(LoadTest, EachFaultOfAFileIsToldApart)
{
    Bytes good = EncodeCatalogue(SampleCatalogue());
    struct Row
    {
        const char *name;
        // An ASSERT inside one of these functions returns from that function alone; the row's load
        // still runs afterwards.
        std::function<void()> make;         // makes Vexlor.Dta in the current directory
        CatalogueFault fault;
    } rows[] = {
        {"no file", [] {}, CATALOGUE_NOT_FOUND},
        {"a dangling link", [] { ASSERT_EQ(symlink("nowhere", CATALOGUE_FILE_NAME), 0); }, CATALOGUE_NOT_FOUND},
        {"a folder", [] { ASSERT_EQ(mkdir(CATALOGUE_FILE_NAME, 0700), 0); }, CATALOGUE_NOT_REGULAR},
        // a pipe with no writer would block an ordinary open for ever
        {"a named pipe", [] { ASSERT_EQ(mkfifo(CATALOGUE_FILE_NAME, 0600), 0); }, CATALOGUE_NOT_REGULAR},
        // a device that never ends would be read until memory runs out
        {"a link to an endless device", [] { ASSERT_EQ(symlink("/dev/zero", CATALOGUE_FILE_NAME), 0); },
         CATALOGUE_NOT_REGULAR},
        {"a good catalogue followed by more zeros than the limit",
         [&] {
             WriteFile(CATALOGUE_FILE_NAME, good);
             ASSERT_EQ(truncate(CATALOGUE_FILE_NAME, (off_t)CATALOGUE_MAX_FILE_SIZE + 1), 0);   // sparse
         },
         CATALOGUE_TOO_LARGE},
        {"foreign bytes", [] { WriteFile(CATALOGUE_FILE_NAME, Bytes{'G', 'I', 'F', '8', '9', 'a'}); },
         CATALOGUE_NOT_CATALOGUE},
        {"an empty file", [] { WriteFile(CATALOGUE_FILE_NAME, Bytes{}); }, CATALOGUE_NOT_CATALOGUE},
        {"a catalogue cut short",
         [&] { WriteFile(CATALOGUE_FILE_NAME, Bytes(good.begin(), good.end() - 3)); }, CATALOGUE_DAMAGED},
        {"a good catalogue", [&] { WriteFile(CATALOGUE_FILE_NAME, good); }, CATALOGUE_LOADED},
        {"a good catalogue padded up to the limit",
         [&] {
             WriteFile(CATALOGUE_FILE_NAME, good);
             ASSERT_EQ(truncate(CATALOGUE_FILE_NAME, (off_t)CATALOGUE_MAX_FILE_SIZE), 0);
         },
         CATALOGUE_LOADED},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Clears what the previous row made, whether file, folder, pipe or link. A link is removed
        // itself and its target left alone, which matters for the row that points at a device.
        std::filesystem::remove_all(CATALOGUE_FILE_NAME);
        row.make();
        // Set anew for each row so that the fault of the previous row can't pass for this one's.
        CatalogueFault fault = (CatalogueFault)-1;
        // The return value only separates loaded from not loaded, 0 or 1; the reason comes through
        // the third argument. The two size rows differ by one byte: a file of exactly
        // CATALOGUE_MAX_FILE_SIZE loads, its trailing zeros ignored, and one byte more is too
        // large.
        EXPECT_EQ(LoadCatalogueFrom(&cat, ".", &fault), row.fault == CATALOGUE_LOADED ? 0 : 1);
        EXPECT_EQ(fault, row.fault);
        if (row.fault != CATALOGUE_LOADED)
            ExpectEmptyCatalogue(cat);
        ReleaseCatalogue(&cat);
        // Gives the next row a known starting record, and after the last row TearDown releases
        // this zeroed one.
        memset(&cat, 0, sizeof cat);
    }
}

TEST_F(LoadTest, AnotherFolderIsSearchedLikeTheCurrentOne)
{
    ASSERT_EQ(mkdir("data", 0700), 0);
    TCatalogue c = SampleCatalogue();
    WriteFile("data/VEXLOR.DTA", EncodeCatalogue(c));
    CatalogueFault fault = (CatalogueFault)-1;
    ASSERT_EQ(LoadCatalogueFrom(&cat, "data", &fault), 0) << "a case variant is found there too";
    EXPECT_EQ(fault, CATALOGUE_LOADED);
    ExpectCatalogueMatches(cat, c);
    // Has to precede the next load, which takes cat as undefined and would lose the allocated
    // texts and arrays.
    ReleaseCatalogue(&cat);
    EXPECT_EQ(LoadCatalogue(&cat), 1) << "the current folder has none";
    EXPECT_EQ(LoadCatalogueFrom(&cat, "missing", &fault), 1);
    // fault still held CATALOGUE_LOADED from the first call, so this also shows that a folder that
    // doesn't exist sets it afresh.
    EXPECT_EQ(fault, CATALOGUE_NOT_FOUND);
}

} // namespace
