/*
 * Checks the callbacks through which a running operation asks for a password and reports its
 * status text. Each callback is made from a handler, which records a cancel and the current text,
 * so the tests read the outcome back from that handler. The password request keeps the last entry
 * between calls and turns a declined prompt into a cancel by exception. The status callback stores
 * its text but lets no cancel exception out to its caller. Time comes from a fixed clock plus an
 * offset, so a test decides whether a refresh passes the throttle.
 */
#include "ui/view/run_callbacks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mrq;

namespace
{
// Refreshes counted; the clock stands still, so an unforced refresh is throttled away.
class CountingHandler : public StatusHandler
{
public:
    // The base class is built before clock exists, so the time of the last refresh is set here in
    // the body. It then equals now() while elapsed is 0.
    CountingHandler() { lastUiUpdateTime = clock; }

    void updateDataProcessed(int, int64_t) override {}
    void logMessage(const std::wstring&, MsgType) override {}
    void reportWarning(const std::wstring&, bool&) override {}
    Response reportError(const ErrorInfo&) override { return Response::ignore; }
    void reportFatalError(const std::wstring&) override {}
    void initNewPhase(int, int64_t, ProcessPhase) override {}
    void forceUiUpdateNoThrow() override { ++refreshes; }
    ErrorStats getErrorStats() const override { return {}; }
    std::chrono::steady_clock::time_point now() const override { return clock + elapsed; }

    const std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    std::chrono::milliseconds elapsed{0};
    int refreshes = 0;
};

struct PromptCall
{
    // These are copies, so they keep what the prompt was given even after the password is
    // overwritten.
    std::wstring msg;
    std::wstring lastError;
    PathString offered;
};
}

TEST(RunCallbacks, theSecondPasswordRequestOffersThePasswordEnteredAtTheFirst)
{
    CountingHandler handler;
    std::vector<PromptCall> calls;
    const RequestPasswordFun request = makeComparisonPasswordRequest(
        [&](const std::wstring& msg, const std::wstring& lastError, PathString& password) {
            // The password is both input and output. It has to be recorded before the assignment
            // below, or offered would show the new entry instead of the one proposed.
            calls.push_back({msg, lastError, password});
            // The call is already in the list, so the size is 1 during the first prompt and 2
            // during the second.
            password = PathString(calls.size() == 1 ? "first" : "second");
            return true;
        },
        handler);

    EXPECT_EQ(request(L"sftp://a", L""), "first");
    EXPECT_EQ(request(L"sftp://a", L"Access denied"), "second");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].offered, "");
    EXPECT_EQ(calls[1].offered, "first");
    EXPECT_EQ(calls[1].lastError, L"Access denied");
    EXPECT_EQ(handler.taskCancelled(), std::nullopt);

    // a new comparison starts empty
    const RequestPasswordFun next = makeComparisonPasswordRequest(
        [&](const std::wstring&, const std::wstring&, PathString& password) {
            calls.push_back({L"", L"", password});
            return true;
        },
        handler);
    // This prompt accepts without changing the password, and "second" from the earlier request
    // must not turn up here.
    next(L"x", L"");
    EXPECT_EQ(calls.back().offered, "");
}

TEST(RunCallbacks, aDeclinedPasswordPromptCancelsTheComparisonByTheUser)
{
    CountingHandler handler;
    const RequestPasswordFun request =
        makeComparisonPasswordRequest([](const std::wstring&, const std::wstring&, PathString&) { return false; }, handler);
    // The exception ends the comparison, while the reason for it stays in the handler and can be
    // read after the catch.
    EXPECT_THROW(request(L"ftp://b", L""), CancelProcess);
    EXPECT_EQ(handler.taskCancelled(), CancelReason::userRequest);
    EXPECT_GE(handler.refreshes, 1); // the display shows the cancel
}

TEST(RunCallbacks, aStatusTextWhileACancelIsPendingDoesNotAbortTheNotification)
{
    CountingHandler handler;
    const NotifyStatusFn notify = makeStatusTextCallback(handler);
    notify(L"Sending e-mail");
    EXPECT_EQ(handler.currentStatusText(), L"Sending e-mail");

    handler.userRequestCancel();
    handler.elapsed = std::chrono::milliseconds(100); // past the throttle: the refresh sees the cancel
    // The text must be stored even though the refresh meets the pending cancel, because steps such
    // as saving the log still run after a cancel.
    EXPECT_NO_THROW(notify(L"Saving log file"));
    EXPECT_EQ(handler.currentStatusText(), L"Saving log file");
    EXPECT_GE(handler.refreshes, 1);
}
