// The options dialog from the main window, and the colour theme it may change: a theme that looks
// the same as before changes nothing; otherwise the window is built again in the new theme (with its
// configuration, unsaved changes, active files and settings file, without the comparison result),
// or, where the toolkit can only switch in a new process, the program saves its state and starts
// itself again with the same settings file. A theme that cannot be switched is reported, and the
// window stays as it was.
#include "ui/main/main_dialog.h"

#include "base/config/program_folders.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/process_exit.h"
#include "kiv/shell_execute.h"
#include "kiv/shutdown.h"
#include "kiv/sys_info.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/view/theme_change.h"
#include "wx+/color_theme.h"
#include "wx+/popup_dialog.h"

namespace mrq
{
namespace
{
kiv::ColorTheme toToolkitTheme(ColorTheme theme)
{
    switch (theme)
    {
        case ColorTheme::light: return kiv::ColorTheme::light;
        case ColorTheme::dark: return kiv::ColorTheme::dark;
        case ColorTheme::system: break;
    }
    return kiv::ColorTheme::system;
}
}

void MainDialog::restartThisProgram(const PathString& programPath, const std::vector<PathString>& arguments)
{
    std::vector<kiv::Utf8String> args(arguments.begin(), arguments.end());
    try
    {
        kiv::shellExecute(programPath, args, 0 /*no wait*/);
    }
    catch (const kiv::SysErrorTimeOut&) // the new process runs: the usual case
    {
    }
    kiv::terminateProcess(0);
}

void MainDialog::onMenuOptions()
{
    const ColorTheme themeBefore = globalConfig.appColorTheme;
    OptionsDlg(this, globalConfig).ShowModal();

    if (!colorThemeChangeTakesEffect(themeBefore, globalConfig.appColorTheme, kiv::startupSystemDark.value_or(false)))
        return;

    if (!comparisonResult.empty() &&
        kiv::showConfirmationDialog(this, kiv::DialogInfoType::warning,
                                    kiv::PopupDialogCfg().setTitle(kiv::translate(L"Confirm")).setMainText(getThemeRestartQuestion()),
                                    kiv::translate(L"&Restart")) != kiv::ConfirmationButton::accept)
        return; // the new theme is kept in the settings for the next start

    const auto reportFailure = [this](const std::wstring& details)
    {
        // the global settings may have been collected for a window or a process that did not come
        resumeAfterSessionSaved();
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(details));
    };
    try
    {
        kiv::changeColorTheme(toToolkitTheme(globalConfig.appColorTheme));
        rebuildWindow(collectGlobalConfig());
    }
    catch (const kiv::ErrorRestartRequired&)
    {
        kiv::runShutdownCallbacks(); // saves this window's configuration and the global settings
        try
        {
            programRestart(kiv::getProcessPath(),
                           getRestartArguments(globalConfigFilePath, kiv::appendPath(getConfigDirPath(), PathString("GlobalSettings.xml"))));
            return;
        }
        catch (const kiv::FileError& e)
        {
            reportFailure(e.toString());
        }
        catch (const kiv::SysError& e)
        {
            reportFailure(e.toString());
        }
        // This process stays, and the new theme applies at the next start.
    }
    catch (const kiv::FileError& e)
    {
        reportFailure(e.toString());
    }
}
}
