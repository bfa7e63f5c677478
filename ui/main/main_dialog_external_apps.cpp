// The external applications of the global settings run on the selected items. Item macros become the
// items' values, each quoted for the shell, so that a name never changes what a command does; each
// command line runs through /bin/sh. The two desktop defaults run without a shell: showing an item in
// the file manager (a cloud-drive item in its folder's web page), and opening each item with its
// default application. The first failing command line stops the rest and is shown in a popup. Files
// on other devices get a local copy first, for the macros of local paths.
#include "ui/main/main_dialog.h"

#include "afs/abstract.h"
#include "afs/command_failure.h"
#include "afs/device_factory.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/path_macros.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "ui/main/folder_pair.h"
#include "ui/view/external_app_commands.h"
#include "wx+/popup_dialog.h"
#include "wx+/window_layout.h"

namespace mrq
{
namespace
{
void openWithDefaultApp(const std::wstring& itemPathOrAddress) // throw FileError
{
    kiv::openWithDefaultApp(PathString(kiv::utfConvert<std::string>(itemPathOrAddress)));
}

// A folder on this computer opens by its native path, a cloud-drive folder by its web address, any
// other by its display form.
void openFolder(const AbstractPath& folderPath) // throw FileError
{
    if (PathString nativePath = getLocalPath(folderPath); !nativePath.empty())
        return kiv::openWithDefaultApp(nativePath);
    if (const std::wstring webAddress = getGdriveFolderUrl(folderPath); !webAddress.empty())
        return openWithDefaultApp(webAddress);
    openWithDefaultApp(AbstractFileSystem::getDisplayPath(folderPath));
}

// The web address of the cloud-drive folder holding the item; empty for items elsewhere.
std::wstring getCloudParentFolderUrl(const AbstractPath& itemPath) // throw FileError
{
    const std::optional<AbstractPath> parentPath = AbstractFileSystem::getParentPath(itemPath);
    return parentPath ? getGdriveFolderUrl(*parentPath) : std::wstring();
}

void runCommandLines(const PathString& cmdPhrase, const std::vector<PathString>& commandLines) // throw FileError
{
    const kiv::TimeoutMs timeout = getExternalAppTimeout(commandLines.size());
    for (const PathString& commandLine : commandLines)
        try
        {
            const kiv::ShellCommandResult result = kiv::runShellCommand(kiv::Utf8String(commandLine.view()), timeout);
            if (result.exitCode != 0)
                throw getExternalAppFailure(cmdPhrase, commandLine, result);
        }
        catch (const kiv::SysErrorTimeOut&) // still running, e.g. a GUI program: the next one starts
        {
        }
        catch (const kiv::SysError& e)
        {
            throw commandFailure(commandLine, e.toString());
        }
}
}

void MainDialog::openExternalApplication(const PathString& commandLinePhrase, bool leftSide, const std::vector<FileSystemObject*>& selectionLeft,
                                         const std::vector<FileSystemObject*>& selectionRight)
{
    const ExternalAppKind kind = getExternalAppKind(commandLinePhrase);
    if (kind == ExternalAppKind::showInFileManager && selectionLeft.size() + selectionRight.size() >= 2)
    {
        const std::optional<SelectedItem> first = getShowInFileManagerItem(leftSide, selectionLeft, selectionRight);
        const std::vector<FileSystemObject*> one{first->item};
        return openExternalApplication(commandLinePhrase, leftSide, first->side == SelectSide::left ? one : std::vector<FileSystemObject*>(),
                                       first->side == SelectSide::right ? one : std::vector<FileSystemObject*>());
    }

    if (operationInProgress)
        return;
    const OperationInProgress operation(operationInProgress);

    try
    {
        if (kind == ExternalAppKind::showInFileManager)
        {
            if (selectionLeft.empty() && selectionRight.empty())
            {
                const LocalPairConfig firstPair = firstFolderPair->getValues();
                return openFolder(createAbstractPath(leftSide ? firstPair.folderPhraseLeft : firstPair.folderPhraseRight));
            }
            const SelectSide side = selectionLeft.empty() ? SelectSide::right : SelectSide::left;
            const FileSystemObject& item = *(selectionLeft.empty() ? selectionRight : selectionLeft).front();
            if (const std::optional<AbstractPath> folder = getFolderToShowForMissingItem(item, side))
                return openFolder(*folder);

            const AbstractPath itemPath = side == SelectSide::left ? item.getAbstractPath<SelectSide::left>() : item.getAbstractPath<SelectSide::right>();
            if (PathString nativePath = getLocalPath(itemPath); !nativePath.empty())
                return kiv::showInExplorer(nativePath);
            if (const std::wstring webAddress = getCloudParentFolderUrl(itemPath); !webAddress.empty())
                return openWithDefaultApp(webAddress);
            // Elsewhere the configured command opens the parent folder in its display form.
        }

        std::vector<PathString> commandLines;
        if (!hasItemMacro(commandLinePhrase))
            commandLines.push_back(expandMacros(commandLinePhrase));
        else
        {
            const size_t itemCount = selectionLeft.size() + selectionRight.size();
            if (needsMassInvokeConfirmation(commandLinePhrase, itemCount, globalConfig.confirmDlgs.confirmCommandMassInvoke))
            {
                bool dontAskAgain = false;
                if (kiv::showConfirmationDialog(this, kiv::DialogInfoType::warning,
                                                kiv::PopupDialogCfg()
                                                    .setTitle(kiv::translate(L"Confirm"))
                                                    .setMainText(getMassInvokeQuestion(commandLinePhrase, itemCount))
                                                    .setCheckBox(dontAskAgain, kiv::translate(L"&Don't show this warning again")),
                                                kiv::translate(L"&Execute")) != kiv::ConfirmationButton::accept)
                    return;
                globalConfig.confirmDlgs.confirmCommandMassInvoke = !dontAskAgain;
            }

            std::set<FileDescriptor> workLoad;
            const auto hasCopy = [this](const FileDescriptor& file) { return !tempFileBuffer.getTempPath(file).empty(); };
            collectNonNativeFiles(selectionLeft, SelectSide::left, commandLinePhrase, hasCopy, workLoad);
            collectNonNativeFiles(selectionRight, SelectSide::right, commandLinePhrase, hasCopy, workLoad);
            if (!workLoad.empty())
            {
                const kiv::FocusPreserver focus;
                if (runSelectionFileOperation([&](ProcessCallback& callback) { tempFileBuffer.createTempFiles(workLoad, callback); }, false) ==
                    SyncResult::aborted)
                    return;
            }

            const TempCopyLookup tempCopyOf = [this](const FileDescriptor& file) { return tempFileBuffer.getTempPath(file); };
            std::vector<ItemPathInfo> records = getItemPathInfo(selectionLeft, SelectSide::left, tempCopyOf);
            const std::vector<ItemPathInfo> recordsRight = getItemPathInfo(selectionRight, SelectSide::right, tempCopyOf);
            records.insert(records.end(), recordsRight.begin(), recordsRight.end());

            if (kind == ExternalAppKind::openWithDefaultApp)
            {
                for (const ItemPathInfo& record : records)
                    kiv::openWithDefaultApp(record.localPath);
                return;
            }
            commandLines = getExternalAppCommandLines(expandMacros(commandLinePhrase), records);
        }
        runCommandLines(commandLinePhrase, commandLines);
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setMainText(e.toString()));
    }
}
}
