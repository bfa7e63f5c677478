// The launch's desktop side: the help, warning and error popups without parent, the colour theme of
// the settings (the desktop's appearance recorded first), the main window in its two forms, and the
// batch run's window side. GUI thread only; nothing here throws but the main window's construction.
#pragma once

#include "mirrorwright/desktop_route.h"
#include "wx+/popup_dialog_cfg.h"

namespace mrq
{
// The help popup's content: title "Command line", the help text as details.
kiv::PopupDialogCfg makeCommandLineHelpCfg(const std::wstring& helpText);

class WindowRoute : public DesktopRoute
{
public:
    void showCommandLineHelp(const std::wstring& helpText) override;
    void applyColorTheme(const GlobalConfig& globalCfg) override;
    void showWarningPopup(const std::wstring& text) override;
    void showErrorPopup(const std::wstring& text) override;

    void openMainWindow(const GlobalConfig& globalCfg, const PathString& globalCfgFilePath) override;
    void openMainWindow(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& globalCfg,
                        const PathString& globalCfgFilePath, bool startComparison) override;

    BatchUi makeBatchUi(const EndRequests& endRequests) override;
    int getDisplayScalePercent() const override;
};
}
