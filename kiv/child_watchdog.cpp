#include "kiv/child_watchdog.h"

#include "kiv/fd_guard.h"
#include "kiv/sys_error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv
{
namespace
{
constexpr int graceMs = 5000;

// The forked watchdog: only system calls from here on, as after any fork of a program with threads.
[[noreturn]] void watch(int lifeline, int childFd)
{
    // A Ctrl+C or a stop request for the whole process group must not end the watchdog first.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        ::signal(sig, SIG_IGN);
    // Copies of other descriptors would keep other pipes and sockets of this process open, the
    // lifelines of other watchdogs among them.
    const unsigned low = static_cast<unsigned>(std::min(lifeline, childFd));
    const unsigned high = static_cast<unsigned>(std::max(lifeline, childFd));
    if (low > 0)
        ::syscall(SYS_close_range, 0u, low - 1, 0u);
    if (high > low + 1)
        ::syscall(SYS_close_range, low + 1, high - 1, 0u);
    ::syscall(SYS_close_range, high + 1, ~0u, 0u);

    for (char byte = 0;;)
        if (const ssize_t n = ::read(lifeline, &byte, 1); n == 0 || (n < 0 && errno != EINTR))
            break;
    ::syscall(SYS_pidfd_send_signal, childFd, SIGTERM, nullptr, 0u);
    pollfd ended{childFd, POLLIN, 0};
    if (::poll(&ended, 1, graceMs) == 0)
        ::syscall(SYS_pidfd_send_signal, childFd, SIGKILL, nullptr, 0u);
    ::_exit(0);
}
}

ChildWatchdog::ChildWatchdog(pid_t child)
{
    // The child by its descriptor, not its number: a number may name another process once the child has ended.
    const FdGuard childFd(static_cast<int>(::syscall(SYS_pidfd_open, child, 0u)));
    if (childFd.get() < 0)
        throw SysError(describeSystemError("pidfd_open", errno));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw SysError(describeSystemError("pipe2", errno));
    FdGuard readEnd(fds[0]);
    lifeline_ = fds[1];
    watchdog_ = ::fork();
    if (watchdog_ == 0)
        watch(readEnd.get(), childFd.get());
    if (watchdog_ < 0)
    {
        const int error = errno;
        ::close(lifeline_);
        throw SysError(describeSystemError("fork", error));
    }
}

ChildWatchdog::~ChildWatchdog()
{
    ::kill(watchdog_, SIGKILL);
    ::waitpid(watchdog_, nullptr, 0);
    ::close(lifeline_);
}
}
