// ctest-labels: tsan
#include "kiv/gui_task_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using kiv::AsyncGuiQueue;

namespace
{
// A single-threaded event loop with repeating timers, standing in for the GUI's: the thread that
// calls runUntil is the GUI thread. Timer callbacks may create, stop or destroy timers and may run
// the loop again (as a modal dialog does).
class ConsoleEventLoop : public kiv::GuiEventLoop
{
public:
    // Ids are never reused, so a handle cannot meet another timer's state. The state lives in the
    // map and the handle refers back to it by id, so the loop has to outlive its timers. A new
    // timer has no due time and does not run until started.
    std::unique_ptr<kiv::GuiTimer> createTimer(std::function<void()> onTimer) override
    {
        const int id = nextTimerId_++;
        timers_[id] = {std::move(onTimer), std::nullopt, 0ms};
        return std::make_unique<Timer>(*this, id);
    }

    // Runs timer events until done() holds (checked before each event) or no timer is running; gives up
    // after a generous time. Returns done().
    bool runUntil(const std::function<bool()>& done)
    {
        const auto giveUp = Clock::now() + 30s;
        while (!done() && Clock::now() < giveUp)
        {
            // Picks the running timer that is due first; with equal times the lower id wins
            // because the comparison is strict.
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due && (next == timers_.end() || *it->second.due < *next->second.due))
                    next = it;
            if (next == timers_.end())
                break;

            std::this_thread::sleep_until(*next->second.due);
            // Set before the callback, so that a nested loop sees the timer as running and a stop
            // or start made by the callback is not overwritten. Counting from now, not from the
            // old due time, keeps a late timer from firing several times in a row.
            next->second.due = Clock::now() + next->second.interval;
            const std::function<void()> onTimer = next->second.onTimer; // the callback may destroy the timer
            // Counted before the callback, so a nested loop started there counts only its own
            // events. After the call next may point to an erased entry and must not be used.
            ++timerEvents;
            onTimer();
        }
        // Asked again, because the loop also ends when it runs out of time or of running timers.
        return done();
    }

    // Runs until no timer is running.
    void run() { runUntil([] { return false; }); }

    bool anyTimerRunning() const
    {
        return std::any_of(timers_.begin(), timers_.end(), [](const auto& timer) { return timer.second.due.has_value(); });
    }

    int timerEvents = 0;

private:
    using Clock = std::chrono::steady_clock;

    struct TimerState
    {
        std::function<void()> onTimer;
        std::optional<Clock::time_point> due; // running while set
        std::chrono::milliseconds interval;
    };

    class Timer : public kiv::GuiTimer
    {
    public:
        Timer(ConsoleEventLoop& loop, int id) : loop_(loop), id_(id) {}
        // Erasing the state is what stops a destroyed timer: the loop no longer finds it.
        ~Timer() override { loop_.timers_.erase(id_); }

        // Starting a running timer begins a new interval from now.
        void start(int intervalMs) override
        {
            TimerState& state = loop_.timers_.at(id_);
            state.interval = std::chrono::milliseconds(intervalMs);
            state.due = Clock::now() + state.interval;
        }
        void stop() override { loop_.timers_.at(id_).due.reset(); }
        bool isRunning() const override { return loop_.timers_.at(id_).due.has_value(); }

    private:
        ConsoleEventLoop& loop_;
        const int id_;
    };

    std::map<int, TimerState> timers_;
    int nextTimerId_ = 0;
};

constexpr int pollingMs = 2;
}

TEST(AsyncGuiQueue, ResultsReachTheirContinuationsOnTheGuiThreadThenTheTimerStops)
{
    ConsoleEventLoop loop;
    AsyncGuiQueue queue(pollingMs, loop);
    EXPECT_FALSE(loop.anyTimerRunning()); // nothing pending, no timer

    const std::thread::id guiThread = std::this_thread::get_id();
    // Needs no lock although the jobs run elsewhere, since the continuations that fill it run on
    // this thread.
    std::vector<std::string> results;
    std::thread::id jobThread;
    queue.processAsync([] { return std::this_thread::get_id(); }, [&](std::thread::id id)
    {
        jobThread = id;
        EXPECT_EQ(std::this_thread::get_id(), guiThread);
        results.push_back("thread id");
    });
    queue.processAsync([] { return std::string("update available"); }, [&](const std::string& text) { results.push_back(text); });
    queue.processAsync([] {}, [&] { results.push_back("no result"); });
    EXPECT_TRUE(loop.anyTimerRunning());

    loop.run(); // returns once the queue has stopped its timer
    // The jobs finish in no fixed order, so the results are sorted before the comparison.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"no result", "thread id", "update available"}));
    EXPECT_NE(jobThread, guiThread);
    EXPECT_FALSE(loop.anyTimerRunning());

    // An idle queue starts its timer again for the next job.
    int value = 0;
    queue.processAsync([] { return 7; }, [&](int v) { value = v; });
    loop.run();
    EXPECT_EQ(value, 7);
}

TEST(AsyncGuiQueue, ReadyResultsRunInStartOrderAndAreNotHeldBackByEarlierJobs)
{
    ConsoleEventLoop loop;
    AsyncGuiQueue queue(pollingMs, loop);
    // Promises instead of real jobs let the test decide which result is ready when.
    std::promise<int> jobs[3];
    std::vector<int> calls;
    for (std::promise<int>& job : jobs)
        queue.processFuture(job.get_future(), [&](int n) { calls.push_back(n); });

    // Completed in the order 3, 2 before the loop runs, so both are ready in the same round; the
    // expected 2, 3 shows that the start order counts. The first job stays open and keeps the
    // timer running.
    jobs[2].set_value(3);
    jobs[1].set_value(2);
    EXPECT_TRUE(loop.runUntil([&] { return calls.size() == 2; })); // job 1 still runs
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
    EXPECT_TRUE(loop.anyTimerRunning());

    jobs[0].set_value(1);
    loop.run();
    EXPECT_EQ(calls, (std::vector<int>{2, 3, 1}));
}

TEST(AsyncGuiQueue, ContinuationRunningANestedLoopDefersOtherContinuations)
{
    ConsoleEventLoop loop;
    AsyncGuiQueue queue(pollingMs, loop);
    std::vector<std::string> calls;
    // Ready before it is even queued, so only the continuation still in progress can hold its own
    // continuation back.
    std::promise<void> startedInDialog;
    startedInDialog.set_value();

    std::promise<void> first;
    first.set_value();
    queue.processFuture(first.get_future(), [&]
    {
        calls.push_back("first");
        // A job started from the continuation, ready at once, then a modal dialog's loop.
        queue.processFuture(startedInDialog.get_future(), [&] { calls.push_back("started in dialog"); });
        // Five more timer events pass in the nested loop, enough chances for the queue to run the
        // waiting continuation too early.
        const int eventsBefore = loop.timerEvents;
        loop.runUntil([&] { return loop.timerEvents >= eventsBefore + 5; });
        calls.push_back("dialog closed");
    });
    loop.run();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "dialog closed", "started in dialog"}));
}

TEST(AsyncGuiQueue, DestroyedQueueCallsNoContinuation)
{
    ConsoleEventLoop loop;
    // Shared ownership, because the job outlives the queue and still uses the promises.
    auto release = std::make_shared<std::promise<void>>();
    auto jobFinished = std::make_shared<std::promise<void>>();
    bool continued = false;
    {
        AsyncGuiQueue queue(pollingMs, loop);
        // The job blocks until release is set, which happens after the queue's scope. A destructor
        // that waited for the job would hang here.
        queue.processAsync([releaseSignal = release->get_future().share(), jobFinished]
        {
            releaseSignal.wait();
            jobFinished->set_value();
            return 1;
        }, [&](int) { continued = true; });
        EXPECT_TRUE(loop.anyTimerRunning());
    }
    EXPECT_FALSE(loop.anyTimerRunning()); // nothing left for the GUI thread
    release->set_value();
    // Waits until the job has got past its signal, so the loop below runs after the work was done.
    // With no timer left, that loop returns at once.
    jobFinished->get_future().wait();
    loop.run();
    EXPECT_FALSE(continued);
}

TEST(AsyncGuiQueue, ThrowingContinuationLeavesTheTimerEventAndTheQueueUsable)
{
    ConsoleEventLoop loop;
    AsyncGuiQueue queue(pollingMs, loop);
    std::promise<void> failing;
    std::promise<void> sameRound;
    bool sameRoundCalled = false;
    queue.processFuture(failing.get_future(), [] { throw std::runtime_error("continuation failed"); });
    queue.processFuture(sameRound.get_future(), [&] { sameRoundCalled = true; });
    // Both results are ready before the first timer event, so they belong to one round and the
    // exception hits while the second still waits. It passes through the timer callback and out of
    // the loop.
    failing.set_value();
    sameRound.set_value();
    EXPECT_THROW(loop.run(), std::runtime_error);
    EXPECT_FALSE(sameRoundCalled); // dropped with the round

    int value = 0;
    // Shows that the exception left no trace of a round in progress: a new job still gets its
    // continuation, and the timer stops afterwards.
    queue.processAsync([] { return 5; }, [&](int v) { value = v; });
    loop.run();
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(loop.anyTimerRunning());
}
