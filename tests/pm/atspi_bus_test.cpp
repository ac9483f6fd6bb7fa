// The accessibility bus as the window system reaches it: without a bus (or with
// NO_AT_BRIDGE=1, or on a backend whose wait watches nothing) nothing is loaded and nothing
// watched; a bus that cannot be reached is left quietly, and one that never answers holds
// nothing up. The backend is the headless one with a watchFd that records its calls.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pm.h"
#include "pmbackend.h"

namespace {

struct WATCHCALL
{
    int   fd;
    short events;
};
std::vector<WATCHCALL> g_watched;

void RecordWatch(int fd, short events)
{
    g_watched.push_back({fd, events});
}

bool SdBusLoaded(void)
{
    void *h = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

// The environment of a run: every variable the server reads, set or cleared.
struct BUSENV
{
    const char *atSpiBus;       // AT_SPI_BUS_ADDRESS; null cleared
    const char *noBridge;       // NO_AT_BRIDGE; null cleared
};

class AtspiBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // no session bus of the machine running the tests may be found
        runtime_ = testing::TempDir() + "atspi-bus-XXXXXX";
        ASSERT_NE(mkdtemp(runtime_.data()), nullptr);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        g_watched.clear();
    }
    void TearDown() override
    {
        PmInstallBackend(nullptr);
        unsetenv("AT_SPI_BUS_ADDRESS");
        unsetenv("NO_AT_BRIDGE");
        rmdir(runtime_.c_str());
    }

    // One start of the window system with the environment and a backend that watches (or
    // not): the first wait, then a message posted and taken, then the end.
    void Run(const BUSENV &env, bool watching)
    {
        env.atSpiBus ? setenv("AT_SPI_BUS_ADDRESS", env.atSpiBus, 1) : unsetenv("AT_SPI_BUS_ADDRESS");
        env.noBridge ? setenv("NO_AT_BRIDGE", env.noBridge, 1) : unsetenv("NO_AT_BRIDGE");
        backend_ = *PmDefaultBackend();
        backend_.watchFd = watching ? RecordWatch : nullptr;
        PmInstallBackend(&backend_);
        HAB hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        QMSG q;
        EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));     // the headless wait ends: WM_QUIT
        EXPECT_TRUE(WinPostMsg(NULLHANDLE, WM_USER, MPVOID, MPVOID));
        EXPECT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
        EXPECT_EQ(q.msg, (ULONG)WM_USER);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    std::string runtime_;
    PMBACKEND   backend_;
};

TEST_F(AtspiBus, WithoutABusNothingIsLoadedOrWatched)
{
    struct CASE
    {
        const char *name;
        BUSENV      env;
        bool        watching;
    };
    const CASE cases[] = {
        {"no bus address and no session bus", {nullptr, nullptr}, true},
        {"NO_AT_BRIDGE=1 with a bus address", {"unix:path=/nonexistent/bus", "1"}, true},
        {"a backend whose wait watches nothing", {"unix:path=/nonexistent/bus", nullptr}, false},
        {"an empty bus address", {"", nullptr}, true},
    };
    for (const CASE &c : cases)
    {
        SCOPED_TRACE(c.name);
        g_watched.clear();
        Run(c.env, c.watching);
        EXPECT_TRUE(g_watched.empty());
        EXPECT_FALSE(SdBusLoaded());
    }
}

TEST_F(AtspiBus, ABusThatCannotBeReachedIsLeftQuietly)
{
    std::string address = "unix:path=" + runtime_ + "/no-such-bus";
    Run({address.c_str(), nullptr}, true);
    EXPECT_TRUE(SdBusLoaded());
    for (const WATCHCALL &w : g_watched)
        EXPECT_LT(w.fd, 0);         // nothing was ever watched but "nothing"
}

TEST_F(AtspiBus, ABusThatNeverAnswersHoldsNothingUp)
{
    // a socket that takes the connection and never says a word
    std::string path = runtime_ + "/silent-bus";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un sa = {};
    sa.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof sa.sun_path);
    memcpy(sa.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(listener, (sockaddr *)&sa, sizeof sa), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    std::string address = "unix:path=" + path;

    Run({address.c_str(), nullptr}, true);
    // the connection was watched while it waited for its answer, and let go at the end
    ASSERT_FALSE(g_watched.empty());
    EXPECT_GE(g_watched.front().fd, 0);
    EXPECT_LT(g_watched.back().fd, 0);
    close(listener);
    unlink(path.c_str());
}

} // namespace
