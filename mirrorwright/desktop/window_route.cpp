/*
 * Carries out the launch's desktop requests by passing each to the dialog, theme, main window or
 * batch code that does the work. The route holds no state of its own, so whatever a call needs
 * comes in as arguments. The three popups share one notification call and differ in icon type and
 * in whether a title is set.
 */
#include "mirrorwright/desktop/window_route.h"

#include "mirrorwright/desktop/batch_window_ui.h"

#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "ui/main/main_dialog.h"
#include "wx+/color_theme.h"
#include "wx+/popup_dialog.h"

namespace mrq
{
kiv::PopupDialogCfg makeCommandLineHelpCfg(const std::wstring& helpText)
{
    return kiv::PopupDialogCfg().setTitle(kiv::translate(L"Command line")).setDetailText(helpText);
}

void WindowRoute::showCommandLineHelp(const std::wstring& helpText)
{
    kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::info, makeCommandLineHelpCfg(helpText));
}

void WindowRoute::applyColorTheme(const GlobalConfig& globalCfg)
{
    // Read before the theme is applied, so that the recorded value is the desktop's own
    // appearance. A theme error is only logged, and the start goes on.
    kiv::startupSystemDark = kiv::readSystemDarkAppearance();
    kiv::applyColorThemeAtStartup(static_cast<kiv::ColorTheme>(globalCfg.appColorTheme),
                                  [](const kiv::FileError& e) { kiv::logExtraError(e.toString()); });
}

void WindowRoute::showWarningPopup(const std::wstring& text)
{
    kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::warning, kiv::PopupDialogCfg().setDetailText(text));
}

void WindowRoute::showErrorPopup(const std::wstring& text)
{
    kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(text));
}

void WindowRoute::openMainWindow(const GlobalConfig& globalCfg, const PathString& globalCfgFilePath)
{
    MainDialog::createFromGlobalConfig(globalCfg, globalCfgFilePath);
}

void WindowRoute::openMainWindow(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& globalCfg,
                                 const PathString& globalCfgFilePath, bool startComparison)
{
    MainDialog::create(guiCfg, referenceFiles, globalCfg, globalCfgFilePath, startComparison);
}

BatchUi WindowRoute::makeBatchUi(const EndRequests& endRequests) { return makeWindowBatchUi(endRequests); }

// The qualification is needed: the bare name would find this member again and recurse without end.
int WindowRoute::getDisplayScalePercent() const { return mrq::getDisplayScalePercent(); }
}
