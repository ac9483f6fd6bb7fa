// Ending on a signal: SIGTERM, SIGINT and SIGHUP become a request to end the program, a
// WM_QUIT that every message loop honours, whatever the program is doing or waiting for.
// The handler only notes the signal and writes a byte to a pipe; a watcher thread, which
// never takes the signals itself, hears the byte and wakes the backend's wait, so that a
// signal cannot be lost while the program sleeps in it.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "wininternal.h"

static const int SIG_ENDING[] = {SIGTERM, SIGINT, SIGHUP};
enum { SIG_COUNT = sizeof SIG_ENDING / sizeof SIG_ENDING[0] };

static volatile sig_atomic_t SigCaught;         // the first ending signal; 0 when none came
static volatile sig_atomic_t SigStopping;       // the watcher is asked to end
static bool                  SigPosted;         // SigCaught has become a WM_QUIT
static int                   SigPipe[2] = {-1, -1};
static pthread_t             SigWatcher;
static bool                  SigWatching;
static bool                  SigInstalled[SIG_COUNT];
static struct sigaction      SigPrevious[SIG_COUNT];
static void                (*SigWake)(void);    // the backend's wake; null while not started

static void SigHandler(int sig)
{
    int saved = errno;
    if (!SigCaught)
        SigCaught = sig;
    if (SigPipe[1] >= 0)
    {
        ssize_t n = write(SigPipe[1], "", 1);
        (void)n;
    }
    errno = saved;
}

static void *SigWatch(void *)
{
    for (;;)
    {
        char c;
        ssize_t n = read(SigPipe[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || SigStopping)
            return nullptr;
        SigWake();
    }
}

void PmSignalsStart(void (*wake)(void))
{
    SigCaught = 0;
    SigStopping = 0;
    SigPosted = false;
    SigWake = wake;
    // A backend whose wait cannot be woken (the in-memory one never sleeps) needs no
    // watcher: the handler's note is seen when the loop next looks.
    if (!wake)
        SigPipe[0] = SigPipe[1] = -1;
    else if (pipe2(SigPipe, O_CLOEXEC) != 0)
        SigPipe[0] = SigPipe[1] = -1;
    else
    {
        fcntl(SigPipe[1], F_SETFL, O_NONBLOCK);     // a full pipe never blocks the handler
        // The watcher starts with the ending signals blocked, so they reach the program's
        // own thread and interrupt what it waits in.
        sigset_t block, old;
        sigemptyset(&block);
        for (int sig : SIG_ENDING)
            sigaddset(&block, sig);
        pthread_sigmask(SIG_BLOCK, &block, &old);
        SigWatching = pthread_create(&SigWatcher, nullptr, SigWatch, nullptr) == 0;
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    for (int i = 0; i < SIG_COUNT; i++)
    {
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        struct sigaction now;
        if (sigaction(SIG_ENDING[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa = {};
        sa.sa_handler = SigHandler;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;            // no SA_RESTART: a blocking call returns with EINTR
        SigInstalled[i] = sigaction(SIG_ENDING[i], &sa, &SigPrevious[i]) == 0;
    }
}

void PmSignalsStop(void)
{
    for (int i = 0; i < SIG_COUNT; i++)
        if (SigInstalled[i])
        {
            sigaction(SIG_ENDING[i], &SigPrevious[i], nullptr);
            SigInstalled[i] = false;
        }
    if (SigWatching)
    {
        SigStopping = 1;
        ssize_t n = write(SigPipe[1], "", 1);
        (void)n;
        pthread_join(SigWatcher, nullptr);
        SigWatching = false;
    }
    for (int &fd : SigPipe)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    SigWake = nullptr;
}

bool PmSignalsTakeQuit(void)
{
    if (!SigCaught || SigPosted)
        return false;
    SigPosted = true;
    return true;
}

int PmQuitSignal(void)
{
    return SigCaught;
}
