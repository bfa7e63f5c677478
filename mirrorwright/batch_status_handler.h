// The status handler of a batch run: it receives the comparison's and the synchronisation's reports,
// retries failed operations automatically with a count-down in the status text, applies the job's
// error handling (ask in a popup, or stop at the first error), keeps the run log and its error and
// warning counts, decides the run's result and carries out the end action chosen for the run. Every
// call comes on the thread that runs the batch job; reports throw CancelProcess once the run is to
// stop. A failed sleep becomes an error entry of the log; nothing else here fails.
//
//   retry 0 of an error, autoRetryCount 2        => info entry "...\n-> Automatic retry", retry
//   same error after its last automatic retry    => error entry, then ignore / popup / stop
//   cancelled, for whatever reason               => "Stopped" is the log's last entry, result aborted
//   nothing to do (phase expects 0 items, 0 B)   => info entry "Nothing to synchronize", success
#pragma once

#include "base/log/process_summary.h"
#include "base/log/status_handler.h"
#include "base/settings_enums.h"
#include "kiv/extra_log.h"
#include "kiv/path_string.h"
#include "kiv/shared_ref.h"
#include "kiv/window_layout.h"
#include "mirrorwright/batch_dialogs.h"
#include "base/log/sync_progress_dialog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace mrq
{
// What the handler meets of the world beyond the run. Default constructed: the headless form, with
// progress on standard error, no popups and no sound, the system's clocks and logind's sleep.
struct BatchUi
{
    SyncProgressDialogFactory createProgressDialog; // empty: the headless sink on standard error
    // Not owned. Null: no popup and no sound; where the job asks for a popup, the run stops as at its
    // first error, since nobody is there to answer.
    BatchDialogs* dialogs = nullptr;
    std::function<void()> suspendSystem;            // empty: kiv::suspendSystem; throws FileError
    // The count-down of automatic retries and end actions; empty: delayAndCountDown.
    std::function<void(std::chrono::nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus)> countDown;
    std::function<std::chrono::steady_clock::time_point()> steadyNow; // empty: std::chrono::steady_clock
    std::function<std::chrono::system_clock::time_point()> systemNow; // empty: std::chrono::system_clock
};

class BatchStatusHandler : public StatusHandler
{
public:
    BatchStatusHandler(bool showProgress, const std::wstring& jobName, std::chrono::system_clock::time_point startTime, bool ignoreErrors,
                       size_t autoRetryCount, std::chrono::seconds autoRetryDelay, const kiv::PathString& soundFileSyncComplete,
                       const kiv::PathString& soundFileAlertPending, const kiv::WindowLayout::Rect& dlgRect, bool autoCloseDialog,
                       PostBatchAction postBatchAction, BatchErrorHandling batchErrorHandling, BatchUi ui = {});
    ~BatchStatusHandler() override;

    BatchStatusHandler(const BatchStatusHandler&) = delete;
    BatchStatusHandler& operator=(const BatchStatusHandler&) = delete;

    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override;
    void updateDataProcessed(int itemsDelta, int64_t bytesDelta) override;
    void logMessage(const std::wstring& msg, MsgType type) override;
    void reportWarning(const std::wstring& msg, bool& warningActive) override;
    Response reportError(const ErrorInfo& errorInfo) override;
    void reportFatalError(const std::wstring& msg) override;
    void forceUiUpdateNoThrow() override;

    // Totals over the run so far; each log entry is counted once however often this is asked.
    ErrorStats getErrorStats() const override;

    // Stops the run as the batch run's password prompt or another caller decides.
    using StatusHandler::cancelProcessNow;

    // The run log, shared with the batch run.
    const kiv::SharedRef<std::vector<kiv::LogEntry>>& getErrorLog() const { return errorLog_; }
    // An entry of the batch run's own, at the current time; the progress display learns of it as of
    // every other entry until showResult closes it. No refresh, so no CancelProcess.
    void addLogEntry(const std::wstring& msg, kiv::MessageType type);

    struct Result
    {
        ProcessSummary summary;
        kiv::SharedRef<std::vector<kiv::LogEntry>> errorLog;
    };
    // Once, after the synchronisation: fixes the result and stops the stopwatch; pending extra-log
    // entries join the run log in time order.
    Result finishRun();

    enum class FinalRequest : int32_t
    {
        none = 0,
        switchToMainWindow,
        shutdown,
    };
    struct DlgOptions
    {
        kiv::WindowLayout::Rect dlgRect; // the progress window's final rectangle; empty without a window
        FinalRequest finalRequest = FinalRequest::none;
    };
    // Once, last: completion sound, sleep or the shut-down count-down, then the progress window closes.
    DlgOptions showResult();

    // The progress window while it is shown, the parent of popups; null otherwise.
    wxWindow* getWindowIfVisible();

protected:
    std::chrono::steady_clock::time_point now() const override;

private:
    time_t systemTimeNow() const;
    void appendLogEntry(const std::wstring& msg, kiv::MessageType type, time_t time);
    void countLogEntry(kiv::MessageType type) const;
    void countDown(std::chrono::nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus);
    Response askAfterAutoRetries(const std::wstring& msg, time_t errorTime);
    bool proceedWithShutdown(const std::wstring& operationName);

    const std::wstring jobName_;
    const std::chrono::system_clock::time_point startTime_;
    const size_t autoRetryCount_;
    const std::chrono::seconds autoRetryDelay_;
    const kiv::PathString soundFileSyncComplete_;
    const kiv::PathString soundFileAlertPending_;
    BatchUi ui_;
    std::unique_ptr<SyncProgressDialog> progressDlg_; // null once showResult has closed it
    kiv::SharedRef<std::vector<kiv::LogEntry>> errorLog_;
    mutable ErrorStats errorStats_;
    mutable size_t errorStatsLogSize_ = 0; // entries at the log's start already counted in errorStats_
    const BatchErrorHandling batchErrorHandling_;
    bool switchToGuiRequested_ = false;
    std::optional<SyncResult> finalResult_;
};
}
