// The private dbus-daemons of the tests end with the test process that started them, also when it is
// killed before its destructors run: no daemon outlives its test.
#include "kiv/tests/logind_testutil.h"
#include "kiv/tests/session_bus_testutil.h"
#include "kiv/tests/polling_testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs start() in a forked owner that reports the daemon's pid and then dies of SIGKILL; true when
// the daemon ends afterwards (this process reaps it as the subreaper).
void expectDaemonEndsWithItsKilledOwner(const std::function<pid_t()>& start)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pids[2];
    ASSERT_EQ(::pipe2(pids, O_CLOEXEC), 0);
    const pid_t owner = ::fork();
    if (owner == 0)
    {
        pid_t daemon = -1;
        try
        {
            daemon = start();
        }
        catch (const std::exception&)
        {
        }
        [[maybe_unused]] const ssize_t n = ::write(pids[1], &daemon, sizeof(daemon));
        ::raise(SIGKILL);
        ::_exit(1);
    }
    ::close(pids[1]);
    pid_t daemon = -1;
    ASSERT_EQ(::read(pids[0], &daemon, sizeof(daemon)), static_cast<ssize_t>(sizeof(daemon)));
    ::close(pids[0]);
    ASSERT_EQ(::waitpid(owner, nullptr, 0), owner);
    ASSERT_GT(daemon, 0) << "no dbus-daemon started";
    EXPECT_TRUE(kiv::test::eventually([&] { return ::waitpid(daemon, nullptr, WNOHANG) == daemon; }, std::chrono::seconds(30)))
        << "dbus-daemon " << daemon << " outlived its owner";
    // The watchdogs end too.
    EXPECT_TRUE(kiv::test::eventually([] { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }, std::chrono::seconds(30)));
}
}

TEST(TestDaemons, EndWithTheirKilledOwner)
{
    {
        SCOPED_TRACE("session bus");
        expectDaemonEndsWithItsKilledOwner([] {
            auto* bus = new kiv::test::PrivateSessionBus; // never destroyed: the owner is killed
            return bus->daemonPid();
        });
    }
    {
        SCOPED_TRACE("logind's bus");
        expectDaemonEndsWithItsKilledOwner([]() -> pid_t {
            auto* logind = new kiv::test::FakeLogind;
            return logind->startPrivateBus() ? logind->daemonPid() : -1;
        });
    }
}
