/*
 * Starts a dbus-daemon, reads the address it prints through a pipe and publishes it in the
 * environment until the object is destroyed. A failed start leaves no child and no variable set,
 * and throws.
 */
#include "kiv/tests/session_bus_testutil.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiv::test
{
PrivateSessionBus::PrivateSessionBus()
{
    int fds[2];
    // Close-on-exec keeps both pipe ends from the daemon, whose standard output is a duplicate
    // without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    const char* tmp = std::getenv("TMPDIR");
    const std::string listen = std::string("--address=unix:tmpdir=") + (tmp ? tmp : "/tmp");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1", listen.c_str(), nullptr};
    const int rv = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now, so a daemon that exits early makes the read below
    // return 0 and ends the loop well before its 20 seconds.
    if (rv != 0)
    {
        ::close(fds[0]);
        pid_ = -1;
        throw std::runtime_error("dbus-daemon cannot be started: " + std::string(std::strerror(rv)));
    }
    tie_.emplace(pid_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (char c = 0; std::chrono::steady_clock::now() < deadline;)
    {
        pollfd pfd{fds[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop look at its deadline even when the daemon
        // stays silent.
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        address_ += c;
    }
    ::close(fds[0]);
    if (address_.empty())
    {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        tie_.reset();
        throw std::runtime_error("dbus-daemon reported no address");
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus()
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    tie_.reset();
}
}
