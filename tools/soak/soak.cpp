// vexlor-soak: writes random vexlor-drive scripts from a seed and runs them, several at once,
// each with a time limit. A script that makes the program crash, hang, or print a sanitizer
// report is kept beside the report it caused, shrunk by dropping lines while the same fault
// remains, and named in the summary.
//
//   vexlor-soak --drive PATH --dir RUNDIR [--seed N] [--scripts N | --minutes M]
//               [--jobs J] [--timeout SECONDS] [--actions N] [--keep DIR]
//   vexlor-soak --drive PATH --dir RUNDIR --replay DIR
//   vexlor-soak --drive PATH --dir RUNDIR --long ACTIONS [--seed N] [--timeout SECONDS]
//   vexlor-soak --x11 PROGRAM --dir RUNDIR --long ACTIONS [--owner HOSTILE_OWNER] [--seed N]
//
// --replay runs every script of DIR (the faults found before, kept as fixtures) once and
// reports those that still find a fault.
//
// --long runs one script of about ACTIONS actions in one process, opening and closing every
// kind of window again and again, after a short run of the same kind: each must end with no
// window, presentation space or bitmap left, and the long run's heap may not grow more than
// the short one's by more than --heap-slack MB (default 4): what grows with the length of a
// run is a leak, however tidy each step looks. With --x11 the long run is the program itself
// on a private Xvfb, driven with xdotool, with the hostile clipboard owner's modes among its
// actions (see x11.cpp).
//
// Exit status 0 when no script found a fault, 1 when one did, 2 for a bad command line.
#include <algorithm>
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

#include "resid.h"
#include "soak.h"
#include "toolmain.h"


// ---------------------------------------------------------------------------------------
// Writing scripts

using SkRng = std::mt19937_64;

static int SkPick(SkRng &rng, int n)
{
    return (int)(rng() % (uint64_t)n);
}

template <typename T, size_t N> static const T &SkOneOf(SkRng &rng, const T (&items)[N])
{
    return items[SkPick(rng, (int)N)];
}

// A script's click on a control, as a literal: "click " and the id's digits.
#define SK_ID_TEXT(id) #id
#define SK_CLICK(id)   "click " SK_ID_TEXT(id)

// The main window's controls, and the first term buttons.
static const int SK_CONTROLS[] = {
    ID_TYPE_BUTTON,    ID_SOURCE_VALUE,   ID_SOURCE_DERIV,   ID_PASTE,          ID_TARGET_VALUE,
    ID_TARGET_DERIV,   ID_COPY,           ID_SAMPLE,         ID_FIRST_TERM,     ID_FIRST_TERM + 1,
    ID_FIRST_TERM + 2, ID_FIRST_TERM + 3, ID_FIRST_TERM + 4,
};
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
static std::string SkText(SkRng &rng)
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

// Where the wheel matters on the 1024x768 desktop (pixels, origin lower left): the lists of
// the pickers, which open over the main window, and the text of the help window.
struct SkArea
{
    int x, y, cx, cy;
};
static const SkArea SK_PICKER_LISTS = {40, 10, 430, 330};
static const SkArea SK_HELP_TEXT = {600, 10, 385, 260};
static const SkArea SK_DESKTOP = {0, 0, 1024, 768};

// A turn of the wheel at a point of the area: up or down, or a tilt, with or without Shift or
// Ctrl, one notch or several.
static std::string SkWheel(SkRng &rng, const SkArea &area)
{
    static const char *const mods[] = {"", "", "", "", "", "SHIFT+", "SHIFT+", "CTRL+"};
    static const char *const dirs[] = {"UP", "DOWN", "UP", "DOWN", "UP", "DOWN", "LEFT", "RIGHT"};
    std::string line = "wheel " + std::to_string(area.x + SkPick(rng, area.cx)) + " "
                       + std::to_string(area.y + SkPick(rng, area.cy)) + " " + SkOneOf(rng, mods) + SkOneOf(rng, dirs);
    switch (SkPick(rng, 4))
    {
    case 0:
        return line;
    case 1:
        return line + " 100";                               // the most one command turns
    default:
        return line + " " + std::to_string(1 + SkPick(rng, 10));
    }
}

// Appends one action of one or a few commands.
static void SkAction(SkRng &rng, std::vector<std::string> *lines)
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
        lines->push_back(SK_CLICK(ID_PASTE));            // paste it
    }
    else if (kind < 86)
    {
        // A picker: opened, a row chosen by keys, by the pointer or by its text, then OK
        // or Cancel.
        static const int openers[] = {ID_TYPE_BUTTON, ID_SOURCE_DERIV,   ID_TARGET_DERIV,
                                      ID_FIRST_TERM,  ID_FIRST_TERM + 1, ID_FIRST_TERM + 2};
        lines->push_back("click " + std::to_string(SkOneOf(rng, openers)));
        switch (SkPick(rng, 4))
        {
        case 3:                                 // the list scrolled by the wheel, then keys
            for (int i = SkPick(rng, 4); i >= 0; i--)
                lines->push_back(SkWheel(rng, SK_PICKER_LISTS));
            if (SkPick(rng, 2))
                lines->push_back(std::string("key ") + SkOneOf(rng, SK_KEYS));
            break;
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
        {
            lines->push_back("key F1");
            for (int i = SkPick(rng, 4) - 1; i >= 0; i--)
                lines->push_back(SkWheel(rng, SK_HELP_TEXT));
        }
        lines->push_back(SkPick(rng, 2) ? "key ESC" : "wait 10000");
    }
    else if (kind < 93)
        lines->push_back(SkPick(rng, 2) ? "wait 10000" : "wait " + std::to_string(SkPick(rng, 500)));
    else if (kind < 96)
        lines->push_back(SkWheel(rng, SK_DESKTOP));       // over whatever is there
    else
        lines->push_back(SK_CLICK(ID_COPY));             // copy
}

// The script of one index of a seed: always the same lines for the same pair.
static std::vector<std::string> SkScript(uint64_t seed, uint64_t index, int actions)
{
    std::seed_seq seq{(uint32_t)seed, (uint32_t)(seed >> 32), (uint32_t)index, (uint32_t)(index >> 32)};
    SkRng rng(seq);
    std::vector<std::string> lines;
    if (SkPick(rng, 4))
        lines.push_back("key ENTER");                    // usually close the splash at once
    int n = actions / 2 + SkPick(rng, actions + 1);
    while ((int)lines.size() < n)
        SkAction(rng, &lines);
    return lines;
}

// The openers of every kind of window over the main window, each closed again at once: the
// pickers (quantity type, both derivations, a term), the system menu, the About box and the
// help window; the lists and the help text are turned by the wheel on the way (a point that
// the lists of these pickers cover).
static const char *const SK_WINDOW_ROUNDS[][3] = {
    {SK_CLICK(ID_TYPE_BUTTON), "wheel 250 200 DOWN 3", "key ESC"},
    {SK_CLICK(ID_SOURCE_DERIV), "key ENTER", nullptr},
    {SK_CLICK(ID_TARGET_DERIV), "wheel 250 200 DOWN", "key ESC"},      // three rows: nothing to scroll
    {SK_CLICK(ID_FIRST_TERM), "wheel 250 200 SHIFT+UP 2", "key ENTER"},
    {"key ALT+SPACE", "key ESC", nullptr},
    {"key ALT+SPACE", "key UP", "key ENTER"},       // About..., the last item
    {"key ESC", nullptr, nullptr},                   // closes the About box
    {"key F1", "wheel 790 150 DOWN 5", "key ESC"},
};

// The long run's script: random actions as in the short scripts, and after every few a
// round of SK_WINDOW_ROUNDS, so that every kind of window opens and closes thousands of
// times.
static std::vector<std::string> SkLongScript(uint64_t seed, long actions)
{
    std::seed_seq seq{(uint32_t)seed, (uint32_t)(seed >> 32), 0x10e6u};
    SkRng rng(seq);
    std::vector<std::string> lines = {"key ENTER"};
    size_t round = 0;
    while ((long)lines.size() < actions)
    {
        // The run must last: no action that may close the main window (Alt+F4, or a walk
        // through the system menu that may end on Close).
        for (int i = 0; i < 8;)
        {
            std::vector<std::string> action;
            SkAction(rng, &action);
            if (std::any_of(action.begin(), action.end(), [](const std::string &l) {
                    return l == "key ALT+F4" || l == "key ALT+SPACE";
                }))
                continue;
            lines.insert(lines.end(), action.begin(), action.end());
            i++;
        }
        for (const char *line : SK_WINDOW_ROUNDS[round++ % (sizeof SK_WINDOW_ROUNDS / sizeof SK_WINDOW_ROUNDS[0])])
            if (line)
                lines.push_back(line);
    }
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

static pid_t SkStart(const SoakOptions &o, const std::string &script, const std::string &report,
                     const std::string &counts = "")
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
    if (!counts.empty())
        execl(o.drive.c_str(), o.drive.c_str(), "--dir", o.dir.c_str(), "--keep-going", "--counts", counts.c_str(),
              script.c_str(), (char *)nullptr);
    else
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

// Runs one script to its end and judges it; for shrinking, replays and the long run. With
// counts, vexlor-drive writes there what was left at the end.
static SkOutcome SkRunOnce(const SoakOptions &o, const std::vector<std::string> &lines, const std::string &base,
                           const std::string &counts = "")
{
    SkRun run = {0, 0, std::chrono::steady_clock::now(), base + ".vxs", base + ".txt", lines, false};
    SkWriteLines(run.script, lines);
    run.pid = SkStart(o, run.script, run.report, counts);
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

// ---------------------------------------------------------------------------------------
// The long run

struct SkCounts
{
    long      commands = -1;        // -1: the file was not written
    long      commandsRun = 0;      // fewer than commands: the program ended before the script
    long      windows = 0, presentationSpaces = 0, bitmaps = 0;
    long long heapGrowth = 0;       // bytes
    long      maxRssKb = 0;
};

static SkCounts SkReadCounts(const std::string &path)
{
    SkCounts c;
    std::ifstream in(path);
    std::string key;
    long long value;
    while (in >> key >> value)
    {
        if (key == "commands") c.commands = (long)value;
        else if (key == "commands-run") c.commandsRun = (long)value;
        else if (key == "windows") c.windows = (long)value;
        else if (key == "presentation-spaces") c.presentationSpaces = (long)value;
        else if (key == "bitmaps") c.bitmaps = (long)value;
        else if (key == "heap-growth") c.heapGrowth = value;
        else if (key == "max-rss-kb") c.maxRssKb = (long)value;
    }
    return c;
}

// One run of the long kind, judged: a fault of the run itself, or what it left behind.
static std::string SkLongRun(const SoakOptions &o, const std::vector<std::string> &lines, const std::string &base,
                             SkCounts *counts, double *seconds)
{
    auto begin = std::chrono::steady_clock::now();
    SkOutcome out = SkRunOnce(o, lines, base, base + ".counts");
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    *counts = SkReadCounts(base + ".counts");
    unlink((base + ".counts").c_str());
    if (!out.fault.empty())
        return out.fault;
    if (counts->commands < 0)
        return "vexlor-drive wrote no counts";
    if (counts->commandsRun < counts->commands)
        return "the program ended after " + std::to_string(counts->commandsRun) + " of "
               + std::to_string(counts->commands) + " commands";
    if (counts->windows || counts->presentationSpaces || counts->bitmaps)
        return "left " + std::to_string(counts->windows) + " windows, " + std::to_string(counts->presentationSpaces)
               + " presentation spaces and " + std::to_string(counts->bitmaps) + " bitmaps at the end";
    return "";
}

// The short run, then the long one; 1 when either finds a fault. A faulty script is kept.
static int SkLong(const SoakOptions &o, const std::string &work)
{
    std::vector<std::string> lines = SkLongScript(o.seed, o.longActions);
    long shortActions = std::max(200L, o.longActions / 100);
    std::vector<std::string> shortLines(lines.begin(), lines.begin() + std::min((long)lines.size(), shortActions));
    SkCounts shortCounts, longCounts;
    double shortSeconds = 0, longSeconds = 0;
    std::string fault = SkLongRun(o, shortLines, work + "/short", &shortCounts, &shortSeconds);
    const std::vector<std::string> *faulty = &shortLines;
    if (fault.empty())
    {
        fault = SkLongRun(o, lines, work + "/long", &longCounts, &longSeconds);
        faulty = &lines;
        double grownMb = (double)(longCounts.heapGrowth - shortCounts.heapGrowth) / (1024.0 * 1024.0);
        if (fault.empty() && grownMb > o.heapSlackMb)
        {
            char text[160];
            snprintf(text, sizeof text, "the heap grew %.1f MB more in the long run than in the short one", grownMb);
            fault = text;
        }
    }
    std::string report = SkReadText(work + (faulty == &lines ? "/long.txt" : "/short.txt"));
    for (const char *name : {"/short.vxs", "/short.txt", "/long.vxs", "/long.txt"})
        unlink((work + name).c_str());
    if (!fault.empty())
    {
        std::string kept = o.keep + "/soak-long-" + std::to_string(o.seed);
        SkWriteLines(kept + ".vxs", *faulty);
        std::ofstream(kept + ".txt", std::ios::binary) << fault << "\n" << report;
        fprintf(stderr, "vexlor-soak: long run: %s (kept as %s.vxs)\n", fault.c_str(), kept.c_str());
    }
    printf("vexlor-soak: seed %llu: long run of %zu actions in one process in %.0f s (short run of %zu in %.1f s): "
           "heap grew %.0f kB (short run %.0f kB), peak memory %.0f MB; %ld windows, %ld presentation spaces, "
           "%ld bitmaps left; %d faults\n",
           (unsigned long long)o.seed, lines.size(), longSeconds, shortLines.size(), shortSeconds,
           (double)longCounts.heapGrowth / 1024.0, (double)shortCounts.heapGrowth / 1024.0,
           (double)longCounts.maxRssKb / 1024.0, longCounts.windows, longCounts.presentationSpaces,
           longCounts.bitmaps, fault.empty() ? 0 : 1);
    return fault.empty() ? 0 : 1;
}

static int SkUsage(const char *problem)
{
    if (problem)
        fprintf(stderr, "vexlor-soak: %s\n", problem);
    fprintf(stderr, "usage: vexlor-soak --drive PATH --dir RUNDIR [--seed N] [--scripts N | --minutes M]\n"
                    "                   [--jobs J] [--timeout SECONDS] [--actions N] [--keep DIR]\n"
                    "       vexlor-soak --drive PATH --dir RUNDIR --replay DIR\n"
                    "       vexlor-soak --drive PATH --dir RUNDIR --long ACTIONS [--seed N] [--timeout SECONDS]\n"
                    "                   [--heap-slack MB] [--keep DIR]\n"
                    "       vexlor-soak --x11 PROGRAM --dir RUNDIR --long ACTIONS [--owner HOSTILE_OWNER]\n"
                    "                   [--seed N] [--keep DIR]\n");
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
        else if (opt == "--long" && SkNumber(arg, 1, 1e8, &v))
            o->longActions = (long)v;
        else if (opt == "--heap-slack" && SkNumber(arg, 0, 1e6, &v))
            o->heapSlackMb = v;
        else if (opt == "--x11")
            o->x11 = arg;
        else if (opt == "--owner")
            o->owner = arg;
        else
            return SkUsage(("bad option or value: " + opt + " " + arg).c_str());
    }
    if (!o->x11.empty())
        return o->dir.empty() || o->longActions == 0 ? SkUsage("--x11 needs --dir and --long") : 0;
    if (o->drive.empty() || o->dir.empty())
        return SkUsage("--drive and --dir are needed");
    if (o->replay.empty() && o->longActions == 0 && (o->scripts > 0) == (o->minutes > 0))
        return SkUsage("give --scripts, --minutes, --replay or --long");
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
    for (const std::string &program : {o.x11.empty() ? o.drive : o.x11, o.owner})
        if (!program.empty() && access(program.c_str(), X_OK) != 0)
        {
            fprintf(stderr, "vexlor-soak: %s: %s\n", program.c_str(), strerror(errno));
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

    if (!o.replay.empty() || o.longActions > 0)
    {
        int rc = !o.x11.empty() ? SoakX11Long(o, work) : o.longActions > 0 ? SkLong(o, work) : SkReplay(o, work);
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
