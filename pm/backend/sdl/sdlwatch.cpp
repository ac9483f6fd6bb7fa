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

static pthread_mutex_t SwLock = PTHREAD_MUTEX_INITIALIZER;  // guards the four below
static int             SwFd = -1;          // the descriptor to watch; -1 none
static short           SwEvents;           // POLLIN, POLLOUT
static bool            SwArmed;            // watch it now; false once it woke the wait
static bool            SwStopping;         // the thread is asked to end
static int             SwControl = -1;     // eventfd: the thread is to look at the above again
static pthread_t       SwThread;
static bool            SwRunning;          // the thread exists
static Uint32          SwEventType;        // SDL's event type of the wake; 0 before registered

static void SwPoke(void)
{
    uint64_t one = 1;
    ssize_t n = write(SwControl, &one, sizeof one);
    (void)n;
}

static void *SwWatch(void *)
{
    for (;;)
    {
        pthread_mutex_lock(&SwLock);
        bool stopping = SwStopping;
        struct pollfd p[2] = {{SwControl, POLLIN, 0}, {SwArmed ? SwFd : -1, SwEvents, 0}};
        pthread_mutex_unlock(&SwLock);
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
            ssize_t n = read(SwControl, &count, sizeof count);
            (void)n;
            continue;
        }
        if (p[1].revents)
        {
            pthread_mutex_lock(&SwLock);
            bool fire = SwArmed && SwFd == p[1].fd;
            SwArmed = false;
            pthread_mutex_unlock(&SwLock);
            if (fire)
            {
                SDL_Event e;
                SDL_zero(e);
                e.type = SwEventType;
                SDL_PushEvent(&e);
            }
        }
    }
}

static bool SwStart(void)
{
    if (SwRunning)
        return true;
    if (!SwEventType)
    {
        Uint32 type = SDL_RegisterEvents(1);
        if (type == (Uint32)-1)
            return false;
        SwEventType = type;
    }
    SwControl = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (SwControl < 0)
        return false;
    SwStopping = false;
    // The ending signals stay with the program's own thread, where they interrupt its wait.
    sigset_t block, old;
    sigfillset(&block);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    SwRunning = pthread_create(&SwThread, nullptr, SwWatch, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!SwRunning)
    {
        close(SwControl);
        SwControl = -1;
    }
    return SwRunning;
}

void SdlWatchFd(int fd, short events)
{
    if (fd >= 0 && !SwStart())
        return;
    if (!SwRunning)
        return;
    pthread_mutex_lock(&SwLock);
    bool same = SwFd == fd && SwEvents == events && SwArmed == (fd >= 0);
    SwFd = fd;
    SwEvents = events;
    SwArmed = fd >= 0;
    pthread_mutex_unlock(&SwLock);
    if (!same)
        SwPoke();
}

bool SdlIsWatchWake(const SDL_Event *e)
{
    return SwEventType && e->type == SwEventType;
}

void SdlWatchStop(void)
{
    if (!SwRunning)
        return;
    pthread_mutex_lock(&SwLock);
    SwStopping = true;
    SwFd = -1;
    SwArmed = false;
    pthread_mutex_unlock(&SwLock);
    SwPoke();
    pthread_join(SwThread, nullptr);
    SwRunning = false;
    close(SwControl);
    SwControl = -1;
    SwEventType = 0;            // registered afresh when SDL starts again
}
