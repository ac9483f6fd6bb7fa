// vexlor-soak's long run on a real display: the program itself on a private Xvfb, driven
// with xdotool (keys, clicks inside the main window, typed texts) and, among the actions,
// hostile clipboard owners whose clipboard the program is made to read. The run ends with
// SIGTERM, which must end the program within a few seconds with 143; a crash, a sanitizer
// report, a program that stops taking input, or one that does not end is a fault.
#include "soak.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using SxRng = std::mt19937_64;
using SxClock = std::chrono::steady_clock;

// The owner's modes, each with its options: the text at once, never, late, in pieces for
// ever (8 and 32 bits), dripping, stalled, of a wrong type, or large.
static const char *const SX_OWNER_MODES[][3] = {
    {"plain", nullptr, nullptr},  {"silent", nullptr, nullptr}, {"slow", "--delay", "1500"},
    {"incr8", nullptr, nullptr},  {"incr32", nullptr, nullptr}, {"drip", nullptr, nullptr},
    {"stall", nullptr, nullptr},  {"wrongtype", nullptr, nullptr}, {"big", "--size", "4194304"},
};
// Keys of the main window and its dialogs; none that closes the main window (Alt+F4, or the
// system menu, whose walk may end on Close).
static const char *const SX_KEYS[] = {
    "Tab", "shift+Tab", "Return", "Escape", "F1", "Up", "Down", "Left", "Right", "Home", "End",
    "Page_Up", "Page_Down", "BackSpace", "Delete", "space", "ctrl+Insert", "shift+Insert", "ctrl+v",
    "ctrl+c", "ctrl+a", "shift+End", "shift+Home", "a", "m", "k",
};
// (none begins with '-', which xdotool would take for an option)
static const char *const SX_TEXTS[] = {"1", "2.5", "3e-2", "0.001", "12345678901234567890", "x", ".", "9e999", "1,5"};
static const int SX_BATCH = 40;             // actions given to one xdotool
static const int SX_OWNER_EVERY = 400;      // actions between two hostile owners, about
static const int SX_PROBE_EVERY = 10;       // batches between two checks that the program answers

struct SxState
{
    const SoakOptions *o;
    std::string work;
    std::string display;            // ":N"
    pid_t       xvfb = 0;
    pid_t       app = 0;
    std::vector<pid_t> owners;      // owners that may still run
    long        processes = 0;      // processes started: the program, owners, xdotool
    long        ownersStarted = 0;
    int         appStatus = 0;
    bool        appEnded = false;
    long        x = 0, y = 0, width = 0, height = 0;  // the main window on the screen
};

static int SxPick(SxRng &rng, int n)
{
    return (int)(rng() % (uint64_t)n);
}

static std::string SxReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts argv with DISPLAY set to the private server, in dir when given, stdout and stderr
// to the files given ("" for /dev/null). 0 when it cannot be started.
static pid_t SxSpawn(SxState *st, const std::vector<std::string> &argv, const std::string &out,
                     const std::string &err, const char *dir = nullptr)
{
    pid_t pid = fork();
    if (pid != 0)
    {
        if (pid > 0)
            st->processes++;
        return pid > 0 ? pid : 0;
    }
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    int o = out.empty() ? null : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = err.empty() ? null : open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (null < 0 || o < 0 || e < 0 || (dir && chdir(dir) != 0))
        _exit(127);
    dup2(null, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (!st->display.empty())
        setenv("DISPLAY", st->display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits for pid at most seconds; true with *status when it ended, false when it still runs.
static bool SxWait(pid_t pid, double seconds, int *status)
{
    auto until = SxClock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        if (SxClock::now() > until)
            return false;
        usleep(5000);
    }
}

static void SxKill(pid_t pid)
{
    int status;
    if (pid <= 0 || waitpid(pid, &status, WNOHANG) == pid)
        return;
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// Runs xdotool with args, stdout into *out when given. "" when it did all; otherwise why not:
// it failed (its message), or it took more than seconds (the program not taking input holds
// it).
static std::string SxXdotool(SxState *st, const std::vector<std::string> &args, double seconds,
                             std::string *out = nullptr)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string outPath = st->work + "/xdotool.out", errPath = st->work + "/xdotool.err";
    unlink(errPath.c_str());
    pid_t pid = SxSpawn(st, argv, out ? outPath : "", errPath);
    int status = 0;
    if (!pid)
        return "xdotool could not be started";
    if (!SxWait(pid, seconds, &status))
    {
        SxKill(pid);
        return "xdotool did not end within " + std::to_string((int)seconds) + " s";
    }
    if (out)
        *out = SxReadText(outPath);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    std::string err = SxReadText(errPath);
    return "xdotool failed: " + (err.empty() ? std::string("no message") : err.substr(0, err.find('\n')));
}

// Starts Xvfb on a display it chooses itself and reports once it takes connections.
static bool SxStartServer(SxState *st)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0)
    {
        setpgid(0, 0);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-screen", "0", "1024x768x24", "-noreset", "-nolisten", "tcp", "-displayfd",
               fd.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return false;
    }
    st->xvfb = pid;
    st->processes++;
    std::string number;
    struct pollfd p = {fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0)
    {
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, (size_t)n);
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos)
        return false;
    st->display = ":" + number.substr(0, number.find('\n'));
    return true;
}

// Starts the program in the run folder and clicks its splash away; finds the main window.
static std::string SxStartProgram(SxState *st)
{
    st->app = SxSpawn(st, {st->o->x11}, "", st->work + "/program.txt", st->o->dir.c_str());
    if (!st->app)
        return "the program could not be started";
    std::string out;
    std::string pid = std::to_string(st->app);
    if (!SxXdotool(st, {"search", "--sync", "--onlyvisible", "--pid", pid}, 30, &out).empty() || out.empty())
        return "the splash did not appear";
    std::string splash = out.substr(0, out.find('\n'));
    SxXdotool(st, {"mousemove", "--window", splash, "20", "20", "click", "1"}, 10);
    if (!SxXdotool(st, {"search", "--sync", "--onlyvisible", "--name", "^Tarnovelquimbrastone$"}, 30, &out).empty() ||
        out.empty())
        return "the main window did not appear";
    std::string main = out.substr(0, out.find('\n'));
    if (!SxXdotool(st, {"getwindowgeometry", "--shell", main}, 10, &out).empty())
        return "the main window's place is unknown";
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        long v = atol(line.c_str() + line.find('=') + 1);
        if (line.rfind("X=", 0) == 0) st->x = v;
        else if (line.rfind("Y=", 0) == 0) st->y = v;
        else if (line.rfind("WIDTH=", 0) == 0) st->width = v;
        else if (line.rfind("HEIGHT=", 0) == 0) st->height = v;
    }
    return st->width > 0 && st->height > 0 ? "" : "the main window has no size";
}

// The program's resident memory in kB; 0 when it cannot be read.
static long SxResidentKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return atol(line.c_str() + 6);
    return 0;
}

// A hostile owner takes the clipboard; the program is made to paste from it.
static void SxOwnerRound(SxState *st, SxRng &rng, std::vector<std::string> *args)
{
    const char *const *mode = SX_OWNER_MODES[SxPick(rng, sizeof SX_OWNER_MODES / sizeof SX_OWNER_MODES[0])];
    std::vector<std::string> argv = {st->o->owner, "--lifetime", "8"};
    if (mode[1])
        argv.insert(argv.end(), {mode[1], mode[2]});
    argv.push_back(mode[0]);
    std::string log = st->work + "/owner.txt";
    pid_t owner = SxSpawn(st, argv, log, st->work + "/owners.txt");
    if (!owner)
        return;
    st->owners.push_back(owner);
    st->ownersStarted++;
    for (int i = 0; i < 200 && SxReadText(log).find("ready\n") == std::string::npos; i++)
        usleep(10000);
    // the source field, then Ctrl+V and Shift+Ins
    long fx = st->x + 3 + 68 * (st->width - 6) / 256, fy = st->y + st->height - 3 - 82 * 2;
    args->insert(args->end(), {"mousemove", std::to_string(fx), std::to_string(fy), "click", "1", "key", "ctrl+v",
                               "key", "shift+Insert"});
}

static void SxAction(SxState *st, SxRng &rng, std::vector<std::string> *args)
{
    int kind = SxPick(rng, 100);
    if (kind < 50)
        args->insert(args->end(), {"key", SX_KEYS[SxPick(rng, sizeof SX_KEYS / sizeof SX_KEYS[0])]});
    else if (kind < 85)
        args->insert(args->end(), {"mousemove", std::to_string(st->x + SxPick(rng, (int)st->width)),
                                   std::to_string(st->y + SxPick(rng, (int)st->height)), "click", "1"});
    else
        args->insert(args->end(), {"type", "--delay", "0", SX_TEXTS[SxPick(rng, sizeof SX_TEXTS / sizeof SX_TEXTS[0])]});
}

// Owners whose lifetime ended or who lost the clipboard are reaped.
static void SxReapOwners(SxState *st)
{
    for (size_t i = 0; i < st->owners.size();)
    {
        int status;
        if (waitpid(st->owners[i], &status, WNOHANG) == st->owners[i])
            st->owners.erase(st->owners.begin() + (ptrdiff_t)i);
        else
            i++;
    }
}

static bool SxAppEnded(SxState *st)
{
    if (!st->appEnded && waitpid(st->app, &st->appStatus, WNOHANG) == st->app)
        st->appEnded = true;
    return st->appEnded;
}

static std::string SxEndedFault(const SxState *st)
{
    if (WIFSIGNALED(st->appStatus))
        return std::string("crash: ") + strsignal(WTERMSIG(st->appStatus));
    return "the program ended with " + std::to_string(WEXITSTATUS(st->appStatus)) + " in the middle of the run";
}

// Whether the program still answers: the source field's text, selected, makes the program
// the owner of the text last selected (PRIMARY), and it must then answer another program's
// request for that selection's targets. xdotool alone cannot tell: the X server takes its
// input whether or not the program reads it. The hostile owners hold only the clipboard, so
// PRIMARY is the program's from its first selection on, whatever window has the keyboard
// later; a few tries, since a dialog may need more than Esc to close before the first.
static bool SxAnswers(SxState *st)
{
    long fx = st->x + 3 + 68 * (st->width - 6) / 256, fy = st->y + st->height - 3 - 82 * 2;
    for (int attempt = 0; attempt < 3; attempt++)
    {
        SxXdotool(st, {"key", "Escape", "key", "Escape", "mousemove", std::to_string(fx), std::to_string(fy), "click",
                       "1", "type", "1", "key", "ctrl+a"},
                  30);
        std::string out = st->work + "/targets.txt";
        pid_t xclip = SxSpawn(st, {"xclip", "-o", "-selection", "primary", "-t", "TARGETS"}, out, "");
        int status = 0;
        if (!xclip)
            return false;
        if (!SxWait(xclip, 5, &status))
            SxKill(xclip);
        if (SxReadText(out).find("text/plain") != std::string::npos)
            return true;
    }
    return false;
}

// The program's visible windows, one line each (id, title, place), for a report.
static std::string SxDescribeWindows(SxState *st)
{
    std::string ids, text;
    SxXdotool(st, {"search", "--onlyvisible", "--pid", std::to_string(st->app)}, 10, &ids);
    std::istringstream lines(ids);
    for (std::string id; std::getline(lines, id);)
    {
        std::string name, place;
        SxXdotool(st, {"getwindowname", id}, 10, &name);
        SxXdotool(st, {"getwindowgeometry", id}, 10, &place);
        for (char &c : place)
            if (c == '\n')
                c = ' ';
        text += "window " + id + " \"" + name.substr(0, name.find('\n')) + "\" " + place + "\n";
    }
    return text;
}

// The actions, batch by batch; a fault, or "" when the program took them all.
static std::string SxDrive(SxState *st, long *actions, long *rssEarly)
{
    SxRng rng(st->o->seed);
    long nextOwner = SX_OWNER_EVERY / 2, batches = 0;
    while (*actions < st->o->longActions)
    {
        std::vector<std::string> args;
        for (int i = 0; i < SX_BATCH && *actions < st->o->longActions; i++, (*actions)++)
        {
            if (!st->o->owner.empty() && *actions >= nextOwner)
            {
                SxOwnerRound(st, rng, &args);
                nextOwner = *actions + SX_OWNER_EVERY / 2 + SxPick(rng, SX_OWNER_EVERY);
            }
            SxAction(st, rng, &args);
        }
        // A batch takes well under a second; a read of a hostile clipboard may hold the
        // program for its deadline of a few seconds, twice in one batch.
        std::string failed = SxXdotool(st, args, 30);
        if (SxAppEnded(st))
            return SxEndedFault(st);
        if (!failed.empty())
            return "the program stopped taking input (" + failed + ")";
        if (++batches % SX_PROBE_EVERY == 0 && !SxAnswers(st))
        {
            if (SxAppEnded(st))
                return SxEndedFault(st);
            return "the program does not answer a request for its selection; its windows:\n" + SxDescribeWindows(st)
                   + "the last owner said:\n" + SxReadText(st->work + "/owner.txt");
        }
        SxReapOwners(st);
        if (!*rssEarly && *actions >= st->o->longActions / 10)
            *rssEarly = SxResidentKb(st->app);
    }
    return "";
}

int SoakX11Long(const SoakOptions &o, const std::string &work)
{
    SxState st;
    st.o = &o;
    st.work = work;
    auto begin = SxClock::now();
    std::string fault;
    long actions = 0, rssEarly = 0, rssEnd = 0;
    if (!SxStartServer(&st))
    {
        fprintf(stderr, "vexlor-soak: Xvfb did not start (scripts/deps.sh test installs it)\n");
        SxKill(st.xvfb);
        return 2;
    }
    fault = SxStartProgram(&st);
    if (fault.empty())
        fault = SxDrive(&st, &actions, &rssEarly);
    if (fault.empty())
    {
        rssEnd = SxResidentKb(st.app);
        // A signal that ends the program ends it at once, whatever it was doing.
        kill(st.app, SIGTERM);
        if (!SxWait(st.app, 5, &st.appStatus))
            fault = "the program did not end within 5 s of SIGTERM";
        else if (!WIFEXITED(st.appStatus) || WEXITSTATUS(st.appStatus) != 128 + SIGTERM)
            fault = WIFSIGNALED(st.appStatus) ? std::string("crash at SIGTERM: ") + strsignal(WTERMSIG(st.appStatus))
                                              : "the program ended with " + std::to_string(WEXITSTATUS(st.appStatus))
                                                    + " on SIGTERM, not 143";
        st.appEnded = true;
    }
    std::string report = SxReadText(work + "/program.txt");
    if (fault.empty() && (report.find("Sanitizer") != std::string::npos || report.find("runtime error:") != std::string::npos))
        fault = "sanitizer report";
    if (!st.appEnded)
        SxKill(st.app);
    for (pid_t owner : st.owners)
        SxKill(owner);
    SxKill(st.xvfb);
    for (const char *name : {"/program.txt", "/owner.txt", "/owners.txt", "/xdotool.out", "/xdotool.err", "/targets.txt"})
        unlink((work + name).c_str());
    if (!fault.empty())
    {
        std::string kept = o.keep + "/soak-x11-" + std::to_string(o.seed) + ".txt";
        std::ofstream(kept, std::ios::binary) << fault << "\n" << report;
        fprintf(stderr, "vexlor-soak: X11 run: %s after %ld actions (report kept as %s)\n", fault.c_str(), actions,
                kept.c_str());
    }
    double seconds = std::chrono::duration<double>(SxClock::now() - begin).count();
    printf("vexlor-soak: seed %llu: X11 run of %ld actions in one process in %.0f s, %ld hostile clipboard owners, "
           "%ld processes started; resident memory %.1f MB after a tenth, %.1f MB at the end; %d faults\n",
           (unsigned long long)o.seed, actions, seconds, st.ownersStarted, st.processes, rssEarly / 1024.0,
           rssEnd / 1024.0, fault.empty() ? 0 : 1);
    return fault.empty() ? 0 : 1;
}
