// The Synchronize command: confirmation, the synchronisation progress window, the engine over the
// window's comparison result with the local base folders locked only while it runs, and then the
// finishing steps of a batch run (command, e-mail, log file) over the log since the comparison, the
// configuration history, the result area and the end action chosen in the progress window. A refused
// shut-down is shown, and the window goes on as after any other run.
#include "ui/main/main_dialog.h"

#include "afs/device_factory.h"
#include "base/compare/lock_holder.h"
#include "base/log/sync_finish.h"
#include "base/sync/sync_config.h"
#include "base/sync/sync_statistics.h"
#include "base/sync/synchronize.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_path.h"
#include "kiv/process_exit.h"
#include "kiv/shutdown.h"
#include "ui/dialogs/sync_confirmation_dlg.h"
#include "ui/grids/cfg_grid.h"
#include "ui/grids/file_grid.h"
#include "ui/view/run_callbacks.h"
#include "ui/view/sync_run_options.h"
#include "ui/progress/floating_dialog_handler.h"
#include "wx+/popup_dialog.h"
#include "wx+/window_layout.h"

#include <wx/window.h>

namespace mrq
{
namespace
{
time_t nowSeconds() { return std::time(nullptr); }

// The native paths of the existing local base folders.
std::set<PathString> getFoldersToLock(const FolderComparison& result)
{
    // A set, so a folder that several pairs share is locked once: (C, D) and (C, a cloud folder)
    // give {C, D}. Folders without a native path come back empty from getLocalPath and are left
    // out.
    std::set<PathString> folders;
    const auto add = [&folders](const AbstractPath& folderPath, FolderAvailability availability) {
        if (availability == FolderAvailability::available)
            if (PathString nativePath = getLocalPath(folderPath); !nativePath.empty())
                folders.insert(std::move(nativePath));
    };
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : result)
    {
        add(baseFolder->getFolderPath<SelectSide::left>(), baseFolder->getFolderAvailability<SelectSide::left>());
        add(baseFolder->getFolderPath<SelectSide::right>(), baseFolder->getFolderAvailability<SelectSide::right>());
    }
    return folders;
}

bool isActiveConfigFile(const PathString& filePath, const std::vector<PathString>& activeConfigFiles)
{
    // Compared by the rules for native paths instead of by plain equality, so two spellings that
    // these rules treat as equivalent count as the same file.
    return std::any_of(activeConfigFiles.begin(), activeConfigFiles.end(),
                       [&](const PathString& active) { return kiv::compareNativePath(active, filePath) == std::weak_ordering::equivalent; });
}
}

bool MainDialog::dropResultOfOtherFolderPairs()
{
    // The result holds one base folder per pair, the first pair plus the additional ones: with two
    // additional pairs, three entries fit and any other number drops the result. An empty result
    // is nothing to drop, hence false.
    if (comparisonResult.empty() || comparisonResult.size() == additionalFolderPairs.size() + 1)
        return false;
    clearComparisonResult(false);
    return true;
}

bool MainDialog::confirmSyncStart(bool syncSelection, const FolderComparison& folderCmp, const MainConfiguration& mainCfg)
{
    if (!globalConfig.confirmDlgs.confirmSyncStart)
        return true;
    bool dontShowAgain = false;
    if (showSyncConfirmationDlg(this, syncSelection, getUnifiedSyncVariant(mainCfg), SyncStatistics(folderCmp), dontShowAgain) !=
        static_cast<int>(kiv::ConfirmationButton::accept))
        return false;
    // Reached only after the user accepted: ticking the box and then cancelling leaves the
    // question switched on.
    globalConfig.confirmDlgs.confirmSyncStart = !dontShowAgain;
    return true;
}

void MainDialog::onStartSync(wxCommandEvent& /*event*/)
{
    const wxWindow* focus = wxWindow::FindFocus();
    // Kept as an id, not as a pointer, because the control may be gone by the time the run ends;
    // wxID_ANY stands for no focus to restore.
    const int focusId = focus ? focus->GetId() : wxID_ANY;

    // Has to come before the test for an empty result, so that a dropped one leads straight to a
    // new comparison.
    dropResultOfOtherFolderPairs();
    if (comparisonResult.empty())
    {
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
        // The click is handled within this call, so the next line already sees the comparison's
        // outcome.
        compareButton->Command(click);
        if (comparisonResult.empty()) // stopped, or the window is closing
            return;
    }
    if (operationInProgress)
        return;
    // Held until the function returns. Commands that test the flag, such as swapSides, return at
    // once while the confirmation or the progress window is open.
    const OperationInProgress operation(operationInProgress);

    const MainConfiguration mainCfg = getCurrentGuiConfig().mainCfg;
    if (!confirmSyncStart(false /*syncSelection*/, comparisonResult, mainCfg))
        return;

    // Taken after the confirmation, so the time spent in that dialog does not count as part of the
    // run.
    const std::chrono::system_clock::time_point startTime = std::chrono::system_clock::now();
    // Layouts are kept per display scale, so the size used at 100 percent does not disturb the one
    // used at 150.
    const ProgressDialogLayout progressLayout = globalConfig.dpiLayouts[kiv::getDpiScalePercent()].progressDlg;

    bool windowDestroyed = false;
    {
        // Declared before the status handler because locals are destroyed in reverse order: the
        // controls must come back last.
        BusyGuiGuard busyGuard = disableGuiForOperation(false);
        StatusHandlerFloatingDialog statusHandler(this, getJobNames(), startTime, mainCfg.ignoreErrors, mainCfg.retryCount,
                                                  std::chrono::seconds(mainCfg.retryDelay), globalConfig.soundFileSyncFinished,
                                                  globalConfig.soundFileAlertPending,
                                                  kiv::WindowLayout::Rect{progressLayout.width, progressLayout.height, std::nullopt, progressLayout.isMaximized},
                                                  globalConfig.progressDlgAutoClose, syncDesktop.environment, syncDesktop.createProgressDialog);
        try
        {
            GlobalConfig::describeNonDefaults(globalConfig, statusHandler);

            // The optional ends with the try block, so the locks are released after a cancelled
            // run as well, and before the finishing steps begin.
            std::optional<LockHolder> dirLocks; // only while the engine runs
            if (globalConfig.lockDirectoriesDuringSync)
                dirLocks.emplace(getFoldersToLock(comparisonResult), globalConfig.warnDlgs.warnDirectoryLockFailed, statusHandler);

            // The engine works on a copy of the warning switches, which is written back to the
            // settings once it returns.
            SyncWarnings warnings = getSyncWarnings(globalConfig.warnDlgs);
            synchronize(startTime, getSyncOptions(globalConfig), makeFolderPairSyncConfigs(mainCfg), comparisonResult, mainCfg.deviceParallelOps,
                        warnings, statusHandler);
            storeSyncWarnings(warnings, globalConfig.warnDlgs);
        }
        catch (CancelProcess&)
        {
        }

        // Cancelled runs come through here too: they also get a log file, an entry in the history
        // and a result.
        const StatusHandlerFloatingDialog::Result result = statusHandler.prepareResult();
        const ProcessSummary& summary = result.summary;
        std::vector<kiv::LogEntry>& syncLog = result.errorLog.ref();

        // The log file and the e-mail tell everything since the comparison.
        CombinedRunLog pending = combinedRunLog ? std::move(*combinedRunLog) : CombinedRunLog{{}, summary.startTime};
        // With 3 entries and 10,000 ms pending from the comparison, and 5 entries and 20,000 ms
        // from this run, the combined log has 8 entries, 30,000 ms and the comparison's start
        // time. Idle time between the two is not in the total.
        std::vector<kiv::LogEntry> combinedLog = std::move(pending.logEntries);
        combinedLog.insert(combinedLog.end(), syncLog.begin(), syncLog.end());
        ProcessSummary logSummary = summary;
        logSummary.startTime = pending.startTime;
        logSummary.totalTimeMs = pending.totalTime.count() + summary.totalTimeMs;
        // Starts an empty log from now on, so a second synchronisation does not report the same
        // entries again.
        combinedRunLog = CombinedRunLog{{}, std::chrono::system_clock::now()};

        // Messages of the finishing steps go into both lists with the same time: one list feeds
        // the file and the e-mail, the other the window's log panel.
        const LogMessageFn logMessageToBoth = [&](const std::wstring& msg, kiv::MessageType type) {
            const time_t now = nowSeconds();
            kiv::logMsg(combinedLog, msg, type, now);
            kiv::logMsg(syncLog, msg, type, now);
        };
        const NotifyStatusFn notifyStatus = makeStatusTextCallback(statusHandler);

        const AbstractPath logFolder = getRunLogFolder(mainCfg.logFolderPhrase, globalConfig.logFolderPath, logMessageToBoth);
        // The path is settled before the file exists, because the actions after the run are given
        // it as well.
        AbstractPath logFilePath = AFS::appendRelPath(logFolder, generateLogFileName(globalConfig.logFormat, logSummary));

        // Runs before the log is saved, so that its messages still get into the file. A cancelled
        // run skips the command and the e-mail but not the log file.
        if (!statusHandler.taskCancelled())
            runPostSyncActions(mainCfg, logSummary, combinedLog, logFilePath, notifyStatus, logMessageToBoth);

        ConfigView& history = cfggrid::getDataView(*configHistoryGrid);
        // Logs that the history still refers to for other configurations, to be spared when old
        // logs are cleared by age. The active configurations are left out, since they are about to
        // point to the new log.
        std::set<AbstractPath> logsToKeep;
        for (const ConfigFileItem& item : history.getItemsByLastUse())
            if (!isActiveConfigFile(item.cfgFilePath, activeConfigFiles))
                logsToKeep.insert(item.logFilePath);
        saveRunLog(logFilePath, logSummary, combinedLog, globalConfig.logfilesMaxAgeDays, globalConfig.logFormat, logsToKeep, notifyStatus,
                   logMessageToBoth);

        // Counted after saving, so that an error in writing the log file shows up in the history's
        // numbers too.
        const ErrorStats logStats = countLogEntries(combinedLog);
        history.setLastRunStats(activeConfigFiles, std::chrono::system_clock::to_time_t(logSummary.startTime), logFilePath, logSummary.result,
                                logSummary.statsProcessed.items, logSummary.statsProcessed.bytes, logSummary.totalTimeMs, logStats.errorCount,
                                logStats.warningCount);
        configHistoryGrid->Refresh();
        cfggrid::addAndSelect(*configHistoryGrid, activeConfigFiles, false /*scrollToSelection*/);

        // The window shows this run's log alone, not the combined one; the finishing steps'
        // messages are in it through syncLog, which refers to the same list.
        setLastOperationLog(summary, result.errorLog.ptr());
        filegrid::getDataView(*centerGrid).removeInvalidRows();

        // Comes after the log and the history are written, so neither depends on what is chosen in
        // the progress window.
        const StatusHandlerFloatingDialog::DlgOptions dlgOptions = statusHandler.showResult();
        globalConfig.progressDlgAutoClose = dlgOptions.autoCloseDialog;
        // The scale is asked for again, so the size is stored under the one in force now, which
        // may differ from the one at the start.
        globalConfig.dpiLayouts[kiv::getDpiScalePercent()].progressDlg =
            ProgressDialogLayout{dlgOptions.windowRect.width, dlgOptions.windowRect.height, dlgOptions.windowRect.isMaximized};

        updateGui();

        switch (dlgOptions.finalRequest)
        {
            case StatusHandlerFloatingDialog::FinalRequest::none:
                break;
            case StatusHandlerFloatingDialog::FinalRequest::exit:
                // Without this the guard's destructor would give the controls back to a window
                // that is on its way out.
                busyGuard.dismiss();
                windowDestroyed = true;
                Destroy(); // the destructor saves the session files
                break;
            case StatusHandlerFloatingDialog::FinalRequest::shutdown:
                saveSessionFilesLoggingErrors(); // the process ends without the window's teardown
                try
                {
                    // Throws when the shut-down is refused; the lines that end the process are
                    // reached only when it was accepted.
                    kiv::shutdownSystem();
                    if (syncDesktop.terminateProcess)
                        syncDesktop.terminateProcess(0);
                    else
                        kiv::terminateProcess(0);
                }
                catch (const kiv::FileError& e)
                {
                    resumeAfterSessionSaved();
                    kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
                }
                break;
        }
    } // the status handler goes, then the controls come back

    // Done outside the block, because a control that is still disabled cannot take the focus. The
    // flag is tested first so that a window being destroyed is left alone.
    if (!windowDestroyed && focusId != wxID_ANY)
        if (wxWindow* window = wxWindow::FindWindowById(focusId))
            kiv::setFocusIfActive(*window);
}
}
