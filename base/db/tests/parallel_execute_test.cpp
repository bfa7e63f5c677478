// ctest-labels: tsan
#include "base/db/parallel_execute.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/tests/model_testutil.h"
#include "kiv/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>

#include <unistd.h>

namespace mrq
{
namespace
{
using test::MemVolume;
using test::RecordingCallback;
using namespace std::chrono_literals;

TEST(MassParallelExecute, emptyListDoesNotCallTheCallback)
{
    // With cancelAtCall at 1, even a single call to the callback would show up, so the two empty
    // lists are not the only evidence.
    RecordingCallback callback;
    callback.cancelAtCall = 1;
    massParallelExecute({}, {}, "Load sync.mwr_db", callback);
    EXPECT_TRUE(callback.callOrder.empty());
    EXPECT_TRUE(callback.callingThreads.empty());
}

// The empty DeviceParallelOps gives the device no count. The three tasks must then share one
// worker, which is what makes the order a, b, c predictable.
TEST(MassParallelExecute, itemsOfADeviceWithoutCountRunInOrderOnOneThread)
{
    const MemVolume vol("one");
    std::mutex lock;
    std::vector<std::string> order;
    std::set<pid_t> threads;
    std::vector<ParallelWorkItem> workload;
    for (const char* name : {"a", "b", "c"})
        workload.emplace_back(vol.at(name), [&](ParallelContext& ctx)
        {
            // The lock keeps order and threads intact even if the tasks did run on several
            // threads, so such an error shows up as a failed expectation and not as a data race.
            std::lock_guard guard(lock);
            order.push_back(std::string(AFS::getItemName(ctx.itemPath).view()));
            threads.insert(::gettid());
        });
    RecordingCallback callback;
    massParallelExecute(workload, {}, "Load sync.mwr_db", callback);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(threads.size(), 1u);
    // The one thread must be a worker: the calling thread does not run tasks itself.
    EXPECT_FALSE(threads.contains(::gettid()));
}

TEST(MassParallelExecute, twoDevicesRunAtOnceInGroupsNamedAfterTheirRoots)
{
    const MemVolume left("left");
    const MemVolume right("right");
    std::promise<void> leftStarted, rightStarted;
    std::shared_future<void> leftRunning = leftStarted.get_future().share();
    std::shared_future<void> rightRunning = rightStarted.get_future().share();
    std::mutex lock;
    std::vector<std::string> threadNames;
    bool bothRanTogether = true;

    // Builds the task of one device. It reports its own start through one promise and waits for
    // the start of the other device's task.
    auto task = [&](std::promise<void>& started, const std::shared_future<void>& other)
    {
        return [&](ParallelContext&)
        {
            {
                std::lock_guard guard(lock);
                threadNames.push_back(std::string(kiv::getThreadName(::gettid()).view()));
            }
            // The start has to be announced before the wait. The other way round, both tasks would
            // sit out the 10 seconds and report a failure even when running together.
            started.set_value();
            if (other.wait_for(10s) != std::future_status::ready) // each waits for the other: only concurrency ends this
            {
                std::lock_guard guard(lock);
                bothRanTogether = false;
            }
        };
    };
    const std::vector<ParallelWorkItem> workload{{left.at("sync.mwr_db"), task(leftStarted, rightRunning)},
                                                 {right.at("sync.mwr_db"), task(rightStarted, leftRunning)}};
    RecordingCallback callback;
    massParallelExecute(workload, {}, "Load sync.mwr_db", callback);

    EXPECT_TRUE(bothRanTogether);
    // The two workers add their names in whichever order they get the lock, so the list is sorted
    // before it is compared.
    std::sort(threadNames.begin(), threadNames.end());
    EXPECT_EQ(threadNames, (std::vector<std::string>{"Load sync.mwr_db " + left.display("") + "[1/1]",
                                                    "Load sync.mwr_db " + right.display("") + "[1/1]"}));
    // Callbacks must arrive on the thread that called massParallelExecute, not on the workers.
    for (const std::thread::id& id : callback.callingThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

// Twelve tasks on one device with a count of 3 must reach three at once, and never four.
TEST(MassParallelExecute, configuredCountBoundsTheTasksAtOnce)
{
    const MemVolume vol("many");
    DeviceParallelOps parallelOps;
    setDeviceParallelOps(parallelOps, vol.root.afsDevice, 3);
    std::mutex lock;
    std::condition_variable changed;
    int running = 0;
    int maxRunning = 0;
    std::vector<ParallelWorkItem> workload;
    for (int i = 0; i < 12; ++i)
        workload.emplace_back(vol.at("x"), [&, i](ParallelContext&)
        {
            // This must be a unique_lock, because wait_for releases it while waiting. If the mutex
            // stayed held, no second task could get in to raise the running count.
            std::unique_lock guard(lock);
            maxRunning = std::max(maxRunning, ++running);
            changed.notify_all();
            // The first three stay until three run at once: only three threads of the device end this wait.
            if (i < 3)
                changed.wait_for(guard, 10s, [&] { return maxRunning >= 3; });
            --running;
        });
    RecordingCallback callback;
    massParallelExecute(workload, parallelOps, "Save sync.mwr_db", callback);
    // A smaller value means the first three tasks timed out without meeting; a larger one means
    // the device got more threads than its count.
    EXPECT_EQ(maxRunning, 3);
}

// A task that runs until it is stopped; it notes its end.
std::function<void(ParallelContext&)> runUntilStopped(std::atomic<int>& ended)
{
    return [&ended](ParallelContext& ctx)
    {
        // The loop below has no exit but an exception, so the end is counted in a destructor,
        // which runs while the stack unwinds.
        struct NoteEnd
        {
            std::atomic<int>& ended;
            ~NoteEnd() { ++ended; }
        } noteEnd{ended};
        for (;;)
        {
            ctx.acb.setCurrentThreadStatus(L"busy");
            kiv::interruptibleSleep(1ms);
        }
    };
}

TEST(MassParallelExecute, cancelLeavesOnlyAfterEveryWorkerHasEnded)
{
    const MemVolume a("a");
    const MemVolume b("b");
    std::atomic<int> ended{0};
    const std::vector<ParallelWorkItem> workload{{a.at("x"), runUntilStopped(ended)}, {b.at("x"), runUntilStopped(ended)}};
    RecordingCallback callback;
    callback.cancelAtCall = 3; // a few status refreshes in
    EXPECT_THROW(massParallelExecute(workload, {}, "Load sync.mwr_db", callback), CancelProcess);
    // Read right after the exception arrives: a value below 2 would mean that the call returned
    // while a worker was still using the locals of this test.
    EXPECT_EQ(ended, 2);
    // Both workers were busy when the last status was shown, hence the thread count in front of
    // the text.
    EXPECT_EQ(callback.statusTexts.back(), L"[2 threads] busy");
}

TEST(MassParallelExecute, unexpectedTaskExceptionReachesTheCallerAfterAllWorkersEnded)
{
    const MemVolume a("a");
    const MemVolume b("b");
    std::atomic<int> ended{0};
    // Written by one worker and polled by the other, so it has to be atomic.
    std::atomic<bool> started{false};
    const auto runner = runUntilStopped(ended);
    const std::vector<ParallelWorkItem> workload{
        {a.at("x"), [&](ParallelContext& ctx) { started = true; runner(ctx); }},
        {b.at("x"), [&](ParallelContext&) {
             // Only once the other task runs, so that there is a running worker to be ended first.
             while (!started)
                 kiv::interruptibleSleep(1ms);
             throw kiv::SysError(L"back end failure");
         }},
    };
    RecordingCallback callback;
    try
    {
        massParallelExecute(workload, {}, "Load sync.mwr_db", callback);
        ADD_FAILURE() << "no exception";
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_EQ(e.toString(), L"back end failure");
    }
    // Only the first task goes through runUntilStopped, so the full count is 1. The throwing task
    // does not add to it.
    EXPECT_EQ(ended, 1);
}
}
}
