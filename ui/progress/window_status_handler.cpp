/*
 * Logs what happens in a run, asks the user where needed and turns the answer into a response or a
 * cancel. Warnings, errors and fatal errors hold the stopwatch for the length of their method.
 * Warnings and fatal errors are logged before the question, an error only once its outcome is
 * known, since a retry makes it a mere info entry. Choosing to ignore all errors sets a state that
 * later reports check before they open a popup. After the run, finishRunLog completes the log and
 * derives the result from it.
 */
#include "ui/progress/window_status_handler.h"

#include "kiv/i18n.h"
#include "kiv/shutdown.h"
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog.h"

#include <wx/log.h>

using namespace mrq;
using namespace std::chrono;

namespace
{
class WidgetRunPopups : public RunPopups
{
public:
    kiv::ConfirmationButton showConfirmationDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                   const std::wstring& labelAccept) override
    {
        return kiv::showConfirmationDialog(parent, type, cfg, labelAccept);
    }
    kiv::ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const kiv::PopupDialogCfg& cfg, const std::wstring& labelAccept,
                                                    const std::wstring& labelAcceptAll, const std::wstring& labelDecline) override
    {
        return kiv::showErrorQuestionDialog(parent, cfg, labelAccept, labelAcceptAll, labelDecline);
    }
    kiv::ConfirmationButton showConfirmationDialog3(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                    const std::wstring& labelAccept, const std::wstring& labelAcceptAll) override
    {
        return kiv::showConfirmationDialog3(parent, type, cfg, labelAccept, labelAcceptAll);
    }
    std::wstring playSound(const kiv::PathString& soundFile) override
    {
        // The player reports its problems through the toolkit's log: they become the run's info entries.
        wxLogBuffer buffer;
        // The previous target goes back before buffer leaves scope; otherwise the toolkit would go
        // on logging into a destroyed object.
        wxLog* previous = wxLog::SetActiveTarget(&buffer);
        kiv::playSound(wxString::FromUTF8(soundFile.c_str()));
        wxLog::SetActiveTarget(previous);
        return buffer.GetBuffer().ToStdWstring();
    }
};

// Fills the empty members only, so a caller can script one clock and keep the real rest. The
// handler uses popups, clocks and count-down without a null test and relies on this having run in
// its constructor.
WindowRunEnvironment completeEnvironment(WindowRunEnvironment environment)
{
    if (!environment.popups)
        environment.popups = &getWidgetRunPopups();
    if (!environment.steadyNow)
        environment.steadyNow = [] { return steady_clock::now(); };
    if (!environment.systemNow)
        environment.systemNow = [] { return system_clock::now(); };
    if (!environment.countDown)
        environment.countDown = delayAndCountDown;
    if (!environment.suspendSystem)
        environment.suspendSystem = [] { kiv::suspendSystem(); };
    return environment;
}
}

RunPopups& mrq::getWidgetRunPopups()
{
    static WidgetRunPopups popups;
    return popups;
}

void mrq::moveToExtraLog(std::vector<kiv::LogEntry>&& entries)
{
    if (entries.empty())
        return;
    if (const auto extraLog = kiv::impl::getExtraLog())
        extraLog->access([&](kiv::impl::ExtraLog& log) { log.entries.insert(log.entries.end(), entries.begin(), entries.end()); });
    entries.clear();
}

// Questions and retry waits are not the run's time.
class WindowStatusHandler::StopwatchPause
{
public:
    // wasRunning_ is read before the body stops the watch. The destructor restores that state
    // instead of simply starting the watch, so one that already stood still stays so, also when
    // CancelProcess unwinds the method.
    explicit StopwatchPause(WindowStatusHandler& handler) : handler_(handler), wasRunning_(handler.isStopwatchRunning())
    {
        handler_.setStopwatchRunning(false);
    }
    ~StopwatchPause() { handler_.setStopwatchRunning(wasRunning_); }
    StopwatchPause(const StopwatchPause&) = delete;
    StopwatchPause& operator=(const StopwatchPause&) = delete;

private:
    WindowStatusHandler& handler_;
    const bool wasRunning_;
};

WindowStatusHandler::WindowStatusHandler(size_t autoRetryCount, seconds autoRetryDelay, const kiv::PathString& soundFileAlertPending,
                                         WindowRunEnvironment environment)
    : autoRetryCount_(autoRetryCount),
      autoRetryDelay_(autoRetryDelay),
      soundFileAlertPending_(soundFileAlertPending),
      environment_(completeEnvironment(std::move(environment)))
{
}

int64_t WindowStatusHandler::systemTimeNow() const { return system_clock::to_time_t(environment_.systemNow()); }

void WindowStatusHandler::appendLog(const std::wstring& msg, kiv::MessageType type, int64_t time) { kiv::logMsg(runLog(), msg, type, time); }

ErrorStats WindowStatusHandler::getErrorStats() const { return logCounter_.count(runLog()); }

void WindowStatusHandler::logMessage(const std::wstring& msg, MsgType type)
{
    appendLog(msg, getLogEntryType(type), systemTimeNow());
    requestUiUpdate(false);
}

void WindowStatusHandler::reportWarning(const std::wstring& msg, bool& warningActive)
{
    StopwatchPause pause(*this);
    appendLog(msg, kiv::MessageType::warning, systemTimeNow());
    // Only the popup depends on these flags: the warning is in the log by now, even when it was
    // switched off earlier.
    if (!warningActive || isIgnoringErrors())
        return;

    forceUiUpdateNoThrow();
    bool dontWarnAgain = false;
    kiv::PopupDialogCfg cfg;
    cfg.setDetailText(msg).setCheckBox(dontWarnAgain, kiv::translate(L"&Don't show this warning again")).alertWhenPending(soundFileAlertPending_);
    if (environment_.popups->showConfirmationDialog(popupParent(), kiv::DialogInfoType::warning, cfg, kiv::translate(L"&Ignore")) !=
        kiv::ConfirmationButton::accept)
        cancelProcessNow(CancelReason::userRequest);
    // Reached only after Ignore, because cancelProcessNow throws: a box ticked in a cancelled
    // popup leaves the warning active.
    warningActive = !dontWarnAgain;
}

PhaseCallback::Response WindowStatusHandler::reportError(const ErrorInfo& errorInfo)
{
    StopwatchPause pause(*this);
    const steady_clock::time_point steadyNow = now();
    // failTime is a steady-clock moment while log entries carry system time, so the readings of
    // both clocks go in to relate the two.
    const int64_t errorTime = failureLogTime(environment_.systemNow(), steadyNow, errorInfo.failTime);

    // Before the ignore-errors test: errors are retried automatically also while they are ignored.
    if (errorInfo.retryNumber < autoRetryCount_)
    {
        // With autoRetryCount_ 2, retries 0 and 1 end here and retry 2 goes on to the question;
        // with 0, every error goes straight there.
        appendLog(errorInfo.msg + L"\n-> " + kiv::translate(L"Automatic retry"), kiv::MessageType::info, errorTime);
        const std::wstring statusPrefix = autoRetryStatusPrefix(errorInfo.retryNumber);
        const std::wstring statusPostfix = autoRetryStatusPostfix(errorInfo.msg);
        // The wait counts from the failure, not from now: with a delay of 5 s and a failure 2 s
        // ago, 3 s remain. The value is negative if the failure is older than the delay.
        environment_.countDown(errorInfo.failTime + autoRetryDelay_ - steadyNow,
                               [&](const std::wstring& timeRemaining) { updateStatus(statusPrefix + timeRemaining + statusPostfix); });
        return Response::retry;
    }

    Response response = Response::ignore;
    try
    {
        // Asked before the error is logged, because the answer decides the entry: a retry writes
        // its info line in there, ignore gets an error line below, and an exception gets it in the
        // handler, as it skips the code below.
        response = askAfterAutoRetries(errorInfo.msg, errorTime);
    }
    catch (...)
    {
        try
        {
            appendLog(errorInfo.msg, kiv::MessageType::error, errorTime);
        }
        catch (...) // the exception in flight is the one to report
        {
        }
        throw;
    }
    if (response == Response::ignore)
        appendLog(errorInfo.msg, kiv::MessageType::error, errorTime);
    return response;
}

PhaseCallback::Response WindowStatusHandler::askAfterAutoRetries(const std::wstring& msg, int64_t errorTime)
{
    if (isIgnoringErrors())
        return Response::ignore;

    forceUiUpdateNoThrow();
    kiv::PopupDialogCfg cfg;
    cfg.setDetailText(msg).alertWhenPending(soundFileAlertPending_);
    switch (environment_.popups->showErrorQuestionDialog(popupParent(), cfg, kiv::translate(L"&Ignore"), kiv::translate(L"Ignore &all"),
                                                         kiv::translate(L"&Retry")))
    {
        case kiv::ConfirmationButton::accept:
            return Response::ignore;
        case kiv::ConfirmationButton::acceptAll:
            // Lasts beyond this question: later errors return at the test above, though only after
            // their automatic retries, and warnings and fatal errors skip their popups too.
            ignoreAllErrors();
            return Response::ignore;
        case kiv::ConfirmationButton::decline:
            appendLog(msg + L"\n-> " + kiv::translate(L"Retrying operation..."), kiv::MessageType::info, errorTime);
            return Response::retry;
        case kiv::ConfirmationButton::cancel:
            break;
    }
    // Does not return, so no response is needed here; the handler in reportError logs the error
    // before the exception travels on.
    cancelProcessNow(CancelReason::userRequest);
}

void WindowStatusHandler::reportFatalError(const std::wstring& msg)
{
    StopwatchPause pause(*this);
    appendLog(msg, kiv::MessageType::error, systemTimeNow());
    if (isIgnoringErrors())
        return;

    forceUiUpdateNoThrow();
    kiv::PopupDialogCfg cfg;
    cfg.setDetailText(msg).alertWhenPending(soundFileAlertPending_);
    switch (environment_.popups->showConfirmationDialog3(popupParent(), kiv::DialogInfoType::error, cfg, kiv::translate(L"&Ignore"),
                                                         kiv::translate(L"Ignore &all")))
    {
        case kiv::ConfirmationButton::accept:
            return;
        case kiv::ConfirmationButton::acceptAll:
            ignoreAllErrors();
            return;
        // This dialog offers no decline button; the case goes the way of cancel, so that nothing
        // but the two accept buttons lets the run go on.
        case kiv::ConfirmationButton::decline:
        case kiv::ConfirmationButton::cancel:
            break;
    }
    cancelProcessNow(CancelReason::userRequest);
}

SyncResult WindowStatusHandler::finishRunLog()
{
    if (std::vector<kiv::LogEntry> extra = kiv::impl::fetchExtraLogEntries(); !extra.empty())
    {
        mergeByTime(runLog(), std::move(extra));
        logCounter_ = {}; // counted entries moved: count the whole log afresh
    }
    // Comes after the merge, so that "Stopped" is appended behind the merged entries, and before
    // the result is decided, which is given the finished log.
    if (taskCancelled())
        appendLog(kiv::translate(L"Stopped"), kiv::MessageType::error, systemTimeNow());
    return decideRunResult(runLog(), taskCancelled().has_value());
}
