// ctest-labels: tsan
#include "kiv/thread.h"

#include "kiv/extra_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <latch>
#include <set>
#include <string>

#include <unistd.h>

using namespace std::chrono_literals;
using kiv::InterruptibleThread;
using kiv::PathString;
using kiv::ThreadGroup;
using kiv::ThreadStopRequest;

static_assert(!std::is_base_of_v<std::exception, ThreadStopRequest>, "catch (std::exception&) must let a stop pass");

namespace
{
// Generous bound for "promptly": far above the expected millisecond, far below a hang.
constexpr auto promptly = 5s;

// A one-shot signal between threads that any number of threads can wait for (without interruption).
class Gate
{
public:
    // May be called once per gate: a second set_value would throw std::future_error.
    void open() { promise_.set_value(); }
    // A stop request does not end this wait, so tests can hold a worker here until the request has
    // certainly been made.
    void wait() const { future_.wait(); }
    bool waitFor(std::chrono::milliseconds timeout) const { return future_.wait_for(timeout) == std::future_status::ready; }

private:
    std::promise<void> promise_;
    // Must stay below promise_, since members are initialised in declaration order and this one
    // takes its future from the promise.
    std::shared_future<void> future_ = promise_.get_future().share();
};

// Asks the kernel through /proc, independently of the registry behind getThreadName. For a thread
// that has ended the file cannot be opened and the result is empty.
std::string kernelThreadName(pid_t threadId)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Returns a set, so neither the registry's order nor two threads of the same name affect a
// comparison.
std::set<std::string> namesStartingWith(const std::string& prefix)
{
    std::set<std::string> names;
    for (const kiv::ThreadNameEntry& entry : kiv::getThreadNames())
        if (entry.name.view().starts_with(prefix))
            names.insert(std::string(entry.name.view()));
    return names;
}

enum class Outcome
{
    // The starting value in the tests. If it is still there at the end, the operation was never
    // reached, and this matches neither expected result.
    none,
    returned,
    stopped,
};

// Runs the operation on the calling thread and tells how it ended.
template <class Operation>
Outcome runObserved(Operation operation)
{
    // Only a stop is translated. Other exceptions leave this function and, on an
    // InterruptibleThread, end the process.
    try
    {
        operation();
        return Outcome::returned;
    }
    catch (ThreadStopRequest&)
    {
        return Outcome::stopped;
    }
}

// There is nothing to wait for here, so a stop seen by this operation shows that interruptibleWait
// checks for one even when its predicate already holds. The ownership check is reached only on a
// normal return.
void waitWithTruePredicate()
{
    std::mutex mutex;
    std::condition_variable_any cv;
    std::unique_lock lock(mutex);
    kiv::interruptibleWait(cv, lock, [] { return true; });
    EXPECT_TRUE(lock.owns_lock());
}

struct InterruptibleOperation
{
    const char* name;
    void (*run)();
};

// Zero and negative sleeps show that a stop is noticed even without blocking. hours::max() is far
// more than a nanosecond clock can count, so a deadline made by simply adding it to the current
// time would overflow.
const InterruptibleOperation interruptibleOperations[] = {
    {"interruptionPoint", [] { kiv::interruptionPoint(); }},
    {"interruptibleWait with a true predicate", waitWithTruePredicate},
    {"interruptibleSleep(0)", [] { kiv::interruptibleSleep(0ms); }},
    {"interruptibleSleep(-1s)", [] { kiv::interruptibleSleep(-1s); }},
    {"interruptibleSleep(hours::max)", [] { kiv::interruptibleSleep(std::chrono::hours::max()); }},
};
}

TEST(InterruptibleThread, StopRequestedBeforeTheFirstWaitThrowsThereAtOnce)
{
    for (const InterruptibleOperation& operation : interruptibleOperations)
    {
        SCOPED_TRACE(operation.name);
        Gate stopRequested;
        Outcome outcome = Outcome::none;
        InterruptibleThread thread([&]
        {
            // The gate ignores the stop, which makes the operation below the first place where the
            // worker can notice it.
            stopRequested.wait();
            outcome = runObserved(operation.run);
        });
        // Requesting before opening the gate fixes the order: the stop is already pending when the
        // operation starts.
        thread.requestStop();
        stopRequested.open();
        // The join also makes it correct to read outcome, a plain variable written by the worker.
        thread.join();
        EXPECT_EQ(outcome, Outcome::stopped);
    }
}

TEST(InterruptibleThread, HeldOffStopLetsTheOperationsReturnAndIsSeenAfterwards)
{
    for (const InterruptibleOperation& operation : interruptibleOperations)
    {
        // Skipped because a sleep of hours::max() ends only through a stop, and here the stop is
        // held off.
        if (std::string_view(operation.name).find("max") != std::string_view::npos)
            continue;
        SCOPED_TRACE(operation.name);
        Outcome heldOff = Outcome::none;
        Outcome afterwards = Outcome::none;
        Gate stopRequested;
        InterruptibleThread thread([&]
        {
            stopRequested.wait();
            {
                // Holds the stop off until the end of this block. The request is not lost: the
                // interruptionPoint after the block throws.
                const kiv::InterruptionHeldOff finishCleanUp;
                heldOff = runObserved(operation.run);
            }
            afterwards = runObserved([] { kiv::interruptionPoint(); });
        });
        thread.requestStop();
        stopRequested.open();
        thread.join();
        EXPECT_EQ(heldOff, Outcome::returned);
        EXPECT_EQ(afterwards, Outcome::stopped);
    }
}

TEST(InterruptibleThread, WithoutStopRequestTheOperationsReturn)
{
    for (const InterruptibleOperation& operation : interruptibleOperations)
    {
        if (std::string_view(operation.name).find("max") != std::string_view::npos)
            continue;
        SCOPED_TRACE(operation.name);
        Outcome outcome = Outcome::none;
        // The explicit join is essential. The destructor requests a stop, and without the join
        // that could reach the operation and turn the expected return into a stop.
        InterruptibleThread([&] { outcome = runObserved(operation.run); }).join();
        EXPECT_EQ(outcome, Outcome::returned);
    }
}

TEST(InterruptibleThread, MainThreadAndPlainThreadsNeverGetAStopRequest)
{
    // Relies on the test runner executing the tests on the main thread.
    EXPECT_TRUE(kiv::runningOnMainThread());
    for (const InterruptibleOperation& operation : interruptibleOperations)
    {
        if (std::string_view(operation.name).find("max") != std::string_view::npos)
            continue;
        SCOPED_TRACE(operation.name);
        EXPECT_EQ(runObserved(operation.run), Outcome::returned);
        // runAsync gives a thread that is not an InterruptibleThread, so there is nobody who could
        // request a stop for it.
        EXPECT_EQ(kiv::runAsync([&] { return runObserved(operation.run); }).get(), Outcome::returned);
    }

    // A stop requested for a worker does not reach the thread that asked.
    InterruptibleThread worker([] { kiv::interruptibleSleep(std::chrono::hours::max()); });
    worker.requestStop();
    worker.join();
    EXPECT_EQ(runObserved([] { kiv::interruptionPoint(); }), Outcome::returned);
}

TEST(InterruptibleThread, RunningOnMainThreadIsFalseElsewhere)
{
    // Starts with the wrong answer, so a worker that never wrote to it would fail the test.
    bool onMainInWorker = true;
    InterruptibleThread([&] { onMainInWorker = kiv::runningOnMainThread(); }).join();
    EXPECT_FALSE(onMainInWorker);
    EXPECT_FALSE(kiv::runAsync([] { return kiv::runningOnMainThread(); }).get());
}

TEST(InterruptibleThread, BlockedThreadNoticesAStopPromptly)
{
    struct Case
    {
        const char* name;
        void (*block)();
    };
    const Case cases[] = {
        {"interruptibleSleep", [] { kiv::interruptibleSleep(std::chrono::hours(24)); }},
        {"interruptibleWait", []
         {
             std::mutex mutex;
             // Local to the blocked function, so no other thread can notify it, and with a
             // predicate that stays false a stop is the one way out.
             std::condition_variable_any neverNotified;
             std::unique_lock lock(mutex);
             kiv::interruptibleWait(neverNotified, lock, [] { return false; });
         }},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        Gate blocking;
        Gate finished;
        Outcome outcome = Outcome::none;
        InterruptibleThread thread([&]
        {
            blocking.open();
            outcome = runObserved(testCase.block);
            finished.open();
        });
        blocking.wait();
        std::this_thread::sleep_for(5ms); // most likely inside the wait now; either way it must stop
        thread.requestStop();
        // Checked before join(), which has no time limit, so a slow reaction is recorded as a
        // failure.
        EXPECT_TRUE(finished.waitFor(promptly));
        thread.join();
        EXPECT_EQ(outcome, Outcome::stopped);
    }
}

// A waiting thread blocks: it looks at its predicate again only when woken by a notification (or a stop).
TEST(InterruptibleThread, AWaitBlocksUntilNotified)
{
    std::mutex mutex;
    std::condition_variable_any cv;
    bool ready = false;
    // Guarded by the mutex like ready: the predicate runs with the lock held, and the test reads
    // the count under the same lock.
    int predicateCalls = 0;
    Gate waiting;
    Gate returned;
    InterruptibleThread thread([&]
    {
        std::unique_lock lock(mutex);
        kiv::interruptibleWait(cv, lock, [&]
        {
            // The predicate may run again after a wake-up, but a gate can be opened only once.
            if (++predicateCalls == 1)
                waiting.open();
            return ready;
        });
        returned.open();
    });
    waiting.wait();
    // Long enough for a polling waiter to go well past the limit of 3 calls checked below.
    std::this_thread::sleep_for(200ms);
    {
        // The waiter held the mutex when it opened the gate, so getting it here means that the
        // waiter has released it inside its wait.
        std::lock_guard guard(mutex);
        EXPECT_LE(predicateCalls, 3) << "the waiting thread polls"; // allows for a spurious wake-up or two
        // Changed under the mutex, so the change cannot fall between the waiter's look at the
        // predicate and its going to sleep.
        ready = true;
    }
    cv.notify_all();
    EXPECT_TRUE(returned.waitFor(promptly));
}

// Neither a stop nor a notification may fall between the waiter's last look and its sleep unseen: a
// thread that missed one would wait for ever.
TEST(InterruptibleThread, NoWakeUpIsLostInARace)
{
    for (int round = 0; round < 500; ++round)
    {
        // Declared before the thread and so destroyed after it: the thread's destructor joins
        // while the gate still exists.
        Gate finished;
        InterruptibleThread thread([&]
        {
            std::mutex mutex;
            std::condition_variable_any neverNotified;
            std::unique_lock lock(mutex);
            EXPECT_EQ(runObserved([&] { kiv::interruptibleWait(neverNotified, lock, [] { return false; }); }), Outcome::stopped);
            finished.open();
        });
        // The delay grows by 20 yields per round and starts over every 50 rounds: round 7 yields
        // 140 times, round 49 yields 980 times, round 50 not at all.
        for (int spin = 0; spin < round % 50 * 20; ++spin) // stops at varying moments around the start of the wait
            std::this_thread::yield();
        thread.requestStop();
        ASSERT_TRUE(finished.waitFor(promptly)) << "stop lost in round " << round;
    }

    // The second half covers notifications. After a task its worker goes idle again, and the next
    // run() may come at just that moment.
    ThreadGroup<> group(8, "Race");
    for (int round = 0; round < 2000; ++round)
    {
        // Shared with the task, because the worker may still be inside open() when this thread
        // sees the gate ready and moves on to the next round.
        auto done = std::make_shared<Gate>();
        group.run([done] { done->open(); });
        ASSERT_TRUE(done->waitFor(promptly)) << "task not taken in round " << round;
    }
}

TEST(InterruptibleThread, DestructorWaitsForAFunctionWithoutInterruptionPoints)
{
    std::atomic<bool> done = false;
    {
        InterruptibleThread thread([&]
        {
            // A standard sleep knows nothing of stop requests, so the destructor can only wait for
            // it. The 20 ms make it likely that the destructor is waiting before done is set.
            std::this_thread::sleep_for(20ms);
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

TEST(InterruptibleThread, DestructorAndMoveAssignmentStopTheThreadTheyHold)
{
    Outcome first = Outcome::none;
    Outcome second = Outcome::none;
    {
        InterruptibleThread thread([&] { first = runObserved([] { kiv::interruptibleSleep(std::chrono::hours(24)); }); });
        // The second thread already runs when the assignment stops and joins the first. It does
        // not matter whether either has reached its sleep, as a stop requested earlier is noticed
        // there too.
        thread = InterruptibleThread([&] { second = runObserved([] { kiv::interruptibleSleep(std::chrono::hours(24)); }); });
        EXPECT_EQ(first, Outcome::stopped); // joined by the assignment
        EXPECT_TRUE(thread.joinable());
    }
    EXPECT_EQ(second, Outcome::stopped);
}

TEST(InterruptibleThread, RequestStopTwiceOrAfterTheEndChangesNothing)
{
    InterruptibleThread thread([] {});
    thread.requestStop();
    thread.requestStop();
    thread.join();
    thread.requestStop();
    EXPECT_FALSE(thread.joinable());
    // Joining twice is an error, as with std::thread, whereas a late requestStop is simply
    // ignored.
    EXPECT_THROW(thread.join(), std::system_error);

    InterruptibleThread empty;
    empty.requestStop();
    EXPECT_FALSE(empty.joinable());
}

// The message reaches standard error and the error log (the extra log's consumer), never a window.
TEST(InterruptibleThreadDeathTest, OutOfMemoryEndsTheProcessWithExitCode4)
{
    // This style runs the test program anew for the child instead of continuing from a bare fork,
    // which is unreliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A child that survives the exception reaches _Exit(0) and fails the check for code 4. The
    // pattern wants the message twice: plain, and with the "error log: " prefix that the consumer
    // below prints, so both routes are proven.
    EXPECT_EXIT(
        {
            kiv::impl::installExtraLogConsumer([](const std::vector<kiv::LogEntry>& entries) {
                for (const kiv::LogEntry& entry : entries)
                    std::fprintf(stderr, "error log: %s\n", entry.message.c_str());
            });
            InterruptibleThread([] { throw kiv::BadAllocWithSize(12345); }).join();
            std::_Exit(0);
        },
        testing::ExitedWithCode(4), "Out of memory\\.\n\nMemory allocation failed: 12345 bytes\n(.|\n)*error log: Out of memory\\.\n\nMemory allocation failed: 12345 bytes");
}

TEST(InterruptibleThreadDeathTest, OtherEscapingExceptionsEndTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Surviving would end in _Exit(0), which does not count as a death. The pattern also requires
    // the exception's own text on standard error.
    EXPECT_DEATH(
        {
            InterruptibleThread([] { throw std::runtime_error("unhandled in worker"); }).join();
            std::_Exit(0);
        },
        "unhandled in worker");
}

TEST(ThreadName, KernelGetsAShortenedFormThatKeepsTheIndex)
{
    // The kernel keeps 15 bytes of a name. "Crash Watcher[1/1]" has 18, so the 5 bytes of its
    // index are reserved and the first 10 of the rest are kept: "Crash Watc[1/1]". With the 7
    // bytes of "[12/16]" only 8 remain, which gives "Synchron[12/16]".
    const struct
    {
        const char* full;
        const char* kernel;
    } cases[] = {
        {"Compare[2/4]", "Compare[2/4]"},
        {"exactly15bytes!", "exactly15bytes!"},
        {"Crash Watcher[1/1]", "Crash Watc[1/1]"},
        {"Synchronisation[12/16]", "Synchron[12/16]"},
        {"DirExist: /home/anna/Photos", "DirExist: /home"},
        {"Group[with a very long index]", "Group[with a ve"},   // index too long to keep
        {"12345678901234\xC3\xA4", "12345678901234"},        // the "ä" would be split at byte 15
        {"123456789\xC3\xA4" "b[1/4]", "123456789[1/4]"},     // and here at byte 10
        {"Pr\xC3\xBC" "fung l\xC3\xA4uft noch", "Pr\xC3\xBC" "fung l\xC3\xA4uft"}, // 15 bytes, whole characters
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.full);
        const PathString kernel = kiv::shortenThreadNameForKernel(testCase.full);
        EXPECT_EQ(kernel.view(), testCase.kernel);
        // Counts bytes, not characters, which makes a difference for the names with umlauts.
        EXPECT_LE(kernel.size(), 15u);
    }
}

TEST(ThreadName, GroupWorkersAreNamedWithTheirIndexInTheKernelAndTheRegistry)
{
    struct Seen
    {
        pid_t threadId;
        std::string kernel;
        std::string full;
    };
    auto observe = [](std::mutex& lock, std::vector<Seen>& seen)
    {
        // The kernel's thread id is the key both for /proc and for the name registry;
        // std::thread::id would serve for neither.
        const pid_t threadId = ::gettid();
        Seen entry{threadId, kernelThreadName(threadId), std::string(kiv::getThreadName(threadId).view())};
        std::lock_guard guard(lock);
        seen.push_back(entry);
    };

    std::mutex lock;
    std::vector<Seen> seen;
    {
        ThreadGroup<> scanners(4, "Folder Scan");
        std::latch bothRunning(2); // the two tasks run at once, so two workers exist
        for (int i = 0; i < 2; ++i)
            scanners.run([&]
            {
                bothRunning.arrive_and_wait();
                observe(lock, seen);
            });
        // The latch is declared after the group and so destroyed before it. Waiting here ensures
        // that no task still uses it then.
        scanners.wait();

        ThreadGroup<> watcher(1, "Crash Watcher");
        watcher.run([&] { observe(lock, seen); });
        watcher.wait();
    }

    // The two scanner tasks may record in either order, so sorting by full name gives fixed
    // positions.
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.full < b.full; });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].full, "Crash Watcher[1/1]");
    EXPECT_EQ(seen[0].kernel, "Crash Watc[1/1]");
    // The second number is the group's maximum of 4, although just two workers were started.
    EXPECT_EQ(seen[1].full, "Folder Scan[1/4]");
    EXPECT_EQ(seen[1].kernel, "Folder Sca[1/4]");
    EXPECT_EQ(seen[2].full, "Folder Scan[2/4]");
    EXPECT_EQ(seen[2].kernel, "Folder Sca[2/4]");

    // The groups are gone, and so are their entries.
    for (const Seen& entry : seen)
        EXPECT_TRUE(kiv::getThreadName(entry.threadId).empty()) << entry.full;
}

TEST(ThreadName, AnyThreadCanBeNamedAndRenamed)
{
    InterruptibleThread([]
    {
        kiv::setCurrentThreadName("DirExist: /media/usb-stick/backup");
        EXPECT_EQ(kiv::getThreadName(::gettid()).view(), "DirExist: /media/usb-stick/backup");
        // Without an index at the end, the name is simply cut after 15 bytes.
        EXPECT_EQ(kernelThreadName(::gettid()), "DirExist: /medi");
        kiv::setCurrentThreadName("Renamed");
        EXPECT_EQ(namesStartingWith("Renamed"), std::set<std::string>{"Renamed"});
        EXPECT_EQ(kernelThreadName(::gettid()), "Renamed");
    }).join();
    // The entry goes away with its thread, so the registry does not keep names of ended threads.
    EXPECT_TRUE(namesStartingWith("Renamed").empty());
}

TEST(ThreadGroup, WorkersStartLazilyUpToTheMaximum)
{
    ThreadGroup<> group(4, "Lazy");
    EXPECT_TRUE(namesStartingWith("Lazy[").empty());

    std::mutex lock;
    std::set<std::thread::id> threadsUsed;
    auto recordThread = [&]
    {
        std::lock_guard guard(lock);
        threadsUsed.insert(std::this_thread::get_id());
    };

    for (int i = 0; i < 3; ++i) // one at a time: one worker is enough
    {
        group.run(recordThread);
        // Waiting after each task leaves the first worker idle for the next one, so there is no
        // reason to start another.
        group.wait();
    }
    EXPECT_EQ(threadsUsed.size(), 1u);
    EXPECT_EQ(namesStartingWith("Lazy["), std::set<std::string>{"Lazy[1/4]"});

    // Opens only when four tasks run at the same time, which forces the group to its full size:
    // the worker from above and three new ones.
    std::latch allRunning(4);
    Gate release;
    for (int i = 0; i < 5; ++i) // the fifth waits for a free worker
        group.run([&, i]
        {
            recordThread();
            // The fifth task must stay away from the latch, whose count is already used up by the
            // first four.
            if (i < 4)
                allRunning.arrive_and_wait();
            // Keeps the four workers busy, so the fifth task has to stay queued until the gate
            // opens.
            release.wait();
        });
    allRunning.wait();
    release.open();
    group.wait();
    EXPECT_EQ(threadsUsed.size(), 4u);
    EXPECT_EQ(namesStartingWith("Lazy["), (std::set<std::string>{"Lazy[1/4]", "Lazy[2/4]", "Lazy[3/4]", "Lazy[4/4]"}));
}

TEST(ThreadGroup, FrontInsertionRunsBeforeTasksQueuedEarlier)
{
    ThreadGroup<> group(1, "Order");
    std::vector<char> order; // written by the one worker only, read after wait()
    Gate started;
    Gate release;
    group.run([&]
    {
        order.push_back('A');
        started.open();
        // Occupies the single worker while the other three tasks are queued. D goes to the front,
        // so the queue reads D, B, C when A ends.
        release.wait();
    });
    // A must have left the queue before D is inserted at its front; otherwise D could run first
    // and give "DABC".
    started.wait();
    group.run([&] { order.push_back('B'); });
    group.run([&] { order.push_back('C'); });
    group.run([&] { order.push_back('D'); }, true /*insertFront*/);
    release.open();
    group.wait();
    EXPECT_EQ(std::string(order.begin(), order.end()), "ADBC");
}

TEST(ThreadGroup, DestructionInterruptsTheRunningTaskAndDropsQueuedOnes)
{
    Outcome running = Outcome::none;
    bool queuedRan = false;
    // Its use count tells whether the queued task still exists, even though that task never runs.
    auto queuedTaskToken = std::make_shared<int>(0);
    {
        ThreadGroup<> group(1, "Doomed");
        Gate started;
        group.run([&]
        {
            started.open();
            // runObserved catches this first stop, so the task goes on and can show that the next
            // interruption point throws again.
            running = runObserved([] { kiv::interruptibleSleep(std::chrono::hours(24)); });
            kiv::interruptionPoint(); // the stop stays requested: the worker ends here
            ADD_FAILURE() << "worker went on after a stop";
        });
        group.run([&, token = queuedTaskToken] { queuedRan = true; });
        started.wait();
        // One reference is held here and one by the queued task, which the group therefore keeps
        // as a single copy.
        EXPECT_EQ(queuedTaskToken.use_count(), 2);
    }
    EXPECT_EQ(running, Outcome::stopped);
    EXPECT_FALSE(queuedRan);
    EXPECT_EQ(queuedTaskToken.use_count(), 1); // the queued task was destroyed with the group
}

TEST(ThreadGroup, DetachedGroupDoesNotWaitForItsWorkers)
{
    // Both objects are shared with the task, which outlives the group and the block below.
    auto release = std::make_shared<Gate>();
    auto outcome = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> taskOutcome = outcome->get_future();
    {
        ThreadGroup<> group(1, "Detached");
        auto started = std::make_shared<Gate>();
        group.run([started, release, outcome]
        {
            started->open();
            release->wait(); // not interruptible: a joining destructor would never return
            outcome->set_value(runObserved([] { kiv::interruptionPoint(); }));
        });
        // Makes sure that a running task is being detached, not one still in the queue.
        started->wait();
        group.detach();
    }
    release->open();
    // Detaching gives up the wait, not the stop: the task still finds a request at its
    // interruption point.
    EXPECT_EQ(taskOutcome.get(), Outcome::stopped);
}

TEST(ThreadGroup, CompletionCallbacks)
{
    ThreadGroup<> group(2, "Done");
    group.wait(); // nothing pending: returns at once

    std::thread::id calledOn;
    group.notifyWhenDone([&] { calledOn = std::this_thread::get_id(); });
    EXPECT_EQ(calledOn, std::this_thread::get_id()); // idle group: at once, on the caller

    Gate release;
    std::promise<std::thread::id> callbackThread;
    std::atomic<int> tasksDone = 0;
    for (int i = 0; i < 3; ++i)
        group.run([&]
        {
            release.wait();
            ++tasksDone;
        });
    // Registered while the tasks are held at the gate, so this is the case of a busy group, unlike
    // the idle one above.
    group.notifyWhenDone([&] { callbackThread.set_value(std::this_thread::get_id()); });
    release.open();
    const std::thread::id workerId = callbackThread.get_future().get();
    // The callback has run by now, so a count of 3 shows that it came after the last task and not
    // after the first.
    EXPECT_EQ(tasksDone, 3);
    EXPECT_NE(workerId, std::this_thread::get_id());
}

TEST(ThreadGroup, PackagedTasksDeliverResultsAndErrorsThroughTheirFutures)
{
    ThreadGroup<std::packaged_task<bool()>> group(2, "Packaged");
    std::packaged_task<bool()> good([] { return true; });
    // The packaged task catches the exception and stores it in its future. The worker survives,
    // unlike a thread whose function lets one escape.
    std::packaged_task<bool()> bad([]() -> bool { throw std::runtime_error("task failed"); });
    // The futures have to be taken before the tasks are moved into the group.
    std::future<bool> goodResult = good.get_future();
    std::future<bool> badResult = bad.get_future();
    group.run(std::move(good));
    group.run(std::move(bad));
    EXPECT_TRUE(goodResult.get());
    EXPECT_THROW(badResult.get(), std::runtime_error);
}

TEST(ThreadGroup, ZeroThreadsIsAContractViolation)
{
    try
    {
        ThreadGroup<> group(0, "None");
        FAIL() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_TRUE(std::string_view(e.what()).ends_with("] Contract violation!")) << e.what();
    }
}

TEST(RunAsync, DeliversResultOrExceptionThroughTheFuture)
{
    EXPECT_EQ(kiv::runAsync([] { return 42; }).get(), 42);
    EXPECT_THROW(kiv::runAsync([]() -> int { throw std::runtime_error("async failure"); }).get(), std::runtime_error);
    // ThreadStopRequest is not a std::exception, so this shows that the future carries other
    // exception types too.
    EXPECT_THROW(kiv::runAsync([] { throw ThreadStopRequest(); }).get(), ThreadStopRequest);
    EXPECT_NE(kiv::runAsync([] { return std::this_thread::get_id(); }).get(), std::this_thread::get_id());
}

TEST(AsyncFirstResult, WithoutJobsThereIsNothingAtOnce)
{
    kiv::AsyncFirstResult<int> first;
    // True means that the outcome is settled, here as empty, because no job is left that could
    // still deliver a value.
    EXPECT_TRUE(first.timedWait(0ms));
    EXPECT_EQ(first.get(), std::nullopt);
}

TEST(AsyncFirstResult, ReturnsTheFirstValueWithoutWaitingForSlowerJobs)
{
    auto slowJobRelease = std::make_shared<Gate>();
    auto slowJobDone = std::make_shared<Gate>();
    kiv::AsyncFirstResult<std::string> first;
    // An empty result does not count as the first one: "second" wins even if this job reports
    // earlier.
    first.addJob([]() -> std::optional<std::string> { return std::nullopt; });
    first.addJob([]() -> std::optional<std::string> { return "second"; });
    first.addJob([slowJobRelease, slowJobDone]() -> std::optional<std::string>
    {
        slowJobRelease->wait(); // released only after get() has returned
        slowJobDone->open();
        return "third";
    });
    // The third job is still held at its gate, so a get() that waited for all jobs would never
    // return.
    EXPECT_EQ(first.get(), "second");
    slowJobRelease->open();
    slowJobDone->wait();
}

TEST(AsyncFirstResult, AllJobsEmptyGivesNothingOnceAllHaveReported)
{
    Gate release;
    kiv::AsyncFirstResult<int> first;
    for (int i = 0; i < 3; ++i)
        first.addJob([&]() -> std::optional<int>
        {
            release.wait();
            return std::nullopt;
        });
    EXPECT_FALSE(first.timedWait(10ms)); // all three are still held
    release.open();
    // Such a long timeout must not overflow into a deadline in the past, which would report false
    // before the jobs are done.
    EXPECT_TRUE(first.timedWait(std::chrono::hours::max()));
    EXPECT_EQ(first.get(), std::nullopt);
}

TEST(AsyncFirstResult, OwnerMayGoAwayBeforeItsJobsFinish)
{
    // The job holds its own references, so nothing it touches depends on the block or the
    // AsyncFirstResult still existing.
    auto release = std::make_shared<Gate>();
    auto reported = std::make_shared<Gate>();
    {
        kiv::AsyncFirstResult<int> first;
        first.addJob([release, reported]() -> std::optional<int>
        {
            release->wait();
            reported->open();
            return 1;
        });
    }
    // Opened only after the owner is gone. A destructor that waited for its job would hang before
    // this line.
    release->open();
    EXPECT_TRUE(reported->waitFor(promptly));
}

TEST(ParallelTransform, ResultsKeepTheItemOrderOnNamedWorkers)
{
    EXPECT_TRUE(kiv::parallelTransform(std::vector<int>{}, [](int i) { return i; }, "Compress").empty());

    std::vector<int> items(50);
    for (int i = 0; i < 50; ++i)
        items[i] = i;
    std::mutex lock;
    std::set<std::string> workerNames;
    const std::vector<std::string> results = kiv::parallelTransform(items, [&](int i)
    {
        // Protects the set of names; holding it for the whole function does no harm, as the test
        // is about order and names, not speed.
        std::lock_guard guard(lock);
        workerNames.insert(std::string(kiv::getThreadName(::gettid()).view()));
        return std::to_string(i * i);
    }, "Compress sync.mwr_db");
    ASSERT_EQ(results.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(results[i], std::to_string(i * i));
    // Only the prefix up to the bracket is compared, because how many workers take part is not
    // fixed.
    for (const std::string& name : workerNames)
        EXPECT_EQ(name.rfind("Compress sync.mwr_db[", 0), 0u) << name;
}

TEST(ParallelTransform, FirstFailureIsRethrownAfterAllHaveRun)
{
    std::atomic<int> ran{0};
    EXPECT_THROW(kiv::parallelTransform(std::vector<int>{0, 1, 2, 3}, [&](int i)
    {
        ++ran;
        if (i % 2 == 1)
            throw kiv::SysError(L"failed");
        return i;
    }, "Decompress"), kiv::SysError);
    // Items 1 and 3 throw, yet all four were run: a failure does not cancel the remaining items.
    EXPECT_EQ(ran, 4);
}
