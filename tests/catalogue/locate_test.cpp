// The one locator of the catalogue: which place serves, and why each place that did not
// serve failed, with the system's reason where the system gave one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "catalogue_builder.h"
#include "datadir.h"

namespace fs = std::filesystem;

namespace {

struct TempFolder
{
    fs::path path;
    TempFolder()
    {
        std::string tmpl = (fs::temp_directory_path() / "vexlor-locate-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        // Others may look in, so that a run as another user reaches the folders inside.
        chmod(path.c_str(), 0755);
    }
    ~TempFolder()
    {
        // A folder closed by a test is opened again, so that it can be removed.
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(path, ec))
            if (entry.is_directory(ec) && !entry.is_symlink(ec))
                chmod(entry.path().c_str(), 0755);
        fs::remove_all(path, ec);
    }
};

// Stores cat (a builder's) as dir's data file.
void Store(Catalogue *cat, const fs::path &dir)
{
    fs::create_directories(dir);
    ASSERT_EQ(StoreCatalogueFile(cat, 1, (dir / CATALOGUE_FILE_NAME).c_str()), 0);
}

void StoreSmall(const fs::path &dir)
{
    CatalogueBuilder b;
    b.AddType("L", {"Length"});
    b.AddUnit(0, "metre", "m", 1, 0, 0);
    Store(b.Finish(), dir);
}

std::string Why(const CataloguePlace &place)
{
    char text[256];
    DescribeCatalogueFault(&place, text, sizeof text);
    return text;
}

TEST(LocateCatalogue, AGivenFolderIsTheOnlyPlaceAndEachFaultIsNamed)
{
    TempFolder tmp;
    StoreSmall(tmp.path / "good");
    CatalogueBuilder noTypes;
    Store(noTypes.Finish(), tmp.path / "empty");
    CatalogueBuilder nameless;
    nameless.AddType("L");
    nameless.AddUnit(0, "metre", "m", 1, 0, 0);
    Store(nameless.Finish(), tmp.path / "nameless");
    fs::create_directories(tmp.path / "loop");
    fs::create_symlink(CATALOGUE_FILE_NAME, tmp.path / "loop" / CATALOGUE_FILE_NAME);
    fs::create_directories(tmp.path / "foreign");
    std::ofstream(tmp.path / "foreign" / CATALOGUE_FILE_NAME) << "GIF89a";

    const struct
    {
        const char    *folder;
        CatalogueFault fault;
        const char    *why;
    } rows[] = {
        {"good", CATALOGUE_LOADED, "loaded"},
        {"missing", CATALOGUE_NOT_FOUND, "not found"},
        {"empty", CATALOGUE_NO_TYPES, "holds no quantity type"},
        {"nameless", CATALOGUE_NO_TYPE_NAME, "its current quantity type has no display name"},
        {"loop", CATALOGUE_UNREADABLE, "cannot be read (Too many levels of symbolic links)"},
        {"foreign", CATALOGUE_NOT_CATALOGUE, "not a catalogue file"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.folder);
        Catalogue cat;
        CatalogueSearch search;
        std::string folder = (tmp.path / row.folder).string();
        int rc = LocateCatalogue(&cat, folder.c_str(), &search);
        EXPECT_EQ(rc, row.fault == CATALOGUE_LOADED ? 0 : 1);
        ASSERT_EQ(search.count, 1) << "a given folder is the only place";
        EXPECT_EQ(search.places[0].folder, folder);
        EXPECT_EQ(search.places[0].fault, row.fault);
        EXPECT_EQ(Why(search.places[0]), row.why);
        if (rc != 0)
        {
            EXPECT_EQ(cat.typeCount, 0) << "nothing is held after a failure";
        }
        ReleaseCatalogue(&cat);
    }
}

// The current folder first; the installed data folder only when the current one has no
// data file at all.
TEST(LocateCatalogue, TheCurrentFolderComesFirstAndIsNeverPassedOver)
{
    TempFolder tmp;
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    ASSERT_EQ(chdir(tmp.path.c_str()), 0);
    Catalogue cat;
    CatalogueSearch search;
    EXPECT_EQ(LocateCatalogue(&cat, nullptr, &search), 1);
    EXPECT_EQ(search.count, 2) << "nothing here: the data folder is looked in";
    EXPECT_EQ(search.places[0].fault, CATALOGUE_NOT_FOUND);

    std::ofstream(CATALOGUE_FILE_NAME) << "not a catalogue";
    EXPECT_EQ(LocateCatalogue(&cat, nullptr, &search), 1);
    EXPECT_EQ(search.count, 1) << "a file here that cannot be used is reported, not passed over";
    EXPECT_EQ(search.places[0].fault, CATALOGUE_NOT_CATALOGUE);

    StoreSmall(".");
    EXPECT_EQ(LocateCatalogue(&cat, nullptr, &search), 0);
    EXPECT_EQ(search.count, 1);
    EXPECT_EQ(cat.typeCount, 1);
    ReleaseCatalogue(&cat);
    ASSERT_EQ(chdir(before), 0);
}

// A folder the program may not look into holds a data file or not: nobody can say, so it
// is reported as unreadable with the system's reason, not as a folder without one. Run as
// an ordinary user (nobody, when the tests run as root, whom permissions do not stop).
TEST(LocateCatalogue, AFolderThatMayNotBeReadIsUnreadableNotMissing)
{
    TempFolder tmp;
    StoreSmall(tmp.path / "closed");
    ASSERT_EQ(chmod((tmp.path / "closed").c_str(), 0), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t pid = fork();
    if (pid == 0)
    {
        close(ends[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        Catalogue cat;
        CatalogueSearch search;
        LocateCatalogue(&cat, (tmp.path / "closed").c_str(), &search);
        char why[256];
        DescribeCatalogueFault(&search.places[0], why, sizeof why);
        ssize_t ignored = write(ends[1], why, strlen(why));
        (void)ignored;
        _exit(0);
    }
    close(ends[1]);
    char why[256] = "";
    ssize_t n = read(ends[0], why, sizeof why - 1);
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run as another user failed";
    why[n > 0 ? n : 0] = '\0';
    EXPECT_EQ(std::string(why), std::string("cannot be read (") + strerror(EACCES) + ")");
}

}   // namespace
