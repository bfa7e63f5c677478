// The batch run: one job compared and synchronised, with its progress window on a desktop or its
// progress lines on standard error without one, then its command, e-mail, log file, last-run record,
// exit code, JSON summary and saved settings, and its end action.
#include "mirrorwright/application.h"

#include "mirrorwright/batch_end_requests.h"
#include "mirrorwright/batch_password_prompt.h"
#include "mirrorwright/batch_status_handler.h"
#include "mirrorwright/batch_summary.h"
#include "mirrorwright/desktop_route.h"
#include "mirrorwright/headless_progress.h"

#include "afs/device_factory.h"
#include "base/compare/pair_settings.h"
#include "base/compare/run_comparison.h"
#include "base/config/global_config_file.h"
#include "base/config/program_folders.h"
#include "base/log/log_files.h"
#include "base/log/sync_finish.h"
#include "base/sync/synchronize.h"
#include "ui/view/sync_run_options.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/memory_release.h"
#include "kiv/process_exit.h"
#include "kiv/shutdown.h"
#include "kiv/utf.h"

#include <optional>
#include <set>

namespace mrq
{
namespace
{
ExitCode getExitCode(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess:
            return ExitCode::success;
        case SyncResult::finishedWarning:
            return ExitCode::warning;
        case SyncResult::finishedError:
            return ExitCode::error;
        case SyncResult::aborted:
            break;
    }
    return ExitCode::cancelled;
}

// A job that waits for its user at the end, or asks on errors.
bool needsUser(const MwrBatchConfig& batchCfg)
{
    return !batchCfg.batchCfg.autoCloseSummary ||
           (!batchCfg.guiCfg.mainCfg.ignoreErrors && batchCfg.batchCfg.errorHandling != BatchErrorHandling::cancel);
}

// A job that would wait for a user where none can answer runs with the options that need none: the
// changed job, with the changes told in notes; none when the job runs as it is.
std::optional<MwrBatchConfig> withoutUserInteraction(const MwrBatchConfig& batchCfg, bool interactiveSession, std::wstring& notes)
{
    const MainConfiguration& mainCfg = batchCfg.guiCfg.mainCfg;
    if (!needsUser(batchCfg) || interactiveSession)
        return std::nullopt;

    notes = kiv::translate(L"The following batch options have been changed because the current process does not allow user interaction:");
    MwrBatchConfig changed = batchCfg;
    if (!changed.batchCfg.autoCloseSummary)
    {
        changed.batchCfg.autoCloseSummary = true;
        notes += L"\n" + kiv::translate(L"Auto-close") + L": " + kiv::translate(L"Enabled");
    }
    if (!mainCfg.ignoreErrors && changed.batchCfg.errorHandling == BatchErrorHandling::showPopup)
    {
        changed.batchCfg.errorHandling = BatchErrorHandling::cancel;
        notes += L"\n" + kiv::translate(L"Errors:") + L" " + kiv::translate(L"Stop synchronization at first error");
    }
    return changed;
}

BatchUi makeHeadlessUi(const EndRequests& endRequests)
{
    BatchUi ui;
    ui.createProgressDialog = cancelOnEndRequest(
        [](const SyncProgressDialogArgs& args) { return createHeadlessProgressDialog(args, getStdErrProgressOutput()); }, endRequests);
    return ui;
}

// The locks taken by the comparison stay through the synchronisation: no other run slips in. A
// cancel ends the run here. Returns the synchronised tree, kept until the run knows whether the
// process ends with it.
FolderComparison compareAndSynchronize(const MainConfiguration& mainCfg, std::chrono::system_clock::time_point startTime,
                                       const std::wstring& batchOptionNotes, const RequestPasswordFun& requestPassword, GlobalConfig& globalCfg,
                                       BatchStatusHandler& statusHandler)
{
    const DeviceParallelOps deviceParallelOps = mainCfg.deviceParallelOps;
    try
    {
        if (!batchOptionNotes.empty())
        {
            statusHandler.addLogEntry(batchOptionNotes, kiv::MessageType::info);
            statusHandler.requestUiUpdate(false);
        }
        GlobalConfig::describeNonDefaults(globalCfg, statusHandler);

        std::unique_ptr<LockHolder> dirLocks;
        FolderComparison cmpResult = runComparison(globalCfg.warnDlgs, static_cast<int>(globalCfg.fileTimeTolerance), requestPassword,
                                                   globalCfg.runWithBackgroundPriority, globalCfg.lockDirectoriesDuringSync, dirLocks,
                                                   makeFolderPairCompareConfigs(mainCfg), deviceParallelOps, statusHandler);
        if (!cmpResult.empty())
        {
            SyncWarnings warnings = getSyncWarnings(globalCfg.warnDlgs);
            synchronize(startTime, getSyncOptions(globalCfg), makeFolderPairSyncConfigs(mainCfg), cmpResult, deviceParallelOps, warnings,
                        statusHandler);
            storeSyncWarnings(warnings, globalCfg.warnDlgs);
        }
        dirLocks.reset();
        return cmpResult;
    }
    catch (CancelProcess&) {}
    return {};
}

// Other jobs' latest logs survive this run's clean-up.
std::set<AbstractPath> getLogsToKeep(const GlobalConfig& globalCfg, const PathString& batchFilePath)
{
    std::set<AbstractPath> logsToKeep;
    for (const ConfigFileItem& item : globalCfg.mainDlg.cfgHistory)
        if (kiv::compareNativePath(item.cfgFilePath, batchFilePath) != std::weak_ordering::equivalent)
            logsToKeep.insert(item.logFilePath);
    return logsToKeep;
}

// The end action may add to the log (a failed sleep); the log file is written by then, so such
// entries also go to the process error log, and on a desktop where the user sees it (without a
// display the progress lines on standard error have them already).
BatchStatusHandler::DlgOptions showResult(BatchStatusHandler& statusHandler, const std::vector<kiv::LogEntry>& log, bool onDesktop)
{
    const size_t logSizeBeforeEnd = log.size();
    const BatchStatusHandler::DlgOptions dlgOptions = statusHandler.showResult();
    for (size_t i = logSizeBeforeEnd; i < log.size(); ++i)
        if (log[i].type == kiv::MessageType::error)
        {
            const std::wstring message = kiv::utfConvert<std::wstring>(log[i].message);
            kiv::logExtraError(message);
            if (onDesktop)
                showStartupError(message);
        }
    return dlgOptions;
}

void recordLastRun(GlobalConfig& globalCfg, const PathString& batchFilePath, const ProcessSummary& summary, const AbstractPath& logFilePath,
                   const ErrorStats& logStats)
{
    for (ConfigFileItem& item : globalCfg.mainDlg.cfgHistory)
        if (kiv::compareNativePath(item.cfgFilePath, batchFilePath) == std::weak_ordering::equivalent)
        {
            item.lastSyncTime = std::chrono::system_clock::to_time_t(summary.startTime);
            item.logFilePath = logFilePath;
            item.logResult = summary.result;
            item.itemsProcessed = summary.statsProcessed.items;
            item.bytesProcessed = summary.statsProcessed.bytes;
            item.totalTimeMs = summary.totalTimeMs;
            item.errors = logStats.errorCount;
            item.warnings = logStats.warningCount;
            break;
        }
}

using ReportFailureFn = std::function<void(const std::wstring& error)>;

kiv::WindowLayout::Rect toWindowRect(const ProgressDialogLayout& layout)
{
    return {.width = layout.width, .height = layout.height, .position = std::nullopt, .isMaximized = layout.isMaximized};
}

ProgressDialogLayout toProgressDialogLayout(const kiv::WindowLayout::Rect& rect)
{
    return {.width = rect.width, .height = rect.height, .isMaximized = rect.isMaximized};
}

void saveGlobalSettings(const GlobalConfig& globalCfg, const PathString& globalCfgFilePath, const ReportFailureFn& reportFailure)
{
    try
    {
        writeGlobalConfigFile(globalCfg, globalCfgFilePath,
                              makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    }
    catch (const kiv::FileError& e)
    {
        reportFailure(e.toString());
    }
}

void shutDownSystem(ExitCode exitCode, const ReportFailureFn& reportFailure)
{
    try
    {
        kiv::shutdownSystem();
        kiv::terminateProcess(static_cast<uint32_t>(exitCode));
    }
    catch (const kiv::FileError& e)
    {
        reportFailure(e.toString());
    }
}
}

void Application::runBatchMode(const MwrBatchConfig& batchCfg, const PathString& batchFilePath, GlobalConfig globalCfg,
                               const PathString& globalCfgFilePath)
{
    if (const std::optional<MwrBatchConfig> changed = withoutUserInteraction(batchCfg, !isNonInteractiveSession(desktop_), batchOptionNotes_))
    {
        runBatchMode(*changed, batchFilePath, globalCfg, globalCfgFilePath);
        return;
    }
    const MainConfiguration& mainCfg = batchCfg.guiCfg.mainCfg;
    const BatchSettings& batchSettings = batchCfg.batchCfg;
    const bool interactionAllowed = desktop_ && needsUser(batchCfg) && !isNonInteractiveSession(desktop_);
    const std::chrono::system_clock::time_point startTime = std::chrono::system_clock::now();

    // Only a window has a size to keep; the headless display's empty rectangle is never stored.
    kiv::WindowLayout::Rect dlgRect;
    if (desktop_)
        dlgRect = toWindowRect(globalCfg.dpiLayouts[desktop_->getDisplayScalePercent()].progressDlg);

    BatchUi ui = desktop_ ? desktop_->makeBatchUi(endRequests_) : makeHeadlessUi(endRequests_);
    BatchDialogs* const dialogs = ui.dialogs;
    BatchStatusHandler statusHandler(!batchSettings.minimizeProgressDialog, getJobNameFromPath(batchFilePath), startTime, mainCfg.ignoreErrors,
                                     mainCfg.retryCount, std::chrono::seconds(mainCfg.retryDelay), globalCfg.soundFileSyncFinished,
                                     globalCfg.soundFileAlertPending, dlgRect, batchSettings.autoCloseSummary, batchSettings.postBatchAction,
                                     batchSettings.errorHandling, std::move(ui));

    const RequestPasswordFun requestPassword =
        interactionAllowed && dialogs ? makeBatchPasswordPrompt(statusHandler, *dialogs) : RequestPasswordFun();
    FolderComparison syncedTree = compareAndSynchronize(mainCfg, startTime, batchOptionNotes_, requestPassword, globalCfg, statusHandler);

    // Told twice to end: the signal watcher ends the process; nothing more is run, written or printed.
    if (endRequests_.endsAtOnce())
        return;

    const BatchStatusHandler::Result finished = statusHandler.finishRun();
    const ProcessSummary& summary = finished.summary;
    std::vector<kiv::LogEntry>& log = finished.errorLog.ref();

    const LogMessageFn logMessage = [&statusHandler](const std::wstring& msg, kiv::MessageType type) { statusHandler.addLogEntry(msg, type); };
    const AbstractPath logFolder = getRunLogFolder(mainCfg.logFolderPhrase, globalCfg.logFolderPath, logMessage);
    AbstractPath logFilePath = AFS::appendRelPath(logFolder, generateLogFileName(globalCfg.logFormat, summary));
    const NotifyStatusFn notifyStatus = [&](const std::wstring& msg) {
        try
        {
            statusHandler.updateStatus(std::wstring(msg));
        }
        catch (CancelProcess&) {} // the run is over: a late cancel changes nothing here
    };

    if (statusHandler.taskCancelled() != CancelReason::userRequest)
        runPostSyncActions(mainCfg, summary, log, logFilePath, notifyStatus, logMessage);
    saveRunLog(logFilePath, summary, log, globalCfg.logfilesMaxAgeDays, globalCfg.logFormat, getLogsToKeep(globalCfg, batchFilePath), notifyStatus,
               logMessage);

    // Counts come from the final log, after the end action.
    const BatchStatusHandler::DlgOptions dlgOptions = showResult(statusHandler, log, desktop_ != nullptr);
    if (desktop_) // for the display scale current now: the window may have moved to another screen
        globalCfg.dpiLayouts[desktop_->getDisplayScalePercent()].progressDlg = toProgressDialogLayout(dlgOptions.dlgRect);
    const ErrorStats logStats = countLogEntries(log);
    recordLastRun(globalCfg, batchFilePath, summary, logFilePath, logStats);

    raiseExitCode(getExitCode(summary.result));
    if (logStats.errorCount > 0)
        raiseExitCode(ExitCode::error);
    else if (logStats.warningCount > 0)
        raiseExitCode(ExitCode::warning);
    if (endRequests_.endRequested())
        raiseExitCode(ExitCode::cancelled);

    if (endRequests_.endsAtOnce())
        return;
    writeToStandardOutput(formatBatchSummaryJson(summary, logStats.errorCount, logStats.warningCount, AFS::getDisplayPath(logFilePath)));
    // Failures after the log file: a popup where the user may answer, else the process error log.
    const ReportFailureFn reportFailure = [&](const std::wstring& error) {
        if (interactionAllowed)
            desktop_->showErrorPopup(error);
        else
            kiv::logExtraError(error);
    };
    saveGlobalSettings(globalCfg, globalCfgFilePath, reportFailure);

    // The process ends after the run, unless the main window takes over: its end gives the tree back
    // at once, where freeing it would walk every item.
    if (dlgOptions.finalRequest != BatchStatusHandler::FinalRequest::switchToMainWindow)
        for (std::shared_ptr<BaseFolderPair>& baseFolder : syncedTree)
            kiv::leaveToProcessEnd(std::move(baseFolder));
    syncedTree.clear();

    switch (dlgOptions.finalRequest)
    {
        case BatchStatusHandler::FinalRequest::none:
            break;
        case BatchStatusHandler::FinalRequest::switchToMainWindow:
            if (desktop_)
                desktop_->openMainWindow(batchCfg.guiCfg, {batchFilePath}, globalCfg, globalCfgFilePath, true /*startComparison*/);
            break;
        case BatchStatusHandler::FinalRequest::shutdown:
            shutDownSystem(exitCode_, [&](const std::wstring& error) {
                reportFailure(error);
                if (!interactionAllowed) // a shut-down that did not happen is told where the run was started
                    showStartupError(error);
            });
            break;
    }
}
}
