#include "kiv/end_signals.h"

#include "kiv/process_exit.h"
#include "kiv/shutdown.h"
#include "kiv/sys_error.h"

#include <cerrno>
#include <csignal>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

namespace kiv
{
namespace
{
sigset_t endSignals()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaddset(&set, signal);
    return set;
}

int openSignalFd()
{
    const sigset_t set = endSignals();
    const int fd = ::signalfd(-1, &set, SFD_CLOEXEC);
    if (fd < 0)
        throw SysErrorCode("signalfd", errno);
    return fd;
}

int openEventFd()
{
    const int fd = ::eventfd(0, EFD_CLOEXEC);
    if (fd < 0)
        throw SysErrorCode("eventfd", errno);
    return fd;
}
}

void blockEndSignals()
{
    const sigset_t set = endSignals();
    if (const int rv = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); rv != 0)
        throw SysErrorCode("pthread_sigmask", rv);
    if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR)
        throw SysErrorCode("signal(SIGPIPE)", errno);
}

bool EndSignalWatcher::endsAtOnce() const
{
    int count = signalCount_;
    sigset_t pending;
    if (::sigpending(&pending) == 0)
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            if (::sigismember(&pending, signal) == 1)
                ++count;
    return count >= 2;
}

EndSignalWatcher::EndSignalWatcher(uint32_t exitCodeAtOnce) :
    exitCodeAtOnce_(exitCodeAtOnce), signalFd_(openSignalFd()), stopFd_(openEventFd()), watcher_([this] { watch(); })
{
}

void EndSignalWatcher::setHook(Hook hook)
{
    std::lock_guard guard(hookLock_);
    hook_ = std::move(hook);
}

EndSignalWatcher::~EndSignalWatcher()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopFd_.get(), &one, sizeof(one));
    watcher_.join();
}

void EndSignalWatcher::watch()
{
    for (;;)
    {
        pollfd fds[2] = {{signalFd_.get(), POLLIN, 0}, {stopFd_.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return; // cannot happen with valid descriptors; the signals then stay pending, blocked
        }
        if (fds[1].revents != 0)
            return;

        signalfd_siginfo info{};
        if (::read(signalFd_.get(), &info, sizeof(info)) != static_cast<ssize_t>(sizeof(info)))
            continue;
        const int count = ++signalCount_;
        {
            std::lock_guard guard(hookLock_);
            if (hook_ && hook_(count))
                continue;
        }
        if (count >= 2)
        {
            // Asked twice: the user wants out now, whatever the run is doing.
            runShutdownCallbacks();
            terminateProcess(exitCodeAtOnce_);
        }
    }
}
}
