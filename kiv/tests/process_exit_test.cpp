#include "kiv/process_exit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
int writeEnd = -1;

void report(const char* text) { [[maybe_unused]] auto n = ::write(writeEnd, text, 1); }

struct StaticWitness
{
    ~StaticWitness()
    {
        if (writeEnd >= 0)
            report("d");
    }
} staticWitness;

// Runs body in a forked child; returns the child's exit status and what it wrote into the pipe.
std::pair<int, std::string> runChild(void (*body)())
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        writeEnd = fds[1];
        body();
        ::_exit(99); // not reached
    }
    ::close(fds[1]);
    std::string written;
    char buf[16];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof(buf))) > 0;)
        written.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return {status, written};
}
}

TEST(ProcessExit, EndsWithTheCodeAndRunsNoExitHandlersOrDestructors)
{
    const auto [status, written] = runChild([] {
        std::atexit([] { report("a"); });
        std::printf("unflushed output");
        kiv::terminateProcess(4);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_EQ(written, ""); // neither the exit handler nor the static destructor ran
}

TEST(ProcessExit, EndsEveryThread)
{
    const auto [status, written] = runChild([] {
        std::atomic<bool> started = false;
        std::thread worker([&] {
            started = true;
            ::pause();
        });
        while (!started)
            std::this_thread::yield();
        kiv::terminateProcess(3); // a joinable std::thread would abort a normal exit
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(ProcessExit, OnlyTheLowByteReachesTheParent)
{
    const auto [status, written] = runChild([] { kiv::terminateProcess(0x101); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}
