// ctest-labels: tsan
// Who the run's pause holds: worker threads, until Continue or their stop; never a thread that nothing
// but a Continue could release.
#include "base/run_pause.h"

#include "kiv/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace mrq;

TEST(RunPause, AThreadThatNoStopReachesIsNeverHeld)
{
    RunPause pause;
    pause.setPaused(true);
    pause.holdForStop();
    pause.holdWorker(); // the main thread: returns at once

    std::promise<void> passed;
    kiv::InterruptibleThread cleanUp([&]
    {
        const kiv::InterruptionHeldOff finishCleanUp;
        pause.holdWorker();
        passed.set_value();
    });
    passed.get_future().wait();
    EXPECT_TRUE(pause.isPaused());
}

TEST(RunPause, ContinueLetsAHeldWorkerGoOn)
{
    RunPause pause;
    pause.setPaused(true);
    std::promise<void> waiting;
    std::promise<void> passed;
    kiv::InterruptibleThread worker([&]
    {
        waiting.set_value();
        pause.holdWorker();
        passed.set_value();
    });
    waiting.get_future().wait();
    pause.setPaused(false);
    passed.get_future().wait();
    EXPECT_FALSE(pause.isPaused());
}

// After a stop, Continue no longer releases a worker: only its thread's stop ends the hold.
TEST(RunPause, TheStopOfAHeldWorkerEndsItsHoldAtOnce)
{
    RunPause pause;
    pause.setPaused(true);
    pause.holdForStop();
    pause.setPaused(false);
    std::atomic<bool> passed{false};
    std::promise<void> waiting;
    {
        kiv::InterruptibleThread worker([&]
        {
            waiting.set_value();
            pause.holdWorker();
            passed = true;
        });
        waiting.get_future().wait();
    } // stopped and joined
    EXPECT_FALSE(passed);
}
