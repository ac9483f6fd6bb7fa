// The wait's watch of one more descriptor (watchFd). SDL's wait sees only the display's own
// connection, so a watcher thread polls the descriptor and, once it is ready, wakes the wait
// with an event of its own kind, which the wait ends on. It then rests until the program asks
// it to watch again: a descriptor left ready (the program is busy and has not read it yet)
// costs no spinning, and the thread never touches what the descriptor belongs to.
#include "sdlinternal.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

static pthread_mutex_t WtLock = PTHREAD_MUTEX_INITIALIZER;  // guards the four below
static int             WtFd = -1;          // the descriptor to watch; -1 none
static short           WtEvents;           // POLLIN, POLLOUT
static bool            WtArmed;            // watch it now; false once it woke the wait
static bool            WtStopping;         // the thread is asked to end
static int             WtControl = -1;     // eventfd: the thread is to look at the above again
static pthread_t       WtThread;
static bool            WtRunning;          // the thread exists
static Uint32          WtEventType;        // SDL's event type of the wake; 0 before registered

static void WtPoke(void)
{
    uint64_t one = 1;
    ssize_t n = write(WtControl, &one, sizeof one);
    (void)n;
}

static void *WtWatch(void *)
{
    for (;;)
    {
        pthread_mutex_lock(&WtLock);
        bool stopping = WtStopping;
        struct pollfd p[2] = {{WtControl, POLLIN, 0}, {WtArmed ? WtFd : -1, WtEvents, 0}};
        pthread_mutex_unlock(&WtLock);
        if (stopping)
            return nullptr;
        if (poll(p, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return nullptr;
        }
        if (p[0].revents)
        {
            uint64_t count;
            ssize_t n = read(WtControl, &count, sizeof count);
            (void)n;
            continue;
        }
        if (p[1].revents)
        {
            pthread_mutex_lock(&WtLock);
            bool fire = WtArmed && WtFd == p[1].fd;
            WtArmed = false;
            pthread_mutex_unlock(&WtLock);
            if (fire)
            {
                SDL_Event e;
                SDL_zero(e);
                e.type = WtEventType;
                SDL_PushEvent(&e);
            }
        }
    }
}

static bool WtStart(void)
{
    if (WtRunning)
        return true;
    if (!WtEventType)
    {
        Uint32 type = SDL_RegisterEvents(1);
        if (type == (Uint32)-1)
            return false;
        WtEventType = type;
    }
    WtControl = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (WtControl < 0)
        return false;
    WtStopping = false;
    // The ending signals stay with the program's own thread, where they interrupt its wait.
    sigset_t block, old;
    sigfillset(&block);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    WtRunning = pthread_create(&WtThread, nullptr, WtWatch, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!WtRunning)
    {
        close(WtControl);
        WtControl = -1;
    }
    return WtRunning;
}

void SdlWatchFd(int fd, short events)
{
    if (fd >= 0 && !WtStart())
        return;
    if (!WtRunning)
        return;
    pthread_mutex_lock(&WtLock);
    bool same = WtFd == fd && WtEvents == events && WtArmed == (fd >= 0);
    WtFd = fd;
    WtEvents = events;
    WtArmed = fd >= 0;
    pthread_mutex_unlock(&WtLock);
    if (!same)
        WtPoke();
}

bool SdlIsWatchWake(const SDL_Event *e)
{
    return WtEventType && e->type == WtEventType;
}

void SdlWatchStop(void)
{
    if (!WtRunning)
        return;
    pthread_mutex_lock(&WtLock);
    WtStopping = true;
    WtFd = -1;
    WtArmed = false;
    pthread_mutex_unlock(&WtLock);
    WtPoke();
    pthread_join(WtThread, nullptr);
    WtRunning = false;
    close(WtControl);
    WtControl = -1;
    WtEventType = 0;            // registered afresh when SDL starts again
}
