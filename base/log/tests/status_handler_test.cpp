/*
 * Checks the status handler's refresh throttling, cancellation and progress figures, and the
 * countdown helper, by driving a small concrete handler on a clock the tests step by hand. A
 * report runs through the handler to forceUiUpdateNoThrow, where the refresh is counted and a
 * cancel can be injected, and a cancel surfaces as a CancelProcess exception. The time of the last
 * refresh is a static member of StatusHandler, shared by all handlers, so each new test handler
 * resets it to its own clock. The handler tests therefore need no real waiting.
 */
#include "base/log/status_handler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mrq;
using namespace std::chrono_literals;

namespace
{
// A handler on a hand-stepped clock that counts its refreshes; it can press cancel during one.
class TestHandler : public StatusHandler
{
public:
    // The clock's initializer has run before this body. Without the reset, the time left behind by
    // an earlier test would decide when the first refresh is due.
    TestHandler() { lastUiUpdateTime = clock; }

    void updateDataProcessed(int itemsDelta, int64_t bytesDelta) override { addProcessed(itemsDelta, bytesDelta); }
    void logMessage(const std::wstring&, MsgType) override { requestUiUpdate(false); }
    void reportWarning(const std::wstring&, bool&) override {}
    Response reportError(const ErrorInfo&) override { return Response::ignore; }
    void reportFatalError(const std::wstring&) override {}
    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override
    {
        startNewPhase(itemsTotal, bytesTotal, phase);
        refreshForNewPhase();
    }
    void forceUiUpdateNoThrow() override
    {
        ++refreshes;
        if (cancelDuringRefresh)
        {
            // Cleared before the request, so the second refresh that follows a cancel does not
            // press cancel again.
            cancelDuringRefresh = false;
            userRequestCancel();
        }
    }
    ErrorStats getErrorStats() const override { return {}; }

    using StatusHandler::cancelProcessNow;

    std::chrono::steady_clock::time_point now() const override { return clock; }

    // One hour past the clock's zero point, and moved only by the tests. It does not advance on
    // its own, so boundaries such as 49 and 50 ms can be tested exactly.
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::time_point() + 1h;
    int refreshes = 0;
    bool cancelDuringRefresh = false;
};

// Turns the cancel exception into a bool. Other exceptions pass through and fail the test.
bool throwsCancel(const std::function<void()>& report)
{
    try
    {
        report();
    }
    catch (CancelProcess&)
    {
        return true;
    }
    return false;
}
}

TEST(StatusHandler, refreshesAtMostEvery50msUnlessForced)
{
    TestHandler handler;
    handler.clock += 50ms; // exactly the interval after the last refresh: due
    handler.requestUiUpdate(false);
    EXPECT_EQ(handler.refreshes, 1);

    handler.clock += 10ms;
    handler.requestUiUpdate(false);
    EXPECT_EQ(handler.refreshes, 1);

    // 10 + 39 = 49 ms since the last refresh, one short of the interval.
    handler.clock += 39ms;
    handler.requestUiUpdate(false);
    EXPECT_EQ(handler.refreshes, 1);

    handler.requestUiUpdate(true); // forced: moves the shared time point
    EXPECT_EQ(handler.refreshes, 2);
    EXPECT_EQ(StatusHandler::lastUiUpdateTime, handler.clock);

    handler.clock += 49ms;
    handler.updateStatus(L"inside the window");
    // The text is stored even though no refresh is due, so a later refresh can show the newest
    // one.
    EXPECT_EQ(handler.refreshes, 2);
    EXPECT_EQ(handler.currentStatusText(), L"inside the window");
}

TEST(StatusHandler, cancelDuringRefreshRefreshesTwiceThenCancels)
{
    TestHandler handler;
    handler.cancelDuringRefresh = true;
    EXPECT_TRUE(throwsCancel([&] { handler.requestUiUpdate(true); }));
    // The first refresh takes the cancel press, and the second runs before the exception leaves.
    EXPECT_EQ(handler.refreshes, 2);
    EXPECT_EQ(handler.taskCancelled(), CancelReason::userRequest);

    // already cancelled before the request: one refresh
    handler.refreshes = 0;
    EXPECT_TRUE(throwsCancel([&] { handler.requestUiUpdate(true); }));
    EXPECT_EQ(handler.refreshes, 1);
}

TEST(StatusHandler, cancelRequestTakesEffectAtTheNextRefreshOnly)
{
    TestHandler handler;
    handler.userRequestCancel(); // throws nothing itself
    handler.clock += 10ms;
    EXPECT_FALSE(throwsCancel([&] { handler.requestUiUpdate(false); }));
    EXPECT_FALSE(throwsCancel([&] { handler.logMessage(L"x", PhaseCallback::MsgType::info); }));
    // 10 + 40 = 50 ms, so this log message triggers the refresh that delivers the pending cancel.
    handler.clock += 40ms;
    EXPECT_TRUE(throwsCancel([&] { handler.logMessage(L"x", PhaseCallback::MsgType::info); }));
    EXPECT_TRUE(throwsCancel([&] { handler.initNewPhase(1, 2, ProcessPhase::scanning); }));
}

TEST(StatusHandler, userCancelWinsOverFirstError)
{
    {
        TestHandler handler;
        handler.userRequestCancel();
        EXPECT_TRUE(throwsCancel([&] { handler.cancelProcessNow(CancelReason::firstError); }));
        EXPECT_EQ(handler.taskCancelled(), CancelReason::userRequest);
        EXPECT_EQ(handler.refreshes, 1);
    }
    {
        TestHandler handler;
        EXPECT_TRUE(throwsCancel([&] { handler.cancelProcessNow(CancelReason::firstError); }));
        EXPECT_EQ(handler.taskCancelled(), CancelReason::firstError);
        // The reverse order: a user request also replaces a first-error reason that is already
        // set.
        EXPECT_TRUE(throwsCancel([&] { handler.cancelProcessNow(CancelReason::userRequest); }));
        EXPECT_EQ(handler.taskCancelled(), CancelReason::userRequest);
    }
}

TEST(StatusHandler, newPhaseResetsFiguresAndTotalsAccumulate)
{
    TestHandler handler;
    // Before the first phase the totals are -1, which keeps them distinct from a phase with zero
    // items.
    EXPECT_EQ(handler.getStatsTotal(), (ProgressStats{-1, -1}));
    handler.updateDataProcessed(3, 30);
    handler.initNewPhase(10, 1000, ProcessPhase::synchronizing);
    EXPECT_EQ(handler.getCurrentPhase(), ProcessPhase::synchronizing);
    EXPECT_EQ(handler.getStatsCurrent(), (ProgressStats{0, 0}));
    handler.updateDataTotal(-2, 500);
    EXPECT_EQ(handler.getStatsTotal(), (ProgressStats{8, 1500}));
    // The one refresh comes from the new phase, although the clock has not moved. Changing the
    // processed or total figures causes none.
    EXPECT_EQ(handler.refreshes, 1);
}

TEST(StatusHandler, countDownTellsRoundedUpSecondsEvery25ms)
{
    std::vector<std::wstring> texts;
    delayAndCountDown(2500ms, [&](const std::wstring& msg) { texts.push_back(msg); });
    ASSERT_EQ(texts.size(), 100u);
    // The remaining time at each text runs 2500, 2475, ... 25 ms. The 20 values from 2500 to 2025
    // round up to 3, the 40 from 2000 to 1025 to 2, and the last 40 to 1.
    EXPECT_EQ(std::count(texts.begin(), texts.begin() + 20, L"3 sec"), 20);
    EXPECT_EQ(std::count(texts.begin() + 20, texts.begin() + 60, L"2 sec"), 40);
    EXPECT_EQ(std::count(texts.begin() + 60, texts.end(), L"1 sec"), 40);

    texts.clear();
    delayAndCountDown(0ms, [&](const std::wstring& msg) { texts.push_back(msg); });
    delayAndCountDown(-5s, [&](const std::wstring& msg) { texts.push_back(msg); });
    EXPECT_TRUE(texts.empty());

    const auto start = std::chrono::steady_clock::now();
    // Without a callback the delay still has to last its full time, measured here on the real
    // clock.
    delayAndCountDown(30ms, nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(StatusHandler, cancelDuringCountDownEndsIt)
{
    TestHandler handler;
    int calls = 0;
    EXPECT_TRUE(throwsCancel([&] {
        delayAndCountDown(10s, [&](const std::wstring& msg) {
            if (++calls == 3)
                handler.userRequestCancel();
            handler.clock += 25ms;
            handler.updateStatus(std::wstring(msg));
        });
    }));
    // With 25 ms per call, refreshes fall due on calls 2 and 4. The request made in call 3
    // therefore throws in call 4, long before the ten seconds are over.
    EXPECT_LE(calls, 5);
}
