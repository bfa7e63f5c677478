// The Compare command: the old result goes, all folder pairs are compared in the window's progress
// pane, and the new result reaches the grids, the tree, the result area, the folder histories and,
// for folders already in sync, the configuration history's last-sync times. The comparison's locks are
// released before the handler returns: the synchronisation takes its own.
#include "ui/main/main_dialog.h"

#include "base/compare/lock_holder.h"
#include "base/compare/pair_settings.h"
#include "base/compare/run_comparison.h"
#include "base/sync/sync_statistics.h"
#include "kiv/i18n.h"
#include "ui/grids/cfg_grid.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "wx+/window_layout.h"

#include <wx/window.h>

namespace mrq
{
void MainDialog::onCompare(wxCommandEvent& /*event*/)
{
    if (operationInProgress)
        return;
    const OperationInProgress operation(operationInProgress);

    const wxWindow* focus = wxWindow::FindFocus();
    // the focus lands where the user goes next
    const int focusIdAfter = focus == compareButton ? syncButton->GetId() : focus ? focus->GetId() : wxID_ANY;
    const wxPoint scrollPosition = leftGrid->GetViewStart();

    clearComparisonResult(false);

    const MainConfiguration mainCfg = getCurrentGuiConfig().mainCfg;
    const std::vector<FolderPairCfg> compareConfigs = makeFolderPairCompareConfigs(mainCfg);
    {
        const BusyGuiGuard busyGuard = disableGuiForOperation(true);
        StatusHandlerTemporaryPanel statusHandler(*this, std::chrono::system_clock::now(), mainCfg.ignoreErrors, mainCfg.retryCount,
                                                  std::chrono::seconds(mainCfg.retryDelay), globalConfig.soundFileAlertPending);
        try
        {
            std::unique_ptr<LockHolder> dirLocks;
            comparisonResult = runComparison(globalConfig.warnDlgs, static_cast<int>(globalConfig.fileTimeTolerance), makePasswordRequest(statusHandler),
                                             globalConfig.runWithBackgroundPriority, globalConfig.lockDirectoriesDuringSync, dirLocks,
                                             compareConfigs, mainCfg.deviceParallelOps, statusHandler);
            if (!globalConfig.soundFileCompareFinished.empty())
                if (const std::wstring complaint = getWidgetRunPopups().playSound(globalConfig.soundFileCompareFinished); !complaint.empty())
                {
                    statusHandler.logMessage(complaint, PhaseCallback::MsgType::info);
                    statusHandler.requestUiUpdate(false);
                }
            dirLocks.reset(); // the window keeps no locks between comparison and synchronisation
        }
        catch (CancelProcess&)
        {
        }

        const StatusHandlerTemporaryPanel::Result result = statusHandler.makeResult();
        setLastOperationLog(result.summary, result.errorLog.ptr());
        combinedRunLog = CombinedRunLog{result.errorLog.ref(), result.summary.startTime, std::chrono::milliseconds(result.summary.totalTimeMs)};

        if (result.summary.result == SyncResult::aborted)
        {
            comparisonResult.clear(); // what a stopped comparison left is no result
            updateGui();
        }
        else
        {
            const SyncStatistics statistics(comparisonResult); // one walk for the statistics and the in-sync check
            showComparisonResultInGrids(&statistics);
            if (!IsActive())
                RequestUserAttention(wxUSER_ATTENTION_INFO);

            const auto addToHistory = [this](const LocalPairConfig& pair) {
                folderHistoryLeft->addItem(pair.folderPhraseLeft);
                folderHistoryRight->addItem(pair.folderPhraseRight);
            };
            addToHistory(mainCfg.firstPair);
            for (const LocalPairConfig& pair : mainCfg.additionalPairs)
                addToHistory(pair);

            if (result.summary.result == SyncResult::finishedSuccess && statistics.getUpdateCount() == 0)
            {
                setStatusInfo(kiv::translate(L"No files to synchronize"), true);
                const time_t startTime = std::chrono::system_clock::to_time_t(result.summary.startTime);
                cfggrid::getDataView(*configHistoryGrid).setLastInSyncTime(activeConfigFiles, startTime);
                configHistoryGrid->Refresh();
                cfggrid::addAndSelect(*configHistoryGrid, activeConfigFiles, false /*scrollToSelection*/);
            }
            setIconSize(globalConfig.iconSize, globalConfig.showIcons); // renewed also with icons off
        }
    } // the progress pane goes, the controls come back

    leftGrid->Scroll(scrollPosition);
    rightGrid->Scroll(scrollPosition);
    centerGrid->Scroll(-1, scrollPosition.y);
    if (focusIdAfter != wxID_ANY)
        if (wxWindow* window = wxWindow::FindWindowById(focusIdAfter))
            kiv::setFocusIfActive(*window);
}
}
