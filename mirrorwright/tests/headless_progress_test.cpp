#include "mirrorwright/headless_progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace mrq;
using namespace std::chrono_literals;

namespace
{
struct FakeStats : Statistics
{
    ProcessPhase getCurrentPhase() const override { return phase; }
    ProgressStats getStatsCurrent() const override { return current; }
    ProgressStats getStatsTotal() const override { return total; }
    ErrorStats getErrorStats() const override { return errors; }
    std::optional<CancelReason> taskCancelled() const override { return cancelled; }
    std::wstring currentStatusText() const override { return status; }

    ProcessPhase phase = ProcessPhase::none;
    ProgressStats current;
    ProgressStats total{-1, -1};
    ErrorStats errors;
    std::optional<CancelReason> cancelled;
    std::wstring status;
};

class HeadlessProgressTest : public testing::Test
{
protected:
    std::unique_ptr<SyncProgressDialog> makeSink(bool isTerminal, int columns = 0)
    {
        return createHeadlessProgressDialog(SyncProgressDialogArgs{.windowRect = {.width = 800, .height = 600},
                                                                   .userRequestCancel = [] {},
                                                                   .syncStats = stats,
                                                                   .showProgress = true,
                                                                   .autoCloseDialog = false,
                                                                   .jobNames = {L"Nightly"},
                                                                   .ignoreErrors = true,
                                                                   .postSyncAction = PostSyncAction::sleep},
                                            HeadlessProgressOutput{.write = [this](std::string_view text) { writes.emplace_back(text); },
                                                                   .isTerminal = isTerminal,
                                                                   .terminalColumns = columns,
                                                                   .now = [this] { return clock; }});
    }

    // Refreshes every 50 ms, as the handler's throttle lets them through, for the given time.
    void refreshFor(SyncProgressDialog& sink, std::chrono::milliseconds duration)
    {
        for (auto elapsed = 0ms; elapsed < duration; elapsed += 50ms)
        {
            clock += 50ms;
            sink.updateGui();
        }
    }

    FakeStats stats;
    std::vector<std::string> writes;
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::time_point() + 1h;
};
}

TEST_F(HeadlessProgressTest, terminalRewritesTheLineAtMostFourTimesASecond)
{
    auto sink = makeSink(true);
    stats.phase = ProcessPhase::scanning;
    sink->initNewPhase(-1, -1, ProcessPhase::scanning);
    refreshFor(*sink, 1000ms);
    ASSERT_EQ(writes.size(), 5u); // the phase start, then at 250, 500, 750 and 1000 ms
    for (const std::string& text : writes)
        EXPECT_EQ(text, "\rScanning...\x1b[K");

    // a new phase keeps the last state of the old one on its own line
    writes.clear();
    stats.phase = ProcessPhase::synchronizing;
    stats.total = {0, 0};
    sink->initNewPhase(0, 0, ProcessPhase::synchronizing);
    EXPECT_EQ(writes, (std::vector<std::string>{"\n", "\rSynchronizing... 0% \u2013 0/0 items \u2013 0 bytes/0 bytes\x1b[K"}));
}

TEST_F(HeadlessProgressTest, pipeGetsALinePerPhaseAndAtMostOneEveryFiveSeconds)
{
    auto sink = makeSink(false);
    stats.phase = ProcessPhase::scanning;
    sink->initNewPhase(-1, -1, ProcessPhase::scanning);
    refreshFor(*sink, 12s);
    EXPECT_EQ(writes, (std::vector<std::string>(3, "Scanning...\n"))); // at 0, 5 and 10 s

    stats.phase = ProcessPhase::comparingContent;
    sink->initNewPhase(1, 10, ProcessPhase::comparingContent);
    EXPECT_EQ(writes.size(), 4u); // at once, whatever the pace
    refreshFor(*sink, 4950ms);
    EXPECT_EQ(writes.size(), 4u);
    refreshFor(*sink, 50ms);
    EXPECT_EQ(writes.size(), 5u);
}

TEST_F(HeadlessProgressTest, lineShowsFiguresCountsAndStatus)
{
    stats.phase = ProcessPhase::synchronizing;
    stats.current = {2, 400};
    stats.total = {5, 1000};
    stats.errors = {1, 2};
    stats.status = L"Copying \"a\"\nto \"b\"";
    const std::string expected = "Synchronizing... 40% \u2013 2/5 items \u2013 400 bytes/0.98 KB \u2013 1 error \u2013 2 warnings \u2013 Copying \"a\" to \"b\"";

    auto pipeSink = makeSink(false);
    pipeSink->initNewPhase(5, 1000, ProcessPhase::synchronizing);
    EXPECT_EQ(writes.back(), expected + "\n");

    // Shortened to the terminal's width less one: a wrapped line could not be rewritten in place.
    auto terminalSink = makeSink(true, 21);
    terminalSink->initNewPhase(5, 1000, ProcessPhase::synchronizing);
    EXPECT_EQ(writes.back(), "\rSynchronizing... 40%\x1b[K");

    stats.cancelled = CancelReason::userRequest;
    stats.total = {-1, -1};
    stats.errors = {};
    stats.status.clear();
    pipeSink->initNewPhase(-1, -1, ProcessPhase::synchronizing);
    EXPECT_EQ(writes.back(), "Stop requested... \u2013 2 items\n");
}

// A status may name a folder by its phrase: the line shows no password, stored or typed.
TEST_F(HeadlessProgressTest, statusShowsNoPassword)
{
    stats.phase = ProcessPhase::scanning;
    stats.status = L"Normalizing folder paths... ftp://bob:pa/ss w@127.0.0.1:1/x\nsftp://me@h/d|pass64=c2VjcmV0";
    auto sink = makeSink(false);
    sink->initNewPhase(-1, -1, ProcessPhase::scanning);
    EXPECT_EQ(writes.back(), "Scanning... \u2013 Normalizing folder paths... ftp://bob:***@127.0.0.1:1/x sftp://me@h/d|pass64=***\n");
}

TEST_F(HeadlessProgressTest, closeWritesTheResultAndGivesNoRectangle)
{
    auto sink = makeSink(true);
    stats.phase = ProcessPhase::scanning;
    sink->initNewPhase(-1, -1, ProcessPhase::scanning);
    writes.clear();
    const SyncProgressDialog::CloseResult closed =
        sink->close(false, true, SyncResult::finishedWarning, kiv::SharedRef<const std::vector<kiv::LogEntry>>(std::make_shared<std::vector<kiv::LogEntry>>()));
    EXPECT_TRUE(closed.autoClose);
    EXPECT_EQ(closed.windowRect, kiv::WindowLayout::Rect{});
    EXPECT_EQ(writes, (std::vector<std::string>{"\rScanning...\x1b[K", "\n", "Completed with warnings\n"}));
}

// On a terminal the line being rewritten is ended first, so the message stands on a line of its own.
TEST_F(HeadlessProgressTest, everyErrorAndWarningGetsALineOfItsOwnAsItIsLogged)
{
    const kiv::LogEntry warning{0, kiv::MessageType::warning,
                                kiv::Utf8String("The following folders do not yet exist:\n\n/srv/b\n\nThe folders are created automatically when needed.")};
    const kiv::LogEntry error{0, kiv::MessageType::error, kiv::Utf8String("Cannot read file \"/a\".\n\nEACCES: Permission denied [open]")};
    const kiv::LogEntry info{0, kiv::MessageType::info, kiv::Utf8String("Comparing content...")};
    const std::string warningLine = "Warning: The following folders do not yet exist: /srv/b The folders are created automatically when needed.\n";
    const std::string errorLine = "Error: Cannot read file \"/a\". EACCES: Permission denied [open]\n";

    for (const bool terminal : {true, false})
    {
        writes.clear();
        auto sink = makeSink(terminal);
        stats.phase = ProcessPhase::scanning;
        sink->initNewPhase(-1, -1, ProcessPhase::scanning);
        sink->notifyLogEntry(warning);
        sink->notifyLogEntry(info);
        sink->notifyLogEntry(error);
        sink->notifyLogEntry(error);
        if (terminal)
            EXPECT_EQ(writes, (std::vector<std::string>{"\rScanning...\x1b[K", "\n", warningLine, errorLine, errorLine}));
        else
            EXPECT_EQ(writes, (std::vector<std::string>{"Scanning...\n", warningLine, errorLine, errorLine}));

        // The next progress starts a line of its own again.
        clock += 1h;
        sink->updateGui();
        EXPECT_EQ(writes.back(), terminal ? "\rScanning...\x1b[K" : "Scanning...\n");
    }
}

TEST_F(HeadlessProgressTest, optionsAndStopwatch)
{
    auto sink = makeSink(false);
    EXPECT_EQ(sink->getWindowIfVisible(), nullptr);
    EXPECT_TRUE(sink->getOptionAutoCloseDialog()); // although the job asked to wait: nobody could close it
    EXPECT_EQ(sink->getOptionPostSyncAction(), PostSyncAction::sleep);
    EXPECT_TRUE(sink->getOptionIgnoreErrors());
    sink->setOptionIgnoreErrors(false);
    EXPECT_FALSE(sink->getOptionIgnoreErrors());

    EXPECT_TRUE(sink->timerIsRunning());
    clock += 1500ms;
    sink->timerSetStatus(false);
    clock += 1h; // a popup or a count-down
    sink->timerSetStatus(false);
    EXPECT_FALSE(sink->timerIsRunning());
    sink->timerSetStatus(true);
    sink->timerSetStatus(true);
    clock += 250ms;
    EXPECT_EQ(sink->pauseAndGetTotalTimeMs(), 1750);
    clock += 1s;
    EXPECT_EQ(sink->pauseAndGetTotalTimeMs(), 1750);
    EXPECT_TRUE(writes.empty());
}
