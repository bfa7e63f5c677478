/*
 * Drives a BatchStatusHandler through scripted engine callbacks and checks its log, popups,
 * statistics, result and end action. The fixture's makeHandler() passes in fakes for the window,
 * the popups, suspend, the count-down and both clocks, so no test of the fixture waits in real
 * time or needs a display. A test scripts the popup answers, reports problems through runEngine(),
 * then calls finishRun() and, where the window's closing matters, showResult(). The fakes write
 * what they receive into members of the fixture, which stay readable after the window has closed.
 * The last test builds a handler without window or dialogs and reads its output from standard
 * error.
 */
#include "mirrorwright/batch_status_handler.h"
#include "mirrorwright/tests/fake_clocks_testutil.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <optional>

using namespace mrq;
using namespace std::chrono_literals;
using kiv::ConfirmationButton;
using kiv::MessageType;

namespace
{
using test::FakeClock;

int fakeWindowObject = 0;
// A non-null address that is compared but not dereferenced here. It lets a test tell "popup has
// the progress window as parent" from "popup has no parent".
wxWindow* const fakeWindow = reinterpret_cast<wxWindow*>(&fakeWindowObject);

// The handler owns this window through the unique_ptr returned by the factory in makeHandler().
// Plain members can be read while the window lives. What a test needs after showResult() goes
// through the two record pointers, which must be set before the handler uses the window, because
// close() and notifyLogEntry() dereference them unchecked.
struct FakeProgressDialog : SyncProgressDialog
{
    struct CloseCall
    {
        bool autoClose = false;
        SyncResult result = SyncResult::finishedSuccess;
        size_t logSize = 0;
    };

    CloseResult close(bool autoClose, bool, SyncResult result, const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log) override
    {
        *closeRecord = CloseCall{autoClose, result, log->size()};
        // Echoes the requested autoClose and returns a size that no test passes in, so a dlgRect
        // width of 640 in the handler's DlgOptions can only have come from here.
        return {.autoClose = autoClose, .windowRect = kiv::WindowLayout::Rect{.width = 640, .height = 480}};
    }
    wxWindow* getWindowIfVisible() override { return shown ? fakeWindow : nullptr; }
    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override { phases.push_back({itemsTotal, bytesTotal, phase}); }
    // Adds up over the whole run and is not reset by initNewPhase(), unlike the handler's own
    // current statistics, which start again with a phase.
    void notifyProgressChange(int itemsDelta, int64_t bytesDelta) override { processed += ProgressStats{itemsDelta, bytesDelta}; }
    void notifyLogEntry(const kiv::LogEntry& entry) override
    {
        // Writes the numeric message type, a space and the text, for example "4 e" for an error
        // with the text e. The format must stay the same as in logLines(), because a test compares
        // the two lists.
        notifiedRecord->push_back(std::to_string(static_cast<int>(entry.type)) + " " + std::string(entry.message.c_str()));
    }
    void updateGui() override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }
    bool getOptionIgnoreErrors() const override { return ignoreErrors; }
    // Stored so that an "Ignore all" answer shows up in getOptionIgnoreErrors() and tests can read
    // it from the member.
    void setOptionIgnoreErrors(bool value) override { ignoreErrors = value; }
    PostSyncAction getOptionPostSyncAction() const override { return postSyncAction; }
    bool getOptionAutoCloseDialog() const override { return autoClose; }
    void timerSetStatus(bool active) override { timerRunning = active; }
    bool timerIsRunning() const override { return timerRunning; }
    int64_t pauseAndGetTotalTimeMs() override
    {
        // Stops the timer as well as reporting a time. The fixed value is recognised again in the
        // summary's totalTimeMs.
        timerRunning = false;
        return 4321;
    }

    struct Phase
    {
        int items;
        int64_t bytes;
        ProcessPhase phase;
    };
    std::vector<Phase> phases;
    struct Sum
    {
        int items = 0;
        int64_t bytes = 0;
        Sum& operator+=(const ProgressStats& delta)
        {
            items += delta.items;
            bytes += delta.bytes;
            return *this;
        }
    } processed;
    int refreshes = 0;
    std::function<void()> onRefresh;
    bool shown = true;
    bool ignoreErrors = false;
    PostSyncAction postSyncAction = PostSyncAction::none;
    bool autoClose = false;
    // Starts as running, so a popup that sees it false proves that the handler paused the timer
    // first.
    bool timerRunning = true;
    std::optional<CloseCall>* closeRecord = nullptr; // outlives the window
    std::vector<std::string>* notifiedRecord = nullptr; // the same
};

// Answers the popups from a script and records what each one was asked with.
struct FakeDialogs : BatchDialogs
{
    // What one popup was asked with, plus the state of the window's timer at that moment, which
    // could not be checked once the popup has returned.
    struct Popup
    {
        std::string kind;
        wxWindow* parent = nullptr;
        kiv::DialogInfoType type = kiv::DialogInfoType::info;
        kiv::PopupDialogCfg cfg;
        std::vector<std::wstring> labels;
        bool timerRunningDuringPopup = true;
    };

    // The popup is recorded before the script is consulted, so one that was not expected still
    // appears in popups and is named in the failure message. Answers are used first in, first out.
    ConfirmationButton answer(std::string kind, wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                              std::vector<std::wstring> labels)
    {
        // The kind is moved into the record here, so the failure message below has to read it back
        // from popups.back(). Without a window the timer counts as not running.
        popups.push_back({std::move(kind), parent, type, cfg, std::move(labels), dlg && dlg->timerRunning});
        // Sets the handler's variable before the button is returned, as a user ticks the box
        // before clicking. Popups without a check box leave checkBoxValue unset, hence the second
        // condition.
        if (tickCheckBox && cfg.checkBoxValue)
            *cfg.checkBoxValue = true;
        // With no answer left the test fails and the popup returns cancel, which ends the engine
        // script instead of letting it run on with an invented answer.
        EXPECT_FALSE(answers.empty()) << "popup not scripted: " << popups.back().kind;
        if (answers.empty())
            return ConfirmationButton::cancel;
        const ConfirmationButton button = answers.front();
        answers.pop_front();
        return button;
    }

    ConfirmationButton showQuestionDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg, const std::wstring& accept,
                                          const std::wstring& decline) override
    {
        return answer("question", parent, type, cfg, {accept, decline});
    }
    ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const kiv::PopupDialogCfg& cfg, const std::wstring& accept,
                                               const std::wstring& acceptAll, const std::wstring& decline) override
    {
        // This popup has no type parameter, so the record gets the error type to keep Popup
        // uniform for all kinds.
        return answer("errorQuestion", parent, kiv::DialogInfoType::error, cfg, {accept, acceptAll, decline});
    }
    // Two labels are passed although there are three outcomes: accept, accept all and cancel.
    ConfirmationButton showConfirmationDialog3(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                               const std::wstring& accept, const std::wstring& acceptAll) override
    {
        return answer("confirmation3", parent, type, cfg, {accept, acceptAll});
    }
    void showNotificationDialog(wxWindow*, kiv::DialogInfoType, const kiv::PopupDialogCfg&) override { ADD_FAILURE() << "not used by the handler"; }
    ConfirmationButton showPasswordPrompt(wxWindow*, const std::wstring&, const std::wstring&, std::wstring&) override
    {
        // A value has to be returned after the failure is noted, and cancel takes no action.
        ADD_FAILURE() << "not used by the handler";
        return ConfirmationButton::cancel;
    }
    std::wstring playSound(const kiv::PathString& soundFilePath) override
    {
        // Returns soundMessages as the text that playing the sound produced. The handler is
        // expected to put such text into the log.
        soundsPlayed.push_back(soundFilePath);
        return soundMessages;
    }

    // Not owned, and null until makeHandler() creates a window. Assigning a fresh FakeDialogs
    // clears it, so that assignment has to come before makeHandler(). The other way round,
    // timerRunningDuringPopup would be false whether or not the handler pauses the timer.
    FakeProgressDialog* dlg = nullptr;
    std::deque<ConfirmationButton> answers;
    bool tickCheckBox = false;
    std::vector<Popup> popups;
    std::vector<kiv::PathString> soundsPlayed;
    std::wstring soundMessages;
};

// The settings of a job with defaults that suit most tests, so each test names just what it
// varies. Designated initializers must follow the declaration order, so moving a member here can
// break the calls.
struct JobOptions
{
    bool showProgress = true;
    bool ignoreErrors = false;
    size_t autoRetryCount = 0;
    std::chrono::seconds autoRetryDelay{0};
    kiv::PathString soundFileSyncComplete = "/sounds/finished.wav";
    bool autoClose = false;
    PostBatchAction postBatchAction = PostBatchAction::none;
    BatchErrorHandling errorHandling = BatchErrorHandling::showPopup;
    bool withDialogs = true;
};

class BatchStatusHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This time is static and would carry over from an earlier test, where it could influence
        // when the first refresh happens. The extra log read next belongs to the whole process
        // too, so leftover entries are taken out before they can be merged into this test's log.
        StatusHandler::lastUiUpdateTime = {};
        (void)kiv::impl::fetchExtraLogEntries();
    }

    // Replaces the handler of an earlier call. The optional's emplace() destroys the old handler
    // before it constructs the new one, and the new one creates its window during construction, so
    // createArgs, dlg and the records are ready when this returns. The counters suspendCalls and
    // countDowns are not reset here; a test that loops clears them itself.
    BatchStatusHandler& makeHandler(const JobOptions& options = {})
    {
        BatchUi ui{
            .createProgressDialog =
                [this](const SyncProgressDialogArgs& args) {
                    // Keeps the arguments so that tests can press the window's buttons, for
                    // example through userRequestCancel(). They refer to the current handler and
                    // are of no use once it has been replaced.
                    createArgs.emplace(args);
                    auto progressDlg = std::make_unique<FakeProgressDialog>();
                    // Copies the job's options into the fake, so its getters answer as a real
                    // window would that was opened with these arguments.
                    progressDlg->ignoreErrors = args.ignoreErrors;
                    progressDlg->postSyncAction = args.postSyncAction;
                    progressDlg->autoClose = args.autoCloseDialog;
                    progressDlg->shown = args.showProgress;
                    progressDlg->closeRecord = &closeCall;
                    // Cleared here and not at the start of makeHandler(), because the old handler
                    // is destroyed in between. Anything it might still record on its way out is
                    // wiped.
                    closeCall.reset();
                    progressDlg->notifiedRecord = &notifiedEntries;
                    notifiedEntries.clear();
                    // Taken before ownership passes to the handler. The pointer is valid while the
                    // window lives, so read it before showResult(); afterwards use closeCall and
                    // notifiedEntries.
                    dlg = progressDlg.get();
                    dialogs.dlg = dlg;
                    return progressDlg;
                },
            .dialogs = options.withDialogs ? &dialogs : nullptr,
            .suspendSystem =
                [this] {
                    // Counted before the throw, so a failed attempt to sleep also counts as one
                    // call.
                    ++suspendCalls;
                    if (suspendFails)
                        throw kiv::FileError(L"Unable to put the system to sleep.", L"logind refused");
                },
            .countDown =
                [this](std::chrono::nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus) {
                    // Records the delay the handler asked for, also when it is zero or negative
                    // and the loop below does not run at all.
                    countDowns.push_back(delay);
                    int step = 0;
                    // Steps of 25 ms on the fake clock: a delay of 3 s takes 120 steps and one of
                    // 10 s takes 400, with no real waiting. Step n starts n * 25 ms after the
                    // begin, so step 4 is at 100 ms.
                    for (auto remaining = delay; remaining > 0ns; remaining -= 25ms, ++step)
                    {
                        // Called before notifyStatus(), so a cancel made in this hook is already
                        // in place when the handler gets control in the same step.
                        if (onCountDownStep)
                            onCountDownStep(step);
                        // Rounds up to whole seconds: 2975 ms gives (2975 + 999) / 1000 = 3, and
                        // the last step with 25 ms left gives 1024 / 1000 = 1. The final status
                        // text of a completed count-down therefore reads "1 sec", never "0 sec".
                        notifyStatus(std::to_wstring((std::chrono::ceil<std::chrono::milliseconds>(remaining).count() + 999) / 1000) + L" sec");
                        clock.advance(25ms);
                    }
                },
            .steadyNow = [this] { return clock.steady; },
            .systemNow = [this] { return clock.wall; },
        };
        handler.emplace(options.showProgress, L"Nightly", clock.wall, options.ignoreErrors, options.autoRetryCount, options.autoRetryDelay,
                        options.soundFileSyncComplete, "/sounds/alert.wav", kiv::WindowLayout::Rect{.width = 1, .height = 2}, options.autoClose,
                        options.postBatchAction, options.errorHandling, std::move(ui));
        return *handler;
    }

    // Runs an engine script the way the batch run does: a cancel ends the script, not the test.
    bool runEngine(const std::function<void(ProcessCallback& callback)>& script)
    {
        // Returns true when the script ran to its end. CancelProcess is the one exception caught;
        // anything else leaves the function and fails the test. The lines of a script behind the
        // cancelling call do not run.
        try
        {
            script(*handler);
        }
        catch (CancelProcess&)
        {
            return false;
        }
        return true;
    }

    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        // Reads the live log, so the result is a snapshot. Entries added later, for example by
        // showResult(), need a new call.
        for (const kiv::LogEntry& entry : handler->getErrorLog().ref())
            lines.push_back(std::to_string(static_cast<int>(entry.type)) + " " + std::string(entry.message.c_str()));
        return lines;
    }

    FakeClock clock;
    FakeDialogs dialogs;
    FakeProgressDialog* dlg = nullptr;
    std::optional<SyncProgressDialogArgs> createArgs;
    std::optional<FakeProgressDialog::CloseCall> closeCall;
    std::vector<std::string> notifiedEntries; // as logLines() has them
    int suspendCalls = 0;
    bool suspendFails = false;
    std::vector<std::chrono::nanoseconds> countDowns;
    std::function<void(int step)> onCountDownStep;
    // Declared last so that it is destroyed first. Its callbacks and its window point to the
    // members above, which must still exist while the handler goes away.
    std::optional<BatchStatusHandler> handler;
};

// The retry number counts the automatic retries already made, so 0 is the first failure. The
// default text has a blank line in it to show that the log keeps line breaks, while the status
// text turns each one into a space.
PhaseCallback::ErrorInfo errorAt(std::chrono::steady_clock::time_point failTime, uint64_t retryNumber, std::wstring msg = L"Cannot read \"a\".\n\nEIO")
{
    return {std::move(msg), failTime, retryNumber};
}
}

TEST_F(BatchStatusHandlerTest, progressWindowGetsTheJobAndTheMappedEndAction)
{
    for (const auto& [batchAction, syncAction] : {std::pair{PostBatchAction::none, PostSyncAction::none},
                                                  std::pair{PostBatchAction::sleep, PostSyncAction::sleep},
                                                  std::pair{PostBatchAction::shutdown, PostSyncAction::shutdown}})
    {
        // Every option differs from its JobOptions default, so a value that is not passed on shows
        // up in the checks below. The post-batch action does so in the second and third round.
        makeHandler({.showProgress = false, .ignoreErrors = true, .autoRetryCount = 3, .autoClose = true, .postBatchAction = batchAction});
        EXPECT_EQ(createArgs->postSyncAction, syncAction);
        EXPECT_EQ(createArgs->windowRect, (kiv::WindowLayout::Rect{.width = 1, .height = 2}));
        EXPECT_EQ(createArgs->jobNames, std::vector<std::wstring>{L"Nightly"});
        EXPECT_EQ(createArgs->syncStartTime, clock.wallSeconds());
        EXPECT_FALSE(createArgs->showProgress);
        EXPECT_TRUE(createArgs->autoCloseDialog && createArgs->ignoreErrors);
        EXPECT_EQ(createArgs->autoRetryCount, 3u);
        // The cast gives the address of the Statistics base inside the handler. Equality shows
        // that the window reads live numbers from the handler and not from a copy.
        EXPECT_EQ(&createArgs->syncStats, static_cast<const Statistics*>(&*handler));
        EXPECT_EQ(createArgs->runPause, handler->getRunPause()) << "Pause in the window holds the run's workers";
        EXPECT_EQ(handler->getWindowIfVisible(), nullptr); // minimised: no parent for popups

        // Called outside an engine script: the request is noted and returns normally. The
        // CancelProcess exception belongs to the handler's later callbacks.
        createArgs->userRequestCancel();
        EXPECT_EQ(handler->taskCancelled(), CancelReason::userRequest);
        handler->finishRun();
        handler->showResult();
    }
}

TEST_F(BatchStatusHandlerTest, phasesAndProgressReachTheWindow)
{
    makeHandler();
    EXPECT_TRUE(runEngine([&](ProcessCallback& cb) {
        cb.initNewPhase(-1, -1, ProcessPhase::scanning);
        cb.updateDataProcessed(7, 0);
        // The new phase starts the handler's current statistics at zero again, so the 7 items
        // scanned are not part of getStatsCurrent() below.
        cb.initNewPhase(3, 300, ProcessPhase::synchronizing);
        cb.updateDataProcessed(1, 100);
        cb.updateDataTotal(1, 50);
    }));
    ASSERT_EQ(dlg->phases.size(), 2u);
    EXPECT_EQ(dlg->phases[1].phase, ProcessPhase::synchronizing);
    EXPECT_EQ(dlg->refreshes, 2); // each phase start refreshes at once
    // The window received 7 + 1 items over both phases, whereas the handler counts 1 of 3 + 1 = 4
    // items and 100 of 300 + 50 = 350 bytes for the second phase alone.
    EXPECT_EQ(dlg->processed.items, 8);
    EXPECT_EQ(handler->getStatsCurrent(), (ProgressStats{1, 100}));
    EXPECT_EQ(handler->getStatsTotal(), (ProgressStats{4, 350}));
}

TEST_F(BatchStatusHandlerTest, automaticRetriesCountDownThenTheErrorGoesToItsHandling)
{
    // Ignore errors is on: the automatic retries still come first, and the last failure is logged and
    // ignored without a popup.
    makeHandler({.ignoreErrors = true, .autoRetryCount = 2, .autoRetryDelay = 5s});
    const auto failTime = clock.steady - 2s;
    // Taken before the first report, because the count-down inside reportError() moves the clock
    // on.
    const time_t reportTime = clock.wallSeconds();

    EXPECT_EQ(handler->reportError(errorAt(failTime, 0)), PhaseCallback::Response::retry);
    ASSERT_EQ(countDowns.size(), 1u);
    EXPECT_EQ(countDowns[0], 3s); // failure + delay - now
    EXPECT_EQ(handler->currentStatusText(), L"Automatic retry \u2013 1 sec \u2013 Error: Cannot read \"a\".  EIO");

    // The first count-down has advanced the clock, so this failure happens "now" and the full 5 s
    // are waited. Retry number 1 means that one retry was made, hence the text "Automatic retry
    // 2".
    const auto secondFailTime = clock.steady;
    EXPECT_EQ(handler->reportError(errorAt(secondFailTime, 1)), PhaseCallback::Response::retry);
    EXPECT_EQ(handler->currentStatusText(), L"Automatic retry 2 \u2013 1 sec \u2013 Error: Cannot read \"a\".  EIO");

    clock.advance(10s); // the delay is over already: no count-down step
    // Retry number 2 has reached autoRetryCount, so no retry is left and the error goes to its
    // normal handling. With ignore errors on, that is an error entry and the response ignore.
    EXPECT_EQ(handler->reportError(errorAt(clock.steady - 1s, 2)), PhaseCallback::Response::ignore);
    EXPECT_EQ(countDowns.size(), 2u);
    EXPECT_TRUE(dialogs.popups.empty());

    const std::vector<kiv::LogEntry>& log = handler->getErrorLog().ref();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, MessageType::info);
    EXPECT_EQ(std::string(log[0].message.c_str()), "Cannot read \"a\".\n\nEIO\n-> Automatic retry");
    EXPECT_EQ(log[0].time, reportTime - 2); // when it failed, not when reported
    EXPECT_EQ(log[1].type, MessageType::info);
    EXPECT_EQ(log[2].type, MessageType::error);
    EXPECT_EQ(log[2].time, clock.wallSeconds() - 1);
    // The two retries were logged as info, so just the final failure counts as an error.
    EXPECT_EQ(handler->getErrorStats().errorCount, 1);
}

TEST_F(BatchStatusHandlerTest, cancelDuringAutomaticRetryEndsTheRunWithoutErrorEntry)
{
    makeHandler({.autoRetryCount = 1, .autoRetryDelay = 10s});
    // Step 4 is 100 ms into a delay of 10 s, so the cancel arrives well inside the count-down.
    onCountDownStep = [&](int step) {
        if (step == 4)
            createArgs->userRequestCancel();
    };
    EXPECT_FALSE(runEngine([&](ProcessCallback& cb) { cb.reportError(errorAt(clock.steady, 0)); }));
    // The retry entry is written before the count-down starts, so it remains. The cancel itself
    // adds no error for the failure that was about to be retried.
    EXPECT_EQ(logLines(), std::vector<std::string>{"1 Cannot read \"a\".\n\nEIO\n-> Automatic retry"});
    EXPECT_TRUE(dlg->timerRunning); // the pause ends also when the cancel leaves
}

TEST_F(BatchStatusHandlerTest, errorPopupAnswers)
{
    struct Case
    {
        ConfirmationButton answer;
        bool cancelled;
        // Where the run is cancelled, reportError() throws and returns nothing. The value in that
        // row is just the one the variable was initialised with.
        PhaseCallback::Response response;
        std::vector<std::string> log;
        bool ignoreErrorsAfter;
    };
    const std::string msg = "Cannot read \"a\".\n\nEIO";
    const Case cases[] = {
        {ConfirmationButton::accept, false, PhaseCallback::Response::ignore, {"4 " + msg}, false},
        {ConfirmationButton::acceptAll, false, PhaseCallback::Response::ignore, {"4 " + msg}, true},
        {ConfirmationButton::decline, false, PhaseCallback::Response::retry, {"1 " + msg + "\n-> Retrying operation..."}, false},
        {ConfirmationButton::cancel, true, PhaseCallback::Response::ignore, {"4 " + msg}, false},
    };
    for (const Case& c : cases)
    {
        // Has to precede makeHandler(), which links the new window to the dialogs. Afterwards the
        // timer check would prove nothing.
        dialogs = {};
        makeHandler(); // no automatic retries: the first failure is asked at once
        dialogs.answers = {c.answer};
        PhaseCallback::Response response = PhaseCallback::Response::ignore;
        // The failure lies 3 s in the past, so the log time checked below must be that of the
        // failure and not that of the report or the answer.
        EXPECT_EQ(runEngine([&](ProcessCallback& cb) { response = cb.reportError(errorAt(clock.steady - 3s, 0)); }), !c.cancelled);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(logLines(), c.log);
        EXPECT_EQ(dlg->ignoreErrors, c.ignoreErrorsAfter);
        EXPECT_EQ(handler->getErrorLog()->front().time, clock.wallSeconds() - 3);
        EXPECT_EQ(handler->taskCancelled(), c.cancelled ? std::optional(CancelReason::userRequest) : std::nullopt);

        ASSERT_EQ(dialogs.popups.size(), 1u);
        const FakeDialogs::Popup& popup = dialogs.popups[0];
        EXPECT_EQ(popup.kind, "errorQuestion");
        EXPECT_EQ(popup.parent, fakeWindow);
        EXPECT_EQ(popup.cfg.detailText, L"Cannot read \"a\".\n\nEIO");
        EXPECT_EQ(popup.cfg.soundFileAlertPending, kiv::PathString("/sounds/alert.wav"));
        EXPECT_EQ(popup.labels, (std::vector<std::wstring>{L"&Ignore", L"Ignore &all", L"&Retry"}));
        EXPECT_FALSE(popup.timerRunningDuringPopup);
        EXPECT_TRUE(dlg->timerRunning);
        EXPECT_GE(dlg->refreshes, 1); // the window shows the latest state behind the popup
    }
}

TEST_F(BatchStatusHandlerTest, ignoreAllKeepsLaterErrorsOutOfPopups)
{
    makeHandler();
    // One answer for four problems: a second popup would find the script empty and fail the test
    // by itself, in addition to the count below.
    dialogs.answers = {ConfirmationButton::acceptAll};
    EXPECT_TRUE(runEngine([&](ProcessCallback& cb) {
        cb.reportError(errorAt(clock.steady, 0));
        cb.reportError(errorAt(clock.steady, 0, L"second"));
        cb.reportFatalError(L"third");
        bool active = true;
        cb.reportWarning(L"fourth", active);
    }));
    EXPECT_EQ(dialogs.popups.size(), 1u);
    // Ignored problems are still logged: two errors and the fatal error make 3, and the warning is
    // counted separately.
    EXPECT_EQ(handler->getErrorStats().errorCount, 3);
    EXPECT_EQ(handler->getErrorStats().warningCount, 1);
}

// Each problem stops the run with the reason firstError, except a warning whose flag is off: that
// one is logged but does not stop anything. The loop runs the same table with cancel as the
// handling and with "show a popup" but no dialogs.
TEST_F(BatchStatusHandlerTest, cancelHandlingStopsAtTheFirstShownProblem)
{
    struct Case
    {
        std::string name;
        std::function<void(ProcessCallback&)> report;
        bool cancelled;
        std::string lastLogLine;
    };
    const Case cases[] = {
        {"error", [&](ProcessCallback& cb) { cb.reportError(errorAt(clock.steady, 0, L"e")); }, true, "4 e"},
        {"fatal error", [](ProcessCallback& cb) { cb.reportFatalError(L"f"); }, true, "4 f"},
        {"active warning",
         [](ProcessCallback& cb) {
             bool active = true;
             cb.reportWarning(L"w", active);
         },
         true, "2 w"},
        {"warning switched off",
         [](ProcessCallback& cb) {
             bool active = false;
             cb.reportWarning(L"w", active);
         },
         false, "2 w"},
    };
    for (const bool withDialogs : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name + (withDialogs ? " with dialogs" : " headless"));
            // Without popups, "show a popup" stops the same way: nobody is there to answer.
            makeHandler({.errorHandling = withDialogs ? BatchErrorHandling::cancel : BatchErrorHandling::showPopup, .withDialogs = withDialogs});
            // A cancelled script makes runEngine() return false, and the problem must already be
            // in the log by then, as the next check shows.
            EXPECT_EQ(runEngine(c.report), !c.cancelled);
            EXPECT_EQ(logLines().back(), c.lastLogLine);
            EXPECT_EQ(handler->taskCancelled(), c.cancelled ? std::optional(CancelReason::firstError) : std::nullopt);
            EXPECT_TRUE(dialogs.popups.empty());
            handler->finishRun();
            handler->showResult();
        }
}

TEST_F(BatchStatusHandlerTest, warningPopupAnswers)
{
    struct Case
    {
        ConfirmationButton answer;
        bool tick;
        bool activeAfter;
        bool cancelled;
        BatchStatusHandler::FinalRequest finalRequest;
    };
    // Ignore keeps the run going, and with the box ticked it also switches the warning off for the
    // caller. Switch and cancel both end the run as a user request; they differ in the final
    // request, which tells the caller to open the main window.
    const Case cases[] = {
        {ConfirmationButton::accept, false, true, false, BatchStatusHandler::FinalRequest::none},
        {ConfirmationButton::accept, true, false, false, BatchStatusHandler::FinalRequest::none},
        {ConfirmationButton::decline, false, true, true, BatchStatusHandler::FinalRequest::switchToMainWindow},
        {ConfirmationButton::cancel, false, true, true, BatchStatusHandler::FinalRequest::none},
    };
    for (const Case& c : cases)
    {
        dialogs = {};
        makeHandler({.autoClose = false});
        dialogs.answers = {c.answer};
        dialogs.tickCheckBox = c.tick;
        bool active = true;
        EXPECT_EQ(runEngine([&](ProcessCallback& cb) { cb.reportWarning(L"Folder \"b\" is missing.", active); }), !c.cancelled);
        EXPECT_EQ(active, c.activeAfter);
        EXPECT_EQ(handler->taskCancelled(), c.cancelled ? std::optional(CancelReason::userRequest) : std::nullopt);

        // Asserted before popups[0] is accessed, since an index into an empty vector would be
        // undefined behaviour.
        ASSERT_EQ(dialogs.popups.size(), 1u);
        const FakeDialogs::Popup& popup = dialogs.popups[0];
        EXPECT_EQ(popup.type, kiv::DialogInfoType::warning);
        EXPECT_EQ(popup.cfg.detailText, L"Folder \"b\" is missing.\n\nYou can switch to Mirrorwright's main window to resolve this issue.");
        EXPECT_EQ(popup.cfg.checkBoxLabel, L"&Don't show this warning again");
        EXPECT_EQ(popup.cfg.buttonDisabledWhenChecked, ConfirmationButton::decline); // no "&Switch" while ticked
        EXPECT_EQ(popup.labels, (std::vector<std::wstring>{L"&Ignore", L"&Switch"}));
        EXPECT_FALSE(popup.timerRunningDuringPopup);

        handler->finishRun();
        const BatchStatusHandler::DlgOptions result = handler->showResult();
        EXPECT_EQ(result.finalRequest, c.finalRequest);
        if (c.answer == ConfirmationButton::decline)
        {
            // Entry 0 is the warning, and the note about switching follows it directly. The
            // aborted run can add more entries behind them, so the position is checked and not the
            // last line.
            const std::vector<std::string> log = logLines();
            EXPECT_EQ(log[1], "1 Switching to Mirrorwright's main window");
            EXPECT_TRUE(closeCall->autoClose);
        }
        // a user cancel plays no sound; switching closes the window by itself
        EXPECT_EQ(dialogs.soundsPlayed.size(), c.cancelled ? 0u : 1u);
    }
}

TEST_F(BatchStatusHandlerTest, fatalErrorPopupAnswers)
{
    // This popup offers no retry. The columns are the button, whether the run is cancelled, and
    // whether the window's ignore option is set afterwards.
    for (const auto& [answer, cancelled, ignoreAfter] : {std::tuple{ConfirmationButton::accept, false, false},
                                                         std::tuple{ConfirmationButton::acceptAll, false, true},
                                                         std::tuple{ConfirmationButton::cancel, true, false}})
    {
        dialogs = {};
        makeHandler();
        dialogs.answers = {answer};
        EXPECT_EQ(runEngine([&](ProcessCallback& cb) { cb.reportFatalError(L"Database is corrupt."); }), !cancelled);
        EXPECT_EQ(dlg->ignoreErrors, ignoreAfter);
        EXPECT_EQ(logLines(), std::vector<std::string>{"4 Database is corrupt."});
        ASSERT_EQ(dialogs.popups.size(), 1u);
        EXPECT_EQ(dialogs.popups[0].kind, "confirmation3");
        EXPECT_EQ(dialogs.popups[0].type, kiv::DialogInfoType::error);
        EXPECT_EQ(dialogs.popups[0].labels, (std::vector<std::wstring>{L"&Ignore", L"Ignore &all"}));
    }

    // minimised to the notification area: the popup stands on its own
    dialogs = {};
    makeHandler({.showProgress = false});
    dialogs.answers = {ConfirmationButton::accept};
    EXPECT_TRUE(runEngine([&](ProcessCallback& cb) { cb.reportFatalError(L"Database is corrupt."); }));
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].parent, nullptr);
}

TEST_F(BatchStatusHandlerTest, errorStatsCountEachEntryOnce)
{
    makeHandler({.ignoreErrors = true});
    EXPECT_TRUE(runEngine([&](ProcessCallback& cb) {
        cb.logMessage(L"i", PhaseCallback::MsgType::info);
        cb.logMessage(L"w", PhaseCallback::MsgType::warning);
        cb.logMessage(L"e", PhaseCallback::MsgType::error);
    }));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"1 i", "2 w", "4 e"}));
    // Asked repeatedly because reading the statistics must not add the same entries again.
    for (int i = 0; i < 3; ++i)
    {
        const ErrorStats stats = handler->getErrorStats();
        EXPECT_EQ(stats.errorCount, 1);
        EXPECT_EQ(stats.warningCount, 1);
    }
    // Puts an entry straight into the log without a method of the handler. The count still rises
    // from 1 to 2, so the statistics have to follow the log itself.
    kiv::logMsg(handler->getErrorLog().ref(), L"from the batch run", MessageType::error, clock.wallSeconds());
    EXPECT_EQ(handler->getErrorStats().errorCount, 2);
}

TEST_F(BatchStatusHandlerTest, resultFollowsTheLog)
{
    struct Case
    {
        std::string name;
        std::function<void(ProcessCallback&)> script;
        SyncResult result;
        std::string lastLogLine;
    };
    // The worst finding decides: aborted wins over an error, an error over a warning. The
    // "warning" case also has nothing to synchronize, yet the note about it does not come after
    // the warning.
    const Case cases[] = {
        {"clean", [](ProcessCallback& cb) { cb.initNewPhase(2, 10, ProcessPhase::synchronizing); }, SyncResult::finishedSuccess, ""},
        {"nothing to do", [](ProcessCallback& cb) { cb.initNewPhase(0, 0, ProcessPhase::synchronizing); }, SyncResult::finishedSuccess,
         "1 Nothing to synchronize"},
        {"warning",
         [](ProcessCallback& cb) {
             cb.initNewPhase(0, 0, ProcessPhase::synchronizing);
             cb.logMessage(L"w", PhaseCallback::MsgType::warning);
         },
         SyncResult::finishedWarning, "2 w"},
        {"ignored error",
         [](ProcessCallback& cb) {
             cb.logMessage(L"w", PhaseCallback::MsgType::warning);
             cb.reportFatalError(L"e");
         },
         SyncResult::finishedError, "4 e"},
        {"cancelled",
         [](ProcessCallback& cb) {
             cb.logMessage(L"e", PhaseCallback::MsgType::error);
             // The request alone does not leave the script. The forced UI update after it gives
             // the handler the occasion to act on it.
             dynamic_cast<CancelCallback&>(cb).userRequestCancel();
             cb.requestUiUpdate(true);
         },
         SyncResult::aborted, "4 Stopped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeHandler({.ignoreErrors = true});
        // Moves the clock between start and end, so a summary that took the current time as
        // startTime would be off by one second.
        clock.advance(1s);
        runEngine(c.script);
        const BatchStatusHandler::Result result = handler->finishRun();
        EXPECT_EQ(result.summary.result, c.result);
        // The same log object and not a copy, so whoever holds the result also sees entries that
        // are added after finishRun().
        EXPECT_EQ(result.errorLog.ptr(), handler->getErrorLog().ptr());
        const std::vector<std::string> log = logLines();
        EXPECT_EQ(log.empty() ? "" : log.back(), c.lastLogLine);
        EXPECT_EQ(result.summary.jobNames, std::vector<std::wstring>{L"Nightly"});
        EXPECT_EQ(result.summary.startTime, clock.wall - 1s);
        EXPECT_EQ(result.summary.totalTimeMs, 4321);
        // Read before showResult(), while the window still exists.
        EXPECT_FALSE(dlg->timerRunning);
        EXPECT_EQ(handler->showResult().dlgRect.width, 640);
        EXPECT_EQ(closeCall->result, c.result);
        EXPECT_EQ(closeCall->logSize, log.size());
    }
}

TEST_F(BatchStatusHandlerTest, extraLogEntriesAreSortedInAndStoppedStaysLast)
{
    makeHandler();
    EXPECT_FALSE(runEngine([&](ProcessCallback& cb) {
        cb.logMessage(L"run 1", PhaseCallback::MsgType::info);
        clock.advance(5s);
        cb.logMessage(L"run 2", PhaseCallback::MsgType::info);
        cb.initNewPhase(1, 1, ProcessPhase::synchronizing);
        // Throws, so it ends the script directly; runEngine() returns false.
        handler->cancelProcessNow(CancelReason::userRequest);
    }));
    EXPECT_EQ(handler->getErrorStats().errorCount, 0); // as the progress line counts during the run
    {
        const auto extraLog = kiv::impl::getExtraLog();
        extraLog->access([&](kiv::impl::ExtraLog& extra) {
            // With the run starting at t, the clock is now at t + 5 s, so the three entries lie at
            // t - 55 s, t + 3 s and t + 65 s. By time they belong before "run 1", between the two
            // run entries and behind "run 2".
            extra.entries.push_back({clock.wallSeconds() - 60, MessageType::error, "before the run"});
            extra.entries.push_back({clock.wallSeconds() - 2, MessageType::error, "between"});
            extra.entries.push_back({clock.wallSeconds() + 60, MessageType::warning, "later"});
        });
    }
    const BatchStatusHandler::Result result = handler->finishRun();
    EXPECT_EQ(result.summary.result, SyncResult::aborted);
    // "Stopped" comes last although the entry "later" carries a time 60 s ahead of the clock. The
    // end message is therefore not sorted in with the others.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"4 before the run", "1 run 1", "4 between", "1 run 2", "2 later", "4 Stopped"}));
    // Two merged errors plus "Stopped" make 3.
    EXPECT_EQ(handler->getErrorStats().errorCount, 3); // the final progress line's counts
    EXPECT_EQ(handler->getErrorStats().warningCount, 1);
    // finishRun() has taken the entries out of the process-wide log, so a later run cannot report
    // them again.
    EXPECT_TRUE(kiv::impl::fetchExtraLogEntries().empty());
    handler->showResult();
}

// The display of a run without a window tells every error and warning as it comes, so every entry
// reaches it, once: the engines', the batch run's own, those of the process error log merged in at the
// end and those of the end action.
TEST_F(BatchStatusHandlerTest, theDisplayLearnsOfEveryEntryOnceAsItJoinsTheLog)
{
    // Makes the end action fail, so that an entry is created at the very end of the run, inside
    // showResult().
    suspendFails = true;
    makeHandler({.ignoreErrors = true, .postBatchAction = PostBatchAction::sleep});
    dlg->shown = false; // no count-down before the sleep
    EXPECT_TRUE(runEngine([&](ProcessCallback& cb) {
        cb.logMessage(L"i", PhaseCallback::MsgType::info);
        bool active = true;
        cb.reportWarning(L"w", active);
        EXPECT_EQ(cb.reportError(errorAt(clock.steady, 0, L"e")), PhaseCallback::Response::ignore);
        cb.reportFatalError(L"fatal");
    }));
    EXPECT_EQ(notifiedEntries, (std::vector<std::string>{"1 i", "2 w", "4 e", "4 fatal"}));

    kiv::impl::getExtraLog()->access([&](kiv::impl::ExtraLog& extra) { extra.entries.push_back({clock.wallSeconds() - 60, MessageType::error, "extra"}); });
    handler->finishRun();
    // An entry of the batch run itself, added between finishRun() and showResult(). It has to
    // reach both the log and the display.
    handler->addLogEntry(L"Command \"x\" failed.", MessageType::error);
    handler->showResult();
    EXPECT_EQ(suspendCalls, 1);

    std::vector<std::string> log = logLines();
    ASSERT_EQ(log.size(), 7u) << "extra, i, w, e, fatal, the command, the failed sleep";
    // Equal sizes together with equal sorted contents rule out a missing entry as well as one that
    // was told twice.
    EXPECT_EQ(notifiedEntries.size(), log.size());
    std::vector<std::string> notified = notifiedEntries;
    // The order may differ: "extra" is 60 s old and is sorted to the front of the log, but the
    // display hears of it when it is merged in, after the run's entries. Hence both lists are
    // sorted before they are compared.
    std::sort(log.begin(), log.end());
    std::sort(notified.begin(), notified.end());
    EXPECT_EQ(notified, log);
}

// Sleep is carried out by the handler through suspendSystem, while shutdown is handed back as the
// final request. Stopping at the first error still runs the end action; a cancel by the user drops
// the shutdown. In this table the sound plays just where the action is none, and a shutdown closes
// the window even though autoClose is off.
TEST_F(BatchStatusHandlerTest, endActions)
{
    using FinalRequest = BatchStatusHandler::FinalRequest;
    struct Case
    {
        std::string name;
        PostBatchAction action;
        std::optional<CancelReason> cancelled;
        bool shown;
        bool suspendFails;
        FinalRequest finalRequest;
        int suspendCalls;
        bool countDown; // 10 s before the action
        bool autoCloseGiven;
        bool sound;
    };
    const Case cases[] = {
        {"none", PostBatchAction::none, std::nullopt, true, false, FinalRequest::none, 0, false, false, true},
        {"sleep", PostBatchAction::sleep, std::nullopt, true, false, FinalRequest::none, 1, true, false, false},
        {"sleep fails", PostBatchAction::sleep, std::nullopt, true, true, FinalRequest::none, 1, true, false, false},
        {"sleep minimised", PostBatchAction::sleep, std::nullopt, false, false, FinalRequest::none, 1, false, false, false},
        {"shutdown", PostBatchAction::shutdown, std::nullopt, true, false, FinalRequest::shutdown, 0, true, true, false},
        {"shutdown after first error", PostBatchAction::shutdown, CancelReason::firstError, true, false, FinalRequest::shutdown, 0, true, true,
         false},
        {"sleep after first error", PostBatchAction::sleep, CancelReason::firstError, true, false, FinalRequest::none, 1, true, false, false},
        {"none after first error", PostBatchAction::none, CancelReason::firstError, true, false, FinalRequest::none, 0, false, false, true},
        {"shutdown after user cancel", PostBatchAction::shutdown, CancelReason::userRequest, true, false, FinalRequest::none, 0, false, false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogs = {};
        // makeHandler() leaves these two records alone, so without clearing them a case would also
        // see the calls of the one before.
        countDowns.clear();
        suspendCalls = 0;
        suspendFails = c.suspendFails;
        makeHandler({.showProgress = c.shown, .autoClose = false, .postBatchAction = c.action});
        // Cancelled before finishRun(), so the reason is known when the end action is chosen.
        if (c.cancelled)
            runEngine([&](ProcessCallback&) { handler->cancelProcessNow(*c.cancelled); });
        handler->finishRun();
        const BatchStatusHandler::DlgOptions result = handler->showResult();
        EXPECT_EQ(result.finalRequest, c.finalRequest);
        EXPECT_EQ(suspendCalls, c.suspendCalls);
        // When minimised there is no window to count down in, so the list stays empty and sleep
        // follows at once.
        EXPECT_EQ(countDowns, c.countDown ? std::vector<std::chrono::nanoseconds>{10s} : std::vector<std::chrono::nanoseconds>{});
        EXPECT_EQ(closeCall->autoClose, c.autoCloseGiven);
        EXPECT_EQ(dialogs.soundsPlayed.size(), c.sound ? 1u : 0u);
        if (c.suspendFails)
        {
            // The failure is logged after finishRun() and does not leave showResult() as an
            // exception. Both texts of the FileError are joined by a blank line.
            EXPECT_EQ(logLines().back(), "4 Unable to put the system to sleep.\n\nlogind refused");
        }
        if (c.countDown)
        {
            // The last step has 25 ms left, which the fake rounds up to 1 second.
            EXPECT_EQ(handler->currentStatusText(), c.action == PostBatchAction::sleep ? L"System: Sleep... 1 sec" : L"System: Shut down... 1 sec");
        }
        EXPECT_EQ(handler->getWindowIfVisible(), nullptr); // the window is gone
    }
}

TEST_F(BatchStatusHandlerTest, userCancelDuringTheShutdownCountDownStopsIt)
{
    makeHandler({.autoClose = true, .postBatchAction = PostBatchAction::shutdown});
    onCountDownStep = [&](int step) {
        // Step 100 is 2.5 s into the 10 s, after finishRun() has already produced its result. The
        // cancel is then still able to stop the shutdown.
        if (step == 100)
            createArgs->userRequestCancel();
    };
    handler->finishRun();
    const BatchStatusHandler::DlgOptions result = handler->showResult();
    EXPECT_EQ(result.finalRequest, BatchStatusHandler::FinalRequest::none);
    // The job asks for auto-close, but the cancel overrides it: the window is told to stay open.
    EXPECT_FALSE(closeCall->autoClose);
    EXPECT_TRUE(dialogs.soundsPlayed.empty()); // the user cancelled
}

TEST_F(BatchStatusHandlerTest, soundMessagesJoinTheLogAndNoSoundWithoutAFile)
{
    makeHandler();
    // Set after makeHandler() and before showResult(), which plays the sound. The text returned by
    // playSound() becomes an info entry.
    dialogs.soundMessages = L"Failed to open \"/sounds/finished.wav\".";
    handler->finishRun();
    handler->showResult();
    EXPECT_EQ(dialogs.soundsPlayed, std::vector<kiv::PathString>{"/sounds/finished.wav"});
    EXPECT_EQ(logLines(), std::vector<std::string>{"1 Failed to open \"/sounds/finished.wav\"."});

    dialogs = {};
    makeHandler({.soundFileSyncComplete = ""});
    handler->finishRun();
    handler->showResult();
    EXPECT_TRUE(dialogs.soundsPlayed.empty());
}

namespace
{
// Standard error into a file of the test's temporary folder while it lives.
class CaptureStdErr
{
public:
    // The duplicate of the original descriptor is taken before the redirection; without it there
    // would be nothing to go back to. The file is truncated on opening, so output of an earlier
    // test does not show up.
    CaptureStdErr() : path_(testing::TempDir() + "stderr.txt"), savedFd_(::dup(STDERR_FILENO))
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // Restores standard error also when a test leaves early and text() was not called.
    ~CaptureStdErr() { restore(); }

    std::string text()
    {
        // Ends the capture before reading. Output written after the first call goes to the real
        // standard error and is not part of the text.
        restore();
        std::ifstream in(path_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    void restore()
    {
        // Called by both text() and the destructor; the negative descriptor marks that the work is
        // done and prevents a second close of a number that may be in use again.
        if (savedFd_ < 0)
            return;
        ::dup2(savedFd_, STDERR_FILENO);
        ::close(savedFd_);
        savedFd_ = -1;
    }

    const std::string path_;
    int savedFd_;
};
}

// The form a batch run without display uses: nothing is asked, the job's "show a popup" stops at the
// first error, the progress goes to standard error, and sleep follows at once (no window to count down in).
TEST(BatchStatusHandlerHeadless, stopsAtFirstErrorAndSleepsWithoutCountDown)
{
    // A plain TEST does not run the fixture's SetUp(), so the static time is reset here.
    StatusHandler::lastUiUpdateTime = {};
    int suspendCalls = 0;
    // Declared outside the block so that the text can be checked after the handler is gone and
    // standard error is restored.
    std::string stdErr;
    {
        CaptureStdErr capture;
        // Declared after the capture and therefore destroyed before it. The BatchUi supplies just
        // suspendSystem, so there is neither a window factory nor dialogs, and the times come from
        // the real clocks.
        BatchStatusHandler handler(true, L"Nightly", std::chrono::system_clock::now(), false, 0, 0s, "/sounds/finished.wav", "", {}, false,
                                   PostBatchAction::sleep, BatchErrorHandling::showPopup, BatchUi{.suspendSystem = [&] { ++suspendCalls; }});
        EXPECT_EQ(handler.getWindowIfVisible(), nullptr);
        bool cancelled = false;
        try
        {
            handler.initNewPhase(2, 20, ProcessPhase::synchronizing);
            // No automatic retries are configured and nobody can be asked, so this throws
            // CancelProcess although the handling is showPopup.
            handler.reportError({L"Cannot write \"b\".", std::chrono::steady_clock::now(), 0});
        }
        catch (CancelProcess&)
        {
            cancelled = true;
        }
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(handler.taskCancelled(), CancelReason::firstError);

        const BatchStatusHandler::Result result = handler.finishRun();
        EXPECT_EQ(result.summary.result, SyncResult::aborted);
        const BatchStatusHandler::DlgOptions options = handler.showResult();
        EXPECT_EQ(options.finalRequest, BatchStatusHandler::FinalRequest::none);
        // Without a window there is no size to report, so the default rectangle comes back.
        EXPECT_EQ(options.dlgRect, kiv::WindowLayout::Rect{});
        // Taken after showResult(), so the text covers the whole run up to the end action.
        // "Stopped" must still be its last line.
        stdErr = capture.text();
    }
    EXPECT_EQ(suspendCalls, 1);
    // Nothing of the 2 items and 20 bytes was processed, so the progress stands at 0% when the run
    // stops.
    EXPECT_NE(stdErr.find("Synchronizing... 0%"), std::string::npos) << stdErr;
    EXPECT_TRUE(stdErr.ends_with("Stopped\n")) << stdErr;
}
