// "Synchronize selection": the engine over only the folder pairs the selection touches, with
// everything but the selection's included items excluded for the run and the earlier exclusions put
// back afterwards, however the command ends. It runs in the window's progress pane; its entries join
// the log since the comparison, which the next full synchronisation writes. No locks, no command,
// no e-mail, no log file.
#include "ui/main/main_dialog.h"

#include "base/sync/sync_config.h"
#include "base/sync/synchronize.h"
#include "ui/grids/file_grid.h"
#include "ui/view/sync_run_options.h"
#include "ui/view/partial_sync_selection.h"
#include "ui/view/selection_operations.h"
#include "wx+/window_layout.h"

namespace mrq
{
namespace
{
// The grids show the exclusions as they are at the end of the scope.
class GridsRefreshedAtEnd
{
public:
    explicit GridsRefreshedAtEnd(std::vector<wxWindow*> grids) : grids_(std::move(grids)) {}
    ~GridsRefreshedAtEnd()
    {
        for (wxWindow* grid : grids_)
            grid->Refresh();
    }
    GridsRefreshedAtEnd(const GridsRefreshedAtEnd&) = delete;
    GridsRefreshedAtEnd& operator=(const GridsRefreshedAtEnd&) = delete;

private:
    const std::vector<wxWindow*> grids_;
};
}

void MainDialog::startSyncForSelection(const std::vector<FileSystemObject*>& selection)
{
    if (operationInProgress)
        return;
    const OperationInProgress operation(operationInProgress);
    if (dropResultOfOtherFolderPairs())
        return; // the selection was of the result that went

    const std::vector<FileSystemObject*> expandedSelection = expandSelectionForPartialSync(selection);
    const std::vector<size_t> pairsToSync = getFolderPairsToSync(comparisonResult, expandedSelection);
    if (pairsToSync.empty())
        return;

    const kiv::FocusPreserver focusPreserver;
    {
        const GridsRefreshedAtEnd refreshAfterRestore({leftGrid, centerGrid, rightGrid, overviewGrid});
        const SelectionOnlyInclusion selectionOnly(comparisonResult, expandedSelection);
        for (wxWindow* grid : {leftGrid, centerGrid, rightGrid, overviewGrid})
            grid->Refresh();

        const MainConfiguration mainCfg = getCurrentGuiConfig().mainCfg;
        const std::vector<FolderPairSyncCfg> allSyncConfigs = makeFolderPairSyncConfigs(mainCfg);
        FolderComparison partialResult;
        std::vector<FolderPairSyncCfg> partialSyncConfigs;
        for (const size_t pos : pairsToSync)
        {
            partialResult.push_back(comparisonResult[pos]);
            partialSyncConfigs.push_back(allSyncConfigs[pos]);
        }

        if (!confirmSyncStart(true /*syncSelection*/, partialResult, mainCfg))
            return;

        const std::chrono::system_clock::time_point startTime = std::chrono::system_clock::now();
        const BusyGuiGuard busyGuard = disableGuiForOperation(true);
        StatusHandlerTemporaryPanel statusHandler(*this, startTime, mainCfg.ignoreErrors, mainCfg.retryCount, std::chrono::seconds(mainCfg.retryDelay),
                                                  globalConfig.soundFileAlertPending);
        try
        {
            GlobalConfig::describeNonDefaults(globalConfig, statusHandler);

            SyncWarnings warnings = getSyncWarnings(globalConfig.warnDlgs);
            synchronize(startTime, getSyncOptions(globalConfig), partialSyncConfigs, partialResult, mainCfg.deviceParallelOps, warnings,
                        statusHandler);
            storeSyncWarnings(warnings, globalConfig.warnDlgs);
        }
        catch (CancelProcess&)
        {
        }

        const StatusHandlerTemporaryPanel::Result result = statusHandler.makeResult();
        setLastOperationLog(result.summary, result.errorLog.ptr());
        if (combinedRunLog) // the next full synchronisation writes these entries
        {
            const std::vector<kiv::LogEntry>& runLog = result.errorLog.ref();
            combinedRunLog->logEntries.insert(combinedRunLog->logEntries.end(), runLog.begin(), runLog.end());
            combinedRunLog->totalTime += std::chrono::milliseconds(result.summary.totalTimeMs);
        }
    } // the status handler goes, the controls come back, the exclusions are put back

    filegrid::getDataView(*centerGrid).removeInvalidRows();
    updateGui();
}
}
