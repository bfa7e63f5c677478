// The status handler of a synchronisation started from the main window: it creates the progress
// window, feeds it the run's figures, asks on warnings and errors (with automatic retry), keeps the
// run log, and at the end carries out the chosen end action (sleep here; exit and shut down are handed
// back as finalRequest), plays the completion sound and closes the window. The caller runs the
// synchronisation, catches CancelProcess, calls prepareResult, writes the log file, then showResult,
// acts on finalRequest and destroys the handler. A handler destroyed while an exception unwinds the
// run closes its window at once as "completed with errors", so the log stays with it. A failed sleep
// becomes an error entry; the sound's complaints become info entries. GUI thread only.
//
//   cancelled                       => status 3, "Stopped", no end action, no sound
//   nothing to do, no messages      => status 0, "Nothing to synchronize"
//   sleep chosen, window in the tray => sleeps at once, without a count-down, and no sound
#pragma once

#include "base/log/process_summary.h"
#include "base/log/sync_progress_dialog.h"
#include "kiv/shared_ref.h"
#include "ui/progress/window_status_handler.h"

#include <wx/frame.h>

#include <memory>
#include <optional>

namespace mrq
{
class StatusHandlerFloatingDialog : public WindowStatusHandler
{
public:
    // createProgressDialog empty: the synchronisation progress window.
    StatusHandlerFloatingDialog(wxFrame* parentFrame, const std::vector<std::wstring>& jobNames, std::chrono::system_clock::time_point startTime,
                                bool ignoreErrors, size_t autoRetryCount, std::chrono::seconds autoRetryDelay,
                                const kiv::PathString& soundFileSyncComplete, const kiv::PathString& soundFileAlertPending,
                                const kiv::WindowLayout::Rect& windowRect, bool autoCloseDialog, WindowRunEnvironment environment = {},
                                SyncProgressDialogFactory createProgressDialog = {});
    ~StatusHandlerFloatingDialog() override;

    StatusHandlerFloatingDialog(const StatusHandlerFloatingDialog&) = delete;
    StatusHandlerFloatingDialog& operator=(const StatusHandlerFloatingDialog&) = delete;

    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override;
    void updateDataProcessed(int itemsDelta, int64_t bytesDelta) override;
    void forceUiUpdateNoThrow() override;

    struct Result
    {
        ProcessSummary summary;
        kiv::SharedRef<std::vector<kiv::LogEntry>> errorLog; // the caller appends its own entries
    };
    Result prepareResult();

    enum class FinalRequest : int32_t
    {
        none = 0,
        exit,
        shutdown,
    };
    struct DlgOptions
    {
        bool autoCloseDialog = false;
        kiv::WindowLayout::Rect windowRect;
        FinalRequest finalRequest = FinalRequest::none;
    };
    // After prepareResult: end action, sound, summary; the window is gone afterwards.
    DlgOptions showResult();

private:
    std::vector<kiv::LogEntry>& runLog() override { return errorLog_.ref(); }
    const std::vector<kiv::LogEntry>& runLog() const override { return errorLog_.ref(); }
    bool isIgnoringErrors() const override { return progressDlg_->getOptionIgnoreErrors(); }
    void ignoreAllErrors() override { progressDlg_->setOptionIgnoreErrors(true); }
    bool isStopwatchRunning() const override { return progressDlg_->timerIsRunning(); }
    void setStopwatchRunning(bool running) override { progressDlg_->timerSetStatus(running); }
    wxWindow* popupParent() override { return progressDlg_->getWindowIfVisible(); }

    // False when the user stopped the count-down; no count-down while no window is shown.
    bool countDownEndAction(const std::wstring& actionText);

    const std::vector<std::wstring> jobNames_;
    const std::chrono::system_clock::time_point startTime_;
    const kiv::PathString soundFileSyncComplete_;
    kiv::SharedRef<std::vector<kiv::LogEntry>> errorLog_;
    std::unique_ptr<SyncProgressDialog> progressDlg_; // null after showResult
    std::optional<SyncResult> runResult_;
};
}
