// Every tool's standard output checked: a full device, a closed stdout and a reader that has
// gone, for each tool and each kind of output it writes. Lost output is a failure that names
// the system's reason; a broken pipe ends the tool quietly by SIGPIPE, as command-line tools
// end, even when the tool was started with SIGPIPE ignored. The tools' start and end
// (ToolMain) also turns an escaping exception into a message and 1.
#include "toolmain.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
enum OutputKind
{
    OUT_FILE,               // a regular file: everything is written
    OUT_FULL,               // /dev/full: every write fails with ENOSPC
    OUT_CLOSED,             // no stdout at all
    OUT_BROKEN_PIPE,        // a pipe whose reader has gone
};

struct ToolResult
{
    int         status;     // waitpid's status
    std::string err;        // what the tool wrote to stderr
};

// The test's own folder, removed with what the tools wrote into it when the tests end.
struct TestFolder
{
    std::string path;
    TestFolder()
    {
        const char *tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tool-output-XXXXXX";
        if (mkdtemp(tmpl.data()))
            path = tmpl;
    }
    ~TestFolder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

std::string TestDir()
{
    static TestFolder folder;
    return folder.path;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs argv with stdout as kind asks and SIGPIPE ignored, as a shell or a script may start it.
ToolResult RunWithOutput(const std::vector<std::string> &args, OutputKind kind)
{
    std::string errPath = TestDir() + "/stderr.txt", outPath = TestDir() + "/stdout.txt";
    int pipeEnds[2] = {-1, -1};
    if (kind == OUT_BROKEN_PIPE)
    {
        EXPECT_EQ(pipe(pipeEnds), 0);
        close(pipeEnds[0]);
    }
    pid_t pid = fork();
    if (pid == 0)
    {
        signal(SIGPIPE, SIG_IGN);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        close(err);
        if (kind == OUT_CLOSED)
            close(1);
        else
        {
            int out = kind == OUT_BROKEN_PIPE ? pipeEnds[1]
                      : kind == OUT_FULL      ? open("/dev/full", O_WRONLY)
                                              : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            close(out);
        }
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {status, ReadAll(errPath)};
}

void ExpectOutcome(const ToolResult &r, OutputKind kind, bool writes, const char *tool)
{
    SCOPED_TRACE("stderr: " + r.err);
    if (!writes || kind == OUT_FILE)
    {
        ASSERT_TRUE(WIFEXITED(r.status));
        EXPECT_EQ(WEXITSTATUS(r.status), 0);
        EXPECT_EQ(r.err.find("cannot write"), std::string::npos);
        return;
    }
    if (kind == OUT_BROKEN_PIPE)
    {
        ASSERT_TRUE(WIFSIGNALED(r.status)) << "ended with " << WEXITSTATUS(r.status);
        EXPECT_EQ(WTERMSIG(r.status), SIGPIPE);
        EXPECT_EQ(r.err, "");
        return;
    }
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_NE(r.err.find(std::string(tool) + ": "), std::string::npos);
    EXPECT_NE(r.err.find(kind == OUT_FULL ? "No space left on device" : "Bad file descriptor"), std::string::npos);
}
}

TEST(ToolOutput, LostOutputFailsWithItsReasonAndABrokenPipeEndsQuietly)
{
    const std::string dir = TestDir();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/print.vxs") << "key ENTER\nprint 1025\n";
    struct Row
    {
        const char              *name;
        const char              *tool;      // the name it gives its messages
        std::vector<std::string> args;
        bool                     writes;    // it writes to stdout
    };
    const Row rows[] = {
        {"vexlor-cat --help", "vexlor-cat", {VEXLOR_CAT_TOOL, "--help"}, true},
        {"vexlor-cat check", "vexlor-cat", {VEXLOR_CAT_TOOL, "check", VEXLOR_CATALOGUE_SOURCE}, true},
        // the whole catalogue as source: many buffers' worth, most written before the end
        {"vexlor-cat dump", "vexlor-cat", {VEXLOR_CAT_TOOL, "dump", VEXLOR_RUN_DIR "/Vexlor.Dta"}, true},
        {"vexlor-cat build", "vexlor-cat", {VEXLOR_CAT_TOOL, "build", VEXLOR_CATALOGUE_SOURCE, "-o", dir + "/out.dta"},
         false},
        {"vexlor-drive print", "vexlor-drive", {VEXLOR_DRIVE_TOOL, "--dir", VEXLOR_RUN_DIR, dir + "/print.vxs"}, true},
        {"vexlor-soak summary", "vexlor-soak",
         {VEXLOR_SOAK_TOOL, "--drive", VEXLOR_DRIVE_TOOL, "--dir", VEXLOR_RUN_DIR, "--scripts", "1", "--actions", "4",
          "--keep", dir + "/faults"},
         true},
        {"pmdemo", "pmdemo", {PMDEMO_HEADLESS_TOOL, "--exit-after-first-frame"}, false},
        {"vexlor-convert", "vexlor-convert", {VEXLOR_CONVERT_TOOL, "--dir", VEXLOR_RUN_DIR, "1", "m", "ft"}, true},
        {"vexlor-convert table", "vexlor-convert", {VEXLOR_CONVERT_TOOL, "--dir", VEXLOR_RUN_DIR, "1", "m"}, true},
        {"vexlor-convert --help", "vexlor-convert", {VEXLOR_CONVERT_TOOL, "--help"}, true},
    };
    const struct { OutputKind kind; const char *name; } kinds[] = {
        {OUT_FILE, "a regular file"},
        {OUT_FULL, "a full device"},
        {OUT_CLOSED, "a closed stdout"},
        {OUT_BROKEN_PIPE, "a broken pipe"},
    };
    for (const Row &row : rows)
        for (const auto &k : kinds)
        {
            SCOPED_TRACE(std::string(row.name) + " to " + k.name);
            ExpectOutcome(RunWithOutput(row.args, k.kind), k.kind, row.writes, row.tool);
        }
}

TEST(ToolOutput, AFileNamedAsOutputIsCheckedToo)
{
    ToolResult r = RunWithOutput({PMDEMO_HEADLESS_TOOL, "--exit-after-first-frame", "--layout", "/dev/full"}, OUT_FILE);
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_NE(r.err.find("pmdemo: cannot write the layout to /dev/full: No space left on device"), std::string::npos)
        << r.err;
}

namespace
{
int ThrowsBadAlloc(int, char **) { throw std::bad_alloc(); }
int ThrowsRuntimeError(int, char **) { throw std::runtime_error("a vector index out of range"); }
int ThrowsInt(int, char **) { throw 7; }
int WritesAndSucceeds(int, char **)
{
    fputs("some output\n", stdout);
    return 0;
}
}

TEST(ToolOutputDeathTest, AnEscapingExceptionIsNamedAndEndsWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char name[] = "tool";
    char *argv[] = {name, nullptr};
    EXPECT_EXIT(exit(ToolMain("some-tool", ThrowsBadAlloc, 1, argv)), testing::ExitedWithCode(1),
                "some-tool: out of memory");
    EXPECT_EXIT(exit(ToolMain("some-tool", ThrowsRuntimeError, 1, argv)), testing::ExitedWithCode(1),
                "some-tool: internal fault: a vector index out of range");
    EXPECT_EXIT(exit(ToolMain("some-tool", ThrowsInt, 1, argv)), testing::ExitedWithCode(1),
                "some-tool: internal fault");
    EXPECT_EXIT(
        {
            int full = open("/dev/full", O_WRONLY);
            dup2(full, 1);
            exit(ToolMain("some-tool", WritesAndSucceeds, 1, argv));
        },
        testing::ExitedWithCode(1), "some-tool: cannot write the output: No space left on device");
}
