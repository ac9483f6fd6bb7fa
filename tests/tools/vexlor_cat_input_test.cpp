// vexlor-cat's input files are read by the data file's rules: only a regular file, opened
// without waiting, of at most 64 MiB, each refusal with its own message and nothing read
// twice. A device, a pipe or a huge file must neither hang the tool nor fill its memory.
#include "vexlor_cat_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Runs the tool through the shell with stderr kept; the time limit only ends a tool that
// hangs, so that the test fails instead of waiting for ever.
std::pair<int, std::string> RunCat(const std::string &args)
{
    std::string errPath = TempPath("stderr.txt");
    std::string command = "timeout -s KILL 120 '" VEXLOR_CAT_TOOL "' " + args + " >/dev/null 2>'" + errPath + "'";
    int status = std::system(command.c_str());
    std::pair<int, std::string> run = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(errPath)};
    std::remove(errPath.c_str());
    return run;
}
}

TEST(VexlorCatInput, FilesThatAreNotReadAreRefusedEachWithItsMessage)
{
    fs::path dir = TempPath("input");
    fs::create_directory(dir);
    const std::string fifo = (dir / "fifo").string(), big = (dir / "big").string(), folder = (dir / "sub").string();
    const std::string junk = (dir / "junk").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(folder);
    // A sparse file past the limit: refused by its size before a byte is read.
    { std::ofstream(big, std::ios::binary); }
    fs::resize_file(big, 64ull * 1024 * 1024 + 1);
    std::ofstream(junk, std::ios::binary) << "no catalogue";
    struct Row
    {
        const char *name;
        std::string file;
        const char *message;
    };
    const Row rows[] = {
        {"an endless device", "/dev/zero", "not a regular file"},
        {"a pipe without a writer", fifo, "not a regular file"},
        {"a folder", folder, "Is a directory"},
        {"over 64 MiB", big, "larger than 64 MiB"},
        {"no such file", (dir / "missing").string(), "No such file or directory"},
    };
    for (const Row &row : rows)
        for (const char *command : {"check", "dump", "build"})
        {
            SCOPED_TRACE(std::string(row.name) + ", " + command);
            std::string args = std::string(command) + " '" + row.file + "'";
            if (std::string(command) == "build")
                args += " -o '" + (dir / "out.dta").string() + "'";
            auto [code, err] = RunCat(args);
            EXPECT_EQ(code, 1);
            EXPECT_NE(err.find(row.file + ": "), std::string::npos) << err;
            EXPECT_NE(err.find(row.message), std::string::npos) << err;
            // one message, from one reading: no second attempt and no exception
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_FALSE(fs::exists(dir / "out.dta"));
        }
    {
        SCOPED_TRACE("not a data file");
        auto [code, err] = RunCat("dump '" + junk + "'");
        EXPECT_EQ(code, 1);
        EXPECT_EQ(err, junk + ": not a catalogue data file\n");
    }
    fs::remove_all(dir);
}

TEST(VexlorCatInput, AFileTheUserMayNotReadNamesTheSystemsReason)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads a file of mode 000";
    std::string file = TempPath("locked.txt");
    std::ofstream(file) << "type L\n";
    chmod(file.c_str(), 0);
    for (const char *command : {"check", "dump"})
    {
        SCOPED_TRACE(command);
        auto [code, err] = RunCat(std::string(command) + " '" + file + "'");
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
    }
    std::remove(file.c_str());
}
