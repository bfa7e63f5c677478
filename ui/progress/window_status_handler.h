// What the status handlers of the windows share: the run log with its counts, the questions on
// warnings, errors and fatal errors with the automatic retry before an error is asked, the stopwatch
// standing still while a question or a retry waits, and the end of a run's log (messages logged
// outside the run merged in by time, "Stopped" after a cancel). The handler of a display supplies the
// log, the ignore-errors state, the stopwatch and the parent of its popups. Popups, sounds, clocks,
// count-downs and sleep come through WindowRunEnvironment, so tests script them. A cancel in a popup
// throws CancelProcess; nothing else fails here but allocation. GUI thread only.
//
//   error, retry 0 of 2 automatic retries   => info "<msg>\n-> Automatic retry", count-down, retry
//   error after the retries, "&Retry"       => info "<msg>\n-> Retrying operation...", retry
//   error after the retries, cancelled      => error "<msg>" logged, CancelProcess
#pragma once

#include "base/log/status_handler.h"
#include "base/sync_result.h"
#include "kiv/extra_log.h"
#include "kiv/path_string.h"
#include "ui/view/run_log_rules.h"
#include "wx+/popup_dialog_cfg.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace mrq
{
// The popups and sounds of a run; every popup is modal and returns the button that closed it. A null
// parent places the popup on its own.
class RunPopups
{
public:
    virtual ~RunPopups() = default;
    // Accept and cancel.
    virtual kiv::ConfirmationButton showConfirmationDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                           const std::wstring& labelAccept) = 0;
    // Accept, accept-all, decline and cancel.
    virtual kiv::ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const kiv::PopupDialogCfg& cfg, const std::wstring& labelAccept,
                                                            const std::wstring& labelAcceptAll, const std::wstring& labelDecline) = 0;
    // Accept, accept-all and cancel.
    virtual kiv::ConfirmationButton showConfirmationDialog3(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                            const std::wstring& labelAccept, const std::wstring& labelAcceptAll) = 0;
    // Starts playing; returns what the widget library logged while starting it.
    virtual std::wstring playSound(const kiv::PathString& soundFile) = 0;
};

// The widget library's popups and player.
RunPopups& getWidgetRunPopups();

// Empty members take the real thing: the widget library's popups, the system's clocks,
// delayAndCountDown and kiv::suspendSystem (which throws FileError).
struct WindowRunEnvironment
{
    RunPopups* popups = nullptr; // not owned
    std::function<std::chrono::steady_clock::time_point()> steadyNow;
    std::function<std::chrono::system_clock::time_point()> systemNow;
    std::function<void(std::chrono::nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus)> countDown;
    std::function<void()> suspendSystem;
};

class WindowStatusHandler : public StatusHandler
{
public:
    void logMessage(const std::wstring& msg, MsgType type) override;
    void reportWarning(const std::wstring& msg, bool& warningActive) override;
    Response reportError(const ErrorInfo& errorInfo) override;
    void reportFatalError(const std::wstring& msg) override;
    ErrorStats getErrorStats() const override;

protected:
    WindowStatusHandler(size_t autoRetryCount, std::chrono::seconds autoRetryDelay, const kiv::PathString& soundFileAlertPending,
                        WindowRunEnvironment environment);

    std::chrono::steady_clock::time_point now() const override { return environment_.steadyNow(); }
    int64_t systemTimeNow() const;
    const WindowRunEnvironment& environment() const { return environment_; }

    // The display's side.
    virtual std::vector<kiv::LogEntry>& runLog() = 0;
    virtual const std::vector<kiv::LogEntry>& runLog() const = 0;
    virtual bool isIgnoringErrors() const = 0;
    virtual void ignoreAllErrors() = 0;
    virtual bool isStopwatchRunning() const = 0;
    virtual void setStopwatchRunning(bool running) = 0;
    virtual wxWindow* popupParent() = 0;

    void appendLog(const std::wstring& msg, kiv::MessageType type, int64_t time);
    // Once, after the run: the extra log merged in, "Stopped" after a cancel; the run's result.
    SyncResult finishRunLog();

private:
    class StopwatchPause;

    Response askAfterAutoRetries(const std::wstring& msg, int64_t errorTime);

    const size_t autoRetryCount_;
    const std::chrono::seconds autoRetryDelay_;
    const kiv::PathString soundFileAlertPending_;
    WindowRunEnvironment environment_;
    mutable LogCounter logCounter_;
};

// Entries a handler could not hand over (it went away while an exception unwound the run) are kept
// in the process-wide extra log, so that the next run's log shows them.
void moveToExtraLog(std::vector<kiv::LogEntry>&& entries);
}
