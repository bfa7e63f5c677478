// ctest-labels: tsan
#include "base/db/async_callback.h"

#include "base/tests/model_testutil.h"
#include "kiv/thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

namespace mrq
{
namespace
{
using test::RecordingCallback;
using namespace std::chrono_literals;

// Ends the pump after the first status refresh.
class StatusOnceCallback : public RecordingCallback
{
public:
    explicit StatusOnceCallback(AsyncCallback& acb) : acb_(acb) {}
    void updateStatus(std::wstring&& msg) override
    {
        RecordingCallback::updateStatus(std::move(msg));
        // Runs inside the pump, on the pumping thread, so the pump ends with exactly one recorded
        // text.
        acb_.notifyAllDone();
    }

private:
    AsyncCallback& acb_;
};

TEST(AsyncCallback, statusTextShowsFirstTextByRowWithThreadCount)
{
    struct Case
    {
        std::vector<std::pair<size_t, std::wstring>> workers; // (priority, text)
        std::wstring expected;
    };
    // With no registered thread the text is empty, and a single thread gets no count. From two
    // threads on, the count stands in front, followed by the first text that is not empty in
    // priority order: in the third row priority 0 has no text, so "A" of priority 1 is shown. The
    // fourth row registers priority 1 first to show that the priority decides, not the order of
    // the list. If all texts are empty, the prefix remains with its trailing space.
    const Case cases[] = {
        {{}, L""},
        {{{0, L"A"}}, L"A"},
        {{{0, L""}, {1, L"A"}}, L"[2 threads] A"},
        {{{1, L"A"}, {0, L"B"}}, L"[2 threads] B"},
        {{{2, L""}, {0, L""}, {1, L""}}, L"[3 threads] "},
    };
    for (const Case& c : cases)
    {
        AsyncCallback acb;
        // Keeps the workers registered until the status has been read; a worker that left early
        // would lower the thread count in the text.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::vector<std::thread> workers;
        std::vector<std::future<void>> registered;
        for (const auto& [priority, text] : c.workers)
        {
            std::promise<void> ready;
            registered.push_back(ready.get_future());
            // The promise is moved into the lambda, which must therefore be mutable to call
            // set_value. The shared future is copied, so that each worker waits on its own copy.
            workers.emplace_back([&acb, priority, text, ready = std::move(ready), released]() mutable
            {
                acb.addActiveThread(priority);
                acb.setCurrentThreadStatus(text);
                ready.set_value();
                released.wait();
                acb.removeActiveThread();
            });
        }
        // The pump may start only when every worker has registered and set its text, or the first
        // refresh could show fewer threads than expected.
        for (std::future<void>& r : registered)
            r.wait();

        StatusOnceCallback callback(acb);
        acb.pumpUntilDone(1ms, callback);
        // Must come before the joins: the workers wait for it, and joining first would hang.
        release.set_value();
        for (std::thread& t : workers)
            t.join();

        ASSERT_EQ(callback.statusTexts.size(), 1u);
        EXPECT_EQ(callback.statusTexts[0], c.expected);
    }
}

TEST(AsyncCallback, requestsOfOneWakeUpAreForwardedLogErrorWarning)
{
    AsyncCallback acb;
    bool warningActive = true;
    std::atomic<int> running{3};
    auto done = [&] { if (--running == 0) acb.notifyAllDone(); };
    // The pump starts only after all three requests are pending: each thread is at its call, and the
    // calls only store their request before they wait.
    std::atomic<int> atTheirCall{0};
    std::thread tWarning([&] { ++atTheirCall; acb.reportWarning(L"W", warningActive); done(); });
    std::thread tError([&] { ++atTheirCall; acb.reportError({L"E", {}, 0}); done(); });
    std::thread tLog([&] { ++atTheirCall; acb.logInfo(L"L"); done(); });
    while (atTheirCall < 3)
        std::this_thread::yield();
    // The counter is raised just before each call, not inside it, so this pause gives the last
    // thread time to store its request.
    std::this_thread::sleep_for(200ms);

    RecordingCallback callback;
    callback.clearWarningSwitch = true;
    // The long interval keeps the periodic status refresh out of the test; what wakes the pump are
    // the requests and the final notifyAllDone.
    acb.pumpUntilDone(10s, callback);
    tWarning.join();
    tError.join();
    tLog.join();

    // The warning's thread was started first and the log's last, so this order comes from the pump
    // and not from the order of arrival.
    EXPECT_EQ(callback.callOrder, (std::vector<std::string>{"log", "error", "warning"}));
    EXPECT_FALSE(warningActive); // the user's choice reaches the worker's switch
    EXPECT_EQ(callback.callingThreads, std::set{std::this_thread::get_id()});
}

// Answers each worker by its message: if two requests shared the slot, a worker would get the other's answer.
class AnswerByMessage : public RecordingCallback
{
public:
    Response reportError(const ErrorInfo& errorInfo) override
    {
        RecordingCallback::reportError(errorInfo);
        return errorInfo.msg == L"retry me" ? Response::retry : Response::ignore;
    }
};

// Two workers ask 50 times each, with messages that call for different answers. An answer
// delivered to the wrong worker is counted in wrongAnswers, and a request overwritten by the other
// worker's would be missing from the 100 recorded errors.
TEST(AsyncCallback, concurrentErrorsAreAskedOneAfterTheOther)
{
    AsyncCallback acb;
    std::atomic<int> running{2};
    std::atomic<int> wrongAnswers{0};
    auto worker = [&](const wchar_t* msg, PhaseCallback::Response expected)
    {
        for (int i = 0; i < 50; ++i)
            if (acb.reportError({msg, {}, 0}) != expected)
                ++wrongAnswers;
        // The worker that finishes last ends the pump; ending it earlier would leave the other one
        // waiting for an answer.
        if (--running == 0)
            acb.notifyAllDone();
    };
    std::thread a(worker, L"retry me", PhaseCallback::Response::retry);
    std::thread b(worker, L"ignore me", PhaseCallback::Response::ignore);

    AnswerByMessage callback;
    acb.pumpUntilDone(25ms, callback);
    a.join();
    b.join();
    EXPECT_EQ(wrongAnswers, 0);
    EXPECT_EQ(callback.errors.size(), 100u);
}

TEST(AsyncCallback, countsPendingAtAllDoneAreStillForwarded)
{
    AsyncCallback acb;
    std::thread worker([&]
    {
        acb.updateDataProcessed(3, 100);
        acb.updateDataTotal(1, 10);
        acb.notifyAllDone();
    });
    // Joined before the pump starts, so both amounts and the end signal are already pending. The
    // pump has to forward the amounts although it never has to wait for anything.
    worker.join();

    RecordingCallback callback;
    // The returned stats cover the processed amounts only, here 3 items and 100 bytes; the totals
    // are seen through the callback.
    const ProgressStats forwarded = acb.pumpUntilDone(10s, callback);
    EXPECT_EQ(forwarded, (ProgressStats{3, 100}));
    EXPECT_EQ(callback.processed, (ProgressStats{3, 100}));
    EXPECT_EQ(callback.total, (ProgressStats{1, 10}));
}

// A run stopped in the middle of a pass: the amounts the workers added since the last refresh are
// done work, whichever way the pump is left.
TEST(AsyncCallback, countsAddedBeforeThePumpIsLeftByAnExceptionAreForwarded)
{
    // Each row leaves the pump by another path. Only the status refresh row has an interval of 1
    // ms, as there the refresh itself must be the call that cancels; with 10 s in the other rows,
    // the worker's request or failure comes first.
    const struct
    {
        const char* name;
        std::function<void(AsyncCallback& acb)> worker; // after the amounts; may wait for an answer
        std::chrono::milliseconds updateInterval;
        bool cancels; // else the task's failure leaves the pump
    } cases[] = {
        {"an error answered with a cancel", [](AsyncCallback& acb) { acb.reportError({L"E", {}, 0}); }, 10s, true},
        {"a warning answered with a cancel", [](AsyncCallback& acb) { bool active = true; acb.reportWarning(L"W", active); }, 10s, true},
        {"a log message whose refresh cancels", [](AsyncCallback& acb) { acb.logInfo(L"copied"); }, 10s, true},
        {"a status refresh that cancels", [](AsyncCallback&) {}, 1ms, true},
        {"a task's failure", [](AsyncCallback& acb) { acb.reportTaskFailure(std::make_exception_ptr(std::runtime_error("oom"))); }, 10s, false},
    };
    for (const auto& c : cases)
    {
        AsyncCallback acb;
        // Added before the worker exists, so the amounts are pending in every row, whatever the
        // worker does first.
        acb.updateDataProcessed(2, 300);
        acb.updateDataTotal(1, 10);
        RecordingCallback callback;
        // The first call that can cancel does so. In the last row the task's failure leaves the
        // pump instead, as the expected std::runtime_error shows.
        callback.cancelAtCall = 1;
        {
            // Declared in an inner block, after acb: its destructor stops and joins the worker
            // while the relay it may be waiting in still exists.
            kiv::InterruptibleThread worker([&] { c.worker(acb); });
            if (c.cancels)
                EXPECT_THROW(acb.pumpUntilDone(c.updateInterval, callback), CancelProcess) << c.name;
            else
                EXPECT_THROW(acb.pumpUntilDone(c.updateInterval, callback), std::runtime_error) << c.name;
        } // a waiting worker is stopped and joined here
        EXPECT_EQ(callback.processed, (ProgressStats{2, 300})) << c.name;
        EXPECT_EQ(callback.total, (ProgressStats{1, 10})) << c.name;
    }
}

// Both failures are reported before the pump runs and notifyAllDone is never called, so a failure
// alone has to end the pump. The first one is kept; the second must not replace it.
TEST(AsyncCallback, firstTaskFailureIsRethrownOnTheStartingThread)
{
    AsyncCallback acb;
    std::thread worker([&]
    {
        acb.reportTaskFailure(std::make_exception_ptr(std::runtime_error("first")));
        acb.reportTaskFailure(std::make_exception_ptr(std::runtime_error("second")));
    });
    worker.join();

    RecordingCallback callback;
    try
    {
        acb.pumpUntilDone(10s, callback);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "first");
    }
}

TEST(AsyncCallback, cancelInThePumpStopsAWaitingWorker)
{
    AsyncCallback acb;
    // Keeps this value because the stop request leaves reportError by an exception, before the
    // assignment takes place.
    PhaseCallback::Response answer = PhaseCallback::Response::retry;
    // Needs no atomic: the worker writes it, and the test reads it only after the worker has been
    // joined.
    bool stopped = false;
    {
        kiv::InterruptibleThread worker([&]
        {
            try
            {
                acb.setCurrentThreadStatus(L"working");
                answer = acb.reportError({L"E", {}, 0});
            }
            catch (const kiv::ThreadStopRequest&)
            {
                stopped = true;
                throw;
            }
        });
        RecordingCallback callback;
        callback.cancelAtCall = 1; // the error prompt is answered with a cancel
        EXPECT_THROW(acb.pumpUntilDone(10s, callback), CancelProcess);
    } // the worker is stopped and joined here
    EXPECT_TRUE(stopped);
    EXPECT_EQ(answer, PhaseCallback::Response::retry);
}

// Forwarding a message may refresh the display for a while: a worker that logs meanwhile queues its
// message and goes on instead of waiting for that refresh. The forwarding of the first message waits
// (at most 10 s) for the worker to have queued the second.
class WaitsForSecondMessage : public RecordingCallback
{
public:
    std::promise<void> forwardingFirst;
    std::promise<void> secondQueued;
    bool sawSecondQueued = false;

    void logMessage(const std::wstring& msg, MsgType type) override
    {
        RecordingCallback::logMessage(msg, type);
        // Only the first message may go on from here: a second set_value or get_future on the same
        // promise would throw.
        if (msg != L"first")
            return;
        forwardingFirst.set_value();
        // The time limit turns a blocked worker into a failed expectation instead of a hanging
        // test.
        sawSecondQueued = secondQueued.get_future().wait_for(10s) == std::future_status::ready;
    }
};

TEST(AsyncCallback, workerLogsOnWhileAMessageIsForwarded)
{
    AsyncCallback acb;
    WaitsForSecondMessage callback;
    std::future<void> forwardingFirst = callback.forwardingFirst.get_future();
    std::thread worker([&]
    {
        acb.logInfo(L"first");
        // Holds the second message back until the pump is inside the callback with the first,
        // which is the moment the test is about.
        forwardingFirst.wait();
        acb.logInfo(L"second");
        // Reached only when logInfo has returned. If logInfo waited for the forwarding, this would
        // come after the callback's 10 s had run out, and sawSecondQueued would stay false.
        callback.secondQueued.set_value();
        // Posted directly before the end signal, so the pump must empty the queue before it
        // returns.
        acb.logInfo(L"third");
        acb.notifyAllDone();
    });
    acb.pumpUntilDone(10s, callback);
    worker.join();

    EXPECT_TRUE(callback.sawSecondQueued) << "the worker waited for the forwarding of the message before";
    ASSERT_EQ(callback.logMessages.size(), 3u) << "a message posted before the end is forwarded";
    EXPECT_EQ(callback.logMessages[1].first, L"second");
    EXPECT_EQ(callback.logMessages[2].first, L"third");
}

// Log messages queue without waiting for the starting thread, each worker's in its order, until the
// queue is full: then the worker waits for the pump.
TEST(AsyncCallback, logMessagesQueueInOrderUpToTheLimit)
{
    AsyncCallback acb;
    // Each worker posts as many messages as the queue holds, twice the limit together, so the
    // queue must fill up while no pump is running.
    constexpr size_t perWorker = AsyncCallback::MAX_PENDING_LOG_MESSAGES;
    std::atomic<size_t> posted{0};
    std::atomic<int> running{2};
    auto worker = [&](wchar_t name)
    {
        for (size_t i = 0; i < perWorker; ++i)
        {
            acb.logInfo(name + std::to_wstring(i));
            // Raised after logInfo returns, so it counts accepted messages; a worker held back by
            // the full queue has not counted its message.
            ++posted;
        }
        if (--running == 0)
            acb.notifyAllDone();
    };
    std::thread a(worker, L'a');
    std::thread b(worker, L'b');
    while (posted < AsyncCallback::MAX_PENDING_LOG_MESSAGES)
        std::this_thread::yield();
    // Gives a message beyond the limit time to slip through, which the next check would then see.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(posted, AsyncCallback::MAX_PENDING_LOG_MESSAGES) << "a full queue holds the workers back";

    RecordingCallback callback;
    acb.pumpUntilDone(10s, callback);
    a.join();
    b.join();

    // The number expected next from each worker, starting at 0. The two sequences may interleave
    // freely: a0, b0, b1, a1 passes, while a1 before a0 fails.
    std::map<wchar_t, size_t> next;
    for (const auto& [msg, type] : callback.logMessages)
    {
        EXPECT_EQ(msg, msg[0] + std::to_wstring(next[msg[0]])) << "out of order";
        ++next[msg[0]];
    }
    EXPECT_EQ(next[L'a'], perWorker);
    EXPECT_EQ(next[L'b'], perWorker);
    EXPECT_EQ(callback.callingThreads, std::set{std::this_thread::get_id()});
}
}
}
