// Whole-program runs: vexlor-drive runs the program's main routine on the headless backend
// in a directory of the test's making, from a script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The build's folders, found from this test program (build/<preset>/tests/ui).
static fs::path BuildDir()
{
    return fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
}

struct DriveResult
{
    int         code;           // exit code; -1 when it did not exit normally
    std::string out, err;
};

static std::string ReadAll(const fs::path &p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "vexlor-life-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        drive_ = BuildDir() / "tools" / "vexlor-drive";
        run_ = BuildDir() / "run";
        ASSERT_TRUE(fs::exists(drive_)) << drive_;
        ASSERT_TRUE(fs::exists(run_ / "Vexlor.Dta"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Provide(const char *name) { fs::copy_file(run_ / name, dir_ / name); }

    void WriteFile(const char *name, const std::string &contents)
    {
        std::ofstream(dir_ / name, std::ios::binary) << contents;
    }

    DriveResult Drive(const std::string &script)
    {
        WriteFile("test.vxs", script);
        pid_t pid = fork();
        if (pid == 0)
        {
            FILE *o = freopen((dir_ / "out.txt").c_str(), "w", stdout);
            FILE *e = freopen((dir_ / "err.txt").c_str(), "w", stderr);
            (void)o;
            (void)e;
            execl(drive_.c_str(), "vexlor-drive", "--dir", dir_.c_str(), (dir_ / "test.vxs").c_str(),
                  (char *)nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir_ / "out.txt"),
                ReadAll(dir_ / "err.txt")};
    }

    fs::path dir_, drive_, run_;
};
