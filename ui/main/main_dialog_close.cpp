// Closing the main window: the last session's configuration and the global settings are written while
// the window is still whole, so that a failure can be shown over it; the destructor only writes what
// no close path wrote, and reports to the process error log, as the shutdown callback does. A close
// asked while the comparison that opening the window started runs is made once that comparison is done.
#include "ui/main/main_dialog.h"

#include "base/config/global_config_file.h"
#include "base/config/program_folders.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "ui/main/folder_pair.h"
#include "wx+/popup_dialog.h"

#include <utility>

namespace mrq
{
std::vector<std::wstring> MainDialog::saveSessionFiles()
{
    std::vector<std::wstring> errors;
    try
    {
        writeGuiConfigFile(getCurrentGuiConfig(), lastRunConfigPath);
    }
    catch (const kiv::FileError& e) { errors.push_back(e.toString()); }
    try
    {
        writeGlobalConfigFile(collectGlobalConfig(), globalConfigFilePath,
                              makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    }
    catch (const kiv::FileError& e) { errors.push_back(e.toString()); }

    sessionFilesSaved = true;
    return errors;
}

void MainDialog::saveSessionFilesLoggingErrors()
{
    for (const std::wstring& error : saveSessionFiles())
        kiv::logExtraError(error);
}

void MainDialog::resumeAfterSessionSaved()
{
    if (IsFrozen()) // by collectGlobalConfig, for a window that was to go
        Thaw();
    sessionFilesSaved = false;
}

void MainDialog::onClose(wxCloseEvent& event)
{
    if (!event.CanVeto())
    {
        // The session ends: nothing may wait for the user. A running operation still has its handler
        // on the stack, so it is asked to stop and the window goes once the operation has ended.
        saveSessionFilesLoggingErrors();
        if (operationInProgress)
        {
            destroyAfterOperation();
            return;
        }
        Destroy();
        return;
    }

    if (operationInProgress)
    {
        event.Veto();
        if (closeWaitsForOperation)
        {
            closeAskedDuringOperation = true;
            return;
        }
        Raise();
        SetFocus();
        return;
    }

    if (!saveOldConfig())
    {
        event.Veto();
        return;
    }

    if (const std::vector<std::wstring> errors = saveSessionFiles(); !errors.empty())
    {
        std::wstring details;
        for (const std::wstring& error : errors)
            details += error + L"\n\n";
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(kiv::trimCopy(details)));
    }
    Destroy();
}

void MainDialog::destroyAfterOperation()
{
    if (cancelButton->IsEnabled())
    {
        wxCommandEvent cancel(wxEVT_COMMAND_BUTTON_CLICKED, cancelButton->GetId());
        cancelButton->Command(cancel);
    }
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event)
    {
        event.Skip();
        if (!operationInProgress && !IsBeingDeleted())
            Destroy();
    });
}

void MainDialog::runClosingAfterwardsWhenAsked(const std::function<void()>& startupOperation)
{
    // The window has only just appeared: the window manager may deliver a click on its close box made
    // before the busy window took the box away, and that close must not be lost.
    closeWaitsForOperation = true;
    startupOperation();
    closeWaitsForOperation = false;
    if (std::exchange(closeAskedDuringOperation, false) && !IsBeingDeleted())
        Close();
}

void MainDialog::onSystemShutdown()
{
    saveSessionFilesLoggingErrors();
}

MainDialog::~MainDialog()
{
    if (!sessionFilesSaved)
        saveSessionFilesLoggingErrors();

    for (wxMenuItem* item : detachedPaneMenuItems)
        delete item;

    for (FolderPairPanel* panel : spareFolderPairPanels)
        panel->Destroy();

    auiManager.UnInit();
}
}
