/*
 * Checks the calculations behind a progress display and a run log without a window and without
 * waiting: times are passed in as values or come from a clock the test moves. Phase texts,
 * fractions and captions are functions of their arguments. The stopwatch, the estimator schedule
 * and the estimated end keep state between calls, so their steps must run in time order and later
 * expectations build on earlier ones. The remaining tests cover pane positions and the counting,
 * judging and merging of log entries.
 */
#include "ui/view/progress_figures.h"
#include "ui/view/progress_pane_dock.h"
#include "ui/view/run_log_rules.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace std::chrono;

namespace
{
// Only the phase and the cancel reason can be set; the other figures stay empty. The tested
// function reads both through the virtual getters, so one object serves all cases.
struct FakeStats : Statistics
{
    ProcessPhase phase = ProcessPhase::none;
    std::optional<CancelReason> cancel;
    ProcessPhase getCurrentPhase() const override { return phase; }
    ProgressStats getStatsCurrent() const override { return {}; }
    ProgressStats getStatsTotal() const override { return {}; }
    ErrorStats getErrorStats() const override { return {}; }
    std::optional<CancelReason> taskCancelled() const override { return cancel; }
    std::wstring currentStatusText() const override { return {}; }
};

kiv::LogEntry entry(int64_t time, kiv::MessageType type, const char* text) { return {time, type, text}; }
}

TEST(ProgressFigures, phaseTextPausedAndStopWinOverThePhase)
{
    FakeStats stats;
    // A pause wins over a requested stop, and a stop wins over the phase. A phase value without a
    // text of its own gives an empty string.
    const struct
    {
        ProcessPhase phase;
        bool paused;
        bool cancelled;
        std::wstring text;
    } cases[] = {
        {ProcessPhase::none, false, false, L"Initializing..."},
        {ProcessPhase::scanning, false, false, L"Scanning..."},
        {ProcessPhase::comparingContent, false, false, L"Comparing content..."},
        {ProcessPhase::synchronizing, false, false, L"Synchronizing..."},
        {ProcessPhase::synchronizing, false, true, L"Stop requested..."},
        {ProcessPhase::synchronizing, true, true, L"Paused"},
        {static_cast<ProcessPhase>(9), false, false, L""},
    };
    for (const auto& c : cases)
    {
        stats.phase = c.phase;
        // Both branches need a common type: nullopt converts to the optional named in the first
        // one.
        stats.cancel = c.cancelled ? std::optional(CancelReason::userRequest) : std::nullopt;
        EXPECT_EQ(phaseStatusText(stats, c.paused), c.text);
    }
}

TEST(ProgressFigures, fractionsCountItemsLikeBytesAndNeverDivideByZero)
{
    // Totals count as unknown only when both figures are -1; one known figure is enough.
    EXPECT_FALSE(totalsKnown({-1, -1}));
    EXPECT_TRUE(totalsKnown({-1, 0}));
    EXPECT_TRUE(totalsKnown({0, -1}));
    // A total of zero gives the fraction 0, although something has already been done.
    EXPECT_DOUBLE_EQ(totalFraction({3, 7}, {0, 0}), 0);
    // Items and bytes are added with equal weight: (1 + 4) / (2 + 8) = 0.5.
    EXPECT_DOUBLE_EQ(totalFraction({1, 4}, {2, 8}), 0.5);
    EXPECT_DOUBLE_EQ(partFraction(5, 0), 0);
    EXPECT_DOUBLE_EQ(partFraction(1, 4), 0.25);
    EXPECT_EQ(retryCountText(3), L"(3\u00d7)");
}

TEST(ProgressFigures, captionsOfBothWindowForms)
{
    // The tooltip names the run whenever there is a run title; the window title does so only
    // without a parent. An empty progress text must leave no stray blank behind the phase or in
    // front of it.
    const struct
    {
        std::wstring progress, runTitle;
        bool parent;
        std::wstring toolTip, title;
    } cases[] = {
        {L"50%", L"", true, L"Mirrorwright\nSynchronizing... 50%", L"50% Synchronizing..."},
        {L"50%", L"a + b", false, L"Mirrorwright \u2013 a + b\nSynchronizing... 50%", L"50% Synchronizing... \u2013 a + b"},
        {L"50%", L"a + b", true, L"Mirrorwright \u2013 a + b\nSynchronizing... 50%", L"50% Synchronizing..."},
        {L"", L"a", false, L"Mirrorwright \u2013 a\nSynchronizing...", L"Synchronizing... \u2013 a"},
    };
    for (const auto& c : cases)
    {
        const ProgressCaption caption = makeProgressCaption(L"Synchronizing...", c.progress, c.runTitle, c.parent);
        EXPECT_EQ(caption.toolTip, c.toolTip);
        EXPECT_EQ(caption.title, c.title);
    }
    EXPECT_EQ(joinJobNames({L"a", L"b", L"c"}), L"a + b + c");
    EXPECT_EQ(joinJobNames({}), L"");
}

TEST(ProgressFigures, stopwatchCountsOnlyWhileRunning)
{
    steady_clock::time_point now{};
    // The lambda captures now by reference, so adding to now moves the stopwatch's time. The watch
    // runs from its construction on.
    RunStopwatch watch([&] { return now; });
    now += 3s;
    watch.setRunning(false);
    now += 10s; // a popup waits
    EXPECT_FALSE(watch.isRunning());
    EXPECT_EQ(watch.elapsed(), 3s);
    watch.setRunning(true);
    watch.setRunning(true); // a second start changes nothing
    now += 2s;
    // 3s before the pause plus 2s after it; the 10s in between do not count.
    EXPECT_EQ(watch.elapsed(), 5s);
    // Stopping returns the final time and freezes it, so the second that follows adds nothing.
    EXPECT_EQ(watch.stop(), 5s);
    now += 1s;
    EXPECT_EQ(watch.elapsed(), 5s);
    // Drops the 5s and starts running again at once.
    watch.restart();
    now += 1s;
    EXPECT_EQ(watch.elapsed(), 1s);
}

TEST(ProgressFigures, estimatorsFedAtMostEvery500msAndNeverInAPhasesFirstSecond)
{
    EstimatorSchedule schedule;
    schedule.startPhase(10s);
    // 10'500 is 500ms after the last refresh but only half a second into the phase, so it
    // refreshes without a sample. At 11'000 the first second is over, and the limit itself already
    // counts. 10'999 and 11'499 are each 1ms short of the next refresh.
    const struct
    {
        milliseconds elapsed;
        bool refresh, addSample;
    } steps[] = {
        {10'000ms, true, false}, // the first refresh after a new phase always updates the texts
        {10'400ms, false, false},
        {10'500ms, true, false},
        {10'999ms, false, false},
        {11'000ms, true, true},
        {11'499ms, false, false},
        {11'500ms, true, true},
    };
    for (const auto& s : steps)
    {
        // All steps go to one object in order, since the next refresh is timed from the previous
        // one.
        const EstimatorSchedule::Step step = schedule.step(s.elapsed);
        EXPECT_EQ(step.refresh, s.refresh) << s.elapsed.count();
        EXPECT_EQ(step.addSample, s.addSample) << s.elapsed.count();
    }
}

TEST(ProgressFigures, estimatedEndMovesAtMostEvery2sAndNeverBehindNow)
{
    EstimatedEnd end;
    end.startPhase();
    EXPECT_DOUBLE_EQ(end.atRefresh(1, false), 1); // never behind the present
    // The end is the present plus the remaining time: 1 + 39 = 40.
    end.considerEstimate(1, 39, 1s);
    EXPECT_DOUBLE_EQ(end.value(), 40);
    end.considerEstimate(2, 18, 2s); // far off, but moved only a second ago
    EXPECT_DOUBLE_EQ(end.value(), 40);
    // The new end would be 3 + 35 = 38. Two seconds have passed since the last move, but 2 off is
    // little against the 35 still remaining.
    end.considerEstimate(3, 35, 3s); // within a fifth of the remaining time
    EXPECT_DOUBLE_EQ(end.value(), 40);
    // The new end would be 3 + 17 = 20, which is far from 40, and exactly 2s since the last move
    // are enough.
    end.considerEstimate(3, 17, 3s);
    EXPECT_DOUBLE_EQ(end.value(), 20);
    // The present has passed the estimate of 20 and pushes the end along with it.
    EXPECT_DOUBLE_EQ(end.atRefresh(25, false), 25);
    EXPECT_DOUBLE_EQ(end.atRefresh(26, true), 26);
}

TEST(ProgressPaneDock, besideTheTopButtonsAndOthersMakeRoom)
{
    // Matches none of the other expected results, so getting it back shows that an unknown side
    // leaves the dock as it was.
    const PaneDock current{0, 7, 7};
    EXPECT_EQ(dockBesideReference({paneDockTop, 0, 1}, current), (PaneDock{paneDockTop, 0, 2}));
    EXPECT_EQ(dockBesideReference({paneDockBottom, 2, 0}, current), (PaneDock{paneDockBottom, 2, 1}));
    // Beside a left or right reference the pane goes to the top: the middle number drops by one
    // but not below 0 (2 to 1, 0 to 0), and the last number starts at 0.
    EXPECT_EQ(dockBesideReference({paneDockLeft, 2, 4}, current), (PaneDock{paneDockTop, 1, 0}));
    EXPECT_EQ(dockBesideReference({paneDockRight, 0, 4}, current), (PaneDock{paneDockTop, 0, 0}));
    EXPECT_EQ(dockBesideReference({5, 0, 0}, current), current);

    const PaneDock progress{paneDockTop, 0, 2};
    EXPECT_TRUE(panesMakingRoom(progress, {{paneDockTop, 0, 1}, {paneDockTop, 0, 3}}).empty()); // place free
    // The wanted place 2 is taken, so the panes at 2 and 3 must move, given as indices 1 and 2.
    // Place 1 lies before it, and the last two panes are in another row or on another side.
    EXPECT_EQ(panesMakingRoom(progress, {{paneDockTop, 0, 1}, {paneDockTop, 0, 2}, {paneDockTop, 0, 3}, {paneDockTop, 1, 2}, {paneDockBottom, 0, 2}}),
              (std::vector<size_t>{1, 2}));
}

TEST(RunLogRules, retryTextsCountsResultAndMerge)
{
    // The count starts at 0 and the text leaves the number out for the first retry, so 1 is shown
    // as 2.
    EXPECT_EQ(autoRetryStatusPrefix(0), L"Automatic retry \u2013 ");
    EXPECT_EQ(autoRetryStatusPrefix(1), L"Automatic retry 2 \u2013 ");
    EXPECT_EQ(autoRetryStatusPostfix(L"a\nb"), L" \u2013 Error: a b");
    const steady_clock::time_point steadyNow = steady_clock::time_point{} + 100s;
    // The failure lies 30s back on the steady clock, and the same distance is taken from the
    // system time: 1000 - 30 = 970.
    EXPECT_EQ(failureLogTime(system_clock::time_point{} + 1000s, steadyNow, steadyNow - 30s), 970);

    std::vector<kiv::LogEntry> log{entry(5, kiv::MessageType::warning, "w")};
    // Keeps its place in the log between calls, so it has to be given the same growing list each
    // time.
    LogCounter counter;
    EXPECT_EQ(counter.count(log).warningCount, 1);
    log.push_back(entry(6, kiv::MessageType::error, "e"));
    log.push_back(entry(6, kiv::MessageType::info, "i"));
    const ErrorStats stats = counter.count(log);
    EXPECT_EQ(stats.errorCount, 1);
    EXPECT_EQ(stats.warningCount, 1); // the warning is not counted twice

    // The worst entry decides: an error outranks the warning in the same log. The flag outranks
    // the entries' verdict, as an empty log still gives aborted.
    EXPECT_EQ(decideRunResult({}, false), SyncResult::finishedSuccess);
    EXPECT_EQ(decideRunResult({entry(1, kiv::MessageType::warning, "")}, false), SyncResult::finishedWarning);
    EXPECT_EQ(decideRunResult(log, false), SyncResult::finishedError);
    EXPECT_EQ(decideRunResult({}, true), SyncResult::aborted);

    // Older extra entries go first; equal times keep their order, own entries before the extra ones.
    std::vector<kiv::LogEntry> merged{entry(5, kiv::MessageType::info, "own5"), entry(7, kiv::MessageType::info, "own7")};
    // The extra entries need not be sorted: y3 stands behind x5 here and still moves to the front,
    // after x3.
    mergeByTime(merged, {entry(3, kiv::MessageType::error, "x3"), entry(5, kiv::MessageType::info, "x5"), entry(3, kiv::MessageType::info, "y3")});
    std::vector<std::string> order;
    for (const kiv::LogEntry& e : merged)
        order.push_back(e.message.c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"x3", "y3", "own5", "x5", "own7"}));
}
