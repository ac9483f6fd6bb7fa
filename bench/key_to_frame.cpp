// Times keystrokes from their press to the screen, from outside: an X client that finds a
// window by its name, follows the drawing into it (damage reports) and presses keys through
// XTEST, alternately a digit and BackSpace, so that each one changes the text of the field
// that has the focus. For each key the clock stops at the last drawing of the burst that
// follows it (the burst ends when nothing more is drawn for 150 ms), so that the value typed
// and the conversion it causes are both counted. Prints one line:
//     keys=40 median_ms=1.23 p90_ms=2.34 max_ms=3.45
// Usage: bench_key_to_frame WINDOW_NAME [KEYS]       (default 40 keys)
// Exit status 0 when every key was followed by a drawing, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static double KfNowMs(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

// The mapped top-level window whose name is name, 0 when there is none.
static Window KfFind(Display *dpy, const char *name)
{
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; i++)
    {
        XWindowAttributes a;
        char *title = nullptr;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
            XFetchName(dpy, children[i], &title) && title && strcmp(title, name) == 0)
            found = children[i];
        if (title)
            XFree(title);
    }
    if (children)
        XFree(children);
    return found;
}

// Waits for the drawing after a key pressed at t0: the time of its last damage report, or a
// negative value when nothing was drawn within two seconds.
static double KfBurst(Display *dpy, int damageEvent, double t0)
{
    double last = -1;
    for (;;)
    {
        while (XPending(dpy))
        {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == damageEvent + XDamageNotify)
                last = KfNowMs();
        }
        double now = KfNowMs();
        double until = last >= 0 ? last + 150 : t0 + 2000;
        if (now >= until)
            return last >= 0 ? last - t0 : -1;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, (int)(until - now) + 1);
    }
}

int main(int argc, char **argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: bench_key_to_frame WINDOW_NAME [KEYS]\n");
        return 2;
    }
    int keys = argc > 2 ? atoi(argv[2]) : 40;
    Display *dpy = XOpenDisplay(nullptr);
    int damageEvent, damageError, xtestEvent, xtestError, major, minor;
    if (!dpy || !XDamageQueryExtension(dpy, &damageEvent, &damageError) ||
        !XTestQueryExtension(dpy, &xtestEvent, &xtestError, &major, &minor))
    {
        fprintf(stderr, "bench_key_to_frame: no X display with the DAMAGE and XTEST extensions\n");
        return 1;
    }
    Window w = KfFind(dpy, argv[1]);
    if (!w)
    {
        fprintf(stderr, "bench_key_to_frame: no window '%s'\n", argv[1]);
        return 1;
    }
    XDamageCreate(dpy, w, XDamageReportRawRectangles);
    KeyCode digit = XKeysymToKeycode(dpy, XK_5), back = XKeysymToKeycode(dpy, XK_BackSpace);
    KfBurst(dpy, damageEvent, KfNowMs());       // what is being drawn now is not counted
    std::vector<double> times;
    for (int i = 0; i < keys; i++)
    {
        KeyCode key = i % 2 ? back : digit;
        double t0 = KfNowMs();
        XTestFakeKeyEvent(dpy, key, True, 0);
        XTestFakeKeyEvent(dpy, key, False, 0);
        XFlush(dpy);
        double ms = KfBurst(dpy, damageEvent, t0);
        if (ms < 0)
        {
            fprintf(stderr, "bench_key_to_frame: key %d drew nothing\n", i + 1);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    printf("keys=%zu median_ms=%.2f p90_ms=%.2f max_ms=%.2f\n", n, times[n / 2], times[n * 9 / 10], times[n - 1]);
    XCloseDisplay(dpy);
    return 0;
}
