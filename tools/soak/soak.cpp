// vexlor-soak: writes random vexlor-drive scripts from a seed and runs them, several at once,
// each with a time limit. A script that makes the program crash, hang, or print a sanitizer
// report is kept beside the report it caused, shrunk by dropping lines while the same fault
// remains, and named in the summary.
//
//   vexlor-soak --drive PATH --dir RUNDIR [--seed N] [--scripts N | --minutes M]
//               [--jobs J] [--timeout SECONDS] [--actions N] [--keep DIR]
//   vexlor-soak --drive PATH --dir RUNDIR --replay DIR
//
// --replay runs every script of DIR (the faults found before, kept as fixtures) once and
// reports those that still find a fault.
//
// Exit status 0 when no script found a fault, 1 when one did, 2 for a bad command line.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "toolmain.h"

struct SoakOptions
{
    std::string drive;              // the vexlor-drive program
    std::string dir;                // the run directory it starts the program in
    std::string keep = "soak-faults"; // where faulty scripts and their reports are kept
    std::string replay;             // a folder of scripts to run once each; empty: none
    uint64_t    seed = 1;
    long        scripts = 0;        // scripts to run; 0: run until minutes have passed
    double      minutes = 0;
    int         jobs = 2;           // scripts run at once
    int         timeout = 30;       // seconds a script may take before it counts as a hang
    int         actions = 120;      // commands per script, about
};

// ---------------------------------------------------------------------------------------
// Writing scripts

using SoakRng = std::mt19937_64;

static int SkPick(SoakRng &rng, int n)
{
    return (int)(rng() % (uint64_t)n);
}

template <typename T, size_t N> static const T &SkOneOf(SoakRng &rng, const T (&items)[N])
{
    return items[SkPick(rng, (int)N)];
}

// The main window's controls, and the first term buttons.
static const int SK_CONTROLS[] = {1024, 1025, 1026, 1027, 1031, 1032, 1033, 1037, 1038, 1039, 1040, 1041, 1042};
static const char *const SK_KEYS[] = {
    "TAB", "SHIFT+TAB", "ENTER", "ESC", "F1", "ALT+SPACE", "UP", "DOWN", "LEFT", "RIGHT", "HOME",
    "END", "PAGEUP", "PAGEDOWN", "BACKSPACE", "DELETE", "SPACE", "SHIFT+END", "SHIFT+HOME",
    "SHIFT+LEFT", "CTRL+INSERT", "SHIFT+INSERT", "SHIFT+DELETE", "ALT+F4", "F10", "CTRL+HOME",
};
// Rows of the shipped catalogue's pickers; a row the open picker lacks ends the script.
static const char *const SK_ROWS[] = {"Length, L", "mile, mi", "kilometre, km", "metre, m", "Root", "hour, h"};
// Characters of typed and pasted texts: digits and signs, letters, characters of code page
// 437, characters without a code page 437 form, and control characters.
static const char *const SK_VALUE_CHARS[] = {"0", "1", "2", "5", "9", ".", "-", "+", "e", "E", ","};
static const char *const SK_WIDE_CHARS[] = {"°", "µ", "²", "·", "Ω", "Å", "ñ", "é", "€", "中", "Ж", "😀", "\u200b"};

static std::string SkQuote(const std::string &text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A text to type or paste: a value, a long text, non-ASCII or control characters.
static std::string SkText(SoakRng &rng)
{
    std::string text;
    switch (SkPick(rng, 6))
    {
    case 0:
    case 1:                                     // a value, sound or nearly so
        for (int i = 1 + SkPick(rng, 10); i > 0; i--)
            text += SkOneOf(rng, SK_VALUE_CHARS);
        return text;
    case 2:                                     // long: past the field's 32 characters
        for (int i = 20 + SkPick(rng, 300); i > 0; i--)
            text += (char)('0' + SkPick(rng, 10));
        return text;
    case 3:                                     // one letter: the pickers' search
        return std::string(1, (char)('a' + SkPick(rng, 26)));
    case 4:                                     // non-ASCII
        for (int i = 1 + SkPick(rng, 12); i > 0; i--)
            text += SkPick(rng, 2) ? SkOneOf(rng, SK_WIDE_CHARS) : SkOneOf(rng, SK_VALUE_CHARS);
        return text;
    default:                                    // control characters (no line ends)
        for (int i = 1 + SkPick(rng, 8); i > 0; i--)
        {
            char c = (char)(1 + SkPick(rng, 31));
            text += c == '\n' || c == '\r' ? '\t' : c;
            if (SkPick(rng, 2))
                text += SkOneOf(rng, SK_VALUE_CHARS);
        }
        return text;
    }
}

// Appends one action of one or a few commands.
static void SkAction(SoakRng &rng, std::vector<std::string> *lines)
{
    int kind = SkPick(rng, 100);
    char buf[64];
    if (kind < 30)
        lines->push_back(std::string("key ") + SkOneOf(rng, SK_KEYS));
    else if (kind < 48)
        lines->push_back("click " + std::to_string(SkOneOf(rng, SK_CONTROLS)));
    else if (kind < 56)
    {
        snprintf(buf, sizeof buf, "click-at %d %d", SkPick(rng, 1024), SkPick(rng, 768));
        lines->push_back(buf);
    }
    else if (kind < 70)
        lines->push_back("type " + SkQuote(SkText(rng)));
    else if (kind < 76)
    {
        lines->push_back("clipboard " + SkQuote(SkText(rng)));
        lines->push_back("click 1027");                  // paste it
    }
    else if (kind < 86)
    {
        // A picker: opened, a row chosen by keys, by the pointer or by its text, then OK
        // or Cancel.
        static const int openers[] = {1024, 1026, 1032, 1038, 1039, 1040};
        lines->push_back("click " + std::to_string(SkOneOf(rng, openers)));
        switch (SkPick(rng, 3))
        {
        case 0:
            for (int i = SkPick(rng, 6); i >= 0; i--)
                lines->push_back(SkPick(rng, 3) ? std::string("key ") + SkOneOf(rng, SK_KEYS)
                                                : "type " + SkQuote(std::string(1, (char)('a' + SkPick(rng, 26)))));
            break;
        case 1:
            snprintf(buf, sizeof buf, "click-at %d %d", 300 + SkPick(rng, 424), 200 + SkPick(rng, 368));
            lines->push_back(buf);
            break;
        default:
            lines->push_back(std::string("click-row ") + SkQuote(SkOneOf(rng, SK_ROWS)));
            break;
        }
        lines->push_back(SkPick(rng, 4) ? "key ENTER" : "key ESC");
    }
    else if (kind < 91)
    {
        // The About box from the system menu, or help, closed again or left to time out.
        if (SkPick(rng, 2))
        {
            lines->push_back("key ALT+SPACE");
            for (int i = SkPick(rng, 5); i >= 0; i--)
                lines->push_back(SkPick(rng, 2) ? "key DOWN" : "key UP");
            lines->push_back("key ENTER");
        }
        else
            lines->push_back("key F1");
        lines->push_back(SkPick(rng, 2) ? "key ESC" : "wait 10000");
    }
    else if (kind < 95)
        lines->push_back(SkPick(rng, 2) ? "wait 10000" : "wait " + std::to_string(SkPick(rng, 500)));
    else
        lines->push_back("click 1033");                  // copy
}

// The script of one index of a seed: always the same lines for the same pair.
static std::vector<std::string> SkScript(uint64_t seed, uint64_t index, int actions)
{
    std::seed_seq seq{(uint32_t)seed, (uint32_t)(seed >> 32), (uint32_t)index, (uint32_t)(index >> 32)};
    SoakRng rng(seq);
    std::vector<std::string> lines;
    if (SkPick(rng, 4))
        lines.push_back("key ENTER");                    // usually close the splash at once
    int n = actions / 2 + SkPick(rng, actions + 1);
    while ((int)lines.size() < n)
        SkAction(rng, &lines);
    return lines;
}

static int SkWriteLines(const std::string &path, const std::vector<std::string> &lines)
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string &l : lines)
        out << l << '\n';
    out.close();
    return out ? 0 : 1;
}

static std::string SkReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ---------------------------------------------------------------------------------------
// Running scripts

struct SkRun
{
    pid_t       pid;
    uint64_t    index;
    std::chrono::steady_clock::time_point start;
    std::string script, report;     // the script's file and its stderr's file
    std::vector<std::string> lines;
    bool        killed;             // the time limit ran out
};

struct SkOutcome
{
    std::string fault;              // empty: no fault
    long        actions;            // commands run
    long        skipped;            // clicks that found nothing to act on
};

static pid_t SkStart(const SoakOptions &o, const std::string &script, const std::string &report)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    setpgid(0, 0);                  // the whole group is killed at the time limit
    int null = open("/dev/null", O_RDWR);
    int err = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || err < 0)
        _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execl(o.drive.c_str(), o.drive.c_str(), "--dir", o.dir.c_str(), "--keep-going", script.c_str(), (char *)nullptr);
    _exit(127);
}

// What a finished run tells: a fault, or how far the script went.
static SkOutcome SkJudge(const SkRun &run, int status)
{
    SkOutcome out = {"", (long)run.lines.size(), 0};
    std::string err = SkReadText(run.report);
    for (size_t at = err.find("(skipped)\n"); at != std::string::npos; at = err.find("(skipped)\n", at + 1))
        out.skipped++;
    if (run.killed)
        out.fault = "hang: no end within the time limit";
    else if (err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos)
        out.fault = "sanitizer report";
    else if (WIFSIGNALED(status))
        out.fault = std::string("crash: ") + strsignal(WTERMSIG(status));
    else if (WEXITSTATUS(status) == 3)
        out.fault = "hang: the program did not end after the script";
    else if (WEXITSTATUS(status) == 2)
        out.fault = "the script was refused (a fault of the soak tool)";
    else if (WEXITSTATUS(status) == 127)
        out.fault = "vexlor-drive could not be started";
    else if (WEXITSTATUS(status) != 0)
        out.fault = "the program ended with " + std::to_string(WEXITSTATUS(status));
    return out;
}

// Runs one script to its end and judges it; for shrinking.
static SkOutcome SkRunOnce(const SoakOptions &o, const std::vector<std::string> &lines, const std::string &base)
{
    SkRun run = {0, 0, std::chrono::steady_clock::now(), base + ".vxs", base + ".txt", lines, false};
    SkWriteLines(run.script, lines);
    run.pid = SkStart(o, run.script, run.report);
    int status = 0;
    for (;;)
    {
        pid_t done = waitpid(run.pid, &status, WNOHANG);
        if (done == run.pid)
            break;
        if (!run.killed && std::chrono::steady_clock::now() - run.start > std::chrono::seconds(o.timeout))
        {
            kill(-run.pid, SIGKILL);
            run.killed = true;
        }
        usleep(10000);
    }
    return SkJudge(run, status);
}

// Drops chunks of lines, halving their size, while the same fault remains; a fixed number
// of runs at most.
static std::vector<std::string> SkShrink(const SoakOptions &o, std::vector<std::string> lines,
                                         const std::string &fault, const std::string &base)
{
    int budget = 60;
    for (size_t chunk = lines.size() / 2; chunk >= 1 && budget > 0; chunk /= 2)
    {
        for (size_t at = 0; at < lines.size() && budget > 0;)
        {
            std::vector<std::string> fewer(lines.begin(), lines.begin() + (ptrdiff_t)at);
            fewer.insert(fewer.end(), lines.begin() + (ptrdiff_t)std::min(lines.size(), at + chunk), lines.end());
            budget--;
            if (!fewer.empty() && SkRunOnce(o, fewer, base).fault == fault)
                lines = fewer;
            else
                at += chunk;
        }
    }
    return lines;
}

static int SkUsage(const char *problem)
{
    if (problem)
        fprintf(stderr, "vexlor-soak: %s\n", problem);
    fprintf(stderr, "usage: vexlor-soak --drive PATH --dir RUNDIR [--seed N] [--scripts N | --minutes M]\n"
                    "                   [--jobs J] [--timeout SECONDS] [--actions N] [--keep DIR]\n"
                    "       vexlor-soak --drive PATH --dir RUNDIR --replay DIR\n");
    return 2;
}

static bool SkNumber(const char *text, double lo, double hi, double *value)
{
    char *end = nullptr;
    errno = 0;
    double v = strtod(text, &end);
    if (errno || end == text || *end || !(v >= lo && v <= hi))
        return false;
    *value = v;
    return true;
}

static int SkParse(int argc, char **argv, SoakOptions *o)
{
    for (int i = 1; i < argc; i++)
    {
        std::string opt = argv[i];
        if (i + 1 >= argc)
            return SkUsage(("'" + opt + "' needs a value").c_str());
        const char *arg = argv[++i];
        double v = 0;
        if (opt == "--drive")
            o->drive = arg;
        else if (opt == "--dir")
            o->dir = arg;
        else if (opt == "--keep")
            o->keep = arg;
        else if (opt == "--replay")
            o->replay = arg;
        else if (opt == "--seed" && SkNumber(arg, 0, 1e15, &v))
            o->seed = (uint64_t)v;
        else if (opt == "--scripts" && SkNumber(arg, 1, 1e9, &v))
            o->scripts = (long)v;
        else if (opt == "--minutes" && SkNumber(arg, 0.01, 1e6, &v))
            o->minutes = v;
        else if (opt == "--jobs" && SkNumber(arg, 1, 64, &v))
            o->jobs = (int)v;
        else if (opt == "--timeout" && SkNumber(arg, 1, 3600, &v))
            o->timeout = (int)v;
        else if (opt == "--actions" && SkNumber(arg, 1, 100000, &v))
            o->actions = (int)v;
        else
            return SkUsage(("bad option or value: " + opt + " " + arg).c_str());
    }
    if (o->drive.empty() || o->dir.empty())
        return SkUsage("--drive and --dir are needed");
    if (o->replay.empty() && (o->scripts > 0) == (o->minutes > 0))
        return SkUsage("give --scripts, --minutes or --replay");
    return 0;
}

// Runs each script of the folder once; 1 when one still finds a fault.
static int SkReplay(const SoakOptions &o, const std::string &work)
{
    DIR *dir = opendir(o.replay.c_str());
    if (!dir)
    {
        fprintf(stderr, "vexlor-soak: %s: %s\n", o.replay.c_str(), strerror(errno));
        return 2;
    }
    std::vector<std::string> names;
    while (struct dirent *e = readdir(dir))
        if (strlen(e->d_name) > 4 && strcmp(e->d_name + strlen(e->d_name) - 4, ".vxs") == 0)
            names.push_back(e->d_name);
    closedir(dir);
    int faults = 0;
    for (const std::string &name : names)
    {
        std::ifstream in(o.replay + "/" + name, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        SkOutcome out = SkRunOnce(o, lines, work + "/replay");
        if (!out.fault.empty())
        {
            fprintf(stderr, "vexlor-soak: %s: %s\n%s", name.c_str(), out.fault.c_str(),
                    SkReadText(work + "/replay.txt").c_str());
            faults++;
        }
    }
    unlink((work + "/replay.vxs").c_str());
    unlink((work + "/replay.txt").c_str());
    printf("vexlor-soak: %zu scripts replayed, %d faults\n", names.size(), faults);
    return faults ? 1 : 0;
}

static int SkMain(int argc, char **argv)
{
    SoakOptions o;
    if (int rc = SkParse(argc, argv, &o))
        return rc;
    if (access(o.drive.c_str(), X_OK) != 0)
    {
        fprintf(stderr, "vexlor-soak: %s: %s\n", o.drive.c_str(), strerror(errno));
        return 2;
    }
    if (mkdir(o.keep.c_str(), 0755) != 0 && errno != EEXIST)
    {
        fprintf(stderr, "vexlor-soak: %s: %s\n", o.keep.c_str(), strerror(errno));
        return 2;
    }
    const char *tmp = getenv("TMPDIR");
    std::string workPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexlor-soak-XXXXXX";
    char *work = workPath.data();
    if (!mkdtemp(work))
    {
        fprintf(stderr, "vexlor-soak: cannot make a working folder: %s\n", strerror(errno));
        return 2;
    }

    if (!o.replay.empty())
    {
        int rc = SkReplay(o, work);
        rmdir(work);
        return rc;
    }

    auto begin = std::chrono::steady_clock::now();
    auto timeUp = [&]() {
        return o.minutes > 0 && std::chrono::steady_clock::now() - begin > std::chrono::duration<double>(o.minutes * 60);
    };
    std::vector<SkRun> running;
    struct Fault { uint64_t index; std::string fault; std::vector<std::string> lines; };
    std::vector<Fault> faults;
    uint64_t next = 0;
    long done = 0, actions = 0, skipped = 0;
    while (!running.empty() || (o.scripts > 0 ? (long)next < o.scripts : !timeUp()))
    {
        while ((int)running.size() < o.jobs && (o.scripts > 0 ? (long)next < o.scripts : !timeUp()))
        {
            std::string base = std::string(work) + "/" + std::to_string(next);
            SkRun run = {0, next, std::chrono::steady_clock::now(), base + ".vxs", base + ".txt",
                         SkScript(o.seed, next, o.actions), false};
            next++;
            SkWriteLines(run.script, run.lines);
            run.pid = SkStart(o, run.script, run.report);
            running.push_back(run);
        }
        for (size_t i = 0; i < running.size();)
        {
            SkRun &run = running[i];
            int status = 0;
            if (waitpid(run.pid, &status, WNOHANG) != run.pid)
            {
                if (!run.killed && std::chrono::steady_clock::now() - run.start > std::chrono::seconds(o.timeout))
                {
                    kill(-run.pid, SIGKILL);
                    run.killed = true;
                }
                i++;
                continue;
            }
            SkOutcome out = SkJudge(run, status);
            done++;
            actions += out.actions;
            skipped += out.skipped;
            if (!out.fault.empty())
            {
                std::string kept = o.keep + "/soak-" + std::to_string(o.seed) + "-" + std::to_string(run.index);
                SkWriteLines(kept + ".vxs", run.lines);
                std::ofstream(kept + ".txt", std::ios::binary) << out.fault << "\n" << SkReadText(run.report);
                fprintf(stderr, "vexlor-soak: script %llu: %s (kept as %s.vxs)\n", (unsigned long long)run.index,
                        out.fault.c_str(), kept.c_str());
                faults.push_back({run.index, out.fault, run.lines});
            }
            unlink(run.script.c_str());
            unlink(run.report.c_str());
            running.erase(running.begin() + (ptrdiff_t)i);
        }
        usleep(10000);
    }

    // Shrinking runs one script at a time; the first few faults are enough to go on.
    for (size_t i = 0; i < faults.size() && i < 3; i++)
    {
        std::string base = std::string(work) + "/shrink";
        std::vector<std::string> small = SkShrink(o, faults[i].lines, faults[i].fault, base);
        std::string kept = o.keep + "/soak-" + std::to_string(o.seed) + "-" + std::to_string(faults[i].index) + "-small";
        SkWriteLines(kept + ".vxs", small);
        fprintf(stderr, "vexlor-soak: script %llu shrunk from %zu to %zu lines: %s.vxs\n",
                (unsigned long long)faults[i].index, faults[i].lines.size(), small.size(), kept.c_str());
        unlink((base + ".vxs").c_str());
        unlink((base + ".txt").c_str());
    }
    rmdir(work);

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    printf("vexlor-soak: seed %llu: %ld scripts, %ld actions in %.0f s (%ld of them clicks that found "
           "nothing to act on), %zu faults\n",
           (unsigned long long)o.seed, done, actions, seconds, skipped, faults.size());
    return faults.empty() ? 0 : 1;
}

int main(int argc, char **argv)
{
    return ToolMain("vexlor-soak", SkMain, argc, argv);
}
