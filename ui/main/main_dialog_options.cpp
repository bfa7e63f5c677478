// The options dialog from the main window, and the colour theme it may change: a theme that looks
// the same as before changes nothing; otherwise the theme switches in this process, either way, and
// the window is built again in it (with its configuration, unsaved changes, active files and settings
// file, without the comparison result, which is asked about first). A theme that cannot be switched
// is reported, and the window stays as it was.
#include "ui/main/main_dialog.h"

#include "kiv/i18n.h"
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

void MainDialog::onMenuOptions()
{
    const ColorTheme themeBefore = globalConfig.appColorTheme;
    OptionsDlg(this, globalConfig).ShowModal();

    if (!colorThemeChangeTakesEffect(themeBefore, globalConfig.appColorTheme, kiv::startupSystemDark.value_or(false)))
        return;

    if (!comparisonResult.empty() &&
        kiv::showConfirmationDialog(this, kiv::DialogInfoType::warning,
                                    kiv::PopupDialogCfg().setTitle(kiv::translate(L"Confirm")).setMainText(getThemeChangeQuestion()),
                                    kiv::translate(L"&Switch theme")) != kiv::ConfirmationButton::accept)
        return; // the new theme is kept in the settings for the next start

    try
    {
        kiv::changeColorTheme(toToolkitTheme(globalConfig.appColorTheme));
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
        return;
    }
    rebuildWindow(collectGlobalConfig());
}
}
