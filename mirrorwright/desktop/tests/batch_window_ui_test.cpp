// ctest-labels: gui
// A batch run's window form: the progress window or its tray icon, the popups with their answers,
// the count-downs of end actions, the completion sound, the password prompt, and whole runs through
// Application::runBatchMode with a recording desktop route (window size per display scale, the switch
// to the main window, an end action that reaches logind).
#include "mirrorwright/desktop/batch_window_ui.h"

#include "mirrorwright/application.h"
#include "mirrorwright/batch_password_prompt.h"
#include "mirrorwright/desktop_route.h"
#include "mirrorwright/tests/fake_clocks_testutil.h"

#include "afs/device_factory.h"
#include "afs/native/native.h"
#include "base/config/global_config_file.h"
#include "base/config/program_folders.h"
#include "kiv/dpi_scale.h"
#include "kiv/extra_log.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/logind_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/status_notifier_testutil.h"
#include "kiv/utf.h"
#include "ui/dialogs/password_prompt_dlg.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace mrq;
using namespace std::chrono_literals;
using kiv::ConfirmationButton;
using kiv::MessageType;
using kiv::test::FakeNotificationArea;
using kiv::test::findButton;
using kiv::test::ModalScript;

namespace
{
// The tests flip told after the handler is built. The handler's window functions come from
// makeWindowBatchUi(endRequests), so the next refresh must see the new value through that object.
// endsAtOnce stays false: these tests cover the orderly cancel.
struct FakeEndRequests : EndRequests
{
    bool endRequested() const override { return told; }
    bool endsAtOnce() const override { return false; }
    bool told = false;
};

// The window's popups as they are, a recording sound player, and a password prompt answered by script.
struct RecordingDialogs : BatchDialogs
{
    kiv::ConfirmationButton showQuestionDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                               const std::wstring& labelAccept, const std::wstring& labelDecline) override
    {
        return widgets->showQuestionDialog(parent, type, cfg, labelAccept, labelDecline);
    }
    kiv::ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const kiv::PopupDialogCfg& cfg, const std::wstring& labelAccept,
                                                    const std::wstring& labelAcceptAll, const std::wstring& labelDecline) override
    {
        return widgets->showErrorQuestionDialog(parent, cfg, labelAccept, labelAcceptAll, labelDecline);
    }
    kiv::ConfirmationButton showConfirmationDialog3(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                    const std::wstring& labelAccept, const std::wstring& labelAcceptAll) override
    {
        return widgets->showConfirmationDialog3(parent, type, cfg, labelAccept, labelAcceptAll);
    }
    void showNotificationDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg) override
    {
        widgets->showNotificationDialog(parent, type, cfg);
    }

    struct PasswordQuestion
    {
        wxWindow* parent;
        std::wstring offered;
    };
    // The offered text is recorded before the script overwrites it, because password is both input
    // and output. With no scripted password left the prompt counts as cancelled and password keeps
    // its value.
    kiv::ConfirmationButton showPasswordPrompt(wxWindow* parent, const std::wstring&, const std::wstring&, std::wstring& password) override
    {
        passwordQuestions.push_back({parent, password});
        if (typedPasswords.empty())
            return ConfirmationButton::cancel;
        password = typedPasswords.front();
        typedPasswords.pop_front();
        return ConfirmationButton::accept;
    }
    // Nothing is played. The path is kept for comparison and the returned text is empty.
    std::wstring playSound(const kiv::PathString& soundFilePath) override
    {
        soundsPlayed.push_back(soundFilePath);
        return {};
    }

    // The dialogs that makeWindowBatchUi supplied, not owned here. makeHandler sets the pointer
    // before the handler exists; the forwarding methods dereference it unchecked, so none of them
    // may be called earlier.
    BatchDialogs* widgets = nullptr;
    std::vector<PasswordQuestion> passwordQuestions;
    std::deque<std::wstring> typedPasswords;
    std::vector<kiv::PathString> soundsPlayed;
};

// Handles the event synchronously, so the control's handlers have run when this returns. It sends
// the notification without changing the control's state: a check box needs its value set before
// the click.
void click(wxWindow& control, wxEventType type = wxEVT_BUTTON)
{
    wxCommandEvent event(type, control.GetId());
    event.SetEventObject(&control);
    control.ProcessWindowEvent(event);
}

// Clicks the popup's button of that label, as a user would; the popup's answer.
int answerWith(wxDialog& popup, const wxString& label)
{
    // The button's own handler ends the popup, so the return code is read after the click and
    // reflects what the real dialog decided for that button.
    wxButton* button = findButton(popup, label);
    EXPECT_NE(button, nullptr) << label;
    // EXPECT_NE does not leave the function, so a missing button is turned into a cancel here. The
    // test fails with the label in its message instead of dereferencing null.
    if (!button)
        return static_cast<int>(ConfirmationButton::cancel);
    EXPECT_TRUE(button->IsEnabled()) << label;
    click(*button);
    return popup.GetReturnCode();
}

// The batch progress frame of this process, shown or not; one that closed and waits to be deleted
// belongs to no run any more.
wxFrame* findProgressFrame()
{
    // A destroyed top-level window is first put on wxPendingDelete and deleted later by the event
    // loop. Until then it is still listed, so without the second check the frame of the previous
    // run could be returned. Popups are passed over because they are not frames.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxFrame*>(window); frame && !frame->GetParent() && !wxPendingDelete.Member(frame))
            return frame;
    return nullptr;
}

// While it lives, a summary that waits for its user is closed with its Close button as soon as it
// shows; a window that closes by itself is left alone.
class SummaryCloser : public wxTimer
{
public:
    // Looks every 20 ms. Timer events need a running event loop, so this works while showResult
    // waits inside one; the timer stops when the object is destroyed.
    SummaryCloser() { Start(20); }

    void Notify() override
    {
        if (wxFrame* frame = findProgressFrame())
            if (wxWindow* close = frame->FindWindow(wxID_OK); close && close->IsShown())
                click(*close);
    }
};

size_t countEntries(const std::vector<kiv::LogEntry>& log, MessageType type)
{
    return std::count_if(log.begin(), log.end(), [&](const kiv::LogEntry& e) { return e.type == type; });
}

// The message must match as a whole, line breaks included; a part of it does not count.
bool hasEntry(const std::vector<kiv::LogEntry>& log, MessageType type, const std::string& message)
{
    return std::any_of(log.begin(), log.end(), [&](const kiv::LogEntry& e) { return e.type == type && e.message == message; });
}

// Holds one handler at a time together with the fakes it works on. A test calls makeHandler,
// reports to the handler, then calls finish. A test that loops over cases must also reset handler,
// finished and result itself, otherwise finish would reuse the previous case's result.
class BatchWindow : public testing::Test
{
protected:
    // The fixed scale keeps sizes independent of the screen the tests run on. The images are
    // loaded once for the suite and must be there before the first window is built.
    static void SetUpTestSuite()
    {
        kiv::setDpiScaleFactor(1.0);
        kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    }
    static void TearDownTestSuite() { kiv::releaseImageResources(); }

    void SetUp() override
    {
        // This time is static and survives a handler. Left over from the previous test it could
        // hold back the first refresh of the next one. The extra log is process-wide too, so old
        // entries are drained for the same reason.
        StatusHandler::lastUiUpdateTime = {};
        (void)kiv::impl::fetchExtraLogEntries();
    }
    void TearDown() override
    {
        // Reached without finish when a test stops early, for instance at a failed ASSERT. The
        // finished flag keeps the window from being ended twice.
        if (handler && !finished)
            finish(); // the window is gone before the next test
        // The handler goes first, then the events are pumped, so that windows waiting for deletion
        // are really deleted before the next test searches for a progress frame.
        handler.reset();
        kiv::pumpEvents();
    }

    // The defaults describe a run that needs nobody: a shown window that closes by itself, with no
    // end action and no sound. Each test names just the fields it changes.
    struct Options
    {
        bool showProgress = true;
        bool ignoreErrors = false;
        bool autoClose = true;
        PostBatchAction postBatchAction = PostBatchAction::none;
        kiv::PathString soundFileSyncComplete;
        bool realSleep = false; // through logind, else recorded
    };

    BatchStatusHandler& makeHandler() { return makeHandler(Options()); }
    BatchStatusHandler& makeHandler(const Options& options)
    {
        BatchUi ui = makeWindowBatchUi(endRequests);
        // The original dialogs must be saved before the next line replaces the pointer; in the
        // other order the recorder would forward to itself without end.
        dialogs.widgets = ui.dialogs;
        ui.dialogs = &dialogs;
        ui.steadyNow = [this] { return clock.steady; };
        ui.systemNow = [this] { return clock.wall; };
        // Stands in for the real count-down without waiting: the fake clock moves on instead. A
        // delay of 10 s gives the texts 10 sec down to 1 sec, ten steps in all; a fraction is
        // rounded up, so 2.5 s would start at 3 sec.
        ui.countDown = [this](std::chrono::nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus) {
            countDowns.push_back(delay);
            int step = 0;
            for (auto remaining = std::chrono::ceil<std::chrono::seconds>(delay); remaining > 0s; remaining -= 1s, ++step)
            {
                // Runs before the status call of the same step, so a click on the window's cancel
                // made here is noticed by that very call.
                if (onCountDownStep)
                    onCountDownStep(step);
                notifyStatus(std::to_wstring(remaining.count()) + L" sec");
                // Not reached when notifyStatus throws because of a cancel. The number of texts
                // therefore tells how many steps were completed.
                statusTexts.push_back(handler->currentStatusText());
                clock.advance(1s);
            }
        };
        // The replacement counts the call, so the machine running the tests is not sent to sleep.
        // With realSleep the function from makeWindowBatchUi stays, and the test must point the
        // system bus at a fake logind first.
        if (!options.realSleep)
            ui.suspendSystem = [this] { ++suspendCalls; };
        // emplace destroys a handler still held before it builds the new one. ui is moved in last,
        // after all replacements above, so later changes to the local variable would have no
        // effect.
        handler.emplace(options.showProgress, L"Nightly", clock.wall, options.ignoreErrors, 0, 0s, options.soundFileSyncComplete,
                        kiv::PathString(), kiv::WindowLayout::Rect{.width = 700, .height = 500}, options.autoClose, options.postBatchAction,
                        BatchErrorHandling::showPopup, std::move(ui));
        return *handler;
    }

    // As the batch run ends: the result, then the end of the window.
    BatchStatusHandler::DlgOptions finish()
    {
        // Set before anything that may fail, so TearDown does not start a second ending on top of
        // a broken one.
        finished = true;
        // A test that has called finishRun itself stores the result first; the run is then not
        // finished a second time and this just shows the result.
        if (!result)
            result = handler->finishRun().summary.result;
        // showResult may wait for a user to press Close. The closer must live across that call, or
        // a window with autoClose off would block the test.
        SummaryCloser closer;
        return handler->showResult();
    }

    // Needs an existing handler, since the optional is dereferenced without a check.
    const std::vector<kiv::LogEntry>& log() const { return handler->getErrorLog().ref(); }

    // A first failure, with retry number 0, stamped with the fake clock so that its time agrees
    // with the steadyNow the handler was given.
    PhaseCallback::ErrorInfo failure(const std::wstring& msg) const { return {.msg = msg, .failTime = clock.steady, .retryNumber = 0}; }

    FakeEndRequests endRequests;
    test::FakeClock clock;
    RecordingDialogs dialogs;
    std::vector<std::chrono::nanoseconds> countDowns;
    std::vector<std::wstring> statusTexts;
    std::function<void(int step)> onCountDownStep;
    int suspendCalls = 0;
    // Declared after the clock, the dialogs and the recorders because the handler's functions
    // refer to them: members are destroyed in reverse order, so the handler goes before what it
    // uses.
    std::optional<BatchStatusHandler> handler;
    std::optional<SyncResult> result;
    bool finished = false;
};

TEST_F(BatchWindow, ProgressWindowStandsAloneAndStartsMinimisedWhereItCanBeReached)
{
    for (const bool hostRegistered : {true, false})
    {
        SCOPED_TRACE(hostRegistered ? "notification area with host" : "no host");
        // Created anew in each round and before the handler, so that the tray icon finds this
        // notification area when the window starts hidden.
        FakeNotificationArea area(true, hostRegistered);
        makeHandler({.showProgress = false});
        wxFrame* frame = findProgressFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->GetIcons().IsEmpty()) << "the program's icon";
        if (hostRegistered)
        {
            EXPECT_EQ(area.registeredItems().size(), 1u) << "the tray icon stands in for the window";
            EXPECT_EQ(handler->getWindowIfVisible(), nullptr);
            EXPECT_FALSE(frame->IsShown());
        }
        else
        {
            EXPECT_TRUE(area.registeredItems().empty());
            EXPECT_EQ(handler->getWindowIfVisible(), frame) << "never hidden without an icon to bring it back";
            // Minimising is carried out with the window system, so the state may arrive some
            // events later; a single direct check could come too early.
            EXPECT_TRUE(kiv::pumpEventsUntil([&] { return frame->IsIconized(); }));
        }
        // Each round clears up completely. The pumped events delete the closed frame while this
        // round's notification area still exists, so the next round finds its own frame and starts
        // with a fresh result.
        finish();
        handler.reset();
        finished = false;
        result.reset();
        kiv::pumpEvents();
    }
}

TEST_F(BatchWindow, TheProcessToldToEndCancelsAtTheNextRefresh)
{
    makeHandler();
    // The refresh before the flag is set is the counter-check: it shows that refreshing alone
    // cancels nothing, so the later cancel must come from the end request.
    handler->forceUiUpdateNoThrow();
    EXPECT_FALSE(handler->taskCancelled());
    endRequests.told = true;
    handler->forceUiUpdateNoThrow();
    // The NoThrow form records the cancel instead of leaving by exception, which is why the reason
    // can be asked here. A process told to end is reported like a cancel by the user.
    EXPECT_EQ(handler->taskCancelled(), CancelReason::userRequest);
    EXPECT_EQ(finish().finalRequest, BatchStatusHandler::FinalRequest::none);
    EXPECT_EQ(*result, SyncResult::aborted);
}

TEST_F(BatchWindow, ErrorPopupAnswers)
{
    // One row for each way to leave the error popup. A retried error is logged as info rather than
    // as an error, hence 0 error entries and a successful result; an ignored one stays in the log
    // as an error and marks the result.
    struct Case
    {
        const char* answer; // the button clicked; null: the popup's cancel
        std::optional<PhaseCallback::Response> response; // none: the run stops
        bool secondError;
        size_t errorEntries;
        bool retriedEntry;
        SyncResult result;
    };
    const Case cases[] = {
        {"&Ignore", PhaseCallback::Response::ignore, false, 1, false, SyncResult::finishedError},
        {"Ignore &all", PhaseCallback::Response::ignore, true, 2, false, SyncResult::finishedError}, // the second error asks nobody
        {"&Retry", PhaseCallback::Response::retry, false, 0, true, SyncResult::finishedSuccess},
        {nullptr, std::nullopt, false, 1, false, SyncResult::aborted},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        handler.reset();
        finished = false;
        result.reset();
        makeHandler();
        handler->initNewPhase(1, 1, ProcessPhase::synchronizing);
        // Fetched before the error is reported because the script compares the popup's parent with
        // it while the popup is open.
        wxWindow* const progressWindow = handler->getWindowIfVisible();
        ASSERT_NE(progressWindow, nullptr);

        // The popup is modal and blocks reportError, so its answer has to be arranged before that
        // call.
        ModalScript popups;
        popups.answer(L"Error", [&](wxDialog& popup) {
            EXPECT_EQ(popup.GetParent(), progressWindow);
            for (const wxString label : {"&Ignore", "Ignore &all", "&Retry"})
                EXPECT_NE(findButton(popup, label), nullptr) << label;
            return c.answer ? answerWith(popup, c.answer) : static_cast<int>(ConfirmationButton::cancel);
        });
        std::optional<PhaseCallback::Response> response;
        // Cancel leaves reportError by exception. response then keeps its empty state, which is
        // what the last row expects; the exception must not escape, because the log and the result
        // are still checked.
        try
        {
            response = handler->reportError(failure(L"Cannot open file \"a\"."));
            if (c.secondError)
                handler->reportError(failure(L"Cannot open file \"b\"."));
        }
        catch (CancelProcess&) {}
        EXPECT_EQ(response, c.response);
        // Holds for the row with two errors as well: after Ignore all the second error is logged,
        // giving 2 error entries, but opens no popup.
        EXPECT_EQ(popups.answered().size(), 1u);
        EXPECT_EQ(countEntries(log(), MessageType::error), c.errorEntries);
        EXPECT_EQ(hasEntry(log(), MessageType::info, "Cannot open file \"a\".\n-> Retrying operation..."), c.retriedEntry);
        // Stored in the fixture's result so that finish below skips finishRun and only closes the
        // window.
        result = handler->finishRun().summary.result;
        EXPECT_EQ(*result, c.result);
        finish();
    }
}

TEST_F(BatchWindow, FatalErrorOffersNoRetryAndIgnoreAllSilencesLaterErrors)
{
    makeHandler();
    ModalScript popups;
    popups.answer(L"Error", [&](wxDialog& popup) {
        EXPECT_EQ(findButton(popup, "&Retry"), nullptr);
        return answerWith(popup, "Ignore &all");
    });
    handler->reportFatalError(L"Database file is corrupt.");
    // No second answer is scripted. The choice made in the fatal error's popup must carry over to
    // ordinary errors, which then return ignore at once.
    EXPECT_EQ(handler->reportError(failure(L"Cannot open file \"a\".")), PhaseCallback::Response::ignore);
    EXPECT_EQ(popups.answered().size(), 1u);
    // Ignoring silences the popup, not the log: the fatal error and the ignored one are both
    // entered.
    EXPECT_EQ(countEntries(log(), MessageType::error), 2u);
}

TEST_F(BatchWindow, WarningOffersTheMainWindowUnlessItIsNotToBeShownAgain)
{
    makeHandler();
    {
        ModalScript popups;
        // Each block scripts its own popup: the first ticks the check box and ignores, the second
        // switches.
        popups.answer(L"Warning", [&](wxDialog& popup) {
            auto* check = mrq::test::firstOf<wxCheckBox>(popup);
            wxButton* switchButton = findButton(popup, "&Switch");
            EXPECT_NE(check, nullptr);
            EXPECT_NE(switchButton, nullptr);
            if (!check || !switchButton)
                return static_cast<int>(ConfirmationButton::cancel);
            EXPECT_EQ(check->GetLabel(), "&Don't show this warning again");
            EXPECT_TRUE(switchButton->IsEnabled());
            // SetValue changes the box without sending an event, so the event is sent by hand
            // afterwards. The popup disables Switch in response to that event; without it the
            // check two lines below would fail.
            check->SetValue(true);
            click(*check, wxEVT_CHECKBOX);
            EXPECT_FALSE(switchButton->IsEnabled()) << "a warning not shown again cannot switch";
            return answerWith(popup, "&Ignore");
        });
        bool warningActive = true;
        handler->reportWarning(L"Low disk space", warningActive);
        // The caller's flag is the lasting effect of the check box: reportWarning clears it
        // through the reference.
        EXPECT_FALSE(warningActive);
    }
    {
        ModalScript popups;
        popups.answer(L"Warning", [&](wxDialog& popup) { return answerWith(popup, "&Switch"); });
        // A fresh flag, still true, so that this second warning is shown again.
        bool warningActive = true;
        // Switching ends the run like a cancel, by exception. What tells the two apart is the
        // final request, checked after finish below.
        EXPECT_THROW(handler->reportWarning(L"Low disk space", warningActive), CancelProcess);
    }
    EXPECT_TRUE(hasEntry(log(), MessageType::info, "Switching to Mirrorwright's main window"));
    // Both warnings are logged, whether they were ignored or led to the switch.
    EXPECT_EQ(countEntries(log(), MessageType::warning), 2u);
    EXPECT_EQ(finish().finalRequest, BatchStatusHandler::FinalRequest::switchToMainWindow);
    EXPECT_EQ(*result, SyncResult::aborted);
}

TEST_F(BatchWindow, ShutDownCountsDownInAShownWindowAndStopsAtItsCancel)
{
    struct Case
    {
        bool showProgress;
        bool cancelInCountDown;
        // How many count-downs start: 0 in the tray, where the shutdown is requested straight
        // away.
        size_t countDowns;
        BatchStatusHandler::FinalRequest finalRequest;
    };
    const Case cases[] = {
        {true, false, 1, BatchStatusHandler::FinalRequest::shutdown},
        {true, true, 1, BatchStatusHandler::FinalRequest::none},
        {false, false, 0, BatchStatusHandler::FinalRequest::shutdown}, // in the tray: nobody sees a count-down
    };
    // A notification area with a host lets the hidden window stay in the tray. Without a host it
    // would be a minimised window instead, and the last row would test something else.
    FakeNotificationArea area(true, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shown " << c.showProgress << ", cancel " << c.cancelInCountDown);
        handler.reset();
        finished = false;
        result.reset();
        countDowns.clear();
        statusTexts.clear();
        makeHandler({.showProgress = c.showProgress, .postBatchAction = PostBatchAction::shutdown});
        // Step 0 passes and the cancel is clicked at step 1, before its status call. That call
        // then throws, so one text is recorded, against ten when nobody interferes. The hook is
        // replaced for each case before finish uses it.
        onCountDownStep = [&](int step) {
            if (c.cancelInCountDown && step == 1)
                if (wxFrame* frame = findProgressFrame())
                    if (wxWindow* stop = frame->FindWindow(wxID_CANCEL))
                        click(*stop);
        };
        EXPECT_EQ(finish().finalRequest, c.finalRequest);
        ASSERT_EQ(countDowns.size(), c.countDowns);
        if (c.countDowns)
        {
            EXPECT_EQ(countDowns[0], 10s);
            ASSERT_FALSE(statusTexts.empty());
            EXPECT_EQ(statusTexts[0], L"System: Shut down... 10 sec");
            EXPECT_EQ(statusTexts.size(), c.cancelInCountDown ? 1u : 10u);
        }
    }
}

TEST_F(BatchWindow, CompletionSoundOnlyWhenTheWindowWaitsAndTheComputerDidNotSleep)
{
    // The fake must be running before its address can be put into the environment, and the
    // variable must be set before a suspend request looks for the system bus.
    kiv::test::FakeLogind logind;
    ASSERT_TRUE(logind.startPrivateBus()) << "dbus-daemon is needed";
    const kiv::test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", logind.busAddress());
    struct Case
    {
        bool autoClose;
        PostBatchAction postBatchAction;
        bool played;
    };
    // The first row is the one that plays: the window stays open and the computer did not sleep.
    // The other two change one condition each.
    const Case cases[] = {
        {false, PostBatchAction::none, true},
        {true, PostBatchAction::none, false},
        {false, PostBatchAction::sleep, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "auto-close " << c.autoClose << ", action " << static_cast<int>(c.postBatchAction));
        handler.reset();
        finished = false;
        result.reset();
        dialogs.soundsPlayed.clear();
        // realSleep keeps the genuine suspend path, so the third row's request travels over the
        // private bus to the fake.
        makeHandler({.autoClose = c.autoClose, .postBatchAction = c.postBatchAction, .soundFileSyncComplete = "/sounds/done.wav", .realSleep = true});
        finish();
        EXPECT_EQ(dialogs.soundsPlayed, c.played ? std::vector<kiv::PathString>{"/sounds/done.wav"} : std::vector<kiv::PathString>{});
    }
    const std::vector<std::string> calls = logind.calls();
    // The calls of all three cases are counted together: just the case with the sleep action may
    // have reached logind.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].starts_with("Suspend")) << calls[0];
}

TEST_F(BatchWindow, PasswordPromptSitsOnTheProgressWindowAndOffersTheLastPassword)
{
    makeHandler();
    wxWindow* const progressWindow = handler->getWindowIfVisible();
    ASSERT_NE(progressWindow, nullptr);
    const RequestPasswordFun requestPassword = makeBatchPasswordPrompt(*handler, dialogs);

    // Two passwords for three questions: the third finds the script empty and is answered with
    // cancel, which the prompt function turns into CancelProcess.
    dialogs.typedPasswords = {L"s3cret", L"s3cret2"};
    EXPECT_EQ(requestPassword(L"Password for me@host", L""), "s3cret");
    EXPECT_EQ(requestPassword(L"Password for me@host", L"Authentication failed."), "s3cret2");
    EXPECT_THROW(requestPassword(L"Password for me@host", L"Authentication failed."), CancelProcess);
    EXPECT_EQ(handler->taskCancelled(), CancelReason::userRequest);

    ASSERT_EQ(dialogs.passwordQuestions.size(), 3u);
    EXPECT_EQ(dialogs.passwordQuestions[0].offered, L"");
    // The second question arrives with the first answer filled in, the third with the second, so a
    // mistyped password can be corrected rather than typed again.
    EXPECT_EQ(dialogs.passwordQuestions[1].offered, L"s3cret");
    EXPECT_EQ(dialogs.passwordQuestions[2].offered, L"s3cret2");
    for (const RecordingDialogs::PasswordQuestion& question : dialogs.passwordQuestions)
        EXPECT_EQ(question.parent, progressWindow);

    // The widget form: the prompt of the dialogs library, over the given parent, with the text offered.
    ModalScript prompts;
    prompts.answer(L"", [&](wxDialog& dialog) {
        auto* prompt = dynamic_cast<PasswordPromptDlg*>(&dialog);
        EXPECT_NE(prompt, nullptr);
        EXPECT_EQ(dialog.GetParent(), progressWindow);
        if (prompt)
        {
            EXPECT_EQ(prompt->m_textCtrlPasswordHidden->GetValue(), L"s3cret2");
        }
        return static_cast<int>(ConfirmationButton::cancel);
    });
    std::wstring password = L"s3cret2";
    // Called on the original dialogs, past the recorder, to reach the real prompt. Its cancel must
    // leave the caller's password as it was.
    EXPECT_EQ(dialogs.widgets->showPasswordPrompt(progressWindow, L"Password for me@host", L"", password), ConfirmationButton::cancel);
    EXPECT_EQ(password, L"s3cret2");
}

// ---- whole runs ----

std::string makeTempFolder()
{
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and the same string then
    // holds the path of the new folder. Each test gets a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "batch-window-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the content
// can be read right after the call.
void writeFile(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

SettingsEnvironment settingsEnvironment()
{
    return makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion());
}

// The window as it is; what it was given at the start and what it gave back at its close are kept.
class RecordingProgressWindow : public SyncProgressDialog
{
public:
    // Takes ownership of the real window but merely refers to the place for the closing size. That
    // place belongs to the route and must outlive this object, so the test can read it after the
    // window is gone.
    RecordingProgressWindow(std::unique_ptr<SyncProgressDialog> window, std::optional<kiv::WindowLayout::Rect>& closedWith) :
        window_(std::move(window)), closedWith_(closedWith) {}

    CloseResult close(bool autoClose, bool restoreParent, SyncResult finalResult,
                      const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log) override
    {
        // The real window closes first, because its size at the end comes with the result; the
        // result is passed on unchanged.
        const CloseResult result = window_->close(autoClose, restoreParent, finalResult, log);
        closedWith_ = result.windowRect;
        return result;
    }
    wxWindow* getWindowIfVisible() override { return window_->getWindowIfVisible(); }
    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override { window_->initNewPhase(itemsTotal, bytesTotal, phase); }
    void notifyProgressChange(int itemsDelta, int64_t bytesDelta) override { window_->notifyProgressChange(itemsDelta, bytesDelta); }
    void notifyLogEntry(const kiv::LogEntry& entry) override { window_->notifyLogEntry(entry); }
    void updateGui() override { window_->updateGui(); }
    bool getOptionIgnoreErrors() const override { return window_->getOptionIgnoreErrors(); }
    void setOptionIgnoreErrors(bool ignoreErrors) override { window_->setOptionIgnoreErrors(ignoreErrors); }
    PostSyncAction getOptionPostSyncAction() const override { return window_->getOptionPostSyncAction(); }
    bool getOptionAutoCloseDialog() const override { return window_->getOptionAutoCloseDialog(); }
    void timerSetStatus(bool active) override { window_->timerSetStatus(active); }
    bool timerIsRunning() const override { return window_->timerIsRunning(); }
    int64_t pauseAndGetTotalTimeMs() override { return window_->pauseAndGetTotalTimeMs(); }

private:
    const std::unique_ptr<SyncProgressDialog> window_;
    std::optional<kiv::WindowLayout::Rect>& closedWith_;
};

struct RecordingRoute : DesktopRoute
{
    void showCommandLineHelp(const std::wstring&) override {}
    void applyColorTheme(const GlobalConfig&) override {}
    void showWarningPopup(const std::wstring& text) override { warningPopups.push_back(text); }
    void showErrorPopup(const std::wstring& text) override { errorPopups.push_back(text); }
    // Reaching this overload is an error in itself: a switch from a batch run has to hand over the
    // job's configuration through the other one.
    void openMainWindow(const GlobalConfig&, const PathString&) override { ADD_FAILURE() << "the last configuration is not what a job opens"; }
    void openMainWindow(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig&, const PathString& globalCfgFilePath,
                        bool startComparison) override
    {
        mainWindows.push_back({guiCfg, referenceFiles, globalCfgFilePath, startComparison});
    }
    BatchUi makeBatchUi(const EndRequests& endRequests) override
    {
        BatchUi ui = makeWindowBatchUi(endRequests);
        // Copied when the batch run asks for its window functions, so a test must assign
        // route.countDown before it calls run; a later change would not arrive.
        ui.countDown = countDown;
        // The original function is captured by value before it is replaced. Calling through ui
        // instead would make the new function call itself.
        ui.createProgressDialog = [this, createWindow = ui.createProgressDialog](const SyncProgressDialogArgs& args) {
            windowStartedWith = args.windowRect;
            return std::make_unique<RecordingProgressWindow>(createWindow(args), windowClosedWith);
        };
        return ui;
    }
    // Each question takes the next scripted scale. With {150, 200} the answers are 150, 200 and
    // then 200 again; with nothing scripted the answer stays 100. The members are mutable because
    // the question is const.
    int getDisplayScalePercent() const override
    {
        if (!scales.empty())
        {
            currentScale = scales.front();
            scales.pop_front();
        }
        return currentScale;
    }

    struct MainWindow
    {
        MwrGuiConfig guiCfg;
        std::vector<PathString> referenceFiles;
        PathString globalCfgFilePath;
        bool startComparison;
    };
    std::vector<MainWindow> mainWindows;
    std::vector<std::wstring> warningPopups, errorPopups;
    std::function<void(std::chrono::nanoseconds, const std::function<void(const std::wstring&)>&)> countDown;
    std::optional<kiv::WindowLayout::Rect> windowStartedWith, windowClosedWith;
    mutable std::deque<int> scales; // one per question, the last one stays
    mutable int currentScale = 100;
};

class BatchWindowRun : public BatchWindow
{
protected:
    static void SetUpTestSuite()
    {
        BatchWindow::SetUpTestSuite();
        // Done once for the whole suite, after the base set-up; the runs need this back end for
        // the native folders of their jobs.
        registerBackEnd(nativeBackEnd());
    }

    void SetUp() override
    {
        BatchWindow::SetUp();
        tmp = makeTempFolder();
        std::filesystem::create_directories(tmp + "/L");
        std::filesystem::create_directories(tmp + "/R");
        std::filesystem::create_directories(tmp + "/logs");
        writeFile(tmp + "/L/a.txt", "some content");
        settingsFile = tmp + "/GlobalSettings.xml";
        // A path only: no file is written there, since run hands the job over as an object.
        jobFile = tmp + "/Nightly.mwr_batch";
    }
    void TearDown() override
    {
        // The runs built and ended their own handlers inside run, so the fixture's handler is
        // empty and nothing still needs the folder.
        std::filesystem::remove_all(tmp);
        BatchWindow::TearDown();
    }

    // Mirrors one small file from L to R. Deletion is permanent so nothing is moved out of the
    // temporary folder, and the log goes there too. Errors ask in a popup while the summary closes
    // by itself; tests change these two settings to vary whether a user is expected.
    MwrBatchConfig makeJob() const
    {
        MwrBatchConfig job;
        MainConfiguration& mainCfg = job.guiCfg.mainCfg;
        mainCfg.firstPair.folderPhraseLeft = kiv::test::native(tmp + "/L");
        mainCfg.firstPair.folderPhraseRight = kiv::test::native(tmp + "/R");
        mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
        mainCfg.syncSettings.deletionPolicy = DeletionPolicy::permanent;
        mainCfg.logFolderPhrase = kiv::test::native(tmp + "/logs");
        job.batchCfg.autoCloseSummary = true;
        job.batchCfg.errorHandling = BatchErrorHandling::showPopup;
        return job;
    }

    struct RunResult
    {
        int exitCode;
        std::string out;
        GlobalConfig settings;
        std::vector<kiv::LogEntry> extraLog; // taken before the process error log would be written
    };
    RunResult run(const MwrBatchConfig& job, GlobalConfig globalCfg)
    {
        // Capturing starts before the application exists and stops after it is destroyed, so the
        // tests can demand that standard output holds nothing but the summary.
        testing::internal::CaptureStdout();
        int exitCode = 0;
        std::vector<kiv::LogEntry> extraLog;
        {
            // Lives as long as the run, for jobs that do not close their summary themselves; other
            // windows it leaves alone.
            SummaryCloser closer;
            Application app(std::chrono::system_clock::now(), endRequests, &route);
            (void)kiv::impl::fetchExtraLogEntries(); // a test binary has no translations beside it
            app.runBatchMode(job, kiv::test::native(jobFile), std::move(globalCfg), kiv::test::native(settingsFile));
            exitCode = static_cast<int>(app.exitCode());
            extraLog = kiv::impl::fetchExtraLogEntries();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        GlobalConfig saved(settingsEnvironment());
        // The file is absent when saving failed; the defaults built above are returned then,
        // instead of failing in the read.
        if (std::filesystem::exists(settingsFile))
            saved = readGlobalConfigFile(kiv::test::native(settingsFile), settingsEnvironment()).config;
        return {exitCode, out, saved, extraLog};
    }

    std::string tmp, settingsFile, jobFile;
    RecordingRoute route;
};

TEST_F(BatchWindowRun, WindowSizeIsKeptForTheDisplayScaleCurrentAtEachEnd)
{
    GlobalConfig globalCfg(settingsEnvironment());
    // A size stored for 150 percent alone. The layouts hold no entry for 200, so the end of the
    // run has to create it.
    globalCfg.dpiLayouts[150].progressDlg = {.width = 900, .height = 700, .isMaximized = false};
    route.scales = {150, 200}; // the window moved to a screen of another scale during the run

    const RunResult r = run(makeJob(), globalCfg);

    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.starts_with("{\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("}\n")) << "standard output carries only the summary:\n" << r.out;
    EXPECT_NE(r.out.find("\"syncResult\": \"success\""), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(tmp + "/R/a.txt"));
    // The expected rectangle leaves the position unset: the stored layout carries a size and the
    // maximised flag, and the window system places the window.
    EXPECT_EQ(route.windowStartedWith, (kiv::WindowLayout::Rect{.width = 900, .height = 700})) << "size kept, no position";
    ASSERT_TRUE(route.windowClosedWith);
    EXPECT_GT(route.windowClosedWith->width, 0);
    ASSERT_TRUE(r.settings.dpiLayouts.contains(200)) << "an absent entry is created";
    EXPECT_EQ(r.settings.dpiLayouts.at(150).progressDlg, (ProgressDialogLayout{900, 700, false})) << "the start's scale keeps its size";
    const kiv::WindowLayout::Rect& closed = *route.windowClosedWith;
    // Compared with what the window returned from close, not with fixed numbers, because the size
    // at the end need not be the 900 by 700 it started with.
    EXPECT_EQ(r.settings.dpiLayouts.at(200).progressDlg, (ProgressDialogLayout{closed.width, closed.height, closed.isMaximized}))
        << "the window's size at its end";
    EXPECT_TRUE(route.errorPopups.empty());
}

TEST_F(BatchWindowRun, SwitchOpensTheMainWindowWithTheJobComparingAtOnce)
{
    // Two names of one normal form: a conflict the synchronisation warns about.
    writeFile(tmp + "/R/caf\xC3\xA9", "precomposed");
    writeFile(tmp + "/R/cafe\xCC\x81", "decomposed");
    const MwrBatchConfig job = makeJob();

    ModalScript popups;
    popups.answer(L"Warning", [&](wxDialog& popup) { return answerWith(popup, "&Switch"); });
    const RunResult r = run(job, GlobalConfig(settingsEnvironment()));

    // The switch counts as a cancelled run, both in the exit code and in the summary, although the
    // main window opens afterwards.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("\"syncResult\": \"cancelled\""), std::string::npos) << r.out;
    ASSERT_EQ(route.mainWindows.size(), 1u);
    const RecordingRoute::MainWindow& opened = route.mainWindows[0];
    EXPECT_EQ(opened.guiCfg.mainCfg.firstPair.folderPhraseLeft, job.guiCfg.mainCfg.firstPair.folderPhraseLeft);
    EXPECT_EQ(opened.guiCfg.mainCfg.firstPair.folderPhraseRight, job.guiCfg.mainCfg.firstPair.folderPhraseRight);
    // The job file is passed as the reference file next to the configuration, so the window knows
    // where the settings came from.
    EXPECT_EQ(opened.referenceFiles, std::vector<PathString>{kiv::test::native(jobFile)});
    EXPECT_EQ(opened.globalCfgFilePath, kiv::test::native(settingsFile));
    EXPECT_TRUE(opened.startComparison);
}

TEST_F(BatchWindowRun, ShutDownReachesLogindAfterTheSummaryAndAFailureIsShown)
{
    kiv::test::FakeLogind logind;
    // The fake records the request and then refuses it. This way one run shows that the request
    // was sent and that the refusal reaches the user.
    logind.failWith("org.freedesktop.login1.OperationInProgress", "busy right now");
    ASSERT_TRUE(logind.startPrivateBus()) << "dbus-daemon is needed";
    const kiv::test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", logind.busAddress());

    // Both rounds share one fake logind. The cancelled round comes first and must leave its call
    // list empty; the single call expected in the second round depends on that.
    for (const bool cancelInCountDown : {true, false})
    {
        SCOPED_TRACE(cancelInCountDown ? "cancelled in the count-down" : "counted down");
        route.errorPopups.clear();
        std::vector<std::wstring> countDownTexts;
        route.countDown = [&](std::chrono::nanoseconds, const std::function<void(const std::wstring&)>& notifyStatus) {
            notifyStatus(L"10 sec");
            if (cancelInCountDown)
                if (wxFrame* frame = findProgressFrame())
                    if (wxWindow* stop = frame->FindWindow(wxID_CANCEL))
                    {
                        click(*stop);
                        StatusHandler::lastUiUpdateTime = {}; // the next step refreshes and sees the cancel
                        // This status call is expected to leave by exception, as the cancel is
                        // seen here. It makes the difference between a pressed button and a
                        // request that is really given up.
                        notifyStatus(L"9 sec");
                    }
        };
        MwrBatchConfig job = makeJob();
        job.batchCfg.postBatchAction = PostBatchAction::shutdown;
        job.batchCfg.autoCloseSummary = false; // a user is there to ask, so a failure is a popup
        const RunResult r = run(job, GlobalConfig(settingsEnvironment()));

        // True in both rounds: cancelling the count-down or failing to power off comes after the
        // synchronisation and does not change its result.
        EXPECT_NE(r.out.find("\"syncResult\": \"success\""), std::string::npos) << r.out;
        // The settings are saved even when the shutdown was called off or refused.
        EXPECT_TRUE(std::filesystem::exists(settingsFile));
        const std::vector<std::string> calls = logind.calls();
        if (cancelInCountDown)
        {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(route.errorPopups.empty());
        }
        else
        {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_TRUE(calls[0].starts_with("PowerOff")) << calls[0];
            ASSERT_EQ(route.errorPopups.size(), 1u);
            EXPECT_NE(route.errorPopups[0].find(L"busy right now"), std::wstring::npos) << kiv::utfConvert<std::string>(route.errorPopups[0]);
        }
    }
}

TEST_F(BatchWindowRun, SettingsThatCannotBeSavedAreShownOnlyWhereAUserIsAsked)
{
    // The parent folder does not exist, so the run cannot write the settings file, while
    // everything else about the job still works.
    settingsFile = tmp + "/missing-folder/GlobalSettings.xml";
    for (const bool userAsked : {true, false})
    {
        SCOPED_TRACE(userAsked ? "job asks its user" : "job needs nobody");
        route.errorPopups.clear();
        MwrBatchConfig job = makeJob();
        if (!userAsked)
            job.batchCfg.errorHandling = BatchErrorHandling::cancel; // auto-close too: interaction not allowed
        const RunResult r = run(job, GlobalConfig(settingsEnvironment()));

        // The files were synchronised, so failing to save the settings changes neither the exit
        // code nor the result.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("\"syncResult\": \"success\""), std::string::npos) << r.out;
        // Looks for the file name alone, so the test does not depend on the wording of the
        // system's error text.
        const auto namesTheFile = [](const std::wstring& text) { return text.find(L"GlobalSettings.xml") != std::wstring::npos; };
        if (userAsked)
        {
            ASSERT_EQ(route.errorPopups.size(), 1u);
            EXPECT_TRUE(namesTheFile(route.errorPopups[0])) << kiv::utfConvert<std::string>(route.errorPopups[0]);
            EXPECT_TRUE(r.extraLog.empty());
        }
        else
        {
            EXPECT_TRUE(route.errorPopups.empty());
            // With nobody to ask, the failure must still leave a trace: exactly one entry in the
            // extra log and no popup. The other branch checks the reverse, so the message appears
            // in one place, not both.
            ASSERT_EQ(r.extraLog.size(), 1u);
            EXPECT_EQ(r.extraLog[0].type, MessageType::error);
            EXPECT_TRUE(namesTheFile(kiv::utfConvert<std::wstring>(r.extraLog[0].message))) << r.extraLog[0].message.c_str();
        }
    }
}
}
