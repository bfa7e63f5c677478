#include "ui/progress/floating_dialog_handler.h"

#include "kiv/shutdown.h"
#include "kiv/tests/logind_testutil.h"
#include "ui/progress/tests/progress_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace std::chrono;

namespace
{
int fakeWindowObject = 0;
wxWindow* const fakeWindow = reinterpret_cast<wxWindow*>(&fakeWindowObject);

// The progress window as the handler sees it: options set by the test, calls recorded.
struct FakeWindow : SyncProgressDialog
{
    struct Closed
    {
        bool autoClose = false;
        bool restoreParent = false;
        SyncResult result{};
    };
    std::optional<Closed>* closed = nullptr;
    bool shown = true;
    bool ignoreErrors = false;
    bool autoCloseChecked = false;
    PostSyncAction postSyncAction = PostSyncAction::none;
    bool stopwatchRunning = true;
    std::vector<ProgressStats>* samples = nullptr;

    CloseResult close(bool autoClose, bool restoreParent, SyncResult result, const kiv::SharedRef<const std::vector<kiv::LogEntry>>&) override
    {
        *closed = Closed{autoClose, restoreParent, result};
        return {autoCloseChecked, kiv::WindowLayout::Rect{.width = 600, .height = 400}};
    }
    wxWindow* getWindowIfVisible() override { return shown ? fakeWindow : nullptr; }
    void initNewPhase(int, int64_t, ProcessPhase) override {}
    void notifyProgressChange(int items, int64_t bytes) override { samples->push_back({items, bytes}); }
    void notifyLogEntry(const kiv::LogEntry& /*entry*/) override {}
    void updateGui() override {}
    bool getOptionIgnoreErrors() const override { return ignoreErrors; }
    void setOptionIgnoreErrors(bool value) override { ignoreErrors = value; }
    PostSyncAction getOptionPostSyncAction() const override { return postSyncAction; }
    bool getOptionAutoCloseDialog() const override { return autoCloseChecked; }
    void timerSetStatus(bool active) override { stopwatchRunning = active; }
    bool timerIsRunning() const override { return stopwatchRunning; }
    int64_t pauseAndGetTotalTimeMs() override { return 1234; }
};

class FloatingDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = kiv::impl::makeLogindManager([this] { return logind.openClient(); });
        kiv::impl::setLogindManagerForTesting(manager.get());
    }
    void TearDown() override { kiv::impl::setLogindManagerForTesting(nullptr); }

    std::unique_ptr<StatusHandlerFloatingDialog> makeHandler()
    {
        return std::make_unique<StatusHandlerFloatingDialog>(
            nullptr, std::vector<std::wstring>{L"job"}, system_clock::time_point{}, false, 0, seconds(5), kiv::PathString("done.wav"),
            kiv::PathString(), kiv::WindowLayout::Rect{}, false,
            WindowRunEnvironment{
                .popups = &popups,
                .steadyNow = [this] { return steadyNow += milliseconds(60); }, // every refresh is due
                .systemNow = [] { return system_clock::time_point{} + seconds(1000); },
                .countDown =
                    [this](nanoseconds delay, const std::function<void(const std::wstring&)>& notify) {
                        countDowns.push_back(delay);
                        if (stopDuringCountDown)
                            handler->userRequestCancel();
                        notify(L"10 sec");
                    },
                .suspendSystem = {}, // through logind: the fake one here
            },
            [this](const SyncProgressDialogArgs& args) {
                EXPECT_EQ(args.postSyncAction, PostSyncAction::none);
                EXPECT_EQ(args.jobNames, std::vector<std::wstring>{L"job"});
                givenPause = args.runPause;
                auto window = std::make_unique<FakeWindow>();
                window->closed = &closed;
                window->samples = &samples;
                fake = window.get();
                return window;
            });
    }

    kiv::test::FakeLogind logind;
    std::unique_ptr<kiv::impl::LogindManager> manager;
    steady_clock::time_point steadyNow = steady_clock::time_point{} + hours(1);
    test::ScriptedPopups popups;
    std::vector<nanoseconds> countDowns;
    bool stopDuringCountDown = false;
    std::optional<FakeWindow::Closed> closed;
    std::vector<ProgressStats> samples;
    FakeWindow* fake = nullptr;
    RunPause* givenPause = nullptr;
    std::unique_ptr<StatusHandlerFloatingDialog> handler;
};
}

TEST_F(FloatingDialogTest, nothingToSynchronizeAndTheSoundOfAWindowThatStaysOpen)
{
    handler = makeHandler();
    handler->initNewPhase(0, 0, ProcessPhase::synchronizing);
    popups.soundComplaint = L"no player";
    const StatusHandlerFloatingDialog::Result result = handler->prepareResult();
    EXPECT_EQ(result.summary.result, SyncResult::finishedSuccess);
    EXPECT_EQ(result.summary.totalTimeMs, 1234);
    EXPECT_EQ(result.summary.jobNames, std::vector<std::wstring>{L"job"});
    const StatusHandlerFloatingDialog::DlgOptions options = handler->showResult();
    EXPECT_EQ(popups.sounds, std::vector<kiv::PathString>{kiv::PathString("done.wav")});
    EXPECT_EQ(test::logTexts(result.errorLog.ref()), (std::vector<std::string>{"1:Nothing to synchronize", "1:no player"}));
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->autoClose);
    EXPECT_TRUE(closed->restoreParent);
    EXPECT_EQ(options.finalRequest, StatusHandlerFloatingDialog::FinalRequest::none);
    EXPECT_EQ(options.windowRect.width, 600);
}

TEST_F(FloatingDialogTest, stopMeansNoEndActionAndNoSound)
{
    handler = makeHandler();
    EXPECT_EQ(givenPause, handler->getRunPause()) << "Pause in the window holds the run's workers";
    handler->initNewPhase(3, 30, ProcessPhase::synchronizing);
    handler->updateDataProcessed(1, 10);
    EXPECT_EQ(samples, std::vector<ProgressStats>{(ProgressStats{1, 10})});
    handler->userRequestCancel();
    EXPECT_THROW(handler->requestUiUpdate(true), CancelProcess);
    fake->postSyncAction = PostSyncAction::shutdown;
    const StatusHandlerFloatingDialog::Result result = handler->prepareResult();
    EXPECT_EQ(result.summary.result, SyncResult::aborted);
    const StatusHandlerFloatingDialog::DlgOptions options = handler->showResult();
    EXPECT_EQ(options.finalRequest, StatusHandlerFloatingDialog::FinalRequest::none);
    EXPECT_TRUE(countDowns.empty());
    EXPECT_TRUE(popups.sounds.empty());
    EXPECT_FALSE(closed->autoClose); // the summary stays
    EXPECT_EQ(test::logTexts(result.errorLog.ref()), (std::vector<std::string>{"4:Stopped"}));
}

TEST_F(FloatingDialogTest, endActions)
{
    const struct
    {
        PostSyncAction action;
        bool shown;
        bool stopCountDown;
        StatusHandlerFloatingDialog::FinalRequest finalRequest;
        bool autoClose, restoreParent;
        size_t countDowns, sounds, sleeps;
    } cases[] = {
        {PostSyncAction::exit, true, false, StatusHandlerFloatingDialog::FinalRequest::exit, true, false, 0, 0, 0},
        {PostSyncAction::shutdown, true, false, StatusHandlerFloatingDialog::FinalRequest::shutdown, true, false, 1, 0, 0},
        {PostSyncAction::shutdown, true, true, StatusHandlerFloatingDialog::FinalRequest::none, false, true, 1, 0, 0},
        {PostSyncAction::sleep, true, false, StatusHandlerFloatingDialog::FinalRequest::none, false, true, 1, 0, 1},
        {PostSyncAction::sleep, false, false, StatusHandlerFloatingDialog::FinalRequest::none, false, true, 0, 0, 1}, // in the tray: at once
        {PostSyncAction::sleep, true, true, StatusHandlerFloatingDialog::FinalRequest::none, false, true, 1, 0, 0},
    };
    size_t sleepsBefore = 0;
    for (const auto& c : cases)
    {
        countDowns.clear();
        popups.sounds.clear();
        stopDuringCountDown = c.stopCountDown;
        handler = makeHandler();
        handler->initNewPhase(1, 1, ProcessPhase::synchronizing);
        fake->postSyncAction = c.action;
        fake->shown = c.shown;
        handler->prepareResult();
        const StatusHandlerFloatingDialog::DlgOptions options = handler->showResult();
        EXPECT_EQ(options.finalRequest, c.finalRequest) << static_cast<int>(c.action);
        EXPECT_EQ(closed->autoClose, c.autoClose) << static_cast<int>(c.action);
        EXPECT_EQ(closed->restoreParent, c.restoreParent) << static_cast<int>(c.action);
        EXPECT_EQ(countDowns.size(), c.countDowns) << static_cast<int>(c.action);
        EXPECT_EQ(popups.sounds.size(), c.sounds) << static_cast<int>(c.action);
        EXPECT_EQ(logind.calls().size() - sleepsBefore, c.sleeps) << static_cast<int>(c.action);
        sleepsBefore = logind.calls().size();
        handler.reset();
    }
    EXPECT_EQ(countDowns, std::vector<nanoseconds>{seconds(10)});
    EXPECT_NE(logind.calls().back().find("Suspend"), std::string::npos);
}

TEST_F(FloatingDialogTest, refusedSleepIsAnErrorEntry)
{
    logind.failWith("org.freedesktop.DBus.Error.AccessDenied", "not now");
    handler = makeHandler();
    handler->initNewPhase(1, 1, ProcessPhase::synchronizing);
    fake->postSyncAction = PostSyncAction::sleep;
    const StatusHandlerFloatingDialog::Result result = handler->prepareResult();
    handler->showResult();
    ASSERT_EQ(result.errorLog.ref().size(), 1u);
    EXPECT_EQ(result.errorLog.ref()[0].type, kiv::MessageType::error);
    EXPECT_TRUE(popups.sounds.empty());
}

TEST_F(FloatingDialogTest, promptsHaveNoParentWhileTheWindowIsHiddenAndUseTheWindowsIgnoreState)
{
    handler = makeHandler();
    handler->initNewPhase(1, 1, ProcessPhase::synchronizing);
    fake->shown = false;
    popups.answers = {kiv::ConfirmationButton::acceptAll};
    EXPECT_EQ(handler->reportError({L"e", steadyNow, 0}), PhaseCallback::Response::ignore);
    EXPECT_TRUE(fake->ignoreErrors);
    fake->shown = true;
    handler->reportFatalError(L"f"); // ignored now: no prompt
    fake->ignoreErrors = false;
    popups.answers = {kiv::ConfirmationButton::accept};
    handler->reportFatalError(L"g");
    EXPECT_EQ(popups.parents, (std::vector<wxWindow*>{nullptr, fakeWindow}));
    EXPECT_TRUE(fake->stopwatchRunning); // restored after every prompt
    EXPECT_EQ(handler->getErrorStats().errorCount, 3);
    handler->prepareResult();
    handler->showResult();
}

TEST_F(FloatingDialogTest, aHandlerLostInUnwindingClosesItsWindowAsFailed)
{
    try
    {
        handler = makeHandler();
        struct Unwinder
        {
            std::unique_ptr<StatusHandlerFloatingDialog>& handler;
            ~Unwinder() { handler.reset(); }
        } unwinder{handler};
        throw std::runtime_error("engine failure");
    }
    catch (const std::runtime_error&)
    {
    }
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->autoClose);
    EXPECT_TRUE(closed->restoreParent);
    EXPECT_EQ(closed->result, SyncResult::finishedError);
}
