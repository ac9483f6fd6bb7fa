// Storing the data file: the bytes written, the round trip, and failures that keep the old file.
#include "catalogue_test_support.h"

#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class StoreTest : public CatalogueDirTest
{
protected:
    void TearDown() override
    {
        ReleaseCatalogue(&cat);
        CatalogueDirTest::TearDown();
    }
    Catalogue cat = {0, nullptr, -1, 0, nullptr, {}, nullptr, nullptr};
};

TEST_F(StoreTest, WritesTheLayoutWithZeroedReferenceFields)
{
    BuildCatalogue(SampleCatalogue(), &cat);
    ASSERT_EQ(StoreCatalogue(&cat, 1), 0);
    EXPECT_EQ(ReadFile(CATALOGUE_FILE_NAME), EncodeCatalogue(SampleCatalogue()));
    EXPECT_NE(cat.types, nullptr) << "keep 1 leaves the catalogue usable";

    // A new file gets the ordinary permissions, not those of a private temporary file.
    mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(CATALOGUE_FILE_NAME, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{CATALOGUE_FILE_NAME});
}

TEST_F(StoreTest, RoundTripIsByteForByteWithShortenedLengths)
{
    EncodeOptions messy;
    messy.refFill = 0x5A;                       // reference and padding fields become zeros
    messy.extraAfterNul = 3;                    // every L is shortened to the text + NUL
    WriteFile(CATALOGUE_FILE_NAME, EncodeCatalogue(SampleCatalogue(), messy));
    ASSERT_EQ(LoadCatalogue(&cat), 0);
    ASSERT_EQ(StoreCatalogue(&cat, 0), 0);
    Bytes first = ReadFile(CATALOGUE_FILE_NAME);
    EXPECT_EQ(first, EncodeCatalogue(SampleCatalogue()));

    ASSERT_EQ(LoadCatalogue(&cat), 0);
    ASSERT_EQ(StoreCatalogue(&cat, 1), 0);
    EXPECT_EQ(ReadFile(CATALOGUE_FILE_NAME), first);
    ExpectCatalogueMatches(cat, SampleCatalogue());
}

TEST_F(StoreTest, KeepFlagZeroReleasesOnlyOnSuccess)
{
    BuildCatalogue(SampleCatalogue(), &cat);
    ASSERT_EQ(StoreCatalogueFile(&cat, 0, "missing-dir/" CATALOGUE_FILE_NAME), 1);
    EXPECT_NE(cat.types, nullptr);
    ExpectCatalogueMatches(cat, SampleCatalogue());

    ASSERT_EQ(StoreCatalogue(&cat, 0), 0);
    EXPECT_EQ(cat.types, nullptr) << "released after writing";
    EXPECT_EQ(cat.prefixes, nullptr);
    // Anything not freed would be reported by LeakSanitizer at exit.
}

TEST_F(StoreTest, UnwritableDirectoryKeepsTheOldFile)
{
    Bytes old = EncodeCatalogue(ExampleCatalogue());
    WriteFile(CATALOGUE_FILE_NAME, old);
    ASSERT_EQ(chmod(".", 0555), 0);
    BuildCatalogue(SampleCatalogue(), &cat);

    // Permissions do not bind root, so a root run stores as an unprivileged user.
    bool dropped = geteuid() == 0 && seteuid(65534) == 0;
    bool writable = faccessat(AT_FDCWD, ".", W_OK, AT_EACCESS) == 0;
    int rc = writable ? -1 : StoreCatalogue(&cat, 0);
    if (dropped)
    {
        ASSERT_EQ(seteuid(0), 0);
    }
    if (writable)
        GTEST_SKIP() << "the directory stays writable for this user";

    EXPECT_EQ(rc, 1);
    EXPECT_NE(cat.types, nullptr);
    EXPECT_EQ(ReadFile(CATALOGUE_FILE_NAME), old);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{CATALOGUE_FILE_NAME});
}

TEST_F(StoreTest, TargetThatCannotBeReplacedKeepsItAndLeavesNoTemporaryFile)
{
    // A directory in the file's place: the temporary file is written, the rename fails.
    ASSERT_EQ(mkdir(CATALOGUE_FILE_NAME, 0700), 0);
    ASSERT_EQ(mkdir(CATALOGUE_FILE_NAME "/inside", 0700), 0);
    BuildCatalogue(SampleCatalogue(), &cat);
    EXPECT_EQ(StoreCatalogue(&cat, 0), 1);
    EXPECT_NE(cat.types, nullptr);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{CATALOGUE_FILE_NAME});
    EXPECT_TRUE(FileExists(CATALOGUE_FILE_NAME "/inside"));
}

TEST_F(StoreTest, FullDiskKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    Bytes old = EncodeCatalogue(ExampleCatalogue());
    WriteFile(CATALOGUE_FILE_NAME, old);
    BuildCatalogue(SampleCatalogue(), &cat);
    ASSERT_GT(EncodeCatalogue(SampleCatalogue()).size(), 200u);

    // A file size limit below the catalogue's size makes a write fail part-way, as a full
    // disk would; with SIGXFSZ ignored the write reports EFBIG instead of ending the process.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {200, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int rc = StoreCatalogue(&cat, 0);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(rc, 1);
    EXPECT_NE(cat.types, nullptr) << "nothing released on failure";
    EXPECT_EQ(ReadFile(CATALOGUE_FILE_NAME), old);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{CATALOGUE_FILE_NAME});
}

TEST_F(StoreTest, CatalogueTheReaderWouldRefuseIsNotWritten)
{
    struct Row
    {
        const char *name;
        void (*edit)(Catalogue *);
    } rows[] = {
        {"text too long for its length field",
         [](Catalogue *c) {
             free(c->prefixes[0].name);
             c->prefixes[0].name = (char *)malloc(32768);
             memset(c->prefixes[0].name, 'a', 32767);   // L would be 32768
             c->prefixes[0].name[32767] = 0;
         }},
        {"currentType out of range", [](Catalogue *c) { c->currentType = c->typeCount; }},
        {"term typeIndex out of range", [](Catalogue *c) { c->types[2].derivations[0].terms[0].typeIndex = 9; }},
        {"missing text", [](Catalogue *c) { free(c->types[1].symbol); c->types[1].symbol = nullptr; }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        BuildCatalogue(SampleCatalogue(), &cat);
        row.edit(&cat);
        EXPECT_EQ(StoreCatalogue(&cat, 0), 1);
        EXPECT_NE(cat.types, nullptr);
        EXPECT_FALSE(FileExists(CATALOGUE_FILE_NAME));
        EXPECT_TRUE(DirectoryEntries().empty());
        ReleaseCatalogue(&cat);
    }

    // The longest text that fits: 32766 characters, L = 32767.
    BuildCatalogue(SampleCatalogue(), &cat);
    free(cat.prefixes[0].name);
    cat.prefixes[0].name = (char *)malloc(32767);
    memset(cat.prefixes[0].name, 'a', 32766);
    cat.prefixes[0].name[32766] = 0;
    ASSERT_EQ(StoreCatalogue(&cat, 0), 0);
    ASSERT_EQ(LoadCatalogue(&cat), 0);
    EXPECT_EQ(strlen(cat.prefixes[0].name), 32766u);
}

TEST_F(StoreTest, StoresOverTheCaseVariantItWouldLoad)
{
    WriteFile("VEXLOR.DTA", EncodeCatalogue(ExampleCatalogue()));
    BuildCatalogue(SampleCatalogue(), &cat);
    ASSERT_EQ(StoreCatalogue(&cat, 1), 0);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"VEXLOR.DTA"});
    EXPECT_EQ(ReadFile("VEXLOR.DTA"), EncodeCatalogue(SampleCatalogue()));

    // Two variants: the exact name is written, and is what a later load reads.
    WriteFile("vexlor.dta", EncodeCatalogue(ExampleCatalogue()));
    ASSERT_EQ(StoreCatalogue(&cat, 0), 0);
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"VEXLOR.DTA", CATALOGUE_FILE_NAME, "vexlor.dta"}));
    ASSERT_EQ(LoadCatalogue(&cat), 0);
    ExpectCatalogueMatches(cat, SampleCatalogue());
}

} // namespace
