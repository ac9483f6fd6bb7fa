// vexlor-cat's output file: targets it must not replace, and write failures that name their
// reason and leave nothing behind.
#include "vexlor_cat_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Couples the exit status with the error text, because the tests below need both: the status shows
// that the run failed, the text shows that it failed for the expected reason.
struct ToolRun
{
    int         code;               // exit status; -1 when the tool did not exit by itself
    std::string err;                // what it wrote to stderr
};

// Runs the tool through the shell; `before` is shell text run first (a ulimit).
ToolRun RunTool(const std::string &args, const std::string &before = "")
{
    // The error text goes through a file because std::system hands back only a status. The file is
    // read before it is removed.
    std::string errPath = TempPath("stderr.txt");
    // The whole line ends up between double quotes for sh -c, so paths are held together by single
    // quotes, and neither args nor before may contain a double quote or a $ meant literally. The
    // text in before brings its own separator: "ulimit -f 8;" goes on regardless, "cd ... &&"
    // starts the tool only if the cd worked.
    std::string command = before + " '" VEXLOR_CAT_TOOL "' " + args + " >/dev/null 2>'" + errPath + "'";
    int status = std::system(("sh -c \"" + command + "\"").c_str());
    ToolRun run = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(errPath)};
    std::remove(errPath.c_str());
    return run;
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the text is written out before a tool run that follows.
void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A temporary directory of the test's own, removed with everything in it.
struct TempDir
{
    // Initialised before the constructor body runs, which needs the path to create the directory.
    fs::path path = TempPath("dir");
    TempDir() { fs::create_directory(path); }
    // Runs on early returns too, so a failed ASSERT leaves no directory behind.
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const char *name) const { return (path / name).string(); }
};

// Kept valid so that a build gets past the source and fails on account of the target alone.
const char SMALL_SOURCE[] = "type L\n  name Length\n  unit metre m 1\n";
}

TEST(VexlorCatOutput, TargetsThatMustNotBeReplacedAreRefusedAndLeftAsTheyAre)
{
    struct Row
    {
        const char                                   *name;
        std::function<std::string(const TempDir &)>   make;     // makes the target, returns -o
        const char                                   *message;
        // Called with the target path after the run; it returns true if the target is as make left
        // it.
        std::function<bool(const std::string &)>      intact;
    };
    // Looks at the kind of the entry without opening it, since opening a pipe with no writer for
    // reading would block the test. symlink_status does not follow links, so it reports the entry
    // itself.
    auto kindIs = [](fs::file_type kind) {
        return [kind](const std::string &p) { return fs::symlink_status(p).type() == kind; };
    };
    auto holds = [](const char *text) { return [text](const std::string &p) { return ReadText(p) == text; }; };
    // The two source rows differ in what gives them away: "./src.txt" is another spelling of one
    // path, while the hard link is a separate name for the same file and cannot be recognised from
    // its path. The read-only row matters because renaming a new file over an old one needs write
    // permission on the directory, not on the file.
    const Row rows[] = {
        {"a pipe", [](const TempDir &d) { mkfifo((d / "fifo").c_str(), 0644); return d / "fifo"; },
         "not a regular file", kindIs(fs::file_type::fifo)},
        {"a directory", [](const TempDir &d) { fs::create_directory(d / "sub"); return d / "sub"; },
         "not a regular file", kindIs(fs::file_type::directory)},
        {"a device", [](const TempDir &) { return std::string("/dev/null"); }, "not a regular file",
         kindIs(fs::file_type::character)},
        {"a read-only file",
         [](const TempDir &d) { WriteText(d / "ro.dta", "old"); chmod((d / "ro.dta").c_str(), 0444); return d / "ro.dta"; },
         "read-only", holds("old")},
        {"the source by another spelling",
         [](const TempDir &d) { return (d.path / "." / "src.txt").string(); }, "is the source file",
         holds(SMALL_SOURCE)},
        {"the source through a hard link",
         [](const TempDir &d) { link((d / "src.txt").c_str(), (d / "link.txt").c_str()); return d / "link.txt"; },
         "is the source file", holds(SMALL_SOURCE)},
        {"a file in a missing folder", [](const TempDir &d) { return d / "none/out.dta"; },
         strerror(ENOENT), [](const std::string &p) { return !fs::exists(fs::path(p).parent_path()); }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // Comes before make, because the hard link row needs the source to exist.
        WriteText(dir / "src.txt", SMALL_SOURCE);
        std::string target = row.make(dir);
        ToolRun run = RunTool("build '" + (dir / "src.txt") + "' -o '" + target + "'");
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_TRUE(row.intact(target));
        // In the source rows target and source are one file, and in the others this shows that the
        // build left its input alone.
        EXPECT_EQ(ReadText(dir / "src.txt"), SMALL_SOURCE);
        size_t entries = (size_t)std::distance(fs::directory_iterator(dir.path), fs::directory_iterator());
        EXPECT_LE(entries, 3u) << "a temporary file was left behind";
    }
}

// Past the file-size limit the write fails: the tool says why, keeps the old file and removes
// its temporary file, instead of being killed by the signal with the temporary file left.
TEST(VexlorCatOutput, AFileSizeLimitFailsTheWriteWithItsReason)
{
    TempDir dir;
    std::string out = dir / "out.dta";
    WriteText(out, "old");
    // The limit is set in the inner shell, which passes it on to the tool and ends with it, so the
    // test process keeps its own. POSIX counts it in 512-byte blocks: 8 allows 4096 bytes, and the
    // output has to be larger than that for the write to fail.
    ToolRun run = RunTool("build '" VEXLOR_CATALOGUE_SOURCE "' -o '" + out + "'", "ulimit -f 8;");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(strerror(EFBIG)), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(out), "old");
    // The old file is the only name allowed in the directory; anything else is a leftover of the
    // failed write.
    for (const fs::directory_entry &entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "out.dta") << "left behind";
}

TEST(VexlorCatOutput, ReadFailuresNameTheirReason)
{
    TempDir dir;
    fs::create_directory(dir / "sub");
    // The reason is a std::string because strerror may reuse its buffer on the next call, and the
    // table calls it four times. On Linux a folder can be opened for reading and only the read
    // fails with EISDIR, so an error at that later step has to be reported too.
    struct Row { const char *name, *args; std::string reason; } rows[] = {
        {"a missing source", "check none.txt", strerror(ENOENT)},
        {"a folder as source", "check sub", strerror(EISDIR)},
        {"a missing data file", "dump none.dta", strerror(ENOENT)},
        {"a folder as data file", "dump sub", strerror(EISDIR)},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // The names in the table are relative, so the tool has to start inside the temporary
        // directory.
        ToolRun run = RunTool(row.args, "cd '" + dir.path.string() + "' &&");
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
    }
}

// A source that reads but that the program could not open is refused for the reason the
// program's start-up message gives, and no data file is written.
TEST(VexlorCatOutput, ACatalogueTheProgramCannotOpenIsRefused)
{
    TempDir dir;
    WriteText(dir / "empty.txt", "# no quantity type\n");
    for (const char *args : {"check empty.txt", "build empty.txt -o out.dta"})
    {
        SCOPED_TRACE(args);
        ToolRun run = RunTool(args, "cd '" + dir.path.string() + "' &&");
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("empty.txt: holds no quantity type; the program cannot open it"), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(dir / "out.dta"));
    }
}
