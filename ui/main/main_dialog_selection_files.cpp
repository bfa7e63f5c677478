// Copy, delete and rename of the selected items' real files: only the items that exist on the side
// they were selected on, after the command's dialog, with progress in the main window's temporary
// progress pane. The result is shown as the last operation; delete and rename also join the log of
// the comparison, and refresh, also after an abort, since some items may have changed already.
#include "ui/main/main_dialog.h"

#include "base/algorithm.h"
#include "base/ops/copy_items.h"
#include "base/ops/delete_items.h"
#include "base/ops/rename_items.h"
#include "ui/dialogs/copy_to_dlg.h"
#include "ui/dialogs/delete_dlg.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/grids/file_grid.h"
#include "ui/progress/temporary_panel_handler.h"
#include "ui/view/selection_file_commands.h"
#include "wx+/window_layout.h"

#include <span>

namespace mrq
{
namespace
{
std::vector<const FileSystemObject*> asConst(const std::vector<FileSystemObject*>& items) { return {items.begin(), items.end()}; }
}

SyncResult MainDialog::runSelectionFileOperation(const std::function<void(ProcessCallback& callback)>& operation, bool joinsPendingLog)
{
    const MwrGuiConfig guiCfg = getCurrentGuiConfig();
    const StatusHandlerTemporaryPanel::Result result = [&]
    {
        const BusyGuiGuard busyGuard = disableGuiForOperation(true);
        StatusHandlerTemporaryPanel statusHandler(*this, std::chrono::system_clock::now(), false /*ignoreErrors*/, guiCfg.mainCfg.retryCount,
                                                  std::chrono::seconds(guiCfg.mainCfg.retryDelay), globalConfig.soundFileAlertPending);
        try
        {
            operation(statusHandler);
        }
        catch (const CancelProcess&)
        {
        }
        return statusHandler.makeResult(); // the pane goes with the handler
    }();
    setLastOperationLog(result.summary, result.errorLog.ptr());

    if (joinsPendingLog)
    {
        if (!combinedRunLog)
            combinedRunLog = CombinedRunLog{.startTime = result.summary.startTime};
        combinedRunLog->logEntries.insert(combinedRunLog->logEntries.end(), result.errorLog->begin(), result.errorLog->end());
        combinedRunLog->totalTime += std::chrono::milliseconds(result.summary.totalTimeMs);
    }
    return result.summary.result;
}

void MainDialog::runOnExistingSelection(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight,
                                        const std::function<void(const ExistingSelection& selection)>& command)
{
    if (operationInProgress)
        return;
    const OperationInProgress operation(operationInProgress);

    const ExistingSelection selection = getExistingSelection(selectionLeft, selectionRight);
    if (selection.empty())
        return;
    const kiv::FocusPreserver focus;
    command(selection);
}

void MainDialog::copyToAlternateFolder(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight)
{
    runOnExistingSelection(selectionLeft, selectionRight, [&](const ExistingSelection& selection)
    {
        MainDialogSettings& settings = globalConfig.mainDlg;
        if (CopyToDialog(this, getItemListText(selection), static_cast<int>(selection.count()), settings.copyToTargetFolder,
                         settings.copyToTargetFolderLastSelected, settings.copyToFolderHistory, globalConfig.folderHistoryMaxSize,
                         globalConfig.sftpKeyFileLastSelected, settings.copyToKeepRelativePaths, settings.copyToOverwriteIfExists)
                .ShowModal() != static_cast<int>(kiv::ConfirmationButton::accept))
            return;

        runSelectionFileOperation([&](ProcessCallback& callback)
        {
            mrq::copyToAlternateFolder(asConst(selection.left), asConst(selection.right), settings.copyToTargetFolder,
                                       settings.copyToKeepRelativePaths, settings.copyToOverwriteIfExists, callback);
        }, false); // the comparison result is unchanged
    });
}

void MainDialog::deleteSelectedFiles(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight,
                                     bool moveToRecycler)
{
    runOnExistingSelection(selectionLeft, selectionRight, [&](const ExistingSelection& selection)
    {
        bool useRecycleBin = moveToRecycler;
        if (DeleteDialog(this, getItemListText(selection), static_cast<int>(selection.count()), useRecycleBin).ShowModal() !=
            static_cast<int>(kiv::ConfirmationButton::accept))
            return;

        runSelectionFileOperation([&](ProcessCallback& callback)
        {
            deleteFiles(selection.left, selection.right, extractDirectionConfigs(comparisonResult, getCurrentGuiConfig().mainCfg),
                        useRecycleBin, globalConfig.warnDlgs.warnRecycleBinNotAvailable, callback);
        }, true);
        filegrid::getDataView(*centerGrid).removeInvalidRows(); // an abort keeps the rows of what was not deleted
        updateGui();
    });
}

void MainDialog::renameSelectedFiles(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight)
{
    runOnExistingSelection(selectionLeft, selectionRight, [&](const ExistingSelection& selection)
    {
        std::vector<PathString> newNames;
        if (RenameDialog(this, getRenameOldNames(selection), newNames).ShowModal() != static_cast<int>(kiv::ConfirmationButton::accept) ||
            newNames.size() != selection.count())
            return;

        runSelectionFileOperation([&](ProcessCallback& callback)
        {
            const std::span<const PathString> names(newNames);
            renameItems(selection.left, names.first(selection.left.size()), selection.right, names.subspan(selection.left.size()),
                        extractDirectionConfigs(comparisonResult, getCurrentGuiConfig().mainCfg), callback);
        }, true);
        updateGui();
    });
}
}
