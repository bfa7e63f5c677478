// The progress displays of a run for the eye: the comparison pane while scanning and with totals
// (retry row, error counts), and the synchronisation window running, paused and as the summary.
#include "wx+/shots/shot_registry.h"

#include "ui/progress/compare_progress_panel.h"
#include "ui/progress/sync_progress_window.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace mrq
{
namespace
{
// Plain fields behind the Statistics interface: a shot sets them directly, and the display under
// test reads them through the getters at its next refresh.
struct ShotStats : Statistics
{
    ProcessPhase phase = ProcessPhase::synchronizing;
    ProgressStats processed;
    // Negative totals stand for "not known yet", the state a scan is in; the shots with totals
    // overwrite both.
    ProgressStats total{-1, -1};
    ErrorStats errors;
    std::optional<CancelReason> cancel;
    std::wstring status;
    ProcessPhase getCurrentPhase() const override { return phase; }
    ProgressStats getStatsCurrent() const override { return processed; }
    ProgressStats getStatsTotal() const override { return total; }
    ErrorStats getErrorStats() const override { return errors; }
    std::optional<CancelReason> taskCancelled() const override { return cancel; }
    std::wstring currentStatusText() const override { return status; }
};

// A shot's figures and display outlive the call that builds its window: one of each per process.
ShotStats shotStats;
std::optional<CompareProgressPanel> shotPanel;
std::unique_ptr<SyncProgressDialog> shotWindow;
// Time for the progress window moves only where makeWindowShot adds a second, so its figures do
// not depend on how fast the machine runs.
std::chrono::steady_clock::time_point shotNow;

wxTopLevelWindow* makePaneShot(bool withTotals)
{
    kiv::ensureShotImages();
    wxFrame* frame = kiv::makeShotFrame(L"Mirrorwright", {1, 1});
    // emplace destroys the panel object of the previous shot before it builds the new one.
    shotPanel.emplace(*frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(shotPanel->getAsWindow(), 1, wxEXPAND);
    frame->SetSizer(sizer);

    shotStats = {};
    shotStats.phase = withTotals ? ProcessPhase::comparingContent : ProcessPhase::scanning;
    shotStats.status = withTotals ? L"Comparing content of files \"/home/anna/Photos/2026/img_0412.jpg\"" : L"Scanning: /home/anna/Documents/Reports";
    shotStats.processed = withTotals ? ProgressStats{1'204, 735'000'000} : ProgressStats{12'408, 0};
    if (withTotals)
    {
        shotStats.total = {3'000, 1'200'000'000};
        shotStats.errors = {2, 5};
    }
    shotPanel->init(shotStats, withTotals, withTotals ? 3 : 0);
    shotPanel->updateProgressGui(false);
    // At least 900 pixels wide, or wider if the panel asks for it; the height is the panel's own
    // best height.
    frame->SetClientSize(std::max(shotPanel->getAsWindow()->GetBestSize().x, 900), shotPanel->getAsWindow()->GetBestSize().y);
    frame->Layout();
    return frame;
}

// Leaves the summary's wait: the shot wants the window as the summary shows it, not closed.
struct LeaveSummaryWait
{
};

enum class WindowState
{
    running,
    paused,
    summaryOk,
    summaryErrors,
};

// Drives a real progress window through a made-up run and stops it in the wanted state. The window
// gets a clock whose sleep throws, so the first wait it enters, in a pause or at the summary, is
// left by the exception with the window still standing.
wxTopLevelWindow* makeWindowShot(WindowState state)
{
    kiv::ensureShotImages();
    // The former window goes first: it holds a pointer to shotStats, which is reset and refilled
    // for the new one.
    shotWindow.reset();
    shotStats = {};
    shotStats.status = L"Updating file \"/media/backup/Projects/site/index.html\"";
    shotStats.total = {4'210, 8'600'000'000};
    if (state == WindowState::summaryErrors)
        shotStats.errors = {3, 1};

    // showProgress has to be true here: starting minimised can sleep inside the constructor, and
    // that throw would come before the try block below.
    shotWindow = createSyncProgressWindow(
        SyncProgressDialogArgs{.windowRect = {},
                               .userRequestCancel = [] {},
                               .syncStats = shotStats,
                               .showProgress = true,
                               .jobNames = {L"Photos", L"Projects"},
                               .ignoreErrors = state == WindowState::summaryErrors,
                               .autoRetryCount = 2,
                               .postSyncAction = PostSyncAction::none},
        SyncProgressWindowClock{[] { return shotNow; }, [](std::chrono::milliseconds) { throw LeaveSummaryWait(); }});
    wxWindow* window = shotWindow->getWindowIfVisible();

    // Two minutes of a run that speeds up and slows down, a refresh per second.
    const int seconds = state == WindowState::summaryOk ? 200 : 120;
    for (int second = 1; second <= seconds; ++second)
    {
        // The clock moves before the notification, because the window stamps its sample with the
        // time it reads then.
        shotNow += std::chrono::seconds(1);
        // The pace swings between 0.4 and 1.6, which is 11.6 to 46.4 million bytes and 5 to 22
        // items a second.
        const double pace = 1 + 0.6 * std::sin(second / 9.0);
        shotStats.processed.bytes = std::min(shotStats.total.bytes, shotStats.processed.bytes + static_cast<int64_t>(pace * 29'000'000));
        shotStats.processed.items = std::min(shotStats.total.items, shotStats.processed.items + static_cast<int>(pace * 14));
        shotWindow->notifyProgressChange(0, 0);
        shotWindow->updateGui();
    }
    // 200 seconds at this pace bring about 6 of the 8.6 billion bytes, so the finished run is
    // completed by hand; equal figures make the summary hide its "remaining" labels.
    if (state == WindowState::summaryOk)
        shotStats.processed = shotStats.total;
    std::vector<kiv::LogEntry> log{{0, kiv::MessageType::info, "Synchronizing folder pair: Photos"}};
    // An entry of type error also makes the summary open on its log page instead of the progress
    // page.
    if (state == WindowState::summaryErrors)
        log.push_back({1, kiv::MessageType::error, "Cannot write file \"/media/backup/Photos/img_0413.jpg\".\nNo space left on device."});
    try
    {
        switch (state)
        {
            case WindowState::running:
                shotWindow->updateGui();
                break;
            case WindowState::paused:
                // The Pause button's wait ends in the shot's sleep.
                if (auto pause = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(L"&Pause", window)))
                {
                    // The click merely switches the window to paused. The wait starts in the
                    // updateGui() below, after the labels have been refreshed, and its first sleep
                    // throws.
                    wxCommandEvent click(wxEVT_BUTTON, pause->GetId());
                    pause->GetEventHandler()->ProcessEvent(click);
                }
                shotWindow->updateGui();
                break;
            case WindowState::summaryOk:
            case WindowState::summaryErrors:
                // With autoClose false, close() builds the summary and then waits for the Close
                // button; the throw from that wait skips the part that would destroy the window.
                shotWindow->close(false, true, state == WindowState::summaryOk ? SyncResult::finishedSuccess : SyncResult::finishedError,
                                  kiv::SharedRef<const std::vector<kiv::LogEntry>>(std::make_shared<const std::vector<kiv::LogEntry>>(log)));
                break;
        }
    }
    catch (LeaveSummaryWait&)
    {
    }
    window->Hide();
    return dynamic_cast<wxTopLevelWindow*>(window);
}

// These objects register during static initialisation; the lambdas bind the argument and build a
// window only when they are called.
const kiv::ShotRegistration paneScanShot{"progress-pane-scan", [] { return makePaneShot(false); }};
const kiv::ShotRegistration paneTotalsShot{"progress-pane-totals", [] { return makePaneShot(true); }};
const kiv::ShotRegistration syncRunningShot{"sync-running", [] { return makeWindowShot(WindowState::running); }};
const kiv::ShotRegistration syncPausedShot{"sync-paused", [] { return makeWindowShot(WindowState::paused); }};
const kiv::ShotRegistration syncSummaryOkShot{"sync-summary-ok", [] { return makeWindowShot(WindowState::summaryOk); }};
const kiv::ShotRegistration syncSummaryErrorsShot{"sync-summary-errors", [] { return makeWindowShot(WindowState::summaryErrors); }};
}
}
