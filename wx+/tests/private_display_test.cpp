// ctest-labels: gui
#include "wx+/private_display.h"

#include "kiv/sys_error.h"

#include <gtest/gtest.h>

#include "kiv/tests/polling_testutil.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kiv;

namespace
{
// A missing server is an error naming it, never a display that silently is not there.
TEST(PrivateDisplay, missingServerIsAnErrorNamingIt)
{
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    try
    {
        PrivateDisplay display("Adwaita");
        ADD_FAILURE() << "a display without Xvfb";
    }
    catch (const SysError& e)
    {
        EXPECT_NE(e.toString().find(L"Xvfb"), std::wstring::npos) << std::string(e.toString().begin(), e.toString().end());
    }
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
}

// The display number is free for the next server once this one ends, and other tests start servers
// in parallel: what ended is told by this server's own processes and socket file.
TEST(PrivateDisplay, startsAServerWithAWindowManagerAndEndsThem)
{
    pid_t serverPid = -1;
    pid_t windowManagerPid = -1;
    std::string socket;
    struct stat socketWhileRunning = {};
    {
        PrivateDisplay display("Adwaita:dark");
        const std::string name = display.displayName();
        EXPECT_EQ(std::string(std::getenv("DISPLAY")), name);
        EXPECT_EQ(std::string(std::getenv("GTK_THEME")), "Adwaita:dark");
        EXPECT_EQ(std::string(std::getenv("GDK_BACKEND")), "x11");

        serverPid = display.serverPid();
        windowManagerPid = display.windowManagerPid();
        ASSERT_GT(serverPid, 0);
        ASSERT_GT(windowManagerPid, 0);
        socket = "/tmp/.X11-unix/X" + name.substr(1);
        ASSERT_EQ(::stat(socket.c_str(), &socketWhileRunning), 0) << socket;
    }
    // Both processes were reaped: their ids no longer name a process of ours.
    EXPECT_NE(::kill(serverPid, 0), 0);
    EXPECT_NE(::kill(windowManagerPid, 0), 0);
    // Gone, or another server's by now (a new socket may get the freed inode number, never its creation time).
    struct stat socketAfter = {};
    if (::stat(socket.c_str(), &socketAfter) == 0)
    {
        const bool sameFile = socketAfter.st_dev == socketWhileRunning.st_dev && socketAfter.st_ino == socketWhileRunning.st_ino &&
                              socketAfter.st_ctim.tv_sec == socketWhileRunning.st_ctim.tv_sec &&
                              socketAfter.st_ctim.tv_nsec == socketWhileRunning.st_ctim.tv_nsec;
        EXPECT_FALSE(sameFile) << socket;
    }
}

// A test killed with its display still open leaves no server behind. This test process is the
// subreaper of what the killed owner leaves, so that it sees both programs end and reaps them.
TEST(PrivateDisplay, serversEndWithAKilledOwner)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pids[2];
    ASSERT_EQ(::pipe2(pids, O_CLOEXEC), 0);
    const pid_t owner = ::fork();
    if (owner == 0)
    {
        pid_t reported[2] = {-1, -1};
        try
        {
            const PrivateDisplay display("Adwaita");
            reported[0] = display.serverPid();
            reported[1] = display.windowManagerPid();
            [[maybe_unused]] const ssize_t n = ::write(pids[1], reported, sizeof(reported));
            ::raise(SIGKILL);
        }
        catch (const SysError&)
        {
        }
        ::_exit(1);
    }
    ::close(pids[1]);
    pid_t reported[2] = {-1, -1};
    ASSERT_EQ(::read(pids[0], reported, sizeof(reported)), static_cast<ssize_t>(sizeof(reported))) << "no display started";
    ::close(pids[0]);
    ASSERT_EQ(::waitpid(owner, nullptr, 0), owner);
    for (const pid_t pid : reported)
    {
        int status = 0;
        EXPECT_TRUE(test::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30)))
            << "process " << pid << " outlived its owner";
    }
    // What else the owner left (the watchdogs) ends too.
    EXPECT_TRUE(test::eventually([] { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }, std::chrono::seconds(30)));
}
}
