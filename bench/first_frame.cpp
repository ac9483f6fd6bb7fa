// Times a program from its start to its first frame on the X display, from outside: an X
// client of its own that starts the command, follows the windows made on the root window,
// and stops the clock at the first drawing (a damage report) into a window after that window
// was mapped. Then it reads the program's peak resident memory (VmHWM, the program's own
// after exec, so this client's memory is not counted), ends it with SIGTERM unless it ended
// by itself, and prints one line:
//     first_frame_ms=12.34 peak_kb=5678
// Usage: bench_first_frame [--dir DIR] [--linger MS] COMMAND [ARGS...]
//   --dir     the folder the command starts in (the current one when not given)
//   --linger  how long the program runs on after its first frame before its peak is read
//             (default 300 ms), so that what it does right after showing it is counted
// Exit status 0 when a frame was seen, 1 otherwise (no display, no frame within 20 s).
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

static double FfNowMs(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

// A window may be gone before its damage object is made: such errors are expected.
static int FfIgnoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The program's peak resident set in kB, 0 when it cannot be read.
static long FfPeakKb(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = atol(line + 6);
    fclose(f);
    return kb;
}

// Waits up to ms for the child to end by itself; true when it did.
static bool FfWaitEnd(pid_t pid, int ms, int *status)
{
    for (int waited = 0;; waited += 5)
    {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        if (waited >= ms)
            return false;
        usleep(5000);
    }
}

int main(int argc, char **argv)
{
    const char *dir = nullptr;
    int linger = 300;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++)
    {
        if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            dir = argv[++i];
        else if (strcmp(argv[i], "--linger") == 0 && i + 1 < argc)
            linger = atoi(argv[++i]);
        else
            break;
    }
    if (i >= argc)
    {
        fprintf(stderr, "usage: bench_first_frame [--dir DIR] [--linger MS] COMMAND [ARGS...]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
    {
        fprintf(stderr, "bench_first_frame: no X display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError))
    {
        fprintf(stderr, "bench_first_frame: the display has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(FfIgnoreErrors);
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    double t0 = FfNowMs();
    pid_t pid = fork();
    if (pid < 0)
    {
        perror("bench_first_frame: fork");
        return 1;
    }
    if (pid == 0)
    {
        close(ConnectionNumber(dpy));
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0)
        {
            dup2(devnull, STDOUT_FILENO);
            close(devnull);
        }
        if (dir && chdir(dir) != 0)
        {
            perror("bench_first_frame: chdir");
            _exit(127);
        }
        execvp(argv[i], argv + i);
        perror("bench_first_frame: exec");
        _exit(127);
    }

    std::set<Window> mapped;
    double frame = -1;
    int status = 0;
    bool ended = false;
    while (frame < 0)
    {
        if (!XPending(dpy))
        {
            XFlush(dpy);
            pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
            if (FfNowMs() - t0 > 20000)
                break;
            if (poll(&pfd, 1, 50) == 0)
            {
                if (waitpid(pid, &status, WNOHANG) == pid)
                {
                    ended = true;
                    break;
                }
                continue;
            }
        }
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root)
            XDamageCreate(dpy, e.xcreatewindow.window, XDamageReportNonEmpty);
        else if (e.type == MapNotify && e.xmap.event == root)
            mapped.insert(e.xmap.window);
        else if (e.type == damageEvent + XDamageNotify)
        {
            const XDamageNotifyEvent *d = (const XDamageNotifyEvent *)&e;
            if (mapped.count(d->drawable))
                frame = FfNowMs() - t0;
        }
    }

    long peak = 0;
    if (frame >= 0 && !FfWaitEnd(pid, linger, &status))
    {
        peak = FfPeakKb(pid);
        kill(pid, SIGTERM);
        if (!FfWaitEnd(pid, 5000, &status))
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    else if (!ended && frame < 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    XCloseDisplay(dpy);
    if (frame < 0)
    {
        fprintf(stderr, "bench_first_frame: %s showed no frame\n", argv[i]);
        return 1;
    }
    if (peak == 0)
    {
        fprintf(stderr, "bench_first_frame: %s ended before its peak memory could be read\n", argv[i]);
        return 1;
    }
    printf("first_frame_ms=%.2f peak_kb=%ld\n", frame, peak);
    return 0;
}
