// ctest-labels: tsan
#include "kiv/child_watchdog.h"

#include "kiv/sys_error.h"
#include "kiv/tests/polling_testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
pid_t spawnSleeper()
{
    const char* argv[] = {"/bin/sleep", "600", nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    return pid;
}

// The status of a process of ours once it ended; none while it runs on.
std::optional<int> endedStatus(pid_t pid, std::chrono::milliseconds limit)
{
    int status = 0;
    if (kiv::test::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit))
        return status;
    return std::nullopt;
}

// The owner is killed before it could end its child: the child ends with it. This test process is
// the subreaper of what the owner leaves, so that it can see how the child ended and reap it.
TEST(ChildWatchdog, ChildEndsWithItsKilledOwner)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pids[2];
    ASSERT_EQ(::pipe2(pids, O_CLOEXEC), 0);
    const pid_t owner = ::fork();
    if (owner == 0)
    {
        try
        {
            const pid_t child = spawnSleeper();
            const kiv::ChildWatchdog tie(child);
            const pid_t reported[2] = {child, tie.watchdogPid()};
            [[maybe_unused]] const ssize_t n = ::write(pids[1], reported, sizeof(reported));
            ::raise(SIGKILL);
        }
        catch (const kiv::SysError&)
        {
        }
        ::_exit(1);
    }
    ::close(pids[1]);
    pid_t reported[2] = {-1, -1};
    ASSERT_EQ(::read(pids[0], reported, sizeof(reported)), static_cast<ssize_t>(sizeof(reported)));
    ::close(pids[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(owner, &status, 0), owner);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::optional<int> child = endedStatus(reported[0], std::chrono::seconds(30));
    ASSERT_TRUE(child) << "the child outlived its owner";
    EXPECT_TRUE(WIFSIGNALED(*child) && WTERMSIG(*child) == SIGTERM) << *child;
    const std::optional<int> watchdog = endedStatus(reported[1], std::chrono::seconds(30));
    ASSERT_TRUE(watchdog) << "the watchdog outlived its work";
    EXPECT_TRUE(WIFEXITED(*watchdog) && WEXITSTATUS(*watchdog) == 0) << *watchdog;
}

// Ending the tie ends the watchdog only, and the watchdog never held this process's other
// descriptors: the end of another pipe is seen at once.
TEST(ChildWatchdog, EndedTieLeavesTheChildAndHoldsNoOtherDescriptor)
{
    const pid_t child = spawnSleeper();
    int other[2];
    ASSERT_EQ(::pipe(other), 0); // inherited by every fork
    std::optional<kiv::ChildWatchdog> tie(child);
    const pid_t watchdog = tie->watchdogPid();
    ::close(other[1]);
    char byte = 0;
    EXPECT_EQ(::read(other[0], &byte, 1), 0);
    ::close(other[0]);

    tie.reset();
    EXPECT_NE(::kill(watchdog, 0), 0); // reaped
    EXPECT_FALSE(endedStatus(child, std::chrono::milliseconds(200)));
    ::kill(child, SIGTERM);
    EXPECT_TRUE(endedStatus(child, std::chrono::seconds(30)));
}
}
