// ctest-labels: tsan
// Pause reaches a copy in progress at its next block, on any device (the in-memory one here): the
// worker moves no byte while the run is paused and goes on after Continue; Stop during the pause ends
// the run without a further block. The window's part (Pause and Stop set the run's pause) is played by
// the callback, which the passes ask on the calling thread as the window's status handler is asked.
#include "base/run_pause.h"
#include "base/sync/tests/sync_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace mrq;
using namespace mrq::test;

namespace
{
constexpr int BLOCKS = 64;
constexpr int PAUSED_AT_READ = 4;
// UI updates the calling thread makes while paused: at the pump's 25 ms, half a second in which a
// worker that is not held would read the rest of the file many times over.
constexpr int PAUSED_UPDATES = 20;

// Pauses the run at the start of the file's fourth read and counts every read and write made while
// the run stays paused.
struct PausedCopy
{
    PausedCopy()
    {
        f.fileLeftOnly("big", std::string(BLOCKS * 4096, 'x'));
        const auto countIo = [this](const std::string& operation, const AfsPath&)
        {
            if (operation != "tryRead" && operation != "tryWrite")
                return;
            if (pausedOnce && !resumed)
                ++ioWhilePaused;
            if (operation == "tryRead" && ++reads == PAUSED_AT_READ)
            {
                pause.setPaused(true); // this block is under way: the hold comes after it
                pausedOnce = true;
            }
        };
        f.left.device.setHook(countIo);
        f.right.device.setHook(countIo);
    }

    RunPause pause;
    SyncFixture f;
    std::atomic<int> reads{0};
    std::atomic<int> ioWhilePaused{0};
    std::atomic<bool> pausedOnce{false};
    std::atomic<bool> resumed{false};
};

// What the window's status handler does on the calling thread: the run's refreshes, with the user's
// Continue or Stop after a while.
class PausingCallback : public RecordingCallback
{
public:
    PausingCallback(PausedCopy& copy, bool stop) : copy_(copy), stop_(stop) {}

    void requestUiUpdate(bool force) override
    {
        if (copy_.pause.isPaused() && ++pausedUpdates == PAUSED_UPDATES)
        {
            if (stop_)
            {
                // Stop: the handler's cancel holds the workers for their stop, the window ends its pause.
                copy_.pause.holdForStop();
                copy_.pause.setPaused(false);
                cancelRequested = true;
                // a worker let go by the end of the pause would now read on
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            else
            {
                copy_.resumed = true;
                copy_.pause.setPaused(false);
            }
        }
        RecordingCallback::requestUiUpdate(force);
    }

    int pausedUpdates = 0;

private:
    PausedCopy& copy_;
    const bool stop_;
};

void runSync(PausedCopy& copy, PhaseCallback& callback)
{
    const SyncCtx ctx{false, false, true, nullptr, copy.f.delLeft, copy.f.delRight, 1};
    FolderPairSyncer::runSync(ctx, *copy.f.base, callback);
}
}

TEST(Pause, ACopyInProgressMovesNoByteWhilePausedAndGoesOnAfterContinue)
{
    PausedCopy copy;
    PausingCallback callback(copy, false);
    callback.runPause = &copy.pause;
    runSync(copy, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_EQ(callback.pausedUpdates, PAUSED_UPDATES);
    EXPECT_EQ(copy.ioWhilePaused, 0);
    EXPECT_EQ(copy.reads, BLOCKS + 1); // the last read finds the end
    EXPECT_EQ(copy.f.right.device.getContent("big"), std::string(BLOCKS * 4096, 'x'));
}

TEST(Pause, StopDuringThePauseEndsTheRunWithoutAFurtherBlock)
{
    PausedCopy copy;
    PausingCallback callback(copy, true);
    callback.runPause = &copy.pause;
    EXPECT_THROW(runSync(copy, callback), CancelProcess);

    EXPECT_EQ(copy.ioWhilePaused, 0);
    EXPECT_EQ(copy.reads, PAUSED_AT_READ);
    EXPECT_EQ(copy.f.right.device.listAll(), std::vector<PathString>{}) << "the unfinished copy is removed";
}
