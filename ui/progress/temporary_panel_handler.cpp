#include "ui/progress/temporary_panel_handler.h"

#include "kiv/i18n.h"
#include "ui/view/progress_pane_dock.h"

#include <wx/window.h>
#include <wx/wupdlock.h>

#include <cassert>
#include <exception>

using namespace mrq;
using namespace std::chrono;

StatusHandlerTemporaryPanel::StatusHandlerTemporaryPanel(ProgressPaneHost& host, system_clock::time_point startTime, bool ignoreErrors,
                                                         size_t autoRetryCount, seconds autoRetryDelay,
                                                         const kiv::PathString& soundFileAlertPending, WindowRunEnvironment environment)
    : WindowStatusHandler(autoRetryCount, autoRetryDelay, soundFileAlertPending, std::move(environment)),
      host_(host),
      startTime_(startTime),
      panelStartTime_(now())
{
    host_.getCompareProgressPanel().init(*this, ignoreErrors, autoRetryCount);
    host_.getMainWindow().Bind(wxEVT_CHAR_HOOK, &StatusHandlerTemporaryPanel::onKeyPressed, this);
    host_.getCancelButton().Bind(wxEVT_BUTTON, &StatusHandlerTemporaryPanel::onCancelClicked, this);
}

StatusHandlerTemporaryPanel::~StatusHandlerTemporaryPanel()
{
    // makeResult takes the log after every run; only a run left by another exception gets here with
    // entries, and they must not be lost with it.
    assert(errorLog_.empty() || std::uncaught_exceptions() > 0);
    moveToExtraLog(std::move(errorLog_));

    wxTopLevelWindow& mainWindow = host_.getMainWindow();
    wxMouseCaptureLostEvent captureLost(mainWindow.GetId());
    captureLost.SetEventObject(&mainWindow);
    mainWindow.GetEventHandler()->ProcessEvent(captureLost);
    if (mainWindow.HasCapture())
        mainWindow.ReleaseMouse();

    // A run shorter than the pane's delay never showed it: the window keeps its layout as it is. The
    // new layout is painted once, after the handler: unfrozen, the layout manager paints every pane at
    // once, and again when the controls come back on.
    wxAuiManager& auiManager = host_.getAuiManager();
    if (wxAuiPaneInfo& progressPane = auiManager.GetPane(host_.getCompareProgressPanel().getAsWindow()); progressPane.IsShown())
    {
        wxWindowUpdateLocker freeze(&mainWindow);
        progressPane.Hide();
        auiManager.Update();
    }

    mainWindow.Unbind(wxEVT_CHAR_HOOK, &StatusHandlerTemporaryPanel::onKeyPressed, this);
    host_.getCancelButton().Unbind(wxEVT_BUTTON, &StatusHandlerTemporaryPanel::onCancelClicked, this);
    host_.getCompareProgressPanel().teardown();
}

void StatusHandlerTemporaryPanel::onKeyPressed(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        userRequestCancel();
    else
        event.Skip();
}

void StatusHandlerTemporaryPanel::onCancelClicked(wxCommandEvent& /*event*/) { userRequestCancel(); }

void StatusHandlerTemporaryPanel::initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase)
{
    startNewPhase(itemsTotal, bytesTotal, phase);
    host_.getCompareProgressPanel().initNewPhase();
    // A phase that starts while the pane still waits for its second lets no events run: the window's
    // first paint of a run (its disabled look, some 20-40 ms) then comes with the run's first progress
    // report, while the readers work, not before they start. The throttle counts from here all the same.
    if (!taskCancelled() && !paneDue())
    {
        lastUiUpdateTime = now();
        host_.getCompareProgressPanel().updateProgressGui(false);
        return;
    }
    refreshForNewPhase();
}

bool StatusHandlerTemporaryPanel::paneDue() const
{
    return host_.getAuiManager().GetPane(host_.getCompareProgressPanel().getAsWindow()).IsShown() || now() > panelStartTime_ + seconds(1);
}

void StatusHandlerTemporaryPanel::forceUiUpdateNoThrow()
{
    wxAuiManager& auiManager = host_.getAuiManager();
    if (!auiManager.GetPane(host_.getCompareProgressPanel().getAsWindow()).IsShown() && now() > panelStartTime_ + seconds(1))
        showPane();
    host_.getCompareProgressPanel().updateProgressGui(true);
}

void StatusHandlerTemporaryPanel::showPane()
{
    wxTopLevelWindow& mainWindow = host_.getMainWindow();
    wxWindowUpdateLocker freeze(&mainWindow);
    wxAuiManager& auiManager = host_.getAuiManager();
    wxAuiPaneInfo& progressPane = auiManager.GetPane(host_.getCompareProgressPanel().getAsWindow());
    const wxAuiPaneInfo& reference = auiManager.GetPane(&host_.getTopButtonPanel());

    const PaneDock dock = dockBesideReference({reference.dock_direction, reference.dock_layer, reference.dock_row},
                                              {progressPane.dock_direction, progressPane.dock_layer, progressPane.dock_row});
    progressPane.Direction(dock.direction).Layer(dock.layer).Row(dock.row);

    wxAuiPaneInfoArray& panes = auiManager.GetAllPanes();
    std::vector<PaneDock> others;
    std::vector<wxAuiPaneInfo*> otherPanes;
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (wxAuiPaneInfo& pane = panes.Item(i); &pane != &progressPane)
        {
            others.push_back({pane.dock_direction, pane.dock_layer, pane.dock_row});
            otherPanes.push_back(&pane);
        }
    for (size_t index : panesMakingRoom(dock, others))
        otherPanes[index]->Row(otherPanes[index]->dock_row + 1);

    progressPane.Show();
    auiManager.Update();
    host_.getCompareProgressPanel().getAsWindow()->Refresh();
}

StatusHandlerTemporaryPanel::Result StatusHandlerTemporaryPanel::makeResult()
{
    const nanoseconds elapsed = host_.getCompareProgressPanel().stopStopwatch();
    const SyncResult result = finishRunLog();
    return {ProcessSummary{
                .startTime = startTime_,
                .result = result,
                .jobNames = {},
                .statsProcessed = getStatsCurrent(),
                .statsTotal = getStatsTotal(),
                .totalTimeMs = duration_cast<milliseconds>(elapsed).count(),
            },
            kiv::SharedRef<const std::vector<kiv::LogEntry>>(std::make_shared<const std::vector<kiv::LogEntry>>(std::exchange(errorLog_, {})))};
}
