// The status handler of operations the main window runs in place (comparison, the synchronisation of
// selected rows, copy, delete, rename, ...): progress in the main window's comparison pane, which it
// shows on the first refresh more than a second after its start and hides again when it goes; Escape
// and the window's Cancel button ask the operation to stop. The caller runs the operation, catches
// CancelProcess, takes makeResult and then destroys the handler. A handler destroyed while an
// exception unwinds the run keeps the entries not taken in the extra log. GUI thread only.
//
//   operation of 0.4 s                      => the pane never shows
//   refresh at 1.0 s, another at 1.05 s     => the pane shows at 1.05 s
//   a phase begun at 0.2 s                  => no window events run until the next refresh
#pragma once

#include "base/log/process_summary.h"
#include "kiv/shared_ref.h"
#include "ui/progress/compare_progress_panel.h"
#include "ui/progress/window_status_handler.h"

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/event.h>
#include <wx/toplevel.h>

namespace mrq
{
// What the handler uses of the main window.
class ProgressPaneHost
{
public:
    virtual ~ProgressPaneHost() = default;
    virtual wxTopLevelWindow& getMainWindow() = 0;
    virtual wxAuiManager& getAuiManager() = 0;
    // The pane of the Compare and Cancel buttons, beside which the progress pane docks.
    virtual wxWindow& getTopButtonPanel() = 0;
    // "Cancel", window id 5101.
    virtual wxButton& getCancelButton() = 0;
    // Its window is a hidden pane of the AUI layout.
    virtual CompareProgressPanel& getCompareProgressPanel() = 0;
};

inline constexpr int cancelButtonId = 5101;

class StatusHandlerTemporaryPanel : public wxEvtHandler, public WindowStatusHandler
{
public:
    StatusHandlerTemporaryPanel(ProgressPaneHost& host, std::chrono::system_clock::time_point startTime, bool ignoreErrors,
                                size_t autoRetryCount, std::chrono::seconds autoRetryDelay, const kiv::PathString& soundFileAlertPending,
                                WindowRunEnvironment environment = {});
    ~StatusHandlerTemporaryPanel() override;

    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override;
    void updateDataProcessed(int itemsDelta, int64_t bytesDelta) override { addProcessed(itemsDelta, bytesDelta); }
    void forceUiUpdateNoThrow() override;

    struct Result
    {
        ProcessSummary summary;
        kiv::SharedRef<const std::vector<kiv::LogEntry>> errorLog;
    };
    // Once, after the run (also after a cancel).
    Result makeResult();

private:
    std::vector<kiv::LogEntry>& runLog() override { return errorLog_; }
    const std::vector<kiv::LogEntry>& runLog() const override { return errorLog_; }
    bool isIgnoringErrors() const override { return host_.getCompareProgressPanel().isIgnoringErrors(); }
    void ignoreAllErrors() override { host_.getCompareProgressPanel().setIgnoreErrors(true); }
    bool isStopwatchRunning() const override { return host_.getCompareProgressPanel().isStopwatchRunning(); }
    void setStopwatchRunning(bool running) override { host_.getCompareProgressPanel().setStopwatchRunning(running); }
    wxWindow* popupParent() override { return &host_.getMainWindow(); }

    void onKeyPressed(wxKeyEvent& event);
    void onCancelClicked(wxCommandEvent& event);
    void showPane();
    // Shown already, or its first second is over.
    bool paneDue() const;

    ProgressPaneHost& host_;
    std::vector<kiv::LogEntry> errorLog_;
    const std::chrono::system_clock::time_point startTime_;
    const std::chrono::steady_clock::time_point panelStartTime_;
};
}
