// ctest-labels: gui
#include "ui/progress/temporary_panel_handler.h"

#include "ui/progress/tests/progress_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

using namespace mrq;
using namespace std::chrono;

namespace
{
// Runs the temporary progress panel in a real wxFrame with real AUI panes, while time, prompts and
// retry waits are scripted. The host hands the handler its window, pane manager and cancel button;
// the fixture adds a clock that moves when a test moves it, popups that answer from a list and a
// countdown that returns at once. A test begins a phase, advances the clock, reports progress,
// errors or key presses, then checks pane, title and log. It calls makeResult before the handler
// goes away, except where losing a handler is itself the subject.
struct MainWindowFake : ProgressPaneHost
{
    explicit MainWindowFake(RunStopwatch::Clock clock)
        : frame(new wxFrame(nullptr, wxID_ANY, L"Main title")),
          buttons(new wxPanel(frame)),
          cancel(new wxButton(buttons, cancelButtonId, L"Cancel")),
          panel(*frame, std::move(clock))
    {
        aui.SetManagedWindow(frame);
        aui.AddPane(buttons, wxAuiPaneInfo().Name(L"TopPanel").Top().Layer(0).Row(1));
        // This pane takes row 2, directly after the buttons in row 1, so a test can see it pushed
        // aside when the progress pane docks there.
        aui.AddPane(new wxPanel(frame), wxAuiPaneInfo().Name(L"Other").Top().Layer(0).Row(2));
        aui.AddPane(new wxPanel(frame), wxAuiPaneInfo().CenterPane());
        // The progress pane is managed from the start but hidden, so paneShown can look it up by
        // its window before it has ever appeared.
        aui.AddPane(panel.getAsWindow(), wxAuiPaneInfo().Name(L"Progress").Hide());
        // AddPane merely records the panes; the layout takes effect with Update.
        aui.Update();
        frame->Show();
    }
    ~MainWindowFake() override
    {
        // The manager has its event handler on the frame, so it must let go while the frame still
        // exists.
        aui.UnInit();
        // Destroy on a top-level window queues the deletion; pumping events afterwards lets it
        // happen before the next test builds its own frame.
        frame->Destroy();
        kiv::pumpEvents();
    }

    wxTopLevelWindow& getMainWindow() override { return *frame; }
    wxAuiManager& getAuiManager() override { return aui; }
    wxWindow& getTopButtonPanel() override { return *buttons; }
    wxButton& getCancelButton() override { return *cancel; }
    CompareProgressPanel& getCompareProgressPanel() override { return panel; }
    bool paneShown() { return aui.GetPane(panel.getAsWindow()).IsShown(); }

    // Members are initialised in this order, and buttons, cancel and panel are each built from
    // something above them. The wx parents own the three raw pointers, so destroying the frame
    // frees them too.
    wxFrame* frame;
    wxPanel* buttons;
    wxButton* cancel;
    CompareProgressPanel panel;
    wxAuiManager aui;
};

class TemporaryPanelTest : public ::testing::Test
{
protected:
    // Store the result in the handler field before reporting an error, because the countdown reads
    // the status text through that field. With the default count of 0 the first error already
    // prompts; the delay between automatic retries is five seconds.
    std::unique_ptr<StatusHandlerTemporaryPanel> makeHandler(size_t autoRetryCount = 0)
    {
        return std::make_unique<StatusHandlerTemporaryPanel>(host, system_clock::time_point{}, false, autoRetryCount, seconds(5), kiv::PathString(),
                                                             WindowRunEnvironment{
                                                                 .popups = &popups,
                                                                 .steadyNow = [this] { return steadyNow; },
                                                                 .systemNow = [] { return system_clock::time_point{} + seconds(1000); },
                                                                 .countDown =
                                                                     [this](nanoseconds delay, const std::function<void(const std::wstring&)>& notify) {
                                                                         // Returns without waiting or moving steadyNow, so
                                                                         // two retries of one failure get the same delay.
                                                                         countDowns.push_back(delay);
                                                                         notify(L"1 sec");
                                                                         // Read while the countdown is still running, since
                                                                         // the retry text belongs to that moment.
                                                                         statusTexts.push_back(handler->currentStatusText());
                                                                     },
                                                                 .suspendSystem = {},
                                                             });
    }

    // Declared ahead of host, whose clock reads it. It starts an hour past zero, so a failure time
    // two seconds earlier is still positive.
    steady_clock::time_point steadyNow = steady_clock::time_point{} + hours(1);
    MainWindowFake host{[this] { return steadyNow; }};
    test::ScriptedPopups popups;
    std::vector<nanoseconds> countDowns;
    std::vector<std::wstring> statusTexts;
    // Declared last and so destroyed first, while the host and popups it refers to are still
    // alive.
    std::unique_ptr<StatusHandlerTemporaryPanel> handler;
};
}

// The pane needs more than 1000 ms: a forced refresh at exactly 1000 changes the title alone, and
// one at 1001 also shows the pane.
TEST_F(TemporaryPanelTest, paneAppearsOnlyOnTheFirstRefreshAfterOneSecondAndTitleComesBack)
{
    ASSERT_TRUE(kiv::test::waitUntilShown(*host.frame));
    handler = makeHandler();
    // Totals of -1 mean they are unknown, so the title shows the item count (12) and not a
    // percentage. The later phase with totals of 0 shows 0%.
    handler->initNewPhase(-1, -1, ProcessPhase::scanning);
    handler->updateDataProcessed(12, 0);
    steadyNow += milliseconds(1000);
    handler->requestUiUpdate(true);
    EXPECT_FALSE(host.paneShown()); // exactly one second: not yet
    EXPECT_EQ(host.frame->GetTitle(), L"12 Scanning...");

    steadyNow += milliseconds(1);
    handler->requestUiUpdate(true);
    EXPECT_TRUE(host.paneShown());
    // It docks beside the top buttons; the pane that held that row makes room.
    EXPECT_EQ(host.aui.GetPane(host.panel.getAsWindow()).dock_row, 2);
    EXPECT_EQ(host.aui.GetPane(L"Other").dock_row, 3);

    handler->initNewPhase(0, 0, ProcessPhase::comparingContent);
    EXPECT_EQ(host.frame->GetTitle(), L"0% Comparing content...");

    const StatusHandlerTemporaryPanel::Result result = handler->makeResult();
    EXPECT_EQ(result.summary.result, SyncResult::finishedSuccess);
    EXPECT_TRUE(result.errorLog.ref().empty());
    handler.reset();
    EXPECT_FALSE(host.paneShown());
    EXPECT_EQ(host.frame->GetTitle(), L"Main title");
}

// The first paint of a run waits for its first progress report: a phase begun while the pane waits for
// its second runs no window events; one begun later does, and a cancel already asked for still stops it.
TEST_F(TemporaryPanelTest, aPhaseBegunInTheFirstSecondRunsNoEventsUntilTheNextRefresh)
{
    ASSERT_TRUE(kiv::test::waitUntilShown(*host.frame));
    // Clears events left from showing the frame, so that eventRan depends on the CallAfter below
    // alone.
    kiv::pumpEvents();
    bool eventRan = false;
    handler = makeHandler();
    // CallAfter queues the lambda until events are processed, which makes eventRan a probe for
    // whether a handler call ran the event loop.
    host.frame->CallAfter([&] { eventRan = true; });
    handler->initNewPhase(-1, -1, ProcessPhase::scanning);
    EXPECT_FALSE(eventRan);
    EXPECT_EQ(host.frame->GetTitle(), L"0 Scanning...");

    steadyNow += milliseconds(49); // the throttle counts from the phase's start
    handler->requestUiUpdate(false);
    EXPECT_FALSE(eventRan);
    // Now 50 ms after the phase began: an unforced update at 49 is skipped, at 50 it goes through.
    steadyNow += milliseconds(1);
    handler->requestUiUpdate(false);
    EXPECT_TRUE(eventRan);
    EXPECT_FALSE(host.paneShown());

    eventRan = false;
    // The run is now 1050 ms old, past the one-second limit, so beginning a phase both runs events
    // and shows the pane.
    steadyNow += milliseconds(1000);
    host.frame->CallAfter([&] { eventRan = true; });
    handler->initNewPhase(0, 0, ProcessPhase::comparingContent);
    EXPECT_TRUE(eventRan);
    EXPECT_TRUE(host.paneShown());
    handler->makeResult();
    handler.reset();

    handler = makeHandler();
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    // ProcessEvent delivers the key directly, with no focus or event loop involved. The cancel is
    // merely noted here; the next handler call throws.
    host.frame->GetEventHandler()->ProcessEvent(escape);
    EXPECT_THROW(handler->initNewPhase(-1, -1, ProcessPhase::scanning), CancelProcess);
    EXPECT_EQ(handler->makeResult().summary.result, SyncResult::aborted);
    handler.reset();
}

TEST_F(TemporaryPanelTest, escapeAndCancelButtonStopTheRunOtherKeysPassOn)
{
    for (const bool viaButton : {false, true})
    {
        handler = makeHandler();
        handler->initNewPhase(-1, -1, ProcessPhase::scanning);
        if (viaButton)
        {
            // The click is sent to the button itself; as a command event it can travel up to the
            // parent windows from there.
            wxCommandEvent click(wxEVT_BUTTON, cancelButtonId);
            click.SetEventObject(host.cancel);
            host.cancel->GetEventHandler()->ProcessEvent(click);
        }
        else
        {
            wxKeyEvent other(wxEVT_CHAR_HOOK);
            other.m_keyCode = 'A';
            host.frame->GetEventHandler()->ProcessEvent(other);
            EXPECT_FALSE(handler->taskCancelled());
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            host.frame->GetEventHandler()->ProcessEvent(escape);
        }
        EXPECT_THROW(handler->requestUiUpdate(true), CancelProcess);
        const StatusHandlerTemporaryPanel::Result result = handler->makeResult();
        EXPECT_EQ(result.summary.result, SyncResult::aborted);
        // The number before each text is the message type: 1 for info, 2 for warning, 4 for error.
        // A cancelled run ends its log with an error entry.
        EXPECT_EQ(test::logTexts(result.errorLog.ref()), (std::vector<std::string>{"4:Stopped"}));
        handler.reset();
    }
}

TEST_F(TemporaryPanelTest, errorsAreRetriedAutomaticallyThenAskedAlsoAfterIgnoreAll)
{
    handler = makeHandler(2);
    handler->initNewPhase(-1, -1, ProcessPhase::synchronizing);
    const steady_clock::time_point failTime = steadyNow - seconds(2);
    // The third value is the number of retries already made. With two allowed, 0 and 1 retry by
    // themselves and 2 asks.
    EXPECT_EQ(handler->reportError({L"fail\nhere", failTime, 0}), PhaseCallback::Response::retry);
    EXPECT_EQ(handler->reportError({L"fail\nhere", failTime, 1}), PhaseCallback::Response::retry);
    // The failure lies two seconds back, so three of the five seconds remain. The line break in
    // the message becomes a space in the status text.
    EXPECT_EQ(countDowns, (std::vector<nanoseconds>{seconds(3), seconds(3)})); // from the failure, not from now
    EXPECT_EQ(statusTexts, (std::vector<std::wstring>{L"Automatic retry \u2013 1 sec \u2013 Error: fail here",
                                                      L"Automatic retry 2 \u2013 1 sec \u2013 Error: fail here"}));
    EXPECT_TRUE(popups.asked.empty());

    popups.answers = {kiv::ConfirmationButton::acceptAll};
    EXPECT_EQ(handler->reportError({L"fail\nhere", failTime, 2}), PhaseCallback::Response::ignore);
    EXPECT_EQ(popups.parents, (std::vector<wxWindow*>{host.frame}));

    // Ignoring all: still retried first, then logged without a prompt.
    EXPECT_EQ(handler->reportError({L"other", steadyNow, 0}), PhaseCallback::Response::retry);
    EXPECT_EQ(handler->reportError({L"other", steadyNow, 2}), PhaseCallback::Response::ignore);
    EXPECT_EQ(popups.asked.size(), 1u);
    // Errors that were retried do not count; the two counted are those that ended in ignore.
    EXPECT_EQ(handler->getErrorStats().errorCount, 2);

    const StatusHandlerTemporaryPanel::Result result = handler->makeResult();
    EXPECT_EQ(result.summary.result, SyncResult::finishedError);
    EXPECT_EQ(test::logTexts(result.errorLog.ref()), (std::vector<std::string>{"1:fail\nhere\n-> Automatic retry", "1:fail\nhere\n-> Automatic retry",
                                                                          "4:fail\nhere", "1:other\n-> Automatic retry", "4:other"}));
    // The log uses system time: the clock says 1000 and the failure is two seconds old, hence 998.
    EXPECT_EQ(result.errorLog.ref()[0].time, 998); // the time of the failure
}

TEST_F(TemporaryPanelTest, retryLogsInfoAndCancelInAPromptStopsWithTheErrorLogged)
{
    handler = makeHandler();
    handler->initNewPhase(-1, -1, ProcessPhase::synchronizing);
    // The answers are used in order: decline retries, accept ignores, cancel throws. No automatic
    // retries are allowed here, so each error prompts at once.
    popups.answers = {kiv::ConfirmationButton::decline, kiv::ConfirmationButton::accept, kiv::ConfirmationButton::cancel};
    EXPECT_EQ(handler->reportError({L"a", steadyNow, 0}), PhaseCallback::Response::retry);
    EXPECT_EQ(handler->reportError({L"b", steadyNow, 0}), PhaseCallback::Response::ignore);
    EXPECT_THROW(handler->reportError({L"c", steadyNow, 0}), CancelProcess);
    const StatusHandlerTemporaryPanel::Result result = handler->makeResult();
    EXPECT_EQ(result.summary.result, SyncResult::aborted);
    EXPECT_EQ(test::logTexts(result.errorLog.ref()), (std::vector<std::string>{"1:a\n-> Retrying operation...", "4:b", "4:c", "4:Stopped"}));
}

TEST_F(TemporaryPanelTest, warningsAskUnlessSwitchedOffAndCancelStops)
{
    handler = makeHandler();
    handler->initNewPhase(-1, -1, ProcessPhase::synchronizing);
    bool warningActive = true;
    popups.answers = {kiv::ConfirmationButton::accept};
    // The ticked check box clears the caller's flag through the reference, which silences w2
    // although it is still reported.
    popups.tickCheckBox = true;
    handler->reportWarning(L"w1", warningActive);
    EXPECT_FALSE(warningActive);
    handler->reportWarning(L"w2", warningActive); // no prompt any more
    EXPECT_EQ(popups.asked.size(), 1u);
    EXPECT_EQ(handler->makeResult().summary.result, SyncResult::finishedWarning);
    handler.reset();

    handler = makeHandler();
    // Must be set again, because the first half left it false and w3 would then not prompt.
    warningActive = true;
    popups.answers = {kiv::ConfirmationButton::cancel};
    EXPECT_THROW(handler->reportWarning(L"w3", warningActive), CancelProcess);
    const StatusHandlerTemporaryPanel::Result result = handler->makeResult();
    EXPECT_EQ(result.summary.result, SyncResult::aborted);
    EXPECT_EQ(test::logTexts(result.errorLog.ref()), (std::vector<std::string>{"2:w3", "4:Stopped"}));
}

TEST_F(TemporaryPanelTest, olderExtraLogEntriesGoFirstAndAHandlerLostInUnwindingKeepsItsLog)
{
    handler = makeHandler();
    handler->logMessage(L"own", PhaseCallback::MsgType::info);
    // Puts an error with time 10 into the shared extra log. makeResult places it before the
    // handler's own entry, and it alone turns the result into finishedError.
    kiv::impl::getExtraLog()->access([](kiv::impl::ExtraLog& log) { kiv::logMsg(log.entries, L"older", kiv::MessageType::error, 10); });
    const StatusHandlerTemporaryPanel::Result result = handler->makeResult();
    EXPECT_EQ(test::logTexts(result.errorLog.ref()), (std::vector<std::string>{"4:older", "1:own"}));
    EXPECT_EQ(result.summary.result, SyncResult::finishedError);
    handler.reset();

    try
    {
        handler = makeHandler();
        handler->logMessage(L"kept", PhaseCallback::MsgType::warning);
        // The handler is a fixture field, which unwinding would not destroy. This local's
        // destructor resets it while the exception is in flight and before the catch block runs.
        struct Unwinder
        {
            std::unique_ptr<StatusHandlerTemporaryPanel>& handler;
            ~Unwinder() { handler.reset(); }
        } unwinder{handler};
        throw std::runtime_error("engine failure");
    }
    catch (const std::runtime_error&)
    {
    }
    // Just the lost handler's entry is left: the earlier makeResult had already taken "older" out
    // of the extra log.
    const std::vector<kiv::LogEntry> extra = kiv::impl::fetchExtraLogEntries();
    EXPECT_EQ(test::logTexts(extra), (std::vector<std::string>{"2:kept"}));
}
