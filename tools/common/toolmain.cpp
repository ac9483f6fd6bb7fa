// The start and end shared by the command-line tools; see toolmain.h.
#include "toolmain.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <new>

#include <fcntl.h>
#include <unistd.h>

static const char *ToolName = "tool";   // the name before each message; set by ToolInit
static int ToolOutError;                // errno of stdout's first failed write; 0 while none failed

// A closed standard stream gets /dev/null opened the other way round in its place: writes to
// a closed stdout still fail (EBADF) and are reported, yet the number stays taken.
static void ToolHoldClosedStream(int fd, int flags)
{
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return;
    int held = open("/dev/null", flags | O_CLOEXEC);
    // The streams are held in the order of their numbers, so fd is the lowest free one and
    // open() chooses it.
    if (held >= 0 && held != fd)
    {
        dup2(held, fd);
        close(held);
    }
}

// stdout's writes. The C library forgets why a buffered write failed by the time the stream
// is flushed at the end, so the first failure's reason is kept here.
static ssize_t ToolOutWrite(void *, const char *buf, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        ssize_t n = write(STDOUT_FILENO, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (!ToolOutError)
                ToolOutError = n < 0 ? errno : EIO;
            return 0;
        }
        done += (size_t)n;
    }
    return (ssize_t)done;
}

static int ToolOutClose(void *)
{
    return close(STDOUT_FILENO);
}

void ToolInit(const char *name)
{
    ToolName = name;
    ToolHoldClosedStream(STDIN_FILENO, O_WRONLY);
    ToolHoldClosedStream(STDOUT_FILENO, O_RDONLY);
    ToolHoldClosedStream(STDERR_FILENO, O_RDONLY);
    signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);

    cookie_io_functions_t io = {nullptr, ToolOutWrite, nullptr, ToolOutClose};
    if (FILE *out = fopencookie(nullptr, "w", io))
    {
        // Line by line on a terminal, as the C library's own stdout, else in blocks.
        setvbuf(out, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
        fflush(stdout);
        stdout = out;
    }
}

// A write that failed because the reader has gone: the tool ends as the signal would end it.
[[noreturn]] static void ToolEndByBrokenPipe(void)
{
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
    _exit(128 + SIGPIPE);
}

// The reason stdout's writing failed, 0 when it did not; errno after a failed stdio call.
static int ToolOutReason(int err)
{
    int reason = ToolOutError ? ToolOutError : err ? err : EIO;
    if (reason == EPIPE)
        ToolEndByBrokenPipe();
    return reason;
}

int ToolFlush(FILE *stream)
{
    errno = 0;
    if (fflush(stream) == 0 && !ferror(stream))
        return 0;
    errno = stream == stdout ? ToolOutReason(errno) : errno ? errno : EIO;
    return 1;
}

int ToolFinishOutput(void)
{
    errno = 0;
    int reason = 0;
    if (fflush(stdout) != 0 || ferror(stdout))
        reason = ToolOutReason(errno);
    errno = 0;
    // A stdout closed from the start is held open by ToolInit, so closing it succeeds.
    if (fclose(stdout) != 0 && !reason)
        reason = ToolOutReason(errno);
    if (!reason)
        return 0;
    fprintf(stderr, "%s: cannot write the output: %s\n", ToolName, strerror(reason));
    return 1;
}

int ToolMain(const char *name, int (*body)(int argc, char **argv), int argc, char **argv)
{
    ToolInit(name);
    int status;
    try
    {
        status = body(argc, argv);
    }
    catch (const std::bad_alloc &)
    {
        fprintf(stderr, "%s: out of memory\n", name);
        status = 1;
    }
    catch (const std::exception &e)
    {
        fprintf(stderr, "%s: internal fault: %s\n", name, e.what());
        status = 1;
    }
    catch (...)
    {
        fprintf(stderr, "%s: internal fault\n", name);
        status = 1;
    }
    int output = ToolFinishOutput();
    return status ? status : output;
}
