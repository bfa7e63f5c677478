/*
 * Checks the progress reports for the work on one item, from counting up to the percentage in the
 * status text. ItemStatReporter passes each step on to its target and corrects the announced total
 * when the work turns out larger or smaller, the last part of it in its destructor.
 * ItemPercentReporter sits on top of it, counts bytes through it and adds a percentage if the copy
 * takes long enough. runWithErrorRetry repeats a failed attempt, which is why a fresh
 * ItemStatReporter belongs inside the function it runs. Scripted answers and a clock moved by hand
 * make the results exact.
 */
#include "base/item_progress.h"

#include "kiv/format_unit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;

// Records what an operation reports; answers errors from a script.
class RecordingCallback : public PhaseCallback
{
public:
    void updateDataProcessed(int items, int64_t bytes) override
    {
        processed.items += items;
        processed.bytes += bytes;
    }
    void updateDataTotal(int items, int64_t bytes) override
    {
        total.items += items;
        total.bytes += bytes;
    }
    void requestUiUpdate(bool) override { ++refreshes; }
    void updateStatus(std::wstring&& msg) override { statusTexts.push_back(std::move(msg)); }
    void logMessage(const std::wstring& msg, MsgType type) override { log.emplace_back(type, msg); }
    void reportWarning(const std::wstring&, bool&) override {}
    // Each error takes the next answer from the script. When none is left, the callback cancels,
    // so an unexpected error cannot lead to endless retries. The error is recorded first and
    // therefore counts even if it ends in a cancel.
    Response reportError(const ErrorInfo& errorInfo) override
    {
        errors.push_back(errorInfo);
        if (answers.empty())
            throw CancelProcess();
        const Response answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void reportFatalError(const std::wstring&) override {}

    ProgressStats processed;
    ProgressStats total;
    int refreshes = 0;
    std::vector<std::wstring> statusTexts;
    std::vector<std::pair<MsgType, std::wstring>> log;
    std::vector<ErrorInfo> errors;
    std::vector<Response> answers;
};

struct FakeClock
{
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point(1h);
    // The returned function refers to this clock, so the clock has to outlive the reporters that
    // use it and must stay where it is.
    SteadyClockFun fun()
    {
        return [this] { return now; };
    }
};
}

TEST(ItemStatReporter, TotalsFollowTheWorkDone)
{
    // The totals start at 0 and so show only the corrections. Work beyond the expected raises the
    // total at once: 5 items instead of 1 add 4. Work that falls short lowers it only at the end,
    // as more could still come: 60 of 100 bytes give -40 when the reporter is destroyed.
    const struct
    {
        int itemsExpected;
        int64_t bytesExpected;
        int itemsReported;
        int64_t bytesReported;
        ProgressStats totalDuringWork; // after the reports, before the end of the attempt
        ProgressStats totalAtEnd;
    } cases[] = {
        {1, 0, 1, 0, {0, 0}, {0, 0}},
        {1, 0, 5, 0, {4, 0}, {4, 0}},   // a folder with contents
        {1, 0, 0, 0, {0, 0}, {-1, 0}},  // nothing needed doing
        {1, 100, 1, 150, {0, 50}, {0, 50}}, // the file grew
        {1, 100, 1, 60, {0, 0}, {0, -40}},  // the file shrank
    };
    for (const auto& c : cases)
    {
        RecordingCallback cb;
        {
            // The enclosing block ends the reporter's life, which triggers the last correction,
            // before the final totals are read.
            ItemStatReporter<PhaseCallback> reporter(c.itemsExpected, c.bytesExpected, cb);
            for (int i = 0; i < c.itemsReported; ++i)
                reporter.addProgress(1, 0);
            reporter.addProgress(0, c.bytesReported);
            EXPECT_EQ(cb.total, c.totalDuringWork) << c.itemsReported << " " << c.bytesReported;
        }
        EXPECT_EQ(cb.total, c.totalAtEnd) << c.itemsReported << " " << c.bytesReported;
        EXPECT_EQ(cb.processed, (ProgressStats{c.itemsReported, c.bytesReported}));
    }
}

TEST(ItemStatReporter, FailedAttemptFollowedByRetry)
{
    RecordingCallback cb;
    cb.total = {1, 5000}; // announced by the operation
    cb.answers = {PhaseCallback::Response::retry};
    int attempt = 0;
    const std::wstring result = runWithErrorRetry(
        [&] {
            // Each attempt has its own reporter, whose destructor runs while the exception passes
            // through. A failed attempt does not take the undone rest off the total, since the
            // retry will do all of it again. Instead it adds what was done: 5000 + 1000 = 6000
            // bytes. The retry then reports its 5000, and processed ends at 6000 as well.
            ItemStatReporter<PhaseCallback> reporter(1, 5000, cb);
            if (attempt++ == 0)
            {
                reporter.addProgress(0, 1000);
                throw kiv::FileError(L"Cannot write file \"/t\".", L"ENOSPC");
            }
            reporter.addProgress(1, 5000);
        },
        cb);
    EXPECT_EQ(result, L"");
    EXPECT_EQ(cb.processed, (ProgressStats{1, 6000}));
    EXPECT_EQ(cb.total, (ProgressStats{1, 6000}));
    ASSERT_EQ(cb.errors.size(), 1u);
    EXPECT_EQ(cb.errors[0].msg, L"Cannot write file \"/t\".\n\nENOSPC");
    EXPECT_EQ(cb.errors[0].retryNumber, 0u);
}

TEST(RunWithErrorRetry, RetryIgnoreAndOtherExceptions)
{
    RecordingCallback cb;
    // Two retries after the first run make three runs, and ignore then ends the loop with the
    // error text as the result.
    cb.answers = {PhaseCallback::Response::retry, PhaseCallback::Response::retry, PhaseCallback::Response::ignore};
    int runs = 0;
    const std::wstring result = runWithErrorRetry(
        [&] {
            ++runs;
            // A more specific file error has to be handled just like a plain FileError.
            throw kiv::ErrorTargetExisting(L"msg", L"details");
        },
        cb);
    EXPECT_EQ(result, L"msg\n\ndetails");
    EXPECT_EQ(runs, 3);
    ASSERT_EQ(cb.errors.size(), 3u);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(cb.errors[i].retryNumber, i);

    // a success asks nothing
    EXPECT_EQ(runWithErrorRetry([] {}, cb), L"");
    EXPECT_EQ(cb.errors.size(), 3u);

    // a cancel from the callback and any other exception pass through
    EXPECT_THROW(runWithErrorRetry([] { throw kiv::FileError(L"x"); }, cb), CancelProcess);
    // This error never reaches the callback: only file errors can be retried or ignored.
    EXPECT_THROW(runWithErrorRetry([] { throw std::runtime_error("x"); }, cb), std::runtime_error);
    EXPECT_THROW(runWithErrorRetry([] { throw CancelProcess(); }, cb), CancelProcess);
    // Only the FileError of the three calls above was reported. The script was used up by then, so
    // the callback answered it with a cancel.
    EXPECT_EQ(cb.errors.size(), 4u);
}

TEST(LogAndShowStatus, LogsAsInformation)
{
    RecordingCallback cb;
    logAndShowStatus(cb, L"Deleting file \"a\"");
    ASSERT_EQ(cb.log.size(), 1u);
    EXPECT_EQ(cb.log[0].first, PhaseCallback::MsgType::info);
    EXPECT_EQ(cb.log[0].second, L"Deleting file \"a\"");
    EXPECT_EQ(cb.statusTexts, std::vector<std::wstring>{L"Deleting file \"a\""});
    EXPECT_EQ(getLogEntryType(PhaseCallback::MsgType::warning), kiv::MessageType::warning);
    EXPECT_EQ(static_cast<int>(getLogEntryType(PhaseCallback::MsgType::error)), 4);
}

namespace
{
// Copies bytesExpected at a constant rate in blocks every 100 ms of the fake clock; returns the status
// texts shown.
std::vector<std::wstring> simulateCopy(int64_t bytesExpected, int64_t bytesPerSec, std::chrono::milliseconds duration)
{
    RecordingCallback cb;
    FakeClock clock;
    ItemStatReporter<PhaseCallback> itemReporter(1, bytesExpected, cb);
    // Declared after the objects it refers to, so it is destroyed before them.
    ItemPercentReporter percent(L"Copying file \"a\"", bytesExpected, itemReporter, clock.fun());
    for (auto t = 0ms; t < duration; t += 100ms)
    {
        // The time passes before the bytes are reported, as with a real block that has just been
        // copied.
        clock.now += 100ms;
        reportCopiedBytes(percent, cb, bytesPerSec / 10);
    }
    // Every block asks for a refresh, whether or not the percentage is shown, so that the
    // interface stays responsive during the copy.
    EXPECT_EQ(cb.refreshes, duration / 100ms);
    return cb.statusTexts;
}
}

// In the second copy 2 s are over when 2.5 s of work are left, which is below the limit of 3 s and
// only shrinks from there.
TEST(ItemPercentReporter, ShortCopiesShowNoPercentage)
{
    // finished within 2 s
    EXPECT_TRUE(simulateCopy(1'900'000, 1'000'000, 1900ms).empty());
    // longer, but never more than 3 s left
    EXPECT_TRUE(simulateCopy(4'500'000, 1'000'000, 4500ms).empty());
}

// More decimals keep the number moving in long copies. Of 60 s one percent takes 0.6 s, but of
// 5,000 s it takes 50 s, while a hundredth of a percent takes 0.5 s.
TEST(ItemPercentReporter, DecimalsFollowTheEstimatedTotalTime)
{
    // 50 MB at 1 MB/s: 50 s, times 1.2 => 60 s, no decimals
    std::vector<std::wstring> texts = simulateCopy(50'000'000, 1'000'000, 10s);
    // Reading the last element of an empty vector is undefined, so the test has to stop here if
    // nothing was shown.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), L"Copying file \"a\"... " + kiv::formatPercent(10.0 / 50, 0));

    // 1 GB at 240 kB/s: 4,167 s, times 1.2 => 5,000 s, two decimals
    texts = simulateCopy(1'000'000'000, 240'000, 10s);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), L"Copying file \"a\"... " + kiv::formatPercent(2'400'000.0 / 1'000'000'000, 2));
}

TEST(ItemPercentReporter, UpdatesAtMostEvery25ms)
{
    RecordingCallback cb;
    FakeClock clock;
    ItemStatReporter<PhaseCallback> itemReporter(1, 100'000'000, cb);
    ItemPercentReporter percent(L"Copying", 100'000'000, itemReporter, clock.fun());
    // the first update starts the clock; the percentage appears once 2 s have passed
    for (int i = 0; i < 21; ++i)
    {
        // The first update comes at 100 ms and the 21st at 2,100 ms, exactly 2 s later, so only
        // the last one shows a percentage. At 1 MB/s there are still about 98 s to go, so the
        // limit on the time left plays no part.
        clock.now += 100ms;
        percent.addBytes(100'000);
    }
    ASSERT_EQ(cb.statusTexts.size(), 1u);
    clock.now += 10ms;
    percent.addBytes(100'000); // 10 ms after the last update: nothing
    EXPECT_EQ(cb.statusTexts.size(), 1u);
    clock.now += 15ms;
    // The waiting time runs from the last update shown, not from the last call: 10 + 15 = 25 ms is
    // just enough.
    percent.addBytes(100'000);
    EXPECT_EQ(cb.statusTexts.size(), 2u);
    EXPECT_EQ(cb.processed.bytes, 2'300'000); // every byte counts, shown or not
}

namespace
{
// A worker relay's side: counters and a status of the calling thread, no status line.
struct RelayTarget
{
    // Not derived from PhaseCallback: the reporters are templates and need only these three
    // functions from such a target.
    void updateDataProcessed(int, int64_t bytes) { processed += bytes; }
    void updateDataTotal(int, int64_t bytes) { totalDelta += bytes; }
    // Takes the percentage texts that a PhaseCallback would get through updateStatus.
    void setCurrentThreadStatus(const std::wstring& text) { threadStatus.push_back(text); }

    int64_t processed = 0;
    int64_t totalDelta = 0;
    std::vector<std::wstring> threadStatus;
};
}

TEST(ItemPercentReporter, ReportsToTheThreadStatusOfARelay)
{
    RelayTarget relay;
    FakeClock clock;
    {
        // The block destroys both reporters before the total is checked, because the undone part
        // is taken off only then.
        ItemStatReporter<RelayTarget> itemReporter(1, 50'000'000, relay);
        ItemPercentReporter percent(L"Comparing content of files \"a\"", 50'000'000, itemReporter, clock.fun());
        for (int i = 0; i < 100; ++i)
        {
            clock.now += 100ms;
            // 100 steps of 100,000 bytes make 10 of the 50 MB, so the last text shows 20 percent.
            percent.addBytes(100'000);
        }
    }
    ASSERT_FALSE(relay.threadStatus.empty());
    EXPECT_EQ(relay.threadStatus.back(), L"Comparing content of files \"a\"... " + kiv::formatPercent(10.0 / 50, 0));
    EXPECT_EQ(relay.processed, 10'000'000);
    // The work stops early but without an exception, so the missing 40 MB are taken off the total,
    // unlike after a failed attempt.
    EXPECT_EQ(relay.totalDelta, 10'000'000 - 50'000'000) << "the undone part leaves the total at the end";
}
}
