// Renaming the configuration file of a history entry, hiding entries and deleting their files.
#include "ui/main/main_dialog.h"

#include "base/ops/delete_items.h"
#include "kiv/file_move.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "ui/dialogs/delete_dlg.h"
#include "ui/grids/cfg_grid.h"
#include "ui/progress/temporary_panel_handler.h"
#include "ui/view/config_history_rules.h"
#include "wx+/popup_dialog.h"
#include "wx+/window_layout.h"

#include <wx/textdlg.h>
#include <wx/valtext.h>

namespace mrq
{
namespace
{
void showError(wxWindow* parent, const std::wstring& mainText, const std::wstring& detailText)
{
    kiv::showNotificationDialog(parent, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setMainText(mainText).setDetailText(detailText));
}

// The name as the dialog shows it; the rules keep working on the path's bytes.
std::wstring toText(const PathString& name)
{
    return kiv::utfConvert<std::wstring>(name);
}
}

void MainDialog::renameSelectedCfgHistoryItem()
{
    const std::vector<size_t> selectedRows = configHistoryGrid->getSelectedRows();
    if (selectedRows.empty())
        return;
    const ConfigView::Details* details = cfggrid::getDataView(*configHistoryGrid).getRow(selectedRows[0]);
    if (!details)
        return;
    if (details->isLastRunCfg)
    {
        showError(this, kiv::replaceCopy(kiv::translate(L"%x cannot be renamed."), L"%x", kiv::quotePath(details->name)), L"");
        return;
    }
    const PathString cfgPathOld = details->cfgItem.cfgFilePath; // loading re-sorts the history

    if (!loadConfiguration({cfgPathOld}, false))
        return;

    const RenameParts parts = splitForRename(cfgPathOld);
    std::wstring enteredName = toText(parts.jobName);
    for (;;)
    {
        wxTextEntryDialog dialog(this, kiv::translate(L"New name:"), kiv::translate(L"Rename Configuration"), enteredName,
                                 wxOK | wxCANCEL | wxCENTRE);
        wxTextValidator noSeparators(wxFILTER_EXCLUDE_CHAR_LIST);
        noSeparators.SetCharExcludes(L"/\\");
        dialog.SetTextValidator(noSeparators);
        dialog.Bind(wxEVT_TEXT,
                    [&dialog, &parts](wxCommandEvent& event)
                    {
                        event.Skip();
                        if (wxWindow* okButton = dialog.FindWindow(wxID_OK))
                            okButton->Enable(isRenameAcceptable(dialog.GetValue().ToStdWstring(), parts.jobName));
                    });
        if (dialog.ShowModal() != wxID_OK)
            return;
        enteredName = dialog.GetValue().ToStdWstring();

        const std::optional<PathString> newName = getRenameTarget(enteredName, parts.jobName);
        if (!newName)
            return;
        const PathString cfgPathNew = parts.folderPrefix + *newName + parts.extension;
        try
        {
            kiv::moveAndRename(cfgPathOld, cfgPathNew, false /*replaceExisting*/); // an existing file stays as it is
        }
        catch (const kiv::FileError& e)
        {
            showError(this, L"", e.toString());
            continue;
        }

        ConfigView& view = cfggrid::getDataView(*configHistoryGrid);
        view.renameItem(cfgPathOld, cfgPathNew);
        configHistoryGrid->Refresh();
        if (const ConfigView::ItemLookup renamed = view.getItem(cfgPathNew); renamed.details)
            configHistoryGrid->setGridCursor(renamed.row, kiv::SelectEventMode::silent);
        setLastUsedConfig(lastSavedConfig, {cfgPathNew});
        return;
    }
}

void MainDialog::removeSelectedCfgHistoryItems(bool removeFromDisk)
{
    if (operationInProgress)
        return;
    const OperationInProgress operation(operationInProgress);

    ConfigView& view = cfggrid::getDataView(*configHistoryGrid);
    const std::vector<size_t> selectedRows = configHistoryGrid->getSelectedRows();
    std::vector<PathString> filePaths;
    for (const size_t row : selectedRows)
        if (const ConfigView::Details* details = view.getRow(row))
            filePaths.push_back(details->cfgItem.cfgFilePath);
    if (selectedRows.empty())
        return;

    if (removeFromDisk)
    {
        const kiv::FocusPreserver focusBack;
        bool useRecycleBin = true;
        if (DeleteDialog(this, formatDeleteItemList(filePaths), static_cast<int>(filePaths.size()), useRecycleBin).ShowModal() !=
            static_cast<int>(kiv::ConfirmationButton::accept))
            return;

        std::vector<PathString> deletedPaths;
        {
            const BusyGuiGuard busyGuard = disableGuiForOperation(true);
            StatusHandlerTemporaryPanel statusHandler(*this, std::chrono::system_clock::now(), false /*ignoreErrors*/, 0 /*autoRetryCount*/,
                                                      std::chrono::seconds(0), globalConfig.soundFileAlertPending);
            try
            {
                statusHandler.initNewPhase(static_cast<int>(filePaths.size()), 0, ProcessPhase::none);
                bool recyclerMissingReportOnce = false;
                for (const PathString& filePath : filePaths)
                    deleteItemReportingErrors(filePath, useRecycleBin, recyclerMissingReportOnce, globalConfig.warnDlgs.warnRecycleBinNotAvailable,
                                              deletedPaths, statusHandler);
            }
            catch (const CancelProcess&)
            {
                // the files deleted so far leave the history; the rest stay untouched
            }
            const StatusHandlerTemporaryPanel::Result result = statusHandler.makeResult();
            setLastOperationLog(result.summary, result.errorLog.ptr());
        }
        filePaths = deletedPaths;
    }

    view.removeItems(filePaths);
    configHistoryGrid->Refresh();

    // What is on screen becomes an unnamed configuration that counts as saved, so that loading the next
    // entry asks nothing.
    setLastUsedConfig(getCurrentGuiConfig(), {});

    std::vector<PathString> nextFiles;
    if (const std::optional<size_t> nextRow = getRowAfterRemoval(selectedRows[0], configHistoryGrid->getRowCount()))
        if (const ConfigView::Details* details = view.getRow(*nextRow))
        {
            nextFiles.push_back(details->cfgItem.cfgFilePath);
            configHistoryGrid->setGridCursor(*nextRow, kiv::SelectEventMode::silent);
        }
    loadConfiguration(nextFiles, false);
}
}
