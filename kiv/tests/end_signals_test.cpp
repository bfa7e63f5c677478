// ctest-labels: tsan
// The one watcher of the end signals: a hook sees each signal with its count and may take it; a
// signal it leaves follows the watcher's rule (the first is a request, the second runs the shutdown
// callbacks and ends the process with the watcher's exit code). Each case blocks the signals first,
// as a program's main does, and sends them to its own process.
#include "kiv/end_signals.h"

#include "kiv/shutdown.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace kiv;
using namespace std::chrono_literals;

namespace
{
bool waitFor(const std::function<bool()>& condition)
{
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(5ms))
        if (condition())
            return true;
    return false;
}
}

TEST(EndSignals, AHookTakesTheSignalsItWantsAndLeavesTheOthersToTheWatcher)
{
    blockEndSignals();
    EndSignalWatcher watcher(3);
    std::mutex lock;
    std::vector<int> seen;
    watcher.setHook([&](int count) {
        std::lock_guard guard(lock);
        seen.push_back(count);
        return true; // taken: a second signal does not end the process here
    });
    for (const int signal : {SIGTERM, SIGHUP})
    {
        ::kill(::getpid(), signal);
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard guard(lock);
            return !seen.empty() && seen.back() == (signal == SIGTERM ? 1 : 2);
        }));
    }
    EXPECT_TRUE(watcher.endRequested());
    EXPECT_TRUE(watcher.endsAtOnce());

    watcher.setHook([](int) { return false; });
    watcher.setHook({}); // what the first hook captured may go now
}

TEST(EndSignalsDeathTest, ASecondSignalLeftToTheWatcherRunsTheShutdownCallbacksAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            blockEndSignals();
            auto* watcher = new EndSignalWatcher(3);
            watcher->setHook([](int count) { return count == 1; }); // the first only
            const auto saved = std::make_shared<std::function<void()>>([] { std::fprintf(stderr, "saved\n"); });
            onSystemShutdownRegister(saved);
            ::kill(::getpid(), SIGINT);
            waitFor([&] { return watcher->endRequested(); });
            ::kill(::getpid(), SIGINT);
            std::this_thread::sleep_for(10s);
            std::_Exit(0);
        },
        testing::ExitedWithCode(3), "saved");
}
